// The profile pages: their flow, buttons and yes/no prompt, and deleting a
// profile's files. The rows and saved-game slots are profile_slots.cpp's,
// the new player record of a career profile_career.cpp's.

#include "frontend/profile.h"

#include <strings.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "frontend/career_form.h"
#include "frontend/choosers.h"
#include "frontend/dispatcher.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/profile_slots.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "host/win/files.h"
#include "platform/settings.h"
#include "player_assets/gamedata.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_save.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

// Runs the new-game, restore and save pages. profile_screen loops: rebuild_page saves and puts
// away the running game and draws a row per profile, run_screen gives a button result, and act_on
// either carries it out and leaves or asks for the page again. The selection travels in the shared
// globals profile_current_row and profile_selected_slot, which the click handlers of
// profile_slots.cpp set. The one player object is the global papi, so it is saved and destroyed
// before another takes its place. Row pictures must be loaded before rows are drawn, and hotspots
// cleared before those pictures are freed.
bool profile_prompt_open = false;
int profile_screen_font = -1;

ProfileScreenHooks profile_screen_hooks_defaults()
{
    // The values are positional and must keep the member order of ProfileScreenHooks: load_game
    // and save_game share one signature, so swapping them would still compile.
    return {papi_load_game, papi_save_game, papi_load_profile, papi_save_current_profile, career_select_screen};
}

ProfileScreenHooks profile_screen_hooks = profile_screen_hooks_defaults();

