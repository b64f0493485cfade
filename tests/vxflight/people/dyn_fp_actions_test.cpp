// Persons caring for one another and served at stations: the needs rules,
// kit and unit uses, the treatments, the player's keys, the timed health,
// armour and ammunition services at short and long frames, the refusals,
// the full restock, and the gesture steps with the chain the object update
// runs. Persons are marines of the launch world with characters of the test
// weapon table; crew members are the tests' own class.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "player_assets/papi.h"
#include "tests/player_assets/crew_fixture.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/fpstation.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/people.h"

namespace {

using namespace launch_world;

// Indexes into a character's item counts.
constexpr int MEDIKIT = 25, NUTRIPAK = 26, REPAIR_UNIT = 96, HEAVY_ARMOUR = 291;
// A weapon slot, not an item index: the item that stands for owning the weapon is looked up in its
// weapon record.
constexpr int PISTOL = 3;

// Names of the sounds played, in order. It lies outside the fixture because the trace function
// captures nothing and so cannot reach a member.
std::vector<std::string> heard;

// Fixture for care between persons and the station services. It points the global player assets at
// its own object, so tests place crew members directly, and records each traced sound in a list.
// Tests build persons with crew(), person() and player(), start a service or a gesture, and step
// it with serve() or chain() until its code returns to 0. A crew member has to be placed before
// the person that uses it.
class PersonCare : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        fptest::install_weapon_table();
        // The world's own assets pointer is kept and goes back in TearDown.
        saved_papi = papi;
        papi = &assets;
        heard.clear();
        fp_sound_trace = [](const char* name, const dynamic*, float) { heard.push_back(name); };
        item_action_text = nullptr;
        people_clear();
    }
    void TearDown() override
    {
        fp_sound_trace = nullptr;
        item_action_text = nullptr;
        // The player lives in a global craft slot, not in an object made for the test, so it is
        // taken out of the region before the world is torn down.
        drop_player();
        menu_lists_clear();
        World::TearDown();
        // Restored after the world's teardown, so the persons' crew slots still lead to the
        // fixture's assets while the world goes away.
        papi = saved_papi;
        free_weapon_table();
    }

    TestCrew* crew(int slot, int life = 100, int fatigue = 0)
    {
        TestCrew* m = new TestCrew;
        // Replaces whatever member the slot held, so a test can call this again for fresh values.
        replace_crew(assets.crew[slot], m);
        m->health = int8_t(life);
        m->fatigue = int8_t(fatigue);
        return m;
    }
    // A character for d on its crew member's counts (or its own), standing
    // idle on the ground, with heavy armour: an armour maximum of 100.
    void equip(dynamic* d)
    {
        CrewMember* m = d->crew_index >= 0 ? assets.crew[d->crew_index] : nullptr;
        d->fp_character = new FpCharacter;
        // A crew person works on its member's inventory, so its item counts and the member's are
        // the same numbers. Without a member null is passed and the character uses its own. The
        // second argument marks the player, crew slot 0.
        d->fp_character->Init(m ? m->inventory : nullptr, d->crew_index == 0, 0, d);
        d->fp_character->posture = FP_STAND;
        d->fp_character->motion = FP_IDLE;
        person_on_surface(d) = 1;
        // -1 stands for no grenade slot; 0 would be a valid number.
        person_grenade_slot(d) = -1;
        d->hull_max = 100;
        d->hull = 100;
        items(d)[HEAVY_ARMOUR] = 1;
    }
    dynamic* person(vec3d at, int crew_slot = -1)
    {
        dynamic* d = make(surface, MARINE, at);
        give_hull(d, 0.5f);
        // Set before equip(), which picks the inventory by this index.
        d->crew_index = static_cast<int16_t>(crew_slot);
        equip(d);
        return d;
    }
    // The player's person (the on-foot slot, crew slot 0), facing +x.
    dynamic* player(int life = 100, int fatigue = 0)
    {
        // An earlier player is released first, so a test can call this repeatedly, as the service
        // tests do for each frame length.
        drop_player();
        // The member must be there before equip() reads its inventory.
        crew(0, life, fatigue);
        slot_person = &craft_slots[SLOT_ON_FOOT];
        craft_slot_reset(slot_person);
        // Sets up the slot afresh, so the slot number, crew index and pose have to be written
        // after it.
        dynamic_init(slot_person, &surface, MARINE, nullptr, 0);
        slot_person->slot_index = SLOT_ON_FOOT;
        slot_person->crew_index = 0;
        // At the origin facing +x, whatever an earlier test left in the slot.
        slot_person->position = slot_person->orientation.position = slot_person->snapshot = {};
        slot_person->orientation.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        slot_person->special_orientation.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        region_add_object(&surface, slot_person, nullptr);
        equip(slot_person);
        player_object = slot_person;
        return slot_person;
    }
    void drop_player()
    {
        // Does nothing without a player, so TearDown can call it after any test.
        if (slot_person) fptest::release_slot_person(&surface, slot_person);
        slot_person = nullptr;
        player_object = nullptr;
    }
    static int16_t* items(dynamic* d) { return d->fp_character->items; }
    static void arm(dynamic* d, int slot)
    {
        FpCharacter* fp = d->fp_character;
        // The character must own the weapon's item before the slot is selected.
        fp->items[weapon_record(slot).item_kind] = 1;
        fp->SelectSlot(slot);
        // The switch takes time: the character is stepped until the slot is in hand, for at most
        // 100 steps of 0.05, or 5 seconds.
        for (int i = 0; i < 100 && fp->SelectedSlot() != slot; ++i) fp->Update(0.05f);
        ASSERT_EQ(fp->SelectedSlot(), slot);
    }
    // A body model whose mesh has only the named animations.
    static void give_body(dynamic* d, std::vector<std::string> names)
    {
        Mesh* mesh = new Mesh;
        // Counts the reference held by the model instance made below.
        mesh->refCount = 1;
        for (const std::string& n : names) {
            // Gestures find their animation by name, so leaving a name out makes a body that
            // cannot perform that gesture.
            AnimationRecord r;
            r.name = n;
            r.endFrame = 12;
            mesh->animations.push_back(r);
        }
        mesh->animationCount = int(names.size());
        ModelInstance* body = new ModelInstance;
        body->mesh = mesh;
        d->fp_character->body_model = body;
    }
    static std::string playing(dynamic* d)
    {
        const FpCharacter* fp = d->fp_character;
        const char* name = fp->body_model ? fp->body_model->GetAnimationName(fp->animation) : nullptr;
        // Without a body or a name the answer is an empty string, so a comparison fails instead of
        // reading through null.
        return name ? name : "";
    }
    // Runs a service in frames of ms until it ends; answers the elapsed
    // time it ended at (the last frame's end) and checks every frame.
    template <class Each>
    int32_t serve(dynamic* p, int ms, Each each)
    {
        // Starts at 1 because a started service has action value 1, so this runs in step with the
        // service's own clock.
        int32_t elapsed = 1;
        // The frame limit keeps a service that does not end from hanging the test.
        for (int frame = 0; frame < 100000 && dynamic_item_action(p) != 0; ++frame) {
            person_item_action(p, ms);
            elapsed += ms;
            // Called after the frame has run, so in the last call the action is already 0.
            each(elapsed);
        }
        return elapsed;
    }
    // The gesture codes the object update's person steps go through, until
    // the group ends.
    static std::vector<int> chain(dynamic* p, int ms = 100)
    {
        std::vector<int> codes{dynamic_person_action(p)};
        for (int i = 0; i < 2000 && dynamic_person_action(p) != 0; ++i) {
            dynamic_person_steps(p, ms);
            // A step that repeats shows no change of code. Step 15 sets its timer to 10000 on
            // entry, so seeing that value again with the code unchanged means the wait was started
            // a second time.
            if (dynamic_person_action(p) != codes.back()) codes.push_back(dynamic_person_action(p));
            else if (dynamic_person_action(p) == 15 && dynamic_person_action_timer(p) == 10000) codes.push_back(15);
        }
        return codes;
    }

    PlayerAssets assets;
    PlayerAssets* saved_papi = nullptr;
    craft_slot* slot_person = nullptr;
};

