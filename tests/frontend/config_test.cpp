// The Config screen: the arrows of the rows, the values read and stored by
// the setting's type, the display-mode list from the adapter, the screen
// run from a scripted mouse (the arrows, apply, leave, the return screen,
// the options entry's scene), and the capture of a binding from scripted
// device reports.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/graphics/adapterlist.h"
#include "frontend/config.h"
#include "host/gpu/object.h"
#include "host/input/input.h"
#include "platform/input_devices.h"
#include "platform/settings.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/frontlink.h"
#include "vxflight/shell/msgtree.h"

namespace {

using fetest::Frontend;
using fetest::MouseState;

// Indexes into config_rows and config_selection. A row's place follows from its slot: the first
// column starts at y 80 with 18 pixels a row, so slot 2 stands at 116. The controller rows from
// slot 25 on start again at y 80 on the controls page.
constexpr int SLOT_SOUND = 0, SLOT_VOLUME = 2, SLOT_GUN_SOUNDS = 5, SLOT_RESOLUTION = 6, SLOT_FILTERING = 7,
              SLOT_LIGHTING = 8, SLOT_FSAA = 9, SLOT_GAMMA = 10, SLOT_WEATHER = 18, SLOT_CONTROLLER = 25,
              SLOT_INVERT_Y = 26, SLOT_HAT = 29;
// Entries of the JOYSTICK section.
constexpr int ENTRY_FIRE_LASER = 5, ENTRY_FIRE_MISSILE = 6;
// The numbers by which the settings know an action, not to be mixed up with the entry indexes
// above: FIRE MISSILE is entry 6 of its section, but ParseKeyBinding and JoystickButtonAction deal
// in 18.
constexpr int ACTION_FIRE_LASER = 17, ACTION_FIRE_MISSILE = 18, ACTION_JUMP = 46;

// Points on the screen: the tabs, the volume row's right arrow, the label
// of FIRE MISSILE (its hotspot ends at column 340).
constexpr int TAB_ROW = 440, CONTROLS_X = 90, OPTIONS_X = 180, APPLY_X = 260, RESET_X = 350, LEAVE_X = 440;
// Volume is slot 2, so its row is at 80 + 36 = 116. The right arrow begins 18 pixels left of the
// value, and 6 more pixels put the click inside it, at x 224.
constexpr int VOLUME_ROW = 80 + 18 * SLOT_VOLUME, VOLUME_VALUE_X = 236, VOLUME_RIGHT_X = 236 - 18 + 6;
// A joystick entry's index is also its row on the controls page: entry 6 stands at 80 + 108 = 188,
// below the controller rows.
constexpr int FIRE_MISSILE_ROW = 80 + 18 * ENTRY_FIRE_MISSILE, FIRE_MISSILE_X = 330;

// Makes the hotspot an arrow handler would receive from the screen. The handlers learn the row
// from its result, so nothing else is filled in.
Hotspot arrow(int slot)
{
    Hotspot h;
    h.result = slot;
    return h;
}

std::string file_text(const std::string& path)
{
    std::string bytes;
    testenv::read_file(path, bytes);
    return bytes;
}

// The value of "key=" in the settings file's text.
std::string file_value(const std::string& text, const std::string& key)
{
    // The newline in front keeps a key from matching the tail of a longer one, so a key on the
    // very first line of the text would not be found.
    const size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "(none)";
    const size_t start = at + key.size() + 2;
    // The 2 in the start skips the newline and the equals sign. On a last line without a line end
    // the search yields npos, and substr then simply takes the rest of the text.
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

// The game's settings object of a fresh folder; the one of the program
// before is put back afterwards.
class Config : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        cwd_ = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        // The settings are built anew only after the move into the empty folder, so that they work
        // on a file there and not on the one of the folder the tests were started in.
        settings_destroy();
        settings_construct();
        saved_return_ = return_screen;
        saved_caller_ = options_caller;
    }
    void TearDown() override
    {
        return_screen = saved_return_;
        options_caller = saved_caller_;
        // The reverse of SetUp: the test's settings go while the temporary folder is still
        // current, and the new object is constructed after the return to the old one.
        settings_destroy();
        EXPECT_EQ(chdir(cwd_), 0);
        free(cwd_);
        settings_construct();
        Frontend::TearDown();
    }
    // Asks for the object on every call instead of keeping a reference, since a test may destroy
    // and construct the settings halfway.
    SettingsFile& s() { return game_settings(); }

    testenv::TempDir dir{"TalvornConfig"};

private:
    char* cwd_ = nullptr;
    int16_t saved_return_ = 0;
    int32_t saved_caller_ = 0;
};

// --- arrows ---------------------------------------------------------------------------

