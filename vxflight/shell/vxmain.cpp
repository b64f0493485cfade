// Program entry and the game window.
#include "vxflight/shell/vxmain.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "host/gpu/d3dx_shader.h"
#include "host/win/clock.h"
#include "host/win/dialog.h"
#include "host/win/files.h"
#include "host/win/keys.h"
#include "host/win/messages.h"
#include "host/win/process.h"
#include "host/win/video.h"
#include "platform/resource_pump.h"
#include "platform/settings.h"
#include "platform/soundsystem.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/cutscene.h"
#include "vxflight/view/g2d.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/vxflight.h"

// --- options --------------------------------------------------------------------
int window_mode = 0;
// Set by an -L switch with a number after it, so "-L3" gives 3. The letter must be a capital.
int resource_set = 0;
int opt_cheats = 0;
int opt_friendly_fire_hold = 0;
int opt_invulnerable = 0;
int opt_player_terrain_assist = 0;
int opt_collision_avoidance = 0;
int opt_jinking = 0;
// Starts at 1, unlike the option flags around it: the -j switch clears it, and command_line_reset
// puts the 1 back.
int opt_joystick_twist = 1;
int opt_no_logo = 0;
int opt_frontend_640 = 0;
// Worked out in WinMain from window_mode: 1 for modes 0 and 1, 0 for mode 2. It decides both the
// keyboard hook and the first accessibility call.
int suppress_system_keys = 0;

// --- window state -----------------------------------------------------------------
int screen_centre_x = 0, screen_centre_y = 0;
// These two pairs and screen_centre_x/y hold the same values, half the screen size. centres_update
// writes all three, so it must run after each change of screen_width or screen_height.
int screen_half_width = 0, screen_half_height = 0;
int screen_mid_x = 0, screen_mid_y = 0;
int client_width = 0, client_height = 0;
// The size asked for at start-up or at a full-screen resize. virtual_backbuffer_place centres on
// it in mode 0; the windowed modes measure the client area instead.
int display_width = 0, display_height = 0, display_depth = 32;
// 1 while game_main runs. WindowResize drops it to 0 during a full-screen switch, so that a resize
// arriving meanwhile returns early.
int game_running = 0;
// Follows the focus messages in window modes 1 and 2; mode 0 leaves it as it is.
int focus_lost = 0;
int app_active = 0;
int cursor_shown = 1;
int graphics_started = 0;
// -1 stands for no texture; graphics_release puts it back to -1 after freeing, so a second release
// does not free the same texture again.
int virtual_backbuffer_texture = -1;
int virtual_backbuffer_in_use = 0;
int virtual_backbuffer_x = 0, virtual_backbuffer_y = 0;

int mouse_x = 0, mouse_y = 0;
int32_t mouse_wheel_delta = 0;
// A bit mask: 1 left, 2 right, 4 middle. Left and right held together give 3.
int mouse_buttons = 0;
// The buttons as they were before the latest mouse message, not before the latest frame.
int mouse_buttons_prev = 0;

// char_ring takes plain characters for window_key_next. key_ring takes packed entries for
// window_keycode_next: the character in the low byte, the scan code above it, then the shift and
// alt flags. One key press can feed both.
KeyRing char_ring, key_ring;
int shift_held = 0;
int alt_held = 0;
// Set by key_down when the character message that follows this key must not reach char_ring; that
// message clears it again.
int char_suppressed = 0;

uint32_t last_present_ms = 0;
int frames_presented = 0;
void (*present_observer)() = nullptr;
int presents_skipped = 0;

namespace {

constexpr const char* kTitle = "TALVORN - SHORES OF EMBER";
constexpr const char* kEdition = "";
constexpr const char* kVersion = "1.00.11";
constexpr const char* kVersionSuffix = "DEMO";
constexpr const char* kBuildDate = "Jan 12 2006";
constexpr const char* kDebugLog = "zkdebug.log";
// The longest switch text kept. command_line_parse still reads past the characters beyond it, so
// the tail of a long token does not turn into a token of its own.
constexpr size_t kTokenMax = 255;

// The user's settings as the first call of accessibility_shortcuts_set found them. Later calls
// work from this copy, so the game's own changes are not taken for the user's.
AccessibilityKeys g_access_saved;
bool g_access_saved_valid = false;

bool g_clock_started = false;
uint32_t g_clock_base = 0;

void centres_update()
{
    screen_centre_x = screen_width / 2;
    screen_centre_y = screen_height / 2;
    screen_half_width = screen_width / 2;
    screen_half_height = screen_height / 2;
    screen_mid_x = screen_width / 2;
    screen_mid_y = screen_height / 2;
}

// Compares with case, which the pairs a/A and j/J need: each letter of a pair sets a different
// option.
bool token_is(const char* t, const char* name)
{
    return (t[0] == '-' || t[0] == '/') && std::strcmp(t + 1, name) == 0;
}

bool token_is_nocase(const char* t, const char* name)
{
    if (t[0] != '-' && t[0] != '/') return false;
    const char* a = t + 1;
    while (*a && *name) {
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*name)))
            return false;
        ++a;
        ++name;
    }
    // Both texts must end together, so "-ff" does not match "ffe" and "-ix" does not match "i".
    return *a == 0 && *name == 0;
}

