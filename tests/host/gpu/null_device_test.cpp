// The adapter object and the recording null device: adapters and checks,
// scripted loss and reset, pool rules, locks, state blocks, recording.

#include <gtest/gtest.h>

#include <cstring>

#include "host/gpu/gpu.h"

using namespace gpu;

namespace {

// Drives the recording null device through its public interface and checks result codes, reference
// counts, memory contents and the recorded calls. Tests on the fixture begin with make(), which
// creates the object and a device, and end in TearDown, which releases them in the opposite order.
// TearDown expects the device's count to reach zero, so a resource that still holds the device
// makes the test fail there. Failures and device loss are set up beforehand through
// device->script() and show in later calls. The object tests create their own objects, and the
// format test needs no device.
struct NullFixture : ::testing::Test {
    Object* object = nullptr;
    Device* device = nullptr;
    // Kept beside the device because tests read back the size that creation filled in, change it
    // and pass it to reset.
    PresentParams params;

    // To be called once, first in the test: a second call would overwrite both pointers without
    // releasing what they hold.
    void make(const NullConfig& cfg = NullConfig{})
    {
        object = create_null_object(cfg);
        params = PresentParams{};
        ASSERT_EQ(object->create_device(0, devtype::hal, nullptr, create::hardware_vp, &params, &device), ok);
    }
    void TearDown() override
    {
        // The pointer is still null if creation failed. Otherwise release returns the references
        // left, and zero means the test gave back all it took.
        if (device) {
            EXPECT_EQ(device->release(), 0u);
        }
        if (object) object->release();
    }
};

TEST(NullObject, AdapterListHasTheUsualModesAndOnlyD24S8Passes)
{
    Object* o = create_null_object();
    ASSERT_EQ(o->adapter_count(), 1u);
    uint32_t n = o->get_adapter_mode_count(0, fmt::x8r8g8b8);
    ASSERT_GT(n, 0u);
    bool has640 = false;
    // Starts at zero by zero, so the first mode passes the order check below.
    DisplayMode prev{};
    for (uint32_t i = 0; i < n; ++i) {
        DisplayMode m;
        ASSERT_EQ(o->enum_adapter_modes(0, fmt::x8r8g8b8, i, &m), ok);
        EXPECT_GE(m.width, 640u);
        EXPECT_GE(m.height, 400u);
        EXPECT_EQ(m.refresh_rate, 0u);
        // Strictly greater in width, or in height at equal width, so a repeated mode fails as well
        // as one out of order.
        EXPECT_TRUE(m.width > prev.width || (m.width == prev.width && m.height > prev.height)) << "sorted, no duplicates";
        prev = m;
        has640 |= m.width == 640 && m.height == 480;
    }
    EXPECT_TRUE(has640);
    EXPECT_EQ(o->get_adapter_mode_count(0, fmt::r5g6b5), 0u);

    const uint32_t depth[] = {fmt::d16, fmt::d15s1, fmt::d24x8, fmt::d24s8, fmt::d24x4s4, fmt::d32};
    for (uint32_t f : depth) {
        Result fr = o->check_device_format(0, devtype::hal, fmt::x8r8g8b8, usage::depth_stencil, rtype::surface, f);
        Result mr = o->check_depth_stencil_match(0, devtype::hal, fmt::x8r8g8b8, fmt::x8r8g8b8, f);
        // D24S8 must pass both checks, while each other format has to fail at least one of them.
        EXPECT_EQ(fr == ok && mr == ok, f == fmt::d24s8) << f;
    }
    EXPECT_EQ(o->check_device_type(0, devtype::hal, fmt::x8r8g8b8, fmt::x8r8g8b8, false), ok);
    EXPECT_NE(o->check_device_type(0, devtype::ref, fmt::x8r8g8b8, fmt::x8r8g8b8, false), ok);
    // R8G8B8 textures are refused, so callers substitute X8R8G8B8.
    EXPECT_NE(o->check_device_format(0, devtype::hal, fmt::x8r8g8b8, 0, rtype::texture, fmt::r8g8b8), ok);
    EXPECT_EQ(o->check_device_format(0, devtype::hal, fmt::x8r8g8b8, 0, rtype::texture, fmt::dxt5), ok);
    uint32_t q = 0;
    // Six samples are accepted with a single quality level, and three are refused.
    EXPECT_EQ(o->check_device_multisample_type(0, devtype::hal, fmt::x8r8g8b8, false, 6, &q), ok);
    EXPECT_EQ(q, 1u);
    EXPECT_NE(o->check_device_multisample_type(0, devtype::hal, fmt::x8r8g8b8, false, 3, &q), ok);
    Caps caps;
    ASSERT_EQ(o->get_device_caps(0, devtype::hal, &caps), ok);
    EXPECT_EQ(caps.vertex_shader_version, vs_version(2, 0));
    EXPECT_EQ(caps.pixel_shader_version, ps_version(2, 0));
    EXPECT_EQ(caps.raster_caps & rastercaps::wbuffer, 0u);
    EXPECT_NE(caps.raster_caps & rastercaps::fog_table, 0u);
    // Both bits are compared together, so having just one of them is not enough.
    EXPECT_EQ(caps.dev_caps & (devcaps::hw_transform_and_light | devcaps::pure_device),
              devcaps::hw_transform_and_light | devcaps::pure_device);
    o->release();
}

TEST(NullObject, ScriptedAdapterAndShaderVersions)
{
    // An object can exist without an adapter, and then the query for the capabilities of adapter 0
    // is an invalid call.
    NullConfig none;
    none.adapters = 0;
    Object* o = create_null_object(none);
    EXPECT_EQ(o->adapter_count(), 0u);
    Caps caps;
    EXPECT_EQ(o->get_device_caps(0, devtype::hal, &caps), err_invalid_call);
    o->release();

    // Zero stands for a device without pixel shaders. It can still be created, but it refuses
    // create_pixel_shader, while the other versions accept even an empty program.
    const uint32_t versions[] = {0, ps_version(1, 1), ps_version(1, 4), ps_version(2, 0)};
    for (uint32_t v : versions) {
        NullConfig cfg;
        cfg.pixel_shader = v;
        cfg.vertex_shader = v ? vs_version(1, 1) : 0;
        Object* obj = create_null_object(cfg);
        PresentParams p;
        Device* d = nullptr;
        ASSERT_EQ(obj->create_device(0, devtype::hal, nullptr, create::software_vp, &p, &d), ok);
        EXPECT_EQ(d->caps().pixel_shader_version, v);
        PixelShader* ps = nullptr;
        EXPECT_EQ(d->create_pixel_shader(ProgramText{}, &ps) == ok, v >= ps_version(1, 1));
        // Null when the device has refused the shader. When there is one, it must go before the
        // device's count is expected to be zero.
        if (ps) ps->release();
        EXPECT_EQ(d->release(), 0u);
        obj->release();
    }
}

TEST_F(NullFixture, ScriptedLossAndReset)
{
    make();
    EXPECT_EQ(params.back_buffer_width, 640u);
    EXPECT_EQ(device->test_cooperative_level(), ok);
    // The count is of test_cooperative_level calls: the first two report the loss and the third
    // asks for a reset. The present and the reset between them do not use it up.
    device->script().lose(2);
    EXPECT_EQ(device->test_cooperative_level(), err_device_lost);
    EXPECT_EQ(device->present(), err_device_lost);
    EXPECT_EQ(device->reset(&params), err_device_lost) << "not while still lost";
    EXPECT_EQ(device->test_cooperative_level(), err_device_lost);
    EXPECT_EQ(device->test_cooperative_level(), err_device_not_reset);
    // The state lasts until a reset succeeds, however often it is asked for.
    EXPECT_EQ(device->test_cooperative_level(), err_device_not_reset);
    params.back_buffer_width = 800;
    params.back_buffer_height = 600;
    ASSERT_EQ(device->reset(&params), ok);
    EXPECT_EQ(device->test_cooperative_level(), ok);
    EXPECT_EQ(device->present(), ok);
    Surface* bb = nullptr;
    ASSERT_EQ(device->get_back_buffer(0, 0, &bb), ok);
    EXPECT_EQ(bb->desc().width, 800u);
    EXPECT_EQ(bb->desc().height, 600u);
    // No viewport is set in this test, so the width of 800 shows that the reset itself fits the
    // viewport to the new back buffer.
    Viewport vp;
    device->get_viewport(&vp);
    EXPECT_EQ(vp.width, 800u);
    // The reference on the back buffer keeps a reset from succeeding.
    EXPECT_EQ(device->reset(&params), err_invalid_call);
    bb->release();
    EXPECT_EQ(device->reset(&params), ok);
}

TEST_F(NullFixture, ResetRefusedWhileADefaultPoolResourceLives)
{
    make();
    VertexBuffer* dyn = nullptr;
    ASSERT_EQ(device->create_vertex_buffer(1024, usage::dynamic | usage::write_only, fvf::xyz | fvf::diffuse,
                                           pool::default_, &dyn), ok);
    Texture* managed = nullptr;
    ASSERT_EQ(device->create_texture(4, 4, 1, 0, fmt::a8r8g8b8, pool::managed, &managed), ok);
    LockedRect lr;
    ASSERT_EQ(managed->lock_rect(0, &lr, nullptr, 0), ok);
    // A marker to look for after the reset.
    static_cast<uint32_t*>(lr.bits)[0] = 0x12345678;
    managed->unlock_rect(0);
    StateBlock* block = nullptr;
    ASSERT_EQ(device->create_state_block(sbt::all, &block), ok);

    // The dynamic buffer and the state block are counted, and the managed texture is not. Each of
    // the two is enough to refuse a reset, so they are released one at a time with a try after
    // each.
    EXPECT_EQ(device->live_default_pool_objects(), 2u);
    EXPECT_EQ(device->reset(&params), err_invalid_call);
    dyn->release();
    EXPECT_EQ(device->reset(&params), err_invalid_call) << "state blocks go before a reset too";
    block->release();
    EXPECT_EQ(device->reset(&params), ok);

    // The managed texture keeps its pixels across the reset.
    ASSERT_EQ(managed->lock_rect(0, &lr, nullptr, lock::read_only), ok);
    EXPECT_EQ(static_cast<uint32_t*>(lr.bits)[0], 0x12345678u);
    managed->unlock_rect(0);
    // A live resource holds the device: its release reports the reference.
    EXPECT_EQ(device->add_ref(), 3u);
    EXPECT_EQ(device->release(), 2u);
    managed->release();
}

TEST_F(NullFixture, PresentStillDrawingAndFailingCalls)
{
    make();
    // The one scripted result is used up by the first present, which presents no frame. The swap
    // chain's present that follows succeeds and is the first to be counted.
    device->script().present_results = {err_was_still_drawing};
    EXPECT_EQ(device->present(), err_was_still_drawing);
    EXPECT_EQ(device->frames_presented(), 0u);
    EXPECT_EQ(device->swap_chain_present(0), ok);
    EXPECT_EQ(device->frames_presented(), 1u);

    // The failure is tied to the name of the call and happens once: the same creation succeeds
    // further down.
    device->script().fail_next("create_texture", err_out_of_video_memory);
    Texture* t = nullptr;
    EXPECT_EQ(device->create_texture(8, 8, 1, 0, fmt::a8r8g8b8, pool::managed, &t), err_out_of_video_memory);
    EXPECT_EQ(t, nullptr);
    EXPECT_EQ(result_name(err_out_of_video_memory), "D3DERR_OUTOFVIDEOMEMORY");
    EXPECT_EQ(result_name(err_invalid_call), "D3DERR_INVALIDCALL");
    EXPECT_EQ(result_name(err_device_lost), "D3DERR_DEVICELOST");
    EXPECT_EQ(result_name(err_not_available), "D3DERR_NOTAVAILABLE");
    EXPECT_EQ(result_name(err_was_still_drawing), "D3DERR_WASSTILLDRAWING");
    EXPECT_EQ(result_name(err_out_of_memory), "E_OUTOFMEMORY");
    EXPECT_EQ(result_name(err_fail), "E_FAIL");
    // A code without a name is written as eight hexadecimal digits.
    EXPECT_EQ(result_name(Result(0x80001234u)), "0x80001234");
    ASSERT_EQ(device->create_texture(8, 8, 1, 0, fmt::a8r8g8b8, pool::managed, &t), ok);
    t->release();
    // Dynamic resources cannot be managed; a texture needs a colour format.
    EXPECT_EQ(device->create_texture(8, 8, 1, usage::dynamic, fmt::a8r8g8b8, pool::managed, &t), err_invalid_call);
    EXPECT_EQ(device->create_texture(8, 8, 1, 0, 12345, pool::managed, &t), err_invalid_call);
}

TEST_F(NullFixture, ScriptedLockFailuresAndTheCursor)
{
    make();
    Texture* t = nullptr;
    ASSERT_EQ(device->create_texture(4, 4, 1, 0, fmt::a8r8g8b8, pool::managed, &t), ok);
    VertexBuffer* vb = nullptr;
    ASSERT_EQ(device->create_vertex_buffer(64, usage::write_only, 0, pool::managed, &vb), ok);
    // Two failures wait side by side under different names. Each is taken by its own call, and the
    // second try of either lock succeeds.
    device->script().fail_next("lock_rect", err_invalid_call);
    device->script().fail_next("lock", err_out_of_video_memory);
    LockedRect lr;
    void* p = nullptr;
    EXPECT_EQ(t->lock_rect(0, &lr, nullptr, 0), err_invalid_call);
    EXPECT_EQ(vb->lock(0, 0, &p, 0), err_out_of_video_memory);
    ASSERT_EQ(t->lock_rect(0, &lr, nullptr, 0), ok);
    t->unlock_rect(0);
    ASSERT_EQ(vb->lock(0, 0, &p, 0), ok);
    vb->unlock();

    Surface* image = nullptr;
    // Hands out a reference of its own, which is released below along with the texture's.
    ASSERT_EQ(t->get_surface_level(0, &image), ok);
    EXPECT_EQ(device->set_cursor_properties(1, 2, image), ok);
    Surface* wrong = nullptr;
    ASSERT_EQ(device->create_offscreen_plain_surface(4, 4, fmt::r5g6b5, pool::default_, &wrong), ok);
    EXPECT_EQ(device->set_cursor_properties(0, 0, wrong), err_invalid_call) << "the cursor image is A8R8G8B8";
    // The result is the visibility before the call, so the first call gives false and the second
    // true.
    EXPECT_FALSE(device->show_cursor(true));
    EXPECT_TRUE(device->show_cursor(true));
    device->set_cursor_position(100, 50, 0);
    EXPECT_EQ(device->cursor_x(), 100);
    EXPECT_EQ(device->cursor_hot_y(), 2u);
    wrong->release();
    image->release();
    vb->release();
    t->release();
}

TEST_F(NullFixture, LocksExposeTheLayoutAndKeepContents)
{
    make();
    // The pitch is the bytes of a row rounded up to a multiple of four or, for the DXT formats,
    // the bytes of a row of 4x4 blocks.
    struct Case { uint32_t format; uint32_t w; int32_t pitch; };
    // Three R8G8B8 pixels take 9 bytes and give 12, and five A8 pixels give 8. Eight pixels of DXT
    // are two blocks, 2 * 8 bytes for DXT1 and 2 * 16 for DXT5.
    const Case cases[] = {{fmt::a8r8g8b8, 3, 12}, {fmt::r8g8b8, 3, 12}, {fmt::r5g6b5, 3, 8}, {fmt::a4r4g4b4, 5, 12},
                          {fmt::a8, 5, 8}, {fmt::dxt1, 8, 16}, {fmt::dxt5, 8, 32}};
    for (const Case& c : cases) {
        Texture* t = nullptr;
        ASSERT_EQ(device->create_texture(c.w, 8, 0, 0, c.format, pool::managed, &t), ok) << c.format;
        // Zero levels were asked for, which means the full chain. The longer side is 8 in each
        // case, so the levels are 8, 4, 2 and 1.
        EXPECT_EQ(t->level_count(), 4u);
        LockedRect lr;
        ASSERT_EQ(t->lock_rect(0, &lr, nullptr, 0), ok);
        EXPECT_EQ(lr.pitch, c.pitch) << c.format;
        EXPECT_EQ(t->lock_rect(0, &lr, nullptr, 0), err_invalid_call) << "locked twice";
        t->unlock_rect(0);
        t->release();
    }
    // A sub-rectangle lock points into the level.
    Texture* t = nullptr;
    ASSERT_EQ(device->create_texture(16, 16, 1, 0, fmt::a8r8g8b8, pool::managed, &t), ok);
    LockedRect whole, part;
    // Locked only to learn where the level starts. The address is compared after the unlock, which
    // relies on the level staying in place between locks.
    t->lock_rect(0, &whole, nullptr, 0);
    t->unlock_rect(0);
    Rect r{2, 3, 6, 5};
    ASSERT_EQ(t->lock_rect(0, &part, &r, lock::read_only), ok);
    // Three rows of 16 * 4 = 64 bytes and two pixels of 4 bytes, 200 bytes in all.
    EXPECT_EQ(static_cast<uint8_t*>(part.bits) - static_cast<uint8_t*>(whole.bits), 3 * 64 + 2 * 4);
    t->unlock_rect(0);
    // The right edge of 20 lies beyond the 16 pixels of the level, and the lock is refused rather
    // than clipped.
    Rect outside{10, 10, 20, 12};
    EXPECT_EQ(t->lock_rect(0, &part, &outside, 0), err_invalid_call);
    t->release();

    // Buffers: a lock with no flag keeps what was written before.
    VertexBuffer* vb = nullptr;
    ASSERT_EQ(device->create_vertex_buffer(64, usage::dynamic | usage::write_only, 0, pool::default_, &vb), ok);
    void* p = nullptr;
    ASSERT_EQ(vb->lock(0, 0, &p, lock::discard), ok);
    std::memset(p, 0xAB, 64);
    vb->unlock();
    // Covers bytes 16 to 31 only, so the checks below look at one byte before, one inside and one
    // after that range.
    ASSERT_EQ(vb->lock(16, 16, &p, lock::no_overwrite), ok);
    std::memset(p, 0x01, 16);
    vb->unlock();
    ASSERT_EQ(vb->lock(0, 0, &p, 0), ok);
    EXPECT_EQ(static_cast<uint8_t*>(p)[0], 0xAB);
    EXPECT_EQ(static_cast<uint8_t*>(p)[16], 0x01);
    EXPECT_EQ(static_cast<uint8_t*>(p)[32], 0xAB);
    vb->unlock();
    // 60 + 8 ends at byte 68 of a 64-byte buffer.
    EXPECT_EQ(vb->lock(60, 8, &p, 0), err_invalid_call);
    vb->release();
}

TEST_F(NullFixture, StateBlocksRecordCaptureAndApply)
{
    make();
    // Recording changes nothing on the device.
    ASSERT_EQ(device->begin_state_block(), ok);
    device->set_render_state(rs::alpha_blend_enable, 1);
    device->set_render_state(rs::src_blend, blend::src_alpha);
    device->set_texture_stage_state(0, tss::color_op, top::select_arg2);
    StateBlock* drawing = nullptr;
    ASSERT_EQ(device->end_state_block(&drawing), ok);
    uint32_t v = 0;
    device->get_render_state(rs::alpha_blend_enable, &v);
    EXPECT_EQ(v, 0u);

    // The zeros recorded here only choose which states belong to the block, since capture replaces
    // them with the device's values.
    ASSERT_EQ(device->begin_state_block(), ok);
    device->set_render_state(rs::alpha_blend_enable, 0);
    device->set_render_state(rs::src_blend, 0);
    device->set_texture_stage_state(0, tss::color_op, 0);
    StateBlock* saved = nullptr;
    ASSERT_EQ(device->end_state_block(&saved), ok);

    // Set after the recording ended, so getting it back later proves that capture read the device.
    device->set_render_state(rs::src_blend, blend::zero);
    // Has to come before the drawing block is applied, or it would save the states that block
    // sets.
    saved->capture();
    drawing->apply();
    device->get_render_state(rs::alpha_blend_enable, &v);
    EXPECT_EQ(v, 1u);
    device->get_render_state(rs::src_blend, &v);
    EXPECT_EQ(v, blend::src_alpha);
    device->get_texture_stage_state(0, tss::color_op, &v);
    EXPECT_EQ(v, top::select_arg2);
    device->get_render_state(rs::zfunc, &v);
    EXPECT_EQ(v, cmp::less_equal) << "a state outside the block is untouched";
    saved->apply();
    device->get_render_state(rs::src_blend, &v);
    EXPECT_EQ(v, blend::zero);
    device->get_texture_stage_state(0, tss::color_op, &v);
    // The stage's default, which no call here has set: it was captured in place of the recorded
    // zero.
    EXPECT_EQ(v, top::modulate);
    drawing->release();
    saved->release();
}

TEST_F(NullFixture, DrawsAreRecordedWithTheirState)
{
    make();
    // The members follow the order of the vertex format set below: a transformed position of four
    // floats, then the diffuse colour.
    struct V { float x, y, z, rhw; uint32_t c; };
    V tri[3] = {{0, 0, 0, 1, 0xFFFF0000}, {10, 0, 0, 1, 0xFF00FF00}, {0, 10, 0, 1, 0xFF0000FF}};
    device->set_fvf(fvf::xyzrhw | fvf::diffuse);
    EXPECT_EQ(device->draw_primitive_up(pt::triangle_list, 1, tri, sizeof(V)), err_invalid_call) << "outside a scene";
    ASSERT_EQ(device->begin_scene(), ok);
    device->set_render_state(rs::cull_mode, cull::none);
    ASSERT_EQ(device->draw_primitive_up(pt::triangle_list, 1, tri, sizeof(V)), ok);
    // Only three vertices are passed, so index 5 points past them.
    uint16_t idx[3] = {0, 1, 5};
    EXPECT_EQ(device->draw_indexed_primitive_up(pt::triangle_list, 0, 3, 1, idx, fmt::index16, tri, sizeof(V)),
              err_invalid_call) << "index outside the vertices";
    device->end_scene();
    // One record for three attempts: a refused draw leaves nothing behind.
    ASSERT_EQ(device->draws.size(), 1u);
    const DrawRecord& d = device->draws[0];
    EXPECT_EQ(d.call, "draw_primitive_up");
    EXPECT_EQ(d.primitive_type, pt::triangle_list);
    EXPECT_EQ(d.vertices.size(), sizeof tri);
    // The state is kept with the draw, so it can be checked after the scene has ended.
    EXPECT_EQ(d.state->render[rs::cull_mode], cull::none);
    EXPECT_EQ(d.state->fvf, fvf::xyzrhw | fvf::diffuse);
    // The log also holds the other calls, so it is searched for the one with this state and value
    // instead of being checked at a fixed place.
    bool saw = false;
    for (const CallRecord& c : device->calls)
        saw |= c.name == "set_render_state" && c.args.size() == 2 && c.args[0] == rs::cull_mode && c.args[1] == cull::none;
    EXPECT_TRUE(saw);
}

TEST_F(NullFixture, FillsAndCopiesOnTheCpuCopies)
{
    make();
    Surface* a = nullptr;
    Surface* b = nullptr;
    ASSERT_EQ(device->create_offscreen_plain_surface(4, 4, fmt::r5g6b5, pool::default_, &a), ok);
    ASSERT_EQ(device->create_render_target(8, 8, fmt::a8r8g8b8, ms::none, 0, true, &b), ok);
    // Right and bottom are exclusive: the rectangle covers the pixels from (1,1) to (2,2).
    Rect r{1, 1, 3, 3};
    ASSERT_EQ(device->color_fill(a, nullptr, 0xFF0000FF), ok);
    ASSERT_EQ(device->color_fill(a, &r, 0xFFFF0000), ok);
    // From 4x4 to 8x8 with no filter, so each source pixel fills a 2x2 square of the target.
    ASSERT_EQ(device->stretch_rect(a, nullptr, b, nullptr, texf::none), ok);
    std::vector<Color> px;
    ASSERT_EQ(device->read_back(b, px), ok);
    EXPECT_EQ(px[0], 0xFF0000FFu);
    // A clear of the back buffer shows in what is read back.
    Surface* bb = nullptr;
    ASSERT_EQ(device->get_back_buffer(0, 0, &bb), ok);
    Rect corner{0, 0, 2, 2};
    ASSERT_EQ(device->clear(0, nullptr, clear::target, 0xFF112233, 1.0f, 0), ok);
    // With a count of one, only the given rectangle is cleared, over the full clear before it.
    ASSERT_EQ(device->clear(1, &corner, clear::target, 0xFFFFFFFF, 1.0f, 0), ok);
    std::vector<Color> shot;
    ASSERT_EQ(device->read_back(bb, shot), ok);
    // The back buffer is 640 wide, so the index is y * 640 + x. Pixel (1,1) is the last inside the
    // corner, (2,2) is outside it and (639,479) is the last of the image.
    EXPECT_EQ(shot[1 * 640 + 1], 0xFFFFFFFFu);
    EXPECT_EQ(shot[2 * 640 + 2], 0xFF112233u);
    EXPECT_EQ(shot[479 * 640 + 639], 0xFF112233u);
    bb->release();
    EXPECT_EQ(px[2 * 8 + 2], 0xFFFF0000u);  // source pixel (1,1) doubled
    // Comes from source pixel (3,3), which is outside the red rectangle.
    EXPECT_EQ(px[6 * 8 + 6], 0xFF0000FFu);
    a->release();
    b->release();
}

TEST(Formats, PixelsRoundTripThroughEveryFormat)
{
    struct Case { uint32_t format; Color in, out; };
    // What a format cannot hold is filled in on decoding: missing alpha becomes FF, and A8 gives
    // black. Fewer bits are widened by repeating the high ones: green 80 in R5G6B5 is stored as 32
    // and returns as 32 * 4 + 2 = 82 in hexadecimal. One bit of alpha turns 80 into FF and 7F into
    // 00.
    const Case cases[] = {
        {fmt::a8r8g8b8, 0x80C04020, 0x80C04020}, {fmt::x8r8g8b8, 0x80C04020, 0xFFC04020},
        {fmt::r8g8b8, 0x80C04020, 0xFFC04020},   {fmt::r5g6b5, 0xFFFF8000, 0xFFFF8200},
        {fmt::a1r5g5b5, 0x80FF0000, 0xFFFF0000}, {fmt::a1r5g5b5, 0x7F00FF00, 0x0000FF00},
        {fmt::x1r5g5b5, 0x0000FF00, 0xFF00FF00}, {fmt::a4r4g4b4, 0x8844CC11, 0x8844CC11},
        {fmt::a8, 0x80FFFFFF, 0x80000000},       {fmt::l8, 0xFF404040, 0xFF404040},
    };
    for (const Case& c : cases) {
        uint8_t buf[4] = {};
        encode_pixel(c.format, c.in, buf);
        EXPECT_EQ(decode_pixel(c.format, buf), c.out) << c.format;
    }
    // A DXT1 block of two colours: index 0 red, index 1 blue, 2/3 mixes.
    uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    uint32_t px[16];
    // The pitch of 8 is one row of blocks, here a single block of 8 bytes.
    ASSERT_TRUE(decode_image(fmt::dxt1, block, 8, 4, 4, px));
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[1], 0xFF0000FFu);
    // Two parts red to one part blue: 255 * 2 / 3 is AA and 255 / 3 is 55. The next pixel has the
    // shares swapped.
    EXPECT_EQ(px[2], 0xFFAA0055u);
    EXPECT_EQ(px[3], 0xFF5500AAu);
    EXPECT_EQ(fvf_vertex_size(0x42), 16u);
    EXPECT_EQ(fvf_vertex_size(0x142), 24u);
    EXPECT_EQ(fvf_vertex_size(0x212), 40u);
    EXPECT_EQ(fvf_vertex_size(0x144), 28u);
    EXPECT_EQ(fvf_vertex_size(0x252), 44u);
    EXPECT_EQ(fvf_vertex_size(0x280312), 64u);
    EXPECT_EQ(fvf_vertex_size(0x10142), 28u);
}

}  // namespace
