#pragma once
// A spot light mounted on a model: a flat, camera-facing cone sprite from
// the light to the end of its range, fading out along it, and, when asked,
// one renderer spot light that follows the model and lights the scene. It
// never ends by itself; its creator takes it off the effect list.

#include <cstdint>

#include "engine/effects/particleeffect.h"
#include "engine/effects/sparks.h"

class DisplayDevice;

struct LightParams {
    LightParams();
    void SetDefaults();

    Vector4 direction = Vector4(0.0f, 0.0f, 1.0f);  // in the anchor's frame, any length
    float range = 1.0f;
    float cone_angle = 1.0471976f;  // full outer angle, radians
    uint32_t colour = 0x00FFFFFFu;  // its alpha byte is the cone's alpha
    bool light = true;              // make a renderer spot light
};

class LightEffect : public ParticleEffect {
public:
    LightEffect(const Vector4& offset, const LightParams* params, int blend, const char* texture,
                EffectKind effect_kind = EFFECT_LIGHT);
    // Deletes the effect's light.
    ~LightEffect() override;

    // Makes the light once; a second load sets the same light up again.
    int LoadResources() override;
    bool Update() override { return true; }
    void SubmitToBatch() override;
    void BuildQuads() override {}
    void RenderSelf() override;

    // The light's direction and position in the world.
    void PlaceLight();

    LightParams params;
    FlareVertex cone[5] = {};
    int light_index = -1;
    const DisplayDevice* light_owner = nullptr;  // the renderer that holds the light
};
