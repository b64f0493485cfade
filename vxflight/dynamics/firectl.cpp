#include "vxflight/dynamics/firectl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include <vector>

#include "engine/math/matrix4.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "host/win/crand.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_contacts_index.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"

int player_hostile_guns = 0;
int player_missile_locks = 0;
int player_shots_incoming = 0;
uint8_t line_of_fire_broad_phase = 1;

namespace {

constexpr uint32_t WEAPON_BEAM = 0x20000;
constexpr uint8_t MARK_AIMS_AT_PLAYER = 0x08;
constexpr uint8_t MARK_HIDDEN = 0x20;
constexpr uint8_t HOLD_FIRE_ANYWAY = 0x04;   // weapon-hold flag that lets fire through
constexpr uint8_t HOLD_TUBES = 0x02;

bool in_world(const dynamic* o) { return o && o->presence == PRESENCE_IN_WORLD; }

bool alive(const dynamic* o) { return !o->dead && o->life_ms >= 0; }

bool cloaked(const dynamic* o) { return o->cloak_state == CLOAK_ON || o->cloak_state == CLOAK_ON_LOADED; }

bool is_person(const dynamic* o) { return o->def && object_def_is_person(o->def); }

bool prone(const dynamic* o)
{
    if (!is_person(o))
        return false;
    const int p = person_posture(o);
    return p == 2 || p == 8;
}

bool full_object(const object_header* h) { return h && (h->flags & OBJFLAG_DYNAMIC); }

int kind_of(const dynamic* o) { return o->def ? o->def->kind : -1; }

int grange(const dynamic* o) { return o->def ? o->def->gun_range : 0; }

// Weapon-hold flags 0, or with the flag that lets fire through.
bool weapons_free(const dynamic* o)
{
    const uint8_t h = o->effect_flags_946;
    return h == 0 || (h & HOLD_FIRE_ANYWAY);
}

bool no_fire(const dynamic* o) { return o->system_control[SYSCTL_WEAPONS] & 0x01; }

bool striking(const dynamic* shooter, const dynamic* target)
{
    return shooter->order == ORDER_STRIKE && shooter->order_object == target;
}

void mark_aims_at_player(dynamic* shooter, const dynamic* target)
{
    if (target && target == player_object) {
        shooter->frame_marks |= MARK_AIMS_AT_PLAYER;
        ++player_hostile_guns;
    }
}

// The sensed contacts (the list may hold gaps).
int contact_count(const dynamic* o) { return o->contacts ? o->contact_capacity : 0; }

// Square distance between two points, as the traces compare them.
double squared_gap(const vec3d& p, const vec3d& muzzle)
{
    vec3d e;
    vec3d_sub(&e, &p, &muzzle);
    return e.x * e.x + e.y * e.y + e.z * e.z;
}

constexpr double kNoHit = 1152921504606846976.0;   // 2^60

// The near records of a second line of fire of the same direction, taken
// by the walk of the first: the guns of a craft fire side by side a few
// metres apart, and one walk along the index serves both.
struct near_share {
    // In: the next line (muzzle and direction as line_start makes them).
    bool wanted = false;
    vec3d muzzle{};
    vec3d u{};
    // Out: the walk took its records.
    bool taken = false;
    std::vector<uint32_t> near;
};

// The muzzle (the object's display position plus R·point) and the line of
// fire from it toward the aim point, as long as a trace runs.
void line_start(const dynamic* obj, const region* r, const vec3d& point, const vec3d& aim, vec3d* muzzle, vec3d* u)
{
    const mat3f& R = obj->orientation.rotation;
    vec3d t, d;
    mat3f_transform(muzzle, &point, &R);
    vec3d_add_to(muzzle, &obj->orientation.position);
    vec3d_sub(&t, &aim, &point);
    mat3f_transform(&d, &t, &R);
    vec3d_normalize(u, &d);
    vec3d_scale_by(u, region_is_surface(r) ? 10000.0f : 1000000.0f);
}

// The distance from the line within which a record's hull may meet it; not
// finite when it cannot be bounded.
double trace_width(const contact_index& index, double reach, int depth, const vec3d& muzzle, double length)
{
    // The hull test's clearance grows with the segment's start in the
    // hull's axes (the sum of its coordinates' magnitudes): at most that of
    // the farthest corner of the grid, turned. Its end lies the line's
    // length further, and its longest axis holds at least a share of it.
    double low[3] = {0.0, 0.0, 0.0}, high[3] = {0.0, 0.0, 0.0};
    double start_sum = 0.0;
    if (index.grid_bounds(low, high)) {
        const double m[3] = {muzzle.x, muzzle.y, muzzle.z};
        for (int k = 0; k < 3; ++k)
            start_sum += std::fmax(std::fabs(m[k] - low[k]), std::fabs(m[k] - high[k]));
        start_sum *= 1.8;
    }
    const double clearance = hull_miss_clearance(reach, depth, start_sum, start_sum + 1.8 * length, length / 1.8);
    // Room for the turn into the hull's axes and the single-precision ends.
    return (clearance + 2.0) * 1.01 + 1e-3 * start_sum + 1e-6 * length;
}

double line_length(const vec3d& u) { return std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z); }

// The square of a centre's distance from the ray from the muzzle.
inline __attribute__((always_inline)) double ray_gap2(const vec3d& p, const vec3d& muzzle, const double dir[3])
{
    const double e[3] = {p.x - muzzle.x, p.y - muzzle.y, p.z - muzzle.z};
    double t = e[0] * dir[0] + e[1] * dir[1] + e[2] * dir[2];
    t = t > 0.0 ? t : 0.0;
    double g2 = 0.0;
    for (int k = 0; k < 3; ++k)
        g2 += (e[k] - t * dir[k]) * (e[k] - t * dir[k]);
    return g2;
}

