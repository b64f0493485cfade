// The device's economy on the GL back end: draws and clears the caller marks
// unseen are recorded and not rasterised; a slowly varying additive draw over
// the whole target is shaded at the size the caller gives and stretched onto
// the target, and every other draw is drawn as it comes; with the economy
// off, everything is drawn in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tests/host/gpu/gl_fixture.h"

using namespace gpu;
using namespace gputest;

namespace {

int largest_difference(const std::vector<Color>& a, const std::vector<Color>& b)
{
    int most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(channel(a[i], c) - channel(b[i], c)));
    return most;
}

TEST_F(GlDevice, UnseenDrawsAndClearsAreRecordedAndLeaveThePixels)
{
    struct Case {
        bool economy, unseen, drawn;
    } cases[] = {{true, false, true}, {true, true, false}, {false, true, true}};
    dev->recording = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "economy " << c.economy << ", unseen " << c.unseen);
        dev->economy = c.economy;
        dev->set_draws_unseen(false);
        clear(0xFF202020);
        dev->set_draws_unseen(c.unseen);
        dev->draws.clear();
        dev->calls.clear();
        clear(0xFF404040);
        rhw_quad(0, 0, float(W), float(H), 0xFFFF0000);
        EXPECT_EQ(dev->draws.size(), 1u) << "the draw is recorded either way";
        EXPECT_EQ(pixel(32, 32), c.drawn ? 0xFFFF0000u : 0xFF202020u);
        clear(0xFF404040);
        EXPECT_EQ(pixel(32, 32), c.drawn ? 0xFF404040u : 0xFF202020u);
        EXPECT_EQ(std::count_if(dev->calls.begin(), dev->calls.end(), [](const CallRecord& r) { return r.name == "clear"; }), 2)
            << "the clears are recorded either way";
    }
    dev->set_draws_unseen(false);
    dev->economy = true;
    dev->recording = false;
}

// A full-target quad with its texture coordinates 0..1 across and down, and
// a pixel program of them.
class GlCoarseDraws : public GlDevice {
protected:
    void SetUp() override
    {
        GlDevice::SetUp();
        const VertexElement elements[] = {{0, 0, decltype_::float3, 0, declusage::position, 0},
                                          {0, 12, decltype_::float2, 0, declusage::texcoord, 0}, decl_end()};
        ASSERT_EQ(dev->create_vertex_declaration(elements, &decl), ok);
        ASSERT_EQ(dev->create_vertex_shader(
                      ProgramText{"vec4 vertex_main() { v_tex[0] = a_tex0; return vec4(a_position.xyz, 1.0); }", "test"},
                      &vs),
                  ok);
        // A gradient that varies slowly, and stripes 2 pixels wide that a
        // picture of a quarter of the size could not hold.
        ASSERT_EQ(dev->create_pixel_shader(
                      ProgramText{"vec4 pixel_main() { return vec4(v_tex[0].x * 0.5, v_tex[0].y * 0.5, 0.25, 1.0); }", "test"},
                      &smooth),
                  ok);
        ASSERT_EQ(dev->create_pixel_shader(
                      ProgramText{"vec4 pixel_main() { return vec4(step(0.5, fract(v_tex[0].x * 16.0)), 0.0, 0.5, 1.0); }",
                                  "test"},
                      &stripes),
                  ok);
        dev->set_vertex_declaration(decl);
        dev->set_vertex_shader(vs);
    }
    void TearDown() override
    {
        dev->set_draw_resolution(0, 0);
        dev->set_pixel_shader(nullptr);
        dev->set_vertex_shader(nullptr);
        dev->set_vertex_declaration(nullptr);
        for (Shared* o : {static_cast<Shared*>(smooth), static_cast<Shared*>(stripes), static_cast<Shared*>(vs),
                          static_cast<Shared*>(decl)})
            if (o) o->release();
        GlDevice::TearDown();
    }

    // The frame after a quad from (-1, top) to (1, -1) of the program,
    // added onto grey, with the economy as given; `setup` sets further states.
    template <typename Setup>
    std::vector<Color> Drawn(PixelShader* ps, bool economy, float top, Setup setup)
    {
        struct V {
            float x, y, z, u, v;
        };
        const float v_top = (1.0f - top) / 2.0f;
        V quad[4] = {{-1, top, 0.5f, 0, v_top}, {1, top, 0.5f, 1, v_top}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
        dev->economy = economy;
        clear(0xFF202020);
        dev->set_pixel_shader(ps);
        dev->set_render_state(rs::alpha_blend_enable, 1);
        dev->set_render_state(rs::src_blend, blend::one);
        dev->set_render_state(rs::dest_blend, blend::one);
        dev->set_draw_resolution(W / 4, H / 4);
        setup();
        EXPECT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, quad, sizeof(V)), ok);
        dev->set_draw_resolution(0, 0);
        dev->set_render_state(rs::alpha_blend_enable, 0);
        dev->set_render_state(rs::scissor_test_enable, 0);
        dev->set_render_state(rs::alpha_test_enable, 0);
        dev->set_viewport(Viewport{0, 0, W, H, 0, 1});
        dev->economy = true;
        return pixels();
    }

    VertexDeclaration* decl = nullptr;
    VertexShader* vs = nullptr;
    PixelShader *smooth = nullptr, *stripes = nullptr;
};

