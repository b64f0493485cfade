// Pixel tests of the remaining state families: texture transforms, point
// sprites, stencil, shading, sampler addressing and filtering, depth bias,
// specular, scissor and colour masks, and programs plugged into the stages.

#include <gtest/gtest.h>

#include <cstring>

#include "tests/host/gpu/gl_fixture.h"

namespace {

using namespace gputest;

// Stage 0 hands its second argument, the vertex colour, through unchanged for both colour and
// alpha, so the tests can compare pixels with the exact colours they put in their vertices.
// Nothing is restored afterwards, because the fixture creates a new device for each test.
void select_diffuse(Device* dev)
{
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    dev->set_texture_stage_state(0, tss::alpha_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::alpha_arg2, ta::diffuse);
}

// The counterpart of select_diffuse: the first argument, the texel, passes through for colour and
// alpha. The vertex colour then has no effect, so the white given to rhw_quad in these tests does
// not tint the result.
void select_texture(Device* dev)
{
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    dev->set_texture_stage_state(0, tss::alpha_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::alpha_arg1, ta::texture);
}

TEST_F(GlDevice, TextureTransformOfStageZero)
{
    Texture* t = solid_texture(2, 1, {0xFFFF0000, 0xFF00FF00});
    dev->set_texture(0, t);
    select_texture(dev);
    struct Case { const char* name; uint32_t flags; int row; float shift; Color want; };
    // Two-component coordinates get a 1 in their third place: the shift sits in row 2.
    const Case cases[] = {
        {"no transform", ttff::disable, 2, 0.5f, 0xFFFF0000},
        {"shift in row 2", ttff::count2, 2, 0.5f, 0xFF00FF00},
        {"row 3 does not move 2-D coordinates", ttff::count2, 3, 0.5f, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        clear(0xFF000000);
        Matrix m;
        m.m[c.row][0] = c.shift;
        dev->set_transform(ts::texture0, m);
        dev->set_texture_stage_state(0, tss::texture_transform_flags, c.flags);
        // Both sides of the quad carry u = 0.25, so the whole quad samples the centre of the red
        // texel and it does not matter which pixel is read. A shift of 0.5 that takes effect gives
        // u = 0.75, the centre of the green texel.
        rhw_quad(0, 0, 16, 16, 0xFFFFFFFF, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f);
        EXPECT_EQ(pixel(8, 8), c.want) << c.name;
    }
    dev->set_texture(0, nullptr);
    t->release();
}

// The four texels have four different colours, so a sprite that is flipped or mirrored swaps at
// least two of the expected values.
TEST_F(GlDevice, PointSpritesCoverTheirSizeUpright)
{
    Texture* t = solid_texture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
    dev->set_texture(0, t);
    select_texture(dev);
    // Render states are integers, so a float value travels as its bit pattern; a plain 4 would be
    // read as a tiny number.
    dev->set_render_state(rs::point_size, float_bits(4.0f));
    dev->set_render_state(rs::point_sprite_enable, 1);
    clear(0xFF000000);
    // The point's own texture coordinates are 0, 0. Without coordinates generated across the
    // sprite, all of it would sample the red texel.
    RhwVertex p[1] = {{20, 20, 0.5f, 1, 0xFFFFFFFF, 0, 0}};
    dev->set_fvf(rhw_fvf);
    ASSERT_EQ(dev->draw_primitive_up(pt::point_list, 1, p, sizeof(RhwVertex)), ok);
    // One read-back serves all the checks below; pixel() reads the whole target again on each
    // call.
    std::vector<Color> px = pixels();
    auto at = [&](int x, int y) { return px[size_t(y) * W + size_t(x)]; };
    // With pixel centres at whole coordinates, a point of size 4 at (20, 20) spans 18 to 22 and
    // covers pixels 18 to 21 each way. The checks take one pixel from each quarter, then the first
    // pixels beyond the left, right and bottom edges.
    EXPECT_EQ(at(18, 18), 0xFFFF0000u);
    EXPECT_EQ(at(21, 18), 0xFF00FF00u);
    EXPECT_EQ(at(18, 21), 0xFF0000FFu);
    EXPECT_EQ(at(21, 21), 0xFFFFFFFFu);
    EXPECT_EQ(at(17, 18), 0xFF000000u);
    EXPECT_EQ(at(22, 18), 0xFF000000u);
    EXPECT_EQ(at(18, 22), 0xFF000000u);
    dev->set_texture(0, nullptr);
    t->release();
}

TEST_F(GlDevice, ScaledPointsShrinkWithDistance)
{
    // Size = viewport height x size x sqrt(1 / (A + B d + C d^2)): 64 x 0.25 / 4 = 4 pixels at d = 4.
    select_diffuse(dev);
    // With a field of view of 90 degrees and an aspect of 1, a point on the view axis lands in the
    // middle of the target, at (32, 32).
    dev->set_transform(ts::projection, perspective_lh(float(M_PI / 2), 1, 1, 100));
    dev->set_render_state(rs::point_scale_enable, 1);
    // With A and B at 0 and C at 1 only the squared distance counts, so the size falls as 1 / d: 4
    // pixels at d = 4 would become 2 at d = 8.
    dev->set_render_state(rs::point_scale_a, float_bits(0));
    dev->set_render_state(rs::point_scale_b, float_bits(0));
    dev->set_render_state(rs::point_scale_c, float_bits(1));
    dev->set_render_state(rs::point_size, float_bits(0.25f));
    // A minimum of 0 keeps the lower clamp from taking part in the size under test.
    dev->set_render_state(rs::point_size_min, float_bits(0));
    struct P { float x, y, z; uint32_t c; };
    const P point[1] = {{0, 0, 4, 0xFFFFFFFF}};
    dev->set_fvf(fvf::xyz | fvf::diffuse);
    clear(0xFF000000);
    ASSERT_EQ(dev->draw_primitive_up(pt::point_list, 1, point, sizeof(P)), ok);
    std::vector<Color> px = pixels();
    // Four pixels centred on 32 are columns 30 to 33; columns 29 and 34 and row 29 must stay
    // black.
    for (int x = 30; x < 34; ++x) EXPECT_EQ(px[32 * W + size_t(x)], 0xFFFFFFFFu) << x;
    EXPECT_EQ(px[32 * W + 29], 0xFF000000u);
    EXPECT_EQ(px[32 * W + 34], 0xFF000000u);
    EXPECT_EQ(px[29 * W + 32], 0xFF000000u);
}

// Two passes: the first writes 5 into the stencil over the left half without touching colour, the
// second draws red over everything but passes only where the stencil equals 5.
TEST_F(GlDevice, StencilMarksAndTests)
{
    select_diffuse(dev);
    // The fixture's clear() covers colour and depth only, so the stencil is cleared to 0 here by a
    // direct call. The right half must hold a value other than 5 for the second pass to fail
    // there.
    ASSERT_EQ(dev->clear(0, nullptr, clear::target | clear::zbuffer | clear::stencil, 0xFF000000, 1.0f, 0), ok);
    dev->set_render_state(rs::stencil_enable, 1);
    dev->set_render_state(rs::stencil_func, cmp::always);
    dev->set_render_state(rs::stencil_ref, 5);
    dev->set_render_state(rs::stencil_pass, stencilop::replace);
    // With colour writes off the first quad leaves only its stencil mark, so any colour found
    // later comes from the second quad.
    dev->set_render_state(rs::color_write_enable, 0);
    rhw_quad(0, 0, 32, 64, 0xFF00FF00);
    dev->set_render_state(rs::color_write_enable, 0xF);
    dev->set_render_state(rs::stencil_func, cmp::equal);
    dev->set_render_state(rs::stencil_pass, stencilop::keep);
    rhw_quad(0, 0, 64, 64, 0xFFFF0000);
    // On the left 5 equals the reference and red is drawn; at x = 40 the stencil is still 0 and
    // the cleared black remains.
    EXPECT_EQ(pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(pixel(40, 10), 0xFF000000u);
}

// OpenGL by default takes a flat primitive's colour from its last vertex, which would give blue
// here; the expected colour is that of the first vertex, red.
TEST_F(GlDevice, FlatShadingTakesTheFirstVertex)
{
    select_diffuse(dev);
    RhwVertex tri[3] = {{0, 0, 0.5f, 1, 0xFFFF0000, 0, 0}, {64, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
                        {0, 64, 0.5f, 1, 0xFF0000FF, 0, 0}};
    dev->set_fvf(rhw_fvf);
    for (uint32_t mode : {shade::flat, shade::gouraud}) {
        clear(0xFF000000);
        dev->set_render_state(rs::shade_mode, mode);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_list, 1, tri, sizeof(RhwVertex)), ok);
        // Pixel (20, 20) lies well inside the triangle, about 20/64 of the way towards each of the
        // other two corners. Gouraud shading therefore gives roughly 96 red, 80 green and 80 blue,
        // all clear of the threshold of 40.
        Color c = pixel(20, 20);
        if (mode == shade::flat) EXPECT_EQ(c, 0xFFFF0000u);
        else EXPECT_TRUE(channel(c, 1) > 40 && channel(c, 0) > 40 && channel(c, 2) > 40) << std::hex << c;
    }
}

TEST_F(GlDevice, SamplerAddressingAndFiltering)
{
    Texture* t = solid_texture(2, 1, {0xFFFF0000, 0xFF00FF00});
    dev->set_texture(0, t);
    select_texture(dev);
    const Color border = 0xFF0000FF;
    dev->set_sampler_state(0, samp::border_color, border);
    // Red is the texel for u from 0 to 0.5 and green for 0.5 to 1. Wrapping turns both -0.625 and
    // 1.375 into 0.375, red; mirroring turns both into 0.625, green; clamping gives the red end on
    // one side and the green end on the other.
    struct Case { uint32_t mode; Color before, after; };
    // Pixel 1 samples u = -0.625, pixel 9 samples u = 1.375.
    const Case cases[] = {{taddress::wrap, 0xFFFF0000, 0xFFFF0000},
                          {taddress::clamp, 0xFFFF0000, 0xFF00FF00},
                          {taddress::mirror, 0xFF00FF00, 0xFF00FF00},
                          {taddress::border, border, border}};
    for (const Case& c : cases) {
        clear(0xFF000000);
        dev->set_sampler_state(0, samp::address_u, c.mode);
        // Starting at -0.5 puts the pixel centres half a step into the quad. Over 12 pixels u runs
        // from -1 to 2 in steps of 0.25, so pixel n samples -1 + 0.25 * (n + 0.5).
        rhw_quad(-0.5f, -0.5f, 11.5f, 3.5f, 0xFFFFFFFF, 0.5f, -1, 0, 2, 1);
        EXPECT_EQ(pixel(1, 1), c.before) << "mode " << c.mode;
        EXPECT_EQ(pixel(9, 1), c.after) << "mode " << c.mode;
    }
    // Linear magnification between the two texels: pixel 1 of 4 is a quarter of the way to green.
    dev->set_sampler_state(0, samp::address_u, taddress::clamp);
    // Two texels spread over four pixels is magnification, so the magnifying filter is the one
    // that decides.
    dev->set_sampler_state(0, samp::mag_filter, texf::linear);
    clear(0xFF000000);
    // Pixel 1 has u = 1.5 / 4 = 0.375, which is 0.25 of a texel past the centre of the red one;
    // pixel 2 has 0.625, which is 0.75 past it.
    rhw_quad(-0.5f, -0.5f, 3.5f, 0.5f, 0xFFFFFFFF);
    EXPECT_TRUE(near(pixel(1, 0), pack(1, 0.75, 0.25, 0), 2));
    EXPECT_TRUE(near(pixel(2, 0), pack(1, 0.25, 0.75, 0), 2));
    dev->set_texture(0, nullptr);
    t->release();
}

// Both quads lie at z = 0.5 and the test is "less", so the second loses at equal depth unless its
// bias brings it nearer: red stays with a bias of 0, green wins with -0.001.
TEST_F(GlDevice, DepthBiasPullsEqualDepthsForward)
{
    select_diffuse(dev);
    dev->set_render_state(rs::zenable, 1);
    dev->set_render_state(rs::zfunc, cmp::less);
    for (float bias : {0.0f, -0.001f}) {
        clear(0xFF000000);
        // The first quad must be stored at its true depth. With the same bias on both quads their
        // depths would be equal again and the second would fail.
        dev->set_render_state(rs::depth_bias, 0);
        rhw_quad(0, 0, 16, 16, 0xFFFF0000);
        dev->set_render_state(rs::depth_bias, float_bits(bias));
        rhw_quad(0, 0, 16, 16, 0xFF00FF00);
        EXPECT_EQ(pixel(8, 8), bias == 0 ? 0xFFFF0000u : 0xFF00FF00u) << bias;
    }
}

TEST_F(GlDevice, SpecularScissorAndColourMask)
{
    struct SpecVertex { float x, y, z, rhw; uint32_t diffuse, specular; };
    select_diffuse(dev);
    // The format must match SpecVertex field by field: four floats of position, then the two
    // colours, with no texture coordinates.
    dev->set_fvf(fvf::xyzrhw | fvf::diffuse | fvf::specular);
    SpecVertex v[4] = {{0, 0, 0.5f, 1, 0xFF404040, 0xFF201000}, {16, 0, 0.5f, 1, 0xFF404040, 0xFF201000},
                       {0, 16, 0.5f, 1, 0xFF404040, 0xFF201000}, {16, 16, 0.5f, 1, 0xFF404040, 0xFF201000}};
    for (uint32_t on : {0u, 1u}) {
        clear(0xFF000000);
        dev->set_render_state(rs::specular_enable, on);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(SpecVertex)), ok);
        // The specular colour is added to the diffuse one channel by channel: 0x40 + 0x20 = 0x60
        // red, 0x40 + 0x10 = 0x50 green, and blue stays 0x40.
        EXPECT_TRUE(near(pixel(8, 8), on ? 0xFF605040u : 0xFF404040u)) << on;
    }
    dev->set_render_state(rs::specular_enable, 0);
    // The target is cleared before the scissor is switched on, since OpenGL's scissor test limits
    // clears as well as draws.
    clear(0xFF000000);
    dev->set_render_state(rs::scissor_test_enable, 1);
    ASSERT_EQ(dev->set_scissor_rect(Rect{4, 4, 8, 8}), ok);
    dev->set_render_state(rs::color_write_enable, 4);  // red only
    rhw_quad(0, 0, 16, 16, 0xFFFFFFFF);
    // (5, 5) lies within the scissor rectangle, (9, 5) is past its right edge and (3, 3) is before
    // its left and top edges; the last two keep the cleared black.
    EXPECT_EQ(pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(pixel(9, 5), 0xFF000000u);
    EXPECT_EQ(pixel(3, 3), 0xFF000000u);
}

TEST_F(GlDevice, ProgramsPlugIntoTheStagesAndTheAlphaTest)
{
    // A vertex program with no pixel program: its colour feeds the stage combiner.
    const VertexElement elements[] = {{0, 0, decltype_::float3, 0, declusage::position, 0},
                                      {0, 12, decltype_::float2, 0, declusage::texcoord, 0}, decl_end()};
    VertexDeclaration* decl = nullptr;
    ASSERT_EQ(dev->create_vertex_declaration(elements, &decl), ok);
    VertexShader* vs = nullptr;
    // The vertices carry no colour, so the diffuse value that reaches the stage can only be the
    // vertex constant 0 set below.
    ASSERT_EQ(dev->create_vertex_shader(ProgramText{"vec4 vertex_main() { v_diffuse = vc[0]; v_tex[0] = a_tex0;"
                                                    " return vec4(a_position.xyz, 1.0); }", "test"}, &vs), ok);
    Texture* t = solid_texture(1, 1, {0xFF80FF40});
    struct V { float x, y, z, u, v; };
    V quad[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
    dev->set_vertex_declaration(decl);
    dev->set_vertex_shader(vs);
    dev->set_texture(0, t);
    // Modulating texel 80 FF 40 by the constant (0.5, 0.5, 1) gives about 40 80 40. The texture is
    // a single texel, so the coordinates do not affect the result.
    dev->set_texture_stage_state(0, tss::color_op, top::modulate);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    const float half[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    dev->set_vertex_shader_constant_f(0, half, 1);
    clear(0xFF000000);
    ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, quad, sizeof(V)), ok);
    EXPECT_TRUE(near(pixel(32, 32), pack(1, 0.5 * 0x80 / 255.0, 0.5, 0x40 / 255.0)));
    // A pixel program replaces the stages; the alpha test still follows it.
    PixelShader* ps = nullptr;
    ASSERT_EQ(dev->create_pixel_shader(ProgramText{"uniform sampler2D u_t0;\n"
                                                   "vec4 pixel_main() { return texture(u_t0, v_tex[0].xy) * pc[1]; }", "test"}, &ps), ok);
    dev->set_pixel_shader(ps);
    const float tint[4] = {0, 1, 0, 1};
    dev->set_pixel_shader_constant_f(1, tint, 1);
    clear(0xFF000000);
    ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, quad, sizeof(V)), ok);
    // Were the stage's modulate still applied, the vertex constant would halve the green; full
    // 0xFF shows that the pixel program's output is taken alone.
    EXPECT_EQ(pixel(32, 32), 0xFF00FF00u);
    // The program now outputs an alpha of 1 * 0.25, about 64 of 255. That is not greater than the
    // reference of 128, so the draw is rejected and the cleared black remains.
    const float faint[4] = {0, 1, 0, 0.25f};
    dev->set_pixel_shader_constant_f(1, faint, 1);
    dev->set_render_state(rs::alpha_test_enable, 1);
    dev->set_render_state(rs::alpha_func, cmp::greater);
    dev->set_render_state(rs::alpha_ref, 128);
    clear(0xFF000000);
    ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, quad, sizeof(V)), ok);
    EXPECT_EQ(pixel(32, 32), 0xFF000000u);
    // Everything is unbound before the test gives up its references, so the device is not left
    // pointing at released objects.
    dev->set_pixel_shader(nullptr);
    dev->set_vertex_shader(nullptr);
    dev->set_vertex_declaration(nullptr);
    dev->set_texture(0, nullptr);
    ps->release();
    vs->release();
    decl->release();
    t->release();
}

