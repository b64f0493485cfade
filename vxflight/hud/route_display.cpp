// Page 1 of the left bottom display: the command craft's route panel (the
// chain of region jumps to its navigation target, searched once and kept
// between frames) and the waypoint list of every other craft. Also the
// player's route state and the small operations the menus, keys, jumps and
// the restart call on it.
//
// Of the route state the command craft's slot holds the start region
// (route_next_region, which the route plotting writes too) and the shown
// leg (route_step, read as a signed byte); the number of legs is derived
// from the route and kept here beside it.

#include <cmath>
#include <cstdio>

#include "player_assets/papi.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/hud/radar.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"
#include "vxflight/world/route.h"
#include "engine/math/vecmath.h"
#include "vxflight/world/waypoint.h"

// Owned here: hud_route_free hands it back through route_release. The owner, start and target
// below record what it was searched for, and hud_waypoint_panel compares them to decide whether it
// still holds.
route* current_route = nullptr;
dynamic* hud_route_owner = nullptr;
// -1 while no route is kept.
int16_t hud_route_from = -1, hud_route_to = -1;
int hud_route_length = 0;

namespace {

int v_units(int n) { return float_mul_div(float(n), float(screen_height), 480.0f); }

constexpr int STYLE_LEFT_TOP = 0, STYLE_RIGHT_TOP = 4, STYLE_CENTRE_TOP = 8, STYLE_CENTRE_BOTTOM = 10;
constexpr int ETA_LIMIT_S = 7200;
// At or below this speed no arrival time is worked out, which also keeps the division away from
// zero.
constexpr float ETA_MIN_SPEED = 1000.0f;

craft_slot* command_craft() { return &craft_slots[SLOT_COMMAND_CRAFT]; }

region* region_by_index(int index)
{
    return index >= 0 && index < region_count && region_table ? &region_table[index] : nullptr;
}

// Returns a reference to the slot's own byte, so assigning through it changes the slot. A stored
// 255 reads as -1, which the panel needs to wrap backwards.
int8_t& route_index(craft_slot* s) { return reinterpret_cast<int8_t&>(s->route_step); }

// The first leg (below the route length) that leaves a region; -1 when none.
int leg_leaving(const region* r)
{
    if (!current_route || !r) return -1;
    for (int i = 0; i < hud_route_length && i < ROUTE_MAX_HOPS; ++i)
        if (current_route->hops[i].from_region == r->index) return i;
    return -1;
}

// The legs before the first one whose link word is 0.
int route_legs(const route* rt)
{
    // The bound is tested before the hop is read, so a route that fills all ROUTE_MAX_HOPS entries
    // without an end mark stops there.
    int n = 0;
    while (n < ROUTE_MAX_HOPS && rt->hops[n].site_id != 0) ++n;
    return n;
}

void rebuild_route(craft_slot* cc, int target)
{
    // The old route goes first, so a search that fails below leaves no route, and the panel falls
    // back to the waypoint list.
    hud_route_free();
    region* from = cc->region_ptr;
    cc->route_next_region = from ? from->index : -1;
    route_index(cc) = 0;
    region* to = region_by_index(target);
    route* rt = from && to ? route_find(from, to) : nullptr;
    if (!rt) return;
    const int legs = route_legs(rt);
    if (legs == 0) {
        // A route whose first leg ends the list goes nowhere.
        route_release(rt);
        return;
    }
    current_route = rt;
    hud_route_length = legs;
    hud_route_owner = player_object;
    // Copied from the slot so that both agree now; a later write to route_next_region by the route
    // plotting makes them differ and forces a new search.
    hud_route_from = cc->route_next_region;
    hud_route_to = static_cast<int16_t>(target);
}

// The two lines of a region a leg reaches: its second name and the display
// form of its key name.
void region_lines(const region* r, int x, int& y, int lh)
{
    // A null region gives an empty first line. y comes in by reference and leaves three lines
    // lower, ready for the caller's next text.
    g2d_text(r && r->display ? r->display : "", x, y, STYLE_CENTRE_TOP, 1, 7, 1);
    y += lh;
    g2d_text(hud_display_name(r ? r->key : nullptr), x, y, STYLE_CENTRE_TOP, 1, 7, 1);
    y += lh;
    g2d_text("---/---", x, y, STYLE_CENTRE_TOP, 1, 7, 1);
    y += lh;
}

}  // namespace

