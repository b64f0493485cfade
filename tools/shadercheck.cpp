// shadercheck: compiles the shipped HLSL programs once, when the demo data is
// built, and lists the digests of those that got through.
//
//   shadercheck OUT FILE.vsh...
//   shadercheck -p OUT FILE.vsh...
//
// Each file's vertex program "vs_main", and its pixel program "ps_main" when
// the file has one, goes through the compiler the game uses (the HLSL front
// end in a child process first, then the whole compilation). OUT gets one
// digest a line (hlsl_program_digest), sorted; the game compiles a program
// with one of these digests without the child process. A program that does
// not compile fails the build: exit status 1, OUT not written. 2 on a usage
// error. With -p, OUT gets the compiled programs themselves instead
// ("shaderbuilt.dat", built_programs.h), which the game takes without
// compiling them.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/built_programs.h"
#include "host/gpu/d3dx_shader.h"
#include "host/win/files.h"

namespace {

// True when the source names the entry point as a whole word outside its
// comments.
bool declares(const std::string& source, const std::string& entry)
{
    auto word = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    std::string code;
    for (size_t p = 0; p < source.size();) {
        if (source.compare(p, 2, "//") == 0) {
            p = source.find('\n', p);
            if (p == std::string::npos) break;
        } else if (source.compare(p, 2, "/*") == 0) {
            p = source.find("*/", p + 2);
            if (p == std::string::npos) break;
            p += 2;
            code += ' ';
        } else {
            code += source[p++];
        }
    }
    for (size_t at = code.find(entry); at != std::string::npos; at = code.find(entry, at + 1)) {
        const bool starts = at == 0 || !word(code[at - 1]);
        const bool ends = at + entry.size() == code.size() || !word(code[at + entry.size()]);
        if (starts && ends) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool programs = argc > 1 && std::string(argv[1]) == "-p";
    const int first = programs ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: shadercheck [-p] OUT FILE.vsh...\n");
        return 2;
    }
    const char* out_path = argv[first];
    std::map<std::string, gpu::CompiledShader> compiled;
    for (int i = first + 1; i < argc; ++i) {
        std::string source;
        if (!files_read_all(argv[i], source)) {
            std::fprintf(stderr, "shadercheck: cannot read %s\n", argv[i]);
            return 1;
        }
        struct Program {
            const char* entry;
            const char* profile;
        };
        for (const Program& p : {Program{"vs_main", "vs_2_0"}, Program{"ps_main", "ps_2_0"}}) {
            if (p.profile[0] == 'p' && !declares(source, p.entry)) continue;
            gpu::CompiledShader out;
            std::string errors;
            if (gpu::failed(gpu::compile_hlsl(source, p.entry, p.profile, &out, &errors))) {
                std::fprintf(stderr, "shadercheck: %s (%s) does not compile: %s\n", argv[i], p.entry, errors.c_str());
                return 1;
            }
            compiled.emplace(gpu::hlsl_program_digest(source, p.entry, p.profile), std::move(out));
        }
    }
    std::string text;
    if (programs) {
        text = built_programs_image(std::vector<BuiltProgram>(compiled.begin(), compiled.end()));
    } else {
        for (const auto& program : compiled) text += program.first + "\n";
    }
    if (!files_write_atomic(out_path, text.data(), text.size())) {
        std::fprintf(stderr, "shadercheck: cannot write %s: %s\n", out_path, files_write_error());
        return 1;
    }
    return 0;
}
