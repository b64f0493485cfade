/*
 * Checks the input path from SDL events to what the game reads: bound actions, flight control
 * axes, throttle and hats, and coded key presses. Events are fed straight into the input layer or
 * set on virtual SDL joysticks, then a poll takes a snapshot that the settings getters and the
 * controller functions read. Key presses travel separately, through the window's key ring and a
 * ring of injected presses, both drained by next_key. Much of the state is global, so the fixture
 * resets it before and after each of its tests. Joystick values must be followed by a poll before
 * they show in the getters.
 */
#include "vxflight/shell/input.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/input/input.h"
#include "host/win/keys.h"
#include "platform/settings.h"
#include "tests/support/testenv.h"
#include "vxflight/view/camera.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/orders.h"
#include "host/win/messages.h"
#include "vxflight/shell/vxmain.h"

namespace {

SDL_Event key_event(SDL_Scancode sc, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    return e;
}

// Holds or releases a key for both readers: the keyboard device and the
// window layer's held-key state.
void hold(SDL_Scancode sc, bool down = true)
{
    // The two readers do not feed each other here: a key sent to only one would be seen by the
    // action scan and missed by the held-key checks, or the other way round.
    input_feed_event(key_event(sc, down));
    key_state_note(sc, down);
}

// Takes SDL's button numbers, which start at 1 with the left button. The game's names count from 0
// in another order: left is MBUTTON00, but SDL's middle button, number 2, is MBUTTON02.
void mouse_button(int button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<uint8_t>(button);
    input_feed_event(e);
}

// Tells only the input layer about the focus. The game's own focus_lost flag is separate and is
// set directly by the tests that need it.
void focus(bool gained)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    input_feed_event(e);
}

// Makes a folder the current one for the lifetime of the object and returns to the old one
// afterwards. The checks are EXPECT because ASSERT cannot be used in a constructor or destructor.
class InFolder {
public:
    explicit InFolder(const std::string& path)
    {
        char buf[4096];
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~InFolder() { EXPECT_EQ(chdir(old_.c_str()), 0); }

private:
    std::string old_;
};

// The game's settings object with its devices opened, in a fresh folder.
class GameInput : public ::testing::Test {
protected:
    // The order matters: opening the devices needs both the settings object and the input system,
    // and the globals are reset before the devices open.
    void SetUp() override
    {
        settings_construct();
        ASSERT_NE(directinput_create(), nullptr);
        reset_globals();
        open_devices();
    }
    // Keys and buttons are released while the settings and the input system still exist; the
    // globals are cleared last, when nothing more will change them.
    void TearDown() override
    {
        for (SDL_Joystick* j : sticks) SDL_JoystickClose(j);
        hold_none();
        settings_destroy();
        directinput_release();
        reset_globals();
    }
    // Runs on both sides of a test so that neither an earlier test nor a failed one leaves held
    // keys, queued presses or a lost focus behind.
    static void reset_globals()
    {
        controller_state = controller_state_record{};
        focus_lost = 0;
        menu_current = nullptr;
        menu_state = 0;
        mouse_flight = 0;
        // Neither of the view states the mouse test uses, so mouse flight needs a test to choose
        // its view.
        view_state = -1;
        hud_centre_y = 0;
        // The mouse axis numbers below are worked out for this size.
        screen_width = 640;
        screen_height = 480;
        mouse_x = mouse_y = 0;
        numlock_set(false);
        key_ring_clear(key_ring);
        key_ring_clear(char_ring);
        key_state_clear();
        keyboard_open();
    }
    // Releases the keys found held and mouse buttons 1 to 8 whether or not they were pressed. Scan
    // code 0 is SDL's unknown key and is skipped. Virtual joystick buttons are not touched; a test
    // that presses one and needs it up again must release it itself.
    void hold_none()
    {
        for (int sc = 1; sc < SDL_NUM_SCANCODES; ++sc)
            if (scancode_held(sc)) hold(static_cast<SDL_Scancode>(sc), false);
        for (int b = 1; b <= 8; ++b) mouse_button(b, false);
    }
    // ASSERT leaves only this helper when it fails, not the test that called it.
    void open_devices() { ASSERT_TRUE(s().SettingsOpenDevices(nullptr, directinput_object())); }
    SettingsFile& s() { return game_settings(); }
    // Attaches a virtual controller and reopens the devices so that it is the joystick.
    SDL_Joystick* stick(int axes, int buttons, int hats)
    {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, axes, buttons, hats);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr);
        // Kept so that TearDown can close the handle.
        if (j) sticks.push_back(j);
        // SetUp opened the devices before this stick existed, so they must be opened again to find
        // it.
        open_devices();
        EXPECT_NE(s().joystick_device, nullptr);
        return j;
    }
    // Writes the settings and then has controller_setup take them over. That call also puts the
    // axis centres back to 32768, so a recentring does not survive it.
    void use_controller(int kind, int throttle = 0)
    {
        s().SettingSetInt("Controller", kind);
        s().SettingSetInt("Throttle", throttle);
        controller_setup();
    }
    // Declared before the InFolder member on purpose: members are built in this order and
    // destroyed in reverse, so the folder exists before it is entered and is left before it is
    // removed.
    testenv::TempDir dir;
    InFolder in{dir.path()};
    std::vector<SDL_Joystick*> sticks;
};

