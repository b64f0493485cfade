// The medibay page on the OpenGL device with the demo pictures: a click on
// a patient's row fills the row with its list colour and shows the action
// buttons, TREAT lit for an injured officer with the medical officer on
// station; a click on TREAT treats him and hides the buttons again. Read
// back from the 640 x 480 back buffer at every present.
#include <string>

#include "frontend/medibay.h"
#include "frontend/tactical.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi_crew.h"
#include "tests/frontend/frontend_gl_fixture.h"

using namespace gpu;
using fetest::FrontendGl;
using fetest::W;

namespace {

class MedibayGl : public FrontendGl {
protected:
    inline static MedibayGl* self = nullptr;

    void SetUp() override
    {
        FrontendGl::SetUp();
        ship.parse_assets_ini("CREW { Officer, 8, 8, CE, FO, CMO, NO, CO, MO, RE, TO}\n"
                              "CREW { Pilot, 2, 2, Scorpion, Nightwing}\n}\n");
        assets.asset_class_cache = &ship;
        papi_create_crew(&assets);
        active_screen = SCREEN_TACTICAL;
        create_screen_font(&tactical_font);
        self = this;
        // Every present is read back: the last one shows the page as left.
        fe_host.present = [] { self->read_back(self->captured); };
        fe_host.next_action = fetest::next_pass;
        input.keys.insert(0x4C);
        fetest::passes.clear();
    }
    void TearDown() override
    {
        delete_screen_font(&tactical_font);
        papi_delete(&assets, 0);
        assets.asset_class_cache = nullptr;
        self = nullptr;
        FrontendGl::TearDown();
    }
    // Each pass's pointer: a press, then the release.
    void click(int x, int y)
    {
        fetest::passes.push_back({x, y, 1});
        fetest::passes.push_back({x, y, 0});
    }
    // Pixels of one colour in a rectangle (edges inside).
    int count(const std::vector<Color>& p, Color c, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) n += at(p, x, y) == (c | 0xFF000000u);
        return n;
    }
    AssetClass ship;
};

TEST_F(MedibayGl, ASelectedPatientIsHighlightedAndTreated)
{
    CrewMember* engineer = papi_crew_slot(&assets, 1);
    engineer->assignment = CREW_MEDIBAY;
    engineer->location_id = CREW_AT_MEDIBAY;
    engineer->SetHealth(40);
    papi_crew_slot(&assets, 6)->assignment = CREW_ON_STATION;
    assets.items[25] = 3;
    const Color row_colour = papi_crew_list_color(&assets, 1);
    // The row (y 100) selected; the pointer then rests away from it.
    click(100, 104);
    fetest::passes.push_back({320, 300, 0});
    EXPECT_EQ(medibay_page(), SCREEN_FLIGHT);
    const std::vector<Color> selected = captured;
    EXPECT_GT(count(selected, row_colour, 50, 97, 460, 112), 3000) << "the row filled with its colour";
    // TREAT lit (the active picture's yellow frame), the other three drawn
    // inactive; the counts below them.
    EXPECT_GT(count(selected, 0xD88A01u, 500, 150, 589, 173), 150) << "TREAT active";
    EXPECT_EQ(count(selected, 0xD88A01u, 500, 184, 589, 207), 0) << "CLONE inactive";
    EXPECT_GT(count(selected, 0xAAAAAAu, 505, 296, 595, 330), 20) << "the item counts";

    // Selected again and treated: the buttons are gone and the row is plain.
    click(100, 104);
    click(505, 155);
    fetest::passes.push_back({320, 300, 0});
    EXPECT_EQ(medibay_page(), SCREEN_FLIGHT);
    EXPECT_EQ(engineer->healing, 25);
    EXPECT_EQ(assets.items[25], 2);
    EXPECT_LT(count(captured, row_colour, 50, 97, 460, 112), 1000) << "no longer highlighted";
    EXPECT_EQ(count(captured, 0xD88A01u, 500, 150, 589, 173), 0) << "the buttons hidden";
}

}  // namespace
