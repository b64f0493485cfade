#pragma once
// The star background, the sky box and the lens flares.

#include <cstdint>

#include "vxflight/vecmath.h"

struct region;
struct xform3d;

// Re-seeds the star background (a random direction and 1,024 stars).
void horizon_reset_stars();

// Clear: the next space_background_draw places its stars again around the
// camera (the view setters clear it).
extern uint8_t star_field_placed;
// Draws the region's sky box around the camera (space regions). For now:
// nothing (no sky box yet).
void skybox_draw(const xform3d* camera, region* r);
// Sets the sun for the frame and draws the sun's glare and the stars. For
// now: marks the stars placed; nothing is drawn.
void space_background_draw(region* r, const xform3d* camera, int flag);
// The lens flares of the sun. For now: nothing (no sun yet).
void lens_flare_draw(region* r);

// The unit direction of the sun for the frame (the zero vector while no sun
// is set).
extern vec3d sun_direction;
