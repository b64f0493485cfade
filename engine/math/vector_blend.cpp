// VectorBlend: linear blend of a vector over time.
#include "engine/math/vector_blend.h"

VectorBlend::~VectorBlend() = default;

void VectorBlend::Start(const Vector4& from, const Vector4& to, float duration)
{
    if (duration != 0.0f) {
        start = from;
        target = to;
        rate = 1.0f / duration;
        t = 0.0f;
        done = 0;
        return;
    }
    x = to.x;
    y = to.y;
    z = to.z;
    done = 1;
}

void VectorBlend::SetTarget(const Vector4& to, float duration)
{
    // Starting from the current x, y and z lets a running blend be redirected without a jump.
    if (duration != 0.0f) {
        start.x = x;
        start.y = y;
        start.z = z;
        target = to;
        rate = 1.0f / duration;
        t = 0.0f;
        done = 0;
        return;
    }
    x = to.x;
    y = to.y;
    z = to.z;
    done = 1;
}

VectorBlend& VectorBlend::Step(float dt)
{
    if (done)
        return *this;
    t += dt * rate;
    // With a duration of 2 the rate is 0.5, so steps of 1 give t = 0.5 and then 1.0, which still
    // takes this branch and leaves done at 0.
    if (t <= 1.0f) {
        x = start.x + (target.x - start.x) * t;
        y = start.y + (target.y - start.y) * t;
        z = start.z + (target.z - start.z) * t;
    } else {
        // Copying the target keeps an overshoot such as t = 1.3 from carrying the value past it.
        x = target.x;
        y = target.y;
        z = target.z;
        done = 1;
    }
    return *this;
}