TEST_F(GlDevice, TransformedGeometryKeepsTheHalfPixelConvention)
{
    // Columns alternate black and white. A full-target quad from -1 to 1 puts
    // pixel centres on texel edges (the original platform's convention), so
    // linear filtering mixes neighbours half and half.
    std::vector<Color> stripes(W);
    // Pixel x samples u = x / 64, the edge between texels x - 1 and x. One of them is black and
    // the other white for odd and even x alike, hence 0x80 at every column checked below.
    for (uint32_t x = 0; x < W; ++x) stripes[x] = (x & 1) ? 0xFFFFFFFF : 0xFF000000;
    Texture* t = solid_texture(W, 1, stripes);
    dev->set_texture(0, t);
    select_texture(dev);
    // Clamping matters at pixel 0: its left neighbour is then texel 0 again and the result is pure
    // black, whereas wrapping would mix in the white texel 63 and give grey.
    dev->set_sampler_state(0, samp::address_u, taddress::clamp);
    // Texels and pixels map one to one, on the border between minifying and magnifying, so both
    // filters are set to linear.
    dev->set_sampler_state(0, samp::min_filter, texf::linear);
    dev->set_sampler_state(0, samp::mag_filter, texf::linear);
    XyzVertex v[4] = {{-1, 1, 0.5f, 0xFFFFFFFF, 0, 0}, {1, 1, 0.5f, 0xFFFFFFFF, 1, 0}, {-1, -1, 0.5f, 0xFFFFFFFF, 0, 1},
                      {1, -1, 0.5f, 0xFFFFFFFF, 1, 1}};
    dev->set_fvf(xyz_fvf);
    // Red occurs nowhere in the texture, so a pixel the quad misses stands out from black, white
    // and grey.
    clear(0xFFFF0000);
    ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(XyzVertex)), ok);
    std::vector<Color> px = pixels();
    EXPECT_EQ(px[0], 0xFF000000u) << "pixel 0 sits on texel 0's left edge, clamped";
    for (uint32_t x : {5u, 20u, 41u}) EXPECT_TRUE(near(px[10 * W + x], 0xFF808080u, 2)) << x;
    EXPECT_NE(px[(H - 1) * W + W - 1], 0xFFFF0000u) << "the last row and column are covered";
    dev->set_texture(0, nullptr);
    t->release();
}

