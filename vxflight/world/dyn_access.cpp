/*
 * Answers questions about world objects, their definitions and craft slots, and gives objects
 * their orders. The tests read kinds, flags and state fields and change nothing, while the order
 * functions write the order together with the fields that go with it, such as target, tactical
 * state and packed parameter. Area orders name a region and leave the target alone; orders against
 * another object set target and order_object to it. Wherever a target is written here,
 * object_moved follows, and new code should keep that pair together.
 */
#include "vxflight/world/dyn_access.h"

#include <cstdint>
#include <initializer_list>

#include "engine/math/vector4.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/alliance.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"

namespace {

bool kind_in(int kind, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (k == kind)
            return true;
    return false;
}

// A missing definition gives -1, which is in none of the kind lists here, so callers can test a
// kind without a null check of their own.
int def_kind(const object_def* def)
{
    return def ? def->kind : -1;
}

// An index outside the region table is ignored and the previous order_region stays. The callers
// still set their order in that case.
void set_order_region(dynamic* obj, int region_index)
{
    if (region_index >= 0 && region_index < region_count)
        obj->order_region = static_cast<int16_t>(region_index);
}

// Indexed by the order value. Entry 0 has no text, and ORDER_DOCK never gets this far because
// dynamic_order_name words it itself. The length is tied to the limit of 29 there.
const char* const order_names[30] = {
    nullptr,          "STRIKE",         "CAPTURE",          "ESCORT",
    "SAD",            "SEAD",           "CAP",              "PATROL",
    "LAY",            "SWEEP",          "SAR",              "RECOVER",
    "HOLD",           "NAVIGATE",       "JUMP",             "STANDARD ORBIT",
    "ENTER ATMOSPHERE", "OTS TARGET LOCK", "UNKNOWN",       "GET DRONE",
    "GET TEAM",       "GET OC",         "DEPLOY CARGO",     "DEPLOY DRONE",
    "DEPLOY TEAM",    "DEPLOY OC",      "LEAVE",            "TOW",
    "NONE",           "BAIL OUT",
};

const char* const tactical_names[26] = {
    "DRIFT",          "BREAK",           "COLLIDE",         "ENTER ORBIT",
    "ORBIT",          "ESCORT",          "WAYFOLLOW",       "PURSUE",
    "TARGET SEARCH",  "LEAVE PLANET",    "DEPLOY TEAM",     "DEPLOYING",
    "BEAM UP",        "BEAM DOWN",       "HALT",            "LAND",
    "WAIT",           "TAKEOFF",         "WALK AHEAD",      "WALK PAUSE",
    "WALK TURN LEFT", "WALK TURN RIGHT", "WALK REV BACK",   "WALK REV LEFT",
    "WALK REV RIGHT", "LANDING OPS",
};

// Entries 0 to 12 are padded with blanks to 15 characters, as is the "UNKNOWN" of
// dynamic_manoeuvre_mode_name. Two neighbouring states share the text "SINKING", so the text
// cannot be used to tell them apart.
const char* const manoeuvre_names[16] = {
    "NONE           ", "LAND           ", "FOLLOW         ", "ROLL ALIGN     ",
    "PITCH ALIGN    ", "FIXED ORBIT    ", "YAW ALIGN      ", "BEACHED        ",
    "FLOATING       ", "LISTING        ", "SINKING        ", "SINKING        ",
    "ON SEABED      ", "AVOID COLLISION", "AVOID COLLISION TURN", "AVOID FOLLOW",
};

}  // namespace

bool dynamic_is_player_unit(const dynamic* d)
{
    return d->slot_index >= 0;
}

bool dynamic_is_fighter_slot(const dynamic* d)
{
    return d->slot_index >= SLOT_FIRST_FIGHTER && d->slot_index <= SLOT_LAST_FIGHTER;
}

bool dynamic_is_shuttle_slot(const dynamic* d)
{
    return d->slot_index >= SLOT_FIRST_SHUTTLE && d->slot_index <= SLOT_LAST_SHUTTLE;
}

// True as well for an object without a slot: an index of -1 equals none of the three last slots.
bool dynamic_not_last_group_slot(const dynamic* d)
{
    return d->slot_index != SLOT_LAST_FIGHTER && d->slot_index != SLOT_LAST_SHUTTLE &&
           d->slot_index != SLOT_LAST_OTHER_CRAFT;
}

// A weapon by flag, less the listed kinds. Five of these, 29, 30, 38, 39 and 40, are the ones
// object_def_is_grenade accepts, so a grenade is never a missile.
bool dynamic_is_missile(const dynamic* d)
{
    const object_def* def = d->def;
    return def && (def->flags & OBJDEF_WEAPON) && !kind_in(def->kind, {10, 29, 30, 38, 39, 40});
}

