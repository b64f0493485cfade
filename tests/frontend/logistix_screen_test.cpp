// The Logistix screen: its entry, the destroyed computer, the tab row and
// the page loop; the shared colour, gauge and label services; the power
// page with its table, gauges and zones.
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

#include "frontend/dispatcher.h"
#include "frontend/logistix.h"
#include "player_assets/assetclass.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

using fetest::Frontend;

using fetest::next_pass;
using fetest::passes;

// Shades that ratio_colour and the power page must return. system_status_colour uses brighter
// ones, so its checks spell out their own values.
constexpr uint32_t GREEN = 0xFF00AA00u, YELLOW = 0xFFFFFF00u, RED = 0xFFAA0000u;

TEST(LogistixServices, RatioColourAndLabels)
{
    struct Ratio {
        int value, reference;
        uint32_t colour;
    };
    // 45 of 50 is exactly 90 % and still green, 30 of 50 is 60 % and yellow, 24 of 50 is 48 % and
    // red. With a reference of 0 there is no ratio to take: a positive value is green, 0 and
    // negative values are red.
    for (const Ratio& r : {Ratio{45, 50, GREEN}, Ratio{30, 50, YELLOW}, Ratio{0, 0, RED}, Ratio{5, 0, GREEN},
                           Ratio{24, 50, RED}, Ratio{-3, 0, RED}})
        EXPECT_EQ(ratio_colour(r.value, r.reference), r.colour) << r.value << "/" << r.reference;
    struct Label {
        int kind, n;
        const char *label, *short_label;
    };
    // Numbers count from 0 but are shown from 1, so deck 2 reads DECK 3. The number -1 empties the
    // long label but keeps the bare prefix in the short one, and kind 4 is labelled without a
    // number.
    for (const Label& l : {Label{1, 0, "FC  1", "FC1"}, Label{0, 2, "  DECK  3", "CC DECK 3"},
                           Label{1, -1, "", "FC"}, Label{4, 0, "TP ", "TP"}, Label{5, 3, "DRONE  4", "DR4"}}) {
        EXPECT_STREQ(craft_label(l.kind, l.n), l.label) << l.kind << "," << l.n;
        EXPECT_STREQ(craft_short_label(l.kind, l.n), l.short_label) << l.kind << "," << l.n;
    }
    EXPECT_EQ(system_status_colour(5, 0), 0xFFFFD2B9u);
    EXPECT_EQ(system_status_colour(4, 0), 0xFF55FFFFu);
    // The second argument decides the colour for states 1 and 2: 14 is red, 89 yellow, 90 green.
    // States 5 and 4 above have colours of their own even at 0.
    EXPECT_EQ(system_status_colour(1, 14), 0xFFFF0000u);
    EXPECT_EQ(system_status_colour(2, 89), 0xFFFFFF00u);
    EXPECT_EQ(system_status_colour(1, 90), 0xFF55FF55u);
    int first = 0, last = 0;
    // Both ends are inclusive, so deck 2 holds the 32 systems 24 to 55. The next deck begins at
    // 56, which the record lookups in the last test rely on.
    ASSERT_TRUE(system_range(0, 2, &first, &last));
    EXPECT_EQ(first, 24);
    EXPECT_EQ(last, 55);
    ASSERT_TRUE(system_range(3, 1, &first, &last));
    EXPECT_EQ(first, 527);
    EXPECT_EQ(last, 540);
    // There is no deck with number 4, and the function reports that through its return value.
    EXPECT_FALSE(system_range(0, 4, &first, &last));
}

