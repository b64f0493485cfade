// An object's move from one region into another: the links it drops, the
// lists it leaves and joins, the craft-slot state a region sets, the towed
// object that goes along, and the reports of leaving and entering.
#include <cstdio>
#include <cstdlib>

#include "player_assets/papi.h"
#include "vxflight/dynamics/attach.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/hud/info.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/dynamics/xpldefs.h"

namespace {

// A null region is not space, so a move from or to nowhere does not count as a space move.
bool is_space(const region* r)
{
    return r && r->kind == 0;
}

// Gives an empty string for a missing region or name, so a %s in the report format never receives
// null.
const char* display_name(const region* r)
{
    return r && r->display ? r->display : "";
}

// A static object of region r: one without the full-record flag whose
// region is r.
bool static_of(const dynamic* d, const region* r)
{
    return d && !(d->flags & OBJFLAG_DYNAMIC) && d->region_ptr == r;
}

// The format takes two strings, the object's label and then the region's name. The text is written
// whatever the debug level, because probe_report_event speaks it from the shared buffer.
void report(const char* format, const dynamic* obj, const region* r)
{
    std::snprintf(probe_report_text, sizeof probe_report_text, format, info_object_label(obj), display_name(r));
    if (DebugLog && debug_level > 1) std::fprintf(DebugLog, "%s\n", probe_report_text);
}

// Pointer, count and index are reset together; walk_sites builds a new path when it finds none, so
// sites of the old region are not visited from the new one.
void free_site_path(dynamic* obj)
{
    std::free(obj->site_path);
    obj->site_path = nullptr;
    obj->site_path_count = 0;
    obj->site_path_index = 0;
}

}  // namespace

