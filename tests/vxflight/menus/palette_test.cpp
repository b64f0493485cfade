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
    palette_load(5, 0);   // keep: only entry 255 changes
    EXPECT_EQ(entry(palette_working, 15), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(entry(palette_working, 255), (std::array<int, 3>{63, 63, 63}));
    palette_load(0, 0);
    EXPECT_EQ(std::memcmp(palette_working, palette_default, sizeof palette_working), 0);
    std::memcpy(palette_working, saved, sizeof saved);
}

}  // namespace
