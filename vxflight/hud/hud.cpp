// The HUD's shared helpers and timers, and the composer's entry points until
// its panels exist. The panels themselves keep no state between frames.

#include "vxflight/hud/hud.h"

#include <cstdio>
#include <string>

#include "engine/math/vector4.h"
#include "host/win/crand.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/vecmath.h"

int32_t hud_message_timer = 0;
int32_t alert_timers[4] = {};
uint8_t alert_mask = 0;
HudRect hud_view_rect = {0, 0, 0, 0};

namespace {

constexpr int hud_colour_table[8] = {11, 96, 99, 10, 84, 88, 91, 15};
constexpr int32_t VIEW_TACTICAL_MAP = 32;

int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

bool controlled_is_person()
{
    const craft_slot* s = craft_slot_of(player_object);
    return s && s->kind_flags[KIND_FLAG_ON_FOOT];
}

}  // namespace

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
    return index >= 0 && index < 8 ? hud_colour_table[index] : 10;
}

region* hud_view_region()
{
    if (view_state == VIEW_TACTICAL_MAP && viewed_region) return viewed_region;
    return player_object ? player_object->region_ptr : nullptr;
}

const char* hud_display_name(const char* text)
{
    // One buffer shared by every call; it grows to the longest name asked for.
    static std::string name;
    name.clear();
    if (!text) return name.c_str();
    name = text;
    if (!name.empty() && (name.back() == 'z' || name.back() == 'Z')) name.pop_back();
    return name.c_str();
}

void hud_format_distance(char* dest, size_t size, const char* label, float metres)
{
    if (!dest || size == 0) return;
    if (metres < 0.0f) metres = 0.0f;
    const double km = metres * 0.001;
    std::snprintf(dest, size, metres < 10000.0f ? "%s%.2f" : "%s%.1f", label ? label : "", km);
}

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

void hud_clip_cockpit_frame()
{
    g2d_set_clip(hud_view_rect.left, hud_view_rect.top, hud_view_rect.right, hud_view_rect.bottom);
}

void hud_draw(const xform3d*, region*)
{
    if (hud_hidden) return;
    if (player_object && !controlled_is_person())
        hud_view_rect = {h_units(190), v_units(110), h_units(450), v_units(325)};
    hud_clip_full_screen();
    people_draw_messages(0, screen_width - 1, 0, v_units(12));
}

void hud_view_markers(const xform3d*) {}

void hud_nav_display(int, int, int, int, const xform3d*) {}

void hud_data_display(int, int, int, int) {}

void hud_draw_contact(dynamic*, const vec3d*, const vec3d*, int, int, int, int, int) {}

void hud_route_reset() {}

void hud_missile_cycle(int) {}
void hud_route_cancel() {}

void hud_missile_select_type(int) {}

void craft_jitter_fill(craft_slot* slot, int n)
{
    if (!slot) return;
    if (n < 0) n = 0;
    for (uint8_t& b : slot->cockpit_jitter) b = static_cast<uint8_t>(crt_rand() % (n + 1));
}
