// What an object senses around it and how it reacts: the contact list
// (nearest first), the targets of its turrets, defenders put up against
// hostiles in reach, persons taking cover and the player's pilots
// reporting; the reach of an object's weapons and the choice of a target.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "vxflight/planet/vxpte2.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/group.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_contacts_index.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/scripts/scripts.h"

namespace {

constexpr int kContactSlots = 23;
constexpr float kFar = 1073741824.0f;

bool in_world(const dynamic* o)
{
    return o && o->presence == PRESENCE_IN_WORLD;
}

int kind_of(const dynamic* o)
{
    return o && o->def ? o->def->kind : -1;
}

bool is_person(const dynamic* o)
{
    return o && o->def && object_def_is_person(o->def);
}

bool is_person_kind(int k)
{
    return k == 5 || (k >= 7 && k <= 9) || (k >= 34 && k <= 37);
}

bool on_surface(const dynamic* o)
{
    return region_is_surface(o->region_ptr);
}

bool prone(const dynamic* o)
{
    if (!is_person(o) || !(o->flags & OBJFLAG_DYNAMIC))
        return false;
    const int p = person_posture(o);
    return p == 2 || p == 8;
}

bool held(const dynamic* o)
{
    return o->tractor_holder != nullptr;
}

// Every full object of the region, in list order. The records lie far
// apart: their headers are asked for ahead.
template <typename F>
void each_object(region* r, F&& f)
{
    if (!r)
        return;
    size_t hints = 0;
    object_header* const* hint = region_list_hint(r, &hints);
    size_t k = 0;
    for (object_header* h = r->objects; h; h = h->next, ++k) {
        if (k + 8 < hints && hint[k] == h)
            __builtin_prefetch(hint[k + 8]);
        if (h->flags & OBJFLAG_DYNAMIC)
            f(static_cast<dynamic*>(h));
    }
}

int contact_slots(const dynamic* o)
{
    if (!o->contacts)
        return 0;
    return o->contact_capacity < kContactSlots ? o->contact_capacity : kContactSlots;
}

bool class_named(const dynamic* o, std::initializer_list<const char*> names)
{
    if (!o->cls || !o->cls->name)
        return false;
    for (const char* n : names)
        if (std::strcmp(o->cls->name, n) == 0)
            return true;
    return false;
}

float between(const dynamic* a, const dynamic* b)
{
    vec3d d;
    vec3d_sub(&d, &a->position, &b->position);
    return vec3d_length(&d);
}

// Defenders against a contact that attacks self.
void defend_attacked(dynamic* self, dynamic* c, int ck, int sk)
{
    if (is_person_kind(ck)) {
        if ((sk >= 25 && sk <= 28) || class_named(self, {"BARRACKS", "BUNKER", "BUNKER2", "CMD", "COMMS"})) {
            if (scene_has_room(self))
                launch_defenders(self, c, 2, 0, 0, 0, 0, 0, 0, 0);
        }
        return;
    }
    if (ck == 18 && (sk == 25 || sk == 11))
        launch_defenders(self, c, 0, 0, 1, 0, 0, 0, 0, 0);
    else if (ck == 19 && sk == 11)
        launch_defenders(self, c, 0, 0, 0, 1, 0, 0, 0, 0);
    else if (ck == 22 && (sk == 11 || sk == 26))
        launch_defenders(self, c, 0, 0, 0, 1, 0, 0, 0, 0);
    else if (ck == 23 && sk == 26)
        launch_defenders(self, c, 0, 0, 0, 2, 1, 0, 0, 0);
    else if (ck == 24 && sk == 26)
        launch_defenders(self, c, 0, 0, 0, 0, 0, 1, 0, 0);
    else if (ck == 24 && sk == 24)
        launch_defenders(self, c, 0, 0, 0, 2, 0, 0, 0, 0);
}

// Defenders against a contact that does not attack self.
void defend_near(dynamic* self, dynamic* c, int ck, int sk)
{
    if (is_person_kind(ck)) {
        if (sk == 11 || sk == 25 || sk == 26 || sk == 28 ||
            class_named(self, {"BARRACKS", "BUNKER", "BUNKER2", "CMD"})) {
            if (scene_has_room(self))
                launch_defenders(self, c, 2, 0, 0, 0, 0, 0, 0, 0);
        }
        return;
    }
    if ((ck == 14 || ck == 18 || ck == 28) && sk == 11)
        launch_defenders(self, c, 0, 0, 1, 0, 0, 0, 0, 0);
    else if ((ck == 19 || ck == 22) && sk == 11)
        launch_defenders(self, c, 0, 0, 0, 1, 0, 0, 0, 0);
    else if ((ck == 23 || ck == 24) && sk == 24)
        launch_defenders(self, c, 0, 0, 0, 2, 0, 0, 0, 0);
    else if ((ck == 23 || ck == 24) && sk == 11)
        launch_defenders(self, c, 0, 0, 0, 1, 0, 0, 0, 0);
    else if (ck == 26 && sk == 24)
        launch_defenders(self, c, 0, 0, 0, 2, 0, 0, 0, 0);
}

// A station keeps two units of a kind up while hostiles of that sort are in reach.
void station_keep_up(dynamic* self, int kind)
{
    int up = 0;
    for (int i = 0; i < self->bay_count; ++i) {
        const bay_slot& b = self->bays[i];
        if (b.state == 1 && b.object && (kind == 7 ? is_person(b.object) : !is_person(b.object)))
            ++up;
    }
    if (up < 2)
        launch_from_bay(self, nullptr, kind, 0, 2 - up);
}

bool can_launch(dynamic* self)
{
    return self->def->bay_tags.count > 0 && self->bays && self->bay_count > 0 && !ai_launch_blocked(self) &&
           ai_systems(self)[2] > 14;
}

bool hostile_craft_in(dynamic* self, const dynamic* const* list, int n)
{
    for (int i = 0; i < n; ++i)
        if (list[i] && !is_person(list[i]) && alliance_is_hostile(self, list[i], false))
            return true;
    return false;
}

void computer_reaction(dynamic* self)
{
    const bool person = is_person(self);
    if (!person && !can_launch(self))
        return;
    const int n = contact_slots(self);
    const float reach = self->def->max_range;
    bool craft = false, persons = false;
    for (int i = 0; i < n && !(craft && persons); ++i) {
        dynamic* c = self->contacts[i];
        if (!c || !alliance_is_hostile(self, c, false))
            continue;
        if (between(self, c) + c->radius + self->radius > reach)
            continue;
        (is_person(c) ? persons : craft) = true;
    }
    if (!craft && !persons)
        return;
    if (person) {
        if (dynamic_is_floating(self) || self->manoeuvre == MANOEUVRE_AVOID_COLLISION ||
            self->manoeuvre == MANOEUVRE_ON_SEABED)
            return;
        const int slot = person_selected_slot(self);
        if (!ai_disabled(self) && slot != 12 && slot != 13 && slot != 14) {
            if (slot < 0)
                person_select_best_weapon(self);
            person_set_posture(self, 1);
        } else {
            person_set_posture(self, 2);
        }
        return;
    }
    const int sk = kind_of(self);
    if (sk == 26) {
        if (craft)
            station_keep_up(self, 22);
        if (persons && !(region_flags(self->region_ptr) & 0x1800))
            station_keep_up(self, 7);
    }
    for (int i = 0; i < n; ++i) {
        dynamic* c = self->contacts[i];
        if (!c || !alliance_is_hostile(self, c, false))
            continue;
        if (between(self, c) + c->radius + self->radius > reach)
            continue;
        const int ck = kind_of(c);
        if (ai_order_target(c) == self || c->target == self)
            defend_attacked(self, c, ck, sk);
        else
            defend_near(self, c, ck, sk);
    }
}

void player_reaction(dynamic* self, bool knew_craft)
{
    craft_slot& slot = craft_slots[self->slot_index];
    const int n = contact_slots(self);
    bool craft = false, persons = false;
    for (int i = 0; i < n; ++i) {
        dynamic* c = self->contacts[i];
        if (c && alliance_is_hostile(self, c, false))
            (is_person(c) ? persons : craft) = true;
    }
    const bool fighter = slot.kind_flags[KIND_FLAG_FIGHTER] != 0;
    if (!craft && !persons) {
        if (fighter && dynamic_on_hunting_order(self))
            dyn_ai_pilot_say(self->slot_index, msg_lookup("PILOT_SEARCHING"));
        self->reaction_timer_set += 2 * self->reaction_timer;
        self->reaction_timer *= 3;
        return;
    }
    if (knew_craft)
        return;
    // The command craft's alert waits on the bridge officer's station, which
    // the crew records do not report yet.
    if (fighter) {
        dynamic_set_shields(self, 2, 0);
        weapons_arm(self);
        dyn_ai_pilot_say(self->slot_index, msg_lookup(craft ? "PILOT_ONE_HOSTILE" : "PILOT_MULTIPLE_HOSTILES"));
    }
}

}  // namespace

