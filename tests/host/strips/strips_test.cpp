// The strip builder: every strip decodes to exactly the input triangles with
// their winding, for meshes of every shape the models give it.
#include "host/strips/strips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>

namespace {

using Tri = std::array<uint16_t, 3>;

// Rotates the triangle until its smallest index leads. Rotation keeps the winding, so {2, 1, 3}
// becomes {1, 3, 2} and still differs from {1, 2, 3}, the same corners wound the other way.
Tri canonical(Tri t)
{
    while (t[0] > t[1] || t[0] > t[2])
        t = {t[1], t[2], t[0]};
    return t;
}

// Turns a triangle list into a form that two lists can be compared in, whatever the order of their
// triangles or the corner each starts at. Triangles with a repeated index are dropped, while
// duplicates stay, so the number of copies has to match too.
std::vector<Tri> as_sorted(const std::vector<uint16_t>& list)
{
    std::vector<Tri> t;
    for (size_t i = 0; i + 2 < list.size(); i += 3)
        if (list[i] != list[i + 1] && list[i + 1] != list[i + 2] && list[i] != list[i + 2])
            t.push_back(canonical({list[i], list[i + 1], list[i + 2]}));
    std::sort(t.begin(), t.end());
    return t;
}

// A grid of w x h quads, two triangles each, wound one way.
std::vector<uint16_t> grid(int w, int h)
{
    std::vector<uint16_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Vertices are numbered row by row, w + 1 to a row. In a grid 3 wide, the quad at x =
            // 1, y = 1 has a = 5, b = 6, c = 9, d = 10.
            const uint16_t a = uint16_t(y * (w + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + w + 1),
                           d = uint16_t(c + 1);
            // The shared edge runs c to b in the first triangle and b to c in the second, which is
            // what gives both the same winding.
            out.insert(out.end(), {a, c, b, b, c, d});
        }
    return out;
}

// A closed box: 8 corners, 12 triangles wound outwards.
std::vector<uint16_t> box()
{
    return {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
            2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
}

// Triangles of random corners, with no regard for shared edges or matching winding. Draws with a
// repeated index are thrown away and drawn again, so `vertices` must be at least 3 or the loop
// never ends. Few vertices force repeats: 12 allow only 440 different wound triangles, so a list
// of 900 must hold duplicates.
std::vector<uint16_t> random_soup(unsigned seed, int triangles, int vertices)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, vertices - 1);
    std::vector<uint16_t> out;
    while (int(out.size()) < 3 * triangles) {
        const uint16_t a = uint16_t(pick(rng)), b = uint16_t(pick(rng)), c = uint16_t(pick(rng));
        if (a != b && b != c && a != c)
            out.insert(out.end(), {a, b, c});
    }
    return out;
}

struct StripCase {
    const char* name;
    std::vector<uint16_t> list;
};

// The parameter is an index into cases().
class StripDecode : public ::testing::TestWithParam<int> {};

std::vector<StripCase> cases()
{
    std::vector<uint16_t> twice = box();
    const std::vector<uint16_t> b = box();
    twice.insert(twice.end(), b.begin(), b.end()); // every triangle given twice
    std::vector<uint16_t> high = grid(3, 3);
    // The 3x3 grid has vertices 0 to 15, which become 65000 to 65015 and still fit in 16 bits.
    for (uint16_t& i : high)
        i = uint16_t(i + 65000); // indices near the top of the 16-bit range
    std::vector<uint16_t> apart = {0, 1, 2, 10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42};
    return {
        {"one triangle", {4, 9, 7}},
        {"two triangles sharing an edge", {0, 1, 2, 2, 1, 3}},
        {"two triangles wound against each other", {0, 1, 2, 1, 2, 3}},
        {"grid 1x1", grid(1, 1)},
        {"grid 7x5", grid(7, 5)},
        {"grid 40x40", grid(40, 40)},
        {"closed box", box()},
        {"duplicated triangles", twice},
        {"isolated triangles (odd count)", apart},
        {"high indices", high},
        {"random soup", random_soup(7, 500, 60)},
        {"random soup, dense", random_soup(11, 900, 12)},
    };
}

