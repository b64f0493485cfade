// The player's craft between the command ship and the world, in the demo
// world built in-process: fighter 1 launches at its bay offset, flies back,
// holds over the flight deck and docks; the dock command's answers for the
// headquarters, a station and targets that cannot be docked with; the
// launch and landing refusals of the asset manager; the holding times; the
// evacuation pod; switching craft; a region change with a towed craft.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/models/model_instance.h"
#include "platform/resource.h"
#include "player_assets/crew_officers.h"
#include "player_assets/crewmember.h"
#include "tests/player_assets/crew_fixture.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_crew.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/hud/info.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/class.h"
#include "vxflight/world/connect.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_inventory.h"
#include "vxflight/people/people.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/shell/worldframe.h"

namespace {

std::vector<std::string> g_voices;

class TransitWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        keep_relation_tables(kept_);   // the restart fills them
        demo_archive::open(dir_, cwd_, saved_papi_);
        if (HasFatalFailure()) return;
        saved_log_ = DebugLog;
        DebugLog = nullptr;   // the range check passes at once with the log open
        saved_hooks_ = main_loop_hooks;
        g_voices.clear();
        main_loop_hooks.sound_queue_voice = [](const char* wav, int) { g_voices.push_back(wav); };
        restart();
        info_tally_crew_aboard();   // the main loop tallies the crew aboard every frame
        frame_ms = 100;
        ASSERT_EQ(player_object, &cc());
        view_state = 0;
    }
    void TearDown() override
    {
        for (dynamic* d : made_) {
            if (d->region_ptr) region_remove_object(d->region_ptr, d, 0);
            dynamic_free(d, 0);
            delete d;
        }
        restart_flush();
        main_loop_hooks = saved_hooks_;
        DebugLog = saved_log_;
        selected_dock_object = nullptr;
        view_state = -1;
        external_view_on = 0;
        restart_hooks = {load_game};
        demo_archive::close(cwd_, saved_papi_);
        kept_.restore();
    }

    static craft_slot& cc() { return craft_slots[SLOT_COMMAND_CRAFT]; }

    // Seats the crew member of a pilot code (PAPI_CREW_COMMANDER the player,
    // PAPI_CREW_NONE nobody) as the pilot of fighter `index`, clears the
    // fighter of any other, and tallies the crew aboard.
    static void seat_fighter_pilot(int index, int code)
    {
        for (CrewMember* m : papi->crew)
            if (m && (m->GetLocationId() == CREW_AT_FIGHTER_1 + index ||
                      m->GetAssignment() == CREW_PILOT_FC1 + index)) {
                if (ShipLocation* at = m->GetLocation()) at->RemoveOccupant(m);
                m->location_id = 3;
                m->assignment = CREW_ON_STATION;
                m->previous_assignment = m->older_assignment = CREW_UNSET;
            }
        const int slot = papi_crew_slot_of_code(code);
        if (slot >= 0) {
            if (!papi->crew[slot]) papi->crew[slot] = new TestCrew;
            CrewMember* m = papi->crew[slot];
            if (ShipLocation* at = m->GetLocation()) at->RemoveOccupant(m);
            m->location_id = static_cast<int16_t>(CREW_AT_FIGHTER_1 + index);
            m->assignment = static_cast<int16_t>(CREW_PILOT_FC1 + index);
        }
        info_tally_crew_aboard();
    }
    static craft_slot& fighter1() { return craft_slots[SLOT_FIRST_FIGHTER]; }
    // Every bay position of the class taken: a fighter finds no free bay.
    static void fill_fighter_bays()
    {
        for (int b = 0; b < papi_fighter_count(papi); ++b) papi->fighter_bays[b] = 15;
    }
    // The bay position holding the fighter, -1 none.
    static int bay_of(int fighter)
    {
        for (int b = 0; b < 16; ++b)
            if (papi->fighter_bays[b] == fighter) return b;
        return -1;
    }

    // An object of a class beside the command ship, along its first axis.
    dynamic* make(const char* class_name, double distance, const char* call_sign = nullptr)
    {
        const object_class* cls = object_class_find(class_name);
        dynamic* d = new dynamic;
        dynamic_init(d, cc().region_ptr, cls->def_index, nullptr, 0);
        vec3d p = cc().position;
        p.x += distance;
        vec3d aim = p;
        aim.x += 1000.0;
        dynamic_place_facing(d, &p, &aim);
        d->race = cc().race;
        d->caste = cc().caste;
        if (call_sign) {
            d->call_sign = static_cast<char*>(std::malloc(std::strlen(call_sign) + 1));
            std::strcpy(d->call_sign, call_sign);
        }
        region_add_object(cc().region_ptr, d, nullptr);
        made_.push_back(d);
        return d;
    }

    // Runs the per-frame check until the fighter's hold timer ends (at most
    // `limit` ms); the time it took.
    int32_t hold_until_clear(craft_slot& s, int32_t limit)
    {
        int32_t t = 0;
        while (s.deck_hold_timer != 0 && s.launch_state != LAUNCH_ABOARD && t < limit) {
            fighter_slots_check();
            t += frame_ms;
        }
        return t;
    }

    testenv::TempDir dir_{"TransitWorld"};
    char cwd_[4096] = {};
    PlayerAssets* saved_papi_ = nullptr;
    std::FILE* saved_log_ = nullptr;
    MainLoopHooks saved_hooks_{};
    std::vector<dynamic*> made_;
    testenv::KeptGlobals kept_;
};

