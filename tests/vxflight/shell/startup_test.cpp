// Start-up pieces in the test process: archive names by set, the graphics
// start-up's reading of its settings, the main menu's hot rectangles, the
// multiplayer program's arguments, the end of a game in the outer loop, the
// frame scope, the random seeds and the shutdown.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "host/win/crand.h"
#include "frontend/dispatcher.h"
#include "platform/settings.h"
#include "terrain/pte2.h"
#include "player_assets/papi.h"
#include "terrain/pte.h"
#include "vxflight/planet/vxpte2.h"
#include "tests/support/testenv.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/world/region.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

namespace {

TEST(StartUp, ArchiveNamesOfEachSet)
{
    const std::vector<std::string> set2 = {"RESLIB1C.RES", "RESLIB2.RES", "RESLIB3.RES", "RESLIB4.RES",
                                           "RESLIB5C.RES"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(archive_file_name(i, 2), set2[i]);
    EXPECT_EQ(archive_file_name(0, 0), "RESLIB1A.RES");
    EXPECT_EQ(archive_file_name(4, 0), "RESLIB5A.RES");
    EXPECT_EQ(archive_file_name(0, 4), "RESLIB1E.RES");
    EXPECT_EQ(archive_file_name(4, 4), "RESLIB5E.RES");
}

TEST(StartUp, GammaAndTerrainVisibilityTexts)
{
    EXPECT_FLOAT_EQ(gamma_from_setting("off"), 1.0f);
    EXPECT_FLOAT_EQ(gamma_from_setting("OFF"), 1.0f);
    EXPECT_FLOAT_EQ(gamma_from_setting("1.4"), 1.4f);
    EXPECT_FLOAT_EQ(gamma_from_setting(nullptr), 1.0f);

    const std::vector<std::pair<const char*, int>> table = {
        {"MAX", 25}, {"HIGH", 24}, {"MEDIUM", 20}, {"LOW", 16}, {"MIN", 12}, {"ULTRA", 7}, {"", 7}};
    for (const auto& [text, value] : table) EXPECT_EQ(terrain_visibility_value(text, 7), value) << text;
}

// The settings the frames read are kept between look-ups: each read after a
// change of the value, of its type or of the whole table answers the new one.
TEST(StartUp, KeptSettingsFollowEveryChange)
{
    SettingsFile& s = game_settings();
    const bool optimise = s.SettingGetBool("OptimizeModels");
    const int exit_option = s.SettingGetInt("ExitOption");
    const std::string sounds = s.SettingGetString("NpcCraftGunSounds") ? s.SettingGetString("NpcCraftGunSounds") : "";

    for (bool on : {true, false, true}) {
        s.SettingSetBool("OptimizeModels", on);
        EXPECT_EQ(settings_optimize_models(), on);
    }
    for (int value : {0, 3, 12}) {
        settings_set_exit_option(value);
        EXPECT_EQ(settings_exit_option(), value);
    }
    // A longer text moves the value's storage: the kept pointer must follow.
    for (const char* text : {"ALL", "AT MY CRAFT", "A MUCH LONGER TEXT THAN ANY SHORT STRING HOLDS", "NONE"}) {
        s.SettingSetString("NpcCraftGunSounds", text);
        ASSERT_NE(settings_npc_craft_gun_sounds(), nullptr);
        EXPECT_STREQ(settings_npc_craft_gun_sounds(), text);
    }
    // A value of another type reads as none, as the look-up by name does.
    s.SettingSetInt("NpcCraftGunSounds", 1);
    EXPECT_EQ(settings_npc_craft_gun_sounds(), s.SettingGetString("NpcCraftGunSounds"));

    s.SettingSetBool("OptimizeModels", optimise);
    settings_set_exit_option(exit_option);
    s.SettingSetString("NpcCraftGunSounds", sounds.c_str());
    EXPECT_EQ(settings_optimize_models(), optimise);
    EXPECT_STREQ(settings_npc_craft_gun_sounds(), sounds.c_str());
}

// The graphics start-up with the settings read: texture format, filtering,
// anti-aliasing, gamma, terrain distance and the virtual back buffer.
TEST(StartUp, GraphicsStartupAppliesTheSettings)
{
    SettingsFile& s = game_settings();
    const std::string gamma = s.SettingGetString("Gamma") ? s.SettingGetString("Gamma") : "";
    const std::string terrain = s.SettingGetString("TerrainVisibility") ? s.SettingGetString("TerrainVisibility") : "";
    const std::string filter = s.SettingGetString("TextureFiltering") ? s.SettingGetString("TextureFiltering") : "";
    const int aa = s.SettingGetInt("FullScreenAA");

    // The renderer's device is the recording null device.
    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object())));
    D3DDisplayDevice* before = g_renderer;
    D3DDisplayDevice renderer;
    g_renderer = &renderer;
    const int view_before = pte_view_distance;

    s.SettingSetString("Gamma", "1.4");
    s.SettingSetString("TerrainVisibility", "ULTRA");
    s.SettingSetString("TextureFiltering", "ANISO NORMAL");
    s.SettingSetInt("FullScreenAA", 3);
    pte_view_distance = 13;
    const int32_t radius_before = pte2Engine.viewRadius;
    graphics_startup(nullptr);
    EXPECT_FLOAT_EQ(renderer.gamma, 1.4f);
    EXPECT_EQ(pte_view_distance, 13);
    EXPECT_EQ(pte2Engine.viewRadius, 13) << "the terrain draws as far as the value says";
    EXPECT_EQ(ShaderManager::Instance()->filtering, 1);
    EXPECT_EQ(renderer.multisample, 6);
    EXPECT_EQ(renderer.texture_format, TEXTURE_FORMAT_A8R8G8B8);
    EXPECT_GE(virtual_backbuffer_texture, 0);
    EXPECT_EQ(graphics_started, 1);

    s.SettingSetString("Gamma", "off");
    s.SettingSetString("TerrainVisibility", "MEDIUM");
    s.SettingSetString("TextureFiltering", "TRILINEAR");
    s.SettingSetInt("FullScreenAA", 5);
    graphics_startup(nullptr);
    EXPECT_FLOAT_EQ(renderer.gamma, 1.0f);
    EXPECT_EQ(pte_view_distance, 20);
    EXPECT_EQ(pte2Engine.viewRadius, 20);
    EXPECT_EQ(ShaderManager::Instance()->filtering, 0);
    EXPECT_EQ(renderer.multisample, 6) << "an unsupported value changes nothing";

    s.SettingSetString("Gamma", gamma.c_str());
    s.SettingSetString("TerrainVisibility", terrain.c_str());
    s.SettingSetString("TextureFiltering", filter.c_str());
    s.SettingSetInt("FullScreenAA", aa);
    pte_view_distance = view_before;
    pte2Engine.viewRadius = radius_before;
    virtual_backbuffer_texture = -1;
    graphics_started = 0;
    g_renderer = before;
    renderer.ReleaseDevice();
    AdapterList::Clear();
}

