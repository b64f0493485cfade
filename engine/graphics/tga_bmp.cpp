/*
 * Decodes TGA and BMP images from bytes the caller owns, one row at a time. Open checks the header
 * and the sizes it implies, fills the palette and sets bytes_ only once nothing can fail, so
 * ReadRow refuses after a failed Open. ReadRow maps the picture row to a stored row, then runs
 * ConvertRow, SwapRedBlue where blue is stored first, and PackRow. Run-length TGA rows have no
 * fixed position, so row_starts_ collects their starts as they are found. The row buffers and
 * error_ belong to the reader, so one reader serves one call at a time.
 */
#include "engine/graphics/tga_bmp.h"

#include <cstring>

namespace {

// Integers in both formats are little-endian. Building them from bytes gives the same value on
// every host and needs no alignment: bytes 34 12 (hex) give 0x1234.
uint16_t le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p)
{
    // Each byte is widened to 32 unsigned bits before its shift; as a plain int, a top byte of 128
    // or more would not fit once shifted by 24.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Seventeen characters and a closing zero, which Open compares as well.
const uint8_t TGA_SIGNATURE[18] = {'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                                   'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
constexpr size_t TGA_HEADER = 18;
// Four bytes of extension-area offset, four of a second offset that Open does not read, then the
// 18 signature bytes.
constexpr size_t TGA_FOOTER = 26;
constexpr size_t TGA_EXTENSION = 495;
// The 14-byte file header and the 40-byte information header. With 256 palette entries of four
// bytes, 8-bit pixels start at 54 + 1024 = 1078.
constexpr size_t BMP_HEADERS = 14 + 40;
constexpr size_t BMP_PALETTE = 1024;

// These are the depths ConvertRow has a case for. Open can work out a minimum pixel size only for
// them; a file of another depth can still open, and ReadRow then refuses it.
bool supported_depth(int depth)
{
    return depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared row conversion
// ---------------------------------------------------------------------------

bool ImageReader::ConvertRow(const uint8_t* source, uint8_t* intermediate, int depth_code,
                             int count) const
{
    // The colour bytes come out in the order they were stored, so the caller decides whether
    // SwapRedBlue must follow. Nothing here checks count: the callers pass a width that Open has
    // limited to IMAGE_MAX_WIDTH, which is what fits the buffers.
    switch (depth_code) {
    case 8:
        for (int i = 0; i < count; ++i) {
            const uint8_t* e = palette_[source[i]];
            intermediate[4 * i] = e[0];
            intermediate[4 * i + 1] = e[1];
            intermediate[4 * i + 2] = e[2];
            intermediate[4 * i + 3] = 255;
        }
        return true;
    case 15:
    case 16:
        for (int i = 0; i < count; ++i) {
            const unsigned v = le16(source + 2 * i);
            uint8_t* o = intermediate + 4 * i;
            // Each 5-bit channel widened to 8 bits by repeating its top bits.
            o[0] = static_cast<uint8_t>((v & 31) << 3 | ((v >> 2) & 7));
            // Repeating the top three bits makes the range reach both ends: 31 becomes 248 + 7 =
            // 255, 16 becomes 128 + 4 = 132, and 0 stays 0.
            o[1] = static_cast<uint8_t>(((v >> 5) & 31) << 3 | ((v >> 7) & 7));
            o[2] = static_cast<uint8_t>(((v >> 10) & 31) << 3 | ((v >> 12) & 7));
            // The condition groups as (code is 16 or top bit set) ? 255 : 0, so the top bit
            // matters only for code 15.
            o[3] = depth_code == 16 || (v & 0x8000) ? 255 : 0;
        }
        return true;
    case 24:
        for (int i = 0; i < count; ++i) {
            intermediate[4 * i] = source[3 * i];
            intermediate[4 * i + 1] = source[3 * i + 1];
            intermediate[4 * i + 2] = source[3 * i + 2];
            intermediate[4 * i + 3] = 255;
        }
        return true;
    case 32:
        std::memcpy(intermediate, source, static_cast<size_t>(count) * 4);
        return true;
    default:
        return false;
    }
}

void ImageReader::SwapRedBlue(uint8_t* intermediate, int count)
{
    // Green and alpha stay in place, and a second call undoes the first.
    for (int i = 0; i < count; ++i) {
        uint8_t* p = intermediate + 4 * i;
        const uint8_t t = p[0];
        p[0] = p[2];
        p[2] = t;
    }
}

bool ImageReader::PackRow(int format, const uint8_t* intermediate, void* destination, int count)
{
    // Expects red in the first byte, so any swap must already be done. An unknown format returns
    // before anything is written. IMAGE_FORMAT_INDEX8 counts as unknown here, which is why a TGA
    // row cannot be read in that layout.
    uint8_t* out = static_cast<uint8_t*>(destination);
    switch (format) {
    case IMAGE_FORMAT_565:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = intermediate + 4 * i;
            // Alpha is dropped and green keeps six bits: (255, 128, 0) gives 31 << 11 | 32 << 5 |
            // 0 = 0xFC00.
            put16(out + 2 * i, static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3)));
        }
        return true;
    case IMAGE_FORMAT_1555:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = intermediate + 4 * i;
            // The alpha bit is left out at first so that the zero test below sees the colour
            // channels alone. Opaque red (255, 0, 0) gives 0x7C00, then 0xFC00 with the bit.
            unsigned v = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3);
            // Black is the transparent colour: it loses its alpha bit.
            if (v != 0 && p[3] > 127)
                v |= 0x8000;
            put16(out + 2 * i, static_cast<uint16_t>(v));
        }
        return true;
    case IMAGE_FORMAT_8888:
        for (int i = 0; i < count; ++i) {
            const uint8_t* p = intermediate + 4 * i;
            // Blue goes first so that the four bytes, read as a little-endian word, are a << 24 |
            // r << 16 | g << 8 | b.
            out[4 * i] = p[2];
            out[4 * i + 1] = p[1];
            out[4 * i + 2] = p[0];
            out[4 * i + 3] = p[3];
        }
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// TGA
// ---------------------------------------------------------------------------

