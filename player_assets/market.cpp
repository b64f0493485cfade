// Generation, repricing, drift, restock and saving of the trade markets.
// Draws go through the game's generator in the order the formulas give, so
// a seeded sequence gives the same markets.

#include "player_assets/market.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "engine/math/bytes.h"
#include "host/win/crand.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "vxflight/view/drawsource.h"

// Holds one market per navchart base, at the same index. Generate or Read fills it, DriftAll and
// RestockAt change it over time, and the papi_market functions below work on the entry that
// papi->market selects.
MarketTable market_table;

namespace {

constexpr int kLastGenerated = 460;   // kind 461 keeps its stock and price

const BaseRecord& base_of(int32_t index)
{
    // Stands in for an index outside the chart. Its security level is 0, so such a market deals in
    // no contraband.
    static const BaseRecord none;
    const std::vector<BaseRecord>& bases = navchart_bases();
    return index >= 0 && index < int32_t(bases.size()) ? bases[size_t(index)] : none;
}

bool contraband(int kind)
{
    return kind >= MARKET_CONTRABAND_FIRST && kind <= MARKET_CONTRABAND_LAST;
}

// The item's type code matches the base's class level code.
bool class_match(int kind, const BaseRecord& base)
{
    // Compares at most two characters; two empty codes also match.
    return std::strncmp(ItemRecord::TypeCode(kind), base.class_level, 2) == 0;
}

int32_t clamp_stock(int64_t n)
{
    // Callers add in 64 bits, so a sum past the 32-bit range is held to the limits instead of
    // overflowing.
    return int32_t(std::clamp<int64_t>(n, 0, MARKET_STOCK_MAX));
}

// Base price x percent / 100 in real arithmetic, truncated (and held to the
// 32-bit range).
int32_t priced(int kind, double percent)
{
    const double p = double(ItemRecord::Price(kind)) * percent / 100.0;
    // Clamped before the cast, because converting a double outside the int32_t range is undefined.
    // A price of 250 at 90 percent gives 225.
    return int32_t(std::clamp(p, double(INT32_MIN), double(INT32_MAX)));
}

struct RestockGroup {
    int first, last, minimum, maximum;
};
// Both ends of a range are included. Kinds in no range, such as 345-348 and those from 435 up, get
// no change from this table.
const RestockGroup kRestockGroups[] = {
    {0, 41, 100, 5000},    {42, 82, 100, 2500},   {83, 94, 100, 1000},   {95, 256, 50, 500},
    {257, 289, 100, 1000}, {290, 344, 50, 500},   {349, 361, 10, 100},   {362, 391, 25, 100},
    {392, 415, 100, 1000}, {416, 434, 100, 1000},
};

// Research items appear no sooner than three days after the career's start.
uint32_t research_minute()
{
    // 4320 minutes are 3 x 1440.
    return game_time_from_date(4, 4, 3035, 21, 0) + 4320;
}

bool savable_name(const char* name)
{
    if (!name) return false;
    const size_t n = std::strlen(name);
    // Write puts the decimal length directly before the name, so a leading digit would join it: a
    // five-letter "4Star" would be stored as "54Star" and read as length 54. An empty name would
    // look like the end mark 0.
    return n > 0 && n <= size_t(MARKET_NAME_MAX) && !std::isdigit(uint8_t(name[0])) && !std::isspace(uint8_t(name[0]));
}

MarketRecord* selected_market()
{
    return papi ? market_table.At(papi->market) : nullptr;
}

}  // namespace

// --- one market ----------------------------------------------------------------------

void MarketRecord::NewTrend()
{
    // One draw in three sets the flag. The three draws must keep their order for a seeded sequence
    // to repeat.
    trend_flag = crt_rand() % 3 == 0 ? 1 : 0;
    trend_minutes = 3600 + int32_t(rand_float(7200));
    trend_value = rand_float(1);
}

