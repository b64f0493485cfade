// The crew classes: where each code sends each class, where each rests,
// what each starts with, its name, kind and state after activation, its
// record, the reports some assignments make, and the engineers' and
// marines' own rules.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/compartment.h"
#include "player_assets/crew_occupants.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crew_workers.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"

namespace {

// The negative markers cannot be mistaken for a location id, since the ids used here are positive,
// nor for -1, which marks "none" in rest places and assignments.
constexpr int STAYS = -2;           // the destination does not change
constexpr int ANY_NEIGHBOUR = -3;   // one of the hub's neighbours
constexpr int HUB = 50;     // where every member starts
// 40 serves twice: it is the id of the system that location 41 holds, and it is the assignment
// code that sends a system engineer to 41.
constexpr int SYSTEM_LOCATION = 41, REPAIRED_SYSTEM = 40;

// One row of the class table, so that a test can run the same checks over unrelated constructors.
// make returns a raw pointer that the caller must own, by a unique_ptr or by storing it in the
// asset object.
struct ClassCase {
    const char* name;
    std::function<CrewMember*()> make;
    std::function<void(CrewMember*, int)> create;
    int slot;
    // Bytes that Save writes for this class, its own fields included.
    size_t record_size;
};

template <class T>
ClassCase of(const char* name, int slot, size_t record_size)
{
    // Create is reached through a cast to T that is not checked at run time, so a row's create may
    // be given only a member from the same row's make.
    return {name, [] { return new T; }, [](CrewMember* m, int s) { static_cast<T*>(m)->Create(s); }, slot,
            record_size};
}

// Every class a crew slot can hold, with the slot it stands in.
const std::vector<ClassCase>& classes()
{
    // Tests pick rows by position (1 to 8, then 11, 19, 25, 33, 35, 37), so a row added in the
    // middle shifts them. Position is not the slot: VacantOfficer shares slot 8 with
    // TacticalOfficer, so row 11 is PilotNightwing in slot 10.
    static const std::vector<ClassCase> all = {
        of<CrewCommander>("CrewCommander", 0, 963),
        of<ChiefEngineer>("ChiefEngineer", 1, 954),
        of<FlightOfficer>("FlightOfficer", 2, 954),
        of<CommsOfficer>("CommsOfficer", 3, 954),
        of<NavigationOfficer>("NavigationOfficer", 4, 954),
        of<CombatOfficer>("CombatOfficer", 5, 954),
        of<MedicalOfficer>("MedicalOfficer", 6, 954),
        of<ResearchEngineer>("ResearchEngineer", 7, 954),
        of<TacticalOfficer>("TacticalOfficer", 8, 954),
        of<VacantOfficer>("VacantOfficer", 8, 954),
        of<PilotScorpion>("PilotScorpion", 9, 963),
        of<PilotNightwing>("PilotNightwing", 10, 963),
        of<PilotHellraiser>("PilotHellraiser", 11, 963),
        of<PilotRoamer>("PilotRoamer", 12, 963),
        of<PilotLace>("PilotLace", 13, 963),
        of<PilotRogue>("PilotRogue", 14, 963),
        of<PilotShadow>("PilotShadow", 15, 963),
        of<PilotStarfire>("PilotStarfire", 16, 963),
        of<VacantPilot>("VacantPilot", 16, 963),
        of<SystemEngineer>("SystemEngineer", 17, 952),
        of<VacantSystemEngineer>("VacantSystemEngineer", 36, 952),
        of<FlightEngineer>("FlightEngineer", 37, 952),
        of<VacantFlightEngineer>("VacantFlightEngineer", 56, 952),
        of<Medic>("Medic", 57, 952),
        of<VacantMedic>("VacantMedic", 76, 952),
        of<MarineKind1>("MarineKind1", 77, 954),
        of<MarineKind2>("MarineKind2", 78, 954),
        of<MarineKind3>("MarineKind3", 79, 954),
        of<MarineKind4>("MarineKind4", 80, 954),
        of<MarineKind5>("MarineKind5", 81, 954),
        of<MarineKind6>("MarineKind6", 82, 954),
        of<MarineKind7>("MarineKind7", 83, 954),
        of<VacantMarine>("VacantMarine", 116, 954),
        of<Guest>("Guest", 117, 972),
        of<VacantGuest>("VacantGuest", 156, 972),
        of<Prisoner>("Prisoner", 157, 952),
        of<VacantPrisoner>("VacantPrisoner", 196, 952),
        of<Intruder>("Intruder", 197, 952),
    };
    return all;
}

// A hub joined to every location a code can name, and one location that
// holds a system.
class CrewClasses : public ::testing::Test {
protected:
    // Owns the locations. The hub is first and the system's location is last; SetUp, TearDown and
    // the engineer test reach the latter as places.back().
    std::vector<std::unique_ptr<ShipLocation>> places;
    ShipLocation* hub = nullptr;
    CompartmentRecord system;
    std::unique_ptr<PlayerAssets> assets = std::make_unique<PlayerAssets>();
    PlayerAssets* saved_papi = nullptr;

