// Start slot, start height and zone names of a world start; the start
// placement beside a station, at a site and on a planet surface; the launch
// from a station; and the set-up of the player's start slot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/models/model_instance.h"
#include "engine/models/model_tag.h"
#include "player_assets/papi.h"
#include "tests/support/kept_globals.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/class.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/restart.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "tests/terrain/pte2_demo_archive.h"
#include "terrain/pte.h"

namespace {

TEST(RestartStartSlot, KindsOfTheStartDefinitionChooseTheControlledSlot)
{
    // The slot passed in as the current one; a kind that chooses no slot must give it back
    // unchanged. It differs from the slots expected elsewhere in the table.
    constexpr int kKeep = 7;
    const std::vector<std::pair<int, int>> table = {
        {22, SLOT_FIRST_FIGHTER}, {19, SLOT_FIRST_FIGHTER}, {12, kKeep},     {5, SLOT_ON_FOOT},
        {37, SLOT_ON_FOOT},       {24, SLOT_COMMAND_CRAFT}, {21, SLOT_COMMAND_CRAFT},
        {20, SLOT_FIRST_SHUTTLE}, {18, SLOT_FIRST_OTHER_CRAFT}, {28, SLOT_FIRST_OTHER_CRAFT},
        {26, SLOT_LAST_FURTHER},  {11, SLOT_LAST_FURTHER},  {6, kKeep},      {29, kKeep},
        {4, kKeep},               {38, kKeep},              {-1, kKeep}};
    for (const auto& [kind, slot] : table) EXPECT_EQ(restart_slot_for_kind(kind, kKeep), slot) << "kind " << kind;
}

TEST(RestartStartHeight, FeetOverGroundInMetres)
{
    struct Case {
        int32_t feet;
        double ground, height;
    };
    // 100 feet are 30.48 m, so over ground at 20 the result is 50.48. The clamp of low ground to 0
    // belongs to positive altitudes only: 0 feet over -7 stays at -7, and -100 feet over -5 gives
    // -30.48 - 5 = -35.48.
    const std::vector<Case> table = {
        {100, 20.0, 50.48},          // the mission's altitude over the ground
        {0, 20.0, 20.0},             // on the ground
        {0, -7.0, -7.0},
        {100, -5.0, 30.48},          // a positive altitude over ground below 0 starts from 0
        {-100, -5.0, -35.48},
    };
    for (const Case& c : table) EXPECT_NEAR(restart_start_height(c.feet, c.ground), c.height, 1e-9) << c.feet;
}

// A class with a text variable 24, and one without.
class ZoneClass : public ::testing::Test {
protected:
    void SetUp() override
    {
        value_.tag = CLASS_VALUE_STRING;
        // The value points into the fixture's string and does not copy it, so text_ must live as
        // long as the class.
        value_.text = text_.data();
        var_ = {nullptr, 24, &value_};
        with_.vars = &var_;
        number_.tag = CLASS_VALUE_INT;
        number_.i16 = 5;
        // This variable has the same number 24 but an integer value, so a match has to look at the
        // tag before it reads any text.
        other_ = {nullptr, 24, &number_};
        without_.vars = &other_;
    }
    std::string text_ = "Home Base";
    class_value value_{}, number_{};
    class_var var_{}, other_{};
    object_class with_{}, without_{};
};

TEST_F(ZoneClass, Var24MatchesEitherNameWithoutRegardToCase)
{
    // One matching name out of the two is enough, but it must match as a whole: "home" and "base"
    // together do not make "Home Base".
    EXPECT_TRUE(class_var24_matches(&with_, "zone", "HOME BASE"));
    EXPECT_TRUE(class_var24_matches(&with_, "home base", "station"));
    EXPECT_FALSE(class_var24_matches(&with_, "home", "base"));
    EXPECT_FALSE(class_var24_matches(&with_, "", ""));
    EXPECT_FALSE(class_var24_matches(nullptr, "Home Base", "Home Base"));
    EXPECT_FALSE(class_var24_matches(&without_, "Home Base", "Home Base")) << "variable 24 is no text";
}

// The small world with the player's slots, a player asset object and a
// region site.
class StartPlacement : public WorldFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the lines below change the region it provides.
        WorldFixture::SetUp();
        craft_slots_setup();
        // Every slot starts from the same known state. The radius of 10 enters the distances
        // expected of a start at a site.
        for (craft_slot& s : craft_slots) {
            s.radius = 10.0f;
            s.speed = 0.0f;
            s.def = nullptr;
            s.region_ptr = nullptr;
            vec3d_zero(&s.velocity);
            s.position = {};
            s.orientation = xform3d{};
        }
        // The global is pointed at the fixture's own assets, so the tests can change them freely;
        // TearDown puts the earlier pointer back.
        saved_papi_ = papi;
        papi = &assets_;
        papi_new_game(papi, 33);
        site_.type = 8;
        site_.position = {1000.0, 0.0, 0.0};
        space.sites = &site_;
        space.site_count = 1;
        // Negative coordinates mean that the mission gives no start point, which leaves the choice
        // to the other start rules.
        mission_start_x = mission_start_y = -1.0f;
        mission_start_altitude = 0;
        dock_station_name[0] = '\0';
    }
    void TearDown() override
    {
        // The site is a member of this fixture, so the region must not keep pointing to it.
        space.sites = nullptr;
        space.site_count = 0;
        papi = saved_papi_;
        // The launch tests change these globals, so they go back to neutral values here for the
        // tests that follow.
        player_object = nullptr;
        view_state = -1;
        camera_mode = 1;
        external_view_on = 0;
        transit_state = transit_timer_ms = 0;
        craft_slots_release();
        // The set-up sized and emptied every static slot: they go back to
        // their start-up state, as the demo world leaves them.
        for (craft_slot& s : craft_slots) {
            // The slot is freed before it is overwritten, because the assignment would lose the
            // pointers to the memory it holds.
            dynamic_free(&s, 1);
            s = craft_slot{};
        }
        WorldFixture::TearDown();
    }
    dynamic* station(vec3d pos, const char* label, int def = DEF_STATION)
    {
        dynamic* d = add(space, def, pos);
        // With this radius the offsets of a craft beside the station are 8 * 100 = 800.
        d->radius = 100.0f;
        // The label gets a heap block of its own, with one byte more for the terminator, because
        // the object keeps the pointer after this call.
        d->call_sign = static_cast<char*>(std::malloc(std::strlen(label) + 1));
        std::strcpy(d->call_sign, label);
        return d;
    }
    static vec3d forward(const object_header* h)
    {
        vec3d a;
        // Column 0 of the rotation is the direction the object faces.
        mat3f_column(&h->orientation.rotation, &a, 0);
        return a;
    }
    // Where a craft is put beside a station at p of radius r (no orbit body).
    static vec3d beside(vec3d p, double r)
    {
        // The place is 8 radii outward, along the line from the origin through p, and 8 radii
        // sideways. For p = (50000, 0, 0) and r = 100, d is (1, 0, 0) and side is (0, 1, 0), which
        // gives (50800, 800, 0).
        vec3d d, side, up{0.0, 0.0, 1.0};
        vec3d_normalize(&d, &p);
        vec3d_cross(&side, &up, &d);
        return {p.x + 8 * r * (d.x + side.x), p.y + 8 * r * (d.y + side.y), p.z + 8 * r * (d.z + side.z)};
    }
    PlayerAssets assets_;
    PlayerAssets* saved_papi_ = nullptr;
    region_site site_;
};

