// The Config screen: the game's settings and key bindings.

#include "frontend/config.h"

#include "frontend/screenloop.h"
#include "frontend/texts.h"

int config_screen()
{
    open_screen_frame("con-on.bmp");
    return run_screen();
}
