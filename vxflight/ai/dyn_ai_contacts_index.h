#pragma once
// The contact scan's index over one region's object list: the list's
// records in list order with a uniform grid over their centres, a
// nearest-first walk over the grid's cells and a walk along a ray.
//
// The index is brought up to the list before every use: it is the region's
// list as long as no list has changed (region_list_changes and the reorders
// of attach.h), and the position and radius of each record that may have
// moved are compared with the copy: while a move log is open (dynamic.h)
// those it names, otherwise every record (a record that left its cell is
// read from the loose list until the grid is made again). It answers for
// the list as it stands, never for a frame's start. The model group and a
// full object's target are kept and compared as well (the line-of-fire
// traces bound the reach of hulls by the groups of the list; the target
// search asks who attacks whom, and of which race and caste each record is,
// and whether it is flagged a full object).
//
// Records whose centre or radius is not finite, the few far from all others
// (bulk_bounds) and those that left their cell, are on a short list that every walk gives first. When everything stands in one spot the grid is
// one cell and the walk gives every record, as the plain scan reads them.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "vxflight/dynamics/crash_sweep.h"
#include "vxflight/world/dynamic.h"

struct model_group;

struct region;

class contact_index {
public:
    // Makes the index the region's list as it stands now.
    void refresh(region* r);

    size_t size() const { return entries_.size(); }
    // The record at a list place of the last refresh.
    object_header* at(uint32_t place) const { return entries_[place].obj; }
    // Whether the record was a full object when the list was taken (its
    // memory holds one for as long as it is on the list).
    bool full_at(uint32_t place) const { return entries_[place].full; }
    // A record's side (race << 8 | caste) as of the last refresh.
    uint16_t side_at(uint32_t place) const { return sides_[place]; }
    // Whether its flags call it a full object, as of the last refresh.
    bool flagged_full_at(uint32_t place) const { return entries_[place].flagged_full; }
    // Gives offer(list_place), ascending, for every full object whose
    // target is `target` and every record that is not a full object (the
    // attack tests of a target search read only those).
    template <typename Offer>
    void each_aiming_at(const dynamic* target, Offer&& offer) const;
    // A full object's copy in the records of its side.
    struct side_record {
        vec3d position;   // as position_at
        object_header* obj;
        uint32_t place;
        uint32_t flagged_full;   // as flagged_full_at
    };
    // Gives each(side, records, count) for every side (race << 8 | caste)
    // of the full objects, as of the last refresh; each full object is in
    // its side's records once, in no order.
    template <typename Each>
    void each_side(Each&& each) const
    {
        for (const side_group& g : side_groups_)
            if (!g.records.empty())
                each(g.side, g.records.data(), g.records.size());
    }
    // The records of a side lie in blocks of SIDE_BLOCK (the last one
    // shorter), near ones together as of the last time the grid was made;
    // each block's box holds the centres of its records. Gives
    // each(side, records, count, box) for every block of every side.
    static constexpr size_t SIDE_BLOCK = 32;
    struct side_box {
        double low[3];
        double high[3];
    };
    template <typename Each>
    void each_side_block(Each&& each) const
    {
        for (const side_group& g : side_groups_)
            for (size_t b = 0; b * SIDE_BLOCK < g.records.size(); ++b)
                each(g.side, g.records.data() + b * SIDE_BLOCK,
                     std::min(SIDE_BLOCK, g.records.size() - b * SIDE_BLOCK), g.boxes[b]);
    }
    // The places of the records that are not full objects, ascending.
    const std::vector<uint32_t>& not_full() const { return not_full_; }
    // Whether every record's centre is finite.
    bool all_finite() const { return all_finite_; }
    // The edge of the grid's cells.
    double cell_size() const { return cell_; }
    // Its position as of the last refresh (the record's own value).
    const vec3d& position_at(uint32_t place) const { return entries_[place].position; }
    // The largest radius of a gridded record (0 when there is none).
    double largest_radius() const { return largest_radius_; }
    // Room for the rounding of the cells' bounds against the centres.
    double rounding() const { return rounding_; }

    // Gives offer(list_place, position, radius) every loose record, then the
    // gridded records cell by cell outwards from `at`; the position and
    // radius are the record's own, as of the last refresh (at(list_place) is
    // the record). Before a cell, and before each ring of cells outwards,
    // `beyond(d2)` is asked with the square of the least distance from `at`
    // of every centre the cell (the rest of the grid) holds; true passes
    // over them (the cell; the walk ends).
    template <typename Offer, typename Beyond>
    void nearest(const vec3d& at, Offer&& offer, Beyond&& beyond) const;

