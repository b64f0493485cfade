// The weapons elements of the HUD: the lock-on step of the controlled
// craft's target designations and its indicator, the missile-type list and
// selection, the two weapon slot grids, the target list panel, the off-view
// target box and the weapon range ring with its seekers. The designations
// themselves belong to the craft slot; the lock step, the ring and the
// missile selection are the only writers here, the rest only draws.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/batch2d.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/info_craft.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "engine/math/vecmath.h"

// Runs a small state machine for each target designation and draws its result. hud_weapon_ring
// moves the screen point of a searching designation along a figure; hud_weapon_lock_update
// compares that point with the target's projected pixel, goes to tracking when they meet, and in a
// later call to locked if range and sensor mode allow. The two share value, screen_x and screen_y,
// so a search point stands still unless the ring is drawn. Missile selection writes the selector
// that both read, working from hud_missile_types, which hud_missile_cycle rebuilds on each call.
// The grids, the target panel and the target box show craft and target state without feeding the
// lock.
int32_t hud_target_info_timer = 0;
// The result of the last hud_missile_types_build, in parallel arrays. The list ends at the first
// type equal to INFO_ITEM_NONE, and entries after that are stale.
HudMissileTypes hud_missile_types = {};

namespace {

void queue_voice(const char* name, int ttl) { sound_queue_voice(name, ttl); }
void play(const char* name, float volume) { sound_play(name, nullptr, nullptr, 0.0f, volume, 0.0f); }
void officer_say(int speaker, const char* text, const char* voice, int ms, int colour, int priority)
{
    // The voice list ends with a null pointer, so a single clip still needs two elements.
    const char* const voices[2] = {voice, nullptr};
    people_say(speaker, text, voices, ms, colour, priority);
}

}  // namespace

HudLockHooks hud_lock_default_hooks() { return {queue_voice, play, officer_say, craft_report}; }
// The lock step calls all four hooks without a null test, so a replacement set must fill each one.
// Starting from hud_lock_default_hooks and changing single members keeps that true.
HudLockHooks hud_lock_hooks = hud_lock_default_hooks();

namespace {

constexpr int PALETTE_BLACK = 0, PALETTE_RED = 4, PALETTE_SLOT_SELECTED = 11, PALETTE_WHITE = 15,
              PALETTE_PANEL = 20, PALETTE_LOCK = 79, PALETTE_OUTLINE = 95;
// Item numbers: the first is what an empty loadout is refilled with, the other two are the kinds
// that stay in the list when only_two is set.
constexpr int ITEM_RELOAD = 283, ITEM_ONLY_TWO_A = 277, ITEM_ONLY_TWO_B = 273;
constexpr uint8_t DISRUPTOR_ON = 0x80;   // object flags: the electromagnetic disruptor runs
constexpr uint8_t STATUS_SLOT_GRID = 0x10;
constexpr int32_t ENV_GROUND = 0x400, ENV_AIR = 0x800, ENV_SPACE = 0x1000;
// Nearer than this (2^-21) in front of the eye a point is not projected.
constexpr double NEAREST_DEPTH = 4.76837158203125e-7;
// The range dial: one turn and the ring's full radius.
constexpr int32_t DIAL_METRES = 110000;
// Text styles: bit 1 bottom-aligned, bit 2 right-aligned; 9 centred both ways.
constexpr int STYLE_BOTTOM = 2, STYLE_RIGHT_BOTTOM = 6, STYLE_CENTRED = 9;
constexpr int BAY_SLOTS = PAPI_BAY_WEAPON_SLOTS, LAUNCHER_SLOTS = PAPI_LAUNCHER_SLOTS,
              CRAFT_SLOTS = PAPI_CRAFT_WEAPON_SLOTS;

// Layout is written in units of a 640 by 480 screen and scaled per axis. At 1280 by 960, 8 units
// become 16 pixels.
int h_units(int n) { return float_mul_div(float(n), float(screen_width), 640.0f); }
int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

void shape(HudShapeKind kind, int x0, int y0, int x1, int y1, int colour)
{
    // The hook gets the shape in final pixels, before the drawing call applies any clipping, so a
    // shape can be reported and yet not be visible.
    if (hud_shape_hook) hud_shape_hook({kind, x0, y0, x1, y1, colour});
}

void circle(int x, int y, int r, int colour)
{
    // The radius travels in the x1 field of the reported shape; y1 is unused and zero.
    shape(HUD_SHAPE_CIRCLE, x, y, r, 0, colour);
    g2d_circle(x, y, r, colour, 255);
}

void rect(int x0, int y0, int x1, int y1, int colour, int clip)
{
    shape(HUD_SHAPE_RECT, x0, y0, x1, y1, colour);
    g2d_rect(x0, y0, x1, y1, colour, clip);
}

void fill_box(int x0, int y0, int x1, int y1, int colour, uint32_t alpha)
{
    shape(HUD_SHAPE_BOX, x0, y0, x1, y1, colour);
    g2d_fill_box(x0, y0, x1, y1, hud_palette_argb(colour, alpha), 0);
}

// Null both when there is no player object and when that object has no craft slot, so callers test
// this one result.
craft_slot* controlled() { return player_object ? craft_slot_of(player_object) : nullptr; }

// The names fetched here go to a %s conversion, where a null pointer is undefined behaviour.
const char* or_empty(const char* text) { return text ? text : ""; }

// The designations of a craft slot: nine on the command craft, one on any
// other (the array is made that size).
int designation_count(const craft_slot* s)
{
    if (!s || !s->target_entries) return 0;
    return s->slot_index == SLOT_COMMAND_CRAFT ? COMMAND_CRAFT_TARGET_ENTRIES : 1;
}

// The selector is stored as a uint8_t but read as signed: 255 becomes -1. Any negative value means
// that no weapon slot is selected.
int selector_of(const target_entry& e) { return static_cast<int8_t>(e.selector); }


bool in_view_cone(const vec3d& p)
{
    // Written as a negated >= so that a depth that is not a number is rejected too. Passing this
    // test also keeps the later projection from dividing by zero or by a negative depth.
    if (!(p.z >= NEAREST_DEPTH)) return false;
    // The horizontal limit is |x| < z, and y is scaled by the aspect ratio to match. On a 4:3
    // screen a point at depth 1 with y 0.8 gives 1.07 and is outside, while y 0.7 gives 0.93 and
    // is inside.
    const double aspect_y = p.y * double(screen_width) / double(screen_height > 0 ? screen_height : 1);
    return std::fabs(p.x) < p.z && std::fabs(aspect_y) < p.z;
}

float distance(const object_header* a, const object_header* b)
{
    vec3d d;
    vec3d_sub(&d, &a->position, &b->position);
    return vec3d_length(&d);
}

bool on_surface(const dynamic* d) { return d && d->region_ptr && region_kind(d->region_ptr) != 0; }

const object_def* weapon_def(int index)
{
    // Index 0 is accepted here, unlike in hud_weapon_fits_target, where 0 means no fit. Callers
    // that must tell the two apart test the index first.
    return object_def_table && index >= 0 && index < object_def_count ? &object_def_table[index] : nullptr;
}

// --- the lock step ---------------------------------------------------------------

void announce_lock(dynamic* self, craft_slot* s, dynamic* target)
{
    switch (hud_kind(s)) {
    case HUD_COMMAND_CRAFT:
        hud_lock_hooks.queue_voice("VXV5.WAV", 2000);
        // On the command craft the beep is kept for hostile targets; a lock on anything else gets
        // a spoken line instead.
        if (alliance_is_hostile(self, target, false))
            hud_lock_hooks.play("BEEP10.WAV", 0.9f);
        else
            hud_lock_hooks.say(3, msg_lookup("VXV83CCM"), "VXV83CCM.WAV", 500, PALETTE_WHITE, 4);
        break;
    case HUD_FIGHTER:
        hud_lock_hooks.pilot_say(self->slot_index, msg_lookup("PILOT_LOCK"));
        hud_lock_hooks.play("BEEP10.WAV", 0.9f);
        break;
    default: break;
    }
}

}  // namespace

