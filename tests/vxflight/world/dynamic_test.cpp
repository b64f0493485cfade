// Constructors, set-up and reset values of the object records.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/group.h"
#include "vxflight/world/record_image.h"

namespace {

// The rotation is compared byte for byte, so a matrix element of -0.0f fails, while the position
// is compared by value. The rotated mark must be 0 too, so an identity matrix alone is not enough.
bool is_identity(const xform3d& x)
{
    const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return std::memcmp(x.rotation.m, id, sizeof id) == 0 && x.position.x == 0.0 &&
           x.position.y == 0.0 && x.position.z == 0.0 && x.rotated == 0;
}

bool is_zero(const vec3d& v)
{
    return v.x == 0.0 && v.y == 0.0 && v.z == 0.0;
}

// A header full of leftovers, as a reused heap block would be.
object_header dirty_header()
{
    // The fill goes in through the image reader, so a multi-byte integer field ends up as the byte
    // repeated: the four-byte flags become 0x5A5A5A5A. Tests recognise an unwritten field by that
    // pattern. The header is zeroed first, so a member that the reader does not fill still has a
    // defined value.
    std::vector<uint8_t> junk(OBJECT_HEADER_IMAGE_SIZE, 0x5A);
    object_header h{};
    object_header_read_image(h, junk.data(), junk.size());
    return h;
}

TEST(ObjectHeader, InitResetsPositionOrientationBoundsAndLinks)
{
    object_header h = dirty_header();
    object_header_init(&h);
    EXPECT_TRUE(is_zero(h.position));
    // The start value is 1 and not 0, which sets it apart from the vectors around it. SetupValues
    // relies on the same value when no model group is given.
    EXPECT_EQ(h.radius, 1.0f);
    EXPECT_TRUE(is_identity(h.orientation));
    EXPECT_TRUE(is_zero(h.bounds_min));
    EXPECT_TRUE(is_zero(h.bounds_max));
    EXPECT_EQ(h.model_optimised, 0);
    EXPECT_EQ(h.group, nullptr);
    EXPECT_EQ(h.region_ptr, nullptr);
    EXPECT_EQ(h.surface, nullptr);
    EXPECT_EQ(h.model, nullptr);
    // Not touched by the constructor.
    EXPECT_EQ(h.flags, 0x5A5A5A5Au);
    EXPECT_EQ(h.presence, 0x5A);
    EXPECT_EQ(h.raw_44[0], 0x5A);
}

TEST(ObjectHeader, SetupValues)
{
    object_header h = dirty_header();
    object_header_init(&h);
    // A link to itself is merely a non-null start value, so the null expected below must have been
    // written by the set-up.
    h.next = &h;
    // No region stands behind this pointer. The address is borrowed from the header to get a
    // non-null value, and the test just compares it, so the set-up has to store it without reading
    // a region through it.
    region* r = reinterpret_cast<region*>(&h.raw_44);
    object_header_setup(&h, r, 321, nullptr, 7, 19, 0);
    EXPECT_EQ(h.next, nullptr);
    EXPECT_EQ(h.flags, OBJFLAG_HEADER);
    EXPECT_EQ(h.value_36, 0);
    EXPECT_EQ(h.value_40, 0);
    EXPECT_EQ(h.region_ptr, r);
    EXPECT_EQ(h.race, 7);
    EXPECT_EQ(h.caste, 19);
    EXPECT_EQ(h.dead, 0);
    EXPECT_EQ(h.group, nullptr);
    EXPECT_EQ(h.model, nullptr);
    EXPECT_EQ(h.radius, 1.0f);   // no model group: the radius stays
    EXPECT_TRUE(is_identity(h.orientation));
    EXPECT_EQ(h.def_index, 321);
    EXPECT_EQ(h.presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(h.value_118, 255);
    EXPECT_EQ(h.phase, 0);
    EXPECT_EQ(h.surface, nullptr);
    EXPECT_EQ(h.value_183, 0);
    EXPECT_EQ(h.value_187, 0);
    EXPECT_EQ(h.bounds_state, 0);
    EXPECT_EQ(h.model_optimised, 0);
    EXPECT_EQ(h.value_193, 0);
    EXPECT_EQ(h.value_194, 0);
    // Left alone by the set-up.
    EXPECT_EQ(h.value_36 + h.raw_44[1], 0x5A);
}

// The same method as for the header, with the fill 0x33. The four vectors and the radius must
// change, while life_ms must still read 0x33333333, which shows that the caller has to set the
// life time itself after shot_init.
TEST(Shot, InitZeroesTheMotionVectors)
{
    std::vector<uint8_t> junk(SHOT_IMAGE_SIZE, 0x33);
    shot s{};
    shot_read_image(s, junk.data(), junk.size());
    shot_init(&s);
    EXPECT_EQ(s.radius, 1.0f);
    EXPECT_TRUE(is_zero(s.velocity));
    EXPECT_TRUE(is_zero(s.motion_work));
    EXPECT_TRUE(is_zero(s.prev_position));
    EXPECT_TRUE(is_zero(s.snapshot));
    EXPECT_EQ(s.life_ms, 0x33333333);
    // After the release the model pointer must be null, so the record does not keep a pointer to a
    // model it has given up.
    shot_release(&s);
    EXPECT_EQ(s.model, nullptr);
}

TEST(Dynamic, ConstructorValues)
{
    // No init or reset call follows, so the values below must come from the constructor alone.
    dynamic d;
    EXPECT_EQ(d.radius, 1.0f);
    EXPECT_TRUE(is_identity(d.orientation));
    for (const vec3d* v : {&d.work_411, &d.work_435, &d.ground_move, &d.foot_move, &d.steering,
                           &d.direction, &d.hold_point, &d.home_point, &d.gun_point})
        EXPECT_TRUE(is_zero(*v));
    for (const tyre_record& t : d.tyres) {
        EXPECT_TRUE(is_zero(t.a));
        EXPECT_TRUE(is_zero(t.b));
        EXPECT_EQ(t.node, nullptr);
        EXPECT_EQ(t.present, 0);
    }
    for (const turret_mount& m : d.turret_mounts) {
        EXPECT_EQ(m.max_pitch, 45.0f);
        EXPECT_EQ(m.present, 0);
        EXPECT_EQ(m.turret_node, nullptr);
        // The w component starts at 1 where the other vectors of the record start at 0, so zeroing
        // a mount as a block of bytes would break this expectation.
        EXPECT_EQ(m.barrel_offsets[3].w, 1.0f);
    }
}

TEST(Dynamic, CopyEqualsTheOriginalAndSharesHeapBlocks)
{
    dynamic a;
    // Comparing written images covers each field the image holds without naming it here. This half
    // goes through the copy constructor; the second half goes through assignment and spot-checks
    // nested arrays and pointers, down to turret_mounts[7].
    std::vector<uint8_t> image(DYNAMIC_IMAGE_SIZE);
    dynamic_write_image(a, image.data());
    const dynamic b = a;
    std::vector<uint8_t> copy(DYNAMIC_IMAGE_SIZE);
    dynamic_write_image(b, copy.data());
    EXPECT_EQ(copy, image);

    dynamic c;
    c.hull = 900;
    c.turret_mounts[7].yaw = 12.5f;
    c.turret_mounts[7].barrel_offsets[2].x = 3.0f;
    // Copying takes over the pointers and not what they point to, so c and d both end up pointing
    // at this stack array. The test therefore depends on the destruction of a dynamic leaving
    // bay_doors and pilot_text alone.
    int16_t doors[4] = {-1, -1, 2, -1};
    c.bay_doors = doors;
    c.pilot_text = reinterpret_cast<char*>(doors);
    dynamic d;
    d = c;
    EXPECT_EQ(d.hull, 900);
    EXPECT_EQ(d.turret_mounts[7].yaw, 12.5f);
    EXPECT_EQ(d.turret_mounts[7].barrel_offsets[2].x, 3.0f);
    EXPECT_EQ(d.bay_doors, doors);
    EXPECT_EQ(d.pilot_text, c.pilot_text);
}

TEST(AttachNode, InitZeroesOnlyTheOffset)
{
    dynamic carried;
    attach_node n;
    // The link to itself and the carried object are non-null marks. They must survive, so code
    // that takes a node into use has to set next and object on its own.
    n.next = &n;
    n.object = &carried;
    n.offset = {1.0, 2.0, 3.0};
    attach_node_init(&n);
    EXPECT_TRUE(is_zero(n.offset));
    EXPECT_EQ(n.next, &n);
    EXPECT_EQ(n.object, &carried);
}

TEST(TargetEntry, ClearEmptiesItAndDropsTheRadarSelection)
{
    dynamic obj;
    target_entry e;
    e.screen_x = 9;
    e.value = TARGET_LOCK_LOCKED;
    e.selector = 3;
    e.object = &obj;
    // The contact count is a global and not part of the entry. It starts at 5 so that the -1
    // expected below can be told from a count nobody touched. The call also hands back the entry
    // it was given.
    radar_contact_count = 5;
    EXPECT_EQ(target_slot_clear(&e), &e);
    EXPECT_EQ(e.selector, 255);
    EXPECT_EQ(e.object, nullptr);
    EXPECT_EQ(e.value, 0);
    EXPECT_EQ(e.screen_x, 9) << "the seeker keeps its point";
    EXPECT_EQ(radar_contact_count, -1);
}

TEST(ProbeSlot, ClearGivesAnEmptySlot)
{
    dynamic probe;
    // The seven initialisers are all nonzero, so the six fields expected to be null or 0 below
    // must have been written by the clear. The seventh, the item, has its own empty value,
    // PROBE_ITEM_NONE.
    probe_slot p{&probe, 100, 2, 1, 3, 196, 7};
    probe_slot_clear(&p);
    EXPECT_EQ(p.object, nullptr);
    EXPECT_EQ(p.launch_time, 0);
    EXPECT_EQ(p.state, 0);
    EXPECT_EQ(p.detached, 0);
    EXPECT_EQ(p.jumps, 0);
    EXPECT_EQ(p.number, 0);
    EXPECT_EQ(p.item, PROBE_ITEM_NONE);
}

// Every craft-slot value after a reset, from a slot full of leftovers.
void expect_reset_values(const craft_slot& s)
{
    // This list is shared by a freshly constructed slot and a slot reset from leftovers, so it
    // holds just what both must agree on. weapons_armed is left to the callers because it depends
    // on the kind flags.
    EXPECT_EQ(s.region_ptr, nullptr);
    EXPECT_TRUE(is_zero(s.turn_filtered));
    EXPECT_TRUE(is_zero(s.turn_applied));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.turn_filtered_extra[i], 0);
        EXPECT_EQ(s.turn_input[i], 0.0f);
    }
    EXPECT_TRUE(is_zero(s.planet_entry));
    EXPECT_TRUE(is_zero(s.planet_position));
    EXPECT_TRUE(is_zero(s.climb_exit));
    EXPECT_EQ(s.career_end_minute, 0);
    EXPECT_EQ(s.value_4234, 26);
    EXPECT_EQ(s.planet_site, nullptr);
    EXPECT_EQ(s.cockpit_mode[0], 3);
    EXPECT_EQ(s.cockpit_mode[1], 3);
    EXPECT_EQ(s.right_display, 1);
    EXPECT_EQ(s.left_display, 0);
    EXPECT_EQ(s.right_display_copy, 0);
    EXPECT_EQ(s.display_stepped, 0);
    EXPECT_EQ(s.radar_mode, 2);
    for (uint8_t t : s.display_toggles)
        EXPECT_EQ(t, 1);
    EXPECT_EQ(s.radar_filter, 0x63FDu);
    EXPECT_EQ(s.gun_level, 10);
    EXPECT_EQ(s.second_level, 10);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(s.right_counters[0][i], 0);
        EXPECT_EQ(s.right_counters[1][i], 0);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.left_counters[0][i], 0);
        EXPECT_EQ(s.left_counters[1][i], 0);
    }
    EXPECT_EQ(s.selected_target, nullptr);
    EXPECT_EQ(s.designated_target, nullptr);
    // Every probe slot in every field as probe_slot_clear leaves one.
    probe_slot cleared;
    // The pattern makes sure that the reference slot gets its values from probe_slot_clear and not
    // from a lucky zero on the stack. The byte comparison below then also covers fields without an
    // expectation of their own here, such as launch_time and jumps.
    std::memset(&cleared, 0xA7, sizeof cleared);
    probe_slot_clear(&cleared);
    for (const probe_slot& p : s.probes) {
        EXPECT_EQ(p.object, nullptr);
        EXPECT_EQ(p.item, PROBE_ITEM_NONE);
        EXPECT_EQ(std::memcmp(&p, &cleared, sizeof p), 0) << "probe slot " << &p - s.probes;
    }
    for (dynamic* d : s.deployed)
        EXPECT_EQ(d, nullptr);
    EXPECT_EQ(s.throttle, 0);
    EXPECT_EQ(s.launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(s.display_toggle_4641, 1);
    EXPECT_EQ(s.value_4642, -1);
    // The loop works on copies of the bytes, so a failure prints the wrong value but not the field
    // that held it.
    for (uint8_t b : {s.orbit_state, s.value_4646, s.engines_running, s.reactor_running,
                      s.sensor_mode, s.value_4650, s.value_4651, s.planetfall_step,
                      s.target_lock, s.autopilot, s.value_4661, s.lift_mode, s.forward_thrust,
                      s.reverse_thrust, s.main_loop_result, s.intruder_race,
                      s.special_aim_mode, s.value_4751, s.flags_5008, s.value_5025})
        EXPECT_EQ(b, 0);
    for (int8_t b : s.frame_bytes)
        EXPECT_EQ(b, 0);
    EXPECT_TRUE(is_zero(s.eye_offset));
    EXPECT_EQ(s.work_points, 0);
    EXPECT_EQ(s.solar_value, 0);
    EXPECT_EQ(s.shield_charge, 0);
    EXPECT_EQ(s.main_gun_charge, 29999);
    EXPECT_EQ(s.fuel, 10000);
    EXPECT_EQ(s.shield_reserve, 0);
    EXPECT_EQ(s.consumption_divisor[0], 100);
    EXPECT_EQ(s.consumption_divisor[1], 100);
    EXPECT_EQ(s.shield_setting, 20);
    EXPECT_EQ(s.reported_health[0], 100);
    EXPECT_EQ(s.reported_health[1], 100);
    EXPECT_EQ(s.cloak_supply, 0);
    EXPECT_EQ(s.deck_hold_timer, 0);
    for (uint8_t b : s.cockpit_jitter)
        EXPECT_EQ(b, 0);
    // The columns run in the order of got below: demand, grant, spare, weight, period. Bin 2, for
    // example, starts with a spare of 1000, a weight of 256 and a period of 200. Moving a column
    // here means moving it there as well.
    const int32_t bins[5][5] = {{0, 0, 0, 256, 1000},
                                {0, 0, 0, 256, 0},
                                {0, 0, 1000, 256, 200},
                                {0, 0, 0, 256, 0},
                                {0, 0, 0, 256, 0}};
    for (int i = 0; i < 5; ++i) {
        const work_bin& w = s.work_bins[i];
        const int32_t got[5] = {w.demand, w.grant, w.spare, w.weight, w.period};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(got[k], bins[i][k]) << "bin " << i << " word " << k;
    }
    EXPECT_TRUE(is_identity(s.special_orientation));
    for (uint8_t c : s.crew)
        EXPECT_EQ(c, CREW_SET_EMPTY);
    EXPECT_EQ(s.cloak_exposure, 0u);
    EXPECT_EQ(s.value_5009, -1);
    EXPECT_EQ(s.value_5013, 0);
    EXPECT_EQ(s.throttle_axis, 0);
    EXPECT_EQ(s.control_countdown, 0);
    EXPECT_EQ(s.tdu_aimed, nullptr);
    EXPECT_EQ(s.tdu_acquire_ms, 0);
    for (uint8_t b : s.raw_5034)
        EXPECT_EQ(b, 0);
    EXPECT_EQ(s.last_damaged_system, -1);
    EXPECT_EQ(s.damage_highlight_ms, 0);
}

