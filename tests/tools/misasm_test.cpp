// The mission assembler: sources of every opcode family go to bytes, back to
// source and to the same bytes again; labels, lengths and counts are patched
// in; the game's own parsers read what it writes; bad sources are refused
// with their file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "tests/support/testenv.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/script_code.h"

namespace {

// Drives the misasm tool as a separate process and judges it by the bytes it writes. The fixture's
// assemble turns a source into a .MIS and a .DAT file, disassemble turns the pair back into text,
// and round_trip chains them and compares the two generations of files. The other tests read the
// written bytes directly, through the game's parsers or at computed offsets, or look at the exit
// status and error text of refused sources. The files pass through a temporary directory that
// belongs to one test.
std::string tool() { return testenv::tools_dir() + "/misasm"; }
std::string tables() { return testenv::data_dir() + "/res/reslib1a"; }

// A failed read is recorded here but does not stop the caller, which then goes on with whatever
// was read. Without this check two missing files could compare as equal.
std::string slurp(const std::string& path)
{
    std::string s;
    EXPECT_TRUE(testenv::read_file(path, s)) << path;
    return s;
}

// gtest builds a new fixture object for each test, so dir starts empty and the file names a, b, p
// and bad cannot meet leftovers of another test.
class Misasm : public ::testing::Test {
protected:
    testenv::TempDir dir{"Misasm"};