// --- bound actions -------------------------------------------------------------------

// The default bindings: a key with its modifiers finds the action bound to
// exactly that combination.
TEST_F(GameInput, BoundActionOfKeyWithModifiers)
{
    struct Case {
        std::vector<SDL_Scancode> keys;
        int32_t action;
    };
    // The keys of a case are held together. Left and right modifiers count the same, and an
    // unbound combination does not fall back to the plain key: W alone gives 33, but Alt+W gives
    // 0.
    const Case cases[] = {
        {{SDL_SCANCODE_W}, 33},                                        // MoveForward
        {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_W}, 50},                   // Run, not PitchLeft
        {{SDL_SCANCODE_RSHIFT, SDL_SCANCODE_W}, 50},
        {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_S}, 44},                   // PitchRight
        {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_T}, 12},                    // ElapseTime1
        {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_T}, 13},
        {{SDL_SCANCODE_RCTRL, SDL_SCANCODE_G}, 10},                    // ScreenShot, right Ctrl
        {{SDL_SCANCODE_G}, 93},                                        // WeaponMode
        {{SDL_SCANCODE_ESCAPE}, 15},
        {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_ESCAPE}, 11},
        {{SDL_SCANCODE_RALT, SDL_SCANCODE_J}, 16},                     // HatMode, right Alt
        {{SDL_SCANCODE_KP_MINUS}, 14},
        {{SDL_SCANCODE_F3}, 3},
        {{SDL_SCANCODE_LSHIFT}, 0},                                    // modifiers alone: nothing
        {{SDL_SCANCODE_LALT, SDL_SCANCODE_W}, 0},                      // nothing bound to Alt+W
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        for (SDL_Scancode k : c.keys) hold(k);
        EXPECT_EQ(s().SettingsNextAction(), c.action);
        // The walk ends after the one action, so the held modifiers add no action of their own.
        EXPECT_EQ(s().SettingsNextPolledAction(), 0);
        hold_none();
    }
}

// One snapshot is walked once: mouse buttons, controller buttons, keys; a
// new snapshot yields held inputs again.
TEST_F(GameInput, ScanWalksEveryPressedInputOnce)
{
    SDL_Joystick* v = stick(2, 12, 0);
    ASSERT_NE(v, nullptr);
    // SDL counts buttons from 0 and the binding names from 1, so index 1 is JBUTTON2.
    SDL_JoystickSetVirtualButton(v, 1, 1);   // JBUTTON2: FireMissile
    mouse_button(SDL_BUTTON_LEFT, true);     // MBUTTON00: FireWeapon
    hold(SDL_SCANCODE_D);                    // StrafeRight
    hold(SDL_SCANCODE_X);                    // Prone
    // SettingsNextAction takes a new snapshot and returns its first action;
    // SettingsNextPolledAction goes on through the same one. The second round therefore sees the
    // same inputs again although nothing was pressed anew.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(s().SettingsNextAction(), 32);
        EXPECT_EQ(s().SettingsNextPolledAction(), 18);
        EXPECT_EQ(s().SettingsNextPolledAction(), 36);
        EXPECT_EQ(s().SettingsNextPolledAction(), 47);
        EXPECT_EQ(s().SettingsNextPolledAction(), 0);
        // Asked again after its end, the walk stays at 0 and does not start over.
        EXPECT_EQ(s().SettingsNextPolledAction(), 0);
    }
    SDL_JoystickSetVirtualButton(v, 1, 0);
    mouse_button(SDL_BUTTON_LEFT, false);
    hold_none();
    EXPECT_EQ(s().SettingsNextAction(), 0);
}

