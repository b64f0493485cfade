// Draw calls, lines and boxes, the quad queue, and projection and the
// sphere test, on the null device.
#include <cmath>
#include <cstring>

#include "tests/engine/graphics/renderer_fixture.h"

using namespace rtest;
using namespace gpu;

namespace {

struct Line {
    float a[3], b[3];
    uint32_t colour;
};

class Draws : public NullRenderer {
protected:
    void TearDown() override
    {
        // One test below points this global hook at its own lambda; clearing it here keeps the
        // hook from outliving that test, even when an assertion ends it early.
        viewport_render_node = nullptr;
        NullRenderer::TearDown();
    }
    // The lines the default font drew since the last call: 20-byte screen
    // vertices (x, y, z, rhw, colour) or 16-byte world ones (x, y, z, colour).
    std::vector<Line> lines()
    {
        std::vector<Line> out;
        for (const DrawRecord& d : dev()->draws) {
            if (d.call != "draw_primitive_up" || d.primitive_type != pt::line_list) continue;
            // A line draw holds two vertices, so half its byte count is the stride: 40 bytes give
            // 20 for screen lines, 32 give 16 for world lines.
            const size_t stride = d.vertices.size() / 2;
            Line l{};
            for (int i = 0; i < 2; ++i) {
                float* p = i ? l.b : l.a;
                std::memcpy(p, d.vertices.data() + i * stride, 3 * sizeof(float));
                if (stride == 20) p[2] = 0;
                // The colour is the last four bytes in both layouts, at offset 16 of 20 or 12 of
                // 16.
                std::memcpy(&l.colour, d.vertices.data() + i * stride + stride - 4, 4);
            }
            out.push_back(l);
        }
        dev()->draws.clear();
        return out;
    }
};

TEST_F(Draws, LinesForceOpaqueAlphaAndBoxesAndRectanglesSplitIntoEdges)
{
    renderer->BeginScene();
    dev()->draws.clear();
    renderer->DrawLine2D(1, 2, 3, 4, 0x00123456u);
    std::vector<Line> drawn = lines();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].colour, 0xFF123456u);
    EXPECT_EQ(drawn[0].b[1], 4.0f);
    renderer->DrawBox(Vector4(0, 0, 0), Vector4(1, 2, 3), 0x40FFFFFFu);
    drawn = lines();
    ASSERT_EQ(drawn.size(), 12u);
    // A box has twelve edges, four along each axis. Only those along z have ends that differ in z,
    // so a wrong pairing of corners can show here even when twelve lines are drawn.
    int vertical = 0;
    for (const Line& l : drawn) {
        EXPECT_EQ(l.colour, 0xFFFFFFFFu);
        vertical += l.a[2] != l.b[2];
    }
    EXPECT_EQ(vertical, 4);
    renderer->DrawRect2D(10, 20, 30, 40, 0xFF00FF00u);
    drawn = lines();
    ASSERT_EQ(drawn.size(), 4u);
    // The arguments are two corners, not a corner and a size: the second edge is the right-hand
    // one, from x = 30 down to y = 40. With a width of 30 it would start at x = 40.
    EXPECT_EQ(drawn[1].a[0], 30.0f);
    EXPECT_EQ(drawn[1].b[1], 40.0f);
    const int world = renderer->world_top;
    renderer->DrawAxes(Matrix4(), 5.0f);
    drawn = lines();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[2].colour, 0xFF0000FFu);
    EXPECT_EQ(drawn[2].b[2], 5.0f);
    EXPECT_EQ(renderer->world_top, world);
    // Without the default font the lines are dropped.
    renderer->DeleteFont(0);
    renderer->DrawLine2D(1, 2, 3, 4, 0xFF123456u);
    renderer->DrawLine3D(1, 2, 3, 4, 5, 6, 0xFF123456u);
    EXPECT_TRUE(lines().empty());
    renderer->EndScene();
}

TEST_F(Draws, QueuedQuadsDrawNewestFirstAndClearKeepsDeferredNodes)
{
    const int a = renderer->CreateTexture(4, 4, "a", 0, 0);
    const int b = renderer->CreateTexture(4, 4, "b", 0, 0);
    const Vector4 corners[4] = {Vector4(0, 0, 0), Vector4(1, 0, 0), Vector4(1, 1, 0), Vector4(0, 1, 0)};
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    renderer->QueueQuad(Matrix4(), a, 1, 0, corners, uv);
    renderer->QueueQuad(Matrix4(), b, 0, 1, corners, uv);
    dev()->draws.clear();
    dev()->recording = true;
    renderer->BeginScene();
    renderer->DrawQueuedQuads();
    renderer->EndScene();
    // Two draws are made for each quad, so entries 0 and 2 are the first draw of each. b was
    // queued last and comes first.
    ASSERT_EQ(dev()->draws.size(), 4u);
    EXPECT_EQ(dev()->draws[0].state->textures[0], renderer->GetTextureObject(b));
    EXPECT_EQ(dev()->draws[2].state->textures[0], renderer->GetTextureObject(a));
    EXPECT_EQ(dev()->draws[0].state->render[rs::src_blend], blend::one);
    EXPECT_EQ(dev()->draws[0].state->render[rs::cull_mode], cull::none);
    EXPECT_EQ(dev()->draws[0].state->render[rs::zwrite_enable], 1u) << "b is solid";
    EXPECT_EQ(dev()->draws[2].state->render[rs::alpha_blend_enable], 1u) << "a blends";
    EXPECT_TRUE(renderer->quad_queue.empty());
    // Whatever was pushed for the quads must be popped again: the world stack is back at its base
    // and the source blend state holds only its bottom entry.
    EXPECT_EQ(renderer->world_top, 0);
    EXPECT_EQ(renderer->GetStateEntry(RS_SRC_BLEND).stack.size(), 1u);

    // Static because a lambda used as a plain function pointer cannot capture a local; the
    // separate assignment resets the count if the test runs again in one process.
    static int nodes = 0;
    nodes = 0;
    viewport_render_node = [](RenderNode*) { ++nodes; };
    renderer->QueueNodeDraw(0, Matrix4(), reinterpret_cast<RenderNode*>(0x10));
    renderer->QueueQuad(Matrix4(), a, 1, 0, corners, uv);
    renderer->ClearQuadQueue();
    dev()->draws.clear();
    // The quad is gone after the clear, yet the node queued for viewport 0 still reaches the hook.
    renderer->DrawQueuedQuads();
    EXPECT_EQ(nodes, 1);
    EXPECT_TRUE(dev()->draws.empty());
}

