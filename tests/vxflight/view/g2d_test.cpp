// The 2-D drawing layer on the recording null device: clipping, the extents
// of boxes and rectangles, brackets, circles, markers, static, the frame
// clear and the overlays, begin/end and materials.
#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "host/win/crand.h"
#include "tests/engine/graphics/batch2d_fixture.h"
#include "vxflight/menus/menu.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "engine/graphics/displaydevice.h"
#include "vxflight/view/camera.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/worldframe.h"

using namespace gpu;

namespace {

// Bounds of the vertices drawn. Exact comparison of floats works because the expected edges are
// whole pixel numbers, which a float holds exactly.
struct Extent {
    float x0, y0, x1, y1;
    bool operator==(const Extent& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

// Fixture that saves the flash, blink and view globals, installs a palette whose colours can be
// traced back to their index, and turns the recorded draws into extents, points or spans for
// comparison.
class G2dTest : public btest::BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        saved_flash_colour_ = flash_colour;
        saved_flash_level_ = screen_flash_level;
        saved_blink_ = fast_blink;
        saved_view_state_ = view_state;
        fast_blink = 0;
        // Entry i is pure red of strength i & 63, so a drawn colour tells which index was asked
        // for: 40 comes out as red 160.
        for (int i = 0; i < 256; ++i) {
            palette_working[i * 3] = uint8_t(i & 63);
            palette_working[i * 3 + 1] = 0;
            palette_working[i * 3 + 2] = 0;
        }
        // Entry 255 is the exception, white, and comes out as 0xFC in each channel because 63 * 4
        // = 252.
        palette_working[255 * 3] = palette_working[255 * 3 + 1] = palette_working[255 * 3 + 2] = 63;
    }
    void TearDown() override
    {
        flash_colour = saved_flash_colour_;
        screen_flash_level = saved_flash_level_;
        fast_blink = saved_blink_;
        view_state = saved_view_state_;
        // Leaves no begun state behind for the next test, and does so before the base fixture is
        // torn down.
        g2d_end();
        BatchTest::TearDown();
    }
    // Every vertex drawn since the last forget, in order.
    std::vector<Vertex2D> drawn()
    {
        std::vector<Vertex2D> out;
        for (const DrawRecord& d : draws()) {
            std::vector<Vertex2D> v = vertices<Vertex2D>(d);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }
    Extent extent()
    {
        std::vector<Vertex2D> v = drawn();
        // Starts inside out, so the first vertex sets all four sides. With nothing drawn it stays
        // that way and equals no real box.
        Extent b{1e9f, 1e9f, -1e9f, -1e9f};
        for (const Vertex2D& p : v) {
            b.x0 = std::min(b.x0, p.x);
            b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x);
            b.y1 = std::max(b.y1, p.y);
        }
        return b;
    }
    // The pixel of each point drawn (point vertices sit half a pixel up-left).
    std::set<std::pair<int, int>> points()
    {
        // A set, so a pixel drawn twice counts once; tests of points cannot see repeats.
        std::set<std::pair<int, int>> out;
        // Adding a half undoes the shift before the cast: pixel 50 is drawn at 49.5 and comes back
        // as 50.
        for (const DrawRecord& d : draws())
            if (d.primitive_type == pt::point_list)
                for (const Vertex2D& v : vertices<Vertex2D>(d)) out.insert({int(v.x + 0.5f), int(v.y + 0.5f)});
        return out;
    }
    // Each span drawn as (row, first column, last column).
    std::vector<std::array<int, 3>> spans()
    {
        std::vector<std::array<int, 3>> out;
        for (const DrawRecord& d : draws()) {
            if (d.primitive_type != pt::line_list) continue;
            std::vector<Vertex2D> v = vertices<Vertex2D>(d);
            // Two vertices make a line. The row is taken from the first one alone, so the result
            // describes horizontal lines; for a vertical side it gives just one end. Columns are
            // sorted, so the drawing direction does not matter.
            for (size_t i = 0; i + 1 < v.size(); i += 2) {
                const int a = int(v[i].x + 0.5f), b = int(v[i + 1].x + 0.5f);
                out.push_back({int(v[i].y + 0.5f), std::min(a, b), std::max(a, b)});
            }
        }
        return out;
    }
    // Drops the recorded draws so that the next check sees only what follows it.
    void forget()
    {
        draws().clear();
    }

private:
    uint32_t saved_flash_colour_ = 0;
    int32_t saved_flash_level_ = 0;
    int32_t saved_blink_ = 0;
    int32_t saved_view_state_ = 0;
};

}  // namespace

