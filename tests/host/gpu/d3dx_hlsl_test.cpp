// HLSL programs: compilation, the constant table (by name and by register),
// failures reported as results, and test quads drawn through the OpenGL
// device whose pixels follow the programs' arithmetic.
#include <gtest/gtest.h>

#include "host/gpu/d3dx_shader.h"
#include "host/gpu/gpu.h"
#include "tests/host/gpu/gl_fixture.h"
#include "tests/support/testenv.h"

using namespace gpu;

namespace {

// Compiles small HLSL programs and checks them at two levels: the registers, result codes and
// error text that a compilation gives, and the colours of pixels drawn with the programs bound.
// Sources come from fixture files or from strings in the tests. Tests on the null device write
// constants by name and read registers back, while tests on the OpenGL device draw a quad and
// compare pixels with values worked out by hand. The front end's memory of checked programs and
// its check counter outlive a single compilation, so tests that count checks clear the memory
// first and compare counter differences.
std::string program(const char* name)
{
    std::string text;
    // A function that returns a value cannot use ASSERT_TRUE, so an unreadable fixture is recorded
    // as a failure here and the text still goes on to the caller.
    EXPECT_TRUE(testenv::read_file(testenv::fixtures_dir() + "/shaders/" + name, text)) << name;
    return text;
}

// A failed compilation is recorded together with the compiler's text, but the struct is returned
// all the same and the calling test carries on with it.
CompiledShader compile(const char* file, const char* entry, const char* profile)
{
    CompiledShader s;
    std::string err;
    EXPECT_EQ(compile_hlsl(program(file), entry, profile, &s, &err), ok) << err;
    return s;
}

struct NullDevice : gputest::NullDeviceTest {
    // Reads count consecutive vertex registers, four floats each, register after register: vc(5,
    // 3) gives the 12 floats of c5, c6 and c7.
    std::vector<float> vc(uint32_t reg, uint32_t count = 1)
    {
        std::vector<float> v(count * 4);
        dev->get_vertex_shader_constant_f(reg, v.data(), count);
        return v;
    }
};

// Fills the matrix with 1 to 16 row by row. Since no two elements are equal, a transposed or
// shifted upload shows: m[1][0] is 5, so 5 must come second in the first register when registers
// hold columns.
Matrix numbered()
{
    Matrix m;
    for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = float(i + 1);
    return m;
}

}  // namespace

