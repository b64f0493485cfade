// The bays' free space from the asset class: capacity shared out by the bay
// counts, the two cargo and two weapon bays only, and nothing without a class.
#include <gtest/gtest.h>

#include <array>

#include "player_assets/assetclass.h"
#include "player_assets/papi.h"
#include "player_assets/papi_cargo.h"

namespace {

TEST(PapiBays, FreeSpaceFromTheClass)
{
    ASSERT_EQ(asset_class_table.Parse(R"(
CLASS
{
    ASSET { carrier, command ship, BASTION, bastion.3d, 0}
    CARGOBAY { 2, 1000}
    WEAPONBAY { 1, 300}
}
CLASS
{
    ASSET { carrier, command ship, GRANARY, granary.3d, 0}
    CARGOBAY { 4, 2000}
    WEAPONBAY { 2, 400}
}
)"),
              0);
    struct Case {
        const char* model;
        std::array<int16_t, 4> free;
    };
    const Case cases[] = {
        {"bastion.3d", {500, 500, 300, 0}},
        {"granary.3d", {500, 500, 200, 200}},   // four cargo bays: the two the ship keeps
        {"none", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        PlayerAssets p;
        p.ship_model = c.model;
        for (int16_t& f : p.bay_free) f = 77;
        papi_rebuild_bays(&p);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.bay_free[i], c.free[size_t(i)]) << c.model << " bay " << i;
    }
    asset_class_table.Clear();
}

}  // namespace
