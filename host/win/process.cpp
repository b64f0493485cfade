/*
 * Ends this process in an orderly way and launches other programs through posix_spawn. A launch
 * turns the argument strings into a null-terminated pointer array, sets the folder, signals and
 * process group of the child, and reports failure as text. It does not wait for the child to
 * finish.
 */
#include "host/win/process.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/win/window.h"

extern char** environ;

void process_exit(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    // A full-screen window gives the desktop its mode back; the window and
    // SDL go with the process.
    if (WindowHandle w = window_current()) window_set_full_screen(w, false, 0, 0);
    std::exit(code);
}

int program_start(const std::vector<std::string>& argv, const std::string& working_folder,
                  std::string* error)
{
    if (argv.empty() || argv[0].empty()) {
        if (error) *error = "no program given";
        return -1;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers borrow the strings in `argv`, which must stay unchanged until posix_spawn
    // returns.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    if (!working_folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
    // Blocked and ignored signals are inherited across a program start, so the mask is emptied and
    // these three are put back to their default action.
    sigset_t none;
    sigemptyset(&none);
    sigset_t deflt;
    sigemptyset(&deflt);
    sigaddset(&deflt, SIGINT);
    sigaddset(&deflt, SIGTERM);
    sigaddset(&deflt, SIGPIPE);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &deflt);
    // Group 0 means a new group numbered after the child, so Ctrl+C in this process's terminal
    // does not reach it.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself, which is why strerror gets `rc` and not errno.
    if (rc != 0) {
        if (error) *error = std::string("cannot start ") + argv[0] + ": " + std::strerror(rc);
        return -1;
    }
    return static_cast<int>(pid);
}
