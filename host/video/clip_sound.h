#pragma once
// The sound track of an AVI clip, decoded whole into 16-bit frames for the
// sound layer (the player plays it beside the pictures). Only a local AVI
// file is read, through a short list of sound decoders; the decoded size is
// held to the sound layer's limit for a sample.

#include <cstdint>
#include <string>

#include "host/sound/decode.h"

namespace hostvideo {

// Decodes the first sound track of the clip at a real path: mono stays
// mono, anything with more channels becomes stereo, at the track's own rate.
// VIDEO_OK with the frames in out; VIDEO_E_END when the clip has no sound
// track; VIDEO_E_CANNOT_OPEN when the file is missing or unreadable;
// VIDEO_E_BAD_FILE when it is no readable AVI clip or its track cannot be
// decoded or passes hostsound::SOUND_MAX_SAMPLE_BYTES (the message in
// *error when given). out is left empty on any failure.
int32_t decode_clip_sound(const char* path, hostsound::DecodedSample& out, std::string* error = nullptr);

}  // namespace hostvideo
