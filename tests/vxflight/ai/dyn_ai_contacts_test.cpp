// Contacts and targets: the weapons reach on a planet, the contact list
// (nearest gap first, ties in list order, the slot limit, what cannot be
// sensed), the target search with its exclusions, and a station keeping
// two units up while hostiles are in reach.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "host/win/crand.h"
#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_contacts_index.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"

namespace {

using namespace launch_world;

class Contacts : public World {
protected:
    dyn_ai_test::StandIns stand_ins;
    int8_t saved_engage[KIND_COUNT][KIND_COUNT];

    void SetUp() override
    {
        World::SetUp();
        std::memcpy(saved_engage, kind_engage_table, sizeof saved_engage);
        for (int a : {5, 11, 22, 24, 26})
            for (int b : {5, 22, 24, 26})
                kind_engage_table[a][b] = 1;
    }
    void TearDown() override
    {
        std::memcpy(kind_engage_table, saved_engage, sizeof saved_engage);
        World::TearDown();
    }
    static void enemies(dynamic* a, dynamic* b)
    {
        alliance_link(a, b, true);
        alliance_link(b, a, true);
    }
};

TEST_F(Contacts, ReachOnAPlanet)
{
    dynamic* gun = make(surface, FIGHTER, {0, 0, 0});
    dynamic* car = make(surface, STATION, {400, 0, 0});
    dynamic* man = make(surface, MARINE, {400, 0, 0});
    EXPECT_FALSE(dynamic_in_engage_range(gun, car, 400.0f));   // two vehicles closer than 500
    EXPECT_TRUE(dynamic_in_engage_range(gun, man, 400.0f));
    EXPECT_TRUE(dynamic_in_engage_range(gun, car, 600.0f));
    EXPECT_FALSE(dynamic_in_engage_range(gun, car, 250001.0f));
    dynamic* far = make(space, FIGHTER);
    EXPECT_TRUE(dynamic_in_engage_range(far, car, 1.0e9f));   // no limit in space

    // A gun emplacement by the height rule: a ground target within MIN R.
    object_def& d = object_def_table[FIGHTER];
    d.kind = 11;
    d.ceiling = 1000.0f;
    d.min_altitude = 0.0f;
    d.min_range = 800.0f;
    d.max_range = 2000.0f;
    car->position.z = 10.0;
    EXPECT_TRUE(dynamic_in_engage_range(gun, car, 799.0f));
    EXPECT_FALSE(dynamic_in_engage_range(gun, car, 800.0f));   // strict
    // An aircraft above the ceiling is out of reach however close.
    object_def_table[STATION].flags |= 0x8;
    car->position.z = 1500.0;
    EXPECT_FALSE(dynamic_in_engage_range(gun, car, 600.0f));
    // Within the band the reach grows from MIN R to MAX R with height.
    car->position.z = 500.0 + gun->position.z - dynamic_model_base_height(gun);
    EXPECT_TRUE(dynamic_in_engage_range(gun, car, 1399.0f));
    EXPECT_FALSE(dynamic_in_engage_range(gun, car, 1401.0f));
    object_def_table[STATION].flags &= ~0x8u;
    // A player craft flying low is engaged at a quarter of the reach.
    craft_slot& slot = craft_slots[SLOT_FIRST_FIGHTER];
    dynamic* player = make(surface, STATION, {0, 0, 10});
    player->slot_index = SLOT_FIRST_FIGHTER;
    d.min_range = 4000.0f;
    ai_flight_level(&slot) = 1;
    EXPECT_TRUE(dynamic_in_engage_range(gun, player, 999.0f));
    EXPECT_FALSE(dynamic_in_engage_range(gun, player, 1001.0f));
    ai_flight_level(&slot) = 2;
    EXPECT_TRUE(dynamic_in_engage_range(gun, player, 3000.0f));
    ai_flight_level(&slot) = 0;
    player->slot_index = SLOT_NONE;
}

TEST_F(Contacts, NearestGapFirstTiesInListOrderAndTheSlotLimit)
{
    dynamic* self = make(space, CARRIER);
    const int slots = self->contact_capacity < 23 ? self->contact_capacity : 23;
    ASSERT_GT(slots, 2);
    // Far ones first in the list; two at the same gap; a large one whose
    // radius brings it nearer than its centre.
    std::vector<dynamic*> made;
    for (int i = 0; i < slots + 5; ++i)
        made.push_back(make(space, FIGHTER, {10000.0 - 100.0 * i, 0, 0}));
    dynamic* tie_a = make(space, FIGHTER, {0, 500, 0});
    dynamic* tie_b = make(space, FIGHTER, {0, -500, 0});
    dynamic* big = make(space, FIGHTER, {0, 0, 3000});
    big->radius = 2800.0f;
    dynamic_scan_contacts(self);
    EXPECT_EQ(self->contacts[0], big);
    EXPECT_EQ(self->contacts[1], tie_a);
    EXPECT_EQ(self->contacts[2], tie_b);
    // Then the fighters from the nearest (the last made); the farthest fall off.
    for (int i = 3; i < slots; ++i)
        EXPECT_EQ(self->contacts[i], made[made.size() - 1 - (i - 3)]) << i;
    for (int i = slots; i < self->contact_capacity; ++i)
        EXPECT_EQ(self->contacts[i], nullptr);

    // What cannot be sensed is left out.
    tie_a->cloak_state = CLOAK_ON;
    tie_b->tractor_holder = big;
    big->frame_marks |= 0x20;
    dynamic_scan_contacts(self);
    EXPECT_EQ(self->contacts[0], made.back());
}

TEST_F(Contacts, TargetSearchNearestHostileTiesAndExclusions)
{
    dynamic* self = make(space, FIGHTER);
    dynamic* friendly = make(space, STATION, {100, 0, 0});
    dynamic* a = make(space, STATION, {0, 2000, 0});
    dynamic* b = make(space, STATION, {0, -2000, 0});
    dynamic* far = make(space, STATION, {900000, 0, 0});
    enemies(self, a);
    enemies(self, b);
    enemies(self, far);
    (void)friendly;
    EXPECT_EQ(dynamic_find_target(self, self, 0, 0), a);   // the tie goes to the earlier one
    EXPECT_EQ(dynamic_find_target(self, self, 1000, 0), nullptr);
    a->cloak_state = CLOAK_ON;
    EXPECT_EQ(dynamic_find_target(self, self, 0, 0), b);
    b->tractor_holder = far;
    EXPECT_EQ(dynamic_find_target(self, self, 0, 0), far);   // no limit in space
    a->cloak_state = CLOAK_OFF;
    b->tractor_holder = nullptr;
    // Only attackers of self, or of a centre object.
    b->target = self;
    EXPECT_EQ(dynamic_find_target(self, self, 0, FIND_ATTACKING_SELF), b);
    far->target = friendly;
    EXPECT_EQ(dynamic_find_target(self, friendly, 0, FIND_ATTACKING_CENTRE), far);
    // A weapon, a disabled object and one of a kind self may not engage.
    b->dead = 1;
    EXPECT_EQ(dynamic_find_target(self, self, 0, FIND_ATTACKING_SELF), nullptr);
    kind_engage_table[22][26] = 0;
    EXPECT_EQ(dynamic_find_target(self, self, 0, 0), nullptr);
}

TEST_F(Contacts, AStationKeepsTwoUnitsUp)
{
    object_def_table[CARRIER].max_range = 100000.0f;
    struct Case {
        int already_up;
        int expected_up;
    } cases[] = {{2, 2}, {1, 2}, {0, 2}};
    for (const Case& c : cases) {
        dynamic* station = make(space, CARRIER);
        object_def_table[CARRIER].kind = 26;
        dynamic* hostile = make(space, FIGHTER, {5000, 0, 0});
        enemies(station, hostile);
        std::vector<dynamic*> up;
        for (int i = 0; i < c.already_up; ++i) {
            station->bays[i].state = 1;
            station->bays[i].object = make(space, FIGHTER, {0, 100.0 * (i + 1), 0});
            station->bays[i].object->frame_marks |= 0x20;   // not sensed: out of the scene
        }
        react_to_hostiles(station);
        int n = 0;
        for (int i = 0; i < station->bay_count; ++i)
            n += station->bays[i].state == 1 ? 1 : 0;
        EXPECT_EQ(n, c.expected_up) << c.already_up;
        object_def_table[CARRIER].kind = 24;
    }
}

TEST_F(Contacts, ThePlayersFighterPilotReports)
{
    craft_slot& slot = craft_slots[SLOT_FIRST_FIGHTER];
    slot.kind_flags[KIND_FLAG_FIGHTER] = 1;
    dynamic* f = make(space, FIGHTER);
    f->slot_index = SLOT_FIRST_FIGHTER;
    f->order = ORDER_SAD;
    // An empty sky: searching, and the next scans come three times slower.
    f->reaction_timer = 5000;
    f->reaction_timer_set = 5000;
    react_to_hostiles(f);
    EXPECT_EQ(f->reaction_timer, 15000);
    EXPECT_EQ(f->reaction_timer_set, 15000);
    // Only hostile persons: the troops report.
    dynamic* marine = make(space, MARINE, {300, 0, 0});
    enemies(f, marine);
    react_to_hostiles(f);
    // A hostile craft appears: one report, not repeated while it stays.
    dynamic* raider = make(space, STATION, {900, 0, 0});
    enemies(f, raider);
    react_to_hostiles(f);
    react_to_hostiles(f);
    const std::vector<std::string> expected = {
        "1 PILOT_SEARCHING", "1 PILOT_MULTIPLE_HOSTILES", "1 PILOT_ONE_HOSTILE"};
    EXPECT_EQ(dyn_ai_test::said, expected);
    f->slot_index = SLOT_NONE;
    slot.kind_flags[KIND_FLAG_FIGHTER] = 0;
}

// Self's contacts from the plain scan and from the index, which must be
// the same; the plain scan's are given back.
std::vector<dynamic*> scan_both_ways(dynamic* self, const char* when)
{
    contact_scan_indexed = 0;
    dynamic_scan_contacts(self);
    const std::vector<dynamic*> plain(self->contacts, self->contacts + self->contact_capacity);
    contact_scan_indexed = 1;
    dynamic_scan_contacts(self);
    const std::vector<dynamic*> indexed(self->contacts, self->contacts + self->contact_capacity);
    EXPECT_EQ(plain, indexed) << when;
    return plain;
}

// The target search by the index and by the whole list, from self and from
// another centre, with and without a range and for attackers only; the
// number of searches that found a target.
int find_both_ways(dynamic* self, dynamic* other, int32_t range, const char* when)
{
    int found = 0;
    for (dynamic* centre : {self, other})
        for (int32_t limit : {0, range, range / 8 + 1})
            for (int which : {0, int(FIND_ATTACKING_SELF), int(FIND_ATTACKING_CENTRE)}) {
                contact_scan_indexed = 0;
                dynamic* const plain = dynamic_find_target(self, centre, limit, which);
                contact_scan_indexed = 1;
                EXPECT_EQ(dynamic_find_target(self, centre, limit, which), plain)
                    << when << ", range " << limit << ", which " << which;
                found += plain != nullptr;
            }
    return found;
}

// The target search by side (no relations): a friendly craft nearest, two
// hostile ones at nearly one distance in either list order, one at the edge
// of the margin the index gathers within, and a farther one. The index
// tests the nearest first and walks the near ones in list order: it must
// take what the walk of the whole list takes, at exact ties, ties within a
// float's rounding, and near the margin.
TEST_F(Contacts, TheIndexedTargetSearchTakesWhatTheListWalkTakesAtNearTies)
{
    uint8_t saved_castes[CASTE_COUNT][CASTE_COUNT];
    std::memcpy(saved_castes, caste_relation_table, sizeof saved_castes);
    caste_relation_table[1][2] = caste_relation_table[2][1] = 5;
    const double d = 1000.0;
    const double edge = d * 1.01 + 1e-3;
    const double seconds[] = {d, std::nextafter(d, 0.0), std::nextafter(d, 2 * d), d * (1 + 6e-8), d * (1 + 1e-7),
                              d * (1 + 1e-5), edge - 1e-4, edge, edge + 1e-4, edge * (1 + 5e-6), d * 1.02};
    for (double second : seconds)
        for (bool second_first : {false, true}) {
            SCOPED_TRACE(testing::Message() << "second at " << second << (second_first ? ", first in the list" : ""));
            dynamic* self = make(space, FIGHTER);
            self->caste = 1;
            dynamic* friendly = make(space, FIGHTER, {200, 0, 0});
            friendly->caste = 1;
            const auto hostile = [&](vec3d p) {
                dynamic* h = make(space, FIGHTER, p);
                h->caste = 2;
                return h;
            };
            const double s = second / std::sqrt(2.0);
            dynamic* a = second_first ? hostile({0, s, s}) : hostile({0, d, 0});
            dynamic* b = second_first ? hostile({0, d, 0}) : hostile({0, s, s});
            hostile({-1.5 * d, 0, 0});
            EXPECT_GE(find_both_ways(self, friendly, 3000, "side"), 1);
            // The nearer one in its turn not to be taken.
            a->cloak_state = CLOAK_ON;
            find_both_ways(self, friendly, 3000, "the first cloaked");
            a->cloak_state = CLOAK_OFF;
            b->cloak_state = CLOAK_ON;
            find_both_ways(self, friendly, 3000, "the second cloaked");
            reset_space();
        }
    std::memcpy(caste_relation_table, saved_castes, sizeof saved_castes);
}

// The indexed target search tests the records nearest first, reading a
// side's blocks of records nearest box first: on a lattice of both sides,
// with the nearest hostiles one after another not to be taken (cloaked),
// the nearest that may be taken lies in the nearest block, just past it,
// many blocks out, only far outside the lattice, then nowhere.
TEST_F(Contacts, TheIndexedTargetSearchTestsTheNearestFirstPastManyNotTaken)
{
    uint8_t saved_castes[CASTE_COUNT][CASTE_COUNT];
    std::memcpy(saved_castes, caste_relation_table, sizeof saved_castes);
    caste_relation_table[1][2] = caste_relation_table[2][1] = 5;
    std::vector<dynamic*> hostiles;
    for (int i = 0; i < 512; ++i) {
        const vec3d p{double(i % 8) * 100.0, double(i / 8 % 8) * 100.0, double(i / 64) * 100.0};
        dynamic* d = make(space, FIGHTER, p);
        d->caste = uint8_t(1 + (i + i / 8 + i / 64) % 2);
        if (d->caste == 2)
            hostiles.push_back(d);
    }
    dynamic* self = make(space, FIGHTER, {351.0, 349.0, 350.5});
    self->caste = 1;
    dynamic* outside = make(space, FIGHTER, {-5000.0, 350.0, 350.0});
    outside->caste = 1;
    dynamic* far = make(space, FIGHTER, {350.0, 350.0, 40000.0});
    far->caste = 2;
    std::sort(hostiles.begin(), hostiles.end(), [&](const dynamic* a, const dynamic* b) {
        vec3d da, db;
        vec3d_sub(&da, &a->position, &self->position);
        vec3d_sub(&db, &b->position, &self->position);
        return vec3d_length(&da) < vec3d_length(&db);
    });
    size_t cloaked = 0;
    for (size_t upto : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{90}, hostiles.size()}) {
        for (; cloaked < upto; ++cloaked)
            hostiles[cloaked]->cloak_state = CLOAK_ON;
        SCOPED_TRACE(testing::Message() << upto << " nearest cloaked");
        EXPECT_GE(find_both_ways(self, outside, 600, "lattice"), 1);
    }
    EXPECT_EQ(dynamic_find_target(self, self, 0, 0), far);
    far->cloak_state = CLOAK_ON;
    EXPECT_EQ(find_both_ways(self, outside, 600, "none to take"), 0);
    std::memcpy(caste_relation_table, saved_castes, sizeof saved_castes);
}