// --- needs tests

TEST_F(PersonCare, WhoNeedsTreatment)
{
    dynamic* me = player();
    crew(5);
    dynamic* mate = person({10, 0, 0}, 5);
    dynamic* stranger = person({20, 0, 0});
    dynamic* lost = person({30, 0, 0}, 6);   // a crew slot without a member
    enum Who { ME, MATE, STRANGER, LOST };
    struct Case {
        Who who;
        int life, fatigue;   // the stranger's health byte in life
        int kits, uses;
        bool kit_needed, needs;
    };
    // The limits passed below are 60 for health and 80 for fatigue, and both are strict: 60 and 80
    // need nothing, 59 or 81 do. They do not apply to the player, who needs care at 99 or at
    // fatigue 1. Others also need a kit or an open kit's use, unless the caller asks for no kit.
    const Case cases[] = {
        {ME, 100, 0, 0, 0, true, false},
        {ME, 99, 0, 0, 0, true, true},        // the player: any wound, kit or not
        {ME, 100, 1, 0, 0, true, true},
        {MATE, 100, 0, 3, 0, true, false},
        {MATE, 60, 80, 3, 0, true, false},    // at the thresholds
        {MATE, 59, 0, 3, 0, true, true},
        {MATE, 100, 81, 3, 0, true, true},
        {MATE, 59, 0, 0, 0, true, false},     // no kit at hand
        {MATE, 59, 0, 0, 1, true, true},      // the opened kit has a use left
        {MATE, 59, 0, 0, 0, false, true},     // no kit needed
        {STRANGER, 59, 0, 1, 0, true, true},
        {STRANGER, 60, 0, 1, 0, true, false},
        {STRANGER, 59, 0, 0, 0, true, false},
        {STRANGER, 59, 0, 0, 0, false, true},
        {LOST, 10, 0, 3, 0, true, false},
    };
    for (const Case& c : cases) {
        dynamic* p = c.who == ME ? me : c.who == MATE ? mate : c.who == STRANGER ? stranger : lost;
        // Health belongs to the crew member where there is one. The lost person has a crew slot
        // but no member, so this is skipped for it.
        if (p->crew_index >= 0 && assets.crew[p->crew_index]) {
            assets.crew[p->crew_index]->SetHealth(c.life);
            assets.crew[p->crew_index]->SetFatigue(c.fatigue);
        }
        // Written for all, but it counts only for the stranger: the lost person has 10 here and
        // still needs no treatment.
        person_health(p) = uint8_t(c.life);
        items(p)[MEDIKIT] = int16_t(c.kits);
        person_medikit_uses(p) = uint8_t(c.uses);
        EXPECT_EQ(person_needs_medical(p, c.kit_needed, 60, 80), c.needs)
            << c.who << " " << c.life << "/" << c.fatigue << " kits " << c.kits << " uses " << c.uses;
    }
}

