// The game's main function: start-up, the outer loop, the main menu, the
// frame scope and the orderly shutdown.
#include "vxflight/shell/vxflight.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "engine/effects/effectini.h"
#include "engine/effects/effectlist.h"
#include "engine/effects/effectscene.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/displaydevice.h"
#include "engine/graphics/shadermanager.h"
#include "engine/graphics/texture_load.h"
#include "engine/models/explosion_defs.h"
#include "frontend/entity.h"
#include "frontend/screens.h"
#include "host/win/clock.h"
#include "host/win/crand.h"
#include "host/win/files.h"
#include "host/win/process.h"
#include "vxflight/shell/input.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "platform/soundsystem.h"
#include "player_assets/assetclass.h"
#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "player_assets/papi_util.h"
#include "terrain/pte.h"
#include "terrain/pte2.h"
#include "vxflight/planet/vxpte2.h"
#include "vxflight/world/alliance.h"
#include "vxflight/world/angles.h"
#include "vxflight/view/asteroid.h"
#include "vxflight/world/class.h"
#include "vxflight/world/connect.h"
#include "vxflight/shell/control.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/frontlink.h"
#include "vxflight/view/g2d.h"
#include "vxflight/view/horizon.h"
#include "vxflight/hud/hud.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/menus/menu.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/people/people.h"
#include "vxflight/hud/radar.h"
#include "vxflight/world/region.h"
#include "vxflight/world/restart.h"
#include "vxflight/scripts/scripts.h"
#include "vxflight/shell/testkeys.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/planet/vxplanet.h"
#include "vxflight/sound/vxsound.h"

// Set by init once the archives are open and assets.ini is read; game_shutdown closes the archives
// only when it is set.
int archives_open = 0;
// 1 while the outer loop has no loaded profile, which makes outer_loop_choice send PLAY to the
// profile page.
int no_profile = 0;
uint16_t random_table[RANDOM_TABLE_SIZE] = {};
std::string working_folder_text;
int close_requested = 0;
FrameScope* frame_scope_slot = nullptr;

// Coordinates are those of a 640 x 480 screen. The id is also the scan code of the choice's key,
// so a click and a key press meet in the same switch of main_menu_run. The zero rows are unused
// places: their id 0 reads as no hit, even for a pointer at 0,0.
const MenuHotRect menu_hot_rects[MENU_HOT_RECTS] = {
    {23, 102, 460, 240, 476},
    {24, 518, 460, 592, 476},
    {16, 595, 460, 635, 476},
    {25, 250, 460, 380, 476},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0},
};

const MenuChoice menu_choices[MENU_CHOICES] = {
    {23, "INSTANT ACTION", "I"},
    {25, "PLAY", "P"},
    {24, "OPTIONS", "O"},
    {16, "QUIT", "Q / Esc"},
};

// game_main and outer_loop_game_end reach the main loop and both saves through this table, so
// replacing an entry changes the outer loop without touching its code.
OuterLoopHooks outer_loop_hooks = {main_loop, [] { save_game(); }, save_profile};

namespace {

bool g_shutdown_done = false;
// Lets game_close_request tell whether a loop is running that will look at close_requested.
bool g_in_game_main = false;

constexpr const char* kVersion = "1.00.11";
constexpr const char* kVersionSuffix = "DEMO";
constexpr uint32_t kMenuDarken = 0xC0000018u;
constexpr uint32_t kMenuHighlight = 0x40FFCC1Du;
constexpr uint32_t kMenuChoiceEdge = 0xFFC88232u;
constexpr uint32_t kMenuChoicePlate = 0xFF0C0A10u;

void log_line(const char* text)
{
    if (DebugLog) std::fputs(text, DebugLog);
}

// The fatal path of start-up: report, shut down, end with code 1.
[[noreturn]] void init_fatal(const std::string& text)
{
    // The report comes first, because game_shutdown closes the debug log and frees the message
    // texts.
    fatal_error(text.c_str());
    game_shutdown();
    process_exit(EXIT_FATAL);
}

}  // namespace

