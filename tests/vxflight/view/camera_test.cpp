// The view setters and the camera step: the views by craft kind and the HUD
// toggle, the external camera modes and their cycle, the external anchor,
// the eye of a craft and of a person, the render origin's jump, the flash.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "vxflight/view/camera.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/horizon.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxmain.h"

namespace {

// Fixture for the camera code, whose state is global. It borrows the first fighter slot as the
// controlled craft and puts it in region `space` at (100, 200, 300) with radius 10 and no
// rotation, so that forward is +x and up is +z. The expected numbers in the tests build on this
// placement. Everything borrowed is saved in SetUp and put back in TearDown.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The view rotations read the sine table, so it is filled before a test turns anything.
        sine_table_init();
        saved_player_ = player_object;
        saved_w_ = screen_width;
        saved_h_ = screen_height;
        screen_width = 640;
        screen_height = 480;
        region_clear(&space);
        region_clear(&other);
        slot = &craft_slots[SLOT_FIRST_FIGHTER];
        // Copied before the first write to the slot, so that TearDown can give back its earlier
        // contents.
        saved_slot_ = *slot;
        // No kind is set yet; a test picks one with kind(), and without one set_cockpit_view()
        // leaves the view alone.
        for (uint8_t& k : slot->kind_flags) k = 0;
        slot->region_ptr = &space;
        slot->radius = 10.0f;
        slot->def = &def;
        slot->model = nullptr;
        slot->target = nullptr;
        slot->position = vec3d{100.0, 200.0, 300.0};
        xform3d_reset(&slot->orientation);
        slot->orientation.position = slot->position;
        player_object = slot;
        reset_camera();
    }
    void TearDown() override
    {
        // The slot's def and region_ptr point at members of this fixture, so the slot must be
        // restored before the fixture is destroyed.
        slot->model = nullptr;
        *slot = saved_slot_;
        saved_slot_.model = nullptr;  // the slot keeps it
        player_object = saved_player_;
        screen_width = saved_w_;
        screen_height = saved_h_;
        // Tests leave watched_object and the region globals pointing at their own locals or at
        // fixture members; resetting here keeps those pointers from reaching the next test.
        reset_camera();
    }
    static void reset_camera()
    {
        // -1 is none of the view numbers, so a first press of the front view selects it instead of
        // toggling the HUD.
        view_state = -1;
        external_view_on = 0;
        camera_mode = 1;
        watched_object = nullptr;
        watched_region = nullptr;
        viewed_region = nullptr;
        hud_hidden = false;
        debug_overlay_on = false;
        external_yaw = external_pitch = external_roll = 0;
        external_distance = 0.0f;
        vec3d_zero(&render_origin);
        vec3d_zero(&offset_add);
        vec3d_zero(&external_anchor);
        xform3d_reset(&camera_transform);
        zoom_factor = 1.0f;
    }
    // Makes the craft exactly one kind: the other flags are cleared first, so calls do not add up.
    void kind(int flag)
    {
        for (uint8_t& k : slot->kind_flags) k = 0;
        slot->kind_flags[flag] = 1;
    }
    // The eye in world space: the camera-space origin carried back. The
    // turned rotations come from the sine table and are not quite
    // orthonormal, so this is near the eye, not at it.
    vec3d eye() const
    {
        vec3d back, e;
        // in_view() computes v = R * (p - render_origin) + t. Setting v to zero and solving for p
        // gives p = render_origin - transpose(R) * t, with the transpose standing in for the
        // inverse.
        mat3f_transform_transposed(&back, &camera_transform.position, &camera_transform.rotation);
        vec3d_sub(&e, &render_origin, &back);
        return e;
    }
    // The world point lands on the camera-space origin: it is the eye.
    void expect_eye_at(vec3d p, const char* what) const
    {
        // Goes forward from world to camera space and needs no inverse, which is why it can hold
        // 1e-4 where eye() is compared more loosely.
        const vec3d v = in_view(p);
        EXPECT_NEAR(v.x, 0.0, 1e-4) << what;
        EXPECT_NEAR(v.y, 0.0, 1e-4) << what;
        EXPECT_NEAR(v.z, 0.0, 1e-4) << what;
    }
    // A world point in camera space.
    vec3d in_view(vec3d p) const
    {
        vec3d d, v;
        // camera_transform is relative to the render origin, not to the world's zero, so the
        // origin comes off before the rotation.
        vec3d_sub(&d, &p, &render_origin);
        mat3f_transform(&v, &d, &camera_transform.rotation);
        vec3d_add_to(&v, &camera_transform.position);
        return v;
    }

    // `space` holds the craft; `other` is a second region that tells whether camera_step() returns
    // the craft's region or another one.
    region space{}, other{};
    object_def def{};
    craft_slot* slot = nullptr;

