#include "vxflight/dynamics/crash_sweep.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int CELL_BITS = 20;
constexpr int64_t CELL_LIMIT = int64_t{1} << CELL_BITS;   // cells per axis
constexpr int LEVEL_SHIFT = 3 * CELL_BITS;

uint64_t cell_key(int level, uint64_t x, uint64_t y, uint64_t z)
{
    return (uint64_t(level) << LEVEL_SHIFT) | (x << (2 * CELL_BITS)) | (y << CELL_BITS) | z;
}

bool finite_box(const sweep_box& b)
{
    for (int k = 0; k < 3; ++k)
        if (!std::isfinite(b.lo[k]) || !std::isfinite(b.hi[k]))
            return false;
    return true;
}

double extent(const sweep_box& b)
{
    return std::max({b.hi[0] - b.lo[0], b.hi[1] - b.lo[1], b.hi[2] - b.lo[2]});
}

// Written so that a NaN coordinate never makes two boxes apart: the pass
// tests such an entry, so the index must give it.
bool apart(const sweep_box& a, const sweep_box& b)
{
    for (int k = 0; k < 3; ++k)
        if (a.hi[k] < b.lo[k] || b.hi[k] < a.lo[k])
            return true;
    return false;
}

// floor(t) limited to 0 .. limit and to -1 .. limit - 1, for a t that is
// not NaN, without a call to the maths library: for t > 0 the truncation
// is the floor, and a t at or below 0 gives the low limit either way.
int64_t floor_from(double t, double limit)
{
    if (!(t > 0.0))
        return 0;
    return t >= limit ? static_cast<int64_t>(limit) : static_cast<int64_t>(t);
}

int64_t floor_to(double t, double limit)
{
    if (!(t >= 0.0))
        return -1;
    return t >= limit ? static_cast<int64_t>(limit) - 1 : static_cast<int64_t>(t);
}

// Mixes every bit of the key into the low bits that pick the slot (the
// cells of a flat scene differ in only some of the key's bits).
uint64_t hash_of(uint64_t key)
{
    key ^= key >> 30;
    key *= 0xBF58476D1CE4E5B9ull;
    key ^= key >> 27;
    key *= 0x94D049BB133111EBull;
    return key ^ (key >> 31);
}

}  // namespace

void sweep_index::build(const std::vector<sweep_box>& boxes)
{
    ++version_;
    boxes_.assign(boxes.begin(), boxes.end());
    rebuild();
}

