// Glow-map pass: the glow texture (stage 1) over the base, its brightness as
// its alpha, so that dark parts of the glow map leave the base as it is.
float4x4 view_proj_matrix;
sampler2D glowMap : register(s1);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    o.uv = t0;
    return o;
}

float4 ps_main(float2 uv : TEXCOORD0) : COLOR
{
    float4 glow = tex2D(glowMap, uv);
    return float4(glow.rgb, max(glow.r, max(glow.g, glow.b)));
}
