// Fuzz targets of the game's own data readers: language files, the class,
// definition and region files, models and the TGA and BMP readers.
#include "tests/fuzz/fuzz_targets.h"

#include <string>
#include <vector>

#include "engine/graphics/tga_bmp.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_stream.h"
#include "vxflight/world/class.h"
#include "vxflight/world/connect.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"

FUZZ_TARGET(lang)
{
    if (!fuzz_write_file("FUZZ.LNG", data, size))
        return 0;
    lang_read("FUZZ.LNG");
    msg_lookup("MSG_FUZZ");
    msgtree_free();
    return 0;
}

FUZZ_TARGET(objclass)
{
    std::string error;
    objclass_parse(data, size, &error);
    object_classes_free();
    return 0;
}

FUZZ_TARGET(objdefs)
{
    std::string error;
    objdefs_parse(data, size, &error);
    objdefs_free();
    return 0;
}

FUZZ_TARGET(connect)
{
    std::string error;
    connect_parse(data, size, &error);
    connect_free();
    connect_strings_free();
    return 0;
}

FUZZ_TARGET(model)
{
    // An exact copy, so that a read past the end is seen.
    std::vector<uint8_t> bytes(data, data + size);
    ModelInstance model;
    ModelStream stream(bytes.data(), bytes.size());
    model.ReadModel(stream, "fuzz.3d", nullptr, 0);
    return 0;
}

namespace {

// The first rows in order, then the last and one in the middle (a row found
// by walking the run-length packets from the nearest known row): a compact
// run-length file can hold a million pixels, and its every row reads alike.
template <typename Reader>
void read_rows(Reader& reader, int format)
{
    std::vector<uint32_t> row(size_t(reader.Width()) + 1);
    const int h = reader.Height(), first = h < 64 ? h : 64;
    for (int y = 0; y < first; ++y)
        if (!reader.ReadRow(row.data(), y, format))
            return;
    if (h > first) {
        reader.ReadRow(row.data(), h - 1, format);
        reader.ReadRow(row.data(), first + (h - first) / 2, format);
    }
}

} // namespace

FUZZ_TARGET(tga)
{
    static const int formats[] = {IMAGE_FORMAT_8888, IMAGE_FORMAT_1555, IMAGE_FORMAT_565};
    TgaReader reader;
    if (reader.Open(data, size))
        read_rows(reader, formats[size % 3]);
    return 0;
}

FUZZ_TARGET(bmp)
{
    static const int formats[] = {IMAGE_FORMAT_8888, IMAGE_FORMAT_1555, IMAGE_FORMAT_565, IMAGE_FORMAT_INDEX8};
    BmpReader reader;
    if (reader.Open(data, size))
        read_rows(reader, formats[size % 4]);
    return 0;
}
