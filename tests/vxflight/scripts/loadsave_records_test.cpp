// The saved object records: each kind of object written, read back into a
// fresh object and written again; the edge cases of the records; damaged
// records refused with their text. The round-trip records are the seeds of
// the saved-object fuzz target (tests/fixtures/saved_objects).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/vxflight/scripts/saved_object_fixture.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/world/class.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The copy comes from strdup, so the field owns heap memory that can be freed; a string literal in
// its place could not be.
char* text(const char* s)
{
    return strdup(s);
}

// Script positions are kept as the offset from the script start plus 1.
int32_t position(size_t offset)
{
    // The start of the script becomes 1, which leaves 0 free for "no position": the edge case
    // without a script expects script_nav_target to come back as 0.
    return int32_t(offset) + 1;
}

// A script with a navigation preamble and one group holding a disarmed
// detection block and an enter block.
std::vector<uint8_t> sample_script()
{
    // DamagedRecords::SetUp finds the fields behind the script by this size, and the malformed
    // script case writes into the bytes right behind the preamble, so a change of layout here has
    // to be followed there.
    return sc::cat({sc::preamble(),
                    sc::group(7, sc::cat({sc::block(SBLK_DETECT_OFF, {1, 0}, {SOP_RETURN}),
                                          sc::block(SBLK_ENTER, {}, {SOP_RETURN})}))});
}