    void SetUp() override
    {
        places.push_back(std::make_unique<ShipLocation>(HUB, 40, 0, "HUB"));
        hub = places.back().get();
        // SYSTEM_LOCATION has to stay at the end of this list, because the code after the loop
        // adds the system to places.back(). Each place is linked both ways with the hub and with
        // nothing else, so every destination is one step from where members start.
        for (int id : {1, 3, 5, 6, 9, 10, 11, 12, 15, 16, 17, 18, 19, 30, 31, 32, 52, 53, 54, 57, 58, 59, 75, 91,
                       SYSTEM_LOCATION}) {
            const int16_t holds = id == SYSTEM_LOCATION ? REPAIRED_SYSTEM : -1;
            places.push_back(std::make_unique<ShipLocation>(int16_t(id), 40, 0, "PLACE", holds));
            hub->Link(places.back().get());
            places.back()->Link(hub);
        }
        system.Init(REPAIRED_SYSTEM, 0);
        places.back()->AddSystem(&system);
        // The crew code reaches the asset object through the global papi. The old pointer is kept
        // so that TearDown can put it back and a later test does not see a deleted object.
        saved_papi = papi;
        papi = assets.get();
        // A fixed seed makes the random draws the same on every run.
        crt_srand(1);
    }
    void TearDown() override
    {
        // Frees a draw that a test left held, as StartingKitsAndRatings does at its end, so that
        // it cannot leak into the next test.
        crt_rand_release();
        places.back()->RemoveSystem(&system);
        // The crew members go with the asset object, while the locations they stand in still
        // exist; places is destroyed later, with the fixture.
        assets.reset();
        papi = saved_papi;
    }

    // A member of the class, active in its slot at the hub (owned by the
    // asset object).
    CrewMember* active(const ClassCase& c)
    {
        // Activation goes through Init here, not through the class's Create. The returned pointer
        // lasts until the next call for the same slot, which deletes the member.
        CrewMember* m = c.make();
        m->Init(c.slot, false);
        m->PlaceAt(hub);
        // The slot may be empty. Vacate needs the check, while delete on a null pointer does
        // nothing.
        if (CrewMember* old = assets->crew[c.slot]) old->Vacate();
        delete assets->crew[c.slot];
        assets->crew[c.slot] = m;
        return m;
    }

    // Counts records rather than testing for one, so that a report posted twice is noticed.
    int messages_of(int number) const
    {
        int n = 0;
        for (const MessageRecord* r : assets->messages)
            if (r->number == number) ++n;
        return n;
    }

