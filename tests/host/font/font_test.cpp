// Fonts and text in bitmaps: which face a name gets, the code page, sizes at
// 96 dpi, glyphs landing where their extent says and clipped at the edges.

#include "host/font/font.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/testenv.h"

namespace {

struct FontDeleter {
    void operator()(HostFont* f) const { font_delete(f); }
};
using FontPtr = std::unique_ptr<HostFont, FontDeleter>;

struct BitmapDeleter {
    void operator()(HostBitmap* b) const { bitmap_delete(b); }
};
using BitmapPtr = std::unique_ptr<HostBitmap, BitmapDeleter>;

// Bounding box of the pixels whose blue byte is not zero; false when none.
bool ink_box(const HostBitmap* b, int& left, int& top, int& right, int& bottom)
{
    left = top = INT_MAX;
    right = bottom = -1;
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x)
            if (bitmap_row(b, y)[x] & 0xFF) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right >= 0;
}

}  // namespace

TEST(HostBitmap, CreatedZeroedWithRowsInEitherOrder)
{
    BitmapPtr up(bitmap_create(3, 2));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->row_bytes, 12);
    EXPECT_EQ(up->bits_per_pixel, 32);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(up->bits[i], 0u);
    // Row 0 of a bottom-up bitmap is the last row in memory.
    EXPECT_EQ(bitmap_row(up.get(), 0), up->bits + 3);
    EXPECT_EQ(bitmap_row(up.get(), 1), up->bits);
    BitmapPtr down(bitmap_create(3, 2, BitmapOrder::TopDown));
    EXPECT_EQ(bitmap_row(down.get(), 0), down->bits);
    EXPECT_EQ(bitmap_row(down.get(), 2), nullptr);
    EXPECT_EQ(bitmap_row(down.get(), -1), nullptr);
    bitmap_fill(down.get(), -5, 1, 99, 99, 0x123456);
    EXPECT_EQ(down->bits[2], 0u);
    EXPECT_EQ(down->bits[3], 0x123456u);
    EXPECT_EQ(down->bits[5], 0x123456u);
    EXPECT_EQ(bitmap_create(0, 5), nullptr);
    EXPECT_EQ(bitmap_create(5, -1), nullptr);
    EXPECT_EQ(bitmap_create(HOST_BITMAP_MAX_SIDE + 1, 1), nullptr);
}

TEST(HostFont, FaceNamesMapToTheShippedFaces)
{
    struct Case {
        const char* name;
        int weight;
        bool italic;
        uint8_t pitch;
        const char* file;
        bool want_italic;
    } cases[] = {
        {"Arial", 400, false, 0, "DejaVuSans.ttf", false},
        {"Arial", 700, false, 0, "DejaVuSans-Bold.ttf", false},
        {"Arial", 0, true, 0, "DejaVuSans.ttf", true},
        {"Tahoma Bold", 0, false, 0, "DejaVuSans-Bold.ttf", false},
        {"tahoma", 400, false, FONT_PITCH_FIXED, "DejaVuSans.ttf", false},   // a named face keeps its pitch
        {"Arial Bold Italic", 400, false, 0, "DejaVuSans-Bold.ttf", true},
        {"Courier New", 400, false, 0, "DejaVuSansMono.ttf", false},
        {"Lucida Console", 800, false, 0, "DejaVuSansMono-Bold.ttf", false},
        {"Times New Roman", 400, false, 0, "DejaVuSerif.ttf", false},
        {"Georgia", 600, false, 0, "DejaVuSerif-Bold.ttf", false},
        {"Microsoft Sans Serif", 400, false, 0, "DejaVuSans.ttf", false},
        {"", 400, false, FONT_PITCH_FIXED, "DejaVuSansMono.ttf", false},
        {"", 400, false, FONT_FAMILY_ROMAN, "DejaVuSerif.ttf", false},
        {nullptr, 400, false, 0, "DejaVuSans.ttf", false},
    };
    for (const Case& c : cases) {
        const FontChoice f = font_choose(c.name, c.weight, c.italic, c.pitch);
        EXPECT_STREQ(f.file, c.file) << (c.name ? c.name : "(null)");
        EXPECT_EQ(f.italic, c.want_italic) << (c.name ? c.name : "(null)");
        std::string path;
        EXPECT_TRUE(font_find_file(f.file, path)) << f.file;
    }
    std::string path;
    EXPECT_FALSE(font_find_file("../DejaVuSans.ttf", path));
    EXPECT_FALSE(font_find_file("NoSuchFace.ttf", path));
}

