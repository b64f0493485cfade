// The right bottom display (the data display): its background, the power
// test, the page chosen by the kind of the controlled craft with the repair
// of a mode the craft does not offer, and the static of a disrupted or
// cloak-jammed craft. Also the status code, colour and word of a carried
// craft that the pages, the craft strip and the command bar show.

#include <cstdio>
#include <cstring>
#include <string>

#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "player_assets/papi_util.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/scripts/mission_file.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

namespace {

// Horizontal counterpart of v_units, based on a width of 640.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }


// The order matters: the values are those stored in right_display, and dispatch tests POWER to
// SUPPORT as one range.
enum Page { PAGE_SYSTEMS, PAGE_VIDEO, PAGE_STORES, PAGE_POWER, PAGE_CREW, PAGE_SUPPORT, PAGE_ACM, PAGE_MASK };

void draw_page(int page, int left, int right, int top, int bottom, bool mask_centred)
{
    switch (page) {
    case PAGE_SYSTEMS: hud_system_status_panel(left, right, top, bottom); break;
    case PAGE_VIDEO: hud_target_display(left, right, top, bottom, 0); break;
    case PAGE_STORES: hud_target_display(left, right, top, bottom, 1); break;
    case PAGE_POWER: hud_power_panel(left, right, top, bottom); break;
    case PAGE_CREW: hud_officers_panel(left, right, top, bottom); break;
    case PAGE_SUPPORT: hud_support_craft_panel(left, right, top, bottom); break;
    case PAGE_ACM: hud_career_panel(left, right, top, bottom); break;
    case PAGE_MASK:
        // The centred form allows for ten rows, the length of the category list, and indents them;
        // otherwise the list starts in the top left corner.
        if (mask_centred)
            hud_radar_mask_panel(left + h_units(16), (top + bottom - 10 * v_units(12)) / 2);
        else
            hud_radar_mask_panel(left, top);
        break;
    default: break;
    }
}

// One kind's column of the page table: the page its mode shows, after the
// repairs. A mode outside 0..7 is reset and shows nothing this frame.
void dispatch(craft_slot* s, int kind, int left, int right, int top, int bottom)
{
    // The byte is read as signed, so 255 arrives as -1 and is reset like any other mode out of
    // range.
    const int mode = static_cast<int8_t>(s->right_display);
    const bool person = kind == KIND_FLAG_ON_FOOT;
    if (mode < 0 || mode > 7) {
        s->right_display = person ? 1 : 0;
        return;
    }
    int page = mode;
    if (person && page == PAGE_SYSTEMS) page = PAGE_VIDEO;
    // Only a command craft has the power, crew and support pages. A fighter with mode 4 is moved
    // to 6, the ACM page.
    if (kind != KIND_FLAG_COMMAND_CRAFT && page >= PAGE_POWER && page <= PAGE_SUPPORT) page = PAGE_ACM;
    // The repaired page is stored, so the next page step starts from what is on screen.
    s->right_display = uint8_t(page);
    const bool centred = kind == KIND_FLAG_COMMAND_CRAFT || kind == KIND_FLAG_FIGHTER;
    draw_page(page, left, right, top, bottom, centred);
}

}  // namespace

// Draws in layers: background, then the page or the malfunction text, then static over everything.
// Once the clip is saved, both ways out must restore it, or later drawing would run with the
// full-screen clip.
void hud_data_display(int left, int right, int top, int bottom)
{
    dynamic* self = player_object;
    craft_slot* s = self ? craft_slot_of(self) : nullptr;
    if (!s) return;
    G2dClip saved;
    hud_clip_save(&saved);
    hud_clip_full_screen();
    g2d_fill_rect(left, right, top, bottom, s->display_stepped == 2 ? HUD_DISPLAY_FILL_ACTIVE : HUD_DISPLAY_FILL);
    // The inset leaves a two-pixel border of the background fill around the page.
    left += 2;
    right -= 2;
    top += 2;
    bottom -= 2;
    if (!info_power_available(s, 4, 5)) {
        g2d_text(msg_lookup("MALFUNCTION"), (left + right) / 2, (top + bottom) / 2, 9, 1, 4, 0);
        hud_clip_restore(&saved);
        return;
    }
    // The loop does not stop at the first match, so a craft with two kind flags set would have two
    // pages drawn over each other, the later kind on top.
    for (int kind : {KIND_FLAG_COMMAND_CRAFT, KIND_FLAG_FIGHTER, KIND_FLAG_SHUTTLE, KIND_FLAG_OTHER_CRAFT,
                     KIND_FLAG_ON_FOOT}) {
        if (!s->kind_flags[kind]) continue;
        // Shuttles and other craft share one column.
        dispatch(s, kind == KIND_FLAG_OTHER_CRAFT ? KIND_FLAG_SHUTTLE : kind, left, right, top, bottom);
    }
    if (hud_display_jammed(s)) g2d_static_noise(left, top, right, bottom);
    hud_clip_restore(&saved);
}

