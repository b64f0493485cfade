// The first-person key commands of the player's person (slot 66, on foot)
// with the test weapon table: Enter firing, the charged grenade throw,
// weapon groups, repeat guards, the digit block, the DIE-device rows and the
// input lock of an item action; and, on a ship's deck, the keys that still
// walk and treat the player once his salute is over.
#include "vxflight/shell/fpkeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "host/input/input.h"
#include "host/win/keys.h"
#include "vxflight/shell/input.h"
#include "platform/settings.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "tests/player_assets/crew_fixture.h"
#include "tests/support/kept_globals.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/dyn_fp_onfoot.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/control.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/orders.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

struct Calls {
    std::vector<int> fired, postures, selected;
};
Calls calls;

class FpKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings_construct();
        ASSERT_NE(directinput_create(), nullptr);
        ASSERT_TRUE(game_settings().SettingsOpenDevices(nullptr, directinput_object()));
        key_state_clear();
        keyboard_open();
        fptest::install_weapon_table();
        calls = {};
        saved_hooks_ = fp_key_hooks;
        fp_key_hooks.fire = [](dynamic* p, bool release) {
            calls.fired.push_back(release ? 1 : 0);
            if (release) p->person_counters[3] = 0;
            return true;
        };
        fp_key_hooks.set_posture = [](dynamic*, int posture) {
            calls.postures.push_back(posture);
            return posture;
        };
        fp_key_hooks.select_weapon = [](dynamic*, int slot, int) {
            calls.selected.push_back(slot);
            return slot;
        };
        for (float& g : key_repeat_guard) g = 0.0f;
        fp_input_lock = 0;
        digit_block = 0;
        menu_click_flag = 0;
        menu_state = 0;
        frame_ms = 20;
        view_state = 24;
        def_.kind = 5;
        region_clear(&surface_);
        surface_.kind = 1;
        me_ = &craft_slots[SLOT_ON_FOOT];
        // A key that switches the DIE device sets the device delay and the
        // person's bytes, which a slot's reset keeps: both go back with the
        // test (with the device left on the next test's weapon keys would
        // only switch it off).
        kept_.keep(device_key_delay, me_->person_state, me_->person_counters, me_->person_work);
        craft_slot_reset(me_);
        me_->slot_index = SLOT_ON_FOOT;
        std::memset(me_->kind_flags, 0, sizeof me_->kind_flags);
        me_->kind_flags[KIND_FLAG_ON_FOOT] = 1;
        me_->def = &def_;
        me_->region_ptr = &surface_;
        me_->presence = PRESENCE_IN_WORLD;
        me_->launch_state = LAUNCH_IN_WORLD;
        me_->contact_flag = 1;
        fp_ = new FpCharacter;
        fp_->Init(stock_, 1, 0, me_);
        me_->fp_character = fp_;
        player_object = me_;
    }
    void TearDown() override
    {
        key_state_clear();
        keyboard_open();
        player_object = nullptr;
        me_->fp_character = nullptr;
        delete fp_;
        craft_slot_reset(me_);
        me_->def = nullptr;
        me_->region_ptr = nullptr;
        me_->presence = 0;
        fp_key_hooks = saved_hooks_;
        view_state = -1;
        free_weapon_table();
        settings_destroy();
        directinput_release();
        kept_.restore();
    }
    void hold(SDL_Scancode sc, bool down = true)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        input_feed_event(e);
        key_state_note(sc, down);
    }
    // The character holds slot s in hand, ready.
    void in_hand(int s)
    {
        fp_->selected_slot = s;
        fp_->ready = 1;
        fp_->weapon_phase = FP_READY;
    }
    void own(int s) { stock_[weapon_record(s).item_kind] = 1; }
    void mouse(int button, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = static_cast<uint8_t>(button);
        input_feed_event(e);
    }

    int16_t stock_[FP_ITEM_KINDS] = {};
    object_def def_{};
    region surface_{};
    craft_slot* me_ = nullptr;
    FpCharacter* fp_ = nullptr;
    FpKeyHooks saved_hooks_{};
    testenv::KeptGlobals kept_;
};

