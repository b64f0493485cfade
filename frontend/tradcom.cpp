// The Tradcom screen: trade with the market of the base the ship is docked at.

#include "frontend/tradcom.h"

#include "frontend/screenloop.h"
#include "frontend/texts.h"

int tradcom_screen()
{
    open_screen_frame("tra-trad.bmp");
    return run_screen();
}
