/*
 * Turns a face name and size into a scaled FreeType face, measures text with it and blends text
 * into a bitmap. font_create_from picks a font file by words in the name, takes its bytes from a
 * cache, works out the scale and cell metrics, and returns a HostFont that the caller must delete.
 * TextCanvas draws with the selected font and bitmap, code by code, through Render and Advance,
 * which share the face's one glyph slot and a table of advances. The library, cache and last error
 * are shared by all fonts and have no locking.
 */
#include "host/font/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Larger sizes are drawn at this size (a glyph bitmap of a few megabytes).
constexpr int FONT_MAX_PIXELS_PER_EM = 2048;

// The trailing slash matters: file names are appended directly.
const char* const SYSTEM_FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/";

// Windows-1252 codes 0x80..0x9F; 0 where the code page has no character.
const uint16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The FreeType library and the bytes of every face file read, kept for the
// life of the program (faces are made from them in memory).
struct FontLibrary {
    FT_Library library = nullptr;
    // Set once FT_Init_FreeType has failed, so that later calls do not try again.
    bool failed = false;
    std::map<std::string, std::vector<uint8_t>> files;

    ~FontLibrary()
    {
        // The body of the destructor runs before the members are destroyed, so the library is shut
        // down while the bytes in files still exist. A HostFont has to be deleted before this
        // point, since its own destructor calls into the library.
        if (library)
            FT_Done_FreeType(library);
    }
};

FontLibrary& font_library()
{
    static FontLibrary lib;
    if (!lib.library && !lib.failed && FT_Init_FreeType(&lib.library) != 0) {
        lib.library = nullptr;
        lib.failed = true;
    }
    return lib;
}

std::string& last_error()
{
    static std::string text;
    return text;
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Whether every table of a TrueType or OpenType file lies within its bytes:
// FreeType opens a cut file and then draws its glyphs as nothing.
bool tables_fit(const std::vector<uint8_t>& b)
{
    // The file header takes 12 bytes, with the number of tables in bytes 4 and 5, and one 16-byte
    // record per table follows. With 19 tables the directory ends at 12 + 19 x 16 = 316, and a
    // shorter file is refused before any record is read.
    if (b.size() < 12)
        return false;
    const size_t tables = size_t(b[4]) << 8 | b[5];
    if (12 + tables * 16 > b.size())
        return false;
    for (size_t i = 0; i < tables; ++i) {
        const uint8_t* record = b.data() + 12 + i * 16;
        // Offset (record byte 8) and length (byte 12) are added in 64 bits: 0xFFFFFFF0 + 0x20
        // would wrap to 0x10 in 32 bits and pass the test.
        const uint64_t end = uint64_t(be32(record + 8)) + be32(record + 12);
        if (end > b.size())
            return false;
    }
    return true;
}

// Returns the bytes of a face file, read on the first request and found in the cache afterwards.
// FT_New_Memory_Face does not copy them, so an entry must outlive the faces made from it; the map
// keeps its entries in place when others are added. Failures set the last error and are not
// cached, so the next request looks at the disk again.
const std::vector<uint8_t>* face_bytes(const char* file)
{
    FontLibrary& lib = font_library();
    auto it = lib.files.find(file);
    if (it != lib.files.end())
        return &it->second;
    std::string path;
    if (!font_find_file(file, path)) {
        last_error() = std::string("Font file ") + file + " is neither in fonts/ nor in " + SYSTEM_FONT_FOLDER;
        return nullptr;
    }
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        last_error() = "Font file " + path + " cannot be opened: " + std::strerror(errno);
        return nullptr;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    if (!tables_fit(bytes)) {
        last_error() = "Font file " + path + " is damaged: its tables run past its " +
                       std::to_string(bytes.size()) + " bytes";
        return nullptr;
    }
    return &lib.files.emplace(file, std::move(bytes)).first->second;
}

// A plain substring test that minds case: font_choose lowers the name first, so the words it
// passes must be lower case.
bool has_word(const std::string& name, const char* word)
{
    return name.find(word) != std::string::npos;
}

// Rounds to the nearest whole number, halves upward: 2.5 gives 3 and -2.5 gives -2.
int round_div(double v)
{
    return static_cast<int>(std::floor(v + 0.5));
}

}  // namespace