// --- the status of a carried craft ---------------------------------------------------

namespace {

struct StatusEntry {
    int code, colour;
    const char* word;
};
constexpr StatusEntry STATUS_TABLE[] = {
    {3, 79, "HUD_DESTROYED"},  {6, 10, "HUD_READY"},        {7, 95, "HUD_READYING"},
    {8, 111, "HUD_ENGINEERING"}, {9, 79, "HUD_OFFLINE"},     {10, 15, "HUD_DEPLOYED"},
    {13, 8, "HUD_EJECTED"},    {16, 4, "HUD_STOLEN"},       {HUD_CRAFT_UNMANNED, 96, "HUD_UNMANNED"},
};
// Used for any code the table lacks. It shares its word with code 9 but has a different colour.
constexpr StatusEntry STATUS_OTHER = {-1, 4, "HUD_OFFLINE"};

// The reference points into constant tables that live as long as the program, so callers may keep
// it.
const StatusEntry& status_entry(int slot)
{
    const int code = hud_craft_status(slot);
    for (const StatusEntry& e : STATUS_TABLE)
        if (e.code == code) return e;
    return STATUS_OTHER;
}

}  // namespace

// Slots 1 to 16 are fighters, 17 to 32 shuttles and 33 to 48 other craft. Slot 20 becomes group 2,
// index 3. Zero or below reads as deployed without asking for a record, and above 48 there is no
// craft.
int hud_craft_status(int slot)
{
    if (slot <= 0) return PAPI_CRAFT_DEPLOYED;
    int group, n;
    bool manned;
    if (slot <= 16) {
        group = 1;
        n = slot - 1;
        manned = info_fighter_manned(n);
    } else if (slot <= 32) {
        group = 2;
        n = slot - 17;
        manned = info_shuttle_manned(n);
    } else if (slot <= 48) {
        group = 3;
        n = slot - 33;
        manned = info_other_craft_manned(n);
    } else {
        return PAPI_CRAFT_NONE;
    }
    const int code = papi_craft_state(group, n);
    // Lack of crew replaces only the ready state; a craft being readied, deployed or destroyed
    // keeps its own code.
    return code == PAPI_CRAFT_READY && !manned ? HUD_CRAFT_UNMANNED : code;
}

int hud_craft_status_colour(int slot) { return status_entry(slot).colour; }

const char* hud_craft_status_text(int slot) { return msg_lookup(status_entry(slot).word); }

// Takes the zero-based index among the other craft, not a slot number. A deployed craft shows the
// name of its place, and codes without a case of their own read as available.
const char* hud_other_craft_status_text(int craft)
{
    switch (papi_craft_state(3, craft)) {
    case 3: return msg_lookup("HUD_DESTROYED");
    case PAPI_CRAFT_READY: return msg_lookup(info_other_craft_manned(craft) ? "HUD_READY" : "HUD_UNMANNED");
    case PAPI_CRAFT_DEPLOYED: return place_name_by_id(papi_other_craft_place_id(craft));
    default: return msg_lookup("HUD_AVAILABLE");
    }
}

// --- the support craft page ------------------------------------------------------------