TEST(CraftSlot, ConstructorGivesTheResetValues)
{
    // The constructor has to do the work of craft_slot_reset by itself, as nothing is called in
    // between.
    craft_slot s;
    expect_reset_values(s);
    EXPECT_EQ(s.weapons_armed, 0);   // no kind flag yet
    EXPECT_EQ(s.radius, 1.0f);
}

TEST(CraftSlot, ResetOfALeftoverSlot)
{
    // 0xA7 is 1010 0111 in binary, so bit 7 is set and its clearing shows: object_flags goes from
    // 0xA7 to 0x27.
    std::vector<uint8_t> junk(CRAFT_SLOT_IMAGE_SIZE, 0xA7);
    craft_slot s;
    target_entry entries[1];
    s.target_entries = entries;
    ASSERT_TRUE(craft_slot_read_image(s, junk.data(), junk.size()));
    region* r = reinterpret_cast<region*>(&junk[0]);
    s.region_ptr = r;
    // A group the restart is about to flush: the reset slot must not keep it.
    model_group stale{};
    s.group = &stale;
    craft_slot_reset(&s);
    expect_reset_values(s);
    EXPECT_EQ(s.group, nullptr);
    // Bit 7 of the object flags is cleared, the other bits stay.
    EXPECT_EQ(s.object_flags, 0xA7 & 0x7F);
    // Fields without a reset value keep theirs.
    EXPECT_EQ(s.stick_input[0], int16_t(0xA7A7));
    EXPECT_EQ(s.display_key, 0xA7);
    EXPECT_EQ(s.value_4244, 0xA7);
    EXPECT_EQ(s.liftoff_values[1], int32_t(0xA7A7A7A7));
    EXPECT_EQ(s.raw_4720[3], 0xA7);
    EXPECT_EQ(s.hull, int32_t(0xA7A7A7A7));
    EXPECT_EQ(s.target_entries, entries);
    // The array was declared after the slot and so goes out of scope first. Without this line the
    // slot would be destroyed while holding a dangling pointer.
    s.target_entries = nullptr;
}

