#pragma once
// The game-data tables of the asset manager and their seven loaders: the
// item kinds ("items.ini"), the ship and craft systems ("systems.ini"), the
// navigation chart ("navchart.ini"), the place names ("navdata.ini"), the
// asset manager's message texts ("soundfx.ini"), the launch bases
// ("lbases.ini") and the craft loadouts ("loadouts.ini"). Every file is a
// sealed member of the game-data archive. Tables are absent until loaded
// and read-only afterwards; a look-up in an absent or short table answers an
// empty record. The line parsers are those of gamedata_records; the weapon
// and gear tables are itemmgr's, the markets market's.

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "player_assets/gamedata_records.h"

constexpr int GAME_ITEM_KINDS = 462;
constexpr int GAME_SYSTEM_RECORDS = 107;
constexpr int GAME_MESSAGES = 483;
constexpr int GAME_LOADOUT_ITEMS = 10;
// The game-data archive, the first one start-up opened.
constexpr int GAME_DATA_ARCHIVE = 1;

// Loads the seven files in the order systems, items, navchart, navdata,
// soundfx, lbases, loadouts, stopping at the first that fails (its result,
// 1); then the weapon and gear tables and one fresh market per chart base;
// 0. A table already loaded is not read again (the loadouts always are, the
// chart while it lacks systems or entries).
int16_t load_game_data();
// Releases every table (shutdown).
void free_game_data();

// The loaders: 0 when the table is loaded (or already was), 1 on a missing
// member or a failed digest test (its line in the debug log).
int16_t load_systems_ini(int archive = GAME_DATA_ARCHIVE);
int16_t load_items_ini(int archive = GAME_DATA_ARCHIVE);
int16_t load_navchart_ini(int archive = GAME_DATA_ARCHIVE);
int16_t load_navdata_ini(int archive = GAME_DATA_ARCHIVE);
int16_t load_soundfx_ini(int archive = GAME_DATA_ARCHIVE);
int16_t load_lbases_ini(int archive = GAME_DATA_ARCHIVE);
int16_t load_loadouts_ini(int archive = GAME_DATA_ARCHIVE);

// A sealed member of an archive: its payload after a good digest line and
// 0; -1 when it is missing or unreadable; 1 when its digest test fails
// ("File <label> authenticity verification failed" in the debug log).
int read_sealed_member(int archive, const char* name, const char* label, std::string& payload);

// The payload readers of the loaders (the text after the digest line), which
// fill their tables as a load does; for the tests and the fuzz targets.
void parse_systems_ini(std::istream& payload);
void parse_items_ini(const std::string& payload);
void parse_navchart_ini(const std::string& payload);
void parse_navdata_ini(const std::string& payload);
void parse_soundfx_ini(const std::string& payload);
void parse_lbases_ini(const std::string& payload);
void parse_loadouts_ini(const std::string& payload);

// --- items and systems ---------------------------------------------------------------

// The record of an item kind (0-461); an empty record outside or while the
// table is absent. item_records_loaded: the table is present.
const ItemRecord& item_record(int kind);
bool item_records_loaded();
// The hold space one unit of the kind takes.
int item_kind_unit_size(int kind);

// System record 0-106 (ship 0-64, fighter 65-80, shuttle 81-92, ground
// vehicle 93-106), named by the program; empty outside or while absent.
const SystemType& system_record(int n);
bool system_records_loaded();
// The fixed name of system record n ("" outside).
const char* system_record_name(int n);

// --- navigation chart ---------------------------------------------------------------

const std::vector<StarSystemRecord>& navchart_systems();
const std::vector<NavchartEntry>& navchart_entries();
// The chart's bases in file order (index = market index).
std::vector<BaseRecord>& navchart_bases();
// The texts beside the chart's entries: no file fills them, so none.
const char* navchart_primary_text(int entry);
const char* navchart_secondary_text(int entry);

// The place names of navdata.ini: nodes kept in file order and linked as a
// search tree by id (lower ids to the lower subtree, equal or higher ids to
// the higher one).
class PlaceNameTree {
public:
    struct Node {
        std::string name;
        int16_t id = 0;
        int lower = -1, higher = -1;   // node positions, -1 none
    };
    void Insert(const std::string& name, int16_t id);
    // The first node of that id found from the root, null when none.
    const Node* Find(int16_t id) const;
    // The last node in file order whose name equals `name` (case-insensitive).
    const Node* FindLastByName(const char* name) const;
    int Count() const { return int(nodes.size()); }
    const Node& At(int i) const { return nodes[size_t(i)]; }
    void Clear() { nodes.clear(); }

private:
    std::vector<Node> nodes;
};
const PlaceNameTree& place_name_tree();
// The name of the place with that id, "SPACE" when the tree has none.
const char* place_name_by_id(int id);

// --- messages ------------------------------------------------------------------------

// One entry of the message table: the text in capitals (a letter after '%'
// kept) and the voice key without its file ending.
struct MessageEntry {
    std::string text;
    std::string voice;
};
// Entry 0-482; an empty entry outside or while the table is absent.
const MessageEntry& message_entry(int n);
// The entries the file filled (0 while absent).
int message_entry_count();
// "VOICE.WAV" -> "VOICE": the text up to its first blank, cut at its first '.'.
std::string message_key_cut(const std::string& text);
// Capitals, except each character that follows a '%'.
std::string message_text_upper(const std::string& text);

// --- launch bases --------------------------------------------------------------------

// The launch bases in file order, without the end mark.
int launch_base_count();
// Record i; the all-absent end record outside.
const LaunchBaseRecord& launch_base_at(int i);
// The index of the launch base of that name (case-insensitive) among the
// first N records, N the number of chart bases; -1 when absent.
int launch_base_index(const char* name);

// --- loadouts ------------------------------------------------------------------------

int loadout_row_count();
// Row i's ten item kinds; a row of zeros outside.
const std::array<int32_t, GAME_LOADOUT_ITEMS>& loadout_row(int i);
