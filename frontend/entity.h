#pragma once
// The entity definitions of "ENTITY.INI": which careers each caste offers
// and which asset types (the category names of the asset classes) a career
// opens to each race. The career form loads the file on first use and keeps
// the tree for the rest of the run; the shutdown frees it.
//
// The tree has four levels: castes, their careers, each career's race
// entries (its RACE blocks in file order, then one entry read from the
// career block itself: the "Common" entry, open to every race) and each
// entry's type names. Names keep the case of the file; every comparison with
// them ignores case. The containers grow as the file needs; the limits the
// shipped data must keep are checked by entity_check_limits.

#include <string>
#include <vector>

struct EntityRace {
    std::string name;                 // "Common" when the entry names no race
    std::vector<std::string> types;   // asset-class category names

    const char* Name() const { return name.c_str(); }
    int TypeCount() const { return int(types.size()); }
    // Null when the index is outside the list.
    const char* TypeAt(int i) const;
};

struct EntityCareer {
    std::string name;
    std::vector<EntityRace> races;

    const char* Name() const { return name.c_str(); }
    int RaceCount() const { return int(races.size()); }
    const EntityRace* RaceAt(int i) const;
};

struct EntityCaste {
    std::string name;
    std::vector<EntityCareer> careers;

    const char* Name() const { return name.c_str(); }
    int CareerCount() const { return int(careers.size()); }
    const EntityCareer* CareerAt(int i) const;
};

struct EntityDefinitions {
    std::vector<EntityCaste> castes;

    int CasteCount() const { return int(castes.size()); }
    const EntityCaste* CasteAt(int i) const;
    void Clear() { castes.clear(); }
};

// The one tree of the run, empty at start.
extern EntityDefinitions entity_definitions;

// The name of the race entry that names no race, and of the entry the
// career block itself yields.
constexpr const char* ENTITY_COMMON_RACE = "Common";

// Reads the sealed archive member into the tree: 0 parsed; -1 the member is
// missing or unreadable; 1 its seal does not hold (logged, the tree stays
// as it was). The career form calls it only while the tree holds no caste.
int load_entity_ini(EntityDefinitions& tree, const char* member_name);
// Parses the text after the digest line into the tree (appending).
void parse_entity_text(EntityDefinitions& tree, const char* text);
// Frees the tree: called by the program's shutdown, not by static
// destruction at exit.
void entity_shutdown();

// The limits the shipped file keeps (and what the reader once held to): at
// most 100 castes, 10 careers a caste, 100 race entries a career (its own
// entry included), 50 types an entry, names of at most 63 characters. The
// first limit broken as a sentence, "" when the tree keeps them all.
std::string entity_check_limits(const EntityDefinitions& tree);

// The names of the player record's race (1-12), caste (0-15) and career
// (0-9) codes; "" for a code with no name.
const char* race_name_of(int race);
const char* caste_name_of(int caste);
const char* career_name_of(int career);

// The caste (a caste code) and the career (a name of its careers) of the
// career form's choice, resolved to their records: a selection, once made, stays until the form clears it after a
// change of choice. A caste or career the file does not define is logged
// ("Race is missing in base", "Career is missing in base") and stays null.
// A null career name resolves the caste alone.
extern const EntityCaste* entity_selected_caste;
extern const EntityCareer* entity_selected_career;
void entity_select_caste_career(int caste, const char* career_name);
void entity_clear_selection();
