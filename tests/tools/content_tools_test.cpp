#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "engine/graphics/built_programs.h"
#include "host/gpu/d3dx_shader.h"
#include "host/zip/zip_reader.h"
#include "platform/digest.h"
#include "tests/support/testenv.h"

namespace {

std::string tool(const char* name) { return testenv::tools_dir() + "/" + name; }

testenv::ProcessResult run(const std::vector<std::string>& argv, const std::string& cwd)
{
    return testenv::run_process(argv, cwd);
}

std::string slurp(const std::string& path)
{
    std::string s;
    EXPECT_TRUE(testenv::read_file(path, s)) << path;
    return s;
}

}  // namespace

TEST(SealTool, SignsCopiesAndFilesInPlaceAndVerifies)
{
    testenv::TempDir dir("SealTool");
    const std::string text = "[ITEMS]\r\nname = demo\r\n";
    ASSERT_TRUE(testenv::write_file(dir / "Items.ini", text));

    EXPECT_EQ(run({tool("seal"), "sign", dir / "items.INI", dir / "Out/items.ini"}, dir.path()).exit_code, 0);
    std::string out = slurp(dir / "Out/items.ini");
    EXPECT_EQ(DigestVerifyBuffer(out.data(), int(out.size())), 33);
    EXPECT_EQ(out.substr(33), text);
    EXPECT_EQ(slurp(dir / "Items.ini"), text);  // the source stays as it was

    EXPECT_EQ(run({tool("seal"), "sign", dir / "Items.ini"}, dir.path()).exit_code, 0);
    EXPECT_EQ(slurp(dir / "Items.ini"), out);

    testenv::ProcessResult ok = run({tool("seal"), "verify", dir / "Items.ini", dir / "Out/items.ini"}, dir.path());
    EXPECT_EQ(ok.exit_code, 0);
    EXPECT_NE(ok.out.find("payload at 33"), std::string::npos) << ok.out;

    std::string tampered = out;
    tampered[40] ^= 1;
    ASSERT_TRUE(testenv::write_file(dir / "bad.ini", tampered));
    EXPECT_EQ(run({tool("seal"), "verify", dir / "Items.ini", dir / "bad.ini"}, dir.path()).exit_code, 1);
    EXPECT_EQ(run({tool("seal"), "verify", dir / "missing.ini"}, dir.path()).exit_code, 1);
    EXPECT_EQ(run({tool("seal"), "sign", dir / "missing.ini", dir / "x.ini"}, dir.path()).exit_code, 1);
    EXPECT_FALSE(testenv::file_exists(dir / "x.ini"));
    EXPECT_EQ(run({tool("seal")}, dir.path()).exit_code, 2);
    EXPECT_EQ(run({tool("seal"), "stamp", "a"}, dir.path()).exit_code, 2);
}

TEST(RespackTool, PacksAFolderOrNamedFiles)
{
    testenv::TempDir dir("RespackTool");
    mkdir((dir / "src").c_str(), 0777);
    mkdir((dir / "src/Models").c_str(), 0777);
    ASSERT_TRUE(testenv::write_file(dir / "src/b.txt", "bee"));
    ASSERT_TRUE(testenv::write_file(dir / "src/Models/Ship.3D", std::string(5000, 's')));
    ASSERT_TRUE(testenv::write_file(dir / "src/a.txt", "ay"));

    ASSERT_EQ(run({tool("respack"), dir / "all.zip", dir / "src"}, dir.path()).exit_code, 0);
    {
        ZipArchive zip(dir / "all.zip");
        std::vector<std::string> names;
        for (const ZipEntry& e : zip.entries())
            names.push_back(e.path);
        EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt", "Models/Ship.3D"}));
        const ZipEntry* ship = zip.find("models\\ship.3d");
        ASSERT_NE(ship, nullptr);
        EXPECT_EQ(ship->method, 8);
        EXPECT_NE(ship->dos_date, 0);
        std::string back(ship->size, '\0');
        zip.read(*ship, back.data(), back.size());
        EXPECT_EQ(back, std::string(5000, 's'));
    }

    ASSERT_EQ(run({tool("respack"), "-0", dir / "some.zip", dir / "src", "b.txt", "a.txt"}, dir.path()).exit_code, 0);
    {
        ZipArchive zip(dir / "some.zip");
        ASSERT_EQ(zip.entries().size(), 2u);
        EXPECT_EQ(zip.entries()[0].path, "b.txt");
        EXPECT_EQ(zip.entries()[0].method, 0);
        char buf[8];
        ASSERT_EQ(zip.read(zip.entries()[1], buf, sizeof buf), 2u);
        EXPECT_EQ(std::string(buf, 2), "ay");
    }

    EXPECT_EQ(run({tool("respack"), dir / "x.zip", dir / "src", "none.txt"}, dir.path()).exit_code, 1);
    EXPECT_FALSE(testenv::file_exists(dir / "x.zip"));
    EXPECT_EQ(run({tool("respack"), dir / "y.zip", dir / "nowhere"}, dir.path()).exit_code, 1);
    EXPECT_EQ(run({tool("respack"), dir / "z.zip"}, dir.path()).exit_code, 2);
}

