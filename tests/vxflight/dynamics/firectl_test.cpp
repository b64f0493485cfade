// Fire control: the engagement distance with the radii, the friendly-fire
// hold with and without the switch, missile tubes (one missile on its way
// at a time, lock times halved or cleared), turrets that may fire (arc,
// range, hostility), blocked and clear lines of fire, targets taken from
// the sensed contacts and shared, hanging turrets, and a station's turrets
// firing at a hostile target through the region update.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/vxflight/dynamics/launch_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/dynamics/regupdate.h"

namespace {

using namespace launch_world;

class FireControl : public World {
protected:
    // A fighter at the origin facing +x with a hostile target ahead.
    dynamic* shooter = nullptr;
    dynamic* target = nullptr;

    void arm(vec3d target_at)
    {
        shooter = make(space, FIGHTER);
        target = make(space, FIGHTER, target_at);
        alliance_link(shooter, target, true);
        shooter->target = target;
        shooter->gun_recharge = 0;
        tactical_target_point = target_at;
        tactical_steer_point = target_at;
        working_position = shooter->position;
    }
};

TEST_F(FireControl, EngagementDistanceTakesBothRadiiOff)
{
    struct Case {
        double gap;      // centre distance
        int range;       // GRANGE
        bool fires;
    };
    // Radii 20 and 15: 30 apart overlaps and counts as 35; 100 apart is 65.
    const Case cases[] = {
        {30, 36, true}, {30, 35, false}, {100, 66, true}, {100, 65, false},
    };
    for (const Case& k : cases) {
        arm({k.gap, 0, 0});
        shooter->radius = 20.0f;
        target->radius = 15.0f;
        object_def_table[FIGHTER].gun_range = k.range;
        const int before = shot_count(space);
        craft_gun_fire(shooter);
        EXPECT_EQ(shot_count(space) - before, k.fires ? 2 : 0) << k.gap << " " << k.range;
    }
}

TEST_F(FireControl, NothingFiresAtAFriendOrFromAHeldCraft)
{
    arm({500, 0, 0});
    relation_node* n = alliance_find(shooter, target);
    ASSERT_NE(n, nullptr);
    n->hostile = 0;
    craft_gun_fire(shooter);
    EXPECT_EQ(shot_count(space), 0);
    n->hostile = 1;
    shooter->system_control[SYSCTL_WEAPONS] = 1;   // no-fire bit
    craft_gun_fire(shooter);
    EXPECT_EQ(shot_count(space), 0);
    shooter->system_control[SYSCTL_WEAPONS] = 0;
    tactical_steer_point = {-500, 100, 0};   // behind: not aligned
    craft_gun_fire(shooter);
    EXPECT_EQ(shot_count(space), 0);
    tactical_steer_point = {500, 0, 0};
    craft_gun_fire(shooter);
    EXPECT_EQ(shot_count(space), 2);
}

TEST_F(FireControl, FriendOnTheLineOfFireHoldsTheVolleyOnlyWithTheSwitch)
{
    player_object = &craft_slots[SLOT_COMMAND_CRAFT];
    for (int hold : {1, 0}) {
        arm({1000, 0, 0});
        give_hull(target, 5.0f);
        dynamic* friendly = make(space, FIGHTER, {500, -1, 0});
        give_hull(friendly, 3.0f);
        EXPECT_EQ(dynamic_gun_point(shooter, 1), friendly);
        opt_friendly_fire_hold = hold;
        const int before = shot_count(space);
        craft_gun_fire(shooter);
        if (hold) {
            EXPECT_EQ(shot_count(space), before);
            EXPECT_GE(shooter->gun_recharge, 1000);
            EXPECT_LE(shooter->gun_recharge, 1499);
            EXPECT_NE(log_text().find("holding fire to avoid possible hit on"), std::string::npos);
        } else {
            EXPECT_EQ(shot_count(space), before + 2);
        }
        // Out of the way, the volley goes with the switch too.
        friendly->presence = PRESENCE_OUTSIDE;
        EXPECT_EQ(dynamic_gun_point(shooter, 1), target);
    }
}

TEST_F(FireControl, AlignedGunsFireOnlyWithinTheTargetsAngularSize)
{
    object_def_table[FIGHTER].flags |= OBJDEF_FREE_FLYING;
    struct Case {
        double off;   // steer point offset at 1,000
        bool fires;
    };
    // Target radius 15 at about 980: an angular size of 15 (of 1,024 per
    // right angle).
    const Case cases[] = {{0.0, true}, {5.0, true}, {50.0, false}};
    for (const Case& k : cases) {
        arm({1000, 0, 0});
        target->radius = 15.0f;
        tactical_steer_point = {1000, k.off, 0};
        const int before = shot_count(space);
        craft_gun_fire(shooter);
        EXPECT_EQ(shot_count(space) - before, k.fires ? 2 : 0) << k.off;
    }
}

TEST_F(FireControl, StationLocksATubeOnAHostileContactAndItsMissileFliesToIt)
{
    collisions_disabled = 1;
    dynamic* st = make(space, STATION);
    ASSERT_NE(st->tubes, nullptr);
    dynamic* t = make(space, FIGHTER, {3000, 0, 0});
    alliance_link(st, t, true);
    alliance_link(t, st, true);
    st->contacts[0] = t;
    dynamic* missile = nullptr;
    for (int f = 0; f < 40 && !missile; ++f) {
        region_update_objects(100, &space, 1);
        for (object_header* h = space.objects; h; h = h->next)
            if (h != st && h != t)
                missile = static_cast<dynamic*>(h);
    }
    ASSERT_NE(missile, nullptr) << "no missile in 4 s";
    EXPECT_EQ(missile->owner, st);
    EXPECT_EQ(missile->target, t);
    EXPECT_EQ(st->stock[0].count, 1);
    EXPECT_EQ(st->tubes[0].reload_ms, 5000 - 0);
    double closest = 1e9;
    for (int f = 0; f < 200 && closest > 60.0; ++f) {
        region_update_objects(50, &space, 1);
        vec3d d;
        vec3d_sub(&d, &missile->position, &t->position);
        closest = std::fmin(closest, vec3d_length(&d));
    }
    EXPECT_LT(closest, 60.0);
    collisions_disabled = 0;
}

TEST_F(FireControl, OneMissileAtATimeAndTubeLocks)
{
    dynamic* c = make(space, CARRIER);
    dynamic* t = make(space, FIGHTER, {3000, 0, 0});
    ASSERT_NE(c->tubes, nullptr);
    ASSERT_EQ(c->stock_count, 1);
    ASSERT_EQ(c->stock[0].count, 4);
    // The lock grows until it passes TMACQ (500 ms): a lock of 500 waits.
    // Tube 1 is reloading and keeps its lock.
    c->tubes[0].lock_ms = 500;
    c->tubes[1].lock_ms = 800;
    c->tubes[1].reload_ms = 100;
    craft_fire_weapons(c, t, 2990.0f, 0, 0.0);
    EXPECT_EQ(c->stock[0].count, 4);
    c->tubes[0].lock_ms = 600;
    craft_fire_weapons(c, t, 2990.0f, 0, 0.0);
    ASSERT_EQ(c->stock[0].count, 3);
    EXPECT_EQ(c->gun_recharge, 3000);
    EXPECT_EQ(c->tubes[0].reload_ms, 4000);
    EXPECT_EQ(c->tubes[0].lock_ms, 0);
    EXPECT_EQ(c->tubes[1].lock_ms, 400) << "the other tube's lock is halved";
    // While that missile flies at the target no second one follows.
    c->tubes[0].reload_ms = 0;
    c->tubes[0].lock_ms = 600;
    craft_fire_weapons(c, t, 2990.0f, 0, 0.0);
    EXPECT_EQ(c->stock[0].count, 3);
    // Outside the weapon's range window nothing locks.
    c->tubes[0].lock_ms = 0;
    craft_fire_weapons(c, t, 9000.0f, 0, 0.0);
    EXPECT_EQ(c->tubes[0].lock_ms, 0);
}

TEST_F(FireControl, TubeStepLocksThenFiresAndClearsTheOtherLocks)
{
    dynamic* c = make(space, CARRIER);
    dynamic* t = make(space, FIGHTER, {3000, 0, 0});
    EXPECT_FALSE(missile_tube_step(c, 0, t, 1));
    EXPECT_EQ(c->tubes[0].locked_target, t);
    EXPECT_EQ(c->tubes[0].lock_ms, 0);
    EXPECT_FALSE(missile_tube_step(c, 0, t, 0));   // lock 1 of 500: stands
    EXPECT_EQ(c->tubes[0].lock_ms, 1);
    EXPECT_EQ(c->tubes[0].locked_target, t);
    c->tubes[0].lock_ms = 500;
    c->tubes[1].lock_ms = 800;
    EXPECT_TRUE(missile_tube_step(c, 0, t, 0));
    EXPECT_EQ(c->stock[0].count, 3);
    EXPECT_EQ(c->tubes[1].lock_ms, 0) << "cleared, not halved";
    EXPECT_EQ(c->tubes[0].locked_target, nullptr);
    // A target behind the tube is not aligned: nothing fits, the lock ends.
    dynamic* behind = make(space, FIGHTER, {-3000, 0, 0});
    c->tubes[1].lock_ms = 700;
    EXPECT_FALSE(missile_tube_step(c, 1, behind, 0));
    EXPECT_EQ(c->tubes[1].lock_ms, 0);
}

TEST_F(FireControl, TurretArcRangeAndHostility)
{
    dynamic* c = make(space, CARRIER);
    // Turret 0 at (0, 0, 5) looks along +x.
    struct Case {
        vec3d at;
        bool hostile;
        bool accepted;
    };
    const double r3 = std::sqrt(3.0);
    const Case cases[] = {
        {{1000, 1000 * r3, 5}, true, false},          // exactly 60 degrees off
        {{1000, 1000 * 1.6643, 5}, true, true},        // 59 degrees
        {{1000, 0, 5}, true, true},
        {{1000, 0, 5}, false, false},                  // not hostile
        {{6100, 0, 5}, true, false},                   // gap beyond twice GRANGE
    };
    for (const Case& k : cases) {
        dynamic* o = make(space, FIGHTER, k.at);
        o->radius = 1.0f;
        if (k.hostile)
            alliance_link(o, c, true);
        EXPECT_EQ(turret_can_fire_at(c, o, 0), k.accepted) << k.at.x << "," << k.at.y;
    }
    dynamic* cloaked = make(space, FIGHTER, {1000, 0, 5});
    alliance_link(cloaked, c, true);
    cloaked->cloak_state = CLOAK_ON;
    EXPECT_FALSE(turret_can_fire_at(c, cloaked, 0));
    EXPECT_FALSE(turret_can_fire_at(c, nullptr, 0));
}

TEST_F(FireControl, TurretFiresAtItsHostileTargetUnlessTheLineIsBlocked)
{
    dynamic* st = make(space, STATION);
    st->radius = 20.0f;
    dynamic* t = make(space, FIGHTER, {1000, 300, 25});
    give_hull(t, 5.0f);
    alliance_link(t, st, true);
    dynamic* blocker = make(space, FIGHTER, {500, 150, 25});
    give_hull(blocker, 10.0f);
    st->turrets[0].target = t;
    turret_fire_control(st);
    EXPECT_EQ(shot_count(space), 0);
    EXPECT_EQ(st->turrets[0].next_fire_ms, 300) << "blocked: waits 300 ms";
    // The blocker leaves; once the wait is over the turret fires, led onto
    // its target (off the turret's rest line).
    blocker->presence = PRESENCE_OUTSIDE;
    turret_fire_control(st);
    EXPECT_EQ(shot_count(space), 0) << "still waiting";
    st->turrets[0].next_fire_ms = 0;
    turret_fire_control(st);
    ASSERT_EQ(shot_count(space), 1);
    shot* s = last_shot(space);
    EXPECT_EQ(s->owner, st);
    EXPECT_GT(s->velocity.y, 0.0);
    EXPECT_EQ(st->turrets[0].charge, 400);
}

TEST_F(FireControl, BeamTurretSweepsItsTargetWithoutAShot)
{
    dynamic* st = make(space, STATION);
    dynamic* t = make(space, FIGHTER, {1000, 0, 25});
    t->radius = 8.0f;
    alliance_link(t, st, true);
    st->turrets[0].weapon_def = BEAM;
    st->turrets[0].target = t;
    turret_fire_control(st);
    EXPECT_EQ(shot_count(space), 0);
    const turret_record& r = st->turrets[0];
    EXPECT_EQ(r.beam_ms, 700);
    EXPECT_NEAR(vec3d_length(&r.beam_sweep), 8.0, 1e-4);
    EXPECT_NEAR(r.beam_sweep.z, 0.0, 1e-9);   // sideways: up x the target's nose
    EXPECT_NEAR(r.beam_start.z, 25.0, 1e-6);
    EXPECT_NEAR(r.beam_end.x, 4000.0, 0.01);   // GRANGE long, at the target
}

TEST_F(FireControl, LinesOfFireReachFartherInSpaceThanOnASurface)
{
    for (region* r : {&space, &surface}) {
        dynamic* f = make(*r, FIGHTER, {0, 0, 0});
        dynamic* far = make(*r, FIGHTER, {20000, 1, 0});
        give_hull(far, 5.0f);
        EXPECT_EQ(dynamic_gun_point(f, 0) == far, r == &space) << r->key;
        EXPECT_EQ(dynamic_gun_point(f, 2), nullptr) << "no third gun";
    }
}

TEST_F(FireControl, TurretsTakeTargetsFromTheContactsAndShareThem)
{
    dynamic* st = make(space, STATION);
    ASSERT_NE(st->contacts, nullptr);
    turret_fire_control(st);
    EXPECT_EQ(st->turrets[0].next_fire_ms, 300) << "no candidate";
    st->turrets[0].next_fire_ms = st->turrets[1].next_fire_ms = 0;
    // One hostile contact in reach of both turrets (one looks +x from the
    // top, one -x from the bottom): the first takes it, the other shares it
    // only when it can fire at it.
    dynamic* t = make(space, FIGHTER, {1000, 0, 0});
    alliance_link(t, st, true);
    st->contacts[0] = t;
    turret_fire_control(st);
    EXPECT_EQ(st->turrets[0].target, t);
    EXPECT_EQ(st->turrets[1].target, nullptr);
    dynamic* u = make(space, FIGHTER, {-1000, 0, 0});
    alliance_link(u, st, true);
    st->contacts[1] = u;
    st->turrets[1].next_fire_ms = 0;
    turret_fire_control(st);
    EXPECT_EQ(st->turrets[1].target, u);
}

TEST_F(FireControl, HangingTurretGetsPitchLimitsBelowTheHull)
{
    dynamic* c = make(space, FIGHTER);
    // A gun turret above the hull and one below it.
    give_gun_turrets(c, {3.0, -3.0});
    ASSERT_EQ(dynamic_turret_state(c, 0, 0), 1);
    ASSERT_EQ(dynamic_turret_state(c, 0, 1), 1);
    vec3d s, e;
    ASSERT_TRUE(dynamic_tag_points(&c->turret_mounts[1], &s, &e, 0));
    EXPECT_NEAR(s.z, -3.0, 1e-5);
    EXPECT_NEAR(e.x, 5.0, 1e-5);
    EXPECT_FALSE(dynamic_tag_points(&c->turret_mounts[1], &s, &e, 1));
    // Without a target nothing is limited.
    turret_aim_step(c, 0);
    EXPECT_FLOAT_EQ(c->turret_mounts[1].max_pitch, 45.0f);
    c->target = make(space, FIGHTER, {100, 100, 0});
    turret_aim_step(c, 0);
    EXPECT_FLOAT_EQ(c->turret_mounts[0].min_pitch, 0.0f);
    EXPECT_FLOAT_EQ(c->turret_mounts[0].max_pitch, 45.0f);
    EXPECT_FLOAT_EQ(c->turret_mounts[1].min_pitch, -45.0f);
    EXPECT_FLOAT_EQ(c->turret_mounts[1].max_pitch, 0.0f);
    // Both swing toward the target on the left.
    EXPECT_NE(c->turret_mounts[0].yaw, 0.0f);
    EXPECT_GE(c->turret_mounts[1].pitch, -45.0f);
    EXPECT_LE(c->turret_mounts[1].pitch, 0.0f);
}

TEST_F(FireControl, StationTurretsFireAtAHostileContactThroughTheRegionUpdate)
{
    dynamic* st = make(space, STATION);
    dynamic* t = make(space, FIGHTER, {1500, 0, 25});
    give_hull(t, 5.0f);
    alliance_link(t, st, true);
    st->contacts[0] = t;
    int frames = 0;
    while (shot_count(space) == 0 && frames < 10) {
        region_update_objects(100, &space, 1);
        ++frames;
    }
    ASSERT_GT(shot_count(space), 0) << "no turret shot in 10 frames";
    EXPECT_LE(frames, 2);
    shot* s = space.shots ? static_cast<shot*>(space.shots) : nullptr;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->owner, st);
    EXPECT_NEAR(s->velocity.x, 1500.0, 1.0);
    // The turret recharges (400 ms of TGCHARGE, plus its random hold) and
    // fires again; the first shots are purged when their time runs out.
    int fired = 1;
    object_header* last = space.shots;
    for (int f = 0; f < 20 && fired < 3; ++f) {
        region_update_objects(100, &space, 1);
        for (object_header* p = space.shots; p; p = p->next)
            if (p != last && !p->next) {
                ++fired;
                last = p;
            }
    }
    EXPECT_GE(fired, 3);
}

