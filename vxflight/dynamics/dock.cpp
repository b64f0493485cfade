/*
 * Carries out the docking of one object with another and keeps the item counts of everything that
 * can hold cargo. dynamic_dock sends the player's own small craft to the transition code; others
 * board, signal the scripts, dock whatever they tow, return to a bay or restock a market, hand
 * over cargo, and at last stay, wait outside or vanish. The item functions choose the store by
 * what the object is: a crew record, the command craft's stock, a craft record, a person's
 * inventory block or a cargo list. Many records hang on papi, so it is tested before use.
 */
#include "vxflight/dynamics/dock.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/market.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/dynamics/xpldefs.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/people/people.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/objdefs.h"
#include "engine/math/vecmath.h"

namespace {

constexpr int CREW_SLOTS = 237;

bool in_world(const dynamic* o)
{
    return o->presence == PRESENCE_IN_WORLD;
}

// Unlike the small tests around it this one accepts null, so results of lookups can be passed
// straight in.
bool is_full(const dynamic* o)
{
    return o && (o->flags & OBJFLAG_DYNAMIC);
}

// An object without a definition gives -1 and so matches none of the kinds it is compared with.
int kind_of(const dynamic* o)
{
    return o->def ? o->def->kind : -1;
}

bool is_person(const dynamic* o)
{
    return o->def && object_def_is_person(o->def);
}

// The range test on crew_index matters as much as the person test: code that passes it goes on to
// use the index for a crew slot lookup. A person with an index outside 0..236 is treated as no
// crew member.
bool is_crew_person(const dynamic* o)
{
    return is_person(o) && o->crew_index >= 0 && o->crew_index < CREW_SLOTS;
}

bool in_slots(const dynamic* o, int first, int last)
{
    return o->slot_index >= first && o->slot_index <= last;
}

// The crew member a crew person stands for, or null.
CrewMember* crew_member_of(const dynamic* o)
{
    return papi && is_crew_person(o) ? papi_crew_slot(papi, o->crew_index) : nullptr;
}

// The item counts of the record of a player shuttle or other craft, or null.
int16_t* craft_record_items(const dynamic* o)
{
    if (!papi) return nullptr;
    // The slot range alone is not enough here: the shuttle number must also be below
    // PAPI_SHUTTLES, so that a slot without a record gives null instead of an entry past the
    // array.
    if (in_slots(o, SLOT_FIRST_SHUTTLE, SLOT_LAST_SHUTTLE) && o->slot_index - SLOT_FIRST_SHUTTLE < PAPI_SHUTTLES)
        return papi->shuttles[o->slot_index - SLOT_FIRST_SHUTTLE].cargo;
    if (in_slots(o, SLOT_FIRST_OTHER_CRAFT, SLOT_LAST_OTHER_CRAFT))
        return papi->other_craft[o->slot_index - SLOT_FIRST_OTHER_CRAFT].cargo;
    return nullptr;
}

// The first of an object's cargo entries that holds the kind, or null.
cargo_pair* first_entry_of(const dynamic* o, int kind)
{
    auto* list = static_cast<cargo_pair*>(o->cargo);
    for (int i = 0; list && i < o->cargo_entries; ++i)
        if (list[i].item == kind) return &list[i];
    return nullptr;
}

// count + amount held to 0..32,767.
int16_t added(int count, int amount)
{
    // The sum is made as an int and then clamped, so it cannot wrap: 32,760 + 10 is stored as
    // 32,767, and 3 - 5 as 0.
    const int n = count + amount;
    return static_cast<int16_t>(n < 0 ? 0 : n > INT16_MAX ? INT16_MAX : n);
}

// A crew person boards the player's shuttle or other craft: halted beside
// it when it is full, else moved into its place with its assignment.
// False when it halted.
bool board_player_craft(dynamic* obj, const dynamic* carrier)
{
    if (!papi) return true;
    int location, assignment;
    if (in_slots(carrier, SLOT_FIRST_SHUTTLE, SLOT_LAST_SHUTTLE)) {
        const int n = carrier->slot_index - SLOT_FIRST_SHUTTLE;
        // Indexes start at 0, so finding someone at DOCK_SHUTTLE_CREW - 1 means that the last
        // place is taken. The other craft below are tested in the same way with their own limit.
        if (papi_find_crew_on_shuttle(n, DOCK_SHUTTLE_CREW - 1) != PAPI_CREW_NONE) {
            dynamic_halt(obj);
            return false;
        }
        location = DOCK_SHUTTLE_LOCATION + n;
        assignment = DOCK_SHUTTLE_ASSIGNMENT + n;
    } else if (in_slots(carrier, SLOT_FIRST_OTHER_CRAFT, SLOT_LAST_OTHER_CRAFT)) {
        const int n = carrier->slot_index - SLOT_FIRST_OTHER_CRAFT;
        if (papi_find_crew_on_other_craft(n, DOCK_OTHER_CRAFT_CREW - 1) != PAPI_CREW_NONE) {
            dynamic_halt(obj);
            return false;
        }
        location = DOCK_OTHER_CRAFT_LOCATION + n;
        assignment = DOCK_OTHER_CRAFT_ASSIGNMENT + n;
    } else {
        // Any other carrier has no places to check, so the person goes on through the ordinary
        // docking steps.
        return true;
    }
    if (CrewMember* m = papi_crew_slot(papi, obj->crew_index)) papi_move_crew_to_location(papi, m, location);
    papi_assign_crew(papi, obj->crew_index, assignment);
    return true;
}

// A fighter back in the bay slot it flew from: ready again after its bay
// time, longer the more it is damaged. True when it was one of the bays.
bool return_to_bay(dynamic* obj, dynamic* home)
{
    for (int i = 0; home->bays && i < home->bay_count; ++i) {
        bay_slot& b = home->bays[i];
        if (b.object != obj) continue;
        b.object = nullptr;
        // The time is service_time * (120 - condition) / 120000 minutes. With a service_time of
        // 60,000, condition 100 gives 10 minutes and condition 0 gives 60. An object without a
        // definition is ready at once.
        const int minutes = mul_div(obj->def ? obj->def->service_time : 0, 120 - obj->condition, 120000);
        // The timer holds the game minute at which the fighter is ready, not the minutes left.
        b.ready_timer = game_minute + minutes;
        b.state = 3;
        if (DebugLog)
            std::fprintf(DebugLog, "%s fighter %d docked (ready in %d minutes)\n",
                         info_object_label(obj->owner ? obj->owner : home), i, minutes);
        return true;
    }
    return false;
}

bool resupplies_markets(const dynamic* obj)
{
    const int k = kind_of(obj);
    if (k != OBJKIND_CARRIER && k != OBJKIND_CRUISER && k != OBJKIND_TRANSPORT) return false;
    switch (obj->caste) {
    case 1: case 2: case 9: case 13: case 15: case 18:
        return true;
    default:
        return false;
    }
}

// A trading ship docking at a station restocks the market of the base
// named by the station's call sign.
void resupply_base(const dynamic* station, const dynamic* obj)
{
    // A station without a call sign, or with one that names no base in the market table, gives no
    // restock; that is only noted in the log.
    const int base = station->call_sign ? launch_base_index(station->call_sign) : -1;
    if (base < 0 || !market_table.At(base)) {
        if (DebugLog)
            std::fprintf(DebugLog, "Resupply failed to find planet for %s\n", info_object_label(station));
        return;
    }
    market_table.RestockAt(base);
    if (DebugLog)
        std::fprintf(DebugLog, "%s resupplied by %s\n", info_object_label(station), info_object_label(obj));
}

// The resupply the object docked with: a "Resupply" event for the carrier,
// and the object's cargo handed over.
void resupply(dynamic* obj, dynamic* carrier)
{
    // The 16-bit order parameter; the order flag byte above it is not part
    // of the request.
    const int32_t flags = static_cast<uint16_t>(obj->order_param & 0xFFFF);
    if (flags == 0) return;
    if (DebugLog) std::fprintf(DebugLog, "resupply of %s in progress\n", info_object_label(carrier));
    // The event comes DOCK_RESUPPLY_DELAY_MINUTES of game time later and carries the whole
    // request, while the cargo below changes hands at once. One request can ask for both.
    if (flags & DOCK_RESUPPLY_EVENT_FLAGS)
        event_post(EVENT_RESUPPLY, carrier, papi_game_minutes(papi) + DOCK_RESUPPLY_DELAY_MINUTES,
                   EVENT_QUEUE_MINUTE, 0, 0, flags);
    if (flags & DOCK_RESUPPLY_CARGO) {
        // The order matters. The table is emptied first, both loads go in with no clear between
        // them, and the carrier gets the result. The second clear makes the last store an empty
        // one, which takes the cargo away from the docking object; without it the goods would
        // exist twice.
        cargo_scratch_clear();
        cargo_load_scratch(carrier);
        cargo_load_scratch(obj);
        cargo_store_scratch(carrier);
        cargo_scratch_clear();
        cargo_store_scratch(obj);
    }
    // With the request set to 0, a later docking returns at the test above and does not repeat the
    // resupply.
    dynamic_set_order_param16(obj, 0);
}

}  // namespace

