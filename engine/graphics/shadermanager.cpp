#include "engine/graphics/shadermanager.h"

#include <cstring>

ShaderManager* ShaderManager::Instance()
{
    static ShaderManager manager;
    return &manager;
}

void ShaderManager::SetTextureFiltering(const char* text)
{
    if (!text) text = "";
    if (std::strcmp(text, "BILINEAR") == 0 || std::strcmp(text, "TRILINEAR") == 0) filtering = 0;
    else if (std::strcmp(text, "ANISO NORMAL") == 0) filtering = 1;
    else filtering = 2;
}

void ShaderManager::Init() {}

void ShaderManager::ReleaseGlowTargets() {}

void ShaderManager::RestoreGlowTargets() {}
