// Trade markets: generation and repricing against the base's class and
// security levels, the price drift's bounds, the docking restock with its
// research items, the saved markets block and trading at the selected
// market.

#include "player_assets/market.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "tests/player_assets/asset_fixture.h"

namespace {

constexpr int kMatching = 10;     // type "WP", the bases' class level
constexpr int kOther = 11;        // type "GD"
constexpr int kEmptyStock = 12;   // maximum inventory 0
constexpr int kContraband = 420;

std::string item_line(int price, const char* type, int maximum)
{
    std::string line(88, ' ');
    line.replace(3, 4, "ITEM");
    const std::string p = std::to_string(price), m = std::to_string(maximum);
    line.replace(23, p.size(), p);
    line.replace(36, 2, type);
    line.replace(81, m.size(), m);
    return line;
}

std::string launch_base_line(const std::string& name)
{
    std::string line(60, ' ');
    line.replace(0, 6, "EARTHZ");
    line.replace(16, name.size(), name);
    return line;
}

class Markets : public asset_fixture::DataFolder {
protected:
    PlayerAssets* saved_papi = nullptr;
    PlayerAssets assets;

    void SetUp() override
    {
        DataFolder::SetUp();
        saved_papi = papi;
        papi = &assets;
        crt_srand(7);
        free_game_data();
        std::string items;
        for (int k = 0; k < GAME_ITEM_KINDS; ++k)
            items += (k == kMatching ? item_line(1000, "WP", 500)
                      : k == kEmptyStock ? item_line(50, "GD", 0)
                                         : item_line(1000, "GD", 500)) +
                     "\n";
        parse_items_ini(items);
        add_base("LEGAL", 0, 2);
        add_base("ILLEGAL", 1, 0);
        parse_lbases_ini(launch_base_line("LEGAL") + "\n" + launch_base_line("ILLEGAL") + "\n");
        market_table.Generate();
    }
    void TearDown() override
    {
        free_game_data();
        market_table.markets.clear();
        papi = saved_papi;
        DataFolder::TearDown();
    }
    static void add_base(const char* name, int security, int price_level)
    {
        BaseRecord b;
        b.name = name;
        b.tech_level = 5;
        std::memcpy(b.class_level, "WP", 3);
        b.security_level = uint8_t(security);
        b.price_level = uint8_t(price_level);
        navchart_bases().push_back(b);
    }
    MarketRecord& market(int i) { return *market_table.At(i); }
};

TEST_F(Markets, GenerationPricesByClassAndHidesContrabandAtLegalBases)
{
    ASSERT_EQ(market_table.Count(), 2);
    MarketRecord& legal = market(0);
    EXPECT_FLOAT_EQ(legal.price_index, 120.0f);
    EXPECT_EQ(legal.price[kMatching], 1000 * 110 / 100);
    EXPECT_EQ(legal.price[kOther], 1000 * 130 / 100);
    EXPECT_EQ(legal.stock[kContraband], 0);
    EXPECT_EQ(legal.price[kContraband], 0);
    EXPECT_GT(market(1).price[kContraband], 0);
    for (int k = MARKET_RESEARCH_FIRST; k <= MARKET_RESEARCH_LAST; ++k) EXPECT_EQ(legal.stock[k], 0);
    EXPECT_GE(legal.trend_minutes, 3600);
    EXPECT_LE(legal.trend_minutes, 10800);

    // c = (500 / 10) x (5 + 10) = 750: a matching item draws 0..750, the others
    // a quarter more and at least 1; a maximum inventory of 0 still draws 0..2.
    for (int round = 0; round < 50; ++round) {
        legal.Generate();
        EXPECT_LE(legal.stock[kMatching], 750);
        EXPECT_GE(legal.stock[kOther], 1);
        EXPECT_LE(legal.stock[kOther], 750 * 5 / 4);
        EXPECT_GE(legal.stock[kEmptyStock], 1);
        EXPECT_LE(legal.stock[kEmptyStock], 2);
    }

    legal.price_index = 57.9f;
    legal.Reprice();
    EXPECT_EQ(legal.price[kMatching], int(1000 * 47.9 / 100));
    EXPECT_EQ(legal.price[kOther], int(1000 * 67.9 / 100));
    EXPECT_EQ(legal.price[kContraband], 0);
    legal.Restock();
    EXPECT_EQ(legal.stock[kContraband], 0);
}

TEST_F(Markets, DriftStaysWithinItsBounds)
{
    MarketRecord& m = market(0);
    for (int step = 0; step < 20000; ++step) {
        m.Drift(step % 100 == 0 ? 100000 : 1);
        ASSERT_GE(m.price_index, 7.0f) << step;
        ASSERT_LE(m.price_index, 525.0f) << step;
        ASSERT_GE(m.trend_minutes, 1 - 100000);
    }
    // One minute of the whole table moves every market's index by at most
    // 2 x 1/720 and counts its trend down by one minute.
    const float before[2] = {market(0).price_index, market(1).price_index};
    const int32_t trend[2] = {market(0).trend_minutes, market(1).trend_minutes};
    market_table.DriftAll(1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(market(i).price_index, before[i], 2.0f / 720.0f + 1e-4f) << i;
        if (trend[i] > 1) {
            EXPECT_EQ(market(i).trend_minutes, trend[i] - 1) << i;
        }
    }
}

// Prices are the base price times the percent level over 100, truncated:
// at a price index of 112.25 an item of the base's class costs
// 1000 x 102.25 / 100 = 1022.5, so 1022; another 1000 x 122.25 / 100, so
// 1222; the base price 50 at 122.25 %, 61.125, so 61.
TEST_F(Markets, PricesAreTruncatedNotRounded)
{
    MarketRecord& legal = market(0);
    legal.price_index = 112.25f;
    legal.Reprice();
    EXPECT_EQ(legal.price[kMatching], 1022);
    EXPECT_EQ(legal.price[kOther], 1222);
    EXPECT_EQ(legal.price[kEmptyStock], 61);
    legal.Generate();
    EXPECT_EQ(legal.price[kMatching], 1022) << "generation prices alike";
    EXPECT_EQ(legal.price[kOther], 1222);
    assets.market = 0;
    EXPECT_EQ(papi_market_price(kMatching), 1022);
}

TEST_F(Markets, ResearchItemsAppearOneADockingAndOnlyLate)
{
    const uint32_t start = game_time_from_date(4, 4, 3035, 21, 0);
    auto research = [&] {
        int n = 0;
        for (int k = MARKET_RESEARCH_FIRST; k <= MARKET_RESEARCH_LAST; ++k) n += market(1).stock[k];
        return n;
    };
    assets.game_minutes = int32_t(start + 4319);
    for (int i = 0; i < 100; ++i) market_table.RestockAt(1);
    EXPECT_EQ(research(), 0);
    assets.game_minutes = int32_t(start + 4320);
    int before = 0;
    for (int i = 0; i < 300; ++i) {
        market_table.RestockAt(1);
        const int now = research();
        ASSERT_LE(now - before, 1);
        before = now;
    }
    EXPECT_GT(before, 0);
    for (int k = MARKET_RESEARCH_FIRST; k <= MARKET_RESEARCH_LAST; ++k) EXPECT_LE(market(1).stock[k], 1);
    for (int k = 0; k < MARKET_SLOTS; ++k) {
        EXPECT_GE(market(1).stock[k], 0);
        EXPECT_LE(market(1).stock[k], MARKET_STOCK_MAX);
    }
    // A market the table does not have restocks nothing.
    const MarketTable kept = market_table;
    market_table.RestockAt(5);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < MARKET_SLOTS; ++k) ASSERT_EQ(market(i).stock[k], kept.markets[size_t(i)].stock[k]);
}

