#include "engine/graphics/texture_load.h"

int renderer_primary_archive = 0;

int LoadTexture(const char* /*file_name*/, int /*format*/, uint32_t /*load_flags*/, int /*width*/,
                int /*height*/)
{
    return -1;   // no renderer object yet
}

int GetTextureWidth(int /*texture_id*/) { return 0; }

int GetTextureHeight(int /*texture_id*/) { return 0; }

void FreeTexture(int /*texture_id*/) {}

#include "engine/graphics/displaydevice.h"

namespace {
int g_next_created_texture = 1;
}

int CreateTexture(const char* /*name*/, int /*width*/, int /*height*/, int /*format*/, uint32_t /*flags*/)
{
    if (!g_renderer) return -1;
    return g_next_created_texture++;
}
