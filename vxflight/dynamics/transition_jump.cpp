// Jumps between regions: through a gate, flux field or wormhole, to a named
// region or into the null space; the player's jump through the dock target,
// the hyperspace drive key, and the relocation to a friendly station.
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/station_list.h"
#include "host/win/crand.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/shiplocation.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/hud.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"
#include "vxflight/world/route.h"

namespace {

constexpr const char* BEEP = "BEEP12.WAV";
constexpr int ITEM_HYPERSPACE_DRIVE = 435;
constexpr int OFFICER_NAVIGATION = 4, OFFICER_ENGINEER = 7;
// A rating of exactly 75 is enough, as the test refuses only what lies below it.
constexpr int ENGINEER_RATING_NEEDED = 75;

// Null when the index lies outside the region table; jump_region then leaves the object where it
// is.
region* nulspace_region()
{
    return nulspace_index >= 0 && nulspace_index < region_count ? &region_table[nulspace_index] : nullptr;
}

// The region a site leads to: a gate or wormhole its first link, a flux
// field one of its links at random when it has several, else the object's
// last space region. A site without links leads nowhere.
region* site_target(const dynamic* obj, const region_site* site)
{
    if (site->link_count <= 0 || !site->links) return nullptr;
    if (site->type == 4 || site->type == 6) return site->links[0] ? site->links[0] : obj->last_space_region;
    // With three links a random 7 picks link 1, as 7 % 3 = 1. A single link is not followed: the
    // object goes back to its last space region. A null result stops the jump in jump_region.
    if (site->type == 5)
        return site->link_count > 1 ? site->links[crt_rand() % site->link_count] : obj->last_space_region;
    return nullptr;
}

// The arrival site: the first site of r with the same pairing number as
// the site jumped through, else -1 (a random one).
int arrival_site(const region* r, const region_site* through)
{
    // Jumps by key or into the null space pass no site, so they arrive at a random one. If several
    // sites share the number, the first in the table wins.
    if (!through || !r->sites) return -1;
    for (int i = 0; i < r->site_count; ++i)
        if (r->sites[i].value_58 == through->value_58) return i;
    return -1;
}

// Counts a jump against the probe's item level, and only while the command craft is in the world.
// At level 3 the first two jumps just halt the probe; the third also disables it, removes its
// contrail and starts its distress call.
void count_probe_jump(dynamic* obj, region* target)
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    if (cc.launch_state != LAUNCH_IN_WORLD) return;
    (void)target;
    for (probe_slot& p : cc.probes) {
        if (p.object != obj) continue;
        transit_queue_voice("VXV17.WAV", 4000);
        p.jumps += 1;
        const int level = probe_item_level(&p);
        if (p.jumps >= level) {
            p.jumps = level;
            dynamic_set_disabled(obj, true);
            dynamic_remove_contrail(obj);
            dynamic_start_sos(obj);
        }
        obj->tactical = TACTICAL_HALT;
        transit_say_key(4, "VXV82KNO", "VXV82KNO.WAV", 500);
        return;
    }
}

// The region the player sees: the tactical map's focus, else the player's.
const region* focus_region()
{
    if (viewed_region) return viewed_region;
    return player_object ? player_object->region_ptr : nullptr;
}

// Moves the craft's standing route on by one region after a jump. An order_region below zero means
// no route; it is set to -1 on arrival, and also when the goal is outside the table or no next hop
// is found.
void follow_route(craft_slot* s, region* target)
{
    if (s->order_region < 0) return;
    if (target->index == s->order_region) {
        s->order_region = -1;
        return;
    }
    hud_route_sync_index();
    region* goal = s->order_region < region_count ? &region_table[s->order_region] : nullptr;
    dynamic* gate = goal ? route_next_hop_object(s, target, goal) : nullptr;
    s->next_nav = gate;
    if (!gate) {
        s->order_region = -1;
        return;
    }
    // transit_jump_to_nav looks for the selected target among the region's sites, so selecting the
    // gate prepares the next jump.
    s->selected_target = gate;
    s->left_display = 1;
    s->display_toggles[0] = 1;
    s->tactical = TACTICAL_COLLIDE;
}

