// The effect-definition reader: headers, key lines and their trimming,
// lookups that ignore case, the typed getters and the setters' notation,
// and damaged files that must read without harm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/effects/effectini.h"
#include "engine/math/vector4.h"
#include "host/win/files.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/support/testenv.h"

using efx::read_ini;
using efx::value_or_null;

namespace {

// One reader input and one lookup in it. When `found` is false the section must be missing, and
// `key` and `value` stay unused and empty.
struct LookupCase {
    const char* what;
    std::string file;
    const char* owner;
    const char* kind;
    const char* instance;
    bool found;
    const char* key;     // looked up when found
    const char* value;   // expected, "(null)" when absent
};

TEST(EffectIni, ReaderEdgeCases)
{
    // Each row holds a whole small file, so a failure points at a single rule. Trimming differs by
    // place: blanks around keys and values go, while a blank before a header's dot belongs to the
    // name, so "grenade " and "grenade" are different owners. A ';' marks a comment only in the
    // first column; after a blank the line is read as a key, and "Key" finds its 5.
    const std::vector<LookupCase> cases = {
        {"names match in any case", "[Grenade.SMOKE.Trail]\nNumParticles=5\n", "grenade", "Smoke", "trail", true,
         "numparticles", "5"},
        {"trailing blank of the owner kept", "[grenade .Smoke.trail]\nA=1\n", "grenade", "Smoke", "trail", false, "",
         ""},
        {"the owner with its blank is found", "[grenade .Smoke.trail]\nA=1\n", "grenade ", "Smoke", "trail", true,
         "A", "1"},
        {"key and value trimmed, inner blank kept", "[a.b.c]\n  Num Particles \t=  7 x \t\n", "a", "b", "c", true,
         "Num Particles", "7 x"},
        {"nothing before the '='", "[a.b.c]\n=5\n", "a", "b", "c", true, "", "(null)"},
        {"nothing after the '='", "[a.b.c]\nKey=   \n", "a", "b", "c", true, "Key", "(null)"},
        {"a comment line", "[a.b.c]\n;Key=5\n", "a", "b", "c", true, "Key", "(null)"},
        {"a blank before ';' stores the key", "[a.b.c]\n ;Key=5\n", "a", "b", "c", true, "Key", "5"},
        {"a line without '='", "[a.b.c]\nKey 5\n", "a", "b", "c", true, "Key 5", "(null)"},
        {"four parts: the instance keeps its dot", "[a.b.c.d]\nK=1\n", "a", "b", "c.d", true, "K", "1"},
        {"text after ']' ignored", "[a.b.c] trailing\nK=1\n", "a", "b", "c", true, "K", "1"},
        {"CR LF line ends", "[a.b.c]\r\nK=1\r\n", "a", "b", "c", true, "K", "1"},
        {"a header with one dot skips its keys", "[a.b]\nK=1\n[x.y.z]\nL=2\n", "a", "b", "", false, "", ""},
        {"the next valid header reads again", "[a.b]\nK=1\n[x.y.z]\nL=2\n", "x", "y", "z", true, "L", "2"},
        {"keys before the first header ignored", "K=1\n[a.b.c]\n", "a", "b", "c", true, "K", "(null)"},
        {"headers only: a section without keys", "[a.b.c]\n[d.e.f]\n", "d", "e", "f", true, "K", "(null)"},
        {"a header without ']'", "[a.b.c\nK=1\n", "a", "b", "c", false, "", ""},
        {"empty lines anywhere", "\n\n[a.b.c]\n\n\nK=1\n\n", "a", "b", "c", true, "K", "1"},
        {"the last value of a repeated key", "[a.b.c]\nK=1\nk=2\n", "a", "b", "c", true, "K", "2"},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each read replaces the tree of the row before, so the many rows that reuse [a.b.c] do
        // not see each other's keys.
        read_ini(c.file);
        EffectIniSection s = EffectIniTree::FindSection(c.owner, c.kind, c.instance);
        EXPECT_EQ(s != nullptr, c.found);
        EXPECT_EQ(EffectIniTree::HasSection(c.owner, c.kind, c.instance), c.found);
        // Rows that expect no section stop here, since there is nothing to look a key up in. An
        // absent key compares as the text "(null)", which also covers keys the reader refused to
        // store, such as "=5" or "Key=".
        if (s) {
            EXPECT_EQ(value_or_null(s, c.key), c.value);
        }
    }
}

TEST(EffectIni, LongLinesAreReadInPieces)
{
    // 150 + 2 + 100 + 2 = 254 characters make the first piece, the last 46 the next line.
    const std::string line = std::string(150, 'a') + "=1" + std::string(100, 'b') + "=x" + std::string(46, 'c');
    // The 'd' line follows directly so that a reader losing its place after the long line would
    // spoil this key: the 46 left-over 'c's have to end at their own line break and not run into
    // the 'd's.
    read_ini("[a.b.c]\n" + line + "\n" + std::string(20, 'd') + "=2" + std::string(44, 'e') + "\n");
    EffectIniSection s = EffectIniTree::FindSection("a", "b", "c");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->keys.size(), 2u);
    EXPECT_EQ(s->keys.front().name, std::string(150, 'a'));
    // Only the first '=' divides key from value, so the later "=x" stays in the value: 1 + 100 + 2
    // = 103 characters, which with the 150 of the name and the '=' fill the 254 of the piece.
    EXPECT_EQ(s->keys.front().value, "1" + std::string(100, 'b') + "=x");
    // The rest, 46 'c's, holds no '=' and is dropped; the next line is whole.
    EXPECT_EQ(s->keys.back().name, std::string(20, 'd'));

