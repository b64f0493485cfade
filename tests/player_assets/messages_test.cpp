// Messages, events and the event log: the texts taken from the message
// table, the formatted entry, the event triples, the log's bytes, and the
// saved lists with their skip rule, cut texts and damaged input.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/math/bytes.h"
#include "host/win/files.h"
#include "player_assets/gamedata.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "tests/support/testenv.h"

namespace {

// A message table: entries 0-4 as given, the rest blank lines of no text.
class MessageTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An entry's number is its place in this text, counted from 0, and the message calls below
        // refer to entries by that number. The texts are written in mixed case here but are
        // expected back in capitals, as "Reactor" comes back as "REACTOR".
        parse_soundfx_ini("VOX00.WAV \"Hull breach on deck %d\"\n"
                          "VOX01.WAV \"Reactor\"\n"
                          "VOX02.WAV \"Damage to %s reported, 100%% sure\"\n"
                          "VOX03.WAV \"\"\n"
                          "VOX04.WAV \"%s and %s\"\n");
    }
    // The table is not part of `assets`, so it outlives the fixture and has to be replaced here,
    // or these entries would carry over into later tests.
    void TearDown() override { parse_soundfx_ini(""); }
    PlayerAssets assets;
};

TEST_F(MessageTable, AddMessageTakesTheEntrysTextAndVoice)
{
    // The arguments are the speaker and then the entry number, so this is speaker 2 with entry 1.
    papi_add_message(&assets, 2, 1);
    papi_add_message(&assets, 5, 3);   // an entry without text
    // Rewinding does two jobs: it puts the cursor on the first message and returns how many there
    // are. The getters below read whatever is at the cursor.
    ASSERT_EQ(papi_messages_rewind(&assets), 2);
    EXPECT_EQ(papi_message_speaker(&assets), 2);
    EXPECT_STREQ(papi_message_text(&assets), "REACTOR");
    EXPECT_STREQ(papi_message_voice1(&assets), "VOX01");
    EXPECT_EQ(papi_message_voice2(&assets), nullptr) << "no second voice";
    papi_message_remove(&assets);
    EXPECT_EQ(papi_message_speaker(&assets), 5) << "the cursor moves to the next";
    EXPECT_EQ(papi_message_text(&assets), nullptr);
    papi_message_remove(&assets);
    EXPECT_EQ(papi_messages_rewind(&assets), 0);
    EXPECT_EQ(papi_message_speaker(&assets), MESSAGE_NO_SPEAKER);
    EXPECT_EQ(papi_message_text(&assets), nullptr);
    papi_message_remove(&assets);   // nothing at the cursor
}

TEST_F(MessageTable, FormattedEntriesNeverUseTheTextAsAFormat)
{
    // `n` is the entry whose text is the argument and `f` the entry used as the format. In the
    // first case the "%s" of entry 2 takes entry 1's text and its "%%" becomes "%". In the third,
    // entry 4's first "%s" takes entry 2's text unchanged, "%s" and "%%" included, and its own
    // second "%s" stays as written.
    const struct {
        int n, f;
        const char* text;
    } cases[] = {
        {1, 2, "DAMAGE TO REACTOR REPORTED, 100% SURE"},
        {1, 0, "HULL BREACH ON DECK %d"},      // a stray "%d" stays
        {2, 4, "DAMAGE TO %s REPORTED, 100%% SURE AND %s"},   // the argument is not a format
        {1, 1, "REACTOR"},                     // no "%s": the format's text alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh object for each case keeps the count at 1 and the cursor on the message just
        // added.
        PlayerAssets a;
        papi_add_message_formatted(&a, 4, c.n, c.f);
        ASSERT_EQ(papi_messages_rewind(&a), 1);
        EXPECT_STREQ(papi_message_text(&a), c.text);
        // The record keeps the number of the argument entry, not of the format. The voices follow
        // the same order: first the argument's, then the format's.
        EXPECT_EQ(a.messages.Current()->number, c.n);
        EXPECT_EQ(papi_message_speaker(&a), 4);
        EXPECT_EQ(std::string(papi_message_voice1(&a)), "VOX0" + std::to_string(c.n));
        EXPECT_EQ(std::string(papi_message_voice2(&a)), "VOX0" + std::to_string(c.f));
    }
}

