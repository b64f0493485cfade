// Every sky of the demo region graph loads whole, with its ambient line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/skybox.h"
#include "tests/engine/graphics/skybox_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/world/connect.h"
#include "vxflight/world/region.h"

namespace {

TEST_F(SkyBoxTest, EveryDemoRegionSkyLoadsWholeWithItsAmbientColour)
{
    build_null();
    std::string ini, graph;
    ASSERT_TRUE(testenv::read_file(stest::demo_reslib4() + "/skybox.ini", ini));
    // The sky names of the regions in the demo region graph (a planet
    // surface has none: it draws no sky box).
    ASSERT_TRUE(testenv::read_file(testenv::data_dir() + "/res/reslib1a/connect.dat", graph));
    std::string error;
    ASSERT_EQ(connect_parse(reinterpret_cast<const uint8_t*>(graph.data()), graph.size(), &error), 0) << error;
    std::vector<std::string> skies;
    for (int i = 0; i < region_count; ++i)
        if (region_table[i].third && *region_table[i].third) skies.push_back(region_table[i].third);
    connect_free();
    ASSERT_GE(skies.size(), 4u);
    for (const std::string& name : skies) {
        SkyBox sky(2000.0f, 0xFFFFFF);
        sky.Load(name.c_str(), ".png", TEXTURE_FORMAT_R5G6B5);
        EXPECT_NE(sky.cubeTexture, nullptr) << name;
        for (const SkyFace& f : sky.faces) EXPECT_EQ(f.tileCount, 1) << name;
        EXPECT_NE(ini.find(name + " "), std::string::npos) << name << " has its ambient line";
    }
}

}  // namespace
