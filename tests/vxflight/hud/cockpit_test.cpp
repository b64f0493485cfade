// The cockpit layer: view captions by view and camera mode, the view
// target's lines, the first-person zoom with its limits and sounds, the
// view monitors' mode texts, the frame skipped by the menus after a view
// change, and the heading of a nose.
#include "tests/vxflight/hud/hud_fixture.h"

#include <climits>
#include <cstring>

#include "tests/vxflight/hud/straight_projection.h"
#include "vxflight/dynamics/dyn_nav.h"
#include "vxflight/hud/radar.h"
#include "vxflight/people/dyn_fp.h"

namespace {

using hudtest::HudFixture;

// The key and sound hooks are plain function pointers without a context argument, so what they
// read and record has to be at file scope, and SetUp must empty it for each test.
std::vector<std::string> sounds;
bool keys[256];
// The range test comes first, so a code outside the table reads as not held instead of indexing
// past the array.
bool held(int code) { return code >= 0 && code < 256 && keys[code]; }
void heard(const char* name) { sounds.push_back(name); }

class Cockpit : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        saved_key = cockpit_key_held;
        saved_sound = cockpit_zoom_sound;
        cockpit_key_held = held;
        cockpit_zoom_sound = heard;
        sounds.clear();
        std::fill(std::begin(keys), std::end(keys), false);
        saved_frame = frame_ms;
        // A fixed frame of 100 ms makes the zoom predictable: it changes by 0.3 in each step, and
        // the sound timer loses 100 in each frame of zoom_frames.
        frame_ms = 100;
        mouse_wheel_delta = 0;
        papi->asset_name = "TCS Ember";
        person = &craft_slots[SLOT_ON_FOOT];
        person->fp_character = &character;
        person->person_state[0] = 0;
        person->person_state[1] = 0;
    }
    void TearDown() override
    {
        // The character is a member of this fixture while the slot is global, so the pointer goes
        // before the fixture does.
        person->fp_character = nullptr;
        cockpit_key_held = saved_key;
        cockpit_zoom_sound = saved_sound;
        frame_ms = saved_frame;
        menu_close_all();
        HudFixture::TearDown();
    }
    std::string caption()
    {
        char text[256];
        cockpit_caption(text, sizeof text);
        return text;
    }
    // Frames of the zoom step with a key held, then released.
    void zoom_frames(int key, int frames)
    {
        // The timer is counted down here, after each step, and stops at zero. The extra step after
        // the key is released lets the zoom code see it up; without that the next press would
        // count as the same one and make no sound.
        keys[key] = true;
        for (int i = 0; i < frames; ++i) {
            cockpit_zoom_step();
            zoom_sound_timer = zoom_sound_timer > frame_ms ? zoom_sound_timer - frame_ms : 0;
        }
        keys[key] = false;
        cockpit_zoom_step();
    }

    craft_slot* person = nullptr;
    FpCharacter character;
    bool (*saved_key)(int) = nullptr;
    void (*saved_sound)(const char*) = nullptr;
    int32_t saved_frame = 0;
};

TEST_F(Cockpit, InternalViewCaptionsNameTheViewAndTheCraft)
{
    const struct {
        int32_t view;
        const char* text;
    } cases[] = {
        {1, "COCKPIT_REAR_VIEW: TCS Ember"},  {25, "COCKPIT_REAR_VIEW: TCS Ember"},
        {2, "COCKPIT_LEFT_VIEW: TCS Ember"},  {30, "COCKPIT_LEFT_VIEW: TCS Ember"},
        {21, "COCKPIT_RIGHT_VIEW: TCS Ember"}, {22, "COCKPIT_UP_VIEW: TCS Ember"},
        {29, "COCKPIT_DOWN_VIEW: TCS Ember"}, {0, ""}, {6, ""}, {20, ""}, {24, ""}, {32, ""}, {33, ""},
    };
    for (const auto& c : cases) {
        view_state = c.view;
        EXPECT_EQ(caption(), c.text) << c.view;
    }
}