void player_jump_messages(const region_site* site, region* from, region* target)
{
    // A jump can end in the region it began in, for example when a site leads back to the last
    // space region. The player is then told so and gets no arrival messages.
    if (target == from) {
        transit_say_key(0, "TRANSIT_STILL_IN_OLD_REGION", BEEP, 1000);
        return;
    }
    people_clear();
    if (site) horizon_reset_stars();
    transit_queue_voice("VXV8.WAV", 2000);
    people_say(0, msg_lookup("VXV82CNO"), nullptr, 1000, 15, 0);
    char text[512];
    std::snprintf(text, sizeof text, "%s/%s...", target->display ? target->display : "",
                  hud_display_name(target->key ? target->key : ""));
    people_say(0, text, nullptr, 1000, 15, 0);
    std::snprintf(text, sizeof text, "%s %s %s", msg_lookup("TRANSIT_QUAD_PREFIX"),
                  target->quadrant ? target->quadrant : "", msg_lookup("TRANSIT_QUAD_POSTFIX"));
    people_say(0, text, nullptr, 1000, 15, 0);
}

// Reads papi without a test, so the null check in the first refusal of transit_hyperspace_check
// has to stay ahead of it.
bool member_active(int slot) { return (papi_crew_flags(papi, slot) & CREW_ACTIVE) != 0; }
bool member_on_station(int slot) { return papi_crew_assignment(papi, slot) == CREW_ON_STATION; }

// --- the station list -------------------------------------------------------------------

constexpr const char* CASTES[] = {"EARTHCOM", "INSURGENT", "MILITARY",  "EXPLORER", nullptr, "SCIENTIST",
                                  "POLICE",   "RAIDER",    "ASSASSIN",  "DIPLOMAT", "MERCENARY",
                                  "PARAMEDIC", nullptr,    "TRADER",    nullptr,    "COMMERCIAL"};
// Runs parallel to CASTES, index by index; the unnamed entries hold -1. The values are the row and
// column numbers of ACCESS.
constexpr int CASTE_CLASSES[] = {4, 3, 3, 1, -1, 1, 1, 2, 2, 1, 2, 1, -1, 1, -1, 1};
constexpr int CASTE_COUNT = static_cast<int>(sizeof CASTES / sizeof CASTES[0]);
// The row is the traveller's class, the column the station's. An EXPLORER has class 1 and a RAIDER
// station class 2, and ACCESS[1][2] is 0, so that station is closed to the explorer.
constexpr int ACCESS[5][5] = {
    {1, 1, 1, 1, 1}, {1, 1, 0, 1, 1}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1},
};
constexpr const char* RACES[] = {"TERRAN",    "EMPIRIAN", "VESPERON", "CREDIAN", "KANDORIAN", "MANDORIAN",
                                 "ZELON",     "VALKERIE", "FALKERIE", "GAMMULAN", "SYRION",   "DROIDAN"};

int caste_class_of_text(const char* text)
{
    if (!text) return -1;
    for (int i = 0; i < CASTE_COUNT; ++i)
        if (CASTES[i] && strcasecmp(CASTES[i], text) == 0) return CASTE_CLASSES[i];
    return -1;
}

// Races count from 1, so TERRAN gives 1 and DROIDAN 12; unknown or missing text gives -1.
int race_of_text(const char* text)
{
    if (!text) return -1;
    for (int i = 0; i < 12; ++i)
        if (strcasecmp(RACES[i], text) == 0) return i + 1;
    return -1;
}

// By position in CASTES these are RAIDER, ASSASSIN and MERCENARY, the castes of class 2. Their
// stations are not filtered by alliance.
bool alliance_free(int caste) { return caste == 7 || caste == 8 || caste == 10; }

}  // namespace

// --- the jump --------------------------------------------------------------------------------

