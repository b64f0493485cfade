// The left bottom display (the navigation display): its background, the
// power test, the page of the controlled craft's left-display mode with the
// repair of a mode the craft does not offer, the static of a disrupted or
// cloak-jammed craft, and the location and probe link pages.

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "player_assets/papi_util.h"
#include "terrain/pte.h"
#include "terrain/pte_hud.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/weather.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

namespace {

// Layout sizes are written for a 640 by 480 screen and scaled to the current one, with width and
// height scaled separately.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

constexpr int STYLE_LEFT_TOP = 0, STYLE_RIGHT_TOP = 4, STYLE_CENTRE_TOP = 8, STYLE_CENTRE_MIDDLE = 9;
constexpr int LOCATION_COLOUR = 10, PROBE_COLOUR = 15;
constexpr int NAV_POWER_CONSUMER = 6;

// The values match the stored left_display byte, and hud_nav_display accepts 0 to 3. A new page
// needs a value here, a wider range check there and a case in its switch.
enum Page { PAGE_REGION_MAP, PAGE_WAYPOINTS, PAGE_LOCATION, PAGE_PROBE };

std::string upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// One line of the location page: a right-aligned label before the column
// and its value after it.
struct LocationLines {
    // Here x is the column shared by label and value, y the top of the next line and lh the line
    // height. Drawing a line advances y, so the order of the calls is the order on screen.
    int x, y, lh;
    void line(const char* label, const std::string& value)
    {
        // A null label leaves the left side blank, which lets a value continue under the previous
        // one, as the east coordinate does under the north one.
        if (label) g2d_text(label, x, y, STYLE_RIGHT_TOP, 0, LOCATION_COLOUR, 1);
        g2d_text(value.c_str(), x, y, STYLE_LEFT_TOP, 0, LOCATION_COLOUR, 1);
        y += lh;
    }
    // Integer division: a line height of 12 adds 3 pixels.
    void gap() { y += lh / 4; }
};

}  // namespace

// Draws in layers: fill, then either the malfunction text or the page, then the static. Once the
// clip has been saved, each way out must restore it, or later drawing would stay confined to this
// display.
void hud_nav_display(int left, int right, int top, int bottom, const xform3d* view)
{
    dynamic* self = player_object;
    craft_slot* s = self ? craft_slot_of(self) : nullptr;
    if (!s) return;
    G2dClip saved;
    hud_clip_save(&saved);
    // Note the argument order: the clip and the static noise take left, top, right, bottom, while
    // the fill and the page functions take left, right, top, bottom.
    g2d_set_clip(left, top, right, bottom);
    if (!s->display_toggles[0]) {
        hud_clip_restore(&saved);
        return;
    }
    g2d_fill_rect(left, right, top, bottom, s->display_stepped == 1 ? HUD_DISPLAY_FILL_ACTIVE : HUD_DISPLAY_FILL);
    // The fill has already used the full rectangle, so this inset leaves a 2-pixel margin of
    // background around the page.
    left += 2;
    right -= 2;
    top += 2;
    bottom -= 2;
    if (!info_power_available(s, NAV_POWER_CONSUMER, 5)) {
        g2d_text(msg_lookup("MALFUNCTION"), (left + right) / 2, (top + bottom) / 2, STYLE_CENTRE_MIDDLE, 1, 4, 1);
        hud_clip_restore(&saved);
        return;
    }
    int mode = static_cast<int8_t>(s->left_display);
    // An out-of-range mode is corrected in the craft as well as locally, so the map is drawn in
    // this frame and the stored value is valid for the next reader.
    if (mode < 0 || mode > 3) {
        mode = PAGE_REGION_MAP;
        s->left_display = 0;
    }
    const bool command = s->kind_flags[KIND_FLAG_COMMAND_CRAFT] != 0;
    switch (mode) {
    case PAGE_REGION_MAP: hud_region_map(left, right, top, bottom, view); break;
    case PAGE_WAYPOINTS:
        if (command) hud_waypoint_panel(left, right, top, bottom);
        else hud_waypoint_list(left, right, top, bottom);
        break;
    case PAGE_LOCATION: hud_location_panel(left, right, top, bottom); break;
    case PAGE_PROBE:
        // Only the command craft has probes; a small craft leaves the page
        // and shows the map from the next frame.
        if (command) hud_probe_panel(left, right, top, bottom);
        else s->left_display = 0;
        break;
    default: break;
    }
    // Drawn after the page so that the noise covers it, and before the clip is restored so that it
    // stays inside the display.
    if (hud_display_jammed(s)) g2d_static_noise(left, top, right, bottom);
    hud_clip_restore(&saved);
}

