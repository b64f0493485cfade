// The demo models' animations as the archive holds them: the persons'
// skinned motions read from their container, the site marker's keyframed
// pulse from its file list, and the textures the skinned draws use.
#include <cmath>
#include <filesystem>

#include "engine/graphics/texture_load.h"
#include "demo_archive_fixture.h"
#include "model_fixture.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"

namespace {

class DemoAnimations : public DemoModelArchive {};

TEST_F(DemoAnimations, PersonsCarryTheMotionsTheirCodeAsksForByName)
{
    for (const char* file : {"MARINE_SFORCE.3D", "officer_mcmdr.3d", "officer_fcmdr.3d"}) {
        SCOPED_TRACE(file);
        ModelInstance person(file, nullptr, 0);
        ASSERT_NE(person.mesh, nullptr);
        EXPECT_LE(person.mesh->boneCount, 30);
        EXPECT_EQ(person.mesh->animationCount, 31);
        for (const char* motion : {"StandIdle", "FlyIdle", "Walk", "Run", "Die1", "StandReady", "CrouchIdle",
                                   "CrouchWalk", "ProneIdle", "ProneWalk", "WalkBack", "WalkLeft", "WalkRight",
                                   "RunBack", "Jump", "Float", "Swim", "ProneDive", "Die2", "Die3", "Die4",
                                   "StandGrenadeThrow", "CrouchGrenadeThrow", "ProneGrenadeThrow",
                                   "StandReadyRifle", "WalkRifle", "RunRifle", "SaluteAT", "WaveAT", "StayThere",
                                   "FollowMe"})
            EXPECT_GE(person.FindAnimation(motion), 0) << motion;
        // The points the character's gear hangs on.
        for (const char* tag : {"~rweapon", "~wristlaser", "~rholsterhip", "~weaponback", "~itemback", "~Headgear"})
            EXPECT_NE(person.FindNode(tag), nullptr) << tag;
        EXPECT_EQ(person.GetAnimationLength(person.FindAnimation("Walk")), 16);
        // Walk carries its base pose; every frame names its animation.
        const Mesh& m = *person.mesh;
        const AnimationRecord& walk = m.animations[size_t(person.FindAnimation("Walk"))];
        EXPECT_FALSE(walk.basePositions.empty());
        EXPECT_EQ(m.skinFrames[walk.firstFrame].animation, person.FindAnimation("Walk"));
        // Playing it moves the bones and keeps the pose finite.
        person.SetAnimationByName("Run", 1);
        person.UpdateTransforms(0.3f);
        person.mesh->SetFrame(person.frame, person.nextFrame, person.frameBlend);
        for (int b = 0; b < m.boneCount; ++b)
            for (int k = 0; k < 16; ++k)
                EXPECT_TRUE(std::isfinite(m.bones[b].skin.m[k]));
        // A second person shares the meshes and counts the list only.
        ModelInstance second(file, nullptr, 0);
        EXPECT_EQ(second.mesh, person.mesh);
        EXPECT_EQ(second.animationCount, 31);
        EXPECT_EQ(second.FindAnimation("Die1"), person.FindAnimation("Die1"));
    }
}

TEST_F(DemoAnimations, TheSiteMarkerPulses)
{
    ModelInstance mark("sitemark.3d", nullptr, 0);
    ASSERT_NE(mark.mesh, nullptr);
    EXPECT_TRUE(mark.mesh->flags & MESH_KEYFRAMED);
    ASSERT_EQ(mark.mesh->animationCount, 1);
    EXPECT_EQ(mark.GetAnimationLength(0), 16);
    Mesh& m = *mark.mesh;
    m.SetFrame(0, 0, 0.0f);
    const float rest = m.boundsMax[1];
    m.SetFrame(4, 4, 0.0f); // a quarter of the way: the largest
    EXPECT_NEAR(m.boundsMax[1], rest * 1.25f, 1e-3f);
    m.SetFrame(0, 4, 0.5f);
    EXPECT_GT(m.boundsMax[1], rest);
    EXPECT_LT(m.boundsMax[1], rest * 1.25f);
}

TEST_F(DemoAnimations, SkinningTexturesAndMaterialMapsAreInTheArchive)
{
    for (const char* f : {"decay.png", "death_e.png", "transport_e.png", "spec01.png", "glow02.png", "alpha01.png"})
        EXPECT_NE(ResFindMember(renderer_primary_archive, f), nullptr) << f;
}

} // namespace
