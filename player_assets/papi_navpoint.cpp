// The navigation point texts of the player asset object: the route's target
// and the hyperspace jump's target, each set or cleared by the same toggle.

#include <string>

#include "player_assets/crewmember.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"

namespace {

constexpr int NAVIGATION_OFFICER_SLOT = 4;
constexpr int HSD_NAVPOINT_REPORT = 180;

void toggle_navpoint_text(std::string& field, const char* name)
{
    std::string text(name ? name : "");
    if (text.size() > 11) text.resize(11);
    if (field == text) field.clear();
    else field = text;
}

}  // namespace

void papi_set_navpoint(PlayerAssets* p, const char* name)
{
    if (p) toggle_navpoint_text(p->navpoint, name);
}

void papi_set_hsd_navpoint(PlayerAssets* p, const char* name)
{
    if (!p) return;
    toggle_navpoint_text(p->jump_navpoint, name);
    const CrewMember* officer = papi_crew_slot(p, NAVIGATION_OFFICER_SLOT);
    if (officer && officer->GetAssignment() == CREW_ON_STATION &&
        !papi_find_event(p, HSD_NAVPOINT_REPORT, 0, 0)) {
        papi_add_message(p, NAVIGATION_OFFICER_SLOT, HSD_NAVPOINT_REPORT);
        papi_add_event(p, HSD_NAVPOINT_REPORT, 0, 0);
    }
}
