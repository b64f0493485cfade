// The contact marker: the box, brackets, cross, numbered disc or square,
// range tag or landing aid of one object at its point in the 3-D view, with
// its data labels. The point is in view space; the marker projects it and
// draws nothing when it is off screen.

#include <cmath>
#include <cstdio>

#include "engine/graphics/displaydevice.h"
#include "vxflight/shell/input.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/g2d.h"
#include "host/win/crand.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

// Draws one object's marker and labels at its view-space point. The colour is recorded first, then
// a chain of rejections (hidden, flickering, outside the view pyramid, outside the clip rectangle)
// ends the call before anything is drawn. After that the object's radius and distance give a half
// size in pixels, which sets the extent of the box and brackets and how far the labels stand off.
// The caller's clip is saved before the last rejection and must be restored on every exit from
// there on.
int hud_last_marker_colour = 0;

namespace {

int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

constexpr int32_t VIEW_TACTICAL_MAP = 32, VIEW_STATE_24 = 24;
constexpr uint8_t MARK_HIDDEN = 0x20;
constexpr uint8_t DISRUPTOR_ON = 0x80;
constexpr uint32_t CLASS_NO_DATA = 0x1000000;
constexpr int BOX_COLOUR = 14;
// Label option bits and the keys that show a hidden label on the tactical map.
constexpr int HIDE_NAMES = 1, HIDE_NUMBERS = 2, HIDE_CODES = 4;
constexpr int KEY_LEFT_SHIFT = 42, KEY_LEFT_CTRL = 29, KEY_LEFT_ALT = 56;

// A set bit of radar_label_mode hides its label, except on the tactical map while the matching key
// is held. Mode 5 (1 + 4) hides names and codes but keeps the numbers.
bool hidden(int bit, int key)
{
    if (!(radar_label_mode & bit)) return false;
    return !(view_state == VIEW_TACTICAL_MAP && key_held(key));
}

void outline(int x0, int y0, int x1, int y1, int colour) { g2d_rect(x0, y0, x1, y1, colour, 1); }

// The four brackets of kind 1: at distance g from the centre, each arm a long.
void brackets(int sx, int sy, int g, int a, int colour)
{
    g2d_line(sx - g, sy - a / 2, sx - g, sy + a / 2, colour, 1);
    g2d_line(sx + g, sy - a / 2, sx + g, sy + a / 2, colour, 1);
    g2d_line(sx - a / 2, sy - g, sx + a / 2, sy - g, colour, 1);
    g2d_line(sx - a / 2, sy + g, sx + a / 2, sy + g, colour, 1);
}

void corner_brackets(int sx, int sy, int w, int h, int arm, int colour)
{
    for (int xs : {-1, 1})
        for (int ys : {-1, 1}) {
            // The signs pick the corner and turn both arms back towards the centre: with xs -1, w
            // 8 and arm 6 the line runs from sx - 8 to sx - 2.
            const int x = sx + xs * w, y = sy + ys * h;
            g2d_line(x, y, x - xs * arm, y, colour, 1);
            g2d_line(x, y, x, y - ys * arm, colour, 1);
        }
}

float observer_distance(const object_header* obj, const vec3d* observer)
{
    vec3d d;
    vec3d_sub(&d, &obj->position, observer);
    return vec3d_length(&d);
}

}  // namespace

