// Frame sequences: the frames found in the renderer's two archives, loaded
// in order until the first gap.
#include "engine/graphics/framesequence.h"

#include <cstdio>
#include <string>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "engine/graphics/texture_load.h"
#include "platform/resource.h"

namespace {

bool in_archives(const char* name)
{
    // A handle of 0 or below is passed over without a search.
    for (int handle : {renderer_primary_archive, renderer_secondary_archive})
        if (handle > 0 && ResFindMember(handle, name)) return true;
    return false;
}

std::string frame_name(const char* base, int frame, const char* extension)
{
    char name[512];
    // Frame 3 of "boom" with "tga" gives boom03.tga, and frame 100 gives boom100.tga.
    std::snprintf(name, sizeof name, "%s%2.2d.%s", base, frame, extension);
    return name;
}

}  // namespace

FrameSequenceTexture::~FrameSequenceTexture()
{
    Free();
}

int FrameSequenceTexture::Load(const char* base, int count)
{
    Free();
    if (!base) return 1;
    const char* extension = nullptr;
    // The type that frame 00 is first found under holds for the whole series, so a later frame in
    // another format counts as a gap.
    for (const char* e : {"bmp", "tga", "png"})
        if (in_archives(frame_name(base, 0, e).c_str())) {
            extension = e;
            break;
        }
    if (!extension) return 1;
    for (int i = 0; i < count; ++i) {
        const std::string name = frame_name(base, i, extension);
        // A gap still returns 0 and keeps the frames loaded so far.
        if (!in_archives(name.c_str()) || !g_renderer) return 0;
        const int id = g_renderer->LoadTexture(name.c_str(), TEXTURE_FORMAT_A8R8G8B8, 1, 0, 0);
        if (id < 0) return 0;
        ids.push_back(id);
    }
    return 0;
}

int FrameSequenceTexture::GetFrame(int frame, bool wrap) const
{
    if (ids.empty()) {
        EngineLog::Write("Trying to read uninitialized BMP!");
        return -1;
    }
    const int count = int(ids.size());
    if (frame < 0) frame = 0;
    // With 5 frames, frame 7 gives index 2 when wrapping and 4 when not.
    if (frame >= count) frame = wrap ? frame % count : count - 1;
    return ids[size_t(frame)];
}

void FrameSequenceTexture::Free()
{
    for (int id : ids) {
        // With the renderer gone its textures cannot be freed through it, and the ids are just
        // dropped.
        if (!g_renderer) break;
        g_renderer->FreeTexture(id);
    }
    ids.clear();
}
