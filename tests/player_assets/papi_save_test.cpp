// The saved game of a player profile: a new demo game saved and loaded
// whole (the object, its lists, locations and links, crew, craft records,
// systems, cargo, markets, the event log and the world save), saved again
// byte for byte; the edge cases of saving and loading; and files that are
// missing, unsealed, of another layout or damaged inside, each refused
// with the object and the working files left as they were.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/bytes.h"
#include "host/win/files.h"
#include "platform/digest.h"
#include "platform/settings.h"
#include "player_assets/crewmember.h"
#include "player_assets/market.h"
#include "player_assets/messages.h"
#include "player_assets/papi.h"
#include "player_assets/papi_craft.h"
#include "player_assets/papi_image.h"
#include "player_assets/papi_locations.h"
#include "player_assets/papi_save.h"
#include "player_assets/papi_util.h"
#include "tests/player_assets/asset_fixture.h"
#include "vxflight/scripts/loadsave.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/world/region.h"

namespace {

bool world_saved() { return true; }
bool world_not_saved() { return false; }

// Where the sections of a saved file's payload begin.
constexpr size_t IMAGE_AT = 4 + PAPI_SAVE_TITLE_BYTES, LISTS_AT = IMAGE_AT + PAPI_IMAGE_SIZE;

class SavedGames : public asset_fixture::DemoShip {
protected:
    void SetUp() override
    {
        DemoShip::SetUp();
        store_working_dir();
        std::filesystem::create_directories(dir / "save");
        papi_world_save_hook = world_saved;
        DemoShip::start(asset_fixture::demo_assets_text());
        papi_tick_phase = 0;
    }
    void TearDown() override
    {
        papi_world_save_hook = save_game;
        papi_tick_phase = 0;
        game_folder_clear();
        DemoShip::TearDown();
    }
    std::string save_file(const char* name) { return dir / (std::string("save/") + name); }
    std::string read(const std::string& path)
    {
        std::string bytes;
        testenv::read_file(path, bytes);
        return bytes;
    }
    std::vector<uint8_t> state_of(PlayerAssets* p)
    {
        ByteWriter out;
        papi_write_state(p, out);
        return out.bytes();
    }
    // The payload of a sealed file (after its digest line).
    std::string payload(const std::string& file)
    {
        const int offset = DigestVerifyBuffer(file.data(), int(file.size()));
        return offset < 0 ? std::string() : file.substr(size_t(offset));
    }
    // Writes a payload as the sealed file of profile 0.
    void put_sealed(const std::string& content)
    {
        const std::string path = save_file("player0.sgd");
        ASSERT_TRUE(testenv::write_file(path, content));
        ASSERT_TRUE(DigestSignFile(path.c_str()));
    }
    // Some play on the new game, so that every record holds something of
    // its own.
    void play()
    {
        papi_add_message(papi, 1, 164);
        papi_add_message(papi, 3, 196);
        papi_add_event(papi, 196, 0, 0);
        papi_add_event(papi, 7, 8, 9);
        papi->items[26] = 40;
        papi->ship_systems[7].Damage(40);
        papi->fighters[1].systems[3].integrity = 55;
        papi->shuttles[0].state = CRAFT_DEPLOYED;
        papi->money = 123456789;
        papi->score = -4321;   // may be negative
        CrewMember* engineer = papi_crew_slot(papi, PAPI_FIRST_SYSTEM_ENGINEER);
        engineer->GoTo(30);
        engineer->WalkStep();
        ASSERT_FALSE(market_table.markets.empty());
        market_table.markets[0].stock[5] = 777;
    }
};

// The shape of the object's structure that the state's bytes leave to the
// reader: what every location holds and links to. The repair teams, which
// a new game stands on PLANET, come back without a location.
std::vector<int> structure(PlayerAssets* p)
{
    std::vector<int> out;
    for (const ShipLocation* l : p->locations) {
        out.push_back(l->GetId());
        out.push_back(l->Systems().Count());
        for (const ShipLocation* n : l->Neighbours()) out.push_back(n->GetId());
        // A loaded game seats each location's members in slot order, a
        // played one in the order they walked in: the sets must match.
        std::vector<int> members;
        for (const CrewMember* m : l->Occupants())
            if (std::find(std::begin(p->repair_teams), std::end(p->repair_teams), m) == std::end(p->repair_teams))
                members.push_back(m->GetSlot());
        std::sort(members.begin(), members.end());
        out.insert(out.end(), members.begin(), members.end());
        out.push_back(-2);
    }
    for (const CrewMember* team : p->repair_teams) out.push_back(team->GetLocationId());
    for (int slot = 0; slot < PAPI_CREW_SLOTS; ++slot) {
        const CrewMember* m = p->crew[slot];
        out.push_back(m->GetLocation() ? m->GetLocation()->GetId() : -1);
        out.push_back(m->GetDestination() ? m->GetDestination()->GetId() : -1);
    }
    return out;
}

struct RoundTrip {
    const char* name;
    std::vector<std::string> log;   // entries, without their NULs
    size_t world_bytes;
};

TEST_F(SavedGames, ANewGameComesBackWholeAndSavesAgainByteForByte)
{
    const RoundTrip cases[] = {
        {"no log, no world", {}, 0},
        {"three entries, 2,500 bytes of world", {"[04/04/3035]", std::string(300, 'x'), " "}, 2500},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        DemoShip::start(asset_fixture::demo_assets_text());
        play();
        std::string log, world;
        for (const std::string& e : c.log) log += e + '\0';
        for (size_t i = 0; i < c.world_bytes; ++i) world += char(i * 7 % 251);
        files_delete(save_file("player.log").c_str());
        files_delete(save_file("player.sav").c_str());
        if (!log.empty()) {
            ASSERT_TRUE(testenv::write_file(save_file("player.log"), log));
        }
        if (!world.empty()) {
            ASSERT_TRUE(testenv::write_file(save_file("player.sav"), world));
        }

        // Saving in phase 3 runs phases 3 and 4; the clock moves in phase 0.
        papi_tick_phase = 3;
        const int32_t clock = papi->game_minutes;
        return_screen = 11;
        ASSERT_EQ(papi_save_game(papi, 0), 0);
        EXPECT_EQ(papi_tick_phase, 0);
        EXPECT_EQ(papi->game_minutes, clock);
        const std::string file = read(save_file("player0.sgd"));
        const std::string seal = testenv::tools_dir() + "/seal verify " + save_file("player0.sgd") + " > /dev/null";
        EXPECT_EQ(std::system(seal.c_str()), 0);
        const std::string body = payload(file);
        ASSERT_GT(body.size(), LISTS_AT);
        EXPECT_EQ(bytes_get<uint32_t>(reinterpret_cast<const uint8_t*>(body.data())), 368746u);
        EXPECT_EQ(body.substr(4, 9), std::string("AUTOSAVE\0", 9));
        EXPECT_EQ(body.substr(body.size() - world.size() - 13), std::string(PAPI_LOG_END) + '\0' + world);

        // The working copies go; the load brings back the profile's.
        const std::vector<uint8_t> saved = state_of(papi);
        const std::vector<int> shape = structure(papi);
        const std::vector<MarketRecord> markets = market_table.markets;
        testenv::write_file(save_file("player.log"), "other");
        testenv::write_file(save_file("player.sav"), "other world");
        market_table.markets[0].stock[5] = 1;
        return_screen = 20;
        papi_tick_phase = 2;

        PlayerAssets* loaded = new PlayerAssets;
        ASSERT_EQ(papi_load_game(loaded, 0), 0);
        EXPECT_EQ(return_screen, 11);
        EXPECT_EQ(papi_tick_phase, 0);
        EXPECT_EQ(market_table.markets[0].stock[5], 777);
        EXPECT_EQ(testenv::file_exists(save_file("player.log")), !log.empty());
        EXPECT_EQ(testenv::file_exists(save_file("player.sav")), !world.empty());
        if (!log.empty()) {
            EXPECT_EQ(read(save_file("player.log")), log);
        }
        if (!world.empty()) {
            EXPECT_EQ(read(save_file("player.sav")).size(), c.world_bytes);
            EXPECT_EQ(read(save_file("player.sav")), world);
        }

        PlayerAssets* played = papi;
        papi = loaded;
        EXPECT_EQ(state_of(loaded), saved);
        EXPECT_EQ(structure(loaded), shape);
        ASSERT_EQ(papi_messages_rewind(loaded), papi_messages_rewind(played));
        EXPECT_STREQ(papi_message_text(loaded), papi_message_text(played));
        EXPECT_TRUE(papi_find_event(loaded, 7, 8, 9));
        EXPECT_EQ(loaded->items[26], 40);
        EXPECT_EQ(loaded->score, -4321);
        EXPECT_EQ(bytes_get<int32_t>(reinterpret_cast<const uint8_t*>(body.data()) + IMAGE_AT + 2077), -4321)
            << "the score stands in the image at 2077";
        EXPECT_EQ(loaded->ship_systems[7].integrity, played->ship_systems[7].integrity);
        EXPECT_EQ(loaded->fighters[1].systems[3].integrity, 55);
        EXPECT_EQ(loaded->shuttles[0].state, CRAFT_DEPLOYED);
        // Life support is bound to the loaded object's allotments.
        EXPECT_EQ(loaded->ship_systems[14].power_link == nullptr, played->ship_systems[14].power_link == nullptr);
        if (loaded->ship_systems[14].power_link) {
            EXPECT_GE(loaded->ship_systems[14].power_link, &loaded->values[0]);
            EXPECT_LT(loaded->ship_systems[14].power_link, &loaded->values[PAPI_POWER_VALUES]);
        }
        ASSERT_EQ(market_table.markets.size(), markets.size());

        ASSERT_EQ(papi_save_game(loaded, 0), 0);
        EXPECT_EQ(read(save_file("player0.sgd")), file);
        papi = played;
        papi_delete(loaded, 1);
    }
}

TEST_F(SavedGames, EdgeCasesOfSavingAndLoading)
{
    // Profiles outside 0-9 write nothing.
    for (int profile : {99, 10, -1}) {
        SCOPED_TRACE(profile);
        EXPECT_EQ(papi_save_game(papi, int16_t(profile)), 1);
        EXPECT_EQ(papi_load_game(papi, int16_t(profile)), 1);
    }
    for (const char* name : {"player99.sgd", "player10.sgd", "player-1.sgd"})
        EXPECT_FALSE(testenv::file_exists(save_file(name))) << name;

    // PlayerProfile 12 becomes 0 (written) before profile 0 is loaded.
    ASSERT_EQ(papi_save_game(papi, 0), 0);
    game_settings().SettingSetInt("PlayerProfile", 12);
    game_settings().SettingSetInt("ExitOption", 0);
    PlayerAssets* loaded = new PlayerAssets;
    EXPECT_EQ(papi_load_profile(loaded), 0);
    EXPECT_EQ(settings_player_profile(), 0);
    EXPECT_EQ(settings_exit_option(), 0);
    EXPECT_EQ(loaded->player_name, papi->player_name);
    papi_delete(loaded, 1);

    // A profile that does not load asks for a new start.
    game_settings().SettingSetInt("PlayerProfile", 4);
    PlayerAssets fresh;
    EXPECT_EQ(papi_load_profile(&fresh), 1);
    EXPECT_EQ(settings_exit_option(), 0x4000);
    EXPECT_EQ(papi_save_current_profile(papi), 0);
    EXPECT_TRUE(testenv::file_exists(save_file("player4.sgd")));
    game_settings().SettingSetInt("PlayerProfile", 0);
    game_settings().SettingSetInt("ExitOption", 0);
}

TEST_F(SavedGames, AFailedWorldSaveOrWriteKeepsTheOldFile)
{
    ASSERT_EQ(papi_save_game(papi, 2), 0);
    const std::string old = read(save_file("player2.sgd"));
    papi->money = 5;
    papi_world_save_hook = world_not_saved;
    EXPECT_EQ(papi_save_game(papi, 2), 1);
    EXPECT_EQ(read(save_file("player2.sgd")), old);
    EXPECT_NE(debug_log().find("the world was not saved"), std::string::npos);
    papi_world_save_hook = world_saved;
    files_inject_commit_error(ENOSPC);
    testing::internal::CaptureStderr();
    EXPECT_EQ(papi_save_game(papi, 2), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(read(save_file("player2.sgd")), old);
    const std::string path = files_display_path(papi_save_path(2));
    EXPECT_EQ(said, "Cannot save " + path + ": No space left on device\n");
    EXPECT_EQ(path.find('\\'), std::string::npos) << "one separator: " << path;
    EXPECT_NE(debug_log().find("Error saving profile " + papi_save_path(2) + ": No space left on device"),
              std::string::npos)
        << debug_log();

    // A write that the system refuses part way (the file size limit here,
    // as a full disk would): the reason is the system's, the old file stays.
    // A save that went through in between makes the next failure said again.
    ASSERT_EQ(papi_save_game(papi, 2), 0);
    const std::string saved = read(save_file("player2.sgd"));
    papi->money = 6;
    struct rlimit limit {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const struct rlimit small = {64 * 1024, limit.rlim_max};
    void (*const handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    const int16_t answer = papi_save_game(papi, 2);
    const std::string said_again = testing::internal::GetCapturedStderr();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::signal(SIGXFSZ, handler);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(read(save_file("player2.sgd")), saved);
    EXPECT_EQ(said_again, "Cannot save " + path + ": File too large\n");
    std::vector<FilesEntry> left;
    files_list(save_file("*").c_str(), left);
    for (const FilesEntry& e : left) EXPECT_EQ(e.name.find(".new-"), std::string::npos) << e.name;
}

// A profile file cut in half or with one bit flipped is said on stderr
// (the file and the reason), kept whole under its damaged name, and the
// profile then counts as damaged, not free; later saves and damage of the
// profile never touch a copy kept.
TEST_F(SavedGames, ADamagedProfileIsSaidAndKeptUnderANewName)
{
    ASSERT_EQ(papi_save_game(papi, 3), 0);
    const std::string good = read(save_file("player3.sgd"));
    std::string flipped = good;
    flipped[flipped.size() / 3] ^= 0x10;
    const struct {
        const char* what;
        std::string bytes;
        const char* kept_as;
    } cases[] = {
        {"cut in half", good.substr(0, good.size() / 2), "player3.sgd.damaged"},
        {"one bit flipped", flipped, "player3.sgd.damaged2"},
    };
    const std::string path = files_display_path(papi_save_path(3));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(testenv::write_file(save_file("player3.sgd"), c.bytes));
        const std::vector<uint8_t> before = state_of(papi);
        testing::internal::CaptureStderr();
        EXPECT_EQ(papi_load_game(papi, 3), PAPI_LOAD_DAMAGED);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(state_of(papi), before);
        EXPECT_NE(said.find("Cannot load the saved game " + path +
                            ": its seal does not match its content (the file is cut or changed). It is kept as " +
                            files_display_path(save_file(c.kept_as)) + "."),
                  std::string::npos)
            << said;
        EXPECT_EQ(read(save_file(c.kept_as)), c.bytes);
        EXPECT_FALSE(testenv::file_exists(save_file("player3.sgd")));
        EXPECT_TRUE(papi_profile_damaged(3));
        EXPECT_FALSE(papi_profile_damaged(4));
        EXPECT_EQ(papi_load_game(papi, 3), 1) << "said once: the profile has no file now";
    }
    ASSERT_EQ(papi_save_game(papi, 3), 0);
    EXPECT_EQ(read(save_file("player3.sgd.damaged")), cases[0].bytes);
    EXPECT_EQ(papi_load_game(papi, 3), 0);

    // With every damaged name taken the file stays where it is and is said
    // so; the profile is still not free.
    for (int n = 3; n <= 9; ++n)
        ASSERT_TRUE(testenv::write_file(save_file(("player3.sgd.damaged" + std::to_string(n)).c_str()), "x"));
    ASSERT_TRUE(testenv::write_file(save_file("player3.sgd"), cases[0].bytes));
    testing::internal::CaptureStderr();
    EXPECT_EQ(papi_load_game(papi, 3), PAPI_LOAD_DAMAGED);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("It could not be kept under another name and stays where it is."), std::string::npos) << said;
    EXPECT_EQ(read(save_file("player3.sgd")), cases[0].bytes);
    EXPECT_TRUE(papi_profile_damaged(3));
}

// A damage done to the payload of a good save, and the reason the log
// must give.
struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    const char* reason;
};

TEST_F(SavedGames, DamagedFilesAreRefusedAndChangeNothing)
{
    play();
    ASSERT_TRUE(testenv::write_file(save_file("player.log"), std::string("[04/04/3035]\0 \0", 15)));
    ASSERT_TRUE(testenv::write_file(save_file("player.sav"), std::string(2500, 'w')));
    ASSERT_EQ(papi_save_game(papi, 0), 0);
    const std::string good = read(save_file("player0.sgd"));
    const std::string body = payload(good);

    // The sections of the payload, measured with the object's own writers.
    ByteWriter lists;
    papi_messages_save(papi->messages, lists);
    const size_t events_at = LISTS_AT + lists.size();
    papi_events_save(papi->events, lists);
    const size_t locations_at = LISTS_AT + lists.size();
    ByteWriter records;
    for (const ShipLocation* l : papi->locations) {
        records.write(l->GetId());
        l->Save(records);
    }
    const size_t first_link_at = locations_at + records.size();
    const size_t first_values_at = locations_at + 2 + std::strlen(papi->locations.ItemAt(0)->Name()) + 1;
    ship_locations_save(papi->locations, lists);
    const size_t crew_at = LISTS_AT + lists.size();
    ByteWriter crew;
    for (const CrewMember* m : papi->crew) m->Save(crew);
    for (const CrewMember* m : papi->repair_teams) m->Save(crew);
    const size_t markets_at = crew_at + crew.size();
    const size_t log_at = body.size() - 2500 - 13 - 15;
    ASSERT_EQ(body.substr(log_at, 12), "[04/04/3035]");
    ASSERT_TRUE(std::isdigit(uint8_t(body[markets_at])));

    auto cut = [](size_t at) { return [at](std::string& b) { b.resize(at); }; };
    const Damage damages[] = {
        {"cut inside the image", cut(IMAGE_AT + 1000), "the object image is cut short"},
        {"cut inside the message list", cut(LISTS_AT + 3), "the message list is cut short"},
        {"cut inside the event list", cut(events_at + 4), "the event list is cut short"},
        {"cut inside the locations", cut(locations_at + 10), "the location list is damaged"},
        {"a link to id 300", [&](std::string& b) { b[first_link_at + 4] = 0x2C, b[first_link_at + 5] = 0x01; },
         "the location list is damaged"},
        {"a location out of its place", [&](std::string& b) { b[locations_at] = 5; },
         "location 0 stands out of its place"},
        {"a location whose record holds another id", [&](std::string& b) { b[first_values_at] = 7; },
         "location 7 stands out of its place"},
        // The whole list is read before the places are checked.
        {"a location out of its place and a link to id 300",
         [&](std::string& b) { b[locations_at] = 5, b[first_link_at + 4] = 0x2C, b[first_link_at + 5] = 0x01; },
         "the location list is damaged"},
        {"cut inside the crew records", cut(crew_at + 500), "the crew record of slot 0 is cut short"},
        {"a member in location 300",
         [&](std::string& b) {
             // The commander's record: its class fields, then rating, gag
             // flag and the location id.
             ByteWriter first;
             papi->crew[0]->Save(first);
             const size_t location = crew_at + first.size() - CREW_RECORD_SIZE + 2;
             b[location] = 0x2C, b[location + 1] = 0x01;
         },
         "crew slot 0 stands in unknown location 300"},
        {"cut inside the markets block", cut(markets_at + 100), "the markets block is damaged"},
        {"a market name of 99 characters",
         [&](std::string& b) {
             size_t digits = 0;
             while (std::isdigit(uint8_t(b[markets_at + digits]))) ++digits;
             b.replace(markets_at, digits, "99");
         },
         "the markets block is damaged"},
        {"cut inside the log", cut(log_at + 5), "its event log has no end mark"},
        {"no end of the log", [&](std::string& b) { b.resize(log_at + 15); }, "its event log has no end mark"},
    };
    const std::vector<uint8_t> before = state_of(papi);
    const std::string log = read(save_file("player.log")), world = read(save_file("player.sav"));
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::string damaged = body;
        d.apply(damaged);
        put_sealed(damaged);
        ASSERT_TRUE(testenv::write_file(dir / PAPI_DEBUG_LOG, ""));
        const std::vector<MarketRecord> markets = market_table.markets;
        const std::string file = read(save_file("player0.sgd"));
        EXPECT_EQ(papi_load_game(papi, 0), PAPI_LOAD_DAMAGED);
        EXPECT_NE(debug_log().find(d.reason), std::string::npos) << debug_log();
        EXPECT_FALSE(testenv::file_exists(save_file("player0.sgd")));
        EXPECT_EQ(read(save_file("player0.sgd.damaged")), file) << "kept whole under its damaged name";
        EXPECT_TRUE(papi_profile_damaged(0));
        files_delete(save_file("player0.sgd.damaged").c_str());
        // The same bytes handed over as read: the same refusal and copy.
        ASSERT_TRUE(testenv::write_file(dir / PAPI_DEBUG_LOG, ""));
        EXPECT_EQ(papi_load_game_bytes(papi, 0, file), PAPI_LOAD_DAMAGED);
        EXPECT_NE(debug_log().find(d.reason), std::string::npos) << debug_log();
        EXPECT_EQ(read(save_file("player0.sgd.damaged")), file);
        files_delete(save_file("player0.sgd.damaged").c_str());
        EXPECT_EQ(state_of(papi), before);
        EXPECT_EQ(read(save_file("player.log")), log);
        EXPECT_EQ(read(save_file("player.sav")), world);
        ASSERT_EQ(market_table.markets.size(), markets.size());
        EXPECT_EQ(market_table.markets[0].stock[5], markets[0].stock[5]);
    }

