// Object definitions: the compiler's images read back field by field, the
// record offsets, the remembered definitions and damaged files.

#include "vxflight/world/objdefs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/resource.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/world/bytes.h"
#include "vxflight/shell/vxmain.h"

namespace {

// Every field set to a value of its own, so that a field read from the
// wrong offset shows.
const char* kEveryField = R"(
definition DUMMY.3D { name "nothing" }
definition "Full Ship.3D" {
    name "Full Ship"
    env 0x1c00
    energy 123456
    cockpit 1.5 -2.25 3.125
    life 98765
    shields 1111
    hull 2222
    kind 24
    flags 0x8 0x80 0x400000
    value 31337
    rebuild 45
    base_height 77.5
    min_altitude 12.5
    ceiling 4267.25
    close_distance 350.5
    acc 9.75
    dec 11.25
    vmax 900
    vcrs 600
    vmin 150
    jump_time 7000
    jump_recharge 60000
    spin 100 -200 300
    yaw_rate 0.5
    roll_rate 0.75
    pitch_rate 1.25
    bounce 0.3
    service_time 120000
    gun_range 2500
    gun_recharge 400
    reload 5000
    acquire 1500
    unused146 -7
    min_range 50.5
    max_range 5000.25
    subkind 10
    turret_count 3
    gun_count 4
    missile_count 5
    bay_count 6
    launch_count 7
    unused193 1 2 3 4
    beam_width 2.5
    var30 -1
    var31 -1
    var32 -2.5
}
definition SPENT.3D { name "spent" kind 0 flags 0x4000 }
spent SPENT.3D
)";

// The parser fills global tables and indexes, so the fixture frees them after each test; otherwise
// one test's definitions would be there when the next one starts.
class ObjdefsTest : public ::testing::Test {
protected:
    void TearDown() override { objdefs_free(); }
};

