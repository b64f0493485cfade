// The player's dock command, the flight-deck holding pattern, the
// completion of a docking with the asset manager's bookkeeping, the
// recovery of a towed craft and the screens opened after a docking.
#include <cstdio>
#include <cstring>

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "vxflight/world/alliance.h"
#include "vxflight/view/camera.h"
#include "vxflight/dynamics/capture.h"
#include "vxflight/world/class.h"
#include "vxflight/dynamics/dock.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/hud/info.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/people.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/world/score.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/waypoint.h"
#include "vxflight/shell/worldframe.h"

// Carries a docking from the player's command through to the screens that follow it. dock_command
// sorts the selected target by its label: a headquarters or station leads to the capture and
// delivery questions and then a screen, while another craft leads through transit_dock_slot to
// transit_dock_complete. A craft approaching the command craft passes the hold pattern first.
// Completion asks papi before it takes the craft out of its region, so a refused craft stays in
// flight. selected_dock_object is set by dock_command and read again by the questions, their
// answers and the station screen, so it has to survive until the player has answered.
dynamic* selected_dock_object = nullptr;
// Set by transit_target_label as a side effect when it finds a station. It points at the class
// variable's own text, not at a copy, and keeps the last station's name when a later label is
// something else.
const char* transit_docking_site = nullptr;

namespace {

constexpr const char* BEEP = "BEEP12.WAV";
constexpr int32_t CAPTURE_TIME_MS = 600000;

craft_slot* player_slot()
{
    return player_object ? craft_slot_of(player_object) : nullptr;
}

bool on_foot()
{
    const craft_slot* s = player_slot();
    return s && s->kind_flags[KIND_FLAG_ON_FOOT];
}

// Compares addresses, so it is false without a player object. transit_capture_query relies on that
// when it reads player_object after this test.
bool in_command_craft()
{
    return player_object == &craft_slots[SLOT_COMMAND_CRAFT];
}

// Gives slot_index as it stands, so the result alone does not prove that the object lives in
// craft_slots; is_player_slot does.
int slot_number(const dynamic* d)
{
    return d && (d->flags & OBJFLAG_DYNAMIC) ? d->slot_index : SLOT_NONE;
}

// The range test has to come before the table is indexed. The address comparison then rejects an
// object that carries a valid number but is not that entry of craft_slots.
bool is_player_slot(const dynamic* d)
{
    const int n = slot_number(d);
    return n >= 0 && n < CRAFT_SLOT_COUNT && d == &craft_slots[n];
}

// Gives -1 for a missing object or definition, which matches none of the kinds tested here.
int def_kind(const dynamic* d)
{
    return d && d->def ? d->def->kind : -1;
}

void set_current_group(int group, int index)
{
    if (!papi) return;
    papi->current_craft_kind = group;
    papi->current_craft_number = static_cast<int16_t>(index);
}

// A null name writes an empty string, and a long one is cut to the buffer with its terminator
// kept.
void set_station_name(const char* name)
{
    std::snprintf(dock_station_name, sizeof dock_station_name, "%s", name ? name : "");
}

// Capture time left on an object (ignored with the debug log).
bool capture_time_left(const dynamic* d)
{
    // With the debug log open the wait counts as over, whatever the timer holds.
    return !DebugLog && d->damage_timer > 0;
}

// After a docking at the headquarters or a station: the questions, else the
// screens by the selected object's label.
void after_station_dock(bool headquarters)
{
    people_clear();
    if (craft_slot* s = player_slot()) {
        const int n = static_cast<int>(s - craft_slots);
        set_current_group(craft_slot_group(n), craft_slot_group_index(n));
    }
    // Capture is asked before delivery because transit_capture puts the delivery question itself
    // once it has its answer. A question that was put returns true, and the screen then waits for
    // the answer handler.
    if (transit_capture_query()) return;
    if (transit_deliver_query()) return;
    if (headquarters) transit_enter_headquarters();
    else transit_enter_station();
}

// Works the label out afresh from selected_dock_object, since the answer arrives after
// dock_command has returned. Without a selected object, or with another label, no screen opens.
void go_on_by_label()
{
    switch (selected_dock_object ? transit_target_label(selected_dock_object) : DOCK_LABEL_NONE) {
    case DOCK_LABEL_HEADQUARTERS: transit_enter_headquarters(); break;
    case DOCK_LABEL_STATION: transit_enter_station(); break;
    default: break;
    }
}

// The player boards (or lands with) a craft of its own: the owner becomes
// the target and the docking runs at once.
void dock_with_own(dynamic* target)
{
    craft_slot* s = player_slot();
    if (!s) return;
    // Both fields must be set before the call: transit_dock_slot reads the owner to choose the
    // voice, and returns at once while the player's hold timer is not zero.
    s->owner = target;
    s->deck_hold_timer = 0;
    transit_dock_slot(static_cast<int>(s - craft_slots), target);
}

}  // namespace

