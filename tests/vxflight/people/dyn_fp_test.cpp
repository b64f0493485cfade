// The first-person character: weapon phases, shots between stock and slots,
// firing and reloading, modes, the headgear charge, body animation names,
// death, attachments on the demo person body, weapon sound names, and the
// saved record with its damaged forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "tests/engine/models/demo_archive_fixture.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/dynamic.h"

namespace {

// One sound request as the trace received it. The name is copied into a string, so the record does
// not depend on the caller's buffer; the source is kept as a bare pointer and compared for
// identity.
struct Played {
    std::string name;
    const dynamic* source;
    float loudness;
};
// Kept at namespace scope because the trace is a lambda without captures and can reach nothing in
// the fixture. It grows until cleared, so a test that counts entries clears it right before the
// step it measures.
std::vector<Played> played;

// Index of the slot's item in the stock array. Items and ammunition share that one array:
// stock[item_of(slot)] says whether the weapon is held, stock[ammo_of(slot, mode)] how many
// magazines or grenades lie in store. The weapon table must be installed first.
int item_of(int slot)
{
    return weapon_record(slot).item_kind;
}

// Stock index of what the mode fires, which is also the value Fire returns for a shot taken.
// Neither the slot nor the mode is checked here.
int ammo_of(int slot, int mode)
{
    return weapon_record(slot).modes[mode].ammunition;
}

// A character of the test weapon table with an empty stock, no body model.
class Character : public ::testing::Test {
protected:
    // The weapon table comes first, since the character and the helpers above read it. With
    // player_object null the person is not the player, so sounds are reported with their source
    // and loudness; WeaponSoundNames sets it to test the other case.
    void SetUp() override
    {
        fptest::install_weapon_table();
        played.clear();
        fp_sound_trace = [](const char* name, const dynamic* source, float loudness) {
            played.push_back({name, source, loudness});
        };
        saved_player = player_object;
        player_object = nullptr;
        fp = std::make_unique<FpCharacter>();
        // Init's second argument marks the commander and the third is the body kind. The character
        // works on the fixture's stock array itself: tests change the array after Init, and
        // loading or unloading slots writes back to it.
        fp->Init(stock, 1, 0, &person);
    }
    void TearDown() override
    {
        // The character goes first, while the table, the stock and the person it was set up with
        // still exist.
        fp.reset();
        fp_sound_trace = nullptr;
        player_object = saved_player;
        free_weapon_table();
        // Ends a value held by crt_rand_hold, which would otherwise carry over into the next test.
        crt_rand_release();
    }
    // Updates in 50-ms steps for that many seconds.
    void run(float seconds)
    {
        // The time is a running float sum, so rounding can add one step more than the division
        // suggests. The tests therefore leave a margin, such as run(1.5f) for a draw of 1 s.
        for (float t = 0; t < seconds; t += 0.05f) fp->Update(0.05f);
    }
    // Holds the slot's item and draws it until it is ready (the draw reloads).
    void draw(int slot)
    {
        // Leaves exactly one of the item in stock, whatever was there. The 4 s cover the 1 s draw
        // and the 1.4 s reload that follows when there is ammunition. A failed ASSERT in here ends
        // this helper but not the test that called it.
        stock[item_of(slot)] = 1;
        ASSERT_TRUE(fp->SelectSlot(slot));
        run(4.0f);
        ASSERT_EQ(fp->SelectedSlot(), slot);
    }
    // Looks through everything since the last clear, without regard to order or count. An earlier
    // sound of the same name also satisfies it.
    bool heard(const std::string& name) const
    {
        for (const Played& p : played)
            if (p.name == name) return true;
        return false;
    }

    // Declared before the character, which uses both the stock and the person, so that they are
    // destroyed after it.
    int16_t stock[FP_ITEM_KINDS] = {};
    dynamic person;
    dynamic* saved_player = nullptr;
    std::unique_ptr<FpCharacter> fp;
};

// Posture, motion and selected slot start at -1, meaning unset, which is not the same as standing
// or idle. Slot 31, the headgear, starts switched off with a full charge.
TEST_F(Character, InitSetsTheStartingRecord)
{
    EXPECT_EQ(fp->SelectedSlot(), -1);
    EXPECT_EQ(fp->GetPosture(), -1);
    EXPECT_EQ(fp->GetMotion(), -1);
    EXPECT_EQ(fp->mode[31], -1);
    EXPECT_EQ(fp->mode[32], -1);
    EXPECT_EQ(fp->carried[31][0], FP_HEADGEAR_CHARGE);
    EXPECT_EQ(fp->death_variants, 4);
    EXPECT_EQ(fp->draw_view_model, 0);
    EXPECT_EQ(fp->draw_held_model, 0);
    // Each slot has two models: [0] is the view model, [1] the one hung on the body's tags in the
    // tests further down.
    EXPECT_TRUE(fp->slot_models[5][0] && fp->slot_models[5][1]);
    FpCharacter kind2;
    kind2.Init(stock, 0, 2, &person);
    EXPECT_TRUE(kind2.IsBodyKind2());
    // Body kind 2 has a single death, against four for kind 0, so a random draw alone cannot vary
    // it.
    EXPECT_EQ(kind2.death_variants, 1);
}

// Tells the selected_slot field from the SelectedSlot() method. The field already names the weapon
// while it is being drawn; the method returns -1 until the weapon is ready. Code asking what can
// be fired needs the method.
TEST_F(Character, SelectingDrawsHolstersAndDrawsThePendingSlot)
{
    stock[item_of(5)] = 1;
    stock[item_of(1)] = 1;
    EXPECT_FALSE(fp->SelectSlot(2)) << "not held";
    // 37 is just past the last slot; the saved record refuses the same number.
    EXPECT_FALSE(fp->SelectSlot(37));
    EXPECT_TRUE(fp->SelectSlot(-1)) << "nothing in hand: nothing to put away";

    ASSERT_TRUE(fp->SelectSlot(5));
    EXPECT_EQ(fp->weapon_phase, FP_DRAWING);
    EXPECT_EQ(fp->SelectedSlot(), -1) << "drawing counts as unarmed";
    EXPECT_TRUE(heard("WPN_DRAW.wav"));
    // Asking again for the slot already being drawn succeeds without restarting the draw, so the
    // phase stays as it is.
    EXPECT_TRUE(fp->SelectSlot(5)) << "the slot in hand";
    EXPECT_EQ(fp->weapon_phase, FP_DRAWING);
    run(1.5f);
    EXPECT_EQ(fp->weapon_phase, FP_READY);
    EXPECT_EQ(fp->SelectedSlot(), 5);
    EXPECT_TRUE(fp->SelectSlot(5));
    EXPECT_EQ(fp->SelectedSlot(), 5) << "no change";

    // Another slot: the rifle is holstered first, then the pistol drawn.
    played.clear();
    ASSERT_TRUE(fp->SelectSlot(1));
    EXPECT_EQ(fp->weapon_phase, FP_HOLSTERING);
    EXPECT_EQ(fp->SelectedSlot(), -1);
    EXPECT_TRUE(heard("WPN_HOLSTER.wav"));
    // Just over the 1 s holster time: long enough for the pending slot to move into selected_slot,
    // too short for its own 1 s draw to end.
    run(1.1f);
    EXPECT_EQ(fp->selected_slot, 1);
    EXPECT_EQ(fp->weapon_phase, FP_DRAWING);
    run(1.5f);
    EXPECT_EQ(fp->SelectedSlot(), 1);

    // -1 only puts it away.
    ASSERT_TRUE(fp->SelectSlot(-1));
    run(1.5f);
    EXPECT_EQ(fp->selected_slot, -1);
    EXPECT_EQ(fp->SelectedSlot(), -1);
}

// One update has to walk through every phase that has no time left. If it made one change per
// call, the switch from slot 5 to slot 1 would still be drawing after the single update below.
TEST_F(Character, ZeroDurationPhasesEndInOneUpdate)
{
    fp->draw_time = fp->holster_time = 0.0f;
    stock[item_of(5)] = stock[item_of(1)] = 1;
    ASSERT_TRUE(fp->SelectSlot(5));
    fp->Update(0.05f);
    EXPECT_EQ(fp->SelectedSlot(), 5);
    ASSERT_TRUE(fp->SelectSlot(1));
    fp->Update(0.05f);
    EXPECT_EQ(fp->SelectedSlot(), 1) << "holster and draw ended in one update";
}

// The stock counts magazines while carried and loaded count shots. Two magazines of 30 become 60
// shots on selection; the reload at the end of the draw puts 30 in the weapon and leaves 30
// carried.
TEST_F(Character, FiringRecoilsTakesAShotAndCyclesOncePerCycleTime)
{
    stock[ammo_of(5, 0)] = 2;
    draw(5);
    EXPECT_EQ(fp->loaded[5][0], 30) << "the draw loads a magazine";
    EXPECT_EQ(fp->carried[5][0], 30);
    int launch = -1;
    float scale = 0;
    played.clear();
    EXPECT_EQ(fp->Fire(-1, &launch, &scale), ammo_of(5, 0));
    EXPECT_EQ(launch, 3);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    EXPECT_EQ(fp->weapon_phase, FP_RECOIL);
    EXPECT_EQ(fp->loaded[5][0], 29);
    ASSERT_EQ(played.size(), 1u);
    // The number in the name is the mode plus one, so mode 0 plays FIRE1.
    EXPECT_EQ(played[0].name, "RIFLE_FIRE1.wav") << "a weapon of several modes names the mode";
    EXPECT_EQ(played[0].source, &person);
    EXPECT_FLOAT_EQ(played[0].loudness, 60.0f);
    // A refused shot still writes both outputs, the launch value as 0 and the scale as 1, so the
    // caller never reads leftovers from the shot before.
    EXPECT_EQ(fp->Fire(-1, &launch, &scale), 0) << "the shot cycle runs";
    EXPECT_EQ(launch, 0);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    // Long enough for both the recoil and the shot cycle, so that the next call may fire again.
    run(0.3f);
    EXPECT_EQ(fp->weapon_phase, FP_READY);
    // Both output pointers may be null.
    EXPECT_EQ(fp->Fire(-1, nullptr, nullptr), ammo_of(5, 0));
    EXPECT_EQ(fp->loaded[5][0], 28);
}

// Fire has three kinds of result: the ammunition index for a shot taken from a magazine, 0 for no
// shot, and -1 for a weapon that fires without using shots. A caller testing for a shot must
// compare with 0, not look for a positive value.
TEST_F(Character, EmptyMagazinesAndTheWristWeapon)
{
    struct Case {
        int commander;
        int slot;
        int result;
        const char* sound;
    };
    const Case cases[] = {
        {1, 1, 0, "WPN_EMPTY.wav"},    // the commander hears the empty click
        {0, 1, 0, nullptr},            // nobody else does
        {0, 0, -1, "LASER_FIRE.wav"},  // the wrist weapon fires without shots
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot * 10 + c.commander);
        // A new character for each case, so that no phase, magazine or selected slot is carried
        // over. The stock array is shared between the cases and is put back at the end of the
        // loop.
        fp = std::make_unique<FpCharacter>();
        fp->Init(stock, c.commander, 0, &person);
        draw(c.slot);
        // Clears the sounds of the draw, so that the counts below see the trigger alone.
        played.clear();
        EXPECT_EQ(fp->Fire(-1, nullptr, nullptr), c.result);
        if (c.sound) {
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].name, c.sound);
        } else {
            EXPECT_TRUE(played.empty());
        }
        if (c.slot == 0) {
            // A shot leaves the endless count unchanged and never goes through the magazine, which
            // stays at 0.
            EXPECT_EQ(fp->carried[0][0], FP_ENDLESS);
            EXPECT_EQ(fp->SlotReloads(0, 0), -1);
            EXPECT_EQ(fp->loaded[0][0], 0);
        }
        stock[item_of(c.slot)] = 0;
    }
}

