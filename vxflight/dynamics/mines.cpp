/*
 * Moves an object along a list of sites and hunts objects of one kind, a small step per call.
 * dynamic_mine_step picks the step from fields kept on the object: the sweep timer, the order
 * region and the tactical mode. walk_sites chooses a site and sets TACTICAL_COLLIDE, later calls
 * test the distance in arrive, and arrive sets TACTICAL_HALT so that a following call chooses
 * again. When no site is left, path_done names another region, restarts the path or sends the
 * object home.
 */
#include "vxflight/dynamics/mines.h"

#include "host/win/crand.h"
#include "player_assets/papi.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/capture.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/info.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

constexpr int AUX_LAUNCH_SLOTS = 10;
constexpr int AUX_SELECTOR_BASE = 20;   // selector of auxiliary launch slot 0
constexpr int ORDNANCE_AUX_LAUNCH = 8;

int kind_of(const dynamic* obj) { return obj && obj->def ? obj->def->kind : -1; }

// Sign-extends the low half of the order parameter and drops the high half: 0x00010004 gives 4.
int order_param16(const dynamic* obj) { return static_cast<int16_t>(obj->order_param & 0xFFFF); }

dynamic** site_entries(dynamic* obj) { return static_cast<dynamic**>(obj->site_path); }

// The command craft lays from the first filled auxiliary launch slot; none
// filled lays nothing.
shot* command_craft_lays(dynamic* craft)
{
    craft_slot* slot = craft_slot_of(craft);
    if (!slot || !slot->target_entries) return nullptr;
    for (int i = 0; i < AUX_LAUNCH_SLOTS; ++i) {
        if (papi_aux_slot_item(papi, i) == PAPI_SLOT_EMPTY) continue;
        target_entry& e = slot->target_entries[0];
        // The launch reads its slot from entry 0, so that selector is borrowed and put back even
        // when the launch returns null. With slot 3 the first one filled, the selector is 23
        // during the call.
        const uint8_t kept = e.selector;
        e.selector = static_cast<uint8_t>(AUX_SELECTOR_BASE + i);
        shot* mine = dynamic_launch_ordnance(craft, ORDNANCE_AUX_LAUNCH);
        e.selector = kept;
        return mine;
    }
    return nullptr;
}

void lay_mine(dynamic* obj)
{
    shot* made = nullptr;
    if (dynamic_is_command_craft(obj)) {
        made = command_craft_lays(obj);
    } else {
        const char* model = (crt_rand() & 1) ? "MINE_LEECH.3D" : "MINE_CRAB.3D";
        made = dynamic_launch(obj->region_ptr, LAUNCH_BEHIND, 0, nullptr, obj, 0, model, 1.0f, -1);
    }
    // The cast below is valid only for a launched object that carries the full record; a plain
    // shot is left as launched.
    if (!made || !(made->flags & OBJFLAG_DYNAMIC)) return;
    dynamic* mine = static_cast<dynamic*>(made);
    dynamic_halt(mine);
    // The remainder is multiplied before the sum, so a draw of 0 gives 300000 ms (5 minutes) and
    // one of 24999 gives 1799940 ms, just under 30 minutes.
    mine->life_ms = crt_rand() % 25000 * 60 + 300000;
}

// At a site: the script hears of it, the object stops and a layer lays.
void arrive(dynamic* obj)
{
    const float extra = obj->order_object ? obj->order_object->radius : 0.0f;
    // With radius 100 and an order object of radius 400 the reach is 25500, so the object counts
    // as arrived below a range of 76500, or earlier if its class has a larger close distance.
    const double reach = static_cast<double>(obj->radius) + 25000.0 + extra;
    const bool near = (obj->def && obj->def->close_distance > obj->target_range) || 3.0 * reach > obj->target_range;
    if (!near) return;
    // The nav object is looked up and signalled while target and order object are still set; both
    // are cleared afterwards.
    dynamic* nav = dynamic_next_nav_object(obj);
    script_signal_reach(obj, object_ref_id(obj->region_ptr, nav), 0);
    dynamic_set_target(obj, nullptr);
    obj->order_object = nullptr;
    obj->tactical = TACTICAL_HALT;
    if (obj->order == ORDER_LAY)
        lay_mine(obj);
    else
        obj->sweep_interval = 30000;
}

