// The order and movement actions: each opcode's bytes against the order,
// links and fields it leaves; the launch of a wing with its order table;
// the tow codes; relocation beside a target; the range checks.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/vxflight/scripts/action_fixture.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/scripts/scripts_actions.h"

namespace {

// An action names its objects by these script ids, not by pointer. 2999, used further down,
// belongs to no object here.
constexpr int SELF = 2048, OTHER = 2049, THIRD = 2050;

// Each row pairs the bytes of one instruction with the check made after it has run. Rows that
// expect ORDER_HOLD come after rows that gave other orders, so every row counts on self holding
// again when it starts.
TEST_F(ActionWorld, OrderActionsPutSelfOnTheirOrder)
{
    // Read before the table runs and captured by value, so that the navigate row can tell one
    // added waypoint from those that third already had.
    const int waypoints = third->patrol_count;
    run_table({
        {"escort on", Ins(12).h(OTHER).b(1), [this] { EXPECT_EQ(self->escorted, other); }},
        {"escort off", Ins(12).h(OTHER).b(0),
         [this] {
             EXPECT_EQ(self->order, ORDER_SAD);
             EXPECT_EQ(self->target, nullptr);
         }},
        {"jump", Ins(14).h(OTHER),
         [this] {
             // As a script action, opcode 14 shows in the target, the order object and the
             // tactical state. The order itself is not checked here; the launch table below has it
             // stay at ORDER_HOLD.
             EXPECT_EQ(self->target, other);
             EXPECT_EQ(self->order_object, other);
             EXPECT_EQ(self->tactical, TACTICAL_PURSUE);
         }},
        {"navigate near", Ins(15).h(THIRD).h(OTHER).b(1),
         [this, waypoints] {
             // The first operand names the object that is ordered, so third changes and not self.
             // The second operand is the object to navigate near.
             EXPECT_EQ(third->order, ORDER_NAVIGATE);
             EXPECT_EQ(third->tactical, TACTICAL_TARGET_SEARCH);
             EXPECT_EQ(third->patrol_count, waypoints + 1);
         }},
        {"dock", Ins(17).h(OTHER).i(5),
         [this] {
             EXPECT_EQ(self->order, ORDER_DOCK);
             EXPECT_EQ(self->home_station, other);
             EXPECT_EQ(self->dock_time, 5);
         }},
        {"hyperjump", Ins(18).h(2),
         [this] {
             // Region 2 is the last index of a table of three. The next row passes 3, equal to the
             // region count, which is accepted and becomes self's own region; 4 is already
             // refused, as the range test at the end shows.
             EXPECT_EQ(self->order, ORDER_LEAVE);
             EXPECT_EQ(self->order_region, 2);
         }},
        {"hyperjump to the region count: own region", Ins(18).h(3),
         [this] { EXPECT_EQ(self->order_region, space.index); }},
        {"resupply", Ins(52).i(7).h(THIRD).h(OTHER).b(0x21),
         [this] {
             EXPECT_EQ(third->order, ORDER_DOCK);
             EXPECT_EQ(third->home_station, other);
             EXPECT_EQ(third->order_param, 0x21);
         }},
        {"takeover", Ins(71).h(SELF).h(THIRD), [this] { EXPECT_EQ(third->race, self->race); }},
        {"patrol", Ins(74).h(2),
         [this] {
             EXPECT_EQ(self->order, ORDER_PATROL);
             EXPECT_EQ(self->order_region, 2);
         }},
        {"lay", Ins(75).h(1).b(4), [this] { EXPECT_EQ(self->order, ORDER_LAY); }},
        {"sar", Ins(76).h(2).b(6),
         [this] {
             EXPECT_EQ(self->order, ORDER_SAR);
             EXPECT_EQ(self->order_region, 2);
             EXPECT_EQ(int16_t(self->order_param), 6);
         }},
        {"minesweep", Ins(77).h(1).b(0), [this] { EXPECT_EQ(self->order, ORDER_SWEEP); }},
        {"sad", Ins(78).h(1).b(0), [this] { EXPECT_EQ(self->order, ORDER_SAD); }},
        {"sead", Ins(79).h(1).b(0), [this] { EXPECT_EQ(self->order, ORDER_SEAD); }},
        {"cap", Ins(80).h(2).b(0),
         [this] {
             EXPECT_EQ(self->order, ORDER_CAP);
             EXPECT_EQ(self->order_region, 2);
         }},
        {"rtb names the owner", Ins(81).h(OTHER), [this] { EXPECT_EQ(self->owner, other); }},
        {"rtb -1 keeps no owner", Ins(81).h(-1), [this] { EXPECT_EQ(self->owner, nullptr); }},
        {"attack", Ins(82).h(OTHER),
         [this] {
             EXPECT_EQ(self->order, ORDER_STRIKE);
             EXPECT_EQ(self->target, other);
             // An ASSERT leaves only the lambda, which is enough to keep the next line from
             // following a null alliance entry.
             ASSERT_NE(alliance_find(self, other), nullptr);
             EXPECT_TRUE(alliance_find(self, other)->hostile);
         }},
        {"defend", Ins(83).h(OTHER),
         [this] {
             EXPECT_EQ(self->order, ORDER_ESCORT);
             EXPECT_EQ(self->escorted, other);
         }},
        {"recover", Ins(128).h(THIRD).b(2),
         [this] {
             EXPECT_EQ(self->order, ORDER_RECOVER);
             EXPECT_EQ(self->order_param, 2);
         }},
        {"capture by a craft strikes", Ins(130).h(OTHER),
         [this] {
             // The same opcode gives ORDER_CAPTURE once self has the carrier definition, as the
             // next test shows.
             EXPECT_EQ(self->order, ORDER_STRIKE);
             EXPECT_EQ(self->tactical, TACTICAL_PURSUE);
         }},
        {"capture of self does nothing", Ins(130).h(SELF), [this] { EXPECT_EQ(self->order, ORDER_HOLD); }},
        {"dockwith code 2", Ins(146).h(OTHER).b(2),
         [this] {
             EXPECT_EQ(self->order, ORDER_DOCK);
             EXPECT_EQ(self->dock_time, -1);
         }},
        {"an object not found does nothing", Ins(82).h(2999),
         [this] {
             EXPECT_EQ(self->order, ORDER_HOLD);
             EXPECT_TRUE(logged("SCRIPT ERROR"));
         }},
    });
}

TEST_F(ActionWorld, CaptureByACarrierOfAStationIsACapture)
{
    // Only the definition of self changes against the capture row above, so it alone turns the
    // strike into a capture.
    self->def = &defs[DEF_CARRIER];
    run({Ins(130).h(OTHER)});
    EXPECT_EQ(self->order, ORDER_CAPTURE);
    EXPECT_EQ(self->target, other);
}

TEST_F(ActionWorld, DestroyModes)
{
    run_table({
        {"mode 0 with 0 ms: 1 ms and no pieces", Ins(61).h(THIRD).i(0).b(0),
         [this] {
             // The countdown is the operand plus one: 0 gives 1 and 2500 gives 2501. For INT32_MAX
             // the sum would overflow a signed int, so the value stays at INT32_MAX.
             EXPECT_EQ(third->life_ms, 1);
             EXPECT_EQ(third->pod_count, 0);
         }},
        {"mode 1 keeps the pieces", Ins(61).h(THIRD).i(2500).b(1),
         [this] {
             EXPECT_EQ(third->life_ms, 2501);
             EXPECT_EQ(third->pod_count, 3);
         }},
        {"the countdown does not wrap", Ins(61).h(THIRD).i(INT32_MAX).b(1),
         [this] { EXPECT_EQ(third->life_ms, INT32_MAX); }},
    });
}

TEST_F(ActionWorld, TowCodesGiveKindAndMode)
{
    struct Row {
        int kind_code, mode_code, kind, mode;
    };
    // Kind and mode come from two separate functions, so the two codes of a row are independent:
    // 169 gives kind 2 and 12 gives mode 3. Code 0 gives 0 in both.
    for (const Row& r : {Row{169, 12, 2, 3}, Row{170, 17, 1, 2}, Row{1, 84, 0, 1}, Row{0, 0, 0, 0}}) {
        EXPECT_EQ(script_tow_kind(r.kind_code), r.kind) << r.kind_code;
        EXPECT_EQ(script_tow_mode(r.mode_code), r.mode) << r.mode_code;
    }
    // A tug with a lock lets go of the old object on both sides first.
    self->tractor_target = third;
    // A lock is held on both sides, so both links are set by hand. Third is the old load and also
    // the new destination: its holder must become null although the new order still refers to it.
    third->tractor_holder = self;
    run({Ins(73).h(OTHER).b(169).h(THIRD).b(12)});
    EXPECT_EQ(third->tractor_holder, nullptr);
    EXPECT_EQ(self->order, ORDER_TOW);
    EXPECT_EQ(self->tractor_target, other);
    EXPECT_EQ(self->tow_destination, third);
}

TEST_F(ActionWorld, LaunchMakesAWingAroundSelfWithItsOrder)
{
    const int before = space.object_count;
    // Sets the scale of the distance checks below: the leader must stand between 2 and 5 radii
    // away, here 40 to 100, with 0.01 allowed for rounding.
    self->radius = 20.0f;
    // The operands used here are the definition, the count 3, and 83 with OTHER as the order for
    // the wing. 83 is the defend opcode, hence ORDER_ESCORT on the leader.
    run({Ins(63).h(-1).h(DEF_CRAFT).h(3).b(83).h(OTHER).h(0).h(0).h(0)});
    ASSERT_EQ(space.object_count, before + 3);
    dynamic* leader = nullptr;
    // Takes the first object in the region's list that is not one of the fixture's three as the
    // leader. The checks below look at this one only, not at its wingmen.
    for (object_header* h = space.objects; h; h = h->next)
        if (h != self && h != other && h != third && !leader) leader = static_cast<dynamic*>(h);
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(leader->owner, self);
    EXPECT_EQ(leader->caste, self->caste);
    EXPECT_EQ(leader->order, ORDER_ESCORT);
    EXPECT_EQ(leader->escorted, other);
    vec3d d;
    vec3d_sub(&d, &leader->position, &self->position);
    EXPECT_GE(vec3d_length(&d), 2.0f * 20.0f - 0.01f);
    EXPECT_LE(vec3d_length(&d), 5.0f * 20.0f + 0.01f);
}

TEST_F(ActionWorld, LaunchFromAClassDrawsItsDefinition)
{
    // -1 - k draws from class index k: class 5 is made from DEF_STATION.
    run({Ins(63).h(-1).h(-1 - DEF_STATION).h(1).b(0).h(0).h(0).h(0).h(0)});
    // Other is left out of the count because it may not be mistaken for the launched station.
    int stations = 0;
    for (object_header* h = space.objects; h; h = h->next)
        if (h != other && h->def_index == DEF_STATION) ++stations;
    EXPECT_EQ(stations, 1);
}

TEST_F(ActionWorld, ASurfaceWingIsNeverBelowItsFloor)
{
    defs[DEF_FLYER].flags |= 0x20;   // flies: not put on the ground
    // The launcher stands far below the floor checked at the end, so a wing placed around it
    // without a lower limit would fail.
    dynamic* lander = add(surface, DEF_CRAFT, {0, 0, -500});
    lander->script_id = 2051;
    std::swap(self, lander);   // launch from the surface object
    for (int k = 0; k < 8; ++k) run({Ins(63).h(-1).h(DEF_FLYER).h(1).b(0).h(0).h(0).h(0).h(0)});
    // Swapped back before the count: lander must name the surface object again, or the loop would
    // not skip it and its own height of -500 would fail the check.
    std::swap(self, lander);
    int made = 0;
    for (object_header* h = surface.objects; h; h = h->next) {
        if (h == lander) continue;
        ++made;
        EXPECT_GE(h->position.z, 152.4 - 1e-9);
    }
    EXPECT_EQ(made, 8);
    // The launches ran with this object as self and left it holding an allocated script. The null
    // keeps a later free harmless.
    std::free(lander->script);
    lander->script = nullptr;
}

TEST_F(ActionWorld, LaunchOrderTable)
{
    dynamic* leader = add(space, DEF_CRAFT, {100, 0, 0});
    struct Row {
        int op, p1, p2;
        uint8_t order;
    };
    const Row rows[] = {{14, OTHER, 0, ORDER_HOLD}, {17, OTHER, 3, ORDER_DOCK},   {18, 2, 0, ORDER_LEAVE},
                        {74, 2, 0, ORDER_PATROL},   {75, 1, 2, ORDER_LAY},      {76, 1, 2, ORDER_SAR},
                        {77, 1, 2, ORDER_SWEEP},    {78, 1, 0, ORDER_SAD},      {79, 1, 0, ORDER_SEAD},
                        {80, 1, 0, ORDER_CAP},      {82, OTHER, 0, ORDER_STRIKE}, {83, OTHER, 0, ORDER_ESCORT},
                        {84, 0, 0, ORDER_HOLD},     {128, THIRD, 1, ORDER_RECOVER}, {130, OTHER, 0, ORDER_STRIKE},
                        {99, 0, 0, ORDER_HOLD}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.op);
        // Order and target are reset for each row, since some opcodes must leave the order alone:
        // without this, 84 would still show the ORDER_ESCORT of the 83 before it.
        leader->order = ORDER_HOLD;
        leader->target = nullptr;
        script_launch_order(self, leader, r.op, r.p1, r.p2, 0, 0);
        EXPECT_EQ(leader->order, r.order);
    }
    // 78-80 from a launch take every value (-1).
    script_launch_order(self, leader, 78, 1, 5, 0, 0);
    // The 5 passed as second parameter is not kept. The cast lets -1 compare equal whether the
    // field is signed or not.
    EXPECT_EQ(int16_t(leader->order_param), -1);
    // 14 attacks: the target is set.
    script_launch_order(self, leader, 14, OTHER, 0, 0, 0);
    EXPECT_EQ(leader->target, other);
}

