// Lights, vertex and index buffers and pixel shaders by id on the null
// device, and what each does across a device reset.
#include <cstring>

#include "host/gpu/d3dx_shader.h"
#include "tests/engine/graphics/renderer_fixture.h"

using namespace rtest;
using namespace gpu;

namespace {

class Resources : public NullRenderer {};

TEST_F(Resources, LightIdsCountsAndSetters)
{
    for (int i = 0; i < 4; ++i) EXPECT_EQ(renderer->CreateLight(), i);
    renderer->DeleteLight(2);
    EXPECT_EQ(renderer->CreateLight(), 2) << "lowest free index";
    renderer->DeleteLight(0);
    renderer->DeleteLight(1);
    renderer->DeleteLight(3);
    // Lights 2 and 5, 2 disabled.
    while (renderer->CreateLight() < 5) {}
    // The loop above filled 0, 1, 3, 4 and 5 around the surviving light 2. Deleting four of them
    // leaves gaps, so position and id differ in the checks below.
    for (int i : {0, 1, 3, 4}) renderer->DeleteLight(i);
    renderer->EnableLight(2, false);
    // GetLightIndex turns a position among the existing lights into an id and counts disabled
    // ones, hence 2 at position 0. GetLightCount counts enabled lights, so it gives 1.
    EXPECT_EQ(renderer->GetLightIndex(0), 2);
    EXPECT_EQ(renderer->GetLightIndex(1), 5);
    EXPECT_EQ(renderer->GetLightIndex(2), -1);
    EXPECT_EQ(renderer->GetLightCount(), 1);

    forget();
    renderer->SetLightType(5, 7);
    int type = 0;
    renderer->GetLightType(5, &type);
    EXPECT_EQ(type, 3) << "an unknown type keeps the type";
    EXPECT_EQ(count("set_light"), 1) << "but the light is still sent";
    renderer->SetLightDiffuse(5, 0x80FF4000u);
    uint32_t c = 0;
    renderer->GetLightDiffuse(5, &c);
    EXPECT_EQ(c, 0x80FF4000u);
    Light sent;
    dev()->get_light(5, &sent);
    EXPECT_FLOAT_EQ(sent.diffuse.r, 1.0f);
    // The colour is packed as alpha, red, green, blue: 0x80 is 128, so alpha becomes 128 / 255,
    // about 0.502.
    EXPECT_FLOAT_EQ(sent.diffuse.a, 128.0f / 255.0f);
    renderer->SetLightAttenuation(5, 1.0f, 0.5f, 0.25f);
    float a = 0, b = 0, q = 0;
    renderer->GetLightAttenuation(5, &a, &b, &q);
    EXPECT_EQ(q, 0.25f);
    // Unknown lights: nothing, and out values stay.
    type = 99;
    renderer->GetLightType(42, &type);
    EXPECT_EQ(type, 99);
    renderer->SetLightRange(42, 1.0f);
}

TEST_F(Resources, VertexBufferIdsSkipFailuresAndLocks)
{
    EXPECT_EQ(renderer->CreateVertexBuffer(0, 1, 0), -1);
    const int a = renderer->CreateVertexBuffer(10, 1, 0);
    ASSERT_GE(a, 0);
    // The scripted failure hits the next creation alone, so the one after it succeeds and shows
    // whether an id was lost in between.
    dev()->script().fail_next("create_vertex_buffer", err_out_of_video_memory);
    EXPECT_EQ(renderer->CreateVertexBuffer(10, 1, 0), -1);
    EXPECT_STREQ(renderer->GetLastErrorText(), result_name(err_out_of_video_memory).c_str());
    const int b = renderer->CreateVertexBuffer(4, 9, usage::dynamic | usage::write_only);
    EXPECT_EQ(b, a + 1) << "failures use no id";
    EXPECT_EQ(renderer->FindVertexBuffer(a)->stride, 24);
    EXPECT_EQ(renderer->FindVertexBuffer(b)->stride, 68);
    EXPECT_EQ(renderer->GetVertexCount(a), 10);
    EXPECT_EQ(renderer->GetVertexFormat(b), 9);
    // The whole buffer is locked first to learn its start. Format 1 has a stride of 24 bytes, so a
    // lock from vertex 2 must begin 2 * 24 = 48 bytes later.
    auto* base = static_cast<uint8_t*>(renderer->LockVertexBuffer(a, 0, 10, 0));
    renderer->UnlockVertexBuffer(a);
    auto* part = static_cast<uint8_t*>(renderer->LockVertexBuffer(a, 2, 3, 0));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part - base, 48);
    renderer->UnlockVertexBuffer(a);
    EXPECT_EQ(renderer->ReleaseVertexBuffer(a), 0);
    EXPECT_EQ(renderer->ReleaseVertexBuffer(a), -1);
    EXPECT_EQ(renderer->LockVertexBuffer(a, 0, 1, 0), nullptr);
}

