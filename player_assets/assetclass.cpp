// Asset classes and the table read from "ASSETS.INI": the CLASS block
// parser, the resolution of carried craft, the accessors and the player's
// class.

#include "player_assets/assetclass.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/digest.h"
#include "platform/resource.h"
#include "player_assets/ini_reader.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"

AssetClassTable asset_class_table;

namespace {

// The game-data archive, the first one opened.
constexpr int GAME_DATA_ARCHIVE = 1;

bool same_text(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
        if (!x) return true;
    }
}

int index_in(const char* const* table, int count, const char* name)
{
    for (int i = 0; i < count; ++i)
        if (table[i] && same_text(table[i], name)) return i;
    return -1;
}

void log_line(const char* format, const char* a, const char* b = "")
{
    char text[320];
    std::snprintf(text, sizeof text, format, a, b);
    papi_debug_log(text);
}

const char* const CREW_CATEGORIES[ASSET_CREW_CATEGORIES] = {"Officer", "Pilot",  "Syseng", "Flteng",
                                                             "Medic",   "Marine", "Guest",  "Prisoner"};
const char* const OFFICER_POSTS[8] = {"CE", "FO", "CMO", "NO", "CO", "MO", "RE", "TO"};
const char* const PILOT_CALLSIGNS[8] = {"Scorpion", "Nightwing", "Hellraiser", "Roamer",
                                        "Lace",     "Rogue",     "Shadow",     "Starfire"};
const char* const FUEL_KINDS[ASSET_FUEL_KINDS] = {nullptr, "reactor", "cloak", "shield"};

const char* const FIXED_SYSTEMS[ASSET_FIXED_SYSTEMS] = {
    "solar reactor",        "main life support",     "auxiliary life support", "engine",
    "tactical systems",     "communication",         "navigation systems",     "weapon systems",
    "shield control",       "ion disruptor array",   "primary turret array",   "secondary turret array",
    "auxiliary turret array", "cloaking system",     "launch control",         "central charging unit",
    "transporter control",  "tractor beam",          "cloning module"};

constexpr int LOCATION_NAMES = 59;
const char* const LOCATIONS[LOCATION_NAMES] = {
    "LOC_STORMHULL", "LOC_TURBO_SHAFT", "LOC_DECK1_FORE_CORRIDOR", "LOC_BRIDGE", "LOC_DECK1_MID_CORRIDOR",
    "LOC_TRANSPORTER_ROOM", "LOC_OPERATIONS", "LOC_DECK1_AFT_CORRIDOR", "LOC_GALLEY", "LOC_PERSONNEL_QTRS_1",
    "LOC_TROOP_QTRS_1", "LOC_PERSONNEL_QTRS_2", "LOC_GUEST_QTRS", "LOC_DECK2_FORE_CORRIDOR",
    "LOC_DECK2_MID_CORRIDOR", "LOC_OFFICERS_QTRS", "LOC_DECK2_AFT_CORRIDOR", "LOC_MEDIBAY", "LOC_RESEARCH_LAB",
    "LOC_DETENTION_HOLD", "LOC_CARGO_BAY_1", "LOC_CARGO_BAY_2", "LOC_DECK3_FORE_CORRIDOR", "LOC_WEAPONS_POD_1",
    "LOC_MINE_LAUNCH_BAY", "LOC_PRIMARY_TURRET_ARRAY", "LOC_WEAPONS_POD_2", "LOC_DECK3_MID_CORRIDOR",
    "LOC_TRACTOR_BEAM_CONTROL", "LOC_PROBE_LAUNCH_BAY", "LOC_ENGINEERING", "LOC_DECK3_AFT_CORRIDOR",
    "LOC_FLIGHT_DECK",
    // 33-48: the fighter-bound locations have no name.
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr,
    "LOC_ENGINE_ROOM", "LOC_SDECK_MID_CORRIDOR", "LOC_SECONDARY_TURRET_ARRAY", "LOC_SDECK_AFT_CORRIDOR",
    "LOC_SHUTTLE_LAUNCH_BAY", "LOC_TROOP_DEPLOYMENT_BAY", "LOC_AUXILIARY_TURRET_ARRAY", "LOC_BULKHEAD",
    "LOC_FITNESS_CENTER", "LOC_LIBRARY"};

