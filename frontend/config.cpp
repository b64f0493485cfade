// The Config screen: the option rows with their arrows, the controls page
// with the controller rows and the joystick bindings, the capture of a new
// binding, and the load and apply of every value through the settings
// object. The screen framework (pictures, hotspots, the screen loop) and the
// settings file are used as they are; the Config screen keeps its changes in
// its own tables until the apply tab.

#include "frontend/config.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "frontend/bitmap.h"
#include "frontend/dispatcher.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "platform/settings.h"
#include "vxflight/shell/frontlink.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"

namespace {

// Shows the game's options and controls and lets the player edit them as choices in tables.
// config_load_values fills config_selection and the binding texts from the settings object, the
// arrows and capture_binding change only those tables, and config_apply writes them back when the
// apply tab is clicked. Each page draws its rows and registers hotspots whose result is the row's
// slot or the binding's entry, which is how one callback serves many rows. config_screen must
// build the resolution list before it measures the value widths and loads the settings, since both
// read the row's texts.
constexpr const char* OFF_TEXT = "OFF";

// The eight window sizes the display-mode row offers, and its slots.
constexpr uint32_t RESOLUTION_SIZES[8][2] = {{800, 600},   {1024, 768}, {1152, 864},  {1280, 720},
                                             {1280, 768},  {1280, 960}, {1280, 1024}, {1600, 1200}};
// Room for the longest offered size, "1600x1200", which takes 9 characters and the terminator.
constexpr int RESOLUTION_SLOT_CHARS = 12;
// Backing store for the resolution row. The row keeps pointers into it, so it has to outlive the
// function that fills it.
char resolution_texts[CONFIG_VALUES][RESOLUTION_SLOT_CHARS] = {};

}  // namespace

#define CONFIG_ON_OFF {"OFF", "ON"}
// Slot, settings key, label key, value texts and drawn width; config_screen fills in the width.
// The slot must equal the row's index, as the code uses the two interchangeably. The order of the
// values matters as well: an integer setting stores the index itself, and a boolean one takes
// index 0 as off.
ConfigRow config_rows[CONFIG_ROWS] = {
    {0, "SoundFX", "CONFIG_SOUND", CONFIG_ON_OFF, 0},
    {1, "Music", "CONFIG_MUSIC", CONFIG_ON_OFF, 0},
    {2, "SoundFXVolume", "CONFIG_SOUNDFXVOLUME", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 0},
    {3, "MusicVolume", "CONFIG_MUSICVOLUME", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 0},
    {4, "BridgeCommsChatter", "CONFIG_BRIDGECOMMSCHATTER", CONFIG_ON_OFF, 0},
    {5, "NpcCraftGunSounds", "CONFIG_NPCCRAFTGUNSOUNDS", {"OFF", "AT MY CRAFT", "ALL"}, 0},
    {6, "Resolution", "CONFIG_RESOLUTION",
     {"800x600", "1024x768", "1152x864", "1280x720", "1280x768", "1280x960", "1280x1024", "1600x1200"}, 0},
    {7, "TextureFiltering", "CONFIG_TEXTUREFILTERING", {"BILINEAR", "TRILINEAR", "ANISO NORMAL", "ANISO HIGH"}, 0},
    {8, "LightingQuality", "CONFIG_LIGHTINGQUALITY", {"HIGH", "MEDIUM", "LOW"}, 0},
    {9, "FullScreenAA", "CONFIG_FSAA", {"0", "2", "4", "6"}, 0},
    {10, "Gamma", "CONFIG_GAMMA", {"OFF", "1.8", "2.0", "2.2", "2.4", "2.6", "2.8", "3.0", "3.2", "3.4", "3.6"}, 0},
    {11, "EnvironmentMap", "CONFIG_ENVIRONMAP", CONFIG_ON_OFF, 0},
    {12, "CompressedTextures", "CONFIG_COMPRESSEDTEXTURES", CONFIG_ON_OFF, 0},
    {13, "OptimizeModels", "CONFIG_OPTIMIZEMODELS", CONFIG_ON_OFF, 0},
    {14, "PreloadModels", "CONFIG_PRELOADMODELS", CONFIG_ON_OFF, 0},
    {15, "PreloadSkelModels", "CONFIG_PRELOADSKELMODELS", CONFIG_ON_OFF, 0},
    {16, "LeakDamageFX", "CONFIG_LEAKDAMAGEFX", CONFIG_ON_OFF, 0},
    {17, "ImpactDamageFX", "CONFIG_IMPACTDAMAGEFX", CONFIG_ON_OFF, 0},
    {18, "WeatherQuality", "CONFIG_WEATHERQUALITY", {"ULTRA", "HIGH", "MEDIUM", "LOW"}, 0},
    {19, "HyperspaceFX", "CONFIG_HYPERSPACEFX", CONFIG_ON_OFF, 0},
    {20, "TerrainVisibility", "CONFIG_TERRAINVISIBILITY", {"MAX", "HIGH", "MEDIUM", "LOW", "MIN"}, 0},
    {21, "FlightPathTrails", "CONFIG_FLIGHTPATHTRAILS", CONFIG_ON_OFF, 0},
    {22, "ContrailFX", "CONFIG_CONTRAILFX", {"OFF", "BITMAP", "PARTICLE"}, 0},
    {23, "PteCloudPlane", "CONFIG_PTECLOUDPLANE", CONFIG_ON_OFF, 0},
    {24, "ExtPlanetCloudMap", "CONFIG_EXTPLANETCLOUDMAP", CONFIG_ON_OFF, 0},
    {25, "Controller", "CONFIG_CONTROLLER", {"KEYBOARD", "JOYSTICK", "MOUSE"}, 0},
    {26, "MouseInvertY", "CONFIG_MOUSEINVERTY", CONFIG_ON_OFF, 0},
    {27, "DefaultRollYaw", "CONFIG_DEFAULTROLLYAW", CONFIG_ON_OFF, 0},
    {28, "Throttle", "CONFIG_THROTTLE", CONFIG_ON_OFF, 0},
    {29, "PrimaryHatMode", "CONFIG_PRIMARYHATMODE", {"VIEW", "TARGET"}, 0},
};
#undef CONFIG_ON_OFF

