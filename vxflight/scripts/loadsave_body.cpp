// The object body record of the saved world: save_dynamic writes an
// object's state field by field, load_dynamic reads it back into an object
// that dynamic_init has just set up from its definition, with the person
// part or the character part at its end. Counts and indexes are checked
// against what the object was given before anything is stored. The numbers
// in the comments count the items of the body record in their file order.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <new>
#include <string>
#include <vector>

#include "engine/models/model_instance.h"
#include "player_assets/papi.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/scripts/script_code.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/record_image.h"
#include "vxflight/world/region.h"

namespace {

// Path buffers (patrol and avoidance paths) hold 29-byte points: a vec3d,
// an int32 and a byte.
constexpr size_t PATH_POINT_BYTES = 29;
// Fixed size of item 84 on both sides. A field added to the tail takes its bytes out of the zeros:
// the SOS and halt bytes use 2, so 22 zeros follow. The record length then stays the same.
constexpr int RESERVED_TAIL_BYTES = 24;
// The first 4 bytes carry the resupply kind, which leaves 26 bytes written as zeros and skipped on
// reading.
constexpr int PERSON_RESERVED_BYTES = 30;
// The posture that load_person_part sets a second time after a load, because SetPosture returns
// the animation that swim_animation has to hold.
constexpr int POSTURE_SWIM = 5;

// Flags byte (item 81).
enum : uint8_t {
    // The bit in the file is not the bit in memory: 0x08 of object_flags is stored as 0x01, and
    // 0x04 of object_flags as 0x04. Both save_dynamic and load_dynamic translate bit by bit.
    SAVE_FLAG_967_BIT3 = 0x01,
    // Written for any object that has a character, but the reader looks at it only when the
    // definition is not a person's. A person's record has its own part whatever this bit says.
    SAVE_FLAG_CHARACTER = 0x02,
    SAVE_FLAG_967_BIT2 = 0x04,
    SAVE_FLAG_948_BIT0 = 0x08,
    SAVE_FLAG_948_BIT1 = 0x10,
};

// Fields of the person block that the record names by position.
uint8_t& run_toggle(dynamic* d) { return d->person_state[9]; }       // 997
// Holds -1 when there is no swim animation. load_dynamic sets that before the person part, which
// may then put a real value here.
int32_t& swim_animation(dynamic* d) { return d->person_counters[13]; } // 1052

// ---- counts the definition gives ----

int bay_door_count(const dynamic* obj)
{
    // The number of doors is not in the record. Writer and reader both work it out here, so they
    // stay in step only while the object being read has the same definition as the one that was
    // saved. Without a door array or a definition the result is 0 and no bytes are written or
    // read.
    return obj->bay_doors && obj->def && obj->def->bay_tags.count > 0 ? obj->def->bay_tags.count : 0;
}

// Works like bay_door_count: the tube count comes from the definition and is not stored, so a
// change to this rule changes the layout of item 40.
int tube_count(const dynamic* obj)
{
    return obj->tubes && obj->def && obj->def->missile_tags.count > 0 ? obj->def->missile_tags.count : 0;
}

// The same rule for item 44: no count goes into the file, and a missing turret array counts as 0
// on either side.
int turret_count(const dynamic* obj)
{
    return obj->turrets && obj->def && obj->def->turret_tags.count > 0 ? obj->def->turret_tags.count : 0;
}

// Decides which form item 82 takes, for the writer and the reader alike. An object without a
// definition is not a person.
bool is_person(const dynamic* obj)
{
    return obj->def && object_def_is_person(obj->def);
}

// ---- script positions ----
// A script position field holds its offset from the script start plus 1;
// 0 is no position.

int32_t position_offset(int32_t field, int length)
{
    // Turns the field into a plain offset for the file. With a length of 10, field 1 gives 0 and
    // field 10 gives 9, while 0 or 11 gives -1. The reader adds the 1 back.
    return field > 0 && field <= length ? field - 1 : -1;
}

// The length counts only when there is a script to go with it, so the record cannot announce bytes
// that the writer has no block for.
int script_length(const dynamic* obj)
{
    return obj->script && obj->script_value_707 > 0 ? obj->script_value_707 : 0;
}

// ---- path buffers ----

void write_path(ByteWriter& out, const void* path, int count)
{
    // A null path writes no points whatever the count, so callers pass the count they have already
    // written, which they set to 0 when the buffer is null.
    const uint8_t* p = static_cast<const uint8_t*>(path);
    for (int i = 0; p && i < count; ++i, p += PATH_POINT_BYTES) {
        vec3d v;
        int32_t value;
        // The points are packed 29 bytes apart, so most of them are not aligned for a double. The
        // values are copied out with memcpy instead of being read through a cast pointer: position
        // at 0, int32 at 24, byte at 28.
        std::memcpy(&v, p, sizeof v);
        std::memcpy(&value, p + 24, sizeof value);
        out.write(v.x);
        out.write(v.y);
        out.write(v.z);
        out.write(value);
        out.write(p[28]);
    }
}

// ---- reading helpers ----

// A count of a path or list: negative is the error `text`.
bool read_count(save_reader& r, int16_t& count, const char* text)
{
    // The end of the data is tested before the sign, so a cut file is told as an unexpected end
    // and not as a bad count. As an int16 the count cannot exceed 32767, which bounds the blocks
    // made from it.
    r.in.read(count);
    if (!r.check())
        return false;
    if (count < 0)
        return r.corrupt(text);
    return true;
}

// A new block of n elements of `size` bytes replacing *field (freed); none
// for a count of 0.
bool replace_block(save_reader& r, void** field, int count, size_t size)
{
    // The old block goes first and the field is null until the new one exists, so a failed
    // allocation leaves no pointer to freed memory on the object. The new block comes zeroed from
    // save_alloc.
    std::free(*field);
    *field = nullptr;
    // An empty list is a success with a null field, which is the form the writer turns back into a
    // count of 0.
    if (count <= 0)
        return true;
    *field = save_alloc(r, int64_t(count) * int64_t(size));
    return *field != nullptr;
}

// Reads `count` points into a new block in the packed layout that write_path takes apart. When it
// fails halfway the block stays in *field, owned by the object, and the points not reached are
// zero.
bool read_path(save_reader& r, void** field, int count)
{
    if (!replace_block(r, field, count, PATH_POINT_BYTES))
        return false;
    uint8_t* p = static_cast<uint8_t*>(*field);
    for (int i = 0; i < count; ++i, p += PATH_POINT_BYTES) {
        vec3d v;
        int32_t value = 0;
        uint8_t kind = 0;
        load_vec3d(r, v);
        r.in.read(value);
        r.in.read(kind);
        // Tested for each point, before the copy, so values from a read past the end are not
        // stored and a long count stops at the first missing point.
        if (!r.check())
            return false;
        std::memcpy(p, &v, sizeof v);
        std::memcpy(p + 24, &value, sizeof value);
        p[28] = kind;
    }
    return true;
}

// ---- the person part and the character part ----

void save_person_part(ByteWriter& out, dynamic* obj)
{
    // These two bytes go ahead of the character record because the reader needs them in the object
    // before it calls person_setup_character.
    out.write(obj->person_state[8]);   // 996
    out.write(obj->person_state[9]);   // 997
    if (obj->fp_character)
        obj->fp_character->Save(out);
    // From here on the order is that of the file, not of the arrays. load_person_part reads the
    // same fields in the same order, and a swap on one side alone would mix up values without any
    // error.
    out.write(obj->person_state[2]);   // 990
    out.write(obj->person_state[3]);   // 991
    out.write(obj->person_counters[14]);   // 1056
    out.write(obj->person_state[4]);   // 992 injury level
    out.write(obj->person_state[10]);  // 998 medikit uses
    out.write(obj->person_state[11]);  // 999 armour-repair uses
    out.write(obj->person_counters[0]);    // 1000 exertion
    out.write(obj->person_counters[1]);    // 1004
    out.write(obj->air_supply);            // 972
    out.write(obj->person_work[7]);        // 1089 station-use timer
    out.write(obj->person_work[6]);        // 1085 transporter wait timer
    out.write(obj->person_work[5]);        // 1081
    out.write(obj->selected_item);         // 1102
    out.write(obj->fp_exit_value);         // 1131
    // The first reserved word carries the station service under way (1044);
    // files written before hold 0 there.
    out.write(person_resupply_kind(obj));
    // The 4 bytes taken off are the int32 written just before, so the reserved area stays 30 bytes
    // long.
    out.write_zeros(PERSON_RESERVED_BYTES - 4);
}

// Reads what save_person_part wrote. The character is built in the middle, between the two bytes
// it depends on and the remaining fields, and its own saved state is loaded into it.
bool load_person_part(save_reader& r, dynamic* obj)
{
    r.in.read(obj->person_state[8]);
    r.in.read(run_toggle(obj));
    if (!r.check())
        return false;
    person_setup_character(obj);
    // The character's bytes are read only when the setup gave one. This has to agree with what the
    // writer had, since nothing in the person part marks whether the character record is there.
    if (FpCharacter* fp = obj->fp_character) {
        // If Load succeeds but the bytes ran out, check() has already recorded the unexpected end.
        // corrupt() keeps that first text, so the message here shows only when Load itself refused
        // the record.
        if (!fp->Load(r.in) || !r.check())
            return r.corrupt("Save file Corrupt, invalid character record");
        // The animation value is not in the record, so the posture is set again to get it. It
        // survives set_fixed_person_fields, which leaves counter 13 alone.
        if (fp->GetPosture() == POSTURE_SWIM)
            swim_animation(obj) = fp->SetPosture(POSTURE_SWIM);
    }
    r.in.read(obj->person_state[2]);
    r.in.read(obj->person_state[3]);
    r.in.read(obj->person_counters[14]);
    r.in.read(obj->person_state[4]);
    r.in.read(obj->person_state[10]);
    r.in.read(obj->person_state[11]);
    r.in.read(obj->person_counters[0]);
    r.in.read(obj->person_counters[1]);
    r.in.read(obj->air_supply);
    r.in.read(obj->person_work[7]);
    r.in.read(obj->person_work[6]);
    r.in.read(obj->person_work[5]);
    r.in.read(obj->selected_item);
    r.in.read(obj->fp_exit_value);
    // The weapon fields are not in the record and start from 0 after a load.
    obj->fp_weapon[0] = obj->fp_weapon[1] = 0;
    r.in.read(person_resupply_kind(obj));
    r.in.skip(PERSON_RESERVED_BYTES - 4);
    // One test is enough for the whole run of fixed-size fields above: none of them is used as a
    // size or an index before this point.
    return r.check();
}

// Writes a character carried by an object that is not a person. No definition describes it, so the
// model name, body kind and stock go in front, enough for the reader to build it before its own
// record is loaded.
void save_character_part(ByteWriter& out, const FpCharacter& fp)
{
    save_text_field(out, fp.model_base.c_str());
    out.write<int32_t>(fp.body_kind);
    out.write<uint32_t>(fp.save_reserved);
    for (int i = 0; i < FP_ITEM_KINDS; ++i)
        out.write(fp.items[i]);
    fp.Save(out);
}

// Rebuilds a carried character in two steps: first the name, kind, reserved word and stock are
// read and checked, then the new character replaces the old one. A record cut in that first part
// leaves the object's present character untouched.
bool load_character_part(save_reader& r, dynamic* obj)
{
    char* base = nullptr;
    if (!load_text_field(r, &base))
        return false;
    // load_text_field leaves null for an empty name, and a std::string must not be built from
    // null. The copy also lets the block be freed at once, so the later returns have nothing to
    // release.
    const std::string model_base = base ? base : "";
    std::free(base);
    int32_t kind = 0;
    uint32_t reserved = 0;
    r.in.read(kind);
    r.in.read(reserved);
    // Only the place of the counts is taken here, since the character that will hold them does not
    // exist yet. They are copied further down, after the check has shown that they are all
    // present.
    const uint8_t* count_bytes = r.in.take(sizeof(int16_t) * FP_ITEM_KINDS);
    if (!r.check())
        return false;

    auto* fp = new (std::nothrow) FpCharacter;
    if (!fp) {
        alloc_failed("loadsave", __LINE__);
        return false;
    }
    // The old character is released before the pointer is overwritten. Once the new one is in the
    // object it is the object's to release, which is why the error returns below do not delete it.
    person_character_release(obj);
    obj->fp_character = fp;
    obj->model_optimised = 0;
    fp->model_base = model_base;
    fp->save_reserved = reserved;
    // A text field holds at most 255 characters. With ".3d" and the closing zero that is 259
    // bytes, so the name is not cut.
    char file[300];
    std::snprintf(file, sizeof file, "%s.3d", model_base.c_str());
    auto* model = new (std::nothrow) ModelInstance;
    if (!model) {
        alloc_failed("loadsave", __LINE__);
        return false;
    }
    model->LoadModel(file, nullptr, 0);
    fp->SetModel(model);
    // The carried character keeps its own stock.
    for (int i = 0; i < FP_ITEM_KINDS; ++i)
        fp->item_counts[i] = bytes_get<int16_t>(count_bytes + 2 * i);
    // Init comes before Load: it sets the character up with its model and stock in place, and the
    // saved record is then read over that starting state.
    fp->Init(fp->item_counts, 1, kind, nullptr);
    if (!fp->Load(r.in) || !r.check())
        return r.corrupt("Save file Corrupt, invalid character record");
    return true;
}

// The person fields that start from fixed values after a load.
void set_fixed_person_fields(dynamic* obj)
{
    // Runs for every loaded object, after the person or character part. It must therefore keep
    // away from what the person part restores: state 2 to 4 and 8 to 11, counters 0, 1, 13 and 14,
    // and work 5 to 7.
    obj->person_state[0] = 0;   // 988 the DIE device off
    obj->person_state[1] = 1;   // 989
    obj->person_setup = 0;      // 976
    std::free(obj->anim_name);  // 980
    obj->anim_name = nullptr;
    // Counter i lies at 1000 + 4 * i, so 3 to 9 are the offsets 1012 to 1036. Counter 2 is left
    // out of the loop because it starts at -1.
    for (int i = 3; i <= 9; ++i)
        obj->person_counters[i] = 0;   // 1012 .. 1036
    obj->person_counters[2] = -1;      // 1008
    obj->person_flag = 0;              // 1060
    // Clears the low byte only; the other three bytes of this word keep their value.
    obj->person_work[0] &= ~0xFF;      // byte 1061
    obj->person_work[1] = 0;           // 1065
    obj->person_work[2] = 0;           // 1069
}

// The end marker '$'. Stray bytes before it are skipped only while the
// debug log is open.
bool read_end_marker(save_reader& r, const dynamic* obj)
{
    // A record whose fields were read with the wrong sizes or counts will usually miss the marker
    // here, so this is the check on the whole record and not just on its last byte.
    uint8_t c = 0;
    r.in.read(c);
    if (!r.check())
        return false;
    if (c == '$')
        return true;
    if (DebugLog) {
        std::fprintf(DebugLog, "%s in %s: Missing End Marker, attempting recovery\n",
                     obj->group && obj->group->name ? obj->group->name : "", region_name(obj->region_ptr));
        // The scan goes forward one byte at a time until a '$' turns up or the bytes run out. In
        // the second case c is not '$', and the load fails with the same error as without a log.
        while (c != '$' && r.in.read(c)) {
        }
        if (c == '$')
            return true;
    }
    return r.corrupt("Save file Corrupt, invalid Dynamic end marker");
}

}  // namespace