// The debug log's stream writes through this sink, so that a log that
// cannot be written (a full disk) is said once on stderr instead of losing
// its lines in silence; the game goes on without them.
struct DebugLogSink {
    // Owned by the sink: debug_log_close closes it when the stream above it is closed.
    FILE* file;
    std::string path;
    bool told = false;
};
// The open sink, held here as well: the stream keeps its cookie where the
// leak checker does not look.
DebugLogSink* g_debug_log_sink = nullptr;

// Writes straight to the file's descriptor, past the buffer of the sink's FILE. The whole of n is
// reported as written even after a failure, so that the stream does not go into an error state and
// the callers that log need no check.
ssize_t debug_log_write(void* cookie, const char* bytes, size_t n)
{
    DebugLogSink* sink = static_cast<DebugLogSink*>(cookie);
    // One write may take fewer bytes than asked. With n = 100 and a first write of 60, the next
    // turn sends the remaining 40 from bytes + 60.
    for (size_t done = 0; done < n;) {
        const ssize_t w = ::write(fileno(sink->file), bytes + done, n - done);
        if (w > 0) {
            done += size_t(w);
            continue;
        }
        // A signal interrupted the call before any byte went out, so the same part is tried again.
        if (w < 0 && errno == EINTR) continue;
        // The message names ENOSPC when write returned 0, because errno is set only for a negative
        // result.
        if (!sink->told) {
            std::fprintf(stderr, "Cannot write the debug log %s: %s\n", sink->path.c_str(),
                         std::strerror(w < 0 ? errno : ENOSPC));
            sink->told = true;
        }
        break;
    }
    return ssize_t(n);
}

// Runs when DebugLog is closed with fclose. The sink is deleted last, since its file and the
// global pointer to it are dealt with first.
int debug_log_close(void* cookie)
{
    DebugLogSink* sink = static_cast<DebugLogSink*>(cookie);
    const int closed = std::fclose(sink->file);
    if (g_debug_log_sink == sink) g_debug_log_sink = nullptr;
    delete sink;
    return closed;
}

void debug_log_open(int level)
{
    debug_level = level;
    // Level 0 leaves DebugLog null, so a later debug switch on the same command line can still
    // open the log.
    if (level == 0) return;
    const std::string path = files_current_folder() + "/" + kDebugLog;
    FILE* file = files_open(kDebugLog, "w+t");
    if (!file) {
        std::fprintf(stderr, "Cannot open the debug log %s: %s\n", path.c_str(), std::strerror(errno));
        // Without a file the level goes back to 0, which keeps debug_level and DebugLog in step.
        debug_level = 0;
        return;
    }
    // Only write and close are given: the stream cannot be read or moved, and its close hands the
    // sink to debug_log_close.
    cookie_io_functions_t io = {nullptr, debug_log_write, nullptr, debug_log_close};
    DebugLogSink* sink = new DebugLogSink{file, path};
    g_debug_log_sink = sink;
    DebugLog = fopencookie(sink, "w", io);
    // No stream exists that would call debug_log_close, so the sink and the file are released by
    // hand here.
    if (!DebugLog) {
        g_debug_log_sink = nullptr;
        delete sink;
        std::fclose(file);
        debug_level = 0;
        return;
    }
    // Without a buffer each output call reaches the sink at once, so the last lines before a
    // sudden end are not left behind in memory.
    std::setvbuf(DebugLog, nullptr, _IONBF, 0);
    if (level > 1) EngineLog::Enable(true);
}

