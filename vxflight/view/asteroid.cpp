// The asteroid fields: the cells around the camera are built on demand from
// their numbers (the cell code seeds the one random generator, which is put
// back afterwards), aged by the main loop and freed with their rocks. The
// rocks are shots of the region; the collision pass promotes one it hits.
// Drawing and moving the rocks is the region's business, as for any shot.
#include "vxflight/view/asteroid.h"

#include <new>
#include <strings.h>

#include "engine/graphics/displaydevice.h"
#include "engine/math/matrix4.h"
#include "host/win/crand.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/scene.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

int32_t asteroid_cells_clock = 0;

namespace {

// The definition offsets (v - 1 from the first asteroid definition) of the
// two patterns: debris fields (type 10) and every other field.
constexpr int PATTERN_DEBRIS[10] = {4, 5, 10, 11, 14, 15, 16, 17, 22, 23};
constexpr int PATTERN_ROCKS[16] = {1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 15, 18, 19, 20, 21, 24};
constexpr int ASTEROID_DEFINITIONS = 24;
constexpr int16_t SITE_DEBRIS_FIELD = 10;
constexpr const char* FIRST_ASTEROID_MODEL = "ASTEROID1.3D";

int first_asteroid_def = -1;

AsteroidCell*& cell_list(region* r)
{
    return reinterpret_cast<AsteroidCell*&>(r->asteroid_cells);
}

float field_radius(const region_site* site)
{
    return site && site->object ? site->object->radius : 0.0f;
}

}  // namespace

int asteroid_first_definition()
{
    // The table may have been loaded again since the search: a kept index
    // is used only while it still names the first asteroid model.
    if (first_asteroid_def >= 0 && (first_asteroid_def + ASTEROID_DEFINITIONS > object_def_count ||
                                    strcasecmp(objdef_model_file(first_asteroid_def), FIRST_ASTEROID_MODEL) != 0))
        first_asteroid_def = -1;
    if (first_asteroid_def < 0) {
        const int first = objdef_find_model(FIRST_ASTEROID_MODEL);
        // Every pattern value must stay inside the table.
        if (first >= 0 && first + ASTEROID_DEFINITIONS <= object_def_count)
            first_asteroid_def = first;
    }
    return first_asteroid_def;
}

void asteroid_cells_clock_reset()
{
    asteroid_cells_clock = 0;
}

void AsteroidCell::Build(region* r, int32_t cell_code, region_site* field)
{
    next = nullptr;
    owner = r;
    site = field;
    code = cell_code;
    stamp = asteroid_cells_clock;
    expire = 0;
    const double R = field_radius(field);
    const double c = R / 16.0;
    const vec3d& centre = field->object->position;
    corner = vec3d{centre.x + ((code & 31) - 16) * c, centre.y + (((code >> 5) & 31) - 16) * c,
                   centre.z + (((code >> 10) & 31) - 16) * c};

    const int r0 = crt_rand();
    crt_srand(static_cast<unsigned>(code));
    count = field->value_68 > 0 ? field->value_68 : 0;
    asteroids = count > 0 ? new (std::nothrow) shot*[size_t(count)]() : nullptr;
    if (count > 0 && !asteroids)
        alloc_failed("Horizon", __LINE__);
    const int m = int(2.0 * c);
    for (int i = 0; i < count; ++i) {
        vec3d p;
        p.x = corner.x + crt_rand() % m;
        p.y = corner.y + crt_rand() % m;
        p.z = corner.z + crt_rand() % m;
        vec3d d;
        vec3d_sub(&d, &p, &centre);
        asteroids[i] = vec3d_within(&d, float(R)) ? asteroid_field_spawn(code, i, r, p, field) : nullptr;
    }
    crt_srand(static_cast<unsigned>(r0));
}

