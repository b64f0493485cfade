// The status icon row under the cockpit view, the four warning tests behind
// it, and the mode buttons beside the bottom displays. Icons and buttons are
// cut-outs of icon sheet 1 tinted with a state colour; the row moves the hot
// areas of its clickable icons along with them.

#include <iterator>

#include "engine/graphics/batch2d.h"
#include "engine/graphics/bitmap.h"
#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/dynamic.h"
#include "engine/math/vecmath.h"

namespace {

// Builds a centred row of status icons for the player's craft and paints the mode buttons of the
// displays that are switched on. Small tests turn object state and the shared blink phases into
// lit or dark. The row is first collected as pairs of kind and colour, because its length decides
// where it starts; then each icon is drawn and, if it has a command, its hot area is moved.
// Buttons come from fixed tables and light where their mode equals the craft's current one.
// Without a craft slot for the player nothing is drawn.
constexpr uint32_t LIT = 0xFFFFFF3Fu, DARK = 0xFF3F3FFFu, GREEN = 0xFF3FFF3Fu, RED = 0xFFFF3F3Fu,
                   CONDITION_YELLOW = 0xFFFFFF00u;
constexpr int ICON_BLEND = 3;

int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

// A cut-out of icon sheet 1 in sheet pixels.
struct CutOut {
    int top, bottom, left, right;
};

// Icon kinds of the row.
enum { ICON_CONDITION, ICON_WARNING, ICON_DISRUPTOR, ICON_DISABLED, ICON_FRIENDLY, ICON_TRACTOR, ICON_AUTOPILOT, ICON_END };

// Indexed by icon kind, so the order must follow the enum above. Each cut is 32 by 12 sheet pixels
// and is squeezed into a cell 28 units wide.
constexpr CutOut ICON_CUTS[ICON_END] = {
    {72, 84, 160, 192}, {72, 84, 128, 160}, {104, 116, 32, 64}, {72, 84, 224, 256},
    {72, 84, 192, 224}, {104, 116, 64, 96}, {104, 116, 96, 128},
};

struct Icon {
    int kind;
    uint32_t colour;
};

void draw_cut(QuadBatch2D* batch, BitmapNode* sheet, int top, int bottom, int left, int right, const CutOut& cut,
              uint32_t colour)
{
    // The right edge stops one pixel early, which keeps neighbours in the row apart.
    batch->DrawBitmap(v_units(top), v_units(bottom), h_units(left), h_units(right) - 1, sheet, float(cut.top),
                      float(cut.bottom), float(cut.left), float(cut.right), ICON_BLEND, colour);
}

}  // namespace

bool hud_friendly_target_lit()
{
    // The slow phase turns the light off, so a friendly target makes it blink.
    if (hud_slow_blink() || !player_object) return false;
    return player_object->target && alliance_is_friendly(player_object, player_object->target);
}

bool hud_disabled_lit()
{
    if (!player_object) return false;
    const dynamic* target = player_object->target;
    const bool own = player_object->dead != 0;
    // For the target only bit 0 of dead counts, while for the player's own craft a nonzero value
    // is enough.
    const bool other = target && (target->flags & OBJFLAG_DYNAMIC) && (target->dead & 1);
    // Own craft and target use opposite halves of the slow blink, which tells them apart when one
    // alone raises the light; both together light it steadily.
    if (own && other) return true;
    if (own) return !hud_slow_blink();
    if (other) return hud_slow_blink();
    return false;
}

bool hud_autopilot_lit()
{
    const craft_slot* s = craft_slot_of(player_object);
    // Bit 0 of autopilot makes the light blink; bit 1 only chooses its colour in hud_status_icons.
    return s && (s->autopilot & 1) && hud_fast_blink();
}

bool hud_fatal_lock()
{
    const craft_slot* s = craft_slot_of(player_object);
    if (!s || !s->kind_flags[KIND_FLAG_COMMAND_CRAFT] || !s->weapons_armed || !s->target_entries) return false;
    // Entry 0 takes no part in the search, and the first match ends it.
    for (int i = 1; i < COMMAND_CRAFT_TARGET_ENTRIES; ++i) {
        const target_entry& e = s->target_entries[i];
        // Read as signed, selector bytes from 0x80 up are negative and count as little as 0 does.
        if (static_cast<int8_t>(e.selector) > 0 && e.object) return true;
    }
    return false;
}

