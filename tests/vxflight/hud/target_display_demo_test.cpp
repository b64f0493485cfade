// The stores manifest on the demo world built in the test process: the
// freighter "HAULER" gets its cargo from its mission at the start; it is no
// friend of the player's, so its own page shows no stores, but the cargo
// pod it leaves when destroyed lists the kinds by the item table's names.
#include <gtest/gtest.h>

#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "tests/vxflight/hud/hud_fixture.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/ai/cargo.h"
#include "vxflight/hud/hud.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/dynamics/dyn_kill.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

class DemoManifest : public demo_archive::World {
protected:
    DemoManifest() : World("TargetManifest", false) {}
    void SetUp() override
    {
        World::SetUp();
        if (HasFatalFailure()) return;
        restart();
    }
    // The object of a mission-script id in the player's region.
    static dynamic* scripted(uint16_t id)
    {
        if (!player_object || !player_object->region_ptr) return nullptr;
        for (object_header* h = player_object->region_ptr->objects; h; h = h->next)
            if ((h->flags & OBJFLAG_DYNAMIC) && static_cast<dynamic*>(h)->script_id == id)
                return static_cast<dynamic*>(h);
        return nullptr;
    }
    // The texts of an object's stores manifest in the right display.
    static std::vector<std::string> manifest(dynamic* obj)
    {
        hudtest::TextRecorder recorder;
        D3DDisplayDevice* saved = g_renderer;
        g_renderer = &recorder;
        const int w = screen_width, h = screen_height;
        screen_width = 640;
        screen_height = 480;
        xform3d model;
        model.position = vec3d{0.0, 0.0, 2.0 * obj->radius};
        int8_t page = 0;
        hud_target_data(444, 635, 346, 475, &model, obj, 1, 0, &page);
        g_renderer = saved;
        screen_width = w;
        screen_height = h;
        std::vector<std::string> texts;
        for (const auto& t : recorder.drawn) texts.push_back(t.text);
        return texts;
    }
    static bool has(const std::vector<std::string>& texts, const std::string& prefix)
    {
        for (const std::string& t : texts)
            if (t.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};

TEST_F(DemoManifest, TheFreightersManifestNamesItsCargo)
{
    dynamic* hauler = scripted(2051);
    ASSERT_NE(hauler, nullptr);
    cargo_scratch_clear();
    cargo_load_scratch(hauler);
    EXPECT_EQ(cargo_scratch[25], 4);
    EXPECT_EQ(cargo_scratch[26], 6);
    EXPECT_EQ(cargo_scratch[38], 2);
    ASSERT_TRUE(item_records_loaded());
    EXPECT_STREQ(item_display_name(25), "MEDPAK");
    EXPECT_STREQ(item_display_name(26), "NUTRIPAK");
    EXPECT_STREQ(item_display_name(38), "VACPAK");

    // It is no friend of the player's: its own page shows no stores.
    EXPECT_TRUE(has(manifest(hauler), "HUD_NO_STORES_INFO"));

    // Destroyed, it leaves a cargo pod with its cargo, whose page lists it.
    dynamic_kill(hauler, player_object, 1, "test");
    dynamic* pod = nullptr;
    for (object_header* h = player_object->region_ptr->objects; h; h = h->next) {
        dynamic* d = (h->flags & OBJFLAG_DYNAMIC) ? static_cast<dynamic*>(h) : nullptr;
        if (d && d->def && d->def->kind == OBJKIND_CARGO && d->cargo_entries) pod = d;
    }
    ASSERT_NE(pod, nullptr);
    const std::vector<std::string> shown = manifest(pod);
    EXPECT_TRUE(has(shown, "1/1"));
    for (const char* text : {"MEDPAK", "NUTRIPAK", "VACPAK", "4: ", "6: ", "2: "})
        EXPECT_TRUE(has(shown, text)) << text;
}

}  // namespace
