// Saved-game images of the object records: sizes, the offset of every field,
// pointer fields, raw ranges and round trips.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/world/bytes.h"
#include "vxflight/world/record_image.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Gives the bytes a value takes in an image. The length is sizeof(T), so the argument's type
// decides how many bytes a case expects: an int16_t gives two, a float four. The vector is sized
// first because bytes_put writes through a bare pointer.
template <class T>
Bytes le(const T& v)
{
    Bytes b(sizeof(T));
    bytes_put<T>(b.data(), v);
    return b;
}

// Overload for vec3d, which the compiler prefers to the template. It joins three doubles in the
// order x, y, z into 24 bytes, so the expected bytes don't depend on how the struct is laid out in
// memory. The position at offset 8 therefore ends at 32, where radius starts.
Bytes le(const vec3d& v)
{
    Bytes b;
    for (double d : {v.x, v.y, v.z}) {
        Bytes part = le(d);
        b.insert(b.end(), part.begin(), part.end());
    }
    return b;
}

// Sets one field of a slot and returns the bytes the image must then hold
// at the field's offset.
struct FieldCase {
    // Used only to label failures, so an indexed member such as raw_44[5] shows its index.
    const char* name;
    // Counted from the start of the whole craft slot image, also for fields that belong to the
    // header, shot or dynamic part.
    size_t offset;
    // Changes one member of the slot it is given and returns the expected bytes. Those are taken
    // from the member after the assignment, so any conversion to the member's type is already in
    // them.
    std::function<Bytes(craft_slot&)> set;
};

