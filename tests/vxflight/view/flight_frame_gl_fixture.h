#pragma once
// The flight frame on the OpenGL device in a hidden window, drawn from the
// demo data: the player's fighter in an open-space region, a demo fighter
// ahead of it, and helpers that make the window, the device and the craft's
// model, draw a frame and read it back, and let everything go again as the
// game does. The engine's log lines are kept for the test to read.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/texture_load.h"
#include "platform/resource.h"
#include "tests/support/testenv.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/group.h"
#include "vxflight/view/horizon.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

namespace flightframe {

using namespace gpu;

constexpr int W = 160, H = 120;

// What one device drew: the frame without the craft and the frame with it.
struct Frames {
    std::vector<Color> empty, full;
};

inline size_t lit_pixels(const std::vector<Color>& v)
{
    size_t n = 0;
    for (Color c : v) n += (c & 0xFFFFFFu) != 0;
    return n;
}

inline size_t craft_pixels(const Frames& f)
{
    size_t n = 0;
    for (size_t i = 0; i < f.full.size() && i < f.empty.size(); ++i)
        n += (f.full[i] & 0xFFFFFFu) != (f.empty[i] & 0xFFFFFFu);
    return n;
}

// Pixels whose colour differs by more than a step of rounding in any channel.
inline size_t differing(const std::vector<Color>& a, const std::vector<Color>& b)
{
    size_t n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((a[i] >> s) & 0xFF) - int((b[i] >> s) & 0xFF)) > 2) {
                ++n;
                break;
            }
    return n;
}

// An ARGB word blended over black, as the back buffer shows it.
inline Color over_black(uint32_t argb)
{
    const uint32_t a = argb >> 24;
    const auto ch = [&](int shift) { return Color((argb >> shift & 255) * a / 255) << shift; };
    return ch(16) | ch(8) | ch(0);
}

// What the engine logs while a test runs.
inline std::vector<std::string>& logged()
{
    static std::vector<std::string> lines;
    return lines;
}

inline size_t still_referenced()
{
    size_t n = 0;
    for (const std::string& line : logged()) n += line.find("still referenced") != std::string::npos;
    return n;
}

