#pragma once
// The particle effects and render nodes on the OpenGL device in a hidden
// window: a 64 x 64 back buffer, a camera at the origin looking along +z,
// and helpers that draw a frame and read it back; over the demo archives,
// with the effects scene's clock moved by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <filesystem>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/rendernode.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/screen2d.h"
#include "engine/graphics/texture_cache.h"
#include "engine/graphics/texture_load.h"
#include "host/gpu/d3dx_math.h"
#include "host/gpu/device.h"
#include "host/win/clock.h"
#include "platform/resource.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/effects/node_fixture.h"
#include "tests/engine/graphics/gl_window_fixture.h"
#include "tests/support/testenv.h"

namespace efxgl {

using namespace gpu;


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

// The effects over the demo data's archives ("RESLIB4.RES" as the renderer's
// primary archive), with the scene's clock driven by the test.
class ArchiveEffectsGl : public EffectsGl {
protected:
    void SetUp() override
    {
        saved_cwd = std::filesystem::current_path();
        std::filesystem::current_path(testenv::built_data_folder());
        ResCloseAll();
        ResClearSetup();
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
        saved_archive = renderer_primary_archive;
        renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
        ASSERT_GT(renderer_primary_archive, 0);
        EffectsGl::SetUp();
        saved_w = screen_width;
        saved_h = screen_height;
        screen_width = W;
        screen_height = H;
        nodes::clock_now() = 5000;
        mm_clock_inject([] { return nodes::clock_now(); });
        EffectScene::Instance()->Reset();
    }
    void TearDown() override
    {
        nodes::clear_scene();
        mm_clock_inject(nullptr);
        batch_streams_reset();
        g2d_shutdown();
        EffectsGl::TearDown();
        screen_width = saved_w;
        screen_height = saved_h;
        renderer_primary_archive = saved_archive;
        ResCloseAll();
        ResClearSetup();
        std::filesystem::current_path(saved_cwd);
    }
    // One frame `ms` after the last: the nodes' owners capture them `z`
    // units ahead, then the scene draws.
    std::vector<Color> scene_frame(uint32_t ms, const std::vector<RenderNode*>& captured, float z)
    {
        nodes::clock_now() += ms;
        frame_begin(0xFF000000u);
        Matrix4 world;
        world.SetTranslation(Vector4(0.0f, 0.0f, z));
        renderer->LoadWorldMatrix(world);
        for (RenderNode* n : captured) n->CaptureTransform();
        renderer->LoadWorldIdentity();
        EffectScene::Instance()->Draw();
        return frame_end();
    }
    std::filesystem::path saved_cwd;
    int saved_archive = 0, saved_w = 0, saved_h = 0;
};

// Pixels with any colour.
inline size_t lit(const std::vector<Color>& px)
{
    size_t n = 0;
    for (Color c : px) n += (c & 0xFFFFFFu) != 0;
    return n;
}

inline int channel(Color c, int shift) { return int((c >> shift) & 0xFF); }

// The effects over pictures a test writes into a folder archive (opened by
// the test once its pictures are added), with the effects' clock driven by
// the test. `look_down` puts the camera 50 units above the origin looking
// straight down, world x to the right and world z up the screen.
class PictureEffectsGl : public EffectsGl {
protected:
    void SetUp() override
    {
        pictures = std::make_unique<efx::PictureArchive>();
        EffectsGl::SetUp();
        nodes::clock_now() = 5000;
        mm_clock_inject([] { return nodes::clock_now(); });
    }
    void TearDown() override
    {
        mm_clock_inject(nullptr);
        EffectsGl::TearDown();
        pictures.reset();
    }
    static Matrix4 look_down()
    {
        Matrix4 v;
        v.m[5] = 0.0f;
        v.m[6] = -1.0f;
        v.m[9] = 1.0f;
        v.m[10] = 0.0f;
        v.m[14] = 50.0f;
        return v;
    }
    // One frame `ms` after the last, seen through `view`.
    std::vector<Color> frame_after(uint32_t ms, const Matrix4* view = nullptr)
    {
        nodes::clock_now() += ms;
        frame_begin(0xFF000000u);
        if (view) renderer->LoadViewMatrix(*view);
        EffectList::Global().RunFramePasses();
        return frame_end();
    }
    static Color at(const std::vector<Color>& px, int x, int y) { return px[size_t(y) * W + size_t(x)]; }
    static int bright(Color c) { return std::max({channel(c, 16), channel(c, 8), channel(c, 0)}); }
    // Pixels per world unit at depth z (60 degree lens, 64 pixels).
    static float pixels_per_unit(float z) { return 32.0f / (z * std::tan(float(M_PI) / 6.0f)); }

    std::unique_ptr<efx::PictureArchive> pictures;
};

}  // namespace efxgl
