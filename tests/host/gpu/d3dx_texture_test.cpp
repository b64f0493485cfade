// Textures and surfaces loaded from image files into the device (null device
// for the contents, OpenGL for a cube map sampled face by face and a saved
// back buffer read back from its PNG file).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "host/gpu/d3dx_texture.h"
#include "host/gpu/formats.h"
#include "host/gpu/gpu.h"
#include "image_fixtures.h"
#include "tests/host/gpu/gl_fixture.h"
#include "tests/support/testenv.h"

using namespace gpu;
using fixtures::Bytes;

namespace {

// The live-resource check runs after each test's body, so a test that forgets to release a
// texture, surface or buffer fails here even when its own checks pass. Anything a new test creates
// has to be released before it ends.
struct NullTextures : gputest::NullDeviceTest {
    void BeforeRelease() override
    {
        EXPECT_EQ(dev->live_resources(), 2u);  // the back buffer and the depth buffer
    }
    // Reads one surface back as 32-bit colours whatever its own format, in rows without padding,
    // so texel (x, y) is at y * width + x. A failed read is recorded but doesn't stop the test.
    std::vector<Color> level(Surface* s)
    {
        std::vector<Color> px;
        EXPECT_EQ(dev->read_back(s, px), ok);
        return px;
    }
};

// Builds a cube map file with one level per face. The faces follow each other in file order, each
// filled with its own colour: with the default edge of 4 that is 16 pixels per face.
Bytes cube_dds(const uint32_t colours[6], uint32_t edge = 4)
{
    fixtures::DdsSpec s;
    s.cube = true, s.width = s.height = edge;
    Bytes b = fixtures::dds_header(s);
    for (uint32_t f = 0; f < 6; ++f)
        for (uint32_t i = 0; i < edge * edge; ++i) fixtures::put32(b, colours[f]);
    return b;
}

// Red, cyan, green, magenta, blue, yellow: six different colours, with complements on opposite
// faces, so two swapped faces can't go unnoticed.
const uint32_t face_colour[6] = {0xFFFF0000u, 0xFF00FFFFu, 0xFF00FF00u, 0xFFFF00FFu, 0xFF0000FFu, 0xFFFFFF00u};

}  // namespace

TEST_F(NullTextures, TextureFromMemoryKeepsSizeBuildsChainAndConverts)
{
    Bytes bmp = fixtures::bmp(5, 3, 24, false, fixtures::pattern);
    TextureLoad p;
    p.format = fmt::a8r8g8b8;
    ImageInfo info;
    Texture* t = nullptr;
    ASSERT_EQ(create_texture_from_memory_ex(*dev, bmp.data(), bmp.size(), p, &info, &t), ok);
    EXPECT_EQ(info.width, 5u);
    EXPECT_EQ(t->width(), 5u);  // not rounded up
    EXPECT_EQ(t->height(), 3u);
    // Each level halves the one before, rounding down and stopping at 1: 5 x 3, 2 x 1, 1 x 1.
    EXPECT_EQ(t->level_count(), 3u);
    EXPECT_EQ(t->pool(), pool::managed);
    std::vector<Color> l0 = level(t->surface(0, 0));
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x) ASSERT_EQ(l0[y * 5 + x], fixtures::pattern(x, y, false)) << x << "," << y;
    std::vector<Color> l2 = level(t->surface(0, 2));
    ASSERT_EQ(l2.size(), 1u);
    t->release();

    // The file's own format when none is asked for; one level; a 16-bit target.
    p = TextureLoad{};
    // Left at its default, as in the first load, this count gives the full chain; 1 keeps only the
    // top level.
    p.mip_levels = 1;
    ASSERT_EQ(create_texture_from_memory_ex(*dev, bmp.data(), bmp.size(), p, nullptr, &t), ok);
    EXPECT_EQ(t->format(), fmt::r8g8b8);
    EXPECT_EQ(t->level_count(), 1u);
    t->release();
    p.format = fmt::r5g6b5;
    ASSERT_EQ(create_texture_from_memory_ex(*dev, bmp.data(), bmp.size(), p, nullptr, &t), ok);
    LockedRect lr;
    ASSERT_EQ(t->lock_rect(0, &lr, nullptr, lock::read_only), ok);
    uint8_t want[2];
    encode_pixel(fmt::r5g6b5, fixtures::pattern(1, 2), want);
    // Texel (1, 2) is two rows down and one 2-byte texel in. Rows are stepped by the pitch, since
    // a locked row may be longer than its 10 bytes of texels.
    EXPECT_EQ(static_cast<uint8_t*>(lr.bits)[2 * lr.pitch + 2], want[0]);
    EXPECT_EQ(static_cast<uint8_t*>(lr.bits)[2 * lr.pitch + 3], want[1]);
    t->unlock_rect(0);
    t->release();
}