namespace {

// These are the same group numbers that hud_craft_status passes to papi_craft_state.
constexpr int GROUP_FIGHTER = 1, GROUP_SHUTTLE = 2, GROUP_OTHER = 3;
// Indexed by the fighter mission number. The bound of 10 in the panel must follow the length of
// this list.
constexpr const char* MISSION_WORDS[] = {"HUD_STRIKE", "HUD_INTERCEPT", "HUD_PATROL", "HUD_SAD",
                                         "HUD_SEAD",   "HUD_ESCORT",    "HUD_CAP",    "HUD_INTERCEPT2",
                                         "HUD_SAD2",   "HUD_ESCORT2"};

// The status line of a record's code: word and colour; the ready time
// follows the word for codes 7 and 8.
struct StatusLine {
    const char* word;
    int colour;
    bool timed;
};
// Separate from STATUS_TABLE and not identical to it: code 9 has colour 95 here and 79 there, and
// an unlisted code reads as stolen here and offline there. The manned flag matters for code 6
// only.
StatusLine status_line(int code, bool manned)
{
    switch (code) {
    case 0: return {"HUD_NOT_SCHED", 95, false};
    case 1: return {"HUD_OPERATIONAL", 95, false};
    case 2: return {"HUD_DAMAGED", 95, false};
    case 3: return {"HUD_DESTROYED", 79, false};
    case 5: return {"HUD_SUSPENDED", 95, false};
    case 6: return manned ? StatusLine{"HUD_READY", 10, false} : StatusLine{"HUD_UNMANNED", 96, false};
    case 7: return {"HUD_READYING", 95, true};
    case 8: return {"HUD_ENGINEERING", 111, true};
    case 9: return {"HUD_OFFLINE", 95, false};
    case 10: return {"HUD_DEPLOYED", 95, false};
    default: return {"HUD_STOLEN", 95, false};
    }
}

// The clock part of a game time, its colon blanked while the slow blink is on.
std::string ready_clock(uint32_t minutes)
{
    const char* full = format_game_time(minutes);
    // The clock starts at character 11 of the formatted time. A null or shorter text gives an
    // empty clock instead of a read past its end.
    std::string clock = full && std::strlen(full) > 11 ? full + 11 : "";
    if (hud_slow_blink())
        for (char& c : clock)
            if (c == ':') c = ' ';
    return clock;
}

const char* crew_name(int code)
{
    // The code is turned into a slot first. No game data, a slot out of range or an empty slot all
    // give dashes, so the pilot rows can pass on whatever code they get.
    const int slot = papi_crew_slot_of_code(code);
    if (!papi || slot < 0 || slot >= PAPI_CREW_SLOTS || !papi->crew[slot]) return "---";
    return papi->crew[slot]->Name();
}

// The load of a craft's cargo hold in per cent; an empty class capacity
// reads 0 rather than dividing by zero.
int cargo_percent(int free, int capacity) { return capacity > 0 ? 100 - free * 100 / capacity : 0; }

}  // namespace

