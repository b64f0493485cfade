// The weapon table of "ItemMgr.ini", the gear table of "FPGear.ini", the
// ITM_ names of item kinds and the commander's gear profiles.

#include "player_assets/itemmgr.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/ini_reader.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"

namespace {

// Replaced as a whole at the end of ItemManager::Parse and emptied by free_weapon_table. Readers
// go through weapon_record, whose references into this vector end with either step.
std::vector<WeaponRecord> g_weapons;

// Reads the values of one block in order; an absent block reads as empty
// values, and a field keeps its content when its value is empty.
class Values {
public:
    explicit Values(const char* block) : p(block) {}
    bool Next()
    {
        const int n = ini_read_value(p, buffer, sizeof buffer);
        // At the closing brace, the end of the text or an empty value p stays where it is, so
        // later reads of the block fail too and leave their fields alone. The buffer is cleared
        // here because a null position leaves it untouched.
        if (n == 0) {
            buffer[0] = '\0';
            return false;
        }
        p += n;
        return true;
    }
    void Text(char* field)
    {
        // Copies the whole buffer, not just the text, so the field must have room for WEAPON_TEXT
        // bytes.
        if (Next()) std::memcpy(field, buffer, sizeof buffer);
    }
    void Int(int32_t& field)
    {
        if (Next()) field = ini_value_int(buffer);
    }
    void Real(float& field)
    {
        if (Next()) field = std::strtof(buffer, nullptr);
    }
    void Kind(int32_t& field)
    {
        // A name that item_kind_of_name does not know still counts as a value: it sets the field
        // to 0 rather than keeping it.
        if (Next()) field = item_kind_of_name(buffer);
    }
    // Holds the last value read, or "" after a failed read; the next read overwrites it.
    const char* buffer_text() const { return buffer; }

private:
    const char* p;
    char buffer[WEAPON_TEXT] = {};
};

// Entry l is the block key for GearProfile::lists[l], so this order fixes what each list index
// means.
const char* const kGearLists[GEAR_LISTS] = {"STANDARD", "PRIMARY", "SECONDARY", "AUXILIARY", "AMMO", "ARMOR"};

// The first value of a keyed block inside `block`, "" when there is none.
std::string first_value(const char* block, const char* key)
{
    char buffer[256] = {};
    // A missing key gives a null position, which leaves the zeroed buffer as "".
    ini_read_value(ini_find_key(block, key), buffer, sizeof buffer);
    return buffer;
}

void read_item_list(const char* profile, const char* key, std::vector<GearItem>& list)
{
    // Cleared before the key is looked up, so a profile without this block ends with an empty
    // list.
    list.clear();
    const char* block = ini_find_key(profile, key);
    if (!block) return;
    // ini_next_block steps past the '}' of the current ITEM, so the search resumes at the level of
    // the list and ends when the list's own block closes. A null position passes through both
    // calls and ends the loop.
    for (const char* p = ini_find_key(block, "ITEM"); p; p = ini_find_key(ini_next_block(p), "ITEM")) {
        // Each ITEM starts from a fresh record, so values it leaves out are 0 and never come from
        // the item before.
        GearItem item;
        Values v(p);
        v.Next();
        item.name = v.buffer_text();
        v.Real(item.real);
        v.Int(item.quantity);
        v.Int(item.second);
        v.Kind(item.item_kind);
        list.push_back(std::move(item));
    }
}

// The names of item kinds 290-344, in kind order.
const char* const kPersonalItemNames[] = {
    "ITM_FPI_ARMOR_KEV", "ITM_FPI_ARMOR_HVY", "ITM_FPI_ARMOR_MED", "ITM_FPI_ARMOR_LGT", "ITM_FPI_BACKPACK",
    "ITM_FPI_DIE", "ITM_FPI_JETPACK", "ITM_FPI_PSU", "ITM_FPI_PSS", "ITM_FPI_PRL", "ITM_FPI_TDU", "ITM_FPI_WDU",
    "ITM_FPW_AMMO_DUC", "ITM_FPW_AMMO_DUC2", "ITM_FPW_AMMO_DUC3", "ITM_FPW_AMMO_DUC4", "ITM_FPW_AMMO_DUPE",
    "ITM_FPW_AMMO_DUPE2", "ITM_FPW_AMMO_DUPE3", "ITM_FPW_AMMO_T1CLIP", "ITM_FPW_AMMO_T2CLIP",
    "ITM_FPW_AMMO_T3CLIP", "ITM_FPW_AMMO_HD4SG", "ITM_FPW_AMMO_GPSS", "ITM_FPW_AMMO_LR12", "ITM_FPW_AMMO_GPR",
    "ITM_FPW_WRISTLASER", "ITM_FPW_SCAT1_PISTOL", "ITM_FPW_SCAT2_PISTOL", "ITM_FPW_M310_PISTOL",
    "ITM_FPW_SP911_PISTOL", "ITM_FPW_ZS10_RIFLE", "ITM_FPW_ZS12_RIFLE", "ITM_FPW_FG45_RIFLE",
    "ITM_FPW_BMP9_RIFLE", "ITM_FPW_DTR4A_RIFLE", "ITM_FPW_PL12_RIFLE", "ITM_FPW_HD4SG_SHOTGUN",
    "ITM_FPW_RT41_SHOTGUN", "ITM_FPW_HK900_SHOTGUN", "ITM_FPW_LR12_LAUNCHER", "ITM_FPW_KLMP_LAUNCHER",
    "ITM_FPW_GLE22_LAUNCHER", "ITM_FPW_A9MAG_LAUNCHER", "ITM_FPW_SABRE_RIFLE", "ITM_FPW_GRENADES_F",
    "ITM_FPW_GRENADES_S", "ITM_FPW_GRENADES_P", "ITM_FPW_GRENADES_B", "ITM_FPW_APM", "ITM_FPW_HORNET_LAUNCHER",
    "ITM_FPW_GPMG_MACH_GUN", "ITM_FPW_PX42_MACH_GUN", "ITM_FPW_TL22_RIFLE", "ITM_FPW_XN32_RIFLE"};
// The kind is this number plus the position in the array: ITM_FPI_BACKPACK at position 4 is kind
// 294. Inserting or moving a name would shift the kinds of those after it.
constexpr int kFirstPersonalItem = 290;

}  // namespace