    // The cut falls exactly after the 254 'k's. That piece has no '=' and stores nothing, and the
    // next begins with "K=9", so the key is the single letter and not a name of 255 characters.
    const std::string split = "[a.b.c]\n" + std::string(254, 'k') + "K=9\n";
    read_ini(split);
    EXPECT_EQ(value_or_null(EffectIniTree::FindSection("a", "b", "c"), "K"), "9");
}

TEST(EffectIni, MergedHeadersKeepOrderAndFirstNames)
{
    // The second header differs from the first only in case and must reopen the same section.
    // There "a=3" overwrites the value of "A" in place: the key keeps its first spelling and its
    // position before "B", and the count stays at two.
    read_ini("[Ship.Sparks.Tag1]\nA=1\n[ship.sparks.TAG1]\nB=2\na=3\n[ship.Smoke.x]\n[Other.Sparks.y]\n");
    ASSERT_EQ(EffectIniTree::Owners().size(), 2u);
    const EffectIniOwnerNode& ship = EffectIniTree::Owners().front();
    EXPECT_EQ(ship.name, "Ship");
    ASSERT_EQ(ship.kinds.size(), 2u);
    EXPECT_EQ(ship.kinds.front().name, "Sparks");
    // Spelled unlike either header, so the lookup cannot succeed by an exact match.
    EffectIniSection s = EffectIniTree::FindSection("SHIP", "SPARKS", "tag1");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->keys.size(), 2u);
    EXPECT_EQ(s->keys.front().name, "A");
    EXPECT_EQ(s->keys.front().value, "3");
    EXPECT_EQ(s->keys.back().name, "B");
}

TEST(EffectIni, ReadingTwiceKeepsOnlyTheSecondFile)
{
    read_ini("[a.b.c]\nK=1\n");
    read_ini("[d.e.f]\nL=2\n");
    EXPECT_FALSE(EffectIniTree::HasSection("a", "b", "c"));
    EXPECT_EQ(value_or_null(EffectIniTree::FindSection("d", "e", "f"), "L"), "2");
    // An empty file still clears what was read before; it does not leave the old tree standing.
    read_ini("");
    EXPECT_TRUE(EffectIniTree::Owners().empty());
    EXPECT_EQ(EffectIniTree::FindSection("d", "e", "f"), nullptr);
    // A null name part is answered with null, both when searching and when adding, and not treated
    // as an empty name.
    EXPECT_EQ(EffectIniTree::FindSection(nullptr, "e", "f"), nullptr);
    EXPECT_EQ(EffectIniTree::AddSection("a", nullptr, "f"), nullptr);
}