// The member text is pasted after "s.", which lets nested and indexed members such as
// tyres[1].rotation work, and is also turned into the label. The expected width comes from the
// member and not from the literal. The lambda captures nothing, so a value has to be a constant or
// something at namespace scope such as V. A value with commas outside parentheses would be split
// into extra macro arguments.
#define SET(off, member, value) \
    FieldCase{#member, off, [](craft_slot& s) { s.member = value; return le(s.member); }}

// Three different components, so swapped axes change the bytes. 1.1 and -2.2 have no exact float
// form, so a vector squeezed through float on its way to the image would not match either.
const vec3d V{1.1, -2.2, 3.3e7};

// Offsets of every named field, written down from the record layout.
const std::vector<FieldCase>& field_cases()
{
    // Built on the first call and kept, so the returned reference stays valid. The offsets are
    // packed without alignment: the orientation at 54 is nine floats (36 bytes), a vec3d (24) and
    // one byte, which puts def_index at the odd offset 115. Records in arrays are checked at their
    // first and later elements to pin the stride: tyres[1].rotation is 1187 + 61 + 48 = 1296.
    // Pointer fields are left to pointer_offsets().
    static const std::vector<FieldCase> cases = {
        // object_header
        SET(4, flags, 0xA1B2C3D4u),
        SET(8, position, V),
        SET(32, radius, 1.1f),
        SET(36, value_36, 0x11223344),
        SET(40, value_40, 0x55667788),
        SET(44, raw_44[0], uint8_t(0x9A)),
        SET(49, raw_44[5], uint8_t(0x9B)),
        SET(54, orientation.rotation.m[0], 1.1f),
        SET(86, orientation.rotation.m[8], -1.1f),
        SET(90, orientation.position, V),
        SET(114, orientation.rotated, uint8_t(0x77)),
        SET(115, def_index, uint16_t(0xBEEF)),
        SET(117, presence, uint8_t(0x81)),
        SET(118, value_118, uint8_t(0x42)),
        SET(123, race, uint8_t(14)),
        SET(124, caste, uint8_t(19)),
        SET(125, dead, uint8_t(1)),
        SET(126, phase, uint8_t(9)),
        SET(135, bounds_min, V),
        SET(159, bounds_max, V),
        SET(183, value_183, 0x01020304),
        SET(187, value_187, 0x05060708),
        SET(191, bounds_state, uint8_t(2)),
        SET(192, model_optimised, uint8_t(1)),
        SET(193, value_193, uint8_t(0x93)),
        SET(194, value_194, uint8_t(0x94)),
        // shot
        SET(199, velocity, V),
        SET(227, speed, 225.5f),
        SET(231, top_speed, 1.1f),
        SET(235, life_ms, -0x12345678),
        SET(239, energy, int16_t(0x1357)),
        SET(241, raw_241[0], uint8_t(0xF1)),
        SET(242, raw_241[1], uint8_t(0xF2)),
        SET(247, owner_guard_ms, 0x0BB80BB8),
        SET(251, motion_work, V),
        SET(275, value_275, 1.1f),
        SET(279, prev_position, V),
        SET(303, snapshot, V),
        SET(327, value_327, 2.2f),
        SET(331, value_331, 3.3f),
        SET(335, value_335, 4.4f),
        // dynamic
        SET(343, slot_index, int16_t(0x1166)),
        SET(345, crew_index, int16_t(0x12EC)),
        SET(347, order, uint8_t(29)),
        SET(348, tactical, uint8_t(25)),
        SET(349, manoeuvre, uint8_t(15)),
        SET(350, jink_count, uint8_t(5)),
        SET(351, jink_timer, 0x15151515),
        SET(355, damage_timer, 0x35353535),
        SET(359, sos_timer, 0x59595959),
        SET(411, work_411, V),
        SET(435, work_435, V),
        SET(459, avoid_retest_ms, 0x45945945),
        SET(463, tactical_timer, 0x46346346),
        SET(479, order_param, 0x47947947),
        SET(483, waypoint_index, int16_t(0x4833)),
        SET(485, route_param, int16_t(0x4855)),
        SET(487, reaction_timer, 0x48748748),
        SET(491, reaction_timer_set, 0x49149149),
        SET(495, hold_timer, 0x49549549),
        SET(499, decal_level, -0x49949949),
        SET(503, target_range, 503.5f),
        SET(507, lookahead_clearance, 76.2f),
        SET(511, lookahead_work, 5.11f),
        SET(515, person_steer, 5.15f),
        SET(519, smoothed_yaw, 5.19f),
        SET(523, value_523, 5.23f),
        SET(527, radar_index, 0x52752752),
        SET(531, spin[0], 0x53153153),
        SET(539, spin[2], 0x53953953),
        SET(543, script_nav[0], int16_t(0x5435)),
        SET(547, script_nav[2], int16_t(0x5475)),
        SET(549, ground_move, V),
        SET(573, foot_move, V),
        SET(597, planet_entry_value, 0x59759759),
        SET(609, jump_recharge, 0x60960960),
        SET(613, gun_recharge, 0x61361361),
        SET(617, shields, 0x61761761),
        SET(621, shields_max, 0x62162162),
        SET(625, hull, 0x62562562),
        SET(629, hull_max, 0x62962962),
        SET(637, bay_count, int16_t(0x6376)),
        SET(639, stock_count, int16_t(0x6396)),
        SET(641, missile_total, int16_t(0x6416)),
        SET(695, script_nav_target, 0x69569569),
        SET(699, script_value_699, 0x69969969),
        SET(703, script_value_703, 0x70370370),
        SET(707, script_value_707, int16_t(0x7077)),
        SET(709, script_id, uint16_t(0x7099)),
        FieldCase{"fixed_id", 711,
                  [](craft_slot& s) {
                      // Written out instead of using SET because the expected bytes are cast to
                      // uint16_t. That fixes the width at two bytes whatever type the member has,
                      // in line with the next field starting at 713.
                      s.fixed_id = uint16_t(0x1003);
                      return le(uint16_t(s.fixed_id));
                  }},
        SET(713, launcher_script_id, uint16_t(0x7133)),
        SET(715, condition, int16_t(0x7155)),
        SET(717, lowest_condition, int16_t(0x7177)),
        SET(719, damage_value, int16_t(0x7199)),
        SET(721, value_721, int16_t(0x7211)),
        SET(723, steering, V),
        SET(747, direction, V),
        SET(771, dock_position, 0x77177177),
        SET(775, value_775, -200.5f),
        SET(783, fade_timer, 0x78378378),
        SET(791, hold_point, V),
        SET(815, home_point, V),
        SET(839, value_839, int16_t(0x7839)),
        SET(849, ident_progress, 0x7FFFFFFF),
        SET(853, cloak_state, 0x04040404),
        SET(857, electrify_timer, 0x85785785),
        SET(861, cloak_report_timer, 0x86186186),
        SET(865, takeoff_timer, 0x86586586),
        SET(869, listing_timer, 0x86986986),
        SET(873, sinking_timer, 0x87387387),
        SET(877, designation_timer, 0x87787787),
        SET(881, update_timer, 0x88188188),
        SET(885, response_counter, uint8_t(0x85)),
        SET(886, contact_flag, uint8_t(0x86)),
        SET(887, route_next_region, int16_t(0x7887)),
        SET(889, route_step, uint8_t(0x89)),
        SET(890, stance, int8_t(-7)),
        SET(891, effect_flags, uint8_t(0x7F)),
        SET(892, flag_892, uint8_t(0x92)),
        SET(893, cargo_entries, uint8_t(0x93)),
        SET(894, mine_count, int16_t(0x1894)),
        SET(896, mine_index, int16_t(0x1896)),
        SET(898, site_path_count, int16_t(0x1898)),
        SET(900, site_path_index, int16_t(0x1900)),
        SET(902, patrol_count, int16_t(0x1902)),
        SET(904, patrol_index, int16_t(0x1904)),
        SET(906, avoid_count, int16_t(0x1906)),
        SET(908, avoid_index, int16_t(0x1908)),
        SET(926, sweep_interval, 0x1D4C1D4C),
        SET(934, damage_flags, uint8_t(0x34)),
        SET(935, system_control[0], uint8_t(0x35)),
        SET(940, system_control[5], uint8_t(0x40)),
        SET(941, system_control[6], uint8_t(0x41)),
        SET(942, integrity[0], uint8_t(0x42)),
        SET(945, integrity[3], uint8_t(0x45)),
        SET(946, effect_flags_946, uint8_t(0x46)),
        SET(947, pod_count, uint8_t(0x47)),
        SET(948, inherited_flags, uint8_t(0x03)),
        SET(949, inherited_zone, 0x94994994),
        SET(957, dock_time, 0x95795795),
        SET(961, order_region, int16_t(0x1961)),
        SET(967, object_flags, uint8_t(0xFF)),
        SET(968, last_waypoint_signal, 0x96896896),
        SET(972, air_supply, 0x97297297),
        SET(976, person_setup, 0x97697697),
        SET(984, value_984, 0x98498498),
        SET(988, person_state[0], uint8_t(0x88)),
        SET(989, person_state[1], uint8_t(0x89)),
        SET(993, person_state[5], uint8_t(0xFF)),
        SET(996, person_state[8], uint8_t(0x96)),
        SET(999, person_state[11], uint8_t(0x99)),
        SET(1000, person_counters[0], 0x10001000),
        SET(1008, person_counters[2], 0x10081008),
        SET(1052, person_counters[13], 0x10521052),
        SET(1056, person_counters[14], 0x10561056),
        SET(1060, person_flag, uint8_t(0x60)),
        SET(1061, person_work[0], 0x10611061),
        SET(1093, person_work[8], 0x10931093),
        SET(1101, external_view, uint8_t(0x11)),
        SET(1102, selected_item, 0x11021102),
        SET(1106, asset_kind, 0x03030303),
        SET(1118, contact_capacity, uint8_t(24)),
        SET(1123, tactical_work[0], 0x11231123),
        SET(1127, tactical_work[1], 0x11271127),
        SET(1131, fp_exit_value, int16_t(0x1131)),
        SET(1133, reserved_1133[0], uint8_t(0x33)),
        SET(1186, reserved_1133[53], uint8_t(0x86)),
        SET(1187, tyres[0].a, V),
        SET(1211, tyres[0].b, V),
        SET(1235, tyres[0].rotation, 0x12351235),
        SET(1239, tyres[0].turn_factor, 12.39f),
        SET(1247, tyres[0].present, uint8_t(1)),
        SET(1296, tyres[1].rotation, 0x12961296),
        SET(1674, tyres[7].present, uint8_t(0x74)),
        SET(1675, gun_seat[0], 0x16751675),
        SET(1679, gun_seat[1], 0x16791679),
        SET(1683, fp_weapon[0], uint8_t(0x83)),
        SET(1684, fp_weapon[1], uint8_t(0x84)),
        SET(1685, gun_point, V),
        SET(1709, turret_table_built, uint8_t(1)),
        SET(1722, turret_mounts[0].barrel_offsets[0].x, 17.22f),
        SET(1746, turret_mounts[0].barrel_offsets[1].y, 17.46f),
        SET(1878, turret_mounts[0].barrel_count, 0x18781878),
        SET(1882, turret_mounts[0].yaw, -179.5f),
        SET(1886, turret_mounts[0].pitch, 18.86f),
        SET(1890, turret_mounts[0].min_pitch, 18.9f),
        SET(1894, turret_mounts[0].max_pitch, 45.5f),
        SET(1898, turret_mounts[0].present, uint8_t(1)),
        SET(1899, turret_mounts[0].fixed_fire, uint8_t(0x99)),
        SET(1900, turret_mounts[0].calibrated, uint8_t(0x1A)),
        SET(1901, turret_mounts[0].tag_type, 0x08060308),
        SET(2069, turret_mounts[1].barrel_offsets[7].w, 20.69f),
        SET(4046, turret_mounts[11].tag_type, 0x40464046),
        // craft_slot
        SET(4050, turn_filtered, V),
        SET(4074, turn_filtered_extra[0], 0x40744074),
        SET(4082, turn_filtered_extra[2], 0x40824082),
        SET(4086, turn_applied, V),
        SET(4110, turn_input[0], 41.1f),
        SET(4114, turn_input[1], 41.14f),
        SET(4118, turn_input[2], 41.18f),
        SET(4122, raw_4122[0], uint8_t(0x22)),
        SET(4151, raw_4122[29], uint8_t(0x51)),
        SET(4152, planet_entry, V),
        SET(4176, planet_position, V),
        SET(4200, climb_exit, V),
        SET(4224, stick_input[0], int16_t(-500)),
        SET(4226, stick_input[1], int16_t(0x0126)),
        SET(4228, stick_input[2], int16_t(0x01F4)),
        SET(4230, career_end_minute, 0x42304230),
        SET(4234, value_4234, 0x42344234),
        SET(4242, cockpit_mode[0], uint8_t(7)),
        SET(4243, cockpit_mode[1], uint8_t(6)),
        SET(4244, value_4244, uint8_t(0x44)),
        SET(4245, right_display, uint8_t(7)),
        SET(4246, left_display, uint8_t(6)),
        SET(4247, right_display_copy, uint8_t(5)),
        SET(4248, display_key, uint8_t(2)),
        SET(4249, display_stepped, uint8_t(2)),
        SET(4250, radar_mode, uint8_t(5)),
        SET(4251, display_toggles[0], uint8_t(0x51)),
        SET(4253, display_toggles[2], uint8_t(0x53)),
        SET(4254, radar_filter, 0x9A8B7C6Du),
        SET(4258, gun_level, uint8_t(9)),
        SET(4259, second_level, uint8_t(8)),
        SET(4260, right_counters[0][0], uint8_t(0x60)),
        SET(4268, right_counters[1][0], uint8_t(0x68)),
        SET(4275, right_counters[1][7], uint8_t(0x75)),
        SET(4276, left_counters[0][0], uint8_t(0x76)),
        SET(4280, left_counters[1][0], uint8_t(0x80)),
        SET(4283, left_counters[1][3], uint8_t(0x83)),
        SET(4296, probes[0].launch_time, 0x42964296),
        SET(4300, probes[0].state, 0x43004300),
        SET(4304, probes[0].detached, 0x43044304),
        SET(4308, probes[0].jumps, 0x43084308),
        SET(4312, probes[0].item, 0x431200C4),
        SET(4316, probes[0].number, 0x43164316),
        SET(4568, probes[9].number, 0x45684568),
        SET(4636, throttle, 0x46364636),
        SET(4640, launch_state, uint8_t(5)),
        SET(4641, display_toggle_4641, uint8_t(0x41)),
        SET(4642, value_4642, int16_t(0x4642)),
        SET(4644, weapons_armed, uint8_t(0x44)),
        SET(4645, orbit_state, uint8_t(2)),
        SET(4646, value_4646, uint8_t(0x46)),
        SET(4647, engines_running, uint8_t(0x47)),
        SET(4648, reactor_running, uint8_t(0x48)),
        SET(4649, sensor_mode, uint8_t(3)),
        SET(4650, value_4650, uint8_t(0x50)),
        SET(4651, value_4651, uint8_t(0x51)),
        SET(4652, planetfall_step, uint8_t(0x52)),
        SET(4653, target_lock, uint8_t(0x53)),
        SET(4654, autopilot, uint8_t(3)),
        SET(4655, kind_flags[0], uint8_t(0x55)),
        SET(4658, kind_flags[3], uint8_t(0x58)),
        SET(4660, kind_flags[5], uint8_t(0x60)),
        SET(4661, value_4661, uint8_t(0x61)),
        SET(4662, lift_mode, uint8_t(2)),
        SET(4663, forward_thrust, uint8_t(0x63)),
        SET(4664, reverse_thrust, uint8_t(0x64)),
        SET(4665, frame_bytes[0], int8_t(0x65)),
        SET(4667, frame_bytes[2], int8_t(-1)),
        SET(4669, frame_bytes[4], int8_t(0x69)),
        SET(4670, main_loop_result, uint8_t(0x70)),
        SET(4671, intruder_race, uint8_t(0x71)),
        SET(4672, liftoff_values[0], 0x46724672),
        SET(4676, liftoff_values[1], 0x46764676),
        SET(4680, eye_offset, V),
        SET(4704, work_points, 0x00007FFF),
        SET(4708, solar_value, 0x47084708),
        SET(4712, shield_charge, 0x4712C350),
        SET(4716, main_gun_charge, 0x4716752F),
        SET(4720, raw_4720[0], uint8_t(0x20)),
        SET(4731, raw_4720[11], uint8_t(0x31)),
        SET(4732, fuel, 0x47324732),
        SET(4736, shield_reserve, 0x47364736),
        SET(4740, consumption_divisor[0], int16_t(0x4740)),
        SET(4742, consumption_divisor[1], int16_t(0x4742)),
        SET(4744, shield_setting, int16_t(0x4744)),
        SET(4746, reported_health[0], int16_t(0x4746)),
        SET(4748, reported_health[1], int16_t(0x4748)),
        SET(4750, special_aim_mode, uint8_t(0x50)),
        SET(4751, value_4751, uint8_t(0x51)),
        SET(4752, cloak_supply, 0x47524752),
        SET(4756, deck_hold_timer, 0x47564756),
        SET(4764, cockpit_jitter[0], uint8_t(0x64)),
        SET(4778, cockpit_jitter[14], uint8_t(0x78)),
        SET(4779, work_bins[0].demand, 0x47794779),
        SET(4783, work_bins[0].grant, 0x47834783),
        SET(4787, work_bins[0].spare, 0x47874787),
        SET(4791, work_bins[0].weight, 0x47914791),
        SET(4795, work_bins[0].period, 0x47954795),
        SET(4875, work_bins[4].period, 0x48754875),
        SET(4879, special_orientation.rotation.m[0], 48.79f),
        SET(4911, special_orientation.rotation.m[8], 49.11f),
        SET(4915, special_orientation.position, V),
        SET(4939, special_orientation.rotated, uint8_t(0x39)),
        SET(4940, crew[0], uint8_t(0x40)),
        SET(5003, crew[63], uint8_t(0x03)),
        SET(5004, cloak_exposure, 0x50045004u),
        SET(5008, flags_5008, uint8_t(0x80)),
        SET(5009, value_5009, 0x50095009),
        SET(5013, value_5013, 0x50135013),
        SET(5017, throttle_axis, 0x50175017),
        SET(5021, control_countdown, 0x50215021),
        SET(5025, value_5025, uint8_t(0x25)),
        SET(5030, tdu_acquire_ms, 0x50305030),
        SET(5034, raw_5034[0], uint8_t(0x34)),
        SET(5119, raw_5034[85], uint8_t(0x19)),
        SET(5120, last_damaged_system, 0x51205120),
        SET(5124, damage_highlight_ms, 0x51245124),
    };
    return cases;
}

#undef SET

// Image offsets of every pointer field, from the record layout.
std::vector<size_t> pointer_offsets()
{
    // A pointer takes four bytes in the image whatever its size in memory. The list is written by
    // hand and not read from the image tables, so a table entry with a wrong offset or kind
    // disagrees with it. When a pointer field is added or moved, this list has to follow, or
    // random_image() leaves noise in a field that is written as zero.
    std::vector<size_t> p = {0,   50,  119, 127, 131, 195, 223, 243, 339, 467, 471, 475,
                             601, 605, 633, 643, 647, 651, 655, 659, 663, 667, 671,
                             675, 679, 683, 687, 691, 779, 787, 841, 845, 910, 914,
                             918, 922, 930, 953, 963, 980, 1097, 1110, 1114, 1119,
                             4238, 4284, 4288, 4760, 5026};
    // Twelve pointers in a row, filling the space between sos_timer, which ends at 363, and
    // work_411.
    for (size_t off = 363; off <= 407; off += 4)
        p.push_back(off);
    // Eight tyres of 61 bytes each, with the pointer at byte 56 between turn_factor and present.
    // The first is at 1187 + 56 = 1243 and the last at 1187 + 7 * 61 + 56 = 1670.
    for (size_t i = 0; i < 8; ++i)
        p.push_back(1187 + i * 61 + 56);
    // Twelve mounts of 195 bytes, from 1710 to 4050, where the craft slot's own fields start.
    for (size_t i = 0; i < 12; ++i) {
        const size_t mount = 1710 + i * 195;
        p.push_back(mount);
        p.push_back(mount + 4);
        // Each of the eight offset vectors takes 20 bytes: a four-byte pointer, then x, y, z and w
        // as floats. That is why x of the first vector in the first mount is at 1710 + 8 + 4 =
        // 1722. The vectors end at byte 168 of the mount, where barrel_count begins.
        for (size_t j = 0; j < 8; ++j)
            p.push_back(mount + 8 + j * 20);   // the offset vectors' table pointers
    }
    // Ten probe slots of 28 bytes, each with its pointer first, so launch_time of the first one is
    // at 4296.
    for (size_t i = 0; i < 10; ++i)
        p.push_back(4292 + i * 28);
    // Sixteen pointers directly after the probes, ending at 4636, where throttle starts.
    for (size_t i = 0; i < 16; ++i)
        p.push_back(4572 + i * 4);
    return p;
}

// Builds a full craft slot image of noise that a read followed by a write must reproduce exactly.
// The generator's sequence is fixed by the standard, so a seed gives the same image on every run
// and a failure can be repeated.
Bytes random_image(unsigned seed)
{
    std::mt19937 gen(seed);
    Bytes image(CRAFT_SLOT_IMAGE_SIZE);
    // The cast keeps the low eight bits of each 32-bit number, so flags, enums and floats can all
    // hold values that the program itself might not produce.
    for (uint8_t& b : image)
        b = uint8_t(gen());
    // Pointers are written as zero, so noise left here would make every round trip comparison
    // fail.
    for (size_t off : pointer_offsets())
        std::memset(&image[off], 0, 4);
    return image;
}

// Checks that each table covers its own byte range, and that the four main tables join end to end:
// 0 + 195 = 195, 195 + 148 = 343, 343 + 3707 = 4050 and 4050 + 1078 = 5128. The tables for nested
// records start at 0 because their offsets count from the start of one element.
TEST(RecordImage, TablesTileTheirRecords)
{
    struct Case {
        const image_table* table;
        size_t first;
        size_t size;
    };
    const Case cases[] = {
        {&object_header_image_table, 0, 195},    {&shot_image_table, 195, 148},
        {&dynamic_image_table, 343, 3707},       {&craft_slot_image_table, 4050, 1078},
        {&turret_mount_image_table, 0, 195},     {&tyre_record_image_table, 0, 61},
        {&probe_slot_image_table, 0, 28},        {&work_bin_image_table, 0, 20},
        {&vector4_image_table, 0, 20},           {&turret_record_head_image_table, 0, 61},
        {&target_entry_image_table, 0, 18},
    };
    // The message from the check is streamed into the failure, so it tells what is wrong with the
    // table and not just that something is.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(image_table_check(*c.table, &error)) << error;
        EXPECT_EQ(c.table->first, c.first) << c.table->name;
        EXPECT_EQ(c.table->size, c.size) << c.table->name;
    }
    // These constants are running totals that include the base parts, whereas a table's size
    // covers only its own part. The dynamic table has 3707 bytes, but a dynamic image has 4050.
    EXPECT_EQ(OBJECT_HEADER_IMAGE_SIZE, 195u);
    EXPECT_EQ(SHOT_IMAGE_SIZE, 343u);
    EXPECT_EQ(DYNAMIC_IMAGE_SIZE, 4050u);
    EXPECT_EQ(CRAFT_SLOT_IMAGE_SIZE, 5128u);
}

