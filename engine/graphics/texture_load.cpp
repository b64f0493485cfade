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
