// Environment map, shader model 1.1: the base texture (stage 0) under
// per-vertex world light, the sky's reflection (cube on stage 1) added where
// the base texture's alpha is low.
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4x4 world_matrix;
float4 dlightPos;    // unit vector towards the light, world space
float4 ambient;
float4 dlightColor;
sampler2D baseMap : register(s0);
samplerCUBE skyCube : register(s1);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float4 diffuse : COLOR0;
    float2 uv : TEXCOORD0;
    float3 reflection : TEXCOORD1;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    float3 nw = normalize(mul(world_matrix, float4(n, 0.0)).xyz);
    o.diffuse = float4(saturate(ambient.rgb + saturate(dot(nw, dlightPos.xyz))), 1.0);
    float3 nv = normalize(mul(normal_matrix, float4(n, 0.0)).xyz);
    float3 rv = reflect(normalize(mul(view_matrix, float4(p, 1.0)).xyz), nv);
    o.reflection = mul((float3x3)world_matrix, mul(rv, (float3x3)normal_matrix));
    o.uv = t0;
    return o;
}

float4 ps_main(float4 diffuse : COLOR0, float2 uv : TEXCOORD0, float3 reflection : TEXCOORD1) : COLOR
{
    float4 base = tex2D(baseMap, uv);
    float3 sky = texCUBE(skyCube, reflection).rgb;
    return float4(saturate(base.rgb * diffuse.rgb * dlightColor.rgb + sky * 0.35 * (1.0 - base.a)), 1.0);
}
