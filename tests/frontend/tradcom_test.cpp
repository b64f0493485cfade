// The Tradcom screen without a window: the sale value by discount class and
// trend, buying and selling with their refusals, the room test of every
// trading location, the placement of hired crew, the category menu by career
// and caste, the scroll ends, and the contraband check of a legal base.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/logistix_cargo.h"
#include "frontend/tradcom.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/market.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_util.h"
#include "host/win/crand.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/frontend/items_fixture.h"
#include "tests/frontend/tactical_fixture.h"
#include "tests/support/testenv.h"

namespace {

using fetest::Frontend;

using fetest::DEMO_CREW;

using fetest::item_line;

// Every kind a plain cargo item of class 0 at 100 credits; a few with their
// own class, bay or displacement; the crew kinds in the crew quarters.
std::string items_text()
{
    std::string s;
    for (int k = 0; k < GAME_ITEM_KINDS; ++k) {
        char index = '1';
        int bay = 0, displacement = 1;
        if (k == 84) index = '8';        // class 7
        if (k == 85) index = '0';        // outside 0-7
        if (k == 86) index = '4';        // class 3
        if (k == 87) displacement = 50;  // bulky
        if (k == 88) bay = 7;            // no storage of its own
        if (k == 89) bay = 5;            // special storage
        if (k >= 445) bay = 4, displacement = 0;
        s += item_line("ITEM" + std::to_string(k), 100, bay, k >= 445 ? "CR" : "GD", displacement, index) + "\n";
    }
    return s;
}

class Tradcom : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        renderer.any_file = true;
        renderer.files["iibox.bmp"] = {420, 180};
        renderer.files["srb01.bmp"] = {60, 24};
        load_shared_pictures();
        saved_cwd_ = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        store_working_dir();
        std::filesystem::create_directories(dir_ / "save");
        ship.parse_assets_ini(DEMO_CREW);
        ship.shuttle_classes = {&craft, &craft, &craft};
        ship.other_craft_classes = {&craft};
        ship.cargo_bays = 2;
        ship.cargo_capacity = 2000;
        craft.cargo_capacity = 100;
        saved_class_ = assets.asset_class_cache;
        assets.asset_class_cache = &ship;
        active_screen = SCREEN_TRADCOM;
        papi_create_crew(&assets);
        for (ShuttleRecord& s : assets.shuttles) {
            s.state = CRAFT_READY;
            s.other_craft = CRAFT_CARRIES_NONE;
        }
        for (OtherCraftRecord& o : assets.other_craft) o.state = CRAFT_READY;
        parse_items_ini(items_text());
        parse_navchart_ini(":EARTH,TERRAN,EARTHCOM,SOL SECTOR,1,1,1,EARTH,120,240\r\n"
                           ".EARTH      M 1  3  2  1  1 0  C  T 1  9  5  EARTH     512  400\r\n"
                           ",FLEETCOMHQ        8 WP  1  0\r\n"
                           ",RAIDER PORT       4 GD  3  1\r\n"
                           "$\r\n");
        market_table.markets.assign(1, MarketRecord{});
        assets.market = 0;
        for (int k = 0; k < MARKET_SLOTS; ++k) {
            market().price[k] = 100;
            market().stock[k] = 10;
        }
        assets.dock_location = "FLEETCOMHQ";
        assets.money = 100000;
        assets.current_craft_kind = 0;
        assets.career = 0;
        at(0, -1);
        papi_rebuild_bays(&assets);
        // Room for hires: the last ten system engineers, flight engineers
        // and medics and sixteen marines are not aboard.
        for (int first : {27, 47, 67, 101})
            for (int s = first; s < (first == 101 ? 117 : first + 10); ++s) {
                papi_crew_slot(&assets, s)->ClearFlags(CREW_ACTIVE);
                papi_crew_slot(&assets, s)->SetFlags(CREW_VACANT);
            }
        screen_background = BitmapHandle{480, 640, 77, 0};
    }
    void TearDown() override
    {
        market_table.markets.clear();
        papi_delete(&assets, 0);
        assets.asset_class_cache = saved_class_;
        free_game_data();
        game_folder_clear();
        EXPECT_EQ(chdir(saved_cwd_), 0);
        free(saved_cwd_);
        Frontend::TearDown();
    }
    // The trading location: kind 0 ship, 2 shuttle n, 3 other craft n, 1 a fighter, 4 on foot.
    void at(int kind, int n)
    {
        assets.current_craft_kind = kind;
        assets.current_craft_number = int16_t(n < 0 ? 0 : n);
        selected_kind = kind;
        selected_craft = n;
    }
    MarketRecord& market() { return market_table.markets[0]; }
    bool shown(const char* key) const { return renderer.find_text(key) != nullptr; }
    // Row r of category c: its kind.
    int row_of(int c, int kind)
    {
        tradcom_show_category(c, true);
        return kind - tradcom_first_shown();
    }
    // Crew members of the slots placed aboard shuttle n, active.
    void seat_on_shuttle(int n, int first_slot, int count)
    {
        for (int s = first_slot; s < first_slot + count; ++s) {
            CrewMember* m = papi_crew_slot(&assets, s);
            ASSERT_NE(m, nullptr) << s;
            m->assignment = int16_t(CREW_SHUTTLE_POST_1 + n);
        }
    }

    AssetClass ship, craft;
    testenv::TempDir dir_{"TradcomTest"};

