// The order and movement actions of the mission scripts: the orders an
// object gives itself or another object (escort, attack, dock, patrol and
// the area orders, tow, capture), navigation waypoints, the launch of a new
// wing with its first order, hostile wings around an object and relocation.
// The orders themselves are the object code's order setters; this file only
// resolves the operands and picks the setter.
#include <cmath>
#include <cstdio>

#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/capture.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/scripts/scripts_actions.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

using namespace script_ops;

namespace {

// Two switches pick the order setters: script_actions_orders decodes an instruction and acts
// mostly on self, while script_launch_order takes operands already read and acts on the leader of
// a wing that launch has just made. Selectors are resolved as seen from self, and where a needed
// object is not found the action mostly does nothing. Navigation shares state across calls through
// script_first_navigation, so that several waypoints of one run form one path. Launching, hostile
// wings and relocation compute positions here before handing them to the region and object code.
dynamic* full(dynamic* self, int selector)
{
    return script_find_full_object(self, selector);
}

// Leader, escort and target links cleared.
void clear_links(dynamic* obj)
{
    obj->wing_leader = nullptr;
    obj->escorted = nullptr;
    dynamic_set_target(obj, nullptr);
}

void start_navigation(dynamic* subject)
{
    // The first navigation action of a run drops the old path, and later ones append: waypoints A
    // and B given in one run leave a path of A, then B. Callers must come here before adding their
    // waypoint, or it would be freed with the old path.
    if (!script_first_navigation) return;
    dynamic_free_path(subject);
    script_first_navigation = false;
}

// The area orders 75-80 (lay, sar, sweep, sad, sead, cap).
void area_order(dynamic* obj, int op, int region_index, int value)
{
    switch (op) {
    case 75: dynamic_order_lay(obj, region_index, value); break;
    case 76: dynamic_order_sar(obj, region_index, value); break;
    case 77: dynamic_order_sweep(obj, region_index, value); break;
    case 78: dynamic_order_sad(obj, region_index, value); break;
    case 79: dynamic_order_sead(obj, region_index, value); break;
    case 80: dynamic_order_cap(obj, region_index, value); break;
    default: break;
    }
}

// A region's object list stays below the length its check allows: a wing
// that would not fit is not made.
bool wing_fits(dynamic* self, const uint8_t* pos, const region* r, int count)
{
    // The count operand is checked before anything is created. If the limit were 100 and the
    // region held 90 objects, up to 9 more would pass, leaving at most 99.
    return in_range(self, pos, "count", count, 0, REGION_CYCLIC_LIMIT - 1 - r->object_count);
}

void launch(dynamic* self, const uint8_t* pos)
{
    region* r = self->region_ptr;
    if (!r) return;
    const int caste_operand = i16(pos, 1);
    // A negative caste operand means the launching object's own caste.
    const int caste = caste_operand < 0 ? self->caste : caste_operand;
    int def = i16(pos, 3);
    // A negative operand names a class instead of a definition, shifted by one so that class 0 can
    // be expressed: -1 is class 0 and -4 is class 3. class_definition has logged the failure when
    // it returns -1.
    if (def < 0) {
        def = class_definition(self, pos, -1 - def);
        if (def < 0) return;
    } else if (!in_range(self, pos, "definition", def, 0, object_def_count - 1)) {
        return;
    }
    vec3d shell, point;
    // The distances scale with the launching object: a radius of 100 passes bounds of 200 and 500.
    vec3d_random_shell(&shell, 2.0 * self->radius, 5.0 * self->radius, 10);
    vec3d_add(&point, &self->position, &shell);
    // Over a surface the random offset could put the wing below ground level or close to it, so z
    // is made positive and raised to at least 152.4: -300 becomes 300, and 20 becomes 152.4.
    if (region_is_surface(r)) point.z = std::fmax(std::fabs(point.z), 152.4);
    const int count = i16(pos, 5);
    if (!wing_fits(self, pos, r, count)) return;
    dynamic* leader = region_create_wing(r, self->race, caste, count, &point, &self->position, def, nullptr, self,
                                         1, 0);
    // The first order sits in the same instruction: its opcode is the byte at 7, followed by four
    // 16-bit operands at 8, 10, 12 and 14. Without a leader there is nobody to give it to.
    if (leader)
        script_launch_order(self, leader, u8(pos, 7), i16(pos, 8), i16(pos, 10), i16(pos, 12), i16(pos, 14));
}

void create_hostile(dynamic* self, const uint8_t* pos)
{
    const int race = i16(pos, 1), caste = i16(pos, 3), cls = i16(pos, 5), selector = i16(pos, 9);
    // The wing is created in the player's region whichever region self is in, so without one there
    // is nothing to do.
    if (!player_object || !player_object->region_ptr) return;
    if (!in_range(self, pos, "race", race, 0, RACE_COUNT - 1) ||
        !in_range(self, pos, "caste", caste, 0, CASTE_COUNT - 1))
        return;
    // A negative selector centres the wing on the player.
    object_header* around = selector < 0 ? player_object : script_find_object(self, selector);
    if (!around) return;
    const int def = class_definition(self, pos, cls);
    if (def < 0) return;
    vec3d shell, point;
    // Much wider than the shell of a launch: 50 to 500 radii of the centre object, so a radius of
    // 20 passes 1000 and 10000.
    vec3d_random_shell(&shell, 50.0 * around->radius, 500.0 * around->radius, 100);
    vec3d_add(&point, &around->position, &shell);
    if (!wing_fits(self, pos, player_object->region_ptr, i16(pos, 7))) return;
    region_create_wing(player_object->region_ptr, race, caste, i16(pos, 7), &point, &around->position, def,
                       nullptr, nullptr, 0, 0);
}

// Moves obj into r (appended) when it is elsewhere.
void move_to_region(dynamic* obj, region* r)
{
    // A target without a region leaves the object where it is listed.
    if (!r || obj->region_ptr == r) return;
    // Removal has to come first, while region_ptr still names the old region; after the assignment
    // the old list could no longer be reached from the object.
    region_remove_object(obj->region_ptr, obj, 0);
    obj->region_ptr = r;
    region_add_object(r, obj, nullptr);
}

// Beside the target at (both radii) x 1.05, in a random direction (level on
// a surface), facing away from it.
void place_beside(dynamic* obj, object_header* target)
{
    vec3d dir;
    vec3d_random_unit(&dir);
    if (region_is_surface(target->region_ptr)) dir.z = 0.0;
    // Flattening a direction that pointed almost straight up leaves next to no length, and
    // normalising that would divide by nearly zero; the x axis stands in.
    if (vec3d_length(&dir) < 1e-6f) dir = {1.0, 0.0, 0.0};
    vec3d_normalize(&dir, &dir);
    const float separation = (obj->radius + target->radius) * 1.05f;
    vec3d place, aim;
    // The unit direction is scaled in place and then used twice, so place lies one separation from
    // the target and aim two, on the same line. Radii of 40 and 60 give a separation of 105 and an
    // aim point at 210, which turns the object outwards.
    vec3d_scale(&dir, &dir, separation);
    vec3d_add(&place, &target->position, &dir);
    vec3d_add(&aim, &place, &dir);
    dynamic_place_facing(obj, &place, &aim);
}

void relocate(dynamic* self, const uint8_t* pos)
{
    dynamic* obj = full(self, i16(pos, 1));
    if (!obj) return;
    // The byte at 3 decides how the operand at 4 is read: with 1 it is a region index and zone
    // operands follow, otherwise it is the selector of an object to be placed beside.
    if (u8(pos, 3) == 1) {
        region* r = region_operand(self, pos, i16(pos, 4), false);
        if (!r) return;
        move_to_region(obj, r);
        dynamic_place_in_zone(obj, r, script_string(i16(pos, 6)), f32(pos, 8), f32(pos, 12), i32(pos, 16),
                              i16(pos, 20));
    } else {
        object_header* target = script_find_object(self, i16(pos, 4));
        // An object cannot be placed beside itself, as its own position is the reference point.
        if (!target || target == obj) return;
        move_to_region(obj, target->region_ptr);
        place_beside(obj, target);
    }
    // A relocated object is no longer in contact with what it touched.
    script_id_flag_clear(SCRIPT_FLAG_CONTACT, dynamic_id(obj));
}

void navigate_on_planet(dynamic* self, const uint8_t* pos)
{
    dynamic* subject = full(self, i16(pos, 1));
    if (!subject) return;
    const char* zone = script_string(i16(pos, 5));
    const float a = f32(pos, 7), b = f32(pos, 11);
    const int32_t height = i32(pos, 15);
    const bool land = i8(pos, 21) != 0;
    double half = 0.0;
    const char* planet = region_name(subject->region_ptr);
    // A missing planet name or unknown zone leaves z null: the old path and order then stay as
    // they were, and just the debug line is written.
    const Pte2Mzone* z = planet ? pte_find_mzone(planet, zone, &half) : nullptr;
    if (z) {
        // The cell indices count from a corner of the map, so half its size shifts them to a
        // centred origin, and the z cell runs against the x axis. With half 409600, xCell 2, zCell
        // 1, a 1000 and b 500, the waypoint is x 204300, y 1000. A height of 1000 becomes 304.8.
        const vec3d waypoint{half - double(z->zCell) * 204800.0 - b, a + double(z->xCell) * 204800.0 - half,
                             double(height) * 0.3048};
        start_navigation(subject);
        dynamic_add_waypoint(subject, &waypoint, i16(pos, 19), land);
        subject->tactical = TACTICAL_TARGET_SEARCH;
        subject->order = ORDER_NAVIGATE;
    }
    if (DebugLog)
        std::fprintf(DebugLog, "NAVIGATE TO %s %s (%f,%f) %d %s\n", label(subject), zone, double(a), double(b),
                     int(height), land ? "LAND" : "");
}

void navigate_near(dynamic* self, const uint8_t* pos)
{
    dynamic* subject = full(self, i16(pos, 1));
    if (!subject) return;
    // The links go before the destination is looked up, so a missing destination still ends an
    // escort or attack, while the old path is kept.
    clear_links(subject);
    const int selector = i16(pos, 3);
    object_header* destination = script_find_object(self, selector);
    if (!destination) return;
    start_navigation(subject);
    dynamic_add_waypoint(subject, &destination->position, selector, i8(pos, 5) ? 1 : 2);
    subject->tactical = TACTICAL_TARGET_SEARCH;
    subject->order = ORDER_NAVIGATE;
}

void tow(dynamic* tug, dynamic* towed, int kind_code, dynamic* destination, int mode_code)
{
    if (!towed) return;
    // An existing tractor lock is undone from both ends before the new order. The held object's
    // back link is cleared first, because it is reached through tractor_target.
    if (dynamic_holds_tractor_lock(tug)) {
        tug->tractor_target->tractor_holder = nullptr;
        tug->tractor_target = nullptr;
    }
    dynamic_order_tow(tug, towed, script_tow_kind(kind_code), destination, script_tow_mode(mode_code));
}

int64_t countdown(int32_t ms)
{
    // One is added in 64 bits and the result capped, so 5000 gives 5001 and INT32_MAX stays as it
    // is instead of wrapping to a negative time.
    const int64_t t = int64_t(ms) + 1;
    return t > INT32_MAX ? INT32_MAX : t;
}

}  // namespace

