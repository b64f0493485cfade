// HLSL programs: glslang's HLSL front end (DX9 compatible, semantics kept)
// to SPIR-V, SPIRV-Cross to GLSL 4.1, then the GLSL is fitted to the
// device's program interface: inputs fed from the layer's attributes by
// semantic, outputs written to the layer's varyings by semantic, the globals
// block loaded from the constant registers, samplers bound by unit.
#define ENABLE_HLSL 1
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>
#include <spirv_cross/spirv_glsl.hpp>

#include <fcntl.h>
#include <sha2.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define HLSL_WITH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HLSL_WITH_ASAN 1
#endif
#endif
#ifdef HLSL_WITH_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

#include "host/gpu/d3dx_semantics.h"
#include "host/gpu/d3dx_shader.h"
#include "host/gpu/ffp.h"
#include "host/gpu/glsl_rewrite.h"

namespace gpu {

namespace {

uint32_t forced_failures = 0;

void init_glslang()
{
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

// The thread of shader_compilers_warm_up, joined by the first compilation
// (or at exit): no compilation runs beside it, and the front end's child
// process is never forked while it may hold the compiler's locks.
struct WarmUp {
    std::mutex lock;
    std::thread thread;
    ~WarmUp()
    {
        if (thread.joinable()) thread.join();
    }
};

WarmUp& warm_up()
{
    static WarmUp w;
    return w;
}

thread_local bool warming_up = false;

void wait_for_warm_up()
{
    if (warming_up) return;
    WarmUp& w = warm_up();
    const std::lock_guard<std::mutex> hold(w.lock);
    if (w.thread.joinable()) w.thread.join();
}

bool fail(std::string* errors, const std::string& text)
{
    if (errors) *errors = text;
    return false;
}

bool is_identifier(const std::string& t)
{
    return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_');
}

// Tried against every word of every declaration: a table word is compared
// whole only when its first character and length fit.
bool is_qualifier_or_type(const std::string& t)
{
    static constexpr std::string_view scalars[] = {"float", "int", "uint", "bool", "half", "double", "dword",
                                                   "min16float", "min10float", "min16int", "min12int", "min16uint"};
    const std::string_view word(t);
    for (const std::string_view base : scalars) {
        if (word.empty() || word[0] != base[0] || !word.starts_with(base)) continue;
        const std::string_view rest = word.substr(base.size());
        auto dim = [](char c) { return c >= '1' && c <= '4'; };
        if (rest.empty() || (rest.size() == 1 && dim(rest[0])) ||
            (rest.size() == 3 && dim(rest[0]) && rest[1] == 'x' && dim(rest[2])))
            return true;
    }
    static constexpr std::string_view words[] = {
        "matrix", "vector", "void", "string", "struct", "typedef", "sampler", "sampler1D", "sampler2D",
        "sampler3D", "samplerCUBE", "sampler_state", "texture", "texture1D", "texture2D", "texture3D",
        "textureCUBE", "Texture1D", "Texture2D", "Texture3D", "TextureCube", "SamplerState", "static", "const",
        "uniform", "extern", "shared", "volatile", "row_major", "column_major", "in", "out", "inout", "inline",
        "nointerpolation", "precise", "groupshared", "linear", "centroid", "noperspective", "sample",
        "unsigned", "signed"};
    for (const std::string_view w : words)
        if (!word.empty() && word[0] == w[0] && word == w) return true;
    return false;
}

// Whether a token is the one character c.
bool is_char(const std::string& t, char c) { return t.size() == 1 && t[0] == c; }

// The words and single punctuation characters of an HLSL source, with
// comments and preprocessor lines left out.
std::vector<std::string> hlsl_tokens(const std::string& source)
{
    std::vector<std::string> t;
    size_t p = 0;
    bool line_start = true;
    while (p < source.size()) {
        const char c = source[p];
        if (c == '\n') { line_start = true; ++p; continue; }
        if (std::isspace(static_cast<unsigned char>(c))) { ++p; continue; }
        if (line_start && c == '#') {
            while (p < source.size() && source[p] != '\n') ++p;
            continue;
        }
        line_start = false;
        const char after = p + 1 < source.size() ? source[p + 1] : '\0';
        if (c == '/' && after == '/') {
            while (p < source.size() && source[p] != '\n') ++p;
            continue;
        }
        if (c == '/' && after == '*') {
            const size_t e = source.find("*/", p + 2);
            p = e == std::string::npos ? source.size() : e + 2;
            continue;
        }
        size_t e = p + 1;
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
            while (e < source.size() && (std::isalnum(static_cast<unsigned char>(source[e])) || source[e] == '_')) ++e;
        t.push_back(source.substr(p, e - p));
        p = e;
    }
    return t;
}

bool is_word(const std::string& t)
{
    return std::isalnum(static_cast<unsigned char>(t[0])) || t[0] == '_';
}

// glslang also dereferences a null pointer on a function parameter without
// a type and a name ("sampler s(float[") and on an "in", "out" or "inout"
// that none follow ("in", "float main(in float) ..."); true when the source
// has one. Takes the source's tokens (comments and preprocessor lines left out).
bool direction_without_a_name(const std::vector<std::string>& t)
{
    // Every parameter of a function declared at the top level has a type
    // and a name ("sampler s(float[" crashes the compiler as well).
    int braces = 0;
    for (size_t k = 0; k < t.size(); ++k) {
        if (is_char(t[k], '{')) ++braces;
        else if (is_char(t[k], '}')) { if (braces > 0) --braces; }
        if (braces > 0 || !is_char(t[k], '(') || k < 2 || !is_identifier(t[k - 1]) || !is_identifier(t[k - 2]))
            continue;
        size_t start = k + 1;
        int depth = 1;
        for (size_t m = k + 1; m <= t.size() && depth > 0; ++m) {
            const bool end = m == t.size();
            if (!end && is_char(t[m], '(')) ++depth;
            if (!end && is_char(t[m], ')')) --depth;
            if (end || depth == 0 || (depth == 1 && is_char(t[m], ','))) {
                size_t run = 0;
                while (start + run < m && is_identifier(t[start + run])) ++run;
                const bool empty = m == start || (m == start + 1 && std::string_view(t[start]) == "void");
                if (!empty && run < 2) return true;
                start = m + 1;
            }
            if (end) break;
        }
    }
    for (size_t i = 0; i < t.size(); ++i) {
        const std::string_view w(t[i]);
        if (w != "in" && w != "out" && w != "inout") continue;
        // A type and a name: two identifiers in a row within the next few words.
        size_t j = i + 1;
        while (j < t.size() && j < i + 5 && is_identifier(t[j])) ++j;
        if (j - i < 3) return true;
    }
    return false;
}

// glslang dereferences a null pointer when a global is declared again with
// another type ("float4 m; float m;"), so such a source is refused before it
// reaches the compiler. Looks at declarations outside every brace and
// parenthesis in the source's tokens (comments and preprocessor lines left
// out); returns the name declared twice, or "" when there is none.
std::string global_declared_with_two_types(const std::vector<std::string>& source_tokens)
{
    std::vector<std::string> tokens;
    int braces = 0, parens = 0;
    std::map<std::string, std::string> types;
    // A name is declared where an identifier follows another (its type) or
    // a comma of the same declaration; qualifiers, built-in types and
    // functions (a name followed by '(') are not names.
    auto end_statement = [&]() -> std::string {
        std::vector<std::string> t;
        t.swap(tokens);
        std::string type;
        for (size_t i = 0; i < t.size(); ++i) {
            if (!is_identifier(t[i]) || is_qualifier_or_type(t[i]) || (i + 1 < t.size() && is_char(t[i + 1], '(')))
                continue;
            std::string declared_as;
            if (i > 0 && is_identifier(t[i - 1]))
                declared_as = type = t[i - 1];
            else if (i > 0 && is_char(t[i - 1], ',') && !type.empty())
                declared_as = type;
            else
                continue;
            auto found = types.find(t[i]);
            if (found != types.end() && found->second != declared_as) return t[i];
            types.emplace(t[i], declared_as);
        }
        return "";
    };
    for (const std::string& tok : source_tokens) {
        if (is_word(tok)) {
            if (braces == 0 && parens == 0) tokens.push_back(tok);
            continue;
        }
        const char c = tok[0];
        // A brace at the top level ends what stands before it, as ';' does.
        if (c == '{' || c == '}') {
            if (braces == 0 && parens == 0) {
                std::string twice = end_statement();
                if (!twice.empty()) return twice;
            }
            if (c == '{') ++braces;
            else if (braces > 0) --braces;
            tokens.clear();
            continue;
        }
        if (braces > 0) continue;
        if (c == '(') { if (parens++ == 0) tokens.push_back("("); continue; }
        if (c == ')') {
            // An unmatched ')' stays a word of its own, so it cannot join a name to a later '('.
            if (parens > 0) --parens;
            else tokens.push_back(")");
            continue;
        }
        if (parens > 0) continue;
        if (c == ';') {
            std::string twice = end_statement();
            if (!twice.empty()) return twice;
            continue;
        }
        tokens.push_back(tok);
    }
    // The last declaration may lack its ';' (or be cut short inside a bracket).
    return end_statement();
}

// "TEXCOORD3" -> ("TEXCOORD", 3); no digits -> index 0.
std::pair<std::string, uint32_t> split_semantic(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    size_t digits = s.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
    uint32_t index = digits < s.size() ? uint32_t(std::stoul(s.substr(digits))) : 0;
    s.resize(digits);
    if (s.rfind("SV_", 0) == 0) s = s.substr(3);
    return {s, index};
}

std::string glsl_type(const spirv_cross::SPIRType& t)
{
    const char* prefix = t.basetype == spirv_cross::SPIRType::Int    ? "i"
                         : t.basetype == spirv_cross::SPIRType::UInt ? "u"
                         : t.basetype == spirv_cross::SPIRType::Boolean ? "b"
                                                                        : "";
    if (t.columns > 1) return "mat" + std::to_string(t.columns) + "x" + std::to_string(t.vecsize);
    if (t.vecsize == 1) {
        return t.basetype == spirv_cross::SPIRType::Int    ? "int"
               : t.basetype == spirv_cross::SPIRType::UInt ? "uint"
               : t.basetype == spirv_cross::SPIRType::Boolean ? "bool"
                                                              : "float";
    }
    return std::string(prefix) + "vec" + std::to_string(t.vecsize);
}

const char* swizzle(uint32_t n) { return n == 1 ? ".x" : n == 2 ? ".xy" : n == 3 ? ".xyz" : ""; }

// An expression of type `t` from a vec4 expression.
std::string from_vec4(const spirv_cross::SPIRType& t, const std::string& v)
{
    std::string e = v + swizzle(t.vecsize);
    if (t.basetype == spirv_cross::SPIRType::Float) return e;
    return glsl_type(t) + "(" + e + ")";
}

// A vec4 expression from an expression of type `t`, missing components 0 with w 1.
std::string to_vec4(const spirv_cross::SPIRType& t, const std::string& v)
{
    std::string f = t.basetype == spirv_cross::SPIRType::Float ? v : "vec" + std::to_string(t.vecsize) + "(" + v + ")";
    if (t.vecsize == 1) f = "float(" + v + ")";
    switch (t.vecsize) {
    case 1: return "vec4(" + f + ", 0.0, 0.0, 1.0)";
    case 2: return "vec4(" + f + ", 0.0, 1.0)";
    case 3: return "vec4(" + f + ", 1.0)";
    default: return f;
    }
}

struct Interface {
    std::vector<std::string> prologue, epilogue;
    std::string clip;  // the expression vertex_main returns
};

bool is_builtin(spirv_cross::CompilerGLSL& c, uint32_t id) { return c.has_decoration(id, spv::DecorationBuiltIn); }

bool map_inputs(spirv_cross::CompilerGLSL& c, const spirv_cross::ShaderResources& res, bool pixel, Interface& io,
                std::string* errors)
{
    uint32_t n = 0;
    for (const auto& r : res.stage_inputs) {
        if (is_builtin(c, r.id)) continue;
        std::string name = "xi_" + std::to_string(n++);
        c.set_name(r.id, name);
        auto [sem, index] = split_semantic(c.get_decoration_string(r.id, spv::DecorationUserSemantic));
        const auto& t = c.get_type(r.type_id);
        std::string src = pixel ? varying_of(sem, index) : attribute_of(sem, index);
        if (src.empty()) {
            return fail(errors, std::string(pixel ? "pixel" : "vertex") + " input semantic " + sem +
                                    std::to_string(index) + " is not supported");
        }
        if (!t.array.empty() || t.columns > 1) return fail(errors, "input " + sem + " has an unsupported type");
        io.prologue.push_back("  " + name + " = " + from_vec4(t, src) + ";");
    }
    return true;
}

bool map_outputs(spirv_cross::CompilerGLSL& c, const spirv_cross::ShaderResources& res, bool pixel, Interface& io,
                 std::string* errors)
{
    uint32_t n = 0;
    bool position_builtin = false;
    for (const auto& r : res.stage_outputs) {
        if (is_builtin(c, r.id)) {
            position_builtin |= c.get_decoration(r.id, spv::DecorationBuiltIn) == spv::BuiltInPosition;
            continue;
        }
        std::string name = "xo_" + std::to_string(n++);
        c.set_name(r.id, name);
        auto [sem, index] = split_semantic(c.get_decoration_string(r.id, spv::DecorationUserSemantic));
        const auto& t = c.get_type(r.type_id);
        if (!t.array.empty() || t.columns > 1) return fail(errors, "output " + sem + " has an unsupported type");
        if (pixel) {
            if ((sem == "TARGET" || sem == "COLOR") && index == 0) io.clip = to_vec4(t, name);
            continue;  // further targets are not drawn
        }
        if (sem == "POSITION" && index == 0) {
            io.clip = to_vec4(t, name);
        } else if (sem == "FOG") {
            io.epilogue.push_back("  v_fog = float(" + name + swizzle(std::min(t.vecsize, 1u)) + ");");
        } else if (sem == "PSIZE") {
            // The layer sets the point size from the render states.
        } else {
            std::string v = varying_of(sem, index);
            if (v.empty())
                return fail(errors, "vertex output semantic " + sem + std::to_string(index) + " is not supported");
            // Colours leave the vertex program clamped to 0..1, as on the original platform.
            std::string value = to_vec4(t, name);
            if (sem == "COLOR") value = "clamp(" + value + ", 0.0, 1.0)";
            io.epilogue.push_back("  " + v + " = " + value + ";");
        }
    }
    for (const auto& b : res.builtin_outputs)
        position_builtin |= b.builtin == spv::BuiltInPosition;
    if (!pixel && io.clip.empty()) {
        if (!position_builtin) return fail(errors, "the vertex program writes no position");
        io.clip = "gl_Position";
    }
    if (pixel && io.clip.empty()) return fail(errors, "the pixel program writes no colour");
    return true;
}

// Registers for the globals the program uses: those the source places
// where it says, the others in declaration order in the registers left; the
// loader code that fills the globals block from them.
bool map_globals(spirv_cross::CompilerGLSL& c, const spirv_cross::ShaderResources& res, bool pixel,
                 const std::map<std::string, uint32_t>& placed, ConstantTable& table, std::string& loader,
                 std::string* errors)
{
    const char* file = pixel ? "pc" : "vc";
    uint32_t limit = pixel ? ps_const_count : vs_const_count;
    uint32_t next = 0;
    std::vector<bool> taken(limit, false);
    std::ostringstream o;
    for (size_t b = 0; b < res.uniform_buffers.size(); ++b) {
        const auto& ubo = res.uniform_buffers[b];
        std::string var = b == 0 ? "xg" : "xg" + std::to_string(b);
        c.set_name(ubo.id, var);
        c.set_name(ubo.base_type_id, var + "_t");
        const auto& bt = c.get_type(ubo.base_type_id);
        std::vector<bool> active(bt.member_types.size(), false);
        for (const auto& range : c.get_active_buffer_ranges(ubo.id)) active[range.index] = true;
        for (uint32_t m = 0; m < bt.member_types.size(); ++m) {
            if (!active[m]) continue;
            const auto& t = c.get_type(bt.member_types[m]);
            std::string name = c.get_member_name(ubo.base_type_id, m);
            if (t.basetype == spirv_cross::SPIRType::Struct || t.array.size() > 1)
                return fail(errors, "constant " + name + " has an unsupported type");
            ShaderConstant k;
            k.name = name;
            k.elements = t.array.empty() ? 1 : t.array[0];
            bool row_major = c.has_member_decoration(ubo.base_type_id, m, spv::DecorationRowMajor);
            if (t.columns > 1) {
                // A row-major GLSL matrix is HLSL's column-major one: its
                // registers are the HLSL columns, the GLSL rows.
                k.kind = ShaderConstant::matrix;
                k.columns = row_major;
                k.reg_count = row_major ? t.vecsize : t.columns;
                k.components = row_major ? t.columns : t.vecsize;
            } else {
                k.kind = t.basetype == spirv_cross::SPIRType::UInt || t.basetype == spirv_cross::SPIRType::Boolean
                             ? ShaderConstant::boolean
                         : t.basetype == spirv_cross::SPIRType::Int ? ShaderConstant::integer
                                                                    : ShaderConstant::floats;
                k.components = t.vecsize;
            }
            uint32_t span = k.reg_count * k.elements;
            auto free_at = [&](uint32_t r) {
                if (r + span > limit) return false;
                for (uint32_t i = r; i < r + span; ++i)
                    if (taken[i]) return false;
                return true;
            };
            auto at = placed.find(name);
            if (at != placed.end()) {
                k.reg = at->second;
                if (!free_at(k.reg)) return fail(errors, "constant " + name + " does not fit at register c" + std::to_string(k.reg));
            } else {
                while (next < limit && !free_at(next)) ++next;
                if (next >= limit) return fail(errors, "the program's constants need more than " + std::to_string(limit) + " registers");
                k.reg = next;
            }
            for (uint32_t i = k.reg; i < k.reg + span; ++i) taken[i] = true;
            for (uint32_t e = 0; e < k.elements; ++e) {
                std::string target = var + "." + name + (t.array.empty() ? "" : "[" + std::to_string(e) + "]");
                uint32_t base = k.reg + e * k.reg_count;
                std::string value;
                if (k.kind == ShaderConstant::matrix) {
                    value = "mat" + std::to_string(t.columns) + "x" + std::to_string(t.vecsize) + "(";
                    for (uint32_t col = 0; col < t.columns; ++col)
                        for (uint32_t row = 0; row < t.vecsize; ++row) {
                            uint32_t reg = base + (row_major ? row : col), comp = row_major ? col : row;
                            value += std::string(col || row ? ", " : "") + file + "[" + std::to_string(reg) + "]" +
                                     "[" + std::to_string(comp) + "]";
                        }
                    value += ")";
                } else if (k.kind == ShaderConstant::boolean) {
                    std::string reg = std::string(file) + "[" + std::to_string(base) + "]" + swizzle(t.vecsize);
                    std::string ty = glsl_type(t);
                    value = t.vecsize == 1 ? ty + "(" + reg + " != 0.0)"
                                           : ty + "(notEqual(" + reg + ", vec" + std::to_string(t.vecsize) + "(0.0)))";
                } else {
                    std::string reg = std::string(file) + "[" + std::to_string(base) + "]";
                    value = from_vec4(t, reg);
                }
                o << "  " << target << " = " << value << ";\n";
            }
            table.constants.push_back(k);
        }
    }
    for (const auto& s : res.sampled_images) {
        uint32_t unit = c.get_decoration(s.id, spv::DecorationBinding);
        if (unit >= max_stages) return fail(errors, "sampler " + s.name + " is past the last texture stage");
        ShaderConstant k;
        k.name = c.get_name(s.id);
        k.kind = ShaderConstant::sampler;
        k.reg = unit;
        table.constants.push_back(k);
        c.set_name(s.id, "u_t" + std::to_string(unit));
    }
    if (!res.separate_images.empty() || !res.storage_buffers.empty() || !res.storage_images.empty())
        return fail(errors, "the program uses resources other than constants and samplers");
    loader = o.str();
    return true;
}

// glslang's HLSL front end, linker and SPIR-V generator over one program.
bool hlsl_to_spirv(const std::string& source, const char* entry, bool pixel, const std::string& preamble,
                   std::vector<uint32_t>* spirv, std::string* info_log, std::string* errors)
{
    wait_for_warm_up();
    init_glslang();
    EShLanguage stage = pixel ? EShLangFragment : EShLangVertex;
    glslang::TShader shader(stage);
    const char* text = source.c_str();
    int length = int(source.size());
    const char* name = "program";
    shader.setStringsWithLengthsAndNames(&text, &length, &name, 1);
    shader.setEntryPoint(entry);
    shader.setSourceEntryPoint(entry);
    if (!preamble.empty()) shader.setPreamble(preamble.c_str());
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientOpenGL, 100);
    shader.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setEnvTargetHlslFunctionality1();
    shader.setAutoMapLocations(true);
    shader.setAutoMapBindings(true);
    EShMessages messages = EShMessages(EShMsgReadHlsl | EShMsgSpvRules | EShMsgHlslDX9Compatible);
    if (!shader.parse(GetDefaultResources(), 100, false, messages))
        return fail(errors, std::string(shader.getInfoLog()) + shader.getInfoDebugLog());
    glslang::TProgram program;
    program.addShader(&shader);
    if (!program.link(messages))
        return fail(errors, std::string(program.getInfoLog()) + program.getInfoDebugLog());
    spv::SpvBuildLogger logger;
    glslang::GlslangToSpv(*program.getIntermediate(stage), *spirv, &logger);
    if (info_log) *info_log = shader.getInfoLog();
    return true;
}

// What the front end's check sees of a program: its stage, entry point,
// defines and source.
std::string front_end_key(const std::string& source, const char* entry, bool pixel, const std::string& preamble)
{
    return std::string(pixel ? "p" : "v") + entry + '\0' + preamble + '\0' + source;
}

std::string sha256_hex(const std::string& bytes)
{
    char hex[SHA256_DIGEST_STRING_LENGTH];
    SHA256Data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), hex);
    return hex;
}

