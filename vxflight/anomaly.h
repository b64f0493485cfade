#pragma once
// Hyperspace anomalies of a region.

struct region;

// One frame of the region's anomaly nodes. No anomalies exist yet.
void anomaly_update(region* r, int ms);

struct anomaly_node;

// States of an anomaly node (0..6); 6: the transit has finished.
constexpr int ANOMALY_FINISHED = 6;
// The state of a node. For now: 0 (no node is ever made).
int anomaly_state(const anomaly_node* node);