bool dynamic_in_engage_range(dynamic* self, dynamic* other, float d)
{
    if (!on_surface(self))
        return true;
    if (d > 250000.0f)
        return false;
    if (!is_person(self) && !is_person(other) && d < 500.0f)
        return false;
    const object_def* def = self->def;
    if (!def)
        return true;
    switch (def->kind) {
    case 2:
        return false;
    case 24:
        return (def->flags & 0x8) != 0;
    case 3: case 11: case 13: case 14: case 17: case 18: case 25: case 27: case 28: case 32: case 33:
        break;
    default:
        return true;
    }
    const float h = static_cast<float>(other->position.z - (self->position.z - dynamic_model_base_height(self)));
    if (def->ceiling == 0.0f)
        return true;
    if (h < 0.0f)
        return false;
    float reach;
    if (other->def && (other->def->flags & 0x8)) {
        if (h > def->ceiling || h < def->min_altitude)
            return false;
        const float span = def->ceiling - def->min_altitude;
        reach = span != 0.0f ? (def->max_range - def->min_range) * (h - def->min_altitude) / span + def->min_range
                             : def->min_range;
        if (reach < 0.0f)
            reach = 0.0f;
    } else {
        reach = def->min_range;
    }
    if (other->slot_index >= 0 && other->slot_index < CRAFT_SLOT_COUNT &&
        ai_flight_level(&craft_slots[other->slot_index]) < 2)
        reach *= 0.25f;
    return d < reach;
}

