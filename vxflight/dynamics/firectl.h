#pragma once
// Gun and turret fire control: when an NPC craft, a station or a turret
// shoots, with line-of-fire traces that keep a shooter from firing through
// something else; the missile tubes; the animated turret mounts of models
// (aiming, muzzle tags, barrels). Every shot itself is made by dynamic_launch.

#include <cstdint>

struct dynamic;
struct object_def;
struct region;
struct turret_mount;
struct vec3d;
class ModelInstance;

// Counters of the controlled craft's cockpit warnings: hostile guns aimed
// at it, missile locks on it and shots launched at it this frame (the main
// loop clears them every pass).
extern int player_hostile_guns;
extern int player_missile_locks;
extern int player_shots_incoming;

// 1 (the default): a line-of-fire trace passes over the objects whose hull
// its line runs well clear of without testing them; 0 tests every one (the
// plain walk, for comparison). The traces find the same objects either way.
extern uint8_t line_of_fire_broad_phase;

// Sets a turret mount up on the model's turret node (yaw), the child that
// tilts (pitch) and the muzzle tag type: angles 0, pitch limits 0..45, the
// barrels measured, present.
void turret_mount_setup(turret_mount* mount, ModelInstance* turret, ModelInstance* weapon, int tag_type);
// Appends the offset of every descendant of node (depth first) from the
// turret node; at most 8 are kept.
void turret_mount_collect_barrels(turret_mount* mount, ModelInstance* node);
// One aiming step of a mount toward the pitch and yaw goals (degrees).
void turret_mount_aim(turret_mount* mount, float pitch_goal, float yaw_goal, float dt);
// The start and end (object model space, game axes) of the n-th muzzle tag
// of the mount's weapon node; false when there is none. The first call
// corrects the pitch limits by the barrel's elevation.
bool dynamic_tag_points(turret_mount* mount, vec3d* start, vec3d* end, int n);
// The line gun `gun` fires along: 0 when the selected turret group has no
// present mount or fires fixed (the definition's gun point stands; point and
// aim are left as they are), 1 with the gun-th muzzle tag over the group's
// present mounts in point and aim, -1 when the mounts have no such tag.
int dynamic_gun_muzzle(dynamic* obj, int gun, vec3d* point, vec3d* aim);
// Turns the mounts of one weapon kind (0 guns, 1 turret guns, 2 missiles)
// of the object toward its target, or back to rest without one.
void turret_aim_step(dynamic* obj, int kind);

// Guns and missiles of an NPC craft at its target, after its update raised
// the fire request.
void craft_gun_fire(dynamic* obj);
// Missile choice and launch from the tubes; use_height with the height
// difference dz limits the weapons by their height window.
void craft_fire_weapons(dynamic* obj, dynamic* target, float distance, int use_height, double dz);
// A station's missile tubes against its sensed contacts.
void station_missile_scan(dynamic* obj);
// Mode 0 fires tube `tube` at the target once its lock is complete; mode 1
// only locks the tube on the target. True when it launched.
bool missile_tube_step(dynamic* obj, int tube, dynamic* target, int mode);
// One missile of stock entry `entry` launched at the target on the player's
// order, from the first tube not reloading (tube 0 when every tube is):
// the stock count is lowered and the tube reloads. False, with nothing
// changed, without tubes, for an entry outside the stock or with none left.
bool missile_fire_stock(dynamic* obj, int entry, dynamic* target);
// Every turret of the object chooses a target and fires.
void turret_fire_control(dynamic* obj);
// Whether turret `turret` of obj may fire at other.
bool turret_can_fire_at(dynamic* obj, dynamic* other, int turret);
// The nearest object on the line of fire of gun `gun`, or of turret
// `turret` (toward the turret's target when it has one); null when none (or
// the line meets no full object first).
dynamic* dynamic_gun_point(dynamic* obj, int gun);
dynamic* beam_trace(dynamic* obj, int turret);

// The per-frame steps of the weapon records, run by the object update:
// tube reloads count down and locks up; turret holds, beams (swept across
// the target) and recharges; gun holds, beams and recharges.
void missile_tubes_step(dynamic* obj, int ms);
void turret_records_step(dynamic* obj, int ms);
void gun_records_step(dynamic* obj, int ms);

// Whether a weapon can be used in the region against a target with those
// side flags, and against that target.
bool weapon_usable_against(const region* r, int weapon_def, int target_side_flags);
bool weapon_usable_by(int weapon_def, const dynamic* target);
