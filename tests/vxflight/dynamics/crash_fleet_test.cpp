// The collision pass at fleet scale: two hostile wings of fighters with
// carriers among them fight through the region update (guns, beams, turrets,
// missiles, rams, kills), once with every pair of the pass tested and once
// with the swept pass, and must go through the same frames: the same damage
// in the same order, the same objects in the same states at the end, the
// same counters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "tests/vxflight/ai/dyn_ai_stand_ins.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/world/alliance.h"

namespace {

using namespace launch_world;

// Things are named by their definition and position, never by address: a
// freed record's memory is used again, differently in two runs.
std::vector<std::string>* fleet_log = nullptr;

std::string named(const dynamic* d)
{
    if (!d)
        return "-";
    std::ostringstream o;
    o.precision(17);
    o << "d" << d->def_index << "(" << d->position.x << "," << d->position.y << "," << d->position.z << ")";
    return o.str();
}

void logged_damage(dynamic* obj, int amount, dynamic* source, const char* text, int bypass, int body)
{
    fleet_log->push_back("damage " + named(obj) + " " + std::to_string(amount) + " " + named(source) + " " + text);
    dynamic_damage_hook = nullptr;
    dynamic_apply_damage(obj, amount, source, text, bypass, body);
    dynamic_damage_hook = logged_damage;
}

// Objects by a serial given when the region's list first holds them: freed
// memory is used again by later objects, differently in two runs, so an
// address names whatever lives there now. A link reads -1 when empty and -2
// ("dead") when it names no record of the list, or when it has held the same
// address since before the record now there came; it is never followed. The
// region update frees records only at its end, after every new one is made,
// so no address changes hands between two looks.
class Serials {
public:
    static constexpr int64_t NONE = -1;
    static constexpr int64_t DEAD = -2;

    // After every frame: the records of both lists, new ones numbered.
    void frame(const region& r)
    {
        renumber(r.objects, objects);
        renumber(r.shots, shots);
    }

    int64_t object(const object_header* h) const { return objects.at(h); }
    int64_t shot(const object_header* h) const { return shots.at(h); }

    // Link `field` of the record with serial `holder`; kept frame by frame.
    int64_t link(int64_t holder, int field, const void* p)
    {
        int64_t id = NONE;
        if (p) {
            const auto it = objects.find(p);
            id = it == objects.end() ? DEAD : it->second;
        }
        Held& h = held[holder * kFields + field];
        if (p && h.address == p && h.id != id)
            id = DEAD;
        h = {p, id};
        return id;
    }

    // Fields of a record: contact slots, then the single links.
    static constexpr int kFields = 1024;
    static constexpr int TARGET = kFields - 1;
    static constexpr int LAST_COLLIDED = kFields - 2;
    static constexpr int OWNER = kFields - 3;

private:
    struct Held {
        const void* address = nullptr;
        int64_t id = NONE;
    };

    void renumber(const object_header* list, std::unordered_map<const void*, int64_t>& serials)
    {
        std::unordered_map<const void*, int64_t> now;
        for (const object_header* h = list; h; h = h->next) {
            const auto it = serials.find(h);
            now.emplace(h, it != serials.end() ? it->second : next++);
        }
        serials.swap(now);
    }

    int64_t next = 0;
    std::unordered_map<const void*, int64_t> objects, shots;
    std::unordered_map<int64_t, Held> held;
};

struct FleetRun {
    std::vector<std::string> lines;
    std::map<std::string, int> damage;   // by its text
    int most_shots = 0;
    int most_missiles = 0;
    int beams = 0;
    int kills = 0;
};

class CrashFleet : public World {
protected:
    dyn_ai_test::StandIns stand_ins;
    int8_t saved_engage[KIND_COUNT][KIND_COUNT];
    uint8_t saved_castes[CASTE_COUNT][CASTE_COUNT];
    BoxHull* fighter_hull = nullptr;
    BoxHull* carrier_hull = nullptr;
    std::vector<std::string> log;

    void SetUp() override
    {
        World::SetUp();
        debug_level = 0;
        DebugLog = nullptr;   // with the log open the list checks stop at 1,024 objects
        std::memcpy(saved_engage, kind_engage_table, sizeof saved_engage);
        std::memcpy(saved_castes, caste_relation_table, sizeof saved_castes);
        hostile_wings();
        fighter_flight_values(object_def_table[FIGHTER]);
        fighter_hull = new BoxHull(4.0f);
        carrier_hull = new BoxHull(40.0f);
        hulls.push_back(fighter_hull);
        hulls.push_back(carrier_hull);
        fleet_log = &log;
        dynamic_damage_hook = logged_damage;
    }