TEST_F(FireControl, WeaponRecordsCountDownByTheFrame)
{
    dynamic* c = make(space, CARRIER);
    dynamic* t = make(space, FIGHTER, {1000, 0, 5});
    // Tubes: a reloading tube counts down and keeps its lock; a loaded one
    // with a lock under way counts it up; a missile lock on the controlled
    // craft is counted.
    c->tubes[0] = {250, 40, nullptr};
    c->tubes[1] = {0, 40, nullptr};
    c->target = t;
    player_object = t;
    player_missile_locks = 0;
    missile_tubes_step(c, 100);
    EXPECT_EQ(c->tubes[0].reload_ms, 150);
    EXPECT_EQ(c->tubes[0].lock_ms, 40);
    EXPECT_EQ(c->tubes[1].lock_ms, 140);
    EXPECT_EQ(player_missile_locks, 1);
    EXPECT_TRUE(c->effect_flags & 0x04);
    missile_tubes_step(c, 200);
    EXPECT_EQ(c->tubes[0].reload_ms, 0);
    player_object = nullptr;

    // Turrets: the hold counts down; a beam sweeps across its target for
    // the weapon's life, then the recharge of TGCHARGE plus up to as much
    // again drains by the weapons percent.
    turret_record& r = c->turrets[0];
    r.next_fire_ms = 150;
    r.target = t;
    r.beam_ms = 2000;   // the laser's life
    r.beam_sweep = {0, 10, 0};
    turret_records_step(c, 100);
    EXPECT_EQ(r.next_fire_ms, 50);
    EXPECT_EQ(r.beam_ms, 1900);
    EXPECT_NEAR(r.beam_start.z, 5.0, 1e-6);
    // f = 2 x 2000 / 2000 - 1 = 1: aimed at the target's side, VCRS long.
    vec3d d;
    vec3d_sub(&d, &r.beam_end, &r.beam_start);
    EXPECT_NEAR(vec3d_length(&d), c->def->vcrs, 1e-3);
    EXPECT_GT(d.y, 0.0);
    turret_records_step(c, 1900);
    EXPECT_EQ(r.beam_ms, 0);
    EXPECT_GE(r.charge, 300 - 1900);
    r.charge = 500;
    c->integrity[1] = 50;
    turret_records_step(c, 100);
    EXPECT_EQ(r.charge, 450);
    r.target = nullptr;
    r.beam_ms = 300;
    turret_records_step(c, 100);
    EXPECT_EQ(r.beam_ms, 0) << "no target, no beam";

    // Guns: a beam runs along the gun for its time, then the recharge.
    gun_record& g = c->guns[1];
    g.beam_ms = 150;
    working_position = c->position;
    gun_records_step(c, 100);
    EXPECT_EQ(g.beam_ms, 50);
    EXPECT_NEAR(g.beam_start.x, 10.0, 0.01);
    gun_records_step(c, 100);
    EXPECT_EQ(g.beam_ms, 0);
    EXPECT_EQ(g.recharge_ms, 300 - 50);
}

TEST_F(FireControl, WeaponUseBySpaceAndSurface)
{
    // LASER carries 0x1800: space (0x1000 without 0x400), and surface
    // targets of side 0x800.
    EXPECT_TRUE(weapon_usable_against(&space, LASER, 0));
    EXPECT_FALSE(weapon_usable_against(&surface, LASER, 0x400));
    EXPECT_TRUE(weapon_usable_against(&surface, LASER, 0x800));
    EXPECT_FALSE(weapon_usable_against(&space, CARRIER, 0));   // 0x800 only
    EXPECT_FALSE(weapon_usable_against(&space, 999, 0));
}

} // namespace
