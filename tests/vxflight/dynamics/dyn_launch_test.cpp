// Launching: where shots, missiles and child objects leave a launcher and
// with what velocity, timer and guard; beams, turrets with their lead and
// lifetime, bays, escape units, probes, made objects, cargo pods, persons'
// weapons, and the kinds and tables that launch nothing.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/vxflight/dynamics/launch_fixture.h"

namespace {

using namespace launch_world;

class Launch : public World {};

// Reads one of the object's own axes in world coordinates as a column of its rotation: 0 is the
// nose, 1 the left side, 2 up.
vec3d axis(const object_header* h, int i)
{
    vec3d a;
    mat3f_column(&h->orientation.rotation, &a, i);
    return a;
}

double distance(const vec3d& a, const vec3d& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(Launch, GunShotLeavesTheHardpointWithSpeedTimerAndGuard)
{
    // The carrier is turned 90 degrees left: its nose is world +y.
    dynamic* c = make(space, CARRIER, {1000, 2000, 300});
    // The rows are (0, -1, 0), (1, 0, 0) and (0, 0, 1), so the first column, the nose, is (0, 1,
    // 0). The hardpoint (10, 2, 0) turns into (-2, 10, 0).
    c->orientation.rotation = mat3f{{0, -1, 0, 1, 0, 0, 0, 0, 1}};
    // The muzzle is 10 ahead of the carrier's centre, so a target 510 ahead is 500 from the
    // muzzle.
    dynamic* target = make(space, FIGHTER, {1000, 2000 + 510, 300});
    // Read before the launch, which adds to it.
    const int32_t charge = c->gun_recharge;
    shot* s = dynamic_launch(&space, LAUNCH_GUN, 0, target, c, 0, nullptr, 1.0f, -1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(last_shot(space), s);
    // Gun 0 sits at (10, 2, 0) in the carrier's axes: world (-2, +10, 0) off it.
    EXPECT_NEAR(s->position.x, 1000 - 2.0, 0.01);
    EXPECT_NEAR(s->position.y, 2000 + 10.0, 0.01);
    EXPECT_NEAR(s->position.z, 300.0, 1e-6);
    EXPECT_EQ(s->prev_position.y, s->position.y);
    // An NPC's guns converge on the line ahead of the cockpit point at the
    // target's distance (500 from the muzzle): the shot heads for it.
    const vec3d aim_point{1000.0, 2000.0 + 10.0 + 500.0, 300.0};
    const vec3d nose = axis(s, 0);
    // From the muzzle at (998, 2010) to the aim point at (1000, 2510) is (2, 500), so the shot's
    // nose leans by about 0.004 in x. A shot fired straight ahead would miss the tolerance of
    // 1e-4.
    vec3d to{aim_point.x - s->position.x, aim_point.y - s->position.y, 0.0};
    const double len = std::sqrt(to.x * to.x + to.y * to.y);
    EXPECT_NEAR(nose.x, to.x / len, 1e-4);
    EXPECT_NEAR(nose.y, to.y / len, 1e-4);
    EXPECT_FLOAT_EQ(s->speed, 1500.0f);
    EXPECT_NEAR(s->velocity.y, nose.y * 1500.0, 1e-3);
    EXPECT_EQ(s->life_ms, 2000);   // range 3000 over speed 1500
    EXPECT_EQ(s->owner, c);
    EXPECT_EQ(s->owner_guard_ms, 3000);
    // The launcher counts as the last thing the shot has touched, from the moment it leaves.
    EXPECT_EQ(s->last_collided, c);
    // TGCHARGE, plus twice the frame time for an NPC.
    EXPECT_EQ(c->gun_recharge, charge + 300 + 2 * 100);
    // Muzzle flash: the laser's style 1 + 3, the carrier's flash factor 60 %
    // x 0.1 of its radius.
    ASSERT_NE(c->sprites, nullptr);
    EXPECT_EQ(c->sprites->kind, 4);
    EXPECT_FLOAT_EQ(c->sprites->size, 0.6f * 0.1f * c->radius);
    ASSERT_NE(c->sprites->next, nullptr);
    EXPECT_EQ(c->sprites->next->kind, 10);
    EXPECT_NE(log_text().find(" gunfire\n"), std::string::npos);
}

TEST_F(Launch, GunShotInheritsTheLauncherVelocityOnlyWhenMovingForward)
{
    struct Case {
        vec3d velocity;
        bool inherits;
    };
    const Case cases[] = {
        {{200, 0, 0}, true},
        {{0, 50, 0}, true},     // across the nose: dot 0 counts as forward
        {{-200, 0, 0}, false},  // flying backwards
    };
    for (const Case& k : cases) {
        // A new carrier for each case, so that neither recharge nor velocity is carried over.
        dynamic* c = make(space, CARRIER);
        c->velocity = k.velocity;
        shot* s = dynamic_launch(&space, LAUNCH_GUN, 0, nullptr, c, 0, nullptr, 1.0f, -1);
        ASSERT_NE(s, nullptr);
        // The expected velocity is built from the shot's own nose and not from the carrier's,
        // since a gun may point slightly aside. Flying forward at 200, the shot gets about 1700
        // along x; flying backwards it keeps 1500 and is not slowed to 1300.
        const vec3d nose = axis(s, 0);
        const double own_x = nose.x * 1500.0;
        EXPECT_NEAR(s->velocity.x, own_x + (k.inherits ? k.velocity.x : 0.0), 1e-3) << k.velocity.x;
        EXPECT_NEAR(s->velocity.y, nose.y * 1500.0 + (k.inherits ? k.velocity.y : 0.0), 1e-3) << k.velocity.y;
    }
}

TEST_F(Launch, GunsBeyondTheTableAndUnknownKindsLaunchNothing)
{
    dynamic* c = make(space, CARRIER);
    // Taken after the carrier is made. The fighter made further down accounts for the one object
    // more at the end, so a refused launch must leave nothing behind in either count.
    const int shots = shot_count(space), objects = object_count(space);
    // The carrier's guns are 0 and 1, so 2 is the first index past them.
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_GUN, 2, nullptr, c, 0, nullptr, 1.0f, -1), nullptr);
    // The definition and the model name are ones that other launches accept, so the refusal is due
    // to the kind alone.
    for (int kind : {0, 8, 19, 100, -1})
        EXPECT_EQ(dynamic_launch(&space, kind, 0, nullptr, c, MISSILE, "LASER.3D", 1.0f, -1), nullptr) << kind;
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_MISSILE, 2, nullptr, c, MISSILE, nullptr, 1.0f, -1), nullptr)
        << "two tubes";
    dynamic* f = make(space, FIGHTER);
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_BAY, 0, nullptr, f, 0, nullptr, 1.0f, -1), nullptr) << "no bays";
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_TURRET_BEAM, 0, nullptr, f, 0, nullptr, 1.0f, -1), nullptr);
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_PROBE, 2, nullptr, c, PROBE, nullptr, 1.0f, -1), nullptr);
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_CARGO1, 0, nullptr, f, 0, nullptr, 1.0f, -1), nullptr);
    EXPECT_EQ(shot_count(space), shots);
    EXPECT_EQ(object_count(space), objects + 1);
}