// The expected layout is c0-c3 for the matrix, c4 for colour, c5-c7 for rows and c8 for scale,
// which leaves c9 as the first register past the program's constants.
TEST_F(NullDevice, ConstantTableMapsNamesToRegistersInDeclarationOrder)
{
    CompiledShader vs = compile("test_pair.vsh", "vs_main", "vs_1_1");
    const ConstantTable& t = vs.constants;
    EXPECT_FALSE(t.pixel);
    // Globals the vertex program uses, packed as the original platform does:
    // a matrix takes four registers, every vector, float and array element one.
    EXPECT_EQ(t.register_of("view_proj_matrix"), 0);
    EXPECT_EQ(t.register_of("colour"), 4);
    EXPECT_EQ(t.register_of("rows"), 5);
    // An index in the name is added to the array's first register: 5 + 2 = 7.
    EXPECT_EQ(t.register_of("rows[2]"), 7);
    EXPECT_EQ(t.register_of("scale"), 8);
    EXPECT_EQ(t.register_of("tint"), -1);  // used by the pixel program only
    // An index past the last element, or one that is not a number, gives -1 like an unknown name,
    // not the register of a neighbouring constant.
    EXPECT_EQ(t.register_of("rows[3]"), -1);
    EXPECT_EQ(t.register_of("rows[x]"), -1);

    // A matrix is set the way the program reads it: registers hold its columns.
    ASSERT_EQ(t.set_matrix(*dev, "view_proj_matrix", numbered()), ok);
    EXPECT_EQ(vc(0, 4), (std::vector<float>{1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}));
    ASSERT_EQ(t.set_vector(*dev, "rows[1]", Vec4{1, 2, 3, 4}), ok);
    EXPECT_EQ(vc(6), (std::vector<float>{1, 2, 3, 4}));
    ASSERT_EQ(t.set_float(*dev, "scale", 0.5f), ok);
    EXPECT_EQ(vc(8)[0], 0.5f);
    Vec4 three[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    // The count of 5 is larger than both the array in the program and the three vectors passed.
    // Unclipped, a write of five registers from c5 would reach c9, so c9 is read back below and
    // must still be zero.
    ASSERT_EQ(t.set_vector_array(*dev, "rows", three, 5), ok);  // clipped to the array
    EXPECT_EQ(vc(5, 3), (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(vc(9), (std::vector<float>{0, 0, 0, 0}));
    // Names the program does not declare change nothing.
    EXPECT_EQ(t.set_vector(*dev, "no_such_constant", Vec4{9, 9, 9, 9}), ok);
    // The vertex program has no register for tint, so this succeeds without writing, just as an
    // unknown name does. Callers can set one list of names on both programs of a pair without
    // testing which of them uses each name.
    EXPECT_EQ(t.set_matrix(*dev, "tint", numbered()), ok);
    EXPECT_EQ(vc(9), (std::vector<float>{0, 0, 0, 0}));

    // The same source compiled from its other entry gets a table of its own, counted from 0 again.
    // Samplers are numbered apart from constants, so tex0 and tint can both be 0.
    CompiledShader ps = compile("test_pair.vsh", "ps_main", "ps_2_0");
    EXPECT_TRUE(ps.pixel);
    EXPECT_EQ(ps.constants.register_of("tint"), 0);
    EXPECT_EQ(ps.constants.register_of("bias"), 1);
    EXPECT_EQ(ps.constants.sampler_index("tex0"), 0);
    ASSERT_EQ(ps.constants.set_vector(*dev, "bias", Vec4{1, 2, 3, 4}), ok);
    float pc[4];
    dev->get_pixel_shader_constant_f(1, pc, 1);
    EXPECT_EQ(pc[3], 4.0f);

    CompiledShader sw = compile("swapped_pair.vsh", "vs_main", "vs_2_0");
    const ShaderConstant* dir = sw.constants.find("direction");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(dir->kind, ShaderConstant::boolean);
    // The bool is kept in a float register: true is written as 1.0 in the first component, and the
    // float getter reads it back.
    ASSERT_EQ(sw.constants.set_bool(*dev, "direction", true), ok);
    EXPECT_EQ(vc(uint32_t(sw.constants.register_of("direction")))[0], 1.0f);
}

TEST_F(NullDevice, SourcesTheCompilerDiesOnAreRefusedWithAnError)
{
    // glslang crashes on these; the front end runs in a child process first.
    CompiledShader s;
    std::string err;
    for (const char* src : {"float4x4 m g(float1 p){mul(p,m)", "float4x4 m g(float1 p){mul(p,m)}",
                            "float4 an(float4 X[ \n", "float4x4 m s;\nfloat m*ai(}"}) {
        EXPECT_EQ(compile_hlsl(src, "main", "vs_2_0", &s, &err), err_invalid_call) << src;
        // This wording marks a source that the front end's check could not get through. The last
        // case of this test makes sure that an ordinary compile error does not carry it.
        EXPECT_NE(err.find("could not read this program"), std::string::npos) << err;
    }
    // A good program compiles, and compiles again from the remembered pass.
    const char* good = "float4x4 m : register(c0);\nfloat4 main(float4 p : POSITION) : POSITION { return mul(p, m); }";
    for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(compile_hlsl(good, "main", "vs_2_0", &s, &err), ok) << err;
    // An ordinary error is still the compiler's own message.
    EXPECT_EQ(compile_hlsl("float4 main() : POSITION { return q; }", "main", "vs_2_0", &s, &err), err_invalid_call);
    EXPECT_EQ(err.find("could not read this program"), std::string::npos) << err;
}

// A program checked beforehand (its digest trusted) is compiled without the
// child process; one that differs in a byte, its stage or its defines is
// checked first. The digest ignores the profile beyond vertex or pixel.
TEST_F(NullDevice, TrustedProgramsSkipTheChildProcessCheck)
{
    // The source holds a vertex and a pixel entry, so that the cases below can change the stage or
    // the entry without changing a byte of the text.
    const std::string good =
        "float4x4 m : register(c0);\nfloat4 main(float4 p : POSITION) : POSITION { return mul(p, m); }\n"
        "float4 pmain() : COLOR { return 1; }";
    const std::string digest = hlsl_program_digest(good, "main", "vs_2_0");
    // The digest is 64 lowercase hex digits, which stand for 256 bits.
    EXPECT_EQ(digest.size(), 64u);
    EXPECT_EQ(digest.find_first_not_of("0123456789abcdef"), std::string::npos) << digest;
    EXPECT_EQ(hlsl_program_digest(good, "main", "vs_1_1"), digest);
    EXPECT_NE(hlsl_program_digest(good, "main", "ps_2_0"), digest);
    EXPECT_NE(hlsl_program_digest(good + " ", "main", "vs_2_0"), digest);
    EXPECT_NE(hlsl_program_digest(good, "main", "vs_2_0", {{"A", "1"}}), digest);

    // Emptying the memory first keeps programs checked by earlier tests in the same process from
    // lowering the counts below.
    hlsl_forget_checked();
    hlsl_trust_checked({digest});
    CompiledShader s;
    std::string err;
    // One compilation and the number of child-process checks it may cost. The order of the cases
    // matters: the last one expects 0 because the third has already had the same text, with one
    // newline added, checked.
    struct Case {
        const char* what;
        std::string source;
        const char* entry;
        const char* profile;
        ShaderDefines defines;
        uint32_t checks;
    } cases[] = {
        {"the trusted program", good, "main", "vs_2_0", {}, 0},
        {"in another vertex profile", good, "main", "vs_1_1", {}, 0},
        {"a byte more", good + "\n", "main", "vs_2_0", {}, 1},
        {"with a define", good, "main", "vs_2_0", {{"UNUSED", "1"}}, 1},
        {"another entry", good, "pmain", "ps_2_0", {}, 1},
        {"checked once, then remembered", good + "\n", "main", "vs_2_0", {}, 0},
    };
    for (const Case& c : cases) {
        // The counter keeps growing over the life of the process, so what counts is its difference
        // around a single compilation.
        const uint32_t before = hlsl_front_end_checks();
        EXPECT_EQ(compile_hlsl(c.source, c.entry, c.profile, &s, &err, c.defines), ok) << c.what << ": " << err;
        EXPECT_EQ(hlsl_front_end_checks() - before, c.checks) << c.what;
    }
    hlsl_forget_checked();

    // Checked in this process (fuzzing): no child, the same result; the game's
    // guard is back once it is turned off.
    hlsl_check_in_process(true);
    uint32_t before = hlsl_front_end_checks();
    // Two added newlines make a text that no case above has compiled, so an unchanged counter
    // cannot be put down to a remembered pass.
    EXPECT_EQ(compile_hlsl(good + "\n\n", "main", "vs_2_0", &s, &err), ok) << err;
    // A source with an undeclared name must still fail when checked in this process, and must not
    // count as a child check either.
    EXPECT_NE(compile_hlsl("float4 main(float4 p : POSITION) : POSITION { return q; }", "main", "vs_2_0", &s, &err), ok);
    EXPECT_EQ(hlsl_front_end_checks(), before);
    hlsl_check_in_process(false);
    // Without this, a pass remembered from the in-process check could stand in for the child's,
    // and the count of 1 expected below would prove nothing.
    hlsl_forget_checked();
    before = hlsl_front_end_checks();
    EXPECT_EQ(compile_hlsl(good + "\n\n", "main", "vs_2_0", &s, &err), ok) << err;
    EXPECT_EQ(hlsl_front_end_checks() - before, 1u);
    hlsl_forget_checked();
}

// The compilers' tables made on their own thread: a compilation right after
// waits for them and gives the same program, the front end's child process
// still runs (it is not forked while that thread holds the compiler), and
// the GLSL check still refuses a bad text.
TEST_F(NullDevice, CompilationsRightAfterTheWarmUpAreTheSame)
{
    const std::string source =
        "float4x4 m : register(c0);\nfloat4 main(float4 p : POSITION) : POSITION { return mul(p, m) * 2; }\n";
    hlsl_forget_checked();
    CompiledShader before_warm_up, after_warm_up;
    std::string err;
    // This first compilation gives the reference text and registers that the one after the warm-up
    // is compared with.
    ASSERT_EQ(compile_hlsl(source, "main", "vs_2_0", &before_warm_up, &err), ok) << err;
    // The same source is compiled again below. Unless its pass is forgotten, the child process
    // would be skipped and the counter would not rise by 1.
    hlsl_forget_checked();
    shader_compilers_warm_up();
    shader_compilers_warm_up();  // once a process
    const uint32_t checks = hlsl_front_end_checks();
    ASSERT_EQ(compile_hlsl(source, "main", "vs_2_0", &after_warm_up, &err), ok) << err;
    EXPECT_EQ(hlsl_front_end_checks() - checks, 1u);
    // The generated GLSL is compared character for character, so even a harmless difference in
    // naming or order between the two compilations fails the test.
    EXPECT_EQ(after_warm_up.text.glsl, before_warm_up.text.glsl);
    EXPECT_EQ(after_warm_up.constants.register_of("m"), before_warm_up.constants.register_of("m"));
    // The flag is false for a text with vertex_main and true for one with pixel_main. This text
    // fails because it returns a name that is declared nowhere.
    EXPECT_FALSE(check_program_text(ProgramText{"vec4 vertex_main() { return undeclared; }", ""}, false, &err));
    EXPECT_NE(err.find("does not compile"), std::string::npos) << err;
    hlsl_forget_checked();
}

// Each refused text declares the global m twice with different types. The second declaration
// varies in form: cut off at the end of the text, after a struct type, in a list, behind a
// comment, as an array, or followed by stray tokens.
TEST_F(NullDevice, SourcesThatCrashTheCompilerAreRefusedBeforeIt)
{
    // The compiler itself fails on these (a null dereference), so they never reach it.
    const char* const refused[] = {
        "float4 m;float m",
        "float4 m;float m;\nfloat4 main(float4 p : POSITION) : POSITION { return p; }",
        "struct S { float a; }; S m; float m;",
        "float4 a, m; /* comment */ float2 m[2];",
        "float4 m;float m}",
        "float4 m;float m {",
        "float4 m;float m a",
        "float m;float4 m)(",
        "static const float4 m = 1; static float m;",
    };
    CompiledShader s;
    std::string err;
    for (const char* src : refused) {
        EXPECT_EQ(compile_hlsl(src, "main", "vs_2_0", &s, &err), err_invalid_call) << src;
        EXPECT_NE(err.find("redefinition of global 'm'"), std::string::npos) << err;
    }
    // A second group of refusals, told apart by its message: a parameter that stops after in or
    // out, has a type but no name, or breaks off inside an array bound.
    for (const char* src : {"in", "out float", "float4 main(in float4) : COLOR { return 1; }",
                            "sampler s(float["}) {
        EXPECT_EQ(compile_hlsl(src, "main", "ps_2_0", &s, &err), err_invalid_call) << src;
        EXPECT_NE(err.find("parameter without a type and a name"), std::string::npos) << err;
    }
    // Parameters marked in and out that do have a type and a name must get past that same check.
    EXPECT_EQ(compile_hlsl("float4 main(in float4 c : COLOR0, out float d : DEPTH) : COLOR { d = 0; return c; }",
                           "main", "ps_2_0", &s, &err), ok) << err;
    // Same names in other scopes, in function parameters and comments, and a
    // global declared twice alike, go on to the compiler.
    const char* const passed[] = {
        "float4 m;\nfloat4 main(float4 p : POSITION) : POSITION { float m = 1; return p * m; }",
        "float4 m; float4 m;\nfloat4 main(float4 p : POSITION) : POSITION { return p * m; }",
        "static const float4 a = 1; static float4 b = a; float f(float x); float4 f(float4 x);\n"
        "float4 main(float4 p : POSITION) : POSITION { return p * b; }",
        "// float m;\nfloat4 m;\nfloat4 f(float m) { return m; }\n"
        "float4 main(float4 p : POSITION) : POSITION { return p * f(2); }",
    };
    // These hold near misses of the rule about m: a local variable, a repeat with the same type,
    // overloads of f with different parameter types, and a parameter and a comment that mention m.
    for (const char* src : passed)
        EXPECT_EQ(compile_hlsl(src, "main", "vs_2_0", &s, &err), ok) << src << "\n" << err;
}

TEST_F(NullDevice, CompileFailuresAreResultsWithTheCompilerText)
{
    CompiledShader s;
    std::string err;
    EXPECT_EQ(compile_hlsl(program("broken.vsh"), "vs_main", "vs_1_1", &s, &err), err_invalid_call);
    EXPECT_NE(err.find("4"), std::string::npos) << err;  // the line of the error
    EXPECT_NE(err.find("ERROR"), std::string::npos) << err;
    EXPECT_EQ(compile_hlsl(program("test_pair.vsh"), "no_entry", "vs_1_1", &s, &err), err_invalid_call);
    EXPECT_FALSE(err.empty());
    // The entry and source are good here, so the refusal comes from the profile name alone, and
    // the message has to say so.
    EXPECT_EQ(compile_hlsl(program("test_pair.vsh"), "vs_main", "tx_1_0", &s, &err), err_invalid_call);
    EXPECT_NE(err.find("profile"), std::string::npos);
    EXPECT_EQ(compile_hlsl("", "vs_main", "vs_1_1", &s, &err), err_invalid_call);
    // The argument is the number of compilations to fail. With 1, the next call is refused and the
    // identical call after it succeeds, so a forced failure leaves nothing behind.
    compile_hlsl_fail_next(1);
    EXPECT_EQ(compile_hlsl(program("test_pair.vsh"), "vs_main", "vs_1_1", &s, &err), err_invalid_call);
    EXPECT_NE(err.find("forced"), std::string::npos);
    EXPECT_EQ(compile_hlsl(program("test_pair.vsh"), "vs_main", "vs_1_1", &s, &err), ok) << err;
    // Defines reach the source.
    const char* src = "float4 vs_main(float4 p : POSITION) : POSITION { return p * SCALE; }";
    // Without the define, SCALE is an undeclared name and the compilation fails. The same text
    // passes on the next line, so the define must have reached the source.
    EXPECT_EQ(compile_hlsl(src, "vs_main", "vs_1_1", &s, &err), err_invalid_call);
    EXPECT_EQ(compile_hlsl(src, "vs_main", "vs_1_1", &s, &err, {{"SCALE", "2.0"}}), ok) << err;
    // The program slot takes the text.
    ShaderProgram* prog = nullptr;
    // At this point s holds the last successful result, the vertex program compiled with SCALE.
    // The created program belongs to the caller, who releases it.
    ASSERT_EQ(create_shader(*dev, s, &prog), ok);
    EXPECT_FALSE(prog->is_pixel());
    prog->release();
}

namespace {

using gputest::XyzVertex;

struct HlslQuads : gputest::GlDevice {
    // Draws a rectangle from -1 to 1 in x and y, with texture coordinates from 0 to 1 and one
    // colour at all corners. ASSERT_EQ leaves just this function, so a failed draw is recorded but
    // the test goes on to read its pixels.
    void quad(Color c, float z = 0.5f)
    {
        // Corners run top left, top right, bottom left, bottom right, the order in which a strip
        // of two triangles covers the rectangle.
        XyzVertex v[4] = {{-1, 1, z, c, 0, 0}, {1, 1, z, c, 1, 0}, {-1, -1, z, c, 0, 1}, {1, -1, z, c, 1, 1}};
        dev->set_fvf(gputest::xyz_fvf);
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(XyzVertex)), ok);
    }
    // The caller owns the returned program and must release it. If creation fails, the failure is
    // recorded and the pointer may be null.
    ShaderProgram* make(const CompiledShader& s)
    {
        ShaderProgram* p = nullptr;
        EXPECT_EQ(create_shader(*dev, s, &p), ok);
        return p;
    }
};

}  // namespace

TEST_F(HlslQuads, PairDrawsThePrograms)
{
    CompiledShader vs = compile("test_pair.vsh", "vs_main", "vs_1_1");
    CompiledShader ps = compile("test_pair.vsh", "ps_main", "ps_1_1");
    ShaderProgram* v = make(vs);
    ShaderProgram* p = make(ps);
    Texture* tex = solid_texture(2, 2, {0xFF404040, 0xFF404040, 0xFF404040, 0xFF404040});
    clear(0xFF000000);
    Matrix s, t, m;
    matrix_scaling(&s, 0.5f, 0.5f, 1);
    matrix_translation(&t, 0.25f, 0, 0);
    // Scaling comes first, then the shift: x = -1 becomes -0.5 + 0.25 = -0.25 and x = 1 becomes
    // 0.75. In the other order the quad would run from -0.375 to 0.625 and the edge probes would
    // miss.
    matrix_multiply(&m, s, t);
    vs.constants.set_matrix(*dev, "view_proj_matrix", m);
    vs.constants.set_vector(*dev, "colour", Vec4{1, 0.5f, 0.25f, 1});
    vs.constants.set_vector(*dev, "rows[2]", Vec4{0.1f, 0.2f, 0.3f, 0});
    // scale multiplies rows[2] before it is added, so 0.1, 0.2 and 0.3 appear as 0.05, 0.1 and
    // 0.15 in the expected colour.
    vs.constants.set_float(*dev, "scale", 0.5f);
    ps.constants.set_vector(*dev, "tint", Vec4{1, 1, 1, 1});
    ps.constants.set_vector(*dev, "bias", Vec4{0.2f, 0.2f, 0.2f, 0});
    dev->set_texture(uint32_t(ps.constants.sampler_index("tex0")), tex);
    dev->set_vertex_shader(v);
    dev->set_pixel_shader(p);
    quad(0xFF808080);
    // The quad covers x -0.25 .. 0.75 and y -0.5 .. 0.5 of the target.
    double r = 128 / 255.0 * 1 + 0.05, g = 128 / 255.0 * 0.5 + 0.1, b = 128 / 255.0 * 0.25 + 0.15;
    // The texel 0x40 is 64 and bias weighs it by 0.2, about 0.05 in each channel. Red is then
    // 0.502 + 0.05 + 0.05, about 0.60.
    double texel = 64 / 255.0 * 0.2;
    Color want = gputest::pack(1, r + texel, g + texel, b + texel);
    // On a target 64 pixels wide and high, the quad spans columns 24 to 56 and rows 16 to 48. The
    // three probes here lie at its middle and just inside two opposite corners, and the four after
    // them lie just outside each edge.
    EXPECT_TRUE(gputest::near(pixel(40, 32), want));
    EXPECT_TRUE(gputest::near(pixel(25, 17), want));
    EXPECT_TRUE(gputest::near(pixel(55, 47), want));
    EXPECT_EQ(pixel(22, 32), 0xFF000000u);
    EXPECT_EQ(pixel(58, 32), 0xFF000000u);
    EXPECT_EQ(pixel(40, 14), 0xFF000000u);
    EXPECT_EQ(pixel(40, 50), 0xFF000000u);

    // The same constant set by register.
    float red[4] = {0, 0, 0, 1};
    // With zero in red, green and blue, the product with the vertex colour drops out, leaving the
    // scaled rows[2] plus the texel's share. It also shows that the name and the register number
    // reach the same storage.
    ASSERT_EQ(dev->set_vertex_shader_constant_f(uint32_t(vs.constants.register_of("colour")), red, 1), ok);
    clear(0xFF000000);
    quad(0xFF808080);
    EXPECT_TRUE(gputest::near(pixel(40, 32), gputest::pack(1, 0.05 + texel, 0.1 + texel, 0.15 + texel)));

    // Vertex colours are clamped to 0..1 before the pixel program scales them.
    vs.constants.set_vector(*dev, "colour", Vec4{4, 4, 4, 1});
    vs.constants.set_float(*dev, "scale", 0.0f);
    // The vertex colour is 4 * 128/255, about 2. Clamped to 1 and halved by tint it gives 0.5;
    // unclamped it would give 1. The zero scale and bias take the other two terms away.
    ps.constants.set_vector(*dev, "tint", Vec4{0.5f, 0.5f, 0.5f, 1});
    ps.constants.set_vector(*dev, "bias", Vec4{0, 0, 0, 0});
    quad(0xFF808080);
    EXPECT_TRUE(gputest::near(pixel(40, 32), gputest::pack(1, 0.5, 0.5, 0.5)));

    // The slots are emptied before the references are given up, so the device is not left bound to
    // objects that this test has released.
    dev->set_vertex_shader(nullptr);
    dev->set_pixel_shader(nullptr);
    dev->set_texture(0, nullptr);
    tex->release();
    v->release();
    p->release();
}

TEST_F(HlslQuads, OutputsMatchInputsBySemanticNotOrder)
{
    CompiledShader vs = compile("swapped_pair.vsh", "vs_main", "vs_2_0");
    CompiledShader ps = compile("swapped_pair.vsh", "ps_main", "ps_2_0");
    ShaderProgram* v = make(vs);
    ShaderProgram* p = make(ps);
    dev->set_vertex_shader(v);
    dev->set_pixel_shader(p);
    clear(0xFF000000);
    vs.constants.set_bool(*dev, "direction", false);
    quad(0xFFFF0000);
    // The three channels expect different values, 1, 0.25 and 0.75, so outputs paired with the
    // wrong inputs would show as a wrong colour.
    EXPECT_TRUE(gputest::near(pixel(32, 32), gputest::pack(1, 1, 0.25, 0.75)));
    // The programs stay bound while the constant changes, so the second draw must pick up the new
    // value by itself. Only red changes, from 1 to 0.
    vs.constants.set_bool(*dev, "direction", true);
    quad(0xFFFF0000);
    EXPECT_TRUE(gputest::near(pixel(32, 32), gputest::pack(1, 0, 0.25, 0.75)));
    dev->set_vertex_shader(nullptr);
    dev->set_pixel_shader(nullptr);
    v->release();
    p->release();
}

TEST_F(HlslQuads, VertexProgramAloneDrawsThroughTheStages)
{
    CompiledShader vs = compile("test_pair.vsh", "vs_main", "vs_1_1");
    ShaderProgram* v = make(vs);
    dev->set_vertex_shader(v);
    vs.constants.set_matrix(*dev, "view_proj_matrix", Matrix{});
    vs.constants.set_vector(*dev, "colour", Vec4{1, 1, 1, 1});
    // A zero scale removes the rows term, and colour is all ones, so the vertex program hands the
    // quad's own colour on to the stages.
    vs.constants.set_float(*dev, "scale", 0.0f);
    dev->set_texture_stage_state(0, tss::color_op, top::modulate);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::diffuse);
    dev->set_texture_stage_state(0, tss::color_arg2, ta::tfactor);
    dev->set_texture_stage_state(0, tss::alpha_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::alpha_arg1, ta::diffuse);
    dev->set_render_state(rs::texture_factor, 0xFF80FF40);
    clear(0xFF000000);
    quad(0xFFFFFF00);
    // Yellow times the factor 0xFF80FF40: red 1 * 128/255, green 1 * 1, blue 0 * 64/255 = 0.
    EXPECT_TRUE(gputest::near(pixel(32, 32), gputest::pack(1, 128 / 255.0, 1, 0)));
    dev->set_vertex_shader(nullptr);
    v->release();
}

