// The spark ring, blood, drift, interval-emitter and frame-animation effects
// on the OpenGL device, drawn through the effect list's passes: a 64 x 64
// view with pictures the tests write, the effects' clock moved by the test.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/effects/blood.h"
#include "engine/effects/burst.h"
#include "engine/effects/drift.h"
#include "engine/effects/frameanimation.h"
#include "engine/effects/sparkring.h"
#include "host/win/crand.h"
#include "tests/engine/effects/effects_gl_fixture.h"

using namespace efxgl;

namespace {

// Helpers that turn a drawn frame into measurements: the extent, the centre and the presence of
// lit pixels. The tests compare these with positions projected by pixels_per_unit, within a few
// pixels.
class OfferedGl : public PictureEffectsGl {
protected:
    void SetUp() override
    {
        PictureEffectsGl::SetUp();
        // A fixed seed makes the C random sequence the same in every run, so the effects' scatter
        // cannot change the outcome from one run to the next.
        crt_srand(5);
    }
    // The lit pixels' bounding box.
    struct Box {
        // The box starts inside out, so the first lit pixel sets all four sides. If nothing is lit
        // the width comes out as -1 - 64 + 1 = -64, which fails a size check instead of passing as
        // a small box.
        int x0 = W, y0 = H, x1 = -1, y1 = -1;
        int width() const { return x1 - x0 + 1; }
        int height() const { return y1 - y0 + 1; }
    };
    static Box lit_box(const std::vector<Color>& px)
    {
        Box b;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (bright(at(px, x, y)) > 0) {
                    b.x0 = std::min(b.x0, x);
                    b.x1 = std::max(b.x1, x);
                    b.y0 = std::min(b.y0, y);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    }
    // The centre of the lit pixels, false when none is lit.
    static bool lit_centre(const std::vector<Color>& px, float& cx, float& cy)
    {
        float sx = 0.0f, sy = 0.0f;
        int n = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (bright(at(px, x, y)) > 0) {
                    sx += float(x);
                    sy += float(y);
                    ++n;
                }
        if (n == 0) return false;
        // The half moves from pixel indices to pixel centres: a fully lit row of 64 averages 31.5
        // and gives 32, the middle of the view.
        cx = sx / float(n) + 0.5f;
        cy = sy / float(n) + 0.5f;
        return true;
    }
    // Whether a pixel within `reach` of (x, y) is lit.
    static bool lit_near(const std::vector<Color>& px, float x, float y, int reach)
    {
        // Searches a square of 2 * reach + 1 pixels a side, so a reach of 0 tests a single pixel.
        // Pixels outside the view are skipped and count as unlit.
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const int xx = int(std::floor(x)) + dx, yy = int(std::floor(y)) + dy;
                if (xx >= 0 && yy >= 0 && xx < W && yy < H && bright(at(px, xx, yy)) > 0) return true;
            }
        return false;
    }
};

TEST_F(OfferedGl, TheSparkRingsTenEmittersStandOnTheirCircle)
{
    pictures->add("spot.bmp", 0xFFFFFF);
    pictures->open();
    SparkRingParams p;
    p.size = 6.0f;
    auto* ring = new SparkRingEffect(100, Vector4(0.0f, 0.0f, 100.0f), &p, EFFECT_BLEND_ADD, "spot.bmp");
    ASSERT_GE(ring->children[0]->texture_id, 0) << "the children draw with the ring's texture";
    EffectList::Global().Add(ring);
    // No time passes before this frame, so the particles still stand where their emitters are.
    const std::vector<Color> px = frame_after(0);
    const float k = pixels_per_unit(100.0f);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Ten emitters stand 36 degrees apart on a circle of radius 40. The sine is subtracted
        // because screen rows count downwards. Halfway between two emitters, 18 degrees on, the
        // circle is 2 * 40 * sin(9 degrees) = 12.5 units from either, clear of sprites of size 6.
        const float phi = float(i) * float(M_PI) / 5.0f;
        EXPECT_TRUE(lit_near(px, 32.0f + 40.0f * k * std::cos(phi), 32.0f - 40.0f * k * std::sin(phi), 1));
        const float between = phi + float(M_PI) / 10.0f;
        EXPECT_FALSE(lit_near(px, 32.0f + 40.0f * k * std::cos(between), 32.0f - 40.0f * k * std::sin(between), 0))
            << "nothing between two emitters";
    }
    EXPECT_EQ(bright(at(px, 32, 32)), 0) << "nothing at the centre";
}