void jump_region(dynamic* obj, region_site* site, const char* key)
{
    if (!obj) return;
    region* from = obj->region_ptr;
    region* target = site ? site_target(obj, site) : key ? region_find_key(key) : nulspace_region();
    // No region to go to (a site without links, a key that names none): the
    // object stays where it is.
    if (!target) return;
    // The target is loaded before arrival_site and dynamic_place_at_site work with it.
    region_load(target, 1, 1);
    vec3d position, aim;
    dynamic_place_at_site(obj, target, arrival_site(target, site), &position, &aim);
    change_region(obj, &position, &aim, from, target);

    count_probe_jump(obj, target);

    // Read after the change of region, so without a viewed region a jumping player's focus is
    // already the target. Testing from as well lets a departure from the viewed region flash too.
    const region* focus = focus_region();
    // Site types 4, 5 and 6 become flashes 1, 2 and 3.
    if (site && (from == focus || target == focus) && site->type >= 4 && site->type <= 6)
        screen_flash_start(static_cast<uint32_t>(site->type - 3));

    if (obj != player_object) return;
    craft_slot* s = craft_slot_of(obj);
    if (s && s->kind_flags[KIND_FLAG_COMMAND_CRAFT]) follow_route(s, target);
    if (site || key) {
        player_jump_messages(site, from, target);
        return;
    }
    transit_queue_voice("VXV15.WAV", 2000);
    transit_say_key(2, "TRANSIT_IN_NULLSPACE1", "VXV81TFO.WAV", 750);
    transit_say_key(2, "TRANSIT_IN_NULLSPACE2", nullptr, 750);
}

// Works only when the selected target is the object of a gate, flux field or wormhole in the
// player's present region. Otherwise, or while an anomaly is set, nothing happens and no message
// is given.
void transit_jump_to_nav()
{
    craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    if (!s || s->anomaly || !s->selected_target || !s->region_ptr || !s->region_ptr->sites) return;
    region* r = s->region_ptr;
    for (int i = 0; i < r->site_count; ++i) {
        region_site& site = r->sites[i];
        if (site.object == s->selected_target && site.type >= 4 && site.type <= 6) {
            jump_region(s, &site, nullptr);
            return;
        }
    }
}

void transit_hyperspace_check()
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    // The refusals in the order they are tested.
    struct Refusal {
        bool (*fails)();
        int speaker;
        const char* key;
        const char* voice;
    };
    // The order matters for more than the message: the first entry makes sure that the player
    // flies the command craft and that papi exists, which the later entries take for granted. The
    // lambdas capture nothing, so they convert to plain function pointers.
    static const Refusal refusals[] = {
        {[] {
             return player_object != &craft_slots[SLOT_COMMAND_CRAFT] || !papi ||
                    papi_item_count(papi, ITEM_HYPERSPACE_DRIVE) <= 0;
         },
         0, "TRANSIT_MISSING_HSD", nullptr},
        {[] { return !member_active(OFFICER_NAVIGATION); }, 0, "TRANSIT_NEED_NO", nullptr},
        {[] { return !member_on_station(OFFICER_NAVIGATION); }, 0, "TRANSIT_NO_OFFSTATION", nullptr},
        {[] { return !member_active(OFFICER_ENGINEER); }, 0, "TRANSIT_NEED_RE", nullptr},
        {[] { return !member_on_station(OFFICER_ENGINEER); }, 0, "TRANSIT_RE_OFFSTATION", nullptr},
        {[] { return papi_crew_rating(OFFICER_ENGINEER, 0) < ENGINEER_RATING_NEEDED; }, 7, "VXV98XRE",
         "VXV98XRE.WAV"},
        // The drive charges again after every jump out of a space region.
        {[] { return craft_slots[SLOT_COMMAND_CRAFT].jump_recharge > 0; }, 7, "VXV98YRE", "VXV98YRE.WAV"},
    };
    // Stops at the first refusal, so the player hears one reason at a time.
    for (const Refusal& r : refusals)
        if (r.fails()) {
            transit_say_key(r.speaker, r.key, r.voice, 500);
            return;
        }
    const std::string destination = papi_jump_destination(papi);
    if (destination.empty()) {
        transit_say_key(4, "TRANSIT_HSD_NOT_SET", BEEP, 1100);
        return;
    }
    if (cc.anomaly) return;
    // Region keys end in Z but the stored destination does not: a destination of AB looks for ABZ.
    const std::string key = destination + "Z";
    // Tested before anything changes, so an unknown destination leaves the cloak, the shields and
    // the navpoint as they were.
    if (!region_find_key(key.c_str())) {
        transit_say_key(4, "TRANSIT_HSD_UNKNOWN", BEEP, 1100);
        return;
    }
    cloak_disengage(&cc);
    jump_region(player_object, nullptr, key.c_str());
    papi_set_hsd_navpoint(papi, "");
    shields_down(&cc);
    transit_say_key(4, "VXV82PNO", "VXV82PNO.WAV", 2000);
}

