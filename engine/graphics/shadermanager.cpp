// The shader manager's table: which set of program pairs a device gets, the
// vertex declarations, the auxiliary textures, the reload on new options,
// and the glow lists that mesh, model and effect drawing fill.
#include "engine/graphics/shadermanager.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "engine/effects/effectscene.h"
#include "engine/graphics/built_programs.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/skybox.h"
#include "engine/graphics/texture_load.h"
#include "host/gpu/d3dx_shader.h"
#include "host/gpu/d3dx_texture.h"
#include "platform/digest.h"
#include "platform/resource.h"

ShaderPair* planetCloudPair = nullptr;

namespace {

// One row of a program set: the slot, the file and the two profiles (no
// pixel profile: the pair has a vertex program only).
struct TableRow {
    ShaderPair* ShaderManager::*slot;  // null: planetCloudPair
    const char* file;
    const char* vertex_profile;
    const char* pixel_profile;
};

// The shader-model-2.0 set, in the order it is compiled.
const TableRow sm2_set[] = {
    {&ShaderManager::envMapPair, "envmap_2_0_hi.vsh", "vs_2_0", "ps_2_0"},
    {&ShaderManager::envMapSpecPair, "envmapSpec_2_0_hi.vsh", "vs_2_0", "ps_2_0"},
    {&ShaderManager::directLightPair, "dlight_2_0_hi.vsh", "vs_2_0", "ps_2_0"},
    {&ShaderManager::directLightSpecPair, "dlightSpec_2_0_hi.vsh", "vs_2_0", "ps_2_0"},
    {&ShaderManager::planetPair, "planet_2_0_hi.vsh", "vs_2_0", "ps_2_0"},
    {nullptr, "planetCloud_2_0.vsh", "vs_2_0", "ps_2_0"},
    {&ShaderManager::planetGlowPair, "planetglow_1_1.vsh", "vs_1_1", "ps_1_1"},
    {&ShaderManager::glowPair, "glowFullScreen_2_0.vsh", "vs_1_1", "ps_2_0"},
    {&ShaderManager::glowCompositePair, "glowFullScreen8Tap_2_0.vsh", "vs_1_1", "ps_2_0"},
    {&ShaderManager::posPair, "pos.vsh", "vs_1_1", nullptr},
};

// The 1.1 set, in the order it is compiled.
const TableRow sm11_set[] = {
    {&ShaderManager::specularAddPair, "specularAdd_1_1.vsh", "vs_1_1", "ps_1_1"},
    {&ShaderManager::specularAddSpecPair, "specularAddSpec_1_1.vsh", "vs_1_1", "ps_1_1"},
    {&ShaderManager::directLightPair, "dlight_1_1_hi.vsh", "vs_1_1", "ps_1_1"},
    {&ShaderManager::directLightSpecPair, "dlight_1_1_hi.vsh", "vs_1_1", "ps_1_1"},
    {&ShaderManager::envMapPair, "envmap_1_1_lo.vsh", "vs_1_1", "ps_1_1"},
    {&ShaderManager::envMapSpecPair, "envmapSpec_1_1_hi.vsh", "vs_1_1", "ps_1_1"},
    {&ShaderManager::posPair, "pos.vsh", "vs_1_1", nullptr},
    {&ShaderManager::planetPair, "planet_1_1_hi.vsh", "vs_1_1", "ps_1_1"},
    {&ShaderManager::glowPair, "glowFullScreen_1_1.vsh", "vs_1_1", "ps_1_1"},
    {&ShaderManager::glowCompositePair, "glowFullScreen2_1_1.vsh", "vs_1_1", "ps_1_1"},
    {&ShaderManager::planetGlowPair, "planetglow_1_1.vsh", "vs_1_1", "ps_1_1"},
    {nullptr, "planetCloud_1_1_lo.vsh", "vs_1_1", "ps_1_1"},
};

// Vertices of meshes: position, normal and two texture-coordinate sets (40 bytes).
const gpu::VertexElement mesh_layout[] = {
    {0, 0, gpu::decltype_::float3, 0, gpu::declusage::position, 0},
    {0, 12, gpu::decltype_::float3, 0, gpu::declusage::normal, 0},
    {0, 24, gpu::decltype_::float2, 0, gpu::declusage::texcoord, 0},
    {0, 32, gpu::decltype_::float2, 0, gpu::declusage::texcoord, 1},
    gpu::decl_end(),
};
// Full-screen quads: a clip-space position (16 bytes).
const gpu::VertexElement screen_layout[] = {
    {0, 0, gpu::decltype_::float4, 0, gpu::declusage::position, 0},
    gpu::decl_end(),
};

ShaderPair* compile_row(const TableRow& row)
{
    ShaderPair* pair = new ShaderPair;
    pair->Compile(row.file, "vs_main", row.vertex_profile, row.pixel_profile != nullptr, "ps_main",
                  row.pixel_profile ? row.pixel_profile : "");
    return pair;
}

template <class T>
void release(T*& p)
{
    if (p) p->release();
    p = nullptr;
}

void destroy(ShaderPair*& p)
{
    delete p;
    p = nullptr;
}

}  // namespace

