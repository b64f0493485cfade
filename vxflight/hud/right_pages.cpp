// Three pages of the right bottom display: the system board (one icon per
// system, tinted by its condition, the last hit one shrinking into place),
// the power allotments, and the whereabouts of the officers and pilots.

#include <algorithm>
#include <cstdio>

#include "engine/graphics/bitmap.h"
#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/compartment.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_util.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dynamic.h"
#include "engine/math/vecmath.h"

namespace {

// Scales a horizontal distance laid out for a 640 pixel wide screen to the current width: at 1280
// wide, 24 units become 48 pixels.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

// The threshold below which a damaged key system blanks a page this frame:
// 10 to 24 at random.
int flicker_threshold() { return 10 + crt_rand() % 15; }

}  // namespace

// --- the system board -------------------------------------------------------------------

namespace {

// ICON_FAINT and ICON_RED share their low 24 bits and differ only in the top byte, 0x0F against
// 0xFF.
constexpr uint32_t ICON_GOOD = 0xFF7F0000, ICON_WORN = 0xFFFFFF00, ICON_FAINT = 0x0FFF0000,
                   ICON_RED = 0xFFFF0000, ICON_ABSENT = 0xFF3F3F3F, ICON_REPAIR = 0xFF3F3FFF;

// One icon: its cell on icon sheet 2 and the systems it stands for.
struct Icon {
    int cell;
    // The number of valid entries in systems. Unlisted entries are zero, and 0 is a real system
    // number (cell 18 on the ship board), so a loop has to stop at count.
    int count;
    int systems[4];
};
// A board is a flat icon list cut into rows. Nothing checks the two against each other, so the row
// counts must add up to the length of the icon array: the ship's 6 + 6 + 5 + 5 gives its 22 icons.
struct Board {
    const Icon* icons;
    int rows[4];   // icons per row
};

// Entries stand in drawing order, left to right and then down. System numbers have meaning only
// within their own craft group: 0 is cell 18 here but cell 24 on the fighter board.
constexpr Icon SHIP_ICONS[] = {
    {0, 2, {51, 50}}, {20, 1, {2}},  {3, 1, {52}},  {8, 1, {14}},  {15, 1, {29}}, {10, 1, {20}},
    {1, 1, {53}},     {17, 1, {3}},  {2, 1, {54}},  {9, 1, {5}},   {18, 1, {0}},  {12, 4, {24, 27, 61, 62}},
    {19, 1, {12}},    {4, 1, {64}},  {11, 1, {13}}, {13, 1, {26}}, {6, 1, {56}},
    {21, 1, {15}},    {5, 1, {63}},  {22, 1, {4}},  {14, 1, {30}}, {7, 1, {59}},
};
constexpr Icon FIGHTER_ICONS[] = {
    {24, 1, {0}}, {0, 1, {6}},  {8, 1, {9}},   {20, 1, {12}}, {29, 1, {1}},
    {22, 1, {4}}, {3, 1, {7}},  {17, 1, {10}}, {16, 1, {2}},  {11, 1, {5}},
    {4, 1, {8}},  {12, 1, {11}}, {19, 1, {14}}, {5, 1, {15}},
};
constexpr Icon SHUTTLE_ICONS[] = {
    {24, 1, {0}}, {22, 1, {2}}, {0, 1, {3}}, {3, 1, {4}},  {20, 1, {5}},
    {19, 1, {7}}, {17, 1, {8}}, {8, 1, {9}}, {15, 1, {10}}, {5, 1, {11}},
};
constexpr Icon OTHER_CRAFT_ICONS[] = {
    {24, 1, {0}},  {22, 1, {3}},  {0, 1, {5}},  {3, 1, {6}},  {20, 1, {7}},
    {19, 1, {10}}, {17, 1, {11}}, {8, 1, {12}}, {12, 1, {8}}, {5, 1, {13}},
};
constexpr Board SHIP_BOARD = {SHIP_ICONS, {6, 6, 5, 5}};
constexpr Board FIGHTER_BOARD = {FIGHTER_ICONS, {5, 5, 4, 0}};
constexpr Board SHUTTLE_BOARD = {SHUTTLE_ICONS, {5, 5, 0, 0}};
constexpr Board OTHER_CRAFT_BOARD = {OTHER_CRAFT_ICONS, {5, 5, 0, 0}};

// The colour of a condition: good, worn, and blinking when critical.
uint32_t condition_colour(int integrity, uint32_t critical_off)
{
    // 90 and above is good, 26 to 89 worn. From 25 down the icon alternates between the good
    // colour and the caller's critical_off.
    if (integrity >= 90) return ICON_GOOD;
    if (integrity >= 26) return ICON_WORN;
    return hud_slow_blink() ? ICON_GOOD : critical_off;
}

const AssetClass* controlled_class() { return craft_asset_class(player_object); }

int last_damaged_system()
{
    const craft_slot* s = craft_slot_of(player_object);
    // The -1 matches none of the system numbers in the tables, so without a craft slot no icon is
    // highlighted.
    return s ? s->last_damaged_system : -1;
}

}  // namespace

