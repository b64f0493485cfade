// Kills and explosions: the seeded sequence of a craft shot down (exploding,
// breaking up, fragments, out of play and purged with no reference left),
// a missile's silent explosion, blast damage by distance and line of sight,
// vanishing, pods and salvage.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/explosionnode.h"
#include "engine/effects/shield.h"
#include "engine/models/effect_link.h"
#include "engine/models/explosion_defs.h"
#include "engine/models/model_instance.h"
#include "engine/models/model_writer.h"
#include "host/win/crand.h"
#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_damage.h"
#include "tests/player_assets/asset_fixture.h"
#include "tests/support/kept_globals.h"
#include "tests/vxflight/dynamics/hull_test_models.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/horizon.h"
#include "vxflight/world/score.h"

namespace {

// A voice line is stored with the prefix "voice:", so a check for a name such as "explode_space"
// at the start of an entry cannot match a voice by mistake. SetUp empties the list, and a test
// that needs a later sound on its own clears it again halfway.
std::vector<std::string> sounds;
void record_sound(const char* name, int voice)
{
    sounds.push_back(std::string(voice ? "voice:" : "") + name);
}

struct DamageCall {
    dynamic* obj;
    int amount;
    dynamic* source;
};
// Filled while dynamic_damage_hook points at record_damage, which the blast test arranges around
// one call. The entries hold bare object pointers and are read before the objects are torn down.
std::vector<DamageCall> damage_calls;
void record_damage(dynamic* obj, int amount, dynamic* source, const char*, int, int)
{
    damage_calls.push_back({obj, amount, source});
}

class Kill : public WorldFixture {
protected:
    // The fixture owns these hulls. An object's group points into its hull, so a hull has to live
    // as long as the object can be traced, and TearDown deletes them.
    std::vector<TestHull*> hulls;

    // The hooks and counters are globals shared by the tests of this program, so they are put into
    // a known state after the base fixture has built the world and before a test body runs.
    void SetUp() override
    {
        WorldFixture::SetUp();
        papi_damage_reset();
        sounds.clear();
        damage_calls.clear();
        dynamic_sound_trace = record_sound;
        kill_message_line[0] = 0;
        saved_frame_ms = frame_ms;
        // With 100 ms a frame the break-up clock, which runs ten times as fast, advances 1000 ms
        // per frame. The frame counts and clock values expected below rest on this step.
        frame_ms = 100;
    }

    void TearDown() override
    {
        dynamic_sound_trace = nullptr;
        dynamic_damage_hook = nullptr;
        loaded_regions = nullptr;
        // The group pointers lead into the hulls deleted next. They are cleared first in both
        // regions, so that the base TearDown, which runs last, finds no pointer to a deleted hull.
        for (region* r : {&space, &surface})
            for (object_header* h = r->objects; h; h = h->next)
                h->group = nullptr;
        for (TestHull* h : hulls)
            delete h;
        frame_ms = saved_frame_ms;
        WorldFixture::TearDown();
    }

    // Makes a named craft in space with full hull and all its integrity bytes at 100, so that
    // damage done by a test is measured from a known start. The name is duplicated on the heap and
    // the object keeps the copy.
    dynamic* craft(vec3d at, const char* name, int hull = 100)
    {
        dynamic* d = add(space, DEF_CRAFT, at);
        d->call_sign = strdup(name);
        d->hull = d->hull_max = hull;
        for (uint8_t& b : d->integrity)
            b = 100;
        d->condition = d->lowest_condition = 100;
        return d;
    }

    // A box hull of half size h, so that traces can meet the object.
    void give_hull(dynamic* d, float h)
    {
        hulls.push_back(new TestHull(h));
        // The object gets a pointer into the TestHull and no ownership; the hull stays in the list
        // above for TearDown.
        d->group = &hulls.back()->root;
    }

    // One frame of the region's upkeep after the updates.
    void frame(region& r)
    {
        region_post_update(&r);
        region_purge(&r, 0);
    }

