// Race, caste, rank and status texts: the short words the HUD, the menus and
// the terrain labels put beside objects. Names come from the language file
// and are cached when the alliance tables are set up.

#include "vxflight/hud/info.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

namespace {

// The race number indexes the codes, the message keys and the cached names alike, so an entry
// added or moved in one table must be added or moved in the other. Race 1 is "TER" here and
// "INFO_R_TER" below.
const char* const race_codes[RACE_COUNT_NAMED] = {"MUL", "TER", "EMP", "VES", "CRE", "KAN", "MAN", "ZEL",
                                                  "VAL", "FAL", "GAM", "SYR", "DRO", "GAL", "UXP"};
// The last race has no message key; the null makes info_race_names_load use a fixed word.
const char* const race_keys[RACE_COUNT_NAMED] = {
    "INFO_R_MIX", "INFO_R_TER", "INFO_R_EMP", "INFO_R_VES", "INFO_R_CRE", "INFO_R_KAN", "INFO_R_MAN", "INFO_R_ZEL",
    "INFO_R_VAL", "INFO_R_FAL", "INFO_R_GAM", "INFO_R_SYR", "INFO_R_DRO", "INFO_R_GAL", nullptr};
const char* const caste_codes[CASTE_COUNT_NAMED] = {"MIL", "EXP", "COL", "SCI", "EAR", "POL", "RAI", "INS",
                                                    "ASS", "DIP", "MER", "PAR", "HAC", "TRA", "CRI", "COM",
                                                    "JOU", "WOR", "TOU", "HAZ", "HAR", "AGG", "ANY"};
// Same order as caste_codes. Unlike the race keys, no entry may be null, since each is looked up
// without a test.
const char* const caste_keys[CASTE_COUNT_NAMED] = {
    "INFO_U_MIL", "INFO_U_EXP", "INFO_U_COL", "INFO_U_SCI", "INFO_U_EAR", "INFO_U_POL",
    "INFO_U_RAI", "INFO_U_INS", "INFO_U_ASS", "INFO_U_DIP", "INFO_U_MER", "INFO_U_PAR",
    "INFO_U_HAC", "INFO_U_TRA", "INFO_U_CRI", "INFO_U_COM", "INFO_U_JOU", "INFO_U_WOR",
    "INFO_U_TOU", "INFO_U_HAZ", "INFO_U_HARMLESS", "INFO_U_AGGRESSIVE", "INFO_U_ANYCASTE"};

// Empty strings until the two load functions have run. race_name and caste_name return pointers
// into these strings, which a later load may invalidate.
std::string race_names[RACE_COUNT_NAMED];
std::string caste_names[CASTE_COUNT_NAMED];

// Rows are chosen by career in info_rank_name: career 0, careers 1 and 2, then 3 to 9. Columns are
// ranks 0 to 4.
const char* const rank_titles[3][5] = {
    {"CMDR", "FLT. CMDR", "STR. CMDR", "TAC. CMDR", "SUP. CMDR"},
    {"ENSIGN", "LIEUTENANT", "MAJOR", "LT. CMDR", "CMDR"},
    {"PRIVATE", "LANCE CORP.", "CORPORAL", "SERGEANT", "CMD. SERGEANT"},
};
const char* const career_codes[10] = {"CMDR", "PSP", "EFP", "MIM", "EFM", "AFM", "RFM", "ECM", "MCM", "SFM"};

// Waypoint action keys by code 176-245; null: "UNASSIGNED".
const char* const wing_order_keys[70] = {
    "INFO_WS_COL_DRN5", "INFO_WS_COL_DRN6", "INFO_WS_COL_DRN7", "INFO_WS_COL_DRN8",    // 176
    "INFO_WS_COL_DRN9", "INFO_WS_COL_DRN10", "INFO_WS_COL_DRN11", "INFO_WS_COL_DRN12", // 180
    "INFO_WS_COL_DRN13", "INFO_WS_COL_DRN14", "INFO_WS_COL_DRN15", "INFO_WS_COL_DRN16", // 184
    "INFO_WS_COL_OC5", "INFO_WS_COL_OC6", "INFO_WS_COL_OC7", "INFO_WS_COL_OC8",        // 188
    "INFO_WS_COL_OC9", "INFO_WS_COL_OC10", "INFO_WS_COL_OC11", "INFO_WS_COL_OC12",     // 192
    "INFO_WS_COL_OC13", "INFO_WS_COL_OC14", "INFO_WS_COL_OC15", "INFO_WS_COL_OC16",    // 196
    nullptr, "INFO_WS_PROCEED", "INFO_WS_WAIT", "INFO_WI_STRIKE",                      // 200
    "INFO_WI_INTERCEPT", "INFO_WI_CAP", nullptr, "INFO_WI_SAD",                        // 204
    "INFO_WI_SEAD", "INFO_WI_ESCORT", "INFO_WI_PATROL", "INFO_WI_REPEAT",              // 208
    "INFO_WS_DEL_CARGO", "INFO_WS_DEL_TEAM", "INFO_WS_DEL_DRN", "INFO_WS_DEL_ATV",     // 212
    "INFO_WS_COL_CARGO", "INFO_WS_COL_TEAM", "INFO_WS_COL_DRN1", "INFO_WS_COL_DRN2",   // 216
    "INFO_WS_COL_DRN3", "INFO_WS_COL_DRN4", "INFO_WS_COL_OC1", "INFO_WS_COL_OC2",      // 220
    "INFO_WS_COL_OC3", "INFO_WS_COL_OC4", "INFO_WT_SAR", "INFO_WT_RESUPPLY",           // 224
    "INFO_WT_REFUEL", "INFO_WT_REPAIR", "INFO_WT_EXTRACT", "INFO_WT_MINELAY",          // 228
    nullptr, "INFO_WT_TOW", "INFO_WT_DEFEND", "INFO_WT_CARGOSWEEP",                    // 232
    "INFO_WT_MINESWEEP", "INFO_WS_HALT", "INFO_WP_SHUTDOWN", "INFO_WP_SILENT",         // 236
    nullptr, nullptr, "INFO_WP_DETACH", "INFO_WP_ORBIT",                               // 240
    "INFO_WP_DESTRUCT", "INFO_WP_LAND",                                                // 244
};
// Subtracted from a waypoint code to index the table above, whose 70 entries end at code 245.
// Unused codes need their null entry, or all later ones would shift.
constexpr int FIRST_WING_ORDER = 176;

// Returns count, one past the last index, when the name is null or not found, so callers must test
// for it before indexing. Case is ignored and the first of two equal names wins.
int by_name(const std::string* names, int count, const char* name)
{
    if (!name) return count;
    for (int i = 0; i < count; ++i)
        if (strcasecmp(names[i].c_str(), name) == 0) return i;
    return count;
}

}  // namespace

