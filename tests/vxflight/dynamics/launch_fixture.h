#pragma once
// A small armed world for the launch, fire-control and guided-flight tests:
// definitions and classes compiled by objcomp (a carrier with guns, a beam
// gun, turrets, a missile tube, bays and pods; a fighter; weapons; a probe;
// an escape pod; cargo pods; a marine), model groups whose nodes carry the
// launch points, box hulls for the line-of-fire traces, and one space and
// one surface region.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "host/win/crand.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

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
)";

enum Def {
    CARRIER = 1, FIGHTER, LASER, BEAM, MISSILE, PROBE, POD, CARGO1, CARGO2, MARINE, STATION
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

// A mesh of the box lo..hi (renderer axes) drawn as twelve triangles.
inline Mesh* box_mesh(float h)
{
    static const int faces[12][3] = {
        {0, 1, 2}, {0, 2, 3}, {3, 2, 6}, {3, 6, 7}, {1, 5, 6}, {1, 6, 2},
        {6, 5, 4}, {7, 6, 4}, {4, 0, 3}, {7, 4, 3}, {1, 0, 4}, {1, 4, 5},
    };
    Mesh* m = new Mesh;
    m->refCount = 1;
    m->vertexCount = 8;
    m->positions = new float[24];
    for (int c = 0; c < 8; ++c) {
        m->positions[3 * c] = (c == 1 || c == 2 || c == 5 || c == 6) ? h : -h;
        m->positions[3 * c + 1] = (c == 2 || c == 3 || c == 6 || c == 7) ? h : -h;
        m->positions[3 * c + 2] = c >= 4 ? h : -h;
    }
    m->faceCount = 12;
    m->faces = new MeshFace[12];
    for (int f = 0; f < 12; ++f) {
        for (int k = 0; k < 3; ++k) {
            m->faces[f].position[k] = static_cast<uint16_t>(faces[f][k]);
            m->faces[f].texCoord[k] = 0;
        }
        m->faces[f].material = 0;
    }
    for (int i = 0; i < 3; ++i) {
        m->boundsMin[i] = -h;
        m->boundsMax[i] = h;
    }
    return m;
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

class World : public ::testing::Test {
protected:
    region space{}, surface{};
    model_group scenes[2];
    std::vector<BoxHull*> hulls;
    FILE* log = nullptr;

    void SetUp() override
    {
        static ObjImages images = objcomp_run(kSource);
        ASSERT_EQ(images.exit_code, 0) << images.err;
        std::string err;
        ASSERT_GE(objdefs_parse(image_bytes(images.defs), images.defs.size(), &err), 0) << err;
        ASSERT_EQ(objclass_parse(image_bytes(images.classes), images.classes.size(), &err), 0) << err;
        crt_srand(0);
        sine_table_init();
        // The carrier: guns 0 and 1 at (10, +-2, 0) along +x; turrets above
        // and below; two tubes; three bay doors far apart; two pod points.
        ModelInstance* c = group("CARRIER.3D", 5.0f);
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
        ModelInstance* f = group("FIGHTER.3D", 2.0f);
        add_tag(f, TAGTYPE_GUN, {3, 1, 0}, {4, 1, 0});
        add_tag(f, TAGTYPE_GUN, {3, -1, 0}, {4, -1, 0});
        ModelInstance* s = group("STATION.3D", 20.0f);
        add_tag(s, TAGTYPE_TURRET, {0, 0, 25}, {10, 0, 25});
        add_tag(s, TAGTYPE_TURRET, {0, 0, -25}, {-10, 0, -25});
        add_tag(s, TAGTYPE_MISSILE, {20, 0, 0}, {30, 0, 0});
        for (const char* n : {"LASER.3D", "BEAM.3D", "MISSILE.3D", "PROBE.3D", "POD.3D", "CARGO1.3D",
                              "CARGO2.3D", "MARINE.3D"})
            group(n, 1.0f);

        region* rs[2] = {&space, &surface};
        for (int i = 0; i < 2; ++i) {
            region_clear(rs[i]);
            rs[i]->index = static_cast<int16_t>(i + 1);
            rs[i]->key = i == 0 ? "SPACE" : "SURFACE";
            rs[i]->scene = &scenes[i];
            rs[i]->loaded = 1;
        }
        surface.kind = 1;
        player_object = nullptr;
        player_last_missile = nullptr;
        frame_ms = 100;
        log = std::tmpfile();
        DebugLog = log;
        debug_level = 3;
    }

    void TearDown() override
    {
        for (region* r : {&space, &surface}) {
            for (object_header* h = r->objects; h; h = h->next)
                for (BoxHull* b : hulls)
                    if (h->group == &b->group)
                        h->group = nullptr;
            region_unload(r);
            r->scene = nullptr;
        }
        for (BoxHull* b : hulls)
            delete b;
        hulls.clear();
        for (model_group* g = group_cache_head; g; g = g->older) {
            delete g->model;
            g->model = nullptr;
            g->flags = static_cast<int16_t>(g->flags & ~GROUP_KEPT);
        }
        while (flush_model_groups()) {
        }
        object_classes_free();
        objdefs_free();
        player_object = nullptr;
        DebugLog = nullptr;
        debug_level = 0;
        if (log)
            std::fclose(log);
        opt_friendly_fire_hold = 0;
        opt_jinking = 0;
    }

    static ModelInstance* group(const char* name, float radius)
    {
        model_group* g = model_group_new(name);
        g->model = new ModelInstance();
        g->radius = radius;
        model_group_cache_add(g);
        return g->model;
    }

    // A live object of a definition in the region, at a position, facing +x.
    dynamic* make(region& r, int def, vec3d pos = {}, dynamic* parent = nullptr)
    {
        dynamic* d = new dynamic;
        dynamic_init(d, &r, def, parent, 0);
        d->position = pos;
        d->orientation.position = pos;
        d->snapshot = pos;
        d->prev_position = pos;
        d->order = ORDER_HOLD;
        d->reaction_timer = 1000000;
        region_add_object(&r, d, nullptr);
        return d;
    }

    // Gives an object a cube hull for the line-of-fire traces.
    void give_hull(dynamic* d, float h)
    {
        BoxHull* b = new BoxHull(h);
        hulls.push_back(b);
        d->group = &b->group;
        d->radius = h;
    }

    // Gives an object its own model with gun turrets (group 0): one turret
    // node per height, each with a gun child whose muzzle tag runs from
    // (1, 0, 0) to (5, 0, 0) in the turret's frame.
    static void give_gun_turrets(dynamic* d, std::vector<double> heights)
    {
        ModelInstance* root = new ModelInstance;
        for (size_t i = 0; i < heights.size(); ++i) {
            ModelInstance* turret = new ModelInstance;
            turret->name = "turret_" + std::to_string(i);
            turret->SetPosition(model_point(0, 0, heights[i]));
            ModelInstance* gun = new ModelInstance;
            gun->name = "gun_" + std::to_string(i);
            add_tag(gun, TAGTYPE_GUN, {1, 0, 0}, {5, 0, 0});
            turret->AppendChild(gun);
            root->AppendChild(turret);
        }
        delete d->model;
        d->model = root;
    }

    static int shot_count(const region& r)
    {
        int n = 0;
        for (const object_header* p = r.shots; p; p = p->next)
            ++n;
        return n;
    }

    static int object_count(const region& r)
    {
        int n = 0;
        for (const object_header* p = r.objects; p; p = p->next)
            ++n;
        return n;
    }

    static shot* last_shot(const region& r)
    {
        object_header* p = r.shots;
        while (p && p->next)
            p = p->next;
        return static_cast<shot*>(p);
    }

    std::string log_text()
    {
        std::fflush(log);
        std::rewind(log);
        std::string s;
        char buf[512];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, log)) > 0)
            s.append(buf, n);
        return s;
    }
};

} // namespace launch_world
