// Direct light with specular: the base texture (stage 0) lit by the scene
// light in view space, plus a highlight of "specularPower" scaled by the
// specular map (stage 1).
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
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;
    float3 eye : TEXCOORD2;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    o.uv = t0;
    o.normal = mul(normal_matrix, float4(n, 0.0)).xyz;
    o.eye = -mul(view_matrix, float4(p, 1.0)).xyz;
    return o;
}

float4 ps_main(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1, float3 eye : TEXCOORD2) : COLOR
{
    float3 nv = normalize(normal);
    float3 halfway = normalize(dlightPos.xyz + normalize(eye));
    float diffuse = saturate(dot(nv, dlightPos.xyz));
    float highlight = diffuse > 0.0 ? pow(saturate(dot(nv, halfway)), specularPower) : 0.0;
    float4 base = tex2D(baseMap, uv);
    float3 light = saturate(ambient.rgb + dlightColor.rgb * diffuse);
    float3 shine = dlightColor.rgb * highlight * tex2D(specularMap, uv).rgb;
    return float4(saturate(base.rgb * light + shine), base.a);
}
