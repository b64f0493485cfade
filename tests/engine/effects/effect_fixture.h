#pragma once
// Reads effect definitions from text held in memory, as the game reads "zksfx.ini".
#include <cstdio>
#include <string>

#include "engine/effects/effectini.h"

namespace efx {

inline void read_ini(const std::string& text)
{
    std::string copy = text;
    FILE* f = copy.empty() ? std::fopen("/dev/null", "r") : fmemopen(copy.data(), copy.size(), "r");
    EffectIniTree::Read(f);
    if (f) std::fclose(f);
}

inline std::string value_or_null(EffectIniSection s, const char* key)
{
    const char* v = EffectIniTree::GetValue(s, key);
    return v ? std::string(v) : std::string("(null)");
}

}  // namespace efx