// The contact scan from the region's index against the scan of every
// object, on scenes made to catch what an index can miss: ties at one gap
// (a lattice), everything in one spot, large radii reaching in from far
// cells, a planet's engage range, centres and radii that are not finite,
// self outside the others' span, fewer objects than slots, few and many of
// the nearest not sensed; and the same scene again after objects moved, one
// left the list and one was made. The target search from the index finds
// what the walk of the list finds on the same scenes.
TEST_F(Contacts, TheIndexedScanGivesThePlainScansContacts)
{
    struct Case {
        const char* name;
        bool planet;
        int count;
        double spread;     // of the lattice or of the random cloud
        bool lattice;
        int odd;           // objects with a NaN, infinite or huge coordinate or radius
        double big_radius; // one in ten objects this large (0: none)
        double giant;      // one object this far off, its hull reaching the others (0: none, -1: all on a line)
        int far = 0;       // objects thrown far off (out of the world)
        int hidden = 0;    // every so many objects not sensed (0: none)
    } cases[] = {
        {"a lattice of equal gaps", false, 300, 40.0, true, 0, 0.0, 0.0},
        {"a line", false, 300, 25.0, false, 0, 0.0, -1.0},
        {"a random cloud", false, 400, 5000.0, false, 0, 0.0, 0.0},
        {"all in one spot", false, 200, 0.0, true, 0, 0.0, 0.0},
        {"large radii among small", false, 300, 3000.0, false, 0, 2500.0, 0.0},
        {"a giant reaching in", false, 300, 40.0, true, 0, 0.0, 20000.0},
        {"not finite", false, 200, 2000.0, false, 12, 0.0, 0.0},
        {"fewer than the slots", false, 10, 1000.0, false, 0, 0.0, 0.0},
        {"a planet's reach", true, 300, 400000.0, false, 0, 0.0, 0.0},
        {"a planet's lattice", true, 300, 900.0, true, 3, 0.0, 0.0},
        {"a lattice, a few far off", false, 300, 40.0, true, 0, 0.0, 0.0, 3},
        // Few and many of the nearest not sensed: cloaked, out of the world,
        // held in a tractor beam or marked as not to be sensed.
        {"a lattice, one in nine not sensed", false, 300, 40.0, true, 0, 0.0, 0.0, 0, 9},
        {"a cloud, every other not sensed", false, 400, 3000.0, false, 0, 0.0, 0.0, 0, 2},
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crt_srand(7);
        region& r = c.planet ? surface : space;
        std::vector<dynamic*> made;
        const auto place = [&](int i) {
            if (c.giant < 0.0)
                return vec3d{double(i) * c.spread, 0.0, 0.0};
            if (c.lattice)
                return vec3d{double(i % 10) * c.spread, double(i / 10 % 10) * c.spread, double(i / 100) * c.spread};
            const auto coordinate = [&]() { return (double(crt_rand() % 20001) / 10000.0 - 1.0) * c.spread; };
            return vec3d{coordinate(), coordinate(), c.planet ? 0.0 : coordinate()};
        };
        for (int i = 0; i < c.count; ++i) {
            dynamic* d = make(r, i % 7 == 3 ? STATION : FIGHTER, place(i));
            d->radius = c.big_radius > 0.0 && i % 10 == 5 ? float(c.big_radius) : float(2 + i % 5);
            made.push_back(d);
        }
        if (c.giant > 0.0)
            make(r, CARRIER, {c.giant, 0.0, 0.0})->radius = float(c.giant - 5.0);
        for (int i = 0; i < c.far; ++i)
            made[size_t(i * 37 % c.count)]->position = vec3d{1.5e9 * (i + 1), -3.0e8 * i, 0.0};
        for (int i = 0; c.hidden > 0 && i < c.count; i += c.hidden) {
            dynamic* d = made[size_t(i)];
            switch (i / c.hidden % 4) {
            case 0: d->cloak_state = CLOAK_ON; break;
            case 1: d->presence = PRESENCE_OUTSIDE; break;
            case 2: d->tractor_holder = made[size_t((i + 1) % c.count)]; break;
            default: d->frame_marks |= 0x20; break;
            }
        }
        for (int i = 0; i < c.odd && i < c.count; ++i) {
            dynamic* d = made[size_t(i * 7 % c.count)];
            switch (i % 6) {
            case 0: d->position.x = nan; break;
            case 1: d->position.y = inf; break;
            case 2: d->radius = std::numeric_limits<float>::infinity(); break;
            case 3: d->radius = std::numeric_limits<float>::quiet_NaN(); break;
            case 4: d->position.z = 1.0e30; break;
            default: d->position.x = -inf; break;
            }
        }
        // Self: among the others, on the span's edge, far outside it (on a
        // planet beyond the engage range's reach).
        dynamic* outside = make(r, CARRIER, {c.spread * 50.0 + 1.0e6, 0.0, 0.0});
        std::vector<dynamic*> selves = {made[made.size() / 2], made.front(), made.back(), outside};
        // Two in three of the others hostile to each self, one in five
        // attacking the first self or the centre the search is made from.
        for (size_t i = 0; i < made.size(); ++i) {
            for (dynamic* self : selves)
                if (i % 3 != 1 && made[i] != self)
                    enemies(self, made[i]);
            if (i % 5 == 0)
                made[i]->target = i % 10 == 0 ? selves[0] : made[made.size() / 3];
        }
        const int32_t range = int32_t(std::min(c.spread * 4.0 + 100.0, 2.0e9));
        const auto compare = [&](const char* when) {
            int sensed = 0, found = 0;
            for (dynamic* self : selves) {
                const std::vector<dynamic*> plain = scan_both_ways(self, when);
                for (dynamic* d : plain)
                    sensed += d != nullptr;
                found += find_both_ways(self, made[made.size() / 3], range, when);
            }
            EXPECT_GT(sensed, 0) << when;
            EXPECT_GT(found, 0) << when;
        };
        compare("as made");
        for (size_t i = 0; i < made.size(); i += 3)
            made[i]->position.x += c.spread * 0.7 + 13.0;
        made[made.size() / 2 + 1]->radius *= 40.0f;
        compare("moved");
        dynamic* gone = made[made.size() / 2 - 1];
        region_remove_object(&r, gone, 0);
        make(r, FIGHTER, made[made.size() / 2]->position);
        compare("one gone and one made");
        dynamic_free(gone, 0);
        delete gone;
        reset_region(r, c.planet ? 1 : 0);
    }
    contact_scan_indexed = 1;
}

