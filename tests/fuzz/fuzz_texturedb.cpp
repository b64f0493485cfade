// Fuzz target of the renderer's texture list "TextureDB.ini".
#include "tests/fuzz/fuzz_targets.h"

#include <map>
#include <string>

#include "engine/graphics/texturerecord.h"

int fuzz_texturedb(const uint8_t* data, size_t size)
{
    std::map<std::string, TextureDbEntry> entries;
    ParseTextureDb(reinterpret_cast<const char*>(data), size, entries);
    return 0;
}
