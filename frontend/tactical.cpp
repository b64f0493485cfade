// The Tactical screen: the crew, the craft and their launch.

#include "frontend/tactical.h"

#include "frontend/screenloop.h"
#include "frontend/texts.h"

int tactical_screen()
{
    open_screen_frame("tac-on.bmp");
    return run_screen();
}
