// Person weapons: the best weapon and its order, ammunition tests, firing
// hand shots, guided shots and grenades through the launch, the target
// designator, the aim trace, the firing decloak and the non-player firing
// step, in the armed launch world with the test weapon table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "host/win/crand.h"
#include "tests/vxflight/dynamics/launch_fixture.h"
#include "tests/vxflight/people/fp_fixture.h"
#include "vxflight/dynamics/cloak.h"
#include "vxflight/dynamics/firectl.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/people.h"

namespace {

using namespace launch_world;

int item_of(int slot) { return weapon_record(slot).item_kind; }
int ammo_of(int slot, int mode) { return weapon_record(slot).modes[mode].ammunition; }

// Marines of the launch world with characters of the test weapon table: the
// shooter at the origin facing +x, on the surface.
class PersonWeapons : public World {
protected:
    void SetUp() override
    {
        World::SetUp();
        fptest::install_weapon_table();
        object_def_table[MARINE].gun_range = 300;
        object_def_table[MARINE].gun_recharge_ms = 100;
        shooter = marine({0, 0, 0}, 1);
    }
    void TearDown() override
    {
        if (slot_person) fptest::release_slot_person(&surface, slot_person);
        player_object = nullptr;
        zoom_factor = 1.0f;
        World::TearDown();
        free_weapon_table();
        kind_engage_table[5][5] = 0;
        caste_relation_table[1][2] = caste_relation_table[2][1] = 0;
    }
    static void equip(dynamic* d)
    {
        d->fp_character = new FpCharacter;
        d->fp_character->Init(nullptr, 0, 0, d);
        d->fp_character->posture = FP_STAND;
        d->fp_character->motion = FP_IDLE;
        person_on_surface(d) = 1;
    }
    dynamic* marine(vec3d at, int caste)
    {
        dynamic* d = make(surface, MARINE, at);
        d->caste = static_cast<uint8_t>(caste);
        give_hull(d, 0.5f);
        equip(d);
        return d;
    }
    // The player's person: the on-foot craft slot, in the surface region.
    dynamic* player_person(vec3d at)
    {
        slot_person = &craft_slots[SLOT_ON_FOOT];
        craft_slot_reset(slot_person);
        dynamic_init(slot_person, &surface, MARINE, nullptr, 0);
        slot_person->slot_index = SLOT_ON_FOOT;
        slot_person->position = slot_person->orientation.position = slot_person->snapshot = at;
        region_add_object(&surface, slot_person, nullptr);
        equip(slot_person);
        player_object = slot_person;
        return slot_person;
    }
    // A hand weapon model with a muzzle running along +x at the eye.
    static void give_weapon_model(dynamic* d, int slot)
    {
        ModelInstance*& model = d->fp_character->slot_models[slot][1];
        delete model;
        model = new ModelInstance;
        model->mesh = box_mesh(0.05f);
        add_tag(model, TAGTYPE_GUN, {0.5, 0, 1.2}, {0.6, 0, 1.2});
    }
    // Stock and shots for a slot, and the slot ready in hand.
    static void arm(dynamic* d, int slot, int ammo = 60)
    {
        FpCharacter* fp = d->fp_character;
        fp->items[item_of(slot)] = 1;
        if (ammo_of(slot, 0) > 0) fp->items[ammo_of(slot, 0)] = static_cast<int16_t>(ammo);
        fp->SelectSlot(slot);
        for (int i = 0; i < 100 && fp->SelectedSlot() != slot; ++i) fp->Update(0.05f);
        ASSERT_EQ(fp->SelectedSlot(), slot);
    }
    // A hostile marine 30 ahead at the shooter's eye height, and the shooter
    // with the rifle and that many rounds in stock, aiming through its muzzle.
    dynamic* hostile_in_sight(int rounds)
    {
        kind_engage_table[5][5] = 1;
        caste_relation_table[1][2] = caste_relation_table[2][1] = 5;
        dynamic* t = marine({30, 0, 1.0}, 2);
        arm(shooter, 5, rounds);
        give_weapon_model(shooter, 5);
        return t;
    }
    // Rockets of the region that fly at t.
    int aimed_at(const dynamic* t) const
    {
        int n = 0;
        for (object_header* h = surface.objects; h; h = h->next)
            if (h->def_index == HAND_SHOT && static_cast<dynamic*>(h)->target == t) ++n;
        return n;
    }
    dynamic* shooter = nullptr;
    craft_slot* slot_person = nullptr;
};

TEST_F(PersonWeapons, TheBestWeaponFollowsTheOrder)
{
    struct Case {
        std::vector<int> weapons;   // held, with ammunition
        std::vector<int> empty;     // held without ammunition
        int expected;
    };
    const Case cases[] = {
        {{1, 5}, {}, 5},           // the rifle before a loaded pistol
        {{1, 21}, {5, 12}, 21},    // 21 only when 5-20 have nothing
        {{21, 12}, {}, 12},
        {{1, 3}, {}, 1},
        {{}, {5}, -1},             // nothing with ammunition: keeps what it has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.expected));
        delete shooter->fp_character;
        equip(shooter);
        FpCharacter* fp = shooter->fp_character;
        for (int s : c.weapons) {
            fp->items[item_of(s)] = 1;
            if (ammo_of(s, 0) > 0) fp->items[ammo_of(s, 0)] = 10;
            if (s == 21) fp->carried[24][0] = 2;   // the launcher's grenades wait in slot 24
        }
        for (int s : c.empty) fp->items[item_of(s)] = 1;
        person_select_best_weapon(shooter);
        EXPECT_EQ(fp->selected_slot, c.expected);
    }
    // In water the hand is empty.
    shooter->fp_character->posture = FP_SWIM;
    EXPECT_EQ(person_select_best_weapon(shooter), -1);
    EXPECT_EQ(shooter->fp_character->pending_slot, -1);
    EXPECT_EQ(person_select_weapon(shooter, 1, -1), -1) << "asking for a weapon in water is refused";
}

TEST_F(PersonWeapons, AmmunitionOnlyInModeOneCountsAsOut)
{
    FpCharacter* fp = shooter->fp_character;
    fp->items[item_of(5)] = 1;
    fp->carried[5][1] = 30;
    EXPECT_TRUE(person_slot_has_ammo(fp, 5, 1));
    EXPECT_FALSE(person_slot_has_ammo(fp, 5, 0));
    EXPECT_FALSE(person_slot_has_ammo(fp, 5, -1));
    EXPECT_TRUE(person_out_of_ammo(shooter));
    fp->items[ammo_of(5, 0)] = 1;
    EXPECT_FALSE(person_out_of_ammo(shooter));
    // The wrist weapon's endless shots are no ammunition of slots 1-22.
    fp->items[ammo_of(5, 0)] = 0;
    fp->items[item_of(0)] = 1;
    fp->carried[0][0] = FP_ENDLESS;
    EXPECT_TRUE(person_slot_has_ammo(fp, 0, 0));
    EXPECT_TRUE(person_out_of_ammo(shooter));
}

TEST_F(PersonWeapons, HandShotsNeedTheMuzzleAndMarkThePlayersLastShot)
{
    arm(shooter, 5);
    EXPECT_FALSE(person_fire(shooter, false)) << "no weapon model: no muzzle";
    give_weapon_model(shooter, 5);
    shooter->fp_character->SetTrigger(false);
    shooter->fp_character->cycle_timer = 0.0f;
    shooter->fp_character->weapon_phase = FP_READY;
    const int before = shot_count(surface);
    ASSERT_TRUE(person_fire(shooter, false));
    EXPECT_EQ(shot_count(surface), before + 1);
    EXPECT_EQ(last_shot(surface)->def_index, HAND_SHOT);
    EXPECT_EQ(person_just_fired(shooter), 0) << "only the player's shots are marked";
}

TEST_F(PersonWeapons, GuidedShotsTakeTheDesignatedTargetOnlyWhenLocked)
{
    dynamic* p = player_person({0, 0, 0});
    dynamic* t = marine({50, 0, 0}, 2);
    craft_slot* slot = craft_slot_of(p);
    arm(p, 22);
    give_weapon_model(p, 22);
    slot->tdu_aimed = t;
    slot->tdu_acquire_ms = 400;   // locking
    FpCharacter* fp = p->fp_character;
    const int before = object_count(surface);
    ASSERT_TRUE(person_fire(p, false));
    EXPECT_EQ(object_count(surface), before + 1) << "the rocket is an object";
    EXPECT_EQ(aimed_at(t), 0) << "no full lock: no target";
    EXPECT_EQ(person_just_fired(p), 2);
    EXPECT_EQ(player_last_shot_parameter, 6);
    fp->SetTrigger(false);
    fp->weapon_phase = FP_READY;
    fp->Reload(22, 0, true);
    fp->weapon_phase = FP_READY;
    fp->ready = 1;
    slot->tdu_acquire_ms = 0;
    ASSERT_TRUE(person_fire(p, false));
    EXPECT_EQ(aimed_at(t), 1);
}

TEST_F(PersonWeapons, TheDesignatorMarksALockedTargetAndFiresNothing)
{
    dynamic* p = player_person({0, 0, 0});
    dynamic* t = marine({50, 0, 0}, 2);
    craft_slot* slot = craft_slot_of(p);
    p->fp_character->selected_slot = 32;
    slot->tdu_aimed = t;
    slot->tdu_acquire_ms = 100;
    EXPECT_FALSE(person_fire(p, false));
    EXPECT_EQ(t->designation_timer, 0);
    slot->tdu_acquire_ms = 0;
    EXPECT_FALSE(person_fire(p, false));
    EXPECT_EQ(t->designation_timer, 300000);
    EXPECT_EQ(slot->designated_target, t);
}

TEST_F(PersonWeapons, AGrenadeFliesTheFartherTheLongerItWasHeld)
{
    struct Case {
        int32_t fuse;
        double factor;   // of the launch speed
    };
    const Case cases[] = {{5000, 0.0}, {2500, 0.5}, {1000, 0.8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fuse);
        FpCharacter* fp = shooter->fp_character;
        fp->items[item_of(24)] = 1;
        fp->carried[24][0] = 2;
        fp->SelectSlot(24);
        ASSERT_TRUE(fp->ThrowReady());
        person_grenade_slot(shooter) = 24;
        person_grenade_fuse(shooter) = c.fuse;
        const int before = object_count(surface);
        ASSERT_TRUE(person_fire(shooter, true));
        ASSERT_EQ(object_count(surface), before + 1);
        dynamic* g = nullptr;
        for (object_header* h = surface.objects; h; h = h->next)
            if (h->def_index == GRENADE_FRAG) g = static_cast<dynamic*>(h);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->life_ms, c.fuse + 5000);
        EXPECT_NEAR(vec3d_length(&g->velocity), 20.0 * c.factor, 1e-3);
        EXPECT_EQ(person_grenade_fuse(shooter), 0);
        EXPECT_EQ(person_grenade_slot(shooter), -1);
        // The grenade lies turned a quarter about its second axis.
        EXPECT_NEAR(std::fabs(g->orientation.rotation[6]), 1.0f, 1e-5);
        fp->grenade_throw = 0;
        fp->weapon_phase = FP_READY;
    }
    // Held without an armed fuse: handled, nothing thrown.
    person_grenade_fuse(shooter) = 0;
    const int before = object_count(surface);
    EXPECT_TRUE(person_fire(shooter, true));
    EXPECT_EQ(object_count(surface), before);
}