// Advances each designation by at most one state per call. It needs the view to project the
// targets, and it changes nothing when there is no controlled craft or no view.
void hud_weapon_lock_update(const xform3d* view)
{
    dynamic* self = player_object;
    craft_slot* s = controlled();
    if (!s || !view) return;
    const int n = designation_count(s);
    if (!s->weapons_armed) {
        // Safe weapons hold no lock: a locked designation is back to tracking.
        for (int i = 0; i < n; ++i) {
            target_entry& e = s->target_entries[i];
            if (e.object && selector_of(e) >= 0 && e.value == TARGET_LOCK_LOCKED) e.value = TARGET_LOCK_TRACKING;
        }
        return;
    }
    // Beyond this point the designation array exists, since a selected weapon can be found only by
    // reading it.
    if (!hud_any_weapon_selected()) return;
    for (int i = 0; i < n; ++i) {
        target_entry& e = s->target_entries[i];
        if (!e.object || selector_of(e) < 0) continue;
        // The item is looked up per designation, so two designations of the command craft can
        // carry weapons with different ranges and environments.
        const int item = info_selected_weapon_item(self, i);
        if (item == INFO_ITEM_NONE) {
            target_slot_clear(&e);
            continue;
        }
        dynamic* target = e.object;
        const float dist = distance(target, self);
        const vec3d p = radar_view_point(view, &target->position);
        // A fit is reported as the definition index itself, so the same number then picks the
        // range limits used below.
        const int fit = hud_weapon_fits_target(info_item_def_index(item), target);
        const object_def* def = fit ? weapon_def(fit) : nullptr;
        if (!def || !in_view_cone(p)) {
            // Losing the fit or the view cone sends the main designation back to searching. The
            // others keep their state and simply make no progress until the target is valid again.
            if (i == 0) e.value = TARGET_LOCK_SEARCHING;
            continue;
        }
        int32_t sx = 0, sy = 0;
        view_to_screen(p.x, p.y, p.z, &sx, &sy);
        // Further designations get a small box on the target itself. It is clipped to the cockpit
        // frame, and the previous clip is put back so that later drawing is not affected.
        if (i > 0) {
            G2dClip saved;
            hud_clip_save(&saved);
            hud_clip_cockpit_frame();
            rect(sx - 2, sy - 2, sx + 2, sy + 2, PALETTE_OUTLINE, 1);
            hud_clip_restore(&saved);
        }
        // A disruptor on either side breaks the lock: one on the player's own craft does so as
        // well as one on the target.
        const bool jammed = (self->object_flags & DISRUPTOR_ON) || (target->object_flags & DISRUPTOR_ON);
        if (jammed && e.value != TARGET_LOCK_SEARCHING) {
            e.value = TARGET_LOCK_SEARCHING;
            continue;
        }
        // Half the width of the capture square, scaled by screen width and used for both axes. At
        // 640 pixels wide the search point must come within 8 pixels of the target in x and in y.
        const int reach = h_units(8);
        switch (e.value) {
        case TARGET_LOCK_SEARCHING:
            // The stored point is the one hud_weapon_ring last placed on its search figure.
            // Capture leads only to tracking, so a lock takes at least one more call.
            if (std::abs(sx - e.screen_x) <= reach && std::abs(sy - e.screen_y) <= reach) e.value = TARGET_LOCK_TRACKING;
            break;
        case TARGET_LOCK_LOCKED:
            if (!s->weapons_armed) e.value = TARGET_LOCK_TRACKING;
            [[fallthrough]];
        case TARGET_LOCK_TRACKING:
        case TARGET_LOCK_JAMMED: {
            // On a surface the lock needs sensor mode 2 or 3; elsewhere any mode will do. The
            // range runs from centre to centre and both limits are exclusive: with limits 500 and
            // 8000, a target at exactly 8000 stays in tracking.
            const bool locked = s->weapons_armed && (s->sensor_mode == 2 || s->sensor_mode == 3 || !on_surface(self)) &&
                                def->min_range < dist && dist < def->max_range;
            if (locked) {
                // The test comes before the state is overwritten, so the announcement is made once
                // on the step from tracking to locked and is not repeated on each frame that the
                // lock holds.
                if (e.value == TARGET_LOCK_TRACKING) announce_lock(self, s, target);
                e.value = TARGET_LOCK_LOCKED;
            } else {
                e.value = TARGET_LOCK_TRACKING;
            }
            // From tracking on, the marker follows the target's pixel, which hud_weapon_ring then
            // draws instead of the search figure.
            e.screen_x = int16_t(sx);
            e.screen_y = int16_t(sy);
            break;
        }
        default: break;
        }
    }
}

