#pragma once
// A menu function's text and its code table, written in step: each item
// appended with the action code it stands for, so that the handler maps the
// 1-based item it is given back to the code.

#include <cstdint>
#include <string>
#include <utility>

#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"

namespace menutext {

// The codes of one menu's items, in item order.
struct CodeTable {
    static constexpr int CAPACITY = 64;
    int32_t codes[CAPACITY] = {};
    int count = 0;
    // The code of item 1, 2, 3 ...; -1 outside the table.
    int32_t code(int32_t item) const { return item >= 1 && item <= count ? codes[item - 1] : -1; }
};

class MenuText {
public:
    explicit MenuText(std::string title) : text_(std::move(title)) {}
    // Text that adds no item, or items without codes (a separator, the
    // items of a menu numbered directly).
    void add(const std::string& piece) { text_ += piece; }
    // One item (its piece begins with '|') and its code.
    void item(const std::string& piece, int32_t code)
    {
        text_ += piece;
        if (table_.count < CodeTable::CAPACITY) table_.codes[table_.count++] = code;
    }
    const std::string& text() const { return text_; }
    // The menu at the opening point with this handler; the codes go to the
    // menu function's table.
    PopupMenu* build(int line, CodeTable& codes, int32_t* result_slot, MenuHandler handler) const
    {
        codes = table_;
        return build(line, result_slot, handler);
    }
    // The same for a menu whose items are numbered directly.
    PopupMenu* build(int line, int32_t* result_slot, MenuHandler handler) const
    {
        PopupMenu* m = menu_new(line);
        menu_build_from_text(result_slot, m, text_.c_str(), menu_mouse_x, menu_mouse_y, 1, 0);
        m->handler = handler;
        return m;
    }

private:
    std::string text_;
    CodeTable table_;
};

}  // namespace menutext
