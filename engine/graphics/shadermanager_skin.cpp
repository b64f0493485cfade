// The skinning programs: the four pairs skinned meshes draw with, their
// vertex layout, the three dissolve textures and the constants each pair
// receives (bone palette or quaternions, matrices, the scene light, the
// dissolve's progress). Also the glow pass's material queue.
#include <cstdio>

#include "engine/effects/scenelight.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/texture_load.h"
#include "engine/models/mesh.h"
#include "host/gpu/d3dx_texture.h"

namespace {

// The skinned vertex: position, normal, texture coordinates, four bone
// indices and four weights (64 bytes).
const gpu::VertexElement skinned_layout[] = {
    {0, 0, gpu::decltype_::float3, 0, gpu::declusage::position, 0},
    {0, 12, gpu::decltype_::float3, 0, gpu::declusage::normal, 0},
    {0, 24, gpu::decltype_::float2, 0, gpu::declusage::texcoord, 0},
    {0, 32, gpu::decltype_::float4, 0, gpu::declusage::texcoord, 1},
    {0, 48, gpu::decltype_::float4, 0, gpu::declusage::texcoord, 2},
    gpu::decl_end(),
};

// Upper limit on the bones sent for one mesh. It also sizes the local arrays in set_quaternions,
// so a count has to go through bone_count before it is used to fill them.
constexpr int kMaxBones = 30;

// The left operand is the transform applied first: product(world, view) takes a point from the
// model into view space.
Matrix4 product(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    b.Multiply(r, a); // a x b
    return r;
}

// Copies the elements in order without transposing, so m[7] lands in g.m[1][3]. SetVertexMatrix
// does transpose, which means the bone palette and the other matrices reach the constant table in
// opposite layouts.
gpu::Matrix to_gpu(const Matrix4& m)
{
    gpu::Matrix g;
    for (int k = 0; k < 16; ++k)
        g.m[k / 4][k % 4] = m.m[k];
    return g;
}

// Takes the slot by reference and leaves it null, which is what tells Build to load that texture
// again and makes a second Release harmless.
void release_texture(gpu::Texture*& t)
{
    if (t)
        t->release();
    t = nullptr;
}

// Deleting a null pair is allowed. The cleared slot makes the next Build compile the pair anew.
void destroy(ShaderPair*& p)
{
    delete p;
    p = nullptr;
}

// The three matrices every skinning pair receives, transposed.
void set_matrices(ShaderPair* p, Matrix4& world, Matrix4& view)
{
    Matrix4 proj;
    // World and view go back to the caller, which picks one of them to rotate the light with.
    g_renderer->GetWorldMatrix(world);
    g_renderer->GetViewMatrix(view);
    g_renderer->GetProjMatrix(proj);
    const Matrix4 wv = product(world, view);
    Matrix4 n = wv;
    // Normals are directions, so the model's and camera's positions must not shift them.
    n.ClearTranslation();
    // Despite the constants' names, both matrices include the world transform: this one is world x
    // view x projection, the next is world x view.
    p->SetVertexMatrix("view_proj_matrix", product(wv, proj));
    p->SetVertexMatrix("view_matrix", wv);
    p->SetVertexMatrix("normal_matrix", n);
}

// Sends the scene light to the pair, its direction turned by r. The choice of r fixes the space
// the light arrives in: the inverse world matrix gives model space, the view matrix gives view
// space. `raise` brightens the ambient term.
void set_light(ShaderPair* p, const Matrix4& r, float raise)
{
    // Without a pixel program nothing is sent, not even the vertex program's dlightPos.
    if (!p->pixelProgram)
        return;
    const SceneLight* s = SceneLight::Instance();
    Matrix4 rot = r;
    rot.ClearTranslation();
    Vector4 l;
    s->direction.Transformed(l, rot);
    l.Normalize();
    p->SetVertexVector("dlightPos", l.x, l.y, l.z, 1.0f);
    p->SetPixelVector("dlightPos", l.x, l.y, l.z, 1.0f);
    p->SetPixelVector("dlightColor", s->colour[0], s->colour[1], s->colour[2], 1.0f);
    // Lifts one ambient channel and caps it at full brightness: with a raise of 0.2, 0.3 becomes
    // 0.5 and 0.9 becomes 1.0.
    auto up = [&](float a) { return a + raise > 1.0f ? 1.0f : a + raise; };
    p->SetPixelVector("ambient", up(s->ambient[0]), up(s->ambient[1]), up(s->ambient[2]), 10.0f);
    p->SetPixelFloat("specularPower", 55.0f);
}

// A null mesh or one without a bone array counts as zero bones; a mesh with 42 bones yields 30,
// and the rest are not sent.
int bone_count(const Mesh* m)
{
    const int b = m && m->bones ? m->boneCount : 0;
    return b > kMaxBones ? kMaxBones : b;
}

// Uploads the skin matrices one at a time, addressing each array element by its own name,
// "boneMats[0]" up to "boneMats[29]" at most.
void set_palette(ShaderPair* p, const Mesh* mesh)
{
    if (!p->vertexConstants || !p->device)
        return;
    for (int b = 0; b < bone_count(mesh); ++b) {
        char name[32];
        std::snprintf(name, sizeof name, "boneMats[%d]", b);
        p->vertexConstants->set_matrix(*p->device, name, to_gpu(mesh->bones[b].skin));
    }
}

// The compact alternative to set_palette: each bone travels as two four-component vectors instead
// of a full matrix. The arrays are gathered first and sent with one call each.
void set_quaternions(ShaderPair* p, const Mesh* mesh)
{
    if (!p->vertexConstants || !p->device)
        return;
    gpu::Vec4 q[kMaxBones], t[kMaxBones];
    const int n = bone_count(mesh);
    for (int b = 0; b < n; ++b) {
        const Bone& bone = mesh->bones[b];
        q[b] = {bone.rotation[0], bone.rotation[1], bone.rotation[2], bone.rotation[3]};
        t[b] = {bone.vector[0], bone.vector[1], bone.vector[2], bone.rotation[3]};
    }
    // Only the first n entries have been filled, so the upload stops there, and a mesh without
    // bones leaves both constants untouched.
    if (n > 0) {
        p->vertexConstants->set_vector_array(*p->device, "quats", q, uint32_t(n));
        p->vertexConstants->set_vector_array(*p->device, "trans", t, uint32_t(n));
    }
}

// Gate for the setters below: past it they may use g_renderer and the pair without further null
// checks.
bool usable(const ShaderPair* p)
{
    return g_renderer && p && !p->IsEmpty();
}

} // namespace