int script_tow_kind(int code)
{
    return code == 169 ? 2 : code == 170 ? 1 : 0;
}

int script_tow_mode(int code)
{
    return code == 12 ? 3 : code == 17 ? 2 : code == 84 ? 1 : 0;
}

void script_launch_order(dynamic* self, dynamic* leader, int op, int p1, int p2, int p3, int p4)
{
    // Selectors are resolved from the launching object, not from the new leader.
    auto sel = [self](int s) { return script_find_full_object(self, s); };
    switch (op) {
    case 10: case 14:
        if (dynamic* o = sel(p1)) dynamic_attack(leader, o);
        break;
    case 12:
        if (dynamic* o = sel(p1)) dynamic_set_escort(leader, o);
        break;
    case 17:
        if (dynamic* o = sel(p1)) dynamic_order_dock(leader, o, p2, 0);
        break;
    case 18: dynamic_order_leave(leader, p1); break;
    case 62: dynamic_flee(leader, 0); break;
    // The operands are the towed object, the kind code, the destination and the mode code, in that
    // order.
    case 73: tow(leader, sel(p1), p2, sel(p3), p4); break;
    case 74: dynamic_order_patrol(leader, p1); break;
    case 75: case 76: case 77: area_order(leader, op, p1, p2); break;
    // These three get a fixed -1 for the value, and p2 is ignored; the same opcodes given directly
    // to self take the value from their instruction.
    case 78: case 79: case 80: area_order(leader, op, p1, -1); break;
    case 82:
        if (dynamic* o = sel(p1)) dynamic_order_strike(leader, o);
        break;
    case 83:
        if (dynamic* o = sel(p1)) dynamic_order_escort(leader, o);
        break;
    case 84: dynamic_halt(leader); break;
    case 128:
        if (dynamic* o = sel(p1)) dynamic_order_recover(leader, o, p2);
        break;
    case 130: dynamic_order_capture(leader, sel(p1)); break;
    default: break;
    }
}

