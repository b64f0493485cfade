/*
 * Drives the host input layer through its public calls with hand-built SDL events and virtual SDL
 * joysticks, so no real hardware or window focus is needed. Keyboard and mouse tests create a
 * device, acquire it, feed events and read the state back. Controller tests set raw values on a
 * virtual joystick's handle, poll the device and then read its state. The fixture holds one
 * reference to the system and owns the devices and joystick handles given to it, which it lets go
 * after the test body. Error codes are checked in sequence, because some of them are reported once
 * and then change.
 */
#include "host/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Identifies the key by scancode alone; the key symbol stays 0, so a layer that looked at the
// symbol would see no key.
SDL_Event key_event(SDL_Scancode sc, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    return e;
}

// Only the event type and the focus change are filled in; the window id stays 0.
SDL_Event focus_event(bool gained)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

SDL_Event button_event(int button, bool down)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = static_cast<uint8_t>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

// Sets the relative movement and leaves the absolute position at 0, so totals can come from xrel
// and yrel alone.
SDL_Event motion_event(int dx, int dy)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

// The flipped flag does not change the sign of y here. As in SDL, the reader has to negate y
// itself when the direction is flipped.
SDL_Event wheel_event(int y, bool flipped)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// Holds the system and whatever a test opens through keep() and attach(). A test that releases
// something by hand must keep it out of these lists, or TearDown would release it a second time.
class InputLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        system = input_system_create();
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override
    {
        // SDL counts the opens of one joystick, so this takes back the opens made by attach() and
        // leaves a device's own open to the device. The devices then go before the system
        // reference, the reverse of the order they were made in.
        for (SDL_Joystick* j : opened) SDL_JoystickClose(j);
        devices.clear();
        input_system_release(system);
    }
    // Takes ownership of the device and hands back a borrowed pointer, valid until TearDown clears
    // the list.
    InputDevice* keep(InputDevice* d)
    {
        devices.emplace_back(d);
        return d;
    }
    // A virtual controller; its handle sets the state the layer then reads.
    SDL_Joystick* attach(SDL_JoystickType type, int axes, int buttons, int hats, int* index)
    {
        *index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a pointer. Callers therefore check the result for null themselves.
        EXPECT_GE(*index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(*index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        // A failed open is left out, so TearDown closes real handles only.
        if (j) opened.push_back(j);
        return j;
    }
    InputSystem* system = nullptr;
    std::vector<InputDevicePtr> devices;
    std::vector<SDL_Joystick*> opened;
};

// The extended keys have their own codes here (arrows apart from the keypad,
// right Ctrl and Alt apart from the left ones), unlike the window messages.
TEST_F(InputLayer, KeyboardStateByDeviceCode)
{
    InputDevice* kb = keep(input_keyboard_create(system));
    ASSERT_EQ(input_device_acquire(kb), INPUT_OK);
    struct Case {
        SDL_Scancode sdl;
        int code;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, 0x1E},        {SDL_SCANCODE_UP, 0xC8},     {SDL_SCANCODE_KP_8, 0x48},
        {SDL_SCANCODE_RCTRL, 0x9D},    {SDL_SCANCODE_LCTRL, 0x1D},  {SDL_SCANCODE_KP_ENTER, 0x9C},
        {SDL_SCANCODE_RETURN, 0x1C},   {SDL_SCANCODE_RALT, 0xB8},   {SDL_SCANCODE_DELETE, 0xD3},
        {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_HOME, 0xC7},  {SDL_SCANCODE_PAGEDOWN, 0xD1},
        {SDL_SCANCODE_F12, 0x58},      {SDL_SCANCODE_RGUI, 0xDC},   {SDL_SCANCODE_F13, 0x64},
    };
    uint8_t keys[256];
    // Each key is released before the next is pressed, so the whole table must be 0 apart from one
    // code. That is what catches paired keys being mixed up: pressing right Ctrl has to set 0x9D
    // and leave 0x1D, left Ctrl, at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.sdl));
        input_feed_event(key_event(c.sdl, true));
        ASSERT_EQ(input_keyboard_state(kb, keys), INPUT_OK);
        for (int i = 0; i < 256; ++i) EXPECT_EQ(keys[i], i == c.code ? INPUT_PRESSED : 0) << i;
        input_feed_event(key_event(c.sdl, false));
        ASSERT_EQ(input_keyboard_state(kb, keys), INPUT_OK);
        EXPECT_EQ(keys[c.code], 0);
    }
    // Held together.
    input_feed_event(key_event(SDL_SCANCODE_LSHIFT, true));
    input_feed_event(key_event(SDL_SCANCODE_W, true));
    ASSERT_EQ(input_keyboard_state(kb, keys), INPUT_OK);
    EXPECT_EQ(keys[0x2A], INPUT_PRESSED);
    EXPECT_EQ(keys[0x11], INPUT_PRESSED);
}