TEST(EffectIni, TypedGetters)
{
    read_ini("[a.b.c]\nYes=TRUE\nOne=1\nOn=On\nWord=fast\nNum=2.5\nInt=-7x\nTwo=1.5, 2.5\nThree=1,2,3\n"
             "Paren=(1.000, 2.000, 3.000)\n");
    EffectIniSection s = EffectIniTree::FindSection("a", "b", "c");
    bool b = false;
    EffectIniTree::GetBool(s, "Yes", b);
    EXPECT_TRUE(b);
    // `b` is true from the line before, so the false shows that the getter wrote it: "1" counts as
    // a value, but not as a true one.
    EffectIniTree::GetBool(s, "One", b);
    EXPECT_FALSE(b);
    EffectIniTree::GetBool(s, "On", b);
    EXPECT_TRUE(b);
    // A missing key leaves the caller's variable alone, which lets callers put their default in it
    // beforehand. The same holds for the float below, which keeps 2.5.
    EffectIniTree::GetBool(s, "Missing", b);
    EXPECT_TRUE(b);
    float f = 9.0f;
    // A key that is present but holds no number does overwrite the variable: 9 becomes 0, unlike
    // with a missing key.
    EffectIniTree::GetFloat(s, "Word", f);
    EXPECT_EQ(f, 0.0f);
    EffectIniTree::GetFloat(s, "Num", f);
    EXPECT_EQ(f, 2.5f);
    effect_ini_get_float(s, "Missing", f);
    EXPECT_EQ(f, 2.5f);
    int i = 0;
    // The number is read up to the first character that does not fit, so "-7x" gives -7.
    EffectIniTree::GetInt(s, "Int", i);
    EXPECT_EQ(i, -7);
    Vector4 v(9.0f, 9.0f, 9.0f);
    // Components are stored as far as the text supplies them. With two numbers x and y change, and
    // z keeps the 9 it started with.
    EffectIniTree::GetVector(s, "Two", v);
    EXPECT_EQ(v.x, 1.5f);
    EXPECT_EQ(v.y, 2.5f);
    EXPECT_EQ(v.z, 9.0f);
    EffectIniTree::GetVector(s, "Three", v);
    EXPECT_EQ(v.z, 3.0f);
    Vector4 p(9.0f, 9.0f, 9.0f);
    // Reading stops at the opening parenthesis before any component is stored, so x keeps its 9.
    EffectIniTree::GetVector(s, "Paren", p);
    EXPECT_EQ(p.x, 9.0f);
    EXPECT_EQ(p.w, 1.0f);
    EXPECT_EQ(effect_ini_get_value(s, "Missing"), nullptr);
    EXPECT_EQ(effect_ini_get_value(nullptr, "Num"), nullptr);
    EXPECT_EQ(effect_ini_find_section("A", "B", "C"), s);
}

TEST(EffectIni, SetFloatNotation)
{
    // Up to four significant digits with trailing zeros dropped but the point kept, hence "1." and
    // "100.". Already 0.05 takes the exponent form, while 0.1 does not, and the exponent has three
    // digits.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.5f, "0.5"}, {1.0f, "1."}, {100.0f, "100."}, {1000.0f, "1000."}, {0.1f, "0.1"},
        {2.25f, "2.25"}, {-3.5f, "-3.5"}, {0.05f, "5.e-002"}, {12345.0f, "1.234e+004"}, {0.0f, "0."},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(effect_ini_format_float(value), text);
        // The text may lose digits but has to stay within a thousandth of the value: 12345 is
        // written as 12340, off by 5 where 12.3 is allowed. For 0 the tolerance is 0 too, so that
        // one must match exactly.
        EXPECT_NEAR(std::atof(text.c_str()), value, std::fabs(value) * 1e-3);
    }
}

