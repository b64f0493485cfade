// The player asset object's image. One walk over the fields in image order
// serves both directions: the writer appends each field, the reader takes
// it back; each block's offset is checked as the walk reaches it.

#include "player_assets/papi_image.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string>

#include "engine/math/bytes.h"
#include "player_assets/papi.h"

namespace {

// The block of 50-byte text slots starts at 2317 and takes 25 * 50 = 1250 bytes, ending at 3567.
// start_object, start_object_zone and home_region use the first three slots, so spare_texts must
// fill the other 22.
constexpr size_t TEXT_SLOTS = 25, TEXT_SLOT = 50;

// Has the same method names as ImageReader, so the walk template compiles against either one.
// base_ keeps where the image starts in the output, so the offset checks hold even when other data
// was written before it.
class ImageWriter {
public:
    explicit ImageWriter(ByteWriter& out) : out_(out), base_(out.size()) {}
    void at(size_t offset) const { assert(out_.size() - base_ == offset), (void)offset; }
    template <class T>
    void value(T& v) { out_.write(v); }
    // A field held wider (or of another sign) in the object.
    template <class Stored, class Held>
    void as(Held& v) { out_.write(Stored(v)); }
    // Cuts the text to width - 1 bytes and pads with zeros, so the field always ends in a NUL.
    // With width 12, a 15-character text is stored as 11 characters and one zero.
    void text(std::string& s, size_t width)
    {
        const size_t n = std::min(s.size(), width - 1);
        out_.write_bytes(s.data(), n);
        out_.write_zeros(width - n);
    }
    void zeros(size_t n) { out_.write_zeros(n); }
    template <class R>
    void record(R& r) { r.Save(out_); }

private:
    ByteWriter& out_;
    size_t base_;
};

// Reads from a reader that holds the whole image, so no read fails.
class ImageReader {
public:
    // There is no base here as in the writer: the offsets are compared with the reader's own
    // position, so it must be given a reader whose position 0 is the start of the image.
    explicit ImageReader(ByteReader& in) : in_(in) {}
    void at(size_t offset) const { assert(in_.pos() == offset), (void)offset; }
    template <class T>
    void value(T& v) { in_.read(v); }
    template <class Stored, class Held>
    void as(Held& v)
    {
        Stored s{};
        in_.read(s);
        v = Held(s);
    }
    // The scan for the NUL stops at width - 1, so a field without a terminator yields at most that
    // many characters and never runs into the next field.
    void text(std::string& s, size_t width)
    {
        const uint8_t* p = in_.take(width);
        const char* c = reinterpret_cast<const char*>(p);
        s.assign(c, strnlen(c, width - 1));
    }
    void zeros(size_t n) { in_.skip(n); }
    template <class R>
    void record(R& r) { r.Load(in_); }

private:
    ByteReader& in_;
};

template <class Codec, class T, size_t N>
void values(Codec& c, T (&a)[N])
{
    for (T& v : a) c.value(v);
}

// The order and width of these calls are the saved format. A field added, removed or widened moves
// everything after it in both directions, and the next c.at trips in builds with assertions.
template <class Codec>
void walk(PlayerAssets& p, Codec& c)
{
    c.at(0);
    c.text(p.player_name, 28);
    c.value(p.profile_slot);
    c.template as<uint16_t>(p.time_records.violations);
    c.template as<uint32_t>(p.game_minutes);
    c.value(p.log_line_minutes);
    c.at(38);
    for (int16_t& n : p.items) c.value(n);
    c.at(962);
    c.value(p.launch_lock);
    c.zeros(3);
    c.at(966);
    // Neither loop touches values[20] to values[23]; bay_free takes their place in the image.
    for (int i = 0; i < 20; ++i) c.value(p.values[i]);
    values(c, p.bay_free);
    for (int i = 24; i < PAPI_POWER_VALUES; ++i) c.value(p.values[i]);
    c.at(1074);
    values(c, p.launcher_slots);
    c.at(1094);
    values(c, p.transporter_store);
    c.value(p.transporter_free);
    c.at(2020);
    values(c, p.device_states);
    c.at(2060);
    c.value(p.new_game_mark);
    c.value(p.race);
    c.value(p.caste);
    c.value(p.career);
    c.template as<int16_t>(p.sex);
    c.value(p.command_ship);
    c.value(p.rank);
    c.value(p.game_mode);
    c.value(p.status);
    c.at(2077);
    c.value(p.score);
    c.value(p.field_2081);
    c.value(p.money);
    c.value(p.salary);
    c.value(p.elapsed_minutes);
    c.value(p.experience);
    c.value(p.pay_minutes);
    c.at(2105);
    c.text(p.start_region, 16);
    c.text(p.self_model, 32);
    c.text(p.portrait, 32);
    c.text(p.ship_model, 32);
    c.text(p.asset_class, 18);
    c.text(p.launch_base, 16);
    c.text(p.launch_zone, 24);
    c.text(p.launch_scene, 24);
    c.at(2299);
    c.value(p.current_craft_kind);
    c.value(p.current_craft_number);
    c.text(p.scenario_file, 12);
    c.at(2317);
    c.text(p.start_object, TEXT_SLOT);
    c.text(p.start_object_zone, TEXT_SLOT);
    c.text(p.home_region, TEXT_SLOT);
    for (std::string& t : p.spare_texts) c.text(t, TEXT_SLOT);
    c.at(2317 + TEXT_SLOTS * TEXT_SLOT);
    c.text(p.dock_location, 12);
    c.value(p.lost_craft_word);
    c.text(p.asset_name, 28);
    c.at(3609);
    values(c, p.medals);
    values(c, p.deck_alerts);
    values(c, p.locker);
    c.at(4553);
    c.zeros(4);   // the on-foot inventory
    c.value(p.jettison_request);
    // One 4-byte zero for each of the 247 crew objects, 988 bytes: 4553 + 4 + 1 + 988 gives the
    // 5546 checked next.
    c.zeros(4 * PAPI_CREW_OBJECTS);
    c.at(5546);
    for (FighterRecord& r : p.fighters) c.record(r);
    c.at(19466);
    // Records write themselves, so their saved length is part of the format too: 65 systems of 52
    // bytes make the 3380 bytes from 19466 to 22846.
    for (CompartmentRecord& r : p.ship_systems) c.record(r);
    c.at(22846);
    for (ShuttleRecord& r : p.shuttles) c.record(r);
    c.at(47822);
    for (OtherCraftRecord& r : p.other_craft) c.record(r);
    c.at(74750);
    for (UnitRecord& r : p.units) c.record(r);
    c.at(75470);
    values(c, p.time_records.upgrade_levels);
    c.value(p.reactor_setting);
    c.value(p.auxiliary_setting);
    c.zeros(4);   // the market
    c.value(p.market_price_index);
    c.at(75486);
    c.value(p.unlimited_stock);
    c.value(p.field_75488);
    c.value(p.tow_due_minute);
    c.value(p.tow_requests);
    c.value(p.tow_state);
    c.value(p.ready_marine_work);
    c.at(75502);
    c.text(p.current_destination, 12);
    c.text(p.navpoint, 12);
    c.text(p.jump_navpoint, 12);
    c.value(p.ship_condition);
    c.value(p.base_repair_time);
    c.at(75542);
    values(c, p.probe_states);
    c.value(p.reactor_warnings);
    c.value(p.bay_leaks);
    c.zeros(12);   // the message, event and location lists
    c.at(75578);
    values(c, p.fighter_bays);
    values(c, p.deck_timers);
    c.at(75610);
    c.value(p.time_records.pending_minutes);
    c.value(p.saved_screen);
    c.zeros(4);
    c.value(p.instant_action_entered);
    c.zeros(4);   // the cached class
    c.at(PAPI_IMAGE_SIZE);
}

// The references the image does not hold, bound again to the object's own
// locations and allotments.
void bind_references(PlayerAssets& p)
{
    p.asset_class_cache = nullptr;
    p.market = -1;
    // The saved location id is used as an index into the location list, so that list must already
    // be built in id order when an image is read.
    auto bind = [&p](CompartmentRecord& r) { r.location = p.locations.ItemAt(r.LocationId()); };
    for (CompartmentRecord& r : p.ship_systems) bind(r);
    for (FighterRecord& f : p.fighters)
        for (CompartmentRecord& r : f.systems) bind(r);
    for (ShuttleRecord& s : p.shuttles)
        for (CompartmentRecord& r : s.systems) bind(r);
    for (OtherCraftRecord& o : p.other_craft)
        for (CompartmentRecord& r : o.systems) bind(r);
    papi_bind_life_support(&p);
}

}  // namespace

void papi_write_object(const PlayerAssets& p, ByteWriter& out)
{
    ImageWriter w(out);
    // The walk reads the fields only.
    walk(const_cast<PlayerAssets&>(p), w);
}

bool papi_read_object(PlayerAssets& p, ByteReader& in)
{
    const uint8_t* image = in.ok() && in.remaining() >= PAPI_IMAGE_SIZE ? in.take(PAPI_IMAGE_SIZE) : nullptr;
    if (!image) return false;
    // The slice starts at position 0, as ImageReader's offset checks need, and bounds the reads to
    // this one image.
    ByteReader slice(image, PAPI_IMAGE_SIZE);
    ImageReader r(slice);
    walk(p, r);
    // Has to follow the walk, because the location ids it resolves come out of the image.
    bind_references(p);
    return slice.ok();
}
