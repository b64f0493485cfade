// The bays' free space from the asset class, moving items by displacement,
// crew capacity and special stock, the locker, the launch-slot reloads,
// the navigation texts and the violations.
#include <gtest/gtest.h>

#include <array>

#include "player_assets/assetclass.h"
#include "player_assets/crew_workers.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/player_assets/crew_fixture.h"

namespace {

TEST(PapiBays, FreeSpaceFromTheClass)
{
    ASSERT_EQ(asset_class_table.Parse(R"(
CLASS
{
    ASSET { carrier, command ship, BASTION, bastion.3d, 0}
    CARGOBAY { 2, 1000}
    WEAPONBAY { 1, 300}
}
CLASS
{
    ASSET { carrier, command ship, GRANARY, granary.3d, 0}
    CARGOBAY { 4, 2000}
    WEAPONBAY { 2, 400}
}
)"),
              0);
    struct Case {
        const char* model;
        std::array<int16_t, 4> free;
    };
    const Case cases[] = {
        {"bastion.3d", {500, 500, 300, 0}},
        {"granary.3d", {1000, 1000, 200, 200}},   // four cargo bays count as two
        {"none", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlayerAssets p;
        p.ship_model = c.model;
        for (int16_t& f : p.bay_free) f = 77;
        papi_rebuild_bays(&p);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.bay_free[i], c.free[size_t(i)]) << c.model << " bay " << i;
    }
    asset_class_table.Clear();
}

// Kinds of the cases: goods of 30, 10 and 8 displacement, a weapon-bay
// item, special stock, launch-slot ordnance and probes, the medics.
constexpr int CRATES = 100, PARTS = 101, MISSILE = 102, RATION = 120, BOX = 121, FEATHER = 122;
constexpr int CLOAK_FUEL = 58, POWER_CELL = 440, ODD_ITEM = 441;
constexpr int STS_ANALOG = 269, STS_FIRESTAR = 270, ATA_CLUSTER = 300, MINE_LEECH = 288, PROBE = 196;
constexpr int MEDICS = 457;

class Hold : public ::testing::Test {
protected:
    PlayerAssets p;

