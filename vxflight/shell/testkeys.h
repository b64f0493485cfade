#pragma once
// Scripted key presses for the program's own tests: in a debug build, the
// environment variable TALVORN_TEST_KEYS ("1,16,116": coded presses, scan
// code plus 100 Shift, 200 Alt, 400 Ctrl) is read once, when the main menu
// first runs: plain keys become key messages of the game window, presses
// with modifiers are queued as injected presses. An item "S<id>" or
// "S<id>@<frames>" requests computer screen <id> in flight, after that many
// flight frames (1 when not given): screens no key opens, such as the
// restore page 26; letters and digits after the id are the request's screen
// argument, as the game's own requests give one ("S17K": the Commlink's
// killed-in-action memo). A release build ignores it.

void test_keys_post();
// Called once a flight frame: the screen the script requests now, 0 none.
int test_screen_request_step();

// Scripted clicks of the computer screens, for the same tests: in a debug
// build, TALVORN_TEST_CLICKS ("170,86;90,440": points of the 640 x 480
// front-end area) is read on the first step. Each step is one pass of a
// screen loop: the pointer rests on the point for 25 passes, the left
// button is held for 3 and released for 3, then the next point follows.
// A release build ignores it.
void test_clicks_step();

// A start on a planet surface for the same tests: in a debug build,
// TALVORN_TEST_START ("EARTH,ALPHA,SCENE_OUTPOST,720": region, launch zone,
// start scene, minute of the day) moves the start of each game there: the
// start region, its launch zone and start scene, no launch station, and the
// scripts' time offset that makes the time of day that minute of a
// 1,440-minute day (",,,720" sets only the time). The restart calls it once
// the game minute is known. A release build ignores it.
//
// In the same call, TALVORN_TEST_DAMAGE ("0:15,3:40": ship system and the
// percent a hit takes off it) hits those systems of the command ship once
// in the run, before anything else can use up the parts their repair needs,
// so that a test finds the same damage in every run. A release build
// ignores it.
void test_start_apply();
