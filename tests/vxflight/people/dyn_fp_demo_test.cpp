// The persons of the demo universe: the hostile marine's definition and
// class (kind 7, its gun range and recharge, a rifle, its rounds and two
// grenades), which, with the demo weapon table, arm it with the rifle, fire
// rifle rounds and let it walk and run in its demo body's poses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/models/model_instance.h"
#include "player_assets/itemmgr.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_launch.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/people/people.h"
#include "vxflight/people/dyn_fp_inventory.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"

namespace {

class DemoPersons : public demo_archive::World {
protected:
    DemoPersons() : demo_archive::World("DemoPersons", false) {}
    void SetUp() override
    {
        demo_archive::World::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(ItemManager().load_itemmgr_ini("ItemMgr.ini"), 0);
        region_clear(&ground);
        ground.index = 1;
        ground.key = "TESTGROUND";
        ground.scene = &scene;
        ground.loaded = 1;
        ground.kind = 1;
        cls = object_class_match("MARINE_HOSTILE");
        ASSERT_NE(cls, nullptr);
    }
    void TearDown() override
    {
        region_unload(&ground);
        ground.scene = nullptr;
        free_weapon_table();
        demo_archive::World::TearDown();
    }
    // The item counts the class's variables 25-27 give (what the person
    // set-up will fill the non-player item block with).
    std::vector<int16_t> class_inventory() const
    {
        std::vector<int16_t> counts(FP_ITEM_KINDS, 0);
        auto kind_of = [](const object_class* c) {
            const class_var* v = c ? object_class_find_var(c, 29) : nullptr;
            return v ? v->value->i16 : -1;
        };
        if (const class_var* v = object_class_find_var(cls, 25))
            for (int i = 0; i < v->value->count; ++i) {
                const int k = kind_of(class_list_at(v->value, i)->cls);
                if (k >= 0 && k < FP_ITEM_KINDS) ++counts[size_t(k)];
            }
        for (int id : {28, 27, 26})
            if (const class_var* v = object_class_find_var(cls, id))
                for (int i = 0; i < v->value->count; ++i) {
                    const class_value* pair = class_list_at(v->value, i);
                    const int k = kind_of(class_struct_at(pair, 1)->cls);
                    if (k >= 0 && k < FP_ITEM_KINDS) counts[size_t(k)] += class_struct_at(pair, 0)->i16;
                }
        return counts;
    }
    // The marine in the test ground with its character on its demo body.
    dynamic* hostile_marine(vec3d at)
    {
        dynamic* m = new dynamic;
        dynamic_init(m, &ground, cls->def_index, nullptr, 0);
        m->position = m->orientation.position = m->snapshot = m->prev_position = at;
        region_add_object(&ground, m, nullptr);
        inventory = class_inventory();
        m->fp_character = new FpCharacter;
        m->fp_character->Init(inventory.data(), 0, 2, m);
        body = new ModelInstance("MARINE_HOSTILE.3D", nullptr, 0);
        m->fp_character->SetModel(body);
        m->fp_character->posture = FP_STAND;
        person_on_surface(m) = 1;
        return m;
    }
    // The animation the character started last (the body blends into it).
    std::string playing(const dynamic* m) const
    {
        const char* name = body->GetAnimationName(m->fp_character->animation);
        return name ? name : "";
    }
    region ground{};
    model_group scene;
    const object_class* cls = nullptr;
    std::vector<int16_t> inventory;
    ModelInstance* body = nullptr;   // owned by the character
};

TEST_F(DemoPersons, TheHostileMarineIsArmedWithTheRifleAndFiresItsRounds)
{
    const object_def* def = objdef_at(cls->def_index);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->kind, 7);
    EXPECT_EQ(def->gun_range, 150);
    EXPECT_EQ(def->gun_recharge_ms, 400);
    const std::vector<int16_t> items = class_inventory();
    EXPECT_EQ(items[321], 1) << "the rifle";
    EXPECT_EQ(items[311], 90) << "its rounds";
    EXPECT_EQ(items[335], 2) << "two frag grenades";

    dynamic* m = hostile_marine({0, 0, 0});
    FpCharacter* fp = m->fp_character;
    person_select_best_weapon(m);
    EXPECT_EQ(fp->selected_slot, 5);
    for (int i = 0; i < 100 && fp->SelectedSlot() != 5; ++i) fp->Update(0.05f);
    ASSERT_EQ(fp->SelectedSlot(), 5);
    ASSERT_NE(person_weapon_model(m), nullptr) << "the rifle's model";
    ASSERT_TRUE(person_fire(m, false));
    ASSERT_NE(ground.shots, nullptr);
    EXPECT_EQ(std::string(object_def_info[ground.shots->def_index].model_file), "fpshot_dupe.3d");
}

TEST_F(DemoPersons, TheMarineWalksThenRunsInItsBodysPoses)
{
    dynamic* m = hostile_marine({0, 0, 0});
    steer_point = {5, 0, 0};
    person_goal_distance(m) = 5.0f;
    person_move_direction(m) = MOVE_NONE;
    person_move_step(m, 50);
    EXPECT_EQ(m->fp_character->GetMotion(), FP_WALK);
    EXPECT_EQ(playing(m), "Walk");
    person_idle_timer(m) = 0;
    steer_point = {20, 0, 0};
    person_goal_distance(m) = 20.0f;
    person_move_step(m, 50);
    EXPECT_EQ(m->fp_character->GetMotion(), FP_RUN);
    EXPECT_EQ(playing(m), "Run");
    EXPECT_NEAR(m->velocity.x, 9.0, 1e-5);
    steer_point = vec3d{};
}

