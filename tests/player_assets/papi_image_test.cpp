// The player asset object's 75,626-byte image: the fields at their offsets,
// the references written as 0, a new game's image read back and written
// again unchanged, and a short image refused with the object left as it was.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "player_assets/papi_image.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

// Fills a PlayerAssets object with chosen values, writes it with papi_write_object and picks the
// bytes apart directly, so the layout is checked without leaning on the reading code. The
// PapiImageGame cases then pass such bytes to papi_read_object and, where the read succeeds,
// compare a second write with the first. Their fixture puts its own new game in the global papi
// and fills the global class table, which the reading object needs to find its class again;
// TearDown undoes both.
std::vector<uint8_t> image_of(const PlayerAssets& p)
{
    ByteWriter out;
    papi_write_object(p, out);
    return out.bytes();
}

// Reads up to the first zero byte, so the field at offset must hold its terminator.
std::string text_at(const std::vector<uint8_t>& b, size_t offset)
{
    return std::string(reinterpret_cast<const char*>(b.data() + offset));
}

TEST(PapiImage, FieldsStandAtTheirOffsets)
{
    PlayerAssets p;
    p.player_name = "Ada Rook";
    p.profile_slot = 7;
    p.time_records.violations = 3;
    p.game_minutes = 18544140;
    p.log_line_minutes = 180;
    p.items[5] = 12;
    p.values[3] = 9;
    p.bay_free[1] = 1500;
    // values starts at 966 with 2-byte entries, so index 24 lands at 966 + 48 = 1014 and index 44
    // at 966 + 88 = 1054. bay_free[1] at 1008 lies before both, where the same stride would put
    // index 21.
    p.values[24] = 269;
    p.values[44] = 196;
    p.launcher_slots[2] = 288;
    p.transporter_store[10] = 4;
    p.transporter_free = 1400;
    p.device_states[1] = 2;
    p.new_game_mark = 1;
    p.race = 5;
    p.caste = 6;
    p.career = 4;
    p.sex = 1;
    p.command_ship = 1;
    p.rank = 3;
    p.game_mode = GAME_MODE_CAMPAIGN;
    p.status = 2;
    // Needs more than 32 bits: a 4-byte write would keep the 2 and lose the high word, which the
    // 8-byte row at 2083 catches.
    p.money = 0x1'0000'0002ull;
    p.salary = 125000;
    p.elapsed_minutes = 77;
    p.experience = 5000;
    p.start_region = "EARTHZ";
    p.self_model = "self.3d";
    p.portrait = "officer_tcmdr_m.tga";
    p.ship_model = "icmk2.3d";
    p.asset_class = "CASE SHIP";
    p.launch_base = "FLEETCOMHQ";
    p.launch_zone = "ALPHA";
    p.launch_scene = "SCENE";
    p.current_craft_kind = 3;
    p.current_craft_number = 2;
    p.scenario_file = "cmdr_R0000";
    p.start_object = "OUTPOST";
    p.home_region = "HOME";
    p.spare_texts[21] = "LAST";
    p.dock_location = "LUNA";
    p.lost_craft_word = 6;
    p.asset_name = "Ember";
    p.medals[7] = 8;
    p.deck_alerts[3] = 1;
    // The last locker word: 3629 + 2 * 461 = 4551, and the next field starts at 4553.
    p.locker[461] = -2;
    p.jettison_request = 1;
    p.fighters[1].number = 41;
    p.ship_systems[2].system_number = 42;
    p.shuttles[15].number = 43;
    p.other_craft[3].number = 44;
    p.units[15].place_id = 45;
    p.time_records.upgrade_levels[3] = 3;
    p.reactor_setting = 90;
    p.auxiliary_setting = 10;
    p.market_price_index = 105;
    p.unlimited_stock = 1;
    p.tow_due_minute = 1000;
    p.tow_requests = 2;
    p.tow_state = 1;
    p.ready_marine_work = 9;
    p.current_destination = "EARTHZ";
    p.navpoint = "MARSZ";
    p.jump_navpoint = "SOLZ";
    p.ship_condition = SHIP_CONDITION_RED;
    p.probe_states[9] = CRAFT_OFFLINE;
    p.reactor_warnings = 4;
    p.bay_leaks = 5;
    p.fighter_bays[15] = 255;
    p.deck_timers[3] = 600;
    p.time_records.pending_minutes = 30;
    p.saved_screen = 11;
    p.instant_action_entered = 1;
    // Set to a real class so that the 0 expected at 75622 proves the pointer is dropped on
    // writing, not merely that it was null.
    p.asset_class_cache = &asset_fixture::fixed_power_class();

    const std::vector<uint8_t> b = image_of(p);
    // Fatal on a wrong size, because the rows below index the buffer up to its last bytes without
    // a bounds check.
    ASSERT_EQ(b.size(), PAPI_IMAGE_SIZE);
    // A sum as offset is start, index times entry size, then place in the record:
    // ship_systems[2].system_number is 19466 + 2 * 52 + 16. The blocks adjoin, as with 16 fighters
    // of 870 bytes from 5546 ending at 19466, so a record that changes size moves the fields
    // behind it.
    const struct {
        size_t offset;
        int width;   // 1, 2, 4 (signed) or 8 bytes
        int64_t value;
    } fields[] = {
        {28, 2, 7}, {30, 2, 3}, {32, 4, 18544140}, {36, 2, 180}, {38 + 10, 2, 12}, {966 + 6, 2, 9},
        {1006 + 2, 2, 1500}, {1014, 2, 269}, {1054, 2, 196}, {1074 + 4, 2, 288}, {1094 + 20, 2, 4},
        {2018, 2, 1400}, {2020 + 4, 4, 2}, {2060, 1, 1}, {2061, 2, 5}, {2063, 2, 6}, {2065, 2, 4}, {2067, 2, 1},
        {2069, 2, 1}, {2071, 2, 3}, {2073, 2, 1}, {2075, 2, 2}, {2083, 8, 0x1'0000'0002ll}, {2091, 4, 125000},
        {2095, 4, 77}, {2099, 4, 5000}, {2299, 4, 3}, {2303, 2, 2}, {3579, 2, 6}, {3609 + 14, 2, 8},
        {3625 + 3, 1, 1}, {3629 + 922, 2, -2}, {4557, 1, 1}, {5546 + 870 + 4, 2, 41}, {19466 + 104 + 16, 2, 42},
        {22846 + 15 * 1561, 2, 43}, {47822 + 3 * 1683, 2, 44}, {74750 + 15 * 45 + 43, 2, 45}, {75473, 1, 3},
        {75474, 2, 90}, {75476, 2, 10}, {75482, 4, 105}, {75486, 2, 1}, {75492, 4, 1000}, {75496, 2, 2},
        {75498, 2, 1}, {75500, 2, 9}, {75538, 2, 3}, {75542 + 18, 2, 9}, {75562, 2, 4}, {75564, 2, 5},
        {75578 + 15, 1, 255}, {75594 + 12, 4, 600}, {75610, 2, 30}, {75612, 2, 11}, {75618, 4, 1},
        // References: the on-foot inventory, a crew object, the market, the
        // three lists and the cached class.
        {4553, 4, 0}, {4558, 4, 0}, {4558 + 986, 2, 0}, {75478, 4, 0}, {75566, 4, 0}, {75570, 4, 0},
        {75574, 4, 0}, {75622, 4, 0},
    };
    for (const auto& f : fields) {
        const uint8_t* at = b.data() + f.offset;
        // A single byte is taken unsigned, so fighter_bays[15] compares as 255 and not -1, while
        // the 2-byte read keeps the sign that locker[461] = -2 needs.
        const int64_t got = f.width == 1 ? int64_t(at[0])
                            : f.width == 2 ? int64_t(bytes_get<int16_t>(at))
                            : f.width == 4 ? int64_t(bytes_get<int32_t>(at))
                                           : int64_t(bytes_get<uint64_t>(at));
        EXPECT_EQ(got, f.value) << "offset " << f.offset;
    }
    // start_object and home_region are entries 0 and 2 of a run of 50-byte fields from 2317, and
    // spare_texts begins at entry 3, which puts spare_texts[21] at entry 24.
    const struct {
        size_t offset;
        const char* text;
    } texts[] = {
        {0, "Ada Rook"},       {2105, "EARTHZ"},     {2121, "self.3d"},      {2153, "officer_tcmdr_m.tga"},
        {2185, "icmk2.3d"},    {2217, "CASE SHIP"},  {2235, "FLEETCOMHQ"},   {2251, "ALPHA"},
        {2275, "SCENE"},       {2305, "cmdr_R0000"}, {2317, "OUTPOST"},      {2417, "HOME"},
        {2317 + 24 * 50, "LAST"}, {3567, "LUNA"},    {3581, "Ember"},        {75502, "EARTHZ"},
        {75514, "MARSZ"},      {75526, "SOLZ"},
    };
    for (const auto& t : texts) EXPECT_EQ(text_at(b, t.offset), t.text) << "offset " << t.offset;
    for (size_t unused : {962u, 75540u, 75614u}) EXPECT_EQ(bytes_get<int16_t>(b.data() + unused), 0) << unused;
}

