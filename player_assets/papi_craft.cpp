#include <cstring>

#include "player_assets/papi.h"

namespace {

PapiCraftRecord records[3][PAPI_CRAFT_GROUP_SIZE];
bool filled = false;
const PlayerAssets* filled_for = nullptr;

// The stand-ins are filled once for each asset manager object.
void fill_if_needed()
{
    if (!filled || filled_for != papi) papi_craft_records_reset();
}

PapiCraftRecord* fighter(int n) { return papi_craft_record(1, n); }
PapiCraftRecord* shuttle(int n) { return papi_craft_record(2, n); }

const char* text_or_null(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

}  // namespace

PapiCraftRecord* papi_craft_record(int group, int index)
{
    if (group < 1 || group > 3 || index < 0 || index >= PAPI_CRAFT_GROUP_SIZE) return nullptr;
    fill_if_needed();
    return &records[group - 1][index];
}

void papi_craft_records_reset()
{
    filled = true;
    filled_for = papi;
    for (auto& group : records)
        for (PapiCraftRecord& r : group) r = PapiCraftRecord{};
    const char* names[3] = {"DEMO FIGHTER", "DEMO SHUTTLE", "DEMO ROVER"};
    const int counts[3] = {2, 1, 1};
    if (papi) {
        PapiTimeRecords& t = papi_time_records(papi);
        t.fighter_count = static_cast<int16_t>(counts[0]);
        t.shuttle_count = static_cast<int16_t>(counts[1]);
        for (int i = 0; i < PAPI_CRAFT_GROUP_SIZE; ++i) {
            for (int g = 1; g <= 3; ++g) {
                papi_craft_state(g, i) = PAPI_CRAFT_NONE;
                papi_craft_record_fuel(g, i) = 0;
            }
            t.fighter_pilot[i] = t.fighter_copilot[i] = PAPI_CREW_NONE;
        }
    }
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < counts[g]; ++i) {
            papi_craft_state(g + 1, i) = PAPI_CRAFT_READY;
            papi_craft_record_fuel(g + 1, i) = 100;
            records[g][i].class_name = names[g];
            if (g == 0 && papi) papi_time_records(papi).fighter_pilot[i] = PAPI_CREW_COMMANDER;
        }
    // The stand-in ship's flight deck: launch power (system 14) at level 5
    // and the bay compartments (34-49 and 55) whole.
    if (papi) {
        papi->values[14] = 5;
        for (int c = 34; c <= 49; ++c) papi->ship_systems[c].integrity = 100;
        papi->ship_systems[55].integrity = 100;
    }
}

const char* papi_fighter_status_text(int n)
{
    const PapiCraftRecord* r = fighter(n);
    return r ? text_or_null(r->status_text) : nullptr;
}

const char* papi_shuttle_status_text(int n)
{
    const PapiCraftRecord* r = shuttle(n);
    return r ? text_or_null(r->status_text) : nullptr;
}

int16_t& papi_craft_state(int group, int index)
{
    static int16_t none;
    none = PAPI_CRAFT_NONE;
    if (!papi || group < 1 || group > 3 || index < 0 || index >= PAPI_CRAFT_GROUP_SIZE) return none;
    if (group == 1) return papi->fighters[index].state;
    if (group == 2) return papi->shuttles[index].state;
    return papi->other_craft[index].state;
}

int16_t& papi_craft_record_fuel(int group, int index)
{
    static int16_t none;
    none = 0;
    if (!papi || group < 1 || group > 3 || index < 0 || index >= PAPI_CRAFT_GROUP_SIZE) return none;
    if (group == 1) return papi->fighters[index].charge;
    if (group == 2) return papi->shuttles[index].charge;
    return papi->other_craft[index].charge;
}

int papi_fighter_pilot(int n)
{
    return papi_pilot_aboard_fighter(papi, n);
}

int papi_crew_slot_of_code(int code)
{
    if (code == PAPI_CREW_COMMANDER) return 0;
    if (code < 0 || code >= PAPI_CREW_SLOTS || code >= PAPI_CREW_COMMANDER) return -1;
    return code;
}

int papi_crew_rating(int, int)
{
    return 50;
}

const char* papi_launch_fighter(int n)
{
    PapiCraftRecord* r = fighter(n);
    if (!r) return "";
    ++r->landings;
    if (!r->landing_refusal.empty()) return r->landing_refusal.c_str();
    papi_craft_state(1, n) = PAPI_CRAFT_READY;
    return nullptr;
}

const char* papi_launch_shuttle(int n)
{
    PapiCraftRecord* r = shuttle(n);
    if (!r) return "";
    ++r->landings;
    if (!r->landing_refusal.empty()) return r->landing_refusal.c_str();
    papi_craft_state(2, n) = PAPI_CRAFT_READY;
    return nullptr;
}

void papi_fighter_evacpod_recovered(int n)
{
    if (PapiCraftRecord* r = fighter(n)) {
        ++r->evacpods_recovered;
        papi_craft_state(1, n) = PAPI_CRAFT_READY;
    }
}

void papi_fighter_destroyed(int n)
{
    if (PapiCraftRecord* r = fighter(n)) {
        ++r->destroyed;
        papi_craft_state(1, n) = PAPI_CRAFT_DESTROYED;
    }
}

void papi_shuttle_destroyed(int n)
{
    if (PapiCraftRecord* r = shuttle(n)) {
        ++r->destroyed;
        papi_craft_state(2, n) = PAPI_CRAFT_DESTROYED;
    }
}

int papi_shuttle_pick_up_other_craft(int other, int k)
{
    PapiCraftRecord* oc = papi_craft_record(3, other);
    PapiCraftRecord* sc = shuttle(k);
    if (!oc || !sc || sc->carried >= 0) return 1;
    sc->carried = static_cast<int16_t>(other);
    oc->carrier = static_cast<int16_t>(k);
    papi_craft_state(3, other) = PAPI_CRAFT_READY;
    return 0;
}

void papi_shuttle_deploy_other_craft(int other, int)
{
    PapiCraftRecord* oc = papi_craft_record(3, other);
    if (!oc) return;
    if (PapiCraftRecord* sc = shuttle(oc->carrier)) sc->carried = -1;
    oc->carrier = -1;
    papi_craft_state(3, other) = PAPI_CRAFT_DEPLOYED;
}