// --- labels ----------------------------------------------------------------------------

const char* transit_dock_name(const dynamic* obj)
{
    // Each link of the chain is tested, and the tag before the text is read. Empty text counts as
    // no name, so a result that is not null has at least one character. It belongs to the class.
    if (!obj || !obj->cls) return nullptr;
    const class_var* v = object_class_find_var(obj->cls, 24);
    if (!v || !v->value || v->value->tag != CLASS_VALUE_STRING || !v->value->text || !*v->value->text)
        return nullptr;
    return v->value->text;
}

// The order of the tests decides the label: the player's own slots first, then planets, then the
// label text and last the definition's kind. A planetary object is therefore a planet even if its
// text matches the headquarters.
int transit_target_label(const dynamic* obj)
{
    if (!obj) return DOCK_LABEL_NONE;
    if ((obj->flags & OBJFLAG_DYNAMIC) && is_player_slot(obj)) {
        const int n = obj->slot_index;
        if (n == SLOT_COMMAND_CRAFT) return DOCK_LABEL_COMMAND_CRAFT;
        if (n >= SLOT_FIRST_SHUTTLE && n <= SLOT_LAST_SHUTTLE) return DOCK_LABEL_SHUTTLE;
        if (n >= SLOT_FIRST_OTHER_CRAFT && n <= SLOT_LAST_OTHER_CRAFT) return DOCK_LABEL_OTHER_CRAFT;
        if (n >= SLOT_FIRST_FIGHTER && n <= SLOT_LAST_FIGHTER) return DOCK_LABEL_FIGHTER;
    }
    if (info_object_is_planetary(obj)) return DOCK_LABEL_PLANET;
    const char* label = info_object_label_bare(obj);
    if (label && std::strcmp(label, HEADQUARTERS_LABEL) == 0) return DOCK_LABEL_HEADQUARTERS;
    // Reached by an object outside the slot table that carries the same text, so this label does
    // not prove that the target is craft_slots[SLOT_COMMAND_CRAFT].
    if (label && std::strcmp(label, "COMMAND CRAFT") == 0) return DOCK_LABEL_COMMAND_CRAFT;
    const int kind = def_kind(obj);
    // The kind alone is not enough: an object of these kinds without a dock name stays unlabelled,
    // and transit_docking_site is left untouched.
    if (kind == 24 || kind == 25 || kind == 26 || kind == 28) {
        if (const char* name = transit_dock_name(obj)) {
            transit_docking_site = name;
            return DOCK_LABEL_STATION;
        }
    }
    return DOCK_LABEL_NONE;
}

// --- checks -------------------------------------------------------------------------------

bool transit_dock_range_check()
{
    // With the debug log open the check passes before the target is even looked at.
    if (DebugLog) return true;
    craft_slot* s = player_slot();
    const dynamic* target = s ? s->selected_target : nullptr;
    if (!target) return false;
    vec3d d;
    vec3d_sub(&d, &s->position, &target->position);
    // The reach is measured between hulls, not centres. A craft of radius 30 and a target of
    // radius 270 give 500 + 30 + 270 = 800, so a centre distance of exactly 800 still passes; on
    // foot the same radii give 301. Comparing squares saves the square root.
    const double reach = (on_foot() ? 1.0 : 500.0) + s->radius + target->radius;
    const double dist2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (dist2 <= reach * reach) return true;
    transit_say_key(0, on_foot() ? "TRANSIT_FP_DOCK_RANGE_EXCEEDED" : "TRANSIT_DOCK_RANGE_EXCEEDED", BEEP, 1100);
    return false;
}

bool transit_dock_cloak_check()
{
    const craft_slot* s = player_slot();
    // A missing craft passes here; any cloak state other than CLOAK_OFF refuses, not just a full
    // cloak.
    if (!s || s->cloak_state == CLOAK_OFF) return true;
    transit_say_key(0, "TRANSIT_DOCK_CLOAKED", BEEP, 1100);
    return false;
}

