// The texture services by name, over the global renderer, and the texture
// database and purge the renderer's device cycle calls.
#include "engine/graphics/texture_load.h"

#include "engine/graphics/displaydevice.h"

// Texture requests go to the global renderer, and while there is none they answer -1, 0 or do
// nothing. The portrait check builds on the same calls: it looks for the archive member first, so
// an absent file is not loaded, then measures the texture at its own size and frees it whether or
// not it fits.
bool renderer_portrait_fits(const char* name)
{
    if (renderer_primary_archive <= 0 || !ResFindMember(renderer_primary_archive, name))
        return false;
    int id = LoadTexture(name, 0, TEXTURE_LOAD_FIRST_ARCHIVE, 0, 0);
    if (id < 0)
        return false;
    bool fits = GetTextureWidth(id) == 128 && GetTextureHeight(id) == 128;
    FreeTexture(id);
    return fits;
}

int LoadTexture(const char* file_name, int format, uint32_t load_flags, int width, int height)
{
    if (!g_renderer) return -1;
    return g_renderer->LoadTexture(file_name, format, load_flags, width, height);
}

int GetTextureWidth(int texture_id) { return g_renderer ? g_renderer->GetTextureWidth(texture_id) : 0; }

int GetTextureHeight(int texture_id) { return g_renderer ? g_renderer->GetTextureHeight(texture_id) : 0; }

void FreeTexture(int texture_id)
{
    if (g_renderer) g_renderer->FreeTexture(texture_id);
}

int CreateTexture(const char* name, int width, int height, int format, uint32_t flags)
{
    if (!g_renderer) return -1;
    // The renderer takes the size before the name, so the arguments change order here.
    return g_renderer->CreateTexture(width, height, name, format, flags);
}