// Fixture for the screen tests. It puts its own AssetClass in the class cache, gives the pictures
// known sizes so that blits can be recognised by size and position, and runs screens on scripted
// mouse passes.
class Logistix : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        for (const char* name : {"lx-on.bmp", "lx-on2.bmp", "lx-pow.bmp"}) renderer.files[name] = {640, 480};
        renderer.files["lxcrb0.bmp"] = {24, 80};
        renderer.files["lxcrb1.bmp"] = {56, 30};
        renderer.files["slider01.bmp"] = {70, 10};
        // The 50 pixel width is the full gauge: the power page tests expect a fill at 100 % to be
        // exactly this wide.
        renderer.files["slider02.bmp"] = {50, 4};
        char name[32];
        for (int i = 1; i <= 16; ++i)
            for (int s = 0; s < 2; ++s) {
                // Builds 32 names, from crabut010.bmp to crabut161.bmp: a two-digit number
                // followed by 0 or 1.
                std::snprintf(name, sizeof name, "crabut%02d%d.bmp", i, s);
                renderer.files[name] = {40, 20};
            }
        // The cache is borrowed for the length of a test. TearDown must put the old pointer back,
        // since ship dies with the fixture and the cache would then point at a destroyed object.
        saved_class_ = assets.asset_class_cache;
        assets.asset_class_cache = &ship;
        set_dock_site(DOCK_NONE);
        // The flight key ends a screen once the scripted passes are done.
        for (auto& c : assets.ship_systems) c.integrity = 100;
        // The pass list is shared between tests, so passes left by an earlier one would be played
        // here first.
        passes.clear();
        fe_host.next_action = next_pass;
        input.keys.insert(0x4C);
    }
    void TearDown() override
    {
        assets.asset_class_cache = saved_class_;
        Frontend::TearDown();
    }
    // A consumer list of the ship's class: name, maximum, minimum.
    void consumers(const char* block) { ship.parse_assets_ini(block); }
    int texture_of(const char* name) const
    {
        // Searches the textures still held, not the history in renderer.loaded, so -1 after a load
        // means that the picture was freed.
        for (const auto& [id, t] : renderer.live)
            if (t.name == name) return id;
        return -1;
    }
    // The last text drawn with its right end at x on row y.
    const fetest::RecordingRenderer::Text* right_text(int x, int y) const
    {
        // Text is 6 pixels a character, so "OFF" ending at 612 starts at 594. The loop runs to the
        // end because a page redraws a value in place and the latest drawing is the one on show.
        // The result points into renderer.texts: read it before the recording is cleared or added
        // to.
        const fetest::RecordingRenderer::Text* found = nullptr;
        for (const auto& t : renderer.texts)
            if (t.y == y && t.x + 6 * int(t.text.size()) == x) found = &t;
        return found;
    }
    // Clicks at (x, y): a press, then a release.
    void click(int x, int y)
    {
        passes.push_back({x, y, 1});
        passes.push_back({x, y, 0});
    }
    // Members rather than locals, so that the class cache and the pointers in fighter_classes stay
    // valid until the fixture is gone.
    AssetClass ship;
    AssetClass fighter;
    AssetClass* saved_class_ = nullptr;
};

TEST_F(Logistix, OnlyScreen18EntersAndThePicturesAreFreedOnEveryPath)
{
    // On another screen id the entry is refused before a single picture is loaded.
    active_screen = SCREEN_TACTICAL;
    EXPECT_EQ(logistix_screen(), 4);
    EXPECT_TRUE(renderer.loaded.empty());
    active_screen = SCREEN_LOGISTIX;
    EXPECT_EQ(logistix_screen(), SCREEN_FLIGHT);
    // The first and last of the numbered pictures stand for the whole run, next to the two tab
    // pictures and the background.
    for (const char* name : {"lxcrb0.bmp", "lxcrb1.bmp", "crabut010.bmp", "crabut161.bmp", "locbak.bmp"})
        EXPECT_EQ(texture_of(name), -1) << name << " freed";
    EXPECT_EQ(return_screen, SCREEN_LOGISTIX);
}

