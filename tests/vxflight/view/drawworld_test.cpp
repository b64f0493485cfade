// The frame of world drawing on the recording null device: the frame
// viewport's field of view and near plane by region and zoom, the frame
// centre values, the world left out behind the personnel scanner, objects
// without a model, and a frame without a region. Also
// the viewport record's rules on the renderer.
#include <unistd.h>

#include <cmath>

#include "tests/engine/graphics/batch2d_fixture.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/g2d.h"
#include "tests/support/testenv.h"
#include "vxflight/view/camera.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/view/g2d_batch3d.h"
#include "vxflight/world/group.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/world/region.h"
#include "vxflight/menus/tacops.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/view/scene.h"
#include "engine/effects/effectlist.h"
#include "engine/models/model_instance.h"

using namespace gpu;

namespace {

// Puts the player in an entry of the global craft table, with two regions that belong to the
// fixture: space, and surface with kind 1. The tests steer a frame through globals such as
// view_state, zoom_factor and the slot's kind flags, call draw_all or draw_region_scene, then read
// the recorded draws, the renderer's viewports and the drawn_ globals.
class DrawWorldTest : public btest::BatchTest {
protected:
    void SetUp() override
    {
        BatchTest::SetUp();
        // The test stands its own terrain planet in.
        environment_view_update = [](region*, const mat3f*, int, int) { return 0; };
        sine_table_init();
        saved_player_ = player_object;
        region_clear(&space);
        region_clear(&surface);
        surface.kind = 1;
        slot = &craft_slots[SLOT_FIRST_FIGHTER];
        // The slot lives in a global table, so the whole entry is copied before a test writes to
        // it. TearDown copies it back, so flags and pointers set by one test do not reach the
        // next.
        saved_slot_ = *slot;
        for (uint8_t& k : slot->kind_flags) k = 0;
        slot->kind_flags[KIND_FLAG_FIGHTER] = 1;
        slot->region_ptr = &space;
        slot->def = &def;
        slot->model = nullptr;
        slot->presence = PRESENCE_IN_WORLD;
        xform3d_reset(&slot->orientation);
        vec3d_zero(&slot->position);
        player_object = slot;
        view_state = 6;
        external_view_on = 0;
        watched_object = nullptr;
        // With no viewed region the frame falls back on the player's region_ptr, which is how the
        // viewport cases switch between space and surface.
        viewed_region = nullptr;
        vec3d_zero(&render_origin);
        zoom_factor = 1.0f;
        perscan_shown = 0;
        // A region recorded by an earlier test may be a local that is gone, and draw_all would
        // walk its objects to hide their models.
        tactical_drawn_region = nullptr;
        hud_hidden = true;   // the world alone, without the HUD over it
    }
    void TearDown() override
    {
        // SetUp replaced this global hook with a stub that returns 0; the terrain updater goes
        // back for tests that run later in the same process.
        environment_view_update = pte_update_view;
        space.objects = nullptr;
        *slot = saved_slot_;
        saved_slot_.model = nullptr;
        player_object = saved_player_;
        view_state = -1;
        zoom_factor = 1.0f;
        perscan_shown = 0;
        hud_hidden = false;
        BatchTest::TearDown();
    }
    // Counts the recorded line lists with vertex format 0x42. The condition is a bool, so each
    // matching record adds 1.
    int line_draws()
    {
        int n = 0;
        for (const DrawRecord& d : draws()) n += d.primitive_type == pt::line_list && d.state->fvf == 0x42u;
        return n;
    }

    region space{}, surface{};
    object_def def{};
    craft_slot* slot = nullptr;

private:
    craft_slot saved_slot_;
    dynamic* saved_player_ = nullptr;
};

}  // namespace

