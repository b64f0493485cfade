// The region update: frames of a small world in which gun shots, unguided
// weapons and falling bodies move by their flight formulas while craft stay
// put; shot timers and the purge; the threat bits; tractor holds; the
// player's weapon requests; attached objects; bodies at touch-down; the
// event camera.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/shell/worldframe.h"

namespace {

class RegionUpdate : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        frame_ms = 100;
        std::memset(ordnance_launches, 0, sizeof ordnance_launches);
        player_gun_request = player_missile_request = player_missile_latch = 0;
    }
};

TEST_F(RegionUpdate, FramesMoveShotsWeaponsAndBodiesByTheirFormulas)
{
    const int ms = 100;
    const float dt = static_cast<float>(ms * 0.001);
    shot* gun = add_shot(surface, DEF_GUN_SHOT, 1000, {100.0, 0.0, 50.0}, SHOTFLAG_GRAVITY);
    dynamic* missile = add(space, DEF_MISSILE, {10.0, 20.0, 30.0});
    missile->life_ms = 8000;
    dynamic* body = add(surface, DEF_GRENADE, {0.0, 0.0, 1000.0});
    body->velocity = {10.0, 0.0, 0.0};
    dynamic* craft = add(space, DEF_CRAFT, {500.0, 0.0, 0.0});

    vec3d gun_p{}, gun_v{100.0, 0.0, 50.0};
    vec3d mis_p{10.0, 20.0, 30.0}, mis_v{};
    float mis_speed = 0.0f;
    vec3d body_p{0.0, 0.0, 1000.0}, body_v{10.0, 0.0, 0.0};
    for (int frame = 1; frame <= 12; ++frame) {
        region_update_objects(ms, &surface, 1);
        region_update_objects(ms, &space, 1);
        // Shot: gravity on a surface, then the straight step; its 1,000-ms
        // timer runs out in frame 10, where it no longer moves and is purged.
        if (frame < 10) {
            gun_v.z += -9.8 * (ms * 0.001);
            gun_p.x += gun_v.x * dt;
            gun_p.y += gun_v.y * dt;
            gun_p.z += gun_v.z * dt;
            ASSERT_TRUE(holds_shot(surface, gun)) << frame;
            EXPECT_NEAR(gun->position.x, gun_p.x, 1e-9) << frame;
            EXPECT_NEAR(gun->position.z, gun_p.z, 1e-9) << frame;
            EXPECT_EQ(gun->life_ms, 1000 - frame * ms);
        } else {
            EXPECT_FALSE(holds_shot(surface, gun)) << frame;
        }
        // Unguided weapon: position by the old velocity, then thrust along its nose.
        mis_p.x += mis_v.x * dt;
        mis_speed = (300.0f - mis_speed) * dt * 50.0f / 100.0f;
        mis_v.x += mis_speed;
        EXPECT_NEAR(missile->position.x, mis_p.x, 1e-6) << frame;
        EXPECT_EQ(missile->position.y, 20.0);
        EXPECT_FLOAT_EQ(missile->speed, mis_speed);
        // Falling body: quadratic drag, gravity, then the step.
        const float speed = std::sqrt(static_cast<float>(body_v.x * body_v.x + body_v.z * body_v.z));
        const float drag = static_cast<float>(speed * 0.002 * dt);
        body_v.x -= body_v.x * drag;
        body_v.z -= body_v.z * drag;
        body_v.z += -9.8 * dt;
        body_p.x += body_v.x * dt;
        body_p.z += body_v.z * dt;
        EXPECT_NEAR(body->position.x, body_p.x, 1e-6) << frame;
        EXPECT_NEAR(body->position.z, body_p.z, 1e-6) << frame;
        EXPECT_EQ(body->snapshot.z, body->position.z);
        // Craft have no pilot yet: they stay where they are.
        EXPECT_EQ(craft->position.x, 500.0);
    }
    EXPECT_TRUE(region_flags(&space) & REGION_MOVED_FREE);
    EXPECT_TRUE(region_flags(&surface) & REGION_MOVED_FREE);
    EXPECT_EQ(dynamic_contact_clock(body), 1200);
}