TEST_F(StartPlacement, EmptyStationNameTakesTheFirstStation)
{
    const vec3d p{50000.0, 20000.0, 0.0};
    dynamic* first = station(p, "FIRST");
    station({-90000.0, 0.0, 0.0}, "FLEETCOMHQ");
    // With no name to look for, the station added first is taken, although the second carries the
    // label that other tests find by name.
    papi->launch_base.clear();
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    restart_place_on_planet(&cc, &space);
    const vec3d want = beside(p, 100.0);
    EXPECT_NEAR(cc.position.x, want.x, 1e-3);
    EXPECT_NEAR(cc.position.y, want.y, 1e-3);
    EXPECT_NEAR(cc.position.z, want.z, 1e-3);
    EXPECT_EQ(first->ident_progress, 0x7FFFFFFF);
    // It faces P + A + B, half way back towards the station.
    const vec3d f = forward(&cc);
    // Both differences are halved, which leaves the direction as it is; only the unit vector is
    // compared.
    vec3d to{(p.x - want.x) / 2, (p.y - want.y) / 2, 0.0}, unit;
    vec3d_normalize(&unit, &to);
    EXPECT_NEAR(f.x, unit.x, 1e-5);
    EXPECT_NEAR(f.y, unit.y, 1e-5);
    EXPECT_FLOAT_EQ(cc.speed, 500.0f) << "the command craft";
    EXPECT_NEAR(cc.velocity.x, f.x * 500.0, 1e-3);
    EXPECT_EQ(restart_placement_made, 1);
}