TEST(MainMenu, HotRectanglesScaleWithTheScreen)
{
    const int w = screen_width, h = screen_height;
    screen_width = 1280;
    screen_height = 960;
    const MenuHotRect& instant = menu_hot_rects[0];   // (102, 460)-(240, 476)
    EXPECT_EQ(menu_hot_rect_hit(&instant, 204, 920), 23);   // top-left corner, included
    EXPECT_EQ(menu_hot_rect_hit(&instant, 480, 952), 23);   // bottom-right corner, included
    EXPECT_EQ(menu_hot_rect_hit(&instant, 203, 920), 0);
    EXPECT_EQ(menu_hot_rect_hit(&instant, 480, 953), 0);
    EXPECT_EQ(menu_hot_rect_hit(&menu_hot_rects[2], 1200, 930), 16);
    for (int i = 3; i < MENU_HOT_RECTS; ++i) EXPECT_EQ(menu_hot_rect_hit(&menu_hot_rects[i], 0, 0), 0);
    screen_width = w;
    screen_height = h;
}

TEST(MainMenu, MultiplayerArgumentsByWindowMode)
{
    const std::string folder = "/games/it's $(here)";
    EXPECT_EQ(multiplayer_argv(folder, 2),
              (std::vector<std::string>{folder + "/zorkamp", "/w1", "/c", "/logchat"}));
    EXPECT_EQ(multiplayer_argv(folder, 1),
              (std::vector<std::string>{folder + "/zorkamp", "/w2", "/c", "/logchat"}));
    EXPECT_EQ(multiplayer_argv(folder, 0), (std::vector<std::string>{folder + "/zorkamp", "/c", "/logchat"}));
}

