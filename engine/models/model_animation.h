// A model's animation list read in its two passes, for a caller that holds
// the list and loads or counts it on more than one model. The first pass
// (the summary) depends only on the list's text and on the files the source
// gives for it, so one summary serves every model read from the same list
// and files. model_load_animations and model_count_animations
// (model_instance.h) are a read of the list, this pass and the second.
#pragma once

#include <cstdint>
#include <string>

#include "engine/models/model_instance.h"

// What the first pass finds: the list's form, the number of animations and
// their frame total (in a container's list, each listed file's frames).
struct AnimationListSummary {
    bool container = false;
    int animations = 0;
    int64_t frames = 0;
    std::string containerName; // empty: the model's own
};

AnimationListSummary model_scan_animation_list(const std::string& list, const AnimationSource& source);
// The tables the summary asks for, then the animations of the list read
// into them; the number read.
int model_load_animation_list(ModelInstance* root, const char* fileName, const std::string& list,
                              const AnimationListSummary& summary, const AnimationSource& source);
// The counts of the summary (none when there is no list: null).
void model_count_animation_list(ModelInstance* root, const AnimationListSummary* summary);
