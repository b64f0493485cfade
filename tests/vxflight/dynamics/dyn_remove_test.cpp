// Hiding, showing again, forgetting, disabling and the SOS countdown of
// objects, and the cloak state machine that forgets a cloaked object.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "player_assets/papi.h"
#include "tests/player_assets/crew_fixture.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/dynamics/probes.h"
#include "vxflight/hud/radar.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/alliance.h"

namespace {

// Adds a list of two loaded regions, space and then surface, to the world fixture, so a test can
// tell an operation that walks all loaded regions from one that stays in a single region.
// linked_to() builds an object full of links to another, links_to() counts those that remain, and
// the log helpers capture the debug text so that its order can be checked.
class Removal : public WorldFixture {
protected:
    region* saved_loaded = nullptr;
    FILE* log = nullptr;

    void SetUp() override
    {
        WorldFixture::SetUp();
        // Has to agree with the two turret records allocated in linked_to() and with the bound of
        // 2 in links_to().
        defs[DEF_CRAFT].turret_tags.count = 2;
        saved_loaded = loaded_regions;
        space.next_loaded = &surface;
        surface.next_loaded = nullptr;
        loaded_regions = &space;
    }

    void TearDown() override
    {
        if (log) {
            // Detached before the file is closed, so nothing that runs later in the teardown can
            // write to a closed stream.
            DebugLog = nullptr;
            std::fclose(log);
        }
        // The slots are global and would carry pointers to this test's objects into the next test.
        for (craft_slot& s : craft_slots) s.selected_target = nullptr;
        loaded_regions = saved_loaded;
        WorldFixture::TearDown();
    }

    void open_log()
    {
        log = std::tmpfile();
        DebugLog = log;
    }

    std::string log_text()
    {
        // Reads from the start whatever has been logged so far. Lines longer than the buffer
        // arrive in pieces and are joined again by the appending.
        std::string text;
        std::rewind(log);
        char buf[256];
        while (std::fgets(buf, sizeof buf, log)) text += buf;
        return text;
    }

    // A craft with a contact list, turrets, tubes and an attachment, each
    // pointing at o, and every link field set to o.
    dynamic* linked_to(region& r, dynamic* o)
    {
        dynamic* d = add(r, DEF_CRAFT);
        // Only entry 3 of 6 is filled, and below it turret 1 of 2, so a search that stops at the
        // first entry or at the first null misses the link. calloc leaves the other entries null.
        d->contact_capacity = 6;
        d->contacts = static_cast<dynamic**>(std::calloc(6, sizeof(dynamic*)));
        d->contacts[3] = o;
        d->turrets = static_cast<turret_record*>(std::calloc(2, sizeof(turret_record)));
        d->turrets[1].target = o;
        d->tubes = static_cast<missile_tube*>(std::calloc(1, sizeof(missile_tube)));
        d->tubes[0].locked_target = o;
        d->attachments = static_cast<attach_node*>(std::calloc(1, sizeof(attach_node)));
        d->attachments->object = o;
        // The relation is a link of its own kind, kept in d's relations and found again with
        // alliance_find().
        alliance_link(d, o, true);
        d->target = d->order_object = d->wing_leader = d->escorted = d->tractor_target = o;
        d->matched = d->tower = d->contact_object = d->tractor_holder = d->tow_destination = d->next_nav = o;
        return d;
    }

