// Cargo transfer through the shared work table: where each kind of object
// keeps its cargo, the computer craft's take-over of a source, the player
// shuttle's unit-by-unit loading into its hold with the crew reports, pods
// vanishing once taken, lists beyond 255 kinds, a vehicle's ten holds and
// the unloading of a hold as a pod.

#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <string>

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/msgtree.h"

namespace {

using namespace launch_world;

// Item kinds of the tests and their unit sizes.
constexpr int FOOD = 10, ORE = 20, PARTS = 30, MARINES = 458;

// Sets up a small world with a fresh player career, moves cargo between objects and checks who
// holds what afterwards. Cargo travels through one shared table, cargo_scratch: give fills it and
// stores it into an object, held loads an object into it and returns the counts, and the transfers
// under test use it too, so the helpers clear it around their work. SetUp replaces the global
// career and five craft slots, and TearDown has to put them back. Reports of the crew are read
// through the last text that people recorded.
class Cargo : public World {
protected:
    PlayerAssets* saved_papi = nullptr;
    // Whole copies of the changed slots with their indices, which TearDown writes back.
    std::vector<std::pair<int, craft_slot>> saved_slots;
    // The usual source of a transfer; cargo_pods leaves it out of its count.
    dynamic* pod = nullptr;

    void SetUp() override
    {
        World::SetUp();
        asset_fixture::load_items({{FOOD, {"FOOD", 1, 0, 1}}, {ORE, {"ORE", 1, 0, 5}}, {PARTS, {"PARTS", 1, 0, 2}}});
        std::string assets;
        testenv::read_file(testenv::source_dir() + "/content/reslib1a/assets.ini.sealed", assets);
        asset_class_table.Parse(assets.c_str());
        asset_class_table.ResolveAll();
        // The old career is remembered before papi_reset supplies another, because the tests and
        // the cargo code reach it through the same global.
        saved_papi = papi;
        papi = papi_reset();
        papi_new_game(papi, 33);
        // The tests use slot 1 as a player fighter without a hold, 17 and 18 as the shuttles SC-1
        // and SC-2, and 33 as OV-1, whose hold is other_craft[0].
        for (int i : {SLOT_COMMAND_CRAFT, 1, 17, 18, 33}) {
            saved_slots.push_back({i, craft_slots[i]});
            craft_slot& s = craft_slots[i];
            s.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            s.def = &object_def_table[FIGHTER];
            s.def_index = FIGHTER;
            s.region_ptr = &space;
            s.model = nullptr;
            // The saved copy still has the old list's pointer. Were it left here as well, TearDown
            // would free that list and then put the dangling pointer back into the slot.
            s.cargo = nullptr;
            s.cargo_entries = 0;
            s.slot_index = int16_t(i);
            s.crew_index = -1;
            s.presence = PRESENCE_IN_WORLD;
            s.launch_state = LAUNCH_IN_WORLD;
            for (dynamic*& d : s.deployed) d = nullptr;
        }
        // Empty holds make the free room equal to the full capacity, which shuttle_capacity
        // depends on.
        for (int sc = 0; sc < PAPI_SHUTTLES; ++sc)
            for (int16_t& n : papi->shuttles[sc].cargo) n = 0;
        player_object = &craft_slots[SLOT_COMMAND_CRAFT];
        people_clear();
        pod = make(space, CARGO1, {100, 0, 0});
    }

    void TearDown() override
    {
        for (auto& [i, s] : saved_slots) {
            // Frees the list that a test may have stored in the slot, before the old slot contents
            // overwrite the pointer. A null pointer is harmless to free.
            std::free(craft_slots[i].cargo);
            craft_slots[i] = s;
            s.model = nullptr;   // the slot keeps it
        }
        // The test's career goes first, while papi still points to it.
        papi_delete(papi, 1);
        papi = saved_papi;
        asset_class_table.Clear();
        free_game_data();
        World::TearDown();
    }