private:
    AssetClass* saved_class_ = nullptr;
    char* saved_cwd_ = nullptr;
};

TEST_F(Tradcom, SaleValueByDiscountClassAndTrend)
{
    struct Case {
        int kind;
        float trend;
        int64_t price, value;
    };
    for (const Case& c : {Case{83, 0.0f, 1300, 1274},    // class 0 at trend 0: 98 %
                          Case{83, 0.0f, 1001, 980},     // 980.98 truncated
                          Case{83, 1.0f, 1000, 950},     // class 0 at trend 1: 95 %
                          Case{86, 0.5f, 1000, 900},     // class 3: 5 + 10 x 0.5
                          Case{84, 0.7f, 1234, 1234},    // class 7: the full price
                          Case{85, 0.7f, 1234, 1234},    // outside 0-7: as class 7
                          Case{83, 0.0f, int64_t(1) << 40, (int64_t(1) << 40) * 98 / 100}}) {
        market().trend_value = c.trend;
        EXPECT_EQ(tradcom_sell_value(c.kind, c.price), c.value) << c.kind << " at " << c.trend;
    }
    market().trend_value = 0;
    EXPECT_DOUBLE_EQ(tradcom_sell_factor(83), 0.98);
    EXPECT_DOUBLE_EQ(tradcom_sell_factor(84), 1.0);
    assets.market = -1;   // no market selected: trend 0
    EXPECT_DOUBLE_EQ(tradcom_sell_factor(83), 0.98);
}

TEST_F(Tradcom, BuyingWithExactCreditsLeavesNothingAndRefusalsChangeNothing)
{
    const int r = row_of(2, 83);
    market().price[83] = 1300;
    assets.money = 1300;
    tradcom_buy_row(r);
    EXPECT_EQ(assets.money, 0u);
    EXPECT_EQ(market().stock[83], 9);
    EXPECT_EQ(tradcom_held_count(83), 1);

    struct Refusal {
        uint64_t money;
        int stock;
        int location;
        const char* message;
    };
    for (const Refusal& c : {Refusal{1299, 10, 0, "TRADCOM_MSG9"}, Refusal{5000, 0, 0, "TRADCOM_MSG13"},
                             Refusal{5000, 10, 1, "TRADCOM_MSG11"}, Refusal{5000, 10, 4, "TRADCOM_MSG11"}}) {
        at(c.location, c.location == 0 ? -1 : 0);
        tradcom_show_category(2, true);
        assets.money = c.money;
        market().stock[83] = c.stock;
        const int held = tradcom_held_count(83);
        renderer.forget();
        tradcom_buy_row(r);
        EXPECT_TRUE(shown(c.message)) << c.message;
        EXPECT_EQ(assets.money, c.money) << c.message;
        EXPECT_EQ(market().stock[83], c.stock) << c.message;
        EXPECT_EQ(tradcom_held_count(83), held) << c.message;
    }
}

