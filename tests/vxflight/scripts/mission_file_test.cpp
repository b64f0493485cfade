// The mission file and the string table: the parsers on images built here
// (every bad offset, count, index and script refused with its reason), and
// the loaders reading a mission from an archive folder into the script
// world's regions, sites and event queue.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "platform/resource.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/scripts/script_fixture.h"
#include "vxflight/world/event.h"

using namespace sc;

namespace {

// Puts name in the third of the record's five text slots, the one the parser returns as
// display_name and the loader stores as call_sign. With the default "" that slot is written with
// length 0, which reads back as an absent text, not as an empty string.
MissionRecordSpec record(int16_t id, const char* name = "")
{
    MissionRecordSpec r;
    r.script_id = id;
    r.texts[2] = name;
    return r;
}

// One node table for region 1 with one node, one debris field of site 11
// with two entries, the end mark.
ByteWriter node_section()
{
    // Nothing in the section carries a byte size, so the order and width of these writes are the
    // format itself. A node takes 22 bytes: two int32, four int16, four int8 and the closing
    // int16. A debris entry takes 12. One write of the wrong width shifts everything after it.
    ByteWriter w;
    w.write(int16_t(1));
    w.write(int16_t(1));   // region
    w.write(int16_t(1));   // one node
    w.write(int32_t(100));
    w.write(int32_t(-200));
    for (int16_t v : {3, 4, 5, 6}) w.write(v);
    for (int8_t b : {7, 8, 9, -10}) w.write(b);
    w.write(int16_t(11));
    w.write(int16_t(11));   // site id
    w.write(int16_t(1));    // region
    w.write(int16_t(2));
    for (int e = 0; e < 2; ++e) {
        // 60000 does not fit in an int16, so a reader that took this field as signed would return
        // -5536. The test on entry 1 expects 60001 and so pins the unsigned read.
        w.write(uint16_t(60000 + e));   // the last value, first in the file
        w.write(int16_t(1 + e));
        w.write(int16_t(2 + e));
        w.write(int16_t(3 + e));
        w.write(int32_t(1000 + e));
    }
    // The debris fields have no count in front of them. The list goes on until a site id of -1, so
    // without this mark the bytes that follow would be taken for another field.
    w.write(int16_t(-1));
    return w;
}

using MissionParse = ScriptWorld;

// Checks the optional parts of an object record: a text of length 0 comes back with present false,
// and a script always comes back with an end byte, even when the file holds none.
TEST_F(MissionParse, ObjectRecordsWithNullTextsAndEmptyScripts)
{
    MissionImageSpec spec;
    MissionRecordSpec a = record(2048, "ALPHA");
    // Replaces the whole text array, including the name given to record() above, so "ALPHA" has to
    // be repeated in the third slot for the display name check.
    a.texts = {"A", "PILOT.BMP", "ALPHA", "B", "C"};
    a.script = cat({preamble(), group(0, block(SBLK_ENTER, {}, {127}))});
    MissionRecordSpec b = record(2049);   // every text of length 0, no script
    MissionRecordSpec c = record(2050);
    spec.regions = {{1, {a, b, c}}};
    const std::vector<uint8_t> image = spec.build();
    std::vector<MissionObjectRecord> out;
    std::string error;
    ASSERT_TRUE(mission_parse_objects(image.data(), image.size(), 1, &out, &error)) << error;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].display_name.text, "ALPHA");
    EXPECT_TRUE(out[0].text_c.present);
    // The parser appends one SOP_END to the bytes of the file, so the stored script is one byte
    // longer than the spec's. Code that walks a script can therefore rely on meeting an end.
    EXPECT_EQ(out[0].script.size(), a.script.size() + 1);
    EXPECT_EQ(out[0].script.back(), SOP_END);
    // A null text takes 3 bytes: the whole record of b is 35 bytes.
    EXPECT_FALSE(out[1].display_name.present);
    EXPECT_FALSE(out[1].text_a.present);
    // The difference of two offsets gives the size of the record between them. The 35 bytes are
    // the smallest a record can take, and the offsets 26 and 61 in later error texts follow from
    // it: a 24 byte header, a 2 byte count, then one record of 35.
    EXPECT_EQ(out[2].offset - out[1].offset, 35u);
    EXPECT_EQ(out[1].script, std::vector<uint8_t>{SOP_END});
    // A region whose header word is 0 has no objects and no error.
    ASSERT_TRUE(mission_parse_objects(image.data(), image.size(), 2, &out, &error)) << error;
    EXPECT_TRUE(out.empty());
}

