// Reset, break-up, hiding and bursts of a model tree. A destroyed model
// breaks apart: every part waits for its own delay on its parent's clock,
// then flies off from its parent's centre, spinning, falling and bouncing
// under the break-up's gravity, and fades out over 30 seconds.
#include <strings.h>

#include <algorithm>

#include "engine/effects/effectlist.h"
#include "engine/effects/effect_settings.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/explosionnode.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"

namespace {

// Takes a node off the effects scene and deletes it (its destructor clears
// the model's reference).
void delete_scene_node(RenderNode*& node)
{
    // The caller's pointer is nulled before the node goes, so it never points at a deleted node;
    // the node leaves the scene before it is deleted. Null is accepted.
    if (!node)
        return;
    RenderNode* n = node;
    node = nullptr;
    EffectScene::Instance()->RemoveNode(n);
    delete n;
}

constexpr float kFadeSeconds = 30.0f;

} // namespace

// Puts the whole subtree back to unbroken. With clocks and delays at 0, UpdateBreakup returns at
// once and ApplyBreakupMotion leaves the matrix alone until StartBreakup sets the clocks to 1.
void ModelInstance::Reset()
{
    breakupClock = breakupOrigin = breakupDelay = flightStart = breakupLead = 0;
    breakupOffset = Vector4(0.0f, 0.0f, 0.0f);
    breakupVelocity = Vector4(0.0f, 0.0f, 0.0f);
    spinAxis = Vector4(0.0f, 1.0f, 0.0f);
    spinRate = gravity = 0.0f;
    RemoveOwnEffect();
    SetOpacity(1.0f, false);
    for (ModelNodeTag* t = hardpoints; t; t = t->next)
        t->fired = 0;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->Reset();
    DeleteOwnNodes();
}

void ModelInstance::DeleteOwnNodes()
{
    delete_scene_node(effectNode);
    delete_scene_node(burstNode);
}

// Has to come before StartBreakup, which turns the force into each part's velocity once and does
// not look at it again.
void ModelInstance::SetBreakupForce(float force)
{
    breakupForce = force;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetBreakupForce(force);
}

// The root only gets its clock started; every node with a parent also draws a delay, a spin and a
// velocity.
void ModelInstance::StartBreakup()
{
    if (parent) {
        // A delay of 0 to 14999 milliseconds on the parent's clock, and a spin rate of -50 to 49.
        breakupDelay = crt_rand() % 15000;
        spinRate = float(crt_rand() % 100 - 50);
        // Three declarators in one statement draw in a fixed order, z first. As constructor
        // arguments the order of the calls would be unspecified, and the random sequence with it.
        const float z = float(crt_rand()), y = float(crt_rand()), x = float(crt_rand());
        spinAxis = Vector4(x, y, z);
        spinAxis.Normalize();
        breakupOffset = Vector4(worldCentre.x - parent->worldCentre.x, worldCentre.y - parent->worldCentre.y,
                                worldCentre.z - parent->worldCentre.z);
        // A part centred on its parent has no direction: it stays in place,
        // turning and fading.
        Vector4 direction = breakupOffset;
        direction.Normalize();
        Vector4 lo, hi;
        GetBoundingBox(lo, hi);
        // Larger parts fly faster: a box of 2 by 3 by 6 has a diagonal of 7, which at force 2
        // gives a speed of 14.
        const float size = Vector4(hi.x - lo.x, hi.y - lo.y, hi.z - lo.z).Length();
        breakupVelocity = direction;
        breakupVelocity *= size * breakupForce;
        // Under gravity the flight bounces at height 0 relative to the parent's centre, so a part
        // that sits below is started at the mirrored height above. Its direction was taken before
        // this and still points down.
        if (gravity != 0.0f && breakupOffset.y < 0.0f)
            breakupOffset.y = -breakupOffset.y;
        RemoveOwnEffect();
    }
    exploded = 0;
    // Starts at 0, so only negative start seconds count: an earliest of -3 gives a lead of 3000
    // and an origin of 3001.
    int32_t earliest = 0;
    for (const ModelNodeTag* t = hardpoints; t; t = t->next)
        if (t->kind == TAG_ANIMATE)
            earliest = std::min(earliest, t->startSecond);
    // 1 rather than 0, because a clock of 0 means that no break-up is running.
    breakupClock = 1;
    // Clamped so that a damaged start second cannot overflow the clock.
    breakupLead = int32_t(std::min<int64_t>(-int64_t(earliest) * 1000, 1000000000));
    breakupOrigin = breakupLead + 1;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->StartBreakup();
}

