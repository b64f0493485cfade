#pragma once
// The craft AI and flight control: repair and re-arming, recovery, tugs and
// leaving a region; order groups, state rules and object tests; bay
// launches, break-off and wings; the movement step and take-off; manoeuvre
// steering and the turning primitives.

#include <cstdint>

struct dynamic;
struct region;
struct object_def;

// Full repair: re-enabled, shields and hull at their maxima, the four
// subsystem bytes at 100, no longer abandoned, condition and lowest
// condition 100; a terrain-placed object's record loses flag 0x2.
void dynamic_repair_full(dynamic* obj);
// Clears the missile tubes and rebuilds the weapon stock from the class's
// variable 3 list (quantity, class); nothing more without that list.
void dynamic_reset_weapon_mounts(dynamic* obj);
// Frees every bay slot waiting in state 4.
void dynamic_reset_bay_slots(dynamic* obj);
// A carrier sends a shuttle for each of its launched units that is
// disabled, abandoned or has lost its drive, unless one of its own units
// already holds it in a tractor beam.
void carrier_recover_units(dynamic* carrier);
// A tug's first order: tow the last free wreck of its region to the last
// station it is not hostile to, else go home.
void tug_pick_job(dynamic* tug);
// A retreating object leaves through a random entrance of its region (on a
// planet surface with a surface record it holds instead; with no entrance
// it flees).
void dynamic_leave_region(dynamic* obj);

// Order groups.
bool dynamic_on_area_order(const dynamic* obj);      // PATROL, LAY, SAR, SWEEP
bool dynamic_on_hunting_order(const dynamic* obj);   // SAD, SEAD, CAP and the area orders
bool dynamic_on_goto_order(const dynamic* obj);      // 0, RECOVER, JUMP, GET *, LEAVE, TOW
// An order whose object (or leader) is gone falls back to SAD: STRIKE and
// CAPTURE without their object, ESCORT without its leader (the order
// parameter becomes -1 and the low byte of the order flag 0); an object
// without orders (NONE, BAIL OUT) that searches for targets gets SAD.
// True when the order changed.
bool dynamic_order_fallback(dynamic* obj);
// The tactical state the tactical step acts on this frame: go-to orders
// fly COLLIDE (the stored state becomes it too, unless it is LEAVE
// PLANET); a disabled object, or one told to stop without a navigation
// region, acts as HALT; one heading for a navigation object acts as COLLIDE
// unless it is in HALT. A manoeuvre NONE becomes FOLLOW unless the state is
// HALT or LAND or the object cannot manoeuvre.
uint8_t dynamic_tactical_state_rules(dynamic* obj);

// Object tests.
bool dynamic_is_cloaked(const dynamic* obj);     // cloak state 2
bool dynamic_is_towable(const dynamic* obj);     // flag 0x200000, not in FIXED ORBIT
bool dynamic_has_script_id(const dynamic* obj);  // mission-script id non-zero
// Persons (5, 7-9, 34-37), kinds 19-23, and 24 with the flight flag.
bool object_def_can_retreat(const object_def* def);

// Bay launches, break-off and wings.
// Launches up to count units (class kind and definition index wanted, 0
// any) from the object's free bay slots, at most two per target; returns
// the first launched unit or the unit already striking the target, or
// null.
dynamic* launch_from_bay(dynamic* self, dynamic* target, int kind, int def_index, int count);
// Launches defenders against a target by kind: persons, kinds 18, 19, 22,
// 23, 24, 21 and 20; units already striking it count, idle ones are sent.
int launch_defenders(dynamic* self, dynamic* target, int persons, int k18, int k19, int k22, int k23,
                     int k24, int k21, int k20);
// An object that may break off stops its attack and goes home (or flees),
// handing its wing to a follower.
void dynamic_break_off(dynamic* self);
// The best follower takes over the object's order, target and links.
void wing_promote_follower(dynamic* self);
// Every object of every region with that wing number breaks off.
void wing_break_off(int wing);
// A site object of the object's region picked at random (up to ten tries):
// route links (types 4-6) and entrances (1-3) as wanted; null on a planet
// surface, without sites or after ten misses.
dynamic* region_pick_site(dynamic* self, bool routes, bool entrances);
// A retreating object goes home, or else leaves the region through a site.
void dynamic_flee(dynamic* self, int order);

// The game's generator as the craft AI draws from it (crt_rand); tests may
// count the draws through it.
extern int (*dyn_ai_rand)();
// A pilot's report as the craft AI gives it (pilot_say); tests may record it.
extern int (*dyn_ai_pilot_say)(int slot, const char* text);
// A bridge voice clip as the craft AI queues it (sound_queue_voice); tests
// may record it.
extern void (*dyn_ai_queue_voice)(const char* wav_name, int ttl);
// An effect sound at an object as the movement steps play it (sound_play
// with volume 1.0); tests may record it.
extern void (*dyn_ai_play_sound)(const char* wav_name, dynamic* at);

