#pragma once
// The front end without a window: a renderer that records what the screens
// draw (textures by name and size, blits, texts, lines), a fake clock that
// moves only when the screens sleep, scripted mouse states (one per pass)
// and keys, and a player asset object. Every test starts from an empty
// framework: no hotspots, no focus, the tick and the menu lock fresh.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "frontend/dispatcher.h"
#include "frontend/fehost.h"
#include "frontend/hotspot.h"
#include "frontend/logistix.h"
#include "frontend/screenloop.h"
#include "frontend/texts.h"
#include "player_assets/papi.h"
#include "vxflight/shell/mainloop.h"

namespace fetest {

class RecordingRenderer : public D3DDisplayDevice {
public:
    struct Texture {
        std::string name;
        int width = 0, height = 0;
        uint32_t flags = 0;
    };
    struct Blit {
        int id, dst_x, dst_y, src_x, src_y, w, h;
        uint32_t key;
        int to = -1;   // the target texture, -1 the back buffer
    };
    struct Text {
        std::string text;
        int x, y;
        uint32_t colour;
        int halign;
    };
    struct Line {
        float x1, y1, x2, y2;
        uint32_t colour;
    };

    // Pictures that "exist": name -> (width, height).
    std::map<std::string, std::pair<int, int>> files;
    std::map<int, Texture> live;
    std::vector<std::string> loaded;
    std::vector<int> freed;
    std::vector<Blit> blits;
    std::vector<Text> texts;
    std::vector<Line> lines;
    std::vector<std::string> screenshots;
    int clears = 0;
    int begin_scenes = 0, end_scenes = 0;
    bool scene_open = false;   // a scene someone else began
    int next_id = 100;

    // Every picture "exists", at 320 x 330, when set.
    bool any_file = false;

    int LoadTexture(const char* file, int, uint32_t flags, int, int) override
    {
        auto f = files.find(file ? file : "");
        if (f == files.end() && any_file) f = files.insert({file ? file : "", {320, 330}}).first;
        if (f == files.end()) return -1;
        loaded.push_back(f->first);
        live[next_id] = {f->first, f->second.first, f->second.second, flags};
        return next_id++;
    }
    int CreateTexture(int w, int h, const char* name, int, uint32_t flags) override
    {
        live[next_id] = {name ? name : "", w, h, flags};
        return next_id++;
    }
    int CloneTexture(int id) override
    {
        auto t = live.find(id);
        if (t == live.end()) return -1;
        live[next_id] = t->second;
        return next_id++;
    }
    void FreeTexture(int id) override
    {
        freed.push_back(id);
        live.erase(id);
    }
    int GetTextureWidth(int id) override { return live.count(id) ? live[id].width : 0; }
    int GetTextureHeight(int id) override { return live.count(id) ? live[id].height : 0; }
    void BlitTexture(int id, int dx, int dy, int sx, int sy, int w, int h, uint32_t key) override
    {
        blits.push_back({id, dx, dy, sx, sy, w, h, key, -1});
    }
    void BlitTextureToTexture(int dst, int src, int dx, int dy, int sx, int sy, int w, int h, uint32_t key) override
    {
        blits.push_back({src, dx, dy, sx, sy, w, h, key, dst});
    }
    void DrawTextString(const char* text, int x, int y, uint32_t colour, int halign, int, const gpu::Rect*,
                        uint32_t) override
    {
        texts.push_back({text, x, y, colour, halign});
    }
    // A fixed-pitch font: 6 pixels a character, 12 high.
    int GetTextWidth(const char* text, int) override { return 6 * int(std::strlen(text)); }
    int GetTextHeight(const char*, int) override { return 12; }
    void DrawLine2D(float x1, float y1, float x2, float y2, uint32_t colour) override
    {
        lines.push_back({x1, y1, x2, y2, colour});
    }
    int SaveScreenshot(const char* file) override
    {
        screenshots.push_back(file);
        return 0;
    }
    gpu::Result Clear(int) override
    {
        ++clears;
        return gpu::ok;
    }
    int BeginScene() override { return ++begin_scenes; }
    bool IsInScene() override { return scene_open || begin_scenes > end_scenes; }
    void EndScene() override { ++end_scenes; }
    void SelectFont(int) override {}
    void FlushText() override {}

