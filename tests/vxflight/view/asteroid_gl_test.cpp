// An asteroid field on the OpenGL device in a hidden window, in the flight
// frame of an open-space region: with the camera inside a belt of the 24
// asteroid models the frame shows its rocks; with the belt's band closed
// the same view shows none.
#include <string>

#include "tests/vxflight/view/flight_frame_gl_fixture.h"
#include "vxflight/dynamics/crash.h"
#include "vxflight/view/asteroid.h"

using namespace flightframe;

namespace {

class AsteroidFieldGl : public FlightFrameGl {
protected:
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        saved_table = object_def_table;
        saved_info = object_def_info;
        saved_count = object_def_count;
        for (int i = 0; i < 24; ++i) {
            names[i] = "ASTEROID" + std::to_string(i + 1) + ".3D";
            info[i].model_file = names[i].data();
            defs[i].base_height = -1.0f;
        }
        object_def_table = defs;
        object_def_info = info;
        object_def_count = 24;
        OpenWindow();
        OpenDevice();
        centre.group = group_find_or_load("sitemark.3d");
        ASSERT_NE(centre.group, nullptr);
        centre.radius = 2000.0f;
        site.object = &centre;
        site.type = 7;
        site.inner_band = 0;
        site.outer_band = 100;
        site.value_68 = 8;
        space.sites = &site;
        space.site_count = 1;
        space.first_site_id = 500;   // no object's definition index names the site
        space.scene = &scene;        // which holds the region's shots
        asteroid_cells_clock_reset();
    }
    void TearDown() override
    {
        FreeField();
        space.sites = nullptr;
        space.site_count = 0;
        space.scene = nullptr;
        object_def_table = saved_table;
        object_def_info = saved_info;
        object_def_count = saved_count;
        FlightFrameGl::TearDown();
    }
    void FreeField()
    {
        asteroid_cells_release_region(&space);
        region_purge(&space, 0);
    }
    size_t rocks() const
    {
        size_t n = 0;
        for (object_header* h = space.shots; h; h = h->next) n += (h->flags & SHOTFLAG_ROCK) != 0;
        return n;
    }
    object_def defs[24] = {};
    object_def_info_rec info[24] = {};
    std::string names[24];
    object_def* saved_table = nullptr;
    object_def_info_rec* saved_info = nullptr;
    int saved_count = 0;
    object_header centre;
    region_site site;
    model_group scene;
};

TEST_F(AsteroidFieldGl, InsideTheBeltTheFrameShowsItsRocks)
{
    std::vector<Color> bare, field;
    site.outer_band = site.inner_band;   // closed: no field
    Frame(bare);
    Frame(bare);
    EXPECT_EQ(rocks(), 0u);
    site.outer_band = 100;
    Frame(field);   // the background pass builds the cells before the scene
    Frame(field);
    EXPECT_GT(rocks(), 50u);
    EXPECT_GT(differing(bare, field), 200u) << "the rocks show";
    // The cells' rocks go with them and the view is bare again.
    FreeField();
    site.outer_band = site.inner_band;
    Frame(field);
    EXPECT_EQ(rocks(), 0u);
    EXPECT_EQ(differing(bare, field), 0u);
}

}  // namespace
