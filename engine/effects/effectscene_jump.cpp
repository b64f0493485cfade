// The hyperspace look of the effects scene: the tunnel of three textured,
// additive cylinders around the camera, and the cloak and hyperjump program
// pairs with their textures, constants and render states. The model drawer
// decides when a craft cloaks or jumps; the programs are game data.
#include <cmath>
#include <cstring>

#include "engine/effects/effectdevice.h"
#include "engine/effects/effectscene.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/screen2d.h"
#include "engine/graphics/texture_load.h"
#include "engine/graphics/shadermanager.h"
#include "engine/models/floattrig.h"
#include "engine/models/mesh.h"
#include "host/gpu/d3dx_texture.h"
#include "host/gpu/device.h"

using namespace gpu;

namespace {

// Alpha of the tunnel's rings as bytes: both ends fade out.
constexpr uint32_t ring_alpha[TUNNEL_RINGS] = {0, 31, 84, 255, 255, 255, 255, 255, 84, 31, 0};

// Jump meshes: position, normal and two texture-coordinate pairs (40 bytes).
const VertexElement jump_layout[] = {
    {0, 0, decltype_::float3, 0, declusage::position, 0},
    {0, 12, decltype_::float3, 0, declusage::normal, 0},
    {0, 24, decltype_::float2, 0, declusage::texcoord, 0},
    {0, 32, decltype_::float2, 0, declusage::texcoord, 1},
    decl_end(),
};

Matrix4 times(const Matrix4& a, const Matrix4& b)
{
    Matrix4 r;
    b.Multiply(r, a);
    return r;
}

// A managed A8R8G8B8 texture with a full mip chain from a file of the
// renderer's primary archive, else its secondary one; false when neither
// holds a readable copy.
bool load_jump_texture(Device& d, const char* name, Texture** out)
{
    TextureLoad load;
    load.width = load.height = fromfile::default_;
    load.mip_levels = 0;
    load.format = fmt::a8r8g8b8;
    load.pool = pool::managed;
    return renderer_archive_texture(d, name, load, out);
}

// Half the largest extent of the mesh's box.
float mesh_outer_radius(const Mesh* mesh)
{
    if (!mesh) return 0.0f;
    float size = 0.0f;
    for (int k = 0; k < 3; ++k) size = std::fmax(size, std::fabs(mesh->boundsMax[k] - mesh->boundsMin[k]));
    return size / 2.0f;
}

bool usable(const ShaderPair* p)
{
    return p && !p->IsEmpty() && p->device;
}

// The world x view x projection of the renderer as the pair's "view_proj_matrix".
void set_view_projection(ShaderPair* pair)
{
    Matrix4 world, view, proj;
    g_renderer->GetWorldMatrix(world);
    g_renderer->GetViewMatrix(view);
    g_renderer->GetProjMatrix(proj);
    pair->SetVertexMatrix("view_proj_matrix", times(times(world, view), proj));
}

}  // namespace

// ---- the tunnel

void EffectScene::BuildTunnelPass(int p, TunnelVertex* vertices, uint16_t* indices)
{
    const int frame_ms = int(current_draw - previous_draw);
    const float s = float(p + 1) * 0.25f;
    const float radius = float(p + 5);
    for (int r = 0; r < TUNNEL_RINGS; ++r) {
        const uint32_t colour = ring_alpha[r] << 24 | 0x00FFFFFFu;
        for (int i = 0; i < TUNNEL_RING_POINTS; ++i) {
            double a = double(i) * 2.0 * M_PI / 30.0;
            if (a == 2.0 * M_PI) a = 0.0;  // the 31st point closes the ring
            const float angle = float(a);
            TunnelVertex& v = vertices[r * TUNNEL_RING_POINTS + i];
            v.x = float_cos(angle) * radius;
            v.y = float_sin(angle) * radius;
            v.z = float(r - 5) * 15.0f;
            v.colour = colour;
            v.tu0 = v.tu1 = float(i) / 30.0f + float(p) * 0.25f;
            v.tv0 = v.tv1 = float(r) / 11.0f + float(p) * 0.25f;
            // The shared tunnel time grows at every vertex, so it runs 1,023
            // times the frame time per frame in hyperspace.
            tunnel_time += frame_ms;
            const float t = float(tunnel_time) / 1000.0f;
            v.tv0 += t * 0.0025f * s;
            v.tv1 += t * 0.000125f * s;
            v.tu1 += t * 0.000125f * s;
        }
    }
    ring_band_indices(indices, TUNNEL_RINGS - 1, TUNNEL_RING_POINTS - 1, TUNNEL_RING_POINTS);
}