// The index of the chosen value for each slot. These are the pending choices; the settings object
// sees them when config_apply runs.
int16_t config_selection[CONFIG_ROWS] = {};

// Label, action number and binding text. A null label ends a section. The five blank entries at
// the head of JOYSTICK keep the bindings clear of the controller rows, which use the same row
// grid: the first real binding is entry 5, at 80 + 5 * 18 = 170. The texts given here stay in
// place where the settings supply none.
ConfigSection config_sections[CONFIG_SECTIONS] = {
    {"JOYSTICK",
     {{"", 0, ""},
      {"", 0, ""},
      {"", 0, ""},
      {"", 0, ""},
      {"", 0, ""},
      {"FIRE LASER", 17, "JBUTTON1"},
      {"FIRE MISSILE", 18, "JBUTTON2"},
      {"NEAREST TARGET IN LINE OF SIGHT", 24, "JBUTTON3"},
      {"CLOSEST ATTACKER", 22, "JBUTTON4"},
      {"CLOSEST ENEMY TARGET", 21, "JBUTTON5"},
      {"CLOSEST ATTACKER TO CURRENT TARGET", 23, "JBUTTON6"},
      {"PREVIOUS ENEMY TARGET", 19, "JBUTTON7"},
      {"NEXT ENEMY TARGET", 20, "JBUTTON8"},
      {"WEAPON CYCLE", 25, "JBUTTON9"},
      {nullptr, 0, ""}}},
    {"FIRST PERSON",
     {{"FIRE WEAPON", 32, "MBUTTON00"},
      {"MOVE FORWARD", 33, "W"},
      {"MOVE BACKWARD", 34, "S"},
      {"STRAFE LEFT", 35, "A"},
      {"STRAFE RIGHT", 36, "D"},
      {"TURN LEFT", 37, "Q"},
      {"TURN RIGHT", 38, "E"},
      {"MOVE UP (JETPACK ON)", 39, "F"},
      {"MOVE DOWN (JETPACK ON)", 40, "Z"},
      {"ROLL LEFT (SPACE ONLY)", 41, "SHIFT+A"},
      {"ROLL RIGHT (SPACE ONLY)", 42, "SHIFT+D"},
      {"PITCH LEFT (SPACE ONLY)", 43, "SHIFT+W"},
      {"PITCH RIGHT (SPACE ONLY)", 44, "SHIFT+S"},
      {"CROUCH", 45, "C"},
      {"JUMP", 46, "SPACE"},
      {"PRONE", 47, "X"},
      {"PRONEDIVE", 94, "V"},
      {"RUNWALK TOGGLE", 49, "BACK"},
      {"RUN", 50, "SHIFT+W"},
      {"SALUTE", 52, ";"},
      {"WAVE", 53, "'"},
      {"FOLLOW ME", 54, "SHIFT+;"},
      {"HOLD POSITION", 55, "SHIFT+'"},
      {"HOLSTER WEAPON", 70, "0"},
      {"WEAPON 1", 71, "1"},
      {"WEAPON 2", 72, "2"},
      {"WEAPON 3", 73, "3"},
      {"DIE", 74, "4"},
      {"APM", 75, "5"},
      {"GRENADE (FLASH)", 76, "6"},
      {"GRENADE (FRAG)", 77, "7"},
      {"GRENADE (SMOKE)", 78, "8"},
      {"GRENADE (PROX)", 79, "9"},
      {"MEDKIT", 80, "M"},
      {"TOOLKIT", 81, "K"},
      {"PRL/PSU/PSS", 91, "]"},
      {"TDU/WDU", 92, "["},
      {"RELOAD WEAPON", 82, "R"},
      {"WEAPON MODE", 93, "G"},
      {nullptr, 0, ""}}},
};

