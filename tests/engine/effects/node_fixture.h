#pragma once
// Render nodes on the recording null device: the renderer current, a fresh
// effects scene, and a millisecond clock the test moves by hand.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/effects/effectini.h"
#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/rendernode.h"
#include "host/win/clock.h"
#include "tests/engine/graphics/renderer_fixture.h"

namespace nodes {

// Deletes the nodes a test left in the effects scene and resets it.
inline void clear_scene()
{
    EffectScene* scene = EffectScene::Instance();
    scene->FlushRetiredNodes();
    while (!scene->nodes.empty()) {
        RenderNode* n = scene->nodes.back();
        scene->RemoveNode(n);
        delete n;
    }
    scene->Reset();
}

// The millisecond clock of the effects scene, moved by the tests.
inline uint32_t& clock_now()
{
    static uint32_t now = 1000;
    return now;
}

// A node whose restarts are counted and give each item one second of life,
// `z` units in front of the camera.
class CountingNode : public RenderNode {
public:
    explicit CountingNode(int count, float z = 10.0f) : RenderNode(count), depth(z)
    {
        max_life = 1.0f;
        for (int i = 0; i < item_count; ++i) Start(i);
    }
    void InitItem(int i) override
    {
        ++restarts;
        Start(i);
    }
    void Start(int i)
    {
        items[size_t(i)].life = 1.0f;
        items[size_t(i)].size = 1.0f;
        items[size_t(i)].position = Vector4(0.0f, 0.0f, depth);
    }
    void Kill()
    {
        for (RenderNodeItem& it : items) it.life = 0.0f;
    }
    int restarts = 0;
    float depth;
};

class NodeTest : public rtest::NullRenderer {
protected:
    void SetUp() override
    {
        rtest::NullRenderer::SetUp();
        saved_ = g_renderer;
        g_renderer = renderer.get();
        dev()->recording = true;
        renderer->BeginScene();
        clock_now() = 1000;
        mm_clock_inject([] { return clock_now(); });
        EffectScene::Instance()->Reset();
    }
    void TearDown() override
    {
        renderer->EndScene();
        clear_scene();
        mm_clock_inject(nullptr);
        g_renderer = saved_;
        rtest::NullRenderer::TearDown();
    }
    // One node pass after `ms` milliseconds.
    void Pass(uint32_t ms)
    {
        clock_now() += ms;
        EffectScene::Instance()->DrawNodes();
    }
    D3DDisplayDevice* saved_ = nullptr;
};

// The particle effects that read the clock: the node set-up with empty
// effect definitions before and after.
class ClockedEffectTest : public NodeTest {
protected:
    void SetUp() override
    {
        NodeTest::SetUp();
        EffectIniTree::Clear();
    }
    void TearDown() override
    {
        EffectIniTree::Clear();
        NodeTest::TearDown();
    }
    static void advance(uint32_t ms) { clock_now() += ms; }
    static float now_s() { return float(clock_now()) * 0.001f; }
};

// Clocked effects that hand effects of their own to the effect list: the
// list is emptied before and after.
class ListedEffectTest : public ClockedEffectTest {
protected:
    void SetUp() override
    {
        ClockedEffectTest::SetUp();
        EffectList::Global().Init();
    }
    void TearDown() override
    {
        EffectList::Global().Init();
        ClockedEffectTest::TearDown();
    }
};

}  // namespace nodes