// Besides drawing, a highlighted call runs the craft's highlight timer down by one frame. At most
// one icon per frame should therefore be highlighted; a second would make the animation run
// faster.
void hud_system_icon_draw(int x, int y, int w, int h, uint32_t colour, int cell, bool highlighted)
{
    craft_slot* s = craft_slot_of(player_object);
    if (highlighted && s && s->damage_highlight_ms != 0) {
        s->damage_highlight_ms = std::max(0, s->damage_highlight_ms - frame_ms);
        const int t = s->damage_highlight_ms;
        if (t != 0) {
            // Shrinks from the whole display (t = 500) into its cell (t = 0).
            const G2dClip& c = g2d_clip;
            // The clip rectangle serves as the size of the whole display here, so the caller must
            // have set it to the panel before drawing icons.
            const int mx = (c.left + c.right) / 2, my = (c.top + c.bottom) / 2;
            const int cw = c.right - c.left, ch = c.bottom - c.top;
            // The centre is worked out from the cell's own w and h, so both centre lines must come
            // before the two that enlarge them.
            const int icx = x + w / 2 + mul_div(mx - (x + w / 2), t, 500);
            const int icy = y + h / 2 + mul_div(my - (y + h / 2), t, 500);
            // With a 30 pixel cell in a 200 pixel display, t = 250 gives 30 + 170 * 250 / 500 =
            // 115 pixels.
            w += mul_div(cw - w, t, 500);
            h += mul_div(ch - h, t, 500);
            x = icx - w / 2;
            y = icy - h / 2;
        }
    }
    g2d_draw_bitmap_frame(x, y, x + w, y + h, colour, cell, 32, 32, 8, 21, bitmap_icon_sheet(2));
}

// Reduces several systems to one tint: systems the class lacks are skipped, and the lowest
// integrity among the rest decides. Values of 95, 80 and 20 give 20, so the icon blinks as
// critical.
void hud_ship_system_icon(int x, int y, int w, int h, int cell, const int* systems, int count)
{
    const AssetClass* cls = controlled_class();
    const int last = last_damaged_system();
    int lowest = 100;
    // Tells an icon with no fitted system from one whose systems are all at 100, since lowest
    // would be 100 in both cases.
    bool counted = false;
    for (int k = 0; k < count; ++k) {
        const int n = systems[k];
        if (!asset_class_has_system(cls, n)) continue;
        // The number is checked against PAPI_COMPARTMENTS before it indexes ship_systems.
        const CompartmentRecord* c = papi && n >= 0 && n < PAPI_COMPARTMENTS ? &papi->ship_systems[n] : nullptr;
        // Repair outranks integrity: the first fitted system found under repair settles the icon,
        // and the remaining systems are not looked at.
        if (compartment_status(c) == COMPARTMENT_UNDER_REPAIR) {
            hud_system_icon_draw(x, y, w, h, hud_slow_blink() ? ICON_GOOD : ICON_REPAIR, cell, n == last);
            return;
        }
        lowest = std::min(lowest, papi_system_integrity(PAPI_GROUP_SHIP, 0, n));
        counted = true;
    }
    const uint32_t colour = counted ? condition_colour(lowest, ICON_FAINT) : ICON_ABSENT;
    hud_system_icon_draw(x, y, w, h, colour, cell, count > 0 && systems[0] == last);
}