TEST_F(GlDevice, PrimitiveTypesDeclarationsAndIndexedUserDraws)
{
    select_diffuse(dev);
    const Color white = 0xFFFFFFFF;
    auto lit = [&](const std::vector<Color>& px, int x, int y) { return px[size_t(y) * W + size_t(x)] == white; };
    // A fan of four triangles around (32, 32) fills the square around it.
    RhwVertex fan[6] = {{32, 32, 0.5f, 1, white, 0, 0}, {16, 16, 0.5f, 1, white, 0, 0}, {48, 16, 0.5f, 1, white, 0, 0},
                        {48, 48, 0.5f, 1, white, 0, 0}, {16, 48, 0.5f, 1, white, 0, 0}, {16, 16, 0.5f, 1, white, 0, 0}};
    dev->set_fvf(rhw_fvf);
    clear(0xFF000000);
    // A fan of n triangles takes n + 2 vertices: the centre and five on the rim, the last
    // repeating the first to close the square.
    ASSERT_EQ(dev->draw_primitive_up(pt::triangle_fan, 4, fan, sizeof(RhwVertex)), ok);
    std::vector<Color> px = pixels();
    EXPECT_TRUE(lit(px, 17, 17) && lit(px, 46, 17) && lit(px, 46, 46) && lit(px, 17, 46) && lit(px, 32, 32));
    EXPECT_FALSE(lit(px, 15, 32));
    // A line strip through three points: two segments.
    RhwVertex strip[3] = {{2, 2, 0.5f, 1, white, 0, 0}, {12, 2, 0.5f, 1, white, 0, 0}, {12, 12, 0.5f, 1, white, 0, 0}};
    clear(0xFF000000);
    ASSERT_EQ(dev->draw_primitive_up(pt::line_strip, 2, strip, sizeof(RhwVertex)), ok);
    px = pixels();
    EXPECT_TRUE(lit(px, 5, 2) && lit(px, 12, 6));
    // (6, 6) lies on the diagonal from the last point back to the first, so this also shows that
    // the strip is not closed into a loop.
    EXPECT_FALSE(lit(px, 6, 6));
    // Indexed user-pointer triangles (indices 0,1,2,0,2,3 as the flares draw them), with a
    // declaration in place of a vertex format code.
    const VertexElement elements[] = {{0, 0, decltype_::float4, 0, declusage::position_t, 0},
                                      {0, 16, decltype_::color, 0, declusage::color, 0}, decl_end()};
    VertexDeclaration* decl = nullptr;
    ASSERT_EQ(dev->create_vertex_declaration(elements, &decl), ok);
    struct V { float x, y, z, rhw; uint32_t c; };
    // Entry 0 is an unused filler of zeros. The indices count from the start of the array, so the
    // smallest one used is 1.
    V quad[5] = {{0, 0, 0, 0, 0}, {40, 40, 0.5f, 1, 0xFF00FF00}, {56, 40, 0.5f, 1, 0xFF00FF00},
                 {56, 56, 0.5f, 1, 0xFF00FF00}, {40, 56, 0.5f, 1, 0xFF00FF00}};
    const uint16_t idx[6] = {1, 2, 3, 1, 3, 4};
    dev->set_vertex_declaration(decl);
    clear(0xFF000000);
    // The numbers after the primitive type are the smallest index, 1, the count of vertices in the
    // range, 4, and the count of triangles, 2.
    ASSERT_EQ(dev->draw_indexed_primitive_up(pt::triangle_list, 1, 4, 2, idx, fmt::index16, quad, sizeof(V)), ok);
    px = pixels();
    EXPECT_EQ(px[45 * W + 45], 0xFF00FF00u);
    // (54, 41) lies in the first triangle only, above the shared diagonal on which (45, 45) sits.
    EXPECT_EQ(px[41 * W + 54], 0xFF00FF00u);
    EXPECT_EQ(px[38 * W + 45], 0xFF000000u);
    dev->set_vertex_declaration(nullptr);
    decl->release();
    // Wireframe leaves the inside of a quad empty.
    dev->set_render_state(rs::fill_mode, fill::wireframe);
    clear(0xFF000000);
    rhw_quad(10, 10, 30, 30, white);
    px = pixels();
    EXPECT_TRUE(lit(px, 15, 10));
    // The quad is two triangles whose shared edge runs from (30, 10) to (10, 30) and may be drawn
    // too. The point (15, 20) is off that line; (20, 20) would be on it.
    EXPECT_FALSE(lit(px, 15, 20));
}