TEST_F(StartPlacement, NamedStationIsFoundByItsLabelAndAFighterGoesSlow)
{
    station({50000.0, 0.0, 0.0}, "FIRST");
    const vec3d p{0.0, -70000.0, 300.0};
    // The launch base is still the one papi_new_game set. The label is found in this mixed
    // spelling as well as in capitals, so case does not count.
    station(p, "FleetComHQ");
    craft_slot& fc = craft_slots[SLOT_FIRST_FIGHTER];
    restart_place_on_planet(&fc, &space);
    const vec3d want = beside(p, 100.0);
    EXPECT_NEAR(fc.position.x, want.x, 1e-3);
    EXPECT_NEAR(fc.position.y, want.y, 1e-3);
    EXPECT_FLOAT_EQ(fc.speed, 20.0f);
}

// No station of that name and no kind-24 object: a site of the region.
TEST_F(StartPlacement, NoMatchingStationPlacesAtASite)
{
    station({50000.0, 0.0, 0.0}, "OTHER");
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    restart_place_on_planet(&cc, &space);
    const double d = cc.position.x - site_.position.x;
    // The distance along x is not fixed, so the test checks bounds: 15000 to 30000, plus the
    // craft's radius of 10, with 1 allowed for rounding.
    EXPECT_GE(d, 15000.0 + 10.0 - 1.0);
    EXPECT_LT(d, 30000.0 + 10.0);
    EXPECT_GE(cc.position.y, 0.0);
    // The other two offsets stay between 0 and half of the one along x.
    EXPECT_LE(cc.position.y, d / 2);
    EXPECT_GE(cc.position.z, 0.0);
    EXPECT_LE(cc.position.z, d / 2);
    // Facing away from the site.
    vec3d away, unit;
    vec3d_sub(&away, &cc.position, &site_.position);
    vec3d_normalize(&unit, &away);
    const vec3d f = forward(&cc);
    EXPECT_NEAR(f.x, unit.x, 1e-5);
    EXPECT_NEAR(f.y, unit.y, 1e-5);

    // Without sites: the origin, facing along x.
    space.site_count = 0;
    restart_place_on_planet(&cc, &space);
    EXPECT_EQ(cc.position.x, 0.0);
    EXPECT_NEAR(forward(&cc).x, 1.0, 1e-6);
}

TEST_F(StartPlacement, WithoutAStationTheFirstCarrierServes)
{
    station({50000.0, 0.0, 0.0}, "OTHER");
    const vec3d p{-40000.0, 0.0, 0.0};
    // This label does not match the launch base either; the carrier is taken for its kind, ahead
    // of any site.
    station(p, "CARRIER", DEF_CARRIER);
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    restart_place_on_planet(&cc, &space);
    const vec3d want = beside(p, 100.0);
    EXPECT_NEAR(cc.position.x, want.x, 1e-3);
    EXPECT_NEAR(cc.position.y, want.y, 1e-3);
}

