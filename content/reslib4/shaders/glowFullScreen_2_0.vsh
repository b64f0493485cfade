// Full-screen glow blur: a 512 x 512 target (stage 0) blurred with a
// 13-tap cross, scaled by "BlurIntensity" (an intensity never set, 0, counts as 1).
float BlurIntensity;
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
    const float texel = 1.0 / 512.0;
    float4 sum = tex2D(glowTarget, uv) * 0.2;
    sum += (tex2D(glowTarget, uv + float2(texel, 0.0)) + tex2D(glowTarget, uv - float2(texel, 0.0))) * 0.12;
    sum += (tex2D(glowTarget, uv + float2(0.0, texel)) + tex2D(glowTarget, uv - float2(0.0, texel))) * 0.12;
    sum += (tex2D(glowTarget, uv + float2(3.0 * texel, 0.0)) + tex2D(glowTarget, uv - float2(3.0 * texel, 0.0))) * 0.05;
    sum += (tex2D(glowTarget, uv + float2(0.0, 3.0 * texel)) + tex2D(glowTarget, uv - float2(0.0, 3.0 * texel))) * 0.05;
    sum += (tex2D(glowTarget, uv + float2(5.0 * texel, 0.0)) + tex2D(glowTarget, uv - float2(5.0 * texel, 0.0))) * 0.03;
    sum += (tex2D(glowTarget, uv + float2(0.0, 5.0 * texel)) + tex2D(glowTarget, uv - float2(0.0, 5.0 * texel))) * 0.03;
    return saturate(sum * max(BlurIntensity, 1.0));
}