TEST_F(GlDevice, DrawingWithoutADepthSurface)
{
    select_diffuse(dev);
    Surface* depth = nullptr;
    // The surface is fetched first so that it can be attached again at the end; the reference
    // obtained here is released on the last line.
    ASSERT_EQ(dev->get_depth_stencil_surface(&depth), ok);
    ASSERT_EQ(dev->set_depth_stencil_surface(nullptr), ok);
    EXPECT_EQ(dev->clear(0, nullptr, clear::zbuffer, 0, 1.0f, 0), err_invalid_call);
    // The fixture's clear() also asks for depth, which has just been shown to fail without a depth
    // surface, so the colour is cleared by a direct call.
    ASSERT_EQ(dev->clear(0, nullptr, clear::target, 0xFF000000, 1.0f, 0), ok);
    dev->set_render_state(rs::zenable, 1);
    // "Never" rejects every pixel once a depth test runs, so the red quad can appear only if no
    // test takes place.
    dev->set_render_state(rs::zfunc, cmp::never);
    rhw_quad(0, 0, 16, 16, 0xFFFF0000);
    EXPECT_EQ(pixel(8, 8), 0xFFFF0000u) << "no depth surface: no depth test";
    ASSERT_EQ(dev->set_depth_stencil_surface(depth), ok);
    rhw_quad(0, 0, 16, 16, 0xFF00FF00);
    EXPECT_EQ(pixel(8, 8), 0xFFFF0000u) << "with it again, NEVER passes nothing";
    depth->release();
}