// The number a switch carries, read as atoi reads it (leading blanks, a
// sign, digits up to the first other character, 0 for none) but held to
// -INT_MAX..INT_MAX: a long run of digits cannot overflow it, and a level
// made positive always fits.
int switch_number(const char* text)
{
    // strtol itself stops at the limits of long, and the result is then cut to int. "99999999999"
    // gives 2147483647. The lower limit is -INT_MAX, because the absolute value of INT_MIN does
    // not fit an int.
    const long v = std::strtol(text, nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < -INT_MAX ? -INT_MAX : int(v);
}

void command_token(const char* t)
{
    // The first test that fits takes the token. Any token starting with -w or /w ends here,
    // whatever follows; the debug switch comes last because it is searched for inside the token
    // rather than at its start.
    const bool switch_char = t[0] == '-' || t[0] == '/';
    if (switch_char && (t[1] == 'w' || t[1] == 'W')) {
        // The digit and the mode are crossed: "-w2" gives mode 1 and "-w1" gives mode 2. Any other
        // ending leaves the mode unchanged.
        if (t[2] == '2') window_mode = 1;
        else if (t[2] == '1') window_mode = 2;
        return;
    }
    if (switch_char && t[1] == 'L' && t[2] != 0) {
        resource_set = switch_number(t + 2);
        return;
    }
    if (token_is_nocase(t, "x")) { opt_no_hw_sound = 1; return; }
    if (token_is_nocase(t, "opt_cheats_on")) { opt_cheats = 1; return; }
    if (token_is_nocase(t, "opt_ff")) { opt_friendly_fire_hold = 1; return; }
    if (token_is_nocase(t, "i")) { opt_invulnerable = 1; return; }
    if (token_is(t, "a")) { opt_player_terrain_assist = 1; return; }
    if (token_is(t, "A")) { opt_collision_avoidance = 1; return; }
    if (token_is(t, "J")) { opt_jinking = 1; return; }
    if (token_is(t, "j")) { opt_joystick_twist = 0; return; }
    if (token_is_nocase(t, "n")) { opt_no_logo = 1; return; }
    if (token_is_nocase(t, "ffe")) { opt_frontend_640 = 1; return; }
    const char* d = std::strstr(t, "-d");
    if (!d) d = std::strstr(t, "/d");
    // The number right after the switch is the level and its sign is dropped: "-d2" and "-d-2"
    // both give 2, and "-d" alone gives 0. Once a log is open, later debug switches are ignored.
    if (d && !DebugLog) debug_log_open(std::abs(switch_number(d + 2)));
}

// The keyboard handling of a key-down, shared by the system key-down of a
// key pressed with Alt.
void key_down(uintptr_t vk, intptr_t lparam)
{
    // Bits 16 to 23 of lparam carry the scan code.
    const int scan = static_cast<int>((static_cast<uint32_t>(lparam) >> 16) & 0xFF);
    // 42 and 54 are the left and right shift keys. They change shift_held and put no entry into a
    // ring.
    if (scan == 42 || scan == 54) {
        shift_held = 1;
        return;
    }
    int c = vk_to_char(static_cast<int>(vk));
    // Letters are made small unless shift is held. Caps lock is not looked at here.
    if (!shift_held && c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
    // For the A key without shift the scan code is 30 and the character 97, so the entry is 30 *
    // 256 + 97 = 7777. The flags for shift and alt are added after that.
    uint32_t entry = (static_cast<uint32_t>(scan) << 8) | (static_cast<uint32_t>(c) & 0xFF);
    if (shift_held) entry |= KEY_ENTRY_SHIFT;
    if (alt_held) entry |= KEY_ENTRY_ALT;
    key_ring_push(key_ring, entry);
    // A keypad digit goes to char_ring right here, so the character message for the same press is
    // suppressed; otherwise the digit would arrive twice.
    if (vk >= static_cast<uintptr_t>(vkey::numpad0) && vk <= static_cast<uintptr_t>(vkey::numpad0 + 9)) {
        key_ring_push(char_ring, static_cast<uint32_t>('0' + (vk - vkey::numpad0)));
        char_suppressed = 1;
    } else if (scan >= 59 && scan <= 88 && !(scan >= 68 && scan <= 70) && scan != 74 && scan != 78 &&
               !(scan >= 84 && scan <= 86)) {
        // Scan codes 59-67, 71-73, 75-77, 79-83 and 87-88 reach key_ring but yield no text, such
        // as function keys and the keypad's arrows. The gaps at 74 and 78 leave keypad minus and
        // plus as characters.
        char_suppressed = 1;
    } else {
        // Also clears a mark left by an earlier key for which no character message came, which
        // would otherwise swallow this key's character.
        char_suppressed = 0;
    }
}

void mouse_message(uintptr_t wparam, intptr_t lparam)
{
    mouse_buttons_prev = mouse_buttons;
    mouse_buttons = ((wparam & MOUSE_KEY_LEFT) ? 1 : 0) | ((wparam & MOUSE_KEY_RIGHT) ? 2 : 0) |
                    ((wparam & MOUSE_KEY_MIDDLE) ? 4 : 0);
    // The 16-bit halves are signed: with the pointer left of or above the client area, 0xFFFF must
    // read as -1 and not as 65535.
    mouse_x = static_cast<int16_t>(static_cast<uint32_t>(lparam) & 0xFFFF);
    mouse_y = static_cast<int16_t>((static_cast<uint32_t>(lparam) >> 16) & 0xFFFF);
    // The renderer draws its cursor over each frame itself: in a window as in
    // full screen it is moved to the pointer.
    if (g_renderer) g_renderer->SetMouseCursorPos(mouse_x, mouse_y);
}

std::string working_folder()
{
    return files_current_folder();
}

}  // namespace

// --- command line ---------------------------------------------------------------------

void command_line_parse(const char* command_line)
{
    // A null command line leaves every option as it stands.
    if (!command_line) return;
    const char* p = command_line;
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        std::string token;
        while (*p && *p != ' ' && *p != '\t') {
            if (token.size() < kTokenMax) token.push_back(*p);
            ++p;
        }
        command_token(token.c_str());
    }
}

std::string command_line_from_argv(int argc, char** argv)
{
    // The program name in argv[0] is left out. Arguments are joined with single spaces and no
    // quoting, so one that holds a space is split into two tokens by command_line_parse.
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line.push_back(' ');
        line += argv[i];
    }
    return line;
}