void hud_status_icons(QuadBatch2D* batch)
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    // A command craft can show all seven kinds; the extra place holds the ICON_END entry.
    Icon icons[ICON_END + 1];
    int n = 0;
    const bool command = s->kind_flags[KIND_FLAG_COMMAND_CRAFT] != 0;
    if (command) {
        icons[n++] = {ICON_WARNING, s->main_loop_result ? RED : GREEN};
        uint32_t condition = GREEN;
        if (hud_fast_blink()) {
            // Without papi the level counts as 1. The level's colour shows only in the fast phase
            // and green in the other, so level 2 alternates yellow and green.
            const int level = papi ? papi->ship_condition : 1;
            condition = level == 1 ? GREEN : level == 2 ? CONDITION_YELLOW : DARK;
        }
        icons[n++] = {ICON_CONDITION, condition};
    }
    if (info_emd_available(s))
        icons[n++] = {ICON_DISRUPTOR, (s->object_flags & 0x80) && !hud_slow_blink() ? LIT : DARK};
    icons[n++] = {ICON_DISABLED, hud_disabled_lit() ? LIT : DARK};
    icons[n++] = {ICON_FRIENDLY, hud_friendly_target_lit() ? LIT : DARK};
    if (command || s->kind_flags[KIND_FLAG_SHUTTLE]) icons[n++] = {ICON_TRACTOR, s->tractor_target ? LIT : DARK};
    if (hud_has_flight_instruments(s))
        icons[n++] = {ICON_AUTOPILOT, !hud_autopilot_lit() ? DARK : (s->autopilot & 2) ? LIT : GREEN};
    icons[n] = {ICON_END, 0};

    constexpr int STEP = 28;
    // Centres the row on 320. Five icons start at 320 - 56 - 14 = 250 and end at 390; four start
    // at 264 and end at 376.
    const int x0 = 320 - (n / 2) * STEP - (n % 2 ? STEP / 2 : 0);
    HotArea* table = menu_hot_area_table();
    BitmapNode* sheet = bitmap_icon_sheet(1);
    for (int i = 0; i < n; ++i) {
        const int x = x0 + STEP * i, kind = icons[i].kind;
        const int command_id = kind == ICON_DISRUPTOR ? 47 : kind == ICON_TRACTOR ? 48 : kind == ICON_AUTOPILOT ? 50 : 0;
        // The hot area moves even when batch or sheet is null and nothing is painted. It is stored
        // in design units, unscaled, and only the first table entry with this command is changed.
        if (command_id && table)
            for (HotArea* a = table; a->kind != HOT_AREA_END; ++a)
                if (a->command == command_id) {
                    a->left = x - 1;
                    a->top = 325;
                    a->right = x + STEP;
                    a->height = 13;
                    break;
                }
        if (batch && sheet) draw_cut(batch, sheet, 326, 338, x, x + STEP, ICON_CUTS[kind], icons[i].colour);
    }
}

// --- mode buttons -----------------------------------------------------------------------

namespace {

// One button: the mode it lights, its rows in design units and its cut-out.
struct ModeButton {
    int mode, top, bottom;
    CutOut cut;
};

// Screen order differs from mode order, so draw_buttons compares the stored mode and not the
// index. The mode 2 button must stay first, since hud_mode_buttons drops it for some craft by
// starting at index 1.
constexpr ModeButton RADAR_BUTTONS[] = {
    {2, 351, 361, {136, 148, 98, 125}},
    {0, 363, 375, {136, 148, 162, 189}},
    {1, 377, 389, {136, 148, 130, 157}},
    {3, 391, 403, {136, 148, 194, 221}},
};
constexpr ModeButton LEFT_BUTTONS[] = {
    {0, 418, 430, {104, 116, 226, 253}},
    {1, 432, 444, {136, 148, 2, 29}},
    {2, 446, 458, {136, 148, 66, 93}},
    {3, 460, 472, {136, 148, 34, 61}},
};
constexpr ModeButton RIGHT_COMMAND_BUTTONS[] = {
    {0, 352, 364, {168, 180, 162, 189}}, {1, 366, 378, {136, 148, 226, 253}},
    {2, 380, 392, {168, 180, 130, 157}}, {3, 394, 406, {116, 128, 34, 61}},
    {4, 408, 420, {168, 180, 34, 61}},   {5, 422, 434, {168, 180, 66, 93}},
    {6, 436, 448, {117, 128, 98, 125}},  {7, 450, 464, {168, 180, 98, 125}},
};
// Modes 3 to 5 have no button here and the later ones close up: mode 6 moves from rows 436 to 448
// to rows 408 to 420.
constexpr ModeButton RIGHT_CRAFT_BUTTONS[] = {
    {0, 366, 378, {168, 180, 162, 189}}, {1, 380, 392, {136, 148, 226, 253}},
    {2, 394, 406, {168, 180, 130, 157}}, {6, 408, 420, {117, 128, 98, 125}},
    {7, 422, 434, {168, 180, 98, 125}},
};

// The array reference lets N follow the table's length. A mode that no entry holds leaves the
// buttons dark.
template <size_t N>
void draw_buttons(QuadBatch2D* batch, BitmapNode* sheet, const ModeButton (&buttons)[N], size_t first, int left,
                  int right, int mode)
{
    for (size_t i = first; i < N; ++i) {
        const ModeButton& b = buttons[i];
        draw_cut(batch, sheet, b.top, b.bottom, left, right, b.cut, b.mode == mode ? LIT : DARK);
    }
}

}  // namespace

void hud_mode_buttons(QuadBatch2D* batch)
{
    const craft_slot* s = craft_slot_of(player_object);
    BitmapNode* sheet = bitmap_icon_sheet(1);
    if (!s || !batch || !sheet) return;
    const bool command = s->kind_flags[KIND_FLAG_COMMAND_CRAFT] != 0;
    // Display bytes: left, centre (radar), right.
    if (s->display_toggles[1])
        draw_buttons(batch, sheet, RADAR_BUTTONS, s->kind_flags[KIND_FLAG_OTHER_CRAFT] ? 1 : 0, 201, 220,
                     s->radar_mode);
    if (s->display_toggles[0]) {
        // The fourth left button (mode 3) is the command craft's alone.
        constexpr size_t n = std::size(LEFT_BUTTONS);
        // Leaving off the last entry works only while mode 3 stays at the end of the table.
        for (size_t i = 0; i < (command ? n : n - 1); ++i) {
            const ModeButton& b = LEFT_BUTTONS[i];
            draw_cut(batch, sheet, b.top, b.bottom, 197, 216, b.cut, b.mode == s->left_display ? LIT : DARK);
        }
    }
    if (s->display_toggles[2]) {
        if (command)
            draw_buttons(batch, sheet, RIGHT_COMMAND_BUTTONS, 0, 423, 442, s->right_display);
        else
            draw_buttons(batch, sheet, RIGHT_CRAFT_BUTTONS, 0, 423, 442, s->right_display);
    }
}
