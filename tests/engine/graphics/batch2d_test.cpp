// The 2-D vertex batches on the recording null device: the buffer limit and
// the discard restart, flushes on a change of primitive kind, blend pair and
// bitmap, clipping, nesting, lock failures, palette colours and the hot-area
// test.
#include "tests/engine/graphics/batch2d_fixture.h"

using namespace gpu;
using btest::BatchTest;
using btest::RecordingRenderer;

namespace {

// True for a lock that takes the whole buffer from its first vertex and lets the old contents go.
// The flags are checked both ways because a lock that also had no_overwrite set would be neither
// kind. The append test below treats whatever fails this check as an append lock.
bool is_discard(const RecordingRenderer::LockCall& l)
{
    return l.first == 0 && l.count == BATCH_BUFFER_VERTICES && (l.flags & lock::discard) &&
           !(l.flags & lock::no_overwrite);
}

}  // namespace

TEST_F(BatchTest, LinesFillTheBufferAndTheLineOverTheLimitRestartsItWithADiscardLock)
{
    {
        LineBatch2D b;
        // Two vertices a line make 509 x 2 = 1018. The draw happens only when the batch goes out
        // of scope, so the count is read inside the braces and the draw outside them.
        for (int i = 0; i < 509; ++i) b.DrawLine(0, i % 400, 100, i % 400);
        EXPECT_EQ(untextured_2d_stream.written, 1018);
        EXPECT_TRUE(draws().empty()) << "1018 vertices still fit";
    }
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].primitive_type, pt::line_list);
    EXPECT_EQ(draws()[0].primitive_count, 509u);
    EXPECT_FALSE(untextured_2d_stream.locked) << "the outermost batch leaves the stream unlocked";

    // The write position outlives a batch, so without this reset the second half would carry on
    // after the 1018 vertices already written and its counts would not start from zero.
    batch_streams_reset();
    draws().clear();
    renderer->locks.clear();
    {
        LineBatch2D b;
        for (int i = 0; i < 509; ++i) b.DrawLine(0, 1, 100, 1);
        EXPECT_TRUE(draws().empty());
        // 1018 + 2 = 1020 passes the limit, so the line is stored first and then all 510 lines are
        // drawn at once, while the batch is still open. Both counters return to 0 together with a
        // new lock.
        b.DrawLine(0, 2, 100, 2);
        ASSERT_EQ(draws().size(), 1u) << "the 510th line brings the count to 1020";
        EXPECT_EQ(draws()[0].primitive_count, 510u);
        EXPECT_EQ(draws()[0].start, 0u);
        EXPECT_EQ(untextured_2d_stream.written, 0);
        EXPECT_EQ(untextured_2d_stream.flushed, 0);
        ASSERT_FALSE(renderer->locks.empty());
        EXPECT_TRUE(is_discard(renderer->locks.back())) << "the buffer restarts from its first vertex";
        // One more line shows that the batch stays usable after the restart: it must land at
        // vertex 0, not at vertex 1020, and be drawn alone when the batch closes.
        b.DrawLine(5, 5, 6, 6);
    }
    ASSERT_EQ(draws().size(), 2u);
    EXPECT_EQ(draws()[1].start, 0u) << "the restarted buffer is written from the start";
    EXPECT_EQ(draws()[1].primitive_count, 1u);
}

