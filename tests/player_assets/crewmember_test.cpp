// The crew member's own life on a small ship: needs that send it to the
// medibay, the galley and a rest place and back to its duty, the tick's
// steps with forced draws, assignments and their history, walking and
// waiting, damage and death, the screens' texts and colours, and the saved
// record with its offsets.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/compartment.h"
#include "player_assets/crewmember.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "tests/player_assets/crew_fixture.h"

namespace {

constexpr int DRAW_LOW = 0;        // every rand_float (n) is 0: each 1 in n comes up
constexpr int DRAW_HIGH = 32767;   // every rand_float (n) is n: no 1 in n comes up

// Quarters, a corridor joining everything, the medibay and the galley (food
// stores over one hold count), a rest place and the planet.
class CrewShip : public ::testing::Test {
protected:
    // The locations get pointers to these three values and not copies, so a test that changes the
    // condition changes it for every place at once, and a meal shows in food and food_bay.
    int16_t ship_condition = SHIP_CONDITION_GREEN;
    int16_t food = 10;
    int16_t food_bay = 0;
    // The second argument is how many members fit: 10 here, 4 in most rooms. The planet has 0,
    // which stands for no limit.
    ShipLocation corridor{16, 10, 0, "DECK 2 AFT CORRIDOR", -1, &ship_condition};
    ShipLocation quarters{9, 4, 0, "PERSONNEL QTRS 1", -1, &ship_condition};
    // The medibay is a food store like the galley and shares its counts, so a hungry member has
    // two candidates and the order of the search matters.
    FoodStoreLocation medibay{17, 4, LOC_MEDIBAY, "MEDIBAY", -1, &ship_condition, nullptr, &food, &food_bay};
    FoodStoreLocation galley{8, 4, 0, "GALLEY", -1, &ship_condition, nullptr, &food, &food_bay};
    ShipLocation library{58, 4, LOC_REST_PLACE, "LIBRARY", -1, &ship_condition};
    ShipLocation planet{LOC_PLANET, 0, 0, "PLANET", -1, &ship_condition};
    // Declared after the locations: the members go first.
    std::unique_ptr<PlayerAssets> assets = std::make_unique<PlayerAssets>();
    PlayerAssets* saved_papi = nullptr;

    void SetUp() override
    {
        // Each place is joined to the corridor alone, so going from one room to another takes two
        // walk steps.
        for (ShipLocation* l : {&quarters, static_cast<ShipLocation*>(&medibay), static_cast<ShipLocation*>(&galley),
                                &library, &planet})
            join(corridor, *l);
        saved_papi = papi;
        papi = assets.get();
        // The damage state lies outside the assets, so it is reset before and after each test and
        // not carried into the next.
        papi_damage_reset();
        crt_srand(1);
    }
    void TearDown() override
    {
        // Some tests leave a draw held when they end. Releasing it here keeps it from reaching
        // later tests.
        crt_rand_release();
        papi_damage_reset();
        papi = saved_papi;
    }

    static void join(ShipLocation& a, ShipLocation& b)
    {
        // A link leads one way, so a passage needs one from each side.
        a.Link(&b);
        b.Link(&a);
    }

    // A member of the test class in a crew slot: on station in the
    // corridor, off duty in the quarters, resting in the library.
    TestCrew* member(int slot, ShipLocation& at, int16_t code = CREW_ON_STATION)
    {
        // The assets' crew slot owns the new member; the location merely lists it.
        TestCrew* m = new TestCrew("Crew");
        m->Init(slot, false);
        m->rest_places = {58};
        m->station = 16;
        m->quarters = 9;
        m->PlaceAt(&at);
        // Written directly and not through Assign, which would choose a destination for the code
        // and clear the history.
        m->assignment = code;
        // A loop over cases can ask for the same slot again: the former member is removed before
        // its place is taken.
        drop(slot);
        assets->crew[slot] = m;
        return m;
    }

    // Out of its location (the list does not own it) and deleted.
    void drop(int slot)
    {
        // The location still lists the member, so it must leave before it is deleted, or the list
        // would keep a pointer to freed memory.
        if (CrewMember* old = assets->crew[slot]) old->Vacate();
        delete assets->crew[slot];
        assets->crew[slot] = nullptr;
    }

    // One game minute of every member: its tick, then its walk step.
    void minute()
    {
        // Every tick runs before the first walk step, so a member sets out in the same minute in
        // which it decides to go.
        for (CrewMember* m : assets->crew)
            if (m) m->Tick();
        for (CrewMember* m : assets->crew)
            if (m) m->WalkStep();
    }

    // One tick with every draw forced to the value.
    static void tick_held(CrewMember* m, int draw)
    {
        crt_rand_hold(draw);
        m->Tick();
        crt_rand_release();
    }

    static void expect_life(const CrewMember* m, int life, int fatigue, int recovery)
    {
        EXPECT_EQ(m->GetHealth(), life);
        // GetInjury is the reader for the fatigue value, which is why the fatigue argument is
        // compared with it.
        EXPECT_EQ(m->GetInjury(), fatigue);
        EXPECT_EQ(m->recovery, recovery);
    }

    std::vector<uint8_t> records() const
    {
        ByteWriter out;
        for (CrewMember* m : assets->crew)
            if (m) m->Save(out);
        return out.bytes();
    }

