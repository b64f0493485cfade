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

// A text that cannot be read is a recorded failure, not a stop: gtest's ASSERT macros need a void
// function, and this one returns the text. The caller then goes on with whatever text holds.
std::string program(const char* name)
{
    std::string text;
    EXPECT_TRUE(testenv::read_file(testenv::fixtures_dir() + "/shaders/" + name, text)) << name;
    return text;
}

// Also goes on after a failure, with the assembler's message in the test log, so a broken test
// program shows first here and then in the drawing that uses it.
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
    // message is only a piece that the error must contain, so the rest of the wording may change
    // freely.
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
    // The count of 1 covers one call: the same good program is refused once, with a message, and
    // then accepted.
    assemble_shader_fail_next(1);
    EXPECT_EQ(assemble_shader(program("test_ps11.psh"), &s, &err), err_invalid_call);
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(assemble_shader(program("test_ps11.psh"), &s, &err), ok) << err;
    EXPECT_TRUE(s.pixel);
    // s still holds the pixel program of the call before, so the assembler has to set the kind
    // anew for each program.
    EXPECT_EQ(assemble_shader(program("test_vs11.vsh"), &s, &err), ok) << err;
    EXPECT_FALSE(s.pixel);
}

namespace {

// Field order and sizes must match tex2_fvf: position, packed diffuse colour, then two sets of two
// coordinates. The draw takes its stride from sizeof, so a field added here needs its flag there.
struct Tex2Vertex { float x, y, z; uint32_t color; float u0, v0, u1, v1; };
constexpr uint32_t tex2_fvf = fvf::xyz | fvf::diffuse | fvf::tex(2);

struct AsmQuads : gputest::GlDevice {
    // Set 0 runs from 0 to 1 across the quad, while set 1 is the same at all four corners, so a
    // read through set 1 hits one chosen texel at every pixel. The ASSERT leaves only this
    // function; the calling test carries on.
    void quad(Color c, float u1 = 0.75f, float v1 = 0.5f)
    {
        Tex2Vertex v[4] = {{-1, 1, 0.5f, c, 0, 0, u1, v1}, {1, 1, 0.5f, c, 1, 0, u1, v1},
                           {-1, -1, 0.5f, c, 0, 1, u1, v1}, {1, -1, 0.5f, c, 1, 1, u1, v1}};
        dev->set_fvf(tex2_fvf);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(Tex2Vertex)), ok);
    }
    // The caller owns the program and releases it after unbinding it. When creation fails the
    // failure is recorded and p is returned as create_shader left it.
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
    // ps.1.4: stage 1 (red | green) read at the coordinates of set 1, over
    // whatever vertex processing is bound.
    void check_dependent_read()
    {
        // With two texels across, u = 0.25 is the centre of the red one and u = 0.75 the centre of
        // the green one, so filtering between them cannot blur the result.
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
        // g is 0.251, so red comes to 0.5 x 0.749 = 0.375 over the green texel and 0.875 over the
        // red one. Green is g / 2 + (1 - g) / 2 = 0.5 both times, so red alone tells which texel
        // was read.
        double g = 64 / 255.0;
        // r2 = 2 g c1 = (2g, g, g/2, 2); r3 = (texel red, r2.g, texel blue, r2.a);
        // out = r3 / 2 + (1 - stage 0) / 2, whose alpha is 1 / 2 x 2.
        EXPECT_TRUE(gputest::near(pixel(32, 32), gputest::pack(1, 0.5 * (1 - g), 0.5, 0.5 * (1 - g))));
        quad(0xFFFFFFFF, 0.25f, 0.5f);  // now the red texel
        EXPECT_TRUE(gputest::near(pixel(32, 32), gputest::pack(1, 0.5 + 0.5 * (1 - g), 0.5, 0.5 * (1 - g))));
        // The pixel program and both textures end up unbound, whatever was bound before the call.
        // A caller that wants its own back must set them again; the vertex program is left as it
        // was.
        dev->set_pixel_shader(nullptr);
        dev->set_texture(0, nullptr);
        dev->set_texture(1, nullptr);
        ps14->release();
        t1->release();
        grey->release();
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
    // The pixel becomes texture times the diffuse colour the vertex program puts out, which is why
    // each channel of the expected colour is multiplied by half.
    dev->set_texture_stage_state(0, tss::color_op, top::modulate);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::diffuse);
    dev->set_vertex_shader(vs);
    clear(0xFF000000);
    quad(0xFF808080);
    double half = 128 / 255.0;
    // With half at 0.502 the lit colour is 0.652, 0.501, 0.475, and after the grey texture 0.327,
    // 0.251, 0.239. No sum reaches 1, so saturation cannot hide a wrong term.
    double r = half + 0.1 + 0.05, g = half * 0.5 + 0.2 + 0.05, b = half * 0.25 + 0.3 + 0.05;
    Color want = gputest::pack(1, r * half, g * half, b * half);
    EXPECT_TRUE(gputest::near(pixel(40, 32), want));
    // The matrix leaves the quad at x from -0.25 to 0.75 and y from -0.5 to 0.5. On 64 pixels a
    // side that is columns 24 to 55 and rows 16 to 47, so column 22 and row 14 keep the clear
    // colour and (55, 47) is the last corner pixel. A matrix read untransposed would miss these.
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
    // Colour must be the texel unchanged, while alpha comes from the quad's 0x80: 0.502 x 0.5 +
    // 0.25 = 0.501. The two halves differ, so a mix-up between them shows.
    EXPECT_TRUE(gputest::near(pixel(32, 32), gputest::pack(128 / 255.0 * 0.5 + 0.25, 0x40 / 255.0, 0x80 / 255.0, 0xC0 / 255.0)));

    // The pass vertex program is still bound here, so this run gets coordinate set 1 through a
    // vertex program.
    check_dependent_read();

    dev->set_vertex_shader(nullptr);
    pass->release();
    ps11->release();
    t0->release();
    dev->set_render_target(0, nullptr);
    rt->release();
}

