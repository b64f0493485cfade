#pragma once
// Object creation and release: dynamic_init turns a raw record into a live
// object of a definition with its orders, timers, shields, hull and the
// equipment its model and class provide; dynamic_free releases what it
// owns. Also the shot head of gun shots, contrails, muzzle-flash sprites,
// the swap of two objects, and the object operations that creation, wings
// and the region purge call.
//
// Every block an object owns (equipment tables, contact list, paths, sprite
// and relation nodes, texts, script, cargo and inventory) is a malloc block;
// dynamic_free releases them with free().

#include <cstdint>

#include "vxflight/world/angles.h"
#include "engine/math/vecmath.h"

struct dynamic;
struct region;
struct shot;

// One missile tube (a tag of type 3), zero at creation.
struct missile_tube {
    int32_t reload_ms;        // until the tube may fire again
    int32_t lock_ms;          // lock time on the target; 0 no lock under way
    dynamic* locked_target;   // the target a station's tube locked on
};

// One bay slot: the craft kept in it and its state.
struct bay_slot {
    int16_t state;          // 0 empty at creation
    int16_t def_index;      // craft definition
    dynamic* object;        // the craft while it is out, else null
    int32_t ready_timer;    // ms
    uint8_t flag;           // not set at creation
};

// One turret gun mount (a tag of type 6): its fire-control state.
struct turret_record {
    mat3f orientation;      // first axis along the tag
    uint8_t raw_36[25];
    int32_t next_fire_ms;   // hold before it may fire again
    dynamic* target;        // what it fires at, null for none
    int16_t weapon_def;     // definition of its weapon
    int32_t beam_ms;        // beam time left
    int32_t charge;         // recharge after a shot
    int32_t charge2;        // second charge
    vec3d beam_start;
    vec3d beam_end;
    vec3d beam_sweep;       // sideways sweep of a beam across the target
};

// One gun mount (a tag of type 8).
struct gun_record {
    int16_t weapon_def;
    int32_t beam_ms;        // beam time left
    int32_t hold_ms;
    int32_t recharge_ms;
    vec3d beam_start;
    vec3d beam_end;
    vec3d beam_work;        // cleared at each beam shot
};

// One muzzle-flash sprite of an object's sprite list.
struct animated_sprite {
    animated_sprite* next;
    int32_t frames;          // 8
    vec3d position;          // in the object's axes
    float size;
    int16_t kind;
    float direction[3];      // unit direction of the barrel
    int32_t time_left_ms;    // 125
    vec3d axis_a;
    vec3d axis_b;
    uint8_t workspace[104];  // the drawing code's
};

// The working position of the object update and two further working
// vectors; only dynamic_commit_position writes the position back.
extern vec3d working_position;
extern vec3d working_vector_a;
extern vec3d working_vector_b;

// Turns a raw record into a live object of definition def_index in region r;
// launcher is the launching or carrying object or null. With keep_identity
// the craft-slot index, crew index and script ids are kept. The caller then
// places the object and links it into the region.
void dynamic_init(dynamic* obj, region* r, int def_index, dynamic* launcher, int keep_identity);
// Releases what an object owns before its record is freed (the record
// itself is not freed). With keep_model the model instance and the
// first-person character stay.
void dynamic_free(dynamic* obj, int keep_model);

// Fills the shot head of a freshly constructed record.
shot* shot_setup(shot* s, region* r, int def_index, dynamic* owner);
// Attaches the object's contrail effect: 0 when done or not wanted, -1 when
// the object's kind has no contrail.
int make_contrail(dynamic* obj);
// Removes the contrail effect from the object's model when one was made and
// clears the contrail-made bit.
void dynamic_remove_contrail(dynamic* obj);
// Appends the two muzzle-flash sprites of a launch to the launcher's list.
void launch_muzzle_sprites(dynamic* launcher, const vec3d* start, const vec3d* end, float factor,
                           int kind);
// Exchanges the contents of two objects; each keeps its list link and
// craft-slot index.
void dynamic_swap(dynamic* a, dynamic* b);