TEST_F(HlslQuads, SmallMatricesAndCubeSamplers)
{
    CompiledShader vs = compile("normal_cube.vsh", "vs_main", "vs_1_1");
    CompiledShader ps = compile("normal_cube.vsh", "ps_main", "ps_2_0");
    EXPECT_EQ(vs.constants.register_of("normal_matrix"), 0);
    // A matrix of three columns takes three registers, not four, although set_matrix below is
    // given the same Matrix type as for a full one.
    EXPECT_EQ(vs.constants.find("normal_matrix")->reg_count, 3u);
    EXPECT_EQ(ps.constants.register_of("lookup"), 0);
    // The sampler's index is also the stage its texture has to be bound to, hence the 2 in the
    // set_texture calls below.
    EXPECT_EQ(ps.constants.sampler_index("cube"), 2);
    ShaderProgram* v = make(vs);
    ShaderProgram* p = make(ps);
    // A cube map whose -Y face is white, the others black.
    CubeTexture* cube = nullptr;
    ASSERT_EQ(dev->create_cube_texture(2, 1, 0, fmt::a8r8g8b8, pool::managed, &cube), ok);
    for (uint32_t f = 0; f < 6; ++f) {
        LockedRect lr;
        ASSERT_EQ(cube->lock_rect(f, 0, &lr, nullptr, 0), ok);
        // Rows are stepped by the pitch that the lock returns, in bytes, because a row may take
        // more room than its two texels.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] =
                    f == cubeface::neg_y ? 0xFFFFFFFFu : 0xFF000000u;
        cube->unlock_rect(f, 0);
    }
    dev->set_texture(2, cube);
    // Rows of the matrix: red goes to blue, green stays, blue goes to red.
    Matrix m;
    // Just the four corner elements of the upper 3x3 part are set; green stays because the default
    // matrix already has 1 in the middle. The input (1, 0.5, 0) becomes (0, 0.5, 1), which is
    // 0xFF0080FF.
    m.m[0][0] = 0, m.m[0][2] = 1, m.m[2][0] = 1, m.m[2][2] = 0;
    vs.constants.set_matrix(*dev, "normal_matrix", m);
    // This direction points at the white face, which leaves the colour as it is. The opposite
    // direction, set later, reads a black face and turns the result black.
    ps.constants.set_vector(*dev, "lookup", Vec4{0, -1, 0, 0});
    dev->set_vertex_shader(v);
    dev->set_pixel_shader(p);
    clear(0xFF000000);
    quad(0xFFFF8000);
    EXPECT_TRUE(gputest::near(pixel(32, 32), 0xFF0080FFu));
    ps.constants.set_vector(*dev, "lookup", Vec4{0, 1, 0, 0});
    quad(0xFFFF8000);
    EXPECT_TRUE(gputest::near(pixel(32, 32), 0xFF000000u));
    dev->set_vertex_shader(nullptr);
    dev->set_pixel_shader(nullptr);
    dev->set_texture(2, nullptr);
    cube->release();
    v->release();
    p->release();
}

