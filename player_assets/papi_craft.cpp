#include <cstring>

#include "player_assets/crewmember.h"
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
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < counts[g]; ++i) records[g][i].class_name = names[g];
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

namespace {

// A member matches a code when it holds it now or remembers it.
bool holds_code(const CrewMember* m, int code)
{
    return m && (m->GetAssignment() == code || m->PrevAssignment() == code || m->PrevAssignment2() == code);
}

// The first pilot (index 0-7) holding the code, 255 for none.
int pilot_holding(PlayerAssets* p, int code)
{
    for (int i = 0; i < PAPI_PILOTS; ++i)
        if (holds_code(papi_crew_slot(p, PAPI_FIRST_PILOT + i), code)) return i;
    return PAPI_CREW_NONE;
}

// The code when its member is in the fighter's location, else 255.
int aboard(PlayerAssets* p, int fighter, int code)
{
    const CrewMember* m = papi_station_occupant(p, code);
    return m && m->GetLocationId() == CREW_AT_FIGHTER_1 + fighter ? code : PAPI_CREW_NONE;
}

bool fighter_index(int n) { return n >= 0 && n < PAPI_FIGHTERS; }

int pilot_of(PlayerAssets* p, int n)
{
    if (!p || !fighter_index(n)) return PAPI_CREW_NONE;
    const int pilot = pilot_holding(p, CREW_PILOT_FC1 + n);
    if (pilot != PAPI_CREW_NONE) return pilot;
    return holds_code(papi_crew_slot(p, 0), CREW_PILOT_FC1 + n) ? PAPI_CREW_COMMANDER : PAPI_CREW_NONE;
}

int copilot_of(PlayerAssets* p, int n)
{
    return p && fighter_index(n) ? pilot_holding(p, CREW_COPILOT_FC1 + n) : PAPI_CREW_NONE;
}

}  // namespace

int papi_fighter_pilot(int n) { return pilot_of(papi, n); }
int papi_fighter_copilot(int n) { return copilot_of(papi, n); }
int papi_pilot_aboard_fighter(PlayerAssets* p, int fighter) { return aboard(p, fighter, pilot_of(p, fighter)); }
int papi_copilot_aboard_fighter(PlayerAssets* p, int fighter) { return aboard(p, fighter, copilot_of(p, fighter)); }

const char* papi_fighter_launch(int n)
{
    if (papi && fighter_index(n)) papi->fighters[n].state = CRAFT_DEPLOYED;
    return nullptr;
}

const char* papi_shuttle_launch(int n)
{
    if (papi && n >= 0 && n < PAPI_SHUTTLES) papi->shuttles[n].state = CRAFT_DEPLOYED;
    return nullptr;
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

