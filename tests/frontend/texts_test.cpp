// The services above the framework: the status header, key codes, the
// backdrop pictures, the three choosers and the small predicates; a missing
// picture ends the program through the fatal-error path.
#include <string>
#include <vector>

#include "frontend/choosers.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/vxmain.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/player_assets/crew_fixture.h"

namespace {

using fetest::Frontend;

class Texts : public Frontend {};

TEST_F(Texts, TheStatusLineShowsTheConditionAndTheRepairEndWhileTeamsAreBusy)
{
    assets.game_minutes = 0;   // 01/01/3000 00:00
    struct Case {
        int condition;
        uint32_t colour;
        const char* name;
    };
    for (const Case c : {Case{1, 0xFF00AA00u, "GREEN"}, Case{2, 0xFFFFFF00u, "YELLOW"}, Case{3, 0xFFAA0000u, "RED"},
                         Case{4, 0xFFAA0000u, "EVACUATE"}}) {
        renderer.forget();
        assets.ship_condition = int16_t(c.condition);
        status_line(450, 470);
        ASSERT_EQ(renderer.texts.size(), 1u) << c.name;
        const std::string expected = std::string("LOGISTIX_CONDITION ") + c.name + "  " + format_game_time(0);
        EXPECT_EQ(renderer.texts[0].text, expected);
        EXPECT_EQ(renderer.texts[0].colour, c.colour);
        EXPECT_EQ(renderer.texts[0].y, 450);
        EXPECT_EQ(renderer.texts[0].x, 470 - 6 * int(expected.size()) / 2);
    }
    for (int bad : {0, 5, -1}) {
        renderer.forget();
        assets.ship_condition = int16_t(bad);
        status_line(450, 470);
        EXPECT_TRUE(renderer.texts.empty()) << bad;
        EXPECT_TRUE(renderer.blits.empty()) << bad;
    }
    // Two busy teams: the later end time is shown 12 rows higher; a team on
    // no system (0x7FFF) or on a number past 736 is not busy.
    assets.ship_condition = SHIP_CONDITION_GREEN;
    TestCrew teams[3];
    const int on[3] = {14, 40, 737}, entry[3] = {2, 5, 6};
    for (int t = 0; t < 3; ++t) {
        teams[t].SetFlags(CREW_ACTIVE);
        teams[t].Assign(on[t]);
        assets.repair_teams[entry[t]] = &teams[t];
    }
    assets.ship_systems[14].remaining_work = 600;
    assets.ship_systems[40].remaining_work = 1500;
    renderer.forget();
    status_line(450, 470);
    ASSERT_EQ(renderer.texts.size(), 2u);
    EXPECT_EQ(renderer.texts[1].text, std::string("LOGISTIX_REPAIRENDTIME ") + format_game_time(1500));
    EXPECT_EQ(renderer.texts[1].y, 438);
    for (CrewMember*& team : assets.repair_teams) team = nullptr;
    papi = nullptr;
    renderer.forget();
    status_line(450, 470);
    EXPECT_TRUE(renderer.texts.empty());
}

TEST_F(Texts, KeyCodesCarryTheModifiersAndSkipTheModifierKeys)
{
    input.keys = {0x10, 0xA0};   // Shift and left Shift alone
    EXPECT_EQ(any_key_down(), 0);
    input.keys = {1, 2, 0x11, 0x12, 0xA5};
    EXPECT_EQ(any_key_down(), 0);
    input.keys = {0x10, 'A'};
    EXPECT_EQ(any_key_down(), 'A');
    input.chars = {'a'};
    EXPECT_EQ(read_key_code(), 0x141);
    input.keys = {0x12, 0x11};
    input.chars = {'q'};
    EXPECT_EQ(read_key_code(), 0x651);
    input.keys.clear();
    // A click answers once per press: left 13, right 32.
    input.mouse = {10, 10, 1};
    EXPECT_EQ(read_key_code(), 13);
    EXPECT_EQ(read_key_code(), 0);
    input.mouse.buttons = 0;
    EXPECT_EQ(read_key_code(), 0);
    input.mouse.buttons = 2;
    EXPECT_EQ(read_key_code(), 32);
}

TEST_F(Texts, TheMouseIsReadRelativeToTheFrontEndArea)
{
    // A 800 x 600 client: the area sits at (80, 60).
    const int saved_x = virtual_backbuffer_x, saved_y = virtual_backbuffer_y;
    virtual_backbuffer_x = 80;
    virtual_backbuffer_y = 60;
    int x = -1, y = -1;
    input.mouse = {300, 200, 0};
    read_mouse(&x, &y);
    EXPECT_EQ(x, 220);
    EXPECT_EQ(y, 140);
    fe_host.window_active = [] { return false; };
    read_mouse(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    virtual_backbuffer_x = saved_x;
    virtual_backbuffer_y = saved_y;
}

TEST_F(Texts, ScreenPicturesDrawTheBackdropThenTheOverlay)
{
    renderer.files["lx-on.bmp"] = {640, 480};
    open_screen_frame("lx-on.bmp");
    // The backdrop plain, the overlay keyed and loaded twice (its size first).
    EXPECT_EQ(renderer.loaded, (std::vector<std::string>{"locbak.bmp", "lx-on.bmp", "lx-on.bmp"}));
    EXPECT_EQ(renderer.live[screen_background.texture].flags, BITMAP_LOAD_FLAGS);
    EXPECT_EQ(renderer.live[screen_overlay.texture].flags, BITMAP_LOAD_KEYED_FLAGS);
    EXPECT_EQ(screen_overlay.width, 640);
    EXPECT_EQ(renderer.clears, 1);
    ASSERT_FALSE(renderer.blits.empty());
    EXPECT_EQ(renderer.blits[0].id, screen_background.texture);
    EXPECT_EQ(renderer.blits[0].key, 0u);
    // Logistix on the command ship: the status header at (450, 470).
    ASSERT_FALSE(renderer.texts.empty());
    EXPECT_EQ(renderer.texts.back().y, 450);
    // Without an overlay the old one is freed.
    const int old_overlay = screen_overlay.texture;
    set_screen_pictures("locbak.bmp", nullptr);
    EXPECT_EQ(screen_overlay.texture, -1);
    EXPECT_NE(std::find(renderer.freed.begin(), renderer.freed.end(), old_overlay), renderer.freed.end());
    // No header on the Roster or off the command ship.
    for (int group : {0, 1}) {
        active_screen = group == 0 ? SCREEN_ROSTER : SCREEN_LOGISTIX;
        assets.current_craft_kind = group;
        renderer.forget();
        open_screen_frame("lx-on.bmp");
        EXPECT_TRUE(renderer.texts.empty()) << group;
    }
}

TEST_F(Texts, AMissingPictureEndsTheProgramThroughTheFatalErrorPath)
{
    BitmapHandle h;
    load_bitmap("nothere.bmp", &h);
    EXPECT_EQ(input.fatal_calls, 1);
    EXPECT_EQ(input.fatal_text, "Could not find nothere.bmp");
    EXPECT_EQ(input.fatal_code, -1);
}

TEST_F(Texts, SmallFunctions)
{
    for (int g : {0, 1, 2, 3, 4}) {
        assets.current_craft_kind = g;
        EXPECT_EQ(player_craft_group(), g);
    }
    assets.current_craft_kind = 7;
    EXPECT_EQ(player_craft_group(), 0);
    EXPECT_EQ(midpoint(10, 21), 15);
    EXPECT_EQ(midpoint(21, 10), 16);
    struct Caste {
        int16_t caste;
        bool three, police;
    };
    for (const Caste c : {Caste{0, true, true}, Caste{2, true, true}, Caste{3, false, false}, Caste{6, false, true}}) {
        assets.caste = c.caste;
        EXPECT_EQ(caste_in_first_three(), c.three) << c.caste;
        EXPECT_EQ(caste_in_first_three_or_police(), c.police) << c.caste;
    }
    papi = nullptr;
    EXPECT_EQ(player_craft_group(), 0);
}

TEST_F(Texts, TheAlertIsUpperCasedRedAndCentred)
{
    show_alert("Logistix computer is destroyed");
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts[0].text, "LOGISTIX COMPUTER IS DESTROYED");
    EXPECT_EQ(renderer.texts[0].colour, TEXT_RED);
    EXPECT_EQ(renderer.texts[0].y, 240);
    EXPECT_EQ(renderer.texts[0].x, 320 - 6 * 30 / 2);
}

TEST_F(Texts, TheLineInputHoldsATemplateSizedBufferAndShowsItsCursor)
{
    text_colour = TEXT_GREEN;
    start_line_input("99999", 40, 60);
    ASSERT_NE(line_input.buffer, nullptr);
    EXPECT_STREQ(line_input.buffer, "");
    EXPECT_STREQ(line_input.template_text, "99999");
    EXPECT_EQ(line_input.active, 1);
    EXPECT_EQ(line_input.length, 0);
    EXPECT_EQ(line_input.colour, TEXT_GREEN);
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts[0].text, "_");
    EXPECT_EQ(renderer.texts[0].x, 40);
    EXPECT_EQ(renderer.texts[0].y, 60);
    // A second start replaces the first.
    start_line_input("AA", 0, 0);
    EXPECT_STREQ(line_input.template_text, "AA");
    line_input_free();
    EXPECT_EQ(line_input.buffer, nullptr);
}

