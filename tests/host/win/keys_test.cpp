/*
 * Checks the keyboard lookups and the held-key state. A table of cases takes an SDL scancode and a
 * NumLock state to a scan code, extended flag, virtual key and device code, then goes back from
 * the device code to the scancode. Further tests convert virtual keys to characters, scan codes to
 * virtual keys and Unicode to Windows-1252. The held-key tests feed presses and releases into
 * state that outlives a test, so their fixture clears it before and after.
 */
#include "host/win/keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// One key under one NumLock state and the four codes expected for it. In most rows the device code
// is the scan code, plus 0x80 when extended is set: Up is 72 (0x48) and extended, so 0xC8. NumLock
// and Pause go the other way round: both have scan code 69 (0x45), but the extended NumLock
// reports 0x45 and the plain Pause 0xC5.
struct IdentityCase {
    SDL_Scancode sdl;
    bool numlock;
    int scan;
    bool extended;
    int vk;
    int device_code;
};

// The codes the window messages and the keyboard device report for keys
// whose codes are easy to get wrong: the navigation block answers with the
// keypad's make codes, right-hand modifiers with the left ones' plus E0.
TEST(KeyIdentity, ScanCodesVirtualKeysAndDeviceCodes)
{
    // Keypad 8 is listed under both NumLock states: its virtual key changes, while its scan and
    // device codes stay the same. Delete keeps its virtual key even with NumLock on, because it is
    // not a keypad key.
    const IdentityCase cases[] = {
        {SDL_SCANCODE_UP, false, 72, true, vkey::up, 0xC8},
        {SDL_SCANCODE_KP_8, true, 72, false, vkey::numpad0 + 8, 0x48},
        {SDL_SCANCODE_KP_8, false, 72, false, vkey::up, 0x48},
        {SDL_SCANCODE_KP_5, false, 76, false, vkey::clear, 0x4C},
        {SDL_SCANCODE_KP_PERIOD, true, 83, false, vkey::decimal, 0x53},
        {SDL_SCANCODE_DELETE, true, 83, true, vkey::del, 0xD3},
        {SDL_SCANCODE_HOME, false, 71, true, vkey::home, 0xC7},
        {SDL_SCANCODE_PAGEDOWN, false, 81, true, vkey::page_down, 0xD1},
        {SDL_SCANCODE_INSERT, false, 82, true, vkey::insert, 0xD2},
        {SDL_SCANCODE_RCTRL, false, 29, true, vkey::control, 0x9D},
        {SDL_SCANCODE_RALT, false, 56, true, vkey::alt, 0xB8},
        {SDL_SCANCODE_KP_ENTER, false, 28, true, vkey::enter, 0x9C},
        {SDL_SCANCODE_RETURN, false, 28, false, vkey::enter, 0x1C},
        {SDL_SCANCODE_LSHIFT, false, 42, false, vkey::shift, 0x2A},
        {SDL_SCANCODE_RSHIFT, false, 54, false, vkey::shift, 0x36},
        {SDL_SCANCODE_KP_DIVIDE, false, 53, true, vkey::divide, 0xB5},
        {SDL_SCANCODE_F10, false, 68, false, vkey::f1 + 9, 0x44},
        {SDL_SCANCODE_F11, false, 87, false, vkey::f1 + 10, 0x57},
        {SDL_SCANCODE_NUMLOCKCLEAR, false, 69, true, vkey::num_lock, 0x45},
        {SDL_SCANCODE_PAUSE, false, 69, false, vkey::pause, 0xC5},
        {SDL_SCANCODE_A, false, 30, false, 'A', 0x1E},
        {SDL_SCANCODE_0, false, 11, false, '0', 0x0B},
        {SDL_SCANCODE_LGUI, false, 91, true, vkey::left_win, 0xDB},
    };
    for (const IdentityCase& c : cases) {
        const KeyIdentity k = key_identity(c.sdl, c.numlock);
        SCOPED_TRACE(SDL_GetScancodeName(c.sdl));
        EXPECT_EQ(k.scan, c.scan);
        EXPECT_EQ(k.extended, c.extended);
        EXPECT_EQ(k.vk, c.vk);
        EXPECT_EQ(k.device_code, c.device_code);
        // The way back takes no NumLock state, so both keypad 8 rows must return the same scancode
        // from 0x48.
        EXPECT_EQ(key_scancode_for_device_code(c.device_code), c.sdl);
    }
    EXPECT_EQ(key_identity(SDL_SCANCODE_UNKNOWN, false).scan, 0);
}