// --- the lock indicator and its tests ---------------------------------------------

int hud_weapon_fits_target(int def_index, const dynamic* target)
{
    // Returns the definition index on a fit and 0 otherwise, which is why index 0 is turned away
    // along with null targets and indices past the table.
    if (!target || def_index <= 0 || !object_def_info || def_index >= object_def_count) return 0;
    const int32_t weapon = object_def_info[def_index].env_flags;
    const int32_t side = info_object_class_flags(target);
    // In a region of nonzero kind, the weapon and the target must share the ground or the air bit.
    // Elsewhere both need the space bit and the weapon must lack the ground bit: flags 0x1000 fit
    // a target in space, flags 0x1400 do not.
    if (target->region_ptr && region_kind(target->region_ptr) != 0)
        return (weapon & side & (ENV_GROUND | ENV_AIR)) ? def_index : 0;
    return (side & ENV_SPACE) && (weapon & ENV_SPACE) && !(weapon & ENV_GROUND) ? def_index : 0;
}

// Tells whether armed weapons have a slot selected in at least one designation; that designation
// need not have a target. A result of 1 also proves that the craft slot and its designation array
// exist, and callers rely on that.
int hud_any_weapon_selected()
{
    const craft_slot* s = controlled();
    if (!s || !s->weapons_armed) return 0;
    const int n = designation_count(s);
    for (int i = 0; i < n; ++i)
        if (selector_of(s->target_entries[i]) >= 0) return 1;
    return 0;
}

// Draws the weapon name in two parts, the state of the main designation and the mode word. x0 is
// taken as pixels, while the other coordinates are design units that get scaled here.
void hud_weapon_lock(int x0, int y0, int x1, int y1, int x2, int y2)
{
    dynamic* self = player_object;
    craft_slot* s = controlled();
    if (!s) return;
    const int c = hud_colour();
    const char* word = "";
    if (!s->weapons_armed) {
        word = "NAV";
    } else if (hud_any_weapon_selected()) {
        // On the command craft the selected weapon may belong to another designation, so
        // designation 0 can lack an item here; or_empty covers a missing name.
        const int item = info_selected_weapon_item(self, 0);
        const char* name = or_empty(info_weapon_item_name(item));
        char text[96];
        if (s->kind_flags[KIND_FLAG_OTHER_CRAFT]) {
            int held = 0;
            // Each comparison adds 0 or 1, so this counts the slots that hold the same item as the
            // selected one.
            for (int i = 0; i < CRAFT_SLOTS; ++i) held += info_weapon_slot_item(self, i) == item;
            std::snprintf(text, sizeof text, "%s X %d", name, held);
        } else {
            std::snprintf(text, sizeof text, "%s", name);
        }
        // The first three characters form one label and the text from the fifth on the other; the
        // fourth is dropped. "ABC-12 X 2" gives "ABC" and "12 X 2". The length is tested before
        // the cut below, which would otherwise make the text look three long.
        const char* line1 = std::strlen(text) > 4 ? text + 4 : "";
        g2d_text(line1, h_units(x1), v_units(y1), STYLE_RIGHT_BOTTOM, 0, c, 0);
        text[3] = '\0';
        // A weapon that does not suit the current target keeps its short label, but red and
        // blinking.
        if (hud_weapon_fits_target(info_item_def_index(item), s->target))
            g2d_text(text, h_units(x2), v_units(y2), STYLE_RIGHT_BOTTOM, 0, c, 0);
        else if (hud_fast_blink())
            g2d_text(text, h_units(x2), v_units(y2), STYLE_RIGHT_BOTTOM, 0, PALETTE_RED, 0);
        const int state = s->target_entries[0].value;
        const int y = v_units(y0);
        switch (state) {
        case TARGET_LOCK_SEARCHING: g2d_text(msg_lookup("HUD_ML_SCAN"), x0, y, STYLE_BOTTOM, 0, c, 0); break;
        case TARGET_LOCK_TRACKING: g2d_text(msg_lookup("HUD_ML_TRACK"), x0, y, STYLE_BOTTOM, 0, c, 0); break;
        case TARGET_LOCK_LOCKED:
            if (hud_fast_blink()) g2d_text(msg_lookup("HUD_ML_LOCK"), x0, y, STYLE_BOTTOM, 0, PALETTE_LOCK, 0);
            break;
        case TARGET_LOCK_JAMMED: g2d_text(msg_lookup("HUD_ML_JAM"), x0, y, STYLE_BOTTOM, 0, c, 0); break;
        default: break;
        }
        word = "TAC";
    } else {
        if (info_weapons_empty(self, 1, 1))
            g2d_text(msg_lookup("HUD_NO_WEAPONS"), h_units(x1), v_units(y1), STYLE_RIGHT_BOTTOM, 0, c, 0);
        word = "TAC";
    }
    if (hud_has_flight_instruments(s)) g2d_text(word, x0, v_units(y0 - 30), STYLE_BOTTOM, 0, c, 0);
}