TEST_F(ObjdefsTest, EveryFieldSurvivesTheCompilerAndTheLoader)
{
    ObjImages img = objcomp_run(kEveryField);
    // The helper fills in the images only when the compiler exits with 0. Stopping here shows the
    // compiler's own message instead of a confusing parse error on an empty image.
    ASSERT_EQ(img.exit_code, 0) << img.err;
    std::string err;
    // On success the parser returns the index of the spent definition, not a count: the source has
    // three definitions and names SPENT.3D, the last one, so the answer is 2. Failure gives -1.
    ASSERT_EQ(objdefs_parse(image_bytes(img.defs), img.defs.size(), &err), 2) << err;
    ASSERT_EQ(object_def_count, 3);
    EXPECT_EQ(objdef_spent_index, 2);

    // The fully filled definition stands between two others. If the loader stepped by a wrong
    // record size, the fields of index 1 would already come out shifted.
    const object_def& d = object_def_table[1];
    EXPECT_EQ(d.energy, 123456);
    EXPECT_EQ(d.cockpit_point.x, 1.5);
    EXPECT_EQ(d.cockpit_point.y, -2.25);
    EXPECT_EQ(d.cockpit_point.z, 3.125);
    EXPECT_EQ(d.life_ms, 98765);
    EXPECT_EQ(d.shields, 1111);
    EXPECT_EQ(d.hull, 2222);
    EXPECT_EQ(d.kind, 24);
    // The source lists three flag words and the compiler joins them into one: 0x8 | 0x80 |
    // 0x400000 = 0x400088.
    EXPECT_EQ(d.flags, 0x400088u);
    EXPECT_EQ(d.value, 31337);
    EXPECT_EQ(d.rebuild_minutes, 45);
    EXPECT_EQ(d.base_height, -1.0f) << "the loader empties the base-height cache";
    EXPECT_EQ(d.min_altitude, 12.5f);
    EXPECT_EQ(d.ceiling, 4267.25f);
    EXPECT_EQ(d.close_distance, 350.5f);
    EXPECT_EQ(d.acc, 9.75f);
    EXPECT_EQ(d.dec, 11.25f);
    EXPECT_EQ(d.vmax, 900);
    EXPECT_EQ(d.vcrs, 600);
    EXPECT_EQ(d.vmin, 150);
    EXPECT_EQ(d.jump_time_base, 7000);
    EXPECT_EQ(d.jump_recharge_ms, 60000);
    EXPECT_EQ(d.spin[0], 100);
    EXPECT_EQ(d.spin[1], -200);
    EXPECT_EQ(d.spin[2], 300);
    EXPECT_EQ(d.yaw_rate, 0.5f);
    EXPECT_EQ(d.roll_rate, 0.75f);
    EXPECT_EQ(d.pitch_rate, 1.25f);
    // 0.3 has no exact binary form, so the comparison must be with the float 0.3f; the double 0.3
    // would differ. The other fractions in the source are exact in binary.
    EXPECT_EQ(d.bounce, 0.3f);
    EXPECT_EQ(d.service_time, 120000);
    EXPECT_EQ(d.gun_range, 2500);
    EXPECT_EQ(d.gun_recharge_ms, 400);
    EXPECT_EQ(d.reload_ms, 5000);
    EXPECT_EQ(d.acquire_ms, 1500);
    EXPECT_EQ(d.unused_146, -7);
    EXPECT_EQ(d.min_range, 50.5f);
    EXPECT_EQ(d.max_range, 5000.25f);
    EXPECT_EQ(d.weapon_subkind, 10);
    // The tag counts come through as the source gave them, while the point arrays that belong to
    // them stay null, as the loop below checks.
    EXPECT_EQ(d.turret_tags.count, 3);
    EXPECT_EQ(d.gun_tags.count, 4);
    EXPECT_EQ(d.missile_tags.count, 5);
    EXPECT_EQ(d.bay_tags.count, 6);
    EXPECT_EQ(d.launch_tags.count, 7);
    for (const object_def_tags* t : {&d.turret_tags, &d.gun_tags, &d.missile_tags, &d.bay_tags,
                                     &d.launch_tags})
        EXPECT_EQ(t->points, nullptr);
    EXPECT_EQ(d.beam_texture, nullptr);
    EXPECT_EQ(d.unused_193[0], 1);
    EXPECT_EQ(d.unused_193[3], 4);
    EXPECT_EQ(d.beam_width, 2.5f);
    EXPECT_EQ(d.class_var30, -1);
    EXPECT_EQ(d.class_var31, -1.0f);
    EXPECT_EQ(d.class_var32, -2.5f);

    // Names and environment flags sit in a second table, object_def_info, under the same index as
    // object_def_table. The file likewise stores them after all the fixed-size records.
    EXPECT_STREQ(object_def_info[1].model_file, "Full Ship.3D");
    EXPECT_STREQ(object_def_info[1].display_name, "Full Ship");
    EXPECT_EQ(object_def_info[1].env_flags, 0x1c00);
    EXPECT_STREQ(objdef_model_file(2), "SPENT.3D");
    EXPECT_EQ(object_def_table[2].flags, 0x4000u);
}

// The record image against its byte offsets, read here independently of the
// codec: four bytes header, then 213 bytes a record.
TEST_F(ObjdefsTest, RecordFieldsSitAtTheirOffsets)
{
    ObjImages img = objcomp_run(kEveryField);
    ASSERT_EQ(img.exit_code, 0) << img.err;
    // Three records of 213 bytes after the 4-byte header make 643 bytes, the least that the reads
    // below need. The texts follow after that, so the image is longer.
    ASSERT_GE(img.defs.size(), 4u + 3 * OBJECT_DEF_RECORD_SIZE);
    EXPECT_EQ(bytes_get<uint16_t>(image_bytes(img.defs)), 3);
    // Skips the header and record 0: definition 1 starts at byte 4 + 213 = 217. The offsets below
    // count from there.
    const uint8_t* rec = image_bytes(img.defs) + 4 + OBJECT_DEF_RECORD_SIZE;
    EXPECT_EQ(bytes_get<int32_t>(rec + 0), 123456);
    EXPECT_EQ(bytes_get<double>(rec + 4), 1.5);
    EXPECT_EQ(bytes_get<double>(rec + 20), 3.125);
    EXPECT_EQ(bytes_get<int32_t>(rec + 28), 98765);
    EXPECT_EQ(bytes_get<int16_t>(rec + 40), 24);
    EXPECT_EQ(bytes_get<uint32_t>(rec + 42), 0x400088u);
    EXPECT_EQ(bytes_get<int32_t>(rec + 50), 45);
    EXPECT_EQ(bytes_get<float>(rec + 54), 77.5f) << "the file keeps what the source gave";
    EXPECT_EQ(bytes_get<float>(rec + 66), 350.5f);
    EXPECT_EQ(bytes_get<int32_t>(rec + 78), 900);
    EXPECT_EQ(bytes_get<int32_t>(rec + 106), 300);
    EXPECT_EQ(bytes_get<float>(rec + 110), 0.5f);
    EXPECT_EQ(bytes_get<float>(rec + 118), 1.25f);
    EXPECT_EQ(bytes_get<int32_t>(rec + 142), 1500);
    EXPECT_EQ(bytes_get<float>(rec + 154), 5000.25f);
    // The subkind takes a single byte, which puts the fields after it at odd offsets. Each tag
    // group is then a 2-byte count and a 4-byte pointer slot, so the groups start 6 bytes apart:
    // 159, 165, 171, 177 and 183.
    EXPECT_EQ(rec[158], 10);
    EXPECT_EQ(bytes_get<int16_t>(rec + 159), 3);
    EXPECT_EQ(bytes_get<int16_t>(rec + 165), 4);
    EXPECT_EQ(bytes_get<int16_t>(rec + 183), 7);
    // The first five are the pointer slots of the tag groups, each 2 bytes past its count. The
    // slot at 189 is for the beam texture, which has no count and follows the last group directly.
    for (size_t ptr : {161u, 167u, 173u, 179u, 185u, 189u})
        EXPECT_EQ(bytes_get<uint32_t>(rec + ptr), 0u) << "pointer at " << ptr;
    EXPECT_EQ(rec[193], 1);
    EXPECT_EQ(bytes_get<float>(rec + 197), 2.5f);
    EXPECT_EQ(bytes_get<int32_t>(rec + 201), -1);
    EXPECT_EQ(bytes_get<float>(rec + 209), -2.5f);
}