TEST_F(Config, ArrowsStepAndWrapWithinTheRowsValues)
{
    // Start and end are indexes into the row's list of values. Stepping wraps at both ends: with
    // eleven values, right from 10 gives 0 and left from 0 gives 10.
    struct Case {
        const char* name;
        int slot;
        int16_t start;
        std::vector<bool> rights;   // true the right arrow, false the left
        int16_t end;
    };
    const Case cases[] = {
        {"two values, right twice", SLOT_SOUND, 0, {true, true}, 0},
        {"two values, right once", SLOT_SOUND, 0, {true}, 1},
        {"left on the first goes to the last", SLOT_GUN_SOUNDS, 0, {false}, 2},
        {"eleven values wrap after the last", SLOT_VOLUME, 10, {true}, 0},
        {"eleven values, left from the first", SLOT_GAMMA, 0, {false}, 10},
        {"four values, right then left", SLOT_FSAA, 1, {true, false}, 1},
        {"controller row, left from the first", SLOT_CONTROLLER, 0, {false}, 2},
        {"hat mode, right twice", SLOT_HAT, 1, {true, true}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selections are global and keep what the case before left, so each case sets its own
        // start.
        config_selection[c.slot] = c.start;
        for (bool right : c.rights) right ? config_right_arrow(arrow(c.slot)) : config_left_arrow(arrow(c.slot));
        EXPECT_EQ(config_selection[c.slot], c.end);
    }
}

TEST_F(Config, ArrowsRedrawOnlyTheValue)
{
    config_selection[SLOT_VOLUME] = 6;
    config_rows[SLOT_VOLUME].width = 20;
    renderer.forget();
    config_right_arrow(arrow(SLOT_VOLUME));
    // Exactly one text, the new value: neither the row's label nor any other row is drawn again.
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts[0].text, "7");
    EXPECT_EQ(renderer.texts[0].x, VOLUME_VALUE_X);
    EXPECT_EQ(renderer.texts[0].y, VOLUME_ROW);
    EXPECT_EQ(renderer.texts[0].colour, TEXT_YELLOW);
    // The controller rows' values stand at column 370.
    config_selection[SLOT_INVERT_Y] = 0;
    renderer.forget();
    config_right_arrow(arrow(SLOT_INVERT_Y));
    ASSERT_EQ(renderer.texts.size(), 1u);
    EXPECT_EQ(renderer.texts[0].text, "ON");
    EXPECT_EQ(renderer.texts[0].x, 370);
    EXPECT_EQ(renderer.texts[0].y, 80 + 18);
}

// --- values by type -------------------------------------------------------------------------

TEST_F(Config, ApplyStoresEachRowByItsSettingsType)
{
    config_load_values(s());
    config_selection[SLOT_FSAA] = 2;         // "4"
    config_selection[SLOT_VOLUME] = 7;       // "7"
    config_selection[SLOT_SOUND] = 0;        // "OFF"
    config_selection[SLOT_GUN_SOUNDS] = 2;   // "ALL"
    config_selection[SLOT_CONTROLLER] = 1;   // "JOYSTICK"
    config_selection[SLOT_GAMMA] = 3;        // "2.2"
    config_apply(s());
    // An int setting receives the index and not the text shown: "4" is the third value of its row
    // and is stored as 2. For the volume, index and text happen to agree. A string setting such as
    // Gamma receives the text itself, "2.2".
    EXPECT_EQ(s().SettingGetInt("FullScreenAA"), 2);
    EXPECT_EQ(s().SettingGetInt("SoundFXVolume"), 7);
    EXPECT_FALSE(s().SettingGetBool("SoundFX"));
    EXPECT_STREQ(s().SettingGetString("NpcCraftGunSounds"), "ALL");
    EXPECT_EQ(s().SettingGetInt("Controller"), 1);
    EXPECT_STREQ(s().SettingGetString("Gamma"), "2.2");
    // Read back, each shows as it was chosen.
    for (int16_t& sel : config_selection) sel = -1;
    config_load_values(s());
    EXPECT_EQ(config_selection[SLOT_FSAA], 2);
    EXPECT_EQ(config_selection[SLOT_VOLUME], 7);
    EXPECT_EQ(config_selection[SLOT_SOUND], 0);
    EXPECT_EQ(config_selection[SLOT_GUN_SOUNDS], 2);
    EXPECT_EQ(config_selection[SLOT_CONTROLLER], 1);
    EXPECT_EQ(config_selection[SLOT_GAMMA], 3);
}

