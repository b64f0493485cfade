// The strip builder: greedy strips grown along shared edges, each started
// from the first unused triangle in the three ways it can be entered, the
// longest kept; then the strips joined by repeated indices with the padding
// that keeps every piece's first triangle at an even position.
#include "host/strips/strips.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace strips {

namespace {

// Settings shared by the whole process: the setters below write them, GenerateStrips reads them,
// and a value stays in force for later calls until it is set again. minStripSize counts triangles,
// not indices.
struct Options {
    uint32_t cacheSize = 16;
    bool stitch = true;
    uint32_t minStripSize = 0;
    bool listsOnly = false;
};

Options& options()
{
    static Options o;
    return o;
}

using Tri = std::array<uint16_t, 3>;

// The key is directed: 1 to 2 gives 0x00010002, 2 to 1 gives 0x00020001. Two triangles of the same
// winding run along a shared edge in opposite directions, so each is filed under its own key.
uint32_t edge_key(uint16_t from, uint16_t to)
{
    return uint32_t(from) << 16 | to;
}

// The triangle rotated so that its smallest index comes first (winding kept).
Tri canonical(Tri t)
{
    // Takes at most two turns: {5, 9, 2} becomes {9, 2, 5}, then {2, 5, 9}. Swapping two indices
    // instead would flip the winding.
    while (t[0] > t[1] || t[0] > t[2])
        t = {t[1], t[2], t[0]};
    return t;
}

// Good for one Build, since used_ is never cleared. Expects triangles with three different
// indices, which GenerateStrips ensures by filtering.
class Builder {
public:
    explicit Builder(std::vector<Tri> tris) : tris_(std::move(tris)), used_(tris_.size(), 0), mark_(tris_.size(), 0)
    {
        for (size_t i = 0; i < tris_.size(); ++i)
            for (int k = 0; k < 3; ++k)
                edges_[edge_key(tris_[i][k], tris_[i][(k + 1) % 3])].push_back(uint32_t(i));
    }

    // Every triangle in strips, in the order they were started.
    std::vector<std::vector<uint16_t>> Build()
    {
        std::vector<std::vector<uint16_t>> out;
        for (size_t t = 0; t < tris_.size(); ++t) {
            if (used_[t])
                continue;
            std::vector<uint16_t> best;
            std::vector<uint32_t> bestTris;
            // The trials claim nothing in used_, so the two losing strips leave their triangles
            // free; only the winner's members are marked afterwards.
            for (int r = 0; r < 3; ++r) {
                std::vector<uint32_t> members;
                std::vector<uint16_t> s = Grow(uint32_t(t), r, members);
                // Strictly longer, so a tie keeps the lower rotation. Grow returns at least three
                // indices, so best is filled by the first trial.
                if (s.size() > best.size()) {
                    best = std::move(s);
                    bestTris = std::move(members);
                }
            }
            for (uint32_t m : bestTris)
                used_[m] = 1;
            out.push_back(std::move(best));
        }
        return out;
    }

private:
    // A strip from triangle t entered at rotation r; the triangles it takes.
    std::vector<uint16_t> Grow(uint32_t t, int r, std::vector<uint32_t>& members)
    {
        // A fresh stamp makes the marks of earlier trials stale without clearing the array. It is
        // raised before use, so the initial zeros in mark_ don't count as taken.
        ++stamp_;
        const Tri& a = tris_[t];
        std::vector<uint16_t> s = {a[r], a[(r + 1) % 3], a[(r + 2) % 3]};
        members.push_back(t);
        mark_[t] = stamp_;
        for (;;) {
            const size_t n = s.size();
            // With n indices the strip holds n - 2 triangles, so the next one sits at position n -
            // 2. For {0, 1, 2} that is position 1, odd: the edge sought is 2 to 1, and a triangle
            // {2, 1, 3} appends 3.
            const bool even = ((n - 2) % 2) == 0;
            const uint16_t x = s[n - 2], y = s[n - 1];
            // The next triangle is drawn as (x, y, z) at an even position and
            // as (y, x, z) at an odd one: it must hold that directed edge.
            const auto it = edges_.find(even ? edge_key(x, y) : edge_key(y, x));
            if (it == edges_.end())
                break;
            int64_t next = -1;
            // The first free triangle in input order wins. The stamp test keeps a strip from
            // taking the same triangle twice, which also ends the growth on closed rings.
            for (uint32_t c : it->second)
                if (!used_[c] && mark_[c] != stamp_) {
                    next = c;
                    break;
                }
            if (next < 0)
                break;
            const Tri& b = tris_[size_t(next)];
            const uint16_t from = even ? x : y, to = even ? y : x;
            uint16_t z = b[0];
            // Finds the corner opposite the shared edge. A match exists because the triangle was
            // found under this very edge's key.
            for (int k = 0; k < 3; ++k)
                if (b[k] == from && b[(k + 1) % 3] == to)
                    z = b[(k + 2) % 3];
            s.push_back(z);
            members.push_back(uint32_t(next));
            mark_[size_t(next)] = stamp_;
        }
        return s;
    }

