// The Logistix craft-deck page and its repair panels: the kind selector and
// the craft strip with its paging, the craft picture by career, the system
// list (fighter bays, pages, destroyed craft), the service button, the
// engineer list, the repair detail with its parts pages and mode buttons,
// the repair tests and the crew buttons.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/dispatcher.h"
#include "frontend/finances.h"
#include "frontend/logistix_cargo.h"
#include "frontend/logistix.h"
#include "frontend/logistix_decks.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/market.h"
#include "player_assets/papi_damage.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

using fetest::Frontend;

// The pointer of each coming pass; a probe runs before each pass moves the
// pointer on; with none left the flight key ends the screen.
std::deque<fetest::MouseState> passes;
// The probe also runs on the pass that ends the screen, because next_pass calls it before looking
// at the queue. With an empty queue it therefore still sees the page once, and after a click it
// sees what that click left.
std::function<void()> probe;

// Supplies the action of each pass: 0 lets the screen go on with the next queued pointer, 15 is
// the key that makes the pages return SCREEN_FLIGHT. A test thus needs no closing step of its own;
// running out of pointers ends the page.
int next_pass()
{
    // The probe comes before the pointer moves on. Called after pop_front, it would pair the
    // picture of the last pass with the pointer of the next one, and the pass that returns 15
    // would go unseen.
    if (probe) probe();
    if (passes.empty()) return 15;
    fetest::fake->mouse = passes.front();
    passes.pop_front();
    return 0;
}

using asset_fixture::system_line;

// System types of the tests: most a unit 88 and a part 96; 10 a unit and
// nine parts; 12 no unit item; 51 and 64 variant units of lists 0 and 3;
constexpr int NINE_PARTS = 10, NO_UNIT = 12;
// 30 a unit 88 and the parts 96 and 92, repair time 6.
constexpr int BASE_TYPE = 30;

// A docked-nowhere carrier with two fighters, one shuttle and one other craft, and the pictures
// and system types the deck pages draw from. Tests either queue clicks and run a whole page, or
// set the selected_ variables and call one draw or click function directly, then read the hotspot
// layers and the recorded texts and blits.
class Decks : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        renderer.any_file = true;
        // The fourth letter tells the pictures apart: "lx-but.bmp" has a 'b' there and becomes 168
        // wide, the four deck buttons have a 'd' and become 40. The clicks below rely on 168: the
        // strip runs from x 72 to 240, in four columns of 42.
        for (const char* name : {"lx-but.bmp", "lx-deck1.bmp", "lx-deck2.bmp", "lx-deck3.bmp", "lx-deck4.bmp"})
            renderer.files[name] = {name[3] == 'b' ? 168 : 40, 20};
        char name[32];
        for (int i = 1; i <= 16; ++i)
            for (int s = 0; s < 2; ++s) {
                // The craft number takes two digits and the state one, so craft 3 in state 1 is
                // "crabut031.bmp".
                std::snprintf(name, sizeof name, "crabut%02d%d.bmp", i, s);
                renderer.files[name] = {40, 20};
            }
        for (int i = 0; i < 5; ++i)
            for (int s = 0; s < 2; ++s) {
                std::snprintf(name, sizeof name, "lxcbut%d%d.bmp", i, s);
                renderer.files[name] = {256, 14};
            }
        renderer.files["lxcrb0.bmp"] = {80, 24};
        // The sizes above have to be registered before this and the loads that follow, since a
        // picture's size is taken when it is loaded and the layout is worked out from it.
        load_shared_pictures();
        // What the screen loads on entry.
        craft_buttons_load(1);
        load_bitmap("lxcrb0.bmp", &service_button);
        // What the craft-deck page loads for its panels.
        for (int i = 0; i < 5; ++i)
            for (int st = 0; st < 2; ++st) {
                std::snprintf(name, sizeof name, "lxcbut%d%d.bmp", i, st);
                load_bitmap(name, &repair_buttons[i][st]);
            }
        load_bitmap("ar41.bmp", &deck_back_arrow);
        std::string table;
        // A line's place in the table is its type number, so each of the 107 types needs exactly
        // one line, in order. Skipping one would shift every later type.
        for (int t = 0; t < 107; ++t) {
            // The first figure counts the items that follow, the unit and its parts: 10 is one
            // unit 88 and nine times 96. An entry's place in this list is also its index in
            // damaged_parts, with the unit at 0.
            if (t == NINE_PARTS) table += system_line(10, {88, 96, 96, 96, 96, 96, 96, 96, 96, 96}, 20);
            else if (t == NO_UNIT) table += system_line(2, {999, 96}, 20);
            else if (t == 51) table += system_line(2, {990, 96}, 30);
            else if (t == 64) table += system_line(2, {993, 96}, 25);
            else if (t == BASE_TYPE) table += system_line(3, {88, 96, 92}, 6);
            else table += system_line(2, {88, 96}, 20);
        }
        std::istringstream in(table);
        parse_systems_ini(in);
        // The figures after the name begin with the price; the last one is the space one piece
        // takes. 88 takes 4, which is why the locker test fits 125 of them into 500.
        asset_fixture::load_items({{88, {"HULL PLATING", 1300, 0, 4}},
                                   {96, {"ARMOR UNIT", 350, 1, 2}},
                                   {440, {"POWER CELL", 60000, 5, 10}},
                                   {436, {"JUMP DRIVE", 60000, 5, 10}},
                                   {437, {"FUSION CORE", 60000, 5, 10}}});
        // The global cache is pointed at the fixture's own ship, so the earlier pointer is kept
        // for TearDown. Left in place, the cache would point into a fixture that no longer exists.
        saved_class_ = assets.asset_class_cache;
        assets.asset_class_cache = &ship;
        ship.kind = "carrier";
        ship.model = "icmk2.3d";
        fighter.model = "demo_fighter.3d";
        shuttle.model = "demo_shuttle.3d";
        rover.model = "demo_atv.3d";
        ship.fighter_classes = {&fighter, &fighter};
        ship.shuttle_classes = {&shuttle};
        ship.other_craft_classes = {&rover};
        assets.ship_model = "icmk2.3d";
        set_dock_site(DOCK_NONE);
        docked = false;
        selected_kind = 0;
        // -1 means that nothing is chosen yet; 0 would already be the first deck or craft. Tests
        // that call a draw function directly must set the selection themselves.
        selected_craft = -1;
        selected_system_row = selected_list_position = -1;
        passes.clear();
        probe = nullptr;
        fe_host.next_action = next_pass;
        input.keys.insert(0x4C);
    }
    void TearDown() override
    {
        // A probe holds references to local variables of the test body, which are gone by now, so
        // it is dropped before anything else can run a pass.
        probe = nullptr;
        craft_buttons_load(0);
        free_bitmap(&service_button);
        // The bitmaps are released while the recording renderer still exists; Frontend::TearDown
        // has to stay last.
        for (auto& pair : repair_buttons)
            for (BitmapHandle& h : pair) free_bitmap(&h);
        free_bitmap(&deck_back_arrow);
        market_table.markets.clear();
        // The cached class is put back before the fixture and its ship are destroyed.
        assets.asset_class_cache = saved_class_;
        free_game_data();
        Frontend::TearDown();
    }
    // One click is two passes, the button down and then up at the same spot. A probe therefore
    // runs twice per click, which is why the tests that collect states store only changes.
    void click(int x, int y)
    {
        passes.push_back({x, y, 1});
        passes.push_back({x, y, 0});
    }
    // The results of the hotspots of a layer, in registration order.
    static std::vector<int> results(int layer)
    {
        std::vector<int> out;
        for (const Hotspot* h = hotspot_layers[layer]; h; h = h->next) out.push_back(h->result);
        // The list starts with the newest hotspot, so the walk yields them last to first and is
        // turned round here.
        std::reverse(out.begin(), out.end());
        return out;
    }
    // Takes y before x, as point_in_rect does, while click takes x before y. Where hotspots
    // overlap, the one registered last is found, being nearer the head of the list.
    static const Hotspot* hotspot_at(int layer, int y, int x)
    {
        for (const Hotspot* h = hotspot_layers[layer]; h; h = h->next)
            if (point_in_rect(y, x, h->top, h->left, h->bottom, h->right)) return h;
        return nullptr;
    }
    int texture_of(const char* name) const
    {
        for (const auto& [id, t] : renderer.live)
            if (t.name == name) return id;
        return -1;
    }
    // Looks the blit's texture up among those still alive, so a picture freed since it was drawn
    // is not found. Only blits with target -1, the screen itself, count; drawing into a panel
    // texture does not.
    bool blitted_at(const char* name, int x, int y) const
    {
        for (const auto& b : renderer.blits) {
            const auto t = renderer.live.find(b.id);
            if (t != renderer.live.end() && t->second.name == name && b.dst_x == x && b.dst_y == y && b.to == -1)
                return true;
        }
        return false;
    }
    // Texts drawn at x (left-aligned) on row y.
    const fetest::RecordingRenderer::Text* text_at(int x, int y) const
    {
        // The last match wins: texts pile up until renderer.forget(), and a row drawn again is
        // judged by its latest text.
        const fetest::RecordingRenderer::Text* found = nullptr;
        for (const auto& t : renderer.texts)
            if (t.x == x && t.y == y) found = &t;
        return found;
    }
    // Returns all texts since the last renderer.forget() in drawing order, so a page drawn twice
    // lists its rows twice.
    std::vector<std::string> texts_at_x(int x) const
    {
        std::vector<std::string> out;
        for (const auto& t : renderer.texts)
            if (t.x == x) out.push_back(t.text);
        return out;
    }
    // The engineers of slots 17..17 + n - 1 (and the ten repair teams).
    void engineers(int n)
    {
        // The capacity goes into the class before the crew is created, as it decides how many of
        // the engineer slots are filled. Setting it afterwards would leave the crew as it was.
        ship.crew[CREW_SYSENG].capacity = n;
        papi_create_crew(&assets);
        // A vacant slot holds a dead member, as a new game makes it.
        for (int s = PAPI_FIRST_SYSTEM_ENGINEER; s < PAPI_FIRST_SYSTEM_ENGINEER + PAPI_SYSTEM_ENGINEERS; ++s)
            if (CrewMember* m = assets.crew[s]; m && !m->IsFilled()) m->Kill();
    }
    // Every entry points to the same fighter class; only the number of entries matters here, as it
    // sets how many craft buttons and fighter bays the pages show.
    void fighters(int n) { ship.fighter_classes.assign(size_t(n), &fighter); }

    // The class lists of ship hold plain pointers to the other three, so all four live as long as
    // the fixture.
    AssetClass ship, fighter, shuttle, rover;
    AssetClass* saved_class_ = nullptr;
};

