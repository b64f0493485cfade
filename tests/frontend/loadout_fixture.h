#pragma once
// The Tactical loadout page without a window: its pictures at the demo
// sizes (tabs 70 x 24, the top strip 280 x 24 with five 56-pixel areas,
// craft buttons 40 x 20), every fighter bay position free, no spare craft
// and the strip's scroll offset at 0. The hotspots of layers 2-5 are
// recorded on every pass of the screen loop, so that a test sees them as
// the last click left them.

#include <string>
#include <vector>

#include "frontend/dispatcher.h"
#include "frontend/hotspot.h"
#include "frontend/loadout_menu.h"
#include "frontend/screenloop.h"
#include "player_assets/craftrecords.h"
#include "tests/frontend/tactical_fixture.h"
#include "vxflight/shell/msgtree.h"

namespace fetest {

struct Spot {
    int layer, top, left, bottom, right, result;
    bool bitmap;
};
inline std::vector<Spot> loadout_spots;
inline void record_loadout_spots()
{
    loadout_spots.clear();
    for (int layer = 2; layer < HOTSPOT_LAYERS; ++layer)
        for (const Hotspot* h = hotspot_layers[layer]; h; h = h->next)
            loadout_spots.push_back({layer, h->top, h->left, h->bottom, h->right, h->result, h->hover_bitmap != nullptr});
}

class Loadout : public Tactical {
protected:
    void SetUp() override
    {
        Tactical::SetUp();
        for (int t = 0; t <= 5; ++t) renderer.files["tlob" + std::to_string(t) + ".bmp"] = {70, 24};
        renderer.files["tlob6.bmp"] = {280, 24};
        renderer.files["tac-loa.bmp"] = {640, 480};
        renderer.files["slider05.bmp"] = {90, 10};
        renderer.files["slider06.bmp"] = {70, 4};
        for (int i = 1; i <= 16; ++i)
            for (int s = 0; s < 2; ++s)
                renderer.files["crabut" + std::string(i < 10 ? "0" : "") + std::to_string(i) + std::to_string(s) +
                               ".bmp"] = {40, 20};
        for (uint8_t& b : assets.fighter_bays) b = 255;
        loadout_scroll_offset = 0;
        selected_kind = 0;
        selected_craft = 0;
        pass_callback = record_loadout_spots;
        loadout_spots.clear();
    }
    void TearDown() override
    {
        loadout_scroll_offset = 0;
        Tactical::TearDown();
    }
    // The hotspots of a layer as the page left them.
    std::vector<Spot> spots(int layer) const
    {
        std::vector<Spot> out;
        for (const Spot& s : loadout_spots)
            if (s.layer == layer) out.push_back(s);
        return out;
    }
    const Spot* spot_at(int layer, int x, int y) const
    {
        for (const Spot& s : loadout_spots)
            if (s.layer == layer && x >= s.left && x <= s.right && y >= s.top && y <= s.bottom) return &s;
        return nullptr;
    }
    std::vector<int> results(int layer) const
    {
        std::vector<int> out;
        for (const Spot& s : spots(layer)) out.push_back(s.result);
        std::sort(out.begin(), out.end());
        return out;
    }
    // The middle of the top strip's area (0 transporter .. 4 other craft).
    static int area_x(int area) { return 78 + 56 * area + 28; }
    static constexpr int STRIP_Y = 30;
    const RecordingRenderer::Text* text_at(int x, int y) const
    {
        const RecordingRenderer::Text* found = nullptr;
        for (const auto& t : renderer.texts)
            if (t.x == x && t.y == y) found = &t;
        return found;
    }
};

}  // namespace fetest
