// ModelInstance: the node tree, hardpoint look-up and the effect switches.
// Until the model loader exists every node is empty.
#include "engine/models/model_instance.h"

#include <strings.h>

#include <cstring>

ModelInstance::ModelInstance()
{
    Reset();
}

ModelInstance::ModelInstance(const char* fileName, const char* textureOverrideName, int optimise)
{
    LoadModel(fileName, textureOverrideName, optimise);
    Reset();
}

ModelInstance::~ModelInstance()
{
    for (int i = 0; i < childCount; ++i)
        if (!childAttached[i])
            delete children[i];
    while (hardpoints) {
        ModelNodeTag* next = hardpoints->next;
        delete hardpoints;
        hardpoints = next;
    }
    if (mesh)
        mesh->Release();
}

int ModelInstance::ReadModel(std::istream&, const char*, const char*, int)
{
    return 0;
}

int ModelInstance::LoadModel(const char*, const char*, int)
{
    return 0;
}

void ModelInstance::Draw(uint8_t, uint8_t, float, uint8_t) {}

void ModelInstance::SetPivotMatrix(const Matrix4& m)
{
    pivotMatrix = m;
}

void ModelInstance::SetWorldMatrix(const Matrix4& m)
{
    worldMatrix = m;
}

void ModelInstance::SetLocalMatrix(const Matrix4& m)
{
    localMatrix = m;
}

void ModelInstance::GetPivotMatrix(Matrix4& out) const
{
    out = pivotMatrix;
}

void ModelInstance::GetWorldMatrix(Matrix4& out) const
{
    out = worldMatrix;
}

void ModelInstance::GetLocalMatrix(Matrix4& out) const
{
    out = localMatrix;
}

ModelInstance* ModelInstance::GetChild(int i) const
{
    if (i < 0 || i >= childCount)
        return nullptr;
    return children[i];
}

void ModelInstance::AppendChild(ModelInstance* node)
{
    if (!node || childCount >= kMaxChildren)
        return;
    children[childCount] = node;
    childAttached[childCount] = 0;
    node->parent = this;
    ++childCount;
}

ModelInstance* ModelInstance::FindNode(const char* meshName)
{
    ModelInstance* found = nullptr;
    if (meshName && mesh && mesh->name && strcasecmp(mesh->name, meshName) == 0)
        found = this;
    for (int i = 0; i < childCount; ++i) {
        if (ModelInstance* n = children[i] ? children[i]->FindNode(meshName) : nullptr)
            found = n;
    }
    return found;
}

ModelNodeTag* ModelInstance::GetHardpoint(int i) const
{
    if (i < 0)
        return nullptr;
    ModelNodeTag* t = hardpoints;
    while (t && i-- > 0)
        t = t->next;
    return t;
}

void ModelInstance::GetBoundingBox(Vector4& min, Vector4& max) const
{
    min = boundsMin;
    max = boundsMax;
}

void ModelInstance::AttachRenderNode(RenderNode*) {}

void ModelInstance::SetEmitterObject(bool on)
{
    emitterObject = on ? 1 : 0;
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

void ModelInstance::Reset() {}

void ModelInstance::SetBreakupForce(float force)
{
    breakupForce = force;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetBreakupForce(force);
}

void ModelInstance::StartBreakup() {}

void ModelInstance::UpdateBreakup(int32_t) {}

void ModelInstance::StartBurst()
{
    bursting = 1;
}

void ModelInstance::StopBurst()
{
    bursting = 0;
}
