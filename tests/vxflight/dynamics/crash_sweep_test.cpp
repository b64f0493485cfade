// The broad-phase index of the collision pass: whatever the boxes, a query
// that answers gives every entry whose box is not apart from the query's, in
// list order from the first entry asked for; a query that cannot pass over
// much tells the caller to walk every entry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "vxflight/dynamics/crash_sweep.h"

namespace {

sweep_box box_at(double x, double y, double z, double half)
{
    return {{x - half, y - half, z - half}, {x + half, y + half, z + half}};
}

bool overlaps(const sweep_box& a, const sweep_box& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.hi[k] < b.lo[k] || b.hi[k] < a.lo[k])
            return false;
    return true;
}

struct Scene {
    const char* name;
    int count;
    double spread;     // the cube the centres lie in
    double offset;     // added to every coordinate
    int huge_every;    // every n-th box is a hundred times larger (0: none)
    bool dense = false;  // the boxes' span holds few enough cells for dense grids
    int far = 0;         // boxes thrown far off (out of the world), kept apart
    bool bits = false;   // few enough cells between the held ones for bits of each
    bool craft = false;  // boxes of 4 to 6 (huge: eight times that), as a fleet's shot boxes
};

class SweepIndex {
public:
    std::mt19937 rng{7};
    std::vector<sweep_box> boxes;
    sweep_index index;

    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }

    sweep_box random_box(const Scene& s, int i)
    {
        const bool huge = s.huge_every && i % s.huge_every == 0;
        const double half = s.craft ? (huge ? 8.0 : 1.0) * uniform(4.0, 6.0) : (huge ? 100.0 : 1.0) * uniform(2.0, 20.0);
        return box_at(s.offset + uniform(0, s.spread), s.offset + uniform(0, s.spread),
                      s.offset + uniform(0, s.spread), half);
    }

    // Every query over every entry: the answer holds all overlapping boxes,
    // ascending, none before `first`. Returns how many queries answered.
    int check_all(const Scene& s)
    {
        std::vector<uint32_t> out;
        int answered = 0;
        for (size_t q = 0; q < boxes.size(); ++q) {
            const uint32_t first = static_cast<uint32_t>(q % 3 == 0 ? 0 : q);
            if (!index.query(boxes[q], first, &out))
                continue;
            ++answered;
            EXPECT_TRUE(std::is_sorted(out.begin(), out.end())) << s.name;
            std::vector<uint32_t> expected;
            for (uint32_t e = first; e < boxes.size(); ++e)
                if (overlaps(boxes[e], boxes[q]))
                    expected.push_back(e);
            std::vector<uint32_t> found;
            for (uint32_t e : out) {
                EXPECT_GE(e, first) << s.name;
                if (overlaps(boxes[e], boxes[q]))
                    found.push_back(e);
            }
            EXPECT_EQ(found, expected) << s.name << " query " << q;
        }
        return answered;
    }

    void run(const Scene& s)
    {
        for (int i = 0; i < s.count; ++i)
            boxes.push_back(random_box(s, i));
        for (int i = 0; i < s.far; ++i)
            boxes[size_t(i * 97 % s.count)] = box_at(1.5e9 * (i + 1), -3.0e8 * i, 0.0, 5.0);
        index.build(boxes);
        EXPECT_EQ(index.loose_count(), size_t(s.far)) << s.name << ": every box but the far ones has a cell";
        EXPECT_EQ(index.dense(), s.dense) << s.name;
        EXPECT_EQ(index.held_bits(), s.bits) << s.name;
        if (s.far > 0) {
            EXPECT_LT(index.cell_size(), 1000.0) << s.name << ": the cells are as fine as the bulk needs";
        }
        const int answered = check_all(s);
        if (s.spread >= 1000.0 && s.count >= 100) {
            EXPECT_GT(answered, s.count / 2) << s.name << ": a spread scene is answered from the grid";
        }
        // Boxes moved after the build, some far, some within their cell,
        // enough to build the grids again on the way.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < s.count; i += 3) {
                sweep_box b = i % 2 ? random_box(s, i) : boxes[i];
                if (i % 2 == 0)
                    for (int k = 0; k < 3; ++k) {
                        b.lo[k] += 0.5;
                        b.hi[k] += 0.5;
                    }
                boxes[i] = b;
                index.update(static_cast<uint32_t>(i), b);
            }
            check_all(s);
        }
    }
};

