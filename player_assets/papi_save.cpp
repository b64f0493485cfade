// The saved game of a player profile and the player asset state it holds
// (the same state the front end's saved-game slots store).
//
// A state is read twice: first into a scratch object and a market table
// of its own, which finds every fault before anything changes; then, only
// when it held, into the object itself (the locations point into their
// object, so the scratch object cannot simply take its place).

#include "player_assets/papi_save.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <streambuf>
#include <vector>

#include "engine/math/bytes.h"
#include "frontend/dispatcher.h"
#include "frontend/profile_slots.h"
#include "host/win/files.h"
#include "platform/digest.h"
#include "platform/settings.h"
#include "player_assets/crewmember.h"
#include "player_assets/market.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_image.h"
#include "player_assets/papi_locations.h"
#include "player_assets/papi_util.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "platform/notices.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"

bool (*papi_world_save_hook)() = save_game;

namespace {

constexpr int PROFILES = 10;
constexpr int TICK_PHASES = 5;

bool valid_profile(int profile) { return profile >= 0 && profile < PROFILES; }

void refuse_log(const std::string& path, const std::string& why)
{
    papi_debug_log(("Saved game " + path + " not loaded: " + why).c_str());
}

// --- reading the state --------------------------------------------------------------

ShipLocation* make_saved_location(int16_t id, void* context)
{
    return papi_make_location(static_cast<PlayerAssets*>(context), id);
}

// The image, lists, locations, crew and repair teams, read into an object
// whose old lists and crew are freed first.
bool read_object_and_lists(PlayerAssets& p, ByteReader& in, std::string& why)
{
    papi_delete(&p, 0);
    if (!papi_read_object(p, in)) {
        why = "the object image is cut short";
        return false;
    }
    papi_create_crew(&p);
    return papi_load_state(&p, in, why);
}

// A stream buffer that reads bytes held elsewhere, in place; it tells how
// far it has read (tellg) and seeks nowhere else.
class BytesInPlace : public std::streambuf {
public:
    BytesInPlace(const uint8_t* bytes, size_t size)
    {
        char* first = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes));
        setg(first, first, first + size);
    }

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
    {
        if (off != 0 || dir != std::ios_base::cur || !(which & std::ios_base::in)) return pos_type(off_type(-1));
        return pos_type(gptr() - eback());
    }
};

// The markets block at the reader's place, read where it lies: the rest of
// the file (the log and the world save follow) is not copied.
bool read_markets(ByteReader& in, MarketTable& markets, std::string& why)
{
    BytesInPlace rest(in.data() + in.pos(), in.remaining());
    std::istream s(&rest);
    if (!markets.Read(s)) {
        why = "the markets block is damaged";
        return false;
    }
    s.clear();
    const std::streamoff used = s.tellg();
    if (used < 0 || !in.skip(size_t(used))) {
        why = "the markets block is damaged";
        return false;
    }
    return true;
}

// A state that has been read once: where its markets block begins and
// where it ends (from its start), and the markets it holds.
struct CheckedState {
    const uint8_t* bytes = nullptr;
    size_t lists_end = 0;
    size_t end = 0;
    MarketTable markets;
};

bool check_state(const uint8_t* bytes, size_t size, CheckedState& out, std::string& why)
{
    ByteReader in(bytes, size);
    auto scratch = std::make_unique<PlayerAssets>();
    if (!read_object_and_lists(*scratch, in, why)) return false;
    // The game restarts in the state's start region: one the world does not
    // hold would end the game there. (Without a region table there is no
    // world to ask, as in the tools.)
    if (region_count > 0 && !region_find_key(scratch->start_region.c_str())) {
        why = "its start region \"" + scratch->start_region + "\" is not a region of this world";
        return false;
    }
    out.bytes = bytes;
    out.lists_end = in.pos();
    if (!read_markets(in, out.markets, why)) return false;
    out.end = in.pos();
    return true;
}

// Reads a checked state into the object: its markets become the game's,
// the front end's current screen is the saved one and the tick starts a
// game minute.
void commit_state(PlayerAssets& p, CheckedState& state)
{
    ByteReader again(state.bytes, state.lists_end);
    std::string why;
    read_object_and_lists(p, again, why);   // read once already: it holds
    market_table.markets = std::move(state.markets.markets);
    return_screen = p.saved_screen;
    papi_tick_phase = 0;
}

