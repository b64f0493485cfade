// The flight instruments of the HUD: how the controlled craft (or the
// person on foot) moves. The pitch ladder with the flight-path marker, the
// terrain steering cue, the boresight or gun-aim reticle; the altitude and
// speed tapes; the approach box for a target on a planet surface; the
// heading readout with its bearing marks and the next waypoint. Each reads
// the controlled craft slot and the frame's screen geometry; the ladder and
// the tapes work in whole pixels and 2.30 fixed point, so their spacing is
// exact. Besides the cue and the gun-ready memory they keep no state.

#include "vxflight/hud/hud_instruments.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/bitmap.h"
#include "player_assets/papi.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/planet/planets.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"
#include "vxflight/world/waypoint.h"

// Draws how the player's craft moves: ladder, tapes, approach box and heading marks. The main
// drawers look up the controlled slot, leave if there is none, turn world vectors into the craft's
// frame and paint in the HUD colour. Lines, boxes and markers are also reported to this hook when
// one is set. The ladder handles flight-path marker, cue and reticle before its bars, since the
// marker's point becomes their origin. The ladder and tapes save the shared clip and restore it at
// the end; the heading readout leaves it at full screen.
void (*hud_shape_hook)(const HudShape& shape) = nullptr;

// Good for one frame: hud_pitch_ladder sets it back to 0 after drawing, so a cue that should stay
// visible must be set again before each ladder call.
float hud_steering_cue = 0.0f;
// Milliseconds until the voice may speak again, counted down by frame_ms and held at 0.
int32_t hud_cue_voice_cooldown = 0;
// The last readiness value seen, kept so that the beep marks a change and not a state.
int32_t hud_gun_ready_memory = 0;
// Written just before the bars are drawn; ladder_point adds it to each turned ladder point, so
// lines and labels share it.
int32_t hud_ladder_origin_x = 0, hud_ladder_origin_y = 0;