// Shows one carried craft at a time. The stored selection runs through fighters, shuttles and
// other craft as one list and is split into a group and an index; the group then decides which
// rows follow the common ones.
void hud_support_craft_panel(int left, int right, int top, int bottom)
{
    const AssetClass* cls = player_asset_class();
    const int F = asset_class_fighter_count(cls), S = asset_class_shuttle_count(cls),
              O = asset_class_other_craft_count(cls);
    const int cx = (left + right) / 2, lh = v_units(12);
    if (F + S + O == 0) {
        g2d_text(msg_lookup("HUD_NO_SUPPORT_CRAFT"), cx, (top + bottom) / 2, 9, 1, 4, 1);
        return;
    }
    // The threshold is drawn anew on each call, from 10 to 24. Below 10 the page stays blank, from
    // 24 up it is steady, and in between it flickers, more often blank the lower the integrity.
    if (papi_system_integrity(PAPI_GROUP_SHIP, 0, 12) < 10 + crt_rand() % 15) return;
    if (view_state != 0) return;
    craft_slot* s = craft_slot_of(player_object);
    // Stepping past either end wraps round. With five craft, 5 becomes 0, and a byte of 255 reads
    // as -1 and becomes 4. The result is written back for the next step.
    int sel = static_cast<int8_t>(s->right_counters[1][5]);
    if (sel >= F + S + O) sel = 0;
    if (sel < 0) sel = F + S + O - 1;
    s->right_counters[1][5] = uint8_t(sel);
    int group, n, slot;
    const char* prefix;
    const char* name;
    bool manned;
    // With two fighters and one shuttle, selection 2 is shuttle 0 in slot 17 and selection 3 is
    // other craft 0 in slot 33. The slot offsets must agree with the ranges in hud_craft_status.
    if (sel < F) {
        group = GROUP_FIGHTER, n = sel, slot = n + 1, prefix = "FC";
        name = asset_class_fighter_name(n);
        manned = info_fighter_manned(n);
    } else if (sel < F + S) {
        group = GROUP_SHUTTLE, n = sel - F, slot = n + 17, prefix = "SC";
        name = asset_class_shuttle_name(n);
        manned = info_shuttle_manned(n);
    } else {
        group = GROUP_OTHER, n = sel - F - S, slot = n + 33, prefix = "OC";
        name = asset_class_other_craft_name(n);
        manned = info_other_craft_manned(n);
    }
    char text[128];
    std::snprintf(text, sizeof text, "%s-%d (%s)", prefix, n + 1, name);
    g2d_text(text, cx, top + 1, 8, 0, 4, 1);

    const int D = info_craft_condition(&craft_slots[slot]);
    // D is condition, not damage, so high is good. The damage row prints the complement: a D of 85
    // shows 15% in the middle colour.
    const int damage_colour = D >= 90 ? 99 : D >= 15 ? 95 : 79;
    const int code = papi_craft_state(group, n);
    const StatusLine line = status_line(code, manned);
    if (line.timed)
        std::snprintf(text, sizeof text, "%s %5s", msg_lookup(line.word),
                      ready_clock(papi_craft_ready_time(group, n)).c_str());
    else
        std::snprintf(text, sizeof text, "%s", msg_lookup(line.word));
    g2d_text(text, cx, top + 16, 8, 0, line.colour, 1);
    // A destroyed craft shows only its name and status; the rows below would describe a craft that
    // is gone.
    if (code == 3) return;

    const int x = left + (right - left) * 8 / 20;
    int y = top + 38;
    // Draws at once and moves y down a line, so the order of the calls is the layout, and the
    // shared text buffer can be refilled after each call.
    auto row = [&](const char* label, const char* value, int colour = 2) {
        g2d_text(msg_lookup(label), x, y, 4, 0, 2, 1);
        g2d_text(value, x + 2, y, 0, 0, colour, 1);
        y += lh;
    };
    // Shared by shuttles and other craft. With 25 free of a capacity of 100 the hold reads 75%.
    auto crew_and_cargo = [&](int crew, int free, const AssetClass* craft_class) {
        std::snprintf(text, sizeof text, "%d", crew);
        row("HUD_CREW", text);
        std::snprintf(text, sizeof text, "%d%%", cargo_percent(free, asset_class_cargo_capacity(craft_class)));
        row("HUD_CARGO", text);
    };
    std::snprintf(text, sizeof text, "%d%%", int(papi_craft_record_fuel(group, n)));
    row("HUD_CHARGE", text);
    std::snprintf(text, sizeof text, "%d%%", 100 - D);
    row("HUD_DAMAGE", text, damage_colour);
    std::string mission;
    if (group == GROUP_FIGHTER) {
        // Mission numbers outside 0 to 9 take the default word instead of reading past the list.
        const int kind = papi_fighter_mission(n);
        mission = msg_lookup(kind >= 0 && kind < 10 ? MISSION_WORDS[kind] : "HUD_DEF");
    } else if (group == GROUP_SHUTTLE) {
        mission = papi_shuttle_mission_name(n);
    } else {
        mission = papi_other_craft_status_text(n);
        // The text is completed here when it contains the loaded-on phrase, but a shuttle found
        // carrying the craft replaces the whole line below.
        if (mission.find(msg_lookup("HUD_LOADED_ON")) != std::string::npos) mission += msg_lookup("HUD_AVAILABLE");
        for (int k = 0; k < S; ++k) {
            // The first shuttle that carries this craft wins, and its index is shown from one:
            // index 2 reads as 3.
            if (papi_shuttle_carried_craft(k) == n) {
                std::snprintf(text, sizeof text, "%s-%d", msg_lookup("ABOARD_SC"), k + 1);
                mission = text;
                break;
            }
        }
    }
    row("HUD_MISSION", mission.c_str());
    if (group == GROUP_FIGHTER) {
        row("HUD_PILOT", crew_name(papi_pilot_aboard_fighter(papi, n)));
        row("HUD_COPILOT", crew_name(papi_copilot_aboard_fighter(papi, n)));
    } else if (group == GROUP_SHUTTLE) {
        int crew = 0;
        for (int j = 0; j < 20; ++j) {
            const int cs = papi_find_crew_on_shuttle(n, j);
            // A seat counts only if its crew slot is valid and filled and that member's location
            // is this shuttle, so a seat entry that disagrees with the location is left out.
            if (papi && cs >= 0 && cs < PAPI_CREW_SLOTS && papi->crew[cs] && papi->crew[cs]->GetLocationId() == 75 + n)
                ++crew;
        }
        crew_and_cargo(crew, papi_shuttle_cargo_free(n), asset_class_shuttle_class(cls, n));
        // The shuttle record's carried other craft and unit (99 none).
        const ShuttleRecord* r = papi && n < CRAFT_RECORDS ? &papi->shuttles[n] : nullptr;
        // Without game data r is null, and both this row and the drone row read as none.
        if (r && r->other_craft < CRAFT_RECORDS)
            std::snprintf(text, sizeof text, "%d (%s)", r->other_craft + 1, hud_other_craft_status_text(r->other_craft));
        else
            std::snprintf(text, sizeof text, "%s", msg_lookup("HUD_NONE"));
        row("HUD_ATV", text);
        if (r && r->unit < CRAFT_RECORDS)
            std::snprintf(text, sizeof text, "%d (%s)", r->unit + 1, papi->units[r->unit].StateName());
        else
            std::snprintf(text, sizeof text, "%s", msg_lookup("HUD_NONE"));
        row("HUD_DRONE", text);
    } else {
        int crew = 0;
        // Here a filled seat is enough; unlike the shuttle count, the member's location is not
        // compared.
        for (int j = 0; j < 4; ++j)
            if (papi_find_crew_on_other_craft(n, j) != PAPI_CREW_NONE) ++crew;
        crew_and_cargo(crew, papi_other_craft_cargo_free(n), asset_class_other_craft_class(cls, n));
    }
}