void command_line_reset()
{
    window_mode = 0;
    opt_no_hw_sound = 0;
    resource_set = 0;
    opt_cheats = 0;
    opt_friendly_fire_hold = 0;
    opt_invulnerable = 0;
    opt_player_terrain_assist = 0;
    opt_collision_avoidance = 0;
    opt_jinking = 0;
    opt_joystick_twist = 1;
    opt_no_logo = 0;
    opt_frontend_640 = 0;
    // Closing the stream runs debug_log_close, which frees the sink and its file. stdout may stand
    // in for the log and is left open.
    if (DebugLog && DebugLog != stdout) std::fclose(DebugLog);
    DebugLog = nullptr;
    debug_level = 0;
    EngineLog::Enable(false);
}

// --- key rings -------------------------------------------------------------------------

void key_ring_clear(KeyRing& ring)
{
    ring = KeyRing{};
}

void key_ring_push(KeyRing& ring, uint32_t entry)
{
    ring.entries[ring.write] = entry;
    // Equal read and write positions mean an empty ring, so at most KEY_RING_SIZE - 1 entries can
    // wait at one time.
    ring.write = (ring.write + 1) % KEY_RING_SIZE;
}

uint32_t key_ring_pop(KeyRing& ring)
{
    // 0 is the answer for an empty ring. Character messages with a zero low byte are therefore not
    // pushed into char_ring.
    if (ring.read == ring.write) return 0;
    const uint32_t v = ring.entries[ring.read];
    ring.read = (ring.read + 1) % KEY_RING_SIZE;
    return v;
}

// --- entry --------------------------------------------------------------------------------

const char* game_window_title()
{
    // The callers get a pointer to this one buffer. It lives as long as the process and must not
    // be freed.
    static char title[160];
    std::snprintf(title, sizeof title, "%s %s(Version %s%s of %s)", kTitle, kEdition, kVersion,
                  kVersionSuffix, kBuildDate);
    return title;
}

int window_class_register()
{
    // Both rings start empty before there is a window whose messages could fill them.
    key_ring_clear(char_ring);
    key_ring_clear(key_ring);
    // The window system must start for the game's window to exist.
    return host_video_init() ? 1 : 0;
}

void resolution_parse(const char* text, int* width, int* height)
{
    int w = 640, h = 480;
    if (text) {
        // atoi stops at the 'x': "1024x768" gives 1024 and then 768. Text without an 'x' changes
        // the width alone, so "800" gives 800 by 480; null text gives 640 by 480.
        w = std::atoi(text);
        const char* x = std::strchr(text, 'x');
        if (x) h = std::atoi(x + 1);
    }
    if (width) *width = w;
    if (height) *height = h;
}

namespace {

// The lower layers reach the game through these hooks, set before anything
// opens an archive, makes a device or can run out of memory.
void lower_layer_hooks_install()
{
    // Running out of memory takes the orderly shutdown; the renderer and the resource code get the
    // message pump through the two hooks below.
    alloc_failed_shutdown = game_shutdown;
    renderer_pump_messages = pump_messages;
    resource_pump_messages = pump_messages;
}

}  // namespace

int WinMain(const char* command_line, int show_command)
{
    lower_layer_hooks_install();
    // A log left by an earlier run goes first, so one found afterwards belongs to this run.
    if (files_exists(FATAL_ERROR_LOG)) files_delete(FATAL_ERROR_LOG);

    // Comes before the steps below because they read its results: window_mode for the system keys
    // and the window, DebugLog and opt_no_logo for the logo.
    command_line_parse(command_line);

    suppress_system_keys = (window_mode == 0 || window_mode == 1) ? 1 : 0;
    accessibility_shortcuts_set(suppress_system_keys == 0);

    keyboard_hook_install(suppress_system_keys != 0);

    play_logo_video();
    // The shader compilers' first tables are made while the window opens.
    gpu::shader_compilers_warm_up();

    if (!window_class_register()) return -1;

    const char* title = game_window_title();
    // Must come before settings_resolution, which looks up the value read here.
    game_settings().SettingsRead();

    int width = 640, height = 480;
    resolution_parse(settings_resolution(), &width, &height);
    int work_x = 0, work_y = 0, work_w = 0, work_h = 0;
    display_work_area(&work_x, &work_y, &work_w, &work_h);
    // Centres the window in the work area: for 1920 x 1040 and a 1024 x 768 window the offset is
    // 448, 136. A window larger than the area would get a negative offset, so it is held at 0 and
    // the top left corner stays visible.
    int x = (work_w - width) / 2;
    int y = (work_h - height) / 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    display_width = width;
    display_height = height;
    display_depth = 32;
    // WinMain does not set game_window itself; window_proc does on WMSG_CREATE, and the calls
    // after this one use it.
    if (!window_create(title, work_x + x, work_y + y, width, height, window_mode, window_proc)) return -2;
    // The client area obtained can differ from the size asked for, so the screen size is read back
    // before the centres are worked out.
    window_client_size(game_window, &screen_width, &screen_height);
    centres_update();

    window_show(game_window, show_command);
    pump_messages();

    // The first clock_ms call fixes the zero point of the game clock if nothing did so earlier.
    // The results are not used.
    for (int i = 0; i < 105; ++i) clock_ms();

    game_running = 1;
    game_main();
    game_running = 0;

    // The quit message is posted first but acted on when messages are pumped, and the pump hands
    // it to process_exit. The graphics, the keyboard hook and the user's accessibility settings
    // must therefore be dealt with before the pump_messages call at the end.
    msg_post_quit(0);
    graphics_release();
    keyboard_hook_remove();
    accessibility_shortcuts_set(true);
    pump_messages();
    return 0;
}