// Returns 1 when a route was released and 0 when there was none, so it can be called at any time.
int hud_route_free()
{
    const int released = current_route != nullptr;
    if (current_route) route_release(current_route);
    current_route = nullptr;
    hud_route_owner = nullptr;
    hud_route_from = hud_route_to = -1;
    hud_route_length = 0;
    return released;
}

void hud_route_reset()
{
    hud_route_free();
}

bool hud_route_passes_region(const craft_slot* s)
{
    // Only the command craft's slot can pass. On a route A to B to C the answer is true in A and B
    // but false in C, which no leg leaves.
    if (!s || s != command_craft()) return false;
    return leg_leaving(s->region_ptr) >= 0;
}

void hud_route_sync_index()
{
    craft_slot* cc = command_craft();
    const int leg = leg_leaving(cc->region_ptr);
    // Off the route the shown leg is left as it was.
    if (leg >= 0) route_index(cc) = static_cast<int8_t>(leg);
}

void hud_route_cancel()
{
    papi_clear_navpoint(papi);
    craft_slot* s = craft_slot_of(player_object);
    if (!s || s->order_region < 0) return;
    // Kept before next_nav is cleared below, because both target checks compare against it.
    dynamic* route_object = s->next_nav;
    if (s->target == route_object) dynamic_set_target(s, nullptr);
    if (s->selected_target == route_object) s->selected_target = nullptr;
    s->left_display = 0;
    // Clears the two lowest bits and keeps the others.
    s->autopilot = static_cast<uint8_t>(s->autopilot & ~3u);
    s->next_nav = nullptr;
    s->order_region = -1;
}

// Searches again when the kept route no longer fits the player's craft, the start, the target or
// the current region. It then shows one leg and the final destination, or hands over to
// hud_waypoint_list when there is no route or target.
void hud_waypoint_panel(int left, int right, int top, int bottom)
{
    craft_slot* cc = command_craft();
    const int target = cc->order_region;
    if (target >= 0 &&
        (!current_route || hud_route_owner != player_object || cc->route_next_region != hud_route_from ||
         hud_route_to != target || !hud_route_passes_region(cc)))
        rebuild_route(cc, target);
    if (!current_route || target < 0) {
        hud_waypoint_list(left, right, top, bottom);
        return;
    }
    const int length = hud_route_length;
    int8_t& index = route_index(cc);
    // With three legs, 3 wraps to 0 and -1 to 2. The length is at least 1 here because
    // rebuild_route rejects empty routes. Since index is a reference, the wrapped value is stored
    // in the slot.
    if (index > length - 1) index = 0;
    if (index < 0) index = static_cast<int8_t>(length - 1);

    const char* word = "HUD_W_UPCOMING";
    // If the craft is leaving on leg 1, then leg 0 is prior, leg 1 next and leg 2 upcoming. With
    // no leaving leg the word stays upcoming.
    const int leaving = leg_leaving(cc->region_ptr);
    if (leaving >= 0 && leaving == index) word = "HUD_W_NEXT";
    else if (leaving >= 0 && index < leaving) word = "HUD_W_PRIOR";

    const int x = (left + right) / 2, lh = v_units(12);
    int y = top + v_units(8);
    char text[128];
    std::snprintf(text, sizeof text, "%s %d %s %d", msg_lookup("HUD_W_WAYPOINT"), index + 1, msg_lookup("HUD_W_OF"),
                  length);
    g2d_text(text, x, y, STYLE_CENTRE_TOP, 1, 15, 1);
    y += lh;
    std::snprintf(text, sizeof text, "%s %s:", msg_lookup(word), msg_lookup("HUD_W_JUMP"));
    g2d_text(text, x, y, STYLE_CENTRE_TOP, 1, 15, 1);
    y += lh;
    region_lines(region_by_index(current_route->hops[index].to_region), x, y, lh);
    g2d_text(msg_lookup("HUD_W_DEST"), x, y, STYLE_CENTRE_TOP, 1, 15, 1);
    y += lh;
    region_lines(region_by_index(current_route->hops[length - 1].to_region), x, y, lh);
}

