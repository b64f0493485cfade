// The particle passes on the OpenGL device in a hidden window: a base effect
// in front of the camera lights pixels only around its anchor's projection;
// over grey, the additive mode adds the texture times the particle's alpha
// and the alpha mode blends toward it; after the shared buffers are released
// the next frame draws the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/effects/effectlist.h"
#include "host/gpu/d3dx_math.h"
#include "host/gpu/device.h"
#include "tests/engine/graphics/gl_window_fixture.h"

using namespace gpu;

namespace {

constexpr int W = 64, H = 64;

class EffectsGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        SDL_Window* window = glwin::hidden_window(W, H, "effect tests");
        ASSERT_NE(window, nullptr);
        renderer = glwin::make_renderer(window);
        ASSERT_NE(renderer, nullptr);
        saved_ = g_renderer;
        g_renderer = renderer.get();
        EffectList::Global().Init();
    }
    void TearDown() override
    {
        EffectList::Global().Init();
        g_renderer = saved_;
        renderer.reset();
        AdapterList::Clear();
    }
    // Camera at the origin looking along +z with a 60 degree lens.
    void frame_begin(uint32_t background)
    {
        renderer->SetClearValues(1, &background);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        Matrix proj;
        matrix_perspective_fov_lh(&proj, float(M_PI) / 3.0f, 1.0f, 1.0f, 1000.0f);
        Matrix4 p;
        std::memcpy(p.m, proj.m, sizeof p.m);
        renderer->LoadProjMatrix(p);
        renderer->LoadViewIdentity();
        renderer->LoadWorldIdentity();
        renderer->SetState(RS_LIGHTING, 0);
        renderer->SetState(RS_FOG, 0);
    }
    std::vector<Color> frame_end()
    {
        renderer->EndScene();
        std::vector<Color> px;
        Surface* back = nullptr;
        EXPECT_EQ(renderer->device->get_back_buffer(0, 0, &back), ok);
        if (back) {
            EXPECT_EQ(renderer->device->read_back(back, px), ok);
            back->release();
        }
        if (px.size() != size_t(W) * H) px.assign(size_t(W) * H, 0);
        return px;
    }
    std::vector<Color> draw_frame(uint32_t background)
    {
        frame_begin(background);
        EffectList::Global().RunFramePasses();
        return frame_end();
    }
    // A 4 x 4 texture of one colour.
    int solid_texture(uint32_t argb)
    {
        const int id = renderer->CreateTexture(4, 4, "solid", TEXTURE_FORMAT_A8R8G8B8, 1);
        EXPECT_GE(id, 0);
        int format = 0, pitch = 0;
        void* bits = renderer->LockTexture(id, &format, &pitch);
        EXPECT_NE(bits, nullptr);
        if (!bits) return id;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) std::memcpy(static_cast<uint8_t*>(bits) + y * pitch + x * 4, &argb, 4);
        renderer->UnlockTexture(id, bits);
        return id;
    }
    // One particle of a fixed alpha covering the middle of the screen.
    ParticleEffect* one_particle(int blend, int texture, float alpha)
    {
        auto* e = new ParticleEffect(1, Vector4(0.0f, 0.0f, 50.0f), blend, nullptr, EFFECT_MANUAL);
        e->LoadResources();
        e->texture_id = texture;
        e->particles[0].alpha = alpha;
        e->particles[0].size = 30.0f;
        return EffectList::Global().Add(e);
    }

    std::unique_ptr<D3DDisplayDevice> renderer;
    D3DDisplayDevice* saved_ = nullptr;
};

int channel(Color c, int shift) { return int((c >> shift) & 0xFF); }

TEST_F(EffectsGl, TenParticlesLightOnlyTheAnchorsSurroundings)
{
    auto* e = new ParticleEffect(10, Vector4(0.0f, 0.0f, 50.0f), EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL);
    e->LoadResources();
    EffectList::Global().Add(e);
    const std::vector<Color> px = draw_frame(0xFF000000u);
    // The largest quad is 11 units at 50 units through a 60 degree lens: at
    // most about 9 pixels from the middle along its diagonal.
    int lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if ((px[size_t(y) * W + x] & 0xFFFFFFu) == 0) continue;
            ++lit;
            EXPECT_LE(std::hypot(x + 0.5 - W / 2.0, y + 0.5 - H / 2.0), 10.0) << x << "," << y;
        }
    EXPECT_GT(lit, 4);
    EXPECT_NE(px[size_t(H / 2) * W + W / 2] & 0xFFFFFFu, 0u);

    // Released buffers are made again: the next frame is the same picture.
    EffectList::Global().ReleaseDeviceObjects();
    EXPECT_EQ(draw_frame(0xFF000000u), px);
}

TEST_F(EffectsGl, AddAndAlphaBlendFollowTheirFormulas)
{
    const uint32_t grey = 0xFF808080u;
    const int texture = solid_texture(0xFFFF0040u);
    struct Case {
        int blend;
        int r, g, b;  // expected over grey 128 at particle alpha 128
    };
    // Add: grey + texture * 128/255 (held at 255). Alpha: texture * a + grey * (1 - a).
    const double a = 128.0 / 255.0;
    const Case cases[] = {
        {EFFECT_BLEND_ADD, 255, 128, int(std::lround(128 + 64 * a))},
        {EFFECT_BLEND_ALPHA, int(std::lround(255 * a + 128 * (1 - a))), int(std::lround(128 * (1 - a))),
         int(std::lround(64 * a + 128 * (1 - a)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        EffectList::Global().Clear();
        one_particle(c.blend, texture, 128.0f);
        const std::vector<Color> px = draw_frame(grey);
        const Color mid = px[size_t(H / 2) * W + W / 2];
        EXPECT_NEAR(channel(mid, 16), c.r, 1);
        EXPECT_NEAR(channel(mid, 8), c.g, 1);
        EXPECT_NEAR(channel(mid, 0), c.b, 1);
        EXPECT_EQ(px[0] & 0xFFFFFFu, grey & 0xFFFFFFu) << "the corner keeps the background";
    }
    renderer->FreeTexture(texture);
}

}  // namespace