void accessibility_shortcuts_set(bool restore)
{
    // Saves the user's state before anything is changed, whichever way the first call goes. Later
    // calls must not save again, or they would record shortcuts already turned off.
    if (!g_access_saved_valid) {
        g_access_saved = accessibility_keys_get();
        g_access_saved_valid = true;
    }
    if (restore) {
        accessibility_keys_put(g_access_saved);
        return;
    }
    using namespace accessibility_bit;
    AccessibilityKeys off = g_access_saved;
    // A feature that is switched on is in use and stays untouched. For one that is off, its hotkey
    // and the prompt are disabled, so that repeated presses of a key such as shift do not
    // interrupt the game.
    if (!(off.sticky & on)) off.sticky &= ~(hotkey_active | confirm_hotkey);
    if (!(off.toggle & on)) off.toggle &= ~(hotkey_active | confirm_hotkey);
    if (!(off.filter & on)) off.filter &= ~(hotkey_active | confirm_hotkey);
    accessibility_keys_put(off);
}

void play_logo_video()
{
    // Skipped with a debug log or the -n switch. Messages are pumped before and after the video,
    // since it holds up the normal loop.
    if (DebugLog || opt_no_logo) return;
    const std::string path = working_folder() + "\\gfx\\avi\\znlogo.avi";
    pump_messages();
    play_cutscene(path.c_str());
    pump_messages();
}

// Reached from the end of WinMain and from WMSG_DESTROY, so it has to bear being run twice. The
// device goes last: textures, terrain, effects and node buffers must let go of it first.
void graphics_release()
{
    models_free_folder_list();
    models_free_crew_list();
    g2d_flush_texture_cache();
    if (g_renderer) {
        g_renderer->EndScene();
        if (virtual_backbuffer_texture >= 0) g_renderer->FreeTexture(virtual_backbuffer_texture);
        virtual_backbuffer_texture = -1;
        pte_shutdown();
        // Live particle and render-node buffers would keep the device
        // referenced past its release. The effects still listed go with
        // their buffers (clearing releases them first): an arc keeps its
        // managed index buffer over a device reset, which would hold the
        // device past this last release.
        EffectList::Global().Clear();
        EffectScene::Instance()->ReleaseNodeBuffers();
        g_renderer->ReleaseDevice();
    }
}

// --- window procedure ---------------------------------------------------------------------

