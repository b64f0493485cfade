#pragma once
// The demo data folder of the GL benchmarks: build/<preset>/data next to the
// benchmark programs, or where TALVORN_DATA names it.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/resource.h"

// Makes the data folder the working folder and reads its archive set-up;
// false when there is no data folder or set-up.
inline bool bench_enter_data_folder()
{
    std::string dir;
    if (const char* env = std::getenv("TALVORN_DATA")) {
        dir = env;
    } else {
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (n <= 0)
            return false;
        exe[n] = '\0';
        dir = exe;
        dir = dir.substr(0, dir.rfind('/')) + "/../data";
    }
    if (chdir(dir.c_str()) != 0)
        return false;
    ResCloseAll();
    ResClearSetup();
    return ResReadSetupFile("zksetup.ini");
}
