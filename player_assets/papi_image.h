#pragma once
// The player asset object's image: the 75,626 bytes the saved game stores
// for it, every field at its fixed offset (little-endian, texts
// NUL-terminated in fixed fields). References (lists, crew objects, the
// on-foot inventory, the market, the cached class) are written as 0; the
// crew and lists are the saved game's own sections.

#include <cstddef>

class ByteReader;
class ByteWriter;
struct PlayerAssets;

constexpr size_t PAPI_IMAGE_SIZE = 75626;

// Appends the image of the object.
void papi_write_object(const PlayerAssets& p, ByteWriter& out);
// Reads an image into the object: false, with nothing changed and the
// reader where it was, when fewer than 75,626 bytes remain. The market and
// the cached class are cleared; the crew, the lists and the on-foot
// inventory stay as they are; the systems' locations and the life-support
// power links are bound again from the object's own location list and
// allotments.
bool papi_read_object(PlayerAssets& p, ByteReader& in);
