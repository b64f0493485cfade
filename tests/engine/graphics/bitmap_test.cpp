// The bitmap cache over three folder archives made for the test: the
// lookup order of the archives, names in any case, pixel layouts, the purge
// by use stamp (the 30,000 ms limit and the stamp wrap), texture bitmaps,
// the icon sheets and the tables freeing clears; and the demo pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/tga_bmp.h"
#include "engine/graphics/tga_bmp_writer.h"
#include "platform/notices.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"

namespace {

// Puts an 8888 pixel together from its bytes, lowest first, so the result reads as alpha, red,
// green, blue whatever the byte order or alignment of the host. The row pointer is used, not a
// computed offset.
uint32_t pixel32(const BitmapNode* b, int x, int y)
{
    const uint8_t* p = b->rows[y] + 4 * x;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The two-byte counterpart, used for both the 1555 and the 565 layout; the caller has to know
// which one the bitmap has.
uint16_t pixel16(const BitmapNode* b, int x, int y)
{
    const uint8_t* p = b->rows[y] + 2 * x;
    return uint16_t(p[0] | p[1] << 8);
}

// A 2 x 2 picture in one colour, with a white top-left pixel.
std::vector<uint8_t> tga_of(uint32_t colour, const TgaWriteOptions& options = {})
{
    ImagePixels p(2, 2, colour);
    // The odd pixel shows up a picture read upside down or mirrored, as white would then appear in
    // another corner.
    p.at(0, 0) = 0xFFFFFFFFu;
    return tga_encode(p, options);
}

// Stands in for the game's archives with four temporary folders named in a setup file. A test
// writes its pictures with put, calls open, and then loads. A file written later is found only
// after ResCloseAll and another open.
class BitmapCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Archives and setup are global, so whatever an earlier test in the same process left open
        // is dropped before the new setup file is read.
        ResCloseAll();
        ResClearSetup();
        std::string setup = "[RESOURCE]\n";
        for (const char* a : {"reslib1", "reslib2", "reslib3", "reslib4"}) {
            std::filesystem::create_directories(dir_ / a);
            setup += std::string("archive = ") + a + "\ndirectory = " + (dir_ / a) + "/\ninclude = *.*\n";
        }
        ASSERT_TRUE(testenv::write_file(dir_ / "zksetup.ini", setup));
        ASSERT_TRUE(ResReadSetupFile((dir_ / "zksetup.ini").c_str()));
        // The stamp is global too; tests compare it with exact numbers and need it to start at 0.
        bitmap_reset_stamp();
    }
    // Opens the game's archives as the start-up sequence does (files are
    // indexed when an archive opens, so after they were written).
    void open()
    {
        // The position in this list is the archive's slot. No folder is set up for the last name,
        // and only slot 2, the archive searched first, is required to open.
        const char* names[5] = {"RESLIB1A.RES", "RESLIB2.RES", "RESLIB3.RES", "RESLIB4.RES", "RESLIB5A.RES"};
        for (int i = 0; i < 5; ++i) archive_handles[i] = ResOpenArchive(names[i]);
        ASSERT_NE(archive_handles[2], 0);
    }
    void put(const char* archive, const std::string& name, const std::vector<uint8_t>& bytes)
    {
        ASSERT_TRUE(image_write_file(dir_ / (std::string(archive) + "/" + name), bytes));
    }
    void TearDown() override
    {
        // Bitmaps outlive the test unless they are freed here, and the next test would get them
        // from the cache by name instead of reading its own files. The handles are zeroed because
        // closing the archives ends their use.
        bitmap_free_all();
        bitmap_reset_stamp();
        for (int& h : archive_handles) h = 0;
        ResCloseAll();
        ResClearSetup();
    }
    testenv::TempDir dir_{"BitmapCache"};
};

