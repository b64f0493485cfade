// The Roster screen: the crew lists' page records, the row texts, packed
// rows in one or two blocks, the scroll arrows, the portraits by hover, the
// statistics and medals panels by career, caste and game mode, the crew head
// count, and the tab picker shared with the Tactical crew page.
#include <algorithm>
#include <string>
#include <vector>

#include "frontend/crew_page.h"
#include "frontend/roster.h"
#include "frontend/tactical.h"
#include "player_assets/assetclass.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crew_workers.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_util.h"
#include "tests/frontend/frontend_fixture.h"
#include "vxflight/shell/msgtree.h"

namespace {

using fetest::Frontend;
using fetest::next_pass;
using fetest::passes;
using Text = fetest::RecordingRenderer::Text;

// Drives the Roster screen's code with a recording renderer and checks what it draws, which
// hotspots it adds and which globals it changes. The fixture parses this crew text into its own
// asset class and builds a crew from it. The tests then show a page or call a row builder and read
// back the recorded texts, lines and blits. Hotspots are looked up by layer and result, and their
// callbacks are called directly. The recording grows with each draw, so a test that draws twice
// calls renderer.forget() before counting again.
constexpr const char* FULL_CREW =
    "CREW { Officer, 8, 8, CE, FO, CMO, NO, CO, MO, RE, TO}\n"
    "CREW { Pilot, 2, 4, Scorpion, Nightwing}\n"
    "CREW { Syseng, 20, 20}\n"
    "CREW { Flteng, 4, 4}\n"
    "CREW { Medic, 20, 20}\n"
    "CREW { Marine, 40, 40, 20, 20, 0, 0, 0, 0, 0}\n"
    "CREW { Guest, 40, 40}\n"
    "CREW { Prisoner, 4, 4}\n"
    "}\n";

// Each test starts as a player of career 0 and caste 2 with a ship to command, on the Roster
// screen. Career 0 gives the long statistics and all eight medals, caste 2 still has the medals
// panel, and command_ship opens the crew tabs; tests change these fields to reach the other
// branches.
class Roster : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        renderer.any_file = true;
        // Sizes are entered for eighteen names, ros00.bmp to ros81.bmp, ahead of the picture
        // loading calls further down.
        for (int tab = 0; tab < 9; ++tab)
            for (int s = 0; s < 2; ++s)
                renderer.files["ros" + std::to_string(tab) + std::to_string(s) + ".bmp"] = {110, 20};
        for (const char* p : {"pilot_scorpion.bmp", "pilot_nightwing.bmp", "officer_ce.bmp", "officer_co.bmp"})
            renderer.files[p] = {120, 120};
        load_shared_pictures();
        ship.parse_assets_ini(FULL_CREW);
        saved_class_ = assets.asset_class_cache;
        // The cache is switched to the fixture's ship before papi_create_crew() runs, so that the
        // crew is made while the class parsed from FULL_CREW is the current one.
        assets.asset_class_cache = &ship;
        papi_create_crew(&assets);
        assets.player_name = "JANE ROE";
        assets.command_ship = 1;
        assets.career = 0;
        assets.caste = 2;
        active_screen = SCREEN_ROSTER;
        roster_tab_pictures(1);
        crew_portraits_load(1);
        create_screen_font(&roster_font);
        passes.clear();
    }
    // Undoes SetUp before the base fixture is taken down. The old class pointer must go back into
    // the cache because ship is a member of this fixture and ends with it; otherwise assets would
    // keep a dangling pointer.
    void TearDown() override
    {
        delete_screen_font(&roster_font);
        roster_tab_pictures(0);
        crew_portraits_load(0);
        papi_delete(&assets, 0);
        assets.asset_class_cache = saved_class_;
        Frontend::TearDown();
    }
    CrewMember* slot(int n) { return papi_crew_slot(&assets, n); }
    // The texts drawn right-aligned to x on row y, or left at x.
    const Text* right_at(int x, int y) const
    {
        // Alignment is worked out from a width of 6 pixels per character: a five-letter word that
        // ends at x 520 must have been drawn at x 490. The first match in drawing order is
        // returned, or nullptr if there is none.
        for (const Text& t : renderer.texts)
            if (t.y == y && t.x + 6 * int(t.text.size()) == x) return &t;
        return nullptr;
    }
    const Text* left_at(int x, int y) const
    {
        for (const Text& t : renderer.texts)
            if (t.y == y && t.x == x) return &t;
        return nullptr;
    }
    // Row numbers "%d." right-aligned in a 20-pixel column from x.
    std::vector<std::pair<std::string, int>> numbers(int x) const
    {
        // A number qualifies by its final dot and its right edge. In the column from x 180, "2."
        // is 12 pixels wide and must start at 188 to end at 200. Results keep the drawing order,
        // each with its y, so callers can check both numbering and row spacing.
        std::vector<std::pair<std::string, int>> out;
        for (const Text& t : renderer.texts)
            if (!t.text.empty() && t.text.back() == '.' && t.x + 6 * int(t.text.size()) == x + 20)
                out.push_back({t.text, t.y});
        return out;
    }
    // Counts the hotspots of one layer, passive ones included. The default of -2 counts them
    // whatever their result; -1 could not serve for that, since it is the result handed to
    // callbacks when the pointer is over no hotspot.
    static int count_layer(int layer, int result = -2)
    {
        int n = 0;
        for (Hotspot* h = hotspot_layers[layer]; h; h = h->next) n += result == -2 || h->result == result;
        return n;
    }
    // Passive hotspots are skipped, so a result found here belongs to one that can be acted on.
    // Returns nullptr if the layer has no such hotspot.
    static Hotspot* find_layer(int layer, int result)
    {
        for (Hotspot* h = hotspot_layers[layer]; h; h = h->next)
            if (h->result == result && !(h->flags & HOTSPOT_PASSIVE)) return h;
        return nullptr;
    }
    AssetClass ship;
    // The class that was cached before SetUp, kept only to be put back by TearDown.
    AssetClass* saved_class_ = nullptr;
};

