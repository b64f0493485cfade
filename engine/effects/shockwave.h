#pragma once
// Expanding, fading shock waves around their anchor: a flat ring band
// between a growing inner and outer radius (`ShockWaveEffect`) and a
// flattened sphere whose radius grows while it fades (`ShockWave3DEffect`).
// One texture, or two added together, scroll over them. Both build their
// geometry in world coordinates, draw it themselves as one strip and end
// when faded out.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/effects/particleeffect.h"

// Two-texture vertex (32 bytes): position, colour, two texture pairs.
struct ShockVertex {
    float x, y, z;
    uint32_t colour;
    float u1, v1, u2, v2;
};

struct ShockWaveParams {
    ShockWaveParams();
    void SetDefaults();

    float inner_scale_speed = 5.0f;   // radius growth per second
    float outer_scale_speed = 10.0f;
    float inner_alpha_speed = 100.0f; // alpha lost per second
    float outer_alpha_speed = 100.0f;
    float inner_radius = 0.01f;
    float outer_radius = 0.01f;
    float inner_alpha = 200.0f;
    float outer_alpha = 255.0f;
    float texture_tiling = 10.0f;     // repeats around the ring
    float u_speed = 1.0f;
    float v_speed = 0.0f;
    float second_tiling = 10.0f;
    float sec_u_speed = 1.0f;
    float sec_v_speed = 0.0f;
    int segments = 32;
    std::string second_texture;       // empty: one texture
    bool use_transform = false;       // kept with the settings
};

struct ShockWave3DParams {
    ShockWave3DParams();
    void SetDefaults();

    float radius = 1.0f;
    float radius_speed = 10.0f;
    float start_alpha = 255.0f;
    float alpha_speed = 100.0f;
    int u_segments = 32;   // around
    int v_segments = 32;   // pole to pole
    bool backface_cull = true;
    bool use_transform = false;
    float u_scroll_speed = 1.0f;
    float v_scroll_speed = 1.0f;
    float sec_u_scroll_speed = 1.0f;
    float sec_v_scroll_speed = 1.0f;
    bool scroll_fx = true;       // offsets added (true) or multiplied
    bool sec_scroll_fx = true;
    std::string second_texture;
};

// Segment counts as drawn: 3-128, so that every index fits 16 bits.
int shock_segments(int n);

// What both shock waves share: the second texture, the scroll offsets, the
// clock, the vectors they draw and their draw.
class ShockEffectBase : public ParticleEffect {
public:
    ShockEffectBase(const Vector4& offset, int blend, const char* texture, EffectKind effect_kind);
    ~ShockEffectBase() override;
    void SubmitToBatch() override {}
    void BuildQuads() override {}

    // Seconds since the last call (0 on the first).
    float Elapsed();
    // Loads the second texture, clears the offsets, clock and geometry.
    void LoadShared(const std::string& second);
    void FreeSecond();
    // Draws the strip; `cull` is the cull mode.
    void DrawStrip(int cull);

    std::vector<ShockVertex> vertices;
    std::vector<uint16_t> indices;
    int second_texture_id = -1;
    float u1 = 0.0f, v1 = 0.0f, u2 = 0.0f, v2 = 0.0f;
    uint32_t last_update = 0;  // 0: not yet
};

class ShockWaveEffect : public ShockEffectBase {
public:
    ShockWaveEffect(const Vector4& offset, const ShockWaveParams* params, int blend, const char* texture,
                    EffectKind effect_kind = EFFECT_SHOCK_WAVE);
    ~ShockWaveEffect() override;

    int LoadResources() override;
    bool Update() override;
    void SubmitToBatch() override;
    void RenderSelf() override;
    int ReadSettings(const char* owner, const char* instance) override;
    int WriteSettings(const char* owner, const char* instance) override;

    ShockWaveParams params;
};

class ShockWave3DEffect : public ShockEffectBase {
public:
    ShockWave3DEffect(const Vector4& offset, const ShockWave3DParams* params, int blend, const char* texture,
                      EffectKind effect_kind = EFFECT_SHOCK_WAVE_3D);
    ~ShockWave3DEffect() override;

    int LoadResources() override;
    bool Update() override;
    void SubmitToBatch() override;
    void RenderSelf() override;
    int ReadSettings(const char* owner, const char* instance) override;
    int WriteSettings(const char* owner, const char* instance) override;

    ShockWave3DParams params;
};
