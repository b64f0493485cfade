#pragma once
// The officers' duty passes of a game minute: each bridge officer, while
// ACTIVE, reports what it sees from its station through the message list
// (a standing report keeps an event (n, 0, 0) until a later pass clears
// it), and the chief engineer, the medical officer and the combat officer
// run the rosters of their crews. Officers at their station do the whole
// pass, off duty they report going off duty, any other assignment leaves
// the pass to the parts that hold whenever they are ON STATION.

#include <cstdint>

struct PlayerAssets;

// The eight passes in their order: flight, navigation, communications,
// tactical, combat, medical, chief engineer, research.
void papi_duty_passes(PlayerAssets* p);

// The rosters on their own (the passes call them): the medics kept
// searching and on watch (report 343 without a fit searcher while the
// medical officer is ON STATION), and the system engineers kept fit on
// station and on repairs, with the repair target chosen and staffed.
void papi_medic_roster(PlayerAssets* p);
void papi_engineering_roster(PlayerAssets* p);

// The repair target the chief engineer chooses: the system number (ship
// 0-64, or a readying craft's), -1 when nothing needs work; `variant` is
// set to the upgrade variant in the cargo to fit when the choice is one,
// else to -1.
int papi_choose_repair_target(PlayerAssets* p, int& variant);

// The start of the medical officer's 30-minute fatigue checks, a value of
// the program run: -1 until the first check.
extern int32_t papi_fatigue_check_start;
