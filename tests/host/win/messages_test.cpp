/*
 * Feeds hand-made SDL events to the translator and compares the window messages that come out, in
 * order. The fixture's helpers build the events, and drain empties the queue into pairs of message
 * and wparam, handing over the full messages where a test needs lparam. The queue, the held keys
 * and NumLock are shared state and are reset around each test. Within a test the order of events
 * matters, since the modifiers held at that moment decide which message a key makes.
 */
#include "host/win/messages.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/win/keys.h"

namespace {

// The part of a message that most tests compare; lparam is left out and checked separately where
// it matters.
struct Got {
    uint32_t message;
    uintptr_t wparam;
    bool operator==(const Got& o) const { return message == o.message && wparam == o.wparam; }
};

// Lets a failed comparison print the pairs in readable form instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Got& g)
{
    return os << "{" << g.message << ", " << g.wparam << "}";
}

class MessageTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Events still waiting in SDL's own queue are dropped as well, but only if its event
        // subsystem has been started.
        if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        msg_queue_clear();
        key_state_clear();
        numlock_set(false);
    }
    void TearDown() override
    {
        msg_queue_clear();
        key_state_clear();
        numlock_set(false);
    }

    // The event is zeroed, so its repeat field stays 0 even for a second press. An auto-repeat has
    // to be recognised from the key already being held.
    static void key(SDL_Scancode sc, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        msg_feed_sdl_event(e);
    }
    static void text(const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copying at most one byte less than the field leaves its last byte at the zero set above,
        // so the text stays terminated even if it is cut.
        std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        msg_feed_sdl_event(e);
    }
    static void window_event(Uint8 ev, int d1 = 0, int d2 = 0)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = ev;
        e.window.data1 = d1;
        e.window.data2 = d2;
        msg_feed_sdl_event(e);
    }
    // Removes messages until the queue is empty, so a second call returns only what was fed in
    // between. With full given, the whole messages are appended to it at the same indexes as the
    // result, provided it was empty.
    static std::vector<Got> drain(std::vector<WinMsg>* full = nullptr)
    {
        std::vector<Got> out;
        WinMsg m;
        while (msg_peek_remove(&m)) {
            out.push_back({m.message, m.wparam});
            if (full) full->push_back(m);
        }
        return out;
    }
};

// Keys that text input never delivers get their characters right after the key-down.
TEST_F(MessageTranslation, ControlCharactersFollowTheirKeyDown)
{
    key(SDL_SCANCODE_RETURN, true);
    key(SDL_SCANCODE_RETURN, false);
    key(SDL_SCANCODE_BACKSPACE, true);
    key(SDL_SCANCODE_TAB, true);
    key(SDL_SCANCODE_ESCAPE, true);
    // The keypad's Enter gives the same virtual key and character as Return, so its pair looks the
    // same here.
    key(SDL_SCANCODE_KP_ENTER, true);
    const std::vector<Got> want = {
        {WMSG_KEYDOWN, vkey::enter},  {WMSG_CHAR, 13}, {WMSG_KEYUP, vkey::enter},
        {WMSG_KEYDOWN, vkey::back},   {WMSG_CHAR, 8},  {WMSG_KEYDOWN, vkey::tab},
        {WMSG_CHAR, 9},               {WMSG_KEYDOWN, vkey::escape}, {WMSG_CHAR, 27},
        {WMSG_KEYDOWN, vkey::enter},  {WMSG_CHAR, 13},
    };
    EXPECT_EQ(drain(), want);
}

