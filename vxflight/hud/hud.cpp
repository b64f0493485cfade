// The HUD's shared helpers and timers, and the composer's entry points until
// its panels exist. The panels themselves keep no state between frames.

#include "vxflight/hud/hud.h"

#include <cstdio>
#include <string>

#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/math/vector4.h"
#include "host/win/crand.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

int32_t hud_message_timer = 0;
int32_t alert_timers[4] = {};
uint8_t alert_mask = 0;
// Right and bottom are the last pixels inside, not one past them. cockpit_draw resets it to the
// full screen and hud_draw narrows it for craft.
HudRect hud_view_rect = {0, 0, 0, 0};
// Bits set here show parts of the HUD that the slot's saved layout leaves out; hud_draw combines
// the two without changing the layout.
uint8_t hud_reveal_mask = 0;

namespace {

constexpr int hud_colour_table[8] = {11, 96, 99, 10, 84, 88, 91, 15};
constexpr int32_t VIEW_TACTICAL_MAP = 32;
// The definition flag of craft with flight instruments (the movers' flag).
constexpr uint32_t FLIGHT_INSTRUMENTS_FLAG = OBJDEF_MOVER;
// The display-on bytes (left, radar, right) and the active display.
constexpr int DISPLAY_LEFT = 0, DISPLAY_RADAR = 1, DISPLAY_RIGHT = 2;
// Numbered differently from the toggle indices above: the left display is toggle 0 but active
// value 1, so the two must not be mixed.
constexpr uint8_t ACTIVE_CENTRE = 0, ACTIVE_LEFT = 1, ACTIVE_RIGHT = 2;

int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
// Heights scale by the 480-line design, apart from widths: 344 becomes 688 on a 960-line screen.
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

}  // namespace

// Leaves w out and takes no square root, so compare the result with squared distances.
float vec3f_length_squared(const Vector4& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

int hud_colour()
{
    const craft_slot* s = craft_slot_of(player_object);
    if (!s) return 10;
    // The index comes from saved games too: one outside the table is the default.
    const int index = static_cast<int8_t>(s->cockpit_mode[HUD_COLOUR_INDEX]);
    // The byte was read as signed, so a stored 200 becomes -56 and is turned away by the lower
    // test.
    return index >= 0 && index < 8 ? hud_colour_table[index] : 10;
}

uint32_t hud_palette_argb(int index, uint32_t alpha)
{
    // Each palette entry is three bytes, and the mask keeps the index within 256 entries.
    // Multiplying by 4 stretches components of 0-63 to a byte, 63 giving 252; a larger component
    // would spill into the next channel.
    const uint8_t* p = &palette_default[(index & 255) * 3];
    return alpha << 24 | uint32_t(p[0] * 4) << 16 | uint32_t(p[1] * 4) << 8 | uint32_t(p[2] * 4);
}

region* hud_view_region()
{
    // The tactical map may show a region other than the player's. With no region chosen there it
    // falls back to the player's own, and without a player the result is null.
    if (view_state == VIEW_TACTICAL_MAP && viewed_region) return viewed_region;
    return player_object ? player_object->region_ptr : nullptr;
}

const char* hud_display_name(const char* text)
{
    // One buffer shared by every call; it grows to the longest name asked for.
    static std::string name;
    // The returned pointer is good only until the next call, which overwrites the text; copy it
    // when two names are needed at once. Null text gives an empty string.
    name.clear();
    if (!text) return name.c_str();
    name = text;
    // Removes a single trailing z of either case, so a name ending in zz keeps one.
    if (!name.empty() && (name.back() == 'z' || name.back() == 'Z')) name.pop_back();
    return name.c_str();
}

void hud_format_distance(char* dest, size_t size, const char* label, float metres)
{
    if (!dest || size == 0) return;
    if (metres < 0.0f) metres = 0.0f;
    const double km = metres * 0.001;
    // Takes metres but prints kilometres, with two decimals below 10 km and one from there on:
    // 9500 gives 9.50 and 12340 gives 12.3. Negative distances have already become 0.
    std::snprintf(dest, size, metres < 10000.0f ? "%s%.2f" : "%s%.1f", label ? label : "", km);
}

bool hud_display_jammed(const craft_slot* s)
{
    // Either flag is enough on its own, and a null slot counts as not jammed.
    return s && ((s->object_flags & 0x80) || (s->flags_5008 & 0x20));
}

// The caller owns the saved copy, so saves and restores can nest as long as each level keeps its
// own.
void hud_clip_save(G2dClip* saved)
{
    *saved = g2d_clip;
}

void hud_clip_restore(const G2dClip* saved)
{
    g2d_set_clip(saved->left, saved->top, saved->right, saved->bottom);
}

void hud_clip_full_screen()
{
    g2d_set_clip(0, 0, screen_width - 1, screen_height - 1);
}

// Depends on what hud_view_rect holds at the time: the centre window once hud_draw has set it for
// a craft, the whole screen on foot.
void hud_clip_cockpit_frame()
{
    g2d_set_clip(hud_view_rect.left, hud_view_rect.top, hud_view_rect.right, hud_view_rect.bottom);
}

// --- the composer -----------------------------------------------------------------

bool hud_has_flight_instruments(const dynamic* d)
{
    return d && d->def && (d->def->flags & FLIGHT_INSTRUMENTS_FLAG);
}

// The first matching flag wins, so the order is a ranking: a slot flagged both on foot and fighter
// gets the person's HUD. A slot with no known flag gives HUD_NONE, and hud_draw then draws
// nothing.
HudKind hud_kind(const craft_slot* s)
{
    if (!s) return HUD_NONE;
    if (s->kind_flags[KIND_FLAG_ON_FOOT]) return HUD_PERSON;
    if (s->kind_flags[KIND_FLAG_COMMAND_CRAFT]) return HUD_COMMAND_CRAFT;
    if (s->kind_flags[KIND_FLAG_FIGHTER]) return HUD_FIGHTER;
    if (s->kind_flags[KIND_FLAG_SHUTTLE]) return HUD_SHUTTLE;
    if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) return HUD_OTHER_CRAFT;
    return HUD_NONE;
}

