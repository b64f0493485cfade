// The tactical map: zoom limits, clicks that zoom or pan, picks of objects,
// waypoints and groups, the view stack, the keys, the zone focus, the lost
// link, and the drawing's timing rules (grid, zone outlines, labels), the
// whole-planet level and empty waypoint sets.
#include "tests/vxflight/menus/tacops_fixture.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "terrain/pte2.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

namespace {

using namespace tacopstest;

// Each case enters the map again, so a view left on the stack by one case cannot reach the next.
// The halving case leaves one view saved, yet the case after it expects none, which holds only
// because entering empties the stack.
TEST_F(Tacops, ZoomStepsStopAtTheirLimits)
{
    struct Case {
        float distance;
        bool saved;   // a view on the stack before the step
        bool zoom_in;
        float want;
        int views_after;
    } cases[] = {
        {1.0f, false, true, 1.5f, 0},            // at or below 1.5 it stays 1.5
        {1.5f, false, true, 1.5f, 0},
        {3.0f, false, true, 1.5f, 1},            // halved, the view saved
        {1000.0f, false, false, 2000.0f, 0},     // no saved view: doubled
        {1000.0f, true, false, 4000.0f, 0},      // zoom back to the saved view
        {TACOPS_MAX_DISTANCE, true, false, TACOPS_MAX_DISTANCE, 0},   // the map starts over
    };
    for (const Case& c : cases) {
        tacops_enter(1);
        // The saved view lies at 4,000. Zooming out from 1,000 therefore lands on 4,000 instead of
        // doubling to 2,000, and the view is taken off the stack. From the largest distance the
        // saved view is nearer than the current one, so it is dropped and the distance stays at
        // the maximum.
        if (c.saved) {
            tacops_view_distance = 4000.0f;
            tacops_view_save();
        }
        tacops_view_distance = c.distance;
        if (c.zoom_in) tacops_zoom_in();
        else tacops_zoom_out();
        EXPECT_FLOAT_EQ(tacops_view_distance, c.want) << c.distance;
        EXPECT_EQ(tacops_view_count(), c.views_after) << c.distance;
    }
    // Starting over puts the camera home.
    tacops_camera_pos = vec3d{5, 6, 7};
    tacops_view_distance = TACOPS_MAX_DISTANCE;
    tacops_zoom_out();
    EXPECT_EQ(tacops_camera_pos.x, 0.0);
    EXPECT_EQ(external_pitch, TACOPS_PITCH_DOWN);
}

// Every mouse() call is one step, so a click takes three: arrive without a button, press, release.
// The zoom comes when press and release share a pixel. A press that moves before its release pans
// and leaves the distance alone.
TEST_F(Tacops, StillClickZoomsInAndDragPans)
{
    tacops_view_distance = 1000.0f;
    mouse(400, 240, 0);
    mouse(400, 240, 1);
    mouse(400, 240, 0);
    EXPECT_FLOAT_EQ(tacops_view_distance, 500.0f) << "a still click zooms in";
    EXPECT_GT(tacops_camera_pos.x * tacops_camera_pos.x + tacops_camera_pos.y * tacops_camera_pos.y, 1.0)
        << "on the point under the cursor";

    const vec3d before = tacops_camera_pos;
    // The pointer first travels to the new pixel with no button down, so the jump from 400 to 300
    // is not taken for part of the drag.
    mouse(300, 240, 0);
    mouse(300, 240, 1);
    tacops_update_view();
    const vec3d anchor = tacops_pan_anchor;
    mouse(360, 200, 1);
    mouse(360, 200, 0);
    EXPECT_FLOAT_EQ(tacops_view_distance, 500.0f) << "a drag does not zoom";
    EXPECT_NE(tacops_camera_pos.x == before.x && tacops_camera_pos.y == before.y, true) << "it pans";
    // The anchor stays under the mouse.
    tacops_update_view();
    // The camera has moved, so the map point under the release pixel is worked out again from the
    // refreshed view. It must equal the point grabbed at the press, within a rounding tolerance.
    const vec3d under = tacops_screen_point(360, 200, tacops_view_distance);
    EXPECT_NEAR(under.x, anchor.x, 1e-3);
    EXPECT_NEAR(under.y, anchor.y, 1e-3);
}

// Button value 2 is the right button. With no saved view its still click doubles the distance from
// 1,000 to 2,000, and a drag changes only the yaw.
TEST_F(Tacops, RightClickZoomsOutAndRightDragTurns)
{
    tacops_view_distance = 1000.0f;
    mouse(100, 100, 0);
    mouse(100, 100, 2);
    mouse(100, 100, 0);
    EXPECT_FLOAT_EQ(tacops_view_distance, 2000.0f);
    const uint32_t yaw = external_yaw;
    // A width of 641 has 640 steps between its first and last column. The drag from 100 to 260
    // covers 160 of them, a quarter, and a quarter of the 2^32 units in a full turn is 0x40000000.
    // The difference is taken unsigned, so it holds even if the yaw wraps.
    screen_width = 641;
    mouse(100, 100, 2);
    mouse(260, 100, 2);
    mouse(260, 100, 0);
    EXPECT_EQ(external_yaw - yaw, 0x40000000u) << "a quarter of the screen turns 90 degrees";
    EXPECT_FLOAT_EQ(tacops_view_distance, 2000.0f);
}

// The answer of a click depends on how many listed symbols lie near the mouse: several are framed
// together, one is selected and followed, none gives 0. The pick list is emptied between the parts
// because contact_at adds to it and old entries would count as further hits.
TEST_F(Tacops, PicksDecideByHitsAndKind)
{
    dynamic* a = add(space, DEF_CRAFT, vec3d{100, 0, 0});
    dynamic* b = add(space, DEF_CRAFT, vec3d{300, 0, 0});
    a->radius = 10.0f;
    b->radius = 20.0f;
    mouse_x = 320;
    mouse_y = 240;

    // Two symbols under the mouse: fit both, select neither.
    contact_at(0, a, 323, 240);
    // The symbols are 3 and 2 pixels from the mouse, so both are hits and b is the nearer one. On
    // the map a covers 90 to 110 and b covers 280 to 320. The joined box is 230 wide with its
    // centre at 205.
    contact_at(1, b, 318, 240);
    ASSERT_EQ(tacops_click(), 1);
    EXPECT_EQ(tacops_selection, nullptr);
    EXPECT_FLOAT_EQ(tacops_view_distance, 230.0f) << "the joined box: 90 .. 320";
    EXPECT_DOUBLE_EQ(tacops_camera_pos.x, 205.0);
    EXPECT_EQ(tacops_followed, nullptr);

    // With Left Shift the nearer one is selected without zooming.
    held_keys.insert(SHIFT);
    // The distance is moved far from any fitted value, so a zoom done by mistake would show. The
    // two symbols from the first click are still listed, and Shift turns the same double hit into
    // a selection.
    tacops_view_distance = 5000.0f;
    ASSERT_EQ(tacops_click(), 1);
    EXPECT_EQ(tacops_selection, b);
    EXPECT_FLOAT_EQ(tacops_view_distance, 5000.0f);
    held_keys.clear();

    // One symbol: selected, followed at twice its box, its orders menu opened.
    tacops_pick_count = 0;
    // The symbol is 5 across and 3 down from the mouse, about 5.8 pixels away. The radius of 10
    // makes a box 20 wide, and twice that gives the distance of 40.
    contact_at(0, a, 325, 243);
    ASSERT_EQ(tacops_click(), 1);
    EXPECT_EQ(tacops_selection, a);
    EXPECT_EQ(tacops_followed, a);
    EXPECT_FLOAT_EQ(tacops_view_distance, 40.0f);
    EXPECT_EQ(menu_observed_objects[0], a);
    EXPECT_TRUE(menu_from_tacops);

    // Nothing within 10 pixels.
    tacops_pick_count = 0;
    // The symbol is exactly 10 pixels away and still missed, so the limit itself lies outside the
    // hit range.
    contact_at(0, a, 330, 240);
    EXPECT_EQ(tacops_click(), 0);
}

// A waypoint pick changes what the next mouse presses mean, so this test follows the mode from
// pick to pick. Craft 3 gets an object waypoint at index 0 and a point waypoint at index 1; each
// insert makes the new waypoint current, and the set call after it fills that one.
TEST_F(Tacops, WaypointPicksSetTheirModes)
{
    dynamic* stale = add(space, DEF_CRAFT, vec3d{50, 50, 0});
    dynamic* goal = add(space, DEF_CRAFT, vec3d{-50, 0, 0});
    waypoint_insert(3);
    waypoint_set_object(&space, 3, goal);
    waypoint_insert(3);
    waypoint_set_point(&space, 3, 500.0, 0.0);
    // An object stays selected on purpose. If the press that picks an object waypoint also counted
    // as a press in the new mode, this selection would overwrite the waypoint's goal.
    tacops_selection = stale;

    // A point waypoint alone: its craft and waypoint current, mode 5.
    vec3d p{500, 0, 0};
    tacops_pick_add(320, 240, 3, 1, TACOPS_PICK_POINT_WAYPOINT, &p);
    ASSERT_EQ(tacops_click(), 1);
    EXPECT_EQ(tacops_selected_craft, 3);
    EXPECT_EQ(waypoint_current_index(3), 1);
    EXPECT_EQ(tacops_mouse_mode, TACOPS_MOUSE_POINT_WAYPOINT);

    // An object waypoint picked with the mouse: mode 4, and the press that set
    // it does not give the waypoint the old selection.
    tacops_mouse_mode = TACOPS_MOUSE_NORMAL;
    tacops_pick_count = 0;
    tacops_pick_add(320, 240, 3, 0, TACOPS_PICK_OBJECT_WAYPOINT, &p);
    mouse(320, 240, 0);
    mouse(320, 240, 1);
    EXPECT_EQ(tacops_mouse_mode, TACOPS_MOUSE_OBJECT_WAYPOINT);
    EXPECT_EQ(waypoint_current_index(3), 0);
    EXPECT_EQ(waypoint_target_object(3, 0), goal) << "no stale goal";
    mouse(320, 240, 0);
    EXPECT_EQ(tacops_mouse_mode, TACOPS_MOUSE_OBJECT_WAYPOINT) << "its release is waited out";

    // The next object pick gives it its goal and ends the mode.
    tacops_pick_count = 0;
    // The earlier release has ended the waiting, so this press counts. It picks the object at the
    // pixel, and the goal of waypoint 0 changes from goal to stale without waiting for the button
    // to come up.
    contact_at(0, stale, 100, 100);
    mouse(100, 100, 1);
    EXPECT_EQ(waypoint_target_object(3, 0), stale);
    EXPECT_EQ(tacops_mouse_mode, TACOPS_MOUSE_NORMAL);
}

// Saving twice while following the same object leaves one entry, so repeated picks of an object do
// not fill the stack with equal views.
TEST_F(Tacops, ViewStackKeepsOneEntryPerFollowedObjectAndSkipsNearerViews)
{
    dynamic* a = add(space, DEF_CRAFT);
    tacops_followed = a;
    tacops_view_save();
    tacops_view_save();
    EXPECT_EQ(tacops_view_count(), 1);
    tacops_followed = nullptr;

    // Entering the map empties the stack, so the count below depends only on the three distances
    // saved here.
    tacops_enter(1);
    const float distances[] = {8000.0f, 300.0f, 200.0f};
    for (float d : distances) {
        tacops_view_distance = d;
        tacops_view_save();
    }
    // Going back looks for a view farther out than the current 400. The views at 200 and 300 are
    // taken off and dropped on the way, 8,000 is restored, and nothing is left on the stack.
    tacops_view_distance = 400.0f;
    tacops_view_back();
    EXPECT_FLOAT_EQ(tacops_view_distance, 8000.0f) << "200 and 300 are nearer than 400";
    EXPECT_EQ(tacops_view_count(), 0);

    // Forgetting an object frees the views that follow it.
    tacops_view_distance = 1.0f;
    // One view follows nothing and the next follows the object. Forgetting the object removes only
    // the second, and also clears the selection and the followed object, so none of them keeps a
    // pointer to it.
    tacops_view_save();
    tacops_followed = a;
    tacops_view_save();
    tacops_selection = a;
    tacops_forget_object(a);
    EXPECT_EQ(tacops_view_count(), 1);
    EXPECT_EQ(tacops_selection, nullptr);
    EXPECT_EQ(tacops_followed, nullptr);
}

// A return of 0 means the map took the key. A key it does not use comes back unchanged, so the
// caller can still act on it.
TEST_F(Tacops, KeysActOrComeBack)
{
    tacops_view_distance = 1000.0f;
    EXPECT_EQ(tacops_key(12, 0), 0);
    EXPECT_FLOAT_EQ(tacops_view_distance, 2000.0f);
    EXPECT_EQ(tacops_key(13, 0), 0);
    EXPECT_FLOAT_EQ(tacops_view_distance, 1000.0f);

    struct Toggle {
        int code;
        int32_t bit;
    } toggles[] = {{28, TACOPS_SHOW_OBJECTS}, {57, TACOPS_SHOW_LABELS}};
    for (const Toggle& t : toggles) {
        const int32_t before = tacops_filter;
        EXPECT_EQ(tacops_key(t.code, 0), 0);
        // The exclusive or leaves only the bits that changed, so it must equal the one flag of
        // this key. A second flag changed by accident would fail the test.
        EXPECT_EQ(tacops_filter ^ before, t.bit) << t.code;
    }
    // Space with modifiers: the labels always shown, all labels on.
    const int spaces[] = {157, 257, 357, 457, 557, 657, 757};
    // The codes are 57 plus 100 to 700, and the label mode counts down as they rise: 157 gives 6,
    // 457 gives 3 and 757 gives 0. The label flag is cleared before each key to show that the key
    // itself turns it on.
    for (int i = 0; i < 7; ++i) {
        tacops_filter &= ~TACOPS_SHOW_LABELS;
        EXPECT_EQ(tacops_key(spaces[i], 0), 0);
        EXPECT_EQ(radar_label_mode, 6 - i) << spaces[i];
        EXPECT_TRUE(tacops_filter & TACOPS_SHOW_LABELS);
    }
    // ',' and '.' only with the target pages flag.
    tacops_filter &= ~TACOPS_TARGET_PAGES;
    EXPECT_EQ(tacops_key(51, 0), 51);
    // With the flag set, two steps forward and one back end on page 1. Without it the comma above
    // came back as 51.
    tacops_filter |= TACOPS_TARGET_PAGES;
    EXPECT_EQ(tacops_key(52, 0), 0);
    EXPECT_EQ(tacops_key(52, 0), 0);
    EXPECT_EQ(tacops_key(51, 0), 0);
    EXPECT_EQ(tacops_target_page, 1);
    for (int taken : {1, 75, 218}) EXPECT_EQ(tacops_key(taken, 0), 0) << taken;
    EXPECT_EQ(tacops_key(30, 0), 30);
    EXPECT_EQ(tacops_key(0, 0), 0);

    // Alt+X kills the selection only with the debug log or cheats; taken anyway.
    dynamic* victim = add(space, DEF_CRAFT);
    tacops_selection = victim;
    opt_cheats = 0;
    EXPECT_EQ(tacops_key(245, 0), 0);
    EXPECT_EQ(tacops_selection, victim);
    opt_cheats = 1;
    EXPECT_EQ(tacops_key(245, 0), 0);
    // The option is a global that outlives the test, so it is put back before the results are
    // checked.
    opt_cheats = 0;
    EXPECT_EQ(tacops_selection, nullptr);
    EXPECT_NE(victim->presence, PRESENCE_IN_WORLD) << "killed";

    // Alt+S leaves the map.
    EXPECT_EQ(tacops_key(231, 0), 0);
    EXPECT_EQ(viewed_region, nullptr);
}

TEST_F(Tacops, FunctionKeysLeaveTheMapOutsideTheExternalView)
{
    external_view_on = 0;
    EXPECT_EQ(tacops_key(59, 0), 0);
    EXPECT_EQ(viewed_region, nullptr);

    // The first key closed the map, so it is opened again by hand. With the external view on, the
    // function key is taken as well, but it only clears the watched object and the map stays.
    viewed_region = &space;
    external_view_on = 1;
    watched_object = player_object;
    EXPECT_EQ(tacops_key(60, 0), 0);
    EXPECT_EQ(viewed_region, &space);
    EXPECT_EQ(watched_object, nullptr);
    EXPECT_EQ(view_state, VIEW_STATE_TACTICAL_MAP);
}

// A planet of size 4 is four cells of 204,800 wide, with its middle at the origin. Map x comes
// from zCell with its sign turned and map y from xCell, so a zone's centre is b - 102,400 in x and
// a + 102,400 in y.
TEST_F(Tacops, ZoneFocusCentresOnItsCell)
{
    Pte2Planet planet;
    planet.size = 4;   // half = 409,600
    Pte2Mzone zones[3];
    zones[0].xCell = 0;
    zones[0].zCell = 0;
    zones[1].xCell = 2;
    zones[1].zCell = 3;
    zones[0].next = &zones[1];
    zones[1].next = &zones[2];
    planet.zones = &zones[0];
    pte2CurrentPlanet = &planet;

    tacops_camera_pos.z = 77.0;
    tacops_focus_zone(&zones[1], 0);
    // a = 2 x 204,800 - 409,600 = 0; b = -(3 x 204,800 - 409,600) = -204,800.
    EXPECT_DOUBLE_EQ(tacops_camera_pos.x, -307200.0);
    EXPECT_DOUBLE_EQ(tacops_camera_pos.y, 102400.0);
    EXPECT_DOUBLE_EQ(tacops_camera_pos.z, 77.0) << "the height is kept";
    EXPECT_EQ(tacops_zone, &zones[1]);
    EXPECT_FLOAT_EQ(tacops_view_distance, 204800.0f);
    EXPECT_DOUBLE_EQ(tacops_pan_anchor.x, tacops_camera_pos.x);

    // Ordinals count from 0 along the linked list, so with three zones 3 is already past the end
    // and gives null. Looking up the zone at the camera's place must lead back to the zone that
    // was focused.
    EXPECT_EQ(tacops_zone_by_ordinal(1), &zones[1]);
    EXPECT_EQ(tacops_zone_by_ordinal(3), nullptr);
    EXPECT_EQ(pte_zone_at(tacops_camera_pos.x, tacops_camera_pos.y, &planet), &zones[1]);

    // The half flag is for the whole-planet level, where x is drawn at half size. The x limit then
    // shrinks from 409,600 to 204,800, so 400,000 falls outside, while y keeps its full range and
    // -409,000 stays inside. The edge value 409,600 itself is outside.
    struct Point {
        double x, y;
        bool half, inside;
    } points[] = {
        {0, 0, false, true}, {400000, 0, false, true}, {400000, 0, true, false}, {0, 409600, false, false},
        {-204000, -409000, true, true},
    };
    for (const Point& p : points) EXPECT_EQ(tacops_in_planet_map(p.x, p.y, p.half), p.inside) << p.x << " " << p.y;
}

// The surface region loses its parent, which breaks the link. Placing the camera then returns
// false, switches the map to the player's region and drops the selection, since the selected
// object belongs to the region just left.
TEST_F(Tacops, LostLinkFallsBackToThePlayersRegion)
{
    dynamic* picked = add(surface, DEF_CRAFT);
    viewed_region = &surface;
    surface.parent = nullptr;
    tacops_selection = picked;
    tacops_camera_pos = vec3d{10, 20, 30};
    EXPECT_FALSE(tacops_place_camera(16));
    EXPECT_EQ(viewed_region, &space);
    EXPECT_EQ(tacops_selection, nullptr);
    EXPECT_EQ(view_state, VIEW_STATE_TACTICAL_MAP);

    // A region flagged always viewable keeps its link.
    viewed_region = &surface;
    region_set_flags(&surface, 0x10);
    EXPECT_TRUE(tacops_place_camera(16));
    EXPECT_EQ(viewed_region, &surface);
    region_set_flags(&surface, 0);
}

TEST_F(Tacops, DrawingRulesFollowTheClock)
{
    // Grid line colours: 159 when it appears, down to 144, then 106.
    struct Grid {
        int line;
        uint32_t blink;
        int colour;
    } grid[] = {{0, 0, 159}, {1, 0, -1}, {2, 1, 159}, {0, 1, 157}, {0, 7, 145}, {1, 8, 144}, {0, 8, 106},
                {-32, 15, -1}, {-32, 16, 159}, {32, 100, 106}};
    for (const Grid& g : grid) EXPECT_EQ(tacops_grid_colour(g.line, g.blink), g.colour) << g.line << " " << g.blink;

    // Zone outlines from 4,000 ms, settling over 24 steps; zone 62 with zone 0.
    struct Zone {
        int zone;
        uint32_t clock;
        int step;
    } zone[] = {{0, 4000, 0}, {0, 4031, 0}, {0, 4032, 1}, {62, 4032, 1}, {1, 4032, 0}, {1, 4064, 1},
                {0, 4000 + 32 * 24, 24}, {0, 4000 + 32 * 90, 24}, {63, 4064, 1}, {5, 4000 + 32 * 10, 5}};
    // The step fits (clock - 4,000) / 32 - zone % 62, held between 0 and 24. Zone 5 after 320 ms
    // gives 10 - 5 = 5, zone 63 at 4,064 gives 2 - 1 = 1, and 90 steps after the start the value
    // stays at 24.
    for (const Zone& z : zone) EXPECT_EQ(tacops_zone_outline_step(z.zone, z.clock), z.step) << z.zone << " " << z.clock;

    // A label spells itself out one character per 128 ms (blink phase = ms / 64).
    struct Label {
        uint32_t ms;
        int n, chars;
    } labels[] = {{0, 1, 0}, {64, 1, 0}, {128, 1, 0}, {192, 1, 1}, {320, 1, 2}, {448, 1, 3}, {448, 3, 2}};
    // The length fits (phase - n) / 2 rounded down, and no less than 0. At 448 ms the phase is 7,
    // so n = 1 shows 3 characters and n = 3 shows 2: a higher n starts later.
    for (const Label& l : labels) EXPECT_EQ(tacops_label_length(l.ms / 64, l.n), l.chars) << l.ms << " " << l.n;
}

TEST_F(Tacops, WholePlanetLevelDrawsOnlyThePlayerHalved)
{
    dynamic* other = add(space, DEF_CRAFT, vec3d{0, 0, 0});
    player_object->position = vec3d{400, 0, 0};
    // The contacts are filled in directly because contact_at would also add picks, and here the
    // drawing itself has to list them.
    radar_contacts[0] = radar_contact{};
    radar_contacts[0].object = other;
    radar_contacts[1] = radar_contact{};
    radar_contacts[1].object = player_object;
    radar_contacts[1].position = player_object->position;
    radar_contact_count = 2;
    tacops_view_distance = 1000.0f;
    tacops_update_view();

    // Levels 0: both; level 1: only the player's symbol, at x / 2.
    tacops_scale_level = 0;
    tacops_pick_count = 0;
    tacops_draw_objects(false);
    ASSERT_EQ(tacops_pick_count, 2);
    // These pixels are copied now because the next drawing starts the list again at entry 0 and
    // writes over it.
    const int full_x = tacops_picks[1].screen_x, full_y = tacops_picks[1].screen_y;

    tacops_scale_level = 1;
    tacops_pick_count = 0;
    tacops_draw_objects(false);
    ASSERT_EQ(tacops_pick_count, 1);
    // A pick keeps the number of its contact, not its place in the pick list, so the player is
    // still 1 although it is the only entry.
    EXPECT_EQ(tacops_picks[0].index, 1);
    // A point at (200, 0) draws where the halved player does.
    vec3d half_point{200, 0, 0};
    vec3d rel, v;
    // This repeats the map's projection by hand for the point at half x: relative to the render
    // origin, turned by the view's rotation, moved by its position, then put on the screen.
    vec3d_sub(&rel, &half_point, &render_origin);
    mat3f_transform(&v, &rel, &tacops_view.rotation);
    vec3d_add_to(&v, &tacops_view.position);
    int32_t sx, sy;
    view_to_screen(v.x, v.y, v.z, &sx, &sy);
    EXPECT_EQ(tacops_picks[0].screen_x, sx);
    EXPECT_EQ(tacops_picks[0].screen_y, sy);
    // Without this check the test could not tell whether the halving moves the symbol at all.
    EXPECT_TRUE(sx != full_x || sy != full_y);
}

TEST_F(Tacops, WaypointSetsEndingAtOnceDrawNothing)
{
    dynamic* goal = add(space, DEF_CRAFT, vec3d{0, 100, 0});
    tacops_view_distance = 5000.0f;
    tacops_update_view();
    waypoint_insert(5);
    waypoint_set_point(&space, 5, 100.0, 0.0);
    waypoint_insert(5);
    waypoint_set_object(&space, 5, goal);
    waypoint_table_base()[5].points[0].z = 0.0;

    tacops_pick_count = 0;
    tacops_draw_waypoints(false);
    ASSERT_EQ(tacops_pick_count, 2);
    EXPECT_EQ(tacops_picks[0].kind, TACOPS_PICK_POINT_WAYPOINT);
    EXPECT_EQ(tacops_picks[1].kind, TACOPS_PICK_OBJECT_WAYPOINT);
    EXPECT_EQ(tacops_picks[1].index, 5);
    EXPECT_EQ(tacops_picks[1].sub_index, 1);

    // An empty first entry ends the set. The second waypoint is still filled in behind it but must
    // not be drawn or listed.
    waypoint_table_base()[5].action[0] = WAYPOINT_EMPTY;
    tacops_pick_count = 0;
    tacops_draw_waypoints(false);
    EXPECT_EQ(tacops_pick_count, 0);
}

TEST_F(Tacops, PickListStopsAtItsSize)
{
    // Five more picks than the list can hold are offered. The surplus is dropped, so the last slot
    // keeps the pick that filled it and nothing is written past the end.
    for (int i = 0; i < TACOPS_PICK_MAX + 5; ++i) tacops_pick_add(i, i, i, 0, TACOPS_PICK_SITE, nullptr);
    EXPECT_EQ(tacops_pick_count, TACOPS_PICK_MAX);
    EXPECT_EQ(tacops_picks[TACOPS_PICK_MAX - 1].index, TACOPS_PICK_MAX - 1);
}

TEST_F(Tacops, CraftTags)
{
    struct Tag {
        int number;
        const char* text;
    } tags[] = {{0, "CC"}, {1, "FC1"}, {16, "FC16"}, {17, "SC1"}, {32, "SC16"}, {33, "OC1"}, {48, "OC16"},
                {49, "TEAM1"}, {64, "TEAM16"}, {65, "keep"}, {-1, "keep"}};
    // Numbers from 1 to 64 fall into four groups of 16, each counted from 1: 33 is the first of
    // the third group and gives OC1. The buffer is filled beforehand to show that a number outside
    // 0 to 64 leaves it untouched.
    for (const Tag& t : tags) {
        char buffer[16] = "keep";
        tacops_craft_tag(t.number, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, t.text) << t.number;
    }
}

TEST_F(Tacops, OpeningTheLocalMapAndLeavingIt)
{
    viewed_region = nullptr;
    // The button is already down when the map opens. It must be recorded as seen, or the first
    // mouse step would take it for a fresh press and click on the map.
    mouse_buttons = 1;
    tacops_open_local();
    EXPECT_EQ(viewed_region, &space);
    EXPECT_EQ(view_state, VIEW_STATE_TACTICAL_MAP);
    EXPECT_EQ(menu_watched_mode, -1);
    EXPECT_STREQ(tacops_title, "TACOPS_TACLINK_LOCAL");
    EXPECT_EQ(tacops_mouse.buttons_seen, 1) << "a held button is no new press";
    EXPECT_EQ(tacops_view_distance, TACOPS_MAX_DISTANCE);

    // Leaving has to take back the pause and empty the view stack, so both are given something to
    // undo.
    pause_count = 1;
    tacops_view_save();
    tacops_exit();
    EXPECT_EQ(viewed_region, nullptr);
    EXPECT_EQ(pause_count, 0);
    EXPECT_EQ(tacops_view_count(), 0);
}

TEST_F(Tacops, OneFrameFillsThePickList)
{
    // The fleet radar mode lists the command craft, wherever it is.
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    cc.radar_mode = 3;
    cc.position = vec3d{100, 50, 0};
    tacops_view_distance = 2000.0f;
    // One call runs the whole frame: it moves the clock on by the 16 ms passed in, rebuilds the
    // contact list and adds one pick for each contact.
    tacops_draw(16);
    ASSERT_GE(radar_contact_count, 1);
    EXPECT_EQ(tacops_pick_count, radar_contact_count);
    EXPECT_EQ(radar_contacts[0].object, &cc);
    EXPECT_EQ(tactical_drawn_region, &space);
    EXPECT_EQ(tacops_clock, 16u);
}

}  // namespace

