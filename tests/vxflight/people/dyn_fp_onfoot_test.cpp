// The player on foot: the jetpack's start, side steps and walking by the
// keys and the right button, what stops running, the armed grenade in the
// hand, the exertion thresholds, the mouse-look limits and the footsteps.
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/dyn_fp_onfoot.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "host/win/keys.h"
#include "platform/settings.h"
#include "player_assets/papi.h"
#include "tests/player_assets/crew_fixture.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

namespace {

// One sound as the trace hook received it. Tests read a list of these, so both the order of the
// sounds and the pan of each can be compared.
struct Heard {
    std::string name;
    float pan;
};
// At namespace scope because the lambda that fills it captures nothing and so cannot reach a
// fixture member. SetUp empties it, and a test that runs several cases has to empty it between
// them.
std::vector<Heard> heard;

// Puts one healthy member of crew slot 0 on a planet as the player, touching the ground, with no
// key or button down. A test changes only what it is about, then calls player_on_foot_update with
// a frame time in milliseconds. The code under test works on globals, so those that matter after
// the test are saved in SetUp and put back in TearDown.
class OnFootControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        sine_table_init();
        settings_construct();
        key_state_clear();
        fptest::install_weapon_table();
        heard.clear();
        on_foot_sound_trace = [](const char* name, float pan) { heard.push_back({name, pan}); };
        region_clear(&space);
        region_clear(&surface);
        surface.kind = 1;
        saved_player = player_object;
        // The old pointer is taken before papi_reset's result replaces it. TearDown deletes the
        // test's own assets first and only then puts this one back.
        saved_papi = papi;
        papi = papi_reset();
        commander = new TestCrew("Commander");
        replace_crew(papi->crew[0], commander);
        person.crew_index = 0;
        person.region_ptr = &surface;
        person.contact_flag = 1;
        person.hull_max = person.hull = 100;
        xform3d_reset(&person.orientation);
        // The character works from the fixture's stock array, so a test gives or takes an item by
        // writing to stock, even after this call.
        fp.Init(stock, 1, 0, &person);
        person.fp_character = &fp;
        player_object = &person;
        player_on_foot_reset();
        view_state = 0;
        external_view_on = 0;
        zoom_factor = 1.0f;
        saved_w = screen_width;
        saved_h = screen_height;
        screen_width = 640;
        screen_height = 480;
        // The centre of the 640 x 480 window set above, so mouse look has no offset to turn by
        // until a test moves the pointer.
        mouse_x = 320;
        mouse_y = 240;
        mouse_buttons = 0;
    }
    void TearDown() override
    {
        // The character is a member of the fixture, not a heap object, so it is only detached here
        // and ends with the fixture.
        person.fp_character = nullptr;
        on_foot_sound_trace = nullptr;
        key_state_clear();
        mouse_buttons = 0;
        view_state = -1;
        screen_width = saved_w;
        screen_height = saved_h;
        player_object = saved_player;
        papi_delete(papi, 1);
        papi = saved_papi;
        free_weapon_table();
        jetpack_boost = 0;
    }
    // A key stays down over any number of updates until release or key_state_clear, so a loop over
    // cases has to clear the keys itself.
    void hold(SDL_Scancode key) { key_state_note(key, true); }
    void release(SDL_Scancode key) { key_state_note(key, false); }
    // A null text becomes an empty string, since building a std::string from a null pointer is
    // undefined.
    std::string text() const { return player_on_foot.state_text ? player_on_foot.state_text : ""; }

    region space{}, surface{};
    int16_t stock[FP_ITEM_KINDS] = {};
    FpCharacter fp;
    dynamic person;
    TestCrew* commander = nullptr;
    dynamic* saved_player = nullptr;
    PlayerAssets* saved_papi = nullptr;
    int saved_w = 0, saved_h = 0;
};