// Puts a non-null value in each of the six pointer slots of an encoded record. The decoder must
// drop them: a pointer from a file means nothing in this process, and objdefs_free would later try
// to release it.
TEST_F(ObjdefsTest, PointerBytesOfAFileAreNeverTrusted)
{
    object_def d = object_def_blank();
    d.energy = 5;
    uint8_t rec[OBJECT_DEF_RECORD_SIZE];
    object_def_encode(d, rec);
    for (size_t ptr : {161u, 167u, 173u, 179u, 185u, 189u})
        bytes_put<uint32_t>(rec + ptr, 0xdeadbeef);
    object_def back;
    object_def_decode(rec, back);
    // Shows that the record really was decoded, so that the null pointers below are not just those
    // of an untouched object.
    EXPECT_EQ(back.energy, 5);
    EXPECT_EQ(back.turret_tags.points, nullptr);
    EXPECT_EQ(back.launch_tags.points, nullptr);
    EXPECT_EQ(back.beam_texture, nullptr);
}

TEST_F(ObjdefsTest, NewDefinitionsCarryTheirCachesEmpty)
{
    ObjImages img = objcomp_run("definition A.3D { }\n");
    ASSERT_EQ(img.exit_code, 0) << img.err;
    ASSERT_EQ(objdefs_parse(image_bytes(img.defs), img.defs.size(), nullptr), 0);
    const object_def& d = object_def_table[0];
    // An empty definition gets -1, not 0, as its tag count, so a count not yet known differs from
    // a known count of zero. The three class variables use negative values in the same way.
    EXPECT_EQ(d.turret_tags.count, -1);
    EXPECT_EQ(d.launch_tags.count, -1);
    EXPECT_LT(d.class_var30, 0);
    EXPECT_LT(d.class_var31, 0.0f);
    EXPECT_LT(d.class_var32, 0.0f);
    EXPECT_STREQ(object_def_info[0].display_name, "");
}