// A failed open or write goes unreported here; check_seed reads the file back afterwards and fails
// on the difference.
void write_file(const std::string& path, const Bytes& bytes)
{
    // Binary mode keeps a byte 10 in a record from being turned into two on platforms that
    // translate line ends.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes read_file(const std::string& path)
{
    // A missing file gives an empty vector, so a seed that does not exist shows up in check_seed
    // as a mismatch.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each round-trip record stands in tests/fixtures/saved_objects as a seed of
// the fuzz target; the test keeps the files equal to what the writer makes
// (TALVORN_WRITE_FIXTURES=1 writes them anew).
void check_seed(const char* name, const Bytes& bytes)
{
    const std::string path = std::string(TALVORN_FIXTURES_DIR) + "/saved_objects/" + name;
    // The variable counts as set whatever its value, even an empty one. The write comes before the
    // comparison, so a run that makes the seeds also checks that they reached the disk.
    if (std::getenv("TALVORN_WRITE_FIXTURES")) write_file(path, bytes);
    EXPECT_EQ(read_file(path), bytes) << path << " is not the record the writer makes";
}

// Round trips of whole objects. Three partner objects stand in the region before a test makes its
// own, so that references in a record have something to point at; load_and_link then reads the
// record and binds those references again.
class SavedObjectRecords : public SavedObjectWorld {
protected:
    dynamic* t1 = nullptr;
    dynamic* t2 = nullptr;
    dynamic* t3 = nullptr;

    void SetUp() override
    {
        // The base class has to build the world first, since make() is called on it right after.
        SavedObjectWorld::SetUp();
        t1 = make(DEF_CRAFT);
        t2 = make(DEF_STATION);
        t3 = make(DEF_CARRIER);
    }

    // A fighter with every part of the body record in use.
    dynamic* make_fighter()
    {
        // The fields get values that differ from those of a fresh object. A value the reader loses
        // then makes the second record differ from the first. A field the writer leaves out would
        // still give equal records, which is why the round-trip test also checks many fields
        // directly.
        dynamic* f = make(DEF_FLYER);
        f->value_331 = 1.5f;
        f->value_335 = -2.5f;
        f->order = ORDER_ESCORT;
        f->tactical = TACTICAL_ESCORT;
        f->jink_count = 3;
        f->jink_timer = 1200;
        f->damage_timer = 600000;
        f->sos_timer = 300000;
        f->target = t2;
        f->wing_leader = t1;
        f->order_object = t3;
        f->escorted = t1;
        f->contacts[0] = t1;
        // Entry 1 stays null between two used ones, so a reader that closes up the gap is caught
        // by the check of contacts[1].
        f->contacts[2] = t3;
        f->owner = t3;
        f->orbit_body = t2;
        f->tower = t1;
        f->work_435 = {1.0, 2.0, 3.0};
        f->avoid_retest_ms = 77;
        // Nodes are put in front, so the finished list runs t2, then t1. The round-trip test
        // relies on that order, and the two different x offsets show if a node's object and offset
        // get mixed up.
        for (dynamic* o : {t1, t2}) {
            auto* node = static_cast<attach_node*>(std::calloc(1, sizeof(attach_node)));
            node->object = o;
            node->offset = {o == t1 ? 1.0 : -4.0, 0.5, 2.0};
            node->next = f->attachments;
            f->attachments = node;
        }
        f->tractor_target = t2;
        // The value needs three bytes and they all differ, so a cut to 16 bits (0x0203) or a
        // swapped byte order changes it.
        f->order_param = 0x10203;
        f->waypoint_index = 4;
        // The lowest 32-bit value: both the sign and the full width have to survive the record.
        f->hold_timer = INT32_MIN;
        f->decal_level = 2;
        f->smoothed_yaw = 0.25f;
        f->radar_index = -1;
        f->velocity = {10.0, -3.0, 0.5};
        f->spin[1] = 9000;
        f->script_nav[0] = 300;
        f->motion_work = {0.0, 1.0, 0.0};
        f->speed = 120.0f;
        f->life_ms = 50000;
        f->shields = 400;
        f->hull = 700;
        f->bay_doors[0] = 3;
        f->bays[0].state = 2;
        f->bays[0].object = t1;
        f->bays[0].flag = 1;
        f->bays[0].ready_timer = 500;
        f->bays[2].state = 1;
        f->tubes[0].reload_ms = 250;
        f->tubes[1].lock_ms = 800;
        f->tubes[1].locked_target = t2;
        f->stock[0].count = 3;
        f->missile_total = 2;
        f->turrets[0].orientation.m[4] = -1.0f;
        f->turrets[0].raw_36[3] = 0x44;
        f->turrets[0].charge = 1500;
        f->turrets[1].target = t3;
        // The count has to match the two pairs allocated below, as it is the length of the array.
        // The 300 in the second pair does not fit in one byte.
        f->cargo_entries = 2;
        auto* cargo = static_cast<cargo_pair*>(std::malloc(2 * sizeof(cargo_pair)));
        cargo[0] = {12, 5};
        cargo[1] = {300, 1};
        f->cargo = cargo;
        alliance_link(f, t1, true);
        alliance_link(f, t3, false);
        // The marks go on whichever node heads the list after the two links, so a load that
        // reverses the list attaches them to the other object and the record changes.
        f->relations->friendly_fire = 20;
        f->relations->damage = 35;
        f->energy = 90;
        f->stance = 2;
        f->pilot_text = text("Vesk");
        f->call_sign = text("Red 3");
        f->pilot_name = text("Ana Tor");
        const std::vector<uint8_t> code = sample_script();
        give_script(f, code);
        // The three positions are the script's start, the first byte behind the preamble and a
        // point five bytes further on. They have to lie inside the script, because the reader
        // refuses a record whose position is at or beyond its end.
        f->script_nav_target = position(0);
        f->script_value_699 = position(sc::preamble().size());
        f->script_value_703 = position(sc::preamble().size() + 5);
        f->script_id = 2050;
        f->launcher_script_id = 2048;
        f->condition = 80;
        f->lowest_condition = 60;
        f->damage_value = 1;
        f->steering = {0.0, 0.0, 1.0};
        f->dock_position = 2;
        f->anomaly = &anomaly;
        f->hold_point = {5.0, 5.0, 5.0};
        f->nav_route = &table[2];
        // This state passes through a load unchanged. The engaging and disengaging states do not
        // (see the edge cases), so with them the records before and after could not be equal.
        f->cloak_state = CLOAK_ON_LOADED;
        f->takeoff_timer = 3000;
        f->route_next_region = 2;
        f->route_step = 1;
        // The count of 3 takes in the closing -1 of the list below.
        f->mine_count = 3;
        auto* zones = static_cast<int16_t*>(std::malloc(3 * sizeof(int16_t)));
        zones[0] = 10, zones[1] = 11, zones[2] = -1;
        f->mine_list = zones;
        f->mine_index = 1;
        // These are pointers to objects, so the two entries have to be bound again after the load
        // like the single references; the count gives the length of the array.
        f->site_path_count = 2;
        auto* sites = static_cast<object_header**>(std::malloc(2 * sizeof(object_header*)));
        sites[0] = t2, sites[1] = t3;
        f->site_path = sites;
        f->patrol_count = 2;
        f->patrol_path = path({{100.0, 0.0, 5.0}, {200.0, 1.0, -5.0}});
        f->patrol_index = 1;
        f->avoid_count = 1;
        f->avoid_path = path({{-7.0, 8.0, 9.0}});
        f->sweep_interval = 7500;
        f->system_control[SYSCTL_WEAPONS] = 1;
        f->integrity[2] = 40;
        f->order_region = 1;
        f->home_station = t2;
        f->dock_time = 90;
        f->prev_position = {1.0, 1.0, 1.0};
        f->last_waypoint_signal = 12;
        f->asset_kind = 2;
        f->object_flags = 0x0C;
        f->inherited_flags = 0x03;
        f->tactical_work[1] = 33;
        f->position = {1000.0, 2000.0, -3000.0};
        f->radius = 12.0f;
        f->orientation.rotated = 1;
        f->value_187 = 5;
        return f;
    }

    // A path buffer of 29-byte points (position, value i, kind byte i + 1).
    static void* path(std::initializer_list<vec3d> points)
    {
        // A point is packed without padding: 24 bytes of position, 4 of value, 1 of kind. Point 1
        // starts at byte 29, with its value 101 at byte 53 and its kind 2 at byte 57.
        auto* p = static_cast<uint8_t*>(std::malloc(29 * points.size()));
        int i = 0;
        for (const vec3d& v : points) {
            // From the second point on the fields lie at unaligned addresses, so they are copied
            // byte by byte and not stored through a typed pointer.
            std::memcpy(p + 29 * i, &v, sizeof v);
            const int32_t value = 100 + i;
            std::memcpy(p + 29 * i + 24, &value, 4);
            p[29 * i + 28] = uint8_t(i + 1);
            ++i;
        }
        return p;
    }

    // Reads a record behind the region's objects, numbers the world as the
    // loader does and resolves the references.
    dynamic* load_and_link(const Bytes& bytes)
    {
        // The order matters. Reading leaves the references pending as region and serial numbers,
        // number() gives the world its serials, and resolving looks the numbers up. The new object
        // stands behind the older ones, so that those keep the serials the record was written
        // with.
        std::string error;
        dynamic* d = read_record(bytes, &error);
        // A non-void function cannot use ASSERT, so a refused record gives a null result here and
        // the callers check for it themselves.
        EXPECT_TRUE(d) << error;
        number();
        save_fixups_resolve();
        return d;
    }
};

// ---- round trips -----------------------------------------------------------------------

TEST_F(SavedObjectRecords, FighterComesBackWithEveryReference)
{
    dynamic* f = make_fighter();
    // Serials have to be handed out before the record is made, since a reference is written as the
    // number of its object and not as a pointer.
    number();
    const Bytes first = record_of(f);
    ASSERT_EQ(first[0], 'D');

    dynamic* back = load_and_link(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(save_fixup_count(), 0);
    // The relation list keeps its order: the record is the original's.
    EXPECT_EQ(record_of(back), record_of(f));

    EXPECT_EQ(back->target, t2);
    EXPECT_EQ(back->wing_leader, t1);
    EXPECT_EQ(back->order_object, t3);
    EXPECT_EQ(back->escorted, t1);
    EXPECT_EQ(back->contacts[0], t1);
    EXPECT_EQ(back->contacts[1], nullptr);
    EXPECT_EQ(back->contacts[2], t3);
    EXPECT_EQ(back->owner, t3);
    EXPECT_EQ(back->orbit_body, t2);
    EXPECT_EQ(back->tower, t1);
    EXPECT_EQ(back->tractor_target, t2);
    EXPECT_EQ(back->home_station, t2);
    EXPECT_EQ(back->bays[0].object, t1);
    EXPECT_EQ(back->tubes[1].locked_target, t2);
    EXPECT_EQ(back->turrets[1].target, t3);
    EXPECT_EQ(static_cast<object_header**>(back->site_path)[1], t3);
    EXPECT_EQ(back->anomaly, &anomaly);
    EXPECT_EQ(back->nav_route, &table[2]);
    EXPECT_EQ(back->cls, &classes[DEF_FLYER]);
    EXPECT_EQ(back->weapon_def, &defs[DEF_FLYER]);
    ASSERT_TRUE(back->attachments && back->attachments->next);
    EXPECT_EQ(back->attachments->object, t2);   // the list order stays
    EXPECT_EQ(back->attachments->next->object, t1);
    ASSERT_TRUE(back->script);
    // The comparison takes in one byte behind the code, so both buffers must be at least that long
    // and agree there too.
    EXPECT_EQ(std::memcmp(back->script, f->script, sample_script().size() + 1), 0);
    EXPECT_EQ(back->script_value_703, f->script_value_703);
    EXPECT_STREQ(back->call_sign, "Red 3");
    ASSERT_TRUE(back->asset_record);

    // A second round gives the first record again.
    dynamic* again = load_and_link(record_of(back));
    ASSERT_TRUE(again);
    EXPECT_EQ(record_of(again), first);
    check_seed("fighter.rec", first);
}

// A craft slot is saved as an image of its memory followed by extras. The pointers in the image
// mean nothing in a later run, so the test checks that they are bound again, besides comparing the
// bytes.
TEST_F(SavedObjectRecords, CraftSlotComesBackWithItsImageAndExtras)
{
    craft_slot* s = make_slot(0, DEF_CRAFT);
    s->selected_target = t1;
    s->designated_target = t3;
    s->deployed[0] = t2;
    s->deployed[15] = t1;
    s->probes[3].object = t3;
    s->probes[3].launch_time = 77;
    s->target_entries[0].value = 2;
    s->target_entries[0].selector = 1;
    s->target_entries[0].screen_x = 0x900;   // byte 1 of the image
    s->target_entries[0].object = t2;
    s->target_entries[8].selector = 4;
    s->target_entries[8].object = t3;
    s->throttle = 75;
    s->fuel = 123456;
    s->crew[0] = 5;
    s->asset_kind = 3;
    s->target = t1;
    // The load clamps the hull to the range from 0 to hull_max, so 5 under a maximum of 10 comes
    // back unchanged. Without a maximum it could be cut and the images would differ.
    s->hull_max = 10;
    s->hull = 5;
    s->radar_index = -1;
    // The values every load gives these fields, so that the image is the
    // same after the load.
    s->person_state[1] = 1;
    s->person_counters[2] = -1;
    s->person_counters[13] = -1;
    craft_slot_set_planet_site(s, &sites[1]);
    number();
    const Bytes first = record_of(s);
    ASSERT_EQ(first[0], 'C');

    // The record is read back into the slot whose index it holds and not into a new object. The
    // slot therefore has to leave the region's list and be given up first.
    unlink(s);
    release(s);
    dynamic* back = load_and_link(first);
    ASSERT_EQ(back, s);
    const Bytes second = record_of(s);
    // Equal sizes are asserted first, so that the loop below cannot read past the end of the
    // second record.
    ASSERT_EQ(second.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(second[i], first[i]) << "first difference at byte " << i;
    EXPECT_EQ(s->selected_target, t1);
    EXPECT_EQ(s->designated_target, t3);
    EXPECT_EQ(s->deployed[0], t2);
    EXPECT_EQ(s->deployed[15], t1);
    EXPECT_EQ(s->probes[3].object, t3);
    // The array belongs to the slot. The pointer has to lead to it again, not to an address
    // carried over in the image.
    EXPECT_EQ(s->target_entries, slot_entries[0]);
    EXPECT_EQ(s->target_entries[0].object, t2);
    EXPECT_EQ(s->target_entries[8].object, t3);
    EXPECT_EQ(s->planet_site, &sites[1]);
    EXPECT_EQ(s->region_ptr, home);
    EXPECT_EQ(s->target, t1);
    EXPECT_EQ(s->fuel, 123456);
    check_seed("command_craft.rec", first);
}

TEST_F(SavedObjectRecords, NpcPersonKeepsItsCargoBlockAndPersonFields)
{
    dynamic* p = make(DEF_PERSON);
    // This is a precondition: the item block and the person fields checked below belong to the
    // record of such a person.
    ASSERT_TRUE(dynamic_is_npc_person(p));
    auto* block = static_cast<int16_t*>(std::calloc(CARGO_ITEM_KINDS, sizeof(int16_t)));
    block[4] = 2;
    block[461] = 7;
    // The block has to be in place before person_setup_character runs, because the character is
    // bound to the person's own items.
    p->inventory = block;
    person_setup_character(p);     // as every person in the world has it
    p->person_state[8] = 1;
    p->person_state[9] = 1;        // run toggle
    p->person_state[4] = 2;        // injury level
    p->person_state[10] = 3;       // medikit uses
    p->person_counters[0] = 4000;  // exertion
    p->air_supply = 1700000;
    p->person_work[7] = 900;       // station-use timer
    p->selected_item = 6;
    p->fp_exit_value = -3;
    p->integrity[2] = 55;          // health
    number();
    const Bytes first = record_of(p);

    dynamic* back = load_and_link(first);
    ASSERT_TRUE(back);
    EXPECT_EQ(record_of(back), first);
    // The character comes back bound to the person's own item block.
    ASSERT_NE(back->fp_character, nullptr);
    // The pointers must be the same, not just the contents: with a copy, a change made through the
    // character would not reach the person's inventory.
    EXPECT_EQ(back->fp_character->items, static_cast<int16_t*>(back->inventory));
    EXPECT_EQ(back->selected_item, 6);
    EXPECT_EQ(back->air_supply, 1700000);
    EXPECT_EQ(back->fp_exit_value, -3);
    EXPECT_EQ(back->person_work[7], 900);
    ASSERT_TRUE(back->inventory);
    EXPECT_EQ(static_cast<int16_t*>(back->inventory)[461], 7);
    // Nothing above sets this count. The 2 agrees with the two kinds that have an amount in the
    // block, 4 and 461.
    EXPECT_EQ(back->cargo_entries, 2);
    check_seed("person.rec", first);
}

// This character is built by hand on a craft. Its items are kept in the character's own
// item_counts, not in an inventory block of the object.
TEST_F(SavedObjectRecords, CharacterOfANonPersonComesBack)
{
    dynamic* c = make(DEF_CRAFT);
    auto* fp = new FpCharacter;
    fp->model_base = "pilot_m";
    fp->body_kind = 2;
    fp->save_reserved = 0xCAFE01;
    fp->item_counts[0] = 3;
    fp->item_counts[461] = -1;
    c->fp_character = fp;
    number();
    const Bytes first = record_of(c);

    dynamic* back = load_and_link(first);
    ASSERT_TRUE(back && back->fp_character);
    EXPECT_EQ(record_of(back), first);
    EXPECT_EQ(back->fp_character->model_base, "pilot_m");
    EXPECT_EQ(back->fp_character->body_kind, 2);
    EXPECT_EQ(back->fp_character->save_reserved, 0xCAFE01u);
    EXPECT_EQ(back->fp_character->item_counts[461], -1);
    // No body model was set above, so the one found here was made by the load.
    EXPECT_TRUE(back->fp_character->body_model);
    check_seed("character.rec", first);
}

// ---- edge cases ------------------------------------------------------------------------

TEST_F(SavedObjectRecords, EdgeCases)
{
    // One row changes a plain craft with set and judges the result with check. The check gets the
    // original for comparison, the loaded object, and the bytes, whose number shows whether an
    // optional part was written.
    struct Case {
        const char* name;
        std::function<void(dynamic*)> set;
        std::function<void(const dynamic* before, const dynamic* back, const Bytes& bytes)> check;
    };
    // This is the length of the record of an untouched craft. The rows measure against it, so they
    // do not depend on the exact size of the fixed part.
    const size_t plain_size = [&] {
        number();
        return record_of(make(DEF_CRAFT)).size();
    }();
    const Case cases[] = {
        {"no class writes -1 and keeps the class",
         [](dynamic* d) { d->cls = nullptr; },
         [](const dynamic*, const dynamic* back, const Bytes&) { EXPECT_EQ(back->cls, object_class_for_def(DEF_CRAFT)); }},
        {"an attachment node without an object is neither counted nor written",
         [&](dynamic* d) {
             // The loop puts nodes in front, so the list begins with the node of t1 and ends with
             // the one that has no object.
             for (dynamic* o : {static_cast<dynamic*>(nullptr), t1}) {
                 auto* node = static_cast<attach_node*>(std::calloc(1, sizeof(attach_node)));
                 node->object = o;
                 node->next = d->attachments;
                 d->attachments = node;
             }
         },
         [&](const dynamic*, const dynamic* back, const Bytes& bytes) {
             // The node of t1 adds 30 bytes: 6 for a reference that is set and 24 for the three
             // doubles of its offset. Any trace of the empty node would make the record longer.
             EXPECT_EQ(bytes.size(), plain_size + 6 + 24);   // one reference and one offset
             ASSERT_TRUE(back->attachments);
             EXPECT_EQ(back->attachments->next, nullptr);
             EXPECT_EQ(back->attachments->object, t1);
         }},
        {"script length 0: no bytes and no positions",
         [](dynamic* d) { d->script_nav_target = 5; },
         [&](const dynamic*, const dynamic* back, const Bytes& bytes) {
             EXPECT_EQ(bytes.size(), plain_size);
             EXPECT_EQ(back->script, nullptr);
             EXPECT_EQ(back->script_nav_target, 0);
         }},
        {"a craft record kind outside 1-3 writes no bytes",
         [](dynamic* d) { d->asset_kind = 7; },
         [&](const dynamic*, const dynamic* back, const Bytes& bytes) {
             // The kind itself is part of the fixed record and is kept, while the craft record
             // behind it is left out, so the length stays that of a plain craft.
             EXPECT_EQ(bytes.size(), plain_size);
             EXPECT_EQ(back->asset_kind, 7);
             EXPECT_EQ(back->asset_record, nullptr);
         }},
        {"a fighter record kind writes its 870 bytes",
         [](dynamic* d) { d->asset_kind = 2; },
         [&](const dynamic*, const dynamic* back, const Bytes& bytes) {
             EXPECT_EQ(bytes.size(), plain_size + 870);
             EXPECT_TRUE(back->asset_record);
         }},
        {"two relation nodes come back in their order",
         [&](dynamic* d) {
             alliance_link(d, t1, true);
             alliance_link(d, t2, false);
         },
         [&](const dynamic* before, const dynamic* back, const Bytes&) {
             // Both lists are checked for two nodes before they are followed. The original's order
             // is the measure, so the row holds whichever end alliance_link adds to.
             ASSERT_TRUE(before->relations && before->relations->next);
             ASSERT_TRUE(back->relations && back->relations->next);
             EXPECT_EQ(back->relations->other, before->relations->other);
             EXPECT_EQ(back->relations->hostile, before->relations->hostile);
             EXPECT_EQ(back->relations->next->other, before->relations->next->other);
             EXPECT_EQ(back->relations->next->hostile, before->relations->next->hostile);
         }},
        {"cloak engaging comes back cloaked-restored",
         [](dynamic* d) { d->cloak_state = CLOAK_ENGAGING; },
         [](const dynamic*, const dynamic* back, const Bytes&) { EXPECT_EQ(back->cloak_state, CLOAK_ON_LOADED); }},
        {"cloak disengaging comes back off",
         [](dynamic* d) { d->cloak_state = CLOAK_DISENGAGING; },
         [](const dynamic*, const dynamic* back, const Bytes&) { EXPECT_EQ(back->cloak_state, CLOAK_OFF); }},
        {"an anomaly in state 2 goes on to 3",
         [&](dynamic* d) {
             d->anomaly = &anomaly;
             anomaly.state = 2;
         },
         [&](const dynamic*, const dynamic* back, const Bytes&) {
             EXPECT_EQ(back->anomaly, &anomaly);
             // The state changes in the shared anomaly object that the reference leads to, not in
             // a copy, so it stays at 3 after this row.
             EXPECT_EQ(anomaly.state, 3);
         }},
        {"shields and hull above their maximum or negative are clamped",
         [](dynamic* d) {
             // Both ends of the range are covered: 80 above the maximum of 50 becomes 50, and -5
             // becomes 0.
             d->shields_max = 50;
             d->shields = 80;
             d->hull_max = 40;
             d->hull = -5;
         },
         [](const dynamic*, const dynamic* back, const Bytes&) {
             EXPECT_EQ(back->shields, 50);
             EXPECT_EQ(back->hull, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A row gets a craft of its own, and the craft of earlier rows stay in the region. That is
        // why number() runs again for each row, after set and before the record is made.
        dynamic* d = make(DEF_CRAFT);
        c.set(d);
        number();
        const Bytes bytes = record_of(d);
        dynamic* back = load_and_link(bytes);
        ASSERT_TRUE(back);
        c.check(d, back, bytes);
    }
}

// The craft record the reader makes for an object goes with the object: a
// world torn down after its load kept every one of them.
TEST_F(SavedObjectRecords, TheCraftRecordIsFreedWithItsObjectAndItsSlot)
{
    dynamic* d = make(DEF_CRAFT);
    d->asset_kind = 2;
    number();
    dynamic* back = load_and_link(record_of(d));
    ASSERT_TRUE(back && back->asset_record);
    // With 0 as the second argument the object itself stays in memory, as its field is read on the
    // next line.
    dynamic_free(back, 0);
    EXPECT_EQ(back->asset_record, nullptr);

    craft_slot* s = make_slot(1, DEF_CRAFT);
    // Any heap block will do here: the test is about craft_slot_reset giving it up and clearing
    // the pointer.
    s->asset_record = std::calloc(1, 16);
    craft_slot_reset(s);
    EXPECT_EQ(s->asset_record, nullptr);
}

// Most fields are set to something other than what the load must leave in them, for example
// person_state[0] to 1 where 0 is expected and person_counters[2] to 8 where -1 is expected. A
// reader that just copied the record would fail.
TEST_F(SavedObjectRecords, PersonFieldsTakeTheirFixedValues)
{
    dynamic* p = make(DEF_PERSON);
    p->person_state[0] = 1;      // the DIE device on
    p->person_state[1] = 0;
    p->person_setup = 5;
    p->person_counters[2] = 8;   // 1008
    p->person_counters[5] = 8;   // 1020
    p->person_flag = 1;
    p->person_work[1] = 4;       // 1065
    p->fp_weapon[0] = 3;
    p->anim_name = text("walk");
    person_setup_character(p);
    number();
    dynamic* back = load_and_link(record_of(p));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->person_state[0], 0);
    EXPECT_EQ(back->person_state[1], 1);
    EXPECT_EQ(back->person_setup, 0);
    EXPECT_EQ(back->anim_name, nullptr);
    EXPECT_EQ(back->person_counters[2], -1);
    EXPECT_EQ(back->person_counters[5], 0);
    EXPECT_EQ(back->person_counters[13], -1);   // 1052
    EXPECT_EQ(back->person_flag, 0);
    EXPECT_EQ(back->person_work[1], 0);
    EXPECT_EQ(back->fp_weapon[0], 0);
}

TEST_F(SavedObjectRecords, LastSlotsOfTheirGroupsGetTheirAssetClassBack)
{
    // The table holds a single class, so ClassAt(0) below is the one class a slot can get back.
    ASSERT_EQ(asset_class_table.Parse("CLASS { ASSET { fighter, r, F, TESTDEF0.3D} }"), 0);
    ASSERT_EQ(asset_class_table.Count(), 1);
    // Slots 16, 32 and 48 get the class back. Their neighbours 15, 17 and 49 come back with null,
    // which catches a group boundary that is off by one.
    for (int slot : {15, 16, 17, 32, 48, 49}) {
        SCOPED_TRACE(slot);
        craft_slot* s = make_slot(slot, DEF_CRAFT);
        // The slot's own address serves as a pointer that is not null and matches no class. If the
        // load kept the value from the image, it would show.
        s->asset_class = reinterpret_cast<void*>(s);
        number();
        const Bytes bytes = record_of(s);
        unlink(s);
        release(s);
        ASSERT_TRUE(load_and_link(bytes));
        const bool last = slot == 16 || slot == 32 || slot == 48;
        EXPECT_EQ(s->asset_class, last ? asset_class_table.ClassAt(0) : nullptr);
        unlink(s);
    }
}

TEST_F(SavedObjectRecords, UnresolvedReferencesBecomeNull)
{
    dynamic* f = make(DEF_CRAFT);
    f->target = t3;
    f->owner = t2;
    number();
    // The override stands between number() and the writing of the record, so that the reference to
    // t2 names region 2 while t3 keeps its place in the home region.
    object_set_save_region(t2, 2);
    const Bytes bytes = record_of(f);
    // t3's serial no longer exists in its region, and region 2 is not loaded.
    unlink(t1);
    unlink(t2);
    unlink(t3);
    dynamic* back = read_record(bytes);
    ASSERT_TRUE(back);
    // Two references are set in the record, target and owner, and each waits for its object. Null
    // references add nothing to the count.
    EXPECT_EQ(save_fixup_count(), 2);
    home->next_loaded = nullptr;
    // The serials are handed out anew to the objects still in the region. That is why t1 was taken
    // out as well: with more objects left, one of them could receive the old serial of t3 and be
    // taken for it.
    number();
    save_fixups_resolve();
    EXPECT_EQ(back->target, nullptr);
    EXPECT_EQ(back->owner, nullptr);
    // The list of pending references is emptied even though neither object was found, so nothing
    // is carried over into the next load.
    EXPECT_EQ(save_fixup_count(), 0);
}

TEST_F(SavedObjectRecords, ReferenceToASceneObjectLeavesADynamicPointerNull)
{
    dynamic* f = make(DEF_CRAFT);
    object_header* scene_object = &site_objects[0];
    // The flags lack OBJFLAG_DYNAMIC. That is what separates the two pointers below: an
    // object_header pointer may lead to this object, a dynamic pointer may not.
    scene_object->flags = OBJFLAG_HEADER;
    object_set_save_serial(scene_object, 7);
    object_set_save_region(scene_object, home->index);
    ByteWriter w;
    save_object_ref(w, scene_object);
    save_reader r(w.bytes().data(), w.size());
    // The pointer starts out at a real object, so the null checked below shows that reading a
    // reference clears the old value at once, before anything is resolved.
    dynamic* target = f;
    object_header* header = nullptr;
    ASSERT_TRUE(load_object_ref(r, &target));
    save_reader r2(w.bytes().data(), w.size());
    ASSERT_TRUE(load_object_ref(r2, &header));
    EXPECT_EQ(target, nullptr);
    // The scene object is found by its serial when it is the first with it.
    object_header* saved = home->objects;
    scene_object->next = nullptr;
    // The scene object becomes the region's whole list just while the references are resolved. The
    // real list has to be put back afterwards, or its objects would be lost to the world.
    home->objects = scene_object;
    save_fixups_resolve();
    home->objects = saved;
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(header, scene_object);
}

TEST_F(SavedObjectRecords, TextFieldsAreCutAt255Characters)
{
    const std::string long_text(300, 'x');
    ByteWriter w;
    save_text_field(w, long_text.c_str());
    save_text_field(w, "");
    save_text_field(w, nullptr);
    // The long text takes 257 bytes: the count, 255 characters and one byte behind them. The empty
    // and the null text take a single count byte each.
    ASSERT_EQ(w.size(), 1u + 255 + 1 + 1 + 1);
    EXPECT_EQ(w.bytes()[0], 255);
    save_reader r(w.bytes().data(), w.size());
    char* field = text("old");
    ASSERT_TRUE(load_text_field(r, &field));
    EXPECT_EQ(std::string(field), std::string(255, 'x'));
    ASSERT_TRUE(load_text_field(r, &field));
    // An empty text is read as null, so after a load it can no longer be told from a text that was
    // never set.
    EXPECT_EQ(field, nullptr);
}

TEST_F(SavedObjectRecords, NegativeAllocationIsAnError)
{
    save_reader r(nullptr, 0);
    // Turned into an unsigned size, -1 would ask for the largest possible block, so the negative
    // size has to be caught before any allocation.
    EXPECT_EQ(save_alloc(r, -1), nullptr);
    EXPECT_EQ(r.error, "Allocation Error loading save game");
}

// ---- damaged records ---------------------------------------------------------------------

class DamagedRecords : public SavedObjectRecords {
protected:
    // The sentinels differ in their last digit, so that the search for one cannot stop at another.
    // Finding places this way keeps the offsets right when an earlier part of the record changes
    // its length.
    static constexpr int32_t S_SOS = 0x5A000001, S_TACTICAL = 0x5A000002, S_HULL_MAX = 0x5A000003,
                             S_TUBE = 0x5A000004, S_TURRET = 0x5A000005, S_UPDATE = 0x5A000006,
                             S_HEADER = 0x5A000007, S_SPIN_RATE = 0x5A000008;
    Bytes record;
    // These are byte offsets into the undamaged record, found in SetUp. They hold as long as a
    // test has not inserted or removed bytes in front of them.
    size_t body = 0, tracked = 0, attached = 0, bay = 0, stock = 0, relations = 0, length = 0, pz = 0,
           cursor = 0, script_at = 0, def_again = 0;

    // A fighter with its equipment, a script and no references, with
    // sentinels before the counts so that the tests find them.
    void SetUp() override
    {
        SavedObjectRecords::SetUp();
        dynamic* f = make(DEF_FLYER);
        f->sos_timer = S_SOS;
        f->tactical_timer = S_TACTICAL;
        f->hull_max = S_HULL_MAX;
        f->tubes[FIGHTER_TUBES - 1].reload_ms = S_TUBE;
        f->turrets[FIGHTER_TURRETS - 1].charge = S_TURRET;
        f->update_timer = S_UPDATE;
        f->value_187 = S_HEADER;
        // The bits are copied because an assignment would convert the number to the field's own
        // type and could change the pattern that is searched for.
        std::memcpy(&f->value_275, &S_SPIN_RATE, sizeof f->value_275);
        give_script(f, sample_script());
        f->script_nav_target = position(0);
        number();
        record = record_of(f);
        body = after(record, S_HEADER);
        tracked = after(record, S_SOS) + 1 + 4 * 4;
        attached = after(record, S_TACTICAL) + 4;
        // The doors take two bytes each and stand between the hull maximum and the bay count.
        bay = after(record, S_HULL_MAX) + 2 * FIGHTER_DOORS;
        stock = after(record, S_TUBE) + 4;
        relations = after(record, S_TURRET) + 4;
        // The first 2 is the relation count itself, and the script length follows 8 bytes behind
        // it. This holds because the fighter has no relations: a single node would push the length
        // further back.
        length = relations + 2 + 2 + 1 + 5;
        script_at = length + 2;
        cursor = script_at + sample_script().size();
        // The counts of the PZ, PR, PP and PA parts lie 4 bytes apart from here, since the fighter
        // leaves these lists empty; entries would move the later counts.
        pz = after(record, S_UPDATE) + 5;
        def_again = after(record, S_SPIN_RATE);
        unlink(f);
    }

    // The header's model group name (a counted text after the record's
    // marker text and definition index) becomes `name`.
    static void set_group_name(Bytes& b, const std::string& name)
    {
        // Marker byte, count of the marker text, its characters, one closing byte and the two-byte
        // definition index come first. With 14 characters the index stands at byte 17 and the
        // count of the group name at byte 19.
        const size_t at = 1 + 1 + b[1] + 1 + 2;
        const size_t old_length = b[at];
        // An empty text is a lone count byte without a closing one, so characters put in behind it
        // would not make a well-formed text.
        ASSERT_GT(old_length, 0u);
        b.erase(b.begin() + long(at) + 1, b.begin() + long(at + 1 + old_length));
        b.insert(b.begin() + long(at) + 1, name.begin(), name.end());
        b[at] = uint8_t(name.size());
    }

    // The record must be refused with the text and leave nothing behind.
    void expect_refused(const Bytes& bytes, const std::string& text)
    {
        // The number of objects is taken before the read, since a refused record must not leave a
        // half-read object in the region. Nor may pending references remain, as they would point
        // into an object that is gone.
        const int16_t objects = home->object_count;
        std::string error;
        EXPECT_EQ(read_record(bytes, &error), nullptr);
        EXPECT_EQ(error, text);
        EXPECT_EQ(save_fixup_count(), 0);
        EXPECT_EQ(home->object_count, objects);
    }
};

// This is the control for the tests below. If the record were already refused as it stands, their
// refusals would prove nothing about the damage. The number of bytes used shows that the reader
// stops exactly at the end.
TEST_F(DamagedRecords, TheUndamagedRecordReads)
{
    size_t used = 0;
    std::string error;
    EXPECT_TRUE(read_record(record, &error, &used)) << error;
    EXPECT_EQ(used, record.size());
}

TEST_F(DamagedRecords, AreRefusedWithTheirText)
{
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        const char* text;
    };
    // A row damages one place and names the text expected for it. The two attachment rows differ
    // in kind: -1 fails the check of the count itself, while 0x7FFFFFFF passes as positive and the
    // reader then runs out of bytes.
    const Case cases[] = {
        {"negative tracked count", [&](Bytes& b) { b[tracked] = 0x80; }, "Save file Corrupt, invalid max_tracked count"},
        {"negative attachment count", [&](Bytes& b) { put32(b, attached, -1); },
         "Save file Corrupt, invalid attached node count"},
        {"attachment count beyond the record", [&](Bytes& b) { put32(b, attached, 0x7FFFFFFF); },
         "Save file Corrupt, unexpected end of file"},
        {"negative bay count", [&](Bytes& b) { put16(b, bay, -2); }, "Save file Corrupt, invalid bay count"},
        {"bay count above the definition's", [&](Bytes& b) { put16(b, bay, FIGHTER_BAYS + 1); },
         "Save file Corrupt, invalid bay count"},
        {"negative missile count", [&](Bytes& b) { put16(b, stock, -1); }, "Save file Corrupt, invalid n_missiles count"},
        {"negative relation count", [&](Bytes& b) { put16(b, relations, -3); },
         "Save file Corrupt, invalid relation count"},
        {"negative script length", [&](Bytes& b) { put16(b, length, -1); }, "Save file Corrupt, invalid script length"},
        {"negative PZ count", [&](Bytes& b) { put16(b, pz, -1); }, "Save file Corrupt, invalid PZ count"},
        {"negative PR count", [&](Bytes& b) { put16(b, pz + 4, -1); }, "Save file Corrupt, invalid PR count"},
        {"negative PP count", [&](Bytes& b) { put16(b, pz + 8, -1); }, "Save file Corrupt, invalid PP count"},
        {"negative PA count", [&](Bytes& b) { put16(b, pz + 12, -1); }, "Save file Corrupt, invalid PA count"},
        {"cursor at the script's end", [&](Bytes& b) { put32(b, cursor, int32_t(sample_script().size())); },
         "Save file Corrupt, invalid script position"},
        {"cursor at 40,000", [&](Bytes& b) { put32(b, cursor + 4, 40000); }, "Save file Corrupt, invalid script position"},
        {"malformed script", [&](Bytes& b) { put16(b, script_at + sc::preamble().size() + 3, 4); },
         "Save file Corrupt, invalid script"},
        {"object_def index of the record", [&](Bytes& b) { put16(b, 17, int16_t(DEF_COUNT)); },
         "Save file Corrupt, invalid object_def index"},
        {"negative object_def index of the body", [&](Bytes& b) { put16(b, def_again, -5); },
         "Save file Corrupt, invalid object_def index"},
        {"class index out of range", [&](Bytes& b) { put32(b, body + 8, DEF_COUNT); },
         "Save file Corrupt, invalid object_class index"},
        {"missing object marker", [&](Bytes& b) { b[0] = 'X'; }, "Save file Corrupt, missing object marker"},
        // No archive holds the empty scene here: the name refuses the record
        // instead of ending the game in the scene reader.
        {"model group named as the empty scene", [&](Bytes& b) { set_group_name(b, "NULL.3DC"); },
         "Save file Corrupt, no model or scene NULL.3DC"},
        {"stray byte before the end marker", [&](Bytes& b) { b.insert(b.end() - 1, 'x'); },
         "Save file Corrupt, invalid Dynamic end marker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage is done to a copy, so that the rows do not add up and the stored offsets stay
        // right for the next one.
        Bytes damaged = record;
        c.damage(damaged);
        expect_refused(damaged, c.text);
    }
}

TEST_F(DamagedRecords, StrayBytesAreSkippedWithTheDebugLogOpen)
{
    Bytes damaged = record;
    damaged.insert(damaged.end() - 1, {'x', 'y'});
    // The same kind of damage is refused in the table above, where the log is not open. It is
    // therefore opened for this one read and closed right after it.
    DebugLog = log;
    std::string error;
    dynamic* d = read_record(damaged, &error);
    DebugLog = nullptr;
    EXPECT_TRUE(d) << error;
    bool logged = false;
    for (const std::string& l : log_lines())
        logged = logged || l.find("Missing End Marker, attempting recovery") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(DamagedRecords, ACutAnywhereIsRefused)
{
    dynamic* f = make_fighter();
    number();
    const Bytes full = record_of(f);
    unlink(f);
    // The fighter uses every optional part, so the cuts fall inside counts, lists, texts and
    // references alike. A cut behind a reference also shows that references already noted are
    // dropped again.
    for (size_t n = 1; n < full.size(); ++n) {
        const Bytes cut(full.begin(), full.begin() + long(n));
        std::string error;
        ASSERT_EQ(read_record(cut, &error), nullptr) << "cut at " << n;
        ASSERT_EQ(error, "Save file Corrupt, unexpected end of file") << "cut at " << n;
        ASSERT_EQ(save_fixup_count(), 0) << "cut at " << n;
    }
}

TEST_F(DamagedRecords, ACutCraftSlotRecordIsRefused)
{
    craft_slot* s = make_slot(5, DEF_CRAFT);
    s->selected_target = t1;
    number();
    const Bytes full = record_of(s);
    unlink(s);
    release(s);
    // The first 40 and the last 400 bytes are cut one by one, where the marker, the slot index and
    // the extras stand. The image between them is sampled in steps of 97: 40, 137, 234 and so on.
    // The image alone is longer than 400 bytes, so the unsigned subtraction cannot wrap.
    for (size_t n = 1; n < full.size(); n += n < 40 || n > full.size() - 400 ? 1 : 97) {
        const Bytes cut(full.begin(), full.begin() + long(n));
        std::string error;
        ASSERT_EQ(read_record(cut, &error), nullptr) << "cut at " << n;
        ASSERT_EQ(error, "Save file Corrupt, unexpected end of file") << "cut at " << n;
        ASSERT_EQ(save_fixup_count(), 0) << "cut at " << n;
    }
    Bytes bad_slot = full;
    // The slot index stands at byte 19, behind the marker byte and the 18 bytes of the marker
    // text. CRAFT_SLOT_COUNT is one past the last slot.
    put16(bad_slot, 19, CRAFT_SLOT_COUNT);
    expect_refused(bad_slot, "Save file Corrupt, invalid craft slot index");
}

TEST_F(DamagedRecords, PlanetSiteOutsideItsRegionIsRefused)
{
    craft_slot* s = make_slot(5, DEF_CRAFT);
    craft_slot_set_planet_site(s, &sites[1]);
    number();
    Bytes bytes = record_of(s);
    unlink(s);
    release(s);
    // The extras end with the two references and the one target entry:
    // 4 + 4 + 14 + 4 bytes, before them the site index and its region.
    const size_t site = bytes.size() - 26 - 4;
    // The known index 1 is looked up at the computed place first. If the extras change their
    // layout, the test fails here and does not damage some other field by mistake.
    ASSERT_EQ(bytes_get<int16_t>(bytes.data() + site), 1);
    put16(bytes, site, 2);
    expect_refused(bytes, "Save file Corrupt, invalid planet site");
}

TEST_F(DamagedRecords, CraftSlotExtrasOutsideTheirTablesAreRefused)
{
    craft_slot* s = make_slot(5, DEF_CRAFT);
    number();
    const Bytes bytes = record_of(s);
    unlink(s);
    release(s);
    // The image begins after the marker byte, the marker text and the slot
    // index; the extras end with the region, the site and its region, two
    // references and the one target entry.
    const size_t image = 1 + 18 + 2;
    // The last 32 bytes are the region, the site and its region, two null references of 4 bytes
    // and the target entry, 14 bytes with another null reference.
    const size_t region_ref = bytes.size() - (2 + 2 + 2 + 4 + 4 + 18);
    ASSERT_EQ(bytes_get<int16_t>(bytes.data() + region_ref), home->index + 1);
    Bytes bad_region = bytes;
    // A region is written as its index plus 1, so this value stands for index region_count, one
    // past the last region.
    put16(bad_region, region_ref, int16_t(region_count + 1));
    expect_refused(bad_region, "Save file Corrupt, invalid region index");
    // A command-craft kind flag on a slot whose array holds one entry (with
    // null references enough for the 26 further ones it reads first); the
    // slot keeps its own kind, by which a flush clears its one entry.
    Bytes bad_kind = bytes;
    bad_kind[image + 4655] = 1;
    bad_kind.insert(bad_kind.end(), 26 * 4, 0);
    expect_refused(bad_kind, "Save file Corrupt, a craft slot's image is another slot's");
    // The refusal must come before the image reaches the slot: had the flag been taken over, a
    // flush would clear more entries than the slot has.
    EXPECT_EQ(craft_slots[5].kind_flags[KIND_FLAG_COMMAND_CRAFT], 0);
    // The number the image holds too, another slot's.
    Bytes bad_number = bytes;
    put16(bad_number, image + 343, SLOT_COMMAND_CRAFT);
    expect_refused(bad_number, "Save file Corrupt, a craft slot's image is another slot's");
    EXPECT_EQ(craft_slots[5].slot_index, 5);
}

}  // namespace