    // Gives offer(list_place, position) every loose record, then at least
    // every gridded record whose centre lies within `width` of the ray from
    // `from` along the unit direction `dir` (some further off among them),
    // each once, in no order.
    template <typename Offer>
    void along(const vec3d& from, const double dir[3], double width, Offer&& offer) const;
    // The bounds of the gridded records' centres on an axis (false when
    // there are none).
    bool grid_bounds(double low[3], double high[3]) const;
    // The model groups of the records (a group a record no longer has may
    // stay among them until the index is made again).
    const std::vector<model_group*>& groups() const { return groups_; }

private:
    struct entry {
        object_header* obj;
        vec3d position;
        float radius;
        model_group* group;
        const dynamic* target;   // a full object's, else null
        uint16_t side;
        bool full;
        bool flagged_full;   // OBJFLAG_DYNAMIC, now
    };
    // A gridded record's copy where the walk reads it: the records of a cell
    // lie together, so a walk reads few cache lines for them.
    struct slot {
        vec3d position;
        float radius;
        uint32_t place;   // GONE once the record left the cell
    };
    static constexpr uint32_t GONE = ~uint32_t{0};
    static constexpr uint32_t NO_PLACE = ~uint32_t{0};

    void regrid();
    void retake(size_t k);
    static bool current(const entry& e);
    bool gridded(const entry& e) const;
    bool in_bulk(const entry& e) const;
    // The cell of a centre, or NO_CELL outside the grid (with `clamp`, the
    // nearest cell).
    uint32_t cell_at(const vec3d& position, bool clamp) const;

    region* region_ = nullptr;
    uint32_t list_changes_ = 0;
    uint32_t reorders_ = 0;
    std::vector<entry> entries_;       // list order
    // Each entry's target where a search reads them one after the other
    // (null for a record that is not a full object), and the places of
    // those records.
    std::vector<const dynamic*> aims_;
    std::vector<uint32_t> not_full_;
    // The places of the full objects aiming at each target: a table by the
    // target's address (open addressing; a target keeps its slot while the
    // list stands) of the first place of a chain through aim_next_.
    struct aim_chain {
        const dynamic* target;
        uint32_t first;
    };
    std::vector<aim_chain> aim_table_;
    std::vector<uint32_t> aim_next_;
    size_t aim_targets_ = 0;
    mutable std::vector<uint32_t> aiming_;
    void make_aim_table();
    size_t aim_slot_of(const dynamic* target) const;
    const aim_chain* aim_chain_of(const dynamic* target) const;
    void aim_link(uint32_t k, const dynamic* target);
    void aim_unlink(uint32_t k, const dynamic* target);
    // The full objects' copies by side (a side met once keeps its group
    // while the index lives), and where each full object's copy lies.
    struct side_group {
        uint16_t side;
        std::vector<side_record> records;
        std::vector<side_box> boxes;   // by block; a box only grows until the grid is made again
    };
    void side_hold(side_group& g, size_t index);
    void side_order();
    std::vector<side_group> side_groups_;
    struct side_slot {
        uint32_t group;
        uint32_t index;
    };
    std::vector<side_slot> side_slot_;   // by list place
    void side_join(uint32_t k);
    void side_leave(uint32_t k);
    std::vector<uint16_t> sides_;
    std::unordered_map<const object_header*, uint32_t> place_;
    uint32_t move_token_ = 0;
    std::vector<object_header*> moved_;
    std::vector<uint32_t> loose_;
    std::vector<slot> slots_;          // by cell, in list order within a cell
    std::vector<uint32_t> cell_start_; // cells + 1
    std::vector<uint32_t> cell_of_;    // per entry, or NO_CELL: on the loose list
    std::vector<uint32_t> slot_of_;    // per gridded entry, its slot
    std::vector<uint32_t> scratch_;
    std::vector<uint8_t> marks_;
    std::vector<double> values_;
    bulk_bounds bulk_;
    static constexpr uint32_t NO_CELL = ~uint32_t{0};
    double origin_[3] = {};
    double cell_ = 1.0;
    int64_t dims_[3] = {0, 0, 0};
    double largest_radius_ = 0.0;
    double rounding_ = 0.0;
    std::vector<model_group*> groups_;
    bool all_finite_ = true;
    void note_group(model_group* g);
};

