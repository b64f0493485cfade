// Bitmaps of the 2-D layer on the recording null device: textures made once
// per name from the pixels (palette conversion, 32-bit copies), tiling that
// never reads outside the pixel block, the whole-bitmap and tiled quads, the
// batched part and frame forms, failures and the cache flush.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/engine/graphics/batch2d_fixture.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"

using namespace gpu;

namespace {

// Fixture for tests that bind bitmaps. The texture cache is global and keyed by name, so it is
// emptied before and after each test; otherwise a texture left under the same name would be found
// instead of one made from the new pixels.
class G2dBitmapTest : public btest::BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        g2d_flush_texture_cache();
        diag_disable_icon_display = 0;
    }
    void TearDown() override
    {
        // The cache goes first, while the base fixture has not yet been torn down; then the
        // bitmaps made by the test are freed.
        g2d_flush_texture_cache();
        for (BitmapNode* b : made_) bitmap_free(b);
        BatchTest::TearDown();
    }
    // The fixture keeps each bitmap in made_ and frees it in TearDown, so a test must not free the
    // result itself.
    BitmapNode* make(int w, int h, const char* name, uint32_t flags)
    {
        BitmapNode* b = bitmap_new(w, h, name, flags, 0);
        made_.push_back(b);
        return b;
    }
    // The texture pixels of a cached name, row by row (width x bytes each).
    std::vector<uint8_t> texels(const char* name, int w, int h, int bytes)
    {
        // An empty result means that the name is not cached, that its entry holds no texture (an
        // id below 0), or that the lock failed. The caller passes the bytes per pixel, which must
        // fit the texture's real format.
        TextureCacheEntry* e = texture_cache_find(name, 0, nullptr);
        if (!e || e->texture_id < 0) return {};
        int format = 0, pitch = 0;
        auto* p = static_cast<uint8_t*>(g_renderer->LockTexture(e->texture_id, &format, &pitch));
        if (!p) return {};
        std::vector<uint8_t> out;
        // Rows are copied one at a time because the pitch, the distance between rows in the locked
        // texture, may be larger than w * bytes.
        for (int y = 0; y < h; ++y) out.insert(out.end(), p + y * pitch, p + y * pitch + w * bytes);
        g_renderer->UnlockTexture(e->texture_id, p);
        return out;
    }
    std::vector<TexVertex2D> drawn()
    {
        std::vector<TexVertex2D> out;
        for (const DrawRecord& d : draws()) {
            std::vector<TexVertex2D> v = vertices<TexVertex2D>(d);
            out.insert(out.end(), v.begin(), v.end());
        }
        return out;
    }

private:
    std::vector<BitmapNode*> made_;
};

TEST_F(G2dBitmapTest, PalettePixelsBecome565AndIndexSixteenIsNotBlack)
{
    // Palette components run from 0 to 63. Entries 0 to 7 are cleared first, so that entry 5 is
    // pure red and entry 6 pure green.
    std::memset(palette_working, 0, 8 * 3);
    palette_working[5 * 3] = 63;      // red
    palette_working[6 * 3 + 1] = 63;  // green
    palette_working[7 * 3 + 2] = 62;  // blue
    // Entry 16 is as black as entry 0, yet the two must give different pixels: index 0 becomes
    // true black, index 16 the darkest grey.
    palette_working[16 * 3] = palette_working[16 * 3 + 1] = palette_working[16 * 3 + 2] = 0;
    BitmapNode* b = make(4, 1, "palette.bmp", 0);
    const uint8_t idx[4] = {0, 16, 5, 6};
    std::memcpy(b->rows[0], idx, 4);
    ASSERT_EQ(g2d_bind_bitmap(b, &default_material), 1);
    TextureCacheEntry* e = texture_cache_find("palette.bmp", 0, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, "palette.bmp");
    // Counted at two bytes a pixel, 8 in all, and expected before the format is looked at, so it
    // holds for a 32-bit texture too.
    EXPECT_EQ(e->size, 4 * 1 * 2);
    int format = 0, pitch = 0;
    // This lock only asks for the format; it is released at once because texels() locks the same
    // texture again.
    void* p = g_renderer->LockTexture(e->texture_id, &format, &pitch);
    ASSERT_NE(p, nullptr);
    g_renderer->UnlockTexture(e->texture_id, p);
    // The device may give either format, so the same four pixels are checked in whichever one it
    // chose.
    if (format == int(fmt::r5g6b5)) {
        std::vector<uint8_t> t = texels("palette.bmp", 4, 1, 2);
        uint16_t q[4];
        std::memcpy(q, t.data(), 8);
        EXPECT_EQ(q[0], 0x0000);
        // One step in each channel: 1 << 11 | 1 << 5 | 1 = 0x0821.
        EXPECT_EQ(q[1], 0x0821);
        EXPECT_EQ(q[2], 31 << 11);
        EXPECT_EQ(q[3], 63 << 5);
    } else {
        ASSERT_EQ(format, int(fmt::a8r8g8b8)) << "a texture of another format";
        std::vector<uint8_t> t = texels("palette.bmp", 4, 1, 4);
        uint32_t q[4];
        std::memcpy(q, t.data(), 16);
        EXPECT_EQ(q[0], 0xFF000000u);
        // The same single steps widened to eight bits: red and blue 1 << 3 = 8, green 1 << 2 = 4.
        EXPECT_EQ(q[1], 0xFF080408u);
        EXPECT_EQ(q[2], 0xFFFF0000u);
        EXPECT_EQ(q[3], 0xFF00FF00u);
    }
}

