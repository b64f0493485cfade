// The game on the planet EARTH, on the OpenGL device: the player's craft
// placed at zone ALPHA's outpost by the start placement, the view update
// and the surface passes in the frame's order; ground below the horizon,
// sky above, noon brighter than dusk, and the outpost's bunker one object
// of the region however often the camera passes.
#include <strings.h>
#include <unistd.h>

#include "engine/graphics/texture_load.h"
#include "player_assets/papi.h"
#include "tests/terrain/pte2_surface_gl.h"
#include "tests/vxflight/world/objcomp_helper.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/planet/planets.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/class.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/group.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"

namespace {

using namespace surface_gl;

struct LinkSurfaceGl : Pte2SurfaceGl {
    region earth{};
    region_site site{};
    model_group scene;
    PlayerAssets* saved_papi = nullptr;
    int saved_archive = 0;

    void SetUp() override
    {
        Pte2SurfaceGl::SetUp();
        if (HasFatalFailure()) return;
        // The demo universe's definitions and classes, and its models
        // archive beside the terrain's.
        std::string source, error;
        ASSERT_TRUE(testenv::read_file(testenv::source_dir() + "/content/src/objects/universe.obj", source));
        ObjImages images = objcomp_run(source);
        ASSERT_EQ(images.exit_code, 0) << images.err;
        ASSERT_GE(objdefs_parse(image_bytes(images.defs), images.defs.size(), &error), 0) << error;
        ASSERT_EQ(objclass_parse(image_bytes(images.classes), images.classes.size(), &error), 0) << error;
        ASSERT_EQ(symlink((testenv::data_dir() + "/res/reslib4").c_str(), (dir / "reslib4").c_str()), 0);
        ASSERT_TRUE(testenv::write_file(dir / "zkmodels.ini",
                                        "[RESOURCE]\narchive = RESLIB4.RES\ndirectory = reslib4\\ /s\ninclude = *.*\n"));
        ASSERT_TRUE(ResReadSetupFile((dir / "zkmodels.ini").c_str()));
        saved_archive = renderer_primary_archive;
        renderer_primary_archive = ResOpenArchive("RESLIB4.RES");
        ASSERT_GT(renderer_primary_archive, 0);
        sine_table_init();

        region_clear(&earth);
        earth.key = "EARTH";
        earth.kind = 7;
        earth.index = 4;
        earth.loaded = 1;
        earth.scene = &scene;
        site.value_20 = 1440;
        earth.entrance = &site;
        saved_papi = papi;
        papi = new PlayerAssets;
        papi->launch_zone = "ALPHA";
        papi->start_object = "SCENE_OUTPOST";
        pte_link_ready = 1;
        player_object = nullptr;
        camera_transform = xform3d{};
        render_origin = vec3d{};
    }
    void TearDown() override
    {
        craft_slot& s = craft_slots[SLOT_FIRST_FIGHTER];
        s.region_ptr = nullptr;
        region_unload(&earth);
        earth.scene = nullptr;
        delete papi;
        papi = saved_papi;
        pte_link_ready = 0;
        while (flush_model_groups()) {
        }
        object_classes_free();
        objdefs_free();
        renderer_primary_archive = saved_archive;
        Pte2SurfaceGl::TearDown();
    }
    // The surface objects of the region, and how many stand for the bunker.
    void count(int* objects, int* bunkers) const
    {
        *objects = *bunkers = 0;
        const int bunker = model_find_index("bunker.3D");
        for (const object_header* o = earth.objects; o; o = o->next) {
            if (!o->surface) continue;
            ++*objects;
            if (o->def_index == bunker) ++*bunkers;
        }
    }
};

}  // namespace