    // The saved bytes serve as a snapshot: two members are taken as equal when their records
    // match.
    static std::vector<uint8_t> record(const CrewMember& m)
    {
        ByteWriter out;
        m.Save(out);
        return out.bytes();
    }
};

// The destinations of the codes every class shares, and of those only some
// classes list.
std::map<int, int> destinations(const std::string& name)
{
    // Starts with what holds for a class that does not list a code, mostly STAYS. The branches
    // below then overwrite the entries for the class. Intruder matches no branch and keeps this
    // table unchanged.
    std::map<int, int> d = {{745, 59}, {761, STAYS}, {793, STAYS}, {809, STAYS}, {841, 5},   {842, 75},
                            {858, STAYS}, {860, 17}, {861, 19},    {879, STAYS}, {880, STAYS}, {883, 91},
                            {REPAIRED_SYSTEM, STAYS}, {738, STAYS}, {741, STAYS}, {742, STAYS},
                            {CREW_ON_STATION, STAYS}, {CREW_NO_ASSIGNMENT, STAYS}};
    auto set = [&](int on_station, int off_duty) {
        d[CREW_ON_STATION] = on_station;
        d[CREW_NO_ASSIGNMENT] = off_duty;
    };
    const std::map<std::string, int> posts = {{"ChiefEngineer", 30},    {"FlightOfficer", 3},    {"CommsOfficer", 3},
                                              {"NavigationOfficer", 3}, {"CombatOfficer", 6},    {"MedicalOfficer", 17},
                                              {"ResearchEngineer", 18}, {"TacticalOfficer", 3}, {"VacantOfficer", STAYS}};
    // The exact names are looked up before the substring tests. "MedicalOfficer" also contains
    // "Medic", and that branch would expect it to go off duty to 9 instead of 15.
    if (posts.count(name)) {
        set(posts.at(name), 15);
    } else if (name == "CrewCommander") {
        set(3, 15);
        d[761] = 59;
    } else if (name.rfind("Pilot", 0) == 0 || name == "VacantPilot") {
        set(32, 9);
        d[761] = 59;
    } else if (name.find("SystemEngineer") != std::string::npos) {
        set(30, 11);
        d[REPAIRED_SYSTEM] = SYSTEM_LOCATION;
        d[738] = 1;
        d[741] = 52;
    } else if (name.find("FlightEngineer") != std::string::npos) {
        set(32, 11);
        d[793] = 59;
        d[809] = 53;
    } else if (name.find("Medic") != std::string::npos) {
        set(17, 9);
    } else if (name.find("Marine") != std::string::npos) {
        set(6, 10);
        // Which neighbour is taken is not fixed, so the test checks only that the destination is
        // no longer the hub.
        d[858] = ANY_NEIGHBOUR;   // arrived, and no hostiles aboard
        d[879] = 54;
        d[880] = 6;
    } else if (name.find("Guest") != std::string::npos) {
        set(12, 12);
    } else if (name.find("Prisoner") != std::string::npos) {
        set(19, 19);
    }
    return d;
}

TEST_F(CrewClasses, EveryCodeSendsEveryClassWhereItsTableSays)
{
    for (const ClassCase& c : classes()) {
        for (const auto& [code, where] : destinations(c.name)) {
            SCOPED_TRACE(std::string(c.name) + " code " + std::to_string(code));
            // A new member for each code, so that a destination set by one code cannot pass for
            // the result of the next. With STAYS the destination must still be the hub.
            CrewMember* m = active(c);
            // Values other than -1 are planted in both remembered codes, so that a -1 afterwards
            // shows that Assign cleared them.
            m->older_assignment = m->previous_assignment = 1;
            m->Assign(code);
            EXPECT_EQ(m->GetAssignment(), code);
            if (where == ANY_NEIGHBOUR) EXPECT_NE(m->GetDestinationId(), HUB);
            else EXPECT_EQ(m->GetDestinationId(), where == STAYS ? HUB : where);
            // Marines sent off duty are left out because they keep the remembered code, which
            // AMarineSentOffDutyStillReturnsToItsPushedDuty checks.
            if (code != CREW_NO_ASSIGNMENT || std::string(c.name).find("Marine") == std::string::npos) {
                EXPECT_EQ(m->PrevAssignment(), -1) << "the remembered codes are forgotten";
            }
        }
    }
}

TEST_F(CrewClasses, RestPlaces)
{
    // Each list is in the order RestLocation gives it. The first place is usually where the class
    // goes off duty, but not for the commander, who goes off duty to 15 and whose rest list starts
    // at 9.
    const std::vector<int> officer = {15, 57, 58}, personnel1 = {9, 57, 58}, personnel2 = {11, 57, 58},
                           troops = {10, 57, 58}, guests = {12, 57, 58}, prisoners = {19}, none = {};
    for (const ClassCase& c : classes()) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        const std::vector<int>* want = &officer;
        // Medic is compared as a whole name, so that MedicalOfficer keeps the officers' list. For
        // the same reason the next branch leaves out ChiefEngineer and ResearchEngineer, whose
        // names contain "Engineer".
        if (n == "CrewCommander" || n.rfind("Pilot", 0) == 0 || n == "VacantPilot" || n == "Medic" || n == "VacantMedic")
            want = &personnel1;
        else if (n.find("Engineer") != n.npos && n != "ChiefEngineer" && n != "ResearchEngineer")
            want = &personnel2;
        else if (n.find("Marine") != n.npos)
            want = &troops;
        else if (n.find("Guest") != n.npos)
            want = &guests;
        else if (n.find("Prisoner") != n.npos)
            want = &prisoners;
        else if (n == "Intruder")
            want = &none;
        std::unique_ptr<CrewMember> m(c.make());
        std::vector<int> got;
        // RestLocation ends its list with -1. The limit of 10 stops the loop if a class should
        // never return it.
        for (int i = 0; m->RestLocation(i) != -1 && i < 10; ++i) got.push_back(m->RestLocation(i));
        EXPECT_EQ(got, *want);
        // An index well past the end must also give -1: 6 for a list of three places, 3 for the
        // empty one.
        EXPECT_EQ(m->RestLocation(int(want->size()) + 3), -1);
    }
}

