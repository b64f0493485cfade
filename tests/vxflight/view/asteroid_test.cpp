// The asteroid field of the demo universe's "VEGA BELT": the cells round
// the camera, the same rocks from a cell built again (but the promoted
// ones), the definition patterns, the ageing limits, the caller's random
// sequence, and a promoted rock that outlives its cell.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "host/win/crand.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/view/asteroid.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

class AsteroidField : public demo_archive::World {
protected:
    AsteroidField() : World("AsteroidField", false) {}
    void SetUp() override
    {
        World::SetUp();
        if (HasFatalFailure()) return;
        restart();
        for (int i = 0; i < region_count; ++i)
            if (std::strcmp(region_table[i].key, "VEGAZ") == 0) vega = &region_table[i];
        ASSERT_NE(vega, nullptr);
        for (int s = 0; s < vega->site_count; ++s)
            if (vega->sites[s].type == 10) belt = &vega->sites[s];
        ASSERT_NE(belt, nullptr);
        ASSERT_NE(belt->object, nullptr);
        asteroid_cells_clock_reset();
        xform3d_reset(&view);
    }
    void TearDown() override
    {
        asteroid_cells_expire(0, 1);
        World::TearDown();
    }
    AsteroidCell* cells() const { return static_cast<AsteroidCell*>(vega->asteroid_cells); }
    std::vector<AsteroidCell*> cell_list() const
    {
        std::vector<AsteroidCell*> v;
        for (AsteroidCell* c = cells(); c; c = c->next) v.push_back(c);
        return v;
    }
    // The camera at a point given in cells from the field's lower corner.
    vec3d at_cell(double x, double y, double z) const
    {
        const double R = belt->object->radius, c = R / 16.0;
        const vec3d& o = belt->object->position;
        return {o.x - R + x * c, o.y - R + y * c, o.z - R + z * c};
    }
    // Where and what the rocks of a cell are.
    using Rock = std::tuple<int, double, double, double, int>;
    std::vector<Rock> rocks(const AsteroidCell* cell) const
    {
        std::vector<Rock> v;
        for (int i = 0; i < cell->count; ++i)
            if (shot* s = cell->asteroids[i])
                v.emplace_back(i, s->position.x, s->position.y, s->position.z, s->def_index);
        return v;
    }
    // The camera in the centre cell; the belt's inner 20 % are opened for it.
    vec3d centre()
    {
        belt->inner_band = 0;
        return at_cell(16.5, 16.5, 16.5);
    }
    AsteroidCell* find(int code) const
    {
        for (AsteroidCell* c = cells(); c; c = c->next)
            if (c->code == code) return c;
        return nullptr;
    }
    region* vega = nullptr;
    region_site* belt = nullptr;
    xform3d view;
};

TEST_F(AsteroidField, TheCellsRoundTheCameraInTheCentreCell)
{
    // The belt of the demo data is a real field: tens of thousands across.
    EXPECT_GE(belt->object->radius, 10000.0f);
    asteroid_field_draw(vega, centre(), &view);
    const std::vector<AsteroidCell*> built = cell_list();
    EXPECT_EQ(built.size(), 125u) << "no renderer: every candidate counts as seen";
    int with_rocks = 0;
    for (const AsteroidCell* c : built) {
        for (int shift : {0, 5, 10}) {
            EXPECT_GE((c->code >> shift) & 31, 14);
            EXPECT_LE((c->code >> shift) & 31, 18);
        }
        EXPECT_EQ(c->count, 8);
        with_rocks += !rocks(c).empty();
    }
    EXPECT_GT(with_rocks, 100) << "the centre of the ball is full of rocks";
    // The newest cell is first: the last of the walk (dz, dx, dy all +2).
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built.front()->code, 18 + 18 * 32 + 18 * 1024);
    // A second frame only touches them.
    asteroid_cells_expire(40, 0);
    asteroid_field_draw(vega, centre(), &view);
    EXPECT_EQ(cell_list().size(), 125u);
    EXPECT_EQ(cells()->stamp, 40);
}

