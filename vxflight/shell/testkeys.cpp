#include "vxflight/shell/testkeys.h"

#ifndef NDEBUG
#include <cstdlib>
#include <cstring>

#include "host/win/keys.h"
#include "host/win/messages.h"
#include "platform/input.h"
#include "vxflight/shell/vxmain.h"

namespace {
bool g_posted = false;

void post_key(int scan, int vk, uint32_t message)
{
    WinMsg m;
    m.window = game_window;
    m.message = message;
    m.wparam = static_cast<uintptr_t>(vk);
    m.lparam = key_lparam(scan, false, false, message == WMSG_KEYUP, message == WMSG_KEYUP);
    msg_post(m);
}
}  // namespace

void test_keys_post()
{
    if (g_posted) return;
    g_posted = true;
    const char* script = std::getenv("TALVORN_TEST_KEYS");
    if (!script) return;
    const char* p = script;
    while (*p) {
        char* end = nullptr;
        const long code = std::strtol(p, &end, 10);
        if (end == p) break;
        if (code > 0 && code < 100) {
            // A plain key travels as the window's key messages.
            const int scan = static_cast<int>(code);
            const int vk = scan_to_vk(scan);
            post_key(scan, vk, WMSG_KEYDOWN);
            post_key(scan, vk, WMSG_KEYUP);
        } else if (code >= 100) {
            // Modifiers are read from the keys held when the press is taken,
            // which a script cannot hold: the coded press is queued whole.
            inject_key(static_cast<int32_t>(code));
        }
        p = *end == ',' ? end + 1 : end;
    }
}
#else
void test_keys_post() {}
#endif