intptr_t window_proc(WindowHandle window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    switch (message) {
    case WMSG_CREATE:
        // Taken from the message itself, because handlers may run before window_create has
        // returned to its caller.
        game_window = window;
        graphics_started = 0;
        return 0;
    case WMSG_CLOSE:
        // While the game runs, a close request takes its own quit path.
        if (game_close_request()) return 0;
        return window_default_proc(window, message, wparam, lparam);
    case WMSG_DESTROY:
        pte_shutdown();
        graphics_release();
        msg_post_quit(0);
        // Cleared only for the game's own window, so that destroying another one that uses this
        // procedure leaves the handle valid.
        if (window == game_window) game_window = nullptr;
        return 0;
    case WMSG_SIZE:
        if (wparam == SIZE_MINIMISED) {
            if (g_renderer && g_renderer->IsReady()) g_renderer->minimised = true;
        } else {
            // The low half of lparam is the width and the high half the height: 0x03000400 means
            // 1024 by 768. A minimised window skips this, so the last real size is kept.
            client_width = static_cast<int>(static_cast<uint32_t>(lparam) & 0xFFFF);
            client_height = static_cast<int>((static_cast<uint32_t>(lparam) >> 16) & 0xFFFF);
            // Runs on the first size message after minimising: an open render to texture is ended
            // before the viewport is set again.
            if (g_renderer && g_renderer->IsReady() && g_renderer->minimised) {
                g_renderer->EndRenderToTexture();
                g_renderer->ResetViewport();
            }
        }
        return 0;
    case WMSG_SETFOCUS:
        if (window_mode == 1 || window_mode == 2) focus_lost = 0;
        // Repaints after focus returns. The -1 passed to Flip means no virtual back buffer
        // texture, as in present_frame.
        window_invalidate(window);
        if (g_renderer) g_renderer->Flip(-1, 0, 0);
        return 0;
    case WMSG_KILLFOCUS:
        if (window_mode == 1 || window_mode == 2) focus_lost = 1;
        return 0;
    case WMSG_ACTIVATEAPP:
        app_active = wparam ? 1 : 0;
        return 0;
    case WMSG_SETCURSOR:
        if (g_renderer) {
            // The renderer draws the pointer itself, so the system's one is hidden. Returning 1
            // tells the system that the cursor is settled and keeps it from setting its own.
            system_cursor_show(false);
            g_renderer->ShowMouseCursor(cursor_shown != 0);
            return 1;
        }
        return window_default_proc(window, message, wparam, lparam);
    case WMSG_NCHITTEST:
        // Mode 2 has a frame that needs the normal test. In the other modes every point counts as
        // client area, so there is no border or title bar to drag.
        if (window_mode == 2) return window_default_proc(window, message, wparam, lparam);
        return HIT_CLIENT;
    case WMSG_SYSCOMMAND: {
        // The system uses the low four bits of wparam for itself, so they are masked off before
        // the comparison.
        const uintptr_t cmd = wparam & 0xFFF0;
        if (window_mode != 2 && (cmd == SYSCMD_SIZE || cmd == SYSCMD_MOVE || cmd == SYSCMD_MAXIMISE ||
                                 cmd == SYSCMD_MONITOR_POWER))
            return 1;
        return window_default_proc(window, message, wparam, lparam);
    }
    case WMSG_NCMOUSEMOVE:
        // Outside the client area the position becomes -1, -1, which lies in no rectangle on the
        // screen. With a button held the last position stays, so a drag is not broken off.
        if (mouse_buttons == 0) {
            mouse_x = -1;
            mouse_y = -1;
        }
        return 0;
    case WMSG_MOUSEMOVE:
    case WMSG_LBUTTONDOWN:
    case WMSG_LBUTTONUP:
    case WMSG_RBUTTONDOWN:
    case WMSG_RBUTTONUP:
    case WMSG_MBUTTONDOWN:
    case WMSG_MBUTTONUP:
        // Each of these messages carries the full state of the buttons in wparam, so the mask is
        // rebuilt from it and needs no tracking of single presses and releases.
        mouse_message(wparam, lparam);
        return 0;
    case WMSG_KEYDOWN:
        key_down(wparam, lparam);
        return 0;
    case WMSG_KEYUP: {
        const int scan = static_cast<int>((static_cast<uint32_t>(lparam) >> 16) & 0xFF);
        if (scan == 42 || scan == 54) shift_held = 0;
        // The release of Alt can arrive as a plain or as a system key-up, so both cases clear
        // alt_held.
        if (wparam == static_cast<uintptr_t>(vkey::alt)) alt_held = 0;
        return 0;
    }
    case WMSG_SYSKEYDOWN:
        if (wparam == static_cast<uintptr_t>(vkey::alt)) {
            // The code here tests alt_held for zero or not zero, so 8 simply counts as held.
            alt_held = 8;
        } else if (wparam == static_cast<uintptr_t>(vkey::f1 + 9)) {
            // F10 comes as a system key even without Alt. It gets the same layout as in key_down,
            // scan code 68 and character 0, which makes 17408, without shift or alt flags.
            key_ring_push(key_ring, 68u << 8);
        } else if (alt_held) {
            // Other keys pressed with Alt take the normal path, and their entries carry
            // KEY_ENTRY_ALT.
            key_down(wparam, lparam);
        }
        return 0;
    case WMSG_SYSKEYUP:
        if (wparam == static_cast<uintptr_t>(vkey::alt)) alt_held = 0;
        return 0;
    case WMSG_CHAR:
        if (char_suppressed) {
            // The mark covers a single character message, so the next one is accepted again.
            char_suppressed = 0;
        } else if (const uint32_t c = static_cast<uint32_t>(wparam) & 0xFF) {
            key_ring_push(char_ring, c);
        }
        return 0;
    // Handled here without the default procedure, which would answer an Alt combination with a
    // menu search or a beep.
    case WMSG_SYSCHAR:
    case WMSG_EXITSIZEMOVE:
        return 0;
    default:
        return window_default_proc(window, message, wparam, lparam);
    }
}

int pump_messages()
{
    // Done on each pump, so long loads that pump messages also keep the sound going.
    if (g_sound_system) g_sound_system->Update();
    WinMsg m;
    while (msg_peek_remove(&m)) {
        // Ends the process from inside the pump, so callers get no sign of a quit; the return
        // value is 1 in every case.
        if (m.message == WMSG_QUIT) process_exit(static_cast<int>(static_cast<uint32_t>(m.wparam)));
        if (msg_translate_accelerator(m)) continue;
        // Translation queues the character message behind the key-down, which is dispatched first.
        // key_down can thus set char_suppressed before the character arrives.
        msg_translate(m);
        msg_dispatch(m);
    }
    return 1;
}

int process_messages()
{
    return pump_messages();
}

// --- frames and sizes ------------------------------------------------------------------------

void present_frame()
{
    // Nothing is shown while the window is not active, and such calls are not counted as skipped.
    if (!g_renderer || !window_is_active(game_window)) return;
    const uint32_t now = mm_time_ms();
    // Frames less than 2 ms after the last one shown are dropped. The unsigned difference stays
    // right when the timer wraps: from 0xFFFFFFFF to 1 is 2, so that frame is shown. A dropped
    // frame leaves last_present_ms alone, so drops do not add up to a longer wait.
    if (now - last_present_ms < 2u) {
        ++presents_skipped;
        return;
    }
    // The scene drawn into the virtual back buffer must end before its texture can be shown, and
    // it is opened again afterwards so that the caller can go on drawing.
    if (virtual_backbuffer_in_use) g_renderer->EndScene();
    g_renderer->Flip(virtual_backbuffer_in_use ? virtual_backbuffer_texture : -1, virtual_backbuffer_x,
                     virtual_backbuffer_y);
    if (virtual_backbuffer_in_use) g_renderer->BeginScene();
    last_present_ms = now;
    ++frames_presented;
    if (present_observer) present_observer();
}