TEST_F(BatchTest, ManySmallBatchesAppendWithNoOverwriteLocksUntilTheRestart)
{
    // Each batch adds 3 lines, or 6 vertices, so the write position moves 0, 6, 12 and so on. The
    // 170th batch reaches 170 x 6 = 1020 and causes the restart; the other 30 batches fill the
    // buffer from its start again.
    for (int i = 0; i < 200; ++i) {
        LineBatch2D b;
        for (int k = 0; k < 3; ++k) b.DrawLine(k, i % 400, k + 10, i % 400);
    }
    EXPECT_EQ(draws().size(), 200u) << "one draw a batch";
    int appends = 0;
    std::vector<size_t> discards;
    int through = 0;
    for (size_t i = 0; i < renderer->locks.size(); ++i) {
        const RecordingRenderer::LockCall& l = renderer->locks[i];
        if (is_discard(l)) {
            discards.push_back(i);
        } else {
            ++appends;
            // An append lock promises not to touch vertices that earlier draws may still be using.
            // It therefore starts at the first unused vertex, a multiple of 6 here, and covers the
            // rest of the buffer up to its end.
            EXPECT_TRUE(l.flags & lock::no_overwrite);
            EXPECT_EQ(l.first % 6, 0);
            EXPECT_EQ(l.first + l.count, BATCH_BUFFER_VERTICES);
            EXPECT_LE(l.first, BATCH_RESTART_ABOVE + 1);
        }
    }
    // Adds up the vertices of all the draws: 200 batches x 3 lines x 2 = 1200. A smaller sum would
    // mean lines lost at the restart, a larger one lines drawn twice.
    for (const DrawRecord& d : draws()) through += int(d.primitive_count) * 2;
    EXPECT_EQ(through, 1200);
    // The first lock; the restart once the 170th batch passes 1,019
    // vertices; the 171st batch's lock at the restarted start.
    ASSERT_EQ(discards.size(), 3u);
    EXPECT_EQ(discards[0], 0u);
    ASSERT_GT(discards[1], 0u);
    // The lock just before the restart belongs to the 170th batch and starts behind the 169
    // batches before it, at vertex 1014. Its own 6 vertices then bring the count to 1020.
    EXPECT_EQ(renderer->locks[discards[1] - 1].first, 169 * 6);
    EXPECT_EQ(discards[2], discards[1] + 1);
    EXPECT_EQ(appends, int(renderer->locks.size()) - 3);
}

TEST_F(BatchTest, AChangeOfPrimitiveKindDrawsWhatWasQueued)
{
    {
        LineBatch2D b;
        // A draw call takes a single primitive type, so queued vertices have to go out before
        // another kind is added. The order here gives two points, a line, a point, a line and a
        // triangle: four flushes on a change and one at the close. Sorting by kind instead would
        // alter what covers what.
        b.Plot(1, 1);
        b.Plot(2, 2);
        b.DrawLine(0, 0, 5, 5);
        b.Plot(3, 3);
        b.DrawLine(0, 1, 5, 6);
        b.Triangle(0, 0, 4, 0, 4, 4);
    }
    ASSERT_EQ(draws().size(), 5u);
    const uint32_t kinds[5] = {pt::point_list, pt::line_list, pt::point_list, pt::line_list, pt::triangle_list};
    const uint32_t counts[5] = {2, 1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(draws()[i].primitive_type, kinds[i]) << i;
        EXPECT_EQ(draws()[i].primitive_count, counts[i]) << i;
    }
}

TEST_F(BatchTest, BlendAndDepthTestFlushOnlyWhenTheyChangeAndPersistBetweenBatches)
{
    {
        LineBatch2D b;
        b.DrawLine(0, 0, 5, 5);
        // Both setters compare with the current value first. Flushing without a change would split
        // the batch into needless draws.
        b.SetBlend(blend::src_alpha, blend::one);  // the start pair
        b.SetDepthTest(0);
        EXPECT_TRUE(draws().empty()) << "an unchanged blend pair or depth test does not flush";
        // The pending line has to be drawn under the old pair before the new one takes effect, so
        // the first draw still shows a destination factor of one.
        b.SetBlend(blend::src_alpha, blend::inv_src_alpha);
        ASSERT_EQ(draws().size(), 1u);
        b.DrawLine(1, 1, 6, 6);
    }
    ASSERT_EQ(draws().size(), 2u);
    EXPECT_EQ(draws()[0].state->render[rs::src_blend], blend::src_alpha);
    EXPECT_EQ(draws()[0].state->render[rs::dest_blend], blend::one);
    EXPECT_EQ(draws()[1].state->render[rs::dest_blend], blend::inv_src_alpha);
    {
        // This batch sets no blend of its own and takes the pair the previous batch left, since
        // the pair belongs to the stream and not to the batch object. Code that needs a certain
        // pair must set it.
        LineBatch2D b;
        b.DrawLine(2, 2, 7, 7);
    }
    ASSERT_EQ(draws().size(), 3u);
    EXPECT_EQ(draws()[2].state->render[rs::dest_blend], blend::inv_src_alpha) << "the pair persists";
    // Holds for the draws of both batches: no texture is bound, and stage 0 passes its second
    // argument, the diffuse colour, through for colour and alpha. The vertex colour alone decides
    // the result, with no depth test and no culling.
    for (const DrawRecord& d : draws()) {
        EXPECT_EQ(d.state->render[rs::alpha_blend_enable], 1u);
        EXPECT_EQ(d.state->render[rs::zenable], 0u);
        EXPECT_EQ(d.state->render[rs::cull_mode], uint32_t(CULL_NONE));
        EXPECT_EQ(d.state->stage[0][tss::color_op], top::select_arg2);
        EXPECT_EQ(d.state->stage[0][tss::color_arg2], ta::diffuse);
        EXPECT_EQ(d.state->stage[0][tss::alpha_op], top::select_arg2);
        EXPECT_EQ(d.state->stage[0][tss::alpha_arg2], ta::diffuse);
        EXPECT_EQ(d.state->textures[0], nullptr);
    }
    // One entry is the base value. A state pushed by a batch and not popped at its end would leave
    // two, and the stack would grow with each batch.
    EXPECT_EQ(renderer->GetStateEntry(RS_CULL_MODE).stack.size(), 1u) << "every pushed state is popped";
    EXPECT_EQ(renderer->GetStateEntry(RS_SRC_BLEND).stack.size(), 1u);
}