// Docks obj with carrier. An object that is not in the world is turned away, and a crew person
// halted beside a full craft stops here before the scripts hear of a docking. The later steps
// depend on each other: a towed object docks first, the bay or market comes next, then the cargo,
// and only at the end may the object leave the world.
void dynamic_dock(dynamic* obj, dynamic* carrier)
{
    if (!obj || !carrier) return;
    if (DebugLog)
        std::fprintf(DebugLog, "%s attempting dock with %s\n", info_object_label(obj), info_object_label(carrier));
    if (!in_world(obj)) {
        if (DebugLog) std::fprintf(DebugLog, "dock rejected because %s is not operational \n", info_object_label(obj));
        return;
    }
    // The player's fighters, shuttles and other craft end here. transit_dock_complete finishes
    // their docking, so none of the tow, bay, resupply or vanish steps below apply to them.
    if (in_slots(obj, SLOT_FIRST_FIGHTER, SLOT_LAST_OTHER_CRAFT)) {
        if (in_slots(obj, SLOT_FIRST_SHUTTLE, SLOT_LAST_SHUTTLE) && !shuttle_dock_tow_check(obj, carrier)) return;
        dynamic_remove_contrail(obj);
        transit_dock_complete(carrier, obj);
        return;
    }
    if (is_crew_person(obj) && !board_player_craft(obj, carrier)) return;
    script_signal_docked(obj, object_ref_id(carrier->region_ptr, carrier));
    if (dynamic* towed = obj->tractor_target) {
        // The towed object goes through this same function with the same carrier before the tow is
        // let go. It may have been turned away early and still name obj as its holder, so that
        // link is cleared here; a different holder is left alone.
        dynamic_dock(towed, carrier);
        if (towed->tractor_holder == obj) towed->tractor_holder = nullptr;
        obj->tractor_target = nullptr;
    }
    obj->tractor_holder = nullptr;
    dynamic* n = dynamic_next_nav_object(obj);
    // The condition also does work: return_to_bay frees the bay and starts its timer. It has to
    // come before the station test, so that a fighter that found its bay is finished with and only
    // a ship that did not can restock a market.
    if (is_full(n) && !return_to_bay(obj, n) && obj->def && object_def_is_docking_carrier(obj->def) &&
        kind_of(carrier) == OBJKIND_STATION && resupplies_markets(obj))
        resupply_base(carrier, obj);
    resupply(obj, carrier);
    // The command craft, the further slots and the player on foot remain in the world after
    // docking; only their dock time is cleared.
    if (obj->slot_index == SLOT_COMMAND_CRAFT || in_slots(obj, SLOT_FIRST_FURTHER, SLOT_ON_FOOT)) {
        obj->dock_time = 0;
        return;
    }
    if (obj->dock_time != 0) {
        // A dock time of -1 means waiting without an end, held as INT_MAX. Any other value is used
        // once: 30 gives a hold of 30 and then leaves -1, so the next docking waits without an end
        // unless a new time is set. With 0 the object vanishes instead.
        obj->hold_timer = obj->dock_time == -1 ? INT_MAX : obj->dock_time;
        obj->presence = PRESENCE_OUTSIDE;
        radar_contact_count = -1;
        obj->dock_time = -1;
    } else {
        dynamic_vanish(obj);
    }
}

