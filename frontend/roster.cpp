// The Roster screen: the player's record and the crew's.

#include "frontend/roster.h"

#include "frontend/screenloop.h"
#include "frontend/texts.h"

int roster_screen()
{
    open_screen_frame("ros-on.bmp");
    return run_screen();
}