TEST(HostFont, FaceFilesOfTheWorkingFolderComeFirst)
{
    testenv::TempDir dir;
    ASSERT_TRUE(testenv::copy_tree(testenv::data_dir() + "/fonts", dir / "fonts"));
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::string path;
    const bool found = font_find_file("DejaVuSans-Bold.ttf", path);
    ASSERT_EQ(chdir(old), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(path, "fonts/DejaVuSans-Bold.ttf");
}

namespace {

// The shipped plain face with some of its tables' fields changed, as a
// damaged file may have them: each change is a table tag, a field's offset in
// the table and its new 16-bit value. Empty when a tag is not found.
std::string changed_face(const std::vector<std::tuple<std::string, size_t, unsigned>>& changes)
{
    std::string face;
    if (!testenv::read_file(testenv::data_dir() + "/fonts/DejaVuSans.ttf", face) || face.size() < 12) return "";
    const auto u16 = [&](size_t at) { return unsigned(uint8_t(face[at])) << 8 | uint8_t(face[at + 1]); };
    size_t done = 0;
    for (const auto& [tag, field, value] : changes)
        for (size_t i = 0, n = u16(4); i < n && 12 + i * 16 + 16 <= face.size(); ++i) {
            const size_t record = 12 + i * 16, at = (size_t(u16(record + 8)) << 16 | u16(record + 10)) + field;
            if (face.compare(record, 4, tag) != 0 || at + 2 > face.size()) continue;
            face[at] = char(value >> 8), face[at + 1] = char(value & 0xFF);
            ++done;
        }
    return done == changes.size() ? face : "";
}

// Makes a font from a face file written as fonts/DejaVuSans.ttf of a new
// working folder, measures it and draws "AA" into a 64 x 64 bitmap, its
// baseline on the middle row.
struct ChangedFaceRun {
    bool made = false;
    FontMetrics metrics;
    bool ink = false;
};
ChangedFaceRun run_changed_face(const std::string& face, int height)
{
    ChangedFaceRun out;
    testenv::TempDir dir;
    if (mkdir((dir / "fonts").c_str(), 0755) != 0 || !testenv::write_file(dir / "fonts/DejaVuSans.ttf", face))
        return out;
    char old[4096];
    if (!getcwd(old, sizeof old) || chdir(dir.path().c_str()) != 0) return out;
    font_forget_files();
    FontPtr font(font_create("Arial", height, 400, false));
    out.made = font && font_metrics(font.get(), out.metrics);
    if (out.made) {
        BitmapPtr bmp(bitmap_create(64, 64, BitmapOrder::TopDown));
        TextCanvas dc(bmp.get());
        dc.SelectFont(font.get());
        dc.SetTextColour(0xFFFFFF);
        dc.DrawText(0, 32 - out.metrics.ascent, "AA", 2);
        int l, t, r, b;
        out.ink = ink_box(bmp.get(), l, t, r, b);
    }
    font.reset();
    font_forget_files();   // the other tests read the shipped face again
    if (chdir(old) != 0) out.made = false;
    return out;
}

}  // namespace

// A face whose cell has no height (a zero ascender and descender in every
// table that gives them) still makes a font of the size asked: its em is
// taken as the cell.
TEST(HostFont, FaceWithoutACellHeightTakesItsEmAsTheCell)
{
    // hhea ascender and descender; OS/2 typographic and Windows ascent and descent.
    const std::string face = changed_face(
        {{"hhea", 4, 0}, {"hhea", 6, 0}, {"OS/2", 68, 0}, {"OS/2", 70, 0}, {"OS/2", 74, 0}, {"OS/2", 76, 0}});
    ASSERT_FALSE(face.empty());
    const ChangedFaceRun run = run_changed_face(face, 20);
    ASSERT_TRUE(run.made) << font_last_error();
    EXPECT_EQ(run.metrics.pixels_per_em, 20);
    EXPECT_EQ(run.metrics.height, 0);
}

// A glyph many ems across (an em of 16 units makes every glyph of the face
// about a hundred ems wide) is drawn as nothing rather than into a bitmap of
// gigabytes; the face's own em draws as before.
TEST(HostFont, GlyphsManyEmsAcrossAreDrawnAsNothing)
{
    const std::string small_em = changed_face({{"head", 18, 16}});
    ASSERT_FALSE(small_em.empty());
    const ChangedFaceRun huge = run_changed_face(small_em, -20);
    ASSERT_TRUE(huge.made) << font_last_error();
    EXPECT_FALSE(huge.ink);
    const ChangedFaceRun plain = run_changed_face(changed_face({{"head", 18, 2048}}), -20);
    ASSERT_TRUE(plain.made) << font_last_error();
    EXPECT_TRUE(plain.ink);
}

TEST(HostFont, Windows1252Codes)
{
    EXPECT_EQ(font_codepoint('A'), 0x41u);
    EXPECT_EQ(font_codepoint(0x80), 0x20ACu);   // euro sign
    EXPECT_EQ(font_codepoint(0x92), 0x2019u);   // right single quotation mark
    EXPECT_EQ(font_codepoint(0x9F), 0x0178u);
    EXPECT_EQ(font_codepoint(0x81), 0x81u);     // unassigned
    EXPECT_EQ(font_codepoint(0xE9), 0xE9u);     // e acute
    // Characters of the upper half are drawn, not left out.
    FontPtr font(font_create("Arial", -16, FONT_WEIGHT_NORMAL, false));
    ASSERT_TRUE(font);
    TextExtent euro, e_acute, a;
    ASSERT_TRUE(font_text_extent(font.get(), "\x80", 1, euro));
    ASSERT_TRUE(font_text_extent(font.get(), "\xE9", 1, e_acute));
    ASSERT_TRUE(font_text_extent(font.get(), "e", 1, a));
    EXPECT_GT(euro.cx, 0);
    EXPECT_EQ(e_acute.cx, a.cx);   // an accented letter advances as its base letter
}

TEST(HostFont, SizesAtNinetySixDpi)
{
    EXPECT_EQ(font_logical_dpi(), 96);
    // Point sizes become pixels the way the texture fonts ask for them.
    EXPECT_EQ(font_mul_div(12, 96, 72), 16);
    EXPECT_EQ(font_mul_div(11, 96, 72), 15);   // 14.67
    EXPECT_EQ(font_mul_div(20, 48, 72), 13);   // 13.33 (a scaled screen)
    EXPECT_EQ(font_mul_div(-5, 3, 2), -8);     // halves away from zero
    EXPECT_EQ(font_mul_div(5, 3, 2), 8);
    EXPECT_EQ(font_mul_div(1, 1, 0), -1);
    EXPECT_EQ(font_mul_div(INT32_MAX, 4, 1), -1);

    // A negative height is the em; a positive one the whole cell.
    FontPtr em(font_create("Arial", -16, FONT_WEIGHT_NORMAL, false));
    FontPtr cell(font_create("Arial", 16, FONT_WEIGHT_NORMAL, false));
    ASSERT_TRUE(em && cell);
    FontMetrics m, c;
    ASSERT_TRUE(font_metrics(em.get(), m));
    ASSERT_TRUE(font_metrics(cell.get(), c));
    EXPECT_EQ(m.pixels_per_em, 16);
    EXPECT_EQ(m.height, m.ascent + m.descent);
    EXPECT_GT(m.height, 16);
    EXPECT_EQ(m.internal_leading, m.height - 16);
    EXPECT_LT(c.pixels_per_em, 16);
    EXPECT_NEAR(c.height, 16, 1);

    TextExtent one, two, empty;
    ASSERT_TRUE(font_text_extent(em.get(), "W", 1, one));
    ASSERT_TRUE(font_text_extent(em.get(), "WWx", 2, two));
    ASSERT_TRUE(font_text_extent(em.get(), "", -1, empty));
    EXPECT_EQ(one.cy, m.height);
    EXPECT_EQ(two.cx, 2 * one.cx);
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, m.height);
    EXPECT_FALSE(font_text_extent(nullptr, "x", 1, one));

    // Bold text is wider; a width in the description narrows the glyphs.
    FontPtr bold(font_create("Arial", -16, FONT_WEIGHT_BOLD, false));
    TextExtent normal_text, bold_text;
    font_text_extent(em.get(), "Shores of Ember", -1, normal_text);
    font_text_extent(bold.get(), "Shores of Ember", -1, bold_text);
    EXPECT_GT(bold_text.cx, normal_text.cx);
    FontDescription narrow;
    narrow.height = 12;
    narrow.width = 4;
    narrow.pitch_and_family = FONT_PITCH_FIXED;
    std::strcpy(narrow.face_name, "Arial");
    FontDescription natural = narrow;
    natural.width = 0;
    FontPtr thin(font_create_from(narrow)), plain(font_create_from(natural));
    ASSERT_TRUE(thin && plain);
    TextExtent thin_text, plain_text;
    font_text_extent(thin.get(), "abcdefghij", -1, thin_text);
    font_text_extent(plain.get(), "abcdefghij", -1, plain_text);
    EXPECT_LT(thin_text.cx, plain_text.cx);
    EXPECT_EQ(thin_text.cy, plain_text.cy);
    FontMetrics tm;
    font_metrics(thin.get(), tm);
    EXPECT_EQ(tm.average_width, 4);
}