bool hud_slow_blink() { return blink_750 != 0; }
bool hud_fast_blink() { return fast_blink != 0; }

namespace {

constexpr uint32_t BRIGHT_FRAME[3] = {255, 169, 42}, DIM_FRAME[3] = {160, 106, 26};
constexpr int PZ_COLOUR = 95;

void draw_frame(void (*frame)(int, int, int, int), bool active)
{
    const uint32_t* c = active ? BRIGHT_FRAME : DIM_FRAME;
    frame(int(c[0]), int(c[1]), int(c[2]), 0);
}

// Step 7: the three bottom displays, their frames and mode buttons.
void bottom_displays(craft_slot* s, QuadBatch2D* batch, const xform3d* view)
{
    // Every contact is off the screen until a display draws it this frame.
    for (int i = 0; radar_contacts && i < RADAR_CONTACT_MAX; ++i)
        radar_contacts[i].screen_x = radar_contacts[i].screen_y = -1;
    // Closes any untextured 2-D drawing still open before the displays draw; it does no harm when
    // none was begun.
    g2d_end();
    const int top = v_units(344), bottom = v_units(477);
    if (s->display_toggles[DISPLAY_RADAR]) {
        radar_scope(batch, h_units(220), h_units(419), top, bottom, view);
        // The frame follows its display so that it lies on top, and it is bright only for the
        // active one.
        draw_frame(hud_frame_centre, s->display_stepped == ACTIVE_CENTRE);
    }
    if (s->display_toggles[DISPLAY_LEFT]) {
        hud_nav_display(h_units(2), h_units(197), top, bottom, view);
        draw_frame(hud_frame_left, s->display_stepped == ACTIVE_LEFT);
    }
    if (s->display_toggles[DISPLAY_RIGHT]) {
        hud_data_display(h_units(442), h_units(637), top, bottom);
        draw_frame(hud_frame_right, s->display_stepped == ACTIVE_RIGHT);
    }
    // The mode buttons are drawn even with all three displays off, in a begin and end pair of
    // their own.
    g2d_begin();
    hud_mode_buttons(batch);
    g2d_end();
}

// Whether the controlled object's region is one of the regions of the
// command craft's list (the regions its mine-laying order walks).
bool in_command_craft_regions(const dynamic* d)
{
    const craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    // The list is an untyped pointer read as 16-bit region indices, mine_count of them. `d` must
    // not be null; a missing list or region answers false.
    const auto* list = static_cast<const int16_t*>(ship.mine_list);
    if (!list || !d->region_ptr) return false;
    for (int i = 0; i < ship.mine_count; ++i)
        if (list[i] == d->region_ptr->index) return true;
    return false;
}

int count_list(const object_header* o)
{
    int n = 0;
    for (; o; o = o->next) ++n;
    return n;
}

// Step 11: the centre instruments and texts.
void centre_instruments(craft_slot* s, HudKind kind, const xform3d* view, region* r, int hw, int c)
{
    const bool person = kind == HUD_PERSON;
    if (person) {
        // On foot the two tapes disappear while contact_flag is set; the map stays.
        if (!s->contact_flag) {
            hud_altitude_tape(h_units(605), v_units(240), v_units(80), 0);
            hud_speed_tape(h_units(35), v_units(240), v_units(80), 1);
        }
        // The cast turns the heading into a signed half turn either way: 49152 becomes -16384, a
        // quarter turn to the other side.
        hud_map(h_units(560), v_units(90), h_units(50), v_units(50), int16_t(player_attitude.heading), 0x80FFC000u);
    } else {
        hud_heading_tape(hw, v_units(123), h_units(100), int16_t(player_attitude.heading));
        hud_target_box(v_units(148), view, hud_view_rect.left + h_units(10), v_units(128),
                       hud_view_rect.right - h_units(10), v_units(311));
        // Pitch ladder, altitude and speed need a mover definition, and HUD_OTHER_CRAFT goes
        // without the altitude tape even then.
        if (hud_has_flight_instruments(s)) {
            hud_pitch_ladder(h_units(241), v_units(140), h_units(402), v_units(317));
            if (kind != HUD_OTHER_CRAFT) hud_altitude_tape(h_units(440), v_units(218), v_units(80), 1);
            hud_speed_tape(h_units(200), v_units(219), v_units(80), 0);
        }
        if (s->weapons_armed) hud_weapon_ring(hw, hud_centre_y, h_units(40), 0);
        hud_approach_indicator(h_units(190), v_units(140), v_units(12), v_units(6));
    }
    hud_target_text();
    if (!person) {
        if (info_has_missiles(s)) hud_weapon_lock(h_units(180), 315, 460, 315, 460, 300);
        if (hud_fatal_lock()) g2d_text("FATAL", h_units(180), v_units(255), 2, 0, c, 0);
        hud_range_closure_text(s->target, h_units(460), v_units(135), 6, h_units(460), v_units(150), 6, c);
    }
    const int x = h_units(460);
    // Design row of the text column, which grows upwards by 15 a line. With the debug counts at
    // 270 and 255 the PZ sign lands at 240; without them it takes 270.
    int y = 270;
    // A person's instruments end here, so the debug counts, the PZ sign and the gun markers belong
    // to craft only.
    if (person) {
        if (mouse_turn_active)
            hud_turn_pointer();
        else
            hud_tdu_panel();
        return;
    }
    char text[16];
    if (DebugLog && r) {
        std::snprintf(text, sizeof text, "%d", count_list(r->objects));
        g2d_text(text, x, v_units(y), 6, 0, c, 0);
        y -= 15;
        std::snprintf(text, sizeof text, "%d", count_list(r->shots));
        g2d_text(text, x, v_units(y), 6, 0, c, 0);
        y -= 15;
    }
    // Drawn only in the off half of the slow blink, which makes the sign flash.
    if (!hud_slow_blink()) {
        if (in_command_craft_regions(s)) g2d_text("PZ", x, v_units(y), 6, 0, PZ_COLOUR, 0);
        y -= 15;
    }
    if ((kind == HUD_OTHER_CRAFT || kind == HUD_FIGHTER) && dynamic_turret_state(s, s->gun_seat[0], s->gun_seat[1]))
        hud_gun_markers(view);
}

}  // namespace

