#include "engine/effects/effectlist.h"

#include <algorithm>

ParticleEffect::ParticleEffect(const vec3d* /*anchor*/, int count, const char* /*name*/,
                               const char* /*texture*/, int /*blend*/, int effect_kind)
    : particle_count(count), kind(effect_kind)
{
}

EffectList& EffectList::Global()
{
    static EffectList list;
    return list;
}

ParticleEffect* EffectList::Add(ParticleEffect* effect)
{
    if (effect) effects.push_back(effect);
    return effect;
}

void EffectList::Remove(ParticleEffect* effect)
{
    auto it = std::find(effects.begin(), effects.end(), effect);
    if (it == effects.end()) return;
    effects.erase(it);
    delete effect;
}

void EffectList::Clear()
{
    for (ParticleEffect* e : effects) delete e;
    effects.clear();
}

EffectList::~EffectList()
{
    Clear();
}