// The shots move at the start of a reload, not at its end: loaded and carried have their new
// values while the weapon is still being lowered. The phases that follow only keep the weapon from
// being ready.
TEST_F(Character, ReloadRunsItsPhasesAndFillsTheMagazine)
{
    stock[ammo_of(1, 0)] = 2;
    draw(1);
    // Two magazines of 12 gave 24 shots: 12 loaded by the draw, 12 still carried for the reload
    // below.
    ASSERT_EQ(fp->loaded[1][0], 12);
    fp->loaded[1][0] = 0;
    played.clear();
    fp->Reload(1, 0, false);
    EXPECT_EQ(fp->weapon_phase, FP_RELOAD_LOWER);
    EXPECT_EQ(fp->SelectedSlot(), -1);
    EXPECT_EQ(fp->loaded[1][0], 12);
    EXPECT_EQ(fp->carried[1][0], 0);
    // Starts with the phase Reload has just set, then notes each change seen after an update. The
    // 80 steps make 4 s; the shortest phase lasts 0.2 s, four steps, so none is skipped between
    // two looks.
    std::vector<int> phases{fp->weapon_phase};
    for (int i = 0; i < 80; ++i) {
        fp->Update(0.05f);
        if (fp->weapon_phase != phases.back()) phases.push_back(fp->weapon_phase);
    }
    // In order: lower, change, raise, draw, ready. After a reload the weapon passes through the
    // drawing phase again.
    EXPECT_EQ(phases, (std::vector<int>{5, 6, 7, 2, 0}));
    EXPECT_TRUE(heard("PISTOL_RELOAD.wav"));
    EXPECT_EQ(fp->SelectedSlot(), 1);
    // A full magazine reloads only when forced; the shots in it are kept.
    fp->Reload(1, 0, false);
    EXPECT_EQ(fp->weapon_phase, FP_READY);
    fp->loaded[1][0] = 5;
    fp->carried[1][0] = 10;
    // 5 loaded and 10 carried make 15 shots: 12 fill the magazine and 3 stay carried, so none is
    // lost by reloading early.
    fp->Reload(1, 0, true);
    EXPECT_EQ(fp->loaded[1][0], 12);
    EXPECT_EQ(fp->carried[1][0], 3);
}

// The pose blend's durations, written out per weapon phase: the draw and the
// holster take their times (1 s each), the recoil goes back in 0.2 s, a
// reload lowers in 0.2 s, changes and raises in half the mode's reload time
// each (the pistol's 1 s) and is drawn again in 0.2 s.
TEST_F(Character, EachWeaponPhaseBlendsForItsWrittenTime)
{
    stock[item_of(1)] = 1;
    // The lowest draw gives the shortest idle sway, 3 s, which is the rate of 1/3 expected for the
    // ready phase. Without the hold that rate would change from run to run.
    crt_rand_hold(0);
    ASSERT_TRUE(fp->SelectSlot(1));
    EXPECT_EQ(fp->weapon_phase, FP_DRAWING);
    // The rate is one over the blend's seconds, so 0.2 s reads as 5, 0.5 s as 2 and 1 s as 1.
    EXPECT_FLOAT_EQ(fp->pose_blend.rate, 1.0f) << "drawn in 1 s";
    run(1.5f);
    ASSERT_EQ(fp->SelectedSlot(), 1);

    // Added after the draw, which therefore had nothing to load. The reload takes 12 of the 24, as
    // checked further down.
    fp->AddCarried(1, 0, 24);
    fp->Reload(1, 0, false);
    struct Step {
        int phase;
        float rate;
    };
    std::vector<Step> steps{{fp->weapon_phase, fp->pose_blend.rate}};
    for (int i = 0; i < 80 && steps.size() < 5; ++i) {
        fp->Update(0.05f);
        // The rate is read in the same update that changed the phase, because a later blend within
        // the phase may have another rate.
        if (fp->weapon_phase != steps.back().phase) steps.push_back({fp->weapon_phase, fp->pose_blend.rate});
    }
    const Step expected[] = {
        {FP_RELOAD_LOWER, 5.0f}, {FP_RELOAD_CHANGE, 2.0f}, {FP_RELOAD_RAISE, 2.0f}, {FP_DRAWING, 5.0f},
        {FP_READY, 1.0f / 3.0f},  // the first idle sway, at the shortest time the generator allows
    };
    // Stops here if a phase is missing, since the loop below indexes both lists.
    ASSERT_EQ(steps.size(), std::size(expected));
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].phase, expected[i].phase) << i;
        EXPECT_FLOAT_EQ(steps[i].rate, expected[i].rate) << "phase " << expected[i].phase;
    }
    ASSERT_EQ(fp->loaded[1][0], 12);

    ASSERT_NE(fp->Fire(-1, nullptr, nullptr), 0);
    EXPECT_EQ(fp->weapon_phase, FP_RECOIL);
    // An update of no time ends the recoil and starts the way back, so its rate can be read before
    // the blend has moved.
    fp->Update(0.0f);
    EXPECT_EQ(fp->weapon_phase, FP_READY);
    EXPECT_FLOAT_EQ(fp->pose_blend.rate, 5.0f) << "back from the recoil in 0.2 s";
    // Lets the 0.2 s return finish before the weapon is put away.
    run(0.5f);

    ASSERT_TRUE(fp->SelectSlot(-1));
    EXPECT_EQ(fp->weapon_phase, FP_HOLSTERING);
    EXPECT_FLOAT_EQ(fp->pose_blend.rate, 1.0f) << "holstered in 1 s";
}