// Makes sure the table check can fail, since the tiling test means little if it accepts anything.
// Each small table has exactly one fault.
TEST(RecordImage, TableCheckFindsGapsAndOverlaps)
{
    static uint8_t dummy[8];
    // The check is about offsets and sizes, so one dummy address serves every field. The buffer is
    // static, which lets the lambda use it without a capture.
    auto addr = [](void*) -> void* { return dummy; };
    // The i32 covers bytes 0 to 3 and the u8 sits at 5, so byte 4 belongs to no field. The end at
    // 6 agrees with the table size, which leaves the hole as the only fault.
    const image_field gap[] = {{0, image_kind::i32, 1, addr, nullptr, 0},
                               {5, image_kind::u8, 1, addr, nullptr, 0}};
    // The u16 starts at 3, the last byte of the i32, so byte 3 is claimed twice. The end at 5 is
    // again right.
    const image_field overlap[] = {{0, image_kind::i32, 1, addr, nullptr, 0},
                                   {3, image_kind::u16, 1, addr, nullptr, 0}};
    // The single field ends at 4 in a table that says 6, so the fault is at the end and not
    // between two fields.
    const image_field short_end[] = {{0, image_kind::i32, 1, addr, nullptr, 0}};
    const image_table tables[] = {{"gap", 0, 6, gap, 2},
                                  {"overlap", 0, 5, overlap, 2},
                                  {"short", 0, 6, short_end, 1}};
    for (const image_table& t : tables) {
        std::string error;
        EXPECT_FALSE(image_table_check(t, &error)) << t.name;
        // The message has to contain the table's name, otherwise a failure among many tables could
        // not be traced to one.
        EXPECT_NE(error.find(t.name), std::string::npos) << error;
    }
}

