// Drawing of the pop-up menus: a menu without a submenu in full (fixed
// header, clipped scroll area, scroll bar, anchor marker), a menu with one as
// a one-row strip showing the row chosen in it, with the submenu placed
// beside the strip. Rectangles come from the layout; the drawing only
// recomputes the strips and the scroll-bar geometry.

#include <algorithm>

#include "engine/graphics/displaydevice.h"
#include "vxflight/hud/hud.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"

namespace {

// Walks a chain of open menus from the outermost to the innermost, drawing each parent before its
// child because the child's position is taken from the parent's strip. Strip rectangles are worked
// out once, when a menu first gains a child, and stay in the menu under the collapsed flag until
// it is drawn without a child again. Scroll-bar rectangles and row counts are written back into
// the menu too, so drawing changes the state it reads. Rows of full menus and strips alike go
// through MenuEntry::Draw, which relies on the rectangle already stored in the entry.
constexpr uint32_t AMBER = 0xFFFFC000u;
constexpr uint32_t BAR_LIGHT = 0xFFFFC000u, BAR_MIDDLE = 0xFF916D00u, BAR_DARK = 0xFF523D00u;

// An ARGB word of a stored-palette entry.
uint32_t stored_colour(int index, uint32_t alpha)
{
    // Palette components are held in six bits, so the shifts are two more than the usual 16, 8 and
    // 0 and multiply each by four: 63 becomes 252. A byte above 63 would spill into the
    // neighbouring channel.
    const uint8_t* p = palette_default + index * 3;
    return alpha << 24 | uint32_t(p[0]) << 18 | uint32_t(p[1]) << 10 | uint32_t(p[2]) << 2;
}

// Units belong to a 640 by 480 screen. The multiplication comes first because a small unit divided
// by 640 would truncate to zero; at 1024 pixels wide, 4 units give 4096 / 640 = 6.
int32_t scaled_w(int32_t units) { return units * screen_width / 640; }
int32_t scaled_h(int32_t units) { return units * screen_height / 480; }
int32_t marker_size() { return scaled_w(4); }

void flush_text()
{
    if (g_renderer) g_renderer->FlushText();
}

// A filled box with a one-pixel outline.
void draw_frame(int x0, int y0, int x1, int y1, uint32_t fill, uint32_t outline)
{
    g2d_fill_box(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill, 1);
    const G2dLine sides[4] = {{x0, y0, x0, y1 + 1}, {x0 + 1, y0, x1, y0}, {x0, y1, x1, y1}, {x1, y0 + 1, x1, y1 + 1}};
    g2d_lines_rgb(sides, 4, outline, 1);
}

void marker_left(int x, int y, int colour) { g2d_marker_left(x, y, 0, screen_height, colour, marker_size(), 1); }
void marker_right(int x, int y, int colour) { g2d_marker_right(x, y, 0, screen_height, colour, marker_size(), 1); }
void marker_up(int x, int y, int colour) { g2d_marker_up(x, y, 0, screen_width, colour, marker_size()); }

const MenuEntry* strip_entry(const PopupMenu* m)
{
    if (m->selected) return m->selected;
    return m->used > 0 ? &m->entries[0] : nullptr;
}

// The width of a menu's own strip.
int32_t own_strip_width(const PopupMenu* m)
{
    const MenuEntry* s = m->selected;
    if (!s) return m->right - m->left;
    const char* text = s->text ? s->text : "";
    // A chosen row with columns is measured by the one column the strip shows; an index outside
    // its columns falls back to the plain text.
    if (s->column_count && m->collapsed_column >= 0 && m->collapsed_column < s->column_count)
        text = s->columns[m->collapsed_column];
    return g2d_text_width(s->font, text) + 24;
}

// All strips of a chain share one width, the widest needed, so the ancestors must already have
// theirs. Drawing parents first ensures that.
void compute_strip(PopupMenu* m)
{
    int32_t width = own_strip_width(m);
    for (PopupMenu* a = m->parent; a; a = a->parent) width = std::max(width, a->strip_right - a->strip_left);
    // Ancestors are widened before the child copies its edges from the parent. The anchored side
    // stays put: going from 120 to 150 with menus opening right keeps strip_left and moves
    // strip_right by 30.
    for (PopupMenu* a = m->parent; a; a = a->parent) {
        if (menus_open_right)
            a->strip_right = a->strip_left + width;
        else
            a->strip_left = a->strip_right - width;
    }
    if (!m->parent) {
        if (menus_open_right) {
            m->strip_left = m->left;
            m->strip_right = m->left + width;
        } else {
            m->strip_right = m->right;
            m->strip_left = m->right - width;
        }
        const MenuEntry* e = strip_entry(m);
        m->strip_bottom = m->bottom;
        m->strip_top = m->bottom - 2 - (e ? e->Height() : 0);
    } else {
        // Child strips stack upwards from the root's. With a root strip bottom at 300 and rows 16
        // high, the root's top is 282 and the next strip runs from 277 up to 260.
        m->strip_left = m->parent->strip_left;
        m->strip_right = m->parent->strip_right;
        m->strip_bottom = m->parent->strip_top - 5;
        m->strip_top = m->strip_bottom - (m->used > 0 ? m->entries[0].Height() : 0) - 1;
    }
    m->collapsed = 1;
}

// Puts an expanded submenu beside its parent's strip.
void place_child(const PopupMenu* m, PopupMenu* c)
{
    const int32_t W = screen_width;
    const int32_t mid_x = (m->strip_left + m->strip_right) / 2;
    const int32_t mid_y = (m->strip_top + m->strip_bottom) / 2;
    const int32_t colour = menu_colour_map[90];
    // The height is taken afresh from the strip on each call, so the upward step further down does
    // not add up from frame to frame.
    c->MoveBy(0, m->strip_bottom - c->bottom);
    if (c->top < 0) c->MoveBy(0, -c->top);
    const int32_t up = (c->used > 0 ? c->entries[0].Height() : 0) + 7;
    bool moved_up = false;
    if (menus_open_right) {
        c->MoveBy(m->strip_right + 8 - c->left, 0);
        if (c->right > W - 4) {
            c->MoveBy(0, -up);
            marker_up(mid_x, m->strip_top - 6, colour);
            // Both candidate shifts point left and the larger value is the shorter move, so the
            // right edge lands on W - 5 unless the left edge would pass strip_left - 1 first. With
            // W = 640 and a strip from 500 to 600, a submenu at 608 to 708 moves by -73, to 535 to
            // 635.
            c->MoveBy(std::max(m->strip_left - c->left - 1, (W - 5) - c->right), 0);
            moved_up = true;
        } else {
            marker_right(m->strip_right + 6, mid_y, colour);
        }
    } else {
        c->MoveBy(m->strip_left - 8 - c->right, 0);
        if (c->left < 3) {
            c->MoveBy(0, -up);
            marker_up(mid_x, m->strip_top - 6, colour);
            c->MoveBy(std::min(m->strip_right - c->right, 4 - c->left), 0);
            moved_up = true;
        } else {
            marker_left(m->strip_left - 6, mid_y, colour);
        }
    }
    // A submenu raised above the strip may reach the top of the screen. It is then laid out again
    // from its opening edge, and its bottom goes back level with the strip's.
    if (moved_up && c->top <= 0) {
        c->Layout(menus_open_right ? c->left : c->right, c->top, c->bottom);
        c->MoveBy(0, m->strip_bottom - c->bottom);
    }
}

// Runs after the row loop of draw_full, because the thumb's size and position depend on the
// rows_in_view counted there.
void draw_scroll_bar(PopupMenu* m, int32_t fixed_height)
{
    const int32_t R = PopupMenu::RowHeight();
    const int32_t sbw = scaled_w(14);
    m->bar_left = m->right - sbw + 1;
    m->bar_right = m->right - 3;
    m->up_top = m->top + 1 + fixed_height;
    m->up_bottom = m->top + fixed_height - 1 + sbw;
    m->down_top = m->bottom - 1 - sbw;
    m->down_bottom = m->bottom - 3;
    const int32_t track = m->down_top - m->up_bottom - 2;
    // The thumb takes the same share of the track as the visible rows take of the scrolled ones: a
    // track of 150 with 10 of 30 rows in view gives 50. Scrolled down 10 rows of the possible 20,
    // it starts 100 * 10 / 20 = 50 below the top of the track. Both divisors are tested for zero.
    const int32_t t = m->scroll_rows > 0 ? track * m->rows_in_view / m->scroll_rows : track;
    const int32_t span = m->scroll_rows - m->rows_in_view;
    m->thumb_top = m->up_bottom + 1 + (span > 0 ? (track - t) * (m->scroll_px / R) / span : 0);
    m->thumb_bottom = m->thumb_top + 1 + t;

    // The background goes first, as the parts are painted over it. bar_part counts from the top: 1
    // the up button, 2 the track above the thumb, 3 the thumb, 4 the track below it, 5 the down
    // button.
    draw_frame(m->bar_left - 1, m->up_top - 1, m->bar_right + 1, m->down_bottom + 1, BAR_MIDDLE, BAR_DARK);
    if (m->bar_part == 2) draw_frame(m->bar_left, m->up_bottom + 1, m->bar_right, m->thumb_top - 1, BAR_MIDDLE, BAR_DARK);
    if (m->bar_part == 4)
        draw_frame(m->bar_left, m->thumb_bottom + 1, m->bar_right, m->down_top - 1, BAR_MIDDLE, BAR_DARK);
    draw_frame(m->bar_left, m->up_top, m->bar_right, m->up_bottom, BAR_MIDDLE, m->bar_part == 1 ? BAR_DARK : BAR_LIGHT);
    draw_frame(m->bar_left, m->thumb_top, m->bar_right, m->thumb_bottom, BAR_MIDDLE,
               m->bar_part == 3 ? BAR_DARK : BAR_LIGHT);
    draw_frame(m->bar_left, m->down_top, m->bar_right, m->down_bottom, BAR_MIDDLE,
               m->bar_part == 5 ? BAR_DARK : BAR_LIGHT);
    const int32_t s = marker_size();
    const int32_t cx = (m->bar_left + m->bar_right) / 2;
    g2d_marker_up(cx, (m->up_top + m->up_bottom) / 2 - s / 2, 0, screen_width, m->bar_part == 1 ? 7 : 0, s);
    g2d_marker_down(cx, (m->down_top + m->down_bottom) / 2 + s / 2, 0, screen_width, m->bar_part == 5 ? 7 : 0, s);
}

void draw_full(PopupMenu* m)
{
    const int32_t R = PopupMenu::RowHeight();
    int32_t h = m->used;
    for (int32_t i = 0; i < m->used; ++i)
        if (m->entries[i].kind == MENU_SEPARATOR) {
            h = i;
            break;
        }
    // A header that would leave too few rows to scroll is given up, and just the first row stays
    // fixed. With a separator at index 2, three rows are normally fixed; with visible_rows at 5, 5
    // - 4 is less than 2 and one is.
    if (m->scrolling && m->visible_rows - 4 < h) h = 0;
    // The extra one takes in the separator itself. Without a separator h equals used, and the
    // minimum keeps the count inside the menu.
    m->fixed_rows = std::min(h + 1, m->used);
    m->scroll_rows = m->used - m->fixed_rows;
    m->rows_in_view = 0;
    int32_t fixed_height = 0;
    for (int32_t i = 0; i < m->fixed_rows; ++i) {
        m->entries[i].Draw(-1);
        fixed_height += m->entries[i].Height();
    }

    G2dClip saved;
    hud_clip_save(&saved);
    if (m->scrolling) g2d_set_clip(m->left, m->top + 1 + fixed_height, m->right, m->bottom);
    int32_t drawn = m->fixed_rows;
    // Rows past the visible count are drawn as well, so one cut by the lower edge still shows its
    // upper part. With 10 visible and 3 fixed, nine rows are drawn but rows_in_view ends at 7.
    for (int32_t i = m->fixed_rows + m->scroll_px / R; i < m->used && drawn <= m->visible_rows + 1; ++i) {
        m->entries[i].Draw(-1);
        if (drawn + 1 <= m->visible_rows) ++m->rows_in_view;
        ++drawn;
    }
    hud_clip_restore(&saved);

    if (m->scrolling) draw_scroll_bar(m, fixed_height);
    flush_text();
    if (!m->parent && m->show_anchor && m->used > 0) {
        const int32_t y = m->bottom - m->entries[m->used - 1].Height() / 2 - 1;
        if (menus_open_right)
            marker_right(m->left - 2, y, menu_colour_map[90]);
        else
            marker_left(m->right + 2, y, menu_colour_map[90]);
    }
}

void draw_collapsed(PopupMenu* m)
{
    if (!m->collapsed) {
        compute_strip(m);
        menu_current = m;
    }
    if (const MenuEntry* e = strip_entry(m)) {
        // The row is copied so that the strip's rectangle does not overwrite the one it has in the
        // menu's own layout.
        MenuEntry strip = *e;
        strip.left = m->strip_left;
        strip.top = m->strip_top;
        strip.right = m->strip_right;
        strip.bottom = m->strip_bottom;
        strip.Draw(strip.column_count ? m->collapsed_column : -1);
    }
    const int32_t colour = menu_colour_map[90];
    const int32_t mid_y = (m->strip_top + m->strip_bottom) / 2;
    if (!m->parent) {
        if (menus_open_right)
            marker_right(m->strip_left - 2, mid_y, colour);
        else
            marker_left(m->strip_right + 2, mid_y, colour);
    } else {
        marker_up((m->strip_left + m->strip_right) / 2, m->strip_bottom, colour);
    }
    flush_text();
    if (!m->child->collapsed) place_child(m, m->child);
}

}  // namespace

