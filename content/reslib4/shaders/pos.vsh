// Position only: the mesh placed by the world-view-projection, its texture
// coordinates passed on and a white colour, for the fixed texture stages.
float4x4 view_proj_matrix;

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
    o.colour = float4(1.0, 1.0, 1.0, 1.0);
    o.uv0 = t0;
    o.uv1 = t1;
    return o;
}
