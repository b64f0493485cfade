// The player asset object's crew creation and new game: the 247 crew
// objects of the asset class, then the record, systems, hold, power, launch
// slots and craft records set up fresh and the crew seated at their posts.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "player_assets/assetclass.h"
#include "player_assets/crew_occupants.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crew_workers.h"
#include "player_assets/gamedata.h"
#include "player_assets/gamedata_records.h"
#include "player_assets/market.h"
#include "host/win/files.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_locations.h"
#include "platform/settings.h"
#include "player_assets/papi_util.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/vxflight.h"

namespace {

constexpr int OFFICER_POSTS = 8;
constexpr int FLIGHT_ENGINEERS = 20, MEDICS = 20;
constexpr int FIRST_REPAIR_TEAM_SLOT = 17;   // the teams are activated as slots 17-26
constexpr int ON_STATION_AT_START = 10;      // engineers, medics and marines on duty at a new game
constexpr int16_t LOC_PLANET = 107;
constexpr int TRANSPORTER_STORE_SPACE = 1500;
constexpr int LOG_LINE_AT_START = 180;       // 21:00 to midnight
constexpr int16_t LOST_CRAFT_WORD_AT_START = 6;
// Fixed system names of the power consumers a new game sets apart.
constexpr int SYS_SOLAR_REACTOR = 0, SYS_MAIN_LIFE_SUPPORT = 1, SYS_AUX_LIFE_SUPPORT = 2, SYS_ENGINE = 3,
              SYS_CLONING_MODULE = 18;
// The ship systems bound to a life-support allotment.
constexpr int SYSTEM_AUX_LIFE_SUPPORT = 5, SYSTEM_MAIN_LIFE_SUPPORT = 14;
// Where each officer post stands at a new game (slot 0 the commander).
constexpr int16_t OFFICER_STATIONS[1 + OFFICER_POSTS] = {3, 30, 3, 3, 3, 6, 17, 18, 3};
// The one-time messages a new game counts as given.
constexpr int16_t GIVEN_EVENTS[] = {164, 183, 200, 273, 310, 355, 444, 482};
// The weapon, probe and mine launch slots of a new game.
constexpr int16_t START_WEAPONS[4] = {269, 277, 275, 272};
// Probe slots 0-5 take these one for one, unlike the weapon and mine lists, where each entry fills
// five slots in a row.
constexpr int16_t START_PROBES[6] = {196, 196, 197, 197, 198, 198};
constexpr int16_t START_MINES[2] = {287, 288};

// Makes the officer for a post number of the asset class, which sits in crew slot post + 1. Any
// number outside 0-6 gives a TacticalOfficer, so the caller must keep to 0-7, as papi_create_crew
// does.
CrewOfficer* make_officer(int post)
{
    switch (post) {
    case 0: return new ChiefEngineer;
    case 1: return new FlightOfficer;
    case 2: return new CommsOfficer;
    case 3: return new NavigationOfficer;
    case 4: return new CombatOfficer;
    case 5: return new MedicalOfficer;
    case 6: return new ResearchEngineer;
    default: return new TacticalOfficer;
    }
}

CrewPilot* make_pilot(int call_sign)
{
    switch (call_sign) {
    case 0: return new PilotScorpion;
    case 1: return new PilotNightwing;
    case 2: return new PilotHellraiser;
    case 3: return new PilotRoamer;
    case 4: return new PilotLace;
    case 5: return new PilotRogue;
    case 6: return new PilotShadow;
    default: return new PilotStarfire;
    }
}

// The class of marine kind j (0-6) of the class's marine numbers.
Marine* make_marine(int j)
{
    // The first two are crossed: j = 0 gives MarineKind2 and j = 1 gives MarineKind1. From j = 2
    // on the class number is j + 1.
    switch (j) {
    case 0: return new MarineKind2;
    case 1: return new MarineKind1;
    case 2: return new MarineKind3;
    case 3: return new MarineKind4;
    case 4: return new MarineKind5;
    case 5: return new MarineKind6;
    default: return new MarineKind7;
    }
}

// Compares without regard to case; a null on either side never matches, not even another null.
bool same_text(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// The most members of a crew category the class holds (its count only
// tells how many post names or call signs follow in the class's data).
int quota(const AssetClass* c, int category)
{
    return c ? c->CrewQuota(category).capacity : 0;
}

// Takes the member out of its location before it goes.
void release(CrewMember*& m)
{
    // The pointer is nulled as well as freed, because papi_create_crew reads a non-null slot as
    // already taken when a post or call sign is listed twice.
    if (!m) return;
    if (ShipLocation* at = m->GetLocation()) at->RemoveOccupant(m);
    delete m;
    m = nullptr;
}

ShipLocation* location(PlayerAssets* p, int id)
{
    return p->locations.ItemAt(id);
}

// Places a filled member at a location and gives it its code.
void seat(PlayerAssets* p, CrewMember* m, int location_id, int code)
{
    // Members must be activated with Create before they come here, since one that is not filled is
    // silently left where it is.
    if (!m || !m->IsFilled()) return;
    m->PlaceAt(location(p, location_id));
    m->Assign(code);
}

// The prefix of a career's first scenario, "" for a career outside 0-9.
const char* career_prefix(int career)
{
    if (career == 0) return "cmdr";
    if (career == 1) return "psp";
    if (career == 2) return "efp";
    if (career >= 3 && career <= 8) return "mrn";
    if (career == 9) return "sfm";
    return "";
}

// The allotment of fixed system k, null when the class has no such consumer.
int16_t* allotment_of(PlayerAssets* p, const AssetClass* c, int k)
{
    // FindSystem's result is the index into values. ASSET_FIXED_SYSTEMS stands for "not found",
    // and an index that reaches either limit gives null, so callers test the pointer before they
    // use it.
    const int i = c ? c->FindSystem(k) : ASSET_FIXED_SYSTEMS;
    return i < ASSET_MAX_CONSUMERS && i < ASSET_FIXED_SYSTEMS ? &p->values[i] : nullptr;
}

// Gives each consumer its maximum and clears the unused entries. The special cases must come after
// that loop, which would otherwise overwrite them: reactor and engine drop to half, rounded down
// (a maximum of 25 gives 12), and the cloning module to 0.
void set_up_power(PlayerAssets* p, const AssetClass* c)
{
    const int count = std::min(asset_class_power_consumer_count(c), ASSET_MAX_CONSUMERS);
    for (int i = 0; i < ASSET_MAX_CONSUMERS; ++i)
        p->values[i] = int16_t(i < count ? asset_class_power_consumer(c, i)->maximum : 0);
    for (int k : {SYS_SOLAR_REACTOR, SYS_ENGINE})
        if (int16_t* a = allotment_of(p, c, k)) *a = int16_t(c->SystemEntry(k).maximum / 2);
    if (int16_t* a = allotment_of(p, c, SYS_CLONING_MODULE)) *a = 0;
}

void set_up_launch_slots(PlayerAssets* p, const AssetClass* c, bool unarmed)
{
    for (int i = 0; i < PAPI_BAY_WEAPON_SLOTS; ++i) {
        // Five slots in a row share a kind: slots 0-4 take 269, slots 5-9 take 277, and so on.
        // PAPI_BAY_WEAPON_SLOTS must therefore not exceed 20. A kind the class does not allow
        // leaves its slots empty; without a class every kind is allowed.
        const int16_t kind = START_WEAPONS[i / 5];
        const bool allowed = !unarmed && (!c || c->ItemAllowed(kind));
        papi_set_weapon_slot_item(p, i, allowed ? kind : PAPI_SLOT_EMPTY);
    }
    for (int i = 0; i < PAPI_PROBE_SLOTS; ++i) {
        // Probes are loaded even on an unarmed ship. Slots from 6 up are emptied and marked
        // offline.
        if (i < 6) {
            papi_set_probe_slot_item(p, i, START_PROBES[i]);
            continue;
        }
        papi_set_probe_item(p, i, PAPI_SLOT_EMPTY);
        p->probe_states[i] = CRAFT_OFFLINE;
    }
    for (int i = 0; i < PAPI_LAUNCHER_SLOTS; ++i)
        papi_set_mine_slot_item(p, i, unarmed ? PAPI_SLOT_EMPTY : START_MINES[i / 5]);
}

void set_up_craft(PlayerAssets* p, const AssetClass* c)
{
    for (int n = 0; n < CRAFT_RECORDS; ++n) {
        p->fighters[n].Init(n);
        p->fighters[n].SetLoadout(1);
        p->fighter_bays[n] = uint8_t(n);
    }
    const int other_craft = asset_class_other_craft_count(c);
    for (int n = 0; n < CRAFT_RECORDS; ++n) {
        p->shuttles[n].Init(n);
        p->shuttles[n].unit = uint8_t(n);
        // Only shuttles whose number is below the class's other-craft count are paired with one:
        // with a count of 2, shuttles 0 and 1 carry other craft 0 and 1 and the rest carry none.
        p->shuttles[n].other_craft = n < other_craft ? uint8_t(n) : CRAFT_CARRIES_NONE;
        p->other_craft[n].Init(n);
    }
    // The class's default items replace the loadout of fighter 0 and other craft 0 only; the other
    // records keep what Init and SetLoadout gave them.
    if (asset_class_has_defaults(c)) {
        for (int i = 0; i < CRAFT_LOADOUT_ITEMS; ++i)
            p->fighters[0].loadout[i] = p->other_craft[0].loadout[i] = int16_t(asset_class_default_item(c, i));
        // Other craft without weapon systems (system 4) carry no loadout.
        auto unarmed_craft = [](int16_t* loadout) {
            for (int i = 0; i < CRAFT_LOADOUT_ITEMS; ++i) loadout[i] = CRAFT_ITEM_EMPTY;
        };
        // Career 0 looks at the class of each other craft in turn. The other careers look at the
        // player's own asset class and can clear only other craft 0, when that class is "gv" and
        // has no system 4.
        if (p->career == 0) {
            for (int n = 0; n < CRAFT_RECORDS; ++n) {
                const AssetClass* oc = asset_class_other_craft_class(c, n);
                if (oc && !asset_class_has_system(oc, 4)) unarmed_craft(p->other_craft[n].loadout);
            }
        } else if (same_text(asset_class_name(c), "gv") && !asset_class_has_system(c, 4)) {
            unarmed_craft(p->other_craft[0].loadout);
        }
    }
    for (UnitRecord& u : p->units) u.Init();
}

// Activates the officers, pilots, engineers, medics and marines and seats
// them; the guests, prisoners and intruders stand vacant.
void seat_crew(PlayerAssets* p)
{
    // Through all these groups Create runs before seat, because seat passes over members that are
    // not filled. An object that fails its cast is left as it was created.
    for (int slot = 0; slot <= OFFICER_POSTS; ++slot) {
        auto* officer = dynamic_cast<CrewOfficer*>(p->crew[slot]);
        if (!officer) continue;
        officer->Create(slot);
        seat(p, officer, OFFICER_STATIONS[slot], CREW_ON_STATION);
    }
    for (int i = 0; i < PAPI_PILOTS; ++i) {
        auto* pilot = dynamic_cast<CrewPilot*>(p->crew[PAPI_FIRST_PILOT + i]);
        if (!pilot) continue;
        pilot->Create(PAPI_FIRST_PILOT + i);
        // Pilots go two to a fighter, even index as pilot and odd as copilot: i = 5 gives fighter
        // 2 and the code CREW_COPILOT_FC1 + 2.
        const int fighter = i / 2;
        seat(p, pilot, LOC_FIRST_FIGHTER + fighter, (i % 2 ? CREW_COPILOT_FC1 : CREW_PILOT_FC1) + fighter);
    }
    for (int i = 0; i < PAPI_SYSTEM_ENGINEERS; ++i) {
        auto* e = dynamic_cast<SystemEngineer*>(p->crew[PAPI_FIRST_SYSTEM_ENGINEER + i]);
        if (!e) continue;
        e->Create(PAPI_FIRST_SYSTEM_ENGINEER + i);
        seat(p, e, e->RestLocation(0), i < ON_STATION_AT_START ? CREW_ON_STATION : CREW_NO_ASSIGNMENT);
    }
    for (int t = 0; t < PAPI_REPAIR_TEAMS; ++t) {
        auto* team = dynamic_cast<SystemEngineer*>(p->repair_teams[t]);
        if (!team) continue;
        // The slot number given to Create is only the team's activation number; the teams live in
        // their own array and not in crew.
        team->Create(FIRST_REPAIR_TEAM_SLOT + t);
        seat(p, team, LOC_PLANET, CREW_NO_ASSIGNMENT);
    }
    // Shared by the three groups of workers. create activates the member and answers false for an
    // object of another class, which is then not seated. The first ten of each group start on
    // station and the others without an assignment, all in their rest place.
    auto working = [p](int first, int count, auto create) {
        for (int i = 0; i < count; ++i) {
            CrewMember* m = p->crew[first + i];
            if (!m || !create(m, first + i)) continue;
            seat(p, m, m->RestLocation(0), i < ON_STATION_AT_START ? CREW_ON_STATION : CREW_NO_ASSIGNMENT);
        }
    };
    working(PAPI_FIRST_FLIGHT_ENGINEER, FLIGHT_ENGINEERS, [](CrewMember* m, int slot) {
        auto* e = dynamic_cast<FlightEngineer*>(m);
        if (e) e->Create(slot);
        return e != nullptr;
    });
    working(PAPI_FIRST_MEDIC, MEDICS, [](CrewMember* m, int slot) {
        auto* e = dynamic_cast<Medic*>(m);
        if (e) e->Create(slot);
        return e != nullptr;
    });
    working(PAPI_FIRST_MARINE, PAPI_MARINES, [](CrewMember* m, int slot) {
        auto* e = dynamic_cast<Marine*>(m);
        if (e) e->Create(slot);
        return e != nullptr;
    });
    for (int i = 0; i < PAPI_OCCUPANTS; ++i)
        for (int first : {PAPI_FIRST_GUEST, PAPI_FIRST_PRISONER, PAPI_FIRST_INTRUDER})
            if (CrewMember* m = p->crew[first + i]) m->Vacate();
}

}  // namespace

// Points the two life-support systems at their entries in values, or at null when the class has no
// such consumer. The link is an address inside this object, so it is made again both in a new game
// and after an image is read.
void papi_bind_life_support(PlayerAssets* p)
{
    if (!p) return;
    const AssetClass* c = papi_asset_class(p);
    p->ship_systems[SYSTEM_AUX_LIFE_SUPPORT].SetPowerLink(allotment_of(p, c, SYS_AUX_LIFE_SUPPORT));
    p->ship_systems[SYSTEM_MAIN_LIFE_SUPPORT].SetPowerLink(allotment_of(p, c, SYS_MAIN_LIFE_SUPPORT));
}

// Maps one running number over two arrays: the repair teams are counted between the system
// engineers and the flight engineers, though they are not stored in crew. PAPI_CREW_OBJECTS
// includes them, so entries after the teams are shifted back by PAPI_REPAIR_TEAMS. The first entry
// after the teams is crew[first_team].
CrewMember* papi_crew_entry(PlayerAssets* p, int e)
{
    if (!p || e < 0 || e >= PAPI_CREW_OBJECTS) return nullptr;
    constexpr int first_team = PAPI_FIRST_SYSTEM_ENGINEER + PAPI_SYSTEM_ENGINEERS;
    if (e < first_team) return p->crew[e];
    if (e < first_team + PAPI_REPAIR_TEAMS) return p->repair_teams[e - first_team];
    return p->crew[e - PAPI_REPAIR_TEAMS];
}

// Replaces the whole crew and leaves no slot null: a place the asset class does not fill gets a
// vacant object. The old members are released first, while their locations still exist. The new
// ones are only allocated here; seat_crew activates and seats them.
void papi_create_crew(PlayerAssets* p)
{
    if (!p) return;
    for (CrewMember*& m : p->crew) release(m);
    for (CrewMember*& m : p->repair_teams) release(m);
    const AssetClass* c = papi_asset_class(p);

    p->crew[0] = new CrewCommander;
    if (c)
        for (int32_t post : c->OfficerPosts()) {
            // Numbers outside the range are ignored, and a post listed twice makes one officer,
            // since the second would overwrite and leak the first.
            if (post < 0 || post >= OFFICER_POSTS || p->crew[1 + post]) continue;
            p->crew[1 + post] = make_officer(post);
        }
    for (int slot = PAPI_FIRST_OFFICER; slot <= OFFICER_POSTS; ++slot)
        if (!p->crew[slot]) p->crew[slot] = new VacantOfficer;
    for (int32_t sign : asset_class_crew_positions(c)) {
        if (sign < 0 || sign >= PAPI_PILOTS || p->crew[PAPI_FIRST_PILOT + sign]) continue;
        p->crew[PAPI_FIRST_PILOT + sign] = make_pilot(sign);
    }
    for (int i = 0; i < PAPI_PILOTS; ++i)
        if (!p->crew[PAPI_FIRST_PILOT + i]) p->crew[PAPI_FIRST_PILOT + i] = new VacantPilot;

    const int engineers = quota(c, CREW_SYSENG);
    for (int i = 0; i < PAPI_SYSTEM_ENGINEERS; ++i)
        p->crew[PAPI_FIRST_SYSTEM_ENGINEER + i] =
            i < engineers ? new SystemEngineer : static_cast<CrewMember*>(new VacantSystemEngineer);
    for (CrewMember*& team : p->repair_teams) team = new SystemEngineer;
    const int flight_engineers = quota(c, CREW_FLTENG), medics = quota(c, CREW_MEDIC);
    for (int i = 0; i < FLIGHT_ENGINEERS; ++i)
        p->crew[PAPI_FIRST_FLIGHT_ENGINEER + i] =
            i < flight_engineers ? new FlightEngineer : static_cast<CrewMember*>(new VacantFlightEngineer);
    for (int i = 0; i < MEDICS; ++i)
        p->crew[PAPI_FIRST_MEDIC + i] = i < medics ? new Medic : static_cast<CrewMember*>(new VacantMedic);

    int marine = 0;
    // A quota of 0 leaves all places vacant; any other value also proves that c is not null.
    // Marines are then packed in the order of the counts up to PAPI_MARINES: counts of 3 and 2 put
    // MarineKind2 in the first three places and MarineKind1 in the next two.
    if (quota(c, CREW_MARINE) != 0) {
        const std::vector<int32_t>& counts = c->MarineCounts();
        for (int j = 0; j < ASSET_MARINE_KINDS && j < int(counts.size()); ++j)
            for (int k = 0; k < counts[size_t(j)] && marine < PAPI_MARINES; ++k)
                p->crew[PAPI_FIRST_MARINE + marine++] = make_marine(j);
    }
    for (; marine < PAPI_MARINES; ++marine) p->crew[PAPI_FIRST_MARINE + marine] = new VacantMarine;

    const int guests = quota(c, CREW_GUEST), prisoners = quota(c, CREW_PRISONER);
    for (int i = 0; i < PAPI_OCCUPANTS; ++i) {
        p->crew[PAPI_FIRST_GUEST + i] = i < guests ? new Guest : static_cast<CrewMember*>(new VacantGuest);
        p->crew[PAPI_FIRST_PRISONER + i] =
            i < prisoners ? new Prisoner : static_cast<CrewMember*>(new VacantPrisoner);
        // Intruders do not depend on a quota: every place gets a real Intruder, which seat_crew
        // then vacates.
        p->crew[PAPI_FIRST_INTRUDER + i] = new Intruder;
    }
}

namespace {

// papi_new_game; with files_read the object's reset has just read every game
// data file (load_game_data gave 0), and of what load_game_data does only the
// new game's markets are drawn here: the files would read the same again.
void set_up_new_game(PlayerAssets* p, int n, bool files_read)
{
    if (!p) return;
    // The demo universe's ship when the record names none.
    if (p->ship_model.empty()) p->ship_model = "icmk2.3d";
    p->asset_class_cache = nullptr;

    papi_create_crew(p);
    p->game_minutes = int32_t(game_time_from_date(4, 4, 3035, 21, 0));
    // papi_create_crew has asked for the asset class in the meantime, so the cached class is
    // dropped again before the game data is loaded.
    p->asset_class_cache = nullptr;
    papi_new_career_flag = 1;
    p->new_game_mark = 1;
    std::fill(std::begin(p->deck_alerts), std::end(p->deck_alerts), uint8_t(0));
    p->launch_lock = 0;
    if (files_read) market_table.Generate();
    else load_game_data();
    p->messages.Clear();
    p->events.Clear();
    // Only possible after papi_create_crew, because releasing an old member calls into the
    // location it stands in.
    p->locations.Clear();

    char scenario[16];
    // Career 4, for example, gives "mrn_R0000". The longest result, "cmdr_R0000", fits the buffer
    // with its terminator.
    std::snprintf(scenario, sizeof scenario, "%s_R0000", career_prefix(p->career));
    p->scenario_file = scenario;

    p->time_records.violations = 0;
    p->score = 0;
    p->field_2081 = 0;
    p->unlimited_stock = 0;
    p->field_75488 = 0;
    p->tow_due_minute = 0;
    p->tow_requests = 0;
    p->tow_state = 0;
    p->reactor_warnings = 0;
    p->bay_leaks = 0;
    p->elapsed_minutes = 0;
    std::fill(std::begin(p->medals), std::end(p->medals), int16_t(0));

    const AssetClass* c = papi_asset_class(p);
    for (int s = 0; s < PAPI_COMPARTMENTS; ++s) p->ship_systems[s].Init(s, s);
    papi_bind_life_support(p);

    std::fill(std::begin(p->locker), std::end(p->locker), int16_t(0));
    for (int k = 0; k < PAPI_ITEM_KINDS; ++k) p->items[k] = ItemRecord::DefaultInventory(k);
    std::fill(std::begin(p->transporter_store), std::end(p->transporter_store), int16_t(0));
    p->transporter_free = TRANSPORTER_STORE_SPACE;
    // Runs once the stock counts are set to the new game's inventory.
    papi_rebuild_bays(p);

    const bool unarmed = c && same_text(c->SecondName(), "unarmed transport");
    set_up_power(p, c);
    PapiTimeRecords& t = p->time_records;
    std::fill(std::begin(t.upgrade_levels), std::end(t.upgrade_levels), uint8_t(0));
    set_up_launch_slots(p, c, unarmed);
    p->auxiliary_setting = 0;
    p->reactor_setting = 100;

    set_up_craft(p, c);
    // These three steps cannot be swapped: papi_place_systems skips locations that do not exist
    // yet, and seat_crew looks up every post by its location id.
    papi_build_ship_locations(p);
    papi_place_systems(p);
    seat_crew(p);
    // The demo ship's research engineer is rated to run the hyperspace
    // drive.
    if (CrewMember* engineer = p->crew[PAPI_RESEARCH_ENGINEER]) engineer->skill_rating = 80;

    p->start_object.clear();
    p->start_object_zone.clear();
    p->home_region.clear();
    for (std::string& text : p->spare_texts) text.clear();
    // Must come after the event list was cleared above, or these entries would be lost.
    for (int16_t e : GIVEN_EVENTS) papi_add_event(p, e, 0, 0);

    std::fill(std::begin(p->deck_timers), std::end(p->deck_timers), 0);
    p->profile_slot = int16_t(n);
    p->log_line_minutes = LOG_LINE_AT_START;
    p->experience = 0;
    p->game_mode = GAME_MODE_ROAM;
    t.pending_minutes = 0;
    p->lost_craft_word = LOST_CRAFT_WORD_AT_START;
    std::fill(std::begin(p->device_states), std::end(p->device_states), 0);

    // The demo universe's start where the record names none.
    if (p->start_region.empty()) p->start_region = "EARTHZ";
    if (p->launch_base.empty()) p->launch_base = "FLEETCOMHQ";
    if (p->player_name.empty()) p->player_name = "John Doe";
}

}  // namespace

void papi_new_game(PlayerAssets* p, int n) { set_up_new_game(p, n, false); }

PlayerAssets* papi_start_instant_action()
{
    papi_delete(papi, 1);
    bool files_read = false;
    papi = papi_reset_reading(&files_read);
    if (!papi) alloc_failed(__FILE__, __LINE__);
    papi->ship_model = "icmk2.3d";
    // Instant action plays the male commander of career 0: on foot on a
    // planet the person's class is the one named after this model.
    papi->self_model = "officer_mcmdr.3d";
    // The ship model is set before this call because an empty one would be filled with a default,
    // and the game mode after it because the set-up always ends in roam mode.
    set_up_new_game(papi, 33, files_read);
    papi->game_mode = GAME_MODE_INSTANT_ACTION;
    return papi;
}

// Starts the career over in a fresh object. Everything to be kept is copied first, since old
// refers to the object papi_delete frees. Ship model and asset class go back before the set-up,
// which needs them for the class; scenario, mode and the person's data go back after it, which
// would overwrite several of them.
void papi_new_career()
{
    if (!papi) return;
    const PlayerAssets& old = *papi;
    const std::string scenario = old.scenario_file, model = old.ship_model, asset_class = old.asset_class;
    const std::string dock = old.dock_location, region = old.start_region, self_model = old.self_model;
    const std::string portrait = old.portrait, asset_name = old.asset_name, player_name = old.player_name;
    const int16_t career = old.career, rank = old.rank, sex = old.sex, mode = old.game_mode;
    const int16_t race = old.race, caste = old.caste, slot = old.profile_slot;
    const int32_t run_flag = old.instant_action_entered;
    const uint8_t new_career = papi_new_career_flag;

    if (mode == GAME_MODE_INSTANT_ACTION) {
        const std::string& folder = game_folder();
        files_delete((folder + "\\save\\player.log").c_str());
        files_delete((folder + "\\save\\player.sav").c_str());
    }
    papi_delete(papi, 1);
    bool files_read = false;
    papi = papi_reset_reading(&files_read);
    if (!papi) alloc_failed(__FILE__, __LINE__);
    PlayerAssets* p = papi;
    p->ship_model = model;
    p->asset_class = asset_class;
    if (mode == GAME_MODE_INSTANT_ACTION) {
        set_up_new_game(p, 33, files_read);
    } else {
        p->instant_action_entered = run_flag;
        set_up_new_game(p, slot, files_read);
    }
    p->game_mode = mode;

    p->scenario_file = scenario;
    p->dock_location = dock;
    p->start_region = region;
    p->self_model = self_model;
    p->portrait = portrait;
    p->career = career;
    p->rank = rank;
    p->sex = uint8_t(sex);
    p->race = race;
    p->caste = caste;
    // The set-up raised this flag to 1; the value from before the call is put back.
    papi_new_career_flag = new_career;
    if (strncasecmp(scenario.c_str(), "ia", 2) == 0) p->instant_action_entered = 1;
    if (mode == GAME_MODE_INSTANT_ACTION) {
        p->asset_name = asset_name;
        p->player_name = sex == 1 ? "Jane Doe" : "John Doe";
    } else {
        p->player_name = player_name;
        p->asset_name = asset_name;
    }

    p->current_craft_number = 0;
    // The kind follows from the class name: 0 for a carrier, cruiser or transport, 1 for a fighter
    // or close air craft, 2 for a shuttle, 3 for any other asset. It stays 4 when the asset class
    // is "none".
    p->current_craft_kind = 4;
    p->command_ship = 0;
    const AssetClass* c = player_asset_class();
    const char* kind = c ? c->Name() : "";
    CrewMember* commander = p->crew[0];
    if (same_text(kind, "CARRIER") || same_text(kind, "CRUISER") || same_text(kind, "TRANSPORT")) {
        p->command_ship = 1;
        p->current_craft_kind = 0;
    } else if (same_text(kind, "FIGHTER") || same_text(kind, "CLOSE AIR")) {
        p->current_craft_kind = 1;
        seat(p, commander, LOC_FIRST_FIGHTER, CREW_PILOT_FC1);
        // seat accepts null, so a station without an occupant needs no test here.
        for (int code : {0, 1})
            seat(p, papi_station_occupant(p, code), CREW_AT_PERSONNEL_QTRS_1, CREW_NO_ASSIGNMENT);
        papi_fighter_launch(0);
    } else if (!same_text(p->asset_class.c_str(), "none")) {
        p->current_craft_kind = 3;
        if (same_text(kind, "SHUTTLE")) {
            p->current_craft_kind = 2;
            seat(p, commander, CREW_AT_SHUTTLE_1, CREW_SHUTTLE_POST_1);
            papi_shuttle_launch(0);
        }
    }
}

// --- the player record in the settings ----------------------------------------------------

namespace {

// The index is the status number stored in the player object; name_of turns a number outside the
// table into "UNKNOWN".
const char* const STATUS_NAMES[] = {"ACTIVE", "CMA", "KIA", "RET", "MIA", "INC"};

template <size_t N>
const char* name_of(const char* const (&table)[N], int i)
{
    return i >= 0 && i < int(N) ? table[i] : "UNKNOWN";
}

}  // namespace

// Copies the player's record into the settings and writes them once at the end. The result is 0 in
// every case, also for a null player, so it tells the caller nothing about success.
int papi_store_player_settings(PlayerAssets* p)
{
    if (!p) return 0;
    SettingsFile& s = game_settings();
    s.SettingSetString("Name", p->player_name.c_str());
    s.SettingSetString("Sex", p->sex == 0 ? "MALE" : "FEMALE");
    s.SettingSetInt("Age", papi_player_age(p));
    s.SettingSetString("Race", papi_race_name(p));
    s.SettingSetString("Rank", papi_rank_name(p));
    s.SettingSetString("Status", name_of(STATUS_NAMES, p->status));
    s.SettingSetString("Caste", papi_caste_name(p));
    s.SettingSetString("Career", papi_career_name(p));
    s.SettingSetString("SelfModel", p->self_model.c_str());
    s.SettingSetString("AssetClass", p->asset_class.c_str());
    s.SettingSetString("AssetModel", p->ship_model.c_str());
    s.SettingSetString("AssetName", p->asset_name.c_str());
    s.SettingSetString("PrimaryLaunchBase", p->launch_base.c_str());
    s.SettingSetString("PrimaryLaunchZone", p->launch_zone.c_str());
    s.SettingSetString("PrimaryLaunchScene", p->launch_scene.c_str());
    s.SettingSetString("ScenarioFile", p->scenario_file.c_str());
    s.SettingSetString("DockLocation", p->dock_location.c_str());
    s.SettingSetString("StartRegion", p->start_region.c_str());
    s.SettingSetString("Currentloc", papi_current_destination(p));
    s.SettingSetString("Setnavpoint", p->navpoint.c_str());
    s.SettingSetString("Sethsdnavpoint", p->jump_navpoint.c_str());
    const char* const MODES[3] = {"ROAM", "CAMPAIGN", "INSTANT ACTION"};
    // Instant action is named only with its flag 0 or 1.
    const bool flag_known = p->instant_action_entered == 0 || p->instant_action_entered == 1;
    // In any other case "Assignment" is not set, and whatever the settings already hold under that
    // key stays. The test also keeps the index within MODES.
    if (p->game_mode == GAME_MODE_ROAM || p->game_mode == GAME_MODE_CAMPAIGN ||
        (p->game_mode == GAME_MODE_INSTANT_ACTION && flag_known))
        s.SettingSetString("Assignment", MODES[p->game_mode]);
    s.SettingsWrite();
    return 0;
}

// --- debug grants -------------------------------------------------------------------------

namespace {

constexpr int SWEEP_NOTHING_CODE = 742;

// Vacant posts stay vacant: nobody holds them to restore.
void restore_range(PlayerAssets* p, int first, int count)
{
    for (int i = 0; i < count; ++i)
        if (CrewMember* m = p->crew[first + i]; m && m->IsFilled()) m->Restore();
}

void repair_everything(PlayerAssets* p)
{
    for (CompartmentRecord& r : p->ship_systems) r.Reset();
    for (int n = 0; n < CRAFT_RECORDS; ++n) {
        FighterRecord& f = p->fighters[n];
        // A destroyed fighter is set up anew as a whole; any other only has its systems reset and
        // keeps the rest of its record, such as its loadout.
        if (f.state == CRAFT_DESTROYED)
            f.Init(n);
        else
            for (CompartmentRecord& r : f.systems) r.Reset();
        if (p->shuttles[n].state == CRAFT_DESTROYED) p->shuttles[n].Init(n);
        if (p->units[n].state == CRAFT_DESTROYED) p->units[n].Init();
    }
    // Frees the engineers whose assignment lies from 0 to 741. Negative codes and codes from 742
    // up are kept.
    for (int i = 0; i < PAPI_SYSTEM_ENGINEERS; ++i)
        if (CrewMember* m = p->crew[PAPI_FIRST_SYSTEM_ENGINEER + i]; m && m->GetAssignment() >= 0 &&
                                                                   m->GetAssignment() < SWEEP_NOTHING_CODE)
            m->Assign(CREW_NO_ASSIGNMENT);
    for (int i = 0; i < FLIGHT_ENGINEERS; ++i)
        if (CrewMember* m = p->crew[PAPI_FIRST_FLIGHT_ENGINEER + i];
            m && m->GetAssignment() >= CREW_READYING_FC1 && m->GetAssignment() < CREW_READYING_FC1 + CRAFT_RECORDS)
            m->Assign(CREW_NO_ASSIGNMENT);
}

// Both ends count: 278 to 282 with a count of 2 makes five calls, one for each kind.
void add_items(PlayerAssets* p, int first, int last, int count)
{
    for (int k = first; k <= last; ++k) papi_move_items(p, k, count);
}

}  // namespace

// Each kind is one independent grant, and an unknown kind does nothing. Some grants set fixed
// values and can be repeated without further effect, while those that go through add_items move
// more items on every call.
void papi_debug_grant(PlayerAssets* p, int kind)
{
    if (!p) return;
    switch (kind) {
    case 1:
        restore_range(p, 0, PAPI_FIRST_SYSTEM_ENGINEER);
        restore_range(p, PAPI_FIRST_SYSTEM_ENGINEER, PAPI_SYSTEM_ENGINEERS);
        // One call covers three groups, which relies on flight engineers, medics and marines
        // standing one after the other in crew.
        restore_range(p, PAPI_FIRST_FLIGHT_ENGINEER, FLIGHT_ENGINEERS + MEDICS + PAPI_MARINES);
        break;
    case 2: repair_everything(p); break;
    case 3: {
        PapiTimeRecords& t = p->time_records;
        const uint8_t levels[4] = {5, 4, 3, 3};
        std::copy(std::begin(levels), std::end(levels), std::begin(t.upgrade_levels));
        break;
    }
    case 4:
        // Experience is only ever raised, and before papi_update_rank so that the rank is worked
        // out with the new value.
        if (p->experience < 200000) p->experience = 200000;
        papi_update_rank(p);
        p->status = 0;
        p->time_records.violations = 0;
        // Only a balance that fits in 32 bits and is below one billion is raised: 500 becomes
        // 1,000,000,000, while 5,000,000,000 has bits above the low 32 and is kept.
        if ((p->money >> 32) == 0 && p->money < 1000000000u) p->money = 1000000000u;
        break;
    case 5:
        p->unlimited_stock = 0;
        add_items(p, 278, 282, 2);
        for (FighterRecord& f : p->fighters)
            if (f.state != CRAFT_DESTROYED) f.FillLoadout();
        break;
    case 6:
        // Sets the count to 1 instead of adding, so a repeated grant does not pile up devices.
        for (int k = PAPI_FIRST_DEVICE; k < PAPI_FIRST_DEVICE + PAPI_DEVICES; ++k) p->items[k] = 1;
        break;
    case 7:
        add_items(p, 316, 344, 1);
        add_items(p, 302, 315, 99);
        break;
    default: break;
    }
}
