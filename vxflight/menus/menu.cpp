// The pop-up menu widget: the one chain of open menus, entries filled from
// one marked-up text, layout beside the opening point, mouse routing with the
// scroll bar, and the per-frame run that fires a choice on the press of
// button 1. Drawing lives in menu_draw.cpp, the palette in menu_palette.cpp;
// what a choice does belongs to the menu functions (vxmenus and the menus
// built on it).

#include "vxflight/menus/menu.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"

int32_t menu_watched_mode = -1;

// Head of the chain: each menu owns its child, so deleting the root deletes every open menu.
PopupMenu* menu_root = nullptr;
// The menu whose HandleMouse runs each frame. A new menu takes this place, and a press inside
// another menu of the chain gives it to that one.
PopupMenu* menu_current = nullptr;
// Raised by the root menu alone, so a root with two submenus still counts as one.
int32_t pause_count = 0;
int32_t open_menu_count = 0;
bool menus_open_right = false;
// Set once button 1 is seen up and cleared when a menu opens or a choice fires, so one long press
// can't fire twice.
bool menu_armed = false;
int32_t menu_mouse_x = 0, menu_mouse_y = 0, menu_mouse_buttons = 0;
int32_t menu_prev_buttons = 0;
// A menu shown for one frame: menu_run_frame draws it and then deletes it.
PopupMenu* menu_transient = nullptr;

namespace {

// Runs of colour codes and the palette index each run shows.
constexpr uint8_t colour_map_entry(int code)
{
    if (code <= 1) return 0;
    if (code <= 15) {
        // Read only for codes 2 to 15, since 0 and 1 have returned above; code 4 gives 79.
        constexpr uint8_t low[16] = {0, 0, 103, 3, 79, 5, 127, 7, 7, 9, 10, 3, 79, 5, 90, 15};
        return low[code];
    }
    if (code < 64) return 7;
    if (code < 80) return 79;
    if (code < 96) return 90;
    if (code < 104) return 103;
    if (code < 112) return 9;
    if (code < 128) return 127;
    if (code < 144) return 7;
    if (code < 160) return 15;
    return 7;
}

// Filled by a constexpr constructor, so the table is complete at compile time and needs no
// start-up call.
struct ColourMap {
    uint8_t v[256];
    constexpr ColourMap() : v()
    {
        for (int i = 0; i < 256; ++i) v[i] = colour_map_entry(i);
    }
};
constexpr ColourMap colour_map;

void* checked_alloc(size_t bytes, int line)
{
    // malloc(0) may return null; asking for at least one byte makes null mean failure only.
    void* p = std::malloc(bytes ? bytes : 1);
    if (!p) alloc_failed("Menu", line);
    return p;
}

char* copy_text(const char* text, size_t n, int line)
{
    // One byte more than n for the terminator; the source needs no terminator at n.
    char* p = static_cast<char*>(checked_alloc(n + 1, line));
    std::memcpy(p, text, n);
    p[n] = 0;
    return p;
}

void upper_case(char* s)
{
    for (; *s; ++s)
        if (*s >= 'a' && *s <= 'z') *s = char(*s - 'a' + 'A');
}

// Cuts the text at the first '@', '*' and '~' in that order; returns the
// three flags.
void cut_markers(char* s, uint8_t* submenu, uint8_t* checked, uint8_t* checkable)
{
    // The order matters. "FUEL~*@" loses '@', then '*', then '~', and sets all three flags. In
    // "FUEL@*" the cut at '@' removes the '*' as well, so checked stays unset.
    if (char* p = std::strchr(s, '@')) {
        *p = 0;
        if (submenu) *submenu = 1;
    }
    if (char* p = std::strchr(s, '*')) {
        *p = 0;
        if (checked) *checked = 1;
    }
    if (char* p = std::strchr(s, '~')) {
        *p = 0;
        if (checkable) *checkable = 1;
    }
}

void free_entry(MenuEntry& e)
{
    std::free(e.text);
    // The column pointers and their texts share one block, so a single free releases both.
    std::free(e.columns);
    e.text = nullptr;
    e.columns = nullptr;
}

void init_entry(MenuEntry& e, int32_t flags)
{
    // Also nulls the pointers, so free_entry can run on a record that was never filled.
    std::memset(&e, 0, sizeof e);
    e.flags = flags;
    e.font = 2;
}

// Units are those of a 640 by 480 screen. Multiplying first keeps precision: 14 units on a 1024
// wide screen give 14336 / 640 = 22.
int32_t scaled_w(int32_t units) { return units * screen_width / 640; }
int32_t scaled_h(int32_t units) { return units * screen_height / 480; }

}  // namespace

