/*
 * Opens the media libraries with dlopen, looks up each function by name and stores the pointers in
 * one static table. av_library_load does this once and keeps the outcome, failure text included.
 * av() only hands out that table, whose pointers stay null until a load has succeeded.
 */
#include "host/video/av_library.h"

#include <dlfcn.h>

namespace hostvideo {

namespace {

AvLibrary& loaded_table()
{
    static AvLibrary table;
    return table;
}

}  // namespace

const char* const* av_library_names()
{
    static const char* const names[AV_LIBRARY_COUNT] = {
        "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
        "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
        "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
        "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
        "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
    };
    return names;
}

bool av_library_fill(const char* const* names, AvLibrary& table, std::string* error)
{
    void* handles[AV_LIBRARY_COUNT] = {};
    for (int i = 0; i < AV_LIBRARY_COUNT; ++i) {
        // RTLD_NOW resolves the library's own symbols here, so an unresolved one fails the load,
        // not a later call.
        handles[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            const char* why = dlerror();
            if (error)
                *error = std::string("the video libraries are not installed: ") + (why ? why : names[i]) +
                         " (scripts/deps.sh installs them)";
            return false;
        }
    }
    // Filled apart from the caller's table, which a missing function thus leaves as it was.
    AvLibrary filled;
    std::string missing;
#define HOSTVIDEO_AV_FIND(lib, name)                                                   \
    filled.name = reinterpret_cast<decltype(filled.name)>(dlsym(handles[lib], #name)); \
    if (!filled.name && missing.empty()) missing = std::string(#name) + " in " + names[lib];
    HOSTVIDEO_AV_FUNCTIONS(HOSTVIDEO_AV_FIND)
#undef HOSTVIDEO_AV_FIND
    if (!missing.empty()) {
        if (error) *error = "the video libraries lack " + missing;
        return false;
    }
    table = filled;
    return true;
}

bool av_library_load(std::string* error)
{
    static std::string failure;
    // A static's initialiser runs once, even with several threads calling; failure comes first
    // because the load writes to it.
    static const bool ok = av_library_fill(av_library_names(), loaded_table(), &failure);
    if (!ok && error) *error = failure;
    return ok;
}

const AvLibrary& av()
{
    return loaded_table();
}

}  // namespace hostvideo
