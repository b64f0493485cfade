// Full-screen glow composite, shader model 1.1: four samples of the blurred
// target (stages 0 to 3) on a wider cross, averaged.
sampler2D tap0 : register(s0);
sampler2D tap1 : register(s1);
sampler2D tap2 : register(s2);
sampler2D tap3 : register(s3);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float2 uv0 : TEXCOORD0;
    float2 uv1 : TEXCOORD1;
    float2 uv2 : TEXCOORD2;
    float2 uv3 : TEXCOORD3;
};

VS_OUTPUT vs_main(float4 p : POSITION)
{
    VS_OUTPUT o;
    const float texel = 3.0 / 512.0;
    float2 uv = float2(p.x * 0.5 + 0.5, 0.5 - p.y * 0.5);
    o.pos = float4(p.xy, 0.0, 1.0);
    o.uv0 = uv + float2(texel, 0.0);
    o.uv1 = uv + float2(-texel, 0.0);
    o.uv2 = uv + float2(0.0, texel);
    o.uv3 = uv + float2(0.0, -texel);
    return o;
}

float4 ps_main(float2 uv0 : TEXCOORD0, float2 uv1 : TEXCOORD1, float2 uv2 : TEXCOORD2, float2 uv3 : TEXCOORD3) : COLOR
{
    float4 sum = tex2D(tap0, uv0) + tex2D(tap1, uv1) + tex2D(tap2, uv2) + tex2D(tap3, uv3);
    return saturate(sum * 0.25);
}
