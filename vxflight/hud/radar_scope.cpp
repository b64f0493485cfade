// The radar scope of the centre bottom display: every contact as a dot at
// the direction in which it lies from the viewer (an azimuthal map of the
// whole sphere: the centre ahead, the inner ring square to the line of
// sight, the rim behind), the threat lamps, the target's name, range,
// closure and altitude, and its marker and weapon markers in the 3-D view.

#include <cmath>
#include <cstdio>

#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "host/win/crand.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

namespace {

// Draws the centre display's scope from the shared contact list and, in the same pass, the
// target's markers in the 3-D view. radar_scope first settles the filter bits and the target lock
// from the radar mode, since the lamps and the contact loop depend on them, then has the list
// rebuilt if it is stale. Each entry that passes the filters goes from world to view space and
// through the azimuthal projection to a dot; the same view-space point feeds hud_draw_contact. The
// target's texts and weapon markers hang on its own entry, so a target that is filtered out or not
// listed leaves zero readings.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

constexpr uint32_t CLASS_SITE = 0x2, CLASS_THREAT = 0x200, CATEGORY_BITS = 0x1C00;
constexpr uint32_t LAMP_LIT = 0xFFFFFF3F, LAMP_UNLIT = 0xFF3F3FFF;
constexpr int LAMP_BLEND = 3;
constexpr uint8_t MARK_MISSILE_LOCK = 0x04;
constexpr uint8_t DISRUPTOR_ON = 0x80;   // object flags: the electromagnetic disruptor runs
constexpr uint8_t STATUS_CLOAK_INTERFERENCE = 0x20;
constexpr int MARKER_BOX = 0, MARKER_LEAD = 3, MARKER_RANGE_TAG = 6;
constexpr uint32_t DEF_BEAM = 0x20000;
constexpr int MARK_RED = 4, MARK_GREEN = 2;

// The weapon markers of the target: for each gun of the controlled craft
// (the weapon definitions its class lists, one a gun point) the point where
// a shot would meet the target, red when the shot's life ends before it
// gets there; for beam weapons one marker ahead of the nose, red while the
// gap between the hulls is within the craft's gun range.
void weapon_markers(craft_slot* s, dynamic* target, const xform3d* view)
{
    if (!s->def || !s->guns || s->def->gun_tags.count <= 0) return;
    bool beam = false;
    for (int i = 0; i < s->def->gun_tags.count; ++i) {
        const object_def* w = objdef_at(s->guns[i].weapon_def);
        if (!w) continue;
        if (w->flags & DEF_BEAM) {
            beam = true;
            continue;
        }
        vec3d lead;
        float seconds = 0.0f;
        if (!radar_gun_lead(s, target, i, &lead, &seconds)) continue;
        const vec3d vp = radar_view_point(view, &lead);
        // A shot living 3000 ms reaches a point 2.5 s away (green) but not one 3.5 s away (red).
        const int colour = float(w->life_ms) < 1000.0f * seconds ? MARK_RED : MARK_GREEN;
        hud_draw_contact(target, &s->position, &vp, colour, MARKER_LEAD, 0, 0, 0);
    }
    if (!beam) return;
    // The gap between the two hulls, both points in the world frame.
    vec3d gap;
    vec3d_sub(&gap, &target->position, &s->position);
    // Centres 1000 apart with radii 50 and 150 leave a gap of 800. A gun range of 1000 then gives
    // red, which here means within reach, the reverse of the shot markers.
    const double distance = vec3d_length(&gap) - s->radius - target->radius;
    // Already in view space, so it must not pass through radar_view_point.
    const vec3d ahead = {0.0, 0.0, 2.0 * s->radius};
    const int colour = double(s->def->gun_range) > distance ? MARK_RED : MARK_GREEN;
    hud_draw_contact(target, &s->position, &ahead, colour, MARKER_LEAD, 0, 0, 0);
}

}  // namespace

