#pragma once
// The Tactical screen's pages without a window: a ship class with a full
// crew table, two fighter classes, a shuttle and an other craft, the shared
// pictures loaded and a fresh crew with intact systems for every test;
// clicks are scripted passes of the screen loop.

#include <string>
#include <vector>

#include "frontend/crew_assign.h"
#include "frontend/crew_page.h"
#include "frontend/roster.h"
#include "frontend/tactical.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "player_assets/papi_crew.h"
#include "tests/frontend/frontend_fixture.h"

namespace fetest {

constexpr const char* DEMO_CREW =
    "CREW { Officer, 8, 8, CE, FO, CMO, NO, CO, MO, RE, TO}\n"
    "CREW { Pilot, 2, 4, Scorpion, Nightwing}\n"
    "CREW { Syseng, 4, 4}\n"
    "CREW { Flteng, 4, 4}\n"
    "CREW { Medic, 2, 2}\n"
    "CREW { Marine, 40, 40, 20, 20, 0, 0, 0, 0, 0}\n"
    "CREW { Guest, 0, 4}\n"
    "CREW { Prisoner, 4, 4}\n"
    "}\n";

class Tactical : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        renderer.any_file = true;
        for (int tab = 0; tab < 9; ++tab)
            for (int s = 0; s < 2; ++s)
                renderer.files["ros" + std::to_string(tab) + std::to_string(s) + ".bmp"] = {110, 20};
        load_shared_pictures();
        ship.parse_assets_ini(DEMO_CREW);
        ship.fighter_classes = {&craft, &craft};
        ship.shuttle_classes = {&craft};
        ship.other_craft_classes = {&craft};
        saved_class_ = assets.asset_class_cache;
        assets.asset_class_cache = &ship;
        active_screen = SCREEN_TACTICAL;
        reset_ship();
        crew_view_mode = CREW_VIEW_ASSIGNMENT;
        crew_page_number = 0;
        passes.clear();
        fe_host.next_action = next_pass;
        input.keys.insert(0x4C);
    }
    void TearDown() override
    {
        roster_tab_pictures(0);
        crew_portraits_load(0);
        papi_delete(&assets, 0);
        assets.asset_class_cache = saved_class_;
        Frontend::TearDown();
    }
    // A fresh crew with no assignments, intact systems, the fighters READY,
    // the shuttle and other craft at home, the condition GREEN, in space.
    void reset_ship()
    {
        papi_create_crew(&assets);
        for (CrewMember* m : assets.crew)
            if (m) m->assignment = CREW_NO_ASSIGNMENT;
        for (auto& c : assets.ship_systems) c.integrity = 100;
        for (FighterRecord& f : assets.fighters) f.state = CRAFT_READY;
        for (ShuttleRecord& s : assets.shuttles) {
            s.state = CRAFT_READY;
            s.other_craft = CRAFT_CARRIES_NONE;
        }
        for (OtherCraftRecord& o : assets.other_craft) o.state = CRAFT_READY;
        assets.dock_location.clear();
        assets.ship_condition = SHIP_CONDITION_GREEN;
    }
    CrewMember* slot(int n) { return papi_crew_slot(&assets, n); }
    std::vector<int> codes_of(int n)
    {
        std::vector<int> out;
        for (const AssignmentChoice& c : assignment_choices(n)) out.push_back(c.code);
        return out;
    }
    void click(int x, int y)
    {
        passes.push_back({x, y, 1});
        passes.push_back({x, y, 0});
    }
    // The texts drawn on a row (top y) right-aligned to x.
    const fetest::RecordingRenderer::Text* right_text(int x, int y) const
    {
        const fetest::RecordingRenderer::Text* found = nullptr;
        for (const auto& t : renderer.texts)
            if (t.y == y && t.x + 6 * int(t.text.size()) == x) found = &t;
        return found;
    }
    const fetest::RecordingRenderer::Text* text_on(const std::string& text, int y) const
    {
        const fetest::RecordingRenderer::Text* found = nullptr;
        for (const auto& t : renderer.texts)
            if (t.y == y && t.text == text) found = &t;
        return found;
    }
    AssetClass ship, craft;
    AssetClass* saved_class_ = nullptr;
};

}  // namespace fetest
