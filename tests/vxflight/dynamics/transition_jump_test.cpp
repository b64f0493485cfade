// Jumps on the demo world built in-process: the hyperspace drive key with its
// refusals, a gate jump arriving at the paired site, the null space, a flux
// field of one link, a probe's last jump, the station list and the
// relocation, keys that name no region; the craft AI running again once the
// start's launch watch is over.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/input/input.h"
#include "host/win/clock.h"
#include "host/win/keys.h"
#include "vxflight/shell/input.h"
#include "platform/settings.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"
#include "player_assets/papi_crew.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/keymap.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

constexpr int32_t ALT_H = 235;

class JumpsDemo : public demo_archive::World {
protected:
    JumpsDemo() : World("JumpsDemo", false) {}
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    std::vector<dynamic*> made_;
    std::vector<std::pair<region_site*, object_header*>> bound_;

    void SetUp() override
    {
        World::SetUp();
        if (HasFatalFailure()) return;
        settings_construct();
        ASSERT_NE(directinput_create(), nullptr);
        ASSERT_TRUE(game_settings().SettingsOpenDevices(nullptr, directinput_object()));
        key_state_clear();
        keyboard_open();
        restart();
        people_clear();
        frame_ms = 100;
        active_screen = return_screen = SCREEN_FLIGHT;
        ASSERT_EQ(player_object, &cc);
        ASSERT_STREQ(cc.region_ptr->key, "EARTHZ");
        // The start's launch watch is not what these tests look at.
        transit_state = 0;
        transit_timer_ms = 0;
        cc.jump_recharge = 0;
    }
    void TearDown() override
    {
        for (auto& [site, object] : bound_) site->object = object;
        for (dynamic* d : made_) {
            if (d->region_ptr) region_remove_object(d->region_ptr, d, 0);
            dynamic_free(d, 0);
            delete d;
        }
        for (probe_slot& p : cc.probes) p.object = nullptr;
        restore_demo_stations();
        mm_clock_inject(nullptr);
        host_sleep_inject(nullptr);
        active_screen = return_screen = SCREEN_FLIGHT;
        end_reason.clear();
        key_state_clear();
        settings_destroy();
        directinput_release();
        World::TearDown();
    }

    static region* find(const char* key) { return region_find(key); }

    // Launch bases of three castes and alliances in place of the demo's
    // (the demo's come back after the test).
    void use_station_fixture()
    {
        parse_lbases_ini("; code, base, race, caste\n"
                         "EARTHZ          FLEETCOMHQ      TERRAN    MILITARY\n"
                         "SIRIUSZ         SIRIUS OUTPOST  MIXED     TRADER\n"
                         "VEGAZ           VEGA STATION    TERRAN    EXPLORER\n"
                         "EARTH           EARTH FIELD     MIXED     TRADER\n");
        stations_replaced_ = true;
    }
    void restore_demo_stations()
    {
        if (!stations_replaced_) return;
        std::string payload;
        ASSERT_EQ(read_sealed_member(GAME_DATA_ARCHIVE, "lbases.ini", "LBASES.INI", payload), 0);
        parse_lbases_ini(payload);
    }
    bool stations_replaced_ = false;

    // A plain object of a class standing at a point of a region.
    dynamic* make(region* r, const char* class_name, const vec3d& at)
    {
        const object_class* cls = object_class_find(class_name);
        EXPECT_NE(cls, nullptr) << class_name;
        dynamic* d = new dynamic;
        dynamic_init(d, r, cls ? cls->def_index : 0, nullptr, 0);
        vec3d aim = at;
        aim.x += 1000.0;
        dynamic_place_facing(d, &at, &aim);
        region_add_object(r, d, nullptr);
        made_.push_back(d);
        return d;
    }
    // Binds an object to every site of a region at the site's point.
    void bind_sites(region* r)
    {
        for (int i = 0; i < r->site_count; ++i) {
            region_site& s = r->sites[i];
            bound_.push_back({&s, s.object});
            s.object = make(r, "FREIGHTER", s.position);
        }
    }
    void press(int32_t code)
    {
        ASSERT_GT(inject_key(code), 0);
        key_commands();
    }
    static std::string text(const char* key) { return msg_lookup(key); }
    CrewMember* crew(int slot) { return papi_crew_slot(papi, slot); }
};

