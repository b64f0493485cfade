#pragma once
// The HUD tests' world: the small world of the region tests, definition
// names, a player asset object with its demo crew, the player's craft slots,
// and a renderer that records the text it is asked to draw. Language texts
// are not loaded, so every looked-up text is its key.

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/displaydevice.h"
#include "player_assets/assetclass.h"
#include "player_assets/crewmember.h"
#include "tests/player_assets/crew_fixture.h"
#include "player_assets/papi.h"
#include "tests/support/testenv.h"
#include "tests/vxflight/world/world_fixture.h"
#include "vxflight/hud/cockpit.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/hud_instruments.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/drawworld.h"

namespace hudtest {

// A device without a back end that keeps the text it is given.
class TextRecorder : public D3DDisplayDevice {
public:
    struct Text {
        std::string text;
        int x, y;
        uint32_t colour, background;
    };
    void DrawTextString(const char* text, int x, int y, uint32_t colour, int, int, const gpu::Rect*,
                        uint32_t background) override
    {
        drawn.push_back({text, x, y, colour, background});
    }
    int CreateFontByName(const char*, const FontDescription*) override { return 1; }
    int GetTextWidth(const char*, int length) override { return 8 * length; }
    // The last drawn text that begins with a prefix (a shadow comes before
    // its text), null when none.
    const Text* find(const std::string& prefix) const
    {
        for (auto t = drawn.rbegin(); t != drawn.rend(); ++t)
            if (t->text.compare(0, prefix.size(), prefix) == 0) return &*t;
        return nullptr;
    }
    std::vector<Text> drawn;
};

// The shapes the HUD hands to hud_shape_hook between start and stop, and
// what the tests ask of them.
class ShapeLog {
public:
    void start()
    {
        current_ = this;
        hud_shape_hook = record;
    }
    void stop()
    {
        hud_shape_hook = nullptr;
        current_ = nullptr;
    }
    std::vector<HudShape> of(HudShapeKind kind) const
    {
        std::vector<HudShape> out;
        for (const HudShape& s : shapes)
            if (s.kind == kind) out.push_back(s);
        return out;
    }
    // A line with these ends, in a colour unless it is -1.
    bool has_line(int x0, int y0, int x1, int y1, int colour = -1) const
    {
        for (const HudShape& s : shapes)
            if (s.kind == HUD_SHAPE_LINE && s.x0 == x0 && s.y0 == y0 && s.x1 == x1 && s.y1 == y1 &&
                (colour < 0 || s.colour == colour))
                return true;
        return false;
    }
    std::vector<HudShape> shapes;

private:
    static void record(const HudShape& s) { current_->shapes.push_back(s); }
    inline static ShapeLog* current_ = nullptr;
};

class HudFixture : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        people_clear();   // no message of an earlier test speaks or asks here
        for (int i = 0; i < DEF_COUNT; ++i) {
            names[i] = "DEF" + std::to_string(i);
            model_files[i] = names[i] + ".3D";
            infos[i] = {model_files[i].data(), names[i].data(), 0};
        }
        saved_infos = object_def_info;
        object_def_info = infos;
        saved_papi = papi;
        // The demo universe's classes, as start-up reads them, then the
        // new game of the demo ship.
        std::string assets;
        testenv::read_file(testenv::source_dir() + "/content/reslib1a/assets.ini.sealed", assets);
        asset_class_table.Parse(assets.c_str());
        asset_class_table.ResolveAll();
        papi = papi_reset();
        papi->player_name = "Ada Rook";
        papi_new_game(papi, 33);
        saved_renderer = g_renderer;
        g_renderer = &recorder;
        // The fonts a text makes are the recorder's: a later test's device
        // must not take their numbers for its own.
        world_kept_.keep(g2d_fonts);
        saved_w = screen_width;
        saved_h = screen_height;
        screen_width = 640;
        screen_height = 480;
        saved_log = DebugLog;
        DebugLog = nullptr;
        // The copies of the slots hold no model: a copy that goes frees the
        // model it holds, which the slot would still use. The models are
        // kept aside and given back with the slots.
        const int kept[] = {SLOT_COMMAND_CRAFT, 1, 3, 16, 17, 32, 33, 48, SLOT_ON_FOOT};
        saved_slots.reserve(std::size(kept));
        for (int i : kept) {
            craft_slot& s = craft_slots[i];
            saved_models.push_back(std::exchange(s.model, nullptr));
            saved_slots.emplace_back(i, s);
            s.flags = OBJFLAG_HEADER | OBJFLAG_SHOT | OBJFLAG_DYNAMIC;
            s.slot_index = static_cast<int16_t>(i);
            s.region_ptr = &space;
            s.def = &defs[DEF_CRAFT];
            s.def_index = DEF_CRAFT;
            s.cls = nullptr;   // a class of an earlier test's world may be freed
            s.call_sign = nullptr;
            s.crew_index = -1;
            s.ident_progress = INT32_MAX;
            for (uint8_t& k : s.kind_flags) k = 0;
        }
        craft_slots[SLOT_COMMAND_CRAFT].kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
        craft_slots[SLOT_COMMAND_CRAFT].launch_state = LAUNCH_IN_WORLD;
        craft_slots[SLOT_ON_FOOT].kind_flags[KIND_FLAG_ON_FOOT] = 1;
        player_object = &craft_slots[SLOT_COMMAND_CRAFT];
        view_state = 0;
        camera_mode = 1;
        watched_object = nullptr;
        viewed_region = nullptr;
        hud_hidden = false;
        zoom_factor = 1.0f;
        zoom_sound_timer = 0;
    }

    void TearDown() override
    {
        for (size_t k = 0; k < saved_slots.size(); ++k) {
            const int i = saved_slots[k].first;
            craft_slots[i] = saved_slots[k].second;
            craft_slots[i].model = saved_models[k];
        }
        saved_slots.clear();
        saved_models.clear();
        watched_object = nullptr;
        viewed_region = nullptr;
        view_state = -1;
        zoom_factor = 1.0f;
        DebugLog = saved_log;
        screen_width = saved_w;
        screen_height = saved_h;
        g_renderer = saved_renderer;
        papi_delete(papi, 1);
        papi = saved_papi;
        asset_class_table.Clear();
        object_def_info = saved_infos;
        WorldFixture::TearDown();
    }

    // A crew member at a place with an assignment, in a crew slot.
    TestCrew* crew(int slot, int16_t location, int16_t assignment, int kind = 0, int health = 100)
    {
        TestCrew* m = new TestCrew;
        replace_crew(papi->crew[slot], m);
        m->location_id = location;
        m->assignment = assignment;
        m->kind = kind;
        m->health = int8_t(health);
        m->name = "Crew " + std::to_string(slot);
        return m;
    }

    // Empties every crew slot.
    void no_crew()
    {
        for (CrewMember*& m : papi->crew) replace_crew(m, nullptr);
    }

    TextRecorder recorder;
    std::string names[DEF_COUNT];
    std::string model_files[DEF_COUNT];
    object_def_info_rec infos[DEF_COUNT] = {};