// ---- writing -----------------------------------------------------------------------------

void save_dynamic(ByteWriter& out, dynamic* obj)
{
    // The collapse has to come before item 9: cargo_entries goes out there and the pairs only at
    // item 45, and both must describe the same block. It changes the object, which is why obj is
    // not const. The reader calls cargo_expand_list when it has the pairs.
    const bool npc_person = dynamic_is_npc_person(obj);
    if (npc_person)
        cargo_collapse_block(obj);

    out.write(obj->value_331);                                   // 1
    out.write(obj->value_335);                                   // 2
    out.write<int32_t>(object_class_position(obj->cls));        // 3
    out.write(obj->slot_index);                                  // 4
    out.write(obj->crew_index);                                  // 5
    out.write(obj->order);                                       // 6
    out.write(obj->tactical);
    out.write(obj->manoeuvre);
    out.write(obj->jink_count);                                  // 7
    out.write(obj->jink_timer);                                  // 8
    out.write(obj->damage_timer);
    out.write(obj->sos_timer);
    out.write(obj->cargo_entries);                               // 9
    save_object_ref(out, obj->target);                           // 10
    save_object_ref(out, obj->wing_leader);
    save_object_ref(out, obj->order_object);
    save_object_ref(out, obj->escorted);
    // The whole capacity is written, not only the slots in use, so a contact keeps its place in
    // the table after a load.
    const int tracked = obj->contacts ? obj->contact_capacity : 0;
    out.write<uint8_t>(uint8_t(tracked));                        // 11
    for (int i = 0; i < tracked; ++i)                            // 12
        save_object_ref(out, obj->contacts[i]);
    save_object_ref(out, obj->owner);                            // 13
    save_object_ref(out, obj->orbit_body);                       // 14
    save_object_ref(out, obj->next_nav);
    save_object_ref(out, obj->matched);
    save_object_ref(out, obj->tower);
    save_object_ref(out, obj->contact_object);
    save_vec3d(out, obj->work_435);                               // 15
    out.write(obj->avoid_retest_ms);                             // 16
    out.write(obj->tactical_timer);
    // A word with no field behind it. The reader skips 4 bytes here, so it has to stay for the
    // layout to hold.
    out.write<int32_t>(0);                                       // 17
    // The list keeps no count, so it is walked twice. Both walks leave out nodes without an object
    // and must use the same test, or the count would not match the nodes that follow.
    int32_t attached = 0;                                        // 18
    for (const attach_node* n = obj->attachments; n; n = n->next)
        if (n->object)
            ++attached;
    out.write(attached);
    for (const attach_node* n = obj->attachments; n; n = n->next) {  // 19
        if (!n->object)
            continue;
        save_object_ref(out, n->object);
        save_vec3d(out, n->offset);
    }
    save_object_ref(out, obj->tractor_target);                   // 20
    save_object_ref(out, obj->tractor_holder);
    save_object_ref(out, obj->tow_destination);
    out.write(obj->order_param);                                 // 21
    out.write(obj->waypoint_index);                              // 22
    out.write(obj->route_param);
    out.write(obj->reaction_timer);                              // 23
    out.write(obj->reaction_timer_set);
    out.write(obj->hold_timer);
    out.write(obj->decal_level);
    out.write(obj->target_range);                                // 24
    out.write(obj->lookahead_clearance);
    out.write(obj->lookahead_work);
    out.write(obj->person_steer);
    out.write(obj->smoothed_yaw);
    out.write(obj->value_523);
    // The reader takes this word as radar_index, so a loaded object starts with -1 there whatever
    // it had when it was saved.
    out.write<int32_t>(-1);                                      // 25
    save_vec3d(out, obj->ground_move);                            // 26
    save_vec3d(out, obj->foot_move);
    out.write(obj->planet_entry_value);                          // 27
    save_vec3d(out, obj->velocity);                               // 28
    for (int32_t a : obj->spin)                                  // 29
        out.write(a);
    out.write(obj->script_nav[0]);                               // 30
    out.write(obj->script_nav[1]);
    save_vec3d(out, obj->motion_work);                            // 31
    out.write(obj->value_275);                                   // 32
    out.write<int16_t>(int16_t(obj->def_index));                 // 33
    out.write(obj->speed);                                       // 34
    out.write(obj->top_speed);
    out.write(obj->life_ms);
    out.write(obj->owner_guard_ms);
    out.write(obj->jump_recharge);                               // 35
    out.write(obj->gun_recharge);
    out.write(obj->shields);                                     // 36
    out.write(obj->shields_max);
    out.write(obj->hull);
    out.write(obj->hull_max);
    // Only the values are written; the reader finds their number from the definition.
    for (int i = 0; i < bay_door_count(obj); ++i)                // 37
        out.write(obj->bay_doors[i]);
    // Unlike doors, tubes and turrets, the bays carry their count in the record, and the reader
    // compares it with the bays the definition gave.
    const int bays = obj->bays ? obj->bay_count : 0;
    out.write<int16_t>(int16_t(bays));                           // 38
    for (int i = 0; i < bays; ++i) {                             // 39
        const bay_slot& b = obj->bays[i];
        out.write(b.state);
        save_object_ref(out, b.object);
        out.write(b.flag);
        out.write(b.ready_timer);
    }
    for (int i = 0; i < tube_count(obj); ++i) {                  // 40
        const missile_tube& t = obj->tubes[i];
        out.write(t.lock_ms);
        out.write(t.reload_ms);
        save_object_ref(out, t.locked_target);
    }
    const int stock = obj->stock && obj->stock_count > 0 ? obj->stock_count : 0;
    out.write<int16_t>(int16_t(stock));                          // 41
    out.write(obj->missile_total);                               // 42
    for (int i = 0; i < stock; ++i) {                            // 43
        out.write(obj->stock[i].count);
        out.write(obj->stock[i].def_index);
    }
    for (int i = 0; i < turret_count(obj); ++i) {                // 44
        const turret_record& t = obj->turrets[i];
        // The head goes through a byte image of fixed size, so the file does not depend on how the
        // compiler lays out turret_record. The charge and the target follow separately, the target
        // because a pointer has to be saved as a reference.
        uint8_t head[TURRET_RECORD_HEAD_SIZE];
        turret_record_write_head(t, head);
        out.write_bytes(head, sizeof head);
        out.write(t.charge);
        save_object_ref(out, t.target);
    }
    const cargo_pair* cargo = static_cast<const cargo_pair*>(obj->cargo);
    // The loop follows the count already written at item 9. If there is no cargo block, zero pairs
    // fill the place, because the reader will still take 4 bytes for each entry.
    for (int i = 0; i < obj->cargo_entries; ++i) {               // 45
        out.write<int16_t>(cargo ? cargo[i].item : 0);
        out.write<int16_t>(cargo ? cargo[i].count : 0);
    }
    int16_t relations = 0;                                       // 46
    for (const relation_node* n = obj->relations; n; n = n->next)
        ++relations;
    out.write(relations);
    for (const relation_node* n = obj->relations; n; n = n->next) {  // 47
        save_object_ref(out, n->other);
        out.write(n->hostile);
        out.write(n->friendly_fire);
        out.write(n->damage);
    }
    out.write(obj->energy);                                      // 48
    out.write(obj->stance);                                      // 49
    // The reader goes through the same five texts in the same order; a text has no tag of its own
    // in the file.
    for (const char* text : {obj->pilot_text, obj->call_sign, obj->text_679, obj->text_683, obj->pilot_name})
        save_text_field(out, text);                              // 50
    // The length is 0 when there is no script, and then the three positions are left out as well,
    // not written as -1.
    const int length = script_length(obj);
    out.write<int16_t>(int16_t(length));                         // 51
    if (length > 0) {                                            // 52
        out.write_bytes(obj->script, size_t(length));
        for (int32_t field : {obj->script_nav_target, obj->script_value_699, obj->script_value_703})
            out.write<int32_t>(position_offset(field, length));
    }
    out.write(obj->script_id);                                   // 53
    out.write(uint16_t(obj->fixed_id));
    out.write(obj->launcher_script_id);
    out.write(obj->condition);
    out.write(obj->lowest_condition);
    out.write(obj->damage_value);
    save_vec3d(out, obj->steering);                               // 54
    save_vec3d(out, obj->direction);
    out.write(obj->dock_position);                               // 55
    save_anomaly_ref(out, obj->anomaly);                         // 56
    save_vec3d(out, obj->hold_point);                             // 57
    save_vec3d(out, obj->home_point);
    out.write(obj->value_839);                                   // 58
    save_region_ref(out, static_cast<const region*>(obj->nav_route));  // 59
    save_region_ref(out, obj->last_space_region);
    for (int32_t v : {obj->ident_progress, obj->cloak_state, obj->electrify_timer, obj->cloak_report_timer,
                      obj->takeoff_timer, obj->listing_timer, obj->sinking_timer, obj->designation_timer,
                      obj->update_timer})
        out.write(v);                                            // 60
    out.write(obj->response_counter);                            // 61
    out.write(obj->contact_flag);
    out.write(obj->route_next_region);
    out.write(obj->route_step);
    // The count is forced to 0 when the list is missing, so that count and elements agree. The
    // site, patrol and avoidance lists below follow the same pattern: count, current index, then
    // the elements.
    const int mines = obj->mine_list && obj->mine_count > 0 ? obj->mine_count : 0;
    out.write<int16_t>(int16_t(mines));                          // 62
    out.write(obj->mine_index);
    for (int i = 0; i < mines; ++i)                              // 63
        out.write(static_cast<const int16_t*>(obj->mine_list)[i]);
    const int sites = obj->site_path && obj->site_path_count > 0 ? obj->site_path_count : 0;
    out.write<int16_t>(int16_t(sites));                          // 64
    out.write(obj->site_path_index);
    for (int i = 0; i < sites; ++i)                              // 65
        save_object_ref(out, static_cast<object_header* const*>(obj->site_path)[i]);
    const int patrol = obj->patrol_path && obj->patrol_count > 0 ? obj->patrol_count : 0;
    out.write<int16_t>(int16_t(patrol));                         // 66
    out.write(obj->patrol_index);
    write_path(out, obj->patrol_path, patrol);                   // 67
    const int avoid = obj->avoid_path && obj->avoid_count > 0 ? obj->avoid_count : 0;
    out.write<int16_t>(int16_t(avoid));                          // 68
    out.write(obj->avoid_index);
    write_path(out, obj->avoid_path, avoid);                     // 69
    out.write(obj->sweep_interval);                              // 70
    out.write(obj->damage_flags);                                // 71
    // The two arrays are written as raw bytes with the size they have in the object, so changing
    // either size changes the layout of the record.
    out.write_bytes(obj->system_control, sizeof obj->system_control);
    out.write_bytes(obj->integrity, sizeof obj->integrity);
    out.write(obj->effect_flags_946);
    out.write(obj->pod_count);
    out.write(obj->inherited_zone);                              // 72
    out.write(obj->order_region);                                // 73
    save_object_ref(out, obj->home_station);                     // 74
    out.write(obj->dock_time);                                   // 75
    save_vec3d(out, obj->prev_position);                          // 76
    save_vec3d(out, obj->snapshot);
    out.write(obj->value_327);                                   // 77
    out.write(obj->last_waypoint_signal);                        // 78
    out.write(obj->asset_kind);                                  // 79
    // The size follows from asset_kind, which has just been written, so the reader can work it out
    // the same way. A size of 0 means that the kind has no record and no bytes are written.
    const int record_size = craft_record_image_size(obj->asset_kind);
    if (record_size > 0) {                                       // 80
        // The buffer starts as zeros, so bytes the image writer does not set have a fixed value in
        // the file.
        std::vector<uint8_t> record(size_t(record_size), 0);
        craft_record_write_image(obj->asset_kind, obj->asset_record, record.data());
        out.write_bytes(record.data(), record.size());
    }
    uint8_t flags = 0;                                           // 81
    if (obj->object_flags & 0x08) flags |= SAVE_FLAG_967_BIT3;
    if (obj->fp_character) flags |= SAVE_FLAG_CHARACTER;
    if (obj->object_flags & 0x04) flags |= SAVE_FLAG_967_BIT2;
    if (obj->inherited_flags & 0x01) flags |= SAVE_FLAG_948_BIT0;
    if (obj->inherited_flags & 0x02) flags |= SAVE_FLAG_948_BIT1;
    out.write(flags);
    // The definition is asked first. A person's character is written inside the person part, and
    // only an object that is not a person uses the character part.
    if (is_person(obj))                                          // 82
        save_person_part(out, obj);
    else if (obj->fp_character)
        save_character_part(out, *obj->fp_character);
    out.write(obj->tactical_work[0]);                            // 83
    out.write(obj->tactical_work[1]);
    // The reserved tail carries the scripts' SOS and halt bytes first;
    // files written before hold 0 there.
    out.write(obj->sos_signal);                                  // 84
    out.write(obj->script_halt);
    out.write_zeros(RESERVED_TAIL_BYTES - 2);
    out.write<uint8_t>('$');                                     // 85
}

