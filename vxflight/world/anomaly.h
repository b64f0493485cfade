#pragma once
// Hyperspace anomalies: a jump opens one in the region the object leaves,
// with an entry point just ahead of it and an exit point near its
// destination. Each region keeps its nodes on a list; this module makes
// them, places their points, ages them once per frame and frees them when
// the transit has finished. Moving the object through the node belongs to
// the transit step of the AI.

#include <cstdint>

#include "engine/math/vecmath.h"

struct dynamic;
struct region;

// States of an anomaly node.
enum : int32_t {
    ANOMALY_NEW = 0,       // points not placed yet
    ANOMALY_ALIGNING = 1,
    ANOMALY_ENTERING = 2,  // entry effects
    ANOMALY_RUNNING = 3,   // ages until the duration
    ANOMALY_EXPIRED = 4,
    ANOMALY_LEAVING = 5,   // exit effects
    ANOMALY_FINISHED = 6,  // unlinked and freed by the next update
};

// One node of a region's anomaly list (heap, malloc'd: the region frees its
// list with free()).
struct anomaly_node {
    anomaly_node* next = nullptr;
    vec3d entry;
    vec3d exit;
    int32_t elapsed = 0;     // ms
    int32_t duration = 0;    // ms
    int16_t serial = 0;      // 1..n, numbered when the world is saved
    int32_t state = ANOMALY_NEW;
};

// A jump is possible only while the object is farther than this (metres)
// from its destination than the exit point is.
constexpr double ANOMALY_MIN_GAIN = 150000.0;
// Destinations of this radius or less get an exit point in a shell near them.
constexpr int ANOMALY_NEAR_RADIUS = 190000;
// The units of item 71 a jump costs with the ship's drive ready.
constexpr int ANOMALY_READY_DRIVE_COST = 10;
constexpr int ITEM_DRIVE_FUEL = 71;

// A new node of the duration at the front of the region's list (state new,
// nothing elapsed, points unset).
anomaly_node* anomaly_add(region* r, int duration_ms);
// Places the entry and exit points of a new node for the object; a node past
// state new is left as it is.
void anomaly_point(anomaly_node* node, dynamic* obj);
// One frame of the region's nodes: running ones age, finished ones are freed
// and their objects leave hyperspace.
void anomaly_update(region* r, int ms);
// Whether obj may open a jump now; for the command craft a possible jump
// takes its fuel.
bool anomaly_jump_possible(dynamic* obj);
// The state of a node, 0 for none.
int anomaly_state(const anomaly_node* node);
