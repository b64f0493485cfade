/*
 * Moves the player's control between craft and sets the view that goes with it, whether by choice,
 * by taking over a craft on foot or by loss. A switch changes player_object first and then calls
 * transit_set_player_mode, which derives view_state, target and radar from the new craft. A
 * takeover rebuilds a fixed craft slot from a world object and its asset record, puts any earlier
 * occupant back into the world, and finishes through dock_command. The loss handlers mark a slot
 * destroyed and start a timed camera sequence. Small helpers speak messages and count down the
 * launch view.
 */
#include "vxflight/dynamics/transition.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <strings.h>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/craftrecords.h"
#include "player_assets/papi.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/world/class.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/restart.h"
#include "vxflight/menus/menu.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/people/people.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

void transit_say(int speaker, const char* text, const char* voice, int ms)
{
    // The list ends with a null entry. Without a voice the call passes null instead of a list
    // whose first entry is null.
    const char* voices[2] = {voice, nullptr};
    people_say(speaker, text, voice ? voices : nullptr, ms, 15, 0);
}

void transit_say_key(int speaker, const char* key, const char* voice, int ms)
{
    transit_say(speaker, msg_lookup(key), voice, ms);
}

void transit_queue_voice(const char* wav, int ttl)
{
    if (main_loop_hooks.sound_queue_voice) main_loop_hooks.sound_queue_voice(wav, ttl);
}

int32_t transit_state = 0;
int32_t transit_timer_ms = 0;

// Does nothing while the state is 0. A timer of 10 with a frame of 16 goes to -6, so it is clamped
// to 0 and the state is cleared in that same call.
void transit_state_step(int32_t ms)
{
    if (transit_state == 0) return;
    transit_timer_ms -= ms;
    if (transit_timer_ms > 0) return;
    transit_timer_ms = 0;
    transit_state = 0;
    // The launch watched from outside is over: the craft is clear of its
    // station (level 2).
    if (DebugLog && debug_level >= 2) std::fprintf(DebugLog, "Launch view over\n");
}
char dock_station_name[16] = {};

// --- switching craft ------------------------------------------------------------------

void player_switch_craft(int a)
{
    // Cleared before the checks, so even a refused switch drops the viewed region.
    viewed_region = nullptr;
    if (!player_object || a < 0 || a >= CRAFT_SLOT_COUNT) return;
    craft_slot& s = craft_slots[a];
    if (s.launch_state == LAUNCH_POD_OUT) return;
    // A craft of this kind already out in the world can be taken over only while its region is a
    // surface.
    if (s.kind_flags[KIND_FLAG_OTHER_CRAFT] && s.launch_state == LAUNCH_IN_WORLD && s.region_ptr &&
        !region_is_surface(s.region_ptr))
        return;
    dynamic* previous = player_object;
    dynamic* cc = &craft_slots[SLOT_COMMAND_CRAFT];
    if (a == SLOT_COMMAND_CRAFT) {
        if (craft_slots[SLOT_COMMAND_CRAFT].launch_state == LAUNCH_ABOARD) return;
        player_object = cc;
    } else {
        if (s.launch_state == LAUNCH_STOLEN_FLYING) return;
        if (s.launch_state == LAUNCH_IN_WORLD) {
            player_object = &s;
        } else {
            // A craft not yet in the world can be launched only while the player controls the
            // command craft, and only from the slots up to the last other craft. player_object is
            // not set in this branch, so the mode below follows whatever it names after the
            // launch.
            if (player_object != cc || a > SLOT_LAST_OTHER_CRAFT) return;
            if (!launch_craft(&s, cc, nullptr)) return;
        }
    }
    transit_set_player_mode(previous, view_state);
}

// `number` is the view state before the switch. The caller must change player_object first,
// because the mode, target and region are read from it.
void transit_set_player_mode(dynamic* previous, int number)
{
    palette_daylight = -1;
    const craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    if (!s) return;
    static const int modes[6] = {0, 6, 12, 18, -1, 24};
    int mode = view_state;
    // The first kind flag set decides: flag 2 gives mode 12, flag 5 gives 24. Flag 4 has no mode
    // and is passed over; with no usable flag the view state stays as it was.
    for (int f = 0; f < 6; ++f)
        if (s->kind_flags[f] && modes[f] >= 0) {
            mode = modes[f];
            break;
        }
    view_state = mode;
    camera_sequence_state = 0;
    external_view_on = 0;
    watched_object = s->selected_target;
    radar_contact_count = -1;
    radar_cycle_target(0);
    // By now view_state holds the new mode, so this is true only when neither the craft nor the
    // mode changed.
    if (previous == player_object && number == view_state) return;
    if (number == 32) viewed_region = nullptr;
    // The planet texture cache follows the region shown.
    if (!previous || previous->region_ptr != player_object->region_ptr) planet_texture_cache_clear();
}

