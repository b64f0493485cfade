/*
 * Turns world objects into packed byte images and back, driven by tables instead of separate code
 * for each field. A row gives the image offset, kind and element count of a member and a function
 * that finds its address; encode and decode walk the same rows, so the two directions agree. The
 * images of header, shot, dynamic and craft slot share one numbering, and each level handles the
 * level below it before its own table. Pointers are written as zero and read as null, so links
 * between objects do not survive a round trip. The readers test the size before they change the
 * object; the writers trust the caller to supply enough room.
 */
#include "vxflight/world/record_image.h"

#include <cstring>

#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/world/bytes.h"

// A lambda without captures converts to a plain function pointer, so rows can be constant data.
// REC is expanded where a row is written, so it must name the table's record type there. The void
// pointer must have been made from a pointer to that same type, or the cast back finds the wrong
// members.
#define ADDR(member) [](void* p) -> void* { return &static_cast<REC*>(p)->member; }
// The kind must match the width of the member. Nothing compares the two: a two-byte member listed
// as i32 would have four bytes copied from or to its address.
#define F(off, kind, n, member) {off, image_kind::kind, n, ADDR(member), nullptr, 0}
// The member must be an array, as its first element gives the step in memory. That step is kept
// apart from the sub-table's size because padding and pointer width can make an element larger in
// memory than in the image.
#define R(off, n, member, table) \
    {off, image_kind::record, n, ADDR(member), &table, uint16_t(sizeof(REC::member[0]))}
// Four image bytes with no member behind them: zero when written, skipped when read.
#define Z(off) {off, image_kind::zero4, 1, nullptr, nullptr, 0}
// `first` and `size` are counted in image bytes, not in memory. Both are written by hand and must
// agree with the rows; image_table_check compares them.
#define TABLE(var, name, first, size, fields) \
    const image_table var = {name, first, size, fields, sizeof(fields) / sizeof(fields[0])}

// ---- small records ----

#define REC Vector4
// The first four image bytes belong to no member, so x starts at 4 and the five 4-byte parts make
// 20.
static const image_field vector4_fields[] = {
    Z(0), F(4, f32, 1, x), F(8, f32, 1, y), F(12, f32, 1, z), F(16, f32, 1, w),
};
#undef REC
TABLE(vector4_image_table, "Vector4", 0, 20, vector4_fields);

#define REC turret_mount
// Eight offsets of 20 image bytes fill 8 to 167, which puts barrel_count at 168. The image has no
// padding: three single bytes at 188 to 190 leave tag_type at the odd offset 191, and its four
// bytes end the record at 195.
static const image_field turret_mount_fields[] = {
    F(0, ptr, 1, turret_node),
    F(4, ptr, 1, weapon_node),
    R(8, 8, barrel_offsets, vector4_image_table),
    F(168, i32, 1, barrel_count),
    F(172, f32, 1, yaw),
    F(176, f32, 1, pitch),
    F(180, f32, 1, min_pitch),
    F(184, f32, 1, max_pitch),
    F(188, u8, 1, present),
    F(189, u8, 1, fixed_fire),
    F(190, u8, 1, calibrated),
    F(191, i32, 1, tag_type),
};
#undef REC
TABLE(turret_mount_image_table, "turret_mount", 0, 195, turret_mount_fields);

#define REC tyre_record
static const image_field tyre_record_fields[] = {
    F(0, vec3d, 1, a),
    F(24, vec3d, 1, b),
    F(48, i32, 1, rotation),
    F(52, f32, 1, turn_factor),
    F(56, ptr, 1, node),
    F(60, u8, 1, present),
};
#undef REC
TABLE(tyre_record_image_table, "tyre_record", 0, 61, tyre_record_fields);

#define REC probe_slot
static const image_field probe_slot_fields[] = {
    F(0, ptr, 1, object),      F(4, i32, 1, launch_time), F(8, i32, 1, state),
    F(12, i32, 1, detached),   F(16, i32, 1, jumps),      F(20, i32, 1, item),
    F(24, i32, 1, number),
};
#undef REC
TABLE(probe_slot_image_table, "probe_slot", 0, 28, probe_slot_fields);

#define REC work_bin
static const image_field work_bin_fields[] = {
    F(0, i32, 1, demand), F(4, i32, 1, grant),   F(8, i32, 1, spare),
    F(12, i32, 1, weight), F(16, i32, 1, period),
};
#undef REC
TABLE(work_bin_image_table, "work_bin", 0, 20, work_bin_fields);