// --- files --------------------------------------------------------------------------

std::string working_file(const char* name) { return profile_save_file(name); }

// Writes the content sealed through a new file renamed over the old one.
bool write_sealed(const std::string& path, const std::vector<uint8_t>& content)
{
    const std::string sealed = DigestSealBuffer(content.data(), content.size());
    return files_write_atomic(path.c_str(), sealed.data(), sealed.size());
}

// Where a damaged file of the profile is kept: "<name>.damaged", then
// "<name>.damaged2" ... "<name>.damaged9"; empty when all are taken.
std::string damaged_copy_path(const std::string& path)
{
    for (int n = 1; n <= 9; ++n) {
        const std::string name = path + ".damaged" + (n > 1 ? std::to_string(n) : std::string());
        if (!files_exists(name.c_str())) return name;
    }
    return std::string();
}

// A profile file that is there but does not load: kept under a new name
// (the profile then has none, so nothing writes over it), said to the
// player and logged. PAPI_LOAD_DAMAGED.
int16_t keep_damaged(const std::string& path, const std::string& bytes, const std::string& why)
{
    refuse_log(path, why);
    std::string kept = damaged_copy_path(path);
    if (!kept.empty() && files_write_atomic(kept.c_str(), bytes.data(), bytes.size())) {
        files_delete(path.c_str());
    } else {
        kept.clear();
    }
    papi_debug_log(("Saved game " + path + (kept.empty() ? " left in place" : " kept as " + kept)).c_str());
    notice_damaged_save(path.c_str(), why.c_str(), kept.c_str());
    return PAPI_LOAD_DAMAGED;
}

// A working file's new content, written to a new file that the commit
// renames into place.
bool begin_working_file(const std::string& path, const std::string& content, FilesAtomic& w)
{
    FILE* f = files_atomic_begin(path.c_str(), w);
    return f && std::fwrite(content.data(), 1, content.size(), f) == content.size();
}

// The log's entries, each ended by its NUL, up to the end mark (taken
// too); false when the mark is missing.
bool read_log_section(ByteReader& in, std::string& log)
{
    log.clear();
    for (;;) {
        const char* start = reinterpret_cast<const char*>(in.data() + in.pos());
        const void* nul = in.remaining() ? std::memchr(start, '\0', in.remaining()) : nullptr;
        if (!nul) return false;
        const size_t length = size_t(static_cast<const char*>(nul) - start);
        const bool end = length == std::strlen(PAPI_LOG_END) && std::memcmp(start, PAPI_LOG_END, length) == 0;
        if (!end) log.append(start, length + 1);
        in.skip(length + 1);
        if (end) return true;
    }
}

}  // namespace

// --- the state ------------------------------------------------------------------------

void papi_write_lists(PlayerAssets* p, ByteWriter& out)
{
    papi_messages_save(p->messages, out);
    papi_events_save(p->events, out);
    ship_locations_save(p->locations, out);
    // A slot without a member saves the member its class would get there,
    // as the reader makes it; the object itself is left as it is.
    std::unique_ptr<PlayerAssets> fresh;
    const bool gaps = std::find(std::begin(p->crew), std::end(p->crew), nullptr) != std::end(p->crew) ||
                      std::find(std::begin(p->repair_teams), std::end(p->repair_teams), nullptr) !=
                          std::end(p->repair_teams);
    if (gaps) {
        fresh = std::make_unique<PlayerAssets>();
        fresh->ship_model = p->ship_model;
        papi_create_crew(fresh.get());
    }
    for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot)
        (p->crew[slot] ? p->crew[slot] : fresh->crew[slot])->Save(out);
    for (int team = 0; team < PAPI_REPAIR_TEAMS; ++team)
        (p->repair_teams[team] ? p->repair_teams[team] : fresh->repair_teams[team])->Save(out);
}

