/*
 * Writes a message to stderr and then, when the run is interactive, shows it in an SDL box that
 * blocks until dismissed.
 */
#include "host/win/dialog.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "host/win/video.h"

bool message_boxes_interactive()
{
    const char* mark = std::getenv("TALVORN_NONINTERACTIVE");
    // A variable set to an empty string does not count as a mark.
    if (mark && *mark) return false;
    return host_display_present();
}

int message_box(WindowHandle owner, const char* text, const char* caption, unsigned flags)
{
    if (!text) text = "";
    if (!caption) caption = "";
    std::fprintf(stderr, "%s %s\n", caption, text);
    std::fflush(stderr);
    if (!message_boxes_interactive()) return MSGBOX_ANSWER_OK;
    if (owner && (flags & MSGBOX_TOPMOST)) window_raise(owner);
    const Uint32 kind = (flags & MSGBOX_ERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    SDL_ShowSimpleMessageBox(kind, caption, text, owner);
    // The answer is OK however the box was closed, or if SDL could not show it.
    return MSGBOX_ANSWER_OK;
}