// Restocking walks the groups of kinds, each with its own range of change;
// with every draw held at 0 each kind gains its group's minimum, at 32,767
// it loses its maximum (a draw of 3 in 4 subtracts). Kinds 345..348 and
// 445 on are never restocked, contraband only at a base with security.
TEST_F(Markets, RestockChangesEachGroupWithinItsRange)
{
    const struct {
        int first, last, minimum, maximum;
    } groups[] = {
        {0, 41, 100, 5000},    {42, 82, 100, 2500},   {83, 94, 100, 1000},   {95, 256, 50, 500},
        {257, 289, 100, 1000}, {290, 344, 50, 500},   {349, 361, 10, 100},   {362, 391, 25, 100},
        {392, 415, 100, 1000}, {416, 434, 100, 1000},
    };
    const int32_t start = 10000;
    for (const bool legal : {true, false}) {
        SCOPED_TRACE(legal ? "legal base" : "base with security");
        for (const int draw : {0, CRT_RAND_MAX}) {
            SCOPED_TRACE(draw);
            MarketRecord& m = market(legal ? 0 : 1);
            for (int k = 0; k < MARKET_SLOTS; ++k) m.stock[k] = start;
            crt_rand_hold(draw);
            m.Restock();
            crt_rand_release();
            std::vector<int32_t> want(MARKET_SLOTS, start);
            for (const auto& g : groups) {
                if (legal && g.first == 416) continue;
                for (int k = g.first; k <= g.last; ++k) want[size_t(k)] = draw == 0 ? start + g.minimum : start - g.maximum;
            }
            for (int k = 0; k < MARKET_SLOTS; ++k) ASSERT_EQ(m.stock[k], want[size_t(k)]) << "kind " << k;
        }
    }
    // The stock stays within 0..0x3FFFFFFF.
    MarketRecord& m = market(1);
    m.stock[0] = 5;
    crt_rand_hold(CRT_RAND_MAX);
    m.Restock();
    crt_rand_release();
    EXPECT_EQ(m.stock[0], 0);
    m.stock[1] = 0x3FFFFFFF;
    crt_rand_hold(0);
    m.Restock();
    crt_rand_release();
    EXPECT_EQ(m.stock[1], 0x3FFFFFFF);
}