#define REC turret_record
// Covers only the first 61 bytes, 36 of matrix and 25 raw. Other members of turret_record are
// neither written nor changed through this table.
static const image_field turret_record_head_fields[] = {
    F(0, f32, 9, orientation.m),
    F(36, raw, 25, raw_36),
};
#undef REC
TABLE(turret_record_head_image_table, "turret_record", 0, 61, turret_record_head_fields);

#define REC target_entry
// Offsets count from the start of one entry, not from the craft slot that points to the entries;
// the slot's own image holds just a zeroed pointer for them.
static const image_field target_entry_fields[] = {
    F(0, i16, 1, screen_x),
    F(2, i16, 1, screen_y),
    F(4, i8, 1, value),
    F(5, i32, 1, search_alpha),
    F(9, i32, 1, search_beta),
    F(13, u8, 1, selector),
    F(14, ptr, 1, object),
};
#undef REC
TABLE(target_entry_image_table, "target_entry", 0, 18, target_entry_fields);

// ---- object_header: 0-194 ----

#define REC object_header
// Nested members such as orientation.rotation.m are listed as flat runs, here nine consecutive
// floats at 54 to 89. A new row moves every later offset, including those of the shot, dynamic and
// craft tables that continue from 195.
static const image_field object_header_fields[] = {
    F(0, ptr, 1, next),
    F(4, u32, 1, flags),
    F(8, vec3d, 1, position),
    F(32, f32, 1, radius),
    F(36, i32, 1, value_36),
    F(40, i32, 1, value_40),
    F(44, raw, 6, raw_44),
    F(50, ptr, 1, group),
    F(54, f32, 9, orientation.rotation.m),
    F(90, vec3d, 1, orientation.position),
    F(114, u8, 1, orientation.rotated),
    F(115, u16, 1, def_index),
    F(117, u8, 1, presence),
    F(118, u8, 1, value_118),
    F(119, ptr, 1, region_ptr),
    F(123, u8, 1, race),
    F(124, u8, 1, caste),
    F(125, u8, 1, dead),
    F(126, u8, 1, phase),
    F(127, ptr, 1, surface),
    F(131, ptr, 1, model),
    F(135, vec3d, 1, bounds_min),
    F(159, vec3d, 1, bounds_max),
    F(183, i32, 1, value_183),
    F(187, i32, 1, value_187),
    F(191, u8, 1, bounds_state),
    F(192, u8, 1, model_optimised),
    F(193, u8, 1, value_193),
    F(194, u8, 1, value_194),
};
#undef REC
TABLE(object_header_image_table, "object_header", 0, 195, object_header_fields);

// ---- shot: 195-342 ----

#define REC shot
// Offsets are absolute from here on: the first row is at 195, where the header ends, and the last
// pointer at 339 ends at 343, which is 195 + 148.
static const image_field shot_fields[] = {
    F(195, ptr, 1, owner),
    F(199, vec3d, 1, velocity),
    F(223, ptr, 1, weapon_def),
    F(227, f32, 1, speed),
    F(231, f32, 1, top_speed),
    F(235, i32, 1, life_ms),
    F(239, i16, 1, energy),
    F(241, raw, 2, raw_241),
    F(243, ptr, 1, last_collided),
    F(247, i32, 1, owner_guard_ms),
    F(251, vec3d, 1, motion_work),
    F(275, f32, 1, value_275),
    F(279, vec3d, 1, prev_position),
    F(303, vec3d, 1, snapshot),
    F(327, f32, 1, value_327),
    F(331, f32, 1, value_331),
    F(335, f32, 1, value_335),
    F(339, ptr, 1, trail),
};
#undef REC
TABLE(shot_image_table, "shot", 195, 148, shot_fields);

// ---- dynamic: 343-4049 ----