uint8_t contact_scan_indexed = 1;

namespace {

// The walk of a target search in list order takes each record that passes
// its tests and lies nearer than the one taken before (vec3d_within of the
// last one's length). Its answer lies within a hair of the least distance
// of any record that passes, and only records that near can be taken once
// one of them is: so testing the records nearest first until one passes,
// then gathering every record that passes within a margin of its distance
// and walking those in list order, gives the same answer while reading
// few records. `gather(add)` gives add(place, position, object) for the
// records worth testing that are not in blocks, and `blocks(add)` gives
// add(records, count, box) for the blocks of the sides' records worth
// testing (of those only the ones flagged full), from the index alone: a
// block is read only when its box lies nearer than the record to test
// next, or within the margin. `takes(o, d, &length)` is the search's
// tests. False: the walk could not tell (a near tie at the
// margin's edge, or a centre that is not finite), and the caller walks the
// list.
template <typename Gather, typename Blocks, typename Takes>
bool nearest_takes(const contact_index& index, const vec3d& at, Gather&& gather, Blocks&& blocks, Takes&& takes,
                   dynamic** best)
{
    // No distance orders the records from a centre that is not finite.
    if (!(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)))
        return false;
    struct near {
        double d2;   // the squared distance, summed as vec3d_length sums it
        uint32_t place;
        dynamic* o;
    };
    // Those gathered and not tested: a heap, the nearest on top, until one
    // passes.
    static std::vector<near> untested;
    untested.clear();
    const auto farther = [](const near& a, const near& b) { return a.d2 > b.d2; };
    struct found {
        uint32_t place;
        float length;
        dynamic* o;
    };
    static std::vector<found> passing;
    passing.clear();
    // The margin, once one passed: past the least distance by 1 % and a
    // millimetre (the lengths compared lie far above float underflow);
    // gathered up to 1 % past it, for the gap checked below.
    double edge = 0.0, reach = 0.0, reach2 = 0.0;
    const auto test = [&](const near& c) {
        vec3d d;
        vec3d_sub(&d, &index.position_at(c.place), &at);
        float length;
        if (!takes(c.o, d, &length))
            return false;
        passing.push_back({c.place, length, c.o});
        const double least = length;
        edge = least * 1.01 + 1e-3;
        reach = edge * 1.01;
        reach2 = reach * reach * 1.001;
        return true;
    };
    // Tests the nearest untested while they lie within bound2, until one passes.
    const auto test_within = [&](double bound2) {
        while (passing.empty() && !untested.empty() && untested.front().d2 <= bound2) {
            std::pop_heap(untested.begin(), untested.end(), farther);
            const near c = untested.back();
            untested.pop_back();
            test(c);
        }
    };
    const auto squared = [&](const vec3d& p) {
        vec3d d;
        vec3d_sub(&d, &p, &at);
        return d.x * d.x + d.y * d.y + d.z * d.z;
    };
    gather([&](uint32_t k, const vec3d& p, dynamic* o) { untested.push_back({squared(p), k, o}); });
    std::make_heap(untested.begin(), untested.end(), farther);
    // The blocks of records, nearest box first: a box's least squared
    // distance, summed as the records' are, is never more than theirs.
    struct block {
        double d2;
        const contact_index::side_record* records;
        size_t count;
    };
    static std::vector<block> boxes;
    boxes.clear();
    const double p[3] = {at.x, at.y, at.z};
    blocks([&](const contact_index::side_record* records, size_t count, const contact_index::side_box& box) {
        double g[3];
        for (int a = 0; a < 3; ++a)
            g[a] = p[a] < box.low[a] ? box.low[a] - p[a] : p[a] > box.high[a] ? p[a] - box.high[a] : 0.0;
        boxes.push_back({g[0] * g[0] + g[1] * g[1] + g[2] * g[2], records, count});
    });
    std::sort(boxes.begin(), boxes.end(), [](const block& a, const block& b) { return a.d2 < b.d2; });
    for (const block& b : boxes) {
        // Every record not gathered yet lies at least this far.
        test_within(b.d2);
        if (!passing.empty() && b.d2 > reach2)
            break;
        for (size_t i = 0; i < b.count; ++i) {
            const contact_index::side_record& r = b.records[i];
            if (!r.flagged_full)
                continue;
            const double d2 = squared(r.position);
            if (passing.empty()) {
                untested.push_back({d2, r.place, static_cast<dynamic*>(r.obj)});
                std::push_heap(untested.begin(), untested.end(), farther);
            } else if (d2 <= reach2) {
                untested.push_back({d2, r.place, static_cast<dynamic*>(r.obj)});
            }
        }
    }
    test_within(HUGE_VAL);
    if (passing.empty()) {
        *best = nullptr;
        return true;
    }
    // Every record within the margin that passes.
    for (const near& c : untested) {
        if (c.d2 > reach2)
            continue;
        vec3d d;
        vec3d_sub(&d, &index.position_at(c.place), &at);
        float length;
        if (takes(c.o, d, &length) && double(length) <= reach)
            passing.push_back({c.place, length, c.o});
    }
    // Records beyond `edge` are never taken once one within it is; none may
    // lie just past it, where rounding could still let one be taken.
    std::sort(passing.begin(), passing.end(), [](const found& a, const found& b) { return a.length < b.length; });
    for (const found& f : passing)
        if (double(f.length) > edge && double(f.length) <= edge * (1.0 + 1e-5))
            edge = f.length;
    if (edge * (1.0 + 1e-5) > reach)
        return false;
    std::sort(passing.begin(), passing.end(), [](const found& a, const found& b) { return a.place < b.place; });
    dynamic* taken = nullptr;
    float taken_length = 0.0f;
    for (const found& f : passing) {
        if (double(f.length) > edge)
            continue;
        vec3d d;
        vec3d_sub(&d, &index.position_at(f.place), &at);
        if (taken && !vec3d_within(&d, taken_length))
            continue;
        taken = f.o;
        taken_length = f.length;
    }
    *best = taken;
    return true;
}

}  // namespace


