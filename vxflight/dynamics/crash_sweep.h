#pragma once
// The broad phase of the collision pass: an index over one box per entry of
// the pass's span copy that answers which entries' boxes may overlap a query
// box, in list order. The pass widens each span by its share of the reach of
// its tests, so two boxes that do not overlap belong to a pair no test can
// join; it still applies its own exact test to every entry the index gives.
//
// Entries are binned by the cell of their low corner in a uniform grid whose
// cell is as large as the boxes (at most four times their median size);
// larger boxes (stations and carriers among fighters) go to a second and a
// third grid of cells eight and sixty-four times as large. Boxes larger
// still, boxes that moved out of their cell since the grids were built and
// boxes with coordinates a grid cannot hold are kept on a short list that
// every query reads; when it grows long the grids are built again.
// When the span of the boxes holds at most 8 cells for each entry (32 while
// that is at most 64 Ki cells), the grids are dense arrays and a query reads
// each row of cells as one run; otherwise a table holds the cells that hold
// entries. Dense cells as fine as the boxes keep a query in a crowded fight
// to a few entries; an empty cell costs a word, read with its row.
// The grids cover the bulk of the boxes (bulk_bounds): the few far from
// all others are on the short list from the start.
// A query that would cover more cells than there are entries, or that finds
// a quarter of all entries (everything bunched in one spot), tells the
// caller to walk every entry instead: nothing is passed over then, and the
// walk costs what the plain pass does.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

struct sweep_box {
    double lo[3];
    double hi[3];
};

// The bounds of the bulk of some points: per axis the values from the t-th
// least to the t-th greatest (t = n/128 + 1), widened by their own spread on
// both sides; `inside` tells whether a point lies within them on every axis.
// A grid over the bulk keeps its cells fine when a few points lie far off
// (an object thrown out of the world), and those few are kept apart. Below
// 16 points, and when more than 4 + n/128 points lie outside, the bounds
// hold every point.
struct bulk_bounds {
    double low[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    double high[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};

    // Points given by point(i, axis) for i < n, every one finite.
    template <typename Point>
    void measure(size_t n, Point&& point, std::vector<double>* scratch);
    bool inside(const double p[3]) const
    {
        for (int k = 0; k < 3; ++k)
            if (!(p[k] >= low[k] && p[k] <= high[k]))
                return false;
        return true;
    }
};

class sweep_index {
public:
    // Takes the boxes of entries 0 .. n-1 (the span copy's order).
    void build(const std::vector<sweep_box>& boxes);
    // Entry e's box changed.
    void update(uint32_t e, const sweep_box& box);
    // The entries from `first` on whose boxes may overlap q, ascending, into
    // out. False: walk every entry from `first` on instead.
    bool query(const sweep_box& q, uint32_t first, std::vector<uint32_t>* out) const;

    size_t size() const { return boxes_.size(); }
    // Changes with every build and update: a query's answer holds while the
    // version does.
    uint64_t version() const { return version_; }
    // Entries on the list that every query reads (for the tests).
    size_t loose_count() const { return loose_.size(); }
    // Whether the grids are dense arrays (for the tests).
    bool dense() const { return dense_; }
    // The edge of the finest cells (for the tests).
    double cell_size() const { return size_[0]; }
    // Whether a level's cells are read through the bits of its held cells
    // (for the tests).
    bool held_bits() const
    {
        return !dense_ && std::any_of(std::begin(occupied_), std::end(occupied_),
                                      [](const occupancy& o) { return o.on; });
    }

private:
    struct cell {
        uint64_t key;
        uint32_t begin;
        uint32_t end;
    };
    static constexpr uint64_t NO_CELL = ~uint64_t{0};

    void rebuild();
    uint64_t cell_of(const sweep_box& b) const;
    const cell* find(uint64_t key) const;
    // The entries binned in one dense grid (cell_start_ over by_cell_).
    void bin_dense();

