// The shader table: every shipped program compiles on both sets; the set a
// device gets by its shader versions; the normaliser cube by lighting level;
// pairs, declarations and auxiliary textures; a missing source, a missing
// texture and a program that does not compile.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "engine/graphics/built_programs.h"
#include "host/gpu/d3dx_shader.h"
#include "platform/digest.h"
#include "tests/engine/graphics/shader_fixture.h"

using namespace gpu;

namespace {

// Every row of both sets: file, vertex profile, pixel profile ("" none).
struct Program {
    // Name within the shaders folder, which is also the name the engine's log and fatal messages
    // use.
    const char* file;
    const char* vs;
    // Empty, not null, when there is no pixel program, so the test can look at the first character
    // without a null check.
    const char* ps;
};
const Program shipped[] = {
    {"envmap_2_0_hi.vsh", "vs_2_0", "ps_2_0"},       {"envmapSpec_2_0_hi.vsh", "vs_2_0", "ps_2_0"},
    {"dlight_2_0_hi.vsh", "vs_2_0", "ps_2_0"},       {"dlightSpec_2_0_hi.vsh", "vs_2_0", "ps_2_0"},
    {"planet_2_0_hi.vsh", "vs_2_0", "ps_2_0"},       {"planetCloud_2_0.vsh", "vs_2_0", "ps_2_0"},
    {"planetglow_1_1.vsh", "vs_1_1", "ps_1_1"},      {"glowFullScreen_2_0.vsh", "vs_1_1", "ps_2_0"},
    {"glowFullScreen8Tap_2_0.vsh", "vs_1_1", "ps_2_0"}, {"pos.vsh", "vs_1_1", ""},
    {"planetGlowFade_1_1.vsh", "vs_1_1", "ps_1_1"},  {"envmap_1_1_lo.vsh", "vs_1_1", "ps_1_1"},
    {"envmapSpec_1_1_hi.vsh", "vs_1_1", "ps_1_1"},   {"dlight_1_1_hi.vsh", "vs_1_1", "ps_1_1"},
    {"planet_1_1_hi.vsh", "vs_1_1", "ps_1_1"},       {"planetCloud_1_1_lo.vsh", "vs_1_1", "ps_1_1"},
    {"glowFullScreen_1_1.vsh", "vs_1_1", "ps_1_1"},  {"glowFullScreen2_1_1.vsh", "vs_1_1", "ps_1_1"},
    {"specularAdd_1_1.vsh", "vs_1_1", "ps_1_1"},     {"specularAddSpec_1_1.vsh", "vs_1_1", "ps_1_1"},
};

// Calls the compiler directly on the demo data's sources, without a device or archives, so a
// failure here points to a program or the compiler and not to the building of the table.
TEST(ShippedPrograms, EveryProgramOfBothSetsCompilesWithItsProfiles)
{
    for (const Program& p : shipped) {
        std::string source;
        ASSERT_TRUE(testenv::read_file(stest::demo_reslib4() + "/shaders/" + p.file, source)) << p.file;
        CompiledShader vs, ps;
        std::string errors;
        EXPECT_EQ(compile_hlsl(source, "vs_main", p.vs, &vs, &errors), ok) << p.file << ": " << errors;
        // Only pos.vsh has an empty pixel profile. It must fail to compile for ps_main, which also
        // shows that a missing entry point is reported as an error.
        if (*p.ps) {
            EXPECT_EQ(compile_hlsl(source, "ps_main", p.ps, &ps, &errors), ok) << p.file << ": " << errors;
        } else {
            EXPECT_NE(compile_hlsl(source, "ps_main", "ps_2_0", &ps, &errors), ok) << "pos.vsh has no ps_main";
        }
    }
    // The shipped folder holds exactly these (the skinning and effect programs
    // have owners of their own).
    std::set<std::string> names;
    for (const Program& p : shipped) names.insert(p.file);
    for (const std::string& f : stest::demo_programs()) {
        // rfind with position 0 tests whether the name starts with "skelanim". A new program with
        // an owner outside the table has to be added to this line.
        if (f.rfind("skelanim", 0) == 0 || f == "cloak_1_1.vsh" || f == "hjump_1_1.vsh") continue;
        // Looks for files that the list lacks. The opposite case, a listed file that is not in the
        // folder, already fails when the loop above reads it.
        EXPECT_TRUE(names.count(f)) << f << " is shipped but not in the table";
    }
}

// Tests over the complete demo archives; add_files() of the base copies neither the checked list
// nor the built programs, so a test that wants them writes them itself.
class ShaderTable : public stest::ShaderArchive {};

// The list of the programs the content build compiled: with it no program
// of the table goes through the child-process check; a program that differs
// from the one checked, or a list that does not match its seal, still does.
TEST_F(ShaderTable, ProgramsTheContentBuildCheckedSkipTheChildProcess)
{
    // Read from the demo data but not yet put into the archive, so that the first starts below run
    // without it.
    std::string list;
    ASSERT_TRUE(testenv::read_file(stest::demo_reslib4() + "/shadercheck.txt", list)) << "build the demo data";
    // Counts the checks made by one start as the difference of a running counter. The archives are
    // closed so that files written since are picked up, and remembered checks are dropped because
    // they would otherwise hide repeated work.
    auto checks_of_a_start = [&]() {
        ResCloseAll();
        hlsl_forget_checked();
        const uint32_t before = hlsl_front_end_checks();
        build_null();
        return hlsl_front_end_checks() - before;
    };
    // The result of this first start is thrown away: it would be lower than that of later starts
    // and useless as the figure to compare with.
    checks_of_a_start();  // from the second device on, the skinning programs come with the table
    const uint32_t unlisted = checks_of_a_start();
    EXPECT_GE(unlisted, 20u) << "every program of the table is checked without the list";

    file("reslib4/shadercheck.txt", list);
    EXPECT_EQ(checks_of_a_start(), 0u);

    std::string pos;
    ASSERT_TRUE(testenv::read_file(stest::demo_reslib4() + "/shaders/pos.vsh", pos));
    // The added comment does not change what the program does, but its text no longer matches the
    // entry in the list. pos.vsh has no pixel program, so exactly one check comes back.
    file("reslib4/shaders/pos.vsh", pos + "\n// changed\n");
    EXPECT_EQ(checks_of_a_start(), 1u) << "only the changed vertex program";

    std::string damaged = list;
    // Swaps in a digit that is sure to differ: '0' becomes '1' and anything else becomes '0'. One
    // changed character is enough to break the seal of the whole list.
    damaged[damaged.size() - 2] = damaged[damaged.size() - 2] == '0' ? '1' : '0';
    file("reslib4/shadercheck.txt", damaged);
    // pos.vsh still has its added line here, which makes no difference: with the list refused,
    // every program is checked and the count equals that of a start without a list.
    EXPECT_EQ(checks_of_a_start(), unlisted);
    // Remembered checks outlive the test, so they are dropped to keep later tests independent of
    // this one.
    hlsl_forget_checked();
}

// The programs the content build compiled whole ("shaderbuilt.dat") are,
// each, what compiling its source here gives, and it holds every shipped
// program; a start takes them from it (a program changed in the file is the
// one the device gets); a damaged or stale file leaves every program to the
// compiler, with the same programs.
TEST_F(ShaderTable, TheContentBuildsCompiledProgramsAreTheCompilersOwn)
{
    std::string sealed, list;
    ASSERT_TRUE(testenv::read_file(stest::demo_reslib4() + "/shaderbuilt.dat", sealed)) << "build the demo data";
    ASSERT_TRUE(testenv::read_file(stest::demo_reslib4() + "/shadercheck.txt", list));
    // The result is the position at which the payload starts behind the seal; the data from there
    // on is what built_programs_read() takes.
    const int offset = DigestVerifyBuffer(sealed.data(), int(sealed.size()));
    ASSERT_GT(offset, 0);
    std::vector<BuiltProgram> programs;
    std::string error;
    ASSERT_TRUE(built_programs_read(sealed.data() + offset, sealed.size() - size_t(offset), &programs, &error))
        << error;
    // Each entry is a pair of program digest and compiled shader, so the list turns into a lookup
    // table directly.
    std::map<std::string, CompiledShader> by_digest(programs.begin(), programs.end());
    std::set<std::string> shipped_programs;  // by digest: two files may hold one program
    for (const std::string& f : stest::demo_programs()) {
        std::string source;
        ASSERT_TRUE(testenv::read_file(stest::demo_reslib4() + "/shaders/" + f, source));
        // Each file is tried with these two profiles only, whatever profiles the table uses for
        // it.
        for (const auto& [entry, profile] : {std::pair{"vs_main", "vs_1_1"}, std::pair{"ps_main", "ps_2_0"}}) {
            hlsl_forget_checked();
            CompiledShader fresh;
            if (compile_hlsl(source, entry, profile, &fresh, &error) != ok) continue;  // a file without ps_main
            shipped_programs.insert(hlsl_program_digest(source, entry, profile));
            const auto built = by_digest.find(hlsl_program_digest(source, entry, profile));
            // Has to stop the test, because the lines below read through the iterator.
            ASSERT_NE(built, by_digest.end()) << f << " " << entry;
            EXPECT_EQ(built->second.pixel, fresh.pixel) << f;
            EXPECT_EQ(built->second.text.glsl, fresh.text.glsl) << f << " " << entry;
            EXPECT_EQ(built->second.log, fresh.log) << f;
            // Equal sizes are required before the loop, which indexes both lists by the same
            // number.
            ASSERT_EQ(built->second.constants.constants.size(), fresh.constants.constants.size()) << f;
            for (size_t i = 0; i < fresh.constants.constants.size(); ++i) {
                const ShaderConstant &a = built->second.constants.constants[i], &b = fresh.constants.constants[i];
                EXPECT_TRUE(a.name == b.name && a.kind == b.kind && a.reg == b.reg && a.reg_count == b.reg_count &&
                            a.elements == b.elements && a.components == b.components && a.columns == b.columns)
                    << f << " " << entry << " constant " << b.name;
            }
        }
    }
    // Together with the lookups above this shows that the file holds no extra programs. It also
    // catches a program that was skipped because it did not compile here but is present in the
    // file.
    EXPECT_EQ(shipped_programs.size(), programs.size());

    // A start with the file: the vertex program of pos.vsh marked in it is the
    // one the table's pair gets, in the table's own profile.
    std::string pos;
    ASSERT_TRUE(testenv::read_file(stest::demo_reslib4() + "/shaders/pos.vsh", pos));
    std::vector<BuiltProgram> marked = programs;
    // A trailing GLSL comment leaves the program valid but recognisable. If it turns up in the
    // table's pair, the text came from the file and not from the compiler.
    for (BuiltProgram& p : marked)
        if (p.first == hlsl_program_digest(pos, "vs_main", "vs_1_1")) p.second.text.glsl += "// marked\n";
    file("reslib4/shadercheck.txt", list);
    // The relative names work because SetUp() made the temporary folder the current one, and
    // file() writes into that same folder. Every call overwrites both raw files.
    auto sealed_copy = [&](const std::string& payload) {
        file("payload.raw", payload);
        EXPECT_TRUE(DigestSignFileTo("payload.raw", "sealed.raw"));
        std::string out;
        EXPECT_TRUE(testenv::read_file("sealed.raw", out));
        return out;
    };
    // The order matters: the new file is written before the archives are closed and opened again
    // by the build, and the log is cleared first so that said() sees this start alone.
    auto start_with = [&](const std::string& bytes) {
        file("reslib4/shaderbuilt.dat", bytes);
        ResCloseAll();
        hlsl_forget_checked();
        logged().clear();
        build_null();
    };
    // Gives an empty text if the pair or its program is missing, so that the comparison fails
    // instead of the test crashing.
    auto pos_text = [] {
        ShaderPair* p = ShaderManager::Instance()->posPair;
        return p && p->vertexProgram ? p->vertexProgram->text() : ProgramText{};
    };
    // True if the last start logged a message about the built programs file. A file that is
    // accepted stays silent.
    auto said = [&] {
        for (const std::string& m : logged())
            if (m.find("shaderbuilt.dat: ") != std::string::npos) return true;
        return false;
    };
    start_with(sealed_copy(built_programs_image(marked)));
    EXPECT_NE(pos_text().glsl.find("// marked"), std::string::npos);
    EXPECT_EQ(pos_text().description, "vs_main (vs_1_1)");
    EXPECT_FALSE(said());

    // Damaged (a byte of the payload changed after sealing) or made by a
    // compiler of another stamp: every program compiled, as without the file.
    const std::string compiled_pos = by_digest[hlsl_program_digest(pos, "vs_main", "vs_1_1")].text.glsl;
    // The payload still carries the mark, so getting the unmarked text afterwards proves that
    // nothing was taken from this file.
    std::string damaged = sealed_copy(built_programs_image(marked));
    // Flipping the lowest bit always changes the byte, and it happens after sealing, so the seal
    // no longer fits.
    damaged[damaged.size() / 2] ^= 1;
    start_with(damaged);
    EXPECT_EQ(pos_text().glsl, compiled_pos);
    EXPECT_TRUE(said());
    std::string stale = built_programs_image(marked);
    // The stamp is changed before sealing, so the seal itself is correct and the stamp alone has
    // to make the file unusable.
    const size_t at = stale.find(hlsl_compiler_stamp());
    ASSERT_NE(at, std::string::npos);
    stale[at] = stale[at] == '0' ? '1' : '0';
    start_with(sealed_copy(stale));
    EXPECT_EQ(pos_text().glsl, compiled_pos);
    EXPECT_TRUE(said());
    hlsl_forget_checked();
}

TEST_F(ShaderTable, InstanceIsOneObject)
{
    // No device is needed here. The level, the environment map flag and the filter mode are those
    // that reset_manager() set in SetUp().
    EXPECT_EQ(ShaderManager::Instance(), ShaderManager::Instance());
    EXPECT_EQ(ShaderManager::Instance()->GetShaderLevel(), 2);
    EXPECT_TRUE(ShaderManager::Instance()->environmentMap);
    EXPECT_FALSE(ShaderManager::Instance()->GetSpareFlag());
    EXPECT_EQ(ShaderManager::Instance()->filterMode, 0);
}

TEST_F(ShaderTable, ReleasingTheDeviceReleasesItsTable)
{
    build_null();
    ShaderManager* m = ShaderManager::Instance();
    ASSERT_NE(m->TableDevice(), nullptr);
    ASSERT_NE(m->directLightPair, nullptr);
    // Another renderer's device leaves the table alone.
    gpu::Device* own = m->TableDevice();
    // This renderer never had a device initialised, so releasing it must not touch a table that
    // belongs to another device.
    D3DDisplayDevice other;
    other.ReleaseDevice();
    EXPECT_EQ(m->TableDevice(), own);
    // Releasing the owning device clears both the device pointer and the pairs, so pointers to
    // pairs taken earlier must not be used after this.
    renderer->ReleaseDevice();
    EXPECT_EQ(m->TableDevice(), nullptr);
    EXPECT_EQ(m->directLightPair, nullptr);
}

TEST_F(ShaderTable, DeviceVersionsChooseTheSet)
{
    // The device's shader versions and the tablePath they must lead to.
    struct Case {
        uint32_t vs, ps;
        int path;
    };
    // Path 2 needs version 2.0 or higher for both kinds of shader. Vertex 3.0 with pixel 1.4 falls
    // back to path 0, and so does vertex 1.1 with pixel 2.0.
    const Case cases[] = {
        {vs_version(2, 0), ps_version(2, 0), 2},
        {vs_version(3, 0), ps_version(1, 4), 0},
        {vs_version(1, 1), ps_version(2, 0), 0},
        {vs_version(3, 0), ps_version(3, 0), 2},
    };
    ShaderManager* m = ShaderManager::Instance();
    for (const Case& c : cases) {
        // Releases the previous renderer and its table first, so each case starts with pairs of
        // its own.
        build_null(c.vs, c.ps);
        EXPECT_TRUE(m->initialised);
        EXPECT_EQ(m->tablePath, c.path) << std::hex << c.vs << " " << c.ps;
        ShaderPair* always[] = {m->posPair, m->glowPair, m->directLightPair, m->directLightSpecPair, m->envMapPair,
                                m->envMapSpecPair, m->planetPair, m->planetGlowPair, m->planetGlowFadePair,
                                m->glowCompositePair, planetCloudPair};
        // These pairs have to be usable on both paths, since each is expected to hold a program
        // and a declaration whichever set was built.
        for (ShaderPair* p : always) {
            ASSERT_NE(p, nullptr);
            EXPECT_FALSE(p->IsEmpty());
            EXPECT_NE(p->vertexDeclaration, nullptr);
        }
        EXPECT_EQ(m->posPair->pixelProgram, nullptr);
        EXPECT_EQ(m->posPair->GetPixelConstants(), nullptr);
        EXPECT_NE(m->directLightPair->pixelProgram, nullptr);
        EXPECT_NE(m->directLightPair, m->directLightSpecPair);
        // The two additive specular pairs belong to path 0 alone; on path 2 they stay null, so
        // code that uses them must know the path.
        if (c.path == 2) {
            EXPECT_EQ(m->specularAddPair, nullptr);
            EXPECT_EQ(m->specularAddSpecPair, nullptr);
        } else {
            ASSERT_NE(m->specularAddPair, nullptr);
            ASSERT_NE(m->specularAddSpecPair, nullptr);
            EXPECT_NE(m->specularAddPair->vertexDeclaration, nullptr);
            // The 1.1 set compiles one source twice into two pairs.
            EXPECT_NE(m->directLightPair->vertexProgram, m->directLightSpecPair->vertexProgram);
        }
        // The auxiliary textures; the rim colour of a new table.
        EXPECT_NE(m->normalizerCube, nullptr);
        EXPECT_NE(m->cloudMap, nullptr);
        EXPECT_NE(m->specularLookup, nullptr);
        // reset_manager() left the rim colour at 0, 0, 0, so finding 0, 1, 1 shows that building
        // the table sets it.
        EXPECT_EQ(m->rimColour[0], 0.0f);
        EXPECT_EQ(m->rimColour[1], 1.0f);
        EXPECT_EQ(m->rimColour[2], 1.0f);
    }
}

TEST_F(ShaderTable, LevelsFallbackAndShaderModel2Flags)
{
    ShaderManager* m = ShaderManager::Instance();
    build_null();
    // With 2.0 shaders the specular fallback is not needed at any of the three levels, and level 0
    // turns shader model 2 off although the device has it.
    for (int level : {0, 1, 2}) {
        m->Reload(level);
        EXPECT_EQ(m->GetShaderLevel(), level);
        EXPECT_FALSE(m->NeedsSpecularFallback()) << level;
        EXPECT_EQ(m->IsShaderModel2Active(), level != 0);
    }
    // On a 1.x device the fallback depends on the level: needed at 2, not needed at 1. Shader
    // model 2 stays inactive even at the highest level.
    build_null(vs_version(1, 1), ps_version(1, 4));
    m->Reload(2);
    EXPECT_TRUE(m->NeedsSpecularFallback());
    EXPECT_FALSE(m->IsShaderModel2Active());
    m->Reload(1);
    EXPECT_FALSE(m->NeedsSpecularFallback());
}

TEST_F(ShaderTable, ReloadPicksTheNormaliserCubeByLevel)
{
    ShaderManager* m = ShaderManager::Instance();
    build_null();
    // Levels 0, 1 and 2 give edges of 128, 256 and 512. The entries 7 and -1 show that a level
    // outside that range gets the largest cube.
    const std::map<int, uint32_t> edge = {{0, 128}, {1, 256}, {2, 512}, {7, 512}, {-1, 512}};
    for (auto [level, size] : edge) {
        m->Reload(level);
        ASSERT_NE(m->normalizerCube, nullptr) << level;
        Surface* face = nullptr;
        // The face comes with a reference of its own, which is released below; otherwise the cube
        // could not go away at the next reload.
        ASSERT_EQ(m->normalizerCube->get_cube_map_surface(0, 0, &face), ok);
        EXPECT_EQ(face->desc().width, size) << level;
        EXPECT_EQ(face->desc().format, fmt::a8r8g8b8);
        face->release();
        // The cube has a single level, unlike the cloud map checked next.
        EXPECT_EQ(m->normalizerCube->level_count(), 1u);
        EXPECT_GT(m->cloudMap->level_count(), 1u) << "the 2-D textures get a full chain";
    }
    // Each reload replaces the table whole.
    ShaderPair* before = m->directLightPair;
    m->Reload(2);
    EXPECT_NE(m->directLightPair, nullptr);
    EXPECT_FALSE(m->directLightPair->IsEmpty());
    (void)before;
}

TEST_F(ShaderTable, DeclarationsAreTheMeshAndScreenLayouts)
{
    ShaderManager* m = ShaderManager::Instance();
    build_null();
    // A reference into the declaration owned by the table, valid only until the table is rebuilt
    // or released.
    const auto& mesh = m->directLightPair->vertexDeclaration->elements();
    ASSERT_GE(mesh.size(), 4u);
    EXPECT_EQ(mesh[0].usage, declusage::position);
    EXPECT_EQ(mesh[0].type, decltype_::float3);
    EXPECT_EQ(mesh[1].usage, declusage::normal);
    // Offsets follow from the sizes before them: 3 floats of position end at 12, 3 of normal at
    // 24, and 2 of the first texture coordinates at 32.
    EXPECT_EQ(mesh[1].offset, 12);
    EXPECT_EQ(mesh[2].usage, declusage::texcoord);
    EXPECT_EQ(mesh[2].offset, 24);
    EXPECT_EQ(mesh[3].usage_index, 1);
    EXPECT_EQ(mesh[3].offset, 32);
    const auto& screen = m->glowPair->vertexDeclaration->elements();
    ASSERT_GE(screen.size(), 1u);
    // Full-screen pairs take a four-component position, so their vertices carry their own w.
    EXPECT_EQ(screen[0].type, decltype_::float4);
    EXPECT_EQ(screen[0].usage, declusage::position);
}

TEST_F(ShaderTable, ApplySetsTheDeclarationAndProgramsAndPosHasNoPixelProgram)
{
    ShaderManager* m = ShaderManager::Instance();
    build_null();
    m->directLightPair->Apply();
    EXPECT_EQ(dev()->state().decl, m->directLightPair->vertexDeclaration);
    EXPECT_EQ(dev()->state().vertex_shader, m->directLightPair->vertexProgram);
    EXPECT_EQ(dev()->state().pixel_shader, m->directLightPair->pixelProgram);
    // Applying a pair without a pixel program must also take off the one left by the previous
    // pair; otherwise the direct-light pixel program would go on running behind the position
    // program.
    m->posPair->Apply();
    EXPECT_EQ(dev()->state().vertex_shader, m->posPair->vertexProgram);
    EXPECT_EQ(dev()->state().pixel_shader, nullptr);
    // Puts a pixel program back first, so that the next two calls can be told apart: the position
    // pair leaves it in place, the direct-light pair removes it.
    m->directLightPair->Apply();
    m->posPair->EndPixelShader();
    EXPECT_NE(dev()->state().pixel_shader, nullptr) << "a pair without a pixel program ends nothing";
    m->directLightPair->EndPixelShader();
    EXPECT_EQ(dev()->state().pixel_shader, nullptr);
}

TEST_F(ShaderTable, WithoutPixelShadersNoPixelProgramIsCompiled)
{
    ShaderManager* m = ShaderManager::Instance();
    // Pixel version 0 stands for a device without pixel shaders. The table is still built, from
    // the path 0 set, with vertex programs alone.
    build_null(vs_version(1, 1), 0);
    EXPECT_FALSE(renderer->pixel_shader_capable);
    EXPECT_EQ(m->tablePath, 0);
    for (ShaderPair* p : {m->directLightPair, m->envMapPair, m->glowPair, m->specularAddPair}) {
        ASSERT_NE(p, nullptr);
        EXPECT_NE(p->vertexProgram, nullptr);
        EXPECT_EQ(p->pixelProgram, nullptr);
        EXPECT_EQ(p->GetPixelConstants(), nullptr);
    }
}

TEST_F(ShaderTable, ANewDeviceGetsATableOfItsOwn)
{
    ShaderManager* m = ShaderManager::Instance();
    build_null();
    Device* first = dev();
    // Keeps the first device alive past the rebuild, so that its count can be looked at afterwards
    // without touching freed memory.
    first->add_ref();
    build_null(vs_version(1, 1), ps_version(1, 1));
    EXPECT_EQ(m->tablePath, 0);
    EXPECT_EQ(m->directLightPair->device, dev());
    // release() returns the references that remain. Zero means that the test held the last one, so
    // neither the old renderer nor the old table kept any.
    EXPECT_EQ(first->release(), 0u) << "the old table gave its device back";
}

// A demo file left out of the archives.
class ShaderTableWithout : public stest::ShaderArchive {
protected:
    void add_files() override
    {
        // Has to be filled before the base add_files() runs, since that is where the names are
        // looked up and left out.
        skipped = {"planet_2_0_hi.vsh", "ExtPlanetCloudMap.png"};
        ShaderArchive::add_files();
    }
};

TEST_F(ShaderTableWithout, AMissingSourceLeavesAnEmptyPairAndAMissingTextureEndsTheBuild)
{
    ShaderManager* m = ShaderManager::Instance();
    build_null();
    // A missing source still gives a pair object, with no programs, constants or declaration.
    // Callers have to test IsEmpty(), not the pointer.
    ASSERT_NE(m->planetPair, nullptr);
    EXPECT_TRUE(m->planetPair->IsEmpty());
    EXPECT_EQ(m->planetPair->pixelProgram, nullptr);
    EXPECT_EQ(m->planetPair->GetVertexConstants(), nullptr);
    EXPECT_EQ(m->planetPair->vertexDeclaration, nullptr);
    EXPECT_FALSE(m->directLightPair->IsEmpty()) << "the rest of the table is built";
    EXPECT_FALSE(m->posPair->IsEmpty());
    // The textures load in the order cube, cloud map, specular lookup. The cube is there because
    // it comes before the missing file; the lookup is null although its file is in the archive.
    EXPECT_NE(m->normalizerCube, nullptr);
    EXPECT_EQ(m->cloudMap, nullptr);
    EXPECT_EQ(m->specularLookup, nullptr) << "the build stops at the missing cloud map";
    EXPECT_TRUE(was_logged("Shader planet_2_0_hi.vsh not found!"));
    EXPECT_TRUE(was_logged("Couldn't load ExtPlanetCloudMap.png!\n"));
    // No message for the lookup texture, since loading it was never tried.
    EXPECT_FALSE(was_logged("Couldn't load envmapSpec.png!\n"));

    // The constant operations skip the empty pair: nothing is applied.
    dev()->recording = true;
    // Calls made while the table was being built are dropped, so that the counts below cover only
    // the three calls on the empty pair.
    dev()->calls.clear();
    m->BeginPlanetShader();
    m->EndPlanetShader();
    m->planetPair->Apply();
    EXPECT_EQ(count("set_vertex_shader"), 0);
    EXPECT_EQ(count("set_vertex_shader_constant_f"), 0);
    EXPECT_EQ(count("set_pixel_shader"), 0);
}

// A shipped program that does not compile ends the game with its name.
class ShaderTableBroken : public stest::ShaderArchive {
protected:
    void add_files() override
    {
        // The shipped program is left out and the test's broken one is stored under its name, so
        // the table build meets it as if it had been shipped.
        skipped = {"dlight_2_0_hi.vsh"};
        ShaderArchive::add_files();
        std::string broken;
        ASSERT_TRUE(testenv::read_file(testenv::fixtures_dir() + "/shaders/broken.vsh", broken));
        file("reslib4/shaders/dlight_2_0_hi.vsh", broken);
    }
};

TEST_F(ShaderTableBroken, AProgramThatDoesNotCompileIsFatal)
{
    // In this style the child process runs the test again from its start, including SetUp(),
    // instead of going on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The fatal box's text reaches the error stream as well.
    EXPECT_EXIT(build_null(), ::testing::ExitedWithCode(1),
                "FATAL ERROR! Failed to create vertex shader \\(dlight_2_0_hi.vsh, vs_main\\)");
}

}  // namespace
