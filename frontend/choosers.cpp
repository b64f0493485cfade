// The drop-down list, the list box and the tree list box.

#include "frontend/choosers.h"

#include <algorithm>

#include "engine/graphics/displaydevice.h"
#include "frontend/dispatcher.h"
#include "frontend/fehost.h"
#include "frontend/logistix.h"
#include "frontend/texts.h"
#include "frontend/hotspot.h"

namespace {

// Runs the front end's modal choosers: a drop-down made of prepared pictures, a text list that
// breaks into columns, and a scrolling list whose items can open child lists. Each saves the
// screen beneath it, follows the mouse until a button is pressed or the pointer leaves its bounds,
// then restores the screen and returns an index, or -1 for no choice. picture_list_choose builds
// one plain and one lit picture of the whole list and passes them to drop_down_list. The two text
// lists share ListFrame for layout and drawing, and chooser_close for the ending.
constexpr int CHOOSER_SLEEP_MS = 20;
// Limits on the non-empty entries a list shows; those beyond the limit are left out.
constexpr int LIST_BOX_MAX = 256, TREE_LIST_MAX = 254;
// The front-end area.
constexpr int SCREEN_AREA_WIDTH = 640, SCREEN_AREA_HEIGHT = 480;

// Without a renderer both measures are 0. The choosers add 2 to the height and 20 to a fitted
// width, so their layout still has sizes above zero.
int text_width(const char* t) { return g_renderer ? g_renderer->GetTextWidth(t, -1) : 0; }
int text_height(const char* t) { return g_renderer ? g_renderer->GetTextHeight(t, -1) : 0; }

// The box of the list and tree choosers: frame corners, blank rows, texts
// and the frame lines. One column is `width` + 2 pixels wide; rows start
// below a band of twice the corner height.
struct ListFrame {
    int top = 0, left = 0;
    int item_height = 0, width = 0;
    int corner = 0;         // corner height
    BitmapHandle blank;     // one blank row, item height x (width - 2)

    // With top 50 and corner 8 the first row starts at 66. A band of the same height lies below
    // the rows, which is why the box heights contain four corners.
    int rows_top() const { return top + 2 * corner; }
    // The step is one less than a column's full width, so neighbours share a frame line. With left
    // 100 and width 80, column 0 covers 100 to 181 and column 1 starts at 181.
    int column_left(int c) const { return left + (width + 1) * c; }
    void blank_rows(int x, int y, int height)
    {
        // Tiles the blank row downwards and cuts the last piece: a height of 32 with rows of 20
        // takes 20, then 12. item_height must be above zero or the loop would not advance.
        for (int done = 0; done < height; done += item_height)
            blit_bitmap_part(&blank, 0, 0, std::min(item_height, height - done), blank.width, y + done, x + 1,
                             false);
    }
    void draw_column(int c, int rows)
    {
        const int x = column_left(c);
        const int bottom = rows_top() + rows * item_height;
        // Only the bands above and below the rows are blanked here; the rows get their background
        // from draw_item. The corners come after the bands, which would otherwise cover them.
        blank_rows(x, top, 2 * corner);
        blank_rows(x, bottom, 2 * corner);
        const BitmapHandle& tl = corner_pictures[0];
        const BitmapHandle& tr = corner_pictures[1];
        const BitmapHandle& bl = corner_pictures[2];
        const BitmapHandle& br = corner_pictures[3];
        // right and low are the last pixels inside the frame, not one past it, hence the + 1
        // wherever a corner's size is subtracted.
        const int right = x + width + 1, low = bottom + 2 * corner - 1;
        blit_bitmap(&tl, top, x, true);
        blit_bitmap(&tr, top, right + 1 - tr.width, true);
        blit_bitmap(&bl, low + 1 - bl.height, x, true);
        blit_bitmap(&br, low + 1 - br.height, right + 1 - br.width, true);
        if (!g_renderer) return;
        g_renderer->DrawLine2D(float(x + tl.width), float(top), float(right + 1 - tr.width), float(top),
                               LIST_FRAME_COLOUR);
        g_renderer->DrawLine2D(float(x + bl.width), float(low), float(right + 1 - br.width), float(low),
                               LIST_FRAME_COLOUR);
        g_renderer->DrawLine2D(float(x), float(top + tl.height), float(x), float(low + 1 - bl.height),
                               LIST_FRAME_COLOUR);
        g_renderer->DrawLine2D(float(right), float(top + tr.height), float(right), float(low + 1 - br.height),
                               LIST_FRAME_COLOUR);
    }
    void draw_item(int column, int row, const char* text, uint32_t colour)
    {
        const int x = column_left(column), y = rows_top() + row * item_height;
        // The blank row covers the earlier text, so the same call draws an item and later
        // recolours it. A null text leaves the row empty.
        blit_bitmap(&blank, y, x + 1, false);
        if (text) text_out(text, x + 10, y, colour, 0, 0);
    }
};

// The common end of the list choosers.
void chooser_close(BitmapHandle& saved, int top, int left, ListFrame& frame)
{
    // Waiting first keeps the closing click from reaching whatever reads the mouse next.
    wait_buttons_released();
    // Flushed before the saved screen goes back, so that the list's text does not end up on top of
    // it.
    if (g_renderer) g_renderer->FlushText();
    blit_bitmap(&saved, top, left, false);
    free_bitmap(&saved);
    free_bitmap(&frame.blank);
    fe_host.present();
}

int corner_height()
{
    const int h = corner_pictures[0].height;   // a packed field: copied, never bound by reference
    return std::max(0, h);
}

}  // namespace