TEST_F(BatchTest, LineVerticesSitOnPixelCentresInTheBatchColourAndDepth)
{
    {
        // The values a batch starts with: opaque white, clipping off and a depth just in front of
        // the far end.
        LineBatch2D b;
        EXPECT_EQ(b.Colour(), 0xFFFFFFFFu);
        EXPECT_FALSE(b.Clipping());
        EXPECT_FLOAT_EQ(b.Depth(), 0.999f);
        // The arguments are red, green, blue and alpha, packed with alpha on top: 0x178 & 0xFF =
        // 0x78 gives 0x78123456. Without the mask the ninth bit would be lost or spill, depending
        // on the shift.
        b.SetColour(0x12, 0x34, 0x56, 0x178);
        b.DrawLine(10, 20, 30, 40);
        // Colour and depth are stored in each vertex, so changing them between two lines needs no
        // flush: both lines arrive in one draw, the first with the old values and the second with
        // the new.
        b.SetColourArgb(0x80FFFFFFu);
        b.SetDepth(0.5f);
        // The arguments are left, right and row. Half a pixel is taken off each, as for lines, so
        // 3, 9 and 7 become 2.5, 8.5 and 6.5.
        b.HLine(3, 9, 7);
    }
    ASSERT_EQ(draws().size(), 1u);
    std::vector<Vertex2D> v = vertices<Vertex2D>(draws()[0]);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].x, 9.5f);
    EXPECT_FLOAT_EQ(v[0].y, 19.5f);
    EXPECT_FLOAT_EQ(v[1].x, 29.5f);
    EXPECT_FLOAT_EQ(v[1].y, 39.5f);
    EXPECT_EQ(v[0].colour, 0x78123456u) << "alpha masked to a byte";
    EXPECT_FLOAT_EQ(v[0].z, 0.999f);
    EXPECT_FLOAT_EQ(v[0].rhw, 1.0f);
    EXPECT_FLOAT_EQ(v[2].x, 2.5f);
    EXPECT_FLOAT_EQ(v[3].x, 8.5f);
    EXPECT_FLOAT_EQ(v[3].y, 6.5f);
    EXPECT_EQ(v[3].colour, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(v[3].z, 0.5f);
}

