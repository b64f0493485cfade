#pragma once
// The game's main function with its start-up, outer loop and shutdown, and
// the two ways out of the program in trouble.

// Runs the game. Until start-up and the outer loop are built it only pumps
// window messages until the window is closed.
void game_main();

// The orderly shutdown; runs once, later calls return at once.
void game_shutdown();

// The out-of-memory handler: "Memory allocation failed at %s, line %d\n" to
// the debug log, game_shutdown, then with a file text the same message
// through fatal_error and exit code 10. With a null file text it returns
// after the shutdown.
void alloc_failed(const char* source_file, int line);