    std::vector<sweep_box> boxes_;
    uint64_t version_ = 0;
    std::vector<uint64_t> home_;       // each entry's cell, or NO_CELL: on the loose list
    std::vector<uint32_t> loose_;
    std::vector<uint32_t> by_cell_;    // entries sorted by cell, then by list order
    // The box and entry of each place of by_cell_, where a query reads them
    // one after the other; the entry is GONE once it left its cell.
    struct binned {
        sweep_box box;
        uint32_t entry;
    };
    static constexpr uint32_t GONE = ~uint32_t{0};
    std::vector<binned> binned_;
    std::vector<uint32_t> place_;      // each binned entry's place in binned_
    void copy_binned();
    std::vector<cell> table_;          // open addressing, a power of two in size
    // A bit for each of HELD_BITS times as many hashes as the table has
    // slots, set for every cell that holds entries: most cells a query
    // covers hold none, and this small array answers for them without a
    // read of the table.
    static constexpr uint64_t HELD_BITS = 4;
    std::vector<uint64_t> held_;
    std::vector<double> scratch_;
    std::vector<uint32_t> finite_;     // the entries with finite boxes
    std::vector<std::pair<uint64_t, uint32_t>> keyed_;
    // Boxes up to the edge of a level's cells are binned at the first level
    // that holds them; each level's cells are eight times those below.
    static constexpr int LEVELS = 3;
    double origin_[3] = {};            // the low corner of cell (0, 0, 0)
    double size_[LEVELS] = {};         // the cells' edge
    double inverse_[LEVELS] = {};
    size_t level_count_[LEVELS] = {};
    // Per level and axis the widest box binned there since the build: a
    // query reaches that far below its own low corner for the entries whose
    // boxes may overlap it (boxes in a fight are far narrower than a cell
    // whose row would be read).
    double reach_[LEVELS][3] = {};
    int level_of(uint64_t home) const;
    void widen_reach(int level, const sweep_box& b);
    // When the boxes' span holds few enough cells the levels are dense
    // arrays of cells (each level's cells numbered from its base, z fastest)
    // instead of a table of the cells that hold entries.
    bool dense_ = false;
    int64_t dims_[LEVELS][3] = {};
    uint64_t base_[LEVELS + 1] = {};
    std::vector<uint32_t> cell_start_; // dense: cells + 2 (the last is spare)
    // For each level whose held cells lie within a span of at most
    // OCCUPIED_LIMIT cells, a bit for every cell of that span (z fastest),
    // set where the cell holds entries: a query reads a row of cells as a
    // word or two of bits and looks in the table only for the cells set.
    static constexpr uint64_t OCCUPIED_LIMIT = uint64_t{1} << 23;
    struct occupancy {
        bool on = false;
        int64_t low[3] = {};
        int64_t count[3] = {};
        std::vector<uint64_t> bits;
    };
    occupancy occupied_[LEVELS];
    void mark_occupied();
    // Looks in the table for a cell known to hold entries.
    const cell* find_held(uint64_t key) const;
};

template <typename Point>
void bulk_bounds::measure(size_t n, Point&& point, std::vector<double>* scratch)
{
    for (int k = 0; k < 3; ++k) {
        low[k] = -HUGE_VAL;
        high[k] = HUGE_VAL;
    }
    if (n < 16)
        return;
    const size_t t = n / 128 + 1;
    double bulk_low[3], bulk_high[3];
    for (int k = 0; k < 3; ++k) {
        scratch->clear();
        for (size_t i = 0; i < n; ++i)
            scratch->push_back(point(i, k));
        const auto least = scratch->begin() + std::ptrdiff_t(t - 1);
        std::nth_element(scratch->begin(), least, scratch->end());
        const double a = *least;
        // Past the t-th least every value is at least as great (n >= 2t).
        const auto greatest = scratch->end() - std::ptrdiff_t(t);
        std::nth_element(least + 1, greatest, scratch->end());
        const double b = *greatest;
        bulk_low[k] = a - (b - a);
        bulk_high[k] = b + (b - a);
    }
    size_t outside = 0;
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            const double v = point(i, k);
            if (!(v >= bulk_low[k] && v <= bulk_high[k])) {
                ++outside;
                break;
            }
        }
    if (outside == 0 || outside > 4 + n / 128)
        return;
    for (int k = 0; k < 3; ++k) {
        low[k] = bulk_low[k];
        high[k] = bulk_high[k];
    }
}