private:
    craft_slot saved_slot_;
    dynamic* saved_player_ = nullptr;
    int saved_w_ = 0, saved_h_ = 0;
};

}  // namespace

// A cockpit view number is the base of the craft kind plus an offset for the direction, with six
// views to a kind.
TEST_F(CameraTest, CockpitViewsFollowTheControlledKindAndTheFrontViewAgainTogglesTheHud)
{
    struct Kind {
        int flag, base;
    };
    const Kind kinds[] = {{KIND_FLAG_COMMAND_CRAFT, 0}, {KIND_FLAG_FIGHTER, 6}, {KIND_FLAG_SHUTTLE, 12},
                          {KIND_FLAG_OTHER_CRAFT, 18}, {KIND_FLAG_ON_FOOT, 24}};
    // Entry 0 is a filler, as directions start at 1. A fighter looking in direction 4 gets 6 +
    // offsets[4] = 6 + 1 = 7, the number expected again at the end of this test.
    const int offsets[7] = {0, 0, 2, 3, 1, 4, 5};  // by direction 1..6
    for (const Kind& k : kinds) {
        kind(k.flag);
        for (int d = 1; d <= 6; ++d) {
            view_state = -1;
            set_cockpit_view(d);
            // The one exception to base plus offset: kind 18 in direction 2 gives 30 rather than
            // 20. 30 lies just past the five blocks of six (0 to 29) and before the external view,
            // 31.
            const int expected = (k.base == 18 && d == 2) ? 30 : k.base + offsets[d];
            EXPECT_EQ(view_state, expected) << "base " << k.base << " direction " << d;
        }
    }
    kind(KIND_FLAG_COMMAND_CRAFT);
    // Starts away from the front view, so the first press only changes the view and the second one
    // toggles the HUD.
    view_state = 3;
    set_cockpit_view(1);
    EXPECT_EQ(view_state, 0);
    EXPECT_FALSE(hud_hidden);
    set_cockpit_view(1);
    EXPECT_EQ(view_state, 0) << "the front view pressed twice stays";
    EXPECT_TRUE(hud_hidden);
    set_cockpit_view(1);
    EXPECT_FALSE(hud_hidden);

    set_cockpit_view(7);
    EXPECT_EQ(view_state, 0) << "a direction outside 1..6 keeps the view";
    for (uint8_t& f : slot->kind_flags) f = 0;
    set_cockpit_view(3);
    EXPECT_EQ(view_state, 0) << "without a kind flag the view stays";

    kind(KIND_FLAG_FIGHTER);
    external_view_on = 1;
    watched_object = slot;
    watched_region = &other;
    // Set beforehand so that the 0 expected below must come from leaving the external camera.
    star_field_placed = 1;
    set_cockpit_view(4);
    EXPECT_EQ(view_state, 7);
    EXPECT_EQ(external_view_on, 0);
    EXPECT_EQ(watched_object, nullptr);
    EXPECT_EQ(watched_region, nullptr);
    EXPECT_EQ(star_field_placed, 0) << "leaving the external camera places the stars again";
}

TEST_F(CameraTest, TheModeCycleStepsOnlyInTheExternalCamera)
{
    struct Case {
        int view, from, to;
    };
    // In view 31 the modes run 1, 5, 2, 6 and back to 1, and the modes outside that ring enter it
    // at 1. In view 0 modes 1, 2, 5 and 6 stay, while 3 and 4 still fall back to 1.
    const Case cases[] = {
        {31, 1, 5}, {31, 5, 2}, {31, 2, 6}, {31, 6, 1}, {31, 3, 1}, {31, 4, 1}, {31, 7, 1},
        {0, 1, 1},  {0, 2, 2},  {0, 5, 5},  {0, 6, 6},  {0, 3, 1},  {0, 4, 1},
    };
    for (const Case& c : cases) {
        view_state = c.view;
        camera_mode = c.from;
        // 8 is not a mode of its own here but the request to step the cycle.
        view_transition_update(8);
        EXPECT_EQ(camera_mode, c.to) << "view " << c.view << " from " << c.from;
    }
    view_state = 0;
    view_transition_update(4);
    EXPECT_EQ(camera_mode, 4) << "any other mode is set as it is";
}

