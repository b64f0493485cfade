// Planet surface, shader model 1.1: the planet's texture (stage 0) under a
// per-vertex day side with a soft terminator.
float4x4 view_proj_matrix;
float4x4 normal_matrix;
float4 dlightPos;    // unit vector towards the light, view space
float4 dlightColor;
float4 ambient;
sampler2D surfaceMap : register(s0);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float4 light : COLOR0;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    float3 nv = normalize(mul(normal_matrix, float4(n, 0.0)).xyz);
    o.light = float4(smoothstep(-0.1, 0.3, dot(nv, dlightPos.xyz)).xxx, 1.0);
    o.uv = t0;
    return o;
}

float4 ps_main(float4 light : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    float4 surface = tex2D(surfaceMap, uv);
    return float4(surface.rgb * saturate(ambient.rgb * 0.2 + dlightColor.rgb * light.rgb), 1.0);
}
