// The swept collision pass: seeded scenes (space and surface, craft with
// hulls, stations in fixed orbit, persons walking and standing, plain mines,
// homing missiles, grenades, gun shots, the -A switch on and off; a few
// dozen objects, two thousand spread out, and hundreds bunched in one spot)
// run once testing every pair and once swept, and must end in the same
// state with the same damage in the same order and the same counters.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/win/crand.h"
#include "tests/vxflight/dynamics/hull_test_models.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/shell/vxmain.h"

namespace {

std::vector<std::string>* response_log = nullptr;
std::map<const void*, int>* ids = nullptr;

int id_of(const void* p)
{
    if (!p)
        return -1;
    auto it = ids->find(p);
    return it == ids->end() ? -2 : it->second;
}

void log_damage(dynamic* obj, int amount, dynamic* source, const char* text, int bypass, int body)
{
    std::ostringstream o;
    o << "damage " << id_of(obj) << " " << amount << " " << id_of(source) << " " << text << " " << bypass << " "
      << body;
    response_log->push_back(o.str());
}

// How a scene is laid out: objects, the half size of the cube every n-th
// lies in, that of the others, and gun shots; with `point`, the first
// object that is not a mine has no radius.
struct Layout {
    int count;
    double near_half;
    int near_every;
    double far_half;
    int shots;
    bool point = false;
};
constexpr Layout FEW{48, 60.0, 2, 3000.0, 16};
constexpr Layout FEW_WITH_A_POINT{48, 60.0, 2, 3000.0, 16, true};
constexpr Layout SPREAD{2000, 60.0, 16, 30000.0, 400};
constexpr Layout BUNCHED{300, 40.0, 1, 40.0, 100};

class CrashFilter : public WorldFixture {
protected:
    TestHull hull{4.0f};
    std::map<const void*, int> id_map;
    std::vector<std::string> log;
    int32_t saved_frame_ms = 0;
    int saved_avoidance = 0;
    // Of the swept passes of expect_same, those that traced the shots
    // through the index of their pair walk.
    int swept_passes = 0;
    int shots_on_pair_index = 0;

    void SetUp() override
    {
        WorldFixture::SetUp();
        // A plain mine definition in place of the one that is not collidable.
        defs[DEF_GHOST].kind = OBJKIND_MINE;
        defs[DEF_GHOST].flags = OBJDEF_WEAPON;
        for (object_def& d : defs)
            d.vmax = 500;
        defs[DEF_STATION].flags |= OBJDEF_LIVE_WEAPON;   // a platform to rest on
        ids = &id_map;
        response_log = &log;
        dynamic_damage_hook = log_damage;
        saved_frame_ms = frame_ms;
        saved_avoidance = opt_collision_avoidance;
        frame_ms = 100;
    }

    void TearDown() override
    {
        clear_scene();
        dynamic_damage_hook = nullptr;
        response_log = nullptr;
        ids = nullptr;
        frame_ms = saved_frame_ms;
        opt_collision_avoidance = saved_avoidance;
        collision_pair_filter = 1;
        WorldFixture::TearDown();
    }

    void clear_scene()
    {
        for (region* r : {&space, &surface}) {
            for (object_header* h = r->objects; h; h = h->next)
                h->group = nullptr;
            region_unload(r);
        }
        id_map.clear();
        log.clear();
    }

    static double uniform(double lo, double hi)
    {
        return lo + (hi - lo) * crt_rand() / 32767.0;
    }

    static vec3d point(double half)
    {
        return {uniform(-half, half), uniform(-half, half), uniform(-half, half)};
    }

