// A float vector moved linearly from a start to a target over a given time,
// one step per frame. The object itself is the current value; only x, y and
// z take part in blending.
#pragma once

#include <cstdint>

#include "engine/math/vector4.h"

class VectorBlend : public Vector4 {
public:
    float t = 0.0f;    // progress: 0 at the start, 1 at the target
    float rate = 0.0f; // 1 / duration
    Vector4 start;
    Vector4 target;
    int32_t done = 1; // 1 when no blend is running

    VectorBlend() = default;
    ~VectorBlend() override;

    // Blend from `from` to `to` over `duration` seconds; the value moves at
    // the next step. A zero duration jumps to `to` at once.
    void Start(const Vector4& from, const Vector4& to, float duration);

    // Blend from the current value to `to`; a zero duration jumps at once.
    void SetTarget(const Vector4& to, float duration);

    // Advance by dt seconds. Lands exactly on the target when t reaches 1.0
    // and reports done on the first step after t passes 1.
    VectorBlend& Step(float dt);

    bool IsDone() const { return done != 0; }
};