constexpr int SHIP_SYSTEMS = 65;
const char* const SHIP_SYSTEM_NAMES[SHIP_SYSTEMS] = {
    "VX_BRIDGEVIEWER", "VX_BRIDGE", "VX_NAVITRON_COMPUTER", "VX_MAIN_COMPUTER", "VX_COMMLINK_COMPUTER",
    "VX_AUX_LIFE_SUPPORT", "VX_TRANSPORTER_ROOM", "VX_OPERATIONS", "VX_PERSONNEL_QTRS_1", "VX_TROOP_QTRS_1",
    "VX_PERSONNEL_QTRS_2", "VX_TROOP_QTRS_2", "VX_TACTICAL_COMPUTER", "VX_WEAPONS_COMPUTER",
    "VX_MAIN_LIFE_SUPPORT", "VX_LOGISTIX_COMPUTER", "VX_OFFICERS_QTRS", "VX_MEDIBAY", "VX_RESEARCH_LAB",
    "VX_DETENTION_HOLD", "VX_CLOAKING_SYSTEM", "VX_CARGO_BAY_1", "VX_CARGO_BAY_2", "VX_CLONING_MODULE",
    "VX_ION_DISRUPTOR_ARRAY", "VX_WEAPONS_POD_1", "VX_MINE_LAUNCH_BAY", "VX_PRIMARY_TURRET_ARRAY",
    "VX_WEAPONS_POD_2", "VX_TRACTOR_BEAM_CONTROL", "VX_PROBE_LAUNCH_BAY", "VX_ENGINEERING",
    "VX_INTERCEPTOR_CHARGER_1", "VX_INTERCEPTOR_CHARGER_2", "VX_INTERCEPTOR_BAY_1", "VX_INTERCEPTOR_BAY_2",
    "VX_INTERCEPTOR_BAY_3", "VX_INTERCEPTOR_BAY_4", "VX_INTERCEPTOR_BAY_5", "VX_INTERCEPTOR_BAY_6",
    "VX_INTERCEPTOR_BAY_7", "VX_INTERCEPTOR_BAY_8", "VX_INTERCEPTOR_BAY_9", "VX_INTERCEPTOR_BAY_10",
    "VX_INTERCEPTOR_BAY_11", "VX_INTERCEPTOR_BAY_12", "VX_INTERCEPTOR_BAY_13", "VX_INTERCEPTOR_BAY_14",
    "VX_INTERCEPTOR_BAY_15", "VX_INTERCEPTOR_BAY_16", "VX_N_REACTOR_COOLING_SYSTEM", "VX_N_REACTOR",
    "VX_ENGINE", "VX_S_REACTOR", "VX_N_REACTOR_CORE", "VX_FLIGHT_DECK", "VX_SOLAR_PANEL_1",
    "VX_AUXILIARY_CHARGER", "VX_SHUTTLE_LAUNCH_BAY", "VX_SOLAR_PANEL_2", "VX_TROOP_DEPLOYMENT_BAY",
    "VX_SECONDARY_TURRET_ARRAY", "VX_AUXILIARY_TURRET_ARRAY", "VX_HULL", "VX_SHIELD"};
const char* const ATV_SYSTEM_NAMES[14] = {
    "ATV_HEADS_UP_DISPLAY", "ATV_INBOUND_LAUNCH_DISPLAY", "ATV_COMPUTER_VIDEO_DISPLAY", "ATV_COMMUNICATIONS",
    "ATV_WEAPON_SYSTEMS", "ATV_REACTOR", "ATV_ENGINE", "ATV_NAVIGATION_INTERFACE_MAP", "ATV_GUN",
    "ATV_HULL_INTEGRITY_DISPLAY", "ATV_TACTICAL_SCANNER", "ATV_COMPUTER", "ATV_LIFE_SUPPORT", "ATV_HULL_ARMOR"};
const char* const SHUTTLE_SYSTEM_NAMES[12] = {
    "SH_HEADS_UP_DISPLAY", "SH_COMPUTER_VIDEO_DISPLAY", "SH_COMMUNICATIONS", "SH_REACTOR", "SH_ENGINE",
    "SH_NAVIGATION_INTERFACE_MAP", "SH_HULL_INTEGRITY_DISPLAY", "SH_TACTICAL_SCANNER", "SH_COMPUTER",
    "SH_LIFE_SUPPORT", "SH_TRACTOR_BEAM", "SH_HULL_ARMOR"};