bool TgaReader::Open(const uint8_t* bytes, size_t size)
{
    ResetImage();
    id_length_ = colour_map_type_ = image_type_ = colour_map_entry_bits_ = depth_ = descriptor_ = 0;
    colour_map_length_ = 0;
    width_ = height_ = 0;
    scan_line_table_ = 0;
    data_start_ = 0;
    // FindRunLengthRow takes a non-empty list as belonging to the open file, so starts left from
    // an earlier one would point into the wrong bytes.
    row_starts_.clear();
    colour_map_.clear();
    if (!bytes)
        return Fail("no file bytes");
    if (size < TGA_HEADER)
        return Fail("shorter than a TGA header");

    // The TGA 2.0 footer and, through it, the extension area.
    if (size >= TGA_HEADER + TGA_FOOTER &&
        std::memcmp(bytes + size - sizeof TGA_SIGNATURE, TGA_SIGNATURE, sizeof TGA_SIGNATURE) == 0) {
        const uint32_t extension = le32(bytes + size - TGA_FOOTER);
        if (extension != 0) {
            // Testing extension > size first keeps the subtraction from wrapping. With 495 bytes
            // present, the four-byte read at 490 lies inside the file.
            if (extension > size || size - extension < TGA_EXTENSION)
                return Fail("extension area outside the file");
            scan_line_table_ = le32(bytes + extension + 490);
        }
    }

    id_length_ = bytes[0];
    colour_map_type_ = bytes[1];
    image_type_ = bytes[2];
    colour_map_length_ = le16(bytes + 5);
    colour_map_entry_bits_ = bytes[7];
    width_ = le16(bytes + 12);
    height_ = le16(bytes + 14);
    depth_ = bytes[16];
    descriptor_ = bytes[17];
    if (width_ > IMAGE_MAX_WIDTH)
        return Fail("wider than 1,024 pixels");
    data_start_ = TGA_HEADER + id_length_;
    // From here on data_start_ is at most size, which the later size - data_start_ subtractions
    // rely on.
    if (data_start_ > size)
        return Fail("image id past the end of the file");

    // A file with a colour map opens and its entries can be seen through PaletteEntry, but ReadRow
    // refuses its rows.
    if (colour_map_type_ == 1 || colour_map_type_ == 9) {
        // Entries take whole bytes: 15 bits need (15 + 7) / 8 = 2, so 256 such entries fill 512
        // bytes.
        const size_t entry_bytes = (colour_map_entry_bits_ + 7u) / 8u;
        const size_t map_bytes = colour_map_length_ * entry_bytes;
        if (map_bytes > size - data_start_)
            return Fail("colour map past the end of the file");
        colour_map_.assign(bytes + data_start_, bytes + data_start_ + map_bytes);
        // palette_ has 256 entries while the header can claim up to 65,535. The full map stays in
        // colour_map_, and data_start_ must move past all of it, not just the part used.
        const int entries = colour_map_length_ < 256 ? colour_map_length_ : 256;
        for (int i = 0; i < entries; ++i) {
            const uint8_t* e = colour_map_.data() + i * entry_bytes;
            uint8_t* p = palette_[i];
            if (entry_bytes == 2) {
                const unsigned v = le16(e);
                p[0] = static_cast<uint8_t>((v >> 10) & 31);
                p[1] = static_cast<uint8_t>((v >> 5) & 31);
                p[2] = static_cast<uint8_t>(v & 31);
                p[3] = 255;
            } else if (entry_bytes == 3 || entry_bytes == 4) {
                p[0] = e[2];
                p[1] = e[1];
                p[2] = e[0];
                p[3] = 255;
            }
        }
        data_start_ += map_bytes;
    } else if (colour_map_type_ != 0) {
        return Fail("unknown colour-map type");
    } else {
        // No colour map: 8-bit pixels are grey levels.
        int n = depth_ - (descriptor_ & 15);
        // The clamp keeps 1 << n within the 256 palette entries. A depth of 8 with no attribute
        // bits gives n = 8 and level i for entry i; with 4 attribute bits n = 4 and the 16 levels
        // are 16 apart, from 0 to 240.
        n = n < 0 ? 0 : n > 8 ? 8 : n;
        for (int i = 0; i < (1 << n); ++i) {
            const uint8_t g = static_cast<uint8_t>(i * 256 / (1 << n));
            palette_[i][0] = palette_[i][1] = palette_[i][2] = g;
            palette_[i][3] = 255;
        }
    }

    // Plain pixels must all be there; run-length rows take at least one
    // packet of 128 pixels or fewer each, so a header cannot claim more rows
    // than the file could hold.
    if (supported_depth(depth_)) {
        const size_t pixel_bytes = (depth_ + 7u) / 8u;
        // Stays 0 for the image types that ReadRow refuses anyway. For a run-length row 300 pixels
        // wide at 24 bits, (300 + 127) / 128 = 3 packets of at least 1 + 3 bytes make 12 bytes the
        // least.
        size_t least = 0;
        if (image_type_ >= 1 && image_type_ <= 3)
            least = static_cast<size_t>(width_) * pixel_bytes;
        else if (image_type_ >= 9 && image_type_ <= 11)
            least = (static_cast<size_t>(width_) + 127) / 128 * (1 + pixel_bytes);
        if (least * static_cast<size_t>(height_) > size - data_start_)
            return Fail("pixel data past the end of the file");
    }
    bytes_ = bytes;
    size_ = size;
    error_ = "";
    return true;
}