TEST_F(PersonCare, OnlyThePlayerStarvesAndArmourNeedsByWho)
{
    dynamic* me = player();
    TestCrew* m = crew(5);
    dynamic* mate = person({10, 0, 0}, 5);
    struct Starve { uint16_t hunger; bool starving; };
    // Starvation begins at 480 exactly, and the crew mate with the same hunger is not affected.
    for (const Starve& c : {Starve{479, false}, Starve{480, true}, Starve{960, true}}) {
        assets.crew[0]->hunger = c.hunger;
        m->hunger = c.hunger;
        EXPECT_EQ(person_is_starving(me), c.starving) << c.hunger;
        EXPECT_FALSE(person_is_starving(mate)) << "another crew person never starves";
    }
    struct Armour {
        bool player;
        int hull, units, uses;
        bool unit_needed, needs;
    };
    // The armour maximum is 100, so half of it is 50: at 50 a mate needs nothing, at 49 it does.
    // The player needs repair at 99 even without a unit.
    const Armour cases[] = {
        {true, 99, 0, 0, true, true},    // the player below its maximum, unit or not
        {true, 100, 1, 0, true, false},
        {false, 50, 1, 0, true, false},  // others below half of it
        {false, 49, 1, 0, true, true},
        {false, 49, 0, 0, true, false},
        {false, 49, 0, 1, true, true},
        {false, 49, 0, 0, false, true},
    };
    for (const Armour& c : cases) {
        dynamic* p = c.player ? me : mate;
        p->hull = c.hull;
        items(p)[REPAIR_UNIT] = int16_t(c.units);
        person_repair_uses(p) = uint8_t(c.uses);
        EXPECT_EQ(person_needs_armor(p, c.unit_needed), c.needs) << c.player << " " << c.hull << " " << c.units;
    }
}

// --- treatments