// --- the choosers ----------------------------------------------------------------------

class Choosers : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        load_shared_pictures();
    }
    void TearDown() override
    {
        close_computer_screens();
        Frontend::TearDown();
    }
    // Rows of the list box start 2 corner heights (16) below its top.
    static int row_y(int top, int row) { return top + 16 + row * 14 + 3; }
    // Moves to a point, waits a pass, clicks, releases.
    void click_at(int x, int y)
    {
        input.mouse = {x, y, 0};
        input.script = {{x, y, 0}, {x, y, 1}, {x, y, 0}, {x, y, 0}};
    }
};

TEST_F(Choosers, AListBoxSkipsEmptyAndMissingTextsAndAnswersTheArrayIndex)
{
    const char* texts[4] = {"ALPHA", "", nullptr, "DELTA"};
    click_at(120, row_y(100, 1));
    EXPECT_EQ(list_box(texts, 4, 100, 100, 0, -1), 3);
    // Two rows drawn, grey, ten pixels into the box.
    std::vector<std::string> drawn = renderer.text_list();
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "ALPHA");
    EXPECT_EQ(drawn[1], "DELTA");
    EXPECT_EQ(renderer.texts[0].x, 110);
    EXPECT_EQ(renderer.texts[0].colour, TEXT_GREY);
    EXPECT_EQ(renderer.texts.back().colour, TEXT_YELLOW);
    EXPECT_EQ(renderer.texts.back().text, "DELTA");
    EXPECT_NE(std::find(input.sounds.begin(), input.sounds.end(), "fe01.wav"), input.sounds.end());
    // Nothing to show: -1 at once; the pointer leaving the box: -1.
    const char* none[2] = {"", nullptr};
    EXPECT_EQ(list_box(none, 2, 100, 100, 0, -1), -1);
    input.mouse = {120, row_y(100, 0), 0};
    input.script = {{5, 5, 0}};
    EXPECT_EQ(list_box(texts, 4, 100, 100, 0, -1), -1);
}