// Digests of the programs known to get through the front end: checked here
// or by the content build.
std::set<std::string>& passed_programs()
{
    static std::set<std::string> passed;
    return passed;
}

// Digests of the programs the content build compiled whole, its check of the
// GLSL made included: that check gives the same answer here.
std::set<std::string>& built_programs()
{
    static std::set<std::string> built;
    return built;
}

// The programs the content build compiled whole, by their digest (the
// description is the compilation's own).
std::map<std::string, CompiledShader>& shipped_compiled()
{
    static std::map<std::string, CompiledShader> shipped;
    return shipped;
}

uint32_t front_end_checks = 0;
bool front_end_in_process = false;

// Programs compiled before, by the digest of all that makes them (profile
// included): one made again, as the skinning programs are after every device
// reset, is the same text and table, made once.
std::map<std::string, CompiledShader>& compiled_programs()
{
    static std::map<std::string, CompiledShader> compiled;
    return compiled;
}

// glslang crashes on some malformed HLSL (an undeclared name passed to an
// intrinsic, among others) instead of reporting an error. A program is first
// run through the front end in a child process; only one that the child got
// through is compiled here. Programs that passed are remembered by digest
// (the caller gives the program's), so a reload of the same program, or one
// the content build checked, does not fork again.
bool front_end_survives(const std::string& source, const char* entry, bool pixel, const std::string& preamble,
                        const std::string& digest, std::string* errors)
{
    if (front_end_in_process) return true;
    wait_for_warm_up();
    if (passed_programs().count(digest)) return true;
    ++front_end_checks;
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return true;  // no child: compile here as before
    if (child == 0) {
        // The child's end is the parent's answer: no inherited handler of the
        // process (a test harness's crash or timeout report) may act on it.
        signal(SIGALRM, SIG_DFL);
#ifdef HLSL_WITH_ASAN
        __sanitizer_set_death_callback(nullptr);
#endif
        alarm(20);  // a front end that hangs ends the child, not the game
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 2);  // the crash report is not the game's
        std::vector<uint32_t> spirv;
        std::string ignored;
        hlsl_to_spirv(source, entry, pixel, preamble, &spirv, nullptr, &ignored);
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return true;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        passed_programs().insert(digest);
        return true;
    }
    return fail(errors, "program(0): error: the HLSL compiler could not read this program");
}

