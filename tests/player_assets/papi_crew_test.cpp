// The crew slots on the demo ship: counts, names, duty texts, the actions,
// occupants coming aboard, rank, pay and age, the escaped occupants'
// thefts, the marines' security planning and slots that name nobody.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crew_workers.h"
#include "player_assets/gamedata.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/msgtree.h"

namespace {

// Builds a ship from the demo assets text before each fixture test, then lets the test call the
// papi functions on it and read the result back through papi and its crew slots. Tests often write
// fields of the record or of a crew member directly, to reach states that would otherwise take
// long play. Functions that take no ship argument, such as the kill and rating calls, act on this
// same ship. Tests that involve random draws seed crt_srand just before the step they examine. The
// last test needs no ship and works on a bare record.
class CrewSlots : public asset_fixture::DemoShip {
protected:
    void SetUp() override
    {
        DemoShip::SetUp();
        start(asset_fixture::demo_assets_text());
    }
    // The demo class with 40 marines of two kinds.
    void start_with_forty_marines()
    {
        // Starts from the same text as SetUp and scales the four non-zero marine numbers by ten, 4
        // to 40 and 2 to 20, so the rest of the ship stays as the other tests know it.
        std::string text = asset_fixture::demo_assets_text();
        const std::string marines = "CREW { Marine, 4, 4, 2, 2, 0, 0, 0, 0, 0}";
        // The search is for the exact text, spaces included; a changed marine line in the demo
        // text stops the helper here instead of leaving four marines unnoticed.
        const size_t at = text.find(marines);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, marines.size(), "CREW { Marine, 40, 40, 20, 20, 0, 0, 0, 0, 0}");
        // This second start replaces the ship that SetUp made, so tests fetch papi and crew
        // members after this helper, not before.
        start(text);
        ASSERT_EQ(papi_count_marines(papi), 40);
    }
    static CrewMember* slot(int n) { return papi_crew_slot(papi, n); }
    static std::vector<int> marine_codes()
    {
        std::vector<int> codes;
        // Covers the whole marine range, manned or not, so entry i belongs to slot
        // PAPI_FIRST_MARINE + i and two runs can be compared entry by entry.
        for (int s = PAPI_FIRST_MARINE; s < PAPI_FIRST_MARINE + PAPI_MARINES; ++s)
            codes.push_back(papi_crew_assignment(papi, s));
        return codes;
    }
};

TEST_F(CrewSlots, TheDemoShipCountsItsPeople)
{
    PlayerAssets* p = papi;
    EXPECT_EQ(papi_item_count(p, 445), 1);
    EXPECT_EQ(papi_item_count(p, 453), 1);
    // Item 454 gives 8 although papi_count_pilots gives 2 for the same ship, so the item count and
    // the head count must not be used for one another.
    EXPECT_EQ(papi_item_count(p, 454), 8) << "whatever the pilots' state";
    EXPECT_EQ(papi_item_count(p, 458), 4) << "its marines";
    EXPECT_EQ(papi_item_count(p, 457), 2);
    // With no medic place left, asking for 5 gives 0 - 5 = -5; a negative result is the shortage.
    EXPECT_EQ(papi_items_excess(p, 457, 5), -5) << "both medic places taken";
    EXPECT_STREQ(papi_crew_duty_text(p, 0), msg_lookup("PAPI_ONSTATION"));
    // The literal is checked as well as the lookup, because two lookups of a missing message would
    // agree with each other and hide it.
    EXPECT_STREQ(papi_crew_duty_text(p, 0), "ON STATION");

    const int counts[] = {papi_count_officers(p),  papi_count_pilots(p),  papi_count_system_engineers(p),
                          papi_count_flight_engineers(p), papi_count_medics(p), papi_count_marines(p),
                          papi_count_guests(p),    papi_count_prisoners(p), papi_count_escaped(p),
                          papi_count_intruders_aboard(p)};
    // In the same order as the calls above; a count added to one list needs its value at the same
    // place in the other.
    const int want[] = {9, 2, 4, 4, 2, 4, 0, 0, 0, 0};
    for (size_t i = 0; i < std::size(want); ++i) EXPECT_EQ(counts[i], want[i]) << i;
    EXPECT_TRUE(papi_crew_aboard(p, 0));
    EXPECT_TRUE(papi_crew_aboard(p, 9)) << "in fighter 1";
    EXPECT_FALSE(papi_crew_aboard(p, 11)) << "a dead, vacant pilot post";
    EXPECT_FALSE(papi_crew_aboard(p, 117));

    // The default numbers restart in each range and so pin where the ranges begin: FLT ENGINEER
    // #20 in slot 56 puts #1 in slot 37, MARINE #2 in 78 puts #1 in 77, and INTRUDER #40 in 236
    // puts #1 in 197.
    const struct {
        int slot;
        const char* name;
    } names[] = {{0, "John Doe"},         {9, "SCORPION"},          {11, "Empty Pilot"}, {17, "SYS ENGINEER #1"},
                 {56, "FLT ENGINEER #20"}, {57, "MEDIC #1"},         {78, "MARINE #2"},   {117, "- - -"},
                 {160, "PRISONER #4"},     {236, "INTRUDER #40"}};
    for (const auto& n : names) EXPECT_STREQ(papi_crew_name(p, n.slot), n.name) << n.slot;
    EXPECT_STREQ(papi_crew_name(p, 1), slot(1)->Name()) << "an officer by its own name";
}

