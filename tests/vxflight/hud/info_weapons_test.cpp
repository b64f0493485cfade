// Weapon slots, availability and readiness of the player's craft: the slot
// view of the command craft, fighters and other craft, the special pseudo
// slot, the ordnance model look-up, the selected weapon and its kind, the
// availability table, the gun charge, the capability tests by the class's
// systems, the readiness of the ship's devices and the special weapon's
// refusals.
#include "tests/vxflight/hud/hud_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "tests/player_assets/asset_fixture.h"
#include "vxflight/dynamics/dyn_gen.h"

namespace {

using hudtest::HudFixture;

// Gives the tests a fixed loading: two bay weapons, empty launchers, power in three systems, and
// model names that let some items find a definition and others not. Tests then change slots,
// power, crew or class systems and ask the query functions. Much of this state is global or points
// into the fixture, so TearDown frees the stock tables, drops the pointers and empties the look-up
// cache before the base class tears down.
class InfoWeapons : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        papi_damage_reset();
        // The loading these cases are written for: the bay's Analog and
        // Vagrant, empty launchers, power to tactical, navigation and
        // weapon systems alone.
        for (int i = 0; i < PAPI_BAY_WEAPON_SLOTS; ++i) papi_set_weapon_slot_item(papi, i, PAPI_SLOT_EMPTY);
        // Item 269 has its model among the definitions set below, whereas that of 277 is missing.
        // The tests use the pair for a look-up that succeeds and one that fails.
        papi_set_weapon_slot_item(papi, 0, 269);
        papi_set_weapon_slot_item(papi, 1, 277);
        for (int i = 0; i < PAPI_LAUNCHER_SLOTS; ++i) papi_set_mine_slot_item(papi, i, PAPI_SLOT_EMPTY);
        // The first twenty values are cleared before three of them get 5 units, so the other
        // systems have no power left over from the base fixture.
        for (int i = 0; i < 20; ++i) papi->values[i] = 0;
        papi->values[4] = papi->values[6] = papi->values[7] = 5;
        asset_fixture::set_power_surplus(papi, 20);
        // Model files: the missile definition is the Analog, the grenade a
        // special weapon (ground and space), the station the probe.
        for (int i = 0; i < DEF_COUNT; ++i) {
            // models owns the text and model_file merely points into it. Assigning a string can
            // move its buffer, so the pointer is taken after the assignment, and taken again for
            // the three definitions renamed below.
            models[i] = "DEF" + std::to_string(i) + ".3D";
            infos[i].model_file = models[i].data();
        }
        models[DEF_MISSILE] = "sts_analog.3d";
        infos[DEF_MISSILE].model_file = models[DEF_MISSILE].data();
        // The environment bits tell special weapons apart: 0x1800 is air and space, an ordinary
        // missile, while the 0x1400 given to the grenade is ground and space, a special one.
        infos[DEF_MISSILE].env_flags = 0x1800;
        models[DEF_GRENADE] = "OTS_RANDOM.3D";
        infos[DEF_GRENADE].model_file = models[DEF_GRENADE].data();
        infos[DEF_GRENADE].env_flags = 0x1400;
        models[DEF_STATION] = "PROBE.3D";
        infos[DEF_STATION].model_file = models[DEF_STATION].data();
        // Results of model look-ups are remembered, so the cache is emptied once the names are in
        // place. Otherwise an index found under other names could be returned.
        info_item_def_cache_reset();
        for (int i : {SLOT_COMMAND_CRAFT, 1, 17, 33}) {
            craft_slot& s = craft_slots[i];
            // Each craft gets its own row of entries: the command craft row 0, slot 1 row 1, slot
            // 17 row 2 and slot 33 row 3.
            s.target_entries = entries[i == SLOT_COMMAND_CRAFT ? 0 : 1 + (i == 1 ? 0 : i == 17 ? 1 : 2)];
            s.reactor_running = 1;
            s.gun_level = 0;
            s.main_gun_charge = 0;
            // Null records mean that the craft has no such weapons. Tests that need guns, tubes or
            // turrets attach local arrays and must detach them again.
            s.guns = nullptr;
            s.tubes = nullptr;
            s.turrets = nullptr;
            s.stock = nullptr;
            s.stock_count = 0;
        }
        for (auto& set : entries)
            for (target_entry& e : set) e = target_entry{};
        // The fighter's and rover's loadouts start empty: each case fills
        // what it needs.
        for (int group : {PAPI_GROUP_FIGHTER, PAPI_GROUP_OTHER_CRAFT})
            std::fill_n(papi_craft_loadout(group, 0), CRAFT_LOADOUT_ITEMS, CRAFT_ITEM_EMPTY);
        opt_cheats = 0;
    }
    void TearDown() override
    {
        for (int i : {SLOT_COMMAND_CRAFT, 1, 17, 33}) {
            // Building the weapon table allocates stock. It is still null for a craft whose table
            // was never built, which free accepts, and it is nulled afterwards so that nobody
            // frees it twice.
            std::free(craft_slots[i].stock);
            craft_slots[i].stock = nullptr;
            // The entries are members of this fixture, so the global slots must not keep pointing
            // to them.
            craft_slots[i].target_entries = nullptr;
        }
        ship_class()->system_exclusions.clear();
        opt_cheats = 0;
        turret_control_mode = turret_control_mode_2 = 0;
        papi_damage_reset();
        info_item_def_cache_reset();
        HudFixture::TearDown();
    }
    static craft_slot& ship() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    static craft_slot& fighter() { return craft_slots[1]; }
    static AssetClass* ship_class() { return papi_asset_class(papi); }
    static void ship_lacks(std::initializer_list<int> systems) { ship_class()->system_exclusions = systems; }
    static int16_t* fighter_slots() { return papi_craft_loadout(PAPI_GROUP_FIGHTER, 0); }

    std::string models[DEF_COUNT];
    target_entry entries[4][COMMAND_CRAFT_TARGET_ENTRIES];
};