void MenuEntry::Draw(int32_t column) const
{
    const PopupMenu* m = owner;
    const uint32_t fill_a0 = stored_colour(20, 0xA0), fill_8c = stored_colour(20, 0x8C);
    g2d_fill_box(left, top, right, bottom, fill_a0, 1);
    const G2dLine outline[4] = {{left - 1, top, right, top}, {right, top, right, bottom}, {left, bottom, right, bottom},
                                {left, top, left, bottom}};
    g2d_lines_rgb(outline, 4, AMBER, 1);
    g2d_fill_box(left, top, right, bottom, fill_8c, 1);
    if (kind == MENU_SEPARATOR || kind == MENU_FREE) return;

    const int32_t ink = kind == MENU_TITLE ? 15 : menu_colour_map[uint8_t(colour)];
    const int32_t y = (top + bottom) / 2 + 1;
    // Menus opening left need the wider indent because their submenu arrow stands at the left
    // edge.
    const int32_t indent = menus_open_right ? 6 : 12;
    if (!column_count || !columns) {
        g2d_text(text ? text : "", left + indent, y, 1, font, ink, 1);
    } else if (column >= 0) {
        // A column index past the row's last column draws no text.
        if (column < column_count) g2d_text(columns[column], left + indent, y, 1, font, ink, 1);
    } else {
        for (int32_t i = 0; i < column_count; ++i) {
            const int32_t x = m && m->column_x && i <= m->max_columns ? m->column_x[i] : indent;
            g2d_text(columns[i], left + x, y, 1, font, ink, 1);
        }
    }
    const int32_t sbw = m ? m->ScrollBarWidth() : 0;
    if (submenu && m && !m->collapsed) {
        const int32_t ay = top - 3 + scaled_w(18) / 2;
        if (menus_open_right)
            marker_right(right - 2 - sbw, ay, ink);
        else
            marker_left(left + 2, ay, ink);
    }
    if (checkable || checked) {
        const int32_t h = bottom - top;
        // The tick box is a square as high as the row, kept clear of the scroll bar. With right at
        // 200, a row height of 16, no bar and an inset of 2, it spans 184 to 196.
        const int32_t x0 = right - 2 - sbw - h, i = scaled_h(2);
        g2d_rect(x0 + i, top + i, x0 + h - i, bottom - i, ink, 1);
        if (checked) {
            g2d_line(x0 + i, top + i, x0 + h - i, bottom - i, menu_colour_map[15], 1);
            g2d_line(x0 + i, bottom - i, x0 + h - i, top + i, menu_colour_map[15], 1);
        }
    }
}

void menu_draw(PopupMenu* menu)
{
    if (!menu) return;
    // Menu text shows even while other 2-D text is switched off.
    const uint8_t hidden = diag_disable_font_display;
    diag_disable_font_display = 0;
    if (menu->child) {
        draw_collapsed(menu);
    } else {
        menu->collapsed = 0;
        draw_full(menu);
    }
    diag_disable_font_display = hidden;
    if (menu->child) menu_draw(menu->child);
}