TEST(HostFont, GlyphDrawnWhereItsCellSays)
{
    FontPtr font(font_create("Arial", -20, FONT_WEIGHT_NORMAL, false));
    ASSERT_TRUE(font);
    BitmapPtr bmp(bitmap_create(64, 64, BitmapOrder::TopDown));
    TextCanvas dc(bmp.get());
    dc.SelectFont(font.get());
    dc.SetTextColour(0xFFFFFF);
    dc.SetBackColour(0);
    dc.SetOpaque(true);
    TextExtent ext;
    ASSERT_TRUE(dc.GetTextExtent("H", 1, ext));
    ASSERT_TRUE(dc.DrawText(10, 20, "H", 1));
    int l, t, r, b;
    ASSERT_TRUE(ink_box(bmp.get(), l, t, r, b));
    // The letter lies inside its cell and fills most of it across.
    EXPECT_GE(l, 10);
    EXPECT_LT(r, 10 + ext.cx);
    EXPECT_GE(t, 20);
    EXPECT_LT(b, 20 + ext.cy);
    EXPECT_GE(r - l + 1, ext.cx / 2);
    // Its strokes are solid white; the rest of the bitmap stays black.
    FontMetrics m;
    font_metrics(font.get(), m);
    const uint32_t* stem = bitmap_row(bmp.get(), 20 + m.ascent - 3);
    uint32_t brightest = 0;
    for (int x = l; x <= l + 3; ++x)
        brightest = std::max(brightest, stem[x]);
    EXPECT_GE(brightest, 0xF0F0F0u);
    EXPECT_EQ(brightest & 0xFF, (brightest >> 8) & 0xFF);   // white text stays grey-level
    EXPECT_EQ(bitmap_row(bmp.get(), 5)[5], 0u);

    // The same text in a bottom-up bitmap has the same picture.
    BitmapPtr up(bitmap_create(64, 64));
    dc.SelectBitmap(up.get());
    ASSERT_TRUE(dc.DrawText(10, 20, "H", 1));
    for (int y = 0; y < 64; ++y)
        ASSERT_EQ(0, std::memcmp(bitmap_row(up.get(), y), bitmap_row(bmp.get(), y), 64 * 4)) << y;

    // Opaque mode fills the cell with the back colour; transparent leaves it.
    BitmapPtr bg(bitmap_create(64, 64, BitmapOrder::TopDown));
    bitmap_fill(bg.get(), 0, 0, 64, 64, 0x0000FF);
    dc.SelectBitmap(bg.get());
    dc.SetOpaque(false);
    dc.DrawText(0, 0, " ", 1);
    EXPECT_EQ(bitmap_row(bg.get(), 2)[2], 0x0000FFu);
    dc.SetOpaque(true);
    dc.SetBackColour(0x00FF00);
    dc.DrawText(0, 0, " ", 1);
    EXPECT_EQ(bitmap_row(bg.get(), 2)[2], 0x00FF00u);
    EXPECT_EQ(bitmap_row(bg.get(), ext.cy + 1)[2], 0x0000FFu);

    // Italic slants: the top of an "l" lies to the right of its foot.
    FontPtr italic(font_create("Arial", -40, FONT_WEIGHT_NORMAL, true));
    EXPECT_TRUE(font_choice(italic.get()).italic);
    BitmapPtr slant(bitmap_create(64, 64, BitmapOrder::TopDown));
    dc.SelectBitmap(slant.get());
    dc.SelectFont(italic.get());
    dc.SetBackColour(0);
    dc.DrawText(10, 0, "l", 1);
    ASSERT_TRUE(ink_box(slant.get(), l, t, r, b));
    auto first_ink = [&](int y) {
        for (int x = 0; x < 64; ++x)
            if (bitmap_row(slant.get(), y)[x] & 0x80)
                return x;
        return -1;
    };
    EXPECT_GT(first_ink(t + 1), first_ink(b - 1));

    // Without antialiasing every pixel is either text or background.
    FontDescription sharp;
    sharp.height = -20;
    sharp.quality = FONT_QUALITY_NONANTIALIASED;
    std::strcpy(sharp.face_name, "Arial");
    FontPtr mono(font_create_from(sharp));
    BitmapPtr two(bitmap_create(64, 32, BitmapOrder::TopDown));
    dc.SelectBitmap(two.get());
    dc.SelectFont(mono.get());
    dc.DrawText(2, 2, "Qa", 2);
    int text_pixels = 0;
    for (int i = 0; i < 64 * 32; ++i) {
        ASSERT_TRUE(two->bits[i] == 0 || two->bits[i] == 0xFFFFFF) << i;
        text_pixels += two->bits[i] != 0;
    }
    EXPECT_GT(text_pixels, 30);

    EXPECT_FALSE(TextCanvas().DrawText(0, 0, "x"));
}