TEST_F(Logistix, TheDestroyedComputerShowsOnlyItsMessageInSpace)
{
    assets.ship_systems[3].integrity = 10;
    assets.ship_systems[15].integrity = 10;
    assets.dock_location.clear();
    EXPECT_EQ(logistix_screen(), SCREEN_FLIGHT);
    EXPECT_NE(renderer.find_text("LOGISTIX COMPUTER IS DESTROYED"), nullptr);
    EXPECT_EQ(hotspot_layers[1], nullptr);
    // Drops the texts of the first run; otherwise the message found above would make the check for
    // its absence fail. The two systems stay damaged, so the dock location is the one thing that
    // differs.
    renderer.forget();
    // At a base the computer always works: the tabs are there.
    assets.dock_location = "DEMO BASE";
    click(180, 440);
    EXPECT_EQ(logistix_screen(), SCREEN_FLIGHT);
    EXPECT_EQ(renderer.find_text("LOGISTIX COMPUTER IS DESTROYED"), nullptr);
    EXPECT_NE(texture_of("lx-pow.bmp"), -1) << "tab 3 opened the power page";
}

TEST_F(Logistix, TheTabRowFollowsTheCraftGroup)
{
    struct Case {
        int group;
        bool system5;
        int tabs;
        bool fourth;
    };
    // Group 1 appears twice because its fourth tab depends on the fighter class having system 5;
    // its count of ordinary tabs is 1 either way.
    for (const Case& c : {Case{0, false, 3, false}, Case{1, false, 1, false}, Case{1, true, 1, true},
                          Case{2, true, 2, false}}) {
        SCOPED_TRACE(c.group * 10 + c.system5);
        fighter.system_exclusions.clear();
        // The class stores what it lacks, so an empty list means that system 5 is present.
        if (!c.system5) fighter.system_exclusions.push_back(5);
        ship.fighter_classes = {&fighter};
        assets.current_craft_kind = int16_t(c.group);
        assets.current_craft_number = 0;
        select_current_craft();
        // Tabs registered for the previous case would otherwise still be in layer 1 and be counted
        // again.
        clear_hotspots(0, true);
        renderer.forget();
        logistix_register_tabs();
        int tabs = 0, fourth = 0, passive = 0;
        for (Hotspot* h = hotspot_layers[1]; h; h = h->next) {
            // The passive hotspot is sorted out first, then the loadout tab by its result; what
            // remains is an ordinary tab.
            if (h->flags & HOTSPOT_PASSIVE) ++passive;
            else if (h->result == LOGISTIX_PAGE_LOADOUT) ++fourth;
            else ++tabs;
        }
        EXPECT_EQ(passive, 1);
        EXPECT_EQ(tabs, c.tabs);
        EXPECT_EQ(fourth, c.fourth ? 1 : 0);
        // One blank cover per absent tab.
        int covers = 0;
        for (const auto& b : renderer.blits)
            if (b.dst_y == 427 && b.h == 38 && b.w == 58) ++covers;
        // Three places are filled by tabs or covers: group 0 needs no cover, group 1 two and group
        // 2 one. The loadout tab does not change this count.
        EXPECT_EQ(covers, 3 - c.tabs);
    }
}

TEST_F(Logistix, ThePageLoopFollowsThePagesResults)
{
    // Cargo with nothing selected shows the command ship's bays; a tab on a
    // page opens the next page; the flight key's screen id ends Logistix.
    selected_kind = 2;
    selected_craft = -1;
    click(120, 440);   // tab 2
    click(180, 440);   // tab 3 from the cargo page
    EXPECT_EQ(logistix_screen(), SCREEN_FLIGHT);
    EXPECT_EQ(selected_kind, 0);
    // Counts in the load history, so the check does not depend on whether the picture is still
    // held when the screen ends.
    EXPECT_GE(std::count(renderer.loaded.begin(), renderer.loaded.end(), "lx-pow.bmp"), 1);
}