void EffectScene::DrawTunnel()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r) return;
    Device* d = r->device;
    TunnelVertex vertices[TUNNEL_VERTICES];
    uint16_t indices[TUNNEL_TRIANGLES * 3];
    for (int p = 2; p >= 0; --p) {
        BuildTunnelPass(p, vertices, indices);
        if (d) {
            d->set_texture(0, tunnel_texture);
            d->set_texture(1, tunnel_texture);
        }
        // The tunnel turns with the camera and its orientation but never
        // moves away from the camera.
        Matrix4 orientation = tunnel_orientation, view;
        orientation.ClearTranslation();
        r->GetViewMatrix(view);
        view.ClearTranslation();
        r->PushWorldMatrix();
        r->PushViewMatrix();
        r->PushProjMatrix();
        r->LoadWorldIdentity();
        r->LoadViewMatrix(times(orientation, view));
        r->LoadProjMatrix(g2d_projection);

        r->PushState(RS_CULL_MODE, CULL_NONE);
        r->PushState(RS_DEPTH_TEST, 0);
        r->PushState(RS_DEPTH_WRITE, 0);
        r->PushState(RS_ALPHA_BLEND, 1);
        r->PushState(RS_SRC_BLEND, blend::src_alpha);
        r->PushState(RS_DEST_BLEND, blend::one);
        r->FlushStates();
        if (d) {
            d->set_render_state(rs::zenable, 0);
            d->set_render_state(rs::zwrite_enable, 0);
            d->set_render_state(rs::alpha_test_enable, 0);
            d->set_render_state(rs::alpha_blend_enable, 1);
            d->set_render_state(rs::src_blend, blend::src_alpha);
            d->set_render_state(rs::dest_blend, blend::one);
        }
        r->SetPixelShader(-1);
        effect_texture_colour_vertex_alpha_wrapped();
        if (hyperspace_fx)
            r->DrawIndexedUserPrimitives(vertices, 2, TUNNEL_VERTICES, indices, TUNNEL_TRIANGLES, pt::triangle_list);

        for (int kind : {RS_DEST_BLEND, RS_SRC_BLEND, RS_ALPHA_BLEND, RS_DEPTH_WRITE, RS_DEPTH_TEST, RS_CULL_MODE})
            r->PopState(kind);
        r->PopProjMatrix();
        r->PopViewMatrix();
        r->PopWorldMatrix();
    }
}

// ---- device objects

void EffectScene::ForgetDeviceObjects()
{
    // Objects of a device that is already gone are dropped, not released.
    for (ShaderPair** p : {&cloak_pair, &hyperjump_pair}) {
        if (!*p) continue;
        (*p)->vertexProgram = nullptr;
        (*p)->pixelProgram = nullptr;
        (*p)->vertexDeclaration = nullptr;
        delete *p;
        *p = nullptr;
    }
    tunnel_texture = flare_texture = bolt_texture = nullptr;
    beam_vertex_buffer = beam_index_buffer = -1;
    jump_device = nullptr;
}

void EffectScene::CreateJumpShaders()
{
    D3DDisplayDevice* r = g_renderer;
    if (!r || !r->device) return;
    if (jump_device && jump_device != r->device) ForgetDeviceObjects();
    jump_device = r->device;
    // A device restore may come before the shader table is built: the
    // checked programs are known here too.
    shader_trust_shipped_programs();
    if (!cloak_pair) {
        cloak_pair = new ShaderPair;
        cloak_pair->Compile("cloak_1_1.vsh", "vs_main", "vs_1_1", true, "ps_main", "ps_1_1", "cloak device shader");
    }
    if (!hyperjump_pair) {
        hyperjump_pair = new ShaderPair;
        hyperjump_pair->Compile("hjump_1_1.vsh", "vs_main", "vs_1_1", true, "ps_main", "ps_1_1",
                                "hyperjump external view shader");
    }
    for (ShaderPair* p : {cloak_pair, hyperjump_pair})
        if (!p->IsEmpty()) p->CreateVertexDeclaration(jump_layout);

    // A missing picture is logged and the others are still loaded, and the
    // beam buffers made: without them no weapon beam would ever draw. A
    // picture made on this device is kept (its textures outlive its resets).
    struct Picture {
        const char* file;
        const char* missing;
        Texture** out;
    };
    for (const Picture& pic : {Picture{"hspace.png", "Couldn't load hspace.png!\n", &tunnel_texture},
                               Picture{"hjFlare.png", "Couldn't load hjFlare.png!\n", &flare_texture},
                               Picture{"bolt.png", "Couldn't load bolt.png!\n", &bolt_texture}}) {
        if (*pic.out) continue;
        if (!load_jump_texture(*r->device, pic.file, pic.out)) EngineLog::Printf("%s", pic.missing);
    }

    beam_capacity = BEAM_BATCH;
    if (!r->FindVertexBuffer(beam_vertex_buffer))
        beam_vertex_buffer = r->CreateVertexBuffer(beam_capacity * 4, 1, usage::dynamic);
    if (!r->FindIndexBuffer(beam_index_buffer)) beam_index_buffer = r->CreateIndexBuffer(beam_capacity * 6);
}