TEST_F(LinkSurfaceGl, EarthFromTheStartPlacementWithItsOutpost)
{
    craft_slot& s = craft_slots[SLOT_FIRST_FIGHTER];
    s.region_ptr = &earth;
    restart_place_on_planet(&s, &earth);
    ASSERT_TRUE(pte2CurrentPlanet);
    // The outpost of zone ALPHA: terrain (406,400, 412,600), game (-3,000, -3,200).
    EXPECT_NEAR(s.position.x, -3000.0, 1000.0);
    EXPECT_NEAR(s.position.y, -3200.0, 1000.0);
    pte2SetWeather(0);

    // The view: 30 above the ground, ten tiles off the outpost's plateau.
    camera_anchor = vec3d{s.position.x, s.position.y - 8000.0, 0.0};
    camera_anchor.z = planet_ground_height(&camera_anchor) + 30.0;
    camera_offset = vec3d{};
    pte_request_refresh();
    ASSERT_EQ(pte_update_view(&earth, &camera_transform.rotation, 0, 1), 1);
    EXPECT_EQ(terrain_present, 1);
    EXPECT_NEAR(pte2Camera.worldX, 409600.0 + camera_anchor.y, 1.0);
    int objects = 0, bunkers = 0;
    count(&objects, &bunkers);
    EXPECT_EQ(objects, 2) << "the landing pad and the bunker";
    EXPECT_EQ(bunkers, 1);

    renderer->SetPerspective(90.0f, 1.0f, 250000.0f);
    const double azimuth = 0.5;
    const Shot noon = shoot(12, azimuth), dusk = shoot(18, azimuth);
    ASSERT_EQ(noon.pixels.size(), size_t(W * H));
    for (int x : {5, W / 2, W - 5}) EXPECT_LE(difference(noon.pixels[size_t(4) * W + x] | 0xFF000000u, noon.sky), 6) << x;
    EXPECT_GT(noon.horizon, H / 4);
    EXPECT_LT(noon.horizon, H * 3 / 4);
    for (int y = H * 3 / 4; y < H; y += 7)
        for (int x = 0; x < W; x += 13)
            ASSERT_GT(difference(noon.pixels[size_t(y) * W + x] | 0xFF000000u, noon.sky), 12) << x << ", " << y;
    EXPECT_GT(noon.ground, dusk.ground);

    // Flying over the outpost and back, across tiles and patches.
    for (int step = -12; step <= 12; ++step) {
        camera_anchor.y = s.position.y + 900.0 * step;
        ASSERT_EQ(pte_update_view(&earth, &camera_transform.rotation, 0, 1), 1);
    }
    for (int step = 12; step >= -12; --step) {
        camera_anchor.y = s.position.y + 1700.0 * step;
        pte_update_view(&earth, &camera_transform.rotation, 0, 1);
    }
    count(&objects, &bunkers);
    EXPECT_EQ(objects, 2);
    EXPECT_EQ(bunkers, 1) << "one object of EARTH however often the camera passes";
    const tio_record* rec = nullptr;
    for (const object_header* o = earth.objects; o; o = o->next)
        if (o->surface && o->def_index == model_find_index("bunker.3D")) rec = o->surface;
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->key, 0);
    EXPECT_GT(rec->position.z, 0.0) << "on the plateau";
}

// A craft from space comes down over the map's centre at its definition's
// ceiling, heading for the centre (a little off it, by up to 1,370.8 each
// way). The demo command ship must come in above the ground there, able to
// climb back to space below the band where the flight pushes it down, and
// with the outpost ahead of it, near enough to be seen on the way down.
TEST_F(LinkSurfaceGl, TheCommandShipComesDownAboveTheGroundWithTheOutpostAhead)
{
    craft_slot& s = craft_slots[SLOT_FIRST_FIGHTER];
    s.region_ptr = &earth;
    restart_place_on_planet(&s, &earth);
    ASSERT_TRUE(pte2CurrentPlanet);
    const vec3d outpost = s.position;
    const int index = objdef_find_model("icmk2.3d");
    ASSERT_GE(index, 0);
    const object_def* def = objdef_at(index);
    ASSERT_NE(def, nullptr);
    ASSERT_GT(def->ceiling, 0.0f) << "a ceiling of 0 brings the ship in at height 0, inside the ground";
    dynamic ship{};
    ship.def = const_cast<object_def*>(def);
    const double climb = dynamic_ceiling_altitude(&ship);
    EXPECT_LT(climb, 0.9 * def->ceiling) << "the height to climb back to space lies below the push-down band";

    for (double ex : {1066.8, 1218.8, 1370.8})
        for (double ey : {1066.8, 1218.8, 1370.8}) {
            const vec3d entry{ex, ey, def->ceiling};
            vec3d below = entry;
            const double ground = planet_ground_height(&below);
            EXPECT_GT(entry.z - ground, 1000.0) << ex << ", " << ey << ": ground " << ground;
            EXPECT_LT(entry.z - ground, climb) << "not so high that it is asked back to space at once";
            // Heading for the centre: the outpost lies ahead, within 8 km.
            vec3d way{-ex, -ey, 0.0}, to{outpost.x - ex, outpost.y - ey, 0.0};
            const double distance = vec3d_length(&to);
            EXPECT_LT(distance, 8000.0) << ex << ", " << ey;
            vec3d_normalize(&way, &way);
            vec3d_normalize(&to, &to);
            EXPECT_GT(vec3d_dot(&way, &to), 0.95) << ex << ", " << ey;
        }
    vec3d pad = outpost;
    EXPECT_GT(def->ceiling - planet_ground_height(&pad), 1000.0);
}
