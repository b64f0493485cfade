// Fuzz target of the renderer's texture list "TextureDB.ini".
#include "tests/fuzz/fuzz_targets.h"

#include <map>
#include <string>

#include "engine/graphics/texturerecord.h"

FUZZ_TARGET(texturedb)
{
    std::map<std::string, TextureDbEntry> entries;
    ParseTextureDb(reinterpret_cast<const char*>(data), size, entries);
    return 0;
}
