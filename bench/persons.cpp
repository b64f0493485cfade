// Persons on foot in one surface region of 50, 500 and 2,000: the movement
// step toward a goal that moves about them, the steering toward it, the
// non-player firing step of two hostile sides (the aim trace over the
// region included) and the character's own update, each per person.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "host/win/crand.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

// Times four separate steps of a person on foot, called directly for one person after another and
// not through a region update. Squads builds two facing sides in one region, arms them and pairs
// them as each other's targets. every_person builds the squads before timing starts, then hands
// the step each person with its index and a running frame number; per_person turns the total into
// a cost per head. The definition, weapon and relation tables are globals, so one Squads may exist
// at a time.
struct Squads {
    object_def defs[1] = {};
    model_group scene;
    region r;
    std::vector<dynamic*> persons;

    explicit Squads(int count)
    {
        // Has to come first: weapon_record(5) is read below to give each person a weapon and its
        // ammunition.
        fptest::install_weapon_table();
        object_def& d = defs[0];
        d.kind = 5;
        d.base_height = -1.0f;
        d.yaw_rate = 90.0f;
        d.pitch_rate = 90.0f;
        d.gun_range = 300;
        d.gun_recharge_ms = 100;
        object_def_table = defs;
        object_def_count = 1;
        sine_table_init();
        crt_srand(1);
        kind_engage_table[5][5] = 1;
        // Set in both orders, because the pairs made below target each other in both directions.
        caste_relation_table[1][2] = caste_relation_table[2][1] = 5;
        region_clear(&r);
        r.index = 1;
        r.key = "BENCH";
        r.scene = &scene;
        r.loaded = 1;
        r.kind = 1;
        for (int i = 0; i < count; ++i) {
            const int side = i % 2;
            // Odd persons stand 60 across from the even person before them, with 50 to a row and
            // further rows stacked upwards. Person 205 is on side 1 at y 8, z 8, directly opposite
            // person 204. The gap of 60 is well inside the gun_range of 300.
            const vec3d p{side ? 60.0 : 0.0, double(i / 2 % 50) * 4.0, double(i / 100) * 4.0};
            dynamic* c = new dynamic;
            c->flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            c->def = &defs[0];
            c->presence = PRESENCE_IN_WORLD;
            c->region_ptr = &r;
            c->slot_index = -1;
            c->crew_index = -1;
            c->caste = static_cast<uint8_t>(1 + side);
            c->condition = 100;
            c->radius = 0.5f;
            c->position = c->orientation.position = c->prev_position = c->snapshot = p;
            c->fp_character = new FpCharacter;
            c->fp_character->Init(nullptr, 0, 0, c);
            c->fp_character->posture = FP_STAND;
            c->fp_character->motion = FP_IDLE;
            // The weapon and the rounds for its first mode must be in the items before
            // person_select_best_weapon runs.
            c->fp_character->items[weapon_record(5).item_kind] = 1;
            c->fp_character->items[weapon_record(5).modes[0].ammunition] = 300;
            person_on_surface(c) = 1;
            person_move_direction(c) = MOVE_NONE;
            region_add_object(&r, c, nullptr);
            persons.push_back(c);
        }
        // A second loop, since both persons of a pair must exist before they can point at each
        // other. With an odd count the last person would be left without a target or a selected
        // weapon.
        for (size_t i = 0; i + 1 < persons.size(); i += 2) {
            persons[i]->target = persons[i + 1];
            persons[i + 1]->target = persons[i];
            person_select_best_weapon(persons[i]);
            person_select_best_weapon(persons[i + 1]);
        }
    }
    ~Squads()
    {
        // The region is unloaded while the definitions and the weapon table are still in place;
        // those go afterwards.
        region_unload(&r);
        r.scene = nullptr;
        object_def_table = nullptr;
        object_def_count = 0;
        free_weapon_table();
    }
    // The goal of person i in frame k: circling 2 to 20 away.
    static void aim_goal(dynamic* c, int i, int k)
    {
        // The angle grows by 0.05 radians a frame, a full circle in about 126 frames, and the
        // factor 37 spreads the persons around it.
        const double a = (i * 37 + k) * 0.05;
        // Whole-number arithmetic: the distance changes once in ten frames. Person 5 in frame 200
        // gets 2 + 25 % 19 = 8.
        const double d = 2.0 + (i + k / 10) % 19;
        // steer_point is one global shared by all persons, so the goal has to be set right before
        // the step that uses it.
        steer_point = {c->position.x + d * std::cos(a), c->position.y + d * std::sin(a), c->position.z};
        person_goal_distance(c) = static_cast<float>(d);
    }
};

void per_person(benchmark::State& state, int count)
{
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["seconds_per_person"] = benchmark::Counter(
        double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <typename Step>
void every_person(benchmark::State& state, Step step)
{
    const int count = static_cast<int>(state.range(0));
    Squads squads(count);
    // Runs on through the timed loop, so goals keep moving and the persons carry their state from
    // frame to frame.
    int k = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) step(squads.persons[size_t(i)], i, k);
        ++k;
        benchmark::ClobberMemory();
    }
    per_person(state, count);
}

void BM_PersonMoveStep(benchmark::State& state)
{
    every_person(state, [](dynamic* c, int i, int k) {
        Squads::aim_goal(c, i, k);
        // Cleared before each step so that idle time cannot build up over the run.
        person_idle_timer(c) = 0;
        person_move_step(c, 20);
    });
}

void BM_PersonSteer(benchmark::State& state)
{
    every_person(state, [](dynamic* c, int i, int k) {
        Squads::aim_goal(c, i, k);
        person_steer(c, 0.02f);
    });
}

void BM_NpcPersonUpdate(benchmark::State& state)
{
    every_person(state, [](dynamic* c, int i, int) {
        // The shots of the frame before leave with the purge.
        if (i == 0) {
            // Done at person 0, so once a frame before anyone fires; otherwise shots could pile up
            // and later frames would cost more. This clearing is part of the measured time.
            for (object_header* h = c->region_ptr->shots; h; h = h->next) static_cast<shot*>(h)->life_ms = -1;
            region_purge(c->region_ptr, 0);
        }
        // Cleared so that waiting time left from an earlier frame does not hold back this one.
        person_fire_timer(c) = 0;
        npc_person_update(c);
    });
}

void BM_CharacterUpdate(benchmark::State& state)
{
    every_person(state, [](dynamic* c, int, int) { c->fp_character->Update(0.02f); });
}

// The argument is the head count. One iteration covers the whole crowd, so compare sizes by
// seconds_per_person and not by the iteration time.
BENCHMARK(BM_PersonMoveStep)->Arg(50)->Arg(500)->Arg(2000);
BENCHMARK(BM_PersonSteer)->Arg(50)->Arg(500)->Arg(2000);
BENCHMARK(BM_NpcPersonUpdate)->Arg(50)->Arg(500)->Arg(2000);
BENCHMARK(BM_CharacterUpdate)->Arg(50)->Arg(500)->Arg(2000);

}  // namespace