TEST_F(RegionUpdate, ShotTimersGuardAndTheShotsThatDoNotMove)
{
    // Timer reaching exactly 0: -1 and not moved, unless flag 0x10.
    shot* exact = add_shot(space, DEF_GUN_SHOT, 100, {10.0, 0.0, 0.0});
    shot* keeps = add_shot(space, DEF_GUN_SHOT, 100, {10.0, 0.0, 0.0}, SHOTFLAG_MOVES_WHEN_SPENT);
    // Not collidable: never moves, not even under gravity on a surface.
    shot* ghost = add_shot(surface, DEF_GHOST, 5000, {10.0, 0.0, 0.0}, SHOTFLAG_GRAVITY);
    // No timer (0): neither counted down nor moved, and kept.
    shot* forever = add_shot(space, DEF_GUN_SHOT, 0, {0.0, 5.0, 0.0});
    forever->owner_guard_ms = 2950;
    forever->last_collided = reinterpret_cast<dynamic*>(forever);

    region_update_objects(100, &space, 1);
    region_update_objects(100, &surface, 1);
    EXPECT_FALSE(holds_shot(space, exact));    // -1: purged
    EXPECT_FALSE(holds_shot(space, keeps));    // moved, then purged as expired
    ASSERT_TRUE(holds_shot(surface, ghost));
    EXPECT_EQ(ghost->position.x, 0.0);
    EXPECT_EQ(ghost->velocity.z, 0.0);
    ASSERT_TRUE(holds_shot(space, forever));
    EXPECT_EQ(forever->position.y, 0.0);
    EXPECT_EQ(forever->life_ms, 0);
    EXPECT_EQ(forever->owner_guard_ms, 2850);
    EXPECT_NE(forever->last_collided, nullptr);
    for (int i = 0; i < 29; ++i)
        region_update_objects(100, &space, 1);
    EXPECT_EQ(forever->owner_guard_ms, 0);
    EXPECT_EQ(forever->last_collided, nullptr);
}

TEST_F(RegionUpdate, EnergyDepletionTurnsAShotIntoTheSpentWeapon)
{
    shot* s = add_shot(space, DEF_GUN_SHOT, -2, {10.0, 0.0, 0.0});
    region_update_objects(100, &space, 1);
    ASSERT_TRUE(holds_shot(space, s));
    EXPECT_EQ(s->def_index, DEF_SPENT);
    EXPECT_EQ(s->life_ms, 700);
    EXPECT_STREQ(dynamic_last_kill_reason, "Energy Depletion");
    EXPECT_EQ(s->position.x, 0.0);   // not moved in its -2 frame
    // It flies on with the spent definition until that timer runs out.
    region_update_objects(100, &space, 1);
    EXPECT_EQ(s->life_ms, 600);
    EXPECT_NEAR(s->position.x, 1.0, 1e-6);
    for (int i = 0; i < 6; ++i)
        region_update_objects(100, &space, 1);
    EXPECT_FALSE(holds_shot(space, s));
}

TEST_F(RegionUpdate, ThreatBitsFollowTheCounts)
{
    dynamic* station = add(space, DEF_STATION);
    dynamic* carrier = add(space, DEF_CARRIER);
    dynamic* craft = add(space, DEF_CRAFT);
    std::vector<dynamic*> missiles;
    auto missile = [&](dynamic* owner) {
        dynamic* m = add(space, DEF_MISSILE, {0.0, 0.0, 0.0});
        m->owner = owner;
        m->life_ms = 100000;
        missiles.push_back(m);
    };
    for (int i = 0; i < 8; ++i) missile(station);
    for (int i = 0; i < 4; ++i) missile(carrier);
    for (int i = 0; i < 4; ++i) missile(craft);
    region_update_objects(10, &space, 1);
    EXPECT_EQ(region_flags(&space) & REGION_THREAT_BITS, 0u) << "16 missiles, 8 and 4 by kind";

    missile(station);
    missile(carrier);
    region_update_objects(10, &space, 1);
    EXPECT_EQ(region_flags(&space) & REGION_THREAT_BITS,
              REGION_THREAT_MISSILES | REGION_THREAT_STATION_MISSILES | REGION_THREAT_CARRIER_MISSILES);

    // A player's missile is not counted; the bits follow the count down.
    missiles.back()->owner = &craft_slots[3];
    missiles[0]->presence = PRESENCE_REMOVED;   // purged at the end of the next frame
    region_update_objects(10, &space, 1);
    region_update_objects(10, &space, 1);
    EXPECT_EQ(region_flags(&space) & REGION_THREAT_BITS, 0u);
}

