/*
 * Runs the file functions on a real temporary tree whose names have mixed case, while the tests
 * ask for them in other cases and with backslashes. The fixture builds the tree anew for each of
 * its tests, so they may delete and overwrite freely. Path lookup is checked first, against fixed
 * answers and against the component walk of files_resolve_each; opening, atomic writing and
 * listing are then checked for finding the same names on disk. The working folder belongs to the
 * whole process, so a test that changes it puts it back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/win/files.h"
#include "tests/support/testenv.h"

namespace {

std::string read_stream(FILE* f)
{
    std::string s;
    // An int, so that EOF stays distinct from a byte of value 0xFF.
    int c;
    while ((c = fgetc(f)) != EOF)
        s += char(c);
    return s;
}

struct FilesTree : ::testing::Test {
    testenv::TempDir dir{"FilesTree"};
    void SetUp() override
    {
        // mkdir makes one level at a time, so the parent comes first. Its result is not looked at,
        // as the writes below fail if a folder is absent.
        mkdir((dir / "Res").c_str(), 0777);
        mkdir((dir / "Res/SubDir").c_str(), 0777);
        ASSERT_TRUE(testenv::write_file(dir / "Res/SubDir/Model.3D", "model"));
        // 14 bytes on disk: 5, 5 and 4 for the three lines. The CR inside the last line is not
        // followed by LF, which separates a line ending from a lone CR in the text-mode test.
        ASSERT_TRUE(testenv::write_file(dir / "Res/LANGUAGE.LNG", "A x\r\nB y\r\nC\rz\n"));
        ASSERT_TRUE(testenv::write_file(dir / "Res/one.zip", "z1"));
        ASSERT_TRUE(testenv::write_file(dir / "Res/two.ZIP", "z2"));
        ASSERT_TRUE(testenv::write_file(dir / "Res/noext", "n"));
        ASSERT_TRUE(testenv::write_file(dir / "Res/a.b.c", "abc"));
    }
};

}  // namespace

TEST_F(FilesTree, ResolvesEveryComponentWithoutCase)
{
    const std::string root = dir.path();
    struct Case {
        std::string asked, real;
    } cases[] = {
        {"\\res\\subdir\\model.3d", "/Res/SubDir/Model.3D"},
        {"/RES/SUBDIR/MODEL.3D", "/Res/SubDir/Model.3D"},
        {"\\Res/subDIR\\Model.3d", "/Res/SubDir/Model.3D"},
        {"\\res\\subdir\\", "/Res/SubDir/"},
        {"\\res\\NewDir\\New.Txt", "/Res/NewDir/New.Txt"},   // missing parts keep their case
        {"\\res\\\\subdir\\model.3d", "/Res/SubDir/Model.3D"},  // doubled separators
    };
    for (const Case& c : cases) {
        // The prefix is given in its true case, so a difference can only come from the part under
        // test.
        EXPECT_EQ(files_resolve((root + c.asked).c_str()), root + c.real) << c.asked;
    }
    // The whole absolute path lower-cased, as the archive set-up makes it, is
    // still found although the temporary folder has capitals in its name.
    std::string lowered = root + "\\res\\subdir\\model.3d";
    for (char& ch : lowered)
        ch = char(tolower((unsigned char)ch));
    // tolower needs the cast above, as a negative char is outside the values it accepts; the path
    // is now wrong in case from its very first folder.
    EXPECT_TRUE(files_exists(lowered.c_str()));
    EXPECT_EQ(files_resolve(lowered.c_str()), root + "/Res/SubDir/Model.3D");
}

// A path on disk as written is taken in one look-up: the answer is the one
// the walk over its components gives, for every kind of path.
TEST_F(FilesTree, ThePathAsWrittenResolvesAsTheWalkDoes)
{
    const std::string root = dir.path();
    // One link leads to a folder and one to nothing, so resolving has to cope with a name that is
    // present although its target is not.
    ASSERT_EQ(symlink((root + "/Res/SubDir").c_str(), (root + "/Res/Link").c_str()), 0);
    ASSERT_EQ(symlink((root + "/Res/gone").c_str(), (root + "/Res/Dangling").c_str()), 0);
    // A name that differs from the link only in case: the link, as written,
    // comes first when its own name is asked for.
    ASSERT_TRUE(testenv::write_file(dir / "Res/DANGLING", "d"));
    const char* asked[] = {
        "/Res/SubDir/Model.3D",   "/res/subdir/model.3d",   "/Res/SubDir/model.3D",  "/Res/SubDir/",
        "/Res/SubDir",            "/Res//SubDir///Model.3D", "/Res/SubDir/Model.3D/", "/Res/Link/Model.3D",
        "/Res/link/MODEL.3D",     "/Res/Link/",             "/Res/Dangling",         "/Res/Dangling/x",
        "/Res/SubDir/../a.b.c",   "/Res/subdir/../A.B.C",   "/Res/./noext",          "/Res/NewDir/New.Txt",
        "/Res/SubDir/Model.3D/x", "/Res/one.zip",           "/Res/TWO.zip",          "",
        // The folder on disk as written, the last part not: found without case or kept.
        "/Res/SubDir/MODEL.3D/",  "/Res/SubDir/missing",    "/Res/SubDir/missing/",  "/Res/Link/model.3d",
        "/Res/SubDir/../NOEXT",   "/Res/one.zip/x",         "/Res/Dangling/",        "/Res/SubDir/Model.3D/..",
        "/RES/missing",           "/Res/NewDir/",           "/Res/SubDir/./MODEL.3d", "/Res/noext/../A.B.C",
        "/Res/dangling/",         "/Res/dangling",          "/Res/DANGLING/",         "/Res/subdir/missing/x",
        // Doubled separators, where the path as written is not the path itself.
        "/Res/SubDir//",          "//Res/SubDir/Model.3D",  "/Res//missing//",        "/res//SUBDIR//model.3d",
    };
    for (const char* a : asked) {
        // The empty entry stands for an empty path, not for the root folder itself.
        const std::string path = *a ? root + a : std::string();
        // The expected value is computed, not written out: files_resolve may take a shortcut only
        // where its result equals that of the walk.
        EXPECT_EQ(files_resolve(path.c_str()), files_resolve_each(path.c_str())) << a;
    }
    EXPECT_EQ(files_resolve("/"), "/");
    EXPECT_EQ(files_resolve("//"), files_resolve_each("//"));
    EXPECT_EQ(files_resolve((root + "\\Res\\SubDir\\Model.3D").c_str()), root + "/Res/SubDir/Model.3D");
    // Relative paths depend on the working folder. The loop uses EXPECT, so a mismatch does not
    // end the test before the folder is restored.
    std::string old = files_current_folder();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    for (const char* a : {"Res/SubDir/Model.3D", "res/subdir/model.3d", "./Res/noext", "Res/../Res/a.b.c", "x/y", ".",
                          "Res/SUBDIR", "Res/NOEXT", "./RES", "Res/missing/", "res", "Res//SubDir",
                          ".//res//noext", "Res/missing//x"})
        EXPECT_EQ(files_resolve(a), files_resolve_each(a)) << a;
    ASSERT_EQ(chdir(old.c_str()), 0);
}

TEST_F(FilesTree, RelativePathsResolveFromTheWorkingFolder)
{
    std::string old = files_current_folder();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    // A relative path stays relative: only the case and the separators are put right, and a
    // leading dot is kept.
    EXPECT_EQ(files_resolve("res\\SUBDIR\\model.3d"), "Res/SubDir/Model.3D");
    EXPECT_EQ(files_resolve(".\\RES\\language.lng"), "./Res/LANGUAGE.LNG");
    EXPECT_TRUE(files_exists("RES\\language.lng"));
    EXPECT_EQ(files_current_folder(), dir.path());
    ASSERT_EQ(chdir(old.c_str()), 0);
}

TEST_F(FilesTree, ExistsDeleteAndMissingFiles)
{
    EXPECT_TRUE(files_exists((dir / "res\\ONE.ZIP").c_str()));
    EXPECT_TRUE(files_is_folder((dir / "res\\subdir").c_str()));
    EXPECT_FALSE(files_is_folder((dir / "res\\one.zip").c_str()));
    EXPECT_FALSE(files_exists((dir / "res\\three.zip").c_str()));
    EXPECT_FALSE(files_exists((dir / "nothere\\one.zip").c_str()));
    EXPECT_FALSE(files_exists(""));
    // None of the reading modes creates a missing file, not even r+b, which may also write.
    EXPECT_EQ(files_open((dir / "res\\missing.txt").c_str(), "rb"), nullptr);
    EXPECT_EQ(files_open((dir / "res\\missing.txt").c_str(), "rt"), nullptr);
    EXPECT_EQ(files_open((dir / "res\\missing.txt").c_str(), "r+b"), nullptr);

    uint64_t size = 0;
    EXPECT_TRUE(files_size((dir / "RES\\LANGUAGE.lng").c_str(), size));
    // The size is that on disk and includes the CRs that text mode drops.
    EXPECT_EQ(size, 14u);
    // A folder is found but has no file size, so the call fails.
    EXPECT_FALSE(files_size((dir / "RES").c_str(), size));

    EXPECT_TRUE(files_delete((dir / "RES\\ONE.zip").c_str()));
    EXPECT_FALSE(testenv::file_exists(dir / "Res/one.zip"));
    // The file went with the first call, so a second delete reports failure.
    EXPECT_FALSE(files_delete((dir / "RES\\ONE.zip").c_str()));
    EXPECT_FALSE(files_delete((dir / "RES\\subdir").c_str()));  // never a folder
}

TEST_F(FilesTree, TextModeTurnsCrLfIntoLf)
{
    FILE* f = files_open((dir / "res\\language.lng").c_str(), "rt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_stream(f), "A x\nB y\nC\rz\n");  // a lone CR stays
    // Offsets count in the converted text: 2 is the x after "A ", and the next character is
    // already the LF, whereas on disk a CR lies between them.
    ASSERT_EQ(fseek(f, 2, SEEK_SET), 0);
    EXPECT_EQ(fgetc(f), 'x');
    EXPECT_EQ(fgetc(f), '\n');
    ASSERT_EQ(fseek(f, 0, SEEK_END), 0);
    // 14 bytes on disk less the two CRs that stood before an LF.
    EXPECT_EQ(ftell(f), 12);
    fclose(f);

    f = files_open((dir / "res\\language.lng").c_str(), "r");  // text is the default
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_stream(f), "A x\nB y\nC\rz\n");
    fclose(f);

    f = files_open((dir / "res\\language.lng").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_stream(f), "A x\r\nB y\r\nC\rz\n");
    fclose(f);
}

TEST_F(FilesTree, WritingCreatesTheCaseAskedAndMissingFolders)
{
    // RES exists as Res and is reused, while Save and Player.SAV are new and keep the case asked
    // for. Opening for writing also makes the missing folder.
    FILE* f = files_open((dir / "RES\\Save\\Player.SAV").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("saved", f);
    fclose(f);
    std::string back;
    ASSERT_TRUE(testenv::read_file(dir / "Res/Save/Player.SAV", back));
    EXPECT_EQ(back, "saved");

    // Opening an existing file in another case writes the file on disk.
    f = files_open((dir / "res\\save\\player.sav").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    // r+b does not truncate, so only the first byte changes and "saved" becomes "Saved".
    fputs("S", f);
    fclose(f);
    ASSERT_TRUE(testenv::read_file(dir / "Res/Save/Player.SAV", back));
    EXPECT_EQ(back, "Saved");
    // On a case-sensitive file system a second file beside the first would show here.
    EXPECT_FALSE(testenv::file_exists(dir / "Res/save/player.sav"));

    // Two missing levels are made in one call, below the Res that is already there.
    EXPECT_TRUE(files_make_folders((dir / "res\\SHOTS\\deep").c_str()));
    EXPECT_TRUE(files_is_folder((dir / "Res/SHOTS/deep").c_str()));
    EXPECT_EQ(files_open((dir / "res\\x").c_str(), "q"), nullptr);
}

TEST_F(FilesTree, AtomicWriteReplacesTheFileOnDisk)
{
    const char text[] = "new content";
    // strlen leaves out the terminating zero, so the file holds just the text.
    ASSERT_TRUE(files_write_atomic((dir / "res\\language.LNG").c_str(), text, strlen(text)));
    std::string back;
    ASSERT_TRUE(testenv::read_file(dir / "Res/LANGUAGE.LNG", back));
    EXPECT_EQ(back, "new content");
    // The replaced file keeps its name on disk, not the spelling the caller used.
    EXPECT_FALSE(testenv::file_exists(dir / "Res/language.LNG"));

    // Writing no bytes is a valid write and gives an empty file, here in a folder made on the way.
    ASSERT_TRUE(files_write_atomic((dir / "res\\NewFolder\\zkconfig.ini").c_str(), "", 0));
    EXPECT_TRUE(testenv::file_exists(dir / "Res/NewFolder/zkconfig.ini"));

    // No temporary file is left behind, whether committed or aborted.
    FilesAtomic w;
    FILE* f = files_atomic_begin((dir / "res\\noext").c_str(), w);
    ASSERT_NE(f, nullptr);
    // The text goes to the new file beside the target; aborting drops that file, so noext still
    // holds its old "n".
    fputs("half", f);
    files_atomic_abort(w);
    ASSERT_TRUE(testenv::read_file(dir / "Res/noext", back));
    EXPECT_EQ(back, "n");
    std::vector<FilesEntry> all;
    ASSERT_TRUE(files_list((dir / "res\\*").c_str(), all));
    for (const FilesEntry& e : all)
        EXPECT_EQ(e.name.find(".new-"), std::string::npos) << e.name;
    // A path that ends in a separator names a folder and leaves no file name to write to.
    EXPECT_FALSE(files_write_atomic((dir / "res\\subdir\\").c_str(), "x", 1));
}

// A write that fails says why, and leaves what was there.
TEST_F(FilesTree, FailedWritesSayWhy)
{
    ASSERT_TRUE(testenv::write_file(dir / "plain", "kept"));
    // Here plain is a file used as if it were a folder, so the path cannot be made, and the file
    // in the way must survive the attempt.
    EXPECT_FALSE(files_write_atomic((dir / "plain\\inside.ini").c_str(), "x", 1));
    EXPECT_STREQ(files_write_error(), "Not a directory");
    std::string back;
    ASSERT_TRUE(testenv::read_file(dir / "plain", back));
    EXPECT_EQ(back, "kept");

    // A file made read-only is not replaced (the owner of everything, root,
    // may write it anyway).
    ASSERT_EQ(chmod((dir / "plain").c_str(), 0444), 0);
    if (geteuid() != 0) {
        // A rename needs write permission for the folder, not for the file it replaces, so a
        // read-only target is refused only because the write looks at the target's own mode.
        EXPECT_FALSE(files_write_atomic((dir / "plain").c_str(), "new", 3));
        EXPECT_STREQ(files_write_error(), "Permission denied");
        ASSERT_TRUE(testenv::read_file(dir / "plain", back));
        EXPECT_EQ(back, "kept");
    }
}

// What a write killed before its rename leaves is its new file: the next
// start removes exactly those, and a streaming writer's failure keeps the
// system's reason. Messages show paths with one separator.
TEST_F(FilesTree, LeftoversOfKilledWritesAndFailuresOfStreamingWriters)
{
    FilesAtomic killed;
    FILE* f = files_atomic_begin((dir / "res\\player0.sgd").c_str(), killed);
    ASSERT_NE(f, nullptr);
    fputs("half", f);
    fflush(f);   // the process dies here: nothing closes or removes it
    // Near misses that must stay: the first has five characters after the marker instead of six,
    // the second lacks the leading dot and the third has no marker.
    for (const char* name : {".x.new-12345", "keep.new-ABCDEF", ".noext"})
        ASSERT_TRUE(testenv::write_file(dir / (std::string("Res/") + name), "k"));
    // This name fits the pattern in full, but it is a folder, and only files count as leftovers.
    mkdir((dir / "Res/.dir.new-ABCDEF").c_str(), 0777);
    // The one removal is the file begun above; the path asks for the folder in another case.
    EXPECT_EQ(files_atomic_remove_leftovers((dir / "res").c_str()), 1);
    EXPECT_FALSE(testenv::file_exists(killed.temp_path));
    for (const char* name : {".x.new-12345", "keep.new-ABCDEF", ".noext", ".dir.new-ABCDEF", "noext"})
        EXPECT_TRUE(testenv::file_exists(dir / (std::string("Res/") + name))) << name;
    // The name is already gone, but on a POSIX system the open stream stays valid and is closed
    // only now, so that the file looked abandoned during the clean-up.
    fclose(f);

    FilesAtomic w;
    ASSERT_NE(files_atomic_begin((dir / "res\\noext").c_str(), w), nullptr);
    // Copied beforehand, so the check below does not depend on what w holds after the failure.
    const std::string temp = w.temp_path;
    // The result is false whenever a failure is recorded, and the given errno, not a later one
    // from the clean-up, supplies the message.
    EXPECT_FALSE(files_atomic_fail(w, ENOSPC));
    EXPECT_STREQ(files_write_error(), "No space left on device");
    EXPECT_FALSE(testenv::file_exists(temp));
    // With no errno to report, a general input/output error takes its place, so the message is
    // never that of success.
    EXPECT_FALSE(files_atomic_fail(w, 0));
    EXPECT_STREQ(files_write_error(), "Input/output error") << "a write that failed without saying why";

    // Only the separators change; the path need not exist.
    EXPECT_EQ(files_display_path("/g/data\\save\\player.sav"), "/g/data/save/player.sav");
}

TEST(FilesMatch, WindowsWildcards)
{
    // The Windows rules differ from a plain glob: *.* and noext.* also match a name without a dot,
    // and *. matches a name without an extension. In a*c against abcbc the star must give up the
    // first c it meets and stretch to "bcb", or the name would not be used up.
    struct Case {
        const char* wildcard;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "anything", true},       {"*.*", "noext", true},       {"*.*", "a.b.c", true},
        {"*.zip", "one.zip", true},    {"*.zip", "two.ZIP", true},   {"*.zip", "one.zipx", false},
        {"*.zip", "zip", false},       {"?.b.c", "a.b.c", true},     {"??", "a", false},
        {"IA*.DES", "ia_x.des", true}, {"*_C*.DES", "x_c1.des", true}, {"*_C*.DES", "x_d1.des", false},
        {"a*c", "abcbc", true},        {"a*b", "abcbc", false},      {"noext.*", "noext", true},
        {"*.", "noext", true},         {"PHOTO???.png", "photo001.PNG", true}, {"", "a", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(files_match(c.wildcard, c.name), c.match) << c.wildcard << " / " << c.name;
}

TEST_F(FilesTree, ListsAFolderByWildcard)
{
    std::vector<FilesEntry> out;
    ASSERT_TRUE(files_list((dir / "RES\\*.zip").c_str(), out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].name, "one.zip");
    EXPECT_EQ(out[1].name, "two.ZIP");
    EXPECT_FALSE(out[0].is_folder);
    // The two bytes of "z1".
    EXPECT_EQ(out[0].size, 2u);
    EXPECT_GT(out[0].write_time, 1000000000);

    ASSERT_TRUE(files_list((dir / "res/*").c_str(), out));
    std::vector<std::string> names;
    for (const FilesEntry& e : out)
        names.push_back(e.name + (e.is_folder ? "/" : ""));
    // The order ignores case, so LANGUAGE.LNG stands between a.b.c and noext, where byte order
    // would put the capitals first. Folders are sorted among the files, and the entries . and ..
    // are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"a.b.c", "LANGUAGE.LNG", "noext", "one.zip", "SubDir/", "two.ZIP"}));

    ASSERT_TRUE(files_list((dir / "res\\*.*").c_str(), out));
    EXPECT_EQ(out.size(), 6u);
    // Nothing after the last separator is an empty wildcard, which matches no name. The folder
    // exists, so the call still succeeds, unlike the missing folder below.
    ASSERT_TRUE(files_list((dir / "res\\").c_str(), out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(files_list((dir / "nowhere\\*").c_str(), out));
    EXPECT_TRUE(out.empty());

    // The folder by any case, or nothing when its parent does not hold it.
    ASSERT_EQ(symlink((dir / "Res/gone").c_str(), (dir / "Res/Dangling").c_str()), 0);
    struct Case {
        const char* pattern;
        bool listed;
        std::vector<std::string> names;
    } cases[] = {
        {"RES\\subdir\\*", true, {"Model.3D"}},      {"res\\SUBDIR\\", true, {}},
        {"res\\missing\\*", false, {}},               {"res\\missing\\deeper\\*", false, {}},
        {"res\\one.zip\\*", false, {}},               {"res\\dangling\\*", false, {}},
        {"res\\subdir\\model.3d\\*", false, {}},
    };
    for (const Case& c : cases) {
        // Starts with one stale entry, so the comparison of names also shows that the list is
        // emptied when the call fails.
        out.assign(1, FilesEntry{});
        EXPECT_EQ(files_list((dir / c.pattern).c_str(), out), c.listed) << c.pattern;
        names.clear();
        for (const FilesEntry& e : out)
            names.push_back(e.name);
        // An unlisted folder and an empty listing give the same names; only the result checked
        // above tells them apart.
        EXPECT_EQ(names, c.names) << c.pattern;
    }
}

// A folder whose listing takes many reads of the system's entries: every
// name is listed once, in order, and a name from the last read is found by
// any case, as a missing path's last part or as a folder of the path.
TEST_F(FilesTree, ALargeFolderListsAndFindsEveryName)
{
    mkdir((dir / "Res/Many").c_str(), 0777);
    std::vector<std::string> made;
    // The zero-padded numbers make the order of creation the sorted order, so the listing can be
    // compared with made directly. A name takes 51 characters and fits the buffer with its
    // terminator.
    for (int n = 0; n < 700; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "Entry-%04d-with-a-long-name-to-fill-the-listing.Dat", n);
        ASSERT_TRUE(testenv::write_file(dir / ("Res/Many/" + std::string(name)), "x"));
        made.push_back(name);
    }
    // Zz sorts after Entry, so this folder must be the last entry listed. It has no extension, so
    // *.dat leaves it out.
    mkdir((dir / "Res/Many/Zz-Last-Folder").c_str(), 0777);
    ASSERT_TRUE(testenv::write_file(dir / "Res/Many/Zz-Last-Folder/inner.txt", "i"));
    std::vector<FilesEntry> out;
    ASSERT_TRUE(files_list((dir / "res\\many\\*.dat").c_str(), out));
    std::vector<std::string> names;
    for (const FilesEntry& e : out)
        names.push_back(e.name);
    // Equality of the whole list catches a name dropped, doubled or moved where one read of the
    // folder ends and the next begins.
    EXPECT_EQ(names, made);
    ASSERT_TRUE(files_list((dir / "res\\many\\*").c_str(), out));
    ASSERT_EQ(out.size(), made.size() + 1);
    EXPECT_TRUE(out.back().is_folder);
    const std::string root = dir.path();
    // The first and last file, the late folder with and without something below it, and names that
    // are not there, which can be given up only after the whole folder has been read.
    for (const char* a : {"/Res/Many/ENTRY-0699-WITH-A-LONG-NAME-TO-FILL-THE-LISTING.DAT",
                          "/Res/Many/entry-0000-with-a-long-name-to-fill-the-listing.dat",
                          "/Res/Many/zz-last-folder/INNER.TXT", "/Res/Many/ZZ-LAST-FOLDER/",
                          "/Res/Many/missing", "/Res/many/Missing/x"}) {
        const std::string path = root + a;
        EXPECT_EQ(files_resolve(path.c_str()), files_resolve_each(path.c_str())) << a;
    }
    // Spelled out as well, because the comparison above would also hold if both functions gave the
    // same wrong answer.
    EXPECT_EQ(files_resolve((root + "/res/many/zz-last-folder/inner.txt").c_str()),
              root + "/Res/Many/Zz-Last-Folder/inner.txt");
    EXPECT_TRUE(files_list((dir / "res\\many\\zz-LAST-folder\\*").c_str(), out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "inner.txt");
}