TEST_F(NullTextures, GivenSizeFiltersAndColourKey)
{
    // A 2 x 2 image: opaque black, red, green, blue.
    Bytes tga = fixtures::tga(2, 2, 32, false, true, [](uint32_t x, uint32_t y, bool) -> uint32_t {
        const uint32_t c[4] = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        return c[y * 2 + x];
    });
    TextureLoad p;
    // Doubling by point sampling turns each source pixel into a 2 x 2 block, so texels 0 and 5
    // both come from the keyed black one, and 3, 12 and 15 are the other three corners.
    p.width = p.height = 4;
    p.mip_levels = 3;
    p.format = fmt::a8r8g8b8;
    p.filter = filter::point;
    p.mip_filter = filter::box;
    p.color_key = 0xFF000000u;
    Texture* t = nullptr;
    ASSERT_EQ(create_texture_from_memory_ex(*dev, tga.data(), tga.size(), p, nullptr, &t), ok);
    std::vector<Color> l0 = level(t->surface(0, 0));
    EXPECT_EQ(l0[0], 0x00000000u);  // keyed
    EXPECT_EQ(l0[5], 0x00000000u);
    EXPECT_EQ(l0[3], 0xFFFF0000u);
    EXPECT_EQ(l0[12], 0xFF00FF00u);
    EXPECT_EQ(l0[15], 0xFF0000FFu);
    std::vector<Color> l1 = level(t->surface(0, 1));
    // Each box covers one of those 2 x 2 blocks, so this level gives back the source image, with
    // the keyed pixel as 0.
    EXPECT_EQ(l1, (std::vector<Color>{0, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}));
    std::vector<Color> l2 = level(t->surface(0, 2));
    // The key must be applied before the levels are filtered: alpha is 3 * 255 / 4 = 191 (0xBF),
    // and each colour channel is 255 in one of four texels, 63.75, rounded to 0x40.
    EXPECT_EQ(l2[0], 0xBF404040u);  // the average of the four, alpha 3/4
    t->release();

    // No filter: the image's corner is copied, the rest stays transparent black.
    p.filter = filter::none;
    p.color_key = 0;
    p.mip_levels = 1;
    ASSERT_EQ(create_texture_from_memory_ex(*dev, tga.data(), tga.size(), p, nullptr, &t), ok);
    l0 = level(t->surface(0, 0));
    // Unscaled, the red source pixel (1, 0) stays at texel 1; texel 2 is already past the image's
    // two columns.
    EXPECT_EQ(l0[1], 0xFFFF0000u);
    EXPECT_EQ(l0[2], 0u);
    EXPECT_EQ(l0[15], 0u);
    t->release();
}

TEST_F(NullTextures, CubeFacesInOrderAndVolumeAsR5G6B5)
{
    Bytes cube = cube_dds(face_colour);
    CubeTexture* c = nullptr;
    TextureLoad p;
    p.mip_levels = 1;
    p.format = fmt::a8r8g8b8;
    ASSERT_EQ(create_cube_texture_from_memory_ex(*dev, cube.data(), cube.size(), p, nullptr, &c), ok);
    EXPECT_EQ(c->level_count(), 1u);
    // Each face is one solid colour, so a single texel is enough to tell which face was loaded.
    for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(level(c->surface(f, 0))[7], face_colour[f]) << "face " << f;
    c->release();

    fixtures::DdsSpec v;
    v.width = 2, v.height = 2, v.depth = 2;
    Bytes vb = fixtures::dds_header(v);
    // The first slice is all red and the second all blue, so a mistake in the slice order or slice
    // pitch shows.
    for (int i = 0; i < 4; ++i) fixtures::put32(vb, 0xFFFF0000u);
    for (int i = 0; i < 4; ++i) fixtures::put32(vb, 0xFF0000FFu);
    VolumeTexture* vt = nullptr;
    TextureLoad vp;
    vp.format = fmt::r5g6b5;
    vp.mip_filter = filter::box;
    ASSERT_EQ(create_volume_texture_from_memory_ex(*dev, vb.data(), vb.size(), vp, nullptr, &vt), ok);
    EXPECT_EQ(vt->format(), fmt::r5g6b5);
    EXPECT_EQ(vt->depth(), 2u);
    EXPECT_EQ(vt->level_count(), 2u);
    LockedBox box;
    ASSERT_EQ(vt->lock_box(0, &box, nullptr, lock::read_only), ok);
    const uint8_t* b = static_cast<const uint8_t*>(box.bits);
    EXPECT_EQ(decode_pixel(fmt::r5g6b5, b), 0xFFFF0000u);
    // The last texel, (1, 1, 1): one slice, one row and one 2-byte texel in.
    EXPECT_EQ(decode_pixel(fmt::r5g6b5, b + box.slice_pitch + box.row_pitch + 2), 0xFF0000FFu);
    vt->unlock_box(0);
    ASSERT_EQ(vt->lock_box(1, &box, nullptr, lock::read_only), ok);
    // The 1 x 1 x 1 level averages four red and four blue texels, 127.5 per channel, rounded to
    // 0x80. The expected colour goes through the same 16-bit encoding, so the lost low bits match.
    // The array is static because its address is used after the lambda returns.
    EXPECT_EQ(decode_pixel(fmt::r5g6b5, static_cast<const uint8_t*>(box.bits)), decode_pixel(fmt::r5g6b5, [] {
                  static uint8_t p[2];
                  encode_pixel(fmt::r5g6b5, 0xFF800080u, p);
                  return p;
              }()));
    vt->unlock_box(1);
    vt->release();
}

