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

// Forgets what was said (tests).
void notices_reset();