// Checks both ends of each range. The ship's decks end at 64; then come 16 fighters of 16 systems
// from 65, 16 shuttles of 12 from 321 and 16 other craft of 14 from 513. Shuttle 2 thus starts at
// 321 + 12 = 333, and the last other craft ends at 513 + 16 * 14 - 1 = 736. 738 to 741 name the
// four decks as a whole, and anything else gets the fallback name.
TEST(LogistixDeckNames, DeckNameOfSystem)
{
    struct Case {
        int system;
        const char* name;
    };
    for (const Case& c : {Case{0, "DECK 1"}, Case{11, "DECK 1"}, Case{738, "DECK 1"}, Case{12, "DECK 2"},
                          Case{739, "DECK 2"}, Case{55, "DECK 3"}, Case{740, "DECK 3"}, Case{56, "SUB DECK"},
                          Case{64, "SUB DECK"}, Case{741, "SUB DECK"}, Case{65, "FC 1"}, Case{80, "FC 1"},
                          Case{81, "FC 2"}, Case{320, "FC 16"}, Case{321, "SC 1"}, Case{333, "SC 2"},
                          Case{512, "SC 16"}, Case{513, "OC 1"}, Case{527, "OC 2"}, Case{736, "OC 16"},
                          Case{737, "DECK NAME"}, Case{742, "DECK NAME"}, Case{-1, "DECK NAME"}})
        EXPECT_STREQ(deck_name_of_system(c.system), c.name) << c.system;
}

// A column keeps its number when another is missing: without shuttles the results are 0, 1, 3 and
// not 0, 1, 2, so a result can be used as the kind directly.
TEST_F(Decks, TheKindSelectorOffersOnlyKindsTheClassCarries)
{
    struct Case {
        int shuttles;
        std::vector<int> columns;
    };
    for (const Case& c : {Case{1, {0, 1, 2, 3}}, Case{0, {0, 1, 3}}}) {
        ship.shuttle_classes.assign(size_t(c.shuttles), &shuttle);
        std::vector<int> seen;
        // Only the first pass is kept. No pointer is queued, so it is also the one that ends the
        // page, and the hotspots have to be read here because they are gone once the page returns.
        probe = [&] {
            if (seen.empty()) seen = results(2);
        };
        EXPECT_EQ(logistix_decks_page(), SCREEN_FLIGHT);
        EXPECT_EQ(seen, c.columns) << c.shuttles << " shuttle classes";
        EXPECT_EQ(hotspot_layers[2], nullptr) << "the page's hotspots go with it";
    }
}

