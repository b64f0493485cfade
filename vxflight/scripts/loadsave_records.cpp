// The framing of the saved world's object records: the encodings every
// record shares (texts, object, region and anomaly references), the serial
// numbers that object references name, the pending fix-up list and its
// resolution, the readers' allocator, the object header record, the 'D' and
// 'C' records and the craft-slot extras. The body record is in
// loadsave_body.cpp; the file around the records is the saved game's own.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/record_image.h"
#include "vxflight/world/region.h"

namespace {

// Header bytes the header record carries as they stand: the orientation,
// its drawing copy of the position and the changed flag; the position and
// the radius.
constexpr size_t HEADER_ORIENTATION_FIRST = 54, HEADER_ORIENTATION_SIZE = 61;
constexpr size_t HEADER_POSITION_FIRST = 8, HEADER_POSITION_SIZE = 28;

constexpr const char* DYN_MARKER = "\n==== DYN ====";
constexpr const char* CRAFT_MARKER = "\n==== CRAFT ====";

// One pending object reference: exactly one of the two targets is set.
struct save_fixup {
    save_fixup* next;
    int16_t region;
    int32_t serial;
    dynamic** dyn;
    object_header** header;
};

save_fixup* fixups = nullptr;

bool add_fixup(int16_t region_index, int32_t serial, dynamic** dyn, object_header** header)
{
    auto* node = new (std::nothrow) save_fixup{fixups, region_index, serial, dyn, header};
    if (!node) {
        alloc_failed("loadsave", __LINE__);
        return false;
    }
    fixups = node;
    return true;
}

// Drops the fix-ups added since `mark` (the record that made them failed).
void drop_fixups_to(save_fixup* mark)
{
    while (fixups && fixups != mark) {
        save_fixup* next = fixups->next;
        delete fixups;
        fixups = next;
    }
}

region* loaded_region_of_index(int index)
{
    for (region* r = loaded_regions; r; r = r->next_loaded)
        if (r->index == index)
            return r;
    return nullptr;
}

object_header* find_serial(region* r, int32_t serial)
{
    for (object_header* h = region_first_object(r); h; h = region_next_object(r))
        if ((h->flags & OBJFLAG_HEADER) && object_save_serial(h) == serial)
            return h;
    return nullptr;
}

bool def_index_valid(int index)
{
    return index >= 0 && index < object_def_count;
}

bool read_def_index(save_reader& r, int16_t& index)
{
    r.in.read(index);
    if (!r.check())
        return false;
    if (!def_index_valid(index))
        return r.corrupt("Save file Corrupt, invalid object_def index");
    return true;
}

// The definition of a new object record: its model is loaded as the object
// is made, and one that does not load (the table's dummy entry names a model
// that exists nowhere) is a damaged record, not the end of the game.
bool read_object_def_index(save_reader& r, int16_t& index)
{
    if (!read_def_index(r, index))
        return false;
    const char* model = objdef_model_file(index);
    std::string refused;
    if (model)
        group_find_or_load_present(model, &refused);
    if (!refused.empty())
        return r.corrupt(("Save file Corrupt, " + refused).c_str());
    return true;
}

int region_table_index(const region* reg)
{
    if (!reg || !region_table || reg < region_table || reg >= region_table + region_count)
        return -1;
    return int(reg - region_table);
}

void log_loaded(const char* format, int slot, const dynamic* obj)
{
    if (!DebugLog || debug_level <= 2)
        return;
    const char* name = obj->group && obj->group->name ? obj->group->name : "";
    if (slot < 0)
        std::fprintf(DebugLog, format, name);
    else
        std::fprintf(DebugLog, format, slot, name);
}

}  // namespace

// ---- the reader --------------------------------------------------------------------------

bool save_reader::corrupt(const char* text)
{
    if (error.empty())
        error = text;
    return false;
}

bool save_reader::check()
{
    if (!error.empty())
        return false;
    if (!in.ok())
        return corrupt("Save file Corrupt, unexpected end of file");
    return true;
}

void* save_alloc(save_reader& r, int64_t size)
{
    if (size < 0) {
        r.corrupt("Allocation Error loading save game");
        return nullptr;
    }
    void* p = std::calloc(1, size > 0 ? size_t(size) : 1);
    if (!p)
        alloc_failed("loadsave", __LINE__);
    return p;
}