TEST_F(Launch, GunsOnTurretMountsFireFromTheirMuzzleTags)
{
    dynamic* f = make(space, FIGHTER, {0, 0, 0});
    // One turret mount whose muzzle is at height 3. While it is in use, gun numbers count muzzles
    // and not hardpoints.
    give_gun_turrets(f, {3.0});
    shot* s = dynamic_launch(&space, LAUNCH_GUN, 0, nullptr, f, 0, nullptr, 1.0f, -1);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->position.x, 1.0, 1e-5);
    EXPECT_NEAR(s->position.z, 3.0, 1e-5);
    EXPECT_NEAR(axis(s, 0).x, 1.0, 1e-6);
    // One mount with one muzzle: gun 1 has none left.
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_GUN, 1, nullptr, f, 0, nullptr, 1.0f, -1), nullptr);
    // Switched to fixed fire, the guns fire from the hardpoints again.
    f->turret_mounts[0].fixed_fire = 1;
    s = dynamic_launch(&space, LAUNCH_GUN, 1, nullptr, f, 0, nullptr, 1.0f, -1);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->position.y, -1.0, 1e-5);
}

TEST_F(Launch, BeamGunRecordsItsBeamAndReturnsNull)
{
    dynamic* c = make(space, CARRIER, {100, 0, 0});
    const int shots = shot_count(space);
    // Null is the normal result of a beam and does not mean failure. No shot is added; the beam is
    // written into the gun's own record, which is what the test reads.
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_GUN, 1, nullptr, c, 0, nullptr, 1.0f, -1), nullptr);
    EXPECT_EQ(shot_count(space), shots);
    const gun_record& g = c->guns[1];
    EXPECT_EQ(g.beam_ms, 700);
    EXPECT_NEAR(g.beam_start.x, 110.0, 0.01);
    EXPECT_NEAR(g.beam_start.y, -2.0, 1e-6);
    // The start is the carrier's x of 100 plus the hardpoint's 10, and the end lies the weapon's
    // range of 3000 further along the nose.
    EXPECT_NEAR(g.beam_end.x, 110.0 + 3000.0, 0.01);
    EXPECT_NEAR(g.beam_end.y, -2.0, 1e-4);
    EXPECT_EQ(c->gun_recharge, 300 + 300 + 200);
}