dynamic* dynamic_find_target(dynamic* self, dynamic* centre, int32_t range, int which)
{
    dynamic* best = nullptr;
    float best_distance = kFar;
    const bool sees_cloak = info_ship_sees_cloaked(self);
    const bool self_person = is_person(self);
    const int sk = kind_of(self);
    const bool surface = on_surface(self);
    const object_def* def = self->def;
    // Every test here only reads, so their order does not change the
    // answer: the distance and the target go first, and an object they
    // pass over is passed over without reading the rest of its record.
    // Whether o at d from the centre may be taken, whatever was taken
    // before it; its distance into *length.
    const auto takes = [&](dynamic* o, const vec3d& d, float* length) {
        if ((range != 0 && vec3d_beyond(&d, static_cast<float>(range))) || (surface && vec3d_beyond(&d, 250000.0f)) ||
            (def && def->weapon_subkind == 9 && vec3d_beyond(&d, def->max_range)))
            return false;
        if (((which & FIND_ATTACKING_CENTRE) && o->target != centre) ||
            ((which & FIND_ATTACKING_SELF) && o->target != self))
            return false;
        if (!in_world(o) || dynamic_is_immobile(o) || ai_unsensed(o) || prone(o) ||
            (dynamic_is_cloaked(o) && !sees_cloak) || dynamic_is_djp(o) || dynamic_is_supply_platform(o) ||
            (is_person(o) && !self_person) || (o->def && (o->def->flags & OBJDEF_WEAPON)) || held(o))
            return false;
        if (sk != 26 && !alliance_can_engage(sk, kind_of(o)))
            return false;
        if (!dynamic_target_fits_order(self, o) || !alliance_is_hostile(self, o, false))
            return false;
        *length = vec3d_length(&d);
        return dynamic_in_engage_range(self, o, *length);
    };
    const auto consider = [&](dynamic* o, const vec3d& d) {
        float length;
        if (takes(o, d, &length)) {
            best = o;
            best_distance = length;
        }
    };
    if (contact_scan_indexed && self->region_ptr) {
        // The same walk over the contact index's copy of the list, whose
        // positions are the records' own: a record beyond the best so far
        // is passed over without being read.
        const contact_index& index = region_contact_index(self->region_ptr);
        const vec3d& at = centre->position;
        const bool attack_tests = (which & (FIND_ATTACKING_CENTRE | FIND_ATTACKING_SELF)) != 0;
        const auto offer = [&](uint32_t k) {
            vec3d d;
            vec3d_sub(&d, &index.position_at(k), &at);
            if (best && !vec3d_within(&d, best_distance))
                return;
            object_header* const h = index.at(k);
            if (h->flags & OBJFLAG_DYNAMIC)
                consider(static_cast<dynamic*>(h), d);
        };
        if (attack_tests) {
            // Only the objects whose target is the one asked for (as the
            // index keeps it), and the records that are not full objects.
            const bool both = (which & FIND_ATTACKING_CENTRE) && (which & FIND_ATTACKING_SELF);
            const dynamic* aimed_at = both && centre != self         ? nullptr
                                      : (which & FIND_ATTACKING_CENTRE) ? centre
                                                                         : self;
            index.each_aiming_at(aimed_at, offer);
            return best;
        }
        // Only an object hostile to self is taken: by a hostile relation of
        // self's, or by its side (the answers for the sides met are kept).
        // The side is the index's copy of the record's race and caste, so a
        // record passed over here is not read at all.
        struct side {
            int key = -1;
            bool hostile = false;
        } sides[16];
        const auto may_be_hostile = [&](uint16_t key, const object_header* o) {
            const int race = key >> 8, caste = key & 0xFF;
            side& known = sides[(race * 5 + caste) & 15];
            if (known.key != key) {
                known.key = key;
                known.hostile = alliance_caste_race_hostile(self, race, caste);
            }
            if (known.hostile)
                return true;
            const relation_node* node = self->relations ? alliance_find(self, static_cast<const dynamic*>(o)) : nullptr;
            return node && node->hostile;
        };
        // A record that was a full object's when the list was taken is one
        // in memory (every test only reads, so their order is free); the
        // index's copies of its side and flag spare reading the record.
        const auto candidate = [&](uint32_t k) {
            object_header* const h = index.at(k);
            if ((index.full_at(k) && !may_be_hostile(index.side_at(k), h)) || !index.flagged_full_at(k))
                return static_cast<dynamic*>(nullptr);
            return static_cast<dynamic*>(h);
        };
        // The records worth testing: by the sides hostile to self and the
        // records that are not full objects; a self with relations of its
        // own asks of every record.
        const auto gather = [&](auto&& add) {
            if (self->relations) {
                const uint32_t n = static_cast<uint32_t>(index.size());
                for (uint32_t k = 0; k < n; ++k)
                    if (dynamic* o = candidate(k))
                        add(k, index.position_at(k), o);
                return;
            }
            for (const uint32_t k : index.not_full())
                if (dynamic* o = candidate(k))
                    add(k, index.position_at(k), o);
        };
        // The full objects of the hostile sides by their blocks (those that
        // are flagged full), unless self has relations of its own.
        const auto blocks = [&](auto&& add) {
            if (self->relations)
                return;
            index.each_side_block([&](uint16_t key, const contact_index::side_record* records, size_t count,
                                      const contact_index::side_box& box) {
                if (may_be_hostile(key, nullptr))
                    add(records, count, box);
            });
        };
        if (index.all_finite() && nearest_takes(index, at, gather, blocks, takes, &best))
            return best;
        const uint32_t n = static_cast<uint32_t>(index.size());
        for (uint32_t k = 0; k < n; ++k) {
            vec3d d;
            vec3d_sub(&d, &index.position_at(k), &at);
            if (best && !vec3d_within(&d, best_distance))
                continue;
            if (dynamic* o = candidate(k))
                consider(o, d);
        }
        return best;
    }
    each_object(self->region_ptr, [&](dynamic* o) {
        vec3d d;
        vec3d_sub(&d, &o->position, &centre->position);
        if (best && !vec3d_within(&d, best_distance))
            return;
        consider(o, d);
    });
    return best;
}

