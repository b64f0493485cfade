// Fuzz target of a ".3DM" animation container, read into both fixed models
// through a container list of three animations.
#include "tests/fuzz/fuzz_anim_support.h"
#include "tests/fuzz/fuzz_targets.h"

FUZZ_TARGET(3dm)
{
    const std::string container(reinterpret_cast<const char*>(data), size);
    for (bool skinned : {false, true}) {
        const std::string& counted = anim_fuzz::anim_file(skinned, 4);
        anim_fuzz::play(skinned, [&](const std::string& n, std::string& out) {
            if (n == (skinned ? "fuzzskin.ini" : "fuzzanim.ini"))
                out = "[pack]\nwalk Walk\nrun Run\nidle Idle\n";
            else if (n == "pack.3DM")
                out = container;
            else if (n == "walk.3D" || n == "run.3D" || n == "idle.3D")
                out = counted;
            else
                return false;
            return true;
        });
    }
    return 0;
}
