/*
 * Fills a Functions table from the current context in two passes: first the required pointers,
 * where one miss makes load fail, then a walk over the extension list, which calls through those
 * fresh pointers and sets the optional members.
 */
#include "host/gpu/gl_loader.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace gpu::gl {

bool load(Functions& f)
{
    bool all = true;
// The lookup is a statement of its own, ahead of the &&, so one miss does not stop the later
// lookups.
#define TALVORN_GL_LOAD(type, name)                                                   \
    f.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));              \
    all = all && f.name != nullptr;
    TALVORN_GL_FUNCTIONS(TALVORN_GL_LOAD)
#undef TALVORN_GL_LOAD
    if (!all) return false;
    // Stays 0 if the query writes nothing, which skips the loop.
    GLint n = 0;
    f.GetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* e = reinterpret_cast<const char*>(f.GetStringi(GL_EXTENSIONS, GLuint(i)));
        if (e && (std::strcmp(e, "GL_EXT_texture_filter_anisotropic") == 0 ||
                  std::strcmp(e, "GL_ARB_texture_filter_anisotropic") == 0))
            f.anisotropy = true;
        if (e && std::strcmp(e, "GL_MESA_framebuffer_flip_y") == 0) {
            f.FramebufferParameteri =
                reinterpret_cast<PFNGLFRAMEBUFFERPARAMETERIPROC>(SDL_GL_GetProcAddress("glFramebufferParameteri"));
            // This may leave null too, and load still returns true.
            if (!f.FramebufferParameteri)
                f.FramebufferParameteri =
                    reinterpret_cast<PFNGLFRAMEBUFFERPARAMETERIPROC>(SDL_GL_GetProcAddress("glFramebufferParameteriMESA"));
        }
    }
    return true;
}

}  // namespace gpu::gl
