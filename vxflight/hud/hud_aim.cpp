// The aim markers over the view: a cross where each gun of the selected
// turret points (red while the gun is not charged), the turn pointer of a
// person while the mouse turns it, and the mouse-steering marker of a
// craft whose turret control the mouse steers. The two pointers are built
// in 16.16 fixed point and rounded with hud_round_fixed.

#include <cmath>
#include <cstdio>

#include "vxflight/shell/input.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/scene.h"
#include "vxflight/world/dynamic.h"
#include "engine/math/vecmath.h"

namespace {

constexpr int PALETTE_RED = 4;
// Nearer than this (2^-21) in front of the eye a point is not projected.
constexpr double NEAREST_DEPTH = 4.76837158203125e-7;
constexpr double PI = 3.14159265358979323846;

// Sizes are given in design units of a 640 by 480 screen and scaled to pixels: at 1280 by 960,
// h_units(4) gives 8. Both pointers below take all their radii from h_units, so their circles and
// arrows keep one scale in x and y.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

// The corner of a fill at a screen point.
G2dCorner corner(int x, int y) { return {y, x, 6}; }

// A filled arrow head (tip, two base corners) in a palette colour.
void arrow(int colour, int tx, int ty, int ax, int ay, int bx, int by)
{
    // A set hook receives the tip, the first base corner and the colour; the second base corner is
    // not reported.
    if (hud_shape_hook) hud_shape_hook({HUD_SHAPE_TRIANGLE, tx, ty, ax, ay, colour});
    const uint32_t argb = hud_palette_argb(colour, 0xFF);
    // The tip serves as both first and last corner, which folds the quad into a triangle.
    g2d_fill_quad(argb, corner(tx, ty), corner(ax, ay), corner(bx, by), corner(tx, ty));
}

void circle(int x, int y, int r, int colour)
{
    if (hud_shape_hook) hud_shape_hook({HUD_SHAPE_CIRCLE, x, y, r, 0, colour});
    g2d_circle(x, y, r, colour, 255);
}

// A 16.16 length times a 2.30 sine or cosine.
int32_t turned(int32_t length, int32_t trig) { return fixed_mul(length, trig); }

}  // namespace

// The sum is formed in 64 bits because adding the half to a value near the int32 limit would
// overflow. For example 98304 (1.5) becomes 131072 and shifts down to 2.
int32_t hud_round_fixed(int32_t a)
{
    if (a >= 0) return int32_t((int64_t(a) + 32768) >> 16);
    return int32_t((int64_t(a) - 32768) >> 16);
}

// Four arms leave a gap of 4 design units around the centre, so size has to exceed 4. Each arm is
// a centre line flanked by two lines one pixel to either side; the flanking lines start a pixel
// farther out, which narrows the inner end.
void hud_gun_cross(HudPen* pen, int x, int y, int size)
{
    const int g = h_units(4), t = h_units(size), tv = v_units(size);
    pen->SetClipping(0);
    pen->Line(x - t, y, x - g, y);
    pen->Line(x + g, y, x + t, y);
    pen->Line(x, y - tv, x, y - g);
    pen->Line(x, y + g, x, y + t);
    pen->Line(x - t, y - 1, x - g - 1, y - 1);
    pen->Line(x - t, y + 1, x - g - 1, y + 1);
    pen->Line(x + 1 + g, y - 1, x + t, y - 1);
    pen->Line(x + 1 + g, y + 1, x + t, y + 1);
    pen->Line(x - 1, y - tv, x - 1, y - g - 1);
    pen->Line(x + 1, y - tv, x + 1, y - g - 1);
    pen->Line(x - 1, y + 1 + g, x - 1, y + t);
    pen->Line(x + 1, y + 1 + g, x + 1, y + t);
}

void hud_gun_markers(const xform3d* view)
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s || !view) return;
    const HudKind kind = hud_kind(s);
    if (kind != HUD_OTHER_CRAFT && kind != HUD_FIGHTER) return;
    const int group = s->gun_seat[0], index = s->gun_seat[1];
    if (!dynamic_turret_state(s, group, index)) return;
    // The mounts are stored four to a group: group 1, index 2 is entry 6.
    turret_mount* mount = &s->turret_mounts[group * 4 + index];
    const int c = hud_colour(), half_w = screen_width / 2, half_h = screen_height / 2;
    for (int i = 0; i < 4; ++i) {
        vec3d start, end;
        if (!dynamic_tag_points(mount, &start, &end, i)) continue;
        vec3d along, local, world, point;
        vec3d_sub(&along, &end, &start);
        vec3d_normalize(&along, &along);
        // The cross marks a point 10,000 units along the line from the gun's start tag through its
        // end tag, so it shows the direction of fire and not the distance to a target.
        vec3d_scale(&along, &along, 10000.0f);
        vec3d_add(&local, &start, &along);
        // The tag points are in the craft's own frame, so the rotation has to come before the
        // craft's position is added.
        mat3f_transform(&world, &local, &s->orientation.rotation);
        vec3d_add(&point, &s->position, &world);
        vec3d v;
        scene_camera_point(&v, &point, view);
        // Written as a negated comparison so that a NaN depth is skipped too; this must stay ahead
        // of the projection.
        if (!(v.z >= NEAREST_DEPTH)) continue;
        // Drops points too far above or below the view axis. With half sizes 640 and 480, a height
        // of 8000 scales to 6000, and the cross shows only at a depth beyond 6000.
        if (std::abs(mul_div(truncate_to_int32(v.y), half_h, half_w)) >= v.z) continue;
        int32_t sx = 0, sy = 0;
        view_to_screen(v.x, v.y, v.z, &sx, &sy);
        HudPen pen(c, 0);
        // The debug label names the gun by its index; the line-of-fire
        // query only says whether the gun has a line (and what it meets).
        if (DebugLog && dynamic_gun_point(s, i)) {
            char label[16];
            std::snprintf(label, sizeof label, "GUN %d", i);
            g2d_text(label, sx, sy + v_units(26), 8, 0, PALETTE_RED, 1);
        }
        // The charge test takes the slot and no gun index, so one condition colours the crosses of
        // all four guns.
        pen.SetColour(info_gun_charge_ready(s) ? c : PALETTE_RED);
        if (v.z > 0.0) hud_gun_cross(&pen, sx, sy, 12);
    }
}

