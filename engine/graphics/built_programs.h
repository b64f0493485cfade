#pragma once
// "shaderbuilt.dat": the HLSL programs the content build compiled whole, so
// that the game takes them instead of compiling them at start-up. The file is
// sealed (digest.h); its payload, little-endian:
//
//   "TVSHADERS 1\n"
//   u32 length, the compiler's stamp (hlsl_compiler_stamp) of that length
//   u32 count of programs, then each program:
//     64 bytes   its digest (hlsl_program_digest), lower-case hexadecimal
//     u8         1 for a pixel program, 0 for a vertex program
//     u32 + text the GLSL program text
//     u32 + text the compiler's warnings
//     u32        count of constants, then each: u32 + text name, u8 kind,
//                u32 register, u32 registers, u32 elements, u32 components,
//                u8 1 when a matrix's registers hold its columns
//
// Every length and count is checked against the bytes the file holds.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "host/gpu/d3dx_shader.h"

using BuiltProgram = std::pair<std::string, gpu::CompiledShader>;  // digest, program

// The payload of the file for these programs, with this compiler's stamp.
std::string built_programs_image(const std::vector<BuiltProgram>& programs);
// Reads a payload; false with the reason in `error` (and `out` empty) when it
// is damaged or was made by a compiler of another stamp.
bool built_programs_read(const void* data, size_t size, std::vector<BuiltProgram>* out, std::string* error);
