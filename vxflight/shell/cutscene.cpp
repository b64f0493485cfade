// The cutscene player: a hidden window that takes the video window's
// messages, one media graph, and the loop that pumps both until the clip
// has ended. Playback ends on completion as the clip's own end, and also
// when the player closes the video window, when the graph aborts on an
// error, or when the clock passes the clip's length by a generous margin:
// the graph may stop without a completion event, and start-up must go on.
#include "vxflight/shell/cutscene.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "host/win/clock.h"
#include "host/win/dialog.h"
#include "host/win/files.h"
#include "platform/notices.h"

using namespace hostvideo;

namespace {

// Plays one clip from start to finish on a single shared state record, g_cut. play_cutscene makes
// the window, then the graph and its interfaces, runs the clip and releases the lot. The steps
// after creation take their pointers from g_cut instead of arguments, so they need that order. The
// window procedure reads the same record and passes messages on to the video interface while one
// is held. Negative results mean failure throughout, and the step that fails reports it in a box
// before returning it.
CutsceneState g_cut;

constexpr const char* CUTSCENE_CLASS = "Cutscene Player Window";
// Large enough for the longest title: 22 characters of class name, 2 for the colon and space, 260
// of path and the terminator make 285.
constexpr int CUTSCENE_TITLE_BUFFER = 289;
constexpr uint32_t CUTSCENE_WAIT_MS = 100;

unsigned long hex(int32_t r)
{
    // The step through uint32_t stops sign extension where unsigned long has 64 bits: 0x80004005
    // prints as 80004005, not ffffffff80004005.
    return static_cast<unsigned long>(static_cast<uint32_t>(r));
}

// A clip that is missing or damaged, said once with what is wrong.
void clip_notice(const std::string& file, const std::string& why)
{
    // The reader's own text names the file when it cannot open it.
    const std::string reason = why.empty()                  ? "it is damaged"
                               : why == "cannot open " + file ? "it is missing or cannot be opened"
                                                              : why;
    const std::string text = "Clip " + file + " cannot be played: " + reason;
    // The key holds the file name alone, without the reason, so a clip that fails in two different
    // ways still counts as the same notice.
    notice_once(("clip " + file).c_str(), text.c_str());
}

// Releases one interface and empties its pointer.
void release(VideoGraph*& p)
{
    // The null test lets cutscene_graph_release run on a half-built state, when a creation step
    // failed before the later pointers were filled.
    if (p) p->release();
    p = nullptr;
}

}  // namespace

const CutsceneState& cutscene_state()
{
    return g_cut;
}

void cutscene_report_error(const char* format, ...)
{
    char text[CUTSCENE_ERROR_MAX + 1];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts a longer message at the buffer's end and still terminates it.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    message_box(nullptr, text, "PlayCutscene Error", MSGBOX_OK);
}

int cutscene_window_create(const char* path)
{
    char title[CUTSCENE_TITLE_BUFFER];
    std::snprintf(title, sizeof title, "%s: %.*s", CUTSCENE_CLASS, CUTSCENE_TITLE_PATH_MAX, path ? path : "");
    g_cut.window = VideoWindow::create(title, cutscene_window_proc);
    return g_cut.window ? 1 : 0;
}

intptr_t cutscene_window_proc(VideoWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    // Keys and clicks go no further: the clip ends on its own.
    if (g_cut.video_window) g_cut.video_window->notify_owner_message(window, message, wparam, lparam);
    return video_window_default_proc(window, message, wparam, lparam);
}

void cutscene_graph_release()
{
    // The interfaces go before the window they send messages to. Since video_window is null by the
    // time the window is destroyed, a message arriving during the destruction gets default
    // handling and is not forwarded to a released interface.
    release(g_cut.graph_builder);
    release(g_cut.media_control);
    release(g_cut.video_window);
    release(g_cut.media_event);
    g_cut.saved_drain = nullptr;
    VideoWindow::destroy(g_cut.window);
    g_cut.window = nullptr;
}

