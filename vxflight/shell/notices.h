#pragma once
// Damage to the installation and files that cannot be saved, said plainly:
// each notice goes to the standard error stream and to the debug log (when
// it is open), once for each thing it names, so that a loader or a saver
// that is asked again does not repeat itself.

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