TEST_F(NullDevice, ExplicitRegistersAndCheckedText)
{
    const char* src =
        "float4 a; float4 b : register(c1); float4x4 m; float f : register(c9);\n"
        "float4 vs_main(float4 p : POSITION) : POSITION { return mul(p, m) * f + a + b; }";
    CompiledShader s;
    std::string err;
    ASSERT_EQ(compile_hlsl(src, "vs_main", "vs_1_1", &s, &err), ok) << err;
    EXPECT_EQ(s.constants.register_of("b"), 1);
    EXPECT_EQ(s.constants.register_of("f"), 9);
    EXPECT_EQ(s.constants.register_of("a"), 0);
    // With b fixed at c1, a fits in c0, but the matrix needs four registers in a row, and the
    // first free run is c2 to c5.
    EXPECT_EQ(s.constants.register_of("m"), 2);
    const char* clash = "float4 a : register(c0); float4x4 m : register(c0);\n"
                        "float4 vs_main(float4 p : POSITION) : POSITION { return mul(p, m) + a; }";
    // The matrix at c0 covers c0 to c3 and so overlaps a. The program is refused, and the message
    // names the register.
    EXPECT_EQ(compile_hlsl(clash, "vs_main", "vs_1_1", &s, &err), err_invalid_call);
    EXPECT_NE(err.find("c0"), std::string::npos) << err;
    // Program texts are checked before they reach a device.
    ProgramText bad;
    bad.glsl = "vec4 vertex_main() { return undefined_name; }";
    EXPECT_FALSE(check_program_text(bad, false, &err));
    EXPECT_NE(err.find("undefined_name"), std::string::npos) << err;
    ProgramText good;
    good.glsl = "vec4 pixel_main() { return vec4(1.0); }";
    EXPECT_TRUE(check_program_text(good, true, &err)) << err;
}

