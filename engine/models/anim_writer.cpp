// Animation files and containers as the animation reader decodes them.
#include "engine/models/anim_writer.h"

#include <cstring>

#include "engine/models/mesh.h"

namespace {

void put_u32(std::string& out, uint32_t v)
{
    // Shifting puts the low byte first on any host: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

void put_f32(std::string& out, float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    put_u32(out, b);
}

void put_u16(std::string& out, uint16_t v)
{
    out += char(v & 0xFF);
    out += char(v >> 8);
}

} // namespace

std::string anim_write(const AnimSpec& a)
{
    std::string out = "ANIM";
    // The count comes from the first node alone, while each node writes as many frames as it
    // holds, so the lists need equal lengths for the word to fit them all. Without nodes it counts
    // one frame and writes 0.
    const size_t frames = a.nodes.empty() ? 1 : a.nodes[0].frames.size();
    put_u32(out, uint32_t(frames) - 1);
    put_u32(out, uint32_t(a.speed));
    for (const AnimNodeSpec& n : a.nodes) {
        if (!n.skinnedRoot)
            put_u32(out, n.format);
        for (const AnimFrameSpec& f : n.frames) {
            for (float v : f.matrix)
                put_f32(out, v);
            // A skinned root has its own flag for the box; any other node writes one only with
            // vertex data, whose packed positions are relative to it.
            const bool bounds = n.skinnedRoot ? n.bounds : n.vertexData;
            if (bounds) {
                for (float v : f.boundsMin)
                    put_f32(out, v);
                for (float v : f.boundsMax)
                    put_f32(out, v);
            }
            if (n.skinnedRoot) {
                for (float v : f.bones)
                    put_f32(out, v);
                continue;
            }
            if (!n.vertexData)
                continue;
            // The bound skips an incomplete last triple: 7 floats give vertices at 0 and 3 only.
            for (size_t v = 0; v + 2 < f.positions.size(); v += 3) {
                if (n.format & 1)
                    put_u32(out, pack_position(&f.positions[v], f.boundsMin, f.boundsMax));
                else
                    for (int k = 0; k < 3; ++k)
                        put_f32(out, f.positions[v + size_t(k)]);
            }
            for (size_t v = 0; v + 2 < f.normals.size(); v += 3) {
                if (n.format & 2)
                    put_u16(out, uint16_t(normal_table_nearest(f.normals[v], f.normals[v + 1], f.normals[v + 2])));
                else
                    for (int k = 0; k < 3; ++k)
                        put_f32(out, f.normals[v + size_t(k)]);
            }
            // Three zero floats close each frame of vertex data, whatever the format bits.
            for (int k = 0; k < 3; ++k)
                put_f32(out, 0.0f);
        }
    }
    // The extension takes the place of the closing tag, so closingTag is ignored here. Its
    // positions are always packed and its normals always floats.
    if (a.extension) {
        out += "EXT1";
        for (float v : a.boneMatrices)
            put_f32(out, v);
        for (float v : a.baseMin)
            put_f32(out, v);
        for (float v : a.baseMax)
            put_f32(out, v);
        for (size_t v = 0; v + 2 < a.basePositions.size(); v += 3)
            put_u32(out, pack_position(&a.basePositions[v], a.baseMin, a.baseMax));
        for (float v : a.baseNormals)
            put_f32(out, v);
    } else {
        std::string tag = a.closingTag;
        // Cuts or pads the tag to exactly four bytes, so "END" gains one space.
        tag.resize(4, ' ');
        out += tag;
    }
    return out;
}

std::string anim_container(const std::vector<std::string>& blocks)
{
    std::string out;
    for (const std::string& b : blocks) {
        // The size excludes its own four bytes, so the next block starts 4 + size further on; no
        // block count is written.
        put_u32(out, uint32_t(b.size()));
        out += b;
    }
    return out;
}
