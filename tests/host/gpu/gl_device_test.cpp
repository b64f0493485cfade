// Pixel tests of the OpenGL device: each state family drawn into a small
// target, read back and held to the colours the original platform's
// documented formulas give (within one step a channel).

#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "host/gpu/gpu.h"
#include "tests/host/gpu/gl_fixture.h"

using namespace gpu;

namespace {

using namespace gputest;

// Checks three clears in turn over the same picture: a full clear, one limited to a rectangle, and
// one limited by the viewport. Each step leaves pixels that the next one must not touch, so the
// order of the calls is part of the test.
TEST_F(GlDevice, ClearAndReadBack)
{
    clear(0xFF336699);
    std::vector<Color> px = pixels();
    ASSERT_EQ(px.size(), size_t(W * H));
    for (Color c : px) ASSERT_EQ(c, 0xFF336699u);
    // The rectangle is left, top, right, bottom, with right and bottom outside it. {10, 20, 15,
    // 22} therefore covers columns 10 to 14 and rows 20 to 21: (14, 21) turns red, while (14, 22)
    // and (15, 21) keep the first colour.
    Rect r{10, 20, 15, 22};
    ASSERT_EQ(dev->clear(1, &r, clear::target, 0xFFFF0000, 1.0f, 0), ok);
    px = pixels();
    EXPECT_EQ(px[20 * W + 10], 0xFFFF0000u);
    EXPECT_EQ(px[21 * W + 14], 0xFFFF0000u);
    EXPECT_EQ(px[22 * W + 14], 0xFF336699u);
    EXPECT_EQ(px[21 * W + 15], 0xFF336699u);
    // A clear covers the viewport only.
    Viewport vp{32, 0, 32, 64, 0, 1};
    ASSERT_EQ(dev->set_viewport(vp), ok);
    ASSERT_EQ(dev->clear(0, nullptr, clear::target, 0xFF00FF00, 1.0f, 0), ok);
    // The viewport starts at column 32 and is 32 wide, so column 31 is its last outside neighbour
    // and column 32 its first inside one. The clear passes no rectangle, which shows that the
    // limit comes from the viewport alone.
    EXPECT_EQ(pixel(31, 5), 0xFF336699u);
    EXPECT_EQ(pixel(32, 5), 0xFF00FF00u);
    // The copy into a system-memory surface gives the same rows.
    Surface* bb = nullptr;
    Surface* sys = nullptr;
    ASSERT_EQ(dev->get_back_buffer(0, 0, &bb), ok);
    ASSERT_EQ(dev->create_offscreen_plain_surface(W, H, fmt::x8r8g8b8, pool::system_mem, &sys), ok);
    ASSERT_EQ(dev->get_render_target_data(bb, sys), ok);
    LockedRect lr;
    ASSERT_EQ(sys->lock_rect(&lr, nullptr, lock::read_only), ok);
    // The pitch is in bytes, hence the division by 4 to step through 32-bit pixels. Pixel (10, 20)
    // is still red because the green clear touched columns from 32 on. The top byte is masked off,
    // since an x8r8g8b8 surface gives it no meaning.
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[20 * (lr.pitch / 4) + 10] & 0xFFFFFF, 0xFF0000u);
    sys->unlock_rect();
    sys->release();
    bb->release();
    dev->end_scene();
    EXPECT_EQ(dev->present(), ok);
}