// Each writer gets only a bare pointer and no length, so the caller relies on it to stay within
// the published size. The same slot goes to all four writers, which take it as its base type where
// needed.
TEST(RecordImage, WritersFillExactlyTheirSize)
{
    craft_slot s;
    struct Case {
        size_t size;
        std::function<void(uint8_t*)> write;
    };
    const Case cases[] = {
        {195, [&](uint8_t* out) { object_header_write_image(s, out); }},
        {343, [&](uint8_t* out) { shot_write_image(s, out); }},
        {4050, [&](uint8_t* out) { dynamic_write_image(s, out); }},
        {5128, [&](uint8_t* out) { craft_slot_write_image(s, out); }},
    };
    const Bytes full = craft_slot_image(s);
    for (const Case& c : cases) {
        // The 64 spare bytes are a guard zone: a write past the end changes an 0xEE there. A byte
        // that the writer skips also stays 0xEE and then differs from the full image, unless that
        // holds 0xEE too.
        Bytes buf(c.size + 64, 0xEE);
        c.write(buf.data());
        for (size_t i = c.size; i < buf.size(); ++i)
            ASSERT_EQ(buf[i], 0xEE) << "size " << c.size << " wrote byte " << i;
        // Each shorter image is the start of the craft slot's.
        EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + c.size, full.begin())) << c.size;
    }
}

