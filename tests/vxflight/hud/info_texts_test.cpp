// Race, caste, rank, order and flight-mode texts. No language file is
// loaded: a looked-up text is its key.
#include "player_assets/papi_util.h"
#include "tests/vxflight/hud/hud_fixture.h"

#include "vxflight/dynamics/probes.h"
#include "vxflight/shell/mainloop.h"

namespace {

using hudtest::HudFixture;

// Loads the race and caste names before each test, because the names and the look-ups by name
// depend on them; the codes and titles are checked alongside.
class InfoTexts : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        info_race_names_load();
        info_caste_names_load();
    }
};

TEST_F(InfoTexts, CodesAndNamesByIndex)
{
    EXPECT_STREQ(race_code(1), "TER");
    EXPECT_STREQ(race_code(15), "---");
    EXPECT_STREQ(race_code(-1), "---");
    EXPECT_STREQ(caste_code(22), "ANY");
    EXPECT_STREQ(caste_code(23), "---");
    EXPECT_STREQ(race_name(1), "INFO_R_TER");
    // Index 14 already holds a plain text and not a key, so loading the names leaves it as it is.
    EXPECT_STREQ(race_name(14), "UNEXPLORED") << "not looked up";
    EXPECT_STREQ(caste_name(20), "INFO_U_HARMLESS");
    EXPECT_STREQ(caste_name(40), "---");
}

TEST_F(InfoTexts, LookupByNameIgnoresCase)
{
    EXPECT_EQ(race_by_name("info_r_ter"), 1);
    EXPECT_EQ(race_by_name("INFO_R_TER"), 1);
    EXPECT_EQ(race_by_name("Unexplored"), 14);
    // An unknown or null name gives 15, and 23 for castes: the indices whose code is the dashes,
    // so a failed look-up can still be printed.
    EXPECT_EQ(race_by_name("Nobody"), 15);
    EXPECT_EQ(race_by_name(nullptr), 15);
    EXPECT_EQ(caste_by_name("info_u_mil"), 0);
    EXPECT_EQ(caste_by_name("nothing"), 23);
}