const uint8_t menu_colour_map[256] = {
#define R8(i) colour_map.v[i], colour_map.v[i + 1], colour_map.v[i + 2], colour_map.v[i + 3], \
              colour_map.v[i + 4], colour_map.v[i + 5], colour_map.v[i + 6], colour_map.v[i + 7]
#define R32(i) R8(i), R8(i + 8), R8(i + 16), R8(i + 24)
    R32(0), R32(32), R32(64), R32(96), R32(128), R32(160), R32(192), R32(224),
#undef R32
#undef R8
};

// --- entries ---------------------------------------------------------------------------------

void MenuEntry::Set(PopupMenu* menu, int32_t new_kind, const char* piece, int32_t new_item, bool raw)
{
    owner = menu;
    kind = new_kind;
    item = new_item;
    colour = flags ? 90 : 15;
    if (!piece) piece = "";
    const size_t n = std::strlen(piece);
    // The prefix is byte 27, 'c' and a colour byte. It counts only when text follows: a piece of
    // exactly three bytes stays as text.
    if (n > 3 && uint8_t(piece[0]) == 27 && piece[1] == 'c') {
        colour = uint8_t(piece[2]);
        piece += 3;
    }
    text = copy_text(piece, std::strlen(piece), __LINE__);
    if (!(flags & 2)) upper_case(text);
    // Runs before the tabs are counted, so tabs behind a marker add no column.
    if (!raw) cut_markers(text, &submenu, &checked, &checkable);
    int32_t tabs = 0;
    // One tab means two columns; without a tab, columns stays null and column_count is left as it
    // was.
    for (const char* p = text; *p; ++p) tabs += *p == '\t';
    if (tabs > 0) {
        column_count = tabs + 1;
        // The block holds the pointers and then the columns' own copy of the
        // text after the prefix.
        const size_t len = std::strlen(piece);
        const size_t head = sizeof(char*) * size_t(column_count);
        char* block = static_cast<char*>(checked_alloc(head + len + 1, __LINE__));
        columns = reinterpret_cast<char**>(block);
        char* copy = block + head;
        // Copied from the piece, not from text, so this copy still has its markers and its lower
        // case. The markers are cut below and Layout does the upper-casing.
        std::memcpy(copy, piece, len + 1);
        int32_t c = 0;
        columns[c++] = copy;
        // Stops at column_count because the copy may hold more tabs than the cut text. "A\tB@\tC"
        // counts one tab, giving the columns "A" and "B@\tC"; cutting the markers then leaves "B".
        for (char* p = copy; *p && c < column_count; ++p)
            if (*p == '\t') {
                *p = 0;
                columns[c++] = p + 1;
            }
        for (; c < column_count; ++c) columns[c] = copy + len;
        if (!raw)
            for (int32_t i = 0; i < column_count; ++i) cut_markers(columns[i], nullptr, nullptr, nullptr);
    }
    // The first selectable entry added becomes the selection; later ones don't displace it.
    if (Selectable() && menu && !menu->selected) menu->selected = this;
}

void MenuEntry::Select()
{
    if (owner) owner->selected = this;
}

