// Ship locations: property bits, the stores, the tree searches, the
// occupants' fates, the saved location list with its refusals, and the race
// relation matrix.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/compartment.h"
#include "player_assets/crewmember.h"
#include "player_assets/shiplocation.h"
#include "vxflight/view/drawsource.h"

namespace {

// An occupant whose flags, assignment and life a test sets, counting what
// the location asks of it.
class TestOccupant : public CrewMember {
public:
    // The defaults give an active, healthy member without an assignment, so a test names only what
    // matters to it.
    TestOccupant(int crew_slot, uint16_t member_flags = CREW_ACTIVE, int life = 100,
                 int16_t code = CREW_NO_ASSIGNMENT)
    {
        slot = crew_slot;
        flags = member_flags;
        health = int8_t(life);
        assignment = code;
    }
    void Damage(int n) override
    {
        // Notes the amount before passing it on, so the real loss of life and death still happen.
        damage_taken += n;
        CrewMember::Damage(n);
    }
    int Relocate(int event) override
    {
        // Only notes the event and moves nobody, so a test can tell who was asked to leave while
        // the location's list stays as it was.
        relocations.push_back(event);
        return 0;
    }
    int RestLocation(int) const override { return -1; }
    int damage_taken = 0;
    std::vector<int> relocations;
};

// First flags of 0 mean that no first occupant is put in at all, which is how the empty case is
// made.
struct PropertyCase {
    const char* what;
    uint16_t first_flags;
    int16_t first_assignment;
    int first_life;
    bool second;   // a healthy crew member after the first
    int16_t expected;
};

// Shows which bits the occupants add to the stored ones. A life of 89 counts as injured, 100 does
// not. A hostile first occupant gives the hostile bit alone, although a healthy member stands
// behind him. Once detained, a prisoner counts as an ordinary occupant, and his life of 40 does
// not add the injured bit.
TEST(ShipLocationProperties, OccupantsAndTheGoverningSystem)
{
    const PropertyCase cases[] = {
        {"empty", 0, 0, 0, false, LOC_INTACT | LOC_REST_PLACE},
        {"healthy member", CREW_ACTIVE, CREW_NO_ASSIGNMENT, 100, false,
         LOC_INTACT | LOC_REST_PLACE | LOC_OCCUPIED},
        {"injured member", CREW_ACTIVE, CREW_NO_ASSIGNMENT, 89, false,
         LOC_INTACT | LOC_REST_PLACE | LOC_OCCUPIED | LOC_INJURED},
        {"escaped prisoner first", CREW_HOSTILE, 862, 40, true, LOC_INTACT | LOC_REST_PLACE | LOC_HOSTILE},
        {"detained prisoner", CREW_HOSTILE, CREW_DETAINED, 40, false, LOC_INTACT | LOC_REST_PLACE | LOC_OCCUPIED},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShipLocation here(15, 4, LOC_REST_PLACE, "OFFICERS QTRS");
        TestOccupant first(40, c.first_flags, c.first_life, c.first_assignment);
        TestOccupant second(41);
        if (c.first_flags) here.AddOccupant(&first);
        if (c.second) here.AddOccupant(&second);
        EXPECT_EQ(here.Properties(), c.expected);
    }
}

// The governing system is handed over as a record of its own, apart from the location's system
// number, which is -1 here.
TEST(ShipLocationProperties, ADestroyedGoverningSystemIsNotIntact)
{
    CompartmentRecord life_support;
    life_support.Init(14, 14);
    int16_t power = 5;
    // The record keeps the address and reads the value when asked, so each later change of power
    // shows at once without another call.
    life_support.SetPowerLink(&power);
    ShipLocation corridor(16, 4, 0, "DECK 2 AFT CORRIDOR", -1, nullptr, &life_support);
    EXPECT_TRUE(corridor.IsIntact());
    power = 0;   // whole but unpowered
    EXPECT_FALSE(corridor.IsIntact());
    power = 5;
    // Power is back at 5, so the damage alone now makes the level 0.
    life_support.Damage(90);   // condition 10: destroyed
    EXPECT_EQ(life_support.EffectiveLevel(), 0);
    EXPECT_FALSE(corridor.IsIntact());
}

// The stores work on counters that belong to someone else and are reached by pointer. An argument
// of 1 takes a unit and 2 gives a kit back. Taking a kit lowers the stock by one and raises the
// bay counter by two: from 1 and 2 to 0 and 4. Giving it back reverses both.
TEST(ShipLocationStores, ConsumeAndTheOfferedBits)
{
    int16_t kits = 1;
    int16_t kit_bay = 2;
    KitStoreLocation bay(54, 10, LOC_KIT, "TROOP DEPLOYMENT BAY", 60, nullptr, nullptr, &kits, &kit_bay);
    EXPECT_EQ(bay.Consume(2), 2);
    EXPECT_EQ(kits, 1) << "a bay counter of 2 returns nothing";
    EXPECT_EQ(kit_bay, 2);
    bay.Consume(1);
    EXPECT_EQ(kits, 0);
    EXPECT_EQ(kit_bay, 4);
    // The stock is 0 at this point, yet the bit stays set, so it does not tell whether a kit is
    // left.
    EXPECT_EQ(bay.Properties() & LOC_KIT, LOC_KIT) << "stored for the troop deployment bay";
    bay.Consume(1);
    EXPECT_EQ(kits, 0) << "nothing to take";
    bay.Consume(2);
    EXPECT_EQ(kits, 1);
    EXPECT_EQ(kit_bay, 2);

    int16_t food = 2;
    int16_t food_bay = 0;
    FoodStoreLocation galley(8, 6, 0, "GALLEY", -1, nullptr, nullptr, &food, &food_bay);
    EXPECT_TRUE(galley.HasFood());
    galley.Consume(1);
    // The first call moves one unit to the bay, making 1 and 1. The second finds only the last
    // unit and leaves both counters alone.
    galley.Consume(1);
    EXPECT_EQ(food, 1) << "the last unit is kept";
    EXPECT_EQ(food_bay, 1);
    EXPECT_TRUE(galley.HasFood());
    food = 0;
    EXPECT_FALSE(galley.HasFood());
    ShipLocation plain(3, 4, 0, "BRIDGE");
    // A location without a store hands the argument back and changes nothing.
    EXPECT_EQ(plain.Consume(1), 1);
}

// BRIDGE (3) - TURBO SHAFT (1) - MEDIBAY (17), and TURBO SHAFT - ENGINEERING (30);
// ENGINEERING holds system 31, the MEDIBAY system 17.
class ShipTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        engineering_system.Init(31, 31);
        medibay_system.Init(17, 17);
        // The numbers given to engineering and the medibay only say which system governs them.
        // Their condition can be read once the record itself is in the location's list.
        engineering.AddSystem(&engineering_system);
        medibay.AddSystem(&medibay_system);
        join(bridge, shaft);
        join(shaft, medibay);
        join(shaft, engineering);
    }
    static void join(ShipLocation& a, ShipLocation& b)
    {
        // A link goes one way only, so a passage needs one from each side.
        a.Link(&b);
        b.Link(&a);
    }
    ShipLocation bridge{3, 6, 0, "BRIDGE"};
    ShipLocation shaft{1, 4, 0, "TURBO SHAFT"};
    ShipLocation medibay{17, 8, LOC_MEDIBAY, "MEDIBAY", 17};
    ShipLocation engineering{30, 6, 0, "ENGINEERING", 31};
    CompartmentRecord engineering_system, medibay_system;
};