// A compiled program's description: its entry point and profile.
std::string description_of(const char* entry, const std::string& profile)
{
    return std::string(entry) + " (" + profile + ")";
}

std::string preamble_of(const ShaderDefines& defines)
{
    std::string preamble;
    for (const auto& d : defines) preamble += "#define " + d.first + " " + d.second + "\n";
    return preamble;
}

}  // namespace

void compile_hlsl_fail_next(uint32_t count) { forced_failures = count; }

std::string hlsl_program_digest(const std::string& source, const char* entry, const char* profile,
                                const ShaderDefines& defines)
{
    const bool pixel = profile && std::strncmp(profile, "ps_", 3) == 0;
    return sha256_hex(front_end_key(source, entry ? entry : "", pixel, preamble_of(defines)));
}

void hlsl_trust_checked(const std::vector<std::string>& digests)
{
    for (const std::string& d : digests) {
        passed_programs().insert(d);
        built_programs().insert(d);
    }
}

void hlsl_take_built(const std::string& digest, CompiledShader program)
{
    shipped_compiled()[digest] = std::move(program);
}

const char* hlsl_compiler_stamp() { return TALVORN_HLSL_COMPILER_STAMP; }

void hlsl_forget_checked()
{
    passed_programs().clear();
    built_programs().clear();
    compiled_programs().clear();
    shipped_compiled().clear();
}

