#pragma once
// Full-screen playback of one video file.

#include <cstdint>

constexpr int32_t CUTSCENE_E_POINTER = static_cast<int32_t>(0x80004003u);
constexpr int32_t CUTSCENE_E_FAIL = static_cast<int32_t>(0x80004005u);

// Plays the video and returns when it has ended: 0 when it played to its
// end, negative on failure (CUTSCENE_E_POINTER for a null path). Video
// playback is not built yet: every path fails at once with CUTSCENE_E_FAIL.
int32_t play_cutscene(const char* path);
