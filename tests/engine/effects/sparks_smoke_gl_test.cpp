// Sparks with their flare and a smoke puff on the OpenGL device with the
// demo data's pictures, each against a reference frame: the flare adds its
// sprite over the same sparks, and the puff fades with its energy.
#include <gtest/gtest.h>

#include "engine/effects/smoke.h"
#include "engine/effects/sparks.h"
#include "host/win/crand.h"
#include "tests/engine/effects/effects_gl_fixture.h"

using namespace efxgl;

namespace {

int peak(const std::vector<Color>& px)
{
    int best = 0;
    for (Color c : px) best = std::max({best, channel(c, 16), channel(c, 8), channel(c, 0)});
    return best;
}

class SparksSmokeGl : public ArchiveEffectsGl {};

TEST_F(SparksSmokeGl, TheFlareShowsOverTheSameSparks)
{
    renderer->frame_seconds = 0.05f;
    // The emitter's frame 50 units ahead: the camera sits at (0, 0, -50) in it.
    Matrix4 frame_of_emitter;
    frame_of_emitter.SetTranslation(Vector4(0.0f, 0.0f, 50.0f));
    const auto frame = [&](const char* flare) {
        crt_srand(3);
        nodes::clock_now() = 5000;
        SparksParams p;
        p.speed = 4.0f;
        p.gravity = 0.0f;
        p.always_alive = true;
        p.direction = Vector4(0.0f, 0.0f, -1.0f);   // its visibility axis: towards the camera
        p.fade_flare = true;
        p.flare_size = 8.0f;
        p.flare_texture = flare ? flare : "";
        auto* e = new SparksEffect(20, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, "particle_fire1.tga");
        EffectList::Global().Add(e);
        e->anchor.AttachToMatrix(&frame_of_emitter);
        e->LoadResources();
        if (flare) {
            EXPECT_GE(e->flare_texture_id, 0);
        }
        std::vector<Color> px = draw_frame(0xFF000000u);
        nodes::clock_now() += 500;
        px = draw_frame(0xFF000000u);
        EffectList::Global().Clear();
        return px;
    };
    const std::vector<Color> reference = draw_frame(0xFF000000u);
    const std::vector<Color> sparks = frame(nullptr), flared = frame("spark_flare.tga");
    EXPECT_EQ(lit(reference), 0u);
    EXPECT_GT(lit(sparks), 0u) << "the sparks show";
    EXPECT_GT(lit(flared), lit(sparks) + 20) << "the flare adds its sprite";
}

TEST_F(SparksSmokeGl, ASmokePuffFadesByItsEnergy)
{
    SmokeParams p;
    p.init_energy_min = p.init_energy_max = 10.0f;
    p.energy_speed = 2.0f;
    p.init_size_min = p.init_size_max = 20.0f;
    p.scale_speed = 0.0f;
    p.wind_distortion = 0.0f;
    p.wind_direction = Vector4(0.0f, 0.0f, 0.0f);
    EffectList::Global().Add(new SmokeEffect(1, Vector4(0.0f, 0.0f, 50.0f), &p, EFFECT_BLEND_ADD,
                                             "particle_smoke1.tga"));
    const int fresh = peak(draw_frame(0xFF000000u));   // alpha (10 - 0) x 10
    nodes::clock_now() += 2500;
    const int half = peak(draw_frame(0xFF000000u));    // (10 - 5) x 10
    nodes::clock_now() += 2600;
    const int spent = peak(draw_frame(0xFF000000u));   // energy gone
    ASSERT_GT(fresh, 20);
    EXPECT_NEAR(double(half) / fresh, 0.5, 0.1);
    EXPECT_EQ(spent, 0);
}

}  // namespace
