// Specular pass of the 1.1 set, added onto the lit mesh: the normal and the
// halfway vector between light and eye normalised through the normaliser
// cube (stage 1), their product looked up in the specular curve (stage 0).
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4x4 world_matrix;
float4 dlightPos;    // unit vector towards the light, world space
float4 dlightColor;
sampler2D specularCurve : register(s0);
samplerCUBE normaliser : register(s1);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float3 normal : TEXCOORD0;
    float3 halfway : TEXCOORD1;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    o.normal = mul(normal_matrix, float4(n, 0.0)).xyz;
    // The world light in view space: back through the world rotation into
    // the model's space, then by the world-view rotation.
    float3 lv = normalize(mul((float3x3)normal_matrix, mul(dlightPos.xyz, (float3x3)world_matrix)));
    float3 ev = normalize(-mul(view_matrix, float4(p, 1.0)).xyz);
    o.halfway = lv + ev;
    return o;
}

float4 ps_main(float3 normal : TEXCOORD0, float3 halfway : TEXCOORD1) : COLOR
{
    float3 nv = texCUBE(normaliser, normal).rgb * 2.0 - 1.0;
    float3 hv = texCUBE(normaliser, halfway).rgb * 2.0 - 1.0;
    float4 shine = tex2D(specularCurve, float2(saturate(dot(nv, hv)), 0.5));
    return float4(shine.rgb * dlightColor.rgb, 1.0);
}
