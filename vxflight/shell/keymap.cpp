// The flight key commands: one pass per frame over the mouse, the bound
// actions and the queued key presses of the player in a craft.
#include "vxflight/shell/keymap.h"

#include <cmath>
#include <cstdio>

#include "host/win/crand.h"
#include "host/win/keys.h"
#include "vxflight/shell/input.h"
#include "platform/settings.h"
#include "player_assets/papi.h"
#include "vxflight/view/camera.h"
#include "vxflight/shell/control.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/avoid.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/frontlink.h"
#include "vxflight/world/group.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/shell/orders.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/planets.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/dynamics/transition.h"
#include "engine/math/vecmath.h"
#include "vxflight/world/waypoint.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/view/weather.h"

// Turns one frame of input into actions for the craft the player flies. key_commands reads the Alt
// state, the mouse and the bound actions, then takes queued keys one at a time. A key is offered
// to the order handler, then to the tactical screen while a region is viewed, then to the digit
// and Shift+9 handlers, and last to the big switch in key_command. Handlers work by changing the
// craft and its slot, by raising request flags such as player_gun_request, or by opening a screen
// or a question. A handler that ends the pass stops further keys being read in that frame.
bool key_is_modifier(int32_t code)
{
    // In key_commands a code from this list neither hides the scanner nor closes an open menu, but
    // it still goes on to the handlers. So 434, the screenshot request, leaves an open menu in
    // place.
    return code == 56 || code == 29 || code == 42 || code == 54 || code == 120 || code == 125 || code == 429 ||
           code == 434;
}

// Cleared when Alt goes down and set by any nonzero key code, so a zero on Alt's release means Alt
// was tapped alone.
int other_key_pressed = 0;
// Alt state seen by the previous pass; key_commands compares against it to act on the press and
// release edges only.
int alt_was_held = 0;

namespace {

constexpr int SC_LALT = 56;

// The voice is optional: with a null voice the list itself is passed as null instead of a list
// that starts with its terminator. The key is a message key and is looked up here, unlike the text
// given to ask.
void say(int speaker, const char* key, const char* voice, int ms, int flag)
{
    const char* const voices[2] = {voice, nullptr};
    people_say(speaker, msg_lookup(key), voice ? voices : nullptr, ms, 15, flag);
}

void say_voiced(int speaker, const char* key, int ms)
{
    // One key names both the message and the sound file: "VXV86STO" is spoken from "VXV86STO.WAV".
    // Names are cut at 63 characters by the buffer.
    char voice[64];
    std::snprintf(voice, sizeof voice, "%s.WAV", key);
    say(speaker, key, voice, ms, 0);
}

// A yes/no question: colour 15 with the prompt bit, the beep, the question code.
void ask(const char* text, int question)
{
    const char* const voices[2] = {"BEEP12.WAV", nullptr};
    // 271 is 256 + 15, the prompt bit plus the colour. The text goes out as given, so a caller
    // holding a message key must call msg_lookup first.
    people_say(0, text, voices, 0, 271, question);
}

// Accepts null, so callers can pass the selected target or the watched object without testing it
// first.
bool full_dynamic(const dynamic* d) { return d && (d->flags & OBJFLAG_DYNAMIC); }

// The pointer must not be null here, so test a target with full_dynamic first, as the match key
// does.
bool in_jump(const dynamic* d) { return d->anomaly != nullptr; }

bool debug_or_cheats() { return DebugLog != nullptr || opt_cheats; }

// The order of the masks is the priority: with {34, 2, 64}, mask 2 is tried only if 34 selected
// nothing, and 64 only if both failed.
void select_nearest_chain(std::initializer_list<int> masks)
{
    for (int m : masks)
        if (radar_select_nearest(m)) return;
}

// Expects an action from 16 to 25; key_commands filters out the rest. Gun and missile actions only
// raise a request.
void act_on_bound(int32_t action, dynamic* craft, craft_slot* s)
{
    switch (action) {
    case 16:  // HatMode
        // The guard keeps a repeated action from flipping the mode straight back: after a toggle
        // it stands at 0.25, and further toggles are ignored until it is no longer above zero.
        if (!(key_repeat_guard[10] > 0.0f)) {
            key_repeat_guard[10] = 0.25f;
            hat_mode_toggle();
        }
        break;
    case 17: player_gun_request = 1; break;
    case 18: player_missile_request = 1; break;
    case 19: radar_cycle_target(1); break;
    case 20: radar_cycle_target(2); break;
    case 21:
        if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) radar_get_ahead_target();
        else radar_select_nearest(64);
        break;
    case 22: select_nearest_chain({34, 2, 64}); break;
    case 23: select_nearest_chain({35, 3, 1}); break;
    case 24: radar_get_ahead_target(); break;
    case 25:
        weapons_arm(craft);
        hud_missile_cycle(0);
        break;
    default: break;
    }
}

// Shift+9: return to space from a surface, planetfall or a jump in space.
// True when the pass ends.
bool planetfall_or_jump(dynamic* craft, craft_slot* s)
{
    // A region of nonzero kind counts as a surface. No region at all is treated like space and
    // falls through to the planetfall and jump branch.
    if (craft->region_ptr && region_kind(craft->region_ptr) != 0) {
        if (dynamic_is_immobile(craft)) return false;
        // Only a command craft is held to the power test, which also needs papi to exist; any
        // other craft passes it.
        const bool powered = !dynamic_is_command_craft(craft) || (papi && papi_system_power(papi, 3) > 4);
        // Without papi the career counts as 0, which is one of the three values allowed to leave.
        // When a condition in the next test fails, the key does nothing and gives no message.
        const int loc = papi ? papi->career : 0;
        if (!s->kind_flags[KIND_FLAG_OTHER_CRAFT] && !craft->tractor_holder && powered &&
            (loc == 0 || loc == 2 || loc == 9)) {
            // The test is on height above the ground, not on z alone: at z 1200 over ground at
            // 300, the 900 between them is compared with the ceiling. Cheats skip the limit.
            if (!opt_cheats && craft->position.z - planet_ground_height(&craft->position) < dynamic_ceiling_altitude(craft))
                say(0, "TRANSIT_RTS_TOO_LOW", "BEEP01.WAV", 1000, 0);
            else
                ask(msg_lookup("MAINLOOP_RETURN_TO_SPACE?"), 13);
        }
        return false;
    }
    // A planetary target turns the key into a planetfall question and ends the pass. Any other
    // case in space, including a craft already in a jump, goes to jump_request.
    if (s->selected_target && !in_jump(craft) && info_object_is_planetary(s->selected_target)) {
        ask("Establish PlanetFall Y/N?", 12);
        return true;
    }
    jump_request(craft);
    return false;
}

