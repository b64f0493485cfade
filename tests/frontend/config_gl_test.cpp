// The Config screen on the OpenGL device with the demo pictures: every
// value of the options page is drawn in yellow beside its arrows, read back
// from the back buffer at the first present.
#include "frontend/config.h"
#include "tests/frontend/frontend_gl_fixture.h"
#include "vxflight/shell/frontlink.h"

using namespace gpu;
using fetest::FrontendGl;

namespace {

// Yellow pixels of a rectangle (edges inside).
int yellow_in(const std::vector<Color>& p, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) n += (p[size_t(y) * fetest::W + size_t(x)] | 0xFF000000u) == 0xFFFFFF00u;
    return n;
}

TEST_F(FrontendGl, EveryValueOfTheOptionsPageIsDrawn)
{
    const int16_t saved_return = return_screen;
    const int32_t saved_caller = options_caller;
    active_screen = SCREEN_CONFIG;
    return_screen = SCREEN_LOGISTIX;
    options_caller = 0;
    for (int b : {0, 0, 1}) input.script.push_back({440, 440, b});
    want_capture = true;
    config_screen();
    return_screen = saved_return;
    options_caller = saved_caller;
    ASSERT_EQ(captured.size(), size_t(fetest::W * fetest::H));
    for (int slot = 0; slot < CONFIG_OPTION_ROWS; ++slot) {
        SCOPED_TRACE(slot);
        const int top = 80 + 18 * (slot < 18 ? slot : slot - 18), left = slot < 18 ? 236 : 536;
        EXPECT_GT(yellow_in(captured, left, top, left + 30, top + 14), 5) << config_rows[slot].key;
    }
}

}  // namespace