TEST_F(NullTextures, SurfacesFromMemoryFromSurfacesAndMipFiltering)
{
    Surface* s = nullptr;
    ASSERT_EQ(dev->create_offscreen_plain_surface(4, 2, fmt::r5g6b5, pool::default_, &s), ok);
    // A8R8G8B8 rows with a pitch wider than the rectangle.
    std::vector<uint32_t> rows(8 * 4, 0xFF0000FFu);
    // Marks columns 2 to 5 of row 1 red and of row 2 green. The rest stays blue, so a wrong offset
    // or pitch would bring blue into the result.
    for (int x = 0; x < 4; ++x) rows[8 * 1 + 2 + x] = 0xFFFF0000u, rows[8 * 2 + 2 + x] = 0xFF00FF00u;
    // Right and bottom are exclusive: 4 x 2 pixels, the surface's own size. The pitch of 32 passed
    // below is 8 pixels of 4 bytes.
    Rect src{2, 1, 6, 3};
    ASSERT_EQ(load_surface_from_memory(s, nullptr, rows.data(), fmt::a8r8g8b8, 32, &src, filter::none, 0), ok);
    std::vector<Color> px = level(s);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[7], 0xFF00FF00u);
    // Raw memory carries no size of its own, so a missing source rectangle is refused.
    EXPECT_EQ(load_surface_from_memory(s, nullptr, rows.data(), fmt::a8r8g8b8, 32, nullptr, filter::none, 0),
              err_invalid_call);

    // A scaled copy into a texture level; then the levels below filtered from it.
    Texture* t = nullptr;
    // A level count of 0 asks for the full chain: 8 x 4, 4 x 2, 2 x 1 and 1 x 1.
    ASSERT_EQ(dev->create_texture(8, 4, 0, 0, fmt::a8r8g8b8, pool::managed, &t), ok);
    ASSERT_EQ(load_surface_from_surface(t->surface(0, 0), nullptr, s, nullptr, filter::point, 0), ok);
    px = level(t->surface(0, 0));
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[8 * 3 + 7], 0xFF00FF00u);
    ASSERT_EQ(filter_texture(t, 0, filter::box), ok);
    px = level(t->surface(0, 1));
    ASSERT_EQ(px.size(), 8u);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[4], 0xFF00FF00u);
    // Level 1 has a red row above a green one. Level 2 averages them to 0x80 in both channels, and
    // this last level keeps that value.
    px = level(t->surface(0, 3));
    EXPECT_EQ(px[0], 0xFF808000u);
    EXPECT_EQ(filter_texture(t, 9, filter::box), err_invalid_call);

    // Only a part of the destination; broken input changes nothing.
    Bytes bmp = fixtures::bmp(1, 1, 24, false, [](uint32_t, uint32_t, bool) -> uint32_t { return 0xFF123456u; });
    // Covers the single texel (1, 1); its right neighbour is checked below to be still red.
    Rect dr{1, 1, 2, 2};
    ImageInfo info;
    ASSERT_EQ(load_surface_from_file_in_memory(t->surface(0, 0), &dr, bmp.data(), bmp.size(), nullptr, filter::triangle,
                                               0, &info),
              ok);
    EXPECT_EQ(info.width, 1u);
    px = level(t->surface(0, 0));
    EXPECT_EQ(px[8 + 1], 0xFF123456u);
    EXPECT_EQ(px[8 + 2], 0xFFFF0000u);
    // Twenty bytes end inside the BMP headers, before any pixel data.
    Bytes broken(bmp.begin(), bmp.begin() + 20);
    EXPECT_EQ(load_surface_from_file_in_memory(t->surface(0, 0), nullptr, broken.data(), broken.size(), nullptr,
                                               filter::none, 0, nullptr),
              err_invalid_call);
    // Starts as a non-null value that is never dereferenced, so the null check below proves that a
    // failed load clears the output pointer.
    Texture* none = reinterpret_cast<Texture*>(1);
    EXPECT_EQ(create_texture_from_memory(*dev, broken.data(), broken.size(), &none), err_invalid_call);
    EXPECT_EQ(none, nullptr);
    t->release();
    s->release();
}