uint32_t hlsl_front_end_checks() { return front_end_checks; }

void hlsl_check_in_process(bool in_process) { front_end_in_process = in_process; }

void shader_compilers_warm_up()
{
    static std::once_flag once;
    std::call_once(once, [] {
        init_glslang();
        WarmUp& w = warm_up();
        const std::lock_guard<std::mutex> hold(w.lock);
        try {
            w.thread = std::thread([] {
                warming_up = true;
                std::vector<uint32_t> spirv;
                std::string ignored;
                hlsl_to_spirv("float4 main(float4 p : POSITION) : POSITION { return p; }", "main", false, "",
                              &spirv, nullptr, &ignored);
                check_program_text(ProgramText{"vec4 vertex_main()\n{\n  return vec4(0.0);\n}\n", ""}, false,
                                   &ignored);
            });
        } catch (const std::system_error&) {
            // No thread: the first compilation makes the tables itself.
        }
    });
}

bool check_program_text(const ProgramText& text, bool pixel, std::string* errors)
{
    wait_for_warm_up();
    init_glslang();
    FfPixelKey key{};
    std::string full = pixel ? pixel_program_wrap(text.glsl, key) : vertex_program_wrap(text.glsl, false, 0, false, false, 0);
    EShLanguage stage = pixel ? EShLangFragment : EShLangVertex;
    glslang::TShader shader(stage);
    const char* str = full.c_str();
    shader.setStrings(&str, 1);
    shader.setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientNone, 0);
    if (shader.parse(GetDefaultResources(), 410, ECoreProfile, false, false, EShMsgDefault)) return true;
    if (errors) *errors = std::string("the program's GLSL does not compile: ") + shader.getInfoLog();
    return false;
}

