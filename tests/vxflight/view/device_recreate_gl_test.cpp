// The flight frame on a renderer whose device is made again: a first device
// on one hidden window draws the sky and a lit craft, is released, and a
// second device (on a new window, or on the same window) draws the same
// frame. Nothing the first device made may be used by the second: the
// second frame shows the same sky and the same model as the first.
#include <gtest/gtest.h>

#include "tests/vxflight/view/flight_frame_gl_fixture.h"

using namespace flightframe;

namespace {

// The demo start region's sky box behind the craft.
class DeviceRecreateGl : public FlightFrameGl {
protected:
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        space.display = "EARTH SYSTEM";
        space.third = "sky_earth";
    }

    void ExpectSameFrames(const Frames& first, const Frames& second)
    {
        ASSERT_GT(lit_pixels(first.empty), size_t(W) * H / 2) << "the first device draws the sky";
        ASSERT_GT(craft_pixels(first), 40u) << "the first device draws the craft";
        EXPECT_GT(lit_pixels(second.empty), size_t(W) * H / 2) << "the second device draws the sky";
        EXPECT_GT(craft_pixels(second), 40u) << "the second device draws the craft";
        EXPECT_LE(differing(first.empty, second.empty), size_t(W) * H / 100) << "the same sky";
        EXPECT_LE(differing(first.full, second.full), size_t(W) * H / 100) << "the same craft";
    }
};

// Three devices one after the other, each on a window of its own: every
// device lets go of the device layer when it is released, and each draws
// the first one's frame.
TEST_F(DeviceRecreateGl, DevicesOnNewWindowsDrawTheFirstOnesFrame)
{
    Frames first;
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n + 1);
        OpenWindow();
        OpenDevice();
        LoadCraft();
        const Frames f = Draw();
        if (n == 0)
            first = f;
        else
            ExpectSameFrames(first, f);
        ReleaseAll();
        EXPECT_EQ(still_referenced(), 0u) << "nothing made on the device outlives it";
    }
}

// The game's release of its graphics, then a new start on the same window,
// twice.
TEST_F(DeviceRecreateGl, ADeviceMadeAgainOnTheSameWindowDrawsTheSameFrame)
{
    OpenWindow();
    OpenDevice();
    LoadCraft();
    const Frames first = Draw();
    for (int n = 0; n < 2; ++n) {
        SCOPED_TRACE(n + 2);
        ReleaseCraft();
        batch_streams_reset();
        g2d_shutdown();
        renderer->ReleaseDevice();
        EXPECT_EQ(still_referenced(), 0u) << "nothing made on the device outlives it";
        ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
        batch_streams_reset();
        LoadCraft();
        ExpectSameFrames(first, Draw());
    }
}

// A reset (a resolution or anti-aliasing change) keeps the objects that
// survive it and makes the others again; a device made after a reset of the
// one before draws as well.
TEST_F(DeviceRecreateGl, AResetDeviceAndTheNextOneDrawTheSameFrame)
{
    OpenWindow();
    OpenDevice();
    LoadCraft();
    const Frames first = Draw();
    ASSERT_TRUE(renderer->ResetViewport()) << renderer->GetLastErrorText();
    ExpectSameFrames(first, Draw());
    ReleaseAll();
    EXPECT_EQ(still_referenced(), 0u) << "nothing made on the device outlives it";

    OpenWindow();
    OpenDevice();
    LoadCraft();
    ExpectSameFrames(first, Draw());
}

}  // namespace