TEST_F(CameraTest, TheExternalAnchorLiesFourRadiiBehindTheCraftAndAbove)
{
    // With radius 10 the anchor is 40 units away. At 5.625 degrees of elevation that is about 39.8
    // behind and 3.9 up, and the small turn moves it about 0.06 sideways.
    kind(KIND_FLAG_FIGHTER);
    set_external_view(0, 1, 2.0f);
    EXPECT_EQ(view_state, 31);
    EXPECT_EQ(external_view_on, 1);
    EXPECT_EQ(camera_mode, 1);
    EXPECT_EQ(watched_object, slot);
    EXPECT_FLOAT_EQ(external_distance, 2.0f);
    // The sine table gives the angles to a table step (about 0.18 degrees).
    vec3d d;
    vec3d_sub(&d, &external_anchor, &slot->position);
    EXPECT_NEAR(vec3d_length(&d), 40.0, 0.02);
    EXPECT_LT(d.x, -39.0) << "behind";
    EXPECT_NEAR(d.z, 40.0 * std::sin(5.625 * M_PI / 180.0), 0.15) << "5.625 degrees above the forward axis";
    EXPECT_NEAR(std::fabs(d.y), 40.0 * std::cos(5.625 * M_PI / 180.0) * std::sin(0.087890625 * M_PI / 180.0), 0.005)
        << "turned 0.088 degrees about the up axis";

    // A nonzero roll, so that a call that resets it can be told from one that leaves it.
    external_roll = 0x1234;
    set_external_view(4, 2, 2.0f);
    // A full turn is 2^32, so 0xC4000000 is 196/256 of a turn: 275.625 degrees, or 84.375 degrees
    // the other way.
    EXPECT_EQ(external_pitch, 0xC4000000u) << "from above";
    EXPECT_EQ(external_roll, 0x1234u) << "only kind 5 resets the roll";
    EXPECT_EQ(camera_mode, 2);

    // Differs from the mode 3 passed below, so an accepted call would show. watched_object does
    // end up null, so it is the mode that is left alone.
    camera_mode = 1;
    player_object = nullptr;
    set_external_view(5, 3, 2.0f);
    EXPECT_EQ(camera_mode, 1) << "kind 5 without a target changes nothing";
    EXPECT_EQ(watched_object, nullptr);
    player_object = slot;

    dynamic target;
    target.radius = 3.0f;
    slot->target = &target;
    external_roll = 0x1234;
    set_external_view(5, 3, 2.0f);
    EXPECT_EQ(watched_object, &target) << "an identified target is watched";
    EXPECT_EQ(external_roll, 0u);
    EXPECT_EQ(camera_mode, 3);
    // `target` dies at the end of the test body, before TearDown restores the slot, so the slot
    // lets go of it here.
    slot->target = nullptr;
}

TEST_F(CameraTest, TheEyeOfACraftAndTheFrontViewsBoresight)
{
    kind(KIND_FLAG_FIGHTER);
    // The eye point is an offset from the craft's position: (100, 200, 300) + (2, 0, 1) gives the
    // eye expected at (102, 200, 301).
    def.cockpit_point = vec3d{2.0, 0.0, 1.0};
    view_state = 6;
    ASSERT_EQ(camera_step(), &space);
    EXPECT_EQ(hud_centre_y, 240 - 20) << "the front view's HUD centre sits 20 v-units up";
    expect_eye_at(vec3d{102.0, 200.0, 301.0}, "at the definition's eye point");
    // Forward is pitched down 3.5 degrees: a point ahead lands above the centre.
    vec3d ahead = in_view(vec3d{1102.0, 200.0, 301.0});
    // The point is 1000 units ahead at eye height; pitched 3.515625 degrees its depth is 1000 *
    // cos, about 998.
    EXPECT_GT(ahead.z, 990.0);
    EXPECT_NEAR(ahead.y / ahead.z, std::tan(3.515625 * M_PI / 180.0), 0.004);
    EXPECT_NEAR(ahead.x, 0.0, 1e-3);

    view_state = 9;  // right view
    camera_step();
    vec3d right = in_view(vec3d{102.0, 200.0 + 1000.0, 301.0});
    vec3d left = in_view(vec3d{102.0, 200.0 - 1000.0, 301.0});
    // Accepts either side, so this pins the axis of the view and not its sign.
    EXPECT_TRUE(right.z > 900.0 || left.z > 900.0) << "the side view looks along the right axis";
    EXPECT_EQ(hud_centre_y, 240);

    screen_height = 768;
    view_state = 6;
    camera_step();
    // The shift scales with the screen height: 20 of 480 is 1/24, and 768 / 24 is 32.
    EXPECT_EQ(hud_centre_y, 384 - 32);
}