// The trace over the region's contact index: the list walk of line_of_fire
// read only at the records whose centre lies near enough the line that the
// hull test cannot pass them over, in list order. Every other record is
// passed over by that test (it meets nothing and leaves mesh_hit_triangle
// at -1): the walk sets it to -1 at the end when the list walk would have
// reached such a record after the last one read here. False when that
// cannot be shown (a group whose reach is not known, no direction): the
// caller walks the list. `given` holds the near records of this line when
// the walk of the line before took them; `next` asks for those of the next
// line.
bool line_of_fire_indexed(dynamic* obj, region* r, const vec3d& muzzle, const vec3d& u, shot* tracer,
                          object_header** found, const std::vector<uint32_t>* given, near_share* next)
{
    const double length = line_length(u);
    const object_def* tracer_def = moving_record_def(tracer);
    if (!(length > 0.0) || !std::isfinite(length) || (tracer_def && object_def_is_person(tracer_def)))
        return false;
    const contact_index& index = region_contact_index(r);
    static std::vector<uint32_t> near;
    near.clear();
    if (given) {
        // The trace before bounded this line's width by the same hulls.
        near = *given;
    } else {
        double reach = 0.0;
        int depth = 0;
        for (model_group* g : index.groups()) {
            double g_reach = 0.0;
            int g_depth = 0;
            if (!hull_group_reach(g, &g_reach, &g_depth))
                return false;
            reach = std::fmax(reach, g_reach);
            depth = g_depth > depth ? g_depth : depth;
        }
        const double width = trace_width(index, reach, depth, muzzle, length);
        if (!std::isfinite(width))
            return false;
        const double dir[3] = {u.x / length, u.y / length, u.z / length};
        // The next line shares the walk when it runs the same way: every
        // centre within its width lies within that width plus the gap
        // between the muzzles of this one.
        double walk_width = width, next_width = 0.0, apart = 0.0;
        bool both = false;
        if (next && next->wanted) {
            const double next_length = line_length(next->u);
            const double next_dir[3] = {next->u.x / next_length, next->u.y / next_length, next->u.z / next_length};
            next_width = trace_width(index, reach, depth, next->muzzle, next_length);
            const vec3d gap{next->muzzle.x - muzzle.x, next->muzzle.y - muzzle.y, next->muzzle.z - muzzle.z};
            apart = line_length(gap);
            both = next_length > 0.0 && std::isfinite(next_length) && std::isfinite(next_width) &&
                   std::isfinite(apart) && std::memcmp(next_dir, dir, sizeof dir) == 0;
            if (both)
                walk_width = std::fmax(width, next_width) + apart + 1.0;
            next->near.clear();
        }
        if (both) {
            // A centre further from this ray than the next line's width and
            // the gap lies further than that width from the next ray.
            const double far = next_width + apart + 1.0;
            index.along(muzzle, dir, walk_width, [&](uint32_t place, const vec3d& p) __attribute__((always_inline)) {
                const double g2 = ray_gap2(p, muzzle, dir);
                if (!(g2 > width * width))
                    near.push_back(place);
                if (!(g2 > far * far) && !(ray_gap2(p, next->muzzle, dir) > next_width * next_width))
                    next->near.push_back(place);
            });
        } else {
            index.along(muzzle, dir, width, [&](uint32_t place, const vec3d& p) __attribute__((always_inline)) {
                if (!(ray_gap2(p, muzzle, dir) > width * width))
                    near.push_back(place);
            });
        }
        if (next)
            next->taken = both;
    }
    std::sort(near.begin(), near.end());
    double best = kNoHit;
    object_header* hit = nullptr;
    bool read = false;
    uint32_t last = 0;
    for (const uint32_t place : near) {
        // The index's copy of the position is the record's own: a record
        // further off than the hit is passed over unread.
        object_header* h = index.at(place);
        const double d2 = squared_gap(index.position_at(place), muzzle);
        if (h == obj || d2 > best || h->presence == PRESENCE_OUTSIDE)
            continue;
        read = true;
        last = place;
        if (hull_given_segment_misses(h, tracer, &h->position))
            continue;
        if (dynamic_hits_model(h, tracer, &h->position, 1, 0, 0.0f)) {
            best = d2;
            hit = h;
        }
    }
    *found = hit;
    // Whether the list walk reads a record after the last one read here: one
    // in the world, not the shooter, no further off than the hit.
    const auto reads = [&](uint32_t place) {
        if (read && place <= last)
            return false;
        const object_header* h = index.at(place);
        return h != obj && !(squared_gap(index.position_at(place), muzzle) > best) && h->presence != PRESENCE_OUTSIDE;
    };
    bool later = false;
    if (!hit) {
        for (size_t place = index.size(); place-- > (read ? size_t(last) + 1 : 0) && !later;)
            later = reads(static_cast<uint32_t>(place));
    } else {
        const double limit = std::sqrt(best) + index.rounding() + 1.0;
        index.nearest(
            muzzle, [&](uint32_t place, const vec3d&, float) { later = later || reads(place); },
            [&](double d2) { return later || d2 > limit * limit; });
    }
    if (later)
        mesh_hit_triangle = -1;
    return true;
}

