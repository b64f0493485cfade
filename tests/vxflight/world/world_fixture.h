#pragma once
// A small world for the region and object update tests: a table of
// definitions made here (craft, gun shot, unguided weapon, grenade, person,
// station, carrier, spent weapon), one space and one surface region with
// scene groups, and objects made from the table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/win/crand.h"
#include "player_assets/papi.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/world/region.h"
#include "vxflight/dynamics/regupdate.h"
#include "tests/support/kept_globals.h"
#include "tests/vxflight/world/relation_tables.h"
#include "tests/vxflight/world/world_refs.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"

// A ground of a test's own under every planet ground query: a height
// function of (x, y) over a loaded terrain window (the points within
// `window` of its centre); outside the window the height is 0 and the
// on-window flag clear. The normal comes from the function's slope. One at a
// time; the destructor gives the queries back to the planet.
struct TestGround {
    using Height = double (*)(double x, double y);
    static inline Height height = nullptr;
    static inline double window = 102400.0;
    static inline double centre_x = 0.0, centre_y = 0.0;

    explicit TestGround(Height h, double window_radius = 102400.0)
    {
        height = h;
        window = window_radius;
        centre_x = centre_y = 0.0;
        planet_ground_test_hook = query;
    }
    ~TestGround()
    {
        planet_ground_test_hook = nullptr;
        height = nullptr;
        planet_ground_on_cell = ground_normal_valid = 0;
    }
    TestGround(const TestGround&) = delete;
    TestGround& operator=(const TestGround&) = delete;

    static double query(const vec3d* p)
    {
        const double dx = p->x - centre_x, dy = p->y - centre_y;
        const bool on = dx * dx + dy * dy <= window * window;
        planet_ground_on_cell = ground_normal_valid = on ? 1 : 0;
        vec3d_set(&ground_normal, 0.0, 0.0, 1.0);
        if (!on) return 0.0;
        const double e = 0.5;
        const double sx = (height(p->x + e, p->y) - height(p->x - e, p->y)) / (2.0 * e);
        const double sy = (height(p->x, p->y + e) - height(p->x, p->y - e)) / (2.0 * e);
        const vec3d n{-sx, -sy, 1.0};
        vec3d_normalize(&ground_normal, &n);
        return height(p->x, p->y);
    }
};

enum TestDef {
    DEF_CRAFT,      // kind 22, fixed guns
    DEF_GUN_SHOT,   // kind 0, a shot definition
    DEF_MISSILE,    // kind 1 weapon (unguided without a target)
    DEF_GRENADE,    // kind 29 weapon
    DEF_PERSON,     // kind 5
    DEF_STATION,    // kind 26
    DEF_CARRIER,    // kind 24
    DEF_SPENT,      // the spent-weapon definition
    DEF_GHOST,      // a shot definition that is not collidable (0x800)
    DEF_FLYER,      // kind 22 flying on planets (flag 8)
    DEF_COUNT
};

class WorldFixture : public ::testing::Test {
protected:
    object_def defs[DEF_COUNT] = {};
    region space{}, surface{};
    model_group scenes[2];
    object_def* saved_table = nullptr;
    int saved_count = 0;
    int saved_spent = 0;
    // What the world's updates set beyond the regions (a jump or a hit
    // flashes the screen, a script action changes a relation), given back
    // at the end.
    testenv::KeptGlobals world_kept_;

    void SetUp() override
    {
        world_kept_.keep(screen_flash_level, flash_colour);
        keep_relation_tables(world_kept_);
        saved_table = object_def_table;
        saved_count = object_def_count;
        saved_spent = objdef_spent_index;
        const int kinds[DEF_COUNT] = {22, 0, 1, 29, 5, 26, 24, 0, 0, 22};
        for (int i = 0; i < DEF_COUNT; ++i) {
            defs[i].kind = static_cast<int16_t>(kinds[i]);
            defs[i].base_height = -1.0f;
        }
        defs[DEF_CRAFT].gun_tags.count = 2;
        defs[DEF_CRAFT].missile_tags.count = 1;
        defs[DEF_GUN_SHOT].life_ms = 1000;
        defs[DEF_MISSILE].flags = OBJDEF_WEAPON;
        defs[DEF_MISSILE].vmax = 300;
        defs[DEF_MISSILE].acc = 50.0f;
        defs[DEF_MISSILE].life_ms = 8000;
        defs[DEF_GRENADE].flags = OBJDEF_WEAPON;
        defs[DEF_SPENT].life_ms = 700;
        defs[DEF_GHOST].flags = 0x800;
        defs[DEF_FLYER].flags = 8;
        object_def_table = defs;
        object_def_count = DEF_COUNT;
        objdef_spent_index = DEF_SPENT;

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
        dynamic_last_kill_reason = nullptr;
        sine_table_init();
        crt_srand(1);   // the game's generator, which the updates draw from
    }