TEST_F(Decks, SixFightersPageByFourAndTheBackArrowReturnsToTheSelector)
{
    fighters(6);
    // Fighters column, more, back, back.
    click(72 + 42 + 10, 210);
    // The more arrow starts right after four buttons, at 72 + 168 = 240; the back arrow lies left
    // of the strip, before x 72. The same back spot is clicked twice: first it scrolls to craft
    // 1-4, then it leaves for the selector.
    click(72 + 168 + 4, 210);
    click(72 - 8, 210);
    click(72 - 8, 210);
    // The hotspots of layer 2 as they change from pass to pass.
    std::vector<std::vector<int>> seen;
    bool no_more_shown = false;
    probe = [&] {
        if (seen.empty() || seen.back() != results(2)) seen.push_back(results(2));
        // Three hotspots mark the second page (two craft and back), the only one where the plain
        // arrow is expected. Once seen, the flag stays set.
        if (seen.back().size() == 3) no_more_shown = no_more_shown || blitted_at("ar50.bmp", 72 + 168, 205);
    };
    EXPECT_EQ(logistix_decks_page(), SCREEN_FLIGHT);
    const std::vector<int> selector = {0, 1, 2, 3};
    const std::vector<int> first_four = {0, 1, 2, 3, 1, 0};   // four craft, more, back
    const std::vector<int> last_two = {4, 5, -1};            // two craft, back (scroll)
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{selector, first_four, last_two, first_four, selector}));
    EXPECT_TRUE(no_more_shown) << "no more craft: the plain arrow";
    EXPECT_EQ(selected_kind, 1);
}

// Only career 0 shows the picture of the chosen kind; careers 1 and 3 get the ship's whatever the
// kind. The file name is the model's with what follows the dot replaced: "demo_atv.3d" gives
// "demo_atv.bmp".
TEST_F(Decks, TheCraftPictureFollowsTheCareer)
{
    struct Case {
        int career, kind;
        const char* picture;
    };
    for (const Case& c : {Case{0, 1, "demo_fighter.bmp"}, Case{0, 2, "demo_shuttle.bmp"}, Case{0, 3, "demo_atv.bmp"},
                          Case{0, 0, "icmk2.bmp"}, Case{1, 1, "icmk2.bmp"}, Case{3, 2, "icmk2.bmp"}}) {
        assets.career = int16_t(c.career);
        selected_kind = c.kind;
        // Cleared for each case, so that back() cannot be a picture loaded by the case before.
        renderer.loaded.clear();
        load_craft_picture(0);
        ASSERT_FALSE(renderer.loaded.empty());
        EXPECT_EQ(renderer.loaded.back(), c.picture) << c.career << "/" << c.kind;
    }
    // An asset model without a '.' has no picture.
    assets.career = 1;
    assets.ship_model = "nodot";
    renderer.loaded.clear();
    load_craft_picture(0);
    EXPECT_TRUE(renderer.loaded.empty());
}

TEST_F(Decks, FighterBaysAreListedOnlyForTheClassesFighters)
{
    // Deck 3 (systems 24-55) holds the fighter bays 34-49.
    struct Case {
        int fighter_classes;
        bool bay_40;
    };
    // Fighter bay n (from 0) is system 34 + n, and one is listed per fighter class. Six classes
    // show 34 to 39 and seven reach 40. A row's result is the system less 24, the deck's first.
    for (const Case& c : {Case{6, false}, Case{7, true}}) {
        fighters(c.fighter_classes);
        selected_kind = 0;
        selected_craft = 2;
        // The layer is emptied by hand because the list is drawn outside the page; otherwise the
        // rows of the first case would still count in the second.
        clear_hotspots(3, true);
        system_list_draw();
        const std::vector<int> rows = results(3);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), 40 - 24), c.bay_40 ? 1 : 0) << c.fighter_classes;
        EXPECT_EQ(std::count(rows.begin(), rows.end(), 39 - 24), 1);
    }
}

TEST_F(Decks, TwentyFiveSystemsShowAsEighteenAndSeven)
{
    // Deck 3 with nine fighter classes: 10 + 9 bays + 6 = 25 systems.
    fighters(9);
    // Kind 0 is the ship itself, and its selected_craft is a deck counted from 0, so 2 is deck 3.
    selected_kind = 0;
    selected_craft = 2;
    system_list_draw();
    std::vector<int> page0 = results(3);
    // Eighteen rows and one arrow. The list is 24-33, the bays 34-42 and then 50-55, so the first
    // page ends with system 41 and the second begins with 42 and jumps to 50.
    ASSERT_EQ(page0.size(), 19u);
    EXPECT_EQ(page0.back(), 1) << "the down arrow";
    EXPECT_EQ(page0[17], 41 - 24);
    // A bare hotspot is enough: the step takes its direction from result, 1 for down and -1 for
    // up.
    Hotspot down;
    down.result = 1;
    system_list_page_step(down);
    std::vector<int> page1 = results(3);
    const std::vector<int> want = {42 - 24, 50 - 24, 51 - 24, 52 - 24, 53 - 24, 54 - 24, 55 - 24, -1};
    EXPECT_EQ(page1, want) << "seven rows and the up arrow";
    Hotspot up;
    up.result = -1;
    system_list_page_step(up);
    EXPECT_EQ(results(3), page0);
}

// A shuttle takes the craft it carries with it: other craft 0 counts as destroyed through the
// shuttle's record, although its own state is never set. Its title and its list differ for that
// reason: the title asks craft_is_destroyed, yet the systems are still listed.
TEST_F(Decks, ADestroyedShuttleShowsItsRedLineAndTheCraftItCarriesIsDestroyed)
{
    assets.shuttles[0].state = CRAFT_DESTROYED;
    assets.shuttles[0].other_craft = 0;
    selected_kind = 2;
    selected_craft = 0;
    clear_hotspots(3, true);
    system_list_draw();
    EXPECT_EQ(hotspot_layers[3], nullptr) << "no system rows";
    EXPECT_NE(renderer.find_text("SC  1 LOGISTIX_CRAFTDESTROYED"), nullptr);
    EXPECT_TRUE(craft_is_destroyed(3, 0));
    EXPECT_FALSE(craft_is_destroyed(3, 1));
    // The other craft's own systems are listed, its title says destroyed.
    ship.shuttle_classes = {&shuttle};
    input.mouse.buttons = 1;
    selected_kind = 3;
    selected_craft = 0;
    renderer.forget();
    Hotspot h;
    h.result = 0;
    // craft_status_click takes the kind chosen in the selector.
    Hotspot kind;
    kind.result = 3;
    kind_selector_click(kind);
    craft_status_click(h);
    EXPECT_NE(renderer.find_text("OC  1  - DESTROYED"), nullptr);
    EXPECT_NE(hotspot_layers[3], nullptr) << "an operational craft lists its systems";
}

// Needs both a craft and a base: group 0, the ship itself, gets no button even at a base, and
// neither does fighter 2 with an empty base name. The charge shows whether the service was done,
// going from 40 to 100.
TEST_F(Decks, TheServiceButtonOnlyAboardACraftAtABase)
{
    struct Case {
        int group;
        const char* base;
        bool button;
    };
    for (const Case& c : {Case{1, "DEMO BASE", true}, Case{1, "", false}, Case{0, "DEMO BASE", false}}) {
        SCOPED_TRACE(std::to_string(c.group) + c.base);
        assets.current_craft_kind = c.group;
        assets.current_craft_number = 1;
        assets.dock_location = c.base;
        // Set back for each case, since the first one leaves the fighter at 100. The index matches
        // current_craft_number, so the craft the player is aboard is the one serviced.
        assets.fighters[1].charge = 40;
        input.mouse = {300, 465, 1};
        bool seen = false;
        // The button is looked up on each pass and not after the page has returned, when its
        // hotspots may be gone. hotspot_at takes y 420 and x 425; the click below takes them the
        // other way round.
        probe = [&] {
            if (const Hotspot* h = hotspot_at(3, 420, 425)) seen = h->callback == service_craft_click;
        };
        passes.clear();
        if (c.button) click(425, 420);
        EXPECT_EQ(logistix_decks_page(), SCREEN_FLIGHT);
        EXPECT_EQ(seen, c.button);
        EXPECT_EQ(assets.fighters[1].charge, c.button ? 100 : 40);
    }
}