// Blocks until no button is down; the mouse position read on the way is not used.
void wait_buttons_released()
{
    int x, y;
    for (;;) {
        read_mouse(&x, &y);
        if (!fe_host.buttons()) return;
        fe_host.sleep_ms(CHOOSER_SLEEP_MS);
    }
}

int picture_list_choose(const BitmapHandle* const* plain, const BitmapHandle* const* lit, int count, int top,
                        int left)
{
    int height = 0, width = 0;
    // Plain and lit pictures are measured together, so every row has room for either state.
    for (int i = 0; i < count; ++i)
        for (const BitmapHandle* b : {plain[i], lit[i]}) {
            height = std::max(height, int(b->height));
            width = std::max(width, int(b->width));
        }
    const int step = height + 1;
    // The list ends at the screen's edges: the screen under it is copied
    // before it opens, and a copy reaching past an edge would fail.
    width = std::min(width, SCREEN_AREA_WIDTH - left);
    // With pictures 30 high the step is 31. Ten items at top 300 would need 310 rows but get 180:
    // five full items and the upper 25 rows of the sixth.
    const int list_rows = std::min(step * count, SCREEN_AREA_HEIGHT - top);
    // Checked after the clipping, so a list that starts beyond the right or lower edge is refused
    // before any bitmap is created.
    if (count <= 0 || height <= 0 || width <= 0 || list_rows <= 0 || top < 0 || left < 0) return -1;
    BitmapHandle lists[2];
    for (int state = 0; state < 2; ++state) {
        create_bitmap(&lists[state], nullptr, list_rows, width);
        for (int i = 0; i < count && i * step < list_rows; ++i) {
            const BitmapHandle* b = state ? lit[i] : plain[i];
            blit_into_bitmap(&lists[state], b, 0, 0, std::min(int(b->height), list_rows - i * step),
                             std::min(int(b->width), width), i * step, 0, false);
        }
    }
    const int list_height = lists[0].height, list_width = lists[0].width;
    // The pointer may stray about 5 pixels above or left of the list and 10 below or right of it
    // before the list closes.
    const int chosen = drop_down_list(lists, top, left, count, 0, step, top - 5, left - 5, list_height + top + 10,
                                      list_width + left + 10);
    // drop_down_list only borrows the two pictures, so they are freed here once it has returned.
    for (BitmapHandle& b : lists) free_bitmap(&b);
    return chosen >= 0 && chosen < count ? chosen : -1;
}

