/*
 * Keeps the game's settings and key bindings in memory, backed by a sectioned text file.
 * SettingsOpen copies the default tables into entries and bindings, then SettingsRead overlays the
 * file's values, creating the file when there is none. Setting values pass through store_text into
 * typed fields, which the getters read by name; binding texts pass through ParseKeyBinding into
 * arrays indexed by scan code and modifiers, mouse button or joystick button, which KeyAction and
 * its siblings read. SettingsWrite turns everything back into text and merges it into the file.
 * The single shared instance is built, and so opened, on the first game_settings call.
 */
#include "platform/settings.h"

#include "host/win/files.h"
#include "host/win/profile.h"
#include "platform/resource.h"
#include "platform/notices.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

// ---------------------------------------------------------------------------
// The game's tables.

const KeyBindingDef settings_binding_table[SETTINGS_BINDING_COUNT] = {
    {10, "frontend", "ScreenShot", "Ctrl+G"},
    {15, "frontend", "quit", "ESC"},
    {11, "frontend", "exit", "SHIFT+ESC"},
    {14, "frontend", "saveStats", "NUM-"},
    {1, "frontend", "logistix", "F1"},
    {2, "frontend", "tactical", "F2"},
    {3, "frontend", "navitron", "F3"},
    {4, "frontend", "tradcom", "F4"},
    {5, "frontend", "miscon", "F5"},
    {6, "frontend", "roster", "F6"},
    {7, "frontend", "commlink", "F7"},
    {8, "frontend", "config", "F8"},
    {12, "frontend", "ElapseTime1", "Ctrl+T"},
    {13, "frontend", "ElapseTime2", "Ctrl+Shift+T"},
    {16, "Joystick", "HatMode", "ALT+J"},
    {17, "Joystick", "FireLaser", "JBUTTON1"},
    {18, "Joystick", "FireMissile", "JBUTTON2"},
    {24, "Joystick", "NearestTrgtInLineOfSight", "JBUTTON3"},
    {22, "Joystick", "ClosestAttacker", "JBUTTON4"},
    {21, "Joystick", "ClosestEnemyTrgt", "JBUTTON5"},
    {23, "Joystick", "ClosestAttackerToCurTrgt", "JBUTTON6"},
    {19, "Joystick", "PrevEnemyTrgt", "JBUTTON7"},
    {20, "Joystick", "NextEnemyTrgt", "JBUTTON8"},
    {25, "Joystick", "CycleWeapon", "JBUTTON9"},
    {32, "FP", "FireWeapon", "MBUTTON00"},
    {33, "FP", "MoveForward", "W"},
    {34, "FP", "MoveBackward", "S"},
    {35, "FP", "StrafeLeft", "A"},
    {36, "FP", "StrafeRight", "D"},
    {37, "FP", "TurnLeft", "Q"},
    {38, "FP", "TurnRight", "E"},
    {39, "FP", "MoveUp", "F"},
    {40, "FP", "MoveDown", "Z"},
    {41, "FP", "RollLeft", "SHIFT+A"},
    {42, "FP", "RollRight", "SHIFT+D"},
    {43, "FP", "PitchLeft", "SHIFT+W"},
    {44, "FP", "PitchRight", "SHIFT+S"},
    {45, "FP", "Crouch", "C"},
    {46, "FP", "Jump", "SPACE"},
    {47, "FP", "Prone", "X"},
    {94, "FP", "ProneDive", "V"},
    {49, "FP", "RunWalkToggle", "BACK"},
    {50, "FP", "Run", "SHIFT+W"},
    {52, "FP", "Salute", ";"},
    {53, "FP", "Wave", "'"},
    {54, "FP", "FollowMe", "SHIFT+;"},
    {55, "FP", "HoldPosition", "SHIFT+'"},
    {70, "FP", "HolsterWeapon", "0"},
    {71, "FP", "Weapon 1", "1"},
    {72, "FP", "Weapon 2", "2"},
    {73, "FP", "Weapon 3", "3"},
    {74, "FP", "DIE", "4"},
    {75, "FP", "APM", "5"},
    {76, "FP", "GrenadeFlash", "6"},
    {77, "FP", "GrenadeFrag", "7"},
    {78, "FP", "GrenadeSmoke", "8"},
    {79, "FP", "GrenadeProx", "9"},
    {80, "FP", "Medkit", "M"},
    {81, "FP", "Toolkit", "K"},
    {91, "FP", "TDU/WDU", "["},
    {92, "FP", "PRL/PSU/PSS", "]"},
    {82, "FP", "ReloadWeapon", "R"},
    {93, "FP", "WeaponMode", "G"},
};