namespace {

// The ladder's one line drawer while hud_pitch_ladder draws the bars.
HudPen* ladder_pen = nullptr;

constexpr int PALETTE_BLACK = 0, PALETTE_WARNING = 4;
// Feet per metre's worth of the tapes' conversions.
constexpr double METRES_PER_FOOT = 0.3048;
// Below this forward share of the flight direction the craft hovers (2^-21).
constexpr double HOVER_LIMIT = 4.76837158203125e-7;
// A full turn is 65536, so a degree is about 182. The span is 108 such degrees across the screen
// width: 640 pixels put the ten-degree bars 1820 * 640 / 19656 = 59 pixels apart.
constexpr int32_t ONE_DEGREE = 182, LADDER_SPAN = 19656;
// Text styles: bits 0-1 vertical (1 middle, 2 bottom), bits 2-3 horizontal
// (1 right, 2 centre), 0x100 a filled background.
constexpr int STYLE_LEFT_MIDDLE = 1, STYLE_RIGHT_TOP = 4, STYLE_RIGHT_MIDDLE = 5, STYLE_CENTRE_MIDDLE = 9,
              STYLE_CENTRE_BOTTOM = 10, STYLE_FILLED = 0x100;

int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

void shape(HudShapeKind kind, int x0, int y0, int x1, int y1, int colour)
{
    if (hud_shape_hook) hud_shape_hook({kind, x0, y0, x1, y1, colour});
}

// Black text on a box of the HUD colour.
int on_hud_colour(int c) { return PALETTE_BLACK | (c & 0xFF) << 16; }

void fill_box(int x0, int y0, int x1, int y1, int colour, int clip)
{
    shape(HUD_SHAPE_BOX, x0, y0, x1, y1, colour);
    g2d_fill_box(x0, y0, x1, y1, hud_palette_argb(colour, 0xFF), clip);
}

void rect(int x0, int y0, int x1, int y1, int colour)
{
    shape(HUD_SHAPE_RECT, x0, y0, x1, y1, colour);
    g2d_rect(x0, y0, x1, y1, colour, 0);
}

void marker(HudShapeKind kind, int x, int y, int min, int max, int colour, int size)
{
    // The hook receives max before min, the reverse of the drawing calls below.
    shape(kind, x, y, max, min, colour);
    switch (kind) {
    case HUD_SHAPE_MARKER_LEFT: g2d_marker_left(x, y, min, max, colour, size, 0); break;
    case HUD_SHAPE_MARKER_RIGHT: g2d_marker_right(x, y, min, max, colour, size, 0); break;
    case HUD_SHAPE_MARKER_UP: g2d_marker_up(x, y, min, max, colour, size); break;
    default: g2d_marker_down(x, y, min, max, colour, size); break;
    }
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void set_clip_rows(int top, int bottom) { g2d_set_clip(g2d_clip.left, top, g2d_clip.right, bottom); }

// The direction of flight in the craft's frame (forward, right, up), unit
// length; zero when the craft does not move.
vec3d flight_direction(const dynamic* d)
{
    vec3d f;
    // The transposed rotation takes the world velocity into the craft's own axes.
    mat3f_transform_transposed(&f, &d->velocity, &d->orientation.rotation);
    const double len = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
    // A craft at rest keeps the zero vector; dividing would give values that are not numbers, and
    // flight_path_marker relies on zero to show nothing.
    if (len > 0.0) {
        f.x /= len;
        f.y /= len;
        f.z /= len;
    }
    return f;
}

bool in_surface_region(const dynamic* d) { return d->region_ptr && d->region_ptr->kind != 0; }

// --- pitch ladder ------------------------------------------------------------------

// Step 2: the flight-path marker; true with its point when shown.
bool flight_path_marker(HudPen& pen, const vec3d& f, int cx, int cy, int* mx, int* my)
{
    const int half = screen_width / 2;
    bool backwards;
    int x, y;
    if (f.x > HOVER_LIMIT) {
        // Perspective with half the screen width as the focal length, so 45 degrees to the side
        // lands on the screen edge. With half = 320, f.x = 0.8 and f.y = 0.1 the marker stands 40
        // pixels right of the centre. Up is negative because screen rows grow downward.
        x = cx + truncate_to_int32(half * f.y / f.x);
        y = cy + truncate_to_int32(half * -f.z / f.x);
        backwards = false;
    } else if (f.x < -HOVER_LIMIT) {
        // Flying backwards projects the opposite direction, the point the craft is moving away
        // from. The circle is left out below to show the difference.
        x = cx + truncate_to_int32(half * -f.y / -f.x);
        y = cy + truncate_to_int32(half * f.z / -f.x);
        backwards = true;
    } else {
        return false;
    }
    // Outside the clip the point stays unwritten, and the caller falls back to the screen centre.
    if (x < g2d_clip.left || x > g2d_clip.right || y < g2d_clip.top || y > g2d_clip.bottom) return false;
    const int r = h_units(4), wing = h_units(10);
    if (!backwards) {
        shape(HUD_SHAPE_CIRCLE, x, y, r, 0, pen.Colour());
        g2d_circle(x, y, r, pen.Colour(), 255);
    }
    pen.Line(x - r, y, x - wing, y);
    pen.Line(x + r, y, x + wing, y);
    pen.Line(x, y - v_units(4), x, y - v_units(8));
    *mx = x;
    *my = y;
    return true;
}

// Step 3: the terrain steering cue's chevrons.
void steering_cue(HudPen& pen, int cx, int cy)
{
    // Counts down before the test for a cue, so time without a cue also shortens the wait.
    hud_cue_voice_cooldown -= frame_ms;
    if (hud_cue_voice_cooldown < 0) hud_cue_voice_cooldown = 0;
    if (hud_steering_cue == 0.0f) return;
    G2dClip saved;
    hud_clip_save(&saved);
    g2d_set_clip(cx - 50, hud_view_rect.top, cx + 50, hud_view_rect.bottom);
    // The distance of the chevrons from the centre shrinks as the cue grows, whatever its sign: 60
    // gives 20, 100 gives 0 and 104 gives -2. Above 0 they are steady, from 0 down they blink, and
    // from -1 down they double in size and the voice joins in.
    int n = truncate_to_int32(50.0 - std::fabs(0.5 * hud_steering_cue));
    if (n > 0 || hud_fast_blink()) {
        int size = h_units(9);
        if (n <= -1) {
            // The voice speaks at most every 500 ms while the cue blinks.
            if (hud_cue_voice_cooldown == 0) {
                sound_play("VXV15.WAV", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
                hud_cue_voice_cooldown = 500;
            }
            size = h_units(18);
            // Held here so that a larger cue does not push the two chevrons through each other.
            n = -1;
        }
        // Three passes a pixel apart make the strokes thicker.
        for (int i = n; i <= n + 2; ++i) {
            pen.Line(cx + i, cy, cx + size + i, cy + size);
            pen.Line(cx + i, cy, cx + size + i, cy - size);
            pen.Line(cx - i, cy, cx - size - i, cy + size);
            pen.Line(cx - i, cy, cx - size - i, cy - size);
        }
    }
    hud_clip_restore(&saved);
}

// Whether one of the craft's guns would hit an object the hostility test
// does not call hostile.
bool gun_on_friend(dynamic* craft)
{
    const int guns = craft->def ? craft->def->gun_tags.count : 0;
    for (int i = 0; i < guns; ++i) {
        const dynamic* hit = dynamic_gun_point(craft, i);
        // Neutral objects count too, since the test is for not being hostile. A gun that hits
        // nothing is passed over.
        if (hit && !alliance_is_hostile(craft, hit, false)) return true;
    }
    return false;
}

// Step 5: the gun-aim reticle, or the friendly-fire cross and the boresight.
void aiming_aid(HudPen& pen, craft_slot* s, HudKind kind, int cx, int cy, int bore_colour)
{
    if (s->special_aim_mode) {
        const mat3f& m = s->special_orientation.rotation;
        int32_t sx = 0, sy = 0;
        // The first matrix column is a direction; scaled by a million it projects like a very
        // distant point.
        view_to_screen(m[3] * 1e6, m[6] * 1e6, m[0] * 1e6, &sx, &sy);
        G2dClip saved;
        hud_clip_save(&saved);
        // The reticle follows the aim direction and may leave the cockpit view, so it is drawn
        // against the full screen and the old clip is put back afterwards.
        hud_clip_full_screen();
        const int half = v_units(16);
        // Chooses one of two 64 pixel wide pictures that lie side by side on the sheet.
        const float left = info_ship_item444_ready(s) ? 64.0f : 0.0f;
        shape(HUD_SHAPE_BITMAP, sx - half, sy - half, sx + half, sy + half, int(left));
        if (BitmapNode* sheet = bitmap_icon_sheet(2))
            g2d_draw_bitmap_part(sy - half, sy + half, sx - half, sx + half, sheet, 192.0f, 255.0f, left, left + 63.0f,
                                 3, 0xFFFFFFFFu);
        hud_clip_restore(&saved);
        return;
    }
    // This cross needs the debug log and a debug level above 2. The pen is shared with the caller,
    // so its colour is saved here and put back.
    if (DebugLog && debug_level > 2 && hud_fast_blink() && gun_on_friend(s)) {
        const int colour = pen.Colour(), x = h_units(12);
        pen.SetColour(PALETTE_WARNING);
        pen.Line(cx - x, cy - x, cx + x + 1, cy + x + 1);
        pen.Line(cx + x, cy - x, cx - x - 1, cy + x + 1);
        pen.SetColour(colour);
    }
    if (kind == HUD_OTHER_CRAFT) return;
    const int colour = pen.Colour(), two = h_units(2), three = h_units(3);
    pen.SetColour(bore_colour);
    pen.Line(cx - three, cy, cx - two, cy);
    pen.Line(cx + two, cy, cx + three, cy);
    pen.Line(cx + 1, cy - three, cx + 1, cy - two);
    pen.Line(cx + 1, cy + three, cx + 1, cy + two);
    pen.SetColour(colour);
}

// Steps 8-9: the bars, ticks and numbers of the ladder.
void ladder_bars(int32_t pitch, int cx, int cy)
{
    const int32_t c = player_attitude.bank_cos, s = player_attitude.bank_sin;
    constexpr int g = 20, p = 24;
    int32_t qc = 0, qs = 0;
    angle_sin_cos(&qc, &qs, uint32_t(pitch) << 14);
    // Drops the 2.30 values to 15 fraction bits. The product 24 * qs would not fit in 32 bits
    // otherwise.
    qc >>= 15;
    qs >>= 15;
    // How far the inner end of a bar is bent, from the ratio of sine to cosine. A zero cosine
    // gives a straight bar instead of a division by zero.
    const int bend = qc != 0 ? int(24 * qs / qc) : 0;
    // The bars are drawn around the flight-path marker, but pitch is measured from the screen
    // centre. m is the marker's offset along the ladder's up-down axis: with no bank and the
    // marker 30 pixels below the centre, m is 30 and the zero bar moves back up by 30.
    const int32_t m = fixed_mul(hud_ladder_origin_y - cy, c) - fixed_mul(hud_ladder_origin_x - cx, s);
    const int half = screen_width / 2;
    char text[16];
    // Negative f lies above the horizon, positive f below it. Running on to 120 keeps bars in view
    // on the far side of straight up or down.
    for (int f = -120; f <= 120; f += 10) {
        // At a pitch of ten degrees up, 1820, the bar for f = -10 gives 0 before m is taken off
        // and so meets the centre. The 64-bit sum keeps the product from overflowing.
        const int32_t F = int32_t((int64_t(pitch) + ONE_DEGREE * f) * 2 * half / LADDER_SPAN) - m;
        const char* label = text;
        if (f == 0) {
            hud_ladder_line(g, F, g + p, F, c, s, 0);
            hud_ladder_line(-g, F, -g - p, F, c, s, 0);
            label = "0";
        } else if (f == -90 || f == 90) {
            const int dashed = f == 90;
            hud_ladder_line(g + p, F, -g - p, F, c, s, dashed);
            hud_ladder_line(0, F - p, 0, F + p, c, s, dashed);
            label = msg_lookup(f < 0 ? "HUD_PL_UP" : "HUD_PL_DOWN");
        } else {
            // Past 90 degrees the numbers count down again, so f = 100 reads 80, and the bend
            // turns round.
            const bool past_vertical = std::abs(f) > 90;
            std::snprintf(text, sizeof text, "%d", past_vertical ? 180 - std::abs(f) : std::abs(f));
            const int b = past_vertical ? -bend : bend;
            // The end ticks point to the nearer horizon: down for bars above it, up for bars below
            // it, and the reverse once past the vertical.
            const int t = (f < 0) != past_vertical ? 8 : -8;
            const int dashed = f > 0;
            hud_ladder_line(g, F + b, g + p, F, c, s, dashed);
            hud_ladder_line(g + p, F, g + p, F + t, c, s, 0);
            hud_ladder_line(-g, F + b, -g - p, F, c, s, dashed);
            hud_ladder_line(-g - p, F, -g - p, F + t, c, s, 0);
        }
        hud_ladder_label(-g - p - 16, F, c, s, label);
        hud_ladder_label(g + p + 16, F, c, s, label);
    }
}

// The screen point of a ladder point.
void ladder_point(int a, int b, int32_t c, int32_t s, int* x, int* y)
{
    *x = hud_ladder_origin_x + fixed_mul(a, c) - fixed_mul(b, s);
    *y = hud_ladder_origin_y + fixed_mul(b, c) + fixed_mul(a, s);
}

}  // namespace

HudPen::HudPen(int colour, int clip) : colour_(colour), clip_(clip)
{
    batch_.SetPaletteColour(colour, 255);
    batch_.SetClipping(clip);
}

void HudPen::SetColour(int colour)
{
    colour_ = colour;
    batch_.SetPaletteColour(colour, 255);
}

void HudPen::Point(int x, int y)
{
    // A point is reported as a line of zero length, and without a clip test.
    shape(HUD_SHAPE_LINE, x, y, x, y, colour_);
    batch_.Plot(x, y);
}

void HudPen::Line(int x0, int y0, int x1, int y1)
{
    batch_.DrawLine(x0, y0, x1, y1);
    // The batch is given the line in either case; with clipping on, the hook hears of it only if
    // g2d_clip_line returns zero.
    if (!(clip_ && g2d_clip_line(x0, y0, x1, y1))) shape(HUD_SHAPE_LINE, x0, y0, x1, y1, colour_);
}

void hud_set_steering_cue(float cue)
{
    hud_steering_cue = cue;
}

void hud_pitch_ladder(int left, int top, int right, int bottom)
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    const HudKind kind = hud_kind(s);
    const int cx = screen_width / 2, cy = hud_centre_y;
    HudPen pen(hud_colour(), 1);

    const vec3d f = flight_direction(s);
    int mx = cx, my = cy;
    if (kind != HUD_OTHER_CRAFT) {
        // A marker that is not shown must not leave the origin elsewhere, so the ladder goes back
        // to the screen centre.
        if (!flight_path_marker(pen, f, cx, cy, &mx, &my)) {
            mx = cx;
            my = cy;
        }
        steering_cue(pen, cx, cy);
        hud_steering_cue = 0.0f;
    }
    const int32_t ready = info_gun_charge_ready(s);
    aiming_aid(pen, s, kind, cx, cy, ready ? pen.Colour() : PALETTE_WARNING);
    // The memory is updated whether or not a sound follows. Entering the aim mode later therefore
    // does not beep for a charge that was already there.
    if (ready != hud_gun_ready_memory) {
        hud_gun_ready_memory = ready;
        if (ready && kind == HUD_COMMAND_CRAFT && s->special_aim_mode)
            sound_play("BEEP09.WAV", nullptr, nullptr, 0.0f, 0.9f, 0.0f);
    }

    if (kind == HUD_COMMAND_CRAFT || kind == HUD_OTHER_CRAFT) return;
    // Away from a surface region the bars give way once the weapons are armed; the marker and the
    // reticle are drawn by then.
    if (!in_surface_region(s) && s->weapons_armed) return;
    hud_ladder_origin_x = mx;
    hud_ladder_origin_y = my;
    G2dClip saved;
    hud_clip_save(&saved);
    g2d_set_clip(left, top, right, bottom);
    ladder_pen = &pen;
    // The cast wraps the angle to its signed form: 65000 becomes -536, a little below the horizon
    // rather than nearly a full turn above it.
    ladder_bars(int16_t(player_attitude.pitch), cx, cy);
    ladder_pen = nullptr;
    hud_clip_restore(&saved);
}

void hud_ladder_line(int x1, int y1, int x2, int y2, int32_t cos, int32_t sin, int dashed)
{
    int ax, ay, bx, by;
    ladder_point(x1, y1, cos, sin, &ax, &ay);
    ladder_point(x2, y2, cos, sin, &bx, &by);
    const G2dClip& k = g2d_clip;
    // Skips a line only if both ends lie beyond the same edge. One that crosses a corner outside
    // still goes to the pen, which clips it.
    if ((ax < k.left && bx < k.left) || (ax > k.right && bx > k.right) || (ay < k.top && by < k.top) ||
        (ay > k.bottom && by > k.bottom))
        return;
    const auto draw = [&](HudPen& pen) {
        if (!dashed) {
            pen.Line(ax, ay, bx, by);
            return;
        }
        const int dx = bx - ax, dy = by - ay;
        for (int k0 : {0, 3, 7, 11, 15}) {
            // The dashes in sixteenths are 0-1, 3-5, 7-9, 11-13 and 15-16, so both ends of the bar
            // are always drawn, with short dashes.
            const int k1 = k0 == 0 ? 1 : k0 == 15 ? 16 : k0 + 2;
            pen.Line(ax + dx * k0 / 16, ay + dy * k0 / 16, ax + dx * k1 / 16, ay + dy * k1 / 16);
        }
    };
    if (ladder_pen) {
        draw(*ladder_pen);
    } else {
        HudPen own(hud_colour(), 1);
        draw(own);
    }
}

void hud_ladder_label(int x, int y, int32_t cos, int32_t sin, const char* text)
{
    int sx, sy;
    ladder_point(x, y, cos, sin, &sx, &sy);
    // The text is centred on its point, so ten pixels of slack at the sides let part of a label
    // remain in view while its point is already outside.
    if (sx < g2d_clip.left - 10 || sx > g2d_clip.right + 10 || sy < g2d_clip.top || sy > g2d_clip.bottom) return;
    g2d_text(text, sx, sy, STYLE_CENTRE_MIDDLE, 0, hud_colour(), 0);
}

// --- altitude and speed tapes -----------------------------------------------------

namespace {

constexpr int ALT_PIXELS = 4;     // per 1,000 feet
constexpr int SPEED_PIXELS = 6;   // per 100 units a second

// The two label clips of a tape: the rows above and below its readout box.
template <typename F>
void beside_box(int y, int half_height, int bh, F draw)
{
    // The same label is drawn twice, once for the rows above the box and once for those below, so
    // a passing number is cut at the readout. The clip is left at the full tape for the marks that
    // follow.
    set_clip_rows(y - half_height, y - bh);
    draw();
    set_clip_rows(y + bh, y + half_height);
    draw();
    set_clip_rows(y - half_height, y + half_height);
}

// The ceiling flag of the altitude tape.
bool shows_ceiling(craft_slot* s, HudKind kind)
{
    if (dynamic_is_immobile(s) || dynamic_is_fp_player(s) || kind == HUD_OTHER_CRAFT || s->tractor_holder)
        return false;
    // Without papi there is no ceiling flag, and other career values than these hide it.
    if (!papi || (papi->career != 0 && papi->career != 2 && papi->career != 9)) return false;
    return !(kind == HUD_COMMAND_CRAFT && papi_system_power(papi, 3) < 5);
}

// A height marker beside the tape at column m, its row held to the tape, with
// its tag text behind.
void height_marker(int m, int row, int y, int half_height, int c, const char* tag)
{
    // Marker and tag are held to the same rows, so a height off the tape stays visible together at
    // its end.
    marker(HUD_SHAPE_MARKER_LEFT, m, row, y - half_height, y + half_height, c, 8);
    g2d_text(tag, m + 8, clamp(row, y - half_height, y + half_height), STYLE_FILLED | STYLE_LEFT_MIDDLE, 0,
             on_hud_colour(c), 0);
}

// Steps 5-7 of the full tape: the marks, labels and spine.
void altitude_marks(long a, int x_col, int y, int half_height, int bh, int c)
{
    constexpr int k = ALT_PIXELS;
    // Here a is the altitude at the tape's lower end. Labels count tens of thousands of feet and
    // marks thousands.
    long label = a / 10000;
    int p;
    if (a >= 0) {
        // Starts at the labelled mark at or below the lower end. At 37000 feet with half_height
        // 60, a is 22000, label is 2 and p lies 8 pixels under the end, which is 60 + 8 = 68
        // pixels for 17000 feet.
        p = y + half_height + mul_div(int32_t((a + 1000000) % 10000), k, 1000);
    } else {
        label -= 1;
        // Division truncates toward zero, so below zero the label is lowered by one and the
        // remainder measured from the other side. For a = -3000 the first mark is -10000, about 28
        // pixels under the end.
        p = y + half_height + mul_div(int32_t(9999 - (10000000 - a) % 10000), k, 1000);
    }
    bool negative = label < 0;
    set_clip_rows(y - half_height, y + half_height);
    HudPen pen(c, 1);
    // Follows the lowest mark that is not negative, so the spine ends at the zero mark and does
    // not run on through the slanted ones.
    int lowest = y;
    const int minor = h_units(1) + 1, slant = h_units(3);
    char text[24];
    for (int i = 0; p >= y - half_height;) {
        const bool major = i == 0 || i == 5;
        if (negative) {
            pen.Line(x_col, p, x_col - (major ? 3 : slant), p + 3);
        } else {
            pen.Line(x_col, p, x_col - (major ? 3 : minor), p);
            if (p > lowest) lowest = p;
        }
        if (i == 0) {
            if (!negative) {
                std::snprintf(text, sizeof text, "%ld", label);
                beside_box(y, half_height, bh, [&] { g2d_text(text, x_col - 4, p, STYLE_RIGHT_MIDDLE, 0, c, 1); });
            }
            ++label;
        }
        i = (i + 1) % 10;
        // The switch waits for a labelled mark, so the slanted style ends exactly at zero.
        if (i == 0 && label >= 0) negative = false;
        p -= k;
    }
    HudPen spine(c, 0);
    spine.Line(x_col, y - half_height, x_col, lowest < y + half_height ? lowest : y + half_height);
}

}  // namespace

void hud_altitude_tape(int x, int y, int half_height, int compact)
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s || !in_surface_region(s)) return;
    const HudKind kind = hud_kind(s);
    const int c = hud_colour();
    const bool ceiling = shows_ceiling(s, kind);
    char text[32];
    // The call fills the text for the readout and also returns the number that the tape is built
    // on.
    long a = dynamic_altitude_text(s, text, sizeof text, 0, 0, 0);
    G2dClip saved;
    hud_clip_save(&saved);
    int column;
    if (compact) {
        g2d_text(text, x + h_units(8), y + v_units(2), STYLE_RIGHT_MIDDLE, 0, c, 0);
        column = x;
    } else {
        g2d_text(text, x, y - 1, STYLE_CENTRE_MIDDLE, 0, c, 0);
        // A person's tape is a hundred times finer: 300 becomes 30000 and stands at label 3.
        if (kind == HUD_PERSON) a *= 100;
        // Moves from the readout to the lower end of the tape: 60 pixels at 4 per 1000 feet are
        // 15000 feet.
        a -= mul_div(half_height, 1000, ALT_PIXELS);
        const int bh = v_units(7), bw = h_units(24);
        rect(x - bw - 1, y - bh, x + bw + 1, y + bh, c);
        column = x + bw + 4;
        altitude_marks(a, column, y, half_height, bh, c);
        // The ground 1.5 s ahead.
        vec3d ahead, step;
        vec3d_scale(&step, &s->velocity, 1.5f);
        vec3d_add(&ahead, &s->position, &step);
        double ground = planet_ground_height(&ahead);
        // Ground below zero counts as zero, so the box stands for the surface at that level.
        if (ground < 0.0) ground = 0.0;
        // 10000 feet of clearance put the box 40 pixels under the readout row. Its clip is the
        // tape's own rows, which altitude_marks leaves set.
        const int d = mul_div(ALT_PIXELS, truncate_to_int32((ahead.z - ground) / METRES_PER_FOOT), 1000);
        fill_box(column + 1, y + d + 1, column + h_units(4), y + d + v_units(12), c, 1);
    }
    const int m = column + h_units(10);
    const double z = s->position.z;
    if (ceiling) {
        const double top = dynamic_ceiling_altitude(s);
        // Steady below the ceiling, blinking at it or above. The row moves up as the ceiling lies
        // higher: 5000 feet above the craft is 20 pixels.
        if (z < top || !hud_slow_blink()) {
            const int row = y + truncate_to_int32(ALT_PIXELS * 0.001 * (z - top) / METRES_PER_FOOT);
            height_marker(m, row, y, half_height, c, "O ");
        }
    }
    const float hold = s->lookahead_clearance;
    // A negative clearance means there is no hold to show.
    if (hold >= 0.0f) {
        double ground = planet_ground_height(&s->position);
        if (ground < 0.0) ground = 0.0;
        // The marker meets the readout row when the craft is at the held clearance. 3000 feet too
        // high puts it 12 pixels lower.
        const int row = y + truncate_to_int32(ALT_PIXELS * 0.001 * (z - hold - ground) / METRES_PER_FOOT);
        std::snprintf(text, sizeof text, "H %d", truncate_to_int32(hold / METRES_PER_FOOT));
        height_marker(m, row, y, half_height, c, text);
    }
    hud_clip_restore(&saved);
}