    void SetUp() override
    {
        asset_fixture::load_items({{CRATES, {"CRATES", 10, 0, 30}},
                                   {PARTS, {"PARTS", 20, 1, 10}},
                                   {MISSILE, {"MISSILE", 30, 3, 20}},
                                   {RATION, {"RATION", 1, 0, 8}},
                                   {BOX, {"BOX", 1, 0, 10}},
                                   {FEATHER, {"FEATHER", 1, 0, 0}},
                                   {CLOAK_FUEL, {"CLOAK FUEL", 5, 5, 2}},
                                   {POWER_CELL, {"POWER CELL", 5, 5, 10}},
                                   {ODD_ITEM, {"ODD ITEM", 5, 9, 1}},
                                   {STS_ANALOG, {"STS_ANALOG", 50, 2, 20}},
                                   {STS_FIRESTAR, {"STS_FIRESTAR", 50, 2, 20}},
                                   {ATA_CLUSTER, {"ATA_CLUSTER", 50, 2, 20}},
                                   {MINE_LEECH, {"MINE_LEECH", 50, 3, 20}},
                                   {PROBE, {"PROBE", 50, 2, 5}},
                                   {MEDICS, {"MEDIC", 5000, 4, 0}}});
        ASSERT_EQ(asset_class_table.Parse(R"(
CLASS
{
    ASSET { carrier, command ship, HOLD SHIP, hold.3d, 0}
    CARGOBAY { 1, 100}
    WEAPONBAY { 1, 2000}
    FUEL { cloak, 0, 4}
    CREW { Medic, 18, 20}
}
CLASS
{
    ASSET { carrier, command ship, BIG HOLD, big.3d, 0}
    CARGOBAY { 1, 60000}
}
)"),
                  0);
        p.ship_model = "hold.3d";
        papi_rebuild_bays(&p);
    }
    void TearDown() override
    {
        asset_class_table.Clear();
        free_game_data();
    }
    // An officer of the tests' own class at crew slot n: ACTIVE, with its
    // rating, ON STATION or off duty.
    void officer(int slot, int rating, bool on_station)
    {
        auto* m = new TestCrew;
        m->skill_rating = uint8_t(rating);
        m->assignment = on_station ? CREW_ON_STATION : CREW_NO_ASSIGNMENT;
        replace_crew(p.crew[slot], m);
    }
};

TEST_F(Hold, MovesAsFarAsTheBaysAndLimitsAllow)
{
    struct Case {
        const char* name;
        int kind, held, n;
        int excess, held_after, free_bay0, free_bay2;
    };
    const Case cases[] = {
        {"10 of 30 into 100", CRATES, 0, 10, 7, 3, 10, 2000},
        {"5 taken of 3", CRATES, 3, -5, -2, 0, 100, 2000},
        {"2,000 of 30 do not wrap", CRATES, 0, 2000, 1997, 3, 10, 2000},
        {"class 1 in the one cargo bay", PARTS, 0, 5, 0, 5, 50, 2000},
        {"class 3 in the one weapon bay", MISSILE, 0, 10, 0, 10, 100, 1800},
        {"the cloak limit", CLOAK_FUEL, 3, 2, 1, 4, 100, 2000},
        {"a second special item", POWER_CELL, 1, 1, 1, 1, 100, 2000},
        {"a bay class above 5 is special stock of one", ODD_ITEM, 0, 3, 2, 1, 100, 2000},
        {"items of no size stop at the 16-bit count", FEATHER, 32000, 1000, 233, 32767, 100, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(std::begin(p.items), std::end(p.items), 0);
        p.items[c.kind] = c.held;
        papi_rebuild_bays(&p);
        EXPECT_EQ(papi_items_excess(&p, c.kind, c.n), c.excess);
        EXPECT_EQ(papi_move_items(&p, c.kind, c.n), c.excess);
        EXPECT_EQ(papi_item_count(&p, c.kind), c.held_after);
        EXPECT_EQ(papi_bay_capacity_for_item(&p, 0), c.free_bay0);
        EXPECT_EQ(papi_bay_capacity_for_item(&p, 3), c.free_bay2);
    }
    EXPECT_EQ(papi_bay_capacity_for_item(&p, 4), 0);
}

// Free space above 32,767 reads as an unsigned number and products stay
// in 32 bits: 1,500 of 30 (45,000) fit a bay of 60,000.
TEST_F(Hold, ALargeBayHoldsMoreThanSixteenSignedBits)
{
    p.ship_model = "big.3d";
    p.asset_class_cache = nullptr;
    papi_rebuild_bays(&p);
    EXPECT_EQ(papi_bay_capacity_for_item(&p, 0), 60000);
    EXPECT_EQ(papi_move_items(&p, CRATES, 1500), 0);
    EXPECT_EQ(papi_bay_capacity_for_item(&p, 0), 15000);
    EXPECT_EQ(papi_move_items(&p, CRATES, 600), 100);
    EXPECT_EQ(papi_bay_capacity_for_item(&p, 0), 0);
    EXPECT_EQ(papi_move_items(&p, CRATES, -2000), 0);
    EXPECT_EQ(papi_bay_capacity_for_item(&p, 0), 60000);
}

TEST_F(Hold, MedicsFillCrewSlotsUpToTheCapacity)
{
    papi_create_crew(&p);
    for (int s = PAPI_FIRST_MEDIC; s < PAPI_FIRST_MEDIC + 20; ++s)
        if (auto* medic = dynamic_cast<Medic*>(p.crew[s])) medic->Create(s);
    // The class (count 18, capacity 20) has twenty medics: the count is no
    // limit, neither for the crew made nor for the crew moved aboard.
    EXPECT_EQ(papi_item_count(&p, MEDICS), 20);
    EXPECT_EQ(papi_items_excess(&p, MEDICS, 5), -5);
    EXPECT_EQ(papi_move_items(&p, MEDICS, 5), -5);
    EXPECT_EQ(p.items[MEDICS], 0) << "people never fill the hold";
    // Three medics gone: the move activates them again, up to the capacity.
    for (int s : {57, 58, 59}) p.crew[s]->Vacate();
    EXPECT_EQ(papi_item_count(&p, MEDICS), 17);
    EXPECT_EQ(papi_items_excess(&p, MEDICS, 5), -2);
    EXPECT_EQ(papi_move_items(&p, MEDICS, 5), -2);
    EXPECT_EQ(papi_item_count(&p, MEDICS), 20);
    EXPECT_FALSE(p.crew[76]->GetFlags() & CREW_DEAD);
}

// People taken aboard fill the kind's slots in slot order. The class's
// capacity is its number of filled slots, so up to the room every person
// asked for comes aboard alive. Past the room the walk goes on into the
// vacant slots, each of which takes one of the people asked for: the
// vacant classes that are made as their filled class is end DEAD there
// (the ship has no place for them), a vacant prisoner slot, brought in by
// Init alone, holds its prisoner alive. The excess tells the caller how
// many did not fit.
TEST(PapiPeople, TakenAboardUpToTheRoomAndPastItIntoTheVacantSlots)
{
    ASSERT_EQ(asset_class_table.Parse(R"(
CLASS
{
    ASSET { carrier, command ship, SMALL CREW, crew.3d, 0}
    CREW { Syseng, 2, 2}
    CREW { Flteng, 2, 2}
    CREW { Medic, 2, 2}
    CREW { Marine, 2, 2, 1, 1, 0, 0, 0, 0, 0}
    CREW { Guest, 2, 2}
    CREW { Prisoner, 2, 2}
}
)"),
              0);
    constexpr int SYSENG = 455, FLTENG = 456, MARINES = 458, GUESTS = 459, PRISONERS = 460;
    std::map<int, asset_fixture::TestItem> people;
    for (int k = SYSENG; k <= PRISONERS; ++k) people[k] = {"PEOPLE", 0, 4, 0};
    asset_fixture::load_items(people);
    enum Slot { LEFT, ABOARD, DEAD };
    struct Case {
        const char* name;
        int kind, first, gone, n;
        int excess, count;
        Slot filled0, vacant0, vacant1;   // the first filled slot, the first two vacant ones
    };
    const Case cases[] = {
        {"medics: one of room one", MEDICS, PAPI_FIRST_MEDIC, 1, 1, 0, 2, ABOARD, LEFT, LEFT},
        {"medics: two of room two", MEDICS, PAPI_FIRST_MEDIC, 2, 2, 0, 2, ABOARD, LEFT, LEFT},
        {"medics: two of room one", MEDICS, PAPI_FIRST_MEDIC, 1, 2, -1, 2, ABOARD, DEAD, LEFT},
        {"medics: two of no room", MEDICS, PAPI_FIRST_MEDIC, 0, 2, -2, 2, ABOARD, DEAD, DEAD},
        {"medics: none asked", MEDICS, PAPI_FIRST_MEDIC, 1, 0, 0, 1, LEFT, LEFT, LEFT},
        {"medics: one asked to leave", MEDICS, PAPI_FIRST_MEDIC, 0, -1, -1, 2, ABOARD, LEFT, LEFT},
        {"system engineers: two of room one", SYSENG, PAPI_FIRST_SYSTEM_ENGINEER, 1, 2, -1, 2, ABOARD, DEAD, LEFT},
        {"flight engineers: two of room one", FLTENG, PAPI_FIRST_FLIGHT_ENGINEER, 1, 2, -1, 2, ABOARD, DEAD, LEFT},
        {"marines: two of room one", MARINES, PAPI_FIRST_MARINE, 1, 2, -1, 2, ABOARD, DEAD, LEFT},
        {"guests: two of room two", GUESTS, PAPI_FIRST_GUEST, 2, 2, 0, 2, ABOARD, LEFT, LEFT},
        {"guests: one of no room", GUESTS, PAPI_FIRST_GUEST, 0, 1, -1, 2, ABOARD, DEAD, LEFT},
        {"prisoners: one of room one", PRISONERS, PAPI_FIRST_PRISONER, 1, 1, 0, 2, ABOARD, LEFT, LEFT},
        {"prisoners: two of no room", PRISONERS, PAPI_FIRST_PRISONER, 0, 2, -2, 4, ABOARD, ABOARD, ABOARD},
    };
    auto state = [](const CrewMember* m) {
        if (m->IsActive()) return ABOARD;
        return (m->flags & CREW_DEAD) ? DEAD : LEFT;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerAssets p;
        p.ship_model = "crew.3d";
        papi_create_crew(&p);
        // The filled slots of the kind stand ACTIVE, the vacant ones
        // VACANT; the first `gone` of the filled ones left the ship.
        const int slots = c.kind == MARINES || c.kind >= GUESTS ? 40 : 20;
        for (int s = c.first; s < c.first + slots; ++s) {
            CrewMember* m = p.crew[s];
            ASSERT_NE(m, nullptr);
            if (m->IsFilled()) m->Init(s, false);
            else m->Vacate();
        }
        ASSERT_TRUE(p.crew[c.first + 1]->IsFilled());
        ASSERT_FALSE(p.crew[c.first + 2]->IsFilled());
        for (int s = c.first; s < c.first + c.gone; ++s) p.crew[s]->Vacate();

        EXPECT_EQ(papi_items_excess(&p, c.kind, c.n), c.excess);
        EXPECT_EQ(papi_move_items(&p, c.kind, c.n), c.excess);
        EXPECT_EQ(papi_item_count(&p, c.kind), c.count);
        EXPECT_EQ(state(p.crew[c.first]), c.filled0);
        EXPECT_EQ(state(p.crew[c.first + 2]), c.vacant0);
        EXPECT_EQ(state(p.crew[c.first + 3]), c.vacant1);
        EXPECT_EQ(p.items[c.kind], 0) << "people never fill the hold";
    }
    // A post of an officer or a pilot the class does not have is vacant:
    // the one taken in for it ends DEAD.
    for (auto [kind, slot] : {std::pair{446, PAPI_FIRST_OFFICER}, std::pair{454, PAPI_FIRST_PILOT}}) {
        PlayerAssets p;
        p.ship_model = "crew.3d";
        papi_create_crew(&p);
        p.crew[slot]->Vacate();
        ASSERT_FALSE(p.crew[slot]->IsFilled()) << kind;
        papi_move_items(&p, kind, 1);
        EXPECT_EQ(state(p.crew[slot]), DEAD) << kind;
    }
    asset_class_table.Clear();
    free_game_data();
}

TEST_F(Hold, TheLockerHoldsFiveHundredUnits)
{
    EXPECT_EQ(papi_move_locker_items(&p, BOX, 48), 48);
    EXPECT_EQ(papi_locker_load(&p), 480);
    EXPECT_EQ(papi_move_locker_items(&p, RATION, 3), 2) << "20 units left take two of 8";
    EXPECT_EQ(papi_locker_load(&p), 496);
    EXPECT_EQ(papi_move_locker_items(&p, RATION, -5), -2);
    EXPECT_EQ(papi_move_locker_items(&p, FEATHER, 10), 0) << "displacement 0 moves nothing";
    EXPECT_EQ(papi_move_locker_items(&p, -1, 10), 0);
    EXPECT_EQ(papi_move_locker_items(&p, BOX, 0), 0);

    // Emptying copies the locker once into the bound on-foot inventory.
    int16_t on_foot[PAPI_ITEM_KINDS] = {};
    p.jettison_table = on_foot;
    papi_empty_locker(&p);
    EXPECT_EQ(on_foot[BOX], 48);
    EXPECT_EQ(papi_locker_load(&p), 0);
    papi_move_locker_items(&p, BOX, 2);
    on_foot[BOX] = 0;
    papi_empty_locker(&p);
    EXPECT_EQ(on_foot[BOX], 0) << "copied once per object";
    p.jettison_table = nullptr;

    // Into the hold: what does not fit stays in the locker (100 free, 30 each).
    p.locker[BOX] = 0;
    p.locker[CRATES] = 5;
    papi_locker_to_cargo(&p);
    EXPECT_EQ(p.items[CRATES], 3);
    EXPECT_EQ(p.locker[CRATES], 2);
}

TEST_F(Hold, LaunchSlotsReloadOnlyUnderAnOfficerOnStation)
{
    papi_create_crew(&p);
    struct Case {
        const char* name;
        int rating;
        bool on_station;
        int slot_kind, held_analog, held_firestar;
        int kind_after, analog_after, firestar_after;
    };
    const Case cases[] = {
        {"its own kind", 80, true, STS_ANALOG, 2, 2, STS_ANALOG, 1, 2},
        {"the three-letter reload", 75, true, STS_ANALOG, 0, 2, STS_FIRESTAR, 0, 1},
        {"none of the letters held", 80, true, STS_ANALOG, 0, 0, PAPI_SLOT_EMPTY, 0, 0},
        {"an empty slot stays empty", 80, true, PAPI_SLOT_EMPTY, 2, 2, PAPI_SLOT_EMPTY, 2, 2},
        {"rating 74", 74, true, STS_ANALOG, 2, 2, PAPI_SLOT_EMPTY, 2, 2},
        {"off duty", 90, false, STS_ANALOG, 2, 2, PAPI_SLOT_EMPTY, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        officer(PAPI_COMBAT_OFFICER, c.rating, c.on_station);
        p.items[STS_ANALOG] = c.held_analog;
        p.items[STS_FIRESTAR] = c.held_firestar;
        p.items[ATA_CLUSTER] = 1;   // held, but its name differs
        papi_set_weapon_slot_item(&p, 3, c.slot_kind);
        papi_reload_weapon_slot(&p, 3);
        EXPECT_EQ(p.values[24 + 3], c.kind_after);
        EXPECT_EQ(p.items[STS_ANALOG], c.analog_after);
        EXPECT_EQ(p.items[STS_FIRESTAR], c.firestar_after);
    }

    officer(PAPI_COMBAT_OFFICER, 80, true);
    p.items[MINE_LEECH] = 1;
    papi_set_mine_slot_item(&p, 0, PAPI_SLOT_EMPTY);
    papi_reload_mine_slot(&p, 0);
    EXPECT_EQ(papi_aux_slot_item(&p, 0), MINE_LEECH) << "an empty mine slot takes the first mine held";
    papi_reload_mine_slot(&p, 0);
    EXPECT_EQ(papi_aux_slot_item(&p, 0), PAPI_SLOT_EMPTY);

    officer(PAPI_RESEARCH_ENGINEER, 90, true);
    p.items[PROBE] = 1;
    papi_set_probe_slot_item(&p, 2, PROBE);
    papi_probe_slot_deployed(2);   // not the global object: nothing
    papi_reload_probe_slot(&p, 2);
    EXPECT_EQ(papi_probe_status(&p, 2), PAPI_PROBE_READY);
    EXPECT_EQ(p.items[PROBE], 0);
    papi_reload_probe_slot(&p, 2);
    EXPECT_EQ(papi_probe_status(&p, 2), PAPI_PROBE_OFFLINE);
    EXPECT_EQ(papi_probe_item(&p, 2), PAPI_SLOT_EMPTY);
    for (int slot : {-1, 10, 20, 255}) {
        papi_reload_probe_slot(&p, slot);
        papi_reload_mine_slot(&p, slot);
        papi_reload_weapon_slot(&p, slot);
    }
}

TEST_F(Hold, NavigationPointsToggleAndTheJumpPointIsReportedOnce)
{
    papi_set_navpoint(&p, "ALPHA");
    EXPECT_EQ(p.navpoint, "ALPHA");
    papi_set_navpoint(&p, "ALPHA");
    EXPECT_EQ(p.navpoint, "") << "the name already set clears it";
    papi_set_navpoint(&p, "ALPHA");
    EXPECT_EQ(p.navpoint, "ALPHA");
    papi_set_navpoint(&p, "A NAME OF FIFTEEN");
    EXPECT_EQ(p.navpoint, "A NAME OF F");
    papi_clear_navpoint(&p);
    EXPECT_EQ(p.navpoint, "");

    officer(PAPI_NAVIGATION_OFFICER, 50, true);
    papi_set_hsd_navpoint(&p, "SIRIUSZ");
    papi_set_hsd_navpoint(&p, "SIRIUSZ");
    EXPECT_EQ(papi_jump_destination(&p), std::string());
    EXPECT_TRUE(papi_find_event(&p, 180, 0, 0));
    EXPECT_EQ(p.messages.Count(), 1);
    papi_set_destination(&p, "A DESTINATION TOO LONG");
    EXPECT_STREQ(papi_current_destination(&p), "A DESTINATI");
    EXPECT_STREQ(papi_current_destination(nullptr), "");
}

TEST_F(Hold, ViolationsCountOnlyForTerranForcesAndEndInCourtMartial)
{
    struct Case {
        int race, caste, n;
        int violations, experience;
    };
    const Case cases[] = {
        {1, 1, 5, 0, 1000},     // a TERRAN INSURGENT's never change
        {5, 2, 5, 0, 1000},     // nor a KANDORIAN's
        {1, 2, 3, 3, 700},
        {1, 0, 3, 3, 700},
        {1, 2, -3, 0, 1000},    // back to 0: the experience stays
        {1, 2, 20, 20, 0},      // never below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.race << "/" << c.caste << " " << c.n);
        p.race = int16_t(c.race);
        p.caste = int16_t(c.caste);
        p.experience = 1000;
        p.time_records.violations = 0;
        papi_add_violations(&p, c.n);
        EXPECT_EQ(p.time_records.violations, c.violations);
        EXPECT_EQ(p.experience, c.experience);
    }
    p.race = 1;
    p.caste = 2;
    p.experience = 1000;
    p.time_records.violations = 3;
    papi_add_violations(&p, -1);
    EXPECT_EQ(p.experience, 1100) << "a negative count gives experience back";
    EXPECT_EQ(papi_check_violations(&p), 0);
    EXPECT_EQ(p.status, 0);
    papi_add_violations(&p, 8);
    EXPECT_EQ(papi_check_violations(&p), 10);
    EXPECT_EQ(p.status, 1);
}

TEST_F(Hold, DevicesTheTransporterStoreAndTheValue)
{
    papi_set_device_state(&p, 436, 7);
    EXPECT_EQ(papi_device_state(&p, 436), 0) << "an unknown state reads off";
    papi_set_device_state(&p, 437, 2);
    EXPECT_EQ(papi_device_state(&p, 437), 2);
    EXPECT_EQ(papi_device_state(&p, 445), 0);

    p.transporter_free = 100;
    EXPECT_EQ(papi_move_weapon_bay_items(&p, CRATES, 5), 2);
    EXPECT_EQ(papi_weapon_bay_count(&p, CRATES), 3);
    EXPECT_EQ(papi_special_bay_capacity(&p), 10);
    EXPECT_EQ(papi_move_weapon_bay_items(&p, CRATES, -4), -1);
    EXPECT_EQ(papi_special_bay_capacity(&p), 100);

    // Hold kinds up to 434 and the transporter store count; the crew kinds not.
    p.items[CRATES] = 3;
    p.items[MEDICS] = 2;
    p.transporter_store[PARTS] = 2;
    EXPECT_EQ(papi_asset_value(&p), 3 * 10 + 2 * 20);
    // Full 16-bit counts of three dear kinds: about 2.9 billion.
    asset_fixture::load_items({{CRATES, {"CRATES", 30000, 0, 30}},
                               {PARTS, {"PARTS", 30000, 1, 10}},
                               {STS_ANALOG, {"STS_ANALOG", 30000, 2, 20}}});
    p.items[CRATES] = INT16_MAX;
    p.items[PARTS] = INT16_MAX;
    p.transporter_store[CRATES] = 0;
    p.transporter_store[PARTS] = 0;
    p.items[STS_ANALOG] = INT16_MAX;
    EXPECT_EQ(papi_asset_value(&p), INT32_MAX) << "held to the int32 range";
}

TEST_F(Hold, KindsOutsideTheTableMoveNothing)
{
    for (int kind : {-1, 462, 9999}) {
        EXPECT_EQ(papi_item_count(&p, kind), 0);
        EXPECT_EQ(papi_items_excess(&p, kind, 4), 4);
        EXPECT_EQ(papi_move_items(&p, kind, 4), 4);
        EXPECT_EQ(papi_move_weapon_bay_items(&p, kind, 4), 4);
        EXPECT_EQ(papi_weapon_bay_count(&p, kind), 0);
    }
    EXPECT_EQ(papi_bay_capacity_for_item(&p, 0), 100);
}

}  // namespace
