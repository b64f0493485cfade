// The profile pages.

#include "frontend/profile.h"

#include "engine/graphics/displaydevice.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/profile_slots.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"

namespace {
constexpr int32_t EXIT_TO_MAIN_MENU = 2;
}

int profile_screen(int mode)
{
    set_screen_pictures("locbak.bmp", mode == 1 ? "srs3.bmp" : "srs0.bmp");
    return run_screen();
}

int profile_save_page()
{
    fe_play("fe10.wav");
    if (g_renderer) g_renderer->Clear(CLEAR_COLOUR);
    set_screen_pictures("locbak.bmp", "srs1.bmp");
    const int lock = screen_menu_lock(1);
    profile_slot_pictures_load();
    clear_hotspots(1, true);
    profile_selected_slot = -1;
    profile_page_mode = PROFILE_PAGE_SAVE;
    const int profile = settings_player_profile();
    profile_current_row = profile;
    list_save_slots(true, profile);
    slot_back_button();
    profile_row_draw(profile, papi);
    profile_row_highlight(profile, true, false);
    run_screen();
    // The hotspots point at the pictures freed here.
    clear_hotspots(1, true);
    profile_slot_pictures_free();
    screen_menu_lock(lock);
    active_screen = SCREEN_FLIGHT;
    loop_state = EXIT_TO_MAIN_MENU;
    return 0;
}

void profile_buttons() {}

int profile_screen_font = -1;