void hud_turn_pointer()
{
    if (!mouse_turn_active) return;
    constexpr int R = 8;
    const int c = hud_colour(), cx = screen_width / 2, cy = screen_height / 2;
    // A 16-bit binary angle, 32768 to a half turn. With the mouse at the right edge the offset is
    // half the width, giving about 16383, a quarter turn to the right; at the centre the arrow
    // points up.
    const int32_t a = mul_div(mouse_x - cx, 0x7FFF, screen_width);
    int32_t cs = 0, sn = 0;
    angle_sin_cos(&cs, &sn, uint32_t(a) << 16);
    // Lengths in 16.16 pixels: the tip distance, the ring radius where the arrow's base sits, and
    // half the base width. Shifting by 14 instead of 16 makes the last a quarter of the radius: at
    // 640 pixels wide they are 12, 8 and 2.
    const int32_t l1 = h_units(R + 4) << 16, l = h_units(R) << 16, q = h_units(R) << 14;
    const int tx = cx + hud_round_fixed(turned(l1, sn)), ty = cy - hud_round_fixed(turned(l1, cs));
    const int ax = cx + hud_round_fixed(turned(l, sn) + turned(q, cs));
    const int ay = cy + hud_round_fixed(-turned(l, cs) + turned(q, sn));
    const int bx = cx + hud_round_fixed(turned(l, sn) - turned(q, cs));
    const int by = cy + hud_round_fixed(-turned(l, cs) - turned(q, sn));
    arrow(c, tx, ty, ax, ay, bx, by);
    circle(cx, cy, h_units(R), c);
}

void hud_mouse_steering_marker()
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s || hud_kind(s) == HUD_PERSON || info_turret_seat_active(s)) return;
    if (controller_state.kind != CONTROLLER_MOUSE || !turret_control_mode) return;
    constexpr int R = 12;
    const int c = hud_colour(), cx = screen_width / 2, cy = hud_centre_y;
    const int dx = mouse_x - cx, dy = mouse_y - cy;
    const int d = truncate_to_int32(std::sqrt(double(dx) * dx + double(dy) * dy));
    // While the mouse is within the ring only the ring itself is drawn; the arrow and the mouse
    // mark appear outside it.
    if (d > h_units(R)) {
        // The tip moves out one pixel for every 64 pixels of mouse distance: at 640 wide and d =
        // 320 it lies 16 + 5 = 21 pixels from the centre.
        const int32_t r = (h_units(R + 4) + (d >> 6)) << 16;
        // With x as the first argument the angle is 0 straight down the screen and grows towards
        // the right, hence the cosine terms are added to y here, unlike in the turn pointer.
        // Dividing by the screen size measures the offsets as shares of the screen.
        const double theta = std::atan2(double(dx) / screen_width, double(dy) / screen_height);
        const int32_t a = truncate_to_int32(theta * 32768.0 / PI);
        int32_t cs = 0, sn = 0;
        angle_sin_cos(&cs, &sn, uint32_t(a) << 16);
        const int32_t l = h_units(R) << 16, q = h_units(R) << 14;
        const int tx = cx + hud_round_fixed(turned(r, sn)), ty = cy + hud_round_fixed(turned(r, cs));
        const int ax = cx + hud_round_fixed(turned(l, sn) + turned(q, cs));
        const int ay = cy - hud_round_fixed(-turned(l, cs) + turned(q, sn));
        const int bx = cx + hud_round_fixed(turned(l, sn) - turned(q, cs));
        const int by = cy - hud_round_fixed(-turned(l, cs) - turned(q, sn));
        arrow(c, tx, ty, ax, ay, bx, by);
        HudPen pen(c, 1);
        pen.Line(mouse_x - h_units(4), mouse_y, mouse_x + h_units(4), mouse_y);
        pen.Line(mouse_x, mouse_y - h_units(5), mouse_x, mouse_y + h_units(5));
        circle(mouse_x, mouse_y, h_units(4), c);
    }
    circle(cx, cy, h_units(R), c);
}
