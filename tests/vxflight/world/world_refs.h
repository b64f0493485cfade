#pragma once
// The game's globals that point at regions and objects, let go when a test's
// own regions go: the views, menus, selections and cameras of the flight
// screen and the craft slots' targets and owners. A region or object a test
// made is then reached by no later test of the same process. Called before
// the regions are unloaded (their lists are walked).

#include <unordered_set>
#include <vector>

#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/dynamics/guidance.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

namespace world_refs {

inline std::vector<region**> region_globals()
{
    std::vector<region**> out = {&radar_contact_region, &tacops_destination_region, &tactical_drawn_region,
                                 &menu_target_region,   &menu_chosen_region,        &diag_region,
                                 &chosen_view_region,   &event_camera_region,       &strike_camera_region,
                                 &loaded_regions,       &viewed_region,             &watched_region};
    for (region*& r : planet_texture_keys) out.push_back(&r);
    return out;
}

inline std::vector<dynamic**> object_globals()
{
    std::vector<dynamic**> out = {&hud_tracked_missile,  &hud_route_owner,        &menu_chosen_object,
                                  &tacops_selection,     &tacops_followed,        &tacops_weapon_in_flight,
                                  &menu_dock_object,     &hud_selected_object,    &second_view_object,
                                  &menu_subject_object,  &menu_preset_target,     &menu_orders_subject,
                                  &menu_priority_candidate, &diag_source,         &diag_created,
                                  &last_player_object,   &station_object,         &selected_dock_object,
                                  &player_person,        &player_object,          &script_detect_object,
                                  &script_reenable_object, &watched_object};
    for (auto* list : {menu_observed_objects, menu_ordered_objects})
        for (int i = 0; i < MENU_RECENT_SIZE; ++i) out.push_back(&list[i]);
    for (dynamic*& d : menu_priority_objects) out.push_back(&d);
    for (dynamic*& d : menu_selection) out.push_back(&d);
    for (dynamic*& d : menu_class_list_objects) out.push_back(&d);
    for (craft_slot& s : craft_slots)
        for (dynamic** d : {&s.target, &s.selected_target, &s.designated_target, &s.owner}) out.push_back(d);
    return out;
}

// Lets go of every global reference to these regions and to the objects
// and shots in their lists.
inline void release(std::initializer_list<region*> regions)
{
    std::unordered_set<const void*> gone;
    for (region* r : regions) {
        gone.insert(r);
        for (object_header* o = r->objects; o; o = o->next) gone.insert(o);
        for (object_header* o = r->shots; o; o = o->next) gone.insert(o);
    }
    for (int i = 0; radar_contacts && i < radar_contact_count; ++i)
        if (gone.count(radar_contacts[i].object)) {
            radar_contact_count = -1;
            break;
        }
    for (region** g : region_globals())
        if (gone.count(*g)) *g = nullptr;
    for (dynamic** g : object_globals())
        if (gone.count(*g)) *g = nullptr;
}

}  // namespace world_refs
