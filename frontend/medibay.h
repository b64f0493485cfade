#pragma once
// The Tactical screen's medibay page: the crew in the medibay and the dead
// officers and pilots, 20 a page, with the medical officer's whereabouts,
// the stock of the medical items and the four actions on the selected
// patient: treat, clone, release and cure.

#include <string>
#include <vector>

#include "frontend/bitmap.h"

// The actions and their pictures "tmb<action><state>.bmp" (state 0
// inactive, 1 active).
constexpr int MEDIBAY_TREAT = 0, MEDIBAY_CLONE = 1, MEDIBAY_RELEASE = 2, MEDIBAY_CURE = 3;
constexpr int MEDIBAY_ACTIONS = 4;
extern BitmapHandle medibay_action_pictures[MEDIBAY_ACTIONS][2];

constexpr int MEDIBAY_ROWS = 20;
// The patients' crew slots, collected when the page opens, the page number
// and the selected patient (-1 none).
extern std::vector<int> medibay_patients;
extern int medibay_page_number, medibay_selected;

// Collects the patients: the commander, officers and pilots in the medibay
// or dead, cloning or suspended; the others only in the medibay and
// neither vacant nor dead. Intruders never.
void medibay_collect_patients();
// Whether the action's test passes for the crew slot now.
bool medibay_action_allowed(int action, int slot);
// Runs the action on the slot when its test passes; false (nothing
// changed) when it fails.
bool medibay_act(int action, int slot);
// The row texts of a patient: name, life, fatigue, status and duty.
struct MedibayRow {
    std::string name, life, fatigue, status, duty;
};
MedibayRow medibay_row_texts(int slot);
