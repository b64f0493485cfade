// Fuzz target of the effect definitions "zksfx.ini": read the bytes as the
// game reads the file, then look up every section the reader made and every
// key in it.
#include "tests/fuzz/fuzz_targets.h"

#include <cstdio>
#include <string>

#include "engine/effects/effectini.h"

int fuzz_zksfx(const uint8_t* data, size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    FILE* f = bytes.empty() ? std::fopen("/dev/null", "r") : fmemopen(bytes.data(), bytes.size(), "r");
    EffectIniTree::Read(f);
    if (f) std::fclose(f);
    for (const EffectIniOwnerNode& o : EffectIniTree::Owners())
        for (const EffectIniKindNode& k : o.kinds)
            for (const EffectIniInstanceNode& i : k.instances) {
                EffectIniSection s = EffectIniTree::FindSection(o.name.c_str(), k.name.c_str(), i.name.c_str());
                if (!s) __builtin_trap();
                for (const EffectIniValueNode& v : i.keys) {
                    float x = 0.0f;
                    EffectIniTree::GetFloat(s, v.name.c_str(), x);
                    if (!EffectIniTree::GetValue(s, v.name.c_str())) __builtin_trap();
                }
            }
    EffectIniTree::Clear();
    return 0;
}
