/*
 * Stores two model nodes and a tag type in a turret mount and marks it present; the other calls do
 * nothing.
 */
#include "vxflight/firectl.h"

#include "vxflight/dynamic.h"

void turret_mount_setup(turret_mount* mount, ModelInstance* turret, ModelInstance* weapon, int tag_type)
{
    mount->turret_node = turret;
    mount->weapon_node = weapon;
    mount->tag_type = tag_type;
    mount->present = 1;
}

void craft_gun_fire(dynamic*) {}

void turret_aim_step(dynamic*, int) {}

void turret_fire_control(dynamic*) {}

void station_missile_scan(dynamic*) {}