TEST_F(Tradcom, SellingPaysTheDiscountedPriceAndRefusesWhatIsNotHeld)
{
    const int r = row_of(2, 83);
    market().price[83] = 1001;
    market().trend_value = 0;
    assets.money = 10;
    renderer.forget();
    tradcom_sell_row(r);
    EXPECT_TRUE(shown("TRADCOM_MSG15"));
    EXPECT_EQ(assets.money, 10u);
    EXPECT_EQ(market().stock[83], 10);

    tradcom_store_item(83, 1);
    tradcom_sell_row(r);
    EXPECT_EQ(assets.money, 10u + 980u);
    EXPECT_EQ(market().stock[83], 11);
    EXPECT_EQ(tradcom_held_count(83), 0);

    // Goods bought on a shuttle go into its own cargo and are sold from it.
    at(2, 1);
    assets.money = 5000;
    tradcom_show_category(2, true);
    tradcom_buy_row(r);
    EXPECT_EQ(assets.shuttles[1].cargo[83], 1);
    EXPECT_EQ(papi_item_count(&assets, 83), 0);
    tradcom_sell_row(r);
    EXPECT_EQ(assets.shuttles[1].cargo[83], 0);

    // Crew are hired, never sold.
    at(0, -1);
    const int hire = row_of(TRADCOM_PERSONNEL, 455);
    renderer.forget();
    tradcom_sell_row(hire);
    EXPECT_TRUE(shown("TRADCOM_MSG14"));
}

TEST_F(Tradcom, TheDetailsOfTheHoveredRowShowPricesAndStorage)
{
    market().trend_value = 0;
    market().price[83] = 1001;
    tradcom_show_category(2, true);
    screen_mouse_buttons = 0;
    struct Case {
        int kind;
        const char* storage;
    };
    for (const Case& c : {Case{83, "TRADCOM_CBAY1"}, Case{88, "TRADCOM_FTANK"}, Case{89, "TRADCOM_FTANK"}}) {
        const Hotspot* buy = nullptr;
        for (const Hotspot* h = hotspot_layers[3]; h; h = h->next)
            if (h->result == c.kind - 83 && h->left == 412) buy = h;
        ASSERT_NE(buy, nullptr) << c.kind;
        renderer.forget();
        Hotspot copy = *buy;
        copy.event = 1;
        copy.callback(copy);
        EXPECT_TRUE(shown(c.storage)) << c.kind;
        EXPECT_TRUE(shown("TRADCOM_ISTORAGELOC")) << c.kind;
        EXPECT_TRUE(shown("TRADCOM_IDISP")) << c.kind;
        if (c.kind == 83) {
            EXPECT_TRUE(shown("980/1001")) << "sale and purchase price";
        }
    }
    EXPECT_EQ(assets.money, 100000u) << "hovering buys nothing";
}

TEST_F(Tradcom, RoomTestOfEveryTradingLocation)
{
    // Shuttle 0: twenty marines aboard; shuttle 1: none; other craft 0: four.
    seat_on_shuttle(0, 77, 20);
    for (int s = 97; s < 101; ++s) papi_crew_slot(&assets, s)->assignment = int16_t(CREW_OTHER_CRAFT_POST_1);
    struct Case {
        int location, n, kind;
        bool fits;
    };
    const int bulky = 87;   // 50 units of room a unit
    for (const Case& c : {Case{2, 0, 455, false}, Case{2, 1, 455, true}, Case{2, 1, 458, true},
                          Case{2, 1, 83, true}, Case{3, 0, 455, false}, Case{3, 1, 456, true}, Case{1, 0, 83, false},
                          Case{4, 0, 83, false}, Case{4, 0, 455, false}}) {
        at(c.location, c.n);
        EXPECT_EQ(tradcom_items_excess(c.kind) == 0, c.fits) << c.location << "/" << c.n << " kind " << c.kind;
    }
    // Goods against the craft's free room, the ship against its own bays.
    at(2, 1);
    const int free_room = papi_shuttle_cargo_free(1);
    EXPECT_EQ(tradcom_items_excess(bulky) == 0, free_room >= 50) << free_room;
    at(0, -1);
    EXPECT_EQ(tradcom_items_excess(83), papi_items_excess(&assets, 83, 1));

    // A hire on the full shuttle is refused with the crew's no-room text.
    at(2, 0);
    const int r = row_of(TRADCOM_PERSONNEL, 455);
    const int before = papi_item_count(&assets, 455);
    renderer.forget();
    tradcom_buy_row(r);
    EXPECT_TRUE(shown("TRADCOM_MSG10"));
    EXPECT_EQ(papi_item_count(&assets, 455), before);
}

