// The two strips of labelled panels that frame a craft's cockpit view (the
// system strip at the left edge, the craft strip at the right), the command
// craft's launch grids, the game-time line and the gauge of a manned turret
// seat. The panels lie on the rectangles of the cockpit hot areas, so what is
// drawn and what is clicked coincide; a panel under the resting pointer
// shows a detail text beside it.

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/graphics/batch2d.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "player_assets/papi_damage.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/anomaly.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

namespace {

// Layout is written on a 640 by 480 design grid and scaled here to the real screen. At a width of
// 1280, 63 design units become 126 pixels. Once a number is in pixels it must not be passed
// through again.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

// This style goes with an x that is the middle of the text, as the callers pass a panel's
// midpoint. The calls with style 1 pass a left edge instead.
constexpr int CAPTION_STYLE = 9, CAPTION_FONT = 2, UNAVAILABLE_CAPTION = 40;
constexpr uint32_t UNAVAILABLE_OUTLINE = 0xFF606060u;
// Palette indices for text, unlike the ARGB outline colour above.
constexpr int GOOD = 10, WARNING = 79, OFF = 15, CAUTION = 14, IDLE = 71;
// Items of the player's stock the details count.
constexpr int ITEM_CLOAK_CELLS = 58, ITEM_SHIELD_PACKS = 67, ITEM_REACTOR_FUEL = 71;
// The command craft's hull system among its papi systems.
constexpr int SHIP_HULL_SYSTEM = 63;
// For a definition of this kind the panel of command 44 is captioned as an engine instead of a
// drive.
constexpr int ENGINE_CRAFT_KIND = 19;
// The gun gauges show charge as a percentage of this, so 15000 reads as 50.
constexpr int32_t GUN_FULL_CHARGE = 30000;
// Width of the detail box in design units. detail_text places its text by the middle of this box,
// so its offset of 63 (3 for the gap plus half of 120) has to change together with this.
constexpr int DETAIL_UNITS = 120;

uint32_t panel_background() { return hud_palette_argb(20, 0x64); }
// Lines take palette colours through the working palette.
uint32_t hud_argb()
{
    // The mask keeps the index inside 256 entries of three bytes.
    const uint8_t* p = &palette_working[(hud_colour() & 255) * 3];
    // Components are scaled by 4, so 63 becomes 252. They have to stay at 63 or below, because a
    // larger one would carry into the neighbouring channel.
    return 0xFF000000u | uint32_t(p[0] * 4) << 16 | uint32_t(p[1] * 4) << 8 | uint32_t(p[2] * 4);
}

// The outlines of a strip, drawn in one line batch after the fills.
class Outlines {
public:
    void Add(int x0, int y0, int x1, int y1, uint32_t colour)
    {
        // Lines beyond MAX are dropped silently. A panel takes 4 lines, or 9 with its detail box
        // and link line open, so the limit matters if a strip grows a lot.
        if (n_ < MAX) lines_[n_++] = {x0, y0, x1, y1, colour};
    }
    // The four sides of a box, the top edge from one pixel left of it.
    void Box(int l, int t, int r, int b, uint32_t colour)
    {
        Add(l - 1, t, r, t, colour);
        Add(r, t, r, b, colour);
        Add(r, b, l, b, colour);
        Add(l, b, l, t, colour);
    }
    void Draw()
    {
        LineBatch2D batch;
        for (int i = 0; i < n_; ++i) {
            batch.SetColourArgb(lines_[i].colour);
            batch.DrawLine(lines_[i].x0, lines_[i].y0, lines_[i].x1, lines_[i].y1);
        }
        // The strips keep their Outlines in static storage. Without this reset, old lines would be
        // drawn again and new ones would pile up until the array is full.
        n_ = 0;
    }

private:
    struct Line {
        int x0, y0, x1, y1;
        uint32_t colour;
    };
    static constexpr int MAX = 256;
    Line lines_[MAX];
    int n_ = 0;
};

// A panel's rectangle in pixels and its design-unit corners.
struct Panel {
    // Left, top and right edges, then a height rather than a bottom edge. Scaling the sum T + Hh,
    // instead of the height alone, makes a panel's bottom land on the same pixel row as the top of
    // a panel that starts there.
    int L, T, R, Hh;
    int left() const { return h_units(L); }
    int top() const { return v_units(T); }
    int right() const { return h_units(R); }
    int bottom() const { return v_units(T + Hh); }
    // The middle row is found in design units, then scaled and moved down a pixel. With T 100 and
    // Hh 15 the integer division gives row 107 before scaling.
    int caption_y() const { return v_units((2 * T + Hh) / 2) + 1; }
};

void fill(int x0, int y0, int x1, int y1)
{
    g2d_fill_box(x0, y0, x1, y1, panel_background(), 0);
}

// Fill, outline, fill again: the outline shows through the second fill
// once the batch draws after it.
void frame_box(Outlines& lines, int l, int t, int r, int b, uint32_t colour)
{
    fill(l, t, r, b);
    lines.Box(l, t, r, b, colour);
    fill(l, t, r, b);
}

// Reading a raised flag also clears it, so it can be taken once per raise and a detail stays open
// only while something keeps raising the flag. Ask once per frame and store the answer if it is
// needed twice.
bool take_hover(int flag)
{
    if (!hot_area_hover_flags[flag]) return false;
    hot_area_hover_flags[flag] = 0;
    return true;
}

// The maximum is the divisor, so callers check that it is above zero first. A value of 150 out of
// 600 gives 25.
int percent_of(int32_t value, int32_t maximum) { return mul_div(100, value, maximum); }

// What one system panel shows this frame.
struct PanelState {
    // A message key, or the literal text when looked_up is false. Null draws no caption.
    const char* caption = nullptr;
    bool looked_up = true;
    // Greys both the outline and the caption.
    bool unavailable = false;
    // Asks the strip for the box and link line beside the panel. The detail text itself has
    // already been drawn by system_case at that point.
    bool detail = false;
};

// The bar of a system panel: level and value v, shaded, value shown.
void bar(const Panel& p, int bar_length, int v, int scheme)
{
    // The bar starts 3 design units right of the panel, but bar_length is added after scaling and
    // is therefore in pixels.
    const int x0 = h_units(p.R + 3);
    hud_bar_gauge(x0, v_units(p.T + p.Hh - 1), x0 + bar_length, v_units(p.T + 1), v, v, scheme, 0, 1, nullptr, 1);
}

// Centres the text in the detail box, which runs from R + 3 to R + 123 and so has its middle at R
// + 63.
void detail_text(const Panel& p, const char* text, int colour)
{
    g2d_text(text, h_units(p.R + 63), p.caption_y(), CAPTION_STYLE, hud_detail_font(), colour, 0);
}

void cloak_detail(const Panel& p, craft_slot* s)
{
    char text[96];
    const int colour = hud_cloak_timer_text(text, sizeof text, s);
    detail_text(p, text, colour);
}

// The PTA power and the three emitters, in a row from beside the panel.
void pta_detail(const Panel& p, craft_slot* s)
{
    // Ends up GOOD only when the second level is above zero, the toggle is on and the weapons are
    // armed. Failing one of these gives WARNING.
    int colour = WARNING;
    if (s->second_level && s->display_toggle_4641) colour = GOOD;
    if (!s->weapons_armed) colour = WARNING;
    const AssetClass* cls = craft_asset_class(s);
    // Parallel arrays: the system at an index draws on the power entry at the same index, so 27
    // goes with 10. Keep their order in step.
    static constexpr int SYSTEMS[3] = {27, 61, 62}, POWER[3] = {10, 11, 12};
    bool any = false;
    for (int system : SYSTEMS) any = any || asset_class_has_system(cls, system);
    if (!any) return;
    const int font = hud_detail_font(), y = p.caption_y();
    int x = h_units(p.R + 5);
    char text[32];
    std::snprintf(text, sizeof text, "PWR:%d%%", s->second_level * 10);
    g2d_text(text, x, y, 1, font, colour, 0);
    // Font 2 advances by a fixed number of design units, the other fonts by the measured width in
    // pixels. Both end up in pixels, as x is.
    x += font == 2 ? h_units(45) : g2d_text_width(font, text);
    for (int i = 0; i < 3; ++i) {
        // Skipping before x moves closes the row up, so a missing emitter leaves no gap.
        if (!asset_class_has_system(cls, SYSTEMS[i])) continue;
        const int integrity = static_cast<int8_t>(papi_system_integrity(PAPI_GROUP_SHIP, 0, SYSTEMS[i]));
        // Power times integrity, divided by 5, with the product taken in 64 bits. Power 4 at
        // integrity 80 gives 64, which is below 75 and is drawn in CAUTION; 20 would be drawn in
        // WARNING.
        const int v = int(int64_t(int16_t(papi_system_power(papi, POWER[i]))) * integrity / 5);
        std::snprintf(text, sizeof text, " %03d ", v);
        g2d_text(text, x, y, 1, font, v < 25 ? WARNING : v < 75 ? CAUTION : colour, 0);
        if (i < 2) x += font == 2 ? h_units(16) : g2d_text_width(font, text);
    }
}

// The mean condition of the turrets. The definitions carry no turret hit
// points, so it is 0 (the rule for a definition without them).
int turret_condition(const craft_slot*) { return 0; }

// Draws what belongs beside one panel, either its bar or its detail text since both use the same
// space, and fills st for the strip to frame and caption. False means the command has no panel
// here and the strip skips the area. A case that returns before take_hover leaves its hover flag
// raised.
bool system_case(const HotArea& a, craft_slot* s, int bar_length, PanelState& st)
{
    const Panel p{a.left, a.top, a.right, a.height};
    const HudKind kind = hud_kind(s);
    const bool command = kind == HUD_COMMAND_CRAFT;
    char text[64];
    switch (a.command) {
    case 39: {
        st.caption = "HUD_NREACTOR";
        const int power = int16_t(papi_reactor_output(papi)), fuel = papi_item_count(papi, ITEM_REACTOR_FUEL);
        if (take_hover(HOVER_REACTOR)) {
            st.detail = true;
            if (s->reactor_running)
                std::snprintf(text, sizeof text, "PWR:%03d%% RLVL:%5d", power, fuel);
            else
                std::snprintf(text, sizeof text, "PWR:OFF  RLVL:%5d", fuel);
            detail_text(p, text, s->reactor_running ? GOOD : WARNING);
        } else {
            bar(p, bar_length, power, 1);
        }
        return true;
    }
    case 40:
        st.caption = "HUD_SREACTOR";
        bar(p, bar_length, s->solar_value, 1);
        return true;
    case 41: {
        st.caption = "HUD_SHIELD";
        // Has to come before the percentages below, which divide by shields_max.
        if (s->shields_max <= 0) {
            st.unavailable = true;
            return true;
        }
        int level = percent_of(s->shields, s->shields_max);
        // Caps a shield above its maximum: 660 of 600 would be 110 and shows as 100.
        if (level > 99) level = 100;
        if (take_hover(HOVER_SHIELD)) {
            st.detail = true;
            // The detail gives the power setting, while the bar gives the present strength.
            const int power = percent_of(s->shield_setting, s->shields_max);
            if (command)
                std::snprintf(text, sizeof text, "PWR:%03d%% PLVL:%5d", power, papi_item_count(papi, ITEM_SHIELD_PACKS));
            else
                std::snprintf(text, sizeof text, "PWR:%03d%%", power);
            // The 26 is compared with the raw shield value, not with the percentage in level.
            detail_text(p, text, s->shield_setting != 0 && s->shields >= 26 ? GOOD : WARNING);
        } else {
            bar(p, bar_length, level, 1);
        }
        return true;
    }
    case 42:
        st.caption = "HUD_ARMOR";
        if (s->hull_max > 0)
            bar(p, bar_length, percent_of(s->hull, s->hull_max), 0);
        else
            st.unavailable = true;
        return true;
    case 43:
        st.caption = "HULL";
        // This caption is drawn as it stands, without msg_lookup.
        st.looked_up = false;
        if (command) bar(p, bar_length, int8_t(papi_system_integrity(PAPI_GROUP_SHIP, 0, SHIP_HULL_SYSTEM)), 0);
        return true;
    case 103:
        st.caption = "HUD_CLOAK";
        // Other craft still get the panel with its normal outline and caption, but neither bar nor
        // detail.
        if (!command) return true;
        if (!info_has_cloak(s)) {
            st.unavailable = true;
            return true;
        }
        if (take_hover(HOVER_CLOAK)) {
            st.detail = true;
            cloak_detail(p, s);
        } else {
            // An exposure of 200000 fills the bar to 50.
            bar(p, bar_length, int(s->cloak_exposure / 4000), 0);
        }
        return true;
    case 44: {
        st.caption = s->def && s->def->kind == ENGINE_CRAFT_KIND ? "HUD_ENGINE" : "HUD_HDRIVE";
        if (kind == HUD_OTHER_CRAFT || kind == HUD_PERSON) {
            st.unavailable = true;
            return true;
        }
        if (take_hover(HOVER_HDRIVE)) {
            st.detail = true;
            detail_text(p, msg_lookup(s->engines_running ? "HUD_ENGINE_ON" : "HUD_ENGINEOFF"),
                        s->engines_running ? GOOD : WARNING);
        } else {
            // The time left of the craft's open anomaly, else the drive's
            // recharge; a drive without a recharge time is always ready.
            const int32_t recharge = s->def ? s->def->jump_recharge_ms : 0;
            // An open anomaly takes precedence over the recharge. With 15 of 60 elapsed the bar
            // shows 75 and sinks as time passes. The recharge counts the other way: jump_recharge
            // is what is still to go, so 15000 left of 60000 also shows 75, but rising.
            int level = 100;
            if (const anomaly_node* a = s->anomaly)
                level = 100 - mul_div(100, a->elapsed, a->duration);
            else if (recharge > 0)
                level = 100 - mul_div(100, s->jump_recharge, recharge);
            bar(p, bar_length, level, 1);
        }
        return true;
    }
    case 45:
        st.caption = "HUD_GUNS";
        if (!info_has_guns(s)) {
            st.unavailable = true;
            return true;
        }
        if (take_hover(HOVER_GUNS)) {
            st.detail = true;
            std::snprintf(text, sizeof text, "PWR:%d%%", s->gun_level * 10);
            // Unarmed weapons give WARNING whatever the level; armed ones give GOOD, or IDLE at
            // level zero.
            detail_text(p, text, !s->weapons_armed ? WARNING : s->gun_level ? GOOD : IDLE);
        } else if (s->weapons_armed && s->gun_level) {
            bar(p, bar_length, mul_div(100, s->main_gun_charge, GUN_FULL_CHARGE), 1);
        }
        return true;
    case 46:
        st.caption = "HUD_TURRETS";
        if (!s->turrets) {
            st.unavailable = true;
            return true;
        }
        if (take_hover(HOVER_TURRETS)) {
            st.detail = true;
            pta_detail(p, s);
        } else if (s->weapons_armed && s->second_level && s->display_toggle_4641) {
            bar(p, bar_length, turret_condition(s), 1);
        }
        return true;
    case 154:
        st.caption = "HUD_MISSILES";
        st.unavailable = !info_has_missiles(s);
        return true;
    case 155:
        st.caption = "HUD_MINES";
        st.unavailable = !info_has_mines(s);
        return true;
    case 157:
        st.caption = "HUD_LOCATION";
        // The region name stands in the bar's place without a box of its own. Without a region the
        // panel is still framed and captioned.
        if (s->region_ptr)
            g2d_text(hud_display_name(region_name(s->region_ptr)), h_units(p.R + 3), v_units(p.T + p.Hh / 2), 1,
                     hud_detail_font(), hud_colour(), 0);
        return true;
    default:
        return false;
    }
}

}  // namespace

