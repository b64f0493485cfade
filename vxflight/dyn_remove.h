#pragma once
// Removal and deactivation of objects: the SOS countdown of disabled craft.
//
// Until removal is built these do the least their callers need.

struct dynamic;

// Re-arms a running SOS countdown of a disabled object. For now: nothing.
void dynamic_hold_sos(dynamic* obj);
// Starts the SOS countdown of a disabled object. For now: nothing.
void dynamic_start_sos(dynamic* obj);
