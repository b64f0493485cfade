// Persons of the demo universe on a test ground, frame by frame through the
// object update: marines put out by a landed shuttle walk ahead while it
// lands and then hunt a hostile; one walking into the sea floats and loses
// its weapon, one going in crouching walks the sea floor and chokes there
// without air, a swimmer at the surface gets its air back; a hostile marine
// hunts the player's person through the region update; a jetpack flyer
// near its ceiling is pushed down.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "player_assets/crewmember.h"
#include "player_assets/papi.h"
#include "tests/vxflight/world/demo_archive.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/ai/dyn_ai.h"
#include "vxflight/ai/dyn_ai_fields.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/people/dyn_fp.h"
#include "vxflight/people/dyn_fp_fields.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/world/class.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/mainloop.h"

namespace {

double land_then_sea(double x, double) { return x < 30.0 ? 0.0 : -5.0; }
double flat(double, double) { return 0.0; }

class DemoPersonAi : public demo_archive::World {
protected:
    DemoPersonAi() : demo_archive::World("DemoPersonAi", false) {}

    void SetUp() override
    {
        World::SetUp();
        if (HasFatalFailure()) return;
        restart();
        kind_engage_table[5][5] = 1;
        for (int i = 0; i < region_count && !ground_; ++i)
            if (region_is_surface(&region_table[i])) ground_ = &region_table[i];
        frame_ms = 50;
    }
    void TearDown() override
    {
        // The world's flush frees the objects with their region.
        for (dynamic* d : made_)
            person_character_release(d);
        World::TearDown();
    }
    dynamic* make(const char* model, vec3d p)
    {
        const int def = objdef_find_model(model);
        EXPECT_GE(def, 0) << model;
        dynamic* d = new dynamic;
        dynamic_init(d, ground_, def, nullptr, 0);
        dynamic_set_position(d, p);
        d->prev_position = p;
        d->reaction_timer = 1000000;
        ai_ground_bits(d) = GROUND_ON_WINDOW;
        ai_landed(d) = 1;
        region_add_object(ground_, d, nullptr);
        made_.push_back(d);
        return d;
    }
    // A marine of the shuttle, put out beside it, facing +x.
    dynamic* marine(dynamic* shuttle, int crew, vec3d p)
    {
        dynamic* m = make("MARINE_SFORCE.3D", p);
        m->owner = shuttle;
        m->crew_index = static_cast<int16_t>(crew);
        m->order = ORDER_NONE;
        m->tactical = TACTICAL_DEPLOYING;
        m->fp_character = new FpCharacter;
        m->fp_character->posture = FP_STAND;
        m->fp_character->selected_slot = 3;
        return m;
    }
    // A marine of a demo shuttle in the given state, with a posture, its
    // crew member alive and well.
    dynamic* marine_of_shuttle(uint8_t shuttle_state, vec3d p, int posture)
    {
        dynamic* shuttle = make("demo_shuttle.3d", {0, 0, 0});
        shuttle->tactical = shuttle_state;
        dynamic* m = marine(shuttle, 80, p);
        m->fp_character->posture = posture;
        if (CrewMember* member = papi_crew_slot(papi, 80)) {
            member->SetFlags(CREW_ACTIVE);
            member->SetHealth(100);
        }
        return m;
    }
    void frames(const std::vector<dynamic*>& who, int n)
    {
        for (int i = 0; i < n; ++i)
            for (dynamic* d : who)
                if (d->presence == PRESENCE_IN_WORLD) dynamic_update(d, frame_ms);
    }
    region* ground_ = nullptr;
    std::vector<dynamic*> made_;
};

TEST_F(DemoPersonAi, MarinesOfALandedShuttleWalkOutWaitAndThenHuntAHostile)
{
    ASSERT_NE(ground_, nullptr);
    TestGround ground(flat);
    dynamic* shuttle = make("demo_shuttle.3d", {0, 0, 0});
    shuttle->tactical = TACTICAL_LANDING_OPS;
    dynamic* a = marine(shuttle, 80, {10, 3, 0});
    dynamic* b = marine(shuttle, 81, {10, -3, 0});
    dynamic* hostile = make("MARINE_SFORCE.3D", {120, 0, 0});
    hostile->order = ORDER_HOLD;
    hostile->tactical = TACTICAL_HALT;
    for (dynamic* m : {a, b}) {
        alliance_link(m, hostile, true);
        alliance_link(hostile, m, true);
    }
    frames({a, b}, 40);   // 2 s of landing operations
    for (dynamic* m : {a, b}) {
        EXPECT_EQ(m->tactical, TACTICAL_DEPLOYING);
        EXPECT_GT(m->position.x, 14.0) << "walked straight ahead";
    }

    shuttle->tactical = TACTICAL_HALT;
    frames({a, b}, 1);
    for (dynamic* m : {a, b}) {
        EXPECT_EQ(m->order, ORDER_SAD);
        EXPECT_EQ(m->tactical, TACTICAL_TARGET_SEARCH);
        m->reaction_timer = 0;   // the next decision comes now
    }
    const double before = a->position.x;
    frames({a, b}, 200);   // 10 s
    for (dynamic* m : {a, b}) {
        EXPECT_EQ(m->target, hostile);
        EXPECT_TRUE(m->tactical == TACTICAL_PURSUE || m->tactical == TACTICAL_BREAK) << int(m->tactical);
    }
    EXPECT_GT(a->position.x, before + 20.0) << "closing on the hostile";
}

TEST_F(DemoPersonAi, AMarineWalkingIntoTheSeaFloatsAndLosesItsWeapon)
{
    ASSERT_NE(ground_, nullptr);
    TestGround ground(land_then_sea);
    dynamic* shuttle = make("demo_shuttle.3d", {0, 0, 0});
    shuttle->tactical = TACTICAL_LANDING_OPS;
    dynamic* m = marine(shuttle, 80, {20, 0, 0});
    frames({m}, 100);   // 5 s ahead: 20 into the water
    EXPECT_NE(m->manoeuvre, MANOEUVRE_FOLLOW);
    EXPECT_EQ(m->manoeuvre == MANOEUVRE_FLOATING || m->manoeuvre == MANOEUVRE_ON_SEABED, true)
        << int(m->manoeuvre);
    EXPECT_EQ(person_selected_slot(m), -1);
    EXPECT_EQ(ai_air_left(m) > 0, true);
}

TEST_F(DemoPersonAi, OneWalkingInCrouchingWalksTheSeaFloorAndChokesThere)
{
    ASSERT_NE(ground_, nullptr);
    TestGround ground(land_then_sea);
    dynamic* m = marine_of_shuttle(TACTICAL_LANDING_OPS, {20, 0, 0}, FP_CROUCH);
    dynamic* shuttle = m->owner;
    CrewMember* member = papi_crew_slot(papi, 80);
    ASSERT_NE(member, nullptr);
    frames({m}, 100);   // 5 s ahead: into the sea, crouching
    ASSERT_EQ(m->manoeuvre, MANOEUVRE_ON_SEABED) << int(m->manoeuvre);
    EXPECT_LT(m->position.z, -3.0) << "down on the floor";
    EXPECT_EQ(person_selected_slot(m), -1);
    // With no air left it chokes one point each 300 ms: 100 points in 30 s.
    shuttle->tactical = TACTICAL_HALT;
    m->tactical = TACTICAL_HALT;
    m->order = ORDER_HOLD;
    ai_air_left(m) = 0;
    ai_set_choke_timer(m, 0);
    frames({m}, 580);   // 29 s
    EXPECT_EQ(m->presence, PRESENCE_IN_WORLD);
    EXPECT_GT(member->GetHealth(), 0);
    frames({m}, 40);
    EXPECT_EQ(member->GetHealth(), 0);
    EXPECT_NE(m->presence, PRESENCE_IN_WORLD) << "Insufficient Air";
}

TEST_F(DemoPersonAi, ASwimmerAtTheSurfaceGetsItsAirBack)
{
    ASSERT_NE(ground_, nullptr);
    TestGround ground(land_then_sea);
    dynamic* m = marine_of_shuttle(TACTICAL_HALT, {60, 0, 0}, FP_FLOAT);
    m->manoeuvre = MANOEUVRE_FLOATING;
    m->tactical = TACTICAL_HALT;
    m->order = ORDER_HOLD;
    ai_landed(m) = 0;
    ai_air_left(m) = 1000;
    frames({m}, 10);
    EXPECT_EQ(ai_air_left(m), person_air_supply(m));
    EXPECT_GT(m->position.z, -2.0) << "held at the surface";
}

int32_t scenario_clock = 1;

TEST_F(DemoPersonAi, AHostileMarineRunsAtThePlayersPersonStopsAimsAndShootsItDown)
{
    ASSERT_NE(ground_, nullptr);
    TestGround ground(flat);
    // The player's person (the on-foot craft slot) stands at the origin.
    dynamic* const saved_player = player_object;
    dynamic* player = &craft_slots[SLOT_ON_FOOT];
    craft_slot_reset(static_cast<craft_slot*>(player));
    dynamic_init(player, ground_, objdef_find_model("MARINE_SFORCE.3D"), nullptr, 0);
    player->slot_index = SLOT_ON_FOOT;
    dynamic_set_position(player, {0, 0, 0});
    player->prev_position = player->position;
    region_add_object(ground_, player, nullptr);
    player->order = ORDER_HOLD;
    player->tactical = TACTICAL_HALT;
    player_object = player;
    // The demo's hostile marine 40 away, facing away, armed by its class.
    object_class* cls = object_class_match("MARINE_HOSTILE");
    ASSERT_NE(cls, nullptr);
    dynamic* h = new dynamic;
    dynamic_init(h, ground_, cls->def_index, nullptr, 0);
    h->cls = cls;
    dynamic_set_position(h, {40, 0, 0});
    h->prev_position = h->position;
    region_add_object(ground_, h, nullptr);
    made_.push_back(h);
    person_setup_character(h);
    person_select_best_weapon(h);
    dynamic_set_order_param16(h, -1);
    h->order = ORDER_SAD;
    h->tactical = TACTICAL_TARGET_SEARCH;
    h->reaction_timer = 0;
    alliance_link(h, player, true);
    alliance_link(player, h, true);
    // The characters' animation steps follow a clock the test drives.
    int (*const saved_clock)() = dyn_update_clock;
    dyn_update_clock = [] { return int(scenario_clock); };

    FpCharacter* fp = h->fp_character;
    ASSERT_NE(fp, nullptr);
    bool ran_far = false, stopped_near = false, fired = false;
    const int loaded = fp->SelectedLoaded();
    for (int i = 0; i < 400 && player->hull > 0; ++i) {
        scenario_clock += 50;
        region_update_objects(50, ground_, 0);
        const float goal = person_goal_distance(h);
        if (fp->GetMotion() == FP_RUN && goal >= 12.0f) ran_far = true;
        if (ran_far && fp->GetMotion() == FP_IDLE && goal < 12.0f) stopped_near = true;
        for (object_header* s = ground_->shots; s; s = s->next)
            if (std::string(object_def_info[s->def_index].model_file) == "fpshot_dupe.3d") fired = true;
    }
    dyn_update_clock = saved_clock;
    EXPECT_EQ(h->target, player);
    EXPECT_EQ(fp->SelectedSlot(), 5) << "the rifle in hand";
    EXPECT_TRUE(ran_far) << "runs while its goal is 12 or more away";
    EXPECT_TRUE(stopped_near) << "stops once inside";
    EXPECT_NE(fp->person.weapon_pitch, 0.0f) << "aims the rifle";
    EXPECT_TRUE(fired) << "rifle rounds in flight";
    EXPECT_LT(fp->SelectedLoaded(), loaded);
    EXPECT_LE(player->hull, 0) << "the rounds hit the player's person";

    player_object = saved_player;
    region_remove_object(ground_, player, 0);
    person_character_release(player);
    craft_slot_reset(static_cast<craft_slot*>(player));
}

}  // namespace