TEST_F(CameraTest, APersonWithoutAPovNodeSeesFromItsPostureEyeHeight)
{
    // Posture 1 gives 0.9, postures 2 and 5 give 0.5, and the other values tried give the standing
    // 1.6.
    EXPECT_DOUBLE_EQ(camera_posture_eye_height(0), 1.6);
    EXPECT_DOUBLE_EQ(camera_posture_eye_height(1), 0.9);
    EXPECT_DOUBLE_EQ(camera_posture_eye_height(2), 0.5);
    EXPECT_DOUBLE_EQ(camera_posture_eye_height(5), 0.5);
    EXPECT_DOUBLE_EQ(camera_posture_eye_height(3), 1.6);
    EXPECT_DOUBLE_EQ(camera_posture_eye_height(8), 1.6);

    kind(KIND_FLAG_ON_FOOT);
    view_state = 24;
    xform3d_reset(&slot->special_orientation);
    ASSERT_EQ(camera_step(), &space);
    expect_eye_at(vec3d{100.0, 200.0, 301.6}, "standing: 1.6 above the origin");
}

TEST_F(CameraTest, TheRenderOriginJumpsOntoAnAnchorMoreThan30000UnitsAway)
{
    kind(KIND_FLAG_FIGHTER);
    view_state = 7;
    struct Case {
        vec3d position;
        bool jumps;
    };
    // The limit is exclusive and applies to the straight distance: exactly 30000 stays, and 20000
    // on each axis jumps because its length is about 34641.
    const Case cases[] = {
        {{29999.0, 0.0, 0.0}, false},
        {{30000.0, 0.0, 0.0}, false},
        {{30001.0, 0.0, 0.0}, true},
        {{0.0, -30001.0, 0.0}, true},
        {{20000.0, 20000.0, 20000.0}, true},  // every component within, the length beyond
    };
    for (const Case& c : cases) {
        // A jump moves the origin, so each case starts again from zero; otherwise its distance
        // would be measured from the last craft position.
        vec3d_zero(&render_origin);
        slot->position = c.position;
        slot->orientation.position = c.position;
        camera_step();
        if (c.jumps) {
            EXPECT_DOUBLE_EQ(render_origin.x, c.position.x);
            EXPECT_DOUBLE_EQ(render_origin.y, c.position.y);
            EXPECT_DOUBLE_EQ(render_origin.z, c.position.z);
            // Holds because the definition's eye point is zero in this test, which puts the eye
            // right on the craft's position.
            EXPECT_NEAR(vec3d_length(&camera_transform.position), 0.0, 1e-3) << "the eye at the new origin";
        } else {
            EXPECT_DOUBLE_EQ(render_origin.x, 0.0);
        }
        expect_eye_at(c.position, "the eye is where it was, whatever the origin");
    }
}