bool radar_gun_lead(const craft_slot* s, const dynamic* target, int gun, vec3d* lead, float* seconds)
{
    if (!s->def || !s->guns || gun < 0 || gun >= s->def->gun_tags.count) return false;
    const object_def* w = objdef_at(s->guns[gun].weapon_def);
    if (!w || (w->flags & DEF_BEAM)) return false;
    vec3d axis;
    mat3f_column(&s->orientation.rotation, &axis, 0);
    // Only the sign of the dot product counts: moving forwards at all adds the whole speed, not
    // its forward part. A weapon of 800 on a craft at 200 gives 1000, or 800 when it drifts
    // backwards.
    const float own_speed = vec3d_dot(&s->velocity, &axis) >= 0.0 ? float(vec3d_length(&s->velocity)) : 0.0f;
    return ray_sphere_hit(lead, seconds, &target->position, &target->velocity, &s->position,
                          float(w->vmax) + own_speed);
}

namespace {

struct Cut {
    int top, bottom, left, right;
};
constexpr Cut LAMP_TRACKING = {116, 128, 2, 29}, LAMP_SHOTS = {104, 116, 194, 221},
              LAMP_MISSILES = {104, 116, 162, 189}, LAMP_TARGETED = {104, 116, 130, 157};
// Indexed by radar mode 0 to 5; a caller must check the mode first.
constexpr Cut MODE_ICONS[6] = {{136, 148, 162, 189}, {136, 148, 130, 157}, {136, 148, 98, 125},
                               {136, 148, 194, 221}, {148, 160, 130, 157}, {148, 160, 98, 125}};

// One lamp in the column beside the scope, `row_top` .. `row_bottom`
// v-units above the bottom edge.
void lamp(QuadBatch2D* batch, BitmapNode* sheet, int left, int bottom, int row_top, int row_bottom, const Cut& c,
          bool lit)
{
    if (!batch || !sheet) return;
    batch->DrawBitmap(bottom - v_units(row_top), bottom - v_units(row_bottom), left + h_units(1), left + h_units(28),
                      sheet, float(c.top), float(c.bottom), float(c.left), float(c.right), LAMP_BLEND,
                      lit ? LAMP_LIT : LAMP_UNLIT);
}

// Kinds that can have a dot but get no range tag in the 3-D view.
bool no_scope_marker_kind(int kind)
{
    return kind == 0 || kind == 2 || kind == 4 || kind == 6 || kind == 29 || kind == 30 || kind == 31 ||
           kind == 38 || kind == 39 || kind == 40;
}

}  // namespace

uint32_t radar_palette_argb(int index, uint32_t alpha)
{
    // The mask wraps the index into 256 entries of three bytes. A full channel of 63 becomes 252,
    // not 255.
    const uint8_t* p = &palette_default[(index & 255) * 3];
    return alpha << 24 | uint32_t(p[0] * 4) << 16 | uint32_t(p[1] * 4) << 8 | uint32_t(p[2] * 4);
}

// Polar projection: a is the bearing around the centre, e the angle off the line of sight, which
// becomes the distance from the centre. Angles count 0x8000 for a half turn. The outputs are
// offsets from the scope's centre with y upwards.
bool radar_project_scope(const vec3d* v, int* out_x, int* out_y, int R)
{
    if (v->x == 0.0 && v->y == 0.0 && v->z == 0.0) {
        *out_x = *out_y = 0;
        return true;
    }
    const double planar = std::sqrt(v->x * v->x + v->y * v->y);
    double ratio = planar > 0.0 ? v->y / planar : 0.0;
    // Rounding can push the ratio just past 1, which the scaling by 2147483647 would carry out of
    // the int32_t range.
    ratio = ratio > 1.0 ? 1.0 : ratio < -1.0 ? -1.0 : ratio;
    int32_t a = angle_asin(int32_t(ratio * 2147483647.0));
    // The arcsine covers the right half only; the left half is its mirror image: x -1, y 0 turns 0
    // into 0x8000.
    if (v->x < 0.0) a = 0x8000 - a;
    const double length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    if (length <= 10.0) return false;
    double c = v->z / length;
    c = c > 1.0 ? 1.0 : c < -1.0 ? -1.0 : c;
    int32_t e = angle_acos(int32_t(c * 2147483647.0));
    if (v->z < 0.0) e = 0x8000 - e;
    // With R 100 an angle of 0x4000 lands at 50, on the inner ring. The 64-bit product keeps large
    // values from overflowing.
    const int32_t rho = int32_t(int64_t(e) * R / 0x8000);
    int32_t cos_a, sin_a;
    // The shift makes a full turn fill 32 bits, so a negative angle wraps to the right bearing.
    angle_sin_cos(&cos_a, &sin_a, uint32_t(a) << 16);
    *out_x = fixed_mul(rho, cos_a);
    *out_y = fixed_mul(rho, sin_a);
    return *out_x >= -R && *out_x <= R && *out_y >= -R && *out_y <= R;
}

