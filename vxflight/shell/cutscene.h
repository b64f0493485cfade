#pragma once
// Full-screen playback of one video file before the game window exists: a
// hidden player window of its own, one media graph of host/video, a message
// loop until the clip has ended. Nothing is held between calls.

#include <cstdint>

#include "host/video/video_graph.h"

constexpr int32_t CUTSCENE_E_POINTER = static_cast<int32_t>(0x80004003u);
constexpr int32_t CUTSCENE_E_FAIL = static_cast<int32_t>(0x80004005u);
constexpr int32_t CUTSCENE_E_ABORT = static_cast<int32_t>(0x80004004u);   // no event waiting

// Longest path played (a 260-character buffer with its terminator) and the
// most of it the window title holds.
constexpr int CUTSCENE_PATH_MAX = 259;
constexpr int CUTSCENE_TITLE_PATH_MAX = 260;
constexpr int CUTSCENE_ERROR_MAX = 1023;
// How long past the clip's length playback waits for its end before it
// gives up on a clip that stopped without saying so.
constexpr uint32_t CUTSCENE_STALL_MARGIN_MS = 10000;

// The module's state, all empty between calls (tests look at it).
struct CutsceneState {
    hostvideo::VideoWindow* window = nullptr;
    hostvideo::VideoGraph* graph_builder = nullptr;
    hostvideo::VideoGraph* media_control = nullptr;
    hostvideo::VideoGraph* video_window = nullptr;
    hostvideo::VideoGraph* media_event = nullptr;
    int32_t playing = 0;
    hostvideo::VideoWindow* saved_drain = nullptr;
};
const CutsceneState& cutscene_state();

// Plays the video at a game path and returns when it has ended: 0 when it
// played to its end or the player closed it; CUTSCENE_E_POINTER for a null
// path; CUTSCENE_E_FAIL when the window cannot be made or the clip stopped
// without ending; otherwise the failing step's own result. Failures are shown
// in a "PlayCutscene Error" box first.
int32_t play_cutscene(const char* path);

// The hidden player window, titled "Cutscene Player Window: " and at most
// 260 characters of the path; 1 when it exists, 0 when it cannot be made.
int cutscene_window_create(const char* path);
intptr_t cutscene_window_proc(hostvideo::VideoWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam);
// Makes the graph and asks it for its four interfaces; 0 or the failing
// step's result (reported; everything released then, the window too).
int32_t cutscene_graph_create();
// Releases the interfaces held, then destroys the window.
void cutscene_graph_release();
int32_t cutscene_run(const char* path);
int32_t cutscene_fullscreen();
// Formats a message of at most 1,023 characters and shows it in a box.
void cutscene_report_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
