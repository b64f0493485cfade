#pragma once
// Render nodes as the models see them: effect nodes hung on a model node and
// drawn with it. The effects scene owns and frees them.

class RenderNode;

// The hidden flag (set while the model carrying the node is culled).
void render_node_set_hidden(RenderNode* node, bool hidden);
// The deferred flag; the model draw clears it around an immediate render.
bool render_node_deferred(const RenderNode* node);
void render_node_set_deferred(RenderNode* node, bool deferred);
// Draws the node and its children now.
void render_node_render(RenderNode* node);
// Keeps the current view x world product for the scene's own later drawing.
void render_node_capture_transform(RenderNode* node);
