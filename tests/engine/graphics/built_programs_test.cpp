// The content build's compiled programs ("shaderbuilt.dat"): a written set
// reads back whole, and compiling one of the programs taken from it gives it
// without the compiler; a damaged payload at any place is refused whole.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/built_programs.h"
#include "host/gpu/d3dx_shader.h"

using namespace gpu;

namespace {

// One text serves both stages. Each entry point uses one global, m or t, so each compiled program
// has a constant to carry through the file.
const char* const source =
    "float4x4 m : register(c0);\nsampler2D t : register(s1);\n"
    "float4 vs_main(float4 p : POSITION) : POSITION { return mul(p, m); }\n"
    "float4 ps_main(float2 uv : TEXCOORD0) : COLOR { return tex2D(t, uv); }\n";

// The vertex program comes first and the pixel program second; the tests rely on that order. The
// digest is made from the same text, entry and profile as the compilation.
std::vector<BuiltProgram> compiled_pair()
{
    std::vector<BuiltProgram> out;
    for (const auto& [entry, profile] : {std::pair{"vs_main", "vs_2_0"}, std::pair{"ps_main", "ps_2_0"}}) {
        CompiledShader s;
        std::string err;
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        EXPECT_EQ(compile_hlsl(source, entry, profile, &s, &err), ok) << err;
        out.emplace_back(hlsl_program_digest(source, entry, profile), s);
    }
    return out;
}

// Leaves out text.description, which names the profile and so may differ between programs that are
// otherwise the same.
void expect_same(const CompiledShader& a, const CompiledShader& b)
{
    EXPECT_EQ(a.pixel, b.pixel);
    EXPECT_EQ(a.text.glsl, b.text.glsl);
    EXPECT_EQ(a.log, b.log);
    // Fatal, so that the loop below cannot index past the end of the shorter list.
    ASSERT_EQ(a.constants.constants.size(), b.constants.constants.size());
    for (size_t i = 0; i < a.constants.constants.size(); ++i) {
        const ShaderConstant &x = a.constants.constants[i], &y = b.constants.constants[i];
        EXPECT_TRUE(x.name == y.name && x.kind == y.kind && x.reg == y.reg && x.reg_count == y.reg_count &&
                    x.elements == y.elements && x.components == y.components && x.columns == y.columns)
            << y.name;
    }
}

}  // namespace

TEST(BuiltPrograms, ProgramsReadBackWholeAndAreTakenWithoutCompiling)
{
    // Drops programs remembered by earlier tests in this process, so that the pair is not answered
    // from them.
    hlsl_forget_checked();
    const std::vector<BuiltProgram> programs = compiled_pair();
    ASSERT_EQ(programs.size(), 2u);
    ASSERT_GE(programs[0].second.constants.constants.size(), 1u);
    ASSERT_GE(programs[1].second.constants.constants.size(), 1u);
    const std::string image = built_programs_image(programs);
    std::vector<BuiltProgram> back;
    std::string error;
    ASSERT_TRUE(built_programs_read(image.data(), image.size(), &back, &error)) << error;
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].first, programs[i].first);
        expect_same(back[i].second, programs[i].second);
    }
    // back still holds two programs here, so finding it empty afterwards shows that a read
    // replaces the old contents.
    std::vector<BuiltProgram> none;
    ASSERT_TRUE(built_programs_read(built_programs_image(none).data(), built_programs_image(none).size(), &back, &error));
    EXPECT_TRUE(back.empty());

    // Taken: no child-process check and no compilation (a text changed in the
    // file is what the compilation gives), in any profile of its stage, with
    // that profile's description; the other stage is not taken.
    hlsl_forget_checked();
    // The added line is one the compiler would not produce, so its presence in a result proves
    // that the taken program was used.
    CompiledShader marked = programs[0].second;
    marked.text.glsl += "// from the file\n";
    hlsl_take_built(programs[0].first, marked);
    // Counted after the program is taken, so a later difference comes from the compile_hlsl calls
    // alone.
    const uint32_t checks = hlsl_front_end_checks();
    CompiledShader s;
    // The program was stored under the digest for vs_2_0 and is asked for as vs_1_1. It is still
    // found, and only the description follows the requested profile.
    ASSERT_EQ(compile_hlsl(source, "vs_main", "vs_1_1", &s, &error), ok) << error;
    EXPECT_EQ(s.text.glsl, marked.text.glsl);
    EXPECT_EQ(s.text.description, "vs_main (vs_1_1)");
    expect_same(s, marked);
    EXPECT_EQ(hlsl_front_end_checks(), checks);
    ASSERT_EQ(compile_hlsl(source, "ps_main", "ps_2_0", &s, &error), ok) << error;
    expect_same(s, programs[1].second);
    // The pixel program was not taken, so compiling it costs exactly one front-end check.
    EXPECT_EQ(hlsl_front_end_checks(), checks + 1);
    hlsl_forget_checked();
    // With the taken program forgotten, the same request compiles again and gives the text without
    // the added line.
    ASSERT_EQ(compile_hlsl(source, "vs_main", "vs_1_1", &s, &error), ok) << error;
    EXPECT_EQ(s.text.glsl, programs[0].second.text.glsl) << "forgotten with the checked programs";
    hlsl_forget_checked();
}

TEST(BuiltPrograms, ADamagedPayloadIsRefusedWhole)
{
    hlsl_forget_checked();
    const std::string image = built_programs_image(compiled_pair());
    hlsl_forget_checked();
    std::vector<BuiltProgram> out;
    std::string error;
    // Every shorter payload.
    for (size_t n = 0; n < image.size(); ++n) {
        // Runs from 0 bytes to one less than the whole, so a cut inside any field is covered, as
        // is one exactly between two fields.
        EXPECT_FALSE(built_programs_read(image.data(), n, &out, &error)) << n;
        EXPECT_TRUE(out.empty());
    }
    // The payload starts with 12 bytes of magic and 4 more bytes, then the compiler stamp, then a
    // count of 4 bytes.
    const size_t stamp_at = 12 + 4, count_at = stamp_at + std::strlen(hlsl_compiler_stamp());
    // A digest takes 64 characters. The stage byte follows at first + 64 and the length of the
    // text at first + 65.
    const size_t first = count_at + 4;  // the first program's digest
    // Overwrites bytes in a copy without changing its length, so the offsets above stay true and
    // each case damages a single field.
    auto with = [&](size_t at, const std::string& bytes) {
        std::string d = image;
        d.replace(at, bytes.size(), bytes);
        return d;
    };
    // error is a fragment that has to occur somewhere in the message, not the whole message.
    struct Case {
        const char* what;
        std::string payload;
        const char* error;
    } cases[] = {
        {"another magic", with(0, "TVSHADERS 2\n"), "not a file of compiled programs"},
        {"another compiler", with(stamp_at, image[stamp_at] == '0' ? "1" : "0"), "made by another compiler"},
        {"a count past the bytes", with(count_at, std::string("\xff\xff\xff\x0f", 4)), "more programs than"},
        {"a digest that is not hexadecimal", with(first, "G"), "program 1 of 2 is damaged"},
        {"a stage that is neither", with(first + 64, "\x02"), "program 1 of 2 is damaged"},
        {"a text longer than the file", with(first + 65, std::string("\xff\xff\xff\x7f", 4)), "program 1 of 2"},
        {"a byte after the last program", image + "x", "bytes after the last program"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(built_programs_read(c.payload.data(), c.payload.size(), &out, &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        // Also holds for damage in a late place, such as the extra byte after two good programs:
        // nothing read before it may be handed out.
        EXPECT_TRUE(out.empty()) << c.what;
    }
}