// --- missile selection ---------------------------------------------------------------

namespace {

// Counts up to the terminator, with the array size as a second stop.
int type_count()
{
    int n = 0;
    while (n < HUD_MISSILE_TYPES_MAX && hud_missile_types.type[n] != INFO_ITEM_NONE) ++n;
    return n;
}

int find_type(int item)
{
    const int n = type_count();
    for (int j = 0; j < n; ++j)
        if (hud_missile_types.type[j] == item) return j;
    return -1;
}

// A slot must stay below 128, because selector_of reads the byte back as signed and would take a
// larger one for no selection.
void select_slot(target_entry& e, int slot) { e.selector = uint8_t(slot); }

// An other craft whose ten slots are all empty takes item 283 from its
// reload stock (the rounds of that kind in its own hold), one a slot, while
// the stock lasts.
void reload_other_craft(dynamic* craft)
{
    const info_craft_ref r = info_craft_of(craft);
    if (r.group != PAPI_GROUP_OTHER_CRAFT) return;
    // The loadout is edited in place, so the refill takes effect for later reads of the slots.
    int16_t* slots = papi_craft_loadout(r.group, r.index);
    if (!slots) return;
    for (int i = 0; i < CRAFT_SLOTS; ++i)
        if (slots[i] != INFO_ITEM_NONE) return;
    // A reference, so that each slot filled below also lowers the stock in the hold. With 4 in
    // stock, slots 0 to 3 are filled and the other six stay empty.
    int16_t& stock = papi->other_craft[r.index].cargo[ITEM_RELOAD];
    for (int i = 0; i < CRAFT_SLOTS; ++i)
        if (stock > 0) {
            --stock;
            slots[i] = ITEM_RELOAD;
        }
}

}  // namespace

// Groups the free weapon slots by item, in order of first appearance. Slots holding 283, 277, 283
// give two types: 283 with count 2 and first slot 0, and 277 with count 1 and first slot 1.
// Launcher slots are not scanned.
void hud_missile_types_build(int only_two)
{
    HudMissileTypes& t = hud_missile_types;
    // Emptied before the early return, so that without a controlled craft the list does not keep
    // an earlier craft's missiles.
    t.type[0] = INFO_ITEM_NONE;
    t.count[0] = 0;
    dynamic* craft = player_object;
    const craft_slot* s = controlled();
    if (!s) return;
    const bool ship = s->slot_index == SLOT_COMMAND_CRAFT;
    const int slots = ship ? BAY_SLOTS : CRAFT_SLOTS;
    for (int i = 0; i < slots; ++i) {
        const int item = info_weapon_slot_item(craft, i);
        if (item == INFO_ITEM_NONE || info_weapon_slot_assigned(i) || (ship && info_bay_slot_is_special(i))) continue;
        if (only_two && item != ITEM_ONLY_TWO_A && item != ITEM_ONLY_TWO_B) continue;
        const int j = find_type(item);
        if (j >= 0) {
            ++t.count[j];
            continue;
        }
        const int end = type_count();
        // One place stays reserved for the terminator, so the list holds at most
        // HUD_MISSILE_TYPES_MAX - 1 types. When it is full, new types are skipped, but the types
        // already listed go on being counted.
        if (end + 1 >= HUD_MISSILE_TYPES_MAX) continue;
        t.type[end] = item;
        t.count[end] = 1;
        t.first_slot[end] = i;
        t.type[end + 1] = INFO_ITEM_NONE;
        t.count[end + 1] = 0;
    }
}

// Steps the main designation through the types, with an unselected stop between the two ends. With
// three types, forward goes none, 0, 1, 2, none, and backward goes none, 2, 1, 0, none.
void hud_missile_cycle(int backwards)
{
    dynamic* craft = player_object;
    craft_slot* s = controlled();
    if (!s || !s->target_entries || !info_has_missiles(craft)) return;
    // The refill must precede the build, or a craft that has just emptied its slots would show an
    // empty list.
    reload_other_craft(craft);
    hud_missile_types_build(0);
    target_entry& e = s->target_entries[0];
    const HudMissileTypes& t = hud_missile_types;
    const int n = type_count();
    if (selector_of(e) >= 0) {
        const int j = find_type(info_selected_weapon_item(craft, 0));
        // A selected item that is no longer in the list has no neighbours, so control falls
        // through and the cycle starts again from an end.
        if (j >= 0) {
            const int next = backwards ? j - 1 : j + 1;
            if (next >= 0 && next < n)
                select_slot(e, t.first_slot[next]);
            else
                target_slot_clear(&e);
            return;
        }
    }
    if (n == 0) {
        if (!backwards) target_slot_clear(&e);
        return;
    }
    // Reached with n above zero, so the index is valid in both directions.
    select_slot(e, t.first_slot[backwards ? n - 1 : 0]);
}

