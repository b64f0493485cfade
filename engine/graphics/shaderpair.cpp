// One program pair of the shader table: compiled from a ".vsh" source of the
// renderer's archives, applied to the device, its constants set by name.
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/texture_load.h"
#include "host/gpu/d3dx_math.h"
#include "host/win/process.h"
#include "platform/notices.h"
#include "platform/resource.h"

namespace {

// A program that cannot be made leaves nothing to draw with: the game ends.
[[noreturn]] void shader_fatal(const char* what, const char* file, const char* entry, const std::string& errors)
{
    // Builds "what (file, entry)" and adds only the first line of the compiler's errors. Without a
    // line break `end` is npos, and substr then takes the whole text.
    std::string text = what;
    text += " (";
    text += file;
    text += ", ";
    text += entry;
    text += ")";
    const size_t end = errors.find('\n');
    if (!errors.empty()) text += "\n" + errors.substr(0, end);
    fatal_error(text.c_str());
    // Keeps the [[noreturn]] promise should fatal_error come back; Compile relies on it and has no
    // error path of its own after the call.
    process_exit(1);
}

// The copy reads sizeof in.m bytes straight from m.m, so both types must hold sixteen floats in
// the same order. Element m[1] ends up in row 1, column 0.
gpu::Matrix transposed(const Matrix4& m)
{
    gpu::Matrix in, out;
    std::memcpy(in.m, m.m, sizeof in.m);
    gpu::matrix_transpose(&out, in);
    return out;
}

}  // namespace

// Returns this pair in every case that returns. A missing source or device leaves it empty, while
// a program that fails to compile or to be created ends the game. One source text serves both
// programs, told apart by their entry points.
ShaderPair* ShaderPair::Compile(const char* file, const char* vertexEntry, const char* vertexProfile,
                                bool hasPixelProgram, const char* pixelEntry, const char* pixelProfile,
                                const char* /*description*/)
{
    // Drops the earlier programs first, so recompiling leaks nothing and a missing source cannot
    // leave old programs in use.
    Release();
    if (!file) file = "";
    D3DDisplayDevice* r = g_renderer;
    std::string source;
    size_t size = 0;
    const unsigned char* data = renderer_archive_file(file, &size);
    // A copy: both programs come from these bytes, and the archive layer
    // reuses its read buffer.
    if (data) source.assign(reinterpret_cast<const char*>(data), size);
    if (!data || !r || !r->device) {
        EngineLog::Printf("Shader %s not found!", file);
        // The log line above also appears when there is no device; this warning is kept for a file
        // the archives really lack.
        if (!data) EngineLog::Warning("Shader %s is missing from the archives", file);
        return this;
    }
    gpu::Device& d = *r->device;

    gpu::CompiledShader vs;
    std::string errors;
    if (gpu::failed(gpu::compile_hlsl(source, vertexEntry, vertexProfile, &vs, &errors))) {
        EngineLog::Printf("Couldn't compile shader %s", vertexEntry);
        shader_fatal("FATAL ERROR! Failed to create vertex shader", file, vertexEntry, errors);
    }
    if (gpu::failed(gpu::create_shader(d, vs, &vertexProgram))) {
        EngineLog::Printf("Failed to create vertex shader %s\n", vertexEntry);
        shader_fatal("FATAL ERROR! Failed to create vertex shader", file, vertexEntry, "");
    }
    // Set only once the vertex program exists, so a non-null `device` also tells Apply and the
    // constant setters that there is a program to work with. It is borrowed: Release clears it
    // without releasing it.
    device = &d;
    vertexConstants = std::make_unique<gpu::ConstantTable>(std::move(vs.constants));

    // A pair may end here with a vertex program alone. pixelProgram and pixelConstants then stay
    // null, and the pixel setters do nothing.
    if (!r->pixel_shader_capable || !hasPixelProgram) return this;
    gpu::CompiledShader ps;
    if (gpu::failed(gpu::compile_hlsl(source, pixelEntry, pixelProfile, &ps, &errors))) {
        EngineLog::Printf("couldn't compile pixel shader %s", pixelEntry);
        shader_fatal("FATAL ERROR! Failed to create pixel shader", file, pixelEntry, errors);
    }
    if (gpu::failed(gpu::create_shader(d, ps, &pixelProgram))) {
        EngineLog::Printf("Failed to create pixel shader %s\n", pixelEntry);
        shader_fatal("FATAL ERROR! Failed to create pixel shader", file, pixelEntry, "");
    }
    pixelConstants = std::make_unique<gpu::ConstantTable>(std::move(ps.constants));
    return this;
}

