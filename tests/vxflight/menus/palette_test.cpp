// The stored palette's colours and what palette_load copies from it.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "vxflight/menus/menu.h"

namespace {

// Three neighbouring bytes make one colour, so entry i starts at byte i * 3: entry 15 is bytes 45,
// 46 and 47. The bytes come back as ints, so that comparisons with the tables below work and a
// failure prints numbers instead of characters. The index is not checked and must stay within 0 to
// 255.
std::array<int, 3> entry(const uint8_t* palette, int i)
{
    return {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
}

TEST(Palette, StoredColoursByRange)
{
    struct Case {
        int index;
        std::array<int, 3> rgb;
    };
    // The rows sit mostly at the first and last entry of a run, where an index that is off by one
    // shows up. The grey run, for example, starts at 16 with 0 and ends at 63 with 63 - 16 = 47.
    const Case cases[] = {
        {0, {0, 0, 0}},       {1, {0, 0, 42}},      {3, {0, 42, 42}},     {4, {42, 0, 0}},
        {6, {42, 21, 0}},     {7, {42, 42, 42}},    {9, {21, 21, 63}},    {14, {63, 63, 21}},
        {15, {63, 63, 63}},   {16, {0, 0, 0}},      {20, {4, 4, 4}},      {63, {47, 47, 47}},
        {64, {10, 0, 0}},     {79, {63, 0, 0}},     {80, {63, 9, 0}},     {93, {63, 60, 0}},
        {94, {61, 63, 0}},    {95, {63, 63, 0}},    {96, {0, 21, 0}},     {103, {8, 46, 8}},
        {104, {5, 11, 8}},    {111, {16, 22, 36}},  {112, {23, 6, 2}},    {127, {63, 52, 45}},
        {128, {7, 12, 13}},   {143, {59, 51, 47}},  {144, {8, 8, 11}},    {159, {63, 62, 62}},
        {160, {0, 0, 0}},     {240, {0, 0, 0}},     {254, {0, 0, 0}},     {255, {63, 63, 63}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(entry(palette_default, c.index), c.rgb) << "entry " << c.index;
    // All 768 bytes (256 entries of three) must fit the range 0 to 63, including those in entries
    // the table above leaves out.
    for (int i = 0; i < 768; ++i)
        EXPECT_LE(palette_default[i], 63) << "byte " << i;
}

// Every entry against the table of runs the palette is defined by.
TEST(Palette, EveryStoredEntryFollowsItsRun)
{
    // The braces zero the whole table. Entries 160 to 254 are not filled in below, so the final
    // loop expects black there.
    std::array<std::array<int, 3>, 256> want{};
    const int vga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
                            {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                            {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    for (int i = 0; i < 16; ++i) want[i] = {vga[i][0], vga[i][1], vga[i][2]};
    for (int n = 16; n < 64; ++n) want[n] = {n - 16, n - 16, n - 16};
    const int reds[16] = {10, 13, 17, 20, 24, 27, 31, 34, 38, 41, 45, 48, 52, 56, 59, 63};
    for (int i = 0; i < 16; ++i) want[64 + i] = {reds[i], 0, 0};
    const int greens[14] = {9, 12, 17, 21, 24, 29, 33, 36, 41, 45, 48, 53, 57, 60};
    for (int i = 0; i < 14; ++i) want[80 + i] = {63, greens[i], 0};
    // The loop above ends at 80 + 13 = 93. Entry 94 has a red of 61 instead of 63 and so does not
    // fit that loop's formula.
    want[94] = {61, 63, 0};
    want[95] = {63, 63, 0};
    const int runs[][3] = {
        {0, 21, 0},   {0, 24, 0},   {1, 28, 1},   {1, 31, 1},   {3, 35, 3},   {4, 38, 4},   {6, 42, 6},   {8, 46, 8},
        {5, 11, 8},   {6, 10, 14},  {8, 12, 18},  {10, 15, 21}, {11, 16, 25}, {13, 18, 28}, {14, 20, 32}, {16, 22, 36},
        {23, 6, 2},   {25, 8, 2},   {28, 9, 3},   {31, 11, 5},  {33, 14, 6},  {36, 16, 9},  {39, 19, 11}, {41, 24, 17},
        {44, 27, 18}, {47, 31, 23}, {49, 34, 27}, {52, 37, 30}, {55, 41, 33}, {57, 44, 37}, {60, 48, 40}, {63, 52, 45},
        {7, 12, 13},  {9, 15, 13},  {11, 17, 12}, {15, 19, 14}, {20, 21, 17}, {24, 23, 20}, {27, 26, 23}, {31, 29, 25},
        {34, 32, 28}, {38, 35, 31}, {41, 38, 33}, {45, 40, 36}, {48, 43, 39}, {52, 46, 41}, {55, 48, 44}, {59, 51, 47},
        {8, 8, 11},   {11, 10, 14}, {15, 13, 18}, {18, 17, 21}, {22, 20, 24}, {26, 23, 28}, {30, 26, 31}, {35, 30, 35},
        {38, 33, 38}, {42, 37, 41}, {45, 41, 44}, {49, 45, 47}, {52, 49, 50}, {56, 53, 54}, {59, 57, 57}, {63, 62, 62}};
    // Row i belongs to entry 96 + i: the greens fill 96 to 103, the next eight rows 104 to 111,
    // and the three blocks of sixteen run up to 159.
    for (int i = 0; i < 64; ++i) want[96 + i] = {runs[i][0], runs[i][1], runs[i][2]};
    want[255] = {63, 63, 63};
    for (int i = 0; i < 256; ++i) EXPECT_EQ(entry(palette_default, i), want[i]) << "entry " << i;
}

TEST(Palette, LoadCopiesTheStoredPaletteAndKeepsEntry255White)
{
    // palette_working is shared by the whole program, so the test puts its bytes back at the end.
    // The checks are EXPECTs, which do not leave the function, so the restore is reached even
    // after a failure.
    uint8_t saved[768];
    std::memcpy(saved, palette_working, sizeof saved);
    std::memset(palette_working, 0, sizeof palette_working);
    palette_working[255 * 3] = 1;
    palette_load(5);   // keep: only entry 255 changes
    // Entry 15 is white in the stored palette, so black here proves that nothing was copied over
    // the zeroed bytes.
    EXPECT_EQ(entry(palette_working, 15), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(entry(palette_working, 255), (std::array<int, 3>{63, 63, 63}));
    palette_load(0);
    EXPECT_EQ(std::memcmp(palette_working, palette_default, sizeof palette_working), 0);
    std::memcpy(palette_working, saved, sizeof saved);
}

}  // namespace

#include "vxflight/dynamics/transition.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/view/camera.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

namespace {

// Each test starts with the stored palette loaded, no brightness applied and the player's craft on
// a surface with a 1,440-minute day. The globals it borrows are saved first and put back
// afterwards.
class PalettePulse : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(saved, palette_working, sizeof saved);
        saved_daylight = palette_daylight;
        saved_player = player_object;
        saved_minute = game_minute;
        palette_load(0);
        palette_daylight = -1;
        // The clear comes before kind and entrance are set, so that it cannot undo them.
        region_clear(&surface);
        surface.kind = 2;
        site.value_20 = 1440;   // the planet site's day length
        surface.entrance = &site;
        craft.region_ptr = &surface;
        player_object = &craft;
    }
    // player_object and viewed_region may point at members of this fixture, so they must let go of
    // them before the fixture is destroyed.
    void TearDown() override
    {
        std::memcpy(palette_working, saved, sizeof saved);
        palette_daylight = saved_daylight;
        player_object = saved_player;
        game_minute = saved_minute;
        viewed_region = nullptr;
        tacops_scale_level = 0;
    }
    uint8_t saved[768];
    int32_t saved_daylight = -1, saved_minute = 0;
    dynamic* saved_player = nullptr;
    region surface{}, other{};
    region_site site;
    dynamic craft;
};

TEST_F(PalettePulse, TheDaysBrightnessTintsEntries240To254)
{
    struct Case {
        uint32_t minute;   // of 1,440
        int b;
        std::array<int, 3> e240, e247, e254;
    };
    // The phase is minute * 1,000 / day length, rounded down: 355 gives 246 and 356 gives 247.
    // Blue equals b throughout. Entry 240 has red and green at three quarters of b (17 gives 12),
    // and entry 247 lies halfway between 240 and 254: at b = 20 its red is (15 + 40) / 2 = 27.
    const Case cases[] = {
        {0, 10, {7, 7, 10}, {9, 8, 10}, {12, 10, 10}},        // night: phase below 240
        {355, 16, {12, 12, 16}, {21, 14, 16}, {30, 16, 16}},  // phase 246
        {356, 17, {12, 12, 17}, {24, 14, 17}, {37, 17, 17}},  // phase 247
        {360, 20, {15, 15, 20}, {27, 17, 20}, {40, 20, 20}},  // phase 250
        {720, 60, {45, 45, 60}, {54, 52, 60}, {63, 60, 60}},  // midday
        {1439, 10, {7, 7, 10}, {9, 8, 10}, {12, 10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minute);
        // With -1 the update has to write, so the result of a row does not depend on the
        // brightness the row before it left.
        palette_daylight = -1;
        EXPECT_TRUE(palette_daylight_update(c.minute, 1440));
        EXPECT_EQ(palette_daylight, c.b);
        EXPECT_EQ(entry(palette_working, 240), c.e240);
        EXPECT_EQ(entry(palette_working, 247), c.e247);
        EXPECT_EQ(entry(palette_working, 254), c.e254);
        // Entries 239 and 255 border the tinted range and must stay as they were.
        EXPECT_EQ(entry(palette_working, 239), entry(palette_default, 239));
        EXPECT_EQ(entry(palette_working, 255), (std::array<int, 3>{63, 63, 63}));
    }
}

TEST_F(PalettePulse, WritesOnlyWhenTheBrightnessChanges)
{
    EXPECT_TRUE(palette_daylight_update(720, 1440));
    // A marker: a write at b = 60 would turn this 1 into 54, so its survival proves that the
    // palette was not touched.
    palette_working[247 * 3] = 1;
    EXPECT_FALSE(palette_daylight_update(900, 1440)) << "all day b stays 60";
    EXPECT_EQ(palette_working[247 * 3], 1);
    // A load returns the entries to black; they stay so until -1 forces a write.
    palette_load(0);
    // palette_load does not reset palette_daylight. It still holds 60, so the update sees no
    // change and leaves the loaded black in place.
    EXPECT_FALSE(palette_daylight_update(720, 1440));
    EXPECT_EQ(entry(palette_working, 247), (std::array<int, 3>{0, 0, 0}));
    transit_set_player_mode(nullptr, 0);
    EXPECT_EQ(palette_daylight, -1) << "a change of control resets it";
    EXPECT_TRUE(palette_daylight_update(720, 1440));
    EXPECT_EQ(entry(palette_working, 247), (std::array<int, 3>{54, 52, 60}));
    // A day of length 0 leaves the palette alone.
    palette_daylight = -1;
    palette_load(0);
    EXPECT_FALSE(palette_daylight_update(720, 0));
    EXPECT_EQ(palette_daylight, -1);
    EXPECT_EQ(entry(palette_working, 247), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(PalettePulse, OnlySurfacesThatFollowTheDay)
{
    // Midday gives b = 60, so a write is sure to turn entry 247 from black to a visible colour.
    game_minute = 720;
    struct Case {
        const char* name;
        int kind;
        bool map_region, scale;
        bool writes;
    };
    const Case cases[] = {
        {"day surface", 2, false, false, true},   {"space", 0, false, false, false},
        {"surface without bit 2", 1, false, false, false}, {"map at scale 0", 2, true, false, false},
        {"map zoomed in", 2, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        palette_load(0);
        palette_daylight = -1;
        region* shown = &surface;
        if (c.map_region) {
            // The map shows the surface while the craft is elsewhere.
            region_clear(&other);
            // The craft stands in a freshly cleared region, so a write in the map rows can come
            // only from the region the map shows.
            craft.region_ptr = &other;
            viewed_region = &surface;
            tacops_scale_level = c.scale ? 2 : 0;
        } else {
            craft.region_ptr = &surface;
            viewed_region = nullptr;
        }
        shown->kind = uint8_t(c.kind);
        palette_pulse();
        // The remembered brightness and the palette bytes are checked apart, since one could
        // change without the other.
        EXPECT_EQ(palette_daylight != -1, c.writes);
        EXPECT_EQ(entry(palette_working, 247) != (std::array<int, 3>{0, 0, 0}), c.writes);
    }
    // The last row leaves the zoomed-in map on a day surface, where a pulse writes. Without a
    // player object it must not write even then.
    player_object = nullptr;
    palette_daylight = -1;
    palette_pulse();
    EXPECT_EQ(palette_daylight, -1) << "no controlled object";
}

}  // namespace
