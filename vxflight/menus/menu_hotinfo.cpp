// What a hot area shows while the mouse rests on it and no menu is open:
// the strip panels' hover flags, the one-line texts of weapon slots and
// ready probes, and the one-frame status pop-ups of the player's craft and
// probes in flight (menu_transient, drawn once by menu_run_frame).

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_damage.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"
#include "vxflight/world/waypoint.h"

namespace {

// Palette indexes for the box behind the one-line texts. The first goes with " EMPTY ", the second
// with texts that name something.
constexpr int BOX_EMPTY = 4, BOX_PLAIN = 15;
constexpr int ITEM_CLOAK_FUEL = 58;
constexpr uint8_t DISRUPTOR_ON = 0x80;   // object flags: the electromagnetic disruptor runs

// Layout numbers here are on a 640 by 480 grid and are scaled to the real screen. On a screen 1280
// wide, h_units(10) gives 20.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

// The information text at the mouse on a box of a palette colour.
void info_text(const char* text, int box)
{
    // The "%s" keeps a percent sign inside a name from being read as a format, and a text too long
    // for menu_info_text is cut to fit and still terminated.
    std::snprintf(menu_info_text, sizeof menu_info_text, "%s", text);
    menu_info_x = mouse_x;
    menu_info_y = mouse_y;
    // The palette index sits in the upper 16 bits and the lower 16 stay zero, so 15 becomes
    // 0xF0000.
    menu_info_colour = box << 16;
}

// A one-frame status pop-up built row by row.
class StatusPopup {
public:
    explicit StatusPopup(const std::string& heading)
    {
        menu_ = new (std::nothrow) PopupMenu(1);
        // The nothrow form gives null instead of throwing, so this test is what notices a failed
        // allocation.
        if (!menu_) alloc_failed("vxmenus", __LINE__);
        menu_->AddEntry(MENU_ITEM, heading.c_str(), 0, false);
        separator();
    }
    // The attribute counts the hidden this as argument 1, so the format is 2 and its values start
    // at 3. A row is cut at 255 characters.
    void row(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char text[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        menu_->AddEntry(MENU_ITEM, text, 1, false);
    }
    void separator() { menu_->AddEntry(MENU_SEPARATOR, "-", 0, false); }
    void show(int x, int y)
    {
        // The layout is done before the menu is published, with the last screen line as its lower
        // limit.
        menu_->Layout(x, y, screen_height - 1);
        menu_transient = menu_;
    }

private:
    // No destructor frees this. show() hands the pointer to menu_transient, so callers do their
    // early returns before building a popup, and each popup built must reach show().
    PopupMenu* menu_ = nullptr;
};

// An object pointer may be null here; hud_display_name then gets a null name and supplies the
// text.
const char* region_text(const dynamic* d) { return hud_display_name(d ? region_name(d->region_ptr) : nullptr); }
const char* on_off(bool on) { return on ? "On" : "Off"; }

// Reads the slot from player_object, whichever craft that is. No player object and no item both
// end as " EMPTY ".
void weapon_slot_text(int slot)
{
    dynamic* obj = player_object;
    const int item = obj ? info_weapon_slot_item(obj, slot) : INFO_ITEM_NONE;
    if (item == INFO_ITEM_NONE || item < 0) {
        info_text(" EMPTY ", BOX_EMPTY);
        return;
    }
    std::string text = info_weapon_item_name(item);
    const craft_slot* s = craft_slot_of(obj);
    // Only a command craft with an assigned slot and a target table gets the " -> target" suffix;
    // otherwise the item name stands alone.
    if (s && dynamic_is_command_craft(obj) && info_weapon_slot_assigned(slot) && s->target_entries) {
        // Entries 1 to 8 are searched and entry 0 is passed over. An entry counts only if its
        // selector is this slot and it holds an object, and the first such entry wins.
        for (int i = 1; i <= 8; ++i) {
            const target_entry& e = s->target_entries[i];
            if (e.selector == slot && e.object) {
                text += " -> ";
                text += info_object_label(e.object);
                break;
            }
        }
    }
    text += " ";
    info_text(text.c_str(), BOX_PLAIN);
}

// Always looks at the command craft's probes, whatever player_object is. State 1 gives a one-line
// text, states 2 and 3 a pop-up, and any other state " EMPTY ".
void probe_info(int p)
{
    craft_slot& ship = craft_slots[SLOT_COMMAND_CRAFT];
    const probe_slot& slot = ship.probes[p];
    char label[96];
    if (slot.state == 1) {
        info_probe_label(label, sizeof label, &slot, p);
        char text[112];
        std::snprintf(text, sizeof text, " %s ", label);
        info_text(text, BOX_PLAIN);
        return;
    }
    if (slot.state != 2 && slot.state != 3) {
        info_text(" EMPTY ", BOX_EMPTY);
        return;
    }
    // A pop-up already waiting is kept, since show() would overwrite the only pointer to it. A
    // probe in state 2 or 3 without an object shows nothing.
    if (!slot.object || menu_transient) return;
    dynamic* probe = slot.object;
    info_probe_label(label, sizeof label, &slot, p);
    StatusPopup popup(label);
    popup.row("%s: %s", msg_lookup("HUD_P_STATUS"), info_probe_state_text(&slot));
    popup.row("Current Location: %s", region_text(probe));
    popup.row("SHE:%d HUL:%d INT:%d", probe->shields, probe->hull, probe->integrity[0]);
    if (probe->orbit_body)
        popup.row("%s: %s", msg_lookup("HUD_P_PLANET2"), msg_lookup("HUD_P_PLANET1"));
    // The probe's program: normal unless it runs silent (detached from its
    // region's watch).
    popup.row("%s: %s", msg_lookup("HUD_P_PROGRAM"), msg_lookup(slot.detached ? "HUD_P_SILENT" : "HUD_P_NORMAL"));
    if (probe->next_nav) popup.row("Target: %s", info_object_label(probe->next_nav));
    popup.row("%s: %d/%d", msg_lookup("HUD_P_JUMPS"), slot.jumps, probe_item_level(&slot));
    popup.show(mouse_x, mouse_y);
}

// "Name\tFF:.. LF:.. AI:.. CK:.. DF:.. BA:.." of a crew member aboard.
void crew_row(StatusPopup& popup, const char* role, int code)
{
    const CrewMember* m = papi_station_occupant(papi, code);
    // An unoccupied station adds no row at all, so the pop-up simply gets shorter.
    if (!m) return;
    const char* name = m->Name();
    popup.row("%s\t%s\tFF:%d LF:%d AI:%d CK:%d DF:%d BA:%d", role, name && name[0] ? name : "Unnamed", m->GetInjury(),
              m->GetHealth(), m->skill_rating, m->experience, m->condition_a, m->condition_b);
}

// The set holds bytes and crew is an int, so a number below 0 or above 255 matches nothing.
bool in_crew_set(const craft_slot* s, int crew)
{
    for (uint8_t c : s->crew)
        if (c == crew) return true;
    return false;
}

// The personnel of a shuttle (20 seats, location 75 + n) or other craft (4
// seats, location 91 + n): crew at the craft's location and not in its
// crew set.
int personnel(const craft_slot* s, bool shuttle, int n)
{
    const int seats = shuttle ? 20 : 4, location = (shuttle ? CREW_AT_SHUTTLE_1 : CREW_AT_OTHER_CRAFT_1) + n;
    int count = 0;
    for (int j = 0; j < seats; ++j) {
        const int crew = shuttle ? papi_find_crew_on_shuttle(n, j) : papi_find_crew_on_other_craft(n, j);
        // The number is range-checked before it indexes papi->crew, and empty records are skipped.
        if (crew < 0 || crew >= PAPI_CREW_SLOTS || !papi || !papi->crew[crew]) continue;
        // Being found in a seat is not enough. If shuttle 2 has five seats filled by crew at
        // location 77 and two of them are in s->crew, the result is 3.
        if (papi->crew[crew]->GetLocationId() == location && !in_crew_set(s, crew)) ++count;
    }
    return count;
}

// The goods aboard a shuttle (group 2) or other craft (3): its class's cargo
// room less the room still free (the craft records keep no item counts).
int cargo_items(int group, int n)
{
    // The result is room used: a capacity of 12 with 5 free gives 7. Any group other than 2 is
    // handled as other craft.
    const AssetClass* cls = player_asset_class();
    if (group == 2)
        return asset_class_cargo_capacity(asset_class_shuttle_class(cls, n)) - papi_shuttle_cargo_free(n);
    return asset_class_cargo_capacity(asset_class_other_craft_class(cls, n)) - papi_other_craft_cargo_free(n);
}

// The minutes and seconds of the cloak still to run ("--:--" unless
// cloaking or cloaked). In its last 10 s the time shows on the blink frames
// only and blanks between them, so the field flashes as it runs out.
std::string cloak_field(const craft_slot* s)
{
    if (s->cloak_state != 1 && s->cloak_state != 2) return "--:--";
    // Each fuel item is worth 6000 ms on top of the supply already running. Three items and a
    // supply of 2500 make 20500 ms, shown as 00:20.
    const long long ms = (long long)(papi ? papi_item_count(papi, ITEM_CLOAK_FUEL) : 0) * 6000 + s->cloak_supply;
    const bool blink = hud_slow_blink();
    // Five blanks match the width of "--:--" and "mm:ss", so the field keeps its size while it
    // flashes.
    if (ms <= 10000 && !blink) return "     ";
    const long long seconds = ms > 0 ? ms / 1000 : 0;
    char text[32];
    // Above 10 s the colon alone blinks, turning into a space. In the last 10 s only blink frames
    // get this far, so the time then appears without its colon, as "00 07".
    std::snprintf(text, sizeof text, "%02lld%c%02lld", seconds / 60, blink ? ' ' : ':', seconds % 60);
    return text;
}

float distance_between(const vec3d& a, const vec3d& b)
{
    vec3d d;
    vec3d_sub(&d, &a, &b);
    return vec3d_length(&d);
}

// Adds at most one range row, with the current waypoint taking precedence over next_nav, and then
// possibly a destination row.
void range_rows(StatusPopup& popup, dynamic* d)
{
    char distance[64];
    const int set = waypoint_set_index(waypoint_set_of(d));
    const int current = set >= 0 ? waypoint_current_index(set) : -1;
    // A waypoint in another region is not measured; the next_nav branch gets its chance instead.
    if (set >= 0 && current >= 0 && waypoint_table[set].regions[current] == d->region_ptr) {
        vec3d point;
        waypoint_position(set, &point, d, current);
        char label[32];
        // The number shown is the table index plus 2, so index 0 reads "Waypoint #2".
        std::snprintf(label, sizeof label, "Waypoint #%d, Range:", current + 2);
        hud_format_distance(distance, sizeof distance, label, distance_between(point, d->position));
        popup.row("%s", distance);
    } else if (d->next_nav && d->next_nav != d) {
        char label[96];
        std::snprintf(label, sizeof label, "Range to %s:", info_object_label(d->next_nav));
        // Measured from surface to surface: centres 5000 apart with radii 200 and 300 give 4500.
        // Overlapping objects give a negative value.
        const float between = distance_between(d->next_nav->position, d->position) - d->radius - d->next_nav->radius;
        hud_format_distance(distance, sizeof distance, label, between);
        popup.row("%s", distance);
    }
    // Independent of the rows above, and dropped when the target is the same object as next_nav.
    if (d->target && d->target != d->next_nav) popup.row("Destination: %s", info_object_label(d->target));
}

void command_craft_rows(StatusPopup& popup, craft_slot* s)
{
    popup.separator();
    popup.row("SRE: %03d%%\tNRE: %03d%%\tEngine: %03d%%", s->solar_value, int16_t(papi_reactor_output(papi)),
              int(int8_t(papi_system_integrity(PAPI_GROUP_SHIP, 0, 52))));
    // PTA needs both the second level and the toggle. The gun charge is full at 30000, so 15000
    // reads 050%.
    popup.row("WEA: %s\tPTA: %s\tIOD: %03d%%", on_off(s->weapons_armed), on_off(s->second_level && s->display_toggle_4641),
              int(int64_t(s->main_gun_charge) * 100 / 30000));
    // Having a target is only "Seeking"; it becomes "Locked" once the target names this very craft
    // as its holder.
    const char* tractor = !s->tractor_target ? "OFF" : s->tractor_target->tractor_holder == s ? "Locked" : "Seeking";
    // The temporary string from cloak_field lives until the end of this statement, long enough for
    // row() to format it.
    popup.row("EMD: %s\tTRB: %s\tCloak: %s", on_off(s->object_flags & DISRUPTOR_ON), tractor, cloak_field(s).c_str());
    const int full = s->def ? s->def->jump_recharge_ms : 0;
    // jump_recharge is the time still to go: 5000 left of 20000 gives 100 - 25 = 75. The division
    // truncates, so less than 1% left already reads 100. A craft without a definition or recharge
    // time also reads 100, which avoids dividing by zero.
    const int charge = full > 0 ? 100 - int(int64_t(s->jump_recharge) * 100 / full) : 100;
    popup.row("HJ: %03d%%\tSpd: %04d\t ", charge, s->throttle);
}

void craft_status(const HotArea& a)
{
    // Command 51 is slot 0, so command 70 gives slot 19, which falls in the shuttle range 17 to
    // 32.
    const int c = a.command - 51;
    craft_slot* s = &craft_slots[c];
    const int kind = c == 0 ? 0 : c <= 16 ? 1 : c <= 32 ? 2 : 3;
    // For the command craft (kind 0) n has no meaning and is not used below.
    const int n = kind == 1 ? c - SLOT_FIRST_FIGHTER : kind == 2 ? c - SLOT_FIRST_SHUTTLE : c - SLOT_FIRST_OTHER_CRAFT;
    const char* class_name = kind == 1 ? asset_class_fighter_name(n) : kind == 2 ? asset_class_shuttle_name(n)
                             : kind == 3                          ? asset_class_other_craft_name(n)
                                                                  : "";
    // An unmanned slot gets a one-line text instead of a pop-up: its class name if it has one,
    // else " EMPTY ". The command craft's name is blank here, so it always takes the second.
    if (!craft_slot_is_manned(s)) {
        if (kind > 0 && class_name && class_name[0]) {
            char text[96];
            std::snprintf(text, sizeof text, " %s ", class_name);
            info_text(text, BOX_PLAIN);
        } else {
            info_text(" EMPTY ", BOX_EMPTY);
        }
        return;
    }
    // Tested before the StatusPopup is built, because one built and not shown would never be
    // released.
    if (menu_transient) return;
    const char* label = info_object_label(s);
    char heading[192];
    if (kind == 0)
        std::snprintf(heading, sizeof heading, "Command Craft %s (%s) Status", label,
                      asset_class_display_name(player_asset_class()));
    else if (s->kind_flags[KIND_FLAG_ON_FOOT])
        std::snprintf(heading, sizeof heading, "%s Status", label);
    else
        std::snprintf(heading, sizeof heading, "%s (%s) Status", label, class_name);
    StatusPopup popup(heading);
    if (kind == 1) {
        crew_row(popup, "Pilot", papi_pilot_aboard_fighter(papi, n));
        crew_row(popup, "Copilot", papi_copilot_aboard_fighter(papi, n));
        // Counts the loadout slots that hold an item; a null loadout leaves the count at 0.
        int weapons = 0;
        if (const int16_t* loadout = papi_craft_loadout(1, n))
            for (int i = 0; i < PAPI_CRAFT_WEAPON_SLOTS; ++i) weapons += loadout[i] != INFO_ITEM_NONE;
        popup.row("Weapons\t%d", weapons);
        popup.separator();
    } else if (kind >= 2) {
        popup.row("PERSONNEL: %d", personnel(s, kind == 2, n));
        popup.row("CARGO ITEMS: %d", cargo_items(kind, n));
        popup.separator();
    } else {
        // Bit 0 of autopilot is the A/P state, and bit 1 chooses between "AI" and "Direct".
        popup.row("A/P: %s\t \tCONTROL: %s ", on_off(s->autopilot & 1), (s->autopilot & 2) ? "AI" : "Direct");
    }
    popup.row("Location:\t%s", region_text(s));
    popup.row("SHE:%d \tHUL:%d \tINT:%d", s->shields, s->hull, s->integrity[0]);
    CraftAttitude attitude;
    attitude_from_orientation(&attitude, s->orientation.rotation);
    // A full circle is 65536 units, so 91 is about half a degree and makes the later truncation
    // round to the nearest degree. A heading of 16384 becomes 16475 and shows 090.
    int w = int(int16_t(attitude.heading)) + 91;
    // Negative headings are wrapped into 0 to 65535, which keeps the result at 359 or less: -182
    // becomes 65445 and shows 359.
    if (w < 0) w += 65536;
    const int heading_deg = int(int64_t(w) * 360 / 65536);
    vec3d local;
    // Turns the velocity into the craft's own axes. The speed shown is the part along its x axis
    // without sign, so sideways drift does not count and flying backwards reads positive.
    mat3f_transform_transposed(&local, &s->velocity, &s->orientation.rotation);
    const int speed = int(std::fabs(local.x));
    if (region_is_surface(s->region_ptr))
        popup.row("Hdg:%03d \tSpd:%d \tAlt:%ld", heading_deg, speed, dynamic_altitude_text(s, nullptr, 0, 0, 0, 0));
    else
        popup.row("Hdg:%03d \tSpd:%d \tAlt:------", heading_deg, speed);
    popup.row("Orders:\t%s", dynamic_order_name(s));
    if (s->order_object) popup.row("Objective:\t%s", info_object_label(s->order_object));
    if (s->wing_leader) popup.row("Leader:\t%s", info_object_label(s->wing_leader));
    popup.row("Maneuver:\t%s", dynamic_manoeuvre_mode_name(s));
    if (DebugLog) popup.row("State:\t%s", dynamic_tactical_state_name(s));
    range_rows(popup, s);
    if (kind == 0) command_craft_rows(popup, s);
    // Placed just under the hot area, not at the mouse as for probes. The area's numbers are on
    // the 640 by 480 grid, so at 1280 by 960 a left edge of 100 puts the pop-up at x = 190.
    popup.show(h_units(a.left - 5), v_units(a.top + a.height));
}

}  // namespace

// Every area is highlighted first, even one whose command matches nothing below. The command
// number then decides between a hover flag, a one-line text and a pop-up.
void menu_hot_area_info(const HotArea* area)
{
    if (!area) return;
    menu_hot_area_highlight(area);
    const int32_t id = area->command;
    switch (id) {
    // These cases only raise a flag; nothing in this function lowers it again.
    case 39: hot_area_hover_flags[HOVER_REACTOR] = 1; return;
    case 41: hot_area_hover_flags[HOVER_SHIELD] = 1; return;
    case 44: hot_area_hover_flags[HOVER_HDRIVE] = 1; return;
    case 45: hot_area_hover_flags[HOVER_GUNS] = 1; return;
    case 46: hot_area_hover_flags[HOVER_TURRETS] = 1; return;
    case 103: hot_area_hover_flags[HOVER_CLOAK] = 1; return;
    case 109: hot_area_hover_flags[HOVER_COMMAND] = 1; return;
    default: break;
    }
    if (id == 51 || (id >= 52 && id <= 99 && area->kind >= 6 && area->kind <= 8)) {
        // Commands 52 to 99 run in blocks of 16 for kinds 6, 7 and 8, and the area's kind must
        // agree with its block. Command 70 needs kind 7; with kind 6 it shows nothing. Command 51
        // is taken whatever its kind.
        if (id == 51 || area->kind == 6 + (id - 52) / 16) craft_status(*area);
    } else if (id >= 110 && id <= 139) {
        // Commands 110 to 139 become weapon slots 0 to 29, and 140 to 149 below become probes 0 to
        // 9.
        weapon_slot_text(id - 110);
    } else if (id >= 140 && id <= 149) {
        probe_info(id - 140);
    }
}
