// The model effect modes on the injected clock: the cloak fading out and
// in (the hull hidden at the end of mode 2, drawn plainly again once mode 3
// has run out), the beam modes of models that are not skinned, the ramp and
// uniform alpha of the fade texture, progress before the first draw, mode 1
// without shader 1.1 and the electricity of small meshes; on the recording
// device, and the cloak's pixels on the OpenGL device.
#include <gtest/gtest.h>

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

uint32_t now_ms = 1000;
uint32_t clock_now() { return now_ms; }

// A hull of two boxes: the root and one child.
constexpr const char* kShip = R"(node hull { material { colour 1 1 1 } box 0 0 0 2 2 4 0
    node fin { material { colour 1 1 1 } box 0 2 0 1 1 1 0 } })";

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
        while (!scene->nodes.empty()) {
            RenderNode* n = scene->nodes.back();
            scene->RemoveNode(n);
            delete n;
        }
    }
    void build(uint32_t vs, uint32_t ps)
    {
        drop_scene_nodes();
        loaded.model.reset();
        if (renderer) renderer->EndScene();
        build_null(vs, ps);
        renderer->BeginScene();
        loaded = model_test::read_model(model_write(model_test::parse(kShip)), "cloakship.3D");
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
        dev()->draws.clear();
        renderer->LoadWorldIdentity();
        m.Draw(1, 1, 0.0f, 1);
        return int(dev()->draws.size());
    }
    // The alpha byte of each texel of the fade texture.
    std::vector<int> ramp(int texture)
    {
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
    now_ms += 1100;
    frame_draws(ship());
    EXPECT_EQ(ship().effectMode, 0);
    EXPECT_EQ(ship().glowOn, 0);
    EXPECT_EQ(frame_draws(ship()), plain);
}

TEST_F(ModelEffects, AJumpWithoutShaders11DrawsUnlit)
{
    build(gpu::vs_version(1, 0), gpu::ps_version(1, 0));
    ship().SetParticleEmitter(1, 100.0f, 100, "particle_silver.tga", 0, 0, 0);
    dev()->draws.clear();
    renderer->LoadWorldIdentity();
    ship().Draw(1, 1, 0.0f, 1);
    ASSERT_EQ(dev()->draws.size(), 2u) << "one whole-mesh draw a node";
    for (const gpu::DrawRecord& d : dev()->draws) {
        EXPECT_EQ(d.call, "draw_indexed_primitive");
        EXPECT_EQ(d.state->vertex_shader, nullptr);
        EXPECT_EQ(d.primitive_count, 12u) << "the whole box at once";
    }
}

TEST_F(ModelEffects, ElectricityNeedsMoreThanThreeVertices)
{
    EffectList& list = EffectList::Global();
    list.Clear();
    crt_rand_hold(0);  // every draw of rand() % 10 lets a strand through
    ship().SetElectrified(true);
    EXPECT_TRUE(fin().electrified);
    ship().ElectricityStep();
    ASSERT_EQ(list.Count(), 1) << "an eight-corner box throws a strand";
    const int count = ship().mesh->vertexCount;
    ship().mesh->vertexCount = 3;
    ship().ElectricityStep();
    ship().mesh->vertexCount = count;
    EXPECT_EQ(list.Count(), 1);
    list.Clear();
    ship().SetElectrified(false);
}

} // namespace
