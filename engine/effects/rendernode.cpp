// Render nodes. None is made yet (the effect nodes come with the effects
// scene), so the operations a model calls on its nodes do nothing.
#include "engine/effects/rendernode.h"

void render_node_set_hidden(RenderNode*, bool) {}

bool render_node_deferred(const RenderNode*)
{
    return false;
}

void render_node_set_deferred(RenderNode*, bool) {}

void render_node_render(RenderNode*) {}

void render_node_capture_transform(RenderNode*) {}