TEST_F(OnFootControl, TheJetpackStartsOnlyWithItsItemAndEnoughCharge)
{
    struct Case {
        bool in_space;
        int16_t packs;
        int32_t charge;
        uint8_t run_toggle;
        int32_t mode;
    };
    // The rows sit on both sides of each charge limit: 1199 fails and 1200 starts on the planet,
    // 8999 fails and 9000 starts in space. With the run toggle set the same 1200 gives mode 3
    // instead of 1, and without the item even 60000 is refused.
    const Case cases[] = {
        {false, 1, 1199, 0, 0}, {false, 1, 1200, 0, 1}, {true, 1, 8999, 0, 0},
        {true, 1, 9000, 0, 1},  {true, 0, 60000, 0, 0}, {false, 1, 1200, 1, 3},
        {false, 0, 60000, 0, 0},
    };
    hold(SDL_SCANCODE_F);
    for (const Case& c : cases) {
        person.region_ptr = c.in_space ? &space : &surface;
        // A start in an earlier row clears the contact flag and leaves the jetpack on, so both are
        // set again for each row; otherwise a row would begin in flight.
        person.contact_flag = 1;
        stock[296] = c.packs;
        dynamic_jetpack_on(&person) = 0;
        dynamic_jetpack_reserve(&person) = c.charge;
        person_run_toggle(&person) = c.run_toggle;
        player_on_foot_update(&person, 20);
        EXPECT_EQ(dynamic_jetpack_on(&person), c.mode) << c.in_space << " " << c.charge << " " << c.packs;
        EXPECT_EQ(jetpack_boost, c.mode == 3 ? 1 : 0);
        if (c.mode) {
            EXPECT_EQ(person.contact_flag, 0) << "the jetpack lifts the person off";
            EXPECT_EQ(text(), "FLY ASCEND");
        }
    }
    // Running, it stops once no move key is held.
    release(SDL_SCANCODE_F);
    player_on_foot_update(&person, 20);
    EXPECT_EQ(dynamic_jetpack_on(&person), 0);
}

// The DIE device's key delay runs out with the frames on foot.
TEST_F(OnFootControl, TheDeviceKeyDelayRunsOut)
{
    person.region_ptr = &surface;
    person.contact_flag = 1;
    person_set_die_device(&person, 1);
    // The delay is kept in seconds while updates take milliseconds: 0.5 less 200 ms leaves 0.3,
    // and the next 400 ms would pass zero, so it stops at exactly 0.
    EXPECT_FLOAT_EQ(device_key_delay, 0.5f);
    player_on_foot_update(&person, 200);
    EXPECT_NEAR(device_key_delay, 0.3f, 1e-5);
    player_on_foot_update(&person, 400);
    EXPECT_EQ(device_key_delay, 0.0f);
    person_set_die_device(&person, 0);
}

TEST_F(OnFootControl, SideKeysStepAloneOnly)
{
    struct Case {
        std::vector<SDL_Scancode> keys;
        double x, y;
        int direction;
        const char* text;
    };
    // With the body unturned, x is ahead and y is to the right. Opposite side keys cancel, and a
    // side key with the back key gives no movement at all. Left Shift doubles the side step from
    // 1.5 to 3.0 but leaves its direction and text as for walking, while backwards it changes all
    // three. Direction 255 means no movement.
    const Case cases[] = {
        {{SDL_SCANCODE_A}, 0.0, -1.5, 1, "WALK LEFT"},
        {{SDL_SCANCODE_D}, 0.0, 1.5, 3, "WALK RIGHT"},
        {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0.0, 0.0, 255, "STAND"},
        {{SDL_SCANCODE_A, SDL_SCANCODE_S}, 0.0, 0.0, 255, "STAND"},
        {{SDL_SCANCODE_S}, -1.2, 0.0, 2, "WALK BACKWARDS"},
        {{SDL_SCANCODE_S, SDL_SCANCODE_LSHIFT}, -2.25, 0.0, 6, "RUN  BACKWARDS"},
        {{SDL_SCANCODE_A, SDL_SCANCODE_LSHIFT}, 0.0, -3.0, 1, "WALK LEFT"},
    };
    for (const Case& c : cases) {
        key_state_clear();
        for (SDL_Scancode k : c.keys) hold(k);
        // A leftover speed on both axes, so an expected 0 shows that the update stopped the person
        // and not that nothing was ever set.
        vec3d_set(&person.velocity, 5.0, 5.0, 0.0);
        player_on_foot_update(&person, 20);
        EXPECT_NEAR(person.velocity.x, c.x, 1e-6) << c.text;
        EXPECT_NEAR(person.velocity.y, c.y, 1e-6) << c.text;
        EXPECT_EQ(person_move_direction(&person), c.direction) << c.text;
        EXPECT_EQ(text(), c.text);
        // Ground speed stays 0 even while velocity does not: side and backward steps are not
        // counted in it.
        EXPECT_EQ(person_ground_speed(&person), 0.0f);
    }
}

