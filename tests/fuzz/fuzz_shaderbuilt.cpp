// Fuzz target of the content build's compiled programs "shaderbuilt.dat"
// (its payload, after the seal): an accepted payload is written back to the
// same bytes.
#include "tests/fuzz/fuzz_targets.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphics/built_programs.h"

FUZZ_TARGET(shaderbuilt)
{
    std::vector<BuiltProgram> programs;
    std::string error;
    if (!built_programs_read(data, size, &programs, &error)) return 0;
    const std::string again = built_programs_image(programs);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) __builtin_trap();
    return 0;
}