// --- the dock command -------------------------------------------------------------------

void dock_command(dynamic* craft)
{
    // Null stands for the player's craft; a command for another object is ignored.
    if (craft && craft != player_object) return;
    craft_slot* s = player_slot();
    if (!s) return;
    dynamic* target = s->selected_target;
    if (!target) {
        transit_say(2, msg_lookup("VXV81KFO"), "VXV81KFO.WAV", 500);
        return;
    }
    if (!(target->flags & OBJFLAG_DYNAMIC)) return;
    // Stored before the validity tests, so a target that is refused below is remembered as well.
    selected_dock_object = target;
    bool valid = target->presence == PRESENCE_IN_WORLD;
    // A hostile target can be docked with only when bit 0 of its damage_flags is set and its
    // capture time has run out.
    if (valid && alliance_is_hostile(s, target, false))
        valid = (target->damage_flags & 1u) && !capture_time_left(target);
    if (valid) {
        const bool foot = on_foot();
        char text[256];
        // In the cases below, break leads to the invalid target message at the end, while return
        // means that the docking was handled or its refusal already dealt with.
        switch (transit_target_label(target)) {
        case DOCK_LABEL_HEADQUARTERS:
            if (foot) break;
            if (!transit_dock_range_check() || !transit_dock_cloak_check()) return;
            transit_say_key(0, in_command_craft() ? "TRANSIT_GHQ_DOCK_VX" : "TRANSIT_GHQ_DOCK_OTHER", nullptr, 1250);
            set_station_name(HEADQUARTERS_LABEL);
            after_station_dock(true);
            return;
        case DOCK_LABEL_STATION: {
            if (foot) break;
            if (!transit_dock_range_check() || !transit_dock_cloak_check()) return;
            const int kind = def_kind(target);
            // The command craft is turned away from kinds 24 and 25, which smaller craft may dock
            // with; kinds 26 and 28 stay open to it.
            if (in_command_craft() && (kind == 24 || kind == 25)) break;
            const char* name = transit_dock_name(target);
            if (!name) return;
            set_station_name(name);
            after_station_dock(false);
            return;
        }
        case DOCK_LABEL_COMMAND_CRAFT:
            if (in_command_craft()) break;
            // Boarding the command craft on foot skips the range and cloak checks that the other
            // dockings make, and skips the hold pattern too.
            if (foot) {
                s->owner = target;
                s->deck_hold_timer = 0;
                transit_dock_slot(SLOT_ON_FOOT, target);
                return;
            }
            if (!transit_dock_range_check() || !transit_dock_cloak_check()) return;
            transit_hold_pattern(static_cast<int>(s - craft_slots));
            return;
        case DOCK_LABEL_SHUTTLE:
            // Two kinds of player may enter a shuttle: an other craft, if the shuttle carries none
            // yet, and a person on foot, who skips that test. The message counts from 1, so the
            // first shuttle slot gives k = 0 and reads SC-1.
            if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
                const int k = target->slot_index - SLOT_FIRST_SHUTTLE;
                if (papi_shuttle_carried_craft(k) >= 0) {
                    std::snprintf(text, sizeof text, "SC-%d %s", k + 1, msg_lookup("TRANSIT_ATV_DOCK_CONFLICT"));
                    transit_say(0, text, nullptr, 1000);
                    return;
                }
            } else if (!foot) {
                break;
            }
            if (!transit_dock_range_check() || !transit_dock_cloak_check()) return;
            dock_with_own(target);
            return;
        case DOCK_LABEL_OTHER_CRAFT:
            if (!foot) break;
            if (!transit_dock_range_check() || !transit_dock_cloak_check()) return;
            dock_with_own(target);
            return;
        case DOCK_LABEL_FIGHTER:
            if (!foot) break;
            if (!transit_dock_range_check() || !transit_dock_cloak_check()) return;
            // A fighter that already has a pilot is refused without a message.
            if (papi_fighter_pilot(target->slot_index - SLOT_FIRST_FIGHTER) != PAPI_CREW_NONE) return;
            dock_with_own(target);
            return;
        default:
            // A slot craft gets here only if none of the cases above took its label. From the
            // command craft it is passed to dynamic_break_off instead of being refused; slot 0 is
            // left out.
            if (in_command_craft()) {
                const int n = slot_number(target);
                if (n >= 1 && n < CRAFT_SLOT_COUNT && is_player_slot(target)) {
                    dynamic_break_off(target);
                    return;
                }
            }
            break;
        }
    }
    transit_say_key(0, "TRANSIT_INVALID_DOCK_TARGET", BEEP, 500);
}