TEST_F(PersonWeapons, AnUnmarkedCloakedShooterKeepsItsCloakForOneShot)
{
    shooter->cloak_state = CLOAK_ON;
    person_cloak_flags(shooter) = CLOAK_FLAG_CAN;
    dynamic_fire_decloak(shooter);
    EXPECT_EQ(shooter->cloak_state, CLOAK_ON);
    EXPECT_EQ(person_cloak_flags(shooter), CLOAK_FLAG_CAN | CLOAK_FLAG_MARK);
    dynamic_fire_decloak(shooter);
    EXPECT_NE(shooter->cloak_state, CLOAK_ON);
    EXPECT_EQ(person_cloak_flags(shooter), CLOAK_FLAG_CAN);
    EXPECT_EQ(shooter->reaction_timer, 30000);
    // One the craft AI cloaked (marked) loses it at the first shot; one
    // that cannot cloak is left alone.
    shooter->cloak_state = CLOAK_ENGAGING;
    person_cloak_flags(shooter) = CLOAK_FLAG_CAN | CLOAK_FLAG_MARK;
    dynamic_fire_decloak(shooter);
    EXPECT_NE(shooter->cloak_state, CLOAK_ENGAGING);
    shooter->cloak_state = CLOAK_ON;
    person_cloak_flags(shooter) = CLOAK_FLAG_MARK;
    dynamic_fire_decloak(shooter);
    EXPECT_EQ(shooter->cloak_state, CLOAK_ON);
}