private:
    object_def_info_rec* saved_infos = nullptr;
    PlayerAssets* saved_papi = nullptr;
    D3DDisplayDevice* saved_renderer = nullptr;
    int saved_w = 0, saved_h = 0;
    FILE* saved_log = nullptr;
    std::vector<std::pair<int, craft_slot>> saved_slots;
    std::vector<ModelInstance*> saved_models;
};

// The HUD fixture with the shape log running: draw() runs a step afresh,
// with no shapes and no text from before.
class HudShapeFixture : public HudFixture, protected ShapeLog {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        start();
    }
    void TearDown() override
    {
        stop();
        HudFixture::TearDown();
    }
    template <typename F>
    void draw(F step)
    {
        shapes.clear();
        recorder.drawn.clear();
        step();
    }
};

// A region table of three entries while it lives: entry 2 has a key name,
// and the world's own table comes back at the end.
struct RegionTableScope {
    explicit RegionTableScope(const char* key)
    {
        table[2].key = key;
        saved_table = region_table;
        saved_count = region_count;
        region_table = table;
        region_count = 3;
    }
    ~RegionTableScope()
    {
        region_table = saved_table;
        region_count = saved_count;
    }
    RegionTableScope(const RegionTableScope&) = delete;
    RegionTableScope& operator=(const RegionTableScope&) = delete;

    region table[3] = {};
    region* saved_table = nullptr;
    int saved_count = 0;
};

}  // namespace hudtest