// A search begins at the location it is called on and goes on through the links. NextHopTo gives
// only the first step: from the bridge to 17 that is the shaft, and for a direct neighbour it is
// the target itself. The second argument of FindByProperty is the id of the place that searches,
// which is never its own answer.
TEST_F(ShipTree, Searches)
{
    EXPECT_EQ(bridge.FindId(30), &engineering);
    EXPECT_EQ(bridge.FindId(3), &bridge);
    EXPECT_EQ(bridge.FindId(99), nullptr);
    EXPECT_EQ(bridge.NextHopTo(17), &shaft);
    EXPECT_EQ(medibay.NextHopTo(30), &shaft);
    EXPECT_EQ(shaft.NextHopTo(30), &engineering);
    EXPECT_EQ(bridge.FindByProperty(LOC_MEDIBAY, 3), &medibay);
    EXPECT_EQ(medibay.FindByProperty(LOC_MEDIBAY, 17), nullptr) << "the only medibay searching";
    EXPECT_EQ(bridge.FindSystem(31), &engineering);
    // A system held by the starting location itself is found too.
    EXPECT_EQ(engineering.FindSystem(31), &engineering);
    EXPECT_EQ(bridge.FindSystem(5), nullptr);
    TestOccupant doctor(6);
    medibay.AddOccupant(&doctor);
    EXPECT_EQ(bridge.FindByCrewSlot(6, 3), &medibay);
    EXPECT_EQ(bridge.FindByCrewSlot(7, 3), nullptr);
}