namespace {

// The throttle as a share of the definition's top speed, and the speed it asks for.
int throttle_percent(const craft_slot* s)
{
    const int vmax = s->def ? s->def->vmax : 0;
    // A definition without a top speed gives 0, which avoids the division and also makes the
    // throttle marker blink.
    return vmax > 0 ? mul_div(s->throttle, 100, vmax) : 0;
}

}  // namespace

void hud_speed_tape(int x, int y, int half_height, int tape)
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    const int c = hud_colour();
    const HudKind kind = hud_kind(s);
    double speed;
    // A person has one speed whatever the facing, while a craft shows its forward share, which
    // turns negative when it backs up.
    if (kind == HUD_PERSON) {
        speed = vec3d_length(&s->velocity);
    } else {
        vec3d f;
        mat3f_transform_transposed(&f, &s->velocity, &s->orientation.rotation);
        speed = f.x;
    }
    int32_t v = truncate_to_int32(speed);
    // Moving backwards and a value beyond five digits both blink the readout. The number itself is
    // shown without a sign.
    bool warning = v < 0;
    if (v < -99999 || v > 99999) {
        v = clamp(v, -99999, 99999);
        warning = true;
    }
    const bool blinked_off = warning && hud_slow_blink();
    char text[24];
    std::snprintf(text, sizeof text, "%ld", long(std::abs(v)));
    if (!blinked_off) g2d_text(text, x, y - 1, STYLE_CENTRE_MIDDLE, 0, c, 0);

    G2dClip saved;
    hud_clip_save(&saved);
    int column = x - 20;
    if (tape) {
        const int bh = v_units(7), bw = h_units(24);
        if (!blinked_off) rect(x - bw - 1, y - bh, x + bw + 1, y + bh, c);
        column = x - bw - 4;
        // The speed at the tape's lower end. At 2500 with half_height 60 it is 1500, so the first
        // mark is 1000 and lies 30 pixels below the end.
        const int32_t a = v - mul_div(half_height, 100, SPEED_PIXELS);
        int32_t label = a / 1000;
        int p;
        if (a >= 0) {
            p = y + half_height + mul_div((a + 1000000) % 1000, SPEED_PIXELS, 100);
        } else {
            label -= 1;
            // Same correction for truncation as in altitude_marks, with 1000 units to a label.
            p = y + half_height + mul_div(999 - (1000000 - a) % 1000, SPEED_PIXELS, 100);
        }
        set_clip_rows(y - half_height, y + half_height);
        HudPen pen(c, 1);
        const int minor = h_units(1) + 1, major = h_units(3);
        for (int i = 0; p >= y - half_height;) {
            pen.Line(column, p, column + (i == 0 || i == 5 ? major : minor), p);
            if (i == 0) {
                std::snprintf(text, sizeof text, "%ld", long(std::abs(label)));
                const auto draw = [&] { g2d_text(text, column + 4, p, STYLE_LEFT_MIDDLE, 0, c, 1); };
                // With the readout blinked off there is no box to spare, so the label is drawn
                // through the middle.
                if (blinked_off)
                    draw();
                else
                    beside_box(y, half_height, bh, draw);
                ++label;
            }
            i = (i + 1) % 10;
            p -= SPEED_PIXELS;
        }
        HudPen spine(c, 0);
        spine.Line(column, y - half_height, column, y + half_height);
    }
    const int demand = s->throttle;
    // Offset of the throttle from the actual speed: 400 units more than flown puts the marker 24
    // pixels higher.
    const int u = mul_div(demand - v, SPEED_PIXELS, 100);
    // A throttle at or below 5 % of the top speed makes the marker blink.
    if (!(throttle_percent(s) <= 5 && hud_slow_blink()))
        marker(HUD_SHAPE_MARKER_RIGHT, column - 1, y - u, y - half_height, y + half_height, c, 8);
    // The word stands left of the column and needs no tape clip; its row is clamped by hand
    // instead.
    hud_clip_full_screen();
    const int row = clamp(y - u, y - half_height, y + half_height);
    const char* word = s->matched ? " M" : hud_flight_mode_word();
    if (word) g2d_text(word, column - 8, row, STYLE_FILLED | STYLE_RIGHT_MIDDLE, 0, on_hud_colour(c), 0);
    hud_clip_restore(&saved);
}