void AsteroidCell::Destroy()
{
    for (int i = 0; asteroids && i < count; ++i) {
        shot* s = asteroids[i];
        asteroids[i] = nullptr;
        if (!s)
            continue;
        // The record is looked up rather than read through the rock: a
        // region wipe may have freed the region's records already.
        tio_record* rec = owner ? region_find_tio(owner, code, i) : nullptr;
        if (rec && rec->object != s)
            rec = nullptr;
        if (rec && !(rec->flags & ASTEROID_RECORD_OWNED))
            continue;
        s->presence = PRESENCE_REMOVED;
        s->life_ms = -1;
        s->surface = nullptr;
        if (rec)
            region_remove_tio(owner, rec);
    }
    delete[] asteroids;
    asteroids = nullptr;
    count = 0;
}

void asteroid_field_draw(region* r, vec3d anchor, const xform3d* camera)
{
    if (!r)
        return;
    region_site* site = region_asteroid_site_at(r, &anchor);
    if (!site)
        return;
    const float R = field_radius(site);
    // A smaller field would give cells less than a unit across (a rock's
    // place is drawn modulo twice the cell size).
    if (!(R >= ASTEROID_FIELD_MIN_RADIUS))
        return;
    const double c = R / 16.0;
    const float test_radius = float(R * 1.42 / 32.0);
    const vec3d& centre = site->object->position;
    const int ix = int((anchor.x - centre.x) / c + 16.0);
    const int iy = int((anchor.y - centre.y) / c + 16.0);
    const int iz = int((anchor.z - centre.z) / c + 16.0);
    const Matrix4 identity;
    for (int dz = -2; dz <= 2; ++dz)
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const int x = ix + dx, y = iy + dy, z = iz + dz;
                if (x < 0 || x >= ASTEROID_GRID || y < 0 || y >= ASTEROID_GRID || z < 0 || z >= ASTEROID_GRID)
                    continue;
                const vec3d world{centre.x + x * c - R, centre.y + y * c - R, centre.z + z * c - R};
                vec3d view;
                scene_camera_point(&view, &world, camera);
                if (g_renderer &&
                    !g_renderer->IsSphereVisible(identity, Vector4(float(view.x), float(view.y), float(view.z)),
                                                 test_radius, 0.0f))
                    continue;
                const int32_t code = y * 32 + z * 1024 + x;
                if (code == 0)
                    continue;
                AsteroidCell* cell = cell_list(r);
                while (cell && cell->code != code)
                    cell = cell->next;
                if (cell) {
                    cell->stamp = asteroid_cells_clock;
                    continue;
                }
                cell = new (std::nothrow) AsteroidCell;
                if (!cell) {
                    alloc_failed("Horizon", __LINE__);
                    return;
                }
                cell->Build(r, code, site);
                cell->next = cell_list(r);
                cell_list(r) = cell;
            }
}

shot* asteroid_field_spawn(int32_t code, int32_t index, region* r, vec3d position, region_site* site)
{
    const int first = asteroid_first_definition();
    // A region without a scene group keeps no shots.
    if (first < 0 || !r || !r->scene || !site)
        return nullptr;
    // The rock's random values are drawn before the test for a rock made
    // already, so that a blocked slot draws as many numbers as a made one
    // and the rocks after it in its cell keep their places and kinds.
    const int v = site->type == SITE_DEBRIS_FIELD ? PATTERN_DEBRIS[crt_rand() % 10] : PATTERN_ROCKS[crt_rand() % 16];
    vec3d shell, aim, axis;
    vec3d_random_shell(&shell, 2097151.0, 4194303.0, 256);
    const int spin = crt_rand() % 20000 + 10000;
    vec3d_random_unit(&axis);
    const uint32_t turn_z = uint32_t(crt_rand() % 65536) * 65536u;
    const uint32_t turn_y = uint32_t(crt_rand() % 65536) * 65536u;
    if (region_find_tio(r, code, index))
        return nullptr;

    shot* s = new (std::nothrow) shot;
    if (!s) {
        alloc_failed("Horizon", __LINE__);
        return nullptr;
    }
    shot_setup(s, r, first + v - 1, nullptr);
    s->speed = 0.0f;
    // A shot is drawn through its own model instance.
    if (s->group)
        dynamic_create_model(s, settings_optimize_models() ? 1 : 0);
    vec3d_add(&aim, &position, &shell);
    dynamic_place_facing(s, &position, &aim);
    shot_set_spin_rate(s, spin);
    s->motion_work = axis;
    xform3d_rotate_z(&s->orientation, turn_z);
    xform3d_rotate_y(&s->orientation, turn_y);
    s->flags |= SHOTFLAG_ROCK;

    tio_record* rec = new (std::nothrow) tio_record;
    if (!rec) {
        alloc_failed("Horizon", __LINE__);
        delete s;
        return nullptr;
    }
    surface_record_init(rec, code, index, s, ASTEROID_RECORD_FLAGS);
    s->surface = rec;
    region_add_tio(r, rec);
    region_add_shot(r, s);
    return s;
}