#include <cstdint>

#include "engine/math/vecmath.h"

// Raised by the tactical steps when the object should fire this frame; the
// region update clears it before each object's update and reads it after.
extern uint8_t tactical_fire_request;
// The point the fire control aims at: the tactical steps' navigation point
// (working_vector_b).
extern vec3d& tactical_target_point;
// The point the object being updated steers for this frame: the update's
// steering goal (working_vector_a), set by the tactical steps (with the
// update's goal-set flag) and replaced by an avoidance path.
extern vec3d& tactical_steer_point;
extern vec3d& steer_point;
// Unit vector from the working position to the steer point, set by
// manoeuvre_steer before each mode step; zero at start-up.
extern vec3d steer_direction;
// World up (0, 0, 1).
extern const vec3d world_up;

// Movement step of every object that is not a person (ms: the frame
// time): hands objects in hyperspace, at sea and on planets to their own
// movements, settles objects that never move, turns the thrust and the
// velocity into a change of the working position, keeps objects standing on
// a deck in space and turns a flying object's velocity toward its nose.
void surface_move(dynamic* obj, int ms);
// Lifts a landed flying craft off a planet's ground.
void dynamic_take_off(dynamic* obj);
// Column i of the object's orientation: 0 forward, 1 left, 2 up.
vec3d dynamic_axis(const dynamic* obj, int i);
// One turn of the up axis toward a direction as objects resting on the
// ground, on a deck or at sea make it (mode 3, ms x 100, at most 4096).
void dynamic_turn_up_toward(dynamic* obj, const vec3d& target, int ms);
// Movement of an object in a hyperspace transit, by its node's state: it
// brakes, turns to the entry, plays the entry effects on itself and what it
// tows (none when unseen), travels the eased path from the entry to the exit
// showing the tunnel in the player's view, and plays the exit effects.
void anomaly_transit_move(dynamic* obj, int ms);
// Movement at sea: the list and seabed countdowns, buoyancy at the surface
// (height 0), rocking with the waves, listing, sinking bow first and resting
// on the sea floor until the object is destroyed ("Sinking").
void sea_state_move(dynamic* obj, int ms);
// The end of the movement step on a planet: the ground or deck under the
// object, the terrain-window edge, touchdown, impact damage, splashing down,
// landing, the sink of a craft without lift and the fit to the slope.
void ground_contact_move(dynamic* obj, int ms);
// Movement step of persons (ms: the frame time): persons in water swim,
// the others move by their velocity, fall, land (with fall damage or a
// splash), keep under the jetpack's ceiling, breathe harder in thin air,
// go down on steep slopes and stand on the ground or on a deck.
void on_foot_move(dynamic* obj, int ms);
// The land and air part of on_foot_move on a planet (seconds: the frame
// time); posture: the person's posture at the start of the step (-1: read
// it now).
void person_ground_move(dynamic* obj, float seconds, int posture = -1);
// The player on foot with the jetpack running or off the ground.
bool fp_player_airborne(dynamic* obj);
// A person in a sea state: floating and swimming at the surface, wading
// ashore, sinking to and walking on the sea floor; air is refilled at the
// surface.
void person_swim_move(dynamic* obj, int ms);
// Breathing from the air supply at a load of percent (0..100): the air left
// runs down by the main loop's frame time; without air the person's crew
// member loses a health point every 300 ms and the person dies ("Insufficient
// Air") when it has none left or no crew member.
void person_air_step(dynamic* obj, int ms, int percent);
// Keeps an object standing on its host's deck in space, or lets it go.
void dynamic_stand_on_deck(dynamic* obj, int ms);
// The periodic decision step of an object that is not a person.
void craft_ai(dynamic* obj);
// The states in which the decision step decides nothing (DRIFT, BEAM UP,
// BEAM DOWN, LAND, WAIT) and the walking cycle, which it advances by one
// state: true when the step ends there.
bool dynamic_ai_walk_cycle(dynamic* obj);
// The orders that end the decision step or change before the target choice
// (true: the step ends here). A person drops an order object that is in
// another region and only then gives the order up, and goes on holding; an
// object that is not a person gives up a strike or capture without an order
// object, and holding ends its step unless its kind fights while it holds.
bool dynamic_ai_order_stage(dynamic* obj, bool person);
// The player hears "VXV3.WAV" when a hostile that did not target the
// controlled craft before (before: its earlier target) now does, unless it
// leads, owns or guards it or the player is on foot.
void dynamic_warn_player(dynamic* obj, dynamic* before);
// A strike or capture whose object someone else has taken in tow becomes SAD
// (with drop_preference also hunting any kind again), a tow of it ends in
// WAYFOLLOW; the order object is let go.
void dynamic_release_taken_strike(dynamic* obj, bool drop_preference);
// The tactical step of an object that is not a person (every frame): the
// steering goal, the state changes, the turning and the speed.
void craft_tactical_step(dynamic* obj, int ms);
// Called on every change of the tactical state made by craft_tactical_step
// (null: none); tests record the transitions through it.
extern void (*dyn_ai_state_observer)(dynamic* obj, uint8_t from, uint8_t to);
// Tactical step of persons (every frame): the walking, following, closing
// and standing of marines, soldiers and crew on foot.
void tactical_order_step(dynamic* obj, int ms);
// A person takes the posture of the person it follows and arms its best
// weapon when that one has a weapon in hand.
void person_match_leader_stance(dynamic* obj);
// What an object does when it reaches the object it was sent to: a cargo
// sweeper takes a pod's cargo (not the crew kinds); a jump goes through a
// reached gate, flux field or wormhole; a recovered object is taken aboard
// with its cargo; a leaving object flashes the screen when seen, goes on
// into its navigation region (at a route link of it when there is one), or
// without one vanishes (with a target) or flees; a tug that reaches an
// object other than its destination stops towing. Docking, capture and the
// tug's delivery are not handled yet.
void dynamic_on_reach(dynamic* obj, dynamic* reached);
// In space: an object near a planet or moon it is not heading for is drawn
// in by the outer shell, pushed out by the middle one and put back onto the
// inner one when inside it.
void body_keep_out(dynamic* obj);