// Shared foreground access: a focus loss takes the acquisition away (lost
// once, then not acquired), acquiring fails while the window is in the
// background, held keys are forgotten, and the focus coming back lets the
// next acquire work.
TEST_F(InputLayer, FocusLossAndReacquire)
{
    InputDevice* kb = keep(input_keyboard_create(system));
    InputDevice* mouse = keep(input_mouse_create(system));
    uint8_t keys[256];
    EXPECT_EQ(input_keyboard_state(kb, keys), INPUT_NOT_ACQUIRED);
    ASSERT_EQ(input_device_acquire(kb), INPUT_OK);
    ASSERT_EQ(input_device_acquire(mouse), INPUT_OK);
    input_feed_event(key_event(SDL_SCANCODE_SPACE, true));
    // Space and the left button are still down when the focus goes, so the reads after reacquiring
    // can show that both were forgotten.
    input_feed_event(button_event(SDL_BUTTON_LEFT, true));

    input_feed_event(focus_event(false));
    EXPECT_FALSE(input_has_focus());
    EXPECT_FALSE(input_device_acquired(kb));
    // The first read after the loss consumes the report and the second finds a device that is
    // simply not acquired. Swapping these lines, or adding a read before them, changes the
    // results. The acquired check above does not use the report up.
    EXPECT_EQ(input_keyboard_state(kb, keys), INPUT_INPUT_LOST);
    EXPECT_EQ(input_keyboard_state(kb, keys), INPUT_NOT_ACQUIRED);
    EXPECT_EQ(input_device_acquire(kb), INPUT_OTHER_APP);
    InputMouseState m;
    // The loss is reported per device: the keyboard's reads did not use up the mouse's report.
    EXPECT_EQ(input_mouse_state(mouse, &m), INPUT_INPUT_LOST);
    input_feed_event(key_event(SDL_SCANCODE_Q, true));   // goes to another window

    input_feed_event(focus_event(true));
    ASSERT_EQ(input_device_acquire(kb), INPUT_OK);
    ASSERT_EQ(input_keyboard_state(kb, keys), INPUT_OK);
    // Neither Space, held when the focus went, nor Q, pressed while it was away, may show.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(keys[i], 0) << i;
    ASSERT_EQ(input_device_acquire(mouse), INPUT_OK);
    ASSERT_EQ(input_mouse_state(mouse, &m), INPUT_OK);
    EXPECT_EQ(m.buttons[0], 0);
}

// Events that reach SDL's queue are seen without anyone feeding them.
TEST_F(InputLayer, SeesQueuedEvents)
{
    InputDevice* kb = keep(input_keyboard_create(system));
    ASSERT_EQ(input_device_acquire(kb), INPUT_OK);
    SDL_Event e = key_event(SDL_SCANCODE_G, true);
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on error.
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    uint8_t keys[256];
    ASSERT_EQ(input_keyboard_state(kb, keys), INPUT_OK);
    EXPECT_EQ(keys[0x22], INPUT_PRESSED);
    e = key_event(SDL_SCANCODE_G, false);
    SDL_PushEvent(&e);
    // The release is thrown out of the queue before the state is read, yet the key must read as
    // up. The layer therefore has to notice an event when it is pushed, not when somebody takes it
    // off the queue.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_EQ(input_keyboard_state(kb, keys), INPUT_OK);
    EXPECT_EQ(keys[0x22], 0);
}