TEST_F(PersonCare, AKitServesTwoTreatmentsAndTheSecondConsumesIt)
{
    crew(4);
    dynamic* healer = person({0, 0, 0}, 4);
    TestCrew* m = crew(5, 30, 20);
    dynamic* patient = person({2, 0, 0}, 5);
    m->SetFlags(CREW_RADIATED | CREW_INFECTED);
    person_exertion(patient) = person_exertion_rest(patient) = 500;
    // Marked dead so that the treatment can be seen to revive.
    patient->dead = 1;
    items(healer)[MEDIKIT] = 1;
    struct Step { bool applied; int life, fatigue, uses, kits; };
    // Each treatment adds 34 health and takes 15 fatigue, not below 0: 30, 64, 98 and 20, 5, 0.
    // The first leaves the kit in place with one use counted, the second sets the uses back to 0
    // and takes the kit. The third finds no kit and changes nothing.
    const Step steps[] = {{true, 64, 5, 1, 1}, {true, 98, 0, 0, 0}, {false, 98, 0, 0, 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(person_apply_medikit(patient, healer), s.applied);
        EXPECT_EQ(m->GetHealth(), s.life);
        // GetInjury() is the reading of what SetFatigue() stores.
        EXPECT_EQ(m->GetInjury(), s.fatigue);
        EXPECT_EQ(person_medikit_uses(healer), s.uses);
        EXPECT_EQ(items(healer)[MEDIKIT], s.kits);
    }
    EXPECT_EQ(m->GetFlags() & (CREW_RADIATED | CREW_INFECTED), 0);
    EXPECT_EQ(person_exertion(patient), 0);
    EXPECT_EQ(person_exertion_rest(patient), 0);
    EXPECT_EQ(patient->dead, 0) << "revived";
    EXPECT_EQ(patient->condition, 100) << "no craft slot";

    // The player gains 10; a person without a crew member its health byte.
    dynamic* me = player(50, 0);
    items(me)[MEDIKIT] = 1;
    EXPECT_TRUE(person_apply_medikit(me, me));
    EXPECT_EQ(assets.crew[0]->GetHealth(), 60);
    dynamic* stranger = person({4, 0, 0});
    // 80 and 34 would make 114, so this reaches the limit of 100.
    person_health(stranger) = 80;
    EXPECT_TRUE(person_apply_medikit(stranger, me));
    EXPECT_EQ(person_health(stranger), 100) << "+34, at most 100";
    EXPECT_EQ(items(me)[MEDIKIT], 0);
    // A crew slot whose member is missing is not treated, and no use is made.
    dynamic* lost = person({6, 0, 0}, 6);
    items(healer)[MEDIKIT] = 1;
    EXPECT_FALSE(person_apply_medikit(lost, healer));
    // The refusal comes before the kit is touched.
    EXPECT_EQ(person_medikit_uses(healer), 0);
}

TEST_F(PersonCare, AUnitServesFourRepairsAndNutritionLowersHunger)
{
    dynamic* repairer = person({0, 0, 0});
    dynamic* patient = person({2, 0, 0});
    patient->hull = 0;
    items(repairer)[REPAIR_UNIT] = 1;
    struct Step { int hull, uses, units; };
    // Each repair adds 34 up to the maximum: 0, 34, 68, then 100 instead of 102. The fourth
    // changes no armour but still counts as a use, and it consumes the unit.
    const Step steps[] = {{34, 1, 1}, {68, 2, 1}, {100, 3, 1}, {100, 0, 0}};
    for (const Step& s : steps) {
        EXPECT_TRUE(person_apply_armor_repair(patient, repairer));
        EXPECT_EQ(patient->hull, s.hull);
        EXPECT_EQ(person_repair_uses(repairer), s.uses);
        EXPECT_EQ(items(repairer)[REPAIR_UNIT], s.units);
    }
    patient->hull = 10;
    // The answer differs from the kit's: a repair without a unit still reports true, so the result
    // does not tell whether anything was repaired.
    EXPECT_TRUE(person_apply_armor_repair(patient, repairer)) << "without a unit: true, and nothing changes";
    EXPECT_EQ(patient->hull, 10);
    EXPECT_EQ(person_repair_uses(repairer), 0);

    dynamic* me = player();
    me->hull = 50;
    items(me)[REPAIR_UNIT] = 1;
    EXPECT_TRUE(person_apply_armor_repair(me, me));
    EXPECT_EQ(me->hull, 60) << "the player gains 10";

    assets.crew[0]->hunger = 600;
    items(me)[NUTRIPAK] = 2;
    EXPECT_TRUE(person_apply_nutripak(me, me));
    // A pack takes 480 off the hunger: 600 leaves 120, and the second pack stops at 0.
    EXPECT_EQ(assets.crew[0]->hunger, 120);
    EXPECT_TRUE(person_apply_nutripak(me, me));
    EXPECT_EQ(assets.crew[0]->hunger, 0) << "never below 0";
    EXPECT_EQ(items(me)[NUTRIPAK], 0);
    EXPECT_FALSE(person_apply_nutripak(me, me)) << "none left";
}

TEST_F(PersonCare, ThePlayersKeysTreatItselfUnarmedAndTheOneAheadArmed)
{
    // 50 health and one kit: the treatment of itself gives 60 and leaves one use in the kit for
    // the armed part below.
    dynamic* me = player(50, 0);
    items(me)[MEDIKIT] = 1;
    player_use_medikit(me);
    EXPECT_EQ(assets.crew[0]->GetHealth(), 60);
    EXPECT_EQ(heard, (std::vector<std::string>{"MEDIKIT_START.WAV"}));
    heard.clear();
    me->hull = 90;
    player_use_armor_repair(me);
    EXPECT_TRUE(heard.empty()) << "no unit: no repair heard";
    items(me)[REPAIR_UNIT] = 1;
    player_use_armor_repair(me);
    EXPECT_EQ(me->hull, 100);
    EXPECT_EQ(heard, (std::vector<std::string>{"WCHARGE_MID.WAV"}));

    // Armed: the wounded mate on the line of aim within 5.0 is treated with
    // the player's kit; one further away is not.
    arm(me, 5);
    TestCrew* m = crew(5, 40, 0);
    dynamic* mate = person({3, 0, 0.9}, 5);
    heard.clear();
    player_use_medikit(me);
    // 40 and 34: the mate gains what another person gains, not the player's 10.
    EXPECT_EQ(m->GetHealth(), 74);
    EXPECT_EQ(items(me)[MEDIKIT], 0) << "the kit's second use";
    EXPECT_EQ(heard.size(), 1u);
    items(me)[MEDIKIT] = 1;
    // At 6 the mate is beyond the reach of 5.0. Both copies of the position are moved so that they
    // agree.
    mate->position = mate->orientation.position = {6, 0, 0.9};
    player_use_medikit(me);
    EXPECT_EQ(m->GetHealth(), 74);
    // With nobody in reach the new kit is left unopened.
    EXPECT_EQ(person_medikit_uses(me), 0);
}

TEST_F(PersonCare, TheDieDeviceSoundsOnlyWhenItSwitches)
{
    dynamic* me = player();
    // Starts at 0, so the 0.5 checked below must come from the switching.
    device_key_delay = 0.0f;
    // Each state is set twice, and the repeated call must stay silent: four calls give two sounds.
    person_set_die_device(me, 1);
    person_set_die_device(me, 1);
    person_set_die_device(me, 0);
    person_set_die_device(me, 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"DIE_ON.WAV", "DIE_OFF.WAV"}));
    EXPECT_FLOAT_EQ(device_key_delay, 0.5f);
    dynamic* mate = person({5, 0, 0});
    person_set_die_device(mate, 1);
    EXPECT_EQ(person_die_device(mate), 1);
    EXPECT_EQ(heard.size(), 2u) << "only the player hears it";
}

