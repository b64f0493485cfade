#pragma once
// The Config screen (screen 7): the settings of the settings file as rows
// that cycle through fixed value texts with a left and a right arrow, the
// controller options and the joystick button bindings. Nothing reaches the
// settings until the apply tab stores every row and binding and writes the
// file; leaving without it keeps the stored values. The screen returns to
// the screen it was opened from (99 when that was Config itself).

#include <cstdint>
#include <utility>
#include <vector>

class settings;
struct Hotspot;

// The option rows: slots 0..24 make the options page, 25..29 the head of
// the controls page.
constexpr int CONFIG_ROWS = 30, CONFIG_OPTION_ROWS = 25, CONFIG_VALUES = 13;
struct ConfigRow {
    int32_t slot;
    const char* key;         // the setting
    const char* label_key;   // its label's message key
    // The value texts, ending at the first empty or missing one.
    const char* values[CONFIG_VALUES];
    int32_t width;           // the widest value text + 2, set when the screen opens
};
extern ConfigRow config_rows[CONFIG_ROWS];
// The selected value of each row, by slot.
extern int16_t config_selection[CONFIG_ROWS];
// The slot of the display-mode row, whose values come from the adapter.
constexpr int CONFIG_RESOLUTION_SLOT = 6;
// The count of non-empty value texts of a row.
int config_value_count(const ConfigRow& row);

// The binding sections: "JOYSTICK" (five empty placeholder entries keep the
// rows of the controller options free) and "FIRST PERSON". A section ends
// at an entry whose label is null.
constexpr int CONFIG_SECTION_ENTRIES = 60, CONFIG_BINDING_TEXT = 256, CONFIG_SECTIONS = 2;
struct ConfigBinding {
    const char* label;   // "" a placeholder, null the end
    int32_t action;      // 0 none
    char text[CONFIG_BINDING_TEXT];
};
struct ConfigSection {
    const char* label;
    ConfigBinding entries[CONFIG_SECTION_ENTRIES];
};
extern ConfigSection config_sections[CONFIG_SECTIONS];
// The section shown, its first shown entry and the selected entry (-1 none).
// No control changes the section or the scroll index: the FIRST PERSON
// bindings are applied with the others but never shown.
extern int config_section, config_scroll, config_selected;

// The screen; the next screen id.
int config_screen();

// The adapter's display modes of the eight sizes the row offers, as
// "%dx%d" texts in ascending order, each once, into the display-mode row.
void build_resolution_list();
// The same over given (width, height) pairs; build_resolution_list feeds it
// the current adapter's modes.
void build_resolution_list_from(std::vector<std::pair<uint32_t, uint32_t>> modes);

// Every binding text from the settings' bindings and every row's selection
// from its setting, read by the setting's type; a value not in the row's
// list selects the first.
void config_load_values(settings& s);
// Every labelled binding through the binding parser and every row's
// selection by the setting's type; the file is not written.
void config_apply(settings& s);

// The arrows of a row (the hotspot's result is the slot): one value back,
// from the first to the last; one on, from the last to the first. 0.
int config_left_arrow(Hotspot h);
int config_right_arrow(Hotspot h);
// Waits for the next key, mouse or joystick button and takes it as the
// binding of the entry (the hotspot's result); a mouse button is refused in
// the JOYSTICK section, and a click the input devices do not report cancels.
int capture_binding(Hotspot h);