TEST_F(InfoTexts, RankTitlesByCareer)
{
    // The last three rows lie outside the table, by rank, by career and by a negative rank. They
    // give an empty string, never null.
    const struct {
        int career, rank;
        const char* title;
    } cases[] = {
        {0, 0, "CMDR"},   {0, 4, "SUP. CMDR"}, {1, 1, "LIEUTENANT"}, {2, 4, "CMDR"},
        {5, 0, "PRIVATE"}, {9, 4, "CMD. SERGEANT"}, {1, 5, ""},     {10, 0, ""}, {0, -1, ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(info_rank_name(c.career, c.rank), c.title) << c.career << "/" << c.rank;
    papi->career = 3;
    papi->rank = 2;
    EXPECT_STREQ(info_player_rank_name(), "CORPORAL");
    EXPECT_STREQ(info_career_code(9), "SFM");
    EXPECT_STREQ(info_career_code(10), "");
}

TEST_F(InfoTexts, WaypointActionTexts)
{
    // 176 and 245 are the outermost codes with a text; 175, 246 and 300 lie beyond them. Codes
    // such as 200 or 240 fall inside that span but have no order of their own, and read the same
    // as those outside.
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {176, "INFO_WS_COL_DRN5"}, {199, "INFO_WS_COL_OC16"}, {200, "UNASSIGNED"}, {206, "UNASSIGNED"},
        {232, "UNASSIGNED"},       {237, "INFO_WS_HALT"},     {240, "UNASSIGNED"}, {245, "INFO_WP_LAND"},
        {175, "UNASSIGNED"},       {246, "UNASSIGNED"},       {300, "UNASSIGNED"}, {221, "INFO_WS_COL_DRN4"},
    };
    for (const auto& c : cases) EXPECT_STREQ(info_wing_order_text(c.code), c.text) << c.code;
}

TEST_F(InfoTexts, ProbeTexts)
{
    probe_slot slot;
    // Cleared first, since the test sets just state and item and the texts should not depend on
    // the other fields.
    probe_slot_clear(&slot);
    slot.state = 3;
    EXPECT_STREQ(info_probe_state_text(&slot), "INFO_PS_ORB");
    slot.state = 7;
    EXPECT_STREQ(info_probe_state_text(&slot), "INFO_PS_DEF");
    slot.item = 197;
    char label[40];
    // The index counts from 0 and the label from 1, so 2 is shown as 3. An item without a short
    // name leaves the label ending in its space.
    info_probe_label(label, sizeof label, &slot, 2);
    EXPECT_STREQ(label, "INFO_PROBE 3 INFO_SPMR");
    slot.item = 5;
    info_probe_label(label, sizeof label, &slot, 0);
    EXPECT_STREQ(label, "INFO_PROBE 1 ");
}

TEST_F(InfoTexts, TimeCompressionAndClock)
{
    const int8_t saved = time_compression;
    // The value is a power of two: 5 gives 2^5 = 32, and -3 gives a division by 8. One step past
    // the ends, at 6 and -4, the text is empty.
    const struct {
        int8_t shift;
        const char* text;
    } cases[] = {{0, "x1"}, {5, "x32"}, {-1, "/2"}, {-3, "/8"}, {6, ""}, {-4, ""}};
    for (const auto& c : cases) {
        time_compression = c.shift;
        EXPECT_STREQ(info_time_compression_text(), c.text) << int(c.shift);
    }
    time_compression = saved;
    papi->game_minutes = 0;
    char clock[32];
    blink_750 = 0;
    info_format_game_time(clock, sizeof clock);
    EXPECT_STREQ(clock, format_game_time(0));
    blink_750 = 1;
    info_format_game_time(clock, sizeof clock);
    // The expected text is built from the steady one by blanking its first colon, so the check
    // does not depend on the time format.
    std::string steady = format_game_time(0);
    steady[steady.find(':')] = ' ';
    EXPECT_EQ(std::string(clock), steady) << "the first colon blinks";
    blink_750 = 0;
    // papi is global and used throughout the tests, so it is set to null for one check and then
    // put back.
    PlayerAssets* kept = papi;
    papi = nullptr;
    game_minute = 77;
    EXPECT_EQ(info_game_minutes(), 77) << "the main loop's clock without the asset object";
    papi = kept;
}

TEST_F(InfoTexts, FlightModeWordTakesTheFirstRuleThatApplies)
{
    craft_slot& s = craft_slots[SLOT_COMMAND_CRAFT];
    // It only has to be a non-null holder. The tow is tested before the engines, or the word would
    // be OFF here.
    dynamic holder;
    s.engines_running = 0;
    s.tractor_holder = &holder;
    EXPECT_STREQ(hud_flight_mode_word(), " TOWED ") << "towed with engines off";
    s.tractor_holder = nullptr;
    EXPECT_STREQ(hud_flight_mode_word(), " OFF ");
    // With the engines on and no special state there is no word at all: the result is null, not an
    // empty string.
    s.engines_running = 1;
    EXPECT_EQ(hud_flight_mode_word(), nullptr);
    s.lift_mode = 1;
    EXPECT_STREQ(hud_flight_mode_word(), " VTOL ");
    s.lift_mode = 0;
    // LAND takes both settings: the surface region and a tactical value of 15, which is reset
    // before the next rule is tried.
    s.region_ptr = &surface;
    s.tactical = 15;
    EXPECT_STREQ(hud_flight_mode_word(), " LAND ");
    s.tactical = 0;
    s.kind_flags[KIND_FLAG_OTHER_CRAFT] = 1;
    EXPECT_STREQ(hud_flight_mode_word(), " C");
    // Both modes are switched on together for the W, and both are globals, so they are switched
    // off again below.
    other_craft_drive_mode = 1;
    turret_control_mode_2 = 1;
    EXPECT_STREQ(hud_flight_mode_word(), " W");
    other_craft_drive_mode = 0;
    turret_control_mode_2 = 0;
    s.kind_flags[KIND_FLAG_OTHER_CRAFT] = 0;
    s.region_ptr = &space;
    player_object = nullptr;
    EXPECT_EQ(hud_flight_mode_word(), nullptr);
}

}  // namespace