TEST_F(FpKeys, EnterFiresEveryFrameButNeverAThrowable)
{
    in_hand(5);
    hold(SDL_SCANCODE_RETURN);
    for (int frame = 0; frame < 3; ++frame) fp_key_commands(0);
    EXPECT_EQ(calls.fired, (std::vector<int>{0, 0, 0}));
    calls = {};
    for (int s : {24, 25, 26, 27, 28}) {
        in_hand(s);
        fp_key_commands(0);
    }
    EXPECT_TRUE(calls.fired.empty());
}

TEST_F(FpKeys, TheFragGrenadeIsSelectedArmedAndThrownOnRelease)
{
    in_hand(5);
    fp_->carried[24][0] = 3;
    hold(SDL_SCANCODE_7);   // GrenadeFrag
    fp_key_commands(0);
    EXPECT_EQ(calls.selected, (std::vector<int>{24}));
    EXPECT_GT(key_repeat_guard[9], 0.0f);

    // The selection is done; pressed again once the guard has run out.
    in_hand(24);
    ASSERT_TRUE(fp_->ThrowReady());
    key_repeat_guard[9] = 0.0f;
    fp_key_commands(0);
    EXPECT_EQ(me_->person_counters[3], 5000);
    EXPECT_EQ(me_->person_counters[2], 24);
    EXPECT_TRUE(calls.fired.empty()) << "held: the charge builds";
    me_->person_counters[3] = 3200;   // the persons' step counts the charge down
    fp_key_commands(0);
    EXPECT_EQ(me_->person_counters[3], 3200) << "a running charge is not restarted";
    hold(SDL_SCANCODE_7, false);
    fp_key_commands(0);
    EXPECT_EQ(calls.fired, (std::vector<int>{1}));
    fp_key_commands(0);
    EXPECT_EQ(calls.fired.size(), 1u) << "one throw";
}

TEST_F(FpKeys, WeaponTwoStepsThroughItsGroupAndWraps)
{
    for (int s : {5, 10, 16}) own(s);
    struct Case {
        int in_hand, selects;
    };
    for (const Case c : {Case{9, 10}, Case{16, 5}, Case{5, 10}, Case{-1, 5}}) {
        calls = {};
        in_hand(c.in_hand);
        hold(SDL_SCANCODE_2);
        fp_key_commands(0);
        hold(SDL_SCANCODE_2, false);
        EXPECT_EQ(calls.selected, (std::vector<int>{c.selects})) << c.in_hand;
    }
    // With the DIE device on the key only switches it off.
    calls = {};
    person_set_die_device(me_, 1);
    hold(SDL_SCANCODE_2);
    fp_key_commands(0);
    EXPECT_TRUE(calls.selected.empty());
    EXPECT_EQ(me_->person_state[0], 0);
}

TEST_F(FpKeys, CrouchTwiceWithinTheGuardActsOnceAndEndsThePass)
{
    hold(SDL_SCANCODE_C);       // Crouch
    hold(SDL_SCANCODE_SPACE);   // Jump, walked after Crouch
    fp_key_commands(0);
    EXPECT_EQ(calls.postures, (std::vector<int>{FP_CROUCH, FP_JUMP}));
    EXPECT_FLOAT_EQ(key_repeat_guard[1], 1.0f);
    key_repeat_guard[3] = 0.0f;   // Jump may act again; Crouch's guard still runs
    fp_key_commands(0);
    EXPECT_EQ(calls.postures.size(), 2u) << "the pass ended at Crouch";
}