// Created on the first call and never deleted, so no destructor runs at program exit.
SkinningShaders* SkinningShaders::Instance()
{
    static SkinningShaders* shaders = new SkinningShaders;
    return shaders;
}

// Fills only the slots that are still null, so it can be called again at any time; pairs and
// textures already made on the current device are kept.
void SkinningShaders::Build()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device)
        return;
    // A set made on an earlier device holds that device's objects.
    if (device && device != r->device)
        Release();
    // Set before any loading, so a picture that fails to load does not make the setters rebuild on
    // every draw. With no device the function has already returned, and the next setter tries
    // again.
    built = true;
    device = r->device;
    gpu::Caps caps;
    r->device->get_device_caps(&caps);
    const bool ps2 = caps.pixel_shader_version >= gpu::ps_version(2, 0);
    struct Row {
        ShaderPair* SkinningShaders::*slot;
        const char* file11;
        const char* file20;
        const char* description;
    } rows[] = {
        {&SkinningShaders::palettePair, "skelanimmatrix_1_1.vsh", "skelanimmatrix_2_0.vsh", "skel anims"},
        {&SkinningShaders::unlitPair, "skelanim_unlit_1_1.vsh", "skelanim_unlit_1_1.vsh", "skel anim unlit"},
        {&SkinningShaders::depthPair, "skelanim_depth_1_1.vsh", "skelanim_depth_1_1.vsh", "skel anim depth"},
        {&SkinningShaders::entropyPair, "skelanim_entropy_1_1.vsh", "skelanim_entropy_2_0.vsh", "skel anims"},
    };
    shader_trust_shipped_programs();
    for (const Row& row : rows) {
        ShaderPair*& p = this->*row.slot;
        if (p)
            continue;
        const bool two = ps2 && row.file20 != row.file11;
        p = new ShaderPair;
        // The vertex program is compiled for vs_1_1 in either case; `two` changes the source file
        // and the pixel profile together.
        p->Compile(two ? row.file20 : row.file11, "vs_main", "vs_1_1", true, "ps_main", two ? "ps_2_0" : "ps_1_1",
                   row.description);
        // An empty pair stays in its slot, where usable() turns the setters away from it.
        if (!p->IsEmpty())
            p->CreateVertexDeclaration(skinned_layout);
    }
    struct Tex {
        gpu::Texture* SkinningShaders::*slot;
        const char* file;
    } textures[] = {
        {&SkinningShaders::decayTexture, "decay.png"},
        {&SkinningShaders::deathTexture, "death_e.png"},
        {&SkinningShaders::transportTexture, "transport_e.png"},
    };
    for (const Tex& t : textures) {
        if (this->*t.slot)
            continue;
        gpu::TextureLoad load;
        load.width = load.height = gpu::fromfile::default_;
        load.mip_levels = gpu::fromfile::default_;
        load.format = gpu::fmt::a8r8g8b8;
        load.pool = gpu::pool::managed;
        gpu::Texture* out = nullptr;
        if (!renderer_archive_texture(*r->device, t.file, load, &out)) {
            char text[64];
            std::snprintf(text, sizeof text, "Couldn't load %s!\n", t.file);
            EngineLog::Write(text);
            return;
        }
        // The slot is written only after a successful load. The first failure ends the loop,
        // leaving the slots after it as they were.
        this->*t.slot = out;
    }
}

