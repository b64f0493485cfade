// The jump portal menus on the demo world with the player on foot beside
// shuttle 1 on EARTH and a planet of the test's own: three regions (two of
// one race and caste), three zones and the demo outpost scene, whose bunker
// holds three portals. The local and scene portal lists, the region, zone
// and scene menus of the portal path and of the tactical map's path, and
// the scene circle the map's class list then uses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/vxflight/dynamics/deploy_fixture.h"
#include "tests/vxflight/menus/menu_fixture.h"
#include "terrain/pte2.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/hud/info.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/class.h"

namespace {

using menutest::act_last;
using menutest::item_texts;
using menutest::last_menu;
using menutest::title_of;

class PortalMenus : public deploy_fixture::Deploy {
protected:
    void SetUp() override
    {
        deploy_fixture::Deploy::SetUp();
        if (HasFatalFailure()) return;
        // The menus' wording comes from the demo language file.
        ASSERT_EQ(menutest::read_demo_language(), 0);
        info_race_names_load();
        info_caste_names_load();
        saved_w = screen_width;
        saved_h = screen_height;
        screen_width = 640;
        screen_height = 480;
        screen_centre_x = 320;
        screen_centre_y = 240;
        menu_close_all();
        pause_count = 0;
        tacops_wait_release = 0;
        build_planet();
        saved_planet = pte2CurrentPlanet;
        pte2CurrentPlanet = &planet;
        // The player on foot, far from the portals, with the shuttle as his
        // target.
        craft_slot* me = step_out();
        ASSERT_NE(me, nullptr);
        me->selected_target = &shuttle();
    }
    void TearDown() override
    {
        menu_close_all();
        pause_count = 0;
        pte2CurrentPlanet = saved_planet;
        tacops_zone = nullptr;
        tacops_wait_release = 0;
        menu_pending_action = 0;
        menu_djp_zone = nullptr;
        menu_djp_scene_placement = nullptr;
        diag_region = nullptr;
        screen_width = saved_w;
        screen_height = saved_h;
        msgtree_free();
        deploy_fixture::Deploy::TearDown();
    }

    void build_planet()
    {
        const char* terran = race_name(1);
        const char* other = race_name(2);
        const char* military = caste_name(0);
        Pte2Region* regions[3] = {&r1, &r2, &r3};
        const char* races[3] = {terran, other, terran};
        for (int i = 0; i < 3; ++i) {
            std::strncpy(regions[i]->race, races[i], sizeof regions[i]->race - 1);
            std::strncpy(regions[i]->caste, military, sizeof regions[i]->caste - 1);
            if (i < 2) regions[i]->next = regions[i + 1];
        }
        std::strcpy(pad.name, "landingpad");
        std::strcpy(bunker.name, "bunker");
        first.model = &pad;
        first.next = &second;
        second.model = &bunker;
        std::strcpy(scene.name, "SCENE_OUTPOST");
        scene.xMin = scene.zMin = -400.0;
        scene.xMax = scene.zMax = 400.0;
        scene.objects = &first;
        placement.x = 300000.0;
        placement.z = 500000.0;
        placement.ordinal = 0;
        placement.scene = &scene;
        std::strncpy(placement.race, terran, sizeof placement.race - 1);
        Pte2Mzone* zones[3] = {&z1, &z2, &z3};
        const char* names[3] = {"alpha", "beta", "gamma"};
        Pte2Region* owners[3] = {&r1, &r2, &r3};
        for (int i = 0; i < 3; ++i) {
            std::strcpy(zones[i]->name, names[i]);
            zones[i]->region = owners[i];
            if (i < 2) zones[i]->next = zones[i + 1];
        }
        z3.placements = &placement;
        z3.placementCount = 1;
        planet.size = 4;
        planet.regions = &r1;
        planet.zones = &z1;
    }

    std::vector<vec3d> scene_portals() const
    {
        std::vector<vec3d> found;
        place_3dg_group_at_node(&placement, &found);
        return found;
    }
    // A hostile marine standing at a point (its height kept).
    dynamic* add_at(vec3d p)
    {
        const object_class* cls = object_class_find("MARINE_HOSTILE");
        vec3d aim = p;
        aim.x += 1000.0;
        dynamic* d = region_create_object(earth_, cls->def_index, &p, &aim);
        d->position = p;
        d->race = 2;
        return d;
    }

    Pte2Planet planet;
    Pte2Region r1, r2, r3;
    Pte2Mzone z1, z2, z3;
    Pte2ObjectModel pad, bunker;
    Pte2SceneObject first, second;
    Pte2Scene scene;
    Pte2ScenePlacement placement;
    Pte2Planet* saved_planet = nullptr;
    int saved_w = 0, saved_h = 0;
};

TEST_F(PortalMenus, StandingAtPortalOneListsTheOthersByTheirOwnNumbers)
{
    const std::vector<vec3d> portals = scene_portals();
    ASSERT_EQ(portals.size(), 3u) << "the demo bunker's three portals";
    player_object->position = portals[0];
    PopupMenu* m = menu_djp_local_portals(nullptr, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"CLOSE", "PORTAL 2", "PORTAL 3"}));
    // Portal 3 is the third item: the player stands before it.
    EXPECT_EQ(m->handler(m, 3), nullptr);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(tacops_wait_release, 1);
    vec3d d;
    vec3d_sub(&d, &player_object->position, &portals[2]);
    EXPECT_NEAR(vec3d_length(&d), 3.0, 1e-3) << "three noses before the portal";
}

