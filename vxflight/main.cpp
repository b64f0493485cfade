// Program entry of the game.
#include <cstdio>
#include <string>

#include "engine/graphics/adapterlist.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "platform/soundsystem.h"
#include "engine/math/vecmath.h"
#include "vxflight/shell/vxmain.h"

int main(int argc, char** argv)
{
    // What the game expects to be ready before its entry runs, in this order.
    sqrt_table_init();
    ResReadSetup();
    AdapterList::Enumerate();
    settings_construct();

    const std::string command_line = command_line_from_argv(argc, argv);
    try {
        return WinMain(command_line.c_str(), 1);
    } catch (const SoundSystemError&) {
        // The sound system failed to start or stop; nothing inside the game
        // handles that, so the program ends here in order rather than aborting.
        const char* text = "The sound system could not be started or stopped.\n";
        std::fputs(text, stderr);
        if (DebugLog) std::fputs(text, DebugLog);
        return -1;
    }
}