// Alt+H without a destination says so; with "SIRIUS" set the ship goes to
// "SIRIUSZ" with its shields down and the navigation officer's report.
TEST_F(JumpsDemo, TheHyperspaceKeyTakesTheShipToItsDestination)
{
    ASSERT_GT(papi_item_count(papi, 435), 0) << "the demo ship carries the drive";
    press(ALT_H);
    EXPECT_EQ(people_last_text(), text("TRANSIT_HSD_NOT_SET"));
    EXPECT_STREQ(cc.region_ptr->key, "EARTHZ");

    papi_set_hsd_navpoint(papi, "SIRIUS");
    ASSERT_STREQ(papi_jump_destination(papi), "SIRIUS");
    cc.shield_setting = 50;
    press(ALT_H);
    ASSERT_NE(cc.region_ptr, nullptr);
    EXPECT_STREQ(cc.region_ptr->key, "SIRIUSZ");
    EXPECT_STREQ(cc.region_ptr->third, "sky_sirius");
    EXPECT_TRUE(region_holds(cc.region_ptr, &cc));
    EXPECT_EQ(cc.shield_setting, 0) << "shields down";
    EXPECT_EQ(people_last_text(), text("VXV82PNO"));
    EXPECT_STREQ(papi_jump_destination(papi), "") << "the destination is used up";
    EXPECT_GT(cc.jump_recharge, 0) << "the drive charges again";
}

// The drive's refusals come in the order of their tests; each holds the ship.
TEST_F(JumpsDemo, TheDriveRefusesInTheOrderOfItsTests)
{
    papi_set_hsd_navpoint(papi, "SIRIUS");
    struct Case {
        const char* what;
        std::function<void()> spoil;
        const char* said;
    };
    const std::vector<Case> cases = {
        {"charging", [this] { cc.jump_recharge = 1000; }, "VXV98YRE"},
        {"engineer rated below 75", [this] { crew(7)->skill_rating = 74; }, "VXV98XRE"},
        {"engineer off station", [this] { crew(7)->assignment = CREW_NO_ASSIGNMENT; }, "TRANSIT_RE_OFFSTATION"},
        {"no engineer", [this] { crew(7)->flags = CREW_VACANT; }, "TRANSIT_NEED_RE"},
        {"navigator off station", [this] { crew(4)->assignment = CREW_NO_ASSIGNMENT; }, "TRANSIT_NO_OFFSTATION"},
        {"no navigator", [this] { crew(4)->flags = CREW_VACANT; }, "TRANSIT_NEED_NO"},
        {"no drive", [] { papi->items[435] = 0; }, "TRANSIT_MISSING_HSD"},
    };
    // Each case spoils one more condition, earlier in the order than the last.
    for (const Case& c : cases) {
        c.spoil();
        transit_hyperspace_check();
        EXPECT_EQ(people_last_text(), text(c.said)) << c.what;
        EXPECT_STREQ(cc.region_ptr->key, "EARTHZ") << c.what;
    }
    papi->items[435] = 1;
    crew(4)->flags = crew(7)->flags = CREW_ACTIVE;
    crew(4)->assignment = crew(7)->assignment = CREW_ON_STATION;
    crew(7)->skill_rating = 80;
    cc.jump_recharge = 0;
    player_object = &craft_slots[SLOT_FIRST_FIGHTER];
    transit_hyperspace_check();
    EXPECT_EQ(people_last_text(), text("TRANSIT_MISSING_HSD")) << "not in the command craft";
    player_object = &cc;
}