// The first object of the region on the line from the muzzle (the
// object's display position plus R·point) toward the aim point. `mine`
// holds the near records the trace before took for this line, `next` asks
// for those of the next line.
dynamic* line_of_fire(dynamic* obj, const vec3d& point, const vec3d& aim, const near_share* mine = nullptr,
                      near_share* next = nullptr)
{
    region* r = obj->region_ptr;
    if (!r)
        return nullptr;
    vec3d muzzle, u;
    line_start(obj, r, point, aim, &muzzle, &u);
    // Records taken for this line by the trace before, when it is the line
    // they were taken for.
    const std::vector<uint32_t>* given = nullptr;
    if (mine && mine->taken && std::memcmp(&mine->muzzle, &muzzle, sizeof muzzle) == 0 &&
        std::memcmp(&mine->u, &u, sizeof u) == 0)
        given = &mine->near;
    if (next)
        next->taken = false;
    shot tracer;
    tracer.flags = OBJFLAG_SHOT;
    tracer.radius = 0.0f;
    tracer.def_index = 0;
    tracer.position = muzzle;
    tracer.prev_position = muzzle;
    vec3d_add(&tracer.snapshot, &muzzle, &u);
    double best = kNoHit;
    object_header* found = nullptr;
    const bool broad = line_of_fire_broad_phase != 0;
    if (broad)
        hull_reach_begin();
    if (broad && line_of_fire_indexed(obj, r, muzzle, u, &tracer, &found, given, next))
        return full_object(found) ? static_cast<dynamic*>(found) : nullptr;
    if (next)
        next->taken = false;
    // The records lie far apart: their headers are asked for ahead.
    size_t hints = 0;
    object_header* const* hint = region_list_hint(r, &hints);
    size_t k = 0;
    for (object_header* h = r->objects; h; h = h->next, ++k) {
        if (k + 8 < hints && hint[k] == h) {
            const object_header* n = hint[k + 8];
            __builtin_prefetch(n);
            __builtin_prefetch(&n->orientation);
            __builtin_prefetch(&n->presence);
        }
        // The shooter's own hull carries the muzzle.
        if (h == obj || h->presence == PRESENCE_OUTSIDE)
            continue;
        const double d2 = squared_gap(h->position, muzzle);
        if (d2 > best)
            continue;
        // A hull the line passes well clear of is not tested: the test
        // would meet nothing and leave nothing else behind.
        if (broad && hull_given_segment_misses(h, &tracer, &h->position))
            continue;
        if (dynamic_hits_model(h, &tracer, &h->position, 1, 0, 0.0f)) {
            best = d2;
            found = h;
        }
    }
    return full_object(found) ? static_cast<dynamic*>(found) : nullptr;
}

const object_def* weapon_def_at(int index) { return objdef_at(index); }

int side_flags_of(const dynamic* o)
{
    if (!object_def_info || o->def_index >= object_def_count)
        return 0;
    return object_def_info[o->def_index].env_flags;
}

void volley(dynamic* shooter, dynamic* target)
{
    const int guns = shooter->def->gun_tags.count;
    for (int g = 0; g < guns; ++g)
        dynamic_launch(shooter->region_ptr, LAUNCH_GUN, g, target, shooter, 0, nullptr, 1.0f, -1);
    const char* setting = settings_npc_craft_gun_sounds();
    if (setting && (strcasecmp(setting, "ALL") == 0 ||
                    (strcasecmp(setting, "AT MY CRAFT") == 0 && target == player_object)))
        sound_play_gun(shooter);
}

dynamic* gun_line_of_fire(dynamic* obj, int gun, const near_share* mine, near_share* next);

// Holds the volley when a gun's line of fire meets an object not hostile to
// the controlled object (the shooter's own target excepted: it is what the
// guns aim at). True when the shooter holds.
bool friendly_in_line(dynamic* shooter, dynamic* target)
{
    const int guns = shooter->def->gun_tags.count;
    // Each gun's trace takes the near records of the next one's; none are
    // left from the shooter before (a gun that traces nothing takes none).
    static near_share shares[2];
    shares[0].taken = shares[1].taken = false;
    for (int g = 0; g < guns; ++g) {
        near_share* mine = &shares[g & 1];
        dynamic* o = gun_line_of_fire(shooter, g, mine, &shares[(g + 1) & 1]);
        mine->taken = false;
        if (!o || o == target)
            continue;
        if (player_object && alliance_is_hostile(player_object, o, false))
            continue;
        if (!opt_friendly_fire_hold)
            return false;
        if (DebugLog) {
            char who[128];
            std::snprintf(who, sizeof who, "%s", info_object_label(shooter));
            std::fprintf(DebugLog, "%s holding fire to avoid possible hit on %s\n", who, info_object_label(o));
        }
        shooter->gun_recharge += crt_rand() % 500 + 1000;
        return true;
    }
    return false;
}

bool guns_ready(const dynamic* shooter, float distance)
{
    return shooter->gun_recharge == 0 && shooter->def->gun_tags.count > 0 && shooter->guns &&
           static_cast<float>(grange(shooter)) > distance;
}

// One missile launch from a tube: reload times, the stock and the spent slots.
bool fire_tube(dynamic* obj, int tube, dynamic* target, int entry)
{
    missile_stock_entry& e = obj->stock[entry];
    if (!dynamic_launch(obj->region_ptr, LAUNCH_MISSILE, tube, target, obj, e.def_index, nullptr, 1.0f, -1))
        return false;
    obj->gun_recharge = 3000;
    obj->tubes[tube].reload_ms = obj->def->reload_ms;
    --e.count;
    info_remove_spent_weapons(obj);
    return true;
}

bool missile_on_its_way(const dynamic* shooter, const dynamic* target)
{
    for (object_header* h = shooter->region_ptr->objects; h; h = h->next) {
        const dynamic* o = static_cast<const dynamic*>(h);
        if (o != shooter && o->owner == shooter && o->target == target && alive(o))
            return true;
    }
    return false;
}

// A mount's muzzle tags live on its weapon node: the matrix from the model
// root to that node.
Matrix4 node_to_root(const ModelInstance* node)
{
    Matrix4 m;
    m.SetIdentity();
    for (const ModelInstance* n = node; n && n->parent; n = n->parent) {
        Matrix4 local, out;
        n->GetLocalMatrix(local);
        local.Multiply(out, m);   // m x local: the node first, then its parents
        m = out;
    }
    return m;
}

