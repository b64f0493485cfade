// Direct light without specular: the base texture (stage 0) lit by the
// scene light in view space and the ambient colour.
float4x4 view_proj_matrix;
float4x4 normal_matrix;
float4 dlightPos;    // unit vector towards the light, view space
float4 dlightColor;
float4 ambient;
sampler2D baseMap : register(s0);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    o.uv = t0;
    o.normal = mul(normal_matrix, float4(n, 0.0)).xyz;
    return o;
}

float4 ps_main(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1) : COLOR
{
    float3 nv = normalize(normal);
    float diffuse = saturate(dot(nv, dlightPos.xyz));
    float4 base = tex2D(baseMap, uv);
    float3 light = saturate(ambient.rgb + dlightColor.rgb * diffuse);
    return float4(base.rgb * light, base.a);
}
