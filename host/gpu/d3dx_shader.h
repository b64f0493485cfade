#pragma once
// Shader programs made at run time: HLSL sources compiled through glslang's
// HLSL front end to SPIR-V and SPIRV-Cross to GLSL, and vs_1_1 / ps_1_x /
// ps.1.4 assembly texts translated to GLSL. Both give the program text the
// device's program slots take (see ffp.h) and a constant table that sets the
// program's constants by name into the device's constant registers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/gpu/d3dx_math.h"
#include "host/gpu/device.h"

namespace gpu {

// One constant of a program: its registers in the vertex (vc) or pixel (pc)
// register file, or its sampler unit.
struct ShaderConstant {
    enum Kind : uint8_t { floats, matrix, boolean, integer, sampler };
    std::string name;
    Kind kind = floats;
    uint32_t reg = 0;         // first register, or the sampler unit
    uint32_t reg_count = 1;   // registers of one element
    uint32_t elements = 1;    // array length (1 when not an array)
    uint32_t components = 4;  // used components of each register
    // Matrices: the registers hold the columns of the matrix a caller sets
    // (HLSL's default packing), else its rows.
    bool columns = true;
};

class ConstantTable {
public:
    bool pixel = false;
    std::vector<ShaderConstant> constants;

    // "name", or "name[i]" for one element of an array; null when the
    // program has no such constant. `element` receives i (0 without index).
    const ShaderConstant* find(const char* name, uint32_t* element = nullptr) const;
    // First register of a constant (of the element named), or -1.
    int32_t register_of(const char* name) const;
    // Sampler unit of a sampler, or -1.
    int32_t sampler_index(const char* name) const;

    // Setters write into the device's registers of the program's kind. A
    // name the program does not declare is ignored (the result is ok).
    Result set_matrix(Device& d, const char* name, const Matrix& m) const;
    Result set_matrix_array(Device& d, const char* name, const Matrix* m, uint32_t count) const;
    Result set_vector(Device& d, const char* name, const Vec4& v) const;
    Result set_vector_array(Device& d, const char* name, const Vec4* v, uint32_t count) const;
    Result set_float(Device& d, const char* name, float f) const;
    Result set_float_array(Device& d, const char* name, const float* f, uint32_t count) const;
    Result set_bool(Device& d, const char* name, bool b) const;
    Result set_int(Device& d, const char* name, int32_t i) const;

private:
    Result write(Device& d, uint32_t reg, const float* v4, uint32_t count) const;
};

// A compiled or assembled program: the text for the device's program slot
// and its constant table.
struct CompiledShader {
    bool pixel = false;
    ProgramText text;
    ConstantTable constants;
    std::string log;  // the compiler's warnings
};

using ShaderDefines = std::vector<std::pair<std::string, std::string>>;

// Compiles an HLSL source for an entry point and a profile ("vs_1_1",
// "vs_2_0", "ps_1_1", "ps_2_0", ...). A failure is a result: err_invalid_call
// with the compiler's text in `errors`.
Result compile_hlsl(const std::string& source, const char* entry, const char* profile, CompiledShader* out,
                    std::string* errors, const ShaderDefines& defines = {});
// Tests force the next `count` compilations to fail.
void compile_hlsl_fail_next(uint32_t count);

// Before a program is compiled here, the HLSL front end reads it once in a
// child process, since it crashes on some malformed programs. A program
// that passed is known by this digest (SHA-256 in 64 lower-case hexadecimal
// digits of its stage, entry point, defines and source; the profile counts
// only as vertex or pixel).
std::string hlsl_program_digest(const std::string& source, const char* entry, const char* profile,
                                const ShaderDefines& defines = {});
// Programs compiled beforehand, whole, by the content build: one whose
// digest is among these is compiled without the child process and without
// the second reading of its GLSL (both gave their answer then); any other
// still passes both.
void hlsl_trust_checked(const std::vector<std::string>& digests);
// Programs the content build compiled, whole, by their digest: compiling
// one of these (in any profile of its stage) gives this text and table with
// the description the compilation names, without the compiler. Only a
// program made by this compiler (hlsl_compiler_stamp) may be given.
void hlsl_take_built(const std::string& digest, CompiledShader program);
// Names this compiler's make (its sources and libraries): programs made by
// a compiler with another stamp may differ from this one's.
const char* hlsl_compiler_stamp();
// Forgets every program known to have passed, and the programs compiled
// (a program compiled again with the same source, entry, profile and defines
// is taken from those) (tests).
void hlsl_forget_checked();
// How many child-process checks have run.
uint32_t hlsl_front_end_checks();
// Fuzzing: with true, programs go to the front end in this process, without
// the child, so that a crash in it ends this process where a fuzzer sees it.
// The game never sets it.
void hlsl_check_in_process(bool in_process);

// Translates an assembly program text ("vs_1_1", "ps_1_1" ... "ps_1_4",
// "ps.1.4"). Failures as for compile_hlsl.
Result assemble_shader(const std::string& source, CompiledShader* out, std::string* errors);
// Tests force the next `count` assemblies to fail.
void assemble_shader_fail_next(uint32_t count);

// Starts building the compilers' tables of built-in functions (the HLSL
// front end's and the GLSL check's: the larger part of the first compilation
// of each) on a thread of their own, once a process, so that they are made
// while the program opens its window. Every compilation, assembly or check
// first waits for that thread; the programs are the same as without it.
void shader_compilers_warm_up();

// Whether a program text compiles as GLSL 4.10 in the device's wrapping;
// the compiler's text in `errors` when it does not.
bool check_program_text(const ProgramText& text, bool pixel, std::string* errors);

// The device program of a compiled shader.
Result create_shader(Device& d, const CompiledShader& s, ShaderProgram** out);

}  // namespace gpu