void wait_mouse_release()
{
    // A scripted click goes on to its release meanwhile.
    while (mouse_buttons != 0 && !close_requested) {
        test_clicks_step();
        pump_messages();
        host_sleep_ms(10);
    }
}

// Step 10 of start-up: the 67 craft slots get their kind flags, index and
// target table.
void craft_slots_setup()
{
    for (int i = 0; i < CRAFT_SLOT_COUNT; ++i) {
        craft_slot& s = craft_slots[i];
        for (dynamic*& d : s.deployed) d = nullptr;
        s.stock = nullptr;
        s.stock_count = 0;
        s.launch_state = 0;
        // The ranges are 0, 1 to 16, 17 to 32, 33 to 48 and 49 upwards. Slot 66 carries two flags,
        // KIND_FLAG_FURTHER and KIND_FLAG_ON_FOOT.
        s.kind_flags[KIND_FLAG_COMMAND_CRAFT] = i == 0;
        s.kind_flags[KIND_FLAG_FIGHTER] = i >= 1 && i <= 16;
        s.kind_flags[KIND_FLAG_SHUTTLE] = i >= 17 && i <= 32;
        s.kind_flags[KIND_FLAG_OTHER_CRAFT] = i >= 33 && i <= 48;
        s.kind_flags[KIND_FLAG_FURTHER] = i > 48;
        s.kind_flags[KIND_FLAG_ON_FOOT] = i == 66;
        s.region_ptr = nullptr;
        // Only slot 0 has a full target table. In every other slot index 0 is the sole valid
        // entry.
        const int entries = i == 0 ? COMMAND_CRAFT_TARGET_ENTRIES : 1;
        // Frees the table of an earlier setup, so the function may run again. The pointer must be
        // null or come from new[].
        delete[] s.target_entries;
        s.target_entries = new (std::nothrow) target_entry[entries];
        if (!s.target_entries) alloc_failed(__FILE__, __LINE__);
        for (int e = 0; e < entries; ++e) target_slot_clear(&s.target_entries[e]);
        s.slot_index = static_cast<int16_t>(i);
        if (i != 0) {
            s.display_toggles[0] = 1;
            s.display_toggles[1] = 1;
            s.display_toggles[2] = 1;
        }
    }
}

void craft_slots_release()
{
    for (craft_slot& s : craft_slots) {
        delete[] s.target_entries;
        // Null again, so that a second release, or a setup after this one, deletes nothing twice.
        s.target_entries = nullptr;
    }
}

// --- the main function -------------------------------------------------------------

void game_main()
{
    // After init, each round of the loop loads the profile, shows the menu, runs one game and
    // saves it. The loop ends when the menu returns MENU_QUIT or outer_loop_game_end returns true,
    // and both ways lead to game_shutdown.
    g_in_game_main = true;
    working_folder_text = files_current_folder();
    // Unbuffered, so that lines written just before an abrupt end still come out.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    msgtree_reset();
    lang_select(0);
    player_object = nullptr;

    init();

    const std::string& folder = game_folder();
    files_delete((folder + "\\save\\player.sav").c_str());
    files_delete((folder + "\\save\\player.log").c_str());
    // The new files of writes killed before their rename.
    files_atomic_remove_leftovers((folder + "\\save").c_str());
    files_atomic_remove_leftovers(folder.c_str());

    for (;;) {
        // Repeated in every round, so a setting changed since the last one reaches the renderer.
        if (g_renderer) {
            g_renderer->SetHardwareTL(settings_hardware_tl());
            g_renderer->SetCompressedTextures(settings_compressed_textures());
            g_renderer->EnableSpecular(settings_specular_lighting());
        }

        no_profile = 0;
        if (!papi) {
            no_profile = 1;
        } else if (papi_load_profile(papi) != 0) {
            if (DebugLog)
                std::fprintf(DebugLog, "Loaded player %d, status is %d\n", settings_player_profile(),
                             papi->status);
            // A profile that failed to load is dropped whole. papi is then null until
            // outer_loop_choice starts an instant action or the profile page supplies one.
            papi_delete(papi, 1);
            papi = nullptr;
            no_profile = 1;
        } else {
            active_screen = return_screen;
            if (return_screen == SCREEN_LEAVE_FLIGHT) active_screen = return_screen = SCREEN_FLIGHT;
        }

        music_start();
        const int choice = main_menu();
        music_stop();
        // Quitting from the menu skips outer_loop_game_end, so nothing is saved here: no game ran
        // in this round.
        if (choice == MENU_QUIT) break;
        outer_loop_choice(choice);

        const int r = outer_loop_hooks.main_loop();
        if (outer_loop_game_end(r)) break;
    }

    game_shutdown();
    g_in_game_main = false;
}