// The region's contact index, brought up to its list as it stands now.
contact_index& region_contact_index(region* r);

template <typename Offer>
void contact_index::each_aiming_at(const dynamic* target, Offer&& offer) const
{
    // The chain's places, ascending; the offers may search again.
    std::vector<uint32_t> aiming;
    aiming.swap(aiming_);
    aiming.clear();
    if (const aim_chain* chain = target ? aim_chain_of(target) : nullptr)
        for (uint32_t k = chain->first; k != NO_PLACE; k = aim_next_[k]) {
            aiming.push_back(k);
            __builtin_prefetch(entries_[k].obj);
        }
    std::sort(aiming.begin(), aiming.end());
    // The records that are not full objects are merged in by place.
    const uint32_t* other = not_full_.data();
    const uint32_t* const others_end = other + not_full_.size();
    for (const uint32_t k : aiming) {
        for (; other != others_end && *other < k; ++other)
            offer(*other);
        offer(k);
    }
    for (; other != others_end; ++other)
        offer(*other);
    aiming.swap(aiming_);
}

template <typename Offer>
void contact_index::along(const vec3d& from, const double dir[3], double width, Offer&& offer) const
{
    for (uint32_t k : loose_)
        offer(k, entries_[k].position);
    if (slots_.empty())
        return;
    const double p[3] = {from.x, from.y, from.z};
    // Slabs of cells across the axis the ray runs most along; in each, the
    // cells the ray's stretch within the slab (widened by `width` both
    // ways) can reach on the other two axes.
    int m = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(dir[a]) > std::fabs(dir[m]))
            m = a;
    if (!(std::fabs(dir[m]) > 0.0) || !std::isfinite(width) || !std::isfinite(p[0] + p[1] + p[2])) {
        for (uint32_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].place != GONE)
                offer(slots_[i].place, slots_[i].position);
        return;
    }
    const int o1 = (m + 1) % 3, o2 = (m + 2) % 3;
    const auto cell_index = [&](int a, double v) {
        const double c = std::floor((v - origin_[a]) / cell_);
        return c < 0.0 ? int64_t{0} : c >= double(dims_[a]) ? dims_[a] - 1 : static_cast<int64_t>(c);
    };
    // The ray's parameter where its coordinate on m is v.
    const auto at_m = [&](double v) { return (v - p[m]) / dir[m]; };
    for (int64_t s = 0; s < dims_[m]; ++s) {
        const double s_low = origin_[m] + double(s) * cell_ - width;
        const double s_high = origin_[m] + double(s + 1) * cell_ + width;
        double t0 = at_m(s_low), t1 = at_m(s_high);
        if (t0 > t1)
            std::swap(t0, t1);
        if (t1 < -width)
            continue;   // the slab lies behind the start
        t0 = t0 < 0.0 ? 0.0 : t0;
        int64_t lo[3], hi[3];
        for (int a : {o1, o2}) {
            const double u = p[a] + dir[a] * t0, v = p[a] + dir[a] * t1;
            lo[a] = cell_index(a, (u < v ? u : v) - width);
            hi[a] = cell_index(a, (u < v ? v : u) + width);
        }
        for (int64_t x = lo[o1]; x <= hi[o1]; ++x)
            for (int64_t y = lo[o2]; y <= hi[o2]; ++y) {
                int64_t c[3];
                c[m] = s;
                c[o1] = x;
                c[o2] = y;
                const uint64_t cell = uint64_t((c[0] * dims_[1] + c[1]) * dims_[2] + c[2]);
                for (uint32_t i = cell_start_[cell]; i < cell_start_[cell + 1]; ++i)
                    if (slots_[i].place != GONE)
                        offer(slots_[i].place, slots_[i].position);
            }
    }
}

