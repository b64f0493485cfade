// The cockpit layer: after the world is drawn it decides from the view state
// whether the HUD runs, whether a caption names the view, whether the
// first-person weapon zoom or the DIE device's monitors replace the HUD, and
// it draws the crew message line. The HUD itself is the composer's; the
// menus' frame runs after it.

#include "vxflight/hud/cockpit.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "vxflight/shell/input.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

float zoom_factor = 1.0f;
int32_t zoom_sound_timer = 0;

namespace {

void play_zoom_sound(const char* name)
{
    sound_play(name, nullptr, player_object, 0.0f, 1.0f, 0.0f);
}

// One sound per press: a latch is set when its zoom direction starts a sound period and cleared by
// the first zoom step that finds that key and wheel direction released.
bool zoom_in_latch = false, zoom_out_latch = false;

constexpr int32_t VIEW_COMMAND_CRAFT = 0, VIEW_ON_FOOT = 24, VIEW_EXTERNAL = 31;
constexpr int CAPTION_COLOUR = 15;
constexpr size_t CAPTION_SIZE = 256;

// Scales a width from the 640 x 480 design layout to pixels: on a 1280-wide screen 220 becomes
// 440.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

craft_slot* controlled_slot() { return craft_slot_of(player_object); }

// The person's DIE device: its on flag and its mode (1 TVM, 2 EVM, 3 IVM).
bool die_on(const dynamic* person) { return person && person->person_state[0] != 0; }
// Without a person the mode is 0, which cockpit_view_monitors treats like TVM.
int die_mode(const dynamic* person) { return person ? person->person_state[1] : 0; }

// Codes 0, 6, 12, 18 and 24 have no key because cockpit_draw gives those views the HUD, not a
// caption. A null result sends cockpit_caption on to its test for the external view.
const char* view_key(int32_t view)
{
    switch (view) {
    case 1: case 7: case 13: case 19: case 25: return "COCKPIT_REAR_VIEW";
    case 2: case 8: case 14: case 26: case 30: return "COCKPIT_LEFT_VIEW";
    case 3: case 9: case 15: case 21: case 27: return "COCKPIT_RIGHT_VIEW";
    case 4: case 10: case 16: case 22: case 28: return "COCKPIT_UP_VIEW";
    case 5: case 11: case 17: case 23: case 29: return "COCKPIT_DOWN_VIEW";
    default: return nullptr;
    }
}

// Modes count from 1, so mode 1 reads keys[0]; 0 or 8 gives null and the caption then names no
// camera mode.
const char* camera_mode_key(int mode)
{
    static const char* const keys[7] = {"COCKPIT_VIEW_LOCKED",    "COCKPIT_VIEW_FLOATING", "COCKPIT_VIEW_STATIC",
                                        "COCKPIT_SPECTATOR_VIEW", "COCKPIT_VIEW_TACTICAL", "COCKPIT_VIEW_ITACTICAL",
                                        "COCKPIT_THIRD_PERSON_VIEW"};
    return mode >= 1 && mode <= 7 ? keys[mode - 1] : nullptr;
}

// `out` must already be terminated and `format` must take exactly two strings. Text that does not
// fit is cut at the end of the buffer, and a full buffer is left as it is.
void append(char* out, size_t size, const char* format, const char* a, const char* b)
{
    const size_t used = std::strlen(out);
    if (used + 1 < size) std::snprintf(out + used, size - used, format, a, b);
}

void message_line()
{
    people_draw_messages(0, screen_width - 1, 0, v_units(12));
}

// The caption, then the view target's region and heading lines.
void draw_caption()
{
    char caption[CAPTION_SIZE];
    cockpit_caption(caption, sizeof caption);
    // An empty caption draws nothing, but the lines about the watched object still follow.
    if (caption[0]) g2d_text(caption, 1, v_units(444), 0, 0, CAPTION_COLOUR, 0);
    dynamic* target = watched_object;
    if (!target) return;
    char line[CAPTION_SIZE];
    const vec3d* at = &target->position;
    const char* region_key = region_name(target->region_ptr);
    std::snprintf(line, sizeof line, "%s:%s/%s/%s/%s", msg_lookup("REGION"), region_key ? region_key : "",
                  pte_region_label_at(at, '-', nullptr), pte_zone_name_at(at, nullptr), pte_site_name_at(at, nullptr));
    g2d_text(line, 1, v_units(456), 0, 0, CAPTION_COLOUR, 0);
    std::snprintf(line, sizeof line, "%s: %03d", msg_lookup("HEADING"),
                  cockpit_heading_degrees(target->orientation.rotation));
    // The flag decides which field holds the definition, and further down whether the altitude
    // comes from dynamic_altitude_text or straight from position.z.
    const bool full = target->flags & OBJFLAG_DYNAMIC;
    const object_def* def = full ? target->def : target->weapon_def;
    // Speed needs both the moving flag on the object and a mover definition; a null definition
    // skips it. The value is the length of the velocity, so (3, 4, 0) prints as 5.000000.
    if ((target->flags & OBJFLAG_MOVING) && def && (def->flags & OBJDEF_MOVER)) {
        const vec3d& v = target->velocity;
        const size_t used = std::strlen(line);
        std::snprintf(line + used, sizeof line - used, " %s %f MPS ", msg_lookup("SPEED"),
                      std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    }
    if (region_is_surface(target->region_ptr)) {
        size_t used = std::strlen(line);
        std::snprintf(line + used, sizeof line - used, " %s: ", msg_lookup("ALTITUDE"));
        // Measured again because the label has just moved the end of the line, and the altitude
        // must start after it.
        used = std::strlen(line);
        // Without the dynamic flag the height is divided by 0.3048 to turn metres into feet and
        // the fraction is cut off: 305 prints as 1000 MSL.
        if (full)
            dynamic_altitude_text(target, line + used, sizeof line - used, 1, 0, 0);
        else
            std::snprintf(line + used, sizeof line - used, "%d MSL", int(target->position.z / 0.3048));
    }
    g2d_text(line, 1, v_units(468), 0, 0, CAPTION_COLOUR, 0);
    if (DebugLog) {
        std::snprintf(line, sizeof line, "P,R,Y Dist: %g (%08X,%08X,%08X)", double(external_distance),
                      external_pitch, external_roll, external_yaw);
        g2d_text(line, screen_width, v_units(468), 4, 0, CAPTION_COLOUR, 0);
    }
}

// One quarter mask mirrored into the four quarters of a W x W square about
// the centre, its first pixel at the outer corners.
void draw_mask_quarters(BitmapNode* mask, uint32_t colour)
{
    // The first two arguments are rows and the next two are columns. Each pair runs from an outer
    // edge to the centre, which is what mirrors the mask. The square is as wide as the screen, so
    // at 1280 x 960 its rows run from -160 to 1120, past the top and bottom.
    const int W = screen_width, H = screen_height;
    g2d_draw_bitmap(H / 2 - W / 2, H / 2, 0, W / 2, mask, 2, colour);
    g2d_draw_bitmap(H / 2 - W / 2, H / 2, W, W / 2, mask, 2, colour);
    g2d_draw_bitmap(H / 2 + W / 2, H / 2, 0, W / 2, mask, 2, colour);
    g2d_draw_bitmap(H / 2 + W / 2, H / 2, W, W / 2, mask, 2, colour);
}

// `colour_word` holds the palette index shifted up by 16 bits, as the callers prepare it. A factor
// of 1.5 reads X1.50 with a space on each side.
void zoom_text(int x, int y, int colour_word)
{
    char text[32];
    std::snprintf(text, sizeof text, " X%3.2f ", double(zoom_factor));
    g2d_text(text, x, y, 0x102, 0, colour_word, 0);
}

// One closed outline through the points (design units), cut corners and all.
void draw_outline(const int (*points)[2], int count, int red, int green, int blue)
{
    LineBatch2D batch;
    batch.SetColour(red, green, blue, 255);
    // Joins neighbouring points only, so 17 points give 16 lines. The outline closes because the
    // callers repeat the first point as the last.
    for (int i = 0; i + 1 < count; ++i)
        batch.DrawLine(h_units(points[i][0]), v_units(points[i][1]), h_units(points[i + 1][0]),
                       v_units(points[i + 1][1]));
}

// False as well when the player controls no craft slot, so the frames then take their default
// measures.
bool controlled_kind(int flag)
{
    const craft_slot* s = controlled_slot();
    return s && s->kind_flags[flag];
}

}  // namespace

bool (*cockpit_key_held)(int scan_code) = key_held;
void (*cockpit_zoom_sound)(const char* wav_name) = play_zoom_sound;

int cockpit_heading_degrees(const mat3f& orientation)
{
    CraftAttitude a;
    attitude_from_orientation(&a, orientation);
    // A nose pointing straight up or down has no heading, and 0 is returned for it.
    if (a.pitch_cos == 0) return 0;
    // A full turn is 65536 units, and 91 of them are about half a degree, so adding 91 rounds to
    // the nearest degree: 16384 gives 90. The mask wraps a heading just below north, such as
    // 65500, to 0 and also brings negative headings into range.
    int degrees = ((a.heading + 91) & 0xFFFF) * 360 / 65536;
    if (degrees >= 360) degrees -= 360;
    return degrees;
}

void cockpit_caption(char* out, size_t size)
{
    if (!out || size == 0) return;
    // Cleared first so that every early return leaves an empty string, and because append measures
    // the text already there.
    out[0] = 0;
    if (const char* key = view_key(view_state)) {
        std::snprintf(out, size, "%s: %s", msg_lookup(key), info_object_label(player_object));
        return;
    }
    // Only the external view gets this far with a caption to build; any other view without a key
    // stays empty.
    if (view_state != VIEW_EXTERNAL) return;
    if (const char* key = camera_mode_key(camera_mode)) std::snprintf(out, size, "%s", msg_lookup(key));
    dynamic* target = watched_object;
    if (!target) return;
    // An unknown camera mode has written nothing by now, so the text then starts with this leading
    // space.
    append(out, size, " %s %s", msg_lookup("COCKPIT_VIEW_OF"), info_object_label(target));
    if (target->flags & OBJFLAG_DYNAMIC) {
        dynamic* next = dynamic_next_nav_object(target);
        // An object that is its own next navigation object is not named a second time.
        if (next && next != target) append(out, size, "(%s %s)", msg_lookup("COCKPIT_VIEW_TARGET"), info_object_label(next));
    }
}

void cockpit_zoom_step()
{
    dynamic* person = player_object;
    const FpCharacter* fp = person ? person->fp_character : nullptr;
    // The DIE device allows zooming with any slot up to 8, but a slot listed below sets its own
    // limit even then: with the device on and slot 7 selected the limit is 5. A person without a
    // character counts as slot -1 and matches no case.
    bool allowed = die_on(person);
    float limit = 8.0f;
    switch (fp ? fp->SelectedSlot() : -1) {
    case 5: case 6: case 9: case 23: allowed = true; limit = 4.0f; break;
    case 7: case 8: allowed = true; limit = 5.0f; break;
    case 12: allowed = true; limit = 8.0f; break;
    case 13: case 14: allowed = true; limit = 6.0f; break;
    default: break;
    }
    // Losing the right to zoom, for instance by selecting another slot, snaps the view back to 1
    // in the same step instead of easing out.
    if (!allowed) {
        zoom_factor = 1.0f;
        return;
    }
    const float t = float(frame_ms), wheel = float(mouse_wheel_delta);
    // One wheel notch is 120, so smaller wheel movements do not zoom.
    if (cockpit_key_held(ZOOM_OUT_KEY) || mouse_wheel_delta <= -120) {
        // Both directions share the timer, so a change of direction within the second stays silent
        // until the timer is 0. The timer and latch are set even when the zoom is already at its
        // end and no sound plays.
        if (zoom_sound_timer == 0 && !zoom_out_latch) {
            zoom_out_latch = true;
            zoom_sound_timer = 1000;
            if (zoom_factor > 1.0f) cockpit_zoom_sound("WEAPON_ZOOM_OUT.WAV");
        }
        // The wheel delta is negative here, so subtracting its term speeds the zoom up. In a 20 ms
        // frame the key alone takes off 0.06, while a wheel delta of -120 takes off 0.06 + 0.24 =
        // 0.30.
        zoom_factor -= t * 0.003f - t * wheel * 0.0001f;
        // Landing on exactly 1.0 matters: cockpit_draw compares with 1.0 to decide between the
        // weapon zoom and the HUD.
        if (zoom_factor < 1.0f) zoom_factor = 1.0f;
    } else {
        zoom_out_latch = false;
    }
    // Tested after zooming out, not instead of it: with both keys held the two steps cancel,
    // except at 1.0, where the clamp has swallowed the first one.
    if (cockpit_key_held(ZOOM_IN_KEY) || mouse_wheel_delta >= 120) {
        if (zoom_sound_timer == 0 && !zoom_in_latch) {
            zoom_in_latch = true;
            zoom_sound_timer = 1000;
            if (zoom_factor < limit) cockpit_zoom_sound("WEAPON_ZOOM_IN.WAV");
        }
        zoom_factor += t * 0.003f + t * wheel * 0.0001f;
        if (zoom_factor > limit) zoom_factor = limit;
    } else {
        zoom_in_latch = false;
    }
}

void cockpit_weapon_zoom()
{
    hud_view_markers(&camera_transform);
    // Lines and circles take the plain palette index, texts take it shifted up by 16 bits.
    const int c = hud_colour(), colour_word = c << 16;
    const int cx = screen_width / 2, cy = screen_height / 2;
    // The radius comes from the width alone, 371 pixels on a 1280-wide screen. `gap` keeps the
    // crossing lines off the centre so that the aim point stays visible.
    const int r = mul_div(screen_width, 29, 100), gap = h_units(8);
    g2d_circle(cx, cy, r, c, 255);
    g2d_circle(cx, cy, r / 2, c, 255);
    g2d_line(cx, cy - r, cx, cy - gap, c, 0);
    g2d_line(cx, cy + r, cx, cy + gap, c, 0);
    g2d_line(cx + r, cy, cx + gap, cy, c, 0);
    g2d_line(cx - r, cy, cx - gap, cy, c, 0);
    zoom_text(cx - r + 4, cy - v_units(2), colour_word);
    const FpCharacter* fp = player_object ? player_object->fp_character : nullptr;
    const int slot = fp ? fp->SelectedSlot() : -1;
    char ammo[48] = " ";
    if (fp) {
        size_t used = std::strlen(ammo);
        // Slots 5 to 9 put the selected mode, counted from 1, before the ammunition: mode 0 with
        // 30 rounds and 4 reloads reads 1:30/4. Other slots show only the two counts, and without
        // a character the text stays blank.
        if (slot >= 5 && slot <= 9)
            used += std::snprintf(ammo + used, sizeof ammo - used, "%d:", fp->SelectedMode() + 1);
        std::snprintf(ammo + used, sizeof ammo - used, "%d/%d ", fp->SlotCount(slot, fp->SelectedMode()),
                      fp->SlotReloads(slot, fp->SelectedMode()));
    }
    g2d_text(ammo, cx - r + 4, cy + v_units(2), 0x100, 0, colour_word, 0);
    // Drawn after the rings, lines and texts; a null bitmap leaves out the mask and nothing else.
    if (BitmapNode* mask = bitmap_load("mask01.tga", BITMAP_TYPE_TGA, 8888, BITMAP_PURGEABLE))
        draw_mask_quarters(mask, 0xFF000000u);
}

void cockpit_view_monitors()
{
    const int W = screen_width, H = screen_height;
    const int c = hud_colour(), colour_word = c << 16;
    // Three panels share the width between margins of one twelfth, less 4 pixels for the two gaps.
    // With W = 1280, a is 106, e is 1174 and s is 354, so the panels span 106-458, 460-820 and
    // 822-1174.
    const int a = W / 12, e = W - W / 12, s = (e - a - 4) / 3;
    const int top = (H - s) / 2, bottom = (H + s) / 2;
    const int mode = die_mode(player_object);
    const char* mask_name = mode == 3 ? "mask04.tga" : "mask03.tga";
    const char* mode_text = mode == 2 ? " EVM " : mode == 3 ? " IVM " : " TVM ";
    // The mask goes first so that the displays, markers and texts lie over it.
    if (BitmapNode* mask = bitmap_load(mask_name, BITMAP_TYPE_TGA, 8888, BITMAP_PURGEABLE)) {
        if (g_renderer) g_renderer->SetTextureStageState(0, gpu::tss::color_arg2, gpu::ta::diffuse);
        draw_mask_quarters(mask, mode == 3 ? 0x0080F000u : 0xFF000000u);
    }
    if (mode != 2 && mode != 3) {
        // The toggles stay on after this frame; they are the same bytes that bottom_displays tests
        // when the normal HUD draws this slot.
        if (craft_slot* slot = controlled_slot())
            for (uint8_t& on : slot->display_toggles) on = 1;
        // Its scope ends with this branch, so the radar's remaining quads are drawn before the
        // mode and zoom texts.
        QuadBatch2D batch;
        radar_scope(&batch, a + s, e - s, top, bottom, &camera_transform);
        hud_nav_display(a, a + s - 2, top, bottom, &camera_transform);
        hud_data_display(e - s + 2, e, top, bottom);
    } else {
        // EVM and IVM mark objects over the whole view instead of showing the three panels.
        hud_view_markers(&camera_transform);
    }
    g2d_text(mode_text, a, H / 2 - v_units(120), 0x100, 0, colour_word, 0);
    zoom_text(a, H / 2 + v_units(120), colour_word);
}

void cockpit_draw(region* r, const xform3d* view)
{
    // Set anew each frame before any view draws: hud_draw narrows this rectangle for craft, and on
    // foot the full screen set here is what hud_clip_cockpit_frame uses.
    hud_view_rect = {0, 0, screen_width - 1, screen_height - 1};
    g2d_set_clip(0, 0, screen_width - 1, screen_height - 1);
    dynamic* person = player_object;
    switch (view_state) {
    case VIEW_COMMAND_CRAFT:
        if (perscan_shown)
            perscan_draw();
        else
            hud_draw(view, r);
        break;
    case 6: case 12: case 18: hud_draw(view, r); break;
    case VIEW_ON_FOOT:
        // Without a character there is no slot to zoom with, so the plain HUD is drawn and the
        // zoom step is skipped.
        if (!person || !person->fp_character) {
            hud_draw(view, r);
            break;
        }
        // Must run before the tests below, which read the factor it leaves: a zoom that falls to
        // 1.0 here brings the HUD back in this same frame.
        cockpit_zoom_step();
        // The device wins over the weapon zoom; its monitors show the zoom factor as text.
        if (die_on(person)) {
            cockpit_view_monitors();
            message_line();
        } else if (zoom_factor != 1.0f) {
            cockpit_weapon_zoom();
            message_line();
        } else {
            // The HUD draws the message line itself: once a frame.
            hud_draw(view, r);
        }
        break;
    // The HUD does not run in these views, so the message line has to be drawn here.
    default:
        draw_caption();
        message_line();
        break;
    }
    if (view_state != VIEW_ON_FOOT) zoom_factor = 1.0f;
    const int c = hud_colour();
    // Drawn after the view's own layer, so the text appears in every view, the external one
    // included.
    if (item_action_text) g2d_text(item_action_text, screen_width / 2, screen_height / 2, 0x109, 0, c << 16, 0);
    // Marks the navigation point while a craft lands on autopilot, whichever view is shown. The
    // contact is passed as null because the marker stands for a position, not an object.
    if (person && person->tactical == TACTICAL_LAND && controlled_slot() && controlled_slot()->autopilot) {
        vec3d point;
        dynamic_nav_point(person, &point, 0);
        const vec3d vp = radar_view_point(&camera_transform, &point);
        hud_draw_contact(nullptr, &person->position, &vp, c, 7, 0, 0, 0);
    }
}

void hud_frame_centre(int red, int green, int blue, int)
{
    // Top of the tab on the left side, whose bottom is fixed at 404: it is 42 units high for
    // KIND_FLAG_OTHER_CRAFT and 54 otherwise.
    const int t = controlled_kind(KIND_FLAG_OTHER_CRAFT) ? 362 : 350;
    const int points[17][2] = {{219, 345}, {220, 344}, {418, 344}, {419, 345},   {419, 476},   {418, 477},
                               {220, 477}, {219, 476}, {219, 405}, {218, 404},   {201, 404},   {200, 403},
                               {200, t + 1}, {201, t}, {218, t},   {219, t - 1}, {219, 345}};
    draw_outline(points, 17, red, green, blue);
}

void hud_frame_left(int red, int green, int blue, int)
{
    // Bottom of the tab on the right side, which starts at 416 and ends at b + 1: 474 for the
    // command craft, 460 for others.
    const int b = controlled_kind(KIND_FLAG_COMMAND_CRAFT) ? 473 : 459;
    const int points[17][2] = {{198, 345}, {197, 344}, {3, 344},     {2, 345},     {2, 476},   {3, 477},
                               {197, 477}, {198, 476}, {198, b + 2}, {199, b + 1}, {217, b + 1}, {218, b},
                               {218, 417}, {217, 416}, {199, 416},   {198, 415},   {198, 345}};
    draw_outline(points, 17, red, green, blue);
}

void hud_frame_right(int red, int green, int blue, int)
{
    const bool command = controlled_kind(KIND_FLAG_COMMAND_CRAFT);
    // Both ends of the left tab move here: it spans 351 to 465 for the command craft and 365 to
    // 437 for others.
    const int t = command ? 351 : 365, b = command ? 464 : 436;
    const int points[17][2] = {{441, 345}, {442, 344}, {636, 344},   {637, 345},   {637, 476},   {636, 477},
                               {442, 477}, {441, 476}, {441, b + 2}, {440, b + 1}, {423, b + 1}, {422, b},
                               {422, t + 1}, {423, t}, {440, t},     {441, t - 1}, {441, 345}};
    draw_outline(points, 17, red, green, blue);
}

bool menu_update()
{
    // A hidden HUD counts as view 30, so hiding or showing it is also a change of view and costs
    // the menus one frame.
    const int32_t drawn = hud_hidden ? 30 : drawn_view_state;
    if (drawn != menu_watched_mode) {
        menu_watched_mode = drawn;
        return false;
    }
    if (player_object && player_object->tactical == TACTICAL_BEAM_UP) return false;
    // The menus wait while an item action is in progress; without a player object only the menu
    // root is needed.
    if (!menu_root || (player_object && dynamic_item_action(player_object) != 0)) return false;
    menu_run_frame();
    return true;
}