// --- approach indicator -------------------------------------------------------------

namespace {

// Definition kinds a craft approaches to land or dock (24 only without the
// variable-range flag).
bool approachable(const object_def* def)
{
    switch (def->kind) {
    case 2: case 3: case 11: case 13: case 14: case 17: case 18: case 25: case 28: case 32: case 33: return true;
    case OBJKIND_CARRIER: return !(def->flags & OBJDEF_FREE_FLYING);
    default: return false;
    }
}

}  // namespace

void hud_approach_indicator(int x, int y, int c, int m)
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s || dynamic_is_immobile(s) || !in_surface_region(s)) return;
    dynamic* t = s->target;
    if (!t || !(t->flags & OBJFLAG_DYNAMIC) || t->presence != PRESENCE_IN_WORLD || !t->def) return;
    if (!approachable(t->def)) return;
    const object_def& td = *t->def;
    vec3d between;
    vec3d_sub(&between, &s->position, &t->position);
    // The gap between the two hulls taken as spheres, not between their centres.
    const double dist = vec3d_length(&between) - t->radius - s->radius;
    const double dz = s->position.z - t->position.z;
    bool near = true, far_enough = true, below_ceiling = true, above_floor = true;
    if (dist > 250000.0) near = false;
    if (dist < 500.0) far_enough = false;
    if (td.ceiling == 0.0f) below_ceiling = false;
    if (dz < 0.0) above_floor = false;
    // Starting range, used unchanged unless the player's own definition carries the free flying
    // flag.
    double limit = td.min_range;
    if (s->def && (s->def->flags & OBJDEF_FREE_FLYING)) {
        if (dz > td.ceiling) below_ceiling = false;
        if (dz < td.min_altitude) above_floor = false;
        const double span = double(td.ceiling) - td.min_altitude;
        // The range grows with height between the lowest altitude and the ceiling. With altitudes
        // 0 and 10000 and ranges 1000 and 5000, a height of 5000 gives 3000. A zero span gives 0
        // instead of a division by zero.
        limit = span != 0.0 ? td.min_range + (dz - td.min_altitude) * (td.max_range - td.min_range) / span : 0.0;
        if (limit < 0.0) limit = 0.0;
    }
    // Other sensor modes see a quarter of the range, so 3000 shrinks to 750.
    if (s->sensor_mode != 2) limit *= 0.25;
    if (dist > limit) near = false;
    // When the four conditions hold, the whole indicator blinks. Otherwise it stays steady, and
    // only the arrows of the conditions met are drawn.
    if (near && far_enough && below_ceiling && above_floor && hud_slow_blink()) return;

    const int colour = hud_colour();
    // A black frame one pixel down and right goes first, so the coloured one stands out from a
    // bright view.
    rect(x - c + 1, y - c + 1, x + 1 + c, y + c + 1, PALETTE_BLACK);
    rect(x - c, y - c, x + c, y + c, colour);
    const auto pinned = [&](HudShapeKind kind, int px, int py) {
        // Minimum and maximum are both set to the arrow's own coordinate, so the marker helpers
        // have no room to slide it.
        const int free_axis = kind == HUD_SHAPE_MARKER_LEFT || kind == HUD_SHAPE_MARKER_RIGHT ? py : px;
        marker(kind, px, py, free_axis, free_axis, colour, m);
    };
    if (far_enough) pinned(HUD_SHAPE_MARKER_LEFT, x + c - m - 1, y);
    if (near) pinned(HUD_SHAPE_MARKER_RIGHT, x + m - c + 1, y);
    if (above_floor) pinned(HUD_SHAPE_MARKER_UP, x + 1, y + c - m - 1);
    if (below_ceiling) pinned(HUD_SHAPE_MARKER_DOWN, x + 1, y + m - c + 1);
}

