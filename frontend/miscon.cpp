// The Miscon screen: the scenarios the career continues with.

#include "frontend/miscon.h"

#include "frontend/screenloop.h"
#include "frontend/texts.h"

uint8_t miscon_choose_scenario = 0;

int miscon_screen()
{
    open_screen_frame("mis-back.bmp");
    return run_screen();
}