void EffectScene::ReleaseDeviceObjects()
{
    delete cloak_pair;
    delete hyperjump_pair;
    cloak_pair = hyperjump_pair = nullptr;
    effect_release(tunnel_texture);
    effect_release(flare_texture);
    effect_release(bolt_texture);
    if (g_renderer) {
        g_renderer->ReleaseIndexBuffer(beam_index_buffer);
        g_renderer->ReleaseVertexBuffer(beam_vertex_buffer);
    }
    jump_device = nullptr;
}

void EffectScene::SetJumpRenderStates()
{
    if (!g_renderer)
        return;
    g_renderer->SetPixelShader(-1);
    g_renderer->SetState(RS_CULL_MODE, CULL_CLOCKWISE);
    g_renderer->SetTextureStageState(0, tss::color_op, top::select_arg1);
    g_renderer->SetTextureStageState(0, tss::color_arg1, ta::texture);
    g_renderer->SetTextureStageState(0, tss::color_arg2, ta::diffuse);
    g_renderer->SetTextureStageState(0, tss::alpha_op, top::select_arg2);
    g_renderer->SetTextureStageState(0, tss::alpha_arg2, ta::diffuse);
    g_renderer->SetTextureStageState(1, tss::color_op, top::modulate);
    g_renderer->SetTextureStageState(1, tss::color_arg1, ta::current);
    g_renderer->SetTextureStageState(1, tss::color_arg2, ta::texture);
    g_renderer->SetTextureStageState(1, tss::alpha_op, top::disable);
}

// ---- constants

void EffectScene::SetCloakConstants(Mesh* mesh, float t)
{
    if (!usable(cloak_pair) || !g_renderer) return;
    const float radius = mesh_outer_radius(mesh);
    cloak_pair->Apply();
    ShaderManager::Instance()->SetShaderConstants(cloak_pair);
    cloak_pair->SetVertexVector("blendParams", radius, t, t, t);
    cloak_pair->SetVertexFloat("outerRadius", radius);
    cloak_pair->SetVertexFloat("time_A", t);
    cloak_pair->SetVertexFloat("time", t);
    cloak_pair->SetVertexFloat("time_B", t);
}

void EffectScene::SetHyperjumpConstants(Mesh* mesh, float t)
{
    if (!usable(hyperjump_pair) || !g_renderer) return;
    const float radius = mesh_outer_radius(mesh);
    hyperjump_pair->Apply();
    ShaderManager::Instance()->SetShaderConstants(hyperjump_pair);
    // The jump defines only the radius and the time; the rest is zero.
    hyperjump_pair->SetVertexVector("blendParams", radius, 0.0f, 0.0f, 0.0f);
    hyperjump_pair->SetVertexFloat("outerRadius", radius);
    hyperjump_pair->SetVertexFloat("time_A", 0.0f);
    hyperjump_pair->SetVertexFloat("time", t);
    hyperjump_pair->SetVertexFloat("time_B", 0.0f);
}

void cloak_shader_callback(float t, Mesh* mesh)
{
    EffectScene* scene = EffectScene::Instance();
    if (!g_renderer || !usable(scene->cloak_pair)) return;
    set_view_projection(scene->cloak_pair);
    scene->SetCloakConstants(mesh, t);
    scene->SetJumpRenderStates();
}

void hyperjump_shader_callback(float t, Mesh* mesh)
{
    EffectScene* scene = EffectScene::Instance();
    ShaderPair* pair = scene->hyperjump_pair;
    if (!g_renderer || !usable(pair)) return;
    const bool reversed = t < 0.0f;
    if (reversed) t = -t;
    set_view_projection(pair);
    scene->SetHyperjumpConstants(mesh, t);
    if (const ConstantTable* c = pair->GetVertexConstants()) c->set_bool(*pair->device, "direction", reversed);
    scene->SetJumpRenderStates();
}

void EffectScene::CloakGlowSetup(float value, Mesh* mesh, Matrix4)
{
    cloak_shader_callback(value, mesh);
}

void EffectScene::JumpGlowSetup(float value, Mesh* mesh, Matrix4)
{
    hyperjump_shader_callback(value, mesh);
}

void EffectScene::SetJumpDirection(bool reversed)
{
    ShaderPair* pair = Instance()->hyperjump_pair;
    if (!usable(pair)) return;
    if (const ConstantTable* c = pair->GetVertexConstants()) c->set_bool(*pair->device, "direction", reversed);
}
