// Fuzz target of a model's animation list (".ini"): both forms, with every
// animation file and container it may name present and valid.
#include "tests/fuzz/fuzz_anim_support.h"
#include "tests/fuzz/fuzz_targets.h"

#include "engine/models/anim_writer.h"

FUZZ_TARGET(animlist)
{
    const std::string list(reinterpret_cast<const char*>(data), size);
    static const std::string containers[2] = {
        anim_container({anim_fuzz::anim_file(false, 2), anim_fuzz::anim_file(false, 2),
                        anim_fuzz::anim_file(false, 2), anim_fuzz::anim_file(false, 2)}),
        anim_container({anim_fuzz::anim_file(true, 2), anim_fuzz::anim_file(true, 2),
                        anim_fuzz::anim_file(true, 2), anim_fuzz::anim_file(true, 2)})};
    const auto source = [&](bool skinned) -> AnimationSource {
        const std::string& file = anim_fuzz::anim_file(skinned, 2);
        const std::string& container = containers[skinned ? 1 : 0];
        return [&list, &file, &container, skinned](const std::string& n, std::string& out) {
            if (n == (skinned ? "fuzzskin.ini" : "fuzzanim.ini"))
                out = list;
            else if (n.size() > 4 && (n.compare(n.size() - 4, 4, ".3DM") == 0))
                out = container;
            else if (n.size() > 3 && n.compare(n.size() - 3, 3, ".3D") == 0)
                out = file;
            else
                return false;
            return true;
        };
    };
    const AnimationSource sources[2] = {source(false), source(true)};
    // Both models' sources give the same files (the files of two frames
    // each): the list's first pass is the same for both, made once. The
    // replay test checks it against each model's own read of the list.
    const anim_fuzz::ListPass pass{list, model_scan_animation_list(list, sources[0])};
    for (bool skinned : {false, true})
        anim_fuzz::play(skinned, sources[skinned ? 1 : 0], &pass);
    return 0;
}
