// The particle passes on the OpenGL device in a hidden window: a base effect
// in front of the camera lights pixels only around its anchor's projection;
// over grey, the additive mode adds the texture times the particle's alpha
// and the alpha mode blends toward it; after the shared buffers are released
// the next frame draws the same picture.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/effects/effects_gl_fixture.h"

using namespace efxgl;

namespace {

TEST_F(EffectsGl, TenParticlesLightOnlyTheAnchorsSurroundings)
{
    auto* e = new ParticleEffect(10, Vector4(0.0f, 0.0f, 50.0f), EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL);
    e->LoadResources();
    EffectList::Global().Add(e);
    const std::vector<Color> px = draw_frame(0xFF000000u);
    // The largest quad is 11 units at 50 units through a 60 degree lens: at
    // most about 9 pixels from the middle along its diagonal.
    int lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if ((px[size_t(y) * W + x] & 0xFFFFFFu) == 0) continue;
            ++lit;
            EXPECT_LE(std::hypot(x + 0.5 - W / 2.0, y + 0.5 - H / 2.0), 10.0) << x << "," << y;
        }
    EXPECT_GT(lit, 4);
    EXPECT_NE(px[size_t(H / 2) * W + W / 2] & 0xFFFFFFu, 0u);

    // Released buffers are made again: the next frame is the same picture.
    EffectList::Global().ReleaseDeviceObjects();
    EXPECT_EQ(draw_frame(0xFF000000u), px);
}

TEST_F(EffectsGl, AddAndAlphaBlendFollowTheirFormulas)
{
    const uint32_t grey = 0xFF808080u;
    const int texture = solid_texture(0xFFFF0040u);
    struct Case {
        int blend;
        int r, g, b;  // expected over grey 128 at particle alpha 128
    };
    // Add: grey + texture * 128/255 (held at 255). Alpha: texture * a + grey * (1 - a).
    const double a = 128.0 / 255.0;
    const Case cases[] = {
        {EFFECT_BLEND_ADD, 255, 128, int(std::lround(128 + 64 * a))},
        {EFFECT_BLEND_ALPHA, int(std::lround(255 * a + 128 * (1 - a))), int(std::lround(128 * (1 - a))),
         int(std::lround(64 * a + 128 * (1 - a)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blend);
        EffectList::Global().Clear();
        one_particle(c.blend, texture, 128.0f);
        const std::vector<Color> px = draw_frame(grey);
        const Color mid = px[size_t(H / 2) * W + W / 2];
        EXPECT_NEAR(channel(mid, 16), c.r, 1);
        EXPECT_NEAR(channel(mid, 8), c.g, 1);
        EXPECT_NEAR(channel(mid, 0), c.b, 1);
        EXPECT_EQ(px[0] & 0xFFFFFFu, grey & 0xFFFFFFu) << "the corner keeps the background";
    }
    renderer->FreeTexture(texture);
}

}  // namespace
