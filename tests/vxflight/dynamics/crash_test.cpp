// The collision pass and its responses: which pairs are tested and how,
// weapons on impact, bodies bouncing and set back, beams and gun shots
// against hulls, and the momentum exchange.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/vxflight/dynamics/hull_test_models.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/hull.h"

namespace {

struct DamageCall {
    dynamic* obj;
    int amount;
    dynamic* source;
    std::string text;
};
std::vector<DamageCall> damage_log;

void log_damage(dynamic* obj, int amount, dynamic* source, const char* text, int, int)
{
    damage_log.push_back({obj, amount, source, text ? text : ""});
}

class Crash : public WorldFixture {
protected:
    TestHull hull_a{5.0f};
    TestHull hull_b{5.0f};
    int32_t saved_frame_ms = 0;

    void SetUp() override
    {
        WorldFixture::SetUp();
        damage_log.clear();
        dynamic_damage_hook = log_damage;
        dynamic_hit_effect_calls = 0;
        saved_frame_ms = frame_ms;
        frame_ms = 100;
        defs[DEF_CRAFT].vmax = 100000;
        defs[DEF_STATION].vmax = 100000;
    }

    void TearDown() override
    {
        for (region* r : {&space, &surface})
            for (object_header* h = r->objects; h; h = h->next)
                if (h->group == &hull_a.root || h->group == &hull_b.root)
                    h->group = nullptr;
        dynamic_damage_hook = nullptr;
        frame_ms = saved_frame_ms;
        WorldFixture::TearDown();
    }

    // An object that moved from `from` to `to` this frame.
    dynamic* body(region& r, int def, vec3d from, vec3d to, float radius, TestHull* hull = nullptr)
    {
        dynamic* d = add(r, def, to);
        d->prev_position = from;
        d->radius = radius;
        d->group = hull ? &hull->root : nullptr;
        vec3d_set(&d->velocity, (to.x - from.x) * 10.0, (to.y - from.y) * 10.0, (to.z - from.z) * 10.0);
        return d;
    }

    shot* gun_shot(region& r, vec3d from, vec3d to, int16_t energy)
    {
        shot* s = add_shot(r, DEF_GUN_SHOT, 1000, {(to.x - from.x) * 10.0, 0, 0});
        s->prev_position = from;
        s->snapshot = to;
        s->position = to;
        s->radius = 0.5f;
        s->energy = energy;
        return s;
    }

    // Takes an object out of its region and frees it.
    void discard(dynamic* d)
    {
        region_remove_object(d->region_ptr, d, 0);
        d->group = nullptr;
        dynamic_free(d, 0);
        delete d;
    }

    static int calls(const char* text)
    {
        int n = 0;
        for (const DamageCall& c : damage_log)
            n += c.text == text;
        return n;
    }
};

TEST_F(Crash, BodiesThatMeetBounceAndGuardEachOther)
{
    dynamic* a = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, 10.0f, &hull_a);
    dynamic* b = body(space, DEF_CRAFT, {-30, 0, 0}, {-6, 0, 0}, 2.0f);
    region_collisions(&space);
    EXPECT_EQ(a->last_collided, b);
    EXPECT_EQ(b->last_collided, a);
    EXPECT_EQ(a->owner_guard_ms, 1000);
    // The pair is met from both sides, each an exchange along the contact
    // (-5, 0, 0) in space (masses 40^3 and 8^3): first a takes 2.0476 and b
    // 19.762 (s = 17: one point each, (17 + 99) / 101 and (17 + 19) / 21),
    // then, the guard running, b is thrown back without more damage.
    EXPECT_NEAR(a->velocity.x, 2.045351, 1e-5);
    EXPECT_NEAR(b->velocity.x, -15.668934, 1e-5);
    EXPECT_EQ(a->velocity.y, 0.0);
    ASSERT_EQ(calls("ship/ship"), 2);
    EXPECT_EQ(damage_log[0].obj, a);
    EXPECT_EQ(damage_log[0].amount, 1);
    EXPECT_EQ(damage_log[1].obj, b);
    EXPECT_EQ(damage_log[1].amount, 1);
    EXPECT_TRUE(a->object_flags & OBJBIT_COLLIDABLE);
}