// --- heading indicator and bearing marks ------------------------------------------------

namespace {

// The legend mark and the distance text of the first-person player's marks.
void legend(int x, int y, int c_half, int th, int kind, int legend_dy, int text_dy, const dynamic* self,
            const dynamic* other)
{
    const vec3d none{};
    // With project at 0 the direction is not read and the mark stands at the given place, as a key
    // to the text beside it.
    hud_bearing_mark(x - c_half - h_units(16), y + legend_dy, 0, th, 32, kind, &none, 0);
    vec3d between;
    vec3d_sub(&between, &other->position, &self->position);
    char text[48];
    hud_format_distance(text, sizeof text, " ", vec3d_length(&between) - other->radius - self->radius);
    std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), " ");
    g2d_text(text, x - c_half - h_units(24), y + text_dy, STYLE_RIGHT_TOP, 0, hud_colour(), 0);
}

}  // namespace

vec3d hud_craft_frame(const dynamic* d, const vec3d& point)
{
    vec3d rel, out;
    // The result is forward, right and up: a positive x lies ahead, a positive y to the right.
    vec3d_sub(&rel, &point, &d->position);
    mat3f_transform_transposed(&out, &rel, &d->orientation.rotation);
    return out;
}

int hud_heading_degrees(int heading)
{
    // Half a degree, 91 of 65536, is added first so that the truncation rounds: 16384 reads 90. A
    // negative heading is lifted by a full turn, so -16384 reads 270.
    int32_t h = heading + 91;
    if (h < 0) h += 65536;
    int deg = int(int64_t(h) * 360 / 65536);
    if (deg < 0) deg += 360;
    return deg;
}