TEST_F(G2dBitmapTest, BitmapsOfOneNameShareATextureAndAFailedOneEmptiesTheCache)
{
    BitmapNode* a = make(2, 2, "same.tga", BITMAP_8888);
    BitmapNode* b = make(2, 2, "same.tga", BITMAP_8888);
    const uint32_t px[4] = {0xFF112233, 0x80445566, 0x00778899, 0xFFAABBCC};
    // All 16 bytes are written through rows[0], which relies on the two rows lying next to each
    // other in memory. The alphas differ, so a copy that forced them opaque would show.
    std::memcpy(a->rows[0], px, sizeof px);
    std::memset(b->rows[0], 0, 16);
    ASSERT_EQ(g2d_bind_bitmap(a, &default_material), 1);
    const int id = texture_cache_find("same.tga", 0, nullptr)->texture_id;
    // The name is already cached, so b gets the texture made from a, and its own zero pixels are
    // never uploaded; the comparison with px below proves it.
    ASSERT_EQ(g2d_bind_bitmap(b, &default_material), 1);
    EXPECT_EQ(texture_cache_find("same.tga", 0, nullptr)->texture_id, id);
    std::vector<uint8_t> t = texels("same.tga", 2, 2, 4);
    ASSERT_EQ(t.size(), 16u);
    EXPECT_EQ(std::memcmp(t.data(), px, 16), 0);  // 32-bit rows are copied as they are

    BitmapNode* other = make(1, 1, "other.tga", BITMAP_8888);
    ASSERT_EQ(g2d_bind_bitmap(other, &default_material), 1);
    EXPECT_NE(texture_cache_find("other.tga", 0, nullptr), nullptr);

    // A bitmap of no width cannot become a texture. The bind returns 0 and takes the whole cache
    // with it, including the good entries for same.tga and other.tga.
    BitmapNode* empty = make(0, 4, "empty.tga", BITMAP_8888);
    EXPECT_EQ(g2d_bind_bitmap(empty, &default_material), 0);
    EXPECT_EQ(texture_cache, nullptr);

    ASSERT_EQ(g2d_bind_bitmap(a, &default_material), 1);
    // Freeing one texture keeps its cache entry and marks it with the id -1, while a flush removes
    // the entries themselves. Code that finds an entry must therefore still test the id.
    g2d_free_bitmap_texture("same.tga");
    EXPECT_EQ(texture_cache_find("same.tga", 0, nullptr)->texture_id, -1);
    g2d_flush_texture_cache();
    EXPECT_EQ(texture_cache, nullptr);
    EXPECT_EQ(g2d_bind_bitmap(nullptr, &default_material), 0);
}