// Sets one field at a time on a fresh slot and compares the entire image, not just the field's own
// bytes. This catches a wrong offset, a wrong width, and a field that also spills into its
// neighbours or is written in a second place.
TEST(RecordImage, EachFieldLandsAtItsOffset)
{
    const craft_slot base_slot;
    // The image of an untouched slot supplies the expected value for every byte outside the field.
    // It is used instead of zeros because default values need not be zero.
    const Bytes base = craft_slot_image(base_slot);
    std::set<size_t> seen;
    for (const FieldCase& c : field_cases()) {
        craft_slot s;
        const Bytes want = c.set(s);
        const Bytes image = craft_slot_image(s);
        // The loop below stops at the end of the image, so without this a field reaching past the
        // end would have its last bytes left unchecked.
        ASSERT_LE(c.offset + want.size(), image.size()) << c.name;
        for (size_t i = 0; i < image.size(); ++i) {
            const bool inside = i >= c.offset && i < c.offset + want.size();
            // For slot_index at 343 the expected bytes are the two from the setter at 343 and 344,
            // and the untouched image everywhere else.
            const uint8_t expect = inside ? want[i - c.offset] : base[i];
            if (image[i] != expect) {
                ADD_FAILURE() << c.name << " at " << c.offset << ": byte " << i << " is "
                              << int(image[i]) << ", expected " << int(expect);
                // One report per field is enough; a shifted field could otherwise report a long
                // run of bytes.
                break;
            }
        }
        // Two cases with the same offset mean a typing error in the list, because no two fields
        // share a first byte in this layout.
        EXPECT_TRUE(seen.insert(c.offset).second) << "offset listed twice: " << c.offset;
        // Reading the image back gives the same field value.
        craft_slot back;
        ASSERT_TRUE(craft_slot_read_image(back, image.data(), image.size()));
        // Comparing images and not the one member also shows that reading did not disturb any
        // other field.
        EXPECT_EQ(craft_slot_image(back), image) << c.name;
    }
}