    // Replaces what d holds and does not add to it: kinds missing from items are 0 in the cleared
    // table and are stored as such. An empty map therefore empties the object.
    static void give(dynamic* d, const std::map<int, int>& items)
    {
        cargo_scratch_clear();
        for (auto [k, n] : items) cargo_scratch[k] = int16_t(n);
        cargo_store_scratch(d);
    }
    // Loading adds to the table, so without the first clear old counts would be mixed into the
    // answer. Kinds with count 0 are left out, so an empty map means no cargo. The table is
    // cleared again at the end, and anything a test had prepared in it is lost.
    static std::map<int, int> held(const dynamic* d)
    {
        cargo_scratch_clear();
        cargo_load_scratch(d);
        std::map<int, int> out;
        for (int k = 0; k < CARGO_ITEM_KINDS; ++k)
            if (cargo_scratch[k]) out[k] = cargo_scratch[k];
        cargo_scratch_clear();
        return out;
    }
    static bool gone(const dynamic* d) { return d->presence == PRESENCE_REMOVED; }
    int shuttle_capacity() { return papi_shuttle_cargo_free(0); }
    // The cargo pods in the space region other than the fixture's, the last one found.
    int cargo_pods(dynamic** last = nullptr)
    {
        int n = 0;
        for (object_header* h = space.objects; h; h = h->next) {
            // The flag is tested before the cast below, which holds for dynamic objects alone.
            if (h == pod || !(h->flags & OBJFLAG_DYNAMIC)) continue;
            auto* d = static_cast<dynamic*>(h);
            // A vanished pod is told apart by its presence and not by its absence from the list.
            if (!d->def || d->def->kind != OBJKIND_CARGO || d->presence != PRESENCE_IN_WORLD) continue;
            ++n;
            // Overwritten at each match, and left untouched when there is none, so callers start
            // it at null.
            if (last) *last = d;
        }
        return n;
    }
};

TEST_F(Cargo, AComputerCraftTakesAPodWithoutItsCrewKindsAndThePodVanishes)
{
    dynamic* raider = make(space, FIGHTER, {0, 0, 0});
    give(raider, {{ORE, 2}});
    give(pod, {{FOOD, 3}, {ORE, 1}, {MARINES, 4}, {461, 1}});
    // The food and ore arrive, making 2 + 1 = 3 ore. The marines and kind 461 lie in the crew
    // range: they do not go aboard, yet the pod ends up empty and vanishes with them.
    transfer_cargo(raider, pod, CARGO_FIRST_CREW_KIND, CARGO_LAST_CREW_KIND);
    EXPECT_EQ(held(raider), (std::map<int, int>{{FOOD, 3}, {ORE, 3}}));
    EXPECT_TRUE(held(pod).empty());
    EXPECT_TRUE(gone(pod));
    // (0, 0): every kind moves.
    dynamic* second = make(space, CARGO1, {200, 0, 0});
    give(second, {{MARINES, 2}});
    transfer_cargo(raider, second, 0, 0);
    EXPECT_EQ(held(raider)[MARINES], 2);
}

TEST_F(Cargo, NothingMovesFromASourceOutOfTheWorldOrIntoAPlayerCraftWithoutAHold)
{
    dynamic* raider = make(space, FIGHTER, {0, 0, 0});
    give(pod, {{FOOD, 3}});
    // Just the presence changes between the two halves, and the cargo must stay put while the
    // source is outside.
    pod->presence = PRESENCE_OUTSIDE;
    transfer_cargo(raider, pod, 0, 0);
    EXPECT_TRUE(held(raider).empty());
    pod->presence = PRESENCE_IN_WORLD;
    // A player fighter: the pod keeps its cargo, stays and nothing is said.
    const int said = people_said_count();
    transfer_cargo(&craft_slots[1], pod, CARGO_FIRST_CREW_KIND, CARGO_LAST_CREW_KIND);
    EXPECT_EQ(held(pod)[FOOD], 3);
    EXPECT_FALSE(gone(pod));
    EXPECT_EQ(people_said_count(), said);
}

TEST_F(Cargo, TheShuttleLoadsUnitByUnitAndReports)
{
    struct Case {
        const char* what;
        int food, ore;        // in the pod
        int free_left;        // hold room to leave free before loading
        const char* said;
        bool pod_vanishes;
    };
    const int cap = shuttle_capacity();
    // The first case needs 4 * 1 + 2 * 5 = 14 units of room and the last one leaves 12 free, so a
    // smaller hold would upset both.
    ASSERT_GT(cap, 20);
    dynamic* base = make(space, STATION, {-5000, 0, 0});
    // In the last case 12 free units take two ore of size 5. The remaining 2 units cannot take a
    // third, so 3 of the 5 ore stay and the pod survives. An empty pod vanishes too, though
    // nothing was loaded.
    const Case cases[] = {
        {"all fits", 4, 2, cap, "SC-1: DYN_AI_LOADED", true},
        {"empty pod", 0, 0, cap, "SC-1: DYN_AI_EMPTY", true},
        {"full after 2 ore", 0, 5, 12, "SC-1: DYN_AI_FULL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        people_clear();
        for (int16_t& n : papi->shuttles[0].cargo) n = 0;
        papi->shuttles[0].cargo[FOOD] = int16_t(cap - c.free_left);   // size 1 each
        dynamic* p = make(space, CARGO1, {300, 0, 0});
        std::map<int, int> load;
        if (c.food) load[FOOD] = c.food;
        if (c.ore) load[ORE] = c.ore;
        give(p, load);
        // Any order but ORDER_DOCK would do: the check for the way home needs to see it change.
        // The owner gives the shuttle a home.
        craft_slots[17].order = ORDER_HOLD;
        craft_slots[17].owner = base;
        const int said = people_said_count();
        transfer_cargo(&craft_slots[17], p, 0, 0);
        // Without a new report the text compared next would not belong to this transfer.
        ASSERT_GT(people_said_count(), said);
        EXPECT_STREQ(people_last_text(), c.said);
        EXPECT_EQ(gone(p), c.pod_vanishes);
        if (!c.pod_vanishes) {
            EXPECT_EQ(papi->shuttles[0].cargo[ORE], 2);
            EXPECT_EQ(held(p), (std::map<int, int>{{ORE, 3}}));   // the rest stays
            EXPECT_EQ(craft_slots[17].order, ORDER_DOCK);   // home
        } else {
            EXPECT_EQ(papi->shuttles[0].cargo[ORE], c.ore);
        }
    }
}

TEST_F(Cargo, TheCargoQuestionLeavesTheCrewKindsWithTheSourceAndOtherCraftSayOV)
{
    give(pod, {{PARTS, 2}, {MARINES, 3}});
    // The 3 marines are held back by the crew range in the call, and the report still says loaded
    // because the 2 parts fitted.
    transfer_cargo(&craft_slots[33], pod, CARGO_FIRST_CREW_KIND, CARGO_LAST_CREW_KIND);
    EXPECT_EQ(papi->other_craft[0].cargo[PARTS], 2);
    EXPECT_EQ(papi->other_craft[0].cargo[MARINES], 0);
    EXPECT_STREQ(people_last_text(), "OV-1: DYN_AI_LOADED");
}

TEST_F(Cargo, AControlledShuttleWithAFullHoldDoesNotGoHome)
{
    // Food has size 1, so as many units as there is free room fill the hold exactly and the single
    // food in the pod finds no place.
    papi->shuttles[1].cargo[FOOD] = int16_t(papi_shuttle_cargo_free(1));
    give(pod, {{FOOD, 1}});
    // Being the player's object is what makes the shuttle controlled. In the loading test above
    // the same full hold sends a shuttle home with ORDER_DOCK; here the order must remain.
    player_object = &craft_slots[18];
    craft_slots[18].order = ORDER_HOLD;
    craft_slots[18].owner = make(space, STATION, {-5000, 0, 0});
    transfer_cargo(&craft_slots[18], pod, 0, 0);
    EXPECT_STREQ(people_last_text(), "SC-2: DYN_AI_FULL");
    EXPECT_EQ(craft_slots[18].order, ORDER_HOLD);
}

TEST_F(Cargo, TheCommandShipsTableHoldsTheCountOfEveryKind)
{
    // The hold's counts and the people (fixed officers and pilots, the active
    // members of each crew kind) as papi_item_count gives them.
    dynamic* ship = &craft_slots[SLOT_COMMAND_CRAFT];
    // Gives neighbouring kinds different counts, with zeros mixed in, so a shifted index or a
    // skipped kind shows up.
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k) papi->items[k] = int16_t(k % 5 == 0 ? 0 : k % 23);
    papi_crew_slot(papi, PAPI_FIRST_MEDIC)->Vacate();
    cargo_scratch_clear();
    // A count already in the table shows that loading adds to it: kind 3 must come out 4 higher.
    cargo_scratch[3] = 4;
    cargo_load_scratch(ship);
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k)
        EXPECT_EQ(cargo_scratch[k], papi_item_count(papi, k) + (k == 3 ? 4 : 0)) << k;
    // Stored back as loaded: nothing moves and the table is left empty.
    cargo_scratch[3] = int16_t(papi_item_count(papi, 3));
    std::vector<int> counts;
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k) counts.push_back(papi_item_count(papi, k));
    EXPECT_EQ(cargo_store_scratch(ship), 0);
    for (int k = 0; k < CARGO_ITEM_KINDS; ++k) EXPECT_EQ(papi_item_count(papi, k), counts[size_t(k)]) << k;
}