TEST_F(G2dBitmapTest, TilesCoverTheBitmapRepeatTheLastRowAndNeverReadPastThePixels)
{
    struct Case {
        int w, h, n, across, down;
        uint32_t flags;
    };
    // Tile counts round up: 600 / 256 gives 3 across and 300 / 256 gives 2 down. The other cases
    // cover an exact fit, a 16-bit bitmap cut to 128 and a bitmap smaller than one tile.
    const Case cases[] = {{600, 300, 256, 3, 2, BITMAP_8888}, {256, 256, 256, 1, 1, BITMAP_8888},
                          {300, 10, 128, 3, 1, BITMAP_565}, {5, 5, 8, 1, 1, 0}};
    for (const Case& c : cases) {
        // The width in the name keeps the cases apart; with a shared name a later case would bind
        // the textures of an earlier one.
        const std::string name = "tiles" + std::to_string(c.w);
        BitmapNode* b = make(c.w, c.h, name.c_str(), c.flags);
        const int bpp = bitmap_bytes_per_pixel(c.flags);
        // Each row is filled with a value from 1 to 250, never 0, so a zero texel can only come
        // from the padding past the right edge.
        for (int y = 0; y < c.h; ++y) std::memset(b->rows[y], (y % 250) + 1, size_t(c.w) * size_t(bpp));
        ASSERT_EQ(g2d_bitmap_make_tiles(b, c.n), b);
        EXPECT_EQ(b->tiles_across, c.across) << c.w;
        EXPECT_EQ(b->tiles_down, c.down) << c.w;
        ASSERT_EQ(b->tile_count, c.across * c.down);
        for (int i = 0; i < b->tile_count; ++i) {
            BitmapNode* t = b->tiles[i];
            EXPECT_EQ(t->name, name + ":" + std::to_string(i));
            EXPECT_EQ(t->width, c.n);
            EXPECT_EQ(t->height, c.n);
            const int row = i / c.across, col = i % c.across;
            for (int l = 0; l < c.n; ++l) {
                const int src = std::min(row * c.n + l, c.h - 1);
                // Comparing pointers, not contents, shows that a tile owns no pixels: its rows
                // point into those of b, which must outlive it.
                EXPECT_EQ(t->rows[l], b->rows[src] + col * c.n * bpp);
            }
            // Making the texture reads only inside the pixel block (the
            // sanitizer would stop here otherwise); past the right edge is 0.
            ASSERT_EQ(g2d_bind_bitmap(t, &default_material), 1) << t->name;
        }
    }
    // The right-hand tile of the 600-wide bitmap: 88 columns of pixels.
    TextureCacheEntry* e = texture_cache_find("tiles600:2", 0, nullptr);
    ASSERT_NE(e, nullptr);
    int format = 0, pitch = 0;
    auto* p = static_cast<uint8_t*>(g_renderer->LockTexture(e->texture_id, &format, &pitch));
    ASSERT_NE(p, nullptr);
    // The third tile starts at column 512, so its columns 0 to 87 hold pixels and column 88 is the
    // first zero one. Row 0 was filled with 1 and row 1 with 2.
    EXPECT_EQ(p[87 * 4], 1);
    EXPECT_EQ(p[88 * 4], 0);
    EXPECT_EQ(p[pitch + 87 * 4], 2);
    g_renderer->UnlockTexture(e->texture_id, p);
}