TEST(SweepIndexScenes, GiveEveryOverlappingEntryInListOrder)
{
    const Scene scenes[] = {
        {"spread", 2000, 20000.0, 0.0, 0},
        {"spread far from the origin", 1000, 20000.0, 1e12, 0},
        {"stations among craft", 1000, 20000.0, -5e4, 50, false, 0, true},
        {"a few", 5, 5000.0, 0.0, 0, false, 0, true},
        {"bunched", 1000, 10.0, 0.0, 0, true},
        {"crowded", 2000, 400.0, 0.0, 0, true},
        {"crowded far from the origin", 1000, 300.0, 1e12, 0, true},
        {"stations among crowded craft", 2000, 600.0, -5e4, 50, true},
        {"spread, a few far off", 2000, 20000.0, 0.0, 0, false, 3},
        {"crowded, a few far off", 2000, 400.0, 0.0, 0, true, 5},
        {"craft among carriers", 2000, 6000.0, 0.0, 20, false, 0, true, true},
        {"craft among carriers far from the origin", 2000, 6000.0, 1e12, 20, false, 0, true, true},
        {"craft among carriers, a few far off", 2000, 6000.0, 0.0, 20, false, 4, true, true},
    };
    for (const Scene& s : scenes) {
        SweepIndex t;
        t.run(s);
    }
}

TEST(SweepIndexEdges, BunchedQueriesAskForTheWholeWalk)
{
    std::vector<sweep_box> boxes(500, box_at(3.0, 4.0, 5.0, 10.0));
    sweep_index index;
    index.build(boxes);
    std::vector<uint32_t> out;
    EXPECT_FALSE(index.query(boxes[0], 0, &out));
    // A query clear of the bunch is still answered, and empty.
    EXPECT_TRUE(index.query(box_at(1000.0, 0.0, 0.0, 10.0), 0, &out));
    EXPECT_TRUE(out.empty());
}

TEST(SweepIndexEdges, BoxesWithoutFiniteCoordinatesAreNeverPassedOver)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<sweep_box> boxes;
    for (int i = 0; i < 200; ++i)
        boxes.push_back(box_at(100.0 * i, 0.0, 0.0, 5.0));
    boxes[10] = box_at(5000.0, 0.0, 0.0, 5.0);
    boxes[10].lo[1] = nan;
    boxes[20].hi[0] = inf;
    boxes[30] = box_at(nan, nan, nan, 1.0);
    sweep_index index;
    index.build(boxes);
    std::vector<uint32_t> out;
    ASSERT_TRUE(index.query(box_at(5000.0, 0.0, 0.0, 5.0), 0, &out));
    EXPECT_EQ(out, (std::vector<uint32_t>{10, 20, 30, 50}));
    // Moved to a NaN position after the build.
    index.update(60, box_at(nan, 0.0, 0.0, 5.0));
    ASSERT_TRUE(index.query(box_at(5000.0, 0.0, 0.0, 5.0), 0, &out));
    EXPECT_EQ(out, (std::vector<uint32_t>{10, 20, 30, 50, 60}));
    // A query that is not finite walks everything.
    EXPECT_FALSE(index.query(box_at(nan, 0.0, 0.0, 5.0), 0, &out));
}

TEST(SweepIndexEdges, EmptyIndexAnswersNothing)
{
    sweep_index index;
    index.build({});
    std::vector<uint32_t> out{1, 2};
    EXPECT_TRUE(index.query(box_at(0.0, 0.0, 0.0, 1.0), 0, &out));
    EXPECT_TRUE(out.empty());
}

}  // namespace