// Link accepts a loop, although loading a saved list refuses one. A search for something that is
// not there has to visit every location, so it ends only if it remembers where it has been.
TEST_F(ShipTree, ACycleOfDamagedLinksEndsTheSearch)
{
    bridge.Link(&engineering);   // bridge - shaft - engineering - bridge
    engineering.Link(&bridge);
    EXPECT_EQ(bridge.FindId(99), nullptr);
    EXPECT_EQ(bridge.FindByProperty(LOC_HOSTILE, 3), nullptr);
}

// Condition is 100 for a location without a system number, that of the record if its system is in
// the list, and -1 if the number is set but the record is missing.
TEST_F(ShipTree, ConditionNeighboursAndRoom)
{
    EXPECT_EQ(shaft.Condition(), 100) << "no system number";
    EXPECT_EQ(engineering.Condition(), 100);
    ShipLocation lab(18, 2, 0, "RESEARCH LAB", 18);
    EXPECT_EQ(lab.Condition(), -1) << "its system not in its list";
    engineering_system.Damage(30);
    EXPECT_EQ(engineering.Condition(), 70);
    // Engineering stands at 70 and the shaft at 100, so the shaft is the better place. Seen from
    // the shaft, the bridge and medibay only equal its 100 and engineering is lower, so there is
    // none.
    EXPECT_EQ(engineering.BestNeighbour(), &shaft);
    EXPECT_EQ(shaft.BestNeighbour(), nullptr) << "none higher than its own";
    EXPECT_EQ(lab.BestNeighbour(), nullptr);
    EXPECT_EQ(lab.RandomNeighbour(), nullptr);
    crt_srand(7);
    // The draws check only that the result is one of the three neighbours, not how evenly they are
    // picked.
    for (int i = 0; i < 20; ++i) {
        ShipLocation* n = shaft.RandomNeighbour();
        EXPECT_TRUE(n == &bridge || n == &medibay || n == &engineering);
    }

    TestOccupant a(20), b(21);
    lab.AddOccupant(&a);
    EXPECT_TRUE(lab.HasRoom());
    lab.AddOccupant(&b);
    EXPECT_FALSE(lab.HasRoom());
    // Both are built with a capacity of 0, so it is the id that gives them room without limit.
    ShipLocation planet(LOC_PLANET, 0, 0, "PLANET"), space(LOC_SPACE, 0, 0, "SPACE");
    planet.AddOccupant(&a);
    EXPECT_TRUE(planet.HasRoom());
    EXPECT_TRUE(space.HasRoom());
}

// The contamination bit and the members' radiation flags are tied together on clearing: taking the
// bit away also clears the flag of those inside, while taking another bit away leaves them alone.
TEST_F(ShipTree, ClearingContaminationClearsTheOccupantsRadiation)
{
    TestOccupant a(20, CREW_ACTIVE | CREW_RADIATED);
    engineering.AddOccupant(&a);
    // 0x4000 is bit 14, just above the 14 that are stored, so it is dropped.
    engineering.SetProperty(LOC_CONTAMINATED | 0x4000);
    EXPECT_EQ(engineering.StoredProperties(), LOC_CONTAMINATED) << "within the low 14 bits";
    engineering.ClearProperty(LOC_REST_PLACE);
    EXPECT_TRUE(a.GetFlags() & CREW_RADIATED);
    engineering.ClearProperty(LOC_CONTAMINATED);
    EXPECT_FALSE(engineering.IsContaminated());
    EXPECT_FALSE(a.GetFlags() & CREW_RADIATED);
}