    void TearDown() override
    {
        world_refs::release({&space, &surface});
        for (region* r : {&space, &surface}) {
            region_unload(r);
            r->scene = nullptr;
        }
        object_def_table = saved_table;
        object_def_count = saved_count;
        objdef_spent_index = saved_spent;
        player_object = nullptr;
        event_camera_region = nullptr;
        event_camera_state = 0;
        world_kept_.restore();
    }

    // A live NPC object of a definition, linked into the region.
    dynamic* add(region& r, int def, vec3d pos = {})
    {
        dynamic* d = new dynamic;
        d->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        d->def_index = static_cast<uint16_t>(def);
        d->def = &defs[def];
        d->presence = PRESENCE_IN_WORLD;
        d->region_ptr = &r;
        d->slot_index = -1;
        d->crew_index = -1;
        d->order = ORDER_HOLD;   // not stranded
        d->radius = 2.0f;
        d->condition = 100;
        d->reaction_timer = 100000;
        d->position = pos;
        d->orientation.position = pos;
        d->snapshot = pos;
        d->integrity[1] = 100;
        d->ident_progress = INT32_MAX;   // identified, as set-up leaves it
        region_add_object(&r, d, nullptr);
        return d;
    }

    // A gun shot of a definition with a timer and a velocity.
    shot* add_shot(region& r, int def, int32_t life, vec3d velocity, uint32_t extra_flags = 0)
    {
        shot* s = new shot;
        s->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | extra_flags;
        s->def_index = static_cast<uint16_t>(def);
        s->presence = PRESENCE_IN_WORLD;
        s->region_ptr = &r;
        s->life_ms = life;
        s->velocity = velocity;
        region_add_shot(&r, s);
        return s;
    }

    // Craft slot `index` reset and manned in the space region as one kind
    // (KIND_FLAG_*) of the craft definition.
    craft_slot* man_slot(int index, int kind_flag)
    {
        craft_slot* s = &craft_slots[index];
        // What a test of the small world sets on the slot goes back with it.
        world_kept_.keep(s->radius, s->position, s->orientation, s->velocity, s->speed, s->kind_flags);
        world_kept_.keep(s->damage_flags, s->hold_timer);
        craft_slot_reset(s);
        // A craft the game launches starts its flight afresh: an earlier
        // world may have left the slot landed, under orders, manoeuvring or
        // somewhere else (it starts at the origin, unturned, as added
        // objects do).
        s->position = {};
        xform3d_reset(&s->orientation);
        s->contact_flag = 0;
        s->order = 0;
        s->tactical = 0;
        s->manoeuvre = 0;
        s->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        s->slot_index = static_cast<int16_t>(index);
        std::memset(s->kind_flags, 0, sizeof s->kind_flags);
        s->kind_flags[kind_flag] = 1;
        s->def = &defs[DEF_CRAFT];
        s->region_ptr = &space;
        s->presence = PRESENCE_IN_WORLD;
        s->launch_state = LAUNCH_IN_WORLD;
        return s;
    }
    // The static slot outlives the fixture: nothing of it may point here.
    static void release_slot(craft_slot* s)
    {
        craft_slot_reset(s);
        s->def = nullptr;
        s->region_ptr = nullptr;
        s->selected_target = nullptr;
        s->tractor_target = nullptr;
        s->tractor_holder = nullptr;
        s->target = nullptr;
        s->anomaly = nullptr;
        s->presence = 0;
    }

    static bool holds(const region& r, const object_header* o)
    {
        return region_holds(&r, o);
    }

    static bool holds_shot(const region& r, const object_header* o)
    {
        for (const object_header* p = r.shots; p; p = p->next)
            if (p == o)
                return true;
        return false;
    }
};

// The player's score while a test runs: a fresh asset object and a
// controlled object of caste 7 outside the regions, so that a kill of a
// caste-0 object by the player's craft or crew scores its kind's hostile
// value. The old asset object and controlled object come back at the end.
struct ScoreKeeper {
    PlayerAssets* saved_papi = papi;
    dynamic* saved_player = player_object;
    PlayerAssets* assets = new PlayerAssets;
    dynamic controlled;
    ScoreKeeper()
    {
        controlled.caste = 7;
        controlled.slot_index = -1;
        controlled.crew_index = -1;
        papi = assets;
        player_object = &controlled;
    }
    ~ScoreKeeper()
    {
        papi = saved_papi;
        if (player_object == &controlled) player_object = saved_player;
        delete assets;
    }
    ScoreKeeper(const ScoreKeeper&) = delete;
    ScoreKeeper& operator=(const ScoreKeeper&) = delete;
    int32_t score() const { return assets->score; }
};
