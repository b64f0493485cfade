// The spark ring on the recording null device with a clock moved by hand:
// its children on the turning and drifting circle and their aim, the
// per-child particle count, the lifetime, the children stopped when they are
// replaced or the ring goes, and the settings.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/effects/sparkring.h"
#include "engine/effects/sparks.h"
#include "engine/models/effect_link.h"
#include "engine/models/model_instance.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/effects/node_fixture.h"

using efx::read_ini;

namespace {

// Drives a ring effect that has no particles of its own but places child spark emitters, which
// live beside it in the global effect list. The tests set the hand-moved clock relative to the
// ring's start_ms, then call Animate to place and aim the children, or Update to learn whether the
// ring still lives. Reading settings builds new children while the replaced ones stay in the list
// until they have run out, so the list's count is part of what is checked. Rings passed to
// list.Add are made on the heap; the others are locals whose children alone are in the list.
class SparkRing : public nodes::ListedEffectTest {
protected:
    // Compares x, y and z one by one, so that a failure names the component; w is left unchecked.
    static void expect_near(const Vector4& v, float x, float y, float z, float eps = 1e-3f)
    {
        EXPECT_NEAR(v.x, x, eps);
        EXPECT_NEAR(v.y, y, eps);
        EXPECT_NEAR(v.z, z, eps);
    }
};

constexpr float pi = 3.14159265f;

TEST_F(SparkRing, DefaultsPlaceTenEmittersOnTheTurningCircle)
{
    auto* ring = new SparkRingEffect(100, Vector4(0.0f, 0.0f, 50.0f), nullptr, EFFECT_BLEND_ADD, nullptr);
    EffectList& list = EffectList::Global();
    list.Add(ring);
    ASSERT_EQ(ring->children.size(), 10u);
    // One entry for the ring and one for each of its ten children.
    EXPECT_EQ(list.Count(), 11);
    EXPECT_EQ(ring->ParticleCount(), 0) << "the ring has no particles of its own";
    for (SparksEffect* c : ring->children) {
        EXPECT_EQ(c->ParticleCount(), 10);
        // A child that is always alive never ends by itself, so the ring has to clear this flag
        // when it lets the child go.
        EXPECT_TRUE(c->params.always_alive);
        EXPECT_TRUE(c->params.use_direction);
        EXPECT_FLOAT_EQ(c->params.size, 2.0f);
        EXPECT_FLOAT_EQ(c->params.gravity, -0.2f);
        EXPECT_EQ(c->kind, EFFECT_SPARKS);
    }
    struct Case {
        uint32_t ms;  // since the start
        // A quarter turn in 2.5 s is a full turn in 10 s, which is also the default lifetime.
        float turn;   // radians the ring has turned
    } cases[] = {{0, 0.0f}, {2500, pi / 2.0f}, {5000, pi}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // Counted from start_ms and not from the previous case, so the cases do not add up.
        nodes::clock_now() = ring->start_ms + c.ms;
        ring->Animate();
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            // Children sit 36 degrees apart. Child 0 after 2500 ms has phi = pi / 2, which puts it
            // at (0, 40, 50) with the direction (1, 0, 0).
            const float phi = c.turn + float(i) * 2.0f * pi / 10.0f;
            SparksEffect* child = ring->children[size_t(i)];
            expect_near(child->anchor.GetOffset(), 40.0f * std::cos(phi), 40.0f * std::sin(phi), 50.0f);
            // The ring turns towards growing phi, along (-sin, cos). The sparks leave the opposite
            // way and trail behind their emitter.
            expect_near(child->params.direction, std::sin(phi), -std::cos(phi), 0.0f);
            // Speed and variation are the same for each child and each moment, with the variation
            // at half the speed.
            EXPECT_NEAR(child->params.speed, 1.676f, 1e-3f);
            EXPECT_NEAR(child->params.variation, 0.838f, 1e-3f);
        }
    }
    // The lifetime's end is exclusive: 10 ms before it the ring still lives, at exactly 10000 ms
    // it does not.
    nodes::clock_now() = ring->start_ms + 9990;
    EXPECT_TRUE(ring->Update());
    nodes::clock_now() = ring->start_ms + 10000;
    EXPECT_FALSE(ring->Update()) << "the ring lives 10 s";
}

