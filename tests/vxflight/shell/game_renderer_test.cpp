// The game's own graphics start-up and release on the null device: the
// device is made, frames are cleared and presented, a full-screen resize
// and a lost device are survived, and the release leaves the device free.
#include "tests/engine/graphics/renderer_fixture.h"

#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

using namespace gpu;

namespace {

// Copies the back buffer's pixels. The surface reference is given back here, so repeated calls do
// not hold the device's objects past the release at the end. An empty vector means the buffer
// could not be had.
std::vector<Color> back_buffer(Device* d)
{
    std::vector<Color> pixels;
    Surface* back = nullptr;
    if (failed(d->get_back_buffer(0, 0, &back))) return pixels;
    d->read_back(back, pixels);
    back->release();
    return pixels;
}

TEST(GameRenderer, StartsPresentsResizesAndSurvivesALostDevice)
{
    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(create_null_object())));
    const int mode = window_mode, running = game_running;
    D3DDisplayDevice* r = new D3DDisplayDevice;
    g_renderer = r;
    window_mode = 0;
    display_width = 640;
    display_height = 480;
    graphics_startup(nullptr);
    ASSERT_NE(r->device, nullptr);
    EXPECT_EQ(graphics_started, 1);
    EXPECT_EQ(r->back_buffer_desc.width, 640u);
    EXPECT_EQ(r->texture_format, TEXTURE_FORMAT_A8R8G8B8);

    auto frame = [r] {
        r->BeginScene();
        r->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        r->EndScene();
        r->Flip(-1, 0, 0);
    };
    Device* d = r->device;
    // Counted from here, so frames presented during start-up do not matter.
    const uint32_t frames = d->frames_presented();
    frame();
    EXPECT_EQ(d->frames_presented(), frames + 1);
    std::vector<Color> pixels = back_buffer(d);
    ASSERT_EQ(pixels.size(), 640u * 480u);
    // The clear leaves opaque black: alpha FF, colour 0. First and last pixel together show that
    // it reached both ends of the buffer.
    EXPECT_EQ(pixels[0], 0xFF000000u);
    EXPECT_EQ(pixels[pixels.size() - 1], 0xFF000000u);

    game_running = 1;
    WindowResize(800, 600);
    EXPECT_EQ(r->back_buffer_desc.width, 800u);
    EXPECT_EQ(r->back_buffer_desc.height, 600u);

    d->script().lose(1);
    frame();  // lost: nothing presented
    frame();  // resettable: reset
    frame();
    EXPECT_FALSE(r->device_lost);
    EXPECT_EQ(back_buffer(d).size(), 800u * 600u);
    EXPECT_EQ(back_buffer(d)[0], 0xFF000000u);

    // A reference of the test's own keeps the device object alive through the release, so its live
    // objects can still be counted. The count of 0 returned by the last release then shows that
    // the renderer kept no reference.
    d->add_ref();
    graphics_release();
    EXPECT_EQ(r->device, nullptr);
    g_renderer = nullptr;
    delete r;
    EXPECT_EQ(d->live_default_pool_objects(), 0u);
    EXPECT_EQ(d->release(), 0u);
    // These globals outlive the test, so they go back to what later tests expect.
    window_mode = mode;
    game_running = running;
    graphics_started = 0;
    virtual_backbuffer_texture = -1;
    AdapterList::Clear();
}

}  // namespace
