// The five mode flags of the flight and command state through a world save
// and a load: bits 0..4 of one byte, each flag alone, so that a writer or a
// loader that drops or moves one bit is caught. The fleet command flag (bit
// 3) is kept in its override while the world runs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/restart.h"

namespace {

class SavedModes : public demo_archive::World {
protected:
    SavedModes() : demo_archive::World("SavedModes", false) {}
    void SetUp() override
    {
        // Given back by the world's keeper, after the world has gone.
        kept_.keep(mode_flags, fleet_command_override);
        demo_archive::World::SetUp();
        if (HasFatalFailure()) return;
        restart_hooks.load_game = [] { return 0; };
        restart();
        restart_hooks = {load_game};
    }
};

TEST_F(SavedModes, EachFlagComesBackAloneFromItsBit)
{
    const char* names[MODE_FLAG_COUNT] = {"bit 0", "bit 1", "bit 2 (weapon control)", "bit 3 (fleet command)",
                                          "bit 4 (weapon control)"};
    for (int flag = 0; flag < MODE_FLAG_COUNT; ++flag) {
        SCOPED_TRACE(names[flag]);
        std::memset(mode_flags, 0, sizeof mode_flags);
        fleet_command_override = 0;
        if (flag == MODE_FLAG_FLEET_COMMAND) fleet_command_override = 1;
        else mode_flags[flag] = 1;
        const std::vector<uint8_t> image = save_world_image();

        std::memset(mode_flags, 1, sizeof mode_flags);
        fleet_command_override = 0;
        restart_flush();
        std::string error;
        ASSERT_EQ(load_world_image(image.data(), image.size(), &error), 1) << error;
        for (int other = 0; other < MODE_FLAG_COUNT; ++other) {
            const int expected = other == flag && other != MODE_FLAG_FLEET_COMMAND ? 1 : 0;
            EXPECT_EQ(mode_flags[other], expected) << "flag " << other;
        }
        EXPECT_EQ(fleet_command_override, flag == MODE_FLAG_FLEET_COMMAND ? 1 : 0);
    }
}

}  // namespace
