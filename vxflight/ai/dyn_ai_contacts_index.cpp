#include "vxflight/ai/dyn_ai_contacts_index.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vxflight/dynamics/attach.h"
#include "vxflight/world/region.h"

namespace {

bool finite(const vec3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bitwise, so that a NaN read twice is the same value.
bool same(const vec3d& a, const vec3d& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

uint16_t side_of(const object_header* h)
{
    return static_cast<uint16_t>(h->race << 8 | h->caste);
}

}  // namespace

bool contact_index::gridded(const entry& e) const
{
    return finite(e.position) && std::isfinite(e.radius);
}

bool contact_index::in_bulk(const entry& e) const
{
    const double p[3] = {e.position.x, e.position.y, e.position.z};
    return gridded(e) && bulk_.inside(p);
}

void contact_index::refresh(region* r)
{
    const bool logged = object_moves_take(&move_token_, &moved_);
    if (r != region_ || list_changes_ != region_list_changes || reorders_ != attach_reorder_count) {
        region_ = r;
        list_changes_ = region_list_changes;
        reorders_ = attach_reorder_count;
        entries_.clear();
        aims_.clear();
        not_full_.clear();
        sides_.clear();
        place_.clear();
        if (r)
            for (object_header* h = r->objects; h; h = h->next) {
                h->contact_place = static_cast<uint32_t>(entries_.size());
                place_.emplace(h, h->contact_place);
                const bool full = (h->flags & OBJFLAG_DYNAMIC) != 0;
                entries_.push_back(entry{h, h->position, h->radius, h->group,
                                         full ? static_cast<dynamic*>(h)->target : nullptr, side_of(h), full, full});
                aims_.push_back(entries_.back().target);
                sides_.push_back(entries_.back().side);
                if (!full)
                    not_full_.push_back(static_cast<uint32_t>(entries_.size() - 1));
            }
        make_aim_table();
        for (side_group& g : side_groups_) {
            g.records.clear();
            g.boxes.clear();
        }
        side_slot_.assign(entries_.size(), side_slot{NO_PLACE, NO_PLACE});
        for (uint32_t k = 0; k < entries_.size(); ++k)
            if (entries_[k].full)
                side_join(k);
        regrid();
        side_order();
        return;
    }
    if (logged) {
        // Only the records the move log names can differ from their copies.
        // Each record keeps its place (the table answers for one whose place
        // is not this list's); the records are asked for ahead.
        constexpr size_t ahead = 8;
        for (size_t i = 0; i < moved_.size(); ++i) {
            if (i + ahead < moved_.size()) {
                const object_header* n = moved_[i + ahead];
                __builtin_prefetch(n);
                __builtin_prefetch(&n->contact_place);
            }
            const object_header* h = moved_[i];
            const uint32_t k = h->contact_place;
            if (k < entries_.size() && entries_[k].obj == h) {
                retake(k);
                continue;
            }
            const auto it = place_.find(h);
            if (it != place_.end())
                retake(it->second);
        }
#ifndef NDEBUG
        // Every record is still compared here, so that a change of a
        // position that was not logged is found by the tests.
        for (size_t k = 0; k < entries_.size(); ++k)
            if (!current(entries_[k])) {
                std::fprintf(stderr, "contact index: the position, radius, group, target, race, caste or full-object "
                                     "flag of a record changed without object_moved while the move log was open\n");
                std::abort();
            }
        // And every full object's place is on the chain of its target.
        size_t chained = 0, aiming = 0;
        for (const aim_chain& c : aim_table_)
            for (uint32_t k = c.first; c.target && k != NO_PLACE; k = aim_next_[k], ++chained)
                if (aims_[k] != c.target) {
                    std::fprintf(stderr, "contact index: a place is on the chain of a target it does not aim at\n");
                    std::abort();
                }
        for (const dynamic* aim : aims_)
            aiming += aim != nullptr;
        for (size_t k = 0; k < entries_.size(); ++k) {
            if (!entries_[k].full)
                continue;
            const side_slot at = side_slot_[k];
            const side_record& copy = side_groups_[at.group].records[at.index];
            if (copy.place != k || copy.obj != entries_[k].obj || side_groups_[at.group].side != entries_[k].side ||
                !same(copy.position, entries_[k].position) || bool(copy.flagged_full) != entries_[k].flagged_full) {
                std::fprintf(stderr, "contact index: a full object's copy among its side's records is not its own\n");
                std::abort();
            }
            const side_box& box = side_groups_[at.group].boxes[at.index / SIDE_BLOCK];
            const double p[3] = {copy.position.x, copy.position.y, copy.position.z};
            for (int a = 0; a < 3; ++a)
                if (!(box.low[a] <= p[a] && p[a] <= box.high[a]) && std::isfinite(p[a])) {
                    std::fprintf(stderr, "contact index: a side's record lies outside its block's box\n");
                    std::abort();
                }
        }
        if (chained != aiming) {
            std::fprintf(stderr, "contact index: %zu places on the targets' chains for %zu aims\n", chained, aiming);
            std::abort();
        }
#endif
    } else {
        // The records lie far apart in memory: their headers are asked for
        // ahead of the comparisons.
        constexpr size_t ahead = 16;
        for (size_t k = 0; k < entries_.size(); ++k) {
            if (k + ahead < entries_.size())
                __builtin_prefetch(entries_[k + ahead].obj);
            retake(k);
        }
    }
    if (loose_.size() > 16 + entries_.size() / 8) {
        regrid();
        side_order();
    }
}

bool contact_index::current(const entry& e)
{
    const object_header* h = e.obj;
    return same(h->position, e.position) && std::memcmp(&h->radius, &e.radius, sizeof e.radius) == 0 &&
           h->group == e.group && side_of(h) == e.side && ((h->flags & OBJFLAG_DYNAMIC) != 0) == e.flagged_full &&
           (!e.full || static_cast<const dynamic*>(h)->target == e.target);
}

// A record that moved within its cell only has its copy taken again; one
// that left its cell (or the grid) is read from the loose list until the
// grid is made again.
void contact_index::retake(size_t k)
{
    entry& e = entries_[k];
    if (current(e))
        return;
    const uint16_t side = e.side;
    e.position = e.obj->position;
    e.radius = e.obj->radius;
    if (e.full && e.target != static_cast<const dynamic*>(e.obj)->target) {
        aim_unlink(static_cast<uint32_t>(k), e.target);
        aims_[k] = e.target = static_cast<const dynamic*>(e.obj)->target;
        aim_link(static_cast<uint32_t>(k), e.target);
    }
    sides_[k] = e.side = side_of(e.obj);
    e.flagged_full = (e.obj->flags & OBJFLAG_DYNAMIC) != 0;
    if (e.full) {
        if (e.side != side) {
            side_leave(static_cast<uint32_t>(k));
            side_join(static_cast<uint32_t>(k));
        }
        const side_slot at = side_slot_[k];
        side_record& copy = side_groups_[at.group].records[at.index];
        copy.position = e.position;
        copy.flagged_full = e.flagged_full;
        side_hold(side_groups_[at.group], at.index);
    }
    all_finite_ = all_finite_ && finite(e.position);
    if (e.group != e.obj->group) {
        e.group = e.obj->group;
        note_group(e.group);
    }
    if (cell_of_[k] == NO_CELL)
        return;
    slot& s = slots_[slot_of_[k]];
    if (gridded(e) && cell_at(e.position, false) == cell_of_[k]) {
        largest_radius_ = std::max(largest_radius_, double(e.radius));
        s.position = e.position;
        s.radius = e.radius;
        return;
    }
    s.place = GONE;
    cell_of_[k] = NO_CELL;
    loose_.push_back(static_cast<uint32_t>(k));
}

// The box of a record's block grows to hold its centre (a box made for
// the block's first record is its centre alone).
void contact_index::side_hold(side_group& g, size_t index)
{
    const size_t b = index / SIDE_BLOCK;
    const vec3d& v = g.records[index].position;
    const double p[3] = {v.x, v.y, v.z};
    if (b >= g.boxes.size()) {
        g.boxes.resize(b + 1);
        for (int a = 0; a < 3; ++a)
            g.boxes[b].low[a] = g.boxes[b].high[a] = p[a];
        return;
    }
    side_box& box = g.boxes[b];
    for (int a = 0; a < 3; ++a) {
        box.low[a] = std::min(box.low[a], p[a]);
        box.high[a] = std::max(box.high[a], p[a]);
    }
}

void contact_index::side_join(uint32_t k)
{
    const entry& e = entries_[k];
    uint32_t g = 0;
    while (g < side_groups_.size() && side_groups_[g].side != e.side)
        ++g;
    if (g == side_groups_.size())
        side_groups_.push_back(side_group{e.side, {}, {}});
    std::vector<side_record>& records = side_groups_[g].records;
    side_slot_[k] = side_slot{g, static_cast<uint32_t>(records.size())};
    records.push_back(side_record{e.position, e.obj, k, e.flagged_full});
    side_hold(side_groups_[g], records.size() - 1);
}

void contact_index::side_leave(uint32_t k)
{
    const side_slot at = side_slot_[k];
    side_group& g = side_groups_[at.group];
    std::vector<side_record>& records = g.records;
    records[at.index] = records.back();
    side_slot_[records[at.index].place].index = at.index;
    records.pop_back();
    if (at.index < records.size())
        side_hold(g, at.index);
    g.boxes.resize((records.size() + SIDE_BLOCK - 1) / SIDE_BLOCK);
}

// The records of each side put in the order of their cells' places along a
// curve through the grid that keeps near cells together, and the boxes of
// their blocks made again.
void contact_index::side_order()
{
    const auto spread = [](uint64_t v) {
        v &= 0x1FFFFF;
        v = (v | v << 32) & 0x1F00000000FFFFull;
        v = (v | v << 16) & 0x1F0000FF0000FFull;
        v = (v | v << 8) & 0x100F00F00F00F00Full;
        v = (v | v << 4) & 0x10C30C30C30C30C3ull;
        v = (v | v << 2) & 0x1249249249249249ull;
        return v;
    };
    std::vector<std::pair<uint64_t, side_record>> keyed;
    for (side_group& g : side_groups_) {
        keyed.clear();
        for (const side_record& r : g.records) {
            uint64_t key = ~uint64_t{0};
            const uint32_t c = cell_of_[r.place];
            if (c != NO_CELL) {
                const uint64_t z = c % uint64_t(dims_[2]), y = c / uint64_t(dims_[2]) % uint64_t(dims_[1]),
                               x = c / uint64_t(dims_[2]) / uint64_t(dims_[1]);
                key = spread(x) << 2 | spread(y) << 1 | spread(z);
            }
            keyed.emplace_back(key, r);
        }
        std::sort(keyed.begin(), keyed.end(),
                  [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : a.second.place < b.second.place; });
        g.boxes.clear();
        for (size_t i = 0; i < keyed.size(); ++i) {
            g.records[i] = keyed[i].second;
            side_slot_[g.records[i].place].index = static_cast<uint32_t>(i);
            side_hold(g, i);
        }
    }
}

namespace {

size_t aim_slot(const dynamic* target, size_t mask)
{
    uint64_t v = reinterpret_cast<uintptr_t>(target);
    v ^= v >> 29;
    v *= 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(v >> 40) & mask;
}

}  // namespace

// The chains of the places aiming at each target, from the list's copy of
// the targets; chains list places in no order.
void contact_index::make_aim_table()
{
    size_t capacity = 64;
    while (capacity < 4 * entries_.size())
        capacity *= 2;
    aim_table_.assign(capacity, aim_chain{nullptr, NO_PLACE});
    aim_next_.assign(entries_.size(), NO_PLACE);
    aim_targets_ = 0;
    for (uint32_t k = static_cast<uint32_t>(entries_.size()); k-- > 0;)
        if (aims_[k])
            aim_link(k, aims_[k]);
}

// The slot of a target's chain, or the empty slot where it would go.
size_t contact_index::aim_slot_of(const dynamic* target) const
{
    const size_t mask = aim_table_.size() - 1;
    size_t i = aim_slot(target, mask);
    while (aim_table_[i].target && aim_table_[i].target != target)
        i = (i + 1) & mask;
    return i;
}

const contact_index::aim_chain* contact_index::aim_chain_of(const dynamic* target) const
{
    const aim_chain& c = aim_table_[aim_slot_of(target)];
    return c.target ? &c : nullptr;
}

void contact_index::aim_link(uint32_t k, const dynamic* target)
{
    if (!target)
        return;
    // A target keeps its slot when nothing aims at it any more: a table
    // half full of them is made again from the targets (aims_[k] is
    // `target` already).
    if (2 * (aim_targets_ + 1) > aim_table_.size()) {
        make_aim_table();
        return;
    }
    aim_chain& c = aim_table_[aim_slot_of(target)];
    if (!c.target) {
        c.target = target;
        ++aim_targets_;
    }
    aim_next_[k] = c.first;
    c.first = k;
}

void contact_index::aim_unlink(uint32_t k, const dynamic* target)
{
    if (!target)
        return;
    aim_chain& c = aim_table_[aim_slot_of(target)];
    for (uint32_t* at = &c.first; *at != NO_PLACE; at = &aim_next_[*at])
        if (*at == k) {
            *at = aim_next_[k];
            aim_next_[k] = NO_PLACE;
            return;
        }
}

void contact_index::note_group(model_group* g)
{
    if (g && std::find(groups_.begin(), groups_.end(), g) == groups_.end())
        groups_.push_back(g);
}

bool contact_index::grid_bounds(double low[3], double high[3]) const
{
    if (slots_.empty())
        return false;
    for (int a = 0; a < 3; ++a) {
        low[a] = origin_[a];
        high[a] = origin_[a] + double(dims_[a]) * cell_;
    }
    return true;
}

contact_index& region_contact_index(region* r)
{
    static contact_index index;
    index.refresh(r);
    return index;
}

uint32_t contact_index::cell_at(const vec3d& position, bool clamp) const
{
    const double p[3] = {position.x, position.y, position.z};
    int64_t c[3];
    for (int a = 0; a < 3; ++a) {
        // The cell is the floor of the quotient; as the bounds are whole
        // numbers, the quotient is compared with them itself and, when it
        // is not negative, truncated (a move asks this of every record, so
        // no floor is called).
        const double v = (p[a] - origin_[a]) / cell_;
        if (!(v >= 0.0 && v < double(dims_[a]))) {
            if (!clamp || !std::isfinite(v))
                return NO_CELL;
            c[a] = v < 0.0 ? 0 : dims_[a] - 1;
        } else {
            c[a] = static_cast<int64_t>(v);
        }
    }
    return static_cast<uint32_t>((c[0] * dims_[1] + c[1]) * dims_[2] + c[2]);
}

void contact_index::regrid()
{
    const size_t n = entries_.size();
    loose_.clear();
    slots_.clear();
    cell_of_.assign(n, NO_CELL);
    slot_of_.assign(n, NO_CELL);
    largest_radius_ = 0.0;
    rounding_ = 0.0;
    groups_.clear();
    all_finite_ = true;
    for (const entry& e : entries_) {
        note_group(e.group);
        all_finite_ = all_finite_ && finite(e.position);
    }
    // A few records far from all others (one thrown out of the world) are
    // kept loose, so that the cells stay as fine as the bulk needs.
    std::vector<uint32_t>& finite = scratch_;
    finite.clear();
    for (uint32_t k = 0; k < n; ++k)
        if (gridded(entries_[k]))
            finite.push_back(k);
    bulk_.measure(
        finite.size(),
        [&](size_t i, int a) {
            const vec3d& p = entries_[finite[i]].position;
            return a == 0 ? p.x : a == 1 ? p.y : p.z;
        },
        &values_);
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    size_t count = 0;
    for (const entry& e : entries_) {
        if (!in_bulk(e))
            continue;
        const double p[3] = {e.position.x, e.position.y, e.position.z};
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
        largest_radius_ = count == 0 ? e.radius : std::max(largest_radius_, double(e.radius));
        ++count;
    }
    double extent[3] = {0.0, 0.0, 0.0};
    bool spread = count > 0;
    for (int a = 0; a < 3 && spread; ++a) {
        extent[a] = high[a] - low[a];
        spread = std::isfinite(extent[a]);
    }
    if (!spread) {
        // Nothing to grid, or a spread no cell size holds: every record loose.
        for (uint32_t k = 0; k < n; ++k)
            loose_.push_back(k);
        dims_[0] = dims_[1] = dims_[2] = 0;
        cell_start_.assign(1, 0);
        return;
    }
    // About one cell per record over the axes the records spread along.
    const double widest = std::max({extent[0], extent[1], extent[2]});
    const auto cells_for = [&](double size, int64_t* dims) {
        double total = 1.0;
        for (int a = 0; a < 3; ++a) {
            const double d = std::floor(extent[a] / size) + 1.0;
            // Held below what an integer holds; a grid that large is grown
            // below, so no record lies past the last cell.
            dims[a] = static_cast<int64_t>(std::min(d, 1.0e15));
            total *= double(dims[a]);
        }
        return total;
    };
    cell_ = widest > 0.0 ? widest / std::cbrt(double(count)) : 1.0;
    if (!(cell_ > 0.0) || !std::isfinite(cell_))
        cell_ = 1.0;
    for (int i = 0; i < 40 && widest > 0.0 && cells_for(cell_, dims_) < double(count) / 2.0; ++i)
        cell_ *= 0.8;
    while (cells_for(cell_, dims_) > 2.0 * double(count) + 8.0)
        cell_ *= 1.25;
    rounding_ = 0.0;
    for (int a = 0; a < 3; ++a) {
        origin_[a] = low[a];
        rounding_ += 1e-9 * (std::fabs(low[a]) + std::fabs(high[a]) + extent[a]);
    }
    // Records on a few planes or lines (wings in formation) fill few of
    // those cells, so a walk would read many records per cell: finer cells,
    // up to eight for each record, until a third as many cells as records
    // hold any.
    std::vector<uint8_t>& filled = marks_;
    for (int i = 0; i < 12 && widest > 0.0; ++i) {
        filled.assign(size_t(dims_[0] * dims_[1] * dims_[2]), 0);
        size_t occupied = 0;
        for (const entry& e : entries_) {
            if (!in_bulk(e))
                continue;
            const uint32_t c = cell_at(e.position, true);
            if (c != NO_CELL && !filled[c]) {
                filled[c] = 1;
                ++occupied;
            }
        }
        if (3 * occupied >= count)
            break;
        int64_t finer[3];
        if (cells_for(cell_ * 0.8, finer) > 8.0 * double(count) + 8.0)
            break;
        cell_ *= 0.8;
        for (int a = 0; a < 3; ++a)
            dims_[a] = finer[a];
    }

    const size_t cells = size_t(dims_[0] * dims_[1] * dims_[2]);
    cell_start_.assign(cells + 1, 0);
    for (uint32_t k = 0; k < n; ++k) {
        const entry& e = entries_[k];
        if (!in_bulk(e)) {
            loose_.push_back(k);
            continue;
        }
        // Within the span just measured: only rounding can put it past an edge.
        cell_of_[k] = cell_at(e.position, true);
        if (cell_of_[k] == NO_CELL) {
            loose_.push_back(k);
            --count;
            continue;
        }
        ++cell_start_[cell_of_[k] + 1];
    }
    for (size_t i = 0; i < cells; ++i)
        cell_start_[i + 1] += cell_start_[i];
    slots_.resize(count);
    std::vector<uint32_t>& fill = scratch_;
    fill.assign(cell_start_.begin(), cell_start_.end() - 1);
    for (uint32_t k = 0; k < n; ++k)
        if (cell_of_[k] != NO_CELL) {
            const uint32_t i = fill[cell_of_[k]]++;
            slots_[i] = slot{entries_[k].position, entries_[k].radius, k};
            slot_of_[k] = i;
        }
}