TEST_F(BatchTest, ShadedTrianglesKeepTheirCornerColoursAndFilledTrianglesAreNotShifted)
{
    {
        LineBatch2D b;
        b.SetDepth(0.25f);
        // Each corner brings its own colour, while depth still comes from the batch. Triangle uses
        // the batch colour for all three corners, here the white it started with. Both queue the
        // same primitive kind and so share one draw of 6 vertices.
        b.ShadedTriangle(0, 0, 0xFF0000FFu, 10, 0, 0xFF00FF00u, 0, 10, 0xFFFF0000u);
        b.Triangle(1, 2, 3, 4, 5, 6);
    }
    ASSERT_EQ(draws().size(), 1u);
    std::vector<Vertex2D> v = vertices<Vertex2D>(draws()[0]);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].colour, 0xFF0000FFu);
    EXPECT_EQ(v[1].colour, 0xFF00FF00u);
    EXPECT_EQ(v[2].colour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(v[2].z, 0.25f);
    EXPECT_FLOAT_EQ(v[2].rhw, 1.0f);
    // Corners of filled triangles keep their whole coordinates, 1 stays 1.0 and 6 stays 6.0, where
    // a line would be moved by half a pixel.
    EXPECT_FLOAT_EQ(v[3].x, 1.0f);
    EXPECT_FLOAT_EQ(v[5].y, 6.0f);
    EXPECT_EQ(v[5].colour, 0xFFFFFFFFu);
}

