// Direct light, shader model 1.1: per-vertex diffuse light of the scene
// light in view space, the base texture (stage 0) modulated by it; a
// specular map on stage 1, when bound, adds a highlight of "specularPower".
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4 dlightPos;    // unit vector towards the light, view space
float4 dlightColor;
float4 ambient;
float specularPower;
sampler2D baseMap : register(s0);
sampler2D specularMap : register(s1);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float4 diffuse : COLOR0;
    float4 specular : COLOR1;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    float3 nv = normalize(mul(normal_matrix, float4(n, 0.0)).xyz);
    float3 ev = normalize(-mul(view_matrix, float4(p, 1.0)).xyz);
    float d = saturate(dot(nv, dlightPos.xyz));
    float s = d > 0.0 ? pow(saturate(dot(nv, normalize(dlightPos.xyz + ev))), max(specularPower, 1.0)) : 0.0;
    o.diffuse = float4(saturate(ambient.rgb + dlightColor.rgb * d), 1.0);
    o.specular = float4(s, s, s, 1.0);
    o.uv = t0;
    return o;
}

float4 ps_main(float4 diffuse : COLOR0, float4 specular : COLOR1, float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(baseMap, uv);
    return float4(saturate(base.rgb * diffuse.rgb + specular.rgb * tex2D(specularMap, uv).rgb * 0.5), base.a);
}
