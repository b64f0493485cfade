// The profile pages.

#include "frontend/profile.h"

#include "frontend/screenloop.h"
#include "frontend/texts.h"

int profile_screen(int mode)
{
    set_screen_pictures("locbak.bmp", mode == 1 ? "srs3.bmp" : "srs0.bmp");
    return run_screen();
}

int profile_save_page()
{
    set_screen_pictures("locbak.bmp", "srs1.bmp");
    return run_screen();
}

void profile_buttons() {}