// Clearing `built` and `device` makes the next setter that checks them call Build.
void SkinningShaders::Release()
{
    built = false;
    device = nullptr;
    release_texture(decayTexture);
    release_texture(deathTexture);
    release_texture(transportTexture);
    destroy(palettePair);
    destroy(unlitPair);
    destroy(depthPair);
    destroy(entropyPair);
}

void SkinningShaders::SetConstants(Mesh* mesh)
{
    // Rebuilds on first use and after the renderer has changed its device, since the programs and
    // textures belong to the device they were made on.
    if (!built || (g_renderer && device != g_renderer->device))
        Build();
    if (mesh_lighting == 1)
        SetPaletteConstants(mesh);
    else
        SetUnlitConstants(mesh);
}

void SkinningShaders::SetPaletteConstants(Mesh* mesh)
{
    if (!usable(palettePair))
        return;
    Matrix4 w, v, inverse;
    set_palette(palettePair, mesh);
    set_matrices(palettePair, w, v);
    palettePair->Apply();
    // This pair is lit in model space, so the light goes through the inverse of the world matrix.
    // The other three setters rotate it by the view matrix.
    inverse.Invert(w);
    set_light(palettePair, inverse, 0.2f);
}

void SkinningShaders::SetDepthConstants(Mesh* mesh)
{
    if (!built || (g_renderer && device != g_renderer->device))
        Build();
    if (!usable(depthPair))
        return;
    Matrix4 w, v;
    set_palette(depthPair, mesh);
    set_matrices(depthPair, w, v);
    depthPair->Apply();
    set_light(depthPair, v, 0.2f);
}

void SkinningShaders::SetUnlitConstants(Mesh* mesh)
{
    if (!usable(unlitPair))
        return;
    Matrix4 w, v;
    set_quaternions(unlitPair, mesh);
    set_matrices(unlitPair, w, v);
    unlitPair->Apply();
    set_light(unlitPair, v, 0.2f);
}

// Shared by the death and transport dissolves, which differ in the entropy scale and in the
// texture on stage 2. With t = 0.5, death sends entropy 4.0 and transport 0.5; both set an alpha
// reference of 127.
void SkinningShaders::SetDissolve(Mesh* mesh, float t, bool death)
{
    if (!built || (g_renderer && device != g_renderer->device))
        Build();
    if (!usable(entropyPair))
        return;
    Matrix4 w, v;
    set_quaternions(entropyPair, mesh);
    set_matrices(entropyPair, w, v);
    entropyPair->Apply();
    set_light(entropyPair, v, 0.1f);
    if (!entropyPair->pixelProgram)
        return;
    entropyPair->SetPixelFloat("entropy", death ? t * 8.0f : t);
    gpu::Device& d = *g_renderer->device;
    d.set_texture(1, decayTexture);
    d.set_texture(2, death ? deathTexture : transportTexture);
    float ref = t * 255.0f;
    // Clamped before the cast, because converting a negative float to an unsigned integer is
    // undefined and the reference value runs from 0 to 255.
    ref = ref > 255.0f ? 255.0f : ref < 0.0f ? 0.0f : ref;
    // Pixels whose alpha does not exceed the reference are dropped, so more of the mesh vanishes
    // as t grows. These states go straight to the device and are still set when the function
    // returns.
    d.set_render_state(gpu::rs::alpha_test_enable, 1);
    d.set_render_state(gpu::rs::alpha_func, gpu::cmp::greater);
    d.set_render_state(gpu::rs::alpha_ref, uint32_t(ref));
    d.set_sampler_state(2, gpu::samp::address_u, gpu::taddress::clamp);
    d.set_sampler_state(2, gpu::samp::address_v, gpu::taddress::clamp);
}

void SkinningShaders::SetDeathDissolveConstants(Mesh* mesh, float t)
{
    SetDissolve(mesh, t, true);
}

void SkinningShaders::SetTransportDissolveConstants(Mesh* mesh, float t)
{
    SetDissolve(mesh, t, false);
}