TEST_F(Logistix, TheHoverFrameMovesFromTabToTab)
{
    screen_background.texture = 77;
    renderer.files["locbak.bmp"] = {640, 480};
    // Two passes on tab 1, one on tab 2, then two away from the row. The second pass on tab 1 must
    // not erase the frame: the first two erasures have to be at 51 and 107, one for each tab.
    passes = {{60, 440, 0}, {70, 440, 0}, {120, 440, 0}, {300, 300, 0}, {300, 300, 0}};
    logistix_screen();
    // Each frame erased (a backdrop repaint one pixel out) before the next.
    std::vector<int> erased;
    for (const auto& b : renderer.blits)
        if (b.dst_y == 426 && b.h == 34 && b.w == 57) erased.push_back(b.dst_x);
    ASSERT_GE(erased.size(), 2u);
    EXPECT_EQ(erased[0], 51);
    EXPECT_EQ(erased[1], 107);
}

TEST_F(Logistix, AGaugeAtNoPercentStillShowsFourPixels)
{
    // The handles start with height, then width, then the texture id, so 6 identifies the fill.
    BitmapHandle frame{10, 70, 5, 0}, fill{4, 50, 6, 0};
    // The width is 4 plus 46 pixels times the percentage: 4 + 23 = 27 at 50 %, and 4 + 46 = 50 at
    // 100 %.
    for (const auto& [percent, width] : {std::pair{0, 4}, std::pair{50, 27}, std::pair{100, 50}}) {
        renderer.forget();
        // The position is passed as y, then x. The fill sits 14 pixels right of and 3 below the
        // frame's corner, hence 519 and 76.
        draw_gauge(&frame, &fill, 73, 505, percent);
        ASSERT_FALSE(renderer.blits.empty());
        // The fill has to be the last blit, or the frame would be painted over it.
        const auto& b = renderer.blits.back();
        EXPECT_EQ(b.id, 6);
        EXPECT_EQ(b.w, width) << percent;
        EXPECT_EQ(b.dst_x, 519);
        EXPECT_EQ(b.dst_y, 76);
    }
}

// Adds three consumers to the ship's class: shields from 20 to 40, engine from 2 to 10, and
// sensors with a maximum of 0, which tests the percentage without a divisor.
class PowerPage : public Logistix {
protected:
    void SetUp() override
    {
        Logistix::SetUp();
        consumers("POWER { shields, 40, 20}\nPOWER { engine, 10, 2}\nPOWER { sensors, 0, 0}\n}");
        // A fatal failure here keeps the test body from running, so the tests can index these
        // consumers without checking again.
        ASSERT_EQ(asset_class_power_consumer_count(&ship), 3);
    }
    // The fill widths of the gauge of consumer i, in drawing order.
    std::vector<int> fills(int i) const
    {
        std::vector<int> out;
        // Rows are 17 pixels apart. Column 519 is where the fill starts, which leaves out the
        // frame drawn at 505.
        for (const auto& b : renderer.blits)
            if (b.dst_x == 519 && b.dst_y == 17 * i + 76 && b.to == -1) out.push_back(b.w);
        return out;
    }
    // Levels are right-aligned at this column. level_y also serves as the y of the clicks on a
    // row's zones.
    static constexpr int LEVEL_X = 612;
    static int level_y(int i) { return 17 * i + 74; }
};

TEST_F(PowerPage, GaugesFillInElevenStepsAndLevelsShowOffInRed)
{
    assets.values[0] = 0;
    assets.values[1] = 10;
    assets.values[2] = 0;
    // The page stays open while the gauges fill: read them before it ends.
    EXPECT_EQ(logistix_power_page(), SCREEN_FLIGHT);
    const auto* off = right_text(LEVEL_X, level_y(0));
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->text, "OFF");
    EXPECT_EQ(off->colour, RED);
    const auto* ten = right_text(LEVEL_X, level_y(1));
    ASSERT_NE(ten, nullptr);
    EXPECT_EQ(ten->text, " 10");
    EXPECT_EQ(ten->colour, GREEN);
    // The first draw at 0 %, then 11 steps; 46 pixels of fill past the 4.
    const std::vector<int> want_engine = {4, 4, 8, 13, 17, 22, 27, 31, 36, 40, 45, 50};
    EXPECT_EQ(this->fills(1), want_engine);
    EXPECT_EQ(this->fills(0), std::vector<int>(12, 4)) << "an empty gauge";
    EXPECT_EQ(this->fills(2), std::vector<int>(12, 4)) << "maximum 0 shows 0 %";
}