// The node's clock advances before its children are visited, so they test their delays against the
// new time. A part still waiting returns early, which holds back the clocks of everything beneath
// it too.
void ModelInstance::UpdateBreakup(int32_t ms)
{
    if (parent && breakupDelay >= parent->breakupClock)
        return;
    if (breakupClock == 0)
        return;
    // Runs at most once per break-up, on the part's first update after its delay, since exploded
    // is set right below.
    if (effect_settings.exploding_child_particles && parent && !exploded && !effectNode) {
        const char* meshName = GetMeshName();
        if (meshName && strncasecmp(meshName, "body", 4) == 0) {
            effectNode = new MultiExplosionNode(this);
            EffectScene::Instance()->AddNode(effectNode);
            if (!burstNode) {
                burstNode = new ExplosionNode(this, 25, true);
                EffectScene::Instance()->AddNode(burstNode);
            }
        }
    }
    exploded = 1;
    breakupClock += ms;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->UpdateBreakup(ms);
}

// Returns false and leaves m untouched for the root and for a part whose delay has not passed.
bool ModelInstance::ApplyBreakupMotion(Matrix4& m)
{
    if (!parent || parent->breakupClock <= breakupDelay)
        return false;
    // Seconds since the present flight segment began; a bounce starts a new one.
    const float t = float(breakupClock - flightStart) * 0.001f;
    Vector4 p = breakupVelocity;
    p *= t * 0.1f;
    p += breakupOffset;
    if (gravity != 0.0f) {
        // With gravity 10, a part has dropped 2.5 after 5 seconds.
        p.y -= gravity * t * t * 0.01f;
        if (p.y <= 0.0f) {
            // A bounce: speed and spin halve, the velocity keeps its
            // direction and the segment starts again here.
            p.y = 0.00001f;
            breakupOffset = p;
            flightStart = breakupClock;
            breakupVelocity *= 0.5f;
            spinRate *= 0.5f;
        }
    }
    Matrix4 motion;
    motion.RotateAxis(spinAxis, t * spinRate);
    motion.SetTranslation(p);
    Matrix4 result;
    // The motion acts first and m after it, so the part spins and moves in its own space before it
    // is placed.
    m.Multiply(result, motion);
    m = result;
    SetOpacity(std::clamp(1.0f - t / kFadeSeconds, 0.0f, 1.0f), false);
    return true;
}

// A non-zero argument shows and zero hides, whatever the name suggests. Hiding removes the
// hardpoints' effects; showing only sets the flag and creates none.
void ModelInstance::SetHidden(uint8_t shown)
{
    effectsShown = shown;
    if (!shown)
        for (ModelNodeTag* t = hardpoints; t; t = t->next)
            if (t->effect) {
                ParticleEffect* e = t->effect;
                t->effect = nullptr;
                EffectList::Global().Remove(e);
            }
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetHidden(shown);
}

// Looks depth first, a node's own hardpoints before its children. node receives the owner of the
// tag found and is left as it was when there is none.
ModelNodeTag* ModelInstance::FindBurstHardpoint(ModelInstance*& node)
{
    for (ModelNodeTag* t = hardpoints; t; t = t->next)
        if (t->kind == TAG_COCKPIT) {
            node = this;
            return t;
        }
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            if (ModelNodeTag* t = children[i]->FindBurstHardpoint(node))
                return t;
    return nullptr;
}

// The burst belongs to the node that owns the first cockpit hardpoint, not to the root; StopBurst
// finds it by the same search.
void ModelInstance::StartBurst()
{
    ModelInstance* node = nullptr;
    if (FindBurstHardpoint(node) && node)
        node->CreateBurstNode();
}

void ModelInstance::StopBurst()
{
    ModelInstance* node = nullptr;
    if (FindBurstHardpoint(node) && node)
        node->DeleteBurstNode();
}

void ModelInstance::CreateBurstNode()
{
    // One burst at a time: a second start keeps the running one.
    if (burstNode)
        return;
    burstNode = new ExplosionNode(this, 250, false);
    EffectScene::Instance()->AddNode(burstNode);
}

// Shares burstNode with UpdateBreakup, so a burst made by the break-up is deleted here as well.
void ModelInstance::DeleteBurstNode()
{
    delete_scene_node(burstNode);
}
