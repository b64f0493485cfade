#include "player_assets/papi.h"

#include <cstdio>

#include "player_assets/crewmember.h"
#include "player_assets/papi_crew.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi_util.h"
#include "host/win/files.h"
#include "vxflight/shell/vxmain.h"

PlayerAssets* papi = nullptr;

PlayerAssets::~PlayerAssets()
{
    for (CrewMember* c : crew) delete c;
}

PlayerAssets* papi_reset()
{
    PlayerAssets* p = new PlayerAssets;
    load_game_data();
    return p;
}

void papi_destroy(PlayerAssets* p)
{
    if (!p) return;
    for (CrewMember*& c : p->crew) {
        delete c;
        c = nullptr;
    }
    p->messages.clear();
}

int papi_load_profile(PlayerAssets* /*p*/)
{
    return 1;
}

void papi_new_game(PlayerAssets* p, int n)
{
    if (!p) return;
    p->status = 0;
    p->game_minutes = static_cast<int32_t>(game_time_from_date(4, 4, 3035, 21, 0));
    p->profile_slot = static_cast<int16_t>(n);
    if (p->ship_model.empty()) p->ship_model = "icmk2.3d";
    p->asset_class = "NONE";
    p->start_region = "EARTHZ";
    p->launch_base = "FLEETCOMHQ";
    p->launch_zone.clear();
    p->launch_scene.clear();
    p->start_object.clear();
    p->start_object_zone.clear();
    p->race = 1;
    p->caste = 2;
    p->rank = 0;
    if (p->player_name.empty()) p->player_name = "John Doe";
    p->pilot_name = p->player_name;
    p->current_craft_kind = 0;
    p->current_craft_number = 0;
    p->hull_integrity = 100;
    papi_crew_demo_fill(p);
    // The scenario a new career of the commander plays.
    p->career = 0;
    p->scenario_file = "cmdr_R0000";
}

int32_t papi_game_minutes(const PlayerAssets* p)
{
    return p ? p->game_minutes : 0;
}

namespace {
// Days from 1 January 1970 of a Gregorian date.
int64_t days_from_civil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
}  // namespace

uint32_t game_time_from_date(int day, int month, int year, int hour, int minute)
{
    const int64_t days = days_from_civil(year - 1024, month, day) - days_from_civil(3000 - 1024, 1, 1);
    return static_cast<uint32_t>(days * 1440 + hour * 60 + minute);
}

int papi_rank_caste_code(const PlayerAssets* p)
{
    return p ? p->caste : 0;
}

int papi_hull_integrity(const PlayerAssets* p)
{
    return p ? p->hull_integrity : 0;
}

int papi_craft_hull_integrity(const PlayerAssets* p, int, int)
{
    return p ? 100 : 0;
}

int papi_craft_fuel(const PlayerAssets* p, int, int)
{
    return p ? 100 : 0;
}

void papi_store_player_settings(PlayerAssets*) {}

int papi_item_count(PlayerAssets* p, int kind)
{
    if (!p || kind < 0 || kind >= PAPI_ITEM_KINDS) return 0;
    return p->items[kind];
}

int papi_move_items(PlayerAssets* p, int kind, int n)
{
    if (!p || kind < 0 || kind >= PAPI_ITEM_KINDS) return n;
    if (n < 0 && -n > p->items[kind]) {
        const int moved = -p->items[kind];
        p->items[kind] = 0;
        return n - moved;
    }
    p->items[kind] += n;
    return 0;
}

int papi_system_power(PlayerAssets* p, int system)
{
    if (!p || system < 0 || system >= PAPI_POWER_VALUES) return 0;
    return p->values[system];
}

int papi_compartment_integrity(PlayerAssets* p, int compartment)
{
    if (!p || compartment < 0 || compartment >= PAPI_COMPARTMENTS) return 0;
    return p->compartment_integrity[compartment];
}

CrewMember* papi_crew_slot(PlayerAssets* p, int slot)
{
    if (!p || slot < 0 || slot >= PAPI_CREW_SLOTS) return nullptr;
    return p->crew[slot];
}

int papi_messages_rewind(PlayerAssets* p)
{
    return p ? static_cast<int>(p->messages.size()) : 0;
}

const PapiMessage* papi_message_current(PlayerAssets* p)
{
    if (!p || p->messages.empty()) return nullptr;
    return &p->messages.front();
}

void papi_message_drop(PlayerAssets* p)
{
    if (p && !p->messages.empty()) p->messages.erase(p->messages.begin());
}