    // Must stay declared ahead of used_ and mark_: members are initialised in declaration order,
    // and both take their size from tris_.
    std::vector<Tri> tris_;
    std::vector<uint8_t> used_;
    std::vector<uint32_t> mark_;
    uint32_t stamp_ = 0;
    std::unordered_map<uint32_t, std::vector<uint32_t>> edges_;
};

// Appends strip b to the joined strip a, keeping b's parity.
void stitch(std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    if (b.empty())
        return;
    if (a.empty()) {
        a = b;
        return;
    }
    const uint16_t last = a.back();
    a.push_back(last);
    // b has to start at an even index. {0, 1, 2} joined with {3, 4, 5} gives 0 1 2 2 2 3 3 4 5,
    // with b at index 6; a strip of four indices needs only one repeat to reach the same place.
    // Every triangle spanning the joint repeats an index, so DecodeStrip drops it.
    if (a.size() % 2 == 0)
        a.push_back(last);
    a.push_back(b[0]);
    a.insert(a.end(), b.begin(), b.end());
}

// The group array and each index array are separate new[] allocations, handed on to the caller of
// GenerateStrips. An empty part still gets one element, so its pointer isn't null, while
// numIndices stays 0.
PrimitiveGroup* make_groups(const std::vector<std::pair<GroupType, std::vector<uint16_t>>>& parts)
{
    PrimitiveGroup* g = new PrimitiveGroup[parts.empty() ? 1 : parts.size()];
    for (size_t i = 0; i < parts.size(); ++i) {
        g[i].type = parts[i].first;
        g[i].numIndices = uint32_t(parts[i].second.size());
        g[i].indices = new uint16_t[parts[i].second.empty() ? 1 : parts[i].second.size()];
        std::copy(parts[i].second.begin(), parts[i].second.end(), g[i].indices);
    }
    return g;
}

// Makes two triangle sets comparable whatever their order or starting corner. Winding and the
// number of duplicates still count.
std::vector<Tri> sorted_canonical(std::vector<Tri> t)
{
    for (Tri& x : t)
        x = canonical(x);
    std::sort(t.begin(), t.end());
    return t;
}

} // namespace

void SetCacheSize(uint32_t entries)
{
    options().cacheSize = entries;
}

void SetStitchStrips(bool stitch)
{
    options().stitch = stitch;
}

void SetMinStripSize(uint32_t size)
{
    options().minStripSize = size;
}

// Has no effect: the builder inserts no restart index of its own, and joins strips by repeating
// indices.
void DisableRestart() {}

void SetListsOnly(bool lists)
{
    options().listsOnly = lists;
}

