/*
 * Lets the player on foot use whatever object is his selected target, runs the supply station's
 * menu, blows up or ejects from the current craft, and finds portal positions in the terrain.
 * fp_use_station stores the target in station_object and either hands it to player_craft_create or
 * boards it through fp_board_station_craft. The supply menu opens only when the person's wait
 * timer has run out. Self-destruct on a planet may first empty the craft through crew_leave. The
 * portal functions only read the current planet and append to the caller's list.
 */
#include "vxflight/dynamics/fpstation.h"

#include <cstdio>
#include <new>
#include <string>
#include <strings.h>

#include "engine/models/instance_list.h"
#include "engine/models/model_instance.h"
#include "player_assets/crewmember.h"
#include "terrain/pte2.h"
#include "player_assets/papi.h"
#include "player_assets/papi_crew.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/dynamics/dyn_disembark.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

// Written by fp_use_station before it chooses a case and read back by fp_board_station_craft,
// which tests it against the craft slots again.
dynamic* station_object = nullptr;

namespace {

constexpr int QUESTION_USE_STATION = 16, QUESTION_USE_DJP = 17;

// The range test must come before the array access, as slot_index may lie outside the table. The
// address test then rejects an object that carries a slot number without being that slot's own
// record.
bool player_slot(const dynamic* obj)
{
    return obj && obj->slot_index >= SLOT_COMMAND_CRAFT && obj->slot_index <= SLOT_ON_FOOT &&
           obj == &craft_slots[obj->slot_index];
}

void ask(const char* key, int question)
{
    const char* const voices[2] = {"BEEP12.WAV", nullptr};
    people_say(0, msg_lookup(key), voices, 0, 15 | 0x100, question);
}

// The pilot of fighter n (crew slot pilot + 9) steps out beside it as a
// person, marked for beam-up, away on the planet.
void fighter_pilot_steps_out(dynamic* fighter, int pilot)
{
    const int slot = pilot + 9;
    if (dynamic* person = crew_person_launch(fighter->region_ptr, fighter, slot)) {
        person->flags |= PERSON_BEAM_UP;
        person_select_best_weapon(person);
    }
    if (CrewMember* m = papi ? papi_crew_slot(papi, slot) : nullptr) {
        m->Assign(CREW_AWAY);
        m->SetRegion(info_region_entrance_id(fighter->region_ptr));
    }
}

// The crew of a landed shuttle (and of the vehicle it carries) or of an
// other craft go into its crew set; the player leaves on foot first.
void crew_leave(craft_slot* k)
{
    // Entries that are not filled below must read as empty.
    for (uint8_t& c : k->crew) c = CREW_SET_EMPTY;
    player_exit_craft(k->region_ptr, 0);
    int used = 0;
    // Takes a crew member only when his own record agrees that he is at this location; empty codes
    // are skipped and anyone beyond CREW_SET_SIZE is dropped.
    auto take = [&](int slot, int location) {
        if (slot == PAPI_CREW_NONE || used >= CREW_SET_SIZE) return;
        const CrewMember* m = papi ? papi_crew_slot(papi, slot) : nullptr;
        if (m && m->GetLocationId() == location) k->crew[used++] = uint8_t(slot);
    };
    const int n = k->slot_index;
    if (k->kind_flags[KIND_FLAG_SHUTTLE]) {
        const int sc = n - SLOT_FIRST_SHUTTLE;
        for (int j = 0; j < 20; ++j) take(papi_find_crew_on_shuttle(sc, j), n + 58);
        // Without papi this counts as carrying nothing, and the range test below keeps that code
        // from being used as a craft index.
        const int oc = papi ? papi->shuttles[sc].other_craft : CRAFT_CARRIES_NONE;
        if (oc < CRAFT_RECORDS)
            for (int j = 0; j < 4; ++j) take(papi_find_crew_on_other_craft(oc, j), CREW_AT_OTHER_CRAFT_1 + oc);
    } else {
        const int oc = n - SLOT_FIRST_OTHER_CRAFT;
        for (int j = 0; j < 4; ++j) take(papi_find_crew_on_other_craft(oc, j), CREW_AT_OTHER_CRAFT_1 + oc);
    }
    craft_deploy_marines(1, k);
}

}  // namespace