// The previous/next keys (, and .) by the active display.
void cycle_key(craft_slot* s, int step)
{
    const int active = s->display_stepped;  // 0 none, 1 left, 2 right
    // The key steps radar targets when no display is active or the active one has nothing of its
    // own to step. The 1 and 2 passed are the same arguments the bound actions 19 and 20 use.
    if (active == 0 || (active == 1 && s->left_display != 1 && s->left_display != 3) ||
        (active == 2 && s->right_display == 1)) {
        radar_cycle_target(step < 0 ? 1 : 2);
    } else if (active == 2) {
        const int mode = s->right_display;
        // The counter is a byte and wraps: stepping back from 0 gives 255. The mode test keeps the
        // index inside the eight counters.
        if (mode < 8) s->right_counters[1][mode] = uint8_t(s->right_counters[1][mode] + step);
    } else if (active == 1 && s->left_display == 3) {
        s->left_counters[1][3] = uint8_t(s->left_counters[1][3] + step);
    } else if (active == 1 && s->left_display == 1) {
        // The route panel: the set's selected waypoint steps back, or the
        // executing one moves on.
        if (waypoint_set* w = waypoint_set_of(s)) {
            if (step < 0) waypoint_advance(waypoint_set_index(w), false);
            else route_next_waypoint(w);
        }
    }
}

// X on the route panel deletes the waypoint being flown.
bool route_delete_key(craft_slot* s)
{
    // False hands the key back to the caller, which then clears the target instead; true means the
    // press was used on the route.
    if (s->display_stepped != 1 || s->left_display != 1) return false;
    waypoint_set* w = waypoint_set_of(s);
    if (!w) return false;
    // The delete call receives only the set's index, so the waypoint to remove is picked by moving
    // the selection onto the executing one first. Reversing these two lines would act on whatever
    // was selected before.
    w->selected = w->executing;
    waypoint_delete_current(waypoint_set_index(w));
    return true;
}

void shift_cycle_key(craft_slot* s, int step)
{
    const int active = s->display_stepped;
    if (active == 0) radar_cycle_target(3);
    else if (active == 1 && s->left_display == 0) radar_cycle_target(3);
    // A command craft showing right display 5 stops here, so its counters are left alone.
    if (dynamic_is_command_craft(s) && s->right_display == 5) return;
    const int mode = s->right_display;
    if (mode == 1) radar_cycle_target(3);
    if (mode < 8) {
        // The first counter steps and the second, which cycle_key steps, restarts at 0. Stepping
        // from 2 with the second at 5 leaves 3 and 0.
        s->right_counters[0][mode] = uint8_t(s->right_counters[0][mode] + step);
        s->right_counters[1][mode] = 0;
    }
}

// Any nonzero value becomes 0, not just 1, so the result is a strict 0 or 1.
void toggle(uint8_t& b) { b = b ? 0 : 1; }

// Autopilot on Ctrl+A.
void autopilot_key(dynamic* craft, craft_slot* s)
{
    if (s->launch_state == LAUNCH_POD_OUT) return;
    // In orbit the switching is skipped and the autopilot bits stay as they are, apart from the
    // landing rule below.
    if (!s->orbit_state) {
        if (s->autopilot & 1) {
            // Both low bits go together, because bit 2 is not kept without bit 1: a value of 3
            // becomes 0.
            s->autopilot &= uint8_t(~3u);
        } else if (!dynamic_is_immobile(craft)) {
            craft_engines_start(craft);
            // Starting the engines can fail, so the autopilot comes on only if they are really
            // running afterwards.
            if (s->engines_running) {
                s->autopilot |= 1;
                // An idle craft gets the follow manoeuvre; one already under way is not disturbed.
                if (craft->manoeuvre == 0) craft->manoeuvre = MANOEUVRE_FOLLOW;
            }
        }
    }
    // Landing overrides the key: both bits are set again even if the branch above has just cleared
    // them.
    if (craft->tactical == TACTICAL_LAND) s->autopilot |= 3;
    if (DebugLog && debug_level >= 2)
        std::fprintf(DebugLog, "%s autopilot %s\n", info_object_label(craft), (s->autopilot & 1) ? "on" : "off");
}