namespace {

// Adds a current planet with three linked zones in one row of cells to the map fixture. The global
// planet pointer refers to members of this class, so the base TearDown, which clears it, has to
// run before they are destroyed.
class TacopsPlanet : public Tacops {
protected:
    void SetUp() override
    {
        Tacops::SetUp();
        planet.size = 4;   // half = 409,600
        for (int i = 0; i < 3; ++i) {
            zones[i].xCell = i;
            zones[i].zCell = 1;
            if (i < 2) zones[i].next = &zones[i + 1];
        }
        planet.zones = &zones[0];
        pte2CurrentPlanet = &planet;
        planet_texture_keys[0] = &surface;   // its picture taken as loaded: the fixture has none
    }
    void TearDown() override
    {
        // The cache holds a key to the surface region that was put in by hand. It is removed here
        // so that a later test does not find a picture marked as loaded.
        planet_texture_cache_clear();
        Tacops::TearDown();
    }
    Pte2Planet planet;
    Pte2Mzone zones[3];
};

TEST_F(TacopsPlanet, WholePlanetLevelListsTheZoneCellsWithXHalved)
{
    viewed_region = &surface;
    tacops_scale_level = 1;
    tacops_view_distance = float(planet_map_range());
    tacops_camera_pos = vec3d{-0.15 * tacops_view_distance, 0.0, 0.0};
    tacops_update_view();
    tacops_pick_count = 0;
    tacops_planet_map();
    ASSERT_EQ(tacops_pick_count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tacops_picks[i].kind, TACOPS_PICK_ZONE);
        EXPECT_EQ(tacops_picks[i].index, i);
        // b = -(1 x 204,800 - 409,600) = 204,800: centre x (b - 102,400) / 2.
        EXPECT_DOUBLE_EQ(tacops_picks[i].world.x, 51200.0);
        EXPECT_DOUBLE_EQ(tacops_picks[i].world.y, i * 204800.0 - 409600.0 + 102400.0);
    }
    // A click on a cell focuses its zone.
    mouse_x = tacops_picks[1].screen_x;
    mouse_y = tacops_picks[1].screen_y;
    ASSERT_EQ(tacops_click(), 1);
    EXPECT_EQ(tacops_zone, &zones[1]);
    EXPECT_EQ(tacops_scale_level, 2);
    EXPECT_EQ(tacops_clock, 0u);
}

