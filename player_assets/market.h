#pragma once
// The trade markets: one per base of the navigation chart, with a stock and
// a price for every item kind. They are generated with the game data, drift
// in price every game minute, are restocked when the player docks and are
// saved in the player's saved game under the launch-base names. The player
// object selects one market; the papi_market_* calls trade on it.

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

constexpr int MARKET_SLOTS = 464;             // kinds 0-461 used
constexpr int32_t MARKET_STOCK_MAX = 0x3FFFFFFF;
constexpr int MARKET_IMAGE_BYTES = 3720;      // price index, base index, stocks, prices
constexpr int MARKET_NAME_MAX = 63;           // longest launch-base name saved
// Item kind groups of the markets.
constexpr int MARKET_CONTRABAND_FIRST = 416, MARKET_CONTRABAND_LAST = 434;
constexpr int MARKET_RESEARCH_FIRST = 435, MARKET_RESEARCH_LAST = 444;

struct MarketRecord {
    float price_index = 100;           // percent; after a drift step 7..525
    int32_t stock[MARKET_SLOTS] = {};  // 0..MARKET_STOCK_MAX
    int32_t price[MARKET_SLOTS] = {};
    int32_t base_index = 0;            // the chart base it belongs to
    float trend_value = 0;             // 0..1: the discount scale of sold goods
    uint8_t trend_flag = 0;            // 0: the base replaces no whole units
    int32_t trend_minutes = 0;         // game minutes left in the trend

    // Draws every stock and price anew from the base and the price index.
    void Generate();
    // Prices from the present index; stocks stay.
    void Reprice();
    // The price index drifts over `minutes`; the trend runs down.
    void Drift(int minutes);
    // The docking restock of every group, and at most one research item.
    void Restock();
    void NewTrend();
};

class MarketTable {
public:
    // One market per chart base, all drawn afresh.
    void Generate();
    void DriftAll(int minutes);
    void RestockAt(int market);
    // The markets block of the saved game: per market the decimal length of
    // its launch-base name, the name and its 3,720-byte image; a 0 ends it.
    // A market whose name is absent, longer than 63 characters or begins
    // with a digit or white space is not written.
    void Write(std::ostream& out) const;
    // Generates the markets afresh, then reads the saved ones over them by
    // name; false (and the table unchanged) for a damaged block.
    bool Read(std::istream& in);
    int Count() const { return int(markets.size()); }
    // Market i, null outside.
    MarketRecord* At(int i);
    std::vector<MarketRecord> markets;
};

extern MarketTable market_table;

// Trading at the player's selected market (none selected, or a kind outside
// 0-461: 0 and nothing changes).
int32_t papi_market_stock(int kind);
int32_t papi_market_price(int kind);
// Adds n (may be negative) to the stock, kept in 0..MARKET_STOCK_MAX; the new stock.
int32_t papi_market_add_stock(int kind, int32_t n);