TEST_F(GameInput, FormatButtonBinding)
{
    char out[64];
    // With nothing pressed there is no text, and null is returned instead of the buffer.
    EXPECT_EQ(s().FormatButtonBinding(out, sizeof out), nullptr);

    struct Case {
        std::vector<SDL_Scancode> keys;
        const char* text;   // null: no binding text
    };
    // The text drops the side of a modifier, so right Ctrl becomes CTRL, but it keeps the keypad
    // apart from the arrow keys: NUM8 and UP. A binding needs a named key, so a lone modifier or a
    // nameless key gives null.
    const Case cases[] = {
        {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_X}, "SHIFT+CTRL+ALT+X"},
        {{SDL_SCANCODE_RCTRL, SDL_SCANCODE_KP_ENTER}, "CTRL+NUMENTER"},
        {{SDL_SCANCODE_UP}, "UP"},
        {{SDL_SCANCODE_KP_8}, "NUM8"},
        {{SDL_SCANCODE_RALT, SDL_SCANCODE_DELETE}, "ALT+DEL"},
        {{SDL_SCANCODE_LSHIFT}, nullptr},             // a modifier alone
        {{SDL_SCANCODE_NONUSBACKSLASH}, nullptr},     // a key without a name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        for (SDL_Scancode k : c.keys) hold(k);
        const char* text = s().FormatButtonBinding(out, sizeof out);
        if (!c.text) {
            EXPECT_EQ(text, nullptr);
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, c.text);
        }
        hold_none();
    }
    // The text binds the same input again.
    hold(SDL_SCANCODE_LCTRL);
    hold(SDL_SCANCODE_PAGEUP);
    const char* text = s().FormatButtonBinding(out, sizeof out);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "CTRL+PGUP");
    s().ParseKeyBinding(45, text);
    // The flags here are shift, ctrl, alt, while key_code takes shift, alt, ctrl. Page Up is 201
    // in the bindings.
    EXPECT_EQ(s().KeyAction(201, false, true, false), 45);
    EXPECT_EQ(s().SettingsNextAction(), 45);
    hold_none();

    mouse_button(SDL_BUTTON_MIDDLE, true);
    hold(SDL_SCANCODE_A);
    // A is held as well, but the mouse button comes first, in the same order as the action scan.
    EXPECT_STREQ(s().FormatButtonBinding(out, sizeof out), "MBUTTON02");
    mouse_button(SDL_BUTTON_MIDDLE, false);
    SDL_Joystick* v = stick(2, 8, 0);
    ASSERT_NE(v, nullptr);
    SDL_JoystickSetVirtualButton(v, 4, 1);
    // Button index 4 is JBUTTON5, counted from 1.
    EXPECT_STREQ(s().FormatButtonBinding(out, sizeof out), "JBUTTON5");
}

TEST_F(GameInput, OpeningNeedsTheInputSystem)
{
    EXPECT_FALSE(s().SettingsOpenDevices(nullptr, nullptr));
}

// --- getters -----------------------------------------------------------------------------

TEST_F(GameInput, JoystickGettersAndMouseWheel)
{
    // Without a controller: absent.
    EXPECT_EQ(s().SettingsJoystickAxis(0), 0);
    // A missing hat reads -1, as a centred one does, because 0 would mean pushed up.
    EXPECT_EQ(s().SettingsJoystickPov(0), -1);
    EXPECT_EQ(s().SettingsJoystickAxisCount(), 0);
    EXPECT_EQ(s().SettingsJoystickPovCount(), 0);

    SDL_Joystick* v = stick(8, 4, 2);
    ASSERT_NE(v, nullptr);
    // The values all differ, so an axis that lands in the wrong place shows.
    const int16_t values[8] = {-1000, -2000, -3000, -4000, -5000, -6000, -7000, -8000};
    for (int a = 0; a < 8; ++a) SDL_JoystickSetVirtualAxis(v, a, values[a]);
    SDL_JoystickSetVirtualHat(v, 0, SDL_HAT_LEFT);
    s().SettingsPollDevices();
    EXPECT_EQ(s().SettingsJoystickAxisCount(), 8);
    EXPECT_EQ(s().SettingsJoystickPovCount(), 2);
    // A raw reading is 32768 plus the SDL value: -1000 gives 31768. SDL axis 5 arrives as axis 3
    // (32768 - 6000 = 26768) and SDL axis 6 as axis 6. SDL axes 3, 4 and 7 are not passed on, and
    // the places 4, 5 and 7 read 0.
    const int32_t expected[8] = {31768, 30768, 29768, 26768 /* Rz */, 0, 0, 25768 /* slider 0 */, 0};
    for (int a = 0; a < 8; ++a) EXPECT_EQ(s().SettingsJoystickAxis(a), expected[a]) << a;
    // An index out of range reads 0, like an absent axis.
    EXPECT_EQ(s().SettingsJoystickAxis(-1), 0);
    // Hat angles are hundredths of a degree clockwise from up, so left is 270 x 100.
    EXPECT_EQ(s().SettingsJoystickPov(0), 27000);
    EXPECT_EQ(s().SettingsJoystickPov(1), -1);   // centred
    EXPECT_EQ(s().SettingsJoystickPov(2), -1);   // no such hat

    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    input_feed_event(e);
    s().SettingsPollDevices();
    // One notch is 120, negative towards the user. The movement belongs to one poll only; the next
    // poll without an event reads 0.
    EXPECT_EQ(s().SettingsMouseWheel(), -120);
    s().SettingsPollDevices();
    EXPECT_EQ(s().SettingsMouseWheel(), 0);
}