int32_t MenuEntry::Height() const
{
    // Relies on the kinds from MENU_TITLE to MENU_SEPARATOR being numbered without foreign kinds
    // between them; a free record takes no height.
    if (kind < MENU_TITLE || kind > MENU_SEPARATOR) return 0;
    const int32_t h = PopupMenu::RowHeight();
    return flags == 3 && font == 3 ? 2 * h : h;
}

int32_t MenuEntry::Width() const
{
    if (kind != MENU_TITLE && kind != MENU_ITEM) return 0;
    // A checkable entry reserves 24 units beside its text instead of 12.
    return g2d_text_width(font, text ? text : "") + scaled_w(checkable ? 24 : 12);
}

// --- the chain -----------------------------------------------------------------------------

PopupMenu::PopupMenu(int32_t menu_flags) : flags(menu_flags)
{
    // The first menu becomes the root and raises the pause and open counts. A later one is hung
    // below the deepest menu, whichever menu is current.
    if (!menu_root) {
        menu_root = this;
        ++pause_count;
        ++open_menu_count;
    } else {
        PopupMenu* last = menu_root;
        while (last->child) last = last->child;
        last->child = this;
        parent = last;
    }
    menu_current = this;
    menu_armed = false;
}

PopupMenu::~PopupMenu()
{
    // The child goes first. Its destructor clears this menu's child pointer and, if it was
    // current, hands menu_current up to this menu, which the next line passes on to its own
    // parent.
    if (child) delete child;
    if (menu_current == this) menu_current = parent;
    std::free(column_x);
    // Runs to capacity, not used; the records never filled hold null pointers, which free ignores.
    for (int32_t i = 0; i < capacity; ++i) free_entry(entries[i]);
    std::free(entries);
    // Keeps menu_run_frame from deleting this menu a second time.
    if (menu_transient == this) menu_transient = nullptr;
    if (parent) {
        parent->child = nullptr;
    } else if (menu_root == this) {
        menu_root = nullptr;
        if (pause_count > 0) --pause_count;
        if (open_menu_count > 0) --open_menu_count;
    }
}

PopupMenu* menu_close_all()
{
    // Deleting the root deletes the whole chain through the child pointers.
    if (menu_root) delete menu_root;
    menu_root = nullptr;
    menu_current = nullptr;
    return nullptr;
}

// At a screen height of 480 a row is 13 pixels, at 768 it is 19 + 1 = 20.
int32_t PopupMenu::RowHeight() { return scaled_h(12) + 1; }

int32_t PopupMenu::ScrollBarWidth() const { return scrolling ? scaled_w(14) : 0; }

MenuEntry* PopupMenu::AddEntry(int32_t kind, const char* text, int32_t item, bool raw)
{
    // The first free record. Records are taken in order and only a record
    // added as free is taken again, so every record before the last used one
    // is taken and every one after it free: no walk from the start.
    const int32_t i = used > 0 && entries[used - 1].kind == MENU_FREE ? used - 1 : used;
    if (i == capacity) {
        const int32_t grown = capacity + 10;
        auto* more = static_cast<MenuEntry*>(checked_alloc(sizeof(MenuEntry) * size_t(grown), __LINE__));
        // A byte copy hands the text and column pointers to the new records, so the old block is
        // freed without free_entry.
        if (capacity) std::memcpy(more, entries, sizeof(MenuEntry) * size_t(capacity));
        for (int32_t k = capacity; k < grown; ++k) init_entry(more[k], flags);
        // Moves the selection to the same index in the new block, before the old block is freed.
        if (selected) selected = more + (selected - entries);
        std::free(entries);
        entries = more;
        capacity = grown;
    }
    MenuEntry& e = entries[i];
    e.Set(this, kind, text, item, raw);
    used = i + 1;
    if (used > visible_rows) scrolling = 1;
    // The pointer holds only until the entries grow, and after Sort it may show a different entry.
    return &e;
}