TEST_F(FpKeys, ADigitUsedByTheRadarFilterSelectsNoWeaponWhileHeld)
{
    own(5);
    me_->right_display = 7;   // the radar filter page takes the digits
    const uint32_t filter = me_->radar_filter;
    ASSERT_GT(inject_key(3), 0);   // the 2 key
    hold(SDL_SCANCODE_2);
    fp_key_commands(0);
    EXPECT_NE(me_->radar_filter, filter);
    EXPECT_EQ(digit_block, 1) << "kept while the key is held";
    fp_key_commands(0);
    EXPECT_TRUE(calls.selected.empty());
    hold(SDL_SCANCODE_2, false);
    fp_key_commands(0);
    EXPECT_EQ(digit_block, 0);
    hold(SDL_SCANCODE_2);
    me_->right_display = 0;
    fp_key_commands(0);
    EXPECT_EQ(calls.selected, (std::vector<int>{5})) << "without an order the key selects";
}

TEST_F(FpKeys, TheMapZoomKeysNeedTheDieDevice)
{
    me_->value_4234 = 15;
    for (int32_t code : {26, 27, 444}) {
        ASSERT_GT(inject_key(code), 0);
        fp_key_commands(0);
    }
    EXPECT_EQ(me_->value_4234, 15) << "DIE off";
    me_->person_state[1] = 1;   // the DIE mode a person starts with; switching on keeps it
    person_set_die_device(me_, 1);
    ASSERT_GT(inject_key(26), 0);
    fp_key_commands(0);
    EXPECT_EQ(me_->value_4234, 16);
    ASSERT_GT(inject_key(27), 0);
    ASSERT_GT(inject_key(27), 0);
    fp_key_commands(0);
    EXPECT_EQ(me_->value_4234, 14);
    ASSERT_GT(inject_key(444), 0);
    fp_key_commands(0);
    EXPECT_EQ(me_->value_4234, 19) << "on a surface";
    ASSERT_GT(inject_key(26), 0);
    fp_key_commands(0);
    EXPECT_EQ(me_->value_4234, 19);
    me_->person_state[1] = 2;   // another DIE mode
    ASSERT_GT(inject_key(27), 0);
    fp_key_commands(0);
    EXPECT_EQ(me_->value_4234, 19);
}

// The region map zoom's edges: up to 19 on a surface and 26 in space, down
// to 11, and Ctrl+Z to the region's top.
TEST_F(FpKeys, TheMapZoomStopsAtItsEdges)
{
    me_->person_state[1] = 1;
    person_set_die_device(me_, 1);
    region space{};
    const struct {
        const char* name;
        bool surface;
        int32_t code;
        int before, after;
    } cases[] = {
        {"surface 18 up", true, 26, 18, 19},   {"surface 19 up", true, 26, 19, 19},
        {"space 25 up", false, 26, 25, 26},    {"space 26 up", false, 26, 26, 26},
        {"space 19 up", false, 26, 19, 20},    {"12 down", true, 27, 12, 11},
        {"11 down", true, 27, 11, 10},         {"10 down", true, 27, 10, 10},
        {"Ctrl+Z on a surface", true, 444, 12, 19}, {"Ctrl+Z in space", false, 444, 12, 26},
    };
    for (const auto& c : cases) {
        me_->region_ptr = c.surface ? &surface_ : &space;
        me_->value_4234 = c.before;
        ASSERT_GT(inject_key(c.code), 0) << c.name;
        fp_key_commands(0);
        EXPECT_EQ(me_->value_4234, c.after) << c.name;
    }
    me_->region_ptr = &surface_;
}

