/*
 * Runs the probes carried in the command craft's slot, from loading and launch to the bonus and
 * the spoken reports they give for a region. probe_slots_restore fills the slots from the asset
 * manager, and probe_launch turns a slot into an object in the world and marks it launched. The
 * bonus and the reports then go by the slot's state, its detached field and the region of its
 * object. probe_report_text is shared: it must be written before probe_report_event is called.
 */
#include "vxflight/dynamics/probes.h"

#include <cstdio>

#include "player_assets/papi.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

namespace {

constexpr int32_t PROBE_ITEM_UNUSABLE = 9998;
constexpr int32_t PROBE_STATE_LOADED = 1, PROBE_STATE_LAUNCHED = 2, PROBE_STATE_LAUNCHED_2 = 3;

struct probe_type {
    int32_t item;
    int level;
    int bonus;
};
constexpr probe_type PROBE_TYPES[] = {{196, 8, 100}, {197, 6, 75}, {198, 4, 50}};

// An item outside the table gives null, which the callers take as level 0 and no bonus.
const probe_type* type_of(int32_t item)
{
    for (const probe_type& t : PROBE_TYPES)
        if (t.item == item) return &t;
    return nullptr;
}

craft_slot& command_craft() { return craft_slots[SLOT_COMMAND_CRAFT]; }

bool command_craft_manned() { return command_craft().launch_state == LAUNCH_IN_WORLD; }

// A launched probe that still watches its region.
bool watching(const probe_slot& p, const region* r)
{
    return (p.state == PROBE_STATE_LAUNCHED || p.state == PROBE_STATE_LAUNCHED_2) && p.detached == 0 && p.object &&
           p.object->region_ptr == r;
}

void say(int speaker, const char* key, int ms, int priority)
{
    // The key serves both as message key and as the stem of the sound file. The buffer holds a key
    // of up to 27 characters with the extension and the final zero; a longer one is cut.
    char voice[32];
    std::snprintf(voice, sizeof voice, "%s.WAV", key);
    const char* const voices[2] = {voice, nullptr};
    people_say(speaker, msg_lookup(key), voices, ms, 15, priority);
}

void detach_kill(probe_slot& p)
{
    if (p.object) dynamic_kill(p.object, nullptr, 0, "Probe Detachment");
}

}  // namespace

void probe_slot_clear(probe_slot* slot)
{
    slot->object = nullptr;
    slot->launch_time = 0;
    slot->state = 0;
    slot->detached = 0;
    slot->jumps = 0;
    slot->number = 0;
    slot->item = PROBE_ITEM_NONE;
}

int probe_item_level(const probe_slot* slot)
{
    const probe_type* t = slot ? type_of(slot->item) : nullptr;
    return t ? t->level : 0;
}

dynamic* probe_launch(int i)
{
    if (i < 0 || i >= PROBE_SLOTS) return nullptr;
    craft_slot& ship = command_craft();
    if (ship.anomaly) return nullptr;
    // Power is tested before the item, so the officer can speak even for a slot that has nothing
    // to launch.
    if (!info_power_available(&ship, 5, 2)) {
        say(3, "VXV83KCM", 1000, 4);
        return nullptr;
    }
    const int def = info_item_def_index(papi_probe_item(papi, i));
    if (def == 0 || def == PROBE_ITEM_NONE || def == PROBE_ITEM_UNUSABLE) return nullptr;
    probe_slot& slot = ship.probes[i];
    shot* launched = dynamic_launch(ship.region_ptr, LAUNCH_PROBE, 0, nullptr, &ship, def, nullptr, 1.0f, -1);
    dynamic* probe = launched && (launched->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(launched) : nullptr;
    // Stored before the null test, so a failed launch leaves no old object pointer in the slot.
    // The slot's item is not written here; it stays as probe_slots_restore set it, and the bonus
    // depends on it.
    slot.object = probe;
    if (!probe) return nullptr;
    probe->region_ptr = ship.region_ptr;
    slot.number = i;
    slot.state = PROBE_STATE_LAUNCHED;
    slot.detached = 0;
    slot.launch_time = papi_game_minutes(papi);
    slot.jumps = 0;
    dynamic_set_target(probe, nullptr);
    // The patrol order makes the probe walk the sites of its region, with no target left over from
    // the launch.
    probe->order = ORDER_PATROL;
    papi_probe_slot_deployed(i);
    say(4, "VXV82JNO", 500, 0);
    return probe;
}

int probe_region_bonus(region* r)
{
    if (!r) return 0;
    // Zero doubles as "not counted yet", so a region without a bonus is counted again on each
    // call. Probes with items 196 and 198 give 100 + 50 = 150, which is then returned from here.
    if (r->cached != 0) return r->cached;
    if (!command_craft_manned()) return 0;
    for (const probe_slot& p : command_craft().probes)
        if (watching(p, r))
            if (const probe_type* t = type_of(p.item)) r->cached += t->bonus;
    return r->cached;
}

void probe_slots_restore()
{
    if (!papi || !player_object) return;
    craft_slot& ship = command_craft();
    for (int i = 0; i < PROBE_SLOTS; ++i) {
        probe_slot& slot = ship.probes[i];
        const int status = papi_probe_status(papi, i);
        const int item = papi_probe_item(papi, i);
        if (i == 0 && DebugLog) {
            std::fprintf(DebugLog, "probe 0 status is %d\n", status);
            std::fprintf(DebugLog, "probe 0 itm is %d\n", item);
        }
        // A probe whose item is gone is destroyed; its removal empties the
        // slot later.
        if (item == PROBE_ITEM_NONE) detach_kill(slot);
        // A deployed slot keeps its launch time, jumps and number, even when the line above has
        // just destroyed its object.
        if (status == PAPI_PROBE_DEPLOYED) continue;
        if (item != PROBE_ITEM_NONE) detach_kill(slot);
        // The object must be destroyed before this call, which drops the pointer to it.
        probe_slot_clear(&slot);
        slot.number = i;
        slot.item = item;
        if (item != PROBE_ITEM_NONE) slot.state = PROBE_STATE_LOADED;
    }
}

char probe_report_text[PROBE_EVENT_TEXT_SIZE] = {};

void probe_report_event(int, region* r)
{
    if (!command_craft_manned()) return;
    for (const probe_slot& p : command_craft().probes) {
        if (!watching(p, r)) continue;
        people_say(0, probe_report_text, nullptr, 500, 15, 0);
        // One watching probe is enough: the text is spoken once however many probes share the
        // region.
        return;
    }
}