namespace {

// A small craft's icon: its first system in the controlled craft's own
// record.
void small_craft_icon(int group, int first_slot, uint32_t critical_off, int x, int y, int w, int h, int cell,
                      const int* systems)
{
    const int n = systems[0];
    const dynamic* self = player_object;
    uint32_t colour = ICON_ABSENT;
    // Integrity records count from 0 within a group, so the group's first slot is subtracted: the
    // craft in slot first_slot + 3 reads record 3. A system the class lacks keeps the absent
    // colour.
    if (asset_class_has_system(controlled_class(), n) && self)
        colour = condition_colour(papi_system_integrity(group, self->slot_index - first_slot, n), critical_off);
    hud_system_icon_draw(x, y, w, h, colour, cell, n == last_damaged_system());
}

}  // namespace

// A critical fighter icon blinks to full red, where the other craft kinds use the faint shade. The
// unnamed count keeps the signature equal to IconDrawer; only the first system is read.
void hud_fighter_system_icon(int x, int y, int w, int h, int cell, const int* systems, int)
{
    small_craft_icon(PAPI_GROUP_FIGHTER, SLOT_FIRST_FIGHTER, ICON_RED, x, y, w, h, cell, systems);
}

void hud_shuttle_system_icon(int x, int y, int w, int h, int cell, const int* systems, int)
{
    small_craft_icon(PAPI_GROUP_SHUTTLE, SLOT_FIRST_SHUTTLE, ICON_FAINT, x, y, w, h, cell, systems);
}

void hud_other_craft_system_icon(int x, int y, int w, int h, int cell, const int* systems, int)
{
    small_craft_icon(PAPI_GROUP_OTHER_CRAFT, SLOT_FIRST_OTHER_CRAFT, ICON_FAINT, x, y, w, h, cell, systems);
}

