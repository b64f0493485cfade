#pragma once
// An object's energy shield: a textured ellipsoid around its model, drawn
// additively through a small pixel program. The whole shell glows with an
// overall alpha (steady, pulsing, or fading after a hit) and each hit lights
// a round spot around the hit direction that fades quickly. The texture
// turns and slides over the shell all the time. The shield never ends by
// itself; its owner takes it off the effect list.

#include <cstdint>
#include <vector>

#include "engine/effects/particleeffect.h"
#include "engine/effects/sparks.h"

struct ShieldParams {
    ShieldParams();
    void SetDefaults();

    float radius = 1000.0f;       // before scaling
    bool pulse = true;            // swing around AlphaStart (else fall to 0)
    float alpha_start = 55.0f;
    float alpha_speed = 55.0f;    // per second
    float alpha_range = 20.0f;    // half span of the pulse
    float decal_alpha_speed = 300.0f;
    float decal_alpha_start = 255.0f;
    int segments_around = 64;
    int segments_pole = 64;
    bool cull = false;
    float tex_rot_speed = 1.0f;   // radians per second
    float tex_mov_speed = 1.0f;   // texture shift per second
    Vector4 scale = Vector4(1.0f, 1.0f, 1.0f);
    SparksParams sparks;          // carried with the record; the shield makes no sparks
};

class ShieldEffect : public ParticleEffect {
public:
    ShieldEffect(const Vector4& offset, const ShieldParams* params, int blend, const char* texture,
                 EffectKind effect_kind = EFFECT_SHIELD);
    ~ShieldEffect() override;

    int LoadResources() override;
    bool Update() override;
    void SubmitToBatch() override {}
    void RenderSelf() override;
    int ReadSettings(const char* owner, const char* instance) override;
    int WriteSettings(const char*, const char*) override { return 0; }

    // Lights the spot around the direction of `hit` (in the shell's model
    // axes); state 0 strong and 1 weak shields, 2 a hull hit (nothing).
    // A width above 1 lights the whole shell.
    void AddHit(const Vector4& hit, const Vector4& unused, float width, int state);
    // Loads another texture; the same name in any letter case changes nothing.
    void SetTexture(const char* name);
    // Builds the shell of the current segments, radius, scale and offset,
    // every vertex white. Built again from the same ones, only the colours
    // go back to white: the rest of the shell is already that.
    void BuildMesh();

    ShieldParams params;
    std::vector<FlareVertex> vertices;  // only AddHit changes them (their colours)
    std::vector<uint16_t> indices;
    float overall_alpha = 0.0f;
    float spot_alpha = 0.0f;
    uint32_t last_update = 0xFFFFFFFFu;  // all ones: not started
    bool falling = false;
    float texture_angle = 0.0f;
    float texture_offset = 0.0f;

private:
    // What the last build's shell follows from, compared bit for bit.
    struct ShellShape {
        int around = 0, pole = 0;
        float radius = 0.0f;
        float offset[3] = {}, scale[3] = {};
    };
    ShellShape built_shape;
    bool built = false;
};

// The pixel program all shields share (-1 until the first shield loads).
int shield_pixel_shader();
// Forgets the shared program (its device object went with a renderer).
void shield_forget_pixel_shader();