void WindowResize(int width, int height)
{
    // 640 x 480 is the smallest size, as the front end's area has that size.
    if (width < 640) width = 640;
    if (height < 480) height = 480;
    g2d_flush_texture_cache();

    if (window_mode == 0) {
        // In full screen a change is made only while the game runs and only for a new size.
        if (game_running != 1 || (width == screen_width && height == screen_height)) return;
        // Held at 0 until the switch is complete: the steps below can raise messages, and a nested
        // call then returns at the test above.
        game_running = 0;
        screen_width = display_width = width;
        screen_height = display_height = height;
        window_invalidate(game_window);
        if (g_renderer) g_renderer->ReloadAllTextures();
        centres_update();
        virtual_backbuffer_place(game_window);
        if (game_window) window_set_full_screen(game_window, true, width, height);
        if (g_renderer) {
            g_renderer->SetDisplayMode(false, width, height, 32, 2, nullptr);
            g_renderer->full_screen = true;
            g_renderer->ResetViewport();
        }
        game_running = 1;
        return;
    }

    // In the windowed modes the Resolution setting replaces the size passed in, and mode 1 then
    // replaces that with the desktop size. The caller's size counts only in mode 2 without a
    // setting.
    if (const char* res = settings_resolution()) resolution_parse(res, &width, &height);
    if (window_mode == 1) display_desktop_size(&width, &height);
    if (game_window) {
        window_set_client_size(game_window, width, height);
        window_set_topmost(game_window, window_mode == 1);
        if (window_mode == 1) window_raise(game_window);
        // Reads back what the window really got before the centres and the back buffer offset are
        // worked out from it.
        window_client_size(game_window, &screen_width, &screen_height);
    } else {
        screen_width = width;
        screen_height = height;
    }
    centres_update();
    virtual_backbuffer_place(game_window);
    if (g_renderer) g_renderer->ResetViewport();
}

void virtual_backbuffer_place(WindowHandle window)
{
    int w = display_width, h = display_height;
    if (window_mode == 1 || window_mode == 2) {
        if (window) window_client_size(window, &w, &h);
        else {
            w = screen_width;
            h = screen_height;
        }
    }
    // Centres the 640 x 480 area: a 1024 x 768 screen gives the offset 192, 144. On a smaller area
    // the offset is held at 0.
    virtual_backbuffer_x = (w - 640) / 2;
    virtual_backbuffer_y = (h - 480) / 2;
    if (virtual_backbuffer_x < 0) virtual_backbuffer_x = 0;
    if (virtual_backbuffer_y < 0) virtual_backbuffer_y = 0;
    // Mode 0 turns the accessibility shortcuts off; modes 1 and 2 put the user's saved state back.
    accessibility_shortcuts_set(window_mode != 0);
}

void frontend_area_offset(int* x, int* y)
{
    *x = virtual_backbuffer_x;
    *y = virtual_backbuffer_y;
}

// --- clock, input and cursor ------------------------------------------------------------------

int clock_ms()
{
    const uint32_t now = mm_time_ms();
    if (!g_clock_started) {
        g_clock_started = true;
        g_clock_base = now;
    }
    // The first call returns 0. The unsigned subtraction survives a wrap of the timer; the int
    // result turns negative after about 24.8 days.
    return static_cast<int>(now - g_clock_base);
}

void clock_ms_reset()
{
    // The base is not set here: the next clock_ms call takes the time at that moment as the new
    // zero.
    g_clock_started = false;
}

uint32_t window_key_next()
{
    pump_messages();
    // Returns a character, or 0 when none is waiting. Messages are pumped first so that the newest
    // key presses are included.
    return key_ring_pop(char_ring);
}

uint32_t window_keycode_next()
{
    pump_messages();
    return key_ring_pop(key_ring);
}

int scan_code_held(int scan_code)
{
    const int vk = scan_to_vk(scan_code);
    // A scan code without a virtual key counts as not held. This reads the key's present state and
    // takes nothing from the rings.
    return vk && vk_held(vk) ? 1 : 0;
}

void mouse_recenter()
{
    // The stored position measured from the window's bottom-right corner
    // comes back to the same client position.
    window_warp_pointer(game_window, mouse_x, mouse_y);
}

void cursor_show(int flag)
{
    if (flag == cursor_shown) return;
    // Remembered even without a renderer; the next WMSG_SETCURSOR with one applies it.
    cursor_shown = flag;
    if (g_renderer) g_renderer->ShowMouseCursor(flag != 0);
}

// --- settings accessors -------------------------------------------------------------------------