TEST_F(DrawWorldTest, TheFrameViewportTakesItsNearPlaneAndFieldOfViewFromTheRegionAndTheZoom)
{
    struct Case {
        const char* what;
        bool on_surface, on_foot;
        int view;
        float zoom;
        float fov, near_plane;
    };
    // On foot in view 24 the field of view is 85 divided by the zoom: 85 / 4 = 21.25 and 85 / 2 =
    // 42.5. In the other rows it is 60, even on foot in view 26 with the zoom at 4. The near plane
    // drops to 0.05 only in the row that is on foot, on the surface and not zoomed.
    const Case cases[] = {
        {"space", false, false, 6, 1.0f, 60.0f, 2.0f},
        {"planet surface", true, false, 6, 1.0f, 60.0f, 0.6f},
        {"on foot, zoom 4", false, true, 24, 4.0f, 21.25f, 0.6f},
        {"on foot, no zoom", true, true, 24, 1.0f, 85.0f, 0.05f},
        {"on foot, looking left", true, true, 26, 4.0f, 60.0f, 0.6f},
        {"on foot, zoom 2, in space", false, true, 24, 2.0f, 42.5f, 0.6f},
    };
    for (const Case& c : cases) {
        slot->region_ptr = c.on_surface ? &surface : &space;
        // The slot keeps its flags from the previous case, so they are cleared first and exactly
        // one kind is set when the frame is drawn.
        for (uint8_t& k : slot->kind_flags) k = 0;
        slot->kind_flags[c.on_foot ? KIND_FLAG_ON_FOOT : KIND_FLAG_FIGHTER] = 1;
        view_state = c.view;
        zoom_factor = c.zoom;
        draw_all();
        const ::Viewport& v = renderer->viewports[0];
        EXPECT_FLOAT_EQ(field_of_view, c.fov) << c.what;
        EXPECT_FLOAT_EQ(v.fov, c.fov) << c.what;
        EXPECT_FLOAT_EQ(v.near_plane, c.near_plane) << c.what;
        EXPECT_FLOAT_EQ(v.far_plane, 90000.0f) << c.what;
        EXPECT_EQ(v.width, 640) << c.what;
        EXPECT_EQ(v.height, 480) << c.what;
        EXPECT_EQ(v.ortho, 0) << c.what;
        // The frame's projection (the sky box and the scene passes select
        // viewports of their own after it).
        const Matrix4& p = v.projection;
        // view_to_screen and screen_to_view work from g2d_projection, so it must equal the
        // viewport's matrix or projected points would not line up with the drawn world.
        for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(g2d_projection.m[i], p.m[i]) << c.what;
        EXPECT_EQ(drawn_view_state, c.view) << c.what;
    }
}

TEST_F(DrawWorldTest, TheFrameCentreIsHalfTheFullScreenClip)
{
    // The clip's right edge is the last column: a width of 1023 gives 1022, and half of that is
    // 511. A height of 767 leads to 766 / 2 = 383 in the same way.
    screen_width = 1023;
    screen_height = 767;
    draw_all();
    EXPECT_EQ(g2d_clip.right, 1022);
    EXPECT_EQ(frame_centre_x, 511);
    EXPECT_EQ(frame_half_width, 511);
    EXPECT_EQ(frame_centre_y, 383);
    EXPECT_EQ(frame_half_height, 383);
    EXPECT_EQ(drawn_presence, -128);
}

TEST_F(DrawWorldTest, ObjectsWithoutAModelDrawNothingAndTheScannerHidesTheWorld)
{
    dynamic other;
    // The object is in the world and in the drawn region but is given no model, so the missing
    // model is what keeps it off the screen.
    other.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
    other.presence = PRESENCE_IN_WORLD;
    other.region_ptr = &space;
    other.radius = 5.0f;
    other.position = vec3d{200.0, 0.0, 0.0};
    other.orientation.position = other.position;
    slot->next = &other;
    other.next = nullptr;
    space.objects = slot;

    draw_all();
    EXPECT_EQ(line_draws(), 0) << "no stand-in boxes";
    for (const DrawRecord& d : draws())
        EXPECT_NE(d.call, "draw_indexed_primitive") << "nothing has a model to draw";

    int clears = 0;
    for (const CallRecord& c : renderer->device->calls) clears += c.name == "clear";
    EXPECT_GE(clears, 1);

    // The records grow from frame to frame. The draws here and the device calls below are emptied
    // so that the counts cover the second frame alone.
    draws().clear();
    view_state = 0;
    for (uint8_t& k : slot->kind_flags) k = 0;
    slot->kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
    perscan_shown = 1;
    renderer->device->calls.clear();
    draw_all();
    EXPECT_EQ(line_draws(), 0) << "the personnel scanner replaces the world";
    clears = 0;
    for (const CallRecord& c : renderer->device->calls) clears += c.name == "clear";
    EXPECT_EQ(clears, 1) << "the screen is still cleared";
    perscan_shown = 0;
    space.objects = nullptr;
}