namespace {

// The settings hold 99 when no profile is chosen. It is no valid row, so code that saves into the
// current profile tests for it first.
constexpr int NO_PROFILE = 99;
// Results of the page's buttons.
constexpr int RESULT_RESTORE = 1, RESULT_START = 2, RESULT_DELETE = 3, RESULT_BACK = -1;
// Kept apart from the page's own results (1, 2, 3 and -1), so profile_confirm cannot mistake one
// of those for an answer.
constexpr int PROMPT_YES = 101, PROMPT_NO = -101;
constexpr int BUTTON_LAYER = 4, PROMPT_LAYER = 5;
constexpr int BUTTON_TOP = 430, START_LEFT = 130, DELETE_LEFT = 60, BACK_LEFT = 200;
constexpr uint32_t TEXT_WHITE = 0xFFFFFFFFu;
const char* const RESTORE_MARK_TEMPLATE = "XXXXXXXXXXXXX";

// The choice is set and written to the settings in one step, so the two do not drift apart when a
// later step fails.
void set_player_profile(int profile)
{
    settings_set_player_profile(game_settings(), profile);
    game_settings().SettingsWrite();
}

// Clearing the pointer matters as much as the deletion: callers test papi to learn whether a game
// is running, and a second call then does nothing.
void destroy_object()
{
    if (papi) papi_delete(papi, 1);
    papi = nullptr;
}

// The world save and the event log of the running game.
void delete_working_files()
{
    files_delete(profile_save_file("player.sav").c_str());
    files_delete(profile_save_file("player.log").c_str());
}

// A live button becomes a hotspot that returns its result; a dead one is only painted, so it
// cannot be clicked and its result goes unused. Column 1 of the picture table holds the live
// picture and column 0 the dead one.
void button(int row, bool live, int left, int result)
{
    BitmapHandle* picture = &page_button_pictures[row][live ? 1 : 0];
    if (live) {
        add_bitmap_button(picture, BUTTON_TOP, left, BUTTON_LAYER, result, nullptr);
    } else {
        blit_bitmap(picture, BUTTON_TOP, left, true);
    }
}

// Steps 4-6 of the page: the page drawn afresh, the running game saved into
// its profile and put away, and a row for every profile.
void rebuild_page(bool new_game)
{
    restore_background(0, 0, 480, 640);
    career_choices_reset();
    // The selection is dropped before profile_buttons runs, since that method reads it to decide
    // which buttons are live.
    profile_selected_slot = -1;
    profile_current_row = -1;
    clear_hotspots(1, true);
    profile_buttons();
    // The save comes before the rows are read, so the current profile's row shows the state just
    // saved and not an older one.
    if (papi) {
        profile_screen_hooks.save_current_profile(papi);
        destroy_object();
    }
    for (int row = 0; row < PROFILE_COUNT; ++row) {
        // Each profile is read into a scratch object that is deleted at the end of its turn,
        // whatever the load answered; papi stays null meanwhile.
        PlayerAssets* p = papi_reset();
        const int16_t answer = profile_screen_hooks.load_game(p, int16_t(row));
        // A row is damaged when the load says so itself, or when it failed in another way and
        // papi_profile_damaged confirms it. Any other failed load is drawn without a record, which
        // profile_row_draw takes for a free profile.
        const bool damaged = answer == PAPI_LOAD_DAMAGED || (answer != 0 && papi_profile_damaged(row));
        profile_row_draw(row, answer == 0 ? p : nullptr, damaged);
        papi_delete(p, 1);
    }
    if (new_game) delete_working_files();
}

// The restore mark: a line input over the restored profile's row.
void restore_mark(int profile)
{
    set_text_colour(TEXT_WHITE);
    // Each profile moves the mark 31 pixels down: profile 2 gives 88 + 62 = 150.
    start_line_input(RESTORE_MARK_TEMPLATE, 110, 88 + 31 * profile);
    line_input.active = 1;
}

void start_career(int selected, bool new_game)
{
    const int current = settings_player_profile();
    if (papi) {
        if (current != NO_PROFILE) profile_screen_hooks.save_game(papi, int16_t(current));
        destroy_object();
    }
    // The damaged copies of an earlier saved game stay beside the new one.
    if (new_game) profile_delete_files(selected, true);
    set_player_profile(selected);
    papi = papi_reset();
    if (profile_screen_hooks.load_game(papi, int16_t(selected)) != 0) papi->career = int16_t(career_index_of());
    // career_apply takes no arguments: it works on papi and profile_current_row, so both must be
    // in place by now. It also sets the game mode tested next.
    career_apply();
    if (papi->game_mode == GAME_MODE_ROAM) {
        std::string text = msg_lookup("ROSTER_LOGMSG1");
        // The comparison ignores case because career_store_choices writes "NONE" for a career
        // without an asset of its own.
        if (strcasecmp(papi->asset_class.c_str(), "none") != 0)
            text = std::string(msg_lookup("ROSTER_LOGMSG2")) + " " + papi->asset_class;
        papi_log_append(papi, papi->launch_base.c_str(), text.c_str());
    }
    // Called last because 0 asks for starting money, which depends on the caste career_apply has
    // just stored.
    profile_apply(0);
}

void restore_profile(int selected)
{
    const int current = settings_player_profile();
    if (papi) {
        if (current != NO_PROFILE) profile_screen_hooks.save_game(papi, int16_t(current));
        destroy_object();
    }
    set_player_profile(selected);
    papi = papi_reset();
    // A profile that cannot be loaded gets a new game record, so papi is usable whichever way the
    // load went.
    if (profile_screen_hooks.load_game(papi, int16_t(selected)) != 0) {
        papi_new_game(papi, selected);
        const int market = base_market_index(papi->dock_location.c_str());
        if (market >= 0) papi_select_market(papi, market);
        restore_mark(selected);
    }
    // On success restore_profile_slot replaces papi with a new object; on failure it leaves the
    // one loaded above. No copy of the pointer from before this call may be used afterwards.
    if (profile_selected_slot >= 0) restore_profile_slot(profile_selected_slot);
    else profile_screen_hooks.load_game(papi, int16_t(selected));
    char entry[40];
    std::snprintf(entry, sizeof entry, "Restore Profile... %d", selected);
    papi_log_append(papi, "System", entry);
    profile_apply(1);
    // This must follow profile_apply, which sets active_screen to the roster.
    active_screen = return_screen = SCREEN_FLIGHT;
}

// A new career over a profile whose saved game is damaged waits for the
// player's yes.
bool damaged_row_start(int result)
{
    // The range test comes before the array is read, since the row is -1 while nothing is chosen.
    const int row = profile_current_row;
    return result == RESULT_START && row >= 0 && row < PROFILE_COUNT && profile_row_state[row] == PROFILE_ROW_DAMAGED;
}

// Steps 8-11: what an accepted result does; false to build the page again.
bool act_on(int result, bool new_game)
{
    const int selected = profile_current_row;
    switch (result) {
    case RESULT_DELETE:
        if (selected >= 0) {
            // Deleting the current profile also unselects it. Otherwise the settings would go on
            // naming a profile whose files are gone.
            if (selected == settings_player_profile()) {
                destroy_object();
                set_player_profile(NO_PROFILE);
            }
            profile_delete_files(selected);
        }
        return false;
    case RESULT_START:
        if (selected < 0) return false;
        // Rows with a state above 1 need the career form filled in first. A negative answer from
        // the form changes no profile, and the page is built again.
        if (profile_row_state[selected] > 1 && profile_screen_hooks.career_form() < 0) return false;
        start_career(selected, new_game);
        return true;
    case RESULT_RESTORE:
        if (selected < 0) return false;
        restore_profile(selected);
        return true;
    // Every other result takes the way back: the current profile is loaded again into a fresh
    // object, and if that fails the game is left with no object and profile 99.
    default:
        destroy_object();
        papi = papi_reset();
        if (profile_screen_hooks.load_profile(papi) != 0) {
            destroy_object();
            set_player_profile(NO_PROFILE);
        }
        loop_state = EXIT_TO_MAIN_MENU;
        return true;
    }
}

}  // namespace