TEST(RosterPages, ColumnsWidthsAndBlocksByTab)
{
    struct Row {
        int tab, header_y, row_height;
        std::vector<int> columns, widths;
        int x1, x2, blocks, rows_per_block, maximum, shown, first_slot;
    };
    // The first slots are running totals of the maxima: 9 officers put the pilots at 9, 8 pilots
    // put the system engineers at 17, and so on up to 117 + 40 = 157 for the prisoners. Changing
    // one maximum shifts every later kind.
    const std::vector<Row> rows = {
        {1, 90, 20, {0, 1, 2, 3, 4, 10}, {140, 140, 60, 60, 80, 60}, 50, 0, 1, 0, 9, 9, 0},
        {2, 90, 20, {1, 2, 3, 4, 6, 7, 8, 9, 10}, {100, 55, 55, 80, 64, 66, 60, 55, 55}, 25, 0, 1, 0, 8, 8, 9},
        {3, 95, 20, {11, 2, 3, 4, 10}, {20, 55, 55, 80, 54}, 28, 340, 2, 10, 20, 20, 17},
        {4, 95, 20, {11, 2, 3, 4, 10}, {20, 55, 55, 80, 54}, 28, 340, 2, 10, 20, 20, 37},
        {5, 69, 15, {11, 2, 3, 4, 10}, {20, 60, 60, 80, 60}, 180, 0, 1, 20, 20, 20, 57},
        {6, 69, 15, {11, 2, 3, 4, 10}, {20, 55, 55, 80, 55}, 30, 335, 2, 20, 40, 40, 77},
        {7, 69, 15, {1, 2, 3, 4, 10}, {140, 60, 60, 80, 80}, 100, 330, 1, 20, 40, 20, 117},
        {8, 69, 15, {11, 2, 3, 4, 10}, {20, 55, 55, 80, 55}, 30, 335, 2, 20, 40, 40, 157},
    };
    for (const Row& r : rows) {
        // Tab 0 is the statistics page and has no record here, so tab 1 is at index 0.
        const RosterPage& p = roster_pages[r.tab - 1];
        EXPECT_EQ(p.header_y, r.header_y) << r.tab;
        EXPECT_EQ(p.row_height, r.row_height) << r.tab;
        std::vector<int> columns, widths;
        // A column list ends at -1 or at the full array length; the length is tested first so that
        // a full list is not read past its end.
        for (int c = 0; c < ROSTER_COLUMNS && p.columns[c] != -1; ++c) {
            columns.push_back(p.columns[c]);
            widths.push_back(p.widths[c]);
        }
        EXPECT_EQ(columns, r.columns) << r.tab;
        EXPECT_EQ(widths, r.widths) << r.tab;
        EXPECT_EQ(p.block_x[0], r.x1) << r.tab;
        // The second x counts only where two blocks are drawn; the 330 given for tab 7 is
        // therefore not compared.
        if (r.blocks == 2) {
            EXPECT_EQ(p.block_x[1], r.x2) << r.tab;
        }
        EXPECT_EQ(p.blocks, r.blocks) << r.tab;
        EXPECT_EQ(p.rows_per_block, r.rows_per_block) << r.tab;
        EXPECT_EQ(p.maximum, r.maximum) << r.tab;
        // With packed blocks the count is blocks times rows per block: 2 x 10 = 20 for tab 3, but
        // 1 x 20 = 20 of 40 for tab 7, which is why the guests scroll. Where rows_per_block is 0,
        // as for tabs 1 and 2, the whole maximum is shown.
        EXPECT_EQ(roster_rows_shown(p), r.shown) << r.tab;
        EXPECT_EQ(crew_category_first_slot[r.tab - 1], r.first_slot) << r.tab;
        // The filler is looked up by the tab itself, not by tab - 1 as the page record and first
        // slot are.
        EXPECT_NE(roster_row_filler(r.tab), nullptr) << r.tab;
    }
    EXPECT_EQ(roster_row_filler(0), nullptr);
    EXPECT_EQ(roster_row_filler(9), nullptr) << "intruders are never listed";
}