// A station at the origin has no outward direction: the craft still gets a
// sound orientation.
TEST_F(StartPlacement, StationAtTheOriginGivesASoundFacing)
{
    station({0.0, 0.0, 0.0}, "FLEETCOMHQ");
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    restart_place_on_planet(&cc, &space);
    // The outward and sideways offsets are at right angles and 800 long each, so the craft stands
    // about 1131.4 from the station even though normalising the zero position gives no direction.
    EXPECT_NEAR(vec3d_length(&cc.position), std::sqrt(2.0) * 800.0, 1e-2);
    const vec3d f = forward(&cc);
    EXPECT_NEAR(vec3d_length(&f), 1.0, 1e-5);
}

TEST_F(StartPlacement, PersonStandsInFrontOfAStationWithoutStartTags)
{
    const vec3d p{50000.0, 0.0, 0.0};
    dynamic* s = station(p, "FLEETCOMHQ");
    craft_slot& me = craft_slots[SLOT_ON_FOOT];
    // A nonzero speed is planted to show that placing a person stops them.
    me.speed = 3.0f;
    restart_place_on_planet(&me, &space);
    const vec3d f = forward(s);
    // The person stands one station radius from its centre, on the side opposite to its facing
    // axis.
    EXPECT_NEAR(me.position.x, p.x - f.x * 100.0, 1e-3);
    EXPECT_FLOAT_EQ(me.speed, 0.0f);
    EXPECT_EQ(vec3d_length(&me.velocity), 0.0f);
}

// On a planet surface: the planet is not supported (reported), so the start
// is the fall-back point, or the mission's coordinates; "MFB" moves nothing.
class SurfacePlacement : public StartPlacement {
protected:
    void SetUp() override
    {
        StartPlacement::SetUp();
        // A planet a test loads leaves its heights in the terrain's tables
        // after the engine shuts down: they are given back.
        pte2_keep_tables(kept_);
        // The current folder is noted before the change, and both steps are asserted: if they
        // failed, the fatal-error file would land somewhere else.
        ASSERT_TRUE(getcwd(cwd_, sizeof cwd_));
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        surface.key = "EARTH";
    }
    void TearDown() override
    {
        mission_start_x = mission_start_y = -1.0f;
        mission_start_altitude = 0;
        mission_start_heading = 0;
        // The working folder goes back while dir_ still exists, as members are destroyed only
        // after TearDown.
        EXPECT_EQ(chdir(cwd_), 0);
        kept_.restore();
        StartPlacement::TearDown();
    }
    std::string fatal_log()
    {
        std::string text;
        // The result is ignored on purpose: if there is no file the text stays empty, so an empty
        // string means that nothing was reported.
        testenv::read_file(dir_ / "zkFatalError.log", text);
        return text;
    }
    testenv::TempDir dir_{"RestartSurface"};
    char cwd_[4096] = {};
    testenv::KeptGlobals kept_;
};

TEST_F(SurfacePlacement, WithoutCoordinatesTheFallBackPoint)
{
    // A negative start x with a positive start y counts as no coordinates.
    mission_start_x = -3.0f;
    mission_start_y = 500.0f;
    craft_slot& oc = craft_slots[SLOT_FIRST_OTHER_CRAFT];
    oc.speed = 9.0f;
    restart_place_on_planet(&oc, &surface);
    EXPECT_DOUBLE_EQ(oc.position.x, -512201.0);
    EXPECT_DOUBLE_EQ(oc.position.y, 1741305.0);
    EXPECT_DOUBLE_EQ(oc.position.z, 485.0);
    EXPECT_FLOAT_EQ(oc.lookahead_clearance, -1.0f);
    EXPECT_FLOAT_EQ(oc.speed, 0.0f) << "other craft stand";
    EXPECT_NE(fatal_log().find("Restart: PTE2 planet earth not supported"), std::string::npos);
}

