// Planet atmosphere: a rim of "rim_color" that is strongest where the
// surface is seen edge-on, drawn additively. The planet draws it on its back
// faces, so the edge is measured either way round.
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4 rim_color;

struct VS_OUTPUT {
    float4 pos : POSITION;
    float4 colour : COLOR0;
};

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float2 t1 : TEXCOORD1)
{
    VS_OUTPUT o;
    o.pos = mul(view_proj_matrix, float4(p, 1.0));
    float3 nv = normalize(mul(normal_matrix, float4(n, 0.0)).xyz);
    float3 ev = normalize(-mul(view_matrix, float4(p, 1.0)).xyz);
    float edge = 1.0 - saturate(abs(dot(nv, ev)));
    o.colour = float4(edge * edge, edge * edge, edge * edge, 1.0);
    return o;
}

float4 ps_main(float4 colour : COLOR0) : COLOR
{
    return float4(rim_color.rgb * colour.rgb, 1.0);
}