// pictures[0] is the whole list plain and pictures[1] the whole list lit; highlighting copies one
// item's strip from the second. first_offset is the height above the first item.
int drop_down_list(const BitmapHandle* pictures, int top, int left, int count, int first_offset, int item_height,
                   int bound_top, int bound_left, int bound_bottom, int bound_right)
{
    const BitmapHandle& closed = pictures[0];
    const BitmapHandle& lit = pictures[1];
    fe_play("fe04.wav");
    BitmapHandle saved;
    grab_screen(&saved, top, left, closed.height, closed.width);
    int x = 0, y = 0;
    int result = -1;
    bool shut = false;
    // Unrolls one row per millisecond from the bottom of the picture.
    double progress = 4.0;
    uint32_t last = fe_host.time_ms();
    while (progress < double(closed.height)) {
        blit_bitmap(&saved, top, left, false);
        const int k = int(progress);
        // Shows the lowest k rows at the top edge, so the list seems to slide down. With a height
        // of 100 and k at 30, rows 70 to 99 are drawn.
        blit_bitmap_part(&closed, closed.height - k, 0, k, closed.width, top, left, true);
        read_mouse(&x, &y);
        flash_text_tick();
        fe_host.present();
        if (!point_in_rect(y, x, bound_top, bound_left, bound_bottom, bound_right)) {
            shut = true;
            break;
        }
        const uint32_t now = fe_host.time_ms();
        // Adds the time that has passed, so the speed does not depend on the frame rate. The
        // unsigned difference stays right when the clock wraps.
        progress += double(now - last);
        last = now;
    }
    // The unrolling stops short of a full-height frame, so the complete picture is drawn once
    // here, unless the pointer has already left.
    blit_bitmap(&saved, top, left, false);
    if (!shut) blit_bitmap(&closed, top, left, true);
    int highlighted = -1;
    // The tests on count and item_height protect the division and the clamp below, whose upper
    // limit must not be under its lower one.
    while (!shut && count > 0 && item_height > 0) {
        read_mouse(&x, &y);
        fe_host.present();
        flash_text_tick();
        if (!point_in_rect(y, x, bound_top, bound_left, bound_bottom, bound_right)) break;
        int index = (y - top - first_offset) / item_height;
        // With top 100, offset 4 and items 20 high, y 150 gives 46 / 20 = 2. Positions in the
        // margin fall to the first or last item.
        index = std::clamp(index, 0, count - 1);
        if (index != highlighted) {
            if (highlighted >= 0) {
                const int row = first_offset + highlighted * item_height;
                // The saved screen goes back under the strip before the plain picture, so nothing
                // of the lit strip shows through.
                blit_bitmap_part(&saved, row, 0, item_height, closed.width, top + row, left, false);
                blit_bitmap_part(&closed, row, 0, item_height, closed.width, top + row, left, true);
            }
            fe_play("fe01.wav");
            const int row = first_offset + index * item_height;
            blit_bitmap_part(&lit, row, 0, item_height, lit.width, top + row, left, true);
            highlighted = index;
        }
        // Tested after the highlight is updated, so the result is the item now under the pointer.
        if (fe_host.buttons()) {
            result = highlighted;
            break;
        }
        fe_host.sleep_ms(CHOOSER_SLEEP_MS);
    }
    blit_bitmap(&saved, top, left, false);
    free_bitmap(&saved);
    wait_buttons_released();
    return result;
}

