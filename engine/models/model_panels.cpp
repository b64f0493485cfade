// Textured panels on models: animated signs, pictures, strobes, flares and
// the flash panels of the timed explosion hardpoints. The pictures are not
// drawn yet; a panel that carries an explosion node draws that node.
#include "engine/effects/effectscene.h"
#include "engine/effects/rendernode.h"
#include "engine/graphics/displaydevice.h"
#include "engine/models/model_instance.h"

void ModelInstance::DrawPanel(ModelNodeTag* t, const Matrix4& wv, bool)
{
    if (!t || !t->node)
        return;
    D3DDisplayDevice* r = g_renderer;
    RenderNode* n = t->node;
    if (r && r->current_viewport == 1) {
        n->own_matrix = false;
        n->Render();
        n->own_matrix = true;
    } else if (r) {
        r->PushWorldMatrix();
        r->PushViewMatrix();
        r->LoadWorldMatrix(wv);
        r->LoadViewIdentity();
        n->CaptureTransform();
        r->PopViewMatrix();
        r->PopWorldMatrix();
    }
    if (n->remaining <= 0) {
        EffectScene::Instance()->AddGlowNode(n);
        t->finished = 1;
    }
}
