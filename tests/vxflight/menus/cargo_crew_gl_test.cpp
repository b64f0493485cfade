// The shuttle's cargo and crew menus in the demo world on the OpenGL device
// at 640 x 480, driven by presses on the cockpit's hot areas the way a
// frame sees them: SC-1, with two marines and a flight engineer aboard and
// items in its hold, is launched with the player at its controls. Cargo
// Control draws the hold's lines; a marked line sent to a cargo pod drops
// the pod beside the shuttle, in the region and in the frame, and empties
// the line; with the pod targeted, Collect loads it again. Crew Control's
// shuttle list names the crew aboard with their tick boxes.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/batch2d.h"
#include "engine/graphics/displaydevice.h"
#include "platform/resource.h"
#include "player_assets/crewmember.h"
#include "player_assets/gamedata.h"
#include "player_assets/itemmgr.h"
#include "player_assets/papi.h"
#include "player_assets/papi_crew.h"
#include "player_assets/papi_craft.h"
#include "tests/vxflight/menus/menu_fixture.h"
#include "tests/vxflight/world/demo_archive.h"
#include "vxflight/hud/hud.h"
#include "vxflight/hud/info.h"
#include "vxflight/menus/menu.h"
#include "vxflight/menus/vxmenus.h"
#include "vxflight/people/people.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/worldframe.h"
#include "vxflight/dynamics/transition.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/g2d.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

using gpu::Color;
using menutest::item_texts;
using menutest::title_of;

constexpr int W = 640, H = 480;
// The shuttle table's right-column panels: Crew Control (106) and Cargo
// Control (108), 12 units tall from these rows, x 584..639.
constexpr int CREW_CONTROL_Y = 256 + 6, CARGO_CONTROL_Y = 238 + 6, PANEL_X = 611;

class CargoCrewGl : public demo_archive::World {
protected:
    CargoCrewGl() : World("CargoCrewGl", false) {}
    void SetUp() override
    {
        World::SetUp();
        if (HasFatalFailure()) return;
        // The bitmaps archive too: the planets' textures and the cockpit's.
        ASSERT_EQ(symlink((testenv::data_dir() + "/res/reslib3").c_str(), (dir_ / "reslib3").c_str()), 0);
        ASSERT_TRUE(testenv::write_file(dir_ / "zkbitmaps.ini",
                                        "[RESOURCE]\narchive = RESLIB3.RES\ndirectory = reslib3\\\ninclude = *.*\n"));
        ASSERT_TRUE(ResReadSetupFile((dir_ / "zkbitmaps.ini").c_str()));
        saved_bitmaps = archive_handles[2];
        archive_handles[2] = ResOpenArchive("RESLIB3.RES");
        ASSERT_GT(archive_handles[2], 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        saved_w = screen_width;
        saved_h = screen_height;
        screen_width = W;
        screen_height = H;
        window = SDL_CreateWindow("cargo menus", 0, 0, W, H, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_object())));
        saved_renderer = g_renderer;
        renderer = std::make_unique<D3DDisplayDevice>(0);
        g_renderer = renderer.get();
        ASSERT_EQ(renderer->InitDevice(nullptr, window), 1) << renderer->GetLastErrorText();
        batch_streams_reset();
        renderer->SetTextureArchives(ResOpenArchive("RESLIB1A.RES"), archive_handles[2]);
        palette_load(0);
        menu_close_all();
        pause_count = 0;
        menu_prev_buttons = 0;
        restart();
        people_clear();
        frame_ms = 100;
        active_screen = return_screen = SCREEN_FLIGHT;
        view_state = 0;
        hud_hidden = false;
        ASSERT_EQ(player_object, &cc());
        // The fixture: the commander, two marines and a flight engineer
        // aboard SC-1, none of them in its crew set.
        for (int slot : {0, PAPI_FIRST_MARINE, PAPI_FIRST_MARINE + 1, PAPI_FIRST_FLIGHT_ENGINEER}) {
            CrewMember* m = papi_crew_slot(papi, slot);
            ASSERT_NE(m, nullptr) << slot;
            ShipLocation* aboard = papi_ship_location(papi, CREW_AT_SHUTTLE_1);
            ASSERT_NE(aboard, nullptr);
            m->PlaceAt(aboard);
            ASSERT_EQ(m->GetLocationId(), CREW_AT_SHUTTLE_1);
            m->assignment = CREW_SHUTTLE_POST_1;
            ASSERT_FALSE(craft_slot_has_crew_member(&shuttle(), slot));
        }
        info_tally_crew_aboard();
        // Items in the hold: the first two kinds with a name.
        std::fill(std::begin(papi->shuttles[0].cargo), std::end(papi->shuttles[0].cargo), int16_t(0));
        for (int c = 1; c < CARGO_MARKS && kinds.size() < 2; ++c) {
            const char* name = item_display_name(c);
            if (name && name[0] && item_kind_unit_size(c) > 0) kinds.push_back(c);
        }
        ASSERT_EQ(kinds.size(), 2u);
        hold()[kinds[0]] = 4;
        hold()[kinds[1]] = 2;

