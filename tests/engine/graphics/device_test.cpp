// The renderer's device on the null device: creation and its fallbacks, the
// description text, resets, anti-aliasing, gamma, the chain of renderers and
// shutdown with nothing left alive.
#include "tests/engine/graphics/renderer_fixture.h"

#include "engine/graphics/texture_load.h"

using namespace gpu;
using rtest::CountingD3D;
using rtest::NullRenderer;

namespace {

// behaviours lists the flags of each creation in order, so it shows which fallbacks were tried as
// well as which device was kept.
TEST_F(NullRenderer, VertexShader20KeepsHardwareProcessingAnd11IsCreatedTwice)
{
    ASSERT_EQ(init_result, 1);
    EXPECT_EQ(d3d_->behaviours, (std::vector<uint32_t>{create::hardware_vp | create::pure_device}));
    EXPECT_EQ(dev()->behaviour_flags(), create::hardware_vp | create::pure_device);
    EXPECT_FLOAT_EQ(renderer->GetVertexShaderVersion(), 2.0f);

    NullConfig old;
    old.vertex_shader = vs_version(1, 1);
    old.pixel_shader = ps_version(1, 1);
    build(old);
    ASSERT_EQ(init_result, 1);
    // With vertex shader 1.1 the device is first created as pure hardware and then once more with
    // mixed processing, which is the one that stays.
    EXPECT_EQ(d3d_->behaviours, (std::vector<uint32_t>{create::hardware_vp | create::pure_device, create::mixed_vp}));
    EXPECT_EQ(dev()->behaviour_flags(), create::mixed_vp);
    // Only asks that the version does not compare below 1.1f, the comparison in which a float
    // rounded slightly low would fail.
    EXPECT_FALSE(renderer->GetVertexShaderVersion() < 1.1f) << "1.1 passes the start-up test";
    EXPECT_TRUE(renderer->pixel_shader_capable);

    NullConfig none;
    // Pixel shader 1.0 is below what counts as capable, while 1.1 above is enough.
    none.pixel_shader = ps_version(1, 0);
    build(none);
    EXPECT_FALSE(renderer->pixel_shader_capable);

    // The second argument of build names the processing flags whose creation is to fail. The pure
    // device contains hardware_vp, so it is refused as well.
    build(NullConfig{}, create::hardware_vp);
    EXPECT_EQ(init_result, 1) << "a failed hardware creation falls back to mixed";
    EXPECT_EQ(dev()->behaviour_flags(), create::mixed_vp);
    // The text of the failed attempt remains although initialisation succeeded in the end.
    EXPECT_STREQ(renderer->GetLastErrorText(), "D3DERR_NOTAVAILABLE");

    // With mixed processing refused too, no fallback is left and the renderer has no device.
    build(NullConfig{}, create::hardware_vp | create::mixed_vp);
    EXPECT_EQ(init_result, -1);
    EXPECT_EQ(renderer->device, nullptr);
}

TEST(DeviceDescription, TypeProcessingAdapterAndDepthFormat)
{
    // Only HAL names the adapter. On REF and SW, hardware and mixed processing are called
    // simulated and software processing is not. A format without depth, as in the last row, adds
    // no brackets.
    struct Case { uint32_t type, behaviour, depth; const char* text; };
    const Case table[] = {
        {devtype::hal, create::hardware_vp, fmt::d24s8, "HAL (hw vp): Card (D24S8)"},
        {devtype::hal, create::hardware_vp | create::pure_device, fmt::d32, "HAL (pure hw vp): Card (D32)"},
        {devtype::hal, create::mixed_vp, fmt::d16, "HAL (mixed vp): Card (D16)"},
        {devtype::hal, create::software_vp, fmt::d15s1, "HAL (sw vp): Card (D15S1)"},
        {devtype::ref, create::hardware_vp | create::pure_device, fmt::d24x8, "REF (simulated pure hw vp) (D24X8)"},
        {devtype::ref, create::hardware_vp, fmt::d24x4s4, "REF (simulated hw vp) (D24X4S4)"},
        {devtype::sw, create::mixed_vp, fmt::d24s8, "SW (simulated mixed vp) (D24S8)"},
        {devtype::sw, create::software_vp, fmt::a8r8g8b8, "SW (sw vp)"},
    };
    for (const Case& c : table)
        EXPECT_EQ(DeviceDescriptionText(c.type, c.behaviour, "Card", c.depth), c.text);
}

TEST_F(NullRenderer, TheDescriptionAndTheAcceptedFormatsOfTheNullDevice)
{
    EXPECT_STREQ(renderer->GetDeviceDescription(), "HAL (pure hw vp): Null recording device (D24S8)");
    // Null and not an empty text, as long as nothing has failed.
    EXPECT_EQ(renderer->GetLastErrorText(), nullptr);
    // The vectors are compared as a whole, so the order of the formats counts as well as their
    // presence.
    const std::vector<uint32_t> want = {21, 22, 23, 24, 25, 26, 28, 30, fmt::dxt1, fmt::dxt2, fmt::dxt3, fmt::dxt4,
                                        fmt::dxt5};
    EXPECT_EQ(renderer->texture_formats, want) << "R8G8B8 refused";
    EXPECT_TRUE(renderer->HasAdapters());
    EXPECT_TRUE(renderer->IsReady());
    EXPECT_GT(renderer->GetAvailableTextureMemory(), 0);
}

TEST_F(NullRenderer, AWindowWithoutPixelsResetsToAOnePixelBackBuffer)
{
    // The fixture's window has no size, and width and height are raised to 1. The stored mode and
    // the first viewport take over the result.
    ASSERT_TRUE(renderer->ResetViewport());
    EXPECT_EQ(renderer->present_params.back_buffer_width, 1u);
    EXPECT_EQ(renderer->present_params.back_buffer_height, 1u);
    EXPECT_EQ(renderer->back_buffer_desc.height, 1u);
    EXPECT_EQ(renderer->mode_width, 1);
    EXPECT_EQ(renderer->viewports[0].height, 1);
    EXPECT_EQ(renderer->viewports[0].fov, 60.0f);
    EXPECT_EQ(renderer->viewports[0].far_plane, 20000.0f);

    // Full screen takes the stored mode instead.
    renderer->SetDisplayMode(false, 800, 600, 32, 2, nullptr);
    ASSERT_TRUE(renderer->ResetViewport());
    EXPECT_EQ(renderer->back_buffer_desc.width, 800u);
    EXPECT_EQ(renderer->back_buffer_desc.height, 600u);
    // Asks the device itself, since the renderer's own fields could be right without the viewport
    // having been set.
    gpu::Viewport vp;
    dev()->get_viewport(&vp);
    EXPECT_EQ(vp.width, 800u);
    EXPECT_EQ(vp.height, 600u);
}

TEST_F(NullRenderer, ResetIsRefusedWhileLostAndAFailedResetKeepsItsError)
{
    renderer->device_lost = true;
    // Clears the recorded calls, so the count of 0 below shows that the refusal came before the
    // device was reached.
    forget();
    EXPECT_FALSE(renderer->ResetViewport());
    EXPECT_EQ(count("reset"), 0);
    renderer->device_lost = false;
    // Fails one reset only; the one further down succeeds again.
    dev()->script().fail_next("reset", err_invalid_call);
    EXPECT_FALSE(renderer->ResetViewport());
    EXPECT_STREQ(renderer->GetLastErrorText(), "D3DERR_INVALIDCALL");

    // Inside a Begin/End block the scene is begun again after the reset.
    renderer->BeginScene();
    ASSERT_TRUE(renderer->ResetViewport());
    EXPECT_TRUE(dev()->in_scene());
    renderer->EndScene();
}

TEST_F(NullRenderer, FullScreenAntiAliasingSettings)
{
    renderer->SetDisplayMode(false, 1024, 768, 32, 2, nullptr);
    // Anti-aliasing only reaches the device parameters when these are not windowed, as the last
    // part of this test shows.
    renderer->present_params.windowed = false;
    // Setting 3 stands for 6 samples and 1 for none. Other values, such as 4, are used as the
    // number of samples.
    renderer->SetFullScreenAA(3);
    EXPECT_EQ(renderer->multisample, 6u);
    EXPECT_EQ(renderer->present_params.multisample_type, 6u);
    EXPECT_EQ(dev()->present_params().multisample_type, 6u) << "the device was reset with it";
    renderer->SetFullScreenAA(1);
    EXPECT_EQ(renderer->present_params.multisample_type, ms::none);
    renderer->SetFullScreenAA(4);
    EXPECT_EQ(renderer->present_params.multisample_type, 4u) << "another value is a number of samples";
    renderer->SetFullScreenAA(5);
    EXPECT_EQ(renderer->present_params.multisample_type, 4u) << "refused by the adapter: nothing changes";

    renderer->present_params.windowed = true;
    // The choice is stored in multisample even while windowed, but the present parameters stay at
    // none.
    renderer->SetFullScreenAA(8);
    EXPECT_EQ(renderer->multisample, 8u);
    EXPECT_EQ(renderer->present_params.multisample_type, ms::none) << "none while windowed";
}

TEST_F(NullRenderer, GammaRamp)
{
    // At 1.0 the ramp is i * 257, which reaches exactly 65535 at entry 255.
    EXPECT_EQ(renderer->SetGamma(1.0f), ok);
    EXPECT_EQ(dev()->gamma().red[255], 65535);
    EXPECT_EQ(dev()->gamma().green[1], 257);
    // Other values follow (i / 256) to the power of gamma, times 65535 and rounded. Entry 128
    // gives 0.25 * 65535 = 16383.75, so 16384. Entry 255 stays just below full scale, as i / 256
    // never reaches 1.
    EXPECT_EQ(renderer->SetGamma(2.0f), ok);
    EXPECT_EQ(dev()->gamma().red[128], 16384);
    EXPECT_EQ(dev()->gamma().blue[0], 0);
    EXPECT_EQ(dev()->gamma().blue[255], 65024) << "(255 / 256) squared";
    EXPECT_EQ(renderer->SetGamma(0.01f), ok);
    // (255 / 256) to the power 0.01 is about 0.99996, which gives 65532. The stored value below
    // shows that so small a gamma is not clamped.
    EXPECT_EQ(dev()->gamma().red[255], 65532);
    EXPECT_EQ(renderer->gamma, 0.01f);
}

TEST_F(NullRenderer, ShutdownLeavesNothingAlive)
{
    Device* d = dev();
    // An extra reference keeps the device alive after the renderer has let go of it, so that its
    // counts can still be read.
    d->add_ref();
    // The scene is left open on purpose: the release has to cope with it, and the later EndScene
    // has to do nothing without a device.
    renderer->BeginScene();
    EXPECT_EQ(renderer->ReleaseDevice(), 0);
    EXPECT_EQ(renderer->device, nullptr);
    EXPECT_EQ(d->live_default_pool_objects(), 0u);
    EXPECT_EQ(d->live_resources(), 2u) << "only the device's own back buffer and depth buffer";
    renderer->EndScene();
    renderer.reset();
    // release returns the references that remain, so 0 means that the test held the last one.
    EXPECT_EQ(d->release(), 0u) << "the renderer held no reference of its own";
}

TEST_F(NullRenderer, RenderersChainAndTheFirstOpensTheArchives)
{
    EXPECT_EQ(D3DDisplayDevice::chain_head, renderer.get());
    {
        // A new renderer puts itself at the head and points to the former head. Leaving the block
        // destroys it, which must restore the head and the live count.
        D3DDisplayDevice second(0);
        EXPECT_EQ(D3DDisplayDevice::chain_head, &second);
        EXPECT_EQ(second.next_renderer, renderer.get());
        EXPECT_EQ(DisplayDevice::live_count, 2);
    }
    EXPECT_EQ(D3DDisplayDevice::chain_head, renderer.get());
    EXPECT_EQ(renderer->next_renderer, nullptr);
    EXPECT_EQ(DisplayDevice::live_count, 1);
    renderer.reset();
    EXPECT_EQ(D3DDisplayDevice::chain_head, nullptr);
    EXPECT_EQ(DisplayDevice::live_count, 0);
    // Checked after the last renderer is gone, when the archive has to be closed again.
    EXPECT_EQ(renderer_primary_archive, 0);
}

TEST(RendererDefaults, TheBaseClassAnswersAndConstruction)
{
    // Constructed without InitDevice, so each call below has to answer without a device.
    D3DDisplayDevice r;
    EXPECT_EQ(r.GetTextureFormat(5), -1) << "unknown texture id";
    EXPECT_EQ(r.GetVertexFormat(5), 0);
    EXPECT_EQ(r.GetLightIndex(0), -1);
    EXPECT_EQ(r.texture_format, TEXTURE_FORMAT_R5G6B5);
    EXPECT_EQ(r.clear_colour, 0xFF000000u);
    EXPECT_EQ(r.clear_depth, 1.0f);
    EXPECT_EQ(r.fog_mode, 3);
    EXPECT_EQ(r.frame_seconds, 0.1f);
    EXPECT_FALSE(r.full_screen);
    EXPECT_EQ(r.mode_width, 640);
    EXPECT_EQ(r.mode_depth, 16);
    EXPECT_EQ(r.mode_buffer_count, 2);
    EXPECT_EQ(r.InitDevice(nullptr, nullptr), -1) << "no adapters enumerated";
    EXPECT_FALSE(r.ResetViewport()) << "no device";
    EXPECT_EQ(r.GetAvailableTextureMemory(), -1);
    EXPECT_EQ(r.SaveScreenshot("x.png"), 0);
    // The first argument asks for a window, so full_screen stays false; the buffer count is stored
    // even though there is no device to reset.
    r.SetDisplayMode(true, 1024, 768, 32, 3, nullptr);
    EXPECT_FALSE(r.full_screen);
    EXPECT_EQ(r.mode_buffer_count, 3);
}

}  // namespace