void outer_loop_choice(int choice)
{
    // papi_start_instant_action has to leave papi set even when there was none, as
    // instant_action_entered is written below without a check. The active_screen set here is
    // replaced there by SCREEN_FRONTEND_ENTRY, while return_screen keeps SCREEN_FLIGHT.
    if (choice == MENU_INSTANT_ACTION) {
        papi_start_instant_action();
        no_profile = 0;
        active_screen = return_screen = SCREEN_FLIGHT;
    }

    // PLAY: the new-game page without a profile, else the loaded profile's
    // return screen.
    if (no_profile) {
        if (papi) papi_delete(papi, 1);
        papi = nullptr;
        active_screen = SCREEN_PROFILE;
    } else if (choice == MENU_INSTANT_ACTION) {
        active_screen = SCREEN_FRONTEND_ENTRY;
        papi->instant_action_entered = 1;
    } else {
        active_screen = return_screen;
    }
}

bool outer_loop_game_end(int r)
{
    // Sound is closed before the saves and started again only if another round follows.
    sound_close();
    // A result of 3 leaves the game without saving, and instant action is never saved here. A
    // result of 1 saves first and then ends the program's loop.
    if (r != 3 && papi && papi->game_mode != GAME_MODE_INSTANT_ACTION) {
        // The profile save writes the world into the profile: once.
        if (!save_profile_due()) outer_loop_hooks.save_game();
        outer_loop_hooks.save_profile(0);
    }
    world_profile = -1;
    restart_flush();
    if (r == 1) return true;
    sound_init();
    return false;
}

void lang_select_option(int n)
{
    // Options count from 1 and languages from 0, so option 2 selects language 1. A number outside
    // 1 to 10 leaves the language as it is.
    if (n >= 1 && n <= 10) lang_select(n - 1);
}

