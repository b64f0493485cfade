// The first-person character: weapon phases, shots between stock and slots,
// firing and reloading, modes, the headgear charge, body animation names,
// death, attachments on the demo person body, weapon sound names, and the
// saved record with its damaged forms.
#include <gtest/gtest.h>

#include <cstdint>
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

struct Played {
    std::string name;
    const dynamic* source;
    float loudness;
};
std::vector<Played> played;

int item_of(int slot)
{
    return weapon_record(slot).item_kind;
}

int ammo_of(int slot, int mode)
{
    return weapon_record(slot).modes[mode].ammunition;
}

// A character of the test weapon table with an empty stock, no body model.
class Character : public ::testing::Test {
protected:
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
        fp->Init(stock, 1, 0, &person);
    }
    void TearDown() override
    {
        fp.reset();
        fp_sound_trace = nullptr;
        player_object = saved_player;
        free_weapon_table();
        crt_rand_release();
    }
    // Updates in 50-ms steps for that many seconds.
    void run(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.05f) fp->Update(0.05f);
    }
    // Holds the slot's item and draws it until it is ready (the draw reloads).
    void draw(int slot)
    {
        stock[item_of(slot)] = 1;
        ASSERT_TRUE(fp->SelectSlot(slot));
        run(4.0f);
        ASSERT_EQ(fp->SelectedSlot(), slot);
    }
    bool heard(const std::string& name) const
    {
        for (const Played& p : played)
            if (p.name == name) return true;
        return false;
    }

    int16_t stock[FP_ITEM_KINDS] = {};
    dynamic person;
    dynamic* saved_player = nullptr;
    std::unique_ptr<FpCharacter> fp;
};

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
    EXPECT_TRUE(fp->slot_models[5][0] && fp->slot_models[5][1]);
    FpCharacter kind2;
    kind2.Init(stock, 0, 2, &person);
    EXPECT_TRUE(kind2.IsBodyKind2());
    EXPECT_EQ(kind2.death_variants, 1);
}

TEST_F(Character, SelectingDrawsHolstersAndDrawsThePendingSlot)
{
    stock[item_of(5)] = 1;
    stock[item_of(1)] = 1;
    EXPECT_FALSE(fp->SelectSlot(2)) << "not held";
    EXPECT_FALSE(fp->SelectSlot(37));
    EXPECT_TRUE(fp->SelectSlot(-1)) << "nothing in hand: nothing to put away";

    ASSERT_TRUE(fp->SelectSlot(5));
    EXPECT_EQ(fp->weapon_phase, FP_DRAWING);
    EXPECT_EQ(fp->SelectedSlot(), -1) << "drawing counts as unarmed";
    EXPECT_TRUE(heard("WPN_DRAW.wav"));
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
    EXPECT_EQ(played[0].name, "RIFLE_FIRE1.wav") << "a weapon of several modes names the mode";
    EXPECT_EQ(played[0].source, &person);
    EXPECT_FLOAT_EQ(played[0].loudness, 60.0f);
    EXPECT_EQ(fp->Fire(-1, &launch, &scale), 0) << "the shot cycle runs";
    EXPECT_EQ(launch, 0);
    EXPECT_FLOAT_EQ(scale, 1.0f);
    run(0.3f);
    EXPECT_EQ(fp->weapon_phase, FP_READY);
    EXPECT_EQ(fp->Fire(-1, nullptr, nullptr), ammo_of(5, 0));
    EXPECT_EQ(fp->loaded[5][0], 28);
}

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
        fp = std::make_unique<FpCharacter>();
        fp->Init(stock, c.commander, 0, &person);
        draw(c.slot);
        played.clear();
        EXPECT_EQ(fp->Fire(-1, nullptr, nullptr), c.result);
        if (c.sound) {
            ASSERT_EQ(played.size(), 1u);
            EXPECT_EQ(played[0].name, c.sound);
        } else {
            EXPECT_TRUE(played.empty());
        }
        if (c.slot == 0) {
            EXPECT_EQ(fp->carried[0][0], FP_ENDLESS);
            EXPECT_EQ(fp->SlotReloads(0, 0), -1);
            EXPECT_EQ(fp->loaded[0][0], 0);
        }
        stock[item_of(c.slot)] = 0;
    }
}