TEST_F(Config, StoredTextsSelectTheirValueWithoutCase)
{
    struct Case {
        const char* key;
        const char* stored;
        int slot;
        int16_t selection;
    };
    const Case cases[] = {
        {"TextureFiltering", "trilinear", SLOT_FILTERING, 1},
        {"WeatherQuality", "Low", SLOT_WEATHER, 3},
        {"TextureFiltering", "NEAREST", SLOT_FILTERING, 0},   // not in the list: the first
        {"Gamma", "0", SLOT_GAMMA, 0},                        // "0" is "OFF"
        {"Gamma", "2.4", SLOT_GAMMA, 4},
        {"NpcCraftGunSounds", "", SLOT_GUN_SOUNDS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        // Starts from a selection that no case expects, so that a load which leaves the row alone
        // is noticed.
        config_selection[c.slot] = 7;
        s().SettingSetString(c.key, c.stored);
        config_load_values(s());
        EXPECT_EQ(config_selection[c.slot], c.selection);
    }
    // An int beyond the row's values selects the first.
    s().SettingSetInt("FullScreenAA", 9);
    config_load_values(s());
    EXPECT_EQ(config_selection[SLOT_FSAA], 0);
}

TEST_F(Config, ALevelSettingRoundTrip)
{
    // A settings object whose lighting quality is a level setting.
    std::vector<SettingDef> defs(std::begin(settings_setting_table), std::end(settings_setting_table));
    // Works on a copy of the setting table, so the changed type stays within this test. The
    // settings object gets a file name of its own as well.
    for (SettingDef& d : defs)
        if (std::strcmp(d.key, "LightingQuality") == 0) {
            d.type = SETTING_LEVEL;
            d.default_text = "LOW";
        }
    settings levels;
    ASSERT_TRUE(levels.SettingsOpen("levels.ini", settings_binding_table, SETTINGS_BINDING_COUNT, defs.data(),
                                    int(defs.size()), true, 0));
    // Without this check the loop below could pass or fail for the wrong reason, on a setting that
    // had kept its old type.
    ASSERT_EQ(levels.SettingGetType("LightingQuality"), SETTING_LEVEL);
    struct Case {
        int32_t level;
        int16_t selection;   // of "HIGH", "MEDIUM", "LOW"
        int32_t stored;
    };
    // The row lists the levels from high to low, so the selection is 3 minus the level: level 1 is
    // "LOW" at index 2. Level 0 has no entry and selects "HIGH", so a load followed by an apply
    // turns it into 3.
    const Case cases[] = {{1, 2, 1}, {2, 1, 2}, {3, 0, 3}, {0, 0, 3}};   // NONE is not listed: "HIGH"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        levels.SettingSetLevel("LightingQuality", c.level);
        config_load_values(levels);
        EXPECT_EQ(config_selection[SLOT_LIGHTING], c.selection);
        config_apply(levels);
        EXPECT_EQ(levels.SettingGetLevel("LightingQuality"), c.stored);
    }
}

TEST_F(Config, BindingsLoadFromAndApplyToTheSettings)
{
    s().ParseKeyBinding(ACTION_FIRE_LASER, "SHIFT+L");
    config_load_values(s());
    // The pointers lead into global tables, not copies: text written through them is what
    // config_apply() stores, and it outlives the test.
    ConfigBinding* joystick = config_sections[0].entries;
    EXPECT_STREQ(joystick[ENTRY_FIRE_LASER].text, "SHIFT+L");
    EXPECT_STREQ(joystick[ENTRY_FIRE_MISSILE].text, "JBUTTON2");
    // A FIRST PERSON binding is never shown but applied with the others.
    ConfigBinding* first_person = config_sections[1].entries;
    ConfigBinding* jump = nullptr;
    // The entries end at the one with a null label. The search goes by action, so it does not
    // depend on where the entry stands in the section.
    for (int i = 0; first_person[i].label; ++i)
        if (first_person[i].action == ACTION_JUMP) jump = &first_person[i];
    ASSERT_NE(jump, nullptr);
    EXPECT_STREQ(jump->text, "SPACE");
    // Writing the text straight into the entry takes the place of a capture on the screen; the
    // apply below cannot tell the difference.
    std::snprintf(jump->text, sizeof jump->text, "J");
    std::snprintf(joystick[ENTRY_FIRE_MISSILE].text, sizeof joystick[ENTRY_FIRE_MISSILE].text, "JBUTTON12");
    config_apply(s());
    char out[64];
    EXPECT_STREQ(s().FormatKeyBinding(ACTION_JUMP, out, sizeof out), "J") << "a key is found before others";
    // Binding names count buttons from 1 and the settings count from 0, so JBUTTON12 is button 11.
    EXPECT_EQ(s().JoystickButtonAction(11), ACTION_FIRE_MISSILE);
    // The settings keep a binding's earlier entries: the lower button is
    // found first until the file is read again.
    EXPECT_STREQ(s().FormatKeyBinding(ACTION_FIRE_MISSILE, out, sizeof out), "JBUTTON2");
    // Writes the file and builds the settings from it again. The file holds one text for the
    // action, so the older JBUTTON2 is gone after the reading.
    s().SettingsWrite();
    settings_destroy();
    settings_construct();
    EXPECT_STREQ(s().FormatKeyBinding(ACTION_FIRE_MISSILE, out, sizeof out), "JBUTTON12");
    // Put the defaults back for the tests after.
    std::snprintf(jump->text, sizeof jump->text, "SPACE");
    std::snprintf(joystick[ENTRY_FIRE_MISSILE].text, sizeof joystick[ENTRY_FIRE_MISSILE].text, "JBUTTON2");
    std::snprintf(joystick[ENTRY_FIRE_LASER].text, sizeof joystick[ENTRY_FIRE_LASER].text, "JBUTTON1");
}

