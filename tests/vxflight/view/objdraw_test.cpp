// Which objects the model drawing shows and how: the hidden tests of the
// HUD's target view and of the scene, presence values, the fading damage
// decal, and the object pass's draw-self and skip rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/models/model_instance.h"
#include "vxflight/view/camera.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/view/drawworld.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/menus/menu.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/view/objdraw.h"
#include "vxflight/world/region.h"
#include "vxflight/view/scene.h"

namespace {

class DrawRecorder : public D3DDisplayDevice {
public:
    int world_pushes = 0;
    std::vector<uint32_t> factors;
    std::vector<std::pair<int, int>> textures;   // id, stage
    void PushWorldMatrix() override
    {
        ++world_pushes;
        // The base class still does the real push, so counting does not change its matrix
        // handling; the two overrides below only record.
        D3DDisplayDevice::PushWorldMatrix();
    }
    void SetTextureFactor(uint32_t colour) override { factors.push_back(colour); }
    void SetTexture(int id, int stage) override { textures.emplace_back(id, stage); }
};

struct DrawCall {
    int detail;
    float size;
    // 1 in an ordinary draw, 0 when the damage decal is applied.
    int mesh_arg;
};

class CountingModel : public ModelInstance {
public:
    std::vector<DrawCall> draws;
    void Draw(uint8_t, uint8_t detail, float size, uint8_t mesh_arg) override
    {
        draws.push_back({detail, size, mesh_arg});
    }
};

class ObjectDraw : public ::testing::Test {
protected:
    DrawRecorder renderer;
    D3DDisplayDevice* saved_renderer_ = nullptr;
    object_def def{};
    dynamic obj;
    dynamic host;
    CountingModel* model = new CountingModel;
    xform3d at{};