        ASSERT_EQ(shuttle().launch_state, LAUNCH_ABOARD);
        player_switch_craft(SLOT_FIRST_SHUTTLE);
        ASSERT_EQ(player_object, &shuttle()) << "the player at SC-1's controls: " << people_last_text();
        ASSERT_EQ(shuttle().launch_state, LAUNCH_IN_WORLD);
        view_state = 0;
    }
    void TearDown() override
    {
        menu_close_all();
        pause_count = 0;
        mouse_x = mouse_y = mouse_buttons = 0;
        menu_prev_buttons = 0;
        restart_flush();
        batch_streams_reset();
        g2d_shutdown();
        g_renderer = saved_renderer;
        renderer.reset();
        AdapterList::Clear();
        if (window) SDL_DestroyWindow(window);
        screen_width = saved_w;
        screen_height = saved_h;
        active_screen = return_screen = SCREEN_FLIGHT;
        archive_handles[2] = saved_bitmaps;
        World::TearDown();
    }

    static craft_slot& cc() { return craft_slots[SLOT_COMMAND_CRAFT]; }
    static craft_slot& shuttle() { return craft_slots[SLOT_FIRST_SHUTTLE]; }
    static int16_t* hold() { return papi->shuttles[0].cargo; }

    // One flight frame with the mouse at (x, y) and these buttons: the
    // world, the cockpit and its hot areas, the menus; read back.
    std::vector<Color> Step(int x, int y, int buttons)
    {
        mouse_x = x;
        mouse_y = y;
        mouse_buttons = buttons;
        renderer->BeginScene();
        Redraw_The_World();
        renderer->EndScene();
        std::vector<Color> p;
        gpu::Surface* back = nullptr;
        EXPECT_EQ(renderer->device->get_back_buffer(0, 0, &back), gpu::ok);
        if (back) {
            EXPECT_EQ(renderer->device->read_back(back, p), gpu::ok);
            back->release();
        }
        EXPECT_EQ(p.size(), size_t(W) * H);
        return p;
    }
    std::vector<Color> Click(int x, int y)
    {
        Step(x, y, 0);
        Step(x, y, 1);
        return Step(x, y, 0);
    }
    std::vector<Color> ClickEntry(const MenuEntry& e) { return Click((e.left + e.right) / 2, (e.top + e.bottom) / 2); }

    static Color at(const std::vector<Color>& p, int x, int y) { return p[size_t(y) * W + x] & 0xFFFFFFu; }
    static bool close(Color a, Color b, int tolerance)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int(a >> shift & 255) - int(b >> shift & 255)) > tolerance) return false;
        return true;
    }
    static int count(const std::vector<Color>& p, int x0, int y0, int x1, int y1, Color c, int tolerance)
    {
        int n = 0;
        for (int y = std::max(0, y0); y <= std::min(H - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(W - 1, x1); ++x) n += close(at(p, x, y), c, tolerance);
        return n;
    }
    static int differing(const std::vector<Color>& a, const std::vector<Color>& b, int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = std::max(0, y0); y <= std::min(H - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(W - 1, x1); ++x) n += !close(at(a, x, y), at(b, x, y), 6);
        return n;
    }
    // The device colour of palette entry i, as read back.
    static Color rgb(int i)
    {
        const uint8_t* e = palette_default + i * 3;
        return Color(e[0] * 4) << 16 | Color(e[1] * 4) << 8 | Color(e[2] * 4);
    }
    // Item-text pixels of a menu row (colour 90 of the menus).
    static int row_ink(const std::vector<Color>& p, const MenuEntry& e)
    {
        return count(p, e.left + 2, e.top + 1, e.right - 2, e.bottom - 1, rgb(menu_colour_map[90]), 40);
    }
    static const MenuEntry* entry(const PopupMenu* m, const std::string& prefix)
    {
        for (int i = 0; m && i < m->used; ++i)
            if (m->entries[i].kind == MENU_ITEM && m->entries[i].text &&
                std::string(m->entries[i].text).compare(0, prefix.size(), prefix) == 0)
                return &m->entries[i];
        return nullptr;
    }
    // Objects of a definition in a region.
    static std::vector<dynamic*> objects_of(region* r, int def)
    {
        std::vector<dynamic*> out;
        for (object_header* h = r ? r->objects : nullptr; h; h = h->next)
            if (h->def_index == def && (h->flags & OBJFLAG_DYNAMIC)) out.push_back(static_cast<dynamic*>(h));
        return out;
    }

    std::vector<int> kinds;
    SDL_Window* window = nullptr;
    std::unique_ptr<D3DDisplayDevice> renderer;
    D3DDisplayDevice* saved_renderer = nullptr;
    int saved_w = 0, saved_h = 0, saved_bitmaps = 0;
};