int profile_screen(int mode)
{
    const bool new_game = mode == 1;
    // 1. The restore mark of an earlier visit holds no keys any more.
    profile_at_entry = settings_player_profile();
    profile_changed = false;
    fe_play("fe10.wav");
    if (g_renderer) g_renderer->Clear(CLEAR_COLOUR);
    line_input_free();
    // 2.
    set_screen_pictures("locbak.bmp", new_game ? "srs3.bmp" : "srs0.bmp");
    profile_page_mode = new_game ? PROFILE_PAGE_NEW_GAME : PROFILE_PAGE_RESTORE;
    if (new_game) delete_working_files();
    // 3.
    const int lock = screen_menu_lock(1);
    profile_slot_pictures_load();
    create_screen_font(&profile_screen_font);

    for (bool leave = false; !leave;) {
        rebuild_page(new_game);
        int result = 0;
        // Restoring, deleting and starting over a damaged row each need a yes. A refusal only
        // waits for the next result on the same page; the rows are not read again.
        do {
            result = run_screen();
        } while ((result == RESULT_RESTORE || result == RESULT_DELETE || damaged_row_start(result)) &&
                 !profile_confirm());
        leave = act_on(result, new_game);
    }

    // 12.
    profile_at_entry = settings_player_profile();
    profile_changed = false;
    clear_hotspots(1, true);
    profile_slot_pictures_free();
    free_bitmap(&screen_background);
    free_bitmap(&screen_overlay);
    delete_screen_font(&profile_screen_font);
    screen_menu_lock(lock);
    return new_game ? SCREEN_MISCON : active_screen;
}

int profile_save_page()
{
    fe_play("fe10.wav");
    if (g_renderer) g_renderer->Clear(CLEAR_COLOUR);
    set_screen_pictures("locbak.bmp", "srs1.bmp");
    const int lock = screen_menu_lock(1);
    profile_slot_pictures_load();
    create_screen_font(&profile_screen_font);
    clear_hotspots(1, true);
    profile_selected_slot = -1;
    // Set before the slots and the row are drawn, because list_save_slots and profile_row_draw
    // both choose their look by the mode.
    profile_page_mode = PROFILE_PAGE_SAVE;
    const int profile = settings_player_profile();
    profile_current_row = profile;
    list_save_slots(true, profile);
    // The back button lives in the slot layer, which list_save_slots clears, so it has to be added
    // after the list.
    slot_back_button();
    profile_row_draw(profile, papi);
    profile_row_highlight(profile, true, false);
    // The result is not needed: a click on a slot does its saving inside slot_click.
    run_screen();
    // The hotspots point at the pictures freed here.
    clear_hotspots(1, true);
    profile_slot_pictures_free();
    delete_screen_font(&profile_screen_font);
    screen_menu_lock(lock);
    active_screen = SCREEN_FLIGHT;
    loop_state = EXIT_TO_MAIN_MENU;
    return 0;
}

void profile_buttons()
{
    clear_hotspots(BUTTON_LAYER, true);
    const bool chosen = profile_current_row >= 0;
    if (profile_page_mode == PROFILE_PAGE_RESTORE) {
        button(3, chosen, START_LEFT, RESULT_RESTORE);
        button(2, chosen, DELETE_LEFT, RESULT_DELETE);
    } else if (career_form_open) {
        // While the career form is open all three buttons are painted dead, and the early return
        // keeps the live back button below from being added.
        button(0, false, START_LEFT, RESULT_START);
        button(1, false, BACK_LEFT, RESULT_BACK);
        button(2, false, DELETE_LEFT, RESULT_DELETE);
        return;
    } else {
        button(0, chosen && profile_selected_slot >= 0, START_LEFT, RESULT_START);
        button(2, chosen, DELETE_LEFT, RESULT_DELETE);
    }
    button(1, true, BACK_LEFT, RESULT_BACK);
}

