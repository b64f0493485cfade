#pragma once
// The demo planet EARTH loaded over a renderer on the recording null device,
// for tests of what the terrain passes ask of the device.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/object.h"
#include "terrain/pte.h"
#include "tests/terrain/pte2_demo_archive.h"

// EARTH loaded with a renderer on the recording null device (the device
// records every call and draw).
struct Pte2NullRenderer : Pte2DemoPlanet {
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
    }
    void TearDown() override
    {
        if (renderer && renderer->IsInScene()) renderer->EndScene();
        Pte2DemoPlanet::TearDown();
        g_renderer = nullptr;
        renderer.reset();
        AdapterList::Clear();
    }
    gpu::Device* dev() { return renderer->device; }
    void forget() { dev()->calls.clear(), dev()->draws.clear(); }
    bool balanced()
    {
        for (int kind = 0; kind < 16; ++kind)
            if (renderer->GetStateEntry(kind).stack.size() != 1) return false;
        return true;
    }
};

// The camera 30 units above the ground ten tiles west of the outpost, off
// its plateau, where the tiles carry layers.
struct Pte2NullDevicePlanet : Pte2NullRenderer {
    void SetUp() override
    {
        Pte2NullRenderer::SetUp();
        if (HasFatalFailure()) return;
        standBesideTheOutpost(30.0);
        renderer->BeginScene();
    }
    void TearDown() override
    {
        Pte2NullRenderer::TearDown();
        pte2MultiTexture = 1;
        pte2DrawingSwitch = 1;
    }
    static void standBesideTheOutpost(double above)
    {
        const double x = 384 * 800.0 + 400.0 - 8000.0, z = 640 * 800.0 + 400.0;
        pte2SetCamera(x, 0.0, z);
        pte2SetCamera(x, double(pte2Camera.ground) + above, z);
        pte2Engine.forceRebuild = 1;
        pte2UpdateTerrain(1);
    }
    int calls(const std::string& name)
    {
        int n = 0;
        for (const gpu::CallRecord& c : dev()->calls) n += c.name == name;
        return n;
    }
    const gpu::DeviceState& state() { return dev()->state(); }
    uint32_t stage(uint32_t s, uint32_t type) { return state().stage[s][type]; }
};