TEST_F(Crash, TwoAnchoredObjectsAreNeverTested)
{
    struct Case {
        const char* name;
        bool anchor_a, anchor_b;
        bool contact;
    } cases[] = {
        {"both in fixed orbit", true, true, false},
        {"only the still one", true, false, true},
        {"only the mover", false, true, true},
        {"neither", false, false, true},
    };
    for (const Case& c : cases) {
        dynamic* a = body(space, DEF_STATION, {0, 0, 0}, {0, 0, 0}, 10.0f, &hull_a);
        dynamic* b = body(space, DEF_CRAFT, {-30, 0, 0}, {-6, 0, 0}, 2.0f);
        a->manoeuvre = c.anchor_a ? MANOEUVRE_FIXED_ORBIT : MANOEUVRE_NONE;
        b->manoeuvre = c.anchor_b ? MANOEUVRE_FIXED_ORBIT : MANOEUVRE_NONE;
        region_collisions(&space);
        EXPECT_EQ(b->last_collided == a, c.contact) << c.name;
        discard(a);
        discard(b);
    }
}

TEST_F(Crash, ABodyMoreThanFiveTimesTheOthersRadiusIsNotMoved)
{
    struct Case {
        float big_radius;
        bool big_moves;
    } cases[] = {{10.0f, true}, {10.5f, false}, {100.0f, false}};
    for (const Case& c : cases) {
        dynamic* a = body(space, DEF_STATION, {0, 0, 0}, {0, 0, 0}, c.big_radius, &hull_a);
        a->velocity = {1, 2, 3};
        dynamic* b = body(space, DEF_CRAFT, {-30, 0, 0}, {-6, 0, 0}, 2.0f);
        region_collisions(&space);
        EXPECT_EQ(a->velocity.x != 1.0 || a->velocity.y != 2.0, c.big_moves) << c.big_radius;
        if (!c.big_moves) {
            // The small one is set back along its own motion by its radius.
            EXPECT_NEAR(b->position.x, -7.0, 1e-3) << c.big_radius;
            EXPECT_EQ(b->prev_position.x, b->position.x) << c.big_radius;
            EXPECT_EQ(b->orientation.position.x, b->position.x) << c.big_radius;
            EXPECT_TRUE(b->object_flags & OBJBIT_PUSHED) << c.big_radius;
            EXPECT_EQ(calls("ship/ship"), 0) << c.big_radius;
        }
        damage_log.clear();
        discard(a);
        discard(b);
    }
}

TEST_F(Crash, AHomingWeaponsTestIsChosenByItsTargetsRadius)
{
    // No hulls: a pair that needs the hull test (mode 2) misses, the others
    // are hit on the sphere test alone.
    struct Case {
        const char* name;
        float target_radius;
        double speed;
        bool aimed;
        bool hit;
    } cases[] = {
        {"small target", 40.0f, 1500.0, true, true},
        {"medium target", 100.0f, 1500.0, true, true},
        {"large target", 300.0f, 1500.0, true, false},
        {"slow weapon", 40.0f, 40.0, true, false},
        {"aimed elsewhere", 40.0f, 1500.0, false, false},
    };
    for (const Case& c : cases) {
        dynamic* target = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, c.target_radius);
        dynamic* w = body(space, DEF_MISSILE, {-200, 0, 0}, {-50, 0, 0}, 1.0f);
        w->velocity = {c.speed, 0, 0};
        w->target = c.aimed ? target : nullptr;
        damage_log.clear();
        dynamic_last_kill_reason = nullptr;
        region_collisions(&space);
        EXPECT_EQ(calls("weapon"), c.hit ? 1 : 0) << c.name;
        if (c.hit) {
            EXPECT_STREQ(dynamic_last_kill_reason, "Collision") << c.name;
            EXPECT_EQ(w->velocity.x, 0.0) << c.name;
            EXPECT_EQ(damage_log[0].obj, target) << c.name;
        }
        discard(target);
        discard(w);
    }
}