TEST_F(G2dTest, ClipLineCutsToTheInclusiveRectangleAndMayHandTheEndsBackExchanged)
{
    // The order is left, top, right, bottom, and all four bounds belong to the visible area.
    g2d_set_clip(10, 20, 100, 80);
    EXPECT_EQ(g2d_clip.left, 10);
    EXPECT_EQ(g2d_clip.right, 100);
    EXPECT_EQ(g2d_clip.top, 20);
    EXPECT_EQ(g2d_clip.bottom, 80);
    struct Case {
        const char* what;
        G2dLine in;
        int result;
        G2dLine out;
    };
    // A result of 0 means that something is left to draw, 1 that nothing is. In the
    // corner-to-corner case, cutting 10 rows off the far end moves 10 * 110 / 80 = 13.75 columns;
    // the fraction of the step is dropped, giving 110 - 13 = 97 where rounding 96.25 would give
    // 96. The extreme ends lie 4,000,000,000 apart, more than a signed 32-bit integer holds.
    const Case cases[] = {
        {"inside", {20, 30, 40, 50}, 0, {20, 30, 40, 50}},
        {"wholly left", {0, 30, 5, 70}, 1, {}},
        {"wholly below", {20, 90, 60, 95}, 1, {}},
        {"first end inside: the ends come back exchanged", {50, 50, 150, 50}, 0, {100, 50, 50, 50}},
        {"second end inside: kept in order", {150, 50, 50, 50}, 0, {100, 50, 50, 50}},
        {"across both sides", {0, 50, 200, 50}, 0, {100, 50, 10, 50}},
        {"below and right, cut on the bottom first", {50, 50, 110, 110}, 0, {80, 80, 50, 50}},
        {"a one-row step", {15, 81, 16, 80}, 0, {16, 80, 16, 80}},
        {"corner to corner past both", {0, 10, 110, 90}, 0, {97, 80, 13, 20}},
        {"outside two regions, missing the rectangle", {0, 75, 20, 100}, 1, {}},
        {"touching the corner only", {0, 70, 30, 100}, 0, {10, 80, 10, 80}},
        {"the bottom-right pixel itself", {100, 80, 100, 80}, 0, {100, 80, 100, 80}},
        {"extreme ends", {-2000000000, 50, 2000000000, 50}, 0, {100, 50, 10, 50}},
    };
    for (const Case& c : cases) {
        const int r = g2d_clip_line(c.in.x0, c.in.y0, c.in.x1, c.in.y1);
        EXPECT_EQ(r, c.result) << c.what;
        // The clipped ends are compared only for an accepted line; after a rejection
        // g2d_clipped_line carries no promised value.
        if (r == 0 && c.result == 0) {
            EXPECT_EQ(g2d_clipped_line.x0, c.out.x0) << c.what;
            EXPECT_EQ(g2d_clipped_line.y0, c.out.y0) << c.what;
            EXPECT_EQ(g2d_clipped_line.x1, c.out.x1) << c.what;
            EXPECT_EQ(g2d_clipped_line.y1, c.out.y1) << c.what;
        }
    }
}

TEST_F(G2dTest, FillBoxAndFillRectExtents)
{
    g2d_fill_rect(0, 10, 0, 10, 0xFF112233u);
    EXPECT_EQ(extent(), (Extent{0, 0, 10, 10})) << "right and bottom are the quad's far edges: pixels 0..9";
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].state->render[rs::dest_blend], blend::inv_src_alpha);
    EXPECT_EQ(draws()[0].state->render[rs::zenable], 0u);
    // Almost at the far depth of 1, whereas g2d_fill_box below draws at the near depth 0.01.
    EXPECT_FLOAT_EQ(drawn()[0].z, 0.999999f);
    forget();

    g2d_fill_box(0, 0, 10, 10, 0xFF112233u, 0);
    EXPECT_EQ(extent(), (Extent{0, 0, 11, 11})) << "inclusive corners: pixels 0..10";
    EXPECT_FLOAT_EQ(drawn()[0].z, 0.01f);
    forget();

    g2d_fill_box(10, 10, 0, 0, 0xFF112233u, 0);
    EXPECT_EQ(extent(), (Extent{0, 0, 11, 11})) << "corners in any order draw the same box";
    forget();

    g2d_set_clip(5, 5, 8, 100);
    g2d_fill_box(0, 0, 10, 10, 0xFF112233u, 1);
    // Columns 0 to 10 are cut to 5 to 8 and rows to 5 to 10; the quad's far edges lie one further,
    // at 9 and 11.
    EXPECT_EQ(extent(), (Extent{5, 5, 9, 11})) << "cut to the clip's inclusive bounds";
    forget();
    // The first box starts right of column 8, the second below row 100. The last argument turns
    // clipping on, and the same first box is drawn once it is 0.
    g2d_fill_box(20, 0, 30, 10, 0xFF112233u, 1);
    g2d_fill_box(0, 101, 3, 110, 0xFF112233u, 1);
    EXPECT_TRUE(draws().empty()) << "a box wholly outside draws nothing";
    g2d_fill_box(20, 0, 30, 10, 0xFF112233u, 0);
    EXPECT_EQ(draws().size(), 1u) << "without the flag nothing is cut";
}