TEST_F(Cargo, AChangeOfTheCommandShipsTableCountsTheCrewOnceAndEndsAsLoadChangeAndStore)
{
    // Each change done twice on the same new career: as a load, the change
    // and a store, and through cargo_change_scratch. Both leave the same
    // count of every kind and the same table. People are taken aboard into
    // vacant slots (the kinds after the first that moves are counted again),
    // taken beyond the vacancies, or asked to leave (nothing moves).
    constexpr int MEDICS = 457, GUESTS = 459;
    struct Case {
        const char* name;
        std::map<int, int> change;
    };
    // The numbers are changes and not totals. The ore change of -3 meets the 2 ore that run puts
    // aboard, so the table goes to -1 and both ways must treat that alike.
    const Case cases[] = {
        {"items only", {{FOOD, 5}, {ORE, -3}}},
        {"no change", {}},
        {"two kinds of people aboard", {{MEDICS, 2}, {MARINES, 1}, {FOOD, 1}}},
        {"more medics than vacancies", {{MEDICS, 30}, {MARINES, 1}}},
        {"people asked to leave", {{MEDICS, -1}, {GUESTS, -2}, {MARINES, 1}}},
        {"every kind of people", {{445, 1}, {454, 1}, {455, 1}, {456, 1}, {MEDICS, 1}, {MARINES, 1}, {GUESTS, 1},
                                  {460, 1}, {461, 1}}},
    };
    dynamic* ship = &craft_slots[SLOT_COMMAND_CRAFT];
    struct Outcome {
        std::vector<int> counts, table;
        int left = 0;
    };
    auto run = [&](const Case& c, bool together) {
        // Both ways have to start from equal careers, so the previous one is deleted and a new one
        // made for each run. The last of them is left for TearDown.
        papi_delete(papi, 1);
        papi = papi_reset();
        papi_new_game(papi, 33);
        papi->items[ORE] = 2;
        // Two medic slots and one marine slot are opened, enough for the case that takes on 2
        // medics and 1 marine. The 30 medics of the next case are meant to exceed the room.
        for (int s : {PAPI_FIRST_MEDIC, PAPI_FIRST_MEDIC + 3, PAPI_FIRST_MARINE + 1})
            papi_crew_slot(papi, s)->Vacate();
        auto change = [&] {
            for (auto [k, n] : c.change) cargo_scratch[k] = int16_t(cargo_scratch[k] + n);
        };
        Outcome out;
        if (together) {
            // The change is passed as a callback because cargo_change_scratch loads the table
            // before it and stores it after; the other branch spells out the same steps.
            out.left = cargo_change_scratch(ship, change);
        } else {
            cargo_scratch_clear();
            cargo_load_scratch(ship);
            change();
            out.left = cargo_store_scratch(ship);
        }
        // The table is copied before the clear below, since what the store leaves in it is part of
        // the comparison.
        for (int k = 0; k < CARGO_ITEM_KINDS; ++k) {
            out.counts.push_back(papi_item_count(papi, k));
            out.table.push_back(cargo_scratch[k]);
        }
        cargo_scratch_clear();
        return out;
    };
    for (const Case& c : cases) {
        const Outcome apart = run(c, false), together = run(c, true);
        EXPECT_EQ(together.left, apart.left) << c.name;
        EXPECT_EQ(together.table, apart.table) << c.name;
        EXPECT_EQ(together.counts, apart.counts) << c.name;
    }
    // People were taken aboard (the vacated slots come to life) and the
    // kept counts did not hide it from the kinds after them.
    const Outcome before = run(cases[1], true), aboard = run(cases[2], true);
    EXPECT_GT(aboard.counts[MEDICS], before.counts[MEDICS]);
    EXPECT_GT(aboard.counts[MARINES], before.counts[MARINES]);
    EXPECT_EQ(aboard.counts[FOOD], before.counts[FOOD] + 1);
}

