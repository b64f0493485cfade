// Assembly programs: translation errors as results, forced failures, and
// test quads drawn through the OpenGL device following the programs'
// arithmetic (vertex program with the stage combiner, ps_1_1 with co-issue,
// ps.1.4 with a dependent read).
#include <gtest/gtest.h>

#include "host/gpu/d3dx_shader.h"
#include "host/gpu/gpu.h"
#include "tests/host/gpu/gl_fixture.h"
#include "tests/support/testenv.h"

using namespace gpu;

namespace {

std::string program(const char* name)
{
    std::string text;
    EXPECT_TRUE(testenv::read_file(testenv::fixtures_dir() + "/shaders/" + name, text)) << name;
    return text;
}

CompiledShader assemble(const char* file)
{
    CompiledShader s;
    std::string err;
    EXPECT_EQ(assemble_shader(program(file), &s, &err), ok) << err;
    return s;
}

}  // namespace

TEST(AsmShader, ErrorsAreResultsNamingTheLine)
{
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"", "version"},
        {"vs_3_0\nmov oPos, v0", "version"},
        {"vs_1_1\ndcl_position v0\nfoo oPos, v0", "line 3: unknown instruction foo"},
        {"vs_1_1\nmov oPos, v16", "out of range"},
        {"vs_1_1\nmov oPos", "takes 2 operands"},
        {"vs_1_1\nmov c0, v0", "cannot be written"},
        {"vs_1_1\nmov oPos, v0.xq", "component"},
        {"vs_1_1\ndcl_binormal v1", "not supported"},
        {"ps_1_1\nmov r2, v0", "out of range"},
        {"ps_1_1\ntexbem t1, t0", "not supported"},
        {"ps_1_1\nmov r0, v0_foo", "modifier"},
        {"ps_1_1\ndef c0, 1, 2, x, 4", "four numbers"},
        {"vs_1_1\n+mov oPos, v0", "co-issue"},
        {"vs_1_1\nmov oPos, c[a0.y]", "index"},
    };
    for (const Case& c : cases) {
        CompiledShader s;
        std::string err;
        EXPECT_EQ(assemble_shader(c.text, &s, &err), err_invalid_call) << c.text;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.text << " -> " << err;
    }
    // A test can make the next assembly fail.
    CompiledShader s;
    std::string err;
    assemble_shader_fail_next(1);
    EXPECT_EQ(assemble_shader(program("test_ps11.psh"), &s, &err), err_invalid_call);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(assemble_shader(program("test_ps11.psh"), &s, &err), ok) << err;
    EXPECT_TRUE(s.pixel);
    EXPECT_EQ(assemble_shader(program("test_vs11.vsh"), &s, &err), ok) << err;
    EXPECT_FALSE(s.pixel);
}

namespace {

struct Tex2Vertex { float x, y, z; uint32_t color; float u0, v0, u1, v1; };
constexpr uint32_t tex2_fvf = fvf::xyz | fvf::diffuse | fvf::tex(2);

struct AsmQuads : gputest::GlDevice {
    void quad(Color c, float u1 = 0.75f, float v1 = 0.5f)
    {
        Tex2Vertex v[4] = {{-1, 1, 0.5f, c, 0, 0, u1, v1}, {1, 1, 0.5f, c, 1, 0, u1, v1},
                           {-1, -1, 0.5f, c, 0, 1, u1, v1}, {1, -1, 0.5f, c, 1, 1, u1, v1}};
        dev->set_fvf(tex2_fvf);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(Tex2Vertex)), ok);
    }
    ShaderProgram* make(const CompiledShader& s)
    {
        ShaderProgram* p = nullptr;
        EXPECT_EQ(create_shader(*dev, s, &p), ok);
        return p;
    }
    void vconst(uint32_t reg, float x, float y, float z, float w)
    {
        float v[4] = {x, y, z, w};
        dev->set_vertex_shader_constant_f(reg, v, 1);
    }
    void pconst(uint32_t reg, float x, float y, float z, float w)
    {
        float v[4] = {x, y, z, w};
        dev->set_pixel_shader_constant_f(reg, v, 1);
    }
};

}  // namespace

