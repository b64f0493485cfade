/*
 * Reports trouble to the player through message boxes, stderr and the debug log. Notices that may
 * repeat pass through notice_once, which remembers by key what was said and where; save failures
 * use the path in their key, and a successful save wipes that memory. fatal_error and alloc_failed
 * stand apart: they remember nothing, and alloc_failed can end the process.
 */
#include "platform/notices.h"

#include <cstdio>
#include <map>
#include <string>

#include "host/win/dialog.h"
#include "host/win/files.h"
#include "host/win/process.h"

int debug_level = 0;
FILE* DebugLog = nullptr;
WindowHandle game_window = nullptr;
void (*alloc_failed_shutdown)() = nullptr;

void fatal_error(const char* text)
{
    if (!text) text = "";
    window_raise(game_window);
    message_box(game_window, text, "FATAL ERROR:", MSGBOX_ERROR | MSGBOX_TOPMOST);
    if (FILE* f = files_open(FATAL_ERROR_LOG, "w+t")) {
        std::fprintf(f, "Game terminated due to FATAL error:\n%s\n", text);
        std::fclose(f);
    }
}

void alloc_failed(const char* source_file, int line)
{
    char text[512];
    // A fixed stack buffer, since there may be no memory left to build a string.
    std::snprintf(text, sizeof text, "Memory allocation failed at %s, line %d\n",
                  source_file ? source_file : "(null)", line);
    if (DebugLog) std::fputs(text, DebugLog);
    if (alloc_failed_shutdown) alloc_failed_shutdown();
    if (!source_file) return;
    fatal_error(text);
    process_exit(EXIT_OUT_OF_MEMORY);
}

namespace {

struct Told {
    bool err = false;
    bool log = false;
};

std::map<std::string, Told>& told()
{
    // Built on first use, so that a notice given while static objects are being set up finds it
    // ready.
    static std::map<std::string, Told> t;
    return t;
}

}  // namespace

void notice_once(const char* key, const char* text)
{
    // A new key gets an entry with both flags false; a null key shares the entry of the empty one.
    Told& t = told()[key ? key : ""];
    if (!t.err) {
        std::fprintf(stderr, "%s\n", text ? text : "");
        t.err = true;
    }
    if (!t.log && DebugLog) {
        std::fprintf(DebugLog, "%s\n", text ? text : "");
        t.log = true;
    }
}

void notice_save_failed(const char* path, const char* reason)
{
    const std::string p = files_display_path(path ? path : "");
    const std::string text = "Cannot save " + p + ": " + (reason && *reason ? reason : "unknown error");
    notice_once(("save " + p).c_str(), text.c_str());
}

void notice_save_succeeded(const char* path)
{
    // Must be built exactly as the key in notice_save_failed, or the old entry stays and the next
    // failure is kept quiet.
    told().erase("save " + files_display_path(path ? path : ""));
}

void notice_damaged_save(const char* path, const char* reason, const char* kept_as)
{
    std::string text = "Cannot load the saved game " + files_display_path(path ? path : "") + ": " +
                       (reason && *reason ? reason : "it is damaged") + ". ";
    if (kept_as && *kept_as)
        text += "It is kept as " + files_display_path(kept_as) + ".";
    else
        text += "It could not be kept under another name and stays where it is.";
    if (DebugLog) std::fprintf(DebugLog, "%s\n", text.c_str());
    message_box(game_window, text.c_str(), "Damaged saved game", MSGBOX_ERROR | MSGBOX_TOPMOST);
}

void notices_reset() { told().clear(); }

void notice_bad_mission(const char* text)
{
    if (DebugLog) std::fprintf(DebugLog, "%s\n", text ? text : "");
    message_box(game_window, text, "Mission not loaded", MSGBOX_ERROR | MSGBOX_TOPMOST);
}
