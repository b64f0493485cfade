// Fuzz target of the explosion definitions "zkxpl.ini": the bytes as the
// definitions stream, a section (the first header the bytes hold, and one
// fixed name) read into a small model with a body part, then the break-up
// and the hardpoint effects run over the hardpoints made.
#include "tests/fuzz/fuzz_targets.h"

#include <sstream>
#include <string>

#include "engine/models/model_instance.h"
#include "engine/models/model_writer.h"

namespace {

const std::string& small_model()
{
    static const std::string bytes = [] {
        ModelSpec spec;
        std::string error;
        model_parse_text("node hull { material { colour 1 1 1 } box 0 0 0 4 2 8 0"
                         " node body_wing { at 5 0 0 material { colour 1 1 1 } box 0 0 0 4 1 3 0 } }",
                         spec, error);
        return model_write(spec);
    }();
    return bytes;
}

}  // namespace

FUZZ_TARGET(zkxpl)
{
    const std::string& file = small_model();
    ModelInstance model;
    ModelStream bytes(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    model.ReadModel(bytes, "fuzz.3D", nullptr, 0);
    model.UpdateTransforms(0.0f);

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string section = "fighter.xpl";
    const size_t open = text.find('[');
    const size_t close = open == std::string::npos ? open : text.find(']', open);
    if (close != std::string::npos && close - open <= 64) section = text.substr(open + 1, close - open - 1);
    std::istringstream in(text);
    model.LoadEffectSection(in, section, true);
    model.LoadEffectSection(in, "fighter.xpl", false);

    model.StartBreakup();
    for (int i = 0; i < 4; ++i) {
        model.UpdateHardpointEffects(uint8_t(i & 1));
        model.UpdateBreakup(2500);
        Matrix4 m;
        if (model.childCount > 0 && model.children[0]) model.children[0]->ApplyBreakupMotion(m);
    }
    model.Reset();
    model.DropExplosionHardpoints();
    return 0;
}