// With the terrain engine started on the demo data the region's planet loads.
TEST_F(SurfacePlacement, TheDemoPlanetLoads)
{
    pte2_open_demo_archive(dir_);
    // A failed assertion inside a helper returns only from that helper, so the test has to ask for
    // it before going on.
    ASSERT_FALSE(HasFatalFailure());
    setenv("TALVORN_NONINTERACTIVE", "1", 1);
    pte2Init();
    craft_slot& oc = craft_slots[SLOT_FIRST_OTHER_CRAFT];
    restart_place_on_planet(&oc, &surface);
    EXPECT_EQ(fatal_log().find("not supported"), std::string::npos);
    ASSERT_TRUE(pte2CurrentPlanet);
    EXPECT_STREQ(pte2CurrentPlanet->name, "EARTH");
    // The size is read from the planet that was just loaded, so the check above that one is
    // current must come first.
    EXPECT_EQ(pte2PlanetSize(), 4);
    // The archive is closed here, while the height tables are given back by TearDown.
    pte2_close_demo_archive();
}

TEST_F(SurfacePlacement, MissionCoordinatesHeadingAndAltitude)
{
    mission_start_x = 100.0f;
    mission_start_y = 200.0f;
    // A full turn is 0x10000, so 0x4000 turns the facing from the x axis to the y axis.
    mission_start_heading = 0x4000;   // a quarter turn
    mission_start_altitude = 100;
    craft_slot& fc = craft_slots[SLOT_FIRST_FIGHTER];
    fc.contact_flag = 1;
    restart_place_on_planet(&fc, &surface);
    // The mission's axes are turned against the world's: world x is minus the start y, and world y
    // is the start x, so (100, 200) becomes (-200, 100).
    EXPECT_DOUBLE_EQ(fc.position.x, -200.0);
    EXPECT_DOUBLE_EQ(fc.position.y, 100.0);
    EXPECT_NEAR(fc.position.z, 30.48, 1e-9) << "100 feet over ground at 0";
    EXPECT_EQ(fc.inherited_flags & 1, 1);
    EXPECT_EQ(fc.contact_flag, 0);
    float height = 0.0f;
    // inherited_zone holds the bits of a float. Copying the bytes reads them without a conversion
    // and without an illegal pointer cast.
    std::memcpy(&height, &fc.inherited_zone, sizeof height);
    EXPECT_FLOAT_EQ(height, 30.48f);
    const vec3d f = forward(&fc);
    EXPECT_NEAR(f.x, 0.0, 1e-6);
    EXPECT_NEAR(f.y, 1.0, 1e-6);
}

TEST_F(SurfacePlacement, BaseMfbLeavesTheSlotWhereItIs)
{
    // The name is in lower case here, so the comparison ignores case.
    papi->launch_base = "mfb";
    craft_slot& fc = craft_slots[SLOT_FIRST_FIGHTER];
    fc.position = {1.0, 2.0, 3.0};
    restart_place_on_planet(&fc, &surface);
    EXPECT_DOUBLE_EQ(fc.position.x, 1.0);
    EXPECT_DOUBLE_EQ(fc.position.z, 3.0);
    // Nothing is reported, whereas the start without coordinates reports its planet as not
    // supported.
    EXPECT_TRUE(fatal_log().empty());
}

TEST_F(StartPlacement, LaunchInOpenSpaceIsWatchedFromOutside)
{
    station({50000.0, 0.0, 0.0}, "FLEETCOMHQ");
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    cc.region_ptr = &space;
    cc.hull_max = 10000;
    // Any address that is not null would do. It is not a real anomaly_node, so it may only be
    // cleared and compared, never read through.
    cc.anomaly = reinterpret_cast<anomaly_node*>(&site_);
    cc.control_countdown = 9;
    // The hull system is at 50 percent, so the launch sets the hull to half of 10000.
    papi->ship_systems[PAPI_HULL_SYSTEM].integrity = 50;
    std::strcpy(dock_station_name, "DOCKED");
    papi->dock_location = "FLEETCOMHQ";
    // The launch takes no argument and works on player_object, so this has to be set first.
    player_object = &cc;
    restart_launch_from_station();
    EXPECT_EQ(cc.hull, 5000);
    EXPECT_EQ(papi->dock_location, "") << "launched, the ship is docked nowhere";
    EXPECT_EQ(view_state, 31) << "the external view";
    EXPECT_EQ(external_view_on, 1);
    EXPECT_EQ(camera_mode, 3);
    EXPECT_EQ(transit_state, 2);
    EXPECT_EQ(transit_timer_ms, 5500);
    EXPECT_EQ(cc.autopilot, 1);
    EXPECT_EQ(cc.control_countdown, 0);
    EXPECT_EQ(cc.anomaly, nullptr);
    // The station the ship was docked at becomes the new launch base.
    EXPECT_EQ(papi->launch_base, "DOCKED");
    EXPECT_EQ(papi->current_craft_kind, 0);
    cc.region_ptr = nullptr;
}