// The section on show, its first shown entry, and the entry last chosen for capture, -1 for none.
int config_section = 0, config_scroll = 0, config_selected = -1;

namespace {

// --- layout ---------------------------------------------------------------------------

constexpr int ROW_TOP = 80, ROW_STEP = 18, ROW_HEIGHT = 18;
// The options page: two columns of labels and values.
constexpr int FIRST_COLUMN_ROWS = 18;
// Labels end at the first number of their column and values start at the second, since labels are
// drawn right-aligned and values left-aligned.
constexpr int LABEL_COLUMN[2] = {200, 500}, VALUE_COLUMN[2] = {236, 536};
// Measured back from the value column: with values at 236 the arrows stand at 206 and 218, in the
// gap after the labels, which end at 200.
constexpr int LEFT_ARROW_OFFSET = 30, RIGHT_ARROW_OFFSET = 18;
// The longest rows, the two volumes and the gamma, have exactly this many values.
constexpr int OPTIONS_MAX_VALUES = 11;
// The controls page: controller rows, then the bindings.
constexpr int CONTROLLER_FIRST_SLOT = 25, CONTROLLER_MAX_VALUES = 3;
constexpr int CONTROL_LABEL_COLUMN = 330, CONTROL_VALUE_COLUMN = 370;
// The controls page places its arrows by fixed columns, between the labels ending at 330 and the
// values at 370.
constexpr int CONTROL_LEFT_ARROW = 340, CONTROL_RIGHT_ARROW = 352;
// Bindings have no arrows, so their text starts further left than the controller values.
constexpr int BINDING_TEXT_COLUMN = 340;
// The range starts inside the blank entries, which the drawing loop skips, and ends early at the
// null label of a shorter section.
constexpr int FIRST_DRAWN_BINDING = 2, LAST_DRAWN_BINDING = 19, BINDING_ROWS_SHOWN = 18;
// The page areas repainted from the backdrop: (top, left, height, width).
constexpr int PAGE_AREA[4] = {75, 40, 330, 570}, CONTROLS_AREA[4] = {75, 20, 330, 460};
// The arrow pictures: row 2 left, row 3 right, lit.
constexpr int LEFT_ARROW_PICTURE = 2, RIGHT_ARROW_PICTURE = 3, ARROW_STATE = 1;
constexpr uint32_t TEXT_WHITE = 0xFFFFFFFFu;
constexpr int32_t TAB_FLAGS = HOTSPOT_HOVER | HOTSPOT_RETURN;
constexpr int TAB_TOP = 430, TAB_BOTTOM = 456;
// The screen's answer when it was opened from itself.
constexpr int16_t RETURN_FROM_ITSELF = 99;

BitmapHandle config_pictures[2];

// Without a renderer or a text the width is 0, so callers need no check of their own.
int text_width(const char* text) { return g_renderer && text ? g_renderer->GetTextWidth(text, -1) : 0; }

bool same_no_case(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != std::toupper(static_cast<unsigned char>(*b))) return false;
    // The loop stops at the end of the shorter text; they are equal only if both end there, so
    // "OFF" does not match "OFFSET".
    return *a == *b;
}