TEST_F(MessageTranslation, ControlLettersAndTextInWindows1252)
{
    key(SDL_SCANCODE_LCTRL, true);
    // With Ctrl held, the key-down itself brings the control character, numbered by the letter's
    // place in the alphabet: A gives 1 and Z gives 26.
    key(SDL_SCANCODE_A, true);
    text("a");                       // a desktop that still sends the letter: dropped
    key(SDL_SCANCODE_Z, true);
    key(SDL_SCANCODE_A, false);
    key(SDL_SCANCODE_Z, false);
    // Ctrl has to be up before the next text, which would otherwise be dropped like the one above.
    key(SDL_SCANCODE_LCTRL, false);
    key(SDL_SCANCODE_E, true);
    // One text event holds seven bytes of UTF-8 but makes three messages, one for each character:
    // 0xE9, 0x80 and a question mark for the letter Windows-1252 lacks.
    text("\xC3\xA9\xE2\x82\xAC\xD0\x96");   // é € Ж
    const std::vector<Got> want = {
        {WMSG_KEYDOWN, vkey::control}, {WMSG_KEYDOWN, 'A'}, {WMSG_CHAR, 1},
        {WMSG_KEYDOWN, 'Z'},           {WMSG_CHAR, 26},     {WMSG_KEYUP, 'A'},
        {WMSG_KEYUP, 'Z'},             {WMSG_KEYUP, vkey::control},
        {WMSG_KEYDOWN, 'E'},           {WMSG_CHAR, 0xE9},   {WMSG_CHAR, 0x80},
        {WMSG_CHAR, '?'},
    };
    EXPECT_EQ(drain(), want);
}

// Alt, F10 and keys pressed with Alt are system keys; their characters are system characters.
TEST_F(MessageTranslation, SystemKeys)
{
    key(SDL_SCANCODE_F10, true);
    key(SDL_SCANCODE_F10, false);
    key(SDL_SCANCODE_LALT, true);
    key(SDL_SCANCODE_X, true);
    text("x");
    key(SDL_SCANCODE_X, false);
    key(SDL_SCANCODE_LALT, false);
    // Ctrl goes down before Alt, so the Alt press already finds it held and becomes a plain key
    // message.
    key(SDL_SCANCODE_LCTRL, true);
    key(SDL_SCANCODE_LALT, true);   // Ctrl+Alt: plain key messages
    std::vector<WinMsg> full;
    const std::vector<Got> want = {
        {WMSG_SYSKEYDOWN, vkey::f1 + 9}, {WMSG_SYSKEYUP, vkey::f1 + 9}, {WMSG_SYSKEYDOWN, vkey::alt},
        {WMSG_SYSKEYDOWN, 'X'},          {WMSG_SYSCHAR, 'x'},           {WMSG_SYSKEYUP, 'X'},
        {WMSG_SYSKEYUP, vkey::alt},      {WMSG_KEYDOWN, vkey::control}, {WMSG_KEYDOWN, vkey::alt},
    };
    EXPECT_EQ(drain(&full), want);
    ASSERT_EQ(full.size(), want.size());
    // Index 3 is the press of X and index 5 its release. Bits 16 to 23 of lparam hold the scan
    // code, 45 for X.
    const uint32_t lp = static_cast<uint32_t>(full[3].lparam);
    EXPECT_EQ((lp >> 16) & 0xFF, 45u);
    EXPECT_TRUE(lp & KEY_LPARAM_ALT);
    EXPECT_FALSE(lp & KEY_LPARAM_RELEASED);
    EXPECT_TRUE(static_cast<uint32_t>(full[5].lparam) & KEY_LPARAM_RELEASED);
}

TEST_F(MessageTranslation, KeyParametersCarryScanCodeExtendedAndRepeat)
{
    key(SDL_SCANCODE_UP, true);
    // No release comes between the two presses, so only the second carries the was-down flag.
    key(SDL_SCANCODE_UP, true);   // auto-repeat
    key(SDL_SCANCODE_KP_8, true);
    std::vector<WinMsg> full;
    drain(&full);
    ASSERT_EQ(full.size(), 3u);
    const uint32_t a = static_cast<uint32_t>(full[0].lparam), b = static_cast<uint32_t>(full[1].lparam),
                   c = static_cast<uint32_t>(full[2].lparam);
    EXPECT_EQ((a >> 16) & 0xFF, 72u);
    EXPECT_TRUE(a & KEY_LPARAM_EXTENDED);
    EXPECT_FALSE(a & KEY_LPARAM_WAS_DOWN);
    EXPECT_TRUE(b & KEY_LPARAM_WAS_DOWN);
    // Scan code and virtual key are the same as for the arrow; only the extended flag tells the
    // two keys apart.
    EXPECT_EQ((c >> 16) & 0xFF, 72u);
    EXPECT_FALSE(c & KEY_LPARAM_EXTENDED);
    EXPECT_EQ(full[2].wparam, static_cast<uintptr_t>(vkey::up));   // NumLock off
}

