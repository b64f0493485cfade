// Fuzz target of the sky colours "skybox.ini" (the colour table).
#include "tests/fuzz/fuzz_targets.h"

#include "engine/graphics/colourtable.h"

FUZZ_TARGET(skybox)
{
    ColourTable table;
    table.Parse(reinterpret_cast<const char*>(data), size);
    table.Lookup("sky_earth");
    return 0;
}
