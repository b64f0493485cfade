#pragma once
// The planet surface on a hidden OpenGL window: the demo planet's engine
// started on the device, the back buffer read back, a level view from an eye,
// and the colour measures the pictures are judged by.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/object.h"
#include "terrain/pte.h"
#include "tests/terrain/pte2_demo_archive.h"

namespace surface_gl {

using namespace gpu;

constexpr int W = 256, H = 192;

inline float luminance(Color c)
{
    return 0.3f * float(c >> 16 & 255) + 0.59f * float(c >> 8 & 255) + 0.11f * float(c & 255);
}

inline int difference(Color a, Color b)
{
    int d = 0;
    for (int shift = 16; shift >= 0; shift -= 8) d += std::abs(int(a >> shift & 255) - int(b >> shift & 255));
    return d;
}

// One surface picture at a local hour; the sky colour of its moment.
struct Shot {
    std::vector<Color> pixels;
    Color sky = 0;
    float ground = 0.0f;        // mean luminance of the bottom quarter
    int groundColours = 0;      // distinct colours there
    int horizon = -1;           // first row from the top off the sky in the middle column
    int starPixels = 0;         // bright points in the top half
};

struct Pte2SurfaceGl : Pte2DemoPlanet {
    SDL_Window* window = nullptr;
    std::unique_ptr<D3DDisplayDevice> renderer;

    void SetUp() override
    {
        Pte2DemoPlanet::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("surface", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(create_object())));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        g_renderer = renderer.get();
        renderer_sleep_ms = [](uint32_t) {};
        ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
        ASSERT_EQ(int(renderer->back_buffer_desc.width), W);
        renderer->SetTextureArchives(pte2GameArchives[0], pte2GameArchives[0]);
        const Color black = 0xFF000000u;
        renderer->SetClearValues(1, &black);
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
    std::vector<Color> picture()
    {
        Surface* back = nullptr;
        std::vector<Color> out;
        EXPECT_EQ(renderer->device->get_back_buffer(0, 0, &back), ok);
        if (!back) return out;
        EXPECT_EQ(renderer->device->read_back(back, out), ok);
        back->release();
        EXPECT_EQ(out.size(), size_t(W * H));
        return out;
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
    // A picture of the surface at a local hour in the surface pass's order
    // (terrain update, sky, modes 1 and 3, terrain passes 1-3), looking
    // level along the azimuth from the engine camera.
    Shot shoot(int hour, double azimuth)
    {
        const Pte2SkyDome& dome = pte2SkyDome;
        Shot shot;
        pte2SetLocalTimeHM(hour, 0);
        pte2ClimateState.counter = 60;
        pte2Engine.forceRebuild = 1;
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        pte2UpdateTerrain(1);
        const float ex = pte2Camera.localX - float(pte2Camera.tileX) * PTE2_TILE;
        const float ez = -(pte2Camera.localZ - float(pte2Camera.tileZ) * PTE2_TILE);
        // The sky about the eye, the terrain in the drawing frame.
        renderer->LoadViewMatrix(levelView(ex, pte2Camera.height, ez, azimuth, true));
        pte2DrawSky();
        renderer->LoadViewMatrix(levelView(ex, pte2Camera.height, ez, azimuth, false));
        renderer->SetFog(3, 5000.0f, 60000.0f, 0.0f, dome.sceneFogColour, 1);
        renderer->SetState(RS_FOG, 1);
        renderer->SetState(RS_DEPTH_TEST, 1);
        renderer->SetState(RS_DEPTH_WRITE, 1);
        pte2SetRenderState(1);
        pte2SetRenderState(3);
        for (int pass = 1; pass <= 3; ++pass) pte2DrawTerrain(pass);
        renderer->SetState(RS_FOG, 0);
        renderer->EndScene();
        shot.pixels = picture();
        shot.sky = dome.domeColour | 0xFF000000u;
        if (shot.pixels.size() != size_t(W * H)) return shot;
        std::set<Color> colours;
        double sum = 0.0;
        for (int y = H * 3 / 4; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const Color c = shot.pixels[size_t(y) * W + x] | 0xFF000000u;
                colours.insert(c);
                sum += luminance(c);
            }
        shot.groundColours = int(colours.size());
        shot.ground = float(sum / double(W * (H - H * 3 / 4)));
        for (int y = 0; y < H && shot.horizon < 0; ++y)
            if (difference(shot.pixels[size_t(y) * W + W / 2] | 0xFF000000u, shot.sky) > 12) shot.horizon = y;
        for (int y = 0; y < H / 2; ++y)
            for (int x = 0; x < W; ++x)
                shot.starPixels += luminance(shot.pixels[size_t(y) * W + x]) > luminance(shot.sky) + 60.0f;
        return shot;
    }
};

}  // namespace surface_gl
