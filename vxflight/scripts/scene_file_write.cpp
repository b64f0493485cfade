// Writing scene file images: the inverse of the reader in scene_file.cpp,
// for the scene compiler and the tests. Records go through the same
// record-image codec; pointer fields are written as 0.
#include <algorithm>
#include <cstring>

#include "vxflight/scripts/scene_file.h"
#include "vxflight/world/bytes.h"
#include "vxflight/world/record_image.h"

namespace {

void put_counted_text(ByteWriter& w, const std::string& text)
{
    // The length leaves out the closing NUL: "abc" is stored as 3 and takes six bytes in all.
    w.write<int16_t>(int16_t(text.size()));
    w.write_bytes(text.data(), text.size());
    w.write<uint8_t>(0);
}

void put_vec(ByteWriter& w, const vec3d& v)
{
    w.write<double>(v.x);
    w.write<double>(v.y);
    w.write<double>(v.z);
}

// Leaves out the int16 length in front of each record, which the reader checks for separately from
// the data block.
size_t record_bytes(const scene_group_source& g)
{
    size_t n = 0;
    for (const scene_record_source& r : g.records)
        n += r.length;
    return n;
}

// The size field of a group: 84 + its data block.
int32_t group_size(const scene_group_source& g)
{
    // Nested groups also count 84 here, though their head takes 96 bytes. Two points, one child
    // and one 195-byte record give 84 + 48 + 4 + 195 = 331.
    return int32_t(SCENE_HEAD_BYTES + g.points.size() * SCENE_POINT_BYTES + g.children.size() * SCENE_SLOT_BYTES +
                   record_bytes(g));
}

void put_head(ByteWriter& w, const scene_group_source& g, size_t head_bytes)
{
    const size_t at = w.size();
    w.write<int16_t>(int16_t(g.points.size()));
    w.write<int16_t>(int16_t(g.records.size()));
    w.write<int16_t>(int16_t(g.children.size()));
    w.write_zeros(12);          // points, records, children
    put_vec(w, g.value_18);
    w.write_zeros(4);           // name
    put_vec(w, g.value_46);
    w.write<float>(g.radius);
    w.write<int16_t>(g.flags);
    // The fields above end at offset 76, so 8 zero bytes complete an 84-byte head and 20 a 96-byte
    // one.
    w.write_zeros(head_bytes - (w.size() - at));   // cache links (and the three trailing pointers)
}

void put_body(ByteWriter& w, const scene_group_source& g)
{
    for (const vec3d& p : g.points)
        put_vec(w, p);
    w.write_zeros(g.children.size() * SCENE_SLOT_BYTES);
    for (const scene_record_source& r : g.records) {
        uint8_t image[OBJECT_HEADER_IMAGE_SIZE];
        object_header_write_image(r.header, image);
        // Must come after the header image is written, which would overwrite it. The reader uses
        // it only when the record's flags have OBJFLAG_HEADER, and then refuses an index outside
        // the group's children.
        bytes_put<int32_t>(image + SCENE_RECORD_CHILD_FIELD, r.child);
        w.write<int16_t>(int16_t(r.length));
        w.write_bytes(image, std::min(r.length, sizeof image));
        if (r.length > sizeof image)
            w.write_zeros(r.length - sizeof image);
    }
    for (const scene_child_source& c : g.children) {
        put_counted_text(w, c.name);
        // A model child is its name alone; the reader expects the next child's name right after
        // it.
        if (scene_child_is_model(c.name.c_str()) || !c.nested)
            continue;
        w.write<int32_t>(group_size(*c.nested));
        put_head(w, *c.nested, SCENE_GROUP_BYTES);
        put_body(w, *c.nested);
    }
}

}  // namespace

std::vector<uint8_t> scene_file_image(const std::string& name, const scene_group_source& top)
{
    ByteWriter w;
    w.write<uint32_t>(SCENE_MAGIC);
    put_counted_text(w, name);
    w.write<int32_t>(group_size(top));
    put_head(w, top, SCENE_HEAD_BYTES);
    put_body(w, top);
    return w.bytes();
}