TEST_F(InputLayer, MouseMovementWheelAndButtons)
{
    InputDevice* mouse = keep(input_mouse_create(system));
    InputDeviceCaps caps;
    // The caller states the size of its structure before the call; a size the layer does not know,
    // such as the 40 below, is refused with INPUT_INVALID.
    caps.size = sizeof caps;
    ASSERT_EQ(input_device_caps(mouse, &caps), INPUT_OK);
    EXPECT_EQ(caps.axes, 3u);
    EXPECT_EQ(caps.buttons, 8u);
    EXPECT_EQ(caps.povs, 0u);
    InputDeviceCaps bad;
    bad.size = 40;
    EXPECT_EQ(input_device_caps(mouse, &bad), INPUT_INVALID);

    input_feed_event(motion_event(9, 9));   // before acquisition: not counted
    ASSERT_EQ(input_device_acquire(mouse), INPUT_OK);
    input_feed_event(motion_event(5, 3));
    input_feed_event(motion_event(-2, 1));
    input_feed_event(wheel_event(2, false));
    input_feed_event(wheel_event(1, true));
    InputMouseState m;
    ASSERT_EQ(input_mouse_state(mouse, &m), INPUT_OK);
    // The totals are sums over the events since acquisition: x is 5 - 2 = 3 and y is 3 + 1 = 4,
    // without the earlier 9, 9. The wheel went 2 notches one way and 1 flipped notch back, so 1
    // notch remains, counted as 120.
    EXPECT_EQ(m.x, 3);
    EXPECT_EQ(m.y, 4);
    EXPECT_EQ(m.wheel, 120);
    ASSERT_EQ(input_mouse_state(mouse, &m), INPUT_OK);   // movement since the last read
    EXPECT_EQ(m.x, 0);
    EXPECT_EQ(m.y, 0);
    EXPECT_EQ(m.wheel, 0);

    // Listed in the layer's button order, which differs from SDL's numbering: right is index 1 and
    // middle index 2 here, while SDL numbers middle 2 and right 3.
    const int sdl_buttons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
    for (int i = 0; i < 5; ++i) {
        input_feed_event(button_event(sdl_buttons[i], true));
        ASSERT_EQ(input_mouse_state(mouse, &m), INPUT_OK);
        for (int b = 0; b < 8; ++b) EXPECT_EQ(m.buttons[b], b == i ? INPUT_PRESSED : 0) << i << " " << b;
        input_feed_event(button_event(sdl_buttons[i], false));
    }
}

