// The HLSL path's text rewrites against the patterns they stand for, run
// through std::regex: a table of texts at the edges of each pattern, and
// seeded texts made of the pieces the patterns look for.
#include <gtest/gtest.h>

#include <random>
#include <regex>

#include "host/gpu/glsl_rewrite.h"

namespace {

// Holds gpu::glsl_fit and gpu::hlsl_explicit_registers to two reference readers written with
// regular expressions, fit_by_patterns and registers_by_pattern. One test compares the real
// functions with results written out by hand, so an error shared by both sides would still show
// there. The other tests feed tables of edge cases and then seeded random texts to both sides and
// ask only that they agree. A change to what a rewrite matches therefore has to be made in the
// patterns here as well.
std::string fit_by_patterns(const std::string& glsl, size_t blocks)
{
    // Both patterns need the closing line end, so a directive on an unfinished last line stays.
    // They are not tied to the start of a line, and a carriage return goes with the rest.
    static const std::regex version("#version[^\n]*\n"), extension("#extension[^\n]*\n");
    // At least one blank or tab must follow the line end, so a layout at column 0 is left for the
    // block and varying patterns. The group puts the line end and indentation back.
    static const std::regex member_layout("(\n[ \t]+)layout\\([^)]*\\)[ \t]*");
    // Groups 5 and 6 are the type and the name. Nothing demands a word start in front, so "pin
    // vec4 xi_2;" matches from its "in" and becomes "pvec4 xi_2;".
    static const std::regex varying(
        "(layout\\([^)]*\\)\\s*)?((flat|noperspective|centroid|smooth)\\s+)*(in|out)\\s+(\\w+)\\s+(x[io]_\\d+);");
    static const std::regex main_entry("\\bvoid main\\(\\)");
    std::string s = glsl;
    s = std::regex_replace(s, version, "");
    s = std::regex_replace(s, extension, "");
    for (size_t b = 0; b < blocks; ++b) {
        const std::string var = b == 0 ? "xg" : "xg" + std::to_string(b);
        // The form with a layout goes first. If the bare form below ran before it, "uniform" would
        // be gone and the layout would be left standing in front of the struct.
        s = std::regex_replace(s, std::regex("layout\\([^)]*\\)\\s*uniform " + var + "_t\\b"), "struct " + var + "_t");
        s = std::regex_replace(s, std::regex("\\buniform " + var + "_t\\b"), "struct " + var + "_t");
        // The white space may include line ends. The block's closing brace ends the struct, and
        // the variable is declared on a line of its own.
        s = std::regex_replace(s, std::regex("\\}\\s*" + var + ";"), "};\n" + var + "_t " + var + ";");
    }
    s = std::regex_replace(s, member_layout, "$1");
    s = std::regex_replace(s, varying, "$5 $6;");
    s = std::regex_replace(s, main_entry, "void xmain()");
    return s;
}

std::map<std::string, uint32_t> registers_by_pattern(const std::string& source)
{
    std::map<std::string, uint32_t> out;
    // The name is group 1 and the number group 3. An array size between them is skipped, but must
    // hold digits, and only c or C registers count.
    static const std::regex re("(\\w+)\\s*(\\[\\s*\\d+\\s*\\])?\\s*:\\s*register\\s*\\(\\s*[cC](\\d+)\\s*\\)");
    // Matches are taken from left to right and each assigns to the map, so a repeated name ends
    // with its last register.
    for (auto it = std::sregex_iterator(source.begin(), source.end(), re); it != std::sregex_iterator(); ++it)
        out[(*it)[1].str()] = uint32_t(std::stoul((*it)[3].str()));
    return out;
}

// What SPIRV-Cross writes for a program with two globals blocks.
const char* const kCrossOutput =
    "#version 450\n"
    "#extension GL_ARB_separate_shader_objects : enable\n"
    "\n"
    "layout(binding = 0, std140) uniform xg_t\n"
    "{\n"
    "    layout(row_major) mat4 world;\n"
    "    layout(offset = 64) vec4 tint;\n"
    "} xg;\n"
    "\n"
    "uniform xg1_t\n"
    "{\n"
    "\tlayout(offset = 0)  vec4 fog;\n"
    "}  xg1;\n"
    "\n"
    "layout(location = 0) in vec4 xi_0;\n"
    "layout(location = 1) flat in ivec4 xi_1;\n"
    "noperspective centroid out vec2 xo_3;\n"
    "smooth out vec4 xo_12;\n"
    "\n"
    "void main()\n"
    "{\n"
    "    xo_3 = xi_0.xy * xg.tint.xy;\n"
    "}\n";

// The rewrites themselves, written out: the version and extension lines go,
// each globals block becomes a struct and its variable, member layouts go,
// the varyings lose their qualifiers and main is renamed.
TEST(GlslRewrite, TheCrossOutputWrittenOut)
{
    const std::string two_blocks =
        "\n"
        "struct xg_t\n"
        "{\n"
        "    mat4 world;\n"
        "    vec4 tint;\n"
        "};\nxg_t xg;\n"
        "\n"
        "struct xg1_t\n"
        "{\n"
        "\tvec4 fog;\n"
        "};\nxg1_t xg1;\n"
        "\n"
        "vec4 xi_0;\n"
        "ivec4 xi_1;\n"
        "vec2 xo_3;\n"
        "vec4 xo_12;\n"
        "\n"
        "void xmain()\n"
        "{\n"
        "    xo_3 = xi_0.xy * xg.tint.xy;\n"
        "}\n";
    EXPECT_EQ(gpu::glsl_fit(kCrossOutput, 2), two_blocks);
    // With one block the second stays a uniform block (its members lose
    // their layouts all the same).
    std::string one_block = two_blocks;
    // The 12 and the 13 below are the lengths of the searched texts. The second block's closing
    // line gets back the two blanks of the input, since nothing touches it.
    one_block.replace(one_block.find("struct xg1_t"), 12, "uniform xg1_t");
    one_block.replace(one_block.find("};\nxg1_t xg1;"), 13, "}  xg1;");
    EXPECT_EQ(gpu::glsl_fit(kCrossOutput, 1), one_block);
    EXPECT_EQ(gpu::glsl_fit("#version 450", 0), "#version 450") << "no line end: kept";
    EXPECT_EQ(gpu::glsl_fit("void main() voidmain()", 0), "void xmain() voidmain()");

    using Registers = std::map<std::string, uint32_t>;
    EXPECT_EQ(gpu::hlsl_explicit_registers("float4 tint : register(c5);\nfloat4x4 world[ 4 ] : register( C12 ) ;"),
              (Registers{{"tint", 5}, {"world", 12}}));
    EXPECT_EQ(gpu::hlsl_explicit_registers("a:register(c1) a : register(c2)"), (Registers{{"a", 2}}))
        << "the last of a name holds";
    // An s register and a longer word than "register" are passed over, and leading zeros do not
    // make the number octal: c0099 is 99.
    EXPECT_EQ(gpu::hlsl_explicit_registers("float4 b: register(s0); c : registerX(c1); d : register(c0099)"),
              (Registers{{"d", 99}}));
}

TEST(GlslRewrite, GivesWhatThePatternsGive)
{
    // Most entries sit one character away from a match. In "in in vec4 xi_0;" the first "in"
    // cannot match, because "vec4" stands where the name should be, so only the second goes.
    const std::vector<std::string> texts = {
        kCrossOutput,
        "",
        "#version 450",                       // no line end: kept
        "#version 450\n#version 330\r\n#extensionX\n",
        "layout(std140)uniform xg_t{}xg;",
        "layout(a) uniform xg_tt",            // no word end
        "layout(a uniform xg_t",              // no ")"
        "layout(a)\n\t uniform xg_t\nuniform xg_t_\n_uniform xg_t\n.uniform xg_t",
        "}\n\v\f\r xg; } xg1; }xg2;",
        "\n  layout(x)  row_major\n\tlayout(y)\nlayout(z) a\n layout(",
        "layout(l) in vec4 xi_0;layout(l)in vec4 xi_0; layout(l) int a xi_0;",
        "in in vec4 xi_0; out in vec4 xo_1; pin vec4 xi_2;",
        "flat smooth centroid noperspective out vec4 xo_7;",
        "flatin vec4 xi_0; flat  in vec4 xi_0 ; in vec4 xi_;in vec4 xi_9x;",
        "in vec4 xa_0; in vec4 xo_0;;out 4 xo_1; out vec4  xo_12345;",
        "in vec4 xi_0;layout(location=1)\n\n  smooth\tout\nvec3\txo_1;",
        "void main() voidmain() xvoid main() _void main() void main (){void main()}",
        "\xe9in vec4 xi_0;\xe9uniform xg_t\xe9",
    };
    for (const std::string& t : texts)
        for (size_t blocks : {0, 1, 2, 3})
            EXPECT_EQ(gpu::glsl_fit(t, blocks), fit_by_patterns(t, blocks)) << "blocks " << blocks << ":\n" << t;
}

TEST(GlslRewrite, GivesThePatternsRegisters)
{
    // In the third text only "1:register(c2)" matches, giving the name "1" register 2. The others
    // fail on empty brackets, a blank after the c, no digits or no closing parenthesis.
    const std::vector<std::string> texts = {
        "float4 tint : register(c5);\nfloat4x4 world[ 4 ] : register( C12 ) ;",
        "a:register(c1) a : register(c2)",      // the last holds
        "x[]:register(c1) y[1:register(c2) z [ 3 ]: register (c 4) w : register(c) v:register(c7",
        "float4 b: register(s0); c : registerX(c1); d : register(c0099)",
        "e : register(c4294967296)",            // wraps as the conversion does
        "__q9 : register(c3)x:register(c4)",
        ": register(c1)",
        "",
    };
    for (const std::string& t : texts)
        EXPECT_EQ(gpu::hlsl_explicit_registers(t), registers_by_pattern(t)) << t;
}

// Both readings of a text's registers, or "throws" for one that throws (a
// register number too large for the conversion).
template <typename Read>
std::string registers_text(Read read, const std::string& t)
{
    // A throw discards the entries read so far, so both sides must throw for the same texts,
    // though not with the same exception type.
    try {
        std::string out;
        for (const auto& [name, reg] : read(t))
            out += name + "=" + std::to_string(reg) + " ";
        return out;
    } catch (const std::exception&) {
        return "throws";
    }
}

// Texts made of the pieces each pattern looks for, at random.
TEST(GlslRewrite, SeededTextsGiveWhatThePatternsGive)
{
    // Whole phrases are mixed with fragments, so that joined pieces give both matches, such as
    // "xi_" "12" ";", and near misses.
    const std::vector<std::string> pieces = {
        "#version 450", "#extension", "\n", " ", "\t", "\r", "layout(", "layout(location = 0)", ")", "(", "uniform ",
        "uniform", "xg_t", "xg1_t", "xg", "xg1", "xg2", "_t", "}", "{", ";", "in", "out", "in ", "out ", "flat ",
        "smooth", "centroid ", "noperspective", "vec4", "x", "xi_", "xo_", "i", "o", "_", "0", "12", "void main()",
        "void", "main", "()", "register", "register(", "c", "C", "3", "[", "]", ":", " : ", "a", "name", ".", "\xe9",
    };
    // The standard fixes the output of mt19937 for a seed, so each run sees the same texts.
    // Another draw added anywhere in the loop changes all the texts after it.
    std::mt19937 random(7);
    for (int n = 0; n < 1000; ++n) {
        std::string t;
        const int count = 1 + int(random() % 40);
        for (int i = 0; i < count; ++i)
            t += pieces[random() % pieces.size()];
        // At most two blocks are asked for, so xg2 among the pieces is a name that must stay as it
        // is.
        const size_t blocks = random() % 3;
        ASSERT_EQ(gpu::glsl_fit(t, blocks), fit_by_patterns(t, blocks)) << "blocks " << blocks << ":\n" << t;
        ASSERT_EQ(registers_text(gpu::hlsl_explicit_registers, t), registers_text(registers_by_pattern, t)) << t;
    }
}

}  // namespace
