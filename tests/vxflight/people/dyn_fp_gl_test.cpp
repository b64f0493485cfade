// The first-person character on the OpenGL device with the demo person and
// weapons: the rifle drawn, fired, reloaded, a grenade thrown, the weapon put
// away, the body's motions, and the rifle hung on the back, the Run pose and
// the jetpack drawn in a frame; the hostile marine drawn in its Run pose.
#include "tests/vxflight/view/flight_frame_gl_fixture.h"

#include <string>

#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/people/dyn_fp.h"

namespace {

using namespace flightframe;

class CharacterGl : public FlightFrameGl {
protected:
    // The demo body the person wears: the commander's space-force marine.
    virtual const char* body_file() const { return "MARINE_SFORCE.3D"; }
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        // The demo weapon table, as the game reads it.
        const int game_data = ResOpenArchive("RESLIB1A.RES");
        ASSERT_GT(game_data, 0);
        std::string table;
        ASSERT_EQ(read_sealed_member(game_data, "ItemMgr.ini", "ItemMgr.INI", table), 0);
        ItemManager().Parse(table.c_str());
        OpenWindow();
        OpenDevice();
        other.group = group_find_or_load(body_file());
        ASSERT_NE(other.group, nullptr);
        other.radius = 2.0f;
        other.position = vec3d{6.0, 0.0, -0.5};
        other.orientation.position = other.position;
        ASSERT_NE(dynamic_create_model(&other, 0), nullptr);
        other.fp_character = new FpCharacter;
        fp = other.fp_character;
        fp->Init(stock, 1, 0, &other);
        fp->SetModel(other.model);
        fp->SetPosture(FP_STAND);
        fp->SetMotion(FP_IDLE);
    }
    void TearDown() override
    {
        person_character_release(&other);
        free_weapon_table();
        FlightFrameGl::TearDown();
    }
    void run(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.05f) fp->Update(0.05f);
    }
    std::string playing() const
    {
        const char* name = other.model->GetAnimationName(fp->animation);
        return name ? name : "";
    }
    ModelInstance* hung_on(const char* tag) const
    {
        ModelInstance* node = other.model->FindNode(tag);
        return node ? node->GetChild(0) : nullptr;
    }
    std::vector<Color> frame()
    {
        std::vector<Color> pixels;
        fighter->next = &other;
        Frame(pixels);
        fighter->next = nullptr;
        return pixels;
    }

    int16_t stock[FP_ITEM_KINDS] = {};
    FpCharacter* fp = nullptr;
};

