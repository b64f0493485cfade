#pragma once
// A stream of sparks leaving an emitter point at a fixed rate: each flies
// off in a random direction (or along a given one), falls under gravity and
// fades, optionally colour-ramped from white through yellow and red to blue.
// The sparks live in the frame of what the effect is attached to, so the
// stream follows a moving emitter and a frame's emissions are spread along
// the emitter's path. A camera-facing flare can sit on the emitter. The
// effect draws itself through the effect list's shared ring.

#include <cstdint>
#include <string>

#include "engine/effects/particleeffect.h"

struct SparksParams {
    SparksParams();
    // Every field but the direction and the fade flare back to its default.
    void SetDefaults();

    bool stretch = false;      // kept with the settings; nothing depends on it
    float size = 1.0f;         // spark quad edge; also scales the flare
    float speed = 1.0f;        // launch speed, units per second
    bool use_direction = false;
    Vector4 direction;         // launch direction with use_direction; the flare's visibility axis
    bool always_alive = false; // re-emit for ever
    float variation = 1.0f;    // random part of a directed launch
    float gravity = -1.0f;     // added to the y velocity per second
    float birth_rate = 0.0f;   // sparks per second; 0 spreads them over one life
    float decay_speed = 100.0f;// alpha lost per second
    bool colorify = false;
    float turn_jitter = 0.0f;  // degrees
    float alpha_jitter = 0.0f;
    std::string flare_texture;
    bool fade_flare = false;
    float flare_size = 0.0f;   // in units of the spark size
};

// A quad corner of the flare (the particle quad vertex layout, 24 bytes).
struct FlareVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

class SparksEffect : public ParticleEffect {
public:
    SparksEffect(int particle_count, const Vector4& offset, const SparksParams* params, int blend,
                 const char* texture, EffectKind effect_kind = EFFECT_SPARKS);
    ~SparksEffect() override;

    int LoadResources() override;
    bool Update() override;
    void SubmitToBatch() override {}
    void BuildQuads() override;
    void RenderSelf() override;
    int ReadSettings(const char* owner, const char* instance) override;
    int WriteSettings(const char* owner, const char* instance) override;

    // Starts one spark `t` seconds into the last frame, along the emitter's path.
    void InitSpark(Particle& p, float t);

    SparksParams params;
    float emission_spacing = 0.0f;
    float last_update = -1.0f;
    Vector4 previous_emitter;
    Vector4 emitter_velocity;
    float flare_alpha = 0.0f;
    int flare_texture_id = -1;
    FlareVertex flare[4] = {};
};

// The colour of a spark of a given alpha on the white-yellow-red-blue ramp;
// 0 at alpha 0.
uint32_t sparks_colour_ramp(float alpha);

// The self-drawing effects' quads in their anchor's frame: pushes the world
// matrix, loads the anchor's, makes the common set-up and draws the quads
// whose colour is not 0. False (nothing pushed) when there is nothing to
// draw with. effect_anchored_quads_end undoes it.
bool effect_anchored_quads_begin(ParticleEffect& effect);
void effect_anchored_quads_end();

// The camera-facing corner offsets of a unit square in the anchor's frame
// (the view applied after the anchor's world matrix), and the camera's
// position in that frame.
void effect_anchored_corners(const ParticleEffect& effect, Vector4 offsets[4], Vector4& camera);

// The flare textures of the sparks and the lasers: loaded in the default
// format (-1 for an empty name or a failed load), freed and forgotten, and
// drawn from memory over everything (depth comparison "always", alpha from
// the vertex colours alone).
int effect_load_flare(const std::string& name);
void effect_free_flare(int& id);
void effect_draw_flare(int id, const FlareVertex vertices[4]);