#define REC dynamic
// The array sizes must fit the offsets around them. Tyres run from 1187 to 1675, 488 bytes or 8
// records of 61; turret mounts run from 1710 to the end at 4050, 2340 bytes or 12 records of 195.
// Changing either constant breaks the layout.
static const image_field dynamic_fields[] = {
    F(343, i16, 1, slot_index),
    F(345, i16, 1, crew_index),
    F(347, u8, 1, order),
    F(348, u8, 1, tactical),
    F(349, u8, 1, manoeuvre),
    F(350, u8, 1, jink_count),
    F(351, i32, 1, jink_timer),
    F(355, i32, 1, damage_timer),
    F(359, i32, 1, sos_timer),
    F(363, ptr, 1, target),
    F(367, ptr, 1, wing_leader),
    F(371, ptr, 1, escorted),
    F(375, ptr, 1, order_object),
    F(379, ptr, 1, contacts),
    F(383, ptr, 1, orbit_body),
    F(387, ptr, 1, next_nav),
    F(391, ptr, 1, matched),
    F(395, ptr, 1, tower),
    F(399, ptr, 1, contact_object),
    F(403, ptr, 1, attachments),
    F(407, ptr, 1, ptr_407),
    F(411, vec3d, 1, work_411),
    F(435, vec3d, 1, work_435),
    F(459, i32, 1, avoid_retest_ms),
    F(463, i32, 1, tactical_timer),
    F(467, ptr, 1, tractor_target),
    F(471, ptr, 1, tractor_holder),
    F(475, ptr, 1, tow_destination),
    F(479, i32, 1, order_param),
    F(483, i16, 1, waypoint_index),
    F(485, i16, 1, route_param),
    F(487, i32, 1, reaction_timer),
    F(491, i32, 1, reaction_timer_set),
    F(495, i32, 1, hold_timer),
    F(499, i32, 1, decal_level),
    F(503, f32, 1, target_range),
    F(507, f32, 1, lookahead_clearance),
    F(511, f32, 1, lookahead_work),
    F(515, f32, 1, person_steer),
    F(519, f32, 1, smoothed_yaw),
    F(523, f32, 1, value_523),
    F(527, i32, 1, radar_index),
    F(531, i32, 3, spin),
    F(543, i16, 3, script_nav),
    F(549, vec3d, 1, ground_move),
    F(573, vec3d, 1, foot_move),
    F(597, i32, 1, planet_entry_value),
    F(601, ptr, 1, def),
    F(605, ptr, 1, cls),
    F(609, i32, 1, jump_recharge),
    F(613, i32, 1, gun_recharge),
    F(617, i32, 1, shields),
    F(621, i32, 1, shields_max),
    F(625, i32, 1, hull),
    F(629, i32, 1, hull_max),
    F(633, ptr, 1, bay_doors),
    F(637, i16, 1, bay_count),
    F(639, i16, 1, stock_count),
    F(641, i16, 1, missile_total),
    F(643, ptr, 1, bays),
    F(647, ptr, 1, tubes),
    F(651, ptr, 1, stock),
    F(655, ptr, 1, turrets),
    F(659, ptr, 1, cargo),
    F(663, ptr, 1, inventory),
    F(667, ptr, 1, guns),
    F(671, ptr, 1, pilot_text),
    F(675, ptr, 1, call_sign),
    F(679, ptr, 1, text_679),
    F(683, ptr, 1, text_683),
    F(687, ptr, 1, pilot_name),
    F(691, ptr, 1, script),
    F(695, i32, 1, script_nav_target),
    F(699, i32, 1, script_value_699),
    F(703, i32, 1, script_value_703),
    F(707, i16, 1, script_value_707),
    F(709, u16, 1, script_id),
    F(711, u16, 1, fixed_id),
    F(713, u16, 1, launcher_script_id),
    F(715, i16, 1, condition),
    F(717, i16, 1, lowest_condition),
    F(719, i16, 1, damage_value),
    F(721, i16, 1, value_721),
    F(723, vec3d, 1, steering),
    F(747, vec3d, 1, direction),
    F(771, i32, 1, dock_position),
    F(775, f32, 1, value_775),
    F(779, ptr, 1, shockwave),
    F(783, i32, 1, fade_timer),
    F(787, ptr, 1, anomaly),
    F(791, vec3d, 1, hold_point),
    F(815, vec3d, 1, home_point),
    F(839, i16, 1, value_839),
    F(841, ptr, 1, nav_route),
    F(845, ptr, 1, last_space_region),
    F(849, i32, 1, ident_progress),
    F(853, i32, 1, cloak_state),
    F(857, i32, 1, electrify_timer),
    F(861, i32, 1, cloak_report_timer),
    F(865, i32, 1, takeoff_timer),
    F(869, i32, 1, listing_timer),
    F(873, i32, 1, sinking_timer),
    F(877, i32, 1, designation_timer),
    F(881, i32, 1, update_timer),
    F(885, u8, 1, response_counter),
    F(886, u8, 1, contact_flag),
    F(887, i16, 1, route_next_region),
    F(889, u8, 1, route_step),
    F(890, i8, 1, stance),
    F(891, u8, 1, effect_flags),
    F(892, u8, 1, flag_892),
    F(893, u8, 1, cargo_entries),
    F(894, i16, 1, mine_count),
    F(896, i16, 1, mine_index),
    F(898, i16, 1, site_path_count),
    F(900, i16, 1, site_path_index),
    F(902, i16, 1, patrol_count),
    F(904, i16, 1, patrol_index),
    F(906, i16, 1, avoid_count),
    F(908, i16, 1, avoid_index),
    F(910, ptr, 1, mine_list),
    F(914, ptr, 1, patrol_path),
    F(918, ptr, 1, avoid_path),
    F(922, ptr, 1, site_path),
    F(926, i32, 1, sweep_interval),
    F(930, ptr, 1, sprites),
    F(934, u8, 1, damage_flags),
    F(935, u8, 7, system_control),
    F(942, u8, 4, integrity),
    F(946, u8, 1, effect_flags_946),
    F(947, u8, 1, pod_count),
    F(948, u8, 1, inherited_flags),
    F(949, i32, 1, inherited_zone),
    F(953, ptr, 1, home_station),
    F(957, i32, 1, dock_time),
    F(961, i16, 1, order_region),
    F(963, ptr, 1, relations),
    F(967, u8, 1, object_flags),
    F(968, i32, 1, last_waypoint_signal),
    F(972, i32, 1, air_supply),
    F(976, i32, 1, person_setup),
    F(980, ptr, 1, anim_name),
    F(984, i32, 1, value_984),
    F(988, u8, 12, person_state),
    F(1000, i32, 15, person_counters),
    F(1060, u8, 1, person_flag),
    F(1061, i32, 9, person_work),
    F(1097, ptr, 1, fp_character),
    F(1101, u8, 1, external_view),
    F(1102, i32, 1, selected_item),
    F(1106, i32, 1, asset_kind),
    F(1110, ptr, 1, asset_record),
    F(1114, ptr, 1, asset_class),
    F(1118, u8, 1, contact_capacity),
    F(1119, ptr, 1, last_trail),
    F(1123, i32, 2, tactical_work),
    F(1131, i16, 1, fp_exit_value),
    F(1133, raw, 54, reserved_1133),
    R(1187, TYRE_RECORDS, tyres, tyre_record_image_table),
    F(1675, i32, 2, gun_seat),
    F(1683, u8, 2, fp_weapon),
    F(1685, vec3d, 1, gun_point),
    F(1709, u8, 1, turret_table_built),
    R(1710, TURRET_MOUNTS, turret_mounts, turret_mount_image_table),
};
#undef REC
TABLE(dynamic_image_table, "dynamic", 343, 3707, dynamic_fields);