TEST_F(Roster, RowFillersLeaveNoValuesForTheDeadAndThePlayersOwn)
{
    char texts[ROSTER_COLUMN_IDS][ROSTER_TEXT_SIZE];
    int64_t colours[ROSTER_COLUMN_IDS];
    // Presets every cell to "--" and every colour to -1 before calling the filler. A filler hides
    // a value by leaving its cell alone, so without this reset the text of the previous call would
    // show through and the checks for "--" would prove nothing.
    auto fill = [&](RosterRowFiller f, int entry) {
        for (int c = 0; c < ROSTER_COLUMN_IDS; ++c) {
            std::snprintf(texts[c], ROSTER_TEXT_SIZE, "--");
            colours[c] = -1;
        }
        f(entry, texts, colours);
    };
    // The player: the rank name and own name; fatigue and rating not shown.
    fill(roster_row_officer, 0);
    EXPECT_STREQ(texts[0], papi_rank_name(&assets));
    EXPECT_STREQ(texts[1], "JANE ROE");
    EXPECT_STREQ(texts[2], std::to_string(slot(0)->GetHealth()).c_str());
    EXPECT_STREQ(texts[3], "--");
    EXPECT_STREQ(texts[4], "--");
    EXPECT_EQ(colours[0], int64_t(TEXT_GREY));
    EXPECT_EQ(colours[1], int64_t(slot(0)->StatusColor()));
    // An officer with values; then dead: "--" and the status word.
    slot(1)->SetHealth(70);
    // Entry 1 is also slot 1, because the officers start at slot 0.
    fill(roster_row_officer, 1);
    EXPECT_STREQ(texts[1], slot(1)->Name());
    EXPECT_STREQ(texts[2], "70");
    EXPECT_STREQ(texts[4], std::to_string(slot(1)->SkillRating()).c_str());
    slot(1)->Kill();
    // The texts are copies made at the time of the call, so the row has to be filled again after
    // Kill() to show the change.
    fill(roster_row_officer, 1);
    for (int c : {2, 3, 4}) EXPECT_STREQ(texts[c], "--") << c;
    EXPECT_STREQ(texts[10], slot(1)->StatusText());
    // A pilot's own values.
    auto* pilot = dynamic_cast<CrewPilot*>(slot(9));
    ASSERT_NE(pilot, nullptr);
    pilot->dog_fighting = 77;
    pilot->bombing = 66;
    pilot->missions = 12;
    pilot->kills = 5;
    // Entries count from the start of the kind: pilot entry 0 is slot 9, the one changed above.
    fill(roster_row_pilot, 0);
    EXPECT_STREQ(texts[1], pilot->Name());
    EXPECT_STREQ(texts[6], "77");
    EXPECT_STREQ(texts[7], "66");
    EXPECT_STREQ(texts[8], "12");
    EXPECT_STREQ(texts[9], "5");
    // The status colour moves with the kind: an officer's row has it on the name, a pilot's on
    // column 2, with the name in grey.
    EXPECT_EQ(colours[1], int64_t(TEXT_GREY));
    EXPECT_EQ(colours[2], int64_t(pilot->StatusColor()));
    // The numbered kinds; the engineers' filler follows the shown tab.
    roster_tab = 4;
    fill(roster_row_engineer, 2);
    // Numbers shown are the entry plus one, so entry 2 reads "3.".
    EXPECT_STREQ(texts[11], "3.");
    // On tab 4 entry 2 is slot 37 + 2 = 39; on tab 3 the same entry is slot 17 + 2 = 19. Killing
    // only the first of them shows which one the filler read.
    slot(PAPI_FIRST_FLIGHT_ENGINEER + 2)->Kill();
    fill(roster_row_engineer, 2);
    EXPECT_STREQ(texts[2], "--") << "slot 39, the third flight engineer";
    roster_tab = 3;
    fill(roster_row_engineer, 2);
    EXPECT_STRNE(texts[2], "--") << "slot 19, the third system engineer";
}