bool script_actions_orders(dynamic* self, const uint8_t* pos)
{
    const int op = *pos;
    switch (op) {
    case 12:
        // A zero byte at 3 ends the escort: self gets the ORDER_SAD order and loses its links, and
        // the selector at 1 is not looked at.
        if (i8(pos, 3) == 0) {
            self->order = ORDER_SAD;
            clear_links(self);
        } else if (dynamic* o = full(self, i16(pos, 1))) {
            dynamic_set_escort(self, o);
        }
        return true;
    case 14:
        if (dynamic* o = full(self, i16(pos, 1))) dynamic_attack(self, o);
        return true;
    case 15: navigate_near(self, pos); return true;
    case 16: navigate_on_planet(self, pos); return true;
    case 17:
        if (dynamic* o = full(self, i16(pos, 1))) dynamic_order_dock(self, o, i32(pos, 3), 0);
        return true;
    case 18:
        // An operand equal to the region count means self's own region, so the order must take
        // r->index and not the raw operand.
        if (region* r = region_operand(self, pos, i16(pos, 1), true)) dynamic_order_leave(self, r->index);
        return true;
    case 52: {
        dynamic* obj = full(self, i16(pos, 5));
        dynamic* station = full(self, i16(pos, 7));
        if (obj && station) dynamic_order_dock(obj, station, i32(pos, 1), i8(pos, 9));
        return true;
    }
    case 61: {
        dynamic* obj = full(self, i16(pos, 1));
        if (!obj) return true;
        // Modes 0 and 1 both start the life countdown, and 0 also takes the pods away; mode 2
        // makes the object flee and ignores the time.
        switch (i8(pos, 7)) {
        case 0:
            obj->life_ms = int32_t(countdown(i32(pos, 3)));
            obj->pod_count = 0;
            break;
        case 1: obj->life_ms = int32_t(countdown(i32(pos, 3))); break;
        case 2: dynamic_flee(obj, 0); break;
        default: break;
        }
        return true;
    }
    case 62: dynamic_flee(self, 0); return true;
    case 63: launch(self, pos); return true;
    case 71: {
        dynamic* a = full(self, i16(pos, 1));
        dynamic* b = full(self, i16(pos, 3));
        // The arguments are swapped on purpose of the call's order: the object named second in the
        // instruction is passed first.
        if (a && b) dynamic_capture(b, a);
        return true;
    }
    case 73: tow(self, full(self, i16(pos, 1)), u8(pos, 3), full(self, i16(pos, 4)), u8(pos, 6)); return true;
    case 74:
        if (region* r = region_operand(self, pos, i16(pos, 1), true)) dynamic_order_patrol(self, r->index);
        return true;
    case 75: case 76: case 77: case 78: case 79: case 80:
        if (region* r = region_operand(self, pos, i16(pos, 1), true)) area_order(self, op, r->index, i8(pos, 3));
        return true;
    case 81: {
        const int selector = i16(pos, 1);
        // An owner is filled in when there is none and the selector is not -1; an existing owner
        // is kept. The break-off follows in either case, so the owner must be set before it.
        if (!self->owner && selector != -1)
            if (dynamic* o = full(self, selector)) self->owner = o;
        dynamic_break_off(self);
        return true;
    }
    case 82:
        if (dynamic* o = full(self, i16(pos, 1))) dynamic_order_strike(self, o);
        return true;
    case 83:
        if (dynamic* o = full(self, i16(pos, 1))) dynamic_order_escort(self, o);
        return true;
    case 114: create_hostile(self, pos); return true;
    case 122: wing_break_off(i16(pos, 1)); return true;
    case 126: relocate(self, pos); return true;
    case 128:
        if (dynamic* o = full(self, i16(pos, 1))) dynamic_order_recover(self, o, i8(pos, 3));
        return true;
    case 130: dynamic_order_capture(self, full(self, i16(pos, 1))); return true;
    case 146:
        if (dynamic* o = full(self, i16(pos, 1))) dynamic_order_dock(self, o, u8(pos, 3) == 2 ? -1 : 0, 0);
        return true;
    // False lets script_action offer the opcode to the next family.
    default: return false;
    }
}
