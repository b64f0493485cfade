#pragma once
// A straight textured beam from the anchor to an end point, always turned
// broadside to the camera, with its own fading alpha at each end, a texture
// that can scroll along it and an optional flare at the start drawn over
// everything. It has no particles; the list deletes it once both ends have
// faded out.

#include <string>

#include "engine/effects/particleeffect.h"
#include "engine/effects/sparks.h"

struct LaserParams {
    LaserParams();
    // Every field but the end point back to its default.
    void SetDefaults();

    Vector4 end_point;           // far end in the anchor's frame
    float thickness = 2.0f;      // half width in view units
    float start_alpha = 255.0f;  // live: lowered by every update
    float end_alpha = 255.0f;
    float start_alpha_speed = 250.0f;
    float end_alpha_speed = 250.0f;
    float tiling = 10.0f;        // texture repeats along the beam
    float scroll_speed = 0.0f;   // texture v offset gained per second
    std::string flare_texture;
    bool fade_flare = true;
    float flare_size = 1.0f;     // in units of the thickness
};

class LaserEffect : public ParticleEffect {
public:
    LaserEffect(const Vector4& offset, const LaserParams* params, int blend, const char* texture,
                EffectKind effect_kind = EFFECT_LASER);
    ~LaserEffect() override;

    int LoadResources() override;
    bool Update() override;
    void SubmitToBatch() override;
    void BuildQuads() override {}
    void RenderSelf() override;
    int ReadSettings(const char* owner, const char* instance) override;
    int WriteSettings(const char* owner, const char* instance) override;

    LaserParams params;
    int flare_texture_id = -1;
    FlareVertex flare[4] = {};
    FlareVertex beam[4] = {};
    float scroll = 0.0f;
    float flare_alpha = 0.0f;
    float facing = 0.0f;   // 1 when the beam points straight at the viewer
    bool visible = false;  // a beam of no length draws nothing
};
