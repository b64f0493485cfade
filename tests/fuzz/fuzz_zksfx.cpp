// Fuzz target of the effect definitions "zksfx.ini": read the bytes as the
// game reads the file, then look up every section the reader made and every
// key in it; the shock waves, shields, arcs, spark rings and blood read their sections and the
// shock waves build their strips, whose every index must name a vertex.
#include "tests/fuzz/fuzz_targets.h"

#include <cstdio>
#include <string>

#include "engine/effects/blood.h"
#include "engine/effects/effectini.h"
#include "engine/effects/effectlist.h"
#include "engine/effects/electricity.h"
#include "engine/effects/shield.h"
#include "engine/effects/shockwave.h"
#include "engine/effects/sparkring.h"

namespace {

template <class Shock>
void build_shock(const char* owner, const char* instance)
{
    Shock e(Vector4(), nullptr, 0, nullptr);
    e.ReadSettings(owner, instance);
    e.SubmitToBatch();
    for (uint16_t i : e.indices)
        if (i >= e.vertices.size()) __builtin_trap();
}

// The settings of the effects that read sizes from their sections.
void read_effect(const std::string& kind, const char* owner, const char* instance)
{
    if (kind == "ShockWave") {
        build_shock<ShockWaveEffect>(owner, instance);
    } else if (kind == "ShockWave3D") {
        build_shock<ShockWave3DEffect>(owner, instance);
    } else if (kind == "Shield") {
        ShieldEffect e(Vector4(), nullptr, 0, nullptr);
        e.ReadSettings(owner, instance);
    } else if (kind == "Electricity") {
        ElectricityEffect e(Vector4(), nullptr, 0, nullptr);
        e.ReadSettings(owner, instance);
    } else if (kind == "SparkRing") {
        // Its emitter count makes one effect each; they go to the list.
        SparkRingEffect e(100, Vector4(), nullptr, 0, nullptr);
        e.ReadSettings(owner, instance);
        e.Animate();
        EffectList::Global().Init();
    } else if (kind == "Blood") {
        BloodEffect e(4, Vector4(), nullptr, 0, nullptr);
        e.ReadSettings(owner, instance);
        e.Update();
        EffectList::Global().Init();
    }
}

}  // namespace

FUZZ_TARGET(zksfx)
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
                read_effect(k.name, o.name.c_str(), i.name.c_str());
            }
    EffectIniTree::Clear();
    return 0;
}