TEST_F(G2dBitmapTest, WholeAndTiledBitmapQuads)
{
    BitmapNode* plain = make(10, 20, "plain.tga", BITMAP_8888);
    // The bounds come as top, bottom, left, right, both ends included, so 50 to 59 makes a quad
    // from x = 50 to 60.
    g2d_draw_bitmap(100, 119, 50, 59, plain, 0, 0x80FFFFFF);
    std::vector<TexVertex2D> v = drawn();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 50.0f);
    EXPECT_FLOAT_EQ(v[0].y, 100.0f);
    EXPECT_FLOAT_EQ(v[2].x, 60.0f);  // right and bottom bounds included
    EXPECT_FLOAT_EQ(v[2].y, 120.0f);
    // The first corner samples one texel in from the edge, 1/10 across and 1/20 down, not at 0.
    EXPECT_FLOAT_EQ(v[0].u, 1.0f - 9.0f / 10.0f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f / 20.0f);
    EXPECT_FLOAT_EQ(v[2].u, 0.998f);
    EXPECT_EQ(v[0].colour, 0x80FFFFFFu);
    EXPECT_FLOAT_EQ(v[0].z, 0.01f);
    EXPECT_EQ(draws()[0].state->render[rs::alpha_blend_enable], 0u);  // mode 0 opaque

    draws().clear();
    BitmapNode* big = make(600, 300, "big.tga", BITMAP_8888);
    g2d_bitmap_make_tiles(big, 256);
    g2d_draw_bitmap(10, 20, 30, 40, big, 2, 0xFFFFFFFF);
    // Each tile has its own texture and so needs its own draw: 3 x 2 = 6.
    ASSERT_EQ(draws().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        std::vector<TexVertex2D> q = vertices<TexVertex2D>(draws()[size_t(i)]);
        ASSERT_EQ(q.size(), 6u);
        // Only the top-left corner of the given bounds counts for a tiled bitmap: tiles keep their
        // full 256 pixels although the bounds are 11 wide. Tile 4 starts at 30 + 256 = 286, 10 +
        // 256 = 266.
        EXPECT_FLOAT_EQ(q[0].x, float(30 + (i % 3) * 256)) << i;
        EXPECT_FLOAT_EQ(q[0].y, float(10 + (i / 3) * 256)) << i;
        EXPECT_FLOAT_EQ(q[2].x - q[0].x, 256.0f);
        EXPECT_EQ(draws()[size_t(i)].state->render[rs::dest_blend], blend::inv_src_alpha);
    }

    draws().clear();
    diag_disable_icon_display = 1;
    g2d_draw_bitmap(0, 9, 0, 9, plain, 0, 0xFFFFFFFF);
    g2d_draw_bitmap_part(0, 9, 0, 9, plain, 0, 9, 0, 9, 3, 0xFFFFFFFF);
    diag_disable_icon_display = 0;
    // The switch is off again here, so it is the null bitmap alone that stops this draw.
    g2d_draw_bitmap(0, 9, 0, 9, nullptr, 0, 0xFFFFFFFF);
    EXPECT_TRUE(draws().empty());
}

TEST_F(G2dBitmapTest, PartsAndFramesGoThroughTheQuadBatch)
{
    BitmapNode* sheet = make(256, 64, "sheet.tga", BITMAP_8888);
    // Cell 9 of 32 x 32 cells, 8 to a row: column 32, row 32.
    g2d_draw_bitmap_frame(0, 0, 31, 13, 0xFFFFFFFF, 9, 32, 32, 8, 21, sheet);
    std::vector<TexVertex2D> v = drawn();
    ASSERT_EQ(v.size(), 6u);
    // The limits start outside the 0 to 1 range of texture coordinates, so the first vertex
    // replaces them.
    float umin = 2, umax = -1, vmin = 2, vmax = -1;
    for (const TexVertex2D& p : v) {
        umin = std::min(umin, p.u);
        umax = std::max(umax, p.u);
        vmin = std::min(vmin, p.v);
        vmax = std::max(vmax, p.v);
    }
    EXPECT_FLOAT_EQ(umin, (32 + 1 + 1) / 256.0f);
    EXPECT_FLOAT_EQ(umax, (32 + 32 - 2 + 1) / 256.0f);
    // The 8 and 21 in the call are the first and last rows used inside the cell, not the cells per
    // row; those follow from the sheet, 256 / 32 = 8.
    EXPECT_FLOAT_EQ(vmin, (32 + 8 + 1) / 64.0f);
    EXPECT_FLOAT_EQ(vmax, (32 + 21 + 1) / 64.0f);
    EXPECT_EQ(draws()[0].state->render[rs::dest_blend], blend::inv_src_alpha);

    draws().clear();
    // Mode numbers do not carry over between calls: 2 replaces the destination here, but blends
    // with it in g2d_draw_bitmap.
    g2d_draw_bitmap_part(0, 9, 0, 9, sheet, 0, 9, 0, 9, 2, 0xFFFFFFFF);  // source x alpha over nothing
    ASSERT_EQ(draws().size(), 1u);
    EXPECT_EQ(draws()[0].state->render[rs::dest_blend], blend::zero);

    draws().clear();
    // A cell of 512 on a sheet 256 wide leaves 256 / 512 = 0 cells to a row, a count that could
    // not serve as a divisor.
    g2d_draw_bitmap_frame(0, 0, 1, 1, 0xFFFFFFFF, 0, 512, 32, 0, 1, sheet);  // no cell fits
    EXPECT_TRUE(draws().empty());
}