TEST_F(Roster, VacantSlotsLeaveNoGapAndDeadRowsShowNA)
{
    // Medics: only slots 1, 4 and 7 of the kind filled.
    for (int e = 0; e < 20; ++e)
        if (e != 1 && e != 4 && e != 7) {
            // The slot number is the absolute one, 57 to 76 for medics. The old object is deleted
            // before its pointer is overwritten, and the vacant one is created with the same slot
            // number.
            const int s = PAPI_FIRST_MEDIC + e;
            delete assets.crew[s];
            auto* vacant = new VacantMedic;
            vacant->Create(s);
            assets.crew[s] = vacant;
        }
    slot(PAPI_FIRST_MEDIC + 4)->Kill();
    roster_show_page(5);
    const auto rows = numbers(180);
    // An ASSERT, because the rows are indexed below and a shorter list would be read out of range.
    ASSERT_EQ(rows.size(), 3u);
    // A row keeps the number of its entry while its position is packed: entries 1, 4 and 7 read 2,
    // 5 and 8 but lie 15 pixels apart with no gaps. The first row is 42 below the header's y.
    EXPECT_EQ(rows[0], std::make_pair(std::string("2."), 69 + 42));
    EXPECT_EQ(rows[1], std::make_pair(std::string("5."), 69 + 42 + 15));
    EXPECT_EQ(rows[2], std::make_pair(std::string("8."), 69 + 42 + 30));
    // The dead medic's life, fatigue and rating read N/A (centred, no "%").
    int na = 0, percent = 0;
    for (const Text& t : renderer.texts) {
        // The dead medic is entry 4, drawn as the second row, so its y is 69 + 42 + 15 = 69 + 57.
        // The living one above it is at 69 + 42.
        na += t.y == 69 + 57 && t.text == "N/A";
        percent += t.y == 69 + 42 && !t.text.empty() && t.text.back() == '%';
    }
    EXPECT_EQ(na, 3);
    EXPECT_EQ(percent, 3) << "the living medic's values carry %";
    EXPECT_NE(renderer.find_text(slot(PAPI_FIRST_MEDIC + 4)->StatusText()), nullptr);
}