std::vector<uint16_t> DecodeStrip(const uint16_t* strip, uint32_t count)
{
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i + 2 < count; ++i) {
        uint16_t a = strip[i], b = strip[i + 1];
        const uint16_t c = strip[i + 2];
        // A skipped triangle still advances i, so the padding between joined strips counts towards
        // the parity of what follows.
        if (a == b || b == c || a == c)
            continue;
        // Odd positions are wound the other way: {0, 1, 2, 3} decodes to 0 1 2 and 2 1 3.
        if (i % 2)
            std::swap(a, b);
        out.insert(out.end(), {a, b, c});
    }
    return out;
}

// Once both output pointers are accepted, they are reset first, so a false return leaves null and
// 0. Triangles with a repeated index and one or two leftover indices are dropped. Empty input
// succeeds with a single empty group.
bool GenerateStrips(const uint16_t* in, uint32_t count, PrimitiveGroup** groups, uint16_t* groupCount, bool validate)
{
    if (!groups || !groupCount)
        return false;
    *groups = nullptr;
    *groupCount = 0;
    if (!in && count > 0)
        return false;
    std::vector<Tri> tris;
    tris.reserve(count / 3);
    for (uint32_t i = 0; i + 2 < count; i += 3) {
        const Tri t = {in[i], in[i + 1], in[i + 2]};
        if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2])
            tris.push_back(t);
    }

    std::vector<std::pair<GroupType, std::vector<uint16_t>>> parts;
    const Options& o = options();
    if (o.listsOnly) {
        std::vector<uint16_t> list;
        for (const Tri& t : tris)
            list.insert(list.end(), t.begin(), t.end());
        parts.emplace_back(GroupList, std::move(list));
    } else {
        std::vector<std::vector<uint16_t>> built = Builder(tris).Build();
        std::vector<uint16_t> shortList;
        std::vector<std::vector<uint16_t>> kept;
        for (auto& s : built) {
            // A built strip has at least three indices, so the subtraction can't wrap. With a
            // minimum of 3, a strip of four indices holds two triangles and moves to the list.
            if (o.minStripSize > 0 && s.size() - 2 < o.minStripSize) {
                const std::vector<uint16_t> t = DecodeStrip(s.data(), uint32_t(s.size()));
                shortList.insert(shortList.end(), t.begin(), t.end());
            } else {
                kept.push_back(std::move(s));
            }
        }
        // The group count is 16-bit: too many separate strips are joined.
        if (o.stitch || kept.size() >= 0xFFFF) {
            // The limit leaves room for the list group: 65534 strips plus one list make 65535, the
            // most the count can hold.
            std::vector<uint16_t> joined;
            for (const auto& s : kept)
                stitch(joined, s);
            // When every strip went to the list, no empty strip group is put before it.
            if (!joined.empty() || shortList.empty())
                parts.emplace_back(GroupStrip, std::move(joined));
        } else {
            for (auto& s : kept)
                parts.emplace_back(GroupStrip, std::move(s));
        }
        if (!shortList.empty())
            parts.emplace_back(GroupList, std::move(shortList));
    }
    if (parts.empty())
        parts.emplace_back(GroupStrip, std::vector<uint16_t>());

    if (validate) {
        // Decodes the finished parts and compares them with the filtered input, so lost, doubled
        // or flipped triangles all fail. This runs before make_groups, so a failure has nothing to
        // free.
        std::vector<Tri> back;
        for (const auto& p : parts) {
            std::vector<uint16_t> t = p.first == GroupStrip ? DecodeStrip(p.second.data(), uint32_t(p.second.size()))
                                                            : p.second;
            for (size_t i = 0; i + 2 < t.size(); i += 3)
                back.push_back({t[i], t[i + 1], t[i + 2]});
        }
        if (sorted_canonical(back) != sorted_canonical(tris))
            return false;
    }
    *groups = make_groups(parts);
    *groupCount = uint16_t(parts.size());
    return true;
}

} // namespace strips