// For a command craft, fighter or shuttle on a surface this is the take-off and landing key; in
// every other case it starts or stops the engines.
void engines_key(dynamic* craft, craft_slot* s)
{
    const bool surface = craft->region_ptr && region_kind(craft->region_ptr) != 0;
    const bool flyer = s->kind_flags[KIND_FLAG_COMMAND_CRAFT] || s->kind_flags[KIND_FLAG_FIGHTER] ||
                       s->kind_flags[KIND_FLAG_SHUTTLE];
    if (surface && flyer) {
        // A craft on the ground takes off, and one already landing breaks the landing off.
        if (craft->contact_flag || craft->tactical == TACTICAL_LAND) {
            if (!s->engines_running) craft_engines_start(craft);
            // The bits are cleared for both cases, and only a real take-off sets bit 1 again
            // below. Breaking off a landing therefore leaves the autopilot off.
            s->autopilot &= uint8_t(~3u);
            if (craft->tactical != TACTICAL_LAND) {
                dynamic_take_off(craft);
                s->autopilot = 1;
            }
            craft->tactical = TACTICAL_WAYFOLLOW;
        } else {
            craft->order = ORDER_HOLD;
            vec3d fwd, p;
            mat3f_column(&craft->orientation.rotation, &fwd, 0);
            // The landing point lies 5000 units along the craft's forward axis, with z then
            // replaced by the ground height there. From (1000, 0, 800) heading along x it is
            // (6000, 0, ground). The height must come after the addition, since it depends on the
            // new point.
            vec3d_scale(&p, &fwd, 5000.0f);
            vec3d_add(&craft->home_point, &craft->position, &p);
            craft->home_point.z = planet_ground_height(&craft->home_point);
            // The land state steers for the landing point: without it the
            // craft circles the last point it held over, never coming down.
            craft->hold_point = craft->home_point;
            craft->tactical = TACTICAL_LAND;
            // A plain assignment, so bit 2 is dropped if it was set.
            s->autopilot = 1;
            if (DebugLog)
                std::fprintf(DebugLog, "%s landing at:%08f,%08f,%08f from %f,%f\n", info_object_label(craft),
                             craft->home_point.x, craft->home_point.y, craft->home_point.z, craft->position.x,
                             craft->position.y);
        }
        return;
    }
    if (s->engines_running) craft_engines_stop(craft);
    else craft_engines_start(craft);
}

// Ctrl+F: fly to the selected target.
void fly_to_target(dynamic* craft, craft_slot* s)
{
    dynamic* t = s->selected_target;
    if (!t || dynamic_is_immobile(craft)) return;
    dynamic_set_target(craft, t);
    if (craft->manoeuvre == 0) craft->manoeuvre = MANOEUVRE_FOLLOW;
    if (info_object_is_planetary(t)) {
        // The craft is sent to a point off to the side, not straight at the planet: the unit
        // vector to the nav point is taken from the forward vector, and the result is scaled to
        // 8000 units. Heading (1, 0, 0) with the nav point along (0, 1, 0) gives an offset of
        // about (5657, -5657, 0), ahead of the craft but away from the planet.
        vec3d nav, to, fwd, d;
        dynamic_nav_point(t, &nav, 0);
        vec3d_sub(&to, &nav, &craft->position);
        vec3d_normalize(&to, &to);
        mat3f_column(&craft->orientation.rotation, &fwd, 0);
        vec3d_sub(&d, &fwd, &to);
        vec3d_normalize(&d, &d);
        vec3d_scale(&d, &d, 8000.0f);
        vec3d_add(&craft->ground_move, &craft->position, &d);
        craft->tactical = TACTICAL_ENTER_ORBIT;
    } else if (info_object_is_nav_site(t)) {
        // The order of the tests matters: a planetary target has been dealt with above, a nav site
        // is flown into, and whatever is left is pursued.
        craft->tactical = TACTICAL_COLLIDE;
    } else {
        craft->tactical = TACTICAL_PURSUE;
    }
}

// Ctrl+M: terrain following on and off.
void terrain_follow_key(dynamic* craft, craft_slot* s)
{
    // The mode can be switched only over a surface and with bit 1 of the autopilot clear.
    if (!craft->region_ptr || region_kind(craft->region_ptr) == 0 || (s->autopilot & 1)) return;
    // A clearance of zero or more means terrain following is on; -1 means off.
    if (craft->lookahead_clearance >= 0.0f) {
        craft->lookahead_clearance = -1.0f;
        return;
    }
    double ground = planet_ground_height(&craft->position);
    // Ground below zero counts as zero, so the clearance is measured from there. At z 450 over
    // ground at 120 the clearance is 330; over ground at -40 it is 450. A craft at or below z 0
    // does not switch the mode on.
    if (ground < 0.0) ground = 0.0;
    if (craft->position.z > 0.0) craft->lookahead_clearance = float(craft->position.z - ground);
}

// F: lift off from the ground.
void lift_off_key(dynamic* craft, craft_slot* s)
{
    if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) return;
    // A grounded craft in lift mode 1 is moved to 2, and only mode 2 gets past the next line. In
    // flight in mode 1, or in mode 0, the key does nothing.
    if (craft->contact_flag && s->lift_mode == 1 && !dynamic_is_immobile(craft)) s->lift_mode = 2;
    if (s->lift_mode != 2 || dynamic_is_immobile(craft)) return;
    // This must come before contact_flag is cleared below, or a grounded craft would miss its
    // forward thrust bit.
    if (craft->contact_flag) s->forward_thrust |= 1;
    if (dynamic_is_floating(craft)) {
        // A floating craft starts from exactly z 0, and the height is written to both the position
        // and the orientation's copy so that the two agree.
        craft->position.z = 0.0;
        object_moved(craft);
        craft->orientation.position.z = 0.0;
    }
    craft->takeoff_timer = 4000;
    craft->contact_flag = 0;
    // Back to mode 1, so the next press works only after the craft has touched the ground again.
    s->lift_mode = 1;
    craft->manoeuvre = 0;
    s->liftoff_values[0] = s->liftoff_values[1] = 0;
    // Lift and special aim exclude each other: this ends the aim mode, and the aim key sets
    // lift_mode to 0 while its mode is on.
    s->special_aim_mode = 0;
}