// A destination or station naming no region is refused with a word; the
// ship stays and the destination is kept.
TEST_F(JumpsDemo, AKeyNamingNoRegionIsRefused)
{
    papi_set_hsd_navpoint(papi, "NOWHERE");
    transit_hyperspace_check();
    EXPECT_EQ(people_last_text(), text("TRANSIT_HSD_UNKNOWN"));
    EXPECT_STREQ(cc.region_ptr->key, "EARTHZ");
    EXPECT_STREQ(papi_jump_destination(papi), "NOWHERE");

    EXPECT_FALSE(transit_jump_to_region("NOWHERE STATION", "NOWHEREZ"));
    EXPECT_EQ(people_last_text(), text("TRANSIT_NO_STATION"));
    EXPECT_STREQ(cc.region_ptr->key, "EARTHZ");
    jump_region(&cc, nullptr, "NOWHEREZ");
    EXPECT_STREQ(cc.region_ptr->key, "EARTHZ");
}

// Through the VEGA gate the ship arrives beside VEGAZ's site of the same
// pairing number (its gate back), with the white flash and the reports.
TEST_F(JumpsDemo, AGateJumpArrivesAtThePairedSite)
{
    region* earth = cc.region_ptr;
    region* vega = find("VEGAZ");
    region_load(vega, 1, 1);
    bind_sites(earth);
    bind_sites(vega);
    region_site* gate = &earth->sites[1];
    ASSERT_EQ(gate->type, 4);
    screen_flash_level = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (cc.region_ptr != earth) {
            vec3d p = earth->sites[1].position, aim = p;
            aim.x += 1.0;
            change_region(&cc, &p, &aim, cc.region_ptr, earth);
        }
        jump_region(&cc, gate, nullptr);
        ASSERT_EQ(cc.region_ptr, vega);
        const region_site& back = vega->sites[0];
        ASSERT_EQ(back.value_58, gate->value_58);
        vec3d d;
        vec3d_sub(&d, &cc.position, &back.object->position);
        const double gap = vec3d_length(&d) - back.object->radius - cc.radius;
        EXPECT_GE(gap, 15000.0 - 1.0);
        EXPECT_LT(gap, 30000.0 * 1.23);
    }
    EXPECT_EQ(screen_flash_level, 500);
    EXPECT_EQ(flash_colour & 0xFFFFFF00u, 0xFFFFFF00u) << "white for a gate";
    const std::string quadrant =
        text("TRANSIT_QUAD_PREFIX") + " " + vega->quadrant + " " + text("TRANSIT_QUAD_POSTFIX");
    EXPECT_EQ(people_last_text(), quadrant);
}

// An NPC that reaches the gate it flies to goes through it; a planet site
// reached is not jumped through.
TEST_F(JumpsDemo, AnNpcReachingItsGateJumpsThroughIt)
{
    region* earth = cc.region_ptr;
    bind_sites(earth);
    dynamic* npc = make(earth, "DEMO_FIGHTER", {1000.0, 0.0, 0.0});
    dynamic* planet = static_cast<dynamic*>(earth->sites[0].object);
    npc->order = ORDER_JUMP;
    npc->next_nav = planet;
    dynamic_on_reach(npc, planet);
    EXPECT_EQ(npc->region_ptr, earth);
    dynamic* gate = static_cast<dynamic*>(earth->sites[1].object);
    npc->order = ORDER_JUMP;
    npc->next_nav = gate;
    dynamic_on_reach(npc, gate);
    EXPECT_STREQ(npc->region_ptr->key, "VEGAZ");
    EXPECT_TRUE(region_holds(npc->region_ptr, npc));
}

