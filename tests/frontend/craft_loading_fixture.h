#pragma once
// The loadout page's crew, cargo and drone sections without a window: the
// Tactical fixture's ship with a one-kind item table (every kind one unit of
// displacement in cargo bay 0, carried craft and units 750, people none),
// two cargo bays and two weapon bays, three shuttles and two other craft of
// one class, empty craft holds, no carried craft or drone, and the pictures
// the loadout page loads for its sections.

#include <string>

#include "frontend/craft_loading.h"
#include "frontend/drones.h"
#include "frontend/loadout_menu.h"
#include "frontend/logistix.h"
#include "player_assets/craftrecords.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi_cargo.h"
#include "tests/frontend/items_fixture.h"
#include "tests/frontend/tactical_fixture.h"
#include "vxflight/shell/msgtree.h"

namespace fetest {

class CraftLoading : public Tactical {
protected:
    static constexpr int KIND_SHUTTLE = 2, KIND_OTHER_CRAFT = 3, KIND_TRANSPORTER = 4;

    void SetUp() override
    {
        Tactical::SetUp();
        std::string items;
        for (int k = 0; k < GAME_ITEM_KINDS; ++k) {
            const bool person = k >= 445, carried = k == 98 || k == 188;
            items += item_line("ITEM" + std::to_string(k), 100, person ? 4 : 0, person ? "CR" : "GD",
                               person ? 0 : carried ? 750 : 1, '1') +
                     "\n";
        }
        parse_items_ini(items);
        ship.cargo_bays = 2;
        ship.cargo_capacity = 2000;
        ship.weapon_bays = 2;
        ship.weapon_capacity = 600;
        craft.cargo_capacity = 1000;
        craft.display_name = "DEMO ROVER";
        ship.shuttle_classes = {&craft, &craft, &craft};
        ship.other_craft_classes = {&craft, &craft};
        for (ShuttleRecord& s : assets.shuttles) {
            s.unit = s.other_craft = CRAFT_CARRIES_NONE;
            for (int16_t& c : s.cargo) c = 0;
        }
        for (OtherCraftRecord& o : assets.other_craft)
            for (int16_t& c : o.cargo) c = 0;
        for (UnitRecord& u : assets.units) u.Init();
        for (int16_t& k : assets.items) k = 0;
        for (int16_t& k : assets.transporter_store) k = 0;
        papi_rebuild_bays(&assets);
        for (int i = 1; i <= 16; ++i)
            for (int s = 0; s < 2; ++s)
                renderer.files["crabut" + std::string(i < 10 ? "0" : "") + std::to_string(i) + std::to_string(s) +
                               ".bmp"] = {40, 20};
        for (const char* name : {"none0.bmp", "none1.bmp", "uldall0.bmp", "uldall1.bmp", "jetall0.bmp", "jetall1.bmp"})
            renderer.files[name] = {60, 20};
        for (int i = 1; i <= 8; ++i)
            for (int s = 0; s < 2; ++s) renderer.files["lxbut" + std::to_string(i) + std::to_string(s) + ".bmp"] = {80, 20};
        renderer.files["slider05.bmp"] = {120, 10};
        renderer.files["slider06.bmp"] = {100, 4};
        craft_buttons_load(1);
        load_category_buttons();
        for (int s = 0; s < 2; ++s) {
            load_bitmap(s ? "none1.bmp" : "none0.bmp", &loadout_none_pictures[s]);
            load_bitmap(s ? "uldall1.bmp" : "uldall0.bmp", &loadout_unload_all_pictures[s]);
            load_bitmap(s ? "jetall1.bmp" : "jetall0.bmp", &loadout_jettison_all_pictures[s]);
        }
        load_bitmap("slider05.bmp", &loadout_gauge_frame);
        load_bitmap("slider06.bmp", &loadout_gauge_fill);
        roster_tab_pictures(1);
        at(KIND_SHUTTLE, 0);
    }
    void TearDown() override
    {
        for (int s = 0; s < 2; ++s) {
            free_bitmap(&loadout_none_pictures[s]);
            free_bitmap(&loadout_unload_all_pictures[s]);
            free_bitmap(&loadout_jettison_all_pictures[s]);
        }
        free_bitmap(&loadout_gauge_frame);
        free_bitmap(&loadout_gauge_fill);
        release_category_buttons();
        craft_buttons_load(0);
        free_game_data();
        Tactical::TearDown();
    }
    // The craft worked on: kind 2 shuttle n, 3 other craft n, 4 the transporter.
    void at(int kind, int n)
    {
        selected_kind = kind;
        selected_craft = n;
    }
    bool shown(const char* key) const { return renderer.find_text(msg_lookup(key)) != nullptr; }
    // The layer's clickable hotspots.
    int hotspots_in(int layer) const
    {
        int n = 0;
        for (const Hotspot* h = hotspot_layers[layer]; h; h = h->next) n += !(h->flags & HOTSPOT_PASSIVE);
        return n;
    }
    const Hotspot* at_point(int x, int y) const { return find_hotspot(y, x, hotspot_layers, HOTSPOT_LAYERS, 0); }
    // Opens the chooser of the hotspot at (x, y) with the pointer resting
    // on (to_x, to_y) of its list, which a click then picks.
    void choose(int x, int y, int to_x, int to_y)
    {
        const Hotspot* h = at_point(x, y);
        ASSERT_NE(h, nullptr) << x << ", " << y;
        ASSERT_NE(h->callback, nullptr);
        input.mouse = {to_x, to_y, 0};
        input.script = {{to_x, to_y, 1}, {to_x, to_y, 0}};
        h->callback(*h);
    }
    // The text drawn right-aligned on x at the row's top ("" none).
    std::string value_at(int x, int y) const
    {
        const auto* t = right_text(x, y);
        return t ? t->text : "";
    }
};

}  // namespace fetest
