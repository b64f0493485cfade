// The 12-second game-time step and the per-frame watches of the player's
// craft: pending minutes into asset ticks, units held through the ticks,
// stolen craft launches, hull and shield maxima from the upgrades, the
// fighter crews' health reports, the power balance and designated targets.
#include <cstdio>

#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_systems.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/frontlink.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/world/region.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/shell/worldframe.h"

// Starts as the command station's id, so the first step does not announce a commander who has been
// there from the beginning.
int16_t previous_commander_location = 3;

namespace {

constexpr int LOCATION_COMMAND_STATION = 3;
constexpr int COMPARTMENT_SHIELD_GENERATOR = 52;

// The commander's ship location id, -1 when he or his location is missing.
int commander_location()
{
    CrewMember* c = papi ? papi_crew_slot(papi, 0) : nullptr;
    if (!c || !c->GetLocation()) return -1;
    return c->GetLocation()->GetId();
}

// Speaker 0 with a beep in place of a recorded voice, for texts that are put together at run time.
void say_beep(const char* text)
{
    const char* const voices[2] = {"BEEP01.WAV", nullptr};
    people_say(0, text, voices, 500, 15, 4);
}

// The units' records held (state 9) for the ticks, so that the asset
// manager leaves them alone; marked[i] remembers which.
void hold_units(bool marked[PAPI_UNITS])
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    for (int i = 0; i < PAPI_UNITS; ++i) {
        marked[i] = false;
        dynamic* u = i < DEPLOYED_UNITS ? ship.deployed[i] : nullptr;
        if (!u || papi->units[i].state != CRAFT_DEPLOYED) continue;
        // Standing on a surface takes a region of non-zero kind, contact and no tower. A unit with
        // a tower is therefore held even while it touches the ground.
        const bool on_ground = u->region_ptr && region_kind(u->region_ptr) != 0 && u->contact_flag && !u->tower;
        if (on_ground) continue;
        papi->units[i].state = CRAFT_OFFLINE;
        marked[i] = true;
    }
}

}  // namespace

// Has to run before vxf_elapse_time: it stores the location from before the ticks, which that
// function compares with the one after them.
void game_step_prepare()
{
    if (!player_object || !papi) return;
    const int loc = commander_location();
    if (loc >= 0) previous_commander_location = int16_t(loc);
    const int fighters = papi_fighter_count(papi);
    for (int i = 0; i < fighters && i < PAPI_FIGHTERS; ++i) {
        const craft_slot& s = craft_slots[SLOT_FIRST_FIGHTER + i];
        // A launched fighter's fuel lives in its slot, so the asset record is refreshed from there
        // before the ticks. The division drops the fraction: 45,999,999 becomes 45.
        if (s.launch_state != 0) papi->fighters[i].charge = int16_t(s.fuel / 1000000);
    }
}

