#pragma once
// The text rewrites of the HLSL path: the GLSL that SPIRV-Cross writes made
// into a text for the layer's program slot, and the registers an HLSL
// source places its globals at. Each is a left-to-right scan that finds and
// replaces what these patterns do (std::regex, ECMAScript, the C locale):
//   "#version[^\n]*\n", "#extension[^\n]*\n"                  -> ""
//   for each globals block V ("xg", "xg1", ...):
//     "layout\([^)]*\)\s*uniform V_t\b", "\buniform V_t\b"      -> "struct V_t"
//     "\}\s*V;"                                                 -> "};\nV_t V;"
//   "(\n[ \t]+)layout\([^)]*\)[ \t]*"                           -> "$1"
//   "(layout\([^)]*\)\s*)?((flat|noperspective|centroid|smooth)\s+)*"
//   "(in|out)\s+(\w+)\s+(x[io]_\d+);"                           -> "$5 $6;"
//   "\bvoid main\(\)"                                           -> "void xmain()"
// and "(\w+)\s*(\[\s*\d+\s*\])?\s*:\s*register\s*\(\s*[cC](\d+)\s*\)" for
// the registers (the last of a name holds).

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace gpu {

// The GLSL of SPIRV-Cross with `blocks` globals blocks, rewritten.
std::string glsl_fit(const std::string& glsl, size_t blocks);

// Globals the source places at a register of its own ("name : register(c5)").
std::map<std::string, uint32_t> hlsl_explicit_registers(const std::string& source);

}  // namespace gpu
