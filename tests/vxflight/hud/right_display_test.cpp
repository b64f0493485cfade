// The right bottom display: the power test, the page repairs by kind of
// craft, the status code, colour and word of a carried craft, the support
// craft page with its selection, its status lines and rows, the power and
// crew pages, and the hit system the damage routines note for the board.
#include "tests/vxflight/hud/hud_fixture.h"

#include <cctype>

#include "host/win/crand.h"
#include "player_assets/papi_damage.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/scripts.h"

namespace {

using hudtest::HudFixture;

// Each test puts a page number in right_display, calls draw(), then reads the recorded texts and
// the fields the display has repaired. The second index of right_counters is the page: [1][5] is
// the selected support craft, [1][3] the power page's half, and [0][4] and [1][4] the crew page's
// part and row.
class RightDisplay : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        papi_damage_reset();
        // One slot for each kind of craft, so a test can make any of them the player's. A stopped
        // reactor alone brings up MALFUNCTION in place of a page, so all of them start running and
        // with their flags cleared.
        for (int i : {SLOT_COMMAND_CRAFT, 1, 17, 33, SLOT_ON_FOOT}) {
            craft_slots[i].reactor_running = 1;
            craft_slots[i].engines_running = 1;
            craft_slots[i].object_flags = 0;
            craft_slots[i].flags_5008 = 0;
            craft_slots[i].right_display = 0;
            std::memset(craft_slots[i].right_counters, 0, sizeof craft_slots[i].right_counters);
        }
        // Consumer 4 is the one the display's power test looks at, so it needs an allotment before
        // a page can appear.
        papi->values[4] = 5;
        // Craft status depends on the tally of people aboard as well as on the craft's state. The
        // tally must follow the change of crew, and tests that man or empty a craft later and read
        // its status call it again.
        no_crew();
        info_tally_crew_aboard();
    }
    void TearDown() override
    {
        // The damage tests lower system integrity, so it is made whole again for whatever runs
        // next.
        papi_damage_reset();
        HudFixture::TearDown();
    }
    // Draws the display as the composer does at 640 x 480.
    void draw()
    {
        // The list then holds the texts of a single frame. Pointers into it, such as those
        // value_at() and word_of() return, end with this call and must be fetched again after each
        // draw.
        recorder.drawn.clear();
        // The arguments are left, right, top and bottom. The page lies 2 units inside the frame,
        // which gives the inner rectangle 444..635 x 346..475 used by the position checks.
        hud_data_display(442, 637, 344, 477);
    }
    // The start of a text is enough: "FC-" finds the title of whichever fighter is selected.
    bool drew(const std::string& prefix) const { return recorder.find(prefix) != nullptr; }
    static craft_slot& ship() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    // The ARGB the recorder sees for a stored-palette index.
    static uint32_t text_argb(int index)
    {
        const uint32_t c = g2d_text_palette_colour(index);
        // The palette keeps red in the low byte and the recorder has it in the third, so red and
        // blue change places under a full alpha: 0x112233 becomes 0xFF332211.
        return 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    }
};

TEST_F(RightDisplay, PagesTheKindDoesNotOfferAreRepaired)
{
    // The mode is a byte, so 0xFF stands for -1. A mode outside the range resets to 0, which the
    // command craft keeps, while a person has no systems page and ends on 1. The pages 3 to 5
    // tried with a fighter, a shuttle or a person all end on 6.
    struct Case {
        const char* what;
        int slot, kind;
        uint8_t mode, after;
    } cases[] = {
        {"fighter, crew page: ACM at once", 1, KIND_FLAG_FIGHTER, 4, 6},
        {"fighter, power page: ACM", 1, KIND_FLAG_FIGHTER, 3, 6},
        {"shuttle, support page: ACM", 17, KIND_FLAG_SHUTTLE, 5, 6},
        {"other craft, systems kept", 33, KIND_FLAG_OTHER_CRAFT, 0, 0},
        {"person, systems: video link", SLOT_ON_FOOT, KIND_FLAG_ON_FOOT, 0, 1},
        {"person, crew page: ACM", SLOT_ON_FOOT, KIND_FLAG_ON_FOOT, 4, 6},
        {"command craft, mode 9: reset to systems", SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT, 9, 0},
        {"command craft, negative mode: reset", SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT, 0xFF, 0},
        {"person, mode 9: reset to the video link", SLOT_ON_FOOT, KIND_FLAG_ON_FOOT, 9, 1},
        {"command craft keeps every page", SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT, 4, 4},
    };
    for (const Case& c : cases) {
        craft_slot& s = craft_slots[c.slot];
        // The pages on offer depend on the kind flag, so exactly one may be set. A flag left from
        // the fixture would give the craft the pages of two kinds.
        for (uint8_t& k : s.kind_flags) k = 0;
        s.kind_flags[c.kind] = 1;
        s.right_display = c.mode;
        player_object = &s;
        draw();
        EXPECT_EQ(s.right_display, c.after) << c.what;
        // Shows that the repair was seen on a display with power, where pages are drawn.
        EXPECT_FALSE(drew("MALFUNCTION")) << c.what;
    }
}

