// The models and animation files the animation fuzz targets read their
// inputs against: a plain model with a keyframed node and a skinned person.
#pragma once

#include <string>

#include "engine/models/model_animation.h"
#include "engine/models/model_instance.h"

namespace anim_fuzz {

// A list with its first pass made already: a target that plays one list on
// both models, whose sources give the files it names alike (present or not,
// the same frame counts), scans it once for both.
struct ListPass {
    const std::string& list;
    AnimationListSummary summary;
};

// A valid animation file of n frames for that model (made once).
const std::string& anim_file(bool skinned, int frames);
// Loads the model's animations from the source (from the pass when there is
// one, else the list the source gives) and poses and advances it through
// every animation, as the game would.
void load_and_play(ModelInstance& m, const char* name, const AnimationSource& source, const ListPass* pass = nullptr);
// Reads the fixed model (skinned or plain; its name is "fuzzanim.3d" or
// "fuzzskin.3d", its list "fuzzanim.ini" or "fuzzskin.ini") and loads and
// plays the source's animations on it. The model is the first read, kept
// between calls with its meshes, and its nodes and meshes are given back
// their state after each play; the replay test checks that every node's
// bytes are back and that a fresh read of fresh meshes, loaded and counted
// by the game's own calls (its list read and scanned from the source),
// plays the input alike.
void play(bool skinned, const AnimationSource& source, const ListPass* pass = nullptr);

} // namespace anim_fuzz