void aim_mount(dynamic* obj, dynamic* target, int group, int index)
{
    if (!dynamic_turret_state(obj, group, index))
        return;
    turret_mount* mount = &obj->turret_mounts[group * 4 + index];
    if (!target) {
        turret_mount_aim(mount, 0.0f, 0.1f, 0.0f);
        return;
    }
    bool aimed = false;
    for (int tag = 0; tag < 4; ++tag) {
        vec3d s, e;
        if (!dynamic_tag_points(mount, &s, &e, tag))
            continue;
        if (s.z < 0.0 && mount->max_pitch > 0.0f) {
            mount->min_pitch = -mount->max_pitch;
            mount->max_pitch = 0.0f;
        }
        if (aimed || !mount->present || !mount->turret_node || !mount->weapon_node)
            continue;
        aimed = true;
        vec3d su, t, start, rel, r;
        vec3d_normalize(&su, vec3d_sub(&t, &e, &s));
        mat3f_transform(&start, &s, &obj->orientation.rotation);
        vec3d_add_to(&start, &obj->position);
        vec3d_sub(&rel, &target->position, &start);
        mat3f_transform_transposed(&r, &rel, &obj->orientation.rotation);
        vec3d flat{r.x, r.y, 0.0}, side{r.x, 0.0, r.z}, c;
        vec3d_normalize(&flat, &flat);
        vec3d_cross(&c, &flat, &su);
        const float yaw_goal = mount->yaw + 100.0f * static_cast<float>(c.z);
        turret_mount_aim(mount, mount->pitch, yaw_goal, 0.0f);
        vec3d_normalize(&side, &side);
        vec3d_cross(&c, &side, &su);
        float pitch_goal = mount->pitch + 100.0f * static_cast<float>(c.y);
        if (std::fabs(mount->yaw) >= 90.0f)
            pitch_goal = -pitch_goal;
        turret_mount_aim(mount, pitch_goal, mount->yaw, 0.0f);
        while (mount->yaw > 180.0f)
            mount->yaw -= 360.0f;
        while (mount->yaw < -180.0f)
            mount->yaw += 360.0f;
    }
}

// A sensed contact that turret i accepts, preferring one no other turret has.
dynamic* pick_turret_target(dynamic* obj, int i)
{
    const int turrets = obj->def->turret_tags.count;
    dynamic* shared = nullptr;
    for (int c = 0; c < contact_count(obj); ++c) {
        dynamic* o = obj->contacts[c];
        if (!o || !turret_can_fire_at(obj, o, i))
            continue;
        bool taken = false;
        for (int k = 0; k < turrets && !taken; ++k)
            taken = k != i && obj->turrets[k].target == o;
        if (!taken)
            return o;
        if (!shared)
            shared = o;
    }
    return shared;
}

void turret_beam(dynamic* obj, int i, dynamic* target, const object_def* wdef)
{
    turret_record& t = obj->turrets[i];
    if (dynamic_is_command_craft(obj) && info_pta_emitter_power(obj, i) == 0)
        return;
    vec3d up{0.0, 0.0, 1.0}, ax, c;
    mat3f_column(&target->orientation.rotation, &ax, 0);
    vec3d_normalize(&t.beam_sweep, vec3d_cross(&c, &up, &ax));
    vec3d_scale_by(&t.beam_sweep, target->radius);
    t.beam_ms = wdef->life_ms;
    vec3d p, d, u;
    mat3f_transform(&p, &obj->def->turret_tags.points[2 * i], &obj->orientation.rotation);
    vec3d_add(&t.beam_start, &obj->orientation.position, &p);
    vec3d_sub(&d, &target->orientation.position, &t.beam_start);
    vec3d_normalize(&u, &d);
    vec3d_scale_by(&u, static_cast<float>(grange(obj)));
    vec3d_add(&t.beam_end, &t.beam_start, &u);
    const char* setting = settings_npc_craft_gun_sounds();
    const craft_slot* ship = &craft_slots[SLOT_COMMAND_CRAFT];
    if (setting && (strcasecmp(setting, "ALL") == 0 ||
                    (strcasecmp(setting, "AT MY CRAFT") == 0 && target == player_object) ||
                    (strcasecmp(setting, "OFF") == 0 && ship->launch_state != 0)))
        sound_play_turret(obj);
}

} // namespace

// --- turret mounts -----------------------------------------------------------------

void turret_mount_setup(turret_mount* mount, ModelInstance* turret, ModelInstance* weapon, int tag_type)
{
    mount->turret_node = turret;
    mount->weapon_node = weapon;
    mount->tag_type = tag_type;
    mount->yaw = 0.0f;
    mount->pitch = 0.0f;
    mount->min_pitch = 0.0f;
    mount->max_pitch = 45.0f;
    mount->barrel_count = 0;
    if (turret)
        turret_mount_collect_barrels(mount, turret);
    mount->present = 1;
    mount->fixed_fire = 0;
    mount->calibrated = 0;
}

void turret_mount_collect_barrels(turret_mount* mount, ModelInstance* node)
{
    if (!node || !mount->turret_node)
        return;
    const Vector4 base = mount->turret_node->position;
    for (int i = 0; i < node->ChildCount(); ++i) {
        ModelInstance* c = node->GetChild(i);
        if (!c)
            continue;
        if (mount->barrel_count < 8) {
            const Vector4& p = c->position;
            mount->barrel_offsets[mount->barrel_count++] = Vector4(p.x - base.x, p.y - base.y, p.z - base.z);
        }
        turret_mount_collect_barrels(mount, c);
    }
}