    int32_t saved_frame_ms = 0;
};

TEST_F(Kill, ShotDownCraftExplodesBreaksUpAndLeavesPlay)
{
    // The kill draws on the C runtime's random numbers, so a fixed seed gives the same sequence on
    // each run.
    crt_srand(0);
    loaded_regions = &space;
    dynamic* ace = craft({0, 0, 0}, "ACE");
    dynamic* victim = craft({100, 0, 0}, "VICTIM", 50);
    victim->model = new ModelInstance;
    dynamic* watcher = craft({0, 100, 0}, "WATCHER");
    // This is the reference that must be cleared when the victim is purged; it is checked after
    // the loop.
    watcher->target = victim;
    ScoreKeeper keeper;
    ace->crew_index = 0;   // the player's: the kill scores

    // 1000 points against a hull of 50 kill at once. The test goes through the damage call, not
    // dynamic_kill, so it also covers the step from damage to death.
    dynamic_apply_damage(victim, 1000, ace, nullptr, 1, 0);
    EXPECT_EQ(victim->presence, PRESENCE_EXPLODING);
    EXPECT_STREQ(kill_message_line, "MUL/MIL VICTIM DESTROYED BY MUL/MIL ACE");
    EXPECT_EQ(keeper.score(), 50);   // a fighter
    ASSERT_EQ(sounds.size(), 1u);
    // rfind with position 0 can match at the very start alone, which makes it a prefix test. The
    // rest of the name is left open.
    EXPECT_EQ(sounds[0].rfind("explode_space", 0), 0u) << sounds[0];
    EXPECT_EQ(victim->model->breakupClock, 1);
    EXPECT_FLOAT_EQ(victim->model->breakupForce, 0.65f);   // kind 22
    EXPECT_FLOAT_EQ(victim->model->gravity, 0.0f);         // space

    // The break-up runs at ten times the frame time; the presence byte counts
    // its seconds, and the region forgets the object once it reaches 126.
    std::vector<int> presences;
    int frames = 0;
    // A frame is one second of break-up, so a presence of 126 is reached after about 126 frames,
    // well under the 200 expected below. The limit of 400 merely stops the loop if the object
    // never leaves.
    while (holds(space, victim) && frames < 400) {
        frame(space);
        // The region is asked again because the frame just run may have purged the victim; its
        // presence may be read only while the region still holds it.
        if (holds(space, victim)) presences.push_back(victim->presence);
        ++frames;
    }
    EXPECT_FALSE(holds(space, victim));
    EXPECT_LT(frames, 200);
    ASSERT_FALSE(presences.empty());
    EXPECT_EQ(presences.front(), 1);
    // A rise of exactly one per frame follows from 100 ms times ten being one second. A skipped or
    // repeated count would show here.
    for (size_t i = 1; i < presences.size(); ++i)
        EXPECT_EQ(presences[i], presences[i - 1] + 1);
    EXPECT_EQ(watcher->target, nullptr);
    // From here on victim serves as an address to compare with and is not dereferenced, since the
    // object has left the region.
    for (object_header* h = space.objects; h; h = h->next) {
        const dynamic* d = static_cast<const dynamic*>(h);
        EXPECT_NE(d->target, victim);
        EXPECT_NE(d->owner, victim);
    }
    // The killer is still there; a second kill of the same object could not
    // happen (it is gone), and the kill was scored once.
    EXPECT_TRUE(holds(space, ace));
    EXPECT_EQ(keeper.score(), 50);
}

// A fighter with two body parts, read from its model text.
ModelInstance* breaking_fighter()
{
    ModelSpec spec;
    std::string error;
    // EXPECT is used because a fatal ASSERT needs a function that returns void, and this one
    // returns the model.
    EXPECT_TRUE(model_parse_text("node hull { material { colour 1 1 1 } box 0 0 0 4 2 8 0"
                                 " node body_left { at -6 0 0 material { colour 1 1 1 } box 0 0 0 2 1 4 0 }"
                                 " node body_right { at 6 0 0 material { colour 1 1 1 } box 0 0 0 2 1 4 0 } }",
                                 spec, error))
        << error;
    // The stream reads from this string's memory, so the string has to stay alive until ReadModel
    // is done.
    const std::string bytes = model_write(spec);
    auto* m = new ModelInstance;
    ModelStream stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    m->ReadModel(stream, "fighter.3D", nullptr, 0);
    m->UpdateTransforms(0.0f);
    return m;
}

// The death step drives the break-up of a destroyed fighter: its section
// of the explosion definitions opens its windows on the clock (the early
// one at once), its parts leave the hull within the first second, are
// farther at 5 s and faded after 30 s of flight; on a planet they bounce
// (a part level with the hull has no upward speed: it bounces at once and
// again, losing half its speed each time).
TEST_F(Kill, ADestroyedFightersModelBreaksUpWithItsSection)
{
    // The section is named after the model file, fighter.3D, and must be open before the kill
    // looks for it. The first row names no node and ends up on the hull; its -1 is the early
    // window. The second belongs to body_left and opens 2 s in. It stays open for both regions and
    // is closed after the loop.
    explosion_defs_file.OpenText("[fighter.xpl]\n,,a.shockwave.b,0,ANIMATE-xplA,1,-1,0,0\n"
                                 "body_left,,o.sparks.i,0,ANIMATE-xplB,1,2,0,0\n");
    for (region* where : {&space, &surface}) {
        SCOPED_TRACE(where == &space ? "space" : "surface");
        // Seeding again inside the loop gives both regions the same random sequence, so that
        // gravity makes the difference between the two passes.
        crt_srand(85);
        loaded_regions = where;
        dynamic* victim = add(*where, DEF_CRAFT, {100, 0, 0});
        victim->hull = victim->hull_max = 10;
        victim->model = breaking_fighter();
        ModelInstance& hull = *victim->model;
        ModelInstance& left = *hull.children[0];
        dynamic_kill(victim, nullptr, 0, "Test");
        ASSERT_EQ(hull.breakupClock, 1);
        // The clock starts at 1 and the window at -1 s moves the origin on by 1000 ms, which gives
        // 1001. The part's window at 2 s therefore falls at 1001 + 2000 = 3001, the clock value
        // tested in the loop.
        EXPECT_EQ(hull.breakupOrigin, 1001) << "the early window shifts the origin";
        EXPECT_FLOAT_EQ(hull.gravity, where == &space ? 0.0f : 1.6f);
        ModelNodeTag* early = hull.hardpoints;
        ModelNodeTag* burst = left.hardpoints;
        ASSERT_NE(early, nullptr);
        ASSERT_NE(burst, nullptr);
        // The parts get no delay of their own and the hull's gravity, so they leave at a known
        // time and the distances measured at 1 s and 5 s mean the same in each run.
        for (ModelInstance* n : {&hull, &left, hull.children[1]}) {
            n->breakupDelay = 0;
            n->gravity = hull.gravity;
        }
        // Effects are made by this update, which stands for a draw. Before it the tag exists
        // without a node or an effect.
        hull.UpdateHardpointEffects(1);
        EXPECT_NE(early->node, nullptr) << "open at the first draw";
        EXPECT_NE(early->effect, nullptr);
        Matrix4 m;
        int frames = 0;
        bool bounced = false;
        float at1 = 0, at5 = 0;
        // At one second a frame, 40000 is reached after about 40 frames, long before the object is
        // purged. This keeps hull and left, which are references into the victim's model, readable
        // in the checks after the loop. The region is asked first, so the clock is not read once
        // the victim has gone.
        while (holds(*where, victim) && hull.breakupClock < 40000) {
            frame(*where);
            ++frames;
            left.UpdateHardpointEffects(1);
            // The motion is applied on top of the matrix passed in. Starting from identity each
            // time leaves the part's own displacement in elements 12 to 14.
            m.SetIdentity();
            ASSERT_TRUE(left.ApplyBreakupMotion(m));
            bounced = bounced || left.flightStart != 0;
            const float away = Vector4(m.m[12], m.m[13], m.m[14]).Length();
            // Both values are overwritten for as long as the condition holds, so each ends as the
            // last distance inside its span. The clock steps 1, 1001, 2001 and so on, which makes
            // at1 the distance at 1001 and at5 that at 5001 when the flight starts at 0. A bounce
            // moves flightStart and begins the measurement anew, so at5 is compared in space
            // alone.
            if (hull.breakupClock - left.flightStart <= 1001) at1 = away;
            if (hull.breakupClock - left.flightStart <= 5001) at5 = away;
            if (left.breakupClock == 3001) {
                EXPECT_NE(burst->effect, nullptr) << "the part's window at 2 s";
            }
        }
        EXPECT_GT(at1, 4.0f) << "beyond the hull's half width";
        EXPECT_EQ(bounced, where == &surface);
        // In space the flight is one straight segment; on the ground every
        // bounce starts a new one.
        if (where == &space) {
            EXPECT_GT(at5, at1);
        }
        if (where == &space) {
            EXPECT_FLOAT_EQ(left.opacity, 0.0f) << "faded after 30 s";
        }
        EXPECT_GT(frames, 30);
        // The same frame count runs on while the presence climbs to its end, so the cap of 400
        // covers both loops together.
        while (holds(*where, victim) && frames < 400) {
            frame(*where);
            ++frames;
        }
        EXPECT_FALSE(holds(*where, victim));
    }
    explosion_defs_file.Close();
}

TEST_F(Kill, MissileExplodesWithoutSoundScoreOrMessage)
{
    // The killer is the player's craft, as in the first test, so a score of 0 here comes from what
    // was destroyed and not from who did it.
    dynamic* missile = add(space, DEF_MISSILE, {10, 0, 0});
    missile->model = new ModelInstance;
    dynamic* ace = craft({0, 0, 0}, "ACE");
    ScoreKeeper keeper;
    ace->crew_index = 0;
    dynamic_kill(missile, ace, 0, "Ground Impact");
    EXPECT_EQ(missile->presence, PRESENCE_EXPLODING);
    EXPECT_EQ(missile->model->breakupClock, 1);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(keeper.score(), 0);
    EXPECT_STREQ(kill_message_line, "");
    // The reason is recorded even though no message is shown.
    EXPECT_STREQ(dynamic_last_kill_reason, "Ground Impact");
}

// The commander's combat kills, with the command craft he flies: a craft
// shot down counts, a missile shot down, a kill by another craft and the
// ship's own self-destruct do not.
TEST_F(Kill, KillsByTheCommandCraftThePlayerFliesAreTheCommanders)
{
    // The ship's loss starts its camera sequence and the outside view; both
    // are given back for the next test.
    testenv::KeptGlobals kept;
    kept.keep(camera_sequence_state, camera_sequence_timer_ms, external_view_on, external_distance, watched_object);
    kept.keep(external_yaw, external_pitch, external_roll, camera_mode, star_field_placed);
    // These two are saved by hand, because papi has to be deleted before its old value is put
    // back.
    PlayerAssets* saved_papi = papi;
    dynamic* saved_player = player_object;
    // The order matters: the table is parsed and resolved before a model is taken from its first
    // class, and the new game is started on assets that already have their ship model.
    asset_class_table.Clear();
    asset_class_table.Parse(asset_fixture::demo_assets_text().c_str());
    asset_class_table.ResolveAll();
    papi = papi_reset();
    papi->ship_model = asset_class_table.ClassAt(0)->model;
    papi_new_game(papi, 33);
    craft_slot* ship = man_slot(SLOT_COMMAND_CRAFT, KIND_FLAG_COMMAND_CRAFT);
    player_object = ship;
    dynamic* raider = craft({100, 0, 0}, "RAIDER");
    dynamic* missile = add(space, DEF_MISSILE, {50, 0, 0});
    dynamic* other = craft({0, 100, 0}, "OTHER");
    dynamic* blue = craft({0, 0, 100}, "BLUE");

    struct Step {
        const char* what;
        dynamic* victim;
        dynamic* killer;
        const char* reason;
        // The expected running total of crew member 0 after the step, not the gain. It stays 1
        // through all four steps, so the first one alone adds a kill.
        int kills;
    };
    const Step steps[] = {
        {"a raider shot down by the ship", raider, ship, "Excessive Damage", 1},
        {"a missile shot down by the ship", missile, ship, "Excessive Damage", 1},
        {"a craft shot down by another", other, blue, "Excessive Damage", 1},
        {"the ship's self-destruct", ship, ship, "Self Destruct", 1},
    };
    for (const Step& s : steps) {
        sounds.clear();
        dynamic_kill(s.victim, s.killer, 0, s.reason);
        // The check asks merely that the victim is no longer in the world, whichever state the
        // kill has put it in.
        EXPECT_NE(s.victim->presence, PRESENCE_IN_WORLD) << s.what;
        EXPECT_EQ(papi_crew_kills(0), s.kills) << s.what;
    }

    // Undone in reverse: the slot goes back while its assets still exist, then the assets are
    // deleted, and the class table that supplied the ship model is emptied last.
    release_slot(ship);
    player_object = saved_player;
    papi_delete(papi, 1);
    papi = saved_papi;
    asset_class_table.Clear();
}

TEST_F(Kill, ObjectsNotInTheWorldAreNotKilled)
{
    dynamic* d = craft({0, 0, 0}, "GONE");
    d->presence = PRESENCE_OUTSIDE;
    dynamic* ace = craft({0, 0, 0}, "ACE");
    ScoreKeeper keeper;
    ace->crew_index = 0;
    EXPECT_EQ(dynamic_kill(d, ace, 1, "Excessive Damage"), 0);
    EXPECT_EQ(d->presence, PRESENCE_OUTSIDE);
    EXPECT_EQ(keeper.score(), 0);
    // A refused kill returns before it records its reason, so the pointer is still null.
    EXPECT_EQ(dynamic_last_kill_reason, nullptr);
}

TEST_F(Kill, AGunShotStaysUntilItsTimerRunsOut)
{
    shot* s = add_shot(space, DEF_GUN_SHOT, 500, {10, 0, 0});
    // The kill returns 0 and leaves the timer at 500, so a gun shot is not ended by a call that
    // would explode a craft.
    EXPECT_EQ(dynamic_kill(s, nullptr, 0, "Energy Depletion"), 0);
    EXPECT_EQ(s->presence, PRESENCE_IN_WORLD);
    EXPECT_EQ(s->life_ms, 500);
}

TEST_F(Kill, UnshieldedHitsTakeABareRecordsEnergy)
{
    shot* s = add_shot(space, DEF_GUN_SHOT, 500, {0, 0, 0});
    s->energy = 50;
    // A bare record has energy in place of shields and hull: 50 - 30 leaves 20 and it lives on.
    // The second hit would give -10; the energy stops at 0 and the record is killed, with the
    // reason set by the hit itself.
    dynamic_apply_hit_unshielded(s, 30, nullptr, "key", 0, 0);
    EXPECT_EQ(s->energy, 20);
    EXPECT_EQ(dynamic_last_kill_reason, nullptr);
    dynamic_apply_hit_unshielded(s, 30, nullptr, "key", 0, 0);
    EXPECT_EQ(s->energy, 0);
    EXPECT_STREQ(dynamic_last_kill_reason, "Excessive Damage");
    // A full object takes the hit as damage.
    dynamic* d = craft({0, 0, 0}, "FULL", 1000);
    d->shields = d->shields_max = 100;
    // The shields go from 100 to 60 without a sound, since no player object is set yet. The same
    // hit is heard below once this craft is the controlled one.
    dynamic_apply_hit_unshielded(d, 40, nullptr, "key", 0, 0);
    EXPECT_EQ(d->shields, 60);
    EXPECT_TRUE(sounds.empty());
    player_object = d;   // the controlled craft hears it
    dynamic_apply_hit_unshielded(d, 40, nullptr, "key", 0, 0);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "HIT_NO_SHIELD1.WAV");
    player_object = nullptr;
}