// The engineers show ten to a page, and an arrow's result is the index the new page starts from:
// 10 for the down arrow, 0 for the way back. Each shown row is counted by its number text, which
// ends in ")".
TEST_F(Decks, TwelveEngineersInTwoPagesAndTheTeamsAtABase)
{
    engineers(12);
    show_engineer_panel(nullptr);
    std::vector<std::string> numbers;
    for (const auto& t : renderer.texts)
        if (!t.text.empty() && t.text.back() == ')') numbers.push_back(t.text);
    EXPECT_EQ(numbers.size(), 10u);
    EXPECT_EQ(results(3), std::vector<int>{10}) << "the down arrow";
    EXPECT_TRUE(blitted_at("ar00.bmp", 336, 378)) << "the up arrow drawn inactive";
    const Hotspot* down = hotspot_at(3, 395, 340);
    ASSERT_NE(down, nullptr);
    renderer.forget();
    // The callback draws the panel again and replaces the layer's hotspots, the clicked one among
    // them. Passing a copy keeps its argument valid all the way through.
    Hotspot copy = *down;
    down->callback(copy);
    numbers.clear();
    for (const auto& t : renderer.texts)
        if (!t.text.empty() && t.text.back() == ')') numbers.push_back(t.text);
    EXPECT_EQ(numbers, (std::vector<std::string>{"11)", "12)"}));
    EXPECT_EQ(results(3), std::vector<int>{0}) << "the up arrow";
    EXPECT_NE(renderer.find_text("LOGISTIX_SEAVAILABLE"), nullptr);

    // At a base: the repair teams 1-10 and no arrows.
    docked = true;
    renderer.forget();
    // The copy still asks for a page starting at 10, yet the teams begin at 1: at a base the page
    // start has no effect.
    show_engineer_panel(&copy);
    numbers.clear();
    for (const auto& t : renderer.texts)
        if (!t.text.empty() && t.text.back() == ')') numbers.push_back(t.text);
    ASSERT_EQ(numbers.size(), 10u);
    EXPECT_EQ(numbers.front(), "1)");
    EXPECT_EQ(numbers.back(), "10)");
    EXPECT_EQ(hotspot_layers[3], nullptr);
}

// Follows one repair in the order the player must take: the mode orders it, and only then does a
// crew put the system under repair. Both steps find their system from the selection, row 8 of deck
// 2 being 12 + 8 = system 20.
TEST_F(Decks, AnEngineerOnASystemShowsItsDeckNameAndEndTime)
{
    engineers(2);
    CompartmentRecord& r = assets.ship_systems[20];
    r.integrity = 50;
    r.status = COMPARTMENT_DAMAGED;
    // Index 1 is the first part of the system's type, item 96; index 0 would be the whole unit.
    // With 96 in the cargo, the parts repair can be ordered.
    r.damaged_parts[1] = 1;
    assets.items[96] = 3;
    selected_kind = 0;
    selected_craft = 1;
    selected_system_row = 20 - 12;
    selected_list_position = 8;
    Hotspot mode;
    mode.result = REPAIR_PARTS;
    set_repair_mode(mode);
    EXPECT_EQ(r.repair_mode, REPAIR_PARTS);
    EXPECT_EQ(r.status, COMPARTMENT_REPAIR_ORDERED);
    Hotspot up;
    up.result = 1;
    repair_crew_step(up);
    EXPECT_EQ(papi_count_engineers_on_system(&assets, 20), 1);
    EXPECT_EQ(r.status, COMPARTMENT_UNDER_REPAIR);
    renderer.forget();
    show_engineer_panel(nullptr);
    const auto* deck = text_at(375, 103);
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->text, "DECK 2");
    EXPECT_EQ(deck->colour, 0xFF55FF55u);
    const auto* end = text_at(375, 116);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->text, format_game_time(papi_system_repair_time(&assets, 20)));
    EXPECT_EQ(end->colour, 0xFFFFFF00u);
    // A hit during the repair marks the end time.
    r.hit_during_repair = 1;
    renderer.forget();
    show_engineer_panel(nullptr);
    ASSERT_NE(text_at(375, 116), nullptr);
    EXPECT_EQ(text_at(375, 116)->text, std::string(format_game_time(papi_system_repair_time(&assets, 20))) + " (p)");
}

// Puts the selection on deck 2 of the ship and gives the backdrop a texture number of its own, so
// that a test can tell repaints from the backdrop among the recorded blits.
class RepairDetail : public Decks {
protected:
    void SetUp() override
    {
        Decks::SetUp();
        selected_kind = 0;
        selected_craft = 1;   // deck 2: systems 12-23
        // Height comes before width here, then the texture number. Nothing is loaded for it; only
        // the number 77 is compared.
        screen_background = BitmapHandle{480, 640, 77, 0};
    }
    void select(int system)
    {
        // Holds for deck 2 alone, systems 12 to 23; tests of other decks or craft set the row
        // themselves.
        selected_system_row = system - 12;
        selected_list_position = 0;
    }
    // The results of the mode buttons registered in layer 4.
    bool mode_active(int result) const
    {
        // A mode that cannot be used has no hotspot with set_repair_mode, so the missing hotspot
        // is what counts as inactive. The callback is compared too, as other hotspots in the layer
        // may have the same result.
        for (const Hotspot* h = hotspot_layers[4]; h; h = h->next)
            if (h->result == result && h->callback == set_repair_mode) return true;
        return false;
    }
};