TEST_F(Crash, WeaponsOfOneKindAndOwnerPassThroughEachOther)
{
    defs[DEF_MISSILE].kind = OBJKIND_MINE;
    dynamic* owner_x = body(space, DEF_CRAFT, {1000, 0, 0}, {1000, 0, 0}, 2.0f);
    dynamic* owner_y = body(space, DEF_CRAFT, {-1000, 0, 0}, {-1000, 0, 0}, 2.0f);
    struct Case {
        const char* name;
        bool same_owner;
        bool both_go;
    } cases[] = {{"same owner", true, false}, {"different owners", false, true}};
    for (const Case& c : cases) {
        dynamic* m1 = body(space, DEF_MISSILE, {0, 0, 0}, {0, 0, 0}, 1.0f);
        dynamic* m2 = body(space, DEF_MISSILE, {10, 0, 0}, {3, 0, 0}, 1.0f);
        for (dynamic* m : {m1, m2})
            m->weapon_def = &defs[DEF_MISSILE];   // plain mines
        m1->owner = owner_x;
        m2->owner = c.same_owner ? owner_x : owner_y;
        damage_log.clear();
        region_collisions(&space);
        EXPECT_EQ(m1->presence == PRESENCE_EXPLODING, c.both_go) << c.name;
        EXPECT_EQ(m2->presence == PRESENCE_EXPLODING, c.both_go) << c.name;
        EXPECT_EQ(calls("weapon"), 0) << c.name;   // no struck object
        discard(m1);
        discard(m2);
    }
}

TEST_F(Crash, ArmedWeaponsThatAreNotMinesNeverMeet)
{
    dynamic* m1 = body(space, DEF_MISSILE, {0, 0, 0}, {0, 0, 0}, 1.0f);
    dynamic* m2 = body(space, DEF_MISSILE, {10, 0, 0}, {1, 0, 0}, 1.0f);
    m1->target = m2;
    m2->target = m1;
    region_collisions(&space);
    EXPECT_NE(m1->life_ms, -1);
    EXPECT_NE(m2->life_ms, -1);
}