// The display keys act only with the DIE device on in mode 1: N and M make
// the left display active, then step its mode; , and . step the active right
// display's counter of its mode (modes 0-7), or cycle the target.
TEST_F(FpKeys, TheDisplayKeysOfTheDieDevice)
{
    person_set_die_device(me_, 1);
    const struct {
        const char* name;
        int die_mode;
        int32_t code;
        int stepped, left, right;         // before
        int stepped_after, left_after, key_after;
        int counter, delta;               // right_counters[1][counter] changes by delta
    } cases[] = {
        {"N, DIE in mode 2", 2, 49, 0, 0, 0, 0, 0, 0, 0, 0},
        {"N, no display active", 1, 49, 0, 2, 0, 1, 2, 1, 0, 0},
        {"M, the left active", 1, 50, 1, 2, 0, 1, 3, 1, 0, 0},
        {"N, the right active", 1, 49, 2, 5, 0, 1, 5, 1, 0, 0},
        {"comma, the right in mode 3", 1, 51, 2, 0, 3, 2, 0, 0, 3, -1},
        {"period, the right in mode 3", 1, 52, 2, 0, 3, 2, 0, 0, 3, 1},
        {"period, the right in mode 7", 1, 52, 2, 0, 7, 2, 0, 0, 7, 1},
        {"period, the right in mode 8", 1, 52, 2, 0, 8, 2, 0, 0, 0, 0},
        {"period, the right in mode 1", 1, 52, 2, 0, 1, 2, 0, 0, 1, 0},
        {"comma, the left in mode 1", 1, 51, 1, 1, 0, 1, 1, 0, 0, 0},
        {"period, DIE in mode 3", 3, 52, 2, 0, 3, 2, 0, 0, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        me_->person_state[1] = uint8_t(c.die_mode);
        me_->display_stepped = uint8_t(c.stepped);
        me_->left_display = uint8_t(c.left);
        me_->right_display = uint8_t(c.right);
        me_->display_key = 0;
        for (auto& row : me_->right_counters)
            for (uint8_t& n : row) n = 10;
        ASSERT_GT(inject_key(c.code), 0);
        fp_key_commands(0);
        EXPECT_EQ(me_->display_stepped, c.stepped_after);
        EXPECT_EQ(me_->left_display, c.left_after);
        EXPECT_EQ(me_->display_key, c.key_after);
        for (int row = 0; row < 2; ++row)
            for (int m = 0; m < 8; ++m)
                EXPECT_EQ(me_->right_counters[row][m], row == 1 && m == c.counter ? 10 + c.delta : 10)
                    << "counter " << row << "," << m;
    }
    me_->display_stepped = 0;
    me_->left_display = 0;
    me_->right_display = 0;
}

// Shift+H steps the contact label mode through 0-7.
TEST_F(FpKeys, ShiftHStepsTheLabelModeRound)
{
    const int kept = radar_label_mode;
    for (const auto& [before, after] : {std::pair{0, 1}, {6, 7}, {7, 0}}) {
        radar_label_mode = before;
        ASSERT_GT(inject_key(135), 0);
        fp_key_commands(0);
        EXPECT_EQ(radar_label_mode, after) << before;
    }
    radar_label_mode = kept;
}

// Some keys end the pass over the key buffer: a zoom key after them waits.
TEST_F(FpKeys, TheKeysThatEndTheKeyLoop)
{
    me_->person_state[1] = 1;
    person_set_die_device(me_, 1);
    const int16_t screen = active_screen;
    const struct {
        const char* name;
        int32_t code;
        bool ends;
    } cases[] = {
        {"P without a target", 25, true}, {"Shift+Esc without debug", 101, true}, {"Alt+G", 234, true},
        {"Shift+H", 135, false},              {"U with nothing ahead", 22, false},
        {"a key of no action", 57, false},
    };
    for (const auto& c : cases) {
        me_->value_4234 = 15;
        ASSERT_GT(inject_key(c.code), 0) << c.name;
        ASSERT_GT(inject_key(26), 0) << c.name;
        fp_key_commands(0);
        EXPECT_EQ(me_->value_4234, c.ends ? 15 : 16) << c.name;
        key_flush();
        menu_state = 0;
        active_screen = screen;
    }
}

TEST_F(FpKeys, AnItemActionLocksTheKeys)
{
    in_hand(5);
    dynamic_item_action(me_) = 7;   // an item action under way
    hold(SDL_SCANCODE_RETURN);
    fp_key_commands(0);
    EXPECT_EQ(fp_input_lock, 2000);
    EXPECT_TRUE(calls.fired.empty());
    dynamic_item_action(me_) = 0;
    frame_ms = 500;
    for (int frame = 0; frame < 3; ++frame) fp_key_commands(0);
    EXPECT_EQ(fp_input_lock, 500);
    EXPECT_TRUE(calls.fired.empty());
    fp_key_commands(0);
    EXPECT_EQ(fp_input_lock, 0);
    EXPECT_EQ(calls.fired, (std::vector<int>{0})) << "the frame the lock ends fires";
}

}  // namespace

