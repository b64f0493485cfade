/*
 * Runs one frame of a manned craft's scanning and energy use. work_allocation_update picks blocks
 * by the slot's kind flags: a scan function turns system integrity and crew skill into points,
 * which craft_scan_progress adds to the selected target, and then common_tail or
 * command_craft_block moves the shield and gun charges. final_clamps has to come last, because the
 * earlier steps may leave the charges out of range and the shields are derived from the clamped
 * charge. Demands for a frame must be in the bins before the call, since common_tail serves and
 * clears them in one pass.
 */
#include "vxflight/dynamics/workpoints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/info_craft.h"
#include "vxflight/hud/radar.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "engine/math/vecmath.h"

namespace {

// Sentinel for a finished scan, far above SCAN_LIMIT, the highest value that running progress may
// reach.
constexpr int32_t SCAN_COMPLETE = 0x7FFFFFFF;
constexpr int32_t SCAN_LIMIT = 0x7FFFFF;
// One above SCAN_LIMIT, so any step that is not negative completes the scan in the same call.
constexpr int32_t SCAN_DEBUG_START = 0x800000;
constexpr int SENSOR_OFFICER_SLOT = 8;
constexpr int CREW_HEALTH_TO_SCAN = 30;

// The ship's compartments the allocation reads.
constexpr int SHIP_SCAN_A = 10, SHIP_SCAN_B = 1, SHIP_SCAN_C = 11, SHIP_GUN = 22;
constexpr int SHIP_POWER_A = 49, SHIP_POWER_B = 48, SHIP_POWER_C = 52;
constexpr int SHIP_SOLAR_A = 54, SHIP_SOLAR_B = 57, SHIP_SHIELD_GENERATOR = 62;
// The power allotments of the ship's shields and main gun.
constexpr int POWER_SHIELDS = 8, POWER_MAIN_GUN = 9;

// Compartment numbers passed to scan_strength as a, b and c; their order matters because each
// factor has its own offset there.
struct scan_systems {
    int a, b, c;
};
constexpr scan_systems FIGHTER_SCAN{3, 10, 14}, SHUTTLE_SCAN{1, 8, 7};
constexpr int FIGHTER_GUN = 11, OTHER_CRAFT_GUN = 8;

int integrity(const info_craft_ref& r, int system)
{
    return info_record_compartment(r, system);
}

// a * b / c in 64 bits, clamped to int32; 0 for a divisor of 0.
int32_t scaled(int64_t a, int64_t b, int64_t c)
{
    if (c == 0) return 0;
    const int64_t q = a * b / c;
    return static_cast<int32_t>(std::clamp<int64_t>(q, INT32_MIN, INT32_MAX));
}

// Scan strength of a slot before the crew: the three scan systems, the lock
// byte and the sensor mode.
int32_t scan_strength(const craft_slot* s, int a, int b, int c, bool ship)
{
    int64_t strength = ship ? int64_t(a + 20) * (b + 20) * (c + 50) / 1000
                            : int64_t(a + 30) * (b + 20) * (c + 10) / 10000;
    strength *= 2 + s->target_lock;
    strength *= s->sensor_mode != 0 ? 10 : 3;
    return static_cast<int32_t>(strength);
}

// The slot scans only an object not yet fully identified.
dynamic* scan_target(const craft_slot* s)
{
    dynamic* t = s->selected_target;
    return t && info_scan_percent(t) <= 99 ? t : nullptr;
}

void scan_fighter(craft_slot* s, const info_craft_ref& r)
{
    dynamic* t = scan_target(s);
    if (!t) return;
    int64_t points = scan_strength(s, integrity(r, FIGHTER_SCAN.a), integrity(r, FIGHTER_SCAN.b),
                                   integrity(r, FIGHTER_SCAN.c), false);
    if (DebugLog) points *= 5;
    // Each fit crew member multiplies the points by their rating, so two multiply together. An
    // empty station or health of 30 or less leaves the points as they are, while a rating of 0
    // cancels the scan.
    for (int code : {papi_pilot_aboard_fighter(papi, r.index), papi_copilot_aboard_fighter(papi, r.index)}) {
        const CrewMember* m = papi_station_occupant(papi, code);
        if (m && m->GetHealth() > CREW_HEALTH_TO_SCAN) points *= m->SkillRating();
    }
    craft_scan_progress(t, s, static_cast<int32_t>(std::min<int64_t>(points, INT32_MAX)), 0);
}

void scan_shuttle(craft_slot* s, const info_craft_ref& r)
{
    dynamic* t = scan_target(s);
    if (!t) return;
    int64_t points = int64_t(scan_strength(s, integrity(r, SHUTTLE_SCAN.a), integrity(r, SHUTTLE_SCAN.b),
                                           integrity(r, SHUTTLE_SCAN.c), false)) *
                     (DebugLog ? 12500 : 2500);
    // Integer division makes this a stepped factor: a bonus of 50 doubles the points, and one
    // below 25 gives 0 and is skipped rather than wiping them out.
    if (const int bonus = probe_region_bonus(t->region_ptr) / 25) points *= bonus;
    craft_scan_progress(t, s, static_cast<int32_t>(std::min<int64_t>(points, INT32_MAX)), 0);
}

void scan_ship(craft_slot* s)
{
    dynamic* t = scan_target(s);
    if (!t) return;
    int64_t points = scan_strength(s, info_ship_compartment(SHIP_SCAN_A), info_ship_compartment(SHIP_SCAN_B),
                                   info_ship_compartment(SHIP_SCAN_C), true);
    if (DebugLog) points *= 5;
    int see_cloaked = 0;
    // An officer on station multiplies by at least 100 even with a rating of 0; without one there
    // is no factor at all. Only a rating above 75 reaches cloaked targets.
    if (info_crew_active(SENSOR_OFFICER_SLOT) && info_crew_on_station(SENSOR_OFFICER_SLOT)) {
        const CrewMember* officer = crew_member(SENSOR_OFFICER_SLOT);
        const int rating = officer ? officer->SkillRating() : 0;
        points *= rating + 100;
        if (rating > 75) see_cloaked = 1;
    }
    craft_scan_progress(t, s, static_cast<int32_t>(std::min<int64_t>(points, INT32_MAX)), see_cloaked);
}

// The generation, allocation and charging of fighters, shuttles and other
// craft.
void common_tail(craft_slot* s, const info_craft_ref& r)
{
    const bool gun = s->kind_flags[KIND_FLAG_FIGHTER] || s->kind_flags[KIND_FLAG_OTHER_CRAFT];
    // A definition without a gun recharge time asks nothing for its gun.
    const int32_t recharge = s->def ? s->def->gun_recharge_ms : 0;
    if (gun && recharge > 0) {
        const int system = s->kind_flags[KIND_FLAG_FIGHTER] ? FIGHTER_GUN : OTHER_CRAFT_GUN;
        // Sized so that a gun at integrity 100 fills in about its recharge time: with 50 ms frames
        // and 1000 ms recharge the demand is 1500000 * 100 / 300000 + 1 = 501, a full grant adds
        // three times that below, and 30000 is reached in 20 frames. The 1 keeps a small demand
        // alive when the quotient is 0.
        craft_add_work(s, WORK_BIN_MAIN_GUN,
                       scaled(int64_t(frame_ms) * 30000, integrity(r, system), int64_t(recharge) * 300) + 1);
    }

    if (s->shield_charge < 0) s->shield_charge = 0;
    // The setting as a share of the maximum, on the charge scale: half of shields_max aims at
    // 25000. A maximum of 0 aims at 0 and avoids the division.
    const int32_t target = s->shields_max != 0 ? mul_div(s->shield_setting, SHIELD_CHARGE_MAX, s->shields_max) : 0;
    // The distance counts in both directions, so lowering the shields costs work points too.
    craft_add_work(s, WORK_BIN_SHIELDS, std::abs(target - s->shield_charge));

    // Generation; a generator bin without weight or period makes nothing.
    work_bin& gen = s->work_bins[WORK_BIN_GENERATOR];
    if (s->engines_running && gen.weight > 0 && gen.period > 0) {
        // Output follows the room left in the store, so it slows as the store fills. Weight is in
        // 256ths: with an empty store, 50 ms frames and period 1000, weight 256 burns 1638 fuel
        // for 1638 points, and weight 512 burns 819 for the same 1638.
        int64_t g = int64_t(WORK_POINTS_MAX - s->work_points) * 256 / gen.weight * frame_ms / gen.period;
        // Burning is limited to the fuel left, so the tank cannot go below zero here, and an
        // overfull store does not turn points back into fuel.
        g = std::clamp<int64_t>(g, 0, std::max(s->fuel, 0));
        s->fuel -= static_cast<int32_t>(g);
        // The craft record keeps fuel in millions of the slot's units, and only craft in a real
        // group other than the ship have one to update.
        if (r.group != PAPI_GROUP_SHIP && r.group != INFO_NO_GROUP)
            papi_craft_record_fuel(r.group, r.index) = static_cast<int16_t>(s->fuel / 1000000);
        s->work_points += static_cast<int32_t>(g * gen.weight >> 8);
    }

    int64_t total = 0;
    for (const work_bin& b : s->work_bins) total += b.demand;
    if (total != 0) {
        if (s->work_points < total) {
            // A 16.16 share one unit below points / total; without points
            // nothing (not a negative grant).
            const int64_t f = std::max<int64_t>(0, (int64_t(s->work_points) << 16) / total - 1);
            for (work_bin& b : s->work_bins) {
                // With 100 points for a total of 400 the share is 16383, so a demand of 200 gets
                // 49 at weight 256. Clearing the demand stops it from being served again next
                // frame.
                b.grant = static_cast<int32_t>(((f * b.demand) >> 16) * b.weight >> 8);
                b.demand = 0;
            }
            s->work_points = 0;
        } else {
            // With enough points each demand is granted unchanged; the bin weight plays no part
            // here.
            for (work_bin& b : s->work_bins) {
                b.grant = b.demand;
                b.demand = 0;
            }
            s->work_points -= static_cast<int32_t>(total);
        }
    }
    if (s->work_points > WORK_POINTS_MAX - 1) s->work_points = WORK_POINTS_MAX;

    // Rounded up, so even a grant of 1 moves the charge; a grant of 1000 moves it by 200.
    const int32_t step = (s->work_bins[WORK_BIN_SHIELDS].grant + 4) / 5;
    if (s->shield_charge < target) s->shield_charge += step;
    else s->shield_charge -= step;
    if (gun) {
        const int64_t charge = int64_t(s->main_gun_charge) + int64_t(s->work_bins[WORK_BIN_MAIN_GUN].grant) * 3;
        s->main_gun_charge = static_cast<int32_t>(std::min<int64_t>(charge, INT32_MAX));
    }
}

void command_craft_block(craft_slot* s)
{
    scan_ship(s);
    // Set afresh each frame rather than saved up: three compartments at 100 give 100, and any one
    // at 0 gives 0.
    s->work_points = static_cast<int32_t>(int64_t(info_ship_compartment(SHIP_POWER_A)) *
                                          info_ship_compartment(SHIP_POWER_B) *
                                          info_ship_compartment(SHIP_POWER_C) / 10000);

    // The sun's height in the craft's own axes.
    vec3d sun_local;
    mat3f_transform_transposed(&sun_local, &sun_direction, &s->orientation.rotation);
    // A sun on the negative z side counts as 0. With z at 0.5 and both solar compartments at 100,
    // height is 50 and the solar value 50.
    const int height = std::max(0, static_cast<int>(sun_local.z * 100.0));
    s->solar_value = height * (info_ship_compartment(SHIP_SOLAR_A) / 2 + info_ship_compartment(SHIP_SOLAR_B) / 2) / 100;
    if (papi) papi->solar_display = s->solar_value;

    if (s->shield_reserve < 1) {
        s->shield_charge = 0;
        s->shields = 0;
    } else {
        const int h = info_ship_compartment(SHIP_SHIELD_GENERATOR) * papi_system_power(papi, POWER_SHIELDS);
        if (h != 0 && s->shields_max != 0) {
            const int32_t aim = mul_div(SHIELD_CHARGE_MAX, s->shield_setting, s->shields_max);
            // Closes a fraction of the gap each frame: with h at 5000 and 20 ms the factor is 20,
            // so a gap of 10000 adds 200 + 1. The 1 keeps the charge climbing when the product
            // comes to 0.
            s->shield_charge += mul_div(aim - s->shield_charge, h * frame_ms / 5000, 1000) + 1;
        }
    }

    const int32_t recharge = s->def ? s->def->gun_recharge_ms : 0;
    if (recharge > 0) {
        const int64_t power = int64_t(info_ship_compartment(SHIP_GUN)) * papi_system_power(papi, POWER_MAIN_GUN);
        const int64_t charge = int64_t(s->main_gun_charge) +
                               scaled(int64_t(frame_ms) * 30000, power, int64_t(recharge) * 500) + 1;
        s->main_gun_charge = static_cast<int32_t>(std::min<int64_t>(charge, MAIN_GUN_CHARGE_MAX));
    }
}

void final_clamps(craft_slot* s)
{
    s->main_gun_charge = std::clamp(s->main_gun_charge, 0, MAIN_GUN_CHARGE_MAX);
    s->shield_charge = std::clamp(s->shield_charge, 0, SHIELD_CHARGE_MAX);
    // Turns the charge back into shield units. The + 1 offsets rounding: setting 1 of 3 aims at
    // about 16666, and 16666 * 7 / 100000 gives 1, where a factor of 6 would fall just short of
    // it.
    int32_t shields = std::max(0, mul_div(s->shield_charge, 2 * s->shields_max + 1, 100000));
    if (s->kind_flags[KIND_FLAG_COMMAND_CRAFT])
        shields = mul_div(info_ship_compartment(SHIP_SHIELD_GENERATOR), shields, 100);
    s->shields = std::min(shields, s->shields_max);
}

}  // namespace

