// Model drawing: one node and, through its children, the whole tree, once a
// frame and view; the node's world box, its attached render nodes and the
// debug drawing of boxes and axes. The effect modes, arcs, hardpoint effects
// and break-up motion are the model effects' services, called at their steps.
#include <algorithm>
#include <cmath>

#include "engine/effects/anomaly.h"
#include "engine/effects/rendernode.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/models/model_instance.h"
#include "host/win/clock.h"

namespace {

// Material opacities saved while a node draws with its own opacity (one
// table shared by all draws; materials past it keep their own).
constexpr int kSavedOpacities = 256;
// Draw finishes its child calls before it saves anything here, so the entries of a parent and a
// child do not overlap.
float saved_opacity[kSavedOpacities];

// A highlight of -1 leaves the choice to bit 2 of the draw flags, red when set and grey when not;
// values from 0 to 2 ignore the flags.
uint32_t box_colour(int32_t highlight, uint32_t drawFlags)
{
    switch (highlight) {
    case -1: return (drawFlags & 2) ? 0xFFFF0000u : 0xFFC8C8C8u;
    case 0: return 0xFFFFFFFFu;
    case 1: return 0xFF00FF00u;
    case 2: return 0xFFFF0000u;
    default: return 0xFFC8C8C8u;
    }
}

// The product has the order of view.Multiply(wv, world): times(w, v) applies the world matrix
// first, then the view.
Matrix4 times(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    b.Multiply(r, a);
    return r;
}

} // namespace