// --- station services

TEST_F(PersonCare, TheHealthServiceRunsItsWholeTableAtShortAndLongFrames)
{
    std::vector<std::string> sounds[2];
    // One frame length shorter than the steps of the service and one that passes over several of
    // them at once. Both must give the same sounds in the same order.
    const int frames[2] = {16, 500};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(frames[i]);
        dynamic* me = player(20, 90);
        craft_slot* slot = craft_slot_of(me);
        heard.clear();
        // Kind 0 is health, 1 ammunition and 2 armour.
        person_request_resupply(me, 0);
        ASSERT_EQ(dynamic_item_action(me), 1);
        bool pained = false;
        // The pain flag comes and goes during the service, so it is gathered over all frames and
        // then checked to be clear at the end.
        const int32_t ended = serve(me, frames[i], [&](int32_t) { pained |= craft_slot_pain_flag(slot) != 0; });
        // With frames of 16 the clock reads 32,401 at the end, with frames of 500 it reads 32,501.
        // In both cases the frame before was still within 32,400.
        EXPECT_GT(ended, 32400);
        EXPECT_LE(ended - frames[i], 32400) << "ends in the frame that passes 32,400 ms";
        EXPECT_EQ(assets.crew[0]->GetHealth(), 100);
        EXPECT_EQ(assets.crew[0]->GetInjury(), 0);
        EXPECT_STREQ(people_last_text(), "SYS_MAX_HEALTH_GIVEN");
        EXPECT_TRUE(pained);
        EXPECT_EQ(craft_slot_pain_flag(slot), 0);
        ASSERT_NE(item_action_text, nullptr);
        EXPECT_STREQ(item_action_text, "");
        sounds[i] = heard;
    }
    EXPECT_EQ(sounds[1], sounds[0]) << "a long frame plays every step it passes over";
    ASSERT_FALSE(sounds[0].empty());
    EXPECT_EQ(sounds[0].front(), "WEAPON_ZOOM_IN.WAV") << "the first step, at 0, never fires";
    EXPECT_EQ(sounds[0].back(), "BEEP01.WAV");
}

TEST_F(PersonCare, ATreatmentAtFullHealthRunsEveryStepAndChangesNothing)
{
    dynamic* me = player(100, 0);
    me->condition = me->lowest_condition = 77;
    // A request would be refused at full health, so the kind and the starting action are written
    // directly.
    person_resupply_kind(me) = 0;
    dynamic_item_action(me) = 1;   // the station refuses it; the service itself still runs
    serve(me, 100, [](int32_t) {});
    EXPECT_EQ(assets.crew[0]->GetHealth(), 100);
    EXPECT_EQ(assets.crew[0]->GetInjury(), 0);
    // The condition is set to 77 beforehand because a restoring treatment would raise it.
    EXPECT_EQ(me->condition, 77);
    EXPECT_EQ(me->lowest_condition, 77);
    EXPECT_EQ(heard.size(), 40u) << "every step with a sound";
}

TEST_F(PersonCare, TheArmourServiceReadsZeroThroughoutThenItsMaximum)
{
    // The player is made anew for each frame length, as the first run leaves the armour full.
    for (int ms : {100, 500}) {
        SCOPED_TRACE(ms);
        dynamic* me = player();
        me->hull = 40;
        person_request_resupply(me, 2);
        ASSERT_EQ(dynamic_item_action(me), 1);
        bool zero = true;
        // In the frame that ends the service the action is already 0 and the armour restored, so
        // that frame is left out of the zero check.
        const int32_t ended = serve(me, ms, [&](int32_t) { zero &= dynamic_item_action(me) == 0 || me->hull == 0; });
        EXPECT_TRUE(zero);
        // Frames of 100 end at 10,601 and frames of 500 at 11,001, each the first value past
        // 10,600.
        EXPECT_GT(ended, 10600);
        EXPECT_LE(ended - ms, 10600);
        EXPECT_EQ(me->hull, 100);
        EXPECT_STREQ(people_last_text(), "SYS_MAX_ARMOR_GIVEN");
    }
}