TEST_F(Roster, MarinesFillTwoBlocksAndGuestsScroll)
{
    roster_show_page(6);
    const auto left = numbers(30), right = numbers(335);
    ASSERT_EQ(left.size(), 20u);
    ASSERT_EQ(right.size(), 20u);
    EXPECT_EQ(left.front().first, "1.");
    // Block two goes on where the first left off, at entry 20, rather than numbering from 1 again.
    EXPECT_EQ(right.front().first, "21.");
    EXPECT_EQ(right.front().second, 69 + 42) << "the second block starts at the top";
    EXPECT_EQ(right.back().second, 69 + 42 + 19 * 15);
    EXPECT_EQ(count_layer(3), 0) << "all rows fit: no arrows";
    // Two header blocks, two lines under each.
    EXPECT_EQ(std::count_if(renderer.lines.begin(), renderer.lines.end(), [](const auto& l) { return l.x1 == 335; }), 2);

    // Guests: 20 rows (their status words end at x 520) and a live down
    // arrow at x 80, y 83.
    slot(117)->SetHealth(41);
    // Slot 137 is guest entry 20, the first one past the opening 20 rows. The two health values
    // mark the pages: "41%" may appear only on the first and "42%" only after scrolling.
    slot(137)->SetHealth(42);
    auto statuses = [&] {
        int n = 0;
        // Texts above y 111 belong to the header and are left out. Comparing addresses makes sure
        // that the text being counted is itself the one found at that row, so each row counts
        // once.
        for (const Text& t : renderer.texts) n += t.y >= 111 && right_at(520, t.y) == &t;
        return n;
    };
    renderer.forget();
    roster_show_page(7);
    EXPECT_EQ(statuses(), 20);
    EXPECT_NE(renderer.find_text("41%"), nullptr);
    EXPECT_EQ(renderer.find_text("42%"), nullptr);
    // An arrow's result is the first entry it will scroll to: 20 for down, and 0 for up once
    // scrolled.
    Hotspot* down = find_layer(3, 20);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->left, 80);
    EXPECT_EQ(down->top, 69 + 14);
    EXPECT_EQ(count_layer(3), 1) << "the up arrow is inactive";
    renderer.forget();
    // The page is redrawn inside the callback, so the arrows are looked up afresh afterwards
    // rather than through the old pointer.
    down->callback(*down);
    EXPECT_EQ(roster_first_entry, 20);
    Hotspot* up = find_layer(3, 0);
    ASSERT_NE(up, nullptr) << "scrolled, the up arrow is live";
    EXPECT_EQ(up->top, 69);
    EXPECT_EQ(count_layer(3), 1) << "the down arrow is inactive";
    // The rows shown are entries 20-39: the header is not drawn again.
    EXPECT_EQ(renderer.find_text("STATUS"), nullptr);
    EXPECT_EQ(statuses(), 20);
    EXPECT_NE(renderer.find_text("42%"), nullptr);
    EXPECT_EQ(renderer.find_text("41%"), nullptr);
    up->callback(*up);
    EXPECT_EQ(roster_first_entry, 0);
}

