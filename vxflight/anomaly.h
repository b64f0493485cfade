#pragma once
// Hyperspace anomalies of a region.

struct region;

// One frame of the region's anomaly nodes. No anomalies exist yet.
void anomaly_update(region* r, int ms);