// Records the textures bound and the triangles drawn.
class TextureRecorder : public hudtest::TextRecorder {
public:
    void SetTexture(int id, int) override { textures.push_back(id); }
    void DrawUserPrimitives(const void*, int count, int, uint32_t, uint32_t) override { triangles += count; }
    std::vector<int> textures;
    int triangles = 0;
};

TEST_F(TacopsPlanet, ZoneLevelsLayTheTerrainMapPictureUnderTheZone)
{
    const int32_t saved_map = pte2Engine.mapTexture;
    TextureRecorder device;
    g_renderer = &device;
    viewed_region = &surface;
    tacops_scale_level = 2;
    tacops_view_distance = 300000.0f;
    tacops_camera_pos = vec3d{1000.0, -2000.0, 0.0};
    tacops_update_view();
    for (const int id : {7, -1}) {
        pte2Engine.mapTexture = id;
        // The records are emptied for each pass, or the binding and the two triangles of the first
        // pass would show up in the pass without a texture.
        device.textures.clear();
        device.triangles = 0;
        tacops_planet_map();
        if (id > 0) {
            EXPECT_NE(std::find(device.textures.begin(), device.textures.end(), id), device.textures.end())
                << "the map texture is bound";
            EXPECT_EQ(device.triangles, 2) << "one quad";
        } else {
            EXPECT_TRUE(device.textures.empty()) << "no map texture, no quad";
            EXPECT_EQ(device.triangles, 0);
        }
    }
    // The recording device is local to this test, so the renderer pointer must leave it before it
    // goes out of scope.
    g_renderer = &recorder;
    pte2Engine.mapTexture = saved_map;
}