// The first value text equal to the text (case ignored; "0" also matches
// "OFF"); 0 when none is.
int16_t value_index(const ConfigRow& row, const char* text)
{
    // The values end at the first null or empty text. The extra test lets a stored "0" select
    // "OFF" on a row such as the gamma, while a volume row matches its own "0".
    for (int i = 0; i < CONFIG_VALUES && row.values[i] && *row.values[i]; ++i)
        if (same_no_case(row.values[i], text) || (std::strcmp(text, "0") == 0 && same_no_case(row.values[i], OFF_TEXT)))
            return int16_t(i);
    // An unknown or empty text falls back to the first value, so the selection is a usable index
    // whenever the row has values.
    return 0;
}

const char* selected_text(int slot)
{
    const ConfigRow& row = config_rows[slot];
    const int sel = config_selection[slot];
    // Gives an empty text instead of a null pointer for an index outside the row, so the result
    // can be drawn or compared directly.
    return sel >= 0 && sel < CONFIG_VALUES && row.values[sel] ? row.values[sel] : "";
}

// --- drawing ----------------------------------------------------------------------------

int options_column(int slot) { return slot < FIRST_COLUMN_ROWS ? 0 : 1; }
// The second column starts again at the top: slot 17 is at 80 + 17 * 18 = 386, slot 18 at 80, and
// slot 24 at 188.
int options_row(int slot) { return ROW_TOP + ROW_STEP * (slot < FIRST_COLUMN_ROWS ? slot : slot - FIRST_COLUMN_ROWS); }
// The controller slots count from 25, so slot 25 is at row 80 and slot 29 at 152.
int controller_row(int slot) { return ROW_TOP + ROW_STEP * (slot - CONTROLLER_FIRST_SLOT); }

// The value of a row at its place: the value area repainted, the text in yellow.
void draw_value(int slot)
{
    int top = 0, left = 0;
    if (slot < CONFIG_OPTION_ROWS) {
        if (config_selection[slot] > OPTIONS_MAX_VALUES) config_selection[slot] = 0;
        top = options_row(slot);
        left = VALUE_COLUMN[options_column(slot)];
    } else {
        // An index beyond the controller values goes back to the first one before it is used.
        if (config_selection[slot] >= CONTROLLER_MAX_VALUES) config_selection[slot] = 0;
        top = controller_row(slot);
        left = CONTROL_VALUE_COLUMN;
    }
    // The row's width covers its widest value, so a long text is wiped completely before a shorter
    // one is drawn over it.
    restore_background(top, left, ROW_HEIGHT, config_rows[slot].width);
    text_colour = TEXT_YELLOW;
    put_text_left(selected_text(slot), top, left);
}

void add_arrows(int slot, int top, int left_arrow_column, int right_arrow_column)
{
    // The slot travels as the hotspot's result, and config_left_arrow and config_right_arrow read
    // it back to find the row.
    add_bitmap_button(&arrow_pictures[LEFT_ARROW_PICTURE][ARROW_STATE], top - 1, left_arrow_column, 3, slot,
                      config_left_arrow);
    add_bitmap_button(&arrow_pictures[RIGHT_ARROW_PICTURE][ARROW_STATE], top - 1, right_arrow_column, 3, slot,
                      config_right_arrow);
}

void draw_options_page()
{
    select_screen_font(nullptr);
    // The tabs are registered on layer 1, below the layers the pages clear, so they keep working
    // when a page is redrawn.
    clear_hotspots(2, true);
    restore_background(PAGE_AREA[0], PAGE_AREA[1], PAGE_AREA[2], PAGE_AREA[3]);
    char label[300];
    // The labels get a loop of their own because draw_value changes text_colour to yellow; in a
    // single loop the labels after the first value would lose their green.
    text_colour = TEXT_GREEN;
    for (int slot = 0; slot < CONFIG_OPTION_ROWS; ++slot) {
        std::snprintf(label, sizeof label, "%s:", msg_lookup(config_rows[slot].label_key));
        put_text_right(label, options_row(slot), LABEL_COLUMN[options_column(slot)]);
    }
    clear_hotspots(3, false);
    for (int slot = 0; slot < CONFIG_OPTION_ROWS; ++slot) {
        const int top = options_row(slot), column = VALUE_COLUMN[options_column(slot)];
        draw_value(slot);
        add_arrows(slot, top, column - LEFT_ARROW_OFFSET, column - RIGHT_ARROW_OFFSET);
    }
}

