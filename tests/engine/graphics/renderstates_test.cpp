// The render-state cache: what reaches the device at a flush and in which
// order, the stacks, direct writes beside the cache, fog, and the initial
// states.
#include "tests/engine/graphics/renderer_fixture.h"

using namespace gpu;
using rtest::NullRenderer;

namespace {
using Sent = std::vector<std::pair<uint32_t, uint32_t>>;

// SetUp has already run InitDevice, whose calls forget() drops, so the list holds just what this
// flush sends: the starting values of the cached kinds. The second flush finds wanted and applied
// equal and sends nothing.
TEST_F(NullRenderer, InitialStatesReachTheDeviceAtTheFirstFlushInKindOrder)
{
    ASSERT_EQ(init_result, 1);
    forget();
    renderer->FlushStates();
    // Each pair is the device's state number and the value. The order follows the cache's kinds,
    // not the numbers: 195 stands between 29 and 136, so sorting the table by device number would
    // fail here.
    const Sent want = {{7, 1},   {8, 3},  {14, 1}, {19, 2},  {20, 1},          {22, 2},  {23, 4}, {27, 0},
                       {28, 0},  {29, 1}, {195, 0}, {136, 1}, {137, 0}, {139, 0x3F3F3F3F}, {141, 0}, {143, 0}};
    EXPECT_EQ(render_states(), want) << "no W-buffer on this device, so depth test is 1";
    forget();
    renderer->FlushStates();
    EXPECT_TRUE(render_states().empty()) << "nothing changed";

    uint32_t v = 0;
    dev()->get_render_state(rs::alpha_ref, &v);
    EXPECT_EQ(v, 31u);
    dev()->get_render_state(rs::alpha_func, &v);
    EXPECT_EQ(v, cmp::greater);
    dev()->get_render_state(rs::fog_end, &v);
    EXPECT_EQ(bits_float(v), 0.8f);
    dev()->get_texture_stage_state(1, tss::color_op, &v);
    EXPECT_EQ(v, top::disable);
    dev()->get_sampler_state(3, samp::address_v, &v);
    EXPECT_EQ(v, taddress::wrap);
    Material m;
    dev()->get_material(&m);
    EXPECT_FLOAT_EQ(m.ambient.r, 63.0f / 255.0f);
    EXPECT_EQ(m.diffuse.a, 0.0f);
}

// The first flush brings applied level with wanted; without it the starting values would mix into
// the list checked below.
TEST_F(NullRenderer, OnlyWantedValuesThatDifferFromTheAppliedOnesAreSent)
{
    renderer->FlushStates();
    forget();
    renderer->SetState(RS_CULL_MODE, 1);
    renderer->SetState(RS_CULL_MODE, 3);
    renderer->SetState(RS_FOG, 1);
    renderer->SetState(RS_DEPTH_TEST, 0);
    EXPECT_TRUE(render_states().empty()) << "setting never touches the device";
    renderer->FlushStates();
    // Cull mode was applied as 2, then wanted as 1 and 3, so a single (22, 3) goes out. Depth test
    // was set last but is sent first, since the flush goes by kind and not by the order of the
    // calls.
    EXPECT_EQ(render_states(), (Sent{{7, 0}, {22, 3}, {28, 1}})) << "the last value of each, in kind order";

    forget();
    renderer->SetState(RS_CULL_MODE, 1);
    renderer->SetState(RS_CULL_MODE, 3);  // back to the applied value before the flush
    renderer->FlushStates();
    EXPECT_TRUE(render_states().empty());
}

TEST_F(NullRenderer, PushAndPopNestAndRestoreTheWantedValue)
{
    const uint32_t before = renderer->GetState(RS_SRC_BLEND);
    renderer->PushState(RS_SRC_BLEND, 0xFFFFFFFFu);
    EXPECT_EQ(renderer->GetState(RS_SRC_BLEND), before) << "-1 keeps the current value";
    renderer->PushState(RS_SRC_BLEND, blend::src_alpha);
    renderer->PushState(RS_SRC_BLEND, blend::zero);
    EXPECT_EQ(renderer->GetState(RS_SRC_BLEND), blend::zero);
    // PopState returns the number of entries left, base included: three pushes make four entries,
    // so the pops give 3, 2 and 1.
    EXPECT_EQ(renderer->PopState(RS_SRC_BLEND), 3);
    EXPECT_EQ(renderer->GetState(RS_SRC_BLEND), blend::src_alpha);
    EXPECT_EQ(renderer->PopState(RS_SRC_BLEND), 2);
    EXPECT_EQ(renderer->PopState(RS_SRC_BLEND), 1) << "balanced: the base value is left";
    EXPECT_EQ(renderer->GetState(RS_SRC_BLEND), before);
    EXPECT_EQ(renderer->GetStateEntry(RS_SRC_BLEND).stack, std::vector<uint32_t>{0xFFFFFFFFu});

    // Kinds outside the table change nothing.
    renderer->SetState(16, 5);
    renderer->PushState(-1, 5);
    EXPECT_EQ(renderer->PopState(99), 0);
    // Valid kinds run from 0 to 15. A depth of 1 in each shows that the push at -1 landed in no
    // neighbouring kind's stack.
    for (int k = 0; k < RENDER_STATE_COUNT; ++k) EXPECT_EQ(renderer->GetStateEntry(k).stack.size(), 1u) << k;
}

TEST_F(NullRenderer, DirectWritesLeaveTheCacheAsItWas)
{
    renderer->FlushStates();
    ASSERT_EQ(renderer->GetStateEntry(RS_SPECULAR).applied, 1u);
    forget();
    EXPECT_TRUE(renderer->EnableSpecular(false));
    EXPECT_EQ(render_states(), (Sent{{29, 0}})) << "sent at once";
    EXPECT_EQ(renderer->GetStateEntry(RS_SPECULAR).applied, 1u) << "the cache still thinks it sent 1";
    forget();
    // The flush compares wanted with applied and does not ask the device, which holds 0 here while
    // both of them say 1.
    renderer->FlushStates();
    EXPECT_TRUE(render_states().empty()) << "wanted 1 = applied 1: specular stays off";
    renderer->SetState(RS_SPECULAR, 0);
    renderer->SetState(RS_SPECULAR, 1);
    renderer->FlushStates();
    EXPECT_TRUE(render_states().empty());
    renderer->SetState(RS_SPECULAR, 0);
    renderer->FlushStates();
    EXPECT_EQ(render_states(), (Sent{{29, 0}})) << "only a changed wanted value is sent";

    // A caller writing the device itself does not move the cache either.
    dev()->set_render_state(rs::cull_mode, cull::none);
    EXPECT_EQ(renderer->GetStateEntry(RS_CULL_MODE).applied, cull::cw);

    forget();
    renderer->SetSamplerState(0, samp::min_filter, texf::point);
    renderer->SetTextureStageState(0, tss::color_op, top::modulate);
    renderer->SetTextureFactor(0x80FF0000u);
    EXPECT_EQ(count("set_sampler_state"), 0) << "sampler requests change nothing";
    EXPECT_EQ(count("set_texture_stage_state"), 1);
    EXPECT_EQ(render_states(), (Sent{{60, 0x80FF0000u}}));
}

TEST_F(NullRenderer, ResetSendsEveryCachedStateAgain)
{
    renderer->FlushStates();
    ASSERT_TRUE(renderer->ResetViewport());
    // 0xFFFFFFFF marks a state as not applied. It differs from the wanted values, so the next
    // flush sends them all, which is needed because a device reset puts the device's states back
    // to their defaults.
    for (int k = 0; k < RENDER_STATE_COUNT; ++k) EXPECT_EQ(renderer->GetStateEntry(k).applied, 0xFFFFFFFFu) << k;
    forget();
    renderer->FlushStates();
    EXPECT_EQ(render_states().size(), 16u) << "no wanted value changed, all sixteen are sent";
}

TEST_F(NullRenderer, FogIsSentOnlyWhenItChangesOrIsForced)
{
    forget();
    renderer->SetFog(3, 200.0f, 2000.0f, 0.01f, 0xFF000000u, 0);
    EXPECT_TRUE(render_states().empty()) << "the stored values at construction";
    renderer->SetFog(3, 10.0f, 500.0f, 0.0f, 0xFF102030u, 0);
    // Linear fog needs start and end but no density. The floats are sent as their bits, the mode
    // goes to the table state and the vertex mode is set to 0.
    const Sent linear = {{rs::fog_start, float_bits(10.0f)}, {rs::fog_end, float_bits(500.0f)},
                         {rs::fog_color, 0xFF102030u}, {rs::fog_vertex_mode, 0}, {rs::fog_table_mode, fog::linear}};
    EXPECT_EQ(render_states(), linear) << "table fog on this device";
    forget();
    renderer->SetFog(3, 10.0f, 500.0f, 0.0f, 0xFF102030u, 0);
    EXPECT_TRUE(render_states().empty()) << "the same values twice touch the device once";
    renderer->SetFog(3, 10.0f, 500.0f, 0.0f, 0xFF102030u, 1);
    EXPECT_EQ(render_states(), linear) << "forced";
    forget();
    renderer->SetFog(2, 0, 0, 0.25f, 0, 0);
    EXPECT_EQ(render_states(), (Sent{{rs::fog_density, float_bits(0.25f)}, {rs::fog_color, 0},
                                     {rs::fog_vertex_mode, 0}, {rs::fog_table_mode, fog::exp2}}));
    forget();
    // Mode 7 ends as fog::none, so neither distances nor density are sent. Nothing but the mode
    // differs from the call before, yet the colour goes again: a change in one value sends the
    // whole group for that mode.
    renderer->SetFog(7, 0, 0, 0.25f, 0, 0);
    EXPECT_EQ(render_states(), (Sent{{rs::fog_color, 0}, {rs::fog_vertex_mode, 0}, {rs::fog_table_mode, fog::none}}));
    EXPECT_EQ(renderer->GetState(RS_FOG), 0u) << "fog itself is switched through the cache";
}

}  // namespace