// A pixel program that samples a stage with no texture reads opaque black
// (0, 0, 0, 1), as the original platform's device gives, whatever texture the
// stage held for an earlier draw. Lit model programs read their base colour
// this way, so a stale texture would colour an untextured hull.
TEST_F(HlslQuads, StagesWithoutATextureSampleOpaqueBlack)
{
    // The sampled alpha is written to blue and the output alpha is fixed at 1. An opaque black
    // sample therefore draws as pure blue, which tells it apart from a transparent black one.
    const char* flat_source =
        "sampler2D base : register(s0);\n"
        "float4 ps_main(float2 uv : TEXCOORD0) : COLOR\n"
        "{ float4 t = tex2D(base, uv); return float4(t.r, t.g, t.a, 1.0); }\n";
    // The direction is a constant, so the quad's texture coordinates play no part. All six faces
    // get the same texel below, so the result does not depend on which face is picked.
    const char* cube_source =
        "samplerCUBE sky : register(s1);\n"
        "float4 ps_main(float2 uv : TEXCOORD0) : COLOR\n"
        "{ float4 t = texCUBE(sky, float3(0.0, -1.0, 0.0)); return float4(t.r, t.g, t.a, 1.0); }\n";
    // Red 1, green 0.5, alpha 0.25: drawn as red, green and (alpha in) blue.
    const Color texel = 0x40FF8000u, drawn = gputest::pack(1, 1, 128 / 255.0, 64 / 255.0);
    Texture* flat = solid_texture(2, 2, {texel, texel, texel, texel});
    CubeTexture* cube = nullptr;
    ASSERT_EQ(dev->create_cube_texture(2, 1, 0, fmt::a8r8g8b8, pool::managed, &cube), ok);
    for (uint32_t f = 0; f < 6; ++f) {
        LockedRect lr;
        ASSERT_EQ(cube->lock_rect(f, 0, &lr, nullptr, 0), ok);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] = texel;
        cube->unlock_rect(f, 0);
    }
    // One sampler kind per case. The stage must equal the register number in the source, s0 or s1,
    // and the base type lets both kinds of texture go through one loop.
    struct Case {
        const char* name;
        const char* source;
        uint32_t stage;
        BaseTexture* texture;
    } cases[] = {{"2-D sampler", flat_source, 0, flat}, {"cube sampler", cube_source, 1, cube}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompiledShader ps;
        std::string err;
        ASSERT_EQ(compile_hlsl(c.source, "ps_main", "ps_2_0", &ps, &err), ok) << err;
        ShaderProgram* p = make(ps);
        dev->set_pixel_shader(p);
        // This grey matches neither expected result, so a quad that was not drawn at all fails the
        // comparison.
        clear(0xFF202020);
        dev->set_texture(c.stage, c.texture);
        quad(0xFFFFFFFF);
        EXPECT_TRUE(gputest::near(pixel(32, 32), drawn)) << "with the texture";
        // The texture is removed only after a draw that used it. If the stage kept the old one,
        // the second draw would give the first colour again instead of blue.
        dev->set_texture(c.stage, nullptr);
        clear(0xFF202020);
        quad(0xFFFFFFFF);
        EXPECT_TRUE(gputest::near(pixel(32, 32), 0xFF0000FFu)) << "without it: black, alpha 1";
        dev->set_pixel_shader(nullptr);
        p->release();
    }
    flat->release();
    cube->release();
}
