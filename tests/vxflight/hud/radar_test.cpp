// The radar contact list, its colours, the scope projection and the target
// selection on the HUD tests' world: the command craft at the origin with
// its nose along +x in the space region.

#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/hud/radar_table.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/alliance.h"

namespace {

using hudtest::HudFixture;

class RadarTest : public HudFixture {
protected:
    hudtest::RadarTable radar_table_;   // freed with the fixture
    void SetUp() override
    {
        HudFixture::SetUp();
        radar_contact_count = -1;
        radar_contact_region = nullptr;
        for (auto& i : infos) i.env_flags = 0x1000;   // every definition lives in space
        ship = &craft_slots[SLOT_COMMAND_CRAFT];
        ship->position = {};
        ship->orientation = xform3d{};
        ship->radar_mode = 2;
        ship->radar_filter = 0x63FD | 0x1000;   // the scope adds the category of the mode
        ship->sensor_mode = 0;
        ship->target = nullptr;
        ship->target_lock = 0;
        ship->display_stepped = 0;
        ship->tractor_target = nullptr;
        ship->target_entries = nullptr;
        ship->hold_timer = 0;
        ship->damage_flags = 0;
        ship->race = 1;
        ship->caste = 2;
        defs[DEF_CRAFT].flags = 0x20;   // craft
        defs[DEF_STATION].flags = 0x40; // strategic
    }
    void TearDown() override
    {
        radar_contact_count = -1;
        radar_contact_region = nullptr;
        HudFixture::TearDown();
    }

    dynamic* craft(vec3d p)
    {
        dynamic* d = add(space, DEF_CRAFT, p);
        d->race = ship->race;
        d->caste = ship->caste;
        return d;
    }
    int build()
    {
        radar_contact_count = -1;
        radar_build_contacts(&space);
        return radar_contact_count;
    }
    int index_of(const object_header* o) const
    {
        for (int i = 0; i < radar_contact_count; ++i)
            if (radar_contacts[i].object == o) return i;
        return -1;
    }