// The programs shadercheck lists are the ones the game would compile: each
// file's vertex program, and its pixel program where it has one, by the
// compiler's digest; a program that does not compile fails the build and
// writes nothing. With -p it writes those programs compiled whole.
TEST(ShadercheckTool, ListsTheDigestsOfTheProgramsThatCompile)
{
    testenv::TempDir dir("Shadercheck");
    const std::string shaders = testenv::fixtures_dir() + "/shaders/";
    // A vertex program alone (a "ps_main" in a comment or a longer name is none).
    ASSERT_TRUE(testenv::write_file(dir / "vertex_only.vsh",
                                    "// no ps_main here\nfloat4 vs_main(float4 p : POSITION) : POSITION { return p; }\n"
                                    "float4 ps_mainly(float4 c : COLOR0) : COLOR { return c; }\n"));
    const testenv::ProcessResult r =
        run({tool("shadercheck"), dir / "list.txt", shaders + "test_pair.vsh", dir / "vertex_only.vsh"}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::set<std::string> expected;
    for (const std::string& file : {shaders + "test_pair.vsh", dir / "vertex_only.vsh"}) {
        const std::string source = slurp(file);
        expected.insert(gpu::hlsl_program_digest(source, "vs_main", "vs_2_0"));
        if (source.find("ps_main(") != std::string::npos)
            expected.insert(gpu::hlsl_program_digest(source, "ps_main", "ps_2_0"));
    }
    std::string want;
    for (const std::string& d : expected) want += d + "\n";
    EXPECT_EQ(slurp(dir / "list.txt"), want);

    // With -p the same programs, compiled whole, by the same digests.
    const testenv::ProcessResult whole = run(
        {tool("shadercheck"), "-p", dir / "programs.dat", shaders + "test_pair.vsh", dir / "vertex_only.vsh"},
        dir.path());
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    const std::string image = slurp(dir / "programs.dat");
    std::vector<BuiltProgram> programs;
    std::string error;
    ASSERT_TRUE(built_programs_read(image.data(), image.size(), &programs, &error)) << error;
    std::set<std::string> digests;
    for (const BuiltProgram& p : programs) {
        digests.insert(p.first);
        EXPECT_FALSE(p.second.text.glsl.empty());
    }
    EXPECT_EQ(digests, expected);

    const testenv::ProcessResult bad =
        run({tool("shadercheck"), dir / "bad.txt", shaders + "test_pair.vsh", shaders + "broken.vsh"}, dir.path());
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.err.find("broken.vsh (vs_main) does not compile"), std::string::npos) << bad.err;
    EXPECT_FALSE(testenv::file_exists(dir / "bad.txt"));
    EXPECT_EQ(run({tool("shadercheck"), "-p", dir / "bad.dat", shaders + "broken.vsh"}, dir.path()).exit_code, 1);
    EXPECT_FALSE(testenv::file_exists(dir / "bad.dat"));
    EXPECT_EQ(run({tool("shadercheck"), dir / "x.txt"}, dir.path()).exit_code, 2);
    EXPECT_EQ(run({tool("shadercheck"), "-p", dir / "x.dat"}, dir.path()).exit_code, 2);
}

