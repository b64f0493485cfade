// The glow pass: on the recording device the pass's sequence in both
// variants, its lists around DoGlowPass, flag C through both queues and the
// targets around a device reset; on the OpenGL device, the halo a glow map
// leaves just outside its mesh, none behind a nearer occluder, none without
// a sky box and none stale after a reset.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/effects/effectscene.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/skybox.h"
#include "engine/models/mesh.h"
#include "host/gpu/d3dx_math.h"
#include "tests/engine/graphics/shader_fixture.h"

namespace {

TEST(NextPowerOfTwo, Table)
{
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0},     {1, 1},         {3, 4},    {512, 512},
                                                   {513, 1024}, {65536, 65536}, {65537, 0}, {0xFFFFFFFFu, 0}};
    for (auto [n, p] : cases) EXPECT_EQ(next_power_of_two(n), p) << n;
}

constexpr int SIZE = 256;

class GlowPass : public stest::ShaderArchive {
protected:
    void TearDown() override
    {
        ShaderManager::Instance()->ResetFrameLists();
        ShaderManager::Instance()->glowAnomalies.clear();
        ShaderManager::Instance()->SetSkyBox(nullptr);
        box.cubeTexture = nullptr;
        mesh_lighting = 1;
        for (Mesh* m : meshes) delete m;
        meshes.clear();
        ShaderArchive::TearDown();
    }
    // Only the cube texture's presence is asked.
    void sky(bool on)
    {
        box.cubeTexture = on ? reinterpret_cast<gpu::CubeTexture*>(&box) : nullptr;
        ShaderManager::Instance()->SetSkyBox(on ? &box : nullptr);
    }
    int white_texture(const char* name, bool glowFlag = false)
    {
        const int id = renderer->CreateTexture(4, 4, name, 21, 0);
        int format = 0, pitch = 0;
        if (auto* bits = static_cast<uint8_t*>(renderer->LockTexture(id, &format, &pitch))) {
            for (int y = 0; y < 4; ++y) std::memset(bits + y * pitch, 0xFF, 16);
            renderer->UnlockTexture(id, bits);
        }
        if (TextureRecord* r = renderer->FindRecord(id)) r->glow = glowFlag;
        return id;
    }
    // A square of half edge h at depth z facing the camera, one material;
    // with a glow map in stage 4 when glow is given.
    Mesh* square(float h, float z, int base, int glow)
    {
        Mesh* m = new Mesh;
        meshes.push_back(m);
        m->vertexCount = 4;
        m->positions = new float[12]{-h, -h, z, h, -h, z, -h, h, z, h, h, z};
        m->normals = new float[12]{0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1};
        m->normalCount = 4;
        m->texCoordCount = 4;
        m->texCoords = new float[8]{0, 0, 1, 0, 0, 1, 1, 1};
        m->faceCount = 2;
        m->faces = new MeshFace[2]{MeshFace{{0, 1, 2}, {0, 1, 2}, 0}, MeshFace{{1, 3, 2}, {1, 3, 2}, 0}};
        m->materialCount = 1;
        m->materials = new MeshMaterial[1];
        std::memset(m->materials, 0, sizeof(MeshMaterial));
        for (int s = 0; s < 6; ++s) m->materials[0].textures[s] = -1;
        m->materials[0].textures[0] = base;
        m->materials[0].colour[0] = m->materials[0].colour[1] = m->materials[0].colour[2] = 0xFFFFFF;
        m->materials[0].opacity = 1.0f;
        if (glow >= 0) {
            m->materials[0].flags |= MATERIAL_GLOW_MAP;
            m->materials[0].textures[4] = glow;
        }
        m->textureNames.assign(6, std::string());
        for (int i = 0; i < 3; ++i) m->boundsMin[i] = -h, m->boundsMax[i] = h;
        m->MergeMaterials();
        m->GenerateTristrips();
        return m;
    }
    void camera()
    {
        gpu::Matrix p;
        gpu::matrix_perspective_fov_lh(&p, 3.14159265f / 2, 1.0f, 0.1f, 1000.0f);
        Matrix4 m;
        std::memcpy(m.m, p.m, sizeof m.m);
        renderer->LoadProjMatrix(m);
        renderer->LoadViewIdentity();
        renderer->LoadWorldIdentity();
    }
    SkyBox box{1.0f, 0xFFFFFFFFu};
    std::vector<Mesh*> meshes;
};

// ---- the recording device

