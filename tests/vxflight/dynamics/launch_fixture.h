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

#include "host/win/crand.h"
#include "tests/vxflight/dynamics/launch_world.h"
#include "tests/support/kept_globals.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "tests/vxflight/world/relation_tables.h"
#include "tests/vxflight/world/world_refs.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_tags.h"
#include "vxflight/hud/hud.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/event.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"

namespace launch_world {

class World : public ::testing::Test {
protected:
    region space{}, surface{};
    model_group scenes[2];
    std::vector<BoxHull*> hulls;
    FILE* log = nullptr;
    // What launches, hits and strikes set beyond the regions (the screen
    // flash, the side tables), given back at the end.
    testenv::KeptGlobals world_kept_;

    void SetUp() override
    {
        world_kept_.keep(screen_flash_level, flash_colour);
        keep_relation_tables(world_kept_);
        static ObjImages images = objcomp_run(kSource);
        ASSERT_EQ(images.exit_code, 0) << images.err;
        std::string err;
        ASSERT_GE(objdefs_parse(image_bytes(images.defs), images.defs.size(), &err), 0) << err;
        ASSERT_EQ(objclass_parse(image_bytes(images.classes), images.classes.size(), &err), 0) << err;
        crt_srand(0);
        sine_table_init();
        add_launch_models();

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
        hud_tracked_missile = nullptr;
        frame_ms = 100;
        log = std::tmpfile();
        DebugLog = log;
        debug_level = 3;
    }

    void TearDown() override
    {
        // Events the world's objects posted (an arrival's delivery) would
        // fire in a later test on objects freed here.
        event_queue_clear(EVENT_QUEUE_MINUTE);
        event_queue_clear(EVENT_QUEUE_MS);
        world_refs::release({&space, &surface});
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
        world_kept_.restore();
    }

    // Empties the space region for another run in the same test.
    void reset_space() { reset_region(space, 0); }
    void reset_surface() { reset_region(surface, 1); }
    void reset_region(region& r, int i)
    {
        region_unload(&r);
        region_clear(&r);
        r.index = static_cast<int16_t>(i + 1);
        r.key = i == 0 ? "SPACE" : "SURFACE";
        r.scene = &scenes[i];
        r.loaded = 1;
        r.kind = static_cast<uint8_t>(i);
    }

    static ModelInstance* group(const char* name, float radius)
    {
        return launch_group(name, radius);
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
        dynamic_set_order_param16(d, -1);   // a hunting order takes any kind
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
