// Planet clouds: the cloud map (stage 1) drifting with "cloudTime", lit by
// the light in view space; its brightness is its alpha.
float4x4 view_proj_matrix;
float4x4 normal_matrix;
float4 dlightPos;    // unit vector towards the light, view space
float4 dlightColor;
float4 ambient;
float cloudTime;
sampler2D cloudMap : register(s1);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    o.uv = t0 + float2(cloudTime * 0.05, 0.0);
    o.normal = mul(normal_matrix, float4(n, 0.0)).xyz;
    return o;
}

float4 ps_main(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1) : COLOR
{
    float day = saturate(dot(normalize(normal), dlightPos.xyz) + 0.1);
    float4 cloud = tex2D(cloudMap, uv);
    float3 light = saturate(ambient.rgb * 0.3 + dlightColor.rgb * day);
    return float4(cloud.rgb * light, cloud.a);
}
