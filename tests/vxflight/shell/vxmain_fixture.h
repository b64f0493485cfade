/*
 * Gives window and frame tests a known starting state and a renderer whose calls can be compared
 * as text. Each test runs inside a temporary directory, and the same reset of the globals runs
 * before and after it, so nothing set there leaks into the next test. A test posts messages,
 * drains them through the window procedure, then checks the globals, the recorded calls or the
 * collected quit codes.
 */
#pragma once
// Shared set-up of the window-procedure and frame tests: every window and
// key global back at its start value, a renderer that records its calls.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "host/win/clock.h"
#include "host/win/files.h"
#include "host/win/keys.h"
#include "host/win/messages.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/vxmain.h"

// The overrides never call the base class, so they leave its state untouched. An entry is the
// method's name and its arguments split by spaces: Flip(3, 10, 20) records "Flip 3 10 20".
class RecordingRenderer : public D3DDisplayDevice {
public:
    std::vector<std::string> calls;

    void Flip(int texture, int x, int y) override
    {
        calls.push_back("Flip " + std::to_string(texture) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    int BeginScene() override { calls.push_back("BeginScene"); return 1; }
    void EndScene() override { calls.push_back("EndScene"); }
    int ReleaseDevice() override { calls.push_back("ReleaseDevice"); return 0; }
    bool ResetViewport() override { calls.push_back("ResetViewport"); return true; }
    bool EndRenderToTexture() override { calls.push_back("EndRenderToTexture"); return true; }
    void ReloadAllTextures() override { calls.push_back("ReloadAllTextures"); }
    void FreeTexture(int id) override { calls.push_back("FreeTexture " + std::to_string(id)); }
    int ShowMouseCursor(bool show) override
    {
        calls.push_back(show ? "ShowMouseCursor 1" : "ShowMouseCursor 0");
        return 0;
    }
    int SetMouseCursorPos(int x, int y) override
    {
        calls.push_back("SetMouseCursorPos " + std::to_string(x) + " " + std::to_string(y));
        return 0;
    }
};

class WindowGlobals : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buf[4096];
        ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
        old_cwd_ = buf;
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        reset();
    }
    void TearDown() override
    {
        // The window goes first, so that reset() also clears whatever its destruction leaves in
        // the queue and globals.
        if (game_window) window_destroy(game_window);
        reset();
        // renderer_ dies with the fixture; a pointer left here would dangle.
        g_renderer = nullptr;
        ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    }
    static void reset()
    {
        command_line_reset();
        key_ring_clear(char_ring);
        key_ring_clear(key_ring);
        shift_held = alt_held = char_suppressed = 0;
        mouse_x = mouse_y = mouse_buttons = mouse_buttons_prev = 0;
        focus_lost = 0;
        cursor_shown = 1;
        game_running = 0;
        screen_width = screen_height = 0;
        display_width = display_height = 0;
        virtual_backbuffer_texture = -1;
        virtual_backbuffer_in_use = 0;
        virtual_backbuffer_x = virtual_backbuffer_y = 0;
        last_present_ms = 0;
        frames_presented = presents_skipped = 0;
        msg_queue_clear();
        key_state_clear();
        numlock_set(false);
        mm_clock_inject(nullptr);
        clock_ms_reset();
    }

    // Sends messages to the window procedure as the pump would, without
    // ending the process on a quit message.
    static void run_queue()
    {
        WinMsg m;
        while (msg_peek_remove(&m)) {
            if (m.message == WMSG_QUIT) {
                // Keeps the low 32 bits and reads them as signed: 0xFFFFFFFF is collected as -1.
                // Messages queued behind the quit are still delivered.
                quits.push_back(static_cast<int>(static_cast<uint32_t>(m.wparam)));
                continue;
            }
            if (!msg_translate_accelerator(m)) window_proc(m.window, m.message, m.wparam, m.lparam);
        }
    }
    // Only declared here: a test program that uses it needs one definition in a source file.
    static std::vector<int> quits;

    testenv::TempDir dir_{"WindowTest"};
    std::string old_cwd_;
    // SetUp does not install it; a test must point g_renderer at it.
    RecordingRenderer renderer_;
};