TEST_F(PersonWeapons, TheAimTraceFindsTheFirstObjectOnTheLine)
{
    dynamic* far = marine({40, 0, 0.9}, 2);
    dynamic* near = marine({20, 0, 0.9}, 2);
    EXPECT_EQ(person_aim_trace(shooter), near);
    EXPECT_NEAR(shooter->fp_character->person.aim_point.x, 20.0, 1e-9);
    near->presence = PRESENCE_OUTSIDE;
    EXPECT_EQ(person_aim_trace(shooter), far);
    far->presence = PRESENCE_OUTSIDE;
    EXPECT_EQ(person_aim_trace(shooter), nullptr);
    EXPECT_NEAR(shooter->fp_character->person.aim_point.x, 1.875 + 10000.0, 1e-3) << "the end of the trace";
    // A weapon model without a muzzle gives nothing at once.
    arm(shooter, 5);
    delete shooter->fp_character->slot_models[5][1];
    shooter->fp_character->slot_models[5][1] = new ModelInstance;
    shooter->fp_character->slot_models[5][1]->mesh = box_mesh(0.05f);
    far->presence = near->presence = PRESENCE_IN_WORLD;
    EXPECT_EQ(person_aim_trace(shooter), nullptr);
}

TEST_F(PersonWeapons, TheMuzzleLineFollowsThePersonsPlaceAndFacing)
{
    // The weapon's tag points are relative to the person: a shooter away
    // from the origin, facing +y, traces and fires along its own facing.
    dynamic* t = hostile_in_sight(30);
    const vec3d at{100, 50, 0};
    shooter->position = shooter->orientation.position = shooter->snapshot = shooter->prev_position = at;
    shooter->orientation.rotation = mat3f{{0, -1, 0, 1, 0, 0, 0, 0, 1}};
    t->position = t->orientation.position = t->snapshot = {100, 80, 1.0};
    vec3d from, to;
    ASSERT_TRUE(person_muzzle_line(shooter, &from, &to));
    EXPECT_NEAR(from.x, 100.0, 1e-4);
    EXPECT_NEAR(from.y, 50.5, 1e-4);
    EXPECT_NEAR(from.z, 1.2, 1e-4);
    EXPECT_GT(to.y, from.y) << "the muzzle points along the facing";
    EXPECT_EQ(person_aim_trace(shooter), t);
    shooter->target = t;
    const int before = shot_count(surface);
    npc_person_update(shooter);
    EXPECT_EQ(shot_count(surface), before + 1) << "a clear line fires";
}