TEST_F(TacopsPlanet, ZoneOutlineColoursFollowTheirScenes)
{
    Pte2Scene base, mbase, plain;
    std::strcpy(base.name, "hq_base_1");
    std::strcpy(mbase.name, "north_mbase");
    std::strcpy(plain.name, "village");
    Pte2ScenePlacement p[3];
    struct Case {
        std::vector<Pte2Scene*> scenes;
        int colour;
    } cases[] = {
        {{}, 14}, {{&plain}, 14}, {{&mbase}, 4}, {{&plain, &mbase, &base}, 11}, {{&base, &mbase}, 11},
    };
    // A base decides the colour wherever it stands in the list, first or last, so the search
    // cannot stop at the first mbase it meets. An mbase beats plain scenes, and an empty list
    // gives the same 14 as a plain one.
    for (const Case& c : cases) {
        Pte2Mzone z;
        for (size_t i = 0; i < c.scenes.size(); ++i) {
            // The placements are shared by the cases, so each is reset first. Otherwise a next
            // link from a longer case would lengthen a shorter list.
            p[i] = Pte2ScenePlacement{};
            p[i].scene = c.scenes[i];
            p[i].ordinal = int(i);
            if (i + 1 < c.scenes.size()) p[i].next = &p[i + 1];
        }
        z.placements = c.scenes.empty() ? nullptr : &p[0];
        z.placementCount = int(c.scenes.size());
        EXPECT_EQ(tacops_zone_outline_colour(&z), c.colour) << c.scenes.size();
    }
}

}  // namespace

