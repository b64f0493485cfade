#include "player_assets/craftrecords.h"

#include <cstdio>
#include <iterator>

#include "engine/math/bytes.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "vxflight/view/drawsource.h"

namespace {

const char* const state_texts[17] = {
    "NOT SCHEDULED", "OPERATIONAL", "DAMAGED", "DESTROYED", "UNDER REPAIR", "SUSPENDED",
    "READY",         "READYING",    "ENGINEERING", "OFFLINE", "DEPLOYED", "AUTO",
    "MANUAL",        "DESTROYED",   "DEPLOYED", "DESTROYED", "STOLEN"};

constexpr int COMBAT_OFFICER_SLOT = 5;

// The combat officer reports a state change once while its event stands.
void combat_officer_report(int n)
{
    PlayerAssets* p = papi;
    if (!p) return;
    const CrewMember* officer = papi_crew_slot(p, COMBAT_OFFICER_SLOT);
    if (!officer || officer->GetAssignment() != CREW_ON_STATION) return;
    if (papi_find_event(p, n, 0, 0)) return;
    papi_add_message(p, COMBAT_OFFICER_SLOT, n);
    papi_add_event(p, n, 0, 0);
}

template <size_t N>
void init_systems(CompartmentRecord (&systems)[N], int first_number, int first_type)
{
    for (size_t j = 0; j < N; ++j) systems[j].Init(first_number + int(j), first_type + int(j));
}

template <size_t N>
void save_systems(const CompartmentRecord (&systems)[N], ByteWriter& out)
{
    for (const CompartmentRecord& r : systems) r.Save(out);
}

// Systems decoded from an image already known to hold them.
template <size_t N>
void load_systems(CompartmentRecord (&systems)[N], const uint8_t* at)
{
    ByteReader in(at, N * COMPARTMENT_IMAGE_SIZE);
    for (CompartmentRecord& r : systems) r.Load(in);
}

template <size_t N, typename T>
void save_words(const T (&words)[N], ByteWriter& out)
{
    for (T w : words) out.write(w);
}

// The words of a table whose bytes the image's length check covered, read
// as one block (a craft's 462 cargo counts).
template <size_t N, typename T>
void load_words(T (&words)[N], const uint8_t* at)
{
    ByteReader(at, sizeof words).read_array(words, N);
}

// Shuttles, other craft and units: not available while lost, offline or out.
bool away_or_lost(int state)
{
    return state == CRAFT_DESTROYED || state == CRAFT_OFFLINE || state == CRAFT_DEPLOYED ||
           state == CRAFT_DEPLOYED_2 || state == CRAFT_DESTROYED_2 || state == CRAFT_STOLEN;
}

int truncated_draw(float x) { return static_cast<int>(rand_float(x)); }

float weight_total()
{
    float total = 0.0f;
    for (float w : unit_find_weights) total += w;
    return total;
}

}  // namespace

const char* craft_state_text(int state)
{
    return state >= 0 && state <= 16 ? state_texts[state] : "UNKNOWN";
}

// --- fighters ----------------------------------------------------------------------

void FighterRecord::Init(int fc)
{
    number = int16_t(fc);
    state = CRAFT_READY;
    loadout_type = CRAFT_LOADOUT_NONE;
    for (int16_t& item : loadout) item = CRAFT_ITEM_EMPTY;
    init_systems(systems, FIGHTER_FIRST_SYSTEM + FIGHTER_SYSTEMS * fc, FIGHTER_FIRST_TYPE);
    charge = 100;
    mode[0] = mode[1] = uint8_t(CRAFT_AUTO);
    spare868 = 0;
}

void FighterRecord::SetLoadout(int type)
{
    loadout_type = int16_t(type);
    if (type < 0 || type > 9) return;
    const auto& row = loadout_row(type);
    for (int i = 0; i < CRAFT_LOADOUT_ITEMS; ++i) loadout[i] = int16_t(row[size_t(i)]);
}

void FighterRecord::FillLoadout()
{
    if (loadout_type < 0 || loadout_type > 9) return;
    const auto& row = loadout_row(loadout_type);
    for (int i = 0; i < CRAFT_LOADOUT_ITEMS; ++i)
        if (loadout[i] == CRAFT_ITEM_EMPTY) loadout[i] = int16_t(row[size_t(i)]);
}

void FighterRecord::UpdateReadiness(int w)
{
    bool repairing = false;
    for (const CompartmentRecord& r : systems) repairing = repairing || r.status == COMPARTMENT_UNDER_REPAIR;
    bool vital_lost = charge < 10;
    for (int j : {6, 7, 9, 15}) vital_lost = vital_lost || systems[j].IsDestroyed();
    int16_t next;
    int report;
    if (repairing) {
        next = CRAFT_ENGINEERING;
        report = 276;
    } else if (vital_lost) {
        next = CRAFT_OFFLINE;
        report = 277;
    } else if (w != 0) {
        next = CRAFT_READYING;
        report = 274;
        readying_work = int16_t(w);
    } else {
        next = CRAFT_READY;
        report = 275;
    }
    if (state != next) combat_officer_report(report);
    state = next;
}

