#pragma once
// The player's score and credits from kills, captures and deliveries.

#include <cstdint>

struct dynamic;

// Scores the destruction of an object (killer may be null). For now: the
// calls are counted in score_kill_awards.
void award_kill_score(dynamic* obj, dynamic* killer);
extern int score_kill_awards;
// Scores a captured object delivered to a station, and a station taken
// over. For now: nothing.
void award_capture_score(dynamic* obj);
void award_station_score(dynamic* station);
// The station counter of the station score (the saved game keeps its low
// 8 bits).
extern int32_t station_score_counter;
