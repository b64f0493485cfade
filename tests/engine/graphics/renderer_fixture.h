#pragma once
// A renderer on the recording null device: the adapter list built on a null
// object (or one a test scripts), a renderer created without a window, and
// helpers that read what the renderer sent to the device.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/devicehooks.h"
#include "engine/graphics/displaydevice.h"

namespace rtest {

// A Direct3D object over the null object that counts and can fail device
// creations.
class CountingD3D : public D3DObject {
public:
    explicit CountingD3D(const gpu::NullConfig& cfg = gpu::NullConfig{}) : D3DObject(gpu::create_null_object(cfg)) {}
    gpu::Result CreateDevice(uint32_t adapter, uint32_t type, SDL_Window* window, uint32_t behaviour,
                             gpu::PresentParams* params, gpu::Device** out) override
    {
        behaviours.push_back(behaviour);
        if (fail_with_behaviour && (behaviour & fail_with_behaviour)) return gpu::err_not_available;
        return D3DObject::CreateDevice(adapter, type, window, behaviour, params, out);
    }
    std::vector<uint32_t> behaviours;  // of every creation asked for
    uint32_t fail_with_behaviour = 0;  // creations with these flags fail
};

class NullRenderer : public ::testing::Test {
protected:
    void SetUp() override { build(); }
    void TearDown() override
    {
        renderer.reset();
        AdapterList::Clear();
        renderer_sleep_ms = saved_sleep_;
    }
    // Builds the adapter list on a counting null object and creates the device.
    void build(const gpu::NullConfig& cfg = gpu::NullConfig{}, uint32_t fail = 0)
    {
        renderer.reset();
        auto d3d = std::make_unique<CountingD3D>(cfg);
        d3d->fail_with_behaviour = fail;
        d3d_ = d3d.get();
        ASSERT_TRUE(AdapterList::Build(std::move(d3d)));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        init_result = renderer->InitDevice(nullptr, nullptr);
        renderer_sleep_ms = [](uint32_t) {};
    }
    gpu::Device* dev() { return renderer->device; }
    // The render-state calls recorded since the last forget(), as (state, value).
    std::vector<std::pair<uint32_t, uint32_t>> render_states()
    {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (const gpu::CallRecord& c : dev()->calls)
            if (c.name == "set_render_state") out.emplace_back(uint32_t(c.args[0]), uint32_t(c.args[1]));
        return out;
    }
    int count(const std::string& name)
    {
        int n = 0;
        for (const gpu::CallRecord& c : dev()->calls) n += c.name == name;
        return n;
    }
    void forget() { dev()->calls.clear(); }

    std::unique_ptr<D3DDisplayDevice> renderer;
    CountingD3D* d3d_ = nullptr;
    int init_result = 0;

private:
    void (*saved_sleep_)(uint32_t) = renderer_sleep_ms;
};

// The game's renderer (g_renderer) on the null device while the scope
// lasts, for tests of other modules that load textures through it.
class GameNullRenderer {
public:
    // False when the adapter list or the device could not be made.
    bool open()
    {
        if (!AdapterList::Build(std::make_unique<CountingD3D>())) return false;
        renderer_ = std::make_unique<D3DDisplayDevice>(0);
        if (renderer_->InitDevice(nullptr, nullptr) != 1) return false;
        renderer_sleep_ms = [](uint32_t) {};
        g_renderer = renderer_.get();
        return true;
    }
    ~GameNullRenderer()
    {
        if (g_renderer == renderer_.get()) g_renderer = nullptr;
        renderer_.reset();
        AdapterList::Clear();
        renderer_sleep_ms = saved_sleep_;
    }

private:
    std::unique_ptr<D3DDisplayDevice> renderer_;
    void (*saved_sleep_)(uint32_t) = renderer_sleep_ms;
};

}  // namespace rtest