TEST_F(CrewClasses, CreateGivesNameKindStateAndTheRecordSize)
{
    // The commander is expected to bear the player's name, so it has to be set before the members
    // are made.
    assets->player_name = "Cmdr Vale";
    const std::map<std::string, std::string> names = {
        {"CrewCommander", "Cmdr Vale"},   {"VacantOfficer", "Empty Officer"}, {"PilotScorpion", "SCORPION"},
        {"PilotNightwing", "NIGHTWING"},  {"PilotHellraiser", "HELLRAISER"},  {"PilotRoamer", "ROAMER"},
        {"PilotLace", "LACE"},            {"PilotRogue", "ROGUE"},            {"PilotShadow", "SHADOW"},
        {"PilotStarfire", "STARFIRE"},    {"VacantPilot", "Empty Pilot"},     {"VacantGuest", "Empty Guest"}};
    for (const ClassCase& c : classes()) {
        SCOPED_TRACE(c.name);
        const std::string n = c.name;
        std::unique_ptr<CrewMember> m(c.make());
        c.create(m.get(), c.slot);
        const bool vacant = n.rfind("Vacant", 0) == 0;
        EXPECT_EQ(m->IsFilled(), !vacant);
        uint16_t flags = vacant ? CREW_DEAD : CREW_ACTIVE;
        if (n == "Intruder") flags |= CREW_HOSTILE;
        EXPECT_EQ(m->GetFlags(), flags);
        // A filled member starts with -1, no code given yet, which differs from
        // CREW_NO_ASSIGNMENT, the code a vacant one starts with.
        EXPECT_EQ(m->GetAssignment(), vacant ? CREW_NO_ASSIGNMENT : -1);
        EXPECT_EQ(m->GetSlot(), c.slot);
        if (names.count(n)) {
            EXPECT_STREQ(m->Name(), names.at(n).c_str());
        }
        int kind = 0;
        // The kind is the last digit of the class name, so "MarineKind3" gives '3' - '0' = 3.
        // VacantMarine lacks the prefix and is expected to have kind 0.
        if (n.rfind("MarineKind", 0) == 0) kind = n.back() - '0';
        EXPECT_EQ(m->Kind(), kind);
        EXPECT_EQ(record(*m).size(), c.record_size);
        m->SetHealing(25);
        EXPECT_EQ(m->healing, vacant ? 0 : 25) << "the vacant classes take no healing";
    }
    // The posts have names of their own, all different.
    std::set<std::string> posts;
    // Rows 1 to 8 are the officer posts. The set copies each name before the temporary member that
    // owns it is destroyed at the end of the statement.
    for (size_t i = 1; i <= 8; ++i) posts.insert(std::unique_ptr<CrewMember>(classes()[i].make())->Name());
    EXPECT_EQ(posts.size(), 8u);
    EXPECT_EQ(posts.count(""), 0u);
}