int papi_intruders_added = 0;
int papi_intruder_location = 0;

void papi_add_intruder(int location)
{
    ++papi_intruders_added;
    papi_intruder_location = location;
}

void papi_reload_probe_slot(probe_slot*) {}

void papi_crew_move(CrewMember*, int, int, int) {}

void papi_crew_set_site(CrewMember*, int, int) {}

PapiTimeRecords& papi_time_records(PlayerAssets* p)
{
    return p->time_records;
}

int (*papi_tick_hook)(PlayerAssets*) = nullptr;

namespace {
// The tick's phase, 0-4; not part of the object image.
int16_t papi_tick_phase = 0;
}  // namespace

int papi_tick(PlayerAssets* p)
{
    if (papi_tick_hook) return papi_tick_hook(p);
    // Five calls make a game minute; the first of each cycle moves the clock.
    if (papi_tick_phase == 0 && p) ++p->game_minutes;
    papi_tick_phase = int16_t((papi_tick_phase + 1) % 5);
    return 0;
}
int papi_deck_occupied(PlayerAssets*, int) { return 0; }
void papi_deck_locations_pass(PlayerAssets*, int) {}
int papi_reactor_output(PlayerAssets*) { return 100; }
int papi_fighter_count(PlayerAssets* p) { return p ? p->time_records.fighter_count : 0; }
int papi_shuttle_count(PlayerAssets* p) { return p ? p->time_records.shuttle_count : 0; }

int papi_pilot_aboard_fighter(PlayerAssets* p, int fighter)
{
    return p && fighter >= 0 && fighter < PAPI_FIGHTERS ? p->time_records.fighter_pilot[fighter] : 255;
}

int papi_copilot_aboard_fighter(PlayerAssets* p, int fighter)
{
    return p && fighter >= 0 && fighter < PAPI_FIGHTERS ? p->time_records.fighter_copilot[fighter] : 255;
}
int papi_power_surplus(PlayerAssets*) { return 0; }
void papi_rebalance_power(PlayerAssets*) {}

void papi_add_violations(PlayerAssets* p, int count)
{
    if (p) p->time_records.violations += count;
}

// --- what the computer screens read ------------------------------------------------

int papi_repair_team_assignment(const PlayerAssets* p, int team)
{
    if (!p || team < 0 || team >= PAPI_REPAIR_TEAMS) return PAPI_NO_ASSIGNMENT;
    return p->repair_team_assignment[team];
}

uint32_t papi_system_repair_time(const PlayerAssets* p, int system)
{
    if (!p || system < 0 || system >= PAPI_SYSTEM_NUMBERS) return 0;
    return p->system_repair_end[system];
}


void papi_set_destination(PlayerAssets* p, const char* text)
{
    if (!p) return;
    p->current_destination.assign(text ? text : "");
    if (p->current_destination.size() > 11) p->current_destination.resize(11);
}

void papi_select_market(PlayerAssets* p, int base)
{
    if (p && base >= 0) p->market = base;
}

int papi_count_repair_teams(const PlayerAssets* p, int system)
{
    if (!p) return 0;
    int n = 0;
    for (int16_t a : p->repair_team_assignment) n += a == system;
    return n;
}

void papi_change_repair_teams(PlayerAssets* p, int system, int change)
{
    if (!p) return;
    for (int16_t& a : p->repair_team_assignment) {
        if (change < 0 && a == system) {
            a = PAPI_NO_ASSIGNMENT;
            ++change;
        } else if (change > 0 && a == PAPI_NO_ASSIGNMENT) {
            a = int16_t(system);
            --change;
        }
    }
}

int papi_system_repair_mode(const PlayerAssets*, int) { return 0; }

// --- the event log ----------------------------------------------------------------

bool papi_event_log_append(const std::string& bytes)
{
    const std::string folder = (game_folder().empty() ? std::string(".") : game_folder()) + "\\save";
    const std::string path = folder + "\\player.log";
    std::string log;
    if (files_exists(path.c_str()) && !files_read_all(path.c_str(), log)) return false;
    log += bytes;
    files_make_folders(folder.c_str());
    return files_write_atomic(path.c_str(), log.data(), log.size());
}

void papi_log_date_header()
{
    std::string lines = "[";
    lines += format_game_date(uint32_t(papi_game_minutes(papi)));
    lines += "]";
    lines += '\0';
    lines += " ";
    lines += '\0';
    papi_event_log_append(lines);
}