TEST_F(Draws, BufferDrawsUseTheirBuffersAndUnknownIdsDrawNothing)
{
    const int vb = renderer->CreateVertexBuffer(6, 1, 0);
    const int ib = renderer->CreateIndexBuffer(6);
    dev()->recording = true;
    dev()->draws.clear();
    renderer->BeginScene();
    // Each unknown id is tried alone: first a bad vertex buffer, then a bad index buffer beside a
    // good vertex buffer.
    renderer->DrawVertexBuffer(vb + 100, 0, 1, pt::triangle_list);
    renderer->DrawIndexed(vb, 0, 6, ib + 100, 0, 2, pt::triangle_list);
    EXPECT_TRUE(dev()->draws.empty());
    renderer->DrawVertexBuffer(vb, 0, 2, pt::triangle_list);
    renderer->DrawIndexedFVF(vb, 0, 6, ib, 0, 2, pt::triangle_list);
    ASSERT_EQ(dev()->draws.size(), 2u);
    EXPECT_EQ(dev()->draws[0].state->fvf, 0x142u);
    EXPECT_EQ(dev()->draws[0].state->streams[0].stride, 24u);
    EXPECT_EQ(dev()->draws[1].call, "draw_indexed_primitive");
    const float v[3 * 7] = {};
    const uint16_t idx[3] = {0, 1, 2};
    renderer->DrawIndexedUserPrimitives(v, 6, 3, idx, 1, pt::triangle_list);
    ASSERT_EQ(dev()->draws.size(), 3u);
    EXPECT_EQ(dev()->draws[2].state->fvf, 0x144u);
    EXPECT_EQ(dev()->draws[2].vertices.size(), 3u * 28u);
    renderer->EndScene();
}

TEST_F(Draws, ProjectThenUnprojectReturnsThePoint)
{
    ::Viewport v;
    v.width = 640;
    v.height = 480;
    v.fov = 60.0f;
    v.near_plane = 1.0f;
    v.far_plane = 100.0f;
    renderer->SetViewport(0, v);
    renderer->SelectViewport(0);
    Matrix4 view;
    // The view moves the point from z = 5 to 15, between the planes at 1 and 100, which is why the
    // projected z must lie strictly between 0 and 1.
    view.SetTranslation(Vector4(0.5f, -1.0f, 10.0f));
    renderer->LoadViewMatrix(view);
    const Vector4 p(1.0f, 2.0f, 5.0f);
    Vector4 s, back;
    renderer->Project(s, p);
    EXPECT_GT(s.z, 0.0f);
    EXPECT_LT(s.z, 1.0f);
    renderer->Unproject(back, s);
    EXPECT_NEAR(back.x, p.x, 1e-3);
    EXPECT_NEAR(back.y, p.y, 1e-3);
    // Depth after a perspective divide is not linear in distance, so rounding costs more in z than
    // in x or y and the tolerance is wider.
    EXPECT_NEAR(back.z, p.z, 1e-2);
    renderer->LoadViewIdentity();
}

TEST_F(Draws, SphereVisibilityPlanes)
{
    ::Viewport v;
    v.width = 640;
    v.height = 480;
    v.fov = 60.0f;
    v.near_plane = 1.0f;
    v.far_plane = 1000.0f;
    renderer->SetViewport(0, v);
    renderer->SelectViewport(0);
    const ::Viewport& cur = renderer->viewports[0];
    struct Case {
        Vector4 centre;
        float r, s;
        int visible;
        const char* what;
    };
    // For 60 degrees cot is 1 / tan 60 = 0.577, so edge_x is about 43.3. The plane is slanted: a
    // centre 5 beyond it in x is about 3.8 away, out of reach of radius 1, while one 0.5 beyond is
    // about 0.4 away and still touches.
    const float edge_x = 50.0f * 0.5f / cur.cot;  // |x cot| = z / 2 at z = 50
    const Case cases[] = {
        {Vector4(0, 0, 50), 1, 0, 1, "straight ahead"},
        {Vector4(0, 0, -5), 1, 0, 0, "behind the near plane"},
        {Vector4(0, 0, 0.5f), 0.6f, 0, 1, "reaching past the near plane"},
        {Vector4(0, 0, 900), 1, 0, 1, "s = 0 never culls by size"},
        {Vector4(0, 0, 900), 1, 10, 0, "too far for its size"},
        {Vector4(edge_x + 5, 0, 50), 1, 0, 0, "outside the x plane"},
        {Vector4(edge_x + 0.5f, 0, 50), 1, 0, 1, "touching the x plane"},
        {Vector4(0, 50 * 0.5f / cur.aspect_cot + 5, 50), 1, 0, 0, "outside the y plane"},
        {Vector4(0, 0, 100000), 1, 0, 1, "no far plane"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderer->IsSphereVisible(Matrix4(), c.centre, c.r, c.s), c.visible) << c.what;
}

}  // namespace
