// The model effect modes on the injected clock: the cloak fading out and
// in (the hull hidden at the end of mode 2, drawn plainly again once mode 3
// has run out), the beam modes of models that are not skinned, the ramp and
// uniform alpha of the fade texture, progress before the first draw, mode 1
// without shader 1.1 and the electricity of small meshes; on the recording
// device, and the cloak's pixels on the OpenGL device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/rendernode.h"
#include "engine/models/model_instance.h"
#include "host/win/clock.h"
#include "host/win/crand.h"
#include "tests/engine/graphics/shader_fixture.h"
#include "tests/engine/models/model_fixture.h"

namespace {

// The time every effect sees. Tests add milliseconds to it instead of waiting, and SetUp puts it
// back to 1000 because it outlives each test.
uint32_t now_ms = 1000;
uint32_t clock_now() { return now_ms; }

// A hull of two boxes: the root and one child.
constexpr const char* kShip = R"(node hull { material { colour 1 1 1 } box 0 0 0 2 2 4 0
    node fin { material { colour 1 1 1 } box 0 2 0 1 1 1 0 } })";

// A two-node ship on the recording device, with a scene held open from build() to TearDown so that
// tests can call Draw directly. Tests set a mode, draw once to start it, move now_ms on and draw
// again, then look at the mode, the phase and the recorded draws.
class ModelEffects : public stest::ShaderArchive {
protected:
    void SetUp() override
    {
        ShaderArchive::SetUp();
        now_ms = 1000;
        mm_clock_inject(clock_now);
        build(gpu::vs_version(2, 0), gpu::ps_version(2, 0));
    }
    void TearDown() override
    {
        // Nodes and model go first, while the renderer and its device still exist; the base
        // TearDown comes last. The clock and the held random value are process-wide, so they are
        // released here even when a failed ASSERT has left a test early.
        drop_scene_nodes();
        loaded.model.reset();
        renderer->EndScene();
        mm_clock_inject(nullptr);
        crt_rand_release();
        ShaderArchive::TearDown();
    }
    // The beam glow's nodes hold buffers of the device they were made on.
    static void drop_scene_nodes()
    {
        EffectScene* scene = EffectScene::Instance();
        // The loop ends only because RemoveNode takes the node off the list; the node itself is
        // then deleted here.
        while (!scene->nodes.empty()) {
            RenderNode* n = scene->nodes.back();
            scene->RemoveNode(n);
            delete n;
        }
    }
    // Runs once from SetUp and again in a test that wants other shader versions. What belongs to
    // the old device is dropped before build_null makes the next one. The first call may find no
    // renderer, hence the check before EndScene.
    void build(uint32_t vs, uint32_t ps)
    {
        drop_scene_nodes();
        loaded.model.reset();
        if (renderer) renderer->EndScene();
        build_null(vs, ps);
        renderer->BeginScene();
        loaded = model_test::read_model(model_write(model_test::parse(kShip)), "cloakship.3D");
        // A failed ASSERT here leaves only build(), not the test that called it.
        ASSERT_NE(ship().mesh, nullptr);
        ASSERT_EQ(ship().childCount, 1);
        ship().SetPosition(Vector4(0, 0, 20));
        ship().UpdateTransforms(0.0f);
    }
    ModelInstance& ship() { return *loaded.model; }
    ModelInstance& fin() { return *ship().children[0]; }
    // The indexed draws of one frame of the ship at the clock's time.
    int frame_draws(ModelInstance& m)
    {
        // Emptied first, so that the size returned counts this one Draw call and nothing recorded
        // earlier.
        dev()->draws.clear();
        renderer->LoadWorldIdentity();
        m.Draw(1, 1, 0.0f, 1);
        return int(dev()->draws.size());
    }
    // The alpha byte of each texel of the fade texture.
    std::vector<int> ramp(int texture)
    {
        // Four bytes a texel with alpha in the last, so texel 100 is read from byte 403. Only the
        // first 256 texels are read. A failed lock gives an empty vector, which callers catch by
        // checking the size before they index it.
        int format = 0, pitch = 0;
        auto* bits = static_cast<uint8_t*>(renderer->LockTexture(texture, &format, &pitch));
        std::vector<int> out;
        if (!bits) return out;
        for (int d = 0; d < 256; ++d) out.push_back(bits[d * 4 + 3]);
        renderer->UnlockTexture(texture, bits);
        return out;
    }
    model_test::Loaded loaded;
};