TEST(KeyIdentity, CharactersOfVirtualKeys)
{
    EXPECT_EQ(vk_to_char('Q'), 'Q');
    EXPECT_EQ(vk_to_char('7'), '7');
    EXPECT_EQ(vk_to_char(vkey::numpad0 + 5), '5');
    EXPECT_EQ(vk_to_char(vkey::enter), 13);
    EXPECT_EQ(vk_to_char(vkey::escape), 27);
    EXPECT_EQ(vk_to_char(vkey::back), 8);
    EXPECT_EQ(vk_to_char(vkey::tab), 9);
    EXPECT_EQ(vk_to_char(vkey::space), ' ');
    EXPECT_EQ(vk_to_char(vkey::add), '+');
    EXPECT_EQ(vk_to_char(vkey::oem_minus), '-');
    // Keys without a character give 0, so a caller can tell them from Enter, Tab and the like,
    // which do have one.
    EXPECT_EQ(vk_to_char(vkey::up), 0);
    EXPECT_EQ(vk_to_char(vkey::f1), 0);
    EXPECT_EQ(vk_to_char(vkey::shift), 0);
}

TEST(KeyIdentity, ScanCodesMapToTheirPlainKeys)
{
    // A bare scan code has no extended flag, so 72, shared by the Up arrow and keypad 8, gives the
    // navigation key.
    EXPECT_EQ(scan_to_vk(72), vkey::up);
    EXPECT_EQ(scan_to_vk(76), vkey::clear);
    // Here the two Shift keys come out by side, whereas key_identity gives the generic shift for
    // both.
    EXPECT_EQ(scan_to_vk(42), vkey::left_shift);
    EXPECT_EQ(scan_to_vk(54), vkey::right_shift);
    EXPECT_EQ(scan_to_vk(29), vkey::control);
    EXPECT_EQ(scan_to_vk(56), vkey::alt);
    EXPECT_EQ(scan_to_vk(30), 'A');
    EXPECT_EQ(scan_to_vk(69), vkey::num_lock);
    EXPECT_EQ(scan_to_vk(0), 0);
    EXPECT_EQ(scan_to_vk(250), 0);
}

TEST(KeyIdentity, Windows1252)
{
    EXPECT_EQ(unicode_to_cp1252('a'), 'a');
    EXPECT_EQ(unicode_to_cp1252(0xE9), 0xE9);    // é
    EXPECT_EQ(unicode_to_cp1252(0xFF), 0xFF);
    // These three lie above 0xFF in Unicode but have a place in the 0x80 to 0x9F range of
    // Windows-1252, so they need a lookup instead of being passed through like 0xE9.
    EXPECT_EQ(unicode_to_cp1252(0x20AC), 0x80);  // €
    EXPECT_EQ(unicode_to_cp1252(0x2019), 0x92);
    EXPECT_EQ(unicode_to_cp1252(0x0178), 0x9F);
    EXPECT_EQ(unicode_to_cp1252(0x0416), '?');   // Cyrillic Zhe has no place
    EXPECT_EQ(unicode_to_cp1252(0x85), '?');     // a C1 control is not the ellipsis
}

class HeldKeys : public ::testing::Test {
protected:
    // Only the keys are cleared here; NumLock is put back to off by TearDown, and a test that
    // depends on it sets it first.
    void SetUp() override { key_state_clear(); }
    void TearDown() override
    {
        key_state_clear();
        numlock_set(false);
    }
};

// The Up arrow and the keypad 8 both make the navigation key held with
// NumLock off; with NumLock on the keypad key is the digit key instead.
TEST_F(HeldKeys, NavigationAndKeypadShareKeys)
{
    numlock_set(false);
    key_state_note(SDL_SCANCODE_KP_8, true);
    EXPECT_TRUE(vk_held(vkey::up));
    EXPECT_FALSE(vk_held(vkey::numpad0 + 8));
    // The key is still down from before the switch, yet now answers as the digit. NumLock
    // therefore has to be applied when the question is asked, not when the press is noted.
    numlock_set(true);
    EXPECT_FALSE(vk_held(vkey::up));
    EXPECT_TRUE(vk_held(vkey::numpad0 + 8));
    // The keypad key is let go first, so that only the arrow can account for the held navigation
    // key below.
    key_state_note(SDL_SCANCODE_KP_8, false);
    key_state_note(SDL_SCANCODE_UP, true);
    EXPECT_TRUE(vk_held(vkey::up));
    EXPECT_FALSE(vk_held(vkey::numpad0 + 8));
}

TEST_F(HeldKeys, ModifiersBySideAndGeneric)
{
    key_state_note(SDL_SCANCODE_RCTRL, true);
    EXPECT_TRUE(vk_held(vkey::control));
    EXPECT_TRUE(vk_held(vkey::right_control));
    EXPECT_FALSE(vk_held(vkey::left_control));
    key_state_note(SDL_SCANCODE_RSHIFT, true);
    EXPECT_TRUE(vk_held(vkey::shift));
    EXPECT_FALSE(vk_held(vkey::left_shift));
    // Pause and NumLock share scan code 69, so a held key must not be identified by that number
    // alone.
    key_state_note(SDL_SCANCODE_PAUSE, true);
    EXPECT_TRUE(vk_held(vkey::pause));
    EXPECT_FALSE(vk_held(vkey::num_lock));
    // Nothing was released above, so the clear itself has to let go of the keys.
    key_state_clear();
    EXPECT_FALSE(vk_held(vkey::control));
    EXPECT_FALSE(vk_held(vkey::pause));
}

}  // namespace
