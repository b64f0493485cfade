// The stored palette's colours and what palette_load copies from it.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "vxflight/menus/menu.h"

namespace {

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
    for (int i = 0; i < 768; ++i)
        EXPECT_LE(palette_default[i], 63) << "byte " << i;
}

TEST(Palette, LoadCopiesTheStoredPaletteAndKeepsEntry255White)
{
    uint8_t saved[768];
    std::memcpy(saved, palette_working, sizeof saved);
    std::memset(palette_working, 0, sizeof palette_working);
    palette_working[255 * 3] = 1;
    palette_load(5);   // keep: only entry 255 changes
    EXPECT_EQ(entry(palette_working, 15), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(entry(palette_working, 255), (std::array<int, 3>{63, 63, 63}));
    palette_load(0);
    EXPECT_EQ(std::memcmp(palette_working, palette_default, sizeof palette_working), 0);
    std::memcpy(palette_working, saved, sizeof saved);
}

}  // namespace

#include "vxflight/dynamics/transition.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

namespace {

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
        region_clear(&surface);
        surface.kind = 2;
        surface.entrance = &site;
        craft.region_ptr = &surface;
        player_object = &craft;
    }
    void TearDown() override
    {
        std::memcpy(palette_working, saved, sizeof saved);
        palette_daylight = saved_daylight;
        player_object = saved_player;
        game_minute = saved_minute;
        tacops_region = nullptr;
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
        palette_daylight = -1;
        EXPECT_TRUE(palette_daylight_update(c.minute, 1440));
        EXPECT_EQ(palette_daylight, c.b);
        EXPECT_EQ(entry(palette_working, 240), c.e240);
        EXPECT_EQ(entry(palette_working, 247), c.e247);
        EXPECT_EQ(entry(palette_working, 254), c.e254);
        EXPECT_EQ(entry(palette_working, 239), entry(palette_default, 239));
        EXPECT_EQ(entry(palette_working, 255), (std::array<int, 3>{63, 63, 63}));
    }
}

TEST_F(PalettePulse, WritesOnlyWhenTheBrightnessChanges)
{
    EXPECT_TRUE(palette_daylight_update(720, 1440));
    palette_working[247 * 3] = 1;
    EXPECT_FALSE(palette_daylight_update(900, 1440)) << "all day b stays 60";
    EXPECT_EQ(palette_working[247 * 3], 1);
    // A load returns the entries to black; they stay so until -1 forces a write.
    palette_load(0);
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
            craft.region_ptr = &other;
            tacops_region = &surface;
            tacops_scale_level = c.scale ? 2 : 0;
        } else {
            craft.region_ptr = &surface;
            tacops_region = nullptr;
        }
        shown->kind = uint8_t(c.kind);
        palette_pulse();
        EXPECT_EQ(palette_daylight != -1, c.writes);
        EXPECT_EQ(entry(palette_working, 247) != (std::array<int, 3>{0, 0, 0}), c.writes);
    }
    player_object = nullptr;
    palette_daylight = -1;
    palette_pulse();
    EXPECT_EQ(palette_daylight, -1) << "no controlled object";
}

}  // namespace