// Writes the cloak's remaining time and the number of cells into out and returns the palette
// colour to draw them in. The text is cut if size is too small.
int hud_cloak_timer_text(char* out, size_t size, craft_slot* s)
{
    // States 0 and 3 both count as off, which gives the OFF base colour and steady colons.
    const bool off = s->cloak_state == 0 || s->cloak_state == 3;
    int colour = off ? OFF : GOOD;
    const int cells = papi_item_count(papi, ITEM_CLOAK_CELLS);
    // Time left in milliseconds: what the cells are worth plus the supply already loaded. Two
    // cells at 6000 and a supply of 3000 make 15000, shown as 0:00:15; at 24000 a cell the same
    // stock makes 51000. The product is taken in 64 bits so a large stock can't overflow.
    int64_t n = int64_t(cells) * (info_ship_sees_cloaked(s) ? 24000 : 6000) + s->cloak_supply;
    if (n < 0) n = 0;
    if (n > 10000 || hud_slow_blink()) colour = WARNING;
    // 3725000 ms is 3725 seconds and splits into 1:02:05.
    const int64_t seconds = n / 1000;
    const int hours = int(seconds / 3600), minutes = int(seconds / 60 % 60), secs = int(seconds % 60);
    // The colons blink while the cloak engages or is on.
    const char* format = hud_fast_blink() || off ? "%s %d:%02d:%02d" : "%s %d %02d %02d";
    int used = std::snprintf(out, size, format, msg_lookup("HUD_TIMER"), hours, minutes, secs);
    // snprintf returns the length it wanted to write. If that did not fit, out + used would lie
    // past the buffer and size - used would wrap to a huge value, so the cell count is left off.
    if (used < 0 || size_t(used) >= size) return colour;
    std::snprintf(out + used, size - size_t(used), " ILVL:%5d", cells);
    return colour;
}