TEST_F(AsteroidField, CellZeroIsNeverBuiltAndOutsideTheBandNothingIs)
{
    // The grid's corner: only 27 candidates lie inside it; cell 0 is left out.
    // The camera must be inside the band, so the site's band is widened.
    const int16_t outer = belt->outer_band;
    belt->outer_band = 200;
    asteroid_field_draw(vega, at_cell(0.5, 0.5, 0.5), &view);
    EXPECT_EQ(cell_list().size(), 26u);
    EXPECT_EQ(find(0), nullptr);
    belt->outer_band = outer;
    asteroid_cells_expire(0, 1);
    // Nearer the centre than the inner 20 % no field is active.
    asteroid_field_draw(vega, belt->object->position, &view);
    EXPECT_EQ(cells(), nullptr);
    // Nor is one whose object is too small to make cells of (modulo zero).
    const float radius = belt->object->radius;
    belt->object->radius = 7.5f;
    vec3d near_it = belt->object->position;
    near_it.x += 5.0;
    asteroid_field_draw(vega, near_it, &view);
    EXPECT_EQ(cells(), nullptr);
    belt->object->radius = radius;
}

TEST_F(AsteroidField, ACellBuiltAgainGivesTheSameRocksButThePromotedOnes)
{
    // The table of random unit directions is filled from the generator on
    // its first use, which a game has made long before it reaches a field;
    // filled inside the first build it would draw that build's numbers.
    vec3d unit;
    vec3d_random_unit(&unit);
    const int code = 15 + 17 * 32 + 16 * 1024;
    // On the region's list, as the field pass puts it, so that the cell
    // hears of the promotion.
    AsteroidCell* cell = new AsteroidCell;
    cell->Build(vega, code, belt);
    vega->asteroid_cells = cell;
    const std::vector<Rock> first = rocks(cell);
    ASSERT_GE(first.size(), 2u);
    // Every rock lies in the ball and within twice the cell size of the corner.
    const double c = belt->object->radius / 16.0;
    for (int i = 0; i < cell->count; ++i) {
        const shot* s = cell->asteroids[i];
        if (!s) continue;
        EXPECT_TRUE(s->flags & SHOTFLAG_ROCK);
        EXPECT_EQ(s->region_ptr, vega);
        for (double d : {s->position.x - cell->corner.x, s->position.y - cell->corner.y,
                         s->position.z - cell->corner.z}) {
            EXPECT_GE(d, 0.0);
            EXPECT_LT(d, 2 * c);
        }
        ASSERT_NE(s->surface, nullptr);
        EXPECT_EQ(s->surface->flags, ASTEROID_RECORD_FLAGS);
        EXPECT_EQ(s->surface->id, code);
        EXPECT_EQ(s->surface->key, i);
    }
    // Promote one, free the cell, build it again.
    const int promoted_index = std::get<0>(first[0]);
    shot* rock = cell->asteroids[promoted_index];
    dynamic* d = asteroid_promote(rock);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(cell->asteroids[promoted_index], nullptr) << "the cell forgets the promoted rock";
    vega->asteroid_cells = nullptr;
    delete cell;
    region_purge(vega, 0);
    cell = new AsteroidCell;
    cell->Build(vega, code, belt);
    std::vector<Rock> again = rocks(cell);
    std::vector<Rock> expected(first.begin() + 1, first.end());
    EXPECT_EQ(again, expected);
    delete cell;
    region_purge(vega, 0);
}

TEST_F(AsteroidField, APromotedRockKeepsItsDefinitionPlaceAndMotionAndOutlivesItsCell)
{
    asteroid_field_draw(vega, centre(), &view);
    shot* rock = nullptr;
    for (AsteroidCell* c = cells(); c && !rock; c = c->next)
        for (int i = 0; i < c->count && !rock; ++i) rock = c->asteroids[i];
    ASSERT_NE(rock, nullptr);
    rock->velocity = vec3d{3.0, -2.0, 1.0};
    const vec3d place = rock->position;
    const int def = rock->def_index;
    tio_record* rec = rock->surface;
    dynamic* d = asteroid_promote(rock);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->def_index, def);
    EXPECT_EQ(d->position.x, place.x);
    EXPECT_EQ(d->position.y, place.y);
    EXPECT_EQ(d->position.z, place.z);
    EXPECT_EQ(d->velocity.x, 3.0);
    EXPECT_EQ(d->velocity.y, -2.0);
    EXPECT_EQ(rec->object, d);
    EXPECT_EQ(rec->flags & ASTEROID_RECORD_OWNED, 0u);
    EXPECT_TRUE(rec->flags & TIO_CREATED);
    EXPECT_LT(rock->life_ms, 0) << "the rock is left to the purge";
    // All cells go; the promoted object stays in the region.
    asteroid_cells_expire(0, 1);
    region_purge(vega, 0);
    EXPECT_EQ(cells(), nullptr);
    bool listed = false;
    for (object_header* h = vega->objects; h; h = h->next) listed |= h == d;
    EXPECT_TRUE(listed);
    EXPECT_EQ(vega->shots == nullptr || !(vega->shots->flags & SHOTFLAG_ROCK), true) << "the cells' rocks are gone";
    // The record stays and blocks the rock from being made again.
    EXPECT_EQ(region_find_tio(vega, rec->id, rec->key), rec);
    EXPECT_EQ(asteroid_field_spawn(rec->id, rec->key, vega, place, belt), nullptr);
}

