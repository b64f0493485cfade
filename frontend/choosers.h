#pragma once
// The modal pop-up choosers of the computer screens: the drop-down list of
// the screen menu, the framed list box over an array of texts, and the
// scrolling tree list with sub-lists. Each runs its own loop (no hotspots,
// no game-time steps), keeps its row-to-item mapping for the one call and
// restores the screen under it before it returns.

#include <string>
#include <vector>

#include "frontend/bitmap.h"

// An entry of the tree list; entries with an empty name are not shown.
struct ListItem {
    bool has_children = false;
    std::string name;
    std::vector<ListItem> children;
    int chosen = -1;   // the index chosen in its sub-list
    ListItem() = default;
    explicit ListItem(const char* item_name) : name(item_name ? item_name : "") {}
};

// Frame of the boxes: the line colour and the item colours.
constexpr uint32_t LIST_FRAME_COLOUR = 0xFFD88A01u;

// pictures[0] the closed list, pictures[1] the same with every item
// highlighted. Unrolls, then follows the pointer; a button chooses. The
// index, or -1 when the pointer leaves the bounds (top, left, bottom, right).
int drop_down_list(const BitmapHandle* pictures, int top, int left, int count, int first_offset, int item_height,
                   int bound_top, int bound_left, int bound_bottom, int bound_right);
// The drop-down list of `count` pictures (plain[i] in the list, lit[i] when
// highlighted) stacked one picture height + 1 apart at (top, left); the
// pointer may stray 5 pixels above and left of it and 10 below and right.
// The chosen entry, -1 for none.
int picture_list_choose(const BitmapHandle* const* plain, const BitmapHandle* const* lit, int count, int top,
                        int left);
// The non-empty texts in a framed box (in columns when it is taller than the
// screen; align 1 grows it to the left of `left`; width -1 fits the widest
// text). The chosen text's index in `texts`, -1 for none.
int list_box(const char* const* texts, int count, int top, int left, int align, int width);
// The named items with arrow rows for scrolling; an item with children
// opens its sub-list beside it. The chosen item's index in `items`; after a
// choice in a sub-list, the item's position among the shown items (the
// sub-list's choice is its `chosen`). -1 for none.
int tree_list_box(std::vector<ListItem>& items, int visible_rows, int top, int left, int align, int width);

// Waits until every mouse button is up, so that the press that closed a
// box does not also reach what lies under it.
void wait_buttons_released();