TEST_F(RegionUpdate, PersonsAreCountedOnlyInSpace)
{
    dynamic* station_s = add(space, DEF_STATION);
    dynamic* station_p = add(surface, DEF_STATION);
    for (region* r : {&space, &surface})
        for (int i = 0; i < 9; ++i) {
            dynamic* p = add(*r, DEF_PERSON);
            p->owner = r == &space ? station_s : station_p;
        }
    // One of the player's crew does not count toward the first bit.
    add(space, DEF_PERSON)->crew_index = 4;
    region_update_objects(10, &space, 1);
    region_update_objects(10, &surface, 1);
    EXPECT_EQ(region_flags(&space) & REGION_THREAT_BITS, REGION_THREAT_PERSONS | REGION_THREAT_STATION_PERSONS);
    EXPECT_EQ(region_flags(&surface) & REGION_THREAT_BITS, 0u);
}

TEST_F(RegionUpdate, AHeldObjectIsLeftToItsHolderUntilTheLockIsLost)
{
    dynamic* holder = add(space, DEF_CRAFT);
    dynamic* held = add(space, DEF_CRAFT);
    held->life_ms = 10000;
    held->tractor_holder = holder;
    holder->tractor_target = held;
    // The holder tows nothing yet: towing needs the lock made by the tow step,
    // which sees the link already in place and updates the held object itself.
    region_update_objects(100, &space, 1);
    EXPECT_EQ(held->life_ms, 9900) << "updated once, by its holder";

    holder->tractor_target = nullptr;   // lock lost
    region_update_objects(100, &space, 1);
    EXPECT_EQ(held->tractor_holder, nullptr);
    EXPECT_EQ(held->life_ms, 9900) << "not updated in the frame the lock is found lost";
    region_update_objects(100, &space, 1);
    EXPECT_EQ(held->life_ms, 9800);
}

TEST_F(RegionUpdate, PlayerRequestsFireGunsAndOneMissilePerPress)
{
    craft_slot& slot = craft_slots[1];
    dynamic* craft = &slot;
    craft->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    craft->def = &defs[DEF_CRAFT];
    craft->presence = PRESENCE_IN_WORLD;
    craft->region_ptr = &space;
    craft->slot_index = 1;
    gun_record guns[2] = {};   // the guns the class's systems let it fire
    craft->guns = guns;
    slot.weapons_armed = 1;
    region_add_object(&space, craft, nullptr);
    player_object = craft;

    player_gun_request = 1;
    player_missile_request = 1;
    region_update_objects(10, &space, 1);
    EXPECT_EQ(ordnance_launches[1], 1);
    EXPECT_EQ(ordnance_launches[4], 1);
    EXPECT_EQ(player_gun_request, 0);
    EXPECT_EQ(player_missile_latch, 1);
    // Key still held: the latch blocks the next missile.
    player_missile_request = 1;
    region_update_objects(10, &space, 1);
    EXPECT_EQ(ordnance_launches[4], 1);
    EXPECT_EQ(player_missile_request, 1);
    player_missile_latch = 0;   // key released
    region_update_objects(10, &space, 1);
    EXPECT_EQ(ordnance_launches[4], 2);
    // Unarmed: requests are cleared, nothing fires.
    slot.weapons_armed = 0;
    player_gun_request = 1;
    region_update_objects(10, &space, 1);
    EXPECT_EQ(ordnance_launches[1], 1);
    EXPECT_EQ(player_gun_request, 0);

    region_remove_object(&space, craft, 0);
    // The slot outlives the test: the frames left it dead (no integrity).
    craft_slot_reset(&slot);
    craft->dead = 0;
    craft->presence = 0;
    craft->flags = 0;
    craft->def = nullptr;
    craft->guns = nullptr;
    craft->region_ptr = nullptr;
    craft->slot_index = 0;
    slot.weapons_armed = 0;
}

TEST_F(RegionUpdate, AKilledObjectIsStillVisitedAndRemovedOnlyByThePurge)
{
    // An NPC beyond the range limit dies in its update; pass 2 still carries
    // its attachment along; only the purge removes it.
    // (The rider comes first so that it is not itself beyond the limit at
    // its own update in this frame.)
    dynamic* rider = add(space, DEF_CRAFT);
    dynamic* far = add(space, DEF_CRAFT, {RANGE_LIMIT + 1.0, 0.0, 0.0});
    attach_node* node = static_cast<attach_node*>(malloc(sizeof(attach_node)));
    node->next = nullptr;
    node->object = rider;
    node->offset = {0.0, 0.0, 10.0};
    far->attachments = node;
    region_update_objects(100, &space, 1);
    EXPECT_NE(dynamic_last_kill_reason, nullptr);
    // Out of play: purged at the end of the frame, or exploding until its
    // break-up ends.
    if (holds(space, far)) {
        EXPECT_NE(far->presence, PRESENCE_IN_WORLD);
    }
    EXPECT_EQ(rider->position.x, RANGE_LIMIT + 1.0);
    EXPECT_EQ(rider->position.z, 10.0);
}

