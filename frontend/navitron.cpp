// The Navitron screen: the navigation chart and the ship's course.

#include "frontend/navitron.h"

#include "frontend/screenloop.h"
#include "frontend/texts.h"

int navitron_screen()
{
    open_screen_frame("navitron.bmp");
    return run_screen();
}