// --- the radar target mask page --------------------------------------------------------

namespace {

struct MaskRow {
    const char* key;
    uint32_t mask;
};
// Fleet mode lists the kinds of the player's own units; the last two rows
// light with any of the seven unit bits.
constexpr MaskRow FLEET_ROWS[] = {
    {"HUD_RTM_COMMAND_CRAFT", 0x10000}, {"HUD_RTM_FIGHTERS", 0x20000},      {"HUD_RTM_SHUTTLES", 0x40000},
    {"HUD_RTM_OTHER_CRAFTS", 0x80000},  {"HUD_RTM_PROBES", 0x100000},       {"HUD_RTM_PERSONNEL2", 0x400000},
    {"HUD_RTM_MINING_DRONES", 0x200000}, {"HUD_RTM_ALL", 0x7F0000},         {"HUD_RTM_NONE", 0x7F0000},
};
// Ten rows, the number draw_page allows for when it centres the list.
constexpr MaskRow CATEGORY_ROWS[] = {
    {"HUD_RTM_PERSONNEL", 0x4},   {"HUD_RTM_CRAFT", 0x20},        {"HUD_RTM_RADAR", 0x100},
    {"HUD_RTM_TACTICAL", 0x10},   {"HUD_RTM_STRATEGIC", 0x40},    {"HUD_RTM_FRIENDLY", 0x4000},
    {"HUD_RTM_ENEMY", 0x2000},    {"HUD_RTM_MISSILEMINE", 0x200}, {"HUD_RTM_NAVIGATION", 0x8},
    {"HUD_RTM_MISC", 0x1},
};

}  // namespace