// Looks at weapon_def, not def. A mine whose definition carries turret tags is not a plain one.
bool dynamic_is_plain_mine(const dynamic* d)
{
    const object_def* w = d->weapon_def;
    return (d->flags & OBJFLAG_MOVING) && w && w->kind == OBJKIND_MINE && w->turret_tags.count == 0;
}

bool dynamic_is_live_weapon(const dynamic* d)
{
    return d->def && (d->def->flags & OBJDEF_LIVE_WEAPON) && d->presence == PRESENCE_IN_WORLD &&
           d->hold_timer == 0;
}

// The check on d->def matters: should the lookup give null, an object without a definition would
// otherwise match it.
bool dynamic_is_djp(const dynamic* d)
{
    return d->def && d->def == objdef_at(objdef_djp_index);
}

bool dynamic_is_supply_platform(const dynamic* d)
{
    return d->def && d->def == objdef_at(objdef_supply_platform_index);
}

// A script id, when there is one, hides the fixed id; 0 means none was given.
uint16_t dynamic_id(const dynamic* d)
{
    return d->script_id != 0 ? d->script_id : d->fixed_id;
}

// MANOEUVRE_SINKING still counts as floating. Only MANOEUVRE_SINKING_LISTED makes
// dynamic_is_sinking true, so the two tests never hold together.
bool dynamic_is_floating(const dynamic* d)
{
    return d->manoeuvre == MANOEUVRE_FLOATING || d->manoeuvre == MANOEUVRE_LISTING ||
           d->manoeuvre == MANOEUVRE_SINKING;
}

bool dynamic_is_sinking(const dynamic* d)
{
    return d->manoeuvre == MANOEUVRE_SINKING_LISTED;
}

bool dynamic_is_on_seabed(const dynamic* d)
{
    return d->manoeuvre == MANOEUVRE_ON_SEABED;
}

dynamic* dynamic_get_target(const dynamic* d)
{
    return d->target;
}

// Creates the model on first use, which is why the object is not const here. Later calls return
// the one it holds.
ModelInstance* dynamic_get_model(dynamic* d)
{
    if (!d->model)
        dynamic_create_model(d, settings_optimize_models() ? 1 : 0);
    return d->model;
}

// Changes axes on the way: a velocity of x 10, y 20, z 30 comes out as (30, -10, 20) with w 0. A
// null or non-moving object gives a zero vector and the result 1 instead of 0, so `result` is
// written in both cases.
int dynamic_engine_velocity(const dynamic* d, Vector4* result)
{
    if (d && (d->flags & OBJFLAG_MOVING)) {
        *result = Vector4(float(d->velocity.z), float(-d->velocity.x), float(d->velocity.y));
        result->w = 0.0f;
        return 0;
    }
    *result = Vector4(0.0f, 0.0f, 0.0f);
    return 1;
}

const char* dynamic_order_name(const dynamic* d)
{
    const int order = d->order;
    if (order == ORDER_DOCK) {
        // Compared before the parameter, so a dock order at the object's own owner reads "RTB"
        // even when it carries supplies.
        if (d->home_station == d->owner)
            return "RTB";
        return d->order_param != 0 ? "SUPPLY" : "DOCK";
    }
    if (order < 0 || order > 29)
        return "UNKNOWN";
    return order_names[order];
}

const char* dynamic_tactical_state_name(const dynamic* d)
{
    if (d->tactical > 25)
        return "UNKNOWN";
    return tactical_names[d->tactical];
}

const char* dynamic_manoeuvre_mode_name(const dynamic* d)
{
    // Read as a signed byte, so 0xFF becomes -1 and falls to "UNKNOWN" instead of indexing past
    // the table.
    const int mode = static_cast<int8_t>(d->manoeuvre);
    if (mode < 0 || mode > 15)
        return "UNKNOWN        ";
    return manoeuvre_names[mode];
}

bool object_def_is_person(const object_def* def)
{
    return kind_in(def_kind(def), {5, 7, 8, 9, 34, 35, 36, 37});
}

bool object_def_is_grenade(const object_def* def)
{
    return kind_in(def_kind(def), {29, 30, 38, 39, 40});
}

// The five lists share no kind, so their order is free, but the weapon test has to stay last. Kind
// 10 gives 4 even with the weapon flag set, while kind 29 is in no list and is settled by flag and
// subkind. A null definition passes the lists as -1 and ends at 0.
int object_def_kind_group(const object_def* def)
{
    const int kind = def_kind(def);
    if (kind_in(kind, {2, 3, 11, 17, 18, 25, 32}))
        return 2;
    if (kind_in(kind, {4, 6, 12}))
        return 1;
    if (kind_in(kind, {10, 21, 23, 24}))
        return 4;
    if (kind_in(kind, {15, 19, 20, 22, 38}))
        return 3;
    if (kind_in(kind, {26, 30, 40}))
        return 5;
    if (kind == 39 || !def || !(def->flags & OBJDEF_WEAPON))
        return 0;
    return (def->weapon_subkind == 4 || def->weapon_subkind == 10) ? 0 : 2;
}