// --- the flight deck ---------------------------------------------------------------------

void transit_hold_pattern(int a)
{
    if (a < 0 || a >= CRAFT_SLOT_COUNT) return;
    craft_slot& s = craft_slots[a];
    const bool fighter = s.kind_flags[KIND_FLAG_FIGHTER] != 0;
    int32_t timer = 0;
    if (papi_system_power(papi, 14) != 5) {
        transit_say(1, msg_lookup("VXV96PCE"), "VXV96PCE.WAV", 500);
        timer += HOLD_LOW_POWER_MS;
    }
    // A fighter lands in its own bay (compartment 33 + slot) unless that is
    // whole, when the deck (55) counts; the other craft use the deck.
    int integrity = fighter ? papi_compartment_integrity(papi, 33 + a) : 100;
    if (integrity >= 50) integrity = papi_compartment_integrity(papi, 55);
    if (integrity < 50) {
        transit_say(5, msg_lookup("VXV89QCO"), "VXV89QCO.WAV", 1000);
        // The wait is the base less one step for each point of integrity, on top of a wait for low
        // power.
        timer += HOLD_BAY_DAMAGE_BASE_MS - integrity * HOLD_BAY_DAMAGE_STEP_MS;
    }
    if (timer != 0) {
        // Only the fighters' hold timers are counted down (fighter_slots_check):
        // a shuttle or other craft is waved off and asks again.
        char text[256];
        const char* group = fighter ? "FC" : s.kind_flags[KIND_FLAG_SHUTTLE] ? "SC" : "OV";
        // Fighters are announced by their slot number, the other groups by their index in the
        // group plus one.
        const int number = fighter ? a : craft_slot_group_index(a) + 1;
        std::snprintf(text, sizeof text, "%s-%d %s", group, number, msg_lookup("TRANSIT_HOLD_PATTERN"));
        if (fighter) s.deck_hold_timer = timer;
        transit_say(5, text, BEEP, 1000);
        return;
    }
    // transit_dock_slot tests the player's timer, not that of the craft docking, so a hold left on
    // the player would block this landing too.
    if (craft_slot* p = player_slot()) p->deck_hold_timer = 0;
    s.deck_hold_timer = 0;
    transit_dock_slot(a, &craft_slots[SLOT_COMMAND_CRAFT]);
}

// Counts the fighters' holds down by the frame time; zero means that no hold is running. A timer
// of 40 in a frame of 50 ms falls to -10 and has expired.
void fighter_slots_check()
{
    for (int n = SLOT_FIRST_FIGHTER; n <= SLOT_LAST_FIGHTER; ++n) {
        craft_slot& s = craft_slots[n];
        if (s.deck_hold_timer == 0) continue;
        s.deck_hold_timer -= frame_ms;
        if (s.deck_hold_timer > 0) continue;
        if (player_object == &s) {
            s.deck_hold_timer = 0;
            // Runs the deck tests again, so a deck that is still damaged starts a new hold instead
            // of letting the fighter in.
            transit_hold_pattern(n);
        } else {
            // Staying above zero keeps the slot in this loop: the next frame takes the 1 to zero
            // or below, and it is put back to 1.
            s.deck_hold_timer = 1;   // pending until the craft asks again
        }
    }
}

void transit_dock_slot(int slot, dynamic* carrier)
{
    if (slot < 0 || slot >= CRAFT_SLOT_COUNT || !carrier) return;
    const craft_slot* p = player_slot();
    if (p && p->deck_hold_timer != 0) return;
    craft_slot& s = craft_slots[slot];
    dynamic* cc = &craft_slots[SLOT_COMMAND_CRAFT];
    // Needs the owner to be set beforehand; dock_with_own does so for the player's craft.
    if (!s.kind_flags[KIND_FLAG_ON_FOOT] && s.owner == cc) transit_queue_voice("VXV14.WAV", 4000);
    // Fighters and shuttles complete with the command craft whatever carrier was passed; a person
    // on foot or an other craft uses the carrier given.
    if (s.kind_flags[KIND_FLAG_FIGHTER] || s.kind_flags[KIND_FLAG_SHUTTLE]) transit_dock_complete(cc, &s);
    else transit_dock_complete(carrier, &s);
}