class FlightFrameGl : public ::testing::Test {
protected:
    void SetUp() override
    {
        logged().clear();
        EngineLog::SetObserver([](const char* m) { logged().push_back(m); });
        saved_cwd = std::filesystem::current_path();
        std::filesystem::current_path(testenv::built_data_folder());
        ResCloseAll();
        ResClearSetup();
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
        saved_archive = renderer_primary_archive;
        renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
        ASSERT_GT(renderer_primary_archive, 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        saved_renderer = g_renderer;
        saved_w = screen_width;
        saved_h = screen_height;
        screen_width = width;
        screen_height = height;
        sine_table_init();

        region_clear(&space);
        fighter = &craft_slots[SLOT_FIRST_FIGHTER];
        saved_fighter = *fighter;
        for (uint8_t& k : fighter->kind_flags) k = 0;
        fighter->kind_flags[KIND_FLAG_FIGHTER] = 1;
        fighter->region_ptr = &space;
        fighter->def = &def;
        fighter->model = nullptr;
        fighter->group = nullptr;   // a group left by an earlier test may be gone
        fighter->weapon_def = nullptr;   // and so may a definition table
        fighter->cls = nullptr;
        fighter->presence = PRESENCE_IN_WORLD;
        xform3d_reset(&fighter->orientation);
        vec3d_zero(&fighter->position);
        fighter->next = nullptr;
        saved_player = player_object;
        player_object = fighter;
        // The world's pixels alone; a test of the cockpit shows the HUD again.
        hud_hidden = true;
        view_state = 6;
        external_view_on = 0;
        watched_object = nullptr;
        viewed_region = nullptr;
        vec3d_zero(&render_origin);
        space.objects = fighter;

        other.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
        other.presence = PRESENCE_IN_WORLD;
        other.region_ptr = &space;
        other.position = vec3d{80.0, 6.0, -16.0};
        other.orientation.position = other.position;
    }

    void TearDown() override
    {
        ReleaseAll();
        space.objects = nullptr;
        // A set-up that stopped early took no slot.
        if (fighter) {
            *fighter = saved_fighter;
            saved_fighter.model = nullptr;
            player_object = saved_player;
        }
        view_state = -1;
        hud_hidden = false;
        screen_width = saved_w;
        screen_height = saved_h;
        g_renderer = saved_renderer;
        renderer_primary_archive = saved_archive;
        ResCloseAll();
        ResClearSetup();
        std::filesystem::current_path(saved_cwd);
        EngineLog::SetObserver(nullptr);
    }

    // A hidden window and a renderer with its device on it, the current one.
    void OpenWindow()
    {
        window = SDL_CreateWindow("flight frame test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void OpenDevice()
    {
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(create_object())));
        renderer = MakeDevice();
        g_renderer = renderer.get();
        ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
        batch_streams_reset();
    }
    // The craft's model, made for the current device.
    void LoadCraft()
    {
        other.group = group_find_or_load("demo_fighter.3d");
        ASSERT_NE(other.group, nullptr);
        ASSERT_NE(other.group->model, nullptr);
        other.radius = other.group->radius;
        ASSERT_NE(dynamic_create_model(&other, 0), nullptr);
    }
    // Everything made for a device goes with it, as the game lets it go.
    void ReleaseCraft()
    {
        if (fighter) fighter->next = nullptr;
        dynamic_free_model(&other);
        while (flush_model_groups()) {
        }
    }
    void CloseDevice()
    {
        if (!renderer) return;
        batch_streams_reset();
        g2d_shutdown();
        g_renderer = nullptr;
        renderer.reset();
        AdapterList::Clear();
    }
    void CloseWindow()
    {
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
    }
    void ReleaseAll()
    {
        ReleaseCraft();
        CloseDevice();
        CloseWindow();
    }

    void Frame(std::vector<Color>& pixels)
    {
        renderer->BeginScene();
        draw_all();
        renderer->EndScene();
        ReadBack(pixels);
    }
    // The back buffer's pixels.
    void ReadBack(std::vector<Color>& pixels)
    {
        Surface* back = nullptr;
        ASSERT_EQ(renderer->device->get_back_buffer(0, 0, &back), ok);
        ASSERT_EQ(renderer->device->read_back(back, pixels), ok);
        back->release();
        ASSERT_EQ(pixels.size(), size_t(width) * height);
    }
    // One pixel of a read-back frame.
    Color at(const std::vector<Color>& p, int x, int y) const { return p[size_t(y) * width + x] & 0xFFFFFFu; }
    // Colours within a tolerance in each channel.
    static bool close(Color a, Color b, int tolerance)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > tolerance) return false;
        return true;
    }
    // A colour in the 3 x 3 about a point (2-D lines may land a pixel up and
    // left of their ends).
    bool near(const std::vector<Color>& p, int x, int y, Color c, int tolerance = 2) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (close(at(p, x + dx, y + dy), c, tolerance)) return true;
        return false;
    }
    // The frame without the craft, then with it.
    Frames Draw()
    {
        Frames f;
        fighter->next = nullptr;
        Frame(f.empty);
        fighter->next = &other;
        Frame(f.full);
        fighter->next = nullptr;
        return f;
    }

    // The renderer a test draws with (a subclass may record what it is asked).
    virtual std::unique_ptr<D3DDisplayDevice> MakeDevice() { return std::make_unique<D3DDisplayDevice>(0); }

    // The window and back-buffer size; a test may set others before SetUp.
    int width = W, height = H;
    std::filesystem::path saved_cwd;
    int saved_archive = 0, saved_w = 0, saved_h = 0;
    D3DDisplayDevice* saved_renderer = nullptr;
    dynamic* saved_player = nullptr;
    craft_slot saved_fighter{};
    craft_slot* fighter = nullptr;
    region space{};
    object_def def{};
    dynamic other;
    SDL_Window* window = nullptr;
    std::unique_ptr<D3DDisplayDevice> renderer;
};

}  // namespace flightframe
