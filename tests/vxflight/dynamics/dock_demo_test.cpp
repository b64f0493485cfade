// Docking in the demo world, headless with the debug log open: a raider
// fighter launched from a raider base and ordered home flies back and docks
// in its bay slot; the player's kill of a raider fighter scores; crew
// persons board the player's shuttle and other craft up to their places; a
// trading ship docking at a station restocks the market of the base the
// station's call sign names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/market.h"
#include "player_assets/papi.h"
#include "player_assets/papi_crew.h"
#include "tests/vxflight/dynamics/raider_world.h"
#include "vxflight/dynamics/dock.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"
#include "vxflight/world/score.h"

namespace {

class DockDemo : public RaiderWorld {
protected:
    DockDemo() : RaiderWorld("DockDemo") {}
    // A new object of a class in EARTHZ at a point, of the raiders' side,
    // facing along +x.
    dynamic* raider(const char* class_name, vec3d at)
    {
        return RaiderWorld::raider(class_name, at, vec3d{1.0, 0.0, 0.0});
    }
    std::string log_text()
    {
        std::string s;
        for (const std::string& line : log_lines()) s += line + "\n";
        return s;
    }
};

// Ordered home from far off (17 km, flying out or turned away) and from
// close by (1,200), the fighter flies back under its own power, arrives
// within reach of the base and docks: out of the world, its bay slot docked
// with the bay time of its condition. The base still loses the last of its
// drift as it halts, which must not bring the approach speed down to nothing.
TEST_F(DockDemo, ARaiderFighterOrderedHomeDocksInItsBaySlot)
{
    ASSERT_NE(player_object, nullptr);
    const vec3d far{player_object->position.x - 60000.0, player_object->position.y, player_object->position.z};
    const struct {
        double start;
        vec3d heading;
    } cases[] = {
        {17000.0, {1.0, 0.0, 0.0}},    // nose on the base
        {17000.0, {-1.0, 0.3, 0.0}},   // flying away from it
        {1200.0, {1.0, 0.0, 0.0}},
        {1200.0, {-1.0, 0.3, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " heading " << c.heading.x);
        dynamic* base = raider("RAIDER_BASE", far);
        ASSERT_GT(base->bay_count, 0);
        base->call_sign = strdup("RAIDER NEST");
        base->velocity = {0.5, 0.0, 0.0};   // halting: its drift dies away
        dynamic* fighter =
            static_cast<dynamic*>(dynamic_launch(earthz, LAUNCH_BAY, 0, nullptr, base, 0, nullptr, 1.0f, -1));
        ASSERT_NE(fighter, nullptr);
        base->bays[0].object = fighter;   // out of bay slot 0, as its launcher records
        base->bays[0].state = 1;
        fighter->race = 10;
        fighter->caste = 7;
        orientation_from_direction(&fighter->orientation.rotation, c.heading);
        fighter->velocity = {};
        dynamic_set_position(fighter, vec3d{far.x - c.start, far.y, far.z});
        dynamic_rtb(fighter);
        ASSERT_EQ(fighter->order, ORDER_DOCK);
        ASSERT_EQ(fighter->target, base);
        const size_t logged = log_text().size();
        // 50-ms frames, two minutes of flight at most (17 km at cruise
        // speed takes under 40 s).
        int frames = 0;
        while (base->bays[0].state != 3 && frames < 2400) {
            region_update_objects(50, earthz, 0);
            ++frames;
        }
        EXPECT_EQ(base->bays[0].state, 3);
        EXPECT_EQ(base->bays[0].object, nullptr);
        // Condition 100 and a bay time of 60,000: ready in 10 game minutes.
        EXPECT_EQ(base->bays[0].ready_timer, game_minute + 10);
        EXPECT_FALSE(region_holds(earthz, fighter)) << "out of the world and purged";
        const std::string text = log_text().substr(logged);
        EXPECT_NE(text.find(" attempting dock with "), std::string::npos) << text;
        EXPECT_NE(text.find(" fighter 0 docked (ready in 10 minutes)"), std::string::npos) << text;
        dynamic_vanish(base);
        region_update_objects(50, earthz, 0);
    }
}

TEST_F(DockDemo, ANewWorldHasTakenNoStations)
{
    stations_taken = 4;
    restart();
    EXPECT_EQ(stations_taken, 0);
}

// The score of the kill as the destruction effects award it (the
// explosion itself is left out: its definitions file stays open for the
// rest of the process).
TEST_F(DockDemo, ThePlayersKillOfAHostileFighterScores50)
{
    ASSERT_NE(player_object, nullptr);
    ASSERT_NE(papi, nullptr);
    const vec3d near{player_object->position.x + 3000.0, player_object->position.y, player_object->position.z};
    dynamic* f = raider("RAIDER_FIGHTER", near);
    const int32_t before = papi->score;
    award_kill_score(f, player_object);
    EXPECT_EQ(papi->score - before, 50);
    // Someone else's kill of another scores nothing.
    dynamic* g = raider("RAIDER_FIGHTER", near);
    award_kill_score(g, f);
    EXPECT_EQ(papi->score - before, 50);
}

TEST_F(DockDemo, CrewPersonsBoardTheShuttlesAndOtherCraftUpToTheirPlaces)
{
    // The craft slots as carriers, the crew persons as persons of crew slots
    // that are not aboard any craft yet.
    const object_class* person_class = object_class_find("MARINE_SFORCE");
    ASSERT_NE(person_class, nullptr);
    const struct {
        int slot, places, location, assignment;
    } craft[] = {
        {SLOT_FIRST_SHUTTLE + 1, 20, 76, 843},
        {SLOT_FIRST_OTHER_CRAFT + 2, 4, 93, 885},
    };
    for (const auto& c : craft) {
        craft_slot* carrier = &craft_slots[c.slot];
        const int16_t saved_index = carrier->slot_index;
        carrier->slot_index = static_cast<int16_t>(c.slot);
        // Fill every place but one with members assigned to it.
        int member = 77;   // the marines
        for (int i = 0; i < c.places - 1; ++i) papi_assign_crew(papi, member++, c.assignment);
        const auto person = [&](int crew) {
            dynamic* p = new dynamic;
            dynamic_init(p, earthz, person_class->def_index, nullptr, 0);
            p->crew_index = static_cast<int16_t>(crew);
            p->dock_time = -1;
            region_add_object(earthz, p, nullptr);
            return p;
        };
        // The last place is taken...
        dynamic* last = person(member);
        dynamic_dock(last, carrier);
        EXPECT_EQ(papi_crew_assignment(papi, member), c.assignment) << c.slot;
        const CrewMember* m = papi_crew_slot(papi, member);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetLocationId(), c.location) << c.slot;
        EXPECT_EQ(last->presence, PRESENCE_OUTSIDE);
        // ...and one more halts beside the craft.
        dynamic* extra = person(member + 1);
        dynamic_dock(extra, carrier);
        EXPECT_EQ(extra->presence, PRESENCE_IN_WORLD) << c.slot;
        EXPECT_EQ(extra->tactical, TACTICAL_HALT);
        EXPECT_NE(papi_crew_assignment(papi, member + 1), c.assignment);
        carrier->slot_index = saved_index;
    }
}

TEST_F(DockDemo, ATradingShipDockingAtAStationRestocksTheMarketOfItsCallSign)
{
    const int base = launch_base_index("SIRIUS OUTPOST");
    ASSERT_GE(base, 0);
    MarketRecord* market = market_table.At(base);
    ASSERT_NE(market, nullptr);
    for (int32_t& n : market->stock) n = 0;
    const vec3d at{player_object->position.x + 40000.0, player_object->position.y, player_object->position.z};
    dynamic* station = raider("TRADE_STATION", at);
    station->call_sign = strdup("SIRIUS OUTPOST");
    // A trading ship of a docking-carrier kind (24) and caste 2.
    const char* freighter_class = "INTERCEPTOR_MK2";
    ASSERT_NE(object_class_find(freighter_class), nullptr);
    dynamic* freighter = raider(freighter_class, at);
    freighter->caste = 2;
    freighter->target = station;
    freighter->dock_time = -1;
    dynamic_dock(freighter, station);
    int32_t stocked = 0;
    for (int32_t n : market->stock) stocked += n;
    EXPECT_GT(stocked, 0);
    EXPECT_NE(log_text().find(" resupplied by "), std::string::npos);
    // A station that names no base.
    dynamic* other = raider("TRADE_STATION", at);
    other->call_sign = strdup("NOWHERE");
    dynamic* second = raider(freighter_class, at);
    second->caste = 2;
    second->target = other;
    dynamic_dock(second, other);
    EXPECT_NE(log_text().find("Resupply failed to find planet for "), std::string::npos);
}

}  // namespace