const char* const FIGHTER_SYSTEM_NAMES[16] = {
    "IC_HEADS_UP_DISPLAY", "IC_INBOUND_LAUNCH_DISPLAY", "IC_ELECTROMAGNETICDISRUPTOR", "IC_COMPUTER_VIDEO_DISPLAY",
    "IC_COMMUNICATIONS", "IC_WEAPON_SYSTEMS", "IC_REACTOR", "IC_ENGINE", "IC_SHIELDS", "IC_LIFE_SUPPORT",
    "IC_COMPUTER", "IC_GUN", "IC_NAVIGATION_INTERFACE_MAP", "IC_HULL_INTEGRITY_DISPLAY", "IC_TACTICAL_SCANNER",
    "IC_HULL_ARMOR"};

bool contains(const std::vector<int32_t>& list, int value)
{
    for (int32_t v : list)
        if (v == value) return true;
    return false;
}

// One value read and the position moved past it.
struct ValueCursor {
    const char* p;
    char buffer[ASSET_MODEL_TEXT];
    // The next value into a field of `size` bytes; false when it is empty.
    bool next(size_t size = sizeof buffer)
    {
        const int n = ini_read_value(p, buffer, size < sizeof buffer ? size : sizeof buffer);
        if (n == 0) return false;
        p += n;
        return true;
    }
    bool next_text(std::string& out, size_t size = sizeof buffer)
    {
        if (!next(size)) {
            out.clear();
            return false;
        }
        out = buffer;
        return true;
    }
    int number() const { return ini_value_int(buffer); }
};

// Numbers until an empty value, into a list.
void read_numbers(const char* p, std::vector<int32_t>& out)
{
    ValueCursor v{p, {}};
    while (v.next()) out.push_back(v.number());
}

}  // namespace

const PowerConsumer& PowerConsumer::Default()
{
    static const PowerConsumer none{"default", 0, 0};
    return none;
}

AssetClass::AssetClass() : marine_counts(ASSET_MARINE_KINDS, 0)
{
    for (int i = 0; i < ASSET_FUEL_KINDS; ++i) fuel_start[i] = fuel_limit[i] = -1;
}

void AssetClass::parse_assets_ini(const char* block)
{
    if (const char* p = ini_find_key(block, "ASSET")) {
        ValueCursor v{p, {}};
        v.next_text(kind, ASSET_SHORT_TEXT);
        v.next_text(role, ASSET_SHORT_TEXT);
        v.next_text(display_name, ASSET_SHORT_TEXT);
        v.next_text(model, ASSET_MODEL_TEXT);
    }
    if (const char* p = ini_find_key(block, "CARGOBAY")) {
        ValueCursor v{p, {}};
        if (v.next()) cargo_bays = v.number();
        if (v.next()) cargo_capacity = v.number();
    }
    if (const char* p = ini_find_key(block, "WEAPONBAY")) {
        ValueCursor v{p, {}};
        if (v.next()) weapon_bays = v.number();
        if (v.next()) weapon_capacity = v.number();
    }
    for (const char* p = ini_find_key(block, "FUEL"); p; p = ini_find_key(ini_next_block(p), "FUEL")) {
        ValueCursor v{p, {}};
        v.next();
        int k = index_in(FUEL_KINDS, ASSET_FUEL_KINDS, v.buffer);
        if (k < 0) k = FUEL_OTHER;
        if (v.next()) fuel_start[k] = v.number();
        if (v.next()) fuel_limit[k] = v.number();
    }
    for (const char* p = ini_find_key(block, "POWER"); p; p = ini_find_key(ini_next_block(p), "POWER")) {
        ValueCursor v{p, {}};
        PowerConsumer c;
        v.next_text(c.name);
        if (v.next()) c.maximum = v.number();
        if (v.next()) c.minimum = v.number();
        if (consumers.size() >= size_t(ASSET_MAX_CONSUMERS)) {
            log_line("ASSETS.INI: class %s: POWER block \"%s\" past the 20th dropped", display_name.c_str(),
                     c.name.c_str());
            continue;
        }
        consumers.push_back(c);
    }
    for (const char* p = ini_find_key(block, "CREW"); p; p = ini_find_key(ini_next_block(p), "CREW"))
        parse_crew(p);
    if (const char* p = ini_find_key(block, "LEXCLUDE")) {
        ValueCursor v{p, {}};
        while (v.next()) {
            const int n = location_name_index(v.buffer);
            if (n < 0)
                log_line("ASSETS.INI: class %s: unknown location %s skipped", display_name.c_str(), v.buffer);
            else
                location_exclusions.push_back(n);
        }
    }
    if (const char* p = ini_find_key(block, "SEXCLUDE")) {
        ValueCursor v{p, {}};
        while (v.next()) {
            const int n = system_name_index(v.buffer);
            if (n < 0)
                log_line("ASSETS.INI: class %s: unknown system %s skipped", display_name.c_str(), v.buffer);
            else
                system_exclusions.push_back(n);
        }
    }
    if (const char* p = ini_find_key(block, "IEXCLUDE")) read_numbers(p, item_exclusions);
    if (const char* p = ini_find_key(block, "LOADOUT")) {
        loadout.assign(ASSET_LOADOUT_ENTRIES, 0);
        ValueCursor v{p, {}};
        for (int i = 0; i < ASSET_LOADOUT_ENTRIES && v.next(); ++i) loadout[size_t(i)] = v.number();
    }
    const char* const upgrade_keys[ASSET_UPGRADE_LISTS] = {"RUPGRADE", "EUPGRADE", "AUPGRADE", "SUPGRADE"};
    for (int i = 0; i < ASSET_UPGRADE_LISTS; ++i)
        if (const char* p = ini_find_key(block, upgrade_keys[i])) read_numbers(p, upgrades[i]);
    for (const char* p = ini_find_key(block, "CRAFTS"); p; p = ini_find_key(ini_next_block(p), "CRAFTS"))
        parse_crafts(p);
}