TEST(EffectIni, SettersAndWriteRoundTrip)
{
    // The tree is shared by all tests and Write puts out the whole of it, so a section left from
    // an earlier test would show up in the text compared below.
    EffectIniTree::Clear();
    EffectIniSection s = EffectIniTree::AddSection("grenade", "Smoke", "trail");
    // Adding a section that exists in another case returns the existing one, and the first
    // spelling is the one written out later.
    ASSERT_EQ(EffectIniTree::AddSection("GRENADE", "smoke", "Trail"), s);
    EXPECT_EQ(EffectIniTree::SetValue(s, " Texture ", "  particle_smoke1.tga \t"), 0);
    // A name or value that is blank after trimming is refused, as is a null section. Nothing is
    // stored on the way: neither "Key" nor an empty name appears in the written text.
    EXPECT_EQ(EffectIniTree::SetValue(s, "   ", "x"), -1);
    EXPECT_EQ(EffectIniTree::SetValue(s, "Key", " "), -1);
    EXPECT_EQ(EffectIniTree::SetValue(nullptr, "Key", "x"), -1);
    EXPECT_EQ(EffectIniTree::SetFloat(s, "Size", 0.5f), 0);
    EXPECT_EQ(EffectIniTree::SetBool(s, "Loop", true), 0);
    EXPECT_EQ(EffectIniTree::SetInt(s, "NumParticles", 40), 0);
    EXPECT_EQ(EffectIniTree::SetVector(s, "Gravity", Vector4(0.0f, 0.0f, -9.5f)), 0);
    EXPECT_EQ(value_or_null(s, "Gravity"), "(0.000, 0.000, -9.500)");

    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    ASSERT_EQ(EffectIniTree::Write(out), 0);
    // The stream has to be closed before `text` and `size` are read, since open_memstream only
    // makes them valid on a flush or close. The buffer then belongs to the caller, hence the free.
    std::fclose(out);
    const std::string written(text, size);
    std::free(text);
    // Keys come out in the order they were set, and a blank line closes the section.
    EXPECT_EQ(written,
              "[grenade.Smoke.trail]\nTexture=particle_smoke1.tga\nSize=0.5\nLoop=yes\nNumParticles=40\n"
              "Gravity=(0.000, 0.000, -9.500)\n\n");
    // The written text is read back through the ordinary reader, so the "yes" from SetBool must be
    // a word that GetBool takes as true.
    read_ini(written);
    EffectIniSection again = EffectIniTree::FindSection("grenade", "Smoke", "trail");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->keys.size(), 5u);
    bool loop = false;
    EffectIniTree::GetBool(again, "Loop", loop);
    EXPECT_TRUE(loop);
}