TEST_F(Kill, VanishLeavesWithoutAnExplosion)
{
    dynamic* d = craft({0, 0, 0}, "QUIET");
    ScoreKeeper keeper;
    dynamic_vanish(d);
    EXPECT_EQ(d->presence, PRESENCE_REMOVED);
    EXPECT_EQ(d->tactical, TACTICAL_HALT);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(keeper.score(), 0);
    // One frame is enough here, whereas an exploding craft stays for its whole break-up.
    frame(space);
    EXPECT_FALSE(holds(space, d));
}

TEST_F(Kill, AttachedObjectsDieWithTheirSupport)
{
    dynamic* base = craft({0, 0, 0}, "BASE");
    dynamic* rider = craft({0, 0, 5}, "RIDER");
    // The test builds the node by hand and keeps ownership, so it is unhooked from the base before
    // it is deleted and the tear-down does not follow a dead pointer.
    attach_node* n = new attach_node;
    n->object = rider;
    base->attachments = n;
    dynamic_kill(base, nullptr, 0, "Excessive Damage");
    EXPECT_EQ(rider->presence, PRESENCE_EXPLODING);
    base->attachments = nullptr;
    delete n;
}

TEST_F(Kill, BlastDamageByDistanceAndLineOfSight)
{
    // ENERGY 100 and GRANGE 50: 100 within 5 units, then 100 / d^2 while it is
    // at least 1 (to 10 units), nothing past 50 or behind a blocker.
    defs[DEF_GRENADE].kind = 30;
    defs[DEF_GRENADE].energy = 100;
    defs[DEF_GRENADE].gun_range = 50;
    dynamic* grenade = add(space, DEF_GRENADE, {0, 0, 0});
    grenade->radius = 0.1f;
    struct Case {
        vec3d at;
        int damage;   // 0: none
    } cases[] = {{{4.0, 0, 0}, 100}, {{0, 5.5, 0}, 3}, {{-10.0, 0, 0}, 1}, {{0, -10.5, 0}, 0}, {{0, 0, -60}, 0}};
    std::vector<dynamic*> targets;
    for (const Case& c : cases) {
        dynamic* t = craft(c.at, "T");
        give_hull(t, 0.2f);
        targets.push_back(t);
    }
    // Two more on one line: the nearer one shields the farther one.
    dynamic* blocker = craft({0, 0, 3}, "BLOCKER");
    give_hull(blocker, 1.0f);
    dynamic* behind = craft({0, 0, 4.5}, "BEHIND");
    give_hull(behind, 0.2f);
    dynamic_damage_hook = record_damage;
    // The owner is itself within the blast. It is hit like the others, and appears as the source
    // of its own damage too.
    grenade->owner = targets[0];
    dynamic_blast_damage(grenade);
    dynamic_damage_hook = nullptr;
    // Gives the first amount recorded for an object, and 0 if it was not recorded, which is how
    // the cases without damage are told.
    auto damage_of = [](dynamic* d) {
        for (const DamageCall& c : damage_calls)
            if (c.obj == d) return c.amount;
        return 0;
    };
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(damage_of(targets[i]), cases[i].damage) << "case " << i;
    EXPECT_EQ(damage_of(blocker), 100);
    EXPECT_EQ(damage_of(behind), 0);
    for (const DamageCall& c : damage_calls)
        EXPECT_EQ(c.source, targets[0]) << "the blast's owner is the source";
}

