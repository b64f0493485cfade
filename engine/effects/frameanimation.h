#pragma once
// An animated decal: one textured quad in a fixed plane at the anchor whose
// texture steps through a numbered picture sequence at a fixed frame rate,
// fully opaque for a hold time, then fading out, then ended. Its settings
// section is of kind "Decal". It can leave its drawing to its creator,
// which then keeps it in a list of its own.

#include <memory>
#include <vector>

#include "engine/effects/particleeffect.h"
#include "engine/effects/sparks.h"

class FrameSequenceTexture;

// Frames loaded for every animation.
constexpr int FRAME_ANIMATION_FRAMES = 32;

struct FrameAnimationParams {
    FrameAnimationParams();
    void SetDefaults() { *this = FrameAnimationParams(); }

    float hold_time = 10.0f;  // seconds at full alpha
    float fade_time = 10.0f;  // seconds of the linear fade after it
    float size = 10.0f;       // centre to a quad edge along each axis
    Vector4 first_point;      // with the centre, the quad plane's first axis
    Vector4 second_point;     // with the centre, its second axis
    Vector4 centre;           // the anchor's offset
    float frame_rate = 15.0f; // frames per second
    bool loop = true;         // wrap past the last frame instead of holding it
    bool drawn_elsewhere = false;
    // The creator's list that holds the effect while it is drawn elsewhere.
    std::vector<ParticleEffect*>* external_list = nullptr;
};

class FrameAnimationEffect : public ParticleEffect {
public:
    FrameAnimationEffect(const FrameAnimationParams* params, int blend, const char* texture);
    ~FrameAnimationEffect() override;

    // One particle born now, the plane's axes, the frame sequence loaded.
    int LoadResources() override;
    // Frees the sequence and leaves the external list.
    int ClearParticles() override;
    void InitParticle(Particle& p) override;
    // Hold, fade and the current frame; false once faded out.
    bool Update() override;
    // Builds the four vertices (nothing is batched).
    void SubmitToBatch() override;
    void RenderSelf() override;

    FrameAnimationParams params;
    Vector4 first_axis, second_axis;
    std::unique_ptr<FrameSequenceTexture> frames;
    FlareVertex vertices[4] = {};
};