// Smaller numbers go with wider screens: 0 from 1024 pixels, 1 from 801 to 1023, 2 up to 800. Font
// 2 also switches pta_detail to fixed column steps.
int hud_detail_font()
{
    if (screen_width >= 1024) return 0;
    return screen_width > 800 ? 1 : 2;
}

// Walks the hot area table up to the entry with command 0. For a flagged area system_case runs
// first, because its state decides the outline colour and whether a detail box is needed. The
// frame and caption follow, and the collected outlines are drawn after the last panel.
void hud_system_strip(int bar_length)
{
    craft_slot* s = craft_slot_of(player_object);
    HotArea* table = menu_hot_area_table();
    if (!s || !table || info_turret_seat_active(s)) return;
    static Outlines lines;
    const uint32_t c = hud_argb();
    for (const HotArea* a = table; a->command != 0; ++a) {
        if (!(a->flags & HOT_AREA_SYSTEM_STRIP)) continue;
        PanelState st;
        if (!system_case(*a, s, bar_length, st)) continue;
        const Panel p{a->left, a->top, a->right, a->height};
        const uint32_t outline = st.unavailable ? UNAVAILABLE_OUTLINE : c;
        frame_box(lines, p.left(), p.top(), p.right(), p.bottom(), outline);
        if (st.detail) {
            // Link line at mid height across the gap of 3 units between the panel and its detail
            // box.
            const int row = v_units(p.T + p.Hh / 2);
            lines.Add(p.right(), row, h_units(p.R + 3), row, c);
            frame_box(lines, h_units(p.R + 3), p.top(), h_units(p.R + 3 + DETAIL_UNITS), p.bottom(), c);
        }
        if (st.caption)
            g2d_text(st.looked_up ? msg_lookup(st.caption) : st.caption,
                     h_units((p.L + p.R) / 2) - 1, p.caption_y(), CAPTION_STYLE, CAPTION_FONT,
                     st.unavailable ? UNAVAILABLE_CAPTION : hud_colour(), 0);
    }
    lines.Draw();
}