TEST_F(Cockpit, ExternalCaptionsByCameraModeAndViewTarget)
{
    view_state = 31;
    // Indexed by camera mode. Modes 0 and 8 lie on either side of the named ones and have no text.
    const char* modes[] = {"", "COCKPIT_VIEW_LOCKED", "COCKPIT_VIEW_FLOATING", "COCKPIT_VIEW_STATIC",
                           "COCKPIT_SPECTATOR_VIEW", "COCKPIT_VIEW_TACTICAL", "COCKPIT_VIEW_ITACTICAL",
                           "COCKPIT_THIRD_PERSON_VIEW", ""};
    for (int mode = 0; mode <= 8; ++mode) {
        camera_mode = mode;
        EXPECT_EQ(caption(), modes[mode]) << mode;
    }
    dynamic* target = add(space, DEF_CRAFT);
    // The largest possible progress, so that no identification threshold can keep the object's
    // label out of the caption.
    target->ident_progress = INT_MAX;
    target->race = 1;
    target->call_sign = strdup("Vigil");   // freed with the object
    target->order_region = -1;
    watched_object = target;
    camera_mode = 2;
    EXPECT_EQ(caption(), "COCKPIT_VIEW_FLOATING COCKPIT_VIEW_OF TER/MIL Vigil");
    // Mode 0 contributes no text, but the blank that joins the two parts stays, so the expected
    // caption begins with a space.
    camera_mode = 0;
    EXPECT_EQ(caption(), " COCKPIT_VIEW_OF TER/MIL Vigil") << "only the view-target part";
    dynamic* next = add(space, DEF_STATION);
    next->ident_progress = INT_MAX;
    next->race = 1;
    target->target = next;
    // Checked first, because the bracketed part of the caption is about this object. The station
    // has no call sign set, and its label falls back to DEF5.
    ASSERT_EQ(dynamic_next_nav_object(target), next);
    EXPECT_EQ(caption(), " COCKPIT_VIEW_OF TER/MIL Vigil(COCKPIT_VIEW_TARGET TER/MIL DEF5)");
    target->target = nullptr;
}

TEST_F(Cockpit, CaptionLinesOfTheViewTarget)
{
    view_state = 31;
    camera_mode = 1;
    dynamic* target = add(space, DEF_CRAFT);
    target->ident_progress = INT_MAX;
    // A 3-4-5 triangle, so the speed line must read exactly 5.000000.
    target->velocity = {3.0, 4.0, 0.0};
    defs[DEF_CRAFT].flags |= OBJDEF_MOVER;
    watched_object = target;
    cockpit_draw(&space, &camera_transform);
    const auto* first = recorder.find("COCKPIT_VIEW_LOCKED");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, 1);
    // The three lines stand 12 rows apart, at 444, 456 and 468, which ends the block at the bottom
    // of the 480-row screen.
    EXPECT_EQ(first->y, 444);
    EXPECT_EQ(first->colour, 0xFFFCFCFCu) << "palette 15";
    const auto* region_line = recorder.find("REGION:/NONE/NONE/NONE");
    ASSERT_NE(region_line, nullptr);
    EXPECT_EQ(region_line->y, 456);
    const auto* heading = recorder.find("HEADING: 000 SPEED 5.000000 MPS ");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->y, 468);
    target->region_ptr = &surface;
    // 30.48 metres are 100 feet, the figure expected in the line. The altitude part appears once
    // the target is in the surface region; in space the line ended after the speed.
    target->position.z = 30.48;
    recorder.drawn.clear();
    cockpit_draw(&surface, &camera_transform);
    EXPECT_NE(recorder.find("HEADING: 000 SPEED 5.000000 MPS  ALTITUDE: 100 AGL"), nullptr);
    target->region_ptr = &space;
}

TEST_F(Cockpit, HeadingOfTheNose)
{
    const struct {
        float nx, ny;
        int degrees;
    } cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {0.7071f, 0.7071f, 45}};
    for (const auto& c : cases) {
        mat3f m;
        // The nose is taken from elements 0, 3 and 6 of the matrix. Its heading is the angle from
        // x towards y, so (0, 1) gives 90 and (0, -1) gives 270 rather than -90.
        m[0] = c.nx;
        m[3] = c.ny;
        m[6] = 0;
        m[8] = 1;
        EXPECT_NEAR(cockpit_heading_degrees(m), c.degrees, 1) << c.nx << "," << c.ny;
    }
    mat3f up;
    up[6] = 1.0f;
    EXPECT_EQ(cockpit_heading_degrees(up), 0) << "a nose straight up shows 0";
}