// Returns an index into texts, not a row number. Empty and null texts are skipped: of "A", "", "B"
// the second row shown returns 2.
int list_box(const char* const* texts, int count, int top, int left, int align, int width)
{
    std::vector<int> shown;
    for (int i = 0; i < count && int(shown.size()) < LIST_BOX_MAX; ++i)
        if (texts[i] && texts[i][0]) shown.push_back(i);
    if (shown.empty()) return -1;
    ListFrame f;
    // The first shown text sets the height of all rows.
    f.item_height = text_height(texts[shown[0]]) + 2;
    f.width = width;
    if (width == -1) {
        int widest = 0;
        for (int i : shown) widest = std::max(widest, text_width(texts[i]));
        // Leaves 10 pixels on either side of the widest text, as draw_item starts writing 10
        // pixels in.
        f.width = widest + 20;
    }
    f.corner = corner_height();
    const int items = int(shown.size());
    int rows = items, columns = 1;
    if (top + items * f.item_height + 4 * f.corner > 480) {
        // With top 100, rows of 20, corner 5 and 30 items, one column would reach 720. The space
        // left gives 360 / 20 = 18 rows, and 30 / 18 + 1 makes 2 columns.
        rows = std::max(1, (480 - top - 4 * f.corner) / std::max(1, f.item_height));
        columns = items / rows + 1;
    }
    // With align 1 the given left is the box's right-hand edge. The moved value is used from here
    // on, also for restoring the screen.
    if (align == 1) left -= (f.width + 2) * columns;
    f.top = top;
    f.left = left;
    create_bitmap(&f.blank, nullptr, f.item_height, f.width - 2);
    BitmapHandle saved;
    const int box_height = rows * f.item_height + 4 * f.corner, box_width = (f.width + 2) * columns;
    grab_screen(&saved, top, left, box_height, box_width);
    for (int c = 0; c < columns; ++c) {
        f.draw_column(c, rows);
        for (int r = 0; r < rows; ++r) {
            // Items run down each column before the next one starts.
            const int item = c * rows + r;
            if (item < items) f.draw_item(c, r, texts[shown[size_t(item)]], TEXT_GREY);
        }
    }
    fe_host.present();
    // The click that opened the list may still be held; without this wait it would choose an item
    // at once.
    wait_buttons_released();
    const int lowest = f.rows_top() + rows * f.item_height - 1;
    int cell_row = -1, cell_column = -1, highlighted = -1, result = -1;
    for (;;) {
        int x, y;
        read_mouse(&x, &y);
        flash_text_tick();
        if (!point_in_rect(y, x, top, left, lowest, left + (f.width + 1) * columns)) break;
        const int r = std::clamp((y - f.rows_top()) / std::max(1, f.item_height), 0, rows - 1);
        const int c = std::clamp((x - left) / (f.width + 1), 0, columns - 1);
        // Draws only when the pointer enters another cell, so the sound plays once for each item
        // reached.
        if (r != cell_row || c != cell_column) {
            if (highlighted >= 0)
                f.draw_item(cell_column, cell_row, texts[shown[size_t(highlighted)]], TEXT_GREY);
            cell_row = r;
            cell_column = c;
            const int item = c * rows + r;
            // The last column may have cells without an item; there nothing is lit, and a click
            // returns -1.
            highlighted = item < items ? item : -1;
            if (highlighted >= 0) {
                fe_play("fe01.wav");
                f.draw_item(c, r, texts[shown[size_t(highlighted)]], TEXT_YELLOW);
            }
            fe_host.present();
        }
        if (fe_host.buttons()) {
            result = highlighted >= 0 ? shown[size_t(highlighted)] : -1;
            break;
        }
        fe_host.sleep_ms(CHOOSER_SLEEP_MS);
    }
    chooser_close(saved, top, left, f);
    return result;
}