// ---- reading -----------------------------------------------------------------------------

bool load_dynamic(save_reader& r, dynamic* obj)
{
    // What dynamic_init gave the object for its definition.
    const int bay_capacity = obj->bays ? obj->bay_count : 0;
    // These counts, like bay_capacity, are taken before any field is read, because bay_count is
    // overwritten below. They are the real sizes of the arrays dynamic_init made, and the loops
    // that fill those arrays must not go past them.
    const int doors = bay_door_count(obj);
    const int tubes = tube_count(obj);
    const int turrets = turret_count(obj);

    r.in.read(obj->value_331);                                   // 1
    r.in.read(obj->value_335);                                   // 2
    int32_t class_index = -1;                                    // 3
    r.in.read(class_index);
    if (!r.check())
        return false;
    // An index in the table selects that class, and -1 keeps the class the object already has. Any
    // other value is refused before it can be used to index the table.
    if (class_index >= 0) {
        if (class_index >= object_class_count || !object_class_table)
            return r.corrupt("Save file Corrupt, invalid object_class index");
        obj->cls = &object_class_table[class_index];
    } else if (class_index != -1) {
        return r.corrupt("Save file Corrupt, invalid object_class index");
    }
    r.in.read(obj->slot_index);                                  // 4
    r.in.read(obj->crew_index);                                  // 5
    r.in.read(obj->order);                                       // 6
    r.in.read(obj->tactical);
    r.in.read(obj->manoeuvre);
    r.in.read(obj->jink_count);                                  // 7
    r.in.read(obj->jink_timer);                                  // 8
    r.in.read(obj->damage_timer);
    r.in.read(obj->sos_timer);
    r.in.read(obj->cargo_entries);                               // 9
    // The references stay null for now. Each fix-up keeps the address of the field it is to fill,
    // so the object must stay where it is until save_fixups_resolve has run.
    if (!r.check() || !load_object_ref(r, &obj->target) ||      // 10
        !load_object_ref(r, &obj->wing_leader) || !load_object_ref(r, &obj->order_object) ||
        !load_object_ref(r, &obj->escorted))
        return false;
    int8_t tracked = 0;                                          // 11
    r.in.read(tracked);
    if (!r.check())
        return false;
    // The count is one signed byte, so 0x80 and above come out negative and are refused. A table
    // can have at most 127 entries.
    if (tracked < 0)
        return r.corrupt("Save file Corrupt, invalid max_tracked count");
    // The block must exist before the references are read, since the fix-ups point at its
    // elements. Replacing it later would leave them pointing into freed memory.
    if (!replace_block(r, reinterpret_cast<void**>(&obj->contacts), tracked, sizeof(dynamic*)))
        return false;
    obj->contact_capacity = uint8_t(tracked);
    for (int i = 0; i < tracked; ++i)                            // 12
        if (!load_object_ref(r, &obj->contacts[i]))
            return false;
    // The navigation object is often a site object (a jump point, a planet's
    // site) that the flight code holds as a dynamic pointer: it is read as
    // any object, so that a load keeps it (the fix-up writes the field
    // itself once the objects exist).
    auto** next_nav = reinterpret_cast<object_header**>(&obj->next_nav);
    static_assert(std::is_base_of_v<object_header, dynamic>);
    if (!load_object_ref(r, &obj->owner) || !load_object_ref(r, &obj->orbit_body) ||  // 13, 14
        !load_object_ref(r, next_nav) || !load_object_ref(r, &obj->matched) ||
        !load_object_ref(r, &obj->tower) || !load_object_ref(r, &obj->contact_object))
        return false;
    load_vec3d(r, obj->work_435);                                  // 15
    r.in.read(obj->avoid_retest_ms);                             // 16
    r.in.read(obj->tactical_timer);
    r.in.skip(4);                                                // 17
    int32_t attached = 0;                                        // 18
    r.in.read(attached);
    if (!r.check())
        return false;
    if (attached < 0)
        return r.corrupt("Save file Corrupt, invalid attached node count");
    // No bytes are read in this loop, so the first pass decides for all nodes. A node takes at
    // least 28 bytes, 4 for a null reference and 24 for the offset: a count of 10 needs 280 bytes
    // left. The product is made in 64 bits so that a huge count cannot overflow.
    for (int32_t i = 0; i < attached; ++i) {
        // Each node costs at least a 4-byte reference: a count the bytes
        // cannot hold is a cut record, found before the nodes are made.
        if (int64_t(attached - i) * 28 > int64_t(r.in.remaining()))
            return r.corrupt("Save file Corrupt, unexpected end of file");
        auto* node = static_cast<attach_node*>(save_alloc(r, sizeof(attach_node)));
        if (!node)
            return false;
        attach_node_init(node);
        // Adding at the front does no harm to the order, because the nodes are still alike. They
        // are filled afterwards from front to back, in the order they were written.
        node->next = obj->attachments;
        obj->attachments = node;
    }
    // The walk covers the whole list, so it reads the right number of items only if the object had
    // no attachments when the load began.
    for (attach_node* n = obj->attachments; n; n = n->next) {   // 19
        if (!load_object_ref(r, &n->object))
            return false;
        load_vec3d(r, n->offset);
    }
    if (!load_object_ref(r, &obj->tractor_target) ||            // 20
        !load_object_ref(r, &obj->tractor_holder) || !load_object_ref(r, &obj->tow_destination))
        return false;
    r.in.read(obj->order_param);                                 // 21
    r.in.read(obj->waypoint_index);                              // 22
    r.in.read(obj->route_param);
    r.in.read(obj->reaction_timer);                              // 23
    r.in.read(obj->reaction_timer_set);
    r.in.read(obj->hold_timer);
    r.in.read(obj->decal_level);
    r.in.read(obj->target_range);                                // 24
    r.in.read(obj->lookahead_clearance);
    r.in.read(obj->lookahead_work);
    r.in.read(obj->person_steer);
    r.in.read(obj->smoothed_yaw);
    r.in.read(obj->value_523);
    // save_dynamic writes -1 here, not the index the object had.
    r.in.read(obj->radar_index);                                 // 25
    load_vec3d(r, obj->ground_move);                               // 26
    load_vec3d(r, obj->foot_move);
    r.in.read(obj->planet_entry_value);                          // 27
    load_vec3d(r, obj->velocity);                                  // 28
    for (int32_t& a : obj->spin)                                 // 29
        r.in.read(a);
    r.in.read(obj->script_nav[0]);                               // 30
    r.in.read(obj->script_nav[1]);
    // Not in the record, so the pointer is cleared here. The same is done with last_trail further
    // down.
    obj->last_collided = nullptr;
    load_vec3d(r, obj->motion_work);                               // 31
    r.in.read(obj->value_275);                                   // 32
    int16_t def_index = 0;                                       // 33
    r.in.read(def_index);
    if (!r.check())
        return false;
    if (def_index < 0 || def_index >= object_def_count)
        return r.corrupt("Save file Corrupt, invalid object_def index");
    obj->def_index = uint16_t(def_index);
    // Only weapon_def and def_index follow the index from the file. obj->def is left as it was,
    // and the counts taken at the start depend on it.
    obj->weapon_def = objdef_at(def_index);
    r.in.read(obj->speed);                                       // 34
    r.in.read(obj->top_speed);
    r.in.read(obj->life_ms);
    r.in.read(obj->owner_guard_ms);
    r.in.read(obj->jump_recharge);                               // 35
    r.in.read(obj->gun_recharge);
    r.in.read(obj->shields);                                     // 36
    r.in.read(obj->shields_max);
    r.in.read(obj->hull);
    r.in.read(obj->hull_max);
    // The upper limit is applied first and zero second, so a negative maximum still ends at 0:
    // shields of 50 against a maximum of -5 become -5 and then 0. A value of 120 against 100
    // becomes 100.
    if (obj->shields > obj->shields_max) obj->shields = obj->shields_max;
    if (obj->shields < 0) obj->shields = 0;
    if (obj->hull > obj->hull_max) obj->hull = obj->hull_max;
    if (obj->hull < 0) obj->hull = 0;
    for (int i = 0; i < doors; ++i)                              // 37
        r.in.read(obj->bay_doors[i]);
    // Words of -1 in front of the count are passed over: -1, -1, 2 gives 2 bays. The loop also
    // ends when a read fails, and the check below then reports the end of the data.
    int16_t bays = -1;                                           // 38
    while (bays == -1 && r.in.read(bays)) {
    }
    if (!r.check())
        return false;
    // The bay array is not made anew, so the count may be smaller than what dynamic_init gave but
    // not larger; one more would be written past the end of the array.
    if (bays < 0 || bays > bay_capacity)
        return r.corrupt("Save file Corrupt, invalid bay count");
    obj->bay_count = bays;
    for (int i = 0; i < bays; ++i) {                             // 39
        bay_slot& b = obj->bays[i];
        r.in.read(b.state);
        if (!load_object_ref(r, &b.object))
            return false;
        r.in.read(b.flag);
        r.in.read(b.ready_timer);
    }
    // No count comes from the file here: the number is that of the tubes the object has.
    for (int i = 0; i < tubes; ++i) {                            // 40
        missile_tube& t = obj->tubes[i];
        r.in.read(t.lock_ms);
        r.in.read(t.reload_ms);
        if (!load_object_ref(r, &t.locked_target))
            return false;
    }
    int16_t stock = 0;                                           // 41
    if (!read_count(r, stock, "Save file Corrupt, invalid n_missiles count"))
        return false;
    r.in.read(obj->missile_total);                               // 42
    if (!replace_block(r, reinterpret_cast<void**>(&obj->stock), stock, sizeof(missile_stock_entry)))
        return false;
    // Set only once the new block is there, so the count does not describe a block that could not
    // be allocated.
    obj->stock_count = stock;
    for (int i = 0; i < stock; ++i) {                            // 43
        r.in.read(obj->stock[i].count);
        r.in.read(obj->stock[i].def_index);
    }
    for (int i = 0; i < turrets; ++i) {                          // 44
        turret_record& t = obj->turrets[i];
        const uint8_t* head = r.in.take(TURRET_RECORD_HEAD_SIZE);
        r.in.read(t.charge);
        // The pointer to the head bytes is used only after this check, since a record cut inside a
        // turret has no whole head to read.
        if (!r.check())
            return false;
        turret_record_read_head(t, head);
        // These three are not in the record. After a load they start from 0, while the charge
        // keeps its saved value.
        t.next_fire_ms = 0;
        t.beam_ms = 0;
        t.charge2 = 0;
        if (!load_object_ref(r, &t.target))
            return false;
    }
    // The count came in at item 9. At 0 or below no pairs are read and the cargo block stays as it
    // is, which matches the writer, whose loop writes nothing for such a count.
    const int cargo_count = obj->cargo_entries;                  // 45
    if (cargo_count > 0) {
        if (!replace_block(r, &obj->cargo, cargo_count, sizeof(cargo_pair)))
            return false;
        auto* cargo = static_cast<cargo_pair*>(obj->cargo);
        for (int i = 0; i < cargo_count; ++i) {
            r.in.read(cargo[i].item);
            r.in.read(cargo[i].count);
        }
        // All pairs must be present before cargo_expand_list works on them, so the end of the data
        // is tested first.
        if (!r.check())
            return false;
        if (dynamic_is_npc_person(obj))
            cargo_expand_list(obj);
    }
    int16_t relations = 0;                                       // 46
    if (!read_count(r, relations, "Save file Corrupt, invalid relation count"))
        return false;
    // The nodes keep the order they were saved in: one save and load leaves
    // the list as it was.
    relation_node** tail = &obj->relations;
    while (*tail)
        tail = &(*tail)->next;
    for (int i = 0; i < relations; ++i) {                        // 47
        // The node comes zeroed, so its next pointer is null and the list is properly ended at
        // each step. It is linked before its fields are read: if a read fails it is already on the
        // object's list and not lost.
        auto* node = static_cast<relation_node*>(save_alloc(r, sizeof(relation_node)));
        if (!node)
            return false;
        *tail = node;
        tail = &node->next;
        if (!load_object_ref(r, &node->other))
            return false;
        r.in.read(node->hostile);
        r.in.read(node->friendly_fire);
        r.in.read(node->damage);
    }
    r.in.read(obj->energy);                                      // 48
    r.in.read(obj->stance);                                      // 49
    for (char** text : {&obj->pilot_text, &obj->call_sign, &obj->text_679, &obj->text_683, &obj->pilot_name})
        if (!load_text_field(r, text))                           // 50
            return false;
    int16_t length = 0;                                          // 51
    if (!read_count(r, length, "Save file Corrupt, invalid script length"))
        return false;
    // The length leaves out the end byte added below, so saving the object again writes the same
    // number of bytes.
    obj->script_value_707 = length;
    if (length > 0) {                                            // 52
        // The bytes are taken before the block is allocated, so a length greater than what is left
        // in the file fails without an allocation.
        const uint8_t* bytes = r.in.take(size_t(length));
        if (!r.check())
            return false;
        auto* script = static_cast<uint8_t*>(save_alloc(r, int64_t(length) + 1));
        if (!script)
            return false;
        std::memcpy(script, bytes, size_t(length));
        // One byte more than the saved script is kept for this end code: a script of 10 bytes gets
        // a block of 11 with SOP_END at index 10. Running on past the last saved byte meets an
        // end.
        script[length] = SOP_END;
        std::free(obj->script);
        obj->script = script;
        // The check covers only the saved bytes, not the added end code. The script already
        // belongs to the object here, so the error return has no block of its own to free.
        if (!script_check(script, size_t(length), nullptr))
            return r.corrupt("Save file Corrupt, invalid script");
        for (int32_t* field : {&obj->script_nav_target, &obj->script_value_699, &obj->script_value_703}) {
            int32_t offset = -1;
            r.in.read(offset);
            if (!r.check())
                return false;
            // With a length of 10, offset 9 is stored as 10, offset 10 is refused and a negative
            // offset becomes 0, no position. This is the reverse of position_offset.
            if (offset >= length)
                return r.corrupt("Save file Corrupt, invalid script position");
            *field = offset >= 0 ? offset + 1 : 0;
        }
    }
    r.in.read(obj->script_id);                                   // 53
    // The file holds 16 bits of this field, so it is read through a local of that size.
    uint16_t fixed_id = 0;
    r.in.read(fixed_id);
    obj->fixed_id = fixed_id;
    r.in.read(obj->launcher_script_id);
    r.in.read(obj->condition);
    r.in.read(obj->lowest_condition);
    r.in.read(obj->damage_value);
    load_vec3d(r, obj->steering);                                  // 54
    load_vec3d(r, obj->direction);
    r.in.read(obj->dock_position);                               // 55
    obj->fade_timer = 0;
    // Anomaly references are resolved at once and not through the fix-up list. The object's region
    // must be set and its anomalies loaded and numbered before this call, or the result is null.
    if (!load_anomaly_ref(r, obj->region_ptr, &obj->anomaly))    // 56
        return false;
    load_vec3d(r, obj->hold_point);                                // 57
    load_vec3d(r, obj->home_point);
    r.in.read(obj->value_839);                                   // 58
    // A local can be used because region references are filled in at once; with an object
    // reference the fix-up would keep the address of a variable that is soon gone.
    region* route_region = nullptr;                              // 59
    if (!load_region_ref(r, &route_region) || !load_region_ref(r, &obj->last_space_region))
        return false;
    obj->nav_route = route_region;
    // The order has to match the list in save_dynamic, as the nine values are told apart only by
    // their place.
    for (int32_t* v : {&obj->ident_progress, &obj->cloak_state, &obj->electrify_timer, &obj->cloak_report_timer,
                       &obj->takeoff_timer, &obj->listing_timer, &obj->sinking_timer, &obj->designation_timer,
                       &obj->update_timer})
        r.in.read(*v);                                           // 60
    r.in.read(obj->response_counter);                            // 61
    r.in.read(obj->contact_flag);
    r.in.read(obj->route_next_region);
    r.in.read(obj->route_step);
    int16_t mines = 0;                                           // 62
    if (!read_count(r, mines, "Save file Corrupt, invalid PZ count"))
        return false;
    r.in.read(obj->mine_index);
    if (!replace_block(r, &obj->mine_list, mines, sizeof(int16_t)))
        return false;
    obj->mine_count = mines;
    for (int i = 0; i < mines; ++i)                              // 63
        r.in.read(static_cast<int16_t*>(obj->mine_list)[i]);
    int16_t sites = 0;                                           // 64
    if (!read_count(r, sites, "Save file Corrupt, invalid PR count"))
        return false;
    r.in.read(obj->site_path_index);
    // As with the contacts, the block is made before its references are read and must not be
    // replaced until the fix-ups are resolved.
    if (!replace_block(r, &obj->site_path, sites, sizeof(object_header*)))
        return false;
    obj->site_path_count = sites;
    for (int i = 0; i < sites; ++i)                              // 65
        if (!load_object_ref(r, &static_cast<object_header**>(obj->site_path)[i]))
            return false;
    int16_t patrol = 0;                                          // 66
    if (!read_count(r, patrol, "Save file Corrupt, invalid PP count"))
        return false;
    r.in.read(obj->patrol_index);
    obj->patrol_count = patrol;
    if (!read_path(r, &obj->patrol_path, patrol))               // 67
        return false;
    int16_t avoid = 0;                                           // 68
    if (!read_count(r, avoid, "Save file Corrupt, invalid PA count"))
        return false;
    r.in.read(obj->avoid_index);
    obj->avoid_count = avoid;
    if (!read_path(r, &obj->avoid_path, avoid))                 // 69
        return false;
    r.in.read(obj->sweep_interval);                              // 70
    r.in.read(obj->damage_flags);                                // 71
    r.in.read_bytes(obj->system_control, sizeof obj->system_control);
    r.in.read_bytes(obj->integrity, sizeof obj->integrity);
    r.in.read(obj->effect_flags_946);
    r.in.read(obj->pod_count);
    r.in.read(obj->inherited_zone);                              // 72
    r.in.read(obj->order_region);                                // 73
    if (!r.check() || !load_object_ref(r, &obj->home_station))  // 74
        return false;
    r.in.read(obj->dock_time);                                   // 75
    load_vec3d(r, obj->prev_position);                             // 76
    load_vec3d(r, obj->snapshot);
    r.in.read(obj->value_327);                                   // 77
    r.in.read(obj->last_waypoint_signal);                        // 78
    r.in.read(obj->asset_kind);                                  // 79
    // asset_kind decides how many bytes follow, so it must be known to be read before it is used.
    if (!r.check())
        return false;
    const int record_size = craft_record_image_size(obj->asset_kind);
    if (record_size > 0) {                                       // 80
        const uint8_t* bytes = r.in.take(size_t(record_size));
        if (!r.check())
            return false;
        // The record has one size in the file and another in memory: the bytes are taken by the
        // image size, the block is made by the object size. The old record is freed only when the
        // new one has been filled.
        void* record = save_alloc(r, int64_t(craft_record_object_size(obj->asset_kind)));
        if (!record)
            return false;
        craft_record_read_image(obj->asset_kind, bytes, size_t(record_size), record);
        std::free(obj->asset_record);
        obj->asset_record = record;
    }
    // The class is a pointer and not in the record. It is looked up again by model file for the
    // three slot numbers named here and stays null for the rest. The lookup uses the def_index
    // read at item 33.
    obj->asset_class = nullptr;
    if (obj->slot_index == SLOT_LAST_FIGHTER || obj->slot_index == SLOT_LAST_SHUTTLE ||
        obj->slot_index == SLOT_LAST_OTHER_CRAFT)
        obj->asset_class = asset_class_find(objdef_model_file(obj->def_index));
    uint8_t flags = 0;                                           // 81
    r.in.read(flags);
    if (!r.check())
        return false;
    // Keeps only the two lowest bits the object already had. For example 0xFF becomes 0x03, and a
    // saved flag of 0x01 then makes it 0x0B. The upper four bits are not saved and start cleared.
    obj->object_flags = uint8_t(obj->object_flags & ~(0xF0u | 0x08u | 0x04u));
    if (flags & SAVE_FLAG_967_BIT3) obj->object_flags |= 0x08;
    if (flags & SAVE_FLAG_967_BIT2) obj->object_flags |= 0x04;
    // Only the two saved bits are replaced; the other bits of inherited_flags stay as they were.
    obj->inherited_flags = uint8_t(obj->inherited_flags & ~0x03u);
    if (flags & SAVE_FLAG_948_BIT0) obj->inherited_flags |= 0x01;
    if (flags & SAVE_FLAG_948_BIT1) obj->inherited_flags |= 0x02;
    obj->last_trail = nullptr;
    // Decals are made again from the restored damage level. presence is not read in this function,
    // so it must already be set when load_dynamic is called.
    if (obj->decal_level >= 0 && obj->presence == PRESENCE_REMOVED && obj->hold_timer != 0)
        dynamic_damage_decals(obj);
    // Has to come before the person part, which stores the real value for a swimming person.
    // Placed after it, this line would wipe that value.
    swim_animation(obj) = -1;
    // The same choice as in the writer: the definition decides first, and the flag counts only for
    // an object that is not a person.
    if (is_person(obj)) {                                        // 82
        if (!load_person_part(r, obj))
            return false;
    } else if (flags & SAVE_FLAG_CHARACTER) {
        if (!load_character_part(r, obj))
            return false;
    }
    // Comes after both parts, because person_setup_character and the character loading work on the
    // same object and these values are to be the final ones.
    set_fixed_person_fields(obj);
    r.in.read(obj->tactical_work[0]);                            // 83
    r.in.read(obj->tactical_work[1]);
    r.in.read(obj->sos_signal);                                  // 84
    r.in.read(obj->script_halt);
    r.in.skip(RESERVED_TAIL_BYTES - 2);
    if (!r.check() || !read_end_marker(r, obj))                  // 85
        return false;

    // Done only when the whole record has been accepted. The two steps do not run into each other:
    // a second object at the same anomaly finds 3 or 6 and leaves it alone.
    if (anomaly_node* a = obj->anomaly) {
        if (a->state == 2)
            a->state = 3;
        else if (a->state == 5)
            a->state = 6;
    }
    // Runs last, when the cloak state, its timers and the flags have their saved values.
    dynamic_cloak_after_load(obj);
    return true;
}