// Without a vertex program the fixed vertex stage still hands a pixel program
// every coordinate set: the ps.1.4 dependent read of stage 1 must see set 1.
TEST_F(AsmQuads, PixelProgramReadsFixedFunctionCoordinates)
{
    check_dependent_read();
}

namespace {

// Channels stand in register order, x y z w. gputest::pack takes alpha first, so the checks pass a
// before r, g and b.
struct Want { double r, g, b, a; };

}  // namespace

// Each instruction of the vertex programs on known constants, its result
// written to the diffuse colour (which saturates) and drawn through stage 0.
TEST_F(AsmQuads, VertexInstructionsComputeTheirDefinitions)
{
    // The code must leave its result in r0, which the text built in the loop copies to oD0.
    // Results outside 0 to 1 are listed as saturated: sub gives 0.2 - 0.6 = -0.4 in x, expected as
    // 0. Components an instruction does not write, such as w after m3x3, are expected as 0.
    struct Case { const char* version; const char* code; Want want; };
    const Case cases[] = {
        {"vs_1_1", "add r0, c10, c11", {0.8, 0.8, 0.9, 1.0}},
        {"vs_1_1", "sub r0, c10, c11", {0.0, 0.2, 0.7, 0.0}},
        {"vs_1_1", "mul r0, c10, c11", {0.12, 0.15, 0.08, 0.36}},
        {"vs_1_1", "mad r0, c10, c11, c12", {0.22, 0.35, 0.38, 0.86}},
        {"vs_1_1", "dp3 r0, c10, c11", {0.35, 0.35, 0.35, 0.35}},
        {"vs_1_1", "dp4 r0, c10, c11", {0.71, 0.71, 0.71, 0.71}},
        {"vs_1_1", "min r0, c10, c11", {0.2, 0.3, 0.1, 0.4}},
        {"vs_1_1", "max r0, c10, c11", {0.6, 0.5, 0.8, 0.9}},
        {"vs_1_1", "slt r0, c10, c11", {1, 0, 0, 1}},
        {"vs_1_1", "sge r0, c10, c11", {0, 1, 1, 0}},
        {"vs_1_1", "rcp r0, c13.x", {0.25, 0.25, 0.25, 0.25}},
        {"vs_1_1", "rcp r0, c13", {0.125, 0.125, 0.125, 0.125}},  // w without a selection
        {"vs_1_1", "rsq r0, c13.x", {0.5, 0.5, 0.5, 0.5}},
        {"vs_1_1", "frc r0, c14", {0.25, 0.5, 0.75, 0.75}},
        {"vs_1_1", "expp r0, c15.x", {0.5, 0.5, 0.70710678, 1}},
        {"vs_1_1", "exp r0, c15.x", {0.70710678, 0.70710678, 0.70710678, 0.70710678}},
        {"vs_1_1", "log r0, c16.x", {0.5849625, 0.5849625, 0.5849625, 0.5849625}},
        {"vs_1_1", "lit r0, c17", {1, 0.5, 0.0625, 1}},
        {"vs_1_1", "dst r0, c10, c11", {1, 0.15, 0.8, 0.9}},
        {"vs_1_1", "m3x3 r0, c12, c10", {0.36, 0.15, 0.14, 0}},
        {"vs_1_1", "m4x4 r0, c12, c10", {0.56, 0.6, 0.39, 1}},
        {"vs_1_1", "m3x2 r0, c12, c10", {0.36, 0.15, 0, 0}},
        {"vs_1_1", "add r0, c10.wzyx, -c12", {0.3, 0.6, 0.2, 0}},
        {"vs_1_1", "mov r0, c10\nmov r0.yw, c11", {0.2, 0.3, 0.8, 0.9}},
        {"vs_1_1", "mov r0, c10.y", {0.5, 0.5, 0.5, 0.5}},
        {"vs_1_1", "mov a0.x, c16.x\nmov r0, c[a0.x + 10]", {0.6, 0.3, 0.1, 0.9}},
        {"vs_2_0", "mova a0.x, c16.x\nmov r0, c[a0.x + 10]", {0.1, 0.2, 0.3, 0.5}},
        {"vs_1_1", "def c10, 0.9, 0.8, 0.7, 0.6\nmov r0, c10", {0.9, 0.8, 0.7, 0.6}},
    };
    // c10 is below c11 in x and w and above it in y and z, so min, max, slt and sge each have to
    // choose both ways within one result.
    vconst(10, 0.2f, 0.5f, 0.8f, 0.4f);
    vconst(11, 0.6f, 0.3f, 0.1f, 0.9f);
    vconst(12, 0.1f, 0.2f, 0.3f, 0.5f);
    vconst(13, 4, 2, 0.5f, 8);
    // frc is the value less its floor, so -0.25 gives 0.75, not 0.25.
    vconst(14, 1.25f, 2.5f, -0.25f, 3.75f);
    // For -0.5, expp gives 2 to the floor, 2^-1 = 0.5, then the fraction 0.5, then 2^-0.5 = 0.707,
    // and 1 in w.
    vconst(15, -0.5f, 0, 0, 0);
    // The half tells the two address moves apart: mov rounds 1.5 down to 1 and reads c11, mova
    // rounds it to 2 and reads c12.
    vconst(16, 1.5f, 0, 0, 0);
    // lit takes x as the diffuse term, y as the specular base and w as its power: 0.25 squared is
    // 0.0625.
    vconst(17, 0.5f, 0.25f, 0, 2);
    // Stage 0 hands the diffuse colour through unchanged. Alpha has its own operation and needs
    // the same setting, or the w results would not be compared.
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::diffuse);
    dev->set_texture_stage_state(0, tss::alpha_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::alpha_arg1, ta::diffuse);
    Surface* rt = alpha_target();
    for (const Case& c : cases) {
        std::string text = std::string(c.version) + "\ndcl_position v0\nmov oPos, v0\n" + c.code + "\nmov oD0, r0\n";
        CompiledShader s;
        std::string err;
        // A program that does not translate ends the test, as there is nothing to draw; a wrong
        // colour further down only marks its case and the loop goes on.
        ASSERT_EQ(assemble_shader(text, &s, &err), ok) << c.code << ": " << err;
        ShaderProgram* vs = make(s);
        dev->set_vertex_shader(vs);
        clear(0x00000000);
        quad(0xFFFFFFFF);
        EXPECT_TRUE(gputest::near(pixel(32, 32), gputest::pack(c.want.a, c.want.r, c.want.g, c.want.b))) << c.code;
        dev->set_vertex_shader(nullptr);
        vs->release();
    }
    dev->set_render_target(0, nullptr);
    rt->release();
}