    // Assembles `source` (as file `name`) into name.MIS and name.DAT.
    testenv::ProcessResult assemble(const std::string& name, const std::string& source)
    {
        EXPECT_TRUE(testenv::write_file(dir / (name + ".msn"), source));
        testenv::ProcessResult r = testenv::run_process(
            {tool(), "--tables", tables(), "--mis", dir / (name + ".MIS"), dir / (name + ".msn")}, dir.path());
        // The two outputs take two runs of the tool. A failure of the --mis run is returned at
        // once, so its error text is not replaced by that of the --dat run; exit code 0 from
        // assemble therefore means that both runs succeeded.
        if (r.exit_code != 0) return r;
        return testenv::run_process(
            {tool(), "--tables", tables(), "--dat", dir / (name + ".DAT"), dir / (name + ".msn")}, dir.path());
    }
    std::string disassemble(const std::string& name)
    {
        testenv::ProcessResult r = testenv::run_process(
            {tool(), "--tables", tables(), "-d", dir / (name + ".MIS"), dir / (name + ".DAT")}, dir.path());
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return r.out;
    }
    // Source → bytes → source → the same bytes.
    void round_trip(const std::string& what, const std::string& source)
    {
        testenv::ProcessResult a = assemble("a", source);
        // A fatal assertion leaves round_trip but not its caller, so the family loop goes on with
        // the next entry. It also keeps files of an earlier family, which have the same names,
        // from being compared.
        ASSERT_EQ(a.exit_code, 0) << what << ": " << a.err;
        const std::string text = disassemble("a");
        testenv::ProcessResult b = assemble("b", text);
        ASSERT_EQ(b.exit_code, 0) << what << ": " << b.err << "\n" << text;
        // Bytes are compared and not the two texts, because the disassembler chooses its own
        // layout and line breaks.
        EXPECT_EQ(slurp(dir / "a.MIS"), slurp(dir / "b.MIS")) << what << "\n" << text;
        EXPECT_EQ(slurp(dir / "a.DAT"), slurp(dir / "b.DAT")) << what;
    }
};

std::string mission_with_script(const std::string& body)
{
    return "region EARTHZ {\n object 2048 {\n  def demo_fighter.3d\n  script {\n" + body + "\n  }\n }\n}\n";
}

TEST_F(Misasm, EveryOpcodeFamilyRoundTrips)
{
    struct Family {
        const char* what;
        const char* body;
    };
    // Bodies that hold groups put end before the first one even when they navigate nowhere: it
    // closes the navigation part and becomes the SOP_NAV_END byte seen in the byte test below.
    const Family families[] = {
        {"navigation",
         "start near 20000 101 3 player\n navigate_near self 102 1\n jump 4098\n dock 2048 30\n orbit 2048 500 40 1 2\n"
         " escort 2048 1\n hyperjump 3\n end"},
        {"start kinds",
         "start zone 0 4 7 1.5 -2.25 100 3\n end\n group 0 { }"},
        {"start orbit", "start orbit 5 2048 1000 7 1 2\n end"},
        {"start anywhere", "start anywhere 0\n end"},
        {"start formation", "start formation 0 2048 400 2\n end"},
        {"blocks with parameters",
         "start anywhere 0\n end\n group 0 {\n on enter { nop }\n on user 7 { nop }\n on attacked self { nop }\n"
         " on damage 2049 50 { nop }\n on reach 2 30 { nop }\n on command 4 { nop }\n on killed 2049 any { nop }\n"
         " on contact self 2050 { nop }\n on disabled 2049 { nop }\n on detect 2052 { nop }\n on detect_off 2052 { }\n"
         " on detect_by 1024 4 2052 2053 2 0 1 0 { nop }\n on detect_by_off 0 0 0 0 0 0 { }\n on arrival player { nop }\n"
         " on destroyed 2049 { nop }\n on unused 0 { }\n on clear 1 { nop }\n on restart { nop }\n on docked 2048 { nop }\n"
         " on mapleave -1 { nop }\n }"},
        {"groups of several ACMs", "end\n group 0 { on enter { nop } }\n group 3 { on user 1 { return } }"},
        {"conditions and skips",
         "end\n group 0 {\n on enter {\n  if 23 0 0 one\n  flag1 1 self\n  one:\n  ifnot 24 4098 500 two\n  skip two\n"
         "  nop\n  two:\n  nop\n }\n on restart {\n  if 5 2049 0 out\n  say 0 1 0\n  out:\n }\n }"},
        {"orders",
         "end\n group 0 { on enter {\n resupply 30 2048 2049 1\n destroy self 500 0\n flee\n"
         " launch -1 -3 2 82 4098 0 0 0\n takeover 2048 2049\n tow 2049 169 2048 12\n patrol 1\n lay 1 2\n sar 1 2\n"
         " minesweep 1 2\n sad 1 -1\n sead 1 -1\n cap 1 -1\n rtb -1\n attack player\n defend 2048\n"
         " create_hostile 10 7 4 3 -1\n fleetrtb 2\n recover 2049 1\n capture 2049\n dockwith 2048 2\n } }"},
        {"floats",
         "end\n group 0 { on enter {\n navigate_on_planet self 0 3 1.5 -2.5 1000 4 1\n relocate 2049 1 4 5 0.25 8 9 10\n } }"},
        {"switches",
         "end\n group 0 { on enter {\n activate 2049\n deactivate 2049\n invincible 1 self\n ignore 0 self\n"
         " halt 1 self\n emit_sos 1 self\n cloaking 0 self\n cloak 1 self\n weapons 1 self\n launches 0 self\n"
         " sleep self\n wakeup self\n rebuild 2049\n reset_under_attack self\n slave 1 self\n mod_racecaste self 10 7\n"
         " flag1 1 self\n flag5 0 2049\n flag9 1 4097\n } }"},
        {"counted lists",
         "end\n group 0 { on enter {\n add_store self 4 25 6 26\n del_store self 1 38\n move_store self 2049 3 25\n"
         " move_all_store self 2049\n jettison_store self\n set_item 2 25 1 26 3 38\n patrolz self 0 0 0 0 1 2 3\n"
         " patrolz self 0 0 0 0\n create 1 2 3 4 5 6 7 8 9 10 0 0 0 0 0 0 0 0 11 12\n } }"},
        {"world and player",
         "end\n group 0 { on enter {\n alliance 1 10 2 0\n autogen 1 -1\n set_weather 3\n set_tod 1230\n"
         " set_sound 4 1 5000 80 7\n destroy_planet 4\n fleetcmd 1\n violation_add 1\n violation_dec 1\n ep_add 100\n"
         " ep_dec 50\n courtmartial 1\n set_career 0 2\n set_career_f 1 3\n add_medal 2 1\n set_fc_loadout 1\n"
         " damage_system 0 4 10\n damage_object self 50 -1 -1 -1 -1 -1 -1\n repair_object self\n set_rank 2\n set_race 1\n"
         " set_caste 2\n set_craft 3\n set_region 1 2 3 100 200 300 1\n set_playername 1\n set_assetname 2\n"
         " acm_off 1\n acm_next\n acm_skip_enable 1\n signal 1 0\n reenable 5\n } }"},
        {"visitors and speech",
         "end\n group 0 { on enter {\n clear_intruder 1\n clear_prisoner 2\n clear_guest 3\n create_intruder 1 2\n"
         " create_prisoner 1 2\n create_guest 1 2 3\n say 0 1 0\n broadcast 3 2 1\n } }"},
        {"raw bytes", "end\n bytes 0 1 2 3"},
    };
    for (const Family& f : families) round_trip(f.what, mission_with_script(f.body));
}

TEST_F(Misasm, MissionSectionsStringsAndIncludesRoundTrip)
{
    // The included file lies beside the source that names it. Its quoted words also test that
    // escapes survive both directions.
    ASSERT_TRUE(testenv::write_file(dir / "common.msn", "string 2 \"Second \\\"quoted\\\" text\"\nstring 5 \"Five\"\n"));
    // The table is declared with 8 strings while the include fills just 2 and 5, so the parser
    // must still return eight entries, with an empty one at 7. Empty event, node and acm lists are
    // here for the same reason: a count of zero has to survive as well.
    const std::string source =
        "include \"common.msn\"\n"
        "strings 8\n"
        "region EARTHZ {\n"
        "  object 2048 { def station_hq.3d class HQ_STATION texts \"A\" \"P.BMP\" \"NAME\" \"\" \"C\"\n"
        "    shields 50 hull 60 systems 1 2 3 4 cloaked 1 race 10 caste 7 reserved 3 }\n"
        "  object 2049 { def @3 }\n"
        "}\n"
        "region VEGAZ { object 2060 { def raider_base.3d script { start near 0 202 3 0 end } } }\n"
        "nodes EARTHZ { node 1 -2 3 4 5 6 7 8 9 -10 11 node 0 0 0 0 0 0 0 0 0 0 0 }\n"
        "nodes VEGAZ { }\n"
        "debris 101 EARTHZ { entry 60000 1 2 3 1000 }\n"
        "events 1 { 0 10 30 0 }\n"
        "events 2 { 5 0 }\n"
        "acm 4 EARTHZ 11 12 13 14 5 6 7 { 2 5 }\n"
        "acm 5 VEGAZ 1 2 3 4 1 1 1 { }\n";
    // Leaves a.MIS and a.DAT in dir, and the checks below read them.
    round_trip("sections", source);

    // The game's own parsers read what the tool writes.
    const std::string mis = slurp(dir / "a.MIS");
    const std::string dat = slurp(dir / "a.DAT");
    // The pointer borrows the bytes of mis, which has to stay alive and unchanged while m and the
    // reader are in use.
    const uint8_t* m = reinterpret_cast<const uint8_t*>(mis.data());
    std::vector<MissionText> strings;
    std::string error;
    ASSERT_TRUE(mission_parse_strings(reinterpret_cast<const uint8_t*>(dat.data()), dat.size(), &strings, &error));
    ASSERT_EQ(strings.size(), 8u);
    EXPECT_EQ(strings[2].text, "Second \"quoted\" text");
    EXPECT_EQ(strings[5].text, "Five");
    EXPECT_EQ(strings[7].text, "");
    // Region 1 (EARTHZ) holds two records; the first with every field.
    ByteReader in(m, mis.size());
    int32_t list = 0;
    // Each region has a 4-byte word in this table, so region 1 is found at +4. The word is an
    // offset from the start of the file to the region's object list, and the list opens with a
    // 16-bit count.
    ASSERT_TRUE(in.read_at(MISSION_REGION_WORDS + 4, list));
    EXPECT_EQ(bytes_get<int16_t>(m + list), 2);
    // Starts at -1 so that the 0 expected below has to come from the file; 0 marks a region
    // without a list.
    int32_t none = -1;
    ASSERT_TRUE(in.read_at(MISSION_REGION_WORDS + 0, none));
    EXPECT_EQ(none, 0) << "nulspace has no objects";
    const std::string text = disassemble("a");
    // The source packs shields, cloaked and their neighbours on one line, and the disassembler
    // gives them lines of their own, so the leading spaces in these strings check its indentation
    // too. A change of layout there needs a change here.
    for (const char* line : {"        texts \"A\" \"P.BMP\" \"NAME\" \"\" \"C\"",
                             "        shields 50 hull 60 systems 1 2 3 4",
                             "        cloaked 1 race 10 caste 7 reserved 3", "        class HQ_STATION",
                             "    entry 60000 1 2 3 1000", "events 1 { 0 10 30 0 }",
                             "acm 4 EARTHZ 11 12 13 14 5 6 7 { 2 5 }", "nodes VEGAZ {"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST_F(Misasm, LengthsSkipsAndCountsArePatchedIn)
{
    ASSERT_EQ(assemble("p", mission_with_script("end\n group 7 {\n on user 3 {\n if 36 1 2 out\n"
                                               " add_store self 4 25 6 26\n out:\n skip end\n nop\n end:\n }\n }"))
                  .exit_code,
              0);
    const std::string mis = slurp(dir / "p.MIS");
    const uint8_t* m = reinterpret_cast<const uint8_t*>(mis.data());
    const int32_t list = bytes_get<int32_t>(m + MISSION_REGION_WORDS + 4);
    // count, id, class, five null texts, 12 bytes of values, then the length.
    const size_t length_at = size_t(list) + 2 + 2 + 4 + 15 + 12;
    const int16_t length = bytes_get<int16_t>(m + length_at);
    const std::vector<uint8_t> code(m + length_at + 2, m + length_at + 2 + length);
    // The lengths count from different places. The group's 36 covers the whole group with its
    // opcode, while the block's 29 leaves out its opcode byte and covers the rest: 2 for the
    // length, 2 for the parameter 3 and 25 of body. Skips count from the end of their own
    // instruction, so the if holds 13 and the skip holds 1, the size of the nop. The four numbers
    // after add_store self become the pair count 2 and two pairs: 1 + 2 + 2 + 2 * 4 = 13 bytes.
    const std::vector<uint8_t> want = {
        SOP_NAV_END,
        SOP_GROUP, 7, 0, 36, 0,                      // 5 + 30 + 1
        SBLK_USER, 29, 0, 3, 0,                       // L = 2 + 2 + 8 + 13 + 3 + 1
        SOP_IF, 36, 1, 0, 2, 0, 13, 0,                // skips the 13-byte add_store
        47, 0x00, 0x10, 2, 0, 4, 0, 25, 0, 6, 0, 26, 0,
        SOP_SKIP, 1, 0, 127,
        SOP_GROUP_END};
    EXPECT_EQ(code, want);
    std::vector<uint8_t> checked = code;
    // SOP_END is added for the check alone and lies just beyond the size passed, which remains
    // that of the script.
    checked.push_back(SOP_END);
    EXPECT_TRUE(script_check(checked.data(), code.size(), nullptr));
}

TEST_F(Misasm, BadSourcesAreRefusedWithFileAndLine)
{
    struct Case {
        const char* what;
        std::string source;
        const char* message;
    };
    // An empty message, as for the unclosed script, matches any text, so that case rests on the
    // exit code and the file name. The raw bytes case assembles without a bad word in the source,
    // so its error names the object and not an instruction.
    const Case cases[] = {
        {"a backward label", mission_with_script("end\n group 0 { on enter {\n back:\n nop\n skip back\n } }"),
         "label 'back' is not ahead"},
        {"a missing label", mission_with_script("end\n group 0 { on enter { if 0 0 0 nowhere } }"), "no label 'nowhere'"},
        {"an unknown instruction", mission_with_script("fly_away"), "no instruction 'fly_away'"},
        {"an unknown region", "region MARSZ { }\n", "no region 'MARSZ'"},
        {"an unknown definition", "region EARTHZ { object 2048 { def nothing.3d } }\n", "no definition 'nothing.3d'"},
        {"an object without a definition", "region EARTHZ { object 2048 { } }\n", "has no definition"},
        {"an unclosed script", mission_with_script("end\n group 0 { on enter { nop }"), ""},
        {"a number out of range", mission_with_script("flag1 300 self"), "out of range"},
        {"a script the game would refuse", mission_with_script("bytes 19 0 0 3 0"), "object 2048"},
        {"an unknown block", mission_with_script("end\n group 0 { on sunrise { } }"), "no event block 'sunrise'"},
    };
    for (const Case& c : cases) {
        testenv::ProcessResult r = assemble("bad", c.source);
        EXPECT_EQ(r.exit_code, 1) << c.what;
        EXPECT_NE(r.err.find("bad.msn:"), std::string::npos) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    }
    // All the cases share the name bad, so one look after the loop shows that none of them left an
    // output file.
    EXPECT_FALSE(testenv::file_exists(dir / "bad.MIS"));
    // Exit code 2 answers a call without arguments, 1 a proper call whose tables cannot be read.
    EXPECT_EQ(testenv::run_process({tool()}, dir.path()).exit_code, 2);
    EXPECT_EQ(testenv::run_process({tool(), "--tables", dir / "none", "--mis", "x", "y"}, dir.path()).exit_code, 1);
}

// The demo missions as built go back to source and to the same files.
TEST_F(Misasm, TheDemoMissionsDisassembleToTheSameFiles)
{
    for (const std::string name : {"IA0001", "cmdr_R0000"}) {
        const std::string mis = tables() + "/" + name + ".MIS", dat = tables() + "/" + name + ".DAT";
        testenv::ProcessResult d = testenv::run_process({tool(), "--tables", tables(), "-d", mis, dat}, dir.path());
        ASSERT_EQ(d.exit_code, 0) << d.err;
        EXPECT_NE(d.out.find("\"FLEETCOMHQ\""), std::string::npos);
        // Assembling writes into dir under the same names, so the built missions in the tables
        // directory are just read and stay as the reference for the comparison.
        ASSERT_EQ(assemble(name, d.out).exit_code, 0);
        EXPECT_EQ(slurp(dir / (name + ".MIS")), slurp(mis)) << name;
        EXPECT_EQ(slurp(dir / (name + ".DAT")), slurp(dat)) << name;
    }
}

}  // namespace