TEST_F(CrewClasses, StartingKitsAndRatings)
{
    struct Kit {
        const char* name;
        std::map<int, int> some;   // a few counts of the kit
        // Catches items that the short list above does not name, since any extra one changes the
        // sum.
        int total;                 // all items held
        int rating_low, rating_high;
    };
    const Kit kits[] = {
        {"ChiefEngineer", {{25, 2}, {303, 4}, {344, 1}}, 21, 15, 26},
        {"CrewCommander", {{296, 1}, {302, 4}, {339, 2}}, 41, 15, 26},
        {"PilotLace", {{25, 2}, {310, 4}, {318, 1}}, 11, 15, 26},
        {"SystemEngineer", {{25, 1}, {26, 2}, {236, 1}}, 12, 5, 20},
        {"FlightEngineer", {{25, 1}, {128, 1}, {236, 1}}, 5, 5, 20},
        {"Medic", {{25, 10}, {26, 10}, {38, 10}}, 30, 5, 20},
        {"MarineKind1", {{302, 8}, {320, 1}, {344, 1}}, 40, 5, 20},
        {"MarineKind2", {{305, 5}, {335, 6}, {341, 1}}, 29, 5, 20},
        {"MarineKind3", {{310, 8}, {314, 8}, {334, 1}}, 27, 5, 20},
        {"MarineKind4", {{312, 8}, {327, 1}, {335, 4}}, 37, 5, 20},
        {"MarineKind5", {{307, 8}, {325, 1}, {339, 4}}, 32, 5, 20},
        {"MarineKind6", {{96, 16}, {322, 1}, {339, 8}}, 72, 5, 20},
        {"MarineKind7", {{25, 16}, {323, 1}, {337, 4}}, 84, 5, 20},
        {"Guest", {{25, 1}, {26, 2}}, 3, 35, 81},
        {"Prisoner", {{25, 1}, {26, 2}}, 3, 5, 20},
    };
    // The draw is held at its lowest and highest value to reach both ends of each rating range.
    // For PilotLace, 0 gives 15 + 0 = 15, and 32767 gives 15 + 32767 * 11 / 32767 = 26.
    for (int draw : {0, 32767}) {
        for (const Kit& k : kits) {
            SCOPED_TRACE(std::string(k.name) + " draw " + std::to_string(draw));
            const ClassCase* c = nullptr;
            for (const ClassCase& cc : classes())
                if (std::string(cc.name) == k.name) c = &cc;
            ASSERT_NE(c, nullptr);
            std::unique_ptr<CrewMember> m(c->make());
            // If Create kept old items, the total below would come out 9 too high.
            m->inventory[400] = 9;   // cleared by activation
            crt_rand_hold(draw);
            c->create(m.get(), c->slot);
            crt_rand_release();
            int total = 0;
            for (int16_t n : m->inventory) total += n;
            EXPECT_EQ(total, k.total);
            for (const auto& [kind, count] : k.some) EXPECT_EQ(m->inventory[kind], count) << kind;
            EXPECT_EQ(m->SkillRating(), draw ? k.rating_high : k.rating_low);
        }
    }
    // Five spare parts of kinds 83-93, the top draw taken as the last kind.
    SystemEngineer e;
    crt_rand_hold(32767);
    e.Create(17);
    EXPECT_EQ(e.inventory[93], 5);
    crt_rand_hold(0);
    // The second Create on the same member must drop the first kit, so the five parts of kind 93
    // are gone and kind 83 has them.
    e.Create(17);
    EXPECT_EQ(e.inventory[83], 5);
    EXPECT_EQ(e.inventory[93], 0);
}

TEST_F(CrewClasses, PilotsDrawDogFightingThenBombingThenTheRating)
{
    crt_srand(99);
    // Replays the draws that Create will make from the same seed. Activation draws a rating first
    // that is later replaced, so that draw has to be taken here too, or the other three would be
    // off by one.
    const int init_rating = crt_rand(), df = crt_rand(), ba = crt_rand(), rating = crt_rand();
    (void)init_rating;
    // Scales a draw to 0..n and cuts the fraction: 16000 with n = 11 gives 5.37, so 5, and a dog
    // fighting value of 5 + 5 = 10. The top value n comes only from a draw of 32767.
    auto truncated = [](int r, int n) { return int(float(r) * float(n) / 32767.0f); };
    crt_srand(99);
    PilotRogue p;
    p.Create(14);
    EXPECT_EQ(p.dog_fighting, 5 + truncated(df, 11));
    EXPECT_EQ(p.bombing, 5 + truncated(ba, 11));
    EXPECT_EQ(p.SkillRating(), 15 + truncated(rating, 11));
    // The templates keep the values the pilot was made with, which FinishCloning goes back to.
    EXPECT_EQ(p.dog_fighting_template, p.dog_fighting);
    EXPECT_EQ(p.bombing_template, p.bombing);
    EXPECT_EQ(p.rating_template, p.SkillRating());
}