TEST_F(PersonWeapons, ANonPlayerFiresWhileTheLineIsClearThenReloadsAndRechooses)
{
    dynamic* t = hostile_in_sight(30);
    shooter->target = t;
    FpCharacter* fp = shooter->fp_character;
    const int before = shot_count(surface);
    npc_person_update(shooter);
    EXPECT_EQ(shot_count(surface), before + 1) << "a clear line fires";
    EXPECT_EQ(person_fire_timer(shooter), 0);
    // The next frame the weapon still cycles: the fire time grows by
    // TGCHARGE + 500 + a draw below 250 and the trigger is let go.
    npc_person_update(shooter);
    EXPECT_GE(person_fire_timer(shooter), 600);
    EXPECT_LT(person_fire_timer(shooter), 850);
    EXPECT_EQ(fp->cycling, 0);
    // Something in the way: the fire time grows by TGCHARGE + 500.
    person_fire_timer(shooter) = 0;
    dynamic* wall = marine({15, 0, 1.0}, 1);
    npc_person_update(shooter);
    EXPECT_EQ(person_fire_timer(shooter), 600);
    wall->presence = PRESENCE_OUTSIDE;
    // An empty magazine with a reload left is reloaded.
    person_fire_timer(shooter) = 0;
    fp->loaded[5][0] = 0;
    fp->cycling = 0;
    npc_person_update(shooter);
    EXPECT_EQ(fp->weapon_phase, FP_RELOAD_LOWER);
    // A hostile out of the gun range is not fired at.
    person_fire_timer(shooter) = 0;
    t->position = t->orientation.position = t->snapshot = {400, 0, 1.0};
    const int shots = shot_count(surface);
    npc_person_update(shooter);
    EXPECT_EQ(shot_count(surface), shots);
    EXPECT_EQ(person_fire_timer(shooter), 0);
}

TEST_F(PersonWeapons, ANonPlayerOutOfAmmunitionTakesItsNextBestWeapon)
{
    dynamic* t = hostile_in_sight(0);
    FpCharacter* fp = shooter->fp_character;
    fp->items[item_of(1)] = 1;
    fp->items[ammo_of(1, 0)] = 12;
    shooter->target = t;
    npc_person_update(shooter);
    EXPECT_EQ(fp->pending_slot, 1) << "the pistol is drawn";
    EXPECT_EQ(fp->weapon_phase, FP_HOLSTERING);
}

TEST_F(PersonWeapons, TheFiringStepLeavesOutWhatMayNotFire)
{
    dynamic* t = hostile_in_sight(30);
    shooter->target = t;
    const int before = shot_count(surface);
    shooter->system_control[SYSCTL_WEAPONS] = 1;   // weapons held
    npc_person_update(shooter);
    shooter->system_control[SYSCTL_WEAPONS] = 0;
    person_cloak_flags(shooter) = CLOAK_FLAG_MARK;   // held fire, not cloak-capable
    npc_person_update(shooter);
    person_cloak_flags(shooter) = 0;
    t->caste = 1;   // a friend
    npc_person_update(shooter);
    EXPECT_EQ(shot_count(surface), before);
    EXPECT_EQ(shooter->target, t);
    t->caste = 2;
    t->fp_character->posture = FP_PRONE;   // a prone target is dropped
    npc_person_update(shooter);
    EXPECT_EQ(shooter->target, nullptr);
}

}  // namespace
