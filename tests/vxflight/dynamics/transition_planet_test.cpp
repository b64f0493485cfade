// The player's craft near planets and gates, in a small world: the approach
// sequence with its camera at chosen times, the climb from a surface, the
// proximity check's cases, the orbit entries, the ceilings, the launch
// watch's transit state running out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../world/world_fixture.h"
#include "player_assets/papi.h"
#include "tests/player_assets/crew_fixture.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"

namespace {

constexpr double PLANET_RADIUS = 6400000.0;

struct DamageCall {
    int amount;
    std::string text;
    int bypass;
};
std::vector<DamageCall> g_damage;
std::vector<std::string> g_voices;

class PlanetApproach : public WorldFixture {
protected:
    craft_slot* p = nullptr;
    region_site sites[2];
    region* links[1] = {};
    dynamic* planet = nullptr;
    MainLoopHooks saved_hooks_{};

    void SetUp() override
    {
        WorldFixture::SetUp();
        saved_hooks_ = main_loop_hooks;
        g_damage.clear();
        g_voices.clear();
        main_loop_hooks.sound_queue_voice = [](const char* wav, int) { g_voices.push_back(wav); };
        dynamic_damage_hook = [](dynamic*, int amount, dynamic*, const char* text, int bypass, int) {
            g_damage.push_back({amount, text ? text : "", bypass});
        };
        people_clear();
        frame_ms = 100;
        transit_warning_timer = 0;
        camera_sequence_state = 0;
        camera_sequence_timer_ms = 0;
        p = man_slot(SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT);
        p->radius = 100.0f;
        player_object = p;
        planet = add(space, DEF_STATION, {0.0, 0.0, 0.0});
        planet->radius = static_cast<float>(PLANET_RADIUS);
        site(0, 1, planet);
        site(1, 0, nullptr);
        space.sites = sites;
        space.site_count = 1;
    }
    void TearDown() override
    {
        space.sites = nullptr;
        space.site_count = 0;
        surface.parent = nullptr;
        dynamic_damage_hook = nullptr;
        main_loop_hooks = saved_hooks_;
        camera_sequence_state = 0;
        camera_sequence_timer_ms = 0;
        transit_warning_timer = 0;
        external_view_on = 0;
        watched_object = nullptr;
        view_state = -1;
        if (p->region_ptr) region_remove_object(p->region_ptr, p, 0);
        release_slot(p);
        release_slot(&craft_slots[SLOT_FIRST_FIGHTER]);
        WorldFixture::TearDown();
    }
    void site(int i, int type, object_header* object)
    {
        sites[i] = region_site{};
        sites[i].type = static_cast<int16_t>(type);
        sites[i].object = object;
        sites[i].name = "EARTH";
        if (object) sites[i].position = object->position;
    }
    // The player's craft at a gap from the first site's object, along x.
    void place_at_gap(double gap)
    {
        const object_header* o = sites[0].object;
        const double r = o ? o->radius : 1.0;
        const vec3d c = o ? o->position : sites[0].position;
        p->position = {c.x + r + p->radius + gap, c.y, c.z};
        p->orientation.position = p->position;
    }
};

// 5 → 6 → 7 → flight in 6,000 + 4,000 + 1,500 ms, with the orbit radius,
// camera distance and angles of each state at chosen times.
TEST_F(PlanetApproach, TheApproachRunsItsThreeStatesWithTheirCamera)
{
    place_at_gap(40000.0);
    craft_slot_set_planet_site(p, &sites[0]);
    player_enter_planet(planet->position);
    EXPECT_EQ(camera_sequence_state, 5);
    EXPECT_EQ(camera_sequence_timer_ms, 6000);
    EXPECT_EQ(view_state, 31);
    EXPECT_EQ(watched_object, p);
    EXPECT_EQ(external_pitch, 0xD8000000u);
    EXPECT_EQ(p->manoeuvre, MANOEUVRE_FIXED_ORBIT);
    EXPECT_EQ(p->tactical, TACTICAL_ORBIT);
    EXPECT_EQ(p->orbit_body, planet);
    EXPECT_EQ(p->planet_entry_value, static_cast<int32_t>(PLANET_RADIUS + 50000.0)) << "the orbit radius";
    EXPECT_NEAR(p->speed, PLANET_RADIUS * 0.05, 1.0);
    EXPECT_NEAR(p->planet_entry.x, PLANET_RADIUS + 50000.0, 1.0);
    EXPECT_EQ(p->effect_flags & 0x10, 0x10) << "the burst runs";

    int32_t elapsed = 0;
    int32_t changes[3] = {};
    int seen = 0;
    for (int state = camera_sequence_state; camera_sequence_state != 0 && elapsed < 20000;) {
        const int32_t t = camera_sequence_timer_ms;
        player_planet_entry_step();
        elapsed += frame_ms;
        if (state == 5 && t == 3000) {
            EXPECT_EQ(ai_orbit_radius(p), static_cast<int32_t>(3000 * 40 + 50000 + PLANET_RADIUS));
            EXPECT_NEAR(external_distance, 1.9f, 1e-5);
            EXPECT_EQ(external_yaw, 0x49000000u);
            EXPECT_EQ(external_pitch, static_cast<uint32_t>(mul_div(int32_t(0xD8000000u), 33000, 36000)));
        }
        if (state == 6 && t == 1000) {
            EXPECT_EQ(external_yaw, static_cast<uint32_t>(0x41000000 - mul_div(2000, 0x10000000, 6000)));
            EXPECT_EQ(external_pitch, static_cast<uint32_t>(mul_div(2000, 0x41000000, 3000) - 670883585));
            EXPECT_NEAR(external_distance, 1.2f, 1e-5);
        }
        if (camera_sequence_state != state) {
            if (seen < 3) changes[seen++] = elapsed;
            state = camera_sequence_state;
        }
    }
    ASSERT_EQ(seen, 3);
    EXPECT_EQ(changes[0], 6000);
    EXPECT_EQ(changes[1], 10000);
    EXPECT_EQ(changes[2], 11500);
    EXPECT_EQ(view_state, 0) << "back in the command craft's view";
    EXPECT_EQ(external_view_on, 0);
    EXPECT_EQ(p->effect_flags & 0x10, 0) << "the burst stopped";
    EXPECT_EQ(p->manoeuvre, MANOEUVRE_FOLLOW);
}

// A planet is a scene object, not a full dynamic (as the demo's EARTH):
// the approach orbits it and, at the end of its first state, enters the
// surface region its site leads to, over the map's centre at the craft's
// ceiling.
TEST_F(PlanetApproach, AScenePlanetIsOrbitedAndEntered)
{
    object_header body;
    object_header_init(&body);
    body.flags = OBJFLAG_HEADER;
    body.def_index = 100;   // the region's first site id: site 0
    body.region_ptr = &space;
    body.radius = static_cast<float>(PLANET_RADIUS);
    site(0, 1, &body);
    links[0] = &surface;
    sites[0].links = links;
    sites[0].link_count = 1;
    space.first_site_id = 100;
    region_add_object(&space, p, nullptr);
    place_at_gap(40000.0);
    const float ceiling = p->def->ceiling;
    p->def->ceiling = 4572.0f;
    craft_slot_set_planet_site(p, &sites[0]);
    player_enter_planet(body.position);
    EXPECT_EQ(static_cast<object_header*>(p->orbit_body), &body);
    int32_t elapsed = 0;
    while (camera_sequence_state == 5 && elapsed < 20000) {
        player_planet_entry_step();
        elapsed += frame_ms;
    }
    EXPECT_EQ(camera_sequence_state, 6);
    EXPECT_EQ(p->region_ptr, &surface) << "the craft came down in the planet's region";
    EXPECT_EQ(p->autopilot & 3, 3);
    // Over the map's centre, a little off it, at its definition's ceiling,
    // heading for the centre.
    EXPECT_GE(p->position.x, 1066.8);
    EXPECT_LT(p->position.x, 1066.8 + 304);
    EXPECT_GE(p->position.y, 1066.8);
    EXPECT_LT(p->position.y, 1066.8 + 304);
    EXPECT_NEAR(p->position.z, 4572.0, 1e-3);
    EXPECT_LT(p->velocity.x, 0.0);
    EXPECT_LT(p->velocity.y, 0.0);
    p->orbit_body = nullptr;
    p->def->ceiling = ceiling;
    sites[0].links = nullptr;
    sites[0].link_count = 0;
    space.first_site_id = 0;
}

// The climb leaves the surface for its parent at radius + 50,000 above the
// planet, flies at 500 and ends after 7,000 ms at the exit point; the
// planet site is found through the parent region's link.
TEST_F(PlanetApproach, TheClimbTakesSevenSecondsToTheExitPoint)
{
    links[0] = &surface;
    sites[0].links = links;
    sites[0].link_count = 1;
    surface.parent = &space;
    p->region_ptr = &surface;
    region_add_object(&surface, p, nullptr);
    p->planet_site = nullptr;
    ASSERT_EQ(craft_slot_planet_site(p), &sites[0]);
    transit_climb_to_space();
    EXPECT_EQ(p->region_ptr, &space);
    EXPECT_EQ(camera_sequence_state, 1);
    EXPECT_EQ(camera_sequence_timer_ms, 7000);
    EXPECT_EQ(camera_mode, 3);
    EXPECT_NEAR(p->position.y, PLANET_RADIUS + 50000.0, 1.0);
    EXPECT_NEAR(vec3d_length(&p->velocity), 500.0, 0.01);
    int32_t elapsed = 0;
    while (camera_sequence_state != 0 && elapsed < 20000) {
        player_planet_entry_step();
        elapsed += frame_ms;
    }
    EXPECT_EQ(elapsed, 7000);
    EXPECT_NEAR(p->position.y, PLANET_RADIUS + 75000.0, 1.0);
    EXPECT_EQ(p->autopilot & 3, 0);
    sites[0].links = nullptr;
    sites[0].link_count = 0;
}

// A black hole deals 100 every frame wherever the craft is; the voice is
// given once while the warning timer runs.
TEST_F(PlanetApproach, ABlackHoleDamagesEveryFrame)
{
    site(1, 7, nullptr);
    space.site_count = 2;
    place_at_gap(9.0e9);
    for (int frame = 0; frame < 3; ++frame) transit_proximity_warnings();
    ASSERT_EQ(g_damage.size(), 3u);
    for (const DamageCall& d : g_damage) {
        EXPECT_EQ(d.amount, 100);
        EXPECT_EQ(d.text, "blackhole");
        EXPECT_EQ(d.bypass, 1);
    }
    EXPECT_EQ(g_voices, std::vector<std::string>{"VXV7.WAV"});
}

// The outer band announces the planet by name once; it becomes the craft's
// planet site; the middle band warns while the timer allows.
TEST_F(PlanetApproach, APlanetIsAnnouncedOnce)
{
    place_at_gap(99000.0);
    const int said = people_said_count();
    transit_proximity_warnings();
    EXPECT_EQ(people_said_count(), said + 1);
    EXPECT_EQ(std::string(people_last_text()), std::string(msg_lookup("TRANSIT_NEAR_TO_PLANET")) + " EARTH");
    EXPECT_EQ(p->planet_site, &sites[0]);
    transit_warning_timer = 0;
    transit_proximity_warnings();
    EXPECT_EQ(people_said_count(), said + 1) << "not again";
    place_at_gap(101000.0);
    transit_proximity_warnings();
    EXPECT_EQ(people_said_count(), said + 1) << "outside the outer band";
    place_at_gap(60000.0);
    transit_proximity_warnings();
    EXPECT_STREQ(people_last_text(), msg_lookup("TRANSIT_CLOSE_TO_PLANET"));
    EXPECT_EQ(transit_warning_timer, 5000);
}

// A gate inside its inner band is entered only as the dock target with the
// right display in mode 1 and no tractor beam holding the craft.
TEST_F(PlanetApproach, AGateIsEnteredOnlyAsTheDockTargetInDisplayModeOne)
{
    dynamic* gate = add(space, DEF_STATION, {5.0e6, 0.0, 0.0});
    gate->radius = 50.0f;
    site(0, 4, gate);
    links[0] = &space;
    sites[0].links = links;
    sites[0].link_count = 1;
    struct Case {
        const char* what;
        bool dock_target;
        int display;
        bool held;
        bool jumps;
    };
    const Case cases[] = {
        {"not the dock target", false, 1, false, false},
        {"display in mode 0", true, 0, false, false},
        {"held in a beam", true, 1, true, false},
        {"dock target in mode 1", true, 1, false, true},
    };
    dynamic holder;
    for (const Case& c : cases) {
        place_at_gap(400.0);
        p->selected_target = c.dock_target ? gate : nullptr;
        p->right_display = static_cast<uint8_t>(c.display);
        p->tractor_holder = c.held ? &holder : nullptr;
        const vec3d before = p->position;
        transit_proximity_warnings();
        EXPECT_EQ(p->position.x != before.x, c.jumps) << c.what;
    }
    p->tractor_holder = nullptr;
    EXPECT_STREQ(people_last_text(), msg_lookup("TRANSIT_STILL_IN_OLD_REGION")) << "the gate leads back here";
    sites[0].links = nullptr;
    sites[0].link_count = 0;
}

// On foot in space, reaching a planet's inner band kills the commander; in
// a craft it starts the approach.
TEST_F(PlanetApproach, TheInnerBandKillsTheCommanderOnFoot)
{
    PlayerAssets* saved = papi;
    papi = papi_reset();
    papi->crew[0] = new TestCrew("commander");
    p->kind_flags[KIND_FLAG_COMMAND_CRAFT] = 0;
    p->kind_flags[KIND_FLAG_ON_FOOT] = 1;
    place_at_gap(10000.0);
    transit_proximity_warnings();
    EXPECT_EQ(papi->status, PAPI_STATUS_KIA);
    EXPECT_EQ(camera_sequence_state, 0);
    papi_delete(papi, 1);
    papi = saved;
    p->kind_flags[KIND_FLAG_ON_FOOT] = 0;
    p->kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
    transit_proximity_warnings();
    EXPECT_EQ(camera_sequence_state, 5) << "a craft starts its approach";
}

TEST_F(PlanetApproach, CeilingsAndOrbitEntries)
{
    struct Case {
        int kind;
        float ceiling;
        double expected;
    };
    for (const Case& c : {Case{22, 3000.0f, 4267.2}, Case{22, 10000.0f, 8500.0}, Case{20, 10000.0f, 8500.0},
                          Case{26, 10000.0f, 4267.2}}) {
        object_def d{};
        d.kind = static_cast<int16_t>(c.kind);
        d.ceiling = c.ceiling;
        dynamic o;
        o.def = &d;
        EXPECT_NEAR(dynamic_ceiling_altitude(&o), c.expected, 1e-3) << c.kind << " " << c.ceiling;
    }

    craft_slot* f = man_slot(SLOT_FIRST_FIGHTER, KIND_FLAG_FIGHTER);
    p->orbit_state = 1;
    player_orbit_entry(f);
    EXPECT_EQ(f->orbit_state, 2);
    EXPECT_EQ(f->manoeuvre, MANOEUVRE_FIXED_ORBIT);
    player_orbit_entry(p);
    EXPECT_STREQ(people_last_text(), msg_lookup("VXV81LFO"));
    EXPECT_EQ(g_voices.back(), "VXV26.WAV");
    p->orbit_state = 0;
    f->orbit_body = planet;
    player_orbit_entry(f);
    EXPECT_EQ(f->orbit_state, 0);
    EXPECT_EQ(f->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_EQ(f->orbit_body, nullptr);
    player_orbit_entry(p);
    EXPECT_STREQ(people_last_text(), msg_lookup("VXV81MFO"));
}

// A site without an object is measured from its own point with radius 1.
TEST_F(PlanetApproach, APlaceAtASiteWithoutAnObjectStartsFromItsPoint)
{
    site(1, 8, nullptr);
    sites[1].position = {1.0e6, 0.0, 0.0};
    space.sites = &sites[1];
    for (int i = 0; i < 20; ++i) {
        vec3d pos, aim;
        dynamic_place_at_site(p, &space, 0, &pos, &aim);
        EXPECT_GE(pos.x - 1.0e6, 1.0 + p->radius + 15000.0 - 1.0);
        EXPECT_LT(pos.x - 1.0e6, 1.0 + p->radius + 30000.0);
    }
    space.sites = sites;
}

// The launch watched from outside holds the craft AI for its 5,500 ms and
// then ends; the losses run the camera sequence and leave it alone.
TEST_F(PlanetApproach, TheLaunchWatchRunsOutAndTheLossesUseTheSequence)
{
    transit_state = 2;
    transit_timer_ms = 5500;
    int32_t elapsed = 0;
    while (transit_state != 0 && elapsed < 10000) {
        transit_state_step(100);
        elapsed += 100;
    }
    EXPECT_EQ(elapsed, 5500);
    EXPECT_EQ(transit_timer_ms, 0);
    player_craft_wrecked();
    EXPECT_EQ(camera_sequence_state, 3);
    EXPECT_EQ(camera_sequence_timer_ms, 8000);
    EXPECT_EQ(transit_state, 0);
    elapsed = 0;
    while (camera_sequence_state != 0 && elapsed < 20000) {
        player_planet_entry_step();
        elapsed += frame_ms;
    }
    EXPECT_EQ(elapsed, 8000) << "the loss's camera runs its 8 s";
}

}  // namespace