TEST_F(CrewClasses, RecordsRoundTripAndACutRecordChangesNothing)
{
    for (const ClassCase& c : classes()) {
        SCOPED_TRACE(c.name);
        crt_srand(5);
        std::unique_ptr<CrewMember> a(c.make());
        c.create(a.get(), c.slot);
        // Seeded again so that b gets the same draws as a. Without this the random ratings could
        // differ.
        crt_srand(5);
        std::unique_ptr<CrewMember> b(c.make());
        c.create(b.get(), c.slot);
        EXPECT_EQ(record(*a), record(*b)) << "the same seed makes the same member";

        // Moves a away from its fresh state, including the fields that only pilots, marines or
        // guests have, so that a field lost in saving or loading shows. b stays fresh for the cut
        // record below.
        a->SetFatigue(33);
        a->hunger = 700;
        if (auto* pilot = dynamic_cast<CrewPilot*>(a.get())) pilot->kills = 12;
        if (auto* marine = dynamic_cast<Marine*>(a.get())) marine->readiness = 7;
        if (auto* guest = dynamic_cast<Guest*>(a.get())) std::strcpy(guest->name, "Envoy Tarsk");
        const std::vector<uint8_t> bytes = record(*a);
        ASSERT_EQ(bytes.size(), c.record_size);
        std::unique_ptr<CrewMember> back(c.make());
        ByteReader r(bytes.data(), bytes.size());
        ASSERT_TRUE(back->Load(r));
        EXPECT_TRUE(r.at_end());
        EXPECT_EQ(record(*back), bytes);

        const std::vector<uint8_t> before = record(*b);
        // One byte short. Load must return false and leave b as it was, so no field may be changed
        // before the whole record is known to be there.
        ByteReader cut(bytes.data(), bytes.size() - 1);
        EXPECT_FALSE(b->Load(cut));
        EXPECT_EQ(record(*b), before);
    }
    // A saved guest name without its end is ended within its field.
    Guest g;
    g.Create(120, "Envoy");
    std::vector<uint8_t> bytes = record(g);
    // The name is the first field of a guest's record. Filling all of it leaves no terminating
    // zero, so Load has to set one in the last byte, which costs one character.
    for (int i = 0; i < GUEST_NAME_SIZE; ++i) bytes[size_t(i)] = 'x';
    ByteReader r(bytes.data(), bytes.size());
    ASSERT_TRUE(g.Load(r));
    EXPECT_EQ(std::string(g.Name()), std::string(GUEST_NAME_SIZE - 1, 'x'));
}

TEST_F(CrewClasses, AFreshActivationKeepsMinusOneAndStaysPut)
{
    for (const ClassCase& c : classes()) {
        if (std::string(c.name).rfind("Vacant", 0) == 0) continue;
        SCOPED_TRACE(c.name);
        CrewMember* m = c.make();
        // Each class that is not vacant has a slot of its own, so this does not delete a member
        // made earlier in the loop.
        delete assets->crew[c.slot];
        assets->crew[c.slot] = m;
        c.create(m, c.slot);
        m->PlaceAt(hub);
        // Neither step may treat -1 as a duty: a member handled as off duty would leave the hub
        // for its quarters.
        m->Tick();
        m->WalkStep();
        EXPECT_EQ(m->GetAssignment(), -1);
        EXPECT_EQ(m->GetLocation(), hub);
        m->Vacate();
    }
}