void turret_mount_aim(turret_mount* mount, float pitch_goal, float yaw_goal, float)
{
    if (pitch_goal == 0.0f && yaw_goal == 0.0f)
        return;
    mount->yaw += (yaw_goal - mount->yaw) / 4.0f;
    mount->pitch += (pitch_goal - mount->pitch) / 4.0f;
    if (mount->pitch < mount->min_pitch)
        mount->pitch = mount->min_pitch;
    if (mount->pitch > mount->max_pitch)
        mount->pitch = mount->max_pitch;
    // The node tree carries the yaw down to the barrels: the turret node
    // turns about Y, the weapon node below it tilts about X.
    if (ModelInstance* t = mount->turret_node) {
        Matrix4 old, m;
        t->GetLocalMatrix(old);
        Vector4 keep;
        old.GetTranslation(keep);
        m.SetIdentity();
        m.RotateY(mount->yaw);
        m.SetTranslation(keep);
        t->SetLocalMatrix(m);
    }
    if (ModelInstance* w = mount->weapon_node) {
        Matrix4 old, m;
        w->GetLocalMatrix(old);
        Vector4 keep;
        old.GetTranslation(keep);
        m.SetIdentity();
        m.RotateX(-mount->pitch);
        m.SetTranslation(keep);
        w->SetLocalMatrix(m);
    }
}

bool dynamic_tag_points(turret_mount* mount, vec3d* start, vec3d* end, int n)
{
    ModelInstance* w = mount->weapon_node;
    if (!w)
        return false;
    int seen = 0;
    for (const ModelNodeTag* t = w->hardpoints; t; t = t->next) {
        if (t->kind != mount->tag_type)
            continue;
        if (seen++ != n)
            continue;
        const Matrix4 m = node_to_root(w);
        model_point_to_game(start, t->points[0], m);
        model_point_to_game(end, t->points[1], m);
        if (!mount->calibrated) {
            mount->calibrated = 1;
            vec3d d;
            vec3d_sub(&d, end, start);
            if (d.z != 0.0) {
                const double flat = std::sqrt(d.x * d.x + d.y * d.y);
                const double len = std::sqrt(flat * flat + d.z * d.z);
                const float e = static_cast<float>(std::acos(flat / len) * 180.0 / M_PI);
                mount->min_pitch -= e;
                mount->max_pitch -= e;
            }
        }
        return true;
    }
    return false;
}

void turret_aim_step(dynamic* obj, int kind)
{
    if (kind < 0 || kind > 2)
        return;
    for (int m = 0; m < 4; ++m)
        aim_mount(obj, obj->target, kind, m);
}

// --- traces -----------------------------------------------------------------------

int dynamic_gun_muzzle(dynamic* obj, int gun, vec3d* point, vec3d* aim)
{
    const int group = obj->gun_seat[0] >= 0 && obj->gun_seat[0] <= 2 ? obj->gun_seat[0] : 0;
    bool mounts = false;
    for (int m = 0; m < 4; ++m)
        mounts = mounts || dynamic_turret_state(obj, group, m) != 0;
    if (!mounts || obj->turret_mounts[group * 4].fixed_fire)
        return 0;
    int n = gun;
    for (int m = 0; m < 4; ++m) {
        if (!dynamic_turret_state(obj, group, m))
            continue;
        for (int t = 0; t < 4; ++t) {
            vec3d s, e;
            if (!dynamic_tag_points(&obj->turret_mounts[group * 4 + m], &s, &e, t))
                break;
            if (n-- == 0) {
                *point = s;
                *aim = e;
                return 1;
            }
        }
    }
    return -1;
}

namespace {

// The gun's line of fire; with `next`, the walk of this gun's trace takes
// the near records of the next gun's too when both fire from their tags
// (`mine` holds those the trace before took for this one).
dynamic* gun_line_of_fire(dynamic* obj, int gun, const near_share* mine, near_share* next)
{
    const object_def* def = obj->def;
    vec3d point, aim;
    if (!def || def->gun_tags.count <= 0 || !def->gun_tags.points || gun < 0 || gun >= def->gun_tags.count)
        return nullptr;
    point = def->gun_tags.points[2 * gun];
    aim = def->gun_tags.points[2 * gun + 1];
    const int muzzle = dynamic_gun_muzzle(obj, gun, &point, &aim);
    if (muzzle < 0)
        return nullptr;
    if (next) {
        // The muzzles of a craft without turret mounts are its tags.
        next->wanted = muzzle == 0 && gun + 1 < def->gun_tags.count && obj->region_ptr;
        next->taken = false;
        if (next->wanted)
            line_start(obj, obj->region_ptr, def->gun_tags.points[2 * gun + 2], def->gun_tags.points[2 * gun + 3],
                       &next->muzzle, &next->u);
    }
    return line_of_fire(obj, point, aim, mine, next);
}

}  // namespace

dynamic* dynamic_gun_point(dynamic* obj, int gun) { return gun_line_of_fire(obj, gun, nullptr, nullptr); }

dynamic* beam_trace(dynamic* obj, int turret)
{
    const object_def* def = obj->def;
    if (!def || def->turret_tags.count <= 0 || !def->turret_tags.points || turret < 0 ||
        turret >= def->turret_tags.count)
        return nullptr;
    const vec3d& point = def->turret_tags.points[2 * turret];
    const dynamic* target = obj->turrets ? obj->turrets[turret].target : nullptr;
    if (!target)
        return line_of_fire(obj, point, def->turret_tags.points[2 * turret + 1]);
    // A turret turns to its target: its line of fire runs from the turret
    // toward the target, not along the turret's rest direction.
    vec3d muzzle, rel, aim;
    mat3f_transform(&muzzle, &point, &obj->orientation.rotation);
    vec3d_add_to(&muzzle, &obj->orientation.position);
    vec3d_sub(&rel, &target->orientation.position, &muzzle);
    mat3f_transform_transposed(&aim, &rel, &obj->orientation.rotation);
    vec3d_add_to(&aim, &point);
    return line_of_fire(obj, point, aim);
}

// --- weapon use ---------------------------------------------------------------------

bool weapon_usable_against(const region* r, int weapon_def, int target_side_flags)
{
    if (!object_def_info || weapon_def < 0 || weapon_def >= object_def_count)
        return false;
    const int f = object_def_info[weapon_def].env_flags;
    if (!r || !region_is_surface(r))
        return !(f & 0x400) && (f & 0x1000);
    return ((f & 0x400) && (target_side_flags & 0x400)) || ((f & 0x800) && (target_side_flags & 0x800));
}