// ---- craft_slot: 4050-5127 ----

#define REC craft_slot
// Here too the constants are tied to the offsets: 280 bytes for the probes are 10 records of 28,
// 64 bytes of deployed pointers are 16, and 100 bytes of work bins are 5 records of 20. The last
// field at 5124 ends the image at 5128, which is 4050 + 1078.
static const image_field craft_slot_fields[] = {
    F(4050, vec3d, 1, turn_filtered),
    F(4074, i32, 3, turn_filtered_extra),
    F(4086, vec3d, 1, turn_applied),
    F(4110, f32, 3, turn_input),
    F(4122, raw, 30, raw_4122),
    F(4152, vec3d, 1, planet_entry),
    F(4176, vec3d, 1, planet_position),
    F(4200, vec3d, 1, climb_exit),
    F(4224, i16, 3, stick_input),
    F(4230, i32, 1, career_end_minute),
    F(4234, i32, 1, value_4234),
    F(4238, ptr, 1, planet_site),
    F(4242, u8, 2, cockpit_mode),
    F(4244, u8, 1, value_4244),
    F(4245, u8, 1, right_display),
    F(4246, u8, 1, left_display),
    F(4247, u8, 1, right_display_copy),
    F(4248, u8, 1, display_key),
    F(4249, u8, 1, display_stepped),
    F(4250, u8, 1, radar_mode),
    F(4251, u8, 3, display_toggles),
    F(4254, u32, 1, radar_filter),
    F(4258, u8, 1, gun_level),
    F(4259, u8, 1, second_level),
    F(4260, u8, 16, right_counters),
    F(4276, u8, 8, left_counters),
    F(4284, ptr, 1, selected_target),
    F(4288, ptr, 1, designated_target),
    R(4292, PROBE_SLOTS, probes, probe_slot_image_table),
    F(4572, ptr, DEPLOYED_UNITS, deployed),
    F(4636, i32, 1, throttle),
    F(4640, u8, 1, launch_state),
    F(4641, u8, 1, display_toggle_4641),
    F(4642, i16, 1, value_4642),
    F(4644, u8, 1, weapons_armed),
    F(4645, u8, 1, orbit_state),
    F(4646, u8, 1, value_4646),
    F(4647, u8, 1, engines_running),
    F(4648, u8, 1, reactor_running),
    F(4649, u8, 1, sensor_mode),
    F(4650, u8, 1, value_4650),
    F(4651, u8, 1, value_4651),
    F(4652, u8, 1, planetfall_step),
    F(4653, u8, 1, target_lock),
    F(4654, u8, 1, autopilot),
    F(4655, u8, 6, kind_flags),
    F(4661, u8, 1, value_4661),
    F(4662, u8, 1, lift_mode),
    F(4663, u8, 1, forward_thrust),
    F(4664, u8, 1, reverse_thrust),
    F(4665, i8, 5, frame_bytes),
    F(4670, u8, 1, main_loop_result),
    F(4671, u8, 1, intruder_race),
    F(4672, i32, 2, liftoff_values),
    F(4680, vec3d, 1, eye_offset),
    F(4704, i32, 1, work_points),
    F(4708, i32, 1, solar_value),
    F(4712, i32, 1, shield_charge),
    F(4716, i32, 1, main_gun_charge),
    F(4720, raw, 12, raw_4720),
    F(4732, i32, 1, fuel),
    F(4736, i32, 1, shield_reserve),
    F(4740, i16, 2, consumption_divisor),
    F(4744, i16, 1, shield_setting),
    F(4746, i16, 2, reported_health),
    F(4750, u8, 1, special_aim_mode),
    F(4751, u8, 1, value_4751),
    F(4752, i32, 1, cloak_supply),
    F(4756, i32, 1, deck_hold_timer),
    F(4760, ptr, 1, target_entries),
    F(4764, u8, 15, cockpit_jitter),
    R(4779, WORK_BINS, work_bins, work_bin_image_table),
    F(4879, f32, 9, special_orientation.rotation.m),
    F(4915, vec3d, 1, special_orientation.position),
    F(4939, u8, 1, special_orientation.rotated),
    F(4940, u8, CREW_SET_SIZE, crew),
    F(5004, u32, 1, cloak_exposure),
    F(5008, u8, 1, flags_5008),
    F(5009, i32, 1, value_5009),
    F(5013, i32, 1, value_5013),
    F(5017, i32, 1, throttle_axis),
    F(5021, i32, 1, control_countdown),
    F(5025, u8, 1, value_5025),
    F(5026, ptr, 1, tdu_aimed),
    F(5030, i32, 1, tdu_acquire_ms),
    F(5034, raw, 86, raw_5034),
    F(5120, i32, 1, last_damaged_system),
    F(5124, i32, 1, damage_highlight_ms),
};
#undef REC
TABLE(craft_slot_image_table, "craft_slot", 4050, 1078, craft_slot_fields);

