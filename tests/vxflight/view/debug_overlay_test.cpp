// The developer overlays: the frame-time counter, the three lines with and
// without the debug log, the inspector's nesting, its tracking lines and
// the person texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/win/clock.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/debug_overlay.h"
#include "vxflight/view/drawworld.h"

namespace {

// One call of the line observer. Calls are kept in order, so a test can pick a line by its
// position, as written()[1] does for the second line.
struct Written {
    std::string text;
    int x, y, colour;
};
std::vector<Written>& written()
{
    static std::vector<Written> lines;
    return lines;
}
// The clock keeps its value from one test to the next, so a test may rely only on the time it adds
// itself, not on the 1000.
uint32_t fake_now = 1000;
uint32_t fake_clock() { return fake_now; }

class DebugOverlay : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        written().clear();
        debug_overlay_line_observer = [](const char* t, int x, int y, int c) { written().push_back({t, x, y, c}); };
        // The fake clock goes in before the reset, so any time the reset reads is already the fake
        // one.
        mm_clock_inject(fake_clock);
        debug_overlay_reset();
        saved_log = DebugLog;
        saved_level = debug_level;
        saved_w = screen_width;
        saved_h = screen_height;
        screen_width = 640;
        screen_height = 480;
    }
    void TearDown() override
    {
        debug_overlay_line_observer = nullptr;
        mm_clock_inject(nullptr);
        // Closes only a file that OpenLog made, and before the old DebugLog is put back. A log
        // that was open before the test is left alone.
        if (log && log != saved_log) std::fclose(log);
        DebugLog = saved_log;
        debug_level = saved_level;
        screen_width = saved_w;
        screen_height = saved_h;
        collision_candidate_count = collision_box_count = 0;
        WorldFixture::TearDown();
    }
    void OpenLog(int level)
    {
        log = std::tmpfile();
        DebugLog = log;
        debug_level = level;
    }
    // rfind with position 0 can match only at the start of the text, so a line that merely
    // contains the prefix is left out.
    std::vector<std::string> starting(const char* prefix) const
    {
        std::vector<std::string> v;
        for (const Written& w : written())
            if (w.text.rfind(prefix, 0) == 0) v.push_back(w.text);
        return v;
    }
    std::FILE* saved_log = nullptr;
    std::FILE* log = nullptr;
    int saved_level = 0, saved_w = 0, saved_h = 0;
};

TEST_F(DebugOverlay, FramesPerSecondAreZeroUntilHalfASecondIsMeasured)
{
    for (int i = 0; i < 10; ++i) {
        debug_overlay_draw();
        fake_now += 50;
    }
    EXPECT_EQ(debug_overlay_fps(), 0.0f) << "500 ms have not yet passed";
    debug_overlay_draw();   // 500 ms: not more than 500
    EXPECT_EQ(debug_overlay_fps(), 0.0f);
    // The first draw counts as a frame: ten draws in the loop, one at 500 ms and one at 550 ms
    // make 12, and 12 * 1000 / 550 is about 21.82.
    fake_now += 50;
    debug_overlay_draw();   // 550 ms, 12 frames
    EXPECT_NEAR(debug_overlay_fps(), 12 * 1000.0f / 550.0f, 1e-3);
}

TEST_F(DebugOverlay, TheLinesWithTheLogClosedAndOpen)
{
    // 50 of 200 gives the 25% expected once the log is open. Both are set before the first draw,
    // so the figures are absent there because the log is closed and not because they are zero.
    collision_candidate_count = 200;
    collision_box_count = 50;
    offset_add = vec3d{1.5, -2.25, 0.0};
    DebugLog = nullptr;
    debug_overlay_draw();
    ASSERT_EQ(written().size(), 3u);
    EXPECT_EQ(written()[0].text.find("CD"), std::string::npos);
    EXPECT_EQ(written()[0].text.find(" LOD"), std::string::npos);
    EXPECT_EQ(written()[0].text.rfind("v1.00.11DEMO, ", 0), 0u) << written()[0].text;
    EXPECT_EQ(written()[0].x, 640);
    // Each number takes five columns with two decimals, so a minus sign does not shift the ones
    // after it.
    EXPECT_EQ(written()[1].text, "offset_add:  1.50 -2.25  0.00");
    EXPECT_EQ(written()[1].y, 20);
    EXPECT_EQ(written()[2].y, 40);

    written().clear();
    OpenLog(3);
    debug_overlay_draw();
    ASSERT_EQ(written().size(), 3u);
    EXPECT_EQ(written()[0].text.rfind("CD 25%  000200  v1.00.11DEMO", 0), 0u) << written()[0].text;
    EXPECT_NE(written()[0].text.find(" LOD "), std::string::npos);
    // Below level 3 the collision figures stay out.
    written().clear();
    // The log stays open and only the level drops, which tests the level apart from the file.
    debug_level = 2;
    debug_overlay_draw();
    EXPECT_EQ(written()[0].text.find("CD"), std::string::npos);
}

