// The flight frame drawn the cheap way (the device's economy: the glow
// pass's draws left out when nothing glows, its blur added onto the frame
// from a picture of the glow target's size) and the long way (every draw
// rasterised as it comes, at full size) shows the same picture: in the demo
// start region, with the demo craft ahead, nothing glows and the two frames
// are the same to the bit; with the command ship's lit ports in view they
// agree within a few steps of rounding, while the halo the glow pass adds
// is far brighter than that, so a glow wrongly left out is seen.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/graphics/shadermanager.h"
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

using namespace flightframe;

namespace {

// The largest difference of any channel between two frames.
int largest_difference(const std::vector<Color>& a, const std::vector<Color>& b)
{
    int most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int s = 0; s < 24; s += 8) most = std::max(most, std::abs(int((a[i] >> s) & 0xFF) - int((b[i] >> s) & 0xFF)));
    return most;
}

class FrameEconomyGl : public FlightFrameGl {
protected:
    void SetUp() override
    {
        // Wider than the glow target, so its blur is stretched onto the frame.
        width = 640;
        height = 480;
        FlightFrameGl::SetUp();
        space.display = "EARTH SYSTEM";
        space.third = "sky_earth";
    }
    void TearDown() override
    {
        if (ship.model) dynamic_free_model(&ship);
        FlightFrameGl::TearDown();
    }

    // The command ship off to the right, its flank and ports towards the camera.
    void LoadShip()
    {
        ship.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        ship.presence = PRESENCE_IN_WORLD;
        ship.region_ptr = &space;
        ship.position = vec3d{260.0, 40.0, 10.0};
        ship.orientation.position = ship.position;
        ship.group = group_find_or_load("icmk2.3d");
        ASSERT_NE(ship.group, nullptr);
        ship.radius = ship.group->radius;
        ASSERT_NE(dynamic_create_model(&ship, 0), nullptr);
    }

    // A frame each way, after one that loads what the frame needs.
    void BothWays(std::vector<Color>& cheap, std::vector<Color>& full)
    {
        std::vector<Color> first;
        Frame(first);
        renderer->device->economy = true;
        Frame(cheap);
        renderer->device->economy = false;
        Frame(full);
        renderer->device->economy = true;
    }

    dynamic ship;
};

struct Case {
    const char* what;
    int lighting;      // the shader manager's lighting level
    bool glowing;      // the command ship in view
    int tolerance;     // the largest channel difference allowed
};

TEST_F(FrameEconomyGl, TheCheapFrameShowsWhatTheLongOneShows)
{
    const Case cases[] = {
        {"nothing glows", 1, false, 0},
        {"nothing glows, lighting level 0", 0, false, 0},
        {"the ports glow", 1, true, 6},
        {"the ports glow, lighting level 0: the blur saturates and is drawn in full", 0, true, 0},
    };
    OpenWindow();
    OpenDevice();
    LoadCraft();
    LoadShip();
    ShaderManager* sm = ShaderManager::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sm->Reload(c.lighting);
        ASSERT_TRUE(sm->glowTargetA && sm->glowTargetB);
        fighter->next = &other;
        other.next = c.glowing ? &ship : nullptr;
        ship.next = nullptr;
        std::vector<Color> cheap, full;
        BothWays(cheap, full);
        ASSERT_GT(lit_pixels(full), size_t(width) * height / 2) << "the sky is drawn";
        EXPECT_LE(largest_difference(cheap, full), c.tolerance);
        if (!c.glowing) continue;
        // The same frame without the glow pass (a missing target disables it).
        gpu::Texture* kept = sm->glowTargetA;
        sm->glowTargetA = nullptr;
        std::vector<Color> unlit;
        Frame(unlit);
        sm->glowTargetA = kept;
        size_t halo = 0;
        for (size_t i = 0; i < full.size(); ++i)
            for (int s = 0; s < 24; s += 8)
                if (int((full[i] >> s) & 0xFF) - int((unlit[i] >> s) & 0xFF) > 24) {
                    ++halo;
                    break;
                }
        EXPECT_GT(halo, 100u) << "the glow pass adds a halo well above the tolerance";
    }
    other.next = nullptr;
    sm->Reload(1);
}

}  // namespace