TEST_F(GlCoarseDraws, ASlowAdditiveDrawIsStretchedFromTheSmallerPicture)
{
    const auto none = [] {};
    const std::vector<Color> cheap = Drawn(smooth, true, 1.0f, none), full = Drawn(smooth, false, 1.0f, none);
    // The last pixels before the right and bottom edges read the small
    // picture's last texel; everywhere else the gradient is within a step or
    // two of rounding.
    int most = 0;
    for (uint32_t y = 0; y + 4 < H; ++y)
        for (uint32_t x = 0; x + 4 < W; ++x)
            for (int c = 0; c < 3; ++c)
                most = std::max(most, std::abs(channel(cheap[y * W + x], c) - channel(full[y * W + x], c)));
    EXPECT_LE(most, 2);
    EXPECT_LE(largest_difference(cheap, full), 6);
    EXPECT_TRUE(near(full[32 * W + 32], pack(1, 0x20 / 255.0 + 0.25, 0x20 / 255.0 + 0.25, 0x20 / 255.0 + 0.25), 2));
    // The stripes are lost at a quarter of the size: that they come out
    // whole below shows that those draws were drawn in full.
    const std::vector<Color> blurred = Drawn(stripes, true, 1.0f, none), sharp = Drawn(stripes, false, 1.0f, none);
    EXPECT_GT(largest_difference(blurred, sharp), 60);
    // Where a coarse draw does not reach (but for a texel of the small
    // picture at its edge), it adds nothing.
    const std::vector<Color> half = Drawn(smooth, true, 0.0f, none);
    for (int y = 0; y < int(H) / 2 - 6; y += 5) EXPECT_EQ(half[size_t(y) * W + 9], 0xFF202020u) << "row " << y;
    EXPECT_NE(half[size_t(H - 4) * W + 9], 0xFF202020u);
}