TEST_F(Cockpit, ZoomLimitsBySelectedSlot)
{
    player_object = person;
    view_state = 24;
    const struct {
        // Slot 5 keeps its limit of 4 with the DIE on, although the DIE alone, with slot -1,
        // allows 8: the weapon's own limit comes first. Slots 10, 15 and 22 cannot zoom at all.
        int slot;
        bool die;
        float limit;
    } cases[] = {{5, false, 4}, {9, false, 4}, {23, false, 4}, {7, false, 5}, {12, false, 8}, {13, false, 6},
                 {-1, true, 8}, {5, true, 4}, {10, false, 1}, {15, false, 1}, {22, false, 1}};
    for (const auto& c : cases) {
        character.selected_slot = c.slot;
        person->person_state[0] = c.die;
        zoom_factor = 1.0f;
        // Forty steps of 0.3 would add 12, well over the 7 needed to get from 1 to the highest
        // limit, so the result is the limit and not the number of frames.
        zoom_frames(ZOOM_IN_KEY, 40);
        EXPECT_FLOAT_EQ(zoom_factor, c.limit) << "slot " << c.slot << (c.die ? " with the DIE" : "");
    }
    character.selected_slot = 10;
    person->person_state[0] = 0;
    // Set above what the slot allows, with no key held, so a single step has to bring it back.
    zoom_factor = 3.0f;
    cockpit_zoom_step();
    EXPECT_FLOAT_EQ(zoom_factor, 1.0f) << "a slot without zoom snaps back";
}

TEST_F(Cockpit, ZoomSoundsOncePerPress)
{
    player_object = person;
    character.selected_slot = 7;
    // Nothing changes at the lower limit, so there is no sound, yet the press starts the timer. It
    // is cleared by hand below, as it would otherwise silence the next press.
    zoom_frames(ZOOM_OUT_KEY, 5);
    EXPECT_TRUE(sounds.empty()) << "zooming out at 1.0";
    EXPECT_GT(zoom_sound_timer, 0) << "the timer runs all the same";
    zoom_sound_timer = 0;
    zoom_frames(ZOOM_IN_KEY, 3);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], "WEAPON_ZOOM_IN.WAV");
    // Three steps of 0.3 from 1.0. The repeated float additions are the reason for the tolerance.
    EXPECT_NEAR(zoom_factor, 1.9f, 1e-4);
    mouse_wheel_delta = 120;
    // These steps do not count the timer down, so it is still running throughout and the sound
    // stays at one while the zoom climbs to slot 7's limit of 5.
    for (int i = 0; i < 30; ++i) cockpit_zoom_step();
    mouse_wheel_delta = 0;
    EXPECT_EQ(sounds.size(), 1u) << "the wheel kept turning while the timer ran";
    EXPECT_FLOAT_EQ(zoom_factor, 5.0f);
    // A step with the wheel at rest counts as a release. The press that follows is then a new one,
    // and only the limit can explain its silence.
    cockpit_zoom_step();
    zoom_sound_timer = 0;
    zoom_frames(ZOOM_IN_KEY, 2);
    EXPECT_EQ(sounds.size(), 1u) << "zooming in at the limit";
    zoom_sound_timer = 0;
    zoom_frames(ZOOM_OUT_KEY, 2);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[1], "WEAPON_ZOOM_OUT.WAV");
    // Held by hand, because zoom_frames would release the key at its end. The zoom is at 4.4 here,
    // so there is still room to move and the missing second sound is not caused by the limit.
    keys[ZOOM_OUT_KEY] = true;
    zoom_sound_timer = 0;
    cockpit_zoom_step();
    ASSERT_EQ(sounds.size(), 3u);
    zoom_sound_timer = 0;
    cockpit_zoom_step();
    keys[ZOOM_OUT_KEY] = false;
    EXPECT_EQ(sounds.size(), 3u) << "held on past the timer: a new sound needs the key released";
}

TEST_F(Cockpit, OtherViewsResetTheZoom)
{
    player_object = person;
    character.selected_slot = 12;
    view_state = 24;
    zoom_factor = 3.0f;
    cockpit_draw(&space, &camera_transform);
    EXPECT_FLOAT_EQ(zoom_factor, 3.0f);
    EXPECT_NE(recorder.find(" X3.00 "), nullptr) << "the weapon zoom replaces the HUD";
    view_state = 25;
    // The same zoom as before, now in a view other than the first-person one: drawing the cockpit
    // is enough to reset it.
    cockpit_draw(&space, &camera_transform);
    EXPECT_FLOAT_EQ(zoom_factor, 1.0f);
}

TEST_F(Cockpit, ViewMonitorsByDieMode)
{
    player_object = person;
    view_state = 24;
    person->person_state[0] = 1;
    const char* texts[] = {" TVM ", " TVM ", " EVM ", " IVM "};
    for (int mode = 0; mode <= 3; ++mode) {
        person->person_state[1] = uint8_t(mode);
        recorder.drawn.clear();
        // Drawing switches displays on and they stay on, so they are cleared for each mode;
        // otherwise modes 2 and 3 would see what mode 1 left behind.
        for (uint8_t& on : person->display_toggles) on = 0;
        cockpit_draw(&space, &camera_transform);
        const auto* t = recorder.find(texts[mode]);
        ASSERT_NE(t, nullptr) << mode;
        EXPECT_EQ(t->x, 640 / 12);
        EXPECT_EQ(t->y, 240 - 120);
        EXPECT_NE(recorder.find(" X1.00 "), nullptr);
        // The condition covers both modes before the question mark: modes 2 and 3 expect 0, and
        // modes 0 and 1 expect 1.
        EXPECT_EQ(person->display_toggles[0], mode == 2 || mode == 3 ? 0 : 1) << "the monitors switch the displays on";
    }
}