TEST_F(RegionUpdate, BodiesAtTouchDownRestOrBounce)
{
    struct Case {
        double vz;
        uint8_t rest_after;
        double vz_after;
    } cases[] = {
        {-5.0, 3, 0.0},                // slower than 9: at rest, upright
        {-20.0, 1, 20.0 * 0.3 - 9.8 * 0.1},  // faster: bounces with 0.3 of its speed
    };
    for (const Case& c : cases) {
        dynamic* b = add(surface, DEF_GRENADE, {0.0, 0.0, 2.5});
        b->velocity = {0.0, 0.0, c.vz};
        working_position = b->position;
        working_position.z = 1.5;   // below the radius above the ground
        dynamic_ballistic_step(b, 0.1f);
        EXPECT_EQ(dynamic_rest_state(b), c.rest_after) << c.vz;
        EXPECT_NEAR(b->velocity.z, c.vz_after, 1e-6) << c.vz;
        if (c.rest_after == 3) {
            EXPECT_EQ(b->position.z, 2.0);
            // Turned 90 degrees about y: the nose points down.
            EXPECT_NEAR(b->orientation.rotation[6], 1.0f, 1e-3);   // the nose turned to the vertical
            dynamic_ballistic_step(b, 0.1f);   // at rest: nothing more
            EXPECT_EQ(b->position.z, 2.0);
        }
    }
    dynamic* stop = add(surface, DEF_GRENADE);
    dynamic_rest_state(stop) = 2;
    stop->velocity = {1.0, 2.0, 3.0};
    dynamic_bounce_step(stop);
    EXPECT_EQ(dynamic_rest_state(stop), 3);
    EXPECT_EQ(stop->velocity.z, 0.0);
}

TEST_F(RegionUpdate, EventCameraReturnsToRestAt152)
{
    event_camera_region = &space;
    event_camera_state = 3;
    event_camera_far = 10000.0f;
    event_camera_distance = 1000.0f;
    int frames = 0;
    while (event_camera_state == 3 && frames < 1000) {
        region_update_objects(100, &space, 1);
        ++frames;
    }
    EXPECT_EQ(event_camera_state, 0);
    EXPECT_EQ(event_camera_distance, 152.4f);
    // Pulling back grows the distance by 152.4 per second.
    event_camera_state = 1;
    region_update_objects(500, &space, 1);
    EXPECT_NEAR(event_camera_distance, 152.4f + 76.2f, 1e-3);
    // Another region's update leaves the camera alone.
    region_update_objects(500, &surface, 1);
    EXPECT_NEAR(event_camera_distance, 228.6f, 1e-3);
}

}  // namespace

// Frames of a region made from the demo universe's definitions.
#include <strings.h>

#include "host/win/crand.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "engine/models/model_instance.h"
#include "vxflight/world/class.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"