// Within an open move log the index takes again only the records the log
// names: moves told to it (within a cell, across cells, from far off into
// self's neighbourhood, a radius grown) give the plain scan's contacts; in
// a debug build a move not told stops the scan.
TEST_F(Contacts, TheIndexedScanFollowsTheMoveLog)
{
    crt_srand(3);
    std::vector<dynamic*> made;
    for (int i = 0; i < 300; ++i) {
        const auto coordinate = [] { return (double(crt_rand() % 20001) / 10000.0 - 1.0) * 3000.0; };
        made.push_back(make(space, i % 7 == 3 ? STATION : FIGHTER, {coordinate(), coordinate(), coordinate()}));
    }
    const std::vector<dynamic*> selves = {made[0], made[150], made[299]};
    const auto compare = [&](const char* when) {
        for (dynamic* self : selves)
            EXPECT_NE(scan_both_ways(self, when)[0], nullptr) << when;
    };
    const auto move = [](dynamic* d, vec3d p) { dynamic_set_position(d, p); };   // tells the log
    {
        const object_move_log_scope log;
        compare("as made");
        for (size_t i = 1; i < made.size(); i += 4)
            move(made[i], {made[i]->position.x + 1.0, made[i]->position.y, made[i]->position.z});
        compare("moved a little");
        for (size_t i = 2; i < made.size(); i += 5)
            move(made[i], {-made[i]->position.x, made[i]->position.z, made[i]->position.y});
        compare("moved across cells");
        for (size_t i = 3; i < 40; i += 3) {
            const dynamic* self = selves[i % selves.size()];
            move(made[i], {self->position.x + double(i), self->position.y, self->position.z - 2.0});
        }
        made[7]->radius = 2500.0f;
        object_moved(made[7]);
        compare("moved next to self, one grown");
        for (int frame = 0; frame < 30; ++frame) {
            for (size_t i = size_t(frame % 3); i < made.size(); i += 3)
                move(made[i], {made[i]->position.x + 40.0, made[i]->position.y - 25.0, made[i]->position.z});
            compare("moving on");
        }
    }
#ifndef NDEBUG
    EXPECT_DEATH(
        {
            const object_move_log_scope log;
            dynamic_scan_contacts(made[0]);
            made[5]->position.x += 1.0;   // not told
            dynamic_scan_contacts(made[0]);
        },
        "without object_moved");
#endif
    contact_scan_indexed = 1;
}

