// Skinned meshes, lit, shader model 1.1: each vertex placed by its four bone
// influences from the palette "boneMats" (row-vector skinning matrices) and
// lit per vertex by the scene light in view space.
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4x4 boneMats[30];
float4 dlightPos;
float4 dlightColor;
float4 ambient;
float specularPower;
sampler2D baseMap : register(s0);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float4 diffuse : COLOR0;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float4 bones : TEXCOORD1,
                  float4 weights : TEXCOORD2)
{
    VS_OUTPUT o;
    float4 sp = float4(0.0, 0.0, 0.0, 0.0);
    float3 sn = float3(0.0, 0.0, 0.0);
    for (int i = 0; i < 4; i++) {
        int b = int(bones[i]);
        sp += weights[i] * mul(float4(p, 1.0), boneMats[b]);
        sn += weights[i] * mul(float4(n, 0.0), boneMats[b]).xyz;
    }
    sp.w = 1.0;
    o.pos = mul(view_proj_matrix, sp);
    float3 nv = normalize(mul(normal_matrix, float4(sn, 0.0)).xyz);
    float d = saturate(dot(nv, dlightPos.xyz));
    o.diffuse = float4(saturate(ambient.rgb + dlightColor.rgb * d), 1.0);
    o.uv = t0;
    return o;
}

float4 ps_main(float4 diffuse : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(baseMap, uv);
    return float4(base.rgb * diffuse.rgb, base.a);
}
