// The laser beam on the OpenGL device with the demo data's "beam7.tga":
// seen broadside against a frame without it, and end-on, where it fades out
// above a facing of 0.97 (none at 1, half alpha at 0.985).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/laser.h"
#include "tests/engine/effects/effects_gl_fixture.h"

using namespace efxgl;

namespace {

class LaserGl : public ArchiveEffectsGl {
protected:
    // A permanent beam from `start` to `end` (camera space, the camera at the origin).
    LaserEffect* beam(const Vector4& start, const Vector4& end)
    {
        LaserParams p;
        p.end_point = end;
        p.start_alpha = p.end_alpha = 255.0f;
        p.start_alpha_speed = p.end_alpha_speed = 0.0f;
        auto* e = new LaserEffect(start, &p, EFFECT_BLEND_ADD, "beam7.tga");
        EXPECT_GE(e->texture_id, 0);
        return static_cast<LaserEffect*>(EffectList::Global().Add(e));
    }
    // A beam of ten units leaving (0, 0, 60) towards the camera at `facing`.
    LaserEffect* towards_camera(float facing)
    {
        const float s = std::sqrt(1.0f - facing * facing);
        return beam(Vector4(0.0f, 0.0f, 60.0f), Vector4(10.0f * s, 0.0f, 60.0f - 10.0f * facing));
    }
    static int peak(const std::vector<Color>& px)
    {
        int best = 0;
        for (Color c : px)
            best = std::max({best, channel(c, 16), channel(c, 8), channel(c, 0)});
        return best;
    }
};

TEST_F(LaserGl, ABroadsideBeamIsDrawnOverTheEmptyFrame)
{
    const std::vector<Color> reference = draw_frame(0xFF000000u);
    EXPECT_EQ(lit(reference), 0u);
    LaserEffect* e = beam(Vector4(0.0f, 0.0f, 50.0f), Vector4(20.0f, 0.0f, 50.0f));
    const std::vector<Color> px = draw_frame(0xFF000000u);
    EXPECT_TRUE(e->visible);
    EXPECT_NEAR(e->facing, 0.0f, 1e-3f);
    EXPECT_GT(lit(px), 40u);           // a band from the middle of the view to its right edge
    EXPECT_GT(peak(px), 100);
    EXPECT_EQ(lit(draw_frame(0xFF000000u)), lit(px));   // steady: it never fades
}

TEST_F(LaserGl, EndOnTheBeamFadesAboveNinetySevenHundredths)
{
    struct Case {
        float facing;
        double low, high;  // peak brightness over that of a beam at 0.95
    };
    // The beam's grey vertex colour carries the alpha too, so half alpha
    // shows as a quarter of the brightness.
    const Case cases[] = {{1.0f, 0.0, 0.0}, {0.985f, 0.18, 0.33}, {0.96f, 0.85, 1.15}};
    towards_camera(0.95f);
    const int full = peak(draw_frame(0xFF000000u));
    ASSERT_GT(full, 60);
    EffectList::Global().Clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        LaserEffect* e = towards_camera(c.facing);
        const int p = peak(draw_frame(0xFF000000u));
        EXPECT_NEAR(e->facing, c.facing, 1e-3f);
        EXPECT_GE(p, int(full * c.low) - 1);
        EXPECT_LE(p, int(full * c.high) + 1);
        EffectList::Global().Clear();
    }
}

}  // namespace