bool weapon_usable_by(int weapon_def, const dynamic* target)
{
    return weapon_usable_against(target->region_ptr, weapon_def, side_flags_of(target));
}

// --- guns and missiles of craft -------------------------------------------------------

void craft_gun_fire(dynamic* obj)
{
    dynamic* target = obj->target;
    if (!obj->def || !alive(obj) || obj->anomaly || !in_world(obj) || !weapons_free(obj) || no_fire(obj))
        return;
    if (!in_world(target))
        return;
    if (!alliance_is_hostile(obj, target, striking(obj, target)))
        return;
    region* r = obj->region_ptr;
    const uint32_t threat = kind_of(obj) == OBJKIND_CARRIER ? REGION_THREAT_CARRIER_MISSILES : REGION_THREAT_MISSILES;
    const bool missiles_allowed = r && !(region_flags(r) & threat);
    bool prefer_missiles = true;
    vec3d d;
    vec3d_sub(&d, &tactical_target_point, &obj->position);
    const float radii = obj->radius + target->radius;
    float distance = vec3d_length(&d) - radii;
    if (distance < 0.0f)
        distance = radii;
    if (full_object(target)) {
        if (!dynamic_is_missile(obj)) {
            const bool out_of_range = !dynamic_is_player_unit(obj) && !dynamic_in_engage_range(obj, target, distance);
            if (out_of_range || cloaked(target) || prone(target) || (target->frame_marks & MARK_HIDDEN) ||
                dynamic_is_immobile(target)) {
                obj->order_object = nullptr;
                dynamic_set_target(obj, nullptr);
            }
        }
        prefer_missiles = !alliance_can_engage(kind_of(obj), kind_of(target));
        if (!prefer_missiles && missiles_allowed) {
            int total = 0;
            for (int i = 0; obj->stock && i < obj->stock_count; ++i)
                total += obj->stock[i].count > 0 ? obj->stock[i].count : 0;
            if (total > obj->missile_total)
                prefer_missiles = true;
        }
        if (r && !region_is_surface(r) && vec3d_length(&target->velocity) < 10.0f)
            prefer_missiles = false;
    }
    mark_aims_at_player(obj, target);
    // Without tubes to lock and guns ready to fire the aim decides nothing.
    const int tubes = obj->def->missile_tags.count;
    if ((tubes <= 0 || !obj->tubes) && !guns_ready(obj, distance))
        return;
    vec3d nose, to_steer, u;
    mat3f_column(&obj->orientation.rotation, &nose, 0);
    vec3d_sub(&to_steer, &tactical_steer_point, &working_position);
    vec3d_normalize(&u, &to_steer);
    vec3d up;
    mat3f_column(&obj->orientation.rotation, &up, 2);
    int32_t side = 0;
    const int32_t a = vec3d_turn_measure(&side, &nose, &u, &up);
    if (!(obj->def->flags & OBJDEF_FREE_FLYING)) {
        if (a >= 1024 || (obj->effect_flags_946 & HOLD_TUBES)) {
            for (int i = 0; obj->tubes && i < tubes; ++i)
                obj->tubes[i].lock_ms = 0;
            return;
        }
        if (tubes > 0 && obj->tubes && missiles_allowed && (prefer_missiles || obj->condition < 80)) {
            const bool surface = r && region_is_surface(r);
            craft_fire_weapons(obj, target, distance, surface ? 1 : 0,
                               surface ? target->position.z - obj->position.z : 0.0);
        }
        if (guns_ready(obj, distance)) {
            if (friendly_in_line(obj, target))
                return;
            volley(obj, target);
        }
        return;
    }
    // Guns that fire only when aligned.
    if (a >= 1024 || (obj->effect_flags_946 & HOLD_TUBES)) {
        for (int i = 0; obj->tubes && i < tubes; ++i)
            obj->tubes[i].lock_ms = 0;
    } else if (tubes > 0 && obj->tubes && missiles_allowed && (prefer_missiles || obj->condition < 80)) {
        craft_fire_weapons(obj, target, distance, 0, 0.0);
    }
    if (!guns_ready(obj, distance) || distance <= radii)
        return;
    if (a >= mul_div(1024, static_cast<int32_t>(target->radius), static_cast<int32_t>(distance)))
        return;
    if (dynamic_is_player_unit(obj)) {
        const craft_slot* slot = craft_slot_of(obj);
        if (slot && !slot->weapons_armed)
            return;
    }
    dynamic_fire_decloak(obj);
    if (friendly_in_line(obj, target))
        return;
    volley(obj, target);
}

void craft_fire_weapons(dynamic* obj, dynamic* target, float distance, int use_height, double dz)
{
    const uint8_t hold = obj->effect_flags_946;
    if ((hold != 0 && !(hold & HOLD_FIRE_ANYWAY)) || (obj->object_flags & 0x80))
        return;
    if (!obj->def || !obj->tubes || !obj->stock || !target || !obj->region_ptr)
        return;
    const int tubes = obj->def->missile_tags.count;
    for (int i = 0; i < tubes; ++i) {
        missile_tube& tube = obj->tubes[i];
        if (tube.reload_ms != 0)
            continue;
        for (int j = 0; j < obj->stock_count; ++j) {
            missile_stock_entry& e = obj->stock[j];
            if (e.count <= 0 || !weapon_usable_against(obj->region_ptr, e.def_index, side_flags_of(target)))
                continue;
            const object_def* w = weapon_def_at(e.def_index);
            if (!w)
                continue;
            // The minimum and maximum height differences of a weapon are its
            // minimum altitude and ceiling.
            if (use_height && ((w->min_altitude != 0.0f && dz < w->min_altitude) ||
                               (w->ceiling != 0.0f && dz > w->ceiling)))
                continue;
            if (!(w->min_range < distance && distance < w->max_range))
                continue;
            if (tube.lock_ms == 0)
                tube.lock_ms = 1;
            if (tube.lock_ms <= w->acquire_ms)
                continue;
            if (missile_on_its_way(obj, target))
                return;
            if (fire_tube(obj, i, target, j)) {
                for (int k = 0; k < tubes; ++k)
                    if (k != i)
                        obj->tubes[k].lock_ms /= 2;
                tube.lock_ms = 0;
            }
            return;
        }
    }
}