const unsigned char* renderer_archive_file(const char* name, size_t* size)
{
    for (int handle : {renderer_primary_archive, renderer_secondary_archive}) {
        if (handle <= 0) continue;
        ResMember* m = ResFindMember(handle, name);
        if (!m) continue;
        if (const unsigned char* data = ResReadMember(handle, m)) {
            *size = size_t(m->size);
            return data;
        }
    }
    return nullptr;
}

bool renderer_archive_texture(gpu::Device& device, const char* name, const gpu::TextureLoad& load, gpu::Texture** out)
{
    size_t size = 0;
    const unsigned char* data = renderer_archive_file(name, &size);
    if (!data) {
        EngineLog::Warning("Texture %s is missing from the archives", name);
        return false;
    }
    if (gpu::failed(gpu::create_texture_from_memory_ex(device, data, size, load, nullptr, out))) {
        *out = nullptr;
        EngineLog::Warning("Texture %s cannot be read: %s", name, gpu::last_image_error());
    }
    return true;
}

// The digests in the sealed "shadercheck.txt", one a line. With a list that
// is missing or does not match its seal, every program is checked as it is
// compiled.
void shader_trust_shipped_programs()
{
    size_t size = 0;
    const unsigned char* data = renderer_archive_file("shadercheck.txt", &size);
    if (!data || size > size_t(INT_MAX)) return;
    const int offset = DigestVerifyBuffer(data, int(size));
    if (offset < 0) {
        EngineLog::Write("shadercheck.txt does not match its seal: every program is checked\n");
        return;
    }
    std::vector<std::string> digests;
    const char* p = reinterpret_cast<const char*>(data) + offset;
    const char* const end = reinterpret_cast<const char*>(data) + size;
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!nl) nl = end;
        std::string line(p, nl);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() == 64 && line.find_first_not_of("0123456789abcdef") == std::string::npos)
            digests.push_back(line);
        p = nl + 1;
    }
    gpu::hlsl_trust_checked(digests);
    shader_take_built_programs();
}

// The programs in the sealed "shaderbuilt.dat", compiled whole by the content
// build: the compiler gives these instead of compiling them. A file that is
// missing, damaged or made by another compiler adds none.
void shader_take_built_programs()
{
    size_t size = 0;
    const unsigned char* data = renderer_archive_file("shaderbuilt.dat", &size);
    if (!data || size > size_t(INT_MAX)) return;
    const int offset = DigestVerifyBuffer(data, int(size));
    std::vector<BuiltProgram> programs;
    std::string error = "the file does not match its seal";
    if (offset < 0 || !built_programs_read(data + offset, size - size_t(offset), &programs, &error)) {
        EngineLog::Printf("shaderbuilt.dat: %s: every program is compiled\n", error.c_str());
        return;
    }
    for (BuiltProgram& p : programs) gpu::hlsl_take_built(p.first, std::move(p.second));
}

ShaderManager* ShaderManager::Instance()
{
    static ShaderManager* manager = new ShaderManager;
    return manager;
}

void ShaderManager::SetTextureFiltering(const char* text)
{
    if (!text) text = "";
    if (std::strcmp(text, "BILINEAR") == 0 || std::strcmp(text, "TRILINEAR") == 0) filterMode = 0;
    else if (std::strcmp(text, "ANISO NORMAL") == 0) filterMode = 1;
    else filterMode = 2;
}

void ShaderManager::SetRimColour(float r, float g, float b)
{
    rimColour[0] = r;
    rimColour[1] = g;
    rimColour[2] = b;
}

bool ShaderManager::IsGlowEnabled() const { return skyBox && skyBox->cubeTexture; }

void ShaderManager::Init()
{
    if (!g_renderer || !g_renderer->device) return;
    // A table of an earlier device holds that device's objects: give them back.
    if (device_) ReleaseShaderTable();
    BuildShaderTable();
    initialised = true;
    CreateGlowTargets();
}