const char* FighterRecord::MissionName() const
{
    static const char* const names[10] = {"STRIKE", "INTERCEPT", "PATROL", "S.A.D", "S.E.A.D",
                                          "ESCORT", "C.A.P", "INTERCEPT 2", "S.A.D 2", "ESCORT 2"};
    if (loadout_type == CRAFT_LOADOUT_NONE) return "UNASSIGNED";
    return loadout_type >= 0 && loadout_type <= 9 ? names[loadout_type] : "UNKNOWN";
}

bool FighterRecord::IsAvailable() const
{
    return !(state == CRAFT_DESTROYED || state == CRAFT_DEPLOYED || state == CRAFT_DESTROYED_EJECTED ||
             state == CRAFT_DEPLOYED_2 || state == CRAFT_DESTROYED_2 || state == CRAFT_STOLEN);
}

bool FighterRecord::IsOperational() const
{
    return state != CRAFT_DESTROYED && state != CRAFT_DESTROYED_EJECTED;
}

void FighterRecord::Save(ByteWriter& out) const
{
    out.write(spare0);
    out.write(number);
    save_systems(systems, out);
    save_words(loadout, out);
    out.write(state);
    out.write(charge);
    out.write(readying_work);
    out.write(mode[0]);
    out.write(mode[1]);
    out.write(loadout_type);
    out.write(spare868);
}

bool FighterRecord::Load(ByteReader& in)
{
    const uint8_t* p = in.take(FIGHTER_IMAGE_SIZE);
    if (!p) return false;
    spare0 = bytes_get<uint32_t>(p + 0);
    number = bytes_get<int16_t>(p + 4);
    load_systems(systems, p + 6);
    load_words(loadout, p + 838);
    state = bytes_get<int16_t>(p + 858);
    charge = bytes_get<int16_t>(p + 860);
    readying_work = bytes_get<int16_t>(p + 862);
    mode[0] = p[864];
    mode[1] = p[865];
    loadout_type = bytes_get<int16_t>(p + 866);
    spare868 = bytes_get<int16_t>(p + 868);
    return true;
}

// --- shuttles and other craft ---------------------------------------------------------
// Both begin with the craft number and systems, then state, percentage byte,
// mission word, cargo counts and charge; what follows is their own.

namespace {

template <typename R>
void init_carrier(R& r, int n, int first_number, int first_type)
{
    r.number = int16_t(n);
    r.state = CRAFT_READY;
    r.percent = 100;
    r.mission = 0;
    for (int16_t& c : r.cargo) c = 0;
    r.charge = 100;
    init_systems(r.systems, first_number + int(std::size(r.systems)) * n, first_type);
}

template <typename R>
void save_carrier(const R& r, ByteWriter& out)
{
    out.write(r.number);
    save_systems(r.systems, out);
    out.write(r.state);
    out.write(r.percent);
    out.write(r.mission);
    save_words(r.cargo, out);
    out.write(r.charge);
}

// Decodes the common part of an image; the offset of what follows.
template <typename R>
size_t load_carrier(R& r, const uint8_t* p)
{
    const size_t at = 2 + std::size(r.systems) * COMPARTMENT_IMAGE_SIZE;
    r.number = bytes_get<int16_t>(p + 0);
    load_systems(r.systems, p + 2);
    r.state = bytes_get<int16_t>(p + at);
    r.percent = p[at + 2];
    r.mission = bytes_get<int16_t>(p + at + 3);
    load_words(r.cargo, p + at + 5);
    r.charge = bytes_get<int16_t>(p + at + 5 + 2 * CRAFT_CARGO_KINDS);
    return at + 7 + 2 * CRAFT_CARGO_KINDS;
}

}  // namespace

void ShuttleRecord::Init(int sc)
{
    init_carrier(*this, sc, SHUTTLE_FIRST_SYSTEM, SHUTTLE_FIRST_TYPE);
    unit = other_craft = CRAFT_CARRIES_NONE;
}

bool ShuttleRecord::IsAvailable() const { return !away_or_lost(state); }
bool ShuttleRecord::IsOperational() const { return state != CRAFT_DESTROYED && state != CRAFT_OFFLINE; }

void ShuttleRecord::Save(ByteWriter& out) const
{
    save_carrier(*this, out);
    out.write(unit);
    out.write(other_craft);
    out.write(spare1559);
}

bool ShuttleRecord::Load(ByteReader& in)
{
    const uint8_t* p = in.take(SHUTTLE_IMAGE_SIZE);
    if (!p) return false;
    const size_t at = load_carrier(*this, p);   // 1557
    unit = p[at];
    other_craft = p[at + 1];
    spare1559 = bytes_get<int16_t>(p + at + 2);
    return true;
}