void init()
{
    // 1. The language of the set first, so an archive error can be read in it.
    if (resource_set > 0 && resource_set < 10) lang_select_option(resource_set + 1);

    // 2.
    store_working_dir();

    // 3. The five archives of the set.
    if (resource_set < 0 || resource_set > 4) {
        // Must come before the archive names are built, since archive_file_name takes the set
        // number.
        resource_set = 0;
        lang_select(0);
    }
    for (int i = 0; i < 5; ++i) {
        const std::string name = archive_file_name(i, resource_set);
        archive_handles[i] = ResOpenArchive(name.c_str());
        // A handle of 0 means the archive did not open. The message names the file, and start-up
        // ends here.
        if (archive_handles[i] == 0) {
            std::string text = msg_lookup("VXFLIGHT_MFS_ERR1");
            text += " ";
            text += name;
            init_fatal(text);
        }
    }
    // The terrain engine reads its files through the third archive.
    pte2GameArchives[0] = archive_handles[2];
    pte2GameArchives[1] = archive_handles[3];
    log_line("Resource files loaded ok\n");

    // 4.
    asset_class_table.load_assets_ini("assets.ini");
    log_line("assets.ini parsed ok\n");
    archives_open = 1;

    // 5.
    crt_srand(static_cast<unsigned>(std::time(nullptr)));
    // The set's own language served for archive errors; from here on language 0 is selected,
    // whatever the set.
    lang_select(0);

    // 6. The world's data files.
    std::string error;
    if (objclass_load("objclass.dat", &error) != 0) init_fatal(error);
    log_line("objclass.dat loaded ok\n");
    // Unlike its neighbours, this loader signals failure by a negative result, so zero and
    // positive results both go on. The verification that follows needs the classes and the
    // definitions already loaded.
    if (objdefs_load("objdefs.dat", &error) < 0) init_fatal(error);
    log_line("objdefs.dat loaded ok\n");
    if (object_classes_verify(&error) != 0) init_fatal(error);
    log_line("classes verified ok\n");
    if (connect_load("connect.dat", &error) != 0) init_fatal(error);
    log_line("connect.dat loaded ok\n");

    // 7.
    log_line("randomising\n");
    int seed_a = 0, seed_b = 0;
    random_seed_init(&seed_a, &seed_b);
    random_seed_set(seed_a, seed_b);
    // Filled once. The values follow from the clock seed given to crt_srand in step 5, so that
    // call has to stay ahead of this loop.
    for (uint16_t& v : random_table) v = static_cast<uint16_t>(crt_rand());

    // 8.
    log_line("Misc allocations\n");
    // The parentheses zero the entries. game_data_release frees the array.
    radar_contacts = new (std::nothrow) radar_contact[RADAR_CONTACT_MAX]();
    if (!radar_contacts) alloc_failed(__FILE__, __LINE__);
    radar_contact_count = -1;
    bitmap_reset_stamp();

    // 9.
    log_line("Setup sin() table\n");
    sine_table_init();

    // 10.
    log_line("Allocate mtd states\n");
    craft_slots_setup();

    // 11.
    log_line("Init new player object\n");
    papi = papi_reset();
    if (!papi) alloc_failed(__FILE__, __LINE__);

    // 12.
    game_settings().SettingsRead();
    log_line("System files loaded ok\n");

    // 13.
    game_settings().SettingsOpenDevices(game_window, directinput_create());

    // 14.
    alliance_init();
    log_line("Race/Caste alliances loaded ok\n");

    // 15.
    log_line("WindowResize()\n");
    int width = 640, height = 480;
    resolution_parse(settings_resolution(), &width, &height);
    WindowResize(width, height);

    // 16.
    g_renderer = new D3DDisplayDevice;
    graphics_startup(game_window);

    // 17-25.
    log_line("palette_load()\n");
    palette_load(0);
    log_line("Initialise Commlink\n");
    people_init();
    log_line("Initialise pte\n");
    pte_init();
    log_line("sound_init()\n");
    sound_init();
    log_line("keyboard_open()\n");
    keyboard_open();
    log_line("Initialise debris\n");
    asteroid_cells_clock_reset();
    log_line("Initialise stars\n");
    horizon_reset_stars();
    log_line("Initialise planet\n");
    planet_init();
    log_line("control_open()\n");
    control_open();
    log_line("init() completed\n");

    // 27.
    if (g_renderer) {
        g_renderer->SetTextureArchives(archive_handles[0], archive_handles[2]);
        g_renderer->SetCursorImage("cursor01.tga", 0, 0);
        g_renderer->ShowMouseCursor(true);
    }

    // 28.
    game_settings().load_player_image();
}