// From `start`, the position after the packets that make one row.
bool TgaReader::SkipPackets(size_t start, int bytes_per_pixel, size_t& next) const
{
    // The low seven bits of a packet's first byte hold its pixel count less one; the top bit marks
    // one pixel repeated. For 10 pixels at 24 bits, 0x87 stands for 8 equal pixels in 4 bytes and
    // 0x01 for 2 separate ones in 7, so next is start + 11. next is set only on success.
    size_t pos = start;
    int pixels = 0;
    while (pixels < width_) {
        if (pos >= size_)
            return false;
        const uint8_t h = bytes_[pos];
        const int count = (h & 127) + 1;
        const size_t length = 1 + static_cast<size_t>(h & 128 ? 1 : count) * bytes_per_pixel;
        // pos is below size_ here, so the subtraction cannot wrap, and no sum is formed that could
        // overflow.
        if (length > size_ - pos)
            return false;
        pos += length;
        pixels += count;
    }
    next = pos;
    return true;
}

bool TgaReader::FindRunLengthRow(int row, size_t& start)
{
    // Built on the first run-length row after Open. The height is at least 1, because ReadRow has
    // already accepted a row number.
    if (row_starts_.empty()) {
        row_starts_.assign(static_cast<size_t>(height_), 0);
        if (scan_line_table_ != 0) {
            if (scan_line_table_ > size_ || (size_ - scan_line_table_) / 4 < static_cast<size_t>(height_)) {
                // Left filled with zeros, the list would look built, and the next call would go on
                // without the table instead of refusing again.
                row_starts_.clear();
                return Fail("scan-line table outside the file");
            }
            // The offsets are taken as they are. One that lies past the end is caught by the pos
            // >= size_ tests in the packet loops, and a zero entry just counts as unknown.
            for (int i = 0; i < height_; ++i)
                row_starts_[i] = le32(bytes_ + scan_line_table_ + 4 * static_cast<size_t>(i));
        }
        // data_start_ is at least 18, never the 0 that means unknown, so the backward search below
        // stops at row 0 at the latest.
        if (row_starts_[0] == 0)
            row_starts_[0] = data_start_;
    }
    // Walk forward from the nearest earlier row whose start is known.
    int known = row;
    while (row_starts_[known] == 0)
        --known;
    const int bytes_per_pixel = (depth_ + 7) / 8;
    // Each start found is kept, also when a later row fails. Reading a bottom-up picture from its
    // top asks for the last stored row first: without a table that walks the whole image once, and
    // later rows are plain lookups. Starts given by the table are not overwritten, since the rows
    // between known and row were all unknown.
    for (int r = known; r < row; ++r) {
        size_t next = 0;
        if (!SkipPackets(row_starts_[r], bytes_per_pixel, next))
            return Fail("run-length packets past the end of the file");
        row_starts_[r + 1] = next;
    }
    start = row_starts_[row];
    return true;
}