// F11: the next wing member of the player's craft in the external view.
void wing_view_next(dynamic* craft, craft_slot* s)
{
    // A watched craft that this player's craft does not lead is dropped, so the search starts
    // afresh instead of from an outsider.
    if (full_dynamic(watched_object) && watched_object->wing_leader != craft) watched_object = nullptr;
    dynamic* t = s->selected_target;
    // With nothing watched, a selected target from the wing is shown before the region's objects
    // are searched.
    if (!watched_object && full_dynamic(t) && t->wing_leader == craft) {
        watched_object = t;
        set_external_view(5, 2, 2.0f);
        return;
    }
    if (!craft->region_ptr) return;
    // The search starts after the camera object (the first led object when there is none).
    dynamic* first = nullptr;
    dynamic* next = nullptr;
    // With wing members A, B and C in list order, watching B gives C, and watching C finds nothing
    // after it and wraps to A. With nothing watched, the first member is taken. The watched object
    // is never a candidate itself, so a wing of one leaves the view unchanged.
    bool after = watched_object == nullptr;
    for (object_header* h = craft->region_ptr->objects; h && !next; h = h->next) {
        if (!(h->flags & OBJFLAG_DYNAMIC)) continue;
        dynamic* o = static_cast<dynamic*>(h);
        if (o == watched_object) {
            after = true;
            continue;
        }
        if (o->wing_leader != craft) continue;
        if (!first) first = o;
        if (after) next = o;
    }
    if (!next) next = first;
    if (!next) return;
    // In view state 31 the member becomes the selected target and the view stays as it is.
    if (view_state == 31) s->selected_target = next;
    else set_external_view(0, 2, 2.0f);
}

// The active combat mission's skip key: phase 2 ends at once when the
// mission allows it.
void acm_skip_key()
{
    // The refusals mirror acm_advance_key: this key acts in phase 2 and refuses phase 3, while the
    // other acts in phase 3 and refuses phase 2.
    switch (acm_state) {
    case 0: case 4: say(0, "SYS_ACM_NOT_ACTIVE", "BEEP01.WAV", 250, 0); break;
    case 1: say(0, "SYS_ACM_NOT_IN_THEATRE", "BEEP01.WAV", 250, 0); break;
    case 2:
        if (!acm_skip_enabled) {
            say(0, "SYS_ACM_NO_SKIP", "BEEP01.WAV", 1000, 0);
            break;
        }
        // The permission is used up before the tick, so another press in phase 2 is refused unless
        // the flag has been set again. Calling acm_tick directly handles the zeroed due time
        // within this pass.
        acm_skip_enabled = 0;
        acm_due_minute = 0;
        acm_tick();
        break;
    case 3: say(0, "SYS_ACM_RESOLVED", "BEEP01.WAV", 250, 0); break;
    default: break;
    }
}

// The advance key: a resolved mission (phase 3) ends now.
void acm_advance_key()
{
    switch (acm_state) {
    case 0: case 4: say(0, "MAINLOOP_NO_ACM", "BEEP01.WAV", 250, 0); break;
    case 1: case 2: say(0, "MAINLOOP_ACM_UNRESOLVED", "BEEP01.WAV", 250, 0); break;
    case 3:
        // The same two steps as a permitted skip, but without a permission flag: a resolved
        // mission can be closed at will.
        acm_due_minute = 0;
        acm_tick();
        break;
    default: break;
    }
}