// ---- encodings ---------------------------------------------------------------------------

void save_vec3d(ByteWriter& out, const vec3d& v)
{
    out.write(v.x);
    out.write(v.y);
    out.write(v.z);
}

void load_vec3d(save_reader& r, vec3d& v)
{
    r.in.read(v.x);
    r.in.read(v.y);
    r.in.read(v.z);
}

void save_text_field(ByteWriter& out, const char* text)
{
    size_t n = text ? std::strlen(text) : 0;
    if (n > 255)
        n = 255;
    out.write<uint8_t>(uint8_t(n));
    if (n == 0)
        return;
    out.write_bytes(text, n);
    out.write<uint8_t>(0);
}

bool load_text_field(save_reader& r, char** field)
{
    uint8_t n = 0;
    r.in.read(n);
    if (!r.check())
        return false;
    char* text = nullptr;
    if (n > 0) {
        const uint8_t* bytes = r.in.take(size_t(n) + 1);
        if (!r.check())
            return false;
        text = static_cast<char*>(save_alloc(r, int64_t(n) + 1));
        if (!text)
            return false;
        std::memcpy(text, bytes, n);
        text[n] = '\0';
    }
    std::free(*field);
    *field = text;
    return true;
}

void save_object_ref(ByteWriter& out, const object_header* obj)
{
    const int32_t serial = obj ? object_save_serial(obj) : 0;
    out.write<int32_t>(serial);
    if (serial != 0)
        out.write<int16_t>(object_save_region(obj));
}

namespace {

bool read_ref(save_reader& r, dynamic** dyn, object_header** header)
{
    int32_t serial = 0;
    r.in.read(serial);
    if (!r.check())
        return false;
    if (serial == 0)
        return true;
    int16_t region_index = 0;
    r.in.read(region_index);
    if (!r.check())
        return false;
    return add_fixup(region_index, serial, dyn, header);
}

}  // namespace

bool load_object_ref(save_reader& r, dynamic** target)
{
    *target = nullptr;
    return read_ref(r, target, nullptr);
}

bool load_object_ref(save_reader& r, object_header** target)
{
    *target = nullptr;
    return read_ref(r, nullptr, target);
}

void save_region_ref(ByteWriter& out, const region* reg)
{
    out.write<int16_t>(int16_t(region_table_index(reg) + 1));
}

bool load_region_ref(save_reader& r, region** target)
{
    int16_t value = 0;
    r.in.read(value);
    if (!r.check())
        return false;
    if (value == 0) {
        *target = nullptr;
        return true;
    }
    if (value < 0 || value > region_count || !region_table)
        return r.corrupt("Save file Corrupt, invalid region index");
    *target = &region_table[value - 1];
    return true;
}

void save_anomaly_ref(ByteWriter& out, const anomaly_node* node)
{
    const int16_t serial = node ? node->serial : 0;
    out.write<int16_t>(serial);
    if (serial != 0)
        out.write<int16_t>(0);
}

bool load_anomaly_ref(save_reader& r, region* reg, anomaly_node** target)
{
    *target = nullptr;
    int16_t serial = 0;
    r.in.read(serial);
    if (serial != 0)
        r.in.skip(2);
    if (!r.check())
        return false;
    if (serial == 0 || !reg)
        return true;
    for (auto* a = reinterpret_cast<anomaly_node*>(reg->anomalies); a; a = a->next)
        if (a->serial == serial) {
            *target = a;
            break;
        }
    return true;
}

// ---- serials -----------------------------------------------------------------------------

int32_t object_save_serial(const object_header* obj)
{
    return bytes_get<int32_t>(obj->raw_44 + 2);
}

void object_set_save_serial(object_header* obj, int32_t serial)
{
    bytes_put<int32_t>(obj->raw_44 + 2, serial);
}

int16_t object_save_region(const object_header* obj)
{
    return bytes_get<int16_t>(obj->raw_44);
}

void object_set_save_region(object_header* obj, int16_t index)
{
    bytes_put<int16_t>(obj->raw_44, index);
}

