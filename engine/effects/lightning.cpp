// The lightning bolt: the tree grown down to the floor, its white ribbons
// and its lifetime.
#include "engine/effects/lightning.h"

#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/graphics/displaydevice.h"
#include "host/gpu/device.h"
#include "host/win/clock.h"
#include "host/win/crand.h"

using namespace gpu;

// Grows one random bolt at the first submission, keeps that tree and fills its ribbons from it at
// each later one. Update starts the clock on its first call and reports when the lifetime is over.
// live_count counts the tree's nodes, the root included, and limits growth as well as sizing the
// ribbons.
LightningParams::LightningParams() = default;

void LightningParams::SetDefaults()
{
    *this = LightningParams();
}

LightningEffect::LightningEffect(const Vector4& offset, const LightningParams* p, int blend, const char* texture,
                                 EffectKind effect_kind)
    : StrandEffect(offset, blend, texture, effect_kind)
{
    always_additive = true;
    if (p) params = *p;
    LightningEffect::LoadResources();
}

LightningEffect::~LightningEffect() = default;

int LightningEffect::LoadResources()
{
    ParticleEffect::LoadResources();
    LoadStrands();
    // Zero means not started, so the lifetime runs from the first Update and not from the load.
    start_time = 0;
    return 0;
}

bool LightningEffect::Update()
{
    const uint32_t now = mm_time_ms();
    if (start_time == 0) start_time = now;
    // The unsigned difference stays right when the millisecond clock wraps: from 0xFFFFFFFB to 5
    // is 10.
    return float(now - start_time) <= params.lifetime * 1000.0f;
}

void LightningEffect::GrowBranch(LightningNode* node)
{
    if (node->position.y < params.floor) return;
    // The node limit also ends a chain that would never get lower.
    while (node->position.y > params.floor && live_count <= STRAND_NODE_LIMIT) {
        const float a = rand_float(6.2831855f);
        const float z_factor = rand_float(1.0f);
        // The sine of 0 to 1 lies between 0 and about 0.84, so a segment runs level or down, never
        // up.
        const float y = -std::sin(rand_float(1.0f));
        const float x_factor = rand_float(1.0f);
        Vector4 direction(std::sin(a) * x_factor, y, std::cos(a) * z_factor);
        direction.Normalize();
        const float length = params.min_segment + rand_float(params.max_segment - params.min_segment);
        Vector4 at = node->position;
        direction *= length;
        at += direction;
        // The count is shared with the recursive calls, so the limit holds for the whole tree and
        // not for one chain.
        ++live_count;
        node = node->Add(at);
        const int chance = int(params.min_branch_chance +
                               rand_float(params.max_branch_chance - params.min_branch_chance));
        // A side branch grows from the new node right down to its end before this chain goes on
        // from the same node.
        if (rand_float(100.0f) < float(chance)) GrowBranch(node);
    }
}

void LightningEffect::SubmitToBatch()
{
    if (!g_renderer || !g_renderer->IsReady()) return;
    if (!root) {
        root = std::make_unique<LightningNode>(anchor.GetOffset());
        ++live_count;
        GrowBranch(root.get());
    }
    // Each node but the root ends one segment, hence one fewer than the nodes.
    if (!ribbons.Prepare(*root, live_count - 1)) return;
    ribbons.Fill(*root, params.width, 0xFFFFFFFFu, 0.0f, params.v_tiling);
}