// The attack searches read the records aiming at the one asked for from the
// index's chains by target, and the search for any hostile the records of
// the sides hostile to self: retargets told to the move log (to the
// selves, to nobody, to a few hundred craft elsewhere: more targets than
// the chains' table keeps before it is made again), craft changing sides,
// and changes made outside a log give the list walk's answers.
TEST_F(Contacts, TheIndexedSearchesFollowRetargetsAndSides)
{
    uint8_t saved_castes[CASTE_COUNT][CASTE_COUNT];
    std::memcpy(saved_castes, caste_relation_table, sizeof saved_castes);
    caste_relation_table[1][2] = caste_relation_table[2][1] = 5;
    crt_srand(5);
    std::vector<dynamic*> made;
    for (int i = 0; i < 120; ++i) {
        const auto coordinate = [] { return (double(crt_rand() % 20001) / 10000.0 - 1.0) * 2000.0; };
        made.push_back(make(space, FIGHTER, {coordinate(), coordinate(), coordinate()}));
        made.back()->caste = uint8_t(1 + i % 2);
    }
    std::vector<dynamic*> elsewhere;
    for (int i = 0; i < 400; ++i)
        elsewhere.push_back(make(surface, FIGHTER, {double(i) * 30.0, 0.0, 0.0}));
    // Two selves hostile by relations of their own, one by its side alone.
    const std::vector<dynamic*> selves = {made[0], made[60], made[119]};
    for (dynamic* self : {made[0], made[60]})
        for (dynamic* d : made)
            if (d != self && d->caste == self->caste)
                enemies(self, d);
    const auto compare = [&](const char* when) {
        int found = 0;
        for (dynamic* self : selves)
            found += find_both_ways(self, made[40], 5000, when);
        return found;
    };
    {
        const object_move_log_scope log;
        EXPECT_GT(compare("as made"), 0);
        for (int round = 0; round < 6; ++round) {
            for (size_t i = size_t(round); i < made.size(); i += 3)
                dynamic_set_target(made[i], i % 4 == 0 ? nullptr : selves[(i + size_t(round)) % selves.size()]);
            made[40]->target = nullptr;
            object_moved(made[40]);
            for (size_t i = size_t(round) + 1; i < made.size(); i += 5) {
                made[i]->caste = uint8_t(3 - made[i]->caste);
                object_moved(made[i]);
            }
            EXPECT_GT(compare("retargeted, some changed sides"), 0);
        }
        // Craft aim at one craft elsewhere after another, the index taking
        // each: the table of targets fills and is made again.
        for (size_t k = 0; k < elsewhere.size(); ++k) {
            dynamic_set_target(made[k % made.size()], elsewhere[k]);
            region_contact_index(&space);
        }
        for (size_t i = 0; i < made.size(); i += 7)
            dynamic_set_target(made[i], selves[i % selves.size()]);
        EXPECT_GT(compare("aiming elsewhere"), 0);
        for (size_t i = 0; i < made.size(); i += 2)
            dynamic_set_target(made[i], made[40]);
        EXPECT_GT(compare("aiming at the centre"), 0);
    }
    // Outside a log every record is compared.
    for (size_t i = 1; i < made.size(); i += 2) {
        made[i]->target = selves[i % selves.size()];
        made[i]->caste = uint8_t(3 - made[i]->caste);
    }
    EXPECT_GT(compare("changed outside a log"), 0);
    contact_scan_indexed = 1;
    std::memcpy(caste_relation_table, saved_castes, sizeof saved_castes);
}