TEST_F(Cargo, WhereEachKindOfObjectKeepsItsCargo)
{
    // The command ship's inventory, a crew member's counts, a person of no
    // crew's block, a computer craft's list.
    const int before = papi_item_count(papi, FOOD);
    // A store sets the count in the table and does not add it, so the total wanted is before + 5.
    give(&craft_slots[SLOT_COMMAND_CRAFT], {{FOOD, before + 5}});
    EXPECT_EQ(papi_item_count(papi, FOOD), before + 5);

    dynamic* crewman = make(space, MARINE, {0, 10, 0});
    // A valid crew index sends the cargo into that crew slot's inventory, and the object's own
    // list stays null. With -1, as for the stranger below, it goes into a block on the object
    // itself.
    crewman->crew_index = 1;
    ASSERT_NE(papi_crew_slot(papi, 1), nullptr);
    give(crewman, {{PARTS, 7}});
    EXPECT_EQ(papi_crew_slot(papi, 1)->inventory[PARTS], 7);
    EXPECT_EQ(crewman->cargo, nullptr);

    dynamic* stranger = make(space, MARINE, {0, 20, 0});
    stranger->crew_index = -1;
    give(stranger, {{ORE, 2}});
    ASSERT_NE(stranger->inventory, nullptr);
    EXPECT_EQ(static_cast<int16_t*>(stranger->inventory)[ORE], 2);
    // The entries count kinds and not units: two ore make one entry.
    EXPECT_EQ(stranger->cargo_entries, 1);
    // An empty table zeroes the block but keeps it.
    give(stranger, {});
    EXPECT_NE(stranger->inventory, nullptr);
    EXPECT_EQ(static_cast<int16_t*>(stranger->inventory)[ORE], 0);
    EXPECT_EQ(stranger->cargo_entries, 0);

    dynamic* raider = make(space, FIGHTER, {0, 30, 0});
    give(raider, {{ORE, 2}, {FOOD, 1}});
    ASSERT_EQ(raider->cargo_entries, 2);
    const auto* list = static_cast<const cargo_pair*>(raider->cargo);
    EXPECT_EQ(list[0].item, FOOD);   // item order
    EXPECT_EQ(list[1].item, ORE);
    give(raider, {});   // an empty table frees the list
    EXPECT_EQ(raider->cargo, nullptr);
    EXPECT_EQ(raider->cargo_entries, 0);
}