// A plain controller: its axes in the order X, Y, Z, Rx, Ry, Rz, slider 0,
// slider 1 over 0..65,535, buttons, and hats in hundredths of a degree.
TEST_F(InputLayer, JoystickAxesButtonsAndHats)
{
    int index = -1;
    SDL_Joystick* v = attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 8, 12, 2, &index);
    ASSERT_NE(v, nullptr);
    // The count covers every controller SDL sees, so this holds on a machine with no real one
    // plugged in.
    ASSERT_EQ(input_joystick_count(system), 1);
    InputDevice* js = keep(input_joystick_create(system, index));
    ASSERT_NE(js, nullptr);
    EXPECT_EQ(input_device_kind(js), INPUT_JOYSTICK);
    InputDeviceCaps caps;
    caps.size = sizeof caps;
    ASSERT_EQ(input_device_caps(js, &caps), INPUT_OK);
    EXPECT_EQ(caps.axes, 8u);
    EXPECT_EQ(caps.buttons, 12u);
    EXPECT_EQ(caps.povs, 2u);

    InputJoystickState s;
    EXPECT_EQ(input_device_poll(js), INPUT_NOT_ACQUIRED);
    ASSERT_EQ(input_device_acquire(js), INPUT_OK);
    ASSERT_EQ(input_device_poll(js), INPUT_OK);
    ASSERT_EQ(input_joystick_state(js, &s), INPUT_OK);
    // A centred raw axis of 0 becomes 0 + 32768, since the layer shifts SDL's signed range up to
    // start at 0.
    EXPECT_EQ(s.x, 32768);
    EXPECT_EQ(s.slider[1], 32768);
    EXPECT_EQ(s.pov[0], INPUT_POV_CENTRED);
    // A hat that does not exist must read as centred, because 0 would mean pushed up.
    EXPECT_EQ(s.pov[2], INPUT_POV_CENTRED);   // no such hat

    // Each value comes back with 32768 added: -32768 gives 0, 32767 gives 65535 and -12000 gives
    // 20768. The values 1 and -1 on either side of the centre would show up any rounding or
    // scaling.
    const int16_t values[8] = {-32768, 32767, 0, -12000, 12000, 1, -1, 100};
    for (int a = 0; a < 8; ++a) SDL_JoystickSetVirtualAxis(v, a, values[a]);
    SDL_JoystickSetVirtualButton(v, 0, 1);
    SDL_JoystickSetVirtualButton(v, 11, 1);
    // SDL applies values set on a virtual joystick at its next joystick update, so the device must
    // be polled before the state is read.
    ASSERT_EQ(input_device_poll(js), INPUT_OK);
    ASSERT_EQ(input_joystick_state(js, &s), INPUT_OK);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 65535);
    EXPECT_EQ(s.z, 32768);
    EXPECT_EQ(s.rx, 20768);
    EXPECT_EQ(s.ry, 44768);
    EXPECT_EQ(s.rz, 32769);
    EXPECT_EQ(s.slider[0], 32767);
    EXPECT_EQ(s.slider[1], 32868);
    // Buttons 0 and 11 are the first and last of the twelve; the entries beyond those the
    // controller has must stay 0.
    for (int b = 0; b < 128; ++b) EXPECT_EQ(s.buttons[b], b == 0 || b == 11 ? INPUT_PRESSED : 0) << b;

    struct Hat {
        uint8_t bits;
        uint32_t pov;
    };
    // Clockwise from up in steps of 45 degrees, so left-up is 7 * 4500 = 31500. Centred needs its
    // own value, as 0 is already up.
    const Hat hats[] = {
        {SDL_HAT_CENTERED, INPUT_POV_CENTRED}, {SDL_HAT_UP, 0},       {SDL_HAT_RIGHTUP, 4500},
        {SDL_HAT_RIGHT, 9000},                 {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},
        {SDL_HAT_LEFTDOWN, 22500},             {SDL_HAT_LEFT, 27000}, {SDL_HAT_LEFTUP, 31500},
    };
    for (const Hat& h : hats) {
        // Hat 1 is the one moved, while hat 0 must stay centred; that shows the two are not mixed
        // up.
        SDL_JoystickSetVirtualHat(v, 1, h.bits);
        ASSERT_EQ(input_device_poll(js), INPUT_OK);
        ASSERT_EQ(input_joystick_state(js, &s), INPUT_OK);
        EXPECT_EQ(s.pov[1], h.pov) << int(h.bits);
        EXPECT_EQ(s.pov[0], INPUT_POV_CENTRED);
    }
}

// A controller with fewer axes: the ones it lacks read 0, so a missing Z
// lets the throttle fall back on the slider.
TEST_F(InputLayer, AbsentAxesReadZero)
{
    int index = -1;
    ASSERT_NE(attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 2, 0, &index), nullptr);
    InputDevice* js = keep(input_joystick_create(system, index));
    ASSERT_NE(js, nullptr);
    ASSERT_EQ(input_device_acquire(js), INPUT_OK);
    ASSERT_EQ(input_device_poll(js), INPUT_OK);
    InputJoystickState s;
    ASSERT_EQ(input_joystick_state(js, &s), INPUT_OK);
    // An axis that is present rests at 32768, while a missing one gives 0, the same number a
    // present axis gives at its raw minimum.
    EXPECT_EQ(s.x, 32768);
    EXPECT_EQ(s.y, 32768);
    EXPECT_EQ(s.z, 0);
    EXPECT_EQ(s.rz, 0);
    EXPECT_EQ(s.slider[0], 0);
}