TEST_F(OfferedGl, BloodDropsFallAndLeaveFlatSplatsOnTheGround)
{
    pictures->add("drop.bmp", 0xFFFFFF);
    pictures->add("particle_blood1.bmp", 0xC00000);
    pictures->open();
    BloodParams p;
    p.use_direction = true;
    // The direction is used at its given length, so the velocity is (10, 10, 0). The height
    // follows 10t - 10t², with no half in the gravity term: 2.5 at its top after 0.5 s and back to
    // 0 after 1 s.
    p.direction = Vector4(1.0f, 1.0f, 0.0f);
    p.speed = 10.0f;
    p.variation = 0.0f;
    p.gravity = -10.0f;
    p.size = 4.0f;
    p.splat.size = 3.0f;
    auto* e = new BloodEffect(1, Vector4(0.0f, 0.0f, 0.0f), &p, EFFECT_BLEND_ADD, "drop.bmp");
    ASSERT_GE(e->splats->texture_id, 0) << "the default splat picture";
    EffectList& list = EffectList::Global();
    list.Add(e);
    const Matrix4 down = look_down();
    frame_after(0, &down);
    // Half a second on the drop is at its top, 5 units out and 2.5 up.
    std::vector<Color> px = frame_after(500, &down);
    // The camera looks down from 50 units up, so a drop at height 2.5 is 47.5 away and is
    // projected at that distance.
    const float flying = pixels_per_unit(47.5f) * 5.0f;
    EXPECT_TRUE(lit_near(px, 32.0f + flying, 32.0f, 2)) << "the drop in flight";
    EXPECT_GT(lit(px), 0u);
    EXPECT_LT(lit(px), 80u) << "one small sprite";
    // It is down 10 units out after a second; its splat shows from the next frame.
    frame_after(550, &down);
    // The blood effect leaves the list once its drops have landed, while its splats go on drawing
    // without it. Only the pointer's value is used here, as the effect is gone.
    EXPECT_FALSE(list.Contains(e)) << "every drop is down";
    px = frame_after(50, &down);
    const float k = pixels_per_unit(50.0f);
    // The splat lies where the drop was in the frame that found it down, not where it crossed the
    // ground: 10 units a second for 1.05 s is 10.5.
    const float sx = 32.0f + 10.5f * k;
    const Color splat = at(px, int(sx), 32);
    EXPECT_GT(channel(splat, 16), 150) << "the red splat picture";
    EXPECT_LT(channel(splat, 8), 30);
    const Box b = lit_box(px);
    // The splat size of 3 is half an edge, so the square measures 6 units each way.
    EXPECT_NEAR(b.width(), 6.0f * k, 2.0f) << "a square of edge 6 flat on the ground";
    EXPECT_NEAR(b.height(), 6.0f * k, 2.0f);
    EXPECT_EQ(bright(at(px, 32, 32)), 0) << "nothing left where the drop started";
}

TEST_F(OfferedGl, DriftParticlesFillTheSpaceAroundTheirViewer)
{
    pictures->add("flake.bmp", 0xFFFFFF);
    pictures->open();
    Matrix4 viewer;  // the camera of the frame: the origin looking along +z
    DriftParams p;
    p.radius = 60.0f;
    p.fall_height = 2.0f;  // one second of life: all are born within it
    p.min_size = p.max_size = 3.0f;
    auto* e = new DriftEffect(600, Vector4(), &p, EFFECT_BLEND_ADD, "flake.bmp");
    e->anchor.AttachToMatrix(&viewer);
    EffectList::Global().Add(e);
    // Births are spread over one lifetime of a second. Ten frames of 120 ms and the one after them
    // make 1.32 s, by which time all the particles have been born.
    for (int i = 0; i < 10; ++i) frame_after(120);
    const std::vector<Color> px = frame_after(120);
    int quadrant[4] = {};
    // The index adds 1 for the right half and 2 for the lower half, so pixel (40, 10) counts in
    // quadrant 1.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (bright(at(px, x, y)) > 0) ++quadrant[(x >= 32 ? 1 : 0) + (y >= 32 ? 2 : 0)];
    for (int q = 0; q < 4; ++q) EXPECT_GT(quadrant[q], 20) << q;
    EXPECT_LT(lit(px), size_t(W * H) * 3 / 4) << "separate particles, not one sheet";
}

TEST_F(OfferedGl, DriftQuadsAreStretchedAlongTheirVelocity)
{
    pictures->add("flake.bmp", 0xFFFFFF);
    pictures->open();
    struct Case {
        Vector4 velocity;
        bool upright;
    } cases[] = {{Vector4(0.0f, -2.0f, 0.0f), true}, {Vector4(2.0f, 0.0f, 0.0f), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upright);
        Matrix4 viewer;
        DriftParams p;
        p.base_velocity = c.velocity;
        p.stretch = 2.0f;
        p.min_size = p.max_size = 20.0f;
        p.velocity_jitter = 0.0f;
        auto* e = new DriftEffect(1, Vector4(), &p, EFFECT_BLEND_ADD, "flake.bmp");
        e->anchor.AttachToMatrix(&viewer);
        EffectList::Global().Add(e);
        frame_after(0);
        // The first frame sets the particle up at a place of its own, so it is moved only
        // afterwards. With its birth set to the present clock, in seconds, its age is 0 and it is
        // drawn exactly at this point.
        e->particles[0].start = Vector4(0.0f, 0.0f, 20.0f);
        e->particles[0].birth_time = nodes::clock_now() * 0.001f;
        const Box b = lit_box(frame_after(0));
        const float k = pixels_per_unit(20.0f);
        // The stretch multiplies the length along the velocity and divides the width: 20 * 0.25 *
        // 2 = 10 units by 20 * 0.25 / 2 = 2.5, four times as long as wide.
        const float along = 20.0f * 0.25f * 2.0f * k, across = 20.0f * 0.25f / 2.0f * k;
        EXPECT_NEAR(c.upright ? b.height() : b.width(), along, 2.0f);
        EXPECT_NEAR(c.upright ? b.width() : b.height(), across, 2.0f);
        // The effect is anchored to viewer, which ends with this pass of the loop, so it has to go
        // first. That also keeps its quad out of the next case's box.
        EffectList::Global().Remove(e);
    }
}