// Chooses a board, an icon drawer and one key system by craft kind, then walks the board row by
// row. The key system's integrity decides whether the page blanks for this frame or gets static
// over it.
void hud_system_status_panel(int left, int right, int top, int bottom)
{
    const craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    // sx and sy are the steps from one icon to the next: the icon size plus a gap of 2 pixels.
    const int iw = h_units(24), ih = v_units(20), sx = iw + 2, sy = ih + 2;
    const int cx = (left + right) / 2, cy = (top + bottom) / 2;
    G2dClip saved;
    hud_clip_save(&saved);
    // Has to precede the icons, because the highlight animation measures the display from this
    // clip.
    g2d_set_clip(left, top, right, bottom);
    g2d_begin();
    bitmap_icon_sheet(2);

    using IconDrawer = void (*)(int, int, int, int, int, const int*, int);
    const Board* board = nullptr;
    IconDrawer draw = nullptr;
    // A craft with none of the four kind flags keeps the null board and this 100, so it gets
    // neither icons nor static.
    int key = 100, x0 = 0, y0 = 0;
    const int index = s->slot_index;
    if (s->kind_flags[KIND_FLAG_COMMAND_CRAFT]) {
        key = papi_system_integrity(PAPI_GROUP_SHIP, 0, 15);
        board = &SHIP_BOARD, draw = hud_ship_system_icon;
        // Roughly centres the widest rows. With iw = 24 and sx = 26, six icons start at cx - 76
        // and end at cx + 78.
        x0 = cx - (iw + 2 * sx), y0 = cy - (sy + ih);
    } else if (s->kind_flags[KIND_FLAG_FIGHTER]) {
        key = papi_system_integrity(PAPI_GROUP_FIGHTER, index - SLOT_FIRST_FIGHTER, 10);
        board = &FIGHTER_BOARD, draw = hud_fighter_system_icon;
        // Five icons start two and a half steps left of centre: with sx = 26 that is cx - 65, and
        // they end at cx + 63.
        x0 = cx - 2 * sx - sx / 2, y0 = cy - ih - ih / 2;
    } else if (s->kind_flags[KIND_FLAG_SHUTTLE]) {
        key = papi_system_integrity(PAPI_GROUP_SHUTTLE, index - SLOT_FIRST_SHUTTLE, 8);
        board = &SHUTTLE_BOARD, draw = hud_shuttle_system_icon;
        x0 = cx - 2 * sx - sx / 2, y0 = cy - ih;
    } else if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
        key = papi_system_integrity(PAPI_GROUP_OTHER_CRAFT, index - SLOT_FIRST_OTHER_CRAFT, 11);
        board = &OTHER_CRAFT_BOARD, draw = hud_other_craft_system_icon;
        x0 = cx - 2 * sx - sx / 2, y0 = cy - ih;
    }
    // The threshold lies between 10 and 24, so a key below 10 blanks every frame and one of 25 or
    // more never does. A key of 17 blanks for 7 of the 15 possible thresholds. This exit must end
    // the drawing and restore the clip itself.
    if (board && key < flicker_threshold()) {
        g2d_end();
        hud_clip_restore(&saved);
        return;
    }
    if (board) {
        // The pointer runs on across rows and is not reset, which is what ties the row counts to
        // the array length. A row count of 0 draws nothing.
        const Icon* icon = board->icons;
        int y = y0;
        for (int row : board->rows) {
            int x = x0;
            for (int k = 0; k < row; ++k, ++icon, x += sx) draw(x, y, iw, ih, icon->cell, icon->systems, icon->count);
            y += sy;
        }
    }
    g2d_end();
    if (key < 90) g2d_static_noise(left, top, right, bottom);
    hud_clip_restore(&saved);
}

// --- the power page ---------------------------------------------------------------------

void hud_power_panel(int left, int right, int top, int)
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    const int width = screen_width, span = right - left;
    const int lh = v_units(11);
    int font = 2, ticked = 0;
    // Names end at xl, the gauge runs from just right of it to xb, and the figure is set against
    // the right edge.
    int xl = right - mul_div(28, span, 100), xb = right - h_units(12);
    if (width >= 800) {
        ticked = 1;
        xl = right - mul_div(40, span, 100);
        if (width >= 1024) {
            font = 0;
            xb = right - h_units(16);
            // For a span of 200 the names end 60, 70 or 80 pixels from the right edge as the
            // screen widens.
            xl = right - mul_div(width < 1152 ? 30 : width < 1280 ? 35 : 40, span, 100);
        }
    }
    // Read as signed so that a step back from 0, stored as 255, arrives as -1 and wraps to page 1.
    int page = static_cast<int8_t>(s->right_counters[1][3]);
    if (page > 1) page = 0;
    if (page < 0) page = 1;
    s->right_counters[1][3] = uint8_t(page);

    int y = top + 1;
    g2d_text(msg_lookup("HUD_POWER_SYSTEMS_STATUS"), xl, y, 4, font, 15, 1);
    g2d_text(page == 0 ? "(1)" : "(2)", right - 1, y, 4, font, 15, 1);
    y += lh + lh / 2;
    const AssetClass* cls = craft_asset_class(player_object);
    const int count = asset_class_power_consumer_count(cls);
    char text[16];
    // Page 0 lists consumers 0 to 9 and page 1 lists 10 to 19. With 13 consumers the second page
    // has three rows.
    for (int j = 10 * page; j < count && j < 10 * page + 10; ++j) {
        const PowerConsumer* c = asset_class_power_consumer(cls, j);
        g2d_text(c->name.c_str(), xl, y, 4, font, 7, 1);
        const int a = papi_power_level(papi, j);
        std::snprintf(text, sizeof text, "%d", a);
        g2d_text(text, right - 1, y, 4, font, a != 0 ? 99 : 4, 1);
        // The figure shows the raw level, the gauge its share of this consumer's own maximum: 3 of
        // 4 gives 75.
        const int level = mul_div(a, 100, c->maximum);
        hud_bar_gauge(xl + h_units(4), y + lh - v_units(3), xb, y + v_units(2), level, level, 1, ticked, 0, nullptr,
                      0);
        y += lh;
    }
}