// An address means nothing once a game is loaded again, so no pointer value may reach an image.
// The test fills every pointer through the tables themselves, writes the slot, and then reads the
// image back into the same slot, which still holds the fake addresses.
TEST(RecordImage, PointerFieldsAreWrittenAsZeroAndReadAsNull)
{
    craft_slot s;
    const Bytes base = craft_slot_image(s);
    // Every pointer of the record is given a non-null value.
    char marker;
    void* fake = &marker;
    std::vector<const image_table*> tables = {&object_header_image_table, &shot_image_table,
                                              &dynamic_image_table, &craft_slot_image_table};
    // Walks a table and sets its pointers, going into nested records through their own tables. It
    // is a std::function and not auto because the lambda has to call itself.
    std::function<void(const image_table&, void*)> fill = [&](const image_table& t, void* rec) {
        for (size_t i = 0; i < t.count; ++i) {
            const image_field& f = t.fields[i];
            if (f.kind == image_kind::ptr) {
                // The field's address is that of its first element, so an array of pointers is
                // filled by counting on from there. These are pointers of the machine's own size,
                // not the four-byte slots of the image.
                auto** p = static_cast<void**>(f.addr(rec));
                for (size_t e = 0; e < f.count; ++e)
                    p[e] = fake;
            } else if (f.kind == image_kind::record) {
                auto* p = static_cast<uint8_t*>(f.addr(rec));
                // The step is the element's stride in memory, which can differ from its size in
                // the image: pointers may be wider there and the compiler may pad.
                for (size_t e = 0; e < f.count; ++e)
                    fill(*f.sub, p + e * f.stride);
            }
        }
    };
    // The record travels as void*, so it must first be cast to the type whose table is used.
    // Passing the craft_slot address directly would lose any adjustment between the derived object
    // and its base.
    fill(object_header_image_table, static_cast<object_header*>(&s));
    fill(shot_image_table, static_cast<shot*>(&s));
    fill(dynamic_image_table, static_cast<dynamic*>(&s));
    fill(craft_slot_image_table, &s);
    // Confirms that the fill reached both a plain pointer and one inside a nested record; without
    // this the comparison below could pass with nothing filled in.
    ASSERT_EQ(s.target, fake);
    ASSERT_EQ(s.turret_mounts[11].weapon_node, static_cast<void*>(fake));
    const Bytes image = craft_slot_image(s);
    // Only pointers were changed since base was taken, so equal images mean that none of the fake
    // addresses got through.
    EXPECT_EQ(image, base);
    for (size_t off : pointer_offsets())
        EXPECT_EQ(bytes_get<uint32_t>(&image[off]), 0u) << off;

    // Reading nulls them all but the live target entries.
    craft_slot_read_image(s, image.data(), image.size());
    EXPECT_EQ(s.next, nullptr);
    EXPECT_EQ(s.model, nullptr);
    EXPECT_EQ(s.owner, nullptr);
    EXPECT_EQ(s.target, nullptr);
    EXPECT_EQ(s.relations, nullptr);
    EXPECT_EQ(s.tyres[3].node, nullptr);
    EXPECT_EQ(s.turret_mounts[11].weapon_node, nullptr);
    EXPECT_EQ(s.probes[9].object, nullptr);
    EXPECT_EQ(s.deployed[15], nullptr);
    EXPECT_EQ(s.selected_target, nullptr);
    EXPECT_EQ(s.tdu_aimed, nullptr);
    EXPECT_EQ(s.target_entries, fake);
    // The fake address is that of a local char and not of real entries, so it is taken out before
    // the slot is destroyed.
    s.target_entries = nullptr;
}

