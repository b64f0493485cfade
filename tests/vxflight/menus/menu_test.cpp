// The pop-up menu widget without a device: the text grammar, the layout's
// placement and clamps, scrolling, firing on the press, the chain's routing,
// sorting, the pause and the check helpers.
#include "tests/vxflight/menus/menu_fixture.h"

#include <cstring>

namespace {

// Builds menus from bar-separated texts and compares their entries, rectangles and scroll offsets
// with numbers worked out by hand, then feeds in mouse frames and checks which items fire and how
// the chain of open menus changes. The chain lives in globals, menu_root and menu_current, with
// pause_count raised while a root is open. Scroll bar positions and the split into fixed and
// scrolling rows are read only after the menu has been drawn once.
struct Row {
    int32_t kind;
    const char* text;
    int32_t item;
    bool submenu, checked, checkable;
    // 0 for a text without tabs, otherwise one more than its tabs; a marker ahead of the tab
    // leaves 0 and drops the rest of the text.
    int32_t columns;
    int32_t colour;
};

using MenuGrammar = MenuFixture;

// Bars separate the pieces. A lone dash is a separator, the first other piece is the title, and
// the rest are items numbered from 1. Trailing markers are cut from the text: @ sets submenu, ~
// checkable and * checked. So "Evacuate ~*" becomes the item "EVACUATE ", checkable and checked,
// with its space kept.
TEST_F(MenuGrammar, PiecesBecomeEntries)
{
    struct Case {
        const char* name;
        const char* text;
        // 1 and 3 give colour 90, and 3 also keeps the letter case; 0 gives colour 15.
        int32_t flags;
        std::vector<Row> rows;
    };
    // Some literals are split because a hex escape takes in all the hex digits that follow, so
    // "\x1bc" would be read as one escape. The colour prefix is the escape byte, a c and the
    // colour character. It counts only with text after it: the piece that ends at the colour
    // character stays plain text and is upper-cased.
    const Case cases[] = {
        {"priority list", "Priority List|-|Remove One@|Remove all@", 1,
         {{MENU_TITLE, "PRIORITY LIST", 0, false, false, false, 0, 90},
          {MENU_SEPARATOR, "", 0, false, false, false, 0, 90},
          {MENU_ITEM, "REMOVE ONE", 1, true, false, false, 0, 90},
          {MENU_ITEM, "REMOVE ALL", 2, true, false, false, 0, 90}}},
        {"lone dash before the title", "-|Title|A", 1,
         {{MENU_SEPARATOR, "", 0, false, false, false, 0, 90},
          {MENU_TITLE, "TITLE", 0, false, false, false, 0, 90},
          {MENU_ITEM, "A", 1, false, false, false, 0, 90}}},
        {"tilde and asterisk", "T|Evacuate ~*", 1,
         {{MENU_TITLE, "T", 0, false, false, false, 0, 90}, {MENU_ITEM, "EVACUATE ", 1, false, true, true, 0, 90}}},
        {"flags 3 keep the case", "Keep Case|mixed Text", 3,
         {{MENU_TITLE, "Keep Case", 0, false, false, false, 0, 90},
          {MENU_ITEM, "mixed Text", 1, false, false, false, 0, 90}}},
        {"tabs make columns", "T|a\tbb\tc|dd\te", 1,
         {{MENU_TITLE, "T", 0, false, false, false, 0, 90},
          {MENU_ITEM, "A\tBB\tC", 1, false, false, false, 3, 90},
          {MENU_ITEM, "DD\tE", 2, false, false, false, 2, 90}}},
        {"a marker before a tab removes the columns", "T|x@\ty", 1,
         {{MENU_TITLE, "T", 0, false, false, false, 0, 90}, {MENU_ITEM, "X", 1, true, false, false, 0, 90}}},
        {"colour prefix", "T|\x1b" "cORed|\x1b" "cA", 1,
         {{MENU_TITLE, "T", 0, false, false, false, 0, 90},
          {MENU_ITEM, "RED", 1, false, false, false, 0, 'O'},
          {MENU_ITEM, "\x1b" "CA", 2, false, false, false, 0, 90}}},
        {"0xDD once no bar remains", "T\xDDX|A\xDD" "B\xDD" "C", 1,
         {{MENU_TITLE, "T\xDDX", 0, false, false, false, 0, 90},
          {MENU_ITEM, "A", 1, false, false, false, 0, 90},
          {MENU_ITEM, "B", 2, false, false, false, 0, 90},
          {MENU_ITEM, "C", 3, false, false, false, 0, 90}}},
        {"flags 0 colour 15", "T|a", 0,
         {{MENU_TITLE, "T", 0, false, false, false, 0, 15}, {MENU_ITEM, "A", 1, false, false, false, 0, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PopupMenu* m = open(c.text, 100, 300, c.flags);
        // Must be fatal: the loop below indexes the entries by the expected rows and could
        // otherwise read past those in use.
        ASSERT_EQ(m->used, int32_t(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const MenuEntry& e = m->entries[i];
            const Row& r = c.rows[i];
            EXPECT_EQ(e.kind, r.kind) << i;
            EXPECT_STREQ(e.text, r.text) << i;
            EXPECT_EQ(e.item, r.item) << i;
            EXPECT_EQ(e.submenu != 0, r.submenu) << i;
            EXPECT_EQ(e.checked != 0, r.checked) << i;
            EXPECT_EQ(e.checkable != 0, r.checkable) << i;
            EXPECT_EQ(e.column_count, r.columns) << i;
            EXPECT_EQ(e.colour, r.colour) << i;
            EXPECT_EQ(e.font, 2);
        }
        menu_close_all();
    }
}

TEST_F(MenuGrammar, ColumnsAlignAcrossRows)
{
    PopupMenu* m = open("T|a\tbb\tc~|dddd\te");
    ASSERT_EQ(m->max_columns, 3);
    // Column 0 starts 6 in (opening right); each column is its widest text + 8.
    EXPECT_EQ(m->column_x[0], 6);
    // Texts measure 8 a character. DDDD is the widest in column 0, so column 1 starts at 6 + 32 +
    // 8 = 46; BB puts column 2 at 46 + 16 + 8 = 70.
    EXPECT_EQ(m->column_x[1], 6 + 4 * 8 + 8);
    EXPECT_EQ(m->column_x[2], m->column_x[1] + 2 * 8 + 8);
    // The last column of a checkable row leaves room for its box.
    EXPECT_EQ(m->column_x[3], m->column_x[2] + 8 + 8 + 18 - 4);
    EXPECT_STREQ(m->entries[1].columns[1], "BB") << "columns are upper-cased by the layout";
    EXPECT_STREQ(m->entries[1].columns[2], "C") << "markers are cut from the columns";
    // column_x holds one value more than there are columns, the end of the last one, which is also
    // the menu's width: 70 + 30 = 100.
    EXPECT_EQ(m->right - m->left, m->column_x[3]);
    menu_close_all();

    // A shorter row is the widest of the first column, and its checkable
    // last column (the menu's second) is widened there, not in the last.
    m = open("T|wwwwww\tb~|a\tbb\tc");
    ASSERT_EQ(m->max_columns, 3);
    EXPECT_EQ(m->column_x[1], 6 + 6 * 8 + 8);
    // B with its box needs 8 + 8 + 14 = 30, more than the 16 + 8 = 24 of BB, so the shorter row
    // sets this column: 62 + 30 = 92.
    EXPECT_EQ(m->column_x[2], m->column_x[1] + 8 + 8 + 18 - 4);
    EXPECT_EQ(m->column_x[3], m->column_x[2] + 8 + 8);
    EXPECT_STREQ(m->entries[1].columns[0], "WWWWWW");
}

using MenuLayout = MenuFixture;

// The height is 4 x 13 + 2 = 54. For the point 100,300 the left edge is x - 1 = 99 and the right
// 99 + 116 = 215; the bottom is 302 and the top 302 - 54 = 248. In the right half it is the right
// edge that lies at x - 1.
TEST_F(MenuLayout, PlacedBesideThePointAndKeptOnTheScreen)
{
    // Width: "PRIORITY LIST" 104 + 12; four rows of 13.
    struct Case {
        int x, y;
        bool right;
        int left, top, rt, bottom;
    };
    const Case cases[] = {
        {100, 300, true, 99, 248, 215, 302},   // bottom edge 2 below y
        {5, 10, true, 4, 36, 120, 90},         // top corner: kept below 2 x trunc(18W/640)
        {635, 10, false, 518, 36, 634, 90},    // right half: to the left of the point
        {5, 478, true, 4, 420, 120, 474},      // bottom corner: bottom at H - 6
        {635, 478, false, 518, 420, 634, 474},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        PopupMenu* m = open("Priority List|-|Remove One@|Remove all@", c.x, c.y);
        EXPECT_EQ(menus_open_right, c.right);
        EXPECT_EQ(m->left, c.left);
        EXPECT_EQ(m->top, c.top);
        EXPECT_EQ(m->right, c.rt);
        EXPECT_EQ(m->bottom, c.bottom);
        EXPECT_EQ(m->entries[0].top, m->top + 1);
        // Row rectangles include their last pixel: four rows of 13 from top + 1 end at top + 52,
        // which is bottom - 2.
        EXPECT_EQ(m->entries[3].bottom, m->bottom - 2);
        EXPECT_FALSE(m->scrolling);
        menu_close_all();
    }
}

// The separator goes in front of the item with that number. 0 gives none, since the items count
// from 1, and so does a number above the item count.
std::string long_menu(int items, int separator_at)
{
    std::string t = "Long";
    for (int i = 1; i <= items; ++i) {
        if (i == separator_at) t += "|-";
        t += "|Row " + std::to_string(i);
    }
    return t;
}

TEST_F(MenuLayout, ATooTallMenuScrollsUnderItsFixedRows)
{
    struct Case {
        int separator_at;
        // The separator counts as fixed too: placed before item 2, it makes three with the title
        // and Row 1. Before item 40 it is entry 40, beyond the limit of 36 - 4 = 32, so only the
        // title stays.
        int fixed;
    };
    // 36 rows of 13 fit in 479; a separator within visible_rows - 4 keeps the
    // rows above it fixed, one further down only the title.
    for (const Case c : {Case{2, 3}, Case{40, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.separator_at);
        PopupMenu* m = open(long_menu(60, c.separator_at).c_str(), 100, 470);
        EXPECT_TRUE(m->scrolling);
        EXPECT_EQ(m->visible_rows, 36);
        EXPECT_GE(m->top, 0);
        EXPECT_LE(m->bottom, 474);
        menu_draw(m);
        EXPECT_EQ(m->fixed_rows, c.fixed);
        // With the separator before item 2 there are 62 entries: 3 fixed and 59 scrolling, of
        // which 33 are in view.
        EXPECT_EQ(m->scroll_rows, m->used - c.fixed);
        EXPECT_EQ(m->rows_in_view, 36 - c.fixed);
        menu_close_all();
    }
    // Longer than 99 rows: the rows that fit, not 99, bound the scroll.
    PopupMenu* m = open(long_menu(300, 0).c_str());
    EXPECT_EQ(m->visible_rows, 36);
}

using MenuScroll = MenuFixture;

TEST_F(MenuScroll, HoldingTheDownArrowRepeatsAfterAFirstDelay)
{
    PopupMenu* m = open(long_menu(60, 0).c_str(), 100, 470);
    frame(0, 0, 0);   // drawn once: the bar is in place
    const int R = PopupMenu::RowHeight();
    const int x = (m->bar_left + m->bar_right) / 2, y = (m->down_top + m->down_bottom) / 2;
    frame(x, y, 1);
    EXPECT_EQ(m->scroll_px, R) << "one row at once";
    // Part 5 is the down arrow being held; the release below brings it back to 0.
    EXPECT_EQ(m->bar_part, 5);
    // 500 ms of holding at 20 ms frames: nothing before the delay is over.
    frame_ms = 20;
    int frames = 0;
    // The bound of 100 makes a scroll that never starts fail the count below instead of hanging
    // the test.
    while (m->scroll_px == R && frames < 100) {
        frame(x, y, 1);
        ++frames;
    }
    EXPECT_EQ(frames, 25);
    // Then a row every 50 ms.
    frame_ms = 25;
    // Ten frames of 25 ms are 250 ms, which is five more rows on top of the two already scrolled.
    for (int i = 0; i < 10; ++i) frame(x, y, 1);
    EXPECT_EQ(m->scroll_px, 2 * R + 5 * R);
    // Up to the end, and no further.
    frame_ms = 100;
    // The end is 60 - 35 = 25 rows down, so 200 frames run well past it and test the stop.
    for (int i = 0; i < 200; ++i) frame(x, y, 1);
    EXPECT_EQ(m->scroll_px, (m->scroll_rows - m->rows_in_view) * R);
    frame(x, y, 0);
    EXPECT_EQ(m->bar_part, 0);
    // A page up moves a page, or to the top when less is scrolled.
    const int page_y = m->up_bottom + 2;
    // The point lies just under the up arrow, on the bar above its handle. Only 25 rows are
    // scrolled, fewer than the 35 in view, so one press reaches the top.
    frame(x, page_y, 1);
    EXPECT_EQ(m->scroll_px, 0);
    frame(x, page_y, 0);
    for (int i = 0; i < 3; ++i) click(x, y);
    EXPECT_EQ(m->scroll_px, 3 * R) << "one row a click";
    // Five clicks against three scrolled rows: the last two must change nothing.
    for (int i = 0; i < 5; ++i) click(x, (m->up_top + m->up_bottom) / 2);
    EXPECT_EQ(m->scroll_px, 0) << "the scroll stops at the top";
}

TEST_F(MenuScroll, PageDownStopsAtTheLastRow)
{
    PopupMenu* m = open(long_menu(50, 0).c_str(), 100, 470);
    frame(0, 0, 0);
    const int R = PopupMenu::RowHeight();
    const int x = (m->bar_left + m->bar_right) / 2;
    // The end is 50 - 35 = 15 rows down, so the later presses meet the stop. The release in
    // between makes each a new press.
    for (int i = 0; i < 5; ++i) {
        frame(x, m->down_top - 2, 1);
        frame(x, m->down_top - 2, 0);
    }
    EXPECT_EQ(m->scroll_px, (m->scroll_rows - m->rows_in_view) * R);
}

using MenuFire = MenuFixture;

struct Fired {
    PopupMenu* menu;
    int32_t item;
};
// Global because a handler is a plain function with no room for context; a test that uses it
// clears it first.
std::vector<Fired> fired;

// Returning the menu keeps it open, so one menu can fire several times in a test.
PopupMenu* record(PopupMenu* menu, int32_t item)
{
    fired.push_back({menu, item});
    return menu;
}

TEST_F(MenuFire, NotWhileTheOpeningPressIsHeldThenOnThePress)
{
    fired.clear();
    // The menu writes the number of the chosen item here, as well as passing it to the handler.
    int32_t slot = 0;
    PopupMenu* m = new PopupMenu(1);
    menu_build_from_text(&slot, m, "T|-|One|Two|Three", 100, 300, 1, 0);
    m->handler = record;
    // Two is item 2 but entry 3, after the title, the separator and One.
    const MenuEntry& two = m->entries[3];
    const int x = (two.left + two.right) / 2, y = (two.top + two.bottom) / 2;
    // The button that opened the menu is still down over a row.
    frame(x, y, 1);
    frame(x, y, 1);
    EXPECT_TRUE(fired.empty());
    // The menu has to see the button up once before a press counts, or the click that opened it
    // would also choose a row.
    frame(x, y, 0);
    EXPECT_TRUE(fired.empty()) << "a release chooses nothing";
    frame(x, y, 1);
    ASSERT_EQ(fired.size(), 1u) << "fires in the frame of the press";
    EXPECT_EQ(fired[0].item, 2);
    EXPECT_EQ(fired[0].menu, m);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(menu_mouse_x, m->right + 5) << "a submenu opens beside the menu";
    EXPECT_EQ(menu_mouse_y, m->bottom);
    frame(x, y, 1);
    EXPECT_EQ(fired.size(), 1u) << "holding fires once";
    // Title and separator choose nothing.
    click_entry(m->entries[0]);
    click_entry(m->entries[1]);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(MenuFire, ASortedMenuPassesThePreSortItemNumbers)
{
    fired.clear();
    // The last argument asks for sorting. The title stays first and numbers compare by value, so
    // PORTAL 9 comes before PORTAL 10. Items keep their numbers from the text, which is what a
    // handler goes by.
    PopupMenu* m = open("Portals|Portal 10|portal 9|Beta|Portal 2|alpha", 100, 300, 1, record, 1);
    const char* order[] = {"PORTALS", "ALPHA", "BETA", "PORTAL 2", "PORTAL 9", "PORTAL 10"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(m->entries[i].text, order[i]) << i;
    click_entry(m->entries[5]);
    click_entry(m->entries[1]);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].item, 1) << "PORTAL 10 was item 1";
    EXPECT_EQ(fired[1].item, 5) << "ALPHA was item 5";
}

// Kinds rank title, separator, item, free. Two items compare by number only if the texts before
// their numbers are identical, case included; otherwise, or with equal numbers, the whole texts
// decide with case ignored. So GATE 2 comes before GATE 10, but "gate 2" comes after it, because
// the character 2 is above 1.
TEST_F(MenuFire, CompareOrdersKindsThenNumbersThenText)
{
    auto entry = [](int32_t kind, const char* text) {
        MenuEntry e{};
        e.kind = kind;
        // The field is a plain char pointer, hence the cast; the literals behind it must not be
        // written to.
        e.text = const_cast<char*>(text);
        return e;
    };
    struct Case {
        MenuEntry a, b;
        int sign;
    };
    const Case cases[] = {
        {entry(MENU_TITLE, "Z"), entry(MENU_ITEM, "A"), -1},
        {entry(MENU_SEPARATOR, ""), entry(MENU_ITEM, "A"), -1},
        {entry(MENU_TITLE, "Z"), entry(MENU_SEPARATOR, ""), -1},
        {entry(MENU_FREE, ""), entry(MENU_ITEM, "A"), 1},
        {entry(MENU_ITEM, "GATE 2"), entry(MENU_ITEM, "GATE 10"), -1},
        {entry(MENU_ITEM, "gate 2"), entry(MENU_ITEM, "GATE 10"), 1},   // leading texts differ in case
        {entry(MENU_ITEM, "abc"), entry(MENU_ITEM, "ABD"), -1},
        {entry(MENU_ITEM, "X1"), entry(MENU_ITEM, "X01"), 1},            // equal numbers: text order
        {entry(MENU_ITEM, "A9"), entry(MENU_ITEM, "B10"), -1},           // numbers after different texts
        {entry(MENU_ITEM, "AB2"), entry(MENU_ITEM, "A3"), 1},            // numbers at different places
        {entry(MENU_ITEM, "BAY 7 North"), entry(MENU_ITEM, "BAY 7 east"), 1},  // then text, case aside
    };
    for (const Case& c : cases) {
        const int r = menu_entry_compare(&c.a, &c.b);
        // Reduces the result to -1, 0 or 1, since only its sign matters.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a.text << " / " << c.b.text;
    }
}

using MenuChain = MenuFixture;

// A handler that ignores its arguments and opens at menu_mouse_x and menu_mouse_y, which firing an
// item has just set beside the parent. Building the menu is enough to link it under the current
// one, so a test can also call this directly.
PopupMenu* open_sub(PopupMenu*, int32_t)
{
    PopupMenu* s = new PopupMenu(1);
    menu_build_from_text(nullptr, s, "Sub|-|X|Y", menu_mouse_x, menu_mouse_y, 1, 0);
    return s;
}

TEST_F(MenuChain, SubmenusNestAndCloseWithThePause)
{
    PopupMenu* root = open("Priority List|-|Remove One@|Remove all@", 100, 300, 1, open_sub);
    EXPECT_EQ(pause_count, 1);
    EXPECT_EQ(menu_current, root);
    // Entry 2 is REMOVE ONE, the first item after the title and the separator.
    click_entry(root->entries[2]);
    ASSERT_NE(root->child, nullptr);
    PopupMenu* sub = root->child;
    EXPECT_EQ(sub->parent, root);
    EXPECT_EQ(pause_count, 1) << "only the root raises the pause";
    EXPECT_TRUE(root->collapsed);
    EXPECT_EQ(root->strip_left, root->left);
    EXPECT_EQ(root->strip_bottom, root->bottom);
    EXPECT_EQ(sub->left, root->strip_right + 8) << "to the right of the strip";
    EXPECT_EQ(sub->bottom, root->strip_bottom);

    // A third level, then a press on the root's strip closes both.
    sub->handler = open_sub;
    // Entry 2 of the submenu is X, its first item.
    click_entry(sub->entries[2]);
    ASSERT_NE(sub->child, nullptr);
    EXPECT_TRUE(sub->collapsed);
    // The strips of collapsed menus stack upwards, each deeper one ending 5 above its parent's.
    EXPECT_EQ(sub->strip_bottom, root->strip_top - 5);
    EXPECT_EQ(pause_count, 1);
    // This closes sub and its child, so sub must not be used from here on; the checks go through
    // root.
    click((root->strip_left + root->strip_right) / 2, (root->strip_top + root->strip_bottom) / 2);
    EXPECT_EQ(root->child, nullptr);
    EXPECT_FALSE(root->collapsed);
    EXPECT_EQ(menu_current, root);
    EXPECT_EQ(menu_root, root);
    EXPECT_EQ(pause_count, 1);

    // A press outside every menu closes the chain and releases the pause.
    click(600, 20);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(menu_current, nullptr);
    EXPECT_EQ(pause_count, 0);
    // The chain is already closed, so this second close has nothing to release.
    menu_close_all();
    EXPECT_EQ(pause_count, 0) << "a close never takes the pause below 0";
}

TEST_F(MenuChain, ClosingTheCurrentMenuHandsItToTheParent)
{
    PopupMenu* root = open("R|a|b");
    PopupMenu* child = open_sub(nullptr, 0);
    EXPECT_EQ(menu_current, child);
    // Deleting a menu takes it out of the chain: the parent becomes current again and its child
    // pointer is cleared.
    delete child;
    EXPECT_EQ(menu_current, root);
    EXPECT_EQ(root->child, nullptr);
    EXPECT_EQ(menu_close_all(), nullptr);
    EXPECT_EQ(menu_root, nullptr);
}

TEST_F(MenuChain, TheTransientPopupLivesOneFrame)
{
    open("R|a");
    // The popup is built while a root is open, yet it does not become the root's child as an
    // ordinary submenu would. One menu_run_frame ends it and leaves the root alone.
    menu_transient = new PopupMenu(1);
    menu_build_from_text(nullptr, menu_transient, "Info|x", 10, 10, 1, 0);
    menu_run_frame();
    EXPECT_EQ(menu_transient, nullptr);
    EXPECT_NE(menu_root, nullptr);
    EXPECT_EQ(menu_root->child, nullptr);
}

using MenuChecks = MenuFixture;

TEST_F(MenuChecks, ToggleAndGroupMarks)
{
    PopupMenu* m = open("T|A~|B~*|C");
    // Selects by item number, and the toggle then acts on the selected row. Without a separator,
    // item n is also entry n here.
    m->SelectItem(1);
    menu_toggle_current_item(m);
    EXPECT_TRUE(m->entries[1].checked);
    m->SelectItem(3);
    menu_toggle_current_item(m);
    EXPECT_FALSE(m->entries[3].checked) << "C is not checkable";
    // The second argument is the mark given to the checkable rows: 0 clears A and B, 1 sets both,
    // and C is passed over.
    menu_set_group_checks(m, 0);
    EXPECT_FALSE(m->entries[1].checked);
    EXPECT_FALSE(m->entries[2].checked);
    menu_set_group_checks(m, 1);
    EXPECT_TRUE(m->entries[1].checked);
    EXPECT_TRUE(m->entries[2].checked);
    EXPECT_FALSE(m->entries[3].checked);
    // No item has the number 7, which SelectItem reports as -1.
    EXPECT_EQ(m->SelectItem(7), -1);
    EXPECT_FALSE(m->HandleKey(28));
}

TEST(MenuColourMap, RunsOfCodes)
{
    // Longer runs are sampled at their ends, where a slip by one would show: 63 still gives 7 and
    // 64 already 79.
    const std::pair<int, int> runs[] = {{0, 0},   {1, 0},    {2, 103},  {3, 3},    {4, 79},  {5, 5},  {6, 127},
                                        {7, 7},   {8, 7},    {9, 9},    {10, 10},  {11, 3},  {12, 79}, {13, 5},
                                        {14, 90}, {15, 15},  {16, 7},   {63, 7},   {64, 79}, {79, 79}, {80, 90},
                                        {90, 90}, {95, 90},  {96, 103}, {103, 103}, {104, 9}, {111, 9}, {112, 127},
                                        {127, 127}, {128, 7}, {143, 7}, {144, 15}, {159, 15}, {160, 7}, {255, 7}};
    for (auto [code, index] : runs) EXPECT_EQ(menu_colour_map[code], index) << code;
}

TEST_F(MenuFixture, EntriesGrowInStepsOfTenKeepingTheSelection)
{
    PopupMenu* m = new PopupMenu(1);
    m->AddEntry(MENU_TITLE, "T", 0, false);
    // The last argument is the raw flag. It keeps the @ in the text, but the text is still
    // upper-cased.
    MenuEntry* first = m->AddEntry(MENU_ITEM, "a@", 1, true);
    EXPECT_STREQ(first->text, "A@") << "raw keeps the markers";
    EXPECT_EQ(m->capacity, 10);
    // Brings the entries to 1 + 1 + 24 = 26, so the capacity grows from 10 to 20 and then 30. The
    // pointer in first is not used after this, since growing may move the records.
    for (int i = 2; i <= 25; ++i) m->AddEntry(MENU_ITEM, "x", i, false);
    EXPECT_EQ(m->capacity, 30);
    EXPECT_EQ(m->used, 26);
    // Each record goes into the next free slot, across the growths.
    for (int i = 1; i <= 25; ++i) EXPECT_EQ(m->entries[i].item, i) << i;
    ASSERT_NE(m->selected, nullptr);
    // The first item added became the selection without a call to SelectItem, and the pointer must
    // follow its record into the grown array.
    EXPECT_EQ(m->selected, &m->entries[1]);
    // The last slot is unused, but growth must still set it up as a free entry with the default
    // font.
    EXPECT_EQ(m->entries[29].kind, MENU_FREE);
    EXPECT_EQ(m->entries[29].font, 2);
}

}  // namespace