TEST_F(Kill, MineExplodesWithBlastAndSound)
{
    // The mine borrows a spare definition. At 8 units the falloff of the blast test would give 400
    // / 64, about 6, so a small loss is enough for the check below.
    defs[DEF_GHOST].kind = OBJKIND_MINE;
    defs[DEF_GHOST].flags = OBJDEF_WEAPON;
    defs[DEF_GHOST].energy = 400;
    defs[DEF_GHOST].gun_range = 100;
    dynamic* mine = add(space, DEF_GHOST, {0, 0, 0});
    mine->radius = 0.5f;
    dynamic* near = craft({8, 0, 0}, "NEAR", 1000);
    give_hull(near, 1.0f);
    crt_srand(3);
    dynamic_kill(mine, nullptr, 1, "Excessive Damage");
    EXPECT_EQ(mine->presence, PRESENCE_EXPLODING);
    // The damage may land on the hull or on one of the systems, so the sum of them is compared
    // with its start of 1000 + 3 x 100.
    EXPECT_LT(near->hull + near->integrity[0] + near->integrity[1] + near->integrity[3], 1000 + 300);
    bool boom = false;
    // Other sounds may be played as well, so the whole list is searched instead of its first
    // entry.
    for (const std::string& s : sounds)
        boom = boom || s.rfind("explode_space", 0) == 0;
    EXPECT_TRUE(boom);
}