TEST_F(AsmQuads, VertexProgramFeedsTheStageCombiner)
{
    ShaderProgram* vs = make(assemble("test_vs11.vsh"));
    // c0-c3: the transposed matrix scaling by 0.5 and moving x by 0.25.
    vconst(0, 0.5f, 0, 0, 0.25f);
    vconst(1, 0, 0.5f, 0, 0);
    vconst(2, 0, 0, 1, 0);
    vconst(3, 0, 0, 0, 1);
    vconst(4, 1, 0.5f, 0.25f, 1);
    vconst(5, 1, 0, 0, 0);
    vconst(8, 12, 0, 0, 0);
    vconst(13, 0.1f, 0.2f, 0.3f, 0);
    Texture* tex = solid_texture(2, 2, {0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080});
    dev->set_texture(0, tex);
    dev->set_texture_stage_state(0, tss::color_op, top::modulate);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    dev->set_vertex_shader(vs);
    clear(0xFF000000);
    quad(0xFF808080);
    double half = 128 / 255.0;
    double r = half + 0.1 + 0.05, g = half * 0.5 + 0.2 + 0.05, b = half * 0.25 + 0.3 + 0.05;
    Color want = gputest::pack(1, r * half, g * half, b * half);
    EXPECT_TRUE(gputest::near(pixel(40, 32), want));
    EXPECT_EQ(pixel(22, 32), 0xFF000000u);
    EXPECT_EQ(pixel(40, 14), 0xFF000000u);
    EXPECT_TRUE(gputest::near(pixel(55, 47), want));
    dev->set_vertex_shader(nullptr);
    dev->set_texture(0, nullptr);
    tex->release();
    vs->release();
}

TEST_F(AsmQuads, PixelProgramsCoIssueAndDependentReads)
{
    Surface* rt = alpha_target();
    Texture* t0 = solid_texture(2, 2, {0xFF4080C0, 0xFF4080C0, 0xFF4080C0, 0xFF4080C0});
    ShaderProgram* pass = make(assemble("test_pass.vsh"));
    ShaderProgram* ps11 = make(assemble("test_ps11.psh"));
    dev->set_vertex_shader(pass);
    dev->set_texture(0, t0);
    dev->set_pixel_shader(ps11);
    pconst(0, 1, 1, 0.5f, 0.25f);
    clear(0x00000000);
    quad(0x80FFFFFF);
    EXPECT_TRUE(gputest::near(pixel(32, 32), gputest::pack(128 / 255.0 * 0.5 + 0.25, 0x40 / 255.0, 0x80 / 255.0, 0xC0 / 255.0)));

    // ps.1.4: stage 1 (red | green) read at the coordinates of set 1.
    Texture* t1 = solid_texture(2, 1, {0xFFFF0000, 0xFF00FF00});
    Texture* grey = solid_texture(2, 2, {0xFF404040, 0xFF404040, 0xFF404040, 0xFF404040});
    ShaderProgram* ps14 = make(assemble("test_ps14.psh"));
    dev->set_texture(0, grey);
    dev->set_texture(1, t1);
    dev->set_pixel_shader(ps14);
    pconst(1, 1, 0.5f, 0.25f, 1);
    pconst(2, 1, -1, 1, -1);
    pconst(3, 0.5f, 0.5f, 0.5f, 0.5f);
    clear(0x00000000);
    quad(0xFFFFFFFF, 0.75f, 0.5f);
    double g = 64 / 255.0;
    // r2 = 2 g c1 = (2g, g, g/2, 2); r3 = (texel red, r2.g, texel blue, r2.a);
    // out = r3 / 2 + (1 - stage 0) / 2, whose alpha is 1 / 2 x 2.
    Color want = gputest::pack(1, 0.5 * (1 - g), 0.5, 0.5 * (1 - g));
    EXPECT_TRUE(gputest::near(pixel(32, 32), want));
    quad(0xFFFFFFFF, 0.25f, 0.5f);  // now the red texel
    want = gputest::pack(1, 0.5 + 0.5 * (1 - g), 0.5, 0.5 * (1 - g));
    EXPECT_TRUE(gputest::near(pixel(32, 32), want));

    dev->set_pixel_shader(nullptr);
    dev->set_vertex_shader(nullptr);
    dev->set_texture(0, nullptr);
    dev->set_texture(1, nullptr);
    pass->release();
    ps11->release();
    ps14->release();
    t0->release();
    t1->release();
    grey->release();
    dev->set_render_target(0, nullptr);
    rt->release();
}
