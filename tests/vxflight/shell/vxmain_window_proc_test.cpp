// The window procedure driven by scripted messages: key rings, the
// character suppression, Shift and Alt, the mouse state, focus and sizes.
#include <SDL.h>

#include "tests/vxflight/shell/vxmain_fixture.h"

std::vector<int> WindowGlobals::quits;

namespace {

using WindowProcedure = WindowGlobals;

void key_down(int vk, int scan, bool extended = false)
{
    window_proc(nullptr, WMSG_KEYDOWN, vk, key_lparam(scan, extended, false, false, false));
}
void key_up(int vk, int scan)
{
    window_proc(nullptr, WMSG_KEYUP, vk, key_lparam(scan, false, false, true, true));
}
void sys_key_down(int vk, int scan)
{
    window_proc(nullptr, WMSG_SYSKEYDOWN, vk, key_lparam(scan, false, true, false, false));
}
void sys_key_up(int vk, int scan)
{
    window_proc(nullptr, WMSG_SYSKEYUP, vk, key_lparam(scan, false, false, true, true));
}
void character(int c)
{
    window_proc(nullptr, WMSG_CHAR, c, 0);
}

std::vector<uint32_t> drain(KeyRing& ring)
{
    std::vector<uint32_t> out;
    while (uint32_t v = key_ring_pop(ring)) out.push_back(v);
    return out;
}

void sdl_key(SDL_Scancode sc, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    msg_feed_sdl_event(e);
}

void sdl_text(const char* t)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", t);
    msg_feed_sdl_event(e);
}

TEST_F(WindowProcedure, KeypadDigitWithNumLockGivesItsCharacterOnce)
{
    numlock_set(true);
    sdl_key(SDL_SCANCODE_KP_5, true);
    sdl_text("5");
    sdl_key(SDL_SCANCODE_KP_5, false);
    run_queue();
    EXPECT_EQ(drain(char_ring), std::vector<uint32_t>{'5'});
    EXPECT_EQ(drain(key_ring), std::vector<uint32_t>{(76u << 8) | '5'});
}

// The Up arrow and the keypad 8 both report scan code 72; with NumLock the
// keypad key is a digit as well.
TEST_F(WindowProcedure, UpArrowAndKeypad8BothGive72)
{
    sdl_key(SDL_SCANCODE_UP, true);
    sdl_key(SDL_SCANCODE_UP, false);
    sdl_key(SDL_SCANCODE_KP_8, true);
    sdl_key(SDL_SCANCODE_KP_8, false);
    numlock_set(true);
    sdl_key(SDL_SCANCODE_KP_8, true);
    sdl_text("8");
    run_queue();
    EXPECT_EQ(drain(key_ring), (std::vector<uint32_t>{72u << 8, 72u << 8, (72u << 8) | '8'}));
    EXPECT_EQ(drain(char_ring), std::vector<uint32_t>{'8'});
}

struct SuppressCase {
    int vk, scan;
    bool extended;
    bool passes;
};

// Each key-down decides whether the character message after it reaches the ring.
TEST_F(WindowProcedure, EachKeyDownDecidesWhetherTheNextCharacterPasses)
{
    const SuppressCase cases[] = {
        {'A', 30, false, true},
        {vkey::f1, 59, false, false},
        {vkey::f1 + 8, 67, false, false},
        {vkey::f1 + 9, 68, false, true},
        {vkey::num_lock, 69, true, true},
        {vkey::scroll_lock, 70, false, true},
        {vkey::up, 72, true, false},
        {vkey::subtract, 74, false, true},
        {vkey::add, 78, false, true},
        {vkey::del, 83, true, false},
        {vkey::decimal, 83, false, false},
        {vkey::oem_102, 86, false, true},
        {vkey::f1 + 10, 87, false, false},
        {vkey::f1 + 11, 88, false, false},
        {vkey::enter, 28, false, true},
    };
    for (const SuppressCase& c : cases) {
        key_ring_clear(char_ring);
        key_down(c.vk, c.scan, c.extended);
        character('q');
        character('r');   // only the one character after the key-down is held back
        const std::vector<uint32_t> want =
            c.passes ? std::vector<uint32_t>{'q', 'r'} : std::vector<uint32_t>{'r'};
        EXPECT_EQ(drain(char_ring), want) << "scan " << c.scan;
    }
    // A suppressing key-down is forgotten at the next key-down.
    key_down(vkey::f1, 59);
    key_down('B', 48);
    character('b');
    EXPECT_EQ(drain(char_ring), std::vector<uint32_t>{'b'});
    character(0);
    EXPECT_TRUE(drain(char_ring).empty());
}