void asteroid_cells_expire(uint32_t elapsed_ms, int forced)
{
    asteroid_cells_clock = int32_t(uint32_t(asteroid_cells_clock) + elapsed_ms);
    if (asteroid_cells_clock < 0) {
        asteroid_cells_clock = 0;
        forced = 1;
    }
    int32_t limit = elapsed_ms == 0 ? 1000 : int32_t(100000u / elapsed_ms);
    if (limit < 1000)
        limit = 1000;
    bool marked = false;
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r))
        for (AsteroidCell* cell = cell_list(r); cell; cell = cell->next)
            if (forced || cell->stamp + limit < asteroid_cells_clock) {
                cell->expire = 1;
                marked = true;
            }
    if (!marked)
        return;
    for (region* r = region_loaded_first(); r; r = region_loaded_next(r)) {
        AsteroidCell** link = &cell_list(r);
        while (*link) {
            AsteroidCell* cell = *link;
            if (!cell->expire) {
                link = &cell->next;
                continue;
            }
            *link = cell->next;
            delete cell;
        }
    }
}

void asteroid_cells_release_region(region* r)
{
    if (!r)
        return;
    while (AsteroidCell* cell = cell_list(r)) {
        cell_list(r) = cell->next;
        delete cell;
    }
}

void asteroid_cells_forget_object(const object_header* obj)
{
    if (!obj || !obj->region_ptr)
        return;
    for (AsteroidCell* cell = cell_list(obj->region_ptr); cell; cell = cell->next)
        for (int i = 0; cell->asteroids && i < cell->count; ++i)
            if (cell->asteroids[i] == obj)
                cell->asteroids[i] = nullptr;
}

dynamic* asteroid_promote(shot* rock)
{
    if (!rock || !rock->region_ptr)
        return nullptr;
    region* r = rock->region_ptr;
    dynamic* d = new (std::nothrow) dynamic;
    if (!d) {
        alloc_failed("Horizon", __LINE__);
        return nullptr;
    }
    dynamic_init(d, r, rock->def_index, nullptr, 0);
    d->speed = 0.0f;
    dynamic_halt(d);
    d->race = rock->race;
    d->caste = rock->caste;
    object_moved(d);
    d->velocity = rock->velocity;
    shot_set_spin_rate(d, shot_spin_rate(rock));
    d->motion_work = rock->motion_work;
    d->position = rock->position;
    d->prev_position = rock->position;
    d->snapshot = rock->position;
    d->orientation = rock->orientation;
    tio_record* rec = r->tios;
    while (rec && !(rec == rock->surface && rec->object == rock))
        rec = rec->next;
    if (rec) {
        rec->object = d;
        rec->flags = (rec->flags | TIO_CREATED) & ~ASTEROID_RECORD_OWNED;
    }
    rock->surface = nullptr;
    asteroid_cells_forget_object(rock);
    rock->life_ms = -1;
    if (DebugLog && player_object) {
        player_object->target = d;
        object_moved(player_object);
    }
    region_add_object(r, d, nullptr);
    return d;
}