    int messages_of(int number) const
    {
        int n = 0;
        // Counts the messages the assets still hold, so an unchanged number after an action means
        // that no new one was sent.
        for (const MessageRecord* r : assets->messages)
            if (r->number == number) ++n;
        return n;
    }
};

// --- a few hours aboard ---------------------------------------------------------------------

TEST_F(CrewShip, AnInfectedMemberGoesToTheMedibayUnder860AndBackWhenCured)
{
    TestCrew* m = member(20, quarters);
    m->SetFlags(CREW_INFECTED);
    // No draw is held: an infected member away from a medibay is sent there at its first tick,
    // whatever it draws.
    m->Tick();
    EXPECT_EQ(m->GetAssignment(), CREW_MEDIBAY);
    EXPECT_EQ(m->PrevAssignment(), CREW_ON_STATION);
    EXPECT_EQ(m->GetDestinationId(), 17);
    // The way from the quarters leads through the corridor, one location a step, so the second
    // step arrives.
    m->WalkStep();
    EXPECT_EQ(m->GetLocation(), &corridor);
    m->WalkStep();
    EXPECT_EQ(m->GetLocation(), &medibay);
    EXPECT_EQ(medibay.OccupantCount(), 1);
    EXPECT_EQ(quarters.OccupantCount(), 0);

    for (int i = 0; i < 200 && m->GetAssignment() != CREW_ON_STATION; ++i) minute();
    EXPECT_FALSE(m->GetFlags() & CREW_INFECTED) << "cured at the medibay";
    EXPECT_EQ(m->GetAssignment(), CREW_ON_STATION) << "and back to its remembered duty";
    // One step is enough to reach the corridor from the medibay. The others find the member at its
    // destination and leave it there.
    for (int i = 0; i < 3; ++i) m->WalkStep();
    EXPECT_EQ(m->GetLocation(), &corridor);
}

TEST_F(CrewShip, AHungryMemberEatsAtTheGalleyAndTheHoldCountDrops)
{
    // Off duty, so that the quarters are where it belongs once it has been fed.
    TestCrew* m = member(20, quarters, CREW_NO_ASSIGNMENT);
    m->hunger = CREW_HUNGRY;
    m->Tick();
    EXPECT_EQ(m->GetDestinationId(), 8) << "the galley is tried before the medibay";
    int minutes = 0;
    while (food == 10 && minutes++ < 100) minute();
    EXPECT_EQ(food, 9);
    // What leaves the food count goes into the bay count: 10 and 0 become 9 and 1.
    EXPECT_EQ(food_bay, 1);
    EXPECT_LT(m->hunger, CREW_HUNGRY);
    EXPECT_EQ(m->GetDestinationId(), 9) << "fed, back to its quarters";
}

TEST_F(CrewShip, ATiredMemberRestsAndReturnsToItsDutyAtLife90AndFatigue10)
{
    TestCrew* m = member(20, corridor);
    // Life 80 and fatigue 86 both miss the bounds for a return, so the member has to rest until
    // each is met.
    m->SetHealth(80);
    m->SetFatigue(86);
    m->Tick();
    EXPECT_EQ(m->GetAssignment(), CREW_NO_ASSIGNMENT);
    EXPECT_EQ(m->PrevAssignment(), CREW_ON_STATION);
    EXPECT_EQ(m->GetDestinationId(), 58);
    int minutes = 0;
    int life_at_return = 0, fatigue_at_return = 0;
    while (minutes++ < 400) {
        // Taken before the minute runs, because the return happens inside it. These are the values
        // of the last minute in which it was not yet fit.
        const int life = m->GetHealth(), tiredness = m->GetInjury();
        minute();
        if (m->GetAssignment() == CREW_ON_STATION) {
            life_at_return = life;
            fatigue_at_return = tiredness;
            break;
        }
        // The library is one step from the corridor, so the member is there from the first minute
        // on and must not leave early.
        ASSERT_EQ(m->GetLocation(), &library) << "rests until it is fit";
    }
    EXPECT_EQ(m->GetAssignment(), CREW_ON_STATION);
    EXPECT_GE(m->GetHealth(), 90);
    EXPECT_LE(m->GetInjury(), 10);
    // At the last look before the return, life was at most one point short of 90 and fatigue at
    // most one above 10, so it does not rest much beyond the bounds.
    EXPECT_GE(life_at_return, 89) << "fit within one minute of its return";
    EXPECT_LE(fatigue_at_return, 11);
    EXPECT_EQ(m->GetLocation(), &corridor) << "walked back in the same minute";
}

TEST_F(CrewShip, TheSameSeedGivesTheSameRecords)
{
    auto run = [&](unsigned seed) {
        // All slots are emptied and the food refilled, so a run starts from the same state as the
        // one before and differs by its seed alone.
        for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot) drop(slot);
        food = 10;
        crt_srand(seed);
        // The four members are sick, hungry, tired and on the planet, so the run passes through
        // different branches and their draws.
        member(20, quarters)->SetFlags(CREW_INFECTED);
        member(21, corridor, CREW_NO_ASSIGNMENT)->hunger = CREW_HUNGRY;
        member(22, library)->SetFatigue(90);
        member(23, planet, CREW_AWAY);
        for (int i = 0; i < 300; ++i) minute();
        std::vector<uint8_t> bytes = records();
        // The food count is not part of the members' records, so it is added to the bytes
        // compared.
        bytes.push_back(uint8_t(food));
        return bytes;
    };
    const std::vector<uint8_t> first = run(7);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

// --- the tick's steps ------------------------------------------------------------------------

TEST_F(CrewShip, VacantAndDeadMembersAreUntouchedByTheTick)
{
    for (uint16_t f : {CREW_VACANT, CREW_DEAD}) {
        SCOPED_TRACE(f);
        TestCrew* m = member(20, quarters);
        m->flags = f;
        m->hunger = CREW_HUNGRY;
        m->healing = 20;
        ByteWriter before;
        m->Save(before);
        crt_srand(3);
        m->Tick();
        ByteWriter after;
        m->Save(after);
        EXPECT_EQ(after.bytes(), before.bytes());
        EXPECT_EQ(m->healing, 20);
        // The first value after seed 3 is noted, then the tick runs right after the same seeding.
        // If the next value is still that first one, the tick took none from the sequence. This
        // matters for seeded runs, where a stray draw would shift those of the other members.
        crt_srand(3);
        const int first = crt_rand();
        crt_srand(3);
        m->Tick();
        EXPECT_EQ(crt_rand(), first) << "no draw taken";
    }
}

// With every draw at its top, a tick at the corridor with no needs changes
// only the three counters (+3 each) and what the case sets up.
TEST_F(CrewShip, TickStepsWithForcedDraws)
{
    // pool is the healing field: treatment still to be turned into life. The _after columns give
    // the state after one tick.
    struct Case {
        const char* what;
        int draw;
        int life, fatigue, recovery, pool;
        uint16_t flags;
        ShipLocation* at;
        int life_after, fatigue_after, recovery_after, pool_after;
        uint16_t flags_after;
    };
    // A tick moves at most 5 of the pool into life, so 20 leaves 15, while at life 98 the rest is
    // dropped once 100 is reached. High draws first add 3 to recovery: 17 becomes 20, which is
    // spent on one point of life. At fatigue 100, 35 becomes 38, of which 30 goes along with 3
    // life, leaving 8.
    const Case cases[] = {
        {"a pool of 3", DRAW_HIGH, 90, 0, 0, 3, 0, &corridor, 93, 0, 3, 0, 0},
        {"a pool of 20", DRAW_HIGH, 90, 0, 0, 20, 0, &corridor, 95, 0, 3, 15, 0},
        {"a pool past full life", DRAW_HIGH, 98, 0, 0, 20, 0, &corridor, 100, 0, 3, 0, 0},
        {"fatigue 100 pays life while recovery lasts", DRAW_HIGH, 100, 100, 35, 0, 0, &corridor, 97, 100, 8, 0, 0},
        {"recovery buys life", DRAW_HIGH, 80, 0, 17, 0, 0, &corridor, 81, 0, 0, 0, 0},
        {"sick, every 1 in 15 comes up", DRAW_LOW, 80, 20, 0, 0, CREW_RADIATED, &quarters, 79, 21, 0, 0,
         CREW_RADIATED},
        {"the planet radiates and infects", DRAW_LOW, 80, 20, 0, 0, 0, &planet, 79, 21, 0, 0,
         CREW_RADIATED | CREW_INFECTED},
        {"the planet, no draw below 2", DRAW_HIGH, 80, 20, 0, 0, 0, &planet, 80, 20, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCrew* m = member(20, *c.at, CREW_AWAY);
        m->SetHealth(c.life);
        m->SetFatigue(c.fatigue);
        m->recovery = uint8_t(c.recovery);
        m->healing = int16_t(c.pool);
        // The flags are replaced as a whole, so a sickness is present only where the case names
        // it.
        m->flags = uint16_t(CREW_ACTIVE | c.flags);
        tick_held(m, c.draw);
        expect_life(m, c.life_after, c.fatigue_after, c.recovery_after);
        EXPECT_EQ(m->healing, c.pool_after);
        // ACTIVE is masked out, so the column lists just the sicknesses.
        EXPECT_EQ(m->GetFlags() & ~CREW_ACTIVE, c.flags_after);
    }
}

TEST_F(CrewShip, SickMembersAreCuredAtAMedibayAndSentThereFromElsewhere)
{
    TestCrew* there = member(20, medibay, CREW_MEDIBAY);
    there->SetFlags(CREW_INFECTED | CREW_RADIATED);
    // This hold is replaced by the high one below and never released here; TearDown does that. The
    // last member therefore also ticks with high draws.
    crt_rand_hold(DRAW_LOW);
    there->Tick();
    EXPECT_FALSE(there->GetFlags() & (CREW_INFECTED | CREW_RADIATED)) << "1 in 5 came up";

    TestCrew* held = member(21, medibay, CREW_MEDIBAY);
    held->SetFlags(CREW_INFECTED);
    crt_rand_hold(DRAW_HIGH);
    held->Tick();
    EXPECT_TRUE(held->GetFlags() & CREW_INFECTED) << "1 in 5 did not come up";

    TestCrew* away = member(22, galley, CREW_ON_STATION);
    away->SetFlags(CREW_INFECTED);
    away->Tick();
    EXPECT_EQ(away->GetAssignment(), CREW_MEDIBAY);
    EXPECT_EQ(away->GetDestinationId(), 17);
    // A second push would move the medibay code into the previous place and the duty to return to
    // would be one step further back.
    away->Tick();
    EXPECT_EQ(away->PrevAssignment(), CREW_ON_STATION) << "bound for the medibay: not pushed again";
}

// 12.112's cases: rest at fatigue 86, not at 85; the return at life 90 and
// fatigue 10, not at 89 or 11.
TEST_F(CrewShip, DecisionsAtTheirBounds)
{
    // previous is the remembered code, with -1 for none. A member under SEARCHING with a
    // remembered duty shows whether the tick sends it back.
    struct Case {
        const char* what;
        int life, fatigue;
        int16_t code, previous;
        int16_t code_after;
        int destination_after;
    };
    // Each bound is tested with its neighbour. A return needs both values: life 89 fails with
    // fatigue 10, and fatigue 11 fails with life 90. The medibay takes life 14 but not 15.
    const Case cases[] = {
        {"fatigue 86 rests", 100, 86, CREW_ON_STATION, -1, CREW_NO_ASSIGNMENT, 58},
        {"fatigue 85 does not", 100, 85, CREW_ON_STATION, -1, CREW_ON_STATION, 16},
        {"life 90, fatigue 10 returns", 90, 10, CREW_SEARCHING, CREW_ON_STATION, CREW_ON_STATION, 16},
        {"life 89 stays", 89, 10, CREW_SEARCHING, CREW_ON_STATION, CREW_SEARCHING, 16},
        {"fatigue 11 stays", 90, 11, CREW_SEARCHING, CREW_ON_STATION, CREW_SEARCHING, 16},
        {"life 14 goes to the medibay", 14, 0, CREW_ON_STATION, -1, CREW_MEDIBAY, 17},
        {"life 15 does not", 15, 0, CREW_ON_STATION, -1, CREW_ON_STATION, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCrew* m = member(20, corridor, c.code);
        m->SetHealth(c.life);
        m->SetFatigue(c.fatigue);
        // Set by hand, since member() fills in just the current code.
        m->previous_assignment = c.previous;
        tick_held(m, DRAW_HIGH);
        EXPECT_EQ(m->GetAssignment(), c.code_after);
        EXPECT_EQ(m->GetDestinationId(), c.destination_after);
    }
}

TEST_F(CrewShip, ExerciseTakesThePlaceOfTheUninhabitableHarm)
{
    CompartmentRecord life_support;
    life_support.Init(14, 14);
    int16_t power = 5;
    // The compartment reads the power through this pointer, so setting the local variable to 0 in
    // a case makes the room uninhabitable.
    life_support.SetPowerLink(&power);
    struct Case {
        const char* what;
        int16_t stored;
        int16_t power;
        int draw;
        int life_after, fatigue_after, recovery_after, experience_after;
        bool flees;
    };
    // Exercise with high draws gives recovery 3 + 10 = 13 and experience 6; with low draws it
    // takes one point off fatigue. The third case has no power but the same result as the first,
    // so the harm is left out. Without exercise the harm is 4 points of life and fatigue at the
    // top draw and 1 at the lowest.
    const Case cases[] = {
        {"exercise, high draws", LOC_PROPERTY2, 5, DRAW_HIGH, 100, 20, 13, 6, false},
        {"exercise, low draws", LOC_PROPERTY2, 5, DRAW_LOW, 100, 19, 0, 0, false},
        {"exercise where nothing is habitable", LOC_PROPERTY2, 0, DRAW_HIGH, 100, 20, 13, 6, false},
        {"not habitable: harm and flight", 0, 0, DRAW_HIGH, 96, 24, 3, 0, true},
        {"not habitable, low draws", 0, 0, DRAW_LOW, 99, 21, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShipLocation gym(57, 4, c.stored, "FITNESS CENTER", -1, &ship_condition, &life_support);
        join(gym, corridor);
        power = c.power;
        TestCrew* m = member(20, gym, CREW_NO_ASSIGNMENT);
        m->SetFatigue(20);
        tick_held(m, c.draw);
        expect_life(m, c.life_after, c.fatigue_after, c.recovery_after);
        EXPECT_EQ(m->experience, c.experience_after);
        // A member that flees heads for the corridor, the one neighbour of the gym. Otherwise its
        // destination remains the gym, 57.
        EXPECT_EQ(m->GetDestinationId(), c.flees ? 16 : 57);
        // The gym lives for one pass of the loop, so the member and the corridor's link to it must
        // both be gone before it is destroyed.
        drop(20);
        corridor.Unlink(&gym);
    }
}

// --- assignments ------------------------------------------------------------------------------

TEST_F(CrewShip, AssignSendsTheCommonCodesToTheirPlaces)
{
    ShipLocation fighter3{61, 1, 0, "FC 3"}, shuttle2{76, 4, 0, "SC 2"}, other1{91, 4, 0, "OC 1"},
        detention{19, 4, 0, "DETENTION HOLD"}, transporter{5, 4, 0, "TRANSPORTER ROOM"};
    for (ShipLocation* l : {&fighter3, &shuttle2, &other1, &detention, &transporter}) join(corridor, *l);
    const struct {
        // The first six codes lead to a place of their own. 744, 858 and 900 leave the destination
        // at the corridor, 16.
        int code, destination;
    } cases[] = {{747, 61}, {843, 76}, {883, 91}, {860, 17}, {861, 19}, {841, 5}, {744, 16}, {858, 16}, {900, 16}};
    TestCrew* m = member(20, corridor);
    // Without a station of its own, the member has no place to be sent to by an on-station code.
    m->station = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The history gets a value other than -1, so that the two checks below show Assign
        // clearing it.
        m->older_assignment = m->previous_assignment = 1;
        // Puts the destination back to the corridor, so a code that sends nowhere cannot pass with
        // the place left by the case before.
        m->GoTo(16);
        m->Assign(c.code);
        EXPECT_EQ(m->GetAssignment(), c.code);
        EXPECT_EQ(m->PrevAssignment(), -1);
        EXPECT_EQ(m->PrevAssignment2(), -1);
        EXPECT_EQ(m->GetDestinationId(), c.destination);
    }
}

TEST_F(CrewShip, TheTransporterReportComesOnceWhileTheTransporterIsDamaged)
{
    // Slot 6 is the medical officer's, and member() puts him on station by default, as the report
    // requires.
    TestCrew* officer = member(6, medibay);
    TestCrew* m = member(20, corridor);
    m->Assign(CREW_TRANSPORTER);
    EXPECT_EQ(messages_of(352), 0) << "the transporter is whole";
    papi_damage_system(6, 20);
    m->Assign(CREW_TRANSPORTER);
    // The second assignment finds the event of the first still pending, so the count stays at 1.
    m->Assign(CREW_TRANSPORTER);
    EXPECT_EQ(messages_of(352), 1);
    EXPECT_TRUE(papi_find_event(papi, 352, 0, 0));
    // With the event gone and the transporter still damaged, the officer's absence is the one
    // reason left for silence.
    papi_remove_event(papi, 352, 0, 0);
    officer->assignment = CREW_NO_ASSIGNMENT;
    m->Assign(CREW_TRANSPORTER);
    EXPECT_EQ(messages_of(352), 1) << "the medical officer is not on station";
}

TEST_F(CrewShip, TheAssignmentHistory)
{
    TestCrew* m = member(20, corridor, CREW_ON_STATION);
    // A push moves the current code to previous and previous to older. After two pushes on-station
    // has reached the oldest place.
    m->PushAssignment(CREW_SEARCHING, 9);
    m->PushAssignment(CREW_MEDIBAY, 17);
    EXPECT_EQ(m->GetAssignment(), CREW_MEDIBAY);
    EXPECT_EQ(m->PrevAssignment(), CREW_SEARCHING);
    EXPECT_EQ(m->PrevAssignment2(), CREW_ON_STATION);
    EXPECT_EQ(m->GetDestinationId(), 17);

    struct Case {
        int16_t dropped;
        int16_t older, previous, current;
        int destination;
    };
    // Dropping the older code empties its place; dropping the previous one lets the older move up.
    // Dropping the current code returns to the previous one through Assign, which clears the
    // history, so both others are -1 even though on-station was remembered. A code that is not
    // held changes nothing.
    const Case cases[] = {
        {CREW_ON_STATION, -1, CREW_SEARCHING, CREW_MEDIBAY, 17},
        {CREW_SEARCHING, -1, CREW_ON_STATION, CREW_MEDIBAY, 17},
        {CREW_MEDIBAY, -1, -1, CREW_SEARCHING, 17},   // back to searching: Assign sends nowhere
        {CREW_DETAINED, CREW_ON_STATION, CREW_SEARCHING, CREW_MEDIBAY, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped);
        m->older_assignment = CREW_ON_STATION;
        m->previous_assignment = CREW_SEARCHING;
        m->assignment = CREW_MEDIBAY;
        m->GoTo(17);
        m->DropAssignment(c.dropped);
        EXPECT_EQ(m->PrevAssignment2(), c.older);
        EXPECT_EQ(m->PrevAssignment(), c.previous);
        EXPECT_EQ(m->GetAssignment(), c.current);
        EXPECT_EQ(m->GetDestinationId(), c.destination);
    }
    // Nothing remembered: no assignment, and off to the quarters.
    m->older_assignment = m->previous_assignment = -1;
    // Popping an empty history gives off duty. Dropping the current code with nothing behind it,
    // as below, ends the same way.
    m->PopAssignment();
    EXPECT_EQ(m->GetAssignment(), CREW_NO_ASSIGNMENT);
    EXPECT_EQ(m->GetDestinationId(), 9);
    m->assignment = CREW_SEARCHING;
    m->DropAssignment(CREW_SEARCHING);
    EXPECT_EQ(m->GetAssignment(), CREW_NO_ASSIGNMENT);
}

// --- walking -----------------------------------------------------------------------------------

TEST_F(CrewShip, ABlockedMemberGivesUpOnTheEleventhBlockedStep)
{
    // Four members fill the medibay, so the fifth can walk up to it but not in.
    for (int i = 0; i < 4; ++i) member(30 + i, medibay, CREW_MEDIBAY);
    TestCrew* m = member(20, corridor);
    m->GoTo(17);
    for (int step = 1; step <= 10; ++step) {
        m->WalkStep();
        // wait starts at -1 and goes up by one a blocked step: 0 after the first and 9 after the
        // tenth. The eleventh resets it and makes the member's own location its destination, so it
        // stops trying.
        EXPECT_EQ(m->wait, step - 1);
        EXPECT_EQ(m->GetDestinationId(), 17);
    }
    m->WalkStep();
    EXPECT_EQ(m->wait, -1);
    EXPECT_EQ(m->GetDestinationId(), 16);
    EXPECT_EQ(m->GetDestination(), &corridor);
    EXPECT_EQ(m->GetLocation(), &corridor);
}

TEST_F(CrewShip, TheEvacuationStepWalksOnlyWhileTheShipIsEvacuated)
{
    const struct {
        int16_t condition;
        uint16_t flags;
        bool moves;
    } cases[] = {{SHIP_CONDITION_RED, CREW_ACTIVE, false},
                 {SHIP_CONDITION_EVACUATE, CREW_ACTIVE, true},
                 {SHIP_CONDITION_EVACUATE, CREW_ACTIVE | CREW_INFECTED, true},
                 {SHIP_CONDITION_EVACUATE, CREW_CLONING, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        ship_condition = c.condition;
        TestCrew* m = member(20, quarters);
        m->flags = c.flags;
        // The galley is two steps away, so a single step that moves the member must leave it in
        // the corridor.
        m->GoTo(8);
        m->EvacuationStep();
        EXPECT_EQ(m->GetLocation(), c.moves ? &corridor : &quarters);
    }
}

TEST_F(CrewShip, CommsAndNavigationOfficersReportOnStationOnce)
{
    TestCrew* comms = member(3, corridor);
    TestCrew* navigation = member(4, corridor);
    // The second step at the station finds the first report's event pending and adds no message.
    comms->WalkStep();
    comms->WalkStep();
    navigation->WalkStep();
    EXPECT_EQ(messages_of(200), 1);
    EXPECT_EQ(messages_of(183), 1);
    // A repair team numbered 3 is not the communications officer.
    papi_remove_event(papi, 200, 0, 0);
    TestCrew team;
    team.Init(3, false);
    team.assignment = CREW_ON_STATION;
    // The team is not in the assets' crew slots. Its number matches the officer's, so the number
    // alone must not trigger the report.
    team.WalkStep();
    EXPECT_EQ(messages_of(200), 1);
    // Off station, or on the way: no report.
    comms->assignment = CREW_NO_ASSIGNMENT;
    comms->WalkStep();
    comms->assignment = CREW_ON_STATION;
    comms->GoTo(9);
    comms->WalkStep();
    EXPECT_EQ(messages_of(200), 1);
}

TEST_F(CrewShip, CanWorkAtByConditionRoomAndDuty)
{
    CompartmentRecord system;
    system.Init(30, 30);
    // Has room for one, so a single occupant is enough to make it full.
    ShipLocation engineering(30, 1, 0, "ENGINEERING", 30, &ship_condition);
    engineering.AddSystem(&system);
    TestCrew* m = member(20, corridor);
    const struct {
        int integrity;
        int16_t code;
        bool occupied, can;
    } cases[] = {{100, CREW_ON_STATION, false, true},   {25, CREW_NO_ASSIGNMENT, false, true},
                 {24, CREW_NO_ASSIGNMENT, false, false}, {24, CREW_ON_STATION, false, true},
                 {10, CREW_ON_STATION, false, true},    {9, CREW_ON_STATION, false, false},
                 {100, CREW_ON_STATION, true, false}};
    TestCrew other;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.integrity);
        system.integrity = int8_t(c.integrity);
        m->assignment = c.code;
        if (c.occupied) engineering.AddOccupant(&other);
        EXPECT_EQ(m->CanWorkAt(&engineering), c.can);
    }
    // The occupant and the system are locals of this test, so the room must not go on listing
    // them.
    engineering.RemoveOccupant(&other);
    engineering.RemoveSystem(&system);
    EXPECT_FALSE(m->CanWorkAt(nullptr));
    EXPECT_TRUE(m->CanWorkAt(&planet)) << "the planet always has room";
}

TEST_F(CrewShip, RelocateOnAHitMovesToTheBestNeighbour)
{
    CompartmentRecord a, b;
    a.Init(40, 40);
    b.Init(41, 41);
    ShipLocation bay(40, 4, 0, "BAY", 40, &ship_condition), next(41, 4, 0, "NEXT", 41, &ship_condition);
    bay.AddSystem(&a);
    next.AddSystem(&b);
    join(bay, next);
    // At integrity 5 the bay is below 10, the bound for a member on station, while the neighbour
    // at 60 is well above it.
    a.integrity = 5;
    b.integrity = 60;
    TestCrew* m = member(20, bay);
    // Event 6 is a hit. The return value is 0 whether the member moves or not, so its location has
    // to be checked.
    EXPECT_EQ(m->Relocate(6), 0);
    EXPECT_EQ(m->GetLocation(), &next);
    EXPECT_EQ(m->Relocate(6), 0) << "it can work there: it stays";
    EXPECT_EQ(m->GetLocation(), &next);
    // The assets own the member and outlive the two local locations, so it must leave them before
    // the test ends.
    m->Vacate();
    bay.RemoveSystem(&a);
    next.RemoveSystem(&b);
}

TEST_F(CrewShip, SearchesByPropertyRestListAndFood)
{
    TestCrew* m = member(20, quarters);
    // The argument is a property bit: 16 finds the medibay, 8 a rest place and 32 food. 256 and 64
    // match nothing aboard.
    EXPECT_EQ(m->Search(16), &medibay);
    // The corridor was built with no property flags, yet it is what a search for 4 finds from the
    // quarters.
    EXPECT_EQ(m->Search(4), &corridor);
    EXPECT_EQ(m->Search(256), nullptr);
    m->rest_places = {12, 58};   // the first is not aboard
    // A rest place is found through the member's own list, tried in order, and an id that is not
    // aboard is passed over. With 12 alone the library is not found although it is a rest place.
    EXPECT_EQ(m->Search(8), &library);
    m->rest_places = {12};
    EXPECT_EQ(m->Search(8), nullptr);
    EXPECT_EQ(m->Search(32), &galley);
    EXPECT_EQ(m->Search(64), nullptr);
    TestCrew nowhere;
    // The search starts from the member's location, so one that stands nowhere finds nothing.
    EXPECT_EQ(nowhere.Search(16), nullptr);
}

// --- damage, death, vacancy ---------------------------------------------------------------------

TEST_F(CrewShip, DamageKillVacateAndRestore)
{
    TestCrew* m = member(20, quarters);
    m->SetHealth(60);
    m->Damage(20);
    EXPECT_EQ(m->GetHealth(), 40);
    // Life fell to 40, which is not above 50, so the damage of 20 is added to fatigue as well.
    EXPECT_EQ(m->GetInjury(), 20);
    // 261 keeps its low byte, 5, so life goes from 40 to 35 and fatigue from 20 to 25.
    m->Damage(256 + 5);   // taken as a byte
    EXPECT_EQ(m->GetHealth(), 35);
    m->SetHealth(80);
    m->Damage(10);
    EXPECT_EQ(m->GetInjury(), 25) << "above 50 no fatigue";
    // 70 from a life of 70 reaches 0, which kills: the flags become DEAD alone, fatigue goes to
    // 100 and the member leaves its location.
    m->Damage(70);
    EXPECT_EQ(m->GetFlags(), CREW_DEAD);
    EXPECT_EQ(m->GetHealth(), 0);
    EXPECT_EQ(m->GetInjury(), 100);
    EXPECT_EQ(m->GetAssignment(), CREW_NO_ASSIGNMENT);
    EXPECT_EQ(m->GetLocation(), nullptr);
    EXPECT_EQ(quarters.OccupantCount(), 0);

    m->flags = CREW_DEAD | CREW_INFECTED | CREW_CLONING;
    // Restore replaces the flags, so the sickness and the cloning are gone together with the
    // death.
    m->Restore();
    EXPECT_EQ(m->GetFlags(), CREW_ACTIVE);
    EXPECT_EQ(m->GetHealth(), 100);
    EXPECT_EQ(m->SkillRating(), 100);

    TestCrew* v = member(21, galley);
    v->Vacate();
    EXPECT_EQ(v->GetFlags(), CREW_VACANT);
    EXPECT_EQ(galley.OccupantCount(), 0) << "a vacated member leaves the occupants";
    EXPECT_EQ(v->GetDestination(), nullptr);
    ByteWriter before;
    v->Save(before);
    v->Kill();
    ByteWriter after;
    v->Save(after);
    EXPECT_EQ(after.bytes(), before.bytes()) << "Kill on VACANT changes nothing";
}

TEST_F(CrewShip, InitActivatesWithTheStartingItems)
{
    TestCrew* m = member(20, quarters);
    // A mark to tell the two forms of Init apart: with true the inventory is kept, with false it
    // is emptied and the starting items are put in.
    m->inventory[100] = 7;
    crt_rand_hold(DRAW_HIGH);
    m->Init(33, true);
    // The rating is 5 plus a draw of up to 15: 20 with the top draw and 5 with the lowest.
    EXPECT_EQ(m->SkillRating(), 20);
    EXPECT_EQ(m->inventory[100], 7);
    crt_rand_hold(DRAW_LOW);
    m->Init(33, false);
    EXPECT_EQ(m->SkillRating(), 5);
    EXPECT_EQ(m->inventory[100], 0);
    EXPECT_EQ(m->inventory[25], 1);
    EXPECT_EQ(m->inventory[26], 2);
    EXPECT_EQ(m->GetAssignment(), -1);
    EXPECT_EQ(m->GetSlot(), 33);
    EXPECT_EQ(m->GetFlags(), CREW_ACTIVE);
    EXPECT_FALSE(m->IsOnStation()) << "assignment -1 is neither on station nor off duty";
}

// --- texts and colours -------------------------------------------------------------------------

TEST(CrewScreens, StatusTextsAndColoursAtTheirBounds)
{
    const struct {
        uint16_t flags;
        const char* text;
        uint32_t colour;
    } statuses[] = {
        {CREW_ACTIVE | CREW_INFECTED | CREW_RADIATED | CREW_READY, "RA/IN/RD", CREW_COLOUR_SICK},
        {CREW_ACTIVE | CREW_RADIATED | CREW_READY, "RAD/RDY", CREW_COLOUR_SICK},
        {CREW_ACTIVE | CREW_RADIATED, "RADIATED", CREW_COLOUR_SICK},
        {CREW_ACTIVE | CREW_INFECTED | CREW_READY, "INF/RDY", CREW_COLOUR_SICK},
        {CREW_ACTIVE | CREW_INFECTED, "INFECTED", CREW_COLOUR_SICK},
        {CREW_ACTIVE | CREW_READY, "READY", CREW_COLOUR_GREEN},
        {CREW_DEAD | CREW_CLONING, "CLONING", CREW_COLOUR_CLONING},
        {CREW_DEAD | CREW_SUSPENDED, "CLONING", CREW_COLOUR_CLONING},
        {CREW_ACTIVE, "ACTIVE", CREW_COLOUR_GREEN},
        {CREW_DEAD, "DEAD", CREW_COLOUR_DEAD},
        {CREW_VACANT, "VACANT", CREW_COLOUR_GREY},
        {CREW_VACANT | CREW_TEMPORARY_DUTY, "VACANT", CREW_COLOUR_GREEN},
    };
    TestCrew m;
    for (const auto& s : statuses) {
        SCOPED_TRACE(s.text);
        m.flags = s.flags;
        EXPECT_STREQ(m.StatusText(), s.text);
        EXPECT_EQ(m.StatusColor(), s.colour);
    }
    m.flags = CREW_ACTIVE;
    // One value is used for life and for fatigue, which run in opposite directions. Life is red
    // below 15 and green from 90; fatigue is green up to 10 and red from 86.
    const struct {
        int value;
        uint32_t health, fatigue;
    } bounds[] = {{14, CREW_COLOUR_RED, CREW_COLOUR_YELLOW},   {15, CREW_COLOUR_YELLOW, CREW_COLOUR_YELLOW},
                  {89, CREW_COLOUR_YELLOW, CREW_COLOUR_RED},   {90, CREW_COLOUR_GREEN, CREW_COLOUR_RED},
                  {85, CREW_COLOUR_YELLOW, CREW_COLOUR_YELLOW}, {86, CREW_COLOUR_YELLOW, CREW_COLOUR_RED},
                  {10, CREW_COLOUR_RED, CREW_COLOUR_GREEN},    {11, CREW_COLOUR_RED, CREW_COLOUR_YELLOW}};
    for (const auto& b : bounds) {
        SCOPED_TRACE(b.value);
        m.SetHealth(b.value);
        m.SetFatigue(b.value);
        EXPECT_EQ(m.HealthColor(), b.health);
        EXPECT_EQ(m.FatigueColor(), b.fatigue);
    }
    const struct {
        int16_t code;
        uint32_t colour;
    } duties[] = {{CREW_NO_ASSIGNMENT, CREW_COLOUR_GREEN}, {CREW_MEDIBAY, CREW_COLOUR_YELLOW},
                  {CREW_ON_STATION, CREW_COLOUR_CYAN}};
    // Life and fatigue are both set to green, so that nothing hides the duty's colour in the list.
    m.SetHealth(100);
    m.SetFatigue(0);
    for (const auto& d : duties) {
        m.assignment = d.code;
        EXPECT_EQ(m.DutyColor(), d.colour);
        EXPECT_EQ(m.ListColor(), d.colour) << "all else green";
    }
    // Fatigue 50 is yellow from here on. The checks below then remove one stronger reason at a
    // time, so that each next colour in the order comes through.
    m.SetFatigue(50);
    m.flags = CREW_ACTIVE | CREW_INFECTED;
    EXPECT_EQ(m.ListColor(), CREW_COLOUR_SICK) << "the status first";
    m.flags = CREW_ACTIVE;
    m.SetHealth(10);
    EXPECT_EQ(m.ListColor(), CREW_COLOUR_RED) << "then the health";
    m.SetHealth(95);
    EXPECT_EQ(m.ListColor(), CREW_COLOUR_YELLOW) << "then the fatigue";
}

// --- the saved record ---------------------------------------------------------------------------

void fill_distinct(CrewMember& m)
{
    // Values that differ from field to field, with unlike high and low bytes, show up two fields
    // that change places or a pair of bytes in the wrong order.
    m.skill_rating = 0x11;
    m.gag = 1;
    m.location_id = 0x0203;
    m.destination_id = 0x0405;
    m.older_assignment = 0x0607;
    m.previous_assignment = 0x0809;
    m.assignment = 0x0A0B;
    m.flags = 0x0C0D;
    m.zone = 0x0E0F;
    m.region = 0x1011;
    m.health = 0x12;
    m.fatigue = 0x13;
    m.recovery = 0x14;
    m.rest_counter = 0x15;
    m.hunger = 0x1617;
    m.experience = 0x1819;
    m.slot = 0x1A1B;
    // The item's index stands in the high byte, so a shifted item is noticed. From 256 on it no
    // longer fits: for 461 the sum is 0x1CD07, stored as 0xCD07.
    for (int i = 0; i < CREW_ITEM_KINDS; ++i) m.inventory[i] = int16_t(0x100 * i + 7);
}

TEST(CrewRecord, EveryFieldLiesAtItsOffset)
{
    TestCrew m;
    fill_distinct(m);
    ByteWriter out;
    m.Save(out);
    const std::vector<uint8_t>& b = out.bytes();
    ASSERT_EQ(b.size(), size_t(CREW_RECORD_SIZE));
    ByteReader r(b.data(), b.size());
    const struct {
        size_t offset, size;
        uint32_t value;
    } fields[] = {{0, 1, 0x11},     {1, 1, 1},         {2, 2, 0x0203},  {4, 2, 0x0405},  {6, 2, 0x0607},
                  {8, 2, 0x0809},   {10, 2, 0x0A0B},   {12, 2, 0x0C0D}, {14, 2, 0x0E0F}, {16, 2, 0x1011},
                  {18, 1, 0x12},    {19, 1, 0x13},     {20, 1, 0x14},   {21, 1, 0x15},   {22, 2, 0x1617},
                  {24, 2, 0x1819},  {26, 2, 0x1A1B},   {28, 2, 7},      {30, 2, 0x107},  {950, 2, 0xCD07}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.offset);
        uint32_t v = 0;
        // Each value is read in its own width, since a two-byte read of a one-byte field would
        // take in its neighbour.
        if (f.size == 1) {
            uint8_t x = 0;
            ASSERT_TRUE(r.read_at(f.offset, x));
            v = x;
        } else {
            uint16_t x = 0;
            ASSERT_TRUE(r.read_at(f.offset, x));
            v = x;
        }
        EXPECT_EQ(v, f.value);
    }
}

TEST(CrewRecord, ARecordReadBackIsEqualAndACutOneChangesNothing)
{
    TestCrew m;
    fill_distinct(m);
    ByteWriter out;
    m.Save(out);
    TestCrew back;
    // These fields are not in the record. They get unusual values so that Load is seen to reset
    // them: healing to 0, wait to -1 and both conditions to 100.
    back.healing = 9;
    back.wait = 4;
    back.condition_a = back.condition_b = 50;
    ByteReader r(out.bytes().data(), out.size());
    ASSERT_TRUE(back.Load(r));
    // Load must take exactly as many bytes as Save wrote, or the next record in a row of members
    // would start at the wrong place.
    EXPECT_TRUE(r.at_end());
    ByteWriter again;
    back.Save(again);
    EXPECT_EQ(again.bytes(), out.bytes());
    EXPECT_EQ(back.GetLocationId(), 0x0203);
    EXPECT_EQ(back.GetAssignment(), 0x0A0B);
    EXPECT_EQ(back.hunger, 0x1617);
    EXPECT_EQ(back.inventory[461], int16_t(0x100 * 461 + 7));
    EXPECT_EQ(back.healing, 0);
    EXPECT_EQ(back.wait, -1);
    EXPECT_EQ(back.condition_a, 100);
    EXPECT_EQ(back.condition_b, 100);
    // The record holds the location's id and not the location itself, so a loaded member stands
    // nowhere until it is placed.
    EXPECT_EQ(back.GetLocation(), nullptr);

    TestCrew kept;
    kept.Init(5, false);
    ByteWriter before;
    kept.Save(before);
    // One byte is missing at the very end. Load must refuse before it changes the first field,
    // leaving both the member and the reader's position as they were.
    ByteReader cut(out.bytes().data(), out.size() - 1);
    EXPECT_FALSE(kept.Load(cut));
    EXPECT_EQ(cut.pos(), 0u);
    ByteWriter after;
    kept.Save(after);
    EXPECT_EQ(after.bytes(), before.bytes());
}

}  // namespace
