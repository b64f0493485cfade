/*
 * Creates whatever an object sends into a region: gun and turret fire, missiles, probes, carried
 * craft, escape units, cargo and hand weapons. dynamic_launch hands the request to launch_kind,
 * which picks a routine by kind. That routine finds the launch point and weapon or unit, builds
 * the shot or object, places it, gives it its motion and then adds it to the region. Guns, turrets
 * and hand shots yield bare shots; the other kinds yield full objects, which also pass through
 * finish_object. A null result means that no shot or object was added, though recharge time may
 * have been charged or a beam started.
 */
#include "vxflight/dynamics/dyn_launch.h"

#include "vxflight/view/drawsource.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>

#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/class.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/dynamics/deploy.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/world/group.h"
#include "vxflight/dynamics/guidance.h"
#include "vxflight/dynamics/hull.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"

// Scales the turret charge of command craft as (skill + 2) / 12 of the shot's energy: with energy
// 120, skill 0 gives 20 and skill 10 gives the full 120.
int ship_gunnery_skill = 0;

namespace {

// Class variables read here.
enum { VAR_ESCAPE_UNITS = 8, VAR_FLASH_STYLE = 30, VAR_GUN_FLASH = 31, VAR_TURRET_FLASH = 32 };

// A gun whose weapon definition has this flag makes no shot; launch_gun fills the beam fields of
// its gun record instead.
constexpr uint32_t WEAPON_BEAM = 0x20000;

// Reports a failed allocation and returns null instead of throwing, so callers must test the
// result before they initialise the record.
template <typename T>
T* new_record(int line)
{
    T* p = new (std::nothrow) T;
    if (!p)
        alloc_failed("dyn_gen", line);
    return p;
}

// The launch point pair i of a table, false when the table lacks it.
bool launch_point(const object_def_tags& t, int i, vec3d* point, vec3d* aim)
{
    // Each launch point takes two entries, the point itself and a point to aim at, so index 3
    // reads entries 6 and 7. On false both outputs are left untouched.
    if (t.count <= 0 || !t.points || i < 0 || i >= t.count)
        return false;
    *point = t.points[2 * i];
    *aim = t.points[2 * i + 1];
    return true;
}

// The muzzle-flash style of a weapon and the flash factor of a launcher's
// guns (31) or turrets (32), both cached in the definitions.
int flash_style(int weapon)
{
    object_def* d = objdef_at(weapon);
    return d ? object_def_var30(d) : 0;
}

// Any id other than VAR_GUN_FLASH reads the turret factor. A launcher without a definition gives
// 0, which makes the callers skip the sprites.
float flash_size(const dynamic* launcher, int id)
{
    object_def* d = launcher->def;
    if (!d)
        return 0.0f;
    return id == VAR_GUN_FLASH ? object_def_var31(d) : object_def_var32(d);
}

// The definition whose model file is `name`, from definition 1 on; -1 when none.
int def_by_model(const char* name)
{
    if (!name || !object_def_info)
        return -1;
    // The comparison ignores case and the lowest matching index wins. Index 0 is never returned,
    // which is why callers test for a result below 1.
    for (int i = 1; i < object_def_count; ++i) {
        const char* m = object_def_info[i].model_file;
        if (m && strcasecmp(m, name) == 0)
            return i;
    }
    return -1;
}

// Guns and turrets take their range from the launcher's definition, not the weapon's; new_shot
// turns it into a lifetime.
int grange(const dynamic* launcher)
{
    return launcher->def ? launcher->def->gun_range : 0;
}

int tgcharge(const dynamic* launcher)
{
    return launcher->def ? launcher->def->gun_recharge_ms : 0;
}

// Column 0 of the rotation is the direction an object faces. The launch code takes the flight
// direction from it, so an object has to be placed before its velocity is worked out.
vec3d axis0(const object_header* h)
{
    vec3d a;
    mat3f_column(&h->orientation.rotation, &a, 0);
    return a;
}

// A launcher-local point in world space.
vec3d world_point(const dynamic* launcher, const vec3d& local)
{
    vec3d p;
    mat3f_transform(&p, &local, &launcher->orientation.rotation);
    vec3d_add_to(&p, &launcher->position);
    return p;
}

// A bare shot placed as dynamic_place_relative places an object.
void place_shot(dynamic* launcher, shot* s, const vec3d& point, const vec3d& aim)
{
    // The points are rotated first and then moved to orientation.position, whereas world_point
    // moves them to position; the two are not interchangeable where those places differ.
    vec3d p, q;
    mat3f_transform(&p, &point, &launcher->orientation.rotation);
    vec3d_add_to(&p, &launcher->orientation.position);
    mat3f_transform(&q, &aim, &launcher->orientation.rotation);
    vec3d_add_to(&q, &launcher->orientation.position);
    dynamic_place_facing(s, &p, &q);
    orientation_orthonormalize(&s->orientation);
}

// A shot of a weapon definition: set up, with speed and timer; null (and
// nothing kept) when the region cannot hold shots.
shot* new_shot(region* r, int weapon, dynamic* launcher, int range)
{
    // Everything that can be refused is checked before the allocation, so no record has to be
    // released on this path.
    if (!r || !r->scene || !objdef_at(weapon))
        return nullptr;
    shot* s = new_record<shot>(__LINE__);
    if (!s)
        return nullptr;
    shot_init(s);
    shot_setup(s, r, weapon, launcher);
    s->speed = static_cast<float>(objdef_at(weapon)->vmax);
    // Lifetime in milliseconds is range over the weapon's own speed: range 20000 at speed 4000
    // gives 5000 ms. Launcher velocity added later is not counted, so the range holds relative to
    // a launcher in steady flight.
    s->life_ms = mul_div(1000, range, static_cast<int32_t>(s->speed));
    return s;
}

// The returned object is initialised but not yet in the region; the caller still has to place it,
// set its motion and add it.
dynamic* new_object(region* r, int def, dynamic* launcher)
{
    if (!objdef_at(def))
        return nullptr;
    dynamic* o = new_record<dynamic>(__LINE__);
    if (!o)
        return nullptr;
    dynamic_init(o, r, def, launcher, 0);
    return o;
}

// Adds `along` in the direction the object faces to the launcher's whole velocity, whichever way
// the launcher is moving. The object must already be placed.
void launch_velocity(dynamic* o, const dynamic* launcher, double along)
{
    const vec3d a = axis0(o);
    vec3d v;
    vec3d_scale(&v, &a, static_cast<float>(along));
    vec3d_add(&o->velocity, &launcher->velocity, &v);
}

// The player's gun sounds when the controlled object fires gun 0.
void own_gun_sound(dynamic* launcher)
{
    const int kind = launcher->def ? launcher->def->kind : -1;
    const char* wav = nullptr;
    if (dynamic_is_command_craft(launcher)) {
        wav = kind == OBJKIND_CRUISER ? "GUN8.WAV" : "GUN7.WAV";
    } else if (dynamic_is_fighter_slot(launcher)) {
        wav = kind == OBJKIND_FIGHTER ? "GUN2.WAV" : "GUN4.WAV";
    } else if (launcher->slot_index >= SLOT_FIRST_OTHER_CRAFT && launcher->slot_index <= SLOT_LAST_OTHER_CRAFT) {
        const char* m = objdef_model_file(launcher->def_index);
        // The dot belongs to the prefix, so MAYHEM alone or with any extension matches, while a
        // longer name such as MAYHEM2 does not.
        const bool named = m && (strncasecmp(m, "WILDCAT.", 8) == 0 || strncasecmp(m, "MAYHEM.", 7) == 0 ||
                                 strcasecmp(m, "WILDCAT") == 0 || strcasecmp(m, "MAYHEM") == 0);
        wav = kind == 18 && named ? "GUN5.WAV" : "GUN6.WAV";
    }
    if (wav)
        sound_play_own_weapon(launcher, wav);
}

// How far ahead the guns' shots cross the line of sight: where a shot from
// the muzzle meets the target flying on as it flies (the time t with
// |D + V t| = s t, D the target's drawn place from the muzzle, V its
// velocity, s the shot's speed), or, when no shot can catch it, where it is
// drawn now. Converged on the target's present place, the shots of guns set
// well off that line (a command ship's) pass beside a target that closes on
// them or draws away, short of or beyond the crossing.
double convergence_distance(const dynamic* launcher, const vec3d& muzzle, const dynamic* target,
                            const object_def& weapon)
{
    const vec3d nose = axis0(launcher);
    // The launcher's speed counts only when it is not moving backwards, the same test by which
    // launch_gun decides whether to add its velocity to the shot.
    const double own = vec3d_dot(&launcher->velocity, &nose) >= 0.0f ? vec3d_length(&launcher->velocity) : 0.0;
    const double speed = double(weapon.vmax) + own;
    vec3d D;
    vec3d_sub(&D, &target->orientation.position, &muzzle);
    const vec3d& V = target->velocity;
    // Squaring the meeting condition gives a t^2 + b t + c = 0. For a target 1000 ahead drawing
    // away at 100 and a shot speed of 600, a = -350000, b = 200000 and c = 1000000, so t = 2 and
    // the result is 1200, where the target will be by then.
    const double a = V.x * V.x + V.y * V.y + V.z * V.z - speed * speed;
    const double b = 2.0 * (D.x * V.x + D.y * V.y + D.z * V.z);
    const double c = D.x * D.x + D.y * D.y + D.z * D.z;
    const double disc = b * b - 4.0 * a * c;
    double t = -1.0;
    if (a < 0.0 && disc >= 0.0)
        t = (-b - std::sqrt(disc)) / (2.0 * a);   // the one positive root while the shot is the faster
    // Written as a negated test so that a time of zero, the unset -1 and a NaN all fall back to
    // the present distance.
    if (!(t > 0.0))
        return std::sqrt(c);
    return speed * t;
}

shot* launch_gun(region* r, int index, dynamic* target, dynamic* launcher)
{
    // The recharge is charged before any check, so an attempt that yields no shot costs the same
    // as one that does.
    launcher->gun_recharge += tgcharge(launcher);
    if (!dynamic_is_player_unit(launcher))
        launcher->gun_recharge += 2 * frame_ms;
    object_def* def = launcher->def;
    vec3d point, aim;
    if (!def || !launcher->guns || !launch_point(def->gun_tags, index, &point, &aim))
        return nullptr;
    // The index was checked against the launch point table, not against the guns array, so that
    // array must hold at least as many entries as gun_tags.
    gun_record& gun = launcher->guns[index];
    const int weapon = gun.weapon_def;
    const object_def* wdef = objdef_at(weapon);
    if (!wdef)
        return nullptr;
    // A beam is stored in the gun record as a start, an end and a remaining time. Null is returned
    // because there is no shot, so here it does not mean that the gun failed to fire.
    if (wdef->flags & WEAPON_BEAM) {
        gun.beam_ms = wdef->life_ms;
        vec3d d, u, t;
        gun.beam_start = world_point(launcher, point);
        vec3d_normalize(&u, vec3d_sub(&t, &aim, &point));
        // The direction is made a unit vector and stretched to the range while still local to the
        // launcher. It is a difference of points, so it is rotated but not moved before being
        // added to the start.
        vec3d_scale_by(&u, static_cast<float>(grange(launcher)));
        mat3f_transform(&d, &u, &launcher->orientation.rotation);
        vec3d_add(&gun.beam_end, &gun.beam_start, &d);
        vec3d_zero(&gun.beam_work);
        return nullptr;
    }
    // A negative result cancels the shot, 0 asks for the aim to be worked out below, and a
    // positive one keeps the point and aim as they stand after the call.
    const int muzzle = dynamic_gun_muzzle(launcher, index, &point, &aim);
    if (muzzle < 0)
        return nullptr;
    if (muzzle == 0) {
        craft_slot* slot = craft_slot_of(launcher);
        const bool other_craft =
            launcher->slot_index >= SLOT_FIRST_OTHER_CRAFT && launcher->slot_index <= SLOT_LAST_OTHER_CRAFT;
        // With separate aiming, the barrel's own direction is turned by the slot's special
        // orientation around the muzzle, so the muzzle stays put and only the aim point swings.
        if (slot && ((dynamic_is_command_craft(launcher) && slot->special_aim_mode) || other_craft)) {
            vec3d d, t;
            vec3d_sub(&t, &aim, &point);
            mat3f_transform(&d, &t, &slot->special_orientation.rotation);
            vec3d_add(&aim, &point, &d);
        } else {
            // Without a target, or when the target is the player's object, the guns converge at
            // this fixed distance instead of a computed meeting point.
            double dist = 10000.0;
            if (target && target != player_object)
                dist = convergence_distance(launcher, world_point(launcher, point), target, *wdef);
            // The aim lies on the line straight ahead of the cockpit, so guns mounted off that
            // line fire slightly inwards. A gun 30 to one side with a distance of 1200 drifts 30
            // across while flying 1200 forward.
            vec3d_set(&aim, point.x + dist, def->cockpit_point.y, def->cockpit_point.z);
        }
    }
    shot* s = new_shot(r, weapon, launcher, grange(launcher));
    if (!s)
        return nullptr;
    place_shot(launcher, s, point, aim);
    const vec3d a = axis0(s);
    vec3d_scale(&s->velocity, &a, s->speed);
    const vec3d la = axis0(launcher);
    // Velocity is inherited only when the launcher is not moving backwards; otherwise a reversing
    // craft would slow its own shots.
    if (vec3d_dot(&launcher->velocity, &la) >= 0.0f)
        vec3d_add_to(&s->velocity, &launcher->velocity);
    // Place, velocity and lifetime are all set by now, so the region receives a finished shot.
    region_add_shot(r, s);
    const int style = flash_style(weapon);
    const float size = flash_size(launcher, VAR_GUN_FLASH);
    if (style > 0 && size > 0.0f)
        launch_muzzle_sprites(launcher, &point, &aim, size * 0.1f, style + 3);
    // Only gun 0 makes the sound, so firing several guns together plays it once.
    if (launcher == player_object && index == 0)
        own_gun_sound(launcher);
    if (DebugLog && debug_level > 2)
        std::fprintf(DebugLog, "%s gunfire\n", info_object_label(launcher));
    dynamic_cloak_disturb(launcher);
    if (target)
        start_jink(target);
    return s;
}

// A beam turret fires along its present orientation and needs no target. A shot turret ignores
// that orientation for the flight path and aims at a computed lead point, so without a target it
// does nothing.
shot* launch_turret(region* r, int kind, int index, dynamic* target, dynamic* launcher)
{
    object_def* def = launcher->def;
    vec3d local, local_aim;
    if (!def || !launcher->turrets || !launch_point(def->turret_tags, index, &local, &local_aim))
        return nullptr;
    turret_record& turret = launcher->turrets[index];
    const int weapon = turret.weapon_def;
    const object_def* wdef = objdef_at(weapon);
    if (!wdef)
        return nullptr;
    const bool ship = dynamic_is_command_craft(launcher);
    const vec3d point = world_point(launcher, local);
    vec3d tdir, dir;
    // tdir is the barrel direction in the launcher's space and is kept for the muzzle sprites; dir
    // is the same direction in the world.
    mat3f_column(&turret.orientation, &tdir, 0);
    mat3f_transform(&dir, &tdir, &launcher->orientation.rotation);
    shot* s = nullptr;
    if (kind == LAUNCH_TURRET_BEAM) {
        // Power is a percentage. A command craft's emitter at 0 does not fire at all, while other
        // launchers count as full.
        const int power = ship ? info_pta_emitter_power(launcher, index) : 100;
        if (power == 0)
            return nullptr;
        s = new_shot(r, weapon, launcher, grange(launcher));
        if (!s)
            return nullptr;
        vec3d from, to, t;
        // The shot starts 1024 units out from the turret along the barrel and faces a point far
        // beyond on the same line, so its course is exactly the barrel's direction.
        vec3d_scale(&t, &dir, 1024.0f);
        vec3d_add(&from, &point, &t);
        vec3d_scale(&t, &dir, 65536.0f);
        vec3d_add(&to, &point, &t);
        dynamic_place_facing(s, &from, &to);
        // The divisor 1200 is the 12 of the shot turrets times 100 percent. Energy 600, skill 4
        // and power 50 give 600 * 6 * 50 / 1200 = 150; full power gives 300.
        turret.charge = ship ? mul_div(s->energy, (ship_gunnery_skill + 2) * power, 1200) : tgcharge(launcher);
    } else {
        if (!target)
            return nullptr;
        // A target not flagged as moving is treated as standing still, whatever its velocity field
        // holds.
        vec3d v{};
        if (target->flags & OBJFLAG_MOVING)
            v = target->velocity;
        vec3d lead;
        float time = 0.0f;
        if (!ray_sphere_hit(&lead, &time, &target->position, &v, &point, static_cast<float>(wdef->vmax)))
            return nullptr;
        // The meeting time is in seconds and the weapon's life in milliseconds: 3.5 is compared as
        // 3500. A target that would be reached too late is not fired at, and no charge is set.
        if (time * 1000.0f > static_cast<float>(wdef->life_ms))
            return nullptr;
        s = new_shot(r, weapon, launcher, grange(launcher));
        if (!s)
            return nullptr;
        dynamic_place_facing(s, &point, &lead);
        if (ship) {
            turret.charge = mul_div(s->energy, ship_gunnery_skill + 2, 12);
            sound_play("GUN2.WAV", nullptr, launcher, 0.0f, 1.0f, 0.0f);
        } else {
            turret.charge = tgcharge(launcher);
        }
        // Adds a random delay from 0 to one less than the recharge time, which keeps turrets from
        // firing in step. The test also prevents a remainder by zero.
        if (tgcharge(launcher) > 0)
            turret.next_fire_ms += crt_rand() % tgcharge(launcher);
    }
    // Beam and shot turrets alike get half a second beyond the lifetime derived from range.
    s->life_ms += 500;
    orientation_orthonormalize(&s->orientation);
    const vec3d a = axis0(s);
    // Unlike a gun shot, a turret shot does not inherit the launcher's velocity. The lead point
    // was computed from the weapon's speed alone, so adding it here would spoil the aim.
    vec3d_scale(&s->velocity, &a, s->speed);
    region_add_shot(r, s);
    const int style = flash_style(weapon);
    const float size = flash_size(launcher, VAR_TURRET_FLASH);
    if (style > 0 && size > 0.0f) {
        // The sprites take points local to the launcher, so the aim is built from the local point
        // and tdir, not from the world values.
        vec3d muzzle_aim;
        vec3d_add(&muzzle_aim, &local, &tdir);
        launch_muzzle_sprites(launcher, &local, &muzzle_aim, size * 0.1f, style + 3);
    }
    if (DebugLog && debug_level > 1)
        std::fprintf(DebugLog, "%s turret open fire\n", info_object_label(launcher));
    dynamic_cloak_disturb(launcher);
    return s;
}

// Reports of a missile or person's weapon launched at a target.
void incoming_reports(dynamic* o, dynamic* target, dynamic* launcher)
{
    if (launcher == player_object) {
        const int type = o->def ? o->def->weapon_subkind : 0;
        // Only a missile the player launches at a target, and only of these weapon subkinds,
        // becomes the one the display tracks; a later one replaces it.
        if (target && (type == 3 || type == 4 || type == 10))
            hud_tracked_missile = o;
        sound_play_own_weapon(launcher, "MISSILE_LAUNCH1.WAV");
    }
    if (target && target == player_object)
        sound_queue_voice("VXV13.WAV", 4000);
    if (target && (target->flags & OBJFLAG_DYNAMIC))
        craft_report(target->slot_index, msg_lookup("PILOT_DETECT_INCOMING"));
    if (launcher) craft_report(launcher->slot_index, msg_lookup("PILOT_MISSILE_LAUNCH"));
}

void launch_log(const dynamic* o, const dynamic* launcher, const dynamic* target)
{
    if (!DebugLog)
        return;
    // Each label is copied before the next is asked for, so the line does not depend on how long a
    // returned label stays valid. Labels beyond 127 characters are cut.
    char what[128];
    std::snprintf(what, sizeof what, "%s", info_object_label(o));
    char from[128];
    std::snprintf(from, sizeof from, "%s", info_object_label(launcher));
    if (target)
        std::fprintf(DebugLog, "%s launched from %s at %s\n", what, from, info_object_label(target));
    else
        std::fprintf(DebugLog, "%s launched from %s\n", what, from);
}

dynamic* launch_missile(region* r, int index, dynamic* target, dynamic* launcher, int value, bool probe)
{
    object_def* def = launcher->def;
    vec3d point, aim;
    // Probes leave from launch_tags, the table that escape units and cargo use too, and missiles
    // from missile_tags. In both cases `value` is the definition index of the object to build.
    if (!def || !launch_point(probe ? def->launch_tags : def->missile_tags, index, &point, &aim))
        return nullptr;
    dynamic* o = new_object(r, value, launcher);
    if (!o)
        return nullptr;
    dynamic_place_relative(launcher, o, &point, &aim);
    launch_velocity(o, launcher, o->def->vmin);
    dynamic_set_target(o, target);
    // A probe keeps the target it was given but skips the incoming and launch reports.
    if (probe) {
        region_add_object(r, o, target);
        if (DebugLog)
            std::fprintf(DebugLog, "%s launched from %s\n", info_object_label(o), info_object_label(launcher));
        return o;
    }
    incoming_reports(o, target, launcher);
    region_add_object(r, o, target);
    launch_log(o, launcher, target);
    return o;
}

dynamic* launch_bay(region* r, int index, dynamic* target, dynamic* launcher, int extra)
{
    object_def* def = launcher->def;
    if (!def || def->bay_tags.count <= 0 || launcher->bay_count < 1 || !launcher->bays)
        return nullptr;
    // A slot beyond the bay list would read past it.
    if (index < 0 || index >= launcher->bay_count)
        return nullptr;
    vec3d point, aim;
    // Bays may outnumber launch points, so the points are shared in turn: with 4 points, bay 5
    // uses point 1.
    if (!launch_point(def->bay_tags, index % def->bay_tags.count, &point, &aim))
        return nullptr;
    dynamic* o = new_object(r, launcher->bays[index].def_index, launcher);
    if (!o)
        return nullptr;
    const double radius = o->radius;
    vec3d h, t;
    vec3d_normalize(&h, vec3d_sub(&t, &aim, &point));
    vec3d_scale_by(&h, static_cast<float>(radius));
    vec3d side[2];
    // Each random direction is flipped when it points against the exit direction, so the scatter
    // below cannot push the object back toward the launcher.
    for (vec3d& v : side) {
        vec3d_random_unit(&v);
        if (vec3d_dot(&v, &h) < 0.0f)
            vec3d_scale_by(&v, -1.0f);
    }
    // Start and aim are scattered separately so that objects from one bay do not leave stacked on
    // a single line. For radius 10 the start moves 10 outwards plus 20 at random, and the aim 10
    // outwards plus 60 at random.
    vec3d_add_to(&point, &h);
    vec3d_scale(&t, &side[0], static_cast<float>(2.0 * radius));
    vec3d_add_to(&point, &t);
    vec3d_add_to(&aim, &h);
    vec3d_scale(&t, &side[1], static_cast<float>(6.0 * radius));
    vec3d_add_to(&aim, &t);
    dynamic_place_relative(launcher, o, &point, &aim);
    if (o->def && object_def_is_person(o->def)) {
        // The crew index is stored before person_setup_character runs, as in launch_beside, so
        // that the setup can draw on it.
        o->crew_index = static_cast<int16_t>(extra);
        person_setup_character(o);
        person_select_best_weapon(o);
        o->velocity = launcher->velocity;
        dynamic_place_on_ground(o, o->position.x, o->position.y);
    } else {
        vec3d d, u;
        vec3d_sub(&t, &aim, &point);
        mat3f_transform(&d, &t, &launcher->orientation.rotation);
        vec3d_normalize(&u, &d);
        // A craft leaves at its full top speed on top of the launcher's velocity, whereas missiles
        // and probes start at their minimum speed.
        vec3d_scale_by(&u, static_cast<float>(o->def ? o->def->vmax : 0));
        vec3d_add(&o->velocity, &launcher->velocity, &u);
    }
    dynamic_set_target(o, target);
    o->order_object = target;
    region_add_object(r, o, target);
    // On a surface, an object that starts above height 0 gets bit 0 of inherited_flags, the bit
    // launch_beside clears for a person whose launcher is in contact.
    if (region_is_surface(r) && o->position.z > 0.0)
        o->inherited_flags |= 1;
    launch_log(o, launcher, target);
    return o;
}

dynamic* launch_escape(region* r, int index, dynamic* launcher)
{
    object_def* def = launcher->def;
    vec3d point, aim;
    if (!def || index >= launcher->pod_count || !launch_point(def->launch_tags, index, &point, &aim))
        return nullptr;
    class_var* v = launcher->cls ? object_class_find_var(launcher->cls, VAR_ESCAPE_UNITS) : nullptr;
    if (!v || !v->value)
        return nullptr;
    const class_value* list = v->value;
    // A value that is neither a list nor a struct counts as empty, so the bounds test below
    // rejects it before its elements are touched.
    const int count = (list->tag == CLASS_VALUE_LIST || list->tag == CLASS_VALUE_STRUCT) ? list->count : 0;
    if (index >= count) {
        if (DebugLog)
            std::fprintf(DebugLog, "LAUNCH_POD from %s: bounds overflow in class list reference (%d of %d)\n",
                         info_object_label(launcher), index, count);
        return nullptr;
    }
    const class_value* e = list->elements[index];
    // An empty entry, or one that is not a class, yields 0 and is refused like a class without a
    // definition.
    const int unit = e && e->tag == CLASS_VALUE_CLASS && e->cls ? e->cls->def_index : 0;
    if (unit <= 0)
        return nullptr;
    dynamic* o = new_object(r, unit, launcher);
    if (!o)
        return nullptr;
    dynamic_place_relative(launcher, o, &point, &aim);
    const vec3d a = axis0(o);
    // The launcher's speed is added as a plain number along the unit's own facing, so the unit
    // flies outwards whatever the launcher's course: speed 200 and minimum 50 give 250.
    const double speed = vec3d_length(&launcher->velocity) + (o->def ? o->def->vmin : 0);
    vec3d_scale(&o->velocity, &a, static_cast<float>(speed));
    region_add_object(r, o, launcher);
    if (DebugLog)
        std::fprintf(DebugLog, "%s launched escape unit\n", info_object_label(launcher));
    return o;
}

dynamic* launch_beside(region* r, int kind, dynamic* launcher, const char* name, int extra)
{
    const int d = def_by_model(name);
    if (d < 1)
        return nullptr;
    dynamic* o = new_object(r, d, launcher);
    if (!o)
        return nullptr;
    // The distance between centres is the sum of both radii, so the bounding spheres just touch:
    // radii 300 and 20 put the new object 320 away.
    const double reach = static_cast<double>(launcher->radius) + o->radius;
    const double far = 1048576.0;
    vec3d point{}, aim{};
    switch (kind) {
    case LAUNCH_AHEAD: point.x = reach; aim.x = far; break;
    case LAUNCH_BEHIND: point.x = -reach; aim.x = -far; break;
    case LAUNCH_LEFT: point.y = reach; aim.y = far; break;
    default: point.y = -reach; aim.y = -far; break;
    }
    dynamic_place_relative(launcher, o, &point, &aim);
    if (o->def && object_def_is_person(o->def)) {
        o->crew_index = static_cast<int16_t>(extra);
        person_setup_character(o);
        // A person set down beside a launcher that is in contact starts in contact too, with the
        // zone reset and the airborne bit cleared.
        if (launcher->contact_flag) {
            o->inherited_flags = static_cast<uint8_t>(o->inherited_flags & ~1u);
            o->inherited_zone = 0;
            o->contact_flag = 1;
        }
    }
    o->velocity = launcher->velocity;
    region_add_object(r, o, launcher);
    if (DebugLog)
        std::fprintf(DebugLog, "%s created\n", info_object_label(o));
    return o;
}

dynamic* launch_cargo(region* r, int kind, int index, dynamic* launcher)
{
    object_def* def = launcher->def;
    vec3d point, aim;
    if (!def || index >= launcher->pod_count || !launch_point(def->launch_tags, index, &point, &aim))
        return nullptr;
    // Cargo is looked up by class name, not by model file as in launch_beside, and nothing is
    // created when that class has no definition.
    const object_class* cls = object_class_match(kind == LAUNCH_CARGO1 ? "CARGO1" : "CARGO2");
    if (!cls || cls->def_index <= 0)
        return nullptr;
    dynamic* o = new_object(r, cls->def_index, launcher);
    if (!o)
        return nullptr;
    o->caste = 19;
    o->race = 0;
    dynamic_place_relative(launcher, o, &point, &aim);
    region_add_object(r, o, launcher);
    if (DebugLog)
        std::fprintf(DebugLog, "Cargo units detected\n");
    return o;
}

shot* launch_person_weapon(region* r, int kind, int index, dynamic* target, dynamic* launcher, const char* name,
                           float factor)
{
    launcher->gun_recharge += tgcharge(launcher);
    const int weapon = def_by_model(name);
    if (weapon < 1)
        return nullptr;
    vec3d start{0.0, 0.0, person_eye_height(launcher)};
    // Equal steps forward and up give a throw 45 degrees upwards from eye height. Grenades keep
    // this line even when the weapon model has a gun tag.
    vec3d end{start.x + 0.7, 0.0, start.z + 0.7};
    bool tagged = false;
    if (ModelInstance* wm = person_weapon_model(launcher)) {
        Matrix4 m;
        wm->GetWorldMatrix(m);
        vec3d s, e;
        if (model_tag_points(wm, &s, &e, TAGTYPE_GUN, m)) {
            tagged = true;
            if (kind != LAUNCH_GRENADE) {
                start = s;
                end = e;
            }
        }
    }
    // Apart from grenades, a hand weapon needs a model with a gun tag; without one there is no
    // muzzle to fire from.
    if (!tagged && kind != LAUNCH_GRENADE)
        return nullptr;
    if (launcher == player_object && kind == LAUNCH_HAND_SHOT) {
        if (craft_slot* slot = craft_slot_of(launcher)) {
            vec3d d, t;
            vec3d_sub(&t, &end, &start);
            mat3f_transform(&d, &t, &slot->special_orientation.rotation);
            vec3d_add(&end, &start, &d);
        }
    }
    // Here index picks the flash and not a launch point: 0 shows none, and from 1 on the styles 4
    // to 9 repeat, so 8 gives 5.
    if (index != 0)
        launch_muzzle_sprites(launcher, &start, &end, factor, (index - 1) % 6 + 4);
    if (kind == LAUNCH_HAND_SHOT || kind == LAUNCH_HAND_SHOT2) {
        // The player's hand shots use the weapon's own range; everyone else's use the range in the
        // person's definition.
        const int range = launcher == player_object && objdef_at(weapon) ? objdef_at(weapon)->gun_range
                                                                          : grange(launcher);
        shot* s = new_shot(r, weapon, launcher, range);
        if (!s)
            return nullptr;
        place_shot(launcher, s, start, end);
        const vec3d a = axis0(s);
        vec3d_scale(&s->velocity, &a, s->speed);
        vec3d_add_to(&s->velocity, &launcher->velocity);
        // The velocity of a full object held in `tower` is added as well, so the shot keeps pace
        // with what is carrying the shooter.
        if (launcher->tower && (launcher->tower->flags & OBJFLAG_DYNAMIC))
            vec3d_add_to(&s->velocity, &launcher->tower->velocity);
        region_add_shot(r, s);
        if (DebugLog && debug_level > 2)
            std::fprintf(DebugLog, "%s gunfire\n", info_object_label(launcher));
        return s;
    }
    dynamic* o = new_object(r, weapon, launcher);
    if (!o)
        return nullptr;
    dynamic_place_relative(launcher, o, &start, &end);
    launch_velocity(o, launcher, o->def->vmin);
    dynamic_set_target(o, target);
    incoming_reports(o, target, launcher);
    region_add_object(r, o, target);
    launch_log(o, launcher, target);
    return o;
}

// What every launched object gets last.
shot* finish_object(dynamic* launcher, dynamic* o)
{
    // A failed launch stops here, so it neither disturbs the cloak nor touches the radar count.
    if (!o)
        return nullptr;
    dynamic_cloak_disturb(launcher);
    // An object that spins starts at a random roll, so several launched together do not turn in
    // step.
    if (o->def && o->def->spin[0] != 0)
        xform3d_rotate_x(&o->orientation, static_cast<uint32_t>(crt_rand()) * 0x10000u);
    radar_contact_count = -1;
    return o;
}

shot* launch_kind(region* r, int kind, int index, dynamic* target, dynamic* launcher, int value,
                  const char* name, float factor, int extra)
{
    if (!launcher || !r)
        return nullptr;
    switch (kind) {
    case LAUNCH_GUN:
        return launch_gun(r, index, target, launcher);
    case LAUNCH_TURRET_BEAM:
    case LAUNCH_TURRET_SHOT:
        return launch_turret(r, kind, index, target, launcher);
    case LAUNCH_MISSILE:
        return finish_object(launcher, launch_missile(r, index, target, launcher, value, false));
    case LAUNCH_BAY:
        return finish_object(launcher, launch_bay(r, index, target, launcher, extra));
    case LAUNCH_ESCAPE:
        return finish_object(launcher, launch_escape(r, index, launcher));
    case LAUNCH_PROBE:
        return finish_object(launcher, launch_missile(r, index, target, launcher, value, true));
    case LAUNCH_AHEAD:
    case LAUNCH_BEHIND:
    case LAUNCH_LEFT:
    case LAUNCH_RIGHT:
        return finish_object(launcher, launch_beside(r, kind, launcher, name, extra));
    case LAUNCH_CARGO1:
    case LAUNCH_CARGO2:
        return finish_object(launcher, launch_cargo(r, kind, index, launcher));
    case LAUNCH_HAND_SHOT:
    case LAUNCH_HAND_SHOT2:
        return launch_person_weapon(r, kind, index, target, launcher, name, factor);
    case LAUNCH_ROCKET:
    case LAUNCH_GRENADE: {
        shot* s = launch_person_weapon(r, kind, index, target, launcher, name, factor);
        // The cast holds because launch_person_weapon builds a full object for every kind except
        // the two hand shots, which return above as bare shots.
        return s ? finish_object(launcher, static_cast<dynamic*>(s)) : nullptr;
    }
    default:
        return nullptr;
    }
}

} // namespace

shot* dynamic_launch(region* r, int kind, int index, dynamic* target, dynamic* launcher, int value,
                     const char* name, float factor, int extra)
{
    // A beam gun returns null and so is not counted as incoming, even when it is aimed at the
    // player.
    shot* s = launch_kind(r, kind, index, target, launcher, value, name, factor, extra);
    // The cockpit's incoming-fire lamp counts what was launched at the player this frame.
    if (s && target && target == player_object)
        ++player_shots_incoming;
    return s;
}