TEST_F(CrewClasses, TheCopilotReportComesOnceForATiredHurtPilot)
{
    CrewMember* officer = active(classes()[6]);   // the medical officer
    // Written straight into the field, because Assign would also send the officer off to 17.
    officer->assignment = CREW_ON_STATION;
    CrewMember* pilot = active(classes()[11]);    // Nightwing, slot 10
    pilot->SetFatigue(30);
    pilot->SetHealth(70);
    pilot->Assign(CREW_PILOT_FC1);
    EXPECT_EQ(messages_of(345), 0) << "a pilot's seat posts nothing";
    pilot->Assign(CREW_COPILOT_FC1);
    // The second copilot code finds the event of the first still standing and posts nothing more.
    pilot->Assign(CREW_COPILOT_FC1 + 1);
    EXPECT_EQ(messages_of(345), 1);
    // Removing the event leaves the posted message in place but lets a new report through. So a
    // count that stays at 1 below means that the pilot was found fit, not that a repeat was held
    // back.
    papi_remove_event(papi, 345, 0, 0);
    // Each pair puts one value on its limit and keeps the other one bad. Fatigue 25 is not yet
    // tired and health 75 is not yet hurt, and the report needs both.
    const struct {
        int fatigue, life;
    } fit[] = {{25, 70}, {30, 75}};
    for (const auto& f : fit) {
        pilot->SetFatigue(f.fatigue);
        pilot->SetHealth(f.life);
        pilot->Assign(CREW_COPILOT_FC1);
        EXPECT_EQ(messages_of(345), 1) << f.fatigue << " " << f.life;
    }
}

TEST_F(CrewClasses, CommsAndNavigationOfficersReportGoingOffDutyFromTheirStation)
{
    CrewMember* comms = active(classes()[3]);
    CrewMember* navigation = active(classes()[4]);
    comms->Assign(CREW_NO_ASSIGNMENT);
    EXPECT_EQ(messages_of(199), 0) << "not on station before";
    comms->Assign(CREW_ON_STATION);
    navigation->Assign(CREW_ON_STATION);
    comms->Assign(CREW_NO_ASSIGNMENT);
    navigation->Assign(CREW_NO_ASSIGNMENT);
    EXPECT_EQ(messages_of(199), 1);
    EXPECT_EQ(messages_of(182), 1);
    // The officer leaves the station a second time, but the event from the first time has not been
    // removed, so the count stays at 1.
    comms->Assign(CREW_ON_STATION);
    comms->Assign(CREW_NO_ASSIGNMENT);
    EXPECT_EQ(messages_of(199), 1) << "once while the event stands";
}

TEST_F(CrewClasses, SystemEngineersIgnoreCodesWhileDeadAndALoneRadiationWhileRepairing)
{
    SystemEngineer* e = static_cast<SystemEngineer*>(active(classes()[19]));
    e->Assign(REPAIRED_SYSTEM);
    EXPECT_EQ(e->GetDestinationId(), SYSTEM_LOCATION);
    // Radiation alone is dropped while the engineer repairs, but together with another flag, as in
    // the next call, both are set.
    e->SetFlags(CREW_RADIATED);
    EXPECT_FALSE(e->GetFlags() & CREW_RADIATED);
    e->SetFlags(CREW_RADIATED | CREW_INFECTED);
    EXPECT_EQ(e->GetFlags() & (CREW_RADIATED | CREW_INFECTED), CREW_RADIATED | CREW_INFECTED);
    // Cleared first, since the bit set just above would otherwise make the next check fail.
    e->ClearFlags(CREW_RADIATED | CREW_INFECTED);
    e->Assign(742);
    e->SetFlags(CREW_RADIATED);
    EXPECT_FALSE(e->GetFlags() & CREW_RADIATED) << "a sweep shields it too";
    e->Assign(CREW_ON_STATION);
    e->SetFlags(CREW_RADIATED);
    EXPECT_TRUE(e->GetFlags() & CREW_RADIATED);

    // Its destination always takes it while it repairs.
    ShipLocation* wrecked = places.back().get();
    // At integrity 5 the system's condition keeps an engineer on station out. One assigned to
    // repair it must still get in.
    e->Assign(REPAIRED_SYSTEM);
    system.integrity = 5;
    EXPECT_TRUE(e->CanWorkAt(wrecked));
    e->Assign(CREW_ON_STATION);
    EXPECT_FALSE(e->CanWorkAt(wrecked)) << "on station the condition counts";
    system.integrity = 100;

    // The engineer was on station before it died and is given the same code again, yet ends with
    // no assignment, so the code given after death had no effect.
    e->Kill();
    e->Assign(CREW_ON_STATION);
    EXPECT_EQ(e->GetAssignment(), CREW_NO_ASSIGNMENT);
}