TEST_F(ActionWorld, CreateHostileMakesAWingAroundTheObjectInThePlayersRegion)
{
    // The wing is made in the region of the player object, while its centre is the object named by
    // the last operand.
    player_object = third;
    const int before = space.object_count;
    run({Ins(114).h(10).h(7).h(DEF_FLYER).h(2).h(OTHER)});
    ASSERT_EQ(space.object_count, before + 2);
    // The walk needs no null test, because the count asserted above proves that the list holds two
    // more objects than before.
    const dynamic* made = static_cast<const dynamic*>(space.objects);
    while (made == self || made == other || made == third) made = static_cast<const dynamic*>(made->next);
    EXPECT_EQ(made->race, 10);
    EXPECT_EQ(made->caste, 7);
    vec3d d;
    vec3d_sub(&d, &made->position, &other->position);
    EXPECT_GE(vec3d_length(&d), 50.0f * 100.0f - 1.0f);
    // This is a global and would otherwise still point at third after the test.
    player_object = nullptr;
}

TEST_F(ActionWorld, RelocateBesideATargetKeepsTheSeparation)
{
    run({Ins(126).h(THIRD).b(0).h(OTHER).h(0).f(0).f(0).i(0).h(0)});
    vec3d d;
    vec3d_sub(&d, &third->position, &other->position);
    // The distance is the sum of both radii plus five percent: two radii of 100 would give 210.
    EXPECT_NEAR(vec3d_length(&d), (third->radius + other->radius) * 1.05, 0.01);
    EXPECT_TRUE(holds(space, third));
}

