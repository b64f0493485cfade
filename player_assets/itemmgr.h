#pragma once
// The weapon and gear files of persons on foot: the weapon table of
// "ItemMgr.ini" (record i describes first-person slot i) and the gear table
// of "FPGear.ini" (per career, named profiles of starting equipment). Both
// are sealed block files read with the block reader and rebuilt by every
// load_game_data. papi_equip_gear_profile fills the commander's personal
// inventory from a profile.

#include <cstdint>
#include <string>
#include <vector>

struct PlayerAssets;

constexpr int WEAPON_TEXT = 32;           // text fields, with the terminator
constexpr int WEAPON_MODES = 4;
constexpr int WEAPON_SOUNDS = 6;
constexpr int WEAPON_TABLE_MINIMUM = 37;  // the first-person slots 0-36
constexpr int GEAR_LISTS = 6;             // STANDARD PRIMARY SECONDARY AUXILIARY AMMO ARMOR

struct WeaponMode {
    int32_t ammunition = 0;       // item kind, -1 none (endless)
    int32_t magazine = 0;         // shots per magazine (headgear: charge drained per second)
    float cycle_time = 0;         // seconds between shots (grenades: the throw time)
    float reload_time = 0;
    int32_t maximum_carried = 0;  // shots carried outside the magazine
    float spare = 0;              // read, used by nothing
    int32_t launch_parameter = 0;
    float launch_scale = 0;
    char projectile_model[WEAPON_TEXT] = {};
};

struct WeaponRecord {
    char model[WEAPON_TEXT] = {};
    int32_t item_kind = 0;
    char animation_suffix[WEAPON_TEXT] = {};            // "0": none
    char preferred_animation_suffix[WEAPON_TEXT] = {};  // "0": none
    int32_t mode_count = 0;                             // valid modes, 1-4
    WeaponMode modes[WEAPON_MODES];
    // 0 fire, 1 reload, 2 draw, 3 holster, 4 mode change or throw, 5 empty.
    char sounds[WEAPON_SOUNDS][WEAPON_TEXT] = {};
};

// The weapon table: record i, an empty record past its end or while absent.
// A table read from a file holds at least 37 records (missing ones empty).
const WeaponRecord& weapon_record(int i);
int weapon_record_count();
void free_weapon_table();

// The reader of "ItemMgr.ini".
class ItemManager {
public:
    virtual ~ItemManager() = default;
    // -1 when the member is missing (nothing logged), 1 when its digest test
    // fails (logged), 0 after parsing; the table stays absent unless 0.
    int load_itemmgr_ini(const char* name);
    // Builds the weapon table from a payload: one record per "WEAPON" block.
    virtual void Parse(const char* payload);
};

struct GearItem {
    std::string name;
    float real = 0;        // not read by the game
    int32_t quantity = 0;
    int32_t second = 0;    // not read by the game
    int32_t item_kind = 0;
};

struct GearProfile {
    std::string name;
    std::vector<GearItem> lists[GEAR_LISTS];
};

struct GearEntry {
    std::string career;
    std::vector<GearProfile> profiles;
};

// The reader of "FPGear.ini" and the gear list it fills.
class GearTable {
public:
    virtual ~GearTable() = default;
    // The one global gear table.
    static GearTable& Instance();
    int load_fpgear_ini(const char* name);
    virtual void Parse(const char* payload);
    // The first entry of that career (case-insensitive), null when none.
    const GearEntry* Find(const char* career) const;
    std::vector<GearEntry> entries;
};

// The item kind an ITM_ name stands for (case-insensitive): "-1" gives -1,
// the 58 names their kinds, any other text 0.
int item_kind_of_name(const char* name);

// Sets the commander's personal inventory (crew slot 0) to the items of the
// career's gear profile (profile 0 when the number lies past its profiles).
// An unknown career changes nothing; items of kinds outside 0-461 are
// skipped; a later item of one kind replaces the earlier count.
void papi_equip_gear_profile(PlayerAssets* p, const char* career, unsigned profile);

// The display name of an item kind from the item table, null when the table
// does not name it.
const char* item_display_name(int kind);