namespace {

// The launch grids' rows: shuttles above, fighters below, 16 boxes at most.
constexpr int SHUTTLE_ROW = 276, FIGHTER_ROW = 294, GRID_BOXES = 16;
// Separate bits, so both grids can be shown at the same time.
constexpr uint8_t FIGHTER_GRID = 0x1, SHUTTLE_GRID = 0x2;

// Draws numbered boxes from right to left, coloured by the status of consecutive craft slots
// starting at first_slot. A count of zero draws nothing.
void launch_row(int y, int count, int first_slot)
{
    if (count > GRID_BOXES) count = GRID_BOXES;
    char number[12];
    for (int k = 0; k < count; ++k) {
        // Box 1 starts at 572 and box 16 at 422. A step of 10 with boxes 8 wide leaves a gap of 2
        // design units.
        const int x = 572 - 10 * k;
        g2d_fill_box(h_units(x), v_units(y), h_units(x + 8), v_units(y + 8),
                     hud_palette_argb(hud_craft_status_colour(first_slot + k), 0xC0), 0);
        std::snprintf(number, sizeof number, "%d", k + 1);
        g2d_text(number, h_units(x + 4), v_units(y + 4) + 1, CAPTION_STYLE, CAPTION_FONT, 0, 0);
    }
}

}  // namespace