// The argument names the neighbour from which the killing came. It spreads over the other links,
// from the bay into the shuttle, and leaves the corridor with id 52 out.
TEST(ShipLocationFates, KillOccupantsFromABayThroughTheCraftLinkedToIt)
{
    // The shuttle launch bay, the shuttle's cockpit linked to it, and a
    // corridor on the other side of the bay.
    ShipLocation corridor(52, 6, 0, "SDECK AFT CORRIDOR");
    ShipLocation bay(53, 8, 0, "SHUTTLE LAUNCH BAY");
    ShipLocation shuttle(75, 6, 0, "SHUTTLE 1");
    corridor.Link(&bay);
    bay.Link(&corridor);
    bay.Link(&shuttle);
    shuttle.Link(&bay);
    TestOccupant in_corridor(30), in_bay_1(31), in_bay_2(32), aboard(33);
    TestOccupant vacant(34, CREW_VACANT);
    corridor.AddOccupant(&in_corridor);
    bay.AddOccupant(&in_bay_1);
    // He stands between two others on purpose. The dead leave the list while it is being walked,
    // and the walk must step over him and still reach the last one.
    bay.AddOccupant(&vacant);   // Kill leaves a vacant member where it is
    bay.AddOccupant(&in_bay_2);
    shuttle.AddOccupant(&aboard);

    bay.KillOccupants(52);
    // The dead are taken out of their location altogether, so code that holds a crew member has to
    // expect a null location and the id -1.
    for (TestOccupant* m : {&in_bay_1, &in_bay_2, &aboard}) {
        EXPECT_TRUE(m->GetFlags() & CREW_DEAD);
        EXPECT_EQ(m->GetHealth(), 0);
        EXPECT_EQ(m->GetLocation(), nullptr);
        EXPECT_EQ(m->GetLocationId(), -1);
    }
    EXPECT_EQ(bay.OccupantCount(), 1) << "the vacant member stays";
    EXPECT_EQ(shuttle.OccupantCount(), 0);
    EXPECT_FALSE(in_corridor.GetFlags() & CREW_DEAD) << "the side it came from is spared";

    // With -1 only the location itself.
    TestOccupant second(35);
    shuttle.AddOccupant(&second);
    // The bay is linked to the corridor, and the shuttle to the bay, but neither is entered this
    // time.
    corridor.KillOccupants(-1);
    EXPECT_TRUE(in_corridor.GetFlags() & CREW_DEAD);
    EXPECT_FALSE(second.GetFlags() & CREW_DEAD);
}

// The test works out beforehand who will be hit, by making the same draws from the same seed. This
// holds only while the location draws once for each occupant, in list order, and nothing else
// draws in between.
TEST(ShipLocationFates, DamageOccupantsDrawsOneInThreeThenRelocatesTheLiving)
{
    for (unsigned seed : {1u, 2u, 99u}) {
        SCOPED_TRACE(seed);
        crt_srand(seed);
        std::vector<bool> hit;
        // A draw from 0 up to 3 that is cut to 0 is a hit, hence one in three.
        for (int i = 0; i < 6; ++i) hit.push_back(static_cast<int>(rand_float(3.0f)) == 0);

        ShipLocation deck(31, 10, 0, "DECK 3 AFT CORRIDOR");
        std::vector<TestOccupant*> crew;
        for (int i = 0; i < 6; ++i) {
            crew.push_back(new TestOccupant(40 + i, CREW_ACTIVE, i == 0 ? 10 : 100));
            deck.AddOccupant(crew.back());
        }
        // Puts the generator back to where the prediction began; without this the location would
        // go on with the seventh number.
        crt_srand(seed);
        deck.DamageOccupants(25);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(crew[size_t(i)]->damage_taken, hit[size_t(i)] ? 25 : 0) << i;
            // The first member, at life 10, dies of a hit and does not relocate.
            const bool killed = i == 0 && hit[0];
            EXPECT_EQ(crew[size_t(i)]->relocations, killed ? std::vector<int>{} : std::vector<int>{6}) << i;
        }
        for (TestOccupant* m : crew) delete m;
    }
    // A dead member does not relocate.
    ShipLocation deck(31, 10, 0, "DECK 3 AFT CORRIDOR");
    TestOccupant dead(50, CREW_DEAD);
    deck.AddOccupant(&dead);
    deck.DamageOccupants(5);
    EXPECT_TRUE(dead.relocations.empty());
}