TEST_F(Launch, TurretShotIsLedOntoItsTargetAndLives500MsLonger)
{
    dynamic* c = make(space, CARRIER);
    // The target is at the height of the turret's muzzle, so the lead is purely sideways and z
    // stays at 5.
    dynamic* t = make(space, FIGHTER, {800, 0, 5});
    t->velocity = {0, 100, 0};
    const int32_t next = c->turrets[0].next_fire_ms;
    shot* s = dynamic_launch(&space, LAUNCH_TURRET_SHOT, 0, t, c, 0, nullptr, 1.0f, -1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->life_ms, 2000 + 500);
    EXPECT_NEAR(s->position.z, 5.0, 1e-6);
    // The shot and the target meet: time = 800 / sqrt(1500^2 - 100^2).
    const double time = 800.0 / std::sqrt(1500.0 * 1500.0 - 100.0 * 100.0);
    const vec3d meet{800.0, 100.0 * time, 5.0};
    const vec3d at{s->position.x + s->velocity.x * time, s->position.y + s->velocity.y * time,
                   s->position.z + s->velocity.z * time};
    EXPECT_LT(distance(at, meet), 0.5);
    EXPECT_EQ(c->turrets[0].charge, 300);
    // The next firing time is moved by a varying amount, so a range is checked: from no delay up
    // to just under the charge of 300.
    EXPECT_GE(c->turrets[0].next_fire_ms, next);
    EXPECT_LT(c->turrets[0].next_fire_ms, next + 300);
    EXPECT_NE(log_text().find(" turret open fire\n"), std::string::npos);
}