void work_allocation_update(dynamic* craft)
{
    craft_slot* s = craft_slot_of(craft);
    if (!s || !craft_slot_is_manned(s)) return;
    const info_craft_ref r = info_craft_of(craft);
    // The flags are tested independently, not as alternatives, so a slot with several set runs
    // several blocks. Other craft get the energy step without a scan.
    if (s->kind_flags[KIND_FLAG_SHUTTLE]) {
        scan_shuttle(s, r);
        common_tail(s, r);
    }
    if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) common_tail(s, r);
    if (s->kind_flags[KIND_FLAG_FIGHTER]) {
        scan_fighter(s, r);
        common_tail(s, r);
    }
    if (s->kind_flags[KIND_FLAG_COMMAND_CRAFT]) command_craft_block(s);
    final_clamps(s);
}

void craft_scan_progress(dynamic* target, craft_slot* slot, int32_t points, int see_cloaked)
{
    if (!target || !slot || target->ident_progress == SCAN_COMPLETE) return;
    if (DebugLog) target->ident_progress = SCAN_DEBUG_START;
    if (dynamic_is_cloaked(target) && !see_cloaked) return;
    if (person_is_prone(target) || (target->effect_flags & 0x20)) return;

    const vec3d& a = target->orientation.position;
    const vec3d& b = slot->orientation.position;
    const double dist = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    // The frame marks of objects busy with the scanner speed the scan.
    const int64_t d = scaled(target->effect_flags + 1, frame_ms, alliance_is_friendly(slot, target) ? 8 : 1);
    const int32_t e = mul_div(static_cast<int32_t>(target->radius), static_cast<int32_t>(d), 1000);
    // Larger and nearer targets scan faster. Radius 100 with d at 40 gives e = 4, and 1026 points
    // at distance 969 then add 1026 * 4 / 1000 = 4. The 31 keeps the divisor above zero at no
    // distance. These are whole numbers, so a small radius in a short frame can add nothing.
    const int32_t f = mul_div(points, e, static_cast<int32_t>(std::min(dist + 31.0, double(INT32_MAX))));
    if (int64_t(target->ident_progress) + f <= SCAN_LIMIT) {
        target->ident_progress += f;
    } else {
        // Jumping to the sentinel makes the check at the top turn away later calls for this
        // target.
        target->ident_progress = SCAN_COMPLETE;
        radar_contact_count = -1;
    }
}
