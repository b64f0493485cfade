// Record accessors, the crew set, the order setters and the state names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"

namespace {

// Starts from the blank definition, so a field no test sets keeps its blank value, and with the
// default flags the definition is not marked as a weapon. The kind is narrowed to int16_t, which
// carries the -1 used in DefinitionKinds through unchanged.
object_def make_def(int kind, uint32_t flags = 0)
{
    object_def d = object_def_blank();
    d.kind = static_cast<int16_t>(kind);
    d.flags = flags;
    return d;
}

// A full dynamic as the set-up from a definition leaves it.
struct Obj : dynamic {
    // The header and dynamic flags together mark a full record. The recover order and
    // dynamic_slot_or_none treat a record without them differently, which is why some tests use a
    // plain dynamic instead. A slot index of -1 means the object sits in no craft slot.
    Obj() { flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC; slot_index = -1; }
    // A strike order adds relation entries to both objects involved, so each Obj gives its list
    // back when the test's scope ends.
    ~Obj() { relation_list_free(this); }
};

// Pins the text of each order code listed. 18 is a gap inside the range and 30, 200 and 255 lie
// past its end: all read UNKNOWN, while 28 has a name of its own, NONE. The dock order is tested
// apart, because its text depends on more than the code.
TEST(StateNames, Orders)
{
    const struct {
        int order;
        const char* text;
    } cases[] = {
        {1, "STRIKE"},          {2, "CAPTURE"},         {3, "ESCORT"},       {4, "SAD"},
        {5, "SEAD"},            {6, "CAP"},             {7, "PATROL"},       {8, "LAY"},
        {9, "SWEEP"},           {10, "SAR"},            {11, "RECOVER"},     {12, "HOLD"},
        {13, "NAVIGATE"},       {14, "JUMP"},           {15, "STANDARD ORBIT"},
        {16, "ENTER ATMOSPHERE"}, {17, "OTS TARGET LOCK"}, {18, "UNKNOWN"},  {19, "GET DRONE"},
        {20, "GET TEAM"},       {21, "GET OC"},         {22, "DEPLOY CARGO"}, {23, "DEPLOY DRONE"},
        {24, "DEPLOY TEAM"},    {25, "DEPLOY OC"},      {26, "LEAVE"},       {27, "TOW"},
        {28, "NONE"},           {29, "BAIL OUT"},       {30, "UNKNOWN"},     {200, "UNKNOWN"},
        {255, "UNKNOWN"},
    };
    Obj d;
    for (const auto& c : cases) {
        d.order = static_cast<uint8_t>(c.order);
        EXPECT_STREQ(dynamic_order_name(&d), c.text) << c.order;
    }
}

// One order code gives three texts. A home station equal to the owner reads RTB; otherwise a
// non-zero order parameter reads SUPPLY and zero reads DOCK.
TEST(StateNames, DockOrderReadsRtbSupplyOrDock)
{
    Obj d, home, other;
    d.order = ORDER_DOCK;
    d.owner = &home;
    d.home_station = &home;
    // The parameter is already non-zero for the first check, which shows that the comparison of
    // home station and owner comes before the supply test: 5 still reads RTB.
    d.order_param = 5;
    EXPECT_STREQ(dynamic_order_name(&d), "RTB");
    d.home_station = &other;
    EXPECT_STREQ(dynamic_order_name(&d), "SUPPLY");
    d.order_param = 0;
    EXPECT_STREQ(dynamic_order_name(&d), "DOCK");
}

TEST(StateNames, TacticalStates)
{
    const char* const names[] = {
        "DRIFT",          "BREAK",           "COLLIDE",       "ENTER ORBIT",   "ORBIT",
        "ESCORT",         "WAYFOLLOW",       "PURSUE",        "TARGET SEARCH", "LEAVE PLANET",
        "DEPLOY TEAM",    "DEPLOYING",       "BEAM UP",       "BEAM DOWN",     "HALT",
        "LAND",           "WAIT",            "TAKEOFF",       "WALK AHEAD",    "WALK PAUSE",
        "WALK TURN LEFT", "WALK TURN RIGHT", "WALK REV BACK", "WALK REV LEFT", "WALK REV RIGHT",
        "LANDING OPS"};
    Obj d;
    for (int i = 0; i < 26; ++i) {
        d.tactical = static_cast<uint8_t>(i);
        EXPECT_STREQ(dynamic_tactical_state_name(&d), names[i]) << i;
    }
    // 26 is the first value past the names. 200 and 255 have the top bit set: taken as a signed
    // byte, 200 would be -56 and index in front of the table, so the state has to be handled as
    // unsigned or bounded on both sides.
    for (int v : {26, 127, 200, 255}) {
        d.tactical = static_cast<uint8_t>(v);
        EXPECT_STREQ(dynamic_tactical_state_name(&d), "UNKNOWN") << v;
    }
}

// The comparison includes the trailing blanks, so the padding is part of the expected text, also
// for UNKNOWN. Modes 10 and 11 share the text SINKING although the water-state predicates tell
// them apart.
TEST(StateNames, ManoeuvreModes)
{
    const struct {
        int mode;
        const char* text;
    } cases[] = {
        {0, "NONE           "},     {1, "LAND           "},  {2, "FOLLOW         "},
        {3, "ROLL ALIGN     "},     {4, "PITCH ALIGN    "},  {5, "FIXED ORBIT    "},
        {6, "YAW ALIGN      "},     {7, "BEACHED        "},  {8, "FLOATING       "},
        {9, "LISTING        "},     {10, "SINKING        "}, {11, "SINKING        "},
        {12, "ON SEABED      "},    {13, "AVOID COLLISION"},
        {14, "AVOID COLLISION TURN"}, {15, "AVOID FOLLOW"},
        {16, "UNKNOWN        "},    {127, "UNKNOWN        "}, {128, "UNKNOWN        "},
        {200, "UNKNOWN        "},   {255, "UNKNOWN        "},
    };
    Obj d;
    for (const auto& c : cases) {
        d.manoeuvre = static_cast<uint8_t>(c.mode);
        EXPECT_STREQ(dynamic_manoeuvre_mode_name(&d), c.text) << c.mode;
    }
    // Modes 0 to 12 are padded to a fixed 15 characters. The loop stops there because the later
    // names do not keep that width: mode 14 has 20 characters and mode 15 has 12.
    for (int i = 0; i <= 12; ++i) {
        d.manoeuvre = static_cast<uint8_t>(i);
        EXPECT_EQ(std::strlen(dynamic_manoeuvre_mode_name(&d)), 15u) << i;
    }
}

// The rows sit on the edges of the slot groups: 1 to 16 are fighters, 17 to 32 shuttles, and any
// index from 0 up is a player unit. The last column is false at 16, 32 and 48, the ends of groups
// of sixteen, and true for -1, so it does not prove that the object has a slot.
TEST(Predicates, SlotGroups)
{
    const struct {
        int index;
        bool unit, fighter, shuttle, not_last;
    } cases[] = {
        {-1, false, false, false, true}, {0, true, false, false, true},
        {1, true, true, false, true},    {16, true, true, false, false},
        {17, true, false, true, true},   {32, true, false, true, false},
        {33, true, false, false, true},  {48, true, false, false, false},
        {49, true, false, false, true},  {65, true, false, false, true},
        {66, true, false, false, true},
    };
    Obj d;
    for (const auto& c : cases) {
        d.slot_index = static_cast<int16_t>(c.index);
        EXPECT_EQ(dynamic_is_player_unit(&d), c.unit) << c.index;
        EXPECT_EQ(dynamic_is_fighter_slot(&d), c.fighter) << c.index;
        EXPECT_EQ(dynamic_is_shuttle_slot(&d), c.shuttle) << c.index;
        EXPECT_EQ(dynamic_not_last_group_slot(&d), c.not_last) << c.index;
    }
}

// A missile needs a definition with the weapon flag whose kind is not 10 or one of the grenade
// kinds 29, 30 and 38 to 40. The last row shows that kind 0 without the flag is not enough.
TEST(Predicates, WeaponsMinesAndLiveWeapons)
{
    Obj d;
    EXPECT_FALSE(dynamic_is_missile(&d));   // no definition
    const struct {
        int kind;
        uint32_t flags;
        bool missile;
    } missiles[] = {{0, OBJDEF_WEAPON, true},  {22, OBJDEF_WEAPON, true}, {10, OBJDEF_WEAPON, false},
                    {29, OBJDEF_WEAPON, false}, {30, OBJDEF_WEAPON, false}, {38, OBJDEF_WEAPON, false},
                    {39, OBJDEF_WEAPON, false}, {40, OBJDEF_WEAPON, false}, {0, 0, false}};
    for (const auto& c : missiles) {
        object_def def = make_def(c.kind, c.flags);
        d.def = &def;
        EXPECT_EQ(dynamic_is_missile(&d), c.missile) << c.kind;
    }

    // The mine test reads weapon_def, not def. It wants the mine kind, no turret tags and a moving
    // record, and a shot counts as one.
    object_def mine = make_def(OBJKIND_MINE);
    mine.turret_tags.count = 0;
    d.weapon_def = &mine;
    d.flags = OBJFLAG_HEADER | OBJFLAG_SHOT;
    EXPECT_TRUE(dynamic_is_plain_mine(&d));
    d.flags = OBJFLAG_HEADER;
    EXPECT_FALSE(dynamic_is_plain_mine(&d));   // not a moving record
    d.flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC;
    mine.turret_tags.count = 1;
    EXPECT_FALSE(dynamic_is_plain_mine(&d));   // a mine with turrets
    // The turret count goes back to 0 first, so that the turrets cannot be what refuses the record
    // once its kind is changed.
    mine.turret_tags.count = 0;
    mine.kind = 0;
    EXPECT_FALSE(dynamic_is_plain_mine(&d));

    // A live weapon needs the definition flag, presence in the world and a hold timer of 0. Each
    // negative check below breaks one condition and leaves the others met.
    object_def live = make_def(0, OBJDEF_LIVE_WEAPON);
    d.def = &live;
    d.presence = PRESENCE_IN_WORLD;
    d.hold_timer = 0;
    EXPECT_TRUE(dynamic_is_live_weapon(&d));
    d.hold_timer = 1;
    EXPECT_FALSE(dynamic_is_live_weapon(&d));
    d.hold_timer = 0;
    d.presence = PRESENCE_OUTSIDE;
    EXPECT_FALSE(dynamic_is_live_weapon(&d));
    // live and mine are declared after d and are destroyed before it, so the pointers are cleared
    // while they are still valid.
    d.def = nullptr;
    d.weapon_def = nullptr;
}

TEST(Predicates, RememberedDefinitions)
{
    // Entries 1 and 2 have the same kind, 26, so the predicates can tell them apart only by their
    // place in the definition table, matched against the remembered indices.
    object_def defs[3] = {make_def(0), make_def(26), make_def(26)};
    object_def* saved_table = object_def_table;
    const int saved_count = object_def_count, saved_djp = objdef_djp_index,
              saved_supply = objdef_supply_platform_index;
    object_def_table = defs;
    object_def_count = 3;
    objdef_djp_index = 1;
    objdef_supply_platform_index = 2;
    Obj d;
    d.def = &defs[1];
    EXPECT_TRUE(dynamic_is_djp(&d));
    EXPECT_FALSE(dynamic_is_supply_platform(&d));
    d.def = &defs[2];
    EXPECT_FALSE(dynamic_is_djp(&d));
    EXPECT_TRUE(dynamic_is_supply_platform(&d));
    objdef_djp_index = -1;   // no such model: nothing is the DJP
    d.def = nullptr;
    EXPECT_FALSE(dynamic_is_djp(&d));
    // The table pointer refers to a local array and must not outlive this test. Only EXPECT checks
    // stand between the change and this point, so a failed one does not skip the restore.
    object_def_table = saved_table;
    object_def_count = saved_count;
    objdef_djp_index = saved_djp;
    objdef_supply_platform_index = saved_supply;
}

TEST(Predicates, IdsWaterStatesAndTarget)
{
    Obj d, t;
    d.fixed_id = 4099;
    EXPECT_EQ(dynamic_id(&d), 4099);
    // A script id that has been set takes precedence over the fixed id. It comes back as 65534,
    // not as -2, so the 16-bit value must not be sign-extended.
    d.script_id = 0xFFFE;
    EXPECT_EQ(dynamic_id(&d), 0xFFFE);
    // Modes 8 to 10 float, 11 sinks and 12 is on the seabed; 7 and 13 check the outer edges. Mode
    // 10 counts as floating even though its display name reads SINKING.
    const struct {
        int mode;
        bool floating, sinking, seabed;
    } cases[] = {{7, false, false, false}, {8, true, false, false},  {9, true, false, false},
                 {10, true, false, false}, {11, false, true, false}, {12, false, false, true},
                 {13, false, false, false}};
    for (const auto& c : cases) {
        d.manoeuvre = static_cast<uint8_t>(c.mode);
        EXPECT_EQ(dynamic_is_floating(&d), c.floating) << c.mode;
        EXPECT_EQ(dynamic_is_sinking(&d), c.sinking) << c.mode;
        EXPECT_EQ(dynamic_is_on_seabed(&d), c.seabed) << c.mode;
    }
    d.target = &t;
    EXPECT_EQ(dynamic_get_target(&d), &t);
    d.target = nullptr;
}

TEST(Predicates, DefinitionKinds)
{
    // Runs over every kind from -1 to 43, so a kind wrongly added to either set fails as surely as
    // a missing one. No weapon flag is set: both predicates go by the kind alone.
    for (int kind = -1; kind <= 43; ++kind) {
        object_def def = make_def(kind);
        const bool person = kind == 5 || (kind >= 7 && kind <= 9) || (kind >= 34 && kind <= 37);
        const bool grenade = kind == 29 || kind == 30 || (kind >= 38 && kind <= 40);
        EXPECT_EQ(object_def_is_person(&def), person) << kind;
        EXPECT_EQ(object_def_is_grenade(&def), grenade) << kind;
    }
    // Rows without the weapon flag are grouped by kind. For kind 0 the flag and subkind decide: no
    // flag gives 0, the flag with subkind 1 gives 2, and with subkind 4 or 10 gives 0 again. Kind
    // 39 gives 0 even with the flag and subkind 1.
    const struct {
        int kind;
        uint32_t flags;
        uint8_t subkind;
        int group;
    } groups[] = {
        {2, 0, 0, 2},   {3, 0, 0, 2},   {11, 0, 0, 2},  {17, 0, 0, 2},  {18, 0, 0, 2},
        {25, 0, 0, 2},  {32, 0, 0, 2},  {4, 0, 0, 1},   {6, 0, 0, 1},   {12, 0, 0, 1},
        {10, 0, 0, 4},  {21, 0, 0, 4},  {23, 0, 0, 4},  {24, 0, 0, 4},  {15, 0, 0, 3},
        {19, 0, 0, 3},  {20, 0, 0, 3},  {22, 0, 0, 3},  {38, 0, 0, 3},  {26, 0, 0, 5},
        {30, 0, 0, 5},  {40, 0, 0, 5},  {39, OBJDEF_WEAPON, 1, 0},      {0, 0, 0, 0},
        {5, 0, 0, 0},   {0, OBJDEF_WEAPON, 4, 0},  {0, OBJDEF_WEAPON, 10, 0},
        {0, OBJDEF_WEAPON, 1, 2},       {42, OBJDEF_WEAPON, 0, 2},
    };
    for (const auto& g : groups) {
        object_def def = make_def(g.kind, g.flags);
        def.weapon_subkind = g.subkind;
        EXPECT_EQ(object_def_kind_group(&def), g.group) << g.kind << "/" << g.subkind;
    }
}

TEST(CrewSet, AddHasRemove)
{
    craft_slot s;
    EXPECT_FALSE(craft_slot_has_any_crew(&s));
    EXPECT_TRUE(craft_slot_add_crew_member(&s, 7));
    EXPECT_TRUE(craft_slot_add_crew_member(&s, 7));   // already aboard: not added twice
    // Both add calls return true, so the result cannot show whether a second entry was made; the
    // entries are counted instead.
    int sevens = 0;
    for (uint8_t c : s.crew)
        sevens += c == 7;
    EXPECT_EQ(sevens, 1);
    EXPECT_TRUE(craft_slot_has_crew_member(&s, 7));
    EXPECT_TRUE(craft_slot_has_any_crew(&s));
    EXPECT_FALSE(craft_slot_has_crew_member(&s, 8));
    EXPECT_TRUE(craft_slot_remove_crew_member(&s, 7));
    EXPECT_FALSE(craft_slot_remove_crew_member(&s, 7));
    EXPECT_FALSE(craft_slot_has_any_crew(&s));

    // The first empty entry is used; a full set refuses.
    s.crew[0] = 1;
    // Entries 0 and 2 are taken, which leaves a gap at 1; the new member must go there and not
    // behind the last one used.
    s.crew[2] = 3;
    EXPECT_TRUE(craft_slot_add_crew_member(&s, 9));
    EXPECT_EQ(s.crew[1], 9);
    // Fills every entry with its own index. Entry 0 then holds member 0, and since 200 is refused,
    // 0 is a real member and not the mark of an empty entry.
    for (int i = 0; i < CREW_SET_SIZE; ++i)
        s.crew[i] = static_cast<uint8_t>(i);
    EXPECT_FALSE(craft_slot_add_crew_member(&s, 200));
    // Member 63 is already aboard, so the call succeeds although the set is full: the search for
    // the member has to come before the search for room.
    EXPECT_TRUE(craft_slot_add_crew_member(&s, 63));
}

TEST(CrewSet, RadarModeMannedAndAirSupply)
{
    craft_slot s;
    radar_contact_count = 4;
    craft_slot_set_mode(&s, 2);   // unchanged: the selection stays
    EXPECT_EQ(radar_contact_count, 4);
    // A real change of mode drops the radar selection by setting the shared contact count to -1.
    craft_slot_set_mode(&s, 5);
    EXPECT_EQ(s.radar_mode, 5);
    EXPECT_EQ(radar_contact_count, -1);

    const bool manned[6] = {false, true, false, false, false, true};
    for (int state = 0; state < 6; ++state) {
        s.launch_state = static_cast<uint8_t>(state);
        EXPECT_EQ(craft_slot_is_manned(&s), manned[state]) << state;
    }
    // 0x7F sets every bit but the top one and 0x80 only that one, so the air supply answer rests
    // on bit 7 alone.
    s.flags_5008 = 0x7F;
    EXPECT_FALSE(craft_slot_on_air_supply(&s));
    s.flags_5008 = 0x80;
    EXPECT_TRUE(craft_slot_on_air_supply(&s));
}

TEST(Orders, SetTargetDropsPathsOnlyForATarget)
{
    Obj d, t, nav;
    d.steering = {1, 2, 3};
    d.next_nav = &nav;
    d.manoeuvre = MANOEUVRE_AVOID_FOLLOW;
    // Both paths come from malloc and belong to d from here on; the test keeps no pointer of its
    // own to free them by.
    d.patrol_path = std::malloc(29);
    d.patrol_count = 1;
    d.avoid_path = std::malloc(16);
    d.avoid_count = 2;
    d.avoid_index = 1;

    EXPECT_EQ(dynamic_set_target(&d, nullptr), nullptr);
    EXPECT_EQ(d.next_nav, nullptr);
    EXPECT_EQ(d.steering.x, 0.0);
    EXPECT_NE(d.patrol_path, nullptr);   // a null target only clears
    EXPECT_EQ(d.manoeuvre, MANOEUVRE_AVOID_FOLLOW);

    // The call with no target cleared the navigation point, so it is set again to show that a real
    // target clears it too.
    d.next_nav = &nav;
    EXPECT_EQ(dynamic_set_target(&d, &t), &t);
    EXPECT_EQ(d.target, &t);
    EXPECT_EQ(d.next_nav, nullptr);
    EXPECT_EQ(d.patrol_path, nullptr);
    EXPECT_EQ(d.patrol_count, 0);
    EXPECT_EQ(d.avoid_path, nullptr);
    EXPECT_EQ(d.avoid_count, 0);
    EXPECT_EQ(d.avoid_index, 0);
    EXPECT_EQ(d.manoeuvre, MANOEUVRE_FOLLOW);
    // Only the avoiding form of following is turned back into plain following; a manoeuvre such as
    // yaw align survives a new target.
    d.manoeuvre = MANOEUVRE_YAW_ALIGN;
    dynamic_set_target(&d, &t);
    EXPECT_EQ(d.manoeuvre, MANOEUVRE_YAW_ALIGN);
}

// The minutes are scaled only when the old dock time is above 0. The time goes from 0 to 5 on the
// first call, then to 5 * 60000 = 300000 on the second; from -1 a call with 3 stores plain 3.
TEST(Orders, DockScalesTheMinutesOnTheSecondCall)
{
    object_def def = make_def(21);
    def.vcrs = 340;
    Obj d, station;
    d.def = &def;
    d.dock_time = 0;
    dynamic_order_dock(&d, &station, 5, 0);
    EXPECT_EQ(d.dock_time, 5);   // unscaled while the old value is 0
    EXPECT_EQ(d.target, &station);
    EXPECT_EQ(d.order_object, &station);
    EXPECT_EQ(d.home_station, &station);
    EXPECT_EQ(d.top_speed, 340.0f);
    EXPECT_EQ(d.order, ORDER_DOCK);
    EXPECT_EQ(d.tactical, TACTICAL_COLLIDE);
    EXPECT_EQ(d.order_param, 0);
    dynamic_order_dock(&d, &station, 5, 0);
    EXPECT_EQ(d.dock_time, 300000);
    dynamic_order_dock(&d, &station, 2, 9);
    EXPECT_EQ(d.order_param, 9);
    d.dock_time = -1;
    dynamic_order_dock(&d, &station, 3, 0);
    EXPECT_EQ(d.dock_time, 3);
}

TEST(Orders, DockIgnoresNoStationAndItself)
{
    Obj d, station;
    d.order = ORDER_HOLD;
    dynamic_order_dock(&d, nullptr, 5, 1);
    dynamic_order_dock(&d, &d, 5, 1);
    EXPECT_EQ(d.order, ORDER_HOLD);
    EXPECT_EQ(d.home_station, nullptr);

    // The command craft takes no minutes and no supply.
    d.slot_index = SLOT_COMMAND_CRAFT;
    // Both fields start with values the call could not produce by chance: taken minutes would
    // leave something other than 0, and a taken supply parameter would replace the 4 with 7.
    d.dock_time = 10;
    d.order_param = 4;
    dynamic_order_dock(&d, &station, 5, 7);
    EXPECT_EQ(d.dock_time, 0);
    EXPECT_EQ(d.order_param, 4);
}

TEST(Orders, AreaOrdersAndTheRegionBound)
{
    const int saved = region_count;
    // With a count of 10 the valid regions are 0 to 9. A region outside that range leaves the
    // stored one alone, but the order and its parameter are still set, as the calls with 10 and -1
    // show.
    region_count = 10;
    Obj d;
    d.order_region = 3;
    // Every byte starts non-zero to show which ones the order writes: 0x7F12FFFF becomes
    // 0x7F000055, with the top byte untouched.
    d.order_param = 0x7F12FFFF;
    dynamic_order_sad(&d, 10, 0x0055);   // the region count itself: region kept
    EXPECT_EQ(d.order_region, 3);
    EXPECT_EQ(d.order, ORDER_SAD);
    EXPECT_EQ(d.order_param, 0x7F000055);   // 16-bit value, byte 481 cleared
    dynamic_order_sead(&d, 9, 1);
    EXPECT_EQ(d.order_region, 9);
    EXPECT_EQ(d.order, ORDER_SEAD);
    dynamic_order_cap(&d, -1, 2);
    EXPECT_EQ(d.order_region, 9);
    EXPECT_EQ(d.order, ORDER_CAP);
    // The mask leaves out the top byte, which these orders do not write and which still holds 0x7F
    // from the start value.
    EXPECT_EQ(d.order_param & 0xFFFFFF, 2);

    dynamic_order_patrol(&d, 0);
    EXPECT_EQ(d.order_region, 0);
    EXPECT_EQ(d.order, ORDER_PATROL);
    d.order_param = 0x00AB0000;
    dynamic_order_lay(&d, 4, 0x1234);
    EXPECT_EQ(d.order_region, 4);
    EXPECT_EQ(d.order, ORDER_LAY);
    EXPECT_EQ(d.order_param, 0x00AB1234);   // lay keeps byte 481

    Obj station;
    d.order_object = &station;
    dynamic_order_sweep(&d, 5, 7);
    // The interval does not come from the argument: the 7 passed goes into the low 16 bits of the
    // order parameter.
    EXPECT_EQ(d.sweep_interval, 7500);
    EXPECT_EQ(d.order_object, nullptr);
    EXPECT_EQ(d.order_region, 5);
    EXPECT_EQ(d.order, ORDER_SWEEP);
    EXPECT_EQ(d.order_param & 0xFFFF, 7);
    region_count = saved;
}

TEST(Orders, Recover)
{
    Obj d, pod;
    EXPECT_FALSE(dynamic_order_recover(&d, nullptr, 1));
    EXPECT_FALSE(dynamic_order_recover(&d, &d, 1));
    // The value is wider than 16 bits and is stored whole, unlike the parameter of the area
    // orders.
    EXPECT_TRUE(dynamic_order_recover(&d, &pod, 0x123456));
    EXPECT_EQ(d.target, &pod);
    EXPECT_EQ(d.order_object, &pod);
    EXPECT_EQ(d.order, ORDER_RECOVER);
    EXPECT_EQ(d.tactical, TACTICAL_COLLIDE);
    EXPECT_EQ(d.order_param, 0x123456);

    // Not a full dynamic: only target and order object.
    Obj e;
    // It is the object to recover that lacks the set-up flags here, not the craft given the order.
    // The call still returns true, so a true result does not prove that the order, now still HOLD,
    // has changed.
    dynamic bare;
    e.order = ORDER_HOLD;
    EXPECT_TRUE(dynamic_order_recover(&e, &bare, 5));
    EXPECT_EQ(e.target, &bare);
    EXPECT_EQ(e.order, ORDER_HOLD);
    EXPECT_EQ(e.order_param, 0);
}

TEST(Orders, StrikeSetsBothSidesHostile)
{
    Obj d, enemy;
    dynamic_order_strike(&d, &d);
    EXPECT_EQ(d.target, nullptr);
    dynamic_order_strike(&d, &enemy);
    EXPECT_EQ(d.target, &enemy);
    EXPECT_EQ(d.order_object, &enemy);
    EXPECT_EQ(d.tactical, TACTICAL_PURSUE);
    EXPECT_EQ(d.order, ORDER_STRIKE);
    // Relations are looked up from one side to the other, so both directions are checked. The
    // ASSERT stops the test before a missing entry would be dereferenced.
    ASSERT_NE(alliance_find(&d, &enemy), nullptr);
    EXPECT_EQ(alliance_find(&d, &enemy)->hostile, 1);
    ASSERT_NE(alliance_find(&enemy, &d), nullptr);
    EXPECT_EQ(alliance_find(&enemy, &d)->hostile, 1);
    // Unlike a strike on itself, which is ignored, a null target goes through: target and order
    // object are cleared and the order stays STRIKE.
    dynamic_order_strike(&d, nullptr);
    EXPECT_EQ(d.target, nullptr);
    EXPECT_EQ(d.order_object, nullptr);
    EXPECT_EQ(d.order, ORDER_STRIKE);
}

TEST(Orders, Escort)
{
    Obj d, leader, first_leader, other;
    dynamic_order_escort(&d, &d);
    EXPECT_EQ(d.escorted, nullptr);
    dynamic_order_escort(&d, &leader);
    EXPECT_EQ(d.order, ORDER_ESCORT);
    EXPECT_EQ(d.tactical, TACTICAL_PURSUE);
    EXPECT_EQ(d.target, &leader);
    EXPECT_EQ(d.order_object, &leader);
    EXPECT_EQ(d.escorted, &leader);
    EXPECT_EQ(d.wing_leader, &leader);

    d.wing_leader = &first_leader;
    dynamic_order_escort(&d, &leader);
    EXPECT_EQ(d.wing_leader, &first_leader);   // an existing wing leader stays

    d.target = &other;   // the target has moved on; the order object has not
    // Escorting nobody clears the escorted craft and the order object, but leaves a target that is
    // no longer the escorted one.
    dynamic_order_escort(&d, nullptr);
    EXPECT_EQ(d.escorted, nullptr);
    EXPECT_EQ(d.order_object, nullptr);
    EXPECT_EQ(d.target, &other);
}

TEST(Access, ModelIsReturnedWhenPresent)
{
    Obj d;
    // The getter needs only a non-null address, so one inside d itself stands in for a model. It
    // is cleared before d is destroyed, as no model lies behind it.
    d.model = reinterpret_cast<ModelInstance*>(&d.raw_44);
    EXPECT_EQ(dynamic_get_model(&d), d.model);
    d.model = nullptr;
}

}  // namespace

namespace {

TEST(Access, SlotOrNoneOnlyForFullDynamics)
{
    Obj d;
    d.slot_index = 17;
    EXPECT_EQ(dynamic_slot_or_none(&d), 17);
    d.slot_index = -1;
    EXPECT_EQ(dynamic_slot_or_none(&d), -1);
    dynamic bare;   // constructed but never set up from a definition
    // The slot index is valid, but without the set-up flags it is not believed and the answer is
    // -1. A null object gives the same answer, so callers cannot tell these cases from a full
    // dynamic without a slot.
    bare.slot_index = 5;
    EXPECT_EQ(dynamic_slot_or_none(&bare), -1);
    EXPECT_EQ(dynamic_slot_or_none(nullptr), -1);
}

}  // namespace