// True means that the docking may go on. It is refused only for a shuttle that comes to the
// command craft while its tractor holds something outside the player's own craft slots, and the
// player is then told why.
bool shuttle_dock_tow_check(dynamic* obj, dynamic* carrier)
{
    if (!obj || !carrier || !in_slots(obj, SLOT_FIRST_SHUTTLE, SLOT_LAST_SHUTTLE) ||
        carrier->slot_index != SLOT_COMMAND_CRAFT || !dynamic_holds_tractor_lock(obj))
        return true;
    // The lock was tested above, and the target is used here without a null test on the strength
    // of that.
    dynamic* towed = obj->tractor_target;
    if (towed->slot_index >= SLOT_FIRST_FIGHTER) return true;
    char text[160];
    std::snprintf(text, sizeof text, "SC-%d Cannot dock while towing %s", obj->slot_index - 16,
                  info_object_label_bare(towed));
    static const char* const voices[] = {"BEEP01.WAV", "BEEP02.WAV", nullptr};
    people_say(0, text, voices, 1000, 15, 0);
    // A refused shuttle waits as the carrier's escort. When the carrier is itself the thing being
    // towed, following it would make no sense, so the shuttle just halts.
    if (carrier == towed)
        dynamic_halt(obj);
    else
        dynamic_set_escort(obj, carrier);
    return false;
}

