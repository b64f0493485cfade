// Carriers, stations and bases launching the units of their bay slots;
// craft breaking off an attack, handing their wing to a follower and going
// home or leaving the region.

#include <cstdio>
#include <cstring>

#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

namespace {

bool is_full(const object_header* h)
{
    return h && (h->flags & OBJFLAG_DYNAMIC);
}

int kind_of(const dynamic* obj)
{
    return obj && obj->def ? obj->def->kind : -1;
}

// State 1 is set on launch and 2 by dynamic_break_off. In both the unit is still out, so its slot
// cannot launch again.
bool launched(const bay_slot& slot)
{
    return (slot.state == 1 || slot.state == 2) && slot.object;
}

bool is_person(const dynamic* obj)
{
    return obj->def && object_def_is_person(obj->def);
}

// The player's fighters whose pilot flies and who head for or target obj.
template <typename F>
void each_fighter_on(const dynamic* obj, F&& say)
{
    for (int i = SLOT_FIRST_FIGHTER; i <= SLOT_LAST_FIGHTER; ++i) {
        craft_slot& s = craft_slots[i];
        if (s.launch_state != LAUNCH_IN_WORLD || (s.next_nav != obj && s.target != obj))
            continue;
        if (!say(&s))
            return;
    }
}

// Gives one launched unit its first order: escort the unit already on the
// target, else strike the target (or hunt without one).
void first_order(dynamic* unit, dynamic* target, dynamic* escorted)
{
    if (escorted) {
        unit->order = ORDER_ESCORT;
        ai_leader(unit) = escorted;
    } else if (target) {
        unit->order = ORDER_STRIKE;
        alliance_link(unit, target, true);
    } else {
        unit->order = ORDER_SAD;
    }
    // An escort gets the target too. launch_from_bay counts units by ai_order_target, so a unit
    // without it would be taken for idle.
    unit->target = target;
    object_moved(unit);
    ai_order_target(unit) = target;
}

void launch_report(dynamic* self, dynamic* target)
{
    // snprintf returns the length the full text would have, so the second part is added only when
    // the first one fitted; otherwise the remaining size would wrap.
    int n = std::snprintf(probe_report_text, sizeof probe_report_text, "%s %s", info_object_label(self),
                          msg_lookup("DYN_AI_LAUNCH"));
    if (target && n >= 0 && n < static_cast<int>(sizeof probe_report_text))
        std::snprintf(probe_report_text + n, sizeof probe_report_text - n, " %s %s", msg_lookup("AT"),
                      info_object_label(target));
    probe_report_event(0, self->region_ptr);
}

// Launches units of one kind one at a time, each given its orders, until
// the count is spent or a launch is refused.
template <typename Kind, typename Orders>
void launch_kind(dynamic* self, dynamic* target, int& count, Kind&& kind, Orders&& orders)
{
    // kind() is asked again for each unit, so a random choice is drawn afresh. launch_from_bay
    // also gives null when it sent an idle unit instead or two units are on the target, and that
    // ends the launches of this kind.
    while (count > 0) {
        dynamic* unit = launch_from_bay(self, target, kind(), 0, 1);
        if (!unit)
            return;
        orders(unit);
        --count;
    }
}

// What a follower takes over from the object it replaces.
struct wing_task {
    uint8_t order;
    dynamic* target;
    dynamic* order_target;
};

// Looks only in the region of self. When self is not a player craft, player craft and units with a
// script id are passed over. A unit replaces the best so far when its kind is at least as high and
// its condition no higher: after kind 18 at condition 50, kind 19 at 40 takes its place, but kind
// 22 at 60 does not. The outcome thus depends on the list order.
void promote_follower(dynamic* self, const wing_task& task)
{
    region* r = self->region_ptr;
    if (!r)
        return;
    const bool player_side = self->slot_index >= 0;
    dynamic* best = nullptr;
    for (object_header* h = r->objects; h; h = h->next) {
        if (!is_full(h) || h == self)
            continue;
        dynamic* o = static_cast<dynamic*>(h);
        if (ai_leader(o) != self)
            continue;
        if (!player_side && (o->slot_index >= 0 || dynamic_has_script_id(o)))
            continue;
        if (!best || (kind_of(o) >= kind_of(best) && o->condition <= best->condition))
            best = o;
    }
    if (!best)
        return;
    ai_order_target(best) = task.order_target;
    // The new leader must take over the leader of self before the loop below; still following
    // self, it would be made its own leader there.
    ai_leader(best) = ai_leader(self);
    ai_guarded(best) = ai_guarded(self);
    best->target = task.target;
    object_moved(best);
    best->order = task.order;
    for (object_header* h = r->objects; h; h = h->next) {
        if (!is_full(h))
            continue;
        dynamic* o = static_cast<dynamic*>(h);
        if (ai_leader(o) == self)
            ai_leader(o) = best;
        if (ai_order_target(o) == self)
            ai_order_target(o) = best;
    }
}

}  // namespace