    craft_slot* ship = nullptr;
};

TEST_F(RadarTest, EmptyRegionGivesZeroAndStaysValidUntilInvalidated)
{
    EXPECT_TRUE(radar_build_contacts(&space));
    EXPECT_EQ(radar_contact_count, 0);
    EXPECT_FALSE(radar_build_contacts(&space));   // still valid: no rebuild
    craft({100, 0, 0});                            // linking invalidates
    EXPECT_EQ(radar_contact_count, -1);
    EXPECT_TRUE(radar_build_contacts(&space));
    EXPECT_EQ(radar_contact_count, 1);
}

TEST_F(RadarTest, ListsOnlyTheCategoryOfTheRadarModeAndStoresTheIndex)
{
    dynamic* a = craft({100, 0, 0});
    dynamic* ground = add(space, DEF_STATION, {200, 0, 0});
    infos[DEF_STATION].env_flags = 0x400;
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(radar_contacts[0].object, a);
    EXPECT_EQ(a->radar_index, 0);
    EXPECT_EQ(ground->radar_index, -1);
    ship->radar_mode = 1;
    ship->radar_filter = (ship->radar_filter & ~0x1C00u) | 0x400;
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(radar_contacts[0].object, ground);
    EXPECT_EQ(a->radar_index, -1);
}

TEST_F(RadarTest, RangeLimitsOnASurface)
{
    // The ship on the surface; one craft near, one 100,000 away.
    for (dynamic* d : {static_cast<dynamic*>(ship)}) d->region_ptr = &surface;
    for (auto& i : infos) i.env_flags = 0x800;
    ship->radar_mode = 0;
    ship->radar_filter = (ship->radar_filter & ~0x1C00u) | 0x800;
    dynamic* near = add(surface, DEF_CRAFT, {1000, 0, 0});
    dynamic* far = add(surface, DEF_CRAFT, {100000, 0, 0});
    defs[DEF_STATION].flags = 0x40 | 0x2;   // a site, listed in the fleet mode too
    dynamic* far_site = add(surface, DEF_STATION, {0, 100000, 0});
    (void)near;
    struct Case {
        int mode, setting;
        bool far_listed, site_listed;
    } cases[] = {{0, 0, true, true},  {0, 1, false, false}, {0, 2, true, true},
                 {0, 3, true, true},  {3, 1, false, true}};   // 3: the fleet, no range limit
    for (const Case& c : cases) {
        ship->radar_mode = uint8_t(c.mode);
        ship->sensor_mode = uint8_t(c.setting);
        radar_contact_region = nullptr;   // first build after a region change: no limit
        radar_contact_count = -1;
        radar_build_contacts(&surface);
        EXPECT_GE(far_site->radar_index, 0) << "first build, mode " << c.mode << " setting " << c.setting;
        if (c.mode != 3) {
            EXPECT_GE(far->radar_index, 0) << "first build, mode " << c.mode << " setting " << c.setting;
        }
        radar_contact_count = -1;
        radar_build_contacts(&surface);
        EXPECT_EQ(far->radar_index >= 0, c.far_listed) << "mode " << c.mode << " setting " << c.setting;
        EXPECT_EQ(far_site->radar_index >= 0, c.site_listed) << "mode " << c.mode << " setting " << c.setting;
    }
    region_remove_object(&surface, far_site, 0);
    delete far_site;
    region_remove_object(&surface, near, 0);
    region_remove_object(&surface, far, 0);
    delete near;
    delete far;
}

// Sites (class flag 0x2) are listed whatever the radar mode's category, and
// in the fleet mode they are the only region objects listed.
TEST_F(RadarTest, SitesInEveryMode)
{
    defs[DEF_STATION].flags = 0x40 | 0x2;
    infos[DEF_STATION].env_flags = 0x400;   // a ground site seen from space
    dynamic* site = add(space, DEF_STATION, {500, 0, 0});
    dynamic* other = craft({100, 0, 0});
    const uint32_t categories[] = {0x800, 0x400, 0x1000, 0x1C00};
    for (int mode = 0; mode <= 3; ++mode) {
        ship->radar_mode = uint8_t(mode);
        ship->radar_filter = (0x63FDu & ~0x1C00u) | categories[mode];
        build();
        EXPECT_GE(site->radar_index, 0) << "mode " << mode;
        EXPECT_EQ(other->radar_index >= 0, mode == 2) << "mode " << mode;
    }
}

TEST_F(RadarTest, CloakedHiddenAndDockedObjects)
{
    dynamic* cloaked = craft({100, 0, 0});
    cloaked->cloak_state = CLOAK_ON;
    dynamic* hidden = craft({200, 0, 0});
    hidden->frame_marks = 0x20;
    dynamic* docked = craft({300, 0, 0});
    docked->presence = PRESENCE_OUTSIDE;
    dynamic* removed = craft({400, 0, 0});
    removed->presence = PRESENCE_REMOVED;
    build();
    EXPECT_EQ(cloaked->radar_index, -1);
    EXPECT_EQ(hidden->radar_index, -1);
    EXPECT_EQ(docked->radar_index, -1);
    EXPECT_GE(removed->radar_index, 0);
}

TEST_F(RadarTest, ColourOrder)
{
    dynamic* d = craft({100, 0, 0});
    const int32_t flags = info_object_class_flags(d);
    d->ident_progress = 0;   // unscanned: 9 even when hostile
    alliance_link(ship, d, true);
    EXPECT_EQ(hud_contact_colour(d, flags), 9);
    d->ident_progress = INT32_MAX;
    EXPECT_EQ(hud_contact_colour(d, flags), 79);
    EXPECT_EQ(hud_contact_colour(d, flags | 0x200), 15);
    d->dead = 1;   // the disabled flag
    EXPECT_EQ(hud_contact_colour(d, flags), 8);
    ship->tractor_target = d;
    EXPECT_EQ(hud_contact_colour(d, flags), 11);
    relation_list_free(ship);
}

TEST_F(RadarTest, TrackedTargetEntryFollowsRefresh)
{
    dynamic* d = craft({100, 0, 0});
    ASSERT_EQ(build(), 1);
    const int before = radar_contacts[0].colour;
    ship->tractor_target = d;
    radar_refresh_contact_colour(d);
    EXPECT_EQ(radar_contacts[0].colour, 11);
    EXPECT_NE(before, 11);
}

TEST_F(RadarTest, FullListStopsTheBuild)
{
    for (int i = 0; i < RADAR_CONTACT_MAX + 5; ++i) craft({100.0 + i, 0, 0});
    radar_contact_count = -1;
    EXPECT_FALSE(radar_build_contacts(&space));
    EXPECT_EQ(radar_contact_count, RADAR_CONTACT_MAX);
}

TEST_F(RadarTest, ScopeProjection)
{
    const int R = 60;
    struct Case {
        vec3d v;
        bool ok;
        int x, y;
    } cases[] = {
        {{0, 0, 0}, true, 0, 0},         // the viewer's own point: the centre
        {{0, 0, 1000}, true, 0, 0},      // ahead: the centre
        {{1000, 0, 0}, true, 30, 0},     // 90 degrees right: the inner ring
        {{0, 1000, 0}, true, 0, 30},     // 90 degrees up
        {{0, 0, -1000}, true, 60, 0},    // behind: the rim
        {{-1000, 0, -1000}, true, -45, 0},   // 135 degrees left, behind the ring
        {{5, 0, 0}, false, 0, 0},        // within 10 units: not shown
    };
    for (const Case& c : cases) {
        int x = 99, y = 99;
        EXPECT_EQ(radar_project_scope(&c.v, &x, &y, R), c.ok) << c.v.x << "," << c.v.y << "," << c.v.z;
        if (!c.ok) continue;
        // The angle tables are good to about a degree.
        EXPECT_NEAR(x, c.x, 2) << c.v.x << "," << c.v.y << "," << c.v.z;
        EXPECT_NEAR(y, c.y, 2) << c.v.x << "," << c.v.y << "," << c.v.z;
    }
}

TEST_F(RadarTest, CycleWrapsAndFallsBack)
{
    dynamic* a = craft({100, 0, 0});
    dynamic* b = craft({200, 0, 0});
    dynamic* c = craft({300, 0, 0});
    radar_cycle_target(2);
    EXPECT_EQ(ship->target, a);   // next without a target: the first
    radar_cycle_target(2);
    EXPECT_EQ(ship->target, b);
    radar_cycle_target(2);
    radar_cycle_target(2);
    EXPECT_EQ(ship->target, a);   // past the last: the first
    radar_cycle_target(1);
    EXPECT_EQ(ship->target, c);   // before the first: the last
    radar_cycle_target(4);        // every contact of the same type: plain next
    EXPECT_EQ(ship->target, a);
    ship->target = nullptr;
    radar_cycle_target(1);
    EXPECT_EQ(ship->target, c);   // previous without a target: the last
    EXPECT_EQ(watched_object, c);
}

TEST_F(RadarTest, CycleModeZeroWithTheTargetGone)
{
    dynamic* a = craft({100, 0, 0});
    dynamic* gone = add(space, DEF_CRAFT, {200, 0, 0});
    ship->target = gone;
    gone->presence = PRESENCE_OUTSIDE;   // left the list
    radar_cycle_target(0);
    EXPECT_EQ(ship->target, nullptr);
    ship->target = gone;
    ship->target_lock = 1;
    radar_cycle_target(0);
    EXPECT_EQ(ship->target, gone);   // tracking keeps it
    ship->target = a;
    ship->target_lock = 0;
    radar_cycle_target(0);
    EXPECT_EQ(ship->target, a);
}

// The radar's choice is also the selected target the guns, jumps, docking
// and the planetfall question work on; when the choice leaves the list
// both go, while a selection made elsewhere (a home order) stays.
TEST_F(RadarTest, TheChoiceIsTheSelectedTargetAndLeavesWithIt)
{
    dynamic* a = craft({100, 0, 0});
    dynamic* b = craft({200, 0, 0});
    radar_cycle_target(2);
    EXPECT_EQ(ship->selected_target, a);
    radar_get_ahead_target();
    EXPECT_EQ(ship->selected_target, ship->target);
    a->presence = PRESENCE_OUTSIDE;
    ship->target = a;
    ship->selected_target = a;
    radar_contact_count = -1;
    radar_cycle_target(0);
    EXPECT_EQ(ship->target, nullptr);
    EXPECT_EQ(ship->selected_target, nullptr);
    ship->target = a;
    ship->selected_target = b;   // chosen by an order, not the radar
    radar_contact_count = -1;
    radar_cycle_target(0);
    EXPECT_EQ(ship->target, nullptr);
    EXPECT_EQ(ship->selected_target, b);
}

TEST_F(RadarTest, AheadIgnoresContactsBehind)
{
    dynamic* behind = craft({-100, 0, 0});
    radar_get_ahead_target();
    EXPECT_EQ(ship->target, nullptr);
    dynamic* off = craft({100, 100, 0});
    dynamic* nose = craft({1000, 10, 0});
    radar_contact_count = -1;
    radar_get_ahead_target();
    EXPECT_EQ(ship->target, nose);
    (void)behind;
    (void)off;
}

TEST_F(RadarTest, NearestHostileAndTheTargetReference)
{
    dynamic* far = craft({1000, 0, 0});
    dynamic* near = craft({300, 0, 0});
    dynamic* friendly = craft({100, 0, 0});
    EXPECT_FALSE(radar_select_nearest(0x1));   // measured from a target, without one
    EXPECT_EQ(ship->target, nullptr);
    alliance_link(ship, far, true);
    alliance_link(ship, near, true);
    EXPECT_TRUE(radar_select_nearest(0));
    EXPECT_EQ(ship->target, near);
    ship->target = friendly;
    EXPECT_TRUE(radar_select_nearest(0x1));   // nearest to the friendly one
    EXPECT_EQ(ship->target, near);
    relation_list_free(ship);
}

}  // namespace