TEST_F(Kill, SalvageStaysWithinItsBudget)
{
    dynamic* pod = craft({0, 0, 0}, "POD");
    crt_srand(5);
    dynamic_salvage_list(pod, 8, 1);
    ASSERT_NE(pod->cargo, nullptr);
    EXPECT_EQ(pod->cargo_entries, 8);
    // The cargo is a flat run of 16-bit pairs: entry i has its item number at 2i and its quantity
    // at 2i + 1. A quantity of 0 marks an entry left empty, which is allowed as long as some are
    // filled.
    const uint16_t* e = static_cast<const uint16_t*>(pod->cargo);
    int filled = 0;
    for (int i = 0; i < 8; ++i) {
        EXPECT_LT(e[2 * i], 435);
        if (e[2 * i + 1]) {
            EXPECT_EQ(e[2 * i + 1], 1);
            ++filled;
        }
    }
    EXPECT_GT(filled, 0);
    dynamic_salvage_list(pod, 0, 1);   // nothing for count 0
    EXPECT_EQ(pod->cargo_entries, 8);
}

TEST_F(Kill, ListingStartsOnceAndNotWhileSinking)
{
    dynamic* ship = craft({0, 0, 0}, "SHIP");
    dynamic_start_listing(ship);
    EXPECT_EQ(ship->manoeuvre, MANOEUVRE_LISTING);
    EXPECT_EQ(ship->listing_timer, 8000);
    // A value that a fresh start would overwrite: if the second call began the listing again, the
    // timer would read 8000 and not 10.
    ship->listing_timer = 10;
    dynamic_start_listing(ship);
    EXPECT_EQ(ship->listing_timer, 10);
}