TEST_F(OnFootControl, TheRightButtonWalksAheadInTheOnFootViewWithoutCtrl)
{
    struct Case {
        int view;
        bool ctrl;
        bool in_space;
        float speed;
    };
    // The first row walks; each later row changes one condition from it (Left Ctrl, the view, the
    // region), and that alone is enough to stop the walk.
    const Case cases[] = {
        {24, false, false, 2.5f}, {24, true, false, 0.0f}, {0, false, false, 0.0f}, {24, false, true, 0.0f},
    };
    mouse_buttons = 0x2;
    for (const Case& c : cases) {
        key_state_clear();
        if (c.ctrl) hold(SDL_SCANCODE_LCTRL);
        view_state = c.view;
        person.region_ptr = c.in_space ? &space : &surface;
        EXPECT_EQ(fp_key_w(&person), c.speed > 0.0f) << c.view << c.ctrl << c.in_space;
        if (c.ctrl) continue;   // Left Ctrl holds the whole key step back
        player_on_foot_update(&person, 20);
        EXPECT_EQ(person_ground_speed(&person), c.speed) << c.view << c.in_space;
        if (c.speed > 0.0f) {
            EXPECT_EQ(person_move_direction(&person), 0);
            EXPECT_EQ(text(), "WALK");
        }
    }
    // The middle button, or the right one with Left Ctrl, looks around instead.
    mouse_buttons = 0x4;
    EXPECT_TRUE(fp_key_ctrl());
    mouse_buttons = 0x2;
    hold(SDL_SCANCODE_LCTRL);
    EXPECT_TRUE(fp_key_ctrl());
}

TEST_F(OnFootControl, SteepGroundAndFatigueStopRunning)
{
    struct Case {
        double up_z;
        int fatigue;
        bool runs;
    };
    // Each limit is bracketed: a rise of 0.80 is too steep and 0.82 is not, fatigue 86 is too
    // tired and 85 is not.
    const Case cases[] = {{1.0, 0, true}, {0.80, 0, false}, {0.82, 0, true}, {1.0, 86, false}, {1.0, 85, true}};
    hold(SDL_SCANCODE_LSHIFT);
    hold(SDL_SCANCODE_W);
    for (const Case& c : cases) {
        commander->SetFatigue(c.fatigue);
        // Tilt the body about its first axis until its up axis has that rise.
        xform3d_reset(&person.orientation);
        const double angle = std::acos(c.up_z);
        // The rotation takes a 32-bit angle in which a full turn is 2^32. For a rise of 0.80 the
        // angle is about 0.6435 radians, 0.1024 of a turn, or roughly 440 million units.
        xform3d_rotate_x(&person.orientation, static_cast<uint32_t>(angle / (2.0 * M_PI) * 4294967296.0));
        EXPECT_EQ(fp_key_shift(&person), c.runs) << c.up_z << " " << c.fatigue;
        EXPECT_EQ(person_too_tired(&person), c.fatigue > 85);
        player_on_foot_update(&person, 20);
        // W stays held, so a refused run falls back to the walking speed of 2.5 and does not stop
        // the person.
        EXPECT_EQ(person_ground_speed(&person), c.runs ? 9.0f : 2.5f);
    }
    // The shift toggle turns Left Shift into the walk key.
    commander->SetFatigue(0);
    // Level ground and no fatigue again, so that only the toggle and the key decide the results
    // below.
    xform3d_reset(&person.orientation);
    person_run_toggle(&person) = 1;
    EXPECT_FALSE(fp_key_shift(&person));
    release(SDL_SCANCODE_LSHIFT);
    EXPECT_TRUE(fp_key_shift(&person));
}

