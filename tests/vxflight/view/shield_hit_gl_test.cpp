// A shot on a craft in the flight frame on the OpenGL device: through the
// collision pass, a craft with shields shows its shield shell with a bright
// spot towards the hit that is gone after 0.85 s; hit again without shields,
// a shock burst is thrown from the impact point.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/effects/explosionnode.h"
#include "engine/effects/shield.h"
#include "engine/models/model_instance.h"
#include "host/win/clock.h"
#include "tests/engine/effects/node_fixture.h"
#include "tests/vxflight/view/flight_frame_gl_fixture.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "player_assets/papi.h"
#include "vxflight/dynamics/regupdate.h"

using namespace flightframe;

namespace {

class ShieldHitGl : public FlightFrameGl {
protected:
    // The hull hit damages the records of an asset object of the test's own.
    PlayerAssets assets_;
    PlayerAssets* saved_papi_ = nullptr;

    void SetUp() override
    {
        FlightFrameGl::SetUp();
        saved_papi_ = papi;
        papi = &assets_;
        nodes::clock_now() = 50000;
        mm_clock_inject([] { return nodes::clock_now(); });
        EffectScene::Instance()->Reset();
        EffectList::Global().Init();
        shield_forget_pixel_shader();
    }
    void TearDown() override
    {
        fighter->next = nullptr;
        space.shots = nullptr;
        for (shot* s : shots) delete s;
        other.shockwave = nullptr;
        while (animated_sprite* m = other.sprites) {  // the impact marks
            other.sprites = m->next;
            std::free(m);
        }
        EffectList::Global().Init();
        nodes::clear_scene();
        shield_forget_pixel_shader();
        mm_clock_inject(nullptr);
        papi = saved_papi_;
        FlightFrameGl::TearDown();
    }
    // A weak gun shot from `from` to `to`, traced by the collision pass.
    void shoot(vec3d from, vec3d to)
    {
        auto* s = new shot;
        s->flags = OBJFLAG_HEADER | OBJFLAG_SHOT;
        s->presence = PRESENCE_IN_WORLD;
        s->region_ptr = &space;
        s->life_ms = 1000;
        s->prev_position = from;
        s->snapshot = to;
        s->position = to;
        s->radius = 0.5f;
        s->energy = 1;
        shots.push_back(s);
        s->next = nullptr;
        space.shots = s;  // the test region has no scene record to count it in
        other.prev_position = other.snapshot = other.position;
        fighter->next = &other;
        const int before = dynamic_hit_effect_calls;
        region_collisions(&space);
        EXPECT_EQ(dynamic_hit_effect_calls, before + 1) << "the shot struck the craft";
        space.shots = nullptr;
    }
    // One frame `ms` after the last with the craft in view.
    std::vector<Color> frame_after(uint32_t ms)
    {
        nodes::clock_now() += ms;
        fighter->next = &other;
        std::vector<Color> px;
        Frame(px);
        return px;
    }
    static int bright(Color c) { return std::max({int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)}); }
    std::vector<shot*> shots;
};

TEST_F(ShieldHitGl, AShieldedCraftShowsItsShellWithASpotTowardsTheHitThenAHullHitThrowsABurst)
{
    OpenWindow();
    OpenDevice();
    LoadCraft();
    def.kind = 22;
    other.def = &def;
    other.shields = other.shields_max = 1000;
    const std::vector<Color> plain = frame_after(0);

    // From above (the game's +z), straight down through the craft.
    const vec3d c = other.position;
    shoot({c.x, c.y, c.z + 60.0}, {c.x, c.y, c.z - 60.0});
    ASSERT_EQ(dynamic_hit_effect_style, 3) << "strong shields";
    auto* shield = static_cast<ShieldEffect*>(other.shockwave);
    ASSERT_NE(shield, nullptr);
    ASSERT_TRUE(EffectList::Global().Contains(shield));
    EXPECT_EQ(shield->texture_name, "shock8.tga");

    const std::vector<Color> lit = frame_after(20);
    size_t shell = 0;
    double rows_all = 0, rows_spot = 0, spot = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int d = bright(at(lit, x, y)) - bright(at(plain, x, y));
            if (d <= 2) continue;
            ++shell;
            rows_all += y;
            if (d > 60) {
                ++spot;
                rows_spot += y;
            }
        }
    ASSERT_GT(shell, 50u) << "the shell shows around the craft";
    ASSERT_GT(spot, 0.0) << "a bright spot";
    EXPECT_LT(rows_spot / spot, rows_all / double(shell) - 1.0) << "the spot lies on the top, towards the hit";

    // The spot and the glow are gone after 0.85 s.
    EXPECT_EQ(differing(frame_after(850), plain), 0u);

    // Without shields the hull is hit: a shock burst at the impact point
    // (big items for a large ship's kind).
    other.shields = 0;
    def.kind = 24;
    const int nodes_before = EffectScene::Instance()->NodeCount();
    shoot({c.x, c.y, c.z + 60.0}, {c.x, c.y, c.z - 60.0});
    ASSERT_EQ(dynamic_hit_effect_style, 1);
    ASSERT_EQ(EffectScene::Instance()->NodeCount(), nodes_before + 1);
    auto* burst = dynamic_cast<ShockExplosionNode*>(EffectScene::Instance()->nodes.back());
    ASSERT_NE(burst, nullptr);
    EXPECT_GT(burst->start_point.y, 0.0f) << "on the upper hull (the model's +y)";
    EXPECT_EQ(other.model->largeShock, 1);
    frame_after(0);
    const std::vector<Color> burning = frame_after(100);
    for (RenderNode* n : EffectScene::Instance()->nodes) n->Hide();
    const std::vector<Color> hidden = frame_after(0);
    for (RenderNode* n : EffectScene::Instance()->nodes) n->Show();
    EXPECT_GT(differing(burning, hidden), 5u) << "the burst shows";
}

}  // namespace