// --- display modes --------------------------------------------------------------------------

std::vector<std::string> resolution_values()
{
    std::vector<std::string> out;
    const ConfigRow& row = config_rows[SLOT_RESOLUTION];
    for (int i = 0; i < config_value_count(row); ++i) out.push_back(row.values[i]);
    return out;
}

TEST_F(Config, TheDisplayModeRowListsTheEightSizesOnceInOrder)
{
    using Modes = std::vector<std::pair<uint32_t, uint32_t>>;
    struct Case {
        const char* name;
        Modes modes;
        std::vector<std::string> listed;
    };
    // The row's order is fixed, from the smallest size to the largest, and does not follow the
    // adapter, which names its modes here from large to small or mixed.
    const Case cases[] = {
        {"unlisted sizes left out, twice offered once",
         {{1600, 1200}, {1280, 800}, {1024, 768}, {1024, 768}, {640, 480}, {1920, 1080}, {800, 600}},
         {"800x600", "1024x768", "1600x1200"}},
        {"all eight",
         {{1600, 1200}, {1280, 1024}, {1280, 960}, {1280, 768}, {1280, 720}, {1152, 864}, {1024, 768}, {800, 600}},
         {"800x600", "1024x768", "1152x864", "1280x720", "1280x768", "1280x960", "1280x1024", "1600x1200"}},
        {"none of them", {{1280, 800}, {640, 480}}, {}},
    };
    // The order of the cases matters: the last one leaves the row without any value, and the
    // checks after the loop rely on that.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build_resolution_list_from(c.modes);
        EXPECT_EQ(resolution_values(), c.listed);
    }
    // With no value the row's arrows do nothing and apply keeps the stored text.
    config_selection[SLOT_RESOLUTION] = 0;
    config_right_arrow(arrow(SLOT_RESOLUTION));
    config_left_arrow(arrow(SLOT_RESOLUTION));
    EXPECT_EQ(config_selection[SLOT_RESOLUTION], 0);
    s().SettingSetString("Resolution", "1024x768");
    config_apply(s());
    EXPECT_STREQ(s().SettingGetString("Resolution"), "1024x768");
}

TEST_F(Config, TheDisplayModesComeFromTheAdapter)
{
    // Five modes make three entries: 1024x768 is offered at two refresh rates but listed once, and
    // 1280x800 is not among the listed sizes.
    gpu::NullConfig adapter;
    for (auto [w, h, hz] : {std::tuple{1024u, 768u, 60u}, {1024u, 768u, 85u}, {1280u, 800u, 60u}, {800u, 600u, 60u},
                            {1280u, 1024u, 75u}})
        adapter.modes.push_back(gpu::DisplayMode{w, h, hz, gpu::fmt::x8r8g8b8});
    ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object(adapter))));
    build_resolution_list();
    // The adapter list can go as soon as the row is built; the checks below read only the row.
    AdapterList::Clear();
    EXPECT_EQ(resolution_values(), (std::vector<std::string>{"800x600", "1024x768", "1280x1024"}));
    // A stored size the adapter does not offer selects the first.
    s().SettingSetString("Resolution", "1280x800");
    config_load_values(s());
    EXPECT_EQ(config_selection[SLOT_RESOLUTION], 0);
    s().SettingSetString("Resolution", "1280x1024");
    config_load_values(s());
    EXPECT_EQ(config_selection[SLOT_RESOLUTION], 2);
}

// --- the screen ------------------------------------------------------------------------------