void vxf_elapse_time()
{
    if (!player_object || !papi) return;
    PapiTimeRecords& t = papi_time_records(papi);
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    // 1. Exposure of a cloaked ship irradiates the first clean deck.
    if (ship.cloak_exposure > 379980 && crt_rand() % 20 == 0) {
        for (int deck : {1, 2, 0, 3})
            if (!papi_deck_irradiated(papi, deck)) {
                papi_irradiate_deck(papi, deck);
                break;
            }
    }
    // 2. Pending minutes become asset ticks, five per minute and one more.
    const int pending = t.pending_minutes > 0 ? t.pending_minutes : 0;
    const int ticks = pending * 60000 / 12000 + 1;
    game_minute += pending;
    // Cleared before the scripts and ticks run, so minutes that they add wait for the next step
    // instead of being lost.
    t.pending_minutes = 0;
    // 3. The mission scripts.
    script_tick();
    // 4-6. Units that are not standing on a surface are held through the ticks.
    bool marked[PAPI_UNITS];
    // Comes after the script tick, so the scripts still see the units' real states.
    hold_units(marked);
    bool lost = false;
    for (int i = 0; i < ticks; ++i) {
        // Only the game minute's phase tells of a lost ship; the boarders'
        // phase answers 5 for the fifth shuttle stolen.
        const int16_t phase = papi_tick_phase;
        // The loss is only remembered here. The remaining ticks still run and the held units get
        // their state back before the loss is acted on.
        if (papi_tick(papi) == PAPI_SHIP_LOST && phase == 0) lost = true;
    }
    for (int i = 0; i < PAPI_UNITS; ++i)
        if (marked[i]) papi->units[i].state = CRAFT_DEPLOYED;
    // 7. The ship was lost during the ticks.
    if (lost) player_ship_lost();
    // 8. The commander back on station.
    const int loc = commander_location();
    if (loc == LOCATION_COMMAND_STATION && previous_commander_location != LOCATION_COMMAND_STATION) {
        char text[256];
        std::snprintf(text, sizeof text, "%s %s", papi->player_name.c_str(), msg_lookup("MAINLOOP_CMDR_ONSTATION"));
        say_beep(text);
    }
    // 9. Stolen shuttles, then fighters, take off.
    bool commander_left = false;
    const int shuttles = papi_shuttle_count(papi);
    for (int i = 0; i < shuttles && i < PAPI_SHUTTLES; ++i) {
        craft_slot& s = craft_slots[SLOT_FIRST_SHUTTLE + i];
        // Moving launch_state on from LAUNCH_ABOARD is what keeps the same stolen craft from being
        // launched again at the next step.
        if (papi->shuttles[i].state != CRAFT_STOLEN || s.launch_state != LAUNCH_ABOARD) continue;
        s.launch_state = LAUNCH_STOLEN_WAITING;
        shuttle_launch_tick(i);
        // Shuttle i corresponds to location 75 + i, so a commander at 77 leaves with shuttle 2.
        // The fighters below count from 59 in the same way.
        if (loc == i + 75) commander_left = true;
    }
    const int fighters = papi_fighter_count(papi);
    for (int i = 0; i < fighters && i < PAPI_FIGHTERS; ++i) {
        craft_slot& s = craft_slots[SLOT_FIRST_FIGHTER + i];
        if (papi->fighters[i].state != CRAFT_STOLEN || s.launch_state != LAUNCH_ABOARD) continue;
        s.launch_state = LAUNCH_STOLEN_WAITING;
        fighter_launch_tick(i);
        if (loc == i + 59) commander_left = true;
    }
    // 10. The commander left aboard a stolen craft: the career ends.
    if (commander_left) {
        // Done after both loops, so the other stolen craft still take off and the screen is
        // requested once. The status is set before save_profile is called.
        set_screen(17, "S", 20);
        papi->status = 4;
        if (papi->game_mode != GAME_MODE_INSTANT_ACTION) save_profile(0);
    }
}

void game_step_finish()
{
    if (!player_object || !papi) return;
    if (DebugLog && debug_level >= 2)
        std::fprintf(DebugLog, "after elapse_time, gamer->status is %d\n", papi->status);
    for (int i = 0; i <= SLOT_LAST_OTHER_CRAFT; ++i)
        if (craft_slots[i].launch_state == LAUNCH_IN_WORLD) info_build_weapon_table(&craft_slots[i]);
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    const PapiTimeRecords& t = papi_time_records(papi);
    if (ship.launch_state != LAUNCH_ABOARD) {
        // An upgrade level adds 100 to the percentage: an output of 80 at level 2 gives 280.
        ship.consumption_divisor[1] = int16_t(papi_reactor_output(papi) + 100 * t.upgrade_levels[0]);
        ship.consumption_divisor[0] =
            int16_t(100 * t.upgrade_levels[1] + papi_compartment_integrity(papi, COMPARTMENT_SHIELD_GENERATOR));
        const object_def* def = ship.def;
        if (def) {
            // Level 0 gives the definition's hull, level 1 one and a half times and level 2 twice
            // that: 2000 becomes 3000 at level 1. The product is formed in 64 bits. Shields follow
            // the same rule, except that level 4 is a fixed 5000.
            const int32_t hull_max = int32_t((int64_t(t.upgrade_levels[2]) + 2) * def->hull / 2);
            const int32_t shield_max =
                t.upgrade_levels[3] == 4 ? 5000 : int32_t((int64_t(t.upgrade_levels[3]) + 2) * def->shields / 2);
            if (ship.hull_max != hull_max) {
                // A new maximum also restores the hull system to 100, so that old damage is not
                // carried over to the upgraded hull.
                papi->ship_systems[PAPI_HULL_SYSTEM].integrity = 100;
                ship.hull_max = ship.hull = hull_max;
            }
            // The hull is worked out anew from the integrity at each step: 75 percent of 3000
            // gives 2250. The shields are refilled only when their maximum changes and otherwise
            // keep their present value.
            ship.hull = int16_t(papi_compartment_integrity(papi, PAPI_HULL_SYSTEM) * ship.hull_max / 100);
            if (ship.shields_max != shield_max) ship.shields_max = ship.shields = shield_max;
        }
    }
    if (papi->status != 1) {
        // Zero means that the end has not been announced. The minute is stored plus one, so even
        // minute 0 leaves a non-zero mark and the screen is asked for once. Leaving status 1 arms
        // it again.
        ship.career_end_minute = 0;
    } else if (ship.career_end_minute == 0) {
        set_screen(17, "M", 20);
        ship.career_end_minute = papi_game_minutes(papi) + 1;
    }
}