void AssetClass::parse_crew(const char* p)
{
    ValueCursor v{p, {}};
    v.next();
    const int category = crew_category_index(v.buffer);
    if (category < 0) {
        log_line("ASSETS.INI: class %s: CREW block of unknown category \"%s\" ignored", display_name.c_str(),
                 v.buffer);
        return;
    }
    CrewQuotaEntry& e = crew[category];
    e.count = v.next() ? v.number() : 0;
    e.capacity = v.next() ? v.number() : 0;
    if (category == CREW_OFFICER || category == CREW_PILOT) {
        std::vector<int32_t>& list = category == CREW_OFFICER ? officer_posts : pilot_callsigns;
        // A list ends at an empty value, whatever the count says.
        for (int i = 0; i < e.count && v.next(); ++i)
            list.push_back(category == CREW_OFFICER ? officer_post_index(v.buffer) : pilot_callsign_index(v.buffer));
    } else if (category == CREW_MARINE) {
        marine_counts.assign(ASSET_MARINE_KINDS, 0);
        for (int i = 0; i < ASSET_MARINE_KINDS && v.next(); ++i) marine_counts[size_t(i)] = v.number();
    }
}

void AssetClass::parse_crafts(const char* p)
{
    ValueCursor v{p, {}};
    CraftRef ref;
    v.next_text(ref.kind);
    v.next_text(ref.role);
    v.next_text(ref.model);
    v.next();
    const int count = v.next() ? v.number() : 0;
    std::vector<CraftRef>* list = nullptr;
    if (same_text(ref.kind.c_str(), "shuttle"))
        list = &shuttle_entries;
    else if (same_text(ref.kind.c_str(), "fighter") || same_text(ref.kind.c_str(), "close air"))
        list = &fighter_entries;
    else if (same_text(ref.kind.c_str(), "gv"))
        list = &other_craft_entries;
    if (!list) {
        log_line("ASSETS.INI: class %s: CRAFTS entry of kind \"%s\" dropped", display_name.c_str(), ref.kind.c_str());
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (list->size() >= size_t(ASSET_MAX_CRAFT)) {
            log_line("ASSETS.INI: class %s: craft %s past the 16th of its kind dropped", display_name.c_str(),
                     ref.model.c_str());
            break;
        }
        list->push_back(ref);
    }
}

void AssetClass::ResolveCraft(const AssetClassTable& table)
{
    struct Kind {
        std::vector<CraftRef>& entries;
        std::vector<AssetClass*>& classes;
    } kinds[3] = {{fighter_entries, fighter_classes}, {shuttle_entries, shuttle_classes},
                  {other_craft_entries, other_craft_classes}};
    for (Kind& k : kinds) {
        for (const CraftRef& ref : k.entries) {
            AssetClass* c = table.FindByRef(ref);
            if (!c) {
                log_line("ASSETS.INI: class %s: CRAFTS entry %s matches no class, dropped", display_name.c_str(),
                         ref.model.c_str());
                continue;
            }
            k.classes.push_back(c);
        }
        k.entries.clear();
    }
    for (int i = 0; i < ASSET_MAX_CRAFT; ++i) {
        if (size_t(i) >= fighter_classes.size()) {
            location_exclusions.push_back(59 + i);
            location_exclusions.push_back(33 + i);
            system_exclusions.push_back(34 + i);
        }
        if (size_t(i) >= shuttle_classes.size()) location_exclusions.push_back(75 + i);
        if (size_t(i) >= other_craft_classes.size()) location_exclusions.push_back(91 + i);
    }
}