TEST_F(CargoCrewGl, CargoControlDropsAPodBesideTheShuttleAndCollectLoadsItAgain)
{
    const int pod_def = objdef_find_model("CARGO2.3D");
    ASSERT_GE(pod_def, 0);
    region* here = shuttle().region_ptr;
    ASSERT_TRUE(objects_of(here, pod_def).empty());
    Step(320, 200, 0);

    // Cargo Control opens the hold's menu: its title, the two actions and a
    // line per kind, each drawn.
    std::vector<Color> p = Click(PANEL_X, CARGO_CONTROL_Y);
    ASSERT_NE(menu_root, nullptr) << "Cargo Control opened a menu";
    PopupMenu* m = menu_root;
    const std::vector<std::string> items = item_texts(m);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].substr(0, 5), "SC-1 ");
    EXPECT_EQ(items[3].substr(0, 5), "4 \tX ");
    EXPECT_EQ(items[4].substr(0, 5), "2 \tX ");
    EXPECT_LT(m->right, PANEL_X) << "opened to the left of the right column";
    for (int i = 0; i < m->used; ++i) {
        const MenuEntry& e = m->entries[i];
        if (e.kind == MENU_ITEM) {
            EXPECT_GT(row_ink(p, e), 15) << "row " << i << " " << (e.text ? e.text : "");
        }
    }

    // Marking the first line ticks its box; "transfer to" offers the pod.
    const MenuEntry* line = entry(m, "4 \tX ");
    ASSERT_NE(line, nullptr);
    const int box_before = count(p, line->right - 20, line->top, line->right, line->bottom, rgb(menu_colour_map[15]), 40);
    p = ClickEntry(*line);
    EXPECT_EQ(menu_cargo_amounts[kinds[0]], 4);
    EXPECT_GT(count(p, line->right - 20, line->top, line->right, line->bottom, rgb(menu_colour_map[15]), 40),
              box_before + 4)
        << "the tick in its box";
    const MenuEntry* transfer = entry(m, "TRANSFER TO");
    ASSERT_NE(transfer, nullptr);
    p = ClickEntry(*transfer);
    ASSERT_NE(m->child, nullptr) << "the destinations";
    PopupMenu* to = m->child;
    const MenuEntry* pod_item = entry(to, "CARGO POD");
    ASSERT_NE(pod_item, nullptr);
    EXPECT_GT(row_ink(p, *pod_item), 15);

    // The pod: beside the shuttle, in its region and in the frame; the line's
    // count gone from the hold.
    p = ClickEntry(*pod_item);
    EXPECT_EQ(menu_root, nullptr) << "the choice closes the menus";
    const std::vector<dynamic*> pods = objects_of(here, pod_def);
    ASSERT_EQ(pods.size(), 1u) << "a pod in the shuttle's region";
    dynamic* pod = pods[0];
    vec3d gap;
    vec3d_sub(&gap, &pod->position, &shuttle().position);
    EXPECT_LT(vec3d_length(&gap), 4.0 * (shuttle().radius + pod->radius) + 200.0) << "beside the shuttle, not on a ground in space";
    EXPECT_EQ(hold()[kinds[0]], 0);
    EXPECT_EQ(hold()[kinds[1]], 2) << "the unmarked line stays";

    // Targeted as the target keys do: the cockpit's target display draws
    // the pod's model and name in place of its no-target text.
    const std::vector<Color> untargeted = Step(320, 200, 0);
    dynamic_set_target(&shuttle(), pod);
    shuttle().selected_target = shuttle().target;
    ASSERT_EQ(shuttle().selected_target, pod);
    Step(320, 200, 0);
    const std::vector<Color> shown = Step(320, 200, 0);
    EXPECT_GT(differing(untargeted, shown, 442, 344, 639, 479), 2000) << "the target display";
    int model_pixels = 0;
    for (int y = 370; y <= 455; ++y)
        for (int x = 490; x <= 590; ++x) {
            const Color c = at(shown, x, y);
            model_pixels += (c >> 16 & 255) > 60 && (c >> 16 & 255) > (c & 255) + 20;
        }
    EXPECT_GT(model_pixels, 2000) << "the pod's model in the target display";

    // Targeted, Collect loads it again.
    Click(PANEL_X, CARGO_CONTROL_Y);
    ASSERT_NE(menu_root, nullptr);
    const MenuEntry* collect = entry(menu_root, "COLLECT");
    ASSERT_NE(collect, nullptr);
    ClickEntry(*collect);
    EXPECT_EQ(menu_root, nullptr);
    EXPECT_EQ(hold()[kinds[0]], 4) << "the pod's cargo is back in the hold";
    EXPECT_STREQ(people_last_text(), (std::string("SC-1: ") + msg_lookup("DYN_AI_LOADED")).c_str());
}