TEST_F(RightDisplay, AnInvalidModeDrawsThePageOnlyFromTheNextFrame)
{
    // With a valid mode this frame would have shown a title, since selection 0 is the first
    // fighter. The empty list therefore comes from the repair.
    ship().right_display = 12;
    ship().display_stepped = 2;
    ship().right_counters[1][5] = 0;
    draw();
    EXPECT_TRUE(recorder.drawn.empty()) << "only the background in the frame of the repair";
    // The page is set by hand because the repair leaves the systems page, which has no title to
    // look for.
    ship().right_display = 5;
    draw();
    EXPECT_TRUE(drew("FC-1 (DEMO FIGHTER)"));
}

TEST_F(RightDisplay, WithoutPowerOnlyMalfunctionIsShown)
{
    ship().right_display = 5;
    // Consumer 4 keeps its 5 from SetUp, so the stopped reactor by itself is enough to refuse the
    // display.
    ship().reactor_running = 0;
    draw();
    ASSERT_TRUE(drew("MALFUNCTION"));
    EXPECT_FALSE(drew("FC-")) << "no page";
    const auto* t = recorder.find("MALFUNCTION");
    // The middle is 821 / 2 = 410, so a y from 398 to 422 passes. The margin leaves room for the
    // height of the font.
    EXPECT_NEAR(t->y, (346 + 475) / 2, 12) << "centred in the inner rectangle";
}

TEST_F(RightDisplay, CraftStatusColourAndWordFollowTheirTable)
{
    // Whereabouts code 745 means FC1. Without someone aboard, the code 6 below would read unmanned
    // instead of ready.
    crew(10, 59, 745);   // the pilot aboard fighter 1
    // HUD_OFFLINE is both the word of code 9 and the fallback for codes without a word of their
    // own, such as 0 and 42. The colour tells them apart: 79 for the real state, 4 for the
    // fallback.
    struct Case {
        int16_t code;
        int status, colour;
        const char* word;
    } cases[] = {
        {3, 3, 79, "HUD_DESTROYED"},     {6, 6, 10, "HUD_READY"},     {7, 7, 95, "HUD_READYING"},
        {8, 8, 111, "HUD_ENGINEERING"},  {9, 9, 79, "HUD_OFFLINE"},   {10, 10, 15, "HUD_DEPLOYED"},
        {13, 13, 8, "HUD_EJECTED"},      {16, 16, 4, "HUD_STOLEN"},   {0, 0, 4, "HUD_OFFLINE"},
        {42, 42, 4, "HUD_OFFLINE"},
    };
    for (const Case& c : cases) {
        // The state is addressed by group and index from 0, here group 1, first craft, while the
        // status functions take the craft slot. Both mean fighter 1.
        papi_craft_state(1, 0) = c.code;
        info_tally_crew_aboard();
        EXPECT_EQ(hud_craft_status(1), c.status) << c.code;
        EXPECT_EQ(hud_craft_status_colour(1), c.colour) << c.code;
        EXPECT_STREQ(hud_craft_status_text(1), c.word) << c.code;
    }
    // Unmanned is not a stored state: it is worked out from a ready craft with nobody in the
    // tally. The loop left code 42 behind, so ready has to be set again first.
    papi_craft_state(1, 0) = PAPI_CRAFT_READY;
    no_crew();
    info_tally_crew_aboard();
    EXPECT_EQ(hud_craft_status(1), HUD_CRAFT_UNMANNED) << "ready without its pilot";
    EXPECT_EQ(hud_craft_status_colour(1), 96);
    EXPECT_STREQ(hud_craft_status_text(1), "HUD_UNMANNED");
    // No state was stored for the command craft, and the crew has just been emptied: its status
    // does not depend on either.
    EXPECT_EQ(hud_craft_status(SLOT_COMMAND_CRAFT), 10) << "the command craft reads deployed";
    EXPECT_EQ(hud_craft_status_colour(SLOT_COMMAND_CRAFT), 15);
}

TEST_F(RightDisplay, OtherCraftStatusText)
{
    // Group 3 holds the other craft. This status function takes the index within the group, 0, and
    // not the craft slot 33.
    papi_craft_state(3, 0) = 3;
    EXPECT_STREQ(hud_other_craft_status_text(0), "HUD_DESTROYED");
    papi_craft_state(3, 0) = PAPI_CRAFT_READY;
    EXPECT_STREQ(hud_other_craft_status_text(0), "HUD_UNMANNED");
    // Code 883 is OC1, so after the tally this person counts as aboard the rover and ready no
    // longer turns into unmanned.
    crew(80, 91, 883);
    info_tally_crew_aboard();
    EXPECT_STREQ(hud_other_craft_status_text(0), "HUD_READY");
    // The crew is still aboard here; being manned matters to the ready state and leaves this one
    // alone.
    papi_craft_state(3, 0) = 1;
    EXPECT_STREQ(hud_other_craft_status_text(0), "HUD_AVAILABLE");
}

