// The demo fighter flown frame by frame by its manoeuvre modes and its
// movement step, as the object update runs them: a goal behind it is
// reached through the alignment modes and then followed.

#include <gtest/gtest.h>

#include <set>
#include <strings.h>

#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Matches the model name without regard to case and gives the first hit's index. Entries without a
// model file are skipped, and -1 means no match. The definitions must already be parsed.
int demo_def(const char* model)
{
    for (int i = 0; i < object_def_count; ++i)
        if (const char* m = objdef_model_file(i); m && strcasecmp(m, model) == 0)
            return i;
    return -1;
}

class DemoFlight : public ::testing::Test {
protected:
    model_group scene;
    region r{};

    void SetUp() override
    {
        std::string source;
        // A failed ASSERT here leaves SetUp at once and the test body is skipped, but TearDown
        // still runs, so it has to cope with a half-built fixture.
        ASSERT_TRUE(testenv::read_file(testenv::source_dir() + "/content/src/objects/universe.obj", source));
        ObjImages images = objcomp_run(source);
        ASSERT_EQ(images.exit_code, 0) << images.err;
        std::string err;
        ASSERT_GE(objdefs_parse(image_bytes(images.defs), images.defs.size(), &err), 0) << err;
        ASSERT_EQ(objclass_parse(image_bytes(images.classes), images.classes.size(), &err), 0) << err;
        sine_table_init();
        // A fixed seed makes draws from this generator repeat from run to run.
        crt_srand(0);
        region_clear(&r);
        r.index = 3;
        r.key = "DEMO";
        r.scene = &scene;
        r.loaded = 1;
        player_object = nullptr;
    }

    void TearDown() override
    {
        region_unload(&r);
        r.scene = nullptr;
        // The models go first and their pointers are nulled, so the flush below finds no dangling
        // ones; the kept mark is cleared before it too.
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

    dynamic* fighter()
    {
        const int def = demo_def("demo_fighter.3d");
        // ASSERT needs a void function, so a missing model is only recorded here and -1 goes on to
        // dynamic_init.
        EXPECT_GE(def, 0);
        dynamic* d = new dynamic;
        dynamic_init(d, &r, def, nullptr, 0);
        d->presence = PRESENCE_IN_WORLD;
        dynamic_set_position(d, {0.0, 0.0, 0.0});
        region_add_object(&r, d, nullptr);
        return d;
    }

    // One frame as the object update runs it: movement, steering toward the
    // goal, the committed position and the spent speed value.
    static void frame(dynamic* d, const vec3d& goal, float thrust, int ms)
    {
        // The movement step works on this global, so it must be loaded from the object first; the
        // commit closes the frame.
        working_position = d->position;
        d->speed = thrust;
        surface_move(d, ms);
        steer_point = goal;
        // A constant, not the real distance, which starts near 21,900 and 30,200 in the two tests.
        ai_steer_distance(d) = 1.0e6f;
        // Steering takes seconds where the movement step takes milliseconds: 50 becomes 0.05.
        manoeuvre_steer(d, ms * 0.001f);
        dynamic_commit_position(d);
        if (ai_state_bits(d) & STATE_MOVED)
            d->speed = 0.0f;
    }

    // Despite its name this is the cosine between nose and goal: 1 is dead ahead, -1 directly
    // behind, so larger is better. 0.99 is about 8 degrees off.
    static double heading_error(const dynamic* d, const vec3d& goal)
    {
        vec3d f, to, dir;
        mat3f_column(&d->orientation.rotation, &f, 0);
        vec3d_sub(&to, &goal, &d->position);
        vec3d_normalize(&dir, &to);
        return vec3d_dot(&f, &dir);
    }
};

TEST_F(DemoFlight, AGoalBehindIsReachedThroughTheAlignmentModes)
{
    dynamic* d = fighter();
    ASSERT_TRUE(d->def->flags & OBJDEF_MOVER);
    ASSERT_GE(d->def->yaw_rate, 1.0f);
    d->velocity = {300.0, 0.0, 0.0};
    // Seen from the origin this lies about 156 degrees off the starting velocity (cosine -20000 /
    // 21909 = -0.91).
    const vec3d goal{-20000.0, 8000.0, 4000.0};
    std::set<int> modes;
    // 400 frames of 50 ms make 20 seconds. The mode is noted after each frame, because the last
    // one alone would not show how the turn was made.
    for (int i = 0; i < 400; ++i) {
        frame(d, goal, 5.0f, 50);
        modes.insert(d->manoeuvre);
    }
    EXPECT_GT(heading_error(d, goal), 0.99);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_TRUE(modes.count(MANOEUVRE_YAW_ALIGN) || modes.count(MANOEUVRE_ROLL_ALIGN));
    // The velocity followed the nose round.
    vec3d f, v;
    mat3f_column(&d->orientation.rotation, &f, 0);
    vec3d_normalize(&v, &d->velocity);
    EXPECT_GT(vec3d_dot(&f, &v), 0.99);
    // The orientation stays orthonormal through the committed updates.
    vec3d l, u, c;
    mat3f_column(&d->orientation.rotation, &l, 1);
    mat3f_column(&d->orientation.rotation, &u, 2);
    EXPECT_NEAR(vec3d_length(&f), 1.0, 1e-4);
    EXPECT_NEAR(vec3d_dot(&f, &l), 0.0, 1e-4);
    vec3d_cross(&c, &f, &l);
    // Forward cross left must give up; a mirrored set of axes would yield -1.
    EXPECT_NEAR(vec3d_dot(&c, &u), 1.0, 1e-4);
}

TEST_F(DemoFlight, AFollowedGoalStaysAheadWhileTheCraftClosesIn)
{
    dynamic* d = fighter();
    d->velocity = {200.0, 0.0, 0.0};
    const vec3d goal{30000.0, 3000.0, -2000.0};
    double distance_before = 0.0;
    for (int i = 0; i < 200; ++i) {
        frame(d, goal, 2.0f, 50);
        // Sampled after frame 101, so the comparison covers only the last 99 frames, not the
        // initial turn.
        if (i == 100) {
            vec3d to;
            vec3d_sub(&to, &goal, &d->position);
            distance_before = vec3d_length(&to);
        }
    }
    vec3d to;
    vec3d_sub(&to, &goal, &d->position);
    EXPECT_LT(vec3d_length(&to), distance_before);
    EXPECT_GT(heading_error(d, goal), 0.999);
    EXPECT_EQ(d->manoeuvre, MANOEUVRE_FOLLOW);
}

}  // namespace
