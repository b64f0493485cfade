// Frame sequences and the frame animation on the recording null device,
// with pictures in a folder archive and a clock moved by hand: the frames
// found and their wrap, the quad in its plane, the frame shown by age, the
// hold and the fade, the external list and the draw.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/effects/effectlist.h"
#include "engine/effects/frameanimation.h"
#include "engine/graphics/framesequence.h"
#include "host/gpu/device.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/effects/node_fixture.h"

using efx::read_ini;

namespace {

// Tests that fill a picture archive with numbered frames, open it, and then load sequences or
// effects that look their frames up by base name. An effect's Update picks the texture and alpha
// from its age, and SubmitToBatch then turns them into four vertices, so the tests call them in
// that order. The clock is moved by hand, which makes ages exact.
class FrameAnimation : public nodes::ListedEffectTest {
protected:
    void SetUp() override
    {
        nodes::ListedEffectTest::SetUp();
        pictures = std::make_unique<efx::PictureArchive>();
    }
    void TearDown() override
    {
        // The order matters: the list is reset first, while the archive its effects took their
        // pictures from still exists, then the archive goes, and the base class comes last.
        EffectList::Global().Init();
        pictures.reset();
        nodes::ListedEffectTest::TearDown();
    }
    // Frames 00 .. count-1 of a base name, each of its own colour.
    void frames(const char* base, int count, const char* extension = "bmp")
    {
        for (int i = 0; i < count; ++i) {
            char name[64];
            // Two digits with a leading zero: decal00.bmp, decal01.bmp and so on.
            std::snprintf(name, sizeof name, "%s%02d.%s", base, i, extension);
            // Frame 0 gets 0x010203 and frame 31 gets 0x204060. Up to 85 frames no channel spills
            // into its neighbour, as 3 * 85 = 255.
            pictures->add(name, 0x010203u * uint32_t(i + 1));
        }
    }
    std::unique_ptr<efx::PictureArchive> pictures;
};

TEST_F(FrameAnimation, ASequenceStopsAtItsFirstMissingFrame)
{
    frames("decal", 32);
    frames("short", 12);
    frames("both", 1, "tga");
    frames("both", 3, "bmp");
    pictures->open();
    FrameSequenceTexture full, part, both, none;
    // The second argument is an upper limit, not a demand: 12 pictures found out of 30 still
    // return 0, and just a sequence without a single frame returns 1.
    EXPECT_EQ(full.Load("decal", 32), 0);
    EXPECT_EQ(full.FrameCount(), 32);
    EXPECT_EQ(part.Load("short", 30), 0);
    EXPECT_EQ(part.FrameCount(), 12);
    EXPECT_EQ(both.Load("both", 5), 0);
    EXPECT_EQ(both.FrameCount(), 3) << "the BMP series is taken before the TGA one";
    EXPECT_EQ(none.Load("absent", 4), 1);
    struct Case {
        // Held by reference, so the sequences have to outlive the table.
        const FrameSequenceTexture& seq;
        int frame;
        bool wrap;
        int same_as;  // frame of the same sequence, -1: no texture
    } cases[] = {
        {full, 15, true, 15}, {full, 32, true, 0},  {full, 33, false, 31}, {part, 40, false, 11},
        {part, 40, true, 4},  {part, -3, true, 0},  {none, 0, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const int expected = c.same_as < 0 ? -1 : c.seq.GetFrame(c.same_as, false);
        EXPECT_EQ(c.seq.GetFrame(c.frame, c.wrap), expected);
    }
    // Shows that the frames have different ids; if they were all alike, the table above would pass
    // whatever frame was chosen.
    EXPECT_NE(full.GetFrame(0, false), full.GetFrame(1, false));
    EXPECT_GE(full.GetFrame(0, false), 0);
    full.Free();
    EXPECT_EQ(full.FrameCount(), 0);
    // After Free the count is 0, so wrapping must be skipped, or it would divide by zero.
    EXPECT_EQ(full.GetFrame(3, true), -1);
}

TEST_F(FrameAnimation, TheQuadLiesInThePlaneOfItsTwoAxes)
{
    FrameAnimationEffect e(nullptr, EFFECT_BLEND_ALPHA, "");
    EXPECT_EQ(e.kind, EFFECT_DECAL);
    EXPECT_EQ(e.ParticleCount(), 1);
    EXPECT_EQ(e.frames, nullptr) << "no texture name, no sequence";
    EXPECT_FLOAT_EQ(e.first_axis.z, 1.0f);
    EXPECT_FLOAT_EQ(e.second_axis.x, 1.0f);
    ASSERT_TRUE(e.Update());
    EXPECT_EQ(e.texture_id, -1);
    e.SubmitToBatch();
    // The columns are x, y, z, u, v. The corners are plus or minus 10 along the first axis (z) and
    // the second (x). u is 1 on the positive side of the first axis, and v on that of the second,
    // so corner 1 at (-10, 0, 10) has u 1 and v 0.
    const float expected[4][5] = {
        {10.0f, 0.0f, 10.0f, 1.0f, 1.0f}, {-10.0f, 0.0f, 10.0f, 1.0f, 0.0f},
        {-10.0f, 0.0f, -10.0f, 0.0f, 0.0f}, {10.0f, 0.0f, -10.0f, 0.0f, 1.0f},
    };
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(e.vertices[k].x, expected[k][0]);
        EXPECT_FLOAT_EQ(e.vertices[k].y, expected[k][1]);
        EXPECT_FLOAT_EQ(e.vertices[k].z, expected[k][2]);
        EXPECT_FLOAT_EQ(e.vertices[k].u, expected[k][3]);
        EXPECT_FLOAT_EQ(e.vertices[k].v, expected[k][4]);
        EXPECT_EQ(e.vertices[k].colour, 0xFFFFFFFFu);
    }

    // Two points off the centre that are not at right angles: the second
    // axis is made perpendicular to the first within their plane.
    FrameAnimationParams p;
    p.centre = Vector4(5.0f, 5.0f, 5.0f);
    p.first_point = Vector4(5.0f, 7.0f, 5.0f);
    // The offsets from the centre are (0, 2, 0) and (3, 3, 0). Taking the part along the first
    // axis, (0, 3, 0), out of the second leaves (3, 0, 0), which normalises to x.
    p.second_point = Vector4(8.0f, 8.0f, 5.0f);
    p.size = 2.0f;
    FrameAnimationEffect tilted(&p, EFFECT_BLEND_ALPHA, nullptr);
    EXPECT_FLOAT_EQ(tilted.first_axis.y, 1.0f);
    EXPECT_NEAR(tilted.second_axis.x, 1.0f, 1e-6f);
    EXPECT_NEAR(tilted.second_axis.z, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(tilted.anchor.GetPosition().x, 5.0f);
    tilted.Update();
    tilted.SubmitToBatch();
    // 5 from the centre plus 2 along each axis gives 7. Adding the centre both in the vertices and
    // through the anchor would give 12.
    EXPECT_FLOAT_EQ(tilted.vertices[0].x, 7.0f);
    EXPECT_FLOAT_EQ(tilted.vertices[0].y, 7.0f);
    EXPECT_FLOAT_EQ(tilted.vertices[0].z, 5.0f) << "placed once, in the anchor's own frame";
}

TEST_F(FrameAnimation, FramesFollowTheAgeThenTheQuadHoldsAndFades)
{
    frames("decal", 32);
    pictures->open();
    FrameAnimationParams looping, held;
    held.loop = false;
    FrameAnimationEffect loop(&looping, EFFECT_BLEND_ALPHA, "decal");
    FrameAnimationEffect once(&held, EFFECT_BLEND_ALPHA, "decal");
    ASSERT_NE(loop.frames, nullptr);
    ASSERT_EQ(loop.frames->FrameCount(), 32);
    const uint32_t start = nodes::clock_now();
    struct Case {
        uint32_t ms;
        int loop_frame, once_frame;
        bool running;
        float alpha;
    } cases[] = {
        {0, 0, 0, true, 255.0f},       {1000, 15, 15, true, 255.0f},   {2134, 0, 31, true, 255.0f},
        {3000, 13, 31, true, 255.0f},  {10000, 22, 31, true, 255.0f},  {15000, 1, 31, true, 127.5f},
        {19990, 11, 31, true, 0.255f}, {20010, 0, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // Set from the start time and not added to, so a row does not depend on the ones before
        // it.
        nodes::clock_now() = start + c.ms;
        ASSERT_EQ(loop.Update(), c.running);
        ASSERT_EQ(once.Update(), c.running);
        // The particle is dead in the last row, so its frame numbers are placeholders and are not
        // compared.
        if (!c.running) {
            EXPECT_FALSE(loop.particles[0].alive());
            continue;
        }
        EXPECT_NEAR(loop.particles[0].alpha, c.alpha, 0.01f);
        EXPECT_EQ(loop.texture_id, loop.frames->GetFrame(c.loop_frame, false));
        EXPECT_EQ(once.texture_id, once.frames->GetFrame(c.once_frame, false));
    }
}

TEST_F(FrameAnimation, DrawnElsewhereItLeavesTheCreatorsListWhenCleared)
{
    std::vector<ParticleEffect*> elsewhere;
    FrameAnimationParams p;
    p.drawn_elsewhere = true;
    // The effect keeps a pointer to this vector and takes itself out when it is removed, so the
    // vector must outlive it.
    p.external_list = &elsewhere;
    auto* e = new FrameAnimationEffect(&p, EFFECT_BLEND_ADD, nullptr);
    // Entering the effect is the creator's task; leaving is done by the effect itself.
    elsewhere.push_back(e);
    EffectList& list = EffectList::Global();
    list.Add(e);
    forget();
    list.RunFramePasses();
    EXPECT_EQ(count("draw_indexed_primitive_up"), 0) << "its creator draws it";
    EXPECT_EQ(elsewhere.size(), 1u);
    list.Remove(e);
    EXPECT_TRUE(elsewhere.empty()) << "the list forgets it with the effect";

    auto* shown = new FrameAnimationEffect(nullptr, EFFECT_BLEND_ADD, nullptr);
    list.Add(shown);
    forget();
    list.RunFramePasses();
    EXPECT_EQ(count("draw_indexed_primitive_up"), 1) << "two triangles from memory";
    const auto states = render_states();
    EXPECT_EQ(std::count(states.begin(), states.end(), std::make_pair(gpu::rs::alpha_test_enable, 0u)), 1)
        << "the alpha test is off while it draws";
    // The quad went straight to the device, so it leaves no batch behind in the list.
    EXPECT_EQ(list.Batches().size(), 0u);
}

TEST_F(FrameAnimation, ReadingItsSettingsRestartsItVisibly)
{
    frames("decal", 4);
    pictures->open();
    FrameAnimationEffect e(nullptr, EFFECT_BLEND_ADD, "decal");
    // At 5 s the age stands at frame 75, which is 3 of 4 after wrapping. The frame 0 expected
    // below can therefore come only from a restart.
    advance(5000);
    e.Update();
    read_ini("[wall.Decal.burn]\nTexture=decal\nBlendMode=AlphaBlend\n");
    ASSERT_EQ(e.ReadSettings("wall", "burn"), 0);
    EXPECT_EQ(e.blend_mode, EFFECT_BLEND_ALPHA);
    // The quad is built from particles[0], so a particle count of zero taken from the section
    // would leave nothing to index.
    ASSERT_EQ(e.ParticleCount(), 1) << "one particle though the section names none";
    EXPECT_TRUE(e.particles[0].alive());
    // The birth time moves to the present. Had it kept the old one, the reread effect would go on
    // from its old age, and later on in its fade.
    EXPECT_FLOAT_EQ(e.particles[0].birth_time, now_s());
    ASSERT_NE(e.frames, nullptr);
    EXPECT_EQ(e.frames->FrameCount(), 4);
    ASSERT_TRUE(e.Update());
    EXPECT_EQ(e.texture_id, e.frames->GetFrame(0, false)) << "from frame 0 again";
    e.SubmitToBatch();
    EXPECT_EQ(e.vertices[0].colour, 0xFFFFFFFFu);
}

}  // namespace