// --- the crew page ----------------------------------------------------------------------

namespace {

struct OfficerRow {
    int slot;
    const char* label;
};
// Display order, not slot order: row 1 is crew slot 2. A selected row must go through this table
// to find its slot. The row limit of 8 in hud_officers_panel depends on there being nine entries.
constexpr OfficerRow OFFICER_ROWS[] = {
    {0, "HUD_OFF_SELF"},     {2, "HUD_OFF_FLIGHT"},  {4, "HUD_OFF_NAVIGATOR"},
    {3, "HUD_OFF_COMMS"},    {5, "HUD_OFF_COMBAT"},  {8, "HUD_OFF_TACTICAL"},
    {6, "HUD_OFF_MEDICAL"},  {7, "HUD_OFF_RESEARCH"}, {1, "HUD_OFF_CHIEF_ENG"},
};
constexpr int FIRST_PILOT = 9, PILOT_ROWS = 8;

// The whereabouts word of an assignment code and its palette index.
void assignment_word(int code, char* text, size_t size, int* colour)
{
    *colour = 95;
    // Stays null when a branch has already printed a numbered bay into text.
    const char* key = nullptr;
    // Two ranges share the FC labels: 750 and 766 both read FC6. Likewise 845 reads SC4 and 883
    // reads OC1. Codes in the gaps between ranges fall through to in transit.
    if (code == 744) key = "HUD_ON_STATION";
    else if (code >= 745 && code <= 760) std::snprintf(text, size, "FC%d", code - 744);
    else if (code >= 761 && code <= 776) std::snprintf(text, size, "FC%d", code - 760);
    else if (code >= 777 && code <= 792) key = "HUD_ESCAPE_POD";
    else if (code == 841) key = "HUD_TRANSPORTER";
    else if (code >= 842 && code <= 857) std::snprintf(text, size, "SC%d", code - 841);
    else if (code == 859) key = "HUD_DEPLOYED";
    else if (code == 860) key = "HUD_MEDIBAY", *colour = 9;
    else if (code == 861) key = "HUD_BRIG";
    else if (code == 862) key = "HUD_ESCAPED";
    else if (code >= 883 && code <= 898) std::snprintf(text, size, "OC%d", code - 882);
    else if (code == CREW_NO_ASSIGNMENT) key = "HUD_QUARTERS", *colour = 2;
    else key = "HUD_IN_TRANSIT", *colour = 2;
    if (key) std::snprintf(text, size, "%s", msg_lookup(key));
}

}  // namespace

