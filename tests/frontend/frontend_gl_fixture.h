#pragma once
// The front end on the OpenGL device of a hidden window, with the demo data's
// archives open: the screens draw real pixels, read back from the 640 x 480
// back buffer (at each present when asked for), under scripted input.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/graphics/adapterlist.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "player_assets/papi_util.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/vxflight.h"

namespace fetest {

using namespace gpu;

constexpr int W = 640, H = 480;

class FrontendGl : public ::testing::Test {
protected:
    inline static SDL_Window* window = nullptr;
    inline static FrontendGl* current = nullptr;

    static void SetUpTestSuite()
    {
        if (window) return;
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("frontend tests", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        std::atexit([] {
            SDL_DestroyWindow(window);
            window = nullptr;
        });
    }
    void SetUp() override
    {
        ASSERT_NE(getcwd(cwd_, sizeof cwd_), nullptr);
        // The settings file belongs to the test's own folder, not the data;
        // the asset manager's log is not written into the shared data folder.
        game_settings();
        saved_papi_log_ = std::exchange(papi_debug_log_on, false);
        ASSERT_EQ(chdir(testenv::built_data_folder().c_str()), 0);
        ResCloseAll();
        ResClearSetup();
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
        for (int i = 0; i < 5; ++i) archive_handles[i] = ResOpenArchive(archive_file_name(i, 0).c_str());
        ASSERT_NE(archive_handles[0], 0);
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(create_object())));
        renderer = std::make_unique<D3DDisplayDevice>(0);
        ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
        ASSERT_EQ(int(renderer->back_buffer_desc.width), W);
        renderer->SetTextureArchives(archive_handles[0], archive_handles[2]);
        const Color black = 0xFF000000u;
        renderer->SetClearValues(1, &black);
        // A screen copy before the first draw (see the text tests: the GL
        // driver's first glyph batch otherwise upsets the leak checker).
        renderer->FillRect2D(0, 0, 1, 1, black);
        saved_renderer_ = g_renderer;
        g_renderer = renderer.get();
        fake = &input;
        fe_host = fake_host();
        current = this;
        fe_host.present = [] { current->capture(); };
        saved_papi_ = papi;
        papi = &assets;
        active_screen = SCREEN_LOGISTIX;
        Initialize_System();
        renderer->BeginScene();
    }
    void TearDown() override
    {
        renderer->EndScene();
        close_computer_screens();
        free_bitmap(&screen_overlay);
        ui_tick_reset();
        pass_callback = nullptr;
        fe_host = frontend_host_defaults();
        fake = nullptr;
        current = nullptr;
        g_renderer = saved_renderer_;
        papi = saved_papi_;
        papi_debug_log_on = saved_papi_log_;
        renderer.reset();
        AdapterList::Clear();
        ResCloseAll();
        for (int& h : archive_handles) h = 0;
        ASSERT_EQ(chdir(cwd_), 0);
    }
    // Reads the back buffer into `pixels` when asked for.
    void capture()
    {
        if (!want_capture) return;
        want_capture = false;
        read_back(captured);
    }
    void read_back(std::vector<Color>& out)
    {
        renderer->FlushText();
        Surface* back = nullptr;
        ASSERT_EQ(renderer->device->get_back_buffer(0, 0, &back), ok);
        out.clear();
        ASSERT_EQ(renderer->device->read_back(back, out), ok);
        back->release();
        ASSERT_EQ(out.size(), size_t(W * H));
    }
    static Color at(const std::vector<Color>& p, int x, int y) { return p[size_t(y) * W + size_t(x)] | 0xFF000000u; }

    std::unique_ptr<D3DDisplayDevice> renderer;
    FakeInput input;
    PlayerAssets assets;
    bool want_capture = false;
    std::vector<Color> captured;

private:
    char cwd_[4096] = {};
    D3DDisplayDevice* saved_renderer_ = nullptr;
    PlayerAssets* saved_papi_ = nullptr;
    bool saved_papi_log_ = true;
};

}  // namespace fetest
