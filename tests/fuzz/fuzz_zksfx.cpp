// Fuzz target of the effect definitions "zksfx.ini": read the bytes as the
// game reads the file, then look up every section the reader made and every
// key in it; the shock waves, shields, arcs, spark rings and blood read their sections and the
// shock waves build their strips, whose every index must name a vertex. One
// shield, made once, reads every shield section.
#include "tests/fuzz/fuzz_targets.h"

#include <cstdio>
#include <cstring>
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

// The shield, made once at the first shield section an input has: its
// constructor builds the default shell, which no section changes (a read
// only colours it white again). Each read starts it from the blend mode it
// was made with and no particles; the read sets the rest: the defaults, the
// alphas, the particle count and the shell's colours.
ShieldEffect& kept_shield()
{
    static ShieldEffect* const shield = new ShieldEffect(Vector4(), nullptr, 0, nullptr);
    return *shield;
}

bool same_shield(const ShieldEffect& a, const ShieldEffect& b)
{
    const ShieldParams &p = a.params, &q = b.params;
    const bool params = p.radius == q.radius && p.pulse == q.pulse && p.alpha_start == q.alpha_start &&
                        p.alpha_speed == q.alpha_speed && p.alpha_range == q.alpha_range &&
                        p.decal_alpha_speed == q.decal_alpha_speed && p.decal_alpha_start == q.decal_alpha_start &&
                        p.segments_around == q.segments_around && p.segments_pole == q.segments_pole &&
                        p.cull == q.cull && p.tex_rot_speed == q.tex_rot_speed && p.tex_mov_speed == q.tex_mov_speed &&
                        p.sparks.size == q.sparks.size && p.sparks.speed == q.sparks.speed &&
                        p.sparks.birth_rate == q.sparks.birth_rate && p.sparks.decay_speed == q.sparks.decay_speed;
    return params && a.vertices.size() == b.vertices.size() &&
           std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(FlareVertex)) == 0 &&
           a.indices == b.indices && a.overall_alpha == b.overall_alpha && a.spot_alpha == b.spot_alpha &&
           a.last_update == b.last_update && a.falling == b.falling && a.texture_angle == b.texture_angle &&
           a.texture_offset == b.texture_offset && a.blend_mode == b.blend_mode &&
           a.texture_name == b.texture_name && a.ParticleCount() == b.ParticleCount() &&
           a.LiveCount() == b.LiveCount();
}

void read_shield(const char* owner, const char* instance)
{
    ShieldEffect& e = kept_shield();
    e.blend_mode = 0;
    e.ClearParticles();
    const int read = e.ReadSettings(owner, instance);
    if (fuzz_in_fuzzer) return;
    // The replay test reads the section into a new shield too: the kept one
    // must come out alike.
    ShieldEffect fresh(Vector4(), nullptr, 0, nullptr);
    if (fresh.ReadSettings(owner, instance) != read || !same_shield(e, fresh)) __builtin_trap();
}

// The settings of the effects that read sizes from their sections.
void read_effect(const std::string& kind, const char* owner, const char* instance)
{
    if (kind == "ShockWave") {
        build_shock<ShockWaveEffect>(owner, instance);
    } else if (kind == "ShockWave3D") {
        build_shock<ShockWave3DEffect>(owner, instance);
    } else if (kind == "Shield") {
        read_shield(owner, instance);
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
