// Frames on the null device: nested Begin/End blocks, clearing, presenting
// with "still drawing" and a lost device, the frame clock; viewports and the
// matrix stacks.
#include "tests/engine/graphics/renderer_fixture.h"

#include <cmath>

#include "host/win/clock.h"

using namespace gpu;
using rtest::NullRenderer;

namespace {

// Milliseconds, moved by hand in the tests. It is global because the clock hook takes a plain
// function, and it keeps its last value from one test to the next.
uint32_t g_now = 1000;
uint32_t fake_clock() { return g_now; }

// A perspective viewport of 60 degrees at that rectangle.
::Viewport viewport(int x, int y, int w, int h)
{
    ::Viewport v;
    v.x = x;
    v.y = y;
    v.width = w;
    v.height = h;
    v.fov = 60;
    v.near_plane = 1;
    v.far_plane = 100;
    return v;
}

struct Frames : NullRenderer {
    void SetUp() override
    {
        NullRenderer::SetUp();
        mm_clock_inject(fake_clock);
        renderer->SetDisplayMode(false, 320, 200, 32, 2, nullptr);
        ASSERT_TRUE(renderer->ResetViewport());
        // Drops the calls made during set-up, so that counts in a test start at zero.
        forget();
    }
    void TearDown() override
    {
        mm_clock_inject(nullptr);
        NullRenderer::TearDown();
    }
};

TEST_F(Frames, OnlyTheOutermostBlockReachesTheDevice)
{
    renderer->EndScene();
    EXPECT_EQ(renderer->scene_depth, 0) << "an unmatched end touches nothing";
    EXPECT_EQ(count("end_scene"), 0);
    // BeginScene returns the depth it has reached. Only the step from 0 to 1 opens a scene on the
    // device, and only the step back to 0 closes it.
    EXPECT_EQ(renderer->BeginScene(), 1);
    EXPECT_EQ(renderer->BeginScene(), 2);
    EXPECT_TRUE(renderer->IsInScene());
    renderer->EndScene();
    EXPECT_TRUE(dev()->in_scene());
    renderer->EndScene();
    EXPECT_FALSE(renderer->IsInScene());
    EXPECT_EQ(count("begin_scene"), 1);
    EXPECT_EQ(count("end_scene"), 1);
}

TEST_F(Frames, FlipInsideABlockPresentsAndLeavesTheBlockOpen)
{
    renderer->BeginScene();
    const uint32_t frames = dev()->frames_presented();
    // Flip ends the device's scene, presents and begins a new one while scene_depth stays 1, so
    // the caller's own EndScene still has a scene to close.
    renderer->Flip(-1, 0, 0);
    EXPECT_EQ(dev()->frames_presented(), frames + 1);
    EXPECT_TRUE(dev()->in_scene());
    EXPECT_EQ(renderer->scene_depth, 1);
    std::vector<std::string> order;
    for (const CallRecord& c : dev()->calls)
        if (c.name == "begin_scene" || c.name == "end_scene" || c.name == "present") order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"begin_scene", "end_scene", "present", "begin_scene"}));
    renderer->EndScene();
}

TEST_F(Frames, StillDrawingPresentsAtTheNextBegin)
{
    // One scripted refusal: the first Flip gets it and sets present_pending, BeginScene makes up
    // the missed present, and the later Flip finds no refusal left.
    dev()->script().present_results.push_back(err_was_still_drawing);
    const uint32_t frames = dev()->frames_presented();
    renderer->Flip(-1, 0, 0);
    EXPECT_TRUE(renderer->present_pending);
    EXPECT_EQ(dev()->frames_presented(), frames);
    renderer->BeginScene();
    EXPECT_FALSE(renderer->present_pending);
    EXPECT_EQ(dev()->frames_presented(), frames + 1);
    renderer->EndScene();
    renderer->Flip(-1, 0, 0);
    EXPECT_FALSE(renderer->present_pending);
}

TEST_F(Frames, ALostDeviceSkipsPresentingUntilItCanBeReset)
{
    const uint32_t frames = dev()->frames_presented();
    // With lose(2) the first two flips find the device lost, the third resets it without
    // presenting a frame, and the fourth presents.
    dev()->script().lose(2);
    renderer->Flip(-1, 0, 0);
    EXPECT_TRUE(renderer->device_lost);
    EXPECT_FALSE(renderer->ResetViewport()) << "refused while lost";
    renderer->Flip(-1, 0, 0);
    EXPECT_EQ(dev()->frames_presented(), frames);
    renderer->Flip(-1, 0, 0);  // now resettable: reset, no present
    EXPECT_FALSE(renderer->device_lost);
    EXPECT_EQ(count("reset"), 1);
    EXPECT_EQ(dev()->frames_presented(), frames);
    renderer->Flip(-1, 0, 0);
    EXPECT_EQ(dev()->frames_presented(), frames + 1);
}

