/*
 * Reports file trouble to stderr and the debug log, and the cases that stop a game or mission
 * loading in a message box as well. The map behind told() holds one entry per key, recording which
 * of the two outputs has carried the notice. A failed save is filed under "save " plus its display
 * path, and a later success erases that entry. The message-box notices bypass the map, so they
 * repeat.
 */
#include "vxflight/shell/notices.h"

#include <cstdio>
#include <map>
#include <string>

#include "host/win/dialog.h"
#include "host/win/files.h"
#include "vxflight/shell/vxmain.h"

namespace {

struct Told {
    bool err = false;
    bool log = false;
};

std::map<std::string, Told>& told()
{
    // Built on the first call, so a notice raised during another file's static initialisation
    // still finds the map ready.
    static std::map<std::string, Told> t;
    return t;
}

}  // namespace

void notice_once(const char* key, const char* text)
{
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
    // The key must be spelled exactly as in notice_save_failed. Erasing an absent key does
    // nothing.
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