TEST_F(Choosers, ATallListBoxWrapsIntoColumnsAndAlignOneGrowsLeft)
{
    std::vector<std::string> names;
    std::vector<const char*> texts;
    for (int i = 0; i < 40; ++i) names.push_back("ITEM" + std::to_string(i));
    for (const std::string& n : names) texts.push_back(n.c_str());
    // From row 200: (480 - 200 - 32) / 14 = 17 rows, 40 / 17 + 1 = 3 columns
    // of width 6 x 6 + 20 = 56, each 57 pixels apart.
    const int width = 56, rows = 17;
    input.mouse = {600 - 3 * (width + 2) + (width + 1) * 1 + 20, row_y(200, 2), 0};
    input.script = {input.mouse, {input.mouse.x, input.mouse.y, 1}, {input.mouse.x, input.mouse.y, 0}};
    EXPECT_EQ(list_box(texts.data(), 40, 200, 600, 1, -1), rows + 2);
    const int left = 600 - 3 * (width + 2);
    const fetest::RecordingRenderer::Text* first = renderer.find_text("ITEM0");
    const fetest::RecordingRenderer::Text* second_column = renderer.find_text("ITEM17");
    const fetest::RecordingRenderer::Text* third_column = renderer.find_text("ITEM39");
    ASSERT_TRUE(first && second_column && third_column);
    EXPECT_EQ(first->x, left + 10);
    EXPECT_EQ(second_column->x, left + (width + 1) + 10);
    EXPECT_EQ(second_column->y, first->y);
    EXPECT_EQ(third_column->x, left + 2 * (width + 1) + 10);
    EXPECT_EQ(third_column->y, first->y + (39 - 34) * 14);
}