    // Refusals before the state: no file, a broken seal, another layout.
    files_delete(save_file("player0.sgd").c_str());
    EXPECT_EQ(papi_load_game(papi, 0), 1);
    EXPECT_FALSE(papi_profile_damaged(0)) << "no file is no damage";
    std::string unsealed = good;
    unsealed[unsealed.size() / 2] ^= 1;
    ASSERT_TRUE(testenv::write_file(save_file("player0.sgd"), unsealed));
    EXPECT_EQ(papi_load_game(papi, 0), PAPI_LOAD_DAMAGED);
    EXPECT_NE(debug_log().find("Savegame authenticity verification failed"), std::string::npos);
    files_delete(save_file("player0.sgd.damaged").c_str());
    std::string other = body;
    other[0] = 0x6B;
    put_sealed(other);
    EXPECT_EQ(papi_load_game(papi, 0), PAPI_LOAD_DAMAGED);
    EXPECT_NE(debug_log().find("not a saved game of this layout"), std::string::npos);
    files_delete(save_file("player0.sgd.damaged").c_str());
    EXPECT_EQ(state_of(papi), before);
    EXPECT_EQ(read(save_file("player.log")), log);
    EXPECT_EQ(read(save_file("player.sav")), world);

    // The good file still loads into the same object, from its bytes too.
    ASSERT_TRUE(testenv::write_file(save_file("player0.sgd"), good));
    EXPECT_EQ(papi_load_game(papi, 0), 0);
    EXPECT_EQ(state_of(papi), before);
    EXPECT_EQ(papi_load_game_bytes(papi, 0, good), 0);
    EXPECT_EQ(state_of(papi), before);
}