void station_missile_scan(dynamic* obj)
{
    region* r = obj->region_ptr;
    if (!r || (region_flags(r) & (REGION_THREAT_MISSILES | REGION_THREAT_STATION_MISSILES)))
        return;
    if (obj->anomaly || no_fire(obj) || !in_world(obj) || !alive(obj) || !obj->def || !obj->tubes)
        return;
    for (int i = 0; i < obj->def->missile_tags.count; ++i) {
        missile_tube& tube = obj->tubes[i];
        if (tube.reload_ms != 0)
            continue;
        if (tube.locked_target) {
            missile_tube_step(obj, i, tube.locked_target, 0);
            continue;
        }
        for (int c = 0; c < contact_count(obj) && !tube.locked_target; ++c) {
            dynamic* o = obj->contacts[c];
            if (!full_object(o) || !o->def || (o->def->flags & OBJDEF_WEAPON) || is_person(o))
                continue;
            const int k = kind_of(o);
            if (k == 7 || k == 10 || k == 12 || k == 20 || cloaked(o) || (o->frame_marks & MARK_HIDDEN) ||
                (o->effect_flags_946 & HOLD_FIRE_ANYWAY) || !alliance_is_hostile(obj, o, false))
                continue;
            mark_aims_at_player(obj, o);
            missile_tube_step(obj, i, o, 1);
        }
    }
}

bool missile_fire_stock(dynamic* obj, int entry, dynamic* target)
{
    if (!obj || !obj->tubes || !obj->stock || !obj->def || obj->def->missile_tags.count <= 0 ||
        !obj->def->missile_tags.points || entry < 0 || entry >= obj->stock_count || obj->stock[entry].count <= 0)
        return false;
    int tube = 0;
    for (int i = 0; i < obj->def->missile_tags.count; ++i)
        if (obj->tubes[i].reload_ms <= 0) {
            tube = i;
            break;
        }
    return fire_tube(obj, tube, target, entry);
}

bool missile_tube_step(dynamic* obj, int tube_index, dynamic* target, int mode)
{
    if (!obj->tubes || !obj->stock || !obj->def || !obj->def->missile_tags.points || tube_index < 0 ||
        tube_index >= obj->def->missile_tags.count)
        return false;
    missile_tube& tube = obj->tubes[tube_index];
    bool fired = false;
    if (in_world(target) && alive(target)) {
        const int32_t gap = dynamic_gap(obj, target);
        for (int j = 0; j < obj->stock_count; ++j) {
            missile_stock_entry& e = obj->stock[j];
            const object_def* w = weapon_def_at(e.def_index);
            if (e.count <= 0 || !w || !weapon_usable_by(e.def_index, target))
                continue;
            if (!(w->min_range <= gap && gap <= w->max_range))
                continue;
            const vec3d* pts = obj->def->missile_tags.points;
            vec3d p, q, dir, to, t, u;
            mat3f_transform(&p, &pts[2 * tube_index], &obj->orientation.rotation);
            vec3d_add_to(&p, &obj->position);
            mat3f_transform(&q, &pts[2 * tube_index + 1], &obj->orientation.rotation);
            vec3d_add_to(&q, &obj->position);
            vec3d_normalize(&dir, vec3d_sub(&t, &q, &p));
            vec3d_normalize(&u, vec3d_sub(&to, &target->position, &p));
            vec3d up;
            mat3f_column(&obj->orientation.rotation, &up, 2);
            int32_t side = 0;
            if (vec3d_turn_measure(&side, &dir, &u, &up) >= 1024)
                continue;
            if (mode == 1) {
                tube.locked_target = target;
                tube.lock_ms = 0;
                return false;
            }
            if (tube.lock_ms == 0)
                tube.lock_ms = 1;
            if (target == player_object) {
                ++player_missile_locks;
            }
            if (tube.lock_ms < w->acquire_ms)
                return false;
            fired = fire_tube(obj, tube_index, target, j);
            if (fired)
                for (int k = 0; k < obj->def->missile_tags.count; ++k)
                    if (k != tube_index)
                        obj->tubes[k].lock_ms = 0;
            break;
        }
    }
    tube.lock_ms = 0;
    tube.locked_target = nullptr;
    return fired;
}

// --- turrets -----------------------------------------------------------------------

bool turret_can_fire_at(dynamic* obj, dynamic* other, int i)
{
    if (!other || !obj->def)
        return false;
    const int ko = kind_of(obj);
    if (ko == 14) {
        const int k = kind_of(other);
        if (k == 10 || k == 14 || k == 17 || k == 18 || k == 25)
            return false;
    }
    if (!full_object(other) || !in_world(other) || (other->frame_marks & MARK_HIDDEN) || cloaked(other) ||
        prone(other) || !alive(other) || is_person(other))
        return false;
    if (other->system_control[SYSCTL_EXCLUDED] && !dynamic_is_player_unit(other))
        return false;
    if (dynamic_gap(obj, other) >= 2 * grange(obj))
        return false;
    if (!alliance_is_hostile(other, obj, striking(obj, other)))
        return false;
    const object_def_tags& tags = obj->def->turret_tags;
    if (!tags.points || i < 0 || i >= tags.count)
        return false;
    vec3d d, dir, p, to, u, t;
    vec3d_sub(&t, &tags.points[2 * i + 1], &tags.points[2 * i]);
    mat3f_transform(&d, &t, &obj->orientation.rotation);
    vec3d_normalize(&dir, &d);
    mat3f_transform(&p, &tags.points[2 * i], &obj->orientation.rotation);
    vec3d_add_to(&p, &obj->position);
    vec3d_normalize(&u, vec3d_sub(&to, &other->position, &p));
    return vec3d_dot(&dir, &u) > 0.5f;
}