// Selects the first unassigned slot holding the item, and steps forward through the types when
// there is none. On the command craft the search also covers the launcher slots, which the type
// list leaves out.
void hud_missile_select_type(int item)
{
    dynamic* craft = player_object;
    craft_slot* s = controlled();
    if (!s || !s->target_entries) return;
    const int slots = s->slot_index == SLOT_COMMAND_CRAFT ? BAY_SLOTS + LAUNCHER_SLOTS : CRAFT_SLOTS;
    for (int i = 0; i < slots; ++i) {
        const int held = info_weapon_slot_item(craft, i);
        // The check against INFO_ITEM_NONE keeps a request for that value from selecting an empty
        // slot.
        if (held == item && held != INFO_ITEM_NONE && !info_weapon_slot_assigned(i)) {
            select_slot(s->target_entries[0], i);
            return;
        }
    }
    hud_missile_cycle(0);
}

// --- weapon slot grids ---------------------------------------------------------------

uint8_t& craft_slot_launcher_grid(craft_slot* s) { return s->value_4650; }

namespace {

// One numbered cell of a grid at a design-unit point.
void grid_cell(int x, int y, int size, int number, int colour, uint32_t alpha)
{
    const int side = size / 5;
    fill_box(h_units(x), v_units(y), h_units(x + side), v_units(y + side), colour, alpha);
    char text[8];
    std::snprintf(text, sizeof text, "%d", number);
    g2d_text(text, h_units(x + 4), v_units(y + 4) + 1, STYLE_CENTRED, 2, PALETTE_BLACK, 0);
}

bool slot_selected(const craft_slot* s, int slot)
{
    // On the command craft the last designation is left out, so a slot selected by it is not
    // highlighted. This branch does not check the array, so the caller must know that
    // target_entries is not null.
    const int n = s->slot_index == SLOT_COMMAND_CRAFT ? COMMAND_CRAFT_TARGET_ENTRIES - 1 : designation_count(s);
    for (int i = 0; i < n; ++i)
        if (selector_of(s->target_entries[i]) == slot) return true;
    return false;
}

}  // namespace

void hud_craft_slot_grid(int x, int y, int size)
{
    dynamic* craft = player_object;
    craft_slot* s = controlled();
    if (!s || !(s->flags_5008 & STATUS_SLOT_GRID)) return;
    g2d_end();
    const HudKind kind = hud_kind(s);
    const int n = kind == HUD_COMMAND_CRAFT ? BAY_SLOTS : (kind == HUD_FIGHTER || kind == HUD_OTHER_CRAFT) ? CRAFT_SLOTS : 0;
    const bool ship = kind == HUD_COMMAND_CRAFT;
    int slot = 0;
    for (int j = 1; j <= 8; ++j) {
        // A ten-slot craft has a single row, set size / 8 below y; the bay's first row sits on y.
        // With size 80 that is y + 10 against y, and further bay rows follow 20 apart.
        const int row = (n == CRAFT_SLOTS ? y - size / 8 : y - size / 4) + mul_div(j, size, 4);
        int cx = x;
        for (int k = 0; k < 10; ++k) {
            cx += size / 3;
            // Later tests override earlier ones: empty 4, filled 10, selected 11, and on the
            // command craft assigned 14 or special 9, which therefore hide the selected colour.
            int colour = 4;
            if (info_weapon_slot_item(craft, slot) != INFO_ITEM_NONE) {
                colour = 10;
                if (s->target_entries && slot_selected(s, slot)) colour = PALETTE_SLOT_SELECTED;
                if (ship) {
                    if (info_weapon_slot_assigned(slot)) colour = 14;
                    else if (info_bay_slot_is_special(slot)) colour = 9;
                }
            }
            grid_cell(cx, row, size, slot + 1, colour, 0x40);
            if (++slot >= n) return;
        }
    }
}

void hud_launcher_grid(int x, int y, int size)
{
    dynamic* craft = player_object;
    craft_slot* s = controlled();
    if (!s || !craft_slot_launcher_grid(s) || hud_kind(s) != HUD_COMMAND_CRAFT) return;
    g2d_end();
    // Launcher slots are numbered on from the bay slots, so slot BAY_SLOTS is the first one here
    // and its cell is labelled 1.
    int slot = BAY_SLOTS;
    for (int j = 1; j <= 8 && slot < BAY_SLOTS + LAUNCHER_SLOTS; ++j) {
        const int row = y + mul_div(j, size, 4);
        int cx = x;
        for (int k = 0; k < 10 && slot < BAY_SLOTS + LAUNCHER_SLOTS; ++k, ++slot) {
            cx += size / 3;
            const int colour = info_weapon_slot_item(craft, slot) == INFO_ITEM_NONE ? 4 : 7;
            grid_cell(cx, row, size, slot - (BAY_SLOTS - 1), colour, 0xC0);
        }
    }
}

// --- the target list panel -------------------------------------------------------------

namespace {

constexpr int TARGET_COLUMNS = 7;

// One line of the panel. The texts are filled before anything is drawn, because the column widths
// depend on the longest entry of each column.
struct TargetRow {
    dynamic* object;
    bool listed;   // a row of the priority list (not the head row)
    char text[TARGET_COLUMNS][96];
};

void target_row(TargetRow& r, const dynamic* self)
{
    dynamic* d = r.object;
    for (auto& t : r.text) t[0] = '\0';
    std::snprintf(r.text[0], sizeof r.text[0], "%s", or_empty(info_object_label_bare(d)));
    // The pointer may refer to a plain object, so the order, state, condition and target columns
    // are read only when the flag marks it as dynamic. For other objects these five stay empty.
    if (d->flags & OBJFLAG_DYNAMIC) {
        std::snprintf(r.text[1], sizeof r.text[1], "%s", or_empty(dynamic_order_name(d)));
        std::snprintf(r.text[2], sizeof r.text[2], "%s", or_empty(dynamic_tactical_state_name(d)));
        std::snprintf(r.text[3], sizeof r.text[3], "%s", or_empty(dynamic_manoeuvre_mode_name(d)));
        std::snprintf(r.text[4], sizeof r.text[4], "%d", int(d->condition));
        if (d->target) std::snprintf(r.text[5], sizeof r.text[5], "[%s]", or_empty(info_object_label(d->target)));
    }
    hud_format_distance(r.text[6], sizeof r.text[6], "\tRNG:", distance(d, self));
}

}  // namespace