// Entries are looked up by key alone, without the section, so each key must be unique across all
// sections. No entry here has the level type: "LightingQuality" and "WeatherQuality" hold words
// such as "MEDIUM" but are strings, so SettingGetString reads them and SettingGetLevel returns 0.
// An empty default on an integer entry reads as 0.
const SettingDef settings_setting_table[SETTINGS_SETTING_COUNT] = {
    {"config", "SoundFX", SETTING_BOOL, "true"},
    {"config", "Music", SETTING_BOOL, "true"},
    {"config", "SoundFXVolume", SETTING_INT, "10"},
    {"config", "MusicVolume", SETTING_INT, "5"},
    {"config", "BridgeCommsChatter", SETTING_BOOL, "true"},
    {"config", "NpcCraftGunSounds", SETTING_STRING, "AT MY CRAFT"},
    {"config", "Resolution", SETTING_STRING, "800x600"},
    {"config", "TextureFiltering", SETTING_STRING, "TRILINEAR"},
    {"config", "LightingQuality", SETTING_STRING, "MEDIUM"},
    {"config", "FullScreenAA", SETTING_INT, "0"},
    {"config", "Gamma", SETTING_STRING, "OFF"},
    {"config", "EnvironmentMap", SETTING_BOOL, "true"},
    {"config", "SpecularLighting", SETTING_BOOL, "true"},
    {"config", "SpecularMaps", SETTING_BOOL, "true"},
    {"config", "GlowMaps", SETTING_BOOL, "true"},
    {"config", "CompressedTextures", SETTING_BOOL, "true"},
    {"config", "OptimizeModels", SETTING_BOOL, "false"},
    {"config", "PreloadModels", SETTING_BOOL, "false"},
    {"config", "PreloadSkelModels", SETTING_BOOL, "false"},
    {"config", "HardwareTL", SETTING_BOOL, "true"},
    {"config", "SpaceBackground", SETTING_STRING, "32"},
    {"config", "EnvironMap", SETTING_BOOL, "true"},
    {"config", "DynamicStarsFX", SETTING_BOOL, "true"},
    {"config", "LeakDamageFX", SETTING_BOOL, "true"},
    {"config", "ExplodingChildParticleFX", SETTING_BOOL, "true"},
    {"config", "ExplosionFragments", SETTING_BOOL, "true"},
    {"config", "ImpactDamageFX", SETTING_BOOL, "true"},
    {"config", "WeatherQuality", SETTING_STRING, "MEDIUM"},
    {"config", "HyperspaceFX", SETTING_BOOL, "true"},
    {"config", "TerrainVisibility", SETTING_STRING, "LOW"},
    {"config", "FlightPathTrails", SETTING_BOOL, "false"},
    {"config", "ContrailFX", SETTING_STRING, "BITMAP"},
    {"config", "ExtPlanetCloudMap", SETTING_BOOL, "true"},
    {"config", "PteGrass", SETTING_BOOL, "true"},
    {"config", "PteTrees", SETTING_BOOL, "true"},
    {"config", "PteTreeModels", SETTING_BOOL, "false"},
    {"config", "PteFlocks", SETTING_BOOL, "true"},
    {"config", "PteGroundDetailMesh", SETTING_BOOL, "true"},
    {"config", "PteGroundDetailTexture", SETTING_BOOL, "true"},
    {"config", "PteOceanDetailMesh", SETTING_BOOL, "true"},
    {"config", "PteOceanDetailTexture", SETTING_BOOL, "true"},
    {"config", "PteNoOceanShader", SETTING_BOOL, "false"},
    {"config", "PteCloudPlane", SETTING_BOOL, "true"},
    {"config", "PteNoCloudShader", SETTING_BOOL, "false"},
    {"config", "DefaultRollYaw", SETTING_BOOL, "true"},
    {"config", "FlightDynamics", SETTING_INT, "0"},
    {"config", "Throttle", SETTING_INT, "0"},
    {"config", "PrimaryHatMode", SETTING_INT, "1"},
    {"config", "MouseInvertY", SETTING_INT, "0"},
    {"config", "Controller", SETTING_INT, "2"},
    {"config", "VXFEFontName", SETTING_STRING, "Tahoma Bold"},
    {"config", "VXFEFontSize", SETTING_INT, "8"},
    {"config", "VXFEFontFlags", SETTING_INT, "0"},
    {"config", "DAVFontName1", SETTING_STRING, "Tahoma Bold"},
    {"config", "DAVFontName2", SETTING_STRING, "Arial"},
    {"player", "Name", SETTING_STRING, ""},
    {"player", "Sex", SETTING_STRING, ""},
    {"player", "Age", SETTING_INT, "0"},
    {"player", "Race", SETTING_STRING, ""},
    {"player", "Rank", SETTING_STRING, ""},
    {"player", "Status", SETTING_STRING, ""},
    {"player", "Caste", SETTING_STRING, ""},
    {"player", "Career", SETTING_STRING, ""},
    {"player", "SelfModel", SETTING_STRING, ""},
    {"player", "AssetClass", SETTING_STRING, ""},
    {"player", "AssetModel", SETTING_STRING, ""},
    {"player", "AssetName", SETTING_STRING, ""},
    {"player", "PrimaryLaunchBase", SETTING_STRING, ""},
    {"player", "PrimaryLaunchZone", SETTING_STRING, ""},
    {"player", "PrimaryLaunchScene", SETTING_STRING, ""},
    {"player", "Assignment", SETTING_STRING, ""},
    {"player", "ScenarioFile", SETTING_STRING, ""},
    {"player", "DockLocation", SETTING_STRING, ""},
    {"player", "StartRegion", SETTING_STRING, ""},
    {"player", "Currentloc", SETTING_STRING, ""},
    {"player", "Setnavpoint", SETTING_STRING, ""},
    {"player", "Sethsdnavpoint", SETTING_STRING, ""},
    {"player", "Fines", SETTING_INT, "0"},
    {"player", "Warrants", SETTING_INT, "0"},
    {"player", "Salary", SETTING_INT, "0"},
    {"player", "Finances", SETTING_INT, "0"},
    {"player", "Experience", SETTING_INT, "0"},
    {"player_gear", "GearWeight", SETTING_FLOAT, "0.0"},
    {"player_gear", "PrimaryGear", SETTING_STRING, ""},
    {"player_gear", "SecondaryGear", SETTING_STRING, ""},
    {"player_gear", "Armor", SETTING_STRING, ""},
    {"player_gear", "Ammo", SETTING_STRING, ""},
    {"multiplayer", "MPName", SETTING_STRING, ""},
    {"multiplayer", "MPAssetName", SETTING_STRING, ""},
    {"multiplayer", "MPLastServerName", SETTING_STRING, ""},
    {"multiplayer", "MPLastServerAddress", SETTING_STRING, ""},
    {"multiplayer", "MPMultiPlayType", SETTING_INT, ""},
    {"multiplayer", "MPConnectSpeed", SETTING_INT, ""},
    {"reserved", "Language", SETTING_INT, "0"},
    {"reserved", "PlayerProfile", SETTING_INT, "0"},
    {"reserved", "ExitOption", SETTING_INT, ""},
};