// Works like the system strip, but its panels have no bars and the one detail box opens to the
// left. The launch grids follow for a command craft whose status bits ask for them.
void hud_craft_strip()
{
    craft_slot* s = craft_slot_of(player_object);
    HotArea* table = menu_hot_area_table();
    if (!s || !table || !hud_has_flight_instruments(s) || info_turret_seat_active(s)) return;
    const AssetClass* cls = player_asset_class();
    const uint32_t c = hud_argb();
    static Outlines lines;
    for (const HotArea* a = table; a->command != 0; ++a) {
        if (!(a->flags & HOT_AREA_CRAFT_STRIP)) continue;
        const char* caption = nullptr;
        bool unavailable = false;
        switch (a->command) {
        case 35: caption = "HUD_FIGHTERS"; unavailable = asset_class_fighter_count(cls) == 0; break;
        case 36: caption = "HUD_SHUTTLES"; unavailable = asset_class_shuttle_count(cls) == 0; break;
        case 51: case 109: caption = "HUD_COMMAND"; break;
        case 105: caption = "HUD_VEHICLES"; unavailable = asset_class_other_craft_count(cls) == 0; break;
        case 106: caption = "HUD_CREW"; break;
        case 107: caption = "HUD_DRONES"; break;
        case 108: caption = "HUD_CARGO"; unavailable = !dynamic_not_last_group_slot(s); break;
        case 174:
            // Leaves the panel out altogether instead of greying it.
            if (!opt_cheats) continue;
            caption = "HUD_CHEATS";
            break;
        default: continue;
        }
        const Panel p{a->left, a->top, a->right, a->height};
        frame_box(lines, p.left(), p.top(), p.right(), p.bottom(), unavailable ? UNAVAILABLE_OUTLINE : c);
        // The command is tested first so that the other panels don't take the hover flag meant for
        // this one.
        if ((a->command == 51 || a->command == 109) && take_hover(HOVER_COMMAND)) {
            const int font = hud_detail_font();
            const char* label = info_object_label_ex(s, 0);
            const int w = g2d_text_width(font, label);
            const int row = v_units(p.T + p.Hh / 2);
            lines.Add(h_units(p.L - 2), row, p.left(), row, c);
            frame_box(lines, h_units(p.L - w - 3), p.top(), h_units(p.L - 3), p.bottom(), c);
            g2d_text(label, h_units(p.L - w / 2 - 3), p.caption_y(), CAPTION_STYLE, font, hud_colour(), 0);
        }
        g2d_text(msg_lookup(caption), h_units((p.L + p.R) / 2), p.caption_y(), CAPTION_STYLE, CAPTION_FONT,
                 unavailable ? UNAVAILABLE_CAPTION : hud_colour(), 0);
        // Inside the loop, so a panel's outlines are drawn before the next panel's fills. The
        // system strip collects all its panels first.
        lines.Draw();
    }
    // The panels above are already drawn; what follows is for the command craft alone.
    if (!s->kind_flags[KIND_FLAG_COMMAND_CRAFT]) return;
    // The launch-grid bits are the low bits of the status byte.
    if (s->flags_5008 & FIGHTER_GRID) launch_row(FIGHTER_ROW, asset_class_fighter_count(cls), SLOT_FIRST_FIGHTER);
    if (s->flags_5008 & SHUTTLE_GRID) launch_row(SHUTTLE_ROW, asset_class_shuttle_count(cls), SLOT_FIRST_SHUTTLE);
}