bool TgaReader::ExpandRunLengthRow(int row, size_t start, int bytes_per_pixel)
{
    // Packet lengths must be worked out exactly as in SkipPackets, or the two would disagree on
    // where the next row starts.
    size_t pos = start;
    int filled = 0;
    while (filled < width_) {
        if (pos >= size_)
            return Fail("run-length packets past the end of the file");
        const uint8_t h = bytes_[pos];
        const int count = (h & 127) + 1;
        const size_t length = 1 + static_cast<size_t>(h & 128 ? 1 : count) * bytes_per_pixel;
        if (length > size_ - pos)
            return Fail("run-length packets past the end of the file");
        // A packet that runs past the end of the row is cut there.
        const int used = count < width_ - filled ? count : width_ - filled;
        uint8_t* out = stored_ + static_cast<size_t>(filled) * bytes_per_pixel;
        if (h & 128) {
            for (int i = 0; i < used; ++i)
                std::memcpy(out + static_cast<size_t>(i) * bytes_per_pixel, bytes_ + pos + 1, bytes_per_pixel);
        } else {
            std::memcpy(out, bytes_ + pos + 1, static_cast<size_t>(used) * bytes_per_pixel);
        }
        // The whole packet is passed even when it was cut. With 8 of 10 pixels filled, a packet of
        // 5 supplies 2 and the other 3 are lost to the next row, as in SkipPackets.
        pos += length;
        filled += used;
    }
    // Saves the next call a walk over this row when stored rows are read in rising order. A start
    // already known is kept.
    if (row + 1 < height_ && row_starts_[row + 1] == 0)
        row_starts_[row + 1] = pos;
    return true;
}