// --- completion -----------------------------------------------------------------------------

bool transit_dock_complete(dynamic* c, dynamic* p)
{
    craft_slot* ps = p ? craft_slot_of(p) : nullptr;
    if (!c || !ps) return false;
    const int pn = static_cast<int>(ps - craft_slots);

    // 1.
    if (!is_player_slot(c)) {
        // The player's own craft at something outside the slot table goes back through
        // dock_command with c as its target. The result is false even if a screen opened, because
        // nothing was put aboard here.
        if (p == player_object) {
            ps->selected_target = c;
            dock_command(p);
            return false;
        }
        // A stolen craft that reaches such a carrier is lost: papi records a fighter or shuttle as
        // destroyed, and the slot takes the player's race and caste. It has to leave its region
        // before it is freed.
        if (ps->launch_state == LAUNCH_STOLEN_FLYING) {
            dynamic_clear_waypoints(p);
            ps->launch_state = LAUNCH_ABOARD;
            region_remove_object(ps->region_ptr, p, 0);
            ps->race = player_object ? player_object->race : ps->race;
            ps->caste = player_object ? player_object->caste : ps->caste;
            if (ps->kind_flags[KIND_FLAG_FIGHTER]) papi_fighter_destroyed(pn - SLOT_FIRST_FIGHTER);
            else if (ps->kind_flags[KIND_FLAG_SHUTTLE]) papi_shuttle_destroyed(pn - SLOT_FIRST_SHUTTLE);
            dynamic_free(p, 0);
            return true;
        }
    }

    // 2.
    const char* refusal = msg_lookup("TRANSIT_DOCK_FAILED");
    // Guards against docking twice, as a completed docking leaves this state behind. No message is
    // given.
    if (ps->launch_state == LAUNCH_ABOARD) return false;
    bool docked = false;
    // Read before the papi calls below, so the branches compare against where the commander was
    // before the docking.
    const int location = commander_ship_location();
    const craft_slot* cs = craft_slot_of(c);
    const int cn = cs ? static_cast<int>(cs - craft_slots) : SLOT_NONE;

    if (ps->kind_flags[KIND_FLAG_OTHER_CRAFT] && cs && cs->kind_flags[KIND_FLAG_SHUTTLE]) {
        // 3.
        const int n = pn - SLOT_FIRST_OTHER_CRAFT, k = cn - SLOT_FIRST_SHUTTLE;
        // The record holds the fuel divided by a million, so 250000000 is stored as 250. It is
        // written before papi is asked and stays written if papi refuses.
        papi_craft_record_fuel(3, n) = ps->fuel / 1000000;
        if (papi_shuttle_pick_up_other_craft(n, k) == 0) {
            docked = true;
            script_signal_docked(p, object_ref_id(c->region_ptr, c));
            // When the commander's location is 91 + n, the current craft becomes shuttle k, which
            // now carries this one. For n = 2 the location compared is 93.
            if (location == 91 + n) set_current_group(2, k);
        }
    } else if (ps->kind_flags[KIND_FLAG_FIGHTER]) {
        // 4.
        const int n = pn - SLOT_FIRST_FIGHTER;
        // A recovered pod cannot be refused, and no fuel is recorded for it.
        if (ps->launch_state == LAUNCH_POD_OUT) {
            transit_say(6, msg_lookup("VXV92AMO"), "VXV92AMO.WAV", 500);
            papi_fighter_evacpod_recovered(n);
            docked = true;
        } else {
            papi_craft_record_fuel(1, n) = ps->fuel / 1000000;
            const char* answer = papi_fighter_docked(n);
            // A null answer means accepted; otherwise it is the text spoken at the end in place of
            // the general refusal.
            if (answer) refusal = answer;
            else docked = true;
        }
        if (docked) {
            script_signal_docked(p, object_ref_id(c->region_ptr, c));
            if (location == 59 + n) set_current_group(0, 0);
        }
    } else if (ps->kind_flags[KIND_FLAG_SHUTTLE]) {
        // 5.
        const int n = pn - SLOT_FIRST_SHUTTLE;
        papi_craft_record_fuel(2, n) = ps->fuel / 1000000;
        const char* answer = papi_shuttle_docked(n);
        if (answer) {
            refusal = answer;
        } else {
            docked = true;
            const craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
            script_signal_docked(p, object_ref_id(ship.region_ptr, &ship));
            const int carried = papi_shuttle_carried_craft(n);
            // The commander may be in the shuttle or in the craft it carries. The test for carried
            // >= 0 keeps a shuttle without a load from matching location 90 through 91 - 1.
            if (location == 75 + n || (carried >= 0 && location == 91 + carried))
                set_current_group(0, 0);
        }
    } else if (ps->kind_flags[KIND_FLAG_ON_FOOT] && cs) {
        // 6. The commander boards the carrier.
        int to = -1, assignment = 0;
        // The tests use upper bounds only, so they depend on the slot order: command craft,
        // fighters, shuttles, other craft. Slot 3, if a fighter, gives location 61 and assignment
        // 747. A slot past the last range leaves to at -1 and the crew record untouched, yet the
        // boarding still counts.
        if (cn == SLOT_COMMAND_CRAFT) to = 3, assignment = 744;
        else if (cn <= SLOT_LAST_FIGHTER) to = 58 + cn, assignment = 744 + cn;
        else if (cn <= SLOT_LAST_SHUTTLE) to = 58 + cn, assignment = 825 + cn;
        else if (cn <= SLOT_LAST_OTHER_CRAFT) to = 58 + cn, assignment = 850 + cn;
        if (CrewMember* m = papi ? papi_crew_slot(papi, ps->crew_index) : nullptr; m && to >= 0) {
            papi_move_crew_to_location(papi, m, to);
            m->Assign(assignment);
            m->SetRegion(0);
            m->SetZone(0);
        }
        set_current_group(craft_slot_group(cn), craft_slot_group_index(cn));
        docked = true;
    }

    if (docked) {
        if (DebugLog && debug_level >= 2)
            std::fprintf(DebugLog, "%s docked with %s\n", info_object_label(p), info_object_label(c));
        // 7.
        dynamic_clear_waypoints(p);
        ps->launch_state = LAUNCH_ABOARD;
        // Must come before dynamic_free, so that the region does not keep an object that has been
        // released.
        region_remove_object(ps->region_ptr, p, 0);
        dynamic_order_tow(p, nullptr, 0, nullptr, 0);
        dynamic_free(p, 1);
        radar_contact_count = -1;
        // 8.
        if (p == player_object && cs) {
            if (ps->fp_character) {
                // The character keeps its body while aboard: the craft's
                // character owns it until the person leaves again.
                c->fp_character = ps->fp_character;
                // Clearing the pointer leaves the character with one owner. The model is let go as
                // well when it is the character's body, because it now travels with the character.
                ps->fp_character = nullptr;
                if (c->fp_character->body_model == ps->model) ps->model = nullptr;
            }
            player_switch_craft(cn);
            player_object = c;
        }
        return true;
    }
    // Also reached when no branch above took the pair, such as an other craft whose carrier is not
    // a shuttle. The craft stays in flight and is set to escort c.
    ps->order = ORDER_ESCORT;
    ps->tactical = TACTICAL_PURSUE;
    ps->wing_leader = c;
    transit_say(0, refusal, nullptr, 1000);
    return false;
}