TEST_F(BatchTest, ClippingDropsWhatLiesOutsideAndCutsWhatCrossesTheRectangle)
{
    g2d_set_clip(10, 10, 100, 100);
    struct Case {
        const char* what;
        int clip;
        int kind;  // 0 line, 1 span, 2 point
        // The meaning of the four numbers depends on the kind: x0, y0, x1, y1 for a line; left,
        // right and row for a span; x and y for a point. Unused ones are 0.
        int a, b, c, d;
        int expected_vertices;
    };
    // The right and bottom edges differ by kind. A span on row 100 is kept, but a point at x = 100
    // or y = 100 is dropped and 99 is the last column that passes. With clipping off, a point is
    // still held to the 640 x 480 screen, so x = 640 and y = -1 queue nothing.
    const Case cases[] = {
        {"line wholly outside, clipped", 1, 0, 200, 0, 300, 50, 0},
        {"line wholly outside, unclipped", 0, 0, 200, 0, 300, 50, 2},
        {"line crossing", 1, 0, 0, 50, 200, 50, 2},
        {"span above the rectangle", 1, 1, 20, 40, 5, 0, 0},
        {"span below the rectangle", 1, 1, 20, 40, 101, 0, 0},
        {"span on the bottom row", 1, 1, 20, 40, 100, 0, 2},
        {"span outside, unclipped", 0, 1, 20, 40, 200, 0, 2},
        {"point on the right column", 1, 2, 100, 50, 0, 0, 0},
        {"point inside the right column", 1, 2, 99, 50, 0, 0, 1},
        {"point on the bottom row", 1, 2, 50, 100, 0, 0, 0},
        {"point left of the clip, unclipped", 0, 2, 5, 5, 0, 0, 1},
        {"point off the screen, unclipped", 0, 2, 640, 5, 0, 0, 0},
        {"point above the screen, unclipped", 0, 2, 5, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The written count runs on from batch to batch, so each case starts from a reset stream
        // to make the count its own.
        batch_streams_reset();
        draws().clear();
        {
            LineBatch2D b;
            b.SetClipping(c.clip);
            if (c.kind == 0) b.DrawLine(c.a, c.b, c.c, c.d);
            else if (c.kind == 1) b.HLine(c.a, c.b, c.c);
            else b.Plot(c.a, c.b);
            EXPECT_EQ(untextured_2d_stream.written, c.expected_vertices) << c.what;
        }
    }
    batch_streams_reset();
    draws().clear();
    {
        LineBatch2D b;
        b.SetClipping(1);
        // The line from 0 to 200 is cut to 10 to 100, and the half-pixel shift then gives 9.5 and
        // 99.5. The span from -40 to 400 ends up with the same two x values.
        b.DrawLine(0, 50, 200, 50);
        b.HLine(-40, 400, 60);
    }
    ASSERT_EQ(draws().size(), 1u);
    std::vector<Vertex2D> v = vertices<Vertex2D>(draws()[0]);
    ASSERT_EQ(v.size(), 4u);
    // The smaller and the larger x are compared, so the check does not depend on which end of the
    // cut line is stored first.
    EXPECT_FLOAT_EQ(std::min(v[0].x, v[1].x), 9.5f) << "cut at the left edge";
    EXPECT_FLOAT_EQ(std::max(v[0].x, v[1].x), 99.5f) << "cut at the right edge (inclusive)";
    EXPECT_FLOAT_EQ(std::min(v[2].x, v[3].x), 9.5f);
    EXPECT_FLOAT_EQ(std::max(v[2].x, v[3].x), 99.5f);
}

TEST_F(BatchTest, TheStartClipRectangleLetsNoPointThrough)
{
    // An all-zero rectangle is not one pixel large for points: the last column allowed is one less
    // than the right edge, so even x = 0 lies beyond it.
    g2d_clip = {0, 0, 0, 0};
    {
        LineBatch2D b;
        b.SetClipping(1);
        b.Plot(0, 0);
    }
    EXPECT_TRUE(draws().empty()) << "right - 1 = -1";
}

TEST_F(BatchTest, NestedBatchesShareTheStreamAndRestoreItsLockedState)
{
    {
        LineBatch2D outer;
        outer.DrawLine(0, 0, 5, 5);
        {
            // The inner batch finds the stream already locked and remembers that. On closing it
            // must leave the lock in place, because the outer batch goes on writing; only the
            // batch that found the stream unlocked unlocks it.
            LineBatch2D inner;
            EXPECT_EQ(draws().size(), 1u) << "constructing a batch draws what the outer one had pending";
            EXPECT_TRUE(inner.WasLocked());
        }
        EXPECT_TRUE(untextured_2d_stream.locked) << "the inner batch leaves the stream locked as it found it";
        outer.DrawLine(1, 1, 6, 6);
    }
    EXPECT_FALSE(untextured_2d_stream.locked);
    EXPECT_EQ(draws().size(), 2u);
    {
        LineBatch2D empty;
    }
    EXPECT_EQ(draws().size(), 2u) << "an empty batch draws nothing";
    EXPECT_FALSE(untextured_2d_stream.locked);
}

TEST_F(BatchTest, ABufferThatCannotBeLockedQueuesNothing)
{
    // From here each lock is recorded but returns null. The stream's write pointer is then null,
    // and each drawing method has to give up before storing a vertex or raising the count.
    renderer->fail_locks = true;
    {
        LineBatch2D b;
        b.DrawLine(0, 0, 10, 10);
        b.Plot(3, 3);
        b.HLine(0, 9, 4);
        b.Triangle(0, 0, 1, 0, 1, 1);
        b.ShadedTriangle(0, 0, 1, 1, 0, 1, 1, 1, 1);
        EXPECT_EQ(untextured_2d_stream.write, nullptr);
    }
    // A bitmap with a real size, so that the failed lock and not the size check is what stops the
    // quad.
    BitmapNode bm = bitmap(8, 8, 1);
    {
        QuadBatch2D q;
        q.DrawBitmap(0, 8, 0, 8, &bm, 0, 7, 0, 7, 3, 0xFFFFFFFFu);
    }
    EXPECT_TRUE(draws().empty());
    EXPECT_EQ(untextured_2d_stream.written, 0);
    EXPECT_EQ(textured_2d_stream.written, 0);
}

TEST_F(BatchTest, APaletteColourIsTheWorkingEntryTimesFourWithTheAlpha)
{
    struct Case {
        int index, alpha;
        uint8_t r, g, b;
        uint32_t colour;
    };
    const Case cases[] = {
        {7, 128, 63, 0, 32, 0x80FC0080u},
        {255, 255, 63, 63, 63, 0xFFFCFCFCu},
        {0x107, 0x1FF, 1, 2, 3, 0xFF04080Cu},  // index and alpha taken as bytes
        {3, 0, 0, 0, 0, 0x00000000u},
    };
    for (const Case& c : cases) {
        // Palette entries are scaled by 4, so 63 becomes 252 (0xFC), not 255, and 32 becomes 0x80.
        // Index 0x107 is cut to 7 and alpha 0x1FF to 0xFF, which makes 1, 2, 3 come out as
        // 0xFF04080C. The fixture puts the global palette back afterwards.
        palette_working[(c.index & 0xFF) * 3 + 0] = c.r;
        palette_working[(c.index & 0xFF) * 3 + 1] = c.g;
        palette_working[(c.index & 0xFF) * 3 + 2] = c.b;
        LineBatch2D b;
        b.SetPaletteColour(c.index, c.alpha);
        EXPECT_EQ(b.Colour(), c.colour) << c.index;
    }
}

TEST_F(BatchTest, BitmapQuadsBlendByModeAndMapTexelsOffByOne)
{
    BitmapNode a = bitmap(64, 32, 1);
    {
        QuadBatch2D q;
        // The order is top, bottom, left, right, then the texel range with the vertical pair
        // before the horizontal one. Swapping the pairs would turn the picture on its side.
        q.DrawBitmap(10, 20, 30, 40, &a, 0.0f, 31.0f, 0.0f, 63.0f, 3, 0xFF808080u);
        EXPECT_EQ(textured_2d_stream.src_blend, int(blend::src_alpha));
        EXPECT_EQ(textured_2d_stream.dest_blend, int(blend::inv_src_alpha));
        q.DrawBitmap(10, 20, 30, 40, &a, 0, 31, 0, 63, 7, 0xFF808080u);
        EXPECT_EQ(textured_2d_stream.dest_blend, int(blend::inv_src_alpha)) << "mode 7 keeps the pair";
        EXPECT_TRUE(draws().empty());
        // Modes 3 and 7 have queued two quads under one pair; the additive pair sends them out as
        // one draw of 12 vertices. Modes 0 and 1 share the second draw, and mode 2 leaves the
        // third to be made at the close.
        q.DrawBitmap(10, 20, 30, 40, &a, 0, 31, 0, 63, 0, 0xFF808080u);
        EXPECT_EQ(draws().size(), 1u) << "a new pair flushes";
        q.DrawBitmap(10, 20, 30, 40, &a, 0, 31, 0, 63, 1, 0xFF808080u);
        EXPECT_EQ(draws().size(), 1u) << "modes 0 and 1 are the same additive pair";
        EXPECT_EQ(textured_2d_stream.dest_blend, int(blend::one));
        q.DrawBitmap(10, 20, 30, 40, &a, 0, 31, 0, 63, 2, 0xFF808080u);
        EXPECT_EQ(textured_2d_stream.dest_blend, int(blend::zero));
    }
    ASSERT_EQ(draws().size(), 3u);
    const DrawRecord& first = draws()[0];
    EXPECT_EQ(first.primitive_type, pt::triangle_list);
    EXPECT_EQ(first.primitive_count, 4u);
    EXPECT_EQ(first.state->render[rs::cull_mode], uint32_t(CULL_NONE));
    std::vector<TexVertex2D> v = vertices<TexVertex2D>(first);
    ASSERT_EQ(v.size(), 12u);
    // (left, top), (right, top), (right, bottom); (left, top), (right, bottom), (left, bottom)
    const float xs[6] = {30, 40, 40, 30, 40, 30}, ys[6] = {10, 10, 20, 10, 20, 20};
    // Texel t maps to (t + 1) / size: 0 becomes 1/64 across and 1/32 down, while 63 and 31 both
    // become exactly 1.
    const float us[6] = {1.0f / 64, 1, 1, 1.0f / 64, 1, 1.0f / 64}, vs[6] = {1.0f / 32, 1.0f / 32, 1, 1.0f / 32, 1, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, xs[i]) << i;
        EXPECT_FLOAT_EQ(v[i].y, ys[i]) << i;
        EXPECT_FLOAT_EQ(v[i].u, us[i]) << i;
        EXPECT_FLOAT_EQ(v[i].v, vs[i]) << i;
        EXPECT_FLOAT_EQ(v[i].z, 0.99f);
        EXPECT_FLOAT_EQ(v[i].rhw, 1.0f);
        EXPECT_EQ(v[i].colour, 0xFF808080u);
    }
}