TEST_F(G2dTest, RectanglesAndBracketsDrawTheirSidesAndTicks)
{
    g2d_rect(10, 10, 30, 20, 5, 0);
    std::vector<std::array<int, 3>> s = spans();
    ASSERT_EQ(s.size(), 4u);
    // Spans 0 and 1 are the top and bottom sides. The other two are the upright sides, for which
    // spans() gives no full extent, so they are only counted.
    EXPECT_EQ(s[0], (std::array<int, 3>{10, 10, 30}));
    EXPECT_EQ(s[1], (std::array<int, 3>{20, 10, 30}));
    forget();

    g2d_bracket_rect(10, 10, 30, 20, 5, 0);  // narrower than 32: ticks of one pixel
    s = spans();
    ASSERT_EQ(s.size(), 6u);
    // The first two of the six lines are skipped; the last four are the ticks, left and right on
    // the top row, then on the bottom row.
    std::vector<std::array<int, 3>> ticks(s.begin() + 2, s.end());
    const std::vector<std::array<int, 3>> expected = {{10, 10, 11}, {10, 29, 30}, {20, 10, 11}, {20, 29, 30}};
    EXPECT_EQ(ticks, expected);
    forget();

    g2d_bracket_rect(0, 0, 100, 50, 5, 0);
    s = spans();
    ASSERT_EQ(s.size(), 6u);
    // 100 / 32 = 3 in whole numbers, so the ticks run from 0 to 3 and from 97 to 100.
    EXPECT_EQ(s[2], (std::array<int, 3>{0, 0, 3})) << "a 32nd of the width";
    EXPECT_EQ(s[3], (std::array<int, 3>{0, 97, 100}));
}

TEST_F(G2dTest, LinesTakeTheWorkingPaletteAndRawColours)
{
    g2d_line(0, 0, 5, 5, 40, 0);
    g2d_line_rgb(0, 0, 5, 5, 0x12345678u, 0);
    g2d_hline(0, 5, 3, 255);
    std::vector<Vertex2D> v = drawn();
    ASSERT_EQ(v.size(), 6u);
    // A palette component is multiplied by 4 to reach eight bits, and the line is made opaque. The
    // raw colour of the next line passes through untouched, its alpha 0x12 included.
    EXPECT_EQ(v[0].colour, 0xFF000000u | (40u * 4) << 16);
    EXPECT_EQ(v[2].colour, 0x12345678u);
    EXPECT_EQ(v[4].colour, 0xFFFCFCFCu);
}