    void TearDown() override
    {
        dynamic_damage_hook = nullptr;
        fleet_log = nullptr;
        collision_pair_filter = 1;
        contact_scan_indexed = 1;
        line_of_fire_broad_phase = 1;
        std::memcpy(kind_engage_table, saved_engage, sizeof saved_engage);
        std::memcpy(caste_relation_table, saved_castes, sizeof saved_castes);
        World::TearDown();
    }

    void clear_scene()
    {
        for (object_header* h = space.objects; h; h = h->next)
            h->group = nullptr;
        reset_space();
        log.clear();
    }

    // count craft, one in fifty a carrier, in two wings facing each other
    // 2.5 km apart in tight formations; bunched: every craft of a wing
    // within a few radii.
    void build(int count, bool bunched)
    {
        crt_srand(11);
        for (int i = 0; i < count; ++i) {
            const int wing = i % 2;
            const int k = i / 2;
            const double step = bunched ? 3.0 : 40.0;
            const vec3d p{wing ? 2500.0 : 0.0, double(k % 32) * step, double(k / 32) * step};
            const bool carrier = k % 50 == 49;
            dynamic* c = make(space, carrier ? CARRIER : FIGHTER, p);
            fleet_craft(c, p, wing, k, carrier ? &carrier_hull->group : &fighter_hull->group,
                        carrier ? 40.0f : 4.0f, 4000);
        }
    }

    // Every object's decision state of one frame, links by serial: its
    // contacts, its target and its steps; one line a frame. The links the
    // end of the run shows are followed every frame too.
    std::string decisions(int frame, Serials& serials) const
    {
        serials.frame(space);
        uint64_t hash = 1469598103934665603ull;
        const auto mix = [&](int64_t v) { hash = (hash ^ uint64_t(v)) * 1099511628211ull; };
        int contacts = 0;
        for (const object_header* h = space.objects; h; h = h->next) {
            const dynamic* d = static_cast<const dynamic*>(h);
            const int64_t self = serials.object(h);
            EXPECT_LT(d->contacts ? d->contact_capacity : 0, Serials::OWNER);
            for (int i = 0; d->contacts && i < d->contact_capacity; ++i) {
                mix(serials.link(self, i, d->contacts[i]));
                contacts += d->contacts[i] != nullptr;
            }
            mix(serials.link(self, Serials::TARGET, d->target));
            serials.link(self, Serials::LAST_COLLIDED, d->last_collided);
            mix(d->tactical);
            mix(d->manoeuvre);
            mix(d->order);
        }
        for (const object_header* h = space.shots; h; h = h->next)
            serials.link(serials.shot(h), Serials::OWNER, static_cast<const shot*>(h)->owner);
        return "frame " + std::to_string(frame) + " contacts " + std::to_string(contacts) + " decisions " +
               std::to_string(hash);
    }

    FleetRun run(int count, bool bunched, int frames, uint8_t filter, uint8_t indexed_scan = 1,
                 uint8_t broad_lines = 1)
    {
        build(count, bunched);
        collision_pair_filter = filter;
        contact_scan_indexed = indexed_scan;
        line_of_fire_broad_phase = broad_lines;
        std::vector<std::string> frame_lines;
        crt_srand(5);
        FleetRun out;
        Serials serials;
        int64_t candidates = 0, boxes = 0;
        for (int f = 0; f < frames; ++f) {
            collision_counters_clear();
            region_update_objects(50, &space, 0);
            candidates += collision_candidate_count;
            boxes += collision_box_count;
            int shots = 0, missiles = 0;
            for (const object_header* h = space.shots; h; h = h->next)
                ++shots;
            for (const object_header* h = space.objects; h; h = h->next) {
                const dynamic* d = static_cast<const dynamic*>(h);
                missiles += d->def_index == MISSILE;
                if (d->guns)
                    for (int g = 0; g < d->def->gun_tags.count; ++g)
                        out.beams += d->guns[g].beam_ms != 0;
            }
            out.most_shots = std::max(out.most_shots, shots);
            out.most_missiles = std::max(out.most_missiles, missiles);
            frame_lines.push_back(decisions(f, serials));
        }
        contact_scan_indexed = 1;
        line_of_fire_broad_phase = 1;
        out.lines = log;
        out.lines.insert(out.lines.end(), frame_lines.begin(), frame_lines.end());
        for (const object_header* h = space.objects; h; h = h->next) {
            const dynamic* d = static_cast<const dynamic*>(h);
            const int64_t self = serials.object(h);
            std::ostringstream o;
            o.precision(17);
            o << "obj " << named(d) << " (" << d->velocity.x << "," << d->velocity.y << "," << d->velocity.z
              << ") p" << int(d->presence) << " t" << int(d->tactical) << " m" << int(d->manoeuvre) << " h"
              << d->hull << " s" << d->shields << " c" << d->condition << " g"
              << serials.link(self, Serials::TARGET, d->target) << " l"
              << serials.link(self, Serials::LAST_COLLIDED, d->last_collided) << " f" << int(d->object_flags);
            out.lines.push_back(o.str());
            out.kills += d->presence != PRESENCE_IN_WORLD;
        }
        for (const object_header* h = space.shots; h; h = h->next) {
            const shot* s = static_cast<const shot*>(h);
            std::ostringstream o;
            o.precision(17);
            o << "shot d" << s->def_index << " (" << s->position.x << "," << s->position.y << "," << s->position.z
              << ") e" << s->energy << " l" << s->life_ms << " o"
              << serials.link(serials.shot(h), Serials::OWNER, s->owner);
            out.lines.push_back(o.str());
        }
        out.lines.push_back("counts " + std::to_string(candidates) + " " + std::to_string(boxes));
        for (const std::string& line : log)
            ++out.damage[line.substr(line.rfind(' ') + 1)];
        clear_scene();
        return out;
    }

