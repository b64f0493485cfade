/*
 * Builds TGA and BMP files in memory from pixels or palette indices, and writes finished bytes to
 * disk. Each encoder appends headers first and then rows in stored order, bottom row first unless
 * top_down is set, so the output size at any moment is also the file offset of what comes next.
 * tga_encode uses this to record row starts for the scan-line table. Integers go out low byte
 * first, and the layouts match what the TGA and BMP readers expect.
 */
#include "engine/graphics/tga_bmp_writer.h"

#include <cstdio>
#include <cstring>

namespace {

void put16(std::vector<uint8_t>& out, unsigned v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Overwrites four bytes that out must already hold; it does not grow the vector. It serves a field
// whose value is known only after its place has been laid down.
void set32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// One pixel as the TGA stores it.
void tga_pixel(uint32_t argb, int depth, uint8_t* p)
{
    const unsigned a = argb >> 24, r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
    switch (depth) {
    case 8:
        // Grey files keep the red channel alone; green and blue are not looked at.
        p[0] = static_cast<uint8_t>(r);
        break;
    case 16: {
        // Five bits per channel and one for alpha, set from 128 up: opaque red gives 0x7C00 |
        // 0x8000 = 0xFC00, stored as 00 FC.
        const unsigned v = (b >> 3) | (g >> 3) << 5 | (r >> 3) << 10 | (a > 127 ? 0x8000u : 0u);
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        break;
    }
    case 24:
        p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(r);
        break;
    default:
        p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(r);
        p[3] = static_cast<uint8_t>(a);
        break;
    }
}

// Run-length packets of one row; no packet crosses the end of the row.
void tga_rle_row(const std::vector<uint8_t>& row, int width, int bpp, std::vector<uint8_t>& out)
{
    // Compares stored bytes, so two colours that differ only in bits the depth drops count as
    // equal and can share a run.
    auto same = [&](int i, int j) { return std::memcmp(&row[i * bpp], &row[j * bpp], bpp) == 0; };
    int i = 0;
    while (i < width) {
        // A run ends at 128 pixels because the packet byte has seven bits for the count less one.
        // The single-byte pixels A A A B C C become 82 A, 00 B, 81 C.
        int run = 1;
        while (i + run < width && run < 128 && same(i, i + run))
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
            out.insert(out.end(), row.begin() + i * bpp, row.begin() + (i + 1) * bpp);
            i += run;
            continue;
        }
        int raw = 1;
        // Stops before a pixel that equals its successor, so that the pair starts a run packet on
        // the next pass. The i + raw + 1 < width test keeps the comparison inside the row.
        while (i + raw < width && raw < 128 && !(i + raw + 1 < width && same(i + raw, i + raw + 1)))
            ++raw;
        out.push_back(static_cast<uint8_t>(raw - 1));
        out.insert(out.end(), row.begin() + i * bpp, row.begin() + (i + raw) * bpp);
        i += raw;
    }
}

}  // namespace

