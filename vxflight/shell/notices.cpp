#include "vxflight/shell/notices.h"

#include <cstdio>
#include <map>
#include <string>

#include "vxflight/shell/vxmain.h"

namespace {

struct Told {
    bool err = false;
    bool log = false;
};

std::map<std::string, Told>& told()
{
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
    const std::string p = path ? path : "";
    const std::string text = "Cannot save " + p + ": " + (reason && *reason ? reason : "unknown error");
    notice_once(("save " + p).c_str(), text.c_str());
}

void notices_reset() { told().clear(); }