TEST_F(Frames, WaitForDeviceSleepsWhileLostThenResets)
{
    static int sleeps = 0;
    sleeps = 0;
    // Only sleeps of exactly 100 ms are counted, so another length would fail the test as surely
    // as a wrong number of sleeps.
    renderer_sleep_ms = [](uint32_t ms) { sleeps += ms == 100; };
    // The wait happens inside an open block, so after the reset the device must be back in a
    // scene.
    renderer->BeginScene();
    dev()->script().lose(3);
    EXPECT_TRUE(renderer->WaitForDevice());
    EXPECT_EQ(sleeps, 3);
    EXPECT_FALSE(renderer->device_lost);
    EXPECT_EQ(count("reset"), 1);
    EXPECT_TRUE(dev()->in_scene());
    renderer->EndScene();
}

TEST_F(Frames, TheFrameClockAndTheFrameDuration)
{
    g_now = 5000;
    renderer->Flip(-1, 0, 0);
    g_now = 5040;
    renderer->Flip(-1, 0, 0);
    EXPECT_FLOAT_EQ(renderer->frame_seconds, 0.04f);
    EXPECT_EQ(D3DDisplayDevice::frame_clock_ms, 5040u);
    // If the last purge was at 5000, the flip at 5940 comes 940 ms later and must not purge, while
    // the one at 6000 comes exactly 1,000 ms later, which is enough.
    const uint32_t purge = renderer->last_purge_ms;
    g_now = 5040 + 900;
    renderer->Flip(-1, 0, 0);
    EXPECT_EQ(renderer->last_purge_ms, purge) << "less than 1,000 ms since the last purge";
    g_now = purge + 1000;
    renderer->Flip(-1, 0, 0);
    EXPECT_EQ(renderer->last_purge_ms, purge + 1000);
}

TEST_F(Frames, ClearUsesTheViewportRectangleAndTheStoredValues)
{
    const uint32_t red = 0xFFFF0000u;
    renderer->SetClearValues(1, &red);
    // The same call takes a colour or a float through its pointer, and the index selects which: 1
    // is the colour, 2 the depth. Index 3 changes nothing, so the stencil value stays 0.
    const float depth = 0.5f;
    renderer->SetClearValues(2, &depth);
    const uint32_t junk = 7;
    renderer->SetClearValues(3, &junk);
    const ::Viewport v = viewport(10, 20, 30, 40);
    renderer->SetViewport(1, v);
    renderer->SelectViewport(1);
    forget();
    EXPECT_EQ(renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH), ok);
    ASSERT_EQ(count("clear"), 1);
    std::vector<Color> pixels;
    Surface* back = nullptr;
    ASSERT_EQ(dev()->get_back_buffer(0, 0, &back), ok);
    ASSERT_EQ(dev()->read_back(back, pixels), ok);
    back->release();
    // Pixels lie row by row, 320 to a row: this is x = 15, y = 25, inside the rectangle from (10,
    // 20) to (40, 60). The next one is (5, 5).
    EXPECT_EQ(pixels[25 * 320 + 15], red);
    EXPECT_NE(pixels[5 * 320 + 5], red) << "outside the viewport";
    EXPECT_EQ(renderer->clear_stencil, 0u);
}

TEST_F(Frames, ScreenshotsAreWritten)
{
    // A folder that is a file cannot take the screenshot.
    const std::string path = ::testing::TempDir() + "renderer_shot.png";
    const std::string blocker = ::testing::TempDir() + "renderer_not_a_folder";
    FILE* b = std::fopen(blocker.c_str(), "wb");
    ASSERT_NE(b, nullptr);
    std::fclose(b);
    EXPECT_EQ(renderer->SaveScreenshot((blocker + "/shot.png").c_str()), 0);
    EXPECT_NE(renderer->GetLastErrorText(), nullptr);
    std::remove(blocker.c_str());
    EXPECT_EQ(renderer->SaveScreenshot(path.c_str()), 1);
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[4] = {};
    EXPECT_EQ(std::fread(sig, 1, 4, f), 4u);
    std::fclose(f);
    std::remove(path.c_str());
    // A PNG file starts with byte 0x89 and then the letters PNG, so the second byte is P.
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(renderer->BeginRenderToTexture(0), false) << "no such texture";
    EXPECT_EQ(renderer->EndRenderToTexture(), false) << "not rendering to a texture";
}

// ---- viewports and stacks --------------------------------------------------------------

