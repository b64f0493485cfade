#pragma once
// Saved-game images of the object records: exact little-endian byte images
// of object_header (195 bytes), shot (343), dynamic (4,050) and craft_slot
// (5,128), written and read field by field.
//
// Pointer fields are written as 0; reading an image leaves every pointer
// field null, for the saved-game reader to re-establish, except that reading
// a craft slot keeps the slot's live target_entry block and clears the
// planet site the craft was on. Unnamed byte ranges are carried through in
// the records' raw fields, so an image read and written again is unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vxflight/world/dynamic.h"

constexpr size_t OBJECT_HEADER_IMAGE_SIZE = 195;
constexpr size_t SHOT_IMAGE_SIZE = 343;
constexpr size_t DYNAMIC_IMAGE_SIZE = 4050;
constexpr size_t CRAFT_SLOT_IMAGE_SIZE = 5128;

// Each writer fills exactly its image size at `out`.
void object_header_write_image(const object_header& h, uint8_t* out);
void shot_write_image(const shot& s, uint8_t* out);
void dynamic_write_image(const dynamic& d, uint8_t* out);
void craft_slot_write_image(const craft_slot& s, uint8_t* out);
std::vector<uint8_t> craft_slot_image(const craft_slot& s);

// Each reader takes its image from the first bytes of `data`. Fewer bytes
// than the image size: the record is left unchanged and the result is false.
bool object_header_read_image(object_header& h, const uint8_t* data, size_t size);
bool shot_read_image(shot& s, const uint8_t* data, size_t size);
bool dynamic_read_image(dynamic& d, const uint8_t* data, size_t size);
bool craft_slot_read_image(craft_slot& s, const uint8_t* data, size_t size);

// Bytes [first, first + size) of an object header's image, for records that
// carry a range of it: the range must begin and end on field boundaries (the
// result is false otherwise). The writer fills `size` bytes at `out`; the
// reader sets only the fields inside the range.
bool object_header_write_range(const object_header& h, size_t first, size_t size, uint8_t* out);
bool object_header_read_range(object_header& h, size_t first, size_t size, const uint8_t* data);

// The first 61 bytes of a turret record's image: its orientation and the 25
// bytes after it.
constexpr size_t TURRET_RECORD_HEAD_SIZE = 61;
void turret_record_write_head(const turret_record& t, uint8_t* out);
void turret_record_read_head(turret_record& t, const uint8_t* data);

// A target designation's 18-byte image: bytes 0-13 as they stand, then the
// object pointer (0 in the image, null when read).
constexpr size_t TARGET_ENTRY_IMAGE_SIZE = 18;
void target_entry_write_image(const target_entry& e, uint8_t* out);
void target_entry_read_image(target_entry& e, const uint8_t* data);

// The field tables behind the codecs.
enum class image_kind : uint8_t {
    u8, i8, u16, i16, u32, i32, f32,
    vec3d,    // three doubles
    ptr,      // a pointer: 4 zero bytes in the image, null when read
    zero4,    // 4 bytes with no field (a class's table pointer): 0, ignored
    raw,      // bytes carried as they stand
    record,   // an array of small records with a table of their own
};

struct image_table;

struct image_field {
    uint16_t offset;      // in the image
    image_kind kind;
    uint16_t count;       // elements (bytes for raw)
    void* (*addr)(void* record);  // first element in the record; null for zero4
    const image_table* sub;       // record: the element's table
    uint16_t stride;              // record: the element's size in memory
};

struct image_table {
    const char* name;
    uint16_t first;       // image offset of the first byte this table covers
    uint16_t size;        // bytes covered
    const image_field* fields;
    size_t count;
};

extern const image_table object_header_image_table;  // 0-194
extern const image_table shot_image_table;           // 195-342
extern const image_table dynamic_image_table;        // 343-4049
extern const image_table craft_slot_image_table;     // 4050-5127
extern const image_table turret_mount_image_table;
extern const image_table tyre_record_image_table;
extern const image_table probe_slot_image_table;
extern const image_table work_bin_image_table;
extern const image_table vector4_image_table;
extern const image_table turret_record_head_image_table;
extern const image_table target_entry_image_table;

// Image bytes of one element of a field.
size_t image_field_element_size(const image_field& f);

// Checks that a table's fields are in offset order and tile its range with
// no gap or overlap (also in its record tables); false with a description.
bool image_table_check(const image_table& t, std::string* error);