TEST_F(PowerPage, ZonesStepLevelsWithinTheLimitsAndTheSurplus)
{
    struct Case {
        const char* what;
        int consumer, level, surplus;
        bool increase;
        int want;
    };
    // Switching on goes from 0 straight to the minimum and needs that much surplus: 15 is too
    // little for shields, 20 is just enough. Above the minimum a step is 1 and needs a surplus of
    // 1. Stepping down from the minimum goes to 0, since no level between the two is allowed.
    for (const Case& c : {Case{"switch-on short of surplus", 0, 0, 15, true, 0},
                          Case{"switch-on at the minimum", 0, 0, 20, true, 20},
                          Case{"one step up", 0, 25, 1, true, 26}, Case{"at the maximum", 0, 40, 50, true, 40},
                          Case{"no surplus for a step", 0, 25, 0, true, 25},
                          Case{"down at the minimum: off", 0, 20, 0, false, 0},
                          Case{"one step down", 1, 5, 0, false, 4}, Case{"off stays off", 1, 0, 0, false, 0}}) {
        SCOPED_TRACE(c.what);
        assets.values[c.consumer] = int16_t(c.level);
        asset_fixture::set_power_surplus(&assets, c.surplus);
        Hotspot h;
        // The handlers find their consumer through the hotspot's result, so a bare hotspot is
        // enough to call them without a page.
        h.result = c.consumer;
        EXPECT_EQ((c.increase ? power_increase : power_decrease)(h), 0);
        EXPECT_EQ(assets.values[c.consumer], c.want);
    }
    // Consumer 19 is shown but fixed.
    consumers("POWER { a, 5, 1}\nPOWER { b, 5, 1}\nPOWER { c, 5, 1}\nPOWER { d, 5, 1}\nPOWER { e, 5, 1}\n"
              "POWER { f, 5, 1}\nPOWER { g, 5, 1}\nPOWER { h, 5, 1}\nPOWER { i, 5, 1}\nPOWER { j, 5, 1}\n"
              "POWER { k, 5, 1}\nPOWER { l, 5, 1}\nPOWER { m, 5, 1}\nPOWER { n, 5, 1}\nPOWER { o, 5, 1}\n"
              "POWER { p, 5, 1}\nPOWER { q, 5, 1}\n}");
    // Parsing adds to the list: the 3 consumers of SetUp and these 17 make 20, so index 19 is the
    // last one.
    ASSERT_EQ(asset_class_power_consumer_count(&ship), 20);
    // Level 3 lies inside the limits 1 and 5, and the surplus of 50 would pay for a step, so
    // neither can be what holds the level still.
    assets.values[19] = 3;
    asset_fixture::set_power_surplus(&assets, 50);
    Hotspot h;
    h.result = 19;
    power_increase(h);
    power_decrease(h);
    EXPECT_EQ(assets.values[19], 3);
}

TEST_F(PowerPage, AClickOnAZoneRedrawsTheLevelAndTheSurplusRow)
{
    assets.values[0] = 20;
    assets.values[1] = 0;
    asset_fixture::set_power_surplus(&assets, 5);
    click(600, level_y(0));   // increase shields
    click(500, level_y(1));   // decrease engine (off: nothing)
    EXPECT_EQ(logistix_power_page(), SCREEN_FLIGHT);
    EXPECT_EQ(assets.values[0], 21);
    // The step from 20 to 21 is paid out of the surplus: 5 - 1 = 4.
    EXPECT_EQ(papi_power_surplus(&assets), 4);
    const auto* level = right_text(LEVEL_X, level_y(0));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->text, " 21");
    const auto* surplus = right_text(280, 17 * 9 + 81);
    ASSERT_NE(surplus, nullptr);
    EXPECT_EQ(surplus->text, " 4");
    EXPECT_EQ(surplus->colour, RED);
    EXPECT_EQ(hotspot_layers[2], nullptr) << "the zones go with the page";
}