TEST_F(Character, ReloadRunsItsPhasesAndFillsTheMagazine)
{
    stock[ammo_of(1, 0)] = 2;
    draw(1);
    ASSERT_EQ(fp->loaded[1][0], 12);
    fp->loaded[1][0] = 0;
    played.clear();
    fp->Reload(1, 0, false);
    EXPECT_EQ(fp->weapon_phase, FP_RELOAD_LOWER);
    EXPECT_EQ(fp->SelectedSlot(), -1);
    EXPECT_EQ(fp->loaded[1][0], 12);
    EXPECT_EQ(fp->carried[1][0], 0);
    std::vector<int> phases{fp->weapon_phase};
    for (int i = 0; i < 80; ++i) {
        fp->Update(0.05f);
        if (fp->weapon_phase != phases.back()) phases.push_back(fp->weapon_phase);
    }
    EXPECT_EQ(phases, (std::vector<int>{5, 6, 7, 2, 0}));
    EXPECT_TRUE(heard("PISTOL_RELOAD.wav"));
    EXPECT_EQ(fp->SelectedSlot(), 1);
    // A full magazine reloads only when forced; the shots in it are kept.
    fp->Reload(1, 0, false);
    EXPECT_EQ(fp->weapon_phase, FP_READY);
    fp->loaded[1][0] = 5;
    fp->carried[1][0] = 10;
    fp->Reload(1, 0, true);
    EXPECT_EQ(fp->loaded[1][0], 12);
    EXPECT_EQ(fp->carried[1][0], 3);
}

TEST_F(Character, ShotsMoveBetweenStockAndSlots)
{
    const int ammo = ammo_of(1, 0);   // magazines of 12, at most 120 carried
    struct Case {
        int carried, stock;
        bool all;
        int carried_after, stock_after;
    };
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
    EXPECT_EQ(fp->carried[1][0], 7);
    EXPECT_EQ(stock[ammo], 10);
    EXPECT_EQ(fp->SlotReloads(1, 0), 10);

    // Grenades come out of the stock both ways; launcher shots go back on unload.
    stock[ammo_of(24, 0)] = 3;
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
    EXPECT_EQ(fp->SlotReloads(5, 2), 4);
    EXPECT_EQ(fp->SlotReloads(21, 1), 1);
    EXPECT_EQ(fp->SlotCount(40, 0), 0);

    fp->AddCarried(1, 0, 5);
    EXPECT_EQ(fp->carried[1][0], 120) << "adding loads every slot";
    EXPECT_EQ(stock[ammo], 1);
}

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
    fp->carried[26][0] = 2;
    stock[item_of(21)] = 1;
    fp->SelectSlot(21);
    run(2.0f);
    fp->SetMode(2);
    run(2.0f);
    EXPECT_EQ(fp->loaded[21][2], 1);
    EXPECT_EQ(fp->carried[26][0], 1);
}

