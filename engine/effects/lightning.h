#pragma once
// One lightning bolt: a tree of straight segments grown down from the
// anchor in random steps until each branch reaches the floor, drawn as white
// ribbons added onto the scene for a fixed time on the multimedia clock.

#include <cstdint>

#include "engine/effects/electricity.h"

struct LightningParams {
    LightningParams();
    void SetDefaults();

    float floor = 0.0f;            // a branch stops at or below this y (anchor frame)
    float width = 1.0f;            // half width of every ribbon
    float spare = 0.0f;            // read by nothing
    float lifetime = 1.0f;         // seconds shown
    float v_tiling = 1.0f;         // v at the upper end of each segment
    float min_segment = 10.0f;
    float max_segment = 30.0f;
    float min_branch_chance = 10.0f;  // percent
    float max_branch_chance = 30.0f;
};

class LightningEffect : public StrandEffect {
public:
    LightningEffect(const Vector4& offset, const LightningParams* params, int blend, const char* texture,
                    EffectKind effect_kind = EFFECT_LIGHTNING);
    ~LightningEffect() override;

    int LoadResources() override;
    bool Update() override;
    void SubmitToBatch() override;

    // Grows a chain from the node down to the floor, with its branches.
    void GrowBranch(LightningNode* node);

    LightningParams params;
    uint32_t start_time = 0;  // 0 until the first update
};