TEST_F(GlowPass, WithoutASkyBoxNothingIsDrawnAndOnlyTheAnomaliesGo)
{
    build_null();
    sky(false);
    ShaderManager* sm = ShaderManager::Instance();
    ASSERT_NE(sm->glowTargetA, nullptr) << "Init makes the targets";
    ASSERT_NE(sm->glowTargetB, nullptr);
    ASSERT_NE(sm->glowDepth, nullptr);
    sm->QueueGlowMesh(nullptr, Matrix4());
    sm->QueueGlowNode(nullptr, Matrix4());
    sm->glowAnomalies.push_back(nullptr);
    dev()->calls.clear();
    sm->DoGlowPass();
    EXPECT_EQ(count("set_render_target"), 0);
    EXPECT_TRUE(sm->glowAnomalies.empty());
    EXPECT_EQ(sm->glowOccluders.size(), 1u);
    EXPECT_EQ(sm->arcModels.size(), 1u);
}

TEST_F(GlowPass, FlagCKeepsAMaterialOutOfBothQueues)
{
    build_null();
    ShaderManager* sm = ShaderManager::Instance();
    const int base = white_texture("base");
    Mesh* own = square(1, 5, base, white_texture("glow02", true));
    Mesh* pass = square(1, 5, base, white_texture("glowmap", false));
    auto setup = [](float, Mesh*, Matrix4) {};
    sm->QueueGlowMaterial(own, 0, Matrix4());
    sm->QueueGlowSource(own, 0, Matrix4(), setup, 1.0f);
    EXPECT_TRUE(sm->glowMaterials.empty());
    EXPECT_TRUE(sm->glowSources.empty());
    sm->QueueGlowMaterial(pass, 0, Matrix4());
    sm->QueueGlowSource(pass, 0, Matrix4(), setup, 0.5f);
    ASSERT_EQ(sm->glowMaterials.size(), 1u);
    ASSERT_EQ(sm->glowSources.size(), 1u);
    EXPECT_FLOAT_EQ(sm->glowSources.front().value, 0.5f);
    EXPECT_EQ(sm->glowSources.front().setup, +setup);
}

// The z test's last device write, and the serials of the targets set.
struct PassRecord {
    int zenable = -1;
    std::vector<double> targets;
    int stagesWithTextures = 0;
    int blurConstants = 0;
    int quads = 0;
};

PassRecord record_pass(gpu::Device* d)
{
    PassRecord p;
    for (const gpu::CallRecord& c : d->calls) {
        if (c.name == "set_render_state" && uint32_t(c.args[0]) == gpu::rs::zenable) p.zenable = int(c.args[1]);
        if (c.name == "set_render_target") p.targets.push_back(c.args[1]);
        if (c.name == "set_pixel_shader_constant_f") ++p.blurConstants;
        if (c.name == "draw_primitive_up" && uint32_t(c.args[0]) == gpu::pt::triangle_fan) ++p.quads;
    }
    return p;
}

TEST_F(GlowPass, TheTwoVariantsEndWithTheirZTest)
{
    for (int level : {2, 0}) {
        SCOPED_TRACE(level);
        build_null();
        ShaderManager* sm = ShaderManager::Instance();
        sm->Reload(level);
        ASSERT_EQ(sm->tablePath, 2);
        EXPECT_EQ(sm->IsShaderModel2Active(), level != 0);
        sky(true);
        renderer->BeginScene();
        gpu::Surface* back = nullptr;
        ASSERT_EQ(dev()->get_render_target(0, &back), gpu::ok);
        const double backSerial = back->serial;
        dev()->calls.clear();
        sm->DoGlowPass();
        const PassRecord p = record_pass(dev());
        // B cleared, A drawn into, A blurred into B, B onto the frame.
        ASSERT_EQ(p.targets.size(), 4u);
        EXPECT_EQ(p.targets[0], p.targets[2]);
        EXPECT_NE(p.targets[0], p.targets[1]);
        EXPECT_EQ(p.targets[3], backSerial);
        EXPECT_EQ(p.quads, 2);
        EXPECT_EQ(p.zenable, level == 0 ? 1 : 0) << "the 2.0 variant leaves the z test off";
        gpu::Surface* depth = nullptr;
        EXPECT_EQ(dev()->get_depth_stencil_surface(&depth), gpu::ok) << "the kept depth surface is back";
        if (depth) depth->release();
        if (level == 0) {
            EXPECT_GT(p.blurConstants, 0) << "BlurIntensity";
        }
        gpu::Viewport vp;
        dev()->get_viewport(&vp);
        EXPECT_EQ(vp.width, back->desc().width) << "a target change sets the viewport to the whole target";
        back->release();
        renderer->EndScene();
        sky(false);
    }
}

