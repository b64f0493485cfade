#pragma once
// Gun and turret fire control.
//
// Until fire control is built these do the least their callers need, noted
// at each.

struct turret_mount;
class ModelInstance;

// Sets a turret mount up on the model's turret node (yaw), the child that
// tilts (pitch) and the muzzle tag type. For now: the two nodes, the tag
// type and the present flag; no barrels are measured.
void turret_mount_setup(turret_mount* mount, ModelInstance* turret, ModelInstance* weapon, int tag_type);

struct dynamic;
// Fires the object's guns at its tactical target point after its update
// raised the fire request. For now: nothing.
void craft_gun_fire(dynamic* obj);
// Turret aiming of one weapon kind (0-2) at the object's target, and turret
// fire control. For now: nothing.
void turret_aim_step(dynamic* obj, int kind);
void turret_fire_control(dynamic* obj);
// A station's scan for incoming missiles. For now: nothing.
void station_missile_scan(dynamic* obj);