TEST(PapiEvents, AddFindRemove)
{
    PlayerAssets a;
    EXPECT_FALSE(papi_find_event(&a, 5, 0, 0)) << "an empty list";
    papi_add_event(&a, 5, 0, 0);
    papi_add_event(&a, 7, 1, 2);
    papi_add_event(&a, 5, 0, 0);
    // Removal takes out one record, the first whose three values all match, so the list goes from
    // 5, 7, 5 to 7, 5.
    papi_remove_event(&a, 5, 0, 0);
    EXPECT_TRUE(papi_find_event(&a, 5, 0, 0)) << "added twice, removed once";
    EXPECT_EQ(a.events.Count(), 2);
    EXPECT_EQ(a.events.ItemAt(0)->a, 7) << "the first equal one went";
    papi_remove_event(&a, 5, 0, 0);
    papi_remove_event(&a, 5, 0, 0);   // none left: nothing
    EXPECT_FALSE(papi_find_event(&a, 5, 0, 0));
    EXPECT_TRUE(papi_find_event(&a, 7, 1, 2));
    EXPECT_FALSE(papi_find_event(&a, 7, 1, 3));
    EXPECT_FALSE(papi_find_event(nullptr, 7, 1, 2));
}

TEST(PapiEventLog, ADateHeaderAndOneEntryByteForByte)
{
    testenv::TempDir dir("PapiEntry");
    const std::string cwd = files_current_folder();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    store_working_dir();
    // The date header call takes no object and works on the global `papi`, so the global is
    // pointed at the local object and put back before that object goes out of scope.
    PlayerAssets* saved = papi;
    PlayerAssets assets;
    // This is 4,865 minutes. Day 0 is 1 January, so three full days give the 4th, and the
    // remaining 545 minutes give 09:05.
    assets.game_minutes = 3 * 1440 + 9 * 60 + 5;   // 4 January 3000 09:05
    papi = &assets;

    // Appending does not create the log; the entry is dropped until a date header has started the
    // file.
    papi_log_append(&assets, "System", "Before any header");
    EXPECT_FALSE(files_exists("save\\player.log")) << "no file: nothing written";
    papi_log_date_header();
    papi_log_append(&assets, "System", "Full Save Profile... 0");
    std::string log;
    EXPECT_TRUE(testenv::read_file(dir / "save/player.log", log));
    // A "\0" literal would add nothing when joined to a string, because it reads as an empty C
    // string; a string of length one keeps the byte. The log ends its lines with this byte instead
    // of a newline.
    const std::string nul(1, '\0');
    EXPECT_EQ(log, "[" + std::string(format_game_date(uint32_t(assets.game_minutes))) + "]" + nul + " " + nul +
                       "    09:05 - System" + nul + "    Full Save Profile... 0" + nul + " " + nul);
    EXPECT_EQ(std::string(format_game_date(uint32_t(assets.game_minutes))), "01/04/3000");

    papi = saved;
    game_folder_clear();
    EXPECT_EQ(chdir(cwd.c_str()), 0);
}

// --- the saved lists ---------------------------------------------------------------------

TEST(SavedMessages, SkipRuleCutTextsAndTheLastLengthByte)
{
    PapiList<MessageRecord> list;
    const std::string long_text(200, 'T');
    // Each of the first three records meets one condition of the skip rule: number 9999, speaker
    // 255 or an empty text. One is enough to leave a record out.
    list.Append(new MessageRecord(9999, 1, "EMPTY NUMBER", "V", nullptr));
    list.Append(new MessageRecord(12, 255, "NO SPEAKER", "V", nullptr));
    list.Append(new MessageRecord(13, 1, "", "NO TEXT", nullptr));
    list.Append(new MessageRecord(164, 2, long_text.c_str(), "PAPI_MSG", nullptr));
    ByteWriter w;
    papi_messages_save(list, w);
    // In order: mark, 16-bit number, speaker, text length, text, first voice length, its 8
    // characters, second voice length and end mark, 143 bytes in all.
    ASSERT_EQ(w.size(), 1 + 2 + 1 + 1 + 127 + 1 + 8 + 1 + 1u);
    const std::vector<uint8_t>& b = w.bytes();
    EXPECT_EQ(b[0], '~') << "the three empty records are not stored";
    EXPECT_EQ(bytes_get<int16_t>(&b[1]), 164);
    EXPECT_EQ(b[3], 2);
    EXPECT_EQ(b[4], 127) << "a 200-character text is saved as 127";
    EXPECT_EQ(b[b.size() - 2], 0) << "no second voice: a final length byte 0";
    EXPECT_EQ(b.back(), '#');

    PapiList<MessageRecord> back;
    ByteReader r(b.data(), b.size());
    ASSERT_TRUE(papi_messages_load(r, back));
    EXPECT_TRUE(r.at_end());
    ASSERT_EQ(back.Count(), 1);
    const MessageRecord* m = back.ItemAt(0);
    EXPECT_EQ(m->number, 164);
    EXPECT_EQ(m->speaker, 2);
    EXPECT_EQ(m->text, std::string(127, 'T'));
    EXPECT_EQ(m->voice1, "PAPI_MSG");
    EXPECT_TRUE(m->voice2.empty());
}