TEST_F(Tradcom, HiredCrewArePlacedAtTheTradingLocation)
{
    // A hired member is active without a location until the screen places
    // it with the trading location's assignment (this fixture builds no
    // ship locations, so the location itself is not checked here).
    struct Case {
        int location, n, kind, slot, assignment;
    };
    for (const Case& c : {Case{2, 2, 455, 27, 842 + 2}, Case{3, 0, 457, 67, 883}, Case{0, -1, 456, 47, 0x7FFF}}) {
        at(c.location, c.n);
        CrewMember* m = papi_crew_slot(&assets, c.slot);
        ASSERT_NE(m, nullptr);
        m->ClearFlags(CREW_VACANT);
        m->SetFlags(CREW_ACTIVE);
        m->location_id = -1;
        tradcom_store_item(c.kind, 1);
        EXPECT_EQ(m->GetAssignment(), c.assignment) << "kind " << c.kind;
    }
}

TEST_F(Tradcom, TheCategoryMenuByCareerCasteAndLocation)
{
    struct Case {
        int career, caste, location;
        std::vector<int> offered;
    };
    for (const Case& c : {Case{0, 2, 0, {0, 1, 2, 3, 4, 5, 6, 7}}, Case{0, 2, 2, {0, 1, 2, 3, 4, 5, 6}},
                          Case{1, 0, 0, {0, 1, 2, 3, 4, 6}}, Case{1, 6, 0, {0, 1, 2, 3, 4, 6}},
                          Case{1, 5, 0, {0, 1, 2, 3, 4, 5, 6}}, Case{0, 0, 3, {0, 1, 2, 3, 4, 5, 6}}}) {
        assets.career = int16_t(c.career);
        assets.caste = int16_t(c.caste);
        at(c.location, c.location == 0 ? -1 : 0);
        int out[TRADCOM_CATEGORIES];
        const int n = tradcom_category_list(out);
        EXPECT_EQ(std::vector<int>(out, out + n), c.offered) << c.career << "/" << c.caste << " at " << c.location;
    }
}

TEST_F(Tradcom, ScrollingStopsAtTheCategoryEnds)
{
    struct Case {
        int category, first, last;
        bool up, down;
    };
    tradcom_show_category(5, true);
    EXPECT_EQ(tradcom_first_shown(), 416);
    EXPECT_EQ(tradcom_last_kind(), 434);
    EXPECT_FALSE(tradcom_can_scroll_up()) << "at the category's first kind";
    EXPECT_TRUE(tradcom_can_scroll_down()) << "19 kinds left";
    // The down arrow's hotspot moves on by 15: four kinds left.
    const Hotspot* down = nullptr;
    for (const Hotspot* h = hotspot_layers[3]; h; h = h->next)
        if (h->result == TRADCOM_ROWS) down = h;
    ASSERT_NE(down, nullptr);
    Hotspot copy = *down;
    copy.callback(copy);
    EXPECT_EQ(tradcom_first_shown(), 431);
    EXPECT_TRUE(tradcom_can_scroll_up());
    EXPECT_FALSE(tradcom_can_scroll_down());
    for (const Case& c : {Case{2, 83, 94, false, false}, Case{7, 455, 458, false, false},
                          Case{0, 0, 41, false, true}, Case{6, 435, 444, false, false}}) {
        tradcom_show_category(c.category, true);
        EXPECT_EQ(tradcom_first_shown(), c.first) << c.category;
        EXPECT_EQ(tradcom_last_kind(), c.last) << c.category;
        EXPECT_EQ(tradcom_can_scroll_up(), c.up) << c.category;
        EXPECT_EQ(tradcom_can_scroll_down(), c.down) << c.category;
    }
}