// --- the weapon table ----------------------------------------------------------------

const WeaponRecord& weapon_record(int i)
{
    // A static record, so the reference returned for a bad index stays valid.
    static const WeaponRecord none;
    return i >= 0 && i < int(g_weapons.size()) ? g_weapons[size_t(i)] : none;
}

int weapon_record_count()
{
    return int(g_weapons.size());
}

void free_weapon_table()
{
    g_weapons.clear();
}

int ItemManager::load_itemmgr_ini(const char* name)
{
    std::string payload;
    const int result = read_sealed_member(GAME_DATA_ARCHIVE, name, "ItemMgr.INI", payload);
    // On a nonzero result g_weapons is left as it was, whereas the gear loader empties its entries
    // before reading.
    if (result == 0) Parse(payload.c_str());
    return result;
}

void ItemManager::Parse(const char* payload)
{
    std::vector<WeaponRecord> records;
    // One working record for all blocks: what a block leaves out keeps the
    // values of the block before.
    WeaponRecord w;
    // DESC, MODE and SOUND are each searched from the start of the WEAPON block, so their order in
    // the file does not matter, and each search stops at the block's closing brace.
    for (const char* block = ini_find_key(payload, "WEAPON"); block;
         block = ini_find_key(ini_next_block(block), "WEAPON")) {
        if (const char* p = ini_find_key(block, "DESC")) {
            Values v(p);
            v.Text(w.model);
            v.Kind(w.item_kind);
            v.Text(w.animation_suffix);
            v.Text(w.preferred_animation_suffix);
            v.Int(w.mode_count);
        }
        int mode = 0;
        for (const char* p = ini_find_key(block, "MODE"); p; p = ini_find_key(ini_next_block(p), "MODE"), ++mode) {
            // Tested before modes[mode] is formed, since a fifth MODE block would index past the
            // array. The break leaves only the mode loop; SOUND is still read.
            if (mode == WEAPON_MODES) {
                papi_debug_log(("ItemMgr.INI: weapon " + std::to_string(records.size()) +
                                ": MODE blocks past the fourth ignored")
                                   .c_str());
                break;
            }
            // Filled over what the previous weapon left here. After a weapon with four modes, one
            // with two MODE blocks still carries the old contents in modes 2 and 3, so mode_count
            // has to tell which modes count.
            WeaponMode& m = w.modes[mode];
            Values v(p);
            v.Kind(m.ammunition);
            v.Int(m.magazine);
            v.Real(m.cycle_time);
            v.Real(m.reload_time);
            v.Int(m.maximum_carried);
            v.Real(m.spare);
            v.Int(m.launch_parameter);
            v.Real(m.launch_scale);
            v.Text(m.projectile_model);
        }
        if (const char* p = ini_find_key(block, "SOUND")) {
            Values v(p);
            // Values fill the sound slots by position. A shorter list leaves the remaining slots
            // with the previous weapon's sounds.
            for (char* sound : w.sounds) v.Text(sound);
        }
        // Pushes a copy, because w goes on as the base of the next block.
        records.push_back(w);
    }
    if (records.size() < size_t(WEAPON_TABLE_MINIMUM)) {
        papi_debug_log(("ItemMgr.INI: " + std::to_string(records.size()) +
                        " WEAPON blocks, the records up to 37 left empty")
                           .c_str());
        // Padding records are default ones, not copies of w: with 30 blocks, records 30-36 are
        // empty. Slots 0-36 therefore exist after any parse, even of a payload without a WEAPON
        // block.
        records.resize(size_t(WEAPON_TABLE_MINIMUM));
    }
    // Handed over only when complete, so weapon_record does not see a half-built table.
    g_weapons = std::move(records);
}

