/*
 * Creates and frees the player asset object and answers questions about it, mostly through small
 * functions that take the object by pointer and give a fixed fallback for null or an index out of
 * range. A new object is built first and the game data loaded after it; the function returns the
 * object and does not itself store it in the global papi, which a few queries read directly.
 * Freeing goes through one shared clean-up that may run twice on the same object. Separate
 * functions turn a single craft record into an image of fixed size and back, in memory the caller
 * provides.
 */
#include "player_assets/papi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "player_assets/assetclass.h"
#include "engine/math/bytes.h"
#include "host/win/files.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/alliance.h"

PlayerAssets* papi = nullptr;

PlayerAssets::PlayerAssets()
{
    // Each record is told its own index, except the units, whose Init takes none.
    for (int n = 0; n < PAPI_COMPARTMENTS; ++n) ship_systems[n].Init(n, n);
    for (int n = 0; n < CRAFT_RECORDS; ++n) {
        fighters[n].Init(n);
        shuttles[n].Init(n);
        other_craft[n].Init(n);
        units[n].Init();
    }
}

namespace {

// The three lists with their items, then every crew object.
void free_contents(PlayerAssets& p)
{
    p.messages.Clear();
    p.events.Clear();
    p.locations.Clear();
    for (CrewMember*& c : p.crew) {
        delete c;
        // Setting the pointer to null makes a second clean-up harmless. This happens in
        // papi_delete, which frees the contents and may then delete the object, whose destructor
        // frees them again.
        c = nullptr;
    }
    for (CrewMember*& c : p.repair_teams) {
        delete c;
        c = nullptr;
    }
}

}  // namespace

PlayerAssets::~PlayerAssets()
{
    free_contents(*this);
}

PlayerAssets* papi_reset_reading(bool* files_read)
{
    PlayerAssets* p = new PlayerAssets;
    papi_new_career_flag = 0;
    // load_game_data returns 0 for success. The object is returned even when loading failed, so a
    // caller that cares must pass files_read and look at it.
    const bool whole = load_game_data() == 0;
    if (files_read) *files_read = whole;
    return p;
}

PlayerAssets* papi_reset() { return papi_reset_reading(nullptr); }

// Bit 0 of flags decides about the object itself. Without it only the contents are freed, and the
// emptied object still belongs to the caller.
void papi_delete(PlayerAssets* p, int flags)
{
    if (!p) return;
    free_contents(*p);
    if (flags & 1) delete p;
}

int32_t papi_game_minutes(const PlayerAssets* p)
{
    return p ? p->game_minutes : 0;
}

namespace {
// Days from 1 January 1970 of a Gregorian date.
int64_t days_from_civil(int64_t y, int64_t m, int64_t d)
{
    // Years are counted from March, so January and February belong to the year before and the leap
    // day falls at the very end.
    y -= m <= 2;
    // A 400-year era has 146,097 days. Subtracting 399 first makes negative years round down
    // instead of towards zero.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Gives the day within the March-based year without a month table: March adds (0 + 2) / 5 = 0
    // days and April (153 + 2) / 5 = 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719,468 is the number of days from 1 March of year 0 to 1 January 1970, so that date itself
    // gives 0.
    return era * 146097 + doe - 719468;
}
}  // namespace

// Game time counts minutes from midnight on 1 January 3000. Both dates are moved back 1024 years,
// so leap years follow the shifted calendar: 3000 is treated as 1976 and has a 29 February.
// Midnight on 1 March 3000 is thus 60 days, or 86,400 minutes. An earlier date wraps to a very
// large unsigned value.
uint32_t game_time_from_date(int day, int month, int year, int hour, int minute)
{
    const int64_t days = days_from_civil(year - 1024, month, day) - days_from_civil(3000 - 1024, 1, 1);
    return static_cast<uint32_t>(days * 1440 + hour * 60 + minute);
}

int papi_rank_caste_code(const PlayerAssets* p)
{
    return caste_value_of(p ? p->caste : -1);
}

int papi_hull_integrity(const PlayerAssets* p)
{
    return p ? p->ship_systems[PAPI_HULL_SYSTEM].integrity : 0;
}

// The hull sits at a different system index in each craft type, hence a constant per group. Groups
// count fighters as 1 and shuttles as 2, the reverse of the kinds used by the craft_record
// functions below.
int papi_craft_hull_integrity(const PlayerAssets* p, int group, int index)
{
    if (!p || index < 0 || index >= CRAFT_RECORDS) return 0;
    switch (group) {
    case 1: return p->fighters[index].systems[FIGHTER_HULL].integrity;
    case 2: return p->shuttles[index].systems[SHUTTLE_HULL].integrity;
    case 3: return p->other_craft[index].systems[OTHER_CRAFT_HULL].integrity;
    default: return 0;
    }
}

int papi_craft_fuel(const PlayerAssets* p, int group, int index)
{
    if (!p || index < 0 || index >= CRAFT_RECORDS) return 0;
    switch (group) {
    case 1: return p->fighters[index].charge;
    case 2: return p->shuttles[index].charge;
    case 3: return p->other_craft[index].charge;
    default: return 0;
    }
}

int papi_compartment_integrity(PlayerAssets* p, int compartment)
{
    if (!p || compartment < 0 || compartment >= PAPI_COMPARTMENTS) return 0;
    return p->ship_systems[compartment].integrity;
}

// Returns a reference, so there is no fallback and p must not be null.
PapiTimeRecords& papi_time_records(PlayerAssets* p)
{
    return p->time_records;
}