// The end of one game in the outer loop: what is saved for each result and
// game mode.
class OuterLoopEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_hooks_ = outer_loop_hooks;
        saves_.clear();
        outer_loop_hooks.save_game = [] { saves_.push_back("game"); };
        outer_loop_hooks.save_profile = [](int v) { saves_.push_back("profile " + std::to_string(v)); };
        kept_ = papi;
        papi = &assets_;
        world_profile = 4;
        kept_profile_ = settings_player_profile();
        settings_set_player_profile(game_settings(), 0);
    }
    void TearDown() override
    {
        outer_loop_hooks = saved_hooks_;
        papi = kept_;
        world_profile = -1;
        settings_set_player_profile(game_settings(), kept_profile_);
    }

    static std::vector<std::string> saves_;
    OuterLoopHooks saved_hooks_{};
    PlayerAssets assets_;
    PlayerAssets* kept_ = nullptr;
    int kept_profile_ = 0;
};
std::vector<std::string> OuterLoopEnd::saves_;

// The profile save writes the world into the profile: the world is written
// on its own only while no profile save is due.
TEST_F(OuterLoopEnd, SavesExceptAfterResult3OrInInstantAction)
{
    assets_.game_mode = GAME_MODE_CAMPAIGN;
    EXPECT_FALSE(outer_loop_game_end(2));
    EXPECT_EQ(saves_, (std::vector<std::string>{"profile 0"}));
    EXPECT_EQ(world_profile, -1);

    saves_.clear();
    assets_.instant_action_entered = 1;
    EXPECT_FALSE(outer_loop_game_end(2));
    EXPECT_EQ(saves_, (std::vector<std::string>{"game", "profile 0"})) << "no profile is saved: the world alone";
    assets_.instant_action_entered = 0;

    saves_.clear();
    world_profile = 4;
    EXPECT_FALSE(outer_loop_game_end(3));
    EXPECT_TRUE(saves_.empty());
    EXPECT_EQ(world_profile, -1);

    saves_.clear();
    EXPECT_TRUE(outer_loop_game_end(1));
    EXPECT_EQ(saves_, (std::vector<std::string>{"profile 0"}));

    saves_.clear();
    assets_.game_mode = GAME_MODE_INSTANT_ACTION;
    EXPECT_FALSE(outer_loop_game_end(2));
    EXPECT_TRUE(outer_loop_game_end(1));
    EXPECT_TRUE(saves_.empty());

    papi = nullptr;
    EXPECT_FALSE(outer_loop_game_end(2));
    EXPECT_TRUE(saves_.empty());
}

// A frame scope opened while the main loop's scope is open closes that one
// first; the renderer's scene nests and the frame's states are set.
TEST(FrameScopes, BeginClosesTheOpenScopeAndSetsTheStates)
{
    D3DDisplayDevice* before = g_renderer;
    D3DDisplayDevice renderer;
    g_renderer = &renderer;

    frame_scope_slot = new FrameScope;
    EXPECT_EQ(renderer.scene_depth, 1);
    EXPECT_EQ(renderer.GetState(RS_AMBIENT), 0xFFFFFFFEu);
    EXPECT_EQ(renderer.GetState(RS_CULL_MODE), static_cast<uint32_t>(CULL_COUNTER_CLOCKWISE));
    EXPECT_EQ(renderer.GetState(RS_DEPTH_WRITE), 1u);
    EXPECT_EQ(renderer.GetState(RS_DEPTH_TEST), 0u);
    EXPECT_EQ(renderer.GetState(RS_ALPHA_BLEND), 1u);
    {
        FrameScope menu_frame;
        EXPECT_EQ(frame_scope_slot, nullptr);
        EXPECT_EQ(renderer.scene_depth, 1) << "the loop's frame ended before this one began";
    }
    EXPECT_EQ(renderer.scene_depth, 0);
    g_renderer = before;
}