TEST(HostFont, TextRunningPastTheBitmapIsClipped)
{
    // Glyphs half outside on every side: nothing is written outside the
    // bitmap (the sanitizer sees to that) and the inside still gets ink.
    FontPtr font(font_create("Tahoma Bold", -48, 0, true));
    ASSERT_TRUE(font);
    BitmapPtr bmp(bitmap_create(30, 20, BitmapOrder::TopDown));
    TextCanvas dc(bmp.get());
    dc.SelectFont(font.get());
    dc.SetOpaque(true);
    dc.SetBackColour(0x202020);
    for (auto [x, y] : {std::pair{-20, -30}, {15, 5}, {-5, 10}, {25, -5}, {-100, -100}, {200, 200}})
        ASSERT_TRUE(dc.DrawText(x, y, "W\xC9g", 3));
    int l, t, r, b;
    ASSERT_TRUE(ink_box(bmp.get(), l, t, r, b));
    EXPECT_EQ(bitmap_row(bmp.get(), 19)[29] & 0xFFFFFF, bitmap_row(bmp.get(), 19)[29]);
    // A long string in a small bitmap.
    std::string all;
    for (int c = 32; c < 256; ++c)
        all += static_cast<char>(c);
    ASSERT_TRUE(dc.DrawText(0, 0, all.c_str(), static_cast<int>(all.size())));
    ASSERT_TRUE(dc.DrawText(3, 15, all.c_str(), -1));
}