// With a target, nothing is launched once two units from these bays are on it. A kind or def_index
// of 0 accepts any unit. The result is the unit leading the attack: one already on the target,
// else the first launched, else null.
dynamic* launch_from_bay(dynamic* self, dynamic* target, int kind, int def_index, int count)
{
    if (ai_launch_blocked(self) || ai_systems(self)[2] < 15)
        return nullptr;
    if (target && target->def && (target->def->flags & OBJDEF_WEAPON))
        return nullptr;
    if (!self->bays)
        return nullptr;
    dynamic* striking = nullptr;
    if (target) {
        int on_target = 0;
        for (int i = 0; i < self->bay_count; ++i) {
            bay_slot& s = self->bays[i];
            // Slots in state 3 or 4 become free once their ready time has passed; only a slot in
            // state 0 can launch below.
            if ((s.state == 3 || s.state == 4) && s.ready_timer < game_minute) {
                s.state = 0;
                s.ready_timer = 0;
            }
            if (launched(s) && ai_order_target(s.object) == target) {
                striking = s.object;
                if (++on_target >= 2)
                    return nullptr;
            }
        }
        // An idle unit is sent instead of launching another.
        for (int i = 0; i < self->bay_count; ++i) {
            bay_slot& s = self->bays[i];
            if (launched(s) && !ai_order_target(s.object)) {
                ai_order_target(s.object) = target;
                return nullptr;
            }
        }
    }
    int made = 0;
    for (int i = 0; i < self->bay_count && made < count; ++i) {
        bay_slot& s = self->bays[i];
        if (s.state != 0)
            continue;
        const object_def* def = objdef_at(s.def_index);
        if ((def_index != 0 && s.def_index != def_index) || (kind != 0 && (!def || def->kind != kind)))
            continue;
        dynamic* unit =
            static_cast<dynamic*>(dynamic_launch(self->region_ptr, LAUNCH_BAY, i, target, self, 0, nullptr, 1.0f, -1));
        if (!unit)
            continue;
        s.state = 1;
        s.object = unit;
        if (DebugLog)
            std::fprintf(DebugLog, is_person(unit) ? "%s marine %d launched\n" : "%s craft %d launched\n",
                         info_object_label(self), i);
        first_order(unit, target, striking);
        // The first unit launched becomes the one the rest escort: with a count of 3 and nobody on
        // the target, one strikes and two escort it.
        if (!striking)
            striking = unit;
        ++made;
    }
    if (made > 0)
        launch_report(self, target);
    return striking;
}

// Each count is the number of units wanted, not the number to launch: units already out are taken
// off first, and the bays are asked for the rest. Cloak flags without bit 0x4 stop it all.
int launch_defenders(dynamic* self, dynamic* target, int persons, int k18, int k19, int k22, int k23, int k24,
                     int k21, int k20)
{
    const uint8_t cloak = ai_cloak_flags(self);
    if (cloak != 0 && !(cloak & 0x4))
        return 0;
    struct quota {
        int kind;   // 0: persons
        int count;
    } quotas[] = {{0, persons}, {18, k18}, {19, k19}, {22, k22}, {23, k23}, {24, k24}, {21, k21}, {20, k20}};
    auto quota_of = [&](const dynamic* unit) -> int* {
        const int k = is_person(unit) ? 0 : kind_of(unit);
        for (quota& q : quotas)
            if (q.kind == k)
                return &q.count;
        return nullptr;
    };
    // Two passes, so that units already on the target are counted before any idle one is sent.
    // With k18 at 2, one unit on the target and two idle, the first pass leaves 1 and the second
    // sends one idle unit; nothing of kind 18 is launched.
    for (int pass = 0; pass < 2 && self->bays; ++pass) {
        for (int i = 0; i < self->bay_count; ++i) {
            const bay_slot& s = self->bays[i];
            if (!launched(s))
                continue;
            int* q = quota_of(s.object);
            if (!q)
                continue;
            if (pass == 0 && ai_order_target(s.object) == target) {
                if (*q > 0)
                    --*q;
            } else if (pass == 1 && !ai_order_target(s.object) && *q > 0) {
                dynamic_order_strike(s.object, target);
                --*q;
            }
        }
    }

    const bool planet = target && target->region_ptr && region_is_surface(target->region_ptr);
    auto defend = [&](dynamic* unit) {
        dynamic_set_escort(unit, self);
        dynamic_order_sad(unit, -1, -1);
        dynamic_order_strike(unit, target);
    };
    launch_kind(self, target, quotas[0].count,
                [&] { return planet ? ((dyn_ai_rand() & 1) ? 9 : 8) : 7; }, defend);
    // The indices follow the order of the quotas table: 1 to 4 are kinds 18, 19, 22 and 23, which
    // strike; 5 is kind 24, which escorts and hunts; 6 and 7 are kinds 21 and 20, which only
    // escort. Moving a row changes the orders its units get.
    for (int i = 1; i <= 4; ++i)
        launch_kind(self, target, quotas[i].count, [&] { return quotas[i].kind; }, defend);
    launch_kind(self, target, quotas[5].count, [] { return 24; }, [&](dynamic* unit) {
        dynamic_set_escort(unit, self);
        dynamic_order_sad(unit, -1, -1);
    });
    for (int i = 6; i <= 7; ++i)
        launch_kind(self, target, quotas[i].count, [&] { return quotas[i].kind; },
                    [&](dynamic* unit) { dynamic_set_escort(unit, self); });
    return 0;
}

