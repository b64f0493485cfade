// Writing .3D model files: a model described in memory (or in the readable
// text form of the model tool) turned into the bytes the reader decodes.
// Positions are in the renderer's axes (nose +Z, up +Y, right +X); hardpoint
// points are stored on the 0.001 grid of the file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/models/mesh.h"

struct MaterialSpec {
    int32_t slots[6] = {-1, -1, -1, -1, -1, -1}; // stored, not used by the reader
    uint8_t reserved0[8] = {};
    uint32_t colour[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}; // as the reader keeps them
    float opacity = 1.0f;
    uint8_t reserved1[4] = {};
    uint32_t flags = 0;
    std::string stages[6] = {"NULLSTRING", "NULLSTRING", "NULLSTRING", "NULLSTRING", "NULLSTRING", "NULLSTRING"};
};

struct HardpointSpec {
    std::string name;
    uint32_t reserved = 15;
    uint32_t colour = 0;
    std::vector<std::array<float, 3>> points; // node space
};

struct BoneSpec {
    std::string name;
    std::vector<std::pair<std::string, std::array<float, 16>>> namedMatrices;
    int32_t parent = -1;
    int32_t childCount = -1; // -1: counted by the writer
    float vector[3] = {};
    std::array<float, 16> matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

struct NodeSpec {
    std::string name;
    float pivot[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    uint32_t flags = 0;
    bool boundsGiven = false;
    float boundsMin[3] = {};
    float boundsMax[3] = {};
    uint32_t animationCount = 0;
    uint32_t reserved = 0;
    std::vector<MaterialSpec> materials;
    std::vector<float> positions;      // 3 per vertex
    std::vector<float> texCoords;      // 2 per coordinate
    std::vector<float> normals;        // 3 per normal (per vertex, or per face corner)
    std::vector<uint16_t> normalIndices;
    std::vector<SkinInfluence> weights; // 4 per vertex (skinned root)
    std::vector<MeshFace> faces;
    std::vector<uint8_t> extra;         // 12 per record
    std::vector<BoneSpec> bones;        // skinned root
    std::vector<HardpointSpec> hardpoints;
    std::vector<NodeSpec> children;
};

struct ModelSpec {
    bool skinned = false;
    int16_t version = 11;
    bool hardpointSections = true; // false: the file ends after the node tree
    NodeSpec root;
};

// The file bytes of a model.
std::string model_write(const ModelSpec& model);

// Adds a box (centre, size) to a node: 8 corners, 4 texture coordinates and
// 12 faces of the material, wound so that their outside survives the
// renderer's clockwise culling; normals by the node's flags.
void model_add_box(NodeSpec& node, const float centre[3], const float size[3], uint16_t material);

// Parses the model tool's text form; false with a message on an error.
bool model_parse_text(const std::string& text, ModelSpec& out, std::string& error);

// The normal table entry nearest a direction.
uint16_t model_nearest_normal(const float n[3]);