namespace {

// A setting's value, looked up by name once and again only after a setting
// changed: the frames ask for some of these thousands of times.
template <typename T>
class kept_setting {
public:
    // Only the pointer to the name is kept, so the text must outlive the object; the accessors
    // below pass string literals.
    kept_setting(T (settings::*get)(const char*) const, const char* name) : get_(get), name_(name) {}
    T operator()()
    {
        // known_ is needed for the first call, since value_changes could still equal the starting
        // 0 of seen_. A change to any setting makes each accessor look its own value up once more.
        if (!known_ || settings::value_changes() != seen_) {
            value_ = (game_settings().*get_)(name_);
            seen_ = settings::value_changes();
            known_ = true;
        }
        return value_;
    }

private:
    T (settings::*get_)(const char*) const;
    const char* name_;
    T value_{};
    uint32_t seen_ = 0;
    bool known_ = false;
};

// These three bind the getter that fits the value's type, so an accessor states just its setting's
// name.
kept_setting<const char*> kept_text(const char* name) { return {&settings::SettingGetString, name}; }
kept_setting<bool> kept_flag(const char* name) { return {&settings::SettingGetBool, name}; }
kept_setting<int32_t> kept_number(const char* name) { return {&settings::SettingGetInt, name}; }

}  // namespace

// Each accessor owns one static cache, built on its first call. For text settings the kept value
// is the pointer itself, so callers should ask again rather than store it across a change of
// settings.
const char* settings_resolution() { static auto kept = kept_text("Resolution"); return kept(); }
bool settings_specular_lighting() { static auto kept = kept_flag("SpecularLighting"); return kept(); }
bool settings_compressed_textures() { static auto kept = kept_flag("CompressedTextures"); return kept(); }
bool settings_hardware_tl() { static auto kept = kept_flag("HardwareTL"); return kept(); }
int settings_player_profile() { static auto kept = kept_number("PlayerProfile"); return kept(); }
bool settings_preload_models() { static auto kept = kept_flag("PreloadModels"); return kept(); }
bool settings_preload_skel_models() { static auto kept = kept_flag("PreloadSkelModels"); return kept(); }
int settings_full_screen_aa() { static auto kept = kept_number("FullScreenAA"); return kept(); }
const char* settings_gamma() { static auto kept = kept_text("Gamma"); return kept(); }
bool settings_environment_map() { static auto kept = kept_flag("EnvironmentMap"); return kept(); }
bool settings_hyperspace_fx() { static auto kept = kept_flag("HyperspaceFX"); return kept(); }
const char* settings_terrain_visibility() { static auto kept = kept_text("TerrainVisibility"); return kept(); }
const char* settings_texture_filtering() { static auto kept = kept_text("TextureFiltering"); return kept(); }
const char* settings_npc_craft_gun_sounds() { static auto kept = kept_text("NpcCraftGunSounds"); return kept(); }
const char* settings_contrail_fx() { static auto kept = kept_text("ContrailFX"); return kept(); }
bool settings_optimize_models() { static auto kept = kept_flag("OptimizeModels"); return kept(); }
bool settings_impact_damage_fx() { static auto kept = kept_flag("ImpactDamageFX"); return kept(); }
bool settings_flight_path_trails() { static auto kept = kept_flag("FlightPathTrails"); return kept(); }
bool settings_dynamic_stars_fx() { static auto kept = kept_flag("DynamicStarsFX"); return kept(); }
bool settings_leak_damage_fx() { static auto kept = kept_flag("LeakDamageFX"); return kept(); }
bool settings_exploding_child_fx() { static auto kept = kept_flag("ExplodingChildParticleFX"); return kept(); }
bool settings_explosion_fragments() { static auto kept = kept_flag("ExplosionFragments"); return kept(); }
bool settings_pte_grass() { static auto kept = kept_flag("PteGrass"); return kept(); }
bool settings_pte_trees() { static auto kept = kept_flag("PteTrees"); return kept(); }
bool settings_pte_flocks() { static auto kept = kept_flag("PteFlocks"); return kept(); }
bool settings_pte_ocean_detail_mesh() { static auto kept = kept_flag("PteOceanDetailMesh"); return kept(); }
bool settings_pte_ocean_detail_texture() { static auto kept = kept_flag("PteOceanDetailTexture"); return kept(); }
bool settings_pte_ground_detail_mesh() { static auto kept = kept_flag("PteGroundDetailMesh"); return kept(); }
bool settings_pte_ground_detail_texture() { static auto kept = kept_flag("PteGroundDetailTexture"); return kept(); }
bool settings_pte_cloud_plane() { static auto kept = kept_flag("PteCloudPlane"); return kept(); }
bool settings_pte_no_cloud_shader() { static auto kept = kept_flag("PteNoCloudShader"); return kept(); }
bool settings_pte_no_ocean_shader() { static auto kept = kept_flag("PteNoOceanShader"); return kept(); }
int settings_exit_option() { static auto kept = kept_number("ExitOption"); return kept(); }
// Writes to the settings and not to the cache; settings_exit_option picks the new value up when
// value_changes moves.
void settings_set_exit_option(int value) { game_settings().SettingSetInt("ExitOption", value); }
bool settings_default_roll_yaw() { static auto kept = kept_flag("DefaultRollYaw"); return kept(); }
int settings_flight_dynamics() { static auto kept = kept_number("FlightDynamics"); return kept(); }
int settings_sound_fx_volume() { static auto kept = kept_number("SoundFXVolume"); return kept(); }
int settings_music_volume() { static auto kept = kept_number("MusicVolume"); return kept(); }
const char* settings_lighting_quality() { static auto kept = kept_text("LightingQuality"); return kept(); }
