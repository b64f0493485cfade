// The models and animation files the animation fuzz targets read their
// inputs against: a plain model with a keyframed node and a skinned person.
#pragma once

#include <memory>
#include <string>

#include "engine/models/model_instance.h"

namespace anim_fuzz {

// A freshly read model of the fixed set (skinned or plain); its name is
// "fuzzanim.3d" or "fuzzskin.3d".
std::unique_ptr<ModelInstance> model(bool skinned);
// A valid animation file of n frames for that model (made once).
const std::string& anim_file(bool skinned, int frames);
// Loads the model's animations from the source and poses and advances it
// through every animation, as the game would.
void load_and_play(ModelInstance& m, const char* name, const AnimationSource& source);

} // namespace anim_fuzz