std::vector<uint8_t> tga_encode(const ImagePixels& image, const TgaWriteOptions& o)
{
    const int bpp = (o.depth + 7) / 8;
    // The header has one byte for the length, so a longer id is cut to 255 bytes; the rest is not
    // written.
    const size_t id_length = o.id.size() > 255 ? 255 : o.id.size();
    std::vector<uint8_t> out(18, 0);
    out[0] = static_cast<uint8_t>(id_length);
    // Type 3 is grey and 2 is true colour; adding 8 gives their run-length forms, 11 and 10.
    out[2] = static_cast<uint8_t>((o.depth == 8 ? 3 : 2) + (o.run_length ? 8 : 0));
    out[12] = static_cast<uint8_t>(image.width), out[13] = static_cast<uint8_t>(image.width >> 8);
    out[14] = static_cast<uint8_t>(image.height), out[15] = static_cast<uint8_t>(image.height >> 8);
    out[16] = static_cast<uint8_t>(o.depth);
    // For 16-bit files the count of 1 makes TgaReader::ReadRow choose depth code 15 and so read
    // the top bit as alpha; with 0 it would take every pixel as opaque.
    const int alpha_bits = o.depth == 32 ? 8 : o.depth == 16 ? 1 : 0;
    out[17] = static_cast<uint8_t>(alpha_bits | (o.top_down ? 0x20 : 0));
    for (size_t i = 0; i < id_length; ++i)
        out.push_back(static_cast<uint8_t>(o.id[i]));

    std::vector<uint32_t> row_starts;
    std::vector<uint8_t> row(static_cast<size_t>(image.width) * bpp);
    for (int s = 0; s < image.height; ++s) {
        const int y = o.top_down ? s : image.height - 1 - s;
        for (int x = 0; x < image.width; ++x)
            tga_pixel(image.at(x, y), o.depth, &row[static_cast<size_t>(x) * bpp]);
        // Taken before the row is appended, and in stored order, which is how FindRunLengthRow
        // indexes the table.
        row_starts.push_back(static_cast<uint32_t>(out.size()));
        if (o.run_length)
            tga_rle_row(row, image.width, bpp, out);
        else
            out.insert(out.end(), row.begin(), row.end());
    }

    if (o.footer) {
        const size_t extension = out.size();
        out.resize(extension + 495, 0);
        out[extension] = 495 & 255, out[extension + 1] = 495 >> 8;   // the area's own size
        if (o.scan_line_table) {
            // At this point out ends with the extension area, so its size is where the table will
            // start. The offset has to be set before the entries are appended.
            set32(out, extension + 490, static_cast<uint32_t>(out.size()));
            for (uint32_t start : row_starts)
                put32(out, start);
        }
        // The footer must be the last 26 bytes: the extension offset, a zero second offset and the
        // signature. sizeof counts the closing zero of the string, which the reader compares too.
        put32(out, static_cast<uint32_t>(extension));
        put32(out, 0);
        const char signature[] = "TRUEVISION-XFILE.";
        out.insert(out.end(), signature, signature + sizeof signature);
    }
    return out;
}

static std::vector<uint8_t> bmp_headers(int width, int height, int bits, bool top_down, size_t pixel_bytes)
{
    // 14 + 40 header bytes, plus 256 palette entries of four bytes in the 8-bit case. The fields
    // below must add up to exactly 54 bytes for this offset to hold.
    const uint32_t offset = bits == 8 ? 1078 : 54;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<uint32_t>(offset + pixel_bytes));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    // The sign carries the row order: a negative height says the top row is stored first.
    put32(out, static_cast<uint32_t>(top_down ? -height : height));
    put16(out, 1);
    put16(out, static_cast<unsigned>(bits));
    put32(out, 0);
    put32(out, static_cast<uint32_t>(pixel_bytes));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, bits == 8 ? 256 : 0);
    put32(out, 0);
    return out;
}

std::vector<uint8_t> bmp_encode_24(const ImagePixels& image, bool top_down)
{
    // Rounds the row up to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
    const size_t stride = (3 * static_cast<size_t>(image.width) + 3) & ~size_t(3);
    std::vector<uint8_t> out = bmp_headers(image.width, image.height, 24, top_down, stride * image.height);
    for (int s = 0; s < image.height; ++s) {
        const int y = top_down ? s : image.height - 1 - s;
        const size_t start = out.size();
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.at(x, y);
            out.push_back(static_cast<uint8_t>(p));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p >> 16));
        }
        // Fills the row with zeros up to the stride, as the reader steps from row to row by that
        // amount.
        out.resize(start + stride, 0);
    }
    return out;
}

std::vector<uint8_t> bmp_encode_8(int width, int height, const std::vector<uint8_t>& indices,
                                  const std::vector<uint32_t>& palette, bool top_down)
{
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t(3);
    std::vector<uint8_t> out = bmp_headers(width, height, 8, top_down, stride * height);
    for (int i = 0; i < 256; ++i)
        put32(out, i < static_cast<int>(palette.size()) ? palette[i] & 0xFFFFFF : 0);
    for (int s = 0; s < height; ++s) {
        const int y = top_down ? s : height - 1 - s;
        const size_t start = out.size();
        const size_t from = static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x)
            out.push_back(from + x < indices.size() ? indices[from + x] : 0);
        out.resize(start + stride, 0);
    }
    return out;
}

bool image_write_file(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // Writing beside the target and renaming at the end means that a failed or short write leaves
    // an existing file at path as it was.
    const std::string temp = path + ".new";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so its result counts as well. fclose
    // stands first in the expression so that it also runs after a failed fwrite.
    ok = std::fclose(f) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
