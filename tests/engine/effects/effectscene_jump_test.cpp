// The hyperspace tunnel, the jump programs and the weapon beams of the
// effects scene. On the recording null device: the tunnel's three cylinders
// (341 vertices, 600 triangles, radii 7, 6, 5), its clear end rings, no
// geometry with HyperspaceFX off, the texture step of a 20 ms frame; the
// beams' widths, flares, glow-pass depth rule and batches. Over archives of
// the demo programs: the jump programs, textures and beam buffers, a missing
// picture, the cloak and hyperjump constants, a release; and a device reset
// with nodes, an anomaly and beams on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/effects/anomaly.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/weathernode.h"
#include "engine/models/mesh.h"
#include "tests/engine/effects/node_fixture.h"
#include "tests/engine/graphics/shader_fixture.h"

using namespace nodes;

namespace {

// Copies a draw's recorded bytes into typed vertices. If the record holds fewer bytes than its
// vertex count calls for, the result keeps the full length but holds value-initialised vertices,
// so a test that indexes it fails on its values and does not read past the end.
template <class V>
std::vector<V> vertices_of(const gpu::DrawRecord& d)
{
    std::vector<V> v(d.num_vertices);
    if (d.vertices.size() >= v.size() * sizeof(V)) std::memcpy(v.data(), d.vertices.data(), v.size() * sizeof(V));
    return v;
}

// Adds the scene's own device objects to the node fixture: they are made once the base set-up is
// done and released before its tear-down begins.
class SceneDraws : public NodeTest {
protected:
    void SetUp() override
    {
        NodeTest::SetUp();
        EffectScene::Instance()->CreateJumpShaders();
    }
    void TearDown() override
    {
        EffectScene::Instance()->ReleaseDeviceObjects();
        NodeTest::TearDown();
    }
    // Picks draws by the name of the device call, in the order they were made. That is enough to
    // tell the parts apart: the tunnel passes its vertices with the call, while beams and nodes
    // draw from buffers.
    std::vector<gpu::DrawRecord> draws(const char* call)
    {
        std::vector<gpu::DrawRecord> out;
        for (const gpu::DrawRecord& d : dev()->draws)
            if (d.call == call) out.push_back(d);
        return out;
    }
    // One scene frame `ms` after the last, in hyperspace.
    std::vector<gpu::DrawRecord> hyperspace_frame(uint32_t ms)
    {
        clock_now() += ms;
        // Records of earlier frames are dropped first, so the caller gets the draws of this frame
        // alone.
        dev()->draws.clear();
        EffectScene* scene = EffectScene::Instance();
        // Entered anew for each frame, because one call lasts for one Draw only; without it the
        // next frame has no tunnel.
        scene->EnterHyperspace(Matrix4());
        scene->Draw();
        return draws("draw_indexed_primitive_up");
    }
    // The beam draws of one DrawBeams.
    std::vector<gpu::DrawRecord> beam_draws(bool glow)
    {
        // Calls the beam pass directly and not through Draw. The beams stay in the scene's list
        // afterwards, so a test can draw the same ones in both passes and has to clear them
        // itself.
        dev()->draws.clear();
        EffectScene::Instance()->DrawBeams(glow);
        return draws("draw_indexed_primitive");
    }
    static void beam(const Vector4& a, const Vector4& b, bool thick = false)
    {
        EffectScene::Instance()->AddBeam(a, b, b, Matrix4(), thick);
    }
};

TEST_F(SceneDraws, TheTunnelIsThreeCylindersOutermostFirstFadingAtBothEnds)
{
    const std::vector<gpu::DrawRecord> passes = hyperspace_frame(20);
    ASSERT_EQ(passes.size(), 3u);
    const float radii[3] = {7.0f, 6.0f, 5.0f};
    for (int p = 0; p < 3; ++p) {
        // 341 vertices are 11 rings of 31 points, and 600 triangles are the 10 bands between them
        // with 30 quads of two triangles each.
        EXPECT_EQ(passes[size_t(p)].num_vertices, 341u);
        EXPECT_EQ(passes[size_t(p)].primitive_count, 600u);
        const std::vector<TunnelVertex> v = vertices_of<TunnelVertex>(passes[size_t(p)]);
        EXPECT_NEAR(std::hypot(v[5].x, v[5].y), radii[p], 1e-4f);
        EXPECT_EQ(v[0].z, -75.0f);
        EXPECT_EQ(v[340].z, 75.0f);
        EXPECT_EQ(v[0].colour >> 24, 0u) << "first ring clear";
        EXPECT_EQ(v[340].colour >> 24, 0u) << "last ring clear";
        // Vertex 93 is the first point of the fourth ring, already fully opaque, so the fade is
        // confined to the rings near the ends.
        EXPECT_EQ(v[3 * 31].colour >> 24, 255u);
        EXPECT_NEAR(v[30].x, v[0].x, 1e-5f) << "the 31st point closes the ring";
        // With the depth test off, the cylinders cover each other purely by draw order, which is
        // why the outermost has to come first.
        EXPECT_EQ(passes[size_t(p)].state->render[gpu::rs::zenable], 0u);
    }
    EXPECT_TRUE(hyperspace_frame(20).size() == 3u);
    clock_now() += 20;
    dev()->draws.clear();
    EffectScene::Instance()->Draw();
    EXPECT_TRUE(draws("draw_indexed_primitive_up").empty()) << "the frame after the last EnterHyperspace";
}

TEST_F(SceneDraws, WithHyperspaceFxOffThereIsNoTunnelGeometry)
{
    EffectScene::SetHyperspaceFX(false);
    EXPECT_TRUE(hyperspace_frame(20).empty());
    EXPECT_EQ(EffectScene::Instance()->glare_countdown, 0) << "nor a glare";
}

TEST_F(SceneDraws, ATwentyMillisecondFrameMovesTheOuterTextureByAbout0038)
{
    // The first frame's geometry is not looked at; the step is measured between the two frames
    // after it.
    hyperspace_frame(20);
    const std::vector<TunnelVertex> a = vertices_of<TunnelVertex>(hyperspace_frame(20)[0]);
    const std::vector<TunnelVertex> b = vertices_of<TunnelVertex>(hyperspace_frame(20)[0]);
    for (size_t k : {size_t(0), size_t(170), size_t(340)}) {
        // Worked out: 20 * 1.023 = 20.46, times 0.0025 is 0.05115, times 0.75 is about 0.0384. The
        // first, a middle and the last vertex must all move by it, so the texture slides without
        // stretching.
        EXPECT_NEAR(b[k].tv0 - a[k].tv0, 20.0f * 1023.0f / 1000.0f * 0.0025f * 0.75f, 2e-4f) << k;
        EXPECT_EQ(b[k].tu0, a[k].tu0) << "tu0 does not scroll";
    }
    // Two frames with the clock standing still: the scroll follows elapsed time, not the number of
    // frames drawn.
    const std::vector<TunnelVertex> c = vertices_of<TunnelVertex>(hyperspace_frame(0)[0]);
    const std::vector<TunnelVertex> d = vertices_of<TunnelVertex>(hyperspace_frame(0)[0]);
    EXPECT_EQ(c[100].tv0, d[100].tv0) << "no frame time, no motion";
}

TEST_F(SceneDraws, AnEmptyBeamListDrawsNothingAndSetsNoState)
{
    forget();
    EffectScene::Instance()->DrawBeams(false);
    // Checks every device call and not just the draws, so a state set before the list is found
    // empty would fail here.
    EXPECT_TRUE(dev()->calls.empty());
}

TEST_F(SceneDraws, BeamWidthsByPassAndThickness)
{
    struct Case {
        bool thick, glow;
        float width;
    };
    for (const Case c : {Case{true, false, 45.0f}, Case{false, false, 2.0f}, Case{true, true, 25.0f},
                         Case{false, true, 1.0f}}) {
        // Without this the beams of the earlier cases would still be drawn and the vertex
        // positions below would belong to the first one.
        EffectScene::Instance()->ClearBeams();
        // The beam runs straight up at a constant depth, so its width lies entirely along x and
        // can be read from the first two corners.
        beam(Vector4(0.0f, 0.0f, 10.0f), Vector4(0.0f, 10.0f, 10.0f), c.thick);
        const std::vector<gpu::DrawRecord> d = beam_draws(c.glow);
        ASSERT_EQ(d.size(), 2u) << "strip and flares";
        const std::vector<BeamVertex> strip = vertices_of<BeamVertex>(d[0]);
        EXPECT_NEAR(std::fabs(strip[0].x - strip[1].x), c.width, 1e-4f);
        EXPECT_EQ(strip[0].y, 0.0f);
        EXPECT_EQ(strip[2].y, 10.0f);
        EXPECT_EQ(strip[0].colour, 0xFFFFFFFFu);
        // A flare is a quad of two triangles. The start flare has vertices 0 to 3 and the end
        // flare 4 to 7, so a thick beam outside the glow pass gives quads 45 and 90 units wide.
        EXPECT_EQ(d[1].primitive_count, 4u) << "two flares";
        const std::vector<BeamVertex> flares = vertices_of<BeamVertex>(d[1]);
        EXPECT_NEAR(flares[1].x - flares[0].x, c.width, 1e-4f) << "start flare: half-size w / 2";
        EXPECT_NEAR(flares[5].x - flares[4].x, 2.0f * c.width, 1e-4f) << "end flare: half-size w";
        EXPECT_EQ(d[0].state->render[gpu::rs::dest_blend], gpu::blend::one);
    }
}

TEST_F(SceneDraws, ABeamFromBehindTheViewerGetsAThirdFlareWhereItCrossesDepthOne)
{
    // The depth goes from -9 to 11, so depth 1 is reached after 10 of 20 units, at the middle of
    // the beam.
    beam(Vector4(0.0f, 0.0f, -9.0f), Vector4(0.0f, 0.0f, 11.0f));
    const std::vector<gpu::DrawRecord> d = beam_draws(false);
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].primitive_count, 6u);
    const std::vector<BeamVertex> f = vertices_of<BeamVertex>(d[1]);
    // The crossing flare comes first among the vertices, ahead of the start and end flares. At
    // four times the thin width of 2 it is 8 units across.
    EXPECT_NEAR(f[0].z, 1.0f, 1e-5f);
    EXPECT_NEAR(f[1].x - f[0].x, 4.0f * 2.0f, 1e-4f) << "half-size 2w";
    // Both ends behind at one depth: no crossing, two flares.
    EffectScene::Instance()->ClearBeams();
    // With equal depths the difference along z is 0, and there is no point at which the beam could
    // cross depth 1.
    beam(Vector4(0.0f, 0.0f, -5.0f), Vector4(10.0f, 0.0f, -5.0f));
    EXPECT_EQ(beam_draws(false)[1].primitive_count, 4u);
}