TEST_F(RightDisplay, SupportCraftSelectionWrapsOverTheThreeGroups)
{
    // The demo ship carries 2 fighters, 1 shuttle and 1 other craft.
    ship().right_display = 5;
    // The selection is one running number over all groups: 0 and 1 are fighters, 2 the shuttle, 3
    // the other craft. With four craft, 4 wraps to 0 and 0xFF, read as -1, wraps to 3. Unlike a
    // bad page number, a bad selection is repaired and drawn in the same frame.
    struct Case {
        uint8_t selection, after;
        const char* title;
    } cases[] = {
        {0, 0, "FC-1 (DEMO FIGHTER)"}, {1, 1, "FC-2 (DEMO FIGHTER)"}, {2, 2, "SC-1 (DEMO SHUTTLE)"},
        {3, 3, "OC-1 (DEMO ROVER)"},   {4, 0, "FC-1"},                {0xFF, 3, "OC-1"},
    };
    for (const Case& c : cases) {
        ship().right_counters[1][5] = c.selection;
        draw();
        EXPECT_TRUE(drew(c.title)) << int(c.selection);
        EXPECT_EQ(ship().right_counters[1][5], c.after) << int(c.selection);
    }
}

TEST_F(RightDisplay, SupportCraftRows)
{
    ship().right_display = 5;
    crew(10, 59, 745);   // pilot 1 in the pilot's seat of fighter 1
    // The loadout type picks the mission word: 2 gives HUD_PATROL, 0 gives HUD_STRIKE and no
    // loadout gives HUD_DEF.
    papi->fighters[0].SetLoadout(2);
    info_tally_crew_aboard();
    draw();
    EXPECT_TRUE(drew("HUD_READY"));
    EXPECT_TRUE(drew("HUD_CHARGE"));
    EXPECT_TRUE(drew("100%")) << "full charge";
    EXPECT_TRUE(drew("HUD_PATROL")) << "the first fighter's mission";

    // The mission is the fighter's loadout type.
    papi->fighters[0].SetLoadout(0);
    draw();
    EXPECT_TRUE(drew("HUD_STRIKE"));
    papi->fighters[0].loadout_type = CRAFT_LOADOUT_NONE;
    draw();
    EXPECT_TRUE(drew("HUD_DEF")) << "no loadout type";

    no_crew();
    info_tally_crew_aboard();
    draw();
    EXPECT_TRUE(drew("HUD_UNMANNED")) << "ready, nobody aboard";

    papi_craft_state(1, 0) = 3;
    draw();
    EXPECT_TRUE(drew("HUD_DESTROYED"));
    EXPECT_FALSE(drew("HUD_CHARGE")) << "a destroyed craft shows only title and status";

    // The shuttle: a class without cargo room reads 0 %.
    ship().right_counters[1][5] = 2;
    AssetClass* shuttle = asset_class_shuttle_class(player_asset_class(), 0);
    ASSERT_NE(shuttle, nullptr);
    // The class record itself is changed, so the capacity goes back right after the draw and
    // before the checks, where a failing ASSERT would leave the test early.
    const int capacity = shuttle->cargo_capacity;
    shuttle->cargo_capacity = 0;
    draw();
    shuttle->cargo_capacity = capacity;
    const auto* cargo = recorder.find("HUD_CARGO");
    ASSERT_NE(cargo, nullptr);
    bool zero = false;
    // Another row may also read 0%, so the text counts only at the height of the cargo label.
    for (const auto& t : recorder.drawn) zero |= t.text == "0%" && t.y == cargo->y;
    EXPECT_TRUE(zero) << "no division by an empty capacity";
}

TEST_F(RightDisplay, TheShuttleRowsNameWhatItsRecordCarries)
{
    ship().right_display = 5;
    ship().right_counters[1][5] = 2;   // SC-1
    papi->shuttles[0].other_craft = CRAFT_CARRIES_NONE;
    papi->shuttles[0].unit = CRAFT_CARRIES_NONE;
    draw();
    // Finds the value belonging to a label: same y, and 2 units right of the label's x. A missing
    // label or value gives "?", which matches none of the expected texts.
    const auto value = [&](const char* label) -> std::string {
        const auto* l = recorder.find(label);
        if (!l) return "?";
        for (const auto& t : recorder.drawn)
            if (t.y == l->y && t.x == l->x + 2) return t.text;
        return "?";
    };
    EXPECT_EQ(value("HUD_ATV"), "HUD_NONE");
    EXPECT_EQ(value("HUD_DRONE"), "HUD_NONE");

    // The record counts from 0 and the display from 1, so other craft 0 is shown as 1 and unit 2
    // as 3. The word in brackets is the state of the carried craft or unit itself.
    papi->shuttles[0].other_craft = 0;
    papi->shuttles[0].unit = 2;
    papi->units[2].state = CRAFT_DEPLOYED;
    papi_craft_state(3, 0) = 1;
    draw();
    EXPECT_EQ(value("HUD_ATV"), "1 (HUD_AVAILABLE)");
    EXPECT_EQ(value("HUD_DRONE"), std::string("3 (") + craft_state_text(CRAFT_DEPLOYED) + ")");
    // The rover's own page says where it is.
    ship().right_counters[1][5] = 3;
    draw();
    // The rover's record was not touched. Its page finds the shuttle by the other_craft index that
    // the shuttle carries, so both pages agree from one field.
    EXPECT_EQ(value("HUD_MISSION"), "ABOARD_SC-1");
    papi->shuttles[0].other_craft = CRAFT_CARRIES_NONE;
    papi->shuttles[0].unit = CRAFT_CARRIES_NONE;
}