TEST_F(Character, GrenadesAreReadyAtOnceAndThrownOnRelease)
{
    stock[ammo_of(24, 0)] = 1;
    ASSERT_TRUE(fp->SelectSlot(24));
    EXPECT_EQ(fp->SelectedSlot(), 24) << "grenades are ready at once";
    EXPECT_TRUE(fp->ThrowReady());
    EXPECT_EQ(fp->carried[24][0], 1);
    EXPECT_EQ(fp->Fire(-1, nullptr, nullptr), ammo_of(24, 0));
    EXPECT_EQ(fp->carried[24][0], 0);
    played.clear();
    fp->SetTrigger(false);
    EXPECT_EQ(fp->grenade_throw, 1);
    EXPECT_TRUE(heard("GRENADE_THROW.wav"));
    EXPECT_EQ(fp->weapon_phase, FP_HOLSTERING) << "the last grenade: the slot is put away";
    EXPECT_FALSE(fp->ThrowReady());
}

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
    run(2.0f);
    EXPECT_EQ(fp->mode[31], -1) << "switched off below a charge of 1";
    EXPECT_EQ(fp->carried[31][0], 0);
    run(5.0f);
    EXPECT_GE(fp->carried[31][0], 8);
    EXPECT_LE(fp->carried[31][0], 10);
    fp->carried[31][0] = 119;
    run(2.0f);
    EXPECT_EQ(fp->carried[31][0], FP_HEADGEAR_CHARGE);
    fp->ToggleHeadgear();
    fp->ToggleHeadgear();
    fp->ToggleHeadgear();
    EXPECT_EQ(fp->mode[31], -1) << "off, 0, 1, off";
}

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
    EXPECT_EQ(played[0].source, nullptr);
    EXPECT_FLOAT_EQ(played[0].loudness, 0.0f);
    // A one-mode weapon's name has no mode number; nothing with no slot in hand.
    fp->selected_slot = 1;
    played.clear();
    fp->PlayWeaponSound(1, FP_SOUND_FIRE);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "PISTOL_FIRE.wav");
    fp->selected_slot = -1;
    played.clear();
    fp->PlayWeaponSound(1, FP_SOUND_FIRE);
    EXPECT_TRUE(played.empty());
}

TEST_F(Character, FurtherOperations)
{
    stock[item_of(5)] = stock[item_of(29)] = 1;
    EXPECT_FLOAT_EQ(fp->LoadFactor(), 1.3f);
    stock[item_of(29)] = 0;
    EXPECT_FLOAT_EQ(fp->LoadFactor(), 1.0f);
    stock[item_of(1)] = 1;
    fp->selected_slot = 5;
    EXPECT_EQ(fp->NextSlot(), 1) << "wraps past 26";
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
    run(5.1f);
    EXPECT_FALSE(fp->busy);

    FpCharacter other;
    int16_t other_stock[FP_ITEM_KINDS] = {};
    other.Init(other_stock, 0, 0, nullptr);
    other_stock[item_of(3)] = 1;
    other.carried[3][0] = 95;
    fp->carried[3][0] = 20;
    fp->TakeOver(other);
    EXPECT_TRUE(fp->HasSlot(3));
    EXPECT_FALSE(other.HasSlot(3));
    EXPECT_EQ(fp->carried[3][0], 100) << "capped at the mode's maximum";
    EXPECT_EQ(other.carried[3][0], 0);
    fp->EmptyAll();
    EXPECT_FALSE(fp->HasSlot(3));
    EXPECT_EQ(fp->carried[3][0], 0);
    fp->SetWeaponsEnabled(false);
    EXPECT_TRUE(fp->SelectSlot(1)) << "nothing happens while weapons are disabled";
    EXPECT_EQ(fp->selected_slot, -1);
}

TEST_F(Character, PersonQueriesReadTheCharacter)
{
    dynamic bare;
    EXPECT_EQ(person_posture(&bare), 0);
    EXPECT_EQ(person_motion(&bare), 0);
    EXPECT_EQ(person_selected_slot(&bare), -1);
    person_set_motion(&bare, FP_RUN);   // nothing without a character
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
    ASSERT_EQ(bytes.size(), 56u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[2], 31) << "slot 31, mode 0, charge 120";
    EXPECT_EQ(bytes[6], 120);
    FpCharacter back;
    back.Init(stock, 1, 0, &person);
    back.carried[1][0] = 9;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(back.Load(in));
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_EQ(back.carried[1][0], 0) << "entries are zeroed before the saved ones";
    EXPECT_EQ(saved(back), bytes);
}