// --- controller ----------------------------------------------------------------------------

TEST(Controller, ResponseCurve)
{
    struct Case {
        int32_t in, zone, out;
    };
    // Inside the zone the result is the square of the input divided by the zone, cut towards zero
    // and with the sign kept: 192 x 192 / 250 = 147.4 gives 147, and 20 x 20 / 25 gives 16. From
    // the edge of the zone outwards the input passes unchanged. Both rules agree at the edge (250
    // x 250 / 250 = 250), so the stick does not jump there.
    const Case cases[] = {
        {192, 250, 147}, {-192, 250, -147}, {249, 250, 248}, {250, 250, 250}, {251, 250, 251},
        {500, 250, 500}, {-500, 250, -500}, {1, 250, 0},     {0, 250, 0},     {20, 25, 16},
        {-20, 25, -16},  {24, 25, 23},      {25, 25, 25},    {-25, 25, -25},  {500, 25, 500},
    };
    for (const Case& c : cases) EXPECT_EQ(controller_curve(c.in, c.zone), c.out) << c.in << " / " << c.zone;
}

TEST_F(GameInput, JoystickAxesThroughTheCurve)
{
    SDL_Joystick* v = stick(6, 4, 0);
    ASSERT_NE(v, nullptr);
    use_controller(CONTROLLER_JOYSTICK);
    flight_control_record rec;
    struct Case {
        int sdl_axis;   // SDL axis 5 is Rz, the game's axis 3
        int16_t value;
        int axis;
        int32_t out;
    };
    // Outputs stay within -500 to 500, reached at the ends of the axis. The 147 for 12000 is the
    // curve's answer to 192 with a zone of 250. Small movements vanish: 100 on the twist axis
    // gives 0.
    const Case cases[] = {
        {0, 12000, 0, 147}, {0, -12000, 0, -147}, {1, 32767, 1, 500}, {1, -32768, 1, -500},
        {5, 100, 3, 0},     {5, 4000, 3, 16},     {5, 15540, 3, 246}, {5, 15604, 3, 250},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(v, c.sdl_axis, c.value);
        s().SettingsPollDevices();
        EXPECT_EQ(controller_axis(&rec, c.axis), c.out) << c.value;
        // The result is also stored in the record, which is what the reading without focus below
        // returns.
        EXPECT_EQ(rec.axis[c.axis], c.out);
    }
    EXPECT_TRUE(controller_has_twist_axis());
    // The option alone hides the twist axis, although the stick still has it. It is set back by
    // hand because reset_globals does not cover it.
    opt_joystick_twist = 0;
    EXPECT_FALSE(controller_has_twist_axis());
    opt_joystick_twist = 1;

    // While the window has lost the focus the last value stands.
    SDL_JoystickSetVirtualAxis(v, 0, 12000);
    s().SettingsPollDevices();
    EXPECT_EQ(controller_axis(&rec, 0), 147);
    SDL_JoystickSetVirtualAxis(v, 0, -32768);
    s().SettingsPollDevices();
    focus_lost = 1;
    // The poll has already read the new position, yet the stored 147 is returned. Once the flag
    // clears, -500 appears without another poll.
    EXPECT_EQ(controller_axis(&rec, 0), 147);
    focus_lost = 0;
    EXPECT_EQ(controller_axis(&rec, 0), -500);

    // Recentring takes the positions now as the centres.
    SDL_JoystickSetVirtualAxis(v, 0, 12000);
    s().SettingsPollDevices();
    controller_recentre();
    // 32768 + 12000, the raw position at the time of the call; the same position then reads 0.
    EXPECT_EQ(controller_state.centre[0], 44768);
    EXPECT_EQ(controller_axis(&rec, 0), 0);
    controller_setup();
    EXPECT_EQ(controller_state.centre[0], 32768);
}

TEST_F(GameInput, JoystickWithOneAxisSwitchesTheControllerOff)
{
    ASSERT_NE(stick(1, 2, 0), nullptr);
    use_controller(CONTROLLER_JOYSTICK);
    flight_control_record rec;
    EXPECT_EQ(controller_axis(&rec, 0), 0);
    // The setting still asks for a joystick. Only the working kind is switched off, so a stick
    // with too few axes then behaves like no controller.
    EXPECT_EQ(controller_state.kind, CONTROLLER_NONE);
}