TEST_F(NullTextures, CompressedDdsLevelsKeepTheirBlocks)
{
    fixtures::DdsSpec s;
    s.width = s.height = 8, s.fourcc = fmt::dxt1, s.mips = 2;
    Bytes b = fixtures::dds_header(s);
    // Each row's byte selects palette entries 0, 1, 2, 3 from its low bits up, and is repeated for
    // the block's four rows.
    const uint32_t row = 0b11100100, indices = row | row << 8 | row << 16 | row << 24;
    // An 8 x 8 level is 2 x 2 blocks of 8 bytes. The second colour differs in each, so blocks
    // stored in the wrong order don't compare equal.
    for (int i = 0; i < 4; ++i) fixtures::dxt1_block(b, 0xF800, uint16_t(0x001F + i), indices);
    fixtures::dxt1_block(b, 0x07E0, 0x07E0, 0);  // level 1: green, not the average of level 0
    Texture* t = nullptr;
    ASSERT_EQ(create_texture_from_memory(*dev, b.data(), b.size(), &t), ok);
    EXPECT_EQ(t->format(), fmt::dxt1);
    // The file holds two levels; the 2 x 2 and 1 x 1 ones are added to complete the chain.
    ASSERT_EQ(t->level_count(), 4u);
    LockedRect lr;
    ASSERT_EQ(t->lock_rect(0, &lr, nullptr, lock::read_only), ok);
    // The pixel data follows the 4-byte magic and the 124-byte header. In a compressed level the
    // pitch steps over a row of blocks, so the second 16 bytes are expected one pitch down.
    const uint8_t* file0 = b.data() + 128;
    EXPECT_TRUE(std::equal(file0, file0 + 16, static_cast<uint8_t*>(lr.bits)));
    EXPECT_TRUE(std::equal(file0 + 16, file0 + 32, static_cast<uint8_t*>(lr.bits) + lr.pitch));
    t->unlock_rect(0);
    ASSERT_EQ(t->lock_rect(1, &lr, nullptr, lock::read_only), ok);
    // Level 1 is one block, right after the 32 bytes of level 0.
    EXPECT_TRUE(std::equal(file0 + 32, file0 + 40, static_cast<uint8_t*>(lr.bits)));
    t->unlock_rect(1);
    EXPECT_EQ(level(t->surface(0, 3))[0], 0xFF00FF00u);  // made from level 1
    t->release();
}

TEST_F(NullTextures, TextureFromAFileOnDiskByGamePath)
{
    testenv::TempDir dir("gpu-tex");
    Bytes tga = fixtures::tga(4, 4, 24, true, false, fixtures::pattern);
    std::filesystem::create_directories(dir / "pte3/ptetex");
    ASSERT_TRUE(testenv::write_file(dir / "pte3/ptetex/water1.tga", std::string(tga.begin(), tga.end())));
    // The file was written under lower-case names, but is asked for with backslashes and capitals:
    // the loader has to find it regardless of case and separator.
    std::string game_path = dir.path() + "\\PTE3\\PteTex\\WATER1.TGA";
    Texture* t = nullptr;
    ASSERT_EQ(create_texture_from_file(*dev, game_path.c_str(), &t), ok);
    EXPECT_EQ(t->level_count(), 3u);
    EXPECT_EQ(level(t->surface(0, 0))[5], fixtures::pattern(1, 1, false));
    t->release();
    // The pointer still holds the texture released above, so the failed load must overwrite it
    // with null.
    EXPECT_EQ(create_texture_from_file(*dev, (dir.path() + "\\missing.tga").c_str(), &t), err_not_found);
    EXPECT_EQ(t, nullptr);
}

