// Specular pass of the 1.1 set with a specular map (stage 0): the normal and
// the halfway vector normalised through the normaliser cube (stages 1 and 2),
// the highlight raised to "specularPower" and scaled by the map.
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4x4 world_matrix;
float4 dlightPos;    // unit vector towards the light, world space
float4 dlightColor;
float specularPower;
sampler2D specularMap : register(s0);
samplerCUBE normaliserA : register(s1);
samplerCUBE normaliserB : register(s2);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 halfway : TEXCOORD2;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    o.uv = t0;
    o.normal = mul(normal_matrix, float4(n, 0.0)).xyz;
    float3 lv = normalize(mul((float3x3)normal_matrix, mul(dlightPos.xyz, (float3x3)world_matrix)));
    float3 ev = normalize(-mul(view_matrix, float4(p, 1.0)).xyz);
    o.halfway = lv + ev;
    return o;
}

float4 ps_main(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1, float3 halfway : TEXCOORD2) : COLOR
{
    float3 nv = texCUBE(normaliserA, normal).rgb * 2.0 - 1.0;
    float3 hv = texCUBE(normaliserB, halfway).rgb * 2.0 - 1.0;
    float shine = pow(saturate(dot(nv, hv)), max(specularPower, 1.0));
    return float4(shine * dlightColor.rgb * tex2D(specularMap, uv).rgb, 1.0);
}
