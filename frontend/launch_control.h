#pragma once
// The Tactical screen's launch control: one carried craft at a time (a
// fighter, shuttle or other craft) with its state, the condition of its
// systems, its reactor charge and its mission; the mission step, a
// fighter's automatic arming, the flight engineers readying it and the
// pilot and copilot seats, picked from the table of the combat pilots.
// The page works on the shared craft selection (selected_kind,
// selected_craft).

#include "frontend/bitmap.h"

// The kind chooser: "lamenu0.bmp" the closed list, "lamenu1.bmp" its
// highlighted rows; each kind's label is a 23-pixel row, fighters first.
extern BitmapHandle launch_kind_pictures[2];
constexpr int LAUNCH_KIND_ROW = 23;

// Draws the whole page for the selected kind and craft.
void flight_status_draw();
// Fighter state 3 or 13; a shuttle, other craft or ground unit (kind 5) in
// state 3; false for anything else.
bool craft_is_lost(int kind, int craft);

// The first kind of 1 fighters, 2 shuttles, 3 other craft the class has
// craft of; 0 when it carries none.
int launch_first_kind();
// The kind chooser's choice (item i: kind i + 1): false, with nothing
// changed, for the current kind or a kind without craft.
bool launch_choose_kind(int item);
// The craft number stepped by +1 or -1, wrapping at both ends.
void launch_step_craft(int step);

// The average condition of the listed systems ("%d%%"): 0 when none is
// listed.
int launch_average_condition(int sum, int count);
// The mission word of the kind stepped by s: fighters over 0-9, shuttles
// 0-8, other craft 0-3, a negative remainder giving the last; a word
// outside the range (a fighter without a loadout type) steps from the
// first or the last.
int launch_mission_step(int kind, int mission, int s);
// The mission of the selected craft stepped by s (its record changed).
void launch_change_mission(int s);
// The selected fighter's arming byte toggled: MANUAL (12) becomes AUTO
// (11), anything else MANUAL.
void launch_toggle_arming();
// Flight engineers on fighter f: s <= 0 sends the first readying one back
// on station; s > 0 puts an active one (on station first, then off duty)
// on readying when fewer than two are and one is on station, and an
// OFFLINE fighter starts READYING with 30 minutes of work.
void launch_change_readying(int fighter, int s);
// The flight engineers readying the fighter (0-2), and those on station.
int launch_readying_count(int fighter);
int launch_engineers_on_station();
// Pilot j (0-7) picked from the table for fighter f: seated as its pilot,
// else as its copilot; nothing when j is not on station or both seats are
// taken. True when seated.
bool launch_seat_pilot(int fighter, int pilot);
// Empties the fighter's pilot or copilot seat.
void launch_unseat(int fighter, bool copilot);
// The seat text of the pilot table's hover line: "FC<n> PILOT",
// "FC<n> COPILOT" or "".
const char* launch_seat_text(int assignment);