namespace {

// Whether self senses an object as a contact at the gap between them, with
// what depends on self alone worked out once for a scan.
struct sensing {
    dynamic* self;
    bool sees_cloak;
    bool self_person;
    bool self_surface;   // self's own surface flag
    bool engage_anywhere; // off a planet every sensed object is in engage range
    const object_def* djp;
    const object_def* supply_platform;

    sensing(dynamic* s, bool cloak, bool person)
        : self(s), sees_cloak(cloak), self_person(person), self_surface(s->surface != nullptr),
          engage_anywhere(!on_surface(s)), djp(objdef_at(objdef_djp_index)),
          supply_platform(objdef_at(objdef_supply_platform_index))
    {
    }

    bool operator()(const dynamic* o, float gap) const
    {
        if (o == self || (self_surface && o->surface) || !in_world(o) || lying(o) ||
            (dynamic_is_cloaked(o) && !sees_cloak) || ai_unsensed(o) ||
            (!self_person && o->def && (o->def == djp || o->def == supply_platform)) || held(o))
            return false;
        return self_person || engage_anywhere || dynamic_in_engage_range(self, const_cast<dynamic*>(o), gap);
    }

    // As prone(), with the person test of the last definition kept: a fleet
    // shares a few definitions.
    bool lying(const dynamic* o) const
    {
        if (!o->def)
            return false;
        if (o->def != last_def) {
            last_def = o->def;
            last_person = object_def_is_person(o->def);
        }
        if (!last_person || !(o->flags & OBJFLAG_DYNAMIC))
            return false;
        const int p = person_posture(o);
        return p == 2 || p == 8;
    }
    mutable const object_def* last_def = nullptr;
    mutable bool last_person = false;
};

float gap_of(uint64_t key)
{
    const uint32_t bits = static_cast<uint32_t>(key >> 32);
    float gap;
    std::memcpy(&gap, &bits, sizeof gap);
    return gap;
}

// The gap between an object at `position` of `radius` and self.
float gap_from(const vec3d& position, float radius, const dynamic* self)
{
    vec3d d;
    vec3d_sub(&d, &position, &self->position);
    const float gap = vec3d_length(&d) - radius - self->radius;
    return gap < 0.0f ? 0.0f : gap;
}

float gap_between(const dynamic* o, const dynamic* self)
{
    return gap_from(o->position, o->radius, self);
}

// Every object of the region in list order, each sensed one put in its
// place by gap (an equal gap behind those before it in the list).
void scan_every_object(dynamic* self, int n, const sensing& senses)
{
    float distance[kContactSlots];
    for (int i = 0; i < n; ++i)
        distance[i] = kFar;
    each_object(self->region_ptr, [&](dynamic* o) {
        const float gap = gap_between(o, self);
        if (!senses(o, gap))
            return;
        for (int i = 0; i < n; ++i) {
            if (distance[i] > gap) {
                for (int j = n - 1; j > i; --j) {
                    distance[j] = distance[j - 1];
                    self->contacts[j] = self->contacts[j - 1];
                }
                distance[i] = gap;
                self->contacts[i] = o;
                break;
            }
        }
    });
}

// The same list from the index: the walk in list order keeps the n least
// (gap, list place) of the sensed objects, so the objects may be read in
// any order as long as every one that can be among them is read. Objects
// are read nearest cell first; a cell (the rest of the region) is passed
// over once no centre in it can come within the last kept gap (or, on a
// surface, within the engage range's reach), with room for the rounding of
// the single-precision gaps.
//
// Keeps in `key` the `room` least (gap, list place) of the records `take`
// accepts, as one number each (a gap is never negative, so its bits order
// as the gaps do; the records are the index's at those places), and gives
// their count.
template <typename Take>
int nearest_keys(const contact_index& contacts_index, const dynamic* self, int room, bool engage_limit, uint64_t* key, Take&& take)
{
    int count = 0;
    const double reach = contacts_index.largest_radius() + double(self->radius);
    const double outer_reach = std::fabs(contacts_index.largest_radius()) + std::fabs(double(self->radius));
    const vec3d& at = self->position;
    const double rounding =
        contacts_index.rounding() + 1e-9 * (std::fabs(at.x) + std::fabs(at.y) + std::fabs(at.z)) + 1e-3;
    // The gap is measured on the index's copy of the record (the record's
    // own values), so that a record too far to be taken is never read.
    const auto offer = [&](uint32_t place, const vec3d& position, float radius) {
        const float gap = gap_from(position, radius, self);
        if (!(gap < kFar))
            return;
        uint32_t bits;
        std::memcpy(&bits, &gap, sizeof bits);
        bits &= 0x7FFFFFFFu;   // -0 as 0
        const uint64_t k = uint64_t(bits) << 32 | place;
        if (count == room && k >= key[room - 1])
            return;
        if (!take(place, gap))
            return;
        int i = count < room ? count++ : room - 1;
        for (; i > 0 && k < key[i - 1]; --i)
            key[i] = key[i - 1];
        key[i] = k;
    };
    // A centre at distance c can come within the gap g of self only when
    // c - reach - 1e-6 (c + outer_reach) - rounding <= g, that is when c is
    // at most limit(g) (widened a little for the rounding of this sum); the
    // cells are compared by the squares of the distances.
    const auto limit = [&](double g) {
        const double c = (g + reach + 1e-6 * outer_reach + rounding) / (1.0 - 1e-6) * (1.0 + 1e-9);
        return c * c;
    };
    double outer_limit = limit(double(kFar));
    if (engage_limit)
        outer_limit = std::min(outer_limit, limit(250000.0));
    double kept_limit = outer_limit;   // once `room` records are kept
    uint64_t limit_key = ~uint64_t{0};   // no key is all ones
    const auto beyond = [&](double centre2) {
        if (count == room && key[room - 1] != limit_key) {
            limit_key = key[room - 1];
            kept_limit = std::min(outer_limit, limit(double(gap_of(limit_key))));
        }
        return centre2 > (count == room ? kept_limit : outer_limit);
    };
    contacts_index.nearest(at, offer, beyond);
    return count;
}

// How many more of the nearest records than contact slots the first walk
// keeps, for those that are not sensed (self among them).
constexpr int kSpareContacts = 2;

// The record fields sensing reads, asked for ahead.
void ask_sensed(const dynamic* d)
{
    __builtin_prefetch(&d->flags);
    __builtin_prefetch(&d->presence);
    __builtin_prefetch(&d->frame_marks);
    __builtin_prefetch(&d->tractor_holder);
    __builtin_prefetch(&d->def);
    __builtin_prefetch(&d->cloak_state);
}

// The walk first keeps the nearest records without reading them, with a
// few to spare, then senses them nearest first: when n of them are sensed
// these are the list (every record passed over lies beyond them all), as
// when fewer were found than the walk had room for. Else the walk is made
// again, sensing every record it keeps.
void scan_from_index(dynamic* self, int n, const sensing& senses)
{
    const contact_index& contacts_index = region_contact_index(self->region_ptr);
    const bool engage_limit = !senses.self_person && on_surface(self);
    const auto sensed = [&](uint32_t place, float gap) {
        object_header* const h = contacts_index.at(place);
        return (h->flags & OBJFLAG_DYNAMIC) && senses(static_cast<dynamic*>(h), gap);
    };
    uint64_t key[kContactSlots + kSpareContacts];
    const int room = n + kSpareContacts;
    const int count = nearest_keys(contacts_index, self, room, engage_limit, key, [](uint32_t, float) { return true; });
    // Self is among them at gap 0: the first n + 1 are what is read unless
    // some are not sensed.
    for (int i = 0; i < count && i <= n; ++i)
        ask_sensed(static_cast<const dynamic*>(contacts_index.at(static_cast<uint32_t>(key[i]))));
    int taken = 0;
    for (int i = 0; i < count && taken < n; ++i)
        if (sensed(static_cast<uint32_t>(key[i]), gap_of(key[i])))
            self->contacts[taken++] = static_cast<dynamic*>(contacts_index.at(static_cast<uint32_t>(key[i])));
    if (taken == n || count < room)
        return;
    taken = nearest_keys(contacts_index, self, n, engage_limit, key, sensed);
    for (int i = 0; i < taken; ++i)
        self->contacts[i] = static_cast<dynamic*>(contacts_index.at(static_cast<uint32_t>(key[i])));
}

}  // namespace