    void build(region& r, unsigned seed, const Layout& layout)
    {
        crt_srand(seed);
        std::vector<dynamic*> made;
        const int count = layout.count;
        for (int i = 0; i < count; ++i) {
            static const int kinds[] = {DEF_CRAFT, DEF_CRAFT, DEF_STATION, DEF_PERSON, DEF_PERSON,
                                        DEF_GHOST, DEF_MISSILE, DEF_GRENADE, DEF_CARRIER};
            const int def = kinds[crt_rand() % 9];
            const vec3d at = point(i % layout.near_every ? layout.far_half : layout.near_half);
            dynamic* d = add(r, def, at);
            id_map[d] = i;
            d->radius = static_cast<float>(uniform(0.5, 12.0));
            d->velocity = point(300.0);
            vec3d_set(&d->prev_position, at.x - d->velocity.x * 0.1, at.y - d->velocity.y * 0.1,
                      at.z - d->velocity.z * 0.1);
            if (def == DEF_CRAFT || def == DEF_STATION || def == DEF_CARRIER)
                d->group = crt_rand() % 3 ? &hull.root : nullptr;
            if (def == DEF_STATION && crt_rand() % 2)
                d->manoeuvre = MANOEUVRE_FIXED_ORBIT;
            if (def == DEF_PERSON && crt_rand() % 2)
                d->tactical = TACTICAL_WALK_AHEAD;
            if (def == DEF_GHOST)
                d->weapon_def = &defs[DEF_GHOST];
            d->shields = crt_rand() % 2 ? 0 : 100;
            made.push_back(d);
        }
        for (dynamic* d : made)
            if (layout.point && d->def != &defs[DEF_GHOST]) {
                d->radius = 0.0f;   // a mine's reach has its margin
                break;
            }
        // Persons landing on platforms listed after them: they come to rest
        // and are moved behind their hosts while the pass walks the list.
        for (int k = 0; k < 3; ++k) {
            const double x = 500.0 + 100.0 * k;
            dynamic* p = add(r, DEF_PERSON, {x, 0, 4.5});
            p->prev_position = {x, 0, 10};
            p->velocity = {0, 0, -55};
            p->radius = 1.0f;
            dynamic* deck = add(r, DEF_STATION, {x, 0, 0});
            deck->prev_position = deck->position;
            deck->radius = 6.0f;
            deck->group = &hull.root;
            id_map[p] = 100 + 2 * k;
            id_map[deck] = 101 + 2 * k;
        }
        for (dynamic* d : made) {
            const int pick = crt_rand() % count;
            if (d->def == &defs[DEF_MISSILE] || d->def == &defs[DEF_GHOST] || crt_rand() % 4 == 0)
                d->target = made[pick];
            if (crt_rand() % 5 == 0)
                d->owner = made[crt_rand() % count];
        }
        for (int i = 0; i < layout.shots; ++i) {
            const vec3d from = point(i % 2 ? layout.far_half : 80.0);
            const vec3d v = point(3000.0);
            shot* s = add_shot(r, DEF_GUN_SHOT, 1000, v);
            id_map[s] = 1000 + i;
            s->prev_position = from;
            vec3d_set(&s->snapshot, from.x + v.x * 0.1, from.y + v.y * 0.1, from.z + v.z * 0.1);
            s->position = s->snapshot;
            s->radius = 0.5f;
            s->energy = static_cast<int16_t>(crt_rand() % 200);
            if (crt_rand() % 3 == 0)
                s->owner = made[crt_rand() % count];
        }
    }

    static void put(std::ostringstream& o, const vec3d& v)
    {
        o.precision(17);
        o << " (" << v.x << "," << v.y << "," << v.z << ")";
    }

    // Everything the pass may change, object by object in list order.
    std::vector<std::string> state(const region& r)
    {
        std::vector<std::string> out = log;
        for (const object_header* h = r.objects; h; h = h->next) {
            const dynamic* d = static_cast<const dynamic*>(h);
            std::ostringstream o;
            o << "obj " << id_of(d);
            for (const vec3d* v : {&d->position, &d->velocity, &d->prev_position, &d->snapshot,
                                   &d->orientation.position, &d->steering, &d->work_411, &d->motion_work})
                put(o, *v);
            o << " f" << int(d->object_flags) << " t" << int(d->tactical) << " m" << int(d->manoeuvre) << " l"
              << d->life_ms << " p" << int(d->presence) << " g" << d->owner_guard_ms << " c"
              << id_of(d->last_collided) << " h" << id_of(d->tower) << " k" << int(d->contact_flag) << " s"
              << d->value_275 << " sp" << d->speed;
            for (const attach_node* n = d->attachments; n; n = n->next) {
                o << " a" << id_of(n->object);
                put(o, n->offset);
            }
            out.push_back(o.str());
        }
        for (const object_header* h = r.shots; h; h = h->next) {
            const shot* s = static_cast<const shot*>(h);
            std::ostringstream o;
            o << "shot " << id_of(s) << " l" << s->life_ms;
            put(o, s->position);
            put(o, s->velocity);
            out.push_back(o.str());
        }
        return out;
    }

    std::vector<std::string> run(region& r, unsigned seed, uint8_t filter, const Layout& layout)
    {
        build(r, seed, layout);
        return pass(r, seed, filter);
    }

    // One pass over the scene built in r; its state, and the scene cleared.
    std::vector<std::string> pass(region& r, unsigned seed, uint8_t filter)
    {
        collision_pair_filter = filter;
        crt_srand(seed * 7 + 1);
        collision_counters_clear();
        region_collisions(&r);
        std::vector<std::string> s = state(r);
        s.push_back("counts " + std::to_string(collision_candidate_count) + " " +
                    std::to_string(collision_box_count));
        clear_scene();
        return s;
    }