// ---------------------------------------------------------------------------
// Key names by scan code.

namespace {

// A run of consecutive scan codes: names[i] belongs to code first + i. A shorter run ends at its
// first null name, which aggregate initialisation supplies.
struct KeyNameRange {
    int first;
    const char* names[13];
};

// Codes outside these runs have no name and stay unused. For example, the run at 199 gives HOME to
// 199, UP to 200 and PGUP to 201. The runs at 15 and 71 fill all 13 places, so a longer run needs
// the array size and the loop bound in KeyNameTable raised together.
const KeyNameRange key_name_ranges[] = {
    {1, {"ESC"}},
    {2, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
    {12, {"MINUS", "EQUAL", "BACK"}},
    {15, {"TAB", "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P", "[", "]"}},
    {28, {"RETURN", "LCONTROL"}},
    {30, {"A", "S", "D", "F", "G", "H", "J", "K", "L", ";", "'", "`"}},
    {42, {"LSHIFT", "\\"}},
    {44, {"Z", "X", "C", "V", "B", "N", "M", ",", ".", "/", "RSHIFT"}},
    {55, {"NUM*", "LALT", "SPACE", "CAPS"}},
    {59, {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"}},
    {69, {"NUM", "SCROLL"}},
    {71, {"NUM7", "NUM8", "NUM9", "NUM-", "NUM4", "NUM5", "NUM6", "NUM+", "NUM1", "NUM2", "NUM3",
          "NUM0", "NUM."}},
    {87, {"F11", "F12"}},
    {100, {"F13", "F14", "F15"}},
    {156, {"NUMENTER", "RCONTROL"}},
    {181, {"NUM/"}},
    {183, {"SYSRQ", "RALT"}},
    {197, {"PAUSE"}},
    {199, {"HOME", "UP", "PGUP"}},
    {203, {"LEFT"}},
    {205, {"RIGHT"}},
    {207, {"END", "DOWN", "PGDN", "INS", "DEL"}},
    {219, {"LWIN", "RWIN"}},
};

// The runs spread out into one array indexed by scan code, so a name is found without a search.
struct KeyNameTable {
    const char* names[SETTINGS_SCAN_CODES];
    KeyNameTable()
    {
        // Unnamed codes hold an empty string rather than null, so callers can compare or print any
        // name without a null check.
        for (const char*& n : names)
            n = "";
        // The bound of 13 matters as much as the null test, because a full run has no null to stop
        // at.
        for (const KeyNameRange& r : key_name_ranges)
            for (int i = 0; i < 13 && r.names[i]; ++i)
                names[r.first + i] = r.names[i];
    }
};

// The table is built on the first call, so it is ready even when a constructor of a global object
// asks for a key name.
const KeyNameTable& key_names()
{
    static const KeyNameTable table;
    return table;
}

// Changes ASCII letters only and ignores the locale, so file text compares the same on every
// system.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Compares without ASCII case. The loop stops when either text ends, and the final test is true
// only if both ended together: "NUM" against "NUM7" leaves a terminator against '7' and fails.
bool same_text(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (upper(*a) != upper(*b))
            return false;
    return *a == *b;
}

// Prefix test without ASCII case; the length check first keeps the loop within s.
bool starts_with(const std::string& s, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (upper(s[i]) != upper(prefix[i]))
            return false;
    return true;
}

// Null becomes an empty string, so store_text can hand the result straight to the parsers.
std::string upper_copy(const char* text)
{
    std::string s = text ? text : "";
    for (char& c : s)
        c = upper(c);
    return s;
}

// Copies at most max characters; null gives an empty string.
std::string cut(const char* text, size_t max)
{
    std::string s = text ? text : "";
    if (s.size() > max)
        s.resize(max);
    return s;
}

// The position in this list is the stored level number, so "MEDIUM" is 2. The bound of 4 in
// settings_parse_level and settings_level_name must follow any change of length.
const char* const level_names[] = {"NONE", "LOW", "MEDIUM", "HIGH"};

// Modifier combinations in the order FormatKeyBinding tests them, with the
// table offset (Shift * 4 + Ctrl * 2 + Alt) and the text around the name.
struct ModifierForm {
    // Added to scan code * SETTINGS_MODIFIER_COMBOS to reach the entry in key_action; it must
    // agree with the sum used in ParseKeyBinding and KeyAction.
    int offset;
    const char* prefix;
};
// Each offset 0 to 7 appears once. The order decides which text is shown when one action sits on
// several combinations of the same key: plain first, then single modifiers, pairs and all three.
const ModifierForm modifier_forms[SETTINGS_MODIFIER_COMBOS] = {
    {0, ""},      {4, "SHIFT"},     {2, "CTRL"},     {1, "ALT"},
    {6, "SHIFT+CTRL"}, {5, "SHIFT+ALT"}, {3, "CTRL+ALT"}, {7, "SHIFT+CTRL+ALT"},
};

}  // namespace

// Returns an empty string, never null, for a code out of range or without a name. The text is
// static, so callers may keep the pointer.
const char* settings_key_name(int scan_code)
{
    if (scan_code < 0 || scan_code >= SETTINGS_SCAN_CODES)
        return "";
    return key_names().names[scan_code];
}

// ---------------------------------------------------------------------------
// Value texts.

bool settings_parse_bool(const char* upper_text)
{
    // The comparison is exact, so the text must already be in capitals, as store_text makes it.
    // Anything other than the four accepted words, null included, is false.
    if (!upper_text)
        return false;
    return std::strcmp(upper_text, "TRUE") == 0 || std::strcmp(upper_text, "YES") == 0 ||
           std::strcmp(upper_text, "ON") == 0 || std::strcmp(upper_text, "1") == 0;
}

int32_t settings_parse_int(const char* text)
{
    // Leading blanks, a sign and the digits that follow; out-of-range values
    // are held at the ends of the 32-bit range.
    if (!text)
        return 0;
    // strtoll sets errno on overflow but does not clear it on success, so a leftover ERANGE would
    // otherwise be taken for this call's result.
    errno = 0;
    long long v = std::strtoll(text, nullptr, 10);
    // Two overflows are caught here: values that fit 64 bits but not 32, such as 3000000000, and
    // values beyond 64 bits, where strtoll returns its own limit with ERANGE.
    if (v > INT32_MAX || (errno == ERANGE && v > 0))
        return INT32_MAX;
    if (v < INT32_MIN || (errno == ERANGE && v < 0))
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

double settings_parse_float(const char* text)
{
    if (!text)
        return 0.0;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    // strtod leaves end at the start when it found no number, which is how text without one is
    // told apart and read as 0.0.
    if (end == text)
        return 0.0;
    return v;
}

// Needs capitals, like settings_parse_bool. An unknown word gives 0, the same as "NONE".
int32_t settings_parse_level(const char* upper_text)
{
    if (!upper_text)
        return 0;
    for (int32_t i = 0; i < 4; ++i)
        if (std::strcmp(upper_text, level_names[i]) == 0)
            return i;
    return 0;
}

std::string settings_format_float(double value)
{
    char buf[64];
    // Five significant digits are kept, so a value with more is rounded when written and read
    // back.
    std::snprintf(buf, sizeof buf, "%.5G", value);
    std::string s = buf;
    // Marks whole numbers as floating point: 0 prints as "0" and becomes "0.0". 100000 prints as
    // "1E+05" and is left alone because of its exponent, and infinities and NaN are left alone
    // because ".0" after them would make no sense.
    if (std::isfinite(value) && s.find_first_of(".E") == std::string::npos)
        s += ".0";
    return s;
}

// A level out of range is written as "NONE", so the file gets a word that settings_parse_level can
// read back.
const char* settings_level_name(int32_t level)
{
    return (level >= 0 && level < 4) ? level_names[level] : level_names[0];
}

// ---------------------------------------------------------------------------
// settings

uint32_t settings::value_changes_ = 0;

// Leaves the object closed, with every key and button on action 0, which means no action.
// SettingsWrite refuses to run until SettingsOpen has been called. The change counter is static,
// shared by all instances, and moves here, on opening, on each stored value and on destruction, so
// a holder of an earlier count can tell that values may differ.
settings::settings()
{
    ++value_changes_;
    std::memset(key_action, 0, sizeof key_action);
    std::memset(joystick_action, 0, sizeof joystick_action);
    std::memset(mouse_action, 0, sizeof mouse_action);
    open = false;
    parse_modifiers = true;
}

settings::~settings()
{
    ++value_changes_;
}

// Writes the explanatory comment block, listing every named key from the same table that
// ParseKeyBinding matches against. Returns false for a null file or when the stream reports an
// error.
bool settings::WriteHeader(FILE* file)
{
    if (!file)
        return false;
    std::fprintf(file, "; TALVORN - SHORES OF EMBER settings and key bindings\n");
    std::fprintf(file, ";\n; A binding is a key name with any of SHIFT, CTRL and ALT joined by '+',\n");
    std::fprintf(file, "; MBUTTON00..MBUTTON07 for a mouse button or JBUTTON1..JBUTTON128 for a\n");
    std::fprintf(file, "; joystick button. Key names:\n");
    std::string line = ";";
    for (int code = 0; code < SETTINGS_SCAN_CODES; ++code) {
        const char* name = settings_key_name(code);
        if (!*name)
            continue;
        // The 1 is for the blank before the name. A line that would pass 76 characters is written
        // out and a new one begun with its own ';', so that the wrapped names remain comments.
        if (line.size() + std::strlen(name) + 1 > 76) {
            std::fprintf(file, "%s\n", line.c_str());
            line = ";";
        }
        line += " ";
        line += name;
    }
    std::fprintf(file, "%s\n;\n", line.c_str());
    return std::ferror(file) == 0;
}

// Replaces all entries and bindings with the given tables and then reads the file over them; the
// result is that of SettingsRead. A null table counts as empty, and so does a negative count.
bool settings::SettingsOpen(const char* file_name, const KeyBindingDef* binding_defs,
                            int binding_count, const SettingDef* setting_defs, int setting_count,
                            bool parse_mods, int /*reserved*/)
{
    parse_modifiers = parse_mods;

    std::string folder = files_current_folder();
    if (folder.empty())
        folder = ".";
    // The path is fixed here from the folder that is current now; SettingsRead and SettingsWrite
    // both reuse it.
    path = folder + "\\" + (file_name ? file_name : "");

    ++value_changes_;
    entries.clear();
    // The cache holds positions in entries, so it has to go whenever that list is rebuilt.
    lookup_cache.clear();
    entries.reserve(setting_defs ? size_t(std::max(setting_count, 0)) : 0);
    for (int i = 0; setting_defs && i < setting_count; ++i) {
        SettingEntry e;
        e.section = cut(setting_defs[i].section, 255);
        e.key = cut(setting_defs[i].key, 255);
        e.type = setting_defs[i].type;
        e.default_text = setting_defs[i].default_text ? setting_defs[i].default_text : "";
        entries.push_back(std::move(e));
    }

    bindings.clear();
    bindings.reserve(binding_defs ? size_t(std::max(binding_count, 0)) : 0);
    for (int i = 0; binding_defs && i < binding_count; ++i) {
        KeyBinding b;
        b.section = binding_defs[i].section ? binding_defs[i].section : "";
        b.key = binding_defs[i].key ? binding_defs[i].key : "";
        b.action = binding_defs[i].action;
        // The binding starts with its default text, which ReadFrom passes as the fallback for a
        // key absent from the file.
        std::snprintf(b.text, sizeof b.text, "%s",
                      binding_defs[i].default_text ? binding_defs[i].default_text : "");
        bindings.push_back(std::move(b));
    }

    // Must be set before the read: with no file on disk SettingsRead calls SettingsWrite, which
    // returns false while open is not set.
    open = true;
    return SettingsRead();
}

namespace {

// A settings file holds a few kilobytes; one beyond this is damage, of which
// only the whole lines within the bound are read.
constexpr size_t kSettingsMaxBytes = 1u << 20;

// Loads the settings file within the bound; an oversized one is said once.
bool load_settings_file(ProfileFile& file, const std::string& path)
{
    // The result is kept in ok because the file functions called below for the notice come after
    // it; truncation alone does not alter what is returned.
    const bool ok = file.load(path.c_str(), kSettingsMaxBytes);
    if (file.truncated()) {
        const std::string real = files_resolve(path.c_str());
        uint64_t size = 0;
        files_size(path.c_str(), size);
        const std::string text = "Settings file " + real + " is " + std::to_string(size) +
                                 " bytes, more than the " + std::to_string(kSettingsMaxBytes) +
                                 " a settings file may hold: only its first " +
                                 std::to_string(kSettingsMaxBytes) + " bytes are read and it is not written";
        // The first argument includes the path, so each oversized file has its own notice.
        notice_once(("settings size " + real).c_str(), text.c_str());
    }
    return ok;
}

}  // namespace

bool settings::SettingsRead()
{
    ProfileFile file;
    load_settings_file(file, path);   // an unreadable file reads as all defaults
    ReadFrom(file);
    // Only a file that is truly absent is created with the defaults. One that is there but failed
    // to load passes the second test and is not touched.
    if (!file.exists() && !files_exists(path.c_str()))
        return SettingsWrite();
    return true;
}

// Fills all bindings and entries from the file. A missing setting falls back to its table default,
// a missing binding to the text it currently holds. Values go through a 256-byte buffer, which
// bounds what can be read for one key.
void settings::ReadFrom(const ProfileFile& file)
{
    char value[256];
    for (size_t i = 0; i < bindings.size(); ++i) {
        file.get(bindings[i].section.c_str(), bindings[i].key.c_str(), bindings[i].text, value,
                 sizeof value);
        // The value lies in its own buffer, so ParseKeyBinding can rewrite the text of this same
        // binding without overlapping its source.
        ParseKeyBinding(bindings[i].action, value);
    }
    for (SettingEntry& e : entries) {
        file.get(e.section.c_str(), e.key.c_str(), e.default_text.c_str(), value, sizeof value);
        store_text(e, value);
    }
}

// Merges the current values into the file as it now is on disk, so lines and sections that the
// tables do not know are kept. True means the file holds every value, whether or not it had to be
// written; failure to read or save raises a notice.
bool settings::SettingsWrite()
{
    if (!open)
        return false;
    ProfileFile file;
    if (!load_settings_file(file, path)) {
        // There but unreadable: keep it rather than lose its other lines.
        const std::string why = std::string("it cannot be read (") + std::strerror(errno) + ")";
        notice_save_failed(files_resolve(path.c_str()).c_str(), why.c_str());
        return false;
    }
    // Writing it would lose everything past the bound (which the load said).
    if (file.truncated())
        return false;
    // Bindings are written from their text and not rebuilt from the action arrays, so a key name
    // that was not recognised also survives a rewrite.
    for (const KeyBinding& b : bindings)
        file.set(b.section.c_str(), b.key.c_str(), b.text);
    for (const SettingEntry& e : entries)
        file.set(e.section.c_str(), e.key.c_str(), value_text(e).c_str());
    // A file that already says all of it is left as it is.
    if (file.exists() && !file.changed())
        return true;
    if (file.save())
        return true;
    notice_save_failed(files_resolve(path.c_str()).c_str(), files_write_error());
    return false;
}

// Converts text to the entry's type. Strings keep their case; all other types are put in capitals
// first because the bool and level parsers compare exactly. An entry of no known type keeps its
// values and is not marked as having one.
void settings::store_text(SettingEntry& e, const char* text)
{
    ++value_changes_;
    std::string t = e.type == SETTING_STRING ? std::string(text ? text : "") : upper_copy(text);
    switch (e.type) {
    case SETTING_BOOL:
        e.value_bool = settings_parse_bool(t.c_str());
        break;
    case SETTING_INT:
        e.value_int = settings_parse_int(t.c_str());
        break;
    case SETTING_FLOAT:
        e.value_float = settings_parse_float(t.c_str());
        break;
    case SETTING_LEVEL:
        e.value_int = settings_parse_level(t.c_str());
        break;
    case SETTING_STRING:
        e.value_text = t;
        break;
    default:
        return;
    }
    e.has_value = true;
}

// The reverse of store_text: what it returns is what a later read parses. Bools become "TRUE" or
// "FALSE" however they were first spelled, so "yes" in the file is rewritten as "TRUE".
std::string settings::value_text(const SettingEntry& e) const
{
    switch (e.type) {
    case SETTING_BOOL:
        return e.value_bool ? "TRUE" : "FALSE";
    case SETTING_INT:
        return std::to_string(e.value_int);
    case SETTING_FLOAT:
        return settings_format_float(e.value_float);
    case SETTING_LEVEL:
        return settings_level_name(e.value_int);
    case SETTING_STRING:
        return e.value_text;
    default:
        return "";
    }
}

// Finds an entry by key without case, first through the cache and then by a scan that stores its
// result. If two entries share a key, the first in table order wins. Names that are not found are
// not cached and cost a full scan each time.
SettingEntry* settings::find_entry(const char* name)
{
    if (!name)
        return nullptr;
    const auto hit = lookup_cache.find(name);
    // A cached position is used only after the bounds check and after comparing the entry's key
    // with the name again; a stale hit falls through to the scan, which replaces it.
    if (hit != lookup_cache.end() && hit->second < entries.size() && same_text(entries[hit->second].key.c_str(), name))
        return &entries[hit->second];
    for (size_t i = 0; i < entries.size(); ++i)
        if (same_text(entries[i].key.c_str(), name)) {
            if (lookup_cache.size() > 4096)
                lookup_cache.clear();   // names from changing buffers must not pile up
            lookup_cache[name] = i;
            return &entries[i];
        }
    return nullptr;
}

const SettingEntry* settings::find_entry(const char* name) const
{
    // The cast lets the const getters share the search. They can therefore change lookup_cache, so
    // even plain reads from several threads need a lock outside.
    return const_cast<settings*>(this)->find_entry(name);
}

int settings::SettingGetType(const char* name) const
{
    const SettingEntry* e = find_entry(name);
    return e ? e->type : SETTING_NONE;
}

// Like the other getters, converts nothing: an unknown name and an entry of another type both give
// the neutral value, here false. SettingGetType tells the cases apart.
bool settings::SettingGetBool(const char* name) const
{
    const SettingEntry* e = find_entry(name);
    return e && e->type == SETTING_BOOL && e->value_bool;
}

int32_t settings::SettingGetInt(const char* name) const
{
    const SettingEntry* e = find_entry(name);
    return (e && e->type == SETTING_INT) ? e->value_int : 0;
}

double settings::SettingGetFloat(const char* name) const
{
    const SettingEntry* e = find_entry(name);
    return (e && e->type == SETTING_FLOAT) ? e->value_float : 0.0;
}

int32_t settings::SettingGetLevel(const char* name) const
{
    const SettingEntry* e = find_entry(name);
    return (e && e->type == SETTING_LEVEL) ? e->value_int : 0;
}

// Null means unknown or not a string, while a string setting without text gives "". The pointer
// leads into the entry, so it holds only until that setting is stored again or the tables are
// reopened.
const char* settings::SettingGetString(const char* name) const
{
    const SettingEntry* e = find_entry(name);
    return (e && e->type == SETTING_STRING) ? e->value_text.c_str() : nullptr;
}

namespace {
// The entry a setter of `type` may store into, or null.
SettingEntry* settable(SettingEntry* e, int32_t type, uint32_t* changes)
{
    if (!e)
        return nullptr;
    // Counted before the type is checked, so the counter may move although no value changed; it
    // tells of possible changes, not certain ones.
    ++*changes;
    // An entry without a type takes that of the first setter to reach it; from then on setters of
    // other types are refused.
    if (e->type == SETTING_NONE)
        e->type = type;
    if (e->type != type)
        return nullptr;
    e->has_value = true;
    return e;
}
}  // namespace

// The setters change memory only; SettingsWrite puts the values in the file. An unknown name or
// another type is ignored without a report.
void settings::SettingSetBool(const char* name, bool value)
{
    if (SettingEntry* e = settable(find_entry(name), SETTING_BOOL, &value_changes_))
        e->value_bool = value;
}

void settings::SettingSetInt(const char* name, int32_t value)
{
    if (SettingEntry* e = settable(find_entry(name), SETTING_INT, &value_changes_))
        e->value_int = value;
}

void settings::SettingSetFloat(const char* name, double value)
{
    if (SettingEntry* e = settable(find_entry(name), SETTING_FLOAT, &value_changes_))
        e->value_float = value;
}

void settings::SettingSetLevel(const char* name, int32_t value)
{
    if (SettingEntry* e = settable(find_entry(name), SETTING_LEVEL, &value_changes_))
        e->value_int = value;
}

void settings::SettingSetString(const char* name, const char* text)
{
    // Null is stored as an empty string.
    if (SettingEntry* e = settable(find_entry(name), SETTING_STRING, &value_changes_))
        e->value_text = text ? text : "";
}

// ---------------------------------------------------------------------------
// Key bindings.

void settings::ParseKeyBinding(int32_t action, const char* text)
{
    if (!text)
        text = "";
    for (KeyBinding& b : bindings)
        if (b.action == action) {
            // The text is kept as given, up to the size of the field, even if its key is not
            // recognised below. Only the first binding with this action gets it.
            std::snprintf(b.text, sizeof b.text, "%s", text);
            break;
        }

    bool shift = false, ctrl = false, alt = false;
    std::string key;
    std::string token;
    // Splits the text at '_', '+', tab and newline; a blank is no separator and stays in the
    // token. Modifiers may come in any order, and of several other tokens the last is the key.
    // "Ctrl+Shift+T" sets ctrl and shift and leaves "T", code 20, which is stored at 20 *
    // SETTINGS_MODIFIER_COMBOS + 6.
    for (const char* p = text;; ++p) {
        char c = *p;
        // The terminator is handled as a separator so that the last token is also taken before the
        // loop ends.
        if (c == '\0' || c == '_' || c == '+' || c == '\t' || c == '\n') {
            if (!token.empty()) {
                if (same_text(token.c_str(), "ALT"))
                    alt = true;
                else if (same_text(token.c_str(), "CTRL"))
                    ctrl = true;
                else if (same_text(token.c_str(), "SHIFT"))
                    shift = true;
                else
                    key = token;
                token.clear();
            }
            if (c == '\0')
                break;
        } else {
            token += c;
        }
    }
    if (!parse_modifiers)
        shift = ctrl = alt = false;

    if (starts_with(key, "MBUTTON")) {
        // Mouse buttons count from 0 in the text as in the array, so "MBUTTON00" is entry 0.
        // Modifiers have no effect on mouse or joystick buttons.
        int32_t button = settings_parse_int(key.c_str() + 7);
        if (button >= 0 && button < SETTINGS_MOUSE_BUTTONS)
            mouse_action[button] = action;
        return;
    }
    if (starts_with(key, "JBUTTON")) {
        // Joystick buttons count from 1 in the text, so "JBUTTON1" is entry 0 and "JBUTTON0" is
        // refused. The sum is done in 64 bits because the parser can return the lowest 32-bit
        // value, from which 1 cannot be taken without overflow.
        int64_t button = static_cast<int64_t>(settings_parse_int(key.c_str() + 7)) - 1;
        if (button >= 0 && button < SETTINGS_JOYSTICK_BUTTONS)
            joystick_action[button] = action;
        return;
    }
    for (int code = 0; code < SETTINGS_SCAN_CODES - 1; ++code) {
        // With no key token the empty text matches code 0, which has no name. A modifier by itself
        // is therefore kept there: "SHIFT" goes to offset 4 of code 0, and FormatKeyBinding relies
        // on this.
        if (same_text(settings_key_name(code), key.c_str())) {
            // An entry holds one action, so when two bindings name the same key and modifiers, the
            // one parsed last takes it.
            key_action[code * SETTINGS_MODIFIER_COMBOS + shift * 4 + ctrl * 2 + alt] = action;
            return;
        }
    }
}

// Searches the arrays for the action: keys by rising scan code, then mouse, then joystick buttons,
// and gives the first match. Callers must use the returned pointer and not out, since a key
// without modifiers returns its static name and leaves out untouched. Null means not bound, or no
// buffer for a text that needs one.
const char* settings::FormatKeyBinding(int32_t action, char* out, size_t out_size) const
{
    if (action == 0)
        return nullptr;   // "no action" fills every free entry of the tables
    for (int code = 0; code < SETTINGS_SCAN_CODES; ++code) {
        for (const ModifierForm& m : modifier_forms) {
            if (key_action[code * SETTINGS_MODIFIER_COMBOS + m.offset] != action)
                continue;
            const char* name = settings_key_name(code);
            if (m.offset == 0)
                return name;
            if (!out || out_size == 0)
                return nullptr;
            // Code 0 stands for a modifier without a key, so only the prefix is printed, with no
            // '+' after it.
            if (code == 0)
                std::snprintf(out, out_size, "%s", m.prefix);
            else
                std::snprintf(out, out_size, "%s+%s", m.prefix, name);
            return out;
        }
    }
    if (!out || out_size == 0)
        return nullptr;
    for (int b = 0; b < SETTINGS_MOUSE_BUTTONS; ++b)
        if (mouse_action[b] == action) {
            std::snprintf(out, out_size, "MBUTTON%02d", b);
            return out;
        }
    for (int b = 0; b < SETTINGS_JOYSTICK_BUTTONS; ++b)
        if (joystick_action[b] == action) {
            // Adds back the 1 that ParseKeyBinding took off, so the text parses to the same entry.
            std::snprintf(out, out_size, "JBUTTON%d", b + 1);
            return out;
        }
    return nullptr;
}

// For G, code 34, with Ctrl the entry is 34 * SETTINGS_MODIFIER_COMBOS + 2. The match is exact: a
// key bound without modifiers is not found while Shift is held. 0 means no action.
int32_t settings::KeyAction(int scan_code, bool shift, bool ctrl, bool alt) const
{
    if (scan_code < 0 || scan_code >= SETTINGS_SCAN_CODES)
        return 0;
    return key_action[scan_code * SETTINGS_MODIFIER_COMBOS + shift * 4 + ctrl * 2 + alt];
}

// Takes the button counted from 0, one less than the number in "JBUTTON" texts.
int32_t settings::JoystickButtonAction(int button) const
{
    return (button >= 0 && button < SETTINGS_JOYSTICK_BUTTONS) ? joystick_action[button] : 0;
}

int32_t settings::MouseButtonAction(int button) const
{
    return (button >= 0 && button < SETTINGS_MOUSE_BUTTONS) ? mouse_action[button] : 0;
}

// ---------------------------------------------------------------------------
// SettingsFile

SettingsFile::SettingsFile(const char* file_name)
{
    // Construction already reads the file and may create it. The result is not passed on; after a
    // failure the object still holds the defaults.
    SettingsOpen(file_name, settings_binding_table, SETTINGS_BINDING_COUNT, settings_setting_table,
                 SETTINGS_SETTING_COUNT, true, 0);
}

SettingsFile::~SettingsFile()
{
    // The name comes from malloc in load_player_image, so it must be released with free.
    std::free(portrait_name);
    portrait_name = nullptr;
}

// Decides whether a portrait file can be used. While it is null, load_player_image finds nothing.
bool (*settings_portrait_fits)(const char* name) = nullptr;

// Takes the first candidate that the hook accepts, in the order tga, bmp, png. If none fits, the
// present name stays.
void SettingsFile::load_player_image()
{
    static const char* const candidates[] = {"player_img.tga", "player_img.bmp", "player_img.png"};
    for (const char* name : candidates) {
        if (!settings_portrait_fits || !settings_portrait_fits(name))
            continue;
        // The copy is made before the old name is freed, so when memory runs out the old name
        // remains valid.
        char* copy = static_cast<char*>(std::malloc(std::strlen(name) + 1));
        if (!copy)
            return;
        std::strcpy(copy, name);
        std::free(portrait_name);
        portrait_name = copy;
        return;
    }
}

// ---------------------------------------------------------------------------
// The one instance.

namespace {
// Held as an optional so that the constructor, which works on files, runs on demand and not during
// static initialisation.
std::optional<SettingsFile> the_settings;
}

// Does nothing when the instance exists, so repeated calls neither reread the file nor lose
// changed values.
void settings_construct()
{
    if (!the_settings)
        the_settings.emplace();
}

// Does not save: values set since the last SettingsWrite are lost, and references from
// game_settings become invalid.
void settings_destroy() { the_settings.reset(); }

// Creates the instance if needed, also after settings_destroy, in which case the values come from
// the file again. There is no lock around the creation, so the first call should be over before
// other threads use it.
SettingsFile& game_settings()
{
    settings_construct();
    return *the_settings;
}