// The idle sway of a ready weapon: a target within 0.02 across and 0.01 up
// and along of the held pose, reached in 3 to 8 s, at each end of the
// generator's range.
TEST_F(Character, TheIdleSwayReachesItsWrittenBounds)
{
    // The held generator value and the sway it must give: 0 maps to the low end of each range and
    // CRT_RAND_MAX to the high end.
    struct Case {
        int draw;
        float x, y, z, seconds;
    };
    const Case cases[] = {
        {0, -0.02f, -0.01f, -0.01f, 3.0f},
        {CRT_RAND_MAX, 0.02f, 0.01f, 0.01f, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        fp = std::make_unique<FpCharacter>();
        fp->Init(stock, 1, 0, &person);
        // Held before the draw, because the first sway is already chosen when the weapon becomes
        // ready.
        crt_rand_hold(c.draw);
        // The helper runs 4 s. At the low end the 1 s draw and the 3 s sway fill just that time,
        // so a sway may be ending here; at the high end the first sway of 8 s is still under way.
        draw(5);
        fp->Update(0.0f);  // a sway that has just ended starts the next
        ASSERT_EQ(fp->weapon_phase, FP_READY);
        ASSERT_FALSE(fp->pose_blend.IsDone());
        EXPECT_FLOAT_EQ(fp->pose_blend.target.x, c.x);
        EXPECT_FLOAT_EQ(fp->pose_blend.target.y, c.y);
        EXPECT_FLOAT_EQ(fp->pose_blend.target.z, c.z);
        EXPECT_FLOAT_EQ(fp->pose_blend.rate, 1.0f / c.seconds);
    }
}

// Covers both directions of RefreshSlots: the first argument true returns carried shots to the
// stock, false takes magazines out of it; the second chooses between all slots and the selected
// one. Stock is counted in magazines, so every move is a multiple of 12 shots.
TEST_F(Character, ShotsMoveBetweenStockAndSlots)
{
    const int ammo = ammo_of(1, 0);   // magazines of 12, at most 120 carried
    struct Case {
        int carried, stock;
        bool all;
        int carried_after, stock_after;
    };
    // The cap is checked for a whole magazine: 115 + 12 = 127 is above 120, so loading all slots
    // takes nothing. Loading the selected slot accepts that one magazine and ends at 127 with 4
    // left in stock.
    const Case loads[] = {
        {0, 3, true, 36, 0},       // three magazines
        {0, 20, true, 120, 10},    // capped at the maximum
        {115, 5, true, 115, 5},    // no room for a whole magazine
        {115, 5, false, 127, 4},   // the selected slot takes one anyway: odd shots lie above the cap
        {0, 0, false, 0, 0},       // nothing while the stock is 0
    };
    stock[item_of(1)] = 1;
    for (const Case& c : loads) {
        SCOPED_TRACE(c.carried * 100 + c.stock);
        // Set directly instead of through SelectSlot, since a draw would load a magazine and
        // change the counts under test.
        fp->selected_slot = 1;
        fp->carried[1][0] = c.carried;
        stock[ammo] = int16_t(c.stock);
        fp->RefreshSlots(false, c.all);
        EXPECT_EQ(fp->carried[1][0], c.carried_after);
        EXPECT_EQ(stock[ammo], c.stock_after);
    }
    // Unloading returns whole magazines and keeps the odd shots.
    fp->carried[1][0] = 127;
    stock[ammo] = 0;
    fp->RefreshSlots(true, true);
    // 127 shots hold ten magazines of 12; these 120 go back and 7 remain.
    EXPECT_EQ(fp->carried[1][0], 7);
    EXPECT_EQ(stock[ammo], 10);
    // Ten magazines are available, all of them in the stock; the 7 odd shots do not make another.
    EXPECT_EQ(fp->SlotReloads(1, 0), 10);

    // Grenades come out of the stock both ways; launcher shots go back on unload.
    stock[ammo_of(24, 0)] = 3;
    // Grenades counted under a weapon's mode: slot 5's mode 2 draws on slot 24, and slot 21's mode
    // 1 on slot 25. An unload hands them back to those grenade slots.
    fp->carried[5][2] = 1;
    fp->carried[21][1] = 1;
    fp->RefreshSlots(true, true);
    EXPECT_EQ(stock[ammo_of(24, 0)], 0);
    EXPECT_EQ(fp->carried[24][0], 4) << "three from the stock, one from the rifle's mode 2";
    EXPECT_EQ(fp->carried[25][0], 1) << "the launcher's mode 1";
    EXPECT_EQ(fp->carried[5][2], 0);
    EXPECT_EQ(fp->carried[21][1], 0);
    EXPECT_TRUE(fp->HasSlot(24)) << "carried grenades are held";
    EXPECT_EQ(fp->SlotCount(24, 0), 4);
    // For grenade modes the reloads are read from the grenade slot: 4 in slot 24 for the rifle, 1
    // in slot 25 for the launcher.
    EXPECT_EQ(fp->SlotReloads(5, 2), 4);
    EXPECT_EQ(fp->SlotReloads(21, 1), 1);
    // A slot out of range counts as empty.
    EXPECT_EQ(fp->SlotCount(40, 0), 0);

    // 7 carried + 5 added = 12. Loading then finds room for 108 shots, nine magazines of 12, which
    // makes 120 and takes the stock from 10 to 1.
    fp->AddCarried(1, 0, 5);
    EXPECT_EQ(fp->carried[1][0], 120) << "adding loads every slot";
    EXPECT_EQ(stock[ammo], 1);
}

// The grenade modes take their ammunition from other slots: the rifle's modes 2 and 3 from slots
// 24 and 25, the launcher's mode 2 from slot 26. Changing the mode moves a grenade at once, so the
// counts of two slots have to agree after every change.
TEST_F(Character, RifleGrenadeModesAndTheLauncher)
{
    stock[ammo_of(5, 0)] = 1;
    fp->carried[24][0] = 2;
    fp->carried[25][0] = 1;
    draw(5);
    fp->SetMode(2);
    EXPECT_EQ(fp->mode[5], 2);
    EXPECT_EQ(fp->carried[24][0], 1) << "one grenade taken for mode 2";
    EXPECT_EQ(fp->loaded[5][2], 1);
    // The grenade is already loaded, but the weapon has to get back to ready before Fire accepts
    // the trigger.
    run(2.0f);
    EXPECT_EQ(fp->Fire(-1, nullptr, nullptr), ammo_of(5, 2));
    EXPECT_EQ(fp->loaded[5][2], 0);
    run(1.5f);
    // Mode 3 takes slot 25's grenade; going back to 2 returns it unfired.
    fp->SetMode(3);
    EXPECT_EQ(fp->carried[25][0], 0);
    EXPECT_EQ(fp->loaded[5][3], 1);
    run(2.0f);
    fp->carried[5][3] = 1;   // a grenade counted for mode 3
    fp->SetMode(2);
    EXPECT_EQ(fp->carried[25][0], 1);
    EXPECT_EQ(fp->carried[5][3], 0);
    run(2.0f);
    fp->SetMode(9);
    EXPECT_EQ(fp->mode[5], 3) << "clamped to the modes the weapon has";
    fp->NextMode();
    EXPECT_EQ(fp->mode[5], 0) << "wraps";

    // The launcher loads one grenade of its mode's slot at a time.
    fp = std::make_unique<FpCharacter>();
    fp->Init(stock, 1, 0, &person);
    // Two grenades, so that the checks below can tell one loaded from all loaded.
    fp->carried[26][0] = 2;
    stock[item_of(21)] = 1;
    fp->SelectSlot(21);
    run(2.0f);
    fp->SetMode(2);
    run(2.0f);
    EXPECT_EQ(fp->loaded[21][2], 1);
    EXPECT_EQ(fp->carried[26][0], 1);
}

// Fire takes the grenade off the count, but the throw begins when the trigger is let go. Both
// calls are needed, in that order.
TEST_F(Character, GrenadesAreReadyAtOnceAndThrownOnRelease)
{
    stock[ammo_of(24, 0)] = 1;
    ASSERT_TRUE(fp->SelectSlot(24));
    EXPECT_EQ(fp->SelectedSlot(), 24) << "grenades are ready at once";
    EXPECT_TRUE(fp->ThrowReady());
    // Selecting the slot moved the grenade from the stock to the carried count.
    EXPECT_EQ(fp->carried[24][0], 1);
    EXPECT_EQ(fp->Fire(-1, nullptr, nullptr), ammo_of(24, 0));
    EXPECT_EQ(fp->carried[24][0], 0);
    played.clear();
    fp->SetTrigger(false);
    // This flag makes PickAnimation choose the throw animation; the body tests below follow it to
    // its end.
    EXPECT_EQ(fp->grenade_throw, 1);
    EXPECT_TRUE(heard("GRENADE_THROW.wav"));
    EXPECT_EQ(fp->weapon_phase, FP_HOLSTERING) << "the last grenade: the slot is put away";
    EXPECT_FALSE(fp->ThrowReady());
}

// For slot 31 the mode is the switch, -1 for off and 0 or 1 for the two settings, and the carried
// count is the charge, at most 120. Mode 0 uses 5 a second (120 to 115 in 1 s), mode 1 uses 10
// (115 to 85 in 3 s).
TEST_F(Character, HeadgearDrainsWhileOnAndRefillsWhileOff)
{
    fp->ToggleHeadgear();
    EXPECT_EQ(fp->mode[31], 0);
    run(1.0f);
    EXPECT_EQ(fp->carried[31][0], 115);
    fp->ToggleHeadgear();
    EXPECT_EQ(fp->mode[31], 1);
    run(3.0f);
    EXPECT_EQ(fp->carried[31][0], 85);
    fp->carried[31][0] = 12;
    // At 10 a second a charge of 12 lasts about 1.2 s, so the switch-off falls within these 2 s.
    run(2.0f);
    EXPECT_EQ(fp->mode[31], -1) << "switched off below a charge of 1";
    EXPECT_EQ(fp->carried[31][0], 0);
    run(5.0f);
    // The refill is slower than either drain, about 2 a second, and is checked as a range instead
    // of an exact count.
    EXPECT_GE(fp->carried[31][0], 8);
    EXPECT_LE(fp->carried[31][0], 10);
    // One below full with 2 s to refill: the charge must stop at its maximum.
    fp->carried[31][0] = 119;
    run(2.0f);
    EXPECT_EQ(fp->carried[31][0], FP_HEADGEAR_CHARGE);
    fp->ToggleHeadgear();
    fp->ToggleHeadgear();
    fp->ToggleHeadgear();
    EXPECT_EQ(fp->mode[31], -1) << "off, 0, 1, off";
}

// A sound file name is the weapon's base name, the action and, for fire and reload of a weapon
// with several modes, the mode plus one. Of the sounds tried here the shot alone has a loudness;
// the others pass 0.
TEST_F(Character, WeaponSoundNames)
{
    stock[ammo_of(5, 0)] = 1;
    draw(5);
    struct Case {
        int sound, mode;
        const char* name;
        float loudness;
    };
    const Case cases[] = {
        {FP_SOUND_FIRE, 0, "RIFLE_FIRE1.wav", 60},   {FP_SOUND_FIRE, 1, "RIFLE_FIRE2.wav", 60},
        {FP_SOUND_RELOAD, 3, "RIFLE_RELOAD4.wav", 0}, {FP_SOUND_DRAW, 1, "WPN_DRAW.wav", 0},
        {FP_SOUND_EMPTY, 0, "WPN_EMPTY.wav", 0},
    };
    for (const Case& c : cases) {
        // Written straight into the field, because SetMode would load grenades and start phases as
        // well.
        fp->mode[5] = c.mode;
        played.clear();
        fp->PlayWeaponSound(5, c.sound);
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0].name, c.name);
        EXPECT_FLOAT_EQ(played[0].loudness, c.loudness);
        EXPECT_EQ(played[0].source, &person);
    }
    // The player hears its own sounds unplaced.
    player_object = &person;
    played.clear();
    fp->PlayWeaponSound(5, FP_SOUND_FIRE);
    ASSERT_EQ(played.size(), 1u);
    // A null source and a loudness of 0 mean the sound has no place in the world.
    EXPECT_EQ(played[0].source, nullptr);
    EXPECT_FLOAT_EQ(played[0].loudness, 0.0f);
    // A one-mode weapon's name has no mode number; nothing with no slot in hand.
    fp->selected_slot = 1;
    played.clear();
    fp->PlayWeaponSound(1, FP_SOUND_FIRE);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "PISTOL_FIRE.wav");
    // With nothing in hand no sound is played, even though the call still names slot 1.
    fp->selected_slot = -1;
    played.clear();
    fp->PlayWeaponSound(1, FP_SOUND_FIRE);
    EXPECT_TRUE(played.empty());
}