TEST_F(CargoCrewGl, CrewControlListsTheCrewAboardWithTicks)
{
    std::vector<Color> p = Click(PANEL_X, CREW_CONTROL_Y);
    ASSERT_NE(menu_root, nullptr) << "Crew Control opened a menu";
    const MenuEntry* list = entry(menu_root, "MENU_GEN_SHUTTLE");
    if (!list) list = entry(menu_root, msg_lookup("MENU_GEN_SHUTTLE"));
    ASSERT_NE(list, nullptr) << testing::PrintToString(item_texts(menu_root));
    p = ClickEntry(*list);
    ASSERT_NE(menu_root->child, nullptr);
    PopupMenu* crew = menu_root->child;
    std::vector<std::string> names;
    for (int slot : {0, PAPI_FIRST_MARINE, PAPI_FIRST_MARINE + 1, PAPI_FIRST_FLIGHT_ENGINEER}) {
        std::string n = papi_crew_name(papi, slot);
        for (char& c : n) c = char(std::toupper(static_cast<unsigned char>(c)));
        names.push_back(n);
    }
    const std::vector<std::string> items = item_texts(crew);
    for (const std::string& n : names)
        EXPECT_NE(std::find(items.begin(), items.end(), n), items.end()) << n << " in " << testing::PrintToString(items);
    EXPECT_NE(entry(crew, "MENU_GEN_TRANSFERTO"), nullptr) << "from the shuttle the crew can be moved";
    // Every name's row is drawn with its tick box (the box's outline at the
    // row's right end).
    int rows = 0;
    for (int i = 0; i < crew->used; ++i) {
        const MenuEntry& e = crew->entries[i];
        if (e.kind != MENU_ITEM || std::find(names.begin(), names.end(), e.text ? e.text : "") == names.end())
            continue;
        ++rows;
        EXPECT_TRUE(e.checkable) << e.text;
        EXPECT_GT(row_ink(p, e), 15) << e.text;
        const int h = e.bottom - e.top;
        EXPECT_GT(count(p, e.right - 2 - h, e.top, e.right - 1, e.bottom, rgb(menu_colour_map[90]), 40), 2 * h - 8)
            << "the tick box of " << e.text;
    }
    EXPECT_EQ(rows, 4);
}

}  // namespace