// Children are drawn before this node pushes its own matrix, so each node's worldMatrix is applied
// to the matrix the caller had set, not to its parent's. A node without a mesh returns before its
// children are reached.
void ModelInstance::Draw(uint8_t effects, uint8_t drawMesh, float sizeCutoff, uint8_t meshArg)
{
    if (!mesh)
        return;
    D3DDisplayDevice* r = g_renderer;
    if (!r)
        return;
    const bool noGeometry = mesh->flags & MESH_NO_GEOMETRY;
    // A node without geometry of its own still shows its anomaly effect.
    int visible = noGeometry && !anomaly ? 0 : 1;
    Matrix4 w, v;
    r->GetWorldMatrix(w);
    r->GetViewMatrix(v);
    const Matrix4 wv = times(w, v);
    if (visible) {
        // The sphere sits at worldCentre, which UpdateWorldBox derives from worldMatrix, so that
        // box must be current for the test to hold. A running effect mode overrides a failed test.
        visible = r->IsSphereVisible(wv, worldCentre, boundsSize, sizeCutoff);
        if (effectMode != 0)
            visible = 1;
    }
    const uint32_t now = mm_time_ms();
    const float elapsed = float(uint32_t(now - uint32_t(effectStart))) * 0.001f;
    // Only the root advances the mode, and it does so before the child calls, so the ramp is
    // written before any node samples it.
    if (!parent)
        EffectModeTimerStep(now, elapsed);
    // A node with geometry that fails the test takes its whole subtree with it; one without
    // geometry still passes the call on.
    if (visible || noGeometry)
        for (int i = 0; i < childCount; ++i)
            if (children[i])
                children[i]->Draw(effects, drawMesh, sizeCutoff, meshArg);
    if (!visible) {
        if (effectNode)
            effectNode->Hide();
        if (burstNode)
            burstNode->Hide();
        r->GetWorldMatrix(hardpointMatrix);
        StoreHardpointMatrix(hardpointMatrix);
        return;
    }

    r->PushWorldMatrix();
    // The break-up motion goes into a copy, leaving worldMatrix as it was for the next draw.
    Matrix4 m = worldMatrix;
    ApplyBreakupMotion(m);
    r->MultWorldMatrix(m);
    mesh->SetFrame(frame, nextFrame, frameBlend);

    int savedTexture = -1;
    // The override and the opacity below are written into the mesh's own materials and put back
    // near the end. A return added between the two places would leave the mesh changed.
    const bool overrideTexture = textureOverride >= 0 && mesh->materialCount > 0 && mesh->materials;
    if (overrideTexture) {
        savedTexture = mesh->materials[0].textures[0];
        mesh->materials[0].textures[0] = textureOverride;
    }
    const bool fade = opacity < 1.0f && mesh->materials;
    const int saved = fade ? std::min(mesh->materialCount, kSavedOpacities) : 0;
    for (int i = 0; i < saved; ++i) {
        saved_opacity[i] = mesh->materials[i].opacity;
        mesh->materials[i].opacity = opacity;
    }
    if (effectMode != 0)
        GenerateFadeCoordinates();
    if ((effectMode != 0 || effectPhase != 0) && effects)
        DrawEffectPasses(effects, meshArg, now, elapsed);
    // Taken after the push, so it includes this node's matrix and break-up motion.
    r->GetWorldMatrix(hardpointMatrix);

    // The root's phase is 17 while a fade-out runs and falls back to 1 at its end, which keeps a
    // model that has faded out hidden from then on.
    const bool hiddenByEffect = effectPhase == 1 && elapsed >= effectDuration;
    if (!hiddenByEffect) {
        if (anomaly)
            anomaly->Draw(false);
        // Modes 1 to 6 have their mesh drawn by DrawEffectPasses, so the plain draw is left out
        // for them.
        if (boundsFromHardpoints == 0 && drawMesh && !(effectMode >= 1 && effectMode <= 6) && !anomaly)
            mesh->Draw(meshArg);
    }

    if (burstNode)
        burstNode->CaptureTransform();
    if (effectNode) {
        // Viewport 0 only captures the transform in force here; any other viewport renders the
        // node at once with own_matrix off. Both need the node's world matrix still pushed.
        if (r->current_viewport != 0) {
            effectNode->own_matrix = false;
            effectNode->Render();
            effectNode->own_matrix = true;
        } else {
            effectNode->CaptureTransform();
        }
    }
    DrawAttachedNodes();
    ShaderManager* sm = ShaderManager::Instance();
    if (ArcsOn() && !skinned) {
        sm->QueueGlowNode(this, wv);
        DrawArcs();
    }
    if (skinned)
        sm->QueueGlowModel(mesh, this, wv);
    if ((effectMode != 0 || effectPhase != 0) && r->device)
        r->device->set_render_state(gpu::rs::stencil_enable, 0);

    if (overrideTexture)
        mesh->materials[0].textures[0] = savedTexture;
    for (int i = 0; i < saved; ++i)
        mesh->materials[i].opacity = saved_opacity[i];

    // A boxFrames of 3 shows the box for three draws, while flag 4 or 0x20 shows it on every draw
    // that gets this far.
    if (boxFrames != 0 || (drawFlags & (4 | 0x20))) {
        boxFrames = boxFrames > 0 ? boxFrames - 1 : 0;
        Vector4 lo(mesh->boundsMin[0], mesh->boundsMin[1], mesh->boundsMin[2]);
        Vector4 hi(mesh->boundsMax[0], mesh->boundsMax[1], mesh->boundsMax[2]);
        // The mesh's fixed bounds do not follow a keyframed animation, so the node's own bounds
        // replace them when per-frame bounds exist.
        const bool frameBoxes = (mesh->flags & MESH_KEYFRAMED) && animation >= 0 && !mesh->frameBoundsMin.empty();
        if ((drawFlags & 0x20) || frameBoxes) {
            lo = boundsMin;
            hi = boundsMax;
        }
        r->DrawBox(lo, hi, box_colour(highlightLevel, drawFlags));
    }
    if (debugOverlay)
        DrawDebugOverlay();
    if (drawFlags & 8)
        r->DrawAxes(pivotMatrix, std::fabs(mesh->boundsMax[2]));
    if (!anomaly)
        UpdateHardpointEffects(effects);
    r->PopWorldMatrix();
}