void fighter_crew_watch()
{
    if (!papi) return;
    for (int i = 0; i < PAPI_FIGHTERS; ++i) {
        craft_slot& s = craft_slots[SLOT_FIRST_FIGHTER + i];
        if (s.launch_state != LAUNCH_IN_WORLD) continue;
        const int pilot = papi_pilot_aboard_fighter(papi, i);
        const int copilot = papi_copilot_aboard_fighter(papi, i);
        CrewMember* p = papi_station_occupant(papi, pilot);
        CrewMember* c = papi_station_occupant(papi, copilot);
        // An empty seat reads as health 0. For the pilot that is enough to act on; for the copilot
        // the test of c tells an empty seat from a dead occupant.
        const int pilot_health = p ? p->GetHealth() : 0;
        const int copilot_health = c ? c->GetHealth() : 0;
        if (pilot_health == 0) {
            // Station 255 means that no pilot's station was found: the craft is merely halted.
            // With a station but no health left in it, the craft is destroyed.
            if (pilot != 255) dynamic_kill(&s, nullptr, 0, "Pilot Ejection");
            else dynamic_halt(&s);
            continue;
        }
        if (c && copilot_health == 0 && player_object == &s) {
            char text[256];
            std::snprintf(text, sizeof text, "%s %s", info_object_label(&s), msg_lookup("MAINLOOP_COPILOT_DEAD"));
            say_beep(text);
            continue;
        }
        const bool commanding = player_object == &craft_slots[SLOT_COMMAND_CRAFT];
        // Reports at 50 percent or less, and only after a drop of at least 5 since the last one:
        // after a report at 48, 44 stays silent and 43 speaks.
        if (pilot_health < 51 && pilot_health <= s.reported_health[0] - 5) {
            char text[256];
            std::snprintf(text, sizeof text, "%s:%s %d%%", info_object_label(&s), msg_lookup("MAINLOOP_PILOT_LF"),
                          pilot_health);
            const char* const voices[2] = {"VXV15.WAV", nullptr};
            if (commanding) people_say(6, text, voices, 500, 15, 4);
            else if (player_object == &s) people_say(0, text, voices, 500, 15, 4);
            // Stored even when the player is in neither craft and hears nothing, so a later change
            // of craft does not bring up an old drop.
            s.reported_health[0] = int16_t(pilot_health);
        }
        // A dead copilot gets here too when the player is not in this fighter, and is then
        // reported with 0%. Only the command craft hears the line.
        if (c && copilot_health < 51 && copilot_health <= s.reported_health[1] - 5) {
            char text[256];
            std::snprintf(text, sizeof text, "%s:%s %d%%", info_object_label(&s), msg_lookup("MAINLOOP_COPILOT_LF"),
                          copilot_health);
            const char* const voices[2] = {"VXV15.WAV", nullptr};
            if (commanding) people_say(6, text, voices, 500, 15, 4);
            s.reported_health[1] = int16_t(copilot_health);
        }
    }
}

void power_balance_check()
{
    // Bit 15 is the sign of a 16-bit value: a surplus of -1 has it set, 5 does not. Power is
    // rebalanced only on a shortage.
    if (papi && (papi_power_surplus(papi) & 0x8000)) papi_rebalance_power(papi);
}
