#include "player_assets/papi_damage.h"

#include <cstdint>

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"

namespace {

constexpr int GROUPS = 4, CRAFT = 16, DRONES = 16;
uint8_t integrity[GROUPS][CRAFT][PAPI_SYSTEMS_MAX];
int unit_condition[DRONES];
int unit_state[DRONES];
bool ready = false;

void ensure_ready()
{
    if (!ready) papi_damage_reset();
}

int group_systems(int group)
{
    static const int count[GROUPS] = {65, 16, 12, 14};
    return group >= 0 && group < GROUPS ? count[group] : 0;
}

uint8_t* system_ref(int group, int index, int system)
{
    ensure_ready();
    if (group < 0 || group >= GROUPS || index < 0 || index >= CRAFT || system < 0 || system >= group_systems(group))
        return nullptr;
    return &integrity[group][index][system];
}

void damage(int group, int index, int system, int percent)
{
    uint8_t* v = system_ref(group, index, system);
    if (!v || percent <= 0) return;
    if (percent > 100) percent = 100;
    *v = static_cast<uint8_t>(*v > percent ? *v - percent : 0);
}

}  // namespace

int papi_evacuation_word = 0;

void papi_damage_reset()
{
    ready = true;
    for (auto& g : integrity)
        for (auto& c : g)
            for (uint8_t& s : c)
                s = 100;
    for (int i = 0; i < DRONES; ++i) {
        unit_condition[i] = 100;
        unit_state[i] = 10;
    }
}

void papi_damage_system(int system, int percent)
{
    damage(PAPI_GROUP_SHIP, 0, system, percent);
}

int papi_system_integrity(int group, int index, int system)
{
    const uint8_t* v = system_ref(group, index, system);
    return v ? *v : 0;
}

int papi_count_engineers_on_system(PlayerAssets* p, int system)
{
    int n = 0;
    for (int i = 0; i < PAPI_SYSTEM_ENGINEERS; ++i)
        if (const CrewMember* m = papi_crew_slot(p, PAPI_FIRST_SYSTEM_ENGINEER + i);
            m && m->IsActive() && m->GetAssignment() == system)
            ++n;
    return n;
}
