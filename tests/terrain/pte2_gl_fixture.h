#pragma once
// The demo universe's third archive with the terrain engine started again
// over a renderer on the OpenGL device (a hidden 256 x 192 window), for
// pictures of the surface passes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"
#include "host/gpu/object.h"
#include "terrain/pte.h"
#include "tests/terrain/pte2_demo_archive.h"

struct Pte2GlPlanet : Pte2DemoPlanet {
    static constexpr int W = 256, H = 192;
    SDL_Window* window = nullptr;
    std::unique_ptr<D3DDisplayDevice> renderer;

    void SetUp() override
    {
        Pte2DemoPlanet::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("surface", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_object())));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        g_renderer = renderer.get();
        renderer_sleep_ms = [](uint32_t) {};
        ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
        ASSERT_EQ(int(renderer->back_buffer_desc.width), W);
        renderer->SetTextureArchives(pte2GameArchives[0], pte2GameArchives[0]);
        const gpu::Color black = 0xFF000000u;
        renderer->SetClearValues(1, &black);
        // Again with the renderer, so that the passes make their device objects.
        pte2Shutdown();
        pte2Init();
    }
    void TearDown() override
    {
        pte2Shutdown();
        g_renderer = nullptr;
        renderer.reset();
        AdapterList::Clear();
        if (window) SDL_DestroyWindow(window);
        Pte2DemoPlanet::TearDown();
    }
    std::vector<gpu::Color> picture()
    {
        gpu::Surface* back = nullptr;
        std::vector<gpu::Color> out;
        EXPECT_EQ(renderer->device->get_back_buffer(0, 0, &back), gpu::ok);
        if (!back) return out;
        EXPECT_EQ(renderer->device->read_back(back, out), gpu::ok);
        back->release();
        EXPECT_EQ(out.size(), size_t(W * H));
        return out;
    }
    // White, untextured, over black: the red channel shows the alpha.
    void plainStages()
    {
        renderer->SetTexture(-1, 0);
        renderer->SetTextureStageState(0, gpu::tss::color_op, gpu::top::select_arg1);
        renderer->SetTextureStageState(0, gpu::tss::color_arg1, gpu::ta::diffuse);
        renderer->SetTextureStageState(0, gpu::tss::alpha_op, gpu::top::select_arg1);
        renderer->SetTextureStageState(0, gpu::tss::alpha_arg1, gpu::ta::diffuse);
        renderer->SetState(RS_DEPTH_TEST, 0);
        renderer->SetState(RS_CULL_MODE, CULL_NONE);
        renderer->SetState(RS_ALPHA_BLEND, 1);
        renderer->SetState(RS_SRC_BLEND, gpu::blend::src_alpha);
        renderer->SetState(RS_DEST_BLEND, gpu::blend::inv_src_alpha);
    }
    // A level view from the eye along the azimuth (radians from +x towards
    // +z of the drawing frame); rotation only when `sky`.
    static Matrix4 levelView(float ex, float ey, float ez, double azimuth, bool sky)
    {
        const float fx = float(std::cos(azimuth)), fz = float(std::sin(azimuth));
        // Left-handed: right x up = forward.
        const float right[3] = {fz, 0.0f, -fx}, up[3] = {0.0f, 1.0f, 0.0f}, forward[3] = {fx, 0.0f, fz};
        Matrix4 m;
        for (int i = 0; i < 3; ++i) {
            m.m[i * 4 + 0] = right[i];
            m.m[i * 4 + 1] = up[i];
            m.m[i * 4 + 2] = forward[i];
            m.m[i * 4 + 3] = 0.0f;
        }
        const float eye[3] = {sky ? 0.0f : ex, sky ? 0.0f : ey, sky ? 0.0f : ez};
        const auto dot = [&](const float* a) { return -(eye[0] * a[0] + eye[1] * a[1] + eye[2] * a[2]); };
        m.m[12] = dot(right), m.m[13] = dot(up), m.m[14] = dot(forward), m.m[15] = 1.0f;
        return m;
    }
};