bool TgaReader::ReadRow(void* destination, int row, int format)
{
    if (!bytes_)
        return Fail("no file open");
    // Must come before the flip and before row is used as an index into row_starts_.
    if (row < 0 || row >= height_)
        return Fail("no such row");
    if (!(descriptor_ & 0x20))
        row = height_ - 1 - row;   // the bottom row is stored first

    bool run_length = false, swap = false;
    switch (image_type_) {
    case 1:
    case 3:
        break;
    case 2:
        // At 8 bits there is nothing to exchange, and for 16-bit pixels the swap is decided below
        // from depth_code.
        swap = depth_ >= 24;
        break;
    case 9:
    case 11:
        run_length = true;
        break;
    case 10:
        run_length = true;
        swap = depth_ >= 24;
        break;
    default:
        return Fail("unsupported image type");
    }
    if (width_ == 0 || depth_ == 0)
        return Fail("zero row size");
    if (!supported_depth(depth_))
        return Fail("unsupported pixel depth");
    if (colour_map_type_ == 1 || colour_map_type_ == 9)
        return Fail("colour-mapped images are not read");
    int depth_code = depth_;
    // The low four descriptor bits count attribute bits. With 1, the code becomes 15 and the top
    // bit is read as alpha; with 0 it stays 16 and pixels are opaque; with 4 it would be 12, which
    // is refused.
    if (depth_ == 16)
        depth_code = 16 - (descriptor_ & 15);
    if (depth_code != 8 && depth_code != 15 && depth_code != 16 && depth_code != 24 && depth_code != 32)
        return Fail("unsupported pixel depth");

    // Every stored pixel takes whole bytes (15-bit pixels two).
    const int bytes_per_pixel = (depth_ + 7) / 8;
    const size_t row_bytes = static_cast<size_t>(width_) * bytes_per_pixel;
    if (run_length) {
        size_t start = 0;
        if (!FindRunLengthRow(row, start) || !ExpandRunLengthRow(row, start, bytes_per_pixel))
            return false;
    } else {
        const size_t offset = data_start_ + static_cast<size_t>(row) * row_bytes;
        if (offset > size_ || size_ - offset < row_bytes)
            return Fail("pixel data past the end of the file");
        // Fits stored_: at most 1,024 pixels of at most four bytes make 4,096.
        std::memcpy(stored_, bytes_ + offset, row_bytes);
    }

    if (!ConvertRow(stored_, intermediate_, depth_code, width_))
        return Fail("unsupported pixel depth");
    // ConvertRow puts the lowest five bits, blue, first for 15- and 16-bit pixels, so these are
    // swapped whatever the image type.
    if (swap || depth_code == 15 || depth_code == 16)
        SwapRedBlue(intermediate_, width_);
    if (!PackRow(format, intermediate_, destination, width_))
        return Fail("unknown pixel layout");
    error_ = "";
    return true;
}

// ---------------------------------------------------------------------------
// BMP
// ---------------------------------------------------------------------------

