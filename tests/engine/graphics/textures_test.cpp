// The texture table over archives: sharing by name with reference counts,
// permanent records, preload mode, the five-minute purge, "TextureDB.ini",
// surfaces across a device reset, locks, reloads and the format choice.
#include <cstring>

#include "engine/graphics/enginelog.h"
#include "engine/graphics/texture_load.h"
#include "host/font/bitmap.h"
#include "tests/engine/graphics/texture_fixture.h"
#include "platform/notices.h"

using namespace rtest;
using gpu::Surface;

namespace {

// Adds nothing to the fixture. The derived name gives these tests a suite of their own, with the
// fixture's stock archive files; the classes further down override add_files to change those
// files.
class Textures : public ArchiveRenderer {};

TEST_F(Textures, OneFileWithAndWithoutFolderIsOneRecordWithTwoReferences)
{
    // The first load makes the record and the second finds it, because the folder is dropped
    // before names are compared. That leaves one id with two references.
    const int a = renderer->LoadTexture("gfx\\textures\\ramp.tga", 0, 0, 0, 0);
    const int b = renderer->LoadTexture("ramp.tga", 0, 0, 0, 0);
    ASSERT_GE(a, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(rec(a)->references, 2);
    EXPECT_STREQ(rec(a)->name, "ramp.tga");
    EXPECT_EQ(renderer->GetTextureWidth(a), 16);
    EXPECT_EQ(renderer->GetTextureHeight(a), 8);
    EXPECT_EQ(renderer->GetTextureFormat(a), int(gpu::fmt::a8r8g8b8));
    // 16 * 8 pixels at 4 bytes each make 512, so the size counts the top level alone, without
    // smaller mip levels.
    EXPECT_EQ(renderer->GetTextureSize(a), 16 * 8 * 4);
    // FindTexture by name alone, any size and flags.
    EXPECT_EQ(renderer->FindTexture("RAMP.TGA", true, 0, 0, -1), a);
    // A width that is given has to agree: 32 is not the record's 16, so nothing is found, while
    // the zeros above match any size.
    EXPECT_EQ(renderer->FindTexture("ramp.tga", true, 32, 0, -1), -1);
    // Each FreeTexture gives back one of the two loads: the first lowers the count to 1, the
    // second removes the record, and rec then returns null.
    renderer->FreeTexture(a);
    ASSERT_NE(rec(a), nullptr);
    EXPECT_EQ(rec(a)->references, 1);
    renderer->FreeTexture(a);
    EXPECT_EQ(rec(a), nullptr);
    // Unknown and negative ids do nothing.
    renderer->FreeTexture(a);
    renderer->FreeTexture(-1);
    // The id is now stale, and queries answer -1 for it.
    EXPECT_EQ(renderer->GetTextureFormat(a), -1);
    EXPECT_EQ(renderer->LoadTexture("missing.tga", 0, 0, 0, 0), -1);
}

// A texture missing from the archives or cut short is said once, by name
// and reason, however often it is asked for; the load fails.
class TexturesDamaged : public ArchiveRenderer {
    void add_files() override
    {
        // The stock files have to stay in the archive, because the test also loads the intact
        // ramp.tga beside the damaged ones.
        ArchiveRenderer::add_files();
        // The whole file is an 18-byte header and 16 * 8 * 4 = 512 bytes of pixels, 530 in all.
        // Half of it is 265 bytes, which leaves 247 for pixels: the number in the expected notice.
        const std::string whole = tga32(16, 8, ramp(16, 8));
        file("reslib4/cut.tga", whole.substr(0, whole.size() / 2));
        file("reslib4/noise.tga", std::string(300, 'x'));
    }
};

TEST_F(TexturesDamaged, MissingAndCutTexturesAreSaidOnce)
{
    // Notices are given once per texture, so what was said before has to be forgotten here, and
    // again at the end, or the outcome would depend on which tests ran first.
    notices_reset();
    testing::internal::CaptureStderr();
    // Nine failing loads in three rounds must leave just three lines. A failed load is tried again
    // each time and returns -1 each time; only the notice is held back.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(renderer->LoadTexture("gfx\\lost.tga", 0, 0, 0, 0), -1);
        EXPECT_EQ(renderer->LoadTexture("cut.tga", 0, 0, 0, 0), -1);
        EXPECT_EQ(renderer->LoadTexture("noise.tga", 0, 0, 0, 0), -1);
    }
    // A good texture still loads after the failures and adds nothing to the captured text.
    EXPECT_GE(renderer->LoadTexture("ramp.tga", 0, 0, 0, 0), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    notices_reset();
    // The lines come in the order of the first requests. The missing texture was asked for with a
    // folder, but the notice shows the bare file name.
    EXPECT_EQ(err,
              "Texture lost.tga is missing from the archives\n"
              "Texture cut.tga cannot be read: TGA file ends early: it holds 247 of the 512 bytes of its pixels\n"
              "Texture noise.tga cannot be read: not an image file this layer reads (PNG, TGA, BMP, DDS, PCX)\n");
}

TEST_F(Textures, PermanentRecordStaysAndReloadsOnUse)
{
    // Flag 0x40 makes the record permanent: freeing the last reference drops the object and the
    // resident mark but leaves the id valid.
    const int id = renderer->LoadTexture("Other.TGA", 0, 0x40, 0, 0);
    ASSERT_GE(id, 0);
    renderer->FreeTexture(id);
    ASSERT_NE(rec(id), nullptr);
    EXPECT_FALSE(rec(id)->resident);
    EXPECT_EQ(rec(id)->object, nullptr);
    // Binding the texture to a stage is a use, so SetTexture loads the file again before it hands
    // the object to the device.
    renderer->SetTexture(id, 0);
    EXPECT_TRUE(rec(id)->resident);
    EXPECT_NE(rec(id)->object, nullptr);
    EXPECT_NE(dev()->state().textures[0], nullptr);
}

TEST_F(Textures, PreloadKeepsSizeWithoutObjectUntilFirstUse)
{
    // SetBusy(true) turns preload mode on: a load then reads the size and the table values but
    // makes no device object.
    renderer->SetBusy(true);
    const int id = renderer->LoadTexture("ramp.tga", 0, 0, 0, 0);
    ASSERT_GE(id, 0);
    EXPECT_EQ(rec(id)->object, nullptr);
    EXPECT_EQ(renderer->GetTextureWidth(id), 16);
    EXPECT_EQ(renderer->GetTextureNumber(id), 7);
    // A lock needs the pixels: it loads them even while preloading.
    int format = 0, pitch = 0;
    void* bits = renderer->LockTexture(id, &format, &pitch);
    ASSERT_NE(bits, nullptr);
    // The pitch may be more than 16 * 4 = 64 bytes, since a device can pad its rows. Code that
    // walks the rows has to step by the pitch, not by the width.
    EXPECT_GE(pitch, 16 * 4);
    uint32_t first;
    std::memcpy(&first, bits, 4);
    // The ramp holds x in red, y in green and 0x40 in blue, so its pixel at (0, 0) is 0xFF000040.
    EXPECT_EQ(first, 0xFF000040u);
    renderer->UnlockTexture(id, bits);
    renderer->SetBusy(false);
    // Compressed textures on: preload keeps the objects.
    renderer->SetCompressedTextures(true);
    renderer->SetBusy(true);
    const int other = renderer->LoadTexture("Other.TGA", 0, 0, 0, 0);
    EXPECT_NE(rec(other)->object, nullptr);
    renderer->SetBusy(false);
}

TEST_F(Textures, UnusedFileTexturePurgedAfterFiveMinutesAndReloadedOnUse)
{
    const int id = renderer->LoadTexture("ramp.tga", 0, 0, 0, 0);
    const int blank = renderer->CreateTexture(8, 8, "blank", 0, 0);
    // The clock is a plain member set by hand, so the test doesn't wait. It has to be set before
    // SetTexture, which stamps the record's last use with it.
    renderer->frame_clock_ms = 1000;
    renderer->SetTexture(id, 0);
    renderer->SetTexture(blank, 0);
    // The limit is 5 * 60 * 1000 = 300000 ms and is inclusive: at 299999 ms after the last use the
    // texture stays, one millisecond later it goes.
    renderer->frame_clock_ms = 1000 + 299999;
    renderer->PurgeTextures();
    EXPECT_TRUE(rec(id)->resident);
    renderer->frame_clock_ms = 1000 + 300000;
    renderer->PurgeTextures();
    EXPECT_FALSE(rec(id)->resident);
    EXPECT_EQ(rec(id)->object, nullptr);
    // Textures not from a file are never purged.
    EXPECT_NE(rec(blank)->object, nullptr);
    // Any stage brings the texture back, and the use is stamped with the current clock, 301000, so
    // the five minutes start over.
    renderer->SetTexture(id, 1);
    EXPECT_TRUE(rec(id)->resident);
    EXPECT_EQ(rec(id)->last_use, 1000u + 300000u);
}

TEST_F(Textures, TextureDbValuesByLowerCaseName)
{
    EXPECT_EQ(renderer->texture_db.size(), 2u);
    // The table's keys are in lower case, so a name asked for as "MIXED.tga" still finds its
    // entry.
    const int id = renderer->LoadTexture("MIXED.tga", 0, 0, 0, 0);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(renderer->GetTextureAlphaTest(id));
    EXPECT_FALSE(renderer->GetTextureAlphaBlend(id));
    EXPECT_TRUE(renderer->GetTextureGlowFlag(id));
    EXPECT_EQ(renderer->GetTextureNumber(id), 1);
    // A name without an entry loads all the same, with its flags false and its number 0.
    const int other = renderer->LoadTexture("Other.TGA", 0, 0, 0, 0);
    EXPECT_FALSE(renderer->GetTextureAlphaTest(other));
    EXPECT_EQ(renderer->GetTextureNumber(other), 0);
}

TEST(TextureDb, LinesAreParsedSafely)
{
    // The flags a, b and c stand in file order: alpha test, alpha blend, glow. Each text checks
    // one named entry and how many entries the whole text leaves.
    struct Case {
        std::string text;
        const char* name;
        bool a, b, c;
        int n;
        size_t entries;
    };
    // 16 characters and 250 spaces make 266, past the 254 a line may have, so this line must leave
    // no entry.
    const std::string long_line = "long.tga t t t 5" + std::string(250, ' ') + "\r\n";
    // The cases cover letter case, a repeated name whose last line wins, comments, blank lines and
    // tabs, a number that stops at the first non-digit (42abc is 42), and missing fields, which
    // read as false and 0.
    const Case cases[] = {
        {"Mixed.TGA T f TRUE 1\r\n", "mixed.tga", true, false, true, 1, 1},
        {"x.tga t t t 12\r\nx.tga f f f 3\r\n", "x.tga", false, false, false, 3, 1},
        {"# a.tga t t t 1\r\n\r\nb.tga\tt\tf\tt\t42abc\r\n", "b.tga", true, false, true, 42, 1},
        {"short.tga t\r\n", "short.tga", true, false, false, 0, 1},
        // A last line without a line end keeps its last digit.
        {"end.tga f f f 9", "end.tga", false, false, false, 9, 1},
        {long_line + "ok.tga t f f 2\r\n", "ok.tga", true, false, false, 2, 1},
    };
    for (const Case& c : cases) {
        std::map<std::string, TextureDbEntry> db;
        // The parser gets a pointer and a length, so the text needs no terminator and may hold
        // zero bytes.
        ParseTextureDb(c.text.data(), c.text.size(), db);
        EXPECT_EQ(db.size(), c.entries) << c.text;
        auto it = db.find(c.name);
        ASSERT_NE(it, db.end()) << c.text;
        EXPECT_EQ(it->second.alpha_test, c.a) << c.text;
        EXPECT_EQ(it->second.alpha_blend, c.b) << c.text;
        EXPECT_EQ(it->second.glow, c.c) << c.text;
        EXPECT_EQ(it->second.number, c.n) << c.text;
    }
}

// Damaged lines (too long, or bytes that are no text) are skipped and
// counted, the first one named; the good lines around them still count.
TEST(TextureDb, DamagedLinesAreSkippedAndTold)
{
    // Lines are counted from 1, and blank and comment lines count too, so first_line is the line
    // an editor shows. Without damage it is 0 and the fault is an empty string.
    struct Case {
        std::string text;
        int damaged, first_line;
        const char* first_fault;
        size_t entries;
    };
    const std::string long_line = "long.tga t t t 5" + std::string(250, ' ') + "\r\n";
    // When several lines are damaged, the count covers them all but the line and reason are those
    // of the first. The last text holds zero bytes, so its length of 36 is passed along; without
    // it the string would end at the first zero.
    const Case cases[] = {
        {"a.tga t f f 1\r\n# comment\r\n\r\nb.tga\tf f t 2\r\n", 0, 0, "", 2},
        {"a.tga t f f 1\r\n" + long_line + "b.tga f f f 2\r\n", 1, 2, "longer than 254 characters", 2},
        {"a.tga t f f 1\r\nb\x01\x02.tga t t t 1\r\n" + long_line + "c.tga t t t 3", 2, 2,
         "holds bytes that are not text", 2},
        {std::string("x.tga t t t 1\r\n\0\0\0\r\nz.tga\x7f f f f 0\r\n", 36), 2, 2,
         "holds bytes that are not text", 1},
    };
    for (const Case& c : cases) {
        std::map<std::string, TextureDbEntry> db;
        const TextureDbDamage d = ParseTextureDb(c.text.data(), c.text.size(), db);
        EXPECT_EQ(d.lines, c.damaged) << c.text;
        EXPECT_EQ(d.first_line, c.first_line) << c.text;
        EXPECT_STREQ(d.first_fault, c.first_fault) << c.text;
        EXPECT_EQ(db.size(), c.entries) << c.text;
    }
}

// The base files are left out on purpose: the table lies in reslib2 alone and the picture in
// reslib4, so the values can come from nowhere but the second archive.
class TexturesDbInSecondary : public ArchiveRenderer {
    void add_files() override
    {
        file("reslib2/texturedb.ini", "ramp.tga t t t 3\r\n");
        file("reslib4/ramp.tga", tga32(16, 8, ramp(16, 8)));
    }
};

TEST_F(TexturesDbInSecondary, ReadFromSecondArchive)
{
    const int id = renderer->LoadTexture("ramp.tga", 0, 0, 0, 0);
    EXPECT_TRUE(renderer->GetTextureAlphaBlend(id));
    EXPECT_EQ(renderer->GetTextureNumber(id), 3);
}

TEST_F(Textures, LongNamesAreCutForShowButStillShared)
{
    // The name has 44 characters, of which the record shows 31.
    const std::string name = std::string(40, 'q') + ".tga";
    file("reslib4/" + name, tga32(4, 4, ramp(4, 4)));
    // The fixture has already built its renderer on the old files. The archives are closed and the
    // renderer and adapter list dropped before build() starts again, so that the new file is
    // found.
    ResCloseAll();
    renderer.reset();
    AdapterList::Clear();
    build();
    const int a = renderer->LoadTexture(name.c_str(), 0, 0, 0, 0);
    ASSERT_GE(a, 0);
    EXPECT_EQ(std::strlen(rec(a)->name), 31u);
    EXPECT_EQ(renderer->LoadTexture(name.c_str(), 0, 0, 0, 0), a);
    EXPECT_EQ(rec(a)->references, 2);
}

TEST_F(Textures, SurfacesAfterResetFileShowsPixelsBitmapBlackManagedKept)
{
    // Flag 0x02 makes a surface, whose pixels are lost in a device reset; 0x10 keeps the format as
    // asked.
    const int file_surface = renderer->LoadTexture("ramp.tga", TEXTURE_FORMAT_A8R8G8B8, 0x02 | 0x10, 0, 0);
    const int bitmap_surface = renderer->CreateTexture(8, 8, "plain", 0, 0x02);
    const int managed = renderer->LoadTexture("Other.TGA", 0, 0, 0, 0);
    ASSERT_GE(file_surface, 0);
    ASSERT_GE(bitmap_surface, 0);
    EXPECT_EQ(renderer->GetTextureWidth(file_surface), 16);
    // The fill is not black, so that the black found after the reset is known to come from the
    // reset.
    renderer->FillTexture(bitmap_surface, 0xFF123456u);
    EXPECT_EQ(pixels(bitmap_surface)[0], 0xFF123456u);
    const std::vector<uint32_t> managed_before = pixels(managed);
    ASSERT_TRUE(renderer->ResetViewport());
    const std::vector<uint32_t> fs = pixels(file_surface);
    ASSERT_EQ(fs.size(), 16u * 8u);
    // The surface is filled again from its file: the pixel at x 3, y 5 is 0xFF030540 by the ramp's
    // rule.
    EXPECT_EQ(fs[3 + 16 * 5], 0xFF000000u | 3u << 16 | 5u << 8 | 0x40u);
    // This surface has no file to be restored from. Alpha is masked out, so the test says nothing
    // about it.
    EXPECT_EQ(pixels(bitmap_surface)[0] & 0xFFFFFFu, 0u);
    EXPECT_EQ(pixels(managed), managed_before);
}

TEST_F(Textures, CreateCloneAndRenderTarget)
{
    const int rt = renderer->CreateTexture(640, 480, "Virtual Backbuffer", 0, 4);
    ASSERT_GE(rt, 0);
    EXPECT_STREQ(rec(rt)->name, "Virtual Backbuffer");
    EXPECT_TRUE(rec(rt)->surface);
    EXPECT_FALSE(rec(rt)->from_file);
    const int src = renderer->LoadTexture("ramp.tga", 0, 0, 0, 0);
    const int copy = renderer->CloneTexture(src);
    ASSERT_GE(copy, 0);
    EXPECT_NE(copy, src);
    EXPECT_EQ(renderer->GetTextureWidth(copy), 16);
    EXPECT_EQ(renderer->CloneTexture(12345), -1);
    // Ids are never reused.
    renderer->FreeTexture(copy);
    // The freed copy had the highest id so far, so a greater id proves that the freed one was not
    // handed out again. A null name is allowed; a zero width, below, is not.
    EXPECT_GT(renderer->CreateTexture(4, 4, nullptr, 0, 0), copy);
    EXPECT_EQ(renderer->CreateTexture(0, 4, nullptr, 0, 0), -1);
}

TEST_F(Textures, FailedReloadLeavesRecordNotResident)
{
    const int a = renderer->LoadTexture("ramp.tga", 0, 0, 0, 0);
    const int b = renderer->LoadTexture("Other.TGA", 0, 0, 0, 0);
    ASSERT_GE(b, 0);
    // If the file were still there, the reload below would succeed and the test would prove
    // nothing, so a failed removal ends it here.
    ASSERT_EQ(std::remove((dir_ / "reslib4/ramp.tga").c_str()), 0);
    ResCloseAll();
    renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
    renderer_secondary_archive = ResOpenArchive("RESLIB2.RES");
    // The reload goes through the records in order and stops at the first failure. The ramp was
    // loaded first, so the second texture is never reached.
    renderer->ReloadAllTextures();
    EXPECT_FALSE(rec(a)->resident);
    EXPECT_EQ(rec(a)->object, nullptr);
    EXPECT_EQ(renderer->LockTexture(a, nullptr, nullptr), nullptr);
    renderer->BlitTexture(a, 0, 0, 0, 0, -1, -1, 0);  // fails cleanly
    // Later records were not reloaded but still hold their objects.
    EXPECT_NE(rec(b)->object, nullptr);
}

TEST_F(Textures, ReleaseDeviceFreesEveryTexture)
{
    renderer->LoadTexture("ramp.tga", 0, 0, 0, 0);
    renderer->CreateTexture(8, 8, "plain", 0, 0x02);
    EXPECT_EQ(renderer->GetTextureCount(), 2);
    renderer->ReleaseDevice();
    EXPECT_EQ(renderer->GetTextureCount(), 0);
}

}  // namespace

namespace {

TEST_F(Textures, BitmapTexturesKeepMemoryOrderAndSubstituteFormats)
{
    HostBitmap* b = bitmap_create(4, 2);
    ASSERT_NE(b, nullptr);
    b->bits[0] = 0xFF112233u;  // memory row 0
    // Index 4 + 3 is the last pixel of the second row. It must come back as pixel 7, which shows
    // that the rows are neither flipped nor padded.
    b->bits[4 + 3] = 0xFF445566u;
    const int id = renderer->LoadBMPTexture(b, TEXTURE_FORMAT_A8R8G8B8, 0x01);
    ASSERT_GE(id, 0);
    EXPECT_STREQ(rec(id)->name, ("Bitmap " + std::to_string(id)).c_str());
    EXPECT_FALSE(rec(id)->from_file);
    std::vector<uint32_t> px = pixels(id);
    ASSERT_EQ(px.size(), 8u);
    EXPECT_EQ(px[0], 0xFF112233u);
    EXPECT_EQ(px[7], 0xFF445566u);
    // A format with no row in the substitution table finds no format.
    EXPECT_EQ(renderer->LoadBMPTexture(b, 50, 0), -1);
    // Kept as asked with 0x10.
    const int kept = renderer->LoadBMPTexture(b, TEXTURE_FORMAT_R5G6B5, 0x10 | 0x01);
    EXPECT_EQ(renderer->GetTextureFormat(kept), TEXTURE_FORMAT_R5G6B5);
    EXPECT_EQ(renderer->LoadBMPTexture(nullptr, 0, 0), -1);
    // Loading copies the pixels and leaves the bitmap with the caller, who can use it for several
    // loads and has to delete it.
    bitmap_delete(b);
}

}  // namespace

namespace {

TEST_F(Textures, AnotherRendererSharesATextureUnderItsIdWithItsPixels)
{
    const int id = renderer->LoadTexture("ramp.tga", 0, 0x01, 0, 0);
    ASSERT_GE(id, 0);
    D3DDisplayDevice second(0);
    ASSERT_EQ(second.InitDevice(nullptr, nullptr), 1);
    // With true, FindTexture looks in the renderer's own table, which is still empty. With false
    // it also looks at other renderers and takes the texture over under the same id.
    EXPECT_EQ(second.FindTexture("ramp.tga", true, 0, 0, -1), -1);
    EXPECT_EQ(second.FindTexture("ramp.tga", false, 0, 0, -1), id);
    auto* copy = static_cast<TextureRecord*>(second.GetTextureRecord(id));
    ASSERT_NE(copy, nullptr);
    // The new record counts its own references, apart from those of the first renderer.
    EXPECT_EQ(copy->references, 1);
    ASSERT_NE(copy->object, nullptr);
    std::vector<uint32_t> px;
    // Level0 returns a reference that has to be released, once the pixels have been read.
    Surface* s = copy->Level0();
    ASSERT_NE(s, nullptr);
    second.device->read_back(s, px);
    s->release();
    EXPECT_EQ(px, pixels(id));
    EXPECT_EQ(rec(id)->references, 1) << "the first renderer's record is not touched";
}

}  // namespace
