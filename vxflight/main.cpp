// Program entry of the game.
#include <string>

#include "engine/graphics/adapterlist.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "vxflight/vecmath.h"
#include "vxflight/vxmain.h"

int main(int argc, char** argv)
{
    // What the game expects to be ready before its entry runs, in this order.
    sqrt_table_init();
    ResReadSetup();
    AdapterList::Enumerate();
    settings_construct();

    const std::string command_line = command_line_from_argv(argc, argv);
    return WinMain(command_line.c_str(), 1);
}
