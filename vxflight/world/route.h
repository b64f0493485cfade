#pragma once
// Routes through the region graph: an iterative-deepening depth-first search
// over the link sites (gates and wormholes) and a reference-counted cache of
// the routes found, shared by everyone asking for the same pair of regions.
// The search marks regions with bit 0 of their flag word, so only one runs
// at a time.

#include <cstdint>

struct dynamic;
struct region;

constexpr int ROUTE_MAX_HOPS = 32;
// The route length of a search that found nothing.
constexpr int ROUTE_NONE = 33;
// The hop limit of an ordinary search (at most 31 hops).
constexpr int ROUTE_LIMIT = 32;
// Site types that routes follow.
constexpr int SITE_GATE = 4;
constexpr int SITE_WORMHOLE = 6;

// One hop: the link site (by id, in the region it leaves), the region it
// leaves and the region it enters (indexes).
struct route_hop {
    int16_t site_id;
    int16_t from_region;
    int16_t to_region;
};

// A cached route (all bytes cleared when made). The hop count is not kept.
struct route {
    route* next;         // next route of the cache
    int16_t refs;        // users of the record
    int16_t from_region; // index of the start region
    int16_t to_region;   // index of the destination region
    int16_t unused;
    route_hop hops[ROUTE_MAX_HOPS];
};

// The cache, newest first.
extern route* route_cache;
// Hops found by the last search: 0 when the route came from the cache,
// ROUTE_NONE when none was found.
extern int route_length;

// Whether the search leaves out the regions too far from the goal for the
// levels left (the same routes, lengths and marks, found sooner); a seam
// for the test that holds the two searches equal.
extern bool route_search_pruning;
// Clears the route-search mark of every region of the table.
void route_clear_marks();
// A cached route for the pair (one more reference) or a new one of at most
// limit - 1 hops (one reference, at the head of the cache); null when none.
// Callers clear the marks first. `label` starts the debug log line.
route* route_search(region* from, region* to, const char* label, int limit);
// Clears the marks and searches with the ordinary limit and no label.
route* route_find(region* from, region* to);
// Drops one reference; the last one frees the route (and clears the
// player's current route when it was this one).
void route_release(route* r);
// Frees every cached route whatever its references (a saved game loads).
void route_cache_free();
// The object standing at a hop's link site, or null.
dynamic* route_hop_object(const route_hop& hop);

// The object to fly to next on the route from `from` to `to`, or null when
// there is no route. With a route, obj's route region becomes `from` and its
// route step 0.
dynamic* route_next_hop_object(dynamic* obj, region* from, region* to);

// The nearest object by route of one of the three definition kinds, in the
// world, not dead, neither side hostile and not the command craft, in a
// loaded space region; an object in obj's own system is taken at once.
dynamic* route_nearest_base(dynamic* obj, int kind1, int kind2, int kind3);

// Plots the player's route from region `from` to the star system named
// `system` (its key is the name upper-cased with "Z" after it); navigation
// says whether a route was found.
void route_plot_to_system(region* from, const char* system);