// Docks the towed craft with the command craft, whichever craft the player is flying. Slot 0
// cannot be recovered. If transit_dock_complete refuses, its own message is followed by the one
// here.
void transit_recover()
{
    craft_slot* s = player_slot();
    dynamic* towed = s ? s->tractor_target : nullptr;
    const int n = slot_number(towed);
    if (towed && n > 0 && is_player_slot(towed) && towed->presence == PRESENCE_IN_WORLD &&
        transit_dock_complete(&craft_slots[SLOT_COMMAND_CRAFT], towed))
        return;
    transit_say_key(0, "TRANSIT_RECOVERY_FAILED", nullptr, 500);
}

// --- questions and screens --------------------------------------------------------------------

bool transit_capture_query()
{
    if (!in_command_craft() || !selected_dock_object) return false;
    const dynamic* d = selected_dock_object;
    if (!(d->damage_flags & 1u) || capture_time_left(d)) return false;
    // Both race and caste must match for the object to count as the player's own; a difference in
    // either still brings up the question.
    if (d->race == player_object->race && d->caste == player_object->caste) return false;
    const char* voices[3] = {BEEP, BEEP, nullptr};
    people_say(0, msg_lookup("TRANSIT_CAPTURE?"), voices, 1000, 15 | 0x100, 14);
    return true;
}

