#pragma once
// Fonts and text drawn into 32-bit bitmaps.
//
// Every face name maps to one of the shipped faces (DejaVu Sans, Serif and
// Sans Mono, regular and bold): names of fixed-pitch faces ("Courier",
// "Lucida Console", ... or any name with "Mono") to Sans Mono, names of serif
// faces ("Times", "Georgia", ... or "Serif" without "Sans") to Serif, every
// other name ("Arial", "Tahoma", ...) to Sans. "Bold" (or "Black", "Heavy",
// "Demi") in the name or a weight of 600 and more picks the bold face;
// "Italic" or "Oblique" in the name or the italic flag slants the glyphs.
// The face files are found in "fonts/" of the working folder, else in the
// system's DejaVu folder.
//
// Text is 8-bit: codes 0-255 are Windows-1252 characters. The screen counts
// 96 logical pixels per inch. Sizes follow the usual rules of the system's
// font record: a negative height is the character (em) height in pixels, a
// positive one the cell height (ascent + descent), 0 a default cell of 16.

#include <cstdint>
#include <string>

#include "host/font/bitmap.h"

constexpr int FONT_WEIGHT_NORMAL = 400;
constexpr int FONT_WEIGHT_BOLD = 700;
constexpr uint8_t FONT_QUALITY_NONANTIALIASED = 3;   // glyphs without grey edges
constexpr uint8_t FONT_QUALITY_ANTIALIASED = 4;
constexpr uint8_t FONT_PITCH_FIXED = 1;
constexpr uint8_t FONT_FAMILY_ROMAN = 0x10;
constexpr uint8_t FONT_FAMILY_MODERN = 0x30;

// A font description in the layout of the system's font record.
struct FontDescription {
    int32_t height = 0;
    int32_t width = 0;          // average character width in pixels; 0: the face's own
    int32_t escapement = 0;     // not used
    int32_t orientation = 0;    // not used
    int32_t weight = 0;         // 0: normal
    uint8_t italic = 0;
    uint8_t underline = 0;      // not used
    uint8_t strike_out = 0;     // not used
    uint8_t char_set = 1;       // every set is drawn as Windows-1252
    uint8_t out_precision = 0;  // not used
    uint8_t clip_precision = 0; // not used
    uint8_t quality = 0;        // FONT_QUALITY_NONANTIALIASED: no grey edges
    uint8_t pitch_and_family = 0;  // used only when the face name is empty
    char face_name[32] = {};
};

// Which shipped face a request gets.
struct FontChoice {
    const char* file = "";      // e.g. "DejaVuSans-Bold.ttf"
    bool bold = false;
    bool italic = false;        // slanted (the shipped faces have no italics)
    bool fixed_pitch = false;
};
FontChoice font_choose(const char* face_name, int weight, bool italic, uint8_t pitch_and_family = 0);

// The real path of a shipped face file: "fonts/<file>" in the working
// folder, else the system folder; false when neither has it.
bool font_find_file(const char* file, std::string& path);

// The Unicode character of a Windows-1252 code (the five unassigned codes
// stay as they are).
uint32_t font_codepoint(uint8_t code);

// Logical pixels per inch of the screen and of every bitmap: 96.
int font_logical_dpi();
// a × b ÷ c with a 64-bit product, rounded to the nearest integer (halves
// away from zero); -1 when c is 0 or the result does not fit in 32 bits.
int32_t font_mul_div(int32_t a, int32_t b, int32_t c);

class HostFont;

// A font by face name, height (as above), weight and italic flag,
// antialiased. Null when no face file can be read; font_last_error() then
// says which file and what is wrong with it, in a sentence of its own.
HostFont* font_create(const char* face_name, int height, int weight, bool italic);
HostFont* font_create_from(const FontDescription& description);
// Why the last font_create could not make its font ("" when it could).
const char* font_last_error();
// Drops the face files read so far, so that the next font reads its file
// afresh (tests that change a face file between fonts). Only while no font
// made from them is alive.
void font_forget_files();
void font_delete(HostFont* font);   // null is allowed

struct FontMetrics {
    int height = 0;            // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internal_leading = 0;  // height - pixels per em
    int external_leading = 0;
    int average_width = 0;
    int max_width = 0;
    int pixels_per_em = 0;
};
bool font_metrics(const HostFont* font, FontMetrics& out);
FontChoice font_choice(const HostFont* font);

struct TextExtent {
    int cx = 0;   // sum of the characters' advances
    int cy = 0;   // the font's height
};
// The extent of the first `length` bytes of the text (-1: up to its zero).
bool font_text_extent(const HostFont* font, const char* text, int length, TextExtent& out);

// Draws text into a bitmap with the selected font, the top-left corner of
// the text's cell at (x, y). Colours are pixel values 0x00RRGGBB; a glyph's
// edge pixels mix the text colour with what is under them. In opaque mode the
// text's cell is filled with the back colour first. Everything outside the
// bitmap is clipped: nothing is ever written outside it.
class TextCanvas {
public:
    explicit TextCanvas(HostBitmap* target = nullptr) : target_(target) {}

    HostBitmap* SelectBitmap(HostBitmap* target);   // returns the previous one
    HostFont* SelectFont(HostFont* font);           // returns the previous one
    void SetTextColour(uint32_t rgb) { text_ = rgb & 0xFFFFFF; }
    void SetBackColour(uint32_t rgb) { back_ = rgb & 0xFFFFFF; }
    void SetOpaque(bool opaque) { opaque_ = opaque; }

    bool GetTextExtent(const char* text, int length, TextExtent& out) const;
    // False without a font or a bitmap.
    bool DrawText(int x, int y, const char* text, int length = -1);

private:
    HostBitmap* target_ = nullptr;
    HostFont* font_ = nullptr;
    uint32_t text_ = 0xFFFFFF;
    uint32_t back_ = 0;
    bool opaque_ = false;
};