// When the frame draws another region than the tactical map drew last, the
// models of that region are hidden and shown again: their spotlight flares
// leave the effect list (the next draw of the region makes them anew). A
// trail triangle and the region drawn itself are left alone.
TEST_F(DrawWorldTest, TheMapsLastRegionLosesItsModelEffectsWhenAnotherIsDrawn)
{
    region shown{};
    region_clear(&shown);
    shown.loaded = 1;
    ModelInstance lit, trail;
    object_header lamp, tri;
    ModelNodeTag spot;
    ASSERT_TRUE(spot.Parse("/SPOTLIGHT:30,50,255,200,100,1"));
    spot.pointCount = 2;
    spot.points[0] = Vector4(0, 1, 0);
    spot.points[1] = Vector4(0, 1, 5);
    for (ModelInstance* m : {&lit, &trail}) {
        m->AddHardpoint(spot);
        m->UpdateHardpointEffects(0);
        // The effect must exist before the frames are drawn, or finding it null later would prove
        // nothing.
        ASSERT_NE(m->hardpoints, nullptr);
        ASSERT_NE(m->hardpoints->effect, nullptr);
    }
    for (object_header* o : {&lamp, &tri}) {
        object_header_init(o);
        o->flags = OBJFLAG_HEADER;
        o->presence = PRESENCE_IN_WORLD;
        o->region_ptr = &shown;
    }
    lamp.model = &lit;
    tri.model = &trail;
    // Apart from their models, the two objects differ only in this flag, so it is what spares the
    // trail when the region's list is walked.
    tri.flags |= 0x100000u;
    lamp.next = &tri;
    shown.objects = &lamp;
    space.objects = slot;

    // The map drew the region being drawn: nothing is hidden.
    tactical_drawn_region = &space;
    draw_all();
    EXPECT_NE(lit.hardpoints->effect, nullptr);

    // Now the recorded region differs from the one being drawn, so the hiding pass runs over the
    // objects of shown.
    tactical_drawn_region = &shown;
    draw_all();
    EXPECT_EQ(lit.hardpoints->effect, nullptr) << "the flare left the effect list";
    EXPECT_EQ(lit.effectsShown, 1) << "shown again for its next draw";
    EXPECT_NE(trail.hardpoints->effect, nullptr) << "a trail triangle keeps its effect";
    EXPECT_EQ(tactical_drawn_region, &shown) << "the recorded region stays";

    trail.SetHidden(0);   // its flare off the shared effect list
    // The models, objects and region are locals. The links between them are cut, and the global
    // pointer cleared, before they go out of scope.
    lamp.model = nullptr;
    tri.model = nullptr;
    shown.objects = nullptr;
    tactical_drawn_region = nullptr;
}

// The camera angles become the last drawn ones only when a scene was drawn.
TEST_F(DrawWorldTest, OnlyADrawnSceneKeepsTheCameraAngles)
{
    space.objects = slot;
    external_yaw = 0x1000u;
    external_distance = 3.0f;
    draw_region_scene(&space);
    EXPECT_EQ(scene_drawn, 1);
    EXPECT_EQ(drawn_external_yaw, 0x1000u);
    EXPECT_FLOAT_EQ(drawn_external_distance, 3.0f);
    // A new value tells the two outcomes apart: had the null region been recorded as drawn,
    // drawn_external_yaw would read 0x2000.
    external_yaw = 0x2000u;
    draw_region_scene(nullptr);
    EXPECT_EQ(scene_drawn, 0);
    EXPECT_EQ(drawn_external_yaw, 0x1000u) << "nothing drawn: the last drawn angles stay";
    external_yaw = 0;
    external_distance = 2.0f;
}

TEST_F(DrawWorldTest, AFrameWithoutARegionIsFatal)
{
    testenv::TempDir dir("DrawAll");
    // Without a player, and with viewed_region null from SetUp, the frame has no source for a
    // region.
    player_object = nullptr;
    EXPECT_EXIT(
        {
            if (chdir(dir.path().c_str()) != 0) std::_Exit(2);
            draw_all();
        },
        ::testing::ExitedWithCode(1), "NULL region in draw_all\\(\\)");
}

TEST_F(DrawWorldTest, AViewportHandedTheSameValuesKeepsItsProjection)
{
    ::Viewport v;
    v.width = 1024;
    v.height = 768;
    v.fov = 60.0f;
    v.near_plane = 2.0f;
    v.far_plane = 90000.0f;
    renderer->SetViewport(1, v);
    // This is a reference and follows later SetViewport calls, while built below is a copy that
    // keeps the first projection for comparison.
    const ::Viewport& slot1 = renderer->viewports[1];
    // The cotangent of 60 degrees is 0.5774; times the aspect 1024 / 768 = 1.3333 it gives 0.7698.
    EXPECT_NEAR(slot1.cot, 0.5774f, 1e-4) << "the cotangent of the whole field of view";
    EXPECT_NEAR(slot1.aspect_cot, 0.7698f, 1e-4);
    const Matrix4 built = slot1.projection;

    // The 9 is a marker written straight to the device's projection: it survives only if the next
    // SetViewport leaves the matrix alone.
    Matrix4 marker;
    marker.m[0] = 9.0f;
    renderer->SetProjMatrix(marker);
    renderer->SetViewport(1, v);
    Matrix4 now;
    renderer->GetProjMatrix(now);
    EXPECT_FLOAT_EQ(now.m[0], 9.0f) << "the same values do not rebuild the projection";

    v.near_plane = 0.6f;
    renderer->SetViewport(1, v);
    renderer->GetProjMatrix(now);
    EXPECT_NE(now.m[0], 9.0f) << "a new near plane rebuilds it";
    EXPECT_NE(slot1.projection.m[10], built.m[10]);
    EXPECT_FLOAT_EQ(slot1.near_plane, 0.6f);
    renderer->SetViewport(9, v);
    renderer->SetViewport(-1, v);  // other slots are ignored
}
