// The fast square-root table.
#include "engine/math/vecmath.h"

#include <cmath>
#include <cstring>

uint16_t sqrt_table[256];

namespace {

float float_from_bits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

uint32_t bits_from_float(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Top seven mantissa bits of the float square root of f.
uint16_t root_mantissa(float f)
{
    const float root = static_cast<float>(std::sqrt(static_cast<double>(f)));
    return static_cast<uint16_t>((bits_from_float(root) & 0x7FFFFFu) >> 16);
}

} // namespace

void sqrt_table_init()
{
    for (uint32_t i = 0; i < 128; ++i) {
        sqrt_table[i] = root_mantissa(float_from_bits(0x3F800000u | (i << 16)));
        sqrt_table[128 + i] = root_mantissa(float_from_bits(0x40000000u | (i << 16)));
    }
}