TEST_F(OnFootControl, AHeldGrenadeTicksAndDropsAtFuseEndButAMineNever)
{
    player_on_foot.grenade_slot = 24;
    player_on_foot.grenade_fuse = 2500;
    // Two frames of 1000 ms take the fuse from 2500 to 1500 to 500, with one tick sounding in
    // each. The third frame below overruns the remaining 500, so the fuse is held at 0 and the
    // slot is emptied.
    for (int i = 0; i < 2; ++i) player_on_foot_update(&person, 1000);
    int ticks = 0;
    for (const Heard& h : heard) ticks += h.name == "GRENADE_TICK.WAV";
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(player_on_foot.grenade_fuse, 500);
    player_on_foot_update(&person, 1000);
    EXPECT_EQ(player_on_foot.grenade_fuse, 0);
    EXPECT_EQ(player_on_foot.grenade_slot, -1);

    // Slot 28 is the mine: a frame ten times longer than its fuse neither counts the fuse down nor
    // empties the hand.
    player_on_foot.grenade_slot = 28;
    player_on_foot.grenade_fuse = 100;
    player_on_foot_update(&person, 1000);
    EXPECT_EQ(player_on_foot.grenade_slot, 28);
    EXPECT_EQ(player_on_foot.grenade_fuse, 100);
}

TEST_F(OnFootControl, ExertionTiresAndRestsAtTheThresholds)
{
    // Standing, unarmed and idle: 10 - 15 = -5, times 70 x 100 / 10000.
    fp.posture = FP_STAND;
    person_move_direction(&person) = 255;
    person_exertion(&person) = 0;
    // The elapsed time is multiplied in before the division: -5 x 1000 x 7000 / 10000 = -3500.
    // Dividing first would round the rate to -3 and give -3000.
    person_exertion_step(&person, 1000);
    EXPECT_EQ(person_exertion(&person), -3500);

    // Running ahead (50) with the rifle (3): 63 x 10000 / 7000 per ms.
    person_move_direction(&person) = 4;
    fp.selected_slot = 5;
    // 89 short of the high threshold. Ten milliseconds at 90 each add 900, which passes it by 811;
    // the threshold is subtracted and the 811 carried on, while fatigue rises by one. The level
    // set through SetFatigue is read back through GetInjury.
    person_exertion(&person) = 1058823 - 89;
    commander->SetFatigue(99);
    person_exertion_step(&person, 10);
    EXPECT_EQ(person_exertion(&person), 1058823 - 89 + 900 - 1058823);
    EXPECT_EQ(commander->GetInjury(), 100);
    person_exertion(&person) = 1058823;
    person_exertion_step(&person, 10);
    EXPECT_EQ(commander->GetInjury(), 100) << "fatigue stays at 100";

    // Resting below the low threshold lowers fatigue, never to the floor.
    fp.selected_slot = -1;
    person_move_direction(&person) = 255;
    player_on_foot.fatigue_floor = 40;
    struct Rest {
        int fatigue, after;
    };
    // With the floor at 40, fatigue 42 drops to 41 but 41 stays, as one less would reach the
    // floor. The exertion returns to -3 in both rows, so the low threshold is used up even when
    // fatigue does not change.
    for (const Rest& r : {Rest{42, 41}, Rest{41, 41}}) {
        commander->SetFatigue(r.fatigue);
        person_exertion(&person) = -2117646;
        person_exertion_step(&person, 1);   // -5 x 7000 / 10000 = -3
        EXPECT_EQ(person_exertion(&person), -3) << r.fatigue;
        EXPECT_EQ(commander->GetInjury(), r.after) << r.fatigue;
    }
}

