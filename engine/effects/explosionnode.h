#pragma once
// The explosion render nodes: fire plumes on model parts, spinning fireballs,
// rising fire columns, one-shot shock bursts, sparks and tag contrails. They
// are made in the model's own frame and scaled to the model's size.

#include "engine/effects/rendernode.h"

// The node scale of a model: its bounding box over the reference size, or
// (1, 1, 1) without a model. `enlarge_small` multiplies a scale whose z is
// below 0.025 by 50 and one below 0.05 by 25.
Vector4 explosion_model_scale(ModelInstance* model, bool enlarge_small);
// The texture of a fireball for the random draw k (0..7); the two fireball
// kinds map the same draw to different volumes.
const char* multi_explosion_texture(int k, bool with_tag);

class SparkNode : public RenderNode {
public:
    SparkNode(ModelInstance* model, const Vector4& velocity, int unused, int mode);
    void InitItem(int i) override;
    void ItemColour(int i) override;
    int32_t mode = 0;
};

class ExplosionNode : public RenderNode {
public:
    ExplosionNode(ModelInstance* model, int count, bool timed);
    void InitItem(int i) override;
    void Update(float dt) override;
    float burst_time = -1.0f;
};

class MultiExplosionNode : public RenderNode {
public:
    // A tag's fireball (a spark child when the glow pass is unavailable).
    MultiExplosionNode(ModelInstance* model, ModelNodeTag* tag, int mode);
    // A break-up part's fireball.
    explicit MultiExplosionNode(ModelInstance* model);
    void InitItem(int i) override;
    // Ages and spins without restarts: the node's owner deletes it.
    void Update(float dt) override;

private:
    void Start(ModelInstance* model, bool with_tag);
};

class BlastExplosionNode : public RenderNode {
public:
    // Emits for `seconds` (-1.0: 7.5 seconds).
    BlastExplosionNode(ModelInstance* model, const Vector4& velocity, float seconds);
    void InitItem(int i) override;
};

class ShockExplosionNode : public RenderNode {
public:
    ShockExplosionNode(ModelInstance* model, const Vector4& start, const Vector4& direction);
    void InitItem(int i) override;
    Vector4 start_point;
    Vector4 direction;
};

class BurstNode : public RenderNode {
public:
    BurstNode(ModelInstance* model, const char* texture_name, const Vector4& offset, float size, bool big);
    void InitItem(int i) override;
    void ItemColour(int i) override;
    Vector4 offset;
    float item_size = 0.0f;
    bool big = false;
};