// One key press; false when the pass ends.
bool key_command(int32_t code, dynamic* craft, craft_slot* s)
{
    // Codes are scan codes plus an offset for the modifier: Shift+9 is 110 (10 + 100), Alt+W is
    // 217 (17 + 200) and Ctrl+A is 430 (30 + 400). True lets key_commands go on to the next key. A
    // code with no case returns false, and so does the 0 of a round without a key, which is how
    // the loop normally ends.
    switch (code) {
    // --- targeting ---
    case 15: {
        // The priority list steps only while it is shown.
        if (hud_target_info_timer > 0) {
            // The position stays -1 when the selected target is not in the list, and the search
            // then starts at entry 0. Empty entries are skipped: with A, empty, B and A selected
            // the next is B, and from B the second loop wraps to A.
            int at = -1;
            for (int i = 0; i < 20; ++i)
                if (menu_priority_objects[i] && menu_priority_objects[i] == s->selected_target) at = i;
            dynamic* next = nullptr;
            for (int i = at + 1; i < 20 && !next; ++i) next = menu_priority_objects[i];
            if (!next || at < 0)
                for (int i = 0; i < 20 && !next; ++i) next = menu_priority_objects[i];
            if (next) s->selected_target = next;
        }
        hud_target_info_timer = 4000;
        return true;
    }
    case 21: radar_select_nearest(8); return true;
    case 22: select_nearest_chain({18, 16}); return true;
    case 24: select_nearest_chain({2, 64}); return true;
    case 25:
        if (s->selected_target) {
            menu_list_push_front(MENU_LIST_PRIORITY, s->selected_target);
            say(0, "SYS_PRIORITY_TARGET_ADDED", nullptr, 500, 0);
            sound_play("BEEP1.WAV", nullptr, craft, 0.0f, 1.0f, 0.0f);
        }
        return true;
    case 37: radar_select_nearest(64); return true;
    case 38: radar_select_nearest(3); return true;
    case 53: radar_get_ahead_target(); return true;
    case 43:
    case 86:
        if (!s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
            // A lock can be released without a target but set only with one.
            if (s->target_lock) s->target_lock = 0;
            else if (s->selected_target) s->target_lock = 1;
        }
        return true;
    case 45:
        if (!route_delete_key(s)) player_target_clear(craft);
        return true;
    case 145:
        if (dynamic_is_command_craft(craft) && s->target_entries) {
            for (int i = 0; i < COMMAND_CRAFT_TARGET_ENTRIES; ++i) target_slot_clear(&s->target_entries[i]);
            // On the route panel the route entry is cancelled; elsewhere the contact count is
            // reset and the radar is asked for a target again.
            if (s->display_stepped == 1 && s->left_display == 1) {
                hud_route_cancel();
            } else {
                target_slot_clear(&s->target_entries[0]);
                radar_contact_count = -1;
                radar_cycle_target(0);
            }
        }
        return true;
    case 50: {
        // The old match is cleared first and set again only for a different target. Pressing twice
        // on one target switches matching off, while a new target replaces the old one in a single
        // press.
        dynamic* old = craft->matched;
        craft->matched = nullptr;
        dynamic* t = s->selected_target;
        if (t && t != old && full_dynamic(t) && !in_jump(t)) craft->matched = t;
        return true;
    }
    case 425:
        if (full_dynamic(s->selected_target)) {
            s->selected_target->designation_timer = 300000;
            s->designated_target = s->selected_target;
            say(0, "SYS_TARGET_DESIGNATED", nullptr, 500, 0);
            sound_play("USE_TDU.WAV", nullptr, craft, 0.0f, 1.0f, 0.0f);
        }
        return true;
    case 51: cycle_key(s, -1); return true;
    case 52: cycle_key(s, 1); return true;
    case 151: shift_cycle_key(s, -1); return true;
    case 152: shift_cycle_key(s, 1); return true;
    // --- views and displays ---
    case 59: case 60: case 61: case 62: case 63: case 64:
        // F1 to F6 have the codes 59 to 64 and give cockpit views 1 to 6.
        if (s->launch_state != LAUNCH_POD_OUT) set_cockpit_view(code - 58);
        return true;
    case 65:
        // The view changes only if a target was found; otherwise the current view stays.
        if (radar_select_nearest(8)) set_external_view(5, 5, 2.0f);
        return true;
    case 66:
        if (radar_select_nearest(18) || radar_select_nearest(16)) set_external_view(5, 5, 2.0f);
        return true;
    case 67: set_external_view(0, 8, 2.0f); return true;
    case 68: set_external_view(5, 8, 2.0f); return true;
    case 87: wing_view_next(craft, s); return true;
    case 76:
        // Reset the external camera.
        camera_mode = 0;
        external_distance = 2.0f;
        external_yaw = external_pitch = external_roll = 0;
        return true;
    case 143: camera_extra_layer = !camera_extra_layer; return true;
    case 23: {
        hud_tracked_missile = nullptr;
        s->display_toggles[2] = 1;
        if (s->display_stepped == 2) {
            // With the right display active, 1 goes to 2, 4 flips its own flag and stays, and all
            // others, 2 included, go to 1. The copy is written only when the display has changed.
            const uint8_t before = s->right_display;
            if (before == 1) s->right_display = 2;
            else if (before == 4) toggle(s->display_toggle_4641);
            else s->right_display = 1;
            if (s->right_display != before) s->right_display_copy = s->right_display;
        } else if (s->right_display != 1 && s->right_display != 2) {
            s->right_display = 1;
        }
        return true;
    }
    case 47:
        // The panel is switched on before the shared handler runs, so a press on a hidden panel
        // both shows it and has its normal effect.
        if (s->display_toggles[2] == 0) s->display_toggles[2] = 1;
        right_display_key(s);
        return true;
    case 49:
        if (s->display_toggles[0] == 0) s->display_toggles[0] = 1;
        s->display_key = 1;
        // The first press only makes the left display active; later presses step it.
        if (s->display_stepped == 1) s->left_display = uint8_t(s->left_display + 1);
        else s->display_stepped = 1;
        return true;
    case 147:
        hud_tracked_missile = nullptr;
        toggle(s->display_toggles[2]);
        return true;
    case 149: toggle(s->display_toggles[0]); return true;
    case 120: toggle(s->display_toggles[1]); return true;
    case 20: radar_mode_cycle(craft); return true;
    case 35: radar_label_mode = (radar_label_mode + 1) % 8; return true;
    case 135: s->cockpit_mode[0] = uint8_t((s->cockpit_mode[0] + 1) % 8); return true;
    case 435: s->cockpit_mode[1] = uint8_t((s->cockpit_mode[1] + 1) % 8); return true;
    case 19: {
        // The mode counts down 3, 2, 1 and back to 3. A stored 0 also leads to 3.
        int v = s->sensor_mode - 1;
        if (v < 1) v = 3;
        s->sensor_mode = uint8_t(v);
        if (s->sensor_mode <= 1) {
            const bool surface = craft->region_ptr && region_kind(craft->region_ptr) != 0;
            // Entering mode 1 sets the value one below the upper limit that key 26 allows, which
            // is 19 on a surface and 26 in space.
            s->value_4234 = surface ? 18 : 25;
            s->left_display = 18;
        }
        return true;
    }
    case 26: {
        const bool surface = craft->region_ptr && region_kind(craft->region_ptr) != 0;
        if (s->value_4234 < (surface ? 19 : 26)) ++s->value_4234;
        return true;
    }
    case 27:
        // The last step down is from 11 to 10, so this key does not take the value below 10.
        if (s->value_4234 >= 11) --s->value_4234;
        return true;
    case 39: if (s->gun_level > 0) --s->gun_level; return true;
    case 40: if (s->gun_level < 10) ++s->gun_level; return true;
    case 139: if (s->second_level > 0) --s->second_level; return true;
    case 140: if (s->second_level < 10) ++s->second_level; return true;
    case 434: screenshot_request = 1; return true;
    // --- ship systems and flight ---
    case 28: player_gun_request = 1; return true;
    case 57:
        // The key clears the latch before making its request, which the mouse button and the bound
        // action do not do.
        player_missile_latch = 0;
        player_missile_request = 1;
        return true;
    case 14:
        weapons_arm(craft);
        hud_missile_cycle(0);
        return true;
    case 12:
    case 78:
        if (!s->kind_flags[KIND_FLAG_OTHER_CRAFT] && !s->kind_flags[KIND_FLAG_ON_FOOT]) ++s->throttle;
        return true;
    case 74:
        if (!s->kind_flags[KIND_FLAG_OTHER_CRAFT] && !s->kind_flags[KIND_FLAG_ON_FOOT]) --s->throttle;
        return true;
    case 46:
        // During a jump the tractor key does nothing and ends the pass.
        if (in_jump(craft)) return false;
        if (craft->tractor_target) {
            tractor_release(craft);
        } else {
            tractor_engage(craft);
            // Engaging may find nothing, so tractor_target is read again to see if it worked. A
            // tractor and a cloak are not used together: success here drops the cloak, and the
            // cloak key refuses while something is held.
            if (craft->tractor_target) cloak_disengage(craft);
            else if (dynamic_is_command_craft(craft)) say(0, "MAINLOOP_TRACTOR_FAIL", nullptr, 250, 0);
        }
        return true;
    case 446:
        if (dynamic_is_command_craft(craft) && !in_jump(craft)) {
            // Only states 0 and 2 answer the key; in any other state the press is ignored.
            if (craft->cloak_state == 2) cloak_disengage(craft);
            else if (craft->cloak_state == 0) {
                if (craft->tractor_target) say(0, "MAINLOOP_CLOAK_AND_TRACTOR", nullptr, 250, 0);
                else cloak_engage(craft);
            }
        }
        return true;
    case 36:
        if (info_emd_available(craft)) {
            // The bit is flipped first and taken back with a beep if the level is 20 or less.
            // Switching off skips the level test, so it works at any level.
            craft->object_flags ^= 0x80;
            if (craft->object_flags & 0x80) {
                if (info_emd_level(craft) <= 20) {
                    craft->object_flags &= uint8_t(~0x80u);
                    sound_play("BEEP01.WAV", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
                } else if (dynamic_is_command_craft(craft)) {
                    say_voiced(8, "VXV86STO", 500);
                }
            }
        }
        return true;
    case 431: {
        // A nonzero setting sends 4 and zero sends 2. The hit record that follows only feeds the
        // hit effect on the craft; it is zeroed first, so the fields not set here stay 0.
        player_set_shields(s->shield_setting ? 4 : 2, 0);
        hit_record hit{};
        vec3d_set(&hit.point, 1.0, 1.0, 1.0);
        hit.normal = hit.point;
        hit.size = 1;
        dynamic_hit_effect(craft, &hit);
        return true;
    }
    case 126: player_set_shields(3, 0); return true;
    case 127: player_set_shields(1, 0); return true;
    case 418: engines_key(craft, s); return true;
    case 618:
        if (player_self_destruct(false)) ask("Auto-Destruct and Eject Y/N ?", 8);
        return true;
    case 419:
        if (dynamic_is_command_craft(craft)) {
            if (s->reactor_running) craft_reactor_stop(craft);
            else craft_reactor_start(craft);
        }
        return true;
    case 420:
        if (dynamic_is_command_craft(craft)) {
            toggle(s->value_4651);
            if (s->value_4651) {
                // Weapons are armed only when the flag goes on; switching it off leaves them as
                // they are.
                weapons_arm(craft);
                say_voiced(8, "VXV87PTO", 500);
            }
        }
        return true;
    case 430: autopilot_key(craft, s); return true;
    case 530:
        if (s->launch_state == LAUNCH_POD_OUT) return true;
        // Bit 2 is flipped and brings bit 1 with it: 0 becomes 3, 1 becomes 3, and 3 goes back to
        // 1. During a landing both bits stay set.
        s->autopilot ^= 2;
        if (s->autopilot & 2) s->autopilot |= 1;
        if (craft->tactical == TACTICAL_LAND) s->autopilot |= 3;
        return true;
    case 433: fly_to_target(craft, s); return true;
    case 450: terrain_follow_key(craft, s); return true;
    case 33: lift_off_key(craft, s); return true;
    case 70:
        if (info_has_guns(craft) && !s->kind_flags[KIND_FLAG_OTHER_CRAFT]) toggle(s->special_aim_mode);
        if (s->special_aim_mode) s->lift_mode = 0;
        return true;
    case 436: roll_yaw_exchange = !roll_yaw_exchange; return true;
    case 218:
        if (!in_jump(craft)) player_exit_craft(craft->region_ptr, 0);
        return true;
    case 232:
        if (in_jump(craft)) sound_play("BEEP01.WAV", nullptr, nullptr, 0.0f, 1.0f, 0.0f);
        else if (!dynamic_is_immobile(craft)) dock_command(craft);
        return false;
    case 620:
        if (papi && papi->career == 0 && !dynamic_is_immobile(craft)) tow_request(craft);
        return true;
    case 636: controller_recentre(); return true;
    case 630: acm_skip_key(); return true;
    case 646: acm_advance_key(); return true;
    case 235: transit_hyperspace_check(); return true;
    case 336:
        if (opt_cheats) {
            transit_jump_to_nav();
            controller_recentre();
        }
        return true;
    // --- screens, menus, questions and sound ---
    case 1: menu_state = 11; return true;
    case 238:
        // Logistix runs aboard the command ship; flying a carried craft the
        // computer says so instead of leaving the key unanswered.
        if (view_state == 0) set_screen(18, nullptr, 20);
        else if (view_state == 6 || view_state == 12 || view_state == 18)
            say(0, "MAINLOOP_NO_LOGISTIX", "BEEP01.WAV", 1000, 0);
        return false;
    case 246:
        set_screen(17, nullptr, 20);
        say_voiced(3, "VXV83ICM", 500);
        return false;
    case 250:
    case 150:
        set_screen(10, nullptr, 20);
        return false;
    case 219:
        if (!papi || papi->game_mode != 2) {
            set_screen(11, nullptr, 20);
            return false;
        }
        // In game mode 2 the key does not open the screen; with a debug log or cheats it switches
        // the pause instead.
        if (debug_or_cheats()) pause_count = pause_count ? 0 : 1;
        return true;
    case 220:
        if (view_state == 0) {
            set_screen(19, nullptr, 20);
            say_voiced(8, "VXV88DTO", 500);
        }
        return false;
    case 225:
        perscan_toggle();
        return true;
    case 231:
        if (!dynamic_is_command_craft(craft) || info_power_available(craft, 4, 5)) {
            tacops_open_local();
            if (dynamic_is_command_craft(craft)) say_voiced(8, "VXV88CTO", 500);
        } else {
            say_voiced(8, "VXV88BTO", 500);
        }
        return true;
    case 249:
        if (view_state == 0) {
            if (info_power_available(craft, 6, 5)) {
                set_screen(8, craft->region_ptr ? craft->region_ptr->key : nullptr, 0);
                say_voiced(4, "VXV82ONO", 500);
            } else {
                say_voiced(4, "VXV82MNO", 1000);
            }
        }
        return false;
    case 234:
        if (!papi || papi->game_mode != 2) active_screen = 25;
        return true;
    case 224:
        return_screen = 20;
        apply_options(0);
        // Read again after apply_options, so the time that call takes is not counted from the old
        // clock value.
        last_clock = clock_ms();
        return true;
    case 251: music_previous_track(); return true;
    case 252: music_next_track(); return true;
    case 216:
        // The question code depends on the session: 1 with cheats or a debug log at level 2 or
        // more, otherwise 18. No question is asked in camera sequence state 4.
        if (camera_sequence_state != 4) ask(msg_lookup("MAINLOOP_QUIT?"), (debug_level >= 2 && DebugLog) || opt_cheats ? 1 : 18);
        return true;
    case 69:
        if (!key_held(69)) {
            people_say(0, msg_lookup("MAINLOOP_PAUSED"), nullptr, 0, 15, 2);
        }
        return true;
    case 731:
        sound_close();
        sound_init();
        return true;
    // --- debug and cheats ---
    case 437:
        // Adding 6 modulo 7 steps back by one without going negative: 0 becomes 6 and 3 becomes 2.
        if (debug_or_cheats()) weather_condition_index = (weather_condition_index + 6) % 7;
        return true;
    case 438:
        if (debug_or_cheats()) weather_condition_index = (weather_condition_index + 1) % 7;
        return true;
    case 447: camera_debug_offsets_on = !camera_debug_offsets_on; return true;
    case 217:
        if (debug_or_cheats()) {
            dynamic* t = watched_object ? watched_object : s->selected_target;
            if (t) {
                dynamic_apply_hit_unshielded(t, 5, craft, "ALT-W", 1, 0);
            } else {
                // With no object to hit, the player's own craft takes the damage. Invulnerability
                // is lifted for this one call and then restored, so the setting itself is
                // unchanged.
                const int kept = opt_invulnerable;
                opt_invulnerable = 0;
                dynamic_apply_damage(craft, 1, craft, "ALT-W", 1, 0);
                opt_invulnerable = kept;
            }
        }
        return true;
    case 221:
        if (opt_cheats && watched_object) {
            if (full_dynamic(watched_object)) dynamic_blast(watched_object);
            else if (full_dynamic(s->selected_target)) dynamic_blast(s->selected_target);
        }
        return true;
    case 253:
        if (debug_or_cheats() && full_dynamic(s->selected_target)) {
            dynamic* t = s->selected_target;
            // The target is turned against the player: its race is changed, its wing and escort
            // ties are cut so that they no longer bind it, and the player's craft becomes its
            // target and order object.
            t->race = 10;
            object_moved(t);
            t->wing_leader = nullptr;
            t->escorted = nullptr;
            t->order_object = craft;
            dynamic_set_target(t, craft);
            radar_contact_count = -1;
        }
        return true;
    case 332:
        if (DebugLog && craft->region_ptr) {
            for (object_header* h = craft->region_ptr->objects; h; h = h->next) {
                if (!(h->flags & OBJFLAG_DYNAMIC)) continue;
                dynamic* o = static_cast<dynamic*>(h);
                if (o->presence != PRESENCE_IN_WORLD || !o->def) continue;
                // Objects of kind 20 are removed whoever owns them; those with flag 0x4000 are
                // spared if they belong to the player's craft.
                if (o->def->kind == 20 || ((o->def->flags & 0x4000) && o->owner != craft))
                    dynamic_kill(o, craft, 0, "debug command");
            }
            radar_contact_count = -1;
        }
        return true;
    case 334:
    case 335:
        if (debug_or_cheats() && craft->region_ptr) {
            dynamic* at = watched_object ? watched_object : craft;
            vec3d shell, pos;
            // The distance scales with the centre object's size: a radius of 10 puts the new craft
            // 500 to 5000 units away.
            vec3d_random_shell(&shell, 50.0 * at->radius, 500.0 * at->radius, 100);
            vec3d_add(&pos, &at->position, &shell);
            const bool one = code == 335;
            dynamic* made = region_create_wing(craft->region_ptr, one ? 17 : 1, 0, one ? 1 : crt_rand() % 3 + 1, &pos,
                                               &craft->position, ejectpod_class_pick(), s->selected_target, nullptr, 1, 0);
            // Code 335 passes a fixed 1 and selects what it made; 334 passes a random 1 to 3 and
            // leaves the selection alone.
            if (one && made) s->selected_target = made;
        }
        return true;
    case 633:
        if (debug_or_cheats() && full_dynamic(s->selected_target) && s->selected_target->slot_index < 0)
            dynamic_flee(s->selected_target, 26);
        return true;
    case 416:
        if ((!papi || papi->game_mode != 2) && ((debug_level >= 2 && DebugLog) || opt_cheats)) {
            // The game is saved first unless a profile save is already due; the profile is saved
            // in both cases.
            if (!save_profile_due()) save_game();
            save_profile(0);
        }
        return true;
    case 245:
        // The external camera's subject first, else the selected target.
        if (opt_cheats) cheat_kill_or_repair(external_view_on && watched_object ? watched_object : s->selected_target);
        return true;
    case 331:
        if (debug_or_cheats()) pause_count = pause_count ? 0 : 1;
        return true;
    case 462:
        if (debug_or_cheats()) cargo_pods_spawn();
        return true;
    case 662:
        if (debug_or_cheats()) cargo_pods_remove();
        return true;
    // --- consumed without an action ---
    case 17: case 34: case 117: case 233: case 287: case 288: case 444: case 534: case 551: case 552:
    // Returning true matters here: without these cases the codes would reach the default and end
    // the pass, leaving later keys unread in this frame.
    case 631: case 719:
        return true;
    default:
        // These are the codes of F1 to F10, 59 to 68, with the Alt offset of 200.
        if (code >= 259 && code <= 268) return true;
        return false;
    }
}

}  // namespace

