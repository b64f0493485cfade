#pragma once
// Launching: the one routine through which anything leaves an object. Gun
// shots of fixed guns and turrets, missiles, craft from bays, escape units,
// probes, objects made beside the launcher, cargo pods and the hand weapons
// and grenades of persons. The new record is set up from its definition,
// placed at the launcher's launch point, given its velocity, timer and
// target, linked into the region and reported. Every shot and missile
// leaves with a 3,000-ms guard against its launcher (shot_setup).

struct dynamic;
struct region;
struct shot;

// Launch kinds.
enum {
    LAUNCH_GUN = 1,             // fixed gun `index` (a beam weapon fires but returns null)
    LAUNCH_TURRET_BEAM = 2,     // turret `index`, beam weapon
    LAUNCH_TURRET_SHOT = 3,     // turret `index`, projectile led onto the target
    LAUNCH_MISSILE = 4,         // tube `index`, weapon definition `value`
    LAUNCH_BAY = 5,             // bay slot `index`, from bay point index % bay count
    LAUNCH_ESCAPE = 6,          // entry `index` of the class's escape-unit list, pod point `index`
    LAUNCH_PROBE = 7,           // definition `value`, pod point `index`
    LAUNCH_AHEAD = 9,           // object of model `name` made ahead of the launcher
    LAUNCH_BEHIND = 10,         // ... behind it
    LAUNCH_LEFT = 11,           // ... on its left (+y)
    LAUNCH_RIGHT = 12,          // ... on its right (-y)
    LAUNCH_CARGO1 = 13,         // cargo pod "CARGO1", pod point `index`
    LAUNCH_CARGO2 = 14,         // cargo pod "CARGO2", pod point `index`
    LAUNCH_HAND_SHOT = 15,      // a person's hand-weapon shot (aimed by the player)
    LAUNCH_HAND_SHOT2 = 16,     // a person's hand-weapon shot
    LAUNCH_ROCKET = 17,         // a person's rocket
    LAUNCH_GRENADE = 18,        // a person's grenade, thrown from the eye
};

// Launches from `launcher` into region r (the launcher's region). index
// picks the gun, turret, tube, bay, pod point or muzzle-flash style by kind;
// target may be null; value is the weapon definition of kinds 4 and 7; name
// is a model file name for kinds 9-12 and 15-18 (matched without regard to
// case from definition 1 on); factor sizes a person's muzzle flash; extra
// is the crew index a launched person gets (kinds 5 and 9-12), else -1.
// Returns the new shot or object, null when nothing was launched (kind 8 and
// kinds outside 1-18 launch nothing).
shot* dynamic_launch(region* r, int kind, int index, dynamic* target, dynamic* launcher, int value,
                     const char* name, float factor, int extra);

// The missile the controlled object last launched at a target (weapon types
// 3, 4 and 10) is hud_tracked_missile (vxflight/hud/hud.h).

// The gunnery skill of the ship's turret crew, which scales the charge of
// the command craft's turret shots.
extern int ship_gunnery_skill;