namespace {

int demo_def(const char* model)
{
    for (int i = 0; i < object_def_count; ++i)
        if (const char* m = objdef_model_file(i); m && strcasecmp(m, model) == 0)
            return i;
    return -1;
}

TEST(RegionUpdateDemo, DemoCraftHoldShotsFlyAndTimeOutFragmentsFlyOn)
{
    std::string source;
    ASSERT_TRUE(testenv::read_file(testenv::source_dir() + "/content/src/objects/universe.obj", source));
    ObjImages images = objcomp_run(source);
    ASSERT_EQ(images.exit_code, 0) << images.err;
    std::string err;
    ASSERT_GE(objdefs_parse(image_bytes(images.defs), images.defs.size(), &err), 0) << err;
    ASSERT_EQ(objclass_parse(image_bytes(images.classes), images.classes.size(), &err), 0) << err;
    sine_table_init();
    crt_srand(0);
    const int fighter_def = demo_def("demo_fighter.3d");
    const int laser_def = demo_def("LASER.3D");
    const int frag_def = demo_def("FRAG0.3D");
    ASSERT_GE(fighter_def, 0);
    ASSERT_GE(laser_def, 0);
    ASSERT_GE(frag_def, 0);

    model_group scene;
    region r;
    region_clear(&r);
    r.index = 3;
    r.key = "DEMO";
    r.scene = &scene;
    r.loaded = 1;
    frame_ms = 100;
    player_object = nullptr;

    dynamic* fighter = new dynamic;
    dynamic_init(fighter, &r, fighter_def, nullptr, 0);
    fighter->presence = PRESENCE_IN_WORLD;
    fighter->order = ORDER_HOLD;
    fighter->tactical = TACTICAL_HALT;   // holding in place
    fighter->speed = 0.0f;   // held at rest: no thrust from its minimum speed
    dynamic_set_position(fighter, {100.0, 200.0, 300.0});
    region_add_object(&r, fighter, nullptr);
    dynamic* frag = new dynamic;
    dynamic_init(frag, &r, frag_def, nullptr, 0);
    frag->presence = PRESENCE_IN_WORLD;
    frag->velocity = {0.0, 40.0, 0.0};
    region_add_object(&r, frag, nullptr);
    std::vector<shot*> shots;
    for (int i = 0; i < 3; ++i) {
        shot* s = shot_setup(new shot, &r, laser_def, fighter);
        s->presence = PRESENCE_IN_WORLD;
        s->position = s->orientation.position = {0.0, 0.0, double(i)};
        s->velocity = {1500.0, 0.0, 0.0};
        region_add_shot(&r, s);
        shots.push_back(s);
    }
    ASSERT_EQ(shots[0]->life_ms, 2000);

    const float dt = 0.1f;
    double frag_y = 0.0;
    for (int frame = 1; frame <= 25; ++frame) {
        region_update_objects(100, &r, 1);
        EXPECT_EQ(fighter->position.x, 100.0) << frame;
        EXPECT_EQ(fighter->position.z, 300.0) << frame;
        if (frame < 20) {
            ASSERT_NE(r.shots, nullptr) << frame;
            EXPECT_NEAR(static_cast<shot*>(r.shots)->position.x, 1500.0 * dt * frame, 1e-3) << frame;
            EXPECT_EQ(static_cast<shot*>(r.shots)->owner_guard_ms, 3000 - 100 * frame);
        } else {
            EXPECT_EQ(r.shots, nullptr) << "2,000-ms shots purged by frame 20, at " << frame;
        }
        // The fragment flies on unguided for its 2,500-ms life, then
        // detonates and is purged in the same frame.
        if (frame < 25) {
            ASSERT_TRUE(region_holds(&r, frag)) << frame;
            frag_y += 40.0 * dt;
            EXPECT_NEAR(frag->position.y, frag_y, 1e-3) << frame;
        } else {
            // Purged, or exploding until its break-up ends.
            if (region_holds(&r, frag)) {
                EXPECT_NE(frag->presence, PRESENCE_IN_WORLD);
            }
            EXPECT_STREQ(dynamic_last_kill_reason, "Self-Detonation");
        }
    }
    region_unload(&r);
    r.scene = nullptr;
    for (model_group* g = group_cache_head; g; g = g->older) {
        delete g->model;
        g->model = nullptr;
        g->flags = static_cast<int16_t>(g->flags & ~GROUP_KEPT);
    }
    while (flush_model_groups()) {
    }
    object_classes_free();
    objdefs_free();
}

}  // namespace

namespace {

class RegionFire : public RegionUpdate {
protected:
    static void raise_fire(dynamic*) { tactical_fire_request = 1; }
    void SetUp() override
    {
        RegionUpdate::SetUp();
        dyn_update_tactical_hook = raise_fire;
        region_fire_requests = 0;
    }
    void TearDown() override
    {
        dyn_update_tactical_hook = nullptr;
        RegionUpdate::TearDown();
    }
};

TEST_F(RegionFire, AHeldObjectDoesNotFire)
{
    // The held object comes first: its visit clears the request and leaves
    // it alone; the holder and a free object fire from their own updates.
    dynamic* held = add(space, DEF_CRAFT);
    dynamic* holder = add(space, DEF_CRAFT);
    dynamic* free_craft = add(space, DEF_CRAFT);
    (void)free_craft;
    held->tractor_holder = holder;
    holder->tractor_target = held;
    tactical_fire_request = 1;   // left over: never counted for the held object
    region_update_objects(100, &space, 1);
    EXPECT_EQ(region_fire_requests, 2);
    // The lock lost: not updated (nor firing) in the frame it is found lost,
    // then on its own again.
    holder->tractor_target = nullptr;
    region_update_objects(100, &space, 1);
    EXPECT_EQ(region_fire_requests, 4);
    region_update_objects(100, &space, 1);
    EXPECT_EQ(region_fire_requests, 7);
}

}  // namespace
