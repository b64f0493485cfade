#pragma once
// Order and navigation operations of objects: their path buffers, the
// navigation object an object heads for and its world point, and the small
// geometric operations the object code shares (orientations, the working
// position, placement in a carrier's frame, the tow point, drive percents).

#include "vxflight/world/angles.h"
#include "engine/math/vecmath.h"

struct dynamic;
class AssetClass;

// The first class of the asset class table whose name equals `name` without
// regard to case; null when none does.
AssetClass* asset_class_find(const char* name);

// Flags word bit: the object was halted by navigation and is to be beamed
// up (a crew person far from its craft).
constexpr unsigned OBJFLAG_NAV_HALTED = 0x8000000u;

// Frees the patrol path; its count and index become 0.
void dynamic_free_path(dynamic* obj);

// Frees the avoidance path (count and index 0); a manoeuvre AVOID FOLLOW
// becomes FOLLOW.
void dynamic_clear_avoid_path(dynamic* obj);

// Stops the object where it is: no target, no order region, tactical HALT,
// order HOLD, manoeuvre NONE unless it is immobile, floats or sinks,
// contrail removed; a person stops walking.
void dynamic_halt(dynamic* obj);
// Frees the patrol and the site path.
void dynamic_clear_paths(dynamic* obj);
// Appends a point to the avoidance path (flags 0).
void dynamic_add_avoid_point(dynamic* obj, const vec3d* position, int kind);

// obj escorts other: order ESCORT, tactical PURSUE, target, escorted object,
// wing leader and order object := other; the player's escorts go to the
// front of the menus' priority list. Null drops the escort: the links that
// equal the wing leader are cleared, then the wing leader.
void dynamic_set_escort(dynamic* obj, dynamic* other);
// Gives a new non-player object an order of its own by its caste (flee or
// leave, return to base, a tug job, sweep, patrol); false when its caste
// gives none.
bool dynamic_pick_initial_order(dynamic* obj);

// The object to head for: a gate, a planet site object or the target; the
// object itself when nothing else applies; null when it must stop (it may
// then be halted and lose its navigation target region).
dynamic* dynamic_next_nav_object(dynamic* obj);
// The world point of the next navigation object.
vec3d* dynamic_nav_point(dynamic* obj, vec3d* result, int raise);

// A full orientation whose first axis is the direction.
void orientation_from_direction(mat3f* m, vec3d d);
// Repairs an orientation after rotations and clears its rotated byte.
void orientation_orthonormalize(xform3d* x);

// Position and drawn position.
void dynamic_set_position(dynamic* obj, vec3d p);
// Stores the update's working position (working_position) into the object.
void dynamic_commit_position(dynamic* obj);
// Places obj in the carrier's frame at offset, facing the aim offset.
void dynamic_place_relative(dynamic* carrier, dynamic* obj, const vec3d* offset, const vec3d* aim);
// The point at which the object holds what it tows (its position when it
// tows nothing).
vec3d* dynamic_tow_offset(dynamic* obj, vec3d* result);

// Drive percents: engine 0..100, tow 25..100.
int dynamic_engine_percent(dynamic* obj);
int dynamic_tow_percent(dynamic* obj);

// Sends the object home: order 0 (RTB) toward its owner with tactical
// COLLIDE (LEAVE PLANET to climb out to an owner in space). Without an owner
// a base is found (on a surface by the object's class kind among the
// region's objects, else by route) and becomes the owner; a surface object
// without one may vanish or die. A crew person away from its craft is
// halted and marked for beam-up.
void dynamic_rtb(dynamic* obj);
// The tug's order to tow obj to the destination (mode: the order
// parameter; flag: what to do on delivery). Reaching obj: order TOW,
// tactical PURSUE, obj the target, order object and tractor target. Once
// the tug holds obj, the same order delivers it: tactical COLLIDE toward the
// destination. Null drops the tractor target.
void dynamic_order_tow(dynamic* tug, dynamic* obj, int mode, dynamic* destination, int flag);
// Whether the candidate suits the object's hunting order: the preferred
// class kind of SAD, SEAD and CAP (-1 any), the kinds SEAD and CAP hunt, the
// reach of patrols, mine laying, sweeps and rescue; other orders take all.
bool dynamic_target_fits_order(const dynamic* obj, const dynamic* candidate);
// Whether following the tractor targets from the object leads back to it;
// the walk stops at a link whose next object's holder is not the current
// one.
bool dynamic_tow_loop(dynamic* obj);
// A player craft or crew person takes up its waypoint route again: tactical
// WAYFOLLOW toward the next waypoint's object, and the waypoint's region
// when it lies elsewhere.
void dynamic_follow_route(dynamic* obj);

struct region;
// --- the mission scripts' navigation orders -----------------------------------
// Attacks other: nothing for null or the object itself; script navigation
// target and escorted object cleared (the wing leader too when other is in
// another region), order SAD when there was none, top speed := the cruise
// value, target and order object := other, tactical PURSUE for a full
// object, else COLLIDE.
void dynamic_attack(dynamic* obj, dynamic* other);
// Leaves for the region of that index: nothing for an index outside the
// region table; else order SAD when there was none, target, escorted
// object, wing leader, order object and home station cleared, region of the
// order := index, order LEAVE. The script navigation cursor (695) is kept.
// Nothing when no route of gates leads to the region's system.
void dynamic_order_leave(dynamic* obj, int region_index);
// Appends a waypoint to the object's patrol path (kind: what the script
// names; flags 1 or 2 as the script asks).
void dynamic_add_waypoint(dynamic* obj, const vec3d* position, int kind, int flags);

// The autopilot byte's bits of a craft slot that the goto and attack orders
// set: the autopilot is on; the AI, not the player, flies the craft.
constexpr unsigned SLOT_AUTOPILOT_ON = 0x1, SLOT_AI_CONTROL = 0x2;

// Whether the player may order the object: a full object that is one of
// the player's craft slots or probes, or flies as the player craft's
// wingman; otherwise (a scripted object refuses while its player-orders
// byte is 0, unless the debug log is open) the fleet command must be on,
// below level 2 with the player craft's race and caste, and its class kind
// one the fleet commands.
bool dynamic_takes_player_orders(const dynamic* obj);
// A probe of one of the command craft's probe slots.
bool dynamic_is_player_probe(const dynamic* obj);
// Whether the object belongs to the player: a craft slot, a crew person, a
// deployed unit or a player probe.
bool dynamic_is_player_side(const dynamic* obj);
// For a ground vehicle (kind 18) among the command craft's deployed units,
// the text of its unit record (its state); null for any other object.
const char* dynamic_player_vehicle_name(const dynamic* obj);
// The asset class of an object: the one its class names, else the one of
// its definition's model file (the demo's asset classes go by their model);
// null when none.
AssetClass* object_asset_class(const dynamic* obj);
// Whether the player on foot may take the object over: it has an asset
// class and its class kind is one the career (or the debug log) lets the
// player take.
bool asset_class_of_object(const dynamic* obj);
// Heads for the region a navigation site leads to (other stands for the
// site and it has links): a gate (4, 6) routes to its first linked region
// through the next gate, a flux field (5) is flown into; then order SAD when
// there was none, cruise speed, no wing leader or home station, tactical
// COLLIDE; the patrol and site paths are freed. A player craft designates
// the site and turns on its autopilot under AI control. Other sites: nothing.
void dynamic_goto_site(dynamic* obj, dynamic* other);
