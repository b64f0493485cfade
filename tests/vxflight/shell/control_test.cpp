// The player's flight controls: hover hysteresis, input decay, throttle and
// thrust, the flight and ground models against their formulas, the boost
// cap, the clearance snap, the special weapon's limits and the hats.
#include "vxflight/people/people.h"
#include "vxflight/shell/control.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "host/win/keys.h"
#include "vxflight/shell/input.h"
#include "platform/settings.h"
#include "tests/support/testenv.h"
#include "vxflight/world/angles.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/shell/orders.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

namespace {

constexpr double DEG = 11930464.0;

class FlightControls : public ::testing::Test {
protected:
    object_def def{};
    region space{}, surface{};
    craft_slot* craft = nullptr;

    void SetUp() override
    {
        sine_table_init();
        people_clear();   // no message of an earlier test speaks or asks here
        key_state_clear();
        controller_state = controller_state_record{};
        flight_control = flight_control_record{};
        hover_height = 15.24f;
        thrust_latch = 0;
        boost_counter = 0;
        boost_reference_speed = 0;
        special_aim_pitch = special_aim_yaw = 0;
        special_weapon_set = 0;
        opt_cheats = 0;
        view_state = 6;
        menu_state = 0;
        roll_yaw_exchange = 0;
        mouse_flight = 0;
        joystick_turret_aim = 0;
        settings_construct();
        def.vmax = 200;
        def.vmin = 20;
        def.acc = 0.5f;
        def.pitch_rate = 30.0f;
        def.roll_rate = 20.0f;
        def.yaw_rate = 10.0f;
        def.flags = 0x8;  // free flying
        region_clear(&space);
        region_clear(&surface);
        surface.kind = 1;
        craft = &craft_slots[1];
        craft_slot_reset(craft);
        craft->slot_index = 1;
        std::memset(craft->kind_flags, 0, sizeof craft->kind_flags);
        craft->kind_flags[KIND_FLAG_FIGHTER] = 1;
        craft->def = &def;
        craft->region_ptr = &space;
        craft->presence = PRESENCE_IN_WORLD;
        craft->integrity[0] = 100;
        craft->engines_running = 1;
        craft->reactor_running = 1;
        craft->radius = 5.0f;
        xform3d_reset(&craft->orientation);
        player_object = craft;
    }
    void TearDown() override
    {
        key_state_clear();
        player_object = nullptr;
        craft_slot_reset(craft);
        // The slot outlives the fixture: nothing may point into it.
        craft->def = nullptr;
        craft->region_ptr = nullptr;
        craft->matched = nullptr;
        craft->selected_target = nullptr;
        craft->presence = 0;
        craft->contact_flag = 0;   // a ground test's contact
        settings_destroy();
        opt_cheats = 0;
    }
    void hold(SDL_Scancode sc, bool down = true) { key_state_note(sc, down); }
    void forward_velocity(double v) { vec3d_set(&craft->velocity, v, 0.0, 0.0); }
};

TEST_F(FlightControls, HoverModeFollowsSpeedWithHysteresis)
{
    struct Step { double speed; int lift; };
    const Step steps[] = {{60, 0}, {45, 0}, {39, 1}, {45, 1}, {50, 1}, {51, 0}, {-39, 1}, {-51, 0}};
    for (const Step& s : steps) {
        forward_velocity(s.speed);
        player_flight_step(craft, 20);
        EXPECT_EQ(craft->lift_mode, s.lift) << "at " << s.speed << " m/s";
    }
    // Taxiing is left alone.
    craft->lift_mode = 2;
    forward_velocity(10);
    player_flight_step(craft, 20);
    EXPECT_EQ(craft->lift_mode, 2);
}

TEST_F(FlightControls, StickInputsHalveWithoutKeyOrAxis)
{
    forward_velocity(100);
    craft->stick_input[0] = 500;
    craft->stick_input[1] = -500;
    const int16_t expect[] = {250, 125, 62, 31};
    for (int16_t e : expect) {
        player_flight_step(craft, 20);
        EXPECT_EQ(craft->stick_input[0], e);
        EXPECT_EQ(craft->stick_input[1], -e - (e == 62 ? 1 : 0) - (e == 31 ? 1 : 0));
    }
    // A held key keeps its input up.
    hold(SDL_SCANCODE_UP);
    player_flight_step(craft, 20);
    EXPECT_EQ(craft->stick_input[0], -500);
}

TEST_F(FlightControls, ThrustKeysAndTheFlightModelFormulas)
{
    craft->throttle = 0;
    forward_velocity(45);  // normal flight: above the hover band
    hold(SDL_SCANCODE_W);
    player_flight_step(craft, 20);
    // Without a throttle axis the axis word is 100.
    EXPECT_EQ(craft->throttle_axis, 100);
    EXPECT_EQ(throttle_axis_flag, 0);
    EXPECT_EQ(craft->forward_thrust & 1, 1);
    EXPECT_EQ(thrust_latch, 1);
    // Forward thrust: wanted is the top speed, acc 1 - (1 - 0.5) * 0.2.
    const float acc = 1.0f - (1.0f - 0.5f) * 0.2f;
    EXPECT_FLOAT_EQ(craft->speed, 0.02f * (200.0f - 45.0f) * acc);
    // In hover mode W pushes the craft along its nose by 100 x 2 x 4 x 0.1
    // x seconds, drag takes velocity x seconds, and the throttle (0) sets the
    // wanted speed of the model with the plain ACC.
    forward_velocity(0);
    player_flight_step(craft, 20);
    ASSERT_EQ(craft->lift_mode, 1);
    const double pushed = 200.0 * 4 * 0.1 * 0.02 * (1.0 - 0.02);
    EXPECT_NEAR(craft->velocity.x, pushed, 1e-5);
    EXPECT_NEAR(craft->speed, 0.02 * (0.0 - pushed) * 0.5, 1e-6);

    // Letting go takes the speed reached as the throttle.
    hold(SDL_SCANCODE_W, false);
    forward_velocity(73.6);
    player_flight_step(craft, 20);
    EXPECT_EQ(craft->throttle, 73);
    EXPECT_EQ(thrust_latch, 0);
    EXPECT_EQ(craft->forward_thrust & 1, 0);
    // No key: the throttle alone sets the wanted speed, acc / 50 goes to work.
    forward_velocity(50);
    player_flight_step(craft, 20);
    EXPECT_FLOAT_EQ(craft->speed, 0.02f * (73.0f - 50.0f) * 0.5f);

    // Standing still asked while moving backwards halves the velocity.
    craft->throttle = 0;
    forward_velocity(-80);
    craft->lift_mode = 0;
    vec3d_set(&craft->velocity, -80.0, 0.0, 0.0);
    player_flight_step(craft, 20);
    // The hover hysteresis left normal flight; the halving came before the model.
    EXPECT_LT(craft->velocity.x, -39.0);
    EXPECT_GT(craft->velocity.x, -41.0);
}

TEST_F(FlightControls, TurnRatesFromTheStick)
{
    forward_velocity(100);
    hold(SDL_SCANCODE_UP);  // pitch input -500, as a stick pushed forward
    player_flight_step(craft, 20);
    const double pitch_in = -500 * DEG * 30.0 * 0.002 / 1.65;
    EXPECT_NEAR(craft->turn_input[0], pitch_in, std::fabs(pitch_in) * 1e-6);
    EXPECT_NEAR(craft->turn_filtered.y, pitch_in, std::fabs(pitch_in) * 1e-6);
    EXPECT_EQ(craft->turn_applied.y, craft->turn_filtered.y);
    // Second frame: the pitch rate keeps 0.65 of itself.
    player_flight_step(craft, 20);
    EXPECT_NEAR(craft->turn_filtered.y, pitch_in * 1.65, std::fabs(pitch_in) * 1e-5);
    // A negative pitch turns about y by a negative angle: the nose goes down,
    // the same way as the joystick pushed forward or the mouse moved down.
    vec3d x;
    mat3f_column(&craft->orientation.rotation, &x, 0);
    EXPECT_LT(x.z, 0.0);
    // Roll keys in normal flight: A rolls left.
    hold(SDL_SCANCODE_UP, false);
    hold(SDL_SCANCODE_A);
    player_flight_step(craft, 20);
    EXPECT_EQ(craft->stick_input[1], -500);
}

TEST_F(FlightControls, TopSpeedBoostAndItsCap)
{
    struct Case { int cheats; int32_t counter, reference, vmax, top; };
    const Case cases[] = {
        {0, 5000, 0, 200, 200},            // no cheats: VMAX
        {1, 999, 0, 200, 200},             // below 1,000: VMAX
        {1, 2000, 0, 200, 400},            // VMAX x b / 1,000
        {1, 2000, 199, 200, 101000},       // reference at VMAX - 1: b x 100 - 99,000
        {1, 200000, 199, 200, 10000000},   // capped
        {1, 500, 0, -5, 10000000},         // negative gives the cap
        {1, 1000, 999, 1000, 1000},        // exactly 1,000 at the reference: 100,000 - 99,000
    };
    for (const Case& c : cases) {
        opt_cheats = c.cheats;
        boost_counter = c.counter;
        boost_reference_speed = c.reference;
        def.vmax = c.vmax;
        EXPECT_EQ(craft_top_speed(craft), c.top) << c.counter << " " << c.reference << " " << c.vmax;
    }
}

TEST_F(FlightControls, ClearanceSnapsAboveItsFloor)
{
    craft->region_ptr = &surface;
    craft->lift_mode = 0;
    craft->lookahead_clearance = 31.0f;
    hold(SDL_SCANCODE_Z);
    craft_flight_control(craft, 100);
    EXPECT_FLOAT_EQ(craft->lookahead_clearance, 30.6324f);
    hold(SDL_SCANCODE_Z, false);
    hold(SDL_SCANCODE_F);
    craft_flight_control(craft, 100);
    EXPECT_FLOAT_EQ(craft->lookahead_clearance, 30.6324f + 0.1f * 5.0f + 1.0f);
    // With a modifier held the key does not count.
    hold(SDL_SCANCODE_LSHIFT);
    const float before = craft->lookahead_clearance;
    craft_flight_control(craft, 100);
    EXPECT_FLOAT_EQ(craft->lookahead_clearance, before);
    // In space the clearance is not touched.
    hold(SDL_SCANCODE_LSHIFT, false);
    craft->region_ptr = &space;
    craft_flight_control(craft, 100);
    EXPECT_FLOAT_EQ(craft->lookahead_clearance, before);
}

TEST_F(FlightControls, SpecialWeaponAnglesStopAtTheirLimit)
{
    craft->special_aim_mode = 1;
    forward_velocity(100);
    special_aim_pitch = -500000000;
    craft->stick_input[0] = 1000;  // halved to 500 by the step
    hold(SDL_SCANCODE_DOWN);       // keeps pitch at +500
    player_flight_step(craft, 20);
    EXPECT_EQ(special_weapon_set, 1);
    // Moved by (goal - aim) x 20 / 500.
    const int32_t goal = 500 * (1 << 20);
    EXPECT_EQ(special_aim_pitch, -500000000 + int32_t(int64_t(goal + 500000000) * 20 / 500));
    // The stick input becomes the angle / 2^21.
    EXPECT_EQ(craft->stick_input[0], int16_t(special_aim_pitch / (1 << 21)));
    special_aim_pitch = 1 << 30;
    player_flight_step(craft, 20);
    EXPECT_EQ(special_aim_pitch, 1 << 29);
    special_aim_yaw = -(1 << 30);
    player_flight_step(craft, 20);
    EXPECT_EQ(special_aim_yaw, -(1 << 29));
    // Leaving the mode resets the orientation and the angles.
    craft->special_aim_mode = 0;
    player_flight_step(craft, 20);
    EXPECT_EQ(special_weapon_set, 0);
    EXPECT_EQ(special_aim_pitch, 0);
    EXPECT_EQ(craft->special_orientation.rotation[0], 1.0f);
}

TEST_F(FlightControls, GroundVehicleDrivesWithItsPitchInput)
{
    craft->kind_flags[KIND_FLAG_FIGHTER] = 0;
    craft->kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
    def.flags = 0x20;  // a mover
    craft->contact_flag = 1;
    craft->region_ptr = &surface;
    craft->throttle = 0;
    forward_velocity(10);
    craft->stick_input[0] = -200;  // forward stick
    ground_vehicle_step(craft, 0.1f);
    // wanted = -top x input / 100 (at most top); acc x 0.02 factor only when
    // the stick is within 250, as work; acc is the definition's.
    const float wanted = std::min(200.0f, -200.0f * -200.0f / 100.0f);
    EXPECT_FLOAT_EQ(craft->speed, (wanted - 10.0f) * 0.5f * 0.1f);
    EXPECT_NEAR(craft->velocity.x, 10.0 + 0.1 * craft->speed, 1e-4);
    // Backward stick reverses.
    forward_velocity(10);
    craft->stick_input[0] = 400;
    ground_vehicle_step(craft, 0.1f);
    const float acc = 1.0f - (1.0f - 0.5f) * 0.2f;  // |input| above 250
    const float top = std::min(200.0f, 400.0f * 200.0f / 100.0f);
    EXPECT_FLOAT_EQ(craft->speed, (-top - 10.0f) * acc * 0.1f);
}

TEST_F(FlightControls, HatModeToggleCycles)
{
    // Without a hat nothing changes.
    flight_control.hat_mode = -1;
    hat_mode_toggle();
    EXPECT_EQ(flight_control.hat_mode, -1);
}

// The joystick's hats through a virtual controller.
class FlightHats : public FlightControls {
protected:
    SDL_Joystick* stick = nullptr;
    void SetUp() override
    {
        FlightControls::SetUp();
        ASSERT_NE(directinput_create(), nullptr);
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 4, 2);
        ASSERT_GE(index, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr);
        ASSERT_TRUE(game_settings().SettingsOpenDevices(nullptr, directinput_object()));
        game_settings().SettingSetInt("Controller", CONTROLLER_JOYSTICK);
        controller_setup();
        keyboard_open();
    }
    void TearDown() override
    {
        keyboard_open();
        if (stick) SDL_JoystickClose(stick);
        FlightControls::TearDown();
        directinput_release();
    }
    void push(int hat, uint8_t value)
    {
        SDL_JoystickSetVirtualHat(stick, hat, value);
        game_settings().SettingsPollDevices();
        controller_hats(&flight_control);
    }
};