// Reads back node_section() and one group of timed events, with values that differ from field to
// field so that two swapped fields would show.
TEST_F(MissionParse, NodesDebrisAndEventsInFileOrder)
{
    MissionImageSpec spec;
    spec.nodes = node_section();
    spec.events.write(int16_t(1));
    spec.events.write(int16_t(7));   // key
    spec.events.write(int16_t(2));
    // The group's two events lie as pairs of due minute and period: the first is due at 30 with
    // period 0, the second at 40 with period 15. The key 7 is written once for the group, and the
    // parser copies it into each event.
    for (int32_t v : {30, 0, 40, 15}) spec.events.write(v);
    const std::vector<uint8_t> image = spec.build();
    MissionNodes nodes;
    std::string error;
    ASSERT_TRUE(mission_parse_nodes(image.data(), image.size(), &nodes, &error)) << error;
    ASSERT_EQ(nodes.tables.size(), 1u);
    ASSERT_EQ(nodes.tables[0].nodes.size(), 1u);
    const region_node& n = nodes.tables[0].nodes[0];
    EXPECT_EQ(n.value_0, 100);
    EXPECT_EQ(n.value_4, -200);
    EXPECT_EQ(n.value_8, 3);
    EXPECT_EQ(n.region_number, 1);
    EXPECT_EQ(n.value_14, 6);
    EXPECT_EQ(n.bytes_16[3], -10);
    EXPECT_EQ(n.value_20, 11);
    ASSERT_EQ(nodes.debris.size(), 1u);
    ASSERT_EQ(nodes.debris[0].entries.size(), 2u);
    const debris_entry& e = nodes.debris[0].entries[1];
    EXPECT_EQ(e.d, 60001);
    EXPECT_EQ(e.a, 2);
    EXPECT_EQ(e.c, 4);
    EXPECT_EQ(e.value, 1001);
    ASSERT_EQ(nodes.events.size(), 2u);
    EXPECT_EQ(nodes.events[1].key, 7);
    EXPECT_EQ(nodes.events[1].due, 40);
    EXPECT_EQ(nodes.events[1].period, 15);
}