// A text longer than its field keeps its first width - 1 characters and its
// terminator.
TEST(PapiImage, LongTextsAreCutToTheirFields)
{
    PlayerAssets p;
    p.scenario_file = "a_scenario_name_too_long";
    const std::vector<uint8_t> b = image_of(p);
    EXPECT_EQ(text_at(b, 2305), "a_scenario_");
    // The 12-byte field ends at 2316 with its terminator. 2317 is the first byte of start_object,
    // left empty here, so a text that ran over would show up in it.
    EXPECT_EQ(b[2317], 0);
}

class PapiImageGame : public asset_fixture::DataFolder {
protected:
    PlayerAssets* saved = nullptr;
    void SetUp() override
    {
        DataFolder::SetUp();
        // Kept so that TearDown can hand the global back to whatever ran before.
        saved = papi;
        const std::string assets = asset_fixture::demo_assets_text();
        asset_class_table.Parse(assets.c_str());
        // The classes have to be parsed and resolved before papi_new_game, which builds the crew
        // and craft from the player's class.
        asset_class_table.ResolveAll();
        papi = papi_reset();
        papi_new_game(papi, 33);
        papi->player_name = "Ada Rook";
    }
    void TearDown() override
    {
        // Deleted while papi still points at the fixture's object; restoring saved first would
        // delete the wrong one. The class table is cleared later, since the object caches a
        // pointer into it.
        papi_delete(papi, 1);
        papi = saved;
        // papi_new_game sets this flag to 1, and it is global, so it would carry over into the
        // next test.
        papi_new_career_flag = 0;
        asset_class_table.Clear();
        DataFolder::TearDown();
    }
};

