// The command ship's power: outputs, demand and surplus, one level's change
// and the re-balancing, with the officers' reports. The levels live in the
// object's value table; the consumers and their limits are the asset
// class's POWER list.
#include "player_assets/papi_power.h"

#include <algorithm>
#include <cstdint>

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"

namespace {

// The ship systems the outputs depend on.
constexpr int SYSTEM_REACTOR_COOLING = 50, SYSTEM_REACTOR = 51, SYSTEM_SOLAR_REACTOR = 53,
              SYSTEM_REACTOR_CORE = 54;
constexpr int FIXED_LAUNCH_CONTROL = 14;
constexpr int CHIEF_ENGINEER = 1;
constexpr int NO_MESSAGE = -1;
constexpr int REPORT_CUT_TO_MINIMUM = 412, REPORT_SWITCHED_OFF = 413, REPORT_STILL_SHORT = 414,
              REPORT_POWER_RESTORED = 422;

// Who reports a consumer switched on or off: by its fixed system name, the
// officer's crew slot and the two messages.
struct PowerReport {
    int fixed_name, officer, on, off;
};
constexpr PowerReport POWER_REPORTS[] = {
    {6, 4, NO_MESSAGE, 178},  {7, 8, 248, 231},         {13, 8, NO_MESSAGE, 238}, {10, 8, NO_MESSAGE, 257},
    {11, 8, NO_MESSAGE, 258}, {12, 8, NO_MESSAGE, 259}, {9, 8, 260, NO_MESSAGE},  {4, 8, NO_MESSAGE, 264},
    {8, 8, NO_MESSAGE, 271},  {16, 5, NO_MESSAGE, 281}, {15, 5, NO_MESSAGE, 282},
};

int system_condition(const PlayerAssets* p, int system)
{
    return p->ship_systems[system].integrity;
}

// The class's consumers that have a level in the table.
int consumer_count(PlayerAssets* p)
{
    return std::clamp(asset_class_power_consumer_count(papi_asset_class(p)), 0, ASSET_MAX_CONSUMERS);
}

// The sum over the class's consumers of one of their figures (16-bit).
template <typename Figure>
int consumer_sum(PlayerAssets* p, Figure figure)
{
    const AssetClass* c = papi_asset_class(p);
    const int count = consumer_count(p);
    int sum = 0;
    for (int i = 0; i < count; ++i) sum += figure(i, *asset_class_power_consumer(c, i));
    return int16_t(sum);
}

bool officer_on_station(PlayerAssets* p, int slot)
{
    const CrewMember* m = papi_crew_slot(p, slot);
    return m && m->IsActive() && m->GetAssignment() == CREW_ON_STATION;
}

// Officer `slot`'s report n, once while its event stands.
void report_once(PlayerAssets* p, int slot, int n)
{
    if (n == NO_MESSAGE || !officer_on_station(p, slot) || papi_find_event(p, n, 0, 0)) return;
    papi_add_message(p, slot, n);
    papi_add_event(p, n, 0, 0);
}

int16_t& level_of(PlayerAssets* p, int i)
{
    return p->values[i];
}

// Consumers from the last one up, `skip` left out, cut to their minimum
// while the surplus is below `wanted`.
void cut_to_minimum(PlayerAssets* p, int wanted, int skip)
{
    const AssetClass* c = papi_asset_class(p);
    for (int i = consumer_count(p) - 1; i >= 0 && papi_power_surplus(p) < wanted; --i) {
        if (i == skip) continue;
        const int minimum = asset_class_power_consumer(c, i)->minimum;
        if (level_of(p, i) > minimum) level_of(p, i) = int16_t(minimum);
    }
}

// In EVACUATE launch control must run: it takes its minimum once the other
// consumers leave room for it.
void power_launch_control(PlayerAssets* p)
{
    const int launch = papi_system_index(p, FIXED_LAUNCH_CONTROL);
    if (launch < 0 || launch >= ASSET_FIXED_SYSTEMS || launch >= consumer_count(p)) return;
    const int minimum = asset_class_power_consumer(papi_asset_class(p), launch)->minimum;
    if (level_of(p, launch) >= minimum) return;
    if (papi_power_surplus(p) < minimum) cut_to_minimum(p, minimum, launch);
    if (papi_power_surplus(p) >= minimum) level_of(p, launch) = int16_t(minimum);
}

}  // namespace