// Lines given together draw the vertices of one line call each, clipped
// alike, in one draw of the device.
TEST_F(G2dTest, LinesTogetherDrawAsOneLineCallEach)
{
    g2d_set_clip(10, 10, 100, 100);
    // One line inside, one cut on both sides, one wholly outside, one cut at top and bottom, and
    // one of a single pixel, which must not be dropped as empty.
    const G2dLine lines[] = {{20, 20, 80, 20}, {5, 50, 150, 50}, {200, 200, 300, 300}, {50, 5, 50, 120}, {30, 30, 30, 30}};
    for (int clip : {0, 1}) {
        forget();
        for (const G2dLine& l : lines) g2d_line_rgb(l.x0, l.y0, l.x1, l.y1, 0x80FFC000u, clip);
        const std::vector<Vertex2D> each = drawn();
        const size_t each_draws = draws().size();
        forget();
        g2d_lines_rgb(lines, 5, 0x80FFC000u, clip);
        // With clipping, four of the five lines remain, hence 8 vertices. They are compared byte
        // by byte with the single calls, so position, depth and colour must match exactly.
        const std::vector<Vertex2D> together = drawn();
        ASSERT_EQ(together.size(), each.size()) << clip;
        EXPECT_EQ(together.size(), clip ? 8u : 10u) << "the line wholly outside is left out when clipped";
        for (size_t i = 0; i < each.size(); ++i)
            EXPECT_EQ(std::memcmp(&together[i], &each[i], sizeof(Vertex2D)), 0) << clip << " vertex " << i;
        // Single calls cost one draw for each visible line; the joint call needs one draw however
        // many lines it is given.
        EXPECT_EQ(each_draws, clip ? 4u : 5u);
        EXPECT_EQ(draws().size(), 1u);
    }
    forget();
    g2d_lines_rgb(lines, 0, 0x80FFC000u, 1);
    EXPECT_TRUE(draws().empty());
}

TEST_F(G2dTest, CirclesAreSymmetricAndClipped)
{
    g2d_circle(50, 50, 5, 9, 200);
    std::set<std::pair<int, int>> p = points();
    ASSERT_FALSE(p.empty());
    for (const auto& [x, y] : p) {
        // Mirrors each pixel left to right, top to bottom and across the diagonal through the
        // centre 50, 50. Together these give the eightfold symmetry of a circle.
        EXPECT_TRUE(p.count({100 - x, y}) && p.count({x, 100 - y}) && p.count({50 + (y - 50), 50 + (x - 50)}))
            << x << ", " << y;
        const int dx = x - 50, dy = y - 50;
        // Whole pixels cannot lie exactly on radius 5, so their distance may be off by up to three
        // quarters of a pixel.
        EXPECT_NEAR(std::sqrt(double(dx * dx + dy * dy)), 5.0, 0.75);
    }
    EXPECT_TRUE(p.count({45, 50}) && p.count({55, 50}) && p.count({50, 45}) && p.count({50, 55}));
    EXPECT_EQ(drawn()[0].colour >> 24, 200u);
    forget();

    g2d_fill_circle(50, 50, 4, 9, 255);
    // The set ignores a row that is drawn more than once with the same span.
    std::set<std::array<int, 3>> rows;
    for (const auto& s : spans()) rows.insert(s);
    for (int y = 46; y <= 54; ++y) {
        bool found = false;
        for (const auto& s : rows)
            if (s[0] == y) {
                found = true;
                // A span centred on column 50 has ends that add up to 100, as 46 + 54 does on the
                // middle row.
                EXPECT_EQ(s[1] + s[2], 100) << "spans are centred, row " << y;
            }
        EXPECT_TRUE(found) << "row " << y;
    }
    EXPECT_TRUE(rows.count({50, 46, 54}));
    forget();

    // The right bound cuts the disc just left of its centre column, so no span may end beyond 49.
    g2d_set_clip(0, 0, 49, 479);
    g2d_fill_circle(50, 50, 4, 9, 255);
    for (const auto& s : spans()) EXPECT_LE(s[2], 49);
    forget();
    g2d_fill_circle(10, 10, 0, 9, 255);
    EXPECT_EQ(spans(), (std::vector<std::array<int, 3>>{{10, 10, 10}})) << "radius 0 is one pixel";
}