// The row depends on config_scroll, so the scroll has to be set before anything is drawn or
// restored by entry.
int binding_top(int entry) { return ROW_TOP + ROW_STEP * (entry - config_scroll); }

// A binding row: the label right-aligned and the text after it, yellow and
// green, or both white while the entry is being captured. With `full` the
// label's hotspot is registered.
void draw_binding(int entry, bool selected, bool full)
{
    // A redraw passes `full` as false because the label's hotspot from the page drawing is still
    // registered, and another would only double it.
    const ConfigBinding& b = config_sections[config_section].entries[entry];
    const int top = binding_top(entry);
    text_colour = selected ? TEXT_WHITE : TEXT_GREEN;
    put_text_right(b.label, top, CONTROL_LABEL_COLUMN);
    text_colour = selected ? TEXT_WHITE : TEXT_YELLOW;
    put_text_left(b.text, top, BINDING_TEXT_COLUMN);
    if (full)
        add_area_hotspot(top, BINDING_TEXT_COLUMN - text_width(b.label), top + ROW_HEIGHT, BINDING_TEXT_COLUMN, 3,
                         entry, capture_binding);
}

// The row's area repainted from the backdrop, then the row.
void redraw_binding(int entry, bool selected)
{
    // Wiped first because the text is drawn over whatever is there and the new binding may be
    // shorter than the old one.
    restore_background(binding_top(entry), CONTROLS_AREA[1], ROW_HEIGHT, CONTROLS_AREA[3]);
    draw_binding(entry, selected, false);
}

bool shown_entry(int entry)
{
    const ConfigBinding* e = config_sections[config_section].entries;
    // The index is checked before the label is read, so -1 and a position past the table both
    // answer false.
    return entry >= 0 && entry < CONFIG_SECTION_ENTRIES && e[entry].label;
}

void draw_controls_page()
{
    restore_background(PAGE_AREA[0], PAGE_AREA[1], PAGE_AREA[2], PAGE_AREA[3]);
    // Back to the top before drawing, since binding_top works from this value.
    config_scroll = 0;
    clear_hotspots(2, true);
    restore_background(CONTROLS_AREA[0], CONTROLS_AREA[1], CONTROLS_AREA[2], CONTROLS_AREA[3]);
    // The page is drawn without a highlight, so no earlier entry is left for capture_binding to
    // repaint.
    config_selected = -1;
    clear_hotspots(3, false);
    select_screen_font(nullptr);
    const ConfigBinding* entries = config_sections[config_section].entries;
    // The joystick section shares its page with the controller rows; another section uses all the
    // rows for its bindings.
    if (config_section == 0) {
        for (int slot = CONTROLLER_FIRST_SLOT; slot < CONFIG_ROWS; ++slot) {
            const int top = controller_row(slot);
            text_colour = TEXT_GREEN;
            put_text_right(msg_lookup(config_rows[slot].label_key), top, CONTROL_LABEL_COLUMN);
            draw_value(slot);
            add_arrows(slot, top, CONTROL_LEFT_ARROW, CONTROL_RIGHT_ARROW);
        }
        for (int i = FIRST_DRAWN_BINDING; i <= LAST_DRAWN_BINDING && shown_entry(i); ++i)
            if (*entries[i].label) draw_binding(i, false, true);
    } else {
        for (int i = config_scroll; i < config_scroll + BINDING_ROWS_SHOWN && shown_entry(i); ++i)
            draw_binding(i, false, true);
    }
}

// --- the tabs ---------------------------------------------------------------------------

bool left_click() { return (screen_mouse_buttons & 1) != 0; }

int controls_tab(Hotspot h)
{
    // The callback also runs while the pointer merely rests on the tab: the frame is drawn each
    // time, the page only with the left button down.
    hover_frame(&h);
    if (left_click()) draw_controls_page();
    return 0;
}

int options_tab(Hotspot h)
{
    hover_frame(&h);
    if (left_click()) draw_options_page();
    return 0;
}