#undef TABLE
#undef Z
#undef R
#undef F
#undef ADDR

namespace {

// The step from one element to the next in memory, the counterpart of image_field_element_size.
// The two differ for pointers, which take the host's width here and four bytes in the image, and
// may differ for records.
size_t memory_element_size(const image_field& f)
{
    switch (f.kind) {
    case image_kind::u8:
    case image_kind::i8:
    case image_kind::raw:
        return 1;
    case image_kind::u16:
    case image_kind::i16:
        return 2;
    case image_kind::u32:
    case image_kind::i32:
    case image_kind::f32:
        return 4;
    case image_kind::vec3d:
        return sizeof(vec3d);
    case image_kind::ptr:
        return sizeof(void*);
    case image_kind::zero4:
        return 0;
    case image_kind::record:
        return f.stride;
    }
    return 0;
}

// The value passes through a local copy, so `src` needs no alignment and no matching type. Signed
// and float members go through as unsigned values of the same width, which keeps their bits
// exactly, including those of a NaN.
template <class T>
void put(uint8_t* dst, const uint8_t* src)
{
    T v;
    std::memcpy(&v, src, sizeof v);
    bytes_put<T>(dst, v);
}

template <class T>
void get(uint8_t* dst, const uint8_t* src)
{
    const T v = bytes_get<T>(src);
    std::memcpy(dst, &v, sizeof v);
}

// Image offsets of a table's fields are absolute for the four records (the
// image pointer is the record's image) and relative to the element for the
// small records (the image pointer is the element's).
void encode(const image_table& t, const void* record, uint8_t* image)
{
    // The address functions take a plain void pointer because decode needs one too. Encoding only
    // reads through the result.
    void* rec = const_cast<void*>(record);
    for (size_t i = 0; i < t.count; ++i) {
        const image_field& f = t.fields[i];
        uint8_t* dst = image + f.offset;
        // Must be handled before f.addr is called, since these rows have no address function.
        if (f.kind == image_kind::zero4) {
            std::memset(dst, 0, 4);
            continue;
        }
        const uint8_t* src = static_cast<const uint8_t*>(f.addr(rec));
        const size_t msize = memory_element_size(f);
        const size_t isize = image_field_element_size(f);
        // The two pointers advance by different steps. On a 64-bit host an array of pointers moves
        // 8 bytes at a time in memory and 4 in the image.
        for (size_t e = 0; e < f.count; ++e, src += msize, dst += isize) {
            switch (f.kind) {
            case image_kind::u8:
            case image_kind::i8:
            case image_kind::raw:
                *dst = *src;
                break;
            case image_kind::u16:
            case image_kind::i16:
                put<uint16_t>(dst, src);
                break;
            case image_kind::u32:
            case image_kind::i32:
            case image_kind::f32:
                put<uint32_t>(dst, src);
                break;
            // The vector is treated as three doubles in a row, 24 image bytes.
            case image_kind::vec3d:
                for (int k = 0; k < 3; ++k)
                    put<double>(dst + 8 * k, src + sizeof(double) * k);
                break;
            case image_kind::ptr:
                // An address would mean nothing to whoever reads the image later, so the field
                // only keeps its place.
                std::memset(dst, 0, 4);
                break;
            case image_kind::record:
                // `dst` is the start of this element, so the sub-table's offsets count from there.
                // For the second probe slot that is 4292 + 28 = 4320, and its launch_time lands at
                // 4324.
                encode(*f.sub, src, dst);
                break;
            case image_kind::zero4:
                break;
            }
        }
    }
}

// Overwrites each listed member and frees nothing. Pointers become null, so heap data that the
// record owns must be released or remembered by the caller beforehand.
void decode(const image_table& t, void* record, const uint8_t* image)
{
    for (size_t i = 0; i < t.count; ++i) {
        const image_field& f = t.fields[i];
        if (f.kind == image_kind::zero4)
            continue;
        const uint8_t* src = image + f.offset;
        uint8_t* dst = static_cast<uint8_t*>(f.addr(record));
        const size_t msize = memory_element_size(f);
        const size_t isize = image_field_element_size(f);
        for (size_t e = 0; e < f.count; ++e, dst += msize, src += isize) {
            switch (f.kind) {
            case image_kind::u8:
            case image_kind::i8:
            case image_kind::raw:
                *dst = *src;
                break;
            case image_kind::u16:
            case image_kind::i16:
                get<uint16_t>(dst, src);
                break;
            case image_kind::u32:
            case image_kind::i32:
            case image_kind::f32:
                get<uint32_t>(dst, src);
                break;
            case image_kind::vec3d:
                for (int k = 0; k < 3; ++k)
                    get<double>(dst + sizeof(double) * k, src + 8 * k);
                break;
            case image_kind::ptr:
                // Clears the pointer at its full width in memory, although the image holds only
                // four bytes for it. Those bytes are ignored, whatever they contain.
                std::memset(dst, 0, sizeof(void*));
                break;
            case image_kind::record:
                decode(*f.sub, dst, src);
                break;
            case image_kind::zero4:
                break;
            }
        }
    }
}

void encode_header(const object_header& h, uint8_t* out)
{
    encode(object_header_image_table, &h, out);
}

void encode_shot(const shot& s, uint8_t* out)
{
    // Passing the shot as an object_header reference yields the address of its header part, which
    // is what the header table's address functions cast back to. Each level relies on this, so a
    // table must not be run with the address of a more derived type taken as void.
    encode_header(s, out);
    encode(shot_image_table, &s, out);
}

void encode_dynamic(const dynamic& d, uint8_t* out)
{
    encode_shot(d, out);
    encode(dynamic_image_table, &d, out);
}

void decode_header(object_header& h, const uint8_t* data)
{
    decode(object_header_image_table, &h, data);
}

void decode_shot(shot& s, const uint8_t* data)
{
    decode_header(s, data);
    decode(shot_image_table, &s, data);
}

void decode_dynamic(dynamic& d, const uint8_t* data)
{
    // The lower levels must be complete before the shared part ends, as this function is also the
    // first step of reading a craft slot.
    decode_shot(d, data);
    decode(dynamic_image_table, &d, data);
    // The table wrote the fixed id as bytes, past its assignment.
    fixed_id_mark(d.fixed_id);
}

// Walks the rows with a running end position and demands that each row starts exactly there, so a
// gap, an overlap or a wrong order is found. In the shot table, owner at 195 takes four bytes, so
// velocity must be at 199. Member types cannot be checked this way.
bool check_fields(const image_table& t, std::string* error)
{
    size_t at = t.first;
    for (size_t i = 0; i < t.count; ++i) {
        const image_field& f = t.fields[i];
        if (f.offset != at) {
            if (error)
                *error = std::string(t.name) + ": field at " + std::to_string(f.offset) +
                         " where " + std::to_string(at) + " was expected";
            return false;
        }
        if (f.kind == image_kind::record) {
            // A missing sub-table is refused here, before its size of 0 could enter the sum.
            // Nested tables are checked to the same rules, and the innermost failure supplies the
            // message.
            if (!f.sub || !check_fields(*f.sub, error))
                return false;
        }
        if (f.kind != image_kind::zero4 && !f.addr) {
            if (error)
                *error = std::string(t.name) + ": field at " + std::to_string(f.offset) +
                         " has no member";
            return false;
        }
        at += image_field_element_size(f) * f.count;
    }
    // Catches a row missing at the end or a wrong size in the table, which the test inside the
    // loop cannot see.
    if (at != size_t(t.first) + t.size) {
        if (error)
            *error = std::string(t.name) + ": fields end at " + std::to_string(at) + ", not " +
                     std::to_string(t.first + t.size);
        return false;
    }
    return true;
}

}  // namespace