// Follows phase and mode through both halves: mode 2 goes from phase 1 to 17 and back to 1, then
// mode 3 goes to 18 and ends with mode and phase 0. The child has to follow the root.
TEST_F(ModelEffects, TheCloakHidesTheHullAndMode3BringsItBackPlain)
{
    const int plain = frame_draws(ship());
    ASSERT_GT(plain, 0);

    ship().SetParticleEmitter(2, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    ship().SetEmitterDuration(3.0f);
    EXPECT_EQ(fin().effectMode, 2);
    EXPECT_EQ(fin().effectPhase, 1);
    frame_draws(ship());
    EXPECT_EQ(ship().effectPhase, 17) << "the first draw starts the mode";
    EXPECT_TRUE(ship().fadeActive && fin().fadeActive);
    // 3,100 ms is just past the 3 s duration. The phase is checked after another draw, since the
    // drawing is what moves the mode on.
    now_ms += 3100;
    EXPECT_GE(ship().GetEmitterProgressB(), 1.0f);
    frame_draws(ship());
    EXPECT_EQ(ship().effectMode, 2);
    EXPECT_EQ(ship().effectPhase, 1) << "mode 2 ends with the model hidden";
    EXPECT_FALSE(ship().fadeActive);

    ship().SetParticleEmitter(3, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    ship().SetEmitterDuration(1.5f);
    EXPECT_FLOAT_EQ(ship().GetEmitterProgressB(), 0.0f);
    frame_draws(ship());
    EXPECT_EQ(ship().effectPhase, 18);
    // 700 of 1,500 ms is still under way; the 900 added below make 1,600, past the end.
    now_ms += 700;
    frame_draws(ship());
    EXPECT_EQ(ship().effectMode, 3) << "still fading in";
    now_ms += 900;
    frame_draws(ship());
    EXPECT_EQ(ship().effectMode, 0);
    EXPECT_EQ(ship().effectPhase, 0);
    EXPECT_EQ(fin().effectMode, 0);
    EXPECT_EQ(fin().effectPhase, 0);
    EXPECT_FALSE(ship().fadeActive || fin().fadeActive);
    EXPECT_EQ(frame_draws(ship()), plain) << "drawn as before the cloak";
}

TEST_F(ModelEffects, ARampOrUniformAlphaFollowsTheModesClock)
{
    ship().SetParticleEmitter(2, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    ship().SetEmitterDuration(2.0f);
    frame_draws(ship());
    const int texture = ship().GetFadeTexture();
    ASSERT_GE(texture, 0);
    EXPECT_EQ(fin().GetFadeTexture(), texture) << "a child uses the root's";
    // 1,000 of 2,000 ms is a progress of 0.5, and 0.5 x 255 cut to a whole number gives the edge
    // 127. Texel 122 lies 5 below it, half way down a slope of ten texels, so its alpha is 127.
    now_ms += 1000;
    frame_draws(ship());
    std::vector<int> a = ramp(texture);
    ASSERT_EQ(a.size(), 256u);
    // Half way: the edge at texel 127.
    EXPECT_EQ(a[100], 255);
    EXPECT_EQ(a[127], 0);
    EXPECT_EQ(a[122], 127);
    EXPECT_EQ(a[200], 0);
    EXPECT_EQ(alpha_ramp_last_edge(), 127);

    // Mode 3 inverts the ramp.
    ship().SetParticleEmitter(3, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    // Starts mode 3's clock, so that the 1,000 ms added next count towards its progress.
    frame_draws(ship());
    now_ms += 1000;
    frame_draws(ship());
    a = ramp(texture);
    EXPECT_EQ(a[100], 0);
    EXPECT_EQ(a[200], 255);
}

TEST_F(ModelEffects, RampTexelsAtTheEdges)
{
    const int texture = ship().GetFadeTexture();
    // Without invert, alpha is 255 up to ten texels below the edge and falls to 0 at it: for edge
    // 255, texel 246 is 9 below and gets 9 / 10 x 255 = 229. With invert it rises instead: for
    // edge 100, texel 90 has 0, texel 95 has 127 and texel 100 has 255.
    struct Case {
        int edge;
        uint8_t invert;
        std::vector<std::pair<int, int>> texels;
    } cases[] = {
        {255, 0, {{0, 255}, {244, 255}, {245, 255}, {246, 229}, {247, 204}, {250, 127}, {254, 25}, {255, 0}}},
        {0, 0, {{0, 0}, {1, 0}, {128, 0}, {255, 0}}},
        {0, 1, {{0, 255}, {1, 255}, {128, 255}, {255, 255}}},
        {100, 1, {{89, 0}, {90, 0}, {95, 127}, {100, 255}, {101, 255}}},
    };
    for (const Case& c : cases) {
        alpha_ramp_write(texture, c.edge, c.invert);
        const std::vector<int> a = ramp(texture);
        ASSERT_EQ(a.size(), 256u);
        for (auto [d, alpha] : c.texels) EXPECT_EQ(a[size_t(d)], alpha) << "edge " << c.edge << " texel " << d;
    }
    // Values outside 0 to 1 are clamped, and 0.5 x 255 = 127.5 is cut to 127.
    for (auto [value, alpha] : {std::pair{-1.0f, 0}, {0.5f, 127}, {2.0f, 255}}) {
        alpha_uniform_write(texture, value);
        const std::vector<int> a = ramp(texture);
        EXPECT_EQ(a[0], alpha);
        EXPECT_EQ(a[255], alpha);
    }
}

TEST_F(ModelEffects, BeamingWaitsForTheFirstDrawAndDrawsNothingOfAHullThatIsNotSkinned)
{
    const int plain = frame_draws(ship());
    ship().SetParticleEmitter(4, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    // Five seconds pass with no draw, and must not count as progress.
    now_ms += 5000;
    EXPECT_FLOAT_EQ(ship().GetEmitterProgress(), 0.0f) << "start -1 until the first draw";
    EXPECT_EQ(frame_draws(ship()), 0) << "mode 4: neither the plain mesh nor a pass";
    EXPECT_EQ(ship().effectPhase, 18);
    EXPECT_EQ(ship().glowOn, 1);
    ship().SetParticleEmitter(5, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    EXPECT_EQ(frame_draws(ship()), 0);

    // Mode 4 falls back to the plain model at its end.
    ship().SetParticleEmitter(4, 100.0f, 100, "particle_silver.tga", 1, 0, 0);
    ship().SetEmitterDuration(1.0f);
    frame_draws(ship());
    // Past the 1 s duration. The next draw ends the mode, and only the draw after it is compared
    // with the plain count.
    now_ms += 1100;
    frame_draws(ship());
    EXPECT_EQ(ship().effectMode, 0);
    EXPECT_EQ(ship().glowOn, 0);
    EXPECT_EQ(frame_draws(ship()), plain);
}

TEST_F(ModelEffects, AJumpWithoutShaders11DrawsUnlit)
{
    // Replaces the device and ship that SetUp made, so ship() has to be asked for again after
    // this.
    build(gpu::vs_version(1, 0), gpu::ps_version(1, 0));
    ship().SetParticleEmitter(1, 100.0f, 100, "particle_silver.tga", 0, 0, 0);
    dev()->draws.clear();
    renderer->LoadWorldIdentity();
    ship().Draw(1, 1, 0.0f, 1);
    ASSERT_EQ(dev()->draws.size(), 2u) << "one whole-mesh draw a node";
    for (const gpu::DrawRecord& d : dev()->draws) {
        EXPECT_EQ(d.call, "draw_indexed_primitive");
        EXPECT_EQ(d.state->vertex_shader, nullptr);
        // Six faces of two triangles each.
        EXPECT_EQ(d.primitive_count, 12u) << "the whole box at once";
    }
}

TEST_F(ModelEffects, ElectricityNeedsMoreThanThreeVertices)
{
    // The list is global: it is cleared here so that the counts start at 0, and again at the end
    // so that no strand reaches another test.
    EffectList& list = EffectList::Global();
    list.Clear();
    crt_rand_hold(0);  // every draw of rand() % 10 lets a strand through
    ship().SetElectrified(true);
    EXPECT_TRUE(fin().electrified);
    ship().ElectricityStep();
    ASSERT_EQ(list.Count(), 1) << "an eight-corner box throws a strand";
    const int count = ship().mesh->vertexCount;
    // Pretends the mesh has three vertices for one step, then restores the count. The list staying
    // at 1 shows that this step added nothing.
    ship().mesh->vertexCount = 3;
    ship().ElectricityStep();
    ship().mesh->vertexCount = count;
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    ship().SetElectrified(false);
}

} // namespace

// ---- electric arcs

namespace {

TEST(ArcRandom, EdgeCases)
{
    // No random value is held yet, so these must give 0 whatever rand() returns: zero, negative
    // numbers, and limits from 32767 up.
    for (int n : {0, -3, 40000, 32767}) EXPECT_EQ(arc_random(n), 0) << n;
    crt_rand_hold(32767);
    // 32767 / 10 + 1 = 3277 in whole numbers, and 32767 / 3277 = 9, so the largest random value
    // stays below the limit.
    EXPECT_EQ(arc_random(10), 9);
    EXPECT_EQ(arc_random(1), 0);
    EXPECT_EQ(arc_random(32766), 16383) << "32767 / (32767 / 32766 + 1)";
    crt_rand_hold(0);
    EXPECT_EQ(arc_random(15), 0);
    crt_rand_release();
}

TEST(ArcSubdivide, StaysInAZPlaneAndLeavesAZeroSegmentOnItsLine)
{
    // For a limit of 15 the divisor is 32767 / 15 + 1 = 2185, and 20000 / 2185 gives the 9.
    crt_rand_hold(20000);  // every offset 9 / 15 x 5 = 3
    Vector4 p[22];
    // The ends sit at indices 0 and 20 and the call fills in points between them; only the even
    // indices are checked.
    p[0] = Vector4(0, 0, 5);
    p[20] = Vector4(30, 12, 5);
    arc_subdivide(p, 0, 10);
    bool displaced = false;
    for (int k = 0; k <= 20; k += 2) {
        EXPECT_FLOAT_EQ(p[k].z, 5.0f) << k;
        // Offsets go across the segment: off the straight line for some.
        const float along = p[k].x * 12.0f - p[k].y * 30.0f;
        // The cross product with the segment (30, 12), which is 0 on the straight line: the plain
        // midpoint (15, 6) gives 180 - 180.
        displaced = displaced || std::fabs(along) > 1e-3f;
    }
    EXPECT_TRUE(displaced);

    Vector4 q[22];
    q[0] = q[20] = Vector4(1, 2, 3);
    arc_subdivide(q, 0, 10);
    for (int k = 0; k <= 20; k += 2) {
        EXPECT_FLOAT_EQ(q[k].x, 1.0f) << k;
        EXPECT_FLOAT_EQ(q[k].z, 3.0f) << k;
    }
    // Along z the normal is undefined: the midpoints stay on the segment.
    Vector4 r[22];
    r[0] = Vector4(0, 0, 0);
    r[20] = Vector4(0, 0, 8);
    arc_subdivide(r, 0, 10);
    EXPECT_FLOAT_EQ(r[10].x, 0.0f);
    EXPECT_FLOAT_EQ(r[10].z, 4.0f);
    crt_rand_release();
}

TEST(ArcCurves, HermiteEndsAndUnitTangents)
{
    const Vector4 a(0, 0, 0), b(10, 0, 0), t(1, 0, 0);
    EXPECT_FLOAT_EQ(hermite_point(a, t, b, t, 0.0f).x, 0.0f);
    EXPECT_FLOAT_EQ(hermite_point(a, t, b, t, 1.0f).x, 10.0f);
    // h00 + h01 = 1 and the tangents add 0.125 + (-0.125) at t = 0.5.
    EXPECT_FLOAT_EQ(hermite_point(a, t, b, t, 0.5f).x, 5.0f);
    // Catmull-Rom with unit tangents: the points 0, 10, 20, 30 on x.
    const Vector4 c = catmull_rom_point(Vector4(0, 0, 0), Vector4(10, 0, 0), Vector4(20, 0, 0), Vector4(30, 0, 0), 0.5f);
    // At t = 0.5 the equal tangents cancel, leaving the mean of the two inner points, 10 and 20.
    EXPECT_FLOAT_EQ(c.x, 15.0f);
    EXPECT_FLOAT_EQ(c.y, 0.0f);
}

} // namespace

TEST_F(ModelEffects, ArcsChainVerticesAndSkipTurrets)
{
    loaded = model_test::read_model(model_write(model_test::parse(R"(node hull { material { colour 1 1 1 } box 0 0 0 2 2 4 0
    node TURRET01 { material { colour 1 1 1 } box 0 2 0 1 1 1 0 } })")),
                                    "arcship.3D");
    // Taken after the new model is loaded, since a reference into the ship from SetUp would
    // dangle.
    ModelInstance& turret = fin();
    ASSERT_STREQ(turret.GetMeshName(), "TURRET01");
    ship().SetGasEffect(true);
    EXPECT_TRUE(ship().ArcsOn() && turret.ArcsOn());
    EXPECT_EQ(ship().arcDuration, -1);
    // Emptied so that the two entries expected in arcModels come from this draw alone.
    ShaderManager::Instance()->ResetFrameLists();
    dev()->draws.clear();
    renderer->LoadWorldIdentity();
    ship().Draw(1, 1, 0.0f, 1);
    int strips = 0;
    for (const gpu::DrawRecord& d : dev()->draws)
        strips += d.call == "draw_primitive_up" && d.primitive_count == 40;
    EXPECT_EQ(strips, 1) << "the hull's arc, none on the turret";
    EXPECT_EQ(turret.arcDuration, -1);
    EXPECT_EQ(ShaderManager::Instance()->arcModels.size(), 2u) << "both nodes queued for the glow pass";
    // Kept now because the next arc overwrites arcTo.
    const int end = ship().arcTo;
    // An ASSERT, because the duration is added to the unsigned clock below and -1 would wrap.
    // Durations run from 300 to 750 in steps of 50.
    ASSERT_GE(ship().arcDuration, 300);
    EXPECT_LE(ship().arcDuration, 750);
    EXPECT_EQ(ship().arcDuration % 50, 0);
    // Past its life the arc is let go, and the next starts at its end.
    now_ms += uint32_t(ship().arcDuration);
    // The first call only ends the expired arc and sets the duration to -1; the second picks the
    // new one, which is why two are needed.
    ship().DrawArcs();
    EXPECT_EQ(ship().arcDuration, -1);
    ship().DrawArcs();
    EXPECT_EQ(ship().arcFrom, end);
    EXPECT_GE(ship().arcTo, 0);
    EXPECT_LT(ship().arcTo, ship().mesh->vertexCount);
    // Switched off, nothing more is drawn by the model.
    ship().SetGasEffect(false);
    EXPECT_FALSE(ship().ArcsOn());
}