void save_number_region(region* reg, bool set_region)
{
    region_chain_site_objects(reg);
    int32_t serial = 0;
    for (object_header* h = region_first_object(reg); h; h = region_next_object(reg)) {
        object_set_save_region(h, reg->index);
        if (!(h->flags & OBJFLAG_HEADER))
            continue;
        object_set_save_serial(h, ++serial);
        if (set_region)
            h->region_ptr = reg;
    }
}

void save_number_anomalies(region* reg)
{
    int16_t serial = 0;
    for (auto* a = reinterpret_cast<anomaly_node*>(reg->anomalies); a; a = a->next)
        a->serial = ++serial;
}

// ---- fix-ups -----------------------------------------------------------------------------

int save_fixup_count()
{
    int n = 0;
    for (const save_fixup* f = fixups; f; f = f->next)
        ++n;
    return n;
}

void save_fixups_resolve()
{
    while (fixups) {
        save_fixup* f = fixups;
        fixups = f->next;
        region* reg = loaded_region_of_index(f->region);
        object_header* found = reg ? find_serial(reg, f->serial) : nullptr;
        if (f->header) {
            *f->header = found;
        } else {
            // A dynamic pointer is only ever given a full dynamic: a serial
            // naming a scene object or a shot leaves it null.
            *f->dyn = found && (found->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(found) : nullptr;
        }
        delete f;
    }
}

void save_fixups_clear()
{
    drop_fixups_to(nullptr);
}

// ---- the object header record ------------------------------------------------------------

void save_object_header(ByteWriter& out, const dynamic* obj)
{
    save_text_field(out, obj->group ? obj->group->name : nullptr);
    out.write<int16_t>(int16_t(obj->def_index));
    out.write<uint8_t>(obj->presence);
    out.write<uint8_t>(obj->value_118);
    uint8_t range[HEADER_ORIENTATION_SIZE];
    object_header_write_range(*obj, HEADER_ORIENTATION_FIRST, HEADER_ORIENTATION_SIZE, range);
    out.write_bytes(range, HEADER_ORIENTATION_SIZE);
    object_header_write_range(*obj, HEADER_POSITION_FIRST, HEADER_POSITION_SIZE, range);
    out.write_bytes(range, HEADER_POSITION_SIZE);
    out.write<uint8_t>(obj->race);
    out.write<uint8_t>(obj->caste);
    out.write<uint8_t>(obj->dead);
    out.write<int32_t>(obj->value_183);
    out.write<int32_t>(obj->value_187);
}

bool load_object_header(save_reader& r, dynamic* obj)
{
    char* name = nullptr;
    if (!load_text_field(r, &name))
        return false;
    // The group keeps a copy of the name, never the buffer. A model or
    // scene that does not load is a damaged record, not the end of the game.
    std::string refused;
    obj->group = name ? group_find_or_load_present(name, &refused) : nullptr;
    std::free(name);
    if (!refused.empty())
        return r.corrupt(("Save file Corrupt, " + refused).c_str());

    int16_t def_index = 0;
    if (!read_def_index(r, def_index))
        return false;
    obj->def_index = uint16_t(def_index);
    r.in.read(obj->presence);
    r.in.read(obj->value_118);
    const uint8_t* orientation = r.in.take(HEADER_ORIENTATION_SIZE);
    const uint8_t* position = r.in.take(HEADER_POSITION_SIZE);
    if (!r.check())
        return false;
    object_header_read_range(*obj, HEADER_ORIENTATION_FIRST, HEADER_ORIENTATION_SIZE, orientation);
    object_header_read_range(*obj, HEADER_POSITION_FIRST, HEADER_POSITION_SIZE, position);
    r.in.read(obj->race);
    r.in.read(obj->caste);
    r.in.read(obj->dead);
    r.in.read(obj->value_183);
    r.in.read(obj->value_187);
    // Set again when the loader links the surface-object records.
    obj->surface = nullptr;
    return r.check();
}

// ---- craft-slot extras -------------------------------------------------------------------

namespace {

// The region whose site list holds the craft's planet site: the parent of
// the craft's region when it has one, else that region.
region* site_region_of(const craft_slot* slot)
{
    region* reg = slot->region_ptr;
    return reg && reg->parent ? reg->parent : reg;
}

// Target entries the slot's array holds: nine for the command craft, one
// for the other slots (the arrays are made for the slots' places).
int target_entry_capacity(const craft_slot* slot)
{
    return slot == &craft_slots[SLOT_COMMAND_CRAFT] ? COMMAND_CRAFT_TARGET_ENTRIES : 1;
}

// A slot record's images hold the slot's number and kind flags as well,
// which never change (the game finds a slot by its number and sizes its
// target entries by its kind): others are a damaged record. The slot keeps
// its own, or a fighter's slot read as the command craft's would take nine
// target entries into the fighter's one, now or when the world is flushed.
bool slot_identity_holds(save_reader& r, craft_slot* slot, int number, const uint8_t* kinds)
{
    if (slot->slot_index == number && std::memcmp(slot->kind_flags, kinds, sizeof slot->kind_flags) == 0)
        return true;
    slot->slot_index = int16_t(number);
    std::memcpy(slot->kind_flags, kinds, sizeof slot->kind_flags);
    return r.corrupt("Save file Corrupt, a craft slot's image is another slot's");
}

int target_entries_saved(const craft_slot* slot)
{
    return slot->kind_flags[KIND_FLAG_COMMAND_CRAFT] ? COMMAND_CRAFT_TARGET_ENTRIES : 1;
}

}  // namespace

void save_craft_slot_extras(ByteWriter& out, const craft_slot* slot)
{
    save_region_ref(out, slot->region_ptr);
    region* site_region = site_region_of(slot);
    const region_site* site = craft_slot_planet_site(slot);
    int16_t site_index = -1;
    if (site && site_region && site_region->sites && site >= site_region->sites &&
        site < site_region->sites + site_region->site_count)
        site_index = int16_t(site - site_region->sites);
    out.write<int16_t>(site_index);
    out.write<int16_t>(int16_t(region_table_index(site_region)));
    save_object_ref(out, slot->selected_target);
    save_object_ref(out, slot->designated_target);
    if (slot->kind_flags[KIND_FLAG_COMMAND_CRAFT]) {
        for (const dynamic* d : slot->deployed)
            save_object_ref(out, d);
        for (const probe_slot& p : slot->probes)
            save_object_ref(out, p.object);
    }
    if (slot->target_entries) {
        const int n = std::min(target_entries_saved(slot), target_entry_capacity(slot));
        for (int i = 0; i < n; ++i) {
            uint8_t image[TARGET_ENTRY_IMAGE_SIZE];
            target_entry_write_image(slot->target_entries[i], image);
            out.write_bytes(image, 14);
            save_object_ref(out, slot->target_entries[i].object);
        }
    }
}

bool load_craft_slot_extras(save_reader& r, craft_slot* slot)
{
    if (!load_region_ref(r, &slot->region_ptr))
        return false;
    slot->planet_site = nullptr;
    int16_t site_index = -1, site_region = -1;
    r.in.read(site_index);
    r.in.read(site_region);
    if (!r.check())
        return false;
    if (site_index >= 0 && site_region >= 0) {
        if (site_region >= region_count || !region_table || site_index >= region_table[site_region].site_count ||
            !region_table[site_region].sites)
            return r.corrupt("Save file Corrupt, invalid planet site");
        craft_slot_set_planet_site(slot, &region_table[site_region].sites[site_index]);
    }
    if (!load_object_ref(r, &slot->selected_target) || !load_object_ref(r, &slot->designated_target))
        return false;
    if (slot->kind_flags[KIND_FLAG_COMMAND_CRAFT]) {
        for (dynamic*& d : slot->deployed)
            if (!load_object_ref(r, &d))
                return false;
        for (probe_slot& p : slot->probes)
            if (!load_object_ref(r, &p.object))
                return false;
    } else {
        for (dynamic*& d : slot->deployed)
            d = nullptr;
    }
    if (slot->target_entries) {
        const int n = target_entries_saved(slot);
        // The array was made for the slot; a kind flag asking for more
        // entries than it holds would write past it.
        if (n > target_entry_capacity(slot))
            return r.corrupt("Save file Corrupt, invalid craft slot kind");
        for (int i = 0; i < n; ++i) {
            const uint8_t* bytes = r.in.take(14);
            if (!r.check())
                return false;
            uint8_t image[TARGET_ENTRY_IMAGE_SIZE] = {};
            std::memcpy(image, bytes, 14);
            target_entry_read_image(slot->target_entries[i], image);
            if (!load_object_ref(r, &slot->target_entries[i].object))
                return false;
        }
    }
    return true;
}

// ---- whole object records ----------------------------------------------------------------

void save_object_record(ByteWriter& out, dynamic* obj)
{
    craft_slot* slot = obj->slot_index >= 0 && obj->slot_index < CRAFT_SLOT_COUNT ? craft_slot_of(obj) : nullptr;
    if (!slot) {
        out.write<uint8_t>('D');
        save_text_field(out, DYN_MARKER);
        out.write<int16_t>(int16_t(obj->def_index));
        save_object_header(out, obj);
        save_dynamic(out, obj);
        return;
    }
    out.write<uint8_t>('C');
    save_text_field(out, CRAFT_MARKER);
    out.write<int16_t>(slot->slot_index);
    const std::vector<uint8_t> image = craft_slot_image(*slot);
    out.write_bytes(image.data(), image.size());
    out.write<int16_t>(int16_t(slot->def_index));
    save_object_header(out, slot);
    save_dynamic(out, slot);
    save_craft_slot_extras(out, slot);
}

dynamic* load_object_record(save_reader& r, int marker, region* reg, dynamic* after)
{
    save_fixup* const mark = fixups;
    char* text = nullptr;
    if (marker != 'D' && marker != 'C') {
        r.corrupt("Save file Corrupt, missing object marker");
        return nullptr;
    }
    if (!load_text_field(r, &text))
        return nullptr;
    std::free(text);

    if (marker == 'D') {
        int16_t def_index = 0;
        if (!read_object_def_index(r, def_index))
            return nullptr;
        dynamic* obj = new (std::nothrow) dynamic;
        if (!obj) {
            alloc_failed("loadsave", __LINE__);
            return nullptr;
        }
        dynamic_init(obj, reg, def_index, nullptr, 0);
        if (!load_object_header(r, obj) || !load_dynamic(r, obj)) {
            drop_fixups_to(mark);
            dynamic_free(obj, 0);
            delete obj;
            return nullptr;
        }
        region_add_object(reg, obj, after);
        if (obj->def && object_def_is_person(obj->def))
            person_setup_character(obj);
        log_loaded("loaded %s\n", -1, obj);
        return obj;
    }

    int16_t slot_index = 0;
    r.in.read(slot_index);
    if (!r.check())
        return nullptr;
    if (slot_index < 0 || slot_index >= CRAFT_SLOT_COUNT) {
        r.corrupt("Save file Corrupt, invalid craft slot index");
        return nullptr;
    }
    // A second record of a slot would read over the slot already linked
    // into its region's list.
    r.craft_slots_read.resize(CRAFT_SLOT_COUNT);
    if (r.craft_slots_read[size_t(slot_index)]) {
        r.corrupt("Save file Corrupt, a craft slot saved twice");
        return nullptr;
    }
    r.craft_slots_read[size_t(slot_index)] = true;
    const uint8_t* image = r.in.take(CRAFT_SLOT_IMAGE_SIZE);
    if (!r.check())
        return nullptr;
    craft_slot* slot = &craft_slots[slot_index];
    uint8_t kinds[sizeof slot->kind_flags];
    std::memcpy(kinds, slot->kind_flags, sizeof kinds);
    // The image keeps the slot's own target-entry block and clears its site.
    craft_slot_read_image(*slot, image, CRAFT_SLOT_IMAGE_SIZE);
    if (!slot_identity_holds(r, slot, slot_index, kinds))
        return nullptr;
    int16_t def_index = 0;
    if (!read_object_def_index(r, def_index))
        return nullptr;
    dynamic_init(slot, reg, def_index, nullptr, 0);
    if (!load_object_header(r, slot) || !load_dynamic(r, slot) || !slot_identity_holds(r, slot, slot_index, kinds) ||
        !load_craft_slot_extras(r, slot)) {
        drop_fixups_to(mark);
        dynamic_free(slot, 0);
        return nullptr;
    }
    region_add_object(reg, slot, after);
    log_loaded("loaded ship %d,%s\n", slot_index, slot);
    return slot;
}
