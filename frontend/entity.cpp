// The entity definitions file: read from its sealed archive member with the
// block reader of the game-data files into the caste, career, race and type
// tree, the look-ups by index, and the career form's caste and career
// selection.

#include "frontend/entity.h"

#include <cstring>
#include <strings.h>

#include "player_assets/gamedata.h"
#include "player_assets/ini_reader.h"
#include "player_assets/papi_util.h"
#include "vxflight/scripts/scripts.h"

EntityDefinitions entity_definitions;
const EntityCaste* entity_selected_caste = nullptr;
const EntityCareer* entity_selected_career = nullptr;

namespace {

constexpr size_t VALUE_SIZE = INI_LINE_MAX + 1;
constexpr int MAX_CASTES = 100, MAX_CAREERS = 10, MAX_RACE_ENTRIES = 100, MAX_TYPES = 50, MAX_NAME = 63;

template <class T>
const T* at_index(const std::vector<T>& list, int i)
{
    return i >= 0 && size_t(i) < list.size() ? &list[size_t(i)] : nullptr;
}

// The value of the first `key` block of the block at `block`, "" when none.
std::string block_value(const char* block, const char* key)
{
    char value[VALUE_SIZE] = {};
    ini_read_value(ini_find_key(block, key), value, sizeof value);
    return value;
}

// A race entry from a RACE block, or the career's own entry from the career
// block: its RACE_NAME and the names of its first TYPE list.
EntityRace read_race(const char* block)
{
    EntityRace race;
    const char* name = ini_find_key(block, "RACE_NAME");
    race.name = name ? block_value(block, "RACE_NAME") : ENTITY_COMMON_RACE;
    const char* p = ini_find_key(block, "TYPE");
    char value[VALUE_SIZE];
    while (p) {
        const int used = ini_read_value(p, value, sizeof value);
        if (used == 0) break;   // the closing brace ends the list
        race.types.emplace_back(value);
        p += used;
    }
    return race;
}

EntityCareer read_career(const char* block)
{
    EntityCareer career;
    career.name = block_value(block, "NAME");
    // A key matches as the start of a line, so a career-level RACE_NAME line
    // is found as a RACE block too: it yields an entry "Common" with no types.
    for (const char* p = ini_find_key(block, "RACE"); p; p = ini_find_key(ini_next_block(p), "RACE"))
        career.races.push_back(read_race(p));
    career.races.push_back(read_race(block));
    return career;
}

EntityCaste read_caste(const char* block)
{
    EntityCaste caste;
    caste.name = block_value(block, "NAME");
    for (const char* p = ini_find_key(block, "CAREER"); p; p = ini_find_key(ini_next_block(p), "CAREER"))
        caste.careers.push_back(read_career(p));
    return caste;
}

const char* const RACE_NAMES[13] = {"",         "TERRAN", "EMPIRIAN", "VESPERON", "CREDIAN", "KANDORIAN", "MANDORIAN",
                                    "ZELON",    "VALKERIE", "FALKERIE", "GAMMULAN", "SYRION", "DROIDAN"};
const char* const CASTE_NAMES[16] = {"EARTHCOM", "INSURGENT", "MILITARY", "EXPLORER", "",       "SCIENTIST",
                                     "POLICE",   "RAIDER",    "ASSASSIN", "DIPLOMAT", "MERCENARY", "PARAMEDIC",
                                     "",         "TRADER",    "",         "COMMERCIAL"};
template <size_t N>
const char* name_in(const char* const (&table)[N], int code)
{
    return code >= 0 && size_t(code) < N ? table[code] : "";
}

std::string too_long(const char* what, const std::string& name)
{
    return std::string(what) + " name \"" + name + "\" is longer than 63 characters";
}

}  // namespace

const char* EntityRace::TypeAt(int i) const
{
    const std::string* t = at_index(types, i);
    return t ? t->c_str() : nullptr;
}

const EntityRace* EntityCareer::RaceAt(int i) const { return at_index(races, i); }
const EntityCareer* EntityCaste::CareerAt(int i) const { return at_index(careers, i); }
const EntityCaste* EntityDefinitions::CasteAt(int i) const { return at_index(castes, i); }

void parse_entity_text(EntityDefinitions& tree, const char* text)
{
    for (const char* p = ini_find_key(text, "CASTE"); p; p = ini_find_key(ini_next_block(p), "CASTE"))
        tree.castes.push_back(read_caste(p));
}

int load_entity_ini(EntityDefinitions& tree, const char* member_name)
{
    // The member is copied out of the archive's shared buffer and its seal
    // checked; the copy ends in a NUL for the block reader.
    std::string payload;
    const int result = read_sealed_member(GAME_DATA_ARCHIVE, member_name, "ENTITY.INI", payload);
    if (result != 0) return result;
    parse_entity_text(tree, payload.c_str());
    return 0;
}

void entity_shutdown()
{
    entity_clear_selection();
    entity_definitions.castes = {};
}

std::string entity_check_limits(const EntityDefinitions& tree)
{
    if (tree.CasteCount() > MAX_CASTES) return "more than 100 castes";
    for (const EntityCaste& caste : tree.castes) {
        if (caste.name.size() > MAX_NAME) return too_long("caste", caste.name);
        if (caste.CareerCount() > MAX_CAREERS) return "caste " + caste.name + " offers more than 10 careers";
        for (const EntityCareer& career : caste.careers) {
            if (career.name.size() > MAX_NAME) return too_long("career", career.name);
            if (career.RaceCount() > MAX_RACE_ENTRIES)
                return "career " + career.name + " has more than 99 RACE blocks";
            for (const EntityRace& race : career.races) {
                if (race.name.size() > MAX_NAME) return too_long("race", race.name);
                if (race.TypeCount() > MAX_TYPES)
                    return "race " + race.name + " of career " + career.name + " lists more than 50 types";
                for (const std::string& type : race.types)
                    if (type.size() > MAX_NAME) return too_long("type", type);
            }
        }
    }
    return "";
}

const char* race_name_of(int race) { return name_in(RACE_NAMES, race); }
const char* caste_name_of(int caste) { return name_in(CASTE_NAMES, caste); }
const char* career_name_of(int career)
{
    const char* name = player_career_name(career);   // the careers' one name table
    return name ? name : "";
}

void entity_select_caste_career(int caste, const char* career_name)
{
    const char* caste_name = caste_name_of(caste);
    if (!entity_selected_caste) {
        for (const EntityCaste& c : entity_definitions.castes)
            if (caste_name[0] && strcasecmp(c.Name(), caste_name) == 0) {
                entity_selected_caste = &c;
                break;
            }
        if (!entity_selected_caste) papi_debug_log("Race is missing in base");
    }
    if (career_name && !entity_selected_career) {
        if (entity_selected_caste)
            for (const EntityCareer& c : entity_selected_caste->careers)
                if (career_name[0] && strcasecmp(c.Name(), career_name) == 0) {
                    entity_selected_career = &c;
                    break;
                }
        if (!entity_selected_career) papi_debug_log("Career is missing in base");
    }
}

void entity_clear_selection()
{
    entity_selected_caste = nullptr;
    entity_selected_career = nullptr;
}