namespace {

// A marine of the demo flying on its jetpack near its class's ceiling
// (400): above the band at 95 % of it the flight is pushed down, the harder
// the closer to the ceiling.
TEST_F(DemoPersonAi, AJetpackFlyerNearItsCeilingIsPushedDownTheHarderTheCloser)
{
    ASSERT_NE(ground_, nullptr);
    TestGround ground(flat);
    const int def = objdef_find_model("MARINE_SFORCE.3D");
    ASSERT_GE(def, 0);
    const float ceiling = object_def_table[def].ceiling;
    ASSERT_GT(ceiling, 160.0f);
    // The world has settled (the main loop's fade-in is over).
    const float saved_fade = fade_in;
    fade_in = 1.0f;
    std::vector<double> fall;
    constexpr double CEILING_SHARE = 0.95;
    for (const double share : {0.90, 0.96, 0.99}) {
        dynamic* m = marine_of_shuttle(TACTICAL_HALT, {0, 0, 0}, FP_STAND);
        m->order = ORDER_HOLD;
        m->tactical = TACTICAL_HALT;
        ai_landed(m) = 0;
        dynamic_jetpack_on(m) = 1;
        const vec3d at{0.0, 0.0, dynamic_model_base_height(m) + share * ceiling};
        dynamic_set_position(m, at);
        m->prev_position = at;
        vec3d_zero(&m->velocity);
        frames({m}, 1);
        fall.push_back(m->velocity.z);
        // It goes on sinking out of the band.
        frames({m}, 20);
        if (share > CEILING_SHARE) {
            EXPECT_LT(m->position.z, at.z) << share;
        }
        EXPECT_LT(m->position.z - dynamic_model_base_height(m), ceiling) << share;
    }
    fade_in = saved_fade;
    EXPECT_NEAR(fall[0], 0.0, 1e-6) << "below the band";
    EXPECT_LT(fall[1], 0.0);
    EXPECT_LT(fall[2], fall[1]) << "harder the closer";
}

}  // namespace
