#pragma once
// The renderer on the OpenGL device in a hidden window, for tests that read
// pixels back: one window per test program, resized for each test, and a
// renderer created on it over a fresh adapter list.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"

namespace glwin {

// The test program's hidden window, made on first use and destroyed at exit.
inline SDL_Window* hidden_window(int w, int h, const char* title)
{
    static SDL_Window* window = nullptr;
    if (!window) {
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow(title, 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        EXPECT_NE(window, nullptr) << SDL_GetError();
        std::atexit([] {
            SDL_DestroyWindow(window);
            window = nullptr;
        });
    }
    if (window) SDL_SetWindowSize(window, w, h);
    return window;
}

// A renderer on the OpenGL device of the window; null (with a test failure) when it cannot be made.
inline std::unique_ptr<D3DDisplayDevice> make_renderer(SDL_Window* window)
{
    gpu::Object* object = gpu::create_object();
    EXPECT_NE(object, nullptr);
    if (!object || !AdapterList::Build(std::make_unique<D3DObject>(object))) {
        ADD_FAILURE() << "no adapter list";
        return nullptr;
    }
    auto renderer = std::make_unique<D3DDisplayDevice>(0);
    if (renderer->InitDevice(nullptr, window) != 1) {
        ADD_FAILURE() << renderer->GetLastErrorText();
        return nullptr;
    }
    return renderer;
}

}  // namespace glwin