// The screen run from a scripted mouse. Once the script is used up the
// pointer clicks the leave tab, so that a test that goes wrong ends.
class ConfigScreen : public Config {
protected:
    void SetUp() override
    {
        Config::SetUp();
        // Gives the loaded pictures a size. The two lines after the loop replace the full-screen
        // size of con1 and con2 by 27 x 80.
        for (const char* name : {"con-on.bmp", "con1.bmp", "con2.bmp"}) renderer.files[name] = {640, 480};
        renderer.files["con1.bmp"] = {27, 80};
        renderer.files["con2.bmp"] = {27, 80};
        gpu::NullConfig adapter;
        ASSERT_TRUE(AdapterList::Build(std::make_unique<D3DObject>(gpu::create_null_object(adapter))));
        load_shared_pictures();
        // Time and mouse move only here: each sleep of the screen advances the fake clock and
        // plays one entry of the script. A sleep of 20 ms counts as ms_per_sleep instead, so a
        // test can choose the pace of the passes.
        fe_host.sleep_ms = [](uint32_t ms) {
            ++fetest::fake->sleeps;
            fetest::fake->now += ms == 20 ? fetest::fake->ms_per_sleep : ms;
            // When the script has run out, a click on the leave tab is appended, again and again
            // if need be. No test therefore has to script its own way out.
            if (fetest::fake->script.empty())
                for (int b : {0, 0, 1, 0}) fetest::fake->script.push_back({LEAVE_X, TAB_ROW, b});
            fetest::fake->mouse = fetest::fake->script.front();
            fetest::fake->script.pop_front();
        };
        active_screen = SCREEN_CONFIG;
        return_screen = SCREEN_LOGISTIX;
        options_caller = 0;
    }
    void TearDown() override
    {
        // The adapter list belongs to this fixture and goes first; the settings and the working
        // directory are put back by the class below.
        AdapterList::Clear();
        Config::TearDown();
    }
    // The screen from the scripted clicks; the pointer is let go afterwards
    // (the leave tab's press would end the next run at once).
    int run()
    {
        const int answer = config_screen();
        input.script.clear();
        input.mouse = {};
        return answer;
    }
    void click(int x, int y)
    {
        // Four passes for a click: twice released over the spot, so that the pointer is there
        // before the press, then pressed, then released, so that the next click is a new press.
        for (int b : {0, 0, 1, 0}) input.script.push_back({x, y, b});
    }
    // Passes with the pointer resting.
    void rest(int x, int y, int passes)
    {
        for (int i = 0; i < passes; ++i) input.script.push_back({x, y, 0});
    }
    // The last text drawn at (x, y), "" none.
    std::string last_text_at(int x, int y) const
    {
        // Later draws replace earlier ones, as on the screen. An empty answer can mean that
        // nothing was drawn there or that an empty text was.
        std::string out;
        for (const auto& t : renderer.texts)
            if (t.x == x && t.y == y) out = t.text;
        return out;
    }
    const fetest::RecordingRenderer::Text* last_at(int x, int y) const
    {
        const fetest::RecordingRenderer::Text* out = nullptr;
        for (const auto& t : renderer.texts)
            if (t.x == x && t.y == y) out = &t;
        return out;
    }
    std::string settings_file() const { return file_text(dir / "zkconfig.ini"); }
};

TEST_F(ConfigScreen, TheVolumeArrowTwiceThenApplyWritesTheFile)
{
    // The steps below count from this default: right from 10 wraps to 0 and the next step gives 1.
    ASSERT_EQ(s().SettingGetInt("SoundFXVolume"), 10);
    s().SettingsWrite();
    click(VOLUME_RIGHT_X, VOLUME_ROW + 4);
    click(VOLUME_RIGHT_X, VOLUME_ROW + 4);
    rest(300, 300, 2);
    EXPECT_EQ(run(), SCREEN_LOGISTIX) << "leave returns to the screen Config was opened from";
    // Ten, then zero, then one: shown, not yet stored.
    EXPECT_EQ(last_text_at(VOLUME_VALUE_X, VOLUME_ROW), "1");
    EXPECT_EQ(file_value(settings_file(), "SoundFXVolume"), "10");
    EXPECT_EQ(s().SettingGetInt("SoundFXVolume"), 10);

    // Opened again: the stored value; two steps and apply store it.
    renderer.forget();
    // Opening loads the stored 10 again and not the 1 last shown, so two steps lead to 1 once
    // more. Had the screen kept its old selection, they would lead to 3.
    click(VOLUME_RIGHT_X, VOLUME_ROW + 4);
    click(VOLUME_RIGHT_X, VOLUME_ROW + 4);
    click(APPLY_X, TAB_ROW);
    EXPECT_EQ(run(), SCREEN_LOGISTIX);
    EXPECT_EQ(s().SettingGetInt("SoundFXVolume"), 1);
    EXPECT_EQ(file_value(settings_file(), "SoundFXVolume"), "1");

    // Shown again as stored.
    renderer.forget();
    EXPECT_EQ(run(), SCREEN_LOGISTIX);
    EXPECT_EQ(last_text_at(VOLUME_VALUE_X, VOLUME_ROW), "1");
}

