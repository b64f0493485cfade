#pragma once
// The trails pass: after the models of a region, the light geometry that
// belongs to objects but not to their models — the fading trail triangles
// craft leave behind, the beams of beam weapons (handed to the effects
// scene), the impact and muzzle-flash sprites, textured shots and the
// flickering tractor beams. Everything is built in camera space and drawn
// through the textured triangle batch; the records drawn belong to the
// world and the object update.

#include <cstdint>

struct region;
struct xform3d;
struct dynamic;

// A trail entry's life when laid (ms).
constexpr int32_t TRAIL_LIFE_MS = 5000;
// The life of an impact sprite and of a muzzle flash when made (ms).
constexpr int32_t SPRITE_IMPACT_MS = 1500, SPRITE_MUZZLE_MS = 125;
constexpr int SPRITE_KINDS = 16, SPRITE_FRAMES = 16;

// The whole pass (render states, then the five families).
void region_draw_trails(region* r, const xform3d* camera);
void trails_draw(region* r, const xform3d* camera);
void beams_draw(region* r, const xform3d* camera);
void animated_sprites_draw(region* r, const xform3d* camera);
void laser_shots_draw(region* r, const xform3d* camera);
void tractor_beams_draw(region* r, const xform3d* camera);

// A trail's ARGB colour with that much life left, from a palette entry of
// 6-bit components: it fades to black and to transparent together.
uint32_t trail_colour(int32_t life_ms, int32_t palette_index);
// The picture frame of a sprite: kinds 0-3 play 16 frames over the impact
// life (-1: not shown), the others have one.
int sprite_frame(int kind, int32_t remaining_ms);
// The share of its size a muzzle streak (kinds 10-15) has: a fast rise over
// the first sixteenth of its life, then a linear fall.
float sprite_streak_scale(int32_t remaining_ms);
// The alpha of a tractor holder's beams (0-255), from the first object up
// its holder chain inside a hyperspace jump; -1 while that jump is in
// transit (no beams).
int tractor_beam_alpha(const dynamic* holder);
