// Loaded into the game by bench_startup_exec (LD_PRELOAD): the game's frames
// go out through SDL_GL_SwapWindow, which this takes first. To the file
// descriptor TALVORN_PRESENT_FD names it writes the monotonic clock in
// nanoseconds, one line each: "loaded T" once the program and its libraries
// are loaded (this library's constructor runs after every relocation), then
// "present T" after each present; the present numbered TALVORN_PRESENT_STOP
// (from 1) ends the program there.
#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

struct SDL_Window;

namespace {

int g_presents = 0;

long long now_ns()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void mark(const char* what, long long t)
{
    const char* fd_text = std::getenv("TALVORN_PRESENT_FD");
    if (!fd_text)
        return;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "%s %lld\n", what, t);
    if (n > 0 && write(std::atoi(fd_text), line, static_cast<size_t>(n)) < 0)
        _exit(71);
}

__attribute__((constructor)) void loaded() { mark("loaded", now_ns()); }

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (next)
        next(window);
    mark("present", now_ns());
    const char* stop_text = std::getenv("TALVORN_PRESENT_STOP");
    ++g_presents;
    if (stop_text && g_presents >= std::atoi(stop_text))
        _exit(0);
}