TEST_F(ConfigScreen, OpeningAndLeavingWithoutApplyLeavesTheFileAlone)
{
    // Writes the file first, so that the comparison is made with a real text and not between two
    // missing files.
    s().SettingsWrite();
    const std::string before = settings_file();
    click(VOLUME_RIGHT_X, VOLUME_ROW + 4);
    // Going to the controls page and back lies between the two steps: changing pages must not
    // store anything either.
    click(CONTROLS_X, TAB_ROW);
    click(OPTIONS_X, TAB_ROW);
    click(VOLUME_RIGHT_X, VOLUME_ROW + 4);
    EXPECT_EQ(run(), SCREEN_LOGISTIX);
    EXPECT_EQ(settings_file(), before);
    EXPECT_EQ(s().SettingGetInt("SoundFXVolume"), 10);
}

TEST_F(ConfigScreen, ResetShowsTheStoredValuesAndStaysOpen)
{
    click(VOLUME_RIGHT_X, VOLUME_ROW + 4);
    click(RESET_X, TAB_ROW);
    rest(300, 300, 5);
    // Calls the screen directly and not through run(), because run() clears the mouse and the next
    // check needs its last place.
    EXPECT_EQ(config_screen(), SCREEN_LOGISTIX);
    EXPECT_EQ(input.mouse.x, LEAVE_X) << "the screen ran on after reset, to the leave tab";
    EXPECT_EQ(last_text_at(VOLUME_VALUE_X, VOLUME_ROW), "10");
}

TEST_F(ConfigScreen, ReturnsToTheScreenItCameFromOr99FromItself)
{
    struct Case {
        int16_t from;
        int answer;
    };
    for (const Case c : {Case{SCREEN_LOGISTIX, SCREEN_LOGISTIX}, Case{SCREEN_FLIGHT, SCREEN_FLIGHT},
                         Case{SCREEN_CONFIG, 99}}) {
        SCOPED_TRACE(c.from);
        return_screen = c.from;
        active_screen = SCREEN_CONFIG;
        // Sets the lock to 0 before the run. The same call is made after it for its answer, the
        // lock found then, which has to be 0 again.
        screen_menu_lock(0);
        // Emptied for each case, so that the counts below are those of one run: each of the two
        // pictures is loaded once and none is left alive afterwards.
        renderer.loaded.clear();
        EXPECT_EQ(run(), c.answer);
        EXPECT_EQ(active_screen, c.from);
        EXPECT_EQ(screen_menu_lock(0), 0) << "the menu lock is put back";
        EXPECT_EQ(std::count(renderer.loaded.begin(), renderer.loaded.end(), "con1.bmp"), 1);
        EXPECT_EQ(std::count(renderer.loaded.begin(), renderer.loaded.end(), "con2.bmp"), 1);
        for (const auto& [id, t] : renderer.live) {
            EXPECT_NE(t.name, "con1.bmp");
            EXPECT_NE(t.name, "locbak.bmp") << "the backdrop is freed";
        }
        for (int layer = 1; layer < HOTSPOT_LAYERS; ++layer) EXPECT_EQ(hotspot_layers[layer], nullptr);
    }
}

TEST_F(ConfigScreen, TheScreenMenuIsLockedWhileItRuns)
{
    // Static, because the callback captures nothing. The -2 set below is neither a row nor the
    // locked answer -1, so a callback that is never called makes the test fail.
    static int seen;
    seen = -2;
    pass_callback = [] { seen = screen_menu_row(); };
    run();
    EXPECT_EQ(seen, -1);
    EXPECT_GE(screen_menu_row(), 0) << "unlocked again";
}

TEST_F(ConfigScreen, TheOptionsEntryBracketsTheScene)
{
    options_caller = 1;
    // The renderer's counters run on over the three runs. Clears are therefore compared as
    // differences, while the scene counts are expected to stay at 1 after the first run.
    int clears = renderer.clears;
    run();
    EXPECT_EQ(renderer.begin_scenes, 1);
    EXPECT_EQ(renderer.end_scenes, 1);
    const int clears_from_entry = renderer.clears - clears;

    options_caller = 0;
    clears = renderer.clears;
    run();
    EXPECT_EQ(renderer.begin_scenes, 1) << "from the computers no scene of its own";
    EXPECT_EQ(renderer.end_scenes, 1);
    EXPECT_EQ(renderer.clears - clears, clears_from_entry + 1) << "the back buffer cleared instead";

    // The options caller stays 1 after the entry; within the computers'
    // scene the screen opens no second one.
    options_caller = 1;
    // An open scene decides over options_caller: although the caller is 1 again, this run has to
    // behave like the one from the computers, with no scene and one clear more.
    renderer.scene_open = true;
    clears = renderer.clears;
    run();
    renderer.scene_open = false;
    EXPECT_EQ(renderer.begin_scenes, 1);
    EXPECT_EQ(renderer.clears - clears, clears_from_entry + 1);
}