TEST_F(OnFootControl, MouseLookClampsTheTurnAndThePitch)
{
    view_state = 24;
    // Far beyond the window's left edge: the yaw stops at 0x7000.
    mouse_x = -4000;
    player_on_foot_update(&person, 20);
    vec3d ahead;
    mat3f_column(&person.orientation.rotation, &ahead, 0);
    // Integer arithmetic up to the M_PI: -28672 x 100 / 75 = -38229, about -210 degrees. The
    // expected direction is therefore near (-0.866, 0.5), more than half a turn from the start.
    const double turned = -0x7000 * 100 / 75 * M_PI / 32768.0;   // 16-bit angle units
    EXPECT_NEAR(ahead.x, std::cos(turned), 1e-3);
    EXPECT_NEAR(ahead.y, std::sin(turned), 1e-3);
    EXPECT_EQ(mouse_x, 320) << "the pointer goes back to the centre";
    EXPECT_EQ(mouse_y, 240);
    // Looking up frame after frame stops at 7936.
    mouse_x = 320;
    mouse_y = -4000;
    // The pointer is moved away once and the update brings it back to the centre, so ten frames
    // check the pitch that holds, not a passing value.
    for (int i = 0; i < 10; ++i) player_on_foot_update(&person, 20);
    EXPECT_EQ(look_pitch, 7936);
    mouse_y = 4000;
    for (int i = 0; i < 10; ++i) player_on_foot_update(&person, 20);
    EXPECT_EQ(look_pitch, -7936);
}

TEST_F(OnFootControl, FootstepsAlternateAtTheMotionsIntervals)
{
    struct Case {
        int posture, motion;
        std::vector<int> gaps;   // ms between the sounds
    };
    // The side steps have uneven gaps, and left and right begin on opposite ones: 250, 500, 250
    // against 500, 250, 500.
    const Case cases[] = {
        {FP_STAND, FP_WALK, {575, 575, 575}},
        {FP_STAND, FP_WALK_LEFT, {250, 500, 250}},
        {FP_CROUCH, FP_WALK_RIGHT, {500, 250, 500}},
        {FP_STAND, FP_RUN, {250, 250, 250}},
        {FP_PRONE, FP_RUN_BACK, {400, 400, 400}},
        {FP_PRONE, FP_WALK, {}},
        {FP_SWIM, FP_RUN, {}},
    };
    for (const Case& c : cases) {
        // Restarts the step timing and the alternation, so each case begins with the same foot and
        // an even index in heard is again PLAYER_STEP6.WAV.
        player_on_foot_reset();
        heard.clear();
        fp.posture = c.posture;
        fp.motion = c.motion;
        std::vector<int> times;
        // Steps of 5 ms divide every interval in the table, so the measured gaps come out exact,
        // with no rounding to a frame.
        for (int t = 0; t <= 2000; t += 5) {
            const size_t before = heard.size();
            player_footstep_sounds(&person, 5);
            if (heard.size() > before) times.push_back(t);
        }
        std::vector<int> gaps;
        // Takes no more gaps than the case lists, so further steps within the two seconds do not
        // matter. The time of the first sound is not compared.
        for (size_t i = 1; i < times.size() && gaps.size() < c.gaps.size(); ++i) gaps.push_back(times[i] - times[i - 1]);
        EXPECT_EQ(gaps, c.gaps) << c.posture << " " << c.motion;
        for (size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(heard[i].name, i % 2 ? "PLAYER_STEP5.WAV" : "PLAYER_STEP6.WAV");
            EXPECT_EQ(heard[i].pan, i % 2 ? 0.5f : -0.5f);
        }
    }
}

