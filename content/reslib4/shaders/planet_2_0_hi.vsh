// Planet surface: the planet's texture (stage 0) lit by the light in view
// space, with a soft terminator and the ambient colour on the night side.
float4x4 view_proj_matrix;
float4x4 normal_matrix;
float4 dlightPos;    // unit vector towards the light, view space
float4 dlightColor;
float4 ambient;
sampler2D surfaceMap : register(s0);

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
    float facing = dot(normalize(normal), dlightPos.xyz);
    float day = smoothstep(-0.1, 0.3, facing);
    float4 surface = tex2D(surfaceMap, uv);
    float3 light = saturate(ambient.rgb * 0.2 + dlightColor.rgb * day);
    return float4(surface.rgb * light, 1.0);
}