void dynamic_scan_contacts(dynamic* self)
{
    const int n = contact_slots(self);
    for (int i = 0; self->contacts && i < self->contact_capacity; ++i)
        self->contacts[i] = nullptr;
    if (n > 0 && self->region_ptr) {
        const sensing senses(self, info_ship_sees_cloaked(self), is_person(self));
        if (contact_scan_indexed)
            scan_from_index(self, n, senses);
        else
            scan_every_object(self, n, senses);
    }
    if (!self->turrets || !self->def)
        return;
    const int turrets = self->def->turret_tags.count;
    for (int t = 0; t < turrets; ++t) {
        for (int i = 0; i < n; ++i) {
            dynamic* c = self->contacts[i];
            if (c && turret_can_fire_at(self, c, t)) {
                for (int u = t; u < turrets; ++u)
                    self->turrets[u].target = c;
                break;
            }
        }
    }
}

void react_to_hostiles(dynamic* self)
{
    if (!self->def || (self->def->flags & OBJDEF_WEAPON))
        return;
    const bool player_craft = self->slot_index >= 0 && self->slot_index <= SLOT_LAST_FIGHTER;
    const bool knew_craft = player_craft && hostile_craft_in(self, self->contacts, contact_slots(self));
    dynamic_scan_contacts(self);
    if (player_craft)
        player_reaction(self, knew_craft);
    else
        computer_reaction(self);
    script_signal_detection(self);
}

bool scene_has_room(dynamic* self)
{
    if (region_flags(self->region_ptr) & 0x1800)
        return false;
    if (!on_surface(self))
        return true;
    // On a planet the defenders stand in the terrain's scene placements:
    // at most eight friendly persons to one placement.
    const Pte2ScenePlacement* placement = pte_scene_at(self->position.x, self->position.y, nullptr);
    if (!placement)
        return false;
    int persons = 0;
    for (object_header* h = self->region_ptr ? self->region_ptr->objects : nullptr; h; h = h->next) {
        if (!(h->flags & OBJFLAG_DYNAMIC) || h->presence != PRESENCE_IN_WORLD || h->dead || !dynamic_is_person(h))
            continue;
        const dynamic* d = static_cast<const dynamic*>(h);
        if (!alliance_is_friendly(self, d) || !pte_scene_contains(placement, d->position.x, d->position.y, nullptr))
            continue;
        if (++persons >= 8)
            return false;
    }
    return true;
}