bool BmpReader::Open(const uint8_t* bytes, size_t size)
{
    ResetImage();
    width_ = height_ = 0;
    bit_count_ = 0;
    data_start_ = 0;
    stride_ = 0;
    if (!bytes)
        return Fail("no file bytes");
    if (size < BMP_HEADERS)
        return Fail("shorter than the BMP headers");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return Fail("not a BMP file");
    const uint8_t* info = bytes + 14;
    width_ = static_cast<int32_t>(le32(info + 4));
    height_ = static_cast<int32_t>(le32(info + 8));
    const uint16_t planes = le16(info + 12);
    bit_count_ = le16(info + 14);
    const uint32_t compression = le32(info + 16);
    if (compression != 0 || (bit_count_ != 8 && bit_count_ != 24) || planes != 1)
        return Fail("not an uncompressed one-plane 8- or 24-bit bitmap");
    if (width_ < 0)
        return Fail("negative width");
    // Rows of no bytes would let any height through the size check.
    if (width_ == 0)
        return Fail("no columns");
    if (width_ > IMAGE_MAX_WIDTH)
        return Fail("wider than 1,024 pixels");
    // Height() negates a negative height, and this value has no positive counterpart in 32 bits.
    if (height_ == INT32_MIN)
        return Fail("impossible height");

    if (bit_count_ == 8) {
        if (size < BMP_HEADERS + BMP_PALETTE)
            return Fail("palette past the end of the file");
        // Index 0 is transparent black; other black entries become (1, 1, 1)
        // so that they stay visible.
        for (int i = 0; i < 256; ++i) {
            const uint8_t* e = bytes + BMP_HEADERS + 4 * i;
            uint8_t* p = palette_[i];
            // Entries stay blue, green, red as in the file, because ReadRow swaps every converted
            // row afterwards.
            p[0] = e[0];
            p[1] = e[1];
            p[2] = e[2];
            p[3] = 255;
            if (i == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
            } else if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
                p[0] = p[1] = p[2] = 1;
            }
        }
        data_start_ = BMP_HEADERS + BMP_PALETTE;
        // Rows are padded to a multiple of four bytes: 5 pixels take 8 bytes here, and in the
        // 24-bit case below 15 bytes become 16.
        stride_ = (width_ + 3) & ~3;
    } else {
        data_start_ = BMP_HEADERS;
        stride_ = (3 * width_ + 3) & ~3;
    }

    // Every row must be there: the last one up to its last pixel.
    const size_t rows = static_cast<size_t>(Height());
    // Without this test, rows - 1 would wrap for a height of 0. Such a file opens, but has no row
    // to read.
    if (rows > 0) {
        // The padding of the last row may be absent. Three 24-bit rows of 5 pixels need 2 * 16 +
        // 15 = 47 bytes.
        const size_t need = (rows - 1) * static_cast<size_t>(stride_) + static_cast<size_t>(width_) * (bit_count_ / 8);
        if (need > size - data_start_)
            return Fail("pixel data past the end of the file");
    }
    bytes_ = bytes;
    size_ = size;
    error_ = "";
    return true;
}

bool BmpReader::ReadRow(void* destination, int row, int format)
{
    if (!bytes_)
        return Fail("no file open");
    if (row < 0 || row >= Height())
        return Fail("no such row");
    // A positive height means the bottom row is stored first: of 10 rows, picture row 0 is stored
    // row 9. Open has checked the size for every row, so the source needs no further test.
    const size_t stored_row = height_ >= 0 ? static_cast<size_t>(Height() - row - 1) : static_cast<size_t>(row);
    const uint8_t* source = bytes_ + data_start_ + stored_row * static_cast<size_t>(stride_);
    // Handled before the conversion because PackRow has no case for it; the palette plays no part.
    if (format == IMAGE_FORMAT_INDEX8) {
        std::memcpy(destination, source, static_cast<size_t>(width_));
        error_ = "";
        return true;
    }
    if (!ConvertRow(source, intermediate_, bit_count_, width_))
        return Fail("unsupported pixel depth");
    SwapRedBlue(intermediate_, width_);
    if (!PackRow(format, intermediate_, destination, width_))
        return Fail("unknown pixel layout");
    error_ = "";
    return true;
}