TEST_F(Launch, TurretShotNeedsAnInterceptWithinTheWeaponsLife)
{
    dynamic* c = make(space, CARRIER);
    // Without a target there is nothing to lead onto, so the turret does not fire.
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_TURRET_SHOT, 0, nullptr, c, 0, nullptr, 1.0f, -1), nullptr);
    // The limit is the weapon's own 2000 ms. The 500 ms added to a turret shot's life do not
    // count, or this target would be within reach.
    dynamic* far = make(space, FIGHTER, {3100, 0, 5});   // 2.07 s at 1500: beyond 2000 ms
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_TURRET_SHOT, 0, far, c, 0, nullptr, 1.0f, -1), nullptr);
    dynamic* fast = make(space, FIGHTER, {500, 0, 5});
    fast->velocity = {1600, 0, 0};   // faster than the shot
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_TURRET_SHOT, 0, fast, c, 0, nullptr, 1.0f, -1), nullptr);
    dynamic* near = make(space, FIGHTER, {2900, 0, 5});
    // 2900 units take 1.93 s, just inside the limit. This shows that the three refusals before it
    // came from the targets and not from the turret.
    EXPECT_NE(dynamic_launch(&space, LAUNCH_TURRET_SHOT, 0, near, c, 0, nullptr, 1.0f, -1), nullptr);
}

TEST_F(Launch, TurretBeamLeavesAlongTheTurret)
{
    dynamic* c = make(space, CARRIER);
    // Unlike the turret shot above, this kind is launched without a target; the direction comes
    // from the turret alone.
    shot* s = dynamic_launch(&space, LAUNCH_TURRET_BEAM, 1, nullptr, c, 0, nullptr, 1.0f, -1);
    ASSERT_NE(s, nullptr);
    // Turret 1 points along +y from (0, 0, -5): placed 1,024 out.
    EXPECT_NEAR(s->position.y, 1024.0, 0.01);
    EXPECT_NEAR(s->position.z, -5.0, 1e-6);
    EXPECT_NEAR(s->velocity.y, 1500.0, 0.01);
    EXPECT_EQ(s->life_ms, 2500);
    EXPECT_EQ(c->turrets[1].charge, 300);
}

TEST_F(Launch, MissileLeavesItsTubeAtTheTargetAfterIt)
{
    dynamic* c = make(space, CARRIER, {0, 0, 0});
    c->velocity = {50, 0, 0};
    dynamic* t = make(space, FIGHTER, {5000, 0, 0});
    // Made after the target, so it follows it in the region's list. The missile has to be inserted
    // between the two, which the checks on next confirm.
    dynamic* after = make(space, FIGHTER, {9000, 0, 0});
    shot* s = dynamic_launch(&space, LAUNCH_MISSILE, 0, t, c, MISSILE, nullptr, 1.0f, -1);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->flags & OBJFLAG_DYNAMIC);
    // The launch returns the common shot type. The cast to dynamic is allowed because the flag
    // checked above says the record is a full object.
    dynamic* m = static_cast<dynamic*>(s);
    EXPECT_EQ(m->target, t);
    EXPECT_EQ(m->owner, c);
    EXPECT_EQ(m->owner_guard_ms, 3000);
    EXPECT_NEAR(m->position.y, 4.0, 1e-6);
    EXPECT_NEAR(m->velocity.x, 50.0 + 300.0, 1e-3);   // launcher + VMIN along the tube
    EXPECT_EQ(t->next, m);
    EXPECT_EQ(m->next, after);
    // The launcher is not the player's craft, so the display does not follow the missile.
    EXPECT_EQ(hud_tracked_missile, nullptr);
    EXPECT_NE(log_text().find("launched from"), std::string::npos);
}