TEST_F(Character, MagazinesAreSavedWithTheCarriedShots)
{
    stock[ammo_of(5, 0)] = 2;
    draw(5);
    fp->SetMode(1);
    fp->SetPosture(FP_CROUCH);
    const std::vector<uint8_t> bytes = saved(*fp);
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

TEST_F(Character, DamagedRecordsAreRefusedAndChangeNothing)
{
    const std::vector<uint8_t> good = saved(*fp);
    struct Case {
        const char* what;
        size_t at;       // byte to overwrite (SIZE_MAX: none)
        uint8_t value;
        size_t length;   // bytes kept
    };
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
    std::string playing() const
    {
        const char* name = body->GetAnimationName(fp->animation);
        return name ? name : "";
    }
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
    EXPECT_EQ(fp->SetMotion(FP_IDLE), idle) << "unchanged: nothing new";
    fp->SetMotion(FP_WALK);
    EXPECT_EQ(playing(), "Walk");
}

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
    EXPECT_TRUE(fp->AnimationHeld());
    EXPECT_EQ(fp->SetPosture(FP_STAND), -1);
    EXPECT_EQ(fp->GetPosture(), FP_DEAD);
    EXPECT_EQ(fp->PickAnimation(), -1);
}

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
    EXPECT_EQ(hung_on("~weaponback"), nullptr);
    EXPECT_EQ(hung_on("~Headgear"), nullptr);

    fp->SelectSlot(1);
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
    fp->Update(0.05f);
    EXPECT_EQ(hung_on("~weaponback"), nullptr) << "a weapon no longer held leaves the back";
}

// The holster and the back's item tag: the pistol on the hip leaves it as
// soon as any hip weapon is in hand, not only itself; a back item already on
// its tag keeps it when a jetpack comes, which only goes onto an empty tag.
TEST_F(CharacterBody, TheHolsterEmptiesForAnyHipWeaponAndTheBackItemKeepsItsTag)
{
    stock[item_of(1)] = stock[item_of(2)] = 1;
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
    ASSERT_NE(fp->slot_models[30][1], nullptr);
    ASSERT_EQ(hung_on("~itemback"), fp->slot_models[30][1]);
    stock[item_of(29)] = 1;
    fp->UpdateAttachments();
    EXPECT_EQ(hung_on("~itemback"), fp->slot_models[30][1]) << "the jetpack does not push the back item off";
    stock[item_of(30)] = 0;
    fp->UpdateAttachments();
    EXPECT_EQ(hung_on("~itemback"), fp->slot_models[29][1]) << "the tag empty, the jetpack goes on";
}

TEST_F(CharacterBody, ReleasingTheCharacterTakesItsGearOffTheBody)
{
    dynamic* obj = new dynamic;
    obj->model = body.release();
    stock[item_of(5)] = 1;
    obj->fp_character = fp.release();
    obj->fp_character->SetModel(obj->model);
    obj->fp_character->SelectSlot(5);
    for (int i = 0; i < 30; ++i) obj->fp_character->Update(0.05f);
    ASSERT_NE(obj->model->FindNode("~rweapon")->GetChild(0), nullptr);
    person_character_release(obj);
    EXPECT_EQ(obj->fp_character, nullptr);
    EXPECT_EQ(obj->model->FindNode("~rweapon")->GetChild(0), nullptr) << "the person's own body stays, bare";
    delete obj->model;
    obj->model = nullptr;
    delete obj;
}

TEST_F(CharacterBody, AnimateStepPlaysInSlicesAndTheJumpAtHalfSpeed)
{
    dynamic obj;
    obj.fp_character = fp.get();
    fp->busy_timer = 5.0f;
    obj.person_work[8] = 1000;
    person_animate_step(&obj, 1130);
    EXPECT_NEAR(fp->busy_timer, 5.0f - 0.13f, 1e-4f);
    EXPECT_EQ(obj.person_work[8], 1130);
    fp->SetPosture(FP_JUMP);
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
    EXPECT_TRUE(person_gesture(&obj, 3, true));
    EXPECT_EQ(playing(), "SaluteAT");
    run(2.0f);
    EXPECT_EQ(playing(), "SaluteAT") << "played once, held to the end of its step";
    person_gesture_restore(&obj);
    EXPECT_EQ(playing(), "StandIdle");
    obj.fp_character = nullptr;
}

}  // namespace