// Copies the texts, so a change of language shows in the names only after this has run again.
void info_race_names_load()
{
    for (int i = 0; i < RACE_COUNT_NAMED; ++i) race_names[i] = race_keys[i] ? msg_lookup(race_keys[i]) : "UNEXPLORED";
}

void info_caste_names_load()
{
    for (int i = 0; i < CASTE_COUNT_NAMED; ++i) caste_names[i] = msg_lookup(caste_keys[i]);
}

// Codes are fixed and need no loading. A number out of range, including the "not found" result of
// race_by_name, gives dashes.
const char* race_code(int race)
{
    return race >= 0 && race < RACE_COUNT_NAMED ? race_codes[race] : "---";
}

const char* caste_code(int caste)
{
    return caste >= 0 && caste < CASTE_COUNT_NAMED ? caste_codes[caste] : "---";
}

const char* race_name(int race)
{
    return race >= 0 && race < RACE_COUNT_NAMED ? race_names[race].c_str() : "---";
}

const char* caste_name(int caste)
{
    return caste >= 0 && caste < CASTE_COUNT_NAMED ? caste_names[caste].c_str() : "---";
}

// Matches the loaded, translated name, not the three-letter code, so it depends on
// info_race_names_load having run. An unknown name gives RACE_COUNT_NAMED.
int race_by_name(const char* name)
{
    return by_name(race_names, RACE_COUNT_NAMED, name);
}

int caste_by_name(const char* name)
{
    return by_name(caste_names, CASTE_COUNT_NAMED, name);
}

// Career 2 with rank 3 gives "LT. CMDR"; career 5 with rank 0 gives "PRIVATE". Both numbers are
// checked before they index the table, and a bad one gives an empty string.
const char* info_rank_name(int career, int rank)
{
    if (career < 0 || career > 9 || rank < 0 || rank > 4) return "";
    return rank_titles[career == 0 ? 0 : career <= 2 ? 1 : 2][rank];
}

const char* info_player_rank_name()
{
    return papi ? info_rank_name(papi->career, papi->rank) : "";
}