// ---------------------------------------------------------------------------
// Names, files, codes
// ---------------------------------------------------------------------------

FontChoice font_choose(const char* face_name, int weight, bool italic, uint8_t pitch_and_family)
{
    std::string name;
    for (const char* p = face_name ? face_name : ""; *p; ++p)
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));

    // The order of the tests decides names that match twice: "DejaVu Sans Mono" is caught by
    // "mono" first, and "MS Sans Serif" stays SANS because "sans" rules out the "serif" match. The
    // pitch and family bits count only when the name is empty.
    enum { SANS, SERIF, MONO } family = SANS;
    if (name.empty()) {
        if ((pitch_and_family & 3) == FONT_PITCH_FIXED || (pitch_and_family & 0xF0) == FONT_FAMILY_MODERN)
            family = MONO;
        else if ((pitch_and_family & 0xF0) == FONT_FAMILY_ROMAN)
            family = SERIF;
    } else if (has_word(name, "mono") || has_word(name, "courier") || has_word(name, "console") ||
               has_word(name, "fixedsys") || has_word(name, "terminal") || has_word(name, "typewriter")) {
        family = MONO;
    } else if ((has_word(name, "serif") && !has_word(name, "sans")) || has_word(name, "times") ||
               has_word(name, "georgia") || has_word(name, "garamond") || has_word(name, "palatino") ||
               has_word(name, "roman") || has_word(name, "antiqua") || has_word(name, "century") ||
               has_word(name, "cambria")) {
        family = SERIF;
    }

    FontChoice c;
    c.bold = weight >= 600 || has_word(name, "bold") || has_word(name, "black") || has_word(name, "heavy") ||
             has_word(name, "demi");
    // There is no italic file in the table below; the flag makes Render slant the upright glyph.
    c.italic = italic || has_word(name, "italic") || has_word(name, "oblique");
    c.fixed_pitch = family == MONO;
    // The rows follow the order of the enum above: SANS, SERIF, MONO.
    static const char* const FILES[3][2] = {{"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
                                            {"DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf"},
                                            {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"}};
    c.file = FILES[family][c.bold ? 1 : 0];
    return c;
}

// Looks in fonts/ under the working directory first, so a file there takes precedence over the
// system's copy. A name with a slash is refused, which keeps the search inside the two folders;
// path is left as it was when nothing is found.
bool font_find_file(const char* file, std::string& path)
{
    if (!file || !*file || std::strchr(file, '/'))
        return false;
    struct stat st;
    for (const std::string& candidate : {std::string("fonts/") + file, std::string(SYSTEM_FONT_FOLDER) + file}) {
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            path = candidate;
            return true;
        }
    }
    return false;
}

uint32_t font_codepoint(uint8_t code)
{
    // Code 0x80 becomes 0x20AC. Code 0x81 has no entry and is passed through unchanged, as are the
    // codes outside this range, where Windows-1252 agrees with Unicode.
    if (code >= 0x80 && code <= 0x9F && CP1252_HIGH[code - 0x80] != 0)
        return CP1252_HIGH[code - 0x80];
    return code;
}

int font_logical_dpi()
{
    return 96;
}

// a x b / c with a 64-bit product, rounded to nearest: 5 x 3 / 2 gives (15 + 1) / 2 = 8, and -5 x
// 3 / 2 gives -8. A zero divisor or a result outside 32 bits returns -1, which a caller cannot
// tell from a true result of -1.
int32_t font_mul_div(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t p = static_cast<int64_t>(a) * b;
    const int64_t d = c;
    // Halves away from zero.
    const bool negative = (p < 0) != (d < 0);
    // Working on magnitudes makes the added half divisor push both signs away from zero; the sign
    // is put back afterwards.
    const int64_t ap = p < 0 ? -p : p, ad = d < 0 ? -d : d;
    int64_t q = (ap + ad / 2) / ad;
    if (negative)
        q = -q;
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int32_t>(q);
}

// ---------------------------------------------------------------------------
// Fonts
// ---------------------------------------------------------------------------

class HostFont {
public:
    // Owned by the font, but it reads its data from the bytes cached in FontLibrary.
    FT_Face face = nullptr;
    FontChoice choice;
    FontMetrics metrics;
    bool antialiased = true;
    int advance[256];   // -1 until measured
    int glyph_limit = 0;  // the widest and tallest glyph drawn, in pixels

    ~HostFont()
    {
        if (face)
            FT_Done_Face(face);
    }

    // Loads and renders the glyph of a code into the face's glyph slot.
    bool Render(uint8_t code)
    {
        const FT_UInt index = FT_Get_Char_Index(face, font_codepoint(code));
        // Advance uses the same flags, so hinting affects measured and drawn widths alike.
        const FT_Int32 flags = antialiased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
        if (FT_Load_Glyph(face, index, flags) != 0)
            return false;
        if (choice.italic)
            FT_GlyphSlot_Oblique(face->glyph);
        // A glyph many ems across (only a damaged face has one) would take a
        // bitmap of gigabytes and minutes to fill: it is drawn as nothing.
        if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            FT_BBox box;
            FT_Outline_Get_CBox(&face->glyph->outline, &box);
            // Outline boxes are in 1/64 pixel, hence the factor of 64 on a limit held in pixels.
            const int64_t limit = int64_t(glyph_limit) * 64;
            if (int64_t(box.xMax) - box.xMin > limit || int64_t(box.yMax) - box.yMin > limit)
                return false;
        }
        // A glyph that the face supplies as a ready bitmap needs no rendering.
        if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
            FT_Render_Glyph(face->glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
            return false;
        if (advance[code] < 0)
            advance[code] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        return true;
    }

    // Width of a code in whole pixels, measured once and then kept. FreeType gives 1/64 pixels:
    // 462 becomes (462 + 32) >> 6 = 7. A glyph that cannot be loaded is stored as 0 and not tried
    // again. A first measurement replaces what the face's glyph slot held.
    int Advance(uint8_t code)
    {
        if (advance[code] < 0) {
            const FT_UInt index = FT_Get_Char_Index(face, font_codepoint(code));
            const FT_Int32 flags = antialiased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO;
            advance[code] = FT_Load_Glyph(face, index, flags) == 0
                                ? static_cast<int>((face->glyph->advance.x + 32) >> 6)
                                : 0;
        }
        return advance[code];
    }
};

HostFont* font_create_from(const FontDescription& d)
{
    // One byte longer than the field, so the name ends in a zero even when it fills the field
    // completely.
    char face_name[sizeof d.face_name + 1] = {};
    std::memcpy(face_name, d.face_name, sizeof d.face_name);
    const FontChoice choice = font_choose(face_name, d.weight, d.italic != 0, d.pitch_and_family);
    FontLibrary& lib = font_library();
    last_error().clear();
    if (!lib.library) {
        last_error() = "The font library cannot be started";
        return nullptr;
    }
    const std::vector<uint8_t>* bytes = face_bytes(choice.file);
    if (!bytes)
        return nullptr;
    // Held by unique_ptr so that each early return below also releases the face through ~HostFont.
    auto font = std::make_unique<HostFont>();
    if (const FT_Error e = FT_New_Memory_Face(lib.library, bytes->data(), static_cast<FT_Long>(bytes->size()), 0,
                                              &font->face)) {
        // The destructor must not pass a face that was never opened to FT_Done_Face.
        font->face = nullptr;
        last_error() = std::string("Font file ") + choice.file + " is no font the font library reads (error " +
                       std::to_string(e) + ")";
        return nullptr;
    }
    FT_Face face = font->face;
    font->choice = choice;
    font->antialiased = d.quality != FONT_QUALITY_NONANTIALIASED;
    for (int& a : font->advance)
        a = -1;

    // The cell of the face from its OS/2 metrics, else from its own.
    const double units = face->units_per_EM ? face->units_per_EM : 2048;
    // FreeType counts the descender as negative below the baseline, so its sign is turned to give
    // a positive depth. Half an em stands in for the average width until OS/2 supplies one.
    double win_ascent = face->ascender, win_descent = -face->descender, avg_width = units / 2;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            win_ascent = os2->usWinAscent;
            win_descent = os2->usWinDescent;
        }
        if (os2->xAvgCharWidth > 0)
            avg_width = os2->xAvgCharWidth;
    }
    // A positive height is that of the whole cell, a negative one that of the em square, and 0
    // means a cell of 16. INT32_MIN is replaced because its negation does not fit an int.
    int height = d.height == 0 ? 16 : d.height;
    if (height == INT32_MIN)
        height = -FONT_MAX_PIXELS_PER_EM;
    // A cell of no height (a damaged face: no OS/2 metrics and a zero ascender
    // and descender) is taken as the em square.
    const double cell = win_ascent + win_descent > 0 ? win_ascent + win_descent : units;
    // With 2048 units per em, ascent 1901 and descent 483, a cell height of 16 gives 16 x 2048 /
    // 2384 = 13.7, so 14 pixels per em; a height of -16 gives 16 directly.
    int ppem = height < 0 ? -height : round_div(height * units / cell);
    ppem = ppem < 1 ? 1 : ppem > FONT_MAX_PIXELS_PER_EM ? FONT_MAX_PIXELS_PER_EM : ppem;

    // A width narrows or widens the glyphs so that the average character
    // has that width.
    double x_ppem = ppem;
    const double natural_average = avg_width * ppem / units;
    // If the average character is 7 pixels wide at 14 pixels per em, a requested width of 14 gives
    // a horizontal scale of 14 x (14 / 7) = 28, while the vertical scale stays 14.
    if (d.width > 0 && natural_average > 0)
        x_ppem = ppem * (d.width / natural_average);
    if (x_ppem < 1)
        x_ppem = 1;
    if (x_ppem > FONT_MAX_PIXELS_PER_EM)
        x_ppem = FONT_MAX_PIXELS_PER_EM;
    // Sizes are in 1/64 point, and at 72 dots per inch a point is one pixel, so pixels x 64 is the
    // value to pass.
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(x_ppem * 64)), ppem * 64, 72, 72) != 0) {
        last_error() = std::string("Font file ") + choice.file + " cannot be set to " + std::to_string(ppem) +
                       " pixels";
        return nullptr;
    }

    // Four ems of the larger scale and a margin: room for any real glyph.
    font->glyph_limit = 4 * static_cast<int>(std::ceil(x_ppem > ppem ? x_ppem : ppem)) + 64;

    FontMetrics& m = font->metrics;
    m.pixels_per_em = ppem;
    // Ascent and descent are rounded separately and the height is their sum, so it can differ from
    // the requested cell by a pixel. In the example of 14 pixels per em they come to 13 and 3, a
    // height of 16 with an internal leading of 2.
    m.ascent = round_div(win_ascent * ppem / units);
    m.descent = round_div(win_descent * ppem / units);
    m.height = m.ascent + m.descent;
    m.internal_leading = m.height - ppem;
    // Line spacing beyond the cell; a face whose lines are closer than its cell reports 0.
    const int gap = round_div((face->height - (win_ascent + win_descent)) * ppem / units);
    m.external_leading = gap > 0 ? gap : 0;
    m.average_width = d.width > 0 ? d.width : round_div(natural_average);
    m.max_width = round_div(static_cast<double>(face->max_advance_width) * x_ppem / units);
    // Ownership passes to the caller, who ends it with font_delete.
    return font.release();
}

