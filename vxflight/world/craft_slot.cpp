#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "vxflight/hud/radar.h"

craft_slot craft_slots[CRAFT_SLOT_COUNT];

namespace {

// The probe slots of a reset craft.
struct blank_probe_table {
    probe_slot slots[PROBE_SLOTS];
    blank_probe_table()
    {
        for (probe_slot& p : slots)
            probe_slot_clear(&p);
    }
};

}  // namespace

target_entry* target_slot_clear(target_entry* entry)
{
    entry->selector = 255;
    entry->object = nullptr;
    entry->value = 0;
    radar_contact_count = -1;
    return entry;
}

craft_slot::craft_slot()
{
    vec3d_zero(&turn_filtered);
    std::memset(turn_filtered_extra, 0, sizeof turn_filtered_extra);
    vec3d_zero(&turn_applied);
    std::memset(turn_input, 0, sizeof turn_input);
    vec3d_zero(&planet_entry);
    vec3d_zero(&planet_position);
    vec3d_zero(&climb_exit);
    vec3d_zero(&eye_offset);
    xform3d_reset(&special_orientation);
    craft_slot_reset(this);
}

craft_slot* craft_slot_of(dynamic* obj)
{
    // Asked for every object the craft AI looks at: the slot is found from
    // the address instead of a walk over the table.
    const auto at = reinterpret_cast<std::uintptr_t>(obj);
    const auto first = reinterpret_cast<std::uintptr_t>(static_cast<dynamic*>(&craft_slots[0]));
    if (!obj || at < first)
        return nullptr;
    const std::uintptr_t k = (at - first) / sizeof(craft_slot);
    if (k >= CRAFT_SLOT_COUNT || static_cast<dynamic*>(&craft_slots[k]) != obj)
        return nullptr;
    return &craft_slots[k];
}

void craft_slot_reset(craft_slot* s)
{
    // The slot's model instance is its own; a reset slot is set up afresh.
    // Its group goes too: restart flushes the group cache after the reset,
    // and a slot left pointing into it would read freed memory.
    dynamic_free_model(s);
    s->group = nullptr;
    // The craft record a load gave it is its own as well: the next set-up
    // clears the pointer without freeing it.
    std::free(s->asset_record);
    s->asset_record = nullptr;
    s->region_ptr = nullptr;
    s->object_flags &= 0x7F;

    vec3d_zero(&s->turn_filtered);
    std::memset(s->turn_filtered_extra, 0, sizeof s->turn_filtered_extra);
    vec3d_zero(&s->turn_applied);
    std::memset(s->turn_input, 0, sizeof s->turn_input);
    vec3d_zero(&s->planet_entry);
    vec3d_zero(&s->planet_position);
    vec3d_zero(&s->climb_exit);
    s->career_end_minute = 0;
    s->value_4234 = 26;
    s->planet_site = nullptr;
    s->cockpit_mode[0] = 3;
    s->cockpit_mode[1] = 3;
    s->right_display = 1;
    s->left_display = 0;
    s->right_display_copy = 0;
    s->display_stepped = 0;
    s->radar_mode = 2;
    std::memset(s->display_toggles, 1, sizeof s->display_toggles);
    s->radar_filter = 0x63FD;
    s->gun_level = 10;
    s->second_level = 10;
    std::memset(s->right_counters, 0, sizeof s->right_counters);
    std::memset(s->left_counters, 0, sizeof s->left_counters);
    // The radar's choice goes with the world its objects belonged to.
    s->target = nullptr;
    object_moved(s);
    s->selected_target = nullptr;
    s->designated_target = nullptr;
    // Each probe slot as probe_slot_clear leaves it, the table copied whole
    // from a blank one (a slot reset runs 67 times for every world load).
    static const blank_probe_table blank_probes;
    std::copy(std::begin(blank_probes.slots), std::end(blank_probes.slots), s->probes);
    for (dynamic*& d : s->deployed)
        d = nullptr;
    s->throttle = 0;
    s->launch_state = LAUNCH_ABOARD;
    s->display_toggle_4641 = 1;
    s->value_4642 = -1;
    const uint8_t* k = s->kind_flags;
    s->weapons_armed = (k[KIND_FLAG_COMMAND_CRAFT] || k[KIND_FLAG_FIGHTER] ||
                        k[KIND_FLAG_OTHER_CRAFT])
                           ? 1
                           : 0;
    s->orbit_state = 0;
    s->value_4646 = 0;
    s->engines_running = 0;
    s->reactor_running = 0;
    s->sensor_mode = 0;
    s->value_4650 = 0;
    s->value_4651 = 0;
    s->planetfall_step = 0;
    s->target_lock = 0;
    s->autopilot = 0;
    s->value_4661 = 0;
    s->lift_mode = 0;
    s->forward_thrust = 0;
    s->reverse_thrust = 0;
    std::memset(s->frame_bytes, 0, sizeof s->frame_bytes);
    s->main_loop_result = 0;
    s->intruder_race = 0;
    vec3d_zero(&s->eye_offset);
    s->work_points = 0;
    s->solar_value = 0;
    s->shield_charge = 0;
    s->main_gun_charge = 29999;
    s->fuel = 10000;
    s->shield_reserve = 0;
    s->consumption_divisor[0] = 100;
    s->consumption_divisor[1] = 100;
    s->shield_setting = 20;
    s->reported_health[0] = 100;
    s->reported_health[1] = 100;
    s->special_aim_mode = 0;
    s->value_4751 = 0;
    s->cloak_supply = 0;
    s->deck_hold_timer = 0;
    std::memset(s->cockpit_jitter, 0, sizeof s->cockpit_jitter);
    for (int i = 0; i < WORK_BINS; ++i)
        s->work_bins[i] = work_bin{0, 0, 0, 256, 0};
    s->work_bins[0].period = 1000;
    s->work_bins[2].spare = 1000;
    s->work_bins[2].period = 200;
    xform3d_set_identity(&s->special_orientation);
    std::memset(s->crew, CREW_SET_EMPTY, sizeof s->crew);
    s->cloak_exposure = 0;
    s->flags_5008 = 0;
    s->value_5009 = -1;
    s->value_5013 = 0;
    s->throttle_axis = 0;
    s->control_countdown = 0;
    s->value_5025 = 0;
    s->tdu_aimed = nullptr;
    s->tdu_acquire_ms = 0;
    std::memset(s->raw_5034, 0, sizeof s->raw_5034);
    s->last_damaged_system = -1;
    s->damage_highlight_ms = 0;
}