void dynamic_break_off(dynamic* self)
{
    if (!self->def || !(self->def->flags & OBJDEF_MOVER))
        return;
    self->order_param = 0;   // the parameter and the order flag
    if (!self->owner) {
        dynamic_flee(self, 0);
        return;
    }
    // The wing carries on with the attack the object gives up, not with its
    // way home.
    const wing_task attack{self->order, self->target, ai_order_target(self)};
    dynamic_rtb(self);
    // The owner is read again after dynamic_rtb; if none is left, the object flees instead of
    // going home.
    dynamic* owner = self->owner;
    if (!owner) {
        dynamic_flee(self, 0);
        return;
    }
    if (self->slot_index > 0 || !owner->bays || owner->bay_count <= 0)
        return;
    promote_follower(self, attack);
    each_fighter_on(self, [](craft_slot* s) {
        dyn_ai_pilot_say(s->slot_index, msg_lookup("PILOT_TARGET_BREAK"));
        return true;
    });
    // State 2 still counts as launched, so the slot stays taken while the unit is on its way home.
    for (int i = 0; i < owner->bay_count; ++i)
        if (owner->bays[i].object == self)
            owner->bays[i].state = 2;
}

void wing_promote_follower(dynamic* self)
{
    promote_follower(self, wing_task{self->order, self->target, ai_order_target(self)});
}

void wing_break_off(int wing)
{
    // The next object is read after dynamic_break_off returns, so that call must leave the object
    // linked in its region's list.
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r))
        for (object_header* h = r->objects; h; h = h->next)
            if (is_full(h) && ai_wing_id(static_cast<dynamic*>(h)) == wing)
                dynamic_break_off(static_cast<dynamic*>(h));
}

dynamic* region_pick_site(dynamic* self, bool routes, bool entrances)
{
    region* r = self->region_ptr;
    if (!r || region_is_surface(r) || r->site_count <= 0 || !r->sites)
        return nullptr;
    // Ten random draws, not a search: null can come back although a fitting site exists. With one
    // fitting site in four that happens in about 6% of calls.
    for (int tries = 0; tries < 10; ++tries) {
        const region_site& site = r->sites[dyn_ai_rand() % r->site_count];
        const bool entrance = site.type >= 1 && site.type <= 3;
        const bool route = site.type >= 4 && site.type <= 6;
        if ((entrance && entrances) || (route && routes))
            return static_cast<dynamic*>(site.object);
    }
    return nullptr;
}

void dynamic_flee(dynamic* self, int)
{
    const object_def* def = self->def;
    if (self->surface || !def || !(def->flags & OBJDEF_MOVER) || !object_def_can_retreat(def) ||
        dynamic_is_immobile(self) || self->manoeuvre == MANOEUVRE_FIXED_ORBIT)
        return;
    dynamic_rtb(self);
    // With an owner in the world the object goes home and does not leave the region.
    if (self->owner && self->owner->presence == PRESENCE_IN_WORLD)
        return;
    dynamic* site = region_pick_site(self, false, true);
    // Entrances are preferred; routes are let in only when the first draws gave nothing. If site
    // is still null, the object gets the order to leave without a target.
    if (!site)
        site = region_pick_site(self, true, true);
    dynamic_set_target(self, site);
    ai_order_target(self) = site;
    self->tactical = TACTICAL_COLLIDE;
    self->manoeuvre = MANOEUVRE_FOLLOW;
    // Calling again picks a new site, but the pilot's report comes only with the change to
    // ORDER_LEAVE.
    if (self->order == ORDER_LEAVE)
        return;
    self->order = ORDER_LEAVE;
    each_fighter_on(self, [](craft_slot* s) {
        dyn_ai_pilot_say(s->slot_index, msg_lookup("PILOT_TARGET_FLEE"));
        return false;   // only the first
    });
}