TEST_F(Cargo, AShuttleLoadsFromAPersonOfNoCrewThroughItsBlock)
{
    dynamic* stranger = make(space, MARINE, {0, 20, 0});
    stranger->crew_index = -1;
    give(stranger, {{FOOD, 2}, {ORE, 1}});
    transfer_cargo(&craft_slots[17], stranger, 0, 0);
    EXPECT_EQ(papi->shuttles[0].cargo[FOOD], 2);
    EXPECT_EQ(papi->shuttles[0].cargo[ORE], 1);
    EXPECT_EQ(static_cast<int16_t*>(stranger->inventory)[FOOD], 0);
    // A pod emptied like this would vanish, but a person remains in the world.
    EXPECT_FALSE(gone(stranger));
}

TEST_F(Cargo, MoreThan255KindsNeverOverrunTheListAndTheRestStaysWithTheSource)
{
    dynamic* raider = make(space, FIGHTER, {0, 0, 0});
    give(raider, {{400, 1}, {401, 1}});
    std::map<int, int> many;
    // 300 kinds are offered and the pod's list takes 255, so 45 of them never get into the pod.
    for (int k = 0; k < 300; ++k) many[k] = 1;
    give(pod, many);
    EXPECT_EQ(pod->cargo_entries, 255);   // the list itself holds 255 kinds
    EXPECT_EQ(held(pod).size(), 255u);
    transfer_cargo(raider, pod, 0, 0);
    // The raider's two pairs leave 255 - 2 = 253 for the pod's kinds. In kind order 400 and 401
    // come after all of those, so filling the list by order alone would have pushed them out.
    const auto got = held(raider);
    EXPECT_EQ(got.size(), 255u);
    EXPECT_EQ(got.at(400), 1);   // its own kinds stay aboard
    EXPECT_EQ(got.at(401), 1);
    // 253 of the pod's kinds went over; the two that found no pair stay.
    EXPECT_EQ(held(pod).size(), 2u);
    EXPECT_FALSE(gone(pod));
}

