// Hyperspace transit through an anomaly node: braking, the entry by cloak
// state and view, the eased path and its speed, the tow chain's emitters
// holding the tower, the tunnel shown only outside the tactical view, the
// exit effects, and objects outside the world only braking.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/effects/effectscene.h"
#include "engine/models/model_instance.h"
#include "host/win/clock.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/anomaly.h"

namespace {

uint32_t fake_now = 1000;
uint32_t fake_clock() { return fake_now; }

std::vector<std::string> voices;
void record_voice(const char* wav, int) { voices.push_back(wav); }

class Transit : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        fake_now = 1000;
        mm_clock_inject(fake_clock);
        voices.clear();
        saved_voice_ = dyn_ai_queue_voice;
        dyn_ai_queue_voice = record_voice;
        viewed_region = &space;
        view_state = 0;
        EffectScene::Instance()->LeaveHyperspace();
    }
    void TearDown() override
    {
        mm_clock_inject(nullptr);
        dyn_ai_queue_voice = saved_voice_;
        viewed_region = nullptr;
        view_state = -1;
        watched_object = nullptr;
        EffectScene::Instance()->LeaveHyperspace();
        for (dynamic* d : modelled_)
            d->model = nullptr;
        for (ModelInstance* m : models_)
            delete m;
        for (object_header* h = space.objects; h; h = h->next)
            static_cast<dynamic*>(h)->anomaly = nullptr;
        WorldFixture::TearDown();
    }

    // An object in transit through a node going along +x from its position.
    dynamic* traveller(anomaly_node* node, vec3d pos = {})
    {
        dynamic* d = add(space, DEF_CRAFT, pos);
        d->anomaly = node;
        ai_anomaly_delay(d) = ANOMALY_DELAY_RESTING;
        node->entry = {pos.x + 1000.0, pos.y, pos.z};
        node->exit = {pos.x + 101000.0, pos.y, pos.z};
        return d;
    }
    ModelInstance* give_model(dynamic* d)
    {
        ModelInstance* m = new ModelInstance();
        d->model = m;
        models_.push_back(m);
        modelled_.push_back(d);
        return m;
    }
    static void move(dynamic* d, int ms = 20)
    {
        working_position = d->position;
        anomaly_transit_move(d, ms);
        d->position = working_position;
    }
    void (*saved_voice_)(const char*, int) = nullptr;
    std::vector<ModelInstance*> models_;
    std::vector<dynamic*> modelled_;
};

TEST_F(Transit, ANewNodeBrakesFirstThenPlacesItsPoints)
{
    anomaly_node* node = anomaly_add(&space, 10000);
    dynamic* d = traveller(node);
    d->velocity = {100, 0, 0};
    move(d);
    EXPECT_EQ(node->state, ANOMALY_NEW);
    EXPECT_EQ(d->velocity.x, 50.0);
    EXPECT_NEAR(d->position.x, 1.0, 1e-9) << "the halved velocity for 20 ms";
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_TRUE(ai_state_bits(d) & STATE_MOVED);
    int frames = 1;
    while (node->state == ANOMALY_NEW && frames < 100) {
        move(d);
        ++frames;
    }
    EXPECT_GT(node->state, ANOMALY_NEW);
    EXPECT_EQ(frames, 14) << "50 halved until half of it is no more than 0.01";
}

// Entering, aligned with the entry, by cloak state and view: a cloak that
// is on (also "on after a load") or an object out of view enters unseen
// after the short delay; an engaging or disengaging cloak waits.
TEST_F(Transit, TheEntryByCloakStateAndView)
{
    struct Case {
        const char* name;
        int32_t cloak;
        bool viewed;
        int32_t state_after;    // after the first step
        bool effect;
        bool delayed;           // the unseen delay started
    } cases[] = {
        {"off, seen", CLOAK_OFF, true, ANOMALY_ENTERING, true, false},
        {"off, out of view", CLOAK_OFF, false, ANOMALY_ALIGNING, false, true},
        {"engaging", CLOAK_ENGAGING, true, ANOMALY_ALIGNING, false, false},
        {"on", CLOAK_ON, true, ANOMALY_ALIGNING, false, true},
        {"disengaging", CLOAK_DISENGAGING, true, ANOMALY_ALIGNING, false, false},
        {"on after a load", CLOAK_ON_LOADED, true, ANOMALY_ALIGNING, false, true},
    };
    for (const Case& c : cases) {
        anomaly_node* node = anomaly_add(&space, 10000);
        node->state = ANOMALY_ALIGNING;
        dynamic* d = traveller(node);
        d->cloak_state = c.cloak;
        viewed_region = c.viewed ? &space : &surface;
        player_object = d;
        voices.clear();
        move(d);
        EXPECT_EQ(node->state, c.state_after) << c.name;
        EXPECT_EQ((ai_state_bits(d) & STATE_TRANSIT_EFFECT) != 0, c.effect) << c.name;
        EXPECT_EQ(ai_anomaly_delay(d) == 5.0f, c.delayed) << c.name;
        if (!c.delayed)
            continue;
        // The object update counts the delay down; once past 0 the node runs.
        ai_anomaly_delay(d) = 0.5f;
        move(d);
        EXPECT_EQ(node->state, ANOMALY_ALIGNING) << c.name;
        ai_anomaly_delay(d) = -0.01f;
        move(d);
        EXPECT_EQ(node->state, ANOMALY_RUNNING) << c.name;
        EXPECT_EQ(ai_anomaly_delay(d), ANOMALY_DELAY_RESTING) << c.name;
        EXPECT_EQ(voices.back(), "VXV21.WAV") << c.name;
    }
    player_object = nullptr;
}

