/*
 * Plays scripts from environment variables into the game, so that a run needs no hands. Keys and
 * mouse clicks enter through the window's message queue or the injected-key queue, a screen
 * request waits in file-level variables until its frame count runs out, and start position and
 * damage are written to papi directly. The lists are parsed with strtol and reading stops at the
 * first item that does not fit. With NDEBUG defined the same functions are empty stubs, so callers
 * need no condition of their own.
 */
#include "vxflight/shell/testkeys.h"

#ifndef NDEBUG
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

#include "host/win/keys.h"
#include "host/win/messages.h"
#include "vxflight/shell/input.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "vxflight/planet/planets.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/region.h"

namespace {
bool g_posted = false;
// The requested screen and the flight frames still to wait.
int g_screen_request = 0;
long g_screen_request_frames = 0;
// The request's screen argument ("K" of "S17K"), as the game's own requests
// give one.
std::string g_screen_request_text;

void post_key(int scan, int vk, uint32_t message)
{
    WinMsg m;
    m.window = game_window;
    m.message = message;
    m.wparam = static_cast<uintptr_t>(vk);
    m.lparam = key_lparam(scan, false, false, message == WMSG_KEYUP, message == WMSG_KEYUP);
    msg_post(m);
}
}  // namespace

void test_keys_post()
{
    // The main menu runs again after every game and every options visit; the flag keeps the script
    // from being played a second time.
    if (g_posted) return;
    g_posted = true;
    const char* script = std::getenv("TALVORN_TEST_KEYS");
    if (!script) return;
    const char* p = script;
    while (*p) {
        char* end = nullptr;
        if (*p == 'S' || *p == 's') {
            const long screen = std::strtol(p + 1, &end, 10);
            if (end == p + 1) break;
            // There is one request slot, so a later S item replaces an earlier one. "S17K@5" gives
            // screen 17, argument "K" and 5 frames.
            g_screen_request = static_cast<int>(screen);
            g_screen_request_frames = 1;
            g_screen_request_text.clear();
            while (std::isalnum(static_cast<unsigned char>(*end))) g_screen_request_text += *end++;
            if (*end == '@') {
                const char* frames = end + 1;
                g_screen_request_frames = std::strtol(frames, &end, 10);
                if (end == frames) break;
            }
            p = *end == ',' ? end + 1 : end;
            continue;
        }
        const long code = std::strtol(p, &end, 10);
        if (end == p) break;
        // Zero and negative codes match neither branch and are skipped, while reading goes on with
        // the next item.
        if (code > 0 && code < 100) {
            // A plain key travels as the window's key messages.
            const int scan = static_cast<int>(code);
            const int vk = scan_to_vk(scan);
            post_key(scan, vk, WMSG_KEYDOWN);
            post_key(scan, vk, WMSG_KEYUP);
        } else if (code >= 100) {
            // Modifiers are read from the keys held when the press is taken,
            // which a script cannot hold: the coded press is queued whole.
            inject_key(static_cast<int32_t>(code));
        }
        p = *end == ',' ? end + 1 : end;
    }
}

namespace {
struct ClickScript {
    bool read = false;
    std::vector<std::pair<int, int>> points;
    size_t next = 0;
    int pass = 0;
};
ClickScript g_clicks;

// Counted from the pass that moves the pointer: press at 25, release at 28, and at 31 the step to
// the next point, whose move is posted on the following call.
constexpr int REST_PASSES = 25, HOLD_PASSES = 3, RELEASE_PASSES = 3;

void post_mouse(uint32_t message, uintptr_t keys, int x, int y)
{
    int ox = 0, oy = 0;
    frontend_area_offset(&ox, &oy);
    WinMsg m;
    m.window = game_window;
    m.message = message;
    m.wparam = keys;
    // Packs y into the high and x into the low 16 bits, as Windows mouse messages carry them. The
    // masks keep a negative coordinate from spilling into the other half.
    m.lparam = static_cast<intptr_t>((static_cast<uint32_t>(y + oy) & 0xFFFF) << 16 |
                                     (static_cast<uint32_t>(x + ox) & 0xFFFF));
    msg_post(m);
}
}  // namespace