namespace {

struct GlTextures : gputest::GlDevice {};

// The field order must match the vertex format set in the test: a transformed position, then one
// set of three texture coordinates, with no colour between them.
struct CubeVertex { float x, y, z, rhw; float u, v, w; };

}  // namespace

TEST_F(GlTextures, CubeFacesSampleInOrder)
{
    Bytes cube = cube_dds(face_colour);
    CubeTexture* c = nullptr;
    ASSERT_EQ(create_cube_texture_from_memory(*dev, cube.data(), cube.size(), &c), ok);
    dev->set_texture(0, c);
    // The stage outputs the texture colour alone, so the pixels can be compared directly with the
    // face colours.
    dev->set_texture_stage_state(0, tss::color_op, top::select_arg1);
    dev->set_texture_stage_state(0, tss::color_arg1, ta::texture);
    dev->set_fvf(fvf::xyzrhw | fvf::tex(1) | fvf::tex_coord_size3(0));
    // The axis directions in face order: +X, -X, +Y, -Y, +Z, -Z. All four corners of a quad get
    // the same one, so the whole quad samples the centre of one face.
    const float dirs[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    clear(0xFF000000);
    for (int f = 0; f < 6; ++f) {
        // Quads are 8 pixels wide and start every 10, leaving gaps; x = f * 10 + 4 below falls in
        // the middle of each.
        float x0 = float(f * 10), x1 = x0 + 8;
        const float* d = dirs[f];
        CubeVertex v[4] = {{x0, 0, 0.5f, 1, d[0], d[1], d[2]}, {x1, 0, 0.5f, 1, d[0], d[1], d[2]},
                           {x0, 8, 0.5f, 1, d[0], d[1], d[2]}, {x1, 8, 0.5f, 1, d[0], d[1], d[2]}};
        ASSERT_EQ(dev->draw_primitive_up(pt::triangle_strip, 2, v, sizeof(CubeVertex)), ok);
    }
    for (int f = 0; f < 6; ++f) EXPECT_TRUE(gputest::near(pixel(f * 10 + 4, 4), face_colour[f])) << "face " << f;
    dev->set_texture(0, nullptr);
    c->release();
}

TEST_F(GlTextures, SavedBackBufferReadsBackTheSame)
{
    clear(0xFF204060);
    // Two quads of different colours, placed off centre, so a flipped image or swapped channels
    // would not compare equal.
    rhw_quad(5, 7, 30, 20, 0xFFC08040);
    rhw_quad(40, 30, 63, 63, 0xFF10F0A0);
    std::vector<Color> drawn = pixels();
    Surface* bb = nullptr;
    ASSERT_EQ(dev->get_back_buffer(0, 0, &bb), ok);
    testenv::TempDir dir("gpu-shot");
    // The test doesn't create the SHOTS directory itself, so saving has to work without it.
    std::string path = dir / "SHOTS/PHOTO000.png";
    ASSERT_EQ(save_surface_to_png(path.c_str(), bb), ok);
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(path, bytes));
    PixelImage img;
    ImageInfo info;
    ASSERT_TRUE(decode_image_from_memory(bytes.data(), bytes.size(), &img, &info, nullptr));
    EXPECT_EQ(info.width, gputest::W);
    EXPECT_EQ(info.height, gputest::H);
    ASSERT_EQ(img.pixels.size(), drawn.size());
    // The saved picture is expected to be opaque, so the drawn pixels are given full alpha before
    // comparing.
    for (size_t i = 0; i < drawn.size(); ++i) ASSERT_EQ(img.pixels[i], drawn[i] | 0xFF000000u) << i;
    // With exclusive right and bottom edges this is 10 x 10, and its first pixel is (40, 30) of
    // the back buffer, the second quad's corner. It is saved over the first file.
    Rect part{40, 30, 50, 40};
    ASSERT_EQ(save_surface_to_png(path.c_str(), bb, &part), ok);
    ASSERT_TRUE(testenv::read_file(path, bytes));
    ASSERT_TRUE(decode_image_from_memory(bytes.data(), bytes.size(), &img, &info, nullptr));
    EXPECT_EQ(img.width, 10u);
    EXPECT_EQ(img.pixels[0], drawn[30 * gputest::W + 40] | 0xFF000000u);
    bb->release();
}
