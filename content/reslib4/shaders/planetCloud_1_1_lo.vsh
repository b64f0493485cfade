// Planet clouds, shader model 1.1: the cloud map (stage 1) drifting with
// "cloudTime" under a per-vertex day side; its brightness is its alpha.
float4x4 view_proj_matrix;
float4x4 normal_matrix;
float4 dlightPos;    // unit vector towards the light, view space
float4 dlightColor;
float4 ambient;
float cloudTime;
sampler2D cloudMap : register(s1);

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
    o.light = float4(saturate(dot(nv, dlightPos.xyz) + 0.1).xxx, 1.0);
    o.uv = t0 + float2(cloudTime * 0.05, 0.0);
    return o;
}

float4 ps_main(float4 light : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    float4 cloud = tex2D(cloudMap, uv);
    return float4(cloud.rgb * saturate(ambient.rgb * 0.3 + dlightColor.rgb * light.rgb), cloud.a);
}
