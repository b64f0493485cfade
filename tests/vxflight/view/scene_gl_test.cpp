// A region's scene on the OpenGL device in a hidden window: the gate static
// of a scene file, bound to the region's gate site, shows as its demo model
// ahead of the player's fighter, where the frame without the scene is empty.
#include <gtest/gtest.h>

#include "tests/vxflight/view/flight_frame_gl_fixture.h"
#include "vxflight/scripts/scene_file.h"

using namespace flightframe;

namespace {

class SceneGl : public FlightFrameGl {};

TEST_F(SceneGl, TheGateOfABoundSceneIsDrawnAtItsSite)
{
    OpenWindow();
    OpenDevice();
    model_group* gate = group_find_or_load("jump.3D");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate->model, nullptr);

    // One gate site straight ahead, a few of its radii out.
    region_site site{};
    site.id = 7;
    site.type = 4;
    site.name = "GATE";
    space.first_site_id = 7;
    space.site_count = 1;
    space.sites = &site;
    scene_group_source src;
    src.children.push_back({"jump.3D", nullptr});
    scene_record_source rec;
    rec.header.flags = OBJFLAG_HEADER;
    rec.header.def_index = 7;
    rec.header.presence = PRESENCE_IN_WORLD;
    rec.header.orientation.position = vec3d{4.0 * gate->radius, 0.0, 0.0};
    rec.child = 0;
    src.records.push_back(rec);
    const std::vector<uint8_t> image = scene_file_image("", src);
    scene_read_options options;
    options.name = "GATEZ.3DC";
    options.site_region = &space;
    options.load_child = group_find_or_load;
    model_group* scene = nullptr;
    std::string error;
    ASSERT_EQ(scene_file_parse(image.data(), image.size(), options, &scene, &error), scene_status::ok) << error;

    std::vector<Color> empty, drawn;
    space.scene = nullptr;
    Frame(empty);
    ASSERT_TRUE(scene_bind_region(scene, &space, nullptr));
    ASSERT_EQ(site.object, scene->objects);
    ASSERT_NE(site.object->model, nullptr) << "the static has its model instance";
    Frame(drawn);
    EXPECT_GT(differing(empty, drawn), 20u) << "the gate model is drawn";

    space.scene = nullptr;
    space.sites = nullptr;
    space.site_count = 0;
    scene_group_free(scene);
}

}  // namespace