// Pixel instructions and modifiers on known constants.
TEST_F(AsmQuads, PixelInstructionsAndModifiers)
{
    // Unlike the vertex cases, each code carries its own version line, since some instructions
    // differ between versions. The result is r0, the output register of these pixel shader
    // versions.
    struct Case { const char* code; Want want; };
    const Case cases[] = {
        {"ps.1.4\nmul_x2 r0, c0, c1", {0.24, 0.3, 0.16, 0.72}},
        {"ps.1.4\nmul_d2 r0, c0, c1", {0.06, 0.075, 0.04, 0.18}},
        {"ps.1.4\nadd_sat r0, c0, c1", {0.8, 0.8, 0.9, 1}},
        {"ps.1.4\nmov r0, c0_bx2", {0, 0, 0.6, 0}},
        {"ps.1.4\nadd r0, c0_bx2, c1", {0, 0.3, 0.7, 0.7}},
        {"ps.1.4\nadd r0, c0_bias, c1", {0.3, 0.3, 0.4, 0.8}},
        {"ps.1.4\nmov r0, 1-c0", {0.8, 0.5, 0.2, 0.6}},
        {"ps.1.4\nadd r0, c1, -c2", {0.5, 0.1, 0, 0.4}},
        {"ps.1.4\nlrp r0, c0, c1, c2", {0.2, 0.25, 0.14, 0.66}},
        {"ps.1.4\ncnd r0, c0, c1, c2", {0.1, 0.2, 0.1, 0.5}},
        {"ps.1.4\ncmp r0, c3, c1, c2", {0.1, 0.3, 0.1, 0.5}},
        {"ps.1.4\ndp3 r0, c0, c1", {0.35, 0.35, 0.35, 0.35}},
        {"ps.1.4\nmul r0, c0, c1.b", {0.02, 0.05, 0.08, 0.04}},
        {"ps.1.4\ndef c0, 1, 0.5, 0.25, 1\nmov r0, c0", {1, 0.5, 0.25, 1}},
        {"ps_1_1\nmov r0, c0\ncnd r0, r0.a, c1, c2", {0.1, 0.2, 0.3, 0.5}},
        {"ps_1_1\nmov r0, c1\ncnd r0, r0.a, c0, c2", {0.2, 0.5, 0.8, 0.4}},
        {"ps_1_1\nmul r0, c0, c1.a", {0.18, 0.45, 0.72, 0.36}},
        {"ps_1_1\nmov r1, c0\nmov r0.rgb, c1\n+mov r0.a, r1.b", {0.6, 0.3, 0.1, 0.8}},
        {"ps_1_1\nmov r0, c0\nmov r0.rgb, c1\n+mov r0.a, r0.b", {0.6, 0.3, 0.1, 0.8}},  // reads before the pair writes
        {"ps_1_1\nmul_x4 r0, c2, c2", {0.04, 0.16, 0.36, 1}},
        {"ps_1_1\nmov r0, v0", {1, 0.5, 0.25, 0.75}},
    };
    // In ps.1.4 cnd tests each component against 0.5, so only z (0.8) picks c1 and the exact 0.5
    // in y does not. In ps_1_1 it tests r0.a alone: 0.4 picks the last operand, 0.9 the one
    // before. The case that defines c0 itself must win over this value, and later cases must see
    // this value again.
    pconst(0, 0.2f, 0.5f, 0.8f, 0.4f);
    pconst(1, 0.6f, 0.3f, 0.1f, 0.9f);
    pconst(2, 0.1f, 0.2f, 0.3f, 0.5f);
    // cmp takes its second operand where the first is at least 0. The zero in y checks that edge:
    // it must pick c1 (0.3).
    pconst(3, -0.1f, 0, 0.1f, -1);
    ShaderProgram* pass = make(assemble("test_pass.vsh"));
    dev->set_vertex_shader(pass);
    Surface* rt = alpha_target();
    for (const Case& c : cases) {
        CompiledShader s;
        std::string err;
        ASSERT_EQ(assemble_shader(c.code, &s, &err), ok) << c.code << ": " << err;
        ShaderProgram* ps = make(s);
        dev->set_pixel_shader(ps);
        clear(0x00000000);
        // Diffuse is 1, 0.502, 0.251 with alpha 0.749, which the v0 case expects as 1, 0.5, 0.25,
        // 0.75 within the tolerance of near.
        quad(0xBFFF8040);
        EXPECT_TRUE(gputest::near(pixel(32, 32), gputest::pack(c.want.a, c.want.r, c.want.g, c.want.b))) << c.code;
        dev->set_pixel_shader(nullptr);
        ps->release();
    }
    dev->set_vertex_shader(nullptr);
    pass->release();
    dev->set_render_target(0, nullptr);
    rt->release();
}

// Damaged program texts fail or translate, never crash: every character of
// the test programs replaced by characters the grammar gives meaning to.
TEST(AsmShader, DamagedTextsFailCleanly)
{
    const char* files[] = {"test_vs11.vsh", "test_ps14.psh"};
    // The zero byte lands inside a std::string that keeps its length, so the text goes on after
    // it.
    const char repl[] = {'[', ',', '.', '_', '9', '\0'};
    size_t translated = 0, refused = 0;
    for (const char* f : files) {
        std::string text = program(f);
        for (size_t i = 0; i < text.size(); ++i)
            for (char r : repl) {
                // Each try starts from the whole text, so exactly one character is replaced at a
                // time.
                std::string t = text;
                t[i] = r;
                CompiledShader s;
                std::string err;
                if (assemble_shader(t, &s, &err) == ok) ++translated;
                else {
                    ++refused;
                    ASSERT_FALSE(err.empty()) << t;
                }
            }
    }
    // Both counts must move: an empty program text would leave them at 0, and the loops would have
    // tried nothing.
    EXPECT_GT(translated, 0u);
    EXPECT_GT(refused, 0u);
}
