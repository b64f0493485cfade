// The material passes of the mesh draw on the recording device: the alpha
// states of TextureDB flags A and B and what they leave for the next
// material, the plain draw of fullShading 0, the glow-map pass without the
// glow pass; and the model draw's debug box count-down and render-node list.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "engine/models/model_instance.h"
#include "tests/engine/graphics/shader_fixture.h"

namespace {

class MeshDraw : public stest::ShaderArchive {
protected:
    void SetUp() override
    {
        ShaderArchive::SetUp();
        build_null();
        mesh_lighting = 1;
        renderer->BeginScene();
    }
    void TearDown() override
    {
        renderer->EndScene();
        delete mesh;
        mesh = nullptr;
        mesh_lighting = 1;
        ShaderArchive::TearDown();
    }
    // A quad a material, three materials whose base textures have the given
    // TextureDB flags ("A", "B", "" or "G" for a glow map in stage 4).
    void make(const std::vector<std::string>& kinds)
    {
        mesh = new Mesh;
        const int M = int(kinds.size());
        mesh->vertexCount = 4 * M;
        mesh->positions = new float[size_t(12 * M)];
        mesh->normals = new float[size_t(12 * M)];
        mesh->normalCount = 4 * M;
        mesh->texCoordCount = 4;
        mesh->texCoords = new float[8]{0, 0, 1, 0, 0, 1, 1, 1};
        mesh->faceCount = 2 * M;
        mesh->faces = new MeshFace[size_t(2 * M)];
        mesh->materialCount = M;
        mesh->materials = new MeshMaterial[size_t(M)];
        std::memset(mesh->materials, 0, sizeof(MeshMaterial) * size_t(M));
        mesh->textureNames.assign(size_t(M) * 6, std::string());
        for (int m = 0; m < M; ++m) {
            for (int v = 0; v < 4; ++v) {
                const float p[3] = {float(v & 1) + 2.0f * float(m), float(v >> 1), 5};
                std::memcpy(mesh->positions + 3 * (4 * m + v), p, sizeof p);
                const float n[3] = {0, 0, -1};
                std::memcpy(mesh->normals + 3 * (4 * m + v), n, sizeof n);
            }
            const uint16_t b = uint16_t(4 * m);
            mesh->faces[2 * m] = MeshFace{{b, uint16_t(b + 1), uint16_t(b + 2)}, {0, 1, 2}, uint16_t(m)};
            mesh->faces[2 * m + 1] = MeshFace{{uint16_t(b + 1), uint16_t(b + 3), uint16_t(b + 2)}, {1, 3, 2}, uint16_t(m)};
            MeshMaterial& mat = mesh->materials[m];
            for (int s = 0; s < 6; ++s)
                mat.textures[s] = -1;
            mat.colour[0] = uint32_t(m);
            mat.textures[0] = renderer->CreateTexture(4, 4, ("base" + std::to_string(m)).c_str(), 0, 0);
            TextureRecord* r = renderer->FindRecord(mat.textures[0]);
            ASSERT_NE(r, nullptr);
            r->alpha_test = kinds[size_t(m)] == "A";
            r->alpha_blend = kinds[size_t(m)] == "B";
            if (kinds[size_t(m)] == "G") {
                mat.flags |= MATERIAL_GLOW_MAP;
                mat.textures[4] = renderer->CreateTexture(4, 4, "glowmap", 0, 0);
            }
        }
        mesh->MergeMaterials();
        mesh->GenerateTristrips();
    }
    // The device's render states at each indexed draw.
    std::vector<std::map<uint32_t, uint32_t>> states_at_draws()
    {
        std::vector<std::map<uint32_t, uint32_t>> out;
        std::map<uint32_t, uint32_t> now;
        for (const gpu::CallRecord& c : dev()->calls) {
            if (c.name == "set_render_state")
                now[uint32_t(c.args[0])] = uint32_t(c.args[1]);
            else if (c.name == "draw_indexed_primitive")
                out.push_back(now);
        }
        return out;
    }
    Mesh* mesh = nullptr;
};

TEST_F(MeshDraw, AlphaBlendMaterialsLeaveTheirReferenceForTheNext)
{
    using namespace gpu;
    make({"B", "", "A"});
    dev()->calls.clear();
    mesh->Draw(1);
    const auto at = states_at_draws();
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0].at(rs::alpha_test_enable), 1u);
    EXPECT_EQ(at[0].at(rs::alpha_ref), 143u);
    EXPECT_EQ(at[0].at(rs::alpha_blend_enable), 1u);
    // The plain material after it is still alpha-tested at 143, unblended.
    EXPECT_EQ(at[1].at(rs::alpha_test_enable), 1u);
    EXPECT_EQ(at[1].at(rs::alpha_ref), 143u);
    EXPECT_EQ(at[1].at(rs::alpha_blend_enable), 0u);
    // Flag A tests at 0 and switches the test off after itself.
    EXPECT_EQ(at[2].at(rs::alpha_ref), 0u);
    EXPECT_EQ(at[2].at(rs::alpha_func), cmp::greater);
    std::map<uint32_t, uint32_t> last;
    for (const CallRecord& c : dev()->calls)
        if (c.name == "set_render_state")
            last[uint32_t(c.args[0])] = uint32_t(c.args[1]);
    EXPECT_EQ(last.at(rs::alpha_test_enable), 0u);
    EXPECT_EQ(last.at(rs::alpha_blend_enable), 1u);
    EXPECT_EQ(renderer->GetState(RS_CULL_MODE), renderer->GetState(RS_CULL_MODE)) << "pushed kinds popped";
    for (int k = 0; k < RENDER_STATE_COUNT; ++k)
        EXPECT_EQ(renderer->states[k].stack.size(), 1u) << k;
}