TEST_F(GlowPass, AResetMakesTheTargetsAgainAndLeavesTheLists)
{
    build_null();
    ShaderManager* sm = ShaderManager::Instance();
    sm->QueueGlowMesh(nullptr, Matrix4());
    dev()->calls.clear();
    ASSERT_TRUE(renderer->ResetViewport());
    EXPECT_NE(sm->glowTargetA, nullptr);
    EXPECT_NE(sm->glowTargetB, nullptr);
    EXPECT_NE(sm->glowDepth, nullptr);
    EXPECT_GE(count("create_texture"), 2) << "made again";
    EXPECT_GE(count("color_fill"), 2) << "black";
    EXPECT_EQ(sm->glowOccluders.size(), 1u);
}

// ---- the OpenGL device

class GlowPixels : public GlowPass {
protected:
    void SetUp() override
    {
        GlowPass::SetUp();
        build_gl(SIZE, SIZE);
        camera();
        // The sky box stands in without a real cube: no environment map.
        ShaderManager::Instance()->SetEnvironmentMap(false);
        base = white_texture("hull");
        glowMap = white_texture("glowmap");
    }
    // One frame: the meshes drawn, then the glow pass; the back buffer.
    std::vector<gpu::Color> frame(const std::vector<Mesh*>& drawn, bool pass)
    {
        const uint32_t black = 0xFF000000u;
        renderer->SetClearValues(1, &black);
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH);
        // As a frame of the world does: the 2-D overlays turn the z test off
        // through the cache, the world turns it on, so the device has it on
        // again after the 2.0 pass left it off.
        renderer->SetState(RS_DEPTH_TEST, 0);
        renderer->FlushStates();
        renderer->SetState(RS_DEPTH_TEST, 1);
        renderer->FlushStates();
        ShaderManager::Instance()->ResetFrameLists();
        renderer->LoadWorldIdentity();
        for (Mesh* m : drawn) m->Draw(1);
        if (pass) ShaderManager::Instance()->DoGlowPass();
        renderer->EndScene();
        std::vector<gpu::Color> px;
        gpu::Surface* back = nullptr;
        EXPECT_EQ(dev()->get_back_buffer(0, 0, &back), gpu::ok);
        if (back) {
            EXPECT_EQ(dev()->read_back(back, px), gpu::ok);
            back->release();
        }
        px.resize(size_t(SIZE) * SIZE, black);
        return px;
    }
    // The summed brightness of a ring of pixels just outside the square of
    // half edge 25.6 pixels about the centre (a square of half edge 1 at
    // depth 5); the blur reaches 5 texels of 512, 2.5 pixels here.
    static int halo(const std::vector<gpu::Color>& px)
    {
        int sum = 0;
        for (int y = 0; y < SIZE; ++y)
            for (int x = 0; x < SIZE; ++x) {
                const int dx = std::abs(2 * x + 1 - SIZE), dy = std::abs(2 * y + 1 - SIZE);
                const int d = std::max(dx, dy);  // twice the distance from the centre
                if (d >= 53 && d <= 56) sum += int(px[size_t(y) * SIZE + size_t(x)] & 0xFF);
            }
        return sum;
    }
    int base = -1, glowMap = -1;
};

TEST_F(GlowPixels, AGlowMapHasAHaloOutsideItsMeshInBothVariants)
{
    for (int level : {2, 0}) {
        SCOPED_TRACE(level);
        ShaderManager::Instance()->Reload(level);
        Mesh* lamp = square(1.0f, 5.0f, base, glowMap);
        sky(false);
        const int without = halo(frame({lamp}, true));
        sky(true);
        const int with = halo(frame({lamp}, true));
        EXPECT_GT(with, without + 200) << "the blur spreads past the mesh's edge";
        EXPECT_EQ(halo(frame({lamp}, false)), without) << "only the pass adds it";
        // A nearer plain square over the whole lamp hides its glow.
        Mesh* wall = square(0.6f, 2.0f, base, -1);
        const int hidden = halo(frame({lamp, wall}, true));
        const int wallOnly = halo(frame({wall}, true));
        EXPECT_LE(hidden, wallOnly + 50) << "no glow behind the occluder";
    }
}

TEST_F(GlowPixels, NoStaleGlowAfterAReset)
{
    Mesh* lamp = square(1.0f, 5.0f, base, glowMap);
    sky(true);
    const int glowing = halo(frame({lamp}, true));
    ASSERT_TRUE(renderer->ResetViewport());
    camera();
    const int empty = halo(frame({}, true));
    EXPECT_LT(empty, 50) << "nothing queued, nothing added";
    EXPECT_GT(halo(frame({lamp}, true)), glowing - 100) << "the targets work after the reset";
}

}  // namespace
