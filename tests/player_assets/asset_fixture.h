#pragma once
// The shared fixture of the asset manager's tests: a working folder with a
// folder archive "RESLIB1A.RES" (the game-data archive, handle 1) into which
// a test writes sealed or unsealed data files, and the debug log
// "vxpapidebug.log" that the loaders write there.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/digest.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "player_assets/papi_util.h"
#include "tests/support/testenv.h"

namespace asset_fixture {

// The demo universe's ASSETS.INI source (unsealed).
inline std::string demo_assets_text()
{
    std::string text;
    testenv::read_file(testenv::source_dir() + "/content/reslib1a/assets.ini.sealed", text);
    return text;
}

class DataFolder : public ::testing::Test {
protected:
    testenv::TempDir dir{"PapiData"};
    char cwd[4096] = {};

    void SetUp() override
    {
        ASSERT_TRUE(getcwd(cwd, sizeof cwd));
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        ASSERT_TRUE(testenv::write_file(dir / "zksetup.ini",
                                        "[RESOURCE]\narchive = RESLIB1A.RES\ndirectory = res\\\ninclude = *.*\n"));
        std::filesystem::create_directories(dir / "res");
        ASSERT_TRUE(testenv::write_file(dir / "res/resinfo1.txt", "data\n"));
        ResCloseAll();
        ResClearSetup();
        ASSERT_TRUE(ResReadSetupFile((dir / "zksetup.ini").c_str()));
    }
    void TearDown() override
    {
        ResCloseAll();
        ResClearSetup();
        // A settings object made in this folder would write it there again
        // after the folder is gone.
        settings_destroy();
        EXPECT_EQ(chdir(cwd), 0);
    }
    // Writes a member of the archive, sealed when asked, and (re)opens the
    // archive so that its index holds it.
    void put(const std::string& name, const std::string& text, bool sealed = true)
    {
        const std::string path = dir / ("res/" + name);
        ASSERT_TRUE(testenv::write_file(path, text));
        if (sealed) {
            ASSERT_TRUE(DigestSignFile(path.c_str()));
        }
        ResCloseAll();
        ASSERT_EQ(ResOpenArchive("RESLIB1A.RES"), 1);
    }
    // Copies a built, sealed member of the demo data's game-data archive.
    void put_demo(const std::string& name)
    {
        std::string bytes;
        ASSERT_TRUE(testenv::read_file(testenv::data_dir() + "/res/reslib1a/" + name, bytes)) << name;
        put(name, bytes, false);
    }
    // The demo universe's game-data files that load_game_data reads.
    void put_demo_game_data()
    {
        for (const char* name : {"systems.ini", "items.ini", "navchart.ini", "navdata.ini", "soundfx.ini", "lbases.ini",
                                 "loadouts.ini", "ItemMgr.ini", "FPGear.ini"})
            put_demo(name);
    }
    std::string member(const std::string& name)
    {
        std::string bytes;
        testenv::read_file(dir / ("res/" + name), bytes);
        return bytes;
    }
    std::string debug_log()
    {
        std::string text;
        testenv::read_file(dir / PAPI_DEBUG_LOG, text);
        return text;
    }
};

}  // namespace asset_fixture

#include "player_assets/assetclass.h"

namespace asset_fixture {

// An asset class whose power consumers are the 19 fixed system names in
// their order, so that the allotment of system n is value n.
inline AssetClass& fixed_power_class()
{
    static AssetClass c;
    if (c.consumers.empty())
        for (int k = 0; k < ASSET_FIXED_SYSTEMS; ++k) c.consumers.push_back({asset_fixed_system_name(k), 0, 10});
    return c;
}

}  // namespace asset_fixture

#include <cstdio>
#include <map>
#include <vector>

#include "player_assets/gamedata.h"