TEST_F(GlDevice, PretransformedLinesPointsAndQuadsCoverExactPixels)
{
    clear(0xFF000000);
    // A line from (2, 5) to (10, 5) lights pixels 2..9 of row 5; the end pixel is left out.
    RhwVertex line[2] = {{2, 5, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {10, 5, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    RhwVertex vline[2] = {{20, 3, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {20, 7, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    RhwVertex point[1] = {{40, 40, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    dev->set_fvf(rhw_fvf);
    // Selecting the second argument and pointing it at the diffuse colour makes the stage pass the
    // vertex colour through, so what is lit depends on coverage and not on a texture.
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    ASSERT_EQ(dev->draw_primitive_up(pt::line_list, 1, line, sizeof(RhwVertex)), ok);
    ASSERT_EQ(dev->draw_primitive_up(pt::line_list, 1, vline, sizeof(RhwVertex)), ok);
    ASSERT_EQ(dev->draw_primitive_up(pt::point_list, 1, point, sizeof(RhwVertex)), ok);
    // A quad at integer corners (30, 10)-(34, 13) covers pixels 30..33 x 10..12.
    rhw_quad(30, 10, 34, 13, 0xFFFFFFFF);
    std::vector<Color> px = pixels();
    // Compares red, green and blue and ignores alpha, so a pixel counts as lit exactly when it is
    // full white.
    auto lit = [&](int x, int y) { return (px[size_t(y) * W + size_t(x)] & 0xFFFFFF) == 0xFFFFFF; };
    int count = 0;
    for (int y = 0; y < int(H); ++y)
        for (int x = 0; x < int(W); ++x) count += lit(x, y);
    for (int x = 2; x < 10; ++x) EXPECT_TRUE(lit(x, 5)) << x;
    EXPECT_FALSE(lit(1, 5));
    EXPECT_FALSE(lit(10, 5));
    for (int y = 3; y < 7; ++y) EXPECT_TRUE(lit(20, y)) << y;
    EXPECT_FALSE(lit(20, 7));
    EXPECT_TRUE(lit(40, 40));
    for (int y = 10; y < 13; ++y)
        for (int x = 30; x < 34; ++x) EXPECT_TRUE(lit(x, y)) << x << "," << y;
    EXPECT_EQ(count, 8 + 4 + 1 + 12) << "nothing else is lit";
}

TEST_F(GlDevice, TexturedQuadMapsTexelsOneToOne)
{
    clear(0xFF000000);
    std::vector<Color> texels(16);
    // Gives each of the 16 texels its own colour, so that a shifted, mirrored or swapped texel
    // shows up. For i = 5 red is 80, green 255 - 80 = 175 and blue 25, which is 0xFF50AF19. At i =
    // 15 the values are 240, 15 and 75, so no channel overflows into its neighbour.
    for (uint32_t i = 0; i < 16; ++i) texels[i] = 0xFF000000u | (i * 16) << 16 | (255 - i * 16) << 8 | (i * 5);
    Texture* t = solid_texture(4, 4, texels);
    dev->set_texture(0, t);
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    // Texel centres land on pixel centres when the corners sit half a pixel up and left.
    rhw_quad(10 - 0.5f, 20 - 0.5f, 14 - 0.5f, 24 - 0.5f, 0xFFFFFFFF);
    std::vector<Color> px = pixels();
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(px[(20 + y) * W + 10 + x], texels[y * 4 + x]) << x << "," << y;
    // The pixels just above, below, left and right of the 4 x 4 block must keep the clear colour.
    // A quad that is half a pixel off would spill into one of them even if the inner texels looked
    // right.
    EXPECT_EQ(px[19 * W + 10], 0xFF000000u);
    EXPECT_EQ(px[24 * W + 10], 0xFF000000u);
    EXPECT_EQ(px[20 * W + 9], 0xFF000000u);
    EXPECT_EQ(px[20 * W + 14], 0xFF000000u);
    // The texture is taken off the stage before the test gives up its own reference, so no later
    // draw can still sample it through this binding.
    dev->set_texture(0, nullptr);
    t->release();
}

// Draws flat quads at chosen view depths and reads the centre pixel to see whether the depth test
// let them through. With near 1 and far 9 a view depth z becomes 9/8 * (1 - 1/z): 1 gives 0, 2
// gives 0.5625, 3 gives 0.75, 6 gives 0.9375 and 9 gives 1.
TEST_F(GlDevice, DepthTestAndWriteUnderLeftHandedPerspective)
{
    dev->set_transform(ts::projection, perspective_lh(float(M_PI / 2), 1, 1, 9));
    dev->set_render_state(rs::zenable, 1);
    // The half size grows with z, and a 90 degree view is z wide to each side at depth z, so the
    // quad covers the middle half of the view at any depth and pixel (32, 32) stays inside it. A
    // failing ASSERT in here leaves just the lambda; the test body carries on with its next step.
    auto quad_at = [&](float z, Color c) {
        float h = z * 0.5f;
        XyzVertex v[4] = {{-h, h, z, c, 0, 0}, {h, h, z, c, 1, 0}, {-h, -h, z, c, 0, 1}, {h, -h, z, c, 1, 1}};
        dev->set_fvf(xyz_fvf);
        dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
        dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(XyzVertex)), ok);
    };
    struct Case { const char* name; float clear_z; uint32_t func; uint32_t zwrite; float z; bool drawn; };
    // The near plane maps to depth 0, the far plane to depth 1.
    const Case cases[] = {
        {"near plane passes LESSEQUAL against 0", 0.0f, cmp::less_equal, 1, 1.0f, true},
        {"inside fails LESSEQUAL against 0", 0.0f, cmp::less_equal, 1, 2.0f, false},
        {"far plane passes GREATEREQUAL against 1", 1.0f, cmp::greater_equal, 1, 9.0f, true},
        {"inside fails GREATEREQUAL against 1", 1.0f, cmp::greater_equal, 1, 8.0f, false},
        {"ALWAYS draws anything", 0.0f, cmp::always, 1, 5.0f, true},
        {"NEVER draws nothing", 1.0f, cmp::never, 1, 5.0f, false},
    };
    for (const Case& c : cases) {
        // Colour and depth are cleared together for each case, so the quad is compared with
        // clear_z and not with depth left by the case before.
        ASSERT_EQ(dev->clear(0, nullptr, clear::target | clear::zbuffer, 0xFF000000, c.clear_z, 0), ok);
        dev->set_render_state(rs::zfunc, c.func);
        dev->set_render_state(rs::zwrite_enable, c.zwrite);
        quad_at(c.z, 0xFFFF0000);
        // Compares two truth values: whether the pixel turned red, and whether the case expects it
        // to. A quad that should have been rejected must leave the black clear in place.
        EXPECT_EQ(pixel(32, 32) == 0xFFFF0000u, c.drawn) << c.name;
    }
    // Write on: a nearer quad hides a farther one drawn after it; write off: it does not.
    for (uint32_t write : {1u, 0u}) {
        clear(0xFF000000);
        dev->set_render_state(rs::zfunc, cmp::less_equal);
        dev->set_render_state(rs::zwrite_enable, write);
        quad_at(3, 0xFFFF0000);
        quad_at(6, 0xFF00FF00);
        // With writing on, the red quad stores 0.75 and the green one at 0.9375 fails LESSEQUAL,
        // so red stays. With writing off the buffer still holds the cleared depth, the green quad
        // passes and covers the red one.
        EXPECT_EQ(pixel(32, 32), write ? 0xFFFF0000u : 0xFF00FF00u) << write;
    }
    // Depth test off: the later quad wins.
    clear(0xFF000000);
    dev->set_render_state(rs::zwrite_enable, 1);
    // With the test off, depth plays no part and draw order decides. The same two quads that left
    // red on top with test and write on now end in green.
    dev->set_render_state(rs::zenable, 0);
    quad_at(3, 0xFFFF0000);
    quad_at(6, 0xFF00FF00);
    EXPECT_EQ(pixel(32, 32), 0xFF00FF00u);
}

TEST_F(GlDevice, CullModesWithBothWindings)
{
    // Clockwise on screen: top-left, top-right, bottom-left.
    RhwVertex cw[3] = {{10, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0}, {50, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                       {10, 50, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    // Swapping the last two corners turns the winding round while the triangle covers the same
    // pixels, so one probe at (20, 20) serves both. It lies well inside: 10 right and 10 down from
    // the corner, where the slanted edge is reached at a sum of 40.
    RhwVertex ccw[3] = {cw[0], cw[2], cw[1]};
    struct Case { uint32_t mode; bool cw_drawn, ccw_drawn; };
    // The mode names the winding that is thrown away, not the one that is kept: cull::cw drops the
    // clockwise triangle and draws the other.
    const Case cases[] = {{cull::none, true, true}, {cull::cw, false, true}, {cull::ccw, true, false}};
    dev->set_fvf(rhw_fvf);
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    for (const Case& c : cases) {
        dev->set_render_state(rs::cull_mode, c.mode);
        for (int winding = 0; winding < 2; ++winding) {
            clear(0xFF000000);
            ASSERT_EQ(dev->draw_primitive_up(pt::triangle_list, 1, winding ? ccw : cw, sizeof(RhwVertex)), ok);
            bool drawn = pixel(20, 20) == 0xFFFFFFFFu;
            EXPECT_EQ(drawn, winding ? c.ccw_drawn : c.cw_drawn) << "mode " << c.mode << " winding " << winding;
        }
    }
    // Transformed geometry keeps the same rule: a triangle clockwise on screen after projection.
    dev->set_render_state(rs::cull_mode, cull::cw);
    // These vertices have y pointing up, whereas the pretransformed ones above have y pointing
    // down. The corners still go top-left, top-right, bottom-left on screen, so the culling rule
    // must follow the screen and not the sign of y in the vertex data.
    XyzVertex t[3] = {{-0.5f, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0}, {0.5f, 0.5f, 0.5f, 0xFFFFFFFF, 0, 0},
                      {-0.5f, -0.5f, 0.5f, 0xFFFFFFFF, 0, 0}};
    dev->set_fvf(xyz_fvf);
    clear(0xFF000000);
    ASSERT_EQ(dev->draw_primitive_up(pt::triangle_list, 1, t, sizeof(XyzVertex)), ok);
    EXPECT_EQ(pixel(24, 24), 0xFF000000u) << "clockwise on screen is culled by CW";
    dev->set_render_state(rs::cull_mode, cull::ccw);
    // No clear is needed before this second draw: the first was culled and left the pixel black,
    // so white can come from this draw alone.
    ASSERT_EQ(dev->draw_primitive_up(pt::triangle_list, 1, t, sizeof(XyzVertex)), ok);
    EXPECT_EQ(pixel(24, 24), 0xFFFFFFFFu);
}

// Draws one half-transparent colour over a known destination for a list of factor pairs and
// compares the result with source * source factor + destination * destination factor, worked out
// per channel in doubles. The target must store alpha, because some factors read the destination's
// alpha and the comparison covers the alpha channel.
TEST_F(GlDevice, BlendModes)
{
    Surface* rt = alpha_target();
    const Color dst = 0x40806040, src = 0x80FF4020;
    // Returns the factor for channel i, where 3 is alpha and 2, 1, 0 are red, green and blue.
    // Colour factors use the channel being worked on, so for i = 3 they yield an alpha. The -1
    // marks a factor that the switch does not model; the pairs below use modelled ones, and a new
    // pair needs its factor added here.
    auto factor = [&](uint32_t f, int i, bool is_src) {
        double sa = ch(src, 3), da = ch(dst, 3);
        double sc = ch(src, i), dc = ch(dst, i);
        (void)is_src;
        switch (f) {
        case blend::zero: return 0.0;
        case blend::one: return 1.0;
        case blend::src_color: return sc;
        case blend::inv_src_color: return 1 - sc;
        case blend::src_alpha: return sa;
        case blend::inv_src_alpha: return 1 - sa;
        case blend::dest_alpha: return da;
        case blend::inv_dest_alpha: return 1 - da;
        case blend::dest_color: return dc;
        case blend::inv_dest_color: return 1 - dc;
        default: return -1.0;
        }
    };
    const uint32_t pairs[][2] = {{blend::one, blend::zero},         {blend::zero, blend::one},
                                 {blend::src_alpha, blend::inv_src_alpha}, {blend::src_alpha, blend::one},
                                 {blend::one, blend::one},          {blend::src_alpha, blend::inv_dest_alpha},
                                 {blend::dest_color, blend::zero},  {blend::zero, blend::src_color},
                                 {blend::inv_dest_alpha, blend::dest_alpha}};
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    // Alpha must come from the vertex colour too. The source alpha factors would otherwise work
    // with some other alpha than the 0x80 in src.
    dev->set_texture_stage_state(0, tss::alpha_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::alpha_arg2, ta::diffuse);
    dev->set_render_state(rs::alpha_blend_enable, 1);
    for (auto& p : pairs) {
        clear(dst);
        dev->set_render_state(rs::src_blend, p[0]);
        dev->set_render_state(rs::dest_blend, p[1]);
        rhw_quad(0, 0, 16, 16, src);
        double out[4];
        for (int i = 0; i < 4; ++i)
            out[i] = ch(src, i) * factor(p[0], i, true) + ch(dst, i) * factor(p[1], i, false);
        // Example with src_alpha and inv_src_alpha, where the source alpha is 128/255 = 0.502: red
        // is 255 * 0.502 + 128 * 0.498 = 192, green 80, blue 48, and alpha goes through the same
        // formula to 96, which gives 0x60C05030. With one and one, red adds up past full and the
        // target holds it at 0xFF.
        Color want = pack(out[3], out[2], out[1], out[0]);
        EXPECT_TRUE(near(pixel(8, 8), want)) << "src " << p[0] << " dest " << p[1];
    }
    rt->release();
}

// Checks each comparison at its boundary, with alpha on the left and the reference on the right:
// greater with reference 31 rejects 31 and accepts 32. Both values are on the 0 to 255 scale, and
// alphas one step apart must be told apart, also higher up as with 143 and 144. The row with
// enable 0 shows that the function is then ignored.
TEST_F(GlDevice, AlphaTestFunctionsAndReference)
{
    struct Case { uint32_t enable, func, ref, alpha; bool drawn; };
    const Case cases[] = {
        {1, cmp::greater, 31, 31, false},      {1, cmp::greater, 31, 32, true},
        {1, cmp::greater_equal, 8, 8, true},   {1, cmp::greater_equal, 8, 7, false},
        {1, cmp::less, 100, 99, true},         {1, cmp::less, 100, 100, false},
        {1, cmp::equal, 50, 50, true},         {1, cmp::equal, 50, 51, false},
        {1, cmp::not_equal, 50, 50, false},    {1, cmp::less_equal, 0, 0, true},
        {1, cmp::always, 255, 0, true},        {1, cmp::never, 0, 255, false},
        {0, cmp::greater, 255, 0, true},       {1, cmp::greater, 143, 144, true},
    };
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    dev->set_texture_stage_state(0, tss::alpha_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::alpha_arg2, ta::diffuse);
    for (const Case& c : cases) {
        clear(0xFF000000);
        dev->set_render_state(rs::alpha_test_enable, c.enable);
        dev->set_render_state(rs::alpha_func, c.func);
        dev->set_render_state(rs::alpha_ref, c.ref);
        // The shift binds tighter than the or, so this is red with the case's alpha on top. The
        // read below expects full red even at alpha 0, which holds as long as blending is off:
        // alpha here decides whether the pixel is written, not how strongly.
        rhw_quad(0, 0, 16, 16, c.alpha << 24 | 0xFF0000);
        EXPECT_EQ((pixel(8, 8) & 0xFFFFFF) == 0xFF0000, c.drawn)
            << "func " << c.func << " ref " << c.ref << " alpha " << c.alpha;
    }
}

// Runs a table of two-stage set-ups on one texture colour T, one vertex colour D and one factor F.
// Expected colours are worked out from the same three values, so changing a constant moves the
// expectations with it.
TEST_F(GlDevice, TextureStageOperations)
{
    Surface* rt = alpha_target();
    const Color T = 0x80C08040, D = 0xFF4080C0, F = 0x60FF2080;
    Texture* tex = solid_texture(1, 1, {T});
    using Expect = std::function<Color()>;
    // Builds an expected colour by running one formula on red, green and blue and a separate one
    // on alpha, as the stages have separate colour and alpha operations. Modulate gives red 192 *
    // 64 / 255 = 48, green 128 * 128 / 255 = 64 and blue 48, with T's alpha 0x80 kept: 0x80304030.
    auto per = [&](std::function<double(double t, double d, double f)> rgb, std::function<double(double, double, double)> a) {
        return pack(a(ch(T, 3), ch(D, 3), ch(F, 3)), rgb(ch(T, 2), ch(D, 2), ch(F, 2)), rgb(ch(T, 1), ch(D, 1), ch(F, 1)),
                    rgb(ch(T, 0), ch(D, 0), ch(F, 0)));
    };
    struct Stage { uint32_t cop, c1, c2, aop, a1, a2; };
    struct Case { const char* name; bool textured; Stage s0; Stage s1; Color want; };
    // Disabling the colour operation ends the chain, so with this as stage 1 the output of stage 0
    // is the final colour. In stage 0 itself, current means the diffuse colour, which is why the
    // blend factor case passes ta::current and expects D in the mix.
    const Stage off{top::disable, ta::texture, ta::current, top::disable, ta::texture, ta::current};
    const Case cases[] = {
        {"modulate", true, {top::modulate, ta::texture, ta::diffuse, top::select_arg1, ta::texture, ta::diffuse}, off,
         per([](double t, double d, double) { return t * d; }, [](double t, double, double) { return t; })},
        {"select diffuse", true, {top::select_arg2, ta::texture, ta::diffuse, top::select_arg2, ta::texture, ta::diffuse}, off, D},
        {"add", true, {top::add, ta::texture, ta::diffuse, top::modulate, ta::texture, ta::diffuse}, off,
         per([](double t, double d, double) { return t + d; }, [](double t, double d, double) { return t * d; })},
        {"texture factor", true, {top::select_arg1, ta::tfactor, ta::diffuse, top::select_arg1, ta::tfactor, ta::diffuse}, off, F},
        {"modulate by factor", true, {top::modulate, ta::texture, ta::tfactor, top::modulate, ta::texture, ta::diffuse}, off,
         per([](double t, double, double f) { return t * f; }, [](double t, double d, double) { return t * d; })},
        {"blend factor alpha", true, {top::blend_factor_alpha, ta::texture, ta::current, top::select_arg1, ta::texture, ta::current}, off,
         per([](double t, double d, double) { return t * ch(F, 3) + d * (1 - ch(F, 3)); }, [](double t, double, double) { return t; })},
        {"complement", true, {top::select_arg1, ta::texture | ta::complement, ta::diffuse, top::select_arg1, ta::texture, ta::diffuse}, off,
         per([](double t, double, double) { return 1 - t; }, [](double t, double, double) { return t; })},
        {"modulate2x", true, {top::modulate2x, ta::texture, ta::diffuse, top::select_arg2, ta::texture, ta::diffuse}, off,
         per([](double t, double d, double) { return 2 * t * d; }, [](double, double d, double) { return d; })},
        {"add signed", true, {top::add_signed, ta::texture, ta::diffuse, top::select_arg2, ta::texture, ta::diffuse}, off,
         per([](double t, double d, double) { return t + d - 0.5; }, [](double, double d, double) { return d; })},
        {"alpha disabled passes diffuse alpha; stage 1 modulates current", true,
         {top::select_arg1, ta::texture, ta::diffuse, top::disable, ta::texture, ta::diffuse},
         {top::modulate, ta::current, ta::texture, top::disable, ta::texture, ta::current},
         per([](double t, double, double) { return t * t; }, [](double, double d, double) { return d; })},
        {"stage 1 adds the factor", true, {top::select_arg2, ta::texture, ta::diffuse, top::select_arg2, ta::texture, ta::diffuse},
         {top::add, ta::tfactor, ta::current, top::select_arg1, ta::tfactor, ta::current},
         per([](double, double d, double f) { return d + f; }, [](double, double, double f) { return f; })},
        {"no texture reads white", false, {top::modulate, ta::texture, ta::diffuse, top::modulate, ta::texture, ta::diffuse}, off, D},
    };
    dev->set_render_state(rs::texture_factor, F);
    for (const Case& c : cases) {
        clear(0);
        // Both stages get the same 1 x 1 texture, so texture coordinates do not matter and a stage
        // 1 that multiplies current by texture yields T * T. The untextured case unbinds both; a
        // missing texture counts as white, and white * D leaves D.
        dev->set_texture(0, c.textured ? tex : nullptr);
        dev->set_texture(1, c.textured ? tex : nullptr);
        const Stage* st[2] = {&c.s0, &c.s1};
        // Both stages are written in full for each case, including the disabled one, so no
        // operation or argument survives from the case before.
        for (uint32_t i = 0; i < 2; ++i) {
            dev->set_texture_stage_state(i, tss::color_op, st[i]->cop);
            dev->set_texture_stage_state(i, tss::color_arg1, st[i]->c1);
            dev->set_texture_stage_state(i, tss::color_arg2, st[i]->c2);
            dev->set_texture_stage_state(i, tss::alpha_op, st[i]->aop);
            dev->set_texture_stage_state(i, tss::alpha_arg1, st[i]->a1);
            dev->set_texture_stage_state(i, tss::alpha_arg2, st[i]->a2);
        }
        rhw_quad(0, 0, 16, 16, D);
        EXPECT_TRUE(near(pixel(8, 8), c.want)) << c.name;
    }
    (void)sizeof(Expect);
    dev->set_texture(0, nullptr);
    dev->set_texture(1, nullptr);
    tex->release();
    rt->release();
}

// Shows that the first stage does not colour the pixel but moves the coordinate at which the
// second stage samples. The two texels of the second texture are so different that the colour
// tells which side was hit.
TEST_F(GlDevice, BumpEnvironmentMapOffsetsTheNextStage)
{
    // Stage 0: a bump texel (du = (255 - 128) / 128, dv = 0); stage 1: red | green.
    Texture* bump = solid_texture(1, 1, {0xFFFF8000});
    Texture* two = solid_texture(2, 1, {0xFFFF0000, 0xFF00FF00});
    dev->set_texture(0, bump);
    dev->set_texture(1, two);
    dev->set_texture_stage_state(0, tss::color_op, top::bump_env_map);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    dev->set_texture_stage_state(1, tss::color_op, top::select_arg1);
    dev->set_texture_stage_state(1, tss::color_arg1, ta::texture);
    // The vertex carries a single pair of texture coordinates, so stage 1 is told to use set 0 as
    // well.
    dev->set_texture_stage_state(1, tss::tex_coord_index, 0);
    for (float m00 : {0.0f, 0.5f}) {
        clear(0xFF000000);
        // Stage states are 32-bit integers, so a float is passed by its bit pattern and not
        // converted to a whole number.
        dev->set_texture_stage_state(0, tss::bump_env_mat00, float_bits(m00));
        rhw_quad(0, 0, 16, 16, 0xFFFFFFFF, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f);
        // The quad has u = 0.25 all over, the centre of the red texel. With a matrix entry of 0 it
        // stays there. With 0.5 the shift is 0.992 * 0.5 = 0.496, which moves u to 0.746, next to
        // the centre of the green texel at 0.75.
        EXPECT_EQ(pixel(8, 8), m00 == 0 ? 0xFFFF0000u : 0xFF00FF00u) << m00;
    }
    dev->set_texture(0, nullptr);
    dev->set_texture(1, nullptr);
    bump->release();
    two->release();
}

// Draws a red quad at view depth 20 under blue fog; the factor f is the share of the quad's own
// colour that remains. Start and end are distances in view units, not depths from 0 to 1, for
// table and vertex fog alike.
TEST_F(GlDevice, FogModes)
{
    dev->set_transform(ts::projection, perspective_lh(float(M_PI / 2), 1, 1, 100));
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    dev->set_render_state(rs::fog_color, 0xFF0000FF);
    struct Case { const char* name; uint32_t enable, table, vertex; float start, end, density; double f; };
    const float d = 20;
    // The linear rows give (50 - 20) / 40 = 0.75, and the exponential row with density 0.05 gives
    // e to the -1, about 0.368. With fog off the factor is 1 although a table mode is set. Past
    // the end the formula would give (15 - 20) / 10 = -0.5, which is held at 0, so the pixel is
    // pure fog.
    const Case cases[] = {
        {"table linear", 1, fog::linear, fog::none, 10, 50, 0, (50.0 - d) / 40.0},
        {"table exp", 1, fog::exp, fog::none, 0, 1, 0.05f, std::exp(-d * 0.05)},
        {"table exp2", 1, fog::exp2, fog::none, 0, 1, 0.05f, std::exp(-(d * 0.05) * (d * 0.05))},
        {"vertex linear", 1, fog::none, fog::linear, 10, 50, 0, (50.0 - d) / 40.0},
        {"vertex exp", 1, fog::none, fog::exp, 0, 1, 0.05f, std::exp(-d * 0.05)},
        {"fog off", 0, fog::linear, fog::none, 10, 50, 0, 1.0},
        {"beyond the end", 1, fog::linear, fog::none, 5, 15, 0, 0.0},
    };
    for (const Case& c : cases) {
        clear(0xFF000000);
        dev->set_render_state(rs::fog_enable, c.enable);
        dev->set_render_state(rs::fog_table_mode, c.table);
        dev->set_render_state(rs::fog_vertex_mode, c.vertex);
        dev->set_render_state(rs::fog_start, float_bits(c.start));
        dev->set_render_state(rs::fog_end, float_bits(c.end));
        dev->set_render_state(rs::fog_density, float_bits(c.density));
        // All four corners share z = 20, so the fog is even over the quad. The corners lie about
        // 24.5 from the eye in a straight line; the expected values use z and not that length, so
        // vertex fog must be computed from depth as well.
        float h = d * 0.5f;
        XyzVertex v[4] = {{-h, h, d, 0xFFFF0000, 0, 0}, {h, h, d, 0xFFFF0000, 1, 0}, {-h, -h, d, 0xFFFF0000, 0, 1},
                          {h, -h, d, 0xFFFF0000, 1, 1}};
        dev->set_fvf(xyz_fvf);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(XyzVertex)), ok);
        // Red fades by f while blue from the fog grows by 1 - f: at 0.75 the pixel has red near
        // 191 and blue near 64.
        EXPECT_TRUE(near(pixel(32, 32), pack(1, c.f, 0, 1 - c.f), 1, false)) << c.name;
    }
}

// Lights a white quad that faces the eye and compares its centre with the lighting sums worked out
// by hand. Lighting happens at the corners and is interpolated between them. The four corners are
// equally far from the light and see it at the same angle, so the centre has their colour.
TEST_F(GlDevice, FixedFunctionLights)
{
    dev->set_transform(ts::projection, perspective_lh(float(M_PI / 2), 1, 1, 100));
    dev->set_render_state(rs::lighting, 1);
    dev->set_render_state(rs::ambient, 0xFF202020);
    Material m;
    m.diffuse = ColorValue{1, 1, 1, 1};
    m.ambient = ColorValue{1, 1, 1, 1};
    dev->set_material(m);
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    const double amb = 0x20 / 255.0;
    // The quad's corners are at (+-2.5, +-2.5, 5); its centre pixel is their common colour.
    const double dist = std::sqrt(2.5 * 2.5 * 2 + 25), nl = 5 / dist, att = 1 / (1 + 0.2 * dist);
    // The spot's axis runs along +z, so rho, the cosine between the axis and the ray to a corner,
    // is 0.816. That lies between the cosines of the outer and inner cone, 0.7 and 0.9, and with
    // falloff 1 the strength is linear: 0.1165 / 0.2, about 0.58.
    const double rho = 5 / dist, spot = (rho - 0.7) / (0.9 - 0.7);
    struct Case { const char* name; Light light; double want; };
    Light dir_toward;
    dir_toward.type = light::directional;
    dir_toward.diffuse = ColorValue{0.5f, 0.5f, 0.5f, 1};
    // The direction is the way the light travels. The quad's normals point to -z, towards the eye,
    // so light going along +z hits the front, and the reversed copy comes from behind and adds
    // nothing beyond the ambient part.
    dir_toward.direction = Vec3{0, 0, 1};
    Light dir_away = dir_toward;
    dir_away.direction = Vec3{0, 0, -1};
    Light point;
    point.type = light::point;
    point.diffuse = ColorValue{1, 1, 1, 1};
    point.position = Vec3{0, 0, 0};
    point.range = 100;
    point.attenuation0 = 1;
    point.attenuation1 = 0.2f;
    Light spot_l = point;
    spot_l.type = light::spot;
    spot_l.direction = Vec3{0, 0, 1};
    // Theta and phi are full cone angles, hence the doubling: half of each has the cosine 0.9 or
    // 0.7 that the expected value uses.
    spot_l.theta = float(2 * std::acos(0.9));
    spot_l.phi = float(2 * std::acos(0.7));
    spot_l.falloff = 1;
    Light short_range = point;
    // A range of 5 is shorter than the 6.124 to the corners, so no vertex is lit, even though the
    // middle of the quad is exactly 5 away.
    short_range.range = 5;
    // The expected grey levels come to about 0.625 for the facing directional light, 0.49 for the
    // point light and 0.34 for the spot. The ambient share of 0x20 / 255, about 0.125, is in each
    // of them.
    const Case cases[] = {
        {"directional facing", dir_toward, 0.5 + amb},
        {"directional behind", dir_away, amb},
        {"point with attenuation", point, nl * att + amb},
        {"spot in its falloff", spot_l, nl * att * spot + amb},
        {"point out of range", short_range, amb},
    };
    for (const Case& c : cases) {
        clear(0xFF000000);
        // Each case overwrites light 0, so a single light is in play and the results do not add up
        // across cases.
        ASSERT_EQ(dev->set_light(0, c.light), ok);
        dev->light_enable(0, true);
        NormalVertex v[4] = {{-2.5f, 2.5f, 5, 0, 0, -1}, {2.5f, 2.5f, 5, 0, 0, -1}, {-2.5f, -2.5f, 5, 0, 0, -1},
                             {2.5f, -2.5f, 5, 0, 0, -1}};
        dev->set_fvf(fvf::xyz | fvf::normal);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(NormalVertex)), ok);
        EXPECT_TRUE(near(pixel(32, 32), pack(1, c.want, c.want, c.want), 2, false)) << c.name;
    }
}

// Sends the same colours through a list of texture formats, then through compressed blocks, and
// compares the drawn pixels with a decode done on the CPU. The target keeps alpha, so formats with
// and without an alpha channel can be told apart.
TEST_F(GlDevice, TextureFormatsRoundTripThroughLockAndDraw)
{
    Surface* rt = alpha_target();
    const uint32_t formats[] = {fmt::a8r8g8b8, fmt::x8r8g8b8, fmt::r8g8b8, fmt::r5g6b5, fmt::x1r5g5b5,
                                fmt::a1r5g5b5, fmt::a4r4g4b4, fmt::a8,       fmt::l8,     fmt::r3g3b2};
    const Color sample[4] = {0x80FF0000, 0xFF00FF00, 0x400000FF, 0xC0808080};
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    dev->set_texture_stage_state(0, tss::alpha_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::alpha_arg1, ta::texture);
    for (uint32_t f : formats) {
        // A 3 x 2 texture: its rows are padded, so the pitch matters.
        std::vector<Color> texels = {sample[0], sample[1], sample[2], sample[3], sample[0], sample[1]};
        Texture* t = solid_texture(3, 2, texels, f);
        clear(0);
        dev->set_texture(0, t);
        rhw_quad(-0.5f, -0.5f, 3 - 0.5f, 2 - 0.5f, 0xFFFFFFFF);
        std::vector<Color> px = pixels();
        for (uint32_t i = 0; i < 6; ++i) {
            uint8_t b[4] = {};
            encode_pixel(f, texels[i], b);
            // The expected colour is the sample encoded into the format and decoded again, not the
            // sample itself. Formats with few bits or missing channels lose data, and the draw has
            // to show exactly what the format can still hold.
            Color want = decode_pixel(f, b);
            // Texel i sits at column i % 3 and row i / 3; texel 4, for example, is drawn at (1,
            // 1). The half pixel offset of the quad puts texel centres on pixel centres, so the
            // comparison sees unmixed texels.
            EXPECT_TRUE(near(px[(i / 3) * W + i % 3], want)) << "format " << f << " texel " << i;
        }
        dev->set_texture(0, nullptr);
        t->release();
    }
    // DXT: one 4 x 4 block of DXT1 (red / blue) and of DXT5 with an alpha ramp.
    struct Block { uint32_t format; std::vector<uint8_t> bytes; };
    const Block blocks[] = {
        {fmt::dxt1, {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4}},
        {fmt::dxt3, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x00, 0xF8, 0x1F, 0x00, 0x00, 0x55, 0xAA, 0xFF}},
        {fmt::dxt5, {0xFF, 0x00, 0x88, 0x46, 0x3A, 0xAC, 0x58, 0xFA, 0x00, 0xF8, 0x1F, 0x00, 0x1B, 0x1B, 0x1B, 0x1B}},
    };
    for (const Block& b : blocks) {
        Texture* t = nullptr;
        ASSERT_EQ(dev->create_texture(4, 4, 1, 0, b.format, pool::managed, &t), ok);
        LockedRect lr;
        ASSERT_EQ(t->lock_rect(0, &lr, nullptr, 0), ok);
        // A 4 x 4 texture in these formats is a single block, 8 bytes for DXT1 and 16 for DXT3 and
        // DXT5, so one copy fills the level and the pitch does not come into it. A larger texture
        // would have to be copied one row of blocks at a time.
        std::memcpy(lr.bits, b.bytes.data(), b.bytes.size());
        t->unlock_rect(0);
        uint32_t want[16];
        // The same bytes are decoded on the CPU for comparison, so the expected texels need no
        // table of their own.
        ASSERT_TRUE(decode_image(b.format, b.bytes.data(), uint32_t(b.bytes.size()), 4, 4, want));
        clear(0);
        dev->set_texture(0, t);
        rhw_quad(-0.5f, -0.5f, 3.5f, 3.5f, 0xFFFFFFFF);
        std::vector<Color> px = pixels();
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_TRUE(near(px[(i / 4) * W + i % 4], want[i])) << "format " << b.format << " texel " << i;
        dev->set_texture(0, nullptr);
        t->release();
    }
    rt->release();
}

// OpenGL counts rows from the bottom, while this interface counts them from the top. A picture
// that is red above and blue below is drawn into a texture, then read back, drawn to the back
// buffer and copied; a missing or doubled flip on any of these paths would swap the colours.
TEST_F(GlDevice, RenderToTextureDrawsBackUpright)
{
    Texture* target = nullptr;
    ASSERT_EQ(dev->create_texture(W, H, 1, usage::render_target, fmt::a8r8g8b8, pool::default_, &target), ok);
    Surface* level = nullptr;
    ASSERT_EQ(target->get_surface_level(0, &level), ok);
    Surface* back = nullptr;
    // The current target is fetched and held before it is replaced, because it has to be set again
    // further down. The reference is given back at the end of the test.
    ASSERT_EQ(dev->get_render_target(0, &back), ok);
    ASSERT_EQ(dev->set_render_target(0, level), ok);
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    ASSERT_EQ(dev->clear(0, nullptr, clear::target, 0xFF0000FF, 1.0f, 0), ok);
    rhw_quad(0, 0, float(W), float(H) / 2, 0xFFFF0000);  // the top half red
    // Read back straight from the texture level: row 0 is the top.
    std::vector<Color> px;
    ASSERT_EQ(dev->read_back(level, px), ok);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[(H - 1) * W], 0xFF0000FFu);
    // Drawn back into the back buffer with v running down, it stays upright.
    ASSERT_EQ(dev->set_render_target(0, back), ok);
    // The back buffer is the target again before the texture is bound, so the texture is not
    // sampled while it is being drawn into.
    clear(0xFF000000);
    dev->set_texture(0, target);
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    rhw_quad(-0.5f, -0.5f, W - 0.5f, H - 0.5f, 0xFFFFFFFF);
    EXPECT_EQ(pixel(5, 2), 0xFFFF0000u);
    EXPECT_EQ(pixel(5, H - 3), 0xFF0000FFu);
    // A copy between surfaces keeps the rows too.
    Surface* plain = nullptr;
    ASSERT_EQ(dev->create_offscreen_plain_surface(W, H, fmt::x8r8g8b8, pool::default_, &plain), ok);
    ASSERT_EQ(dev->stretch_rect(level, nullptr, plain, nullptr, texf::none), ok);
    ASSERT_EQ(dev->read_back(plain, px), ok);
    EXPECT_EQ(px[3], 0xFFFF0000u);
    EXPECT_EQ(px[(H - 2) * W], 0xFF0000FFu);
    // The right and bottom edges are not part of the filled area: pixel (1, 1) turns green, and (W
    // / 2, 1), the first one to the right of it, keeps the red from the copy.
    Rect half{0, 0, int32_t(W) / 2, int32_t(H) / 2};
    ASSERT_EQ(dev->color_fill(plain, &half, 0xFF00FF00), ok);
    ASSERT_EQ(dev->read_back(plain, px), ok);
    EXPECT_EQ(px[W + 1], 0xFF00FF00u);
    EXPECT_EQ(px[W + W / 2], 0xFFFF0000u);
    dev->set_texture(0, nullptr);
    plain->release();
    back->release();
    level->release();
    target->release();
}

// A lock reads back what the GPU drew on the surface first, unless it
// discards: then the caller writes the area anew and its memory is handed
// over as it stands, without waiting for the draws before.
TEST_F(GlDevice, ADiscardingLockTakesTheSurfaceUnreadAndItsWritingReplacesThePicture)
{
    Surface* plain = nullptr;
    ASSERT_EQ(dev->create_offscreen_plain_surface(W, H, fmt::x8r8g8b8, pool::default_, &plain), ok);
    // Leaves the surface locked, so each call must be followed by an unlock before the surface is
    // locked or drawn to again. It uses EXPECT because a lambda that returns a value cannot
    // contain gtest's ASSERT macros.
    const auto first_pixel = [&](uint32_t flags) {
        LockedRect lr;
        EXPECT_EQ(plain->lock_rect(&lr, nullptr, flags), ok);
        Color c = 0;
        std::memcpy(&c, lr.bits, 4);
        return c;
    };
    ASSERT_EQ(dev->color_fill(plain, nullptr, 0xFF0000FF), ok);
    EXPECT_EQ(first_pixel(0), 0xFF0000FFu) << "a plain lock reads the fill back";
    plain->unlock_rect();
    ASSERT_EQ(dev->color_fill(plain, nullptr, 0xFF00FF00), ok);
    // The blue seen here was put into the surface's memory by the plain lock before. The green
    // fill happened on the GPU and was not fetched, so without that earlier lock there would be no
    // known value to expect.
    EXPECT_EQ(first_pixel(lock::discard), 0xFF0000FFu) << "a discarding lock does not read the new fill";
    LockedRect lr;
    plain->unlock_rect();
    ASSERT_EQ(plain->lock_rect(&lr, nullptr, lock::discard), ok);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const Color c = 0xFF123456;
            // Each pixel is written, since a discarding lock does not bring the current picture
            // with it and whatever is skipped would be stale. Rows are found through the pitch in
            // bytes, which may be larger than W * 4.
            std::memcpy(static_cast<uint8_t*>(lr.bits) + size_t(y) * size_t(lr.pitch) + x * 4, &c, 4);
        }
    plain->unlock_rect();
    // Copied on the GPU and read from the copy: the GPU holds what was written.
    Surface* copy = nullptr;
    ASSERT_EQ(dev->create_offscreen_plain_surface(W, H, fmt::x8r8g8b8, pool::default_, &copy), ok);
    ASSERT_EQ(dev->stretch_rect(plain, nullptr, copy, nullptr, texf::none), ok);
    std::vector<Color> px;
    ASSERT_EQ(dev->read_back(copy, px), ok);
    EXPECT_EQ(px[0], 0xFF123456u);
    // The first and the last pixel together show that the whole area reached the GPU, not just its
    // first rows.
    EXPECT_EQ(px[size_t(H - 1) * W + W - 1], 0xFF123456u);
    copy->release();
    plain->release();
}

TEST_F(GlDevice, VolumeAndCubeTexturesSampleTheirSlicesAndFaces)
{
    // A 1 x 1 x 2 volume: slice 0 red, slice 1 green; FVF 0x10142 carries w.
    VolumeTexture* vol = nullptr;
    ASSERT_EQ(dev->create_volume_texture(1, 1, 2, 1, 0, fmt::a8r8g8b8, pool::managed, &vol), ok);
    LockedBox box;
    ASSERT_EQ(vol->lock_box(0, &box, nullptr, 0), ok);
    static_cast<uint32_t*>(box.bits)[0] = 0xFFFF0000;
    *reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + box.slice_pitch) = 0xFF00FF00;
    vol->unlock_box(0);
    // Position, colour and three texture coordinates, packed in the order the FVF given below
    // describes. The fields and the FVF must be changed together, as the draw passes
    // sizeof(NodeVertex) as its stride.
    struct NodeVertex { float x, y, z; uint32_t c; float u, v, w; };
    dev->set_texture(0, vol);
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    dev->set_fvf(0x10142);
    // With two slices, 0.25 and 0.75 are the slice centres, so each lookup gives one pure colour
    // even if the slices were blended.
    for (float w : {0.25f, 0.75f}) {
        clear(0xFF000000);
        NodeVertex v[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0, w}, {1, 1, 0.5f, 0xFFFFFFFF, 1, 0, w},
                           {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1, w}, {1, -1, 0.5f, 0xFFFFFFFF, 1, 1, w}};
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(NodeVertex)), ok);
        EXPECT_EQ(pixel(32, 32), w < 0.5f ? 0xFFFF0000u : 0xFF00FF00u);
    }
    // A cube whose six faces are six colours, looked up along each axis.
    CubeTexture* cube = nullptr;
    ASSERT_EQ(dev->create_cube_texture(1, 1, 0, fmt::a8r8g8b8, pool::managed, &cube), ok);
    const Color faces[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    for (uint32_t f = 0; f < 6; ++f) {
        LockedRect lr;
        ASSERT_EQ(cube->lock_rect(f, 0, &lr, nullptr, 0), ok);
        static_cast<uint32_t*>(lr.bits)[0] = faces[f];
        cube->unlock_rect(f, 0);
    }
    dev->set_texture(0, cube);
    // Entry f points at face f, in the order +x, -x, +y, -y, +z, -z. All corners of a quad carry
    // the same direction, so the lookup is constant over it, and with one texel per face the
    // colour says which face was chosen.
    const float dirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (uint32_t f = 0; f < 6; ++f) {
        clear(0xFF000000);
        const float* d = dirs[f];
        NodeVertex v[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, d[0], d[1], d[2]}, {1, 1, 0.5f, 0xFFFFFFFF, d[0], d[1], d[2]},
                           {-1, -1, 0.5f, 0xFFFFFFFF, d[0], d[1], d[2]}, {1, -1, 0.5f, 0xFFFFFFFF, d[0], d[1], d[2]}};
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(NodeVertex)), ok);
        EXPECT_EQ(pixel(32, 32), faces[f]) << "face " << f;
    }
    dev->set_texture(0, nullptr);
    vol->release();
    cube->release();
}

