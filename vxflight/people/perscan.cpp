// The personnel scanner of the front cockpit view. Each frame recounts the
// occupants, runs the mouse (hover portraits, the drag that resizes a list
// from the header below it or scrolls a list by its rows), then lays the
// categories out in columns of 320 units and draws them. The first frame
// after opening measures the lists first and centres a layout that fits one
// column.
//
// Lists that would need a third column (off a 640-unit screen) are cut at
// opening: the longest lists lose rows until everything fits two columns;
// the header arrows show the hidden rows, which the drag scrolls into view,
// and the bottom line says so.

#include "vxflight/people/perscan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "engine/graphics/bitmap.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"

// Keeps the personnel list's state between frames and turns it into mouse reactions and a picture.
// The same layout_pass serves to measure, to fit and to draw, so that all three agree on where
// rows and column breaks fall. Each pass rebuilds the rows areas that hover and drag_step test on
// the next frame; those two change only selection, scroll and rows shown, which the following pass
// reads. perscan_init_categories has to run before perscan_open, which resets just the ends,
// counts and layout state. perscan_draw does not look at perscan_shown, so its caller decides
// whether to call it.
PerscanCategory perscan_categories[PERSCAN_CATEGORIES];
PerscanState perscan;
int perscan_shown = 0;

namespace {

constexpr int FONT = 2;
constexpr int COLOUR_TEXT = 90;        // palette: headers, arrows, buttons
constexpr int COLOUR_BRIGHT = 15, COLOUR_DIM = 7;
constexpr uint32_t GREY = 0x808080u;   // the font call's 0x00BBGGRR
constexpr uint32_t WHITE = 0xFFFFFFu;
constexpr uint32_t FRAME_ORANGE = 0xFFFFC000u;
constexpr uint32_t BOX_FILL = 0xA0000000u;
constexpr int OFFICER_SLOTS = 9, PILOT_SLOTS = 8;
const char* const POST_CODES[OFFICER_SLOTS] = {"CMDR", "CE", "FO", "CMO", "NO", "CO", "MO", "RE", "TO"};

// Measure ignores rows_shown and fills it in with the full lists; Fit obeys it without drawing;
// Draw obeys it and draws.
enum class Pass { Measure, Fit, Draw };
// Read by the helpers through drawing() and counting_all(). layout_pass sets it and puts it back
// to Draw.
Pass pass = Pass::Draw;

int W() { return screen_width; }
int H() { return screen_height; }
int hu(int n) { return n * screen_width / 640; }
int vu(int n) { return n * screen_height / 480; }
bool drawing() { return pass == Pass::Draw; }
bool counting_all() { return pass == Pass::Measure; }

int floor_div(int a, int b)
{
    // Rounds down for negative a as well, where plain division would round towards 0: with b 10,
    // -1 gives -1 and -11 gives -2. b must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

CrewMember* member_of(int slot)
{
    return papi_crew_slot(papi, slot);
}

// ARGB to the font call's 0x00BBGGRR.
uint32_t font_colour(uint32_t argb)
{
    // The alpha is dropped and red and blue change places: 0xFFFFC000 becomes 0x0000C0FF.
    return (argb & 0xFFu) << 16 | (argb & 0xFF00u) | (argb >> 16 & 0xFFu);
}

int bottom_line() { return H() - vu(12); }

// A filled box outlined in the text colour.
void framed_box(int x0, int y0, int x1, int y1)
{
    // The fill stays one pixel inside, so it does not cover the outline's place.
    g2d_fill_box(x0 + 1, y0 + 1, x1 - 1, y1 - 1, BOX_FILL, 1);
    g2d_rect(x0, y0, x1, y1, COLOUR_TEXT, 1);
}

void draw_frame_outline(int x0, int y0, int x1, int y1)
{
    g2d_line_rgb(x0, y0, x1, y0, FRAME_ORANGE, 1);
    g2d_line_rgb(x1, y0, x1, y1, FRAME_ORANGE, 1);
    g2d_line_rgb(x1, y1, x0, y1, FRAME_ORANGE, 1);
    g2d_line_rgb(x0, y1, x0, y0, FRAME_ORANGE, 1);
}

// Closes the open rows frame at row y: its outline, and its rectangle as
// the category's next rows area.
void close_frame(int y)
{
    // Makes a second call harmless: header, next_column and layout_pass each close whatever may
    // still be open.
    if (!perscan.frame_pending) return;
    perscan.frame_pending = 0;
    // Uses the cursor's current column, so the frame has to be closed before perscan.x moves on.
    const PerscanRect r{perscan.frame_x, perscan.frame_y - 1, perscan.x + hu(318), y - 1};
    if (drawing()) draw_frame_outline(r.left, r.top, r.right, r.bottom);
    PerscanCategory& c = perscan_categories[perscan.frame_category];
    // Only two areas are kept for a category; frames beyond that are outlined but not stored.
    if (c.areas < 2) c.area[c.areas++] = r;
}

// Declared early because header and next_column call each other.
void header(int category, bool more);

// The next column: the frame closed at the bottom, the cursor at the top
// of the next column, and the header repeated when the category's rows go
// on there.
void next_column(int repeat)
{
    ++perscan.breaks;
    // Once set, the flag lasts until perscan_open. The measuring pass sets it before
    // fit_two_columns shortens the lists, so the bottom line stays although the cut layout needs
    // only one break.
    if (perscan.breaks > 1) perscan.heading = 1;
    close_frame(bottom_line() - 3);
    perscan.y = 0;
    perscan.x += hu(320);
    // Makes the next header print the value titles again for the new column.
    perscan.column_titled = 0;
    if (repeat >= 0) header(repeat, true);
}

// Moves the cursor down by d; with a break allowed, a column break instead
// when another d would not fit.
void advance(int d, bool allow_break, int repeat)
{
    // The test looks one step past the coming one, so what is drawn next still fits. On a 480-row
    // screen the limit is 464: with d 12, y 439 moves on to 451, while y 440 breaks.
    if (allow_break && perscan.y + 2 * d >= bottom_line() - 4) next_column(repeat);
    else perscan.y += d;
}

bool rows_follow(const PerscanCategory& c)
{
    // While measuring, rows_shown is not known yet, so the count alone decides.
    return c.listed && c.count > 0 && (counting_all() || c.rows_shown > 0);
}

void header(int category, bool more)
{
    PerscanCategory& c = perscan_categories[category];
    // The frame still open belongs to the category before and ends where this header begins.
    close_frame(perscan.y);
    const int row = category == PERSCAN_END_OF_LOG ? 0 : PERSCAN_ROW_HEIGHT;
    // A header is not left alone at the foot of a column: it moves on unless one row fits below it
    // too. The -1 asks for no repeated header, since this one is about to be placed there.
    if (perscan.y + vu(12) + row + 4 >= bottom_line() - 2) next_column(-1);
    if (perscan.breaks > 1) perscan.heading = 1;

    const int x = perscan.x, y = perscan.y;
    const int right = x + hu(318), bottom = y + vu(12);
    // A repeated header overwrites the first one's rectangle, so a category that runs over two
    // columns is grabbed by its later header.
    c.header = {x, y, right, bottom};
    if (drawing()) {
        framed_box(x, y, right, bottom);
        // With count 40 and 25 rows shown, scroll 5 gives both arrows, scroll 0 only the lower and
        // scroll 15 only the upper.
        if (c.rows_shown < c.count) {
            const int size = std::max(2, hu(3));
            if (c.scroll > 0) g2d_marker_up(right - 6, y + 2, 0, W(), COLOUR_TEXT, size);
            if (c.scroll + c.rows_shown < c.count)
                g2d_marker_down(right - 6, bottom - 2, 0, W(), COLOUR_TEXT, size);
        }
        char title[96];
        if (category == PERSCAN_END_OF_LOG)
            std::snprintf(title, sizeof title, "%s", c.title);
        else
            std::snprintf(title, sizeof title, "%s%s (%d)", c.title, more ? " (MORE)" : "", c.count);
        const int mid = y + vu(12) / 2;
        g2d_text(title, x + hu(4), mid, 1, FONT, COLOUR_TEXT, 1);
        if (!perscan.column_titled) {
            static const char* const values[4] = {"LF", "FF", "AI", "HF"};
            for (int i = 0; i < 4; ++i) g2d_text(values[i], x + hu(70 + 16 * i) + 2, mid, 1, FONT, COLOUR_TEXT, 1);
            g2d_text(msg_lookup("PERSCAN_CREW_LOCATION"), x + hu(134) + 2, mid, 1, FONT, COLOUR_TEXT, 1);
            g2d_text(msg_lookup("PERSCAN_CREW_ASSIGNMENT"), x + hu(254) + 2, mid, 1, FONT, COLOUR_TEXT, 1);
        }
    }
    perscan.column_titled = 1;
    advance(vu(12), true, rows_follow(c) ? category : -1);
    // Read after advance, which may have moved the cursor to the next column.
    perscan.frame_x = perscan.x;
    perscan.frame_y = perscan.y;
    perscan.frame_pending = 1;
    perscan.frame_category = category;
}

void text_at(const char* text, int x, int y, uint32_t colour)
{
    g2d_font_text(text, x, y, 0, FONT, colour, 0, 1, 1);
}

bool greyed_category(int category)
{
    // In these lists an inactive member keeps a greyed row of dashes; in the others the member has
    // no row.
    return category == PERSCAN_MEDICS || category == PERSCAN_SYSTEM_ENGINEERS ||
           category == PERSCAN_FLIGHT_ENGINEERS || category == PERSCAN_MARINES;
}

// One row; false when the slot has no row in the category.
bool draw_row(int category, bool names, int x, int y, int slot, int row, int selected)
{
    CrewMember* m = member_of(slot);
    if (!m) return false;
    const bool active = m->IsActive();
    if (!active && !greyed_category(category)) return false;
    // The passes that do not draw stop here, after the tests that decide whether the row exists,
    // so they count the same rows as the drawing pass.
    if (!drawing()) return true;

    char location[64] = "", duty[64] = "";
    if (active) {
        const ShipLocation* at = m->GetLocation();
        perscan_short_text(at ? at->Name() : "", W(), location, sizeof location);
        const char* d = m->GetAssignment() == CREW_NO_ASSIGNMENT ? "OFF DUTY" : papi_crew_duty_text(papi, slot);
        perscan_short_text(d ? d : "", W(), duty, sizeof duty);
    } else if (m->GetHealth() == 0) {
        // An inactive member with health left keeps both texts empty.
        std::snprintf(location, sizeof location, "DEAD");
        std::snprintf(duty, sizeof duty, "DEAD");
    }

    // The label, right-aligned a few pixels short of the values so that
    // the two do not run together.
    const int label_x = x + hu(70) - 3;
    const bool officer = slot >= 0 && slot < OFFICER_SLOTS;
    // hover turns names off for the list under the mouse. The selected member then still shows by
    // name or post code, while the other officers go dim and the other pilots and marines fall
    // back to numbers.
    if (names || slot == selected) {
        if (officer)
            g2d_text(POST_CODES[slot], label_x, y, 4, FONT, names || slot == selected ? COLOUR_BRIGHT : COLOUR_DIM, 1);
        else
            g2d_text(papi_crew_name(papi, slot), label_x, y, 4, FONT, COLOUR_BRIGHT, 1);
    } else if (category == PERSCAN_OFFICERS) {
        if (officer) g2d_text(POST_CODES[slot], label_x, y, 4, FONT, COLOUR_DIM, 1);
    } else if (category != PERSCAN_PRISONERS && category != PERSCAN_INTRUDERS) {
        char number[16];
        // The number counts from the category's first slot, not from the first visible row, so it
        // stays with the member while the list scrolls: slot 60 of the medics, who begin at 57, is
        // 4.
        std::snprintf(number, sizeof number, "%d", row + 1);
        g2d_text(number, label_x, y, 4, FONT, COLOUR_BRIGHT, 1);
    }

    // The values.
    const int values[4] = {m->GetHealth(), m->GetInjury(), m->SkillRating(), m->hunger};
    const uint32_t colours[4] = {m->HealthColor(), m->FatigueColor(), m->StatusColor(), m->StatusColor()};
    for (int i = 0; i < 4; ++i) {
        char text[16];
        if (active) std::snprintf(text, sizeof text, "%03d", values[i]);
        else std::snprintf(text, sizeof text, "-----");
        text_at(text, x + hu(70 + 16 * i), y, active ? font_colour(colours[i]) : GREY);
    }
    text_at(location, x + hu(134), y, active ? WHITE : GREY);
    const bool off_duty = m->GetAssignment() == CREW_NO_ASSIGNMENT;
    text_at(duty, x + hu(254), y, active && !off_duty ? font_colour(m->DutyColor()) : GREY);
    return true;
}

// One layout pass: the headers and rows of every category with a count.
void layout_pass(Pass kind)
{
    pass = kind;
    perscan.x = perscan.start_x;
    perscan.y = perscan.start_y;
    perscan.breaks = 0;
    perscan.frame_pending = 0;
    perscan.column_titled = 0;
    for (PerscanCategory& c : perscan_categories) c.areas = 0;
    for (int i = 0; i < PERSCAN_CATEGORIES; ++i) {
        PerscanCategory& c = perscan_categories[i];
        if (kind == Pass::Measure) c.scroll = 0;
        // Empty categories get no header. The end line has count 0 by design and is let through.
        if (c.count <= 0 && i != PERSCAN_END_OF_LOG) {
            if (kind == Pass::Measure) c.rows_shown = 0;
            continue;
        }
        header(i, false);
        if (c.listed) {
            int rows = 0;
            // Scroll counts slots, not rows: inactive slots that have no row are stepped over as
            // well.
            for (int slot = c.first + c.scroll; slot < c.end; ++slot) {
                if (kind != Pass::Measure && rows >= c.rows_shown) break;
                const G2dClip saved = g2d_clip;
                // Holds long names and duties inside their own column.
                if (drawing()) g2d_set_clip(perscan.x, 0, perscan.x + hu(318), H() - 1);
                const bool drawn = draw_row(i, c.names, perscan.x, perscan.y, slot, slot - c.first, c.selected);
                if (drawing()) g2d_clip = saved;
                if (!drawn) continue;
                ++rows;
                // A break is allowed only when another row may follow, so the last row shown does
                // not start a column with an empty repeated header.
                const bool more = slot + 1 < c.end && (kind == Pass::Measure || rows < c.rows_shown);
                advance(PERSCAN_ROW_HEIGHT, more, i);
            }
            // From here on the visible length of the list; fit_two_columns and the header drag
            // change it.
            if (kind == Pass::Measure) c.rows_shown = rows;
        }
        if (i != PERSCAN_END_OF_LOG) {
            close_frame(perscan.y);
            perscan.y += 4;
        }
    }
    pass = Pass::Draw;
}

// Cuts the longest lists, one row at a time, until the layout needs at most
// one column break.
void fit_two_columns()
{
    // Ends because each round takes one row away, or stops when no listed category has a row left.
    // On a tie the earlier category loses the row.
    for (;;) {
        layout_pass(Pass::Fit);
        if (perscan.breaks <= 1) return;
        PerscanCategory* longest = nullptr;
        for (PerscanCategory& c : perscan_categories)
            if (c.listed && c.rows_shown > 0 && (!longest || c.rows_shown > longest->rows_shown)) longest = &c;
        if (!longest) return;
        --longest->rows_shown;
    }
}

void measure()
{
    // Leaves the cursor below the last line, which the centring uses as the height of the layout.
    layout_pass(Pass::Measure);
    if (perscan.breaks == 0) {
        // A column of 320 units starting at 160 is centred in 640. On a 480-row screen with the
        // cursor at 300, start_y becomes (480 - 12 - 9 - 300 - 3) / 2 = 78.
        perscan.start_x = hu(160);
        perscan.start_y = (H() + perscan.start_y - vu(12) - 9 - perscan.y - 3) / 2;
        if (perscan.start_y < 0) perscan.start_y = 0;
    } else if (perscan.breaks > 1) {
        fit_two_columns();
    }
}

PerscanRect exit_button()
{
    return {0, H() - vu(12) - 1, hu(61), H() - 1};
}

// The member under the mouse in the officer, pilot and marine lists.
void hover(int mx, int my)
{
    // Undoes the last selection before looking for a new one. Slot 0 stands for no selection;
    // outside the officers' list no row has that slot.
    for (int i : {PERSCAN_MARINES, PERSCAN_PILOTS, PERSCAN_OFFICERS}) {
        PerscanCategory& c = perscan_categories[i];
        c.picture = c.own_picture;
        c.selected = 0;
    }
    perscan_categories[PERSCAN_OFFICERS].names = true;
    perscan_categories[PERSCAN_PILOTS].names = true;
    perscan_categories[PERSCAN_MARINES].names = false;

    int hit = -1, slot = 0;
    PerscanCategory& marines = perscan_categories[PERSCAN_MARINES];
    PerscanCategory& officers = perscan_categories[PERSCAN_OFFICERS];
    PerscanCategory& pilots = perscan_categories[PERSCAN_PILOTS];
    // Whole rows that fit in a frame; the frame may be a little taller, hence the limit to the
    // last row below.
    auto rows_in = [](const PerscanRect& r) { return (r.bottom - r.top + 1) / PERSCAN_ROW_HEIGHT; };
    if (marines.areas >= 1 && marines.area[0].holds(mx, my)) {
        const PerscanRect& r = marines.area[0];
        const int row = std::min((my - r.top) / PERSCAN_ROW_HEIGHT, rows_in(r) - 1) + marines.scroll;
        hit = PERSCAN_MARINES;
        // Works by plain addition because inactive marines keep their rows, so rows and slots run
        // in step.
        slot = marines.first + row;
    } else if (marines.areas >= 2 && marines.area[1].holds(mx, my)) {
        const PerscanRect& r = marines.area[1];
        // The second column goes on where the first one's rows ended, so those are added to the
        // scroll.
        const int row = std::min((my - r.top) / PERSCAN_ROW_HEIGHT, rows_in(r) - 1) + marines.scroll +
                        rows_in(marines.area[0]);
        hit = PERSCAN_MARINES;
        slot = marines.first + row;
    } else if (officers.areas >= 1 && officers.area[0].holds(mx, my)) {
        const PerscanRect& r = officers.area[0];
        hit = PERSCAN_OFFICERS;
        // Inactive officers have no row, so the row has to be looked up as the n-th one present.
        // The height is shared out evenly: 45 pixels into a 90-pixel area of 9 rows gives 4, the
        // fifth officer.
        slot = perscan_nth_officer((my - r.top) * officers.rows_shown / (r.bottom - r.top + 1) + officers.scroll);
    } else if (pilots.areas >= 1 && pilots.area[0].holds(mx, my)) {
        const PerscanRect& r = pilots.area[0];
        slot = perscan_nth_pilot((my - r.top) * pilots.rows_shown / (r.bottom - r.top + 1) + pilots.scroll);
        // No pilot there: the look-up's 0 is the commander, who is no pilot.
        if (slot != 0) hit = PERSCAN_PILOTS;
    }
    if (hit < 0) return;
    PerscanCategory& c = perscan_categories[hit];
    c.selected = slot;
    // Replaces the category's picture until the next hover call restores own_picture.
    c.picture = crew_portrait_name(slot);
    c.names = false;
}

void drag_step(int mx, int my, bool left_down)
{
    // A press leads from idle to dragging or to exit pressed, a release from dragging to released,
    // and one frame later to idle. Exit pressed is ended by perscan_draw.
    switch (perscan.drag) {
    case PERSCAN_IDLE:
        if (!left_down) return;
        if (exit_button().holds(mx, my)) {
            perscan.drag = PERSCAN_EXIT_PRESSED;
            return;
        }
        perscan.drag = PERSCAN_DRAGGING;
        perscan.anchor_x = mx;
        perscan.anchor_y = my;
        // -1 means not taken yet: the starting value is read at the first movement, once it is
        // known whether a header or a rows area was grabbed.
        perscan.base = -1;
        perscan.moved = 0;
        perscan.grabbed_header = perscan.grabbed_area = -1;
        for (int i = 0; i < PERSCAN_CATEGORIES && perscan.grabbed_header < 0; ++i)
            if (perscan_categories[i].header.holds(mx, my)) perscan.grabbed_header = i;
        if (perscan.grabbed_header < 0)
            for (int i = 0; i < PERSCAN_CATEGORIES && perscan.grabbed_area < 0; ++i) {
                const PerscanCategory& c = perscan_categories[i];
                if ((c.areas >= 1 && c.area[0].holds(mx, my)) || (c.areas >= 2 && c.area[1].holds(mx, my)))
                    perscan.grabbed_area = i;
            }
        return;
    case PERSCAN_DRAGGING: {
        if (!left_down) {
            perscan.drag = PERSCAN_RELEASED;
            return;
        }
        // Stays set, so moving back to the anchor restores the starting size instead of being
        // ignored.
        if (mx != perscan.anchor_x || my != perscan.anchor_y) perscan.moved = 1;
        if (!perscan.moved) return;
        // Positive when the mouse is above the anchor.
        const int rows = floor_div(perscan.anchor_y - my, PERSCAN_ROW_HEIGHT);
        // The first category has no list above it to resize, so its header is left out; -1 means
        // no header.
        if (perscan.grabbed_header > 0) {
            int above = perscan.grabbed_header - 1;
            while (above >= 0 && perscan_categories[above].count <= 0) --above;
            if (above < 0) return;
            PerscanCategory& c = perscan_categories[above];
            if (perscan.base < 0) perscan.base = c.count - c.rows_shown;
            // base holds the rows hidden at the grab. With count 40 and 30 shown it is 10, and a
            // drag up by 3 rows leaves 27.
            c.rows_shown = std::max(0, c.count - perscan.base - rows);
            // Keeps the window from reaching past the list's end. With count 40, scroll 10 and 35
            // rows wanted, one call stops at 32 rows from scroll 7; the next calls ask for 35
            // again and settle on 35 rows from scroll 5.
            while (c.rows_shown > c.count - c.scroll && c.scroll > 0) {
                --c.rows_shown;
                --c.scroll;
            }
            c.rows_shown = std::min(c.rows_shown, c.count);
        } else if (perscan.grabbed_area >= 0) {
            PerscanCategory& c = perscan_categories[perscan.grabbed_area];
            if (perscan.base < 0) perscan.base = c.scroll;
            // Dragging up moves on through the list. The upper limit keeps the last rows at the
            // bottom: count 40 with 25 shown stops at 15.
            c.scroll = std::min(std::max(0, rows + perscan.base), std::max(0, c.count - c.rows_shown));
        }
        return;
    }
    case PERSCAN_RELEASED:
        perscan.anchor_x = mx;
        perscan.anchor_y = my;
        perscan.drag = PERSCAN_IDLE;
        return;
    default:
        return;
    }
}

void draw_pictures()
{
    for (PerscanCategory& c : perscan_categories) {
        if (!c.listed || c.count <= 0 || !c.picture || c.areas < 1) continue;
        // The square is at most 60 units wide and no taller than the first rows area; at 16 pixels
        // or less it is left out.
        const int side = std::min(hu(60), c.area[0].bottom - c.area[0].top);
        if (side <= 16) continue;
        BitmapNode* bitmap = bitmap_load(c.picture, BITMAP_TYPE_BMP, 8888, BITMAP_PURGEABLE);
        if (!bitmap) continue;
        for (int a = 0; a < c.areas; ++a) {
            const PerscanRect& r = c.area[a];
            // Centred in the 60 units left of the rows, and repeated in each column the category
            // occupies.
            const int left = r.left + (hu(60) - side) / 2;
            const int top = r.top + (r.bottom - r.top - side) / 2;
            g2d_draw_bitmap(top, top + side - 1, left, left + side - 1, bitmap, 1, 0xFFFFFFFFu);
        }
    }
}

void set_category(int i, const char* title, int first, int end, bool listed, bool names, const char* picture)
{
    PerscanCategory& c = perscan_categories[i];
    c = PerscanCategory{};
    c.title = title;
    c.first = first;
    c.end = end;
    c.listed = listed;
    c.names = names;
    // Kept twice because hover overwrites picture and needs the original to return to.
    c.own_picture = c.picture = picture;
}

int quota(const AssetClass* cls, int category)
{
    return cls ? cls->CrewQuota(category).count : 0;
}

// Count and end slot of a category from a crew number, held to its slots.
void set_count(int i, int number, bool cut)
{
    PerscanCategory& c = perscan_categories[i];
    c.count = std::clamp(number, 0, c.end - c.first);
    // Also keeps slots past the count out of the greyed lists, where inactive members would still
    // take rows.
    if (cut) c.end = c.first + c.count;
}

int active_members(int first, int end)
{
    int n = 0;
    for (int slot = first; slot < end; ++slot) n += perscan_slot_active(slot);
    return n;
}

}  // namespace

void perscan_init_categories()
{
    set_category(PERSCAN_OFFICERS, "OFFICERS", 0, 9, true, true, nullptr);
    set_category(PERSCAN_PILOTS, "PILOTS", 9, 17, true, true, nullptr);
    set_category(PERSCAN_MEDICS, "MEDICS", 57, 77, true, false, "medic.bmp");
    set_category(PERSCAN_SYSTEM_ENGINEERS, "SYSTEMS ENGINEERS", 17, 37, true, false, "sengineer.bmp");
    set_category(PERSCAN_FLIGHT_ENGINEERS, "FLIGHT ENGINEERS", 37, 57, true, false, "fengineer.bmp");
    set_category(PERSCAN_MARINES, "MARINES", 77, 117, true, false, nullptr);
    set_category(PERSCAN_GUESTS, "GUESTS", 117, 157, true, true, nullptr);
    set_category(PERSCAN_PRISONERS, "PRISONERS", 157, 197, true, false, nullptr);
    set_category(PERSCAN_INTRUDERS, "INTRUDERS", 197, 237, true, false, nullptr);
    set_category(PERSCAN_END_OF_LOG, "END OF LOG", 0, 0, false, false, nullptr);
    perscan.opened = 0;
}

void perscan_open()
{
    perscan.opened = 1;
    perscan.drag = PERSCAN_IDLE;
    perscan.measuring = 1;
    perscan.heading = 0;
    perscan.start_x = perscan.start_y = 0;
    // A category's slots as set up, before an earlier opening cut them.
    static const int ends[PERSCAN_CATEGORIES] = {9, 17, 77, 37, 57, 117, 157, 197, 237, 0};
    // Needed before set_count, which limits the number to end - first: marines cut to 10 end at
    // 87, and without the reset a later quota of 30 would still give 10.
    for (int i = 0; i < PERSCAN_CATEGORIES; ++i) perscan_categories[i].end = ends[i];
    const AssetClass* cls = papi_asset_class(papi);
    // One more than the quota, for the commander in slot 0.
    set_count(PERSCAN_OFFICERS, quota(cls, CREW_OFFICER) + 1, false);
    set_count(PERSCAN_PILOTS, quota(cls, CREW_PILOT), true);
    set_count(PERSCAN_SYSTEM_ENGINEERS, quota(cls, CREW_SYSENG), true);
    set_count(PERSCAN_FLIGHT_ENGINEERS, quota(cls, CREW_FLTENG), true);
    set_count(PERSCAN_MEDICS, quota(cls, CREW_MEDIC), true);
    set_count(PERSCAN_MARINES, quota(cls, CREW_MARINE), true);
    // Guests, prisoners and intruders are not cut, since perscan_draw recounts the active members
    // over the whole slot range each frame.
    set_count(PERSCAN_GUESTS, quota(cls, CREW_GUEST), false);
    set_count(PERSCAN_PRISONERS, quota(cls, CREW_PRISONER), false);
    set_count(PERSCAN_INTRUDERS, 40, false);
}

void perscan_toggle()
{
    const int was_shown = perscan_shown;
    perscan_shown = !perscan_shown;
    // Hiding the list resets it for the next showing. The exit button does not come through here,
    // so a list closed that way returns with its scroll and sizes.
    if (was_shown || !perscan.opened) perscan_open();
}

void perscan_draw()
{
    g2d_begin();
    // Comes before any layout, which skips a category whose count is 0.
    for (int i : {PERSCAN_GUESTS, PERSCAN_PRISONERS, PERSCAN_INTRUDERS}) {
        PerscanCategory& c = perscan_categories[i];
        c.count = active_members(c.first, c.end);
    }

    // The measuring frame ignores the mouse, because the rectangles to test against are only now
    // being laid out.
    if (!perscan.measuring) {
        const bool any_down = (mouse_buttons & 7) != 0;
        if (!any_down) {
            // The button acts on release, wherever the mouse is by then. This frame is still
            // drawn.
            if (perscan.drag == PERSCAN_EXIT_PRESSED) {
                perscan_shown = 0;
                perscan.drag = PERSCAN_IDLE;
            } else {
                // Runs only with no button down, so a selection stays as it is during a drag.
                hover(mouse_x, mouse_y);
            }
        }
        drag_step(mouse_x, mouse_y, (mouse_buttons & 1) != 0);
    }

    // measure may move the start and shorten lists, so the drawing pass has to follow it.
    if (perscan.measuring) measure();
    layout_pass(Pass::Draw);
    perscan.measuring = 0;
    draw_pictures();

    const int top = H() - vu(12) - 1, bottom = H() - 1;
    if (perscan.heading) {
        framed_box(W() / 2, top, W() - 1, bottom);
        g2d_text(msg_lookup("PERSCAN_HEADING"), (W() / 2 + W() - 1) / 2, (top + bottom) / 2, 9, FONT, COLOUR_TEXT, 1);
    }
    const PerscanRect exit = exit_button();
    framed_box(exit.left, exit.top, exit.right, exit.bottom);
    g2d_text(msg_lookup("PERSCAN_EXIT"), (exit.left + exit.right) / 2, (exit.top + exit.bottom) / 2, 9, FONT,
             COLOUR_TEXT, 1);
}

bool perscan_slot_active(int slot)
{
    const CrewMember* m = member_of(slot);
    return m && m->IsActive();
}

namespace {
int nth_with_location(int first, int slots, int n)
{
    for (int slot = first; slot < first + slots; ++slot) {
        const CrewMember* m = member_of(slot);
        // Active members without a location are passed over and do not use up n.
        if (!m || !m->IsActive() || !m->GetLocation()) continue;
        if (n-- == 0) return slot;
    }
    // Also the commander's slot, so the caller has to tell the two apart; hover takes 0 from the
    // pilot look-up as nobody.
    return 0;
}
}  // namespace

int perscan_nth_officer(int n)
{
    return nth_with_location(0, OFFICER_SLOTS, n);
}

int perscan_nth_pilot(int n)
{
    return nth_with_location(9, PILOT_SLOTS, n);
}

void perscan_short_text(const char* text, int screen_w, char* out, int size)
{
    if (size <= 0) return;
    static const char* const shorter[][2] = {
        {"PREP FOR COMBAT", "COMBAT PREP"},     {"READY TO DEPLOY", "READY"},
        {"PERSONNEL QTRS 1", "QUARTERS 1"},     {"PERSONNEL QTRS 2", "QUARTERS 2"},
        {"DETENTION HOLD", "DETENTION"},        {"TROOP DEPLOYMENT BAY", "DEPLOYMENT"},
    };
    if (!text) text = "";
    // Matches the whole text in any letter case, and applies at every screen width.
    for (const auto& s : shorter)
        if (strcasecmp(text, s[0]) == 0) {
            std::snprintf(out, size_t(size), "%s", s[1]);
            return;
        }
    std::snprintf(out, size_t(size), "%s", text);
    if (screen_w >= 1024) return;
    // The search starts at the second character, so a text that begins with the word is left as it
    // is.
    char* corridor = out[0] ? strcasestr(out + 1, "CORRIDOR") : nullptr;
    if (!corridor) return;
    if (screen_w < 800) {
        *corridor = '\0';
        // Drops the spaces before the word too: below 800 pixels, DECK CORRIDOR 3 becomes DECK.
        for (char* end = corridor; end > out && end[-1] == ' ';) *--end = '\0';
        return;
    }
    // The tail is copied first because the print below writes over the same buffer. From 800 to
    // 1023 pixels, DECK CORRIDOR 3 becomes DECK CRDR 3.
    const std::string rest(corridor + 8);
    const size_t at = size_t(corridor - out);
    std::snprintf(corridor, size_t(size) - at, "CRDR%s", rest.c_str());
}
