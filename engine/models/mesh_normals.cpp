// The nearest entry of the model normal table to a direction: the plain
// search over every entry and the walk along one axis that gives its result
// from a few entries.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/models/mesh.h"

namespace {

// The nearest entry to a direction, from the distances of every entry.
int nearest_of_every_entry(const float* t, float x, float y, float z)
{
    float best = 999999.875f;
    int result = 0;
    for (int i = 0; i < MODEL_NORMAL_COUNT; ++i) {
        const float dx = x - t[3 * i], dy = y - t[3 * i + 1], dz = z - t[3 * i + 2];
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < best) {
            best = d;
            result = i;
        }
    }
    return result;
}

// The nearest entry to a direction that is a number. The entries are kept
// in order of each axis; the search walks out both ways from the direction's
// largest coordinate along that axis and stops where the difference on that
// axis alone is farther than the best distance found: each entry past it is
// at least as far on that axis, and its distance is at least that difference
// squared. A direction far outside the sphere (a damaged normal) stops after
// a few entries.
int nearest_by_axis_walk(const float* t, float x, float y, float z)
{
    using Order = std::array<int16_t, MODEL_NORMAL_COUNT>;
    static const std::array<Order, 3> by_axis = [t] {
        std::array<Order, 3> orders;
        for (int a = 0; a < 3; ++a) {
            Order& order = orders[size_t(a)];
            for (int i = 0; i < MODEL_NORMAL_COUNT; ++i)
                order[size_t(i)] = int16_t(i);
            std::stable_sort(order.begin(), order.end(),
                             [t, a](int i, int j) { return t[3 * i + a] < t[3 * j + a]; });
        }
        return orders;
    }();
    const float p[3] = {x, y, z};
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (std::fabs(p[a]) > std::fabs(p[axis]))
            axis = a;
    float best = 999999.875f;
    int result = 0;
    const auto consider = [&](int i) {
        const float dx = x - t[3 * i], dy = y - t[3 * i + 1], dz = z - t[3 * i + 2];
        const float d = dx * dx + dy * dy + dz * dz;
        if (d < best || (d == best && i < result)) {
            best = d;
            result = i;
        }
        const float da = p[axis] - t[3 * i + axis]; // the same difference as above
        return da * da <= best;
    };
    const Order& order = by_axis[size_t(axis)];
    const auto start = std::lower_bound(order.begin(), order.end(), p[axis],
                                        [t, axis](int i, float w) { return t[3 * i + axis] < w; });
    for (auto up = start; up != order.end() && consider(*up); ++up) {
    }
    for (auto down = start; down != order.begin() && consider(*(down - 1)); --down) {
    }
    return result;
}

// Below this size every coordinate of a direction drops out of every
// distance: each difference to a coordinate that is not 0 is that coordinate
// exactly (the direction is under half its spacing), and each square of a
// difference to a 0 is under half the spacing of the squares it is added to
// (every entry has a coordinate of at least the smallest one that is not 0).
// So every distance is the one from the origin. 0 where the table has an
// entry without such a coordinate.
float origin_size(const float* t)
{
    float smallest = INFINITY;
    for (int i = 0; i < MODEL_NORMAL_COUNT; ++i) {
        bool some = false;
        for (int a = 0; a < 3; ++a)
            if (t[3 * i + a] != 0.0f) {
                smallest = std::min(smallest, std::fabs(t[3 * i + a]));
                some = true;
            }
        if (!some)
            return 0.0f;
    }
    return smallest >= 0x1p-60f && smallest <= 1.0f ? std::ldexp(smallest, -26) : 0.0f;
}

} // namespace

int normal_table_nearest_of_every_entry(float x, float y, float z)
{
    return nearest_of_every_entry(model_normal_table(), x, y, z);
}

int normal_table_nearest(float x, float y, float z)
{
    // The result is that of a search of every entry (the first of equal
    // distances; entry 0 when none is nearer than the start distance). A
    // direction that is not a number is nearer to none: entry 0.
    if (std::isnan(x) || std::isnan(y) || std::isnan(z))
        return 0;
    const float* t = model_normal_table();
    static const float tiny = origin_size(t);
    if (std::max({std::fabs(x), std::fabs(y), std::fabs(z)}) < tiny) {
        static const int fromOrigin = nearest_of_every_entry(t, 0.0f, 0.0f, 0.0f);
        return fromOrigin;
    }
    return nearest_by_axis_walk(t, x, y, z);
}