TEST_F(Cargo, AGroundVehicleKeepsItsCargoInItsTenHolds)
{
    // Works on a copy of the definition, as changing the kind in the shared table would turn every
    // fighter into a vehicle.
    object_def vehicle_def = *&object_def_table[FIGHTER];
    vehicle_def.kind = 18;
    dynamic* rover = make(space, FIGHTER, {0, 0, 0});
    rover->def = &vehicle_def;
    // The vehicle's place among the deployed craft selects its record: deployed[3] goes with
    // units[3].
    craft_slots[SLOT_COMMAND_CRAFT].deployed[3] = rover;
    UnitRecord& unit = papi->units[3];
    unit.Init();
    unit.kind[0] = 300;
    unit.count[0] = 4;
    std::map<int, int> twelve;
    for (int k = 0; k < 12; ++k) twelve[k] = k + 1;
    give(pod, twelve);
    transfer_cargo(rover, pod, 0, 0);
    const auto got = held(rover);
    // Hold 0 already has kind 300, which leaves nine holds for kinds 0 to 8. Kinds 9, 10 and 11
    // with their counts of 10, 11 and 12 find none and stay in the pod.
    EXPECT_EQ(got.size(), 10u);
    EXPECT_EQ(got.at(300), 4);   // its own hold first
    EXPECT_EQ(got.at(0), 1);
    EXPECT_EQ(got.at(8), 9);
    EXPECT_EQ(rover->cargo, nullptr);
    EXPECT_EQ(held(pod), (std::map<int, int>{{9, 10}, {10, 11}, {11, 12}}));
    EXPECT_FALSE(gone(pod));
    // vehicle_def ends with this function, so the rover must not still point to it when TearDown
    // runs.
    rover->def = &object_def_table[FIGHTER];
}