// One test after another on the same character, so the order matters: each block relies on the
// items and the selected slot left by the one before.
TEST_F(Character, FurtherOperations)
{
    stock[item_of(5)] = stock[item_of(29)] = 1;
    // The rifle is held in both checks, so the factor of 1.3 comes from slot 29 alone.
    EXPECT_FLOAT_EQ(fp->LoadFactor(), 1.3f);
    stock[item_of(29)] = 0;
    EXPECT_FLOAT_EQ(fp->LoadFactor(), 1.0f);
    stock[item_of(1)] = 1;
    fp->selected_slot = 5;
    EXPECT_EQ(fp->NextSlot(), 1) << "wraps past 26";
    // Slots 1 and 5 are the weapons held, so stepping either way from 5 arrives at 1.
    EXPECT_EQ(fp->PreviousSlot(), 1);
    fp->selected_slot = -1;
    fp->SetSlotFlag(5, 3);
    fp->SetSlotFlag(6, 3);
    EXPECT_EQ(fp->SlotFlag(5), 3);
    EXPECT_EQ(fp->SlotFlag(6), 0) << "only held slots take a flag";
    fp->DropSlotItem(5);
    EXPECT_FALSE(fp->HasSlot(5));
    fp->MarkHeld(5);
    EXPECT_TRUE(fp->HasSlot(5));
    fp->RepackUnload();
    EXPECT_TRUE(fp->busy);
    EXPECT_EQ(fp->Fire(-1, nullptr, nullptr), 0);
    // The repacking keeps the character busy for about 5 s; the extra 0.1 s carries the run past
    // the end.
    run(5.1f);
    EXPECT_FALSE(fp->busy);

    FpCharacter other;
    int16_t other_stock[FP_ITEM_KINDS] = {};
    // A stock of its own, so that items can be seen to move between the two characters, and a null
    // owner, which Init accepts.
    other.Init(other_stock, 0, 0, nullptr);
    other_stock[item_of(3)] = 1;
    other.carried[3][0] = 95;
    fp->carried[3][0] = 20;
    // 20 + 95 = 115 is cut to the maximum of 100. The other character still ends at 0, so the 15
    // shots above the cap are lost.
    fp->TakeOver(other);
    EXPECT_TRUE(fp->HasSlot(3));
    EXPECT_FALSE(other.HasSlot(3));
    EXPECT_EQ(fp->carried[3][0], 100) << "capped at the mode's maximum";
    EXPECT_EQ(other.carried[3][0], 0);
    fp->EmptyAll();
    EXPECT_FALSE(fp->HasSlot(3));
    EXPECT_EQ(fp->carried[3][0], 0);
    fp->SetWeaponsEnabled(false);
    // SelectSlot returns true here without selecting anything, so a true result does not prove a
    // change; the field below does.
    EXPECT_TRUE(fp->SelectSlot(1)) << "nothing happens while weapons are disabled";
    EXPECT_EQ(fp->selected_slot, -1);
}