Result compile_hlsl(const std::string& source, const char* entry, const char* profile, CompiledShader* out,
                    std::string* errors, const ShaderDefines& defines)
{
    if (errors) errors->clear();
    if (forced_failures > 0) {
        --forced_failures;
        fail(errors, "compilation failure forced by a test");
        return err_invalid_call;
    }
    std::string prof = profile ? profile : "";
    bool pixel;
    if (prof.rfind("vs_", 0) == 0) pixel = false;
    else if (prof.rfind("ps_", 0) == 0) pixel = true;
    else {
        fail(errors, "unknown profile \"" + prof + "\"");
        return err_invalid_call;
    }
    if (!entry || !*entry || !out) {
        fail(errors, "no entry point");
        return err_invalid_call;
    }
    const std::string preamble = preamble_of(defines);
    const std::string key = front_end_key(source, entry, pixel, preamble);
    const std::string digest = sha256_hex(key);
    const bool built = built_programs().count(digest) > 0;
    const std::string made_key = sha256_hex(prof + '\0' + key);
    const auto made = compiled_programs().find(made_key);
    if (made != compiled_programs().end()) {
        *out = made->second;
        return ok;
    }
    const auto shipped = shipped_compiled().find(digest);
    if (shipped != shipped_compiled().end() && shipped->second.pixel == pixel) {
        CompiledShader result = shipped->second;
        result.text.description = description_of(entry, prof);
        compiled_programs().emplace(made_key, result);
        *out = std::move(result);
        return ok;
    }
    // A program made before or by the content build passed these.
    const std::vector<std::string> tokens = hlsl_tokens(source);
    if (direction_without_a_name(tokens)) {
        fail(errors, "program(0): error: a parameter without a type and a name");
        return err_invalid_call;
    }
    const std::string twice = global_declared_with_two_types(tokens);
    if (!twice.empty()) {
        fail(errors, "program(0): error: redefinition of global '" + twice + "' with another type");
        return err_invalid_call;
    }
    if (!front_end_survives(source, entry, pixel, preamble, digest, errors)) return err_invalid_call;
    std::vector<uint32_t> spirv;
    std::string info_log;
    if (!hlsl_to_spirv(source, entry, pixel, preamble, &spirv, &info_log, errors)) return err_invalid_call;

    CompiledShader result;
    result.pixel = pixel;
    result.constants.pixel = pixel;
    result.log = info_log;
    std::string glsl, loader;
    Interface io;
    size_t blocks = 0;
    try {
        spirv_cross::CompilerGLSL c(std::move(spirv));
        spirv_cross::CompilerGLSL::Options opt;
        opt.version = 410;
        opt.es = false;
        opt.enable_420pack_extension = false;
        opt.separate_shader_objects = false;
        c.set_common_options(opt);
        spirv_cross::ShaderResources res = c.get_shader_resources();
        blocks = res.uniform_buffers.size();
        if (!map_inputs(c, res, pixel, io, errors) || !map_outputs(c, res, pixel, io, errors) ||
            !map_globals(c, res, pixel, hlsl_explicit_registers(source), result.constants, loader, errors))
            return err_invalid_call;
        glsl = c.compile();
    } catch (const std::exception& e) {
        fail(errors, std::string("translation to GLSL failed: ") + e.what());
        return err_invalid_call;
    }
    std::ostringstream o;
    o << glsl_fit(glsl, blocks) << "\n";
    o << (pixel ? "vec4 pixel_main()\n{\n" : "vec4 vertex_main()\n{\n");
    for (const auto& l : io.prologue) o << l << "\n";
    o << loader << "  xmain();\n";
    for (const auto& l : io.epilogue) o << l << "\n";
    o << "  return " << io.clip << ";\n}\n";
    result.text.glsl = o.str();
    result.text.description = description_of(entry, prof);
    if (!built && !check_program_text(result.text, pixel, errors)) return err_invalid_call;
    compiled_programs().emplace(made_key, result);
    *out = std::move(result);
    return ok;
}

}  // namespace gpu