void change_region(dynamic* obj, const vec3d* position, const vec3d* aim, region* from, region* to)
{
    // Nothing has been changed yet when a pointer is missing. Either region may be null, and the
    // steps below test for that.
    if (!obj || !position || !aim) return;
    // The next daylight pulse recolours whatever the new region's time.
    palette_daylight = -1;
    // 1.
    dynamic_clear_attachments(obj);
    dynamic_remove_contrail(obj);
    obj->last_trail = nullptr;
    // 2.
    if (to) region_load(to, 1, 1);
    // 3. The tactical map goes along with the player's craft or its selection.
    const bool map_subject = (obj == player_object && !tacops_selection) || obj == tacops_selection;
    if (view_state == VIEW_STATE_TACTICAL_MAP && map_subject && from && from == viewed_region) {
        // The viewed region has to change before tacops_enter is called, so that the map opens on
        // the region the object moves to.
        viewed_region = to;
        tacops_enter(obj == tacops_selection ? 0 : 1);
    }
    // 4.
    dynamic_free_path(obj);
    free_site_path(obj);
    // Static objects stay behind in the old region, so links to them are dropped; a link to an
    // object with the full record survives the move.
    if (static_of(obj->order_object, from)) obj->order_object = nullptr;
    if (static_of(obj->target, from)) {
        obj->target = nullptr;
        object_moved(obj);
    }
    obj->next_nav = nullptr;
    // 5.
    dynamic* towed = obj->tractor_target && obj->tractor_target->tower == obj ? obj->tractor_target : nullptr;
    // 6.
    if (from) {
        // Applies on leaving space only: a class recharge of 10000 ms gives 11500 here.
        if (is_space(from) && obj->def) obj->jump_recharge = obj->def->jump_recharge_ms + 1500;
        report("%s has left %s", obj, from);
        // Must follow the report above, whose text it speaks, and comes while the object is still
        // in the old region.
        if (is_space(from) && is_space(to)) probe_report_event(4, from);
    }
    // 7.
    obj->orbit_body = nullptr;
    // 8.
    craft_slot* s = craft_slot_of(obj);
    if (s) {
        if (s == &craft_slots[SLOT_COMMAND_CRAFT]) papi_note_location();
        s->region_ptr = to;
        const bool surface = to && !is_space(to);
        const bool ground_kind = s->kind_flags[KIND_FLAG_OTHER_CRAFT] || s->kind_flags[KIND_FLAG_ON_FOOT];
        // Away from a surface the mode is 2; on a surface it is 1 for the ground kinds and 0 for
        // the rest.
        s->radar_mode = !surface ? 2 : ground_kind ? 1 : 0;
        s->selected_target = nullptr;
        // Bits 10 to 12 hold one choice, so all three are cleared before one is set. A ground kind
        // on a surface ends with bits 10 and 16 to 22, 0x7F0400, besides the bits it kept.
        uint32_t filter = s->radar_filter & ~(0x7u << 10);
        if (surface && ground_kind) filter |= 1u << 10;
        else if (surface) filter |= 1u << 11;
        else filter |= 1u << 12;
        s->radar_filter = filter | (0x7Fu << 16);
        if (s->target_entries) {
            // The number of entries to clear depends on the craft: the full set for the command
            // craft, one for a fighter or other craft, none otherwise.
            const int entries = s->kind_flags[KIND_FLAG_COMMAND_CRAFT] ? COMMAND_CRAFT_TARGET_ENTRIES
                                : s->kind_flags[KIND_FLAG_FIGHTER] || s->kind_flags[KIND_FLAG_OTHER_CRAFT] ? 1 : 0;
            for (int e = 0; e < entries; ++e) target_slot_clear(&s->target_entries[e]);
        }
        if (!surface) s->cockpit_mode[0] = 3;
    }
    // 9.
    if (from) region_remove_object(from, obj, 0);
    if (to) region_add_object(to, obj, nullptr);
    obj->region_ptr = to;
    // 10.
    if (to) {
        // Sent after the object has joined the region, so a script that looks at it finds it
        // there.
        script_signal_command(obj, to->index);
        report("%s has entered %s", obj, to);
        if (is_space(from) && is_space(to)) probe_report_event(5, to);
        obj->damage_value = 0;
    }
    // 11.
    if (obj->escorted && obj->escorted->region_ptr != to) obj->escorted = nullptr;
    // 12.
    const float speed = vec3d_length(&obj->velocity);
    // The speed was measured above, before the object is placed. It is then laid along the line
    // from position to aim: a speed of 200 with the aim straight along y gives (0, 200, 0).
    dynamic_place_facing(obj, position, aim);
    vec3d along;
    vec3d_sub(&along, aim, position);
    // When aim and position coincide there is no direction to normalize, and the velocity is left
    // alone.
    if (vec3d_length(&along) > 0.0f) {
        vec3d_normalize(&along, &along);
        vec3d_scale(&obj->velocity, &along, speed);
    }
    // 13.
    if (towed && towed != obj) {
        vec3d behind;
        dynamic_tow_offset(obj, &behind);
        vec3d towed_aim;
        // The aim less the position is the bare heading; adding the offset puts the aim point
        // ahead of the towed object, so both face the same way.
        vec3d_sub(&towed_aim, aim, position);
        vec3d_add_to(&towed_aim, &behind);
        // The towed object makes the whole move through this same method with its tow link cut;
        // the links on both sides are tied again afterwards.
        towed->tower = nullptr;
        change_region(towed, &behind, &towed_aim, from, to);
        obj->tractor_target = towed;
        towed->tower = obj;
        towed->tractor_holder = obj;
        craft_slot* ts = craft_slot_of(towed);
        if (s && ts) {
            ts->planet_site = s->planet_site;
            ts->planet_entry = s->planet_entry;
            ts->planet_position = s->planet_position;
        }
    }
    // 14.
    if (s && s->kind_flags[KIND_FLAG_FIGHTER] && from && !is_space(from) && is_space(to))
        craft_report(obj->slot_index, msg_lookup("PILOT_SPACEBOUND"));
    // 15.
    react_to_hostiles(obj);
    // Contacts, sun and radar target belong to the region just left, so they are reset once all
    // links are settled.
    radar_contact_count = -1;
    sun_on_screen = 0;
    radar_cycle_target(0);
    // 16.
    if (!from || !to || is_space(from) != is_space(to))
        if (obj->def) load_explosion_defs(obj, explosion_file_for_class(obj->def));
}