TEST_F(Launch, BayIndexBeyondTheBayPointsWrapsToThem)
{
    dynamic* c = make(space, CARRIER);
    ASSERT_EQ(c->bay_count, 6);
    ASSERT_EQ(c->def->bay_tags.count, 3);
    // Bay points: 0 at +y, 1 at -y, 2 at -x (100 out); slot 5 uses point 2.
    const vec3d points[3] = {{0, 100, 0}, {0, -100, 0}, {-100, 0, 0}};
    // With three points the slot number is taken modulo 3: 0 uses point 0, 4 uses point 1 and 5
    // uses point 2. Slot 6 is past the six bays and is refused, not wrapped.
    for (int index : {0, 4, 5}) {
        shot* s = dynamic_launch(&space, LAUNCH_BAY, index, nullptr, c, 0, nullptr, 1.0f, -1);
        ASSERT_NE(s, nullptr) << index;
        dynamic* o = static_cast<dynamic*>(s);
        EXPECT_EQ(o->def_index, FIGHTER);
        const vec3d& want = points[index % 3];
        // Out of the door by one radius and up to two radii aside.
        EXPECT_LT(distance(o->position, want), 3.0 * o->radius + 0.01) << index;
        // Launched at its top speed out of the door.
        EXPECT_NEAR(vec3d_length(&o->velocity), 600.0, 0.5) << index;
    }
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_BAY, 6, nullptr, c, 0, nullptr, 1.0f, -1), nullptr)
        << "beyond the bay slots";
}

TEST_F(Launch, EscapeUnitsProbesAndCargoLeaveThePodPoints)
{
    dynamic* c = make(space, CARRIER);
    // The 3-4-5 numbers give a speed of exactly 50. The escape unit uses this length along its own
    // way out, -x, while the probe below keeps the velocity itself, 30 in x.
    c->velocity = {30, 40, 0};   // |v| = 50
    dynamic* pod = static_cast<dynamic*>(dynamic_launch(&space, LAUNCH_ESCAPE, 0, nullptr, c, 0, nullptr, 1.0f, -1));
    ASSERT_NE(pod, nullptr);
    EXPECT_EQ(pod->def_index, POD);
    EXPECT_NEAR(pod->position.x, -10.0, 1e-6);
    EXPECT_NEAR(pod->velocity.x, -(50.0 + 30.0), 1e-3);   // out along -x at |v| + its speed
    // The new unit goes into the list directly behind its launcher.
    EXPECT_EQ(c->next, pod);
    // The class lists one escape unit: entry 1 overflows it.
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_ESCAPE, 1, nullptr, c, 0, nullptr, 1.0f, -1), nullptr);
    EXPECT_NE(log_text().find("bounds overflow in class list reference (1 of 1)"), std::string::npos);

    dynamic* probe =
        static_cast<dynamic*>(dynamic_launch(&space, LAUNCH_PROBE, 1, nullptr, c, PROBE, nullptr, 1.0f, -1));
    ASSERT_NE(probe, nullptr);
    EXPECT_NEAR(probe->position.z, -10.0, 1e-6);
    // The carrier has no speed in z, so this is the probe's own 100 along its way out.
    EXPECT_NEAR(probe->velocity.z, -100.0, 1e-3);
    EXPECT_NEAR(probe->velocity.x, 30.0, 1e-3);

    for (int kind : {LAUNCH_CARGO1, LAUNCH_CARGO2}) {
        dynamic* cargo = static_cast<dynamic*>(dynamic_launch(&space, kind, 0, nullptr, c, 0, nullptr, 1.0f, -1));
        ASSERT_NE(cargo, nullptr);
        EXPECT_EQ(cargo->def_index, kind == LAUNCH_CARGO1 ? CARGO1 : CARGO2);
        EXPECT_EQ(cargo->caste, 19);
        EXPECT_EQ(cargo->race, 0);
    }
    EXPECT_NE(log_text().find("Cargo units detected\n"), std::string::npos);
}