TEST_F(CameraTest, TheExternalCameraModesPlaceTheEye)
{
    kind(KIND_FLAG_FIGHTER);
    set_external_view(3, 1, 2.0f);  // in front, looking back at the craft
    ASSERT_EQ(camera_step(), &space);
    vec3d e = eye();
    EXPECT_NEAR(e.x, 100.0 + 40.0 * std::cos(5.625 * M_PI / 180.0), 0.15) << "LOCKED, kind 3: in front";
    vec3d centre = in_view(slot->position);
    EXPECT_NEAR(centre.x, 0.0, 1e-3);
    EXPECT_NEAR(centre.y, 0.0, 1e-3);
    EXPECT_NEAR(centre.z, 40.0, 0.05) << "looking at the craft";

    // STATIC: stays at the anchor and turns towards the subject.
    camera_mode = 3;
    // Replaces the anchor that set_external_view() placed: 100 units from the craft along y, hence
    // the depth of 100 below.
    external_anchor = vec3d{100.0, 300.0, 300.0};
    camera_step();
    expect_eye_at(external_anchor, "STATIC: at the anchor");
    centre = in_view(slot->position);
    EXPECT_NEAR(centre.x, 0.0, 1e-3);
    EXPECT_NEAR(centre.z, 100.0, 1e-3);

    // SPECTATOR: in the spectator region, behind the spectator point.
    camera_mode = 4;
    external_yaw = external_pitch = external_roll = 0;
    // Here the distance is used in plain units: with all angles zero the eye is 45.72 straight
    // back along x from the spectator point.
    external_distance = 45.72f;
    spectator_point = vec3d{0.0, 0.0, 50.0};
    watched_region = &other;
    EXPECT_EQ(camera_step(), &other);
    expect_eye_at(vec3d{-45.72f, 0.0, 50.0}, "SPECTATOR: behind the point");
    camera_mode = 1;
    camera_step();
    EXPECT_EQ(watched_region, nullptr) << "other modes forget the spectator region";

    // TACTICAL: from behind the craft towards its target.
    dynamic target;
    // The tactical modes need the target in the craft's own region; moving it to `other` further
    // down brings back the LOCKED placement, 40 behind the craft at x = 60.
    target.region_ptr = &space;
    target.radius = 5.0f;
    target.position = vec3d{100.0, 1200.0, 300.0};
    target.orientation.position = target.position;
    slot->target = &target;
    camera_mode = 5;
    external_yaw = external_pitch = external_roll = 0;
    external_distance = 2.0f;
    camera_step();
    vec3d t = in_view(target.position), s = in_view(slot->position);
    EXPECT_GT(t.z, s.z) << "the target lies beyond the craft";
    EXPECT_GT(s.z, 0.0);
    camera_mode = 6;
    camera_step();
    t = in_view(target.position);
    s = in_view(slot->position);
    EXPECT_GT(s.z, t.z) << "ITACTICAL looks back from the target";
    EXPECT_GT(t.z, 0.0);
    target.region_ptr = &other;
    camera_mode = 5;
    camera_step();
    expect_eye_at(vec3d{60.0, 200.0, 300.0}, "a target elsewhere: as LOCKED");
    slot->target = nullptr;
}

// Each source of the region is tried alone: the craft's own, then the remote view, then the object
// watched by the external camera. Each override is cleared before the next step.
TEST_F(CameraTest, TheDrawnRegionComesFromTheRemoteViewOrTheWatchedObject)
{
    kind(KIND_FLAG_FIGHTER);
    view_state = 6;
    EXPECT_EQ(camera_step(), &space);
    viewed_region = &other;
    EXPECT_EQ(camera_step(), &other);
    viewed_region = nullptr;
    dynamic watched;
    watched.region_ptr = &other;
    watched.radius = 1.0f;
    external_view_on = 1;
    watched_object = &watched;
    EXPECT_EQ(camera_step(), &other);
    watched_object = nullptr;
    external_view_on = 0;
    player_object = nullptr;
    EXPECT_EQ(camera_step(), nullptr) << "no controlled object: nothing to draw";
}