TEST_F(GameInput, NoControllerChosen)
{
    // A usable stick is attached, so the readings below come from the choice of no controller and
    // not from a missing device.
    ASSERT_NE(stick(4, 2, 1), nullptr);
    use_controller(CONTROLLER_NONE, 1);
    EXPECT_EQ(controller_state.throttle, 0);   // forced off without a controller
    flight_control_record rec;
    // 7 is no hat value (they run from 0 to 4), so finding it again shows that the record was left
    // alone.
    rec.hat[0] = 7;
    EXPECT_EQ(controller_axis(&rec, 0), 0);
    // Without a throttle axis the reading is 100, one more than the 99 a throttle pushed fully
    // forward gives.
    EXPECT_EQ(controller_throttle(&rec), 100);
    controller_hats(&rec);
    EXPECT_EQ(rec.hat[0], 7);
    controller_recentre();
    EXPECT_EQ(controller_state.centre[0], 32768);
}

TEST_F(GameInput, Throttle)
{
    SDL_Joystick* v = stick(8, 2, 0);
    ASSERT_NE(v, nullptr);
    use_controller(CONTROLLER_JOYSTICK, 1);
    EXPECT_TRUE(controller_has_throttle_axis());
    flight_control_record rec;
    struct Case {
        int16_t z, slider;
        int32_t out;
    };
    // The throttle runs against the raw value: raw 1 gives 99, raw 32768 gives 49 and raw 65535
    // gives 0. A Z reading of exactly 0 counts as no Z axis, which is why the first case uses
    // -32767 and not -32768.
    const Case cases[] = {
        {-32767, 0, 99},       // raw 1: full forward
        {32767, 0, 0},         // raw 65,535
        {0, 0, 49},            // raw 32,768
        {-32768, 32767, 0},    // Z reads 0: the slider counts (raw 65,535)
        {-32768, -32768, 99},  // both 0
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(v, 2, c.z);
        // SDL axis 6 is the slider.
        SDL_JoystickSetVirtualAxis(v, 6, c.slider);
        s().SettingsPollDevices();
        EXPECT_EQ(controller_throttle(&rec), c.out) << c.z << " " << c.slider;
        EXPECT_EQ(rec.axis[2], c.out);
    }
    focus_lost = 1;
    // This position would read 0, so the 99 left by the last case can only come from the record.
    SDL_JoystickSetVirtualAxis(v, 2, 32767);
    s().SettingsPollDevices();
    EXPECT_EQ(controller_throttle(&rec), 99);   // the stored value
    focus_lost = 0;
    use_controller(CONTROLLER_JOYSTICK, 0);
    EXPECT_EQ(controller_throttle(&rec), 100);
    EXPECT_FALSE(controller_has_throttle_axis());
}

// The hat table as the controller builds it: up gives 3, right 2, down 1,
// left 0; the flight controls call 0 up and 3 left, so pushing the hat up
// acts as left there.
TEST_F(GameInput, HatDirections)
{
    SDL_Joystick* v = stick(2, 2, 2);
    ASSERT_NE(v, nullptr);
    use_controller(CONTROLLER_JOYSTICK);
    EXPECT_TRUE(controller_has_hat());
    EXPECT_TRUE(controller_has_second_hat());
    flight_control_record rec;
    struct Case {
        uint8_t bits;
        int32_t dir;
    };
    // The angle fits 3 minus the hat angle divided by 9000: left is 27000, so 3 - 3 = 0. Diagonals
    // and the centre give 4, no direction.
    const Case cases[] = {
        {SDL_HAT_UP, 3},       {SDL_HAT_RIGHT, 2},     {SDL_HAT_DOWN, 1},       {SDL_HAT_LEFT, 0},
        {SDL_HAT_RIGHTUP, 4},  {SDL_HAT_LEFTDOWN, 4},  {SDL_HAT_CENTERED, 4},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualHat(v, 0, c.bits);
        // The second hat is pushed only while the first is centred, so mixing up the two would
        // show in both readings.
        SDL_JoystickSetVirtualHat(v, 1, c.bits == SDL_HAT_CENTERED ? SDL_HAT_UP : SDL_HAT_CENTERED);
        s().SettingsPollDevices();
        controller_hats(&rec);
        EXPECT_EQ(rec.hat[0], c.dir) << int(c.bits);
        EXPECT_EQ(rec.hat[1], c.bits == SDL_HAT_CENTERED ? 3 : 4);
    }
}

TEST_F(GameInput, OneHatOnly)
{
    SDL_Joystick* v = stick(2, 2, 1);
    ASSERT_NE(v, nullptr);
    use_controller(CONTROLLER_JOYSTICK);
    EXPECT_TRUE(controller_has_hat());
    EXPECT_FALSE(controller_has_second_hat());
    SDL_JoystickSetVirtualHat(v, 0, SDL_HAT_DOWN);
    s().SettingsPollDevices();
    flight_control_record rec;
    controller_hats(&rec);
    EXPECT_EQ(rec.hat[0], 1);
    // The missing second hat is written as 4, so the record does not keep an old direction.
    EXPECT_EQ(rec.hat[1], 4);
}