TEST_F(RightDisplay, SupportCraftPageStaysEmptyOutsideTheCockpitView)
{
    ship().right_display = 5;
    view_state = 6;
    draw();
    EXPECT_FALSE(drew("FC-"));
}

TEST_F(RightDisplay, RadarMaskRowsLightByTheFilterWord)
{
    ship().right_display = 7;
    // Outside the fleet mode the page has ten rows. This filter has none of the category bits
    // 0x1C00, and still lights them all.
    ship().radar_mode = 0;
    ship().radar_filter = 0x63FD;
    draw();
    for (const char* key : {"HUD_RTM_PERSONNEL", "HUD_RTM_CRAFT", "HUD_RTM_RADAR", "HUD_RTM_TACTICAL",
                            "HUD_RTM_STRATEGIC", "HUD_RTM_FRIENDLY", "HUD_RTM_ENEMY", "HUD_RTM_MISSILEMINE",
                            "HUD_RTM_NAVIGATION", "HUD_RTM_MISC"}) {
        const auto* t = recorder.find(key);
        ASSERT_NE(t, nullptr) << key;
        EXPECT_EQ(t->colour, text_argb(111)) << key;
    }

    // In the fleet mode the same word is read through other bits. 0x20000 lights the fighters and
    // also the ALL and NONE rows, while 0x63FD, used further down, has no bit for these rows and
    // leaves all nine dark, ALL and NONE included.
    ship().radar_mode = 3;
    ship().radar_filter = 0x20000;
    draw();
    struct Row {
        const char* key;
        bool lit;
    } rows[] = {
        {"HUD_RTM_COMMAND_CRAFT", false}, {"HUD_RTM_FIGHTERS", true},       {"HUD_RTM_SHUTTLES", false},
        {"HUD_RTM_OTHER_CRAFTS", false},  {"HUD_RTM_PROBES", false},        {"HUD_RTM_PERSONNEL2", false},
        {"HUD_RTM_MINING_DRONES", false}, {"HUD_RTM_ALL", true},            {"HUD_RTM_NONE", true},
    };
    for (const Row& r : rows) {
        const auto* t = recorder.find(r.key);
        ASSERT_NE(t, nullptr) << r.key;
        EXPECT_EQ(t->colour, text_argb(r.lit ? 111 : 68)) << r.key;
    }
    EXPECT_FALSE(drew("HUD_RTM_MISC")) << "nine rows in fleet mode";
    ship().radar_filter = 0x63FD;
    draw();
    for (const Row& r : rows) EXPECT_EQ(recorder.find(r.key)->colour, text_argb(68)) << r.key;
}

TEST_F(RightDisplay, RadarMaskPlacement)
{
    // The block of ten rows is 120 high at 640 and 240 at 1280, with a left margin of 16 and 32.
    // Centring uses whole numbers: (346 + 475 - 120) / 2 = 350. The shuttle and the person get no
    // margin and no centring.
    struct Case {
        const char* what;
        int slot, kind, width, height, x, y;
    } cases[] = {
        // Inner rectangle 444..635 x 346..475.
        {"command craft, 640 x 480", SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT, 640, 480, 444 + 16,
         (346 + 475 - 120) / 2},
        {"command craft, 1280 x 960", SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT, 1280, 960, 444 + 32,
         (346 + 475 - 240) / 2},
        {"fighter, 640 x 480", 1, KIND_FLAG_FIGHTER, 640, 480, 444 + 16, (346 + 475 - 120) / 2},
        {"shuttle: the top-left corner", 17, KIND_FLAG_SHUTTLE, 640, 480, 444, 346},
        {"person: the top-left corner", SLOT_ON_FOOT, KIND_FLAG_ON_FOOT, 640, 480, 444, 346},
    };
    for (const Case& c : cases) {
        screen_width = c.width;
        screen_height = c.height;
        craft_slot& s = craft_slots[c.slot];
        for (uint8_t& k : s.kind_flags) k = 0;
        s.kind_flags[c.kind] = 1;
        s.right_display = 7;
        s.radar_mode = 0;
        player_object = &s;
        draw();
        // This is the top row, so its position is the corner of the whole block.
        const auto* first = recorder.find("HUD_RTM_PERSONNEL");
        ASSERT_NE(first, nullptr) << c.what;
        EXPECT_EQ(first->x, c.x) << c.what;
        EXPECT_EQ(first->y, c.y) << c.what;
    }
}

