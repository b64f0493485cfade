#pragma once
// Ending the process and starting other programs.

#include <string>
#include <vector>

// Ends the process with an exit code (a full-screen window gives the desktop
// its mode back first). Negative codes reach the shell modulo 256 (-1 is 255).
[[noreturn]] void process_exit(int code);

// Starts a program: argv[0] is the program's path (relative paths are taken
// from `working_folder`), the arguments are passed as they are, never through
// a shell. The program runs in `working_folder` in a process group of its
// own. Returns its process id, or -1 with the reason in `error`.
int program_start(const std::vector<std::string>& argv, const std::string& working_folder,
                  std::string* error);