bool craft_slot_has_crew_member(const craft_slot* s, int id)
{
    for (uint8_t c : s->crew)
        if (c == id)
            return true;
    return false;
}

bool craft_slot_has_any_crew(const craft_slot* s)
{
    for (uint8_t c : s->crew)
        if (c != CREW_SET_EMPTY)
            return true;
    return false;
}

// True also when the member is already aboard, so no id is stored twice; false means that no place
// is free. An id has to fit a byte and differ from CREW_SET_EMPTY, the mark of a free place.
bool craft_slot_add_crew_member(craft_slot* s, int id)
{
    if (craft_slot_has_crew_member(s, id))
        return true;
    for (uint8_t& c : s->crew) {
        if (c == CREW_SET_EMPTY) {
            c = static_cast<uint8_t>(id);
            return true;
        }
    }
    return false;
}

// Leaves a gap and does not move the others up. The next craft_slot_add_crew_member fills the
// first gap it meets.
bool craft_slot_remove_crew_member(craft_slot* s, int id)
{
    for (uint8_t& c : s->crew) {
        if (c == id) {
            c = CREW_SET_EMPTY;
            return true;
        }
    }
    return false;
}

void craft_slot_set_mode(craft_slot* s, int mode)
{
    // Setting the current mode again keeps radar_contact_count; a real change puts it to -1, as
    // target_slot_clear does.
    if (mode != s->radar_mode) {
        s->radar_mode = static_cast<uint8_t>(mode);
        radar_contact_count = -1;
    }
}

// Judged by the launch state alone; the crew list is not consulted.
bool craft_slot_is_manned(const craft_slot* s)
{
    return s->launch_state == LAUNCH_IN_WORLD || s->launch_state == LAUNCH_STOLEN_FLYING;
}

bool craft_slot_on_air_supply(const craft_slot* s)
{
    return (s->flags_5008 & 0x80) != 0;
}

// Replaces the low 16 bits and keeps the rest: 0x00050003 with 7 becomes 0x00050007. A value of -1
// is cut to 0xFFFF and does not spill into the upper half.
void dynamic_set_order_param16(dynamic* d, int value)
{
    const uint32_t old = static_cast<uint32_t>(d->order_param);
    d->order_param = static_cast<int32_t>((old & 0xFFFF0000u) | (static_cast<uint32_t>(value) & 0xFFFFu));
}

// Replaces bits 16 to 23 only: 0x12345678 with 0xAB becomes 0x12AB5678.
void dynamic_set_order_param_byte2(dynamic* d, int value)
{
    const uint32_t old = static_cast<uint32_t>(d->order_param);
    d->order_param =
        static_cast<int32_t>((old & 0xFF00FFFFu) | ((static_cast<uint32_t>(value) & 0xFFu) << 16));
}

// Both paths are dropped only for a new target, while steering and next_nav are cleared for null
// too. The order functions below write the target themselves, so they leave steering and paths as
// they were.
dynamic* dynamic_set_target(dynamic* obj, dynamic* target)
{
    vec3d_zero(&obj->steering);
    if (target) {
        dynamic_clear_avoid_path(obj);
        dynamic_free_path(obj);
    }
    obj->target = target;
    object_moved(obj);
    obj->next_nav = nullptr;
    return target;
}

void dynamic_order_dock(dynamic* obj, dynamic* station, int minutes, int supply)
{
    if (!station || station == obj)
        return;
    // A command craft docks without a time or supplies, whatever the caller asked for.
    if (dynamic_is_command_craft(obj)) {
        minutes = 0;
        supply = 0;
    }
    obj->target = station;
    object_moved(obj);
    obj->order_object = station;
    obj->home_station = station;
    if (obj->def)
        obj->top_speed = static_cast<float>(obj->def->vcrs);
    // Minutes from a script can be any int32: the millisecond form is held
    // at the int32 limits instead of wrapping.
    const int64_t ms = int64_t(minutes) * 60000;
    // The value already in dock_time picks the unit. With 5 minutes, a positive dock_time is
    // replaced by 300000 and any other by 5.
    obj->dock_time = obj->dock_time > 0 ? int32_t(ms > INT32_MAX ? INT32_MAX : ms < INT32_MIN ? INT32_MIN : ms)
                                        : minutes;
    obj->order = ORDER_DOCK;
    // From a surface to a station off it, the craft must climb out first: home_point keeps its
    // present x and y and gets a fixed height. Otherwise it heads straight for the station.
    if (region_is_surface(obj->region_ptr) && !region_is_surface(station->region_ptr)) {
        obj->home_point = obj->position;
        obj->home_point.z = 152400.0019;
        obj->tactical = TACTICAL_LEAVE_PLANET;
    } else {
        obj->tactical = TACTICAL_COLLIDE;
    }
    // A supply of 0 leaves order_param as it was.
    if (supply != 0)
        obj->order_param = supply;
}

