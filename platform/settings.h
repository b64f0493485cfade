#pragma once
// The settings object: every user setting and key binding of the game, read
// from and written to "zkconfig.ini" in the working folder. The program holds
// one instance (game_settings()); everything reads it by setting name.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/input/input.h"
#include "host/win/window.h"

class ProfileFile;

// Type of a typed setting; the numbers are those of the setting table.
enum SettingType : int32_t {
    SETTING_NONE = 0,
    SETTING_BOOL = 1,
    SETTING_INT = 2,
    SETTING_FLOAT = 3,
    SETTING_LEVEL = 4,   // "NONE", "LOW", "MEDIUM", "HIGH" = 0..3
    SETTING_STRING = 5,
};

// One line of a key-binding table: the action id a bound key yields, where
// the binding lives in the file, and its default text.
struct KeyBindingDef {
    int32_t action;
    const char* section;
    const char* key;
    const char* default_text;
};

// One line of a setting table.
struct SettingDef {
    const char* section;
    const char* key;
    int32_t type;
    const char* default_text;
};

// A binding record as the object holds it.
struct KeyBinding {
    std::string section;
    std::string key;
    char text[256] = {};   // current binding text, at most 255 characters
    int32_t action = 0;
};

// A typed setting as the object holds it. Only the value of its type is used.
struct SettingEntry {
    int32_t type = SETTING_NONE;
    bool has_value = false;
    bool value_bool = false;
    int32_t value_int = 0;       // int and level
    double value_float = 0.0;
    std::string value_text;      // string
    std::string default_text;
    std::string key = "UNNAMED";  // at most 255 characters
    std::string section;          // at most 255 characters
};

// Sizes of the action tables.
constexpr int SETTINGS_SCAN_CODES = 256;
constexpr int SETTINGS_MODIFIER_COMBOS = 8;   // Shift * 4 + Ctrl * 2 + Alt
constexpr int SETTINGS_JOYSTICK_BUTTONS = 128;
constexpr int SETTINGS_MOUSE_BUTTONS = 8;

// The game's own tables: 63 key bindings and 96 typed settings, in file order.
constexpr int SETTINGS_BINDING_COUNT = 63;
constexpr int SETTINGS_SETTING_COUNT = 96;
extern const KeyBindingDef settings_binding_table[SETTINGS_BINDING_COUNT];
extern const SettingDef settings_setting_table[SETTINGS_SETTING_COUNT];

// Name of a scan code for binding texts; "" for a code that has no name.
const char* settings_key_name(int scan_code);

// Value texts as the file holds them.
bool settings_parse_bool(const char* upper_text);     // "TRUE", "YES", "ON", "1"
int32_t settings_parse_int(const char* text);          // decimal; bad text -> 0
double settings_parse_float(const char* text);         // bad text -> 0.0
int32_t settings_parse_level(const char* upper_text);  // other texts -> 0
// Float with five significant digits; "0" becomes "0.0", "12." becomes "12.0".
std::string settings_format_float(double value);
const char* settings_level_name(int32_t level);        // 0..3, others "NONE"

// The general settings-file class.
class settings {
public:
    settings();
    settings(const settings&) = delete;
    settings& operator=(const settings&) = delete;

    // Writes a block of comment lines (title, assignable key names).
    virtual bool WriteHeader(FILE* file);
    virtual ~settings();
    // Builds the tables and reads the file "<working folder>\<file_name>".
    // `reserved` is always 0.
    virtual bool SettingsOpen(const char* file_name, const KeyBindingDef* binding_defs,
                              int binding_count, const SettingDef* setting_defs,
                              int setting_count, bool parse_modifiers, int reserved);
    // Writes every binding and setting; one new file renamed into place.
    virtual bool SettingsWrite();
    // Reads every binding and setting; a missing file is created with them.
    virtual bool SettingsRead();

    // Getters by setting key (case ignored, table order, section ignored).
    // A name no entry has, or an entry of another type, gives the neutral
    // value: SETTING_NONE, false, 0, 0.0, 0, null.
    int SettingGetType(const char* name) const;
    bool SettingGetBool(const char* name) const;
    int32_t SettingGetInt(const char* name) const;
    double SettingGetFloat(const char* name) const;
    int32_t SettingGetLevel(const char* name) const;
    const char* SettingGetString(const char* name) const;   // owned by the object

    // Setters by name: stored only into an entry of the setter's type (or an
    // untyped entry, which takes it). Nothing reaches the file before
    // SettingsWrite. A null text stores "".
    void SettingSetBool(const char* name, bool value);
    void SettingSetInt(const char* name, int32_t value);
    void SettingSetFloat(const char* name, double value);
    void SettingSetLevel(const char* name, int32_t value);
    void SettingSetString(const char* name, const char* text);

    // Counts every change of a value or of the table of any settings object
    // of the program (setters, reads of the file, objects made and gone): a
    // value read by name can be kept until the count moves.
    static uint32_t value_changes() { return value_changes_; }