// Needs base_index and price_index set beforehand; both steer the stock and price of every kind.
void MarketRecord::Generate()
{
    const BaseRecord& base = base_of(base_index);
    for (int i = 0; i <= kLastGenerated; ++i) {
        // Skipped before any draw, so barred contraband uses up no random numbers.
        if (base.security_level == 0 && contraband(i)) {
            stock[i] = price[i] = 0;
            continue;
        }
        // A maximum inventory of 500 at tech level 3 gives 50 x 13 = 650. The integer division
        // turns maxima below 10 into 0, which the lower limit raises to 2.
        const int c = std::clamp((ItemRecord::MaximumInventory(i) / 10) * (base.tech_level + 10), 2, 50000);
        // Ranges of 32768 and more are made of two draws: 50000 splits into 17233 and 32767.
        int32_t s = c < 32768 ? int32_t(rand_float(float(c))) : int32_t(rand_float(float(c - 32767)) + rand_float(32767));
        int offset = -10;
        if (!class_match(i, base)) {
            // A kind foreign to the base's class gets a quarter more stock, at least 1, and costs
            // 20 points more than a matching one: at price index 120 it sells at 130 percent
            // instead of 110.
            s = std::max(1, s * 5 / 4);
            offset = 10;
        }
        stock[i] = s;
        price[i] = priced(i, double(offset) + double(price_index));
        // Cleared after the draw, so the price stays set and the draw sequence does not depend on
        // it. Restock brings these kinds in later.
        if (i >= MARKET_RESEARCH_FIRST && i <= MARKET_RESEARCH_LAST) stock[i] = 0;
    }
    NewTrend();
}

// Applies the price rule of Generate to the current price_index, without draws and without
// touching the stock.
void MarketRecord::Reprice()
{
    const BaseRecord& base = base_of(base_index);
    for (int i = 0; i <= kLastGenerated; ++i) {
        if (base.security_level == 0 && contraband(i))
            price[i] = 0;
        else
            price[i] = priced(i, double(price_index) + (class_match(i, base) ? -10.0 : 10.0));
    }
}

void MarketRecord::Drift(int minutes)
{
    // Moves only the index; prices follow when Reprice runs. Over 1440 minutes the second draw
    // spans 2, so the index shifts by at most about 4 either way.
    price_index += (rand_float(4) - 2) * rand_float(float(minutes) / 720.0f);
    // An index outside 10-475 is drawn anew near the limit, from 7 to 14 or from 475 to 525,
    // rather than pinned to it.
    if (price_index < 10)
        price_index = 7 + rand_float(7);
    else if (price_index > 475)
        price_index = 475 + rand_float(50);
    trend_minutes -= minutes;
    if (trend_minutes < 1) NewTrend();
}

void MarketRecord::Restock()
{
    const BaseRecord& base = base_of(base_index);
    for (const RestockGroup& g : kRestockGroups)
        for (int i = g.first; i <= g.last; ++i) {
            if (contraband(i) && base.security_level == 0) continue;
            int64_t change = g.minimum + int64_t(rand_float(float(g.maximum - g.minimum)));
            // One time in four the goods leave the market; clamp_stock keeps the result from going
            // below 0.
            if (crt_rand() % 4 == 3) change = -change;
            stock[i] = clamp_stock(int64_t(stock[i]) + change);
        }
    const bool late_enough = papi && uint32_t(papi_game_minutes(papi)) >= research_minute();
    // At most one research item appears per restock. Each one out of stock gets a chance of one in
    // ten, in kind order, and before the start time no draw is made.
    for (int i = MARKET_RESEARCH_FIRST; i <= MARKET_RESEARCH_LAST && late_enough; ++i)
        if (stock[i] == 0 && rand_float(1) < 0.1f) {
            stock[i] = 1;
            break;
        }
}

// --- the table -----------------------------------------------------------------------

void MarketTable::Generate()
{
    const std::vector<BaseRecord>& bases = navchart_bases();
    // Replaces all records, so pointers obtained from At are no longer valid.
    markets.assign(bases.size(), MarketRecord{});
    for (size_t i = 0; i < markets.size(); ++i) {
        MarketRecord& m = markets[i];
        m.base_index = int32_t(i);
        // Must precede m.Generate, which prices from it: price level 3 gives an index of 130.
        m.price_index = 100.0f + 10.0f * float(bases[i].price_level);
        m.Generate();
    }
}