// A whole system offers nothing, even with flags set. Below that, a parts repair needs its damaged
// parts in stock, and with none damaged it is open at zero stock. Replacing the unit needs the
// unit flag and a unit 88 in stock. At condition 10 parts are no use in space, while a base can
// still fit them.
TEST_F(RepairDetail, ModeButtonsFollowTheRepairTests)
{
    struct Case {
        const char* what;
        int condition;
        int unit_flag, part_damage, stock;
        bool at_base;
        bool parts, unit;
    };
    for (const Case& c : {Case{"whole", 100, 0, 0, 5, false, false, false},
                          Case{"whole with a unit flag", 100, 1, 1, 5, false, false, false},
                          Case{"damaged part in stock", 60, 0, 1, 5, false, true, false},
                          Case{"damaged part not in stock", 60, 0, 1, 0, false, false, false},
                          Case{"nothing damaged", 60, 0, 0, 0, false, true, false},
                          Case{"unit needed and held", 60, 1, 0, 5, false, true, true},
                          Case{"destroyed in space", 10, 1, 1, 5, false, false, true},
                          Case{"destroyed at a base", 10, 1, 1, 5, true, true, true}}) {
        SCOPED_TRACE(c.what);
        CompartmentRecord& r = assets.ship_systems[20];
        // Each case starts from a reset record. The status is worked out from the condition, so
        // integrity is set before UpdateStatus; the damage flags follow it.
        r.Reset();
        r.integrity = int8_t(c.condition);
        r.UpdateStatus();
        r.damaged_parts[0] = uint8_t(c.unit_flag);
        r.damaged_parts[1] = uint8_t(c.part_damage);
        docked = c.at_base;
        market_table.markets.assign(1, MarketRecord{});
        market_table.markets[0].trend_flag = 1;
        assets.market = c.at_base ? 0 : -1;
        // The stock is put in one place only, the cargo in space and the market at a base, so a
        // test that looked in the wrong place would find nothing.
        assets.items[88] = assets.items[96] = int16_t(c.at_base ? 0 : c.stock);
        market_table.markets[0].stock[88] = market_table.markets[0].stock[96] = c.at_base ? c.stock : 0;
        select(20);
        repair_detail_draw(20, 0);
        EXPECT_EQ(can_repair_parts(20), c.parts);
        EXPECT_EQ(mode_active(REPAIR_PARTS), c.parts);
        EXPECT_EQ(can_replace_unit(20), c.unit);
        EXPECT_EQ(mode_active(REPAIR_REPLACE_UNIT), c.unit);
    }
}

// The fitted item is picked from an upgrade list by its level. Level 0 is 440 in list 0 and 436 in
// list 3, and either rules out a parts repair; at level 1 both systems have 437 and the repair is
// allowed again.
TEST_F(RepairDetail, FittedPowerCellAndJumpDriveRuleOutAPartsRepair)
{
    ship.upgrades[0] = {440, 437};
    ship.upgrades[3] = {436, 437};
    for (int system : {51, 64}) {
        CompartmentRecord& r = assets.ship_systems[system];
        r.integrity = 50;
        r.status = COMPARTMENT_REPAIR_ORDERED;
        for (uint8_t level : {uint8_t(0), uint8_t(1)}) {
            assets.time_records.upgrade_levels[0] = assets.time_records.upgrade_levels[3] = level;
            EXPECT_EQ(can_repair_parts(system), level == 1) << system << " fitted " << int(level);
        }
    }
    // The row's name carries the fitted item.
    assets.time_records.upgrade_levels[0] = 0;
    // The arguments are the kind, the deck counted from 0 and the row, so system 51 on deck 3 is
    // 0, 2, 27.
    const std::string name = system_row_name(0, 2, 51 - 24);
    EXPECT_NE(name.find(" [POWER CELL]"), std::string::npos) << name;
}

// Part i needs i pieces, so the need texts "001" to "009" show which parts are on the page and in
// what order. Seven fit on the first page, two are left for the second.
TEST_F(RepairDetail, NineFittedPartsPageAndPagingRedrawsOnlyTheParts)
{
    CompartmentRecord& r = assets.ship_systems[22];
    r.system_type = NINE_PARTS;
    r.integrity = 50;
    r.status = COMPARTMENT_DAMAGED;
    for (int i = 1; i <= 9; ++i) r.damaged_parts[i] = uint8_t(i);
    select(22);
    repair_detail_draw(22, 0);
    const int H = 14;
    // Picks the need column by place: texts in the 84 pixels from y 298 whose right edge is at
    // 255. A character is 6 wide, so "001" starts at 255 - 18 = 237.
    auto part_needs = [&] {
        std::vector<std::string> out;
        for (const auto& t : renderer.texts)
            if (t.y >= 270 + 2 * H && t.y < 270 + 2 * H + 84 && t.x + 6 * int(t.text.size()) == 255)
                out.push_back(t.text);
        return out;
    };
    EXPECT_EQ(part_needs(), (std::vector<std::string>{"001", "002", "003", "004", "005", "006", "007"}));
    const Hotspot* down = hotspot_at(4, 335, 305);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->callback, parts_page_step);
    // Forgetting the first page's drawing makes the blits checked below those of the page step
    // alone.
    renderer.forget();
    Hotspot copy = *down;
    down->callback(copy);
    EXPECT_EQ(part_needs(), (std::vector<std::string>{"008", "009"}));
    // Only the parts area was repainted from the backdrop.
    for (const auto& b : renderer.blits)
        if (b.id == screen_background.texture && b.to == -1) {
            EXPECT_EQ(b.dst_y, 270 + 2 * H);
            EXPECT_EQ(b.h, 84);
        }
    EXPECT_NE(hotspot_at(4, 320, 305), nullptr) << "the up arrow pages back";
}

// System 321 is the first of shuttle 1, hence row 0. While the craft is away the detail shows its
// line but offers neither the parts repair nor the choice of another unit.
TEST_F(RepairDetail, ADeployedShuttleShowsTheNotAvailableLine)
{
    assets.shuttles[0].state = CRAFT_DEPLOYED;
    selected_kind = 2;
    selected_craft = 0;
    selected_system_row = 0;
    selected_list_position = 0;
    repair_detail_draw(321, 0);
    EXPECT_NE(renderer.find_text("SC  1 LOGISTIX_REPAIRSTAT19"), nullptr);
    EXPECT_FALSE(mode_active(REPAIR_PARTS)) << "a deployed craft is not repairable";
    for (const Hotspot* h = hotspot_layers[4]; h; h = h->next) EXPECT_NE(h->callback, open_variant_chooser);
}

// The only engineer is sent to system 21, which leaves none on station. The arrow still keeps its
// hotspot and callback with the inactive picture, so the step itself has to refuse when no one is
// free.
TEST_F(RepairDetail, TheCrewUpArrowStaysAButtonWhenNoCrewIsFree)
{
    engineers(1);
    papi_assign_system_engineers(&assets, 21, 1);
    ASSERT_EQ(papi_count_engineers_on_station(&assets), 0);
    CompartmentRecord& r = assets.ship_systems[20];
    r.integrity = 50;
    r.status = COMPARTMENT_REPAIR_ORDERED;
    select(20);
    repair_status_draw(20, false);
    const Hotspot* up = nullptr;
    for (const Hotspot* h = hotspot_layers[4]; h; h = h->next)
        if (h->callback == repair_crew_step && h->result == 1) up = h;
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->hover_bitmap, &arrow_pictures[0][0]) << "drawn inactive";
    Hotspot copy = *up;
    up->callback(copy);
    EXPECT_EQ(papi_count_engineers_on_system(&assets, 20), 0);
    EXPECT_EQ(assets.crew[PAPI_FIRST_SYSTEM_ENGINEER]->GetAssignment(), 21) << "clicking it does nothing";
    // The schedule line's colour by its text.
    EXPECT_NE(renderer.find_text("PAPI_UNSCHEDULED"), nullptr);
}