TEST_F(FpKeys, TheFireButtonFiresUnlessTheMenusTookTheClick)
{
    in_hand(5);
    mouse(SDL_BUTTON_LEFT, true);
    fp_key_commands(0);
    EXPECT_EQ(calls.fired, (std::vector<int>{0})) << "the left button is the fire button";
    mouse(SDL_BUTTON_LEFT, false);
    fp_key_commands(0);
    calls = {};

    menu_click_flag = 1;   // the press went to a menu
    mouse(SDL_BUTTON_LEFT, true);
    fp_key_commands(0);
    EXPECT_TRUE(calls.fired.empty());
    mouse(SDL_BUTTON_LEFT, false);
    fp_key_commands(0);
    EXPECT_EQ(menu_click_flag, 0) << "cleared once no button is held";
    mouse(SDL_BUTTON_LEFT, true);
    fp_key_commands(0);
    EXPECT_EQ(calls.fired, (std::vector<int>{0}));
}

TEST_F(FpKeys, TheFrameWheelOfThePassIsTheWheelReadingOfThePerson)
{
    // The key pass of the main loop leaves the frame's wheel movement for the
    // on-foot zoom: the wheel turned before a frame is read on the next one,
    // for that one frame only, and not while the right or middle button is held.
    const struct {
        int notches;
        int button;   // held through the frames, 0 none
        int32_t delta;
    } cases[] = {{1, 0, 120}, {-2, 0, -240}, {1, SDL_BUTTON_RIGHT, 0}, {1, SDL_BUTTON_MIDDLE, 0}};
    void (*pass)() = main_loop_default_hooks().key_handler;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.notches * 10 + c.button);
        pass();
        if (c.button) mouse(c.button, true);
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = c.notches;
        input_feed_event(e);
        pass();
        pass();
        EXPECT_EQ(mouse_wheel_delta, c.delta);
        pass();
        EXPECT_EQ(mouse_wheel_delta, 0) << "one frame only";
        if (c.button) mouse(c.button, false);
    }
    pass();
    mouse_wheel_delta = 0;
}

namespace {

std::vector<std::string> sounds;

// The player on foot standing on a ship's deck in space, unarmed, wounded,
// with a medikit and a body that can salute, stand and walk; the key pass,
// the on-foot control and the person steps run as one frame runs them.
class FpKeysOnADeck : public FpKeys {
protected:
    void SetUp() override
    {
        FpKeys::SetUp();
        fp_key_hooks = saved_hooks_;   // the persons' own operations
        saved_papi_ = papi;
        papi = papi_reset();
        commander_ = new TestCrew("Commander");
        replace_crew(papi->crew[0], commander_);
        commander_->SetHealth(60);
        me_->crew_index = 0;
        region_clear(&space_);
        me_->region_ptr = &space_;
        person_in_space(me_) = 1;
        me_->contact_flag = 1;
        stock_[25] = 1;   // a medikit
        Mesh* mesh = new Mesh;
        mesh->refCount = 1;
        for (const char* name : {"StandIdle", "SaluteAT", "Walk"}) {
            AnimationRecord r;
            r.name = name;
            r.endFrame = 12;
            mesh->animations.push_back(r);
        }
        mesh->animationCount = int(mesh->animations.size());
        body_.reset(new ModelInstance);
        body_->mesh = mesh;
        fp_->body_model = body_.get();
        fp_->SetPosture(FP_STAND);
        fp_->SetMotion(FP_IDLE);
        player_on_foot_reset();
        view_state = 31;   // the external view
        sounds.clear();
        fp_sound_trace = [](const char* name, const dynamic*, float) { sounds.push_back(name); };
    }
    void TearDown() override
    {
        fp_sound_trace = nullptr;
        fp_->body_model = nullptr;
        body_.reset();
        papi_delete(papi, 1);
        papi = saved_papi_;
        FpKeys::TearDown();
    }
    // One frame: the key pass, the on-foot control, the person steps, the
    // body and the repeat guards.
    void frame(int ms)
    {
        frame_ms = ms;
        fp_key_commands(0);
        player_on_foot_update(me_, ms);
        dynamic_person_steps(me_, ms);
        fp_->Update(ms * 0.001f);
        for (float& g : key_repeat_guard) g = std::max(0.0f, g - ms * 0.001f);
    }
    std::string playing() const
    {
        const char* name = fp_->animation >= 0 ? body_->GetAnimationName(fp_->animation) : nullptr;
        return name ? name : "";
    }
    std::string state() const { return player_on_foot.state_text ? player_on_foot.state_text : ""; }