void hud_draw(const xform3d* view, region* r)
{
    // A hidden HUD also drops the crew message line, since that is drawn at the end of this
    // function.
    if (hud_hidden) return;
    craft_slot* s = craft_slot_of(player_object);
    const HudKind kind = hud_kind(s);
    // This also protects everything below from a null slot, because hud_kind answers HUD_NONE for
    // one.
    if (kind == HUD_NONE) return;
    const bool person = kind == HUD_PERSON;
    const int hw = screen_width / 2, c = hud_colour();
    // Every bitmap quad of the frame goes through this batch; it draws what
    // is left when it goes out of scope, on every way out.
    QuadBatch2D batch;
    bitmap_icon_sheet(1);
    // Clears the two lowest autopilot bits on foot and keeps the rest: 7 becomes 4.
    if (person) s->autopilot &= ~3;
    // Blending lets translucent parts show the world, and with depth testing and writing off the
    // world cannot cover the HUD nor the HUD mark the depth buffer.
    if (g_renderer) {
        g_renderer->SetState(RS_ALPHA_BLEND, 1);
        g_renderer->SetState(RS_SRC_BLEND, gpu::blend::src_alpha);
        g_renderer->SetState(RS_DEST_BLEND, gpu::blend::inv_src_alpha);
        g_renderer->SetState(RS_DEPTH_TEST, 0);
        g_renderer->SetState(RS_DEPTH_WRITE, 0);
    }
    if (!person) {
        // The centre window of a craft's HUD: at 1280 x 960 it is 380, 220, 900, 650.
        hud_view_rect = {h_units(190), v_units(110), h_units(450), v_units(325)};
        hud_clip_cockpit_frame();
    }
    // The bottom displays lie outside the centre window, so clipping must open up again before
    // they draw; the rectangle itself is kept for the instruments later.
    hud_clip_full_screen();
    const bool turret = info_turret_seat_active(s);
    // A turret seat shows neither displays nor centre instruments, only the gauge drawn further
    // down.
    if (!person && !turret) bottom_displays(s, &batch, view);
    hud_clip_full_screen();
    // On foot the markers are left out only while the device is on in mode 1.
    if (person && !(s->person_state[0] && s->person_state[1] == 1)) hud_view_markers(&camera_transform);

    const uint8_t layout = s->cockpit_mode[HUD_LAYOUT];
    const auto shown = [&](uint8_t bit) { return (layout & bit) || (hud_reveal_mask & bit); };
    // This bit works the other way round from those given to `shown`: set in the layout it hides
    // the instruments, and set in hud_reveal_mask it brings them back.
    const bool instruments = !(layout & HUD_HIDE_INSTRUMENTS) || (hud_reveal_mask & HUD_HIDE_INSTRUMENTS);
    if (!turret) {
        // Hot areas do not react to clicks while a turret is being controlled.
        if (!turret_control_mode) menu_hot_area_click();
        // Only the centre instruments are cut to the cockpit window; full clipping returns
        // straight after so that the strips and grids can reach the screen edges.
        hud_clip_cockpit_frame();
        if (instruments) centre_instruments(s, kind, view, r, hw, c);
        hud_clip_full_screen();
        g2d_begin();
        if (shown(HUD_SHOW_SYSTEM_STRIP) && !person) hud_system_strip(h_units(32));
        if (person) hud_first_person(&batch);
        hud_game_time_line();
        if (info_has_mines(s)) hud_launcher_grid(50, 268, 36);
        if (info_has_missiles(s)) hud_craft_slot_grid(50, 290, 36);
        if (instruments && !person) hud_status_icons(&batch);
        if (shown(HUD_SHOW_CRAFT_STRIP) && !person && hud_has_flight_instruments(s)) hud_craft_strip();
    } else {
        hud_turret_gauge();
    }
    if (g_renderer) g_renderer->FlushText();
    // Pairs with the begin in the branch without a turret; the turret path reaches it without one,
    // which is allowed.
    g2d_end();
    hud_clip_full_screen();
    if (person) people_draw_portrait(0, 1, 0, h_units(460), v_units(377), 64, 12, 0, 14);
    people_draw_messages(0, screen_width - 1, 0, v_units(12));
    if (!person) hud_mouse_steering_marker();
}