TEST_F(Kill, PersonDeathStepWaitsForItsCount)
{
    dynamic* p = add(space, DEF_PERSON, {0, 0, 0});
    p->integrity[2] = 100;
    dynamic_kill(p, nullptr, 0, "Excessive Damage");
    EXPECT_EQ(p->presence, PRESENCE_EXPLODING);
    // The sounds of the kill are dropped, so the one counted below comes from the death step.
    sounds.clear();
    person_die(p, 100);
    EXPECT_EQ(p->presence, 0);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].rfind("player_death", 0), 0u);
    // At a presence of 5 the step leaves the count alone, unlike the step from the exploding
    // state, which set it to 0.
    p->presence = 5;
    person_die(p, 100);
    EXPECT_EQ(p->presence, 5);
}

TEST_F(Kill, HitEffectStyles)
{
    struct Case {
        const char* name;
        // The style expected for each state: 0 nothing, 1 a hull hit, 2 a weak shield, 3 a strong
        // one. Weak means under 100 points, or under a quarter of the maximum: 300 of 2000 is 15
        // per cent and gives 2, although 300 alone would pass the first limit.
        int kind, shields, shields_max, style;
    } cases[] = {
        {"unshielded kind with shields shows nothing", 2, 500, 500, 0},
        {"strong shield", 22, 500, 500, 3},
        {"weak below 100", 22, 99, 500, 2},
        {"weak below a quarter", 22, 300, 2000, 2},
        {"hull hit of a small craft", 22, 0, 500, 1},
        {"person: nothing", 5, 0, 0, 0},
        {"large ship hull", 24, 0, 0, 1},
    };
    for (const Case& c : cases) {
        defs[DEF_STATION].kind = static_cast<int16_t>(c.kind);
        dynamic* d = add(space, DEF_STATION);
        d->shields = c.shields;
        d->shields_max = c.shields_max;
        hit_record h{};
        dynamic_hit_effect(d, &h);
        EXPECT_EQ(dynamic_hit_effect_style, c.style) << c.name;
        // A mark on the object goes with the hull style alone; shield styles leave the list empty.
        EXPECT_EQ(d->sprites != nullptr, c.style == 1) << c.name;
    }
}