int apply_tab(Hotspot h)
{
    hover_frame(&h);
    if (left_click()) {
        // The tables go into the settings object first, and the settings are written out after
        // that; in the other order the old values would be written.
        config_apply(game_settings());
        game_settings().SettingsWrite();
    }
    return 0;
}

// Reset reloads the stored values and shows them; the screen stays open.
int reset_tab(Hotspot h)
{
    hover_frame(&h);
    if (left_click()) {
        config_load_values(game_settings());
        // Shows the options page whichever page was open when the tab was clicked.
        draw_options_page();
    }
    return 0;
}

// Its result 1 ends the screen loop.
int leave_tab(Hotspot h) { return hover_frame(&h); }

void register_tabs()
{
    // The columns, the hotspot's result and its callback. The tabs share their rows and flags, so
    // those stay outside the table.
    struct Tab {
        int left, right, result;
        HotspotCallback callback;
    };
    const Tab tabs[5] = {{52, 132, 0, controls_tab},
                         {140, 218, 0, options_tab},
                         {227, 305, 0, apply_tab},
                         {314, 392, 2, reset_tab},
                         {401, 480, 1, leave_tab}};
    for (const Tab& t : tabs)
        if (Hotspot* h = add_area_hotspot(TAB_TOP, t.left, TAB_BOTTOM, t.right, 1, t.result, t.callback))
            h->flags = TAB_FLAGS;
}

// --- capturing a binding ---------------------------------------------------------------

// One poll of the input devices: the binding text of the first input down.
const char* poll_binding(char* out, size_t size)
{
    // Messages are handled before the devices are read, so each poll sees the current state.
    fe_host.pump();
    return fe_host.button_binding(out, size);
}

void capture_pause()
{
    // Capturing runs inside a hotspot callback, so it presents the picture itself; otherwise the
    // highlighted row would not reach the screen. The short sleep keeps the wait from spinning.
    fe_host.present();
    fe_host.sleep_ms(20);
}

}  // namespace

// --- values -------------------------------------------------------------------------------

int config_value_count(const ConfigRow& row)
{
    // Counts up to the first null or empty text. Both occur: the table leaves unused values null,
    // and the resolution list fills them with empty texts.
    int n = 0;
    while (n < CONFIG_VALUES && row.values[n] && *row.values[n]) ++n;
    return n;
}

void build_resolution_list_from(std::vector<std::pair<uint32_t, uint32_t>> sizes)
{
    // Sorting by width and then height puts equal sizes side by side, which unique needs, and sets
    // the order the arrows step through: 1280x720 comes before 1280x768.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    ConfigRow& row = config_rows[CONFIG_RESOLUTION_SLOT];
    int n = 0;
    for (const auto& [w, h] : sizes) {
        if (w < 640 || h < 480) continue;
        // Sizes outside the offered eight are dropped. Modes of 1920x1080, 1024x768 twice and
        // 800x600 leave "800x600" and "1024x768".
        const bool listed = std::any_of(std::begin(RESOLUTION_SIZES), std::end(RESOLUTION_SIZES),
                                        [&](const uint32_t* s) { return s[0] == w && s[1] == h; });
        // Stopping one short of the array keeps an empty value as the end mark.
        if (!listed || n >= CONFIG_VALUES - 1) continue;
        std::snprintf(resolution_texts[n], RESOLUTION_SLOT_CHARS, "%ux%u", w, h);
        row.values[n] = resolution_texts[n];
        ++n;
    }
    // Clears the table's own texts behind the found sizes, so a size the display lacks cannot be
    // chosen. With no match the row ends up empty.
    for (int i = n; i < CONFIG_VALUES; ++i) row.values[i] = "";
}

void build_resolution_list()
{
    std::vector<std::pair<uint32_t, uint32_t>> modes;
    const std::vector<AdapterEntry>& adapters = AdapterList::Adapters();
    const int a = AdapterList::chosen_adapter;
    // Both indices are checked before use. If either is out of range the list stays empty, the
    // resolution row gets no values, and config_apply then keeps the stored text.
    if (a >= 0 && size_t(a) < adapters.size()) {
        const AdapterEntry& adapter = adapters[size_t(a)];
        const int d = adapter.current_device;
        if (d >= 0 && size_t(d) < adapter.devices.size())
            for (const DisplayModeEntry& m : adapter.devices[size_t(d)].modes) modes.emplace_back(m.width, m.height);
    }
    build_resolution_list_from(std::move(modes));
}