TEST_F(InfoWeapons, SlotsOfEachKindOfCraft)
{
    // On the command craft slots 0 to 19 are the bay and 20 to 29 the launchers. Launcher 3,
    // filled on the next line, is therefore read back as slot 23.
    papi_set_weapon_slot_item(papi, 5, 272);
    papi_set_mine_slot_item(papi, 3, 287);
    fighter_slots()[9] = 269;
    papi_craft_loadout(PAPI_GROUP_OTHER_CRAFT, 0)[0] = 283;
    // The raw query keeps two cases apart: 9999 for a slot that exists but is empty, -1 for one
    // the craft does not have. Fighter slot 9 is its last, so 10 gives -1.
    struct Case {
        const char* name;
        dynamic* craft;
        int slot, raw;
    } cases[] = {
        {"ship bay 0, a demo missile", &ship(), 0, 269},
        {"ship bay 5", &ship(), 5, 272},
        {"ship bay 19, empty", &ship(), 19, 9999},
        {"ship launcher 3", &ship(), 23, 287},
        {"ship launcher 9, empty", &ship(), 29, 9999},
        {"ship past its launchers", &ship(), 30, -1},
        {"negative slot", &ship(), -1, -1},
        {"fighter slot 9", &fighter(), 9, 269},
        {"fighter slot 10", &fighter(), 10, -1},
        {"other craft slot 0", &craft_slots[33], 0, 283},
        {"shuttle: no slots", &craft_slots[17], 0, -1},
        {"person: no slots", &craft_slots[SLOT_ON_FOOT], 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(info_weapon_slot_item_raw(c.craft, c.slot), c.raw) << c.name;
        // The plain query folds both cases into 9999, so its callers cannot tell an empty slot
        // from a missing one.
        EXPECT_EQ(info_weapon_slot_item(c.craft, c.slot), c.raw < 0 ? 9999 : c.raw) << c.name;
    }
}

TEST_F(InfoWeapons, ThePseudoSlotHoldsTheSpecialWeaponWithItsDecoder)
{
    // Slot 20, just past the bay, is the pseudo slot. It reads 438 while items 438 and 439 are
    // both held, and 9999 as soon as one is missing; 21 and -1 stay empty although both have been
    // set in turn.
    EXPECT_EQ(info_bay_slot_item(1), 277);
    EXPECT_EQ(info_bay_slot_item(20), 9999);
    papi->items[438] = 1;
    EXPECT_EQ(info_bay_slot_item(20), 9999) << "without the decoder";
    papi->items[439] = 1;
    EXPECT_EQ(info_bay_slot_item(20), 438);
    papi->items[438] = 0;
    EXPECT_EQ(info_bay_slot_item(20), 9999);
    EXPECT_EQ(info_bay_slot_item(21), 9999);
    EXPECT_EQ(info_bay_slot_item(-1), 9999);
}

TEST_F(InfoWeapons, ModelsAreLookedUpOnceWithoutRegardToCase)
{
    // Compared as a difference, because the counter is global and may have counted searches before
    // this test.
    const int before = info_item_def_searches;
    EXPECT_EQ(info_item_def_index(197), DEF_STATION);
    EXPECT_EQ(info_item_def_index(198), DEF_STATION);
    EXPECT_EQ(info_item_def_index(196), DEF_STATION);
    EXPECT_EQ(info_item_def_searches, before + 1) << "the probes share one search";
    EXPECT_EQ(info_item_def_index(269), DEF_MISSILE) << "STS_ANALOG.3D found as sts_analog.3d";
    // Index 0 doubles as the answer for not found, although it is an index like the others.
    // Callers cannot tell the two apart from this value alone.
    EXPECT_EQ(info_item_def_index(258), 0) << "a model missing from the definitions";
    EXPECT_EQ(info_item_def_index(258), 0);
    EXPECT_EQ(info_item_def_index(100), 0) << "an item without a row";
    EXPECT_EQ(info_item_def_index(9999), 0);
    // Three searches in all: one for the probes, one for 269 and one for 258, whose failure is
    // remembered as well. Items 100 and 9999 have no model to look for and cost none.
    EXPECT_EQ(info_item_def_searches, before + 3);
}

TEST_F(InfoWeapons, TheSelectedWeaponAndItsKind)
{
    // The kind follows the range the slot lies in, not what it holds: launcher slot 20 is empty
    // and still gives 8, and the empty fighter slot 3 gives 4. A slot or entry the craft does not
    // have gives 0.
    struct Case {
        const char* name;
        dynamic* craft;
        int entry, slot;   // slot -1: the entry names none
        int item, kind;
    } cases[] = {
        {"ship entry 0 without a slot", &ship(), 0, -1, 9999, 0},
        {"ship bay slot 1", &ship(), 0, 1, 277, 4},
        {"ship entry 8, launcher slot 20", &ship(), 8, 20, 9999, 8},
        {"ship slot 30", &ship(), 3, 30, 9999, 0},
        {"ship entry 9: none", &ship(), 9, 0, 9999, 0},
        {"fighter slot 3", &fighter(), 0, 3, 9999, 4},
        {"fighter slot 12", &fighter(), 0, 12, 9999, 0},
        {"fighter entry 1: none", &fighter(), 1, 0, 9999, 0},
    };
    for (const Case& c : cases) {
        craft_slot* s = craft_slot_of(c.craft);
        // The selector is a byte, so -1 is stored as 255 and stands for no slot. Entry numbers
        // beyond the craft's own, 9 for the command craft and 1 for a fighter, are passed to the
        // queries but not written.
        if (c.entry < (s == &ship() ? 9 : 1)) s->target_entries[c.entry].selector = uint8_t(int8_t(c.slot));
        EXPECT_EQ(info_selected_weapon_item(c.craft, c.entry), c.item) << c.name;
        EXPECT_EQ(info_selected_weapon_kind(c.craft, c.entry), c.kind) << c.name;
    }
    // A craft may have no entries at all, and the query has to look for that before it reads a
    // selector.
    ship().target_entries = nullptr;
    EXPECT_EQ(info_selected_weapon_kind(&ship(), 0), 0) << "no entries";
}

TEST_F(InfoWeapons, ClearingTheSelectedSlot)
{
    papi_set_mine_slot_item(papi, 2, 288);
    fighter_slots()[4] = 269;
    ship().target_entries[0].selector = 1;
    // Selector 22 is launcher slot 22 - 20 = 2, the one filled with 288 above. Selector 1 on the
    // line before is a bay slot, so the two clears on the ship reach different stores.
    ship().target_entries[2].selector = 22;
    fighter().target_entries[0].selector = 4;
    info_clear_selected_weapon_slot(&ship(), 0);
    info_clear_selected_weapon_slot(&ship(), 2);
    info_clear_selected_weapon_slot(&fighter(), 0);
    EXPECT_EQ(papi_bay_slot_item(papi, 1), 9999);
    EXPECT_EQ(papi_bay_slot_item(papi, 0), 269) << "the other bay slot stays";
    EXPECT_EQ(papi_aux_slot_item(papi, 2), 9999);
    EXPECT_EQ(fighter_slots()[4], 9999);
}

TEST_F(InfoWeapons, AssignedSlotsAndSpecialBaySlots)
{
    ship().target_entries[0].selector = 4;   // the weapon selection does not count
    // Entry 8 is the one that assigns a slot. Slot 4 is named by entry 0 and still counts as free.
    ship().target_entries[8].selector = 7;
    EXPECT_FALSE(info_weapon_slot_assigned(4));
    EXPECT_TRUE(info_weapon_slot_assigned(7));
    player_object = &fighter();
    EXPECT_FALSE(info_weapon_slot_assigned(7)) << "not while a fighter is controlled";
    // The assignment counts only while the command craft is controlled, so control goes back to it
    // before the test goes on.
    player_object = &ship();

    papi_set_weapon_slot_item(papi, 2, 438);   // the model with ground and space flags
    EXPECT_TRUE(info_bay_slot_is_special(2));
    EXPECT_FALSE(info_bay_slot_is_special(0)) << "air and space";
    // With both items held, the pseudo slot 20 holds 438 and is judged by the same model flags as
    // a real bay slot.
    papi->items[438] = papi->items[439] = 1;
    EXPECT_TRUE(info_bay_slot_is_special(20));
}

TEST_F(InfoWeapons, WeaponsEmpty)
{
    for (int i = 0; i < 20; ++i) papi_set_weapon_slot_item(papi, i, 9999);
    // A special item is not counted as a weapon here: the bay holds 438 and is still reported
    // empty.
    papi_set_weapon_slot_item(papi, 6, 438);
    EXPECT_TRUE(info_weapons_empty(&ship(), 1, 1)) << "only a special item in the bay";
    papi_set_mine_slot_item(papi, 0, 287);
    EXPECT_FALSE(info_weapons_empty(&ship(), 1, 1));
    EXPECT_TRUE(info_weapons_empty(&ship(), 1, 0)) << "the launchers not asked for";
    papi_set_weapon_slot_item(papi, 7, 269);
    EXPECT_FALSE(info_weapons_empty(&ship(), 1, 0));
    // The two flags choose the bay and the launchers. With neither asked for the answer is empty,
    // although both hold something by now.
    EXPECT_TRUE(info_weapons_empty(&ship(), 0, 0));

    EXPECT_TRUE(info_weapons_empty(&fighter(), 1, 1));
    fighter_slots()[9] = 269;
    // A fighter has one set of slots and ignores both flags: its slot 9 is found even with 0 and
    // 0.
    EXPECT_FALSE(info_weapons_empty(&fighter(), 0, 0));
    EXPECT_TRUE(info_weapons_empty(&craft_slots[17], 0, 0)) << "a shuttle";
    EXPECT_TRUE(info_weapons_empty(add(space, DEF_CRAFT), 1, 1)) << "no player craft";
}

TEST_F(InfoWeapons, TheAvailabilityTableAndTheSpentSlots)
{
    // The return value is the number of entries, one for each bay slot whether loaded or not. A
    // loaded slot has count 1 and an empty one count 0.
    EXPECT_EQ(info_build_weapon_table(&ship()), 20);
    ASSERT_NE(ship().stock, nullptr);
    EXPECT_EQ(ship().stock_count, 20);
    EXPECT_EQ(ship().missile_total, 10) << "the ship's step";
    EXPECT_EQ(ship().stock[0].count, 1);
    EXPECT_EQ(ship().stock[0].def_index, DEF_MISSILE);
    EXPECT_EQ(ship().stock[1].count, 1);
    // def_index 0 means that no model was found, so whether a weapon is available has to be read
    // from count, not from the index.
    EXPECT_EQ(ship().stock[1].def_index, 0) << "a model not among the definitions is still available";
    EXPECT_EQ(ship().stock[2].count, 0);

    // The fire code spends entry 0: the sweep empties its slot only.
    ship().stock[0].count = 0;
    // Firing lowers the count in the table and leaves the slot alone; this sweep then empties the
    // slots whose count is 0. Slot 1 still has count 1 and keeps item 277.
    info_remove_spent_weapons(&ship());
    EXPECT_EQ(papi_bay_slot_item(papi, 0), 9999);
    EXPECT_EQ(papi_bay_slot_item(papi, 1), 277);

    fighter_slots()[2] = 269;
    EXPECT_EQ(info_build_weapon_table(&fighter()), 10);
    EXPECT_EQ(fighter().missile_total, 5);
    EXPECT_EQ(fighter().stock[2].count, 1);
    fighter().stock[2].count = 0;
    info_remove_spent_weapons(&fighter());
    EXPECT_EQ(fighter_slots()[2], 9999);

    // Without weapon slots nothing is allocated, so stock stays null and there is no table to
    // index.
    EXPECT_EQ(info_build_weapon_table(&craft_slots[17]), 0) << "a shuttle has no table";
    EXPECT_EQ(craft_slots[17].stock, nullptr);
}

TEST_F(InfoWeapons, GunChargeByLevel)
{
    // The charge needed rises with the level: 16500 is enough at level 1, while level 10 refuses
    // 29999 and accepts 30000. At level 0 even a full charge gives 0.
    struct Case {
        const char* name;
        int level;
        int32_t charge, ready;
    } cases[] = {
        {"level 10 charged", 10, 30000, 30000}, {"level 10 short", 10, 29999, 0}, {"level 1", 1, 16500, 16500},
        {"level 0 never fires", 0, 30000, 0},
    };
    for (const Case& c : cases) {
        ship().gun_level = uint8_t(c.level);
        ship().main_gun_charge = c.charge;
        EXPECT_EQ(info_gun_charge_ready(&ship()), c.ready) << c.name;
    }
    ship().gun_level = 10;
    // The charge is still 30000 and the level 10, so it is the reactor alone that brings the
    // answer to 0.
    ship().reactor_running = 0;
    EXPECT_EQ(info_gun_charge_ready(&ship()), 0) << "no weapon power";
    ship().reactor_running = 1;
    // A beam gun that is firing.
    gun_record gun[1] = {};
    gun[0].weapon_def = DEF_GUN_SHOT;
    // The flag 0x20000 on the shot's definition makes the gun a beam. A beam gun is held back
    // while beam_ms is above 0; with the flag cleared, the same 100 ms no longer matter.
    defs[DEF_GUN_SHOT].flags |= 0x20000;
    ship().guns = gun;
    EXPECT_EQ(info_gun_charge_ready(&ship()), 30000);
    gun[0].beam_ms = 100;
    EXPECT_EQ(info_gun_charge_ready(&ship()), 0);
    defs[DEF_GUN_SHOT].flags &= ~0x20000u;
    EXPECT_EQ(info_gun_charge_ready(&ship()), 30000) << "a gun that is no beam";
    // gun is a local array, so the slot has to drop it before the test returns.
    ship().guns = nullptr;
}

TEST_F(InfoWeapons, CapabilitiesByTheClassSystems)
{
    // The contents of the records do not matter here. The capability tests want them to be
    // present, so one empty array of each sort serves three craft.
    gun_record guns[1] = {};
    missile_tube tubes[1] = {};
    turret_record turrets[1] = {};
    for (int i : {SLOT_COMMAND_CRAFT, 1, 33}) {
        craft_slots[i].guns = guns;
        craft_slots[i].tubes = tubes;
        craft_slots[i].turrets = turrets;
    }
    // Missiles and mines both need system 13 and a launcher system besides: 28 alone serves both,
    // 26 alone serves mines but not missiles. One emitter out of 27, 61 and 62 is enough for the
    // last weapon.
    struct Case {
        const char* name;
        std::vector<int32_t> lacks;
        bool guns, missiles, mines, pta, cloak;
    } cases[] = {
        {"every system", {}, true, true, true, true, true},
        {"no weapons computer (13)", {13}, true, false, false, true, true},
        {"13 with 28 only", {25, 26}, true, true, true, true, true},
        {"13 with 26 only: mines", {25, 28}, true, false, true, true, true},
        {"no 24, 20", {24, 20}, false, true, true, true, false},
        {"no emitters", {27, 61, 62}, true, true, true, false, true},
        {"emitter 62 only", {27, 61}, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        ship_class()->system_exclusions = c.lacks;
        EXPECT_EQ(info_has_guns(&ship()), c.guns) << c.name;
        EXPECT_EQ(info_has_missiles(&ship()), c.missiles) << c.name;
        EXPECT_EQ(info_has_mines(&ship()), c.mines) << c.name;
        EXPECT_EQ(info_has_pta(&ship()), c.pta) << c.name;
        EXPECT_EQ(info_has_cloak(&ship()), c.cloak) << c.name;
    }
    ship_class()->system_exclusions.clear();
    // Missiles and mines leave through the same tube records, so clearing tubes takes both away
    // although the class again has every system.
    ship().tubes = nullptr;
    EXPECT_FALSE(info_has_missiles(&ship())) << "no launcher record";
    EXPECT_FALSE(info_has_mines(&ship()));
    ship().guns = nullptr;
    EXPECT_FALSE(info_has_guns(&ship())) << "no gun record";
    ship().turrets = nullptr;
    EXPECT_FALSE(info_has_pta(&ship()));

    // Fighters by systems 11 (guns) and 5 (missiles), other craft by 8 and 4.
    AssetClass* fc = craft_asset_class(&fighter());
    AssetClass* oc = craft_asset_class(&craft_slots[33]);
    ASSERT_NE(fc, nullptr);
    ASSERT_NE(oc, nullptr);
    EXPECT_TRUE(info_has_guns(&fighter()));
    EXPECT_TRUE(info_has_missiles(&fighter()));
    // A fighter never has mines, a cloak or emitters, even with an unreduced class and all three
    // records attached.
    EXPECT_FALSE(info_has_mines(&fighter()));
    EXPECT_FALSE(info_has_cloak(&fighter()));
    EXPECT_FALSE(info_has_pta(&fighter()));
    fc->system_exclusions = {11, 5};
    oc->system_exclusions = {4};
    EXPECT_FALSE(info_has_guns(&fighter()));
    EXPECT_FALSE(info_has_missiles(&fighter()));
    // Other craft lose one system at a time, so that a mix-up of 8 and 4 would show: without 4 the
    // guns stay, without 8 the missiles stay.
    EXPECT_TRUE(info_has_guns(&craft_slots[33]));
    EXPECT_FALSE(info_has_missiles(&craft_slots[33]));
    oc->system_exclusions = {8};
    EXPECT_FALSE(info_has_guns(&craft_slots[33]));
    EXPECT_TRUE(info_has_missiles(&craft_slots[33]));
    // TearDown clears the exclusions of the ship's class alone, so these two classes are put right
    // here.
    fc->system_exclusions.clear();
    oc->system_exclusions.clear();
    EXPECT_FALSE(info_has_guns(&craft_slots[17])) << "a shuttle";
    EXPECT_FALSE(info_has_missiles(add(space, DEF_CRAFT))) << "no player craft";
    // The records are local arrays, and the slots would be left with dangling pointers.
    for (int i : {SLOT_COMMAND_CRAFT, 1, 33}) {
        craft_slots[i].guns = nullptr;
        craft_slots[i].tubes = nullptr;
        craft_slots[i].turrets = nullptr;
    }
}

TEST_F(InfoWeapons, TurretSeatNeedsAModeAnActiveTurretAndKind17)
{
    craft_slot& rover = craft_slots[33];
    // Marking the table as built keeps the query from building it from the model, which would
    // replace the mounts set here.
    rover.turret_table_built = 1;   // no model: the mounts are set by hand
    rover.gun_seat[0] = 1;
    rover.gun_seat[1] = 2;
    // Mounts are stored four to a kind, at kind * 4 + turret. The seat selects kind 1 and turret
    // 2, which is index 6; the next line sets kind 0, turret 1, at index 1. The query needs both
    // present.
    rover.turret_mounts[1 * 4 + 2].present = 1;
    rover.turret_mounts[0 * 4 + 1].present = 1;
    defs[DEF_STATION].kind = 17;
    rover.def = &defs[DEF_STATION];
    EXPECT_FALSE(info_turret_seat_active(&rover)) << "no turret-control mode";
    // The mode is a global. The earlier check ran with the same craft and mounts, so this switch
    // is what turns the answer to true.
    turret_control_mode_2 = 1;
    EXPECT_TRUE(info_turret_seat_active(&rover));
    rover.turret_mounts[0 * 4 + 1].present = 0;
    EXPECT_FALSE(info_turret_seat_active(&rover)) << "the answer is the state of kind 0, turret 1";
    rover.turret_mounts[0 * 4 + 1].present = 1;
    rover.turret_mounts[1 * 4 + 2].present = 0;
    EXPECT_FALSE(info_turret_seat_active(&rover)) << "the selected turret is not active";
    rover.turret_mounts[1 * 4 + 2].present = 1;
    // The definition is shared through the pointer in def, so changing its kind here changes the
    // rover without touching the slot.
    defs[DEF_STATION].kind = 26;
    EXPECT_FALSE(info_turret_seat_active(&rover)) << "class kind 26";
    defs[DEF_STATION].kind = 17;
    fighter().def = &defs[DEF_STATION];
    fighter().turret_table_built = 1;
    fighter().turret_mounts[1 * 4 + 2].present = 1;
    fighter().gun_seat[0] = 1;
    fighter().gun_seat[1] = 2;
    EXPECT_FALSE(info_turret_seat_active(&fighter())) << "only other craft";
    // The definition gets its kind back, and the loop then clears the seats, mounts and built
    // marks of both craft, so that later tests do not find a table filled by hand.
    defs[DEF_STATION].kind = 26;
    for (craft_slot* s : {&rover, &fighter()}) {
        s->turret_table_built = 0;
        for (turret_mount& m : s->turret_mounts) m.present = 0;
        s->gun_seat[0] = s->gun_seat[1] = 0;
        s->def = &defs[DEF_CRAFT];
    }
}

// Every condition of a device test, each broken on its own in a ship that
// meets all of them.
struct Condition {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture anything and change the ship through
    // the globals.
    void (*spoil)();
};

// Meets every requirement of the four devices with room to spare: five crew members at level 100
// on station, the items held, 10 units of power, no damage. It runs again before each case and so
// undoes the one before, except for the class exclusions, which callers have to clear.
void ready_ship()
{
    for (int slot : {1, 2, 4, 7, 8}) {
        CrewMember* m = papi->crew[slot];
        m->flags = CREW_ACTIVE;
        m->assignment = CREW_ON_STATION;
        m->skill_rating = 100;
    }
    for (int item : {435, 437, 441, 444}) papi->items[item] = 1;
    // State 1 is not enough: the table below expects a refusal with it.
    papi->device_states[0] = 2;   // 435 engaged
    for (int n : {3, 4, 6, 7, 9}) papi->values[n] = 10;
    papi_damage_reset();
}

// Overwrites all the flags, so CREW_ACTIVE goes as well, while assignment and rating stay. The
// refusal thus has a single cause.
void inactive(int slot) { papi->crew[slot]->flags = CREW_DEAD; }
void off_station(int slot) { papi->crew[slot]->assignment = CREW_NO_ASSIGNMENT; }
void low(int slot, int level) { papi->crew[slot]->skill_rating = uint8_t(level); }
// Takes the damage from 100, so it is right only for an undamaged compartment, as it is straight
// after ready_ship. compartment(2, 50) deals 50 points.
void compartment(int n, int integrity) { papi_damage_system(n, 100 - integrity); }

TEST_F(InfoWeapons, DeviceReadiness)
{
    // Values sit just on the failing side of a limit: a level of 74 where 75 is needed, 9 units
    // where 10 are. Compartments must be above their limit, so exactly 50 fails for item 435, and
    // 15 for the drive.
    struct Test {
        const char* name;
        bool (*ready)(dynamic*);
        std::vector<Condition> conditions;
    } tests[] = {
        {"item 435",
         info_ship_item435_ready,
         {
             {"not held", [] { papi->items[435] = 0; }},
             {"not engaged", [] { papi->device_states[0] = 1; }},
             {"crew 2 inactive", [] { inactive(2); }},
             {"crew 7 inactive", [] { inactive(7); }},
             {"crew 4 inactive", [] { inactive(4); }},
             {"crew 7 below 75", [] { low(7, 74); }},
             {"crew 2 off station", [] { off_station(2); }},
             {"crew 7 off station", [] { off_station(7); }},
             {"crew 4 off station", [] { off_station(4); }},
             {"power 3 below 10", [] { papi->values[3] = 9; }},
             {"power 6 below 5", [] { papi->values[6] = 4; }},
             {"compartment 2 at 50", [] { compartment(2, 50); }},
             {"compartment 52 at 50", [] { compartment(52, 50); }},
             {"compartment 51 at 50", [] { compartment(51, 50); }},
             {"compartment 54 at 50", [] { compartment(54, 50); }},
             {"compartment 50 at 50", [] { compartment(50, 50); }},
         }},
        {"drive 441",
         info_ship_drive_ready,
         {
             {"not held", [] { papi->items[441] = 0; }},
             {"crew 2 inactive", [] { inactive(2); }},
             {"crew 4 inactive", [] { inactive(4); }},
             {"crew 2 and 4 below 50", [] { low(2, 49); low(4, 49); }},
             {"crew 2 off station", [] { off_station(2); }},
             {"crew 4 off station", [] { off_station(4); }},
             {"power 3 below 5", [] { papi->values[3] = 4; }},
             {"power 6 below 5", [] { papi->values[6] = 4; }},
             {"compartment 2 at 15", [] { compartment(2, 15); }},
             {"compartment 50 at 15", [] { compartment(50, 15); }},
         }},
        {"cloak detector 437",
         info_ship_sees_cloaked,
         {
             {"not held", [] { papi->items[437] = 0; }},
             {"crew 7 inactive", [] { inactive(7); }},
             {"crew 1 inactive", [] { inactive(1); }},
             {"crew 8 inactive", [] { inactive(8); }},
             {"crew 7 below 75", [] { low(7, 74); }},
             {"crew 1 below 75", [] { low(1, 74); }},
             {"crew 7 off station", [] { off_station(7); }},
             {"crew 1 off station", [] { off_station(1); }},
             {"crew 8 off station", [] { off_station(8); }},
             {"power 7 below 5", [] { papi->values[7] = 4; }},
             {"power 4 below 5", [] { papi->values[4] = 4; }},
             {"class without system 20", [] { papi_asset_class(papi)->system_exclusions = {20}; }},
             {"compartment 20 at 50", [] { compartment(20, 50); }},
         }},
        {"item 444",
         info_ship_item444_ready,
         {
             {"not held", [] { papi->items[444] = 0; }},
             {"power 9 below 5", [] { papi->values[9] = 4; }},
             {"power 7 below 5", [] { papi->values[7] = 4; }},
             {"power 4 below 5", [] { papi->values[4] = 4; }},
             {"class without system 13", [] { papi_asset_class(papi)->system_exclusions = {13}; }},
             {"compartment 13 at 25", [] { compartment(13, 25); }},
         }},
    };
    for (const Test& t : tests) {
        ready_ship();
        // Shows that the prepared ship passes. Without this, the refusals below could come from
        // something ready_ship forgot.
        EXPECT_TRUE(t.ready(&ship())) << t.name;
        EXPECT_FALSE(t.ready(&fighter())) << t.name << ": only the command craft";
        for (const Condition& c : t.conditions) {
            ready_ship();
            c.spoil();
            EXPECT_FALSE(t.ready(&ship())) << t.name << ": " << c.name;
            // ready_ship does not touch the class, so a system taken away by one case would make
            // the following cases fail for the wrong reason.
            ship_class()->system_exclusions.clear();
        }
    }
    // The drive needs only one of its two officers at level 50.
    ready_ship();
    // Officer 4 is still at 100. The table's case with both at 49 is refused, so either of the two
    // is enough.
    low(2, 49);
    EXPECT_TRUE(info_ship_drive_ready(&ship()));
}

TEST_F(InfoWeapons, CheatsMakeTheDevicesReady)
{
    // With the detector gone, a positive answer further down can come from the cheat alone.
    papi->items[437] = 0;
    opt_cheats = 1;
    EXPECT_TRUE(info_ship_item435_ready(&fighter()));
    EXPECT_TRUE(info_ship_drive_ready(&ship()));
    EXPECT_TRUE(info_ship_item444_ready(&ship()));
    EXPECT_TRUE(info_ship_sees_cloaked(&ship())) << "the controlled command craft";
    // For the detector the cheat goes with the controlled object: the command craft now takes the
    // full test and fails it without item 437, while the fighter passes. The other three devices
    // took the cheat for the craft they were given.
    player_object = &fighter();
    EXPECT_FALSE(info_ship_sees_cloaked(&ship())) << "another object takes the full test";
    EXPECT_TRUE(info_ship_sees_cloaked(&fighter())) << "the controlled craft";
    opt_cheats = 0;
    EXPECT_FALSE(info_ship_sees_cloaked(&fighter()));
}

TEST_F(InfoWeapons, SpecialWeaponRefusalsInOrder)
{
    // The position in this list is the order in which the checks must run, and name is also the
    // exact text expected. A check moved in the function has to be moved here too.
    const Condition refusals[] = {
        {"WE ARE NOT EQUIPPED WITH A WEAPONS COMPUTER", [] { papi_asset_class(papi)->system_exclusions = {13}; }},
        {"NEED A RESEARCH ENGINEER TO ARM THE WEAPON", [] { inactive(7); }},
        {"NEED CHIEF ENGINEER TO INSTALL THE WEAPON", [] { inactive(1); }},
        {"NEED TACTICAL OFFICER TO DEPLOY THE WEAPON", [] { inactive(8); }},
        {"WE DO NOT HAVE THE RANDOM WEAPON", [] { papi->items[438] = 0; }},
        {"WE DO NOT HAVE THE RANDOM DECODER", [] { papi->items[439] = 0; }},
        {"RESEARCH ENGINEER UNABLE TO ARM THE WEAPON", [] { low(7, 99); }},
        {"CHIEF ENGINEER UNABLE TO INSTALL THE WEAPON", [] { low(1, 99); }},
        {"TACTICAL OFFICER UNABLE TO DEPLOY THE WEAPON", [] { low(8, 99); }},
        {"RESEARCH ENGINEER IS NOT ON STATION", [] { off_station(7); }},
        {"CHIEF ENGINEER IS NOT ON STATION", [] { off_station(1); }},
        {"TACTICAL OFFICER IS NOT ON STATION", [] { off_station(8); }},
        {"WEAPONS SYSTEMS NEEDS MORE POWER", [] { papi->values[7] = 4; }},
        {"TACTICAL SYSTEMS NEEDS MORE POWER", [] { papi->values[4] = 4; }},
    };
    // ready_ship leaves out items 438 and 439, which the devices do not need, so they are added
    // here.
    auto ready = [] {
        ready_ship();
        papi->items[438] = papi->items[439] = 1;
    };
    // Each refusal is the first that fails, even when every later one fails
    // too: one spoken line with the beep, the text itself.
    const int n = int(std::size(refusals));
    for (int k = 0; k < n; ++k) {
        ready();
        // Breaks condition k and all those after it. With k = 12 both power conditions fail, and
        // the text must be the one about weapons power; with k = 13 just the last is left.
        for (int j = k; j < n; ++j) refusals[j].spoil();
        // The count runs on through the cases, so it is read before each call. One more afterwards
        // means that a single refusal was spoken, although several conditions fail.
        const int said = people_said_count();
        EXPECT_FALSE(info_special_weapon_check(&ship())) << refusals[k].name;
        EXPECT_EQ(people_said_count(), said + 1) << refusals[k].name;
        EXPECT_STREQ(people_last_text(), refusals[k].name);
        EXPECT_STREQ(people_last_voice(), "BEEP12.WAV");
        ship_class()->system_exclusions.clear();
    }
    ready();
    const int said = people_said_count();
    EXPECT_TRUE(info_special_weapon_check(&ship()));
    // Success is silent: nothing is said when the weapon may be used.
    EXPECT_EQ(people_said_count(), said);
    // A fighter hears only the first refusal, whatever else fails.
    inactive(7);
    papi->items[438] = 0;
    EXPECT_FALSE(info_special_weapon_check(&fighter()));
    // said dates from before the successful check, which added nothing, so the one new line is the
    // fighter's. The dead officer and the missing weapon go unmentioned.
    EXPECT_EQ(people_said_count(), said + 1);
    EXPECT_STREQ(people_last_text(), "RANDOM WEAPON MUST BE DEPLOYED FROM THE CC");
    // The cheat comes before the craft test as well, so the fighter that was just refused now
    // passes.
    opt_cheats = 1;
    EXPECT_TRUE(info_special_weapon_check(&fighter()));
}

}  // namespace
