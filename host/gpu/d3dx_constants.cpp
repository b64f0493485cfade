/*
 * Turns constant names into register numbers and writes values to the device in the layout the
 * compiled program's loader code reads. The setters go through find, which yields a table entry
 * and an element index, then work out a register from the entry's base and its registers per
 * element. Values leave through write, which picks the vertex or pixel registers. A setter given a
 * name the table lacks, or a sampler, returns ok and writes nothing, since globals a program does
 * not use get no entry. The table itself is not changed here.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "host/gpu/d3dx_shader.h"

namespace gpu {

const ShaderConstant* ConstantTable::find(const char* name, uint32_t* element) const
{
    if (!name) return nullptr;
    // "name" or "name[i]", read in place: constants are set by name on every
    // draw, so the look-up makes no copies.
    size_t base = 0;
    while (name[base] && name[base] != '[') ++base;
    // A name without brackets means element 0, so "m" and "m[0]" give the same result.
    uint32_t index = 0;
    if (name[base] == '[') {
        const char* p = name + base + 1;
        if (*p == ']') return nullptr;
        uint64_t v = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            v = v * 10 + uint64_t(*p - '0');
            // Stopping above 65535 keeps a long run of digits from wrapping round to a valid
            // index.
            if (v > 0xFFFF) return nullptr;
        }
        // The bracket must close the name: "m[2]x" and "m[2].y" find nothing.
        if (p[0] != ']' || p[1] != '\0') return nullptr;
        index = uint32_t(v);
    }
    for (const ShaderConstant& c : constants) {
        if (c.name.size() != base || std::memcmp(c.name.data(), name, base) != 0) continue;
        // This bound lets callers compute elements - e without wrapping below zero.
        if (index >= c.elements) return nullptr;
        if (element) *element = index;
        return &c;
    }
    return nullptr;
}

int32_t ConstantTable::register_of(const char* name) const
{
    uint32_t e = 0;
    const ShaderConstant* c = find(name, &e);
    if (!c) return -1;
    // With reg 10 and 3 registers an element, "m[2]" gives 10 + 2 * 3 = 16.
    return int32_t(c->reg + e * c->reg_count);
}

int32_t ConstantTable::sampler_index(const char* name) const
{
    const ShaderConstant* c = find(name);
    return c && c->kind == ShaderConstant::sampler ? int32_t(c->reg) : -1;
}

Result ConstantTable::write(Device& d, uint32_t reg, const float* v4, uint32_t count) const
{
    return pixel ? d.set_pixel_shader_constant_f(reg, v4, count) : d.set_vertex_shader_constant_f(reg, v4, count);
}

namespace {
// Registers of one matrix element as the program reads them.
void matrix_registers(const ShaderConstant& c, const Matrix& m, float* out)
{
    // With columns set, register r holds column r of the matrix, otherwise row r. This must match
    // the order in which map_globals builds the GLSL matrix.
    for (uint32_t r = 0; r < c.reg_count; ++r)
        for (uint32_t k = 0; k < 4; ++k) out[r * 4 + k] = r < 4 ? (c.columns ? m.m[k][r] : m.m[r][k]) : 0.0f;
}
}  // namespace

Result ConstantTable::set_matrix_array(Device& d, const char* name, const Matrix* m, uint32_t count) const
{
    uint32_t e = 0;
    const ShaderConstant* c = find(name, &e);
    if (!c || c->kind == ShaderConstant::sampler) return ok;
    count = std::min(count, c->elements - e);
    // Elements go out in runs that fit a fixed buffer; a matrix element has
    // at most four registers the matrix fills, the others read zero.
    constexpr uint32_t run_regs = 64;
    const uint32_t per = c->reg_count;
    if (per == 0 || count == 0) return ok;
    if (per > run_regs) return err_invalid_call;
    float regs[run_regs * 4];
    uint32_t first = e, filled = 0;
    for (uint32_t i = 0; i < count; ++i) {
        float* one = regs + size_t(filled) * per * 4;
        if (c->kind == ShaderConstant::matrix) {
            matrix_registers(*c, m[i], one);
        } else {
            // A constant that is not a matrix takes the rows as they stand, never transposed.
            std::memset(one, 0, size_t(per) * 16);
            for (uint32_t r = 0; r < per && r < 4; ++r) std::memcpy(&one[r * 4], m[i].m[r], 16);
        }
        ++filled;
        // Sends the run when one more element would not fit, or at the last one. With 3 registers
        // an element, 21 fill 63 and a 22nd would need 66.
        if ((filled + 1) * per > run_regs || i + 1 == count) {
            Result res = write(d, c->reg + first * per, regs, filled * per);
            // Runs sent before a failure stay on the device.
            if (failed(res)) return res;
            first += filled;
            filled = 0;
        }
    }
    return ok;
}

Result ConstantTable::set_matrix(Device& d, const char* name, const Matrix& m) const
{
    return set_matrix_array(d, name, &m, 1);
}

Result ConstantTable::set_vector_array(Device& d, const char* name, const Vec4* v, uint32_t count) const
{
    uint32_t e = 0;
    const ShaderConstant* c = find(name, &e);
    if (!c || c->kind == ShaderConstant::sampler) return ok;
    // Vectors fill one register of each element, in turn.
    count = std::min(count, c->elements - e);
    for (uint32_t i = 0; i < count; ++i) {
        float r[4] = {v[i].x, v[i].y, v[i].z, v[i].w};
        // For an element of several registers, the ones after its first keep their old values.
        Result res = write(d, c->reg + (e + i) * c->reg_count, r, 1);
        if (failed(res)) return res;
    }
    return ok;
}

Result ConstantTable::set_vector(Device& d, const char* name, const Vec4& v) const
{
    return set_vector_array(d, name, &v, 1);
}

Result ConstantTable::set_float_array(Device& d, const char* name, const float* f, uint32_t count) const
{
    uint32_t e = 0;
    const ShaderConstant* c = find(name, &e);
    if (!c || c->kind == ShaderConstant::sampler) return ok;
    if (c->elements > 1 || c->components == 1) {
        // One float a register (arrays of scalars), or an element's first component.
        count = std::min(count, c->elements - e);
        for (uint32_t i = 0; i < count; ++i) {
            float r[4] = {f[i], 0, 0, 0};
            Result res = write(d, c->reg + (e + i) * c->reg_count, r, 1);
            if (failed(res)) return res;
        }
        return ok;
    }
    // A vector or matrix filled component by component.
    constexpr uint32_t max_regs = 16;
    // There is a single element here, so e is 0 and the base register needs no offset.
    uint32_t regs = std::min(c->reg_count, max_regs);
    float r[max_regs * 4] = {};
    uint32_t n = std::min(count, regs * c->components);
    // Each register takes as many floats as the constant has components: with 3, f[4] lands in
    // r[5], the second register's y. Seven floats then write three registers, the unfilled
    // components being zero.
    for (uint32_t i = 0; i < n; ++i) r[(i / c->components) * 4 + i % c->components] = f[i];
    return write(d, c->reg, r, (n + c->components - 1) / c->components);
}

Result ConstantTable::set_float(Device& d, const char* name, float f) const { return set_float_array(d, name, &f, 1); }

Result ConstantTable::set_bool(Device& d, const char* name, bool b) const
{
    // The loader tests booleans against 0.0, so they travel as floats.
    return set_float(d, name, b ? 1.0f : 0.0f);
}

// The loader converts back to int; a float holds whole numbers exactly up to 16777216.
Result ConstantTable::set_int(Device& d, const char* name, int32_t i) const { return set_float(d, name, float(i)); }

Result create_shader(Device& d, const CompiledShader& s, ShaderProgram** out)
{
    return s.pixel ? d.create_pixel_shader(s.text, out) : d.create_vertex_shader(s.text, out);
}

}  // namespace gpu