TEST(SavedMessages, StrayBytesAreSkippedAndACutListIsRefused)
{
    // "x" where a mark is due, then one record (number 7, speaker 3, "AB",
    // voice "V", none), "?" again, and the end.
    const std::vector<uint8_t> good = {'x', '~', 7, 0, 3, 2, 'A', 'B', 1, 'V', 0, '?', '#'};
    testenv::TempDir dir("StrayBytes");
    const std::string cwd = files_current_folder();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    PapiList<MessageRecord> list;
    ByteReader r(good.data(), good.size());
    ASSERT_TRUE(papi_messages_load(r, list));
    std::string log;
    EXPECT_TRUE(testenv::read_file(dir / PAPI_DEBUG_LOG, log));
    // One line for each stray byte, "x" and "?". Neither makes the load fail.
    EXPECT_EQ(log, "error loading COMLST\nerror loading COMLST\n");
    EXPECT_EQ(chdir(cwd.c_str()), 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.ItemAt(0)->text, "AB");
    // A length past the end, and a list without its end mark.
    for (std::vector<uint8_t> bad : {std::vector<uint8_t>{'~', 7, 0, 3, 200, 'A', '#'},
                                     std::vector<uint8_t>{'~', 7, 0, 3, 0, 0, 0}}) {
        // In the first input the length 200 has only two bytes after it. The second holds a
        // complete record with three zero lengths but ends before the "#".
        ByteReader rb(bad.data(), bad.size());
        EXPECT_FALSE(papi_messages_load(rb, list));
        EXPECT_EQ(list.Count(), 1) << "the list is left as it was";
    }
    // A run of stray bytes to the end of the input: a line for each, then
    // the refusal.
    std::filesystem::remove(dir / PAPI_DEBUG_LOG);
    const std::vector<uint8_t> strays(40, 'z');
    ByteReader rs(strays.data(), strays.size());
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    EXPECT_FALSE(papi_messages_load(rs, list));
    EXPECT_EQ(chdir(cwd.c_str()), 0);
    std::string run;
    std::string expected;
    for (int i = 0; i < 40; ++i) expected += "error loading COMLST\n";
    expected += "error loading COMLST: the list is cut short\n";
    EXPECT_TRUE(testenv::read_file(dir / PAPI_DEBUG_LOG, run));
    EXPECT_EQ(run, expected);
}

TEST(SavedEvents, RoundTripStrayBytesAndCutRecords)
{
    PapiList<EventRecord> list;
    list.Append(new EventRecord{5, 0, 0});
    list.Append(new EventRecord{-2, 300, 7});
    ByteWriter w;
    papi_events_save(list, w);
    // Each record is a mark and three 16-bit values, low byte first: -2 is 0xFFFE, stored FE FF,
    // and 300 is 0x012C, stored 2C 01.
    const std::vector<uint8_t> expected = {'~', 5, 0, 0, 0, 0, 0, '~', 0xFE, 0xFF, 0x2C, 1, 7, 0, '#'};
    EXPECT_EQ(w.bytes(), expected);

    std::vector<uint8_t> stray = expected;
    // A record takes 7 bytes, so offset 7 is where the second mark is due. A stray byte inside a
    // record would be read as part of its values.
    stray.insert(stray.begin() + 7, '!');
    PapiList<EventRecord> back;
    ByteReader r(stray.data(), stray.size());
    ASSERT_TRUE(papi_events_load(r, back));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.ItemAt(1)->a, -2);
    EXPECT_EQ(back.ItemAt(1)->b, 300);

    // The input ends after the first byte of the second value. The refused load leaves the two
    // events read before in place.
    const std::vector<uint8_t> cut = {'~', 5, 0, 0};
    ByteReader rc(cut.data(), cut.size());
    EXPECT_FALSE(papi_events_load(rc, back));
    EXPECT_EQ(back.Count(), 2);
}

}  // namespace
