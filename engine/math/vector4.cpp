// Vector4: the out-of-line members.
#include "engine/math/vector4.h"

#include <cmath>

Vector4::~Vector4() = default;

float Vector4::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float Vector4::Normalize()
{
    // The zero test keeps the reciprocal finite; (3, 4, 0) returns 5 and becomes about (0.6, 0.8,
    // 0).
    const float len = Length();
    if (len == 0.0f)
        return len;
    const float k = 1.0f / len;
    *this *= k;
    return len;
}