    region space_{};
    TestCrew* commander_ = nullptr;
    PlayerAssets* saved_papi_ = nullptr;
    std::unique_ptr<ModelInstance> body_;
};

TEST_F(FpKeysOnADeck, AfterTheSaluteTheKeysWalkAndTreatThePlayer)
{
    struct Case {
        int ms;            // the frame length
        int held_frames;   // the salute key held for
    };
    for (const Case c : {Case{16, 1}, Case{16, 40}, Case{100, 1}, Case{100, 20}, Case{500, 1}, Case{500, 4}}) {
        SCOPED_TRACE(testing::Message() << c.ms << " ms frames, salute key held " << c.held_frames);
        commander_->SetHealth(60);
        stock_[25] = 1;
        person_medikit_uses(me_) = 0;
        sounds.clear();
        hold(SDL_SCANCODE_SEMICOLON);
        for (int i = 0; i < c.held_frames; ++i) {
            frame(c.ms);
            ASSERT_EQ(dynamic_person_action(me_), 3);
            EXPECT_EQ(playing(), "SaluteAT");
        }
        hold(SDL_SCANCODE_SEMICOLON, false);
        // The salute ends within its 1200 ms and gives back the posture,
        // the motion and the empty hand.
        int waited = 0;
        while (dynamic_person_action(me_) != 0 && waited <= 1200) {
            frame(c.ms);
            waited += c.ms;
        }
        ASSERT_EQ(dynamic_person_action(me_), 0) << "the salute is over";
        EXPECT_EQ(person_posture(me_), FP_STAND);
        EXPECT_EQ(person_motion(me_), FP_IDLE);
        EXPECT_LT(person_selected_slot(me_), 0);
        frame(c.ms);
        EXPECT_EQ(playing(), "StandIdle");

        // W walks him on the deck.
        hold(SDL_SCANCODE_W);
        frame(c.ms);
        EXPECT_EQ(state(), "WALK");
        EXPECT_EQ(person_motion(me_), FP_WALK);
        EXPECT_EQ(playing(), "Walk");
        hold(SDL_SCANCODE_W, false);
        frame(c.ms);
        EXPECT_EQ(person_motion(me_), FP_IDLE);

        // The medikit key treats the wounded player.
        hold(SDL_SCANCODE_M);
        frame(c.ms);
        hold(SDL_SCANCODE_M, false);
        frame(c.ms);
        EXPECT_EQ(commander_->GetHealth(), 70);
        EXPECT_NE(std::find(sounds.begin(), sounds.end(), "MEDIKIT_START.WAV"), sounds.end());
        for (float& g : key_repeat_guard) g = 0.0f;
    }
}

}  // namespace