TEST_P(StripDecode, OneStitchedStripHoldsEveryTriangleWithItsWinding)
{
    const StripCase c = cases()[size_t(GetParam())];
    // The setters take no object, so their values carry over from test to test; each one is set
    // here before generating.
    strips::SetCacheSize(24);
    strips::SetStitchStrips(true);
    strips::DisableRestart();
    strips::SetListsOnly(false);
    strips::SetMinStripSize(0);
    strips::PrimitiveGroup* groups = nullptr;
    uint16_t n = 0;
    ASSERT_TRUE(strips::GenerateStrips(c.list.data(), uint32_t(c.list.size()), &groups, &n, true)) << c.name;
    ASSERT_EQ(n, 1) << c.name;
    EXPECT_EQ(groups[0].type, strips::GroupStrip);
    const std::vector<uint16_t> back = strips::DecodeStrip(groups[0].indices, groups[0].numIndices);
    EXPECT_EQ(as_sorted(back), as_sorted(c.list)) << c.name;
    // as_sorted drops degenerate triangles, so the comparison above can't see any left in the
    // decoded list; the plain size does.
    EXPECT_EQ(back.size(), c.list.size()) << c.name << ": a triangle decoded twice or lost";
    delete[] groups;
}

INSTANTIATE_TEST_SUITE_P(Meshes, StripDecode, ::testing::Range(0, int(cases().size())));

TEST(Strips, GridStripsAreShorterThanTheirList)
{
    const std::vector<uint16_t> g = grid(20, 20);
    strips::SetStitchStrips(true);
    strips::PrimitiveGroup* groups = nullptr;
    uint16_t n = 0;
    ASSERT_TRUE(strips::GenerateStrips(g.data(), uint32_t(g.size()), &groups, &n, true));
    // 400 quads make 2400 list indices, so the strip must stay under 1600, or two per triangle.
    EXPECT_LT(groups[0].numIndices, g.size() * 2 / 3);
    delete[] groups;
}

TEST(Strips, DegenerateInputTrianglesAreDroppedAndEmptyInputGivesAnEmptyStrip)
{
    const std::vector<uint16_t> list = {0, 0, 1, 0, 1, 2, 3, 3, 3};
    strips::SetStitchStrips(true);
    strips::PrimitiveGroup* groups = nullptr;
    uint16_t n = 0;
    ASSERT_TRUE(strips::GenerateStrips(list.data(), uint32_t(list.size()), &groups, &n, true));
    ASSERT_EQ(n, 1);
    // Compared without as_sorted, so the starting corner must match as well.
    EXPECT_EQ(strips::DecodeStrip(groups[0].indices, groups[0].numIndices), (std::vector<uint16_t>{0, 1, 2}));
    delete[] groups;

    // Empty input still yields one group, whose array is the caller's to delete.
    ASSERT_TRUE(strips::GenerateStrips(nullptr, 0, &groups, &n, true));
    ASSERT_EQ(n, 1);
    EXPECT_EQ(groups[0].numIndices, 0u);
    delete[] groups;
    EXPECT_FALSE(strips::GenerateStrips(nullptr, 3, &groups, &n, true));
}

TEST(Strips, UnstitchedAndListOnlyGroupsHoldTheSameTriangles)
{
    const std::vector<uint16_t> list = random_soup(3, 200, 40);
    // Mode 0 leaves strips unstitched, mode 1 stitches with a minimum strip size of 3, and mode 2
    // asks for lists only.
    for (int mode = 0; mode < 3; ++mode) {
        strips::SetStitchStrips(mode != 0);
        strips::SetListsOnly(mode == 2);
        strips::SetMinStripSize(mode == 1 ? 3 : 0);
        strips::PrimitiveGroup* groups = nullptr;
        uint16_t n = 0;
        ASSERT_TRUE(strips::GenerateStrips(list.data(), uint32_t(list.size()), &groups, &n, true)) << mode;
        std::vector<uint16_t> all;
        for (int g = 0; g < n; ++g) {
            // A strip group has to be decoded first, while a list group already holds three
            // indices per triangle.
            const std::vector<uint16_t> t = groups[g].type == strips::GroupStrip
                                                ? strips::DecodeStrip(groups[g].indices, groups[g].numIndices)
                                                : std::vector<uint16_t>(groups[g].indices,
                                                                        groups[g].indices + groups[g].numIndices);
            all.insert(all.end(), t.begin(), t.end());
        }
        EXPECT_EQ(as_sorted(all), as_sorted(list)) << mode;
        if (mode == 0) {
            EXPECT_GT(n, 1);
        }
        delete[] groups;
    }
    // Put back because other tests here set only stitching and decode the first group as a strip.
    strips::SetStitchStrips(true);
    strips::SetListsOnly(false);
    strips::SetMinStripSize(0);
}

} // namespace