// These widths belong to the image format and do not depend on the host: a pointer counts four
// bytes even where it takes eight in memory. Changing one shifts the layout of each table that
// uses the kind.
size_t image_field_element_size(const image_field& f)
{
    switch (f.kind) {
    case image_kind::u8:
    case image_kind::i8:
    case image_kind::raw:
        return 1;
    case image_kind::u16:
    case image_kind::i16:
        return 2;
    case image_kind::u32:
    case image_kind::i32:
    case image_kind::f32:
    case image_kind::ptr:
    case image_kind::zero4:
        return 4;
    case image_kind::vec3d:
        return 24;
    case image_kind::record:
        return f.sub ? f.sub->size : 0;
    }
    return 0;
}

bool image_table_check(const image_table& t, std::string* error)
{
    return check_fields(t, error);
}

// Fills bytes 0 to 194 of `out`, with no test of the room there.
void object_header_write_image(const object_header& h, uint8_t* out)
{
    encode_header(h, out);
}

void shot_write_image(const shot& s, uint8_t* out)
{
    encode_shot(s, out);
}

void dynamic_write_image(const dynamic& d, uint8_t* out)
{
    encode_dynamic(d, out);
}

// Fills 5128 bytes: the first 4050 through the lower levels, the rest from the craft table. The
// parts do not overlap.
void craft_slot_write_image(const craft_slot& s, uint8_t* out)
{
    encode_dynamic(s, out);
    encode(craft_slot_image_table, &s, out);
}