    // What a comparison runs plainly, the rest as by default: the pass, the
    // contact scan, or the line-of-fire traces.
    enum Plain { PASS, SCANS, LINES };

    // The fight with one part plain against the same fight with every part
    // passing over what cannot matter.
    void expect_same(int count, bool bunched, int frames, Plain plain = PASS)
    {
        const FleetRun every = plain == SCANS   ? run(count, bunched, frames, 1, 0)
                               : plain == LINES ? run(count, bunched, frames, 1, 1, 0)
                                                : run(count, bunched, frames, 0);
        const FleetRun swept = run(count, bunched, frames, 1);
        ASSERT_EQ(every.lines.size(), swept.lines.size());
        for (size_t k = 0; k < every.lines.size(); ++k)
            ASSERT_EQ(every.lines[k], swept.lines[k]) << "line " << k;
        // The fight is one: shots, beams and missiles, craft running into
        // each other, damage of every kind.
        EXPECT_GT(every.most_shots, count / 10);
        EXPECT_GT(every.most_missiles, 0);
        EXPECT_GT(every.beams, 0);
        std::printf("[ fleet    ] %d craft%s%s, %d frames: %d shots and %d missiles at most, %d beam frames, "
                    "%d out of the world; damage:",
                    count, bunched ? " bunched" : "", plain == SCANS ? ", scans" : plain == LINES ? ", lines" : "",
                    frames, every.most_shots, every.most_missiles, every.beams,
                    every.kills);
        for (const auto& [text, n] : every.damage)
            std::printf(" %s %d", text.c_str(), n);
        std::printf("\n");
        for (const char* text : {"laser", "ship/ship"})
            EXPECT_GT(every.damage.count(text) ? every.damage.at(text) : 0, 0) << text;
    }
};

TEST_F(CrashFleet, SweptPassFightsAsThePlainOne)
{
    expect_same(200, false, 150);
}

// The plain pass at this size costs seconds a frame in the sanitised debug
// build, so the fight runs in the optimised build's test program only (the
// debug build compares single passes of two thousand objects instead).
TEST_F(CrashFleet, SweptPassFightsAsThePlainOneAtTwoThousand)
{
#ifdef NDEBUG
    expect_same(2000, false, 600);
#else
    GTEST_SKIP() << "600 frames of the plain pass at 2,000 craft: run by the optimised build";
#endif
}

// Fleets of five thousand: fewer frames, the same fight from the first.
TEST_F(CrashFleet, SweptPassFightsAsThePlainOneAtFiveThousand)
{
#ifdef NDEBUG
    expect_same(5000, false, 120);
#else
    GTEST_SKIP() << "120 frames of the plain pass at 5,000 craft: run by the optimised build";
#endif
}

// Each wing on top of itself: the index has nothing to pass over.
TEST_F(CrashFleet, SweptPassFightsAsThePlainOneBunched)
{
    expect_same(300, true, 30);
}

// The contact scan from the index against the scan of every object: the
// same contacts in the same order, so the same decisions, every frame.
TEST_F(CrashFleet, IndexedContactScanDecidesAsThePlainOne)
{
    expect_same(200, false, 150, SCANS);
}

TEST_F(CrashFleet, IndexedContactScanDecidesAsThePlainOneAtTwoThousand)
{
#ifdef NDEBUG
    expect_same(2000, false, 600, SCANS);
#else
    GTEST_SKIP() << "600 frames of the plain scan at 2,000 craft: run by the optimised build";
#endif
}

TEST_F(CrashFleet, IndexedContactScanDecidesAsThePlainOneAtFiveThousand)
{
#ifdef NDEBUG
    expect_same(5000, false, 120, SCANS);
#else
    GTEST_SKIP() << "120 frames of the plain scan at 5,000 craft: run by the optimised build";
#endif
}

TEST_F(CrashFleet, IndexedContactScanDecidesAsThePlainOneBunched)
{
    expect_same(300, true, 30, SCANS);
}

// The line-of-fire traces that pass over hulls their line runs clear of
// against traces that test every hull: the same holds, so the same volleys.
TEST_F(CrashFleet, BroadLineOfFireFightsAsThePlainOne)
{
    expect_same(200, false, 150, LINES);
}

TEST_F(CrashFleet, BroadLineOfFireFightsAsThePlainOneAtTwoThousand)
{
#ifdef NDEBUG
    expect_same(2000, false, 600, LINES);
#else
    GTEST_SKIP() << "600 frames of the plain traces at 2,000 craft: run by the optimised build";
#endif
}

TEST_F(CrashFleet, BroadLineOfFireFightsAsThePlainOneAtFiveThousand)
{
#ifdef NDEBUG
    expect_same(5000, false, 120, LINES);
#else
    GTEST_SKIP() << "120 frames of the plain traces at 5,000 craft: run by the optimised build";
#endif
}

TEST_F(CrashFleet, BroadLineOfFireFightsAsThePlainOneBunched)
{
    expect_same(300, true, 30, LINES);
}

// Every gun's line of fire of a fleet in the fight, traced plainly and
// broadly in turn: the same object found and the same contact globals left.
TEST_F(CrashFleet, EveryLineOfFireFindsWhatThePlainTraceFinds)
{
    for (bool bunched : {false, true}) {
        build(500, bunched);
        crt_srand(5);
        for (int f = 0; f < 40; ++f)
            region_update_objects(50, &space, 0);
        int lines = 0, found = 0;
        for (object_header* h = space.objects; h; h = h->next) {
            dynamic* d = static_cast<dynamic*>(h);
            for (int g = 0; d->def && g < d->def->gun_tags.count; ++g) {
                dynamic* seen[2];
                int triangle[2];
                Vector4 normal[2];
                vec3d point[2];
                for (int broad : {0, 1}) {
                    line_of_fire_broad_phase = static_cast<uint8_t>(broad);
                    mesh_hit_triangle = 12345;
                    collision_hit_normal = Vector4(7.0f, 8.0f, 9.0f);
                    collision_hit_point = {1.0, 2.0, 3.0};
                    seen[broad] = dynamic_gun_point(d, g);
                    triangle[broad] = mesh_hit_triangle;
                    normal[broad] = collision_hit_normal;
                    point[broad] = collision_hit_point;
                }
                ++lines;
                found += seen[0] != nullptr;
                ASSERT_EQ(seen[0], seen[1]) << "craft " << named(d) << " gun " << g;
                ASSERT_EQ(triangle[0], triangle[1]) << "craft " << named(d) << " gun " << g;
                ASSERT_EQ(std::memcmp(&normal[0], &normal[1], sizeof normal[0]), 0) << named(d);
                ASSERT_EQ(std::memcmp(&point[0], &point[1], sizeof point[0]), 0) << named(d);
            }
        }
        line_of_fire_broad_phase = 1;
        std::printf("[ fleet    ] %d lines of fire%s, %d meeting an object\n", lines, bunched ? " bunched" : "",
                    found);
        EXPECT_GT(lines, 900);
        EXPECT_GT(found, 0);
        clear_scene();
    }
}

// Every one of two thousand craft scanning at once, in one spot and spread.
TEST_F(CrashFleet, IndexedContactScanOfTwoThousandCraftAtOnce)
{
    for (bool bunched : {false, true}) {
        build(2000, bunched);
        std::vector<std::vector<dynamic*>> plain;
        for (object_header* h = space.objects; h; h = h->next) {
            dynamic* d = static_cast<dynamic*>(h);
            contact_scan_indexed = 0;
            dynamic_scan_contacts(d);
            plain.emplace_back(d->contacts, d->contacts + d->contact_capacity);
        }
        contact_scan_indexed = 1;
        size_t k = 0;
        for (object_header* h = space.objects; h; h = h->next, ++k) {
            dynamic* d = static_cast<dynamic*>(h);
            dynamic_scan_contacts(d);
            ASSERT_EQ(plain[k], std::vector<dynamic*>(d->contacts, d->contacts + d->contact_capacity))
                << (bunched ? "bunched " : "") << "craft " << k;
        }
        clear_scene();
    }
}

}  // namespace