// A data folder the game was played in holds what that game wrote: its
// settings (with the stored start), its log (with a launch already logged,
// which a program test waits for) and its saves and screenshots. The tests'
// copy of the folder is the build's alone, whatever the case of the names:
// the save and screenshot folders are there, empty.
TEST(DataFolderCopy, LeavesWhatAPlayedGameWroteBehind)
{
    testenv::TempDir dir("DataCopy");
    const std::string played = dir / "data";
    for (const char* folder : {"/res/reslib1a", "/save", "/SHOTS"})
        ASSERT_TRUE(std::filesystem::create_directories(played + folder)) << folder;
    ASSERT_TRUE(testenv::write_file(played + "/zksetup.ini", "[setup]\r\n"));
    ASSERT_TRUE(testenv::write_file(played + "/res/reslib1a/connect.dat", "regions"));
    ASSERT_TRUE(testenv::write_file(played + "/zkdebug.log", "Launch from station : 'FLEETCOMHQ'\n"));
    ASSERT_TRUE(testenv::write_file(played + "/ZKCONFIG.INI", "[player]\r\nStartRegion=SIRIUSZ\r\n"));
    ASSERT_TRUE(testenv::write_file(played + "/zk_alliance.log", "alliances"));
    ASSERT_TRUE(testenv::write_file(played + "/save/player.log", "orders"));
    ASSERT_TRUE(testenv::write_file(played + "/SHOTS/PHOTO000.PNG", "picture"));

    const std::string copy = dir / "copy";
    ASSERT_TRUE(testenv::copy_data_folder(played, copy));
    EXPECT_EQ(slurp(copy + "/zksetup.ini"), "[setup]\r\n");
    EXPECT_EQ(slurp(copy + "/res/reslib1a/connect.dat"), "regions");
    for (const char* name : {"zkdebug.log", "ZKCONFIG.INI", "zk_alliance.log", "save/player.log", "SHOTS/PHOTO000.PNG"})
        EXPECT_FALSE(testenv::file_exists(copy + "/" + name)) << name;
    for (const char* folder : {"save", "SHOTS"})
        EXPECT_TRUE(std::filesystem::is_directory(copy + "/" + folder)) << folder << ": there, empty, as built";
    EXPECT_FALSE(testenv::copy_data_folder(dir / "none", dir / "copy2")) << "no folder to copy";
}

// The program's view of the built data, for the tests that read it in
// place: the build's own files through links, the game's folders its own and
// empty, no file a game writes; what a test writes there stays out of the
// build's folder.
TEST(DataFolderCopy, TheBuiltDataViewLinksTheBuildsFilesAlone)
{
    const std::string built = testenv::built_data_folder();
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(testenv::built_data_folder(), built) << "one view a program";
    EXPECT_TRUE(std::filesystem::is_symlink(built + "/res"));
    EXPECT_TRUE(testenv::file_exists(built + "/res/reslib1a/objdefs.dat"));
    for (const char* folder : {"save", "SHOTS"}) {
        EXPECT_TRUE(std::filesystem::is_directory(built + "/" + folder)) << folder;
        EXPECT_FALSE(std::filesystem::is_symlink(built + "/" + folder)) << folder << ": the view's own";
        EXPECT_TRUE(std::filesystem::is_empty(built + "/" + folder)) << folder;
    }
    for (const char* name : {"zkdebug.log", "zkconfig.ini", "zk_alliance.log", "vxpapidebug.log"})
        EXPECT_FALSE(testenv::file_exists(built + "/" + name)) << name;
    ASSERT_TRUE(testenv::write_file(built + "/zkdebug.log", "a test's log\n"));
    std::string there;
    EXPECT_FALSE(testenv::read_file(testenv::data_dir() + "/zkdebug.log", there) && there == "a test's log\n");
}
