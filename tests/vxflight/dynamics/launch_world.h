#pragma once
// The armed world's definitions and models without the test framework, for
// the launch fixture and the fleet benchmark: the object compiler's source
// of a carrier with guns, a beam gun, turrets, a missile tube, bays and pods,
// a fighter, weapons, a probe, an escape pod, cargo pods, a marine and two
// mines; the launch points of their model nodes; box hulls for the
// line-of-fire traces.

#include <cstdint>
#include <cstdlib>

#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "tests/vxflight/dynamics/hull_test_models.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/group.h"
#include "engine/math/vecmath.h"

namespace launch_world {

inline const char* const kSource = R"(
definition DUMMY.3D { name "none" }
definition CARRIER.3D { name "Carrier" kind 24 env 0x800 vcrs 2500 gun_range 3000 gun_recharge 300 reload 4000 acquire 0 }
definition FIGHTER.3D { name "Fighter" kind 22 env 0x800 vmax 600 vcrs 400 vmin 100 gun_range 1500 gun_recharge 200 }
definition LASER.3D { name "Laser" kind 0 flags 0x4000 env 0x1800 energy 120 life 2000 vmax 1500 vcrs 1500 vmin 1500 }
definition BEAM.3D { name "Beam" kind 0 flags 0x4000 0x20000 env 0x1800 energy 50 life 700 vmax 1000 vcrs 1000 vmin 1000 }
definition MISSILE.3D { name "Missile" kind 0 flags 0x4000 0x10000 env 0x1800 energy 800 life 20000 acc 200 vmax 900 vcrs 800 vmin 300 min_range 10 max_range 8000 acquire 500 }
definition PROBE.3D { name "Probe" kind 12 env 0x1800 vmin 100 vmax 300 }
definition POD.3D { name "Pod" kind 22 env 0x800 vmin 30 vmax 150 }
definition CARGO1.3D { name "Cargo" kind 4 env 0x800 }
definition CARGO2.3D { name "Cargo" kind 4 env 0x800 }
definition MARINE.3D { name "Marine" kind 5 flags 0x20 env 0x800 }
definition STATION.3D { name "Station" kind 26 env 0x800 gun_range 4000 gun_recharge 400 reload 5000 acquire 0 }
definition MINE_LEECH.3D { name "Leech" kind 10 env 0x800 }
definition MINE_CRAB.3D { name "Crab" kind 10 env 0x800 }
definition SHOT.3D { name "Hand shot" kind 0 flags 0x4000 env 0x1800 energy 20 life 2000 vmax 800 vcrs 800 vmin 800 }
definition GRENADE_FRAG.3D { name "Frag grenade" kind 29 flags 0x4000 env 0x800 vmax 20 vcrs 20 vmin 20 }
class WEAPONS { id 1 }
class LASER { id 2 def LASER.3D parent WEAPONS var 30 int 1 }
class BEAM { id 3 def BEAM.3D parent WEAPONS }
class MISSILE { id 4 def MISSILE.3D parent WEAPONS }
class FIGHTER { id 5 def FIGHTER.3D var 1 list [ class LASER class LASER ] }
class POD { id 6 def POD.3D }
class CARRIER { id 7 def CARRIER.3D
    var 1 list [ class LASER class BEAM ]
    var 2 list [ class LASER class LASER ]
    var 3 list [ struct { int 4 class MISSILE } ]
    var 4 list [ struct { int 6 class FIGHTER } ]
    var 8 list [ class POD ]
    var 31 int 60
    var 32 int 80 }
class PROBE { id 8 def PROBE.3D }
class CARGO1 { id 9 def CARGO1.3D }
class CARGO2 { id 10 def CARGO2.3D }
class MARINE { id 11 def MARINE.3D }
class STATION { id 12 def STATION.3D var 2 list [ class LASER class LASER ]
    var 3 list [ struct { int 2 class MISSILE } ] }
class MINE_LEECH { id 13 def MINE_LEECH.3D }
class MINE_CRAB { id 14 def MINE_CRAB.3D }
class HAND_SHOT { id 15 def SHOT.3D parent WEAPONS }
class GRENADE_FRAG { id 16 def GRENADE_FRAG.3D parent WEAPONS }
)";

enum Def {
    CARRIER = 1, FIGHTER, LASER, BEAM, MISSILE, PROBE, POD, CARGO1, CARGO2, MARINE, STATION, MINE_LEECH, MINE_CRAB,
    HAND_SHOT, GRENADE_FRAG
};

// Game point (x, y, z) as a model point (renderer axes).
inline Vector4 model_point(double x, double y, double z)
{
    return Vector4(static_cast<float>(-y), static_cast<float>(z), static_cast<float>(x));
}

inline void add_tag(ModelInstance* node, int kind, vec3d start, vec3d end)
{
    ModelNodeTag t;
    t.kind = kind;
    t.points[0] = model_point(start.x, start.y, start.z);
    t.points[1] = model_point(end.x, end.y, end.z);
    node->AddHardpoint(t);
}

// A mesh of the cube of half size h (renderer axes) drawn as twelve triangles.
inline Mesh* box_mesh(float h)
{
    const float lo[3] = {-h, -h, -h}, hi[3] = {h, h, h};
    return test_box_mesh(lo, hi);
}