// Fills one vertex buffer with two quads and picks them apart by base vertex, by start vertex and
// by a partial rewrite, to see that draws use the right range and that untouched vertices survive
// a later lock.
TEST_F(GlDevice, BuffersDrawIndexedWithABaseVertexAndKeepContents)
{
    VertexBuffer* vb = nullptr;
    IndexBuffer* ib = nullptr;
    ASSERT_EQ(dev->create_vertex_buffer(8 * sizeof(RhwVertex), usage::dynamic | usage::write_only, rhw_fvf,
                                        pool::default_, &vb), ok);
    ASSERT_EQ(dev->create_index_buffer(6 * 2, usage::write_only, fmt::index16, pool::managed, &ib), ok);
    void* p = nullptr;
    ASSERT_EQ(vb->lock(0, 0, &p, lock::discard), ok);
    RhwVertex* v = static_cast<RhwVertex*>(p);
    // Vertices 0-3: a red quad on the left; 4-7: a green quad on the right.
    float xs[2][2] = {{0, 16}, {32, 48}};
    Color cs[2] = {0xFFFF0000, 0xFF00FF00};
    for (int q = 0; q < 2; ++q)
        for (int i = 0; i < 4; ++i)
            v[q * 4 + i] = RhwVertex{xs[q][i & 1], (i & 2) ? 16.0f : 0.0f, 0.5f, 1, cs[q], 0, 0};
    vb->unlock();
    ASSERT_EQ(ib->lock(0, 0, &p, 0), ok);
    // Bit 0 of i selects the right edge and bit 1 the bottom, so corners run top-left, top-right,
    // bottom-left, bottom-right. The indices make two triangles from that, and the same order also
    // works unchanged as a strip.
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(p, idx, sizeof idx);
    ib->unlock();
    dev->set_fvf(rhw_fvf);
    dev->set_stream_source(0, vb, 0, sizeof(RhwVertex));
    dev->set_indices(ib);
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    clear(0xFF000000);
    // The base vertex 4 is added to each index, so 0 to 3 reach vertices 4 to 7 and the green quad
    // is drawn. The left side stays black, which shows that the base was not ignored.
    ASSERT_EQ(dev->draw_indexed_primitive(pt::triangle_list, 4, 0, 4, 0, 2), ok);
    EXPECT_EQ(pixel(8, 8), 0xFF000000u);
    EXPECT_EQ(pixel(40, 8), 0xFF00FF00u);
    // A lock with no flag that rewrites only the second quad's colour keeps the first quad.
    ASSERT_EQ(vb->lock(4 * sizeof(RhwVertex), 4 * sizeof(RhwVertex), &p, lock::no_overwrite), ok);
    // The lock starts at the fifth vertex, so p[0] is the first corner of the second quad. Just
    // the colour is written; the positions must still be there from the first lock, or the blue
    // quad would not appear at (40, 8).
    for (int i = 0; i < 4; ++i) static_cast<RhwVertex*>(p)[i].color = 0xFF0000FF;
    vb->unlock();
    ASSERT_EQ(dev->draw_indexed_primitive(pt::triangle_list, 0, 0, 4, 0, 2), ok);
    // Starts at vertex 4 without indices: two strip triangles use vertices 4 to 7, the quad that
    // was just recoloured.
    ASSERT_EQ(dev->draw_primitive(pt::triangle_strip, 4, 2), ok);
    EXPECT_EQ(pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(pixel(40, 8), 0xFF0000FFu);
    // Base 6 plus the highest index 3 asks for vertex 9, but the buffer ends at vertex 7, so the
    // device must refuse the draw with an error.
    EXPECT_EQ(dev->draw_indexed_primitive(pt::triangle_list, 6, 0, 4, 0, 2), err_invalid_call) << "past the buffer";
    dev->set_stream_source(0, nullptr, 0, 0);
    dev->set_indices(nullptr);
    vb->release();
    ib->release();
}

// Resets the device with four samples per pixel and checks that a managed texture made before the
// reset still draws with its colour, without being filled again.
TEST_F(GlDevice, ResetKeepsManagedTexturesAndMultisampling)
{
    Texture* t = solid_texture(1, 1, {0xFF12AB34});
    dev->end_scene();
    // Starts from the parameters in use, so the sample count is the one thing the reset changes.
    // The scene is ended first and begun again after the reset.
    PresentParams p = dev->present_params();
    p.multisample_type = 4;
    ASSERT_EQ(dev->reset(&p), ok);
    Surface* bb = nullptr;
    ASSERT_EQ(dev->get_back_buffer(0, 0, &bb), ok);
    EXPECT_EQ(bb->desc().multisample_type, 4u);
    bb->release();
    ASSERT_EQ(dev->begin_scene(), ok);
    // The states that the draw depends on are set again here, because a reset returns the device
    // to its default states.
    dev->set_render_state(rs::lighting, 0);
    dev->set_render_state(rs::cull_mode, cull::none);
    dev->set_texture(0, t);
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    clear(0xFF000000);
    rhw_quad(0, 0, 16, 16, 0xFFFFFFFF);
    // The quad covers pixel (8, 8) completely, so its four samples hold the same colour and
    // averaging them returns the texel unchanged.
    EXPECT_EQ(pixel(8, 8), 0xFF12AB34u) << "the managed texture kept its pixels; the resolved target reads back";
    dev->set_texture(0, nullptr);
    dev->end_scene();
    EXPECT_EQ(dev->present(), ok);
    t->release();
}

}  // namespace