std::string saved_market(const std::string& name, float price_index, int32_t stock10)
{
    ByteWriter image;
    image.write(price_index);
    image.write(int32_t(0));
    for (int k = 0; k < MARKET_SLOTS; ++k) image.write(k == 10 ? stock10 : int32_t(0));
    for (int k = 0; k < MARKET_SLOTS; ++k) image.write(int32_t(7));
    return std::to_string(name.size()) + name + image.str();
}

TEST_F(Markets, SavedMarketsComeBackByName)
{
    market(0).stock[kOther] = 4321;
    market(1).price_index = 333.5f;
    std::ostringstream out;
    market_table.Write(out);
    const std::string block = out.str();
    EXPECT_EQ(block.substr(0, 6), "5LEGAL");
    EXPECT_EQ(block.size(), 6 + 3720 + 8 + 3720 + 1u);
    EXPECT_EQ(block.back(), '0');

    market_table.Generate();
    std::istringstream in(block);
    ASSERT_TRUE(market_table.Read(in));
    EXPECT_EQ(market(0).stock[kOther], 4321);
    EXPECT_FLOAT_EQ(market(1).price_index, 333.5f);

    // An unknown name is skipped and the next market still read (names
    // matched without case); the markets not saved are fresh.
    std::istringstream skipped(saved_market("NOWHERE", 1, 99) + " " + saved_market("illegal", 250, 77) + "0");
    ASSERT_TRUE(market_table.Read(skipped));
    EXPECT_EQ(market(1).stock[kMatching], 77);
    EXPECT_FLOAT_EQ(market(1).price_index, 250.0f);
    EXPECT_FLOAT_EQ(market(0).price_index, 120.0f);

    // Damaged blocks fail and leave the markets as they were.
    const std::string damaged[] = {saved_market(std::string(64, 'A'), 1, 1) + "0", "5LEGAL" + std::string(100, '\0'),
                                   saved_market("LEGAL", 1, 1), "x"};
    for (const std::string& d : damaged) {
        std::istringstream bad(d);
        EXPECT_FALSE(market_table.Read(bad));
        EXPECT_EQ(market(1).stock[kMatching], 77);
    }
}

TEST_F(Markets, NamesThatCannotBeSavedAreLeftOut)
{
    free_game_data();
    add_base("A", 0, 0);
    add_base("B", 0, 0);
    add_base("C", 0, 0);
    parse_lbases_ini(launch_base_line("12 DIGITS") + "\n" + launch_base_line("GOOD") + "\n");
    market_table.Generate();
    std::ostringstream out;
    market_table.Write(out);   // the third market has no launch-base record
    EXPECT_EQ(out.str().substr(0, 5), "4GOOD");
    EXPECT_EQ(out.str().size(), 5 + 3720 + 1u);
}

TEST_F(Markets, TradingNeedsASelectedMarket)
{
    EXPECT_EQ(papi_market_stock(kOther), 0);
    EXPECT_EQ(papi_market_add_stock(kOther, 5), 0);
    assets.market = 1;
    const int32_t stock = market(1).stock[kOther];
    EXPECT_EQ(papi_market_stock(kOther), stock);
    EXPECT_EQ(papi_market_price(kOther), market(1).price[kOther]);
    EXPECT_EQ(papi_market_add_stock(kOther, 5), stock + 5);
    EXPECT_EQ(papi_market_add_stock(kOther, -2000000000), 0);
    EXPECT_EQ(papi_market_add_stock(kOther, 2000000000), 2000000000 > MARKET_STOCK_MAX ? MARKET_STOCK_MAX : 2000000000);
    EXPECT_EQ(papi_market_stock(GAME_ITEM_KINDS), 0);
    papi = nullptr;
    EXPECT_EQ(papi_market_price(kOther), 0);
}

}  // namespace