// On the OpenGL device: an opaque red bitmap stretched over a square and a
// white text in font 1 reach the back buffer once the text is flushed.
TEST(G2dBitmapGl, ABitmapAndATextReachTheBackBuffer)
{
    constexpr int W = 160, H = 120;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("g2d test", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(create_object())));
    auto renderer = std::make_unique<D3DDisplayDevice>(0);
    D3DDisplayDevice* saved_renderer = g_renderer;
    g_renderer = renderer.get();
    ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
    // The batch streams are global, so they are reset at each change of renderer, here and again
    // before the saved one returns.
    batch_streams_reset();
    const int saved_w = screen_width, saved_h = screen_height;
    screen_width = W;
    screen_height = H;
    uint8_t saved_palette[768];
    std::memcpy(saved_palette, palette_default, sizeof saved_palette);
    // Entry 15 is the text's colour; 63 in each component is full white.
    palette_default[15 * 3] = palette_default[15 * 3 + 1] = palette_default[15 * 3 + 2] = 63;
    // Empty slots keep a font set up by an earlier test from being used on this device.
    for (G2dFontSlot& slot : g2d_fonts) slot = {0, 0};
    // No screen flash left by earlier tests: the clear is black.
    const int32_t saved_flash = screen_flash_level;
    screen_flash_level = 0;

    BitmapNode* red = bitmap_new(4, 4, "red-square.tga", BITMAP_8888, 0);
    for (int i = 0; i < 16; ++i) reinterpret_cast<uint32_t*>(red->rows[0])[i] = 0xFFFF0000u;
    renderer->BeginScene();
    g2d_clear_screen();
    g2d_draw_bitmap(10, 29, 10, 29, red, 0, 0xFFFFFFFFu);
    g2d_text("WWWW", 110, 60, 9, 1, 15, 0);
    renderer->FlushText();
    renderer->EndScene();
    Surface* back = nullptr;
    std::vector<Color> pixels;
    ASSERT_EQ(renderer->device->get_back_buffer(0, 0, &back), ok);
    ASSERT_EQ(renderer->device->read_back(back, pixels), ok);
    back->release();
    ASSERT_EQ(pixels.size(), size_t(W) * H);
    // Pixels are stored row by row; the mask drops alpha, so only red, green and blue are
    // compared.
    auto at = [&](int x, int y) { return uint32_t(pixels[size_t(y) * W + size_t(x)]) & 0xFFFFFFu; };
    EXPECT_EQ(at(20, 20), 0xFF0000u) << std::hex << at(20, 20);
    EXPECT_EQ(at(5, 5), 0u);
    // Counts near-white pixels in an 80 x 40 box centred on the text position 110, 60. Red and
    // blue must both be high, which the red square could not satisfy.
    int bright = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 70; x < 150; ++x)
            if ((at(x, y) & 0xFF) > 200 && ((at(x, y) >> 16) & 0xFF) > 200) ++bright;
    EXPECT_GT(bright, 20) << "the text is drawn around its centre";

    // Runs while the OpenGL renderer is still current. The saved pointer goes back before the
    // renderer is destroyed, so g_renderer never dangles, and the window goes last because the
    // device draws into it.
    g2d_shutdown();
    bitmap_free(red);
    std::memcpy(palette_default, saved_palette, sizeof saved_palette);
    screen_flash_level = saved_flash;
    screen_width = saved_w;
    screen_height = saved_h;
    batch_streams_reset();
    g_renderer = saved_renderer;
    renderer.reset();
    AdapterList::Clear();
    SDL_DestroyWindow(window);
}

}  // namespace
