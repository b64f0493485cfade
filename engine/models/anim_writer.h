// Writing animation files: "ANIM" blocks (one animation's frames for every
// node of a model, depth first) and ".3DM" containers of such blocks, for
// the model tool and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One frame of one node.
struct AnimFrameSpec {
    float matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}; // rows 0..3, three columns
    float boundsMin[3] = {};
    float boundsMax[3] = {};
    std::vector<float> positions;        // V x 3, written packed or as floats by the node's format
    std::vector<float> normals;          // V x 3, written as table indices or floats
    std::vector<float> bones;            // skinned root: B x (qx, qy, qz, qw, tx, ty, tz)
};

struct AnimNodeSpec {
    uint32_t format = 0;       // bit 0 positions packed, bit 1 normals indexed
    bool skinnedRoot = false;  // no format word; bounds (unless '~') and bones a frame
    bool vertexData = false;   // keyframed mesh not named '~': bounds, positions, normals
    bool bounds = true;        // skinned root: frame bounds present
    std::vector<AnimFrameSpec> frames;
};

struct AnimSpec {
    int32_t speed = 10;
    std::vector<AnimNodeSpec> nodes; // depth first, every node of the model
    std::string closingTag = "ENDA";
    // The base pose of a skinned root (closing tag "EXT1").
    bool extension = false;
    std::vector<float> boneMatrices; // B x 16
    float baseMin[3] = {}, baseMax[3] = {};
    std::vector<float> basePositions; // V x 3, packed in the base box
    std::vector<float> baseNormals;   // V x 3
};

// The bytes of an animation file; the frame count word is frames - 1 of the
// first node.
std::string anim_write(const AnimSpec& anim);
// A container: each block as its size and its bytes.
std::string anim_container(const std::vector<std::string>& blocks);
