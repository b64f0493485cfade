// Model preparation of a first load: the optional flattening of the node tree
// into one mesh, then the build of every mesh's draw data.
#include "engine/models/model_instance.h"

void ModelInstance::PrepareMeshes(int optimise)
{
    if (optimise) {
        MergeTree();
        if (mesh)
            mesh->MergeMaterials();
    }
    if (!parent)
        mesh_build_size = boundsSize;
    if (mesh)
        mesh->GenerateTristrips();
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->PrepareMeshes(0);
}

int ModelInstance::MergeTree()
{
    return 0;
}