// Returned by reference so that callers can set the timer as well as read it; person must not be
// null.
int32_t& fp_station_wait_timer(dynamic* person) { return person->person_work[7]; }   // 1089

void fp_use_station_prompt() { ask("FP_USE_STATION", QUESTION_USE_STATION); }
void fp_use_djp_prompt() { ask("FP_USE_DJP", QUESTION_USE_DJP); }

void fp_use_station()
{
    dynamic* p = player_object;
    craft_slot* me = p && p->slot_index == SLOT_ON_FOOT ? craft_slot_of(p) : nullptr;
    if (!me) return;
    dynamic* t = me->selected_target;
    if (!t || !(t->flags & OBJFLAG_DYNAMIC)) return;
    // Stored before the ownership test, so it also holds a target that goes to
    // player_craft_create.
    station_object = t;
    if (!player_slot(t)) {
        player_craft_create(t);
        return;
    }
    const int n = t->slot_index;
    if (n > SLOT_LAST_OTHER_CRAFT) return;
    // A fighter can be boarded only while it has contact, and its pilot must be out before the
    // player gets in. Other craft go straight to boarding.
    if (n >= SLOT_FIRST_FIGHTER && n <= SLOT_LAST_FIGHTER) {
        if (!t->contact_flag) return;
        const int pilot = papi_fighter_pilot(n - SLOT_FIRST_FIGHTER);
        // The pilot code 0-7 is a pilot's; the commander's seat is the player's.
        if (pilot != PAPI_CREW_NONE && pilot != PAPI_CREW_COMMANDER) fighter_pilot_steps_out(t, pilot);
    }
    fp_board_station_craft();
}

void fp_board_station_craft()
{
    dynamic* p = player_object;
    craft_slot* me = p ? craft_slot_of(p) : nullptr;
    if (!me || !player_slot(station_object)) return;
    // Selected again from station_object, so that boarding does not depend on what the player has
    // selected since.
    me->selected_target = station_object;
    dock_command(p);
}

bool fp_station_wait_say(dynamic* person, int* queue)
{
    // A null person counts as having no wait.
    const int32_t wait = person ? fp_station_wait_timer(person) : 0;
    if (wait <= 0) return false;
    const char* const voices[2] = {"BEEP01.WAV", nullptr};
    char text[256];
    // Whole minutes plus one: 60,000 to 119,999 ms are all announced as 2.
    if (wait >= 60000)
        std::snprintf(text, sizeof text, "%s %d", msg_lookup("FP_STATION_WAIT2"), wait / 60000 + 1);
    else
        std::snprintf(text, sizeof text, "%s", msg_lookup("FP_STATION_WAIT1"));
    const int used = people_say(0, text, voices, 1000, 15, 4);
    if (queue) *queue = used;
    return true;
}

void fp_station_wait()
{
    dynamic* p = player_object;
    // The test also speaks the remaining time, so a refusal needs no further message here.
    if (!p || fp_station_wait_say(p)) return;
    sound_play("USE_STATION.WAV", nullptr, p, 0.0f, 1.0f, 0.0f);
    fp_station_menu(nullptr, 0);
}

// Serves as both builder and handler: the call with a null menu installs this same function as the
// handler, which then receives the chosen items. It returns null once the menus are closed and the
// menu itself while it stays open.
PopupMenu* fp_station_menu(PopupMenu* menu, int item)
{
    if (!menu) {
        PopupMenu* m = new (std::nothrow) PopupMenu(1);
        if (!m) {
            alloc_failed(__FILE__, __LINE__);
            return nullptr;
        }
        menu_build_from_text(nullptr, m, msg_lookup("FP_STATION_MENU"), screen_centre_x, screen_centre_y, 1, 0);
        m->Center(false, false);
        m->handler = fp_station_menu;
        return m;
    }
    switch (item) {
    case 1:
        menu_close_all();
        mouse_x = screen_width / 2;
        mouse_recenter();
        return nullptr;
    case 2: case 3: case 4:
        // Items 2, 3 and 4 become requests 0, 1 and 2.
        person_request_resupply(player_object, item - 2);
        return menu;
    default: return menu;
    }
}