TEST_F(AsteroidField, EachSiteTypeDrawsOnlyFromItsPattern)
{
    const int first = asteroid_first_definition();
    ASSERT_GE(first, 0);
    const std::set<int> debris{4, 5, 10, 11, 14, 15, 16, 17, 22, 23};
    const std::set<int> rocks_pattern{1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 15, 18, 19, 20, 21, 24};
    for (int type : {10, 7}) {
        SCOPED_TRACE(type);
        belt->type = int16_t(type);
        std::set<int> seen;
        for (int code = 1; code < 400; code += 7) {
            AsteroidCell cell;
            cell.Build(vega, 16 + 16 * 32 + 16 * 1024 + code % 3, belt);
            for (int i = 0; i < cell.count; ++i)
                if (cell.asteroids[i]) seen.insert(cell.asteroids[i]->def_index - first + 1);
            cell.Destroy();
            region_purge(vega, 0);
        }
        const std::set<int>& pattern = type == 10 ? debris : rocks_pattern;
        for (int v : seen) EXPECT_TRUE(pattern.count(v)) << v;
    }
    belt->type = 10;
}

TEST_F(AsteroidField, ABuildLeavesTheCallersSequenceReseededWithItsFirstDraw)
{
    crt_srand(5);
    const int r0 = crt_rand();
    crt_srand(unsigned(r0));
    const int after = crt_rand();
    crt_srand(5);
    AsteroidCell cell;
    cell.Build(vega, 16 + 16 * 32 + 16 * 1024, belt);
    EXPECT_EQ(crt_rand(), after);
    cell.Destroy();
    region_purge(vega, 0);
}

TEST_F(AsteroidField, CellsNotTouchedWithinTheLimitAreFreed)
{
    struct Case {
        uint32_t frame_ms;
        int32_t limit;
    } cases[] = {{20, 5000}, {200, 1000}, {0, 1000}, {50, 2000}};
    for (const Case& c : cases) {
        for (int past = 0; past <= 1; ++past) {
            SCOPED_TRACE(testing::Message() << c.frame_ms << " ms, past " << past);
            asteroid_cells_clock_reset();
            asteroid_field_draw(vega, centre(), &view);
            ASSERT_NE(cells(), nullptr);
            // The frame brings the clock to the limit or one past it.
            asteroid_cells_clock = c.limit + past - int32_t(c.frame_ms);
            asteroid_cells_expire(c.frame_ms, 0);
            EXPECT_EQ(cells() == nullptr, past == 1);
            asteroid_cells_expire(0, 1);
            region_purge(vega, 0);
            EXPECT_EQ(cells(), nullptr);
        }
    }
    // A clock that wraps frees every cell.
    asteroid_field_draw(vega, centre(), &view);
    asteroid_cells_clock = INT32_MAX - 5;
    for (AsteroidCell* c = cells(); c; c = c->next) c->stamp = asteroid_cells_clock;
    asteroid_cells_expire(10, 0);
    EXPECT_EQ(asteroid_cells_clock, 0);
    EXPECT_EQ(cells(), nullptr);
}

TEST_F(AsteroidField, AShortDefinitionTableMakesNoRocks)
{
    const int first = asteroid_first_definition();
    ASSERT_GE(first, 0);
    const int count = object_def_count;
    // Fewer than 24 definitions from the first asteroid one: the pattern
    // values would leave the table.
    object_def_count = first + 23;
    AsteroidCell cell;
    cell.Build(vega, 16 + 16 * 32 + 16 * 1024, belt);
    for (int i = 0; i < cell.count; ++i) EXPECT_EQ(cell.asteroids[i], nullptr);
    object_def_count = count;
    EXPECT_EQ(asteroid_first_definition(), first) << "the search is made again";
}

}  // namespace