TEST_F(PersonCare, TheAmmunitionServiceFillsAModeASecondAndEndsWhenAllAreFull)
{
    dynamic* me = player();
    // Owning the pistol gives the service one more weapon to fill besides the throwables.
    items(me)[weapon_record(PISTOL).item_kind] = 1;
    FpCharacter* fp = me->fp_character;
    person_request_resupply(me, 1);
    ASSERT_EQ(dynamic_item_action(me), 1);
    // Nine frames of 100 bring the clock to 901, just short of the first second.
    for (int i = 0; i < 9; ++i) person_item_action(me, 100);
    EXPECT_EQ(fp->SlotReloads(PISTOL, 0), 0) << "nothing in the first second";
    int fills = 0;
    int32_t last = 0;
    const int32_t ended = serve(me, 100, [&](int32_t) {
        // After each fill the action returns to 1 and the next second begins, so frames that end
        // at 1 count the fills.
        if (dynamic_item_action(me) == 1) ++fills;
        last = dynamic_item_action(me);
    });
    EXPECT_EQ(last, 0);
    EXPECT_GE(fills, 6) << "the pistol and the five throwables, one a second";
    // The 900 spent before serve() and the time inside it must cover one second for each fill and
    // one more in which nothing is left to fill. Six fills need at least 7000.
    EXPECT_GE(900 + ended - 1, 1000 * (fills + 1));
    // Rounds in the weapon and rounds in spare magazines count together towards the maximum.
    EXPECT_GE(fp->loaded[PISTOL][0] + fp->SlotReloads(PISTOL, 0) * weapon_record(PISTOL).modes[0].magazine,
              weapon_record(PISTOL).modes[0].maximum_carried);
    EXPECT_EQ(fp->carried[24][0], weapon_record(24).modes[0].maximum_carried);
    EXPECT_STREQ(people_last_text(), "SYS_MAX_AMMO_GIVEN");
    EXPECT_NE(std::find(heard.begin(), heard.end(), std::string(weapon_record(PISTOL).sounds[FP_SOUND_RELOAD])),
              heard.end())
        << "the slot's reload sound as stored";
    // Everything full now: asked again, the station refuses at once.
    person_request_resupply(me, 1);
    EXPECT_EQ(dynamic_item_action(me), 0);
    EXPECT_STREQ(people_last_text(), "SYS_HAVE_MAX_AMMO");
}

TEST_F(PersonCare, RefusalsComeAtOnceWithTheBeep)
{
    dynamic* me = player();
    struct Case {
        int kind, life, fatigue, hull;
        const char* refusal;   // null: the service starts
    };
    // The player is refused only at the exact maximum: 99 health, 1 fatigue or 99 armour is enough
    // to start the service. A refusal says its text once, with the beep, at priority 4.
    const Case cases[] = {
        {0, 100, 0, 100, "SYS_HAVE_MAX_HEALTH"},
        {0, 99, 0, 100, nullptr},
        {0, 100, 1, 100, nullptr},
        {2, 100, 0, 100, "SYS_HAVE_MAX_ARMOR"},
        {2, 100, 0, 99, nullptr},
        {1, 100, 0, 100, nullptr},   // the throwables are empty
        {3, 50, 50, 50, nullptr},    // no such service: nothing starts
    };
    for (const Case& c : cases) {
        // A service started by the case before would block this request.
        dynamic_item_action(me) = 0;
        assets.crew[0]->SetHealth(c.life);
        assets.crew[0]->SetFatigue(c.fatigue);
        me->hull = c.hull;
        const int said = people_said_count();
        person_request_resupply(me, c.kind);
        const bool started = dynamic_item_action(me) == 1;
        // Kind 3 starts nothing and has no refusal text either, so it needs its own condition.
        EXPECT_EQ(started, !c.refusal && c.kind <= 2) << c.kind << " " << c.life << " " << c.hull;
        if (c.refusal) {
            EXPECT_EQ(people_said_count(), said + 1);
            EXPECT_STREQ(people_last_text(), c.refusal);
            EXPECT_STREQ(people_last_voice(), "BEEP01.WAV");
            EXPECT_EQ(people_last_priority(), 4);
        }
    }
    // Nothing while a service runs.
    dynamic_item_action(me) = 5;
    person_resupply_kind(me) = 0;
    person_request_resupply(me, 2);
    EXPECT_EQ(dynamic_item_action(me), 5);
    EXPECT_EQ(person_resupply_kind(me), 0);
}

TEST_F(PersonCare, AServiceSetsTheStationWaitWhileTheDebugLogIsClosed)
{
    dynamic* me = player(50, 0);
    person_request_resupply(me, 0);
    person_item_action(me, 100);
    EXPECT_EQ(fp_station_wait_timer(me), 0) << "the debug log is open";
    // The wait depends on whether this global log is open, so the test takes it away for a while.
    // The checks in between do not end the test on failure, so the pointer is put back at the end.
    FILE* log = DebugLog;
    DebugLog = nullptr;
    person_item_action(me, 100);
    EXPECT_EQ(fp_station_wait_timer(me), 300000);
    dynamic_person_steps(me, 100);
    // One step of 100 off 300,000.
    EXPECT_EQ(fp_station_wait_timer(me), 299900) << "the object update counts it down";
    person_item_action(me, 100);
    EXPECT_EQ(fp_station_wait_timer(me), 299900) << "set only from 0";
    DebugLog = log;
}