void test_clicks_step()
{
    ClickScript& c = g_clicks;
    if (!c.read) {
        c.read = true;
        const char* p = std::getenv("TALVORN_TEST_CLICKS");
        while (p && *p) {
            char* end = nullptr;
            const long x = std::strtol(p, &end, 10);
            // A malformed pair ends the reading, but the points already collected are still
            // played.
            if (end == p || *end != ',') break;
            p = end + 1;
            const long y = std::strtol(p, &end, 10);
            if (end == p) break;
            c.points.emplace_back(int(x), int(y));
            p = *end == ';' ? end + 1 : end;
        }
    }
    if (c.next >= c.points.size()) return;
    const auto [x, y] = c.points[c.next];
    const int pass = c.pass++;
    if (pass == 0) post_mouse(WMSG_MOUSEMOVE, 0, x, y);
    else if (pass == REST_PASSES) post_mouse(WMSG_LBUTTONDOWN, MOUSE_KEY_LEFT, x, y);
    else if (pass == REST_PASSES + HOLD_PASSES) post_mouse(WMSG_LBUTTONUP, 0, x, y);
    else if (pass == REST_PASSES + HOLD_PASSES + RELEASE_PASSES) {
        ++c.next;
        c.pass = 0;
    }
}
int test_screen_request_step()
{
    // The count goes down only while a request is pending. A count of 1 fires on the first call, a
    // count of 3 on the third.
    if (g_screen_request == 0 || --g_screen_request_frames > 0) return 0;
    const int screen = g_screen_request;
    g_screen_request = 0;
    // An argument cannot travel in the return value, so set_screen is called here with it; the
    // screen number is returned in both cases.
    if (!g_screen_request_text.empty()) set_screen(screen, g_screen_request_text.c_str(), 20);
    return screen;
}

namespace {
bool g_damage_done = false;

// The hits of TALVORN_TEST_DAMAGE, once in the run.
void test_damage_apply()
{
    // The flag is set only after papi is known to exist, so a call that comes too early does not
    // use up the single application.
    if (g_damage_done || !papi) return;
    g_damage_done = true;
    const char* p = std::getenv("TALVORN_TEST_DAMAGE");
    while (p && *p) {
        char* end = nullptr;
        const long system = std::strtol(p, &end, 10);
        if (end == p || *end != ':') break;
        p = end + 1;
        const long percent = std::strtol(p, &end, 10);
        if (end == p) break;
        if (system >= 0 && system < PAPI_SYSTEMS_MAX && percent > 0 && percent <= 100)
            papi_damage_system(static_cast<int>(system), static_cast<int>(percent));
        p = *end == ',' ? end + 1 : end;
    }
}
}  // namespace

void test_start_apply()
{
    test_damage_apply();
    const char* spec = std::getenv("TALVORN_TEST_START");
    if (!spec || !papi) return;
    std::string field[4];
    int n = 0;
    // Splits at commas and keeps empty fields: ",,,720" leaves the first three empty and puts
    // "720" in the fourth. A fourth comma ends the loop before field[4] could be touched.
    for (const char* p = spec; *p && n < 4; ++p) {
        if (*p == ',') ++n;
        else field[n].push_back(*p);
    }
    if (!field[0].empty()) {
        papi->start_region = field[0];
        papi->launch_base.clear();
        papi->launch_zone = field[1];
        papi->start_object = field[2];
        papi->start_object_zone.clear();
        papi->launch_scene.clear();
    }
    // The minute is the local time of day at the map's centre of the
    // planet: of the start region's, else of the first surface region's.
    int32_t day = 0;
    // Stops at the first positive day length. With a region named, only that region can supply it.
    for (int i = 0; i < region_count && day <= 0; ++i) {
        const region* r = &region_table[i];
        const bool start = !field[0].empty() && r->key && strcasecmp(r->key, field[0].c_str()) == 0;
        if ((field[0].empty() || start) && region_is_surface(r) && r->entrance)
            day = int32_t(planet_site_day_length(r->entrance));
    }
    // Also keeps the modulo below from dividing by zero.
    if (day <= 0) day = 1440;
    const long minute = std::strtol(field[3].c_str(), nullptr, 10);
    if (!field[3].empty() && minute >= 0 && minute < 1440) {
        const int64_t tod = int64_t(minute) * day / 1440;
        // Adding day before the last modulo makes a negative difference positive. With a day of
        // 1440, minute 720 and game_minute 800, the difference is -80 and the offset 1360; 800 +
        // 1360 is 2160, which is 720 again after the modulo.
        script_time_offset = static_cast<int32_t>(((tod - int64_t(game_minute) % day) % day + day) % day);
    }
}
#else
void test_start_apply() {}
void test_keys_post() {}
int test_screen_request_step() { return 0; }
void test_clicks_step() {}
#endif
