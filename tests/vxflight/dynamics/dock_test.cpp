// Docking: a fighter back in its bay slot with a ready time by its
// condition, objects hidden for their docking time or removed, the refusal
// of an object not in the world, the shuttle's tow check, the resupply
// flags, the delivery check and every store of the item counts.

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "player_assets/crew_workers.h"
#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/dock.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/hud/radar.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/event.h"

namespace {

class Dock : public WorldFixture {
protected:
    FILE* log = nullptr;
    PlayerAssets* saved_papi = nullptr;

    void SetUp() override
    {
        WorldFixture::SetUp();
        log = std::tmpfile();
        DebugLog = log;
        debug_level = 2;
        saved_papi = papi;
        papi = new PlayerAssets;
        game_minute = 1000;
        event_queue_clear(EVENT_QUEUE_MINUTE);
    }
    void TearDown() override
    {
        for (int s : {SLOT_COMMAND_CRAFT, SLOT_FIRST_FIGHTER, SLOT_FIRST_SHUTTLE, SLOT_FIRST_OTHER_CRAFT})
            release_slot(&craft_slots[s]);
        event_queue_clear(EVENT_QUEUE_MINUTE);
        delete papi;
        papi = saved_papi;
        DebugLog = nullptr;
        debug_level = 0;
        std::fclose(log);
        game_minute = 0;
        WorldFixture::TearDown();
    }
    // The debug log so far, each line ended by a line feed.
    std::string log_text()
    {
        std::string s;
        for (const std::string& line : testenv::log_file_lines(log)) s += line + "\n";
        return s;
    }
    // A carrier with `bays` empty bay slots.
    dynamic* carrier(int bays)
    {
        dynamic* c = add(space, DEF_CARRIER, {1000, 0, 0});
        c->call_sign = strdup("HOME");
        c->bays = static_cast<bay_slot*>(std::calloc(size_t(bays), sizeof(bay_slot)));
        c->bay_count = static_cast<int16_t>(bays);
        return c;
    }
    // A fighter launched from bay slot `bay` of the carrier, headed home.
    dynamic* fighter_of(dynamic* home, int bay)
    {
        dynamic* f = add(space, DEF_CRAFT);
        f->call_sign = strdup("WING");
        f->owner = home;
        f->target = home;
        f->order_region = -1;
        f->order = ORDER_DOCK;
        home->bays[bay].object = f;
        home->bays[bay].state = 1;
        return f;
    }
    // A cargo list of (kind, count) pairs.
    static void give_cargo(dynamic* d, std::initializer_list<cargo_pair> pairs)
    {
        std::free(d->cargo);
        d->cargo = std::calloc(pairs.size(), sizeof(cargo_pair));
        std::memcpy(d->cargo, pairs.begin(), pairs.size() * sizeof(cargo_pair));
        d->cargo_entries = static_cast<uint8_t>(pairs.size());
    }
};

TEST_F(Dock, AFighterBackInItsBaySlotIsReadyAfterItsBayTimeByCondition)
{
    defs[DEF_CRAFT].service_time = 600000;
    const struct {
        int condition, minutes;
    } cases[] = {{100, 100}, {40, 400}, {120, 0}};
    for (const auto& c : cases) {
        dynamic* home = carrier(3);
        dynamic* f = fighter_of(home, 2);
        f->condition = static_cast<int16_t>(c.condition);
        dynamic_dock(f, home);
        EXPECT_EQ(home->bays[2].object, nullptr);
        EXPECT_EQ(home->bays[2].state, 3);
        EXPECT_EQ(home->bays[2].ready_timer, 1000 + c.minutes) << c.condition;
        EXPECT_EQ(f->presence, PRESENCE_REMOVED);   // docking time 0: it vanishes
    }
    const std::string text = log_text();
    EXPECT_NE(text.find("attempting dock with"), std::string::npos) << text;
    EXPECT_NE(text.find("fighter 2 docked (ready in 100 minutes)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("fighter 2 docked (ready in 400 minutes)\n"), std::string::npos) << text;
}

TEST_F(Dock, TheDockingTimeHidesTheObjectOrRemovesIt)
{
    const struct {
        int32_t dock_time;
        uint8_t presence;
        int32_t hold;
    } cases[] = {
        {-1, PRESENCE_OUTSIDE, INT_MAX},
        {900000, PRESENCE_OUTSIDE, 900000},
        {0, PRESENCE_REMOVED, 0},
    };
    for (const auto& c : cases) {
        dynamic* home = carrier(1);
        dynamic* d = add(space, DEF_CRAFT);
        d->target = home;
        d->order_region = -1;
        d->dock_time = c.dock_time;
        radar_contact_count = 5;
        dynamic_dock(d, home);
        EXPECT_EQ(d->presence, c.presence) << c.dock_time;
        EXPECT_EQ(d->hold_timer, c.hold) << c.dock_time;
        if (c.dock_time != 0) {
            EXPECT_EQ(d->dock_time, -1);
            EXPECT_EQ(radar_contact_count, -1);
        }
    }
    // The player's further units stay in the world with no docking time.
    dynamic* home = carrier(1);
    dynamic* unit = add(space, DEF_CRAFT);
    unit->slot_index = SLOT_FIRST_FURTHER;
    unit->dock_time = 5000;
    dynamic_dock(unit, home);
    EXPECT_EQ(unit->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(unit->dock_time, 0);
    unit->slot_index = SLOT_NONE;   // the region frees it again
}

TEST_F(Dock, AnObjectNotInTheWorldIsRefusedAndItsTowDocksWithIt)
{
    dynamic* home = carrier(1);
    dynamic* gone = add(space, DEF_CRAFT);
    gone->call_sign = strdup("GHOST");
    gone->presence = PRESENCE_OUTSIDE;
    gone->dock_time = 0;
    dynamic_dock(gone, home);
    EXPECT_EQ(gone->presence, PRESENCE_OUTSIDE);
    EXPECT_NE(log_text().find("dock rejected because "), std::string::npos);
    EXPECT_NE(log_text().find("GHOST is not operational \n"), std::string::npos) << log_text();

    // A tug docks, and the object in its beam with it; the links go.
    dynamic* tug = add(space, DEF_CRAFT);
    dynamic* towed = add(space, DEF_CRAFT);
    tug->tractor_target = towed;
    towed->tractor_holder = tug;
    towed->dock_time = -1;
    dynamic_dock(tug, home);
    EXPECT_EQ(tug->presence, PRESENCE_REMOVED);
    EXPECT_EQ(towed->presence, PRESENCE_OUTSIDE);
    EXPECT_EQ(tug->tractor_target, nullptr);
    EXPECT_EQ(towed->tractor_holder, nullptr);
}

TEST_F(Dock, AShuttleTowingAStrangerMayNotDockWithTheCommandCraft)
{
    craft_slot* ship = man_slot(SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT);
    craft_slot* shuttle = man_slot(SLOT_FIRST_SHUTTLE + 2, KIND_FLAG_SHUTTLE);
    dynamic* hulk = add(space, DEF_CRAFT);
    hulk->call_sign = strdup("HULK");
    shuttle->tractor_target = hulk;
    hulk->tractor_holder = shuttle;
    const int said = people_said_count();
    EXPECT_FALSE(shuttle_dock_tow_check(shuttle, ship));
    EXPECT_EQ(people_said_count(), said + 1);
    EXPECT_EQ(std::string(people_last_text()).rfind("SC-3 Cannot dock while towing ", 0), 0u) << people_last_text();
    EXPECT_NE(std::string(people_last_text()).find("HULK"), std::string::npos);
    EXPECT_EQ(shuttle->order, ORDER_ESCORT);   // it escorts the carrier
    EXPECT_EQ(shuttle->target, ship);
    // The carrier is the towed object itself: the shuttle halts.
    hulk->slot_index = SLOT_COMMAND_CRAFT;
    EXPECT_FALSE(shuttle_dock_tow_check(shuttle, hulk));
    EXPECT_EQ(shuttle->tactical, TACTICAL_HALT);
    // Towing one of the player's fighters, or docking elsewhere, it may.
    hulk->slot_index = SLOT_FIRST_FIGHTER;
    EXPECT_TRUE(shuttle_dock_tow_check(shuttle, ship));
    hulk->slot_index = SLOT_NONE;
    dynamic* station = add(space, DEF_STATION);
    EXPECT_TRUE(shuttle_dock_tow_check(shuttle, station));
    // A lost lock is no tow.
    hulk->tractor_holder = nullptr;
    EXPECT_TRUE(shuttle_dock_tow_check(shuttle, ship));
    hulk->tractor_holder = shuttle;
    // A refused shuttle does not dock.
    shuttle->launch_state = LAUNCH_IN_WORLD;
    dynamic_dock(shuttle, ship);
    EXPECT_EQ(shuttle->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(shuttle->launch_state, LAUNCH_IN_WORLD);
    shuttle->tractor_target = nullptr;
    release_slot(shuttle);
}

TEST_F(Dock, ResupplyFlagsPostTheEventOrHandTheCargoOver)
{
    papi->game_minutes = 50;
    dynamic* home = carrier(1);
    dynamic* d = add(space, DEF_CRAFT);
    d->dock_time = -1;
    d->order_param = 0x29 | (3 << 16);   // the order flag byte is not a request
    dynamic_dock(d, home);
    game_event* e = event_queue_head(EVENT_QUEUE_MINUTE);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->type, EVENT_RESUPPLY);
    EXPECT_EQ(e->subject, home);
    EXPECT_EQ(e->due, 55);
    EXPECT_EQ(e->parameter, 0x29);
    EXPECT_EQ(d->order_param, 3 << 16);
    EXPECT_NE(log_text().find("resupply of "), std::string::npos);
    event_queue_clear(EVENT_QUEUE_MINUTE);

    // 0x10: the cargo goes to the carrier at once, no event.
    dynamic* trader = add(space, DEF_CRAFT);
    give_cargo(trader, {{7, 30}, {9, 2}});
    give_cargo(home, {{7, 5}});
    trader->order_param = 0x10;
    trader->dock_time = -1;
    dynamic_dock(trader, home);
    EXPECT_EQ(event_queue_head(EVENT_QUEUE_MINUTE), nullptr);
    EXPECT_EQ(dynamic_item_count(home, 7), 35);
    EXPECT_EQ(dynamic_item_count(home, 9), 2);
    EXPECT_EQ(trader->cargo_entries, 0);
    EXPECT_EQ(dynamic_item_count(trader, 7), 0);
    // No flags: nothing said.
    const std::string before = log_text();
    dynamic* plain = add(space, DEF_CRAFT);
    plain->dock_time = -1;
    dynamic_dock(plain, home);
    EXPECT_EQ(log_text().find("resupply of ", before.size()), std::string::npos);
}

TEST_F(Dock, ADeliveryNeedsATractorLockAPrizeInTheWorldAndNoEnemy)
{
    dynamic* holder = add(space, DEF_CRAFT);
    dynamic* prize = add(space, DEF_CRAFT);
    dynamic* station = add(space, DEF_STATION);
    holder->tractor_target = prize;
    prize->tractor_holder = holder;
    EXPECT_TRUE(dynamic_can_transfer(holder, prize, station));
    EXPECT_FALSE(dynamic_can_transfer(holder, prize, prize));
    EXPECT_FALSE(dynamic_can_transfer(holder, nullptr, station));
    EXPECT_FALSE(dynamic_can_transfer(nullptr, prize, station));
    EXPECT_FALSE(dynamic_can_transfer(holder, prize, nullptr));
    prize->slot_index = SLOT_FIRST_FIGHTER;   // one of the player's units
    EXPECT_FALSE(dynamic_can_transfer(holder, prize, station));
    prize->slot_index = SLOT_NONE;
    prize->presence = PRESENCE_OUTSIDE;
    EXPECT_FALSE(dynamic_can_transfer(holder, prize, station));
    prize->presence = PRESENCE_IN_WORLD;
    defs[DEF_CRAFT].kind = 4;   // a cargo pod
    EXPECT_FALSE(dynamic_can_transfer(holder, prize, station));
    defs[DEF_CRAFT].kind = 22;
    alliance_link(holder, station, true);
    EXPECT_FALSE(dynamic_can_transfer(holder, prize, station));
    relation_list_free(holder);
    relation_list_free(station);
    prize->tractor_holder = nullptr;   // the lock is lost
    EXPECT_FALSE(dynamic_can_transfer(holder, prize, station));
}

TEST_F(Dock, EveryStoreOfTheItemCounts)
{
    // A crew person: its member's items.
    papi->crew[4] = new Medic;
    dynamic* crew = add(space, DEF_PERSON);
    crew->crew_index = 4;
    dynamic_add_items(crew, 300, 12);
    EXPECT_EQ(papi->crew[4]->inventory[300], 12);
    dynamic_add_items(crew, 300, -20);
    EXPECT_EQ(dynamic_item_count(crew, 300), 0);
    // The command craft: the ship's hold (removals never below 0).
    craft_slot* ship = man_slot(SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT);
    papi->items[12] = 10;
    EXPECT_EQ(dynamic_item_count(ship, 12), 10);
    dynamic_add_items(ship, 12, -15);
    EXPECT_EQ(papi->items[12], 0);
    // A player fighter holds nothing; a shuttle and an other craft their
    // records, read only.
    craft_slot* fighter = man_slot(SLOT_FIRST_FIGHTER, KIND_FLAG_FIGHTER);
    dynamic_add_items(fighter, 12, 5);
    EXPECT_EQ(dynamic_item_count(fighter, 12), 0);
    craft_slot* shuttle = man_slot(SLOT_FIRST_SHUTTLE, KIND_FLAG_SHUTTLE);
    craft_slot* other = man_slot(SLOT_FIRST_OTHER_CRAFT, KIND_FLAG_OTHER_CRAFT);
    papi->shuttles[0].cargo[40] = 7;
    papi->other_craft[0].cargo[41] = 8;
    EXPECT_EQ(dynamic_item_count(shuttle, 40), 7);
    EXPECT_EQ(dynamic_item_count(other, 41), 8);
    dynamic_add_items(shuttle, 40, 5);
    dynamic_add_items(other, 41, -5);
    EXPECT_EQ(papi->shuttles[0].cargo[40], 7);
    EXPECT_EQ(papi->other_craft[0].cargo[41], 8);
    // A person not of the crew: its inventory block, made on first use.
    dynamic* stranger = add(space, DEF_PERSON);
    dynamic_add_items(stranger, 9, -3);
    EXPECT_EQ(stranger->inventory, nullptr);
    dynamic_add_items(stranger, 9, 3);
    ASSERT_NE(stranger->inventory, nullptr);
    EXPECT_EQ(dynamic_item_count(stranger, 9), 3);
    EXPECT_EQ(stranger->cargo_entries, 1);
    dynamic_add_items(stranger, 9, -5);
    EXPECT_EQ(dynamic_item_count(stranger, 9), 0);
    EXPECT_EQ(stranger->cargo_entries, 0);
    // Anything else: the first of its cargo entries of that kind.
    dynamic* hauler = add(space, DEF_CRAFT);
    give_cargo(hauler, {{5, 1}, {8, 20}, {8, 40}});
    EXPECT_EQ(dynamic_item_count(hauler, 8), 20);
    dynamic_add_items(hauler, 8, 6);
    EXPECT_EQ(dynamic_item_count(hauler, 8), 26);
    EXPECT_EQ(static_cast<cargo_pair*>(hauler->cargo)[2].count, 40);
    dynamic_add_items(hauler, 11, 6);   // no entry of that kind: nothing
    EXPECT_EQ(dynamic_item_count(hauler, 11), 0);
    EXPECT_EQ(hauler->cargo_entries, 3);
    dynamic_add_items(hauler, 8, -100);
    EXPECT_EQ(dynamic_item_count(hauler, 8), 0);
    // A count stops at the 16-bit limit; an amount of 0 and kinds outside
    // 0-461 do nothing.
    dynamic_add_items(hauler, 5, 32767);
    EXPECT_EQ(dynamic_item_count(hauler, 5), 32767);
    dynamic_add_items(hauler, 5, 0);
    EXPECT_EQ(dynamic_item_count(hauler, 5), 32767);
    dynamic_add_items(hauler, 462, 1);
    dynamic_add_items(hauler, -1, 1);
    EXPECT_EQ(dynamic_item_count(hauler, 462), 0);
    EXPECT_EQ(dynamic_item_count(hauler, -1), 0);
    EXPECT_EQ(dynamic_item_count(nullptr, 5), 0);
}

}  // namespace