void ShaderManager::BuildShaderTable()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device) return;
    if (device_) ReleaseShaderTable();
    device_ = r->device;
    gpu::Caps caps;
    r->device->get_device_caps(&caps);

    // The programs the content build checked, read once for the whole table.
    shader_trust_shipped_programs();
    // 1. The set the device's shader versions allow.
    const bool sm2 = caps.vertex_shader_version >= gpu::vs_version(2, 0) &&
                     caps.pixel_shader_version >= gpu::ps_version(2, 0);
    if (sm2) {
        for (const TableRow& row : sm2_set) (row.slot ? this->*row.slot : planetCloudPair) = compile_row(row);
        tablePath = 2;
    } else {
        for (const TableRow& row : sm11_set) (row.slot ? this->*row.slot : planetCloudPair) = compile_row(row);
        tablePath = 0;
    }
    // 2. Both sets.
    planetGlowFadePair = compile_row({nullptr, "planetGlowFade_1_1.vsh", "vs_1_1", "ps_1_1"});
    // 3.
    SetRimColour(0.0f, 1.0f, 1.0f);
    // 4. The declarations; a pair whose source was missing stays empty.
    auto declare = [](ShaderPair* p, const gpu::VertexElement* layout) {
        if (p && !p->IsEmpty()) p->CreateVertexDeclaration(layout);
    };
    for (ShaderPair* p : {directLightPair, envMapPair, envMapSpecPair, posPair, planetPair, planetGlowFadePair,
                          planetCloudPair, planetGlowPair, directLightSpecPair})
        declare(p, mesh_layout);
    declare(glowPair, screen_layout);
    declare(glowCompositePair, screen_layout);
    if (specularAddPair) {
        declare(specularAddPair, mesh_layout);
        declare(specularAddSpecPair, mesh_layout);
    }

    // 5. The auxiliary textures; a missing file ends their loading there.
    LoadAuxiliaryTextures();
    // 6. The effects scene's programs do not depend on these textures: they
    // are made even when one is missing.
    EffectScene::Instance()->CreateJumpShaders();
}

void ShaderManager::LoadAuxiliaryTextures()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device) return;
    gpu::Device& d = *r->device;
    const char* normalizer = lightingLevel == 0   ? "normalizer_128.dds"
                             : lightingLevel == 1 ? "normalizer_256.dds"
                                                  : "normalizer_512.dds";
    size_t size = 0;
    const unsigned char* data = renderer_archive_file(normalizer, &size);
    if (!data) {
        EngineLog::Write("Couldn't load Normalization Cube Map!\n");
        EngineLog::Warning("Texture %s is missing from the archives", normalizer);
        return;
    }
    gpu::TextureLoad cube;
    cube.width = cube.height = gpu::fromfile::default_;
    cube.mip_levels = 1;
    cube.format = gpu::fmt::a8r8g8b8;
    cube.pool = gpu::pool::managed;
    cube.filter = gpu::filter::none;
    cube.mip_filter = gpu::filter::none;
    if (gpu::failed(gpu::create_cube_texture_from_memory_ex(d, data, size, cube, nullptr, &normalizerCube))) {
        normalizerCube = nullptr;
        EngineLog::Warning("Texture %s cannot be read: %s", normalizer, gpu::last_image_error());
    }

    gpu::TextureLoad flat;
    flat.width = flat.height = gpu::fromfile::default_;
    flat.mip_levels = gpu::fromfile::default_;
    flat.format = gpu::fmt::a8r8g8b8;
    flat.pool = gpu::pool::managed;
    struct Aux {
        const char* file;
        const char* missing;
        gpu::Texture** out;
    };
    for (const Aux& a : {Aux{"ExtPlanetCloudMap.png", "Couldn't load ExtPlanetCloudMap.png!\n", &cloudMap},
                         Aux{"envmapSpec.png", "Couldn't load envmapSpec.png!\n", &specularLookup}}) {
        if (!renderer_archive_texture(d, a.file, flat, a.out)) {
            EngineLog::Write(a.missing);
            return;
        }
    }
}

void ShaderManager::ReleaseShaderTable()
{
    release(normalizerCube);
    release(cloudMap);
    release(specularLookup);
    for (ShaderPair* ShaderManager::*slot :
         {&ShaderManager::posPair, &ShaderManager::glowPair, &ShaderManager::directLightPair,
          &ShaderManager::directLightSpecPair, &ShaderManager::envMapPair, &ShaderManager::envMapSpecPair,
          &ShaderManager::planetPair, &ShaderManager::planetGlowPair, &ShaderManager::planetGlowFadePair,
          &ShaderManager::glowCompositePair, &ShaderManager::specularAddPair, &ShaderManager::specularAddSpecPair})
        destroy(this->*slot);
    destroy(planetCloudPair);
    device_ = nullptr;
}

void ShaderManager::ReleaseDevice(gpu::Device* device)
{
    if (!device) return;
    EffectScene* scene = EffectScene::Instance();
    if (scene->JumpDevice() == device) scene->ReleaseDeviceObjects();
    SkinningShaders* skinning = SkinningShaders::Instance();
    if (skinning->device == device) skinning->Release();
    if (device_ != device) return;
    release(glowTargetA);
    release(glowTargetB);
    release(glowDepth);
    ReleaseShaderTable();
    // A reset of the next device before its Init builds nothing on it.
    initialised = false;
}

void ShaderManager::Reload(int level)
{
    lightingLevel = level;
    ReleaseShaderTable();
    BuildShaderTable();
}