// Cuts the text into entries: "-" makes a separator, the first other piece the title, the rest
// items numbered from 1. "SHIP|-|ARM|STOP" gives title SHIP, a separator, ARM as item 1 and STOP
// as item 2. An empty piece between two bars still becomes an entry, but a bar at the end adds
// none.
PopupMenu* menu_build_from_text(int32_t* result_slot, PopupMenu* menu, const char* text, int32_t x, int32_t y,
                                int32_t /*full_layout*/, int32_t sort)
{
    if (!menu) return nullptr;
    menu->anchor_x = x;
    menu->anchor_y = y;
    menu->result_slot = result_slot;
    if (!text) text = "";
    // A working copy: the pieces are cut in place.
    char* work = copy_text(text, std::strlen(text), __LINE__);
    bool titled = false;
    int32_t item = 0;
    char* rest = work;
    bool bars = std::strchr(rest, '|') != nullptr;
    while (*rest) {
        // Bars win while one remains ahead; after the last bar the byte 0xDD separates. A 0xDD
        // before the last bar therefore stays inside its piece.
        const char cut = bars ? '|' : char(0xDD);
        char* end = std::strchr(rest, cut);
        char* next = end ? end + 1 : rest + std::strlen(rest);
        if (end) *end = 0;
        if (std::strcmp(rest, "-") == 0) {
            menu->AddEntry(MENU_SEPARATOR, "", 0, false);
        } else if (!titled) {
            menu->AddEntry(MENU_TITLE, rest, 0, false);
            titled = true;
        } else {
            menu->AddEntry(MENU_ITEM, rest, ++item, false);
        }
        rest = next;
        if (bars) bars = std::strchr(rest, '|') != nullptr;
    }
    std::free(work);
    // Must come before Layout, which gives out the row rectangles in record order.
    if (sort) menu->Sort();
    menu->Layout(x, y, screen_height - 1);
    return menu;
}

// --- layout --------------------------------------------------------------------------------

void PopupMenu::Layout(int32_t x, int32_t y, int32_t max_height)
{
    // Only the root picks the side; submenus follow it, so the chain keeps growing in one
    // direction.
    if (this == menu_root) menus_open_right = x < screen_width / 2;

    max_columns = 0;
    for (int32_t i = 0; i < used; ++i) max_columns = std::max(max_columns, entries[i].column_count);
    std::free(column_x);
    column_x = nullptr;
    if (max_columns) {
        column_x = static_cast<int32_t*>(checked_alloc(sizeof(int32_t) * size_t(max_columns + 1), __LINE__));
        for (int32_t c = 0; c <= max_columns; ++c) column_x[c] = 0;
        column_x[0] = menus_open_right ? 6 : 12;
        // Each column starts after the widest text of the one before it. The
        // widths are taken entry by entry, over the columns each entry has
        // (the entry with the most columns has every one of them).
        std::vector<int32_t> widest(size_t(max_columns), INT32_MIN);
        for (int32_t i = 0; i < used; ++i) {
            MenuEntry& e = entries[i];
            for (int32_t c = 0; c < e.column_count; ++c) {
                // The columns are a separate copy that Set left in its own case, so they are
                // raised here before being measured.
                if (!(flags & 2)) upper_case(e.columns[c]);
                int32_t w = g2d_text_width(e.font, e.columns[c]) + 8;
                if (e.checkable && c == e.column_count - 1) w += scaled_w(18) - scaled_h(4);
                widest[size_t(c)] = std::max(widest[size_t(c)], w);
            }
        }
        // Positions are relative to the menu's left edge: a start of 6 and a widest text of 58 put
        // the next column at 64.
        for (int32_t c = 0; c < max_columns; ++c)
            column_x[c + 1] = std::max(column_x[c + 1], column_x[c] + widest[size_t(c)]);
    }

    int32_t width = 0, height = 0;
    bool fits = true;
    for (int32_t i = 0; i < used; ++i) {
        const MenuEntry& e = entries[i];
        width = std::max(width, e.column_count ? column_x[max_columns] : e.Width());
        // The width still counts rows that don't fit, because scrolling can bring them into view.
        if (!fits) continue;
        const int32_t h = e.Height();
        // The limit itself is excluded: with rows of 13 and a limit of 39, two rows fit and the
        // third doesn't.
        if (height + h < max_height) {
            height += h;
        } else {
            // The rows that fit; a menu already scrolling for its length
            // keeps the smaller count, so the scroll reaches its last row.
            fits = false;
            visible_rows = scrolling ? std::min(visible_rows, i) : i;
            scrolling = 1;
        }
    }
    // Comes after the loop, because the loop may have just turned scrolling on.
    if (scrolling) width += scaled_w(14);

    left = x;
    top = y;
    right = x + width;
    bottom = y + height + 2;
    int32_t row_top = y + 1;
    for (int32_t i = 0; i < used; ++i) {
        MenuEntry& e = entries[i];
        // Rows below the visible part get rectangles too; scrolling later shifts them.
        const int32_t h = e.Height();
        e.left = x + 1;
        e.top = row_top;
        e.right = x + width;
        e.bottom = row_top + h - 1;
        row_top += h;
    }

    // Shifts the menu up by all its rows, hidden ones included, and left by 1 or by its whole
    // width. The tests below limit both shifts.
    int32_t dy = used * RowHeight();
    int32_t dx = menus_open_right ? 1 : width + 1;
    // Keeps a top margin. On a 640 by 480 screen with top 100 and ten rows, dy is 130 and the top
    // would be -30; dy becomes 64 and the top 36.
    if (top - dy < 2 * scaled_w(18)) dy = top - 2 * scaled_w(18);
    if (left - dx < 0) dx = left;
    if (right - dx > screen_width - 9) dx = right - (screen_width - 6);
    // Tested last, so the bottom edge wins when the top margin can't be kept as well.
    if (bottom - dy > screen_height - 9) dy = bottom - (screen_height - 6);
    MoveBy(-dx, -dy);
}