TEST_F(SurfacePlacement, LaunchOfAGroundCraftStandsOnTheGround)
{
    // The third slot of its group, which the launch records as craft number 2, counted from 0.
    craft_slot& oc = craft_slots[SLOT_FIRST_OTHER_CRAFT + 2];
    oc.region_ptr = &surface;
    oc.hull_max = 400;
    // Speed and autopilot start out nonzero, so the zeros checked below come from the launch.
    oc.speed = 30.0f;
    oc.autopilot = 3;
    player_object = &oc;
    restart_launch_from_station();
    EXPECT_EQ(view_state, 18);
    // This craft gets its full hull_max, unlike the command craft, whose hull follows the state of
    // the ship's systems.
    EXPECT_EQ(oc.hull, 400);
    EXPECT_EQ(oc.fuel, 100000000);
    EXPECT_EQ(oc.contact_flag, 1);
    EXPECT_FLOAT_EQ(oc.speed, 0.0f);
    EXPECT_EQ(vec3d_length(&oc.velocity), 0.0f);
    EXPECT_EQ(oc.autopilot, 0);
    EXPECT_EQ(oc.value_4234, 26);
    EXPECT_EQ(camera_mode, 1);
    EXPECT_EQ(transit_state, 0);
    EXPECT_EQ(papi->current_craft_kind, 3);
    EXPECT_EQ(papi->current_craft_number, 2);
    oc.region_ptr = nullptr;
}