bool papi_load_state(PlayerAssets* p, ByteReader& in, std::string& why)
{
    if (!papi_messages_load(in, p->messages)) {
        why = "the message list is cut short";
        return false;
    }
    if (!papi_events_load(in, p->events)) {
        why = "the event list is cut short";
        return false;
    }
    SavedLocationList saved;
    if (!ship_locations_scan(in, saved)) {
        why = "the location list is damaged";
        return false;
    }
    // The game finds a location by its id as its place in the list (saved
    // under that id, which chooses its class, and holding it). Checked
    // before the locations are made: a damaged list of thousands of records
    // fails here.
    for (size_t place = 0; place < saved.records.size(); ++place) {
        const SavedLocationList::Record& r = saved.records[place];
        if (r.id != int(place) || r.saved_id != int(place)) {
            why = "location " + std::to_string(r.id) + " stands out of its place";
            return false;
        }
    }
    ship_locations_make(saved, p->locations, make_saved_location, p);
    char text[80];
    for (int n = 0; n < PAPI_SYSTEM_NUMBERS; ++n) {
        CompartmentRecord* r = CompartmentAt(p, n);
        if (r->LocationId() == -1) continue;
        ShipLocation* l = p->locations.ItemAt(r->LocationId());
        if (!l) {
            std::snprintf(text, sizeof text, "system %d stands in unknown location %d", n, r->LocationId());
            why = text;
            return false;
        }
        l->AddSystem(r);
    }
    for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot) {
        CrewMember* m = p->crew[slot];
        if (!m->Load(in)) {
            std::snprintf(text, sizeof text, "the crew record of slot %d is cut short", slot);
            why = text;
            return false;
        }
        if (m->GetLocationId() == -1) continue;
        ShipLocation* l = p->locations.ItemAt(m->GetLocationId());
        if (!l) {
            std::snprintf(text, sizeof text, "crew slot %d stands in unknown location %d", slot, m->GetLocationId());
            why = text;
            return false;
        }
        l->AddOccupant(m);
        m->GoTo(-1);
    }
    for (CrewMember* team : p->repair_teams)
        if (!team->Load(in)) {
            why = "a repair team's record is cut short";
            return false;
        }
    return true;
}

int16_t papi_write_state(PlayerAssets* p, ByteWriter& out)
{
    if (!p) return 0;
    // The saved object stands at the start of a game minute.
    for (int i = 0; i < TICK_PHASES && papi_tick_phase != 0; ++i) papi_tick(p);
    p->saved_screen = return_screen;
    papi_write_object(*p, out);
    papi_write_lists(p, out);
    std::ostringstream markets;
    market_table.Write(markets);
    const std::string block = markets.str();
    out.write_bytes(block.data(), block.size());
    return 0;
}

int16_t papi_read_state(PlayerAssets* p, ByteReader& in)
{
    if (!p || !in.ok()) return 1;
    const uint8_t* bytes = in.remaining() ? in.data() + in.pos() : nullptr;
    CheckedState state;
    std::string why;
    if (!check_state(bytes, in.remaining(), state, why)) {
        papi_debug_log(("Player state not read: " + why).c_str());
        return 1;
    }
    commit_state(*p, state);
    in.skip(state.end);
    return 0;
}

// --- the profile's file ---------------------------------------------------------------

std::string papi_save_path(int profile)
{
    char name[24];
    std::snprintf(name, sizeof name, "player%d.sgd", profile);
    // One separator throughout, as the messages show it.
    return files_display_path(working_file(name));
}

bool papi_profile_damaged(int profile)
{
    return valid_profile(profile) && files_exists((papi_save_path(profile) + ".damaged").c_str());
}