// The person_ functions must work for a person without a character: posture and motion read 0, the
// slot reads -1, and setting a motion does nothing.
TEST_F(Character, PersonQueriesReadTheCharacter)
{
    dynamic bare;
    EXPECT_EQ(person_posture(&bare), 0);
    EXPECT_EQ(person_motion(&bare), 0);
    EXPECT_EQ(person_selected_slot(&bare), -1);
    person_set_motion(&bare, FP_RUN);   // nothing without a character
    // Lent to the person for this test; the fixture's unique_ptr still owns the character, so the
    // pointer is cleared again at the end.
    person.fp_character = fp.get();
    EXPECT_EQ(person_posture(&person), 0) << "unset counts as standing";
    fp->SetPosture(FP_CROUCH);
    person_set_motion(&person, FP_WALK);
    EXPECT_EQ(person_posture(&person), FP_CROUCH);
    EXPECT_EQ(person_motion(&person), FP_WALK);
    stock[item_of(5)] = 1;
    fp->SelectSlot(5);
    EXPECT_EQ(person_selected_slot(&person), -1) << "still drawing";
    run(1.5f);
    EXPECT_EQ(person_selected_slot(&person), 5);
    person.fp_character = nullptr;
}

// --- the saved record

std::vector<uint8_t> saved(const FpCharacter& fp)
{
    ByteWriter out;
    fp.Save(out);
    return out.bytes();
}

TEST_F(Character, TheHeadgearChargeAloneSaves56BytesAndComesBack)
{
    const std::vector<uint8_t> bytes = saved(*fp);
    // A 2-byte entry count, one entry of 8 bytes (slot, mode, shots) and a tail of 46 bytes: 48 +
    // 8 for each entry.
    ASSERT_EQ(bytes.size(), 56u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 31) << "slot 31, mode 0, charge 120";
    EXPECT_EQ(bytes[6], 120);
    FpCharacter back;
    back.Init(stock, 1, 0, &person);
    // Shots that are not in the record, to show that loading replaces the counts and does not add
    // to them.
    back.carried[1][0] = 9;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(back.Load(in));
    // Load must use up exactly its own bytes, since whatever is saved next would be read from the
    // wrong place otherwise.
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(back.carried[1][0], 0) << "entries are zeroed before the saved ones";
    EXPECT_EQ(saved(back), bytes);
}

// The record has no separate magazine: the 30 loaded shots are added to the 30 carried and come
// back as 60 with the magazine empty. No shot is lost, but the weapon has to be reloaded after
// loading.
TEST_F(Character, MagazinesAreSavedWithTheCarriedShots)
{
    stock[ammo_of(5, 0)] = 2;
    draw(5);
    fp->SetMode(1);
    fp->SetPosture(FP_CROUCH);
    const std::vector<uint8_t> bytes = saved(*fp);
    // Two entries, the rifle's mode 0 and the headgear charge: 48 + 16 = 64 bytes.
    EXPECT_EQ(bytes.size(), 48u + 8u * 2u);
    FpCharacter back;
    back.Init(stock, 1, 0, &person);
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(back.carried[5][0], 60) << "the magazine's 30 shots came back";
    EXPECT_EQ(back.loaded[5][0], 0);
    EXPECT_EQ(back.mode[5], 0) << "modes restart as set up";
    EXPECT_EQ(back.selected_slot, 5);
    EXPECT_EQ(back.GetPosture(), FP_CROUCH);
}

// Load has to check the whole record before it writes anything. The damage lies partly in the
// entries and partly in the tail, so a load that stored entries while reading would leave the
// character half changed.
TEST_F(Character, DamagedRecordsAreRefusedAndChangeNothing)
{
    const std::vector<uint8_t> good = saved(*fp);
    struct Case {
        const char* what;
        // Offsets follow the layout: the count at 0, the entry's slot at 2, mode at 4 and shots at
        // 6 to 9. The tail starts at 10 = 2 + 8, with the draw time at 16, the selected slot at 4
        // and the phase at 42 within it.
        size_t at;       // byte to overwrite (SIZE_MAX: none)
        uint8_t value;
        size_t length;   // bytes kept
    };
    // Single bytes are enough: 0x7F in the top byte of the shots makes a count above two thousand
    // million, and 0xBF in the top byte of the draw time turns 1.0 into -1.0. A count of 9 would
    // need 72 bytes of entries where 8 are present.
    const Case cases[] = {
        {"N beyond the bytes", 0, 9, good.size()},
        {"slot out of range", 2, 37, good.size()},
        {"mode out of range", 4, 4, good.size()},
        {"selected slot out of range", 2 + 8 + 4, 40, good.size()},
        {"unknown phase", 2 + 8 + 42, 3, good.size()},
        {"count far beyond any stock", 9, 0x7F, good.size()},
        {"negative draw time", 2 + 8 + 16 + 3, 0xBF, good.size()},
        {"cut in the entries", SIZE_MAX, 0, 7},
        {"cut in the tail", SIZE_MAX, 0, good.size() - 1},
        {"empty", SIZE_MAX, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(c.length));
        if (c.at != SIZE_MAX) bytes[c.at] = c.value;
        FpCharacter back;
        back.Init(stock, 1, 0, &person);
        // A mark that must survive the refused load.
        back.carried[1][0] = 9;
        ByteReader in(bytes.data(), bytes.size());
        EXPECT_FALSE(back.Load(in));
        EXPECT_EQ(back.carried[1][0], 9);
        EXPECT_EQ(back.selected_slot, -1);
    }
}

// --- the body: animations and attachments on the demo person

class CharacterBody : public DemoModelArchive {
protected:
    // The archive has to be open before the body can be loaded from it, and the table installed
    // before Init. SetModel comes last and takes a bare pointer; the fixture keeps owning the
    // body.
    void SetUp() override
    {
        DemoModelArchive::SetUp();
        fptest::install_weapon_table();
        body = std::make_unique<ModelInstance>("MARINE_SFORCE.3D", nullptr, 0);
        ASSERT_NE(body->mesh, nullptr);
        fp = std::make_unique<FpCharacter>();
        fp->Init(stock, 1, 0, &person);
        fp->SetModel(body.get());
    }
    void TearDown() override
    {
        // The character goes before the body, because its gear hangs on the body's nodes and is
        // taken off while those still exist. The archive is closed last.
        fp.reset();
        body.reset();
        free_weapon_table();
        crt_rand_release();
        DemoModelArchive::TearDown();
    }
    void run(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.05f) fp->Update(0.05f);
    }
    // The animation the character has chosen, as named by the body; an empty string when the body
    // gives no name for it.
    std::string playing() const
    {
        const char* name = body->GetAnimationName(fp->animation);
        return name ? name : "";
    }
    // The first thing hung on the tag. Null means either an empty tag or no such tag, so a check
    // for null says little unless the same tag is seen filled elsewhere.
    ModelInstance* hung_on(const char* tag) const
    {
        ModelInstance* node = body->FindNode(tag);
        return node ? node->GetChild(0) : nullptr;
    }

    int16_t stock[FP_ITEM_KINDS] = {};
    dynamic person;
    std::unique_ptr<ModelInstance> body;
    std::unique_ptr<FpCharacter> fp;
};