// Contacts and targets.
// Rebuilds the object's contact list (nearest gap first, at most its
// contact slots) and the targets of its turrets.
void dynamic_scan_contacts(dynamic* obj);
// 1 (the default): the contact scan reads only the objects of the region's
// index that can still be among the nearest, and the target search reads
// only the objects whose position in the index's copy of the list is
// nearer than its best so far; 0: both read every object of the region.
// Both give the same contacts in the same order, and the same target.
extern uint8_t contact_scan_indexed;
// The contact scan, then bases, stations and carriers put up defenders
// against the hostiles in reach, persons take cover and the player's
// pilots report.
void react_to_hostiles(dynamic* obj);
// Which candidates dynamic_find_target takes: only those whose target is
// the centre object, only those whose target is the searcher.
enum : int {
    FIND_ATTACKING_CENTRE = 2,
    FIND_ATTACKING_SELF = 4,
};
// The nearest hostile the object may engage around the centre (range 0:
// no limit), ties to the one earlier in the region's list; null for none.
dynamic* dynamic_find_target(dynamic* obj, dynamic* centre, int32_t range, int which);
// Whether bases may put person defenders out here.
bool scene_has_room(dynamic* obj);
// Turns the object (in the world, not naval, not in a sea state, not the
// controlled craft during the planet-entry sequence) toward the steer point
// by its manoeuvre mode; a FIXED ORBIT object moves round its centre.
void manoeuvre_steer(dynamic* obj, float seconds);
// The per-mode step of manoeuvre_steer, once steer_direction is set.
void manoeuvre_work(dynamic* obj, float seconds);

// The one smoothed, rate-limited turn step: m (0..2048) signed by side,
// times seconds over the divisor, in degrees, clamped to the cap (0: none)
// and to the rate scaled by the engine and tow percents (a fifth of it
// with both at 0); the stored step moves a quarter of the way to it in
// 32-bit angle units and is returned.
float dynamic_scaled_speed(dynamic* obj, int32_t m, int32_t side, float* store, float rate, float seconds,
                           float cap, int32_t divisor);
// A turn step about one axis (yaw: up, pitch: left, roll: forward) with the
// object's rate for that axis and its stored step.
void dynamic_yaw_step(dynamic* obj, int32_t m, int32_t side, float seconds, float cap, int32_t divisor);
void dynamic_pitch_step(dynamic* obj, int32_t m, int32_t side, float seconds, float cap, int32_t divisor);
void dynamic_roll_step(dynamic* obj, int32_t m, int32_t side, float seconds, float cap, int32_t divisor);
// One frame of the jink pattern (1..10) of a fighter.
void dynamic_jink(dynamic* obj, float seconds);
// Levels, brakes and pushes forward an object not moving forward.
void dynamic_recover_forward(dynamic* obj, int ms);
// Rolls a person or swimmer back toward wings-level.
void dynamic_smooth_yaw(dynamic* obj, int ms);
// Pitches and rolls the player's craft toward level; halves the velocity
// of objects without a craft slot and of craft slots not airborne.
void flight_auto_level(dynamic* obj, int ms);
// Ground-clearance look-ahead of one slice (at most 50 ms): pulls the nose
// up when the next two seconds of flight come closer to the ground than
// 106.68, else holds the height above the ground; the hand-flown player
// craft only sets the HUD steering cue unless "-a" or an altitude hold.
void terrain_lookahead(dynamic* obj, int slice_ms);