// A gamepad through the fixed mapping.
TEST_F(InputLayer, GamepadMapping)
{
    int index = -1;
    SDL_Joystick* v = attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX,
                             0, &index);
    ASSERT_NE(v, nullptr);
    // Without this the device could be read as a plain joystick, and the numbers below would test
    // the wrong mapping.
    ASSERT_TRUE(SDL_IsGameController(index));
    InputDevice* pad = keep(input_joystick_create(system, index));
    ASSERT_NE(pad, nullptr);
    InputDeviceCaps caps;
    caps.size = sizeof caps;
    ASSERT_EQ(input_device_caps(pad, &caps), INPUT_OK);
    // The two triggers share z, so x, y, z, rx and rz make five axes and ry stays 0. The
    // directional pad becomes the one hat instead of buttons.
    EXPECT_EQ(caps.axes, 5u);
    EXPECT_EQ(caps.buttons, 11u);
    EXPECT_EQ(caps.povs, 1u);
    ASSERT_EQ(input_device_acquire(pad), INPUT_OK);

    // The virtual controller's own layout is SDL's: axes and buttons in
    // SDL's order; a trigger rests at -32,768 of its raw axis.
    SDL_JoystickSetVirtualAxis(v, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(v, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(v, SDL_CONTROLLER_AXIS_LEFTY, 16000);
    SDL_JoystickSetVirtualAxis(v, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    SDL_JoystickSetVirtualAxis(v, SDL_CONTROLLER_AXIS_RIGHTY, -100);
    SDL_JoystickSetVirtualAxis(v, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(v, SDL_CONTROLLER_BUTTON_Y, 1);
    SDL_JoystickSetVirtualButton(v, SDL_CONTROLLER_BUTTON_GUIDE, 1);
    SDL_JoystickSetVirtualButton(v, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    SDL_JoystickSetVirtualButton(v, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    ASSERT_EQ(input_device_poll(pad), INPUT_OK);
    InputJoystickState s;
    ASSERT_EQ(input_joystick_state(pad, &s), INPUT_OK);
    EXPECT_EQ(s.x, 0);
    // Sticks get the same shift as plain axes: 16000 + 32768 = 48768, and further down -100 +
    // 32768 = 32668.
    EXPECT_EQ(s.y, 48768);
    EXPECT_EQ(s.z, 0);       // right trigger full: full forward
    EXPECT_EQ(s.rz, 65535);  // right stick X: the twist axis
    EXPECT_EQ(s.rx, 32668);  // right stick Y
    EXPECT_EQ(s.ry, 0);
    // Pad up and pad right held together make one diagonal, 45 degrees.
    EXPECT_EQ(s.pov[0], 4500u);
    // Y arrives as button 3 and the guide button as 10, the last of the eleven. The pad directions
    // held at the same time must not set any button.
    for (int b = 0; b < 128; ++b) EXPECT_EQ(s.buttons[b], b == 3 || b == 10 ? INPUT_PRESSED : 0) << b;

    SDL_JoystickSetVirtualAxis(v, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    SDL_JoystickSetVirtualAxis(v, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    ASSERT_EQ(input_device_poll(pad), INPUT_OK);
    ASSERT_EQ(input_joystick_state(pad, &s), INPUT_OK);
    // On the shared axis the left trigger pulls the other way: right full gives 0, left full
    // 65535, and both at rest the middle, 32768, as checked next.
    EXPECT_EQ(s.z, 65535);
    SDL_JoystickSetVirtualAxis(v, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    ASSERT_EQ(input_device_poll(pad), INPUT_OK);
    ASSERT_EQ(input_joystick_state(pad, &s), INPUT_OK);
    EXPECT_EQ(s.z, 32768);
}

// SDL drops controller events while no window has the keyboard unless told
// otherwise; the offscreen display never gives a window the keyboard.
TEST_F(InputLayer, ControllerReadsBesideAWindowWithoutKeyboardFocus)
{
    // SDL counts subsystem starts, so this one is paired with the quit at the end of the test,
    // after the window is gone.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* w = SDL_CreateWindow("input", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
    ASSERT_NE(w, nullptr) << SDL_GetError();
    int index = -1;
    SDL_Joystick* v = attach(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 2, 0, &index);
    ASSERT_NE(v, nullptr);
    InputDevice* js = keep(input_joystick_create(system, index));
    ASSERT_NE(js, nullptr);
    ASSERT_EQ(input_device_acquire(js), INPUT_OK);
    // Moved off centre on purpose: 12000 must read as 44768, while a dropped event would leave the
    // resting 32768.
    SDL_JoystickSetVirtualAxis(v, 0, 12000);
    ASSERT_EQ(input_device_poll(js), INPUT_OK);
    InputJoystickState s;
    ASSERT_EQ(input_joystick_state(js, &s), INPUT_OK);
    EXPECT_EQ(s.x, 44768);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// An unplugged controller: the poll reports the loss, acquiring says it is
// gone, and it never comes back as a device.
TEST_F(InputLayer, UnpluggedJoystick)
{
    int index = -1;
    SDL_Joystick* v = attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, 3, 4, 1, &index);
    ASSERT_NE(v, nullptr);
    InputDevice* js = keep(input_joystick_create(system, index));
    ASSERT_NE(js, nullptr);
    ASSERT_EQ(input_device_acquire(js), INPUT_OK);
    // The axis is left at its end, so the 32768 read from the rest state later cannot be the last
    // polled position.
    SDL_JoystickSetVirtualAxis(v, 0, -32768);
    ASSERT_EQ(input_device_poll(js), INPUT_OK);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
    // The order matters: the first poll after the unplugging reports the loss, and after the
    // failed acquire a poll says the device is gone. The state read still answers not acquired.
    EXPECT_EQ(input_device_poll(js), INPUT_INPUT_LOST);
    EXPECT_EQ(input_device_acquire(js), INPUT_DEVICE_GONE);
    EXPECT_EQ(input_device_poll(js), INPUT_DEVICE_GONE);
    InputJoystickState s;
    EXPECT_EQ(input_joystick_state(js, &s), INPUT_NOT_ACQUIRED);
    InputJoystickState rest;
    // The rest state is filled in without an acquired or even attached controller, so a caller has
    // neutral values to go on with.
    input_joystick_rest_state(js, &rest);
    EXPECT_EQ(rest.x, 32768);
    EXPECT_EQ(rest.pov[0], INPUT_POV_CENTRED);
    InputDeviceCaps caps;
    caps.size = sizeof caps;
    // Capabilities can still be asked for after the unplugging; the cleared attached flag is what
    // tells the controller is gone.
    ASSERT_EQ(input_device_caps(js, &caps), INPUT_OK);
    EXPECT_EQ(caps.flags & INPUT_CAPS_ATTACHED, 0u);
}

// Creating a device answers null both for an index past the end and for a negative one, and also
// for a null system. Like the other count check, it needs a machine without a controller.
TEST_F(InputLayer, NoSuchJoystick)
{
    EXPECT_EQ(input_joystick_count(system), 0);
    EXPECT_EQ(input_joystick_create(system, 0), nullptr);
    EXPECT_EQ(input_joystick_create(system, -1), nullptr);
    EXPECT_EQ(input_keyboard_create(nullptr), nullptr);
}

// Devices keep the system alive: a controller released after the system's
// own reference went still closes cleanly.
TEST_F(InputLayer, DevicesOutliveTheSystemReference)
{
    int index = -1;
    ASSERT_NE(attach(SDL_JOYSTICK_TYPE_ARCADE_STICK, 2, 1, 0, &index), nullptr);
    // Not handed to keep(), because the test releases this device itself after the system
    // references have gone.
    InputDevice* js = input_joystick_create(system, index);
    ASSERT_NE(js, nullptr);
    InputSystem* second = input_system_create();
    // A second create returns the same system with one more reference, so two releases are needed
    // before the device is the last thing holding it.
    EXPECT_EQ(second, system);
    input_system_release(second);
    input_system_release(system);
    for (SDL_Joystick* j : opened) SDL_JoystickClose(j);
    // Emptied so that TearDown does not close the same handles again; the device's own open is
    // what keeps the joystick readable below.
    opened.clear();
    ASSERT_EQ(input_device_acquire(js), INPUT_OK);
    EXPECT_EQ(input_device_poll(js), INPUT_OK);
    input_device_release(js);
    system = input_system_create();   // for TearDown
}

}  // namespace