int papi_fighter_count(PlayerAssets* p) { return asset_class_fighter_count(papi_asset_class(p)); }
int papi_shuttle_count(PlayerAssets* p) { return asset_class_shuttle_count(papi_asset_class(p)); }

// --- what the computer screens read ------------------------------------------------


// --- power, launch slots and devices, as the HUD's power and weapon queries ask -----

int papi_aux_slot_item(const PlayerAssets* p, int slot)
{
    return p && slot >= 0 && slot < PAPI_LAUNCHER_SLOTS ? p->launcher_slots[slot] : PAPI_SLOT_EMPTY;
}


// --- the player record of the career actions ---------------------------------------

const char* papi_race_name(const PlayerAssets* p)
{
    static const char* const names[] = {"UNKNOWN", "TERRAN", "EMPIRIAN", "VESPERON", "CREDIAN",
                                        "KANDORIAN", "MANDORIAN", "ZELON", "VALKERIE", "FALKERIE",
                                        "GAMMULAN", "SYRION", "DROIDAN"};
    const int race = p ? p->race : 0;
    // Only 1 to 12 are races. Anything else, and a missing player, gives "UNKNOWN".
    return race >= 1 && race <= 12 ? names[race] : names[0];
}

// --- new careers and the rank -------------------------------------------------------

uint8_t papi_new_career_flag = 0;

// --- the player asset state, the event log, money and rank (profile slots) ---------------

int craft_record_image_size(int kind)
{
    // Kind 1 is a shuttle, 2 a fighter and 3 another craft. These sizes and the record types
    // chosen in the functions below must stay in step.
    switch (kind) {
    case 1: return 1561;
    case 2: return 870;
    case 3: return 1683;
    default: return 0;
    }
}

namespace {

template <class Record>
void write_record_image(const void* record, uint8_t* out, size_t size)
{
    ByteWriter image;
    static_cast<const Record*>(record)->Save(image);
    // Copies no more than the fixed image size. A shorter image leaves the zeros already set by
    // craft_record_write_image behind it.
    std::memcpy(out, image.bytes().data(), std::min(size, image.size()));
}

// The record is built in place; it holds no resources, so its memory is
// released with a plain free.
template <class Record>
bool read_record_image(const uint8_t* image, size_t size, void* memory)
{
    static_assert(std::is_trivially_destructible_v<Record>);
    // The memory must be aligned for the record and at least craft_record_object_size(kind) bytes
    // long. The record is constructed before loading, so it exists even when Load returns false.
    Record* record = new (memory) Record;
    ByteReader in(image, size);
    return record->Load(in);
}

}  // namespace

size_t craft_record_object_size(int kind)
{
    switch (kind) {
    case 1: return sizeof(ShuttleRecord);
    case 2: return sizeof(FighterRecord);
    case 3: return sizeof(OtherCraftRecord);
    default: return 0;
    }
}

bool craft_record_read_image(int kind, const uint8_t* image, size_t size, void* record)
{
    if (!image || !record) return false;
    switch (kind) {
    case 1: return read_record_image<ShuttleRecord>(image, size, record);
    case 2: return read_record_image<FighterRecord>(image, size, record);
    case 3: return read_record_image<OtherCraftRecord>(image, size, record);
    default: return false;
    }
}

void craft_record_write_image(int kind, const void* record, uint8_t* out)
{
    const int size = craft_record_image_size(kind);
    if (size <= 0) return;
    // Clearing comes before the null test, so a missing record gives an image of zeros. An unknown
    // kind has already returned and leaves the buffer untouched.
    std::memset(out, 0, size_t(size));
    if (!record) return;
    switch (kind) {
    case 1: write_record_image<ShuttleRecord>(record, out, size_t(size)); break;
    case 2: write_record_image<FighterRecord>(record, out, size_t(size)); break;
    // Only kind 3 can get here, since the size test above has turned away the rest.
    default: write_record_image<OtherCraftRecord>(record, out, size_t(size)); break;
    }
}

// --- queries of the support craft page --------------------------------------------------

int papi_fighter_mission(int fighter)
{
    const FighterRecord* f = papi_fighter_record(papi, fighter);
    return f ? f->loadout_type : CRAFT_LOADOUT_NONE;
}


// --- the flight side's front-end link ----------------------------------------------

int16_t papi_jettison_table[PAPI_ITEM_KINDS] = {};

const char* papi_saved_target_name(const PlayerAssets* p) { return p ? p->navpoint.c_str() : ""; }

// --- the ship actions, work points and probes ----------------------------------------

namespace {
constexpr int PAPI_FIRST_PROBE_ITEM = 44;
}  // namespace

int papi_probe_item(const PlayerAssets* p, int i)
{
    if (!p || i < 0 || i >= PAPI_PROBE_SLOTS) return 9999;
    // Probe items share the general values array: slot 2 is values[46]. A slot out of range reads
    // as 9999.
    return p->values[PAPI_FIRST_PROBE_ITEM + i];
}

void papi_set_probe_item(PlayerAssets* p, int i, int item)
{
    // Stored in 16 bits, so an item must fit that range to be read back unchanged.
    if (p && i >= 0 && i < PAPI_PROBE_SLOTS) p->values[PAPI_FIRST_PROBE_ITEM + i] = static_cast<int16_t>(item);
}

int papi_probe_status(const PlayerAssets* p, int i)
{
    return p && i >= 0 && i < PAPI_PROBE_SLOTS ? p->probe_states[i] : 0;
}


// --- the first-person HUD's status bar -------------------------------------------------

int32_t papi_player_score(const PlayerAssets* p)
{
    return p ? p->score : 0;
}

int32_t air_supply_option = 0;
