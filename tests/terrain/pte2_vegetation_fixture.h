#pragma once
// EARTH loaded with a renderer on the recording null device, the viewer on
// the meadow ten tiles west of the outpost, for the vegetation passes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"
#include "host/gpu/object.h"
#include "terrain/pte.h"
#include "terrain/vegetation.h"
#include "tests/terrain/pte2_null_fixture.h"

struct Pte2VegetationPlanet : Pte2NullRenderer {
    void SetUp() override
    {
        Pte2NullRenderer::SetUp();
        if (HasFatalFailure()) return;
        pte2SetLocalTimeHM(12, 0);
        stand(2.0);
        pte2UpdateClimate();
        renderer->BeginScene();
    }
    void TearDown() override
    {
        Pte2NullRenderer::TearDown();
        pte2Vegetation = Pte2VegetationSwitches{};
    }
    // The viewer `above` units over the meadow west of the outpost.
    static void stand(double above, double east = 0.0)
    {
        const double x = 384 * 800.0 + 400.0 - 8000.0 + east, z = 640 * 800.0 + 400.0;
        pte2SetCamera(x, 0.0, z);
        pte2SetCamera(x, double(pte2Camera.ground) + above, z);
    }
    int draws(const std::string& call)
    {
        int n = 0;
        for (const gpu::DrawRecord& d : dev()->draws) n += d.call == call;
        return n;
    }
    const gpu::DrawRecord* lastDraw(const std::string& call)
    {
        const gpu::DrawRecord* found = nullptr;
        for (const gpu::DrawRecord& d : dev()->draws)
            if (d.call == call) found = &d;
        return found;
    }
};