TEST_F(WindowProcedure, ShiftAndAltBitsOfKeyPresses)
{
    key_down('A', 30);
    key_down(vkey::shift, 42);   // no entry for Shift itself
    key_down('A', 30);
    key_down('1', 2);            // Shift does not change the character of a digit key
    key_up(vkey::shift, 42);
    key_down(vkey::shift, 54);
    key_down('Q', 16);
    key_up(vkey::shift, 54);
    sys_key_down('X', 45);        // Alt not held: nothing
    sys_key_down(vkey::alt, 56);
    EXPECT_EQ(alt_held, 8);
    sys_key_down('X', 45);
    sys_key_up(vkey::alt, 56);
    key_down(vkey::escape, 1);
    const std::vector<uint32_t> want = {
        (30u << 8) | 'a',
        (30u << 8) | 'A' | KEY_ENTRY_SHIFT,
        (2u << 8) | '1' | KEY_ENTRY_SHIFT,
        (16u << 8) | 'Q' | KEY_ENTRY_SHIFT,
        (45u << 8) | 'x' | KEY_ENTRY_ALT,
        (1u << 8) | 27,
    };
    EXPECT_EQ(drain(key_ring), want);
    EXPECT_EQ(shift_held, 0);
    EXPECT_EQ(alt_held, 0);
}

TEST_F(WindowProcedure, F10AndAltKeysThroughTheTranslation)
{
    sdl_key(SDL_SCANCODE_F10, true);
    sdl_key(SDL_SCANCODE_F10, false);
    sdl_key(SDL_SCANCODE_LALT, true);
    sdl_key(SDL_SCANCODE_F10, true);
    sdl_key(SDL_SCANCODE_M, true);
    sdl_text("m");                    // a system character: not in the ring
    sdl_key(SDL_SCANCODE_M, false);
    sdl_key(SDL_SCANCODE_F4, true);   // Alt+F4 is taken by the accelerator
    sdl_key(SDL_SCANCODE_LALT, false);
    run_queue();
    EXPECT_EQ(drain(key_ring), (std::vector<uint32_t>{0x4400, 0x4400, (50u << 8) | 'm' | KEY_ENTRY_ALT}));
    EXPECT_TRUE(drain(char_ring).empty());
    EXPECT_EQ(alt_held, 0);
}

TEST_F(WindowProcedure, KeyRingsHoldFifteenEntries)
{
    for (KeyRing* ring : {&char_ring, &key_ring}) {
        key_ring_clear(*ring);
        for (uint32_t i = 1; i <= 15; ++i) key_ring_push(*ring, i);
        std::vector<uint32_t> want;
        for (uint32_t i = 1; i <= 15; ++i) want.push_back(i);
        EXPECT_EQ(drain(*ring), want);
        for (uint32_t i = 1; i <= 16; ++i) key_ring_push(*ring, i);
        EXPECT_EQ(key_ring_pop(*ring), 0u);   // the 16th push made it read as empty
        key_ring_push(*ring, 99);
        EXPECT_EQ(drain(*ring), std::vector<uint32_t>{99});
    }
    // Sixteen presses of a key nobody reads leave the ring empty.
    key_ring_clear(key_ring);
    for (int i = 0; i < 16; ++i) key_down('A', 30);
    EXPECT_EQ(key_ring_pop(key_ring), 0u);
}