void sweep_index::rebuild()
{
    const size_t n = boxes_.size();
    home_.assign(n, NO_CELL);
    loose_.clear();
    by_cell_.clear();
    keyed_.clear();
    scratch_.clear();

    // The cell: as large as the boxes, unless a few are far larger than the
    // rest (those go on the loose list), and large enough for the grid to
    // hold every finite box.
    finite_.clear();
    for (uint32_t e = 0; e < n; ++e)
        if (finite_box(boxes_[e]))
            finite_.push_back(e);
    bulk_bounds bulk;
    bulk.measure(finite_.size(), [&](size_t i, int k) { return boxes_[finite_[i]].lo[k]; }, &scratch_);
    scratch_.clear();
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const uint32_t e : finite_) {
        const sweep_box& b = boxes_[e];
        if (!bulk.inside(b.lo))
            continue;
        scratch_.push_back(extent(b));
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], b.lo[k]);
            high[k] = std::max(high[k], b.lo[k]);
        }
    }
    double size = 1.0, dense_size = 1.0;
    if (!scratch_.empty()) {
        const auto mid = scratch_.begin() + static_cast<std::ptrdiff_t>(scratch_.size() / 2);
        std::nth_element(scratch_.begin(), mid, scratch_.end());
        const double median = *mid;
        const double largest = *std::max_element(scratch_.begin(), scratch_.end());
        // Dense rows cost little to read, so their cells can be as small as
        // nine boxes in ten.
        const auto tenth = scratch_.begin() + static_cast<std::ptrdiff_t>(scratch_.size() * 9 / 10);
        if (tenth > mid)
            std::nth_element(mid + 1, tenth, scratch_.end());
        dense_size = *tenth;
        size = std::min(largest, 4.0 * median);
        for (int k = 0; k < 3; ++k) {
            origin_[k] = low[k];
            size = std::max(size, (high[k] - low[k]) / double(CELL_LIMIT / 2));
            dense_size = std::max(dense_size, (high[k] - low[k]) / double(CELL_LIMIT / 2));
        }
        if (!(size > 0.0) || !std::isfinite(size))
            size = 1.0;
        if (!(dense_size > 0.0) || !std::isfinite(dense_size))
            dense_size = size;
    }
    const auto set_sizes = [&](double edge) {
        for (int level = 0; level < LEVELS; ++level) {
            size_[level] = edge;
            inverse_[level] = 1.0 / edge;
            level_count_[level] = 0;
            for (int k = 0; k < 3; ++k)
                reach_[level][k] = 0.0;
            edge *= 8.0;
        }
    };
    // Dense levels when all of them together have at most 8 cells for each
    // entry, or 32 while their starts fit a core's cache (64 Ki cells), the
    // cells up to eight times as large as the boxes' own; the low corners
    // measured above lie within them.
    dense_ = false;
    for (int grow = 0; grow < 4 && !dense_ && !scratch_.empty(); ++grow) {
        set_sizes(dense_size * double(1 << grow));
        double total = 0.0;
        for (int level = 0; level < LEVELS; ++level) {
            double cells = 1.0;
            for (int k = 0; k < 3; ++k) {
                const double d = std::floor((high[k] - origin_[k]) * inverse_[level]) + 1.0;
                dims_[level][k] = d <= double(CELL_LIMIT) ? static_cast<int64_t>(d) : CELL_LIMIT;
                cells *= d;
            }
            total += cells;
        }
        dense_ = total <= std::max(8.0 * double(n), std::min(32.0 * double(n), 65536.0)) + 64.0;
        base_[0] = 0;
        for (int level = 0; level < LEVELS && dense_; ++level)
            base_[level + 1] = base_[level] + uint64_t(dims_[level][0] * dims_[level][1] * dims_[level][2]);
    }
    if (!dense_)
        set_sizes(size);
    if (dense_) {
        bin_dense();
        return;
    }

    for (uint32_t e = 0; e < n; ++e) {
        home_[e] = cell_of(boxes_[e]);
        if (home_[e] == NO_CELL) {
            loose_.push_back(e);
        } else {
            keyed_.emplace_back(home_[e], e);
            ++level_count_[home_[e] >> LEVEL_SHIFT];
            widen_reach(level_of(home_[e]), boxes_[e]);
        }
    }
    std::sort(keyed_.begin(), keyed_.end());

    size_t cells = 0;
    for (size_t k = 0; k < keyed_.size(); ++k)
        cells += k == 0 || keyed_[k].first != keyed_[k - 1].first;
    size_t slots = 16;
    while (slots < 2 * cells)
        slots *= 2;
    table_.assign(slots, cell{NO_CELL, 0, 0});
    held_.assign(slots * HELD_BITS / 64, 0);
    const uint64_t mask = slots - 1;
    const uint64_t held_mask = slots * HELD_BITS - 1;
    for (size_t k = 0; k < keyed_.size();) {
        size_t end = k;
        while (end < keyed_.size() && keyed_[end].first == keyed_[k].first)
            ++end;
        const uint64_t hash = hash_of(keyed_[k].first);
        held_[(hash & held_mask) >> 6] |= uint64_t{1} << (hash & 63);
        uint64_t slot = hash & mask;
        while (table_[slot].key != NO_CELL)
            slot = (slot + 1) & mask;
        table_[slot] = cell{keyed_[k].first, static_cast<uint32_t>(k), static_cast<uint32_t>(end)};
        k = end;
    }
    for (const auto& [key, e] : keyed_)
        by_cell_.push_back(e);
    mark_occupied();
    copy_binned();
}

