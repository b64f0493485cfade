// The Commlink screen: the event log, the memos and the ship's status.

#include "frontend/commlink.h"

#include "frontend/screenloop.h"
#include "frontend/texts.h"

std::string commlink_code;

int commlink_screen()
{
    open_screen_frame("com-log.bmp");
    return run_screen();
}