TEST_F(WindowProcedure, MouseState)
{
    window_proc(nullptr, WMSG_MOUSEMOVE, MOUSE_KEY_LEFT | MOUSE_KEY_MIDDLE | MOUSE_KEY_SHIFT, 10 | (20 << 16));
    EXPECT_EQ(mouse_x, 10);
    EXPECT_EQ(mouse_y, 20);
    EXPECT_EQ(mouse_buttons, 5);
    EXPECT_EQ(mouse_buttons_prev, 0);
    window_proc(nullptr, WMSG_RBUTTONDOWN, MOUSE_KEY_RIGHT, 0xFFFB | (7 << 16));   // x = -5
    EXPECT_EQ(mouse_x, -5);
    EXPECT_EQ(mouse_y, 7);
    EXPECT_EQ(mouse_buttons, 2);
    EXPECT_EQ(mouse_buttons_prev, 5);
    window_proc(nullptr, WMSG_NCMOUSEMOVE, 0, 0);   // a button is held: the position stays
    EXPECT_EQ(mouse_x, -5);
    window_proc(nullptr, WMSG_RBUTTONUP, 0, 3 | (4 << 16));
    window_proc(nullptr, WMSG_NCMOUSEMOVE, 0, 0);
    EXPECT_EQ(mouse_x, -1);
    EXPECT_EQ(mouse_y, -1);
    EXPECT_TRUE(renderer_.calls.empty());

    // The renderer's cursor follows the pointer in full screen and in both
    // window modes (it draws the cursor over its frames itself).
    g_renderer = &renderer_;
    for (int mode : {0, 1, 2}) {
        renderer_.calls.clear();
        window_mode = mode;
        window_proc(nullptr, WMSG_MOUSEMOVE, 0, (30 + mode) | (40 << 16));
        EXPECT_EQ(renderer_.calls, std::vector<std::string>{"SetMouseCursorPos " + std::to_string(30 + mode) + " 40"})
            << "window mode " << mode;
    }
}

TEST_F(WindowProcedure, FocusHitTestsAndSystemCommands)
{
    window_mode = 0;
    window_proc(nullptr, WMSG_KILLFOCUS, 0, 0);
    EXPECT_EQ(focus_lost, 0);   // full screen keeps no focus flag
    for (int mode : {1, 2}) {
        window_mode = mode;
        window_proc(nullptr, WMSG_KILLFOCUS, 0, 0);
        EXPECT_EQ(focus_lost, 1);
        window_proc(nullptr, WMSG_SETFOCUS, 0, 0);
        EXPECT_EQ(focus_lost, 0);
    }
    window_mode = 1;
    EXPECT_EQ(window_proc(nullptr, WMSG_NCHITTEST, 0, 0), HIT_CLIENT);
    EXPECT_EQ(window_proc(nullptr, WMSG_SYSCOMMAND, SYSCMD_MOVE | 2, 0), 1);
    EXPECT_EQ(window_proc(nullptr, WMSG_SYSCOMMAND, SYSCMD_MONITOR_POWER, 0), 1);
    window_mode = 2;
    EXPECT_EQ(window_proc(nullptr, WMSG_NCHITTEST, 0, 0), 0);
    EXPECT_EQ(window_proc(nullptr, WMSG_SYSCOMMAND, SYSCMD_MOVE, 0), 0);

    // Gaining the focus presents once without the virtual buffer.
    g_renderer = &renderer_;
    window_proc(nullptr, WMSG_SETFOCUS, 0, 0);
    EXPECT_EQ(renderer_.calls, std::vector<std::string>{"Flip -1 0 0"});
    // With a renderer the cursor message shows its cursor by the flag.
    renderer_.calls.clear();
    cursor_shown = 0;
    EXPECT_EQ(window_proc(nullptr, WMSG_SETCURSOR, 0, HIT_CLIENT), 1);
    EXPECT_EQ(renderer_.calls, std::vector<std::string>{"ShowMouseCursor 0"});
}