void hud_radar_mask_panel(int x, int y)
{
    const craft_slot* s = craft_slot_of(player_object);
    if (!s) return;
    const int lh = v_units(12);
    // Generic because the two tables are arrays of different length. A row lights when any bit of
    // its mask is in the craft's filter, so rows with several bits need only one of them.
    auto draw = [&](const auto& rows) {
        int k = 0;
        for (const MaskRow& row : rows)
            g2d_text(msg_lookup(row.key), x, y + k++ * lh, 0, 0, (s->radar_filter & row.mask) ? 111 : 68, 1);
    };
    if (s->radar_mode == 3)
        draw(FLEET_ROWS);
    else
        draw(CATEGORY_ROWS);
}

// --- the ACM status page ---------------------------------------------------------------

void hud_format_dhm(char* buffer, size_t size, int minutes)
{
    // Days, hours and minutes: 1530 minutes give 001:01:30, as 25 hours are one day and one hour.
    std::snprintf(buffer, size, "%03d:%02d:%02d", minutes / 1440, minutes / 60 % 24, minutes % 60);
}

// Builds the times and colours of the three phases first, then prints them between the title and
// the career figures. Without a running ACM the phases show dashes, but the career figures are
// still filled in.
void hud_career_panel(int left, int right, int top, int bottom)
{
    constexpr int L = 7;
    const int w = right - left, x = left + w / 2 - w / 8, lh = v_units(12);
    // Ten line heights cover the title, a blank line and eight rows; adding a row means changing
    // this number to keep the block centred.
    int y = (top + bottom - 10 * lh) / 2;
    const bool active = acm_current && acm_state >= 1 && acm_state <= 3;
    int times[3] = {0, 0, 0}, colours[3] = {8, 8, 8};
    if (active) {
        for (int k = 0; k < 3; ++k) {
            times[k] = acm_current->phase_minutes[k];
            colours[k] = 95;
        }
        // Time left in the running phase, held at 0 once the due minute has passed.
        int r = acm_due_minute - papi_game_minutes(papi);
        if (r < 0) r = 0;
        const int running = acm_state - 1;
        // Phases already over show zero in the idle colour. In state 2 the first reads 0, the
        // second counts down and the third still shows its full length.
        for (int k = 0; k < running; ++k) {
            times[k] = 0;
            colours[k] = 8;
        }
        times[running] = r;
        colours[running] = running == 2 ? 99 : 79;
    }
    auto row = [&](const char* label, const char* value, int colour) {
        g2d_text(msg_lookup(label), x, y, 4, 0, L, 1);
        g2d_text(value, x, y, 0, 0, colour, 1);
        y += lh;
    };
    g2d_text(msg_lookup("HUD_A_ACM"), x, y, 4, 0, L, 1);
    g2d_text(msg_lookup("HUD_STATUS"), x + 3, y, 0, 0, L, 1);
    y += 2 * lh;
    // The region index is checked against the table before use; one out of range shows dashes for
    // the theatre while the times stay.
    const region* theatre = active && acm_current->region >= 0 && acm_current->region < region_count
                                ? &region_table[acm_current->region]
                                : nullptr;
    row("HUD_A_THEATRE", theatre ? hud_display_name(theatre->key) : "--------", L);
    char text[64];
    const char* labels[3] = {"HUD_A_START", "HUD_A_END", "HUD_A_NEXT"};
    for (int k = 0; k < 3; ++k) {
        if (active)
            hud_format_dhm(text, sizeof text, times[k]);
        else
            std::snprintf(text, sizeof text, "---:--:--");
        row(labels[k], text, colours[k]);
    }
    std::snprintf(text, sizeof text, "%d", papi_violations(papi));
    row("HUD_A_VIO", text, L);
    std::snprintf(text, sizeof text, "%d", papi ? int(papi->experience) : 0);
    row("HUD_A_EXP", text, L);
    row("HUD_A_RANK", info_player_rank_name(), L);
    row("HUD_A_CAREER", caste_name(player_caste), L);
}
