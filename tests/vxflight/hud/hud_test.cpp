// The HUD's shared helpers: display names, distances, the HUD colour, the
// region the HUD describes, the clip rectangle around a panel, and the
// cockpit jitter.
#include "tests/vxflight/hud/hud_fixture.h"

#include "engine/math/vector4.h"

namespace {

using hudtest::HudFixture;

// The table pins both cases of the letter and both ends of the name. "ZZ" loses a single letter
// and gives "Z", "Zebra" keeps its leading one, a lone "z" becomes empty, and a null name gives an
// empty string instead of a crash.
TEST(HudDisplayName, DropsOneTrailingZOnly)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Alphaz", "Alpha"}, {"BETAZ", "BETA"}, {"ZZ", "Z"}, {"Zebra", "Zebra"},
        {"", ""},           {nullptr, ""},     {"z", ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(hud_display_name(c.in), c.out) << (c.in ? c.in : "(null)");
}

// The long name is 301 characters including its suffix, so a helper that cut to a short buffer
// would fail here.
TEST(HudDisplayName, LongNamesComeBackWhole)
{
    std::string name(300, 'k');
    name += "Z";
    EXPECT_EQ(std::string(hud_display_name(name.c_str())), std::string(300, 'k'));
    // A short name after the long one shows that none of the earlier 300 characters remain in the
    // result.
    EXPECT_STREQ(hud_display_name("Short"), "Short") << "the buffer is reused";
}

// The number of decimals follows the metres, not the rounded text: 9,999 m is below 10,000 and
// prints 9.999 as "10.00", while 10,000 m prints "10.0". A negative distance shows as zero, and a
// null label adds nothing before the number.
TEST(HudFormatDistance, KilometresByRange)
{
    const struct {
        const char* label;
        float metres;
        const char* out;
    } cases[] = {
        {"R ", 9999.0f, "R 10.00"}, {"R ", 10000.0f, "R 10.0"}, {"R ", -5.0f, "R 0.00"},
        {nullptr, 1234.0f, "1.23"},  {"\tRNG:", 25500.0f, "\tRNG:25.5"},
    };
    for (const auto& c : cases) {
        char out[32];
        hud_format_distance(out, sizeof out, c.label, c.metres);
        EXPECT_STREQ(out, c.out) << c.metres;
    }
    // Six bytes hold five characters and the terminator, so the text is cut before the label's
    // trailing space and no digit fits.
    char small[6];
    hud_format_distance(small, sizeof small, "RANGE ", 5000.0f);
    EXPECT_STREQ(small, "RANGE") << "cut to the buffer";
}

// 1 + 4 + 9 gives 14; counting w as well would add 81 and give 95.
TEST(HudVectors, LengthSquaredIgnoresW)
{
    Vector4 v(1.0f, 2.0f, 3.0f);
    v.w = 9.0f;
    EXPECT_FLOAT_EQ(vec3f_length_squared(v), 14.0f);
}

class HudHelpers : public HudFixture {};

// The stored byte selects one of eight palette entries. Values past the table, here 200, and a
// missing player object both fall back to 10, which is also the colour of index 3.
TEST_F(HudHelpers, ColourFollowsTheControlledCraftsIndex)
{
    craft_slot& s = craft_slots[SLOT_COMMAND_CRAFT];
    const int expected[8] = {11, 96, 99, 10, 84, 88, 91, 15};
    for (int i = 0; i < 8; ++i) {
        s.cockpit_mode[HUD_COLOUR_INDEX] = uint8_t(i);
        EXPECT_EQ(hud_colour(), expected[i]) << i;
    }
    s.cockpit_mode[HUD_COLOUR_INDEX] = 200;
    EXPECT_EQ(hud_colour(), 10) << "an index from a damaged save";
    player_object = nullptr;
    EXPECT_EQ(hud_colour(), 10);
}

// Two conditions must hold together for the focus region to be returned: view state 32 and a
// non-null viewed_region. Dropping either one gives the space region again.
TEST_F(HudHelpers, ViewRegionIsTheTacticalFocusOnlyOnTheMap)
{
    viewed_region = &surface;
    view_state = 32;
    EXPECT_EQ(hud_view_region(), &surface);
    view_state = 0;
    EXPECT_EQ(hud_view_region(), &space);
    view_state = 32;
    viewed_region = nullptr;
    EXPECT_EQ(hud_view_region(), &space) << "the map without a focus region";
}

// Clip bounds are inclusive, so the full 640 x 480 screen ends at 639 and 479. The rectangle is
// changed twice after the save, and restoring must still bring back all four original sides from
// the caller's copy.
TEST_F(HudHelpers, ClipSaveWidenRestore)
{
    g2d_set_clip(10, 20, 300, 200);
    G2dClip saved;
    hud_clip_save(&saved);
    hud_clip_full_screen();
    EXPECT_EQ(g2d_clip.right, 639);
    EXPECT_EQ(g2d_clip.bottom, 479);
    hud_view_rect = {190, 110, 450, 325};
    hud_clip_cockpit_frame();
    EXPECT_EQ(g2d_clip.left, 190);
    EXPECT_EQ(g2d_clip.bottom, 325);
    hud_clip_restore(&saved);
    EXPECT_EQ(g2d_clip.left, 10);
    EXPECT_EQ(g2d_clip.top, 20);
    EXPECT_EQ(g2d_clip.right, 300);
    EXPECT_EQ(g2d_clip.bottom, 200);
}

// The range is inclusive, so a byte of 10 is allowed. A range of 0 must overwrite the earlier
// values with zeros, and a null craft must simply return.
TEST_F(HudHelpers, JitterFillsTheThreeArraysWithinItsRange)
{
    craft_slot& s = craft_slots[SLOT_COMMAND_CRAFT];
    craft_jitter_fill(&s, 10);
    bool any = false;
    for (uint8_t b : s.cockpit_jitter) {
        EXPECT_LE(b, 10);
        any |= b != 0;
    }
    EXPECT_TRUE(any);
    craft_jitter_fill(&s, 0);
    for (uint8_t b : s.cockpit_jitter) EXPECT_EQ(b, 0);
    s.value_4661 = 1;
    s.value_4751 = 1;
    craft_jitter_fill(&s, 64);
    EXPECT_EQ(s.value_4661, 1) << "the turret bytes stay apart from the jitter";
    EXPECT_EQ(s.value_4751, 1);
    craft_jitter_fill(nullptr, 5);
}

// hud_draw writes the global hud_view_rect as a side effect, which later HUD elements read.
// Hidden, it leaves the rectangle alone.
TEST_F(HudHelpers, HudDrawSetsTheCraftRectangleUnlessHidden)
{
    hud_view_rect = {0, 0, 639, 479};
    hud_hidden = true;
    hud_draw(&camera_transform, &space);
    EXPECT_EQ(hud_view_rect.left, 0);
    hud_hidden = false;
    hud_draw(&camera_transform, &space);
    EXPECT_EQ(hud_view_rect.left, 190);
    EXPECT_EQ(hud_view_rect.top, 110);
    EXPECT_EQ(hud_view_rect.right, 450);
    EXPECT_EQ(hud_view_rect.bottom, 325);
    player_object = &craft_slots[SLOT_ON_FOOT];
    // Reset to the whole screen because the previous draw left the craft rectangle here; otherwise
    // 639 could not show that the person's draw kept it.
    hud_view_rect = {0, 0, 639, 479};
    hud_draw(&camera_transform, &space);
    EXPECT_EQ(hud_view_rect.right, 639) << "a person keeps the whole screen";
}

}  // namespace
