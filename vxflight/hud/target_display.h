#pragma once
// The steps of the target display, the target data panel and the target
// globe that their tests check one by one: which object is shown, the
// camera it is seen from, the text lines of the data panel and the cells of
// the globe. The HUD itself calls the entry points in hud.h.

#include <cstddef>
#include <cstdint>

#include "vxflight/world/angles.h"

struct dynamic;
struct craft_slot;
class Vector4;

// The object the display shows: the craft's target, the object the tracked
// missile steers for, or the tactical map's selection while the map is up.
// `stores` is cut to 0 when the craft's target is not a full object.
dynamic* target_display_object(craft_slot* s, int* stores);

// The view rotation that looks along a unit direction: rows A, B and D with
// A = unit(z x D) and B = unit(D x A), or for a direction along z
// B = unit(y x D) and A = unit(B x D).
void target_camera_basis(mat3f* rotation, const vec3d& direction);

// The camera of the display as the object's place in it: false when the
// object stands at the viewer's own position. `site` is set for a zone site,
// which is seen from 400,000 units.
bool target_camera(dynamic* obj, craft_slot* s, xform3d* model, int* site);

// The four integrity measures (1-4) as the data panel's measures line shows
// them under a death mask (object_def_death_mask).
void target_measures_text(char* out, size_t size, int death_mask, const uint8_t measures[4]);
// The rebuild line of an object waiting to come back, false when none.
bool target_rebuild_text(char* out, size_t size, const dynamic* obj);
// The first state word that applies to the object, null when none does.
const char* target_state_word(const dynamic* obj);
// The stores manifest's font and label column at the back-buffer width.
void target_manifest_layout(int left, int* font, int* x);

// The globe's tables: 9 latitude rows by 17 longitude columns of points on
// a sphere of radius 1,400 and of the face normals of their cells.
constexpr int GLOBE_ROWS = 9, GLOBE_COLUMNS = 17;
const Vector4& target_globe_point(int row, int column);
const Vector4& target_globe_normal(int row, int column);
// Which of the 8 x 16 cells the globe draws for a camera transform (bit
// column j of entry i); returns how many.
int target_globe_visible_cells(const xform3d* camera, uint16_t visible[GLOBE_ROWS - 1]);