TEST_F(Kill, HullHitLeavesAnImpactMarkInTheObjectsAxes)
{
    dynamic* d = add(space, DEF_CRAFT, {100, 0, 0});
    d->radius = 8.0f;
    // The hit is given in world axes. With the craft at x = 100 it becomes (0, 3, 0) from its
    // centre, and the mark is lifted 0.01 along the surface direction, to y = 3.01.
    hit_record h{{100, 3, 0}, {0, 1, 0}, 0};
    dynamic_hit_effect(d, &h);
    // The second hit adds a second mark to the list and does not replace the first.
    dynamic_hit_effect(d, &h);
    ASSERT_NE(d->sprites, nullptr);
    ASSERT_NE(d->sprites->next, nullptr);
    EXPECT_EQ(d->sprites->next->next, nullptr);
    const animated_sprite* m = d->sprites;
    EXPECT_EQ(m->kind, 2);
    EXPECT_FLOAT_EQ(m->size, 1.0f);
    EXPECT_EQ(m->time_left_ms, 1500);
    EXPECT_NEAR(m->position.y, 3.01, 1e-6);
    EXPECT_NEAR(m->position.x, 0.0, 1e-6);
    EXPECT_FLOAT_EQ(m->direction[1], 1.0f);
    // A hit on an object leaving play shows nothing.
    dynamic* gone = add(space, DEF_CRAFT, {0, 0, 0});
    gone->presence = PRESENCE_EXPLODING;
    dynamic_hit_effect(gone, &h);
    EXPECT_EQ(gone->sprites, nullptr);
}


