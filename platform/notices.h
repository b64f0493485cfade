#pragma once
// Damage to the installation and files that cannot be saved, said plainly:
// each notice goes to the standard error stream and to the debug log (when
// it is open), once for each thing it names, so that a loader or a saver
// that is asked again does not repeat itself. Also the debug log itself, the
// window message boxes are owned by, the fatal error reporter, the
// out-of-memory handler and the program's exit codes.

#include <cstdio>

#include "host/win/window.h"

// --- exit codes -------------------------------------------------------------
constexpr int EXIT_NORMAL = 0;
constexpr int EXIT_FATAL = 1;          // archive, device, shader or loader failure
constexpr int EXIT_OUT_OF_MEMORY = 10;

extern int debug_level;                 // "-d<n>": |n|
extern FILE* DebugLog;                  // "zkdebug.log", null when absent
// The game window: the owner of the message boxes below (null before it exists).
extern WindowHandle game_window;

// The file fatal_error writes; the next start deletes it.
constexpr const char* FATAL_ERROR_LOG = "zkFatalError.log";

// Shows the text in a box captioned "FATAL ERROR:" and writes it to
// "zkFatalError.log". Does not end the program.
void fatal_error(const char* text);

// What alloc_failed shuts down before it reports (the game's shutdown, set
// at start-up; null: nothing).
extern void (*alloc_failed_shutdown)();

// The out-of-memory handler: "Memory allocation failed at %s, line %d\n" to
// the debug log, alloc_failed_shutdown, then with a file text the same
// message through fatal_error and exit code 10. With a null file text it
// returns after the shutdown.
void alloc_failed(const char* source_file, int line);

// Writes `text` (one line, without its line end) once to stderr and once to
// the debug log. `key` names the thing the notice is about (a file, a
// member); a later notice with the same key goes only where the first one
// could not go yet (the debug log that opens later).
void notice_once(const char* key, const char* text);

// "Cannot save <path>: <reason>" for a file the game writes.
void notice_save_failed(const char* path, const char* reason);

// A save of the path went through: a later failure of it is said again.
void notice_save_succeeded(const char* path);

// A saved game that is there but does not load: "Cannot load the saved game
// <path>: <reason>." and where it is kept (empty: it could not be kept under
// another name), in a message box (which also writes it to stderr) and in
// the debug log.
void notice_damaged_save(const char* path, const char* reason, const char* kept_as);

// A mission refused at load: the text (its file, entry and offset) in a
// message box (also on stderr) and in the debug log.
void notice_bad_mission(const char* text);

// Forgets what was said (tests).
void notices_reset();
