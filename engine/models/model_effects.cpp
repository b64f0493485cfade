// Model effect switches: render nodes, emitters, electricity, gas and the
// effect sections of the explosion definitions. The effects themselves are
// not drawn yet: the switches record what they are asked.
#include <strings.h>

#include "engine/models/effect_link.h"
#include "engine/models/model_instance.h"


void ModelInstance::SetEmitterObject(bool on)
{
    emitterObject = on ? 1 : 0;
    if (on && !effectLink) {
        effectLink = new EffectLink(this);
    } else if (!on && effectLink) {
        if (!parent) effectLink->ReleaseModel();
        effectLink = nullptr;
    }
    for (int i = 0; i < childCount; ++i)
        if (children[i] && !childAttached[i]) children[i]->effectLink = effectLink;
}

float ModelInstance::GetEmitterProgressB() const
{
    // No emitter runs yet: every effect counts as finished.
    return 1.0f;
}

void ModelInstance::SetEmitterDuration(float seconds)
{
    effectDuration = seconds;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetEmitterDuration(seconds);
}

void ModelInstance::SetParticleEmitter(int32_t mode, float, int32_t, const char*, uint8_t, uint8_t, uint8_t)
{
    SetEmitterObject(true);
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetParticleEmitter(mode, 0.0f, 0, nullptr, 0, 0, 0);
    effectMode = mode;
}

void ModelInstance::SetElectrified(bool on)
{
    electrified = on ? 1 : 0;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetElectrified(on);
}

void ModelInstance::SetGasEffect(bool on)
{
    gasEffect = on ? 1 : 0;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetGasEffect(on);
}

int32_t ModelInstance::LoadEffectSection(std::istream& stream, const std::string& section, bool dropOld)
{
    stream.clear();
    stream.seekg(0);
    bool found = false;
    std::string line;
    while (!found && std::getline(stream, line)) {
        if (line.size() > 255)
            line.resize(255);
        if (line.empty() || line[0] != '[')
            continue;
        const size_t close = line.find(']');
        if (close == std::string::npos)
            continue;
        const std::string header = line.substr(1, close - 1);
        found = strcasecmp(header.c_str(), section.c_str()) == 0;
    }
    if (!found)
        return 1;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->LoadEffectSection(stream, section, dropOld);
    return 0;
}

// The effect modes, arcs, hardpoint effects and break-up motion the model
// draw calls are not built yet: no mode runs, no arc is on, no part flies.
void ModelInstance::EffectModeTimerStep() {}

void ModelInstance::GenerateFadeCoordinates() {}

void ModelInstance::DrawEffectPasses(uint8_t, uint8_t) {}

bool ModelInstance::ArcsOn() const
{
    return false;
}

void ModelInstance::DrawArcs() {}

void ModelInstance::DrawHardpointEffects(uint8_t) {}

bool ModelInstance::ApplyBreakupMotion(Matrix4&)
{
    return false;
}