int16_t papi_save_game(PlayerAssets* p, int16_t profile)
{
    if (!p || !valid_profile(profile)) return 1;
    ByteWriter w;
    w.write<uint32_t>(savegame_stamp());
    char title[PAPI_SAVE_TITLE_BYTES] = {};
    std::memcpy(title, PAPI_SAVE_TITLE, std::strlen(PAPI_SAVE_TITLE));
    w.write_bytes(title, sizeof title);
    const int16_t answer = papi_write_state(p, w);

    const std::string path = papi_save_path(profile);
    if (papi_world_save_hook && !papi_world_save_hook()) {
        papi_debug_log(("Error saving profile " + path + ": the world was not saved; the old file is kept").c_str());
        return 1;
    }
    // The log's entries go whole, each with its NUL (a last one without
    // gets one); a log that does not read is an empty one.
    std::string log, world;
    if (files_read_all(working_file("player.log").c_str(), log) && !log.empty()) {
        w.write_bytes(log.data(), log.size());
        if (log.back() != '\0') w.write<uint8_t>(0);
    }
    w.write_bytes(PAPI_LOG_END, std::strlen(PAPI_LOG_END) + 1);
    if (files_read_all(working_file("player.sav").c_str(), world)) w.write_bytes(world.data(), world.size());

    if (!write_sealed(path, w.bytes())) {
        const std::string why = files_write_error();
        papi_debug_log(("Error saving profile " + path + ": " + why).c_str());
        notice_save_failed(path.c_str(), why.c_str());
        return 1;
    }
    notice_save_succeeded(path.c_str());
    return answer;
}

int16_t papi_load_game(PlayerAssets* p, int16_t profile)
{
    if (!p || !valid_profile(profile)) return 1;
    std::string bytes;
    if (!files_read_all(papi_save_path(profile).c_str(), bytes)) return 1;
    return papi_load_game_bytes(p, profile, bytes);
}

int16_t papi_load_game_bytes(PlayerAssets* p, int16_t profile, const std::string& bytes)
{
    if (!p || !valid_profile(profile)) return 1;
    const std::string path = papi_save_path(profile);
    const int offset = bytes.size() <= size_t(INT_MAX) ? DigestVerifyBuffer(bytes.data(), int(bytes.size())) : -1;
    if (offset < 0 || size_t(offset) > bytes.size()) {
        papi_debug_log("Savegame authenticity verification failed");
        return keep_damaged(path, bytes, "its seal does not match its content (the file is cut or changed)");
    }
    ByteReader in(bytes.data() + offset, bytes.size() - size_t(offset));
    uint32_t stamp = 0;
    if (!in.read(stamp) || stamp != savegame_stamp())
        return keep_damaged(path, bytes, "it is not a saved game of this layout");
    if (!in.skip(PAPI_SAVE_TITLE_BYTES)) return keep_damaged(path, bytes, "it ends in its title");
    CheckedState state;
    std::string why;
    if (!check_state(in.data() + in.pos(), in.remaining(), state, why)) return keep_damaged(path, bytes, why);
    in.skip(state.end);
    std::string log;
    if (!read_log_section(in, log)) return keep_damaged(path, bytes, "its event log has no end mark");
    const std::string world(reinterpret_cast<const char*>(in.data() + in.pos()), in.remaining());

    // The working copies: both written anew, then renamed into place.
    const std::string log_path = working_file("player.log"), world_path = working_file("player.sav");
    const bool keep_log = !log.empty(), keep_world = world.size() >= 2;
    FilesAtomic log_file, world_file;
    bool written = (!keep_log || begin_working_file(log_path, log, log_file)) &&
                   (!keep_world || begin_working_file(world_path, world, world_file));
    written = written && (!keep_log || files_atomic_commit(log_file));
    written = written && (!keep_world || files_atomic_commit(world_file));
    if (!written) {
        if (log_file.file) files_atomic_abort(log_file);
        if (world_file.file) files_atomic_abort(world_file);
        refuse_log(path, std::string("its working files cannot be written: ") + files_write_error());
        return 1;
    }
    if (!keep_log) files_delete(log_path.c_str());
    if (!keep_world) files_delete(world_path.c_str());
    commit_state(*p, state);
    return 0;
}

int papi_load_profile(PlayerAssets* p)
{
    SettingsFile& settings = game_settings();
    if (settings_player_profile() > 9) {
        settings.SettingSetInt("PlayerProfile", 0);
        settings.SettingsWrite();
    }
    if (papi_load_game(p, int16_t(settings_player_profile())) != 0) {
        settings_set_exit_option(0x4000);
        settings.SettingsWrite();
        return 1;
    }
    return 0;
}

int papi_save_current_profile(PlayerAssets* p)
{
    return papi_save_game(p, int16_t(settings_player_profile()));
}
