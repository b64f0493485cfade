// Full-screen glow composite: eight taps on a ring around each pixel of the
// blurred target (stage 0), averaged.
sampler2D glowTarget : register(s0);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float2 uv : TEXCOORD0;
};

VS_OUTPUT vs_main(float4 p : POSITION)
{
    VS_OUTPUT o;
    o.pos = float4(p.xy, 0.0, 1.0);
    o.uv = float2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
    return o;
}

float4 ps_main(float2 uv : TEXCOORD0) : COLOR
{
    const float r = 2.0 / 512.0;
    const float d = 0.7071 * r;
    float4 sum = tex2D(glowTarget, uv + float2(r, 0.0));
    sum += tex2D(glowTarget, uv + float2(-r, 0.0));
    sum += tex2D(glowTarget, uv + float2(0.0, r));
    sum += tex2D(glowTarget, uv + float2(0.0, -r));
    sum += tex2D(glowTarget, uv + float2(d, d));
    sum += tex2D(glowTarget, uv + float2(-d, d));
    sum += tex2D(glowTarget, uv + float2(d, -d));
    sum += tex2D(glowTarget, uv + float2(-d, -d));
    return saturate(sum * 0.125);
}