TEST_F(GameInput, MouseAxes)
{
    use_controller(CONTROLLER_MOUSE);
    flight_control_record rec;
    mouse_x = 0;
    mouse_y = 100;
    // Away from the middle row, 240, so the vertical cases show that zero follows the boresight
    // and not the window.
    hud_centre_y = 220;
    view_state = 0;
    // The pointer is at the left edge, which would be -500 if the mouse were steering.
    EXPECT_EQ(controller_axis(&rec, 0), 0);   // mouse flight off
    mouse_flight = 1;
    struct Case {
        int x, y, invert, axis, out;
    };
    // Across, the offset from column 320 is scaled by 500 / 320; up and down, the offset from the
    // boresight row by 500 / 240, with up positive. Then come a curve with a zone of 25 and the
    // limit of 500. Column 333 is 13 x 500 / 320 = 20, which the curve makes 16. Row 208 is 12 x
    // 500 / 240 = 25, the edge of the zone. Row 479 would be -539 and is held at -500. Axis 2 has
    // no mouse reading.
    const Case cases[] = {
        {0, 0, 0, 0, -500},     // left edge
        {639, 0, 0, 0, 498},
        {333, 0, 0, 0, 16},     // 20 inside the zone
        {336, 0, 0, 0, 25},     // 25 stays
        {307, 0, 0, 0, -16},
        {0, 220, 0, 1, 0},      // on the boresight row
        {0, 208, 0, 1, 25},     // 25 above it
        {0, 208, 1, 1, -25},
        {0, 0, 0, 1, 458},
        {0, 479, 0, 1, -500},
        {0, 0, 0, 2, 0},
        {-1, 0, 0, 0, -500},    // the pointer left the window
    };
    for (const Case& c : cases) {
        mouse_x = c.x;
        mouse_y = c.y;
        controller_state.invert_y = c.invert;
        EXPECT_EQ(controller_axis(&rec, c.axis), c.out) << c.x << "," << c.y << " axis " << c.axis;
    }
    view_state = 32;   // tactical map: no mouse flight
    EXPECT_EQ(controller_axis(&rec, 0), 0);
    EXPECT_FALSE(controller_has_twist_axis());
}

// A controller that goes away or a window in the background never leaves
// the stick pushed to a corner and never holds the poll.
TEST_F(GameInput, LostControllerReadsAtRest)
{
    SDL_Joystick* v = stick(4, 4, 1);
    ASSERT_NE(v, nullptr);
    use_controller(CONTROLLER_JOYSTICK);
    flight_control_record rec;
    SDL_JoystickSetVirtualAxis(v, 0, 12000);
    SDL_JoystickSetVirtualHat(v, 0, SDL_HAT_UP);
    s().SettingsPollDevices();
    EXPECT_EQ(controller_axis(&rec, 0), 147);

    focus(false);   // full screen: the focus-lost flag stays 0
    s().SettingsPollDevices();
    // At rest means the middle of the range; a raw 0 would be the stick pushed fully to one side.
    EXPECT_EQ(s().SettingsJoystickAxis(0), 32768);
    EXPECT_EQ(s().SettingsJoystickPov(0), -1);
    EXPECT_EQ(controller_axis(&rec, 0), 0);
    EXPECT_NE(s().joystick_device, nullptr);   // still there for when the focus returns
    focus(true);
    s().SettingsPollDevices();
    // The stick was not moved meanwhile; the first poll after the focus returns finds its real
    // position again.
    EXPECT_EQ(controller_axis(&rec, 0), 147);

    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    s().SettingsPollDevices();
    // The poll itself drops the device, after which the getters answer as if no controller had
    // ever been there.
    EXPECT_EQ(s().joystick_device, nullptr);
    EXPECT_EQ(s().SettingsJoystickAxisCount(), 0);
    EXPECT_EQ(s().SettingsJoystickPov(0), -1);
    EXPECT_EQ(controller_axis(&rec, 0), 0);
    // Unlike a lost focus, a lost device switches the controller kind off.
    EXPECT_EQ(controller_state.kind, CONTROLLER_NONE);
    s().SettingsPollDevices();   // and again, with no controller
    EXPECT_EQ(s().SettingsNextAction(), 0);
}

// --- key layer --------------------------------------------------------------------------------