TEST_F(MessageTranslation, NumLockPressTogglesKeypadKeys)
{
    // The fixture starts with NumLock off. The press turns it on, and the release must not turn it
    // back.
    key(SDL_SCANCODE_NUMLOCKCLEAR, true);
    key(SDL_SCANCODE_NUMLOCKCLEAR, false);
    EXPECT_TRUE(numlock_on());
    key(SDL_SCANCODE_KP_5, true);
    // The digit comes from the text event alone: the keypad key-down adds no character of its own,
    // or there would be two.
    text("5");
    const std::vector<Got> want = {
        {WMSG_KEYDOWN, vkey::num_lock}, {WMSG_KEYUP, vkey::num_lock},
        {WMSG_KEYDOWN, vkey::numpad0 + 5}, {WMSG_CHAR, '5'},
    };
    EXPECT_EQ(drain(), want);
}

TEST_F(MessageTranslation, MouseFocusSizeAndClose)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 50;
    msg_feed_sdl_event(e);
    // SDL_Event is a union, so it is zeroed before its next use to keep the motion's fields out of
    // the button event.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 101;
    e.button.y = 51;
    msg_feed_sdl_event(e);
    // Only the type changes; button and position stay as set for the press.
    e.type = SDL_MOUSEBUTTONUP;
    msg_feed_sdl_event(e);
    window_event(SDL_WINDOWEVENT_LEAVE);
    window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    window_event(SDL_WINDOWEVENT_MINIMIZED);
    window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    window_event(SDL_WINDOWEVENT_CLOSE);
    e = SDL_Event{};
    e.type = SDL_QUIT;   // comes with the close of the last window: one close only
    msg_feed_sdl_event(e);
    std::vector<WinMsg> full;
    // Motion and loss of focus each make two messages, and the final quit makes none. The release
    // reports wparam 0 because no button is down any more.
    const std::vector<Got> want = {
        {WMSG_SETCURSOR, 0},       {WMSG_MOUSEMOVE, 0},
        {WMSG_RBUTTONDOWN, MOUSE_KEY_RIGHT}, {WMSG_RBUTTONUP, 0},
        {WMSG_NCMOUSEMOVE, 0},     {WMSG_ACTIVATEAPP, 0},
        {WMSG_KILLFOCUS, 0},       {WMSG_SIZE, SIZE_MINIMISED},
        {WMSG_SIZE, SIZE_RESTORED}, {WMSG_CLOSE, 0},
    };
    EXPECT_EQ(drain(&full), want);
    ASSERT_EQ(full.size(), want.size());
    // The low 16 bits carry x or the width, the high 16 bits y or the height: 100 and 50 give
    // 3276900.
    EXPECT_EQ(full[1].lparam, 100 | (50 << 16));
    EXPECT_EQ(full[8].lparam, 800 | (600 << 16));
}

TEST_F(MessageTranslation, QuitCarriesItsExitCodeAndAltF4IsTakenByTheAccelerator)
{
    msg_post_quit(-2);
    WinMsg m;
    ASSERT_TRUE(msg_peek_remove(&m));
    EXPECT_EQ(m.message, WMSG_QUIT);
    // The code is narrowed to 32 bits before it becomes signed, so -2 comes back whether or not
    // the wider wparam was sign-extended.
    EXPECT_EQ(static_cast<int>(static_cast<uint32_t>(m.wparam)), -2);

    key(SDL_SCANCODE_LALT, true);
    key(SDL_SCANCODE_F4, true);
    key(SDL_SCANCODE_LALT, false);
    // F4 was never released, so this is a repeated press, now without Alt. It must no longer count
    // as the accelerator.
    key(SDL_SCANCODE_F4, true);
    std::vector<WinMsg> full;
    drain(&full);
    ASSERT_EQ(full.size(), 4u);
    EXPECT_FALSE(msg_translate_accelerator(full[0]));   // Alt itself
    EXPECT_TRUE(msg_translate_accelerator(full[1]));    // Alt+F4
    EXPECT_FALSE(msg_translate_accelerator(full[3]));   // F4 alone
}

}  // namespace
