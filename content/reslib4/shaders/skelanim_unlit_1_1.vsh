// Skinned meshes, unlit: each vertex turned by its bones' rotations "quats"
// (x, y, z, w, decomposed from their skinning matrices) and moved by "trans",
// weighted by its four influences; the base texture as it is.
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4 quats[30];
float4 trans[30];
sampler2D baseMap : register(s0);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
};

// p turned by q, a rotation decomposed from the bone's skinning matrix.
float3 turn(float4 q, float3 p)
{
    float3 u = q.xyz;
    return p + 2.0 * q.w * cross(u, p) + 2.0 * cross(u, cross(u, p));
}

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float4 bones : TEXCOORD1,
                  float4 weights : TEXCOORD2)
{
    VS_OUTPUT o;
    float3 sp = float3(0.0, 0.0, 0.0);
    for (int i = 0; i < 4; i++) {
        int b = int(bones[i]);
        sp += weights[i] * (turn(quats[b], p) + trans[b].xyz);
    }
    o.pos = mul(view_proj_matrix, float4(sp, 1.0));
    o.uv = t0;
    return o;
}

float4 ps_main(float2 uv : TEXCOORD0) : COLOR
{
    return tex2D(baseMap, uv);
}