// The down arrow stays while a kind lies past the fifteen rows: with
// sixteen left the sixteenth is below them.
TEST(TradcomRows, AKindPastTheFifteenRowsKeepsTheDownArrow)
{
    const struct {
        int first, last;
        bool below;
    } cases[] = {
        {416, 434, true},    // nineteen kinds
        {416, 431, true},    // sixteen: 431 is on no row
        {416, 430, false},   // fifteen: all shown
        {431, 434, false},
        {0, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(tradcom_kinds_below(c.first, c.last), c.below) << c.first << ".." << c.last;
}

TEST_F(Tradcom, ALegalBaseTakesTheContrabandOfAVesperonSoldier)
{
    ASSERT_TRUE(testenv::write_file(dir_ / "save/player.log", std::string("[DATE]\0 \0", 9)));
    const auto load = [this] {
        assets.items[416] = 3;
        assets.items[434] = 1;
        assets.shuttles[1].cargo[420] = 2;
        assets.other_craft[0].cargo[421] = 1;
    };
    const auto log_size = [this] { return std::filesystem::file_size(dir_ / "save/player.log"); };
    assets.race = 3;    // VESPERON
    assets.caste = 2;   // MILITARY
    load();
    const auto log_before = log_size();
    // The box's OK button at (top + 150, left + 180): (280, 290).
    input.mouse = {300, 290, 1};
    EXPECT_TRUE(tradcom_contraband_check());
    EXPECT_EQ(papi_item_count(&assets, 416), 0);
    EXPECT_EQ(papi_item_count(&assets, 434), 0);
    EXPECT_EQ(assets.shuttles[1].cargo[420], 0);
    EXPECT_EQ(assets.other_craft[0].cargo[421], 0);
    EXPECT_GT(log_size(), log_before) << "one log line";
    EXPECT_NE(std::find(renderer.loaded.begin(), renderer.loaded.end(), "iibox.bmp"), renderer.loaded.end());
    // The violation is recorded through the asset manager, which counts
    // only TERRAN EARTHCOM and MILITARY players.
    EXPECT_EQ(assets.time_records.violations, 0);

    struct Case {
        int race, caste;
        const char* base;
    };
    for (const Case& c : {Case{3, 2, "RAIDER PORT"}, Case{1, 2, "FLEETCOMHQ"}, Case{3, 5, "FLEETCOMHQ"},
                          Case{3, 2, "fleetcomhq"}, Case{3, 2, "NOWHERE"}}) {
        assets.race = int16_t(c.race);
        assets.caste = int16_t(c.caste);
        assets.dock_location = c.base;
        load();
        const auto size = log_size();
        EXPECT_FALSE(tradcom_contraband_check()) << c.race << "/" << c.caste << " at " << c.base;
        EXPECT_EQ(assets.items[416], 3);
        EXPECT_EQ(assets.shuttles[1].cargo[420], 2);
        EXPECT_EQ(log_size(), size);
    }
}

TEST_F(Tradcom, AShuttleLosesItsOwnContrabandAndThatOfTheCraftItCarries)
{
    assets.race = 3;
    assets.caste = 0;
    assets.items[416] = 3;
    assets.shuttles[2].cargo[416] = 2;
    assets.shuttles[2].other_craft = 0;
    assets.other_craft[0].cargo[433] = 4;
    assets.shuttles[1].cargo[416] = 5;
    at(2, 2);
    input.mouse = {300, 290, 1};
    EXPECT_TRUE(tradcom_contraband_check());
    EXPECT_EQ(assets.shuttles[2].cargo[416], 0);
    EXPECT_EQ(assets.other_craft[0].cargo[433], 0);
    EXPECT_EQ(assets.items[416], 3) << "the ship's hold is not searched";
    EXPECT_EQ(assets.shuttles[1].cargo[416], 5);
}

}  // namespace
