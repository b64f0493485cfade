#pragma once
// Race and caste texts beside objects and in status lines.

// Fill the race, caste and officer-post name caches from the language texts.
// The caches are not built yet: these do nothing so far.
void info_race_names_load();
void info_caste_names_load();
void info_officer_post_names_load();

// Three-letter code of a race; "---" outside 0-14.
const char* race_code(int race);

// Name of a race; "---" outside 0-14. Until the name cache exists a race
// shows its three-letter code, race 14 "UNEXPLORED".
const char* race_name(int race);