void MarketTable::DriftAll(int minutes)
{
    for (MarketRecord& m : markets) m.Drift(minutes);
}

void MarketTable::RestockAt(int market)
{
    if (MarketRecord* m = At(market)) m->Restock();
}

MarketRecord* MarketTable::At(int i)
{
    return i >= 0 && i < int(markets.size()) ? &markets[size_t(i)] : nullptr;
}

void MarketTable::Write(std::ostream& out) const
{
    for (size_t i = 0; i < markets.size(); ++i) {
        // Market i is stored under the base name of launch base i, and Read finds its place again
        // by that name.
        const char* name = launch_base_at(int(i)).Text(2);
        if (!savable_name(name)) continue;
        const MarketRecord& m = markets[i];
        ByteWriter image;
        // Read takes the fields in exactly this order. The trend is not stored, so a loaded market
        // has the one drawn by Read's own Generate.
        image.write(m.price_index);
        image.write(m.base_index);
        for (int32_t s : m.stock) image.write(s);
        for (int32_t p : m.price) image.write(p);
        // The uint16_t prints as decimal text with no separator after it; the image that follows
        // is raw bytes.
        out << uint16_t(std::strlen(name)) << name;
        out.write(reinterpret_cast<const char*>(image.bytes().data()), std::streamsize(image.size()));
    }
    out << uint16_t(0);
}

bool MarketTable::Read(std::istream& in)
{
    MarketTable fresh;
    // Gives values to markets the saved block does not mention. Working on a separate table leaves
    // the current one unchanged on every early return.
    fresh.Generate();
    for (;;) {
        in >> std::ws;
        // A length never begins with 0: the single digit 0 ends the block,
        // whatever follows it (the saved game's event log).
        if (in.peek() == '0') {
            in.get();
            break;
        }
        unsigned length = 0;
        int digits = 0;
        // Stops after six digits, so the length cannot overflow before it is tested.
        while (std::isdigit(in.peek()) && digits < 6) {
            length = length * 10 + unsigned(in.get() - '0');
            ++digits;
        }
        if (digits == 0 || length > unsigned(MARKET_NAME_MAX)) return false;
        std::string name(length, '\0');
        char image[MARKET_IMAGE_BYTES];
        if (!in.read(name.data(), std::streamsize(length)) || !in.read(image, sizeof image)) return false;
        // The image has already been consumed, so skipping an unknown name leaves the stream at
        // the next length.
        MarketRecord* m = fresh.At(launch_base_index(name.c_str()));
        if (!m) continue;   // a base this universe does not have
        ByteReader r(image, sizeof image);
        r.read(m->price_index);
        r.read(m->base_index);
        for (int32_t& s : m->stock) r.read(s);
        for (int32_t& p : m->price) r.read(p);
    }
    markets = std::move(fresh.markets);
    return true;
}

// --- the selected market -------------------------------------------------------------

int32_t papi_market_stock(int kind)
{
    const MarketRecord* m = selected_market();
    return m && kind >= 0 && kind < GAME_ITEM_KINDS ? m->stock[kind] : 0;
}

int32_t papi_market_price(int kind)
{
    const MarketRecord* m = selected_market();
    return m && kind >= 0 && kind < GAME_ITEM_KINDS ? m->price[kind] : 0;
}

int32_t papi_market_add_stock(int kind, int32_t n)
{
    MarketRecord* m = selected_market();
    if (!m || kind < 0 || kind >= GAME_ITEM_KINDS) return 0;
    // A negative n takes goods out, and taking more than is there leaves 0: stock 5 with n = -8
    // gives 0. The caller gets the new stock, not the amount moved.
    m->stock[kind] = clamp_stock(int64_t(m->stock[kind]) + n);
    return m->stock[kind];
}