bool player_self_destruct(bool confirm)
{
    dynamic* p = player_object;
    craft_slot* s = p ? craft_slot_of(p) : nullptr;
    // These refusals apply with and without confirm, so a craft that passed the question is tested
    // again when the answer arrives.
    if (!s || dynamic_in_nulspace(p) || camera_sequence_state != 0) return false;
    const uint8_t* k = s->kind_flags;
    if (!region_is_surface(p->region_ptr)) {
        if (k[KIND_FLAG_FIGHTER]) {
            if (confirm) dynamic_kill(p, p, 1, "Player Eject");
            return true;
        }
        if (k[KIND_FLAG_ON_FOOT] || k[KIND_FLAG_SHUTTLE] || k[KIND_FLAG_COMMAND_CRAFT]) {
            if (confirm) {
                dynamic_kill(p, p, 1, "Self Destruct");
                if (papi) papi->status = 4;
            }
            return true;
        }
        return false;
    }
    if (!confirm) return true;
    const bool floating = dynamic_is_floating(p);
    // True when nobody gets out first. A craft without contact goes at once, except a floating
    // shuttle: it has contact_flag 0 but still lets its crew leave.
    const bool at_once = k[KIND_FLAG_ON_FOOT] || k[KIND_FLAG_FIGHTER] || k[KIND_FLAG_COMMAND_CRAFT] ||
                         (!p->contact_flag && !(k[KIND_FLAG_SHUTTLE] && floating));
    if (!at_once && (k[KIND_FLAG_SHUTTLE] || k[KIND_FLAG_OTHER_CRAFT])) crew_leave(s);
    // p was read before crew_leave took the player out, so it still names the craft.
    dynamic_kill(p, p, 1, "Self Destruct");
    return true;
}

// --- portal positions --------------------------------------------------------------------

namespace {

// The planet's half extent in game units.
double planet_half_extent()
{
    // Works out to size * 102,400, so a size of 2 gives 204,800; 0 without a planet.
    return pte2CurrentPlanet ? double(pte2CurrentPlanet->size) * 800.0 * 256.0 * 0.5 : 0.0;
}

}  // namespace

void place_3dg_group_at_node(const Pte2ScenePlacement* placement, std::vector<vec3d>* list)
{
    if (!placement || !placement->scene || !list || objdef_djp_index < 0) return;
    const char* portal = objdef_model_file(objdef_djp_index);
    if (!portal) return;
    const double half = planet_half_extent();
    for (const Pte2SceneObject* o = placement->scene->objects; o; o = o->next) {
        if (!o->model) continue;
        const std::string file = std::string(o->model->name) + ".3dg";
        int count = 0, named = 0;
        ModelInstance** instances = LoadInstances(file.c_str(), &count);
        if (!instances) continue;   // no group file: the next object
        char** names = LoadInstanceNames(file.c_str(), &named);
        for (int i = 0; i < count; ++i) {
            // There may be fewer names than instances, so i is checked against named before names
            // is read. The name match ignores case.
            if (!instances[i] || i >= named || !names[i] || strcasecmp(names[i], portal) != 0) continue;
            object_header at;
            group_item_set_xform(&at, instances[i]);
            // World x runs against the placement's z, and world y along its x. With half 204,800,
            // a placement at x 214,800, z 4,800 and an item at (10, 20, 3) give (200,010, 10,020,
            // 3).
            list->push_back({half - placement->z + at.position.x, placement->x - half + at.position.y, at.position.z});
        }
        // The loaded instances and their array belong to this function, so both are freed before
        // it returns.
        for (int i = 0; i < count; ++i) delete instances[i];
        delete[] instances;
        string_array_delete(names, named);
        return;
    }
}

void place_3dg_group(double x, double y, std::vector<vec3d>* list)
{
    if (!pte2CurrentPlanet || !list) return;
    const double half = planet_half_extent();
    // The point in terrain axes: a along the placements' z, b along their x.
    const double a = half - x, b = half + y;
    for (const Pte2Mzone* zone = pte2CurrentPlanet->zones; zone; zone = zone->next)
        for (const Pte2ScenePlacement* p = zone->placements; p; p = p->next) {
            const Pte2Scene* s = p->scene;
            // Scene bounds are relative to the placement and include their edges. Where placements
            // overlap, each one that holds the point adds its portals.
            if (!s || b < p->x + s->xMin || b > p->x + s->xMax || a < p->z + s->zMin || a > p->z + s->zMax) continue;
            place_3dg_group_at_node(p, list);
        }
}