void hud_target_text()
{
    dynamic* self = player_object;
    if (hud_target_info_timer <= 0 || !self) return;
    // One place for the craft's own target plus one for each priority entry. A target that is also
    // in the priority list takes up two rows.
    TargetRow rows[1 + MENU_PRIORITY_SIZE];
    int n = 0;
    if (self->target) {
        rows[0].object = self->target;
        rows[n++].listed = false;
    }
    for (dynamic* d : menu_priority_objects)
        if (d) {
            rows[n].object = d;
            rows[n++].listed = true;
        }
    int widths[TARGET_COLUMNS] = {};
    for (int i = 0; i < n; ++i) {
        target_row(rows[i], self);
        for (int c = 0; c < TARGET_COLUMNS; ++c) {
            const int w = g2d_text_width(2, rows[i].text[c]);
            if (w > widths[c]) widths[c] = w;
        }
    }
    int width = 0;
    // Evaluated from the right: the column is first widened by 4 pixels and then added to the
    // total. Widths 30 and 0 become 34 and 4, 38 together, and the padded widths also serve as
    // column steps below.
    for (int& w : widths) width += w += 4;
    const int x0 = 4, y0 = v_units(15);
    // The head row is 14 pixels high and the others 10, matching the row positions used below.
    // Three rows give 34, with tops at 0, 14 and 24.
    const int height = n ? 14 + 10 * (n - 1) : 0;
    fill_box(x0, y0, x0 + width, y0 + height, PALETTE_PANEL, 0xB4);
    rect(x0, y0, x0 + width, y0 + height, PALETTE_OUTLINE, 0);
    // This second, fainter fill comes after the outline, so it tints the frame as well as
    // darkening the panel.
    fill_box(x0, y0, x0 + width, y0 + height, PALETTE_PANEL, 0x64);
    for (int i = 0; i < n; ++i) {
        const TargetRow& r = rows[i];
        const int y = y0 + (i == 0 ? 0 : 14 + 10 * (i - 1));
        const int colour = hud_contact_colour(r.object, 0);
        int x = x0 + 10;
        for (int c = 0; c < TARGET_COLUMNS; ++c) {
            if (r.text[c][0]) g2d_text(r.text[c], x, y, 0, 2, colour, 0);
            x += widths[c];
        }
        // Of the target's two rows, the one in the priority list gets the arrows; the head row
        // needs none.
        if (r.listed && r.object == self->target) {
            const int size = h_units(3);
            shape(HUD_SHAPE_MARKER_RIGHT, x0 + 6, y + 6, screen_height - 1, 0, 14);
            g2d_marker_right(x0 + 6, y + 6, 0, screen_height - 1, 14, size, 0);
            shape(HUD_SHAPE_MARKER_LEFT, x0 + width - 6, y + 6, screen_height - 1, 0, 14);
            g2d_marker_left(x0 + width - 6, y + 6, 0, screen_height - 1, 14, size, 0);
        }
    }
}

// --- the target box -------------------------------------------------------------------

namespace {

// With the debug log at level 2 and above, where the target stands on the
// screen, every fifth of a second of flight: its pixel (behind the viewer,
// the pixel of the point mirrored to the front), whether it is ahead, the
// pixel straight ahead of the view, the range and, while the weapons are
// armed, the pixel of the first gun's lead marker and the lock state of the
// main designation (0 searching, 1 tracking, 2 locked). A tester steers and
// fires by it.
void target_point_log(const dynamic* target, const xform3d* view, vec3d p)
{
    static int32_t since_ms = 0;
    if (!DebugLog || debug_level < 2) return;
    since_ms += frame_ms;
    if (since_ms < 200) return;
    // The excess is dropped, so lines are at least 200 ms apart, rounded up to whole frames: at 33
    // ms a frame, one comes on every seventh frame, after 231 ms.
    since_ms = 0;
    const bool ahead = p.z > 0.0;
    if (!ahead) p.z = -p.z;
    if (p.z < 0.01) return;
    int32_t sx = 0, sy = 0;
    view_to_screen(p.x, p.y, p.z, &sx, &sy);
    char armed_text[64] = "";
    const craft_slot* s = craft_slot_of(player_object);
    if (s && s->weapons_armed) {
        // Starts as the target's own pixel, which is what gets logged when there is no lead
        // solution or the lead point is not in front.
        int lx = sx, ly = sy;
        vec3d lead;
        float seconds = 0.0f;
        if (radar_gun_lead(s, target, 0, &lead, &seconds)) {
            const vec3d vp = radar_view_point(view, &lead);
            if (vp.z > 0.01) view_to_screen(vp.x, vp.y, vp.z, &lx, &ly);
        }
        const int lock = s->target_entries ? s->target_entries[0].value : 0;
        std::snprintf(armed_text, sizeof armed_text, ", lead %d,%d, lock %d", lx, ly, lock);
    }
    std::fprintf(DebugLog, "target %s on screen at %d,%d %s, centre %d,%d, range %.0f%s\n",
                 info_object_label(target), sx, sy, ahead ? "ahead" : "behind", screen_centre_x, screen_centre_y,
                 vec3d_length(&p), armed_text);
}

}  // namespace