// The walk along a ray gives every record whose centre lies within the
// width of the ray (and each once): from inside the grid, from outside it,
// along an axis, away from every record, and with records thrown far off.
TEST_F(Contacts, TheWalkAlongARayGivesEveryRecordNearIt)
{
    crt_srand(5);
    std::vector<dynamic*> made;
    for (int i = 0; i < 400; ++i) {
        const auto coordinate = [] { return (double(crt_rand() % 20001) / 10000.0 - 1.0) * 2000.0; };
        const vec3d p = i % 2 ? vec3d{coordinate(), coordinate(), coordinate()}
                              : vec3d{double(i % 10) * 40.0, double(i / 10 % 10) * 40.0, double(i / 100) * 40.0};
        made.push_back(make(space, FIGHTER, p));
    }
    made[3]->position = {1.0e9, -3.0e8, 2.0e7};
    made[9]->position = {-5.0e8, 0.0, 0.0};
    struct Ray {
        const char* name;
        vec3d from;
        vec3d toward;
        double width;
    } rays[] = {
        {"inside, slanting", {10.0, 20.0, 30.0}, {1.0, 0.7, -0.2}, 30.0},
        {"inside, along an axis", {80.0, 80.0, 40.0}, {0.0, 0.0, 1.0}, 5.0},
        {"outside, into the grid", {-9000.0, 600.0, 40.0}, {1.0, -0.05, 0.0}, 60.0},
        {"outside, away from it", {-9000.0, 0.0, 0.0}, {-1.0, 0.0, 0.0}, 60.0},
        {"wide", {0.0, 0.0, 0.0}, {-0.3, 1.0, 0.6}, 700.0},
        {"onto a far-off record", {0.0, 0.0, 0.0}, {1.0e9, -3.0e8, 2.0e7}, 10.0},
    };
    const contact_index& index = region_contact_index(&space);
    for (const Ray& ray : rays) {
        SCOPED_TRACE(ray.name);
        const double length = std::sqrt(ray.toward.x * ray.toward.x + ray.toward.y * ray.toward.y +
                                        ray.toward.z * ray.toward.z);
        const double dir[3] = {ray.toward.x / length, ray.toward.y / length, ray.toward.z / length};
        std::vector<int> given(index.size(), 0);
        index.along(ray.from, dir, ray.width, [&](uint32_t place, const vec3d& p) {
            ++given[place];
            EXPECT_EQ(std::memcmp(&p, &index.at(place)->position, sizeof p), 0);
        });
        int near = 0;
        for (uint32_t k = 0; k < index.size(); ++k) {
            const vec3d& p = index.at(k)->position;
            const double e[3] = {p.x - ray.from.x, p.y - ray.from.y, p.z - ray.from.z};
            const double t = std::max(0.0, e[0] * dir[0] + e[1] * dir[1] + e[2] * dir[2]);
            double g2 = 0.0;
            for (int a = 0; a < 3; ++a)
                g2 += (e[a] - t * dir[a]) * (e[a] - t * dir[a]);
            EXPECT_LE(given[k], 1) << "record " << k;
            if (g2 <= ray.width * ray.width) {
                ++near;
                EXPECT_EQ(given[k], 1) << "record " << k << " at " << std::sqrt(g2);
            }
        }
        if (std::strcmp(ray.name, "outside, away from it") != 0) {
            EXPECT_GT(near, 0);
        }
    }
}

}  // namespace