// Without a site or key the jump goes into "nulspace" with its two texts; a
// flux field of one link leads to the last space region, here the region
// left, which is said.
TEST_F(JumpsDemo, NullSpaceAndAFluxFieldOfOneLink)
{
    const int said = people_said_count();
    jump_region(&cc, nullptr, nullptr);
    EXPECT_STREQ(cc.region_ptr->key, "nulspace");
    EXPECT_EQ(people_said_count(), said + 2);
    EXPECT_EQ(people_last_text(), text("TRANSIT_IN_NULLSPACE2"));

    region* earth = find("EARTHZ");
    vec3d p{0, 0, 0}, aim{1, 0, 0};
    change_region(&cc, &p, &aim, cc.region_ptr, earth);
    region_site& site = earth->sites[2];
    const int16_t type = site.type;
    site.type = 5;   // its one link is SIRIUSZ
    ASSERT_EQ(site.link_count, 1);
    cc.last_space_region = earth;
    jump_region(&cc, &site, nullptr);
    site.type = type;
    EXPECT_EQ(cc.region_ptr, earth);
    EXPECT_EQ(people_last_text(), text("TRANSIT_STILL_IN_OLD_REGION"));
    const int16_t links = site.link_count;
    site.link_count = 0;
    jump_region(&cc, &site, nullptr);
    site.link_count = links;
    EXPECT_EQ(cc.region_ptr, earth) << "a site without links leads nowhere";
}

// A probe's jumps are counted; at its level it is disabled, calls for help
// and halts.
TEST_F(JumpsDemo, AProbeAtItsLevelIsDisabled)
{
    dynamic* probe = make(cc.region_ptr, "FREIGHTER", {1000.0, 0.0, 0.0});
    probe_slot& slot = cc.probes[3];
    slot.object = probe;
    slot.item = 198;
    slot.jumps = 2;
    ASSERT_EQ(probe_item_level(&slot), 4);
    jump_region(probe, nullptr, "VEGAZ");
    EXPECT_EQ(slot.jumps, 3);
    EXPECT_FALSE(probe->dead);
    EXPECT_EQ(people_last_text(), text("VXV82KNO"));
    jump_region(probe, nullptr, "SIRIUSZ");
    EXPECT_EQ(slot.jumps, 4);
    EXPECT_STREQ(probe->region_ptr->key, "SIRIUSZ");
    EXPECT_TRUE(probe->dead) << "disabled";
    EXPECT_GT(probe->sos_timer, 0);
    EXPECT_EQ(probe->tactical, TACTICAL_HALT);
    slot.jumps = 7;
    jump_region(probe, nullptr, "VEGAZ");
    EXPECT_EQ(slot.jumps, 4) << "held at the level";
}

// The station list is the launch bases of the data, by caste and race: the
// access table, the caste match of class 3, the alliance by race relation
// or "MIXED"; a base on a planet (its key without the final 'Z') is none.
TEST_F(JumpsDemo, TheStationListFollowsTheAccessTableAndTheAlliances)
{
    use_station_fixture();
    struct Case {
        int caste, race;
        std::vector<std::string> stations;
    };
    const Case cases[] = {
        {2, 1, {"FLEETCOMHQ"}},   // MILITARY: class 3, its own caste only
        {1, 1, {}},               // INSURGENT: class 3, no station of its caste
        // TRADER: class 1 reaches classes 0, 1, 3, 4
        {13, 1, {"FLEETCOMHQ", "SIRIUS OUTPOST", "VEGA STATION"}},
        {13, 10, {"SIRIUS OUTPOST"}},   // a Gammulan trader: not allied with the Terrans
        {7, 1, {}},                                 // RAIDER: class 2 only
        {0, 1, {}},                                 // EARTHCOM: class 4 only
        {4, 1, {}},                                 // no class
    };
    for (const Case& c : cases) {
        std::vector<std::string> names, keys;
        jump_destination_name(&names, &keys, c.caste, c.race);
        EXPECT_EQ(names, c.stations) << "caste " << c.caste << " race " << c.race;
        ASSERT_EQ(keys.size(), names.size());
        for (const std::string& k : keys) EXPECT_EQ(k.back(), 'Z');
    }
}