TEST_F(G2dTest, MarkersClampToTheirRangeAndBlinkOutsideIt)
{
    struct Case {
        int x, min, max;
        int blink;
        bool drawn;
        int apex;
    };
    // Within the range, ends included, a marker is drawn in both blink phases. Outside it, the
    // marker is held at the nearer end and shown only while fast_blink is 0. The apex of an
    // undrawn case is a filler that is not compared.
    const Case cases[] = {
        {50, 40, 60, 0, true, 50}, {50, 40, 60, 1, true, 50},  {30, 40, 60, 0, true, 40},
        {30, 40, 60, 1, false, 0}, {70, 40, 60, 0, true, 60},  {70, 40, 60, 1, false, 0},
        {40, 40, 60, 1, true, 40}, {60, 40, 60, 1, true, 60},
    };
    for (const Case& c : cases) {
        forget();
        batch_streams_reset();
        fast_blink = c.blink;
        g2d_marker_up(c.x, 100, c.min, c.max, 7, 3);
        std::vector<std::array<int, 3>> s = spans();
        if (!c.drawn) {
            EXPECT_TRUE(s.empty()) << c.x << " blink " << c.blink;
            continue;
        }
        ASSERT_EQ(s.size(), 3u) << c.x;
        EXPECT_EQ(s[0], (std::array<int, 3>{100, c.apex, c.apex})) << "apex on top";
        // Three rows were asked for, and each reaches one pixel further to both sides than the one
        // before: widths 1, 3 and 5.
        EXPECT_EQ(s[2], (std::array<int, 3>{102, c.apex - 2, c.apex + 2}));
    }
    fast_blink = 0;
    forget();
    g2d_marker_down(50, 100, 0, 640, 7, 2);
    EXPECT_EQ(spans(), (std::vector<std::array<int, 3>>{{100, 50, 50}, {99, 49, 51}}));
    forget();
    g2d_marker_left(100, 10, 20, 30, 7, 2, 0);  // y below the range: held at 20
    std::vector<Vertex2D> v = drawn();
    // Two passes of two lines with two vertices each: vertices 0 to 3 are the shadow, 4 to 7 the
    // marker itself.
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].colour, 0xFF000000u) << "the black shadow pass comes first";
    // With the half-pixel shift this is pixel 101, 21, so the shadow lies one right of and one
    // below the apex at 100, 20.
    EXPECT_FLOAT_EQ(v[0].x, 100.5f);
    EXPECT_FLOAT_EQ(v[0].y, 20.5f);
    // Index 7 in the test palette: red 7 * 4 = 28 = 0x1C.
    EXPECT_EQ(v[4].colour, 0xFF1C0000u);
    EXPECT_FLOAT_EQ(v[6].x, 100.5f) << "left marker widens to the right";
    EXPECT_FLOAT_EQ(v[6].y, 18.5f);
    forget();
    g2d_marker_right(100, 25, 20, 30, 7, 2, 0);
    v = drawn();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_FLOAT_EQ(v[6].x, 98.5f) << "right marker widens to the left";
}

TEST_F(G2dTest, StaticNoiseLeavesMostRowsEmptyAndStaysOnScreen)
{
    // A fixed seed fills the table the noise draws from, so each run gives the same pattern and
    // the row limits below cannot fail by chance.
    crt_srand(7);
    for (uint16_t& w : random_table) w = uint16_t(crt_rand());
    // The area reaches past the 640 x 480 screen on all four sides, so each side has to be cut.
    g2d_static_noise(-20, -20, 700, 500);
    std::set<std::pair<int, int>> p = points();
    ASSERT_FALSE(p.empty());
    std::set<int> rows;
    for (const auto& [x, y] : p) {
        EXPECT_TRUE(x >= 0 && x < 640 && y >= 0 && y < 480) << x << ", " << y;
        rows.insert(y);
    }
    EXPECT_GT(rows.size(), 20u);
    EXPECT_LT(rows.size(), 120u) << "about one row in eight of 480";
    EXPECT_EQ(drawn()[0].colour, 0xFFFCFCFCu);
    forget();
    g2d_static_noise(-50, 0, 0, 100);
    g2d_static_noise(-50, 0, -10, 100);
    EXPECT_TRUE(draws().empty()) << "nothing lies on screen left of column 0";
}

TEST_F(G2dTest, TheClearTakesTheScaledFlashColour)
{
    struct Case {
        uint32_t colour;
        int32_t level;
        uint32_t clear;
    };
    // The flash colour keeps red in its top byte and its lowest byte has no effect, while the
    // clear colour is opaque with alpha on top. Levels are in thousandths: 255 * 500 / 1000 = 127
    // = 0x7F.
    const Case cases[] = {
        {0xFF0000FFu, 500, 0xFF7F0000u},
        {0x00FFFFFFu, 500, 0xFF007F7Fu},
        {0xFFFFFFFFu, 0, 0xFF000000u},
        {0xA65338FFu, 1000, 0xFFA65338u},
    };
    for (const Case& c : cases) {
        flash_colour = c.colour;
        screen_flash_level = c.level;
        // Earlier calls are dropped so that exactly one clear can be counted for this case.
        renderer->device->calls.clear();
        g2d_clear_screen();
        EXPECT_EQ(renderer->clear_colour, c.clear) << std::hex << c.colour << " at " << std::dec << c.level;
        EXPECT_FLOAT_EQ(renderer->clear_depth, 1.0f);
        int clears = 0;
        for (const CallRecord& r : renderer->device->calls)
            if (r.name == "clear") {
                ++clears;
                EXPECT_EQ(uint32_t(r.args[1]), 7u) << "colour, depth and stencil";
            }
        EXPECT_EQ(clears, 1);
    }
}