    // The texts drawn since the last forget, in order.
    std::vector<std::string> text_list() const
    {
        std::vector<std::string> out;
        for (const Text& t : texts) out.push_back(t.text);
        return out;
    }
    const Text* find_text(const std::string& text) const
    {
        for (const Text& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    void forget()
    {
        blits.clear();
        texts.clear();
        lines.clear();
    }
};

// One pass's mouse: the pointer in front-end pixels and the button word.
struct MouseState {
    int x = 0, y = 0, buttons = 0;
};

struct FakeInput {
    uint32_t now = 1000;          // the multimedia clock
    uint32_t ms_per_sleep = 20;   // how far a sleep moves the clock
    uint32_t ms_per_read = 1;     // how far each clock reading moves it
    MouseState mouse;
    std::deque<MouseState> script;   // the next passes' mouse, one per sleep
    std::set<int> keys;
    std::deque<uint32_t> chars;
    std::deque<int> actions;
    // What the input devices report at each binding poll ("" nothing); once
    // the script is used up, nothing.
    std::deque<std::string> bindings;
    int binding_polls = 0;
    std::vector<std::string> sounds;
    int presents = 0;
    int game_steps = 0;
    int sleeps = 0;
    std::string fatal_text;
    int fatal_code = 0;
    int fatal_calls = 0;
    bool closing = false;   // the window was asked to close
};
inline FakeInput* fake = nullptr;

// The pointer of each coming pass of the screen loop, for a test that holds
// a key: the loop then asks for a hot-key action once a pass, which moves
// the pointer on; when none are left the flight key (15) ends the screen.
// Waits inside a page (animations, reveals) leave them alone.
inline std::deque<MouseState> passes;
inline int next_pass()
{
    if (passes.empty()) return 15;
    fake->mouse = passes.front();
    passes.pop_front();
    return 0;
}

inline FrontendHost fake_host()
{
    FrontendHost h;
    h.time_ms = [] {
        fake->now += fake->ms_per_read;
        return fake->now;
    };
    h.clock = [] { return int(fake->now); };
    h.sleep_ms = [](uint32_t ms) {
        ++fake->sleeps;
        fake->now += ms == 20 ? fake->ms_per_sleep : ms;
        if (!fake->script.empty()) {
            fake->mouse = fake->script.front();
            fake->script.pop_front();
        }
    };
    h.present = [] { ++fake->presents; };
    h.pump = [] {};
    h.window_active = [] { return true; };
    h.cursor = [](int* x, int* y) {
        *x = fake->mouse.x;
        *y = fake->mouse.y;
    };
    h.buttons = [] { return fake->mouse.buttons; };
    h.key_down = [](int vk) { return fake->keys.count(vk) > 0; };
    h.next_char = [] {
        if (fake->chars.empty()) return uint32_t(0);
        const uint32_t c = fake->chars.front();
        fake->chars.pop_front();
        return c;
    };
    h.flush_chars = [] { fake->chars.clear(); };
    h.next_action = [] {
        if (fake->actions.empty()) return 0;
        const int a = fake->actions.front();
        fake->actions.pop_front();
        return a;
    };
    h.button_binding = [](char* out, size_t size) -> const char* {
        ++fake->binding_polls;
        if (fake->bindings.empty()) return nullptr;
        const std::string text = fake->bindings.front();
        fake->bindings.pop_front();
        if (text.empty()) return nullptr;
        std::snprintf(out, size, "%s", text.c_str());
        return out;
    };
    h.play = [](const char* wav, float) { fake->sounds.push_back(wav); };
    h.game_step = [] { ++fake->game_steps; };
    h.window_closing = [] { return fake->closing; };
    h.fatal_exit = [](const char* text, int code) {
        fake->fatal_text = text;
        fake->fatal_code = code;
        ++fake->fatal_calls;
    };
    return h;
}

class Frontend : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_renderer_ = g_renderer;
        saved_papi_ = papi;
        saved_screen_ = active_screen;
        saved_step_ = game_step_ms;
        g_renderer = &renderer;
        fake = &input;
        fe_host = fake_host();
        papi = &assets;
        active_screen = SCREEN_LOGISTIX;
        game_step_ms = GAME_STEP_MS;
        reset_framework();
        // The shared pictures as the dispatcher loads them.
        renderer.files = {{"menu-tl.bmp", {8, 8}}, {"menu-tr.bmp", {8, 8}}, {"menu-bl.bmp", {8, 8}},
                          {"menu-br.bmp", {8, 8}}, {"thebox.bmp", {320, 200}}, {"locbak.bmp", {640, 480}}};
        for (int row = 0; row < 6; ++row)
            for (int state = 0; state < 2; ++state)
                renderer.files["ar" + std::to_string(row) + std::to_string(state) + ".bmp"] = {16, 16};
        for (int i = 0; i < 12; ++i) renderer.files["imenu" + std::to_string(i) + ".bmp"] = {155, 11 + 19 * 8 + 4};
    }
    void TearDown() override
    {
        reset_framework();
        fe_host = frontend_host_defaults();
        fake = nullptr;
        g_renderer = saved_renderer_;
        papi = saved_papi_;
        active_screen = saved_screen_;
        game_step_ms = saved_step_;
    }
    static void reset_framework()
    {
        clear_hotspots(0, true);
        focused_entry = nullptr;
        ui_tick_reset();
        screen_menu_lock(0);
        pass_callback = nullptr;
        step_callback = nullptr;
        flash_text_erase(true, false);
        for (BitmapHandle& h : corner_pictures) h = BitmapHandle{};
        for (BitmapHandle& h : menu_pictures) h = BitmapHandle{};
        for (auto& row : arrow_pictures)
            for (BitmapHandle& h : row) h = BitmapHandle{};
        screen_background = BitmapHandle{};
        screen_overlay = BitmapHandle{};
        text_colour = 0xFFFFFFFFu;
        text_background = 0;
    }
    // Runs passes of the loop until it answers; at most `limit` passes.
    int run_passes(int limit, int options = 0)
    {
        for (int i = 0; i < limit; ++i) {
            const int r = screen_loop(options | SCREEN_LOOP_ONE_PASS);
            if (r != -1) return r;
        }
        return -1;
    }
    void load_shared_pictures() { Initialize_System(); }

    RecordingRenderer renderer;
    FakeInput input;
    PlayerAssets assets;

private:
    D3DDisplayDevice* saved_renderer_ = nullptr;
    PlayerAssets* saved_papi_ = nullptr;
    int16_t saved_screen_ = 0;
    int32_t saved_step_ = 0;
};

}  // namespace fetest