TEST_F(OfferedGl, AnIntervalParticleSpiralsOutAboutItsEmitter)
{
    pictures->add("spark.bmp", 0xFFFFFF);
    pictures->open();
    IntervalEmitterParams p;
    p.size = 3.0f;
    p.radial_speed = 10.0f;
    p.angular_speed = 3.0f;
    p.launch_speed = 0.5f;
    // The life is 256 / 100 = 2.56 s, so the particle is still alive at the last of the four
    // steps, 2 s on.
    p.decay_rate = 100.0f;  // 2.56 s of life
    auto* e = new IntervalEmitterEffect(1, Vector4(), &p, EFFECT_BLEND_ADD, "spark.bmp");
    EffectList::Global().Add(e);
    const Matrix4 down = look_down();
    frame_after(0, &down);
    float last_r = -1.0f, last_angle = 0.0f;
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        float cx, cy;
        ASSERT_TRUE(lit_centre(frame_after(500, &down), cx, cy));
        const float dx = cx - 32.0f, dy = 32.0f - cy;  // screen up is world +z
        const float r = std::sqrt(dx * dx + dy * dy);
        // The angle is measured from world +z, which is up on the screen, towards +x, hence dx as
        // the first argument.
        const float angle = std::atan2(dx, dy);
        EXPECT_NEAR(r, pixels_per_unit(50.0f) * 10.0f * 0.5f * float(step), 2.0f) << "outwards at 10 units a second";
        if (last_r >= 0.0f) {
            // atan2 jumps by a full turn at pi, and the remainder takes that out: from 3.0 to
            // -1.78 the difference less 1.5 is -6.28, which comes to 0.
            EXPECT_NEAR(std::remainder(angle - last_angle - 1.5f, 2.0f * float(M_PI)), 0.0f, 0.25f)
                << "turning 1.5 radians each half second";
        }
        last_r = r;
        last_angle = angle;
    }
}

TEST_F(OfferedGl, AFrameAnimationShowsItsFramesThenFades)
{
    for (int i = 0; i < 32; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "burn%02d.bmp", i);
        // Red rises and green falls by 8 with each frame, so the colour at the centre tells which
        // picture is shown. The last frame, 31, has red 248 and green 7.
        pictures->add(name, uint32_t(i * 8) << 16 | uint32_t(255 - i * 8) << 8 | 0x40u);
    }
    pictures->open();
    FrameAnimationParams p;
    p.centre = Vector4(0.0f, 0.0f, 50.0f);
    p.first_point = Vector4(0.0f, 1.0f, 50.0f);
    p.second_point = Vector4(1.0f, 0.0f, 50.0f);  // the quad faces the camera
    auto* e = new FrameAnimationEffect(&p, EFFECT_BLEND_ALPHA, "burn");
    EffectList::Global().Add(e);
    // The times add up to 0, 1, 2.134, 10, 15 and 20.01 s. The frame is the time times 15, wrapped
    // at 32: 2.134 s gives 32, so frame 0 again, and 10 s gives 150 - 128 = 22. At 15 s the
    // picture is at half strength, and by 20 s it is gone.
    struct Case {
        uint32_t after_ms;
        int frame;
        float alpha;  // 0: nothing drawn
    } cases[] = {
        {0, 0, 1.0f}, {1000, 15, 1.0f}, {1134, 0, 1.0f}, {7866, 22, 1.0f}, {5000, 1, 0.5f}, {5010, 0, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        SCOPED_TRACE(c.after_ms);
        const std::vector<Color> px = frame_after(c.after_ms);
        const Color centre = at(px, 32, 32);
        // The view behind the quad is black, so half alpha shows as half of each channel: frame 1
        // at 0.5 gives red 4, green 127 or less and blue 32.
        EXPECT_NEAR(channel(centre, 16), c.frame * 8 * c.alpha, 3.0f);
        EXPECT_NEAR(channel(centre, 8), (255 - c.frame * 8) * c.alpha, 3.0f);
        EXPECT_NEAR(channel(centre, 0), 0x40 * c.alpha, 3.0f);
        if (c.alpha > 0.0f) {
            EXPECT_EQ(bright(at(px, 3, 3)), 0) << "the quad's 20 units span 22 pixels";
        }
    }
    EXPECT_FALSE(EffectList::Global().Contains(e)) << "ended after 20 s";
}

}  // namespace