TEST_F(PersonCare, AFullRestockLeavesTwoKitsAndOneUnitWhateverWasCarried)
{
    struct Case { int kits, kit_uses, units, unit_uses; };
    // Counts below and above the final ones, with and without opened items: no kits become two,
    // and seven become two as well. The restock sets the counts and does not add to them.
    const Case cases[] = {{0, 0, 0, 0}, {1, 1, 3, 2}, {7, 0, 5, 3}};
    int slot = 5;
    // Each case takes a new crew slot, 5 to 7, so no inventory is shared between them.
    for (const Case& c : cases) {
        TestCrew* m = crew(slot, 20, 70);
        dynamic* p = person({0, 0, 0}, slot++);
        m->SetFlags(CREW_RADIATED);
        items(p)[MEDIKIT] = int16_t(c.kits);
        person_medikit_uses(p) = uint8_t(c.kit_uses);
        items(p)[REPAIR_UNIT] = int16_t(c.units);
        person_repair_uses(p) = uint8_t(c.unit_uses);
        items(p)[weapon_record(PISTOL).item_kind] = 1;
        p->hull = 3;
        // A person with a crew member also has its own health byte, and the restock must bring
        // both to 100.
        person_health(p) = 9;
        person_resupply_full(p);
        EXPECT_EQ(items(p)[MEDIKIT], 2) << c.kits;
        EXPECT_EQ(items(p)[REPAIR_UNIT], 1) << c.units;
        EXPECT_EQ(person_medikit_uses(p), 0);
        EXPECT_EQ(person_repair_uses(p), 0);
        EXPECT_EQ(p->hull, 100);
        EXPECT_EQ(person_health(p), 100);
        EXPECT_EQ(m->GetHealth(), 100);
        EXPECT_EQ(m->GetInjury(), 0);
        EXPECT_EQ(m->GetFlags() & CREW_RADIATED, 0);
        const FpCharacter* fp = p->fp_character;
        // The pistol's rounds are filled too, counting those loaded and those in spare magazines.
        EXPECT_GE(fp->loaded[PISTOL][0] + fp->SlotReloads(PISTOL, 0) * weapon_record(PISTOL).modes[0].magazine,
                  weapon_record(PISTOL).modes[0].maximum_carried);
    }
}

// --- gestures

TEST_F(PersonCare, ThePlayersSaluteIsAnsweredByEveryFollower)
{
    dynamic* me = player();
    give_body(me, {"StandIdle", "SaluteAT", "WaveAT"});
    dynamic* a = person({3, 0, 0});
    dynamic* b = person({0, 3, 0});
    dynamic* stranger = person({0, -3, 0});
    dynamic* fallen = person({-3, 0, 0});
    dynamic* away = person({-3, 3, 0});
    // The leader makes a follower. The stranger has none, and the dead one and the one outside do
    // not answer although they have.
    for (dynamic* f : {a, b, fallen, away}) person_leader(f) = me;
    fallen->dead = 1;
    away->presence = PRESENCE_OUTSIDE;
    EXPECT_TRUE(person_gesture(me, 3, true));
    EXPECT_EQ(dynamic_person_action(me), 3);
    EXPECT_EQ(dynamic_person_action_timer(me), 1200);
    EXPECT_EQ(playing(me), "SaluteAT");
    // Followers begin at 1, not at 3, because they first put their weapon away and stand up. The
    // player starts at the salute itself.
    EXPECT_EQ(dynamic_person_action(a), 1);
    EXPECT_EQ(dynamic_person_action(b), 1);
    EXPECT_EQ(dynamic_person_action(stranger), 0);
    EXPECT_EQ(dynamic_person_action(fallen), 0);
    EXPECT_EQ(dynamic_person_action(away), 0);
    // A follower's answer: put away, stand, salute, then back as it was.
    give_body(a, {"StandIdle", "CrouchIdle", "SaluteAT"});
    // Crouched after the answer was started but before its stand step, which is where the posture
    // to return to is saved.
    a->fp_character->posture = FP_CROUCH;
    std::vector<int> codes;
    for (int i = 0; i < 100 && dynamic_person_action(a) != 0; ++i) {
        dynamic_person_steps(a, 100);
        // Notes a code only when it changes, which turns the frames into the sequence of steps.
        if (codes.empty() || codes.back() != dynamic_person_action(a)) codes.push_back(dynamic_person_action(a));
        if (dynamic_person_action(a) == 3) {
            EXPECT_EQ(playing(a), "SaluteAT");
        }
    }
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(person_posture(a), FP_CROUCH) << "the posture saved by the stand step";
    EXPECT_EQ(playing(a), "CrouchIdle");
    // The wave is answered with the wave's group.
    EXPECT_TRUE(person_gesture(me, 6, true));
    // This follower was not stepped and was still at 1, so the new gesture replaces the answer
    // that was waiting. The wave's group begins at 4.
    EXPECT_EQ(dynamic_person_action(b), 4);
}