namespace {

// The slot a craft taken over at a station takes by its definition kind:
// 48 (OV-16) for the ground and sea kinds, 16 (FC-16) for fighters, 32
// (SC-16) for shuttles; -1 for any other kind.
int take_over_slot(int kind)
{
    switch (kind) {
    case 14: case 18: case 28: case 33: return SLOT_LAST_OTHER_CRAFT;
    case 19: case 22: return SLOT_LAST_FIGHTER;
    case 20: return SLOT_LAST_SHUTTLE;
    default: return -1;
    }
}

// The asset manager's record of the slot, its kind as a carried record (1
// shuttle, 2 fighter, 3 other craft) and its size.
void* slot_record(int slot, int* kind)
{
    // The takeover slots are the last of their kinds, so each one's record is the last entry of
    // its array.
    const int i = CRAFT_RECORDS - 1;
    if (slot == SLOT_LAST_SHUTTLE) {
        *kind = 1;
        return &papi->shuttles[i];
    }
    if (slot == SLOT_LAST_FIGHTER) {
        *kind = 2;
        return &papi->fighters[i];
    }
    *kind = 3;
    return &papi->other_craft[i];
}

// A fresh record for a craft of class c: ready, with its class's default
// loadout (a fighter of a class without one takes the new game's type 1).
void fresh_record(int slot, const AssetClass* c)
{
    const int i = CRAFT_RECORDS - 1;
    if (slot == SLOT_LAST_FIGHTER) {
        FighterRecord& f = papi->fighters[i];
        f.Init(i);
        f.SetLoadout(1);
        // Class defaults overwrite every item of the type 1 loadout set just before.
        if (asset_class_has_defaults(c))
            for (int k = 0; k < CRAFT_LOADOUT_ITEMS; ++k) f.loadout[k] = int16_t(asset_class_default_item(c, k));
    } else if (slot == SLOT_LAST_SHUTTLE) {
        ShuttleRecord& r = papi->shuttles[i];
        r.Init(i);
        r.state = CRAFT_READY;
        r.unit = r.other_craft = CRAFT_CARRIES_NONE;
    } else {
        OtherCraftRecord& r = papi->other_craft[i];
        r.Init(i);
        r.state = CRAFT_READY;
        if (asset_class_has_defaults(c))
            for (int k = 0; k < CRAFT_LOADOUT_ITEMS; ++k) r.loadout[k] = int16_t(asset_class_default_item(c, k));
        // Comes after the defaults, so a class without system 4 ends with all items empty even
        // when it has defaults.
        if (!asset_class_has_system(c, 4))
            for (int16_t& item : r.loadout) item = CRAFT_ITEM_EMPTY;
    }
}

// Copies a craft record of that kind through its image: into `to`, or,
// with `to` null, into a new heap record (freed with free); the record
// written, null when no memory was left.
void* copy_record(void* to, const void* from, int kind)
{
    const size_t size = size_t(craft_record_image_size(kind));
    std::vector<uint8_t> image(size);
    craft_record_write_image(kind, from, image.data());
    // With `to` given nothing is allocated and the result is never null. A new record starts
    // zeroed and belongs to the caller.
    void* record = to ? to : std::calloc(1, craft_record_object_size(kind));
    if (!record) return nullptr;
    craft_record_read_image(kind, image.data(), size, record);
    return record;
}

// The craft now in the slot stays in the world as a plain object carrying
// its record, halted; the slot leaves its region.
void leave_slot_craft(craft_slot* s, int kind, const void* record)
{
    region* r = s->region_ptr;
    if (!r) return;
    // The aim point lies 1000 units along the craft's own x axis: at (5000, 0, 0) with an unturned
    // orientation it is (6000, 0, 0).
    const vec3d axis = {1000.0, 0.0, 0.0};
    vec3d ahead, aim;
    mat3f_transform(&ahead, &axis, &s->orientation.rotation);
    vec3d_add(&aim, &s->position, &ahead);
    if (dynamic* left = region_create_object(r, s->def_index, &s->position, &aim)) {
        left->race = s->race;
        left->caste = s->caste;
        object_moved(left);
        // An aim point fixes only one axis and would lose the roll, so the full orientation is
        // copied over the created one, and object_moved is called again for the final placement.
        left->orientation = s->orientation;
        left->position = s->position;
        left->contact_flag = s->contact_flag;
        left->inherited_flags = s->inherited_flags;
        object_moved(left);
        // The object gets its own heap copy, because the caller goes on to overwrite the slot's
        // record.
        if (void* carried = copy_record(nullptr, record, kind)) {
            left->asset_kind = kind;
            left->asset_record = carried;
        }
        dynamic_halt(left);
    }
    region_remove_object(r, s, 0);
    s->region_ptr = nullptr;
    s->launch_state = LAUNCH_ABOARD;
}

}  // namespace