int AssetClass::FindSystem(int k) const
{
    if (k < 0 || k >= ASSET_FIXED_SYSTEMS) return ASSET_FIXED_SYSTEMS;
    for (size_t i = 0; i < consumers.size(); ++i)
        if (same_text(consumers[i].name.c_str(), FIXED_SYSTEMS[k])) return int(i);
    return ASSET_FIXED_SYSTEMS;
}

const PowerConsumer& AssetClass::SystemEntry(int k) const
{
    const int i = FindSystem(k);
    return i < int(consumers.size()) ? consumers[size_t(i)] : PowerConsumer::Default();
}

CrewQuotaEntry AssetClass::CrewQuota(int i) const
{
    return i >= 0 && i < ASSET_CREW_CATEGORIES ? crew[i] : CrewQuotaEntry{};
}

bool AssetClass::NotListed(int n) const
{
    return !contains(location_exclusions, n);
}

bool AssetClass::ItemAllowed(int k) const
{
    return !contains(item_exclusions, k);
}

int AssetClass::ExcludedItem(int i) const
{
    return i >= 0 && i < int(item_exclusions.size()) ? item_exclusions[size_t(i)] : 0;
}

int AssetClass::ListLength(int i) const
{
    if (i >= 0 && i < ASSET_UPGRADE_LISTS) return int(upgrades[i].size());
    return i == ASSET_LIST_LOADOUT ? int(loadout.size()) : 0;
}

int AssetClass::ListValue(int i, int j) const
{
    const std::vector<int32_t>* list = i >= 0 && i < ASSET_UPGRADE_LISTS ? &upgrades[i]
                                       : i == ASSET_LIST_LOADOUT           ? &loadout
                                                                           : nullptr;
    return list && j >= 0 && j < int(list->size()) ? (*list)[size_t(j)] : 0;
}

int AssetClass::FuelStart(int i) const
{
    return i >= 0 && i < ASSET_FUEL_KINDS ? fuel_start[i] : -1;
}

int AssetClass::FuelLimit(int i) const
{
    return i >= 0 && i < ASSET_FUEL_KINDS ? fuel_limit[i] : -1;
}

// --- the table --------------------------------------------------------------------

AssetClassTable::~AssetClassTable()
{
    for (AssetClass* c : classes) delete c;
}

void AssetClassTable::Clear()
{
    for (AssetClass* c : classes) delete c;
    classes.clear();
    if (this == &asset_class_table && papi) papi->asset_class_cache = nullptr;
}

int AssetClassTable::load_assets_ini(const char* name)
{
    Clear();
    ResMember* member = ResFindMember(GAME_DATA_ARCHIVE, name);
    const unsigned char* data = member ? ResReadMember(GAME_DATA_ARCHIVE, member) : nullptr;
    if (!data || member->size < 0) return -1;
    // The shared archive buffer is copied at once and ended with a NUL.
    std::string text(reinterpret_cast<const char*>(data), size_t(member->size));
    const int payload = DigestVerifyBuffer(text.data(), int(text.size()));
    if (payload < 0) {
        papi_debug_log("File ASSETS.INI authenticity verification failed");
        return 1;
    }
    Parse(text.c_str() + payload);
    ResolveAll();
    return 0;
}

int AssetClassTable::Parse(const char* payload)
{
    for (const char* p = ini_find_key(payload, "CLASS"); p; p = ini_find_key(ini_next_block(p), "CLASS")) {
        AssetClass* c = new AssetClass;
        c->parse_assets_ini(p);
        classes.push_back(c);
    }
    return 0;
}

void AssetClassTable::ResolveAll()
{
    for (AssetClass* c : classes) c->ResolveCraft(*this);
}

AssetClass* AssetClassTable::ClassAt(int i) const
{
    return i >= 0 && i < int(classes.size()) ? classes[size_t(i)] : nullptr;
}

AssetClass* AssetClassTable::FindByRef(const CraftRef& ref) const
{
    for (AssetClass* c : classes)
        if (same_text(c->kind.c_str(), ref.kind.c_str()) && same_text(c->role.c_str(), ref.role.c_str()) &&
            same_text(c->model.c_str(), ref.model.c_str()))
            return c;
    return nullptr;
}

// --- free accessors ---------------------------------------------------------------