TEST_F(PersonCare, AGestureStartsOnlyUnarmedStandingIdleAndOnLand)
{
    dynamic* me = player();
    give_body(me, {"SaluteAT"});
    struct Case {
        const char* what;
        int posture, motion, slot;
        bool started;
    };
    // The armed case must come last, as the weapon stays selected after it.
    const Case cases[] = {
        {"ready", FP_STAND, FP_IDLE, -1, true},   {"crouched", FP_CROUCH, FP_IDLE, -1, false},
        {"walking", FP_STAND, FP_WALK, -1, false}, {"swimming", FP_SWIM, FP_IDLE, -1, false},
        {"armed", FP_STAND, FP_IDLE, 5, false},
    };
    for (const Case& c : cases) {
        // The gesture started by the first case would otherwise still be set when the later ones
        // are checked for 0.
        dynamic_person_action(me) = 0;
        me->fp_character->posture = c.posture;
        me->fp_character->motion = c.motion;
        if (c.slot >= 0) {
            // Drawn without the test body, which has no frames to play.
            ModelInstance* body = me->fp_character->body_model;
            // Drawing the weapon steps the character's animation, which this bare mesh cannot
            // provide, so the body is set aside and put back afterwards.
            me->fp_character->body_model = nullptr;
            arm(me, c.slot);
            me->fp_character->body_model = body;
        }
        EXPECT_EQ(person_gesture(me, 3, true), c.started) << c.what;
        EXPECT_EQ(dynamic_person_action(me), c.started ? 3 : 0) << c.what;
    }
    dynamic* plain = person({5, 0, 0});
    EXPECT_FALSE(person_gesture(plain, 12, true)) << "a body without the animation";
    EXPECT_FALSE(person_gesture(plain, 19, false));
}

TEST_F(PersonCare, StayThereHaltsTheAddresseeAndFollowMeMakesItEscort)
{
    dynamic* me = player();
    give_body(me, {"StayThere", "FollowMe"});
    dynamic* mate = person({4, 0, 0});
    // The selected target is the one a command gesture speaks to.
    craft_slot_of(me)->selected_target = mate;
    // Given a pursuit first, so that the halt is a visible change.
    mate->tactical = TACTICAL_PURSUE;
    EXPECT_TRUE(person_gesture(me, 9, true));
    EXPECT_EQ(dynamic_person_action(mate), 1);
    EXPECT_EQ(mate->tactical, TACTICAL_HALT);
    // Both are set back to idle by hand, as no steps are run here to finish the gestures.
    dynamic_person_action(me) = dynamic_person_action(mate) = 0;
    EXPECT_TRUE(person_gesture(me, 12, true));
    EXPECT_EQ(dynamic_person_action(mate), 1);
    // The order to escort and the leader are set when the gesture starts, before the mate has
    // played any of its answer.
    EXPECT_EQ(mate->order, ORDER_ESCORT);
    EXPECT_EQ(person_leader(mate), me);
    // Nobody picked, or something that is not a person: the gesture alone.
    dynamic_person_action(mate) = 0;
    craft_slot_of(me)->selected_target = nullptr;
    EXPECT_TRUE(person_gesture(me, 9, true));
    EXPECT_EQ(dynamic_person_action(mate), 0);
}

TEST_F(PersonCare, SelfCareRepeatsWhileCareIsNeededAndTheStationVisitRestocks)
{
    TestCrew* m = crew(5, 10, 0);
    dynamic* p = person({0, 0, 0}, 5);
    items(p)[MEDIKIT] = 3;
    EXPECT_TRUE(person_gesture(p, 13, false));
    // 13 and 14 put away and crouch, 15 waits and then treats. At 44 care is still needed, so the
    // wait runs again, and at 78 it is not.
    EXPECT_EQ(chain(p), (std::vector<int>{13, 14, 15, 15, 0}));
    EXPECT_EQ(m->GetHealth(), 78) << "two treatments: 10 + 34 + 34";
    // Two treatments use up one kit, so two of the three remain.
    EXPECT_EQ(items(p)[MEDIKIT], 2);
    EXPECT_EQ(person_posture(p), FP_STAND) << "restored from the crouch";

    // Without a kit the care stops after one wait.
    m->SetHealth(10);
    items(p)[MEDIKIT] = 0;
    EXPECT_TRUE(person_gesture(p, 13, false));
    // One wait is run even without a kit. Then there is nothing to treat with, and the group ends.
    EXPECT_EQ(chain(p), (std::vector<int>{13, 14, 15, 0}));

    // The station visit: put away, stand, wait, restock, back as before.
    p->route_step = 3;
    p->dock_position = 1;
    p->hull = 5;
    EXPECT_TRUE(person_gesture(p, 16, false));
    EXPECT_EQ(chain(p), (std::vector<int>{16, 17, 18, 0}));
    // The whole restock happens at the end of the wait in step 18 and leaves the counts of a full
    // restock, two kits and one unit.
    EXPECT_EQ(m->GetHealth(), 100);
    EXPECT_EQ(items(p)[MEDIKIT], 2);
    EXPECT_EQ(items(p)[REPAIR_UNIT], 1);
    EXPECT_EQ(p->hull, 100);
    EXPECT_EQ(p->route_step, 0);
    EXPECT_EQ(p->dock_position, -1);
}

}  // namespace