    void SetUp() override
    {
        saved_renderer_ = g_renderer;
        g_renderer = &renderer;
        def = object_def_blank();
        def.kind = 22;   // a fighter: neither a person nor a wreck
        obj.flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC;
        obj.presence = PRESENCE_IN_WORLD;
        obj.def = &def;
        obj.model = model;
        // -1 means no decal, so tests that don't set a level get the ordinary draw.
        obj.decal_level = -1;
        xform3d_reset(&at);
        // The drawing depends on this global as well as on the object's own presence. It starts
        // out equal to it, so only the test that varies it sees a difference.
        drawn_presence = PRESENCE_IN_WORLD;
    }
    void TearDown() override
    {
        g_renderer = saved_renderer_;
        // The decal node is a local of its test and is gone by now; a slot left pointing at it
        // would dangle in the next test.
        for (BitmapNode*& b : bitmap_decal_slots)
            b = nullptr;
    }
    // Draws the object in a mode; returns whether its model was drawn and,
    // through pushed, whether the drawing got past the hidden tests.
    bool draw(uint8_t mode, bool* pushed = nullptr)
    {
        renderer.world_pushes = 0;
        model->draws.clear();
        object_draw_model(nullptr, &obj, &at, 1, 1, mode);
        // For an existing object a push means that the hidden tests let it through. That is a
        // separate question from the return value, as presence can still keep the model from being
        // drawn.
        if (pushed)
            *pushed = renderer.world_pushes > 0;
        return !model->draws.empty();
    }
};

TEST_F(ObjectDraw, HiddenInTheTargetViewOrTheScene)
{
    struct Case {
        const char* what;
        int cloak, electrify, tactical, fade_timer;
        uint8_t object_flags;
        bool docked;
        int32_t host_kind;
        bool target_view, scene;
    };
    // Cloak state 1 hides the object from the target view alone, state 2 from the scene too,
    // unless the electrify or fade timer is running: {2, 50} shows in the scene but not in the
    // target view. Flag 0x20 works the other way round and hides only from the scene, until the
    // fade timer starts. A docked object is never in the target view; in the scene it depends on
    // the host's kind, 0 or 3, and on the fade timer.
    const Case cases[] = {
        {"plain", 0, 0, 0, 0, 0, false, 0, true, true},
        {"cloaking", 1, 0, 0, 0, 0, false, 0, false, true},
        {"cloaked", 2, 0, 0, 0, 0, false, 0, false, false},
        {"cloaked, flickering", 2, 50, 0, 0, 0, false, 0, false, true},
        {"cloaked, fade just ended", 2, 0, 0, 5000, 0, false, 0, false, true},
        {"beaming up", 0, 0, 12, 0, 0, false, 0, false, true},
        {"state 13", 0, 0, 13, 0, 0, false, 0, false, true},
        {"waiting to fade in", 0, 0, 0, 0, 0x20, false, 0, true, false},
        {"fade-in started", 0, 0, 0, 4000, 0x20, false, 0, true, true},
        {"docked in a carrier", 0, 0, 0, 0, 0, true, 0, false, true},
        {"docked in an other craft", 0, 0, 0, 0, 0, true, 3, false, false},
        {"docked in an other craft, fade running", 0, 0, 0, 10, 0, true, 3, false, true},
    };
    for (const Case& c : cases) {
        // Each field the table varies is written for every row, so no state carries over from the
        // row before.
        obj.cloak_state = c.cloak;
        obj.electrify_timer = c.electrify;
        obj.tactical = static_cast<uint8_t>(c.tactical);
        obj.fade_timer = c.fade_timer;
        obj.object_flags = c.object_flags;
        host.asset_kind = c.host_kind;
        obj.contact_object = c.docked ? &host : nullptr;
        obj.presence = c.docked ? PRESENCE_OUTSIDE : PRESENCE_IN_WORLD;
        bool pushed = false;
        draw(0, &pushed);
        EXPECT_EQ(pushed, c.target_view) << c.what << " (target view)";
        draw(1, &pushed);
        EXPECT_EQ(pushed, c.scene) << c.what << " (scene)";
    }
    // The host is declared after the object and therefore destroyed first; clearing the link keeps
    // the object from pointing at a dead one.
    obj.contact_object = nullptr;
}

TEST_F(ObjectDraw, PresenceDecidesWhetherAndHowTheModelIsDrawn)
{
    struct Case {
        const char* what;
        int16_t kind;
        int32_t rebuild_minutes;
        uint8_t presence;
        int32_t published;   // the drawn presence the pass publishes
        bool drawn;
        int detail;
    };
    // Numeric presence values are stages of breaking up: 5 and 32 still draw, at detail 0, and 33
    // is the first that does not. Waiting outside hides a fighter, but not a person (kind 5) or
    // kind 2 with a rebuild time. Remains need three things together: presence removed, the same
    // value published, and a rebuild time above zero.
    const Case cases[] = {
        {"in the world", 22, 0, PRESENCE_IN_WORLD, PRESENCE_IN_WORLD, true, 1},
        {"exploding", 22, 0, PRESENCE_EXPLODING, PRESENCE_EXPLODING, true, 1},
        {"breaking up, 5 s in", 22, 0, 5, 5, true, 0},
        {"at 32", 22, 0, 32, 32, true, 0},
        {"at 33", 22, 0, 33, 33, false, 0},
        {"waiting outside", 22, 0, PRESENCE_OUTSIDE, PRESENCE_OUTSIDE, false, 0},
        {"a person waiting", 5, 0, PRESENCE_OUTSIDE, PRESENCE_OUTSIDE, true, 1},
        {"a wreck-leaving kind", 2, 10, PRESENCE_OUTSIDE, PRESENCE_OUTSIDE, true, 1},
        {"removed, with remains", 22, 10, PRESENCE_REMOVED, PRESENCE_REMOVED, true, 1},
        {"removed, remains not published", 22, 10, PRESENCE_REMOVED, PRESENCE_IN_WORLD, false, 0},
        {"removed, no remains", 22, 0, PRESENCE_REMOVED, PRESENCE_REMOVED, false, 0},
    };
    for (const Case& c : cases) {
        def.kind = c.kind;
        def.rebuild_minutes = c.rebuild_minutes;
        obj.presence = c.presence;
        drawn_presence = c.published;
        // An assertion, because draws[0] below may be read only if the model was drawn.
        ASSERT_EQ(draw(1), c.drawn) << c.what;
        if (c.drawn) {
            EXPECT_EQ(model->draws[0].detail, c.detail) << c.what;
            EXPECT_EQ(model->draws[0].mesh_arg, 1) << c.what;
        }
    }
}

TEST_F(ObjectDraw, DamageDecalFadesWithTheRemainsTimer)
{
    BitmapNode decal{};
    decal.texture_id = 7;
    bitmap_decal_slots[2] = &decal;
    // Two minutes are 120,000 ms, the full scale of the timer in the cases below.
    def.rebuild_minutes = 2;
    obj.decal_level = 2;
    struct Case {
        int32_t timer;
        uint32_t factor;
    };
    // The strength is 255 x timer / 120,000, rounded down and repeated in all four bytes: 60,000
    // gives 127, so 0x7F7F7F7F. At 1 ms it is 0, yet the decal pass still runs, as it ends only
    // when the timer reaches 0.
    for (const Case& c : {Case{120000, 0xFFFFFFFFu}, Case{60000, 0x7F7F7F7Fu}, Case{1, 0}}) {
        obj.hold_timer = c.timer;
        renderer.factors.clear();
        renderer.textures.clear();
        ASSERT_TRUE(draw(1));
        ASSERT_EQ(renderer.factors.size(), 1u);
        EXPECT_EQ(renderer.factors[0], c.factor) << c.timer;
        EXPECT_EQ(model->draws[0].mesh_arg, 0) << "the decal pass draws the mesh itself";
        ASSERT_EQ(renderer.textures.size(), 2u);
        // The texture id comes from the bitmap in the slot that decal_level names, here slot 2
        // with texture 7.
        EXPECT_EQ(renderer.textures[0], (std::pair<int, int>{7, 1}));
        EXPECT_EQ(renderer.textures[1], (std::pair<int, int>{-1, 1})) << "stage 1 is emptied afterwards";
    }
    // No decal once the timer has run out, without a decal index or without
    // its bitmap.
    for (int variant = 0; variant < 3; ++variant) {
        // Each variant breaks one condition and leaves the other two met, so a missing check shows
        // up under its own number.
        obj.hold_timer = variant == 0 ? 0 : 1000;
        obj.decal_level = variant == 1 ? -1 : 2;
        bitmap_decal_slots[2] = variant == 2 ? nullptr : &decal;
        renderer.factors.clear();
        ASSERT_TRUE(draw(1));
        EXPECT_TRUE(renderer.factors.empty()) << variant;
        EXPECT_EQ(model->draws[0].mesh_arg, 1) << variant;
    }
    // A definition without a remains time cannot divide by zero: the decal
    // shows at full strength.
    def.rebuild_minutes = 0;
    obj.hold_timer = 1000;
    obj.decal_level = 2;
    bitmap_decal_slots[2] = &decal;
    renderer.factors.clear();
    ASSERT_TRUE(draw(1));
    ASSERT_EQ(renderer.factors.size(), 1u);
    EXPECT_EQ(renderer.factors[0], 0xFFFFFFFFu);
}

TEST_F(ObjectDraw, NothingWithoutAnObjectButTheWorldMatrixIsKept)
{
    renderer.world_pushes = 0;
    object_draw_model(nullptr, nullptr, &at, 1, 1, 1);
    // A null object still gets one push, unlike a hidden one, which gets none. The push count can
    // therefore stand for "not hidden" only when there is an object.
    EXPECT_EQ(renderer.world_pushes, 1);
}

class ObjectPassRules : public ::testing::Test {
protected:
    dynamic player;
    dynamic other;
    dynamic* saved_player_ = nullptr;
    void SetUp() override
    {
        saved_player_ = player_object;
        // The global points into this fixture, so it must be restored before the fixture is
        // destroyed.
        player_object = &player;
        player.flags = other.flags = OBJFLAG_HEADER | OBJFLAG_DYNAMIC;
    }
    void TearDown() override
    {
        player_object = saved_player_;
        external_view_on = 0;
        // A test sets this to a local region, so it may not outlive that test.
        viewed_region = nullptr;
        view_state = -1;
        zoom_factor = 1.0f;
        diag_disable_dynamic_rendering = diag_disable_laser_rendering = 0;
    }
};

TEST_F(ObjectPassRules, TheControlledObjectDrawsItselfOnlyWhenSeenFromOutside)
{
    region somewhere{};
    struct Case {
        const char* what;
        int view;
        int external;
        bool map_region;
        float zoom;
        uint8_t die;
        bool self;
    };
    // A viewed region is enough by itself, even with a cockpit view state, and so is view 32. The
    // external row sets view 31 and the external flag together, so it does not show which of them
    // decides. View 24 draws the player only at zoom 1 and with the first person_state byte 0;
    // either change alone hides it.
    const Case cases[] = {
        {"cockpit", 0, 0, false, 1.0f, 0, false},
        {"fighter cockpit", 6, 0, false, 1.0f, 0, false},
        {"external camera", 31, 1, false, 1.0f, 0, true},
        {"tactical map", 32, 0, false, 1.0f, 0, true},
        {"remote view of a region", 0, 0, true, 1.0f, 0, true},
        {"on foot", 24, 0, false, 1.0f, 0, true},
        {"on foot, zoomed", 24, 0, false, 2.0f, 0, false},
        {"on foot, DIE device on", 24, 0, false, 1.0f, 1, false},
    };
    for (const Case& c : cases) {
        view_state = c.view;
        external_view_on = c.external;
        viewed_region = c.map_region ? &somewhere : nullptr;
        zoom_factor = c.zoom;
        player.person_state[0] = c.die;
        EXPECT_EQ(scene_draw_self(&player), c.self) << c.what;
        // The rule concerns player_object alone; another object is drawn in every one of these
        // views.
        EXPECT_TRUE(scene_draw_self(&other)) << c.what;
    }
}

TEST_F(ObjectPassRules, DiagnosticSwitchesAndTexturedShotsAreLeftOut)
{
    object_def plain = object_def_blank(), textured = object_def_blank();
    textured.flags = 0x40000;
    shot laser;
    // The flags tell the pass which sort of object it has, and so which switch applies to it.
    laser.flags = OBJFLAG_HEADER | OBJFLAG_SHOT;
    laser.weapon_def = &plain;
    object_header scenery;
    scenery.flags = OBJFLAG_HEADER;

    // With both switches off nothing is skipped, so a skip further down is due to the one thing
    // changed before it.
    EXPECT_FALSE(scene_pass_skips(&other));
    EXPECT_FALSE(scene_pass_skips(&laser));
    EXPECT_FALSE(scene_pass_skips(&scenery));
    diag_disable_dynamic_rendering = 1;
    EXPECT_TRUE(scene_pass_skips(&other));
    EXPECT_FALSE(scene_pass_skips(&laser));
    // Turned off again before the next switch goes on, so that each is tested alone.
    diag_disable_dynamic_rendering = 0;
    diag_disable_laser_rendering = 1;
    EXPECT_FALSE(scene_pass_skips(&other));
    EXPECT_TRUE(scene_pass_skips(&laser));
    // Scenery carries only the header flag and is not a shot, so the laser switch leaves it in.
    EXPECT_FALSE(scene_pass_skips(&scenery));
    diag_disable_laser_rendering = 0;
    // Both switches are off here, so only flag 0x40000 in the weapon's definition can cause the
    // skip.
    laser.weapon_def = &textured;
    EXPECT_TRUE(scene_pass_skips(&laser)) << "drawn by the trail and beam pass instead";
}

}  // namespace