TEST_F(CameraTest, FlashesAndTheDebugOffset)
{
    struct Case {
        uint32_t kind, colour;
    };
    const Case cases[] = {{0, 0xFF0000FFu}, {1, 0xFFFFFFFFu}, {2, 0x00FFFFFFu}, {3, 0xA65338FFu}};
    for (const Case& c : cases) {
        // Zeroed for each case, so the level of 500 must come from this start and not from the one
        // before.
        screen_flash_level = 0;
        screen_flash_start(c.kind);
        EXPECT_EQ(flash_colour, c.colour);
        EXPECT_EQ(screen_flash_level, 500);
    }
    screen_flash_level = 7;
    screen_flash_start(4);
    // Both level and colour must survive an unknown kind; the colour is still that of kind 3, the
    // last case of the loop.
    EXPECT_EQ(screen_flash_level, 7) << "another kind does nothing";
    EXPECT_EQ(flash_colour, 0xA65338FFu);
    screen_flash_level = 0;

    FILE* saved = DebugLog;
    DebugLog = nullptr;
    camera_debug_offset_add(1, 2, 3);
    EXPECT_DOUBLE_EQ(offset_add.x, 0.0) << "only with the debug log open";
    DebugLog = std::tmpfile();
    camera_debug_offset_add(1, 2, 3);
    camera_debug_offset_add(0.5f, 0, 0);
    // The offsets add up over calls, 1 + 0.5, and the call made with the log closed has left
    // nothing behind.
    EXPECT_DOUBLE_EQ(offset_add.x, 1.5);
    EXPECT_DOUBLE_EQ(offset_add.z, 3.0);
    std::fclose(DebugLog);
    DebugLog = saved;

    vec3d v{1, -2, 3}, n;
    vec3d_negate(&n, &v);
    EXPECT_DOUBLE_EQ(n.y, 2.0);
    mat3f m;
    mat3f_set_column(&m, 2, vec3d{7, 8, 9});
    // The matrix is stored row by row, so column 2 is at indices 2, 5 and 8.
    EXPECT_FLOAT_EQ(m[2], 7.0f);
    EXPECT_FLOAT_EQ(m[5], 8.0f);
    EXPECT_FLOAT_EQ(m[8], 9.0f);
}

TEST_F(CameraTest, TheInternalViewsWriteTheCraftsAttitude)
{
    // Inputs are 32-bit angles with 2^32 to a turn, outputs 16-bit ones with 0x10000 to a turn. A
    // quarter turn goes in as 0x40000000 and comes out as 0x4000; 0xEAAAAAAB is 30 degrees
    // backwards, and 30 degrees is 0x1555.
    struct Case {
        const char* what;
        uint32_t yaw, pitch, roll;
        int32_t heading, pitch16, bank;
    };
    // xform3d_rotate_y turns the nose down for a positive angle's sine.
    const Case cases[] = {
        {"level, north", 0, 0, 0, 0, 0, 0},
        {"nose up 30", 0, 0xEAAAAAABu, 0, 0, 0x1555, 0},
        {"heading a quarter turn", 0x40000000u, 0, 0, 0x4000, 0, 0},
        {"heading a half turn", 0x80000000u, 0, 0, 0x8000, 0, 0},
        {"banked 45", 0, 0, 0x20000000u, 0, 0, 0x2000},
    };
    for (const Case& c : cases) {
        xform3d x;
        xform3d_rotate_z(&x, c.yaw);
        xform3d_rotate_y(&x, c.pitch);
        xform3d_rotate_x(&x, c.roll);
        CraftAttitude a;
        attitude_from_orientation(&a, x.rotation);
        // Magnitudes only, so the sign is not pinned. The tolerance 0x30 is about 0.26 degrees, a
        // little more than one sine table step of about 0.18.
        EXPECT_NEAR(std::abs(a.heading), c.heading, 0x30) << c.what;
        EXPECT_NEAR(std::abs(a.pitch), c.pitch16, 0x30) << c.what;
        EXPECT_NEAR(std::abs(a.bank), c.bank, 0x30) << c.what;
    }

    // Nose straight up: only the pitch pair changes; bank and heading keep
    // the sines they had.
    CraftAttitude a;
    // Marker values: with the nose vertical the forward axis has no horizontal part to take a
    // heading from, so these must come through unchanged.
    a.bank_sin = 0x10000000;
    a.heading_sin = -0x20000000;
    const mat3f up{{0, 0, -1, 0, 1, 0, 1, 0, 0}};
    attitude_from_orientation(&a, up);
    EXPECT_NEAR(std::abs(a.pitch), 0x4000, 0x30);
    EXPECT_EQ(a.bank_sin, 0x10000000);
    EXPECT_EQ(a.heading_sin, -0x20000000);

    kind(KIND_FLAG_FIGHTER);
    view_state = 6;
    xform3d_rotate_z(&slot->orientation, 0x40000000u);
    camera_step();
    EXPECT_NEAR(std::abs(player_attitude.heading), 0x4000, 0x30) << "from the craft's orientation, not the view's";
    // The front view is itself pitched by 3.515625 degrees, which is 0x280 in these units and far
    // outside the tolerance, so a pitch near zero shows that the craft's orientation was read.
    EXPECT_NEAR(player_attitude.pitch, 0, 0x30);
}