TEST_F(CharacterGl, DrawFireReloadThrowAndTheRifleOnTheBack)
{
    const int rifle = weapon_record(5).item_kind;
    const int pistol = weapon_record(1).item_kind;
    ASSERT_GT(rifle, 0);
    stock[rifle] = stock[pistol] = 1;
    stock[weapon_record(5).modes[0].ammunition] = 2;
    stock[weapon_record(24).modes[0].ammunition] = 1;
    ASSERT_NE(fp->slot_models[5][0]->GetMesh(), nullptr) << "the demo rifle model";

    fp->loaded[5][0] = 30;   // a full magazine left in it: the draw needs no reload
    ASSERT_TRUE(fp->SelectSlot(5));
    EXPECT_EQ(fp->weapon_phase, FP_DRAWING);
    EXPECT_EQ(fp->SelectedSlot(), -1);
    run(4.0f);
    ASSERT_EQ(fp->SelectedSlot(), 5);
    EXPECT_EQ(hung_on("~rweapon"), fp->slot_models[5][1]);
    const int before = fp->loaded[5][0];
    EXPECT_NE(fp->Fire(-1, nullptr, nullptr), 0);
    EXPECT_EQ(fp->weapon_phase, FP_RECOIL);
    EXPECT_EQ(fp->loaded[5][0], before - 1);
    run(1.0f);
    fp->Reload(5, 0, true);
    std::vector<int> phases{fp->weapon_phase};
    for (int i = 0; i < 80; ++i) {
        fp->Update(0.05f);
        if (fp->weapon_phase != phases.back()) phases.push_back(fp->weapon_phase);
    }
    EXPECT_EQ(phases, (std::vector<int>{5, 6, 7, 2, 0}));

    fp->SetMotion(FP_RUN);
    EXPECT_EQ(playing(), "RunRifle");
    fp->SetMotion(FP_IDLE);
    EXPECT_EQ(playing(), "StandReadyRifle");

    // A grenade thrown, then the pistol drawn: the rifle goes on the back.
    ASSERT_TRUE(fp->SelectSlot(24));
    run(1.5f);
    ASSERT_EQ(fp->SelectedSlot(), 24);
    EXPECT_NE(fp->Fire(-1, nullptr, nullptr), 0);
    fp->SetTrigger(false);
    EXPECT_EQ(fp->grenade_throw, 1);
    run(2.0f);
    EXPECT_EQ(fp->selected_slot, -1) << "the last grenade thrown, the hand is empty";
    fp->SetMotion(FP_WALK);
    EXPECT_EQ(playing(), "Walk");
    fp->SetPosture(FP_CROUCH);
    EXPECT_EQ(playing(), "CrouchWalk");
    fp->SetPosture(FP_STAND);
    fp->SetMotion(FP_IDLE);
    ASSERT_TRUE(fp->SelectSlot(1));
    run(4.0f);
    ASSERT_EQ(fp->SelectedSlot(), 1);
    EXPECT_EQ(hung_on("~weaponback"), fp->slot_models[5][1]);
    EXPECT_EQ(hung_on("~rweapon"), fp->slot_models[1][1]);
    const std::vector<Color> with_rifle = frame();
    ASSERT_GT(lit_pixels(with_rifle), 0u) << "the person is in view";
    ASSERT_EQ(differing(with_rifle, frame()), 0u) << "a still person draws the same frame";

    // Without the rifle the back is bare, and the frame differs there.
    fp->DropSlotItem(5);
    fp->UpdateAttachments();
    EXPECT_EQ(hung_on("~weaponback"), nullptr);
    const std::vector<Color> bare = frame();
    EXPECT_GT(differing(with_rifle, bare), 0u) << "the rifle on the back is drawn";

    crt_rand_hold(2);
    EXPECT_TRUE(fp->Die());
    EXPECT_EQ(playing(), "Die3");
    run(3.0f);
    EXPECT_TRUE(fp->AnimationHeld());
    crt_rand_release();
}

// The commander's body running and wearing the jetpack: the Run pose and
// the jetpack on the back each change the frame.
TEST_F(CharacterGl, TheRunPoseAndTheJetpackOnTheBackShowInTheFrame)
{
    const std::vector<Color> standing = frame();
    ASSERT_GT(lit_pixels(standing), 0u) << "the person is in view";
    fp->SetMotion(FP_RUN);
    EXPECT_EQ(playing(), "Run");
    run(0.3f);
    const std::vector<Color> running = frame();
    EXPECT_GT(differing(standing, running), 0u) << "the Run pose is drawn";

    stock[weapon_record(29).item_kind] = 1;
    fp->UpdateAttachments();
    EXPECT_EQ(hung_on("~itemback"), fp->slot_models[29][1]);
    ASSERT_NE(fp->slot_models[29][1]->GetMesh(), nullptr) << "the demo jetpack";
    EXPECT_GT(differing(running, frame()), 0u) << "the jetpack on the back is drawn";
}

// The hostile marine of the demo world on its own body, the rifle carried:
// standing, then running, each pose drawn in a frame read back.
class HostileMarineGl : public CharacterGl {
protected:
    const char* body_file() const override { return "MARINE_HOSTILE.3D"; }
};

TEST_F(HostileMarineGl, TheMarineIsDrawnInItsRunPose)
{
    stock[weapon_record(5).item_kind] = 1;
    fp->UpdateAttachments();
    EXPECT_EQ(hung_on("~weaponback"), fp->slot_models[5][1]) << "the rifle on its back";
    const std::vector<Color> standing = frame();
    ASSERT_GT(lit_pixels(standing), 0u) << "the marine is in view";
    fp->SetMotion(FP_WALK);
    EXPECT_EQ(playing(), "Walk");
    run(0.3f);
    const std::vector<Color> walking = frame();
    fp->SetMotion(FP_RUN);
    EXPECT_EQ(playing(), "Run");
    run(0.3f);
    const std::vector<Color> running = frame();
    EXPECT_GT(differing(standing, running), 0u) << "the Run pose is drawn";
    EXPECT_GT(differing(walking, running), 0u) << "and differs from the walk";
}

}  // namespace