TEST_F(BatchTest, ABitmapChangeFlushesAndQuadsNeedABitmapWithASize)
{
    BitmapNode a = bitmap(16, 16, 1), b = bitmap(16, 16, 2), empty = bitmap(0, 16, 3);
    {
        QuadBatch2D q;
        q.AddQuad(0, 0, 4, 4, 0, 0, 15, 15, 0xFFFFFFFFu);
        EXPECT_EQ(textured_2d_stream.written, 0) << "no current bitmap";
        q.SetBitmap(&a);
        q.AddQuad(0, 0, 4, 4, 0, 0, 15, 15, 0xFFFFFFFFu);
        q.SetBitmap(&a);
        EXPECT_TRUE(draws().empty()) << "the same bitmap does not flush";
        q.SetBitmap(&b);
        EXPECT_EQ(draws().size(), 1u);
        // The four corners are given in order round the quad, then the texel range. Triangles are
        // corners 0, 1, 2 and 0, 2, 3, so vertex 2 is (9, 9) and vertex 5 is (1, 8), with u = (0 +
        // 1) / 16 and v = (15 + 1) / 16.
        q.AddWarpedQuad(0, 0, 8, 1, 9, 9, 1, 8, 0, 0, 15, 15, 0xFFFFFFFFu);
        // An empty bitmap still counts as a change and sends out the warped quad. The quad after
        // it adds nothing, as texel coordinates cannot be scaled by a width of 0.
        q.SetBitmap(&empty);
        EXPECT_EQ(draws().size(), 2u);
        q.AddQuad(0, 0, 4, 4, 0, 0, 15, 15, 0xFFFFFFFFu);
        EXPECT_EQ(textured_2d_stream.written, textured_2d_stream.flushed) << "a bitmap of no width maps nothing";
    }
    ASSERT_EQ(draws().size(), 2u);
    std::vector<TexVertex2D> w = vertices<TexVertex2D>(draws()[1]);
    ASSERT_EQ(w.size(), 6u);
    EXPECT_FLOAT_EQ(w[2].x, 9.0f);
    EXPECT_FLOAT_EQ(w[5].x, 1.0f) << "the second triangle is corners 0, 2, 3";
    EXPECT_FLOAT_EQ(w[5].y, 8.0f);
    EXPECT_FLOAT_EQ(w[5].u, 1.0f / 16);
    EXPECT_FLOAT_EQ(w[5].v, 1.0f);
}