TEST_F(PowerPage, TableAndMineralColours)
{
    // Rows 6-8 are green when positive and red at 0; row 9 by 90 % and 50 %.
    assets.values[0] = 0;
    assets.values[1] = 0;
    struct Row {
        int row, surplus;
        const char* text;
        uint32_t colour;
    };
    // Row 6 equals the sum of the maxima, 40 + 10 + 0 = 50, and row 7 that of the minima, 20 + 2 +
    // 0 = 22. Row 9 shows the surplus, tested on both sides of 90 and just below 50.
    for (const Row& r : {Row{6, 0, " 50", GREEN}, Row{7, 0, " 22", GREEN}, Row{8, 0, " 0", RED},
                         Row{9, 90, " 90", GREEN}, Row{9, 89, " 89", YELLOW}, Row{9, 49, " 49", RED}}) {
        SCOPED_TRACE(r.row * 1000 + r.surplus);
        asset_fixture::set_power_surplus(&assets, r.surplus);
        // Each case opens the page afresh; clearing the recording first ensures that the text
        // found comes from this run.
        renderer.forget();
        logistix_power_page();
        const auto* t = right_text(280, 17 * r.row + 81);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->text, r.text);
        EXPECT_EQ(t->colour, r.colour);
    }
    // Radine by 900 and 500, plutonium and iridium by 90 and 50.
    struct Mineral {
        int kind, count, y;
        uint32_t colour;
    };
    // Each kind has its own row, 17 pixels apart. Counts set by earlier cases remain in items but
    // do not matter, because the check reads just the row of its own kind.
    for (const Mineral& m : {Mineral{71, 900, 340, GREEN}, Mineral{71, 899, 340, YELLOW}, Mineral{71, 499, 340, RED},
                             Mineral{67, 90, 357, GREEN}, Mineral{67, 50, 357, YELLOW}, Mineral{58, 49, 374, RED}}) {
        SCOPED_TRACE(m.kind * 10000 + m.count);
        assets.items[m.kind] = m.count;
        renderer.forget();
        logistix_power_page();
        const auto* t = right_text(280, m.y);
        ASSERT_NE(t, nullptr);
        // Mineral counts are drawn without the leading space that the power figures carry.
        EXPECT_EQ(t->text, std::to_string(m.count));
        EXPECT_EQ(t->colour, m.colour);
    }
}

}  // namespace