TEST_F(WindowProcedure, MinimiseMarkAndRestore)
{
    g_renderer = &renderer_;
    window_proc(nullptr, WMSG_SIZE, SIZE_RESTORED, 800 | (600 << 16));
    EXPECT_EQ(client_width, 800);
    EXPECT_EQ(client_height, 600);
    EXPECT_TRUE(renderer_.calls.empty());   // never minimised: nothing to restore
    window_proc(nullptr, WMSG_SIZE, SIZE_MINIMISED, 0);
    EXPECT_TRUE(renderer_.minimised);
    window_proc(nullptr, WMSG_SIZE, SIZE_RESTORED, 800 | (600 << 16));
    EXPECT_EQ(renderer_.calls, (std::vector<std::string>{"EndRenderToTexture", "ResetViewport"}));
    EXPECT_TRUE(renderer_.minimised);   // the mark stays: the renderer's own business
}

// Destroying the window releases the graphics and posts the quit message.
TEST_F(WindowProcedure, DestroyReleasesAndPostsQuit)
{
    g_renderer = &renderer_;
    virtual_backbuffer_texture = 7;
    quits.clear();
    window_proc(nullptr, WMSG_DESTROY, 0, 0);
    EXPECT_EQ(renderer_.calls, (std::vector<std::string>{"EndScene", "FreeTexture 7", "ReleaseDevice"}));
    EXPECT_EQ(virtual_backbuffer_texture, -1);
    run_queue();
    EXPECT_EQ(quits, std::vector<int>{0});
}

// With the real window: the pump behind window_keycode_next delivers the
// messages of the window, and closing it ends in the quit message.
TEST_F(WindowProcedure, RealWindowPumpAndClose)
{
    window_mode = 2;
    ASSERT_NE(window_create(game_window_title(), 0, 0, 640, 480, WINDOW_FRAMED, window_proc), nullptr);
    ASSERT_NE(game_window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(game_window), "TALVORN - SHORES OF EMBER (Version 1.00.11DEMO of Jan 12 2006)");
    sdl_key(SDL_SCANCODE_G, true);
    sdl_text("g");
    EXPECT_EQ(window_keycode_next(), (34u << 8) | 'g');
    EXPECT_EQ(window_keycode_next(), 0u);
    EXPECT_EQ(window_key_next(), static_cast<uint32_t>('g'));
    EXPECT_EQ(window_key_next(), 0u);

    quits.clear();
    SDL_Event e{};
    e.type = SDL_QUIT;   // SIGTERM comes as this
    msg_feed_sdl_event(e);
    run_queue();
    EXPECT_EQ(game_window, nullptr);
    EXPECT_EQ(window_current(), nullptr);
    EXPECT_EQ(quits, std::vector<int>{0});
}

TEST_F(WindowProcedure, ScanCodeHeldFollowsTheKeys)
{
    key_state_note(SDL_SCANCODE_KP_8, true);
    EXPECT_EQ(scan_code_held(72), 1);   // NumLock off: the keypad key is the Up key
    numlock_set(true);
    EXPECT_EQ(scan_code_held(72), 0);   // now the keypad digit: the input layer asks for it apart
    key_state_note(SDL_SCANCODE_UP, true);
    EXPECT_EQ(scan_code_held(72), 1);
    key_state_note(SDL_SCANCODE_LSHIFT, true);
    EXPECT_EQ(scan_code_held(42), 1);
    EXPECT_EQ(scan_code_held(54), 0);
    key_state_note(SDL_SCANCODE_RALT, true);
    EXPECT_EQ(scan_code_held(56), 1);
    EXPECT_EQ(scan_code_held(0), 0);
}

}  // namespace