TEST_F(SceneDraws, TheGlowPassLeavesOutBeamsStartingBeyondTenThousand)
{
    beam(Vector4(0.0f, 0.0f, 10001.0f), Vector4(0.0f, 10.0f, 10001.0f));
    EXPECT_TRUE(beam_draws(true).empty());
    // The distant beam was only left out of the glow pass, not removed: the ordinary pass still
    // draws its strip and flares.
    EXPECT_EQ(beam_draws(false).size(), 2u);
    beam(Vector4(0.0f, 0.0f, 9999.0f), Vector4(0.0f, 10.0f, 9999.0f));
    const std::vector<gpu::DrawRecord> glow = beam_draws(true);
    ASSERT_EQ(glow.size(), 2u);
    EXPECT_EQ(glow[0].primitive_count, 2u) << "only the nearer beam";
}

TEST_F(SceneDraws, OneHundredAndFiftyBeamsDrawInBatchesOfAHundred)
{
    for (int i = 0; i < 150; ++i) beam(Vector4(float(i), 0.0f, 10.0f), Vector4(float(i), 10.0f, 10.0f));
    const std::vector<gpu::DrawRecord> d = beam_draws(false);
    ASSERT_EQ(d.size(), 5u);
    // All strips come first: 150 beams at two triangles each split into 100 and 50 beams, or 200
    // and 100 triangles. Their 300 flares then fill three batches of 100.
    const uint32_t triangles[5] = {200, 100, 200, 200, 200};
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(d[k].primitive_count, triangles[k]) << "batch " << k;
}