// Writes a pointer only when it finds something, so callers must set both to null first. The
// search covers the region self is in, and no region means no result.
void hud_nearest_sites(const dynamic* self, dynamic** portal, dynamic** platform)
{
    float best_portal = 1e30f, best_platform = 1e30f;
    for (object_header* o = self->region_ptr ? self->region_ptr->objects : nullptr; o; o = o->next) {
        if (!(o->flags & OBJFLAG_DYNAMIC) || o == self) continue;
        dynamic* d = static_cast<dynamic*>(o);
        vec3d rel;
        vec3d_sub(&rel, &d->position, &self->position);
        // The running best distance is the limit of the test, so each hit is nearer than the one
        // before.
        if (dynamic_is_djp(d) && vec3d_within(&rel, best_portal)) {
            *portal = d;
            best_portal = vec3d_length(&rel);
        } else if (dynamic_is_supply_platform(d) && vec3d_within(&rel, best_platform)) {
            *platform = d;
            best_platform = vec3d_length(&rel);
        }
    }
}

void hud_next_waypoint(dynamic* self, int x, int y, int c_half, int th)
{
    const int c = hud_colour();
    const int set = waypoint_set_index(waypoint_set_of(self));
    if (set < 0) return;
    const int n = self->waypoint_index;
    region* wr = waypoint_goal_object(set, n + 1);
    char text[64];
    if (wr) {
        float distance = 0.0f;
        // Positions can be compared only inside one region. Elsewhere there is no bearing mark,
        // and the place text shows a name instead of the distance left at 0.
        if (wr == self->region_ptr) {
            vec3d point;
            waypoint_position(set, &point, self, n + 1);
            const vec3d dir = hud_craft_frame(self, point);
            hud_bearing_mark(x, y, c_half, th, 32, BEARING_WAYPOINT, &dir, 1);
            vec3d rel;
            vec3d_sub(&rel, &point, &self->position);
            distance = vec3d_length(&rel) - self->radius;
            // Taken to the target's surface, as the own radius is already off.
            if (const object_header* object = waypoint_target_object(set, n + 1)) distance -= object->radius;
        }
        hud_waypoint_place_text(text, sizeof text, wr, self->region_ptr, distance);
        g2d_text(text, x + c_half, y + v_units(34), STYLE_FILLED | STYLE_RIGHT_TOP, 0, on_hud_colour(c), 0);
    }
    // The goal is index n + 1 and people count from one, so index 0 shows WP 2. The label appears
    // even when the goal has no region.
    std::snprintf(text, sizeof text, "WP %d", n + 2);
    g2d_text(text, x + c_half, y + v_units(21), STYLE_FILLED | STYLE_RIGHT_TOP, 0, on_hud_colour(c), 0);
}

