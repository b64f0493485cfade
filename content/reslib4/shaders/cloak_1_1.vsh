// Cloak pass: "time" is how much of the hull shows, 1 whole, 0 gone (the
// cloak fading out runs it from 1 to 0, fading in from 0 to 1). The hull
// dissolves from its stern to its bow: a vertex fades by how far along the
// ship's length the dissolving front has come; the base texture keeps its
// colour, the vertex alpha carries the fade.
float4x4 view_proj_matrix;
float4 blendParams;   // x: half the mesh's largest extent
float outerRadius;
float time;
sampler2D baseMap : register(s0);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float4 colour : COLOR0;
    float2 uv0 : TEXCOORD0;
    float2 uv1 : TEXCOORD1;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    float radius = max(outerRadius, 0.001);
    // 0 at the stern, 1 at the bow.
    float along = saturate(p.z / (2.0 * radius) + 0.5);
    float front = (1.0 - time) * 1.2;
    float fade = saturate(1.0 - (front - along) * 5.0);
    // A bright rim where the front passes.
    float rim = saturate(1.0 - abs(front - along) * 8.0) * (1.0 - fade * 0.5);
    o.colour = float4(1.0 + rim, 1.0 + rim, 1.0 + rim * 2.0, fade);
    o.uv0 = t0;
    o.uv1 = t1;
    return o;
}

float4 ps_main(float4 colour : COLOR0, float2 uv0 : TEXCOORD0) : COLOR
{
    float4 base = tex2D(baseMap, uv0);
    return float4(saturate(base.rgb * colour.rgb), colour.a);
}