void config_load_values(settings& s)
{
    char out[CONFIG_BINDING_TEXT];
    for (ConfigSection& section : config_sections)
        for (ConfigBinding& b : section.entries) {
            if (!b.label) break;
            // The blank placeholders carry action 0 and have no binding to ask for.
            if (b.action == 0) continue;
            const char* text = s.FormatKeyBinding(b.action, out, sizeof out);
            // An empty answer leaves the text already in the table, which at first is its default.
            if (text && *text) std::snprintf(b.text, sizeof b.text, "%s", text);
        }
    for (const ConfigRow& row : config_rows) {
        const char* text = "";
        switch (s.SettingGetType(row.key)) {
        case SETTING_BOOL: text = s.SettingGetBool(row.key) ? "ON" : "OFF"; break;
        case SETTING_INT: {
            const int32_t n = s.SettingGetInt(row.key);
            // An integer setting is an index into the values. One outside the row, such as 3 on a
            // row of three values, becomes an empty text and so selects the first value.
            text = n >= 0 && n < config_value_count(row) ? row.values[n] : "";
            break;
        }
        case SETTING_LEVEL: text = settings_level_name(s.SettingGetLevel(row.key)); break;
        case SETTING_STRING: {
            const char* v = s.SettingGetString(row.key);
            text = v ? v : "";
            break;
        }
        default: break;
        }
        // Each type has been brought to a text by now, so one search finds the index for all of
        // them.
        config_selection[row.slot] = value_index(row, text);
    }
}

void config_apply(settings& s)
{
    for (const ConfigSection& section : config_sections)
        for (const ConfigBinding& b : section.entries) {
            // The null label ends the section; the blank labels before it are passed over below
            // without touching a binding.
            if (!b.label) break;
            if (*b.label) s.ParseKeyBinding(b.action, b.text);
        }
    for (const ConfigRow& row : config_rows) {
        // The type of the setting, not the look of the row, decides how the index is stored.
        const int sel = config_selection[row.slot];
        switch (s.SettingGetType(row.key)) {
        case SETTING_BOOL: s.SettingSetBool(row.key, sel != 0); break;
        case SETTING_INT: s.SettingSetInt(row.key, sel); break;
        case SETTING_LEVEL: {
            const char* t = selected_text(row.slot);
            // Levels go by their text because the rows list them from high to low: index 0 on a
            // row that begins with HIGH must store 3, not 0. A text other than these three stores
            // 0.
            s.SettingSetLevel(row.key, std::strcmp(t, "HIGH") == 0     ? 3
                                       : std::strcmp(t, "MEDIUM") == 0 ? 2
                                       : std::strcmp(t, "LOW") == 0    ? 1
                                                                       : 0);
            break;
        }
        case SETTING_STRING:
            // A row without values (no display mode of the list) keeps the stored text.
            if (*selected_text(row.slot)) s.SettingSetString(row.key, selected_text(row.slot));
            break;
        default: break;
        }
    }
}

// --- arrows and capture ------------------------------------------------------------------

namespace {

// One value back or on, wrapping within the row's non-empty values.
int step_value(int slot, int step)
{
    if (slot < 0 || slot >= CONFIG_ROWS) return 0;
    const int max = slot < CONFIG_OPTION_ROWS ? OPTIONS_MAX_VALUES : CONTROLLER_MAX_VALUES;
    // Counted afresh on each click, since the resolution row's length depends on the display; the
    // page's limit caps it.
    const int count = std::min(config_value_count(config_rows[slot]), max);
    // A row without values has nothing to step to, and the wrap below would otherwise set the
    // index to -1.
    if (count == 0) return 0;
    const int next = config_selection[slot] + step;
    // Wraps at both ends: with three values, a step on from 2 gives 0 and a step back from 0 gives
    // 2.
    config_selection[slot] = int16_t(next < 0 ? count - 1 : next >= count ? 0 : next);
    draw_value(slot);
    return 0;
}

}  // namespace

int config_left_arrow(Hotspot h) { return step_value(h.result, -1); }
int config_right_arrow(Hotspot h) { return step_value(h.result, 1); }