TEST(HostFont, TheGamesFontsFitASmallGlyphSheet)
{
    // Codes 32-255 laid out in rows across a 256-pixel sheet, one pixel
    // apart, as glyph textures are built: the default font (12-point bold
    // Arial) and the four flight-screen fonts all end above its bottom.
    auto bottom = [](HostFont* f) {
        int x = 0, y = 0;
        TextExtent e;
        for (int c = 32; c < 256; ++c) {
            const char s[2] = {static_cast<char>(c), 0};
            font_text_extent(f, s, 1, e);
            if (x + e.cx + 1 > 256)
                x = 0, y += e.cy + 1;
            x += e.cx + 1;
        }
        return y + e.cy;
    };
    FontPtr standard(font_create("Arial", -font_mul_div(12, font_logical_dpi(), 72), FONT_WEIGHT_BOLD, false));
    ASSERT_TRUE(standard);
    EXPECT_LE(bottom(standard.get()), 256);
    struct {
        int height, width;
        const char* face;
    } flight[] = {{16, 0, "Tahoma Bold"}, {20, 0, "Tahoma Bold"}, {12, 4, "Arial"}, {18, 6, "Arial"}};
    for (const auto& f : flight) {
        FontDescription d;
        d.height = f.height;
        d.width = f.width;
        d.quality = 2;
        std::snprintf(d.face_name, sizeof d.face_name, "%s", f.face);
        FontPtr font(font_create_from(d));
        ASSERT_TRUE(font);
        EXPECT_LE(bottom(font.get()), 256) << f.face << " " << f.height;
    }
}