int papi_power_level(const PlayerAssets* p, int n)
{
    return p && n >= 0 && n < PAPI_POWER_LEVELS ? p->values[n] : 0;
}

int papi_system_power(PlayerAssets* p, int k)
{
    const int consumer = papi_system_index(p, k);
    if (!p || consumer < 0 || consumer >= ASSET_FIXED_SYSTEMS) return 0;
    return p->values[consumer];
}

int papi_rated_reactor_output(const PlayerAssets* p)
{
    return p ? p->reactor_setting : 0;
}

int papi_rated_solar_output(const PlayerAssets* p)
{
    return p ? p->auxiliary_setting : 0;
}

int papi_reactor_output(PlayerAssets* p)
{
    if (!p) return 0;
    const int condition = std::min({system_condition(p, SYSTEM_REACTOR), system_condition(p, SYSTEM_REACTOR_CORE),
                                    system_condition(p, SYSTEM_REACTOR_COOLING)});
    return papi_rated_reactor_output(p) * condition / 100;
}

int papi_auxiliary_output(PlayerAssets* p)
{
    return p ? papi_rated_solar_output(p) * system_condition(p, SYSTEM_SOLAR_REACTOR) / 100 : 0;
}

int papi_power_output(PlayerAssets* p)
{
    return int16_t(papi_reactor_output(p) + papi_auxiliary_output(p));
}

int papi_power_demand(PlayerAssets* p)
{
    if (!p) return 0;
    return consumer_sum(p, [p](int i, const PowerConsumer&) { return int(level_of(p, i)); });
}

int papi_power_min_total(PlayerAssets* p)
{
    return consumer_sum(p, [](int, const PowerConsumer& c) { return int(c.minimum); });
}

int papi_power_max_total(PlayerAssets* p)
{
    return consumer_sum(p, [](int, const PowerConsumer& c) { return int(c.maximum); });
}

int papi_power_surplus(PlayerAssets* p)
{
    return int16_t(papi_reactor_output(p) + papi_auxiliary_output(p) - papi_power_demand(p));
}

void papi_adjust_power(PlayerAssets* p, int consumer, int change)
{
    const PowerReport* row = nullptr;
    for (const PowerReport& r : POWER_REPORTS)
        if (papi_system_index(p, r.fixed_name) == consumer) row = &r;
    if (!p || consumer < 0 || consumer >= PAPI_ADJUSTABLE_CONSUMERS) return;
    const PowerConsumer* c = asset_class_power_consumer(papi_asset_class(p), consumer);
    if (!c) return;

    const int old_level = level_of(p, consumer);
    int level = old_level + change;
    if (change >= 0) {
        if (level < c->minimum) level = c->minimum;
        if (level > c->maximum) level = c->maximum;
    } else if (level < c->minimum) {
        level = 0;
    }
    level_of(p, consumer) = int16_t(level);
    papi_rebalance_power(p);
    level = level_of(p, consumer);

    if (!row) return;
    if (old_level < c->minimum && level >= c->minimum) report_once(p, row->officer, row->on);
    if (old_level >= c->minimum && level < c->minimum) report_once(p, row->officer, row->off);
}

void papi_rebalance_power(PlayerAssets* p)
{
    if (!p) return;
    if (p->ship_condition == SHIP_CONDITION_EVACUATE) power_launch_control(p);

    int report = REPORT_POWER_RESTORED;
    if (papi_power_surplus(p) <= 0) {
        papi_remove_event(p, REPORT_POWER_RESTORED, 0, 0);
        cut_to_minimum(p, 0, -1);
        report = REPORT_CUT_TO_MINIMUM;
        if (papi_power_surplus(p) < 0) {
            for (int i = consumer_count(p) - 1; i >= 0 && papi_power_surplus(p) < 0; --i) level_of(p, i) = 0;
            report = papi_power_surplus(p) < 0 ? REPORT_STILL_SHORT : REPORT_SWITCHED_OFF;
        }
    }
    report_once(p, CHIEF_ENGINEER, report);
}