TEST(CraftSlot, WeaponsArmedFollowsTheKindFlags)
{
    // Command craft, fighter and other craft slots start armed.
    const struct {
        int flag;
        uint8_t armed;
    } cases[] = {{KIND_FLAG_COMMAND_CRAFT, 1}, {KIND_FLAG_FIGHTER, 1}, {KIND_FLAG_SHUTTLE, 0},
                 {KIND_FLAG_OTHER_CRAFT, 1},   {KIND_FLAG_FURTHER, 0}, {KIND_FLAG_ON_FOOT, 0}};
    for (const auto& c : cases) {
        // A new slot for each case keeps exactly one kind flag set by the test. weapons_armed
        // starts at 7, which is neither result, so 0 as well as 1 must have been written by the
        // reset.
        craft_slot s;
        s.kind_flags[c.flag] = 1;
        s.weapons_armed = 7;
        craft_slot_reset(&s);
        EXPECT_EQ(s.weapons_armed, c.armed) << "kind flag " << c.flag;
    }
}

TEST(CraftSlot, TheStaticSlotsAreBuilt)
{
    EXPECT_EQ(sizeof(craft_slots) / sizeof(craft_slots[0]), 67u);
    for (const craft_slot* s : {&craft_slots[0], &craft_slots[48], &craft_slots[66]}) {
        EXPECT_EQ(s->fuel, 10000);
        EXPECT_EQ(s->radius, 1.0f);
        EXPECT_EQ(s->crew[0], CREW_SET_EMPTY);
    }
    // The lookup takes an object and answers with its slot when the object is one of the static
    // slots, here the last index, 66. An object elsewhere gives null, so callers have to check the
    // result.
    EXPECT_EQ(craft_slot_of(&craft_slots[66]), &craft_slots[66]);
    dynamic other;
    EXPECT_EQ(craft_slot_of(&other), nullptr);
    EXPECT_TRUE(dynamic_is_command_craft(&craft_slots[0]));
}

