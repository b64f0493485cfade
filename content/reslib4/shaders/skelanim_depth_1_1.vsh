// Skinned meshes as depth occluders of the glow pass: placed by the bone
// palette "boneMats" as the lit program places them, drawn black.
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4x4 boneMats[30];

struct VS_OUTPUT {
    float4 pos : POSITION;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float4 bones : TEXCOORD1,
                  float4 weights : TEXCOORD2)
{
    VS_OUTPUT o;
    float4 sp = float4(0.0, 0.0, 0.0, 0.0);
    for (int i = 0; i < 4; i++)
        sp += weights[i] * mul(float4(p, 1.0), boneMats[int(bones[i])]);
    sp.w = 1.0;
    o.pos = mul(view_proj_matrix, sp);
    return o;
}

float4 ps_main() : COLOR
{
    return float4(0.0, 0.0, 0.0, 1.0);
}