TEST_F(BatchTest, ANestedQuadBatchAppendsAfterTheOuterOnesPendingQuads)
{
    BitmapNode a = bitmap(16, 16, 1);
    {
        QuadBatch2D outer;
        outer.SetBitmap(&a);
        outer.AddQuad(0, 0, 4, 4, 0, 0, 15, 15, 0xFF000001u);
        {
            // The inner batch sets no bitmap and uses the one the outer batch left in the stream.
            // Unlike a line batch, it does not draw what was pending when it is made; its closing
            // draws both quads together, and the outer batch has nothing left to draw.
            QuadBatch2D inner;
            inner.AddQuad(10, 10, 14, 14, 0, 0, 15, 15, 0xFF000002u);
        }
        EXPECT_EQ(draws().size(), 1u);
    }
    ASSERT_EQ(draws().size(), 1u);
    std::vector<TexVertex2D> v = vertices<TexVertex2D>(draws()[0]);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].colour, 0xFF000001u) << "the outer quad is kept";
    EXPECT_EQ(v[6].colour, 0xFF000002u);
    EXPECT_FLOAT_EQ(v[6].x, 10.0f);
}

TEST_F(BatchTest, ANewRendererGetsNewStreamBuffers)
{
    {
        LineBatch2D b;
        b.DrawLine(0, 0, 5, 5);
    }
    ASSERT_EQ(draws().size(), 1u);
    const int old_buffer = untextured_2d_stream.buffer;
    renderer->EndScene();
    // The global pointer is cleared before the renderer it points to is destroyed. The streams are
    // deliberately not reset here: they have to notice the new renderer by themselves.
    g_renderer = nullptr;
    renderer.reset();
    AdapterList::Clear();
    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object())));
    renderer = std::make_unique<RecordingRenderer>();
    ASSERT_EQ(renderer->InitDevice(nullptr, nullptr), 1);
    g_renderer = renderer.get();
    // Opens the scene on the new renderer, which the fixture's TearDown will end.
    renderer->BeginScene();
    {
        LineBatch2D b;
        b.DrawLine(1, 1, 6, 6);
    }
    // Keeping the old buffer number, or the old position after two vertices, would have the batch
    // write to a buffer of a device that is gone.
    EXPECT_NE(untextured_2d_stream.buffer, old_buffer);
    ASSERT_EQ(draws().size(), 1u) << "the batch draws on the new renderer's buffer";
    EXPECT_EQ(draws()[0].start, 0u);
}