HudWeatherLines hud_weather_lines(int weather, int forecast, int minutes, bool narrow)
{
    HudWeatherLines out;
    out.weather_label = narrow ? "WTHER: " : "WEATHER: ";
    out.forecast_label = narrow ? "FCAST: " : "FORECAST: ";
    // A negative condition index means that there is no entry to read, so it has to be tested
    // before weather_conditions is indexed.
    const int now = weather_condition_of_level(weather);
    out.weather = now >= 0 ? upper(weather_conditions[now].name) : "---";
    const int later = weather_condition_of_level(forecast);
    char text[64];
    // The minutes are shown with a known forecast alone; without one the fixed text is used and
    // the argument is ignored. As upper() runs last, 12 minutes ends in "12M".
    if (later >= 0) std::snprintf(text, sizeof text, "%s %im", weather_conditions[later].name, minutes);
    else std::snprintf(text, sizeof text, "overcast 99m");
    out.forecast = upper(text);
    return out;
}

// Despite their names, the arguments grow towards south and east: north = 5 gives "5 S" and -5
// gives "5 N". Zero falls in the second branch, giving "0 N" and "0 W". Negating there keeps a
// minus sign off the screen.
void hud_location_position(int north, int east, std::string* north_text, std::string* east_text)
{
    char text[32];
    if (north >= 1) std::snprintf(text, sizeof text, "%d S", north);
    else std::snprintf(text, sizeof text, "%d N", -north);
    *north_text = text;
    if (east >= 1) std::snprintf(text, sizeof text, "%d E", east);
    else std::snprintf(text, sizeof text, "%d W", -east);
    *east_text = text;
}

void hud_location_panel(int left, int right, int top, int bottom)
{
    (void)right;
    dynamic* self = player_object;
    region* r = self ? self->region_ptr : nullptr;
    if (!r) return;
    const bool surface = r->kind != 0;
    const bool narrow = screen_width <= 799;
    const int lh = v_units(12);
    // This line count serves to centre the block vertically and does not limit what is drawn.
    // Change it when adding or removing lines, or the block will sit off centre.
    const int n = surface ? 11 : 6;
    LocationLines out{left + h_units(60), (top + bottom - n * lh) / 2, lh};
    if (surface) {
        const Pte2Planet* planet = pte2CurrentPlanet;
        out.line("PLANET: ", hud_display_name(r->key));
        out.line(msg_lookup("HUD_L_REGION"), pte_region_label_at(&self->position, '/', planet));
        out.line("MZONE: ", pte_zone_name_at(&self->position, planet));
        out.line("SCENE: ", pte_site_name_at(&self->position, planet));
        std::string north, east;
        if (planet) {
            // Half the planet's extent, subtracted from the camera coordinates so that 0 lies at
            // the centre and not at a corner. A size of 10 gives 10 * 256 * 800 * 0.0005 = 1024.
            // The cast drops any fraction.
            const int half = static_cast<int>(planet->size * 256 * 800 * 0.0005);
            hud_location_position(pte_camera_z_km() - half, pte_camera_x_km() - half, &north, &east);
        }
        // Without a current planet the label is null and both strings are empty, but the two lines
        // still advance y, so the rows below keep their places.
        out.line(planet ? (narrow ? "POS: " : "POSITION: ") : nullptr, north);
        out.line(nullptr, east);
    } else {
        out.line(msg_lookup("HUD_L_QUAD"), r->quadrant ? r->quadrant : "");
        out.line(msg_lookup("HUD_L_SECTOR"), r->display ? r->display : "");
        out.line(nullptr, r->fourth ? r->fourth : "");
        out.line(msg_lookup("HUD_L_REGION"), hud_display_name(r->key));
    }
    out.gap();
    char clock[64];
    info_format_game_time(clock, sizeof clock);
    const size_t length = std::strlen(clock);
    // The first 10 characters are the date and the time starts at index 11, after one separator.
    // Both length checks keep a shorter text from being read past its end.
    out.line(msg_lookup("HUD_L_DATE"), std::string(clock, length < 10 ? length : 10));
    std::string time = length > 11 ? clock + 11 : "";
    if (surface) {
        char local[64];
        pte_local_time_text(r, local, sizeof local, self->position.x, self->position.y);
        time += " -";
        time += local;
    }
    out.line(msg_lookup("HUD_L_TIME"), time);
    if (surface) {
        out.gap();
        const HudWeatherLines w = hud_weather_lines(weather_level(), forecast_level, forecast_minutes, narrow);
        out.line(w.weather_label, w.weather);
        out.line(w.forecast_label, w.forecast);
    }
}