TEST_F(ObjdefsTest, JumpPortalAndSupplyPlatformAreRememberedWithoutCase)
{
    ObjImages img = objcomp_run(R"(
        definition DUMMY.3D { }
        definition djp.3d { }
        definition Supply_Platform.3D { }
        definition X.3D { }
    )");
    ASSERT_EQ(img.exit_code, 0) << img.err;
    ASSERT_EQ(objdefs_parse(image_bytes(img.defs), img.defs.size(), nullptr), 0);
    // The indexes follow the order of the source, counted from 0, and the spelling there differs
    // in case from the names looked up.
    EXPECT_EQ(objdef_djp_index, 1);
    EXPECT_EQ(objdef_supply_platform_index, 2);
    EXPECT_EQ(objdef_find_model("SUPPLY_PLATFORM.3D"), 2);
    EXPECT_EQ(objdef_find_model("x.3d"), 3);
    EXPECT_EQ(objdef_find_model("missing.3d"), -1);
    // Four definitions give the valid indexes 0 to 3, so 4 is the first one past the end.
    // objdef_at answers null outside the range, but objdef_model_file gives an empty string, which
    // can be printed as it is.
    EXPECT_EQ(objdef_at(4), nullptr);
    EXPECT_EQ(objdef_at(-1), nullptr);
    EXPECT_STREQ(objdef_model_file(9), "");

    // Loading again replaces everything, including what was remembered.
    ObjImages none = objcomp_run("definition A.3D { }\n");
    // Parsed with no objdefs_free in between: the parser itself must drop the old tables and set
    // both indexes back to -1, as the new source has neither model.
    ASSERT_EQ(objdefs_parse(image_bytes(none.defs), none.defs.size(), nullptr), 0);
    EXPECT_EQ(objdef_djp_index, -1);
    EXPECT_EQ(objdef_supply_platform_index, -1);
}

TEST_F(ObjdefsTest, CachesTheGameFilledInAreFreedWithTheTables)
{
    ObjImages img = objcomp_run("definition A.3D { }\n");
    ASSERT_EQ(objdefs_parse(image_bytes(img.defs), img.defs.size(), nullptr), 0);
    // Stands in for the game filling its caches. Both blocks come from the C allocator and belong
    // to the definition from here on; the test does not free them itself.
    object_def_table[0].beam_texture = strdup("laser.tga");
    object_def_table[0].gun_tags.count = 1;
    object_def_table[0].gun_tags.points = static_cast<vec3d*>(calloc(2, sizeof(vec3d)));
    objdefs_free();  // the leak checker holds this to account
    EXPECT_EQ(object_def_count, 0);
    EXPECT_EQ(object_def_table, nullptr);
}

// A small good image built by hand: two definitions, spent index 1.
std::string good_image()
{
    ByteWriter w;
    w.write<uint16_t>(2);
    w.write<uint16_t>(0);
    uint8_t rec[OBJECT_DEF_RECORD_SIZE];
    object_def_encode(object_def_blank(), rec);
    w.write_bytes(rec, sizeof rec);
    w.write_bytes(rec, sizeof rec);
    for (const char* m : {"A.3D", "SPENT.3D"}) {
        // The stored length leaves out the closing zero, but the zero is written too: A.3D has
        // length 4 and takes 5 bytes after its length.
        w.write<int16_t>(int16_t(strlen(m)));
        w.write_bytes(m, strlen(m) + 1);
        w.write<int16_t>(1);
        w.write_bytes("x", 2);
        w.write<int32_t>(0x1000);
    }
    // The trailer, the last two bytes of the file. The whole image is 4 + 2 * 213 + 15 + 19 + 2 =
    // 466 bytes.
    w.write<uint16_t>(1);
    return w.str();
}

struct Damage {
    const char* what;
    std::string image;
    // Part of the expected message, looked up inside the full text.
    const char* message;
};