TEST_F(ActionWorld, RelocateEndsTheContactOfTheMovedObjectOnly)
{
    // The contact signal's bit in the flag table of script ids, which
    // condition 31 reads; the same bit of the object's own flags is not it.
    const std::vector<uint8_t> modes[] = {
        Ins(126).h(THIRD).b(0).h(OTHER).h(0).f(0).f(0).i(0).h(0),
        Ins(126).h(THIRD).b(1).h(2).h(3).f(10).f(20).i(0).h(0),
    };
    const uint32_t flags = third->flags;
    for (const std::vector<uint8_t>& bytes : modes) {
        // Byte 0 is the opcode and bytes 1 and 2 hold the id, so byte 3 is the mode that tells the
        // two rows apart.
        SCOPED_TRACE(int(bytes[3]));
        script_id_flags_clear();
        // The bit is set in the object's own flags too, so that an action clearing it there
        // instead of in the id table is caught below.
        third->flags = flags | 0x8000u;
        script_id_flag_set(SCRIPT_FLAG_CONTACT, THIRD);
        script_id_flag_set(SCRIPT_FLAG_CONTACT, OTHER);
        // Shows that the flag is readable through the selector beforehand; otherwise the zero
        // expected after the run would prove nothing.
        EXPECT_NE(script_flag_test_by_selector(SCRIPT_FLAG_CONTACT, self, THIRD), 0u);
        run({bytes});
        EXPECT_EQ(script_flag_test_by_selector(SCRIPT_FLAG_CONTACT, self, THIRD), 0u);
        EXPECT_NE(script_id_flag_test(SCRIPT_FLAG_CONTACT, OTHER), 0u);
        EXPECT_EQ(third->flags, flags | 0x8000u);
        if (third->region_ptr != &space) {   // back for the next row and the teardown
            // Mode 1 moves third into region 2, which is the table's entry and not the fixture's
            // separate surface region, so it has to be taken out of that one.
            ASSERT_EQ(third->region_ptr, &table[2]);
            region_remove_object(&table[2], third, 0);
            third->region_ptr = &space;
            region_add_object(&space, third, nullptr);
        }
    }
    script_id_flags_clear();
    third->flags = flags;
}