void sweep_index::mark_occupied()
{
    constexpr uint64_t coordinate = (uint64_t{1} << CELL_BITS) - 1;
    const auto coordinates = [](uint64_t key, int64_t c[3]) {
        c[0] = int64_t(key >> (2 * CELL_BITS) & coordinate);
        c[1] = int64_t(key >> CELL_BITS & coordinate);
        c[2] = int64_t(key & coordinate);
    };
    int64_t low[LEVELS][3], high[LEVELS][3];
    for (int level = 0; level < LEVELS; ++level)
        for (int k = 0; k < 3; ++k) {
            low[level][k] = CELL_LIMIT;
            high[level][k] = -1;
        }
    for (const auto& [key, e] : keyed_) {
        const int level = int(key >> LEVEL_SHIFT);
        int64_t c[3];
        coordinates(key, c);
        for (int k = 0; k < 3; ++k) {
            low[level][k] = std::min(low[level][k], c[k]);
            high[level][k] = std::max(high[level][k], c[k]);
        }
    }
    for (int level = 0; level < LEVELS; ++level) {
        occupancy& o = occupied_[level];
        o.on = false;
        o.bits.clear();
        if (level_count_[level] == 0)
            continue;
        uint64_t cells = 1;
        for (int k = 0; k < 3; ++k) {
            o.low[k] = low[level][k];
            o.count[k] = high[level][k] - low[level][k] + 1;
            cells = std::min(cells * uint64_t(o.count[k]), OCCUPIED_LIMIT + 1);
        }
        if (cells > OCCUPIED_LIMIT)
            continue;
        o.on = true;
        o.bits.assign((cells + 63) / 64, 0);
    }
    for (const auto& [key, e] : keyed_) {
        occupancy& o = occupied_[key >> LEVEL_SHIFT];
        if (!o.on)
            continue;
        int64_t c[3];
        coordinates(key, c);
        const uint64_t bit =
            uint64_t(((c[0] - o.low[0]) * o.count[1] + (c[1] - o.low[1])) * o.count[2] + (c[2] - o.low[2]));
        o.bits[bit >> 6] |= uint64_t{1} << (bit & 63);
    }
}

void sweep_index::copy_binned()
{
    binned_.resize(by_cell_.size());
    place_.assign(boxes_.size(), GONE);
    for (size_t k = 0; k < by_cell_.size(); ++k) {
        const uint32_t e = by_cell_[k];
        binned_[k] = binned{boxes_[e], e};
        place_[e] = static_cast<uint32_t>(k);
    }
}

uint64_t sweep_index::cell_of(const sweep_box& b) const
{
    if (!finite_box(b))
        return NO_CELL;
    const double e = extent(b);
    int level = 0;
    while (level < LEVELS && e > size_[level])
        ++level;
    if (level == LEVELS)
        return NO_CELL;
    uint64_t c[3];
    for (int k = 0; k < 3; ++k) {
        // floor(v) lies in 0 .. limit - 1 just when v does, and is then its
        // truncation.
        const double v = (b.lo[k] - origin_[k]) * inverse_[level];
        if (!(v >= 0.0 && v < double(dense_ ? dims_[level][k] : CELL_LIMIT)))
            return NO_CELL;
        c[k] = static_cast<uint64_t>(v);
    }
    if (dense_)
        return base_[level] + (c[0] * uint64_t(dims_[level][1]) + c[1]) * uint64_t(dims_[level][2]) + c[2];
    return cell_key(level, c[0], c[1], c[2]);
}

