#include "host/win/video.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>

namespace {
bool g_failed = false;
}

bool host_video_init()
{
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (g_failed) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "video: SDL cannot start: %s\n", SDL_GetError());
        g_failed = true;
        return false;
    }
    // Keep the GL library loaded for the life of the process: destroying the
    // window would unload it otherwise, and whatever the drivers keep would
    // then show up as leaks of unknown modules at exit.
    SDL_GL_LoadLibrary(nullptr);
    return true;
}

bool host_display_present()
{
    if (!host_video_init()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

void host_video_pin_gl_driver()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            const char* name = info->dlpi_name;
            if (name && *name &&
                (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium") || std::strstr(name, "mesa") ||
                 std::strstr(name, "libLLVM") || std::strstr(name, "libglapi")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
