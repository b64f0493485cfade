#pragma once
// Persons on foot: their character set-up, weapon choice and death step.
// Until persons are built these do nothing.

#include <cstdint>

struct dynamic;

// Gives a new person its character. For now: nothing.
void person_setup_character(dynamic* person);
// Picks the person's best hand weapon (or the given one). For now: nothing.
void person_select_best_weapon(dynamic* person, dynamic* weapon);
// The person's dying step of one frame. For now: nothing.
void person_die(dynamic* obj, int frame_ms);
// Deletes the object's first-person character and clears the pointer. For
// now: clears the pointer (no characters are made yet).
void person_character_release(dynamic* obj);
// The air supply of a person in ms: 30 minutes, 59 with the debug log open.
int32_t person_air_supply(const dynamic* person);
