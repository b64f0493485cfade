#pragma once
// Routes through the region graph between regions.
//
// Until the route search is built these do the least their callers need,
// noted at each.

struct dynamic;
struct region;

// The object to fly to next on the route from `from` to `to`, or null when
// there is no route. For now: null (no routes are found).
dynamic* route_next_hop_object(dynamic* obj, region* from, region* to);

// The nearest object of one of the three class kinds in a loaded space
// region, or null. For now: null (bases are not searched).
dynamic* route_nearest_base(dynamic* obj, int kind1, int kind2, int kind3);