// Waits in its own loop until an input is pressed, so the screen loop stands still meanwhile.
// There are three phases: let the choosing click go, take or cancel, then wait for release.
int capture_binding(Hotspot h)
{
    const int entry = h.result;
    if (!shown_entry(entry)) return 0;
    // Takes the highlight off the entry chosen before, if there was one, so that one row at most
    // is white.
    if (config_selected >= 0 && shown_entry(config_selected)) redraw_binding(config_selected, false);
    config_selected = entry;
    restore_background(binding_top(entry), CONTROLS_AREA[1], ROW_HEIGHT, CONTROLS_AREA[3]);
    draw_binding(entry, true, false);
    fe_host.pump();
    char out[CONFIG_BINDING_TEXT];
    // The click that chose the row is still down.
    while (poll_binding(out, sizeof out)) capture_pause();
    // A press the window reports while the devices report nothing cancels.
    int window_buttons = fe_host.buttons();
    const char* taken = nullptr;
    for (;;) {
        const char* text = poll_binding(out, sizeof out);
        const int buttons = fe_host.buttons();
        // Counts only the change from no button to some button; a button held from the round
        // before does not cancel.
        const bool window_click = buttons && !window_buttons;
        window_buttons = buttons;
        if (text) {
            // The joystick section takes no mouse button.
            if (!(config_section == 0 && std::strncmp(text, "MBUTTON", 7) == 0)) {
                // A mouse text in the joystick section is passed over and the wait goes on; it
                // does not reach the cancelling branch, because the devices did report something.
                taken = text;
                break;
            }
        } else if (window_click) {
            break;
        }
        capture_pause();
    }
    ConfigBinding& b = config_sections[config_section].entries[entry];
    // Copied before the devices are polled again, since `taken` may point into the buffer the next
    // poll fills. After a cancel the old text stays.
    if (taken) std::snprintf(b.text, sizeof b.text, "%s", taken);
    redraw_binding(entry, false);
    fe_host.present();
    // Waits for the new key to come up again, so that the press which set the binding does not act
    // on the screen as well.
    if (taken)
        do {
            capture_pause();
            fe_host.pump();
        } while (any_key_down());
    return 0;
}

// --- the screen ---------------------------------------------------------------------------

int config_screen()
{
    // 1.
    const int old_lock = screen_menu_lock(1);
    // Must come before the widths are measured and the values loaded, as both walk the row's
    // texts.
    build_resolution_list();
    config_section = 0;
    // 2. From the game shell's options entry the screen draws in a scene of
    // its own. The shell's options caller stays 1 after the entry has run:
    // a scene already open means the computers opened the screen, and a
    // nested scene would keep the presents from drawing the queued text.
    const bool scene = options_caller == 1 && g_renderer && !g_renderer->IsInScene();
    if (scene) g_renderer->BeginScene();
    else if (g_renderer) g_renderer->Clear(CLEAR_COLOUR);
    // 3.
    set_screen_pictures("locbak.bmp", "con-on.bmp");
    clear_hotspots(1, true);
    select_screen_font(nullptr);
    // 4.
    for (ConfigRow& row : config_rows) {
        // Measured with the screen font selected just above. The 2 extra pixels give draw_value a
        // small margin when it wipes a value.
        int widest = 0;
        for (int i = 0; i < config_value_count(row); ++i) widest = std::max(widest, text_width(row.values[i]));
        row.width = widest + 2;
    }
    // 5.
    char name[16];
    for (int i = 0; i < 2; ++i) {
        std::snprintf(name, sizeof name, "con%d.bmp", i + 1);
        load_bitmap(name, &config_pictures[i]);
    }
    config_load_values(game_settings());
    // Registered once for the whole visit; the pages below clear the layers above the tabs' own.
    register_tabs();
    draw_options_page();
    // 6.
    run_screen();
    // 7.
    for (BitmapHandle& p : config_pictures) free_bitmap(&p);
    clear_hotspots(1, true);
    select_screen_font(nullptr);
    // Set before return_screen may change below. If the screen was opened from itself,
    // active_screen gets SCREEN_CONFIG while the function returns RETURN_FROM_ITSELF.
    active_screen = return_screen;
    free_bitmap(&screen_background);
    screen_menu_lock(old_lock);
    if (return_screen == SCREEN_CONFIG) return_screen = RETURN_FROM_ITSELF;
    // Uses the flag from the start, so a scene that was already open is left for its owner to end.
    if (scene) g_renderer->EndScene();
    return return_screen;
}