void hud_crew_whereabouts(int slot, const char* label, int x, int y, int condition)
{
    // A condition of 0 is how hud_officers_panel blanks the rows for a frame.
    if (condition == 0) return;
    const CrewMember* m = crew_member(slot);
    const bool filled = m && m->IsFilled();
    g2d_text(label, x, y, 0, 0, !m || (filled && m->dim == 0) ? 15 : 8, 1);
    int code = filled ? m->GetAssignment() : CREW_NO_ASSIGNMENT;
    const int flags = filled ? m->GetFlags() : CREW_DEAD;
    // A damaged readout shows a neighbouring code now and then.
    if (condition < 90 && crt_rand() % 100 > condition) {
        // At condition 60 the shift happens for 39 of the 100 possible remainders, and spread is
        // 11, so the code moves by up to 10 either way. The lowest bit of r picks the direction. A
        // code of 750 moved by 3 reads FC9 instead of FC6.
        const int r = crt_rand(), spread = (100 - condition) / 4 + 1;
        code += (r & 1) ? r % spread : -(r % spread);
    }
    char text[64];
    int colour = 8;
    // The order sets the priority: an empty slot carries CREW_DEAD from above and must be caught
    // first to read as absent. Only the last branch looks at the code, so a shifted code never
    // alters the other words.
    if (!filled) std::snprintf(text, sizeof text, "ABSENT");
    else if (flags & CREW_DEAD) std::snprintf(text, sizeof text, "%s", msg_lookup("HUD_DEAD"));
    else if (flags & CREW_CLONING) std::snprintf(text, sizeof text, "%s", msg_lookup("HUD_CLONING"));
    else if (flags & CREW_SUSPENDED) std::snprintf(text, sizeof text, "%s", msg_lookup("HUD_SUSPENDED"));
    else assignment_word(code, text, sizeof text, &colour);
    g2d_text(text, x + 85, y, 0, 0, colour, 1);
}

// Wraps the selected page and row, draws that page's crew through hud_crew_whereabouts, then adds
// the portrait, the selection box and any static.
void hud_officers_panel(int left, int right, int top, int bottom)
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    int lh = v_units(12);
    int y = (top + bottom - 10 * lh) / 2;
    const int x = left + 1;
    int condition = papi_system_integrity(PAPI_GROUP_SHIP, 0, 12);
    if (condition < flicker_threshold()) condition = 0;
    // Serves both as a yes or no and as the number of the last page: without crew positions only
    // page 0 exists.
    const int pilots = asset_class_crew_positions(craft_asset_class(player_object)).empty() ? 0 : 1;

    int page = static_cast<int8_t>(s->right_counters[0][4]);
    int row = static_cast<int8_t>(s->right_counters[1][4]);
    const int last_of = pilots ? PILOT_ROWS - 1 : 8;   // the last row of the other page
    // Page is brought into range before row, as the row limit depends on the page. With pilots,
    // row -1 on page 0 becomes page 1, row 7, and row 8 on page 1 becomes page 0, row 0. Without
    // them, row -1 becomes row 8 of the same page.
    if (page < 0) page = pilots, row = last_of;
    if (page > pilots) page = 0, row = 0;
    if (row < 0) {
        if (page == 1) page = 0, row = 8;
        else page = pilots, row = last_of;
    }
    if (page == 0 && row > 8) page = pilots, row = 0;
    else if (page != 0 && row > PILOT_ROWS - 1) page = 0, row = 0;
    // Written back so that the next step starts from the wrapped values.
    s->right_counters[0][4] = uint8_t(page);
    s->right_counters[1][4] = uint8_t(row);

    const bool portrait = s->display_toggle_4641 && crew_portrait_timer == 0;
    if (page == 0) {
        for (const OfficerRow& r : OFFICER_ROWS) {
            hud_crew_whereabouts(r.slot, msg_lookup(r.label), x, y, condition);
            y += lh;
        }
        if (portrait && s->display_stepped == 2) people_draw_portrait(OFFICER_ROWS[row].slot, 1, 0, 0, 0, 32, 8, -1, 15);
    } else {
        // Changes lh itself, since the selection box below is also placed by it.
        lh += v_units(2);
        for (int k = 0; k < PILOT_ROWS; ++k) {
            hud_crew_whereabouts(FIRST_PILOT + k, crew_object_name(crew_member(FIRST_PILOT + k)), x, y, condition);
            y += lh;
        }
        if (portrait) people_draw_portrait(FIRST_PILOT + row, 1, 0, 0, 0, 32, 8, -1, 15);
    }
    // The bottom edge of the box; its top is 12 units higher.
    const int ys = top + row * lh + v_units(19);
    g2d_rect(left, ys, right - 1, ys - v_units(12), 7, 1);
    if (condition < 90) g2d_static_noise(left, top, right, bottom);
}