// True when the holder's tractor target is a full object held by it.
bool dynamic_holds_tractor_lock(const dynamic* holder);
// True when the object cannot manoeuvre: disabled, or in the second
// sinking stage, floating (unless its definition floats mobile), on the
// seabed (unless it may rest there) or beached.
// True while the object that holds obj in its tractor beam still has it as
// its tractor target.
bool dynamic_in_tractor(const dynamic* obj);
bool dynamic_is_immobile(const dynamic* obj);
bool dynamic_is_other_craft(const dynamic* obj);
bool dynamic_is_fp_player(const dynamic* obj);

// True when the object's definition kind is 26 (station).
bool dynamic_is_station(const dynamic* obj);
// Stores the object's mission-script id (709) and fixed id (711).
void dynamic_set_script_ids(dynamic* obj, int script_id, int fixed_id);
// An object within 45,000 of a planet or moon site (distance less both
// radii) of its own region enters the surface region the site leads to:
// above the target there, or the route's waypoint there, or the middle, at
// its definition's ceiling, heading down toward 0.99 of it at 250. A
// leaving object vanishes instead. 1 when it entered (or vanished).
struct waypoint_set;
int dynamic_planet_entry(dynamic* obj, dynamic* site, double distance, waypoint_set* waypoints);
// Waypoint routes. Every operation works on the waypoint being flown to
// (the one after the last passed).
struct waypoint_set;
// Advances the set to the next waypoint: REPEAT starts the route again at
// waypoint 0 (true); otherwise true when this and the next of the eight
// waypoints both have a kind, false at the end of the route.
bool route_next_waypoint(waypoint_set* w);
// The command code of the waypoint flown to (EMPTY without a set).
int waypoint_current_command(const waypoint_set* w);
// How long an object waits at the waypoint, in ms: on a planet surface
// 300,000 for the collecting and service commands, 10,000 for WAIT, the
// deliveries and LAND; in space 0.
int waypoint_wait_time(const waypoint_set* w);
// Runs the waypoint's command: 0 the object stays at the waypoint this
// frame, 1 the waypoint is done, 2 a delivery was made. WAIT asks for
// orders once per game minute; DEL CARGO drops the hold as a pod; HALT and
// LAND stop the object. DEL TEAM puts nobody out yet (2).
int waypoint_run_command(dynamic* obj, waypoint_set* w);
// Steps to the next waypoint (E: the set's index at the start of the
// frame): 2 fly the new waypoint at once, 1 stay on it this frame (a REPEAT
// cycle came round to E), 0 the route has ended. At the end the controlled
// object says "SYS_NO_WAYPOINTS_AP" and leaves the autopilot (the command
// ship with the commander elsewhere than the bridge: "SYS_NO_WAYPOINTS" and
// halts); other objects go home ("PILOT_RTB1"), crew persons toggle their
// evacuation mark and halt.
int dynamic_next_waypoint(dynamic* obj, waypoint_set*& w, int entry);
// The player's craft asks for orders: "<tag> <DYN_TAC_ORDERS?>".
void crew_ask_orders(dynamic* obj);
// The crew slot of the first member in the crew places of one of the
// player's shuttles (20) or other craft (4) who may go out where the craft
// is: space-force marines only in space, everyone else only on a planet's
// surface, never the commander; with in_bay only one standing in the
// craft's bay. -1 for none and for any other object.
int craft_team_member(dynamic* craft, bool in_bay);

// Whether the target is within reach of the object's weapons at that
// distance: always in space; on a planet by range, kind and height.
bool dynamic_in_engage_range(dynamic* obj, dynamic* target, float distance);

// A walking person reacts to a bump: a backing-off walk state (22-24)
// pauses (19); the other walk states back off in one of three ways at
// random for 2500 ms (the AI countdown and interval); both stop walking;
// any other state: nothing.
void dynamic_walk_bump(dynamic* person);
// A person picks a free position on the supply platform of its region that
// is first in the region's list, or nearer and within 5000; platforms a
// hostile person heads for are not used. Nothing for other objects.
void dynamic_pick_dock_port(dynamic* person);
// An object breaking off picks its holding point: 4-7 reaches ahead and
// aside of the navigation point in a random direction (on a planet at the
// ground, aircraft at least 45.72 above it).
void dynamic_pick_holding_point(dynamic* obj);

// The periodic decision step of a person (as craft_ai, without shields,
// cloak and self-repair; persons heading for a platform and escorts in
// their leader's region decide less).
void fp_ai(dynamic* obj);