// The pointer refers to the shared string, so it holds only until the next font creation clears or
// rewrites it.
const char* font_last_error() { return last_error().c_str(); }

// Living fonts still read the cached bytes through their faces, so call this only when no HostFont
// exists.
void font_forget_files() { font_library().files.clear(); }

HostFont* font_create(const char* face_name, int height, int weight, bool italic)
{
    FontDescription d;
    d.height = height;
    d.weight = weight;
    d.italic = italic ? 1 : 0;
    d.quality = FONT_QUALITY_ANTIALIASED;
    if (face_name)
        std::snprintf(d.face_name, sizeof d.face_name, "%s", face_name);
    return font_create_from(d);
}

void font_delete(HostFont* font)
{
    delete font;
}

bool font_metrics(const HostFont* font, FontMetrics& out)
{
    if (!font)
        return false;
    out = font->metrics;
    return true;
}

FontChoice font_choice(const HostFont* font)
{
    return font ? font->choice : FontChoice();
}

// Adds up the single advances, without kerning, just as DrawText moves its pen. A negative length
// means the text ends at its zero byte. Empty text succeeds with width 0 and the full cell height.
bool font_text_extent(const HostFont* font, const char* text, int length, TextExtent& out)
{
    if (!font || !text)
        return false;
    auto* f = const_cast<HostFont*>(font);   // the advance cache only
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    int width = 0;
    for (size_t i = 0; i < n; ++i)
        width += f->Advance(static_cast<uint8_t>(text[i]));
    out.cx = width;
    out.cy = font->metrics.height;
    return true;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

HostBitmap* TextCanvas::SelectBitmap(HostBitmap* target)
{
    // Nothing is freed here; the previous selection goes back to the caller, who can select it
    // again later.
    HostBitmap* old = target_;
    target_ = target;
    return old;
}

HostFont* TextCanvas::SelectFont(HostFont* font)
{
    HostFont* old = font_;
    font_ = font;
    return old;
}

bool TextCanvas::GetTextExtent(const char* text, int length, TextExtent& out) const
{
    return font_text_extent(font_, text, length, out);
}

namespace {

// Blends the three colour bytes one by one; coverage 0 gives under and 255 gives over exactly. The
// 127 takes the sign of the difference, so the truncating division rounds to nearest: from 0 to
// 255 at coverage 128 it is (32640 + 127) / 255 = 128. The top byte of the result is 0.
uint32_t mix(uint32_t under, uint32_t over, unsigned coverage)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int u = (under >> shift) & 255, o = (over >> shift) & 255;
        const int v = u + ((o - u) * static_cast<int>(coverage) + (o >= u ? 127 : -127)) / 255;
        out |= static_cast<uint32_t>(v) << shift;
    }
    return out;
}

}  // namespace