TEST_F(BitmapCache, ArchivesAreSearchedThirdThenDataThenSecondAndNamesMatchInAnyCase)
{
    // The same name has a different colour in each archive, so the colour tells where a picture
    // came from. all.tga is in all three and comes from reslib3, two.tga lacks that copy and comes
    // from reslib1, and last.tga is left for reslib2.
    put("reslib3", "all.tga", tga_of(0xFF0000FFu));
    put("reslib1", "all.tga", tga_of(0xFF00FF00u));
    put("reslib2", "all.tga", tga_of(0xFFFF0000u));
    put("reslib1", "two.tga", tga_of(0xFF00FF00u));
    put("reslib2", "two.tga", tga_of(0xFFFF0000u));
    put("reslib2", "last.tga", tga_of(0xFFFF0000u));
    put("reslib4", "engine.tga", tga_of(0xFF123456u));
    open();

    struct Case {
        const char* name;
        uint32_t colour;
    } cases[] = {{"all.tga", 0xFF0000FFu}, {"two.tga", 0xFF00FF00u}, {"last.tga", 0xFFFF0000u}};
    for (const Case& c : cases) {
        BitmapNode* b = bitmap_load(c.name, BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(pixel32(b, 1, 1), c.colour) << c.name;
        EXPECT_EQ(pixel32(b, 0, 0), 0xFFFFFFFFu) << c.name;
    }
    // The engine archive is not one of the three.
    EXPECT_EQ(bitmap_load("engine.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0), nullptr);
    EXPECT_EQ(bitmap_load("missing.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0), nullptr);

    // A second request in other letters, type, format and flags gets the same bitmap.
    BitmapNode* first = bitmap_load("all.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0);
    // The cache looks at the name alone, so the other type, format and flags are ignored and the
    // first bitmap keeps its 8888 layout. Callers that need another layout cannot get it while the
    // name is cached.
    EXPECT_EQ(bitmap_load("ALL.Tga", BITMAP_TYPE_BMP, IMAGE_FORMAT_565, 1), first);
    EXPECT_EQ(first->flags, BITMAP_FROM_FILE | BITMAP_8888);
    EXPECT_STREQ(first->name, "all.tga");
    // New bitmaps go to the front of the list. The repeated request and the failed loads added
    // nothing, so the last successful load is still the head.
    EXPECT_EQ(bitmap_list_head()->name, std::string("last.tga"));

    int32_t size = 0;
    EXPECT_NE(bitmap_read_member("TWO.TGA", &size), nullptr);
    // A TGA header alone is 18 bytes, so a larger size means that pixel data came with it. On
    // failure the size is set to 0 and does not keep its old value.
    EXPECT_GT(size, 18);
    EXPECT_EQ(bitmap_read_member("none.tga", &size), nullptr);
    EXPECT_EQ(size, 0);
}

// A picture missing from the three archives, or one its reader refuses (cut
// short, or a run-length row that runs out), is said once by name with the
// reason, however often it is asked for.
TEST_F(BitmapCache, MissingAndDamagedPicturesAreSaidOnce)
{
    std::vector<uint8_t> plain = tga_of(0xFF0000FFu);
    // Two bytes short of the pixel data an unpacked picture needs, which makes the reader refuse
    // the whole file.
    plain.resize(plain.size() - 2);
    put("reslib3", "cut.tga", plain);
    TgaWriteOptions rle;
    rle.run_length = true;
    std::vector<uint8_t> packed = tga_of(0xFF0000FFu, rle);
    // Here the cut falls into the run-length packets. The picture still loads, with the rows
    // decoded before the damage, but it gets a notice as well.
    packed.resize(packed.size() - 3);
    put("reslib3", "packets.tga", packed);
    put("reslib3", "noise.bmp", std::vector<uint8_t>(80, 'x'));
    open();
    // Notices already given are remembered, so this clears the memory of earlier tests, which
    // might otherwise keep a line back. The second reset does the same for the tests that follow.
    notices_reset();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bitmap_load("lost.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0), nullptr);
        EXPECT_EQ(bitmap_load("cut.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0), nullptr);
        EXPECT_EQ(bitmap_load("noise.bmp", BITMAP_TYPE_BMP, IMAGE_FORMAT_8888, 0), nullptr);
    }
    // The rows before a damaged packet are kept; the picture is named.
    EXPECT_NE(bitmap_load("packets.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    notices_reset();
    const char* said[] = {"Picture lost.tga is missing from the archives\n", "Picture cut.tga cannot be read: ",
                          "Picture noise.bmp cannot be read: ", "Picture packets.tga cannot be read: "};
    for (const char* line : said) {
        EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
        // The first and the last place found are the same only when the line appears exactly once
        // in spite of the three rounds.
        EXPECT_EQ(err.find(line), err.rfind(line)) << line << "\n" << err;
    }
    // Four line ends for four pictures: no other notice was written in between.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 4) << err;
}

TEST_F(BitmapCache, LayoutsOfTgaAndBmpFilesAndTheirFlags)
{
    TgaWriteOptions rle;
    rle.depth = 24;
    rle.run_length = true;
    put("reslib3", "red.tga", tga_of(0xFFFF0000u, rle));
    // Each row holds the indices 1, 2, 3, and the palette gives them red, green and blue, so an
    // index kept as it is can be told from a colour looked up.
    const std::vector<uint8_t> indices = {1, 2, 3, 1, 2, 3};
    put("reslib3", "pal.bmp", bmp_encode_8(3, 2, indices, {0, 0x00FF0000u, 0x0000FF00u, 0x000000FFu}));
    put("reslib3", "rgb.bmp", bmp_encode_24(ImagePixels(3, 1, 0xFF00FF00u)));
    // A second copy under its own name for the unsupported format below. By then rgb.bmp is
    // cached, and a request for it would return that bitmap without looking at the format.
    put("reslib3", "rgb2.bmp", bmp_encode_24(ImagePixels(3, 1, 0xFF00FF00u)));
    put("reslib3", "bad.tga", std::vector<uint8_t>(10, 0xEE));
    open();

    BitmapNode* b1555 = bitmap_load("red.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_1555, 1);
    ASSERT_NE(b1555, nullptr);
    EXPECT_EQ(b1555->flags, BITMAP_PURGEABLE | BITMAP_FROM_FILE | BITMAP_1555);
    // Full red is 31 in the five bits from bit 10, and the top bit is the alpha, set although the
    // file has only 24 bits a pixel: 0x8000 | 0x7C00 = 0xFC00. Pixel (1, 0) is read because (0, 0)
    // is the white one.
    EXPECT_EQ(pixel16(b1555, 1, 0), 0x8000 | 31 << 10);
    // Rows follow each other without padding: 2 pixels x 2 bytes.
    EXPECT_EQ(b1555->rows[1] - b1555->rows[0], 2 * 2);
    EXPECT_EQ(b1555->texture_id, -1);
    EXPECT_EQ(b1555->tile_count, 0);
    EXPECT_EQ(b1555->tiles_across, 1);

    BitmapNode* idx = bitmap_load("pal.bmp", BITMAP_TYPE_BMP, IMAGE_FORMAT_INDEX8, 0);
    ASSERT_NE(idx, nullptr);
    EXPECT_EQ(idx->flags, BITMAP_FROM_FILE);
    EXPECT_EQ(idx->width, 3);
    EXPECT_EQ(idx->height, 2);
    // The stored byte is the palette index itself, and the flags carry no layout bit for this
    // format.
    EXPECT_EQ(idx->rows[0][2], 3);
    EXPECT_EQ(idx->rows[1][0], 1);

    // A stray flag bit of the caller does not change the layout.
    BitmapNode* b565 = bitmap_load("rgb.bmp", BITMAP_TYPE_BMP, IMAGE_FORMAT_565, BITMAP_8888);
    ASSERT_NE(b565, nullptr);
    EXPECT_EQ(b565->flags, BITMAP_FROM_FILE | BITMAP_565);
    // Green has six bits in 565, so full green is 63 << 5 = 0x07E0.
    EXPECT_EQ(pixel16(b565, 2, 0), 63 << 5);

    // A format BMP does not have, a file the reader refuses, an unknown type.
    EXPECT_EQ(bitmap_load("RGB2.bmp", BITMAP_TYPE_BMP, 4444, 0), nullptr);
    EXPECT_EQ(bitmap_load("bad.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0), nullptr);
    // The trailing space keeps the name from matching the cached red.tga, which would be returned
    // whatever the type.
    EXPECT_EQ(bitmap_load("red.tga ", 7, IMAGE_FORMAT_8888, 0), nullptr);
    EXPECT_EQ(bitmap_load(nullptr, BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0), nullptr);

    // A TGA asked for as 8-bit indices: every row is refused and stays blank.
    put("reslib3", "late.tga", tga_of(0xFF00FF00u));
    // The archive was indexed before late.tga was written, so it has to be closed and opened again
    // for the file to be found.
    ResCloseAll();
    open();
    BitmapNode* blank = bitmap_load("late.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_INDEX8, 0);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->rows[0][0] | blank->rows[1][1], 0);
}

TEST_F(BitmapCache, AnUntouchedPurgeableBitmapGoesAtTheFirstStampPast30000)
{
    put("reslib3", "a.tga", tga_of(1));
    put("reslib3", "kept.tga", tga_of(2));
    put("reslib3", "used.tga", tga_of(3));
    open();
    BitmapNode* a = bitmap_load("a.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 1);
    BitmapNode* kept = bitmap_load("kept.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0);
    BitmapNode* used = bitmap_load("used.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 1);
    ASSERT_TRUE(a && kept && used);
    // Compares addresses only and never reads through the wanted pointer, so it can be asked about
    // a bitmap that has already been freed.
    auto cached = [](const BitmapNode* wanted) {
        for (BitmapNode* b = bitmap_list_head(); b; b = b->next)
            if (b == wanted) return true;
        return false;
    };
    // 1500 purges of 20 ms bring the stamp to 30,000. The bitmap a was loaded at stamp 0 and never
    // touched, while used is touched every 100 frames and is never more than 2,000 behind.
    for (int frame = 1; frame <= 1500; ++frame) {
        bitmap_purge(20, 0);
        if (frame % 100 == 0) bitmap_touch(used);
    }
    EXPECT_EQ(bitmap_stamp(), 30000);
    EXPECT_TRUE(cached(a));  // unused for exactly 30,000: stays
    // Now a is 30,020 behind, which is over the limit. kept is just as old but was loaded without
    // the purgeable flag, and used was last touched at 30,000.
    bitmap_purge(20, 0);
    EXPECT_EQ(bitmap_stamp(), 30020);
    EXPECT_FALSE(cached(a));
    EXPECT_TRUE(cached(kept));
    EXPECT_TRUE(cached(used));
    // Loading it again makes a new bitmap with the current stamp.
    a = bitmap_load("A.TGA", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 1);
    ASSERT_NE(a, nullptr);
    // The new bitmap takes the current stamp. Starting from 0 it would be over the limit at once
    // and go at the next purge.
    EXPECT_EQ(a->stamp, 30020);
    bitmap_touch(nullptr);

    // Force frees every purgeable bitmap, touched or not.
    bitmap_purge(0, 1);
    EXPECT_FALSE(cached(a));
    EXPECT_FALSE(cached(used));
    EXPECT_TRUE(cached(kept));
    EXPECT_EQ(bitmap_list_head(), kept);
}

TEST_F(BitmapCache, AStampPastTheLargestValueStartsAgainAtZeroAndFreesEveryPurgeableBitmap)
{
    put("reslib3", "a.tga", tga_of(1));
    put("reslib3", "b.tga", tga_of(2));
    put("reslib3", "kept.tga", tga_of(3));
    open();
    // Moves the stamp close to its largest value in one step, before anything is loaded that the
    // purge could free.
    bitmap_purge(uint32_t(INT32_MAX) - 100, 0);
    EXPECT_EQ(bitmap_stamp(), INT32_MAX - 100);
    BitmapNode* a = bitmap_load("a.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 1);
    BitmapNode* b = bitmap_load("b.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 1);
    BitmapNode* kept = bitmap_load("kept.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0);
    ASSERT_TRUE(a && b && kept);
    bitmap_purge(100, 0);  // exactly the largest value: nothing goes
    EXPECT_EQ(bitmap_stamp(), INT32_MAX);
    // The list runs from the newest: kept, b, a. Finding a in third place shows that all three are
    // still there.
    EXPECT_EQ(bitmap_list_head()->next->next, a);
    // With the newest possible stamps, age cannot be what frees these two at the next purge.
    bitmap_touch(a);
    bitmap_touch(b);
    // Adding 20 would pass the largest value, so the stamp becomes 0, not 19 and not negative.
    // Stamps from before lie ahead of the new one and their age can no longer be worked out, so
    // the purgeable bitmaps all go, however recently used.
    bitmap_purge(20, 0);
    EXPECT_EQ(bitmap_stamp(), 0);
    EXPECT_EQ(bitmap_list_head(), kept);
    EXPECT_EQ(kept->next, nullptr);
}

TEST_F(BitmapCache, IconSheetsAreKeptAndLoadedAgainAfterBeingFreedAndFreeingClearsTheTables)
{
    put("reslib3", "icons1.tga", tga_of(0xFF445566u));
    put("reslib3", "decal.tga", tga_of(1));
    open();
    // Sheet 0 has no file yet, and 4 and -1 lie outside the sheet numbers 0 to 3; all of them give
    // null.
    EXPECT_EQ(bitmap_icon_sheet(0), nullptr);
    EXPECT_EQ(bitmap_icon_sheet(4), nullptr);
    EXPECT_EQ(bitmap_icon_sheet(-1), nullptr);
    BitmapNode* sheet = bitmap_icon_sheet(1);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(bitmap_icon_sheet(1), sheet);
    EXPECT_EQ(sheet->flags, BITMAP_FROM_FILE | BITMAP_8888);
    // 100,000 is far past the age limit, but sheets are loaded without the purgeable flag and
    // stay.
    bitmap_purge(100000, 0);  // not purgeable
    EXPECT_EQ(bitmap_icon_sheets[1], sheet);
    bitmap_free(sheet);
    // Freeing also empties the table entry. If it stayed, the next call would hand out a freed
    // bitmap instead of loading the sheet again.
    EXPECT_EQ(bitmap_icon_sheets[1], nullptr);
    EXPECT_EQ(bitmap_list_head(), nullptr);
    ASSERT_NE(bitmap_icon_sheet(1), nullptr);
    EXPECT_EQ(pixel32(bitmap_icon_sheet(1), 1, 0), 0xFF445566u);

    // The icon sheet 0 appears later: the next call finds it.
    put("reslib3", "icons0.tga", tga_of(2));
    ResCloseAll();
    open();
    EXPECT_NE(bitmap_icon_sheet(0), nullptr);

    BitmapNode* decal = bitmap_load("decal.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 1);
    // One bitmap is entered in three tables at once, and freeing it has to clear each of them, not
    // just the first match.
    bitmap_planet_slots[3] = bitmap_tacmap_slots[0] = bitmap_decal_slots[1] = decal;
    bitmap_decal_slots[2] = sheet;  // a pointer to something else stays
    bitmap_purge(0, 1);
    EXPECT_EQ(bitmap_planet_slots[3], nullptr);
    EXPECT_EQ(bitmap_tacmap_slots[0], nullptr);
    EXPECT_EQ(bitmap_decal_slots[1], nullptr);
    EXPECT_EQ(bitmap_decal_slots[2], sheet);
    // Freeing left this entry alone, so the test empties it; the table is global and would carry
    // the pointer into later tests.
    bitmap_decal_slots[2] = nullptr;

    // A record made apart from the list, with tiles that point into its pixels.
    BitmapNode* big = bitmap_new(4, 4, "big", BITMAP_8888, 0);
    // The tiles get records of their own but share the pixels of the large bitmap. The last
    // argument of 1 leaves their rows null, to be pointed into the large one: 8 bytes, or 2 pixels
    // of 4 bytes, further right for the second tile. The array and the tiles are freed along with
    // the large bitmap.
    big->tile_count = 2;
    big->tiles = static_cast<BitmapNode**>(std::malloc(2 * sizeof(BitmapNode*)));
    for (int i = 0; i < 2; ++i) {
        big->tiles[i] = bitmap_new(2, 2, "big:t", BITMAP_8888, 1);
        EXPECT_EQ(big->tiles[i]->rows[0], nullptr);
        big->tiles[i]->rows[0] = big->rows[0] + 8 * i;
        big->tiles[i]->rows[1] = big->rows[1] + 8 * i;
    }
    bitmap_free(big);  // the sanitizer checks the tiles and the pixels go once
    // A size of zero and a null name are accepted: the record has no pixels and an empty name, and
    // is freed like the others.
    BitmapNode* none = bitmap_new(0, 0, nullptr, 0, 0);
    EXPECT_EQ(none->rows[0], nullptr);
    EXPECT_STREQ(none->name, "");
    bitmap_free(none);
    bitmap_free(nullptr);
}

TEST_F(BitmapCache, TheSizeTotalAndTheFreeingLinesGoToTheDebugLog)
{
    put("reslib3", "wide.tga", tga_encode(ImagePixels(4, 2, 0xFF000000u)));
    put("reslib3", "half.tga", tga_encode(ImagePixels(4, 2, 0xFF000000u)));
    open();
    ASSERT_NE(bitmap_load("wide.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888, 0), nullptr);
    ASSERT_NE(bitmap_load("half.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_565, 0), nullptr);
    FILE* saved = DebugLog;
    const int level = debug_level;
    // The log is a global file pointer, so a temporary file takes its place just for
    // bitmap_free_all, and the old file and level are put back before the text is checked.
    DebugLog = std::tmpfile();
    ASSERT_NE(DebugLog, nullptr);
    debug_level = 2;
    // The total is written before anything is freed, 88 bytes for wide.tga and 72 for half.tga.
    // Freeing then starts at the head of the list, so the picture loaded last is named first.
    bitmap_free_all();
    // A stream opened for both writing and reading has to be repositioned between the two; this
    // also goes back to the first line.
    std::rewind(DebugLog);
    char text[512] = {};
    const size_t n = std::fread(text, 1, sizeof text - 1, DebugLog);
    std::fclose(DebugLog);
    DebugLog = saved;
    debug_level = level;
    // 48 + 4 x 2 + 4 x 2 x 4 and 48 + 4 x 2 + 4 x 2 x 2.
    EXPECT_EQ(std::string(text, n),
              "Total bitmaps loaded: 160 bytes\nFreeing texture half.tga\nFreeing texture wide.tga\n");
    EXPECT_EQ(bitmap_list_head(), nullptr);
}

TEST_F(BitmapCache, ATextureBitmapHasNoPixelsTheTexturesSizeAndFreesItsTexture)
{
    // Put in the engine archive, which an ordinary picture load does not search, so finding it
    // shows that textures are looked up by another way.
    put("reslib4", "panel.tga", tga_encode(ImagePixels(8, 4, 0xFF808080u)));
    open();
    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object())));
    auto renderer = std::make_unique<D3DDisplayDevice>(0);
    ASSERT_EQ(renderer->InitDevice(nullptr, nullptr), 1);
    g_renderer = renderer.get();
    // Counts are compared with this number because the device may already hold textures of its
    // own.
    const int textures = renderer->GetTextureCount();

    EXPECT_EQ(bitmap_load("nothing.tga", BITMAP_TYPE_TEXTURE, IMAGE_FORMAT_8888, 0), nullptr);
    EXPECT_EQ(bitmap_list_head(), nullptr);
    BitmapNode* t = bitmap_load("Panel.tga", BITMAP_TYPE_TEXTURE, IMAGE_FORMAT_8888, 1);
    ASSERT_NE(t, nullptr);
    // There is no layout flag and no file flag, since the record has no pixels. The ownership flag
    // is what makes freeing the record release the texture too.
    EXPECT_EQ(t->flags, BITMAP_PURGEABLE | BITMAP_OWNS_TEXTURE);
    EXPECT_EQ(t->width, 8);
    EXPECT_EQ(t->height, 4);
    EXPECT_EQ(t->rows[0], nullptr);
    ASSERT_GE(t->texture_id, 0);
    EXPECT_EQ(renderer->GetTextureCount(), textures + 1);
    // The forced purge has to come while the renderer still exists, as freeing the record gives
    // the texture back to it. TearDown runs when the renderer is already gone.
    bitmap_purge(0, 1);
    EXPECT_EQ(renderer->GetTextureCount(), textures);

    g_renderer = nullptr;
    renderer.reset();
    AdapterList::Clear();
}

// The pictures of the demo data that the game loads by name.
TEST(DemoBitmaps, TheIconSheetsAndPicturesOfTheDemoDataLoad)
{
    char cwd[4096];
    // The setup file is opened by a relative name, so the test changes into the data folder and
    // returns to the saved one at the end.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(testenv::built_data_folder().c_str()), 0);
    ResCloseAll();
    ResClearSetup();
    ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
    // This test does not use the fixture, so it fills the five archive slots itself and empties
    // them again below.
    for (int i = 0; i < 5; ++i) archive_handles[i] = ResOpenArchive(archive_file_name(i, 0).c_str());
    for (int n = 0; n < 4; ++n) {
        BitmapNode* sheet = bitmap_icon_sheet(n);
        ASSERT_NE(sheet, nullptr) << n;
        EXPECT_EQ(sheet->width, 256) << n;
        EXPECT_GT(sheet->height, 0) << n;
    }
    struct Picture {
        const char* name;
        int type, format;
    } pictures[] = {{"mask01.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888},
                    {"trail.tga", BITMAP_TYPE_TGA, IMAGE_FORMAT_8888},
                    {"flare4.bmp", BITMAP_TYPE_BMP, IMAGE_FORMAT_1555},
                    {"fphudmap.bmp", BITMAP_TYPE_BMP, IMAGE_FORMAT_1555}};
    for (const Picture& p : pictures) {
        BitmapNode* b = bitmap_load(p.name, p.type, p.format, 1);
        ASSERT_NE(b, nullptr) << p.name;
        // Not every pixel is transparent black.
        const int bpp = bitmap_bytes_per_pixel(b->flags);
        bool drawn = false;
        // Stops after the first row with a byte that is not 0. The width is multiplied by the
        // bytes per pixel because the pictures are loaded in layouts of 4 and of 2 bytes.
        for (int y = 0; y < b->height && !drawn; ++y)
            for (int x = 0; x < b->width * bpp; ++x) drawn |= b->rows[y][x] != 0;
        EXPECT_TRUE(drawn) << p.name;
    }
    bitmap_free_all();
    for (int& h : archive_handles) h = 0;
    ResCloseAll();
    ResClearSetup();
    ASSERT_EQ(chdir(cwd), 0);
}

}  // namespace