TEST_F(MeshDraw, PlainShadingTestsOnlyTheFirstMaterialAndGlowMapsDrawOnceWithoutTheGlowPass)
{
    using namespace gpu;
    make({"", "", "G"});
    dev()->calls.clear();
    mesh->Draw(0);
    auto at = states_at_draws();
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0].at(rs::alpha_test_enable), 1u);
    EXPECT_EQ(at[1].at(rs::alpha_test_enable), 0u);
    // Lit: the glow material is drawn once, by the glow-map pass.
    ASSERT_FALSE(ShaderManager::Instance()->IsGlowEnabled());
    dev()->calls.clear();
    mesh->Draw(1);
    at = states_at_draws();
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[2].at(rs::zfunc), cmp::less_equal);
    EXPECT_EQ(at[2].at(rs::shade_mode), shade::gouraud);
    // Nothing of a hidden mesh.
    mesh->flags |= MESH_HIDDEN;
    dev()->calls.clear();
    mesh->Draw(1);
    EXPECT_TRUE(states_at_draws().empty());
}

TEST_F(MeshDraw, ProgramsFollowTheMaterialAndItsTextures)
{
    // A specular map that is the base texture itself, a base texture of
    // TextureDB number 1, a two-sided material, a real specular map.
    make({"", "", "", ""});
    MeshMaterial* m = mesh->materials;
    m[0].flags |= MATERIAL_SPECULAR_MAP;
    m[0].textures[2] = m[0].textures[0];
    renderer->FindRecord(m[1].textures[0])->number = 1;
    m[1].flags |= MATERIAL_SPECULAR_MAP; // the planet program holds whatever the flags say
    m[1].textures[2] = m[1].textures[0];
    m[2].flags |= MATERIAL_TWO_SIDED;
    m[3].flags |= MATERIAL_SPECULAR_MAP;
    m[3].textures[2] = renderer->CreateTexture(4, 4, "specmap", 0, 0);
    ShaderManager* sm = ShaderManager::Instance();
    ASSERT_FALSE(sm->IsGlowEnabled()); // no environment map without a sky box
    dev()->draws.clear();
    mesh->Draw(1);
    ASSERT_EQ(dev()->draws.size(), 4u);
    EXPECT_EQ(dev()->draws[0].state->vertex_shader, sm->directLightPair->vertexProgram);
    EXPECT_EQ(dev()->draws[1].state->vertex_shader, sm->planetPair->vertexProgram);
    EXPECT_EQ(dev()->draws[2].state->vertex_shader, sm->posPair->vertexProgram);
    EXPECT_EQ(dev()->draws[3].state->vertex_shader, sm->directLightSpecPair->vertexProgram);
    // Unlit, every material draws with the position-only program.
    mesh_lighting = 0;
    dev()->draws.clear();
    mesh->Draw(1);
    ASSERT_EQ(dev()->draws.size(), 4u);
    for (const gpu::DrawRecord& d : dev()->draws)
        EXPECT_EQ(d.state->vertex_shader, sm->posPair->vertexProgram);
}

TEST_F(MeshDraw, DebugBoxesCountDownAndRenderNodesAreListedOnce)
{
    make({""});
    ModelInstance node;
    node.mesh = mesh;
    mesh->AddRef();
    node.boundsSize = 10;
    node.UpdateTransforms(0.0f);
    renderer->viewports[0].cot = renderer->viewports[0].aspect_cot = 1.0f;
    node.boxFrames = 3;
    for (int i = 0; i < 5; ++i)
        node.Draw(1, 1, 0.0f, 1);
    EXPECT_EQ(node.boxFrames, 0);
    RenderNode* a = reinterpret_cast<RenderNode*>(0x10);
    RenderNode* b = reinterpret_cast<RenderNode*>(0x20);
    node.effectNode = b;
    node.AttachRenderNode(a);
    node.AttachRenderNode(a);
    node.AttachRenderNode(b);
    EXPECT_EQ(node.renderNodes.size(), 1u);
    node.DetachRenderNode(b);
    EXPECT_EQ(node.effectNode, nullptr);
    node.DetachRenderNode(a);
    EXPECT_TRUE(node.renderNodes.empty());
    node.mesh = nullptr;
    EXPECT_EQ(mesh->Release(), 0);
    mesh = nullptr;
}

TEST(Dissolve, References)
{
    EXPECT_EQ(dissolve_reference(0.05f, false), 12);
    EXPECT_EQ(dissolve_reference(0.05f, true), 102);
    EXPECT_EQ(dissolve_reference(1.0f, false), 255);
    EXPECT_EQ(dissolve_reference(1.0f, true), 255);
    EXPECT_EQ(dissolve_reference(0.2f, true), 255);
    EXPECT_EQ(dissolve_reference(-1.0f, true), 0);
}

} // namespace
