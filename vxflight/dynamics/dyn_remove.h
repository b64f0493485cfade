#pragma once
// Removal and deactivation of objects: the SOS countdown of disabled craft.
//
// Until removal is built these do the least their callers need.

struct dynamic;

// Re-arms a running SOS countdown of a disabled object. For now: nothing.
void dynamic_hold_sos(dynamic* obj);
// Starts the SOS countdown of a disabled object. For now: nothing.
void dynamic_start_sos(dynamic* obj);
// A stolen player craft in launch state 5 gets away when it is caught in a
// tractor beam: never at debug level above 1, for the command craft,
// non-slot objects or dead craft; always above condition 74, never at 24 or
// below, else when condition - 25 < crt_rand() % 50.
bool stolen_craft_escapes(dynamic* craft);
// Takes an object out of play without destroying it. For now: it leaves the
// world (presence outside), to be kept by its region.
void dynamic_deactivate(dynamic* obj);
// A hidden object with a running hold timer comes back into play: "activate
// %s" to the debug log, hold timer := 1 (the next update lets it back).
void dynamic_activate(dynamic* obj);