// Shifts the frame and every entry together, since HitTest compares the mouse with the entries'
// own rectangles. The column starts are relative and need no change.
void PopupMenu::MoveBy(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0) return;
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    for (int32_t i = 0; i < used; ++i) {
        entries[i].left += dx;
        entries[i].right += dx;
        entries[i].top += dy;
        entries[i].bottom += dy;
    }
}

void PopupMenu::Center(bool keep_x, bool keep_y)
{
    show_anchor = 0;
    // Half the difference of the sums centres the menu: 100 to 300 on a 640 wide screen moves by
    // 120, to 220 to 420.
    MoveBy(keep_x ? 0 : (screen_width - (right + left)) / 2, keep_y ? 0 : (screen_height - (bottom + top)) / 2);
}

// --- sorting and selection -----------------------------------------------------------------

namespace {

// Sorting puts the title first, then separators, then items.
int kind_rank(int32_t kind)
{
    switch (kind) {
    case MENU_TITLE: return 0;
    case MENU_SEPARATOR: return 1;
    case MENU_ITEM: return 2;
    default: return 3;
    }
}

int compare_no_case(const char* a, const char* b)
{
    for (;; ++a, ++b) {
        // Compares bytes as unsigned, so codes above 127 sort after the letters; a text that is
        // the start of another sorts before it.
        int ca = uint8_t(*a), cb = uint8_t(*b);
        if (ca >= 'a' && ca <= 'z') ca -= 32;
        if (cb >= 'a' && cb <= 'z') cb -= 32;
        if (ca != cb || !ca) return ca - cb;
    }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The decimal value of the digits from p, saturating.
long long digits_value(const char* p)
{
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min(v * 10 + (*p - '0'), 1000000000000LL);
    return v;
}

}  // namespace

int menu_entry_compare(const MenuEntry* a, const MenuEntry* b)
{
    const int ra = kind_rank(a->kind), rb = kind_rank(b->kind);
    // Two titles or two separators compare equal, so only items are ordered by text.
    if (ra != rb || ra != 2) return ra - rb;
    const char* ta = a->text ? a->text : "";
    const char* tb = b->text ? b->text : "";
    // Two texts alike up to a number at the same place order by that number.
    // One walk over the common start finds it; the texts' order past it is
    // that of the whole texts, since the start is the same.
    const char* pa = ta;
    const char* pb = tb;
    while (*pa && *pa == *pb && !is_digit(*pa)) ++pa, ++pb;
    // "BAY 9" sorts before "BAY 10" because 9 < 10. The walk stops at the first digit even when
    // both texts share it, so whole numbers are compared. Equal values such as "07" and "7" fall
    // through to the text order.
    if (is_digit(*pa) && is_digit(*pb)) {
        const long long va = digits_value(pa), vb = digits_value(pb);
        if (va != vb) return va < vb ? -1 : 1;
    }
    return compare_no_case(pa, pb);
}

void PopupMenu::Sort()
{
    // Set even when there is too little to sort; from here on the handler receives item numbers
    // instead of positions.
    sorted = 1;
    int32_t n = 0;
    while (n < capacity && entries[n].kind != MENU_FREE) ++n;
    if (n < 2) return;
    // The selected entry moves with its record.
    const int32_t selected_item = selected ? selected->item : -1;
    // An insertion sort that never leaves the array, whatever the texts:
    // the text order is not a strict order for every pair of texts.
    for (int32_t i = 1; i < n; ++i) {
        // A plain record copy: text and columns travel with it, and each pointer has one owner
        // again when the pass ends.
        MenuEntry moving = entries[i];
        int32_t j = i;
        // Moves only past strictly greater entries, so equal ones keep their order.
        for (; j > 0 && menu_entry_compare(&moving, &entries[j - 1]) < 0; --j) entries[j] = entries[j - 1];
        entries[j] = moving;
    }
    if (selected) {
        selected = nullptr;
        for (int32_t i = 0; i < n && !selected; ++i)
            if (entries[i].Selectable() && entries[i].item == selected_item) selected = &entries[i];
    }
}

// Selects the entry with this item number and returns its place among the selectable entries,
// counted from 1. With items in the order 3, 1, 2, asking for 1 returns 2. Without a match it
// returns -1 and keeps the selection.
int32_t PopupMenu::SelectItem(int32_t wanted)
{
    int32_t position = 0;
    for (int32_t i = 0; i < used; ++i) {
        MenuEntry& e = entries[i];
        if (!e.Selectable()) continue;
        ++position;
        if (e.item == wanted) {
            e.Select();
            return position;
        }
    }
    return -1;
}

void menu_toggle_current_item(PopupMenu* menu)
{
    if (!menu || !menu->selected) return;
    MenuEntry& e = *menu->selected;
    if (e.checkable || e.checked) e.checked = !e.checked;
}

void menu_set_group_checks(PopupMenu* menu, int32_t value)
{
    if (!menu) return;
    for (int32_t i = 0; i < menu->used; ++i) {
        MenuEntry& e = menu->entries[i];
        // Items with neither flag are left alone.
        if (e.kind == MENU_ITEM && (e.checkable || e.checked)) e.checked = uint8_t(value != 0);
    }
}

// --- the mouse -----------------------------------------------------------------------------

bool PopupMenu::HandleKey(int32_t) { return false; }

// Works in two steps over several frames: button up arms the menu and forgets the last hit, then a
// press that HitTest has stored in pressed_item fires once.
void PopupMenu::HandleMouse(int32_t buttons)
{
    if (!(buttons & 1)) {
        menu_armed = true;
        pressed_item = 0;
        return;
    }
    if (!menu_armed) return;
    const int32_t position = SelectItem(pressed_item);
    // The press hit no entry; the menu stays armed.
    if (position < 0) return;
    // Moves the menu mouse point just outside this menu on its opening side, where the handler
    // finds it; menu_run_frame reloads it next frame.
    menu_mouse_x = menus_open_right ? right + 5 : left - 5;
    menu_mouse_y = bottom;
    menu_armed = false;
    if (result_slot) *result_slot = position;
    // The handler may close this menu: nothing of it is touched afterwards.
    if (handler) handler(menu_current, sorted ? pressed_item : position);
}

// Returns false only for a new press outside this menu and its children; true means the menu stays
// open.
bool PopupMenu::HitTest(int32_t x, int32_t y, int32_t buttons, int32_t previous)
{
    if (child) {
        if (child->HitTest(x, y, buttons, previous)) return true;
        // The press missed the child, so it closes. Its destructor clears the child pointer, and
        // this menu then tests the same press itself.
        delete child;
    }
    const bool inside = collapsed ? x >= strip_left && x <= strip_right && y >= strip_top && y <= strip_bottom
                                  : x >= left && x <= right && y >= top && y <= bottom;
    // Any button change with button 1 down counts, so a second button joining a held button 1 is a
    // new press too.
    const bool new_press = buttons != previous && (buttons & 1);
    if (!inside) {
        if (buttons == previous) return true;
        if (new_press) return false;
    }
    if (!new_press) {
        // With the button up or the thumb being dragged, the bar is served on every call;
        // otherwise a held button waits for the countdown.
        if (!(buttons & 1) || bar_part == 3)
            repeat_ms = 0;
        else
            repeat_ms -= frame_ms;
        if (repeat_ms < 1) {
            repeat_ms = 50;
            if (!collapsed && ScrollBarMouse(x, y, buttons, previous)) return true;
        }
        return true;
    }
    // A held arrow or page area first repeats after 500 ms, then about every 50. At 20 ms a frame,
    // that is 25 frames and then every third.
    repeat_ms = 500;
    if (!collapsed && ScrollBarMouse(x, y, buttons, previous)) return true;
    // Needed for the choice to fire, as only the current menu gets HandleMouse.
    menu_current = this;
    // The press that opens a collapsed menu chooses nothing.
    if (collapsed) {
        collapsed = 0;
        return true;
    }
    for (int32_t i = 0; i < used; ++i) {
        MenuEntry& e = entries[i];
        if (e.Selectable() && x >= e.left && x <= e.right && y >= e.top && y <= e.bottom) {
            selected = &e;
            // An entry with item 0 can be selected but leaves pressed_item unchanged.
            if (e.item) pressed_item = e.item;
            break;
        }
    }
    return true;
}

// Returns true when the bar takes the mouse. Each branch works out a pixel shift for the rows,
// negative when the content moves up, and the end applies it.
bool PopupMenu::ScrollBarMouse(int32_t x, int32_t y, int32_t buttons, int32_t previous)
{
    if (!scrolling) return false;
    const int32_t r = RowHeight();
    // The furthest scroll: 20 rows with 8 in view and 13 pixels each give 156.
    const int32_t max_px = std::max(0, (scroll_rows - rows_in_view) * r);
    int32_t delta = 0;
    // A drag goes on while the button is held, even when the pointer leaves the bar.
    if (bar_part == 3 && (buttons & 1) && buttons == previous) {
        const int32_t dy = y - drag_y;
        if (dy != 0) {
            const int32_t track = down_top - up_bottom - 2;
            const int32_t thumb = scroll_rows > 0 ? track * rows_in_view / scroll_rows : 0;
            const int32_t span = track - thumb;
            // Scales the mouse path to the hidden rows, in 64 bits so the product can't overflow.
            // With r 13, dy 10, 12 hidden rows and a span of 60, delta is -1560 / 60 = -26, two
            // rows.
            if (span > 0) delta = int32_t(int64_t(-r) * dy * (scroll_rows - rows_in_view) / span);
            drag_x = x;
            drag_y = y;
            // The scroll stays within both ends.
            delta = std::clamp(delta, scroll_px - max_px, scroll_px);
        }
    } else {
        const bool over = x >= bar_left - 1 && x <= bar_right + 1 && y >= up_top - 1 && y <= down_bottom + 1;
        if (!over) {
            bar_part = 0;
            return false;
        }
        if (!(buttons & 1)) {
            bar_part = 0;
            return true;
        }
        // Whole rows above the view; a part row left by a drag is dropped.
        const int32_t n = scroll_px / r;
        if (y < up_bottom) {
            bar_part = 1;
            if (n > 0) delta = r;
        } else if (y < thumb_top) {
            bar_part = 2;
            // A page up never passes the first row: with 8 in view and 3 above, it moves 3.
            delta = r * std::min(rows_in_view, n);
        } else if (y < thumb_bottom) {
            bar_part = 3;
            // Stores the drag's start only when the buttons change.
            if (buttons != previous) {
                drag_x = x;
                drag_y = y;
            }
        } else if (y < down_top) {
            bar_part = 4;
            // A page, or what is left before the last row reaches the bottom.
            int32_t k = rows_in_view;
            // With 20 rows, 8 in view and 7 above, only 5 remain, so the page is 5 rows.
            if (scroll_rows - rows_in_view - n < k) k = std::max(0, scroll_rows - rows_in_view - n);
            delta = -r * k;
        } else if (y < down_bottom) {
            bar_part = 5;
            // Stops once the last entry is in view; the fixed rows count because used includes
            // them.
            if (fixed_rows + n + rows_in_view < used) delta = -r;
        }
    }
    if (delta != 0) {
        // The fixed rows at the top stay in place.
        for (int32_t i = fixed_rows; i < used; ++i) {
            entries[i].top += delta;
            entries[i].bottom += delta;
        }
        // Subtracted because a negative delta moves the rows up and scrolls further down.
        scroll_px -= delta;
    }
    menu_draw(this);
    return true;
}

// --- the frame -----------------------------------------------------------------------------

void menu_run_frame()
{
    if (g_renderer) g_renderer->FlushText();
    menu_from_tacops = false;
    // Copied afresh each frame, since HandleMouse overwrites the point after a choice.
    menu_mouse_x = mouse_x;
    menu_mouse_y = mouse_y;
    menu_mouse_buttons = mouse_buttons;
    if (menu_root) menu_draw(menu_root);
    if (menu_current) menu_current->HandleMouse(menu_mouse_buttons);
    // Read only after HandleMouse, whose handler may delete or replace the transient menu; the
    // destructor clears the pointer in the first case.
    if (PopupMenu* t = menu_transient) {
        menu_draw(t);
        menu_transient = nullptr;
        delete t;
    }
}

// --- the rest of the menu layer ----------------------------------------------------------

// The named switches are views of the diagnostic menu's switch bytes.
uint8_t& object_tracking_off = diag_switches[DIAG_OBJECT_TRACKING];
// Nothing is stored under this name: the reference and the switch byte are one object, so neither
// has to be kept in step.
uint8_t& gun_tracking_off = diag_switches[DIAG_GUN_TRACKING];
uint8_t& diag_disable_font_display = diag_switches[DIAG_FONT_DISPLAY];
uint8_t& diag_disable_icon_display = diag_switches[DIAG_ICON_DISPLAY];
uint8_t& diag_disable_planet_rendering = diag_switches[DIAG_PLANET_RENDERING];
uint8_t& diag_disable_dynamic_rendering = diag_switches[DIAG_DYNAMIC_RENDERING];
uint8_t& diag_disable_laser_rendering = diag_switches[DIAG_LASER_RENDERING];
uint8_t& diag_disable_beam_rendering = diag_switches[DIAG_BEAM_RENDERING];
uint8_t& diag_disable_shield_anims = diag_switches[DIAG_SHIELD_ANIMS];

int32_t other_craft_drive_mode = 0;
int32_t turret_control_mode = 0;
int32_t turret_control_mode_2 = 0;

// --- declared for the first-person keys --------------------------------------------
uint8_t menu_click_flag = 0;
