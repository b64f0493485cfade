// Effects attached to models: the glow node of the gate model "jump".
#pragma once

class ModelInstance;
class RenderNode;

// Creates the model's glow node, attaches it to the model's render nodes and
// adds it to the effects scene; null while glow nodes are not built.
RenderNode* model_create_glow_node(ModelInstance* model);