void hud_waypoint_place_text(char* out, size_t size, const region* waypoint_region, const region* own,
                             float distance)
{
    // Only the buffer is checked: waypoint_region must not be null unless own is null too.
    if (!out || size == 0) return;
    if (waypoint_region == own)
        hud_format_distance(out, size, "R:", distance);
    else if (waypoint_region->kind != 0)
        std::snprintf(out, size, "%s", region_name(waypoint_region) ? region_name(waypoint_region) : "");
    else
        std::snprintf(out, size, " (%s) ", hud_display_name(waypoint_region->display));
}

void hud_heading_tape(int x, int y, int half_width, int heading)
{
    hud_clip_full_screen();
    craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    const int c = hud_colour(), th = v_units(9);
    char text[96];
    std::snprintf(text, sizeof text, "%d", hud_heading_degrees(heading));
    g2d_text(text, x, y + th / 2 - 1, STYLE_CENTRE_MIDDLE, 0, c, 0);

    dynamic* nav = dynamic_next_nav_object(s);
    // A nav object that is the craft itself has no bearing, and the target below is treated the
    // same way.
    if (nav == s) nav = nullptr;
    if (nav) {
        std::snprintf(text, sizeof text, "%s %s", msg_lookup("HUD_FPP"), info_object_label(nav));
        g2d_text(text, x, y - 3, STYLE_CENTRE_BOTTOM, 0, c, 0);
        const vec3d dir = hud_craft_frame(s, nav->position);
        hud_bearing_mark(x, y, half_width, th, 32, BEARING_NAV, &dir, 1);
    }
    dynamic* target = s->target != s ? s->target : nullptr;
    if (target) {
        const vec3d dir = hud_craft_frame(s, target->position);
        hud_bearing_mark(x, y, half_width, th, 32, BEARING_TARGET, &dir, 1);
    }
    if (dynamic_is_fp_player(s)) {
        // The key entries for target, portal and platform stack in rows 10 units apart, at -8, 2
        // and 12.
        if (target) legend(x, y, half_width, th, BEARING_TARGET, -v_units(8), -v_units(12), s, target);
        dynamic *portal = nullptr, *platform = nullptr;
        hud_nearest_sites(s, &portal, &platform);
        if (portal) {
            const vec3d dir = hud_craft_frame(s, portal->position);
            hud_bearing_mark(x, y, half_width, th, 32, BEARING_PORTAL, &dir, 1);
            legend(x, y, half_width, th, BEARING_PORTAL, v_units(2), -v_units(2), s, portal);
        }
        if (platform) {
            const vec3d dir = hud_craft_frame(s, platform->position);
            hud_bearing_mark(x, y, half_width, th, 32, BEARING_SUPPLY, &dir, 1);
            legend(x, y, half_width, th, BEARING_SUPPLY, v_units(12), v_units(8), s, platform);
        }
    }
    hud_next_waypoint(s, x, y, half_width, th);
}