// p = 0.5 at half time; the speed is highest there; an empty duration is
// at the end at once.
TEST_F(Transit, TheEasedPathAndItsSpeed)
{
    struct Case {
        int32_t elapsed, duration;
        double p;
    } cases[] = {
        {0, 10000, 0.0},   {2500, 10000, 0.0625}, {5000, 10000, 0.5},
        {7500, 10000, 0.9375}, {10000, 10000, 1.0}, {0, 0, 1.0},
    };
    double fastest = 0.0;
    int32_t fastest_at = -1;
    for (const Case& c : cases) {
        anomaly_node* node = anomaly_add(&space, c.duration);
        node->state = ANOMALY_RUNNING;
        node->elapsed = c.elapsed;
        dynamic* d = traveller(node);
        move(d);
        EXPECT_NEAR(d->position.x, 1000.0 + 100000.0 * c.p, 1e-6) << c.elapsed << "/" << c.duration;
        EXPECT_NEAR(steer_point.x, d->position.x, 1e-6);
        EXPECT_EQ(working_goal_set, 1);
        if (c.duration > 0 && c.elapsed > 0) {
            const double q = c.p > 0.5 ? 1.0 - c.p : c.p;
            EXPECT_NEAR(d->speed, 100000.0 * q / (c.elapsed * 0.001), 1e-2);
            if (d->speed > fastest) {
                fastest = d->speed;
                fastest_at = c.elapsed;
            }
        }
    }
    EXPECT_EQ(fastest_at, 5000);
    // The speed is capped.
    anomaly_node* node = anomaly_add(&space, 10);
    node->state = ANOMALY_RUNNING;
    node->elapsed = 5;
    dynamic* d = traveller(node);
    move(d);
    EXPECT_EQ(d->speed, 262144.0f);
}

// The tunnel shows for the controlled object and for the object the
// external view shows, never in the tactical view.
TEST_F(Transit, TheTunnelOutsideTheTacticalView)
{
    struct Case {
        const char* name;
        int32_t view;
        bool controlled, watched;
        bool tunnel;
    } cases[] = {
        {"controlled, cockpit", 0, true, false, true},
        {"controlled, tactical view", 32, true, false, false},
        {"watched in the external view", 31, false, true, true},
        {"another object", 31, false, false, false},
    };
    for (const Case& c : cases) {
        EffectScene::Instance()->LeaveHyperspace();
        anomaly_node* node = anomaly_add(&space, 10000);
        node->state = ANOMALY_RUNNING;
        node->elapsed = 100;
        dynamic* d = traveller(node);
        give_model(d);
        view_state = c.view;
        player_object = c.controlled ? d : nullptr;
        watched_object = c.watched ? d : nullptr;
        ai_jump_cooldown(d) = 1;   // no exit warning here
        move(d);
        EXPECT_EQ(EffectScene::Instance()->in_hyperspace, c.tunnel) << c.name;
    }
    player_object = nullptr;
}

// The controlled object hears the exit warning once, 1.5 s before the end,
// and its drive then waits for its recharge.
TEST_F(Transit, TheExitWarningPlaysOnce)
{
    defs[DEF_CRAFT].jump_recharge_ms = 30000;
    anomaly_node* node = anomaly_add(&space, 10000);
    node->state = ANOMALY_RUNNING;
    dynamic* d = traveller(node);
    player_object = d;
    for (const int32_t e : {8000, 8600, 9000}) {
        node->elapsed = e;
        move(d);
    }
    EXPECT_EQ(voices, std::vector<std::string>{"VXV30.WAV"});
    EXPECT_EQ(ai_jump_cooldown(d), 31500);
    player_object = nullptr;
}