bool transit_deliver_query()
{
    const craft_slot* s = player_slot();
    if (!s || !s->tractor_target || !selected_dock_object) return false;
    if (!dynamic_can_transfer(s, s->tractor_target, selected_dock_object)) return false;
    people_say(0, msg_lookup("TRANSIT_DELIVER?"), nullptr, 1000, 15 | 0x100, 6);
    return true;
}

void transit_deliver(int answer)
{
    craft_slot* s = player_slot();
    if (answer && s && s->tractor_target) {
        // The score is taken first because it needs the towed object, which dynamic_vanish then
        // removes. A refusal skips both, and the screen opens either way.
        award_capture_score(s->tractor_target);
        dynamic_vanish(s->tractor_target);
    }
    go_on_by_label();
}

void transit_capture(int answer)
{
    if (!selected_dock_object) return;
    if (answer) {
        // Awarded before dynamic_capture runs, while the object has not yet been handed over.
        award_station_score(selected_dock_object);
        dynamic_capture(selected_dock_object, player_object);
    }
    // after_station_dock stopped at the capture question, so the delivery question gets its turn
    // here. If it is put, transit_deliver opens the screen instead.
    if (transit_deliver_query()) return;
    go_on_by_label();
}

// Clears prisoners and intruders off the command craft and settles the score for them. The first
// pass takes prisoners through visitor_remove, the second those still active in the detention
// hold; each is worth 2 points.
void visitor_cleanup_on_dock()
{
    if (!in_command_craft() || !papi) return;
    for (int slot = PAPI_FIRST_PRISONER; slot < PAPI_FIRST_INTRUDER; ++slot)
        if (visitor_remove(VISITOR_PRISONERS, -1, int16_t(slot))) papi->score += 2;
    for (int slot = PAPI_FIRST_PRISONER; slot < PAPI_FIRST_INTRUDER; ++slot) {
        const CrewMember* m = papi_crew_slot(papi, slot);
        if (!m || !m->IsActive() || m->GetLocationId() != CREW_AT_DETENTION_HOLD) continue;
        papi_remove_prisoner(papi, slot);
        papi->score += 2;
    }
    for (int slot = PAPI_FIRST_INTRUDER; slot < PAPI_FIRST_INTRUDER + PAPI_OCCUPANTS; ++slot) {
        if (!perscan_slot_active(slot)) continue;
        // A script's intruder leaves its list too: a node left behind would
        // later vacate whoever takes the slot next.
        if (!visitor_remove(VISITOR_INTRUDERS, -1, int16_t(slot))) papi_remove_intruder(papi, slot);
        papi->score -= 250;
        // Testing the upper 32 bits first lets a large sum pass whatever its lower half holds.
        // With 12000 the fine leaves 7000 and the score drops by 250; with exactly 5000 the money
        // stays and the score drops by 500 in all.
        if ((papi->money >> 32) != 0 || (papi->money & 0xFFFFFFFFu) > 5000) papi->money -= 5000;
        else papi->score -= 250;
    }
}

void transit_enter_headquarters()
{
    tacops_exit();
    visitor_cleanup_on_dock();
    if (in_command_craft() && papi && papi->game_mode == GAME_MODE_CAMPAIGN && craft_slots[0].career_end_minute > 0) {
        char text[16];
        // A week has 10080 minutes and the division drops the remainder: 30000 minutes past the
        // end give T2, and anything under a week gives T0.
        const int weeks = (papi_game_minutes(papi) - craft_slots[0].career_end_minute) / 10080;
        std::snprintf(text, sizeof text, "T%d", weeks);
        set_screen(17, text, SCREEN_FLIGHT);
        return;
    }
    people_clear();
    set_screen(1, nullptr, SCREEN_FLIGHT);
}

void transit_enter_station()
{
    tacops_exit();
    // Kind 26 alone gets the visitor cleanup and screen 5. Other kinds, or no selected object, get
    // screen 4.
    const bool station = def_kind(selected_dock_object) == 26;
    if (station) visitor_cleanup_on_dock();
    set_screen(station ? 5 : 4, nullptr, SCREEN_FLIGHT);
    people_clear();
}