// Reads the counter as signed and wraps it into 0-9: 10 becomes 0, and a byte of 255 reads as -1
// and becomes 9. The wrapped value is stored back so that the next step starts from a valid index.
int hud_selected_probe(craft_slot* s)
{
    int index = static_cast<int8_t>(s->left_counters[1][3]);
    if (index > 9) index = 0;
    if (index < 0) index = 9;
    s->left_counters[1][3] = static_cast<uint8_t>(index);
    return index;
}

void hud_probe_panel(int left, int right, int top, int bottom)
{
    (void)bottom;
    craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    const int index = hud_selected_probe(s);
    const probe_slot& slot = s->probes[index];
    char text[160];
    info_probe_label(text, sizeof text, &slot, index);
    g2d_text(text, (left + right) / 2, top + 1, STYLE_CENTRE_TOP, 0, PROBE_COLOUR, 1);
    const int lh = v_units(12), x = left + 1;
    int y = top + lh + 1;
    // Each call overwrites the shared text buffer, so a value passed in must not point into it.
    // The format has to take two strings, which is why the jump counts are formatted separately at
    // the end.
    const auto line = [&](const char* format, const char* key, const char* value) {
        std::snprintf(text, sizeof text, format, msg_lookup(key), value);
        g2d_text(text, x, y, STYLE_LEFT_TOP, 0, PROBE_COLOUR, 1);
        y += lh;
    };
    // No object may be attached to the probe slot. The lines that need one then show dashes, while
    // the others are filled from the slot itself.
    dynamic* probe = slot.object;
    line("%s: %s", "HUD_P_STATUS", info_probe_state_text(&slot));
    line("%s: %s", "HUD_P_REGION",
         probe && probe->region_ptr ? hud_display_name(probe->region_ptr->key) : "---");
    line("%s: %s", "HUD_P_PLANET2", probe && probe->orbit_body ? msg_lookup("HUD_P_PLANET1") : "---");
    const std::string when = format_game_time(static_cast<uint32_t>(slot.launch_time));
    const size_t blank = when.find(' ');
    // Without a blank the whole text becomes the date and the time stays empty. The npos test is
    // needed because adding 1 to npos gives 0, and substr would then repeat the whole text as the
    // time.
    const std::string date = when.substr(0, blank), clock = blank == std::string::npos ? "" : when.substr(blank + 1);
    line("%s: %s", "HUD_P_DATE", date.c_str());
    line("%s: %s", "HUD_P_TIME", clock.c_str());
    line("%s: %s", "HUD_P_PROGRAM", msg_lookup(slot.detached == 1 ? "HUD_P_SILENT" : "HUD_P_NORMAL"));
    dynamic* next = probe ? dynamic_next_nav_object(probe) : nullptr;
    // A probe whose next navigation object is itself has no real destination, so it shows dashes
    // too.
    line("%s: %s", "HUD_P_TARGET", next && next != probe ? info_object_label(next) : "---");
    std::snprintf(text, sizeof text, "%s: %d/%d", msg_lookup("HUD_P_JUMPS"), slot.jumps, probe_item_level(&slot));
    g2d_text(text, x, y, STYLE_LEFT_TOP, 0, PROBE_COLOUR, 1);
}