void hud_target_box(int a, const xform3d* view, int left, int top, int right, int bottom)
{
    dynamic* self = player_object;
    if (!self || !view) return;
    dynamic* target = self->target;
    if (!target || target == self) return;
    // The marker colour is used once and then reset, so whatever sets it must run before this call
    // in the frame; zero falls back to the HUD colour.
    const int k = hud_last_marker_colour ? hud_last_marker_colour : hud_colour();
    hud_last_marker_colour = 0;
    vec3d p = radar_view_point(view, &target->position);
    target_point_log(target, view, p);
    // A target behind the viewer is mirrored to the front so that it can be projected, and the
    // whole element then blinks.
    if (p.z < 0.0) {
        if (!hud_fast_blink()) return;
        p.z = -p.z;
    }
    if (p.z < 0.01) return;
    int32_t sx = 0, sy = 0;
    view_to_screen(p.x, p.y, p.z, &sx, &sy);
    G2dClip saved;
    hud_clip_save(&saved);
    hud_clip_cockpit_frame();
    const int cx = screen_width / 2;
    // If clipping leaves the start of the line at the target's pixel, the target lies inside the
    // cockpit frame and needs no pointer. This exit must restore the clip saved just above.
    if (g2d_clip_line(sx, sy, cx, a) || (g2d_clipped_line.x0 == sx && g2d_clipped_line.y0 == sy)) {
        hud_clip_restore(&saved);
        return;
    }
    {
        g2d_set_clip(left, top, right, bottom);
        g2d_clip_line(sx, sy, cx, a);
        // g2d_clipped_line is shared and overwritten by each clip call, so the end point is copied
        // out before the next one.
        const int ex = g2d_clipped_line.x0, ey = g2d_clipped_line.y0;
        HudPen pen(k, 0);
        pen.Line(ex, ey, cx, a);
        pen.SetColour(hud_colour());
        const int m = h_units(2);
        pen.Line(cx - m, a, cx + m + 1, a);
        pen.Line(cx, a - m, cx, a + m + 1);
        // The rectangle is shrunk by 12 because the cross drawn around this point reaches 12
        // pixels each way; at the edge it then still fits inside the full rectangle.
        g2d_set_clip(left + 12, top + 12, right - 12, bottom - 12);
        g2d_clip_line(sx, sy, cx, hud_centre_y);
        const int bx = g2d_clipped_line.x0, by = g2d_clipped_line.y0;
        g2d_set_clip(left, top, right, bottom);
        if (!hud_slow_blink()) {
            pen.SetColour(k);
            pen.SetClipping(1);
            pen.Line(bx - 12, by - 12, bx + 12, by + 12);
            pen.Line(bx - 12, by + 12, bx + 12, by - 12);
        }
        rect(bx - 6, by - 6, bx + 6, by + 6, k, 1);
        rect(bx - 5, by - 5, bx + 5, by + 5, k, 1);
    }
    hud_clip_restore(&saved);
}

// --- the weapon range ring -------------------------------------------------------------

void hud_ring_mark(int cx, int cy, int rho, int value, int colour, int filled)
{
    // Converts metres to a 16-bit turn: 27500 gives 16384, a quarter turn. The full 110000 gives
    // 65536, which the mask wraps to 0, so the far end of the dial shares its place with zero.
    const uint32_t phi = uint32_t(mul_div(65536, value, DIAL_METRES)) & 0xFFFF;
    int32_t c = 0, s = 0;
    angle_sin_cos(&c, &s, phi << 16);
    const int32_t r16 = rho << 16, l16 = (rho + h_units(8)) << 16, h16 = h_units(4) << 16;
    // The tip lies on the ring in the direction (s, -c), which starts at the top and runs
    // clockwise because screen y grows downward. The two base corners sit 8 units farther out and
    // 4 units to either side.
    const int ax = cx + hud_round_fixed(fixed_mul(r16, s)), ay = cy + hud_round_fixed(-fixed_mul(r16, c));
    const int b1x = cx + hud_round_fixed(fixed_mul(l16, s) + fixed_mul(h16, c));
    const int b1y = cy + hud_round_fixed(-fixed_mul(l16, c) + fixed_mul(h16, s));
    const int b2x = cx + hud_round_fixed(fixed_mul(l16, s) - fixed_mul(h16, c));
    const int b2y = cy + hud_round_fixed(-fixed_mul(l16, c) - fixed_mul(h16, s));
    if (filled) {
        shape(HUD_SHAPE_TRIANGLE, ax, ay, b1x, b1y, colour);
        const auto corner = [](int x, int y) { return G2dCorner{y, x, 6}; };
        // The first corner is passed twice, which folds the quad into a triangle.
        g2d_fill_quad(hud_palette_argb(colour, 0xFF), corner(ax, ay), corner(b1x, b1y), corner(b2x, b2y),
                      corner(ax, ay));
        return;
    }
    HudPen pen(colour, 1);
    pen.Line(ax, ay, b1x, b1y);
    pen.Line(ax, ay, b2x, b2y);
    pen.Line(b1x, b1y, b2x, b2y);
}