// Each damaged image is refused with its reason.
TEST_F(MissionParse, DamagedFilesAreRefusedWithTheirReason)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        const char* reason;
    };
    // Each case holds its own copy of the image, so a block may patch img, push it, patch it again
    // and push it for a second case without disturbing the first.
    std::vector<Case> cases;
    // Builds an image whose region 1 holds the given records. Region 1's word lies at byte 16 of
    // the header and holds the file offset of its list, which is why the cases below patch or read
    // that place.
    auto objects = [](std::vector<MissionRecordSpec> recs) {
        MissionImageSpec s;
        s.regions = {{1, std::move(recs)}};
        return s.build();
    };
    {
        std::vector<uint8_t> img = objects({record(2048)});
        // The offset is made from the image's own size, so it stays five bytes past the end even
        // if the layout of the built image changes.
        bytes_detail::encode<int32_t>(img.data() + 16, int32_t(img.size() + 5));
        cases.push_back({"a region offset past the end", img, "outside the file"});
    }
    {
        std::vector<uint8_t> img = objects({record(2048)});
        bytes_detail::encode<int32_t>(img.data() + 16, -4);
        cases.push_back({"a negative region offset", img, "outside the file"});
    }
    {
        std::vector<uint8_t> img = objects({record(2048)});
        // Fourteen bytes end before byte 16, so the word for region 1 cannot be read at all. This
        // differs from a word of 0, which is a valid way to say that the region has no objects.
        img.resize(14);
        cases.push_back({"a header without the region's word", img, "no region object list word"});
    }
    {
        std::vector<uint8_t> img = objects({record(2048)});
        // The list offset is read from the header, not assumed, and the list begins with its int16
        // object count. With at least 35 bytes to a record, 900 objects would need 31500 bytes,
        // far more than this image has.
        const int32_t at = bytes_get<int32_t>(img.data() + 16);
        bytes_detail::encode<int16_t>(img.data() + at, 900);
        cases.push_back({"more objects than the file holds", img, "do not fit in the file"});
        bytes_detail::encode<int16_t>(img.data() + at, -1);
        cases.push_back({"a negative object count", img, "do not fit in the file"});
    }
    {
        MissionRecordSpec r = record(2048);
        r.texts[2] = "NAME";
        std::vector<uint8_t> img = objects({r});
        const int32_t at = bytes_get<int32_t>(img.data() + 16);
        // The display name's length field: count, id, class, two null texts.
        bytes_detail::encode<int16_t>(img.data() + at + 2 + 2 + 4 + 3 + 3, 30000);
        cases.push_back({"a text longer than the file", img, "the display name is cut short"});
        // The sum leads to the third text: 2 for the count, 2 for the id, 4 for definition and
        // class, and 3 for each of the two null texts before it. One message covers both a length
        // too large and a negative one, so the two cases expect the same wording.
        bytes_detail::encode<int16_t>(img.data() + at + 2 + 2 + 4 + 3 + 3, -2);
        cases.push_back({"a negative text length", img, "the display name is cut short or has a negative length"});
    }
    {
        MissionRecordSpec r = record(2048);
        // Sets the script length written to the record apart from the script itself, which stays
        // empty. The record thus claims 40 bytes where only the few bytes of the empty sections
        // follow.
        r.length = 40;
        cases.push_back({"a script longer than the file", objects({r}), "runs past the end of the file"});
        r.length = -3;
        cases.push_back({"a negative script length", objects({r}), "script length -3"});
    }
    {
        MissionRecordSpec r = record(2048);
        // Definitions count from 0, so DEF_COUNT, which is 10 here, is the first number outside
        // the table.
        r.def = DEF_COUNT;
        cases.push_back({"a definition outside the table", objects({r}), "definition 10 is not in the table"});
        // The definition is made valid again so that the class is the one fault left. Class
        // numbers count from 1, with 0 meaning the definition's own class, so number 10 is the
        // last in the table and DEF_COUNT + 1, or 11, the first outside.
        r.def = DEF_CRAFT;
        r.class_number = DEF_COUNT + 1;
        cases.push_back({"a class outside the table", objects({r}), "class 11 is not in the table"});
        // No class stands for DEF_FLYER here: the object's set-up would end
        // the program, whatever class the record names.
        classes[DEF_FLYER].def_index = 0;
        // Class number 1 is itself in range, so the refusal can come only from the definition
        // lacking a class. The changed class row stays in force for the whole loop below, since
        // the cases are built first and parsed later; no other case uses DEF_FLYER.
        r.def = DEF_FLYER;
        r.class_number = 1;
        cases.push_back({"a definition without a class", objects({r}), "definition 9 has no class"});
    }
    {
        MissionRecordSpec r = record(2049);
        r.script = cat({preamble(), group(0, block(SBLK_ENTER, {}, prefix(SOP_IF, 0, 0, 0, 9)))});
        // The bad script sits in the second record so that the error has to name the right object
        // and place: 24 bytes of header, 2 of count and 35 for the first record put object 2049 at
        // 61. The script offset counts from the start of that object's script.
        cases.push_back({"a script with a bad skip", objects({record(2048), r}), "object 2049 at 61: script offset 15: condition skip 9"});
    }
    {
        MissionImageSpec s;
        std::vector<uint8_t> img = s.build();
        // The ACM section is the last in the image and here holds just its int32 count of 0, so
        // dropping two bytes cuts that count and leaves the sections before it whole.
        img.resize(img.size() - 2);   // the ACM count cut short
        cases.push_back({"a cut ACM table", img, "ACM table"});
    }
    for (const Case& c : cases) {
        std::vector<MissionObjectRecord> out;
        std::string error;
        bool ok = mission_parse_objects(c.image.data(), c.image.size(), 1, &out, &error);
        // The cut ACM image has no objects in region 1, so its object list parses without error
        // and the fault must be found by the second parser. For the other cases a failure in the
        // first parser settles the result and the ACM parser is not run.
        if (ok) {
            AcmRecord* t = nullptr;
            int n = 0;
            ok = mission_parse_acm(c.image.data(), c.image.size(), &t, &n, &error);
            acm_table_free(t, n);
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_TRUE(out.empty()) << c.what << ": nothing of a bad list is kept";
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// Covers the three sections that belong to no region's object list. Each case writes damaged bytes
// into one section and leaves the other sections of the image as the spec makes them.
TEST_F(MissionParse, DamagedNodeEventAndAcmSectionsAreRefused)
{
    struct Case {
        const char* what;
        // A function and not a ready image, because the damage has to go into the spec before
        // build() lays out the sections and fills in their offsets.
        std::function<void(MissionImageSpec&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"a node table of a region outside the table",
         [](MissionImageSpec& s) {
             s.nodes.write(int16_t(1));
             s.nodes.write(int16_t(3));
             s.nodes.write(int16_t(0));
             s.nodes.write(int16_t(-1));
         },
         "region 3 is not in the table"},
        {"more nodes than the file holds",
         [](MissionImageSpec& s) {
             // One table, for region 1, claiming 400 nodes. At 22 bytes each they would take 8800
             // bytes, so the count has to be refused before any node is read.
             s.nodes.write(int16_t(1));
             s.nodes.write(int16_t(1));
             s.nodes.write(int16_t(400));
         },
         "400 nodes do not fit"},
        {"a debris site outside the region",
         [](MissionImageSpec& s) {
             s.nodes.write(int16_t(0));
             s.nodes.write(int16_t(12));   // sites of region 1 are 10 and 11
             s.nodes.write(int16_t(1));
             s.nodes.write(int16_t(0));
             s.nodes.write(int16_t(-1));
         },
         "site 12 is not a site of SPACE"},
        {"a debris site of a region without sites",
         [](MissionImageSpec& s) {
             // Site 10 exists, but in region 1. The field names region 2, SURFACE, which has no
             // sites, so the site has to be looked up within the region the field names and not by
             // its id alone.
             s.nodes.write(int16_t(0));
             s.nodes.write(int16_t(10));
             s.nodes.write(int16_t(2));
             s.nodes.write(int16_t(0));
             s.nodes.write(int16_t(-1));
         },
         "site 10 is not a site of SURFACE"},
        {"debris fields without their end mark",
         [](MissionImageSpec& s) {
             s.nodes.write(int16_t(0));
             s.nodes.write(int16_t(10));
             s.nodes.write(int16_t(1));
             s.nodes.write(int16_t(0));
         },
         "debris field"},
        {"more debris entries than the file holds",
         [](MissionImageSpec& s) {
             s.nodes.write(int16_t(0));
             s.nodes.write(int16_t(10));
             s.nodes.write(int16_t(1));
             s.nodes.write(int16_t(30));
         },
         "30 entries do not fit"},
        {"more timed events than the file holds",
         [](MissionImageSpec& s) {
             s.events.write(int16_t(1));
             s.events.write(int16_t(5));
             s.events.write(int16_t(90));
         },
         "90 events do not fit"},
        {"a negative period",
         [](MissionImageSpec& s) {
             // One group with key 5 and one event. The due minute of 0 is accepted, so the
             // negative period is what gets the event refused.
             s.events.write(int16_t(1));
             s.events.write(int16_t(5));
             s.events.write(int16_t(1));
             s.events.write(int32_t(0));
             s.events.write(int32_t(-5));
         },
         "period -5"},
        {"an ACM record of a region outside the table",
         [](MissionImageSpec& s) {
             s.acm.write(int32_t(1));
             // The second of the ten values is the record's region, here 7. The last is the count
             // of string ids that follow, here 0, so the record is complete and its region is the
             // one fault.
             for (int32_t v : {4, 7, 1, 2, 3, 4, 10, 10, 10, 0}) s.acm.write(v);
         },
         "names a region outside the table"},
        {"an ACM record with more strings than the file",
         [](MissionImageSpec& s) {
             s.acm.write(int32_t(1));
             // The same record with a valid region but a count of 500 string ids and none of them
             // written. The count has to be held against the bytes left in the file.
             for (int32_t v : {4, 1, 1, 2, 3, 4, 10, 10, 10, 500}) s.acm.write(v);
         },
         "has more strings"},
        {"more ACM records than the file holds",
         [](MissionImageSpec& s) { s.acm.write(int32_t(70)); }, "70 records do not fit"},
    };
    for (const Case& c : cases) {
        MissionImageSpec s;
        c.damage(s);
        const std::vector<uint8_t> image = s.build();
        MissionNodes nodes;
        std::string error;
        // The node parser covers nodes, debris fields and timed events. The ACM cases pass it and
        // are then expected to fail in mission_parse_acm, which must leave the table pointer null;
        // that is why there is nothing to free here.
        bool ok = mission_parse_nodes(image.data(), image.size(), &nodes, &error);
        if (ok) {
            AcmRecord* t = nullptr;
            int n = 0;
            ok = mission_parse_acm(image.data(), image.size(), &t, &n, &error);
            EXPECT_EQ(t, nullptr);
        }
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    // A header word 0 for a section is refused too (sections are not optional).
    std::vector<uint8_t> image = MissionImageSpec{}.build();
    // The first header word holds the offset of the node section. A 0 here is an error, unlike the
    // 0 in a region's word, which means an empty region.
    bytes_detail::encode<int32_t>(image.data(), 0);
    MissionNodes nodes;
    std::string error;
    EXPECT_FALSE(mission_parse_nodes(image.data(), image.size(), &nodes, &error));
}

// Checks a good string table of four entries, then four damaged copies of it. An empty entry
// counts as a row of its own, so the ids of the texts after it do not move.
TEST_F(MissionParse, StringTables)
{
    std::vector<MissionText> out;
    std::string error;
    const std::vector<uint8_t> image = string_table_image({"", "one", "", "three"});
    ASSERT_TRUE(mission_parse_strings(image.data(), image.size(), &out, &error)) << error;
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FALSE(out[0].present);
    EXPECT_EQ(out[1].text, "one");
    EXPECT_EQ(out[3].text, "three");
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        const char* reason;
    };
    std::vector<uint8_t> far = image, unterminated = image, many = image, shorter = image;
    // Byte 24 is where entry 1 keeps its offset, past the int32 count at the start; the expected
    // message names that entry.
    bytes_detail::encode<int32_t>(far.data() + 4 + 20, 5000);
    // The last byte of the image is the zero that ends "three". Without it the text would run past
    // the end of the file, so entry 3 is refused although all its letters are there.
    unterminated.pop_back();
    bytes_detail::encode<int32_t>(many.data(), 200);
    // Two bytes are fewer than the int32 count needs, so the table fails before the number of rows
    // is known.
    shorter.resize(2);
    const Case cases[] = {{"an offset past the end", far, "entry 1: offset 5000"},
                          {"a text without its end", unterminated, "entry 3"},
                          {"more rows than the file", many, "200 entries do not fit"},
                          {"no count", shorter, "do not fit"}};
    for (const Case& c : cases) {
        EXPECT_FALSE(mission_parse_strings(c.image.data(), c.image.size(), &out, &error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
        // out still holds the four entries of the good parse when the loop begins, so this shows
        // that a failed parse clears the list and does not leave old rows behind.
        EXPECT_TRUE(out.empty());
    }
}

TEST(MissionRead, CountedTextsAndRawCopies)
{
    // Three counted texts, each an int16 length, the letters and a closing zero. The first has
    // length 0 and takes 3 bytes, the second is "abc" in bytes 3 to 8, and the third claims 5
    // letters where one is left.
    const uint8_t bytes[] = {0, 0, 0, 3, 0, 'a', 'b', 'c', 0, 5, 0, 'x'};
    ByteReader in(bytes, sizeof bytes);
    EXPECT_EQ(mem_read_string(in), nullptr);
    EXPECT_EQ(in.pos(), 3u) << "a null text takes three bytes";
    char* t = mem_read_string(in);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t, "abc");
    std::free(t);
    EXPECT_TRUE(in.ok());
    // A null result has two meanings: a text of length 0 and a failed read. Only in.ok() tells
    // them apart, so a caller has to ask the reader as well as test the pointer.
    EXPECT_EQ(mem_read_string(in), nullptr);
    EXPECT_FALSE(in.ok()) << "a text past the end fails the reader";
    ByteReader raw(bytes, sizeof bytes);
    uint8_t out[4] = {};
    // Size 2 times count 2 copies the four raw bytes 0, 0, 0, 3, so out[3] is 3.
    EXPECT_TRUE(mem_read(out, 2, 2, raw));
    EXPECT_EQ(out[3], 3);
    // Twelve bytes are asked for with eight left. The read is refused as a whole and the position
    // stays at 4, so no part of the request is consumed.
    EXPECT_FALSE(mem_read(out, 4, 3, raw));
    EXPECT_EQ(raw.pos(), 4u);
}

// --- the loaders, from an archive folder ---------------------------------------------------------

class MissionLoad : public ScriptWorld {
protected:
    testenv::TempDir dir{"MissionLoad"};
    char cwd[4096] = {};
    std::vector<std::pair<int, int>> user_events;
    EventHooks saved_hooks;
    // The event hook is a lambda without captures and is handed only the key, so it reaches the
    // running test's user_events through this pointer. SetUp has to set it before an event can
    // fire.
    static MissionLoad* current;

    void SetUp() override
    {
        ScriptWorld::SetUp();
        // Round values that make the percentages of a record easy to follow: shields of 50 become
        // 500 of 1000, and hull of 25 becomes 100 of 400.
        defs[DEF_CRAFT].shields = 1000;
        defs[DEF_CRAFT].hull = 400;
        papi->scenario_file = "TESTMIS";
        saved_hooks = event_hooks;
        current = this;
        event_hooks.script_signal_user_event = [](int key) { current->user_events.emplace_back(key, 0); };
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        // The old directory is saved first, because the relative paths used from here on belong to
        // the temporary folder and TearDown has to find its way back.
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        ASSERT_EQ(mkdir("data", 0777), 0);
    }
    void TearDown() override
    {
        // The queue and the loaded tables are global and outlive the fixture, so each is emptied
        // here or the next test would start with this one's events and strings. The working
        // directory is put back before dir is destroyed along with the fixture object.
        event_queue_clear(EVENT_QUEUE_MINUTE);
        event_hooks = saved_hooks;
        script_strings_free();
        acm_free();
        ResCloseAll();
        ResClearSetup();
        EXPECT_EQ(chdir(cwd), 0);
        ScriptWorld::TearDown();
    }
    // Writes the files and opens the folder as the first archive.
    void open(const std::vector<uint8_t>& mis, const std::vector<uint8_t>& dat = string_table_image({""}))
    {
        // The two names differ in case on purpose: the loaders report the second file as
        // TESTMIS.DAT, yet find it under its lower case name.
        open_mission_folder(dir, {{"TESTMIS.MIS", mis}, {"testmis.dat", dat}});
    }
    // Lists a region's objects in the order of its chain, which for loaded objects is the order of
    // the file. The cast holds only while each object in the chain is a dynamic, as those made
    // from mission records are.
    std::vector<dynamic*> objects(region& r)
    {
        std::vector<dynamic*> list;
        for (object_header* h = r.objects; h; h = h->next) list.push_back(static_cast<dynamic*>(h));
        return list;
    }
};
MissionLoad* MissionLoad::current = nullptr;

TEST_F(MissionLoad, ObjectsTakeEveryFieldOfTheirRecords)
{
    MissionImageSpec spec;
    MissionRecordSpec a = record(2048);
    a.texts = {"TEXT A", "PILOT.BMP", "ALPHA", "TEXT B", "TEXT C"};
    a.shields = 50;
    a.hull = 25;
    a.systems[0] = 90;
    a.systems[3] = 10;
    a.cloaked = 1;
    a.race = 10;
    a.caste = 7;
    // Class numbers count from 1, so this selects classes[DEF_STATION] while the definition stays
    // DEF_CRAFT. The loader has to take the class from the record and everything else, such as
    // full shields and hull, from the definition.
    a.class_number = DEF_STATION + 1;   // a class other than the definition's
    a.script = cat({preamble(), group(0, block(SBLK_ENTER, {}, {127}))});
    MissionRecordSpec b = record(2049);   // class 0, null texts, no script
    b.def = DEF_STATION;
    spec.regions = {{1, {a, b}}};
    open(spec.build());
    // Empties the chain first, so that the count of two below is made up of loaded objects alone.
    table[1].objects = nullptr;
    mission_objects_load(&table[1]);
    const std::vector<dynamic*> made = objects(table[1]);
    ASSERT_EQ(made.size(), 2u);
    const dynamic* d = made[0];
    EXPECT_EQ(d->script_id, 2048);
    EXPECT_EQ(d->fixed_id, 0);
    EXPECT_EQ(d->def_index, DEF_CRAFT);
    EXPECT_EQ(d->cls, &classes[DEF_STATION]);
    EXPECT_STREQ(d->text_679, "TEXT A");
    EXPECT_STREQ(d->pilot_text, "PILOT.BMP");
    EXPECT_STREQ(d->call_sign, "ALPHA");
    EXPECT_STREQ(d->text_683, "TEXT B");
    EXPECT_STREQ(d->pilot_name, "TEXT C");
    EXPECT_EQ(d->shields, 500);
    EXPECT_EQ(d->hull, 100);
    EXPECT_EQ(d->integrity[0], 90);
    EXPECT_EQ(d->integrity[3], 10);
    EXPECT_EQ(d->cloak_state, CLOAK_ON);
    EXPECT_EQ(d->effect_flags_946, 1) << "a cloaked start gives the cloak flag";
    EXPECT_EQ(d->race, 10);
    EXPECT_EQ(d->caste, 7);
    // The object stores the length of the script as the file has it, without the added end byte.
    // script_end() lies behind that byte, which is why the byte before it is SOP_END.
    EXPECT_EQ(d->script_value_707, int16_t(a.script.size()));
    EXPECT_EQ(script_end(d)[-1], SOP_END);
    EXPECT_EQ(d->region_ptr, &table[1]);
    const dynamic* e = made[1];
    EXPECT_EQ(e->cls, &classes[DEF_STATION]) << "class 0 keeps the definition's class";
    EXPECT_EQ(e->cloak_state, CLOAK_OFF);
    EXPECT_EQ(e->effect_flags_946, 0);
    EXPECT_EQ(e->call_sign, nullptr);
    EXPECT_EQ(e->text_679, nullptr);
    EXPECT_EQ(e->script_value_707, 0);
    ASSERT_NE(e->script, nullptr);
    EXPECT_EQ(*static_cast<uint8_t*>(e->script), SOP_END) << "an empty script is one end byte";
    region_unload(&table[1]);
}

TEST_F(MissionLoad, AnIdTheRegionHoldsIsNotMadeAgain)
{
    MissionImageSpec spec;
    MissionRecordSpec a = record(2048, "FIRST");
    MissionRecordSpec twin = record(2048, "TWIN");
    // The twin gets more texts and a script so that its record differs in length from the first.
    // Object 2050 behind it is still made correctly, which shows that a skipped record does not
    // upset the reading of the next.
    twin.texts = {"A", "B", "TWIN", "C", "D"};
    twin.script = cat({preamble()});
    spec.regions = {{1, {a, twin, record(2050)}}};
    open(spec.build());
    mission_objects_load(&table[1]);
    mission_objects_load(&table[1]);   // a second load makes nothing new
    const std::vector<dynamic*> made = objects(table[1]);
    // Three records loaded twice give two objects. The first record with an id wins, so the twin
    // is dropped during the first load, and the second load finds both ids already in the region.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_STREQ(made[0]->call_sign, "FIRST");
    EXPECT_EQ(made[1]->script_id, 2050);
    EXPECT_TRUE(region_has_object_id(&table[1], 2048));
    EXPECT_TRUE(region_has_object_id(&table[1], 2050));
    EXPECT_FALSE(region_has_object_id(&table[1], 2049));
    EXPECT_FALSE(region_has_object_id(nullptr, 2048));
    region_unload(&table[1]);
    // A region with header word 0 gets nothing.
    mission_objects_load(&table[2]);
    EXPECT_EQ(table[2].objects, nullptr);
}

// Follows the node section and the timed events from the archive into the region table, the site
// table and the minute queue, then fires the events to see which come back.
TEST_F(MissionLoad, NodesDebrisAndTimedEventsReachTheWorld)
{
    MissionImageSpec spec;
    spec.nodes = node_section();
    spec.events.write(int16_t(2));
    spec.events.write(int16_t(7));
    spec.events.write(int16_t(1));
    spec.events.write(int32_t(5));
    spec.events.write(int32_t(3));   // Cyclic, every 3 minutes
    spec.events.write(int16_t(8));
    spec.events.write(int16_t(1));
    spec.events.write(int32_t(6));
    spec.events.write(int32_t(0));   // one-off
    open(spec.build());
    mission_nodes_load();
    ASSERT_EQ(table[1].node_count, 1);
    EXPECT_EQ(table[1].nodes[0].value_20, 11);
    // The field was written for site 11, the second row of the site table, so sites[0] must stay
    // without debris.
    ASSERT_EQ(sites[1].debris_count, 2);
    EXPECT_EQ(sites[1].debris[0].d, 60000);
    EXPECT_EQ(sites[1].debris[1].value, 1001);
    EXPECT_EQ(sites[0].debris, nullptr);
    // A second load replaces the arrays (no leak).
    mission_nodes_load();
    EXPECT_EQ(sites[1].debris_count, 2);

    game_event* first = event_queue_head(EVENT_QUEUE_MINUTE);
    ASSERT_NE(first, nullptr);
    // A period other than 0 makes the event cyclic: the due minute goes to due, the period to
    // parameter and the group's key to number.
    EXPECT_EQ(first->type, EVENT_CYCLIC);
    EXPECT_EQ(first->due, 5);
    EXPECT_EQ(first->parameter, 3);
    EXPECT_EQ(first->number, 7);
    EXPECT_EQ(first->subject, nullptr);
    // The node loader also posts the timed events, and it has run twice by now. The queue is
    // emptied and filled by one more load so that each key is expected exactly once below.
    event_queue_clear(EVENT_QUEUE_MINUTE);
    mission_nodes_load();
    // The game clock has to be set along with the minute passed to the queue, because the cyclic
    // event takes its next due time from the current game minute. It was due at 5 but fires at 6,
    // so it returns at 6 + 3 = 9 and not at 8.
    papi->game_minutes = 6;
    event_fire_due(EVENT_QUEUE_MINUTE, 6);
    EXPECT_EQ(user_events, (std::vector<std::pair<int, int>>{{7, 0}, {8, 0}}));
    // The cyclic one has posted itself again one period later; the one-off is gone.
    game_event* again = event_queue_head(EVENT_QUEUE_MINUTE);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->type, EVENT_CYCLIC);
    EXPECT_EQ(again->due, 9) << "the game minute 6 plus the period";
    EXPECT_EQ(again->number, 7);
    // One entry is left in the queue, so the event of period 0 was not posted again.
    EXPECT_EQ(again->next, nullptr);
    mission_nodes_free();
    EXPECT_EQ(table[1].nodes, nullptr);
    EXPECT_EQ(sites[1].debris, nullptr);
}

TEST_F(MissionLoad, TheAcmTableAndTheStringTable)
{
    MissionImageSpec spec;
    spec.acm.write(int32_t(2));
    // The ten values are read in order: the second is the region, the next four the phase keys,
    // the next three the phase minutes and the last the count of string ids. Those ids follow as
    // int16, here 3 and 1, so records vary in length and the second one is found only if the first
    // is read to its end.
    for (int32_t v : {4, 1, 11, 12, 13, 14, 5, 6, 7, 2}) spec.acm.write(v);
    spec.acm.write(int16_t(3));
    spec.acm.write(int16_t(1));
    for (int32_t v : {9, 2, 21, 22, 23, 24, 1, 1, 1, 0}) spec.acm.write(v);
    open(spec.build(), string_table_image({"", "first", "", "third"}));
    // Any value other than -1 will do here; it shows that acm_load() resets the profile.
    script_gear_profile = 5;
    acm_load();
    EXPECT_EQ(script_gear_profile, -1);
    ASSERT_EQ(acm_count, 2);
    EXPECT_EQ(acm_table[0].phase_key[2], 13);
    EXPECT_EQ(acm_table[0].phase_minutes[0], 5);
    ASSERT_EQ(acm_table[0].string_count, 2);
    EXPECT_EQ(acm_table[0].strings[1], 1);
    EXPECT_EQ(acm_table[1].region, 2);
    EXPECT_EQ(acm_current, nullptr);
    acm_free();
    EXPECT_EQ(acm_count, 0);

    // The string table is loaded on demand: opening the folder and loading the ACM table leave its
    // count at 0, and the first script_string() call fills it.
    EXPECT_EQ(script_string_count(), 0);
    EXPECT_STREQ(script_string(1), "first");   // loads the table
    EXPECT_EQ(script_string_count(), 4);
    EXPECT_STREQ(script_string(2), "");
    EXPECT_STREQ(script_string(3), "third");
    // An id outside the table gives an empty text and never null, so a caller may print the result
    // without a test. 4 is the first id past the end, and 0 is the empty first entry.
    for (int id : {0, 4, -1, 32767}) {
        ASSERT_NE(script_string(id), nullptr);
        EXPECT_STREQ(script_string(id), "") << id;
    }
    script_strings_free();
    EXPECT_EQ(script_string_count(), 0);
    EXPECT_STREQ(script_string(3), "third") << "the first request after a free loads it again";
}

// A say (58) of text and voice, an instruction of another kind, a set
// sound (140, its id unsigned) and a zone start (5, kind 9, zone at 8).
std::vector<uint8_t> say(int16_t text, int16_t voice)
{
    ByteWriter w;
    w.write(uint8_t(58));
    w.write(int8_t(0));
    w.write(text);
    w.write(voice);
    return w.bytes();
}

// Every string id a script or an ACM record names is checked against the
// string table before anything of the mission is used; a bad one is
// refused with its file, its record and its offset.
TEST_F(MissionLoad, TheWholeMissionIsCheckedBeforeItIsUsed)
{
    const std::vector<uint8_t> texts = string_table_image({"", "one", "two", "three"});
    std::vector<uint8_t> cut_texts = texts;
    cut_texts.pop_back();   // the last entry has no end
    std::vector<uint8_t> sound = {140, 0, 0, 1, 0, 0, 0, 0, 100, 0, 0};
    // Bytes 1 and 2 hold the sound's text id. It is read unsigned, so the error names 65535,
    // whereas the same bits in a say's voice are reported as -1.
    bytes_detail::encode<uint16_t>(sound.data() + 1, 65535);
    std::vector<uint8_t> zone_start(24, 0);
    zone_start[0] = 5;
    zone_start[5] = 9;
    // With four entries the last valid id is 3, so 4 tests the exact edge of the table.
    bytes_detail::encode<int16_t>(zone_start.data() + 8, 4);
    // Builds one complete ACM record with two string ids. The first is always the valid 1 and the
    // second is the one under test, so a check that stopped after the first id would be noticed.
    auto acm = [](int16_t text) {
        ByteWriter w;
        w.write(int32_t(1));
        for (int32_t v : {4, 1, 11, 12, 13, 14, 5, 6, 7, 2}) w.write(v);
        w.write(int16_t(1));
        w.write(text);
        return w;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> script;   // of the one object of region 2
        int16_t acm_text;
        std::vector<uint8_t> dat;
        const char* error;   // null: the mission is whole
    };
    // Each refused case has a single fault, with the other ids valid, so the error can come from
    // nowhere else. The offsets follow from the layout: the object lies at 24 + 2 = 26, and its 35
    // bytes plus the 6 of the say end at 67. The node and event sections take 6 and the ACM count
    // 4, which puts record 0 at 77.
    const Case cases[] = {
        {"whole, with text and voice ids up to the last entry", say(3, 0), 3, texts, nullptr},
        {"a say of text 999", say(999, 0), 1, texts,
         "SCRIPT_BAD_MISSION TESTMIS.MIS: region 2 object 2048 at 26: script offset 0: say names text 999, "
         "not in the string table of 4 entries"},
        {"a voice of text -1", say(1, -1), 1, texts, "say names text -1"},
        {"a sound of text 65535", sound, 1, texts, "script offset 0: Set Sound 65535 1,0,100,0 names text 65535"},
        {"a zone start of text 4", zone_start, 1, texts, "script offset 0: (5) names text 4"},
        {"an ACM text of 9999", say(1, 2), 9999, texts,
         "SCRIPT_BAD_ACM TESTMIS.MIS: ACM record 0 at 77 names text 9999, not in the "
         "string table of 4 entries"},
        {"a string table cut in its last entry", say(1, 2), 1, cut_texts,
         "SCRIPT_BAD_ACM TESTMIS.DAT: entry 3 at"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MissionImageSpec spec;
        MissionRecordSpec rec = record(2048);
        rec.script = c.script;
        spec.regions = {{2, {rec}}};
        spec.acm = acm(c.acm_text);
        // Closes the folder opened for the case before, so that the new images are the ones found.
        // The string table is freed as well, because a table left loaded would hide whether this
        // check loaded one.
        ResCloseAll();
        ResClearSetup();
        open(spec.build(), c.dat);
        script_strings_free();
        std::string error;
        EXPECT_EQ(mission_check(&error), c.error == nullptr) << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // A refused mission must leave no string table loaded, even in the cases where the
            // table itself is whole and the fault lies in a script or an ACM record.
            EXPECT_EQ(script_string_count(), 0);
        } else {
            EXPECT_EQ(script_string_count(), 4) << "the checked table is the loaded one";
        }
        EXPECT_EQ(table[2].objects, nullptr) << "nothing reaches the world";
    }
    papi->scenario_file = "NOSUCH";
    std::string error;
    EXPECT_FALSE(mission_check(&error));
    // For a missing file the error is just the key and the file name, with no reason after it, so
    // the whole text is compared.
    EXPECT_EQ(error, "SCRIPT_BAD_MISSION NOSUCH.MIS");
}

// A fatal end shuts the game down, which frees the definition, class and
// region tables as their loaders leave them: on the heap. The fixture's
// stand in its own arrays, so the dying child first hands the game heap
// copies of them.
void tables_on_the_heap()
{
    const size_t defs = size_t(object_def_count);
    auto* def_table = static_cast<object_def*>(std::calloc(defs, sizeof(object_def)));
    auto* infos = static_cast<object_def_info_rec*>(std::calloc(defs, sizeof(object_def_info_rec)));
    for (size_t i = 0; i < defs; ++i) {
        // The plain copy also copies pointers into the fixture's data. The tag points and the beam
        // texture are set to null and the two names of each info row are duplicated, so the
        // shutdown does not free memory the fixture still owns.
        def_table[i] = object_def_table[i];
        for (object_def_tags* t : {&def_table[i].turret_tags, &def_table[i].gun_tags, &def_table[i].missile_tags,
                                   &def_table[i].bay_tags, &def_table[i].launch_tags})
            t->points = nullptr;
        def_table[i].beam_texture = nullptr;
        const object_def_info_rec& from = object_def_info[i];
        infos[i] = from;
        infos[i].model_file = from.model_file ? strdup(from.model_file) : nullptr;
        infos[i].display_name = from.display_name ? strdup(from.display_name) : nullptr;
    }
    object_def_table = def_table;
    object_def_info = infos;

    auto* classes = static_cast<object_class*>(std::calloc(size_t(object_class_count), sizeof(object_class)));
    for (int i = 0; i < object_class_count; ++i) {
        // Only the id and the definition index are carried over; calloc leaves the other fields
        // zero, so no pointer is shared with the fixture's classes.
        classes[i].id = object_class_table[i].id;
        classes[i].def_index = object_class_table[i].def_index;
    }
    object_class_table = classes;

    auto* regions = new region[size_t(region_count)];
    for (int i = 0; i < region_count; ++i) {
        // Regions are cleared and given just their index and key. Objects, nodes and sites stay
        // with the fixture's rows, so the shutdown does not reach them through this table.
        region_clear(&regions[i]);
        regions[i].index = region_table[i].index;
        regions[i].key = region_table[i].key;
    }
    region_table = regions;
}

// A damaged or missing file ends the game with the key's text, the file and
// the reason, before any object is made.
TEST_F(MissionLoad, ADamagedOrMissingFileEndsTheGameWithItsKey)
{
    MissionImageSpec spec;
    MissionRecordSpec good = record(2048);
    // The good record stands before the bad one, so a loader that made objects while it was still
    // reading would already have made 2048 when it met the fault.
    MissionRecordSpec bad = record(2049);
    bad.def = DEF_COUNT;
    spec.regions = {{1, {good, bad}}};
    open(spec.build());
    // The statement runs in a child process, so the swapped tables and the shutdown do not touch
    // this test's own. The comma joins both calls into the single statement the macro takes, with
    // the heap copies made first. The expected text is matched against what the child writes to
    // stderr.
    EXPECT_EXIT((tables_on_the_heap(), mission_objects_load(&table[1])), ::testing::ExitedWithCode(1),
                "SCRIPT_BAD_MISSION TESTMIS.MIS: object 2049 at 61: definition 10 is not in the table");
    EXPECT_EQ(table[1].objects, nullptr);
    papi->scenario_file = "NOSUCH";
    EXPECT_EXIT((tables_on_the_heap(), mission_objects_load(&table[1])), ::testing::ExitedWithCode(1),
                "SCRIPT_BAD_MISSION NOSUCH.MIS");
    // Objects are reported under SCRIPT_BAD_MISSION, while the ACM table, the node section and the
    // string table share SCRIPT_BAD_ACM. For the strings the file named is the .DAT one.
    EXPECT_EXIT((tables_on_the_heap(), acm_load()), ::testing::ExitedWithCode(1), "SCRIPT_BAD_ACM NOSUCH.MIS");
    EXPECT_EXIT((tables_on_the_heap(), mission_nodes_load()), ::testing::ExitedWithCode(1),
                "SCRIPT_BAD_ACM NOSUCH.MIS");
    EXPECT_EXIT((tables_on_the_heap(), script_string(1)), ::testing::ExitedWithCode(1), "SCRIPT_BAD_ACM NOSUCH.DAT");
}

}  // namespace