void turret_fire_control(dynamic* obj)
{
    if (!obj->def || !obj->turrets || !weapons_free(obj) || obj->anomaly || no_fire(obj) || !in_world(obj) ||
        !alive(obj))
        return;
    const int turrets = obj->def->turret_tags.count;
    for (int i = 0; i < turrets; ++i) {
        turret_record& t = obj->turrets[i];
        if (t.next_fire_ms != 0 || t.charge != 0 || t.beam_ms != 0)
            continue;
        if (turret_can_fire_at(obj, t.target, i)) {
            dynamic* target = t.target;
            mark_aims_at_player(obj, target);
            if (dynamic_gap(obj, target) >= grange(obj))
                continue;
            const object_def* w = weapon_def_at(t.weapon_def);
            if (!w)
                continue;
            if (!(w->flags & WEAPON_BEAM)) {
                if (beam_trace(obj, i) == target)
                    dynamic_launch(obj->region_ptr, LAUNCH_TURRET_SHOT, i, target, obj, 0, nullptr, 1.0f, -1);
                else
                    t.next_fire_ms = 300;
            } else {
                turret_beam(obj, i, target, w);
            }
            continue;
        }
        t.target = pick_turret_target(obj, i);
        if (!t.target)
            t.next_fire_ms = 300;
    }
}

// --- weapon records by the frame ------------------------------------------------------

namespace {

void count_down(int32_t& t, int32_t by)
{
    if (t != 0) {
        t -= by;
        if (t < 0)
            t = 0;
    }
}

int tgcharge(const dynamic* obj) { return obj->def ? obj->def->gun_recharge_ms : 0; }

float vcrs(const dynamic* obj) { return obj->def ? static_cast<float>(obj->def->vcrs) : 0.0f; }

} // namespace

void missile_tubes_step(dynamic* obj, int ms)
{
    obj->effect_flags = static_cast<uint8_t>(obj->effect_flags & ~0x04u);
    if (!obj->tubes || !obj->def || dynamic_is_immobile(obj))
        return;
    for (int i = 0; i < obj->def->missile_tags.count; ++i) {
        missile_tube& t = obj->tubes[i];
        if (t.reload_ms != 0) {
            count_down(t.reload_ms, ms);
        } else if (t.lock_ms != 0) {
            t.lock_ms += ms;
            if (obj->target && obj->target == player_object) {
                obj->effect_flags |= 0x04;
                ++player_missile_locks;
            }
        }
    }
}

void turret_records_step(dynamic* obj, int ms)
{
    if (!obj->turrets || !obj->def || !obj->def->turret_tags.points)
        return;
    const bool ship = dynamic_is_command_craft(obj);
    const int weapons = ship ? 0 : dynamic_weapons_percent(obj);
    for (int i = 0; i < obj->def->turret_tags.count; ++i) {
        // The ship's turrets charge by the power of the emitter that fires each.
        const int32_t drain = ms * (ship ? info_pta_emitter_power(obj, i) : weapons) / 100;
        turret_record& t = obj->turrets[i];
        count_down(t.next_fire_ms, ms);
        if (!t.target)
            t.beam_ms = 0;
        if (t.beam_ms > 0) {
            const object_def* w = objdef_at(t.weapon_def);
            const int life = w && w->life_ms > 0 ? w->life_ms : 1;
            vec3d s;
            mat3f_transform(&s, &obj->def->turret_tags.points[2 * i], &obj->orientation.rotation);
            vec3d_add(&t.beam_start, &s, &obj->orientation.position);
            const float f = 2.0f * t.beam_ms / life - 1.0f;
            vec3d aim, sweep, d, u;
            vec3d_scale(&sweep, &t.beam_sweep, f);
            vec3d_add(&aim, &t.target->orientation.position, &sweep);
            vec3d_normalize(&u, vec3d_sub(&d, &aim, &t.beam_start));
            vec3d_scale_by(&u, vcrs(obj));
            vec3d_add(&t.beam_end, &t.beam_start, &u);
            t.beam_ms -= ms;
            if (t.beam_ms <= 0) {
                t.beam_ms = 0;
                const int g = tgcharge(obj);
                t.charge = g + (g > 0 ? crt_rand() % g : 0);
            }
        }
        count_down(t.charge, drain);
        count_down(t.charge2, drain);
    }
}

void gun_records_step(dynamic* obj, int ms)
{
    if (!obj->guns || !obj->def || !obj->def->gun_tags.points)
        return;
    const int32_t drain = ms * dynamic_weapons_percent(obj) / 100;
    for (int i = 0; i < obj->def->gun_tags.count; ++i) {
        gun_record& g = obj->guns[i];
        count_down(g.hold_ms, ms);
        if (g.beam_ms > 0) {
            const vec3d* pts = &obj->def->gun_tags.points[2 * i];
            vec3d s, d, t, u;
            mat3f_transform(&s, &pts[0], &obj->orientation.rotation);
            vec3d_add(&g.beam_start, &s, &working_position);
            vec3d_normalize(&t, vec3d_sub(&d, &pts[1], &pts[0]));
            mat3f_transform(&u, &t, &obj->orientation.rotation);
            vec3d_scale_by(&u, vcrs(obj));
            vec3d_add(&g.beam_end, &g.beam_start, &u);
            g.beam_ms -= ms;
            if (g.beam_ms <= 0) {
                g.beam_ms = 0;
                g.recharge_ms = tgcharge(obj);
            }
        }
        count_down(g.recharge_ms, drain);
    }
}
