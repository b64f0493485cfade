// The small accessors of asset records.

#include "vxflight/hud/info.h"

#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

#include <cstdio>

namespace {
// The asset manager's value table: 24 power allotments, then the 20 bay slots.
constexpr int PAPI_BAY_SLOTS = 20;
}  // namespace

// Answers small questions about asset and object records for callers that may hold no record. The
// functions taking a pointer test it first and return a neutral value for null, so no caller has
// to check. Nothing is cached or changed.
int compartment_status(const CompartmentRecord* c)
{
    return c ? c->status : 0;
}

bool compartment_level_ok(const CompartmentRecord* c)
{
    return c && c->integrity >= 90;
}

const char* crew_object_name(const CrewMember* m)
{
    return m ? m->Name() : "";
}

int papi_bay_slot_item(const PlayerAssets* p, int slot)
{
    // The range test comes before the indexing, so a bad slot never reaches the table.
    return p && slot >= 0 && slot < PAPI_BAY_SLOTS ? p->values[PAPI_POWER_LEVELS + slot] : 9999;
}

int papi_violations(const PlayerAssets* p)
{
    return p ? p->time_records.violations : 0;
}

bool object_def_is_ship_kind(const object_def* def)
{
    return def && (def->kind == OBJKIND_FIGHTER || def->kind == OBJKIND_CRUISER || def->kind == OBJKIND_CARRIER);
}

const char* std_string_c_str(const std::string& s)
{
    // The pointer stays valid only while the caller's string lives unchanged.
    return s.c_str();
}