int32_t cutscene_graph_create()
{
    int32_t r = VideoGraph::create(&g_cut.graph_builder);
    if (r < 0) {
        cutscene_report_error("FAILED(hr=0x%x) in CoCreateInstance(CLSID_FilterGraph, NULL, CLSCTX_INPROC, "
                              "IID_IGraphBuilder, (void **)&pGB)\n",
                              static_cast<unsigned>(r));
        // This destroys the window as well, which is why play_cutscene returns straight away on a
        // failure here without releasing again.
        cutscene_graph_release();
        return r;
    }
    struct Step {
        VideoInterface which;
        VideoGraph** out;
        const char* message;
    };
    const Step steps[] = {
        {VideoInterface::media_control, &g_cut.media_control,
         "FAILED(hr=0x%x) in pGB->QueryInterface(IID_IMediaControl, (void **)&pMC)\n"},
        {VideoInterface::video_window, &g_cut.video_window,
         "FAILED(hr=0x%x) in pGB->QueryInterface(IID_IVideoWindow, (void **)&pVW)\n"},
        {VideoInterface::media_event, &g_cut.media_event,
         "FAILED(hr=0x%x) in pGB->QueryInterface(IID_IMediaEventEx, (void **)&pME)\n"},
    };
    // The queries run in table order and stop at the first failure. Pointers already filled are
    // then released, the rest are still null and are skipped.
    for (const Step& s : steps) {
        r = g_cut.graph_builder->query(s.which, s.out);
        if (r < 0) {
            cutscene_report_error(s.message, static_cast<unsigned>(r));
            cutscene_graph_release();
            return r;
        }
    }
    return 0;
}

int32_t cutscene_fullscreen()
{
    // Without a video interface there is nothing to switch. The 1 is not negative, so cutscene_run
    // goes on as after a success.
    if (!g_cut.video_window) return 1;
    long mode = 0;
    int32_t r = g_cut.video_window->get_full_screen_mode(&mode);
    if (r < 0) {
        cutscene_report_error("FAILED(hr=0x%x) in pVW->get_FullScreenMode(&lMode)\n", static_cast<unsigned>(r));
        return r;
    }
    if (mode != 0) return r;
    r = g_cut.video_window->get_message_drain(&g_cut.saved_drain);
    if (r < 0) {
        cutscene_report_error("FAILED(hr=0x%x) in pVW->get_MessageDrain((OAHWND *) &hDrain)\n",
                              static_cast<unsigned>(r));
        return r;
    }
    r = g_cut.video_window->set_message_drain(g_cut.window);
    if (r < 0) {
        cutscene_report_error("FAILED(hr=0x%x) in pVW->put_MessageDrain((OAHWND) g_hwndMain)\n",
                              static_cast<unsigned>(r));
        return r;
    }
    // -1 is the true value of COM automation booleans, not an error code.
    r = g_cut.video_window->put_full_screen_mode(-1);
    if (r < 0) cutscene_report_error("FAILED(hr=0x%x) in pVW->put_FullScreenMode(lMode)\n", static_cast<unsigned>(r));
    return r;
}