void hud_range_closure_text(dynamic* obj, int x1, int y1, int style1, int x2, int y2, int style2, int colour)
{
    dynamic* self = player_object;
    if (!obj || !self) return;
    int closure_colour = colour;
    long closure = 0;
    if (obj->flags & OBJFLAG_DYNAMIC) {
        vec3d relative, towards, unit;
        vec3d_sub(&relative, &self->velocity, &obj->velocity);
        // The length of the relative velocity, not its part along the line between the two. Only
        // the sign below uses that line: flying at 100 behind a target that leads at 150 shows 50
        // in colour 4, for drawing apart.
        closure = long(vec3d_length(&relative));
        vec3d_sub(&towards, &obj->position, &self->position);
        vec3d_normalize(&unit, &towards);
        if (vec3d_dot(&relative, &unit) < 0.0f) closure_colour = 4;
    }
    vec3d offset;
    vec3d_sub(&offset, &obj->position, &self->position);
    const float range = vec3d_length(&offset) - obj->radius - self->radius;
    char text[64];
    hud_format_distance(text, sizeof text, "R ", range);
    g2d_text(text, x1, y1, style1, 0, range < 1000000.0f ? 79 : 95, 1);
    std::snprintf(text, sizeof text, "C %ld", closure);
    g2d_text(text, x2, y2, style2, 0, closure_colour, 1);
}