TEST_F(RightDisplay, SupportCraftStatusLineColours)
{
    ship().right_display = 5;
    // The page has its own words and colours, apart from those of hud_craft_status_text(): code 13
    // reads stolen here and ejected there, code 0 not scheduled instead of offline, and deployed
    // is drawn in 95 instead of 15. Code 6 reads unmanned because SetUp left no crew.
    struct Case {
        int16_t code;
        const char* word;
        int colour;
    } cases[] = {
        {0, "HUD_NOT_SCHED", 95},  {3, "HUD_DESTROYED", 79},    {7, "HUD_READYING", 95},
        {8, "HUD_ENGINEERING", 111}, {10, "HUD_DEPLOYED", 95},  {13, "HUD_STOLEN", 95},
        {6, "HUD_UNMANNED", 96},
    };
    for (const Case& c : cases) {
        papi_craft_state(1, 0) = c.code;
        draw();
        const auto* t = recorder.find(c.word);
        ASSERT_NE(t, nullptr) << c.code;
        EXPECT_EQ(t->colour, text_argb(c.colour)) << c.code;
    }
}

TEST_F(RightDisplay, AcmTimesByPhase)
{
    AcmRecord* const saved_current = acm_current;
    const int32_t saved_state = acm_state, saved_due = acm_due_minute;
    ship().right_display = 6;
    // The time on a label's row is recognised by its colon, which the empty form ---:--:-- has
    // too.
    auto value_at = [&](const char* label) -> const hudtest::TextRecorder::Text* {
        const auto* l = recorder.find(label);
        if (!l) return nullptr;
        for (const auto& t : recorder.drawn)
            if (t.y == l->y && t.text != l->text && t.text.find(':') != std::string::npos) return &t;
        return nullptr;
    };
    acm_current = nullptr;
    acm_state = 0;
    draw();
    for (const char* label : {"HUD_A_START", "HUD_A_END", "HUD_A_NEXT"}) {
        const auto* v = value_at(label);
        ASSERT_NE(v, nullptr) << label;
        EXPECT_EQ(v->text, "---:--:--") << label;
        EXPECT_EQ(v->colour, text_argb(8)) << label;
    }
    EXPECT_TRUE(drew("--------")) << "no theatre";

    AcmRecord acm;
    acm.region = -1;
    acm.phase_minutes[0] = 60;
    acm.phase_minutes[1] = 120;
    acm.phase_minutes[2] = 2880;
    acm_current = &acm;
    // Times are days, hours and minutes: 95 minutes is 000:01:35 and 1500 is 001:01:00. The state
    // picks the time that counts down to the due minute, and one overdue, as with -30, stays at
    // zero. Phases already past show zero in grey 8, and later ones show their planned length, so
    // 2880 minutes reads 002:00:00.
    struct Case {
        int32_t state, left;
        const char *start, *end, *next;
        int start_colour, end_colour, next_colour;
    } cases[] = {
        {2, 95, "000:00:00", "000:01:35", "002:00:00", 8, 79, 95},
        {1, -30, "000:00:00", "000:02:00", "002:00:00", 79, 95, 95},
        {3, 1500, "000:00:00", "000:00:00", "001:01:00", 8, 8, 99},
    };
    for (const Case& c : cases) {
        acm_state = c.state;
        // Set relative to the game's clock, so the minutes left are the same whatever time the
        // fixture's game shows.
        acm_due_minute = papi_game_minutes(papi) + c.left;
        draw();
        const char* texts[3] = {c.start, c.end, c.next};
        const int colours[3] = {c.start_colour, c.end_colour, c.next_colour};
        const char* labels[3] = {"HUD_A_START", "HUD_A_END", "HUD_A_NEXT"};
        for (int k = 0; k < 3; ++k) {
            const auto* v = value_at(labels[k]);
            ASSERT_NE(v, nullptr) << c.state << labels[k];
            EXPECT_EQ(v->text, texts[k]) << c.state << labels[k];
            EXPECT_EQ(v->colour, text_argb(colours[k])) << c.state << labels[k];
        }
    }
    // acm is a local of this test, so the global pointer must let go of it before the test
    // returns.
    acm_current = saved_current;
    acm_state = saved_state;
    acm_due_minute = saved_due;
}

// --- the power page ---------------------------------------------------------------------