TEST_F(Roster, PortraitsFollowTheHoveredRow)
{
    auto portrait_blits = [&](int texture) {
        // Counts blits of one texture to the portrait area at 256, 320; other blits of the page
        // are ignored.
        int n = 0;
        for (const auto& b : renderer.blits) n += b.id == texture && b.dst_x == 256 && b.dst_y == 320 && b.to == -1;
        return n;
    };
    roster_show_page(1);
    // Nine officer rows and the passive hotspot.
    for (int r = 0; r < 9; ++r) EXPECT_NE(find_layer(4, r), nullptr) << r;
    Hotspot* row = find_layer(4, 1);
    // The callback takes its hotspot by value, so the event and result can be set on a copy while
    // the one in the layer's list stays as it was.
    Hotspot copy = *row;
    copy.event = 1;
    row->callback(copy);
    EXPECT_EQ(roster_portrait_slot, 1);
    EXPECT_EQ(portrait_blits(officer_portrait_pictures[1].texture), 1);
    row->callback(copy);
    EXPECT_EQ(portrait_blits(officer_portrait_pictures[1].texture), 1) << "the same row draws nothing again";
    // Over no hotspot: the area restored and the slot forgotten.
    copy.event = 0;
    copy.result = -1;
    row->callback(copy);
    EXPECT_EQ(roster_portrait_slot, -1);
    // Pilots: results 16 on pick the pilot portraits.
    renderer.forget();
    roster_show_page(2);
    // Pilot rows carry 16 plus the entry: 17 is entry 1 and picks portrait 1. roster_portrait_slot
    // then holds this 17, not the pilot's crew slot, which would be 9 + 1 = 10.
    Hotspot* pilot = find_layer(4, 17);
    ASSERT_NE(pilot, nullptr);
    copy = *pilot;
    copy.event = 1;
    pilot->callback(copy);
    EXPECT_EQ(roster_portrait_slot, 17);
    EXPECT_EQ(portrait_blits(pilot_portrait_pictures[1].texture), 1);
}