// With the world's regions known, a profile that starts in a region the
// world does not hold is refused as damaged (the restart would end the game
// there); one that starts in a region of the world loads. Without a region
// table (no world, as in the tools) the start region is not asked about.
TEST_F(SavedGames, AStartRegionTheWorldDoesNotHoldIsRefused)
{
    region table[2] = {};
    table[0].key = "EARTHZ";
    table[1].key = "SIRIUSZ";
    struct World {
        region* table = region_table;
        int count = region_count;
        ~World() { region_table = table, region_count = count; }
    } world;
    region_table = table;
    region_count = 2;

    papi->start_region = "siriusz";   // found without regard to case
    ASSERT_EQ(papi_save_game(papi, 5), 0);
    EXPECT_EQ(papi_load_game(papi, 5), 0);
    papi->start_region = "NOWHERE";
    ASSERT_EQ(papi_save_game(papi, 5), 0);
    const std::string file = read(save_file("player5.sgd"));
    papi->start_region = "EARTHZ";
    const std::vector<uint8_t> before = state_of(papi);
    testing::internal::CaptureStderr();
    EXPECT_EQ(papi_load_game(papi, 5), PAPI_LOAD_DAMAGED);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("its start region \"NOWHERE\" is not a region of this world"), std::string::npos) << said;
    EXPECT_EQ(state_of(papi), before);
    EXPECT_EQ(read(save_file("player5.sgd.damaged")), file);

    region_table = world.table;
    region_count = world.count;
    ASSERT_EQ(region_count, 0);
    ASSERT_TRUE(testenv::write_file(save_file("player5.sgd"), file));
    EXPECT_EQ(papi_load_game(papi, 5), 0);
    EXPECT_EQ(papi->start_region, "NOWHERE");
}