TEST_F(PortalMenus, TooFewPortalsGiveNoMenu)
{
    const std::vector<vec3d> portals = scene_portals();
    ASSERT_EQ(portals.size(), 3u);
    EXPECT_EQ(menu_djp_offer_portals(1, portals.data(), 1), nullptr) << "a single portal here";
    EXPECT_EQ(menu_djp_offer_portals(0, portals.data(), 0), nullptr) << "a scene without portals";
    PopupMenu* m = menu_djp_offer_portals(0, portals.data(), 1);
    ASSERT_NE(m, nullptr) << "one portal of a scene far away";
    EXPECT_EQ(item_texts(m), (std::vector<std::string>{"CLOSE", "PORTAL 1"}));
    EXPECT_EQ(m->handler(m, 3), m) << "beyond the list: stays open";
    EXPECT_EQ(m->handler(m, 1), nullptr);
    EXPECT_EQ(tacops_wait_release, 1);
    // Off the planet's scenes (the player far from the outpost) no local menu.
    EXPECT_EQ(menu_djp_local_portals(nullptr, 0), nullptr);
}

TEST_F(PortalMenus, ThePortalPathWalksRegionZoneSceneToItsPortals)
{
    menu_pending_action = PENDING_PORTAL;
    PopupMenu* region_menu = menu_djp_region(nullptr, 0);
    ASSERT_NE(region_menu, nullptr);
    const std::string ter_mil = std::string(race_code(1)) + "/" + caste_code(0);
    const std::vector<std::string> rows = item_texts(region_menu);
    ASSERT_EQ(rows.size(), 2u) << "two regions of one race and caste give one row";
    EXPECT_TRUE(rows[0] == ter_mil || rows[1] == ter_mil);
    // Item 1 is the first pair in list order, whatever the sorting shows.
    EXPECT_EQ(region_menu->handler(region_menu, 1), region_menu);
    PopupMenu* zones = last_menu();
    ASSERT_NE(zones, region_menu);
    EXPECT_EQ(item_texts(zones), (std::vector<std::string>{"CLOSE", "ALPHA", "GAMMA"}));
    EXPECT_EQ(act_last(4), zones) << "beyond the zones: stays open";
    act_last(3);
    EXPECT_EQ(menu_djp_zone, &z3);
    PopupMenu* scenes = last_menu();
    EXPECT_EQ(title_of(scenes), "SELECT SCENE");
    EXPECT_EQ(item_texts(scenes), (std::vector<std::string>{"", "SCENE_OUTPOST"}));
    act_last(2);
    EXPECT_EQ(menu_djp_scene_placement, &placement);
    EXPECT_EQ(item_texts(last_menu()), (std::vector<std::string>{"CLOSE", "PORTAL 1", "PORTAL 2", "PORTAL 3"}));
    // The zone menu's first item closes every menu.
    menu_close_all();
    menu_djp_region(nullptr, 0);
    act_last(1);
    EXPECT_EQ(act_last(1), nullptr);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(tacops_wait_release, 1);
}

TEST_F(PortalMenus, TheMapPathCentresOnTheSceneAndListsWhatStandsInItsCircle)
{
    if (!radar_contacts) radar_contacts = new radar_contact[RADAR_CONTACT_MAX]();
    menu_pending_action = PENDING_ZOOM_TO;
    diag_region = earth_;
    view_state = VIEW_STATE_TACTICAL_MAP;   // the map's contact rules, no range limit
    menu_djp_region(nullptr, 0);
    act_last(1);
    PopupMenu* zones = last_menu();
    EXPECT_EQ(zones->sorted, 1);
    // The same numbering as the portal path: item 1 closes, zones from 2.
    act_last(3);
    EXPECT_EQ(menu_djp_zone, &z3);
    EXPECT_EQ(tacops_zone, &z3) << "the map centres on the zone";
    EXPECT_EQ(item_texts(last_menu()).size(), 1u);
    EXPECT_NE(item_texts(last_menu())[0].find("SCENE_OUTPOST\t[" + std::string(race_code(1)) + "]"), std::string::npos)
        << item_texts(last_menu())[0];
    // The scene's circle in region axes: centre (H - z, x - H), the corners
    // 400 x sqrt 2 away.
    const double H = 4 * 800.0 * 256.0 * 0.5;
    dynamic* high = add_at({H - placement.z + 100.0, placement.x - H - 100.0, 50000.0});
    dynamic* beyond = add_at({H - placement.z + 700.0, placement.x - H, 0.0});
    act_last(1);
    EXPECT_DOUBLE_EQ(menu_scene_centre.x, H - placement.z);
    EXPECT_DOUBLE_EQ(menu_scene_centre.y, placement.x - H);
    EXPECT_NEAR(menu_scene_radius, 400.0 * std::sqrt(2.0), 1e-9);
    EXPECT_EQ(menu_target_class_filter, 14);
    EXPECT_EQ(menu_target_region, earth_) << "no map region: the diagnostic menus' region";
    bool high_listed = false, beyond_listed = false;
    for (dynamic* d : menu_class_list_objects) {
        high_listed |= d == high;
        beyond_listed |= d == beyond;
    }
    EXPECT_TRUE(high_listed) << "an object high above the scene still counts";
    EXPECT_FALSE(beyond_listed);
    view_state = 0;
}

}  // namespace
