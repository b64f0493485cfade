#pragma once
// Asset classes: one kind of player asset each (the ship itself, a fighter,
// a shuttle, a ground vehicle), with its names, bays, fuels, power
// consumers, crew numbers, carried craft, the locations, systems and items
// it lacks, its upgrade lists and its default loadout. All of them come from
// the sealed block file "ASSETS.INI", read once at start-up into the one
// global table; nothing changes the table afterwards.

#include <cstdint>
#include <string>
#include <vector>

struct PlayerAssets;
class AssetClassTable;

constexpr int ASSET_CREW_CATEGORIES = 8;
constexpr int ASSET_MARINE_KINDS = 7;
constexpr int ASSET_FUEL_KINDS = 4;
constexpr int ASSET_UPGRADE_LISTS = 4;
constexpr int ASSET_LIST_LOADOUT = 4;       // ListLength / ListValue list of the loadout
constexpr int ASSET_LOADOUT_ENTRIES = 10;
constexpr int ASSET_MAX_CONSUMERS = 20;     // the object keeps 20 power allotments
constexpr int ASSET_MAX_CRAFT = 16;         // and 16 records of each craft kind
constexpr int ASSET_FIXED_SYSTEMS = 19;     // FindSystem's answer for a missing consumer
constexpr int ASSET_SHORT_TEXT = 32;        // kind, role and display name, with the terminator
constexpr int ASSET_MODEL_TEXT = 256;

// Crew categories and fuel kinds by their numbers.
enum AssetCrewCategory {
    CREW_OFFICER = 0, CREW_PILOT, CREW_SYSENG, CREW_FLTENG, CREW_MEDIC, CREW_MARINE, CREW_GUEST, CREW_PRISONER
};
enum AssetFuelKind { FUEL_OTHER = 0, FUEL_REACTOR = 1, FUEL_CLOAK = 2, FUEL_SHIELD = 3 };

// A "CRAFTS" entry before it is resolved to a class.
struct CraftRef {
    std::string kind, role, model;
};

// One "POWER" entry: a consumer of the ship's power.
struct PowerConsumer {
    std::string name;
    int32_t minimum = 0;
    int32_t maximum = 0;
    // Stands for a consumer the class lacks: levels 0 and 0.
    static const PowerConsumer& Default();
};

struct CrewQuotaEntry {
    int32_t count = 0;
    int32_t capacity = 0;
};

class AssetClass {
public:
    AssetClass();
    virtual ~AssetClass() = default;
    AssetClass(const AssetClass&) = delete;
    AssetClass& operator=(const AssetClass&) = delete;

    // Reads one CLASS block, from just after its '{'.
    virtual void parse_assets_ini(const char* block);
    // Turns the craft entries into classes of the table (an entry that
    // matches none is dropped and logged) and excludes the locations and
    // systems of the craft the class does not carry.
    void ResolveCraft(const AssetClassTable& table);

    const char* Name() const { return kind.c_str(); }
    const char* SecondName() const { return role.c_str(); }
    // Position of the consumer named like fixed system k (0-18) in the
    // consumer list; 19 when the class has none.
    int FindSystem(int k) const;
    const PowerConsumer& SystemEntry(int k) const;
    const std::vector<PowerConsumer>& PowerConsumers() const { return consumers; }
    // Crew entry of category i (0-7); an empty entry outside.
    CrewQuotaEntry CrewQuota(int i) const;
    const std::vector<int32_t>& OfficerPosts() const { return officer_posts; }
    const std::vector<int32_t>& MarineCounts() const { return marine_counts; }
    // Whether the class has location n (it is not excluded).
    bool NotListed(int n) const;
    bool ItemAllowed(int k) const;
    int ExcludedItemCount() const { return int(item_exclusions.size()); }
    int ExcludedItem(int i) const;
    // Lists 0-3 the upgrade lists, 4 the loadout; 0 outside.
    int ListLength(int i) const;
    int ListValue(int i, int j) const;
    int CargoBayCount() const { return cargo_bays; }
    int WeaponBayCount() const { return weapon_bays; }
    int WeaponCapacity() const { return weapon_capacity; }
    // Fuel kinds 0-3; -1 when not given or outside.
    int FuelStart(int i) const;
    int FuelLimit(int i) const;