TEST_F(ConfigScreen, TheControlsPageShowsTheControllerRowsAndJoystickBindings)
{
    click(CONTROLS_X, TAB_ROW);
    rest(300, 300, 1);
    run();
    // Controller labels at column 330 on rows 80.., the nine bindings after them.
    const char* label = msg_lookup("CONFIG_CONTROLLER");
    // Labels end at column 330, so the start depends on the length at 6 pixels a character; a
    // label of ten letters would start at 270.
    const auto* controller = last_at(330 - 6 * int(std::strlen(label)), 80);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->text, label);
    EXPECT_EQ(controller->colour, TEXT_GREEN);
    EXPECT_EQ(last_text_at(370, 80), "MOUSE") << "Controller 2";
    // Entries 5 to 13 are the nine bindings, at y 170 to 314. Row 14, at 332, has to stay empty.
    EXPECT_EQ(last_text_at(340, 80 + 18 * ENTRY_FIRE_LASER), "JBUTTON1");
    EXPECT_EQ(last_text_at(340, 80 + 18 * 13), "JBUTTON9") << "WEAPON CYCLE";
    EXPECT_EQ(last_text_at(340, 80 + 18 * 14), "") << "the section ends";
    EXPECT_EQ(renderer.find_text("FIRE WEAPON"), nullptr) << "the FIRST PERSON section is not shown";
}

// --- capturing a binding -----------------------------------------------------------------------

TEST_F(ConfigScreen, ACapturedKeyIsShownAndAppliedToTheFile)
{
    click(CONTROLS_X, TAB_ROW);
    click(FIRE_MISSILE_X, FIRE_MISSILE_ROW + 4);
    // The click is still down at the first poll; then two empty polls, then K.
    input.bindings = {"MBUTTON00", "", "", "H"};
    rest(300, 300, 4);
    click(APPLY_X, TAB_ROW);
    run();
    const auto* text = last_at(340, FIRE_MISSILE_ROW);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "H");
    EXPECT_EQ(text->colour, TEXT_YELLOW) << "drawn plainly once taken";
    constexpr int SCAN_H = 35;
    // Makes sure that the scan code below really belongs to the key reported by name above, before
    // the stored action is looked up by it.
    ASSERT_STREQ(settings_key_name(SCAN_H), "H");
    EXPECT_EQ(s().KeyAction(SCAN_H, false, false, false), ACTION_FIRE_MISSILE);
    EXPECT_EQ(file_value(settings_file(), "FireMissile"), "H");
    // The entry's text is global, so the default is written back for the tests that follow.
    std::snprintf(config_sections[0].entries[ENTRY_FIRE_MISSILE].text, CONFIG_BINDING_TEXT, "JBUTTON2");
}

