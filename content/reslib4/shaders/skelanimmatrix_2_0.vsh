// Skinned meshes, lit: each vertex placed by its four bone influences from
// the palette "boneMats" (row-vector skinning matrices), then lit per pixel
// by the scene light in view space.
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
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 eye : TEXCOORD2;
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
    o.normal = mul(normal_matrix, float4(sn, 0.0)).xyz;
    o.eye = -mul(view_matrix, sp).xyz;
    o.uv = t0;
    return o;
}

float4 ps_main(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1, float3 eye : TEXCOORD2) : COLOR
{
    float4 base = tex2D(baseMap, uv);
    float3 nv = normalize(normal);
    float d = saturate(dot(nv, dlightPos.xyz));
    float s = d > 0.0 ? pow(saturate(dot(nv, normalize(dlightPos.xyz + normalize(eye)))), specularPower) : 0.0;
    float3 lit = saturate(ambient.rgb + dlightColor.rgb * d);
    return float4(saturate(base.rgb * lit + s * 0.25), base.a);
}