template <typename Offer, typename Beyond>
void contact_index::nearest(const vec3d& at, Offer&& offer, Beyond&& beyond) const
{
    // Held here: the calls below may write memory the members could alias.
    const entry* const entries = entries_.data();
    const slot* const slots = slots_.data();
    const uint32_t* const cell_start = cell_start_.data();
    const uint32_t* const cell_of = cell_of_.data();
    for (uint32_t k : loose_)
        offer(k, entries[k].position, entries[k].radius);
    if (slots_.empty())
        return;
    const double p[3] = {at.x, at.y, at.z};
    int64_t c[3];
    bool finite = true;
    for (int a = 0; a < 3; ++a) {
        const double v = std::floor((p[a] - origin_[a]) / cell_);
        if (!std::isfinite(v)) {
            finite = false;
            break;
        }
        c[a] = v < 0.0 ? 0 : v >= double(dims_[a]) ? dims_[a] - 1 : static_cast<int64_t>(v);
    }
    if (!finite) {
        // Nothing to measure from: every record, in list order.
        for (uint32_t k = 0; k < entries_.size(); ++k)
            if (cell_of[k] != NO_CELL)
                offer(k, entries[k].position, entries[k].radius);
        return;
    }
    // The least distance from `at` to the box of cells lo .. hi on one axis.
    const auto gap_to = [&](int a, int64_t lo, int64_t hi) {
        const double low = origin_[a] + double(lo) * cell_;
        const double high = origin_[a] + double(hi + 1) * cell_;
        return p[a] < low ? low - p[a] : p[a] > high ? p[a] - high : 0.0;
    };
    for (int64_t ring = 0;; ++ring) {
        int64_t lo[3], hi[3];
        bool whole = true;
        for (int a = 0; a < 3; ++a) {
            lo[a] = c[a] - ring < 0 ? 0 : c[a] - ring;
            hi[a] = c[a] + ring >= dims_[a] ? dims_[a] - 1 : c[a] + ring;
            whole = whole && lo[a] == 0 && hi[a] == dims_[a] - 1;
        }
        const auto visit = [&](int64_t x, int64_t y, int64_t z, double dxy) {
            const uint64_t cell = uint64_t((x * dims_[1] + y) * dims_[2] + z);
            const uint32_t begin = cell_start[cell], end = cell_start[cell + 1];
            if (begin == end)
                return;
            const double dz = gap_to(2, z, z);
            if (beyond(dxy + dz * dz))
                return;
            for (uint32_t i = begin; i < end; ++i)
                if (slots[i].place != GONE)   // else it left the cell: on the loose list
                    offer(slots[i].place, slots[i].position, slots[i].radius);
        };
        // The records of the cells first .. last (in cell order), to pass
        // over empty slabs and rows of the ring at once.
        const auto held = [&](int64_t first, int64_t last) { return cell_start[last + 1] != cell_start[first]; };
        // The cells of the ring: those `ring` cells away on some axis.
        for (int64_t x = lo[0]; x <= hi[0]; ++x) {
            if (!held((x * dims_[1] + lo[1]) * dims_[2], (x * dims_[1] + hi[1]) * dims_[2] + dims_[2] - 1))
                continue;
            const double dx = gap_to(0, x, x);
            for (int64_t y = lo[1]; y <= hi[1]; ++y) {
                if (!held((x * dims_[1] + y) * dims_[2] + lo[2], (x * dims_[1] + y) * dims_[2] + hi[2]))
                    continue;
                const double dy = gap_to(1, y, y);
                const double dxy = dx * dx + dy * dy;
                if (x == c[0] - ring || x == c[0] + ring || y == c[1] - ring || y == c[1] + ring) {
                    for (int64_t z = lo[2]; z <= hi[2]; ++z)
                        visit(x, y, z, dxy);
                } else {
                    if (c[2] - ring >= lo[2])
                        visit(x, y, c[2] - ring, dxy);
                    if (ring > 0 && c[2] + ring <= hi[2])
                        visit(x, y, c[2] + ring, dxy);
                }
            }
        }
        if (whole)
            return;
        // Every centre not yet given lies outside the ring on some axis.
        // (Every value here is finite: no NaN for a plain comparison to meet.)
        double rest = HUGE_VAL;
        for (int a = 0; a < 3; ++a) {
            if (lo[a] > 0) {
                const double d = p[a] - (origin_[a] + double(lo[a]) * cell_);
                rest = d < rest ? d : rest;
            }
            if (hi[a] < dims_[a] - 1) {
                const double d = origin_[a] + double(hi[a] + 1) * cell_ - p[a];
                rest = d < rest ? d : rest;
            }
        }
        if (beyond(rest < 0.0 ? 0.0 : rest * rest))
            return;
    }
}