void OtherCraftRecord::Init(int oc)
{
    init_carrier(*this, oc, OTHER_CRAFT_FIRST_SYSTEM, OTHER_CRAFT_FIRST_TYPE);
    for (int16_t& item : loadout) item = 283;
}

bool OtherCraftRecord::IsAvailable() const { return !away_or_lost(state); }
bool OtherCraftRecord::IsOperational() const { return state != CRAFT_DESTROYED && state != CRAFT_OFFLINE; }

void OtherCraftRecord::Save(ByteWriter& out) const
{
    save_carrier(*this, out);
    save_words(loadout, out);
    out.write(place_id);
}

bool OtherCraftRecord::Load(ByteReader& in)
{
    const uint8_t* p = in.take(OTHER_CRAFT_IMAGE_SIZE);
    if (!p) return false;
    const size_t at = load_carrier(*this, p);   // 1661
    load_words(loadout, p + at);
    place_id = bytes_get<int16_t>(p + at + 20);
    return true;
}

// --- units -------------------------------------------------------------------------

const float unit_find_weights[UNIT_FIND_WEIGHTS] = {
    85, 35, 45, 40, 35, 30, 25, 20, 15, 10, 5, 1, 1, 1, 1, 15, 1, 1, 22, 15, 45, 35, 10, 5, 8, 4, 12,
    15, 20, 2, 1, 5, 2, 2.5f, 1.5f, 15.5f, 20.5f, 22, 10.5f, 2, 25, 10, 4, 1, 2, 5, 5, 10, 1, 2, 2, 1, 1};

int unit_find_kind(float g)
{
    float running = 0.0f;
    int k = 0;
    while (k < UNIT_FIND_WEIGHTS && running < g) running += unit_find_weights[k++];
    return 41 + k;
}

void UnitRecord::Init()
{
    state = CRAFT_READY;
    condition = 100;
    for (int i = 0; i < UNIT_HOLDS; ++i) {
        kind[i] = CRAFT_ITEM_EMPTY;
        count[i] = 0;
    }
    place_id = 0;
}

bool UnitRecord::IsAvailable() const { return !away_or_lost(state); }

int UnitRecord::HeldCount() const
{
    int sum = 0;
    for (int i = 0; i < UNIT_HOLDS; ++i)
        if (kind[i] != CRAFT_ITEM_EMPTY) sum += count[i];
    return sum;
}

std::string UnitRecord::FillText() const
{
    const int sum = HeldCount();
    if (sum > 999) return "FULL";
    char text[16];
    std::snprintf(text, sizeof text, "%d%% FULL", static_cast<int>(float(sum) / 1000.0f * 100.0f));
    return text;
}

void UnitRecord::Tick()
{
    if (place_id != 0 && state == CRAFT_DEPLOYED) {
        const int sum = HeldCount();
        int first_empty = -1;
        bool findable_held = false;   // a hold whose kind a draw can give
        for (int i = 0; i < UNIT_HOLDS; ++i) {
            if (kind[i] == CRAFT_ITEM_EMPTY) {
                if (first_empty < 0) first_empty = i;
            } else if (kind[i] >= 41 && kind[i] <= 41 + UNIT_FIND_WEIGHTS) {
                findable_held = true;
            }
        }
        // Without an empty hold and with no hold a draw can match, drawing
        // again would never end: the unit finds nothing.
        if (sum < 1000 && (first_empty >= 0 || findable_held)) {
            int d = 1 + truncated_draw(9.0f);
            if (sum + d > 1000) d = 1000 - sum;
            (void)rand_float(10.0f);
            const float total = weight_total();
            int hold = -1;
            int found = 0;
            while (hold < 0) {
                found = unit_find_kind(rand_float(total));
                for (int i = 0; i < UNIT_HOLDS; ++i)
                    if (kind[i] == found) hold = i;
                if (hold < 0) hold = first_empty;
            }
            kind[hold] = int16_t(found);
            count[hold] = int16_t(count[hold] + d);
        }
    }
    if (condition < 100 && truncated_draw(3.0f) == 0) ++condition;
}

void UnitRecord::Save(ByteWriter& out) const
{
    out.write(state);
    out.write(condition);
    save_words(kind, out);
    save_words(count, out);
    out.write(place_id);
}

bool UnitRecord::Load(ByteReader& in)
{
    const uint8_t* p = in.take(UNIT_IMAGE_SIZE);
    if (!p) return false;
    state = bytes_get<int16_t>(p + 0);
    condition = p[2];
    load_words(kind, p + 3);
    load_words(count, p + 23);
    place_id = bytes_get<int16_t>(p + 43);
    return true;
}

FighterRecord* papi_fighter_record(PlayerAssets* p, int index)
{
    if (!p || index < 0 || index >= CRAFT_RECORDS) return nullptr;
    return &p->fighters[index];
}