// A towed object plays the entry effect with its tower, and the tower does
// not move on before the towed object's emitter has finished; then both
// leave with their exit effects.
TEST_F(Transit, ATowedObjectsEmitterHoldsTheTower)
{
    anomaly_node* node = anomaly_add(&space, 10000);
    node->state = ANOMALY_ALIGNING;
    dynamic* tower = traveller(node);
    dynamic* towed = add(space, DEF_CRAFT, {-50, 0, 0});
    tower->tractor_target = towed;
    towed->tractor_holder = tower;
    ModelInstance* tower_model = give_model(tower);
    ModelInstance* towed_model = give_model(towed);
    move(tower);
    ASSERT_EQ(node->state, ANOMALY_ENTERING);
    EXPECT_TRUE(ai_state_bits(towed) & STATE_TRANSIT_EFFECT);
    EXPECT_EQ(tower_model->effectMode, 1);
    EXPECT_EQ(towed_model->effectMode, 1);
    // The tower's own emitter is done, the towed one's is not.
    towed_model->SetEmitterDuration(10.0f);
    fake_now += 6000;
    move(tower);
    EXPECT_EQ(node->state, ANOMALY_ENTERING) << "waits for the towed object";
    EXPECT_EQ(ai_effect_timer(towed), 0);
    fake_now += 5000;
    move(tower);
    EXPECT_EQ(node->state, ANOMALY_RUNNING);
    EXPECT_EQ(ai_effect_timer(towed), 5000);
    EXPECT_EQ(ai_effect_timer(tower), 5000);

    // Arrived: the exit effects run and end with the emitters off.
    node->state = ANOMALY_EXPIRED;
    ai_attack_reported(tower) = 1;
    move(tower);
    ASSERT_EQ(node->state, ANOMALY_LEAVING);
    EXPECT_EQ(ai_attack_reported(tower), 0);
    ai_effect_timer(towed) = ai_effect_timer(tower) = 0;
    fake_now += 11000;
    move(tower);
    EXPECT_EQ(node->state, ANOMALY_FINISHED);
    EXPECT_FALSE(ai_state_bits(towed) & STATE_TRANSIT_EFFECT);
    EXPECT_FALSE(ai_state_bits(tower) & STATE_TRANSIT_EFFECT);
    EXPECT_EQ(tower_model->effectMode, 0);
    EXPECT_EQ(towed_model->effectMode, 0);
    EXPECT_EQ(ai_effect_timer(towed), 5000);
}

// Arriving unseen (no effect bit) finishes at once; objects outside the
// world only lose speed on the path.
TEST_F(Transit, UnseenArrivalsFinishAndObjectsOutsideTheWorldOnlyBrake)
{
    anomaly_node* node = anomaly_add(&space, 10000);
    node->state = ANOMALY_EXPIRED;
    dynamic* d = traveller(node);
    move(d);
    EXPECT_EQ(node->state, ANOMALY_FINISHED);

    anomaly_node* running = anomaly_add(&space, 10000);
    running->state = ANOMALY_RUNNING;
    running->elapsed = 5000;
    dynamic* outside = traveller(running, {7, 0, 0});
    outside->presence = PRESENCE_OUTSIDE;
    outside->velocity = {0, 40, 0};
    move(outside);
    EXPECT_EQ(outside->position.x, 7.0);
    EXPECT_EQ(outside->velocity.y, 20.0);
}

// A whole crossing as the region runs it: braking, aligning, the entry
// effect, the eased path (the region's anomaly update ages the node), the
// exit effect, and the node freed with the object at the exit point.
TEST_F(Transit, AnObjectCrossesANodeFromBrakingToTheExit)
{
    anomaly_node* node = anomaly_add(&space, 4000);
    dynamic* d = traveller(node);
    ModelInstance* model = give_model(d);
    d->velocity = {300, 0, 0};
    int braking = 0;
    while (node->state == ANOMALY_NEW && braking < 100) {
        move(d);
        ++braking;
    }
    EXPECT_GT(braking, 10);
    // Without a navigation object the node's points lie at the object; put
    // the entry to the side and the exit beyond it.
    node->state = ANOMALY_ALIGNING;
    ai_state_bits(d) = static_cast<uint8_t>(ai_state_bits(d) & ~STATE_TRANSIT_EFFECT);
    node->entry = {d->position.x, d->position.y + 500.0, d->position.z};
    node->exit = {d->position.x, d->position.y + 50500.0, d->position.z};
    const vec3d exit = node->exit;
    std::vector<int32_t> states{node->state};
    for (int frame = 0; frame < 2000 && d->anomaly; ++frame) {
        fake_now += 20;
        move(d);
        if (states.back() != node->state) {
            states.push_back(node->state);
            if (node->state == ANOMALY_ENTERING) {
                EXPECT_GT(dynamic_axis(d, 0).y, 0.99) << "aligned with the entry first";
            }
        }
        anomaly_update(&space, 20);
        if (d->anomaly && states.back() != node->state)
            states.push_back(node->state);
    }
    EXPECT_EQ(d->anomaly, nullptr) << "the region freed the finished node";
    const std::vector<int32_t> expected = {ANOMALY_ALIGNING, ANOMALY_ENTERING, ANOMALY_RUNNING,
                                           ANOMALY_EXPIRED, ANOMALY_LEAVING, ANOMALY_FINISHED};
    EXPECT_EQ(states, expected);
    EXPECT_NEAR(d->position.y, exit.y, 0.1) << "the last step of the path ends 20 ms short of the end";
    EXPECT_EQ(model->effectMode, 0) << "the emitter switched off at the end";
    EXPECT_EQ(ai_effect_timer(d), 5000);
}

}  // namespace
