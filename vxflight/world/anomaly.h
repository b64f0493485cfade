#pragma once
// Hyperspace anomalies of a region.

#include <cstdint>

#include "vxflight/world/vecmath.h"

struct region;

// One frame of the region's anomaly nodes. No anomalies exist yet.
void anomaly_update(region* r, int ms);

// One hyperspace anomaly of a region's anomaly list.
struct anomaly_node {
    anomaly_node* next = nullptr;
    int16_t serial = 0;      // 1..n, numbered when the world is saved
    int32_t elapsed = 0;     // ms
    int32_t duration = 0;    // ms
    int32_t state = 0;       // 0..6
    vec3d first;
    vec3d second;
};

// States of an anomaly node (0..6); 6: the transit has finished.
constexpr int ANOMALY_FINISHED = 6;
// The state of a node, 0 for none.
int anomaly_state(const anomaly_node* node);

struct dynamic;
// Whether the object may open a hyperspace jump now. For now: false (no
// anomaly is ever opened, so a jump is refused and retried after a second).
bool anomaly_jump_possible(dynamic* obj);
// A new anomaly node of the duration (ms) at the front of the region's
// list. For now: null (never reached while no jump is possible).
anomaly_node* anomaly_add(region* r, int duration_ms);