TEST_F(PapiImageGame, ANewGamesImageReadsBackAndWritesAgainUnchanged)
{
    const std::vector<uint8_t> first = image_of(*papi);
    ASSERT_EQ(first.size(), PAPI_IMAGE_SIZE);
    PlayerAssets* other = papi_reset();
    papi_new_game(other, 2);   // crew, locations and lists of its own
    other->player_name = "someone else";
    // A wrong class on purpose: the check against ClassAt(0) passes only if the read replaces the
    // cached pointer.
    other->asset_class_cache = &asset_fixture::fixed_power_class();
    ByteReader in(first.data(), first.size());
    ASSERT_TRUE(papi_read_object(*other, in));
    EXPECT_TRUE(in.at_end());
    // References are 0 in both images, so equal bytes say nothing about pointers; the checks on
    // class, location and power link below cover those.
    EXPECT_EQ(image_of(*other), first);
    EXPECT_EQ(other->player_name, "Ada Rook");
    EXPECT_EQ(other->profile_slot, 33);
    EXPECT_EQ(other->asset_class_cache, asset_class_table.ClassAt(0)) << "found again by the model";
    // The systems stand in the reading object's own locations, life
    // support powered from its own allotments.
    EXPECT_EQ(other->ship_systems[1].location, other->locations.ItemAt(3));
    // The link must point into this object's values. One into papi's array would follow the wrong
    // game and dangle once papi is deleted.
    EXPECT_EQ(other->ship_systems[14].power_link, &other->values[papi_system_index(other, 1)]);
    papi_delete(other, 1);
}

TEST_F(PapiImageGame, AShortImageIsRefusedAndChangesNothing)
{
    std::vector<uint8_t> b = image_of(*papi);
    b.pop_back();
    PlayerAssets p;
    // Both values differ from those in the image, so even a partial read before the refusal would
    // be noticed.
    p.player_name = "Kept";
    p.game_minutes = 5;
    ByteReader in(b.data(), b.size());
    EXPECT_FALSE(papi_read_object(p, in));
    // The reader has not moved either, so the size is settled before anything is consumed.
    EXPECT_EQ(in.pos(), 0u);
    EXPECT_EQ(p.player_name, "Kept");
    EXPECT_EQ(p.game_minutes, 5);
    ByteReader empty(nullptr, 0);
    EXPECT_FALSE(papi_read_object(p, empty));
}

}  // namespace