TEST_F(Choosers, TheDropDownListUnrollsAndItsFirstItemIsZero)
{
    BitmapHandle pictures[2];
    pictures[0] = menu_pictures[0];
    pictures[1] = menu_pictures[1];
    input.mouse = {500, 62, 0};
    input.script = {{500, 62, 1}, {500, 62, 0}};
    EXPECT_EQ(drop_down_list(pictures, 50, 466, 8, 11, 19, 20, 466, 217, 620), 0);
    EXPECT_EQ(input.sounds.front(), "fe04.wav");
    // The pointer outside the bounds while it unrolls closes it.
    input.mouse = {100, 100, 0};
    EXPECT_EQ(drop_down_list(pictures, 50, 466, 8, 11, 19, 20, 466, 217, 620), -1);
    // Below the last item the last one is taken.
    input.mouse = {500, 216, 0};
    input.script = {{500, 216, 1}, {500, 216, 0}};
    EXPECT_EQ(drop_down_list(pictures, 50, 466, 8, 11, 19, 20, 466, 217, 620), 7);
}

TEST_F(Choosers, ATreeListOpensASubListAndKeepsItsChoice)
{
    std::vector<ListItem> items;
    items.emplace_back("WEAPONS");
    items.emplace_back("");   // not shown
    items.emplace_back("MINES");
    items[2].has_children = true;
    items[2].children = {ListItem("M1"), ListItem("M2"), ListItem("M3")};
    // Rows: the arrow row, then WEAPONS, MINES. Hovering MINES opens its
    // children at (its row's top, left + 10); the second child is clicked.
    const int top = 100, left = 100;
    const int mines_y = top + 16 + 2 * 14 + 3;
    const int sub_top = top + 16 + 2 * 14;
    const int m2_y = sub_top + 16 + 2 * 14 + 3;
    input.mouse = {left + 20, top + 16 + 14 + 3, 0};   // over WEAPONS
    input.script = {{left + 20, top + 16 + 14 + 3, 0}, {left + 20, mines_y, 0}, {left + 20, m2_y, 0},
                    {left + 20, m2_y, 1}, {left + 20, m2_y, 0}, {left + 20, m2_y, 0}};
    EXPECT_EQ(tree_list_box(items, 5, top, left, 0, -1), 1);   // MINES is the second shown item
    EXPECT_EQ(items[2].chosen, 1);
    EXPECT_EQ(items[0].chosen, -1);
    // A plain choice answers the index in the list.
    input.mouse = {left + 20, mines_y - 14, 0};
    input.script = {{left + 20, mines_y - 14, 1}, {left + 20, mines_y - 14, 0}};
    EXPECT_EQ(tree_list_box(items, 5, top, left, 0, -1), 0);
    std::vector<ListItem> empty(2);
    EXPECT_EQ(tree_list_box(empty, 5, top, left, 0, -1), -1);
}

TEST_F(Choosers, TheTreeListScrollsOnEverySecondPassOverAnArrowRow)
{
    std::vector<ListItem> items;
    for (const char* n : {"A", "B", "C", "D", "E"}) items.emplace_back(n);
    // Two visible rows: the up arrow (row 0), items (rows 1, 2), the down arrow (row 3).
    const int top = 100, left = 100, rows_top = top + 16;
    const fetest::MouseState down = {left + 20, rows_top + 3 * 14 + 3, 0};
    const fetest::MouseState first_row = {left + 20, rows_top + 14 + 3, 0};
    input.mouse = down;
    input.script = {down, down, down, down, first_row, {first_row.x, first_row.y, 1}, first_row};
    // Four passes over the down arrow scroll by two: C is in the first row.
    EXPECT_EQ(tree_list_box(items, 2, top, left, 0, -1), 2);
    // At the end of the list the down arrow stops: D and E stay in view.
    input.mouse = down;
    input.script = {down, down, down, down, down, down, down, down, first_row, {first_row.x, first_row.y, 1},
                    first_row};
    EXPECT_EQ(tree_list_box(items, 2, top, left, 0, -1), 3);
}

TEST_F(Choosers, TheColumnRevealCopiesColumnsStepsApartIntoTheSavedScreen)
{
    renderer.files["c.bmp"] = {4, 6};
    BitmapHandle c;
    load_bitmap("c.bmp", &c);
    renderer.forget();
    venetian_reveal(&c, 50, 60, false, 2, false);
    std::vector<int> columns;
    int shown = 0;
    for (const auto& b : renderer.blits) {
        if (b.to == -1) {
            ++shown;
            EXPECT_EQ(b.dst_x, 60);
            EXPECT_EQ(b.dst_y, 50);
            continue;
        }
        EXPECT_EQ(b.id, c.texture);
        EXPECT_EQ(b.w, 1);
        EXPECT_EQ(b.dst_x, b.src_x);
        columns.push_back(b.src_x);
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(input.presents, 3);
}

}  // namespace