TEST_F(SparkRing, TheCentreDriftsAlongItsAxis)
{
    SparkRingParams p;
    p.move_speed = 2.0f;
    p.move_axis = Vector4(0.0f, 1.0f, 0.0f);
    p.axis1 = Vector4(0.0f, 0.0f, 1.0f);  // the ring in the x-z plane
    // With no rotation the children keep their starting angles, so only the drift changes the
    // positions.
    p.rotate_speed = 0.0f;
    SparkRingEffect ring(10, Vector4(1.0f, 2.0f, 3.0f), &p, EFFECT_BLEND_ADD, nullptr);
    nodes::clock_now() = ring.start_ms + 1500;
    ring.Animate();
    // The centre moves 2 units per second for 1.5 s along y, from (1, 2, 3) to (1, 5, 3). Child 0
    // is 40 units along +x at 41, and child 5, half a circle on, is at 1 - 40 = -39.
    expect_near(ring.children[0]->anchor.GetOffset(), 41.0f, 5.0f, 3.0f);
    expect_near(ring.children[5]->anchor.GetOffset(), -39.0f, 5.0f, 3.0f);
    EXPECT_FLOAT_EQ(ring.children[0]->params.speed, 0.0f) << "no turn, no spark speed";
}

TEST_F(SparkRing, TheTotalIsSharedOutOverTheEmitters)
{
    struct Case {
        int total;
        uint32_t systems;
        size_t children;
        int per_child;
    } cases[] = {{100, 10, 10, 10}, {9, 10, 10, 0}, {7, 3, 3, 2}, {5, 0, 1, 5}, {8, 5000, 1024, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        SCOPED_TRACE(c.systems);
        SparkRingParams p;
        p.num_systems = c.systems;
        SparkRingEffect ring(c.total, Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
        EXPECT_EQ(ring.children.size(), c.children);
        EXPECT_EQ(ring.per_child, c.per_child);
        EXPECT_EQ(ring.children.front()->ParticleCount(), c.per_child);
        ring.Animate();
        // The angle step divides by the number of emitters; with 0 systems asked for, a division
        // by the raw setting would give a position that is not finite.
        for (const SparksEffect* child : ring.children) EXPECT_TRUE(std::isfinite(child->anchor.GetOffset().x));
        // Empties the global list between cases, as each ring has put its children there.
        EffectList::Global().Init();
    }
}

TEST_F(SparkRing, ReplacedChildrenAndThoseOfAGoneRingRunOut)
{
    auto* ring = new SparkRingEffect(100, Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
    EffectList& list = EffectList::Global();
    list.Add(ring);
    // A copy of the pointers, because ReadSettings replaces the ring's own vector. They may be
    // followed only until the first run_out, after which these effects have ended.
    const std::vector<SparksEffect*> first = ring->children;
    read_ini("[ship.SparkRing.hit]\nNumSystems=4\nRadius=10\nRotateSpeed=0.5\nLifeTime=30\nColorify=yes\n"
             "Axis0=0, 0, 1\nMoveSpeed=1\n");
    ASSERT_EQ(ring->ReadSettings("ship", "hit"), 0);
    ASSERT_EQ(ring->children.size(), 4u);
    // 100 particles over 4 emitters are 25 each. Dividing the previous share of 10 again would
    // leave 2.
    EXPECT_EQ(ring->per_child, 25) << "from the total, not from the last share";
    EXPECT_FLOAT_EQ(ring->params.radius, 10.0f);
    EXPECT_FLOAT_EQ(ring->params.axis0.z, 1.0f);
    EXPECT_TRUE(ring->children[0]->params.colorify);
    EXPECT_EQ(list.Count(), 1 + 10 + 10 + 4) << "the first set, the set of the base read, the current set";
    for (SparksEffect* c : first) EXPECT_FALSE(c->params.always_alive);
    int always = 0;
    // Lets 6 s pass in steps of 100 ms, well within the LifeTime of 30 s read above, so the ring
    // itself stays in the list.
    auto run_out = [&] {
        for (int i = 0; i < 60; ++i) {
            advance(100);
            list.UpdateAll();
        }
    };
    run_out();
    // Adds each flag as 0 or 1; all four current children must still be running.
    for (SparksEffect* c : ring->children) always += c->params.always_alive;
    EXPECT_EQ(always, 4);
    EXPECT_EQ(list.Count(), 1 + 4) << "the stopped children had no spark and ended";

    // Copied before Remove, since the ring and its vector must not be read afterwards. The
    // children outlast the ring in the list.
    const std::vector<SparksEffect*> last = ring->children;
    ASSERT_TRUE(list.Remove(ring));
    for (SparksEffect* c : last) EXPECT_FALSE(c->params.always_alive) << "left to run out";
    run_out();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(SparkRing, AMissingSectionLeavesTheDefaultsAndTheAxes)
{
    SparkRingParams p;
    p.radius = 5.0f;
    p.axis0 = Vector4(0.0f, 0.0f, 2.0f);
    SparkRingEffect ring(10, Vector4(), &p, EFFECT_BLEND_ADD, nullptr);
    EXPECT_EQ(ring.ReadSettings("ship", "none"), -1);
    // The creator's radius of 5 gives way to the default of 40 even though the section is missing,
    // while the axis set by the creator survives.
    EXPECT_FLOAT_EQ(ring.params.radius, 40.0f);
    EXPECT_FLOAT_EQ(ring.params.axis0.z, 2.0f) << "the axes keep their values";

    read_ini("[ship.SparkRing.w]\nNumSystems=0\nRadius=7\n");
    ASSERT_EQ(ring.ReadSettings("ship", "w"), 0);
    EXPECT_EQ(ring.children.size(), 1u) << "NumSystems 0 counts as one";
    ASSERT_EQ(ring.WriteSettings("ship", "copy"), 0);
    EffectIniSection s = EffectIniTree::FindSection("ship", "SparkRing", "copy");
    EXPECT_STREQ(EffectIniTree::GetValue(s, "Radius"), "7.");
    // The limit to one emitter applies when the children are made; the stored setting stays 0 and
    // is written back as such.
    EXPECT_STREQ(EffectIniTree::GetValue(s, "NumSystems"), "0");
    EXPECT_STREQ(EffectIniTree::GetValue(s, "Axis0"), "(0.000, 0.000, 2.000)");
}

TEST_F(SparkRing, ChildrenFollowTheRingsModel)
{
    ModelInstance model;
    model.worldMatrix.SetTranslation(Vector4(0.0f, 0.0f, 100.0f));
    auto* link = new EffectLink(&model);
    {
        SparkRingEffect ring(10, Vector4(), nullptr, EFFECT_BLEND_ADD, nullptr);
        ring.anchor.AttachToModel(link);
        ring.Animate();
        for (SparksEffect* c : ring.children) {
            // Animate hands the ring's link on to the children, so their offsets are taken in the
            // model's frame: z 0 in the ring is z 100 in the world.
            EXPECT_EQ(c->anchor.GetLink(), link);
            EXPECT_NEAR(c->anchor.GetPosition().z, 100.0f, 1e-3f);
        }
        // One user for the ring and one for each of the ten children.
        EXPECT_EQ(link->users, 11);
        ring.Animate();
        EXPECT_EQ(link->users, 11) << "attached again, not counted again";
        // Ends the children while the ring still exists; their ten references go and the ring's
        // remains.
        EffectList::Global().Init();
        EXPECT_EQ(link->users, 1);
        link->ReleaseModel();
    }
    // The ring's reference was the last: the link is freed.
}

}  // namespace