namespace {

TEST_F(Tacops, KeyboardCameraTurnsZoomsAndMoves)
{
    constexpr int PAD_8 = 72, PAD_6 = 77, PAD_7 = 71, PAD_1 = 79, LEFT_ALT = 56;
    struct Case {
        std::vector<int> keys;
        int level;
        int32_t pitch, yaw;   // change in binary-angle units
        float distance;
    } cases[] = {
        {{PAD_8}, 0, -100 * 655360, 0, 1000.0f},
        {{PAD_8, LEFT_ALT}, 0, -100 * 65536, 0, 1000.0f},
        {{PAD_6}, 3, 0, 100 * 655360, 1000.0f},
        {{PAD_7}, 0, 0, 0, 1100.0f},
        {{PAD_1}, 3, 0, 0, 900.0f},
        {{PAD_8}, 2, 0, 0, 1000.0f},   // the zone level stays top-down
    };
    // Each case holds its keys for one step of 100 ms from the same starting view. Numpad 8 tilts
    // by 655,360 units per ms, about 5.5 degrees in all, and Left Alt cuts that to a tenth. Numpad
    // 7 and 1 change the distance by a tenth of its value, to 1,100 and 900.
    for (const Case& c : cases) {
        held_keys = std::set<int>(c.keys.begin(), c.keys.end());
        tacops_scale_level = c.level;
        tacops_view_distance = 1000.0f;
        external_yaw = 0;
        external_pitch = TACOPS_PITCH_DOWN;
        ASSERT_TRUE(tacops_place_camera(100));
        EXPECT_EQ(int32_t(external_pitch - TACOPS_PITCH_DOWN), c.pitch) << c.keys[0] << " level " << c.level;
        EXPECT_EQ(int32_t(external_yaw), c.yaw) << c.keys[0];
        EXPECT_FLOAT_EQ(tacops_view_distance, c.distance) << c.keys[0];
    }
    // Left Shift with numpad 6 moves the look-at point sideways on the screen.
    held_keys = {42, PAD_6};
    tacops_scale_level = 0;
    tacops_camera_pos = vec3d{};
    ASSERT_TRUE(tacops_place_camera(100));
    int32_t sx, sy;
    const vec3d origin{};
    // The map origin would sit at the screen centre, 320 by 240, if the camera had not moved. Its
    // new pixel shows the direction of the move, and the unchanged y shows that the move is purely
    // sideways.
    ASSERT_TRUE(tacops_project(&origin, &sx, &sy));
    EXPECT_LT(sx, 320) << "the map slides left as the camera moves right";
    EXPECT_EQ(sy, 240);
}

// In a placing mode the point follows the cursor even with no button down. The press and release
// only end the mode, and that release must not also count as a still click, which would halve the
// distance.
TEST_F(Tacops, PlacingModesFollowTheCursorAndEndAtTheRelease)
{
    tacops_view_distance = 1000.0f;
    tacops_mouse_mode = TACOPS_MOUSE_GROUND_POINT;
    mouse(300, 200, 0);
    EXPECT_EQ(tacops_ground_point_set, 1);
    EXPECT_EQ(tacops_ground_marker_colour, 15);
    EXPECT_DOUBLE_EQ(tacops_ground_point.x, tacops_cursor_pos.x);
    mouse(300, 200, 1);
    mouse(300, 200, 0);
    EXPECT_EQ(tacops_mouse_mode, TACOPS_MOUSE_NORMAL);
    EXPECT_FLOAT_EQ(tacops_view_distance, 1000.0f) << "the release placed the point, no zoom";

    // Dragging a point waypoint moves the craft's current waypoint with the mouse.
    waypoint_insert(2);
    waypoint_set_point(&space, 2, 0.0, 0.0);
    // The selected craft decides whose waypoint is dragged, and the one just inserted is its
    // current one. The result is compared with the map position under the cursor after the last
    // step, so the waypoint must have followed the whole drag.
    tacops_selected_craft = 2;
    tacops_mouse_mode = TACOPS_MOUSE_POINT_WAYPOINT;
    mouse(400, 300, 1);
    mouse(420, 310, 1);
    mouse(420, 310, 0);
    vec3d at;
    waypoint_position(2, &at, nullptr, 0);
    EXPECT_DOUBLE_EQ(at.x, tacops_cursor_pos.x);
    EXPECT_DOUBLE_EQ(at.y, tacops_cursor_pos.y);
    EXPECT_EQ(tacops_mouse_mode, TACOPS_MOUSE_NORMAL);
}

TEST_F(Tacops, OverviewInSpaceResetsTheCamera)
{
    dynamic* a = add(space, DEF_CRAFT);
    // The followed object, yaw, camera and distance all start away from their home values, so a
    // reset that leaves one of them out is noticed.
    tacops_followed = a;
    external_yaw = 1234;
    tacops_camera_pos = vec3d{5, 5, 5};
    tacops_view_distance = 10.0f;
    EXPECT_EQ(tacops_key(76, 0), 0);
    EXPECT_EQ(tacops_followed, nullptr);
    EXPECT_EQ(external_yaw, 0u);
    EXPECT_EQ(tacops_camera_pos.x, 0.0);
    EXPECT_FLOAT_EQ(tacops_view_distance, TACOPS_MAX_DISTANCE);
}

}  // namespace