TEST_F(Launch, MadeObjectsStandBesideTheLauncher)
{
    dynamic* c = make(space, CARRIER, {100, 100, 0});
    c->velocity = {1, 2, 3};
    struct Case {
        int kind;
        vec3d offset;
    };
    const double r = 5.0 + 1.0;
    // The launcher is not turned, so its axes are those of the world: ahead is +x and left is +y.
    const Case cases[] = {
        {LAUNCH_AHEAD, {r, 0, 0}},
        {LAUNCH_BEHIND, {-r, 0, 0}},
        {LAUNCH_LEFT, {0, r, 0}},
        {LAUNCH_RIGHT, {0, -r, 0}},
    };
    for (const Case& k : cases) {
        dynamic* o = static_cast<dynamic*>(dynamic_launch(&space, k.kind, 0, nullptr, c, 0, "cargo1.3d", 1.0f, -1));
        ASSERT_NE(o, nullptr) << k.kind;
        EXPECT_EQ(o->def_index, CARGO1);
        EXPECT_NEAR(o->position.x, 100 + k.offset.x, 1e-6) << k.kind;
        EXPECT_NEAR(o->position.y, 100 + k.offset.y, 1e-6) << k.kind;
        // A made object takes over the launcher's velocity and is not thrown from it.
        EXPECT_EQ(o->velocity.z, 3.0);
    }
    // Only definition 0 has this model: nothing is made.
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_AHEAD, 0, nullptr, c, 0, "DUMMY.3D", 1.0f, -1), nullptr);
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_AHEAD, 0, nullptr, c, 0, "NOSUCH.3D", 1.0f, -1), nullptr);
    // A person made beside a launcher in contact takes the contact.
    c->contact_flag = 1;
    // The last argument is the crew member the person stands for; the other launches pass -1. The
    // contact flag is set on the launcher beforehand, as it is taken over during the launch.
    dynamic* p = static_cast<dynamic*>(dynamic_launch(&space, LAUNCH_LEFT, 0, nullptr, c, 0, "MARINE.3D", 1.0f, 7));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->crew_index, 7);
    EXPECT_EQ(p->contact_flag, 1);
}

TEST_F(Launch, PersonsThrowGrenadesFromTheEyeAndNeedAWeaponForShots)
{
    dynamic* marine = make(surface, MARINE, {0, 0, 0});
    dynamic* t = make(surface, FIGHTER, {100, 0, 0});
    // No hand-weapon model yet: shots need its tag and fail.
    EXPECT_EQ(dynamic_launch(&surface, LAUNCH_HAND_SHOT2, 0, t, marine, 0, "LASER.3D", 1.0f, -1), nullptr);
    EXPECT_EQ(dynamic_launch(&surface, LAUNCH_ROCKET, 0, t, marine, 0, "MISSILE.3D", 1.0f, -1), nullptr);
    // The same person, target and model name as the refused rocket: a grenade needs no weapon in
    // the hand. It starts at a height of 1.2 and is thrown 45 degrees upward, so its nose has
    // equal parts of x and z.
    dynamic* g =
        static_cast<dynamic*>(dynamic_launch(&surface, LAUNCH_GRENADE, 0, t, marine, 0, "MISSILE.3D", 1.0f, -1));
    ASSERT_NE(g, nullptr);
    EXPECT_NEAR(g->position.z, 1.2, 1e-6);
    const vec3d nose = axis(g, 0);
    EXPECT_NEAR(nose.x, std::sqrt(0.5), 1e-5);
    EXPECT_NEAR(nose.z, std::sqrt(0.5), 1e-5);
    EXPECT_EQ(g->target, t);
}

TEST_F(Launch, PlayersMissileIsRememberedAndLauncherMustExist)
{
    dynamic* c = make(space, CARRIER);
    dynamic* t = make(space, FIGHTER, {5000, 0, 0});
    object_def_table[MISSILE].weapon_subkind = 3;
    // With the carrier as the player's craft the missile is remembered, where the same launch by
    // another craft left the pointer null.
    player_object = c;
    shot* m = dynamic_launch(&space, LAUNCH_MISSILE, 0, t, c, MISSILE, nullptr, 1.0f, -1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(hud_tracked_missile, m);
    player_object = nullptr;
    // Without a launcher there is no place to start from, and the call returns null before it uses
    // the pointer.
    EXPECT_EQ(dynamic_launch(&space, LAUNCH_GUN, 0, nullptr, nullptr, 0, nullptr, 1.0f, -1), nullptr);
}

} // namespace