// Adding a system also writes the location's id into the record, and removing it sets that back to
// -1. RepairHere looks only in this list, so it answers 0 for a number that is not there, even
// though 51 is still the location's own system number.
TEST(ShipLocationRepair, RepairHereAsksTheRecordOfThatSystem)
{
    CompartmentRecord reactor;
    reactor.Init(51, 51);
    ShipLocation engineering(30, 6, 0, "ENGINEERING", 51);
    engineering.AddSystem(&reactor);
    EXPECT_EQ(reactor.LocationId(), 30);
    EXPECT_EQ(engineering.RepairHere(51), 1);
    EXPECT_EQ(engineering.RepairHere(52), 0);
    engineering.RemoveSystem(&reactor);
    EXPECT_EQ(reactor.LocationId(), -1);
    EXPECT_EQ(engineering.RepairHere(51), 0);
}

// --- the saved list ---------------------------------------------------------------------

void put_location(ByteWriter& w, int16_t id, const std::string& name, int16_t capacity = 4)
{
    // A record is the id, the name with its NUL, the id again, the capacity, the properties and
    // the system number. A reader tells records from other entries by the first number: 9998 opens
    // a link and 9999 ends the list, so neither can serve as an id.
    w.write(id);
    w.write_bytes(name.c_str(), name.size() + 1);
    w.write(id);
    w.write(capacity);
    w.write(int16_t(LOC_REST_PLACE));
    w.write(int16_t(-1));
}

// Compares the saved bytes with ones written by hand, so a change of the layout shows even if
// saving and loading still agree with each other.
TEST(ShipLocationSaved, RecordsAndLinksRoundTrip)
{
    PapiList<ShipLocation> list;
    auto* bridge = new ShipLocation(3, 6, LOC_REEQUIP, "BRIDGE", 1);
    auto* shaft = new ShipLocation(1, 4, 0, "TURBO SHAFT");
    list.Append(bridge);
    list.Append(shaft);
    bridge->Link(shaft);
    shaft->Link(bridge);
    ByteWriter w;
    ship_locations_save(list, w);

    ByteWriter expected;
    expected.write(int16_t(3));
    expected.write_bytes("BRIDGE", 7);
    for (int16_t v : {3, 6, int(LOC_REEQUIP), 1}) expected.write(int16_t(v));
    expected.write(int16_t(1));
    expected.write_bytes("TURBO SHAFT", 12);
    for (int16_t v : {1, 4, 0, -1}) expected.write(int16_t(v));
    // The links follow after all the records, one entry for each direction: from 3 to 1, then from
    // 1 to 3.
    for (int16_t v : {9998, 3, 1, 9998, 1, 3, 9999}) expected.write(int16_t(v));
    EXPECT_EQ(w.bytes(), expected.bytes());

    PapiList<ShipLocation> back;
    ByteReader r(w.bytes().data(), w.size());
    ASSERT_TRUE(ship_locations_load(r, back));
    // The end mark must be the last thing read, with no byte left over.
    EXPECT_TRUE(r.at_end());
    ASSERT_EQ(back.Count(), 2);
    ShipLocation* b = back.ItemAt(0);
    EXPECT_STREQ(b->Name(), "BRIDGE");
    EXPECT_EQ(b->GetId(), 3);
    EXPECT_EQ(b->Capacity(), 6);
    EXPECT_EQ(b->StoredProperties(), LOC_REEQUIP);
    EXPECT_EQ(b->SystemNumber(), 1);
    // The neighbours must be the objects of the new list and not those that were saved.
    EXPECT_EQ(b->Neighbours().ItemAt(0), back.ItemAt(1));
    EXPECT_EQ(back.ItemAt(1)->Neighbours().ItemAt(0), b);
}

