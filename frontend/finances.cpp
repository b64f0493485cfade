// The base's side of the Logistix screen: the friendly-base test and the
// base repair.

#include "frontend/finances.h"

#include <strings.h>

#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/papi.h"

namespace {

constexpr int RACE_TERRAN = 1;
constexpr int CASTE_EARTHCOM = 0, CASTE_INSURGENT = 1, CASTE_MILITARY = 2;

bool same_text(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// The owner text of the launch base of that name, null when none lists it.
const char* base_owner(const char* name)
{
    for (int i = 0; i < launch_base_count(); ++i) {
        const LaunchBaseRecord& base = launch_base_at(i);
        if (same_text(base.Text(2), name)) return base.Text(4) ? base.Text(4) : "";
    }
    return nullptr;
}

}  // namespace

bool at_friendly_base()
{
    if (!papi || papi->dock_location.empty()) return false;
    const int caste = papi->caste;
    if (papi->race != RACE_TERRAN || caste < CASTE_EARTHCOM || caste > CASTE_MILITARY) return true;
    const char* owner = base_owner(papi->dock_location.c_str());
    if (!owner) return false;
    if (caste == CASTE_INSURGENT) return same_text(owner, "INSURGENT");
    return same_text(owner, "MILITARY") || same_text(owner, "EARTHCOM");
}

void base_repair(int, int) {}