TEST_F(CrewSlots, DutyTextsOfEveryRange)
{
    PlayerAssets* p = papi;
    // One engineer is driven through all the codes by writing its fields directly, so it can show
    // texts for duties that belong to other crew.
    CrewMember* m = slot(17);
    Marine* marine = dynamic_cast<Marine*>(slot(77));
    ASSERT_NE(marine, nullptr);
    // Read before the loop changes the member. The copy must outlive the case table, which keeps
    // only a pointer to its characters.
    const std::string here = m->GetLocation()->Name();
    struct Case {
        int code;
        uint16_t flags;
        const char* text;
    };
    // Pairs of cases sit at both ends of a code range, where a wrong offset would show as a wrong
    // craft number. For example 745 to 776 is 32 codes, two seats for each of 16 craft; 65 to 320
    // is 256, or 16 for each craft; 321 to 512 is 192, or 12; and 513 to 736 is 224, or 14.
    // CREW_DEAD alone gives dashes, but together with CREW_SUSPENDED or CREW_CLONING the more
    // precise state is shown.
    const Case cases[] = {
        {744, CREW_ACTIVE, "ON STATION"},         {745, CREW_ACTIVE, "FC1 PILOT"},
        {776, CREW_ACTIVE, "FC16 CO-PILOT"},      {777, CREW_ACTIVE, "FC1 EVAC POD"},
        {808, CREW_ACTIVE, "READYING FC16"},      {841, CREW_ACTIVE, "TRANSPORTER"},
        {843, CREW_ACTIVE, "SC 2"},               {858, CREW_ACTIVE, "SEARCHING"},
        {860, CREW_ACTIVE, "MEDIBAY"},            {860, CREW_DEAD | CREW_SUSPENDED, "SUSPENDED"},
        {860, CREW_DEAD | CREW_CLONING, "45% COMPLETE"},
        {861, CREW_ACTIVE, "DETENTION"},          {862, CREW_ACTIVE, "ESCAPED"},
        {864, CREW_ACTIVE, "HIJACKED SC2"},       {880, CREW_ACTIVE, "READY TO DEPLOY"},
        {882, CREW_ACTIVE, "EXTRACT"},            {898, CREW_ACTIVE, "OC 16"},
        {0, CREW_ACTIVE, "REPAIRS DECK 1"},       {738, CREW_ACTIVE, "REPAIRS DECK 1"},
        {12, CREW_ACTIVE, "REPAIRS DECK 2"},      {739, CREW_ACTIVE, "REPAIRS DECK 2"},
        {55, CREW_ACTIVE, "REPAIRS DECK 3"},      {740, CREW_ACTIVE, "REPAIRS DECK 3"},
        {64, CREW_ACTIVE, "REPAIRS DECK 4"},      {741, CREW_ACTIVE, "REPAIRS DECK 4"},
        {65, CREW_ACTIVE, "REPAIRS ON FC1"},      {320, CREW_ACTIVE, "REPAIRS ON FC16"},
        {321, CREW_ACTIVE, "REPAIRS ON SC1"},     {512, CREW_ACTIVE, "REPAIRS ON SC16"},
        {513, CREW_ACTIVE, "REPAIRS ON OC1"},     {736, CREW_ACTIVE, "REPAIRS ON OC16"},
        {737, CREW_ACTIVE, "STATUS UNKNOWN"},     {742, CREW_ACTIVE, "STATUS UNKNOWN"},
        {881, CREW_ACTIVE, "STATUS UNKNOWN"},     {-1, CREW_ACTIVE, "STATUS UNKNOWN"},
        {0x7FFF, CREW_ACTIVE, here.c_str()},      {744, CREW_VACANT, "- - - - -"},
        {744, CREW_DEAD, "- - - - -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " flags " << c.flags);
        m->assignment = int16_t(c.code);
        m->flags = c.flags;
        // Set for every case, though only the cloning text shows it, as 45% COMPLETE.
        m->health = 45;
        EXPECT_STREQ(papi_crew_duty_text(p, 17), c.text);
    }
    // A member that is away is described by its region, not by a ship location.
    m->assignment = CREW_AWAY;
    m->flags = CREW_ACTIVE;
    m->SetRegion(1500);
    const char* place = place_name_by_id(1500);
    // A region without a name is expected as empty text; building a std::string from null would be
    // undefined. Having a string on one side also makes this compare characters, not pointers.
    EXPECT_EQ(papi_crew_duty_text(p, 17), std::string(place ? place : ""));

    // A marine preparing: minutes, a fifth of them with the combat officer
    // on station.
    const struct {
        // The fifth is rounded up: 7 / 5 = 1.4 reads 2 MINS and 1 / 5 = 0.2 reads 1 MIN, in the
        // singular. Only readiness 0 reads as still preparing.
        int readiness;
        bool officer;
        const char* text;
    } readying[] = {{0, true, "PREP FOR COMBAT"},
                    {7, true, "READY IN 2 MINS"},
                    {1, true, "READY IN 1 MIN"},
                    {7, false, "READY IN 7 MINS"}};
    for (const auto& r : readying) {
        marine->assignment = CREW_PREPARING;
        marine->readiness = int8_t(r.readiness);
        // Set in each round, since the officer's post alone decides between 2 and 7 minutes for
        // the same readiness of 7.
        slot(PAPI_COMBAT_OFFICER)->assignment = r.officer ? CREW_ON_STATION : CREW_NO_ASSIGNMENT;
        EXPECT_STREQ(papi_crew_duty_text(p, 77), r.text) << r.readiness << " " << r.officer;
    }
}

TEST_F(CrewSlots, EdgeCasesOfTheRosterAndThePlayer)
{
    // The demo ship has room for four guests and four prisoners, its
    // capacity of each (the occupants beyond it are vacant classes that
    // never come aboard); none is aboard at the start.
    PlayerAssets* p = papi;
    EXPECT_EQ(papi_count_guests(p), 0);
    EXPECT_EQ(papi_count_prisoners(p), 0);
    // Killing slot 0 marks the player killed in action.
    papi_kill_crew_slot(0);
    // The kill call names no ship, so this also shows that it reached the one held in papi.
    EXPECT_TRUE(slot(0)->GetFlags() & CREW_DEAD);
    EXPECT_EQ(p->status, PAPI_STATUS_KIA);
    papi_kill_crew_slot(9);
    EXPECT_TRUE(slot(9)->GetFlags() & CREW_DEAD);

    // An intruder at a ship location is escaped at once; one at a place
    // above 1000 waits away on the planet.
    EXPECT_EQ(papi_add_intruder(p, 7), 197);
    EXPECT_EQ(papi_crew_assignment(p, 197), CREW_ESCAPED);
    EXPECT_EQ(slot(197)->GetLocationId(), 7);
    EXPECT_EQ(papi_count_intruders_aboard(p), 1);
    EXPECT_EQ(papi_add_intruder(p, 1500), 198);
    EXPECT_EQ(papi_crew_assignment(p, 198), CREW_AWAY);
    // The number above 1000 is kept as the region, while the location itself becomes the planet.
    EXPECT_EQ(slot(198)->GetLocationId(), PAPI_LOC_PLANET);
    EXPECT_EQ(slot(198)->GetRegion(), 1500);
    EXPECT_EQ(papi_add_intruder(p, 300), PAPI_NO_SLOT) << "no such location";
    papi_remove_intruder(p, 197);
    EXPECT_TRUE(papi_crew_flags(p, 197) & CREW_VACANT);
    // Slot 198 is still taken, so the search for room begins at the front of the range and does
    // not go on from the last slot given out.
    EXPECT_EQ(papi_add_intruder(p, 7), 197) << "the vacated slot is taken again";

    EXPECT_EQ(papi_add_guest(p, "Ada Rook", 12), 117);
    EXPECT_STREQ(papi_crew_name(p, 117), "Ada Rook");
    EXPECT_EQ(papi_count_guests(p), 1);
    papi_remove_guest(p, 117);
    // Removing a guest also drops the name given on arrival; the slot shows its vacant text again.
    EXPECT_STREQ(papi_crew_name(p, 117), "- - -");
    EXPECT_EQ(papi_add_prisoner(p, 19), 157);
    // A prisoner comes aboard without an assignment, unlike an intruder, who is escaped or away
    // from the start.
    EXPECT_EQ(papi_crew_assignment(p, 157), CREW_NO_ASSIGNMENT);
    // Fills 158 to 160, which with 157 makes the capacity of four, so that the next call must be
    // refused.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(papi_add_prisoner(p, 19), 157 + i);
    EXPECT_EQ(papi_add_prisoner(p, 19), PAPI_NO_SLOT) << "the four taken";

    // Rank: a threshold counts when reached; caste EXPLORER has no rank
    // and no pay.
    p->career = 1;
    p->caste = 2;
    p->experience = 100000;
    EXPECT_EQ(papi_update_rank(p), 4);
    EXPECT_STREQ(papi_rank_name(p), "COMMANDER");
    // Experience is unchanged, yet the rank falls from 4 to 3: the thresholds depend on the career
    // as well.
    p->career = 0;
    EXPECT_EQ(papi_update_rank(p), 3);
    EXPECT_STREQ(papi_rank_name(p), "TACOPS COMMANDER");
    p->caste = 3;
    EXPECT_EQ(papi_update_rank(p), 0);
    // papi_update_rank writes the salary along with the rank, so a change of caste takes effect on
    // pay only through that call.
    EXPECT_EQ(p->salary, 0);
    // Even a rank written by hand has no name while the caste is 3.
    p->rank = 5;
    EXPECT_STREQ(papi_rank_name(p), "UNKNOWN");

    // The player's age: one leap year of 527,040 minutes after the week
    // before the new game.
    const struct {
        // The birthday counts only once it has passed: 10080 + 527040 = 537120 minutes still gives
        // 25, and 537121 gives 26. The next year has 365 days, 525600 minutes, so 1062721 gives
        // 27.
        int32_t elapsed;
        int age;
    } ages[] = {{0, 25}, {10080 + 527040, 25}, {10080 + 527040 + 1, 26}, {10080 + 527040 + 525600 + 1, 27}};
    for (const auto& a : ages) {
        p->elapsed_minutes = a.elapsed;
        EXPECT_EQ(papi_player_age(p), a.age) << a.elapsed;
    }
}

TEST_F(CrewSlots, PayComesEvery720Calls)
{
    PlayerAssets* p = papi;
    struct Case {
        const char* name;
        int caste, status, experience;
        uint64_t paid;
    };
    // Experience 1001 is odd to fix the integer arithmetic: 1001 x 5 = 5005, halved to 2502,
    // whereas halving first would give 2500. In the other three cases nothing is paid at all, not
    // even the half salary of 37500.
    const Case cases[] = {
        {"salary / 2 + experience x 5 / 2", 2, 0, 1001, 37500 + 2502},
        {"caste EXPLORER", 3, 0, 1000, 0},
        {"under court-martial", 2, 1, 1000, 0},
        {"negative experience", 2, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p->caste = int16_t(c.caste);
        p->status = int16_t(c.status);
        p->experience = c.experience;
        // The same salary in every case, so a payment of 0 comes from the caste, status or
        // experience and not from a missing salary.
        p->salary = 75000;
        p->money = 10;
        // The counter must start at 0 for the 720th call to be the paying one; 719 calls leave the
        // money at 10, and paying sets the counter back to 0.
        p->pay_minutes = 0;
        for (int i = 0; i < 719; ++i) papi_pay_step(p);
        EXPECT_EQ(p->money, 10u);
        papi_pay_step(p);
        EXPECT_EQ(p->money, 10u + c.paid);
        EXPECT_EQ(p->pay_minutes, 0);
    }
}

TEST_F(CrewSlots, EscapedOccupantsStealTheCraftTheyReach)
{
    PlayerAssets* p = papi;
    EXPECT_EQ(papi_boarders_step(p), 0) << "nobody escaped";
    // Fixes the thief's draws, so the same theft happens on every run.
    crt_srand(11);
    for (int k = 0; k < 445; ++k) p->items[k] = 5;   // whatever the thief draws is there
    // The stock was written straight into items, so the bays are rebuilt from it before the step
    // runs.
    papi_rebuild_bays(p);
    int before = 0;
    for (int k = 0; k < 445; ++k) before += p->items[k];
    // The location of the first shuttle is a place aboard, so this intruder is escaped at once and
    // already at the craft.
    ASSERT_EQ(papi_add_intruder(p, CREW_AT_SHUTTLE_1), 197);
    ASSERT_TRUE(papi_crew_aboard(p, 197));
    EXPECT_EQ(papi_boarders_step(p), 0 + 1) << "shuttle 0: n + 1";
    EXPECT_EQ(p->shuttles[0].state, CRAFT_STOLEN);
    int after = 0, cargo = 0;
    for (int k = 0; k < 445; ++k) {
        // Summed over the same 445 kinds as before, so the goods missing from the hold can be
        // matched against the goods in the shuttle, whatever kinds were drawn.
        after += p->items[k];
        cargo += p->shuttles[0].cargo[k];
    }
    EXPECT_GT(cargo, 0);
    EXPECT_EQ(before - after, cargo) << "the cargo came out of the hold";
    EXPECT_TRUE(papi_find_event(p, 307, 0, 0)) << "the combat officer's report";
    EXPECT_TRUE(papi_find_event(p, 269, 0, 0)) << "the tactical officer's report";

    // Frees slot 197 and takes the first thief out of the next step, whose result then belongs to
    // the fighter alone.
    papi_remove_intruder(p, 197);
    // Locations and craft indexes run in step: the location after CREW_AT_FIGHTER_1 is
    // fighters[1], and the step returns 1 + 6 = 7.
    ASSERT_EQ(papi_add_intruder(p, CREW_AT_FIGHTER_1 + 1), 197);
    EXPECT_EQ(papi_boarders_step(p), 1 + 6) << "fighter 1: n + 6";
    EXPECT_EQ(p->fighters[1].state, CRAFT_STOLEN);
}

TEST_F(CrewSlots, MarineSecurityIsReproducibleUnderOneSeed)
{
    std::vector<int> runs[2];
    for (std::vector<int>& run : runs) {
        // Each run gets a new ship, since the step changes the marines' assignments and a second
        // step on the same ship would start from other conditions.
        start_with_forty_marines();
        papi_add_intruder(papi, 7);
        papi_add_intruder(papi, 7);
        // Seeded after all the setup, so draws made while building the ship cannot shift those of
        // the step.
        crt_srand(3);
        papi_marine_security_step(papi);
        run = marine_codes();
    }
    EXPECT_EQ(runs[0], runs[1]);
    int searching = 0, on_station = 0;
    for (int code : runs[0]) {
        // The comparison adds 1 or 0, so each sum is a head count.
        searching += code == CREW_SEARCHING;
        on_station += code == CREW_ON_STATION;
    }
    EXPECT_EQ(searching, 5);
    EXPECT_EQ(on_station, 10) << "five relieved from the off-duty marines";
    EXPECT_TRUE(papi_find_event(papi, 300, 0, 0));
    EXPECT_TRUE(papi_find_event(papi, 301, 0, 0)) << "the search is out";
    EXPECT_FALSE(papi_find_event(papi, 302, 0, 0));
    EXPECT_FALSE(papi_find_event(papi, 299, 0, 0));
}

// With nobody to search for, searchers are not recalled, a tired one goes
// off duty (relieved by a fit marine on duty), and the threat reports clear.
TEST_F(CrewSlots, MarineSecurityWithoutAThreat)
{
    start_with_forty_marines();
    PlayerAssets* p = papi;
    // Both reports are put in by hand, so their absence at the end proves that the step cleared
    // them.
    papi_add_event(p, 299, 0, 0);
    papi_add_event(p, 300, 0, 0);
    CrewMember* fit = slot(PAPI_FIRST_MARINE + 20);
    CrewMember* tired = slot(PAPI_FIRST_MARINE + 21);
    fit->Assign(CREW_SEARCHING);
    tired->Assign(CREW_SEARCHING);
    // The one difference between the two searchers; fatigue of 40 is enough for the step to take
    // this one off duty.
    tired->SetFatigue(40);
    crt_srand(5);
    papi_marine_security_step(p);
    EXPECT_EQ(fit->GetAssignment(), CREW_SEARCHING);
    EXPECT_EQ(tired->GetAssignment(), CREW_NO_ASSIGNMENT);
    int searching = 0;
    // Counts all marines, because which one becomes the relief is not fixed here. Two searchers
    // went out and one left, so a total of 2 shows that the place was filled.
    for (int code : marine_codes()) searching += code == CREW_SEARCHING;
    EXPECT_EQ(searching, 2) << "the relief and the fit searcher";
    EXPECT_FALSE(papi_find_event(p, 299, 0, 0));
    EXPECT_FALSE(papi_find_event(p, 300, 0, 0));
}

TEST_F(CrewSlots, ActionsMoveHealAndCure)
{
    PlayerAssets* p = papi;
    CrewMember* m = slot(57);
    papi_heal_crew(p, 57);
    EXPECT_EQ(m->healing, 25);
    m->SetFlags(CREW_INFECTED);
    papi_cure_crew(p, 57);
    EXPECT_FALSE(m->GetFlags() & CREW_INFECTED);
    papi_assign_crew(p, 57, CREW_SEARCHING);
    EXPECT_EQ(papi_crew_assignment(p, 57), CREW_SEARCHING);
    papi_unassign_crew(p, 57);
    EXPECT_EQ(papi_crew_assignment(p, 57), CREW_NO_ASSIGNMENT);
    // The slot function must agree with the member's own colour, not with a fixed value.
    EXPECT_EQ(papi_crew_list_color(p, 57), m->ListColor());

    // Planet and space always take a member; a full location does not.
    ShipLocation* bridge = papi_ship_location(p, CREW_AT_BRIDGE);
    EXPECT_TRUE(papi_move_crew_to_location(p, m, PAPI_LOC_SPACE));
    EXPECT_EQ(m->GetLocationId(), PAPI_LOC_SPACE);
    EXPECT_TRUE(papi_move_crew_to_location(p, m, PAPI_LOC_PLANET));
    ShipLocation* full = papi_ship_location(p, CREW_AT_FIGHTER_1);
    // Fills the fighter with engineers only; stopping before PAPI_FIRST_MEDIC keeps the medic in
    // slot 57, whose refusal is tested next, out of it.
    for (int s = 17; s < PAPI_FIRST_MEDIC && full->HasRoom(); ++s) papi_move_crew_to_location(p, slot(s), CREW_AT_FIGHTER_1);
    // Without a full location the refusal below would test nothing, so the test stops here.
    ASSERT_FALSE(full->HasRoom());
    EXPECT_FALSE(papi_move_crew_to_location(p, m, CREW_AT_FIGHTER_1));
    EXPECT_EQ(m->GetLocationId(), PAPI_LOC_PLANET) << "refused: it stays";
    EXPECT_TRUE(papi_move_crew_to_location(p, m, CREW_AT_BRIDGE));
    EXPECT_EQ(m->GetLocation(), bridge);

    // A member that has no location is put into one; one that has is not.
    m->GetLocation()->RemoveOccupant(m);
    papi_put_crew_at_location(p, 57, CREW_AT_MEDIBAY);
    EXPECT_EQ(m->GetLocationId(), CREW_AT_MEDIBAY);
    // Unlike papi_move_crew_to_location, this call does not transfer a member that is already
    // somewhere; it leaves it in the medibay.
    papi_put_crew_at_location(p, 57, CREW_AT_BRIDGE);
    EXPECT_EQ(m->GetLocationId(), CREW_AT_MEDIBAY);

    // Kills and ratings belong to the pilots and the commander.
    papi_crew_add_kill(0);
    papi_crew_add_kill(9);
    papi_crew_add_kill(9);
    papi_crew_add_kill(57);
    EXPECT_EQ(papi_crew_kills(0), 1);
    EXPECT_EQ(papi_crew_kills(9), 2);
    // The kill added for the medic is dropped without an error.
    EXPECT_EQ(papi_crew_kills(57), 0);
    auto* pilot = dynamic_cast<CrewPilot*>(slot(9));
    ASSERT_NE(pilot, nullptr);
    // Kind 0 is the general skill and kind 1 a pilot's dog fighting; for the medic, kind 1 falls
    // back to the general skill.
    EXPECT_EQ(papi_crew_rating(9, 0), pilot->SkillRating());
    EXPECT_EQ(papi_crew_rating(9, 1), pilot->dog_fighting);
    EXPECT_EQ(papi_crew_rating(57, 1), m->SkillRating());
}

// The ship is lost with everyone and everything aboard.
TEST_F(CrewSlots, LosingTheShipLosesEverything)
{
    PlayerAssets* p = papi;
    // Both places are filled first, so that finding them empty afterwards shows they were cleared.
    p->dock_location = "FLEETCOMHQ";
    p->current_destination = "MARSZ";
    papi_lose_all_craft(p);
    EXPECT_TRUE(slot(0)->GetFlags() & CREW_DEAD);
    EXPECT_TRUE(slot(57)->GetFlags() & CREW_DEAD);
    EXPECT_EQ(p->status, PAPI_STATUS_KIA);
    // Stops at the first kind left over, so a failure does not print a line for every kind.
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k) ASSERT_EQ(p->items[k], 0) << k;
    EXPECT_EQ(p->fighters[0].state, CRAFT_DESTROYED);
    EXPECT_EQ(p->shuttles[0].state, CRAFT_DESTROYED);
    EXPECT_EQ(p->dock_location, "");
    EXPECT_EQ(p->current_destination, "");
    EXPECT_EQ(p->lost_craft_word, 3);
}

TEST_F(CrewSlots, SlotsOutsideTheTableNameNobody)
{
    PlayerAssets* p = papi;
    // Killing slot 0 would change this to killed in action, so the comparison at the end catches a
    // bad slot number that is taken for the player's.
    const int16_t status = p->status;
    // 237 is the first number past the last intruder slot, 236, and -1 lies just below the first
    // slot.
    for (int s : {255, 300, -1, 237}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(papi_crew_slot(p, s), nullptr);
        EXPECT_EQ(papi_crew_flags(p, s), CREW_VACANT);
        EXPECT_EQ(papi_crew_assignment(p, s), CREW_NO_ASSIGNMENT);
        EXPECT_FALSE(papi_crew_aboard(p, s));
        // These calls report nothing; they must simply return and change nothing, as must the
        // other actions on the slot below.
        papi_kill_crew_slot(s);
        papi_heal_crew(p, s);
        papi_cure_crew(p, s);
        papi_assign_crew(p, s, CREW_ON_STATION);
        papi_unassign_crew(p, s);
        papi_put_crew_at_location(p, s, CREW_AT_BRIDGE);
        papi_remove_guest(p, s);
        papi_remove_prisoner(p, s);
        papi_remove_intruder(p, s);
        papi_crew_add_kill(s);
        EXPECT_EQ(papi_crew_kills(s), 0);
        EXPECT_EQ(papi_crew_rating(s, 0), 0);
        EXPECT_EQ(papi_crew_list_color(p, s), CREW_COLOUR_GREY);
        EXPECT_STREQ(papi_crew_name(p, s), "");
        EXPECT_STREQ(papi_crew_duty_text(p, s), "- - - - -");
        // Here the number is used as a location id, with a real member, so only the location can
        // be the cause of the refusal.
        EXPECT_FALSE(papi_move_crew_to_location(p, slot(0), s)) << "no such location either";
    }
    EXPECT_EQ(p->status, status);
    EXPECT_FALSE(papi_move_crew_to_location(p, nullptr, CREW_AT_BRIDGE));
    // A null ship is answered like an unknown slot, with 0 and empty text.
    EXPECT_EQ(papi_count_officers(nullptr), 0);
    EXPECT_STREQ(papi_crew_name(nullptr, 0), "");
}

TEST(PapiRecordNames, TablesAndUnknownValues)
{
    PlayerAssets p;
    // The named castes have gaps: 15 has a name while its neighbours 14 and 16 do not, so a single
    // upper limit would not be enough.
    const struct {
        int caste;
        const char* name;
    } castes[] = {{0, "EARTHCOM"}, {3, "EXPLORER"}, {4, "UNKNOWN"}, {12, "UNKNOWN"}, {14, "UNKNOWN"},
                  {15, "COMMERCIAL"}, {16, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& c : castes) {
        p.caste = int16_t(c.caste);
        EXPECT_STREQ(papi_caste_name(&p), c.name) << c.caste;
    }
    const struct {
        int mode;
        const char* name;
    } modes[] = {{0, "ROAM"}, {1, "CAMPAIGN"}, {2, "INSTANT ACTION"}, {3, "UNKNOWN"}};
    for (const auto& m : modes) {
        p.game_mode = int16_t(m.mode);
        EXPECT_STREQ(papi_game_mode_name(&p), m.name) << m.mode;
    }
    // 9 is named and 10 is not, which checks the upper end of the careers.
    p.career = 9;
    EXPECT_STREQ(papi_career_name(&p), "SPACE FORCE MARINE");
    p.career = 10;
    EXPECT_STREQ(papi_career_name(&p), "UNKNOWN");
    // A rank name needs the career too. The caste is still -1 from the loop above, which does not
    // prevent a name; caste 3 did in the ship test.
    p.career = 4;
    p.rank = 2;
    EXPECT_STREQ(papi_rank_name(&p), "CORPORAL");
    p.status = 6;
    EXPECT_STREQ(papi_status_name(&p), "UNKNOWN");
    p.status = 0;
    EXPECT_STREQ(papi_status_name(&p), "PAPI_STATUSACT") << "the key without the language file";
    // The navpoint's text is returned unchanged, with no table behind it.
    p.jump_navpoint = "SIRIUSZ";
    EXPECT_STREQ(papi_jump_destination(&p), "SIRIUSZ");
}

}  // namespace