const char* info_career_code(int career)
{
    return career >= 0 && career <= 9 ? career_codes[career] : "";
}

// The player's record keeps its own clock, which is preferred; the game's counter serves only when
// there is no record.
int info_game_minutes()
{
    return papi ? papi->game_minutes : game_minute;
}

void info_format_game_time(char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    std::snprintf(buffer, size, "%s", format_game_time(static_cast<uint32_t>(info_game_minutes())));
    // Blinks the clock by blanking its first colon while blink_750 is set. Replacing the character
    // keeps the text length unchanged, and the change is made in the caller's copy, not in the
    // formatter's string.
    if (blink_750)
        if (char* colon = std::strchr(buffer, ':')) *colon = ' ';
}

const char* info_time_compression_text()
{
    static const char* const faster[6] = {"x1", "x2", "x4", "x8", "x16", "x32"};
    static const char* const slower[3] = {"/2", "/4", "/8"};
    // The setting is a power of two: 3 gives "x8", 0 gives "x1", -1 gives "/2" and -3 gives "/8".
    // Outside -3 to 5 the text is empty.
    if (time_compression >= 0 && time_compression <= 5) return faster[time_compression];
    if (time_compression >= -3 && time_compression <= -1) return slower[-time_compression - 1];
    return "";
}

const char* info_probe_state_text(const probe_slot* slot)
{
    static const char* const keys[4] = {"INFO_PS_NON", "INFO_PS_RDY", "INFO_PS_NAV", "INFO_PS_ORB"};
    // A null slot becomes state -1, which takes the same default text as a state out of range.
    const int state = slot ? slot->state : -1;
    return msg_lookup(state >= 0 && state <= 3 ? keys[state] : "INFO_PS_DEF");
}

// n counts from 0 and is shown from 1. An item other than the three probe types, or a null slot,
// leaves the range empty, so the label then ends in a space.
void info_probe_label(char* buffer, size_t size, const probe_slot* slot, int n)
{
    if (!buffer || size == 0) return;
    const int item = slot ? slot->item : 0;
    const char* range = item == 196 ? "INFO_SPLR" : item == 197 ? "INFO_SPMR" : item == 198 ? "INFO_SPSR" : nullptr;
    std::snprintf(buffer, size, "%s %d %s", msg_lookup("INFO_PROBE"), n + 1, range ? msg_lookup(range) : "");
}

// Code 204 becomes index 28, "INFO_WI_INTERCEPT". Codes outside the table and null entries such as
// 206 share one fixed text.
const char* info_wing_order_text(int code)
{
    const int i = code - FIRST_WING_ORDER;
    if (i < 0 || i >= static_cast<int>(sizeof wing_order_keys / sizeof wing_order_keys[0]) || !wing_order_keys[i])
        return "UNASSIGNED";
    return msg_lookup(wing_order_keys[i]);
}

// The first state that matches wins, so the order is the priority: a towed craft shows its tow
// even with engines off. Null means there is no word to show, either because the player's object
// has no craft slot or because no state applies.
const char* hud_flight_mode_word()
{
    const craft_slot* s = craft_slot_of(player_object);
    if (!s) return nullptr;
    if (s->tractor_holder) return " TOWED ";
    if (!s->engines_running) return " OFF ";
    if (s->anomaly) return " H/S ";
    // Shown only with the debug log open; otherwise a craft on autopilot goes on to the tests
    // below.
    if (DebugLog && s->autopilot) return " A/L ";
    const bool other_craft = s->kind_flags[KIND_FLAG_OTHER_CRAFT] != 0;
    if (region_is_surface(s->region_ptr)) {
        // On a surface, craft of the other-craft kind skip the landing and taxi words but can
        // still show as floating.
        if (!other_craft) {
            if (s->tactical == TACTICAL_LAND) return " LAND ";
            if (s->lift_mode == 2) return " TAXI ";
        }
        if (dynamic_is_floating(s)) return " FLOAT ";
    }
    // Both paths return, so the lift modes below are reached only by the other kinds of craft. "
    // W" needs drive mode 1 or 2 together with either turret control mode.
    if (other_craft) {
        if ((other_craft_drive_mode == 1 || other_craft_drive_mode == 2) && (turret_control_mode || turret_control_mode_2))
            return " W";
        return " C";
    }
    if (s->lift_mode == 1) return " VTOL ";
    if (s->lift_mode == 2) return " TAXI ";
    return nullptr;
}