TEST_F(G2dTest, OverlaysCoverTheScreenWithTheirCappedColours)
{
    struct Case {
        const char* what;
        void (*draw)();
        uint32_t colour;
    };
    flash_colour = 0x11223300u;
    screen_flash_level = 500;
    // Values are capped at 255: a glare of 300 gives white, one of 40 the grey 0x28, both at alpha
    // 0x7F. The fades put their value into the alpha instead. The flash overlay does the same with
    // its level, 500 becoming 0x7F, and leaves the colour unscaled, unlike the clear.
    const Case cases[] = {
        {"glare 300", [] { g2d_screen_glare(300); }, 0x7FFFFFFFu},
        {"glare 40", [] { g2d_screen_glare(40); }, 0x7F282828u},
        {"fade red 256", [] { g2d_screen_fade_red(256); }, 0xFFFF0000u},
        {"fade red 255", [] { g2d_screen_fade_red(255); }, 0xFFFF0000u},
        {"fade white 100", [] { g2d_screen_fade_white(100); }, 0x64FFFFFFu},
        {"fade white 999", [] { g2d_screen_fade_white(999); }, 0xFFFFFFFFu},
        {"flash overlay", [] { g2d_flash_overlay(); }, 0x7F112233u},
    };
    for (const Case& c : cases) {
        forget();
        c.draw();
        std::vector<Vertex2D> v = drawn();
        ASSERT_EQ(v.size(), 6u) << c.what;
        EXPECT_EQ(v[0].colour, c.colour) << c.what;
        EXPECT_FLOAT_EQ(v[0].z, 0.999999f) << c.what;
        EXPECT_EQ(extent(), (Extent{0, 0, 639, 479})) << c.what;
    }
}

TEST_F(G2dTest, TheStartClipLetsNothingOutsideTheFirstPixelThrough)
{
    // Because the bounds are inclusive, an all-zero clip still admits one pixel, 0, 0.
    g2d_clip = {0, 0, 0, 0};
    g2d_line(-10, 0, 10, 0, 5, 1);
    g2d_hline(0, 100, 3, 5);
    g2d_fill_box(0, 0, 20, 20, 0xFFFFFFFFu, 1);
    g2d_fill_circle(0, 0, 5, 5, 255);
    g2d_circle(10, 10, 5, 5, 255);
    for (const Vertex2D& v : drawn()) {
        // The limit is 1, not 0, because a filled box ends at the far edge of its last pixel. The
        // circle around 10, 10 stays clear of that pixel and leaves no points.
        EXPECT_LE(v.x, 1.0f);
        EXPECT_LE(v.y, 1.0f);
    }
    EXPECT_TRUE(points().empty());
}

TEST_F(G2dTest, ChamferedRectanglesInsetTheirCorners)
{
    g2d_fill_chamfered_rect(10, 10, 30, 20, 3, 0x80FFFFFFu);
    std::vector<std::array<int, 3>> s = spans();
    // Rows 10 to 20 give 11 spans. The inset of 3 shrinks by one a row, so row 10 runs from 13 to
    // 27 and row 13 has the full width.
    ASSERT_EQ(s.size(), 11u);
    EXPECT_EQ(s[0], (std::array<int, 3>{10, 13, 27}));
    EXPECT_EQ(s[3], (std::array<int, 3>{13, 10, 30}));
    EXPECT_EQ(s[10], (std::array<int, 3>{20, 13, 27}));
    // This form adds its colour to what is already there; the one ending in _blend mixes the two
    // by alpha.
    EXPECT_EQ(draws()[0].state->render[rs::dest_blend], blend::one);
    forget();
    g2d_fill_chamfered_rect_blend(10, 10, 30, 20, 3, 0x80FFFFFFu);
    EXPECT_EQ(draws()[0].state->render[rs::dest_blend], blend::inv_src_alpha);
}