std::vector<uint8_t> craft_slot_image(const craft_slot& s)
{
    std::vector<uint8_t> image(CRAFT_SLOT_IMAGE_SIZE);
    craft_slot_write_image(s, image.data());
    return image;
}

// A null or short image gives false and leaves the object untouched; bytes beyond the image size
// are ignored.
bool object_header_read_image(object_header& h, const uint8_t* data, size_t size)
{
    if (!data || size < OBJECT_HEADER_IMAGE_SIZE)
        return false;
    decode_header(h, data);
    // Called after decoding so that it sees the position just read.
    object_moved(&h);
    return true;
}

bool shot_read_image(shot& s, const uint8_t* data, size_t size)
{
    if (!data || size < SHOT_IMAGE_SIZE)
        return false;
    decode_shot(s, data);
    object_moved(&s);
    return true;
}

bool dynamic_read_image(dynamic& d, const uint8_t* data, size_t size)
{
    if (!data || size < DYNAMIC_IMAGE_SIZE)
        return false;
    decode_dynamic(d, data);
    object_moved(&d);
    return true;
}

bool craft_slot_read_image(craft_slot& s, const uint8_t* data, size_t size)
{
    if (!data || size < CRAFT_SLOT_IMAGE_SIZE)
        return false;
    // Decoding sets this pointer to null like the others, which would lose the slot's live
    // entries. It is kept across both decode steps and put back afterwards.
    target_entry* const live_entries = s.target_entries;
    decode_dynamic(s, data);
    decode(craft_slot_image_table, &s, data);
    s.target_entries = live_entries;
    s.planet_site = nullptr;
    object_moved(&s);
    return true;
}

