#pragma once
// Triangle strips from indexed triangle lists, for meshes drawn as strips.
// The builder is set up once with its options, then turns one list at a time
// into primitive groups. With stitching on (the default) a call returns one
// group: a single strip whose pieces are joined by repeated indices (no
// restart index), holding every non-degenerate input triangle exactly once
// with its winding kept under the strip's alternating parity. Indices are
// 16-bit, as in the input.

#include <cstdint>
#include <vector>

namespace strips {

enum GroupType : uint32_t { GroupList = 0, GroupStrip = 1 };

struct PrimitiveGroup {
    GroupType type = GroupStrip;
    uint32_t numIndices = 0;
    uint16_t* indices = nullptr;

    PrimitiveGroup() = default;
    PrimitiveGroup(const PrimitiveGroup&) = delete;
    PrimitiveGroup& operator=(const PrimitiveGroup&) = delete;
    ~PrimitiveGroup() { delete[] indices; }
};

// Options; they hold for every later call.
void SetCacheSize(uint32_t entries);   // the vertex cache the strips aim at
void SetStitchStrips(bool stitch);     // one joined strip (true) or one group a strip
void SetMinStripSize(uint32_t size);   // shorter strips go to a trailing list group (0: none)
void DisableRestart();                 // joins by repeated indices (the only form built)
void SetListsOnly(bool lists);         // one list group of the input triangles

// Turns `count` list indices (three per triangle; a trailing partial triangle
// is ignored) into groups. The caller frees the array with delete[]. With
// validate set the groups are decoded again and compared with the input; a
// mismatch frees them and returns false. Also false for a null input with a
// count above 0.
bool GenerateStrips(const uint16_t* in, uint32_t count, PrimitiveGroup** groups, uint16_t* groupCount,
                    bool validate = false);

// The triangles a strip draws, in drawing order, each in its drawn winding
// (even positions as stored, odd ones with their first two corners swapped);
// triangles with a repeated index are skipped. Three indices a triangle.
std::vector<uint16_t> DecodeStrip(const uint16_t* strip, uint32_t count);

} // namespace strips