TEST_F(SceneDraws, WithoutBeamBuffersNoBeamIsDrawnAndTheStatesComeBack)
{
    EffectScene* scene = EffectScene::Instance();
    scene->ReleaseDeviceObjects();
    beam(Vector4(0.0f, 0.0f, 10.0f), Vector4(0.0f, 10.0f, 10.0f));
    // Read before the pass, so the check is that DrawBeams puts the caller's values back even when
    // it has no buffers to draw from. The cull mode is instead compared with a fixed value.
    const uint32_t zwrite = renderer->GetState(RS_DEPTH_WRITE), blend = renderer->GetState(RS_DEST_BLEND);
    EXPECT_TRUE(beam_draws(false).empty());
    EXPECT_EQ(renderer->GetState(RS_DEPTH_WRITE), zwrite);
    EXPECT_EQ(renderer->GetState(RS_DEST_BLEND), blend);
    EXPECT_EQ(renderer->GetState(RS_CULL_MODE), uint32_t(CULL_COUNTER_CLOCKWISE));
}

TEST(BeamSidePoints, LieAcrossTheBeamAndTheLineToTheEye)
{
    Vector4 a, b;
    // The beam runs along y, so its sides lie along x, each half the width of 4 from the point at
    // depth 10. The length of 5 in the direction must not scale that offset.
    beam_side_points(a, b, Vector4(0.0f, 0.0f, 0.0f), Vector4(0.0f, 5.0f, 0.0f), Vector4(0.0f, 0.0f, 10.0f), 4.0f);
    EXPECT_NEAR(a.x, -2.0f, 1e-5f);
    EXPECT_NEAR(b.x, 2.0f, 1e-5f);
    EXPECT_EQ(a.z, 10.0f);
    EXPECT_EQ(b.y, 0.0f);
}