TEST_F(CrewClasses, AMarineSentOffDutyStillReturnsToItsPushedDuty)
{
    CrewMember* m = active(classes()[25]);
    m->Assign(CREW_ON_STATION);
    // Puts the station duty aside for a stay in the medibay. The off duty order that follows sends
    // the marine to 10 but keeps the stored code, so PopAssignment brings back the station duty
    // and its destination, 6.
    m->PushAssignment(CREW_MEDIBAY, 17);
    m->Assign(CREW_NO_ASSIGNMENT);
    EXPECT_EQ(m->GetDestinationId(), 10);
    EXPECT_EQ(m->PrevAssignment(), CREW_ON_STATION);
    m->PopAssignment();
    EXPECT_EQ(m->GetAssignment(), CREW_ON_STATION);
    EXPECT_EQ(m->GetDestinationId(), 6);

    Marine* marine = static_cast<Marine*>(m);
    marine->readiness = 0;
    marine->Assign(879);
    EXPECT_EQ(marine->readiness, -1) << "a countdown of 0 starts again";
    // A countdown still running is kept, so giving the code again does not restart it.
    marine->readiness = 4;
    marine->Assign(879);
    EXPECT_EQ(marine->readiness, 4);
    EXPECT_STREQ(marine->Model(), "MARINE_EFORCE.3D");
    EXPECT_STREQ(VacantMarine().Model(), "");
}

TEST_F(CrewClasses, OccupantsReportThemselvesHostile)
{
    const struct {
        size_t index;
        int16_t code;
        bool hostile;
    } cases[] = {{33, CREW_ON_STATION, false}, {33, CREW_ESCAPED, true}, {35, CREW_DETAINED, false},
                 {35, CREW_ESCAPED, true},     {37, CREW_ON_STATION, true}, {37, CREW_DETAINED, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(classes()[c.index].name);
        CrewMember* m = active(classes()[c.index]);
        // Only the assignment field is changed, so the hostile bit has to be worked out from it
        // when GetFlags is called. Rows 33, 35 and 37 are Guest, Prisoner and Intruder.
        m->assignment = c.code;
        EXPECT_EQ((m->GetFlags() & CREW_HOSTILE) != 0, c.hostile);
    }
    VacantPrisoner v;
    v.Create(190);
    v.Vacate();
    EXPECT_EQ(v.GetFlags(), 0) << "the VACANT bit is not reported";
    Guest g;
    g.Create(118, "A guest with a very long name indeed");
    // A name that is too long is cut to its first 19 characters, with no regard to where words
    // end.
    EXPECT_EQ(std::string(g.Name()), "A guest with a very");
    g.Vacate();
    EXPECT_STREQ(g.Name(), "- - -");
}

TEST_F(CrewClasses, RestoreAndFinishCloning)
{
    PilotShadow p;
    // The lowest draw gives known starting values: rating 15, dog fighting 5 and bombing 5.
    crt_rand_hold(0);
    p.Create(15);
    crt_rand_release();
    p.Kill();
    // Restore raises the three ratings to 100 without touching the templates, so FinishCloning can
    // still bring back 15, 5 and 5.
    p.Restore();
    EXPECT_EQ(p.GetFlags(), CREW_ACTIVE);
    EXPECT_EQ(p.dog_fighting, 100);
    EXPECT_EQ(p.bombing, 100);
    EXPECT_EQ(p.SkillRating(), 100);
    p.inventory[300] = 3;
    p.FinishCloning();
    EXPECT_EQ(p.SkillRating(), 15) << "the rating it was made with";
    EXPECT_EQ(p.dog_fighting, 5);
    EXPECT_EQ(p.bombing, 5);
    EXPECT_EQ(p.inventory[300], 3) << "the inventory is kept";
    EXPECT_EQ(p.GetAssignment(), CREW_MEDIBAY);
    EXPECT_EQ(p.PrevAssignment(), -1);
    EXPECT_EQ(p.GetFlags(), CREW_ACTIVE);

    VacantPilot v;
    v.Create(16);
    EXPECT_EQ(v.GetFlags(), CREW_DEAD);
    EXPECT_FALSE(v.IsFilled());
}

}  // namespace