TEST_F(Cargo, ClearingARangeHoldsItToTheTable)
{
    for (int16_t& n : cargo_scratch) n = 1;
    cargo_scratch_clear_range(-1, 5);   // nothing below 0
    EXPECT_EQ(cargo_scratch[0], 1);
    // A first kind above the last is an empty range and clears nothing.
    cargo_scratch_clear_range(7, 6);
    EXPECT_EQ(cargo_scratch[6], 1);
    // A range that runs past the end still clears the kinds inside the table, from 460 on.
    cargo_scratch_clear_range(460, 1000);
    EXPECT_EQ(cargo_scratch[459], 1);
    EXPECT_EQ(cargo_scratch[460], 0);
    EXPECT_EQ(cargo_scratch[461], 0);
    // The ones written above would otherwise stay in the shared table for the next user.
    cargo_scratch_clear();
}

TEST_F(Cargo, UnloadingAHoldDropsAPodBesideTheCraft)
{
    craft_slots[17].position = {500, 0, 0};
    papi->shuttles[0].cargo[PARTS] = 3;
    const int before = cargo_pods();
    craft_unload_cargo_pod(&craft_slots[17]);
    EXPECT_EQ(papi->shuttles[0].cargo[PARTS], 0);
    EXPECT_EQ(cargo_pods(), before + 1);
    dynamic* dropped = nullptr;
    cargo_pods(&dropped);
    ASSERT_NE(dropped, nullptr);
    // The pod receives exactly what left the hold, so the 3 parts are neither lost nor doubled.
    EXPECT_EQ(held(dropped), (std::map<int, int>{{PARTS, 3}}));
    // An empty hold drops nothing; a fighter has no hold.
    craft_unload_cargo_pod(&craft_slots[17]);
    craft_unload_cargo_pod(&craft_slots[1]);
    EXPECT_EQ(cargo_pods(), before + 1);
}

TEST_F(Cargo, ADestroyedCraftsPodTakesItsCargoWithoutTheCrewKinds)
{
    dynamic* raider = make(space, FIGHTER, {0, 0, 0});
    give(raider, {{ORE, 2}, {MARINES, 5}});
    dynamic_kill(raider, nullptr, 1, "Excessive Damage");
    dynamic* drop = nullptr;
    // The assertion is fatal because drop stays null when no pod is found.
    ASSERT_EQ(cargo_pods(&drop), 1);
    EXPECT_EQ(held(drop), (std::map<int, int>{{ORE, 2}}));
    // The wreck must give up its list, or the 2 ore would exist both there and in the pod.
    EXPECT_EQ(raider->cargo, nullptr);
    EXPECT_EQ(raider->cargo_entries, 0);
}

TEST_F(Cargo, TheDemoLanguageGivesTheReportsTheirTexts)
{
    asset_fixture::read_demo_language();
    // A fatal failure inside the helper returns from the helper alone, so the test has to stop
    // itself.
    if (HasFatalFailure()) return;
    give(pod, {{FOOD, 1}});
    transfer_cargo(&craft_slots[17], pod, 0, 0);
    // Copied into a string before msgtree_free, so the checks below do not depend on the loaded
    // texts.
    const std::string said = people_last_text();
    msgtree_free();
    EXPECT_EQ(said.rfind("SC-1: ", 0), 0u) << said;
    // The other tests see the bare key because they load no language; a key left here would mean
    // that its text was not found.
    EXPECT_EQ(said.find("DYN_AI_"), std::string::npos) << said;
    // The prefix has 6 characters, so there must be words after it.
    EXPECT_GT(said.size(), 6u);
}

}  // namespace