// ---- the jump programs over the demo archives

class JumpShaders : public stest::ShaderArchive {
protected:
    // Adds the three pictures to the base archive, except those named in `skipped`, so a derived
    // fixture can take one away without repeating the list.
    void add_files() override
    {
        ShaderArchive::add_files();
        for (const char* pic : {"hspace.png", "hjFlare.png", "bolt.png"})
            if (!skipped.count(pic)) copy_demo(pic, std::string("reslib4/") + pic);
    }
    // A mesh whose box is 40 x 10 x 20.
    void size_mesh()
    {
        // The longest side is 40, and half of it is the outerRadius of 20 that the constants test
        // expects.
        const float lo[3] = {-20.0f, 0.0f, -10.0f}, hi[3] = {20.0f, 10.0f, 10.0f};
        std::memcpy(mesh.boundsMin, lo, sizeof lo);
        std::memcpy(mesh.boundsMax, hi, sizeof hi);
    }
    // Finds the register by the constant's name and reads its first component from the device
    // state, so it sees what the last callback uploaded. An unknown name gives -99, a value no
    // test expects, and avoids indexing with a negative register.
    float vconst(ShaderPair* p, const char* name)
    {
        const int32_t r = p->GetVertexConstants()->register_of(name);
        EXPECT_GE(r, 0) << name;
        return r < 0 ? -99.0f : dev()->state().vs_const[r][0];
    }
    Mesh mesh;
};

TEST_F(JumpShaders, TheDeviceGetsBothProgramsTheThreeTexturesAndTheBeamBuffers)
{
    // Building the device also makes the jump objects; nothing here calls CreateJumpShaders before
    // the checks.
    build_null();
    EffectScene* scene = EffectScene::Instance();
    ASSERT_NE(scene->cloak_pair, nullptr);
    ASSERT_NE(scene->hyperjump_pair, nullptr);
    EXPECT_FALSE(scene->cloak_pair->IsEmpty());
    EXPECT_NE(scene->cloak_pair->vertexDeclaration, nullptr);
    EXPECT_NE(scene->hyperjump_pair->pixelProgram, nullptr);
    EXPECT_NE(scene->tunnel_texture, nullptr);
    EXPECT_NE(scene->flare_texture, nullptr);
    EXPECT_NE(scene->bolt_texture, nullptr);
    EXPECT_EQ(scene->beam_capacity, 100);
    // Room for 100 beams: four vertices and six indices for each quad.
    EXPECT_EQ(renderer->GetVertexCount(scene->beam_vertex_buffer), 400);
    EXPECT_EQ(renderer->GetIndexCount(scene->beam_index_buffer), 600);
    // Made again on the same device (a reset): the pictures are kept, not
    // loaded again (the test's reference keeps a replaced one alive).
    auto* const tunnel = scene->tunnel_texture;
    // Without this reference a freed picture's address could be reused by its replacement, and the
    // pointer comparison would prove nothing. The count then tells the same story: had the scene
    // let go of the picture, the release would return less than references - 1.
    const uint32_t references = tunnel->add_ref();
    scene->CreateJumpShaders();
    EXPECT_EQ(scene->tunnel_texture, tunnel);
    EXPECT_EQ(tunnel->release(), references - 1);
    scene->ReleaseDeviceObjects();
    EXPECT_EQ(scene->cloak_pair, nullptr);
    EXPECT_EQ(scene->tunnel_texture, nullptr);
    // The scene's number for the buffer is looked up after the release, and the renderer must no
    // longer know it.
    EXPECT_EQ(renderer->FindVertexBuffer(scene->beam_vertex_buffer), nullptr);
    scene->CreateJumpShaders();
    EXPECT_NE(scene->hyperjump_pair, nullptr) << "made again after a reset";
    EXPECT_NE(renderer->FindVertexBuffer(scene->beam_vertex_buffer), nullptr);
}