    // Stores `text` as the binding text of the action and enters the action
    // in the table of the key, mouse button or joystick button it names.
    void ParseKeyBinding(int32_t action, const char* text);
    // The binding of an action as text, or null when it has none (and for
    // action 0, "none"). The plain key name is returned from the name table;
    // other forms go into `out`.
    const char* FormatKeyBinding(int32_t action, char* out, size_t out_size) const;

    // The action bound to a key with modifiers, a joystick or a mouse button
    // (0 for none or out of range).
    int32_t KeyAction(int scan_code, bool shift, bool ctrl, bool alt) const;
    int32_t JoystickButtonAction(int button) const;
    int32_t MouseButtonAction(int button) const;

    // The object's state, in the order the class keeps it.
    int32_t key_action[SETTINGS_SCAN_CODES * SETTINGS_MODIFIER_COMBOS];
    int32_t joystick_action[SETTINGS_JOYSTICK_BUTTONS];
    int32_t mouse_action[SETTINGS_MOUSE_BUTTONS];
    bool open = false;
    bool parse_modifiers = true;
    std::vector<KeyBinding> bindings;
    std::string path;                 // "<working folder>\<file name>", fixed at open
    std::vector<SettingEntry> entries;
    // Entry indices by the name pointer last asked with: the frame asks the
    // same few fixed names thousands of times. A hit is checked against the
    // entry's key, so a reused buffer with another text still finds its own.
    mutable std::unordered_map<const char*, size_t> lookup_cache;

    // --- input devices (definitions in input.cpp) ------------------------------
    // Creates and acquires the keyboard, the mouse and the first game
    // controller that opens; false only without an input system.
    bool SettingsOpenDevices(WindowHandle window, InputSystem* input);
    // Takes the three snapshots.
    void SettingsPollDevices();
    // Polls and returns the first pressed bound action (0 for none);
    // SettingsNextPolledAction goes on through the same snapshot. Each
    // returned input's state byte is cleared.
    int32_t SettingsNextAction();
    int32_t SettingsNextPolledAction();
    // Polls and describes the first pressed input as binding text ("MBUTTON%02d",
    // "JBUTTON%d", or the modifiers and a key name); null when none is pressed.
    const char* FormatButtonBinding(char* out, size_t out_size);
    // Axis 0 X, 1 Y, 2 Z, 3 Rz, 6 the first slider; others and no controller 0.
    int32_t SettingsJoystickAxis(int axis) const;
    // A hat's direction in hundredths of a degree, -1 when there is no such hat.
    int32_t SettingsJoystickPov(int hat) const;
    int32_t SettingsJoystickAxisCount() const;
    int32_t SettingsJoystickPovCount() const;
    // The wheel movement of the last snapshot when the mouse has a wheel, else 0.
    int32_t SettingsMouseWheel() const;
    // Unacquires and releases the devices (also done by the destructor).
    void SettingsCloseDevices();

    InputDevicePtr keyboard_device;
    InputDevicePtr joystick_device;   // null when no controller is attached
    InputDevicePtr mouse_device;
    InputMouseState mouse_snapshot;
    InputJoystickState joystick_snapshot;
    uint8_t keyboard_snapshot[256] = {};
    InputDeviceCaps mouse_caps, joystick_caps, keyboard_caps;
    int32_t action_cursor = 0;         // where SettingsNextPolledAction goes on

protected:
    // Takes every binding and setting from the loaded file, a key it lacks
    // from the default: SettingsRead after its load of the file.
    void ReadFrom(const ProfileFile& file);
    static uint32_t value_changes_;
    SettingEntry* find_entry(const char* name);
    const SettingEntry* find_entry(const char* name) const;
    std::string value_text(const SettingEntry& entry) const;
    void store_text(SettingEntry& entry, const char* text);
};

// Whether a portrait file is in the renderer's archive and loads as a 128 x
// 128 texture; set by the renderer object, null while there is none (no
// portrait fits).
extern bool (*settings_portrait_fits)(const char* name);

// The game's settings object: the key-binding and setting tables above and
// the player's portrait.
class SettingsFile : public settings {
public:
    // Opens `file_name` (normally "zkconfig.ini") in the working folder with
    // the game's tables; a missing file is created with the defaults.
    explicit SettingsFile(const char* file_name = "zkconfig.ini");
    ~SettingsFile() override;

    // Picks the portrait: the first of "player_img.tga", "player_img.bmp",
    // "player_img.png" that the renderer's archive holds and that loads as a
    // 128 x 128 texture (settings_portrait_fits). None: the name stays null.
    void load_player_image();

    char* portrait_name = nullptr;   // heap text or null
};

// The one settings object of the program. The program's main function calls
// settings_construct first thing (it reads "zkconfig.ini" of the working
// folder); settings_destroy at exit. game_settings() constructs the object
// on first use should anything ask before main did.
void settings_construct();
void settings_destroy();
SettingsFile& game_settings();