// The site path is used up: the next region of the mine-laying list, or
// home.
void path_done(dynamic* obj)
{
    const auto* list = static_cast<const int16_t*>(obj->mine_list);
    if (list && obj->mine_count > 0) {
        // The index moves on before it is read and wraps at the end: with a count of 3, index 2
        // becomes 0.
        obj->mine_index = static_cast<int16_t>(obj->mine_index + 1 >= obj->mine_count ? 0 : obj->mine_index + 1);
        const int16_t next = list[obj->mine_index];
        // A valid region makes dynamic_mine_step stand still until order_region is -1 again. An
        // index out of range walks the same sites once more.
        if (next >= 0 && next < region_count)
            obj->order_region = next;
        else
            obj->site_path_index = 0;
        return;
    }
    obj->site_path_index = 0;
    // These objects start their path over instead of going home; a wing member also stays, since
    // its leader decides.
    if (kind_of(obj) == OBJKIND_PROBE || dynamic_is_command_craft(obj) || dynamic_has_script_id(obj))
        return;
    if (!obj->wing_leader)
        dynamic_rtb(obj);
}

void walk_sites(dynamic* obj)
{
    if (!obj->site_path || obj->site_path_count <= 0)
        dynamic_make_site_path(obj);
    if (kind_of(obj) == OBJKIND_PROBE && obj->site_path_index >= obj->site_path_count)
        obj->site_path_index = 0;
    dynamic** sites = site_entries(obj);
    for (int i = obj->site_path_index < 0 ? 0 : obj->site_path_index; sites && i < obj->site_path_count; ++i) {
        dynamic* site = sites[i];
        if (!site) continue;
        dynamic_set_target(obj, site);
        obj->order_object = site;
        // The index already points past the chosen site, so the walk after arrival resumes at the
        // next entry. Null entries are skipped.
        obj->site_path_index = static_cast<int16_t>(i + 1);
        if (obj->def) obj->top_speed = static_cast<float>(obj->def->vcrs);
        obj->tactical = TACTICAL_COLLIDE;
        return;
    }
    obj->site_path_index = obj->site_path_count;
    path_done(obj);
}

bool sweep_candidate(dynamic* obj, const dynamic* o, int kind)
{
    // The flag is tested before the kind, because the kind is read from a field of the full
    // record.
    if (o == obj || !(o->flags & OBJFLAG_DYNAMIC) || kind_of(o) != kind) return false;
    if (o->presence != PRESENCE_IN_WORLD || o->tractor_holder) return false;
    return !dynamic_is_cloaked(o) || info_ship_sees_cloaked(obj);
}

void sweep(dynamic* obj)
{
    const int kind = order_param16(obj);
    // The search runs only without an order object, so a chosen quarry is kept and not exchanged
    // for a nearer one.
    if (!obj->order_object) {
        dynamic* best = nullptr;
        double best_d = 0.0;
        for (object_header* h = obj->region_ptr ? obj->region_ptr->objects : nullptr; h; h = h->next) {
            if (!(h->flags & OBJFLAG_DYNAMIC)) continue;
            dynamic* o = static_cast<dynamic*>(h);
            if (!sweep_candidate(obj, o, kind)) continue;
            const double dx = o->position.x - obj->position.x, dy = o->position.y - obj->position.y,
                         dz = o->position.z - obj->position.z;
            // Squared distances order the same way as true ones, so no root is needed; at equal
            // distance the earlier object in the list stays.
            const double d = dx * dx + dy * dy + dz * dz;
            if (!best || d < best_d) {
                best = o;
                best_d = d;
            }
        }
        if (!best) return;
        dynamic_set_target(obj, best);
        obj->order_object = best;
        if (kind == OBJKIND_CARGO) {
            obj->tactical = TACTICAL_COLLIDE;
        } else {
            obj->tactical = TACTICAL_PURSUE;
            alliance_link(obj, best, true);
        }
    }
    dynamic* o = obj->order_object;
    // Renewed on each call while the quarry is of the wanted kind, which keeps dynamic_mine_step
    // in its sweep branch.
    if (o && (o->flags & OBJFLAG_DYNAMIC) && kind_of(o) == kind)
        obj->sweep_interval = 15000;
}

} // namespace

void dynamic_mine_step(dynamic* obj)
{
    if (!obj || obj->order == ORDER_DOCK) return;
    if (obj->sweep_interval >= 1) {
        if (obj->order == ORDER_SWEEP) sweep(obj);
        return;
    }
    if (obj->order_region != -1) return;
    if (obj->tactical == TACTICAL_COLLIDE)
        arrive(obj);
    else
        walk_sites(obj);
}
