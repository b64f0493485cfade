// The world-space batches: 3-D lines in the batch colour, textured
// triangles with the depth test on, and flushes only on a real bitmap change.
#include "engine/math/vector4.h"
#include "tests/engine/graphics/batch2d_fixture.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/g2d_batch3d.h"

using namespace gpu;
using btest::BatchTest;

TEST_F(BatchTest, WorldLinesDrawInTheBatchColourWithTheCurrentMatrices)
{
    {
        // The batch draws what it still holds when it goes out of scope, so the inner block has to
        // close before draws() is checked.
        LineBatch3D b;
        EXPECT_EQ(b.Colour(), 0xFFFFFFFFu);
        b.SetColourArgb(0xFF102030u);
        b.AddLine(1, 2, 3, 4, 5, 6);
        b.AddLineVec(Vector4(7, 8, 9), Vector4(10, 11, 12));
    }
    ASSERT_EQ(draws().size(), 1u);
    const DrawRecord& d = draws()[0];
    EXPECT_EQ(d.primitive_type, pt::line_list);
    // Both lines go out in one draw of two primitives and four vertices, so v[2] is the first end
    // of the second line and v[3] its far end.
    EXPECT_EQ(d.primitive_count, 2u);
    EXPECT_EQ(d.state->fvf, 0x42u);
    EXPECT_EQ(d.state->render[rs::zenable], 0u);
    std::vector<Vertex3D> v = vertices<Vertex3D>(d);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[2].x, 7.0f);
    EXPECT_FLOAT_EQ(v[3].z, 12.0f);
    EXPECT_EQ(v[3].colour, 0xFF102030u);
    EXPECT_EQ(d.state->stage[0][tss::color_op], top::select_arg2);
    // The stream is a global that outlives the batch, so the flush must leave it unlocked for the
    // next user.
    EXPECT_FALSE(untextured_3d_stream.locked);
}

TEST_F(BatchTest, TexturedTrianglesKeepTheirVerticesAndFlushOnlyOnARealBitmapChange)
{
    BitmapNode a = bitmap(8, 8, 1), b = bitmap(8, 8, 2);
    const TexVertex3D tri[3] = {{0, 0, 5, 0xFF0000FFu, 0, 0}, {1, 0, 5, 0xFF00FF00u, 1, 0}, {0, 1, 5, 0xFFFF0000u, 0, 1}};
    {
        TriangleBatch3D t;
        t.SetBitmap(&b);
        t.SetBitmap(&a);  // nothing pending: no flush
        EXPECT_TRUE(draws().empty());
        t.AddTriangle(tri);
        t.SetBitmap(&a);  // already current
        EXPECT_TRUE(draws().empty());
        t.AddTriangle(tri);
        // Only here do pending vertices meet a different bitmap, so the two triangles gathered
        // under a are sent; the third, added afterwards, goes out when t leaves scope.
        t.SetBitmap(&b);
        EXPECT_EQ(draws().size(), 1u);
        t.AddTriangle(tri);
    }
    ASSERT_EQ(draws().size(), 2u);
    EXPECT_EQ(draws()[0].primitive_count, 2u);
    EXPECT_EQ(draws()[0].state->render[rs::zenable], 1u) << "the textured 3-D kind tests depth";
    EXPECT_EQ(draws()[0].state->render[rs::cull_mode], uint32_t(CULL_NONE));
    // The 0x42 of the untextured lines plus 0x100, the Direct3D flag for one set of texture
    // coordinates.
    EXPECT_EQ(draws()[0].state->fvf, 0x142u);
    std::vector<TexVertex3D> v = vertices<TexVertex3D>(draws()[1]);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[1].colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(v[2].v, 1.0f);
}