// Replaces any earlier declaration. On an empty pair it falls back to the renderer's device, and
// with neither it reports err_invalid_call.
gpu::Result ShaderPair::CreateVertexDeclaration(const gpu::VertexElement* elements)
{
    gpu::Device* d = device ? device : (g_renderer ? g_renderer->device : nullptr);
    if (vertexDeclaration) {
        vertexDeclaration->release();
        vertexDeclaration = nullptr;
    }
    gpu::Result r = d ? d->create_vertex_declaration(elements, &vertexDeclaration) : gpu::err_invalid_call;
    if (gpu::failed(r)) {
        EngineLog::Write("vxGFX2: Unable to create vertex declaration!\n");
        vertexDeclaration = nullptr;
    }
    return r;
}

void ShaderPair::Apply()
{
    // An empty pair (its source was missing) has nothing to make current.
    if (!device) return;
    device->set_vertex_declaration(vertexDeclaration);
    device->set_vertex_shader(vertexProgram);
    // Null for a vertex-only pair, which also switches off the pixel program of whatever was
    // applied before.
    device->set_pixel_shader(pixelProgram);
}

// Takes off the pixel program alone; the vertex program and declaration stay current.
void ShaderPair::EndPixelShader()
{
    if (pixelProgram && device) device->set_pixel_shader(nullptr);
}

// Returns the pair to its empty state. Each pointer is cleared after its release, so calling this
// twice is harmless.
void ShaderPair::Release()
{
    if (vertexProgram) vertexProgram->release();
    vertexProgram = nullptr;
    vertexConstants.reset();
    if (pixelProgram) pixelProgram->release();
    pixelProgram = nullptr;
    pixelConstants.reset();
    if (vertexDeclaration) vertexDeclaration->release();
    vertexDeclaration = nullptr;
    device = nullptr;
}

// Callers pass the matrix as they hold it, since the transpose happens here; transposing
// beforehand would cancel it. Like the other setters, it silently does nothing on an empty pair.
void ShaderPair::SetVertexMatrix(const char* name, const Matrix4& m)
{
    if (vertexConstants && device) vertexConstants->set_matrix(*device, name, transposed(m));
}

void ShaderPair::SetVertexVector(const char* name, float x, float y, float z, float w)
{
    if (vertexConstants && device) vertexConstants->set_vector(*device, name, gpu::Vec4{x, y, z, w});
}

void ShaderPair::SetVertexFloat(const char* name, float f)
{
    if (vertexConstants && device) vertexConstants->set_float(*device, name, f);
}

void ShaderPair::SetPixelMatrix(const char* name, const Matrix4& m)
{
    if (pixelConstants && device) pixelConstants->set_matrix(*device, name, transposed(m));
}

// Tests the pixel table separately from the device, because a vertex-only pair has a device but no
// pixel constants.
void ShaderPair::SetPixelVector(const char* name, float x, float y, float z, float w)
{
    if (pixelConstants && device) pixelConstants->set_vector(*device, name, gpu::Vec4{x, y, z, w});
}

void ShaderPair::SetPixelFloat(const char* name, float f)
{
    if (pixelConstants && device) pixelConstants->set_float(*device, name, f);
}