// The name is put together from a posture word, a motion word and the weapon's suffix, and is then
// looked up in the body, with simpler names tried when the full one is not there. The cases pin
// each fallback, so a change in the order of the tries shows up here.
TEST_F(CharacterBody, AnimationNamesFromPostureMotionAndWeapon)
{
    stock[item_of(5)] = 1;
    struct Case {
        int posture, motion, slot;
        const char* name;
    };
    const Case cases[] = {
        {FP_STAND, FP_IDLE, -1, "StandIdle"},
        {FP_STAND, FP_WALK, -1, "Walk"},            // standing walk: the walk alone
        {FP_CROUCH, FP_WALK, -1, "CrouchWalk"},
        {FP_PRONE, FP_WALK, -1, "ProneWalk"},
        {FP_CROUCH, FP_WALK_BACK, -1, "CrouchWalk"},  // no CrouchWalkBack: the walk
        {FP_PRONE, FP_RUN_BACK, -1, "RunBack"},     // no posture word in a run
        {FP_STAND, FP_RUN, 5, "RunRifle"},          // the rifle's preferred suffix
        {FP_STAND, FP_IDLE, 5, "StandReadyRifle"},
        {FP_STAND, FP_WALK_LEFT, 5, "WalkLeft"},    // no WalkLeftRifle: the name as built
        {FP_JUMP, FP_RUN, 5, ""},                   // neither word: nothing found
        {FP_JUMP, FP_IDLE, 5, "Jump"},
        {FP_SWIM, FP_WALK, -1, "Swim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.posture) + "/" + std::to_string(c.motion) + "/" + std::to_string(c.slot));
        fp->selected_slot = c.slot;
        fp->posture = c.posture;
        fp->motion = c.motion;
        // Forgets the animation under way, so that every case makes a fresh choice.
        fp->animation = -1;
        const int found = fp->PickAnimation();
        if (!*c.name) {
            EXPECT_EQ(found, -1);
            continue;
        }
        ASSERT_GE(found, 0);
        EXPECT_EQ(playing(), c.name);
    }
    fp->selected_slot = -1;
    fp->posture = FP_STAND;
    fp->motion = FP_IDLE;
    fp->animation = -1;
    fp->PickAnimation();
    const int idle = fp->animation;
    // SetMotion returns the animation now in use; with the motion unchanged that is the one
    // already playing.
    EXPECT_EQ(fp->SetMotion(FP_IDLE), idle) << "unchanged: nothing new";
    fp->SetMotion(FP_WALK);
    EXPECT_EQ(playing(), "Walk");
}

// Nobody calls SetPosture for the second half of these moves: Update sees the animation end and
// sets the posture that follows, which picks the idle animation in turn. The 3 s are longer than
// either animation.
TEST_F(CharacterBody, JumpEndsStandingAndTheDiveProne)
{
    fp->SetPosture(FP_STAND);
    fp->SetPosture(FP_JUMP);
    EXPECT_EQ(playing(), "Jump");
    run(3.0f);
    EXPECT_EQ(fp->GetPosture(), FP_STAND);
    EXPECT_EQ(playing(), "StandIdle");
    fp->SetPosture(FP_PRONE_DIVE);
    EXPECT_EQ(playing(), "ProneDive");
    run(3.0f);
    EXPECT_EQ(fp->GetPosture(), FP_PRONE);
    EXPECT_EQ(playing(), "ProneIdle");
}

TEST_F(CharacterBody, OneDeathFromTheGeneratorThenFrozen)
{
    struct Case {
        int posture, draw;
        const char* name;
    };
    // Standing, draw n gives death n + 1. For the other postures the draw is chosen to disagree
    // with the expected name: crouching with draw 0 would be Die1 by the draw, but the posture
    // makes it Die3.
    const Case cases[] = {
        {FP_STAND, 0, "Die1"}, {FP_STAND, 2, "Die3"}, {FP_STAND, 3, "Die4"}, {FP_CROUCH, 0, "Die3"},
        {FP_PRONE, 1, "Die4"}, {FP_SWIM, 2, "Die1"}, {FP_JUMP, 0, "Die4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fp = std::make_unique<FpCharacter>();
        fp->Init(stock, 1, 0, &person);
        fp->SetModel(body.get());
        fp->posture = c.posture;
        crt_rand_hold(c.draw);
        EXPECT_TRUE(fp->Die());
        EXPECT_EQ(fp->death_name, c.name);
        EXPECT_EQ(playing(), c.name);
        EXPECT_EQ(fp->GetMotion(), FP_MOTION_DEAD);
    }
    crt_rand_hold(1);
    fp->Update(0.1f);
    const int frame = body->GetAnimationTime(true);
    fp->Die();
    EXPECT_EQ(body->GetAnimationTime(true), frame) << "a second death does not restart";
    run(3.0f);
    // After its last frame the death is held, and posture changes and new animations are refused
    // with -1. Nothing brings this character back to another pose.
    EXPECT_TRUE(fp->AnimationHeld());
    EXPECT_EQ(fp->SetPosture(FP_STAND), -1);
    EXPECT_EQ(fp->GetPosture(), FP_DEAD);
    EXPECT_EQ(fp->PickAnimation(), -1);
}

// Follows the gear from tag to tag as the selection changes. Each slot has one body model, so a
// weapon drawn has to leave its holster or the back before it can be in the hand.
TEST_F(CharacterBody, GearHangsOnTheBodysTags)
{
    stock[item_of(5)] = stock[item_of(1)] = stock[item_of(0)] = stock[item_of(29)] = 1;
    fp->SelectSlot(5);
    run(1.5f);
    ASSERT_EQ(fp->SelectedSlot(), 5);
    EXPECT_EQ(hung_on("~rweapon"), fp->slot_models[5][1]);
    EXPECT_EQ(hung_on("~rholsterhip"), fp->slot_models[1][1]);
    EXPECT_EQ(hung_on("~wristlaser"), fp->slot_models[0][1]);
    EXPECT_EQ(hung_on("~itemback"), fp->slot_models[29][1]);
    // The rifle is the one long weapon held and it is in the hand, so nothing is left for the
    // back.
    EXPECT_EQ(hung_on("~weaponback"), nullptr);
    EXPECT_EQ(hung_on("~Headgear"), nullptr);

    fp->SelectSlot(1);
    // Covers a 1 s holster and a 1 s draw with a second to spare.
    run(3.0f);
    ASSERT_EQ(fp->SelectedSlot(), 1);
    EXPECT_EQ(hung_on("~rweapon"), fp->slot_models[1][1]);
    EXPECT_EQ(hung_on("~rholsterhip"), nullptr);
    EXPECT_EQ(hung_on("~weaponback"), fp->slot_models[5][1]);
    EXPECT_EQ(fp->back_slot, 5);
    Vector4 rotation;
    fp->slot_models[5][1]->GetRotation(rotation);
    EXPECT_FLOAT_EQ(rotation.x, 60.0f);

    stock[item_of(31)] = 1;
    fp->ToggleHeadgear();
    fp->Update(0.05f);
    EXPECT_EQ(hung_on("~Headgear"), fp->slot_models[31][1]);
    fp->DropSlotItem(5);
    // Dropping the item changes the stock; the model comes off the back when the next update goes
    // over the attachments.
    fp->Update(0.05f);
    EXPECT_EQ(hung_on("~weaponback"), nullptr) << "a weapon no longer held leaves the back";
}

// The holster and the back's item tag: the pistol on the hip leaves it as
// soon as any hip weapon is in hand, not only itself; a back item already on
// its tag keeps it when a jetpack comes, which only goes onto an empty tag.
TEST_F(CharacterBody, TheHolsterEmptiesForAnyHipWeaponAndTheBackItemKeepsItsTag)
{
    stock[item_of(1)] = stock[item_of(2)] = 1;
    // Moves the gear without letting any time pass, so no weapon phase is involved.
    fp->UpdateAttachments();
    ASSERT_EQ(hung_on("~rholsterhip"), fp->slot_models[1][1]);
    fp->SelectSlot(2);
    run(3.0f);
    ASSERT_EQ(fp->SelectedSlot(), 2);
    EXPECT_EQ(hung_on("~rweapon"), fp->slot_models[2][1]);
    EXPECT_EQ(hung_on("~rholsterhip"), nullptr) << "the holster is empty while a hip weapon is drawn";
    fp->SelectSlot(-1);
    run(3.0f);
    EXPECT_EQ(hung_on("~rholsterhip"), fp->slot_models[1][1]) << "holstered, the first hip weapon is back";

    stock[item_of(30)] = 1;
    fp->UpdateAttachments();
    // Checked first, because a missing model and an empty tag are both null and would compare as
    // equal below.
    ASSERT_NE(fp->slot_models[30][1], nullptr);
    ASSERT_EQ(hung_on("~itemback"), fp->slot_models[30][1]);
    stock[item_of(29)] = 1;
    fp->UpdateAttachments();
    EXPECT_EQ(hung_on("~itemback"), fp->slot_models[30][1]) << "the jetpack does not push the back item off";
    // A single call must both take the old item off and put the jetpack on.
    stock[item_of(30)] = 0;
    fp->UpdateAttachments();
    EXPECT_EQ(hung_on("~itemback"), fp->slot_models[29][1]) << "the tag empty, the jetpack goes on";
}

// Where the gear hangs: a hip weapon in the holster 0.01 out, back at the
// origin once in hand; the long weapon on the back at its view model's
// position, 0.15 further in over the first body kind's jetpack, 0.05 over
// the other kinds' jetpacks and over a back item, down to y 0 with neither,
// always at z 0, turned 60 degrees.
TEST_F(CharacterBody, TheHolsterAndTheBackHangTheirModelsAtTheirWrittenOffsets)
{
    stock[item_of(1)] = 1;
    fp->UpdateAttachments();
    ASSERT_EQ(hung_on("~rholsterhip"), fp->slot_models[1][1]);
    Vector4 at;
    fp->slot_models[1][1]->GetPositionInto(at);
    EXPECT_FLOAT_EQ(at.x, 0.01f);
    EXPECT_FLOAT_EQ(at.y, 0.0f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    fp->SelectSlot(1);
    run(1.5f);
    ASSERT_EQ(fp->SelectedSlot(), 1);
    // The holster's offset has to be undone when the same model moves to the hand, or the pistol
    // would sit 0.01 off.
    fp->slot_models[1][1]->GetPositionInto(at);
    EXPECT_FLOAT_EQ(at.x, 0.0f) << "in hand, at the hand's origin";

    struct Case {
        int kind;
        bool jetpack, back_item;
        float x, y;
    };
    // The view model stands at (0.3, 0.2, 0.1).
    const Case cases[] = {
        {0, true, false, 0.15f, 0.2f},  {1, true, false, 0.25f, 0.2f}, {2, true, false, 0.25f, 0.2f},
        {0, false, true, 0.25f, 0.2f},  {2, false, true, 0.25f, 0.2f}, {0, true, true, 0.15f, 0.2f},
        {0, false, false, 0.3f, 0.0f},  {1, false, false, 0.3f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + (c.jetpack ? " jetpack" : "") +
                     (c.back_item ? " back item" : ""));
        // Takes the old character's gear off the shared body before the stock is cleared and the
        // next character is set up.
        fp.reset();
        std::fill(std::begin(stock), std::end(stock), int16_t(0));
        fp = std::make_unique<FpCharacter>();
        fp->Init(stock, 1, c.kind, &person);
        fp->SetModel(body.get());
        stock[item_of(5)] = 1;
        stock[item_of(29)] = c.jetpack ? 1 : 0;
        stock[item_of(30)] = c.back_item ? 1 : 0;
        ASSERT_NE(fp->slot_models[5][0], nullptr);
        // The position on the back is worked out from the view model, so that one is given known
        // numbers first. Its z of 0.1 must not come through.
        fp->slot_models[5][0]->SetPosition(Vector4(0.3f, 0.2f, 0.1f));
        fp->UpdateAttachments();
        ASSERT_EQ(hung_on("~weaponback"), fp->slot_models[5][1]);
        fp->slot_models[5][1]->GetPositionInto(at);
        EXPECT_FLOAT_EQ(at.x, c.x);
        EXPECT_FLOAT_EQ(at.y, c.y);
        EXPECT_FLOAT_EQ(at.z, 0.0f);
        Vector4 turn;
        fp->slot_models[5][1]->GetRotation(turn);
        EXPECT_FLOAT_EQ(turn.x, 60.0f);
        EXPECT_FLOAT_EQ(turn.y, 0.0f);
        EXPECT_FLOAT_EQ(turn.z, 0.0f);
    }
}

// The frames that end the animations played once: a jump and a dive end on
// their last frame (length - 1), a grenade throw on the one before
// (length - 2), a death on its last frame, after which the character holds;
// a death starts at frame 2.
TEST_F(CharacterBody, AnimationsPlayedOnceEndAtTheirWrittenFrames)
{
    struct Case {
        const char* name;
        int ends_before;  // frames before the animation's length
    };
    const Case cases[] = {
        {"Jump", 1}, {"ProneDive", 1}, {"StandGrenadeThrow", 2}, {"CrouchGrenadeThrow", 2}, {"Die1", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        fp.reset();
        fp = std::make_unique<FpCharacter>();
        fp->Init(stock, 1, 0, &person);
        fp->SetModel(body.get());
        // Without this the body would still be playing the animation of the case before.
        body->SetAnimation(-1, 0);  // the next animation starts at once
        crt_rand_hold(0);
        if (name == "Jump") {
            fp->SetPosture(FP_JUMP);
        } else if (name == "ProneDive") {
            fp->SetPosture(FP_PRONE_DIVE);
        } else if (name == "Die1") {
            fp->Die();
            EXPECT_EQ(body->GetAnimationTime(true), 2) << "a death starts at frame 2";
        } else {
            fp->posture = name == "CrouchGrenadeThrow" ? FP_CROUCH : FP_STAND;
            // Sets the flag that releasing a grenade would set, without needing one in hand.
            fp->grenade_throw = 1;
            fp->PickAnimation();
        }
        ASSERT_EQ(playing(), name);
        const int length = body->GetAnimationLength(fp->animation);
        // Keeps the frames set below above 0: the earliest is length - 3, for the throws.
        ASSERT_GT(length, 3);
        body->SetAnimationFrame(length - c.ends_before - 1);
        // An update of no time tests the end condition at exactly the frame set. For the 12-frame
        // jump, frame 10 plays on and frame 11 ends it.
        fp->Update(0.0f);
        EXPECT_EQ(playing(), name) << "one frame short, it plays on";
        EXPECT_FALSE(fp->AnimationHeld());
        body->SetAnimationFrame(length - c.ends_before);
        fp->Update(0.0f);
        if (name == "Jump") {
            EXPECT_EQ(fp->GetPosture(), FP_STAND);
        } else if (name == "ProneDive") {
            EXPECT_EQ(fp->GetPosture(), FP_PRONE);
        } else if (name == "Die1") {
            EXPECT_TRUE(fp->AnimationHeld());
        } else {
            EXPECT_EQ(fp->grenade_throw, 0);
            // The end of the throw clears the flag and goes back to the idle animation of the same
            // posture.
            EXPECT_EQ(playing(), name == "CrouchGrenadeThrow" ? "CrouchIdle" : "StandIdle");
        }
    }
}

// The jump plays at half speed once more than a tenth of it has played: the
// demo jump's 12 frames make frame 0 the first tenth (1 of 13) and frame 1
// past it (2 of 13).
TEST_F(CharacterBody, TheJumpSlowsAfterItsFirstTenth)
{
    fp->SetPosture(FP_JUMP);
    ASSERT_EQ(playing(), "Jump");
    // The frames chosen below rest on this length: frame 0 gives 1/13, about 0.08 and under a
    // tenth, frame 1 gives 2/13, about 0.15 and over it.
    ASSERT_EQ(body->GetAnimationLength(fp->animation), 12);
    dynamic obj;
    obj.fp_character = fp.get();
    // Holds the game time in ms of the last animation step; the next step plays the difference up
    // to the clock it is given.
    obj.person_work[8] = 1000;
    struct Case {
        int frame;
        float played;  // seconds of the 50-ms slice
    };
    const Case cases[] = {{0, 0.05f}, {1, 0.025f}, {6, 0.025f}};
    int32_t clock = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        body->SetAnimationFrame(c.frame);
        // Used as a meter: Update counts this timer down by the seconds it is given, so what is
        // missing from 5 is the time really played.
        fp->busy_timer = 5.0f;
        clock += 50;
        person_animate_step(&obj, clock);
        EXPECT_NEAR(5.0f - fp->busy_timer, c.played, 1e-5f);
    }
    // Lets go of the character, which belongs to the fixture, before this object is destroyed.
    obj.fp_character = nullptr;
}

// The death names the posture overrides, written out: a jump, a dive and
// prone die as "Die4", a crouch as "Die3", swimming and floating as "Die1",
// flying as "Die1" for the body kind 2 only; otherwise the draw picks.
TEST_F(CharacterBody, ThePostureChoosesTheDeath)
{
    struct Case {
        int posture, kind, draw;
        const char* name;
    };
    const Case cases[] = {
        {FP_STAND, 0, 1, "Die2"},      {-1, 0, 0, "Die1"},         {FP_PRONE_DIVE, 0, 2, "Die4"},
        {FP_FLOAT, 0, 3, "Die1"},      {FP_FLY, 0, 2, "Die3"},    {FP_FLY, 2, 2, "Die1"},
        {FP_CROUCH, 2, 0, "Die3"},     {FP_SWIM, 0, 1, "Die1"},   {FP_FLY, 1, 3, "Die4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.posture) + "/" + std::to_string(c.kind) + "/" + std::to_string(c.draw));
        fp.reset();
        fp = std::make_unique<FpCharacter>();
        fp->Init(stock, 1, c.kind, &person);
        // Needed for kind 2, which starts with one variant: Die1 would then come out of any draw,
        // and the flying case could not show that the posture chose it.
        fp->death_variants = 4;  // the draw decides wherever the posture does not
        fp->posture = c.posture;
        crt_rand_hold(c.draw);
        fp->Die();
        EXPECT_EQ(fp->death_name, c.name);
    }
}

// The idle word: "Idle" without a weapon pose (no slot, grenades and the
// mine 24-28, the headgear and hand items 31-33), "Ready" for every other
// slot. The suffixes are taken out of the table, so the name is the words.
TEST_F(CharacterBody, TheIdleWordByTheSlotInHand)
{
    std::string table = fptest::weapon_table_text();
    // Replaces every named suffix field with 0. Each search starts again from the beginning and
    // ends because the replaced text no longer matches.
    for (const char* suffix : {", Grenade, 0, 1}", ", Item, 0, 1}", ", Rifle, 0, 1}", ", Pistol, 0, 1}"})
        for (size_t at = table.find(suffix); at != std::string::npos; at = table.find(suffix))
            table.replace(at, std::strlen(suffix), ", 0, 0, 1}");
    // The installed table is released before the changed one is parsed in its place.
    free_weapon_table();
    ItemManager().Parse(table.c_str());
    struct Case {
        int slot;
        const char* name;
    };
    const Case cases[] = {
        {-1, "StandIdle"},  {0, "StandReady"},  {1, "StandReady"},  {23, "StandReady"}, {24, "StandIdle"},
        {28, "StandIdle"},  {29, "StandReady"}, {30, "StandReady"}, {31, "StandIdle"},  {33, "StandIdle"},
        {34, "StandReady"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        // PickAnimation looks at the slot in hand and not at the stock, so none of these items has
        // to be held.
        fp->selected_slot = c.slot;
        fp->posture = FP_STAND;
        fp->motion = FP_IDLE;
        fp->animation = -1;
        ASSERT_GE(fp->PickAnimation(), 0);
        EXPECT_EQ(playing(), c.name);
    }
}

TEST_F(CharacterBody, ReleasingTheCharacterTakesItsGearOffTheBody)
{
    // Here the object owns both the body and the character, as the release calls show, and the
    // fixture's pointers are left empty for TearDown.
    dynamic* obj = new dynamic;
    obj->model = body.release();
    stock[item_of(5)] = 1;
    obj->fp_character = fp.release();
    obj->fp_character->SetModel(obj->model);
    obj->fp_character->SelectSlot(5);
    // 30 steps of 0.05 s make 1.5 s, enough for the draw. The fixture's run() cannot be used,
    // because its character has been handed over.
    for (int i = 0; i < 30; ++i) obj->fp_character->Update(0.05f);
    ASSERT_NE(obj->model->FindNode("~rweapon")->GetChild(0), nullptr);
    // Deletes the character and clears the pointer, but leaves the body to the object, so the gear
    // must be off its tags by then.
    person_character_release(obj);
    EXPECT_EQ(obj->fp_character, nullptr);
    EXPECT_EQ(obj->model->FindNode("~rweapon")->GetChild(0), nullptr) << "the person's own body stays, bare";
    // The body is deleted here by hand and the pointer cleared, so that the object does not keep a
    // dangling one.
    delete obj->model;
    obj->model = nullptr;
    delete obj;
}

TEST_F(CharacterBody, AnimateStepPlaysInSlicesAndTheJumpAtHalfSpeed)
{
    dynamic obj;
    obj.fp_character = fp.get();
    // A timer that Update counts down, used to measure how many seconds were really played.
    fp->busy_timer = 5.0f;
    obj.person_work[8] = 1000;
    person_animate_step(&obj, 1130);
    // The step from 1000 to 1130 ms plays the full 0.13 s, including the remainder that does not
    // fill a 50-ms slice.
    EXPECT_NEAR(fp->busy_timer, 5.0f - 0.13f, 1e-4f);
    EXPECT_EQ(obj.person_work[8], 1130);
    fp->SetPosture(FP_JUMP);
    // Carries the jump past its first tenth, so the step measured next runs wholly at half speed.
    person_animate_step(&obj, 1330);   // the first tenth of the jump at full speed
    const float before = fp->busy_timer;
    person_animate_step(&obj, 1430);
    EXPECT_NEAR(before - fp->busy_timer, 0.05f, 1e-4f) << "100 ms of game time played as 50";
    obj.fp_character = nullptr;
}

TEST_F(CharacterBody, TheGesturesComeWithTheBodyAndGiveWayAfterwards)
{
    for (const char* name : {"SaluteAT", "WaveAT", "StayThere", "FollowMe"})
        EXPECT_GE(body->FindAnimation(name), 0) << name;
    dynamic obj;
    obj.fp_character = fp.get();
    fp->SetPosture(FP_STAND);
    fp->SetMotion(FP_IDLE);
    ASSERT_EQ(playing(), "StandIdle");
    // Gesture 3 is the salute. It replaces the animation without changing posture or motion, which
    // is why the idle can be found again afterwards.
    EXPECT_TRUE(person_gesture(&obj, 3, true));
    EXPECT_EQ(playing(), "SaluteAT");
    run(2.0f);
    EXPECT_EQ(playing(), "SaluteAT") << "played once, held to the end of its step";
    // The gesture does not give way by itself even after its last frame; this call picks the
    // animation for the posture and motion again.
    person_gesture_restore(&obj);
    EXPECT_EQ(playing(), "StandIdle");
    obj.fp_character = nullptr;
}

}  // namespace
