/*
 * Each function widens its argument to double, calls the C library and narrows the result to
 * float.
 */
#include "engine/models/floattrig.h"

#include <cmath>

float float_sin(float radians)
{
    return static_cast<float>(std::sin(static_cast<double>(radians)));
}

float float_cos(float radians)
{
    return static_cast<float>(std::cos(static_cast<double>(radians)));
}