// Builds the time text once, adds the local time where the region's kind is not 0, and then places
// it by the player's kind: at the left edge for a craft, centred and lower down for a person.
void hud_game_time_line()
{
    craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    char text[160];
    info_format_game_time(text, sizeof text);
    region* r = s->region_ptr;
    if (r && r->kind != 0) {
        char local[64];
        pte_local_time_text(r, local, sizeof local, s->position.x, s->position.y);
        // The local time is appended in place, with the room left computed from the present length
        // so that a long text is cut instead of overrunning.
        const size_t used = std::strlen(text);
        std::snprintf(text + used, sizeof text - used, " ( %s )", local);
    }
    // The debug log notes each new minute of the line, read with its
    // colons (the blink blanks them every other beat).
    if (DebugLog && debug_level >= 2) {
        static char shown[160];
        char steady[160];
        // Works on a copy, so the text drawn below keeps its blinking colons.
        std::snprintf(steady, sizeof steady, "%s", text);
        for (char* c = steady + 11; *c; ++c)
            if (*c == ' ' && c > steady && std::isdigit(static_cast<unsigned char>(c[-1])) &&
                std::isdigit(static_cast<unsigned char>(c[1])))
                *c = ':';
        // shown holds the last line logged and persists between frames, which keeps an unchanged
        // line from being logged again each frame.
        if (std::strcmp(steady, shown) != 0) {
            std::snprintf(shown, sizeof shown, "%s", steady);
            std::fprintf(DebugLog, "Clock: %s\n", steady);
        }
    }
    if (hud_kind(s) != HUD_PERSON) {
        g2d_text(text, 1, v_units(330), 1, 0, hud_colour(), 0);
        return;
    }
    // For a person the text is cut at this word and closed with a bracket. The check for an empty
    // word matters because strstr finds an empty string at the very start, which would replace the
    // whole line.
    const char* local_word = msg_lookup("INFO_LOCAL");
    if (local_word && *local_word)
        if (char* at = std::strstr(text, local_word)) {
            // at points into text itself, so the room left is the buffer size less this offset.
            const size_t offset = size_t(at - text);
            std::snprintf(at, sizeof text - offset, " ) ");
        }
    g2d_text(text, screen_width / 2, v_units(415), CAPTION_STYLE, 0, 95, 0);
}

// Shows the main gun's charge as a bar starting at the middle of the screen. It draws nothing
// without a player craft or when the first gun_seat entry is not zero.
void hud_turret_gauge()
{
    // The composer calls it while a turret seat is manned.
    craft_slot* s = craft_slot_of(player_object);
    if (!s || s->gun_seat[0] != 0) return;
    // Multiplied in 64 bits and rounded down, so 15000 gives 50 and 29999 still gives 99.
    const int level = int(int64_t(100) * s->main_gun_charge / GUN_FULL_CHARGE);
    // The far corner reuses the strips' rows: 304 with the craft strip shown,
    // else 142.
    const bool strip = (s->cockpit_mode[HUD_LAYOUT] | hud_reveal_mask) & HUD_SHOW_CRAFT_STRIP;
    hud_bar_gauge(screen_width / 2, screen_height / 2, screen_width / 2 + 40, strip ? 304 : 142, level, level, 1, 0,
                  1, nullptr, 1);
}