class JumpShadersWithoutFlare : public JumpShaders {
protected:
    // Set in the constructor, which googletest runs before SetUp, so the name is there by the time
    // files are added.
    JumpShadersWithoutFlare() { skipped.insert("hjFlare.png"); }
};

TEST_F(JumpShadersWithoutFlare, AMissingPictureIsLoggedAndTheOthersAndTheBeamBuffersAreStillMade)
{
    build_null();
    EffectScene* scene = EffectScene::Instance();
    EXPECT_TRUE(was_logged("Couldn't load hjFlare.png!\n"));
    EXPECT_EQ(scene->flare_texture, nullptr);
    // The bolt picture and the buffers must be made all the same: one failed load does not end the
    // set-up.
    EXPECT_NE(scene->bolt_texture, nullptr);
    EXPECT_NE(renderer->FindVertexBuffer(scene->beam_vertex_buffer), nullptr);
}

TEST_F(JumpShaders, CloakAndHyperjumpConstantsFollowTheMeshAndTheValue)
{
    build_null();
    size_mesh();
    EffectScene* scene = EffectScene::Instance();
    cloak_shader_callback(0.25f, &mesh);
    EXPECT_EQ(vconst(scene->cloak_pair, "outerRadius"), 20.0f);
    EXPECT_EQ(vconst(scene->cloak_pair, "time"), 0.25f);
    EXPECT_EQ(renderer->GetState(RS_CULL_MODE), uint32_t(CULL_CLOCKWISE)) << "the jump render states";

    // The sign carries the direction and the size the time: -0.5 gives time 0.5 with direction 1.
    hyperjump_shader_callback(-0.5f, &mesh);
    EXPECT_EQ(vconst(scene->hyperjump_pair, "time"), 0.5f) << "the absolute value";
    EXPECT_EQ(vconst(scene->hyperjump_pair, "direction"), 1.0f) << "reversed";
    EXPECT_EQ(vconst(scene->hyperjump_pair, "outerRadius"), 20.0f);
    // A positive value after a negative one shows that direction is written on every call;
    // otherwise the 1 from before would remain.
    hyperjump_shader_callback(0.75f, &mesh);
    EXPECT_EQ(vconst(scene->hyperjump_pair, "direction"), 0.0f);
    EXPECT_EQ(vconst(scene->hyperjump_pair, "time"), 0.75f);
}

}  // namespace

namespace {

TEST_F(SceneDraws, ADeviceResetKeepsTheNodesTheAnomaliesAndTheBeamsDrawing)
{
    EffectScene* scene = EffectScene::Instance();
    auto* snow = new SnowNode(200, nullptr);
    // Puts every flake at depth 5, in front of the viewer, wherever the node placed it at first.
    for (RenderNodeItem& it : snow->items) it.position.z = 5.0f;
    scene->AddNode(snow);
    AnomalyEffect hole(1, nullptr);
    beam(Vector4(0.0f, 0.0f, 10.0f), Vector4(0.0f, 10.0f, 10.0f));
    auto frame = [&] {
        dev()->draws.clear();
        // The node's transform is captured anew for each frame, before the scene draws it.
        snow->CaptureTransform();
        hole.Draw(false);
        scene->DrawNodes();
        scene->DrawBeams(false);
        return draws("draw_indexed_primitive").size();
    };
    const size_t before = frame();
    // One draw for the snow, two for the anomaly and two for the beam add up to five.
    EXPECT_GE(before, 5u) << "snow, two ring faces, strip and flares";
    ASSERT_TRUE(renderer->ResetViewport());
    // Nothing is added or rebuilt by the test after the reset, so an equal count means that the
    // nodes, the anomaly and the beam list outlived it and their buffers are usable again.
    EXPECT_EQ(frame(), before);
}

}  // namespace