void hud_view_markers(const xform3d* view)
{
    dynamic* self = player_object;
    if (!self || !self->region_ptr || !view) return;
    const craft_slot* s = craft_slot_of(self);
    // Lets the second pass mark the current target even when it has no designation timer.
    const bool bracket = s && s->value_4244 != 0;
    for (object_header* o = self->region_ptr->objects; o; o = o->next) {
        // The flag must be tested before the cast, since only such objects have the dynamic fields
        // read below.
        if (!(o->flags & OBJFLAG_DYNAMIC) || o == self) continue;
        dynamic* d = static_cast<dynamic*>(o);
        const int k = d->def ? d->def->kind : -1;
        // Object kinds that are marked without any designation: 5, 7 to 9 and 34 to 37, but not 6.
        const bool person = k == 5 || k == 7 || k == 8 || k == 9 || (k >= 34 && k <= 37);
        if (!d->designation_timer && !person) continue;
        const vec3d vp = radar_view_point(view, &d->position);
        hud_draw_contact(d, &self->position, &vp, hud_contact_colour(d, info_object_class_flags(d)), 6, 0, 0, 0);
    }
    // A second pass, so its marks are drawn after all of the first. A designated object other than
    // the player gets a mark from each.
    for (object_header* o = self->region_ptr->objects; o; o = o->next) {
        dynamic* d = static_cast<dynamic*>(o);
        // The timer is read only after the flag test; for other objects the pointer is merely
        // compared with the target.
        const bool fired = (o->flags & OBJFLAG_DYNAMIC) && d->designation_timer;
        if (!fired && !(d == self->target && bracket)) continue;
        const vec3d vp = radar_view_point(&camera_transform, &d->position);
        hud_draw_contact(d, &self->position, &vp, hud_contact_colour(d, info_object_class_flags(d)), 1, 1, 0, 0);
    }
}

void craft_jitter_fill(craft_slot* slot, int n)
{
    if (!slot) return;
    // Keeps the divisor below at 1 or more: an n of -1 would divide by zero. With n = 0 every byte
    // becomes 0, with n = 3 each lies between 0 and 3.
    if (n < 0) n = 0;
    for (uint8_t& b : slot->cockpit_jitter) b = static_cast<uint8_t>(crt_rand() % (n + 1));
}