namespace {

// The fields of a table that lie wholly inside [first, first + size), as a
// table of their own; false when the range cuts a field.
bool range_table(const image_table& t, size_t first, size_t size, std::vector<image_field>& fields)
{
    // The range is half open. Bytes 4 to 31 of the header, first 4 and size 28, take in flags and
    // position whole.
    const size_t end = first + size;
    size_t covered = 0;
    for (size_t i = 0; i < t.count; ++i) {
        const image_field& f = t.fields[i];
        const size_t f_end = f.offset + image_field_element_size(f) * f.count;
        if (f_end <= first || f.offset >= end)
            continue;
        // An array counts as one field, so a range may not begin inside one: starting at 46 would
        // split the six raw bytes at 44.
        if (f.offset < first || f_end > end)
            return false;
        fields.push_back(f);
        covered += f_end - f.offset;
    }
    // A shortfall means that part of the range lies where the table has no fields. In the example
    // of 4 to 31, 4 + 24 covers all 28 bytes.
    return covered == size;
}

// The header's fields in [first, first + size) as a table, or false when
// the range leaves the header or cuts a field. A save writes and a load
// reads the same two ranges of every object, and a range's fields follow
// from the header's table alone: the tables of the first few ranges asked
// for are kept.
bool header_range_table(size_t first, size_t size, image_table* out)
{
    // Refused ranges are kept as well, with `whole` false, so asking for one again does not repeat
    // the walk through the table.
    struct kept_range {
        size_t first, size;
        bool whole;
        std::vector<image_field> fields;
    };
    static std::vector<kept_range>* const kept = new std::vector<kept_range>;
    if (first + size > OBJECT_HEADER_IMAGE_SIZE)
        return false;
    const kept_range* r = nullptr;
    for (const kept_range& k : *kept)
        if (k.first == first && k.size == size)
            r = &k;
    if (!r) {
        kept_range k{first, size, false, {}};
        k.whole = range_table(object_header_image_table, first, size, k.fields);
        // At most 16 ranges are kept and the oldest goes first. A table handed out earlier points
        // into its entry's fields, so it must be used at once and not held across later requests.
        if (kept->size() >= 16)
            kept->erase(kept->begin());
        kept->push_back(std::move(k));
        // Taken after the push, because growing the vector can move its entries.
        r = &kept->back();
    }
    if (!r->whole)
        return false;
    *out = {"object_header range", uint16_t(first), uint16_t(size), r->fields.data(), r->fields.size()};
    return true;
}

}  // namespace

bool object_header_write_range(const object_header& h, size_t first, size_t size, uint8_t* out)
{
    image_table t;
    if (!header_range_table(first, size, &t))
        return false;
    // The range's rows keep their offsets from the full header, so encoding needs a full-size
    // scratch image. For first 4 and size 28, bytes 4 to 31 of it become bytes 0 to 27 of `out`.
    uint8_t image[OBJECT_HEADER_IMAGE_SIZE] = {};
    encode(t, &h, image);
    std::memcpy(out, image + first, size);
    return true;
}

// Changes only the members inside the range; a pointer among them becomes null. Unlike
// object_header_read_image, this does not call object_moved. On false the header is unchanged.
bool object_header_read_range(object_header& h, size_t first, size_t size, const uint8_t* data)
{
    image_table t;
    if (!header_range_table(first, size, &t))
        return false;
    uint8_t image[OBJECT_HEADER_IMAGE_SIZE] = {};
    std::memcpy(image + first, data, size);
    decode(t, &h, image);
    return true;
}

void turret_record_write_head(const turret_record& t, uint8_t* out)
{
    encode(turret_record_head_image_table, &t, out);
}

// `data` must hold 61 bytes, as no size is passed to test.
void turret_record_read_head(turret_record& t, const uint8_t* data)
{
    decode(turret_record_head_image_table, &t, data);
}

void target_entry_write_image(const target_entry& e, uint8_t* out)
{
    encode(target_entry_image_table, &e, out);
}

// Reads 18 bytes and leaves `object` null, so the caller has to find the object again by other
// means.
void target_entry_read_image(target_entry& e, const uint8_t* data)
{
    decode(target_entry_image_table, &e, data);
}
