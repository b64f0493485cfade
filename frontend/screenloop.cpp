// The modal screen loop, its hot keys and screen menu, the front-end tick,
// the flash text and the screenshots.

#include "frontend/screenloop.h"

#include <cstdio>

#include "engine/graphics/displaydevice.h"
#include "frontend/choosers.h"
#include "frontend/dispatcher.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/texts.h"
#include "host/win/files.h"
#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"

// Runs the computer screens modally: each pass of screen_loop polls mouse and keys, tries the
// screen menu, hot keys, focused text entry and hotspots in that order, then presents, sleeps and
// charges the elapsed time to the game-step countdown. The first source that yields a new screen
// id or a final answer returns at once and skips the rest of the pass. The menu and the hot keys
// draw on one table of allowed screens, each choosing its row by its own rules. Hover picture,
// tick counter and flash text live in file-level variables, so they outlast a single run of the
// loop.
void (*pass_callback)() = nullptr;
void (*step_callback)() = nullptr;
int screen_mouse_row = 0, screen_mouse_column = 0, screen_mouse_buttons = 0;
int fe_screenshot_counter = 0;
bool exit_box_showing = false;

// Each row is ended by -1. Order matters to the screen menu, which uses the chosen item's position
// as the index; the hot keys only test whether an id is in the row.
const int32_t allowed_screens[SCREEN_ROWS][SCREEN_ROW_LENGTH] = {
    {20, 18, 19, 8, 11, 10, 17, 7, -1, -1, -1},
    {20, 18, 19, 9, 8, 10, 17, 7, -1, -1, -1},
    {20, 18, 8, 10, 17, 7, -1, -1, -1, -1, -1},
    {20, 18, 9, 8, 10, 17, 7, -1, -1, -1, -1},
    {20, 8, 10, 17, 7, -1, -1, -1, -1, -1, -1},
    {20, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
};

namespace {

// Result -1 with no hover bitmap means nothing is framed, the same state screen_hover_clear
// restores.
Hotspot hover_copy = [] {
    Hotspot h;
    h.result = -1;
    return h;
}();
int8_t menu_lock = 0;

// ui_tick's state.
bool tick_started = false;
uint32_t tick_last = 0;
uint32_t tick_count4 = 0;      // 4-ms steps
int32_t tick_previous = 0;
int32_t tick_wrap = 0;
constexpr int32_t TICK_WRAP_STEP = 1573041;

// The screen area under the flash text, grabbed before the text is drawn so that erasing can put
// it back.
BitmapHandle flash_bitmap;
int flash_time = 0;
int flash_top = 0, flash_left = 0;

// The screen-menu corner and the list it opens.
constexpr int MENU_CORNER_TOP = 20, MENU_CORNER_BOTTOM = 50, MENU_CORNER_LEFT = 572, MENU_CORNER_RIGHT = 620;
constexpr int MENU_TOP = 50, MENU_LEFT = 466, MENU_FIRST = 11, MENU_ITEM = 19, MENU_RIGHT = 620;

// Compares by value because the hover state is a copy, not a pointer. The event field is left out:
// it is set per call and does not identify a hotspot.
bool same_hotspot(const Hotspot& a, const Hotspot& b)
{
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right &&
           a.result == b.result && a.callback == b.callback && a.hover_bitmap == b.hover_bitmap &&
           a.next == b.next && a.flags == b.flags && a.entry == b.entry;
}

// Ticks to wait before the next repeat of a held button, after `count` fires.
int repeat_delay(int count)
{
    // Counted in ui_tick units of 32 ms. After the first fire the delay is 5 and the loop needs
    // next_time < ui_tick(), so the second fire comes 6 ticks later, about 192 ms.
    if (count < 5) return 5;
    if (count < 10) return 4;
    if (count < 20) return 3;
    if (count < 30) return 2;
    if (count < 40) return 1;
    return 0;
}

// Group and dock of the player for the two row choices.
int row_by_craft(bool group3_like_shuttle)
{
    const bool docked = papi && !papi->dock_location.empty();
    switch (player_craft_group()) {
    case 0: return docked ? 1 : 0;
    case 1: return docked ? 2 : 4;
    case 2: return docked ? 3 : 2;
    // The one case where the two callers differ: for a docked craft of group 3 the screen menu
    // gets row 3 and the hot keys row 2. Undocked, both get row 2.
    case 3: return group3_like_shuttle ? (docked ? 3 : 2) : 2;
    default: return 4;
    }
}

// A callback's answer: whether it ends the loop.
bool ends_loop(const Hotspot& copy, int answer) { return answer != 0 && (copy.flags & HOTSPOT_RETURN); }

}  // namespace

void screen_hover_clear()
{
    // Only forgets the hover and draws nothing, so a caller that wants the plain picture back must
    // blit it first, as the loop does.
    hover_copy = Hotspot{};
    hover_copy.result = -1;
}

const Hotspot& screen_hover_copy() { return hover_copy; }

// --- tables ---------------------------------------------------------------------------

int hot_key_row()
{
    if (!papi) return 0;
    if (papi->game_mode == GAME_MODE_INSTANT_ACTION && papi->instant_action_entered) return 5;
    const int row = row_by_craft(false);
    // With no asset class the craft group is ignored and row 4 applies.
    return asset_class_is_none() ? 4 : row;
}

int screen_menu_row()
{
    if (menu_lock) return -1;
    if (papi && papi->game_mode == GAME_MODE_INSTANT_ACTION && !papi->instant_action_entered) return 5;
    return row_by_craft(true);
}

bool screen_in_row(int row, int id)
{
    // The menu's locked row, -1, is thus answered with false instead of indexing the table.
    if (row < 0 || row >= SCREEN_ROWS) return false;
    for (int i = 0; i < SCREEN_ROW_LENGTH && allowed_screens[row][i] != -1; ++i)
        if (allowed_screens[row][i] == id) return true;
    return false;
}

int hot_key_screen(int action)
{
    // Returning active_screen means "stay here". Stores and screenshots happen inside this call,
    // before the loop checks the id against the allowed row, so a refused id does not undo them.
    switch (action) {
    case 1: return SCREEN_LOGISTIX;
    case 2: return SCREEN_TACTICAL;
    case 3: return SCREEN_NAVITRON;
    case 4: return SCREEN_TRADCOM;
    case 5: return SCREEN_MISCON;
    case 6: return SCREEN_ROSTER;
    case 7: return SCREEN_COMMLINK;
    case 8: return SCREEN_CONFIG;
    case 10:
        save_screenshot();
        while (fe_host.next_action() == 10) fe_host.pump();
        return active_screen;
    case 11: return SCREEN_EXIT_BOX;
    case 14:
        papi_store_player_settings(papi);
        return active_screen;
    case 15:
        papi_store_player_settings(papi);
        return SCREEN_FLIGHT;
    default: return active_screen;
    }
}

int screen_menu_lock(int value)
{
    // The old value is returned so that nested boxes can put it back; unlocking with a plain 0
    // would open the menu under an outer box.
    const int old = menu_lock;
    menu_lock = int8_t(value);
    return old;
}

int screen_menu()
{
    const int row = screen_menu_row();
    if (row < 0) return -1;
    int count = 0;
    while (count < SCREEN_ROW_LENGTH && allowed_screens[row][count] != -1) ++count;
    // Each row owns two consecutive pictures, so row 3 starts at index 6. The first one's height
    // also sets the list's lower edge.
    BitmapHandle* pictures = &menu_pictures[2 * row];
    const int chosen = drop_down_list(pictures, MENU_TOP, MENU_LEFT, count, MENU_FIRST, MENU_ITEM, MENU_CORNER_TOP,
                                      MENU_LEFT, pictures[0].height + MENU_TOP, MENU_RIGHT);
    // The item index is turned into a screen id: in row 0, item 2 gives 19, the Tactical screen.
    return chosen >= 0 && chosen < count ? allowed_screens[row][chosen] : -1;
}

// --- the loop ----------------------------------------------------------------------------

int screen_loop(int options)
{
    int repeat_count = 0;
    int next_time = 0;
    bool pressed_known = false;
    int pressed[4] = {};
    for (;;) {
        // 1-2: the time, the pass callback, the mouse.
        const int start = fe_host.clock();
        if (pass_callback) pass_callback();
        int x = 0, y = 0;
        read_mouse(&x, &y);
        int buttons = fe_host.buttons();
        if (screen_close_pending()) {
            // An end state that is already set is kept; only a loop still in state 0 is told to
            // quit.
            if (loop_state == 0) loop_state = EXIT_PROGRAM;
            return SCREEN_FLIGHT;
        }
        // 3: the screen menu in its corner.
        if ((options & SCREEN_LOOP_MENU) && point_in_rect(y, x, MENU_CORNER_TOP, MENU_CORNER_LEFT, MENU_CORNER_BOTTOM,
                                                          MENU_CORNER_RIGHT)) {
            const int id = screen_menu();
            if (id > 0 && id != active_screen) return id;
            // The menu ran its own interaction, so the earlier pointer and button values are stale
            // by now.
            read_mouse(&x, &y);
            buttons = fe_host.buttons();
        }
        // 4: published for other screen code.
        screen_mouse_row = y;
        screen_mouse_column = x;
        screen_mouse_buttons = buttons;
        // 5: the computer hot keys, within the allowed screens.
        if (papi && any_key_down()) {
            int id = hot_key_screen(fe_host.next_action());
            // The exit box stands in no row but is open to every screen; its
            // key, held while the box shows, leaves it open.
            if (id == SCREEN_EXIT_BOX && exit_box_showing) id = active_screen;
            // An id outside the current row is turned into the active screen, which the next test
            // treats as no change.
            if (id != active_screen && id != SCREEN_EXIT_BOX && !screen_in_row(hot_key_row(), id)) id = active_screen;
            if (id != active_screen) return id;
        }
        // 6: enter or escape in the focused entry moves to the next one; after
        // the last, the entry's own hotspot answers.
        if (focused_entry && text_entry_poll(focused_entry)) {
            Hotspot* old = focused_entry;
            if (old->entry) draw_entry_cursor(old->entry, false);
            focused_entry = next_entry();
            if (focused_entry) {
                draw_entry_cursor(focused_entry->entry, true);
            } else if (old->callback) {
                // The event is set on a copy, leaving the registered hotspot unchanged, and the
                // flags stay readable after the callback. Event 0 marks an answer from the
                // keyboard; mouse calls pass 1.
                Hotspot copy = *old;
                copy.event = 0;
                const int answer = old->callback(copy);
                if (ends_loop(copy, answer)) return answer;
            } else {
                return old->result;
            }
        }
        // 7: the hit test; over nothing, the passive callbacks.
        Hotspot* hit = find_hotspot(y, x, hotspot_layers, HOTSPOT_LAYERS, 0);
        // Called for its effect only; the result is dropped, so hit stays null for the steps
        // below.
        if (!hit) find_hotspot(y, x, hotspot_layers, HOTSPOT_LAYERS, 1);
        // 8: the hover frame of bitmap buttons.
        if (hit && hit->hover_bitmap) {
            // Redraws only when the hovered hotspot changes, not on every pass. The previous
            // button's plain picture is blitted back from the copy, so its hotspot need not exist
            // any more.
            if (!same_hotspot(*hit, hover_copy)) {
                Hotspot framed = *hit;
                framed.result = 0;
                hover_frame(&framed);
                if (hover_copy.hover_bitmap)
                    blit_bitmap(hover_copy.hover_bitmap, hover_copy.top, hover_copy.left, false);
                hover_copy = *hit;
            }
        } else if (hover_copy.hover_bitmap) {
            hover_frame(nullptr);
            blit_bitmap(hover_copy.hover_bitmap, hover_copy.top, hover_copy.left, false);
            screen_hover_clear();
        }
        // 9: the hover callback while no button is down.
        if (!buttons && hit && (hit->flags & HOTSPOT_HOVER) && hit->callback) {
            Hotspot copy = *hit;
            copy.event = 1;
            hit->callback(copy);
        }
        // 10: presses, with auto-repeat while the button stays down.
        if (buttons && hit) {
            // A press on a text entry only moves the focus and its cursor; it neither calls the
            // callback nor repeats.
            if (hit->flags & HOTSPOT_TEXT_ENTRY) {
                if (hit != focused_entry) {
                    if (focused_entry && focused_entry->entry) draw_entry_cursor(focused_entry->entry, false);
                    focused_entry = hit;
                    if (hit->entry) draw_entry_cursor(hit->entry, true);
                }
            } else {
                const int rect[4] = {hit->top, hit->left, hit->bottom, hit->right};
                // A held button is recognised by its rectangle. Sliding onto another hotspot
                // resets the count, so that one fires at once instead of inheriting the faster
                // repeat.
                if (!pressed_known || rect[0] != pressed[0] || rect[1] != pressed[1] || rect[2] != pressed[2] ||
                    rect[3] != pressed[3]) {
                    repeat_count = 0;
                    next_time = ui_tick() + 2;
                    for (int i = 0; i < 4; ++i) pressed[i] = rect[i];
                    pressed_known = true;
                }
                if (repeat_count == 0 || next_time < ui_tick()) {
                    ++repeat_count;
                    Hotspot copy = *hit;
                    copy.event = 1;
                    if (!copy.callback) return copy.result;
                    const int answer = copy.callback(copy);
                    if (ends_loop(copy, answer)) return answer;
                    // From the 55th fire on next_time stays in the past, so the button fires on
                    // every pass.
                    if (repeat_count < 55) next_time = ui_tick() + repeat_delay(repeat_count);
                }
            }
        } else {
            repeat_count = 0;
            next_time = ui_tick() + 2;
        }
        // 11: present and sleep.
        fe_host.present();
        fe_host.sleep_ms(20);
        // 12: the game-time step on the main loop's shared countdown.
        game_step_ms -= fe_host.clock() - start;
        // At most one step runs per pass. The step length is added rather than assigned, so an
        // overrun carries over: at -30 the next countdown is 30 ms shorter.
        if (game_step_ms < 0) {
            game_step_ms += GAME_STEP_MS;
            if (papi) {
                if (step_callback) step_callback();
                fe_host.game_step();
                if (active_screen == SCREEN_LOGISTIX || active_screen == SCREEN_TRADCOM ||
                    active_screen == SCREEN_TACTICAL) {
                    select_screen_font(nullptr);
                    status_line(450, 470);
                }
            }
        }
        // 13.
        if (options & SCREEN_LOOP_ONE_PASS) return -1;
    }
}

int run_screen() { return screen_loop(SCREEN_LOOP_MENU); }

bool screen_close_pending() { return fe_host.window_closing && fe_host.window_closing(); }

// --- front-end tick, flash text, screenshots ----------------------------------------

int ui_tick()
{
    const uint32_t now = fe_host.time_ms();
    if (!tick_started) {
        tick_started = true;
        tick_last = now;
        tick_count4 = 0;
        tick_previous = 0;
        tick_wrap = 0;
        return 0;
    }
    // Unsigned subtraction stays right when the millisecond clock wraps past zero. Under 4 ms
    // tick_last is left alone, so quick polls add up: two calls 3 ms apart see 3, then 6, and
    // count one step.
    const uint32_t passed = now - tick_last;
    if (passed >= 4) {
        tick_count4 += passed / 4;
        tick_last = now;
    }
    // The 4-ms counter is a signed 32-bit count: past its top the quotient
    // turns back, and the wrap offset keeps the result climbing.
    const int32_t quotient = int32_t(tick_count4) / 8;
    if (quotient < tick_previous) tick_wrap += TICK_WRAP_STEP;
    tick_previous = quotient;
    return quotient + tick_wrap;
}

// The next ui_tick call returns 0, so tick values kept from before the reset can no longer be
// compared with new ones.
void ui_tick_reset() { tick_started = false; }

void flash_text(int top, int left, const char* text)
{
    // The old text must go first, or the grab below could save it as background and lose the
    // pixels it covered. A null text therefore just erases.
    flash_text_erase(true, true);
    if (!text) return;
    const int width = g_renderer ? g_renderer->GetTextWidth(text, -1) : 0;
    grab_screen(&flash_bitmap, top, left, 14, width);
    put_text_left(text, top, left);
    flash_time = ui_tick();
    flash_top = top;
    flash_left = left;
}

void flash_text_erase(bool force, bool restore)
{
    // A text shown at tick 200 stays through tick 290 and goes at 291. With restore false the
    // saved area is freed without being drawn, for a screen that has since been repainted.
    if (!force && ui_tick() <= flash_time + 90) return;
    if (restore) blit_bitmap(&flash_bitmap, flash_top, flash_left, false);
    free_bitmap(&flash_bitmap);
    flash_bitmap = BitmapHandle{};
    flash_time = 0;
}

void save_screenshot()
{
    // Text still queued in the renderer has to be drawn first to appear in the picture.
    if (g_renderer) g_renderer->FlushText();
    if (!files_is_folder("SHOTS")) files_make_folders("SHOTS");
    for (int n = fe_screenshot_counter; n <= 998; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, ".\\SHOTS\\PHOTO%03d.png", n);
        if (files_exists(name)) continue;
        if (g_renderer) g_renderer->SaveScreenshot(name);
        // Keeps the number just used, not the next one; the following search finds that file and
        // moves on. If every number up to 998 is taken, nothing is saved.
        fe_screenshot_counter = n;
        return;
    }
}