TEST_F(G2dTest, TriangleFillsTakeTheirDepthFromTheFirstCorner)
{
    // The third number of a corner selects the depth. The first corner's 6 gives the near 0.01
    // here, and 0xFFF9 in the fan below gives the far 0.999999.
    g2d_fill_triangle(0xFF00FF00u, {10, 20, 6}, {10, 40, 0}, {30, 30, 9});
    std::vector<Vertex2D> v = drawn();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[0].x, 20.0f) << "corners are row, column";
    EXPECT_FLOAT_EQ(v[0].y, 10.0f);
    EXPECT_FLOAT_EQ(v[0].z, 0.01f);
    forget();
    g2d_fill_fan(0xFF00FF00u, {0, 0, 0xFFF9}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}, {5, -5, 0});
    v = drawn();
    // Five corners fan out from the first into three triangles: A B C, A C D and A D E.
    ASSERT_EQ(v.size(), 9u);
    EXPECT_FLOAT_EQ(v[0].z, 0.999999f);
    EXPECT_FLOAT_EQ(v[7].x, 0.0f) << "the third triangle is A, D, E";
    EXPECT_FLOAT_EQ(v[8].x, -5.0f);
    forget();
    g2d_fill_quad(0xFF00FF00u, {0, 0, 7}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0});
    EXPECT_EQ(drawn().size(), 6u);
}

TEST_F(G2dTest, BeginAndEndSetTheUntexturedStateOnceAndMaterialsAreGivenOnce)
{
    // Ends whatever is begun, so the first g2d_begin below really sets the state.
    g2d_end();
    renderer->device->calls.clear();
    g2d_begin();
    EXPECT_TRUE(g2d_begun);
    // A second begin without an end between must be harmless, and one end is enough to close both.
    g2d_begin();
    EXPECT_EQ(renderer->device->state().stage[0][tss::color_op], top::modulate);
    g2d_end();
    EXPECT_FALSE(g2d_begun);
    // Ending also leaves the first texture stage with no texture bound.
    EXPECT_EQ(renderer->device->state().textures[0], nullptr);

    Material red{};
    red.diffuse = {1, 0, 0, 1};
    // The last material is remembered by its address; clearing it keeps the next call from being
    // taken for a repeat.
    g2d_last_material = nullptr;
    view_state = 0;
    g2d_set_material(&red);
    EXPECT_EQ(g2d_last_material, &red);
    // Green tells the two materials apart: red has 0, the default 1.
    EXPECT_FLOAT_EQ(renderer->device->state().material.diffuse.g, 0.0f);
    g2d_set_material(&default_material);
    EXPECT_FLOAT_EQ(renderer->device->state().material.diffuse.g, 1.0f);
    view_state = 32;
    g2d_set_material(&red);
    EXPECT_EQ(g2d_last_material, &default_material) << "the tactical map draws with the default material";
    // The global must not go on pointing at a material when the test ends, as red lives only on
    // this stack.
    g2d_last_material = nullptr;
}

// A screenshot the renderer cannot save is logged; the game goes on, and the
// fatal-error log (kept for real fatal errors) is not written.
TEST(G2dScreenShot, AFailedSaveIsLoggedNotFatal)
{
    testenv::TempDir dir("TalvornShot");
    const std::filesystem::path saved_cwd = std::filesystem::current_path();
    // Both the shot's relative path and the fatal-error log resolve against the current directory,
    // so the check for that log looks in a folder that starts empty.
    std::filesystem::current_path(dir.path());
    // A renderer on which InitDevice was never called has no device to take a picture from, which
    // makes the save fail.
    D3DDisplayDevice no_device;
    D3DDisplayDevice* saved_renderer = g_renderer;
    g_renderer = &no_device;
    FILE* saved_log = DebugLog;
    DebugLog = std::tmpfile();
    ASSERT_NE(DebugLog, nullptr);
    g2d_screen_shot(".\\SHOTS\\PHOTO000.PNG");
    // The stream was just written to, and C requires a reposition before it may be read.
    std::rewind(DebugLog);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof line, DebugLog), nullptr);
    EXPECT_STREQ(line, "Attempt to capture screen shot failed!\n");
    EXPECT_FALSE(std::filesystem::exists("zkFatalError.log"));
    std::fclose(DebugLog);
    DebugLog = saved_log;
    // Must happen before the function returns, since no_device is a local; likewise the current
    // directory is put back before dir goes out of scope.
    g_renderer = saved_renderer;
    std::filesystem::current_path(saved_cwd);
}