TEST_F(GlDevice, ANewTextureInAReleasedOnesPlaceIsSampled)
{
    // Stage 0 must stay in use, since a disabled stage ends the chain before stage 1. It passes on
    // white, which stage 1 replaces with its texel.
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    dev->set_texture_stage_state(1, tss::color_op, top::select_arg1);
    dev->set_texture_stage_state(1, tss::color_arg1, ta::texture);
    // The vertices carry a single set of texture coordinates, so stage 1 is pointed at set 0.
    dev->set_texture_stage_state(1, tss::tex_coord_index, 0);
    const Color colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    for (Color c : colours) {
        Texture* t = solid_texture(1, 1, {c});
        dev->set_texture(1, t);
        clear(0xFF000000);
        rhw_quad(0, 0, 16, 16, 0xFFFFFFFF);
        // Each round uses a different colour, so a binding left over from the previous round would
        // show up as the wrong one.
        EXPECT_EQ(pixel(8, 8), c);
        t->release();  // unbinds it; the next texture may get its GL name
    }
}

TEST_F(GlDevice, PresentsUprightWithGammaAndCursor)
{
    Texture* arrow = solid_texture(8, 8, std::vector<Color>(64, 0xFFFFFFFF));
    Surface* image = nullptr;
    ASSERT_EQ(arrow->get_surface_level(0, &image), ok);
    ASSERT_EQ(dev->set_cursor_properties(2, 2, image), ok);
    dev->capture_presented = true;
    // The top half red, the bottom half dark grey; an identity ramp first.
    auto frame = [&] {
        ASSERT_EQ(dev->begin_scene(), ok);
        clear(0xFF404040);
        Rect top{0, 0, int32_t(W), int32_t(H) / 2};
        ASSERT_EQ(dev->clear(1, &top, clear::target, 0xFFFF0000, 1.0f, 0), ok);
        dev->end_scene();
        ASSERT_EQ(dev->present(), ok);
        ASSERT_EQ(dev->presented.size(), size_t(W * H));
    };
    // SetUp has already begun a scene and frame() begins its own, so the open one is ended first.
    dev->end_scene();
    frame();
    EXPECT_EQ(dev->presented[5 * W + 5], 0xFFFF0000u) << "the top row is at the top of the window";
    EXPECT_EQ(dev->presented[(H - 5) * W + 5], 0xFF404040u);
    // A square-root ramp lifts 0x40 to 0x80; the cursor is drawn over the window only.
    GammaRamp ramp;
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(std::lround(std::sqrt(i / 255.0) * 65535));
    dev->set_gamma_ramp(0, 0, ramp);
    dev->show_cursor(true);
    dev->set_cursor_position(40, 50, 0);
    frame();
    EXPECT_TRUE(near(dev->presented[(H - 5) * W + 5], 0xFF808080u));
    EXPECT_EQ(dev->presented[5 * W + 5], 0xFFFF0000u);
    // With the hot spot at (2, 2) and the position (40, 50), the 8 x 8 image covers x 38 to 45 and
    // y 48 to 55. The checks take its first and last pixels and a neighbour just outside each.
    EXPECT_EQ(dev->presented[48 * W + 38], 0xFFFFFFFFu) << "the cursor's hot spot sits on its position";
    EXPECT_EQ(dev->presented[47 * W + 38], 0xFF808080u);
    EXPECT_EQ(dev->presented[55 * W + 45], 0xFFFFFFFFu);
    EXPECT_EQ(dev->presented[56 * W + 46], 0xFF808080u);
    EXPECT_EQ(pixel(40, 50), 0xFF404040u) << "the back buffer holds neither ramp nor cursor";
    ASSERT_EQ(dev->begin_scene(), ok);
    image->release();
    arrow->release();
}

}  // namespace
