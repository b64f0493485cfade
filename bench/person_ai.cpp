// Persons on a planet surface: 200 and 1,000 persons walking their cycle on
// flat ground, and as many swimming at the surface over a deep sea floor;
// the region update with the person decision step, the tactical step and
// the on-foot movement (and the breathing) running, reported per person per
// frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "host/win/crand.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Times region updates over a crowd of persons, either walking on flat land or floating over a
// deep sea floor. A Crowd points the global definition table and ground hook at its own data, then
// fills one region with persons whose starting fields depend on the chosen ground. crowd_frames
// runs some frames untimed, then times further frames on the same region, which carries its state
// from one frame to the next. Because the table and the hook are globals, only one Crowd may exist
// at a time, and its destructor clears them.
enum class Where { land, water };

// Ignores the position, so the ground is level at height 0 everywhere. The normal goes out through
// a global and not the return value, so it is set on every call together with its valid flag.
double flat_land(const vec3d*)
{
    planet_ground_on_cell = ground_normal_valid = 1;
    vec3d_set(&ground_normal, 0.0, 0.0, 1.0);
    return 0.0;
}

double deep_sea(const vec3d*)
{
    planet_ground_on_cell = ground_normal_valid = 1;
    vec3d_set(&ground_normal, 0.0, 0.0, 1.0);
    // Swimmers are placed at height 0, which leaves 200 of depth below them.
    return -200.0;
}

struct Crowd {
    object_def defs[1] = {};
    model_group scene;
    region r;
    std::vector<dynamic*> people;

    Crowd(int count, Where where)
    {
        object_def& d = defs[0];
        d.kind = 5;
        d.flags = 0x20;
        d.base_height = 0.9f;
        d.close_distance = 2.0f;
        d.yaw_rate = 2.0f;
        object_def_table = defs;
        object_def_count = 1;
        planet_ground_test_hook = where == Where::land ? flat_land : deep_sea;
        sine_table_init();
        crt_srand(1);
        // Must match the 20 that crowd_frames passes to region_update_objects.
        frame_ms = 20;

        region_clear(&r);
        r.index = 1;
        r.key = "BENCH";
        r.scene = &scene;
        r.loaded = 1;
        r.kind = 1;
        for (int i = 0; i < count; ++i) {
            // Forty to a row, 20 apart: person 45 starts at x 100, y 20. On land the height equals
            // base_height, as the ground is at 0.
            const vec3d p{double(i % 40) * 20.0, double(i / 40) * 20.0, where == Where::land ? 0.9 : 0.0};
            dynamic* c = new dynamic;
            c->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            c->def = &defs[0];
            c->presence = PRESENCE_IN_WORLD;
            c->region_ptr = &r;
            c->slot_index = -1;
            c->crew_index = -1;
            c->order = ORDER_HOLD;
            c->condition = 100;
            c->radius = 1.0f;
            c->hull = c->hull_max = 100;
            // Staggered so the persons do not start in step: person 0 gets 20 ms, person 199 gets
            // 4,000 and person 200 gets 20 again.
            c->reaction_timer = 20 * (i % 200 + 1);
            c->integrity[0] = c->integrity[1] = c->integrity[2] = 100;
            c->position = p;
            c->orientation.position = p;
            c->prev_position = p;
            c->snapshot = p;
            ai_ground_bits(c) = GROUND_ON_WINDOW;
            ai_air_left(c) = person_air_supply(c);
            c->fp_character = new FpCharacter;
            if (where == Where::land) {
                ai_landed(c) = 1;
                // Neighbours start on four consecutive tactical values, so the crowd is mixed from
                // the first frame.
                c->tactical = static_cast<uint8_t>(TACTICAL_WALK_AHEAD + i % 4);
            } else {
                c->fp_character->posture = FP_SWIM;
                c->manoeuvre = MANOEUVRE_FLOATING;
                c->tactical = TACTICAL_HALT;
                c->speed = 1.0f;
            }
            region_add_object(&r, c, nullptr);
            people.push_back(c);
        }
    }
    ~Crowd()
    {
        for (dynamic* c : people)
            person_character_release(c);
        region_unload(&r);
        // The scene and the definitions are members of this object, so neither the region nor the
        // global table may keep pointing at them.
        r.scene = nullptr;
        object_def_table = nullptr;
        object_def_count = 0;
        planet_ground_test_hook = nullptr;
    }
};

void crowd_frames(benchmark::State& state, Where where)
{
    const int count = static_cast<int>(state.range(0));
    Crowd crowd(count, where);
    for (int i = 0; i < 100; ++i)
        region_update_objects(20, &crowd.r, 0);
    for (auto _ : state) {
        region_update_objects(20, &crowd.r, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
    // An inverted rate: the time divided by frames times persons. A 2 ms frame of 1,000 persons
    // gives 2 microseconds.
    state.counters["seconds_per_person"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_PersonsWalkingFrame(benchmark::State& state)
{
    crowd_frames(state, Where::land);
}

void BM_PersonsSwimmingFrame(benchmark::State& state)
{
    crowd_frames(state, Where::water);
}

}  // namespace

BENCHMARK(BM_PersonsWalkingFrame)->Arg(200)->Arg(1000)->ArgName("persons")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PersonsSwimmingFrame)->Arg(200)->Arg(1000)->ArgName("persons")->Unit(benchmark::kMicrosecond);
