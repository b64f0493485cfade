#pragma once
// Hull models for the collision tests: box meshes (renderer axes) on model
// instances, wrapped in model groups as the world's objects carry them.

#include <cstdlib>
#include <vector>

#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "vxflight/world/group.h"

// A mesh of the box lo..hi drawn as twelve triangles.
inline Mesh* test_box_mesh(const float lo[3], const float hi[3])
{
    static const int faces[12][3] = {
        {0, 1, 2}, {0, 2, 3}, {3, 2, 6}, {3, 6, 7}, {1, 5, 6}, {1, 6, 2},
        {6, 5, 4}, {7, 6, 4}, {4, 0, 3}, {7, 4, 3}, {1, 0, 4}, {1, 4, 5},
    };
    Mesh* m = new Mesh;
    m->refCount = 1;
    m->vertexCount = 8;
    m->positions = new float[24];
    for (int c = 0; c < 8; ++c) {
        const bool hx = c == 1 || c == 2 || c == 5 || c == 6;
        const bool hy = c == 2 || c == 3 || c == 6 || c == 7;
        const bool hz = c >= 4;
        m->positions[3 * c] = hx ? hi[0] : lo[0];
        m->positions[3 * c + 1] = hy ? hi[1] : lo[1];
        m->positions[3 * c + 2] = hz ? hi[2] : lo[2];
    }
    m->faceCount = 12;
    m->faces = new MeshFace[12];
    for (int f = 0; f < 12; ++f) {
        for (int k = 0; k < 3; ++k) {
            m->faces[f].position[k] = static_cast<uint16_t>(faces[f][k]);
            m->faces[f].texCoord[k] = 0;
        }
        m->faces[f].material = 0;
    }
    for (int i = 0; i < 3; ++i) {
        m->boundsMin[i] = lo[i];
        m->boundsMax[i] = hi[i];
    }
    return m;
}

// A model group whose node holds a box mesh, with optional child groups.
// The groups and the instances they hold are released together.
struct TestHull {
    model_group root;
    std::vector<model_group*> children;

    // A cube of half size h about the centre (renderer axes).
    explicit TestHull(float h, float cx = 0.0f, float cy = 0.0f, float cz = 0.0f)
    {
        root.model = box_node(h, cx, cy, cz);
    }

    static ModelInstance* box_node(float h, float cx, float cy, float cz)
    {
        const float lo[3] = {cx - h, cy - h, cz - h};
        const float hi[3] = {cx + h, cy + h, cz + h};
        ModelInstance* node = new ModelInstance;
        node->mesh = test_box_mesh(lo, hi);
        node->boundsMin = Vector4(lo[0], lo[1], lo[2]);
        node->boundsMax = Vector4(hi[0], hi[1], hi[2]);
        return node;
    }

    // A child node (a cube of half size h about its own origin) placed at p
    // in the root's axes.
    model_group* add_child(float h, const Vector4& p)
    {
        ModelInstance* node = box_node(h, 0.0f, 0.0f, 0.0f);
        node->SetPosition(p);
        root.model->AppendChild(node);
        model_group* g = new model_group;
        g->model = node;
        children.push_back(g);
        std::free(root.subs);
        root.subs = static_cast<model_group**>(std::calloc(children.size(), sizeof(model_group*)));
        for (size_t i = 0; i < children.size(); ++i)
            root.subs[i] = children[i];
        root.sub_count = static_cast<int16_t>(children.size());
        return g;
    }

    // Gives the root node a bounds block (renderer axes), as a computed one.
    void set_bounds(const float lo[3], const float hi[3])
    {
        if (!root.bounds)
            root.bounds = static_cast<group_bounds*>(std::calloc(1, sizeof(group_bounds)));
        vec3d_set(&root.bounds->first, lo[0], lo[1], lo[2]);
        vec3d_set(&root.bounds->second, hi[0], hi[1], hi[2]);
        root.flags = static_cast<int16_t>(root.flags | GROUP_BOUNDS_DONE | GROUP_HAS_BOUNDS);
    }

    ~TestHull()
    {
        for (model_group* g : children) {
            g->model = nullptr;   // owned by the root instance
            delete[] g->vectors;
            std::free(g->bounds);
            delete g;
        }
        std::free(root.subs);
        std::free(root.bounds);
        delete[] root.vectors;
        delete root.model;
    }
};