TEST_F(DebugOverlay, TheLeaderAndTargetBlocksDoNotNestFurther)
{
    dynamic* ship = add(space, DEF_CRAFT);
    dynamic* leader = add(space, DEF_CRAFT);
    dynamic* leaders_leader = add(space, DEF_CRAFT);
    ship->wing_leader = leader;
    leader->wing_leader = leaders_leader;
    object_inspector(ship, 12, "SHIP");
    int titles = 0;
    // The comparison adds 1 for each line that is exactly LEADER, so a second, nested block would
    // make the count 2.
    for (const Written& w : written()) titles += w.text == "LEADER";
    EXPECT_EQ(titles, 1) << "the leader's own leader is not written";
    // On the smallest screen that keeps it so, 171 rows: 62 v-units is 22.
    written().clear();
    screen_height = 171;
    object_inspector(ship, 0, "SHIP");
    titles = 0;
    for (const Written& w : written()) titles += w.text == "LEADER";
    EXPECT_EQ(titles, 1);
}

TEST_F(DebugOverlay, ThirteenTrackedObjectsGiveThreeLines)
{
    dynamic* ship = add(space, DEF_CRAFT);
    // The objects only borrow these groups and names. The arrays must stay in place until the
    // pointers are cleared at the end of the test.
    model_group groups[13];
    std::vector<dynamic*> tracked;
    std::string names[13];
    for (int i = 0; i < 13; ++i) {
        names[i] = "T" + std::to_string(i);
        groups[i].name = names[i].data();
    }
    for (int i = 0; i < 13; ++i) {
        dynamic* t = add(space, DEF_CRAFT);
        t->group = &groups[i];
        tracked.push_back(t);
    }
    // With gaps and one object twice.
    dynamic* list[16] = {};
    // Slots 3 and 9 stay null. T0 to T12 fill slots 0 to 14 around them, and slot 15 gets T0 a
    // second time.
    for (int i = 0, j = 0; i < 16; ++i)
        if (i != 3 && i != 9) list[i] = j < 13 ? tracked[j++] : tracked[0];
    ship->contacts = list;
    ship->contact_capacity = 16;
    object_inspector(ship, 30, "SHIP");
    const std::vector<std::string> lines = starting("Tracking: ");
    // Six names fit on a line, so 13 objects give 6, 6 and 1. The null slots take no place, and
    // the repeated T0 is written once.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Tracking: T0 T1 T2 T3 T4 T5");
    EXPECT_EQ(lines[1], "Tracking: T6 T7 T8 T9 T10 T11");
    EXPECT_EQ(lines[2], "Tracking: T12");
    // TearDown runs after the locals of this test are gone, so every pointer to them is cleared
    // here first.
    ship->contacts = nullptr;
    ship->contact_capacity = 0;
    for (dynamic* t : tracked) t->group = nullptr;
    for (model_group& g : groups) g.name = nullptr;
}

TEST_F(DebugOverlay, PersonTextsAndALongLabelStayInTheirBuffers)
{
    // Number 4 has no name although 5 to 7 have, and 8 lies past the last one. Numbers without a
    // name, negative ones included, give an empty text and not null.
    const char* motions[] = {"Stop", "Walk", "WalkLeft", "WalkRight", "", "Run", "RunBack", "Die", ""};
    for (int m = 0; m < 9; ++m) EXPECT_STREQ(person_motion_name(m), motions[m]) << m;
    EXPECT_STREQ(person_motion_name(-1), "");
    const char* postures[] = {"Stand", "Crouch", "Prone", "Jump", "Float", "Swim", "Die", "Fly", "ProneDive", ""};
    for (int p = 0; p < 10; ++p) EXPECT_STREQ(person_posture_name(p), postures[p]) << p;
    EXPECT_STREQ(person_posture_name(-3), "");
    // A pilot name longer than the inspector's buffer is cut.
    dynamic* ship = add(space, DEF_CRAFT);
    std::string pilot(3000, 'P');
    ship->pilot_name = pilot.data();
    object_inspector(ship, 30, "SHIP");
    const std::vector<std::string> lines = starting("PILOT: ");
    ASSERT_EQ(lines.size(), 1u);
    // The label takes 7 characters and leaves 1016 for the name. With the closing zero the line
    // fills 1024 bytes.
    EXPECT_EQ(lines[0].size(), 1023u);
    ship->pilot_name = nullptr;
}

}  // namespace