bool dynamic_can_transfer(const dynamic* holder, const dynamic* obj, const dynamic* receiver)
{
    if (!holder || !obj || !receiver || obj == receiver) return false;
    if (!dynamic_holds_tractor_lock(holder) || !is_full(obj) || !is_full(receiver)) return false;
    if (kind_of(obj) == OBJKIND_CARGO || dynamic_is_player_unit(obj) || !in_world(obj)) return false;
    return !alliance_is_hostile(holder, receiver, false);
}

// The tests run from the most particular store to the most general. Crew people come first because
// their items are in the crew record, not on the object; the cargo list is read only when no other
// store applies. A missing record, inventory or entry counts as 0.
int dynamic_item_count(const dynamic* obj, int kind)
{
    if (!obj || kind < 0 || kind >= CARGO_ITEM_KINDS) return 0;
    if (is_crew_person(obj)) {
        const CrewMember* m = crew_member_of(obj);
        return m ? m->inventory[kind] : 0;
    }
    if (obj->slot_index == SLOT_COMMAND_CRAFT) return papi ? papi_item_count(papi, kind) : 0;
    if (in_slots(obj, SLOT_FIRST_FIGHTER, SLOT_LAST_FIGHTER)) return 0;
    if (in_slots(obj, SLOT_FIRST_SHUTTLE, SLOT_LAST_OTHER_CRAFT)) {
        const int16_t* items = craft_record_items(obj);
        return items ? items[kind] : 0;
    }
    if (dynamic_is_npc_person(obj))
        return obj->inventory ? static_cast<const int16_t*>(obj->inventory)[kind] : 0;
    const cargo_pair* e = first_entry_of(obj, kind);
    return e ? e->count : 0;
}

void dynamic_add_items(dynamic* obj, int kind, int amount)
{
    // The amount is cut to 16 bits before the zero test, so 65,536 becomes 0 and nothing happens,
    // while 65,537 adds 1.
    amount = static_cast<int16_t>(amount);
    if (!obj || amount == 0 || kind < 0 || kind >= CARGO_ITEM_KINDS) return;
    if (is_crew_person(obj)) {
        if (CrewMember* m = crew_member_of(obj)) m->inventory[kind] = added(m->inventory[kind], amount);
        return;
    }
    if (obj->slot_index == SLOT_COMMAND_CRAFT) {
        if (papi) papi_move_items(papi, kind, amount);
        return;
    }
    // The records of the player's carried craft are read only here, and a
    // fighter holds nothing.
    if (in_slots(obj, SLOT_FIRST_FIGHTER, SLOT_LAST_OTHER_CRAFT)) return;
    if (dynamic_is_npc_person(obj)) {
        if (!obj->inventory) {
            // Taking items from a person who has no inventory changes nothing, so no block is made
            // for it. A positive amount makes a zeroed block with one count for each kind, which
            // then belongs to the object.
            if (amount < 0) return;
            obj->inventory = std::calloc(CARGO_ITEM_KINDS, sizeof(int16_t));
            if (!obj->inventory) {
                alloc_failed("dock", __LINE__);
                return;
            }
        }
        int16_t* block = static_cast<int16_t*>(obj->inventory);
        block[kind] = added(block[kind], amount);
        // The entry count says how many kinds the block holds (at most a
        // list's 255), as the cargo work table leaves it.
        int held = 0;
        // Recounted over the whole block after each change, because an addition can bring in a new
        // kind and a removal can empty one.
        for (int k = 0; k < CARGO_ITEM_KINDS; ++k) held += block[k] != 0;
        obj->cargo_entries = static_cast<uint8_t>(held > CARGO_LIST_MAX ? CARGO_LIST_MAX : held);
        return;
    }
    // Only a kind already in the list is changed. An amount of a kind without an entry is dropped,
    // and an entry that falls to 0 stays in the list.
    if (cargo_pair* e = first_entry_of(obj, kind)) e->count = added(e->count, amount);
}