float gamma_from_setting(const char* text)
{
    if (!text) return 1.0f;
    char upper[8] = {};
    // At most 7 characters are copied, so the last byte stays zero and ends the string. "off" and
    // "Off" are recognised as well.
    for (int i = 0; i < 7 && text[i]; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    if (std::strcmp(upper, "OFF") == 0 && std::strlen(text) == 3) return 1.0f;
    return static_cast<float>(std::atof(text));
}

int terrain_visibility_value(const char* text, int current)
{
    // The names are matched in capitals only. A null or unknown name returns the current value, so
    // it changes nothing.
    if (!text) return current;
    if (std::strcmp(text, "MAX") == 0) return 25;
    if (std::strcmp(text, "HIGH") == 0) return 24;
    if (std::strcmp(text, "MEDIUM") == 0) return 20;
    if (std::strcmp(text, "LOW") == 0) return 16;
    if (std::strcmp(text, "MIN") == 0) return 12;
    return current;
}

void graphics_startup(WindowHandle window)
{
    D3DDisplayDevice* r = g_renderer;
    if (!r) return;

    // 1.
    display_depth = 32;
    if (window_mode == 1 || window_mode == 2) r->SetDisplayMode(true, screen_width, screen_height, 32, 2, nullptr);
    else r->SetDisplayMode(false, display_width, display_height, 32, 2, nullptr);

    // 2, 3.
    if (r->InitDevice(nullptr, window) != 1) {
        fatal_error("Graphics Kernel Init Failed!");
        // Cleared before the delete, so nothing called on the way out can reach a freed device.
        g_renderer = nullptr;
        delete r;
        process_exit(EXIT_FATAL);
    }
    // The versions are asked of the device, so this check has to follow a successful InitDevice.
    if (r->GetVertexShaderVersion() < 1.1f || r->GetPixelShaderVersion() < 1.1f) {
        fatal_error("FATAL: Video card does not support pixel and vertex shader 1.1");
        g_renderer = nullptr;
        delete r;
        process_exit(EXIT_FATAL);
    }

    // 4-8.
    r->SetTextureFormat(TEXTURE_FORMAT_A8R8G8B8);
    r->SetCompressedTextures(settings_compressed_textures());
    r->EnableSpecular(settings_specular_lighting());
    r->SetHardwareTL(settings_hardware_tl());
    ShaderManager::Instance()->SetTextureFiltering(settings_texture_filtering());
    r->SetFullScreenAA(settings_full_screen_aa());
    const float gamma = gamma_from_setting(settings_gamma());
    EffectScene::SetHyperspaceFX(settings_hyperspace_fx());
    r->SetGamma(gamma);
    ShaderManager::Instance()->SetEnvironmentMap(settings_environment_map());
    pte_view_distance = terrain_visibility_value(settings_terrain_visibility(), pte_view_distance);
    // The engine keeps its own copy of the radius, which has to be set along with
    // pte_view_distance.
    pte2Engine.viewRadius = pte_view_distance;

    // 9. The effects.
    ParticleEffect* probe = EffectList::Global().Add(new ParticleEffect(0, Vector4(), EFFECT_BLEND_ADD, nullptr, EFFECT_MANUAL));
    EffectList::Global().Remove(probe);
    // The effect definitions come from the working folder, not the archives;
    // a missing file leaves every effect with its built-in settings.
    FILE* effect_defs = files_open("zksfx.ini", "rt");
    // Called even with a null file. Only fclose needs the guard, as closing a null stream is
    // undefined.
    EffectIniTree::Read(effect_defs);
    if (effect_defs) std::fclose(effect_defs);
    LoadTexture("explosion.dds", 0, 0x401, 0, 0);
    LoadTexture("explosion2.dds", 0, 0x401, 0, 0);
    LoadTexture("explosion3.dds", 0, 0x401, 0, 0);

    // 10.
    models_preload_at_startup();

    // 11. The 640 x 480 virtual back buffer.
    window_show(window, 1);
    virtual_backbuffer_place(window);
    r->Clear(CLEAR_COLOUR);
    virtual_backbuffer_texture = CreateTexture("Virtual Backbuffer", 640, 480, 0, 4);
    if (virtual_backbuffer_texture < 0) fatal_error("Can't create virtual framebuffer!");
    graphics_started = 1;
}

// --- main menu ---------------------------------------------------------------------------

namespace {

// A hot rectangle in the screen's pixels.
MenuHotRect on_screen(const MenuHotRect& r)
{
    // Multiplying before dividing keeps the fraction: at a width of 1024, 102 becomes 163, whereas
    // 1024 / 640 taken first would be cut to 1 and leave 102.
    return {r.id, r.left * screen_width / 640, r.top * screen_height / 480, r.right * screen_width / 640,
            r.bottom * screen_height / 480};
}

}  // namespace

int menu_hot_rect_hit(const MenuHotRect* rect, int x, int y)
{
    const MenuHotRect r = on_screen(*rect);
    // All four edges belong to the rectangle.
    if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return rect->id;
    return 0;
}

int main_menu()
{
    // The menu runs without a player object. The former one is put back afterwards, unless
    // something has set a new one meanwhile.
    dynamic* kept = player_object;
    player_object = nullptr;
    int result;
    do {
        // Loaded inside the loop, because the picture is made for the current screen size and
        // MENU_AGAIN may follow a change of it.
        const int texture = LoadTexture("mmenu.tga", 0, 1, screen_width, screen_height);
        result = main_menu_run(texture);
        wait_mouse_release();
        if (texture >= 0) FreeTexture(texture);
        // The cache and the queue are emptied after the picture is freed, so that no waiting 2D
        // drawing still refers to it.
        g2d_flush_texture_cache();
        g2d_queue_clear();
    } while (result == MENU_AGAIN);
    if (!player_object) player_object = kept;
    menu_watched_mode = -1;
    return result;
}

int main_menu_run(int texture)
{
    cursor_show(1);
    const int width = screen_width, height = screen_height;
    // Forgets a press left from before, which would otherwise choose whatever lies under the
    // pointer on the first pass.
    mouse_buttons = 0;
    return_screen = SCREEN_FLIGHT;
    test_keys_post();
    if (g_renderer) g_renderer->Clear(CLEAR_COLOUR | CLEAR_DEPTH | CLEAR_STENCIL);
    for (;;) {
        if (g_renderer) g_renderer->Clear(CLEAR_COLOUR);
        pump_messages();
        music_update();
        // The window was resized during the pump: main_menu must load the picture again at the new
        // size.
        if (screen_width != width || screen_height != height) return MENU_AGAIN;
        const int hovered = main_menu_draw(texture, 0, nullptr);
        int choice = 0;
        if (close_requested) {
            // The request is used up here and becomes code 1, the same as Esc. Left set, it would
            // cut short later waits that test it.
            close_requested = 0;
            choice = 1;
        } else if (hovered > 0 && (mouse_buttons & 1)) {
            choice = hovered;
        } else {
            choice = next_key();
        }
        if (choice == 0) continue;
        frontend_choice_made = 1;
        // Modifiers are added in hundreds, so the remainder is the bare key: 116, Shift with Q,
        // gives 16 and quits.
        switch (choice % 100) {
        case 1:
        case 16:
            main_menu_draw(texture, kMenuDarken, nullptr);
            return MENU_QUIT;
        case 23:
            return MENU_INSTANT_ACTION;
        case 25:
            return MENU_PLAY;
        case 24:
            main_menu_draw(texture, kMenuDarken, msg_lookup("PLEASE_WAIT"));
            wait_mouse_release();
            apply_options(1);
            // The options may have changed the screen or its textures, so the menu starts afresh.
            return MENU_AGAIN;
        case 50:
            // No hot rectangle has this id, so the choice is reached by key alone.
            return main_menu_start_multiplayer();
        default:
            break;
        }
    }
}

namespace {

// The menu without its picture: each choice as the picture would show it, a
// dark plate with an amber edge in its hot rectangle, its label inside and
// its key above.
void main_menu_draw_choices()
{
    for (const MenuChoice& c : menu_choices) {
        for (const MenuHotRect& hot : menu_hot_rects) {
            // The two tables are matched by id, so their order need not agree. The zero rows match
            // no choice.
            if (hot.id != c.id) continue;
            const MenuHotRect r = on_screen(hot);
            g2d_fill_rect(r.left, r.right + 1, r.top, r.bottom + 1, kMenuChoiceEdge);
            // One pixel smaller on every side than the fill before it, which leaves the amber edge
            // showing.
            g2d_fill_rect(r.left + 1, r.right, r.top + 1, r.bottom, kMenuChoicePlate);
            g2d_text(c.label, (r.left + r.right + 1) / 2, (r.top + r.bottom + 1) / 2, 9, 0, 15, 0);
            g2d_text(c.key, (r.left + r.right + 1) / 2, r.top - 2, 10, 0, 15, 0);
        }
    }
}

}  // namespace

int main_menu_draw(int texture, uint32_t fill, const char* message)
{
    // Opens the frame. Its destructor ends the scene and presents it on return, so everything
    // drawn below has to happen while it lives.
    FrameScope scope;
    if (g_renderer) g_renderer->BlitTexture(texture, 0, 0, 0, 0, -1, -1, 0);
    if (texture < 0 && !fill) main_menu_draw_choices();
    if (fill) {
        g2d_fill_rect(0, screen_width, 0, screen_height, fill);
    } else {
        char version[32];
        // The suffix follows without a space: "v 1.00.11DEMO".
        if (kVersionSuffix[0]) std::snprintf(version, sizeof version, "v %s%s", kVersion, kVersionSuffix);
        else std::snprintf(version, sizeof version, "v %s", kVersion);
        g2d_text(version, screen_width - 4, screen_height - 4, 6, 0, 15, 0);
    }
    if (message) g2d_text(message, screen_width / 2, screen_height / 2, 9, 1, 15, 0);
    // Stays -1 when the pointer is on no choice or when a fill covers the menu; main_menu_run
    // therefore tests for a value above 0. Should rectangles overlap, the later one in the table
    // wins.
    int hovered = -1;
    if (!fill) {
        for (const MenuHotRect& rect : menu_hot_rects) {
            const int id = menu_hot_rect_hit(&rect, mouse_x, mouse_y);
            if (!id) continue;
            const MenuHotRect r = on_screen(rect);
            g2d_fill_chamfered_rect(r.left, r.top, r.right, r.bottom, 4, kMenuHighlight);
            hovered = id;
        }
    }
    return hovered;
}

std::vector<std::string> multiplayer_argv(const std::string& folder, int mode)
{
    std::vector<std::string> argv;
    argv.push_back(folder + "/zorkamp");
    // The numbers cross over: mode 2 passes "/w1" and mode 1 passes "/w2". Any other mode adds no
    // window switch.
    if (mode == 2) argv.push_back("/w1");
    else if (mode == 1) argv.push_back("/w2");
    argv.push_back("/c");
    argv.push_back("/logchat");
    return argv;
}

int main_menu_start_multiplayer()
{
    main_menu_draw(-1, kMenuDarken, msg_lookup("PLEASE WAIT"));
    frontend_choice_made = 0;
    std::string error;
    const int pid = program_start(multiplayer_argv(game_folder(), window_mode), game_folder(), &error);
    // A negative pid means the program did not start. Success and failure both return MENU_QUIT,
    // so this game shuts down either way.
    if (pid < 0) {
        std::fprintf(stderr, "Cannot start the multiplayer program: %s\n", error.c_str());
        if (DebugLog) std::fprintf(DebugLog, "Cannot start the multiplayer program: %s\n", error.c_str());
        return MENU_QUIT;
    }
    pump_messages();
    for (int i = 0; i < 3; ++i) pump_messages();
    return MENU_QUIT;
}

bool game_close_request()
{
    // False tells the caller that no loop will take up the request. Otherwise only a flag is set,
    // and the running loop leaves at its next test of it.
    if (!g_in_game_main) return false;
    close_requested = 1;
    return true;
}

// --- frame scope ------------------------------------------------------------------------------

FrameScope::FrameScope()
{
    frame_begin(this);
}

FrameScope::~FrameScope()
{
    frame_end();
}

FrameScope* frame_begin(FrameScope* scope)
{
    if (frame_scope_slot && frame_scope_slot != scope) {
        FrameScope* open = frame_scope_slot;
        // The slot is emptied first, because the delete runs frame_end through the destructor and
        // so closes the old scene before a new one begins. A scope put in the slot must come from
        // new.
        frame_scope_slot = nullptr;
        delete open;
    }
    if (g_renderer) g_renderer->BeginScene();
    g2d_queue_clear();
    if (g_renderer) {
        g_renderer->LoadWorldIdentity();
        // Every frame starts from the same render states, whatever the previous frame's drawing
        // left behind.
        g_renderer->SetState(RS_FOG, 0);
        g_renderer->SetState(RS_LIGHTING, 0);
        g_renderer->SetState(RS_DEPTH_TEST, 0);
        g_renderer->SetState(RS_DEPTH_WRITE, 1);
        g_renderer->SetState(RS_AMBIENT, 0xFFFFFFFEu);
        g_renderer->SetState(RS_CULL_MODE, CULL_COUNTER_CLOCKWISE);
        g_renderer->SetState(RS_ALPHA_BLEND, 1);
        g_renderer->FlushText();
    }
    g2d_end();
    hud_clip_full_screen();
    return scope;
}

void frame_end()
{
    if (g_renderer) g_renderer->EndScene();
    // Messages are handled once more before the picture appears, so mouse and key state can change
    // here, after main_menu_draw has already fixed its return value.
    pump_messages();
    present_frame();
}

// --- shutdown and trouble ---------------------------------------------------------------------------

void game_shutdown()
{
    if (explosion_defs_file.IsOpen()) explosion_defs_file.Close();
    if (g_shutdown_done) return;
    // Set before the work begins, so a call made from within the shutdown, or a second one after
    // it, returns at once.
    g_shutdown_done = true;
    log_line("-- Game shutting down --\n");
    sound_close();
    if (archives_open) ResCloseAll();
    key_flush();
    if (papi) {
        // Runs while papi still exists; the profile object itself goes next.
        free_game_data();
        papi_delete(papi, 1);
        papi = nullptr;
    }
    restart_flush();
    game_data_release();
    object_classes_free();
    game_folder_clear();
    entity_shutdown();
    pte_shutdown();
    // Closed late, so that the steps above can still write to it. When the log is stdout it is
    // left open, as it belongs to the process. Clearing the pointer afterwards silences log_line.
    if (DebugLog && DebugLog != stdout) std::fclose(DebugLog);
    DebugLog = nullptr;
    sound_system_destroy();
    directinput_release();
}

bool game_shutdown_done()
{
    return g_shutdown_done;
}

void game_data_release()
{
    planet_free();
    g2d_shutdown();
    delete[] radar_contacts;
    // A null pointer makes a second release harmless, since delete[] accepts null.
    radar_contacts = nullptr;
    objdefs_free();
    connect_free();
    craft_slots_release();
    bitmap_free_all();
    script_strings_free();
    msgtree_free();
    bitmap_purge(0, 1);
    asteroid_cells_expire(0, 1);
}

void string_tree_free(StringTreeNode* node)
{
    // Ends the recursion at empty branches and accepts an empty tree. Children go before their
    // parent, whose links are read first. Nodes and texts must come from malloc, and the caller's
    // pointer is invalid afterwards.
    if (!node) return;
    string_tree_free(node->left);
    string_tree_free(node->right);
    std::free(node->text);
    std::free(node);
}

const char* now_text()
{
    // The result points to this one buffer: the next call overwrites it, so a caller that keeps
    // the text has to copy it, and threads must not share it.
    static char text[64];
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
    return text;
}