class PowerPanel : public RightDisplay {
protected:
    void SetUp() override
    {
        RightDisplay::SetUp();
        // Comes after the base SetUp, which sets the page to 0.
        ship().right_display = 3;
        cls = player_asset_class();
        ASSERT_NE(cls, nullptr);
        // A copy, because consumers() empties and refills the list of the class itself; TearDown
        // puts it back.
        saved_consumers = cls->consumers;
    }
    void TearDown() override
    {
        cls->consumers = saved_consumers;
        RightDisplay::TearDown();
    }
    // A class of n consumers "C0" ... of maximum 10, each allotted 5.
    void consumers(int n)
    {
        cls->consumers.clear();
        for (int j = 0; j < n; ++j) {
            cls->consumers.push_back({"C" + std::to_string(j), 0, 10});
            papi->values[j] = 5;
        }
    }
    // The page alone (the display's power test reads consumer 4 by its name).
    void page()
    {
        recorder.drawn.clear();
        // Called past hud_data_display(), so the page gets the inner rectangle directly and no
        // power test or page repair comes before it.
        hud_power_panel(444, 635, 346, 475);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        // The digit after the C keeps out ordinary words that begin with that letter. Neighbouring
        // equal texts count once, so the result has one name for each row, in drawing order.
        for (const auto& t : recorder.drawn)
            if (t.text.size() > 1 && t.text[0] == 'C' && std::isdigit(static_cast<unsigned char>(t.text[1])) &&
                (out.empty() || out.back() != t.text))   // a shadow comes first
                out.push_back(t.text);
        return out;
    }
    AssetClass* cls = nullptr;
    std::vector<PowerConsumer> saved_consumers;
};

TEST_F(PowerPanel, TenConsumersToAPageOnTwoPages)
{
    // The page number is a byte that wraps over two pages: 2 goes back to the first and 0xFF, read
    // as -1, to the second. The second page is valid even when it is empty, as with 8 consumers.
    struct Case {
        int count, page;
        const char* header;
        int first, shown;
    } cases[] = {
        {14, 0, "(1)", 0, 10},
        {14, 1, "(2)", 10, 4},
        {8, 0, "(1)", 0, 8},
        {8, 1, "(2)", 0, 0},
        {14, 2, "(1)", 0, 10},      // stepped past the second page
        {14, 0xFF, "(2)", 10, 4},   // stepped below the first
    };
    for (const Case& c : cases) {
        consumers(c.count);
        ship().right_counters[1][3] = uint8_t(c.page);
        page();
        EXPECT_TRUE(drew(c.header)) << c.count << " " << c.page;
        EXPECT_EQ(ship().right_counters[1][3], c.header[1] == '1' ? 0 : 1);
        std::vector<std::string> want;
        for (int j = c.first; j < c.first + c.shown; ++j) want.push_back("C" + std::to_string(j));
        EXPECT_EQ(names(), want) << c.count << " " << c.page;
    }
}

TEST_F(PowerPanel, AllotmentColoursAndLayoutByScreenWidth)
{
    consumers(3);
    papi->values[1] = 0;
    page();
    const auto* header = recorder.find("HUD_POWER_SYSTEMS_STATUS");
    ASSERT_NE(header, nullptr);
    // Inner rectangle 444..635: labels end 28 % of its width from the right.
    const int right = 635, span = 635 - 444;
    EXPECT_EQ(header->x, right - 28 * span / 100) << "the anchor of right-aligned text";
    int zero_rows = 0, lit_rows = 0;
    for (const auto& t : recorder.drawn) {
        // Shadows are recorded as well; checking the colour counts each number once.
        if (t.text == "0") zero_rows += t.colour == text_argb(4);
        if (t.text == "5") lit_rows += t.colour == text_argb(99);
    }
    EXPECT_EQ(zero_rows, 1) << "an allotment of 0 in palette index 4";
    EXPECT_EQ(lit_rows, 2);

    screen_width = 1280;
    screen_height = 1024;
    page();
    header = recorder.find("HUD_POWER_SYSTEMS_STATUS");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->x, right - 40 * span / 100);
}

// --- the crew page ----------------------------------------------------------------------

class CrewPanel : public RightDisplay {
protected:
    void SetUp() override
    {
        RightDisplay::SetUp();
        ship().right_display = 4;
        // Undoes the empty crew of the base SetUp. Slots 0 to 8 are the nine officers, 9 to 16 the
        // eight pilots, and 744 is the code for on station.
        for (int slot = 0; slot <= 16; ++slot) crew(slot, 3, 744);
        // A damaged readout draws random numbers; a fixed seed gives every run the same ones.
        crt_srand(7);
    }
    // The word drawn right of a label (the portrait panel may draw the
    // label's text elsewhere too).
    const hudtest::TextRecorder::Text* word_of(const std::string& label) const
    {
        // Last first: a shadow comes before its text.
        for (auto l = recorder.drawn.rbegin(); l != recorder.drawn.rend(); ++l) {
            // A label drawn elsewhere, such as in the portrait panel, has no text 85 units to its
            // right, so the search goes on to the next match.
            if (l->text.compare(0, label.size(), label) != 0) continue;
            for (auto t = recorder.drawn.rbegin(); t != recorder.drawn.rend(); ++t)
                if (t->y == l->y && t->x == l->x + 85) return &*t;
        }
        return nullptr;
    }
    static constexpr const char* OFFICERS[] = {"HUD_OFF_SELF",     "HUD_OFF_FLIGHT",  "HUD_OFF_NAVIGATOR",
                                               "HUD_OFF_COMMS",    "HUD_OFF_COMBAT",  "HUD_OFF_TACTICAL",
                                               "HUD_OFF_MEDICAL",  "HUD_OFF_RESEARCH", "HUD_OFF_CHIEF_ENG"};
};