// Draws one row per waypoint and, for the next one in the craft's own region, a contact marker and
// an arrival time under the list.
void hud_waypoint_list(int left, int right, int top, int bottom)
{
    dynamic* self = player_object;
    if (!self) return;
    waypoint_set* w = waypoint_set_of(self);
    const int set = waypoint_set_index(w);
    if (set < 0) {
        const int x = (left + right) / 2, mid = (top + bottom) / 2;
        g2d_text(msg_lookup("HUD_NO_WAY1"), x, mid - 1, STYLE_CENTRE_BOTTOM, 1, 4, 1);
        g2d_text(msg_lookup("HUD_NO_WAY2"), x, mid + 1, STYLE_CENTRE_TOP, 1, 4, 1);
        return;
    }
    const int lh = v_units(12);
    int y = (top + bottom - 10 * lh) / 2;
    // A row index counted from 0. When it runs past the last waypoint no row matches, so nothing
    // is boxed and no time appears.
    const int next = w->executing + 1;
    const region* next_region = waypoint_goal_object(set, next);
    int eta = -1;
    char text[128];
    for (int i = 0; i < WAYPOINTS_PER_SET; ++i) {
        const bool empty = w->action[i] == WAYPOINT_EMPTY;
        const int colour = empty ? 96 : 10;
        if (i == next) {
            g2d_rect(left, y, right, y + lh, 10, 1);
            if (hud_shape_hook) hud_shape_hook({HUD_SHAPE_RECT, left, y, right, y + lh, 10});
        }
        std::snprintf(text, sizeof text, "%d: %s", i + 1, waypoint_action_name(set, i));
        g2d_text(text, left + 2, y, STYLE_LEFT_TOP, 0, colour, 1);
        vec3d point;
        waypoint_position(set, &point, self, i);
        vec3d rel;
        vec3d_sub(&rel, &point, &self->position);
        const float distance = vec3d_length(&rel);
        if (!empty && next_region) {
            hud_waypoint_place_text(text, sizeof text, next_region, self->region_ptr, distance);
            g2d_text(text, right - 2, y, STYLE_RIGHT_TOP, 0, colour, 1);
        }
        if (i == next && next_region && next_region == self->region_ptr) {
            const vec3d vp = radar_view_point(&camera_transform, &point);
            hud_draw_contact(nullptr, &self->position, &vp, hud_colour(), w->kind[i] == WAYPOINT_OBJECT ? 4 : 5, 0,
                             0, i);
            const float speed = vec3d_length(&self->velocity);
            if (speed > ETA_MIN_SPEED) {
                // A distance of 50 at speed 2000 gives 50 * 1000 / 2000 = 25 seconds. The limit is
                // tested on the double, before the conversion to int.
                const double seconds = std::trunc(double(distance) * 1000.0 / speed);
                if (seconds <= ETA_LIMIT_S) eta = int(seconds);
            }
        }
        y += lh;
    }
    // -1 means no time was found. In the last four seconds the line blinks.
    if (eta >= 0 && !(eta <= 4 && hud_slow_blink())) {
        // 3725 seconds print as 1:02:05.
        std::snprintf(text, sizeof text, "ETA: %d:%02d:%02d", eta / 3600, eta / 60 % 60, eta % 60);
        g2d_text(text, right - 2, y, STYLE_RIGHT_TOP, 0, 10, 1);
    }
}