bool profile_confirm()
{
    profile_prompt_open = true;
    BitmapHandle prompt, yes, no;
    load_bitmap("prompt.bmp", &prompt);
    load_bitmap("srb01.bmp", &yes);
    load_bitmap("srb11.bmp", &no);
    clear_hotspots(PROMPT_LAYER, true);
    // Centred on a 640 by 480 page: a prompt 100 high and 200 wide lands at top 190, left 220.
    const int top = (480 - prompt.height) / 2, left = (640 - prompt.width) / 2;
    BitmapHandle under;
    grab_screen(&under, top, left, prompt.height, prompt.width);
    blit_bitmap(&prompt, top, left, false);
    // The rows and buttons of the page lie under the prompt and their lower
    // layers would win the hit test over its buttons: they are set aside
    // while it is open.
    Hotspot* page_layers[PROMPT_LAYER] = {};
    for (int layer = 1; layer < PROMPT_LAYER; ++layer) {
        page_layers[layer] = hotspot_layers[layer];
        hotspot_layers[layer] = nullptr;
    }
    const int middle = top + prompt.height / 2;
    // The buttons are centred on the quarter points of the prompt. With left 220, width 200 and
    // buttons 60 wide, "no" starts at 220 + 50 - 30 = 240 and "yes" at 220 + 150 - 30 = 340.
    add_bitmap_button(&no, middle - no.height / 2, left + prompt.width / 4 - no.width / 2, PROMPT_LAYER, PROMPT_NO,
                      nullptr);
    add_bitmap_button(&yes, middle - yes.height / 2, left + 3 * prompt.width / 4 - yes.width / 2, PROMPT_LAYER,
                      PROMPT_YES, nullptr);
    int answer = 0;
    do {
        // Other results only wait again. A pending close ends the loop without an answer, which
        // the return value then counts as a no.
        answer = run_screen();
    } while (answer != PROMPT_YES && answer != PROMPT_NO && !screen_close_pending());
    // The press that answered would otherwise reach the row under the prompt.
    wait_buttons_released();
    // The prompt's buttons point at the local pictures freed below, so their layer is emptied
    // first.
    clear_hotspots(PROMPT_LAYER, true);
    for (int layer = 1; layer < PROMPT_LAYER; ++layer) hotspot_layers[layer] = page_layers[layer];
    blit_bitmap(&under, top, left, false);
    free_bitmap(&under);
    free_bitmap(&prompt);
    free_bitmap(&yes);
    free_bitmap(&no);
    fe_host.present();
    profile_prompt_open = false;
    return answer == PROMPT_YES;
}

int profile_delete_files(int profile, bool keep_damaged)
{
    // The folder is listed once and each match deleted by name: a file that
    // cannot be deleted is reported, never searched for again.
    char pattern[40];
    // The dot after the number keeps profiles apart: "player1.*" does not take in the files of a
    // profile 10.
    std::snprintf(pattern, sizeof pattern, "player%d.*", profile);
    std::vector<FilesEntry> matches;
    files_list(profile_save_file(pattern).c_str(), matches);
    int deleted = 0;
    for (const FilesEntry& e : matches) {
        const std::string path = profile_save_file(e.name.c_str());
        if (keep_damaged && e.name.find(".damaged") != std::string::npos) continue;
        if (!e.is_folder && files_delete(path.c_str())) {
            ++deleted;
        } else {
            papi_debug_log(("Cannot delete " + files_display_path(path)).c_str());
        }
    }
    return deleted;
}

// Case counts here, unlike in the launch base search of career_apply. A null name also gives -1,
// so callers test the index before selecting a market.
int base_market_index(const char* base_name)
{
    if (!base_name) return -1;
    const std::vector<BaseRecord>& bases = navchart_bases();
    for (size_t i = 0; i < bases.size(); ++i)
        if (bases[i].name == base_name) return int(i);
    return -1;
}
