// The cockpit of the on-foot view drawn on the OpenGL device at 640 x 480:
// the weapon zoom's circles in the HUD colour, its black mask corners and
// zoom text, and the view monitors' mask and mode text.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

#include <cstring>

#include "vxflight/hud/cockpit.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/shell/vxflight.h"

namespace {

using namespace flightframe;

// The OpenGL device, keeping the text it is asked to draw.
class TextKeepingDevice : public D3DDisplayDevice {
public:
    // The device keeps only the address of the list, so the vector passed in must outlive it; the
    // fixture passes its own member.
    explicit TextKeepingDevice(std::vector<std::string>* out) : D3DDisplayDevice(0), texts(out) {}
    // Notes the string before handing all the arguments on unchanged, so a test can ask for the
    // text and still read the pixels of the same frame.
    void DrawTextString(const char* text, int x, int y, uint32_t colour, int halign, int valign,
                        const Rect* clip, uint32_t background) override
    {
        texts->push_back(text);
        D3DDisplayDevice::DrawTextString(text, x, y, colour, halign, valign, clip, background);
    }
    std::vector<std::string>* texts;
};

// With no key held the zoom step has nothing to act on, so a zoom factor set by a test is not
// moved by the real keyboard.
bool no_keys(int) { return false; }

class CockpitGl : public FlightFrameGl {
protected:
    // The size has to stand before SetUp opens the window, and at() uses the same width as its row
    // length when it indexes the pixels.
    CockpitGl()
    {
        width = 640;
        height = 480;
    }
    std::unique_ptr<D3DDisplayDevice> MakeDevice() override { return std::make_unique<TextKeepingDevice>(&texts); }
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        saved_bitmaps = archive_handles[2];
        archive_handles[2] = ResOpenArchive("RESLIB3.RES");   // the masks
        ASSERT_GT(archive_handles[2], 0);
        saved_keys = cockpit_key_held;
        cockpit_key_held = no_keys;
        palette_load(0);
        // The craft slot borrows a member of the fixture here. TearDown must clear the pointer,
        // since the slot lives on after the fixture is gone.
        fighter->fp_character = &character;
        fighter->cockpit_mode[HUD_COLOUR_INDEX] = 7;   // palette 15
        view_state = 24;
        hud_hidden = false;
        // A red screen flash under everything, so that the masks show.
        flash_colour = 0xFF000000u;
        OpenWindow();
        OpenDevice();
    }
    void TearDown() override
    {
        // All of these are globals or fields of a shared slot, so whatever a test leaves in them
        // would reach the next one.
        screen_flash_level = 0;
        flash_colour = 0;
        fighter->fp_character = nullptr;
        fighter->person_state[0] = fighter->person_state[1] = 0;
        zoom_factor = 1.0f;
        cockpit_key_held = saved_keys;
        FlightFrameGl::TearDown();
        archive_handles[2] = saved_bitmaps;
    }
    // Dropping the top byte leaves 0xRRGGBB for the comparisons. There is no range check: x and y
    // must lie inside the frame. (8, 240) reads element 240 x 640 + 8 = 153608.
    Color at(const std::vector<Color>& p, int x, int y) const { return p[size_t(y) * width + x] & 0xFFFFFFu; }
    // A pixel of the 3 x 3 around (x, y) lit in the colour's green and blue
    // (the red flash below shows through the red channel).
    bool lit_near(const std::vector<Color>& p, int x, int y, Color colour) const
    {
        // One pixel of slack each way absorbs rounding in the drawn lines. The point must
        // therefore lie at least one pixel inside the frame's edge, and two colours that differ
        // only in red count as the same.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if ((at(p, x + dx, y + dy) & 0xFFFFu) == (colour & 0xFFFFu)) return true;
        return false;
    }
    bool drew(const std::string& text) const
    {
        // The whole string has to match, including the blanks around it: " TVM " is found, "TVM"
        // is not.
        for (const std::string& t : texts)
            if (t == text) return true;
        return false;
    }
    void DrawFrame(std::vector<Color>& pixels)
    {
        // Emptied first, so that drew() answers for this frame alone. The flash level is set again
        // for each frame, as the mask checks depend on the flash being visible.
        texts.clear();
        screen_flash_level = 1000;
        Frame(pixels);
    }

    std::vector<std::string> texts;
    FpCharacter character;
    bool (*saved_keys)(int) = nullptr;
    int saved_bitmaps = 0;
};

