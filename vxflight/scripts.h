#pragma once
// Mission scripts: the active combat mission schedule, the end request and
// the mission string table.

#include <cstdint>

// Advances the active combat mission schedule once per loop pass.
void acm_tick();
// The end request of the mission script system (4 = the script ends the
// career, reason "R"); 0 none.
extern int32_t script_end_request;
// Frees the mission string table and resets its count.
void script_strings_free();
