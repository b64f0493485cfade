#pragma once
// The device's program interface by vertex usage: which attribute feeds an
// input of a usage and index, which varying carries an output. Internal to
// the shader front ends.

#include <cstdint>
#include <string>

namespace gpu {

// The attribute of an input usage ("POSITION", "COLOR", "TEXCOORD", ...);
// empty when the layer feeds none.
inline std::string attribute_of(const std::string& usage, uint32_t index)
{
    if ((usage == "POSITION" || usage == "POSITIONT") && index == 0) return "a_position";
    if (usage == "BLENDWEIGHT" && index == 0) return "a_blendweight";
    if (usage == "BLENDINDICES" && index == 0) return "a_blendindices";
    if (usage == "NORMAL" && index == 0) return "a_normal";
    if (usage == "PSIZE" && index == 0) return "a_psize";
    if (usage == "COLOR" && index < 2) return "a_color" + std::to_string(index);
    if (usage == "TEXCOORD" && index < 8) return "a_tex" + std::to_string(index);
    if (usage == "TANGENT" && index == 0) return "a_tangent";
    return "";
}

// The varying of a colour or texture-coordinate output; empty for others.
inline std::string varying_of(const std::string& usage, uint32_t index)
{
    if (usage == "COLOR" && index == 0) return "v_diffuse";
    if (usage == "COLOR" && index == 1) return "v_specular";
    if (usage == "TEXCOORD" && index < 8) return "v_tex[" + std::to_string(index) + "]";
    return "";
}

}  // namespace gpu
