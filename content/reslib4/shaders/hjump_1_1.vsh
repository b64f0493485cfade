// Hyperjump pass seen from outside: as the jump's progress ("time", 0 to 1)
// grows, the hull stretches along its length towards the jump and brightens
// until it is a streak of light. "direction" (0 or 1) set means the craft is
// arriving: the stretch then points backwards. Only "time", "outerRadius",
// the first component of "blendParams" and "direction" are given.
float4x4 view_proj_matrix;
float4 blendParams;
float outerRadius;
float time;
float direction;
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
    float radius = max(outerRadius, 0.001);
    float sense = direction > 0.5 ? -1.0 : 1.0;
    float stretch = time * time;
    float3 q = p;
    // The bow leads: points further forward are pulled further.
    float along = saturate(sense * p.z / (2.0 * radius) + 0.5);
    q.z = p.z + sense * stretch * radius * 12.0 * along;
    q.xy = p.xy * (1.0 - 0.7 * stretch);
    o.pos = mul(view_proj_matrix, float4(q, 1.0));
    float glow = 1.0 + time * 3.0;
    o.colour = float4(glow, glow, glow * 1.2, saturate(1.2 - time));
    o.uv0 = t0;
    o.uv1 = t1;
    return o;
}

float4 ps_main(float4 colour : COLOR0, float2 uv0 : TEXCOORD0) : COLOR
{
    float4 base = tex2D(baseMap, uv0);
    return float4(saturate(base.rgb * colour.rgb), colour.a);
}
