// Writing and reading the content build's compiled HLSL programs.
#include "engine/graphics/built_programs.h"

#include <cstring>

#include "engine/math/bytes.h"

namespace {

// The terminating zero is not part of the file, hence the minus one below: 12 bytes are written
// and compared.
constexpr char magic[] = "TVSHADERS 1\n";
constexpr size_t magic_size = sizeof magic - 1;
constexpr size_t digest_size = 64;
// The fewest bytes a program takes: digest, stage, two empty texts and no
// constants.
constexpr size_t least_program = digest_size + 1 + 4 + 4 + 4;
// An empty name's length, the kind, four 32-bit fields and the columns byte make 22 bytes. Both
// minimums must follow the format, since they bound the counts read from a file.
constexpr size_t least_constant = 4 + 1 + 4 * 4 + 1;

// The length goes first and no terminator follows, so a text may hold any bytes.
void write_text(ByteWriter& w, const std::string& text)
{
    w.write<uint32_t>(uint32_t(text.size()));
    w.write_bytes(text.data(), text.size());
}

bool read_text(ByteReader& r, std::string* text)
{
    uint32_t n = 0;
    if (!r.read(n)) return false;
    const uint8_t* p = r.take(n);
    if (!p) return false;
    text->assign(reinterpret_cast<const char*>(p), n);
    return true;
}

// Upper-case hexadecimal is refused.
bool is_digest(const uint8_t* p)
{
    for (size_t i = 0; i < digest_size; ++i)
        if (!((p[i] >= '0' && p[i] <= '9') || (p[i] >= 'a' && p[i] <= 'f'))) return false;
    return true;
}

// Reads the fields in the order built_programs_image writes them; a change to one must be made in
// both.
bool read_constant(ByteReader& r, gpu::ShaderConstant* c)
{
    uint8_t kind = 0, columns = 0;
    if (!read_text(r, &c->name) || !r.read(kind) || !r.read(c->reg) || !r.read(c->reg_count) ||
        !r.read(c->elements) || !r.read(c->components) || !r.read(columns))
        return false;
    // Tested before the cast, so no value above sampler becomes a Kind. A kind added after sampler
    // would be refused until this bound moves.
    if (kind > gpu::ShaderConstant::sampler || columns > 1) return false;
    c->kind = gpu::ShaderConstant::Kind(kind);
    c->columns = columns == 1;
    return true;
}

// A failure can leave the program half filled; built_programs_read then clears the whole list.
bool read_program(ByteReader& r, BuiltProgram* program)
{
    const uint8_t* digest = r.take(digest_size);
    uint8_t pixel = 0;
    if (!digest || !is_digest(digest) || !r.read(pixel) || pixel > 1) return false;
    program->first.assign(reinterpret_cast<const char*>(digest), digest_size);
    gpu::CompiledShader& s = program->second;
    s.pixel = s.constants.pixel = pixel == 1;
    uint32_t constants = 0;
    // The count is checked before the resize, so a damaged one cannot ask for a huge allocation:
    // with 220 bytes left, at most 10 constants pass. Dividing avoids the overflow a
    // multiplication could have.
    if (!read_text(r, &s.text.glsl) || !read_text(r, &s.log) || !r.read(constants) ||
        constants > r.remaining() / least_constant)
        return false;
    s.constants.constants.resize(constants);
    for (gpu::ShaderConstant& c : s.constants.constants)
        if (!read_constant(r, &c)) return false;
    return true;
}

}  // namespace

std::string built_programs_image(const std::vector<BuiltProgram>& programs)
{
    ByteWriter w;
    w.write_bytes(magic, magic_size);
    write_text(w, gpu::hlsl_compiler_stamp());
    w.write<uint32_t>(uint32_t(programs.size()));
    for (const auto& [digest, s] : programs) {
        // Written without a length, so each digest must have exactly 64 characters or the reader
        // loses its place.
        w.write_bytes(digest.data(), digest.size());
        w.write<uint8_t>(s.pixel ? 1 : 0);
        write_text(w, s.text.glsl);
        write_text(w, s.log);
        w.write<uint32_t>(uint32_t(s.constants.constants.size()));
        for (const gpu::ShaderConstant& c : s.constants.constants) {
            write_text(w, c.name);
            w.write<uint8_t>(uint8_t(c.kind));
            // These four are written at the width of their fields, which least_constant counts as
            // four bytes each.
            w.write(c.reg);
            w.write(c.reg_count);
            w.write(c.elements);
            w.write(c.components);
            w.write<uint8_t>(c.columns ? 1 : 0);
        }
    }
    return w.str();
}

bool built_programs_read(const void* data, size_t size, std::vector<BuiltProgram>* out, std::string* error)
{
    // Emptied first, so the early failures below return an empty list too.
    out->clear();
    ByteReader r(data, size);
    const uint8_t* head = r.take(magic_size);
    if (!head || std::memcmp(head, magic, magic_size) != 0) {
        *error = "not a file of compiled programs";
        return false;
    }
    std::string stamp;
    if (!read_text(r, &stamp)) {
        *error = "the file ends inside its header";
        return false;
    }
    // Compared before any program is read, so a file from another compiler is refused whole.
    if (stamp != gpu::hlsl_compiler_stamp()) {
        *error = "made by another compiler";
        return false;
    }
    uint32_t count = 0;
    if (!r.read(count) || count > r.remaining() / least_program) {
        *error = "more programs than the file holds";
        return false;
    }
    out->resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!read_program(r, &(*out)[i])) {
            *error = "program " + std::to_string(i + 1) + " of " + std::to_string(count) + " is damaged";
            out->clear();
            return false;
        }
    }
    // Leftover bytes mean the counts and the contents disagree, so the programs already read are
    // dropped as well.
    if (!r.at_end()) {
        *error = "bytes after the last program";
        out->clear();
        return false;
    }
    return true;
}