// Race 1 goes by caste: caste 2 is welcome at the military base, caste 1 at the insurgent one, and
// neither at the other's. Race 2 is friendly even at the insurgent base. The name is matched
// without regard to case. At a base missing from the table the caste alone decides (7 yes, 0 no),
// and with no base name the answer is no.
TEST_F(Decks, AFriendlyBaseByRaceCasteAndOwner)
{
    parse_lbases_ini(std::string("EARTHZ          FLEETCOMHQ      MIXED     military\r\n") +
                     "SIRIUSZ         RAIDER PORT     MIXED     insurgent\r\n");
    struct Case {
        int race, caste;
        const char* base;
        bool friendly;
    };
    for (const Case& c : {Case{1, 2, "fleetcomhq", true}, Case{1, 2, "RAIDER PORT", false},
                          Case{1, 1, "RAIDER PORT", true}, Case{1, 1, "FLEETCOMHQ", false},
                          Case{2, 2, "RAIDER PORT", true}, Case{1, 7, "NOWHERE", true},
                          Case{1, 0, "NOWHERE", false}, Case{1, 2, "", false}}) {
        assets.race = int16_t(c.race);
        assets.caste = int16_t(c.caste);
        assets.dock_location = c.base;
        EXPECT_EQ(at_friendly_base(), c.friendly) << c.race << "/" << c.caste << " at " << c.base;
    }
}

// Docks the player at a base that charges: race 1 and caste 2 at an insurgent port. System 30 is
// at 40 % and needs three parts, and the market holds ten of each item, so each test only changes
// the one thing it is about.
class BaseRepair : public Decks {
protected:
    void SetUp() override
    {
        Decks::SetUp();
        parse_lbases_ini(std::string("EARTHZ          FLEETCOMHQ      MIXED     earthcom\r\n") +
                         "SIRIUSZ         RAIDER PORT     MIXED     insurgent\r\n");
        market_table.markets.assign(1, MarketRecord{});
        assets.market = 0;
        docked = true;
        assets.race = 1;
        assets.caste = 2;   // a TERRAN of the MILITARY
        assets.dock_location = "RAIDER PORT";
        assets.money = 100000;
        for (auto [kind, price] : {std::pair{88, 1300}, std::pair{96, 350}, std::pair{92, 1700}}) {
            market().price[kind] = price;
            market().stock[kind] = 10;
        }
        // Deck 3, row 6: ship system 30 at 40 %, two 96s and one 92 damaged.
        selected_kind = 0;
        selected_craft = 2;
        selected_system_row = 30 - 24;
        selected_list_position = 6;
        r().integrity = 40;
        // The status is taken from the new condition before the damage is entered, as in the
        // repair detail tests.
        r().UpdateStatus();
        r().damaged_parts[1] = 2;
        r().damaged_parts[2] = 1;
        screen_background = BitmapHandle{480, 640, 77, 0};
    }
    MarketRecord& market() { return market_table.markets[0]; }
    CompartmentRecord& r() { return assets.ship_systems[30]; }
    // A quote the player cannot use has no hotspot with base_repair_click, so a false here means
    // the button is inactive.
    bool quote_active(int mode) const
    {
        for (const Hotspot* h = hotspot_layers[4]; h; h = h->next)
            if (h->result == mode && h->callback == base_repair_click) return true;
        return false;
    }
};

TEST_F(BaseRepair, AllPartsBoughtAtFortyPercentWithRepairTimeSix)
{
    const BasePartsPurchase b = base_parts_purchase(30);
    EXPECT_EQ(b.bought, 3);
    EXPECT_EQ(b.missing, 0);
    // The type's repair time 6 is 6 half hours, 180 minutes for the whole system; the 60 % that is
    // missing takes 180 * 0.6 = 108. That is 3.6 half hours, so the labour costs 3.6 * 500 = 1800.
    EXPECT_EQ(base_parts_labour(30, b), 108);
    EXPECT_EQ(base_parts_condition(30, b), 100);
    base_repair(30, BASE_REPAIR_PARTS);
    // Parts 2 x 350 + 1700, labour 108 minutes at 500 a half hour.
    EXPECT_EQ(assets.money, 100000u - 2400u - 1800u);
    EXPECT_EQ(r().integrity, 100);
    EXPECT_EQ(r().status, COMPARTMENT_OPERATIONAL);
    EXPECT_EQ(r().damaged_parts[1], 0);
    EXPECT_EQ(r().damaged_parts[2], 0);
    EXPECT_EQ(market().stock[96], 8);
    EXPECT_EQ(market().stock[92], 9);
    EXPECT_EQ(assets.base_repair_time, 108);
    EXPECT_NE(renderer.find_text("LOGISTIX_FINANCES 95800"), nullptr);
}

// Whatever the number needed, a part the market lacks adds one to missing. With one 92 bought and
// 96 missing, half of the lost 60 % comes back: 40 + 30 = 70. The unbought part keeps its count of
// 5 for a later repair.
TEST_F(BaseRepair, APartTheMarketLacksCountsAsOneMissingUnit)
{
    market().stock[96] = 0;
    r().damaged_parts[1] = 5;
    const BasePartsPurchase b = base_parts_purchase(30);
    EXPECT_EQ(b.bought, 1);
    EXPECT_EQ(b.missing, 1) << "one unit, not five";
    EXPECT_EQ(base_parts_condition(30, b), 40 + 60 * 1 / 2);
    base_repair(30, BASE_REPAIR_PARTS);
    EXPECT_EQ(r().integrity, 70) << "stops short of 100";
    EXPECT_EQ(r().damaged_parts[1], 5);
    EXPECT_EQ(r().damaged_parts[2], 0);
    EXPECT_EQ(r().damaged_parts[0], 0) << "no unit flag was set";
}

// The new unit brings its own parts, so their damage is cleared without buying any. The labour is
// the full 6 half hours whatever the condition: 3000 on top of the unit's 1300, and 180 minutes.
TEST_F(BaseRepair, ReplacingTheUnitClearsEveryPartsEntry)
{
    r().damaged_parts[0] = 1;
    base_repair(30, BASE_REPAIR_UNIT);
    EXPECT_EQ(r().integrity, 100);
    for (int i = 0; i < COMPARTMENT_PARTS; ++i) EXPECT_EQ(r().damaged_parts[i], 0) << i;
    EXPECT_EQ(market().stock[88], 9);
    EXPECT_EQ(assets.money, 100000u - 1300u - 6u * 500u);
    EXPECT_EQ(assets.base_repair_time, 180);
}