// Appends to both lists in step, so names[i] and keys[i] belong to the same station. A caste
// outside the table, or one without a class, adds nothing.
void jump_destination_name(std::vector<std::string>* names, std::vector<std::string>* keys, int caste, int race)
{
    const char* caste_name = caste >= 0 && caste < CASTE_COUNT ? CASTES[caste] : nullptr;
    const int b = caste >= 0 && caste < CASTE_COUNT ? CASTE_CLASSES[caste] : -1;
    for (const StationRecord* st = station_list(); st->display; ++st) {
        const int c = caste_class_of_text(st->caste);
        if (b < 0 || c < 0 || !ACCESS[b][c]) continue;
        // Class 3 holds INSURGENT and MILITARY, which the matrix alone would let into each other's
        // stations; comparing the names keeps them apart.
        if (b == 3 && (!caste_name || !st->caste || strcasecmp(st->caste, caste_name) != 0)) continue;
        bool allied = alliance_free(caste) || (st->alliance && strcasecmp(st->alliance, "MIXED") == 0);
        if (!allied) {
            const int other = race_of_text(st->alliance);
            // Testing other first keeps the -1 of an unknown race out of the matrix lookup. A
            // relation of 100 or more counts as allied.
            allied = other > 0 && relation_matrix_value(other, race) > 99;
        }
        if (!allied || !st->key) continue;
        const size_t n = std::strlen(st->key);
        // The empty key is ruled out first, since n - 1 would wrap round for n = 0. Keys that do
        // not end in Z or that contain MP_ are left out.
        if (n == 0 || (st->key[n - 1] != 'Z' && st->key[n - 1] != 'z') || std::strstr(st->key, "MP_")) continue;
        names->push_back(st->display);
        keys->push_back(st->key);
    }
}

void transit_jump_menu()
{
    if (!papi || !player_object) return;
    std::vector<std::string> names, keys;
    jump_destination_name(&names, &keys, papi->caste, papi->race);
    // Must come before the random pick, which would otherwise divide by zero.
    if (names.empty()) {
        transit_say_key(0, "TRANSIT_NO_STATION", BEEP, 1000);
        return;
    }
    const size_t pick = static_cast<size_t>(crt_rand()) % names.size();
    // Has to succeed before the lines below, because it sets the launch_base that they copy and
    // show.
    if (!transit_jump_to_region(names[pick].c_str(), keys[pick].c_str())) return;
    const int n = static_cast<int>(craft_slot_of(player_object) - craft_slots);
    papi->current_craft_kind = craft_slot_group(n);
    papi->current_craft_number = static_cast<int16_t>(craft_slot_group_index(n));
    std::snprintf(dock_station_name, sizeof dock_station_name, "%s", papi->launch_base.c_str());
    set_screen(5, papi->launch_base.c_str(), 20);
}

// Moves the player's craft to the region of key and records it as the starting place. Returns
// false, with a message, if there is no such region or no player craft, and nothing has changed
// then.
bool transit_jump_to_region(const char* name, const char* key)
{
    region* r = region_find_key(key);
    craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    if (!r || !s) {
        transit_say_key(0, "TRANSIT_NO_STATION", BEEP, 1000);
        return false;
    }
    if (papi) {
        papi->launch_base = name ? name : "";
        papi->start_region = key;
    }
    // A craft already in the region is not moved, though the base and start region above are still
    // recorded.
    if (s->region_ptr != r) {
        region_load(r, 1, 1);
        const vec3d position{100.0, 0.0, 0.0}, aim{0.0, 0.0, 0.0};
        change_region(s, &position, &aim, s->region_ptr, r);
        restart_place_on_planet(s, r);
    }
    s->control_countdown = 0;
    return true;
}
