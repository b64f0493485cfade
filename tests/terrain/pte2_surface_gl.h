#pragma once
// Pictures of the planet surface on the shared OpenGL fixture: one shot at a
// local hour and the colour measures the pictures are judged by.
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
#include "terrain/layers.h"
#include "terrain/pte.h"
#include "tests/terrain/pte2_gl_fixture.h"

namespace surface_gl {

using namespace gpu;

constexpr int W = Pte2GlPlanet::W, H = Pte2GlPlanet::H;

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

struct Pte2SurfaceGl : Pte2GlPlanet {
    // A picture of the surface at a local hour in the surface pass's order
    // (terrain update, sky, modes 1 and 3, terrain passes 1-3), looking
    // level along the azimuth from the engine camera.
    Shot shoot(int hour, double azimuth)
    {
        const Pte2SkyDome& dome = pte2SkyDome;
        Shot shot;
        // The hour of the planet's own day (the demo EARTH's is 22.5 hours).
        pte2SetLocalTimeOfDay(hour * 60 * pte2Engine.planetDay / 1440);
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
    // One frame of the surface pass with its layers, in the order of the
    // camera's side of the sea: the sky; the distant ground above the sea;
    // then water, terrain passes 1-3 and clouds above the sea, or clouds,
    // terrain, water and the sea floor below it; on a gas giant its stack
    // in place of the terrain.
    std::vector<Color> frame(double azimuth)
    {
        const Pte2SkyDome& dome = pte2SkyDome;
        const bool under = pte2Camera.height < 0.0f, gaseous = pte2Gaseous();
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        pte2UpdateTerrain(1);
        const float ex = pte2Camera.localX - float(pte2Camera.tileX) * PTE2_TILE;
        const float ez = -(pte2Camera.localZ - float(pte2Camera.tileZ) * PTE2_TILE);
        const Matrix4 sky = levelView(ex, pte2Camera.height, ez, azimuth, true);
        const Matrix4 ground = levelView(ex, pte2Camera.height, ez, azimuth, false);
        if (under) renderer->SetFog(3, 0.0f, 5000.0f, 0.0f, dome.underwaterColour, 1);
        else renderer->SetFog(3, 5000.0f, 60000.0f, 0.0f, dome.sceneFogColour, 1);
        renderer->SetState(RS_FOG, 1);
        renderer->LoadViewMatrix(sky);
        renderer->SetState(RS_DEPTH_TEST, 0);
        pte2DrawSky();
        if (!gaseous && pte2Camera.height > 0.0f) {
            renderer->LoadViewMatrix(ground);
            pte2DrawEnvironment();
        }
        renderer->SetState(RS_DEPTH_TEST, 1);
        renderer->LoadViewMatrix(ground);
        const auto terrain = [&] {
            renderer->SetState(RS_DEPTH_WRITE, 1);
            for (int pass = 1; pass <= 3; ++pass) pte2DrawTerrain(pass);
            renderer->SetState(RS_DEPTH_WRITE, 0);
        };
        if (gaseous) {
            renderer->SetState(RS_DEPTH_TEST, 0);
            pte2SetRenderState(1);
            renderer->LoadViewMatrix(sky);
            pte2DrawGasLayers();
        } else if (under) {
            pte2DrawClouds();
            terrain();
            pte2DrawWater();
            renderer->SetState(RS_DEPTH_WRITE, 1);
            pte2DrawTerrain(0);
        } else {
            pte2SetRenderState(3);
            renderer->SetState(RS_DEPTH_WRITE, 1);
            pte2DrawWater();
            terrain();
            pte2DrawClouds();
        }
        renderer->SetState(RS_DEPTH_WRITE, 1);
        renderer->SetState(RS_FOG, 0);
        renderer->EndScene();
        return picture();
    }
};

}  // namespace surface_gl