int32_t cutscene_run(const char* path)
{
    if (!path) return CUTSCENE_E_POINTER;
    // The cut to 259 characters comes before the path is resolved, so the resolved name may be
    // longer. The error boxes show the path as the caller gave it.
    const std::string played = std::string(path).substr(0, CUTSCENE_PATH_MAX);
    const std::string file = files_resolve(played.c_str());
    int32_t r = g_cut.graph_builder->render_file(file.c_str());
    if (r < 0) {
        clip_notice(file, g_cut.graph_builder->error());
        cutscene_report_error("Failed(0x%08lx) in RenderFile(%s)!\r\n", hex(r), path);
        return r;
    }
    r = g_cut.video_window->set_message_drain(g_cut.window);
    if (r < 0) {
        cutscene_report_error("Failed(0x%08lx) to set message drain for %s.\r\n\r\nThis sample is designed to play "
                              "videos, but the file selected has no video component.",
                              hex(r), path);
        return r;
    }
    r = cutscene_fullscreen();
    if (r < 0) {
        cutscene_report_error("Failed(%08lx) to set fullscreen!\r\n", hex(r));
        return r;
    }
    r = g_cut.media_control->pause();
    if (r < 0) {
        cutscene_report_error("Failed(%08lx) in Pause()!\r\n", hex(r));
        return r;
    }
    r = g_cut.media_control->run();
    if (r < 0) {
        cutscene_report_error("Failed(%08lx) in Run()!\r\n", hex(r));
        return r;
    }

    const ClipInfo* info = g_cut.graph_builder->clip_info();
    // A clip without length information gets the margin alone, 10 seconds. One of 30,000 ms is
    // given up after 40,000 ms.
    const uint32_t give_up_after = (info ? info->length_ms : 0) + CUTSCENE_STALL_MARGIN_MS;
    const uint32_t started = mm_time_ms();
    int32_t result = 0;
    // Kept apart from result because freeing the event's parameters overwrites result, and the
    // cause of an abort would be lost.
    int32_t abort_result = 0;
    g_cut.playing = 1;
    while (g_cut.playing) {
        bool wait = true;
        long code = 0;
        intptr_t first = 0, second = 0;
        // A timeout of 0 makes this a poll, so the loop also gets to the clock check and the
        // window's messages when no event is waiting.
        if (g_cut.media_event->get_event(&code, &first, &second, 0) != CUTSCENE_E_ABORT) {
            if (code == VIDEO_EC_COMPLETE || code == VIDEO_EC_USERABORT || code == VIDEO_EC_ERRORABORT) {
                g_cut.playing = 0;
                wait = false;
                if (code == VIDEO_EC_ERRORABORT) {
                    const auto failure = static_cast<int32_t>(first);
                    // The first parameter of an error abort carries the failure code. A value that
                    // is not negative would read as success to the caller, so CUTSCENE_E_FAIL
                    // takes its place.
                    abort_result = failure < 0 ? failure : CUTSCENE_E_FAIL;
                    clip_notice(file, g_cut.graph_builder->error());
                }
            }
            // Events that do not end the clip are freed too, since an event's parameters belong to
            // the receiver once it has been fetched.
            result = g_cut.media_event->free_event_params(code, first, second);
            if (result < 0) cutscene_report_error("Failed(%08lx) to free event params (%s)!\r\n", hex(result), path);
        }
        // The unsigned difference stays right when the millisecond clock wraps: started at
        // 0xFFFFFFF0 and now at 0x10 gives 32 ms.
        if (g_cut.playing && mm_time_ms() - started > give_up_after) {
            std::fprintf(stderr, "video: %s did not end %u ms after its length; playback stops\n", path,
                         static_cast<unsigned>(CUTSCENE_STALL_MARGIN_MS));
            g_cut.playing = 0;
            wait = false;
            abort_result = CUTSCENE_E_FAIL;
        }
        // The graph plays while the loop waits.
        if (wait) g_cut.media_control->play_for(CUTSCENE_WAIT_MS);
        VideoMsg msg;
        while (g_cut.window && g_cut.window->peek_remove(&msg)) video_window_dispatch(msg);
    }
    // An abort or a stall outranks the result of the last event freed.
    return abort_result < 0 ? abort_result : result;
}

int32_t play_cutscene(const char* path)
{
    if (!path) return CUTSCENE_E_POINTER;
    if (!cutscene_window_create(path)) return CUTSCENE_E_FAIL;
    // The platform's component library needs no start-up here.
    const int32_t r = cutscene_graph_create();
    if (r < 0) return r;
    const int32_t result = cutscene_run(path);
    // Reached whether the clip played or failed, so the early returns in cutscene_run need no
    // clean-up of their own.
    cutscene_graph_release();
    return result;
}