TEST_F(Kill, TheFirstHitMakesTheShieldOnTheModelsLinkAndEachHitLightsIt)
{
    // The list is global, so it is emptied for the counts below to start from nothing.
    EffectList::Global().Init();
    defs[DEF_STATION].kind = 22;
    dynamic* d = add(space, DEF_STATION, {0, 0, 0});
    d->model = new ModelInstance;
    // The box measures 4 by 4 by 8. The longest side gives the radius, 8 / 2 x 1.4 = 5.6, and the
    // scale is each side over the longest: 0.5, 0.5 and 1. Its centre lies at y = (-1 + 3) / 2 =
    // 1.
    d->model->boundsMin = Vector4(-2.0f, -1.0f, -4.0f);
    d->model->boundsMax = Vector4(2.0f, 3.0f, 4.0f);
    d->shields = d->shields_max = 500;
    // Straight ahead of the object: +z of its axes is +y of the model's.
    hit_record h{{0, 0, 50}, {0, 0, 1}, 0};
    dynamic_hit_effect(d, &h);
    auto* shield = static_cast<ShieldEffect*>(d->shockwave);
    ASSERT_NE(shield, nullptr);
    EXPECT_TRUE(EffectList::Global().Contains(shield));
    EXPECT_FLOAT_EQ(shield->params.radius, 8.0f / 2.0f * 1.4f);
    EXPECT_FLOAT_EQ(shield->params.scale.x, 0.5f);
    EXPECT_FLOAT_EQ(shield->params.scale.y, 0.5f);
    EXPECT_FLOAT_EQ(shield->params.scale.z, 1.0f);
    EXPECT_FLOAT_EQ(shield->anchor.GetOffset().y, 1.0f) << "the box centre";
    EXPECT_FALSE(shield->params.pulse);
    ASSERT_NE(d->model->effectLink, nullptr);
    EXPECT_EQ(d->model->effectLink->users, 1);
    EXPECT_EQ(shield->texture_name, "shock8.tga");
    EXPECT_FLOAT_EQ(shield->spot_alpha, 255.0f);
    EXPECT_FLOAT_EQ(shield->overall_alpha, 30.0f);
    // The shell's top (the model's +y) is lit, its bottom dark.
    const FlareVertex* ahead = &shield->vertices.front();
    const FlareVertex* behind = &shield->vertices.back();
    // The top byte of the colour is the alpha, so 255 is full light; the far side is 0 in all its
    // bytes.
    EXPECT_EQ(ahead->colour >> 24, 255u);
    EXPECT_EQ(behind->colour, 0u);

    // Weak shields switch the picture on the same effect.
    d->shields = 90;
    dynamic_hit_effect(d, &h);
    EXPECT_EQ(d->shockwave, shield);
    EXPECT_EQ(shield->texture_name, "shock7.tga");
    EXPECT_EQ(EffectList::Global().Count(), 1);

    // A new model gets a new shell; the old one leaves the list.
    ModelInstance* old_model = d->model;
    d->model = new ModelInstance;
    // The bounds are copied while the old model still exists. The shield is still tied to that
    // model's link when it is deleted, so the next hit has to notice the change and make another.
    d->model->boundsMin = old_model->boundsMin;
    d->model->boundsMax = old_model->boundsMax;
    delete old_model;
    dynamic_hit_effect(d, &h);
    ASSERT_NE(d->shockwave, nullptr);
    shield = static_cast<ShieldEffect*>(d->shockwave);
    EXPECT_EQ(shield->anchor.GetLink(), d->model->effectLink);
    EXPECT_EQ(EffectList::Global().Count(), 1);

    // The object's release takes the shield off the list.
    dynamic_free(d, 1);
    // The release empties the object but leaves the record and its model usable: the test deletes
    // the model itself and then uses the object again.
    EXPECT_EQ(d->shockwave, nullptr);
    EXPECT_EQ(EffectList::Global().Count(), 0);
    delete d->model;

    // A model without extent: a shell of no size, no division by zero.
    d->model = new ModelInstance;
    // The new model's bounds span nothing, so dividing a side by the longest side would be 0 / 0.
    // A NaN from that would spread into the vertices, which is why they are looked at one by one.
    dynamic_hit_effect(d, &h);
    shield = static_cast<ShieldEffect*>(d->shockwave);
    ASSERT_NE(shield, nullptr);
    EXPECT_FLOAT_EQ(shield->params.radius, 0.0f);
    for (const FlareVertex& v : shield->vertices) ASSERT_FALSE(std::isnan(v.x) || std::isnan(v.u));
    dynamic_free(d, 1);
    delete d->model;
    // Cleared because the object stays in the region and must not carry a pointer to the deleted
    // model into the tear-down.
    d->model = nullptr;
}

TEST_F(Kill, AHullHitWithoutShieldsThrowsAShockBurst)
{
    EffectList::Global().Init();
    EffectScene* scene = EffectScene::Instance();
    scene->Reset();
    struct Case {
        int kind;
        uint8_t large;
    } cases[] = {{24, 1}, {22, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        defs[DEF_STATION].kind = static_cast<int16_t>(c.kind);
        dynamic* d = add(space, DEF_STATION, {0, 0, 0});
        d->model = new ModelInstance;
        d->model->boundsMin = Vector4(-1.0f, -1.0f, -1.0f);
        d->model->boundsMax = Vector4(1.0f, 1.0f, 1.0f);
        // Counted just before the hit, so the growth by one belongs to this hit.
        const int before = scene->NodeCount();
        hit_record h{{0, 5, 0}, {0, 1, 0}, 0};
        dynamic_hit_effect(d, &h);
        EXPECT_EQ(dynamic_hit_effect_style, 1);
        ASSERT_EQ(scene->NodeCount(), before + 1);
        // A new node is appended, so it is the last one. The cast gives null if it is of another
        // type.
        auto* burst = dynamic_cast<ShockExplosionNode*>(scene->nodes.back());
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(d->model->largeShock, c.large);
        // Up in the object's axes is -x of the model's.
        EXPECT_FLOAT_EQ(burst->start_point.x, -5.0f);
        EXPECT_FLOAT_EQ(burst->direction.x, -1.0f);
        auto* shield = static_cast<ShieldEffect*>(d->shockwave);
        ASSERT_NE(shield, nullptr);
        // The shield effect is made even for a craft without shields, but its spot stays dark.
        EXPECT_FLOAT_EQ(shield->spot_alpha, 0.0f) << "no spot on the hull";
        // The object's effects are released while its model still exists. The burst is then taken
        // out of the scene and deleted here, so the second case starts without it.
        dynamic_free(d, 1);
        scene->RemoveNode(burst);
        delete burst;
        delete d->model;
        d->model = nullptr;
    }
}

}  // namespace