// The 67 craft slots: one kind flag each, the index, a target table of 9
// entries for the command craft and 1 for the others, all empty.
TEST(StartUp, CraftSlotsGetTheirKindsAndTargetTables)
{
    craft_slots[5].launch_state = LAUNCH_IN_WORLD;
    craft_slots[5].stock_count = 3;
    craft_slots_setup();
    struct Kind {
        int first, last, flag;
    };
    const Kind kinds[] = {{0, 0, KIND_FLAG_COMMAND_CRAFT}, {1, 16, KIND_FLAG_FIGHTER}, {17, 32, KIND_FLAG_SHUTTLE},
                          {33, 48, KIND_FLAG_OTHER_CRAFT}, {49, 66, KIND_FLAG_FURTHER}};
    for (int i = 0; i < CRAFT_SLOT_COUNT; ++i) {
        const craft_slot& s = craft_slots[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.slot_index, i);
        for (const Kind& k : kinds) EXPECT_EQ(s.kind_flags[k.flag], i >= k.first && i <= k.last);
        EXPECT_EQ(s.kind_flags[KIND_FLAG_ON_FOOT], i == 66);
        EXPECT_EQ(s.launch_state, 0);
        EXPECT_EQ(s.stock_count, 0);
        EXPECT_EQ(s.stock, nullptr);
        EXPECT_EQ(s.region_ptr, nullptr);
        ASSERT_NE(s.target_entries, nullptr);
        const int entries = i == 0 ? COMMAND_CRAFT_TARGET_ENTRIES : 1;
        for (int e = 0; e < entries; ++e) {
            EXPECT_EQ(s.target_entries[e].selector, 255);
            EXPECT_EQ(s.target_entries[e].object, nullptr);
        }
        if (i != 0) {
            for (int t = 0; t < 3; ++t) EXPECT_EQ(s.display_toggles[t], 1);
        }
    }
    craft_slots_setup();   // a second set-up replaces the tables without leaking
    craft_slots_release();
    EXPECT_EQ(craft_slots[0].target_entries, nullptr);
}

TEST(StartUp, RandomSeedsRepeatInEveryRun)
{
    int a = 0, b = 0;
    random_seed_init(&a, &b);
    crt_srand(4);
    EXPECT_EQ(a, crt_rand());
    EXPECT_EQ(b, crt_rand());
    random_seed_set(a, b);
    EXPECT_EQ(random_seed_1, a | 1);
    EXPECT_EQ(random_seed_2, (b & 0x7FF) | 1);
    const int first = crt_rand();
    crt_srand(static_cast<unsigned>(a));
    EXPECT_EQ(first, crt_rand());
    random_seed_set(0, 0x800);
    EXPECT_EQ(random_seed_1, 0);
    EXPECT_EQ(random_seed_2, 0);
}

TEST(StartUp, StringTreeFreeWalksBothSides)
{
    auto node = [](const char* text, StringTreeNode* l, StringTreeNode* r) {
        auto* n = static_cast<StringTreeNode*>(std::malloc(sizeof(StringTreeNode)));
        n->left = l;
        n->right = r;
        n->text = strdup(text);
        return n;
    };
    string_tree_free(node("m", node("a", nullptr, node("c", nullptr, nullptr)), node("z", nullptr, nullptr)));
    string_tree_free(nullptr);
    // The leak check of the sanitizer build sees anything left.
}

TEST(StartUp, NowTextHasNoLineFeed)
{
    const std::string t = now_text();
    EXPECT_EQ(t.find('\n'), std::string::npos);
    EXPECT_EQ(t.size(), 24u);   // "Www Mmm dd hh:mm:ss yyyy"
}

// The shutdown frees the loaded tables, so it runs in a child of the test.
// Twice called it does its work once.
TEST(ShutdownDeathTest, RunsOnceAndLogsOnce)
{
    testenv::TempDir dir("Shutdown");
    const std::string path = dir / "log.txt";
    EXPECT_EXIT(
        {
            DebugLog = std::fopen(path.c_str(), "w");
            if (!DebugLog) std::_Exit(2);
            game_shutdown();
            const bool closed = DebugLog == nullptr && game_shutdown_done();
            game_shutdown();
            std::string text;
            testenv::read_file(path, text);
            // The shutdown tears the world down after its first line.
            const char* expected = "-- Game shutting down --\nFlushing regions\nFreeing visitor list\nFlushing groups\n";
            std::_Exit(closed && text == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