TEST_F(CrewPanel, NineOfficersOnStationReadTrueAtFullCondition)
{
    // One frame could be right by luck. Over 20 frames a readout at full condition must not give a
    // single wrong word.
    for (int frame = 0; frame < 20; ++frame) {
        draw();
        for (const char* label : OFFICERS) {
            const auto* w = word_of(label);
            ASSERT_NE(w, nullptr) << label;
            EXPECT_EQ(w->text, "HUD_ON_STATION") << label;
            EXPECT_EQ(w->colour, text_argb(95));
            EXPECT_EQ(recorder.find(label)->colour, text_argb(15));
        }
    }
    ship().right_counters[0][4] = 1;
    draw();
    for (int slot = 9; slot <= 16; ++slot) {
        const auto* w = word_of("Crew " + std::to_string(slot));
        ASSERT_NE(w, nullptr) << "the pilots by their names";
        EXPECT_EQ(w->text, "HUD_ON_STATION");
    }
}

TEST_F(CrewPanel, WhereaboutsOfEveryCode)
{
    // Craft numbers are the distance from the start of a range: 747 - 744 = 3 and 760 - 744 = 16.
    // Fighters have a second range, where 763 - 760 = 3 is FC3 again, and 898 - 882 = 16 gives
    // OC16. A code in no range, such as -1, reads in transit.
    struct Case {
        int code;
        const char* word;
        int colour;
    } cases[] = {
        {744, "HUD_ON_STATION", 95}, {747, "FC3", 95},          {763, "FC3", 95},
        {760, "FC16", 95},           {777, "HUD_ESCAPE_POD", 95}, {841, "HUD_TRANSPORTER", 95},
        {842, "SC1", 95},            {858, "HUD_IN_TRANSIT", 2}, {859, "HUD_DEPLOYED", 95},
        {860, "HUD_MEDIBAY", 9},     {861, "HUD_BRIG", 95},      {862, "HUD_ESCAPED", 95},
        {883, "OC1", 95},            {898, "OC16", 95},          {0x7FFF, "HUD_QUARTERS", 2},
        {-1, "HUD_IN_TRANSIT", 2},
    };
    // Each text comes with its shadow first: the label is text 1, the word 3.
    for (const Case& c : cases) {
        crew(2, 3, int16_t(c.code));
        recorder.drawn.clear();
        // The last argument is the condition of the readout. At 100 the code is shown as it is,
        // which the table needs.
        hud_crew_whereabouts(2, "POST", 10, 20, 100);
        ASSERT_EQ(recorder.drawn.size(), 4u) << c.code;
        EXPECT_EQ(recorder.drawn[3].text, c.word) << c.code;
        EXPECT_EQ(recorder.drawn[3].colour, text_argb(c.colour)) << c.code;
    }
    // The flags win over the whereabouts: the code stays 744, yet on station is not shown. With
    // two flags set, dead comes before suspended.
    struct Flagged {
        uint16_t flags;
        const char* word;
    } flagged[] = {{CREW_DEAD, "HUD_DEAD"}, {CREW_CLONING, "HUD_CLONING"}, {CREW_SUSPENDED, "HUD_SUSPENDED"},
                   {CREW_DEAD | CREW_SUSPENDED, "HUD_DEAD"}};
    for (const Flagged& f : flagged) {
        crew(2, 3, 744)->flags = f.flags;
        recorder.drawn.clear();
        hud_crew_whereabouts(2, "POST", 10, 20, 100);
        ASSERT_EQ(recorder.drawn.size(), 4u);
        EXPECT_EQ(recorder.drawn[3].text, f.word);
        EXPECT_EQ(recorder.drawn[3].colour, text_argb(8));
    }
    // A dimmed post's label is grey; an empty slot reads ABSENT under a
    // bright label.
    crew(2, 3, 744)->dim = 1;
    recorder.drawn.clear();
    hud_crew_whereabouts(2, "POST", 10, 20, 100);
    EXPECT_EQ(recorder.drawn[1].colour, text_argb(8));
    replace_crew(papi->crew[2], nullptr);
    recorder.drawn.clear();
    hud_crew_whereabouts(2, "POST", 10, 20, 100);
    ASSERT_EQ(recorder.drawn.size(), 4u);
    EXPECT_EQ(recorder.drawn[1].colour, text_argb(15));
    EXPECT_EQ(recorder.drawn[3].text, "ABSENT");
    EXPECT_EQ(recorder.drawn[3].colour, text_argb(8));
    recorder.drawn.clear();
    // Slot 3 still has its crew member from SetUp, so the empty list is due to the condition and
    // not to an empty slot.
    hud_crew_whereabouts(3, "POST", 10, 20, 0);
    EXPECT_TRUE(recorder.drawn.empty()) << "nothing at condition 0";
}

