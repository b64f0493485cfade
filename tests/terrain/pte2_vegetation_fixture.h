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
#include "tests/terrain/pte2_demo_archive.h"

struct Pte2VegetationPlanet : Pte2DemoPlanet {
    std::unique_ptr<D3DDisplayDevice> renderer;

    void SetUp() override
    {
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object(gpu::NullConfig{}))));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        ASSERT_EQ(renderer->InitDevice(nullptr, nullptr), 1);
        renderer_sleep_ms = [](uint32_t) {};
        g_renderer = renderer.get();
        Pte2DemoPlanet::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(pte2LoadPlanet("earth"));
        pte2SetLocalTimeHM(12, 0);
        stand(2.0);
        pte2UpdateClimate();
        renderer->BeginScene();
    }
    void TearDown() override
    {
        if (renderer && renderer->IsInScene()) renderer->EndScene();
        Pte2DemoPlanet::TearDown();
        g_renderer = nullptr;
        renderer.reset();
        AdapterList::Clear();
        pte2Vegetation = Pte2VegetationSwitches{};
    }
    // The viewer `above` units over the meadow west of the outpost.
    static void stand(double above, double east = 0.0)
    {
        const double x = 384 * 800.0 + 400.0 - 8000.0 + east, z = 640 * 800.0 + 400.0;
        pte2SetCamera(x, 0.0, z);
        pte2SetCamera(x, double(pte2Camera.ground) + above, z);
    }
    gpu::Device* dev() { return renderer->device; }
    void forget() { dev()->calls.clear(), dev()->draws.clear(); }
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
    bool balanced()
    {
        for (int kind = 0; kind < 16; ++kind)
            if (renderer->GetStateEntry(kind).stack.size() != 1) return false;
        return true;
    }
};
