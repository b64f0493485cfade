#pragma once
// The vertex batches on a renderer over the recording null device: the
// renderer is the global one while a test runs, the batch streams start
// fresh, and every vertex-buffer lock is kept with its range and flags
// (a test can make locks fail). The test runs inside the renderer's scene.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/screen2d.h"

namespace btest {

class RecordingRenderer : public D3DDisplayDevice {
public:
    struct LockCall {
        int first, count;
        uint32_t flags;
    };
    void* LockVertexBuffer(int vb, int first, int count, uint32_t flags) override
    {
        locks.push_back({first, count, flags});
        if (fail_locks) return nullptr;
        return D3DDisplayDevice::LockVertexBuffer(vb, first, count, flags);
    }
    std::vector<LockCall> locks;
    bool fail_locks = false;
};

class BatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object())));
        renderer = std::make_unique<RecordingRenderer>();
        ASSERT_EQ(renderer->InitDevice(nullptr, nullptr), 1);
        saved_renderer_ = g_renderer;
        g_renderer = renderer.get();
        batch_streams_reset();
        saved_width_ = screen_width;
        saved_height_ = screen_height;
        screen_width = 640;
        screen_height = 480;
        saved_clip_ = g2d_clip;
        g2d_set_clip(0, 0, 639, 479);
        std::memcpy(saved_palette_, palette_working, sizeof saved_palette_);
        renderer->BeginScene();
        renderer->device->draws.clear();
    }
    void TearDown() override
    {
        renderer->EndScene();
        batch_streams_reset();
        g_renderer = saved_renderer_;
        renderer.reset();
        AdapterList::Clear();
        screen_width = saved_width_;
        screen_height = saved_height_;
        g2d_clip = saved_clip_;
        std::memcpy(palette_working, saved_palette_, sizeof saved_palette_);
    }

    std::vector<gpu::DrawRecord>& draws() { return renderer->device->draws; }
    // The vertices of a recorded draw.
    template <typename V>
    std::vector<V> vertices(const gpu::DrawRecord& d)
    {
        std::vector<V> out(d.vertices.size() / sizeof(V));
        if (!out.empty()) std::memcpy(out.data(), d.vertices.data(), out.size() * sizeof(V));
        return out;
    }
    // A bitmap record standing for a renderer texture (or for none).
    static BitmapNode bitmap(int width, int height, int texture_id = -1)
    {
        BitmapNode b{};
        b.width = width;
        b.height = height;
        b.tiles_across = 1;
        b.tiles_down = 1;
        b.texture_id = texture_id;
        return b;
    }

    std::unique_ptr<RecordingRenderer> renderer;

private:
    D3DDisplayDevice* saved_renderer_ = nullptr;
    int saved_width_ = 0, saved_height_ = 0;
    G2dClip saved_clip_{};
    uint8_t saved_palette_[768] = {};
};

}  // namespace btest