// The drawing leaves the body's world matrix in view space, far from where
// the gear's nodes were last updated; the base height, measured every frame,
// stays what it is (it grew with each measurement, lifting a person standing
// on a deck off it).
TEST_F(DemoPersons, TheBaseHeightHoldsWhereverTheDrawingLeftTheBody)
{
    dynamic* m = hostile_marine({0, 0, 0});
    FpCharacter* fp = m->fp_character;
    person_select_best_weapon(m);
    for (int i = 0; i < 100 && fp->SelectedSlot() != 5; ++i) fp->Update(0.05f);
    ModelInstance* own = m->model;
    m->model = body;
    const float base = dynamic_model_base_height(m);
    EXPECT_LT(std::fabs(base), 0.5f) << "the body stands on its origin";
    Matrix4 far;
    far.SetIdentity();
    far.SetTranslation(Vector4(3.0f, 40.0f, -7.0f));
    for (int i = 0; i < 5; ++i) {
        body->SetWorldMatrix(far);
        EXPECT_NEAR(dynamic_model_base_height(m), base, 1e-3) << i;
    }
    m->model = own;
}

// A person's character is set up on the person's own model instance, made
// for it then; when that instance is deleted and made anew (as a change of
// the model setting does), the gear leaves the old body and the character
// plays and hangs its gear on the new one.
TEST_F(DemoPersons, TheCharacterFollowsItsPersonsModelWhenItIsMadeAnew)
{
    dynamic* m = new dynamic;
    dynamic_init(m, &ground, cls->def_index, nullptr, 0);
    region_add_object(&ground, m, nullptr);
    ASSERT_EQ(m->model, nullptr) << "no drawing has made the model yet";
    person_setup_character(m);
    FpCharacter* fp = m->fp_character;
    ASSERT_NE(fp, nullptr);
    ASSERT_NE(m->model, nullptr);
    EXPECT_EQ(fp->body_model, m->model);
    person_select_best_weapon(m);
    ASSERT_EQ(fp->selected_slot, 5);
    ModelInstance* rifle = fp->slot_models[5][1];
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->GetRoot(), m->model) << "the rifle in the body's hand";
    person_set_posture(m, FP_STAND);
    person_set_motion(m, FP_WALK);
    ASSERT_GE(fp->animation, 0);
    EXPECT_STREQ(m->model->GetAnimationName(fp->animation), "WalkRifle");

    dynamic_free_model(m);
    EXPECT_EQ(fp->body_model, nullptr);
    EXPECT_EQ(rifle->parent, nullptr) << "the gear left the deleted body";
    ModelInstance* again = dynamic_get_model(m);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(fp->body_model, again);
    EXPECT_EQ(rifle->GetRoot(), again) << "and hangs on the new one";
    ASSERT_GE(fp->animation, 0);
    EXPECT_STREQ(again->GetAnimationName(fp->animation), "WalkRifle") << "in the pose it had";
    // The region's unloading deletes character and body (the leak and
    // address checks see a stale pointer there).
}

TEST_F(DemoPersons, TheHostileMarineKeepsItsRifleAndItsRoundsThroughTheThinning)
{
    // A non-player person keeps one long weapon with the ammunition that
    // weapon takes: the demo rifle's rounds must be the ones kept with it.
    dynamic* m = new dynamic;
    dynamic_init(m, &ground, cls->def_index, nullptr, 0);
    m->cls = const_cast<object_class*>(cls);
    std::vector<int16_t> counts(FP_ITEM_KINDS, 0);
    m->inventory = counts.data();
    person_build_npc_inventory(m);
    m->inventory = nullptr;
    EXPECT_EQ(counts[321], 1) << "the rifle";
    EXPECT_EQ(counts[311], 90) << "its rounds";
    EXPECT_EQ(counts[335], 2) << "two frag grenades";
    dynamic_free(m, 0);
    delete m;
}

TEST_F(DemoPersons, EveryDemoPersonTurnsTowardsAGoalBehindIt)
{
    // A person has no drive and turns at a fifth of its definition's yaw
    // rate: each demo person must come round to a goal behind it within two
    // seconds.
    for (const char* model : {"MARINE_SFORCE.3D", "MARINE_INFANTRY.3D", "PILOT_SCORPION.3D", "PILOT_NIGHTWING.3D",
                              "officer_mcmdr.3d", "officer_fcmdr.3d", "MARINE_HOSTILE.3D"}) {
        const int def = objdef_find_model(model);
        ASSERT_GE(def, 0) << model;
        dynamic p;
        dynamic_init(&p, &ground, def, nullptr, 0);
        p.presence = PRESENCE_IN_WORLD;
        person_on_surface(&p) = 1;
        steer_point = {-10, 1, 0};
        for (int i = 0; i < 40; ++i) person_steer(&p, 0.05f);
        vec3d forward;
        mat3f_column(&p.orientation.rotation, &forward, 0);
        EXPECT_LT(forward.x, -0.5) << model << " still faces away from its goal";
        dynamic_free(&p, 0);
    }
    steer_point = vec3d{};
}

}  // namespace