namespace {

int metres(float v) { return truncate_to_int32(v); }

// The ring and its dial for designation 0's weapon.
void range_ring(dynamic* self, const target_entry& e, int x, int y, int r)
{
    const int hud = hud_colour();
    const int f = hud_weapon_fits_target(info_item_def_index(info_selected_weapon_item(self, 0)), e.object);
    const int c = f ? hud : PALETTE_RED;
    // Without a suitable weapon the ring is laid out from definition 0.
    const object_def* def = weapon_def(f);
    const float min_r = def ? def->min_range : 0.0f, max_r = def ? def->max_range : 0.0f;
    // The ring grows with maximum range: with r 100, a range of 55000 gives 50. The floor of 20
    // units is applied after the cap, so it wins even when r itself is smaller.
    int rho = mul_div(r, metres(max_r), DIAL_METRES);
    if (rho > r) rho = r;
    if (rho < h_units(20)) rho = h_units(20);
    if (c != hud && hud_slow_blink()) return;
    circle(x, y, rho, c);
    // A maximum beyond the dial is held at its end, so the mark stands at the top instead of
    // wrapping round to a short range.
    hud_ring_mark(x, y, rho, max_r < float(DIAL_METRES) ? metres(max_r) : DIAL_METRES, c, 0);
    hud_ring_mark(x, y, rho, metres(min_r), c, 0);
    if (!e.object) return;
    // The dial shows the gap between the two hulls, so both radii come off the centre distance;
    // overlapping objects read 0.
    float d = distance(e.object, self) - (e.object->radius + self->radius);
    if (d < 0.0f) d = 0.0f;
    if (d > float(DIAL_METRES)) d = float(DIAL_METRES);
    // A target at or beyond the end of the dial blinks, which tells it from one at zero range in
    // the same place.
    if (!(d >= float(DIAL_METRES) && hud_slow_blink())) hud_ring_mark(x, y, rho, metres(d), c, 1);
}

bool outside_view_rect(const target_entry& e)
{
    return e.screen_x < hud_view_rect.left || e.screen_x > hud_view_rect.right || e.screen_y < hud_view_rect.top ||
           e.screen_y > hud_view_rect.bottom;
}

// One step of the 32-pixel search figure: its 2.30 sine or cosine floored
// to -32..32.
int32_t figure(int32_t trig) { return trig >> 25; }

}  // namespace

void hud_weapon_ring(int x, int y, int r, int)
{
    if (!hud_any_weapon_selected()) return;
    dynamic* self = player_object;
    craft_slot* s = controlled();
    // No null test is needed for the craft slot: a selected weapon has already proved it present.
    // The ring belongs to the main designation, so it is left out when only others hold a weapon.
    if (selector_of(s->target_entries[0]) >= 0) range_ring(self, s->target_entries[0], x, y, r);
    const int hud = hud_colour();
    HudPen pen(hud, 1);
    const int n = designation_count(s);
    for (int i = 0; i < n; ++i) {
        target_entry& e = s->target_entries[i];
        if (!e.object || selector_of(e) < 0) continue;
        // Drawing also changes state here: when the main marker leaves the view rectangle its lock
        // is dropped and the search begins again. Craft with the other-craft flag are exempt.
        if (i == 0 && e.value != TARGET_LOCK_SEARCHING && outside_view_rect(e) && !s->kind_flags[KIND_FLAG_OTHER_CRAFT])
            e.value = TARGET_LOCK_SEARCHING;
        int colour = i == 0 ? hud : PALETTE_OUTLINE;
        if (e.value == TARGET_LOCK_SEARCHING) {
            int32_t c1, s1, c2, s2;
            angle_sin_cos(&c1, &s1, uint32_t(e.search_alpha) << 16);
            angle_sin_cos(&c2, &s2, uint32_t(e.search_beta) << 16);
            // Each figure term spans -32 to 32, so the point wanders up to 128 pixels sideways and
            // 64 up or down around the ring's centre. These values are what the lock step compares
            // with the target's pixel.
            e.screen_x = int16_t(x + 2 * (figure(c1) - figure(s2)));
            e.screen_y = int16_t(y + figure(c2) - figure(s1));
            if (open_menu_count == 0) {
                // Only the low 16 bits count as the angle, so the sums may wrap; unsigned
                // arithmetic keeps that wrap well defined. At 64 a millisecond alpha turns once in
                // 1024 ms, and beta at 29 in about 2260 ms. An open menu halts the search.
                e.search_alpha = int32_t(uint32_t(e.search_alpha) + 64u * uint32_t(frame_ms));
                e.search_beta = int32_t(uint32_t(e.search_beta) + 29u * uint32_t(frame_ms));
            }
        } else if (e.value == TARGET_LOCK_TRACKING) {
            // Tracking blinks slowly and a lock fast, both in white; a skipped phase leaves out
            // the whole marker for this designation.
            if (hud_slow_blink()) continue;
            colour = PALETTE_WHITE;
        } else if (e.value == TARGET_LOCK_LOCKED) {
            if (!hud_fast_blink()) continue;
            colour = PALETTE_WHITE;
        }
        pen.SetColour(colour);
        const int ex = e.screen_x, ey = e.screen_y;
        // A blinking cross over the marker warns that the tracked or locked object is not hostile.
        // It is withheld while searching, when the marker is not yet on the target.
        if (e.value != TARGET_LOCK_SEARCHING && !alliance_is_hostile(self, e.object, false) && hud_fast_blink()) {
            const int m = h_units(8);
            pen.Line(ex - m, ey - m, ex + m, ey + m);
            pen.Line(ex + m, ey - m, ex - m, ey + m);
        }
        const int k = h_units(6);
        pen.Line(ex, ey - k, ex - k, ey);
        pen.Line(ex, ey - k, ex + k, ey);
        pen.Line(ex + k, ey, ex - 1, ey + k + 1);
        pen.Line(ex - k, ey, ex, ey + k);
    }
}