void right_display_key(craft_slot* s)
{
    // While a missile is tracked the key only ends the tracking.
    if (hud_tracked_missile) {
        hud_tracked_missile = nullptr;
        return;
    }
    s->display_key = 2;
    if (s->display_stepped == 2) {
        const int mode = s->right_display;
        // The counters of the display being left are cleared before the step, so it starts from 0
        // when shown again. This has to use the old mode, hence its place ahead of the increment.
        if (mode < 8) s->right_counters[0][mode] = s->right_counters[1][mode] = 0;
        s->right_display = uint8_t(s->right_display + 1);
        s->right_display_copy = s->right_display;
    } else {
        // The first press only makes the right display active and does not step it.
        s->display_stepped = 2;
    }
}

// Runs one code straight through the switch, without the menu closing, digit keys or Shift+9
// handling of key_commands. False also when the player has no craft slot.
bool flight_key_command(int32_t code)
{
    craft_slot* s = craft_slot_of(player_object);
    return s ? key_command(code, player_object, s) : false;
}

void key_commands()
{
    dynamic* craft = player_object;
    craft_slot* s = craft_slot_of(craft);
    // Without a slot nothing is read at all, and the Alt state is not updated either.
    if (!s) return;
    // Requests last for one pass; the mouse, a bound action or a key below has to raise it again.
    player_missile_request = 0;
    // A lone Alt tap toggles mouse flight and the joystick's turret aim.
    const int alt = key_held(SC_LALT) ? 1 : 0;
    if (alt != alt_was_held) {
        alt_was_held = alt;
        if (alt) {
            other_key_pressed = 0;
        } else if (!other_key_pressed) {
            mouse_flight = !mouse_flight;
            joystick_turret_aim = !joystick_turret_aim;
        }
    }
    // The tap above flips both flags, and these controller tests then force off the one that does
    // not apply. A joystick keeps only the turret aim and a mouse only mouse flight.
    if (controller_state.kind != CONTROLLER_JOYSTICK) joystick_turret_aim = 0;
    SettingsFile& settings = game_settings();
    if (controller_state.kind == CONTROLLER_MOUSE) {
        if (mouse_flight && view_state != 32) {
            const int32_t wheel = settings.SettingsMouseWheel();
            if (wheel > 0) {
                weapons_arm(craft);
                hud_missile_cycle(0);
            } else if (wheel < 0) {
                weapons_arm(craft);
                hud_missile_cycle(1);
            }
            // An open menu blocks the two fire buttons, but the wheel and the middle button keep
            // working.
            if (menu_state == 0) {
                if (settings.mouse_snapshot.buttons[0] & 0x80) player_gun_request = 1;
                if (settings.mouse_snapshot.buttons[1] & 0x80) player_missile_request = 1;
            }
            if (settings.mouse_snapshot.buttons[2] & 0x80) select_nearest_chain({34, 2, 64});
        }
    } else {
        mouse_flight = 0;
    }
    if (!focus_lost) {
        // The first action comes from one call and the rest from the other, with 0 ending the
        // list. If the first call gives 0, the polled actions are not asked for in this pass.
        for (int32_t a = settings.SettingsNextAction(); a != 0; a = settings.SettingsNextPolledAction())
            if (a >= 16 && a <= 25) act_on_bound(a, craft, s);
    }
    // The latch is kept while a mouse button or bound action keeps asking for a missile, and
    // released by the first pass without such a request. Queued keys have not been read yet at
    // this point.
    if (player_missile_latch && !player_missile_request) player_missile_latch = 0;

    for (;;) {
        // Code and character are both taken before any test, so a round that is cut short by
        // continue uses up both.
        int32_t code = next_key();
        const int32_t ch = next_char();
        if (code != 0) {
            other_key_pressed = 1;
            if (!key_is_modifier(code)) {
                if (perscan_shown) {
                    // The key only hides the scanner, which resets its layout.
                    perscan_toggle();
                    continue;
                }
                if (menu_state == 0 && menu_root) menu_close_all();
            }
        }
        // Orders come first and can end the pass. The tactical screen comes next and replaces the
        // code, so the tests below see its result and not the key that was pressed.
        if (orders_key_dispatch(code, ch)) return;
        if (viewed_region) code = tacops_key(code, ch);
        // Scan codes 2 to 11 are the keys 1 to 9 and then 0, so key 1 is passed as 0 and key 0 as
        // 9.
        if (code >= 2 && code <= 11) {
            digit_key_command(craft, code - 2);
            continue;
        }
        if (code == 110) {
            if (planetfall_or_jump(craft, s)) return;
            continue;
        }
        if (!key_command(code, craft, s)) return;
    }
}
