// Environment map without specular: the base texture (stage 0) lit by the
// world light, with the sky's reflection (cube on stage 1) in its alpha-less
// parts added by the base texture's inverse alpha.
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4x4 world_matrix;
float4 dlightPos;    // unit vector towards the light, world space
float4 dlightColor;
float4 ambient;
sampler2D baseMap : register(s0);
samplerCUBE skyCube : register(s1);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
    float3 normal : TEXCOORD1;   // world space
    float3 reflection : TEXCOORD2;   // world space
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    o.uv = t0;
    float3 nv = normalize(mul(normal_matrix, float4(n, 0.0)).xyz);
    float3 ev = normalize(mul(view_matrix, float4(p, 1.0)).xyz);
    float3 rv = reflect(ev, nv);
    // Back from view space to the model's space (the rotation's transpose),
    // then into the world.
    float3 ro = mul(rv, (float3x3)normal_matrix);
    o.reflection = mul((float3x3)world_matrix, ro);
    o.normal = mul(world_matrix, float4(n, 0.0)).xyz;
    return o;
}

float4 ps_main(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1, float3 reflection : TEXCOORD2) : COLOR
{
    float diffuse = saturate(dot(normalize(normal), dlightPos.xyz));
    float4 base = tex2D(baseMap, uv);
    float3 light = saturate(ambient.rgb + dlightColor.rgb * diffuse);
    float3 sky = texCUBE(skyCube, reflection).rgb;
    return float4(saturate(base.rgb * light + sky * 0.35 * (1.0 - base.a)), 1.0);
}
