// The renderer on the OpenGL device in a hidden window: frames are cleared
// to the clear colour and presented, the back buffer follows a resize, and
// shutdown leaves nothing alive. Also the game itself, started under a
// virtual X server, on its real device.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "tests/support/testenv.h"

using namespace gpu;

namespace {

class GlRenderer : public ::testing::Test {
protected:
    inline static SDL_Window* window = nullptr;

    // The window outlives the suite and is destroyed at exit, so a repeated run of the suite finds
    // it and returns early.
    static void SetUpTestSuite()
    {
        if (window) return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("renderer tests", 0, 0, 96, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // The lambda captures nothing, as atexit takes a plain function; it reaches the window
        // because that is a static member.
        std::atexit([] {
            SDL_DestroyWindow(window);
            window = nullptr;
        });
    }
    void SetUp() override
    {
        // The window is shared, and the resize test leaves it at 128 by 80, so its size is put
        // back before each renderer is made.
        SDL_SetWindowSize(window, 96, 64);
        Object* object = create_object();
        ASSERT_NE(object, nullptr);
        // The list takes over the object and must be built before a display device is made from
        // it; TearDown goes in reverse order.
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(object)));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
    }
    void TearDown() override
    {
        renderer.reset();
        AdapterList::Clear();
    }
    std::vector<Color> back_buffer()
    {
        std::vector<Color> pixels;
        Surface* back = nullptr;
        EXPECT_EQ(renderer->device->get_back_buffer(0, 0, &back), ok);
        // On failure the result is empty, so callers check the size before they index into it.
        if (!back) return pixels;
        EXPECT_EQ(renderer->device->read_back(back, pixels), ok);
        back->release();
        return pixels;
    }
    std::unique_ptr<D3DDisplayDevice> renderer;
};

TEST_F(GlRenderer, FramesAreClearedToTheClearColourAndPresented)
{
    EXPECT_EQ(renderer->back_buffer_desc.width, 96u);
    EXPECT_EQ(renderer->back_buffer_desc.height, 64u);
    const uint32_t grey = 0xFF808080u;
    renderer->SetClearValues(1, &grey);
    renderer->BeginScene();
    renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH | CLEAR_STENCIL);
    renderer->EndScene();
    renderer->Flip(-1, 0, 0);
    std::vector<Color> pixels = back_buffer();
    ASSERT_EQ(pixels.size(), 96u * 64u);
    EXPECT_EQ(pixels[0], grey);

    // A second colour shows that the pixels come from these frames, not from the grey one.
    const uint32_t black = 0xFF000000u;
    renderer->SetClearValues(1, &black);
    const uint32_t frames = renderer->device->frames_presented();
    for (int i = 0; i < 3; ++i) {
        renderer->BeginScene();
        renderer->Clear(CLEAR_COLOUR);
        renderer->FlushStates();
        renderer->EndScene();
        renderer->Flip(-1, 0, 0);
    }
    EXPECT_EQ(renderer->device->frames_presented(), frames + 3);
    pixels = back_buffer();
    ASSERT_FALSE(pixels.empty());
    for (size_t i : {size_t(0), pixels.size() / 2, pixels.size() - 1}) EXPECT_EQ(pixels[i], black) << i;
}

TEST_F(GlRenderer, TheBackBufferFollowsAResizeAndShutdownLeavesNothingAlive)
{
    SDL_SetWindowSize(window, 128, 80);
    // ResetViewport is what takes up the new window size, for the back buffer and for viewport 0.
    ASSERT_TRUE(renderer->ResetViewport());
    EXPECT_EQ(renderer->back_buffer_desc.width, 128u);
    EXPECT_EQ(renderer->back_buffer_desc.height, 80u);
    EXPECT_EQ(renderer->viewports[0].width, 128);
    renderer->BeginScene();
    renderer->Clear(CLEAR_COLOUR);
    renderer->EndScene();
    renderer->Flip(-1, 0, 0);
    EXPECT_EQ(back_buffer().size(), 128u * 80u);

    Device* d = renderer->device;
    // This extra reference keeps the device alive past its renderer, so its counts can be read.
    // The final release must return 0, which shows that nobody else still held one.
    d->add_ref();
    renderer->ReleaseDevice();
    renderer.reset();
    EXPECT_EQ(d->live_default_pool_objects(), 0u);
    EXPECT_EQ(d->live_resources(), 2u) << "only the device's own back buffer and depth buffer";
    EXPECT_EQ(d->release(), 0u);
}

TEST(GameUnderX, StartsOnTheDemoDataAndQuits)
{
#ifdef NDEBUG
    GTEST_SKIP() << "only a debug build of the game reads the key script";
#endif
    if (!testenv::file_exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "no virtual X server";
    // The game runs in a temporary copy of the data folder, so the logs it writes there belong to
    // this run and the source data stays untouched.
    testenv::TempDir dir("RendererX");
    ASSERT_TRUE(testenv::copy_data_folder(testenv::data_dir(), dir.path()));
    // xvfb-run -a picks a free server number, so other X servers on the machine do not get in the
    // way.
    const testenv::ProcessResult r = testenv::run_process(
        {"/usr/bin/xvfb-run", "-a", testenv::game_exe(), "-n", "-w1", "-d1"}, dir.path(),
        {"SDL_VIDEODRIVER=x11", "TALVORN_NONINTERACTIVE=1", "TALVORN_TEST_KEYS=1"}, 120);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(testenv::file_exists(dir / "zkFatalError.log"));
    std::string log;
    ASSERT_TRUE(testenv::read_file(dir / "zkdebug.log", log));
    EXPECT_NE(log.find("init() completed"), std::string::npos);
}

}  // namespace