bool TextCanvas::DrawText(int x, int y, const char* text, int length)
{
    if (!font_ || !target_ || !target_->bits || !text)
        return false;
    TextExtent extent;
    font_text_extent(font_, text, length, extent);
    // The background of the whole text is laid down before any glyph, so a glyph reaching into its
    // neighbour's cell is not painted over.
    if (opaque_)
        bitmap_fill(target_, x, y, x + extent.cx, y + extent.cy, back_);
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    const int baseline = y + font_->metrics.ascent;
    int pen = x;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t code = static_cast<uint8_t>(text[i]);
        // A code that cannot be drawn still moves the pen by its advance, which keeps the rest of
        // the text where the extent puts it.
        if (!font_->Render(code)) {
            pen += font_->Advance(code);
            continue;
        }
        const FT_GlyphSlot slot = font_->face->glyph;
        const FT_Bitmap& g = slot->bitmap;
        // bitmap_top counts upward from the baseline to the glyph's first row: with y 10 and
        // ascent 13 the baseline is 23, and a bitmap_top of 11 starts the glyph at row 12.
        const int left = pen + slot->bitmap_left, top = baseline - slot->bitmap_top;
        for (unsigned gy = 0; gy < g.rows; ++gy) {
            // Rows and columns outside the bitmap are skipped.
            uint32_t* row = bitmap_row(target_, top + static_cast<int>(gy));
            if (!row)
                continue;
            // The pitch is signed, so the offset is computed in a signed type.
            const uint8_t* src = g.buffer + static_cast<ptrdiff_t>(gy) * g.pitch;
            for (unsigned gx = 0; gx < g.width; ++gx) {
                const int px = left + static_cast<int>(gx);
                if (px < 0 || px >= target_->width)
                    continue;
                unsigned coverage;
                // One-bit glyphs hold eight pixels a byte, leftmost in the highest bit: column 10
                // is bit 5 of byte 1. They become coverage 0 or 255, so both kinds share the blend
                // below.
                if (g.pixel_mode == FT_PIXEL_MODE_MONO)
                    coverage = (src[gx >> 3] >> (7 - (gx & 7))) & 1 ? 255 : 0;
                else
                    coverage = src[gx];
                if (coverage)
                    row[px] = mix(row[px] & 0xFFFFFF, text_, coverage);
            }
        }
        // Render has already stored this advance, so the call normally just reads the table.
        pen += font_->Advance(code);
    }
    return true;
}