TEST_F(Crash, ATurretBeamThatWouldCutItsOwnShipWaitsItsRechargeAndASecond)
{
    defs[DEF_STATION].turret_tags.count = 1;
    defs[DEF_STATION].gun_recharge_ms = 3000;
    defs[DEF_GUN_SHOT].energy = 200;
    dynamic* ship = body(space, DEF_STATION, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
    dynamic* enemy = body(space, DEF_CRAFT, {50, 0, 0}, {50, 0, 0}, 8.0f, &hull_b);
    ship->turrets = static_cast<turret_record*>(std::calloc(1, sizeof(turret_record)));
    turret_record& t = ship->turrets[0];
    t.weapon_def = DEF_GUN_SHOT;
    t.target = enemy;
    t.beam_ms = 300;
    t.beam_start = {0, 0, 0};   // from inside its own hull
    t.beam_end = {100, 0, 0};
    region_collisions(&space);
    EXPECT_EQ(t.beam_ms, 0);
    EXPECT_EQ(t.target, nullptr);
    EXPECT_EQ(t.next_fire_ms, 4000);
    EXPECT_TRUE(damage_log.empty());

    // From outside its hull the beam stops at the enemy's.
    t.beam_ms = 300;
    t.target = enemy;
    t.next_fire_ms = 0;
    t.beam_start = {10, 0, 0};
    t.beam_end = {100, 0, 0};
    region_collisions(&space);
    EXPECT_EQ(t.beam_ms, 300);
    EXPECT_NEAR(t.beam_end.x, 45.0, 1e-3);
    ASSERT_EQ(damage_log.size(), 1u);
    EXPECT_EQ(damage_log[0].obj, enemy);
    EXPECT_EQ(damage_log[0].text, "turret beam");
    EXPECT_EQ(damage_log[0].amount, 21);   // 100 ms of 200 per second, plus 1
    EXPECT_EQ(t.charge2, 50);
    EXPECT_EQ(dynamic_hit_effect_calls, 1);
    // While the effect timer runs no further impact effect is made.
    t.beam_end = {100, 0, 0};
    region_collisions(&space);
    EXPECT_EQ(dynamic_hit_effect_calls, 1);
    EXPECT_EQ(damage_log.size(), 2u);
}

TEST_F(Crash, GunBeamsStopAtTheFirstHullAndSkipTheirOwnShip)
{
    defs[DEF_CRAFT].gun_tags.count = 1;
    defs[DEF_GUN_SHOT].energy = 1000;
    dynamic* ship = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
    dynamic* enemy = body(space, DEF_STATION, {50, 0, 0}, {50, 0, 0}, 8.0f, &hull_b);
    ship->guns = static_cast<gun_record*>(std::calloc(1, sizeof(gun_record)));
    gun_record& g = ship->guns[0];
    g.weapon_def = DEF_GUN_SHOT;
    g.beam_ms = 200;
    g.beam_start = {0, 0, 0};
    g.beam_end = {100, 0, 0};
    region_collisions(&space);
    EXPECT_NEAR(g.beam_end.x, 45.0, 1e-3);
    ASSERT_EQ(damage_log.size(), 1u);
    EXPECT_EQ(damage_log[0].obj, enemy);
    EXPECT_EQ(damage_log[0].source, ship);
    EXPECT_EQ(damage_log[0].text, "beam");
    EXPECT_EQ(damage_log[0].amount, 101);
    EXPECT_EQ(g.hold_ms, 50);
    EXPECT_GT(collision_candidate_count, 0);
    EXPECT_GT(collision_box_count, 0);
}

TEST_F(Crash, LaserDamageIsAtLeastOnePerFrame)
{
    struct Case {
        int32_t frame;
        int16_t energy;
        int laser;
    } cases[] = {{5, 10, 1}, {5, 199, 1}, {5, 200, 2}, {100, 1000, 101}};
    for (const Case& c : cases) {
        frame_ms = c.frame;
        dynamic* craft = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
        shot* s = gun_shot(space, {-100, 1, 1}, {100, 1, 1}, c.energy);
        damage_log.clear();
        region_collisions(&space);
        ASSERT_EQ(damage_log.size(), 2u) << c.energy;
        EXPECT_EQ(damage_log[0].text, "laser");
        EXPECT_EQ(damage_log[0].amount, c.laser) << c.frame << " ms, energy " << c.energy;
        EXPECT_EQ(damage_log[1].text, "fragment");
        EXPECT_EQ(damage_log[1].amount, c.energy);
        EXPECT_EQ(s->life_ms, -1);
        discard(craft);
        space.shots = nullptr;
        delete s;
    }
}

TEST_F(Crash, AShotCrossingACraftWithinOneFrameEndsAtTheHull)
{
    dynamic* craft = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
    shot* fast = gun_shot(space, {-5000, 1, 2}, {5000, 1, 2}, 10);
    shot* beside = gun_shot(space, {-5000, 20, 2}, {5000, 20, 2}, 10);
    region_collisions(&space);
    EXPECT_EQ(fast->life_ms, -1);
    EXPECT_NEAR(fast->position.x, -5.0, 1e-3);
    EXPECT_NEAR(fast->orientation.position.x, -5.0, 1e-3);
    EXPECT_EQ(beside->life_ms, 1000);
    EXPECT_EQ(dynamic_hit_effect_calls, 1);
    EXPECT_EQ(craft->last_collided, reinterpret_cast<dynamic*>(fast));
}

TEST_F(Crash, AShotNeverHitsItsOwner)
{
    // The shot passes its owner whatever its guard says (the guard's end
    // only clears the guarded object).
    dynamic* craft = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
    shot* s = gun_shot(space, {-100, 1, 1}, {100, 1, 1}, 10);
    s->owner = craft;
    s->owner_guard_ms = 0;
    region_collisions(&space);
    EXPECT_EQ(s->life_ms, 1000);
    EXPECT_TRUE(damage_log.empty());
}

TEST_F(Crash, AGunShotThatHitsAMineDetonatesIt)
{
    defs[DEF_MISSILE].kind = OBJKIND_MINE;
    dynamic* mine = body(space, DEF_MISSILE, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
    shot* s = gun_shot(space, {-100, 1, 1}, {100, 1, 1}, 10);
    region_collisions(&space);
    EXPECT_EQ(mine->presence, PRESENCE_EXPLODING);
    EXPECT_STREQ(dynamic_last_kill_reason, "Collision");
    EXPECT_EQ(s->life_ms, -1);
    EXPECT_EQ(calls("fragment"), 1);
}

TEST_F(Crash, IndestructibleObjectsBounceWithoutDamage)
{
    defs[DEF_STATION].flags |= 0x1000000;
    dynamic* rock = body(space, DEF_STATION, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
    shot* s = gun_shot(space, {-100, 1, 1}, {100, 1, 1}, 10);
    region_collisions(&space);
    EXPECT_EQ(s->life_ms, -1);
    EXPECT_TRUE(damage_log.empty());
    // It bounces as any body: the shot (size 10 x 0.5 x 0.002) strikes the
    // face at (-5, 1, 1); along n = (5, -1, -1) / sqrt(27) the rock takes
    // a quarter of the shot's momentum over its mass 32^3.
    EXPECT_NEAR(rock->velocity.x, 9.0422e-7, 1e-10);
    EXPECT_NEAR(rock->velocity.y, -1.8084e-7, 1e-10);
    EXPECT_NEAR(rock->velocity.z, -1.8084e-7, 1e-10);
}

TEST(CollisionResponse, EqualBodiesLeaveTogetherMinusInBoth)
{
    struct Case {
        const char* name;
        uint8_t surface;
        float size_a, size_b;
        uint8_t skip_a;
        double va, vb;
    } cases[] = {
        {"equal, surface", 1, 10, 10, 0, 15, 15},
        {"equal, skip A", 1, 10, 10, 1, 0, 15},
        {"double radius, surface (four times the mass)", 1, 10, 20, 0, 36, 9},
        {"double radius, space (eight times the mass)", 0, 10, 20, 0, 40, 5},
    };
    for (const Case& c : cases) {
        shot a, b;
        shot_init(&a);
        shot_init(&b);
        a.flags = b.flags = OBJFLAG_SHOT;
        collision_exchange e{};
        e.contact = {0, 0, 0};
        e.position_b = {1, 0, 0};
        e.body_a = &a;
        e.body_b = &b;
        e.size_a = c.size_a;
        e.size_b = c.size_b;
        e.restitution = 0.75f;
        e.surface = c.surface;
        e.skip_a = c.skip_a;
        collision_response_basis(e);
        EXPECT_NEAR(a.velocity.x, c.va, 1e-3) << c.name;
        EXPECT_NEAR(b.velocity.x, c.vb, 1e-3) << c.name;
        EXPECT_NEAR(b.velocity.y, 0.0, 1e-3) << c.name;
        shot_release(&a);
        shot_release(&b);
    }
}

TEST_F(Crash, BouncesAreCappedAtTheTopSpeed)
{
    defs[DEF_CRAFT].vmax = 10;
    dynamic* a = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, 10.0f);
    dynamic* b = body(space, DEF_CRAFT, {1, 0, 0}, {1, 0, 0}, 10.0f);
    collision_exchange e{};
    e.contact = {0, 0, 0};
    e.position_b = b->position;
    e.body_a = a;
    e.body_b = b;
    e.size_a = e.size_b = 10.0f;
    e.restitution = 0.75f;
    e.surface = 1;
    collision_response_basis(e);
    EXPECT_NEAR(vec3d_length(&b->velocity), 10.0, 1e-3);
}

TEST(CollisionDamage, RelativeSpeedAgainstRadius)
{
    EXPECT_EQ(collision_damage(200, 20.0f), 1);
    EXPECT_EQ(collision_damage(2000, 20.0f), 10);
    EXPECT_EQ(collision_damage(1, 20.0f), 0);
    EXPECT_EQ(collision_damage(2, 20.0f), 1);
    EXPECT_EQ(collision_damage(0, 20.0f), 0);
}

TEST_F(Crash, FriendlyCollisionsExchangeMomentumWithoutDamage)
{
    struct Case {
        const char* name;
        void (*relate)(dynamic*, dynamic*);
        bool friendly;
    } cases[] = {
        {"strangers", [](dynamic*, dynamic*) {}, false},
        {"owner", [](dynamic* a, dynamic* b) { a->owner = b; }, true},
        {"wing leader", [](dynamic* a, dynamic* b) { b->wing_leader = a; }, true},
        {"escort", [](dynamic* a, dynamic* b) { a->escorted = b; }, true},
        {"tractor target", [](dynamic* a, dynamic* b) { b->tractor_target = a; }, true},
        {"running contact guard", [](dynamic* a, dynamic* b) {
             a->last_collided = b;
             a->owner_guard_ms = 10;
         }, true},
        {"spent contact guard", [](dynamic* a, dynamic* b) { a->last_collided = b; }, false},
    };
    for (const Case& c : cases) {
        dynamic* a = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, 20.0f);
        dynamic* b = body(space, DEF_CRAFT, {40, 0, 0}, {40, 0, 0}, 10.0f);
        a->velocity = {2000, 0, 0};
        c.relate(a, b);
        damage_log.clear();
        collision_hit_point = {20, 0, 0};
        collide_ship_ship(a, b, 1, 0, 0);
        // Space masses 80^3 (a) and 40^3 (b); along n = (-1, 0, 0) a comes
        // at -2000, p = -1.024e9, e = 1500 over 576,000: a leaves at
        // 1944.44, b at 3111.11, whether or not the pair is friendly.
        EXPECT_NEAR(a->velocity.x, 1944.444, 1e-2) << c.name;
        EXPECT_NEAR(b->velocity.x, 3111.111, 1e-2) << c.name;
        if (c.friendly) {
            EXPECT_EQ(calls("ship/ship"), 0) << c.name;
        } else {
            // s = 1166: radius 20 takes 1365 / 201 = 6, radius 10 1265 / 101 = 12.
            ASSERT_EQ(calls("ship/ship"), 2) << c.name;
            EXPECT_EQ(damage_log[0].obj, a) << c.name;
            EXPECT_EQ(damage_log[0].amount, 6) << c.name;
            EXPECT_EQ(damage_log[1].obj, b) << c.name;
            EXPECT_EQ(damage_log[1].amount, 12) << c.name;
        }
        EXPECT_EQ(a->last_collided, b) << c.name;
        EXPECT_EQ(b->owner_guard_ms, 1000) << c.name;
        discard(a);
        discard(b);
    }
}

TEST_F(Crash, WeaponsOfKindGroupZeroVanishWithoutAnExplosion)
{
    defs[DEF_GRENADE].kind = 39;
    dynamic* w = body(space, DEF_GRENADE, {0, 0, 0}, {0, 0, 0}, 1.0f);
    dynamic* struck = body(space, DEF_CRAFT, {5, 0, 0}, {5, 0, 0}, 1.0f);
    w->energy = 33;
    collision_hit_point = {3, 0, 0};
    weapon_impact(w, struck);
    EXPECT_EQ(w->presence, PRESENCE_REMOVED);
    EXPECT_EQ(w->position.x, 3.0);
    ASSERT_EQ(damage_log.size(), 1u);
    EXPECT_EQ(damage_log[0].amount, 33);
}

TEST_F(Crash, ARestingObjectIsNotBouncedByASoftTouch)
{
    dynamic* resting = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, 10.0f);
    resting->contact_flag = 1;
    resting->velocity = {1, 1, 0};
    shot* s = gun_shot(space, {-20, 0, 0}, {-10, 0, 0}, 100);
    collision_hit_point = {-10, 0, 0};
    collide_shield_bounce(resting, s);
    EXPECT_EQ(resting->velocity.x, 1.0);
    EXPECT_EQ(resting->last_collided, reinterpret_cast<dynamic*>(s));
    // The shot bounced (held at its definition's top speed, 0 here).
    EXPECT_EQ(s->velocity.x, 0.0);
    resting->contact_flag = 0;
    collide_shield_bounce(resting, s);
    // Unheld, it takes its part of the parting: sizes 0.1 and 10 closing at
    // 1 (below 1000) part at their sum, 20.2: p = 64,000, v = p / 64,000.064,
    // plus 0.064 x 15.15 / 64,000.064, along x only.
    EXPECT_NEAR(resting->velocity.x, 1.0000142, 2e-7);
    EXPECT_EQ(resting->velocity.y, 1.0);
}

