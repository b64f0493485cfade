#pragma once
// The asteroid fields of loaded regions: the ball of a field site is cut into
// a 32 x 32 x 32 grid of cells and only the cells near the camera exist, each
// made again with the same rocks from its number. A rock something hits is
// promoted to a full object of the region.

#include <cstdint>

#include "engine/math/vecmath.h"

struct region;
struct region_site;
struct object_header;
struct shot;
struct dynamic;
struct xform3d;

// One built cell of a field, on its region's cell list (newest first).
struct AsteroidCell {
    AsteroidCell* next = nullptr;
    region* owner = nullptr;
    region_site* site = nullptr;
    vec3d corner;                 // world position of the cell's lower corner
    int32_t code = 0;             // x + 32 y + 1,024 z
    int32_t count = 0;            // asteroid slots
    shot** asteroids = nullptr;   // null entries: outside the ball, made already, promoted or gone
    int32_t stamp = 0;            // cell clock when the camera last came near
    uint8_t expire = 0;

    // Fills the cell with the rocks its code gives; the caller's random
    // sequence goes on as if nothing had been drawn but one number.
    void Build(region* r, int32_t cell_code, region_site* field);
    // Marks the cell's own rocks removed and lets their records go.
    void Destroy();
    ~AsteroidCell() { Destroy(); }
};

// Grid size and the values of the two definition patterns.
constexpr int ASTEROID_GRID = 32;
// A field whose site object is smaller than this is not used (its cells
// would be less than a unit across).
constexpr float ASTEROID_FIELD_MIN_RADIUS = 8.0f;
// Registration records of field rocks: still owned by their cell.
constexpr uint32_t ASTEROID_RECORD_FLAGS = 0xA0, ASTEROID_RECORD_OWNED = 0x80;

// The cell clock (ms) and its reset at start-up.
extern int32_t asteroid_cells_clock;
void asteroid_cells_clock_reset();
// Builds or touches the cells around the camera point of the frame.
void asteroid_field_draw(region* r, vec3d anchor, const xform3d* camera);
// A new rock of a cell, or null (no asteroid definitions, or made already).
shot* asteroid_field_spawn(int32_t code, int32_t index, region* r, vec3d position, region_site* site);
// Ages the cells by the elapsed ms and frees those not visited for long
// (all of them when `forced` is set or the clock wraps).
void asteroid_cells_expire(uint32_t elapsed_ms, int forced);
// The cells of the object's region forget it.
void asteroid_cells_forget_object(const object_header* obj);
// Turns a hit rock into a full object of the same definition that outlives
// its cell; the rock is left to the region's purge.
dynamic* asteroid_promote(shot* rock);
// Frees the cells of a region being unloaded, before its shots go.
void asteroid_cells_release_region(region* r);
// The first asteroid definition (-1 until found; forgotten when it fails).
int asteroid_first_definition();
