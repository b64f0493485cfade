// The base's side of the Logistix screen: the friendly-base test, the base
// repair of a system with its quote panel, and the finances line.

#include "frontend/finances.h"

#include <strings.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/logistix_decks.h"
#include "frontend/texts.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/market.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "vxflight/shell/msgtree.h"

namespace {

constexpr int RACE_TERRAN = 1;
constexpr int CASTE_EARTHCOM = 0, CASTE_INSURGENT = 1, CASTE_MILITARY = 2;
// Numbers in part place 0 of a system type: 999 means the system has no unit, and 990 to 993 stand
// for a unit whose real item depends on the craft's upgrade level.
constexpr int UNIT_NONE = 999, UNIT_VARIANT_FIRST = 990, UNIT_VARIANT_LAST = 993;
constexpr int LINE = 12;

// A null on either side never matches, so a launch base without a name cannot be taken for the
// dock.
bool same_text(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// The owner text of the launch base of that name, null when none lists it.
const char* base_owner(const char* name)
{
    for (int i = 0; i < launch_base_count(); ++i) {
        const LaunchBaseRecord& base = launch_base_at(i);
        // A listed base without an owner text gives "", which keeps it apart from an unlisted one
        // (null); it matches none of the owners tested for.
        if (same_text(base.Text(2), name)) return base.Text(4) ? base.Text(4) : "";
    }
    return nullptr;
}

const SystemType& type_of(const CompartmentRecord& r) { return system_record(r.system_type); }
// The clamp bounds the loops that index damaged_parts and amount by this count.
int part_count(const SystemType& t) { return std::clamp<int>(t.part_count, 0, COMPARTMENT_PARTS); }

// The item kind of the system's unit (the fitted variant for a variant
// unit), -1 without one.
int unit_item(const CompartmentRecord& r)
{
    const int unit = type_of(r).PartKind(0);
    if (unit == UNIT_NONE) return -1;
    if (unit < UNIT_VARIANT_FIRST || unit > UNIT_VARIANT_LAST) return unit;
    // The offset picks both the upgrade level and the class's list: 991 gives list 1, and the
    // level stored for it selects the item. A level beyond the list's end yields -1, as does a
    // missing asset class.
    const int list = unit - UNIT_VARIANT_FIRST;
    const AssetClass* c = papi_asset_class(papi);
    const int v = papi->time_records.upgrade_levels[list];
    return c && v < c->ListLength(list) ? c->ListValue(list, v) : -1;
}

// The rate is for half an hour: 45 minutes cost one and a half times the rate, with any fraction
// cut off. Widening before the multiplication keeps it in 64 bits.
int64_t labour_cost(int minutes) { return int64_t(minutes) * BASE_LABOUR_RATE / 30; }
// A unit's labour: its repair time in half hours.
int unit_labour(const CompartmentRecord& r) { return type_of(r).RepairTime() * 30; }
// Call only when unit_item is not negative; both callers test that first.
int64_t unit_cost(const CompartmentRecord& r)
{
    return int64_t(papi_market_price(unit_item(r))) + labour_cost(unit_labour(r));
}

// A cost of zero or less passes before the cast, which would otherwise turn a negative into a huge
// unsigned amount. At a friendly base repairs are free.
bool affordable(int64_t cost, bool friendly) { return friendly || cost <= 0 || papi->money >= uint64_t(cost); }

void charge(int64_t cost, bool friendly)
{
    // The money is unsigned and would wrap below zero, so affordable must have agreed to the same
    // cost first.
    if (!friendly && cost > 0) papi->money -= uint64_t(cost);
}

// The condition reached; the status follows and the engineers leave it.
void repaired(CompartmentRecord& r, int system, int condition)
{
    r.integrity = int8_t(std::clamp(condition, 0, 100));
    r.UpdateStatus();
    papi_assign_system_engineers(papi, system, 0);
}

int button_height() { return repair_buttons[0][0].height; }

void quote_button(int pair, int y, bool active, int mode)
{
    // The mode travels as the hotspot's result and comes back to base_repair through
    // base_repair_click. An inactive button is only a picture and cannot be clicked.
    if (active) add_bitmap_button(&repair_buttons[pair][1], y, 45, 4, mode, base_repair_click);
    else blit_bitmap(&repair_buttons[pair][0], y, 45, true);
}

// "%d.%d HRS": whole hours and tenths of the minutes.
void hours_text(char* out, size_t size, int minutes)
{
    // Minutes are cut to tenths, not rounded: 95 minutes give 1 hour and 35 / 6 = 5, shown as 1.5.
    std::snprintf(out, size, "%d.%d HRS", minutes / 60, minutes % 60 / 6);
}

}  // namespace

bool at_friendly_base()
{
    if (!papi || papi->dock_location.empty()) return false;
    const int caste = papi->caste;
    // The owner matters only for Terrans of the first three castes; any other player finds every
    // dock friendly. Insurgents need an insurgent base, while the other two castes accept each
    // other's. A dock name not among the launch bases is not friendly to these three.
    if (papi->race != RACE_TERRAN || caste < CASTE_EARTHCOM || caste > CASTE_MILITARY) return true;
    const char* owner = base_owner(papi->dock_location.c_str());
    if (!owner) return false;
    if (caste == CASTE_INSURGENT) return same_text(owner, "INSURGENT");
    return same_text(owner, "MILITARY") || same_text(owner, "EARTHCOM");
}

// Works out the purchase without changing stock, money or system, so the quote and the repair can
// both call it. An unknown system gives the default, empty purchase.
BasePartsPurchase base_parts_purchase(int system)
{
    BasePartsPurchase b;
    const CompartmentRecord* r = CompartmentAt(papi, system);
    if (!r) return b;
    const SystemType& t = type_of(*r);
    // Place 0 is the unit itself; the parts start at 1.
    for (int i = 1; i < part_count(t); ++i) {
        const int u = r->damaged_parts[i];
        if (u <= 0) continue;
        const int kind = t.PartKind(i);
        const int stock = papi_market_stock(kind);
        if (stock <= 0) {
            // A part the market lacks entirely counts as one missing unit.
            ++b.missing;
            continue;
        }
        // With 5 units needed and 3 in stock, 3 are bought and 2 are added to the missing.
        const int amount = std::min(u, stock);
        b.missing += u - amount;
        b.cost += int64_t(papi_market_price(kind)) * amount;
        b.bought += amount;
        b.amount[i] = amount;
    }
    return b;
}

int base_parts_labour(int system, const BasePartsPurchase& b)
{
    const CompartmentRecord* r = CompartmentAt(papi, system);
    if (!r) return 0;
    const int g = type_of(*r).RepairTime(), left = 100 - r->integrity;
    // The full labour is scaled by the damage left and by the share of parts bought. For a repair
    // time of 4, integrity 40, 3 bought and 1 missing: 3 * 4 * 30 * 60 / 100 / 4 = 54 minutes.
    // With no parts needed the divisor would be zero, so the line below charges the whole 72.
    if (b.bought + b.missing > 0) return b.bought * g * 30 * left / 100 / (b.bought + b.missing);
    return g * 30 * left / 100;
}

int base_parts_condition(int system, const BasePartsPurchase& b)
{
    const CompartmentRecord* r = CompartmentAt(papi, system);
    if (!r) return 0;
    if (b.missing == 0) return 100;
    // The damage left shrinks by the share of parts bought: integrity 40 with 3 bought and 1
    // missing reaches 40 + 60 * 3 / 4 = 85. Missing is above zero here, so the divisor is too.
    return r->integrity + (100 - r->integrity) * b.bought / (b.bought + b.missing);
}

void base_repair(int system, int mode)
{
    CompartmentRecord* r = CompartmentAt(papi, system);
    if (!r) return;
    const bool friendly = at_friendly_base();
    int labour = 0;
    if (mode == BASE_REPAIR_PARTS) {
        const BasePartsPurchase b = base_parts_purchase(system);
        // Labour and condition are both derived from the present integrity, so they must be worked
        // out before repaired() raises it.
        labour = base_parts_labour(system, b);
        const int condition = base_parts_condition(system, b);
        const int64_t cost = b.cost + labour_cost(labour);
        // Nothing has been changed up to this point, so a repair the player cannot pay for leaves
        // no trace.
        if (!affordable(cost, friendly)) return;
        charge(cost, friendly);
        repaired(*r, system, condition);
        const SystemType& t = type_of(*r);
        for (int i = 1; i < part_count(t); ++i) {
            if (b.amount[i] <= 0) continue;
            papi_market_add_stock(t.PartKind(i), -b.amount[i]);
            r->damaged_parts[i] = uint8_t(std::max(0, r->damaged_parts[i] - b.amount[i]));
        }
        // The unit's own damage mark goes only when no part was missing; after a partial repair
        // the quote can still offer a new unit.
        if (b.missing == 0) r->damaged_parts[0] = 0;
    } else if (mode == BASE_REPAIR_UNIT) {
        const int unit = unit_item(*r);
        // No unit, or a variant that resolves to no item: leaves before anything is charged. Stock
        // is not tested here; the quote offers a live unit button only while the market has one.
        if (unit < 0) return;
        labour = unit_labour(*r);
        const int64_t cost = unit_cost(*r);
        if (!affordable(cost, friendly)) return;
        charge(cost, friendly);
        papi_market_add_stock(unit, -1);
        repaired(*r, system, 100);
        // A new unit brings its parts with it, so the damage of every part is cleared and none is
        // bought.
        std::fill(std::begin(r->damaged_parts), std::end(r->damaged_parts), uint8_t(0));
    } else {
        return;
    }
    finances_draw();
    raise_base_repair_time(labour);
}

// Draws the unit's quote above the parts' quote, with y carrying the next free line from one to
// the other. Each early return leaves the panel with what was drawn so far.
void base_repair_quote_draw(int system)
{
    const CompartmentRecord* r = CompartmentAt(papi, system);
    clear_hotspots(4, true);
    clear_status_panel();
    if (!r) return;
    char text[160], value[48];
    if (player_craft_group() == 0 && !craft_is_available(selected_kind, selected_craft)) {
        std::snprintf(text, sizeof text, "%s %s", craft_label(selected_kind, selected_craft),
                      msg_lookup("LOGISTIX_CRAFTNOTONBOARD"));
        panel_text(PANEL_CENTRED, text, 250, 172, TEXT_RED);
        return;
    }
    // An intact system has nothing to quote and shows its ordinary detail instead.
    if (r->integrity >= 100) {
        repair_detail_draw(system, 0);
        return;
    }
    const bool friendly = at_friendly_base();
    const int H = button_height();
    const int g = type_of(*r).RepairTime();
    // A friendly base shows no prices, which saves one line of 12 in each of the two quotes;
    // starting 24 lower makes up for it.
    int y = friendly ? 274 : 250;
    const int unit = type_of(*r).PartKind(0);
    if (unit != UNIT_NONE && r->damaged_parts[0]) {
        const int item = unit_item(*r);
        if (item >= 0 && papi_market_stock(item) > 0) {
            const int64_t cost = unit_cost(*r);
            const bool ok = affordable(cost, friendly);
            const uint32_t colour = ok ? TEXT_GREY : TEXT_RED;
            quote_button(3, y, ok, BASE_REPAIR_UNIT);
            y += H + 3;
            panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_REPAIRSTAT12"), y, 45, colour);
            // The repair time is in half hours: 5 gives 5 / 2 = 2 and 25 % 10 = 5, shown as 2.5.
            std::snprintf(value, sizeof value, "%d.%d HRS", g / 2, g * 5 % 10);
            panel_text(PANEL_RIGHT, value, y, 300, colour);
            if (!friendly) {
                y += LINE;
                panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_REPAIRSTAT13"), y, 45, colour);
                std::snprintf(value, sizeof value, "%" PRId64, cost);
                panel_text(PANEL_RIGHT, value, y, 300, colour);
            }
        } else {
            quote_button(3, y, false, BASE_REPAIR_UNIT);
            y += H + 3;
            panel_text(PANEL_LEFT, msg_lookup("LOGISTIX_REPAIRSTAT14"), y, 45, TEXT_RED);
        }
        y += LINE + 5;
    }
    // A destroyed system that has a unit can only be restored by replacing it, so the parts button
    // is dead. One without a unit goes on to the parts quote.
    if (r->IsDestroyed() && unit != UNIT_NONE) {
        quote_button(4, y, false, BASE_REPAIR_PARTS);
        panel_text(PANEL_CENTRED, msg_lookup("LOGISTIX_REPAIRSTAT15"), y + H + 3, 172, TEXT_RED);
        return;
    }
    // A count below 2 means there is nothing beyond the unit's place, so no parts quote is drawn.
    if (part_count(type_of(*r)) < 2) return;
    const BasePartsPurchase b = base_parts_purchase(system);
    // Parts are needed and the market has none of them. A system that needs no parts at all passes
    // on and is quoted for labour alone.
    if (b.bought == 0 && b.missing > 0) {
        quote_button(4, y, false, BASE_REPAIR_PARTS);
        panel_text(PANEL_CENTRED, msg_lookup("LOGISTIX_REPAIRSTAT16"), y + H + 3, 172, TEXT_RED);
        return;
    }
    // The same helpers as in base_repair, so the time, condition and price shown are those the
    // click will apply.
    const int labour = base_parts_labour(system, b);
    const int condition = base_parts_condition(system, b);
    const int64_t cost = b.cost + labour_cost(labour);
    const bool ok = affordable(cost, friendly);
    const uint32_t colour = ok ? TEXT_GREY : TEXT_RED;
    quote_button(4, y, ok, BASE_REPAIR_PARTS);
    y += H + 3;
    std::snprintf(text, sizeof text, "%s %d%% TIME:", msg_lookup("LOGISTIX_REPAIRSTAT17"), condition);
    panel_text(PANEL_LEFT, text, y, 45, colour);
    hours_text(value, sizeof value, labour);
    panel_text(PANEL_RIGHT, value, y, 300, colour);
    if (friendly) return;
    y += LINE;
    std::snprintf(text, sizeof text, "%s %d%% %s", msg_lookup("LOGISTIX_REPAIRSTAT17"), condition,
                  msg_lookup("LOGISTIX_REPAIRSTAT18"));
    panel_text(PANEL_LEFT, text, y, 45, colour);
    std::snprintf(value, sizeof value, "%" PRId64, cost);
    panel_text(PANEL_RIGHT, value, y, 300, colour);
}

int base_repair_click(Hotspot h)
{
    const int s = selected_system();
    if (s < 0) return 0;
    // The row is drawn unselected before the repair and selected after it, when it can show the
    // new condition. The quote comes last because the repair may have changed stock, money and
    // damage.
    system_row_draw(selected_system_row, selected_list_position, false);
    base_repair(s, h.result);
    system_row_draw(selected_system_row, selected_list_position, true);
    base_repair_quote_draw(s);
    return 0;
}

void finances_draw()
{
    if (!papi) return;
    // The old line is wiped first, so a shorter amount leaves no digits of a longer one beside it.
    restore_background(400, 45, 14, 255);
    char text[96];
    std::snprintf(text, sizeof text, "%s %" PRIu64, msg_lookup("LOGISTIX_FINANCES"), papi->money);
    panel_text(PANEL_CENTRED, text, 400, 172, TEXT_GREEN);
}

void raise_base_repair_time(int minutes)
{
    // Keeps the longest single repair, not the sum: 90 minutes followed by 60 stay 90. The cap at
    // 32767 fits the 16-bit field.
    if (papi && minutes > papi->base_repair_time) papi->base_repair_time = int16_t(std::min(minutes, 0x7FFF));
}