namespace asset_fixture {

// One items.ini record: name at column 3, price 23, bay class 30,
// displacement 55.
struct TestItem {
    std::string name;
    int price = 0, bay = 0, displacement = 0;
};

// Loads an item table of 462 kinds: the given ones, the rest "FILLER"
// records of bay class 0 and displacement 1.
inline void load_items(const std::map<int, TestItem>& items)
{
    std::string text;
    for (int k = 0; k < 462; ++k) {
        auto it = items.find(k);
        const TestItem item = it != items.end() ? it->second : TestItem{"FILLER", 1, 0, 1};
        std::string line(88, ' ');
        line.replace(3, item.name.size(), item.name);
        for (auto [column, value] : {std::pair{23, item.price}, {30, item.bay}, {55, item.displacement}}) {
            const std::string n = std::to_string(value);
            line.replace(size_t(column), n.size(), n);
        }
        text += line + "\n";
    }
    parse_items_ini(text);
}

// One systems.ini record line: the part count at column 3, 20 part kinds
// four columns apart, the repair time.
inline std::string system_line(int count, const std::vector<int>& kinds, int repair)
{
    std::string line = "   ";
    char field[8];
    std::snprintf(field, sizeof field, " %3d", count);
    line += field;
    for (int k = 0; k < 20; ++k) {
        std::snprintf(field, sizeof field, " %3d", k < int(kinds.size()) ? kinds[size_t(k)] : 0);
        line += field;
    }
    std::snprintf(field, sizeof field, " %3d", repair);
    return line + field + "\n";
}

}  // namespace asset_fixture

#include "player_assets/gamedata.h"
#include "player_assets/papi.h"
#include "vxflight/shell/msgtree.h"

namespace asset_fixture {

// Reads the demo universe's language file (content/root/LANGUAGE.LNG).
inline void read_demo_language()
{
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir((testenv::source_dir() + "/content/root").c_str()), 0);
    const int read = lang_read("LANGUAGE.LNG");
    ASSERT_EQ(chdir(here), 0);
    ASSERT_EQ(read, 0);
}

// The demo game data and language texts loaded, the global asset object
// saved for the case and restored after; start() makes a new game of the
// classes' first class the global object.
class DemoShip : public DataFolder {
protected:
    PlayerAssets* saved = nullptr;

    void SetUp() override
    {
        DataFolder::SetUp();
        put_demo_game_data();
        read_demo_language();
        saved = papi;
        papi = nullptr;
    }
    void TearDown() override
    {
        papi_delete(papi, 1);
        papi = saved;
        papi_new_career_flag = 0;
        asset_class_table.Clear();
        free_game_data();
        msgtree_free();
        DataFolder::TearDown();
    }
    void start(const std::string& classes)
    {
        papi_delete(papi, 1);
        papi = nullptr;
        asset_class_table.Clear();
        asset_class_table.Parse(classes.c_str());
        asset_class_table.ResolveAll();
        papi = papi_reset();
        papi->ship_model = asset_class_table.ClassAt(0)->model;
        papi_new_game(papi, 33);
    }
};

}  // namespace asset_fixture

#include <utility>
#include <vector>

#include "host/win/crand.h"
#include "player_assets/messages.h"

namespace asset_fixture {

// A new game of the demo universe's ship as the global object `p`, the
// random sequence seeded with 1 and the new game's messages drained; the
// messages posted later are drained by drain().
class DemoGame : public DemoShip {
protected:
    PlayerAssets* p = nullptr;

    void SetUp() override
    {
        DemoShip::SetUp();
        DemoShip::start(demo_assets_text());
        p = papi;
        crt_srand(1);
        drain();
    }
    void TearDown() override
    {
        crt_rand_release();
        DemoShip::TearDown();
    }
    // The (speaker, number) of every message posted since the last call.
    std::vector<std::pair<int, int>> drain()
    {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < p->messages.Count(); ++i) {
            const MessageRecord* m = p->messages.ItemAt(i);
            out.emplace_back(m->speaker, m->number);
        }
        while (papi_messages_rewind(p) > 0) papi_message_remove(p);
        return out;
    }
};

}  // namespace asset_fixture

#include "player_assets/papi.h"
#include "player_assets/papi_power.h"

namespace asset_fixture {

// Gives the object a power surplus of s at its current levels, through the
// rated solar output (exact while the solar reactor is whole).
inline void set_power_surplus(PlayerAssets* p, int s)
{
    p->auxiliary_setting = int16_t(p->auxiliary_setting + s - papi_power_surplus(p));
}

}  // namespace asset_fixture