// The seed of the saved-game fuzz target: the payload of a profile saved
// from an object of no asset class (the fuzz harness has none), with a
// message, an event, the ship's locations and a log entry. It loads
// (TALVORN_WRITE_FIXTURES=1 writes it anew).
TEST_F(SavedGames, TheFuzzSeedLoads)
{
    const std::string seed = std::string(TALVORN_FIXTURES_DIR) + "/papi_save/plain.sgd";
    if (std::getenv("TALVORN_WRITE_FIXTURES")) {
        papi_delete(papi, 1);
        papi = new PlayerAssets;
        papi_create_crew(papi);
        papi_build_ship_locations(papi);
        papi_place_systems(papi);
        papi_add_event(papi, 196, 0, 0);
        papi->messages.Append(new MessageRecord(164, 1, "ONE", "V.WAV", nullptr));
        market_table.markets.resize(1);
        ASSERT_TRUE(testenv::write_file(save_file("player.log"), std::string("[04/04/3035]\0", 13)));
        ASSERT_EQ(papi_save_game(papi, 0), 0);
        std::filesystem::create_directories(std::string(TALVORN_FIXTURES_DIR) + "/papi_save");
        ASSERT_TRUE(testenv::write_file(seed, payload(read(save_file("player0.sgd")))));
    }
    std::string bytes;
    ASSERT_TRUE(testenv::read_file(seed, bytes)) << seed;
    put_sealed(bytes);
    asset_class_table.Clear();
    PlayerAssets loaded;
    EXPECT_EQ(papi_load_game(&loaded, 0), 0) << debug_log();
    EXPECT_EQ(loaded.locations.Count(), PAPI_LOCATIONS);
}

}  // namespace