// --- the gear table ------------------------------------------------------------------

GearTable& GearTable::Instance()
{
    static GearTable table;
    return table;
}

int GearTable::load_fpgear_ini(const char* name)
{
    // Emptied before the file is read, so after a failed load Find answers null and
    // papi_equip_gear_profile changes nothing.
    entries.clear();
    std::string payload;
    const int result = read_sealed_member(GAME_DATA_ARCHIVE, name, "FPGear.INI", payload);
    if (result == 0) Parse(payload.c_str());
    return result;
}

void GearTable::Parse(const char* payload)
{
    entries.clear();
    // Three levels are walked in the same way: GEAR blocks, the PROFILE blocks inside each, and
    // the ITEM blocks inside each list. CAREER and NAME are small blocks of their own whose first
    // value is taken.
    for (const char* gear = ini_find_key(payload, "GEAR"); gear; gear = ini_find_key(ini_next_block(gear), "GEAR")) {
        GearEntry entry;
        entry.career = first_value(gear, "CAREER");
        for (const char* p = ini_find_key(gear, "PROFILE"); p; p = ini_find_key(ini_next_block(p), "PROFILE")) {
            GearProfile profile;
            profile.name = first_value(p, "NAME");
            for (int l = 0; l < GEAR_LISTS; ++l) read_item_list(p, kGearLists[l], profile.lists[l]);
            entry.profiles.push_back(std::move(profile));
        }
        entries.push_back(std::move(entry));
    }
}

const GearEntry* GearTable::Find(const char* career) const
{
    if (!career) return nullptr;
    // The pointer leads into `entries` and is good only until the next load or Parse.
    for (const GearEntry& e : entries)
        if (strcasecmp(e.career.c_str(), career) == 0) return &e;
    return nullptr;
}

int item_kind_of_name(const char* name)
{
    if (!name) return 0;
    // The only number accepted as text; another one, such as "25", matches no name and gives 0.
    if (std::strcmp(name, "-1") == 0) return -1;
    if (strcasecmp(name, "ITM_MEDPAK") == 0) return 25;
    if (strcasecmp(name, "ITM_NUTRIPAK") == 0) return 26;
    if (strcasecmp(name, "ITM_ARMOR_REPAIR_UNIT") == 0) return 96;
    for (size_t i = 0; i < std::size(kPersonalItemNames); ++i)
        if (strcasecmp(name, kPersonalItemNames[i]) == 0) return kFirstPersonalItem + int(i);
    papi_debug_log((std::string("Unknown item name taken as item kind 0: ") + std::string(name).substr(0, 40)).c_str());
    return 0;
}

void papi_equip_gear_profile(PlayerAssets* p, const char* career, unsigned profile)
{
    const GearEntry* entry = GearTable::Instance().Find(career);
    CrewMember* commander = p ? p->crew[0] : nullptr;
    if (!entry || entry->profiles.empty() || !commander) return;
    // A number past the end falls back to 0, which exists because an entry without profiles was
    // refused above. A negative int passed as the unsigned argument ends up here too.
    const GearProfile& gear = entry->profiles[profile < entry->profiles.size() ? profile : 0];
    // Everything carried is dropped first, but only after the checks above, so a failed lookup
    // leaves the inventory intact.
    for (int16_t& count : commander->inventory) count = 0;
    for (const std::vector<GearItem>& list : gear.lists)
        for (const GearItem& item : list) {
            // The kind is used as an array index below; this also skips items whose name is "-1".
            if (item.item_kind < 0 || item.item_kind >= GAME_ITEM_KINDS) {
                papi_debug_log(("FPGear.INI: item " + item.name.substr(0, 40) + " of kind " +
                                std::to_string(item.item_kind) + " skipped")
                                   .c_str());
                continue;
            }
            // Assigned, not added. The lists run from STANDARD to ARMOR, so a kind listed under
            // both PRIMARY and AMMO ends with the AMMO count.
            commander->inventory[item.item_kind] = int16_t(item.quantity);
        }
}

const char* item_display_name(int kind)
{
    const ItemRecord& r = item_record(kind);
    return r.name[0] ? r.name : nullptr;
}
