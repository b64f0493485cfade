// Fleet command-and-control: whether the player may command the fleet,
// decided anew every frame from the rank and career standing, the officers
// on station, four ship compartments and the power of two systems. The
// reasons it is off are kept for the fleet-orders menu; losing command for
// rank or standing sends the fleet home; every change is announced.

#include <cstdio>

#include "player_assets/papi.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

int32_t fleet_command_level = 0;
const char* fleet_command_reasons[FLEET_COMMAND_REASONS] = {};
int32_t fleet_command_reason_count = 0;

namespace {

// Crew posts and ship systems the decision rests on.
constexpr int CREW_PLAYER = 0, CREW_COMMUNICATIONS = 3, CREW_TACTICAL = 8;
constexpr int COMPARTMENT_NAVITRON = 2, COMPARTMENT_COMPUTER = 3, COMPARTMENT_COMMLINK = 4,
              COMPARTMENT_TACTICAL = 12;
constexpr int POWER_TACTICAL = 4, POWER_NAVIGATION = 6;
constexpr int COMPARTMENT_FIT = 90;   // percent
constexpr int CAREER_COMMANDER = 0, CAREER_ENDED_BY_SERVICE = 1;
// Bit 3 of the player-orders byte: under the player's fleet command.
constexpr uint8_t UNDER_FLEET_COMMAND = 0x08;

void reason(const char* key)
{
    if (fleet_command_reason_count < FLEET_COMMAND_REASONS)
        fleet_command_reasons[fleet_command_reason_count++] = msg_lookup(key);
}

bool compartment_fit(int n) { return papi_compartment_integrity(papi, n) >= COMPARTMENT_FIT; }

// Castes whose craft need no tactical officer.
bool caste_without_tactical_officer(int caste)
{
    switch (caste) {
    case 1: case 3: case 5: case 9: case 11: case 13: case 15: return true;
    default: return false;
    }
}

void send_fleet_home()
{
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r))
        for (object_header* o = r->objects; o; o = o->next) {
            dynamic* d = static_cast<dynamic*>(o);
            if (d->system_control[SYSCTL_PLAYER_ORDERS] & UNDER_FLEET_COMMAND) dynamic_rtb(d);
        }
}

}  // namespace

void info_fleet_command_update()
{
    for (const char*& r : fleet_command_reasons) r = nullptr;
    if (opt_cheats) {
        fleet_command_level = 2;
        return;
    }
    fleet_command_reason_count = 0;
    const int32_t previous = fleet_command_level;
    fleet_command_level = 0;
    if (!fleet_command_override) {
        const int career = papi ? papi->career : CAREER_COMMANDER;
        if (!(player_object && dynamic_is_command_craft(player_object)) && career != CAREER_COMMANDER) {
            reason("SYS_FLEETC&C_NEED_RANK");
            return;
        }
        if (!papi || papi->rank <= 1) reason("SYS_FLEETC&C_NEED_RANK");
        if (papi && papi->status == CAREER_ENDED_BY_SERVICE && craft_slots[SLOT_COMMAND_CRAFT].career_end_minute != 0)
            reason("SYS_FLEETC&C_CMA");
        if (fleet_command_reason_count > 0 && previous != 0) send_fleet_home();

        if (!info_crew_on_station(CREW_PLAYER)) reason("SYS_FLEETC&C_AE_OFFSTATION");
        if (!info_crew_active(CREW_COMMUNICATIONS)) reason("SYS_FLEETC&C_NEED_CMO");
        else if (!info_crew_on_station(CREW_COMMUNICATIONS)) reason("SYS_FLEETC&C_CMO_OFFSTATION");
        if (!(player_object && caste_without_tactical_officer(player_object->caste))) {
            if (!info_crew_active(CREW_TACTICAL)) reason("SYS_FLEETC&C_NEED_TO");
            else if (!info_crew_on_station(CREW_TACTICAL)) reason("SYS_FLEETC&C_TO_OFFSTATION");
        }

        if (!compartment_fit(COMPARTMENT_COMPUTER)) reason("SYS_FLEETC&C_NEED_COMPUTER");
        if (!compartment_fit(COMPARTMENT_COMMLINK)) reason("SYS_FLEETC&C_NEED_COMMLINK");
        if (!compartment_fit(COMPARTMENT_TACTICAL)) reason("SYS_FLEETC&C_NEED_TACTICAL");
        if (!compartment_fit(COMPARTMENT_NAVITRON)) reason("SYS_FLEETC&C_NEED_NAVITRON");
        if (papi_system_power(papi, POWER_TACTICAL) == 0) reason("SYS_FLEETC&C_TACT_NEED_POWER");
        if (papi_system_power(papi, POWER_NAVIGATION) == 0) reason("SYS_FLEETC&C_NAV_NEED_POWER");
    }
    if (fleet_command_reason_count == 0) fleet_command_level = 1;
    if (fleet_command_level != previous) {
        radar_contact_count = -1;
        static const char* const voices[] = {"BEEP12.WAV", nullptr};
        const char* text = msg_lookup(fleet_command_level ? "SYS_FLEETC&C_ON" : "SYS_FLEETC&C_OFF");
        // The announcement is also kept in the debug log, where the crew
        // messages of a run can be read back afterwards.
        if (DebugLog && debug_level > 1) std::fprintf(DebugLog, "fleet command: %s\n", text);
        people_say(0, text, voices, 1000, 15, 0);
    }
}