TEST(EffectIni, DamagedFilesReadWithoutHarm)
{
    std::string binary;
    // 7919 is odd, so each run of 256 steps yields every byte value once, including NUL, '[', '='
    // and the line end; 4096 bytes make 16 such runs.
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 7919) & 0xFF));
    std::string nul_lines = "[a.b.c]\nK=1";
    // The NULs are appended one character at a time because a string literal would be cut off at
    // the first one.
    nul_lines += '\0';
    nul_lines += "=junk\n[d";
    nul_lines += '\0';
    nul_lines += ".e.f]\nL=2\n";
    const std::vector<std::pair<const char*, std::string>> files = {
        {"binary", binary},
        {"NUL bytes in lines", nul_lines},
        {"10,000-character lines", "[" + std::string(10000, 'x') + ".y.z]\n" + std::string(10000, '=') + "\n"},
        {"headers without ']'", "[a.b.c\n[d.e.f\nK=1\n["},
        {"CR-only line ends", "[a.b.c]\rK=1\rL=2\r"},
        {"empty keys and values", "[a.b.c]\n=\n==\n = \n;\n[\n"},
    };
    for (const auto& [what, file] : files) {
        SCOPED_TRACE(what);
        read_ini(file);
        for (const EffectIniOwnerNode& o : EffectIniTree::Owners())
            for (const EffectIniKindNode& k : o.kinds)
                for (const EffectIniInstanceNode& i : k.instances) {
                    // Whatever names the reader stored must lead back to a section when used as a
                    // lookup, even if they came from garbage.
                    EXPECT_EQ(EffectIniTree::FindSection(o.name.c_str(), k.name.c_str(), i.name.c_str()) != nullptr,
                              true);
                    for (const EffectIniValueNode& v : i.keys) {
                        // The reader's promises for any input: no key without a name or a value,
                        // and no text longer than 255 characters.
                        EXPECT_FALSE(v.name.empty());
                        EXPECT_FALSE(v.value.empty());
                        EXPECT_LE(v.name.size(), 255u);
                        EXPECT_LE(v.value.size(), 255u);
                    }
                }
    }
    // A NUL ends its line's text: "K=1" stays, and a header cut by one is not a header.
    read_ini(nul_lines);
    EXPECT_EQ(value_or_null(EffectIniTree::FindSection("a", "b", "c"), "K"), "1");
    EXPECT_FALSE(EffectIniTree::HasSection("d", "e", "f"));
    // A CR alone does not end a line: the whole file is one header line.
    read_ini("[a.b.c]\rK=1\r");
    EffectIniSection s = EffectIniTree::FindSection("a", "b", "c");
    // The header counts although the keys are lost: "K=1" lies after the ']' on the same line and
    // is ignored there as trailing text.
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->keys.empty());
    EffectIniTree::Clear();
}

}  // namespace

namespace {

// The demo file: every section is a particle section with its particle count,
// and its textures are in the game's archives.
TEST(EffectIni, DemoFileSections)
{
    const std::string path = testenv::data_dir() + "/zksfx.ini";
    FILE* f = files_open(path.c_str(), "rt");
    ASSERT_NE(f, nullptr) << path;
    // Read leaves the file open, so the test closes it.
    EffectIniTree::Read(f);
    std::fclose(f);
    EXPECT_TRUE(EffectIniTree::HasSection("grenade", "Smoke", "trail"));
    EXPECT_TRUE(EffectIniTree::HasSection("grenade", "Sparks", "trail"));
    int sections = 0;
    for (const EffectIniOwnerNode& o : EffectIniTree::Owners())
        for (const EffectIniKindNode& k : o.kinds)
            for (const EffectIniInstanceNode& i : k.instances) {
                SCOPED_TRACE(o.name + "." + k.name + "." + i.name);
                ++sections;
                EffectIniSection s = EffectIniTree::FindSection(o.name.c_str(), k.name.c_str(), i.name.c_str());
                // Starts at 0 because GetInt leaves it untouched for a missing key; a section
                // without a particle count then fails the check below.
                int count = 0;
                EffectIniTree::GetInt(s, "NumParticles", count);
                EXPECT_GT(count, 0);
                const char* texture = EffectIniTree::GetValue(s, "Texture");
                // The texture name is joined to a path next, which a null pointer would not
                // survive, so the test stops here instead.
                ASSERT_NE(texture, nullptr);
                EXPECT_TRUE(files_exists((testenv::data_dir() + "/res/reslib4/" + texture).c_str())) << texture;
            }
    // Guards the loop above, which would pass without checking anything if the tree were empty.
    EXPECT_GE(sections, 2);
    // The emitter tags' particle contrails and the pictures the creators name.
    EXPECT_TRUE(EffectIniTree::HasSection("fighter", "Sparks", "WINGTIP"));
    EXPECT_TRUE(EffectIniTree::HasSection("jetpack", "Smoke", "JETPACK"));
    const char* flare = EffectIniTree::GetValue(EffectIniTree::FindSection("grenade", "Sparks", "trail"), "FlareTexture");
    ASSERT_NE(flare, nullptr);
    for (const char* picture : {flare, "beam7.tga", "particle_smoke1.tga"})
        EXPECT_TRUE(files_exists((testenv::data_dir() + "/res/reslib4/" + picture).c_str())) << picture;
    EffectIniTree::Clear();
}

}  // namespace