TEST_F(Roster, StatisticsRowsByCareerModeAndStatus)
{
    auto labels = [](const std::vector<RosterRow>& rows) {
        std::vector<std::string> out;
        for (const RosterRow& r : rows) out.push_back(r.label);
        return out;
    };
    // A label that is not there gives "(missing)", which keeps an absent row apart from a row
    // whose value is empty; the PRIMARY BASE and instant action checks depend on this.
    auto value = [](const std::vector<RosterRow>& rows, const std::string& label) {
        for (const RosterRow& r : rows)
            if (r.label == label) return r.value;
        return std::string("(missing)");
    };
    assets.game_mode = GAME_MODE_CAMPAIGN;
    assets.race = 1;
    // Cut to 32 bits, this would read 705032704 in the FINANCES row.
    assets.money = 5000000000ull;   // beyond 32 bits
    assets.salary = 75000;
    assets.experience = 1234;
    assets.time_records.violations = 3;
    assets.dock_location = "FLEETCOMHQ";
    assets.asset_class = "CARRIER";
    assets.asset_name = "EMBER";
    std::vector<RosterRow> rows = roster_statistics_rows(&assets, ROSTER_REQUEST_STATISTICS);
    EXPECT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows.front().label, "NAME/AGE");
    EXPECT_EQ(rows.back().label, "CURRENT DATE");
    EXPECT_EQ(value(rows, "FINANCES"), "5000000000");
    EXPECT_EQ(value(rows, "SALARY"), "75000");
    EXPECT_EQ(value(rows, "VIOLATIONS"), "3");
    EXPECT_EQ(value(rows, "EXPERIENCE POINTS"), "1234");
    EXPECT_EQ(value(rows, "PRIMARY ASSET"), "CARRIER");
    EXPECT_EQ(value(rows, "ASSET NAME"), "EMBER");
    EXPECT_EQ(value(rows, "PRIMARY BASE"), "") << "only in a roam game";
    EXPECT_EQ(value(rows, "COMMISSION DATE"), format_game_time(game_time_from_date(4, 4, 3035, 21, 0)));
    // rfind() with position 0 returns 0 only if the value starts with this text; what follows the
    // bracket is left unchecked.
    EXPECT_EQ(value(rows, "LAUNCH STATUS").rfind(std::string(msg_lookup("ROSTER_WHERE1")) + " FLEETCOMHQ [", 0), 0u);
    EXPECT_EQ(value(rows, "NAME/AGE"), "JANE ROE/" + std::to_string(papi_player_age(&assets)));

    // Another career: 14 rows, no money rows; another caste: no rank or pay.
    assets.career = 1;
    assets.caste = 3;
    rows = roster_statistics_rows(&assets, ROSTER_REQUEST_STATISTICS);
    // The 17 rows less the three money rows tested below. VIOLATIONS keeps its row and reads
    // "N/A", although the record still holds 3.
    EXPECT_EQ(rows.size(), 14u);
    const std::vector<std::string> names = labels(rows);
    for (const char* gone : {"FINANCES", "SALARY", "INVENTORY VALUE"})
        EXPECT_EQ(std::count(names.begin(), names.end(), gone), 0) << gone;
    EXPECT_EQ(value(rows, "RANK"), "N/A");
    EXPECT_EQ(value(rows, "VIOLATIONS"), "N/A");

    // The launch status by the player status; the home region without a dock.
    struct Launch {
        int16_t status;
        const char* dock;
        std::string text;
    };
    assets.home_region = "SIRIUSZ";
    // Statuses 2, 3, 5 and 4 are tried with a dock set, to show that the status decides before the
    // dock does. Only status 0 goes on to a place, and with an empty dock it names the home
    // region.
    for (const Launch& l : {Launch{2, "X", "- - - - -"}, Launch{3, "X", "- - - - -"}, Launch{5, "X", "- - - - -"},
                            Launch{4, "X", "MIA"},
                            Launch{0, "", std::string(msg_lookup("ROSTER_WHERE2")) + " SIRIUSZ " +
                                              msg_lookup("ROSTER_WHERE3")}}) {
        assets.status = l.status;
        assets.dock_location = l.dock;
        EXPECT_EQ(value(roster_statistics_rows(&assets, ROSTER_REQUEST_STATISTICS), "LAUNCH STATUS"), l.text)
            << l.status;
    }

    // Instant action: the values stop after the assignment row.
    assets.status = 0;
    assets.game_mode = GAME_MODE_INSTANT_ACTION;
    assets.instant_action_entered = 0;
    rows = roster_statistics_rows(&assets, ROSTER_REQUEST_STATISTICS);
    // The career is still 1 here, hence 14 labels and not 17.
    EXPECT_EQ(rows.size(), 14u) << "the labels stay";
    EXPECT_EQ(value(rows, "ASSIGNMENT"), msg_lookup("ROSTER_INSTANTACTION"));
    for (size_t i = 9; i < rows.size(); ++i) EXPECT_EQ(rows[i].value, "") << rows[i].label;
    assets.instant_action_entered = 1;
    EXPECT_EQ(value(roster_statistics_rows(&assets, ROSTER_REQUEST_STATISTICS), "ASSIGNMENT"), "");

    // Medals: eight for a commander, six otherwise (no first and third).
    assets.medals[1] = 2;
    // With career 1 the list drops medals 0 and 2, so 8 - 2 = 6 rows remain and medals[1] moves up
    // to row 0. Back at career 0 the same row holds medal 0, so a row index is not a medal index.
    EXPECT_EQ(roster_statistics_rows(&assets, ROSTER_REQUEST_MEDALS).size(), 6u);
    EXPECT_EQ(roster_statistics_rows(&assets, ROSTER_REQUEST_MEDALS)[0].label, "STAR OF MERIT");
    EXPECT_EQ(roster_statistics_rows(&assets, ROSTER_REQUEST_MEDALS)[0].value, "2");
    assets.career = 0;
    rows = roster_statistics_rows(&assets, ROSTER_REQUEST_MEDALS);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].label, "ORDER OF THE UNIVERSE");
    EXPECT_EQ(rows[2].label, "EYE OF ANDROMEDA");
    EXPECT_EQ(rows[7].label, "AWARD FOR GALLANTRY");
}

