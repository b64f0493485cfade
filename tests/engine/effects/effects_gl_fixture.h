#pragma once
// The particle effects and render nodes on the OpenGL device in a hidden
// window: a 64 x 64 back buffer, a camera at the origin looking along +z,
// and helpers that draw a frame and read it back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/effects/effectlist.h"
#include "host/gpu/d3dx_math.h"
#include "host/gpu/device.h"
#include "tests/engine/graphics/gl_window_fixture.h"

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

inline int channel(Color c, int shift) { return int((c >> shift) & 0xFF); }

}  // namespace efxgl
