// Skinned meshes dissolving: placed by their bones' rotations "quats" and
// translations "trans"; the pixel's alpha is the dissolve texture's (stage
// 2), which the alpha test against the progress cuts away bit by bit, and
// the decay texture (stage 1) glows along the edge the cut is reaching.
float4x4 view_proj_matrix;
float4x4 view_matrix;
float4x4 normal_matrix;
float4 quats[30];
float4 trans[30];
float4 dlightPos;
float4 dlightColor;
float4 ambient;
float specularPower;
float entropy;
sampler2D baseMap : register(s0);
sampler2D decayMap : register(s1);
sampler2D dissolveMap : register(s2);

struct VS_OUTPUT {
    float4 pos : POSITION;
    float4 diffuse : COLOR0;
    float2 uv : TEXCOORD0;
};

float3 turn(float4 q, float3 p)
{
    float3 u = q.xyz;
    return p + 2.0 * q.w * cross(u, p) + 2.0 * cross(u, cross(u, p));
}

VS_OUTPUT vs_main(float3 p : POSITION, float3 n : NORMAL, float2 t0 : TEXCOORD0, float4 bones : TEXCOORD1,
                  float4 weights : TEXCOORD2)
{
    VS_OUTPUT o;
    float3 sp = float3(0.0, 0.0, 0.0);
    float3 sn = float3(0.0, 0.0, 0.0);
    for (int i = 0; i < 4; i++) {
        int b = int(bones[i]);
        sp += weights[i] * (turn(quats[b], p) + trans[b].xyz);
        sn += weights[i] * turn(quats[b], n);
    }
    o.pos = mul(view_proj_matrix, float4(sp, 1.0));
    float3 nv = normalize(mul(normal_matrix, float4(sn, 0.0)).xyz);
    float d = saturate(dot(nv, dlightPos.xyz));
    o.diffuse = float4(saturate(ambient.rgb + dlightColor.rgb * d), 1.0);
    o.uv = t0;
    return o;
}

float4 ps_main(float4 diffuse : COLOR0, float2 uv : TEXCOORD0) : COLOR
{
    float4 base = tex2D(baseMap, uv);
    float cut = tex2D(dissolveMap, uv).a;
    float edge = saturate(1.0 - abs(cut - saturate(entropy)) * 8.0);
    float3 glow = tex2D(decayMap, uv).rgb * edge;
    return float4(saturate(base.rgb * diffuse.rgb + glow), cut);
}
