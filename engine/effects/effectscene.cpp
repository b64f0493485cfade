#include "engine/effects/effectscene.h"

#include <algorithm>

#include "engine/effects/anomaly.h"
#include "engine/effects/effect_settings.h"
#include "engine/effects/rendernode.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/screen2d.h"
#include "host/win/clock.h"

ShaderPair* EffectScene::jump_shaders = nullptr;
EffectSettings effect_settings{};

namespace {

constexpr int glare_frames = 32;

// One step of a flash: the time since its last step comes off what is left;
// the level is drawn even in the step that reaches 0 (then at level 0).
template <class Level>
void step_flash(EffectScene::Flash& f, Level level_of, void (*draw)(int))
{
    if (!(f.remaining > 0.0f)) return;
    const uint32_t now = mm_time_ms();
    f.remaining -= float(uint32_t(now - f.last_step));
    if (f.remaining < 0.0f) f.remaining = 0.0f;
    const float ratio = f.duration > 0.0f ? f.remaining / f.duration : 0.0f;
    draw(int(level_of(ratio)));
    f.last_step = now;
}

}  // namespace

EffectScene* EffectScene::Instance()
{
    // Never destroyed: nodes owned by other statics may leave it at exit.
    static EffectScene* scene = new EffectScene;
    return scene;
}

void EffectScene::Reset()
{
    in_hyperspace = false;
    tunnel_orientation.SetIdentity();
    nodes.clear();
    beams.clear();
    retired.clear();
    glow_nodes.clear();
    anomalies.clear();
    auto_clear = true;
    hyperspace_fx = true;
    drawn_node_count = 0;
    white_flash = Flash{};
    red_flash = Flash{};
    previous_draw = current_draw = 0;
    glare_countdown = 0;
    seen_hyperspace = false;
    previous_node_pass = -1;
}

// ---- node lists

void EffectScene::AddNode(RenderNode* node)
{
    nodes.push_back(node);
}

void EffectScene::RemoveNode(RenderNode* node)
{
    node_list_remove(retired, node);
    node_list_remove(nodes, node);
    node_list_remove(glow_nodes, node);
}

void EffectScene::AddGlowNode(RenderNode* node)
{
    if (node && std::find(glow_nodes.begin(), glow_nodes.end(), node) == glow_nodes.end())
        glow_nodes.push_back(node);
}

void EffectScene::ForgetNode(RenderNode* node)
{
    RemoveNode(node);
}

void EffectScene::RetireNode(RenderNode* node)
{
    if (node && !IsRetired(node)) retired.push_back(node);
}

bool EffectScene::IsListed(const RenderNode* node) const
{
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

bool EffectScene::IsRetired(const RenderNode* node) const
{
    return std::find(retired.begin(), retired.end(), node) != retired.end();
}

void EffectScene::FlushRetiredNodes()
{
    // A node's destructor takes it and its whole subtree off both lists, so
    // a retired child of a retired parent is deleted once, with the parent.
    while (!retired.empty()) {
        RenderNode* node = retired.front();
        retired.erase(retired.begin());
        node_list_remove(nodes, node);
        delete node;
    }
}

// ---- per frame

void EffectScene::Draw()
{
    if (previous_draw == 0) previous_draw = mm_time_ms();
    current_draw = mm_time_ms();
    if (in_hyperspace) DrawTunnel();
    previous_draw = current_draw;

    if (in_hyperspace != seen_hyperspace && hyperspace_fx) glare_countdown = glare_frames;
    seen_hyperspace = in_hyperspace;
    if (glare_countdown > 0) {
        g2d_screen_glare(glare_countdown * 8);
        --glare_countdown;
    }
    if (auto_clear) in_hyperspace = false;

    DrawNodes();
    DrawBeams(false);

    step_flash(
        white_flash, [](float r) { return r > 0.5f ? 255.0f : r * 512.0f; }, g2d_screen_fade_white);
    step_flash(
        red_flash, [](float r) { return r * 255.0f; }, g2d_screen_fade_red);
}

void EffectScene::DrawNodes()
{
    drawn_node_count = 0;
    const uint32_t now = mm_time_ms();
    if (previous_node_pass < 0) previous_node_pass = now;
    const float dt = float(uint32_t(now - uint32_t(previous_node_pass))) / 1000.0f;
    // Nodes only retire during the walk; deletion waits for its end, but a
    // node's update may still add nodes, so the list is walked by index.
    for (size_t i = 0; i < nodes.size(); ++i) {
        RenderNode* node = nodes[i];
        node->Update(dt);
        node->Render();
        if (node->remaining <= 0) RetireNode(node);
    }
    FlushRetiredNodes();
    previous_node_pass = now;
}

// ---- beams

void EffectScene::AddBeam(const Vector4& start, const Vector4& end, const Vector4& spare, const Matrix4& m, bool thick)
{
    SceneBeam b;
    b.start = start;
    b.end = end;
    b.spare = spare;
    b.matrix = m;
    b.thick = thick;
    beams.push_back(b);
}

// ---- hyperspace and flashes

void EffectScene::EnterHyperspace(Matrix4 m)
{
    in_hyperspace = true;
    tunnel_orientation = m;
}

void EffectScene::StartWhiteFlash(float ms)
{
    white_flash.duration = white_flash.remaining = ms;
    white_flash.last_step = mm_time_ms();
}

void EffectScene::StartDamageFlash(float ms)
{
    red_flash.duration = red_flash.remaining = ms;
    red_flash.last_step = mm_time_ms();
}

// ---- device objects

void EffectScene::ReleaseNodeBuffers()
{
    for (RenderNode* n : nodes) n->ReleaseBuffers();
    for (AnomalyEffect* a : anomalies) a->ReleaseBuffers();
}

void EffectScene::RestoreNodeBuffers()
{
    for (RenderNode* n : nodes) n->CreateBuffers();
    for (AnomalyEffect* a : anomalies) a->CreateBuffers();
}