TEST_F(Cockpit, AViewChangeSkipsOneMenuFrame)
{
    PopupMenu* menu = new PopupMenu(1);
    menu_build_from_text(nullptr, menu, "Test|-|One", 100, 100, 1, 0);
    // Matches no view, so the first update is bound to see a change and skip its frame.
    menu_watched_mode = -1;
    drawn_view_state = 0;
    EXPECT_FALSE(menu_update()) << "first frame after the change";
    EXPECT_TRUE(menu_update());
    EXPECT_TRUE(menu_update());
    drawn_view_state = 1;
    EXPECT_FALSE(menu_update());
    EXPECT_TRUE(menu_update());
    hud_hidden = true;
    EXPECT_FALSE(menu_update()) << "hiding the HUD counts as view 30";
    EXPECT_TRUE(menu_update());
    // A change of the player's tactical state costs a frame too, although the drawn view stays the
    // same.
    player_object->tactical = TACTICAL_BEAM_UP;
    EXPECT_FALSE(menu_update());
    player_object->tactical = 0;
    menu_close_all();
    EXPECT_FALSE(menu_update()) << "no menu open";
}

TEST_F(Cockpit, LandingMarkerStandsAtTheViewPointOfTheLandingPoint)
{
    // The camera's rotation of the point less the render origin, plus the
    // camera's translation, as every view point of the HUD.
    hudtest::StraightProjection projection;
    projection.apply();
    const xform3d saved_camera = camera_transform;
    const vec3d saved_origin = render_origin;
    const struct {
        vec3d translation, origin, place;
    } cases[] = {
        {{-100, 0, 0}, {0, 0, 0}, {0, 0, 2000}},
        {{0, 250, 400}, {0, 0, 300}, {-150, 80, 1800}},
    };
    player_object = person;
    view_state = 25;
    person->tactical = TACTICAL_LAND;
    person->autopilot = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.translation.x);
        person->position = c.place;
        render_origin = c.origin;
        // With an identity rotation the view point is just the point less the origin plus the
        // translation. In the second case a point at (-150, 80, 1800) would become (-150, 330,
        // 1900).
        camera_transform.rotation = mat3f{{1, 0, 0, 0, 1, 0, 0, 0, 1}};
        camera_transform.position = c.translation;
        vec3d point, vp;
        dynamic_nav_point(person, &point, 0);
        vec3d_sub(&vp, &point, &c.origin);
        vec3d_add(&vp, &vp, &c.translation);
        recorder.drawn.clear();
        // Drawing the marker directly at the computed view point gives the expected place;
        // cockpit_draw must then arrive at the same x and y by itself.
        hud_draw_contact(nullptr, &person->position, &vp, hud_colour(), 7, 0, 0, 0);
        const auto* expected = recorder.find("CALS");
        ASSERT_NE(expected, nullptr);
        // A copy, because the pointer from find() refers to the record that is cleared next.
        const hudtest::TextRecorder::Text want = *expected;
        recorder.drawn.clear();
        cockpit_draw(&space, &camera_transform);
        const auto* drawn = recorder.find("CALS");
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->x, want.x);
        EXPECT_EQ(drawn->y, want.y);
    }
    person->tactical = 0;
    person->autopilot = 0;
    camera_transform = saved_camera;
    render_origin = saved_origin;
}

TEST_F(Cockpit, ActionPromptOnAHudColourBox)
{
    const char* saved = item_action_text;
    item_action_text = "PRESS U TO BOARD";
    view_state = 6;
    craft_slots[SLOT_COMMAND_CRAFT].cockpit_mode[HUD_COLOUR_INDEX] = 7;
    cockpit_draw(&space, &camera_transform);
    const auto* t = recorder.find("PRESS U TO BOARD");
    ASSERT_NE(t, nullptr);
    // Only the colour is compared; the mask drops the alpha byte of the box.
    EXPECT_EQ(t->background & 0xFFFFFFu, 0xFCFCFCu) << "a box in the HUD colour (15)";
    item_action_text = saved;
}

}  // namespace
