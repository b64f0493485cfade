#pragma once
// The player's score and credits from kills, captures and stations taken,
// and the awards a captured station counts toward. The counters are the
// player asset object's: its score, its credit balance (money) and its
// eight award counts (medals). Amounts go by the definition kind of the
// object and by the sides: its race and caste against those of the
// controlled object and the command craft.

#include <cstdint>

struct dynamic;

// One row of the kill score tables: the definition kind and what its kill
// is worth — hostile (and castes 0 and 7 against each other), of race 10,
// friendly and killed by the player, friendly and killed in the player's
// zone.
struct kill_score_row {
    int16_t kind;
    int16_t hostile, race10, friendly_by_player, friendly_in_zone;
};
constexpr int KILL_SCORE_ROWS = 27;
extern const kill_score_row kill_score_table[KILL_SCORE_ROWS];

// One row of the capture table: the definition kind and the (score,
// credits) of each case — race 10, castes 0 and 7 against each other,
// hostile, not hostile and at most 15 % health.
struct capture_score_row {
    int16_t kind;
    int32_t score[4];
    int32_t credits[4];
};
constexpr int CAPTURE_SCORE_ROWS = 4;
extern const capture_score_row capture_score_table[CAPTURE_SCORE_ROWS];

// The penalty of a caste-9 object destroyed in the player's zone, and what
// each captured station adds.
constexpr int32_t SCORE_CASTE9_PENALTY = 5000;
constexpr int32_t SCORE_STATION = 5000;

// Scores the destruction of an object (killer may be null): nothing
// without the asset object or a controlled object.
void award_kill_score(dynamic* obj, dynamic* killer);
// Scores a captured prize delivered (kinds 21-24): score and credits.
void award_capture_score(dynamic* obj);
// Scores a station (kind 26) the player captured, with the awards of the
// 3rd, 6th, 9th and 10th station taken.
void award_station_score(dynamic* station);
// True when the region number is one of the command craft's zone list
// (kept in its mine-laying list fields); false for an empty list.
bool region_in_zone(int region_number, const dynamic* command_craft);

// Stations captured in this game: 0 after a restart; the world's saved
// game keeps it.
extern int32_t stations_taken;