namespace {

// Clears byte 2 of the parameter besides setting the low half; the top byte survives. LAY, SWEEP
// and SAR set the low half only, which is why they do not come through here.
void order_area(dynamic* obj, int region_index, int value, uint8_t order)
{
    set_order_region(obj, region_index);
    dynamic_set_order_param16(obj, value);
    dynamic_set_order_param_byte2(obj, 0);
    obj->order = order;
}

}  // namespace

void dynamic_order_sad(dynamic* obj, int region_index, int value)
{
    order_area(obj, region_index, value, ORDER_SAD);
}

void dynamic_order_sead(dynamic* obj, int region_index, int value)
{
    order_area(obj, region_index, value, ORDER_SEAD);
}

void dynamic_order_cap(dynamic* obj, int region_index, int value)
{
    order_area(obj, region_index, value, ORDER_CAP);
}

void dynamic_order_patrol(dynamic* obj, int region_index)
{
    set_order_region(obj, region_index);
    obj->order = ORDER_PATROL;
}

void dynamic_order_lay(dynamic* obj, int region_index, int value)
{
    set_order_region(obj, region_index);
    dynamic_set_order_param16(obj, value);
    obj->order = ORDER_LAY;
}

void dynamic_order_sweep(dynamic* obj, int region_index, int value)
{
    obj->sweep_interval = 7500;
    obj->order_object = nullptr;
    set_order_region(obj, region_index);
    dynamic_set_order_param16(obj, value);
    obj->order = ORDER_SWEEP;
}

bool dynamic_order_recover(dynamic* obj, dynamic* other, int value)
{
    if (!other || other == obj)
        return false;
    obj->target = other;
    object_moved(obj);
    obj->order_object = other;
    // Without OBJFLAG_DYNAMIC, the other object becomes target and order object but the current
    // order stays. The result is true all the same.
    if (other->flags & OBJFLAG_DYNAMIC) {
        obj->order = ORDER_RECOVER;
        obj->tactical = TACTICAL_COLLIDE;
        obj->order_param = value;
    }
    return true;
}

void dynamic_order_strike(dynamic* obj, dynamic* other)
{
    if (other == obj)
        return;
    // A null target withdraws the aim but keeps order and tactical state. dynamic_order_capture
    // differs: it ignores null.
    if (!other) {
        obj->target = nullptr;
        object_moved(obj);
        obj->order_object = nullptr;
        return;
    }
    obj->target = other;
    object_moved(obj);
    obj->order_object = other;
    obj->tactical = TACTICAL_PURSUE;
    obj->order = ORDER_STRIKE;
    alliance_link(obj, other, true);
}

void dynamic_order_escort(dynamic* obj, dynamic* leader)
{
    if (leader == obj)
        return;
    if (!leader) {
        // Ending an escort clears only what still points at the escorted craft, so a target picked
        // up since then is kept. The order itself and wing_leader stay.
        if (obj->order_object == obj->escorted)
            obj->order_object = nullptr;
        if (obj->target == obj->escorted) {
            obj->target = nullptr;
            object_moved(obj);
        }
        obj->escorted = nullptr;
        return;
    }
    obj->order = ORDER_ESCORT;
    obj->tactical = TACTICAL_PURSUE;
    obj->target = leader;
    object_moved(obj);
    obj->order_object = leader;
    obj->escorted = leader;
    // An object that already has a wing leader keeps it, even while escorting another craft.
    if (!obj->wing_leader)
        obj->wing_leader = leader;
}

void dynamic_order_sar(dynamic* obj, int region_index, int value)
{
    set_order_region(obj, region_index);
    dynamic_set_order_param16(obj, value);
    obj->order = ORDER_SAR;
}

void dynamic_order_capture(dynamic* obj, dynamic* other)
{
    if (!other || other == obj)
        return;
    obj->target = other;
    object_moved(obj);
    obj->order_object = other;
    obj->tactical = TACTICAL_PURSUE;
    const int kind = def_kind(obj->def);
    const int other_kind = def_kind(other->def);
    // Only a cruiser or carrier against a station captures; any other pairing, or a missing
    // definition on either side, becomes a strike.
    const bool captures = (kind == OBJKIND_CRUISER || kind == OBJKIND_CARRIER) && other_kind == OBJKIND_STATION;
    obj->order = captures ? ORDER_CAPTURE : ORDER_STRIKE;
    alliance_link(obj, other, true);
}