TEST_F(CrewPanel, PageAndRowRepairs)
{
    // Officers have rows 0 to 8 on page 0, pilots rows 0 to 7 on page 1. Leaving a page by a row
    // lands on the nearest end of the other one. A page number out of range drops the row: below 0
    // goes to the very last row, past the end to the first officer.
    struct Case {
        const char* what;
        bool pilots;
        int page, row, page_after, row_after;
    } cases[] = {
        {"last officer stepped down: first pilot", true, 0, 9, 1, 0},
        {"first officer stepped up: last pilot", true, 0, -1, 1, 7},
        {"first pilot stepped up: last officer", true, 1, -1, 0, 8},
        {"last pilot stepped down: first officer", true, 1, 8, 0, 0},
        {"negative page", true, -1, 3, 1, 7},
        {"page past the pilots", true, 2, 3, 0, 0},
        {"rows kept", true, 1, 5, 1, 5},
        {"no pilots: down wraps onto the officers", false, 0, 9, 0, 0},
        {"no pilots: up to the last officer", false, 0, -1, 0, 8},
        {"no pilots: negative page", false, -1, 2, 0, 8},
        {"no pilots: no pilot page", false, 1, 2, 0, 0},
    };
    AssetClass* cls = player_asset_class();
    const std::vector<int32_t> callsigns = cls->pilot_callsigns;
    ASSERT_FALSE(callsigns.empty()) << "the demo ship has pilots";
    for (const Case& c : cases) {
        // A class without callsigns has no pilot page, so each step that would reach it stays
        // among the officers.
        cls->pilot_callsigns = c.pilots ? callsigns : std::vector<int32_t>{};
        ship().right_counters[0][4] = uint8_t(c.page);
        ship().right_counters[1][4] = uint8_t(c.row);
        draw();
        // The counters are unsigned bytes that hold -1 as 0xFF; the cast makes a value left
        // unrepaired show as -1 in a failure.
        EXPECT_EQ(static_cast<int8_t>(ship().right_counters[0][4]), c.page_after) << c.what;
        EXPECT_EQ(static_cast<int8_t>(ship().right_counters[1][4]), c.row_after) << c.what;
    }
    cls->pilot_callsigns = callsigns;
}

TEST_F(CrewPanel, ADamagedReadoutLiesAboutNeighbouringCodes)
{
    papi_damage_system(12, 40);
    ASSERT_EQ(papi_system_integrity(PAPI_GROUP_SHIP, 0, 12), 60);
    int rows = 0, wrong = 0;
    for (int frame = 0; frame < 200; ++frame) {
        draw();
        for (const char* label : OFFICERS) {
            const auto* w = word_of(label);
            ASSERT_NE(w, nullptr) << "60 % never blanks the rows";
            ++rows;
            // Some of the misreadings shift the code by nothing and still give the true word. They
            // cannot be seen here, so the share counted as wrong is a little below the share
            // misread.
            if (w->text == "HUD_ON_STATION") continue;
            ++wrong;
            // Shifted by at most 10: 734-743 in transit, 745-754 FC1-FC10.
            const bool near = w->text == "HUD_IN_TRANSIT" ||
                              (w->text.size() >= 3 && w->text.compare(0, 2, "FC") == 0 && std::stoi(w->text.substr(2)) <= 10);
            EXPECT_TRUE(near) << w->text;
        }
    }
    // 39 % of the reads go wrong, 10 in 11 of them to another code.
    EXPECT_GT(wrong, rows * 25 / 100);
    EXPECT_LT(wrong, rows * 45 / 100);

    papi_damage_system(12, 45);   // 15 %: the rows vanish when the threshold passes it
    int blank = 0;
    for (int frame = 0; frame < 100; ++frame) {
        draw();
        blank += word_of("HUD_OFF_SELF") == nullptr;
    }
    // The rows must come and go: a readout that is blank in every frame, or in none, fails these
    // limits.
    EXPECT_GT(blank, 40);
    EXPECT_LT(blank, 80);
}

// --- the system board: the damage routines note the hit system ---------------------------

TEST_F(RightDisplay, AHitOnASystemIsNotedForTheBoard)
{
    craft_slot& s = ship();
    s.last_damaged_system = -1;
    s.damage_highlight_ms = 0;
    // There are no shields to take the hit, and a hull of 1000 is far more than the 40 points of
    // damage, so the ship survives it.
    s.shields = 0;
    s.hull = s.hull_max = 1000;
    s.system_control[SYSCTL_DAMAGE] = 0;
    // The system that is hit is chosen at random. The checks therefore accept any index from 0 to
    // 64 and leave open which one it was.
    crt_srand(3);
    ship_take_damage(&s, 40, 1);
    EXPECT_GE(s.last_damaged_system, 0);
    EXPECT_LT(s.last_damaged_system, 65);
    // The time in milliseconds the board starts from when it shrinks the icon into its cell; the
    // board takes each frame's time off it.
    EXPECT_EQ(s.damage_highlight_ms, 500);
    // Ties the note to the damage: the noted system must be one that really lost integrity.
    EXPECT_LT(papi_system_integrity(PAPI_GROUP_SHIP, 0, s.last_damaged_system), 100);
}

}  // namespace