TEST_F(CockpitGl, WeaponZoomCirclesMaskAndZoomText)
{
    // Slot 12 allows a zoom of up to 8, so the 2.0 set below survives the frame; a slot without
    // zoom would snap back to 1.0.
    character.selected_slot = 12;
    zoom_factor = 2.0f;
    std::vector<Color> p;
    DrawFrame(p);
    EXPECT_FLOAT_EQ(zoom_factor, 2.0f);
    // Entry 15 of the palette starts at 15 x 3 = 45. Its components are scaled by four, so a
    // stored 63 becomes 252, or 0xFC.
    const Color hud = Color(palette_working[45] * 4) << 16 | Color(palette_working[46] * 4) << 8 |
                      Color(palette_working[47] * 4);
    // Integer division: 18560 / 100 gives r = 185, which puts the outer points at x 505 and 135
    // and at y 55 and 425. The two points at half the radius use 92.
    const int cx = 320, cy = 240, r = 640 * 29 / 100;
    for (const auto& [x, y] : {std::pair{cx + r, cy}, {cx - r, cy}, {cx, cy - r}, {cx, cy + r},
                               {cx + r / 2, cy}, {cx, cy - r / 2}})
        EXPECT_TRUE(lit_near(p, x, y, hud)) << x << "," << y;
    EXPECT_TRUE(lit_near(p, cx, cy - 100, hud)) << "the line from the circle towards the centre";
    EXPECT_FALSE(lit_near(p, cx, cy, hud)) << "the lines stop short of the centre";
    // Exactly zero means that not even the red of the flash comes through, so the mask is opaque
    // here. The last point is at the left edge, halfway down.
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}, {8, 240}})
        EXPECT_EQ(at(p, x, y), 0u) << "mask corner " << x << "," << y;
    EXPECT_NE(at(p, cx + 40, cy + 40), 0u) << "the middle shows the flash through the mask";
    EXPECT_TRUE(drew(" X2.00 "));
}

TEST_F(CockpitGl, ViewMonitorsInTvmMode)
{
    // The first state byte turns the view monitors on and the second picks their mode, where 1
    // gives TVM.
    fighter->person_state[0] = 1;
    fighter->person_state[1] = 1;
    std::vector<Color> p;
    DrawFrame(p);
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 479}, {639, 479}})
        EXPECT_EQ(at(p, x, y), 0u) << "mask03 corner " << x << "," << y;
    EXPECT_NE(at(p, 320, 241), 0u) << "the middle of the monitors is open";
    EXPECT_TRUE(drew(" TVM "));
    EXPECT_TRUE(drew(" X1.00 "));
    EXPECT_EQ(fighter->display_toggles[1], 1);
}

TEST_F(CockpitGl, BottomDisplayFramesWithTheirTabs)
{
    std::vector<Color> p;
    // The frames are drawn straight into an otherwise empty scene. The 2D calls have to stand
    // between g2d_begin and g2d_end, inside the scene, and the pixels are read back once it has
    // ended.
    renderer->BeginScene();
    g2d_clear_screen();
    g2d_begin();
    hud_frame_centre(255, 169, 42, 0);
    hud_frame_left(160, 106, 26, 0);
    hud_frame_right(160, 106, 26, 0);
    g2d_end();
    renderer->EndScene();
    ReadBack(p);
    // The same colours as the arguments above: 255, 169, 42 is 0xFFA92A and 160, 106, 26 is
    // 0xA06A1A. lit_near compares 0xA92A and 0x6A1A of them.
    const Color active = 0xFFA92Au, other = 0xA06A1Au;
    EXPECT_TRUE(lit_near(p, 300, 344, active)) << "the centre frame's top";
    EXPECT_TRUE(lit_near(p, 419, 400, active)) << "its right side";
    EXPECT_TRUE(lit_near(p, 200, 380, active)) << "its tab, from 351 for a fighter";
    EXPECT_FALSE(lit_near(p, 300, 400, active)) << "inside the frame";
    EXPECT_TRUE(lit_near(p, 100, 477, other)) << "the left frame's bottom";
    EXPECT_TRUE(lit_near(p, 218, 440, other)) << "its tab down to 459 off the command craft";
    EXPECT_FALSE(lit_near(p, 218, 468, other));
    EXPECT_TRUE(lit_near(p, 422, 400, other)) << "the right frame's tab, 366-436";
    EXPECT_FALSE(lit_near(p, 422, 356, other)) << "a command craft's tab would start at 352";
    EXPECT_TRUE(lit_near(p, 637, 400, other));
}

}  // namespace