// A cube hull of half size h that an object can carry as its model group.
struct BoxHull {
    model_group group;
    explicit BoxHull(float h)
    {
        group.model = new ModelInstance;
        group.model->mesh = box_mesh(h);
        group.model->boundsMin = Vector4(-h, -h, -h);
        group.model->boundsMax = Vector4(h, h, h);
        group.radius = h;
    }
    ~BoxHull()
    {
        std::free(group.subs);
        std::free(group.bounds);
        delete[] group.vectors;
        delete group.model;
    }
};

// A cached model group of a definition's model name, with an empty model.
inline ModelInstance* launch_group(const char* name, float radius)
{
    model_group* g = model_group_new(name);
    g->model = new ModelInstance();
    g->radius = radius;
    model_group_cache_add(g);
    return g->model;
}

// The model groups of every definition of the source, with their tags.
inline void add_launch_models()
{
    // The carrier: guns 0 and 1 at (10, +-2, 0) along +x; turrets above
    // and below; two tubes; three bay doors far apart; two pod points.
    ModelInstance* c = launch_group("CARRIER.3D", 5.0f);
    add_tag(c, TAGTYPE_GUN, {10, 2, 0}, {20, 2, 0});
    add_tag(c, TAGTYPE_GUN, {10, -2, 0}, {20, -2, 0});
    add_tag(c, TAGTYPE_TURRET, {0, 0, 5}, {10, 0, 5});
    add_tag(c, TAGTYPE_TURRET, {0, 0, -5}, {0, 10, -5});
    add_tag(c, TAGTYPE_MISSILE, {0, 4, 0}, {10, 4, 0});
    add_tag(c, TAGTYPE_MISSILE, {0, -4, 0}, {10, -4, 0});
    add_tag(c, TAGTYPE_BAY, {0, 100, 0}, {0, 110, 0});
    add_tag(c, TAGTYPE_BAY, {0, -100, 0}, {0, -110, 0});
    add_tag(c, TAGTYPE_BAY, {-100, 0, 0}, {-110, 0, 0});
    add_tag(c, TAGTYPE_POD, {-10, 0, 0}, {-20, 0, 0});
    add_tag(c, TAGTYPE_POD, {0, 0, -10}, {0, 0, -20});
    ModelInstance* f = launch_group("FIGHTER.3D", 2.0f);
    add_tag(f, TAGTYPE_GUN, {3, 1, 0}, {4, 1, 0});
    add_tag(f, TAGTYPE_GUN, {3, -1, 0}, {4, -1, 0});
    ModelInstance* s = launch_group("STATION.3D", 20.0f);
    add_tag(s, TAGTYPE_TURRET, {0, 0, 25}, {10, 0, 25});
    add_tag(s, TAGTYPE_TURRET, {0, 0, -25}, {-10, 0, -25});
    add_tag(s, TAGTYPE_MISSILE, {20, 0, 0}, {30, 0, 0});
    for (const char* n : {"LASER.3D", "BEAM.3D", "MISSILE.3D", "PROBE.3D", "POD.3D", "CARGO1.3D",
                          "CARGO2.3D", "MARINE.3D", "MINE_LEECH.3D", "MINE_CRAB.3D", "SHOT.3D", "GRENADE_FRAG.3D"})
        launch_group(n, 1.0f);
}

// The flight values that let the craft AI fly a fighter definition.
inline void fighter_flight_values(object_def& d)
{
    d.flags |= OBJDEF_PROPULSION | 0x20;
    d.acc = 1.0f;
    d.vmax = 600;
    d.vcrs = 400;
    d.vmin = 100;
    d.pitch_rate = 90.0f;
    d.roll_rate = 120.0f;
    d.yaw_rate = 90.0f;
    d.close_distance = 50.0f;
}

// Castes 1 and 2 hostile to each other, fighters and carriers engaging.
inline void hostile_wings()
{
    kind_engage_table[22][22] = kind_engage_table[22][24] = kind_engage_table[24][22] = 1;
    caste_relation_table[1][2] = caste_relation_table[2][1] = 5;
}

// Craft k of a wing (0 faces +x, 1 faces -x) searching for a target, with a
// hull model, its radius and hull and shield points.
inline void fleet_craft(dynamic* c, vec3d p, int wing, int k, model_group* hull, float radius, int32_t points)
{
    c->position = p;
    c->orientation.position = p;
    c->snapshot = p;
    c->prev_position = p;
    c->group = hull;
    c->radius = radius;
    c->caste = static_cast<uint8_t>(1 + wing);
    c->order = ORDER_SAD;
    dynamic_set_order_param16(c, -1);   // the hunt takes any kind
    c->tactical = TACTICAL_TARGET_SEARCH;
    c->reaction_timer = 50 * (k % 40 + 1);
    c->integrity[0] = c->integrity[1] = 100;
    c->hull = c->hull_max = points;
    c->shields = c->shields_max = points / 2;
    c->speed = 0.0f;
    if (wing)
        orientation_from_direction(&c->orientation.rotation, vec3d{-1.0, 0.0, 0.0});
}

} // namespace launch_world