void sweep_index::bin_dense()
{
    // Each cell's count is kept two places on, so that once summed the
    // place after a cell's start is the next place of the cell while
    // binning, and is the start of the next cell when all are binned. Each
    // entry's box and place are written as it is binned.
    const size_t n = boxes_.size();
    cell_start_.assign(base_[LEVELS] + 2, 0);
    size_t count = 0;
    for (uint32_t e = 0; e < n; ++e) {
        home_[e] = cell_of(boxes_[e]);
        if (home_[e] == NO_CELL) {
            loose_.push_back(e);
            continue;
        }
        const int level = level_of(home_[e]);
        ++level_count_[level];
        widen_reach(level, boxes_[e]);
        ++cell_start_[home_[e] + 2];
        ++count;
    }
    uint32_t* start = cell_start_.data();
    for (size_t c = 1, cells = cell_start_.size(); c < cells; ++c)
        start[c] += start[c - 1];
    by_cell_.resize(count);
    binned_.resize(count);
    place_.assign(n, GONE);
    for (uint32_t e = 0; e < n; ++e)
        if (home_[e] != NO_CELL) {
            const uint32_t k = start[home_[e] + 1]++;
            by_cell_[k] = e;
            binned_[k] = binned{boxes_[e], e};
            place_[e] = k;
        }
}

const sweep_index::cell* sweep_index::find(uint64_t key) const
{
    const uint64_t hash = hash_of(key);
    const uint64_t held = hash & (table_.size() * HELD_BITS - 1);
    if (!(held_[held >> 6] >> (held & 63) & 1))
        return nullptr;
    const uint64_t mask = table_.size() - 1;
    for (uint64_t slot = hash & mask;; slot = (slot + 1) & mask) {
        if (table_[slot].key == key)
            return &table_[slot];
        if (table_[slot].key == NO_CELL)
            return nullptr;
    }
}

const sweep_index::cell* sweep_index::find_held(uint64_t key) const
{
    const uint64_t mask = table_.size() - 1;
    for (uint64_t slot = hash_of(key) & mask;; slot = (slot + 1) & mask)
        if (table_[slot].key == key || table_[slot].key == NO_CELL)
            return table_[slot].key == key ? &table_[slot] : nullptr;
}

int sweep_index::level_of(uint64_t home) const
{
    if (!dense_)
        return int(home >> LEVEL_SHIFT);
    int level = 0;
    while (home >= base_[level + 1])
        ++level;
    return level;
}

void sweep_index::widen_reach(int level, const sweep_box& b)
{
    // With room for the rounding of the difference; never past the cell,
    // which holds every box of the level.
    for (int k = 0; k < 3; ++k)
        reach_[level][k] = std::max(reach_[level][k], std::min(size_[level], (b.hi[k] - b.lo[k]) * (1.0 + 1e-6)));
}

void sweep_index::update(uint32_t e, const sweep_box& box)
{
    ++version_;
    boxes_[e] = box;
    if (home_[e] == NO_CELL)
        return;
    if (cell_of(box) == home_[e]) {
        binned_[place_[e]].box = box;
        widen_reach(level_of(home_[e]), box);
        return;
    }
    binned_[place_[e]].entry = GONE;
    home_[e] = NO_CELL;
    loose_.push_back(e);
    if (loose_.size() > 16 + boxes_.size() / 32)
        rebuild();
}