namespace {

AssetClass* nth(const std::vector<AssetClass*>& list, int n)
{
    return n >= 0 && n < int(list.size()) ? list[size_t(n)] : nullptr;
}

}  // namespace

const char* asset_class_display_name(const AssetClass* c) { return c ? c->display_name.c_str() : ""; }
const char* asset_class_name(const AssetClass* c) { return c ? c->model.c_str() : ""; }
int asset_class_shuttle_count(const AssetClass* c) { return c ? int(c->shuttle_classes.size()) : 0; }
int asset_class_fighter_count(const AssetClass* c) { return c ? int(c->fighter_classes.size()) : 0; }
int asset_class_other_craft_count(const AssetClass* c) { return c ? int(c->other_craft_classes.size()) : 0; }
AssetClass* asset_class_shuttle_class(const AssetClass* c, int n) { return c ? nth(c->shuttle_classes, n) : nullptr; }
AssetClass* asset_class_fighter_class(const AssetClass* c, int n) { return c ? nth(c->fighter_classes, n) : nullptr; }
AssetClass* asset_class_other_craft_class(const AssetClass* c, int n)
{
    return c ? nth(c->other_craft_classes, n) : nullptr;
}
int asset_class_power_consumer_count(const AssetClass* c) { return c ? int(c->consumers.size()) : 0; }

const PowerConsumer* asset_class_power_consumer(const AssetClass* c, int n)
{
    return c && n >= 0 && n < int(c->consumers.size()) ? &c->consumers[size_t(n)] : nullptr;
}

const std::vector<int32_t>& asset_class_crew_positions(const AssetClass* c)
{
    static const std::vector<int32_t> none;
    return c ? c->pilot_callsigns : none;
}

bool asset_class_has_system(const AssetClass* c, int n)
{
    return !c || !contains(c->system_exclusions, n);
}

bool asset_class_has_defaults(const AssetClass* c) { return c && !c->loadout.empty(); }
int asset_class_default_item(const AssetClass* c, int i) { return c ? c->ListValue(ASSET_LIST_LOADOUT, i) : 0; }
int asset_class_cargo_capacity(const AssetClass* c) { return c ? c->cargo_capacity : 0; }

int crew_category_index(const char* name) { return index_in(CREW_CATEGORIES, ASSET_CREW_CATEGORIES, name); }
int officer_post_index(const char* name) { return index_in(OFFICER_POSTS, 8, name); }
int pilot_callsign_index(const char* name) { return index_in(PILOT_CALLSIGNS, 8, name); }
int location_name_index(const char* name) { return index_in(LOCATIONS, LOCATION_NAMES, name); }

int system_name_index(const char* name)
{
    int i = index_in(SHIP_SYSTEM_NAMES, SHIP_SYSTEMS, name);
    if (i < 0) i = index_in(ATV_SYSTEM_NAMES, 14, name);
    if (i < 0) i = index_in(SHUTTLE_SYSTEM_NAMES, 12, name);
    if (i < 0) i = index_in(FIGHTER_SYSTEM_NAMES, 16, name);
    return i;
}

const char* asset_fixed_system_name(int k)
{
    return k >= 0 && k < ASSET_FIXED_SYSTEMS ? FIXED_SYSTEMS[k] : "";
}

// --- the player's class -----------------------------------------------------------

AssetClass* papi_asset_class(PlayerAssets* p)
{
    if (!p) return nullptr;
    if (p->asset_class_cache) return p->asset_class_cache;
    if (p->ship_model.empty()) return nullptr;
    for (int i = 0; i < asset_class_table.Count(); ++i) {
        AssetClass* c = asset_class_table.ClassAt(i);
        if (same_text(c->model.c_str(), p->ship_model.c_str())) return p->asset_class_cache = c;
    }
    return nullptr;
}

AssetClass* player_asset_class()
{
    return papi_asset_class(papi);
}

int papi_system_index(PlayerAssets* p, int k)
{
    const AssetClass* c = papi_asset_class(p);
    return c ? c->FindSystem(k) : ASSET_FIXED_SYSTEMS;
}

const char* asset_class_fighter_name(int n)
{
    return asset_class_display_name(asset_class_fighter_class(player_asset_class(), n));
}

const char* asset_class_shuttle_name(int n)
{
    return asset_class_display_name(asset_class_shuttle_class(player_asset_class(), n));
}

const char* asset_class_other_craft_name(int n)
{
    return asset_class_display_name(asset_class_other_craft_class(player_asset_class(), n));
}