namespace {

// Carried craft take their carrier's state; every shuttle of the class is
// looked at (the fifth too), so that one craft is never counted as carried
// by two shuttles.
TEST_F(Logistix, CraftPredicatesFollowTheCarrier)
{
    AssetClass craft;
    ship.fighter_classes = {&craft, &craft};
    // Five entries, so that index 4, the fifth shuttle, exists for the carrier checks.
    ship.shuttle_classes = {&craft, &craft, &craft, &craft, &craft};
    ship.other_craft_classes = {&craft};
    for (ShuttleRecord& s : assets.shuttles) {
        s.state = CRAFT_READY;
        // The "none" value has to be set explicitly: 0 is a real index, and a shuttle holding 0
        // would count as the carrier of other craft 0.
        s.other_craft = s.unit = CRAFT_CARRIES_NONE;
    }
    assets.other_craft[0].state = CRAFT_READY;
    assets.units[2].state = CRAFT_READY;
    assets.fighters[0].state = CRAFT_READY;
    assets.fighters[1].state = CRAFT_DESTROYED;
    assets.current_craft_kind = 0;
    struct Row {
        const char* what;
        int kind, n;
        bool destroyed, deployed, available, operational;
    };
    auto check = [](const Row& r) {
        EXPECT_EQ(craft_is_destroyed(r.kind, r.n), r.destroyed) << r.what;
        EXPECT_EQ(craft_is_deployed(r.kind, r.n), r.deployed) << r.what;
        EXPECT_EQ(craft_is_available(r.kind, r.n), r.available) << r.what;
        EXPECT_EQ(craft_is_operational(r.kind, r.n), r.operational) << r.what;
    };
    check({"a ready fighter", 1, 0, false, false, true, true});
    check({"a destroyed fighter", 1, 1, true, false, false, false});
    check({"the transporter, never a state", 4, 0, false, false, true, true});
    check({"a ready other craft at home", 3, 0, false, false, true, true});
    // Carried by the fifth shuttle, which is out: deployed, not available.
    assets.shuttles[4].other_craft = 0;
    assets.shuttles[4].state = CRAFT_DEPLOYED;
    // Deployed and available follow the shuttle, while operational follows the craft's own record,
    // which is still CRAFT_READY. That is why it stays true here and even on the destroyed shuttle
    // below.
    check({"an other craft on a deployed fifth shuttle", 3, 0, false, true, false, true});
    assets.shuttles[4].state = CRAFT_DESTROYED;
    check({"an other craft on a destroyed shuttle", 3, 0, true, false, false, true});
    // A ground unit: deployed with its shuttle, never destroyed by state.
    assets.shuttles[1].unit = 2;
    assets.shuttles[1].state = CRAFT_DEPLOYED;
    check({"a unit on a deployed shuttle", CRAFT_KIND_UNIT, 2, false, true, false, true});
    assets.units[2].state = CRAFT_DESTROYED;
    assets.shuttles[1].state = CRAFT_READY;
    // The destroyed state shows up in a unit as not available and not operational, while
    // craft_is_destroyed still answers false. The shuttle was set back to ready so that deployed
    // is false too.
    check({"a destroyed unit", CRAFT_KIND_UNIT, 2, false, false, false, false});
    // Aboard a carried craft nothing counts as deployed.
    assets.fighters[0].state = CRAFT_DEPLOYED;
    assets.current_craft_kind = 1;
    // The fighter's own record says deployed in both checks; the kind of craft the player is
    // aboard is the sole change between them.
    EXPECT_FALSE(craft_is_deployed(1, 0));
    assets.current_craft_kind = 0;
    EXPECT_TRUE(craft_is_deployed(1, 0));
    EXPECT_FALSE(craft_is_available(1, 16)) << "outside the records";
}

TEST_F(Logistix, SystemRecordsAndTypesByRow)
{
    AssetClass craft;
    ship.fighter_classes = {&craft, &craft};
    // A deck's row is added to its first system: deck 1 starts at 12, and deck 3 at 56, so row 8
    // is system 64 and row 9 is already outside.
    EXPECT_EQ(system_record_of(0, 1, 0), &assets.ship_systems[12]);
    EXPECT_EQ(system_record_of(0, 3, 8), &assets.ship_systems[64]);
    EXPECT_EQ(system_record_of(0, 3, 9), nullptr) << "past the deck's last system";
    EXPECT_EQ(system_record_of(1, 1, 2), &assets.fighters[1].systems[2]);
    EXPECT_EQ(system_record_of(6, 0, 0), nullptr);
    // A deck row is the ship's system number; a craft row its record's type;
    // -1 when the class lacks the system (the ship's by number, a craft's by row).
    EXPECT_EQ(system_type_of(0, 1, 1), 13);
    // The type is deliberately different from the row, so that a lookup returning the row number
    // would be caught.
    assets.fighters[1].systems[2].system_type = 67;
    EXPECT_EQ(system_type_of(1, 1, 2), 67);
    // System 13 is row 1 of deck 1, 12 + 1, so the row asked for above now has no type.
    ship.system_exclusions = {13};
    EXPECT_EQ(system_type_of(0, 1, 1), -1);
    // The record in row 2 still has type 67; excluding 2 hides it all the same, and row 3 keeps
    // its type.
    craft.system_exclusions = {2};
    EXPECT_EQ(system_type_of(1, 1, 2), -1);
    EXPECT_EQ(system_type_of(1, 1, 3), assets.fighters[1].systems[3].system_type);
}

}  // namespace
