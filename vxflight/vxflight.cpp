/*
 * Keeps the process pumping messages while a window exists, and gives two ways out: a shutdown
 * that works once, and a failure path that runs through it.
 */
#include "vxflight/vxflight.h"

#include <cstdio>

#include "host/win/clock.h"
#include "host/win/process.h"
#include "host/win/window.h"
#include "vxflight/vxmain.h"

namespace {
bool g_shutdown_done = false;
}

void game_main()
{
    // A close request destroys the window, which posts the quit message;
    // the pump ends the process on it.
    while (window_current()) {
        pump_messages();
        host_sleep_ms(10);
    }
}

void game_shutdown()
{
    if (g_shutdown_done) return;
    g_shutdown_done = true;
    if (DebugLog) std::fputs("-- Game shutting down --\n", DebugLog);
    if (DebugLog && DebugLog != stdout) std::fclose(DebugLog);
    DebugLog = nullptr;
}

void alloc_failed(const char* source_file, int line)
{
    char text[512];
    std::snprintf(text, sizeof text, "Memory allocation failed at %s, line %d\n",
                  source_file ? source_file : "(null)", line);
    // This must come before game_shutdown, which closes the log and sets DebugLog to null.
    if (DebugLog) std::fputs(text, DebugLog);
    game_shutdown();
    if (!source_file) return;
    fatal_error(text);
    process_exit(10);
}