TEST_F(ConfigScreen, TheJoystickSectionRefusesMouseButtonsAndAWindowClickCancels)
{
    struct Case {
        const char* name;
        std::deque<std::string> reports;
        // Tells the two ways of the script apart: with -1 the pointer only rests while the reports
        // are polled, otherwise a press follows that the devices do not know of.
        int window_click_after;   // polls before a click the devices do not report; -1 none
        const char* shown;
    };
    const Case cases[] = {
        {"a joystick button", {"MBUTTON00", "", "JBUTTON3"}, -1, "JBUTTON3"},
        {"mouse buttons refused", {"", "MBUTTON00", "MBUTTON00", "", "MBUTTON01", "", "JBUTTON3"}, -1, "JBUTTON3"},
        {"a window-only click", {"", "", "", "", "", ""}, 3, "JBUTTON2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case before may have captured JBUTTON3. Both the shown text and the setting start from
        // JBUTTON2 again, so that a cancelled capture can be seen to change nothing.
        std::snprintf(config_sections[0].entries[ENTRY_FIRE_MISSILE].text, CONFIG_BINDING_TEXT, "JBUTTON2");
        s().ParseKeyBinding(ACTION_FIRE_MISSILE, "JBUTTON2");
        renderer.forget();
        input.script.clear();
        click(CONTROLS_X, TAB_ROW);
        click(FIRE_MISSILE_X, FIRE_MISSILE_ROW + 4);
        if (c.window_click_after >= 0) {
            rest(FIRE_MISSILE_X, FIRE_MISSILE_ROW + 4, c.window_click_after);
            input.script.push_back({300, 300, 1});
            input.script.push_back({300, 300, 0});
        } else {
            // Two passes more than there are reports: seven reports get nine passes, so all are
            // polled before the click on the apply tab.
            rest(300, 300, int(c.reports.size()) + 2);
        }
        input.bindings = c.reports;
        click(APPLY_X, TAB_ROW);
        run();
        EXPECT_EQ(last_text_at(340, FIRE_MISSILE_ROW), c.shown);
        EXPECT_EQ(file_value(settings_file(), "FireMissile"), c.shown);
        EXPECT_EQ(s().MouseButtonAction(0), 32) << "the mouse button keeps its first-person action";
    }
    std::snprintf(config_sections[0].entries[ENTRY_FIRE_MISSILE].text, CONFIG_BINDING_TEXT, "JBUTTON2");
}

// The capture on the game's own input devices with a virtual joystick: the
// devices are changed between two polls of the capture.
class ConfigDevices : public ConfigScreen {
protected:
    void SetUp() override
    {
        ConfigScreen::SetUp();
        ASSERT_NE(directinput_create(), nullptr);
        // A stick with 2 axes, 12 buttons and no hat. It is attached before SettingsOpenDevices(),
        // which has to find it; the check of joystick_device below confirms that.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 12, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr);
        ASSERT_TRUE(s().SettingsOpenDevices(nullptr, directinput_object()));
        ASSERT_NE(s().joystick_device, nullptr);
        polls = 0;
        at_poll = nullptr;
        reports.clear();
        // Wraps the real device read. The poll number is counted from 1 and at_poll runs before
        // the read, so a change made at poll 2 is already seen by poll 2.
        fe_host.button_binding = [](char* out, size_t size) {
            if (at_poll) at_poll(++polls);
            const char* text = frontend_host_defaults().button_binding(out, size);
            // A button held down is reported on every poll; only a change of text is kept, which
            // makes the list independent of how many polls a press lasts.
            if (text && (reports.empty() || reports.back() != text)) reports.push_back(text);
            return text;
        };
    }
    void TearDown() override
    {
        // The devices of the settings are closed before the stick and the input object they were
        // opened on; the screen's own clean-up comes last.
        at_poll = nullptr;
        s().SettingsCloseDevices();
        if (stick) SDL_JoystickClose(stick);
        directinput_release();
        ConfigScreen::TearDown();
    }
    // Feeds a press or release to the game's input devices only. The scripted mouse of the screen
    // does not see it, so the two sources can be tested apart.
    static void mouse_button(bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        input_feed_event(e);
    }
    void capture_fire_missile()
    {
        click(CONTROLS_X, TAB_ROW);
        click(FIRE_MISSILE_X, FIRE_MISSILE_ROW + 4);
        // Twelve resting passes leave room for the changes made at polls 2 to 6 before the apply
        // tab is clicked.
        rest(300, 300, 12);
        click(APPLY_X, TAB_ROW);
        run();
    }

    // Static, like the members below it, because the callbacks capture nothing and have to reach
    // them without the fixture object.
    inline static SDL_Joystick* stick = nullptr;
    inline static int polls = 0;
    inline static std::function<void(int)> at_poll;
    // What the devices reported, each run of the same text once.
    inline static std::vector<std::string> reports;
};

TEST_F(ConfigDevices, TheJoystickSectionTakesAJoystickButtonAndRefusesTheMouse)
{
    at_poll = [](int poll) {
        if (poll == 2) mouse_button(true);    // refused: polling goes on
        if (poll == 4) mouse_button(false);
        // Virtual buttons count from 0 and binding names from 1, so button 2 is reported as
        // JBUTTON3.
        if (poll == 6) SDL_JoystickSetVirtualButton(stick, 2, 1);
    };
    capture_fire_missile();
    SDL_JoystickSetVirtualButton(stick, 2, 0);
    EXPECT_EQ(last_text_at(340, FIRE_MISSILE_ROW), "JBUTTON3");
    EXPECT_EQ(file_value(settings_file(), "FireMissile"), "JBUTTON3");
    EXPECT_EQ(reports, (std::vector<std::string>{"MBUTTON00", "JBUTTON3"}));
}

TEST_F(ConfigDevices, AClickOnlyTheWindowReportsCancels)
{
    input.script.clear();
    click(CONTROLS_X, TAB_ROW);
    click(FIRE_MISSILE_X, FIRE_MISSILE_ROW + 4);
    // The devices report nothing; the window sees a press.
    rest(300, 300, 3);
    input.script.push_back({300, 300, 1});
    input.script.push_back({300, 300, 0});
    click(APPLY_X, TAB_ROW);
    run();
    // Confirms that the press came through the window alone. With a report from the devices this
    // would be the refused mouse button of the test before, not a cancel.
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(last_text_at(340, FIRE_MISSILE_ROW), "JBUTTON2");
    EXPECT_EQ(file_value(settings_file(), "FireMissile"), "JBUTTON2");
}

}  // namespace