// Noise in every field that isn't a pointer shows whether reading and writing keep all bits. A
// flag byte of 0x53 must come back as 0x53 and not be reduced to 1, and bytes without a meaningful
// name must be carried along too.
TEST(RecordImage, RawAndUnnamedBytesSurviveARoundTrip)
{
    for (unsigned seed : {1u, 2u, 3u}) {
        const Bytes image = random_image(seed);
        craft_slot s;
        ASSERT_TRUE(craft_slot_read_image(s, image.data(), image.size()));
        EXPECT_EQ(craft_slot_image(s), image) << "seed " << seed;

        // The same image through the shorter records.
        dynamic d;
        ASSERT_TRUE(dynamic_read_image(d, image.data(), DYNAMIC_IMAGE_SIZE));
        Bytes out(DYNAMIC_IMAGE_SIZE);
        dynamic_write_image(d, out.data());
        // Only as many bytes as the shorter record has are compared, as its image is the start of
        // the craft slot's.
        EXPECT_TRUE(std::equal(out.begin(), out.end(), image.begin()));
        shot sh{};
        ASSERT_TRUE(shot_read_image(sh, image.data(), SHOT_IMAGE_SIZE));
        out.assign(SHOT_IMAGE_SIZE, 0);
        shot_write_image(sh, out.data());
        EXPECT_TRUE(std::equal(out.begin(), out.end(), image.begin()));
        object_header h{};
        ASSERT_TRUE(object_header_read_image(h, image.data(), OBJECT_HEADER_IMAGE_SIZE));
        out.assign(OBJECT_HEADER_IMAGE_SIZE, 0);
        object_header_write_image(h, out.data());
        EXPECT_TRUE(std::equal(out.begin(), out.end(), image.begin()));
    }
}

// A round trip alone would not notice a reader and writer that share the same wrong offset, since
// the two errors cancel out. So some members are first compared with bytes taken straight from the
// image.
TEST(RecordImage, FullyPopulatedRecordRoundTrips)
{
    const Bytes image = random_image(7);
    craft_slot a;
    ASSERT_TRUE(craft_slot_read_image(a, image.data(), image.size()));
    // Values read from the image sit in the named fields.
    EXPECT_EQ(a.hull_max, bytes_get<int32_t>(&image[629]));
    // Floating-point members are compared by value here, and a NaN never equals itself. A
    // different seed could produce one at these offsets and fail the test although the bytes are
    // right.
    EXPECT_EQ(a.position.y, bytes_get<double>(&image[16]));
    // Mount 5 starts at 1710 + 5 * 195 = 2685 and yaw is at byte 172 of a mount, which gives 2857.
    EXPECT_EQ(a.turret_mounts[5].yaw, bytes_get<float>(&image[1710 + 5 * 195 + 172]));
    // Three bins of 20 bytes come before bin 3, and weight is at byte 12 of a bin, which gives
    // 4851.
    EXPECT_EQ(a.work_bins[3].weight, bytes_get<int32_t>(&image[4779 + 60 + 12]));
    EXPECT_EQ(a.crew[10], image[4950]);
    // The image holds unsigned bytes while stance is signed, so the byte is cast before comparing:
    // 0xF9 stands for -7.
    EXPECT_EQ(a.stance, int8_t(image[890]));

    craft_slot b;
    // The temporary image lives until the read has returned, so the pointer into it stays valid
    // for the call.
    ASSERT_TRUE(craft_slot_read_image(b, craft_slot_image(a).data(), CRAFT_SLOT_IMAGE_SIZE));
    EXPECT_EQ(craft_slot_image(b), image);
    EXPECT_EQ(b.hull_max, a.hull_max);
    EXPECT_EQ(b.special_orientation.position.z, a.special_orientation.position.z);
    EXPECT_EQ(std::memcmp(b.raw_5034, a.raw_5034, sizeof a.raw_5034), 0);
}

// Reading treats one pointer differently: target_entries refers to storage that the running slot
// already has, so it is kept, while planet_site and target are cleared. Code that loads into a
// slot must therefore have target_entries set up by itself, because the image can't provide it.
TEST(RecordImage, ReadingASlotKeepsItsTargetEntriesAndDropsThePlanetSite)
{
    target_entry live[9];
    craft_slot s;
    s.target_entries = live;
    // The casts just make distinct non-null addresses. They don't point to objects of these types
    // and must not be followed.
    s.planet_site = reinterpret_cast<region_site*>(&live[1]);
    s.target = reinterpret_cast<dynamic*>(&live[2]);
    const Bytes image = random_image(11);
    ASSERT_TRUE(craft_slot_read_image(s, image.data(), image.size()));
    EXPECT_EQ(s.target_entries, live);
    EXPECT_EQ(s.planet_site, nullptr);
    EXPECT_EQ(s.target, nullptr);
    // Shows that the image was really read, and not that a few pointers were merely cleared.
    EXPECT_EQ(s.fuel, bytes_get<int32_t>(&image[4732]));
    s.target_entries = nullptr;
}