// The relocation takes the ship to the one station a Gammulan trader may
// use; a raider has none and is refused, staying where it is.
TEST_F(JumpsDemo, TheRelocationGoesToAPermittedStationOrIsRefused)
{
    use_station_fixture();
    papi->caste = 7;
    transit_jump_menu();
    EXPECT_EQ(people_last_text(), text("TRANSIT_NO_STATION"));
    EXPECT_STREQ(cc.region_ptr->key, "EARTHZ");

    papi->caste = 13;
    papi->race = 10;
    transit_jump_menu();
    EXPECT_STREQ(cc.region_ptr->key, "SIRIUSZ");
    EXPECT_EQ(papi->launch_base, "SIRIUS OUTPOST");
    EXPECT_EQ(papi->start_region, "SIRIUSZ");
    EXPECT_STREQ(dock_station_name, "SIRIUS OUTPOST");
    EXPECT_EQ(papi->current_craft_kind, 0);
    EXPECT_EQ(active_screen, 5) << "the station's screens open";
    EXPECT_EQ(return_screen, SCREEN_FLIGHT);
}

// After an instant-action start the launch is watched from outside; once
// that is over, within 6 s, an NPC fighter of EARTHZ runs its craft AI
// again (its search turns into an order).
uint32_t g_clock = 1;
TEST_F(JumpsDemo, AfterTheStartAnNpcRunsItsAiWithinSixSeconds)
{
    restart();
    restart_launch_from_station();
    ASSERT_EQ(transit_state, 2);
    dynamic* fighter = make(cc.region_ptr, "DEMO_FIGHTER", {cc.position.x + 5000.0, cc.position.y, cc.position.z});
    fighter->slot_index = -1;
    fighter->order = ORDER_NONE;
    fighter->tactical = TACTICAL_TARGET_SEARCH;
    craft_ai(fighter);
    EXPECT_EQ(fighter->order, ORDER_NONE) << "held while the launch is watched";
    g_clock = mm_time_ms();
    mm_clock_inject([] { return g_clock; });
    host_sleep_inject([](uint32_t ms) { g_clock += ms; });
    int32_t elapsed = 0;
    while (transit_state != 0 && elapsed < 6000) {
        g_clock += 100;
        main_loop_pass();
        elapsed += frame_ms;
    }
    EXPECT_EQ(transit_state, 0);
    EXPECT_LE(elapsed, 6000);
    craft_ai(fighter);
    EXPECT_NE(fighter->order, ORDER_NONE);
}

// Ctrl+F4 (debug or cheats) rings the ship with fourteen cargo pods;
// Ctrl+Alt+F4 removes every object of the thirteen definitions from the
// pod's on, whoever made them.
TEST_F(JumpsDemo, TheCargoPodKeysRingTheShipWithPodsAndClearThemAgain)
{
    constexpr int32_t CTRL_F4 = 462, CTRL_ALT_F4 = 662;
    const int pod = objdef_find_model("CARGO1.3D");
    ASSERT_GE(pod, 0);
    region* here = cc.region_ptr;
    auto in_range = [pod](const object_header* h) { return h->def_index >= pod && h->def_index < pod + 13; };
    auto count = [&](bool range) {
        int n = 0;
        for (object_header* h = here->objects; h; h = h->next)
            if (static_cast<dynamic*>(h)->presence == PRESENCE_IN_WORLD && in_range(h) == range) ++n;
        return n;
    };
    const int before = count(true), others = count(false);
    press(CTRL_F4);   // neither debug log nor cheats: nothing
    EXPECT_EQ(count(true), before);
    opt_cheats = 1;
    press(CTRL_F4);
    EXPECT_EQ(count(true), before + 14);
    int pods = 0;
    for (object_header* h = here->objects; h; h = h->next) {
        dynamic* d = static_cast<dynamic*>(h);
        if (h->def_index != pod || d->ident_progress != 0x7FFFFFFF || d->race != 1) continue;
        vec3d off;
        vec3d_sub(&off, &d->position, &cc.position);
        EXPECT_GE(vec3d_length(&off), 131071.0 - 1.0);
        EXPECT_LE(vec3d_length(&off), 262143.0 + 1.0);
        ++pods;
    }
    EXPECT_GE(pods, 14);
    press(CTRL_ALT_F4);
    EXPECT_EQ(count(true), 0);
    EXPECT_EQ(count(false), others);
    opt_cheats = 0;
}

}  // namespace