// Corners 0 to 3 go round the face at the mesh's lowest Z and 4 to 7 lie above them in the same
// order. Corners 0 and 6 are therefore opposite ends of the box and their midpoint is its centre,
// while 4 and 6 give the centre of the top face.
void ModelInstance::UpdateWorldBox()
{
    if (!mesh)
        return;
    Vector4 axis[3] = {worldMatrix.GetRow0(), worldMatrix.GetRow1(), worldMatrix.GetRow2()};
    // With unit axes the box keeps the mesh's own extents, whatever scale worldMatrix carries.
    for (Vector4& a : axis)
        a.Normalize();
    Vector4 t;
    worldMatrix.GetTranslation(t);
    const float* mn = mesh->boundsMin;
    const float d[3] = {mesh->boundsMax[0] - mn[0], mesh->boundsMax[1] - mn[1], mesh->boundsMax[2] - mn[2]};
    auto add = [](const Vector4& p, const Vector4& a, float k) {
        return Vector4(p.x + a.x * k, p.y + a.y * k, p.z + a.z * k);
    };
    Vector4 c0 = add(add(add(t, axis[0], mn[0]), axis[1], mn[1]), axis[2], mn[2]);
    worldCorners[0] = c0;
    worldCorners[1] = add(c0, axis[0], d[0]);
    worldCorners[2] = add(worldCorners[1], axis[1], d[1]);
    worldCorners[3] = add(c0, axis[1], d[1]);
    for (int i = 0; i < 4; ++i)
        worldCorners[4 + i] = add(worldCorners[i], axis[2], d[2]);
    auto mid = [](const Vector4& a, const Vector4& b) {
        return Vector4((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
    };
    worldTopCentre = mid(worldCorners[4], worldCorners[6]);
    worldCentre = mid(worldCorners[0], worldCorners[6]);
}

// The same matrix goes down the whole subtree without any child's transform, but only nodes with
// hardpoints keep it.
void ModelInstance::StoreHardpointMatrix(const Matrix4& m)
{
    if (hardpointCount > 0)
        hardpointMatrix = m;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->StoreHardpointMatrix(m);
}

// The effect and burst nodes are refused because Draw handles them itself; in the list they would
// be handled twice. A node already listed is not added again.
void ModelInstance::AttachRenderNode(RenderNode* node)
{
    if (!node || node == effectNode || node == burstNode)
        return;
    if (std::find(renderNodes.begin(), renderNodes.end(), node) == renderNodes.end())
        renderNodes.push_back(node);
}

// Drops every pointer this model holds to the node but deletes nothing. It has to run before the
// node is destroyed, because Draw follows these pointers.
void ModelInstance::DetachRenderNode(RenderNode* node)
{
    if (node == effectNode)
        effectNode = nullptr;
    if (node == burstNode)
        burstNode = nullptr;
    if (node == glowNode)
        glowNode = nullptr;
    renderNodes.erase(std::remove(renderNodes.begin(), renderNodes.end(), node), renderNodes.end());
}

void ModelInstance::DrawAttachedNodes()
{
    // The loop walks the list directly, so a node must not attach to or detach from this model
    // while it renders.
    for (RenderNode* n : renderNodes) {
        if (g_renderer && g_renderer->current_viewport != 0) {
            const bool own = n->own_matrix;
            n->own_matrix = false;
            n->Render();
            n->own_matrix = own;
        } else {
            n->CaptureTransform();
        }
    }
}

void ModelInstance::SetOpacity(float value, bool recursive)
{
    // The value is not clamped; Draw treats 1 and above as no fade and leaves the materials' own
    // opacities in use.
    opacity = value;
    if (recursive)
        for (int i = 0; i < childCount; ++i)
            if (children[i])
                children[i]->SetOpacity(value, true);
}

// An id of 0 or more goes into every slot in use, and a negative id reloads each slot from its
// stored name. Slots already below 0 are skipped, so one that ends at -1 here stays empty in later
// calls.
void ModelInstance::ReplaceTextures(int32_t id)
{
    if (mesh && mesh->materials && g_renderer)
        for (int m = 0; m < mesh->materialCount; ++m)
            for (int s = 0; s < 6; ++s) {
                int32_t& slot = mesh->materials[m].textures[s];
                if (slot < 0)
                    continue;
                g_renderer->FreeTexture(slot);
                if (id >= 0) {
                    slot = id;
                } else {
                    // Names lie six to a material, so material 2, slot 3 is entry 15. An index
                    // past the list counts as an empty name.
                    const size_t at = size_t(m) * 6 + size_t(s);
                    const std::string name = at < mesh->textureNames.size() ? mesh->textureNames[at] : "";
                    slot = name.empty() ? -1 : g_renderer->LoadTexture(name.c_str(), 0, 0, 0, 0);
                }
            }
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->ReplaceTextures(id);
}

void ModelInstance::DrawDebugOverlay()
{
    if (!skinned || !mesh || !g_renderer)
        return;
    g_renderer->PushState(RS_DEPTH_TEST, 0);
    g_renderer->PushState(RS_DEPTH_WRITE, 0);
    g_renderer->SetPixelShader(-1);
    g_renderer->FlushStates();
    // The skeleton hook draws nothing.
    g_renderer->PopState(RS_DEPTH_TEST);
    g_renderer->PopState(RS_DEPTH_WRITE);
}