// The start slot's set-up by its group and region.
TEST_F(StartPlacement, InitCraftSlotByGroupAndRegion)
{
    player_race = 1;
    player_caste = 2;
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    // The value is wider than 16 bits, so the check below shows that the shield setting keeps only
    // the low 16 of them: 0x2345.
    cc.shields_max = 0x12345;
    // Bits 10, 11 and 12 are all set beforehand. The set-up must leave just one of them: 12 for
    // the command craft, 11 for the fighter and 10 for the other craft.
    cc.radar_filter = 0x1C00;
    restart_init_craft_slot(&cc, &space);
    EXPECT_FLOAT_EQ(cc.speed, 225.0f);
    EXPECT_EQ(cc.fixed_id, FIXED_ID_COMMAND_CRAFT);
    EXPECT_EQ(cc.script_id, 0);
    EXPECT_STREQ(cc.pilot_text, "OFFICER_FLO.BMP");
    EXPECT_STREQ(cc.call_sign, "COMMAND CRAFT");
    EXPECT_EQ(cc.shield_setting, 0x2345);
    EXPECT_EQ(cc.ident_progress, 0x7FFFFFFF);
    EXPECT_EQ(cc.launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(cc.radar_mode, 2);
    EXPECT_EQ(cc.radar_filter, (1u << 12) | (0x7Fu << 16));
    EXPECT_EQ(cc.race, 1);
    EXPECT_EQ(cc.caste, 2);
    EXPECT_EQ(cc.engines_running, 1);
    EXPECT_EQ(cc.reactor_running, 1);

    craft_slot& fc = craft_slots[SLOT_FIRST_FIGHTER];
    restart_init_craft_slot(&fc, &surface);
    EXPECT_FLOAT_EQ(fc.speed, 100.0f);
    EXPECT_EQ(fc.fixed_id, FIXED_ID_FIGHTER);
    EXPECT_EQ(fc.fuel, 100 * 1000000);
    EXPECT_STREQ(fc.call_sign, "FC");
    EXPECT_EQ(fc.radar_mode, 0);
    EXPECT_EQ(fc.radar_filter & 0x1C00, 1u << 11);

    craft_slot& oc = craft_slots[SLOT_FIRST_OTHER_CRAFT];
    restart_init_craft_slot(&oc, &surface);
    EXPECT_STREQ(oc.call_sign, "OC");
    EXPECT_EQ(oc.pilot_text, nullptr);
    EXPECT_EQ(oc.radar_mode, 1);
    EXPECT_EQ(oc.radar_filter & 0x1C00, 1u << 10);

    craft_slot& sc = craft_slots[SLOT_FIRST_SHUTTLE];
    restart_init_craft_slot(&sc, &space);
    EXPECT_STREQ(sc.call_sign, "SC");
    EXPECT_EQ(sc.fixed_id, FIXED_ID_SHUTTLE);

    craft_slot& me = craft_slots[SLOT_ON_FOOT];
    restart_init_craft_slot(&me, &space);
    EXPECT_EQ(me.crew_index, 0);
    EXPECT_EQ(me.person_state[8], 1) << "byte 996 in open space";

    // TearDown calls dynamic_free on every slot again, so a slot must stand being freed twice.
    for (craft_slot* s : {&cc, &fc, &oc, &sc, &me}) dynamic_free(s, 0);
}

// A model with one start-point tag (game axes) in a group of its own.
struct TaggedGroup {
    model_group group;
    TaggedGroup(vec3d start, vec3d end)
    {
        group.model = new ModelInstance;
        ModelNodeTag t;
        t.kind = TAGTYPE_START_POINT;
        // The model's axes are (-y, z, x) of the game's, so the game point (10, 0, 0) is stored
        // with 10 in the third place.
        t.points[0] = Vector4(static_cast<float>(-start.y), static_cast<float>(start.z), static_cast<float>(start.x));
        t.points[1] = Vector4(static_cast<float>(-end.y), static_cast<float>(end.z), static_cast<float>(end.x));
        group.model->AddHardpoint(t);
    }
    // The group owns the model, so objects that point to the group have to be detached before it
    // goes.
    ~TaggedGroup() { delete group.model; }
};

TEST_F(StartPlacement, PersonStandsAtTheStationsStartTag)
{
    const vec3d p{50000.0, 0.0, 0.0};
    dynamic* s = station(p, "FLEETCOMHQ");
    TaggedGroup tagged({10.0, 0.0, 0.0}, {20.0, 0.0, 0.0});
    s->group = &tagged.group;
    vec3d a, b;
    // The tag's points come back in game axes, which checks the conversion made in TaggedGroup
    // before the placement relies on it.
    ASSERT_TRUE(restart_start_waypoint(tagged.group.model, &tagged.group, &a, &b, 1));
    EXPECT_NEAR(a.x, 10.0, 1e-6);
    EXPECT_NEAR(b.x, 20.0, 1e-6);
    craft_slot& me = craft_slots[SLOT_ON_FOOT];
    restart_place_on_planet(&me, &space);
    EXPECT_NEAR(me.position.x, p.x + 10.0, 1e-3) << "no hull in the way: at the tag";
    EXPECT_NEAR(forward(&me).x, 1.0, 1e-6);
    // The station lives on after tagged is destroyed at the end of the test, so it must let go of
    // the group here.
    s->group = nullptr;
}

// Search 1 of a planet start: an object whose class names the start zone
// (variable 24) and whose model has a start tag gives the start point; a
// landing pad (kind 24 without flag 8) puts the craft down on it.
class SurfaceStartObject : public StartPlacement {
protected:
    void SetUp() override
    {
        StartPlacement::SetUp();
        value_.tag = CLASS_VALUE_STRING;
        value_.text = zone_.data();
        var_ = {nullptr, 24, &value_};
        cls_.vars = &var_;
        // The zone differs from the class text only in case, and the launch base matches no
        // object, so a start can be found only through the zone.
        papi->launch_zone = "HOME BASE";
        papi->launch_base = "OUTPOST";
    }
    dynamic* base(int def, vec3d pos)
    {
        dynamic* d = add(surface, def, pos);
        d->cls = &cls_;
        d->group = &tagged_.group;
        return d;
    }
    void TearDown() override
    {
        // The group belongs to the fixture, so each object drops it before the base fixture tears
        // the region down.
        for (object_header* h = surface.objects; h; h = h->next) static_cast<dynamic*>(h)->group = nullptr;
        StartPlacement::TearDown();
    }
    std::string zone_ = "Home Base";
    class_value value_{};
    class_var var_{};
    object_class cls_{};
    // The tag starts at the object's own origin and points along y, so a craft placed there gets
    // the object's position and faces y.
    TaggedGroup tagged_{{0.0, 0.0, 0.0}, {0.0, 100.0, 0.0}};
};

TEST_F(SurfaceStartObject, StartsAtTheTagOfTheZoneObject)
{
    base(DEF_STATION, {5000.0, 6000.0, 40.0});
    craft_slot& fc = craft_slots[SLOT_FIRST_FIGHTER];
    restart_place_on_planet(&fc, &surface);
    EXPECT_NEAR(fc.position.x, 5000.0, 1e-6);
    EXPECT_NEAR(fc.position.y, 6000.0, 1e-6);
    EXPECT_NEAR(fc.position.z, 40.0, 1e-6);
    EXPECT_NEAR(forward(&fc).y, 1.0, 1e-6) << "facing the tag's second point";
    EXPECT_EQ(restart_pad_start, 0);
}

TEST_F(SurfaceStartObject, LandingPadPutsTheCraftDownUntilLaunched)
{
    base(DEF_CARRIER, {5000.0, 6000.0, 40.0});
    craft_slot& fc = craft_slots[SLOT_FIRST_FIGHTER];
    fc.region_ptr = &surface;
    // Contact is set beforehand to show that the start on a pad clears it.
    fc.contact_flag = 1;
    restart_place_on_planet(&fc, &surface);
    EXPECT_EQ(restart_pad_start, 1);
    EXPECT_NEAR(fc.position.z, 40.0, 1e-6) << "the pad's height: the tag lies at its origin";
    EXPECT_EQ(fc.inherited_flags & 1, 1);
    EXPECT_EQ(fc.contact_flag, 0);
    // The launch keeps it off the ground contact: a pad start without a
    // pad found in a scene.
    player_object = &fc;
    restart_launch_from_station();
    EXPECT_EQ(fc.contact_flag, 0);
    EXPECT_EQ(view_state, 6);
    fc.region_ptr = nullptr;
}

TEST_F(SurfaceStartObject, ObjectOfAnotherZoneIsNoStart)
{
    base(DEF_STATION, {5000.0, 6000.0, 40.0});
    // Neither name matches the text "Home Base", so the object is passed over although its model
    // has a start tag.
    papi->launch_zone = "ELSEWHERE";
    papi->launch_base = "NOWHERE";
    craft_slot& fc = craft_slots[SLOT_FIRST_FIGHTER];
    {
        // This fixture does not change the folder, so the test does it itself, to keep the
        // fatal-error file out of the working directory.
        testenv::TempDir dir("RestartNoStart");
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        restart_place_on_planet(&fc, &surface);
        EXPECT_EQ(chdir(cwd), 0);
    }
    EXPECT_DOUBLE_EQ(fc.position.x, -512201.0) << "the fall-back point";
}

TEST(PlayerAssetsClock, GameTimeOfADate)
{
    // Time counts in minutes from the first day of the year 3000. The arguments are day, month,
    // year, hour and minute.
    EXPECT_EQ(game_time_from_date(1, 1, 3000, 0, 0), 0u);
    // One full day is 1440 minutes and 1:30 adds 90, so the result is 1530.
    EXPECT_EQ(game_time_from_date(2, 1, 3000, 1, 30), 1440u + 90u);
    // The Gregorian calendar gives 3000 no leap day, since it divides by 100 but not by 400; the
    // game's calendar does, which makes this 60 days.
    EXPECT_EQ(game_time_from_date(1, 3, 3000, 0, 0), (31u + 29u) * 1440u) << "3000 is a leap year";
    EXPECT_EQ(game_time_from_date(1, 1, 3001, 0, 0), 366u * 1440u);
}

}  // namespace
