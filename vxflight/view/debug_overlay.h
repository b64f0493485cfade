#pragma once
// The developer overlays of the flight screen: the frame-time lines at the
// top right (while the debug overlay is on) and the inspector of the
// external view's target down the left edge (while the debug log is open).

#include <cstdint>

struct object_header;
struct object_def;

// Frame-time lines and the inspector with the glare test; see drawworld.h.
// The frame-time counter: frames per second (0 until the first 500 ms have
// been measured) and its restart (tests).
float debug_overlay_fps();
void debug_overlay_reset();
// The inspector block of one object at v-unit row y under a title; written
// for the leader and the target of a top-level object too.
void object_inspector(object_header* obj, int y, const char* title);
// The numbers of a definition down the right side.
void class_inspector(const object_def* def);
// "Stop", "Walk", "WalkLeft", "WalkRight", "Run", "RunBack", "Die" of the
// motions 0-3 and 5-7; "" for any other.
const char* person_motion_name(int motion);
// "Stand", "Crouch", "Prone", "Jump", "Float", "Swim", "Die", "Fly",
// "ProneDive" of the postures 0-8; "" for any other.
const char* person_posture_name(int posture);
// A test seam: while set, told every overlay line as it is written.
extern void (*debug_overlay_line_observer)(const char* text, int x, int y, int colour);