TEST_F(Resources, IndexBuffersStaticAndDynamic)
{
    EXPECT_EQ(renderer->CreateIndexBuffer(0), -1);
    const int s = renderer->CreateIndexBuffer(200);
    const int d = renderer->CreateDynamicIndexBuffer(200);
    ASSERT_GE(s, 0);
    EXPECT_EQ(d, s + 1);
    uint16_t* whole = renderer->LockIndexBuffer(d, 0, 200);
    renderer->UnlockIndexBuffer(d);
    // The offset of 100 is ignored for a dynamic buffer, so a caller must not assume that the
    // pointer starts at the index it asked for. The static lock below does honour it: 100 indices
    // of 16 bits, 200 bytes on.
    EXPECT_EQ(renderer->LockIndexBuffer(d, 100, 10), whole) << "a dynamic buffer locks whole";
    renderer->UnlockIndexBuffer(d);
    uint16_t* start = renderer->LockIndexBuffer(s, 0, 200);
    renderer->UnlockIndexBuffer(s);
    EXPECT_EQ(renderer->LockIndexBuffer(s, 100, 10), start + 100);
    renderer->UnlockIndexBuffer(s);
    EXPECT_EQ(renderer->GetIndexCount(s), 200);
}

TEST_F(Resources, ResetRemakesDynamicBuffersAndPixelShadersKeepsIds)
{
    const char* text = "ps.1.1\ntex t0\nmov r0, t0\n";
    // A length of -1 means that the text ends at its zero byte; an explicit length is accepted as
    // well. The failed compile between the two uses up no id.
    const int ps = renderer->CreatePixelShader(text, -1);
    ASSERT_GE(ps, 0);
    EXPECT_EQ(renderer->CreatePixelShader("not a shader", -1), -1);
    EXPECT_EQ(renderer->CreatePixelShader(text, int(std::strlen(text))), ps + 1);
    const int vb = renderer->CreateVertexBuffer(8, 0, usage::dynamic);
    const int fixed = renderer->CreateVertexBuffer(8, 0, 0);
    const int ib = renderer->CreateDynamicIndexBuffer(8);
    VertexBuffer* fixed_before = renderer->FindVertexBuffer(fixed)->buffer;
    const int light = renderer->CreateLight();
    renderer->SetLightRange(light, 50.0f);
    renderer->EnableLight(light, false);

    EXPECT_TRUE(renderer->SetPixelShader(ps));
    EXPECT_EQ(dev()->state().pixel_shader, renderer->pixel_shaders[ps].shader);
    // The reset is asked for while a pixel shader is bound and dynamic buffers exist. Direct3D
    // refuses a reset while default-pool buffers are alive, so the renderer has to release them
    // and make them again under the same ids.
    ASSERT_TRUE(renderer->ResetViewport());
    EXPECT_NE(renderer->pixel_shaders[ps].shader, nullptr);
    EXPECT_NE(renderer->FindVertexBuffer(vb)->buffer, nullptr);
    EXPECT_NE(renderer->FindIndexBuffer(ib)->buffer, nullptr);
    EXPECT_EQ(renderer->FindVertexBuffer(fixed)->buffer, fixed_before) << "managed buffers survive";
    Light sent;
    ASSERT_TRUE(succeeded(dev()->get_light(uint32_t(light), &sent)));
    EXPECT_EQ(sent.range, 50.0f);
    // Starts as true so that a read which writes nothing would fail the check.
    bool on = true;
    dev()->get_light_enable(uint32_t(light), &on);
    EXPECT_FALSE(on);
    EXPECT_TRUE(renderer->SetPixelShader(ps));
    EXPECT_EQ(dev()->state().pixel_shader, renderer->pixel_shaders[ps].shader);
    EXPECT_TRUE(renderer->SetPixelShader(-1));
    EXPECT_EQ(dev()->state().pixel_shader, nullptr);
    EXPECT_NE(renderer->LockVertexBuffer(vb, 0, 8, 0), nullptr);
    renderer->UnlockVertexBuffer(vb);
}

TEST(FvfTable, SizesMatchTheCodes)
{
    // The size computed from a format code must equal the size stored beside it, so the two have
    // to be changed together.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(int(fvf_vertex_size(fvf_table[i].code)), fvf_table[i].size) << i;
}

}  // namespace