TEST_F(Roster, TheMedalsPanelOnlyForTheFirstThreeCastes)
{
    struct Case {
        int16_t caste;
        bool medals;
        // Without the medals panel the crew statistics move up from y 275 to 85, level with the
        // statistics title.
        int crew_title_y;
    };
    for (const Case& c : {Case{0, true, 275}, Case{1, true, 275}, Case{2, true, 275}, Case{3, false, 85},
                          Case{6, false, 85}}) {
        // Texts of the previous case must go first, or find_text() could return a title drawn for
        // another caste.
        renderer.forget();
        assets.caste = c.caste;
        roster_show_page(0);
        const Text* stats = renderer.find_text(msg_lookup("ROSTER_STATISTICS"));
        ASSERT_NE(stats, nullptr) << c.caste;
        EXPECT_EQ(stats->y, 85);
        EXPECT_EQ(renderer.find_text(msg_lookup("ROSTER_MEDALS")) != nullptr, c.medals) << c.caste;
        const Text* crew = renderer.find_text(msg_lookup("ROSTER_CREWSTATS"));
        ASSERT_NE(crew, nullptr) << c.caste;
        EXPECT_EQ(crew->y, c.crew_title_y) << c.caste;
    }
    // Without a crew of one's own: the statistics only, and no tab button.
    renderer.forget();
    assets.command_ship = 0;
    // Asking for page 3 without a ship to command falls back to tab 0 instead of showing the
    // engineers.
    roster_show_page(3);
    EXPECT_EQ(roster_tab, 0);
    EXPECT_EQ(renderer.find_text(msg_lookup("ROSTER_CREWSTATS")), nullptr);
    EXPECT_EQ(count_layer(2), 0);
}

TEST_F(Roster, TheHeadCountAddsTheKinds)
{
    const std::vector<RosterRow> rows = roster_crew_rows(&assets);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0].label, msg_lookup("ROSTER_CMDPERSONNEL"));
    EXPECT_EQ(rows[0].value, std::to_string(papi_count_officers(&assets)));
    EXPECT_EQ(rows[1].value, std::to_string(papi_count_pilots(&assets)));
    EXPECT_EQ(rows[5].value, std::to_string(papi_count_marines(&assets)));
    int sum = 0;
    // The last row is the total and is left out of the sum; the eight rows before it must hold
    // plain numbers for stoi().
    for (size_t i = 0; i + 1 < rows.size(); ++i) sum += std::stoi(rows[i].value);
    EXPECT_EQ(rows[8].label, msg_lookup("ROSTER_CREWTOTAL"));
    EXPECT_EQ(rows[8].value, std::to_string(sum));
    // Rows 1 to 7 have plural labels; the command personnel and the total are not covered by this.
    for (size_t i = 1; i < 8; ++i) EXPECT_EQ(rows[i].label.back(), 'S') << i;
}

TEST_F(Roster, TheTabPickerLeavesOutTheStatisticsOnTheTacticalScreen)
{
    // The second row of the list (y 26 + 21 + 5) picks the officers on the
    // Roster and the pilots on the Tactical screen.
    roster_show_page(0);
    input.mouse = {200, 52, 0};
    // The script presses and releases at the same point, which picks the row there. The Roster's
    // list starts with the statistics, so its second row is tab 1.
    input.script = {{200, 52, 1}, {200, 52, 0}};
    roster_tab_picked(Hotspot{});
    EXPECT_EQ(roster_tab, 1);
    EXPECT_NE(renderer.find_text("TITLE"), nullptr) << "the officers' list is shown";

    active_screen = SCREEN_TACTICAL;
    create_screen_font(&tactical_font);
    // Starts from the officers so that the pick is seen as a change. The Tactical list has no
    // statistics row, so the same click lands on category 2.
    crew_category = 1;
    input.mouse = {200, 52, 0};
    input.script = {{200, 52, 1}, {200, 52, 0}};
    roster_tab_picked(Hotspot{});
    EXPECT_EQ(crew_category, 2);
    EXPECT_EQ(roster_tab, 1) << "the Roster's tab stays";
    // The pointer outside the list closes it: nothing changes.
    input.mouse = {600, 400, 0};
    roster_tab_picked(Hotspot{});
    EXPECT_EQ(crew_category, 2);
    // The base fixture's font handling does not cover this one: it was created in this test and is
    // deleted here.
    delete_screen_font(&tactical_font);
}

}  // namespace
