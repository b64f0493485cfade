#pragma once
// The radar contact list every reader of the player's sensors shares, the
// colour rules of contacts, the radar scope of the centre display and the
// target selection that works on the list.

#include <cstdint>

#include "engine/math/vecmath.h"

struct object_header;
struct dynamic;
struct craft_slot;
struct region;
struct xform3d;
class QuadBatch2D;

// One entry of the contact list.
struct radar_contact {
    object_header* object = nullptr;   // any object with an object header
    uint16_t colour = 0;               // palette colour
    vec3d position;                    // drawing position (a person's eye point)
    int16_t screen_x = -1, screen_y = -1;   // the dot in the scope this frame, -1 not drawn
};

constexpr int RADAR_CONTACT_MAX = 250;
// The block of RADAR_CONTACT_MAX entries, allocated once at start-up.
extern radar_contact* radar_contacts;
// Valid entries 0..250; -1 marks the list invalid: the next reader rebuilds.
// Every change of a region's object list, a cleared target entry, a
// completed scan or a change of contacts sets it to -1.
extern int radar_contact_count;
// The region the list was last built from.
extern region* radar_contact_region;

// Rebuilds the list for the region when it is invalid or the region
// changed. False when nothing was rebuilt or the list filled up before
// every object was offered.
bool radar_build_contacts(region* r);
// Offers an object to the list (radar_add_contact) and stores the entry
// index (or -1) as a dynamic's radar index; false, without effect, when the
// list is full.
bool radar_try_add(object_header* obj, region* r, const xform3d* transform, bool forced);
// The new entry's index, or -1 when the object is refused.
int radar_add_contact(object_header* obj, region* unused, const xform3d* transform, bool forced);
// The palette colour of an object's contact, from its class flags.
int hud_contact_colour(const object_header* obj, int32_t class_flags);
// Recomputes the colour of the object's entry, when it has one.
void radar_refresh_contact_colour(object_header* obj);

// Target selection on the contact list. radar_cycle_target modes: 0 keep,
// 1 previous, 2 next, 3 previous of another type, 4 next of another type;
// any other clears the target.
void radar_cycle_target(int mode);
// The contact nearest the line of sight within the forward hemisphere.
void radar_get_ahead_target();
// The nearest object within docking reach ahead: 0 none, 1 own craft or
// asset, 2 supply platform or class kind 28, 3 jump portal.
int radar_select_ahead_in_reach();
// The nearest contact matching the flags (0x1 measured from the target,
// 0x2 targeting the reference, 0x8 own weapons, 0x10 weapons, 0x20 with a
// missile lock, 0x40 no kind 2); false when none qualifies.
bool radar_select_nearest(int flags);

// The contact label mode, 0-7.
extern int radar_label_mode;

// The radar scope of the centre bottom display in a rectangle of pixels,
// drawing its bitmaps through the batch.
void radar_scope(QuadBatch2D* batch, int left, int right, int top, int bottom, const xform3d* view);
// The view-space point of a world point: the view's rotation of the point
// less the render origin, plus the view's translation.
vec3d radar_view_point(const xform3d* view, const vec3d* p);
// Where a shot of gun `gun` of the controlled craft would meet the target
// (its weapon's speed, plus the craft's own when it flies forwards), and
// the flight time; false for a gun without a shot weapon or a target it
// cannot catch.
bool radar_gun_lead(const craft_slot* s, const dynamic* target, int gun, vec3d* lead, float* seconds);
// The azimuthal scope projection of a view-space vector into a scope of
// radius R; false within 10 units or outside the square of the scope.
bool radar_project_scope(const vec3d* v, int* out_x, int* out_y, int R);
// A palette colour (the stored palette, 6-bit channels times 4) as an ARGB
// word with the alpha.
uint32_t radar_palette_argb(int index, uint32_t alpha);
// The colour of the last contact marker drawn; the target box reads and
// clears it.
extern int hud_last_marker_colour;
