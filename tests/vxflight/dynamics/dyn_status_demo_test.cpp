// Removal and wrecks on the demo world built in the test process, with the
// debug log open and a renderer on the null device: the freighter hidden,
// shown again, hidden for good and purged; as a wreck it keeps a damage
// decal whose bitmap the renderer loaded from the demo data.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/graphics/bitmap.h"
#include "tests/engine/graphics/renderer_fixture.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/dynamics/dyn_remove.h"
#include "vxflight/dynamics/regupdate.h"
#include "vxflight/dynamics/dyn_status.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

class StatusDemo : public demo_archive::World {
protected:
    StatusDemo() : World("StatusDemo", true) {}
    std::unique_ptr<rtest::GameNullRenderer> renderer;

    void SetUp() override
    {
        renderer = std::make_unique<rtest::GameNullRenderer>();
        ASSERT_TRUE(renderer->open());
        World::SetUp();
        if (HasFatalFailure()) return;
        restart();
    }
    void TearDown() override
    {
        World::TearDown();
        for (BitmapNode*& b : bitmap_decal_slots)
            if (b) bitmap_free(b);
        // What was made on the device (the restart's progress text made a
        // font) goes with it, as the game lets it go before its device: a
        // later device would select this one's font number.
        g2d_shutdown();
        renderer.reset();
    }
    // The freighter of the start region (its mission's object 2051).
    static dynamic* freighter()
    {
        if (!player_object || !player_object->region_ptr) return nullptr;
        for (object_header* h = player_object->region_ptr->objects; h; h = h->next)
            if ((h->flags & OBJFLAG_DYNAMIC) && static_cast<dynamic*>(h)->script_id == 2051)
                return static_cast<dynamic*>(h);
        return nullptr;
    }
    static bool listed(const region* r, const dynamic* d)
    {
        for (const object_header* h = r->objects; h; h = h->next)
            if (h == d) return true;
        return false;
    }
};

TEST_F(StatusDemo, DeactivatedTwiceTheFreighterIsPurged)
{
    dynamic* hauler = freighter();
    ASSERT_NE(hauler, nullptr);
    region* r = hauler->region_ptr;
    dynamic_deactivate(hauler);
    EXPECT_EQ(hauler->presence, PRESENCE_OUTSIDE);
    region_update_objects(50, r, 0);
    EXPECT_EQ(hauler->presence, PRESENCE_OUTSIDE) << "held while hidden";
    dynamic_activate(hauler);
    region_update_objects(50, r, 0);
    EXPECT_EQ(hauler->presence, PRESENCE_IN_WORLD) << "shown again, the update lets it back";
    dynamic_deactivate(hauler);
    EXPECT_EQ(hauler->presence, PRESENCE_OUTSIDE);
    dynamic_deactivate(hauler);
    EXPECT_EQ(hauler->presence, PRESENCE_REMOVED);
    std::string log;
    for (const std::string& line : log_lines()) log += line + "\n";
    const size_t hiding = log.find("deactivate hiding");
    const size_t vanishing = log.find("deactivate vanishing");
    ASSERT_NE(hiding, std::string::npos) << log;
    ASSERT_NE(vanishing, std::string::npos) << log;
    EXPECT_LT(hiding, vanishing);
    region_purge(r, 1);
    EXPECT_FALSE(listed(r, hauler)) << "purged";
}

TEST_F(StatusDemo, AWreckKeepsADecalAndItsBitmap)
{
    dynamic* hauler = freighter();
    ASSERT_NE(hauler, nullptr);
    ASSERT_EQ(hauler->def->kind, 2);
    // The freighter's definition leaves a wreck for half an hour.
    const int32_t minutes = hauler->def->rebuild_minutes;
    hauler->def->rebuild_minutes = 30;
    for (BitmapNode*& b : bitmap_decal_slots)
        if (b) bitmap_free(b);
    hauler->decal_level = -1;
    hauler->presence = PRESENCE_REMOVED;
    hauler->hold_timer = 0;
    region* r = hauler->region_ptr;
    region_purge(r, 1);
    hauler->def->rebuild_minutes = minutes;
    ASSERT_TRUE(listed(r, hauler)) << "a wreck stays";
    EXPECT_EQ(hauler->hold_timer, 30 * 60000);
    ASSERT_GE(hauler->decal_level, 0);
    ASSERT_LT(hauler->decal_level, DAMAGE_DECAL_LEVELS);
    const BitmapNode* decal = bitmap_decal_slots[hauler->decal_level];
    ASSERT_NE(decal, nullptr) << "the renderer loaded the level's bitmap";
    const std::string name = "damageL" + std::to_string(hauler->decal_level + 1) + ".tga";
    EXPECT_STRCASEEQ(decal->name, name.c_str());
    EXPECT_GT(decal->width, 0);
    EXPECT_GE(decal->texture_id, 0);
}

// The base height measured on the demo models: the lowest point of each
// model in the game's axes, as the group's bounds give it.
TEST_F(StatusDemo, BaseHeightsOfTheDemoModels)
{
    int measured = 0;
    for (object_header* h = player_object->region_ptr->objects; h; h = h->next) {
        if (!(h->flags & OBJFLAG_DYNAMIC)) continue;
        dynamic* d = static_cast<dynamic*>(h);
        vec3d lo, hi;
        if (!d->model || !dynamic_model_bounds(d, &lo, &hi)) continue;
        d->def->base_height = -1.0f;
        EXPECT_NEAR(dynamic_model_base_height(d), -lo.z, 1e-3) << objdef_model_file(d->def_index);
        EXPECT_GT(d->def->base_height, 0.0f) << objdef_model_file(d->def_index);
        ++measured;
    }
    EXPECT_GT(measured, 0);
}

}  // namespace
