#pragma once
// Readers of TGA and uncompressed BMP files held in memory (the bytes of an
// archive member), row by row into one of the bitmap cache's pixel layouts:
// 8888 (32-bit a << 24 | r << 16 | g << 8 | b), 1555 (16-bit, black is the
// transparent colour), 565 (16-bit) and, for BMP only, 0 (8-bit indices as
// stored).
//
// A row goes through two fixed buffers: the row as stored (run-length rows
// are expanded into it) and an intermediate of four bytes per pixel (red,
// green, blue, alpha after the swap). Rows are therefore at most
// IMAGE_MAX_WIDTH pixels wide; wider images are refused when opened.
//
// The readers never read outside the bytes they were given: every header
// field, colour map, extension area, scan-line table, run-length packet and
// row is checked against the size. A refusal is a false result; Error() then
// names the reason.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The pixel layouts by their names.
constexpr int IMAGE_FORMAT_8888 = 8888;
constexpr int IMAGE_FORMAT_1555 = 1555;
constexpr int IMAGE_FORMAT_565 = 565;
constexpr int IMAGE_FORMAT_INDEX8 = 0;   // BMP only: 8-bit palette indices as stored

constexpr int IMAGE_ROW_BUFFER_BYTES = 4096;
constexpr int IMAGE_MAX_WIDTH = IMAGE_ROW_BUFFER_BYTES / 4;

class ImageReader {
public:
    // Converts count stored pixels of the given depth code (8: palette
    // indices; 15, 16: 5-bit channels, 15 with an alpha bit; 24; 32) into
    // four bytes each. False for any other code.
    bool ConvertRow(const uint8_t* source, uint8_t* intermediate, int depth_code, int count) const;
    // Exchanges the first and third byte of every intermediate pixel
    // (stored blue, green, red becomes red, green, blue).
    static void SwapRedBlue(uint8_t* intermediate, int count);
    // Packs red, green, blue, alpha pixels into the layout; false for an
    // unknown one. destination holds count pixels of that layout.
    static bool PackRow(int format, const uint8_t* intermediate, void* destination, int count);

    // Why the last Open or ReadRow refused ("" after a success).
    const char* Error() const { return error_; }
    // Palette entry i: first, second, third colour byte and alpha.
    const uint8_t* PaletteEntry(int i) const { return palette_[i & 255]; }

protected:
    void ResetImage()
    {
        bytes_ = nullptr;
        size_ = 0;
        std::memset(palette_, 0, sizeof palette_);
        error_ = "";
    }
    bool Fail(const char* why)
    {
        error_ = why;
        return false;
    }

    const uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
    uint8_t palette_[256][4] = {};
    uint8_t stored_[IMAGE_ROW_BUFFER_BYTES];
    uint8_t intermediate_[IMAGE_ROW_BUFFER_BYTES];
    const char* error_ = "";
};

class TgaReader : public ImageReader {
public:
    // Reads the header, the colour map, and the footer and extension area
    // when the file has them. The bytes stay the caller's and must outlive
    // the reader.
    bool Open(const uint8_t* bytes, size_t size);
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Reads row `row` (0 = the top row of the picture) into destination,
    // which holds Width() pixels of the layout.
    bool ReadRow(void* destination, int row, int format);

private:
    bool FindRunLengthRow(int row, size_t& start);
    bool ExpandRunLengthRow(int row, size_t start, int bytes_per_pixel);
    bool SkipPackets(size_t start, int bytes_per_pixel, size_t& next) const;

    uint8_t id_length_ = 0;
    uint8_t colour_map_type_ = 0;
    uint8_t image_type_ = 0;
    uint16_t colour_map_length_ = 0;
    uint8_t colour_map_entry_bits_ = 0;
    int width_ = 0;
    int height_ = 0;
    uint8_t depth_ = 0;
    uint8_t descriptor_ = 0;
    uint32_t scan_line_table_ = 0;   // from the extension area, 0 when none
    size_t data_start_ = 0;
    std::vector<size_t> row_starts_;  // run-length images: 0 = not yet known
    std::vector<uint8_t> colour_map_;
};

class BmpReader : public ImageReader {
public:
    // Reads an uncompressed one-plane 8- or 24-bit bitmap with a 40-byte
    // information header. 8-bit files always carry a 256-entry palette:
    // their pixels start at byte 1,078 whatever the file header says.
    bool Open(const uint8_t* bytes, size_t size);
    int Width() const { return width_; }
    int Height() const { return height_ < 0 ? -height_ : height_; }
    int BitCount() const { return bit_count_; }
    // Reads row `row` (0 = the top row) into destination (Width() pixels of
    // the layout; format 0 copies Width() stored bytes as they are).
    bool ReadRow(void* destination, int row, int format);

private:
    int32_t width_ = 0;
    int32_t height_ = 0;   // negative: the top row is stored first
    uint16_t bit_count_ = 0;
    size_t data_start_ = 0;
    int32_t stride_ = 0;
};