TEST_F(Frames, StacksRefuseOverflowAndUnderflow)
{
    // The projection stack has ten entries and one is in use from the start, so nine pushes fit.
    // The world and view stacks have thirty and take 29.
    for (int i = 0; i < 10; ++i) renderer->PushProjMatrix();
    EXPECT_EQ(renderer->proj_top, 9) << "the tenth push is refused";
    for (int i = 0; i < 30; ++i) renderer->PushWorldMatrix(), renderer->PushViewMatrix();
    EXPECT_EQ(renderer->world_top, 29);
    EXPECT_EQ(renderer->view_top, 29);
    for (int i = 0; i < 9; ++i) renderer->PopProjMatrix();
    for (int i = 0; i < 29; ++i) renderer->PopWorldMatrix(), renderer->PopViewMatrix();

    Matrix4 m;
    m.m[12] = 5.0f;
    renderer->SetWorldMatrix(m);
    forget();
    renderer->PopWorldMatrix();
    EXPECT_EQ(count("set_transform"), 0) << "underflow leaves the device alone";
    EXPECT_EQ(renderer->world_top, 0);

    renderer->PushWorldMatrix();
    EXPECT_EQ(count("set_transform"), 0) << "push does not touch the device";
    Matrix4 t;
    t.m[13] = 2.0f;
    // The push copied the entry below, so the product holds both the 5 in x and the 2 in y.
    // Elements 12 and 13 here are m[3][0] and m[3][1] on the device.
    renderer->MultWorldMatrix(t);
    Matrix got;
    dev()->get_transform(ts::world, &got);
    EXPECT_EQ(got.m[3][0], 5.0f);
    EXPECT_EQ(got.m[3][1], 2.0f);
    renderer->PopWorldMatrix();
    dev()->get_transform(ts::world, &got);
    EXPECT_EQ(got.m[3][1], 0.0f) << "pop applies the entry below";

    float copy[16] = {};
    renderer->CopyWorldMatrix(copy);
    EXPECT_EQ(copy[12], 5.0f);
    renderer->LoadWorldIdentity();

    renderer->MultViewMatrix(t);
    // Products build up in the same entry: 2 + 2 = 4.
    renderer->MultViewMatrix(t);
    dev()->get_transform(ts::view, &got);
    EXPECT_EQ(got.m[3][1], 4.0f);
    Matrix4 view;
    renderer->GetViewMatrix(view);
    EXPECT_EQ(view.m[13], 4.0f);
    renderer->LoadViewIdentity();
}

TEST_F(Frames, AnUnchangedViewportLeavesTheProjectionAlone)
{
    ::Viewport v = renderer->viewports[0];
    Matrix4 marker;
    // A marker that the perspective of these viewports would not give: if it is still there after
    // SetViewport, the projection was not rebuilt.
    marker.m[0] = 9.0f;
    renderer->SetProjMatrix(marker);
    renderer->SetViewport(0, v);
    Matrix4 now;
    renderer->GetProjMatrix(now);
    EXPECT_EQ(now.m[0], 9.0f);
    v.fov = 90.0f;
    renderer->SetViewport(3, v);
    renderer->GetProjMatrix(now);
    EXPECT_NE(now.m[0], 9.0f) << "a changed description sets the projection even for another viewport";
    EXPECT_FLOAT_EQ(renderer->viewports[3].cot, 1.0f / std::tan(90.0f * 0.01745329f));
    EXPECT_FLOAT_EQ(renderer->viewports[3].aspect_cot, 320.0f * renderer->viewports[3].cot / 200.0f);
    renderer->SetViewport(8, v);
    renderer->SelectViewport(-1);
    EXPECT_EQ(renderer->current_viewport, 0);
}

TEST_F(Frames, SelectingAViewportDrawsAndEmptiesTheDeferredList)
{
    static std::vector<RenderNode*> drawn;
    drawn.clear();
    viewport_render_node = [](RenderNode* n) { drawn.push_back(n); };
    RenderNode* a = reinterpret_cast<RenderNode*>(0x10);
    RenderNode* b = reinterpret_cast<RenderNode*>(0x20);
    Matrix4 m;
    renderer->QueueNodeDraw(0, m, a);
    renderer->QueueNodeDraw(0, m, b);
    // This node is queued for another viewport number, so selecting 0 must not draw it.
    renderer->QueueNodeDraw(9, m, a);
    forget();
    // Viewport 0 is already current; selecting it again is what flushes its deferred nodes.
    renderer->SelectViewport(0);
    EXPECT_EQ(drawn, (std::vector<RenderNode*>{a, b}));
    EXPECT_TRUE(renderer->viewports[0].deferred.empty());
    EXPECT_EQ(count("set_viewport"), 1) << "the same viewport is made again";
    EXPECT_EQ(renderer->world_top, 0);
    EXPECT_EQ(renderer->view_top, 0);
    viewport_render_node = nullptr;

    // A viewport reaching past the back buffer is clamped into it.
    const ::Viewport v = viewport(-10, 150, 400, 100);
    // The rectangle runs from x = -10 to 390 and y = 150 to 250. Cut to the 320 by 200 back buffer
    // it leaves x from 0 to 320 and y from 150 to 200, a height of 50.
    renderer->SetViewport(2, v);
    renderer->SelectViewport(2);
    gpu::Viewport dv;
    dev()->get_viewport(&dv);
    EXPECT_EQ(dv.x, 0u);
    EXPECT_EQ(dv.y, 150u);
    EXPECT_EQ(dv.width, 320u);
    EXPECT_EQ(dv.height, 50u);
}

}  // namespace