    // Every scene of the layout in both regions with -A off and on; returns
    // the damage the passes dealt.
    int expect_same(const Layout& layout, unsigned seeds)
    {
        int responses = 0;
        for (region* r : {&space, &surface})
            for (int avoidance = 0; avoidance < 2; ++avoidance)
                for (unsigned seed = 1; seed <= seeds; ++seed) {
                    opt_collision_avoidance = avoidance;
                    const std::vector<std::string> full = run(*r, seed, 0, layout);
                    const std::vector<std::string> swept = run(*r, seed, 1, layout);
                    ++swept_passes;
                    shots_on_pair_index += collision_shots_used_pair_index();
                    EXPECT_EQ(full, swept) << (r == &space ? "space" : "surface") << " seed " << seed << " -A "
                                           << avoidance;
                    for (const std::string& line : full)
                        responses += line.rfind("damage", 0) == 0;
                }
        return responses;
    }
};

TEST_F(CrashFilter, TheSweptPassEndsAsTheFullOne)
{
    const uint32_t reorders = attach_reorder_count;
    // The scenes do collide: the comparison is not between two empty passes.
    EXPECT_GT(expect_same(FEW, 12), 50);
    // Bodies came to rest on structures listed after them, so the walk met
    // lists whose order changed under it.
    EXPECT_GT(attach_reorder_count, reorders);
    // The shots went through the pair walk's index, whose boxes hold theirs.
    EXPECT_EQ(shots_on_pair_index, swept_passes);
}

// An object without a radius: its pair box is not wide enough for its shot
// box, and the shots get an index of their own.
TEST_F(CrashFilter, TheSweptPassWithAPointObjectEndsAsTheFullOne)
{
    EXPECT_GT(expect_same(FEW_WITH_A_POINT, 4), 10);
    EXPECT_GT(swept_passes, 0);
    EXPECT_EQ(shots_on_pair_index, 0);
}

// Pairs at the edge of the widest reach of their test, on each axis, just
// inside and just outside: two craft with one target (the spreading of
// their offsets), a homing weapon tested on the sphere of mode 0, a plain
// mine with its margin. Inside, the plain pass acts on the pair; the swept
// one must too.
TEST_F(CrashFilter, PairsAtTheEdgeOfTheirReachAreTestedAlike)
{
    struct Edge {
        const char* name;
        int def_a;
        float reach;   // the test's multiple of the summed radii (and margins)
        float margin;  // added to each radius
        bool shared_target;
    };
    const Edge edges[] = {
        {"one target", DEF_CRAFT, 8.0f, 0.0f, true},
        {"homing weapon", DEF_MISSILE, 6.0f, 0.0f, false},
        {"plain mine", DEF_GHOST, 2.0f, 125.0f, false},
    };
    for (const Edge& e : edges)
        for (int axis = 0; axis < 3; ++axis)
            for (double share : {0.995, 1.005}) {
                const auto scene = [&](region& r) {
                    dynamic* target = add(r, DEF_CRAFT, {0, 0, 90000});
                    target->prev_position = target->snapshot = target->position;
                    dynamic* a = add(r, e.def_a, {});
                    dynamic* b = add(r, DEF_CRAFT, {});
                    a->radius = 3.0f;
                    b->radius = 2.0f;
                    double at[3] = {0, 0, 0};
                    at[axis] = share * e.reach * (a->radius + b->radius + 2.0f * e.margin);
                    at[(axis + 1) % 3] = 0.01;   // spreading leaves the target's x axis alone
                    b->position = {at[0], at[1], at[2]};
                    for (dynamic* d : {a, b}) {
                        d->prev_position = d->snapshot = d->orientation.position = d->position;
                        d->shields = 100;
                    }
                    if (e.def_a == DEF_GHOST)
                        a->weapon_def = &defs[DEF_GHOST];
                    if (e.def_a == DEF_MISSILE) {
                        a->target = b;
                        a->velocity = {0, 0, 400};
                    }
                    if (e.shared_target)
                        a->target = b->target = target;
                    id_map[target] = 0;
                    id_map[a] = 1;
                    id_map[b] = 2;
                };
                const auto one_pass = [&](uint8_t filter, bool* acted) {
                    scene(space);
                    collision_pair_filter = filter;
                    crt_srand(1);
                    collision_counters_clear();
                    region_collisions(&space);
                    const dynamic* a = static_cast<const dynamic*>(space.objects->next);
                    const dynamic* b = static_cast<const dynamic*>(a->next);
                    *acted = !log.empty() || a->steering.x != 0.0 || a->steering.y != 0.0 ||
                             a->steering.z != 0.0 || b->steering.x != 0.0 || b->steering.y != 0.0 ||
                             b->steering.z != 0.0;
                    std::vector<std::string> out = state(space);
                    clear_scene();
                    return out;
                };
                bool acted = false, acted_swept = false;
                const std::vector<std::string> full = one_pass(0, &acted);
                const std::vector<std::string> swept = one_pass(1, &acted_swept);
                EXPECT_EQ(full, swept) << e.name << " axis " << axis << " at " << share;
                EXPECT_EQ(acted, share < 1.0) << e.name << " axis " << axis << " at " << share;
            }
}

TEST_F(CrashFilter, TheSweptPassEndsAsTheFullOneAmongTwoThousand)
{
    const uint32_t reorders = attach_reorder_count;
    EXPECT_GT(expect_same(SPREAD, 1), 100);
    EXPECT_GT(attach_reorder_count, reorders);
    EXPECT_EQ(shots_on_pair_index, swept_passes);
}

// Everything within reach of everything: the index has nothing to pass over
// and the pass walks every entry, in the plain pass's order.
TEST_F(CrashFilter, TheSweptPassEndsAsTheFullOneBunchedInOneSpot)
{
    EXPECT_GT(expect_same(BUNCHED, 2), 1000);
}

}  // namespace
