// The craft and drone a shuttle carries and the drones section: the 750
// free-space rule and its absence when replacing, a move from any other
// shuttle of the class (also past the fourth), destroyed carried craft
// dropped, the drone's place lines, unload all into a full ship, jettison,
// a destroyed drone's notice only, the choosers' lists ending at the screen's
// edges, and the page run with injected clicks.
#include <algorithm>
#include <string>
#include <vector>

#include "player_assets/papi_craft.h"
#include "tests/frontend/craft_loading_fixture.h"

namespace {

using fetest::passes;

class Drones : public fetest::CraftLoading {
protected:
    void SetUp() override
    {
        CraftLoading::SetUp();
        ship.shuttle_classes.assign(6, &craft);
        for (ShuttleRecord& s : assets.shuttles) s.state = CRAFT_READY;
        for (UnitRecord& u : assets.units) u.state = CRAFT_READY;
        at(KIND_SHUTTLE, 0);
    }
    std::string message_of(const char* key, const char* prefix) const
    {
        return std::string(prefix) + msg_lookup(key);
    }
    void fill_hold(int shuttle, int units)
    {
        assets.shuttles[shuttle].cargo[1] = int16_t(units);
    }
};

TEST_F(Drones, LoadingIntoAnEmptyCarrierNeedsTheRoomOfACraft)
{
    struct Case {
        int free_before;
        bool carries_one;
        bool loads;
    };
    for (const Case& c : {Case{750, false, true}, Case{749, false, false}, Case{749, true, true},
                          Case{0, true, true}})
        for (bool drone : {false, true}) {
            const char* what = drone ? "drone" : "craft";
            assets.shuttles[0].other_craft = !drone && c.carries_one ? 1 : CRAFT_CARRIES_NONE;
            assets.shuttles[0].unit = drone && c.carries_one ? 1 : CRAFT_CARRIES_NONE;
            // A carried craft or unit takes 750.
            craft.cargo_capacity = 1000 + (c.carries_one ? 750 : 0);
            fill_hold(0, 1000 - c.free_before);
            ASSERT_EQ(papi_shuttle_cargo_free(0), c.free_before) << c.free_before << " " << c.carries_one;
            renderer.forget();
            if (drone) shuttle_load_drone(0, 0);
            else shuttle_load_craft(0, 0);
            const int carried = drone ? assets.shuttles[0].unit : assets.shuttles[0].other_craft;
            EXPECT_EQ(carried, c.loads ? 0 : (c.carries_one ? 1 : CRAFT_CARRIES_NONE))
                << what << " " << c.free_before << " " << c.carries_one;
            EXPECT_EQ(shown("TRADCOM_MSG2"), !c.loads) << what << " " << c.free_before << " " << c.carries_one;
            if (c.loads) {
                EXPECT_NE(renderer.find_text(message_of("TACTICAL_LOADED", drone ? "DRONE  1  " : "DEMO ROVER ")),
                          nullptr)
                    << what;
            }
        }
}

TEST_F(Drones, AMoveEmptiesEveryOtherCarrierOfTheClass)
{
    // Shuttles 1 and 5 (past the fourth) both mark craft 1 and unit 2.
    for (int other : {1, 5}) {
        assets.shuttles[other].other_craft = 1;
        assets.shuttles[other].unit = 2;
    }
    EXPECT_EQ(drone_carrier_shuttle(2), 1);
    craft.cargo_capacity = 3000;
    shuttle_load_craft(0, 1);
    shuttle_load_drone(0, 2);
    for (int other : {1, 5}) {
        EXPECT_EQ(assets.shuttles[other].other_craft, CRAFT_CARRIES_NONE) << other;
        EXPECT_EQ(assets.shuttles[other].unit, CRAFT_CARRIES_NONE) << other;
    }
    EXPECT_EQ(assets.shuttles[0].other_craft, 1);
    EXPECT_EQ(assets.shuttles[0].unit, 2);
    EXPECT_EQ(drone_carrier_shuttle(2), 0);
    // Carried only by shuttle 5: found there.
    assets.shuttles[0].unit = CRAFT_CARRIES_NONE;
    assets.shuttles[5].unit = 2;
    EXPECT_EQ(drone_carrier_shuttle(2), 5);
    // Unloading names what left and empties the entry.
    renderer.forget();
    shuttle_load_craft(0, -1);
    EXPECT_EQ(assets.shuttles[0].other_craft, CRAFT_CARRIES_NONE);
    EXPECT_NE(renderer.find_text(message_of("TACTICAL_UNLOADED", "DEMO ROVER ")), nullptr);
}

TEST_F(Drones, UnavailableCraftAreNotLoaded)
{
    assets.other_craft[1].state = CRAFT_DEPLOYED;
    assets.units[3].state = CRAFT_DESTROYED;
    renderer.forget();
    shuttle_load_craft(0, 1);
    shuttle_load_drone(0, 3);
    EXPECT_EQ(assets.shuttles[0].other_craft, CRAFT_CARRIES_NONE);
    EXPECT_EQ(assets.shuttles[0].unit, CRAFT_CARRIES_NONE);
    EXPECT_NE(renderer.find_text(message_of("TACTICAL_UNAVAILABLE", "DEMO ROVER ")), nullptr);
    EXPECT_NE(renderer.find_text(message_of("TACTICAL_UNAVAILABLE", "DRONE  4  ")), nullptr);
    shuttle_load_craft(0, 16);
    EXPECT_EQ(assets.shuttles[0].other_craft, CRAFT_CARRIES_NONE) << "outside the records";
}

TEST_F(Drones, TheBlockDropsDestroyedCarriedCraft)
{
    assets.shuttles[0].other_craft = 1;
    assets.shuttles[0].unit = 1;
    assets.other_craft[1].state = CRAFT_DESTROYED;
    assets.units[1].state = CRAFT_DESTROYED;
    shuttle_carried_draw();
    EXPECT_EQ(assets.shuttles[0].other_craft, CRAFT_CARRIES_NONE);
    EXPECT_EQ(assets.shuttles[0].unit, CRAFT_CARRIES_NONE);
    EXPECT_TRUE(shown("TACTICAL_CRAFTLOADED"));
    EXPECT_EQ(hotspots_in(4), 2) << "both choosers";
    // A launched shuttle's block is only drawn.
    assets.shuttles[0].state = CRAFT_DEPLOYED;
    shuttle_carried_draw();
    EXPECT_EQ(hotspots_in(4), 0);
}

TEST_F(Drones, TheDronesPlaceLine)
{
    struct Case {
        int16_t state;
        int carrier;
        std::string line;
    };
    for (const Case& c : {Case{CRAFT_DEPLOYED, -1, "DRONE 3 " + std::string(msg_lookup("TACTICAL_DEPLOYED"))},
                          Case{CRAFT_READY, 1, "DRONE 3 " + std::string(msg_lookup("TACTICAL_LOADEDINSC")) + " 2"},
                          Case{CRAFT_READY, 4, "DRONE 3 " + std::string(msg_lookup("TACTICAL_LOADEDINSC")) + " 5"},
                          Case{CRAFT_READY, -1, "DRONE 3 " + std::string(msg_lookup("TACTICAL_AVAILABLE"))}}) {
        for (ShuttleRecord& s : assets.shuttles) s.unit = CRAFT_CARRIES_NONE;
        if (c.carrier >= 0) assets.shuttles[c.carrier].unit = 2;
        assets.units[2].state = c.state;
        renderer.forget();
        drone_page(2);
        const auto* t = renderer.find_text(c.line);
        ASSERT_NE(t, nullptr) << c.line;
        EXPECT_EQ(t->y, 400);
    }
}

TEST_F(Drones, TheSectionShowsStateLevelAndCargo)
{
    UnitRecord& u = assets.units[1];
    u.condition = 72;
    u.kind[0] = 4;
    u.count[0] = 3;
    u.kind[3] = 5;
    u.count[3] = 2;
    u.kind[5] = CRAFT_ITEM_EMPTY;
    u.count[5] = 9;
    drone_page(1);
    EXPECT_EQ(drone_shown(), 1);
    EXPECT_TRUE(shown("TACTICAL_STATUS"));
    EXPECT_NE(renderer.find_text(u.StateName()), nullptr);
    EXPECT_NE(renderer.find_text("72%"), nullptr);
    EXPECT_NE(renderer.find_text(papi_unit_status_text(1)), nullptr);
    EXPECT_EQ(value_at(300, 160), "3");
    EXPECT_EQ(value_at(300, 180), "2");
    EXPECT_EQ(value_at(300, 200), "") << "an empty hold is no row";
    EXPECT_EQ(hotspots_in(4), 2) << "unload all and jettison";
    // No cargo: the buttons are only drawn.
    drone_jettison_all();
    EXPECT_TRUE(shown("TACTICAL_NOCARGO"));
    EXPECT_EQ(hotspots_in(4), 0);
    for (int i = 0; i < UNIT_HOLDS; ++i) {
        EXPECT_EQ(u.kind[i], CRAFT_ITEM_EMPTY) << i;
        EXPECT_EQ(u.count[i], 0) << i;
    }
}

TEST_F(Drones, UnloadingIntoAFullShipKeepsTheRest)
{
    struct Case {
        int ship_room;
        bool message;
        int left_0, left_1;
    };
    for (const Case& c : {Case{2 * 10, false, 0, 0}, Case{2 * 4, true, 0, 2}, Case{0, true, 3, 3}}) {
        UnitRecord& u = assets.units[0];
        u.Init();
        u.kind[0] = 4;
        u.count[0] = 3;
        u.kind[1] = 5;
        u.count[1] = 3;
        for (int16_t& k : assets.items) k = 0;
        ship.cargo_capacity = c.ship_room;
        papi_rebuild_bays(&assets);
        drone_page(0);
        renderer.forget();
        drone_unload_all();
        EXPECT_EQ(shown("TRADCOM_MSG7"), c.message) << c.ship_room;
        EXPECT_EQ(u.count[0], c.left_0) << c.ship_room;
        EXPECT_EQ(u.count[1], c.left_1) << c.ship_room;
        EXPECT_EQ(u.kind[0], c.left_0 ? 4 : CRAFT_ITEM_EMPTY) << c.ship_room;
        EXPECT_EQ(assets.items[4] + assets.items[5], 6 - c.left_0 - c.left_1);
        // Jettison empties it whatever the ship holds.
        drone_jettison_all();
        EXPECT_EQ(u.HeldCount(), 0);
    }
}

TEST_F(Drones, ADestroyedDroneShowsNoLevelAndNoCargoButtons)
{
    assets.units[2].state = CRAFT_DESTROYED;
    assets.units[2].kind[0] = 4;
    assets.units[2].count[0] = 3;
    drone_page(2);
    // The loadout menu's destroyed notice, or the cargo list's own.
    bool notice = false;
    for (const auto& t : renderer.texts) notice |= t.colour == TEXT_RED && t.text.rfind("DRONE", 0) == 0;
    EXPECT_TRUE(notice);
    EXPECT_FALSE(shown("TACTICAL_LEVEL"));
    EXPECT_FALSE(shown("TACTICAL_ASSIGNMENT"));
    EXPECT_EQ(hotspots_in(4), 0) << "no unload or jettison";
    ASSERT_NE(at_point(30, 85), nullptr) << "the drone selector";
    EXPECT_EQ(at_point(30, 85)->left, 25);
    // With the menu's notice shown nothing else is drawn.
    renderer.forget();
    if (craft_condition_check(CRAFT_KIND_UNIT, 2, 0) == 1) {
        drone_page(2);
        EXPECT_FALSE(shown("TACTICAL_STATUS"));
        EXPECT_FALSE(shown("TACTICAL_ITEM"));
    }
}

TEST_F(Drones, TheChoosersLoadACraftAndShowAnotherDrone)
{
    at(KIND_SHUTTLE, 0);
    craft.cargo_capacity = 3000;
    shuttle_carried_draw();
    // The none entry, then the craft buttons, a 21-pixel row each: row 2
    // is other craft 2.
    choose(555, 105, 560, 99 + 2 * 21 + 5);
    EXPECT_EQ(assets.shuttles[0].other_craft, 1);
    choose(555, 145, 560, 140 + 3 * 21 + 5);
    EXPECT_EQ(assets.shuttles[0].unit, 2);
    choose(555, 105, 560, 99 + 5);
    EXPECT_EQ(assets.shuttles[0].other_craft, CRAFT_CARRIES_NONE) << "the none entry unloads";
    // The drone selector lists the drones without a none entry.
    drone_page(0);
    renderer.forget();
    choose(30, 85, 35, 80 + 3 * 21 + 5);
    EXPECT_EQ(drone_shown(), 3);
    EXPECT_NE(renderer.find_text("DRONE 4 " + std::string(msg_lookup("TACTICAL_AVAILABLE"))), nullptr);
}

TEST_F(Drones, TheChooserListsEndAtTheScreensEdges)
{
    // The demo's none picture is 100 wide at x 550; sixteen drones make a
    // list of 17 rows from y 140. The screen under a list is copied before
    // it opens, and a copy past an edge would leave nothing to put back.
    for (int s = 0; s < 2; ++s) {
        free_bitmap(&loadout_none_pictures[s]);
        renderer.files[s ? "none1.bmp" : "none0.bmp"] = {100, 16};
        load_bitmap(s ? "none1.bmp" : "none0.bmp", &loadout_none_pictures[s]);
    }
    ship.shuttle_classes.assign(16, &craft);
    craft.cargo_capacity = 3000;
    shuttle_carried_draw();
    renderer.forget();
    renderer.freed.clear();
    choose(555, 105, 560, 99 + 21 + 5);
    EXPECT_EQ(assets.shuttles[0].other_craft, 0) << "row 1, other craft 0";
    choose(555, 145, 560, 140 + 15 * 21 + 5);
    EXPECT_EQ(assets.shuttles[0].unit, 14) << "row 15, the last one on the screen";
    // The lists and the copies under them, drawn and freed again.
    int drawn = 0;
    for (const auto& b : renderer.blits) {
        if (b.to != -1 || std::find(renderer.freed.begin(), renderer.freed.end(), b.id) == renderer.freed.end())
            continue;
        ++drawn;
        EXPECT_LE(b.dst_x + b.w, 640) << b.dst_x << " + " << b.w;
        EXPECT_LE(b.dst_y + b.h, 480) << b.dst_y << " + " << b.h;
    }
    EXPECT_GT(drawn, 4);
}

TEST_F(Drones, InjectedClicksJettisonTheCargo)
{
    UnitRecord& u = assets.units[1];
    u.kind[0] = 4;
    u.count[0] = 3;
    drone_page(1);
    EXPECT_NE(renderer.find_text(u.StateName()), nullptr);
    EXPECT_NE(renderer.find_text("100%"), nullptr);
    click(335, 295);   // jettison all
    EXPECT_EQ(run_passes(100), SCREEN_FLIGHT);
    EXPECT_EQ(u.HeldCount(), 0);
    EXPECT_EQ(assets.items[4], 0) << "thrown away, not unloaded";
    EXPECT_TRUE(shown("TACTICAL_NOCARGO"));
    u.kind[0] = 4;
    u.count[0] = 3;
    drone_page(1);
    click(335, 255);   // unload all
    EXPECT_EQ(run_passes(100), SCREEN_FLIGHT);
    EXPECT_EQ(assets.items[4], 3);
    EXPECT_EQ(u.HeldCount(), 0);
}

}  // namespace