// The length is checked before anything is stored, so a refused read leaves the record as it was
// and the caller can go on using it. One byte too few is enough for a refusal, and so is a null
// pointer with the right length.
TEST(RecordImage, ShortImagesAreRefusedAndLeaveTheRecord)
{
    craft_slot s;
    // A value to recognise afterwards; a read that started and then gave up would have put noise
    // over it.
    s.fuel = 1234;
    const Bytes image = random_image(5);
    EXPECT_FALSE(craft_slot_read_image(s, image.data(), CRAFT_SLOT_IMAGE_SIZE - 1));
    EXPECT_FALSE(craft_slot_read_image(s, nullptr, CRAFT_SLOT_IMAGE_SIZE));
    EXPECT_EQ(s.fuel, 1234);
    dynamic d;
    d.hull = 77;
    EXPECT_FALSE(dynamic_read_image(d, image.data(), DYNAMIC_IMAGE_SIZE - 1));
    EXPECT_EQ(d.hull, 77);
    shot sh{};
    EXPECT_FALSE(shot_read_image(sh, image.data(), SHOT_IMAGE_SIZE - 1));
    object_header h{};
    EXPECT_FALSE(object_header_read_image(h, image.data(), OBJECT_HEADER_IMAGE_SIZE - 1));
    // A longer buffer is fine: the image is its first bytes.
    EXPECT_TRUE(object_header_read_image(h, image.data(), image.size()));
}

// A range is a stretch of the header image that begins and ends on field borders. Its buffer
// starts at the range and not at the header, so byte 0 of the first range is header byte 54.
TEST(RecordImage, HeaderRangesCarryOnlyTheirFields)
{
    object_header h{};
    h.position = {1.5, -2.5, 3.5};
    h.radius = 9.0f;
    h.orientation.rotation.m[8] = -1.0f;
    h.orientation.position = {7.0, 8.0, 9.0};
    h.orientation.rotated = 1;
    // Presence is at 117, outside both ranges, so it must not appear in the record that is read
    // back.
    h.presence = 0x80;
    Bytes full(OBJECT_HEADER_IMAGE_SIZE);
    object_header_write_image(h, full.data());
    // Each range twice over: the second time from the table kept for it.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // 54 with 61 bytes is the orientation, up to def_index at 115. 8 with 28 bytes is the
        // position and the radius, up to value_36.
        for (const auto& [first, size] : {std::pair<size_t, size_t>{54, 61}, {8, 28}}) {
            Bytes range(size);
            ASSERT_TRUE(object_header_write_range(h, first, size, range.data()));
            EXPECT_EQ(range, Bytes(full.begin() + long(first), full.begin() + long(first + size)));
            object_header back{};
            ASSERT_TRUE(object_header_read_range(back, first, size, range.data()));
            EXPECT_EQ(back.presence, 0);   // outside the range
            Bytes again(size);
            // Writing the record that was just read gives the range again, which shows that each
            // field inside it was restored.
            object_header_write_range(back, first, size, again.data());
            EXPECT_EQ(again, range);
        }
        uint8_t out[8];
        // A range that cuts a field or leaves the header is refused.
        EXPECT_FALSE(object_header_write_range(h, 10, 8, out));
        EXPECT_FALSE(object_header_read_range(h, 190, 8, out));
        // 190 + 6 = 196 is just one byte beyond the 195 of the header, and the range also starts
        // on the last byte of value_187.
        EXPECT_FALSE(object_header_read_range(h, 190, 6, out));
    }
}

// Covers two small records with images of their own, the first of which stores only the beginning
// of its record.
TEST(RecordImage, TurretHeadAndTargetEntryImages)
{
    turret_record t{};
    t.orientation.m[0] = 0.5f;
    // raw_36 starts at byte 36 after the orientation, so element 24 is byte 60, the last of the 61
    // in the head.
    t.raw_36[24] = 0xEE;
    t.next_fire_ms = 99;
    uint8_t head[TURRET_RECORD_HEAD_SIZE];
    turret_record_write_head(t, head);
    EXPECT_EQ(bytes_get<float>(head), 0.5f);
    EXPECT_EQ(head[60], 0xEE);
    turret_record back{};
    turret_record_read_head(back, head);
    EXPECT_EQ(back.raw_36[24], 0xEE);
    EXPECT_EQ(back.next_fire_ms, 0);   // beyond the head

    target_entry e;
    e.screen_x = -2;
    e.screen_y = 300;
    e.value = TARGET_LOCK_JAMMED;
    e.search_alpha = 0x01020304;
    e.search_beta = -5;
    e.selector = 7;
    // Any non-null address will do here, since the test only looks at whether it is dropped.
    e.object = reinterpret_cast<dynamic*>(&e);
    uint8_t image[TARGET_ENTRY_IMAGE_SIZE];
    target_entry_write_image(e, image);
    EXPECT_EQ(bytes_get<int16_t>(image + 0), -2);
    EXPECT_EQ(bytes_get<int16_t>(image + 2), 300);
    // The lock state takes one byte, and its stored number is part of the saved format:
    // renumbering the constant would change what existing images mean.
    EXPECT_EQ(image[4], 3);
    EXPECT_EQ(bytes_get<int32_t>(image + 5), 0x01020304);
    EXPECT_EQ(bytes_get<int32_t>(image + 9), -5);
    EXPECT_EQ(image[13], 7);
    // The pointer fills the last four bytes, 14 to 17, of the 18-byte image and is written as
    // zero. Reading gives null for it below.
    EXPECT_EQ(bytes_get<uint32_t>(image + 14), 0u);
    target_entry read;
    target_entry_read_image(read, image);
    EXPECT_EQ(read.screen_y, 300);
    EXPECT_EQ(read.value, TARGET_LOCK_JAMMED);
    EXPECT_EQ(read.search_alpha, 0x01020304);
    EXPECT_EQ(read.search_beta, -5);
    EXPECT_EQ(read.object, nullptr);
}

}  // namespace