TEST_F(Crash, APersonIsSetBackOncePerPass)
{
    dynamic* wall = body(space, DEF_STATION, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
    dynamic* p = body(space, DEF_PERSON, {-20, 0, 0}, {-5.5, 0, 0}, 1.0f);
    region_collisions(&space);
    EXPECT_TRUE(p->object_flags & OBJBIT_PUSHED);
    // Set back from the contact at the hull (x = -5, lifted 0.1) by twice
    // its radius along its motion, once: the second visit of the pair
    // leaves it where it is.
    EXPECT_NEAR(p->position.x, -7.0, 1e-3);
    EXPECT_NEAR(p->position.z, 0.1, 1e-3);
    EXPECT_EQ(p->velocity.x, 0.0);   // stopped
    EXPECT_EQ(wall->velocity.x, 0.0);
}

// On a planet a person coming down onto the level top of a structure (a
// landing pad) stands on it, riding it as a deck, where its path met the
// face and at rest: set back above it, it fell again the next frame and was
// set back again, for ever falling and never able to walk. The structure
// under its feet sets it back no more; one walked into a structure's side is
// set back from it as before.
TEST_F(Crash, APersonComingDownOntoAStructureOnAPlanetStandsOnIt)
{
    dynamic* pad = body(surface, DEF_STATION, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
    dynamic* p = body(surface, DEF_PERSON, {0, 0, 6.0}, {0, 0, 4.5}, 1.0f);
    p->velocity = {0.0, 0.0, -40.0};
    region_collisions(&surface);
    ASSERT_TRUE(p->object_flags & OBJBIT_PUSHED);
    EXPECT_EQ(p->tower, pad);
    EXPECT_EQ(p->contact_flag, 1) << "standing";
    EXPECT_NEAR(p->position.z, 5.0, 1e-3) << "on the top face";
    EXPECT_EQ(p->velocity.z, 0.0);
    // The next frame it stands there still.
    p->prev_position = p->snapshot = p->position;
    region_collisions(&surface);
    EXPECT_EQ(p->tower, pad);
    EXPECT_NEAR(p->position.z, 5.0, 1e-3);

    dynamic* walker = body(surface, DEF_PERSON, {-20, 20, 0}, {-5.5, 20, 0}, 1.0f);
    body(surface, DEF_STATION, {0, 20, 0}, {0, 20, 0}, 8.0f, &hull_b);
    region_collisions(&surface);
    ASSERT_TRUE(walker->object_flags & OBJBIT_PUSHED);
    EXPECT_EQ(walker->tower, nullptr);
    EXPECT_NEAR(walker->position.x, -7.0, 1e-3) << "set back from the side";
    EXPECT_EQ(walker->velocity.x, 0.0);
}

TEST_F(Crash, ObjectsLeftOutOfThePass)
{
    struct Case {
        const char* name;
        void (*set)(dynamic*);
    } cases[] = {
        {"beaming up", [](dynamic* d) { d->tactical = TACTICAL_BEAM_UP; }},
        {"target lock order", [](dynamic* d) { d->order = ORDER_OTS_TARGET_LOCK; }},
        {"outside the world", [](dynamic* d) { d->presence = PRESENCE_OUTSIDE; }},
    };
    for (const Case& c : cases) {
        dynamic* a = body(space, DEF_STATION, {0, 0, 0}, {0, 0, 0}, 10.0f, &hull_a);
        dynamic* b = body(space, DEF_CRAFT, {-30, 0, 0}, {-6, 0, 0}, 2.0f);
        c.set(b);
        region_collisions(&space);
        EXPECT_FALSE(b->object_flags & OBJBIT_COLLIDABLE) << c.name;
        EXPECT_EQ(b->last_collided, nullptr) << c.name;
        discard(a);
        discard(b);
    }
}

}  // namespace

namespace {

TEST_F(Crash, TwoCraftOnOneTargetSpreadAcrossTheLineToIt)
{
    struct Case {
        const char* name;
        float ra, rb;
        bool a_moves, b_moves;
    } cases[] = {
        {"equal radii", 4.0f, 4.0f, true, true},
        {"a smaller", 2.0f, 4.0f, true, false},
        {"b smaller", 4.0f, 2.0f, false, true},
    };
    for (const Case& c : cases) {
        dynamic* target = body(space, DEF_STATION, {1000, 0, 0}, {1000, 0, 0}, 50.0f);
        dynamic* a = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, c.ra);
        dynamic* b = body(space, DEF_CRAFT, {3, 4, 0}, {3, 4, 0}, c.rb);
        a->target = b->target = target;
        collide_separate(a, b);
        // In the target's axes the part along its x axis is dropped: b moves
        // along +y by half a's radius, a along -y by half b's.
        EXPECT_NEAR(b->steering.y, c.b_moves ? c.ra * 0.5 : 0.0, 1e-6) << c.name;
        EXPECT_NEAR(a->steering.y, c.a_moves ? -c.rb * 0.5 : 0.0, 1e-6) << c.name;
        EXPECT_EQ(a->steering.x, 0.0) << c.name;
        discard(target);
        discard(a);
        discard(b);
    }
}

TEST_F(Crash, AGrenadeBouncesOffABodyThatKeepsItsVelocity)
{
    dynamic* wall = body(space, DEF_CRAFT, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
    wall->velocity = {0, 3, 0};
    dynamic* g = body(space, DEF_GRENADE, {-20, 0, 0}, {-6, 0, 0}, 1.0f);
    defs[DEF_GRENADE].vmax = 100000;
    const vec3d before = g->velocity;
    region_collisions(&space);
    EXPECT_EQ(wall->velocity.x, 0.0);
    EXPECT_EQ(wall->velocity.y, 3.0);
    // Met from both sides with the wall's velocity kept: 140 along x becomes
    // 13.7466 (masses 4^3 and 32^3), then -13.4469 from the grenade's side.
    EXPECT_NEAR(g->velocity.x, -13.446888, 1e-5);
    EXPECT_EQ(g->velocity.y, before.y);
    EXPECT_TRUE(damage_log.empty());
}

TEST_F(Crash, WalkingPersonsStepBackInsteadOfBouncing)
{
    dynamic* wall = body(space, DEF_STATION, {0, 0, 0}, {0, 0, 0}, 8.0f, &hull_a);
    dynamic* p = body(space, DEF_PERSON, {-20, 0, 0}, {-5.5, 0, 0}, 1.0f);
    p->tactical = TACTICAL_WALK_AHEAD;
    const vec3d where = p->position;
    region_collisions(&space);
    // The pair is seen from both sides: the first bump backs the walker off,
    // the second (now backing off) makes it pause.
    EXPECT_EQ(p->tactical, TACTICAL_WALK_PAUSE);
    EXPECT_EQ(p->position.x, where.x);   // not set back
    EXPECT_FALSE(p->object_flags & OBJBIT_PUSHED);
    EXPECT_EQ(wall->last_collided, nullptr);
}

}  // namespace
