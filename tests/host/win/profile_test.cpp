#include "host/win/profile.h"

#include "tests/support/testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string read_back(const std::string& path)
{
    std::string s;
    testenv::read_file(path, s);
    return s;
}

const char* const sample =
    "; settings of the game\n"
    "[Config]\n"
    "SoundFX = TRUE\n"
    "soundfx=FALSE\n"
    "  Name  =  \"Arin Vale\"  \n"
    "Quoted='single'\n"
    "Uneven=\"left only\n"
    "Doubled=\"\"x\"\"\n"
    "Empty=\n"
    "; Music=commented\n"
    "NoEquals\n"
    "\n"
    "[ player ]\n"
    "Name=Kess\n"
    "[config]\n"
    "Late=second section\n"
    "SoundFX=third\n";

struct ReadCase {
    const char* section;
    const char* key;
    const char* def;
    const char* want;
};

TEST(Profile, ReadsSectionsAndKeysLikeWindows)
{
    testenv::TempDir dir;
    std::string path = dir / "game.ini";
    ASSERT_TRUE(testenv::write_file(path, sample));

    const ReadCase cases[] = {
        {"config", "SOUNDFX", "x", "TRUE"},           // case of section and key ignored
        {"CONFIG", "Name", "", "Arin Vale"},          // blanks and one pair of quotes removed
        {"config", "Quoted", "", "single"},
        {"config", "Uneven", "", "\"left only"},      // an unmatched quote stays
        {"config", "Doubled", "", "\"x\""},           // only one pair goes
        {"config", "Empty", "dflt", ""},              // present but empty is not missing
        {"config", "Music", "dflt", "dflt"},          // a comment holds no key
        {"config", "NoEquals", "dflt", "dflt"},
        {"player", "name", "", "Kess"},               // blanks inside the brackets
        {"config", "Late", "", "second section"},     // a repeated section is searched too
        {"config", "Missing", "spaced   ", "spaced"}, // default loses trailing blanks
        {"config", "Missing", nullptr, ""},
        {"nosuch", "Name", "dflt", "dflt"},
    };
    for (const ReadCase& c : cases) {
        char out[256] = "garbage";
        ProfileFile f;
        ASSERT_TRUE(f.load(path.c_str()));
        f.get(c.section, c.key, c.def, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.section << "/" << c.key;
        char one[256] = "garbage";
        profile_get_string(c.section, c.key, c.def, one, sizeof one, path.c_str());
        EXPECT_STREQ(one, c.want) << c.section << "/" << c.key << " (one-shot)";
    }
}

// A key is the whole text before the first '=', blanks and tabs around it
// left out, any case; comment lines and text beyond a section hold none.
TEST(Profile, KeysAreMatchedWholeAroundBlanksAndComments)
{
    testenv::TempDir dir;
    std::string path = dir / "keys.ini";
    ASSERT_TRUE(testenv::write_file(path, "[k]\n"
                                          "SoundFX=long\n"
                                          "\tTabbed \t=\tt\n"
                                          "  ;Hidden=1\n"
                                          "Two Words = w\n"
                                          "a=b=c\n"
                                          "=unnamed\n"
                                          "   \n"
                                          "  [other\n"
                                          "After=o\n"));
    const ReadCase cases[] = {
        {"k", "Sound", "dflt", "dflt"},   // a key's beginning is not the key
        {"k", "SoundFXs", "dflt", "dflt"},
        {"k", "tabbed", "", "t"},
        {"k", "Hidden", "dflt", "dflt"},  // a comment after blanks
        {"k", "two words", "", "w"},
        {"k", "a", "", "b=c"},            // the first '=' ends the key
        {"k", "a=b", "dflt", "dflt"},
        {"k", "", "dflt", "unnamed"},
        {"k", "After", "dflt", "dflt"},   // an unclosed bracket still opens a section
        {"other", "after", "", "o"},
    };
    ProfileFile f;
    ASSERT_TRUE(f.load(path.c_str()));
    for (const ReadCase& c : cases) {
        char out[64] = "garbage";
        f.get(c.section, c.key, c.def, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.section << "/" << c.key;
    }
}

TEST(Profile, LongValuesAreCutToTheBuffer)
{
    testenv::TempDir dir;
    std::string path = dir / "long.ini";
    std::string value(400, 'v');
    ASSERT_TRUE(testenv::write_file(path, "[s]\nk=" + value + "\n"));
    char out[256];
    EXPECT_EQ(profile_get_string("s", "k", "", out, sizeof out, path.c_str()), 255u);
    EXPECT_EQ(std::string(out), value.substr(0, 255));
    char small[4];
    EXPECT_EQ(profile_get_string("s", "k", "", small, sizeof small, path.c_str()), 3u);
    EXPECT_STREQ(small, "vvv");
    EXPECT_EQ(profile_get_string("s", "none", "abcdef", small, sizeof small, path.c_str()), 3u);
    EXPECT_STREQ(small, "abc");
}

TEST(Profile, MissingFileReadsDefaultsAndIsCreatedByAWrite)
{
    testenv::TempDir dir;
    std::string path = dir / "NEW.INI";
    char out[256];
    profile_get_string("a", "b", "fallback", out, sizeof out, path.c_str());
    EXPECT_STREQ(out, "fallback");
    ProfileFile f;
    ASSERT_TRUE(f.load(path.c_str()));
    EXPECT_FALSE(f.exists());
    EXPECT_FALSE(testenv::file_exists(path));

    ASSERT_TRUE(profile_write_string("Sec", "Key", "v1", path.c_str()));
    EXPECT_EQ(read_back(path), "[Sec]\nKey=v1\n");
    ASSERT_TRUE(profile_write_string("Other", "K", "v2", path.c_str()));
    ASSERT_TRUE(profile_write_string("SEC", "Second", "v3", path.c_str()));
    EXPECT_EQ(read_back(path), "[Sec]\nKey=v1\nSecond=v3\n[Other]\nK=v2\n");
}

TEST(Profile, WritesInPlaceKeepingEverythingElse)
{
    testenv::TempDir dir;
    std::string path = dir / "game.ini";
    ASSERT_TRUE(testenv::write_file(path,
                                    "; head comment\n"
                                    "[Config]\n"
                                    "SoundFX = TRUE   ; not a comment on Windows either\n"
                                    "soundfx=FALSE\n"
                                    "; inner comment\n"
                                    "Music=1\n"
                                    "\n"
                                    "[player]\n"
                                    "Name=Kess\n"));
    ProfileFile f;
    ASSERT_TRUE(f.load(path.c_str()));
    f.set("CONFIG", "SOUNDFX", "FALSE");     // first key, keeps its spelling
    f.set("config", "Gamma", "OFF");         // appended after the last line of the section
    f.set("player", "Name", "Arin");
    f.set("multiplayer", "MPName", "x");     // new section at the end
    ASSERT_TRUE(f.save());
    EXPECT_EQ(read_back(path),
              "; head comment\n"
              "[Config]\n"
              "SoundFX=FALSE\n"
              "soundfx=FALSE\n"
              "; inner comment\n"
              "Music=1\n"
              "Gamma=OFF\n"
              "\n"
              "[player]\n"
              "Name=Arin\n"
              "[multiplayer]\n"
              "MPName=x\n");

    // Removing a key and a whole section.
    ASSERT_TRUE(profile_write_string("config", "music", nullptr, path.c_str()));
    ASSERT_TRUE(profile_write_string("PLAYER", nullptr, nullptr, path.c_str()));
    EXPECT_EQ(read_back(path),
              "; head comment\n"
              "[Config]\n"
              "SoundFX=FALSE\n"
              "soundfx=FALSE\n"
              "; inner comment\n"
              "Gamma=OFF\n"
              "\n"
              "[multiplayer]\n"
              "MPName=x\n");
}

TEST(Profile, ReadsAfterWritesSeeTheChangedLines)
{
    testenv::TempDir dir;
    std::string path = dir / "game.ini";
    ASSERT_TRUE(testenv::write_file(path, "[a]\nx=1\n[b]\ny=2\n[a]\nz=3\n"));
    ProfileFile f;
    ASSERT_TRUE(f.load(path.c_str()));
    EXPECT_EQ(f.get("a", "z", ""), "3");
    f.set("a", "w", "4");        // a line inserted before [b] moves every later line
    EXPECT_EQ(f.get("b", "y", ""), "2");
    EXPECT_EQ(f.get("a", "z", ""), "3");
    EXPECT_EQ(f.get("A", "W", ""), "4");
    f.set("a", "x", nullptr);
    EXPECT_EQ(f.get("a", "x", "gone"), "gone");
    f.set("b", nullptr, nullptr);  // the whole section
    EXPECT_EQ(f.get("b", "y", "gone"), "gone");
    EXPECT_EQ(f.get("a", "z", ""), "3");
    f.set("c", "v", "5");
    EXPECT_EQ(f.get("c", "v", ""), "5");
}

// changed() tells a set that alters the text from one that writes back
// what the file already says.
TEST(Profile, ChangedTellsWhetherASetAlteredTheText)
{
    testenv::TempDir dir;
    std::string path = dir / "game.ini";
    ASSERT_TRUE(testenv::write_file(path, "[a]\nk = 1\nj=2\n[b]\n"));
    struct Step {
        const char* section;
        const char* key;
        const char* value;
        bool changed;
    };
    const Step steps[] = {
        {"a", "j", "2", false},      // the same value
        {"A", "J", "2", false},      // in any case of the names
        {"a", "missing", nullptr, false},
        {"c", "missing", nullptr, false},
        {"none", nullptr, nullptr, false},
        {"a", "k", "1", false},      // "k = 1" reads as that value already
        {"a", "k", " \"1\" ", false},
        {"a", "j", "3", true},
        {"b", "new", "x", true},
        {"d", "new", "x", true},
        {"a", "j", nullptr, true},
        {"b", nullptr, nullptr, true},
    };
    for (const Step& st : steps) {
        ProfileFile f;
        ASSERT_TRUE(f.load(path.c_str()));
        f.set(st.section, st.key, st.value);
        EXPECT_EQ(f.changed(), st.changed) << st.section << "/" << (st.key ? st.key : "(null)");
    }
}

// A bound reads the whole lines within the file's first bytes and tells that
// there was more; a file within the bound reads whole.
TEST(Profile, ABoundedLoadReadsTheWholeLinesWithinIt)
{
    testenv::TempDir dir;
    std::string path = dir / "big.ini";
    const std::string text = "[a]\nk=1\nlong=" + std::string(30, 'v') + "\nafter=2\n";
    ASSERT_TRUE(testenv::write_file(path, text));
    struct Case {
        size_t bound;
        bool truncated;
        const char* long_value;
        const char* after;
    };
    const Case cases[] = {
        {text.size(), false, "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvv", "2"},
        {text.size() - 1, true, "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvv", ""},   // the last line is cut: left out
        {12, true, "", ""},                                                // within "long=...": left out
        {2, true, "", ""},
    };
    for (const Case& c : cases) {
        // Read from the file, and from its bytes held in memory: alike.
        ProfileFile files[2];
        ASSERT_TRUE(files[0].load(path.c_str(), c.bound));
        files[1].load_text(path.c_str(), text, c.bound);
        for (const ProfileFile& f : files) {
            EXPECT_TRUE(f.exists());
            EXPECT_EQ(f.truncated(), c.truncated) << c.bound;
            EXPECT_EQ(f.get("a", "long", ""), c.long_value) << c.bound;
            EXPECT_EQ(f.get("a", "after", ""), c.after) << c.bound;
            EXPECT_EQ(f.get("a", "k", ""), c.bound >= 8 ? "1" : "") << c.bound;
        }
        EXPECT_EQ(files[1].text(), files[0].text()) << c.bound;
    }
}

TEST(Profile, KeepsCrLfLineEndsAndRefusesLineBreaksInValues)
{
    testenv::TempDir dir;
    std::string path = dir / "crlf.ini";
    ASSERT_TRUE(testenv::write_file(path, "[a]\r\nk=1\r\n"));
    ASSERT_TRUE(profile_write_string("a", "k", "2\r\n[evil]\r\nx=1", path.c_str()));
    ASSERT_TRUE(profile_write_string("a", "j", "3", path.c_str()));
    EXPECT_EQ(read_back(path), "[a]\r\nk=2\r\nj=3\r\n");
    char out[256];
    profile_get_string("a", "k", "", out, sizeof out, path.c_str());
    EXPECT_STREQ(out, "2");
}

TEST(Profile, AWriteLeavesNoTemporaryFileAndAnUnreadableFileUntouched)
{
    testenv::TempDir dir;
    std::string path = dir / "game.ini";
    ASSERT_TRUE(profile_write_string("a", "k", "1", path.c_str()));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    // A folder where the file should be: it exists but cannot be read.
    std::string blocked = dir / "blocked.ini";
    ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
    EXPECT_FALSE(profile_write_string("a", "k", "1", blocked.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    char out[256];
    profile_get_string("a", "k", "dflt", out, sizeof out, blocked.c_str());
    EXPECT_STREQ(out, "dflt");
}

// A save is a new file renamed into place, so a file left alone keeps its
// inode: the game's start, which saves its settings, writes nothing then.
TEST(Profile, ASaveThatChangesNothingLeavesTheFileAlone)
{
    testenv::TempDir dir;
    const std::string path = dir / "game.ini";
    const auto inode = [&] {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
    };
    ASSERT_TRUE(testenv::write_file(path, "[a]\nk=1\n"));
    const ino_t first = inode();
    ProfileFile f;
    ASSERT_TRUE(f.load(path.c_str()));
    f.set("a", "k", "1");
    ASSERT_TRUE(f.save());
    EXPECT_EQ(inode(), first);

    f.set("a", "k", "2");
    ASSERT_TRUE(f.save());
    EXPECT_EQ(read_back(path), "[a]\nk=2\n");
    const ino_t second = inode();
    EXPECT_NE(second, first);
    ASSERT_TRUE(f.save());   // the text it saved last
    EXPECT_EQ(inode(), second);

    // Gone since: written again. Without its last line end: written whole.
    ASSERT_EQ(unlink(path.c_str()), 0);
    ASSERT_TRUE(f.save());
    EXPECT_EQ(read_back(path), "[a]\nk=2\n");
    ASSERT_TRUE(testenv::write_file(path, "[a]\nk=2"));
    ASSERT_TRUE(f.load(path.c_str()));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(read_back(path), "[a]\nk=2\n");
    // LF and CR LF mixed: written with the one line end it keeps.
    ASSERT_TRUE(testenv::write_file(path, "[a]\r\nk=2\n"));
    ASSERT_TRUE(f.load(path.c_str()));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(read_back(path), "[a]\r\nk=2\r\n");
    const ino_t third = inode();
    ASSERT_TRUE(f.save());
    EXPECT_EQ(inode(), third);
}

TEST(Profile, GamePathsFindTheFileInAnyCase)
{
    testenv::TempDir dir("ProfileCase");
    ASSERT_TRUE(testenv::write_file(dir / "ZkConfig.INI", "[s]\nk=on disk\n"));
    std::string game_path = dir.path() + "\\zkconfig.ini";
    char out[256];
    profile_get_string("s", "k", "", out, sizeof out, game_path.c_str());
    EXPECT_STREQ(out, "on disk");
    ASSERT_TRUE(profile_write_string("s", "k", "changed", game_path.c_str()));
    EXPECT_EQ(read_back(dir / "ZkConfig.INI"), "[s]\nk=changed\n");
    EXPECT_FALSE(testenv::file_exists(dir / "zkconfig.ini"));
}

// Arbitrary bytes never break the reader, and a write keeps every other
// line of the file while the written key reads back.
TEST(Profile, ArbitraryFilesReadAndWriteSafely)
{
    testenv::TempDir dir;
    std::string path = dir / "fuzz.ini";
    uint32_t state = 99;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<unsigned char>(state >> 16);
    };
    const char alphabet[] = "[]=;\"' \t\r\nabAB\0\xe9";
    for (int round = 0; round < 200; ++round) {
        std::string bytes;
        size_t n = next() * 4u;
        for (size_t i = 0; i < n; ++i)
            bytes += (round % 2) ? static_cast<char>(next())
                                 : alphabet[next() % (sizeof alphabet - 1)];
        ASSERT_TRUE(testenv::write_file(path, bytes));
        char out[256];
        profile_get_string("a", "b", "d", out, sizeof out, path.c_str());
        ASSERT_TRUE(profile_write_string("a", "b", "written", path.c_str()));
        profile_get_string("A", "B", "d", out, sizeof out, path.c_str());
        EXPECT_STREQ(out, "written") << "round " << round;
        std::string after;
        ASSERT_TRUE(testenv::read_file(path, after));
        EXPECT_GE(after.size() + 16, bytes.size()) << "round " << round;
    }
}

}  // namespace