// A link names a location by its id: where two records share one, the
// first, whether the link comes before or after the second record.
TEST(ShipLocationSaved, ALinkJoinsTheFirstLocationOfItsId)
{
    // In one round the second location 3 does not exist yet when the link is read, in the other it
    // does; both must join the first.
    for (bool link_last : {false, true}) {
        SCOPED_TRACE(link_last ? "the link after every record" : "the link between the records");
        ByteWriter w;
        put_location(w, 3, "BRIDGE");
        put_location(w, 1, "TURBO SHAFT");
        if (!link_last)
            for (int16_t v : {9998, 3, 1}) w.write(v);
        put_location(w, 3, "SECOND BRIDGE");
        if (link_last)
            for (int16_t v : {9998, 3, 1}) w.write(v);
        w.write(int16_t(9999));
        PapiList<ShipLocation> list;
        ByteReader r(w.bytes().data(), w.size());
        ASSERT_TRUE(ship_locations_load(r, list));
        ASSERT_EQ(list.Count(), 3);
        EXPECT_EQ(list.ItemAt(0)->Neighbours().ItemAt(0), list.ItemAt(1));
        // The location that shares the id stays without links.
        EXPECT_EQ(list.ItemAt(2)->Neighbours().Count(), 0);
    }
}

TEST(ShipLocationSaved, AMakerChoosesTheClassOfAnId)
{
    ByteWriter w;
    put_location(w, 8, "GALLEY");
    put_location(w, 3, "BRIDGE");
    w.write(int16_t(9999));
    // These are static so that the lambda can use them without a capture. The location made there
    // keeps their addresses.
    static int16_t food = 5;
    static int16_t bay = 0;
    // Returning null asks for the plain class. The object made for id 8 starts with the id -1 and
    // no name; the loader fills it in from the record, as the check of the name shows.
    auto make = [](int16_t id, void*) -> ShipLocation* {
        return id == 8 ? new FoodStoreLocation(-1, 0, 0, nullptr, -1, nullptr, nullptr, &food, &bay) : nullptr;
    };
    PapiList<ShipLocation> list;
    ByteReader r(w.bytes().data(), w.size());
    ASSERT_TRUE(ship_locations_load(r, list, make));
    EXPECT_TRUE(list.ItemAt(0)->HasFood());
    EXPECT_STREQ(list.ItemAt(0)->Name(), "GALLEY");
    EXPECT_FALSE(list.ItemAt(1)->HasFood());
}