void radar_scope(QuadBatch2D* batch, int left, int right, int top, int bottom, const xform3d* view)
{
    dynamic* self = player_object;
    craft_slot* s = self ? craft_slot_of(self) : nullptr;
    if (!s || !view) return;
    G2dClip saved;
    hud_clip_save(&saved);
    g2d_set_clip(left, top, right, bottom);
    // Taken before the rectangle shrinks, so the border counts as inside.
    const bool mouse_inside = mouse_x >= left && mouse_x <= right && mouse_y >= top && mouse_y <= bottom;
    g2d_fill_rect(left, right, top, bottom, s->display_stepped == 0 ? 0x80181864u : 0x40181864u);
    top += 2;
    bottom -= 2;
    left += 4;
    right -= 4;
    if (!info_power_available(s, 4, 5)) {
        g2d_text(msg_lookup("MALFUNCTION"), (left + right) / 2, (top + bottom) / 2, 9, 1, 4, 1);
        hud_clip_restore(&saved);
        return;
    }
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    int R = cy - top;
    if (hud_view_region() != s->region_ptr && hud_fast_blink())
        g2d_fill_box(left + 1, bottom - 3, left + 3, bottom - 1, radar_palette_argb(15, 255), 1);
    if (dynamic_is_command_craft(s)) {
        R -= 2;
        if (s->radar_mode > 3) s->radar_mode = 2;
    }
    // The three category bits are rebuilt on each call while the other filter bits stay. A mode
    // outside 0 to 5 leaves none of the three set.
    s->radar_filter &= ~CATEGORY_BITS;
    switch (s->radar_mode) {
    case 0: s->radar_filter |= 0x800; break;
    case 1: case 4: case 5: s->radar_filter |= 0x400; break;
    case 2: s->radar_filter |= 0x1000; break;
    case 3:
        s->radar_filter |= CATEGORY_BITS;
        // Showing all three categories also drops the lock, so the loop below is not cut down to
        // the target.
        s->target_lock = 0;
        break;
    default: break;
    }

    BitmapNode* sheet = bitmap_icon_sheet(1);
    lamp(batch, sheet, left, bottom, 13, 1, LAMP_TRACKING, s->target_lock && !hud_slow_blink());
    lamp(batch, sheet, left, bottom, 25, 14, LAMP_SHOTS, player_shots_incoming > 0);
    lamp(batch, sheet, left, bottom, 37, 26, LAMP_MISSILES, player_missile_locks > 0);
    lamp(batch, sheet, left, bottom, 49, 38, LAMP_TARGETED, player_hostile_guns > 0);
    if (s->kind_flags[KIND_FLAG_ON_FOOT] && s->radar_mode <= 5)
        lamp(batch, sheet, left, bottom, 61, 50, MODE_ICONS[s->radar_mode], true);

    const bool surface = s->region_ptr && region_kind(s->region_ptr) != 0;
    if ((s->sensor_mode == 2 || s->sensor_mode == 3) && surface) {
        // The sweep shows only while radar_sweep_ms lies between 2000 and 1500: with R 80, 1750
        // gives 80 * 250 / 500 = 40, and 1500 gives 80, which is no longer drawn.
        const int r = mul_div(R, 2000 - radar_sweep_ms, 500);
        if (r > 1 && r < R) g2d_circle(cx, cy, r, hud_colour(), 255);
    }
    const int grid = s->sensor_mode == 2 ? 1 : s->sensor_mode == 3 ? 9 : 24;
    g2d_circle(cx, cy, R, grid, 255);
    g2d_circle(cx, cy, R / 2, grid, 255);
    g2d_line(cx - R, cy, cx + R, cy, grid, 1);
    g2d_line(cx, cy - R, cx, cy + R, grid, 1);
    const int q = R / 4;
    for (int k : {-3 * q, -q, q, 3 * q}) {
        g2d_line(cx + k, cy - 2, cx + k, cy + 2, grid, 1);
        g2d_line(cx - 2, cy + k, cx + 2, cy + k, grid, 1);
    }
    R += 1;

    // Must come before the loop, which relies on the count. The region is the viewed one, which
    // may differ from the craft's own.
    radar_build_contacts(hud_view_region());
    bool target_drawn = false;
    int tx = 0, ty = 0;
    uint32_t target_argb = 0;
    const int d = screen_width >= 1024 ? 2 : 1;
    // The count is read afresh at each turn: hud_draw_contact sets it to -1 on meeting a hidden
    // object, which ends the loop after that entry until the list is rebuilt.
    for (int i = 0; i < radar_contact_count; ++i) {
        radar_contact& e = radar_contacts[i];
        object_header* o = e.object;
        const bool is_target = o == s->target;
        if (s->target_lock && !is_target) continue;
        const uint32_t flags = uint32_t(info_object_class_flags(static_cast<dynamic*>(o)));
        if ((flags & CLASS_SITE) || !(flags & s->radar_filter) || o == self) continue;
        const vec3d vp = radar_view_point(view, &e.position);
        int x, y;
        if (!radar_project_scope(&vp, &x, &y, R)) continue;
        uint32_t argb = radar_palette_argb(e.colour, 255);
        const int X = cx + x, Y = cy - y;
        bool boxed = false, blinks = false;
        dynamic* dyn = (o->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(o) : nullptr;
        if (dyn) {
            boxed = dyn->designation_timer != 0;
            if (dyn->def && (dyn->def->flags & CLASS_THREAT)) {
                const int8_t pulse = static_cast<int8_t>(dyn->value_118);
                switch (s->sensor_mode) {
                case 0:
                    // In sensor mode 0 a threat shows only while its pulse is nonzero, unless it
                    // is the target.
                    if (!is_target && pulse == 0) continue;
                    break;
                case 2:
                case 3:
                    // A missile lock makes the dot blink; the case then goes on to the brightening
                    // of mode 1.
                    blinks = (dyn->frame_marks & MARK_MISSILE_LOCK) != 0;
                    [[fallthrough]];
                case 1:
                    if (pulse != 0 && dyn->def->kind >= 12 && dyn->def->kind <= 15) {
                        // Brightened towards white by the pulse; held at 255 for a negative pulse.
                        uint32_t out = argb & 0xFF000000u;
                        for (int shift : {16, 8, 0}) {
                            const int c = int(argb >> shift & 0xFF);
                            // Channel 100 with pulse 55 gives 100 + 155 * 200 / 256 = 221. Pulse
                            // -1 gives 255; lower ones would pass it, hence the cap.
                            int v = c + mul_div(255 - c, 255 - pulse, 256);
                            if (v > 255) v = 255;
                            out |= uint32_t(v) << shift;
                        }
                        argb = out;
                    }
                    break;
                default: break;
                }
            }
        }
        if (mouse_inside) {
            // Stored before the blink test, so a dot that is blinked off this frame still has its
            // position. While the mouse is outside the scope the old values stay.
            e.screen_x = int16_t(X);
            e.screen_y = int16_t(Y);
        }
        if (!(blinks && !hud_fast_blink())) {
            g2d_fill_box(X - d, Y - d, X + d, Y + d, argb, 1);
            if (boxed) g2d_rect(X - d - 1, Y - d - 1, X + d + 1, Y + d + 1, 14, 1);
        }
        if (is_target) {
            g2d_text(info_object_label(static_cast<dynamic*>(o)), (left + right) / 2, top + 1, 8, 0, hud_colour(), 1);
            hud_range_closure_text(static_cast<dynamic*>(o), left + 1, top + v_units(12), 0, right - 1,
                                   top + v_units(12), 4, 95);
            char text[48] = "A 0";
            if (s->radar_mode == 0 && dyn) {
                char feet[40];
                dynamic_altitude_text(dyn, feet, sizeof feet, 0, 0, 1);
                std::snprintf(text, sizeof text, "A %s", feet);
            }
            g2d_text(text, right, bottom, 6, 0, hud_colour(), 1);
            target_drawn = true;
            // Kept for the highlight after the loop, which must lie over dots drawn later.
            tx = X;
            ty = Y;
            target_argb = argb;
            // hud_draw_contact makes its own random test as well, so under the disruptor the
            // marker shows in roughly one frame in four.
            const bool jammed = dyn && (dyn->object_flags & DISRUPTOR_ON) && (crt_rand() & 2);
            if (!jammed)
                hud_draw_contact(static_cast<dynamic*>(o), &self->position, &vp, e.colour, MARKER_BOX, 0, 0, 0);
            if (s->weapons_armed && dyn) weapon_markers(s, dyn, view);
            if (s->target_entries) s->target_entries[0].object = static_cast<dynamic*>(o);
        } else if (!s->target_lock && !(dyn && dyn->def && no_scope_marker_kind(dyn->def->kind)) &&
                   s->sensor_mode == 3) {
            hud_draw_contact(static_cast<dynamic*>(o), &self->position, &vp, e.colour, MARKER_RANGE_TAG, 0, 0, 0);
        }
    }
    hud_weapon_lock_update(view);
    if (hud_fast_blink() && target_drawn) g2d_fill_box(tx - 3, ty - 3, tx + 3, ty + 3, target_argb, 1);
    // Zero readings at the same places as the live ones, so the layout holds when the target has
    // no dot.
    if (!target_drawn) {
        const int c = hud_hidden ? hud_colour() : 111;
        g2d_text("R 0", left + 1, top + v_units(12), 0, 0, c, 1);
        g2d_text("C 0", right - 1, top + v_units(12), 4, 0, c, 1);
        g2d_text("A 0", right, bottom, 6, 0, c, 1);
    }
    // Last, so the noise covers the finished scope; the clip is still the scope's own here.
    if ((s->object_flags & DISRUPTOR_ON) || (s->flags_5008 & STATUS_CLOAK_INTERFERENCE))
        g2d_static_noise(left, top, right, bottom);
    hud_clip_restore(&saved);
}

vec3d radar_view_point(const xform3d* view, const vec3d* p)
{
    vec3d rel, out;
    // Subtracting the render origin first keeps large world coordinates out of the matrix product;
    // the translation belongs to the view frame and so comes after the rotation.
    vec3d_sub(&rel, p, &render_origin);
    mat3f_transform(&out, &rel, &view->rotation);
    vec3d_add(&out, &out, &view->position);
    return out;
}
