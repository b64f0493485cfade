// The laser beam on the recording null device: fading and deletion, the
// end-on fade, the flare's fade and its draw over nearer geometry, "Length"
// along the beam, a beam of no length and a creator's permanent beam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/effects/effectlist.h"
#include "engine/effects/laser.h"
#include "host/gpu/device.h"
#include "tests/engine/effects/effect_fixture.h"
#include "tests/engine/effects/node_fixture.h"

using efx::read_ini;

namespace {

// A test builds its beam on the stack when it only needs SubmitToBatch or the settings calls.
// Beams that go into the effect list are made with new, because the list deletes its effects when
// they end or are removed.
class Laser : public nodes::ClockedEffectTest {
protected:
    // Only the end point is changed, so the thickness, alphas and fade speeds in a test are the
    // LaserParams defaults unless it sets them itself.
    static LaserParams beam_to(const Vector4& end)
    {
        LaserParams p;
        p.end_point = end;
        return p;
    }
    // The view 30 units in front of the origin along z.
    void view_from_30()
    {
        // Moving the view by +30 along z puts the world origin at view depth 30, so a beam that
        // starts at the origin has its corners at z = 30.
        Matrix4 view;
        view.SetTranslation(Vector4(0.0f, 0.0f, 30.0f));
        renderer->LoadViewMatrix(view);
    }
};

TEST_F(Laser, DefaultBeamFadesOutInJustOverOneSecond)
{
    renderer->frame_seconds = 0.02f;
    const LaserParams p = beam_to(Vector4(0.0f, 0.0f, 10.0f));
    auto* e = new LaserEffect(Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    EffectList::Global().Add(e);
    // The start alpha falls from 255 by 250 a second, which is 5 a frame here: 50 frames leave 255
    // - 250 = 5. The 51st takes it to 0, and by the 52nd the list has deleted the effect, so e
    // must not be read after that.
    for (int frame = 0; frame < 50; ++frame) EffectList::Global().UpdateAll();
    ASSERT_TRUE(EffectList::Global().Contains(e)) << "alive after 1 s";
    EXPECT_NEAR(e->params.start_alpha, 5.0f, 0.01f);
    EffectList::Global().UpdateAll();
    EffectList::Global().UpdateAll();
    EXPECT_EQ(EffectList::Global().Count(), 0) << "deleted by 1.04 s";
}

TEST_F(Laser, BeamSeenEndOnFadesOut)
{
    // Between a facing of 0.97 and 1 the alpha falls in a straight line: at 0.985 it is 255 * (1 -
    // 0.985) / 0.03 = 127.5, checked as 128 with a tolerance of one. At 0.97 and below it stays
    // whole.
    struct Case {
        float facing;
        int alpha;
    } cases[] = {{1.0f, 0}, {0.985f, 128}, {0.97f, 255}, {0.5f, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        // From 20 units ahead, back toward the viewer at the angle that gives the facing value.
        const float sine = std::sqrt(1.0f - c.facing * c.facing);
        // The offset (10 * sine, 0, -10 * facing) is 10 units long whatever the facing, so only
        // the angle changes from case to case.
        const LaserParams p = beam_to(Vector4(10.0f * sine, 0.0f, 20.0f - 10.0f * c.facing));
        LaserEffect e(Vector4(0.0f, 0.0f, 20.0f), &p, EFFECT_BLEND_ADD, nullptr);
        e.SubmitToBatch();
        EXPECT_NEAR(e.facing, c.facing, 1e-4f);
        EXPECT_NEAR(int(e.beam[0].colour >> 24), c.alpha, 1);
        EXPECT_NEAR(int(e.beam[3].colour & 0xFF), c.alpha, 1) << "a grey as bright as its alpha";
    }
}

TEST_F(Laser, BroadsideQuadIsTheThicknessWideInViewSpace)
{
    const LaserParams p = beam_to(Vector4(0.0f, 10.0f, 0.0f));
    view_from_30();
    LaserEffect e(Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    e.SubmitToBatch();
    ASSERT_TRUE(e.visible);
    // Corners 0 and 1 lie side by side at the far end (y = 10) and corner 3 at the start (y = 0),
    // so the difference in x is the beam's full width.
    EXPECT_NEAR(std::fabs(e.beam[1].x - e.beam[0].x), 4.0f, 1e-4f) << "twice the half width of 2";
    EXPECT_NEAR(e.beam[0].y, 10.0f, 1e-4f);
    EXPECT_NEAR(e.beam[3].y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(e.beam[0].z, 30.0f);
    // The v coordinate runs along the beam and stops 0.01 short of either end: 0.01 at the start,
    // 9.99 at the far end.
    EXPECT_NEAR(e.beam[0].v, 9.99f, 1e-4f);
    EXPECT_NEAR(e.beam[3].v, 0.01f, 1e-4f);
}

// The far corners (0, 1) take the grey of the end alpha, the near ones (2,
// 3) that of the start alpha, each byte the alpha rounded.
TEST_F(Laser, EachCornerTakesTheGreyOfItsEnd)
{
    LaserParams p = beam_to(Vector4(0.0f, 10.0f, 0.0f));
    // The fractions tell rounding from truncation: 200.4 gives 200 (0xC8) either way, but 99.6
    // gives 100 (0x64) only when rounded, and 0x63 when cut off.
    p.start_alpha = 200.4f;
    p.end_alpha = 99.6f;
    view_from_30();
    LaserEffect e(Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    e.SubmitToBatch();
    ASSERT_TRUE(e.visible);
    const uint32_t expected[4] = {0x64646464u, 0x64646464u, 0xC8C8C8C8u, 0xC8C8C8C8u};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(e.beam[k].colour, expected[k]) << "corner " << k;
    EXPECT_NEAR(e.beam[1].u, 0.99f, 1e-6f);
    EXPECT_NEAR(e.beam[2].u, 0.99f, 1e-6f);
    EXPECT_NEAR(e.beam[1].v, 9.99f, 1e-4f);
    EXPECT_NEAR(e.beam[2].v, 0.01f, 1e-4f);
}

TEST_F(Laser, FlareFadesInWhileTheBeamPointsAtTheViewer)
{
    renderer->frame_seconds = 0.015f;
    LaserParams p = beam_to(Vector4(0.0f, 1.0f, 10.0f));
    p.fade_flare = false;
    LaserEffect e(Vector4(0.0f, 0.0f, 20.0f), &p, EFFECT_BLEND_ADD, nullptr);
    // No flare picture is loaded here, so an id is set by hand to give the beam a flare.
    e.flare_texture_id = 5;
    // Each SubmitToBatch moves the flare's alpha on by one frame time. At 0.015 s that is 15 steps
    // of alpha, so frame 16 stands at 240 and frame 17 reaches 255.
    for (int frame = 1; frame <= 17; ++frame) {
        e.SubmitToBatch();
        if (frame == 16) {
            EXPECT_LT(e.flare_alpha, 255.0f);
        }
    }
    EXPECT_FLOAT_EQ(e.flare_alpha, 255.0f) << "full after 0.255 s";
    EXPECT_NEAR(e.flare[2].x - e.flare[0].x, 2.0f, 1e-4f) << "flare size times the thickness";
    // The end point is changed in the live effect, so the same flare now fades from 255 back to 0,
    // again in 17 frames.
    e.params.end_point = Vector4(0.0f, 1.0f, 30.0f);  // pointing away
    for (int frame = 1; frame <= 17; ++frame) e.SubmitToBatch();
    EXPECT_FLOAT_EQ(e.flare_alpha, 0.0f);
}

TEST_F(Laser, FlareIsDrawnOverNearerGeometryAndTheAlphaTestComesBack)
{
    const LaserParams p = beam_to(Vector4(0.0f, 10.0f, 0.0f));
    auto* e = new LaserEffect(Vector4(0.0f, 0.0f, 20.0f), &p, EFFECT_BLEND_ADD, nullptr);
    EffectList::Global().Add(e);
    e->flare_texture_id = 4;
    // The alpha test is switched on beforehand so that the check at the end can tell a restored
    // state from one left off by the flare.
    dev()->set_render_state(gpu::rs::alpha_test_enable, 1);
    forget();
    EffectList::Global().RunFramePasses();
    // The beam goes out with the cached depth test, the flare after "always".
    uint32_t zfunc = 0;
    std::vector<uint32_t> zfunc_at_draw;
    // Replays the recorded calls and notes the depth function in force at each draw. The replay
    // begins at 0, so a depth function has to be set in the log before the first draw for the
    // beam's check to pass.
    for (const gpu::CallRecord& c : dev()->calls) {
        if (c.name == "set_render_state" && c.args[0] == gpu::rs::zfunc) zfunc = uint32_t(c.args[1]);
        if (c.name == "draw_indexed_primitive_up") zfunc_at_draw.push_back(zfunc);
    }
    ASSERT_EQ(zfunc_at_draw.size(), 2u);
    EXPECT_EQ(zfunc_at_draw[0], gpu::cmp::less_equal);
    EXPECT_EQ(zfunc_at_draw[1], gpu::cmp::always);
    uint32_t alpha_test = 0;
    dev()->get_render_state(gpu::rs::alpha_test_enable, &alpha_test);
    EXPECT_EQ(alpha_test, 1u);
    // ClockedEffectTest does not empty the effect list, which is left to ListedEffectTest, so the
    // test removes its beam itself.
    EffectList::Global().Clear();
}

TEST_F(Laser, LengthResizesAlongTheBeamAndSurvivesARoundTrip)
{
    read_ini("[ship.Laser.tip]\nLength=10\nThickness=3\n[ship.Laser.plain]\nTiling=2\n");
    LaserParams p = beam_to(Vector4(1.0f, 0.0f, 5.0f));
    LaserEffect e(Vector4(1.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    ASSERT_EQ(e.ReadSettings("ship", "tip"), 0);
    EXPECT_NEAR(e.params.end_point.x, 1.0f, 1e-5f);
    // The new end is the start plus ten units along the old direction: (1, 0, 0) + 10 * (0, 0, 1)
    // = (1, 0, 10). The start lies off the origin so that a length measured from the origin would
    // show in x.
    EXPECT_NEAR(e.params.end_point.z, 10.0f, 1e-5f);
    EXPECT_FLOAT_EQ(e.params.thickness, 3.0f);
    ASSERT_EQ(e.WriteSettings("ship", "copy"), 0);
    // This beam begins 2 units long, so the 10 found below can only have come from the written
    // section.
    LaserParams q = beam_to(Vector4(1.0f, 0.0f, 2.0f));
    LaserEffect back(Vector4(1.0f, 0.0f, 0.0f), &q, EFFECT_BLEND_ADD, nullptr);
    ASSERT_EQ(back.ReadSettings("ship", "copy"), 0);
    EXPECT_NEAR(back.params.end_point.z, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(back.params.thickness, 3.0f);

    // The first beam's ReadSettings changed its own params and not p, so this one still begins
    // with its end at z = 5.
    LaserEffect plain(Vector4(1.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, nullptr);
    ASSERT_EQ(plain.ReadSettings("ship", "plain"), 0);
    EXPECT_NEAR(plain.params.end_point.z, 5.0f, 1e-5f) << "no Length: the length stays";
}

TEST_F(Laser, ABeamOfNoLengthDrawsNothing)
{
    auto* e = new LaserEffect(Vector4(0.0f, 0.0f, 0.0f), nullptr, EFFECT_BLEND_ADD, nullptr);
    EffectList::Global().Add(e);
    forget();
    EffectList::Global().RunFramePasses();
    EXPECT_FALSE(e->visible);
    EXPECT_EQ(count("draw_indexed_primitive_up"), 0);
    // A beam without length has no direction, and dividing by its length would fill the corners
    // with NaN.
    for (const FlareVertex& v : e->beam) EXPECT_FALSE(std::isnan(v.x));
    EffectList::Global().Clear();
}

TEST_F(Laser, CreatorsPermanentBeamStaysWithoutASection)
{
    renderer->frame_seconds = 0.1f;
    LaserParams p = beam_to(Vector4(0.0f, 0.0f, 10.0f));
    p.end_alpha = 0.0f;
    p.start_alpha_speed = p.end_alpha_speed = 0.0f;
    auto* e = new LaserEffect(Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, "beam7.tga");
    EffectList::Global().Add(e);
    EXPECT_EQ(e->ReadSettings("ship", "engine1"), -1);
    // Three seconds pass, well beyond the second or so in which a default beam fades. The end
    // alpha is 0 from the outset, which must not end the beam while its start alpha is still 255.
    for (int frame = 0; frame < 30; ++frame) EffectList::Global().UpdateAll();
    ASSERT_TRUE(EffectList::Global().Contains(e));
    EXPECT_FLOAT_EQ(e->params.start_alpha, 255.0f);
    EffectList::Global().Clear();
}

}  // namespace