TEST_F(ActionWorld, RegionAndClassOperandsOutOfRangeDoNothing)
{
    // Hostiles are made in the player's region, so a player is set; without one, an unchanged
    // count need not come from the operand.
    player_object = third;
    const int before = space.object_count;
    // Valid region indexes are 0 to 2. A negative class operand n means index -1 - n, so -41 asks
    // for class 40.
    run_table({
        {"patrol region 9", Ins(74).h(9), [this] { EXPECT_EQ(self->order, ORDER_HOLD); }},
        {"sad region -2", Ins(78).h(-2).b(0), [this] { EXPECT_EQ(self->order, ORDER_HOLD); }},
        {"hyperjump region 4", Ins(18).h(4), [this] { EXPECT_EQ(self->order, ORDER_HOLD); }},
        {"relocate into region 7", Ins(126).h(THIRD).b(1).h(7).h(0).f(0).f(0).i(0).h(0),
         [this] { EXPECT_TRUE(holds(space, third)); }},
        {"launch from class 40", Ins(63).h(-1).h(-41).h(1).b(0).h(0).h(0).h(0).h(0),
         [this, before] { EXPECT_EQ(space.object_count, before); }},
        {"launch of definition 300", Ins(63).h(-1).h(300).h(1).b(0).h(0).h(0).h(0).h(0),
         [this, before] { EXPECT_EQ(space.object_count, before); }},
        {"hostiles of an abstract class without descendants", Ins(114).h(1).h(1).h(DEF_CRAFT).h(1).h(-1),
         [this, before] { EXPECT_EQ(space.object_count, before); }},
        {"hostiles of class 11", Ins(114).h(1).h(1).h(11).h(1).h(-1),
         [this, before] {
             // The count alone cannot tell this row from the abstract class above it; the log text
             // shows that the range check refused the class.
             EXPECT_EQ(space.object_count, before);
             EXPECT_TRUE(logged("class 11 out of range"));
         }},
    });
    player_object = nullptr;
}

}  // namespace
