// The target display on the OpenGL device at 640 x 480: the identification
// bar in place of the picture, the demo fighter's picture inside the
// display once identified, a planet site as a green wireframe globe of one
// size at any distance, and the red tint of the missile camera.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/target_display.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/worldframe.h"

namespace {

using namespace flightframe;

// The right display's inner rectangle.
constexpr int L = 444, R = 635, T = 346, B = 475, CY = (T + B) / 2;
// Red 24, green 24, blue 100: dark enough in green that the background never passes the globe test
// in green_bounds, whose limits are above 200 for green and below 120 for blue.
constexpr uint32_t BACKGROUND = 0xFF181864u;

class TargetDisplayGl : public FlightFrameGl {
protected:
    // The size is set in the constructor so that it is in place before SetUp opens the window. The
    // rectangle constants L, R, T and B hold at this size only.
    TargetDisplayGl()
    {
        width = 640;
        height = 480;
    }
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        palette_load(0);
        // Both blinks are held at 0 so that two frames compared pixel by pixel show their texts in
        // the same phase.
        blink_750 = 0;
        fast_blink = 0;
        hud_tracked_missile = nullptr;
        OpenWindow();
        OpenDevice();
        LoadCraft();
        other.ident_progress = INT32_MAX;
        other.orientation.position = other.position;
        fighter->target = &other;
        fighter->right_display = 1;
    }
    void TearDown() override
    {
        hud_tracked_missile = nullptr;
        // The planet test points the target and the site table at locals of its own body, which
        // are gone by now, so both are cleared before the base fixture tears down.
        fighter->target = nullptr;
        space.sites = nullptr;
        space.site_count = 0;
        FlightFrameGl::TearDown();
    }
    // The display's background and the video link page, read back.
    std::vector<Color> Display()
    {
        std::vector<Color> p;
        // The background is painted two pixels beyond the display on each side, which gives the
        // tests known pixels just outside it. The clip is opened to the full screen before the
        // fill and again after the display is drawn.
        renderer->BeginScene();
        g2d_clear_screen();
        g2d_begin();
        hud_clip_full_screen();
        g2d_fill_rect(L - 2, R + 2, T - 2, B + 2, BACKGROUND);
        hud_target_display(L, R, T, B, 0);
        hud_clip_full_screen();
        renderer->EndScene();
        ReadBack(p);
        return p;
    }
    Color at(const std::vector<Color>& p, int x, int y) const { return p[size_t(y) * width + x] & 0xFFFFFFu; }
    static int channel(Color c, int shift) { return int(c >> shift & 255); }
    static bool close(Color a, Color b, int tolerance)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(channel(a, shift) - channel(b, shift)) > tolerance) return false;
        return true;
    }
    // Pixels that differ between two frames inside and outside the display.
    std::pair<size_t, size_t> differing_inside_outside(const std::vector<Color>& a, const std::vector<Color>& b) const
    {
        // A difference of up to 2 a channel counts as equal. The inside starts one pixel left of L
        // and above T, so a picture edge on that border is not counted as a leak.
        size_t in = 0, out = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!close(at(a, x, y), at(b, x, y), 2)) ++(x >= L - 1 && x <= R && y >= T - 1 && y <= B ? in : out);
        return {in, out};
    }
    struct Box {
        // With no pixel found the box keeps these values and width() is -1 - 10000 = -10001, so
        // the width check in the planet test fails instead of comparing two empty boxes.
        int left = 10000, right = -1, top = 10000, bottom = -1;
        int width() const { return right - left; }
        int height() const { return bottom - top; }
    };
    // The bounds of the green globe's pixels (its lines add to the
    // display's background).
    Box green_bounds(const std::vector<Color>& p) const
    {
        Box b;
        for (int y = T; y <= B; ++y)
            for (int x = L; x <= R; ++x) {
                const Color c = at(p, x, y);
                // Full green added to the background gives about (24, 255, 100), which passes; the
                // bare background fails on green.
                if (channel(c, 8) > 200 && channel(c, 16) < 60 && channel(c, 0) < 120) {
                    b.left = std::min(b.left, x);
                    b.right = std::max(b.right, x);
                    b.top = std::min(b.top, y);
                    b.bottom = std::max(b.bottom, y);
                }
            }
        return b;
    }
    static Color over_background(uint32_t argb)
    {
        // Plain source-over blending in whole numbers, with the alpha left out as in at(). At
        // alpha 255 the background drops out and the colour comes back unchanged.
        const uint32_t a = argb >> 24, bg = BACKGROUND;
        const auto ch = [&](int shift) {
            return Color(((argb >> shift & 255) * a + (bg >> shift & 255) * (255 - a)) / 255) << shift;
        };
        return ch(16) | ch(8) | ch(0);
    }
};