// The whole round: switch to fighter 1 from the command ship, fly it out
// and back, hold over a damaged flight deck, dock once the hold is over.
TEST_F(TransitWorld, FighterOneLaunchesFliesHoldsAndDocks)
{
    craft_slot& f = fighter1();
    ASSERT_EQ(f.launch_state, LAUNCH_ABOARD);
    seat_fighter_pilot(0, PAPI_CREW_COMMANDER);   // the player flies it
    player_switch_craft(SLOT_FIRST_FIGHTER);

    // Launched into the ship's region, behind it and to its side, in the
    // ship's axes.
    ASSERT_EQ(player_object, &f);
    EXPECT_EQ(f.launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(view_state, 6);
    EXPECT_EQ(f.region_ptr, cc().region_ptr);
    EXPECT_TRUE(region_holds(f.region_ptr, &f));
    EXPECT_EQ(papi->current_craft_kind, 1);
    EXPECT_EQ(papi->current_craft_number, 0);
    EXPECT_STREQ(objdef_model_file(f.def_index), "demo_fighter.3d");
    const mat3f& m = cc().orientation.rotation;
    const double ox = -1280.00006, oy = 640.00003;
    EXPECT_DOUBLE_EQ(f.position.x, cc().position.x + m[0] * ox + m[1] * oy);
    EXPECT_DOUBLE_EQ(f.position.y, cc().position.y + m[3] * ox + m[4] * oy);
    EXPECT_DOUBLE_EQ(f.position.z, cc().position.z + m[6] * ox + m[7] * oy);
    EXPECT_EQ(f.fuel, 100000000);
    EXPECT_EQ(f.hull, f.hull_max);
    EXPECT_EQ(f.fixed_id, FIXED_ID_FIGHTER);
    EXPECT_EQ(f.owner, &cc());
    EXPECT_EQ(f.radar_mode, 2);
    EXPECT_EQ(f.radar_filter & (0x7u << 10), 1u << 12);
    EXPECT_EQ(f.stance, 2) << "the commander flies it alone: (50 x 4 + 281) / 181";
    EXPECT_EQ(f.right_display, 1);
    EXPECT_EQ(f.condition, 100);
    EXPECT_EQ(papi_craft_state(1, 0), PAPI_CRAFT_DEPLOYED) << "the asset manager launched it";
    EXPECT_EQ(bay_of(0), -1) << "its bay position is free";

    // Out of range of the ship: the dock command refuses.
    f.selected_target = &cc();
    f.position.x += 100000.0;
    const int said = people_said_count();
    dock_command(&f);
    EXPECT_STREQ(people_last_text(), "TRANSIT_DOCK_RANGE_EXCEEDED");
    EXPECT_EQ(people_said_count(), said + 1);
    EXPECT_EQ(f.launch_state, LAUNCH_IN_WORLD);

    // Fly back in 100 frames to a point 200 units beside the ship.
    vec3d beside = cc().position, back;
    beside.y += 200.0;
    vec3d_sub(&back, &beside, &f.position);
    vec3d_scale(&f.velocity, &back, 1.0f / 10.0f);   // per second, 100 ms frames
    for (int i = 0; i < 100; ++i) {
        vec3d step;
        vec3d_scale(&step, &f.velocity, frame_ms / 1000.0f);
        vec3d_add_to(&f.position, &step);
    }
    vec3d gap;
    vec3d_sub(&gap, &f.position, &cc().position);
    ASSERT_LT(vec3d_length(&gap), 500.0f + f.radius + cc().radius);

    // A damaged bay (integrity 40) holds the fighter for 1,800,000 ms.
    papi->ship_systems[34].integrity = 40;
    dock_command(&f);
    EXPECT_STREQ(people_last_text(), "FC-1 TRANSIT_HOLD_PATTERN");
    EXPECT_EQ(f.deck_hold_timer, 1800000);
    EXPECT_EQ(f.launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(papi_craft_state(1, 0), PAPI_CRAFT_DEPLOYED) << "no docking while it holds";

    // The bay is repaired meanwhile; when the hold is over the fighter docks.
    // An able combat officer sends flight engineers to ready it.
    papi->ship_systems[34].integrity = 100;
    papi_crew_slot(papi, PAPI_COMBAT_OFFICER)->skill_rating = 50;
    f.fuel = 73000000;
    const int32_t held = hold_until_clear(f, 2000000);
    EXPECT_EQ(held, 1800000);
    EXPECT_EQ(f.launch_state, LAUNCH_ABOARD);
    EXPECT_FALSE(region_holds(cc().region_ptr, &f));
    EXPECT_EQ(bay_of(0), 0) << "the asset manager gave it its bay position";
    EXPECT_EQ(papi_craft_state(1, 0), CRAFT_READYING);
    EXPECT_EQ(papi_craft_record_fuel(1, 0), 73);
    EXPECT_EQ(player_object, &cc());
    EXPECT_EQ(view_state, 0);
    ASSERT_EQ(g_voices.size(), 1u);
    EXPECT_EQ(g_voices[0], "VXV14.WAV");

    // Not ready yet: it stays aboard.
    player_switch_craft(SLOT_FIRST_FIGHTER);
    EXPECT_EQ(f.launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(player_object, &cc());
    EXPECT_STREQ(people_last_text(), "FC-1 (DEMO FIGHTER) TRANSIT_LAUNCH_NOT_READY");

    // Readied, it can be launched again, but not twice.
    for (int tick = 0; tick < 100 && papi_craft_state(1, 0) == CRAFT_READYING; ++tick) papi_fighter_tick(0);
    ASSERT_EQ(papi_craft_state(1, 0), PAPI_CRAFT_READY);
    // Docking put the commander back on station: seated again to fly it.
    EXPECT_EQ(papi_fighter_pilot(0), PAPI_CREW_NONE);
    seat_fighter_pilot(0, PAPI_CREW_COMMANDER);
    player_switch_craft(SLOT_FIRST_FIGHTER);
    EXPECT_EQ(f.launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(player_object, &f);
    EXPECT_EQ(launch_craft(&f, &cc(), nullptr), nullptr);
    int linked = 0;
    for (object_header* h = f.region_ptr->objects; h; h = h->next) linked += h == &f;
    EXPECT_EQ(linked, 1);
}

// The dock command from the command ship by target.
TEST_F(TransitWorld, DockCommandAnswersByTarget)
{
    dynamic* hq_near = make("HQ_STATION", 400.0, "FLEETCOMHQ");
    dynamic* hq_far = make("HQ_STATION", 90000.0, "FLEETCOMHQ");
    dynamic* outpost = make("TRADE_STATION", 300.0);
    dynamic* freighter = make("FREIGHTER", 300.0);
    dynamic* raider_base = make("RAIDER_BASE", 300.0);
    struct Case {
        const char* name;
        dynamic* target;
        const char* text;
        const char* station;
        int screen;
    };
    const Case cases[] = {
        {"no target", nullptr, "VXV81KFO", "", -1},
        {"headquarters in range", hq_near, "TRANSIT_GHQ_DOCK_VX", "FLEETCOMHQ", 1},
        {"headquarters out of range", hq_far, "TRANSIT_DOCK_RANGE_EXCEEDED", "", -1},
        {"station with a docking name", outpost, nullptr, "SIRIUS OUTPOST", 5},
        {"craft without a docking name", freighter, "TRANSIT_INVALID_DOCK_TARGET", "", -1},
        {"station without a docking name", raider_base, "TRANSIT_INVALID_DOCK_TARGET", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dock_station_name[0] = 0;
        active_screen = -1;
        cc().selected_target = c.target;
        const int said = people_said_count();
        dock_command(&cc());
        if (c.text) {
            EXPECT_STREQ(people_last_text(), c.text);
        } else {
            EXPECT_EQ(people_said_count(), said);
        }
        EXPECT_STREQ(dock_station_name, c.station);
        EXPECT_EQ(active_screen, c.screen);
    }
    EXPECT_EQ(transit_target_label(hq_near), DOCK_LABEL_HEADQUARTERS);
    EXPECT_EQ(transit_target_label(outpost), DOCK_LABEL_STATION);
    EXPECT_EQ(transit_target_label(&cc()), DOCK_LABEL_COMMAND_CRAFT);
    EXPECT_EQ(transit_target_label(freighter), DOCK_LABEL_NONE);

    // Cloaked, the ship may not dock.
    cc().selected_target = hq_near;
    cc().cloak_state = CLOAK_ON;
    dock_command(&cc());
    EXPECT_STREQ(people_last_text(), "TRANSIT_DOCK_CLOAKED");
    cc().cloak_state = CLOAK_OFF;

    // A hostile headquarters is no dock target.
    hq_near->race = 10;
    hq_near->caste = 7;
    dock_command(&cc());
    EXPECT_STREQ(people_last_text(), "TRANSIT_INVALID_DOCK_TARGET");
}

// The range is 500 plus both radii; the debug log lets every range pass.
TEST_F(TransitWorld, DockRangeIsFiveHundredPlusBothRadii)
{
    dynamic* hq = make("HQ_STATION", 0.0, "FLEETCOMHQ");
    const double reach = 500.0 + cc().radius + hq->radius;
    hq->position.x = cc().position.x + reach;
    cc().selected_target = hq;
    EXPECT_TRUE(transit_dock_range_check());
    hq->position.x = cc().position.x + reach + 0.01;
    EXPECT_FALSE(transit_dock_range_check());
    EXPECT_STREQ(people_last_text(), "TRANSIT_DOCK_RANGE_EXCEEDED");
    std::FILE* log = std::tmpfile();
    DebugLog = log;
    EXPECT_TRUE(transit_dock_range_check());
    DebugLog = nullptr;
    std::fclose(log);
}

// The launch refusals of the records and of the asset manager's launch,
// with their texts; a refusal leaves the craft aboard.
TEST_F(TransitWorld, LaunchRefusalsByRecord)
{
    enum Ship { WHOLE, DECK_DESTROYED, NO_LAUNCH_POWER, SHUTTLE_CREWED };
    struct Case {
        const char* name;
        int slot;
        int16_t state;
        uint8_t pilot;
        Ship ship;
        const char* text;   // null: refused without a word
        bool launched;
    };
    const Case cases[] = {
        {"fighter not ready", 1, PAPI_CRAFT_NONE, PAPI_CREW_COMMANDER, WHOLE, "FC-1 (DEMO FIGHTER) TRANSIT_LAUNCH_NOT_READY", false},
        {"fighter stolen", 2, PAPI_CRAFT_STOLEN, 0, WHOLE, "FC-2 (DEMO FIGHTER) TRANSIT_LAUNCH_NOT_READY", false},
        {"ready fighter without crew", 1, PAPI_CRAFT_READY, PAPI_CREW_NONE, WHOLE, nullptr, false},
        {"ready fighter over a destroyed flight deck", 1, PAPI_CRAFT_READY, 0, DECK_DESTROYED, "PAPI_FLIGHTDECKDAMAGED", false},
        {"ready fighter, launch control without power", 1, PAPI_CRAFT_READY, 0, NO_LAUNCH_POWER, "PAPI_LCNEEDPOWER", false},
        {"deployed fighter without crew", 1, PAPI_CRAFT_DEPLOYED, PAPI_CREW_NONE, WHOLE, nullptr, true},
        {"ready fighter with its pilot", 2, PAPI_CRAFT_READY, 0, WHOLE, nullptr, true},
        {"shuttle not ready", 17, PAPI_CRAFT_NONE, 0, SHUTTLE_CREWED, "SC-1 TRANSIT_LAUNCH_NOT_READY", false},
        {"ready shuttle with nobody aboard", 17, PAPI_CRAFT_READY, 0, WHOLE, "SHUTTLE 1 PAPI_SCNOCREW", false},
        {"ready shuttle", 17, PAPI_CRAFT_READY, 0, SHUTTLE_CREWED, nullptr, true},
        {"other craft not ready", 33, PAPI_CRAFT_NONE, 0, WHOLE, "OV-1 TRANSIT_LAUNCH_NOT_READY", false},
        {"ready other craft", 33, PAPI_CRAFT_READY, 0, WHOLE, nullptr, true},
    };
    // A marine at the shuttle's seat, aboard it or in quarters.
    TestCrew* marine = new TestCrew;
    replace_crew(papi->crew[PAPI_CREW_SLOTS - 1], marine);
    marine->assignment = CREW_SHUTTLE_POST_1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        craft_slot& s = craft_slots[c.slot];
        const int group = craft_slot_group(c.slot), index = craft_slot_group_index(c.slot);
        papi_craft_state(group, index) = c.state;
        if (group == 1) seat_fighter_pilot(index, c.pilot);
        papi->ship_systems[55].integrity = c.ship == DECK_DESTROYED ? 0 : 100;
        papi->values[14] = c.ship == NO_LAUNCH_POWER ? 0 : 5;
        marine->location_id = c.ship == SHUTTLE_CREWED ? CREW_AT_SHUTTLE_1 : 9;
        const int said = people_said_count();
        dynamic* out = launch_craft(&s, &cc(), nullptr);
        EXPECT_EQ(out != nullptr, c.launched);
        EXPECT_EQ(s.launch_state, c.launched ? LAUNCH_IN_WORLD : LAUNCH_ABOARD);
        if (c.text) {
            EXPECT_EQ(people_said_count(), said + 1);
            EXPECT_STREQ(people_last_text(), c.text);
        } else {
            EXPECT_EQ(people_said_count(), said);
        }
        if (c.launched || c.state == PAPI_CRAFT_READY) {
            EXPECT_EQ(papi_craft_state(group, index), c.launched ? PAPI_CRAFT_DEPLOYED : PAPI_CRAFT_READY)
                << "the record is DEPLOYED only when the craft left";
        }
        EXPECT_EQ(player_object, &cc()) << "no pilot of these is the commander";
        if (out) {
            region_remove_object(s.region_ptr, &s, 0);
            dynamic_free(&s, 1);
            s.launch_state = LAUNCH_ABOARD;
        }
    }
}

// The shuttle's launch step: the asset manager's refusal is spoken and the
// shuttle stays aboard and READY; crewed, it leaves and its record is
// DEPLOYED; a record not READY is not launched at all.
TEST_F(TransitWorld, ShuttleLaunchTickGoesThroughTheAssetManager)
{
    craft_slot& sc = craft_slots[SLOT_FIRST_SHUTTLE];
    int said = people_said_count();
    shuttle_launch_tick(0);
    EXPECT_EQ(people_said_count(), said + 1);
    EXPECT_STREQ(people_last_text(), "SHUTTLE 1 PAPI_SCNOCREW");
    EXPECT_EQ(sc.launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(papi_craft_state(2, 0), PAPI_CRAFT_READY);

    TestCrew* marine = new TestCrew;
    replace_crew(papi->crew[PAPI_CREW_SLOTS - 1], marine);
    marine->assignment = CREW_SHUTTLE_POST_1;
    marine->location_id = CREW_AT_SHUTTLE_1;
    shuttle_launch_tick(0);
    EXPECT_EQ(sc.launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(papi_craft_state(2, 0), PAPI_CRAFT_DEPLOYED);
    EXPECT_TRUE(region_holds(cc().region_ptr, &sc));
    region_remove_object(sc.region_ptr, &sc, 0);
    dynamic_free(&sc, 1);
    sc.launch_state = LAUNCH_ABOARD;

    said = people_said_count();
    shuttle_launch_tick(0);
    EXPECT_EQ(people_said_count(), said) << "DEPLOYED: the step does nothing";
    EXPECT_EQ(sc.launch_state, LAUNCH_ABOARD);
}

// A carrier in the null space launches nothing and says nothing; a stolen
// fighter launched there is destroyed at once.
TEST_F(TransitWorld, HyperspaceLaunches)
{
    region* ns = region_find("nulspace");
    region* home = cc().region_ptr;
    cc().region_ptr = ns;
    const int said = people_said_count();
    EXPECT_EQ(launch_craft(&fighter1(), &cc(), nullptr), nullptr);
    EXPECT_EQ(people_said_count(), said);

    craft_slot& f2 = craft_slots[2];
    f2.launch_state = LAUNCH_STOLEN_WAITING;
    fighter_launch_tick(1);
    EXPECT_STREQ(dynamic_last_kill_reason, "Launch in Hyperspace");
    EXPECT_EQ(f2.owner, nullptr);
    EXPECT_EQ(player_object, &cc()) << "a stolen craft is never the player's";
    if (f2.region_ptr) region_remove_object(f2.region_ptr, &f2, 0);
    dynamic_free(&f2, 1);
    f2.launch_state = LAUNCH_ABOARD;
    cc().region_ptr = home;
}

// Stolen craft leave on their own with the thieves' side, fighters and
// shuttles alike; the controlled craft stays the ship.
TEST_F(TransitWorld, StolenCraftLeaveForTheThievesBase)
{
    for (int slot : {2, SLOT_FIRST_SHUTTLE}) {
        SCOPED_TRACE(slot);
        craft_slot& s = craft_slots[slot];
        s.launch_state = LAUNCH_STOLEN_WAITING;
        if (slot == SLOT_FIRST_SHUTTLE) shuttle_launch_tick(0);
        else fighter_launch_tick(1);
        EXPECT_EQ(s.launch_state, LAUNCH_STOLEN_FLYING);
        // Its owner is the nearest base of its new side, never the ship.
        EXPECT_NE(s.owner, &cc());
        EXPECT_TRUE(region_holds(cc().region_ptr, &s));
        EXPECT_EQ(player_object, &cc());
        // At the thieves' base the craft is gone for good.
        EXPECT_TRUE(transit_dock_complete(make("RAIDER_BASE", 50000.0), &s));
        EXPECT_EQ(s.launch_state, LAUNCH_ABOARD);
        EXPECT_FALSE(region_holds(cc().region_ptr, &s));
        EXPECT_EQ(papi_craft_state(craft_slot_group(slot), craft_slot_group_index(slot)), PAPI_CRAFT_DESTROYED);
    }
}

// Holding times over the flight deck: low launch power, a damaged bay of
// the fighter or the deck compartment 55.
TEST_F(TransitWorld, HoldingTimes)
{
    struct Case {
        int power, bay, deck;
        int32_t hold;
    };
    const Case cases[] = {
        {5, 100, 100, 0},       {5, 40, 100, 1800000}, {4, 40, 100, 1830000},
        {4, 100, 100, 30000},   {5, 100, 40, 1800000}, {5, 0, 100, 3000000},
    };
    player_switch_craft(SLOT_FIRST_FIGHTER);
    craft_slot& f = fighter1();
    ASSERT_EQ(f.launch_state, LAUNCH_IN_WORLD);
    fill_fighter_bays();   // keep it out
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hold);
        papi->values[14] = static_cast<int16_t>(c.power);
        papi->ship_systems[34].integrity = static_cast<int8_t>(c.bay);
        papi->ship_systems[55].integrity = static_cast<int8_t>(c.deck);
        f.deck_hold_timer = 0;
        transit_hold_pattern(SLOT_FIRST_FIGHTER);
        EXPECT_EQ(f.deck_hold_timer, c.hold);
        if (c.hold) {
            EXPECT_STREQ(people_last_text(), "FC-1 TRANSIT_HOLD_PATTERN");
        } else {
            EXPECT_STREQ(people_last_text(), "PAPI_NOFCBAY") << "no hold: the docking was asked for";
        }
    }
}

// A shuttle flies when the commander is at its location; over a damaged
// deck it is waved off without a hold timer (only fighters' timers run) and
// docks when it asks again over a whole deck.
TEST_F(TransitWorld, ShuttleIsWavedOffADamagedDeckAndDocksLater)
{
    static ShipLocation at_shuttle(75);
    if (!papi->crew[0]) papi->crew[0] = new TestCrew;
    papi->crew[0]->location = &at_shuttle;
    papi->crew[0]->location_id = CREW_AT_SHUTTLE_1;
    papi->crew[0]->assignment = CREW_SHUTTLE_POST_1;   // the commander crews it
    player_switch_craft(SLOT_FIRST_SHUTTLE);
    craft_slot& sc = craft_slots[SLOT_FIRST_SHUTTLE];
    ASSERT_EQ(player_object, &sc);
    EXPECT_EQ(view_state, 12);
    EXPECT_STREQ(objdef_model_file(sc.def_index), "demo_shuttle.3d");
    EXPECT_EQ(sc.fixed_id, FIXED_ID_SHUTTLE);
    EXPECT_EQ(papi_craft_state(2, 0), PAPI_CRAFT_DEPLOYED);

    sc.position = cc().position;
    sc.position.z += 100.0;
    sc.selected_target = &cc();
    papi->ship_systems[55].integrity = 40;
    dock_command(&sc);
    EXPECT_STREQ(people_last_text(), "SC-1 TRANSIT_HOLD_PATTERN");
    EXPECT_EQ(sc.deck_hold_timer, 0);
    EXPECT_EQ(sc.launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(papi_craft_state(2, 0), PAPI_CRAFT_DEPLOYED);

    papi->ship_systems[55].integrity = 100;
    dock_command(&sc);
    EXPECT_EQ(sc.launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(papi_craft_state(2, 0), PAPI_CRAFT_READY) << "the asset manager took it back";
    EXPECT_EQ(player_object, &cc());
    EXPECT_EQ(papi->current_craft_kind, 0) << "the commander was aboard";
    papi->crew[0]->location = nullptr;
}

// Landing: the asset manager's refusal leaves the fighter escorting its
// carrier; a pod is taken aboard without a bay; a craft aboard is not docked.
TEST_F(TransitWorld, LandingRefusalsAndTheEvacuationPod)
{
    player_switch_craft(SLOT_FIRST_FIGHTER);
    craft_slot& f = fighter1();
    ASSERT_EQ(f.launch_state, LAUNCH_IN_WORLD);

    fill_fighter_bays();
    EXPECT_FALSE(transit_dock_complete(&cc(), &f));
    EXPECT_STREQ(people_last_text(), "PAPI_NOFCBAY");
    EXPECT_EQ(f.order, ORDER_ESCORT);
    EXPECT_EQ(f.tactical, TACTICAL_PURSUE);
    EXPECT_EQ(f.wing_leader, &cc());
    EXPECT_EQ(f.launch_state, LAUNCH_IN_WORLD);
    EXPECT_EQ(papi_craft_state(1, 0), PAPI_CRAFT_DEPLOYED);

    f.launch_state = LAUNCH_POD_OUT;
    EXPECT_TRUE(transit_dock_complete(&cc(), &f));
    EXPECT_STREQ(people_last_text(), "VXV92AMO");
    EXPECT_EQ(papi_craft_state(1, 0), PAPI_CRAFT_DESTROYED) << "the pod is back, the fighter lost";
    EXPECT_EQ(bay_of(0), -1) << "the pod needs no bay";
    EXPECT_EQ(f.launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(player_object, &cc());

    const int said = people_said_count();
    EXPECT_FALSE(transit_dock_complete(&cc(), &f)) << "aboard already";
    EXPECT_EQ(people_said_count(), said);
}

// Switching: an other craft standing in space cannot be taken, nor a
// stolen craft; the command ship is taken back from a fighter.
TEST_F(TransitWorld, SwitchingCraft)
{
    craft_slot& rover = craft_slots[SLOT_FIRST_OTHER_CRAFT];
    ASSERT_NE(launch_craft(&rover, &cc(), nullptr), nullptr);
    player_switch_craft(SLOT_FIRST_OTHER_CRAFT);
    EXPECT_EQ(player_object, &cc());

    craft_slot& f2 = craft_slots[2];
    f2.launch_state = LAUNCH_STOLEN_FLYING;
    player_switch_craft(2);
    EXPECT_EQ(player_object, &cc());
    f2.launch_state = LAUNCH_ABOARD;

    seat_fighter_pilot(0, PAPI_CREW_COMMANDER);
    player_switch_craft(SLOT_FIRST_FIGHTER);
    EXPECT_EQ(player_object, &fighter1());
    player_switch_craft(SLOT_COMMAND_CRAFT);
    EXPECT_EQ(player_object, &cc());
    EXPECT_EQ(view_state, 0);
    player_switch_craft(SLOT_FIRST_FIGHTER);
    EXPECT_EQ(player_object, &fighter1()) << "in the world already";
    EXPECT_EQ(view_state, 6);
}

// The player on foot leaves the ship in space below it and boards it again.
TEST_F(TransitWorld, PersonLeavesAndBoardsTheShip)
{
    craft_slot& me = craft_slots[SLOT_ON_FOOT];
    ASSERT_NE(launch_craft(&me, &cc(), nullptr), nullptr);
    ASSERT_EQ(player_object, &me);
    EXPECT_EQ(view_state, 24);
    EXPECT_STREQ(objdef_model_file(me.def_index), "MARINE_SFORCE.3D");
    EXPECT_EQ(me.crew_index, 0);
    EXPECT_EQ(me.fixed_id, 4098);
    const mat3f& m = cc().orientation.rotation;
    // The ship's radius is its model's: the float axis times it is rounded.
    EXPECT_NEAR(me.position.x, cc().position.x + m[1] * -cc().radius, 1e-3);
    EXPECT_NEAR(me.position.y, cc().position.y + m[4] * -cc().radius, 1e-3);

    // On foot the reach is 1 plus both radii.
    me.selected_target = &cc();
    me.position = cc().position;
    me.position.x += 1.0 + me.radius + cc().radius + 0.5;
    EXPECT_FALSE(transit_dock_range_check());
    EXPECT_STREQ(people_last_text(), "TRANSIT_FP_DOCK_RANGE_EXCEEDED");
    me.position.x -= 1.0;
    EXPECT_TRUE(transit_dock_range_check());
    // Boarding the ship needs no range or cloak check.
    me.position.x += 5000.0;
    dock_command(&me);
    EXPECT_EQ(me.launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(player_object, &cc());
    EXPECT_EQ(view_state, 0);
    EXPECT_EQ(papi->current_craft_kind, 0);
}

// Leaving the ship, the person's character plays on the person's own
// model, its gear hung there; aboard, the ship's character keeps that body, and leaving again
// the person takes it back with the character. Flushing the world then
// deletes each once (the address check sees a body left behind).
TEST_F(TransitWorld, TheCharacterKeepsItsBodyAboardAndOnFootAgain)
{
    craft_slot& me = craft_slots[SLOT_ON_FOOT];
    ASSERT_NE(player_exit_craft(cc().region_ptr, 0), nullptr);
    FpCharacter* fp = me.fp_character;
    ASSERT_NE(fp, nullptr);
    ModelInstance* body = me.model;
    ASSERT_NE(body, nullptr) << "the set-up makes the person's model";
    EXPECT_EQ(fp->body_model, body);
    fp->items[296] = 1;   // a jetpack, which hangs on the body's back
    fp->UpdateAttachments();
    ModelInstance* jetpack = fp->slot_models[29][1];
    ASSERT_NE(jetpack, nullptr);
    EXPECT_EQ(jetpack->GetRoot(), body);

    me.selected_target = &cc();
    dock_command(&me);
    ASSERT_EQ(me.launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(cc().fp_character, fp);
    EXPECT_EQ(fp->body_model, body);
    EXPECT_EQ(me.model, nullptr) << "the ship's character holds the body";

    ASSERT_NE(launch_craft(&me, &cc(), nullptr), nullptr);
    EXPECT_EQ(me.fp_character, fp);
    EXPECT_EQ(cc().fp_character, nullptr);
    EXPECT_EQ(me.model, body) << "the person's model is the character's body";
    EXPECT_EQ(jetpack->GetRoot(), body);
}

// The ship recovers one of its craft that it tows; towing nothing fails.
TEST_F(TransitWorld, RecoveryOfATowedCraft)
{
    transit_recover();
    EXPECT_STREQ(people_last_text(), "TRANSIT_RECOVERY_FAILED");
    seat_fighter_pilot(1, 0);   // pilot 0, not the commander
    craft_slot& f2 = craft_slots[2];
    ASSERT_NE(launch_craft(&f2, &cc(), nullptr), nullptr);
    ASSERT_EQ(player_object, &cc());
    cc().tractor_target = &f2;
    transit_recover();
    EXPECT_EQ(f2.launch_state, LAUNCH_ABOARD);
    EXPECT_EQ(bay_of(1), 1) << "docked at its bay position";
    EXPECT_NE(papi_craft_state(1, 1), PAPI_CRAFT_DEPLOYED);
    EXPECT_FALSE(region_holds(cc().region_ptr, &f2));
    cc().tractor_target = nullptr;
}

// A station of another side that may be captured is asked about after the
// docking; the answer yes takes it over and the screens open.
TEST_F(TransitWorld, CaptureQuestionAfterDocking)
{
    dynamic* hq = make("HQ_STATION", 300.0, "FLEETCOMHQ");
    hq->race = 10;
    hq->caste = 7;
    hq->damage_flags |= 1u;
    cc().selected_target = hq;
    active_screen = -1;
    dock_command(&cc());
    EXPECT_STREQ(people_last_text(), "TRANSIT_CAPTURE?");
    EXPECT_EQ(people_last_priority(), 14);
    EXPECT_EQ(selected_dock_object, hq);
    EXPECT_EQ(active_screen, -1) << "the screens wait for the answer";
    transit_capture(1);
    EXPECT_EQ(hq->race, cc().race);
    EXPECT_EQ(hq->damage_timer, 600000);
    EXPECT_EQ(active_screen, 1);
    EXPECT_STREQ(dock_station_name, "FLEETCOMHQ");
}

// The launched fighter's stance from its pilots' ratings (skill ratings 50,
// the first pilot's dog fighting 20), the pilots by their codes.
TEST(LaunchStance, ReadsAsWholeSumsDividedBy181)
{
    PlayerAssets* saved = papi;
    PlayerAssets assets;
    papi = &assets;
    auto* first = new PilotScorpion;
    first->dog_fighting = 20;
    assets.crew[0] = new CrewCommander;
    assets.crew[9] = first;
    assets.crew[10] = new PilotNightwing;
    for (int s : {0, 9, 10}) assets.crew[s]->skill_rating = 50;
    EXPECT_EQ(launch_pilot_stance(PAPI_CREW_NONE, 0), 0);
    EXPECT_EQ(launch_pilot_stance(PAPI_CREW_COMMANDER, PAPI_CREW_NONE), (50 * 4 + 281) / 181);
    EXPECT_EQ(launch_pilot_stance(PAPI_CREW_COMMANDER, 0), (100 * 4 + 281) / 181);
    EXPECT_EQ(launch_pilot_stance(0, PAPI_CREW_NONE), (20 + 50 * 4 + 181) / 181);
    EXPECT_EQ(launch_pilot_stance(0, 1), (20 + 100 * 4 + 181) / 181);
    papi = saved;
}

// A towed craft changes region with its tower, behind it, still linked;
// the reports of leaving and entering name the regions.
TEST_F(TransitWorld, RegionChangeTakesTheTowedCraftAlong)
{
    region* from = cc().region_ptr;
    region* to = region_find("VEGAZ");
    dynamic* wreck = make("FREIGHTER", -3000.0);
    cc().tractor_target = wreck;
    wreck->tower = &cc();
    const vec3d p{1000.0, 2000.0, 3000.0}, aim{2000.0, 2000.0, 3000.0};
    change_region(&cc(), &p, &aim, from, to);
    EXPECT_EQ(cc().region_ptr, to);
    EXPECT_TRUE(region_holds(to, &cc()));
    EXPECT_FALSE(region_holds(from, &cc()));
    EXPECT_EQ(cc().position.x, 1000.0);
    EXPECT_EQ(wreck->region_ptr, to);
    EXPECT_TRUE(region_holds(to, wreck));
    EXPECT_EQ(cc().tractor_target, wreck);
    EXPECT_EQ(wreck->tower, &cc());
    EXPECT_LE(wreck->position.x, cc().position.x) << "behind it";
    EXPECT_NE(std::strstr(probe_report_text, "has entered"), nullptr);
    EXPECT_NE(std::strstr(probe_report_text, to->display), nullptr);
    EXPECT_EQ(cc().radar_mode, 2);
    EXPECT_EQ(cc().selected_target, nullptr);
}

}  // namespace