// A friendly base does the same repair for nothing. Race 5 pays at neither base, whatever its
// caste; race 1 pays 2400 for parts and 1800 for labour at the insurgent port.
TEST_F(BaseRepair, FriendlyBasesChargeNothingAndShowNoPrices)
{
    struct Case {
        int race, caste;
        const char* base;
        bool free;
    };
    for (const Case& c : {Case{1, 2, "FLEETCOMHQ", true}, Case{1, 2, "RAIDER PORT", false},
                          Case{5, 2, "RAIDER PORT", true}, Case{5, 1, "FLEETCOMHQ", true}}) {
        SCOPED_TRACE(std::to_string(c.race) + "/" + std::to_string(c.caste) + " " + c.base);
        assets.race = int16_t(c.race);
        assets.caste = int16_t(c.caste);
        assets.dock_location = c.base;
        // Money and damage are set afresh for each case, but the market is not refilled. Four
        // cases take eight of the ten 96s and four of the ten 92s, so a table of more than five
        // cases would need its stock filled up again.
        assets.money = 100000;
        r().integrity = 40;
        r().damaged_parts[1] = 2;
        r().damaged_parts[2] = 1;
        renderer.forget();
        base_repair_quote_draw(30);
        EXPECT_TRUE(quote_active(BASE_REPAIR_PARTS));
        bool price_shown = false;
        for (const auto& t : renderer.texts)
            if (t.text.find("LOGISTIX_REPAIRSTAT18") != std::string::npos) price_shown = true;
        EXPECT_EQ(price_shown, !c.free);
        Hotspot h;
        h.result = BASE_REPAIR_PARTS;
        base_repair_click(h);
        EXPECT_EQ(assets.money, c.free ? 100000u : 100000u - 4200u);
        EXPECT_EQ(r().integrity, 100);
    }
}

TEST_F(BaseRepair, ABalanceBelowTheCostLeavesTheButtonsInactiveAndChargesNothing)
{
    r().damaged_parts[0] = 1;
    // Both quotes lie just above the balance: 2400 of parts and 1800 of labour, or the unit at
    // 1300 and 3000 of labour.
    assets.money = 4000;   // parts 4,200, the unit 4,300
    base_repair_quote_draw(30);
    EXPECT_FALSE(quote_active(BASE_REPAIR_PARTS));
    EXPECT_FALSE(quote_active(BASE_REPAIR_UNIT));
    const auto* cost = renderer.find_text("4200");
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->colour, 0xFFAA0000u) << "the cost line in red";
    ASSERT_NE(renderer.find_text("4300"), nullptr);
    EXPECT_EQ(renderer.find_text("4300")->colour, 0xFFAA0000u);
    // The repair itself refuses what the balance cannot pay: no wrap-around.
    base_repair(30, BASE_REPAIR_PARTS);
    base_repair(30, BASE_REPAIR_UNIT);
    EXPECT_EQ(assets.money, 4000u);
    EXPECT_EQ(r().integrity, 40);
    EXPECT_EQ(market().stock[96], 10);
    // The time lines: the unit's g / 2 hours, the parts' labour in hours.
    EXPECT_NE(renderer.find_text("3.0 HRS"), nullptr);
    EXPECT_NE(renderer.find_text("1.8 HRS"), nullptr) << "108 minutes";
}

// Adds the category buttons of the cargo page to the deck fixture and draws onto the same numbered
// backdrop as the repair tests.
class Cargo : public Decks {
protected:
    void SetUp() override
    {
        Decks::SetUp();
        char name[32];
        for (int i = 1; i <= 8; ++i)
            for (int st = 0; st < 2; ++st) {
                std::snprintf(name, sizeof name, "lxbut%d%d.bmp", i, st);
                renderer.files[name] = {60, 24};
            }
        screen_background = BitmapHandle{480, 640, 77, 0};
        // Comes after the sizes are registered, for the buttons are measured as they load.
        load_category_buttons();
    }
    void TearDown() override
    {
        // Released before Decks::TearDown, which takes the renderer down.
        release_category_buttons();
        Decks::TearDown();
    }
    // The texts right-aligned at x, in drawing order.
    std::vector<std::string> right_texts(int x) const
    {
        // The recorder keeps a text's left edge, so the right one is worked out at 6 pixels a
        // character: "75" ending at x 297 was drawn at 285.
        std::vector<std::string> out;
        for (const auto& t : renderer.texts)
            if (t.x + 6 * int(t.text.size()) == x) out.push_back(t.text);
        return out;
    }
};

// Rows 0 and 1 are always cargo bays and 2 and 3 weapon bays, and a capacity is shared among the
// bays of its sort: 400 over two gives 200 each. A bay the class lacks has capacity 0, and its
// name is left out instead of leaving a gap.
TEST_F(Cargo, ShipBaysByTheClassesBayCounts)
{
    ship.cargo_bays = 1;
    ship.cargo_capacity = 2000;
    ship.weapon_bays = 2;
    ship.weapon_capacity = 400;
    // The bays are worked out from the class, so they are rebuilt after its counts and capacities
    // change and before any of them is read.
    papi_rebuild_bays(&assets);
    EXPECT_EQ(bay_capacity(0), 2000);
    EXPECT_EQ(bay_capacity(1), 0) << "one cargo bay";
    EXPECT_EQ(bay_capacity(2), 200) << "the weapon capacity split in halves";
    EXPECT_EQ(bay_capacity(3), 200);
    EXPECT_EQ(bay_free_space(1), bay_free_space(0)) << "one bay";
    bay_names_draw();
    EXPECT_EQ(texts_at_x(340),
              (std::vector<std::string>{"CARGO BAY 1:", "WEAPON BAY 1:", "WEAPON BAY 2:", "LOGISTIX_CARGOPOD"}));
}

TEST_F(Cargo, AShuttlesDroneRowFollowsTheUnitItCarries)
{
    shuttle.cargo_capacity = 300;
    assets.current_craft_kind = 2;
    assets.current_craft_number = 0;
    selected_kind = 2;
    selected_craft = 0;
    struct Case {
        int unit, state;
        bool drone_row;
    };
    for (const Case& c : {Case{CRAFT_CARRIES_NONE, 0, false}, Case{3, CRAFT_DEPLOYED, true}}) {
        assets.shuttles[0].unit = uint8_t(c.unit);
        // CRAFT_CARRIES_NONE is a marker and not a unit number, so it must not be used as an index
        // into units.
        if (c.unit != CRAFT_CARRIES_NONE) assets.units[c.unit].state = int16_t(c.state);
        renderer.forget();
        bay_names_draw();
        bay_gauges_draw();
        const std::vector<std::string> names = texts_at_x(340);
        EXPECT_EQ(std::count(names.begin(), names.end(), "DRONE"), c.drone_row ? 1 : 0);
        if (c.drone_row) {
            EXPECT_EQ(bay_free_space(1), 0) << "a deployed drone leaves no room";
            // The figures end at x 590, so a single "0", 6 wide, starts at 584.
            const auto* free_text = text_at(590 - 6, 115);
            ASSERT_NE(free_text, nullptr);
            EXPECT_EQ(free_text->text, "0");
        }
    }
}