TEST(KeyLayer, CodedPresses)
{
    struct Case {
        int scan;
        bool shift, alt, ctrl;
        int32_t code;
    };
    // Shift adds 100, Alt 200 and Ctrl 400 to the scan code, so all three with 17 give 717. The
    // sum cannot be taken apart safely for scan codes of 100 and more: 117 is both Shift with 17
    // and a plain 117.
    const Case cases[] = {
        {17, false, false, false, 17},  {17, true, false, false, 117}, {17, false, true, false, 217},
        {17, false, false, true, 417},  {17, true, true, false, 317},  {17, true, false, true, 517},
        {17, false, true, true, 617},   {17, true, true, true, 717},   {255, true, true, true, 955},
        {1, false, false, false, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(key_code(c.scan, c.shift, c.alt, c.ctrl), c.code);
}

// Presses from the window's key ring, coded with the modifiers held when
// they are taken; the extended keys come with the keypad's codes there.
TEST_F(GameInput, NextKeyCodesTheWindowRing)
{
    struct Case {
        std::vector<SDL_Scancode> held;
        uint32_t entry;
        int32_t code;
    };
    // A ring entry holds the scan code above the low eight bits and the character in them; the
    // character plays no part in the code. Right-hand modifiers count like the left ones.
    const Case cases[] = {
        {{}, (17u << 8) | 'w', 17},
        {{SDL_SCANCODE_LSHIFT}, (17u << 8) | 'W' | KEY_ENTRY_SHIFT, 117},
        {{SDL_SCANCODE_RSHIFT}, (17u << 8) | 'W', 117},
        {{SDL_SCANCODE_LALT}, (17u << 8) | 'w', 217},
        {{SDL_SCANCODE_RALT}, (16u << 8) | 'q', 216},
        {{SDL_SCANCODE_LCTRL}, (30u << 8) | 'a', 430},
        {{SDL_SCANCODE_RCTRL}, (72u << 8), 472},   // Ctrl+Up
        {{SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LALT}, (59u << 8), 759},
        {{}, (28u << 8) | 13, 28},   // Enter and keypad Enter alike
        {{}, (83u << 8), 83},        // Delete
        // Modifiers are those held now, not those of the entry.
        {{}, (17u << 8) | 'W' | KEY_ENTRY_SHIFT | KEY_ENTRY_ALT, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (SDL_Scancode k : c.held) hold(k);
        key_ring_push(key_ring, c.entry);
        EXPECT_EQ(next_key(), c.code);
        EXPECT_EQ(next_key(), 0);
        hold_none();
    }
    // An entry without a scan code is passed over.
    key_ring_push(key_ring, 'x');
    // The entry before this has scan code 0. It must be skipped and not returned, because 0 tells
    // the caller that no press is waiting.
    key_ring_push(key_ring, 57u << 8);
    EXPECT_EQ(next_key(), 57);
}

// The same through the window procedure's key messages.
TEST_F(GameInput, NextKeyFromKeyMessages)
{
    // Sends a press the way the window receives it. The key is held first, so an Alt press already
    // counts itself and goes out as a system key message, and next_key finds the modifiers held.
    auto down = [](SDL_Scancode sc) {
        hold(sc);
        const KeyIdentity k = key_identity(sc, numlock_on());
        const bool alt = scancode_held(SDL_SCANCODE_LALT) || scancode_held(SDL_SCANCODE_RALT);
        window_proc(nullptr, alt ? WMSG_SYSKEYDOWN : WMSG_KEYDOWN, static_cast<uintptr_t>(k.vk),
                    key_lparam(k.scan, k.extended, alt, false, false));
    };
    down(SDL_SCANCODE_LSHIFT);
    down(SDL_SCANCODE_W);
    // The Shift press gives no code of its own; the first code is W with Shift, 17 + 100.
    EXPECT_EQ(next_key(), 117);
    hold_none();
    // hold_none does not go through the window procedure, so it is told of the release separately.
    window_proc(nullptr, WMSG_KEYUP, vkey::shift, key_lparam(42, false, false, true, true));
    down(SDL_SCANCODE_RCTRL);
    down(SDL_SCANCODE_UP);
    EXPECT_EQ(next_key(), 29 + 400);   // the Ctrl press itself comes first
    EXPECT_EQ(next_key(), 72 + 400);
    EXPECT_EQ(next_key(), 0);
    hold_none();
    down(SDL_SCANCODE_LALT);
    down(SDL_SCANCODE_X);
    // X is 45 and Alt adds 200. The Alt press itself, unlike Ctrl above, gives no code.
    EXPECT_EQ(next_key(), 245);
    EXPECT_EQ(next_key(), 0);
    hold_none();
    window_proc(nullptr, WMSG_SYSKEYUP, vkey::alt, key_lparam(56, false, false, true, true));
}

TEST_F(GameInput, InjectedPressesComeFirstAndTheRingHoldsTen)
{
    key_ring_push(key_ring, 44u << 8);
    key_ring_push(key_ring, 45u << 8);
    // inject_key returns how many presses are now waiting, so 0 is free to mean that the ring is
    // full and the press was not taken.
    for (int i = 1; i <= INJECTED_KEY_RING_SIZE; ++i) EXPECT_EQ(inject_key(58 + i), i);
    EXPECT_EQ(inject_key(99), 0);   // refused
    for (int i = 1; i <= INJECTED_KEY_RING_SIZE; ++i) EXPECT_EQ(next_key(), 58 + i);
    EXPECT_EQ(next_key(), 44);
    // The injected press overtakes the window press 45 that was already waiting, and its code
    // comes back as given, without the held modifiers being added.
    EXPECT_EQ(inject_key(160), 1);  // room again
    EXPECT_EQ(next_key(), 160);
    EXPECT_EQ(next_key(), 45);
    EXPECT_EQ(next_key(), 0);

    // The ring wraps.
    for (int round = 0; round < 3; ++round) {
        // Three rounds of seven put 21 presses through ten places, so the positions must pass the
        // end of the ring. Each round empties it, so the count starts at 1 again.
        for (int i = 0; i < 7; ++i) EXPECT_EQ(inject_key(i + 1), i + 1);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(next_key(), i + 1);
    }

    inject_key(5);
    key_ring_push(key_ring, 46u << 8);
    // Clears both sources: the injected press and the one in the window's ring.
    key_flush();
    EXPECT_EQ(next_key(), 0);
    inject_key(5);
    key_ring_push(key_ring, 47u << 8);
    keyboard_open();
    EXPECT_EQ(next_key(), 0);
    // A count of 1 shows that the 5 injected before keyboard_open is gone.
    EXPECT_EQ(inject_key(6), 1);
}

TEST_F(GameInput, NextChar)
{
    EXPECT_EQ(next_char(), 0);
    key_ring_push(char_ring, 'a');
    key_ring_push(char_ring, 0xE9);
    EXPECT_EQ(next_char(), 'a');
    // A character above 127 comes back as 233 and not as a negative number.
    EXPECT_EQ(next_char(), 0xE9);
    EXPECT_EQ(next_char(), 0);
}

TEST_F(GameInput, KeyHeld)
{
    hold(SDL_SCANCODE_RETURN);
    hold(SDL_SCANCODE_SPACE);
    hold(SDL_SCANCODE_UP);
    hold(SDL_SCANCODE_W);
    hold(SDL_SCANCODE_LSHIFT);
    EXPECT_TRUE(key_held(28));
    EXPECT_TRUE(key_held(57));
    EXPECT_TRUE(key_held(72));
    EXPECT_FALSE(key_held(80));

    int menu = 0;   // any open menu
    // Only the pointer being set matters. It does not point to a real menu, so key_held must not
    // look inside it.
    menu_current = reinterpret_cast<PopupMenu*>(&menu);
    // An open menu takes Enter, Space and the arrow for itself, while W still reaches the game.
    EXPECT_FALSE(key_held(28));
    EXPECT_FALSE(key_held(57));
    EXPECT_FALSE(key_held(72));
    EXPECT_TRUE(key_held(17));
    menu_current = nullptr;

    menu_state = 2;   // the message entry line
    // While a message is typed, letters and Enter belong to the text; Shift still answers.
    EXPECT_FALSE(key_held(17));
    EXPECT_FALSE(key_held(28));
    EXPECT_TRUE(key_held(42));
    menu_state = 0;

    focus_lost = 1;
    EXPECT_FALSE(key_held(17));
    EXPECT_FALSE(key_held(42));
    focus_lost = 0;
    // The flag only hides the held keys. W was never released, so it answers again as soon as the
    // focus is back.
    EXPECT_TRUE(key_held(17));
}

// With NumLock on the keypad keys answer for their codes too: keypad '.'
// with NumLock on produces the decimal point, not Delete.
TEST_F(GameInput, KeyHeldKeypadWithNumLock)
{
    hold(SDL_SCANCODE_KP_PERIOD);
    numlock_set(true);
    EXPECT_TRUE(key_held(83));
    numlock_set(false);
    EXPECT_TRUE(key_held(83));
    hold(SDL_SCANCODE_KP_PERIOD, false);
    hold(SDL_SCANCODE_KP_8);
    numlock_set(true);
    // Keypad 8 answers for 72, the code the Up arrow has too, whatever NumLock makes of the key.
    EXPECT_TRUE(key_held(72));
    EXPECT_FALSE(key_held(80));
    hold(SDL_SCANCODE_KP_8, false);
    hold(SDL_SCANCODE_KP_MINUS);
    EXPECT_TRUE(key_held(74));
    EXPECT_FALSE(key_held(84));
}

}  // namespace
