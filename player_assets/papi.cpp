#include "player_assets/papi.h"

#include "host/win/files.h"
#include "player_assets/crewmember.h"

PlayerAssets* papi = nullptr;

namespace {
std::string g_game_folder;
}

PlayerAssets* papi_reset()
{
    return new PlayerAssets;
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

void papi_new_game(PlayerAssets* p, int /*n*/)
{
    if (!p) return;
    p->status = 0;
    p->game_minutes = 0;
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

int load_assets_ini()
{
    return 0;
}

void free_game_data() {}

void store_working_dir()
{
    g_game_folder = files_current_folder();
}

const std::string& game_folder()
{
    return g_game_folder;
}

void game_folder_clear()
{
    g_game_folder.clear();
    g_game_folder.shrink_to_fit();
}

int papi_intruders_added = 0;

void papi_add_intruder(int)
{
    ++papi_intruders_added;
}

void papi_reload_probe_slot(probe_slot*) {}

bool papi_allows_intruders()
{
    return true;
}

bool papi_location_excluded(int)
{
    return false;
}