// The slot is fixed by the object's kind, not searched for: a kind 19 object goes to the last
// fighter slot even if another is free. Nothing changes unless the player is on foot in a region
// and the object has both an asset class and a kind that maps to a slot.
void player_craft_create(dynamic* o)
{
    dynamic* me = player_object;
    if (!o || !o->def || !me || me->slot_index != SLOT_ON_FOOT || !papi) return;
    if (!asset_class_of_object(o)) return;
    const int n = take_over_slot(o->def->kind);
    if (n < 0) return;
    region* r = me->region_ptr;
    if (!r) return;
    AssetClass* cls = object_asset_class(o);
    craft_slot* s = &craft_slots[n];
    int kind = 0;
    void* record = slot_record(n, &kind);
    // Must precede the record change below, since the departing craft's record is copied from the
    // same storage.
    if (s->launch_state != LAUNCH_ABOARD) leave_slot_craft(s, kind, record);
    // The record goes with the craft: one it carries becomes the slot's.
    if (o->asset_record && o->asset_kind == kind) {
        // The contents are copied into the slot, then the heap record is freed and its pointer
        // cleared so that the object no longer refers to it. A record of another kind is not used;
        // the slot then starts with a fresh one.
        copy_record(record, o->asset_record, kind);
        std::free(o->asset_record);
        o->asset_record = nullptr;
        o->asset_kind = 0;
    } else {
        fresh_record(n, cls);
    }
    dynamic_free(s, 0);
    dynamic_init(s, r, o->def_index, nullptr, 1);
    s->slot_index = int16_t(n);
    s->asset_class = cls;
    restart_init_craft_slot(s, r);
    // The slot was initialised without a position, so the placement is taken from the object here,
    // before it vanishes. Previous position and snapshot get the same value, leaving no apparent
    // movement from the slot's old place.
    s->orientation = o->orientation;
    s->position = o->position;
    s->prev_position = s->snapshot = o->position;
    s->contact_flag = o->contact_flag;
    s->inherited_flags = o->inherited_flags;
    s->launch_state = LAUNCH_IN_WORLD;
    s->region_ptr = r;
    region_add_object(r, s, nullptr);
    object_moved(s);
    dynamic_vanish(o);
    if (station_object == o) station_object = s;
    // The dock command at the end works on the player's selected target, so the new craft has to
    // be selected first.
    craft_slot_of(me)->selected_target = s;
    if (papi->career != 0) {
        papi->asset_class = asset_class_name(cls);
        papi->asset_name = asset_class_display_name(cls);
    }
    if (DebugLog && debug_level > 1)
        std::fprintf(DebugLog, "Took over %s as craft slot %d\n", o->cls && o->cls->name ? o->cls->name : "", n);
    dock_command(me);
}

void person_pick_model(dynamic* person)
{
    craft_slot* s = person ? craft_slot_of(person) : nullptr;
    if (!s) return;
    static const char* const models[] = {"OFFICER_MCMDR.3D",  "OFFICER_FCMDR.3D", "MARINE_INFANTRY.3D",
                                         "MARINE_EFORCE.3D",  "MARINE_AFORCE.3D", "MARINE_RFORCE.3D",
                                         "MARINE_ECORPS.3D",  "MARINE_MCORPS.3D", "MARINE_SFORCE.3D",
                                         "PILOT_MALE.3D",     "PILOT_FEMALE.3D"};
    const char* model = crew_model_name(0);
    // The comparison ignores case. A missing or unlisted model name leaves the eye offset
    // unchanged.
    for (const char* m : models)
        if (model && strcasecmp(model, m) == 0) {
            vec3d_set(&s->eye_offset, -0.1, 0.0, 0.0);
            return;
        }
}

// --- losses -------------------------------------------------------------------------------

void player_craft_wrecked()
{
    craft_slot* s = player_object ? craft_slot_of(player_object) : nullptr;
    // A repeated call stops here, so the distance is not halved twice and the 8000 ms timer is not
    // restarted.
    if (!s || s->launch_state == LAUNCH_DESTROYED) return;
    s->launch_state = LAUNCH_DESTROYED;
    set_external_view(3, 1, external_distance);
    external_distance *= 0.5f;
    camera_sequence_state = 3;
    camera_sequence_timer_ms = 8000;
}

void player_ship_lost()
{
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    if (cc.launch_state == LAUNCH_DESTROYED) return;
    // Control goes to the command craft whichever craft the player was in. Unlike the loss of a
    // single craft, the external distance is not halved.
    player_object = &cc;
    set_external_view(7, 1, external_distance);
    cc.launch_state = LAUNCH_DESTROYED;
    camera_sequence_state = 4;
    camera_sequence_timer_ms = 8000;
}