    std::string kind;            // first "ASSET" value
    std::string role;            // second
    std::string display_name;    // third
    std::string model;           // fourth: the object definition's name, the "AssetModel" setting
    std::vector<AssetClass*> shuttle_classes, fighter_classes, other_craft_classes;
    std::vector<CraftRef> shuttle_entries, fighter_entries, other_craft_entries;
    std::vector<PowerConsumer> consumers;
    std::vector<int32_t> officer_posts;
    std::vector<int32_t> pilot_callsigns;
    std::vector<int32_t> marine_counts;   // always 7
    CrewQuotaEntry crew[ASSET_CREW_CATEGORIES];
    std::vector<int32_t> location_exclusions, system_exclusions, item_exclusions;
    std::vector<int32_t> upgrades[ASSET_UPGRADE_LISTS];
    std::vector<int32_t> loadout;         // empty or ten entries
    int32_t cargo_bays = 0, cargo_capacity = 0;
    int32_t weapon_bays = 0, weapon_capacity = 0;
    int32_t fuel_start[ASSET_FUEL_KINDS];
    int32_t fuel_limit[ASSET_FUEL_KINDS];

private:
    void parse_crew(const char* p);
    void parse_crafts(const char* p);
};

class AssetClassTable {
public:
    AssetClassTable() = default;
    virtual ~AssetClassTable();
    AssetClassTable(const AssetClassTable&) = delete;
    AssetClassTable& operator=(const AssetClassTable&) = delete;

    // Reads and parses the named member of the game-data archive: 0 on
    // success, -1 when it is missing or unreadable, 1 when its digest line
    // fails ("File ASSETS.INI authenticity verification failed" in the
    // asset manager's debug log). The table is emptied first and stays empty
    // on failure.
    int load_assets_ini(const char* name);
    // Appends one class per "CLASS" block of a NUL-ended payload; 0.
    virtual int Parse(const char* payload);
    // Resolves the craft entries of every class against the whole table.
    void ResolveAll();
    // Deletes every class (and forgets the player's cached class).
    void Clear();

    int Count() const { return int(classes.size()); }
    AssetClass* ClassAt(int i) const;
    // The first class whose kind, role and model equal the entry's (no case).
    AssetClass* FindByRef(const CraftRef& ref) const;

private:
    std::vector<AssetClass*> classes;
};

// The one table, filled at start-up from "assets.ini".
extern AssetClassTable asset_class_table;

// Free accessors of a class; a null class or an index outside its list
// answers none (null, 0, "", false).
const char* asset_class_display_name(const AssetClass* c);
const char* asset_class_name(const AssetClass* c);
int asset_class_shuttle_count(const AssetClass* c);
int asset_class_fighter_count(const AssetClass* c);
int asset_class_other_craft_count(const AssetClass* c);
AssetClass* asset_class_shuttle_class(const AssetClass* c, int n);
AssetClass* asset_class_fighter_class(const AssetClass* c, int n);
AssetClass* asset_class_other_craft_class(const AssetClass* c, int n);
int asset_class_power_consumer_count(const AssetClass* c);
const PowerConsumer* asset_class_power_consumer(const AssetClass* c, int n);
const std::vector<int32_t>& asset_class_crew_positions(const AssetClass* c);
// Whether the class has system n. Without a class every system counts, so
// damage still falls on a craft whose class is unknown.
bool asset_class_has_system(const AssetClass* c, int n);
bool asset_class_has_defaults(const AssetClass* c);
int asset_class_default_item(const AssetClass* c, int i);
int asset_class_cargo_capacity(const AssetClass* c);

// Name look-ups of the parser: the index in their table, -1 when absent
// (case-insensitive).
int crew_category_index(const char* name);
int officer_post_index(const char* name);
int pilot_callsign_index(const char* name);
int location_name_index(const char* name);
// Ship, then ground-vehicle, then shuttle, then interceptor systems: the
// index within the first table that holds the name.
int system_name_index(const char* name);
// Fixed system name k (0-18), "" outside.
const char* asset_fixed_system_name(int k);

// The player's class: the one cached in the object, else the first class
// whose model equals the "AssetModel" text (the ship model), then cached;
// null when the text is empty or no class matches (nothing cached then).
AssetClass* papi_asset_class(PlayerAssets* p);
// The class of the one player asset object.
AssetClass* player_asset_class();
// FindSystem (k) of the player's class; 19 without one.
int papi_system_index(PlayerAssets* p, int k);
// The display name of the player's n-th class of that kind; "" when none.
const char* asset_class_fighter_name(int n);
const char* asset_class_shuttle_name(int n);
const char* asset_class_other_craft_name(int n);