bool sweep_index::query(const sweep_box& q, uint32_t first, std::vector<uint32_t>* out) const
{
    out->clear();
    const size_t n = boxes_.size();
    if (n == 0)
        return true;
    if (!finite_box(q))
        return false;
    // An entry's low corner lies at most the widest box of its level (at
    // most one cell) below the query's low corner when the two can overlap.
    const size_t bunched = 16 + n / 4;
    for (int level = 0; level < LEVELS; ++level) {
        if (level_count_[level] == 0)
            continue;
        const int64_t* dims = dims_[level];
        int64_t from[3], to[3];
        double cells = 1.0;
        for (int k = 0; k < 3; ++k) {
            const double limit = double(dense_ ? dims[k] : CELL_LIMIT);
            from[k] = floor_from((q.lo[k] - reach_[level][k] - origin_[k]) * inverse_[level], limit);
            to[k] = floor_to((q.hi[k] - origin_[k]) * inverse_[level], limit);
            cells *= double(std::max<int64_t>(0, to[k] - from[k] + 1));
        }
        if (cells > double(n))
            return false;
        const occupancy& o = occupied_[level];
        if (!dense_ && o.on) {
            // Only the span of cells that hold entries, each row's bits at once.
            bool none = false;
            for (int k = 0; k < 3; ++k) {
                from[k] = std::max(from[k], o.low[k]);
                to[k] = std::min(to[k], o.low[k] + o.count[k] - 1);
                none = none || from[k] > to[k];
            }
            if (none)
                continue;
            const auto take = [&](const cell* c) {
                for (uint32_t k = c ? c->begin : 0; c && k < c->end; ++k) {
                    const binned& b = binned_[k];
                    if (b.entry >= first && b.entry != GONE && !apart(b.box, q))
                        out->push_back(b.entry);
                }
            };
            for (int64_t x = from[0]; x <= to[0]; ++x)
                for (int64_t y = from[1]; y <= to[1]; ++y) {
                    const uint64_t row = uint64_t(((x - o.low[0]) * o.count[1] + (y - o.low[1])) * o.count[2]);
                    const uint64_t last = row + uint64_t(to[2] - o.low[2]);
                    for (uint64_t bit = row + uint64_t(from[2] - o.low[2]); bit <= last;) {
                        const uint64_t run = std::min<uint64_t>(64 - (bit & 63), last - bit + 1);
                        uint64_t word = o.bits[bit >> 6] >> (bit & 63);
                        if (run < 64)
                            word &= (uint64_t{1} << run) - 1;
                        for (; word; word &= word - 1) {
                            const int64_t z = o.low[2] + int64_t(bit - row) + __builtin_ctzll(word);
                            take(find_held(cell_key(level, uint64_t(x), uint64_t(y), uint64_t(z))));
                        }
                        bit += run;
                    }
                    if (out->size() > bunched)
                        return false;
                }
            continue;
        }
        if (dense_) {
            // The cells of one row along z follow each other in by_cell_; an
            // entry that left its cell is read from the loose list. Read
            // through pointers of its own: the output's growth would make
            // every member be read again.
            const uint32_t* const starts = cell_start_.data() + base_[level];
            const binned* const bins = binned_.data();
            const uint64_t row_step = uint64_t(dims[2]);
            for (int64_t x = from[0]; x <= to[0]; ++x) {
                const uint32_t* row = starts + uint64_t(x * dims[1] + from[1]) * row_step;
                for (int64_t y = from[1]; y <= to[1]; ++y, row += row_step) {
                    const uint32_t end = row[to[2] + 1];
                    for (uint32_t k = row[from[2]]; k < end; ++k) {
                        const binned& b = bins[k];
                        if (b.entry >= first && b.entry != GONE && !apart(b.box, q))
                            out->push_back(b.entry);
                    }
                }
                if (out->size() > bunched)
                    return false;
            }
            continue;
        }
        for (int64_t x = from[0]; x <= to[0]; ++x)
            for (int64_t y = from[1]; y <= to[1]; ++y) {
                for (int64_t z = from[2]; z <= to[2]; ++z) {
                    const uint64_t key = cell_key(level, uint64_t(x), uint64_t(y), uint64_t(z));
                    const cell* c = find(key);
                    for (uint32_t k = c ? c->begin : 0; c && k < c->end; ++k) {
                        const binned& b = binned_[k];
                        if (b.entry >= first && b.entry != GONE && !apart(b.box, q))
                            out->push_back(b.entry);
                    }
                }
                if (out->size() > bunched)
                    return false;
            }
    }
    for (uint32_t e : loose_)
        if (e >= first && !apart(boxes_[e], q))
            out->push_back(e);
    if (out->size() > bunched)
        return false;
    // Mostly a few entries: sorted in place, no call of std::sort's setup.
    uint32_t* const list = out->data();
    const size_t found = out->size();
    if (found > 16) {
        std::sort(list, list + found);
    } else {
        for (size_t k = 1; k < found; ++k) {
            const uint32_t e = list[k];
            size_t j = k;
            for (; j > 0 && list[j - 1] > e; --j)
                list[j] = list[j - 1];
            list[j] = e;
        }
    }
    return true;
}
