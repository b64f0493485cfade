// The demo planet EARTH drawn from space on the OpenGL device: its site's
// object (radius = the site's value x 1,000,000) ahead of the player's
// fighter, drawn through the scene's site pass at 3, 20 and 100 planet
// radii: textured levels by distance, the flat grey beyond 80 radii.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/graphics/bitmap.h"
#include "tests/vxflight/view/flight_frame_gl_fixture.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/shell/vxflight.h"

using namespace flightframe;

namespace {

class PlanetGl : public FlightFrameGl {
protected:
    void SetUp() override
    {
        FlightFrameGl::SetUp();
        if (HasFatalFailure()) return;
        sqrt_table_init();  // the planets' depth ranges take square roots from it, as in the game
        saved_third = archive_handles[2];
        archive_handles[2] = ResOpenArchive("RESLIB3.RES");
        ASSERT_GT(archive_handles[2], 0);
        std::memcpy(saved_slots, bitmap_planet_slots, sizeof saved_slots);
        for (BitmapNode*& b : bitmap_planet_slots) b = nullptr;
        planet_texture_cache_clear();

        // The EARTH site of the demo system, its object as the scene file
        // makes it: a header standing for site 100.
        surface.key = "EARTH";
        surface_link = &surface;
        site.id = 100;
        site.type = 1;
        site.name = "EARTH";
        site.links = &surface_link;
        site.link_count = 1;
        site.value_20 = 1440;
        float value = 6.4f;
        std::memcpy(&site.value_70, &value, sizeof value);
        space.first_site_id = 100;
        space.site_count = 1;
        space.sites = &site;
        planet.flags = OBJFLAG_HEADER;
        planet.def_index = 100;
        planet.presence = PRESENCE_IN_WORLD;
        planet.region_ptr = &space;
        planet.radius = value * 1000000.0f;
        fighter->orbit_body = &planet;
    }
    void TearDown() override
    {
        fighter->next = nullptr;
        fighter->orbit_body = nullptr;
        space.sites = nullptr;
        space.site_count = 0;
        planet_free();
        planet_texture_cache_clear();
        std::memcpy(bitmap_planet_slots, saved_slots, sizeof saved_slots);
        archive_handles[2] = saved_third;
        FlightFrameGl::TearDown();
    }
    // The planet at `radii` of its radii straight ahead.
    void Place(double radii)
    {
        planet.position = vec3d{radii * planet.radius, 0.0, 0.0};
        planet.orientation.position = planet.position;
    }
    // The frame without the planet, then with it.
    Frames DrawPlanet()
    {
        Frames f;
        fighter->next = nullptr;
        Frame(f.empty);
        fighter->next = &planet;
        Frame(f.full);
        fighter->next = nullptr;
        return f;
    }

    static std::string keys_loaded() { return planet_texture_keys[0] ? planet_texture_keys[0]->key : ""; }

    int saved_third = 0;
    BitmapNode* saved_slots[4] = {};
    region surface{};
    region* surface_link = nullptr;
    region_site site{};
    dynamic planet;
};

TEST_F(PlanetGl, EarthIsTexturedByItsDistanceAndFlatGreyFarOff)
{
    OpenWindow();
    OpenDevice();
    struct Case {
        double radii;
        int level;
        bool textured;
    } cases[] = {{3.0, 1, true}, {20.0, 4, true}, {100.0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radii);
        Place(c.radii);
        planet_lod_shown = -1;
        planet_texture_cache_clear();
        const Frames f = DrawPlanet();
        EXPECT_EQ(planet_lod_shown, c.level);
        const size_t shown = craft_pixels(f);
        EXPECT_GT(shown, 0u) << "the planet is in view";
        std::set<Color> colours;
        for (size_t i = 0; i < f.full.size(); ++i) {
            const Color a = f.full[i] & 0xFFFFFFu, b = f.empty[i] & 0xFFFFFFu;
            if (a == b) continue;
            colours.insert(a);
        }
        if (c.textured) {
            EXPECT_EQ(keys_loaded(), "EARTH") << "drawn with its own picture";
            EXPECT_GT(colours.size(), 20u) << "the picture's land, sea and clouds";
        } else {
            EXPECT_EQ(keys_loaded(), "") << "drawn with the flat grey";
        }
    }
    // Near, the disc fills more of the frame than far off.
    Place(3.0);
    const size_t near_pixels = craft_pixels(DrawPlanet());
    Place(20.0);
    EXPECT_GT(near_pixels, 4 * craft_pixels(DrawPlanet()));
    EXPECT_EQ(still_referenced(), 0u);
}

}  // namespace