// The names come from the page and not from the item table, where 437 is called "FUSION CORE".
// Only devices held are listed: 436 has a name in the table too, but none in the cargo.
TEST_F(Cargo, SpecialDevicesByTheirFixedNamesAndTheListPagesByTwentyOne)
{
    assets.items[435] = 1;
    assets.items[437] = 2;
    Hotspot h;
    h.result = 6;
    select_category(&h);
    EXPECT_EQ(texts_at_x(44), (std::vector<std::string>{"HYPERION SUBSPACE DEVICE", "TRANS-MATRIX CLOAKING DEVICE"}));
    // Category 1 holds 41 kinds: 21 rows, then 20, and back.
    h.result = 1;
    renderer.forget();
    select_category(&h);
    EXPECT_EQ(right_texts(297).size(), 21u);
    // The arrow is looked up again after each redraw, since a page step replaces the layer's
    // hotspots and an older pointer would be stale. For the same reason the callback gets a copy.
    const Hotspot* down = hotspot_at(3, 71 + 16 + 4, 304);
    ASSERT_NE(down, nullptr);
    renderer.forget();
    Hotspot copy = *down;
    down->callback(copy);
    EXPECT_EQ(right_texts(297).size(), 20u);
    const Hotspot* up = hotspot_at(3, 75, 304);
    ASSERT_NE(up, nullptr);
    renderer.forget();
    copy = *up;
    up->callback(copy);
    EXPECT_EQ(right_texts(297).size(), 21u);
}

TEST_F(Cargo, TheLockerTakesWhatFitsAndTheCargoGivesExactlyThat)
{
    ship.cargo_bays = 2;
    ship.cargo_capacity = 4000;
    papi_rebuild_bays(&assets);
    ASSERT_EQ(papi_move_items(&assets, 88, 200), 0);
    Hotspot h;
    h.result = 2;
    select_category(&h);
    Hotspot row;
    row.result = 88;
    // The row click chooses item 88 for the detail panel, and the transfer works on that choice,
    // so it has to come first.
    item_click(row);
    Hotspot all;
    // Result 0 asks for as many as will go. The locker holds 500 and each piece takes 4, so 125 of
    // the 200 move and 75 stay in the cargo.
    all.result = 0;
    renderer.forget();
    locker_transfer(all);
    EXPECT_EQ(assets.locker[88], 125) << "500 units of 4";
    EXPECT_EQ(papi_item_count(&assets, 88), 75);
    EXPECT_EQ(papi_locker_load(&assets), 500);
    // The detail's first line shows the cargo count after the move.
    const auto* line = text_at(340, 275);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text.substr(line->text.size() - 4), "  75") << line->text;
    // The locker row (after the two cargo bays) reads 0 free.
    const auto* free_text = text_at(590 - 6, 140);
    ASSERT_NE(free_text, nullptr);
    EXPECT_EQ(free_text->text, "0");
}

TEST_F(Cargo, TenFilledSlotsRefuseAnotherItemAndARemovalEmptiesTheFirstHoldingIt)
{
    // The list beside the slots shows each kind once and sorted, so these ten entries make five
    // rows. Rows are 15 high from y 75, which puts 272, row 1, at y 90.
    ship.loadout = {269, 269, 277, 277, 275, 275, 272, 272, 278, 278};
    assets.current_craft_kind = 1;
    assets.current_craft_number = 0;
    selected_kind = 1;
    selected_craft = 0;
    // 272 is in slots 0 and 2 on purpose: emptying slot 0 while slot 2 keeps its item shows that
    // the search starts from the front.
    const int16_t full[10] = {272, 269, 272, 269, 277, 277, 275, 275, 278, 278};
    std::copy(std::begin(full), std::end(full), assets.fighters[0].loadout);
    // The sorted list: 269, 272, 275, 277, 278; row 1 is 272.
    click(50, 75 + 15 + 2);
    click(572, 300);   // up: no empty slot
    click(553, 300);   // down: the first 272 leaves
    click(572, 300);   // up: 272 into the first empty slot
    std::vector<std::vector<int16_t>> states;
    probe = [&] {
        const std::vector<int16_t> now(assets.fighters[0].loadout, assets.fighters[0].loadout + 10);
        // Only changed contents are stored, so the refused step leaves no entry. Three states
        // remain: full, slot 0 empty, and full again; a fourth would mean the refused click had
        // changed something.
        if (states.empty() || states.back() != now) states.push_back(now);
    };
    EXPECT_EQ(logistix_loadout_page(), SCREEN_FLIGHT);
    // Full (the refused step changed nothing), the first 272 gone, refilled.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_EQ(states[1][0], PAPI_SLOT_EMPTY);
    EXPECT_EQ(states[1][2], 272);
    EXPECT_EQ(states[2], std::vector<int16_t>(std::begin(full), std::end(full)));
}

// Runs the whole screen from one queue of clicks, each of which works only if the one before
// opened the right panel. A wrong step therefore shows up in the later checks, down to the part
// taken and the crew at work.
TEST_F(Decks, FromTheTabToAnEngineerOnADamagedSystem)
{
    // The screen as the player meets it: tab 1, the decks, deck 2, its
    // damaged row 8 (system 20), "repair parts", the crews' up arrow.
    active_screen = SCREEN_LOGISTIX;
    renderer.files["locbak.bmp"] = {640, 480};
    engineers(2);
    CompartmentRecord& r = assets.ship_systems[20];
    r.integrity = 60;
    r.UpdateStatus();
    r.damaged_parts[1] = 1;
    assets.items[96] = 4;
    click(60, 440);             // tab 1
    click(72 + 5, 210);         // the decks column
    click(72 + 42 + 5, 210);    // deck 2
    // Rows are 17 high from y 75, so row 8 starts at 211. Deck 2 begins with system 12, and 12 + 8
    // = 20.
    click(400, 75 + 17 * 8 + 5);   // system 20
    click(50, 266 + 14 + 3);    // repair parts
    click(305, 254 + 14 + 14 * 4);   // crews + 1
    std::string title;
    bool highlighted = false;
    // Title and highlight are gathered as the passes go by, because the highlight may be painted
    // over and the title replaced later on. Each keeps what it saw last or at least once.
    probe = [&] {
        if (const auto* t = renderer.find_text("  DECK  2")) title = t->text;
        if (const auto* t = text_at(331, 75 + 17 * 8); t && t->colour == 0xFF000000u) highlighted = true;
    };
    EXPECT_EQ(logistix_screen(), SCREEN_FLIGHT);
    EXPECT_EQ(title, "  DECK  2");
    EXPECT_TRUE(highlighted) << "the chosen row drawn in black on its status colour";
    EXPECT_EQ(r.repair_mode, REPAIR_PARTS);
    // The part is used up when the repair is ordered, before any minute of work: 4 become 3 while
    // the condition is still 60.
    EXPECT_EQ(assets.items[96], 3) << "the part taken from the cargo";
    EXPECT_EQ(papi_count_engineers_on_system(&assets, 20), 1);
    EXPECT_EQ(r.status, COMPARTMENT_UNDER_REPAIR);
    EXPECT_NE(renderer.find_text("LOGISTIX_REPAIRSTAT5"), nullptr) << "the repair status panel";
    // The engineer's minutes of work bring the condition up to its target.
    int minutes = 0;
    while (minutes < 5000 && r.RepairStep() == 0) ++minutes;
    // RepairStep gives 0 while there is work left. The limit ends the loop should the repair never
    // finish, so such a case fails here instead of hanging the test.
    EXPECT_LT(minutes, 5000);
    EXPECT_EQ(r.integrity, 100);
}

}  // namespace