TEST(CraftSlot, CommandCraftTestReadsTheSlotIndex)
{
    // A plain object outside the slot array passes the test as soon as its slot_index is 0, so the
    // answer rests on the index and not on the address. The -1 case must not count as the command
    // craft.
    dynamic d;
    for (int16_t index : {int16_t(-1), int16_t(1), int16_t(66)}) {
        d.slot_index = index;
        EXPECT_FALSE(dynamic_is_command_craft(&d)) << index;
    }
    d.slot_index = 0;
    EXPECT_TRUE(dynamic_is_command_craft(&d));
}

// The move log's one reader is told whether the records it names are all
// that moved since its last look.
TEST(MoveLog, NamesEveryMoveWhileOpenAndSaysWhenItCannot)
{
    object_header a, b;
    uint32_t token = 0;
    std::vector<object_header*> moved;
    object_moved(&a);
    EXPECT_FALSE(object_moves_take(&token, &moved)) << "no log open";
    EXPECT_TRUE(moved.empty());
    {
        const object_move_log_scope outer;
        // The first look after opening fails because moves such as the one above went unrecorded.
        // It still brings the token up to date, which is why the next call, with nothing moved
        // since, succeeds with an empty list.
        EXPECT_FALSE(object_moves_take(&token, &moved)) << "the writes before the log are unknown";
        EXPECT_TRUE(object_moves_take(&token, &moved));
        EXPECT_TRUE(moved.empty());
        object_moved(&a);
        {
            const object_move_log_scope inner;   // nested: the log goes on
            object_moved(&b);
            object_moved(&a);
        }
        ASSERT_TRUE(object_moves_take(&token, &moved));
        // Closing the inner scope neither ends the log nor drops its records. The moves come back
        // in order and with duplicates, so a reader that wants each object once has to sort that
        // out itself.
        EXPECT_EQ(moved, (std::vector<object_header*>{&a, &b, &a}));
        EXPECT_TRUE(object_moves_take(&token, &moved));
        EXPECT_TRUE(moved.empty()) << "taken once";
        // A log that runs over cannot say.
        for (int i = 0; i < (1 << 16) + 1; ++i)
            object_moved(&a);
        // 65537 moves are more than the log can hold, so the reader is told that the list is not
        // complete. That failed look brings the token up to date again, and the next one succeeds.
        EXPECT_FALSE(object_moves_take(&token, &moved));
        EXPECT_TRUE(object_moves_take(&token, &moved));
    }
    {
        const object_move_log_scope again;
        EXPECT_FALSE(object_moves_take(&token, &moved)) << "writes between two logs are unknown";
    }
}

}  // namespace
