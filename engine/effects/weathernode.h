#pragma once
// The weather, cloud and glow render nodes: snow and rain falling around the
// camera, the rising cloud a person leaves at death, the switchable glow of
// a model and the permanent glow of a gate model ("jump"). Their creators
// (weather drawing, object dynamics, model code) register them with the
// effects scene, which ages, draws and finishes them.

#include "engine/effects/rendernode.h"

// Flakes in a box 40 wide and 30 high around the camera; a flake that falls
// below -1 starts again at 10. The node never finishes by itself.
class SnowNode : public RenderNode {
public:
    // The camera matrix is kept for the weather code; the node does not read it.
    SnowNode(int count, const Matrix4* camera);
    void InitItem(int i) override;
    void Update(float dt) override;
    const Matrix4* camera = nullptr;
};

// Drops in a box 20 wide and 30 high, drawn as thin streaks along the node's
// up axis; a drop below -1 starts again at 30.
class RainNode : public RenderNode {
public:
    RainNode(int count, const Matrix4* camera);
    void InitItem(int i) override;
    void Update(float dt) override;
    void BuildQuads() override;
    void ItemColour(int i) override;
    const Matrix4* camera = nullptr;
};

// 500 puffs rising from the node's origin and slowing, for 50 seconds.
class ParticleCloudNode : public RenderNode {
public:
    ParticleCloudNode();
    void InitItem(int i) override;
    void Update(float dt) override;
    void ItemColour(int i) override;
};

// A model's glow for 3.5 seconds: half the items rise from a ring at the
// model's base, the other half scatter from its mid-height.
class GlowNode : public RenderNode {
public:
    explicit GlowNode(ModelInstance* model);
    void InitItem(int i) override;
    void ItemColour(int i) override;
};

// The spinning glow ring of a gate model, for as long as the model lives.
class ModelGlowNode : public RenderNode {
public:
    explicit ModelGlowNode(ModelInstance* model);
    void InitItem(int i) override;
    void Update(float dt) override;
    void ItemColour(int i) override;
};

// The weather node's item count for the "WeatherQuality" setting and the
// weather's intensity (a fraction): rain or snow.
int weather_node_items(const char* quality, bool rain, float intensity);