// The first cases show what may look damaged but is not: a link listed twice, and links that lead
// straight back the way they came. A location linked to itself and a one-way ring of three are
// refused.
TEST(ShipLocationSaved, DamagedInputRefusesTheWholeList)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    auto build = [](const std::string& second_name, std::vector<int16_t> tail) {
        ByteWriter w;
        put_location(w, 3, "BRIDGE");
        put_location(w, 1, second_name);
        for (int16_t v : tail) w.write(v);
        return w.bytes();
    };
    auto build_three = [](std::vector<int16_t> tail) {
        ByteWriter w;
        put_location(w, 3, "BRIDGE");
        put_location(w, 1, "TURBO SHAFT");
        put_location(w, 5, "GALLEY");
        for (int16_t v : tail) w.write(v);
        return w.bytes();
    };
    std::vector<uint8_t> cut = build("TURBO SHAFT", {9999});
    // The end mark takes two of the five bytes, so the other three are missing from the second
    // record: its system number and half of its properties.
    cut.resize(cut.size() - 5);
    const Case cases[] = {
        {"a link both ways, one of them twice", build("TURBO SHAFT", {9998, 3, 1, 9998, 1, 3, 9998, 3, 1, 9999}), true},
        {"a location linked to itself", build("TURBO SHAFT", {9998, 3, 3, 9999}), false},
        {"a chain of three, both ways", build_three({9998, 3, 1, 9998, 1, 3, 9998, 1, 5, 9998, 5, 1, 9999}), true},
        {"three locations linked in a loop", build_three({9998, 3, 1, 9998, 1, 5, 9998, 5, 3, 9999}), false},
        {"a name of 62 characters", build(std::string(62, 'N'), {9998, 3, 1, 9999}), true},
        {"a name of 70 characters", build(std::string(70, 'N'), {9999}), false},
        {"a link to an unknown id", build("TURBO SHAFT", {9998, 3, 44, 9999}), false},
        {"a link cut short", build("TURBO SHAFT", {9998, 3}), false},
        {"no end mark", build("TURBO SHAFT", {}), false},
        {"a record past the end", cut, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PapiList<ShipLocation> list;
        // An item that was there before shows whether a refused load touches the list. The loader
        // may meet the fault only at the last entry, so the caller's list must not keep what was
        // read up to then.
        list.Append(new ShipLocation(108, 0, 0, "SPACE"));
        ByteReader r(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(ship_locations_load(r, list), c.accepted);
        if (c.accepted) {
            EXPECT_GE(list.Count(), 2);
        } else {
            ASSERT_EQ(list.Count(), 1) << "the list is left as it was";
            EXPECT_STREQ(list.ItemAt(0)->Name(), "SPACE");
        }
    }
}

// Docking links a craft again: a neighbour listed twice is searched once,
// or a long chain of such links would take a search time doubling per link.
TEST(ShipLocationSearch, NeighboursListedTwiceAreSearchedOnce)
{
    // 99 steps with two links each would make 2 to the power of 99 ways to the far end, so a
    // search that walked each way would never finish.
    constexpr int LENGTH = 100;
    PapiList<ShipLocation> list;
    std::vector<ShipLocation*> chain;
    for (int i = 0; i < LENGTH; ++i) {
        // Only the far end has the medibay bit, so that search has to cross the whole chain.
        chain.push_back(new ShipLocation(int16_t(i), 4, i == LENGTH - 1 ? LOC_MEDIBAY : 0, "DECK"));
        list.Append(chain.back());
    }
    for (int i = 0; i + 1 < LENGTH; ++i)
        for (int twice = 0; twice < 2; ++twice) {
            chain[size_t(i)]->Link(chain[size_t(i + 1)]);
            chain[size_t(i + 1)]->Link(chain[size_t(i)]);
        }
    EXPECT_EQ(chain[0]->FindId(LENGTH - 1), chain.back());
    // A search that finds nothing is the hardest case, as no early hit can cut it short.
    EXPECT_EQ(chain[0]->FindId(500), nullptr);
    EXPECT_EQ(chain[0]->NextHopTo(500), nullptr);
    EXPECT_EQ(chain[0]->NextHopTo(LENGTH - 1), chain[1]);
    EXPECT_EQ(chain[0]->FindByProperty(LOC_FOOD, 0), nullptr);
    EXPECT_EQ(chain[0]->FindByProperty(LOC_MEDIBAY, 0), chain.back());
    EXPECT_EQ(chain[0]->FindSystem(7), nullptr);
    EXPECT_EQ(chain[0]->FindByCrewSlot(3, 0), nullptr);
    // Nobody is aboard; the call checks only that this walk, too, comes to an end.
    chain[0]->KillOccupants(0);
}

// Valid numbers run from 0 to 21 on both sides; 22 or a negative number on either side gives -1. A
// result of 0 is a value of the table and also occurs in its filled part, as for 1 and 10, so only
// -1 means outside.
TEST(RelationMatrix, FilledPartEdgesAndOutside)
{
    const struct {
        int a, b;
        int32_t value;
    } cases[] = {{0, 0, 200}, {1, 10, 0}, {2, 3, 10}, {12, 12, 200}, {12, 11, 165}, {13, 5, 100},
                 {13, 12, 100}, {13, 13, 0}, {14, 0, 0}, {21, 21, 0}, {22, 0, -1}, {0, 22, -1},
                 {-1, 0, -1}, {3, -1, -1}};
    for (const auto& c : cases) EXPECT_EQ(relation_matrix_value(c.a, c.b), c.value) << c.a << "," << c.b;
}

}  // namespace