// Without an object the point alone is marked, at the smallest size and without labels. Bit 0x100
// of kind is a text style flag, not part of the marker number.
void hud_draw_contact(dynamic* obj, const vec3d* observer, const vec3d* point, int colour, int kind, int scanned,
                      int disabled_ring, int number)
{
    hud_last_marker_colour = colour;
    // The scope passes any contact cast to dynamic, so fields such as frame_marks, dead or shields
    // are read only once this flag has been seen.
    const bool full = obj && (obj->flags & OBJFLAG_DYNAMIC);
    bool boxed = false;
    if (full) {
        if (obj->frame_marks & MARK_HIDDEN) {
            // Marking the list invalid makes the next reader rebuild it; a loop running up to
            // radar_contact_count sees the change at its next test.
            radar_contact_count = -1;
            return;
        }
        boxed = view_state != VIEW_STATE_24 && obj->designation_timer != 0;
        if ((obj->object_flags & DISRUPTOR_ON) && (crt_rand() & 4)) return;
    }
    const double z = point->z;
    const double aspect_y = point->y * double(screen_width) / double(screen_height > 0 ? screen_height : 1);
    // Negated comparisons also reject NaN. Passing them means z is positive, so the length divided
    // by below cannot be zero. At 1280 x 720 y counts 1.78 times, which lets x and y share one
    // limit.
    if (!(z >= 4.76837e-7) || !(std::fabs(aspect_y) < z) || !(std::fabs(point->x) < z)) return;
    int32_t sx = 0, sy = 0;
    view_to_screen(point->x, point->y, point->z, &sx, &sy);

    G2dClip saved;
    hud_clip_save(&saved);
    hud_clip_full_screen();
    const int centre_x = (hud_view_rect.left + hud_view_rect.right) / 2;
    const int centre_y = (hud_view_rect.top + hud_view_rect.bottom) / 2;
    // The line to the view centre serves as a point test: when it is rejected, or neither clipped
    // end is still the marker's own point, the marker lies outside the clip rectangle.
    if (g2d_clip_line(sx, sy, centre_x, centre_y) ||
        !((g2d_clipped_line.x0 == sx && g2d_clipped_line.y0 == sy) ||
          (g2d_clipped_line.x1 == sx && g2d_clipped_line.y1 == sy))) {
        hud_clip_restore(&saved);
        return;
    }
    const double length = std::sqrt(point->x * point->x + point->y * point->y + point->z * point->z);
    int size = 2;
    if (obj) {
        // A radius of 50 at distance 3000 gives 600 * 50 / 3000 = 10 pixels; smaller results are
        // held at 2.
        const double v = 600.0 * obj->radius / length;
        size = v > 2.0 ? int(v) : 2;
    }
    if (size > 4 && kind != 6) {
        g2d_fill_box(sx - 2, sy - 2, sx + 2, sy + 2, radar_palette_argb(colour, 255), 1);
        if (boxed) outline(sx - 3, sy - 3, sx + 3, sy + 3, BOX_COLOUR);
    }
    // Very near objects fall back to the smallest marker: radius 500 at 1000 gives 300, hence 2.
    // The centre dot has been drawn by then, since it tests the size before this step.
    if (size > 200) size = 2;
    if (full && (obj->dead & 1) && disabled_ring) g2d_circle(sx, sy, size + pulse_value, 9, 255);

    const int label_style = kind & 0x100;
    int offset = 0;
    char text[96];
    switch (kind & ~0x100) {
    case 1:
        brackets(sx, sy, size + 1, 2 * size, colour);
        if (boxed && size <= 4) brackets(sx, sy, size + 3, 2 * size + 4, BOX_COLOUR);
        offset = size + 3;
        break;
    case 2:
        g2d_line(sx - 3, sy, sx + 3, sy, colour, 1);
        g2d_line(sx, sy - 3, sx, sy + 3, colour, 1);
        offset = 5;
        break;
    case 3:
        corner_brackets(sx, sy, h_units(4), h_units(4), h_units(3), colour);
        hud_clip_restore(&saved);
        return;
    case 4:
    case 5:
        if ((kind & ~0x100) == 4) g2d_fill_circle(sx, sy, h_units(6), colour, 255);
        else g2d_fill_box(sx - h_units(6), sy - h_units(6), sx + h_units(6), sy + h_units(6),
                          radar_palette_argb(colour, 255), 1);
        // The index counts from zero: number 0 is shown as 1.
        std::snprintf(text, sizeof text, "%d", number + 1);
        g2d_text(text, sx, sy, 0x09, 0, 0, 1);
        hud_clip_restore(&saved);
        return;
    case 6:
        if (obj) {
            const double d = observer_distance(obj, observer);
            const bool person = full && obj->def && object_def_is_person(obj->def);
            const bool surface = obj->region_ptr && region_kind(obj->region_ptr) != 0;
            // The limits are exclusive and suppress tags too near or too far: in a region of kind
            // 0 a person is tagged between 1 and 1000, other objects between 1000 and 150000;
            // elsewhere the upper limits drop to 25 and 50000.
            const double low = person ? 1.0 : 1000.0;
            const double high = surface ? (person ? 25.0 : 50000.0) : (person ? 1000.0 : 150000.0);
            if (d > low && d < high) {
                char distance[48];
                hud_format_distance(distance, sizeof distance, " : ", float(d));
                std::snprintf(text, sizeof text, "%s%s", info_object_label_bare(obj), distance);
                g2d_text(text, sx, sy - int(screen_height * obj->radius / length), 0x109, 2, colour << 16, 1);
                if (g_renderer) g_renderer->FlushText();
            }
        }
        hud_clip_restore(&saved);
        return;
    case 7: {
        // The distance of the landing point from the eye.
        char distance[48];
        hud_format_distance(distance, sizeof distance, "CALS : ", float(length));
        g2d_text(distance, sx, sy, 0x10A, 2, colour << 16, 1);
        g2d_marker_down(sx, sy + 6, -100000, 100000, hud_colour(), h_units(6));
        if (g_renderer) g_renderer->FlushText();
        hud_clip_restore(&saved);
        return;
    }
    default:
        outline(sx - size, sy - size, sx + size, sy + size, colour);
        offset = size + 2;
        break;
    }
    if (obj) {
        const int p = scanned ? 100 : info_scan_percent(obj);
        if (!hidden(HIDE_NAMES, KEY_LEFT_SHIFT))
            g2d_text(info_object_label_ex(obj, 0), sx, sy + offset + 1, label_style | 0x08, 0, colour, 1);
        // Full data needs both a complete scan and a dynamic object; everything else falls to the
        // branch that shows only the range.
        if (p > 99 && full) {
            if (!hidden(HIDE_CODES, KEY_LEFT_ALT)) {
                std::snprintf(text, sizeof text, "%s/%s", race_code(obj->race), caste_code(obj->caste));
                g2d_text(text, sx, sy + offset + v_units(9), label_style | 0x08, 0, colour, 1);
            }
            if (!hidden(HIDE_NUMBERS, KEY_LEFT_CTRL) &&
                !(uint32_t(info_object_class_flags(obj)) & CLASS_NO_DATA)) {
                const int k = obj->def ? obj->def->kind : -1;
                if (k == 10 || k == 38 || k == 40) {
                    // 125000 ms gives 2:05, and a life at or below zero gives 0:00. The colon
                    // blinks.
                    const int seconds = obj->life_ms > 0 ? obj->life_ms / 1000 : 0;
                    std::snprintf(text, sizeof text, "%d%c%02d", seconds / 60, hud_slow_blink() ? ' ' : ':',
                                  seconds % 60);
                } else {
                    std::snprintf(text, sizeof text, "%d", obj->shields);
                }
                g2d_text(text, sx - offset, sy, label_style | 0x05, 0, colour, 1);
                std::snprintf(text, sizeof text, "%d", obj->hull);
                g2d_text(text, sx + offset, sy, label_style | 0x01, 0, colour, 1);
                std::snprintf(text, sizeof text, "%d", obj->condition);
                g2d_text(text, sx, sy - offset, label_style | 0x0A, 0, colour, 1);
            }
        } else if (player_object && !hidden(HIDE_NUMBERS, KEY_LEFT_CTRL)) {
            char distance[48];
            // The value is the gap between the hulls; it goes negative when the two spheres
            // overlap.
            hud_format_distance(distance, sizeof distance, "",
                                observer_distance(obj, observer) - obj->radius - player_object->radius);
            g2d_text(distance, sx, sy - offset + 1, label_style | 0x0A, 0, colour, 1);
        }
    }
    hud_clip_restore(&saved);
}