TEST_F(ObjdefsTest, DamagedFilesAreRejectedWithTheirMessage)
{
    const std::string good = good_image();
    const size_t names = 4 + 2 * OBJECT_DEF_RECORD_SIZE;  // first side record
    // Overwrites bytes in a copy without changing its length, so all other offsets still hold and
    // each case has one fault.
    auto patched = [&](size_t at, const std::string& bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // Low byte first, as the file stores its numbers.
    auto u16 = [](uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
    // Messages number records from 0. The cut at 4 + 213 + 100 leaves record 0 whole and 100 bytes
    // of record 1. With a count of 900 in the 466-byte file, record 2 would need 643 bytes and is
    // the first that does not fit. Cutting 12 bytes into the side records ends inside the first
    // one's flags, which start at its byte 11.
    const Damage cases[] = {
        {"empty file", "", "too short for its header"},
        {"truncated record", good.substr(0, 4 + OBJECT_DEF_RECORD_SIZE + 100),
         "definition record 1 of 2 is cut short"},
        {"count larger than the file", patched(0, u16(900)), "definition record 2 of 900 is cut short"},
        {"text without an end", patched(names + 2 + 4, "!"), "has no end"},
        {"text longer than the file", patched(names, u16(30000)), "runs past the end of the file"},
        {"negative text length", patched(names, u16(0xfffe)), "negative length -2"},
        {"side records cut short", good.substr(0, names + 12), "the file ends at byte"},
        {"no trailer", good.substr(0, good.size() - 2), "before the spent-weapon definition index"},
        {"spent index outside the table", patched(good.size() - 2, u16(2)),
         "spent-weapon definition 2 is outside the 2 definitions"},
        {"bytes after the trailer", good + "zz", "2 unexpected bytes"},
    };
    // The unharmed image must load, or the rejections below would prove nothing. It also leaves
    // filled tables, which the first damaged case has to clear.
    ASSERT_EQ(objdefs_parse(image_bytes(good), good.size(), nullptr), 1);
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        EXPECT_EQ(objdefs_parse(image_bytes(c.image), c.image.size(), &err), -1);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        EXPECT_EQ(object_def_count, 0);
        EXPECT_EQ(object_def_table, nullptr);
    }
}

TEST_F(ObjdefsTest, EveryCutOfAGoodFileIsRejected)
{
    const std::string good = good_image();
    // Runs through the lengths 0 to 465. Because the trailer comes last, even a file one byte
    // short must fail. At length 0 the vector may hand over a null pointer, so the size must be
    // checked before any read.
    for (size_t n = 0; n < good.size(); ++n) {
        // A copy of exactly n bytes, so that the sanitizer sees any read past it.
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(n));
        ASSERT_EQ(objdefs_parse(cut.data(), cut.size(), nullptr), -1) << n << " bytes";
    }
}

// Reading through the first resource archive.
class ObjdefsArchiveTest : public ObjdefsTest {
protected:
    void SetUp() override
    {
        // Archives and setup are global to the process, so whatever an earlier test left open is
        // closed before this setup is read.
        ResCloseAll();
        ResClearSetup();
        testenv::write_file(dir_ / "zksetup.ini",
                            "[RESOURCE]\narchive = RESLIB1A.RES\ndirectory = " + dir_.path() +
                                "/res/\ninclude = *.*\n");
        std::filesystem::create_directories(dir_ / "res");
        // When a fatal check fails in SetUp, GoogleTest skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(ResReadSetupFile((dir_ / "zksetup.ini").c_str()));
    }
    void TearDown() override
    {
        ResCloseAll();
        ResClearSetup();
        ObjdefsTest::TearDown();
    }
    testenv::TempDir dir_{"ObjDefsArc"};
};

TEST_F(ObjdefsArchiveTest, LoadsFromTheFirstArchive)
{
    ObjImages img = objcomp_run(kEveryField);
    // Stored as ObjDefs.dat but asked for as objdefs.dat, so the load also needs a lookup that
    // ignores case.
    ASSERT_TRUE(testenv::write_file(dir_ / "res/ObjDefs.dat", img.defs));
    // The archive must get handle 1: objdefs_load takes no archive argument and reads from the
    // first one.
    ASSERT_EQ(ResOpenArchive("RESLIB1A.RES"), 1);
    std::string err;
    EXPECT_EQ(objdefs_load("objdefs.dat", &err), 2) << err;
    EXPECT_EQ(object_def_count, 3);
}

TEST_F(ObjdefsArchiveTest, AMissingFileIsReportedAndLogged)
{
    ASSERT_EQ(ResOpenArchive("RESLIB1A.RES"), 1);
    std::FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    std::FILE* saved = DebugLog;
    // The log is a global stream. It is swapped for the one call and put back before any check and
    // before the temporary file is closed, so nothing later writes to a closed stream.
    DebugLog = log;
    std::string err;
    int rc = objdefs_load("objdefs.dat", &err);
    DebugLog = saved;
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(err, "Error Loading OBJDEFS.DAT");
    // C requires a repositioning between writing and reading on one stream; this also goes back to
    // the start of the log.
    std::rewind(log);
    char text[256] = {};
    size_t n = std::fread(text, 1, sizeof text - 1, log);
    std::fclose(log);
    const std::string logged(text, n);
    // Two lines are expected. The second search starts at the first newline, since the opening
    // line also ends in " objdefs.dat" and would otherwise match by itself.
    EXPECT_NE(logged.find("Loading objdefs.dat\n"), std::string::npos) << logged;
    // Without a language file the key stands for its text.
    EXPECT_NE(logged.find(" objdefs.dat\n", logged.find("\n")), std::string::npos) << logged;
}

}  // namespace
