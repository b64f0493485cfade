/*
 * Drives resource archives from set-up text to member bytes. The text declares archives with their
 * folders and zips, opening one builds an index in a numbered slot, and finds, wildcard walks and
 * reads then go by that handle. Declarations, slots and the read buffer are shared by the whole
 * process and relative paths depend on the working folder, so the fixture resets them around each
 * test. A set-up must be read before an open, and a member found before it is read. The last two
 * tests use the built data folder and the game program itself.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cstring>

#include "host/win/files.h"
#include "host/zip/zip_writer.h"
#include "platform/digest.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"
#include "platform/notices.h"

namespace {

std::string lower(std::string s)
{
    // The cast keeps bytes above 127 from reaching tolower as negative values.
    for (char& c : s)
        c = char(tolower((unsigned char)c));
    return s;
}

// Sets the access and modification times alike. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void set_mtime(const std::string& path, time_t t)
{
    struct utimbuf times = {t, t};
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// Runs each test in a fresh working folder with capitals in its path, with
// no archive declared or open.
struct Archives : ::testing::Test {
    // Declared paths are stored in lower case, so capitals here make each open find a real folder
    // whose name differs from the stored one.
    testenv::TempDir dir{"ResArchives"};
    std::string old_cwd;
    void SetUp() override
    {
        old_cwd = files_current_folder();
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        // Slots and declarations outlive a single test, so anything left by an earlier one would
        // shift the handles and add archives.
        ResCloseAll();
        ResClearSetup();
    }
    // Runs even when a test stops at a failed ASSERT. The working folder is restored here, before
    // the member dir is destroyed.
    void TearDown() override
    {
        ResCloseAll();
        ResClearSetup();
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
    }
    // An mtime of 0 keeps the time of writing; tests that compare ages pass their own.
    void file(const std::string& rel, const std::string& bytes, time_t mtime = 0)
    {
        std::string path = dir / rel;
        // Everything before the last slash is made first, so "res/a1/x.txt" works when neither res
        // nor a1 exists.
        size_t slash = path.find_last_of('/');
        ASSERT_TRUE(files_make_folders(path.substr(0, slash).c_str()));
        ASSERT_TRUE(testenv::write_file(path, bytes));
        if (mtime)
            set_mtime(path, mtime);
    }
    void setup(const std::string& text)
    {
        // The bare file name is enough for the read below because SetUp made dir the working
        // folder.
        file("zksetup.ini", text);
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
    }
    // The absolute, lower-cased form of a relative folder, as the set-up file stores it.
    std::string abs(const std::string& rel) const { return lower(dir.path() + "\\" + rel); }
    // Finds and reads in one step. The two markers tell a name that is not in the index from a
    // member whose bytes could not be had.
    std::string read(int handle, const char* name)
    {
        ResMember* m = ResFindMember(handle, name);
        if (!m)
            return "<none>";
        unsigned char* p = ResReadMember(handle, m);
        if (!p)
            return "<unread>";
        // Copied out, because the next read uses the same buffer. The length is the size held in
        // the member.
        return std::string(reinterpret_cast<char*>(p), size_t(m->size));
    }
};

}  // namespace

TEST_F(Archives, SetupLinesAndFlags)
{
    // Some expectations look odd but are the rule. A trailing blank stays in an archive name,
    // hence "reslib1 :". Keywords are looked for anywhere in a line, archive first, so "include =
    // archive.txt" declares an archive of that name and r1 gets no pattern. "reslib1a.res" begins
    // with the declared "reslib1", so its folder becomes a second source there instead of a new
    // archive.
    struct Case {
        const char* what;
        const char* text;
        // Each declared archive as "name: path [patterns] | path [patterns]" with
        // paths relative to the working folder ("@" stands for it).
        std::vector<std::string> expect;
    } cases[] = {
        {"plain", "[RESOURCE]\narchive = reslib1\ndirectory = res\\a\\\ninclude = *.*\ninclude = *.ini\n",
         {"reslib1: @res\\a\\ [*.* *.ini]"}},
        {"blanks, tabs, CR LF and case", "[Resource]\r\n\tArchive\t=   RESLIB1 \r\nDIRECTORY=Res\\A\\\r\nInclude = *.TXT\r\n",
         {"reslib1 : @res\\a\\ [*.txt]"}},
        {"lines before the section and in others",
         "archive = early\n[OTHER]\narchive = other\n[RESOURCE]\narchive = r\ndirectory = d\\\ninclude = x\n",
         {"r: @d\\ [x]"}},
        {"a header with a trailing blank is another section", "[RESOURCE] \narchive = r\ndirectory = d\\\n", {}},
        {"comments and empty lines", "[RESOURCE]\n;archive = no\n\narchive = r\n; directory = no\\\ndirectory = d\\\n",
         {"r: @d\\ []"}},
        {"an indented ';' is no comment", "[RESOURCE]\n ;archive = yes\n", {"yes: "}},
        {"no '=' or an empty value", "[RESOURCE]\narchive r\narchive =   \narchive = a\ndirectory\ndirectory =\n",
         {"a: "}},
        {"the first keyword in test order decides", "[RESOURCE]\narchive = r1\ndirectory = include\\\ninclude = archive.txt\n",
         {"r1: @include\\ []", "archive.txt: "}},
        {"a later archive line continues an earlier one",
         "[RESOURCE]\narchive = reslib1\ndirectory = one\\\narchive = reslib2\ndirectory = two\\\n"
         "archive = reslib1a.res\ndirectory = three\\\ninclude = *.*\n",
         {"reslib1: @one\\ [] | @three\\ [*.*]", "reslib2: @two\\ []"}},
        {"includes before the first directory line of an archive are dropped",
         "[RESOURCE]\narchive = a\ninclude = lost\ndirectory = d\\\ninclude = kept\narchive = a\ninclude = lost2\n",
         {"a: @d\\ [kept]"}},
        {"a directory line without an archive", "[RESOURCE]\ndirectory = d\\\ninclude = x\n", {}},
        {"an absolute path stays", "[RESOURCE]\narchive = a\ndirectory = /Abs/Path\\ \n", {"a: /abs/path\\ []"}},
        {"relative folders before and after an absolute one are below the working folder",
         "[RESOURCE]\narchive = a\ndirectory = one\\\ndirectory = \\Abs\\\ndirectory = two\\\n",
         {"a: @one\\ [] | \\abs\\ [] | @two\\ []"}},
        {"zip source and flags cut the path", "[RESOURCE]\narchive = a\ndirectory = res\\x.zip\ndirectory = f\\ /s\n",
         {"a: @res\\x.zip [] | @f\\ []"}},
    };
    // Writes the declarations in the form of the expected strings, so a failure shows names,
    // sources and patterns together.
    auto declared = [&] {
        std::vector<std::string> got;
        for (const ResArchiveDecl& a : ResDeclaredArchives()) {
            std::string s = a.name + ":";
            for (size_t i = 0; i < a.sources.size(); ++i) {
                std::string path = a.sources[i].path;
                std::string prefix = abs("");
                // Only paths below the working folder are shortened to "@"; an absolute source
                // such as "/abs/path\" stays as it is.
                if (path.compare(0, prefix.size(), prefix) == 0)
                    path = "@" + path.substr(prefix.size());
                s += (i ? " | " : " ") + path + " [";
                for (size_t j = 0; j < a.sources[i].patterns.size(); ++j)
                    s += (j ? " " : "") + a.sources[i].patterns[j];
                s += "]";
            }
            // Without sources the loop adds no blank, so it is added here to give "yes: " as the
            // table has it.
            if (a.sources.empty())
                s += " ";
            got.push_back(s);
        }
        return got;
    };
    for (const Case& c : cases) {
        // Reading adds to what is already declared, so each case, and each of its two ways of
        // reading, starts from nothing.
        ResClearSetup();
        setup(c.text);
        EXPECT_EQ(declared(), c.expect) << c.what;
        // The same text already in memory declares the same.
        ResClearSetup();
        ResReadSetupText(c.text, std::strlen(c.text));
        EXPECT_EQ(declared(), c.expect) << c.what << " (in memory)";
    }
}

TEST_F(Archives, LongLinesGoOnAsTheNextLine)
{
    std::string text = "[RESOURCE]\narchive = a\ndirectory = d\\\n";
    // "include = " has 10 characters, and 10 + 1,013 makes 1,023. What follows is handled as a
    // line of its own, so "archive = b" declares a second archive instead of lengthening the
    // pattern.
    text += "include = " + std::string(1013, 'x') + "archive = b\n";  // 1,023 characters, then the rest
    for (const bool in_memory : {false, true}) {
        ResClearSetup();
        if (in_memory)
            ResReadSetupText(text.data(), text.size());
        else
            setup(text);
        ASSERT_EQ(ResDeclaredArchives().size(), 2u) << in_memory;
        EXPECT_EQ(ResDeclaredArchives()[0].sources[0].patterns[0], std::string(1013, 'x')) << in_memory;
        EXPECT_EQ(ResDeclaredArchives()[1].name, "b") << in_memory;
    }
}

TEST_F(Archives, SubfolderAndZipFlags)
{
    // Deep, B2 and Two.ZIP have capitals on disk but are expected in lower case. inner.zip lies
    // one level down, where the zip scan must not find it.
    file("res/a1/x.txt", "x");
    file("res/a1/Deep/y.txt", "y");
    file("res/B2/z.txt", "z");
    file("res/one.zip", ZipWriter().finish());
    file("res/a1/inner.zip", ZipWriter().finish());
    file("res/Two.ZIP", ZipWriter().finish());
    setup("[RESOURCE]\narchive = sub\ndirectory = res\\ /s\ninclude = *.txt\n"
          "archive = zips\ndirectory = res\\ /z\ninclude = *.*\n"
          "archive = both\ndirectory = res\\ /s /z\ninclude = p\n");
    // Shows each source with its first pattern, which proves that an include line reaches all the
    // sources its directory line was expanded to.
    auto paths = [](const ResArchiveDecl& a) {
        std::vector<std::string> v;
        for (const ResSourceDecl& s : a.sources)
            v.push_back(s.path + "=" + (s.patterns.empty() ? "" : s.patterns[0]));
        return v;
    };
    const auto& d = ResDeclaredArchives();
    ASSERT_EQ(d.size(), 3u);
    std::string r = abs("res\\");
    // The declared folder comes first, then each subfolder followed by its own subfolders: a1,
    // a1\deep, b2. This order matters because sources are indexed in turn and an equal time keeps
    // the first.
    EXPECT_EQ(paths(d[0]), (std::vector<std::string>{r + "=*.txt", r + "a1\\=*.txt", r + "a1\\deep\\=*.txt",
                                                      r + "b2\\=*.txt"}));
    EXPECT_EQ(paths(d[1]), (std::vector<std::string>{r + "=*.*", r + "one.zip=*.*", r + "two.zip=*.*"}));
    // With both flags the zip scan covers the declared folder only.
    EXPECT_EQ(paths(d[2]), (std::vector<std::string>{r + "=p", r + "a1\\=p", r + "a1\\deep\\=p", r + "b2\\=p",
                                                     r + "one.zip=p", r + "two.zip=p"}));
}

TEST_F(Archives, MissingSetupFile)
{
    // A missing file is reported by the result and leaves no declarations behind.
    EXPECT_FALSE(ResReadSetupFile("zksetup.ini"));
    EXPECT_TRUE(ResDeclaredArchives().empty());
}

TEST_F(Archives, OpeningNamesAndSlots)
{
    file("res/a/m.txt", "m");
    setup("[RESOURCE]\narchive = reslib1\ndirectory = res\\a\\\ninclude = *.*\narchive = empty\n");
    // Handles start at 1, so 0 is free to mean that nothing was opened.
    EXPECT_EQ(ResOpenArchive(nullptr), 0);
    EXPECT_EQ(ResOpenArchive(""), 0);
    EXPECT_EQ(ResOpenArchive("RESLIB2.RES"), 0);
    EXPECT_EQ(ResOpenArchive("EMPTY.RES"), 0);  // declared without sources
    // The name asked for only has to begin with a declared one: both "RESLIB1A.RES" and
    // "reslib1e.res" open reslib1. Each open takes the next slot even when the archive is already
    // open.
    int first = ResOpenArchive("RESLIB1A.RES");
    int second = ResOpenArchive("reslib1e.res");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(read(first, "m.txt"), "m");
    EXPECT_EQ(read(second, "M.TXT"), "m");
    EXPECT_NE(ResFindMember(first, "m.txt"), ResFindMember(second, "m.txt"));  // indexes of their own
    // The slot keeps the name that was asked for, in lower case, not the declared "reslib1".
    EXPECT_EQ(ResArchiveSlot(first)->name, "reslib1a.res");
    // Two slots are in use, so this fills 3 to 16 and the next open must fail.
    for (int n = 3; n <= RES_MAX_ARCHIVES; ++n)
        EXPECT_EQ(ResOpenArchive("RESLIB1A.RES"), n);
    EXPECT_EQ(ResOpenArchive("RESLIB1A.RES"), 0);  // all 16 in use
    // These lie just outside the valid handles 1 to 16 and must find nothing rather than index
    // past the table.
    for (int h : {0, -1, 17})
        EXPECT_EQ(ResFindMember(h, "m.txt"), nullptr) << h;
    EXPECT_EQ(ResFindFirst(0, "*"), nullptr);
    EXPECT_EQ(ResFindNext(-3), nullptr);
    ResCloseAll();
    // Closing makes old handles stale: the same number finds nothing until an archive is opened in
    // that slot again.
    EXPECT_EQ(ResFindMember(first, "m.txt"), nullptr);
}

TEST_F(Archives, IndexRules)
{
    // 1100000000 falls in November 2004 and 1200000000 in January 2008. The zip date of June 2005
    // is therefore newer than a folder file with old_time, which is what lets both.txt and
    // over.txt prove that a folder wins in spite of its age.
    const time_t old_time = 1100000000, new_time = 1200000000;
    // Two folders and two zips, each with some of the same base names.
    file("f1/both.txt", "folder one", old_time);
    file("f1/folder_only.txt", "f1 old", old_time);
    file("f2/folder_only.txt", "f2 new", new_time);
    file("f1/same.txt", "f1 same", old_time);
    file("f2/same.txt", "f2 same", old_time);
    file("f2/older.txt", "f2 older", old_time);
    file("f1/older.txt", "f1 newer", new_time);
    ZipWriter a, b;
    uint16_t d_old = ZipWriter::dos_date(2004, 6, 1), d_new = ZipWriter::dos_date(2005, 6, 1), t = 0;
    ASSERT_TRUE(a.add("Sub\\BOTH.TXT", "zip a", ZipWriter::Deflated, d_new, t));  // newer than the folder: still loses
    ASSERT_TRUE(a.add("zips/zip.txt", "zip a old", ZipWriter::Stored, d_old, t));
    ASSERT_TRUE(a.add("eq.txt", "zip a eq", ZipWriter::Stored, d_old, t));
    ASSERT_TRUE(a.add("dir/eq.txt", "zip a eq later", ZipWriter::Stored, d_old, t));
    ASSERT_TRUE(b.add("zip.txt", "zip b new", ZipWriter::Deflated, d_new, t));
    ASSERT_TRUE(b.add("eq.txt", "zip b eq", ZipWriter::Stored, d_old, t));
    ASSERT_TRUE(b.add("over.txt", "zip b", ZipWriter::Stored, d_new, t));
    file("z/a.zip", a.finish());
    file("z/b.zip", b.finish());
    file("f3/over.txt", "folder beats zip", old_time);
    file("z/broken.zip", "not a zip at all, just text");
    // The order of these sources is part of the test: a.zip is indexed before the folders and
    // b.zip, so ties and replacements are seen from both directions.
    setup("[RESOURCE]\narchive = rules\n"
          "directory = z\\a.zip\ninclude = *.*\n"
          "directory = f1\\\ninclude = *.*\n"
          "directory = f2\\\ninclude = *.txt\n"
          "directory = z\\broken.zip\ninclude = *.*\n"
          "directory = z\\b.zip\ninclude = *.*\n"
          "directory = f3\\\ninclude = *.*\n"
          "directory = nothing\\\n");
    int h = ResOpenArchive("rules");
    ASSERT_NE(h, 0);
    struct Case {
        const char* name;
        const char* bytes;
    } cases[] = {
        {"both.txt", "folder one"},         // a folder beats a zip member, even a newer one
        {"folder_only.txt", "f2 new"},      // between folders the newer wins
        {"same.txt", "f1 same"},            // equal times: the first indexed stays
        {"older.txt", "f1 newer"},          // an older later file does not replace
        {"zip.txt", "zip b new"},           // between zips the newer wins
        {"eq.txt", "zip a eq"},             // equal times: the first indexed stays (same zip, later member too)
        {"over.txt", "folder beats zip"},   // a later folder always replaces a zip member
        {"BOTH.TXT", "folder one"},         // any case
        {"c:\\Some\\Path\\Zip.Txt", "zip b new"},  // only the part after the last backslash counts
        {"zips/zip.txt", "<none>"},          // '/' is no separator here
        {"sub\\", "<none>"},
        {"", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(h, c.name), c.bytes) << c.name;

    const ResourceArchive* slot = ResArchiveSlot(h);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->zips.size(), 2u);     // the broken zip was skipped
    EXPECT_EQ(slot->folders.size(), 4u);  // "nothing\" has no include lines and no members
    // The index key is the lower-case base name, under which only the winning member of all the
    // sources is kept.
    const ResMember& zm = slot->index.at("zip.txt");
    EXPECT_EQ(zm.name, "zip.txt");
    // Zip sources are numbered from RES_ZIP_SOURCE in the order they were opened. The broken zip
    // takes no number, so b.zip is the second, + 1.
    EXPECT_EQ(zm.source, RES_ZIP_SOURCE + 1);
    EXPECT_EQ(slot->index.at("eq.txt").name, "eq.txt");
    // Folder times are converted to file times, the same scale as the converted DOS times, so
    // members of both kinds can be compared.
    EXPECT_EQ(slot->index.at("both.txt").time, ResUnixTimeToFileTime(old_time));
    // Folders count from 0 on their own, without the zips between them: f1 is 0, f2 is 1 and f3 is
    // 2.
    EXPECT_EQ(slot->index.at("over.txt").source, 2u);

    // Opened again in the same slot, the archive finds its own members, not
    // those of the index it had before.
    ResCloseAll();
    // ResCloseAll freed the slot, so the same handle comes back and the lookups below run against
    // a rebuilt index.
    EXPECT_EQ(ResOpenArchive("rules"), h);
    for (const Case& c : cases)
        EXPECT_EQ(read(h, c.name), c.bytes) << "reopened: " << c.name;
}

TEST_F(Archives, ASkippedZipIsSaidOnStderrAndInTheDebugLog)
{
    file("bad.zip", "no zip");
    file("f/m.txt", "m");
    setup("[RESOURCE]\narchive = s\ndirectory = bad.zip\ninclude = *.*\ndirectory = f\\\ninclude = *.*\n");
    // Notices remember what they have said for the whole process, so without a reset an earlier
    // one with the same key could silence this one.
    notices_reset();
    FILE* saved = DebugLog;
    DebugLog = tmpfile();
    ASSERT_NE(DebugLog, nullptr);
    testing::internal::CaptureStderr();
    // A zip that cannot be opened does not fail the archive: the folder after it still serves
    // m.txt.
    int h = ResOpenArchive("s");
    EXPECT_EQ(read(h, "m.txt"), "m");
    ResOpenArchive("s");   // opened again: said once
    const std::string err = testing::internal::GetCapturedStderr();
    // Named by its real path, with the reason.
    const std::string said = "Resource zip " + files_resolve(dir.path().c_str()) +
                             "/bad.zip skipped: too short for a zip file\n";
    EXPECT_EQ(err, said);
    // A stream that was just written needs a repositioning call before it may be read, and the
    // check has to start at the first line anyway.
    rewind(DebugLog);
    char line[512] = {};
    ASSERT_NE(fgets(line, sizeof line, DebugLog), nullptr);
    EXPECT_EQ(line, said);
    // No second line proves that opening the archive twice logged the notice once.
    EXPECT_EQ(fgets(line, sizeof line, DebugLog), nullptr);
    fclose(DebugLog);
    DebugLog = saved;

    // Without a debug log, stderr still has it.
    notices_reset();
    // Fetching the captured text ended the first capture, so the next open needs one of its own.
    testing::internal::CaptureStderr();
    ResOpenArchive("s");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), said);
    notices_reset();
}

TEST_F(Archives, ZipPatternsAreSubstrings)
{
    ZipWriter w;
    ASSERT_TRUE(w.add("data/a.ini", "a"));
    ASSERT_TRUE(w.add("data/b.inix", "b"));
    ASSERT_TRUE(w.add("data/c.txt", "c"));
    ASSERT_TRUE(w.add("Maps/d.raw", "d"));
    file("p.zip", w.finish());
    // The first character of a zip pattern is dropped, whatever it is, and the rest is looked for
    // anywhere in the lower-case path. "*.ini" becomes ".ini", which is also found in
    // "data/b.inix", and "xmaps/" becomes "maps/", which is found in "maps/d.raw". "data/c.txt"
    // contains neither.
    setup("[RESOURCE]\narchive = p\ndirectory = p.zip\ninclude = *.ini\ninclude = xmaps/\n");
    int h = ResOpenArchive("p");
    ASSERT_NE(h, 0);
    std::vector<std::string> keys;
    for (const char* k = ResFindFirst(h, "*"); k; k = ResFindNext(h))
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"a.ini", "b.inix", "d.raw"}));
    // The key is only the base name, while the member's name keeps the whole path inside the zip.
    EXPECT_EQ(ResArchiveSlot(h)->index.at("d.raw").name, "maps/d.raw");
}

TEST_F(Archives, ReadsShareOneBuffer)
{
    file("r/first.txt", "first member, the longer one");
    file("r/second.txt", "second");
    file("r/empty.txt", "");
    setup("[RESOURCE]\narchive = r\ndirectory = r\\\ninclude = *.*\n");
    int h = ResOpenArchive("r");
    // The longer member is read first, so the second fits in the same buffer and must come back at
    // the same address. A pointer from an earlier read therefore shows the bytes of the latest
    // one.
    unsigned char* one = ResFindAndRead(h, "first.txt");
    ASSERT_NE(one, nullptr);
    unsigned char* two = ResFindAndRead(h, "second.txt");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one, two);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(one), 6), "second");

    // An empty member reads as an empty buffer and is measured again at each find.
    ResMember* e = ResFindMember(h, "empty.txt");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->size, 0);
    // An empty member still gives a pointer, which leaves null to mean a failed read.
    EXPECT_NE(ResReadMember(h, e), nullptr);
    ASSERT_TRUE(testenv::write_file(dir / "r/empty.txt", "now full"));
    // The helper finds the member again before it reads, and that find picks up the new size of 8.
    EXPECT_EQ(read(h, "empty.txt"), "now full");

    // A member that vanished after indexing, or one from another handle.
    ASSERT_EQ(unlink((dir / "r/second.txt").c_str()), 0);
    ResMember* gone = ResFindMember(h, "second.txt");  // measured before, so found
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(ResReadMember(h, gone), nullptr);
    EXPECT_EQ(ResReadMember(h, nullptr), nullptr);
    // Built by hand to carry sources that this archive lacks: it has one folder, number 0, and no
    // zip. Both numbers must be refused before they are used to pick a source.
    ResMember stranger;
    stranger.source = 7;
    stranger.size = 3;
    EXPECT_EQ(ResReadMember(h, &stranger), nullptr);
    stranger.source = RES_ZIP_SOURCE + 2;
    EXPECT_EQ(ResReadMember(h, &stranger), nullptr);
}

TEST_F(Archives, DamagedZipMembersReadAsNull)
{
    ZipWriter w;
    ASSERT_TRUE(w.add("good.txt", "good bytes", ZipWriter::Stored));
    ASSERT_TRUE(w.add("bad.txt", "bad bytes", ZipWriter::Stored));
    std::string z = w.finish();
    // Stored members lie in the zip as plain text, so the data can be found by searching. "bad
    // bytes" does not match the name "bad.txt" in the headers.
    size_t at = z.find("bad bytes");
    ASSERT_NE(at, std::string::npos);
    z[at] = 'B';  // the CRC no longer fits
    file("d.zip", z);
    setup("[RESOURCE]\narchive = d\ndirectory = d.zip\ninclude = *.*\n");
    int h = ResOpenArchive("d");
    notices_reset();
    testing::internal::CaptureStderr();
    // Damage to one member leaves the others in the same zip readable.
    EXPECT_EQ(read(h, "good.txt"), "good bytes");
    EXPECT_EQ(read(h, "bad.txt"), "<unread>");
    EXPECT_EQ(read(h, "bad.txt"), "<unread>");
    // Said once, with the zip, the member and the reason.
    const std::string err = testing::internal::GetCapturedStderr();
    notices_reset();
    const std::string said = "Resource " + files_resolve(dir.path().c_str()) + "/d.zip (bad.txt) cannot be read: ";
    // rfind from position 0 can match only at the start, so this tests a prefix. The reason after
    // it is left open, and the two checks below rule out a second notice.
    EXPECT_EQ(err.rfind(said, 0), 0u) << err;
    EXPECT_EQ(err.find(said, 1), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(ResWildcard, TheExamplesAndQuirks)
{
    // Plain characters match in any case, but the character after '*' is searched for exactly, so
    // "*A" misses "ia" while "*a" finds it. The search stops at the first hit and does not try a
    // later one: in "a.b.des" the pattern "*.des" stops at the first dot and then compares "des"
    // with "b.des".
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"IA*.DES", "ia_x.des", true},      {"ia*.des", "ia_x.des", true},   {"*.des", "a.b.des", false},
        {"*.des", "ship.des", true},        {"*A", "ia", false},             {"*a", "ia", true},
        {"*", "anything", true},            {"*", "", true},                 {"?", "", false},
        {"??.3d", "ab.3d", true},           {"??.3d", "abc.3d", false},      {"a*", "a", true},
        {"*_C*.DES", "x_c1.des", true},    {"*_c*.des", "x_c1.des", true},  {"%s_R*.DES", "%s_r1.des", true},
        {"abc", "ab", false},               {"ab", "abc", false},            {"", "", true},
        {"*b.x", "ab.b.x", false},           {"*x*c", "abxbc", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResMatchWildcard(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST_F(Archives, FindFirstAndNextWalkTheIndexInOrder)
{
    // Created out of order and with mixed case, so the sorted lower-case results must come from
    // the index and not from the folder.
    for (const char* n : {"IA_b.des", "ia_a.des", "ib.des", "ia_c.txt", "x.y.des"})
        file(std::string("w/") + n, "x");
    setup("[RESOURCE]\narchive = w\ndirectory = w\\\ninclude = *.*\n");
    int h = ResOpenArchive("w");
    std::vector<std::string> found;
    // The pattern is given only to ResFindFirst. The handle's slot remembers it and the position,
    // which is why ResFindNext needs nothing else.
    for (const char* k = ResFindFirst(h, "IA*.DES"); k; k = ResFindNext(h))
        found.push_back(k);
    EXPECT_EQ(found, (std::vector<std::string>{"ia_a.des", "ia_b.des"}));
    EXPECT_EQ(ResFindNext(h), nullptr);
    // A new ResFindFirst starts over from the beginning with its own pattern, even after the
    // earlier walk reached its end.
    EXPECT_STREQ(ResFindFirst(h, "*.des"), "ia_a.des");
    EXPECT_STREQ(ResFindNext(h), "ia_b.des");
    EXPECT_STREQ(ResFindNext(h), "ib.des");
    EXPECT_EQ(ResFindNext(h), nullptr);  // x.y.des has two dots
}

TEST(ResTimes, FileTimes)
{
    // File times count steps of 100 nanoseconds from the year 1601. Zero in Unix time is therefore
    // this large number, and one second adds 10,000,000. The DOS dates below are taken as UTC, and
    // their seconds are even because DOS time has steps of two seconds.
    EXPECT_EQ(ResUnixTimeToFileTime(0), 116444736000000000ull);
    EXPECT_EQ(ResUnixTimeToFileTime(1), 116444736010000000ull);
    // 1980-01-01 00:00:00, the first DOS date.
    EXPECT_EQ(ResDosTimeToFileTime(ZipWriter::dos_date(1980, 1, 1), 0), ResUnixTimeToFileTime(315532800));
    // 2006-01-12 10:30:42.
    EXPECT_EQ(ResDosTimeToFileTime(ZipWriter::dos_date(2006, 1, 12), ZipWriter::dos_time(10, 30, 42)),
              ResUnixTimeToFileTime(1137061842));
    // 2000-02-29 (a leap day) 23:59:58.
    EXPECT_EQ(ResDosTimeToFileTime(ZipWriter::dos_date(2000, 2, 29), ZipWriter::dos_time(23, 59, 58)),
              ResUnixTimeToFileTime(951868798));
    EXPECT_EQ(ResDosTimeToFileTime(0, 0), 0u);  // month 0 is no date
}

TEST(BuiltData, OpensTheFiveArchivesFromAFolderWithCapitals)
{
    // Works on a copy whose path has capitals and a blank. There is no fixture here, so the test
    // closes, clears and changes folders itself.
    testenv::TempDir dir("BuiltDataRun");
    std::string work = dir / "Game Data";
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), work));
    std::string old = files_current_folder();
    ASSERT_EQ(chdir(work.c_str()), 0);
    ResCloseAll();
    ResClearSetup();
    ASSERT_TRUE(ResReadSetupFile("ZKSETUP.INI"));
    // The archives are opened in this order from an empty table, so they take slots 1 to 5. The
    // check of slot 2 after the loop depends on RESLIB2.RES staying second.
    struct Case {
        const char* archive;
        const char* member;
        const char* starts;
    } cases[] = {
        {"RESLIB1A.RES", "ResInfo1.TXT", "RESLIB1A.RES:"},
        {"RESLIB2.RES", "any\\folder\\RESINFO2.txt", "RESLIB2.RES:"},
        {"RESLIB3.RES", "resinfo3.TXT", "RESLIB3.RES:"},
        {"RESLIB4.RES", "RESINFO4.TXT", "RESLIB4.RES:"},
        {"RESLIB5A.RES", "Resinfo5.Txt", "RESLIB5A.RES:"},
    };
    for (const Case& c : cases) {
        int h = ResOpenArchive(c.archive);
        ASSERT_NE(h, 0) << c.archive;
        ResMember* m = ResFindMember(h, c.member);
        ASSERT_NE(m, nullptr) << c.archive;
        unsigned char* p = ResReadMember(h, m);
        ASSERT_NE(p, nullptr) << c.archive;
        std::string bytes(reinterpret_cast<char*>(p), size_t(m->size));
        if (std::string(c.archive) == "RESLIB1A.RES") {
            // The data archive's marker is sealed by the build.
            int offset = DigestVerifyBuffer(p, m->size);
            ASSERT_EQ(offset, DIGEST_PAYLOAD_OFFSET);
            // The marker text begins after the 33 bytes of the seal, so they are cut off before
            // the common comparison.
            bytes = bytes.substr(size_t(offset));
        }
        // Compares only the beginning. A member shorter than the expected text gives a nonzero
        // result and so fails.
        EXPECT_EQ(bytes.compare(0, strlen(c.starts), c.starts), 0) << bytes;
    }
    EXPECT_EQ(ResArchiveSlot(2)->zips.size(), 1u);  // RESLIB2.RES is a zip file
    // Closed and cleared while the copied folder still exists, so no later test meets archives
    // that point into it.
    ResCloseAll();
    ResClearSetup();
    ASSERT_EQ(chdir(old.c_str()), 0);
}

TEST(BuiltData, TheGameEndsWithoutTheSetupFile)
{
    testenv::TempDir empty("NoSetupHere");
    // Runs the real program with an empty folder as its working folder, so no set-up file can be
    // found.
    testenv::ProcessResult r = testenv::run_process({testenv::game_exe(), "-n", "-w1"}, empty.path());
    // An exit status keeps eight bits, so a program that ends with -1 is seen as 255.
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.err.find("Could not open zksetup.ini\n"), std::string::npos) << r.err;
    // The absent log shows that the program stops before it creates that file.
    EXPECT_FALSE(testenv::file_exists(empty / "zkdebug.log"));
}