TEST_F(OnFootControl, WaterAndHelpers)
{
    struct Case {
        uint8_t manoeuvre;
        bool afloat;
    };
    // Sinking with a list still counts as afloat; plain sinking does not.
    for (const Case& c : {Case{MANOEUVRE_FLOATING, true}, Case{MANOEUVRE_SINKING_LISTED, true},
                          Case{MANOEUVRE_SINKING, false}, Case{0, false}}) {
        person.manoeuvre = c.manoeuvre;
        EXPECT_EQ(dynamic_is_afloat(&person), c.afloat) << int(c.manoeuvre);
    }
    vec3d a{3.0, 2.0, 1.0};
    const vec3d b{1.0, 1.0, 1.0};
    // The subtraction changes its first argument in place and returns that same pointer, so calls
    // can be chained.
    EXPECT_EQ(vec3d_sub_assign(&a, &b), &a);
    EXPECT_EQ(a.x, 2.0);
    EXPECT_EQ(a.y, 1.0);
    EXPECT_EQ(a.z, 0.0);
    // The setting outlives the test: it goes back as it was.
    const std::string contrails = game_settings().SettingGetString("ContrailFX");
    game_settings().SettingSetString("ContrailFX", "OFF");
    EXPECT_NE(settings_contrail_fx(), nullptr);
    if (settings_contrail_fx()) EXPECT_STREQ(settings_contrail_fx(), "OFF");
    game_settings().SettingSetString("ContrailFX", contrails.c_str());
}

// A grenade whose fuse runs out in the hand drops beside the player with a
// 500-ms life, raised to the eye.
class GrenadeInHand : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        fptest::install_weapon_table();
        saved_info = object_def_info;
        // The records point into the strings' own characters, so files has to live as long as the
        // table is installed; both are members of the fixture.
        for (int i = 0; i < DEF_COUNT; ++i) infos[i] = {files[i].data(), files[i].data(), 0};
        files[DEF_GRENADE] = "GRENADE_FRAG.3D";
        infos[DEF_GRENADE].model_file = files[DEF_GRENADE].data();
        object_def_info = infos;
        // One class for each definition, with id 100 + i and def_index i, so the class found for
        // the grenade leads to DEF_GRENADE.
        for (int i = 0; i < DEF_COUNT; ++i) {
            classes[i].id = int16_t(100 + i);
            classes[i].def_index = int16_t(i);
        }
        saved_classes = object_class_table;
        saved_class_count = object_class_count;
        object_class_table = classes;
        object_class_count = DEF_COUNT;
        person = add(surface, DEF_PERSON, {10.0, 20.0, 0.0});
        person->contact_flag = 1;
        fp.Init(stock, 1, 0, person);
        person->fp_character = &fp;
        player_object = person;
        player_on_foot_reset();
    }
    void TearDown() override
    {
        person->fp_character = nullptr;
        // The global tables point at arrays inside this fixture and would dangle once it is
        // destroyed, so the saved ones go back here.
        object_def_info = saved_info;
        object_class_table = saved_classes;
        object_class_count = saved_class_count;
        free_weapon_table();
        WorldFixture::TearDown();
    }

    std::string files[DEF_COUNT] = {"D0.3D", "D1.3D", "D2.3D", "D3.3D", "D4.3D", "D5.3D", "D6.3D", "D7.3D", "D8.3D", "D9.3D"};
    object_def_info_rec infos[DEF_COUNT] = {};
    object_def_info_rec* saved_info = nullptr;
    object_class classes[DEF_COUNT] = {};
    object_class* saved_classes = nullptr;
    int saved_class_count = 0;
    int16_t stock[FP_ITEM_KINDS] = {};
    FpCharacter fp;
    dynamic* person = nullptr;
};

TEST_F(GrenadeInHand, DropsWithAHalfSecondLifeAtEyeHeight)
{
    player_on_foot.grenade_slot = 24;
    player_on_foot.grenade_fuse = 300;
    // One frame of 500 ms overruns the 300 ms fuse. The dropped grenade's life is a new 500 ms,
    // not what is left of the fuse.
    player_on_foot_update(person, 500);
    dynamic* dropped = nullptr;
    // The person stands in the same region list and has to be passed over; any other object found
    // there came from the drop.
    for (object_header* h = surface.objects; h; h = h->next)
        if (h != person) dropped = static_cast<dynamic*>(h);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->def_index, DEF_GRENADE);
    EXPECT_EQ(dropped->life_ms, 500);
    EXPECT_NEAR(dropped->position.z, person->position.z + person_eye_height(person), 1e-6);
    EXPECT_EQ(player_on_foot.grenade_slot, -1);
}

}  // namespace