TEST_F(GlCoarseDraws, OtherDrawsAreDrawnAsTheyCome)
{
    const struct {
        const char* what;
        void (*setup)(Device*);
    } cases[] = {
        {"replacing what is there", [](Device* d) { d->set_render_state(rs::alpha_blend_enable, 0); }},
        {"cut by the scissor", [](Device* d) {
             d->set_render_state(rs::scissor_test_enable, 1);
             Rect r{0, 0, int32_t(W), int32_t(H) / 2};
             d->set_scissor_rect(r);
         }},
        {"in part of the target", [](Device* d) { d->set_viewport(Viewport{0, 0, W / 2, H, 0, 1}); }},
        {"alpha tested", [](Device* d) {
             d->set_render_state(rs::alpha_test_enable, 1);
             d->set_render_state(rs::alpha_func, cmp::greater);
             d->set_render_state(rs::alpha_ref, 0);
         }},
        {"without a pixel program", [](Device* d) { d->set_pixel_shader(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto setup = [&] { c.setup(dev); };
        EXPECT_EQ(largest_difference(Drawn(stripes, true, 1.0f, setup), Drawn(stripes, false, 1.0f, setup)), 0);
    }
}

// Inside a draw area a draw leaves what it leaves without one; outside it
// nothing changes; with the economy off the area is not kept. At full size
// (the stripes) and shaded small and stretched (the gradient).
TEST_F(GlCoarseDraws, ADrawAreaKeepsTheDrawWithinIt)
{
    const DrawArea area{0.25f, 0.125f, 0.625f, 0.5f};
    const Rect inside{16, 8, 40, 32};
    const struct {
        const char* what;
        PixelShader* ps;
        bool coarse;
    } cases[] = {{"at full size", stripes, false}, {"shaded small", smooth, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto plain = [&] {
            if (!c.coarse) dev->set_draw_resolution(0, 0);
        };
        const auto limited = [&] {
            plain();
            dev->set_draw_area(area);
        };
        const std::vector<Color> whole = Drawn(c.ps, true, 1.0f, plain), within = Drawn(c.ps, true, 1.0f, limited);
        dev->set_draw_area(DrawArea::whole());
        int differ = 0, changed_outside = 0;
        for (int32_t y = 0; y < int32_t(H); ++y)
            for (int32_t x = 0; x < int32_t(W); ++x) {
                const size_t i = size_t(y) * W + size_t(x);
                if (x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom)
                    differ += within[i] != whole[i];
                else
                    changed_outside += within[i] != 0xFF202020u;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(changed_outside, 0);
        const std::vector<Color> off = Drawn(c.ps, false, 1.0f, limited);
        dev->set_draw_area(DrawArea::whole());
        EXPECT_NE(off[2 * W + 2], 0xFF202020u) << "with the economy off the whole target is drawn";
    }
}

// The reach of the draws since measuring began: the box of their vertices on
// the target, a pixel wider each way; unknown once a draw goes through a
// vertex program, and with the economy off.
TEST_F(GlDevice, TheDeviceMeasuresWhereDrawsReach)
{
    const auto reach_of = [&](bool economy, auto draws, DrawArea* out) {
        dev->economy = economy;
        dev->measure_draws(true);
        draws();
        const bool known = dev->measured_reach(out);
        dev->measure_draws(false);
        dev->economy = true;
        return known;
    };
    DrawArea a;
    ASSERT_TRUE(reach_of(true, [] {}, &a));
    EXPECT_TRUE(a.empty()) << "nothing drawn, nothing reached";

    ASSERT_TRUE(reach_of(true, [&] {
        rhw_quad(8, 16, 24, 40, 0xFFFF0000);
        rhw_quad(30, 20, 32, 22, 0xFFFF0000);
    }, &a));
    EXPECT_FLOAT_EQ(a.left, 7.0f / W);
    EXPECT_FLOAT_EQ(a.top, 15.0f / H);
    EXPECT_FLOAT_EQ(a.right, 33.0f / W);
    EXPECT_FLOAT_EQ(a.bottom, 41.0f / H);

    // A triangle through the transforms: the world halves it, the
    // projection moves it right by a quarter of the target.
    struct P {
        float x, y, z;
    };
    const P tri[3] = {{-1, -1, 0.5f}, {1, -1, 0.5f}, {0, 1, 0.5f}};
    Matrix world, projection;
    world.m[0][0] = world.m[1][1] = 0.5f;
    projection.m[3][0] = 0.5f;
    dev->set_transform(ts::world, world);
    dev->set_transform(ts::projection, projection);
    const auto triangle = [&] {
        dev->set_fvf(fvf::xyz);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_list, 1, tri, sizeof(P)), ok);
    };
    ASSERT_TRUE(reach_of(true, triangle, &a));
    EXPECT_NEAR(a.left, 0.5f - 1.0f / W, 1e-5f);
    EXPECT_NEAR(a.right, 1.0f + 1.0f / W, 1e-5f);
    EXPECT_NEAR(a.top, 0.25f - 1.0f / H, 1e-5f);
    EXPECT_NEAR(a.bottom, 0.75f + 1.0f / H, 1e-5f);
    EXPECT_FALSE(reach_of(false, triangle, &a));

    // Behind the eye: the box of the corners holds nothing, unknown.
    Matrix behind;
    behind.m[3][3] = -1.0f;
    dev->set_transform(ts::projection, behind);
    EXPECT_FALSE(reach_of(true, triangle, &a));
    dev->set_transform(ts::world, Matrix{});
    dev->set_transform(ts::projection, Matrix{});

    VertexShader* vs = nullptr;
    ASSERT_EQ(dev->create_vertex_shader(ProgramText{"vec4 vertex_main() { return vec4(a_position.xyz, 1.0); }", "test"}, &vs),
              ok);
    dev->set_vertex_shader(vs);
    EXPECT_FALSE(reach_of(true, triangle, &a)) << "a vertex program's positions are not known";
    dev->set_vertex_shader(nullptr);
    vs->release();
}

TEST_F(GlDevice, AnIdentityRampPresentsTheSameWindowEitherWay)
{
    dev->capture_presented = true;
    std::vector<Color> windows[2];
    for (int way = 0; way < 2; ++way) {
        dev->economy = way == 0;
        // A ramp of levels in each channel, a row each.
        for (uint32_t y = 0; y < H; ++y)
            rhw_quad(0, float(y), float(W), float(y + 1), 0xFF000000u | (y * 4) << 16 | (255 - y * 4) << 8 | (y * 3));
        dev->end_scene();
        ASSERT_EQ(dev->present(), ok);
        windows[way] = dev->presented;
        ASSERT_EQ(dev->begin_scene(), ok);
    }
    dev->economy = true;
    EXPECT_EQ(windows[0], windows[1]);
}

}  // namespace