    // Must cover the same links as linked_to(): a field added there has to be added here, and the
    // total of 16 expected below changes with it. Arrays that were never allocated are skipped, so
    // it also works on a plain object.
    static int links_to(const dynamic* d, const dynamic* o)
    {
        int n = 0;
        for (int i = 0; d->contacts && i < d->contact_capacity; ++i) n += d->contacts[i] == o;
        for (const dynamic* f : {d->target, d->order_object, d->wing_leader, d->escorted, d->tractor_target,
                                 d->matched, d->tower, d->contact_object, d->tractor_holder, d->tow_destination,
                                 d->next_nav})
            n += f == o;
        for (int i = 0; d->turrets && i < 2; ++i) n += d->turrets[i].target == o;
        if (d->tubes) n += d->tubes[0].locked_target == o;
        for (const attach_node* a = d->attachments; a; a = a->next) n += a->object == o;
        n += alliance_find(d, o) != nullptr;
        return n;
    }
};

TEST_F(Removal, DeactivatingTwiceHidesThenRemoves)
{
    open_log();
    dynamic* o = add(space, DEF_CRAFT);
    // The presence decides what a call does. An object in the world is hidden with an endless hold
    // of INT_MAX; one that is already outside is removed for good.
    dynamic_deactivate(o);
    EXPECT_EQ(o->presence, PRESENCE_OUTSIDE);
    EXPECT_EQ(o->hold_timer, INT_MAX);
    dynamic_activate(o);
    EXPECT_EQ(o->hold_timer, 1) << "shown again: the next update lets it back";
    // Activating only shortened the hold and left the presence outside. The endless hold is put
    // back so that the second call meets the object just as the first one left it.
    o->hold_timer = INT_MAX;
    dynamic_deactivate(o);
    EXPECT_EQ(o->presence, PRESENCE_REMOVED);
    const std::string text = log_text();
    const size_t hiding = text.find("deactivate hiding");
    const size_t activate = text.find("activate ", hiding + 1);
    const size_t vanishing = text.find("deactivate vanishing");
    ASSERT_NE(hiding, std::string::npos);
    // Ends the test if the text is missing: npos is the largest size_t and would otherwise pass
    // the last comparison.
    ASSERT_NE(vanishing, std::string::npos);
    EXPECT_LT(hiding, activate);
    EXPECT_LT(activate, vanishing);
}

TEST_F(Removal, ActivateOnlyBringsBackAHiddenHeldObject)
{
    dynamic* o = add(space, DEF_CRAFT);
    // Showing an object takes both conditions, a presence of outside and a running hold. Each half
    // of this test lacks one of them, and the timer stays 0.
    dynamic_activate(o);
    EXPECT_EQ(o->hold_timer, 0) << "in the world: nothing to show";
    o->presence = PRESENCE_OUTSIDE;
    dynamic_activate(o);
    EXPECT_EQ(o->hold_timer, 0) << "outside without a hold (docked): stays";
}

TEST_F(Removal, AHiddenObjectIsLeftByEveryLinkOfEveryLoadedRegion)
{
    dynamic* o = add(space, DEF_CRAFT);
    dynamic* here = linked_to(space, o);
    dynamic* there = linked_to(surface, o);
    // Makes sure the set-up is complete before anything is cut: one contact, eleven link fields,
    // one turret, one tube, one attachment and one relation make 16. An ASSERT returns from the
    // test at once, so it stands before the slots borrow the local arrays below.
    ASSERT_EQ(links_to(here, o), 16);
    // Global menu, radar and tactical selections hold plain pointers too. The arrays are filled at
    // a later index to show that the search goes past the first entry.
    menu_class_list_objects[17] = o;
    menu_dock_object = o;
    hud_selected_object = o;
    menu_observed_objects[2] = o;
    menu_ordered_objects[9] = o;
    menu_priority_objects[19] = o;
    tacops_selection = o;
    craft_slot& cc = craft_slots[SLOT_COMMAND_CRAFT];
    craft_slot& fighter = craft_slots[SLOT_FIRST_FIGHTER];
    // These arrays live on the stack and are only lent to the global slots, so the pointers must
    // be cleared before the test returns.
    target_entry cc_entries[9], fighter_entries[1];
    cc.target_entries = cc_entries;
    fighter.target_entries = fighter_entries;
    // The kind flags tell which kind of craft a slot holds; the command craft is given nine target
    // entries here and the fighter one.
    cc.kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
    fighter.kind_flags[KIND_FLAG_FIGHTER] = 1;
    cc_entries[0].object = o;
    cc_entries[0].value = 5;
    cc_entries[8].object = o;
    cc_entries[8].selector = 3;
    fighter_entries[0].object = o;
    fighter.selected_target = o;
    cc.probes[4].object = o;
    // The probe record gets a real item and state, so that emptying it shows in more than the
    // object pointer.
    cc.probes[4].item = 300;
    cc.probes[4].state = 2;
    cc.deployed[15] = o;
    open_log();

    // This one call has to clear everything set up above, in both regions, in the globals and in
    // the craft slots.
    dynamic_deactivate(o);

    EXPECT_EQ(links_to(here, o), 0);
    EXPECT_EQ(links_to(there, o), 0) << "the other loaded region too";
    EXPECT_EQ(menu_class_list_objects[17], nullptr);
    EXPECT_EQ(menu_dock_object, nullptr);
    EXPECT_EQ(hud_selected_object, nullptr);
    EXPECT_EQ(menu_observed_objects[2], nullptr);
    EXPECT_EQ(menu_ordered_objects[9], nullptr);
    EXPECT_EQ(menu_priority_objects[19], nullptr);
    EXPECT_EQ(tacops_selection, nullptr);
    EXPECT_EQ(cc_entries[0].object, nullptr);
    // Clearing an entry resets more than its pointer: the value 5 of entry 0 returns to 0 and the
    // selector 3 of entry 8 to 255.
    EXPECT_EQ(cc_entries[0].value, 0);
    EXPECT_EQ(cc_entries[8].object, nullptr);
    EXPECT_EQ(cc_entries[8].selector, 255) << "the others through the slot reset";
    EXPECT_EQ(fighter_entries[0].object, nullptr);
    EXPECT_EQ(fighter.selected_target, nullptr);
    EXPECT_EQ(cc.probes[4].object, nullptr);
    EXPECT_EQ(cc.probes[4].item, PROBE_ITEM_NONE);
    EXPECT_EQ(cc.deployed[15], nullptr);
    EXPECT_NE(log_text().find("Probe in slot 4 detached"), std::string::npos);

    // Takes the borrowed arrays and the kind flags back out of the global slots, which would
    // otherwise point into a dead stack frame.
    cc.target_entries = nullptr;
    fighter.target_entries = nullptr;
    cc.kind_flags[KIND_FLAG_COMMAND_CRAFT] = 0;
    fighter.kind_flags[KIND_FLAG_FIGHTER] = 0;
}

TEST_F(Removal, AnObjectTakenOutOfItsRegionIsLeftByTurretsAndTubesToo)
{
    // Fire control reads turret aims and tube locks every frame: an object
    // removed (and then freed) must be left by them, not only by contacts.
    dynamic* o = add(space, DEF_CRAFT);
    dynamic* here = linked_to(space, o);
    dynamic* there = linked_to(surface, o);

    region_remove_object(&space, o, 1);

    for (const dynamic* d : {here, there}) {
        EXPECT_EQ(d->turrets[1].target, nullptr);
        EXPECT_EQ(d->tubes[0].locked_target, nullptr);
        EXPECT_EQ(d->contacts[3], nullptr);
        EXPECT_EQ(d->target, nullptr);
    }
    // Puts o back into its region, so the teardown finds the world as add() left it.
    region_add_object(&space, o, nullptr);
}

TEST_F(Removal, ForgettingStaysInTheRegionAndMissilesKeepTheirTarget)
{
    dynamic* o = add(space, DEF_CRAFT);
    dynamic* watcher = linked_to(space, o);
    // The missile holds the same two links as the watcher, so only its def can explain why it
    // keeps them.
    dynamic* missile = add(space, DEF_MISSILE);
    missile->target = o;
    missile->order_object = o;
    dynamic* far = linked_to(surface, o);
    // The selection is the watcher, not o itself. It is dropped because the watcher's target was
    // o.
    hud_selected_object = watcher;

    dynamic_forget(o);

    EXPECT_EQ(watcher->target, nullptr);
    EXPECT_EQ(watcher->order_object, nullptr);
    EXPECT_EQ(watcher->contacts[3], nullptr);
    EXPECT_EQ(watcher->wing_leader, o) << "forgetting clears targets, orders and contacts only";
    EXPECT_EQ(hud_selected_object, nullptr) << "the radar selection aimed at it";
    EXPECT_EQ(missile->target, o);
    EXPECT_EQ(missile->order_object, o);
    EXPECT_EQ(far->target, o) << "another region is not walked";
}

TEST_F(Removal, DisablingDropsWhatAWreckCannotUse)
{
    dynamic* target = add(space, DEF_CRAFT);
    dynamic* d = linked_to(space, target);
    d->damage_flags = 3;
    // All four low bits are set so that the mask shows: 0x0F becomes 0x03, the two lowest bits
    // surviving and the next two being cleared.
    d->effect_flags = 0x0F;
    // This cuts the links d holds to others, in contrast to hiding and forgetting, which cut the
    // links others hold to one object. The target itself stays in the world.
    dynamic_set_disabled(d, true);
    EXPECT_EQ(d->dead, 1);
    EXPECT_EQ(d->effect_flags, 0x03);
    EXPECT_EQ(d->damage_flags, 0);
    EXPECT_EQ(d->target, nullptr);
    EXPECT_EQ(d->tractor_target, nullptr);
    EXPECT_EQ(d->relations, nullptr);
    EXPECT_EQ(d->contacts[3], nullptr);
    EXPECT_EQ(d->turrets[1].target, nullptr);
    EXPECT_EQ(d->tubes[0].locked_target, nullptr);
    EXPECT_EQ(d->wing_leader, target) << "the other links stay";
    dynamic_set_disabled(d, false);
    EXPECT_EQ(d->dead, 0);
}

TEST_F(Removal, SosCountdownOnlyForUnscriptedNonPlayerWrecks)
{
    dynamic* plain = add(space, DEF_CRAFT);
    dynamic_start_sos(plain);
    EXPECT_EQ(plain->sos_timer, SOS_COUNTDOWN_MS);

    dynamic* scripted = add(space, DEF_CRAFT);
    // A script id other than 0 is enough to keep the countdown from starting.
    scripted->script_id = 7;
    dynamic_start_sos(scripted);
    EXPECT_EQ(scripted->sos_timer, 0);

    craft_slot& fighter = craft_slots[SLOT_FIRST_FIGHTER];
    // The slot is global and may hold an old timer; starting from 0 makes an unwanted start
    // visible.
    fighter.sos_timer = 0;
    dynamic_start_sos(&fighter);
    EXPECT_EQ(fighter.sos_timer, 0);

    // The countdown is set back to its full length only if it is running, the object is dead and
    // its damage_flags are not 0. The first row meets all three conditions, and each later row
    // fails just one of them.
    struct Case {
        int timer;
        uint8_t dead, attitude;
        int after;
    } cases[] = {
        {1000, 1, 1, SOS_COUNTDOWN_MS},   // disabled with attitude: re-armed
        {1000, 0, 1, 1000},               // repaired: runs out as it was
        {1000, 1, 0, 1000},               // no attitude flags
        {0, 1, 1, 0},                     // no countdown running
    };
    for (const Case& c : cases) {
        plain->sos_timer = c.timer;
        plain->dead = c.dead;
        plain->damage_flags = c.attitude;
        dynamic_hold_sos(plain);
        EXPECT_EQ(plain->sos_timer, c.after) << c.timer << " " << int(c.dead) << " " << int(c.attitude);
    }
}

// --- the cloak --------------------------------------------------------------------

using Cloak = Removal;

// Cloak is another name for the Removal fixture, so these tests have the same two loaded regions
// and the same link helpers.
TEST_F(Cloak, BeginWhileEngagingOnlyRemovesTheContrail)
{
    dynamic* o = add(space, DEF_CRAFT);
    o->cloak_state = CLOAK_ENGAGING;
    o->effect_flags = 0x01;   // contrail made
    dynamic_cloak_begin(o);
    // A second begin during the fade must not restart it: the state stays and the fade flag is not
    // set. Only from CLOAK_OFF does the call start a fade, as the second half shows.
    EXPECT_EQ(o->cloak_state, CLOAK_ENGAGING);
    EXPECT_EQ(o->effect_flags & 0x01, 0);
    EXPECT_EQ(o->object_flags & CLOAK_FADE_FLAG, 0u);

    o->cloak_state = CLOAK_OFF;
    dynamic_cloak_begin(o);
    EXPECT_EQ(o->cloak_state, CLOAK_ENGAGING);
    EXPECT_NE(o->object_flags & CLOAK_FADE_FLAG, 0u);
}

TEST_F(Cloak, ALoadedCloakIsBackAtOnceAndForgottenByEveryone)
{
    dynamic* o = add(space, DEF_CRAFT);
    dynamic* watcher = linked_to(space, o);
    o->cloak_state = CLOAK_ENGAGING;
    dynamic_cloak_after_load(o);
    EXPECT_EQ(o->cloak_state, CLOAK_ON_LOADED);
    frame_ms = 50;
    // CLOAK_ON_LOADED lasts until the first step, which moves on to CLOAK_ENGAGING and makes
    // others drop the object. The second step reaches CLOAK_ON and sets fade_timer to 5000.
    dynamic_cloak_step(o);   // the first frame: a fast fade starts
    EXPECT_EQ(o->cloak_state, CLOAK_ENGAGING);
    EXPECT_EQ(watcher->target, nullptr);
    dynamic_cloak_step(o);   // without a model the fade has ended
    EXPECT_EQ(o->cloak_state, CLOAK_ON);
    EXPECT_EQ(o->fade_timer, 5000);

    // Pairs of the state before loading and the state expected after it. A change that was half
    // done is settled in the direction it was going: disengaging becomes off, just as engaging
    // became CLOAK_ON_LOADED above.
    const int states[][2] = {{CLOAK_ON, CLOAK_ON_LOADED}, {CLOAK_DISENGAGING, CLOAK_OFF}, {CLOAK_OFF, CLOAK_OFF}};
    for (const auto& s : states) {
        o->cloak_state = s[0];
        dynamic_cloak_after_load(o);
        EXPECT_EQ(o->cloak_state, s[1]);
    }
}

TEST_F(Cloak, TowingOrTheCloakControlBitDecloaks)
{
    dynamic* o = add(space, DEF_CRAFT);
    dynamic* towed = add(space, DEF_CRAFT);
    o->cloak_state = CLOAK_ON;
    // The fade flag decides how the cloak drops: with it the object passes through
    // CLOAK_DISENGAGING, without it the state goes straight to CLOAK_OFF.
    o->object_flags |= CLOAK_FADE_FLAG;
    o->tractor_target = towed;
    frame_ms = 50;
    dynamic_cloak_step(o);
    EXPECT_EQ(o->cloak_state, CLOAK_DISENGAGING) << "a fade in follows";

    o->tractor_target = nullptr;
    o->cloak_state = CLOAK_ON;
    o->object_flags &= uint8_t(~CLOAK_FADE_FLAG);
    o->system_control[SYSCTL_CLOAK] = 1;
    dynamic_cloak_step(o);
    EXPECT_EQ(o->cloak_state, CLOAK_OFF) << "no fade under way: off at once";

    o->cloak_state = CLOAK_ON;
    // Only a pointer that is not null matters here. It refers to no real anomaly_node, so it must
    // be null again before the teardown.
    o->anomaly = reinterpret_cast<anomaly_node*>(o);   // in a jump
    o->object_flags |= CLOAK_FADE_FLAG;
    dynamic_cloak_end(o);
    // The fade flag is set as in the first case, yet the jump wins and the cloak ends without a
    // fade.
    EXPECT_EQ(o->cloak_state, CLOAK_OFF);
    o->anomaly = nullptr;
}

TEST_F(Cloak, ACloakedProbeNeverReportsOrFlickers)
{
    defs[DEF_STATION].kind = 12;   // a probe's kind
    dynamic* probe = add(space, DEF_STATION);
    dynamic* ship = add(space, DEF_CRAFT);
    frame_ms = 50;
    for (dynamic* d : {probe, ship}) {
        d->cloak_state = CLOAK_ON;
        // 10 ms is less than one frame of 50 ms, so a timer that ran at all would expire in the
        // first step.
        d->cloak_report_timer = 10;
    }
    // 200 frames of 50 ms are 10 seconds of game time in which the probe must show no flicker.
    for (int i = 0; i < 200; ++i) {
        dynamic_cloak_step(probe);
        EXPECT_EQ(probe->electrify_timer, 0);
    }
    EXPECT_EQ(probe->cloak_report_timer, 10) << "the report timer never runs";
    dynamic_cloak_step(ship);
    // The ship's timer ran out and was drawn anew, from 60 up to just under 90 seconds.
    EXPECT_GE(ship->cloak_report_timer, 60000);
    EXPECT_LT(ship->cloak_report_timer, 90000);
}

TEST_F(Cloak, CompletingForgetsAndDisturbingFlickers)
{
    dynamic* o = add(space, DEF_CRAFT);
    dynamic* watcher = linked_to(space, o);
    dynamic_cloak_complete(o);
    EXPECT_EQ(o->cloak_state, CLOAK_ON);
    EXPECT_EQ(watcher->target, nullptr);
    // Any count of 0 or more will do here: -1 can't be a real number of contacts, so it shows that
    // the radar list was invalidated.
    radar_contact_count = 5;
    dynamic_cloak_disturb(o);
    EXPECT_EQ(o->electrify_timer, 500);
    EXPECT_EQ(radar_contact_count, -1);
    o->cloak_state = CLOAK_DISENGAGING;
    o->electrify_timer = 0;
    dynamic_cloak_disturb(o);
    EXPECT_EQ(o->electrify_timer, 0) << "nothing while disengaging";
    dynamic_cloak_reset(o);
    EXPECT_EQ(o->cloak_state, CLOAK_OFF);
}

// The sensor officer (crew slot 8, on station) reports a cloaked object
// the command ship caught, with a chance of his level: "VXV86ITO" within
// 100,000, "VXV86JTO" beyond; a disruptor aboard leaves only a level above
// 90 to report.
TEST_F(Cloak, TheSensorOfficerReportsByLevelAndDistance)
{
    PlayerAssets assets;
    PlayerAssets* saved = papi;
    // papi points at a local object for the length of this test, so the saved pointer must be back
    // in place before the function returns.
    papi = &assets;
    TestCrew officer;
    officer.assignment = CREW_ON_STATION;
    assets.crew[8] = &officer;
    craft_slot* cc = man_slot(SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT);
    player_object = cc;
    dynamic* o = add(space, DEF_CRAFT);
    frame_ms = 50;
    people_clear();

    // Reports out of 200 report times, and the voice of the last.
    auto reports = [&](int level, bool disruptor, double distance, std::string* voice) {
        // Sets one combination of level, disruptor and distance, then forces 200 report times. The
        // disruptor is bit 0x80 of the command craft's object_flags, and the distance is the
        // cloaked object's x coordinate.
        officer.skill_rating = static_cast<uint8_t>(level);
        cc->object_flags = static_cast<uint8_t>(disruptor ? cc->object_flags | 0x80 : cc->object_flags & ~0x80);
        o->orientation.position = {distance, 0.0, 0.0};
        // Seeding in every run gives equal settings equal draws, so two runs at level 50 must
        // agree exactly.
        crt_srand(7);
        const int before = people_said_count();
        for (int i = 0; i < 200; ++i) {
            // A step redraws the report timer, so the state and the timer are set again each
            // round; 10 ms run out within one 50 ms frame, which makes each step a report time.
            o->cloak_state = CLOAK_ON;
            o->cloak_report_timer = 10;
            o->electrify_timer = 1;   // no flicker in these frames
            dynamic_cloak_step(o);
        }
        if (voice) *voice = people_last_voice() ? people_last_voice() : "";
        // The count is never reset between runs, so only the difference belongs to this one.
        return people_said_count() - before;
    };
    std::string voice;
    // The ends of the scale leave nothing to chance: level 0 never reports and level 100 reports
    // at all 200 times.
    EXPECT_EQ(reports(0, false, 10.0, nullptr), 0);
    EXPECT_EQ(reports(100, false, 10.0, &voice), 200);
    EXPECT_EQ(voice, "VXV86ITO.WAV");
    EXPECT_EQ(reports(100, false, 150000.0, &voice), 200);
    EXPECT_EQ(voice, "VXV86JTO.WAV");
    const int half = reports(50, false, 10.0, nullptr);
    // Level 50 should give about 100 of 200. The bounds of 30 to either side are more than four
    // standard deviations (about 7 each), and the seed makes the result repeatable.
    EXPECT_GT(half, 70);
    EXPECT_LT(half, 130);
    EXPECT_EQ(reports(50, false, 10.0, nullptr), half) << "the game's generator, seeded";
    EXPECT_EQ(reports(90, true, 10.0, nullptr), 0) << "a disruptor hides it from all but the best";
    EXPECT_GT(reports(91, true, 10.0, nullptr), 150);
    // Off station, or another object in control: no report.
    officer.assignment = CREW_NO_ASSIGNMENT;
    EXPECT_EQ(reports(100, false, 10.0, nullptr), 0);
    // Back on station, so that in the next check only the controlled object differs.
    officer.assignment = CREW_ON_STATION;
    player_object = add(space, DEF_CRAFT);
    EXPECT_EQ(reports(100, false, 10.0, nullptr), 0);

    player_object = nullptr;
    release_slot(cc);
    // officer is declared after assets and so is destroyed first; the crew entry is cleared before
    // it can dangle.
    assets.crew[8] = nullptr;
    papi = saved;
    people_clear();
}

}  // namespace