TEST_F(FlightHats, FirstHatInjectsViewKeysUnderTheInputLayersDirections)
{
    ASSERT_TRUE(controller_has_hat());
    flight_control.hat_mode = 0;
    // The input layer numbers up 3, right 2, down 1, left 0; the flight step
    // reads 0 up, 1 right, 2 down, 3 left. Pushing up therefore injects the
    // key meant for left (F1), and right the key meant for down (F3).
    struct Case { uint8_t hat; int32_t key; };
    const Case cases[] = {{SDL_HAT_UP, 59}, {SDL_HAT_RIGHT, 61}, {SDL_HAT_DOWN, 62}, {SDL_HAT_LEFT, 60}};
    for (const Case& c : cases) {
        push(0, SDL_HAT_CENTERED);
        joystick_hats_step();
        push(0, c.hat);
        joystick_hats_step();
        EXPECT_EQ(next_key(), c.key) << int(c.hat);
        EXPECT_EQ(next_key(), 0);
        // Holding the hat injects nothing more.
        joystick_hats_step();
        EXPECT_EQ(next_key(), 0);
    }
}

TEST_F(FlightHats, SecondHatSelectsExternalViewsAndReturns)
{
    push(1, SDL_HAT_CENTERED);
    joystick_hats_step();
    push(1, SDL_HAT_UP);   // direction 3 by the input layer
    joystick_hats_step();
    EXPECT_EQ(hat_last_external_view, 3);
    push(1, SDL_HAT_CENTERED);
    joystick_hats_step();
    push(1, SDL_HAT_UP);   // the same direction again: back to the cockpit
    joystick_hats_step();
    EXPECT_EQ(hat_last_external_view, 4);
}

}  // namespace