void hud_bearing_mark(int x, int y, int half_width, int band_height, int per_ten_degrees, int kind,
                      const vec3d* direction, int project)
{
    int mx = x, my = y;
    if (project) {
        vec3d d = *direction;
        // Height is dropped, so the mark shows the sideways bearing alone and a target far above
        // does not pull it inward.
        d.z = 0.0;
        vec3d_normalize(&d, &d);
        // A direction straight to the side is 2^31 of the sine's scale: held
        // to the largest value, or it would wrap to the other side.
        const double scaled = d.y * 2147483648.0;
        int32_t a = angle_asin(scaled >= 2147483647.0 ? INT32_MAX : truncate_to_int32(scaled));
        if (a > 32768) a -= 65536;
        // The arcsine cannot tell ahead from behind. A direction to the rear is sent to half a
        // turn on its own side, which normally pins it to the edge; straight behind goes right.
        if (d.x < 0.0) a = a < 0 ? -32768 : 32768;
        // 1820 is ten degrees, so with 32 pixels per ten degrees a bearing of 1820 to the right
        // moves the mark by 32.
        int offset = mul_div(a, per_ten_degrees, 1820);
        // A bearing past the edge is pinned there and blinks, which tells it from one that truly
        // lies at that place.
        if (std::abs(offset) > half_width) {
            if (hud_slow_blink()) return;
            offset = offset < 0 ? -half_width : half_width;
        }
        mx = x + offset;
        my = y + band_height + 5;
    }
    const int c = hud_colour();
    HudPen pen(c, 0);
    switch (kind) {
    case BEARING_TARGET: {
        const int s4 = h_units(4);
        pen.Line(mx - s4, my + s4, mx, my);
        pen.Line(mx + s4, my + s4, mx, my);
        break;
    }
    case BEARING_NAV:
        pen.Point(mx, my);
        // Rows that widen by a pixel on each side build a filled triangle with its tip at the
        // bearing.
        for (int i = 1; i <= 4; ++i) pen.Line(mx - i, my + i, mx + i, my + i);
        break;
    case BEARING_WAYPOINT:
        fill_box(mx - h_units(1), my, mx + h_units(1), my + v_units(5), c, 0);
        break;
    case BEARING_PORTAL: {
        const int s6 = h_units(6), r = my + s6;
        for (int dx = -1; dx <= 1; ++dx) pen.Line(mx + dx, my, mx + dx, r);
        pen.Line(mx - s6, r, mx + s6, r);
        pen.Line(mx - s6, r + 1, mx + s6, r + 1);
        break;
    }
    case BEARING_SUPPLY: {
        const int r = my + h_units(3), r2 = my + h_units(6) + 1, s6 = h_units(6);
        // The two passes mirror each other and together draw a double stem that splits into two
        // legs, each of them two strokes thick.
        for (int side : {-1, 1}) {
            pen.Line(mx + side, my, mx + side, r);
            pen.Line(mx - side, r, mx - side * s6, r2);
            pen.Line(mx, r + 2, mx - side * s6, r2 + 2);
        }
        break;
    }
    default: break;
    }
}
