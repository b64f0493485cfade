#pragma once
// The tactical map's tests: the HUD tests' world with the map open on its
// space region, the pointer in the middle of a 640 x 480 screen, held keys
// that a test chooses, an empty pick list and contact list, and helpers that
// list a contact at a pixel and run one mouse step.
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/hud/radar_table.h"

#include <set>

#include "terrain/pte2.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/drawsource.h"
#include "vxflight/world/region.h"
#include "vxflight/world/waypoint.h"

namespace tacopstest {

using hudtest::HudFixture;

inline std::set<int> held_keys;
inline bool test_key_held(int scan) { return held_keys.count(scan) != 0; }

constexpr int SHIFT = 42;

class Tacops : public HudFixture {
protected:
    hudtest::RadarTable radar_table_;   // freed with the fixture
    void SetUp() override
    {
        HudFixture::SetUp();
        saved_key_held = tacops_key_held;
        tacops_key_held = test_key_held;
        held_keys.clear();
        screen_centre_x = screen_half_width = 320;
        screen_centre_y = screen_half_height = 240;
        g2d_projection = Matrix4();
        mouse_x = 320;
        mouse_y = 240;
        mouse_buttons = 0;
        tacops_reset_state();
        tacops_selection = nullptr;
        waypoint_init_all();
        render_origin = vec3d{};
        viewed_region = &space;
        tacops_enter(1);
        tacops_wait_release = 0;
    }
    void TearDown() override
    {
        menu_close_all();   // a pick may have opened an orders menu
        tacops_reset_state();
        tacops_selection = nullptr;
        tacops_pick_count = 0;
        radar_contact_count = -1;
        menu_lists_clear();
        menu_from_tacops = false;
        waypoint_init_all();
        pte2CurrentPlanet = nullptr;
        held_keys.clear();
        tacops_key_held = saved_key_held;
        external_yaw = external_pitch = external_roll = 0;
        pause_count = 0;
        HudFixture::TearDown();
    }

    // A contact at a pixel, as the drawing would list it.
    void contact_at(int n, dynamic* obj, int sx, int sy)
    {
        radar_contacts[n].object = obj;
        radar_contacts[n].position = obj->position;
        if (radar_contact_count < n + 1) radar_contact_count = n + 1;
        tacops_pick_add(sx, sy, n, 0, TACOPS_PICK_OBJECT, nullptr);
    }

    // The mouse at (x, y) with buttons, and one mouse step.
    void mouse(int x, int y, int buttons)
    {
        mouse_x = x;
        mouse_y = y;
        mouse_buttons = buttons;
        tacops_mouse_step();
    }

    bool (*saved_key_held)(int) = nullptr;
};

}  // namespace tacopstest