namespace {

// The held flight keys the README's table tells a new player.
TEST_F(FlightControls, TheHeldKeysThePlayingSectionNames)
{
    struct Row {
        SDL_Scancode key;
        const char* what;
        int stick;       // the stick input it drives (0 pitch, 1 roll, 2 yaw), -1 for thrust
        int16_t value;
    };
    const Row rows[] = {
        {SDL_SCANCODE_UP, "Up pushes the nose down", 0, -500},
        {SDL_SCANCODE_DOWN, "Down pulls the nose up", 0, 500},
        {SDL_SCANCODE_LEFT, "Left rolls left", 1, -500},
        {SDL_SCANCODE_RIGHT, "Right rolls right", 1, 500},
        {SDL_SCANCODE_Q, "Q turns left", 2, 500},
        {SDL_SCANCODE_E, "E turns right", 2, -500},
        {SDL_SCANCODE_A, "A rolls left", 1, -500},
        {SDL_SCANCODE_D, "D rolls right", 1, 500},
        {SDL_SCANCODE_S, "S thrusts backwards", -1, 0},
    };
    for (const Row& r : rows) {
        key_state_clear();
        craft->stick_input[0] = craft->stick_input[1] = craft->stick_input[2] = 0;
        craft->reverse_thrust = 0;
        forward_velocity(100);
        hold(r.key);
        player_flight_step(craft, 20);
        if (r.stick < 0) EXPECT_EQ(craft->reverse_thrust, 1) << r.what;
        else EXPECT_EQ(craft->stick_input[r.stick], r.value) << r.what;
        hold(r.key, false);
    }
}

}  // namespace