// Calls itself for child lists. The items are not const because a choice made in a child list is
// recorded in its parent's chosen field.
int tree_list_box(std::vector<ListItem>& items, int visible_rows, int top, int left, int align, int width)
{
    std::vector<int> shown;
    for (int i = 0; i < int(items.size()) && int(shown.size()) < TREE_LIST_MAX; ++i)
        if (!items[size_t(i)].name.empty()) shown.push_back(i);
    if (shown.empty()) return -1;
    auto name_of = [&](int position) { return items[size_t(shown[size_t(position)])].name.c_str(); };
    ListFrame f;
    f.item_height = text_height(name_of(0)) + 2;
    f.width = width;
    if (width == -1) {
        int widest = 0;
        for (int p = 0; p < int(shown.size()); ++p) widest = std::max(widest, text_width(name_of(p)));
        f.width = widest + 20;
    }
    f.corner = corner_height();
    int rows = visible_rows;
    while (rows > 1 && top + rows * f.item_height + 4 * f.corner > 480) --rows;
    // No more rows than there are names, but at least one, so the clamp on the row further down
    // has a valid range.
    rows = std::max(1, std::min(rows, int(shown.size())));
    if (align == 1) left -= f.width + 2;
    f.top = top;
    f.left = left;
    create_bitmap(&f.blank, nullptr, f.item_height, f.width - 2);
    BitmapHandle saved;
    // The two extra rows hold the scroll arrows.
    const int box_height = (rows + 2) * f.item_height + 4 * f.corner, box_width = f.width + 2;
    grab_screen(&saved, top, left, box_height, box_width);
    // Rows of the frame: the up arrow, the items, the down arrow.
    const int up_row = 0, down_row = rows + 1;
    // Both are positions in shown, not screen rows, so the highlight stays with its item while the
    // list scrolls.
    int first = 0, highlighted = -1;
    auto draw_box = [&] {
        f.draw_column(0, rows + 2);
        // Null texts give the arrow rows a background before the arrows are drawn.
        f.draw_item(0, up_row, nullptr, 0);
        f.draw_item(0, down_row, nullptr, 0);
        const BitmapHandle& up = arrow_pictures[0][1];
        const BitmapHandle& down = arrow_pictures[1][1];
        const int centre = left + 1 + f.width / 2;
        blit_bitmap(&up, f.rows_top() + up_row * f.item_height, centre - up.width / 2, true);
        blit_bitmap(&down, f.rows_top() + down_row * f.item_height, centre - down.width / 2, true);
        for (int r = 0; r < rows && first + r < int(shown.size()); ++r)
            f.draw_item(0, r + 1, name_of(first + r), first + r == highlighted ? TEXT_YELLOW : TEXT_GREY);
        fe_host.present();
    };
    draw_box();
    // Set after each scroll so that the next pass over an arrow only clears it. The list thus
    // moves on every second pass, at least 40 ms apart.
    bool skip_scroll = false;
    int result = -1;
    for (;;) {
        fe_host.sleep_ms(CHOOSER_SLEEP_MS);
        int x, y;
        read_mouse(&x, &y);
        flash_text_tick();
        if (!point_in_rect(y, x, top - 10, left - 10, top + box_height - 1 + 10, left + box_width - 1 + 10)) break;
        const int row = (y - f.rows_top()) / std::max(1, f.item_height);
        // The test on y is needed because division rounds towards zero: 5 pixels above the rows,
        // -5 / 20 is 0 and would count as the up arrow.
        if (y >= f.rows_top() && (row == up_row || row == down_row)) {
            if (skip_scroll) {
                skip_scroll = false;
            } else if (row == up_row && first > 0) {
                --first;
                skip_scroll = true;
                draw_box();
            } else if (row == down_row && first + rows < int(shown.size())) {
                ++first;
                skip_scroll = true;
                draw_box();
            }
            // Skips the button test, so a click on an arrow row neither chooses nor closes.
            continue;
        }
        const int r = std::clamp(row - 1, 0, rows - 1);
        const int position = first + r < int(shown.size()) ? first + r : -1;
        if (position != highlighted) {
            highlighted = position;
            if (position >= 0) fe_play("fe01.wav");
            draw_box();
            // The max only keeps the index valid when position is -1; the item is not used in that
            // case.
            ListItem& item = items[size_t(shown[size_t(std::max(position, 0))])];
            if (position >= 0 && item.has_children) {
                // The child opens when the pointer reaches the item, without a click. A button
                // still held would otherwise choose in it at once.
                wait_buttons_released();
                const int chosen =
                    tree_list_box(item.children, 10, f.rows_top() + (r + 1) * f.item_height, left + 10, 0, -1);
                // A choice in the child closes this list as well. If the child was left without
                // one, this list goes on, and the child opens again only after the highlight has
                // moved elsewhere and back.
                if (chosen >= 0) {
                    item.chosen = chosen;
                    result = position;
                    break;
                }
            }
        }
        if (fe_host.buttons()) {
            result = highlighted >= 0 ? shown[size_t(highlighted)] : -1;
            break;
        }
    }
    // A child has already restored its own part of the screen by now, so nested lists come off in
    // reverse order.
    chooser_close(saved, top, left, f);
    return result;
}