TEST_F(TargetDisplayGl, ScanningShowsTheBarAndNoPicture)
{
    // 8388607 * 42 / 100 is cut to 3523214, which is a hair under 42 %; adding 1 lifts it over, so
    // a percentage that rounds down reads 42 and not 41.
    other.ident_progress = 0x7FFFFF * 42 / 100 + 1;
    const auto scanning = Display();
    // The bar is inset 4 pixels at either end, so its full length is 183 and 42 % of it is 76.86:
    // the edge falls near x = 525. The probes at -2 and +4 leave room for rounding there.
    const int filled_to = L + 4 + mul_div(R - L - 8, 42, 100);
    const Color bar = over_background(hud_palette_argb(105, 0xFF));
    EXPECT_TRUE(close(at(scanning, L + 10, CY + 7), bar, 3)) << std::hex << at(scanning, L + 10, CY + 7);
    EXPECT_TRUE(close(at(scanning, filled_to - 2, CY + 7), bar, 3));
    EXPECT_FALSE(close(at(scanning, filled_to + 4, CY + 7), bar, 3)) << "42 % of the width";
    EXPECT_FALSE(close(at(scanning, R - 10, CY + 7), bar, 3));

    // Identified, the model is drawn inside the display and nowhere else.
    other.ident_progress = INT32_MAX;
    const auto shown = Display();
    other.presence = PRESENCE_REMOVED;   // the same texts, no model
    const auto hidden = Display();
    other.presence = PRESENCE_IN_WORLD;
    const auto [inside, outside] = differing_inside_outside(shown, hidden);
    EXPECT_GT(inside, 500u) << "the target's picture";
    EXPECT_EQ(outside, 0u) << "the picture stays in its viewport";
    // The display's area is 191 * 129 = 24639 pixels; the model may not repaint that much.
    EXPECT_LT(inside, size_t((R - L) * (B - T)));
    // The scanning frame has no picture either.
    EXPECT_GT(differing_inside_outside(shown, scanning).first, 500u);
}

TEST_F(TargetDisplayGl, APlanetSiteIsAGreenGlobeOfOneSizeAtAnyDistance)
{
    // A site object: a light record the region's site table names, type 1.
    object_header planet;
    planet.flags = OBJFLAG_HEADER;
    planet.group = other.group;
    planet.region_ptr = &space;
    planet.def_index = 40;
    planet.presence = PRESENCE_IN_WORLD;
    planet.radius = 6000.0f;
    region_site site{};
    site.type = 1;
    site.object = &planet;
    space.sites = &site;
    space.site_count = 1;
    // The first site id equals the planet's def_index, which makes the planet the entry at index 0
    // of the one-entry table.
    space.first_site_id = 40;
    ASSERT_EQ(info_site_colour(static_cast<dynamic*>(&planet)), int32_t(0xFF00FF00));
    fighter->target = static_cast<dynamic*>(&planet);

    Box boxes[2];
    // The second place is about 3.4 times as far off, so a globe drawn in true perspective would
    // shrink by that factor, far outside the 2 pixels allowed below.
    const double distances[2] = {1.0e6, 3.5e6};
    for (int i = 0; i < 2; ++i) {
        planet.position = vec3d{distances[i], 2.0e5, 1.0e5};
        planet.orientation.position = planet.position;
        boxes[i] = green_bounds(Display());
        ASSERT_GT(boxes[i].width(), 20) << "a globe is drawn at " << distances[i];
    }
    EXPECT_NEAR(boxes[0].width(), boxes[1].width(), 2);
    EXPECT_NEAR(boxes[0].height(), boxes[1].height(), 2);
    const int cx = (L + R) / 2;
    EXPECT_NEAR((boxes[0].left + boxes[0].right) / 2, cx, 3) << "centred";
    EXPECT_NEAR((boxes[0].top + boxes[0].bottom) / 2, CY, 3);
}

TEST_F(TargetDisplayGl, TheMissileCameraTintsThePictureRed)
{
    dynamic missile;
    missile.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    missile.region_ptr = &space;
    missile.order_region = -1;
    missile.target = &other;
    missile.owner = fighter;
    missile.position = vec3d{40.0, 3.0, -8.0};
    missile.orientation.position = missile.position;
    const auto plain = Display();
    hud_tracked_missile = &missile;
    const auto tinted = Display();
    hud_tracked_missile = nullptr;
    // The missile has its own viewpoint, so the model may look different in the two frames. The
    // probes therefore sit near the sides, at (464, 406) and (615, 435), not at the centre. A
    // blend towards red would darken green there; an added tint leaves it as it was.
    for (auto [x, y] : {std::pair{L + 20, T + 60}, {R - 20, B - 40}}) {
        EXPECT_GE(channel(at(tinted, x, y), 16), channel(at(plain, x, y), 16) + 100) << x << "," << y;
        EXPECT_NEAR(channel(at(tinted, x, y), 8), channel(at(plain, x, y), 8), 3) << "red alone is added";
    }
    EXPECT_TRUE(close(at(tinted, L - 2, B + 1), at(plain, L - 2, B + 1), 2)) << "only inside the display";
}

}  // namespace
