// The saved-game slots on real files in a working folder: the save dialog
// driven by clicks and typed text, the slot file's layout, the listing of
// the save and restore pages, restoring byte for byte, a write killed half
// way, failed saves, damaged slots refused with the game intact, the
// profile rows and the starting money.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/math/bytes.h"
#include "frontend/profile.h"
#include "frontend/profile_slots.h"
#include "host/win/files.h"
#include "platform/digest.h"
#include "platform/settings.h"
#include "player_assets/papi_util.h"
#include "tests/frontend/frontend_fixture.h"
#include "tests/support/testenv.h"
#include "vxflight/shell/msgtree.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"

namespace {

using fetest::Frontend;
using fetest::MouseState;

// A small player state in place of the asset manager's: the player's name
// with its length and the game clock, so that a slot cut inside it shows.
int16_t write_test_state(PlayerAssets* p, ByteWriter& out)
{
    out.write<uint8_t>(uint8_t(p->player_name.size()));
    out.write_bytes(p->player_name.data(), p->player_name.size());
    out.write<int32_t>(p->game_minutes);
    return 0;
}

int16_t read_test_state(PlayerAssets* p, ByteReader& in)
{
    uint8_t n = 0;
    if (!in.read(n)) return 1;
    const uint8_t* name = in.take(n);
    int32_t minutes = 0;
    if (!name || !in.read(minutes)) return 1;
    p->player_name.assign(reinterpret_cast<const char*>(name), n);
    p->game_minutes = minutes;
    return 0;
}

bool failed_world_save() { return false; }

const std::string LONG_ENTRY(300, 'L');

class ProfileSlots : public Frontend {
protected:
    void SetUp() override
    {
        Frontend::SetUp();
        saved_cwd_ = getcwd(nullptr, 0);
        ASSERT_EQ(chdir(dir_.path().c_str()), 0);
        store_working_dir();
        settings_set_player_profile(game_settings(), 0);
        profile_slot_hooks = profile_slot_hooks_defaults();
        profile_slot_hooks.write_state = write_test_state;
        profile_slot_hooks.read_state = read_test_state;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 2; ++j)
                renderer.files["srb" + std::to_string(i) + std::to_string(j) + ".bmp"] = {60, 24};
        renderer.files["blnkbut.bmp"] = {280, 22};
        renderer.files["ros-sa.bmp"] = {300, 110};
        load_bitmap("locbak.bmp", &screen_background);
        profile_slot_pictures_load();
        profile_page_mode = PROFILE_PAGE_SAVE;
        profile_selected_slot = profile_current_row = -1;
        profile_changed = false;
        papi = new PlayerAssets;
        papi->player_name = "Ada Quill";
        papi->game_minutes = 5000000;
        input.keys = {'A'};   // typed characters are read while a key is down
        // The dialog's entry empties the typed-character ring as it opens;
        // the test types ahead of it.
        fe_host.flush_chars = [] {};
        ASSERT_TRUE(files_make_folders(path("save").c_str()));
    }
    void TearDown() override
    {
        papi_delete(papi, 1);
        profile_slot_pictures_free();
        profile_slot_hooks = profile_slot_hooks_defaults();
        settings_set_exit_option(0);
        game_folder_clear();
        EXPECT_EQ(chdir(saved_cwd_), 0);
        free(saved_cwd_);
        Frontend::TearDown();
    }

    std::string path(const std::string& rel) const { return dir_ / rel; }
    std::string read(const std::string& rel) const
    {
        std::string bytes;
        testenv::read_file(path(rel), bytes);
        return bytes;
    }
    void write(const std::string& rel, const std::string& bytes) { ASSERT_TRUE(testenv::write_file(path(rel), bytes)); }
    // The log of a game in play: three entries, one far longer than 254.
    void play_a_game()
    {
        write("save/player.log", std::string("[04/04/3035] System\0Launch\0", 27) + LONG_ENTRY + '\0');
        std::string world = "ZK Save Game, Saved using test\n";
        for (int i = 0; i < 3000; ++i) world += char(i * 7);
        write("save/player.sav", world);
    }
    // A slot file made from a payload, sealed.
    void put_slot(int slot, const std::string& payload)
    {
        const std::string p = path("save/player0.sg" + std::to_string(slot));
        write("save/player0.sg" + std::to_string(slot), payload);
        ASSERT_TRUE(DigestSignFile(p.c_str()));
    }
    std::string payload_of(const std::string& file)
    {
        const int offset = DigestVerifyBuffer(file.data(), int(file.size()));
        EXPECT_GE(offset, 0);
        return offset < 0 ? "" : file.substr(size_t(offset));
    }
    Hotspot* slot_hotspot(int slot)
    {
        for (Hotspot* h = hotspot_layers[3]; h; h = h->next)
            if (h->callback == slot_click && h->result == slot) return h;
        return nullptr;
    }
    static MouseState at(int x, int y, int buttons) { return {x, y, buttons}; }
    // Clicks slot `slot` of the save page, types the text, then clicks OK
    // (or cancel); the save page's loop answer.
    int save_through_dialog(int slot, const std::string& typed, bool ok = true)
    {
        list_save_slots(true, 0);
        slot_back_button();
        input.mouse = at(400, 80 + 30 * slot + 5, 1);
        input.script.clear();
        for (size_t i = 0; i < typed.size() + 3; ++i) input.script.push_back(at(5, 5, 0));
        for (char c : typed) input.chars.push_back(uint32_t(uint8_t(c)));
        // The dialog is 300 x 110, centred: OK at (top + 77, left + 89), cancel at left + 165.
        const int top = 240 - 55, left = 320 - 150;
        input.script.push_back(at(left + (ok ? 89 : 165) + 5, top + 77 + 5, 1));
        for (int i = 0; i < 5; ++i) input.script.push_back(at(5, 5, 0));
        return run_passes(200);
    }

    testenv::TempDir dir_{"ProfileSlots"};
    char* saved_cwd_ = nullptr;
};

TEST_F(ProfileSlots, SaveDialogWritesTheWholeGameAndTheRestoreGivesItBack)
{
    play_a_game();
    const std::string log = read("save/player.log"), world = read("save/player.sav");
    ASSERT_EQ(save_through_dialog(0, "DEMO SAVE"), 1);
    // The save is noted in the event log before the log is copied.
    const std::string nul(1, '\0');
    const std::string saved_log = log + "    05:20 - System" + nul + "    Full Save Profile... 0" + nul + " " + nul;
    EXPECT_EQ(read("save/player.log"), saved_log);

    // The slot: sealed, the stamp, the description, the state, every log
    // entry whole, the end mark and the world save.
    const std::string payload = payload_of(read("save/player0.sg0"));
    ByteReader r(payload.data(), payload.size());
    uint32_t stamp = 0;
    ASSERT_TRUE(r.read(stamp));
    EXPECT_EQ(stamp, 368746u);
    char description[32];
    ASSERT_TRUE(r.read_bytes(description, 32));
    EXPECT_EQ(std::string(description, 32), std::string("DEMO SAVE") + std::string(23, '\0'));
    const std::string state = std::string("\x09", 1) + "Ada Quill" + std::string("\x40\x4b\x4c\x00", 4);
    EXPECT_EQ(payload.substr(36, state.size()), state);
    EXPECT_EQ(payload.substr(36 + state.size()), saved_log + std::string("<END OF LOG>\0", 13) + world);

    // The restore page offers that slot alone.
    profile_page_mode = PROFILE_PAGE_RESTORE;
    list_save_slots(false, 0);
    EXPECT_TRUE(save_slots[0].enabled);
    EXPECT_STREQ(save_slots[0].description, "DEMO SAVE");
    EXPECT_NE(slot_hotspot(0), nullptr);
    for (int i = 1; i < PROFILE_SLOT_COUNT; ++i) EXPECT_FALSE(save_slots[i].enabled) << i;

    // The game goes on; the restore brings back the saved one.
    write("save/player.log", std::string("later\0", 6));
    write("save/player.sav", "another world");
    papi->player_name = "Someone Else";
    PlayerAssets* before = papi;
    ASSERT_EQ(restore_profile_slot(0), 0);
    EXPECT_NE(papi, before);
    EXPECT_EQ(papi->player_name, "Ada Quill");
    EXPECT_EQ(papi->game_minutes, 5000000);
    EXPECT_EQ(read("save/player.log"), saved_log);
    EXPECT_EQ(read("save/player.sav"), world);
    EXPECT_TRUE(profile_changed);
}

TEST_F(ProfileSlots, TheSavePageSavesIntoTheCurrentProfileAndGoesBackToTheMenu)
{
    renderer.files["srs1.bmp"] = {640, 480};
    profile_slot_pictures_free();   // the page loads its own
    settings_set_player_profile(game_settings(), 3);
    play_a_game();
    input.mouse = at(400, 80 + 30 * 2 + 5, 1);
    for (int i = 0; i < 12; ++i) input.script.push_back(at(5, 5, 0));
    for (char c : std::string("DEMO SAVE")) input.chars.push_back(uint32_t(uint8_t(c)));
    input.script.push_back(at(320 - 150 + 89 + 5, 240 - 55 + 77 + 5, 1));   // OK
    for (int i = 0; i < 5; ++i) input.script.push_back(at(5, 5, 0));
    input.script.push_back(at(205, 435, 1));   // the back button, should the page still run
    EXPECT_EQ(profile_save_page(), 0);
    EXPECT_EQ(loop_state, 2);
    EXPECT_EQ(active_screen, SCREEN_FLIGHT);
    loop_state = 0;
    char d[SLOT_DESCRIPTION_BYTES + 1];
    ASSERT_TRUE(slot_file_description(read("save/player3.sg2"), d));
    EXPECT_STREQ(d, "DEMO SAVE");
    // The current profile's row is drawn with the player's name.
    EXPECT_NE(renderer.find_text("Ada Quill [ " + std::string(format_game_time(5000000)) + " ]"), nullptr);
    // Every picture the page loaded is freed again, and no hotspot points at them.
    for (const auto& t : renderer.live) EXPECT_NE(t.second.name, "blnkbut.bmp");
    for (int layer = 1; layer < HOTSPOT_LAYERS; ++layer) EXPECT_EQ(hotspot_layers[layer], nullptr) << layer;
    profile_slot_pictures_load();   // the fixture frees them once more
}

TEST_F(ProfileSlots, DescriptionsOfTheDialog)
{
    // An empty entry saves "SAVED GAME"; cancel saves nothing.
    ASSERT_EQ(save_through_dialog(1, ""), 1);
    char d[SLOT_DESCRIPTION_BYTES + 1];
    ASSERT_TRUE(slot_file_description(read("save/player0.sg1"), d));
    EXPECT_STREQ(d, "SAVED GAME");
    EXPECT_EQ(save_through_dialog(2, "NOT SAVED", false), -1);   // cancel: the page goes on
    EXPECT_FALSE(testenv::file_exists(path("save/player0.sg2")));
    // The dialog starts from the slot's own description.
    ASSERT_EQ(save_through_dialog(1, " TWO"), 1);
    ASSERT_TRUE(slot_file_description(read("save/player0.sg1"), d));
    EXPECT_STREQ(d, "SAVED GAME TWO");

    // Trailing blanks and control characters are cut.
    const struct {
        const char* given;
        const char* stored;
    } cases[] = {{"DEMO   ", "DEMO"}, {"TABS\t\t", "TABS"}, {"  LEADING", "  LEADING"}, {"", ""}};
    for (const auto& c : cases) {
        ASSERT_EQ(save_profile_slot(3, c.given), 0) << c.given;
        ASSERT_TRUE(slot_file_description(read("save/player0.sg3"), d));
        EXPECT_STREQ(d, c.stored) << c.given;
    }
}

TEST_F(ProfileSlots, ListingOfTheSaveAndRestorePages)
{
    ASSERT_EQ(save_profile_slot(0, "GOOD"), 0);
    ASSERT_EQ(save_profile_slot(1, "<BLANK>"), 0);
    ASSERT_EQ(save_profile_slot(2, msg_lookup("ROSTER_NEWPROFILE")), 0);   // the free-slot text itself
    write("save/player0.sg3", "");                   // empty
    write("save/player0.sg4", "not sealed at all");
    // The save page: every slot, with a file or not.
    list_save_slots(true, 0);
    for (int i = 0; i < PROFILE_SLOT_COUNT; ++i) {
        EXPECT_TRUE(save_slots[i].enabled) << i;
        EXPECT_NE(slot_hotspot(i), nullptr) << i;
    }
    EXPECT_STREQ(save_slots[0].description, "GOOD");
    EXPECT_STREQ(save_slots[5].description, msg_lookup("ROSTER_NEWPROFILE"));
    // The restore page: only the sealed slot with a description of its own.
    profile_page_mode = PROFILE_PAGE_RESTORE;
    list_save_slots(false, 0);
    for (int i = 0; i < PROFILE_SLOT_COUNT; ++i) {
        EXPECT_EQ(save_slots[i].enabled, i == 0) << i;
        EXPECT_EQ(slot_hotspot(i) != nullptr, i == 0) << i;
    }
    // Another profile's slots are its own.
    list_save_slots(false, 1);
    EXPECT_FALSE(save_slots[0].enabled);
    // Clicking a slot of the restore page selects it; nothing is saved.
    Hotspot copy;
    copy.result = 0;
    list_save_slots(false, 0);
    EXPECT_EQ(slot_click(copy), 0);
    EXPECT_EQ(profile_selected_slot, 0);
}

TEST_F(ProfileSlots, AWriteKilledHalfWayKeepsTheOldSlot)
{
    play_a_game();
    ASSERT_EQ(save_profile_slot(0, "OLD"), 0);
    const std::string old_slot = read("save/player0.sg0");
    write("save/player.sav", std::string(100000, 'N'));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        profile_slot_hooks.before_seal = [] { raise(SIGKILL); };
        save_profile_slot(0, "NEW");
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read("save/player0.sg0"), old_slot);
    char d[SLOT_DESCRIPTION_BYTES + 1];
    EXPECT_TRUE(slot_file_description(read("save/player0.sg0"), d));
    EXPECT_STREQ(d, "OLD");
}

TEST_F(ProfileSlots, AFailedSaveKeepsTheOldSlotAndSaysSo)
{
    ASSERT_EQ(save_profile_slot(0, "OLD"), 0);
    const std::string old_slot = read("save/player0.sg0");

    profile_slot_hooks.world_save = failed_world_save;
    EXPECT_EQ(save_profile_slot(0, "NEW"), 1);
    EXPECT_EQ(read("save/player0.sg0"), old_slot);
    EXPECT_NE(renderer.find_text("ROSTER_SAVEFAILED"), nullptr);   // no language file here: the key

    // A slot that cannot be written (a folder stands in its place).
    profile_slot_hooks = profile_slot_hooks_defaults();
    profile_slot_hooks.write_state = write_test_state;
    renderer.forget();
    ASSERT_TRUE(files_make_folders(path("save/player0.sg1").c_str()));
    EXPECT_EQ(save_profile_slot(1, "NEW"), 1);
    EXPECT_NE(renderer.find_text("ROSTER_SAVEFAILED"), nullptr);
    std::string log;
    testenv::read_file(path(PAPI_DEBUG_LOG), log);
    EXPECT_NE(log.find("Error saving profile"), std::string::npos);
}

TEST_F(ProfileSlots, DamagedSlotsAreRefusedWithTheGameIntact)
{
    play_a_game();
    ASSERT_EQ(save_profile_slot(0, "GOOD"), 0);
    const std::string good = payload_of(read("save/player0.sg0"));
    const size_t state_end = 36 + 1 + 9 + 4;
    const size_t log_end = good.find("<END OF LOG>");
    ASSERT_NE(log_end, std::string::npos);

    std::string other_stamp = good;
    other_stamp[0] = char(other_stamp[0] + 1);
    std::string broken_seal = read("save/player0.sg0");
    broken_seal[broken_seal.size() / 2] ^= 0x20;

    const struct {
        const char* what;
        std::string payload;   // sealed unless `raw`
        bool raw;
        bool listed;
    } cases[] = {
        {"broken seal", broken_seal, true, false},
        {"other stamp", other_stamp, false, false},
        {"cut before the end mark", good.substr(0, log_end + 5), false, true},
        {"cut inside the state", good.substr(0, state_end - 3), false, true},
        {"cut inside the description", good.substr(0, 20), false, false},
    };
    for (const auto& c : cases) {
        if (c.raw) write("save/player0.sg5", c.payload);
        else put_slot(5, c.payload);
        profile_page_mode = PROFILE_PAGE_RESTORE;
        list_save_slots(false, 0);
        EXPECT_EQ(save_slots[5].enabled, c.listed) << c.what;

        write("save/player.log", "the running game's log");
        write("save/player.sav", "the running world");
        PlayerAssets* before = papi;
        renderer.forget();
        EXPECT_EQ(restore_profile_slot(5), 1) << c.what;
        EXPECT_EQ(papi, before) << c.what;
        EXPECT_EQ(papi->player_name, "Ada Quill") << c.what;
        EXPECT_EQ(read("save/player.log"), "the running game's log") << c.what;
        EXPECT_EQ(read("save/player.sav"), "the running world") << c.what;
        EXPECT_NE(renderer.find_text("ROSTER_RESTOREFAILED"), nullptr) << c.what;
    }
    // A missing slot file is refused the same way.
    EXPECT_EQ(restore_profile_slot(9), 1);
}

TEST_F(ProfileSlots, ASlotWithoutLogOrWorldLeavesNone)
{
    // Saved with no log and a world of one byte.
    files_delete(path("save/player.log").c_str());
    write("save/player.sav", "Z");
    ASSERT_EQ(save_profile_slot(0, "BARE"), 0);
    const std::string payload = payload_of(read("save/player0.sg0"));
    EXPECT_EQ(payload.substr(36 + 14), std::string("<END OF LOG>\0Z", 14));

    write("save/player.log", "a log of later play");
    write("save/player.sav", "a later world");
    ASSERT_EQ(restore_profile_slot(0), 0);
    EXPECT_FALSE(testenv::file_exists(path("save/player.log")));
    EXPECT_FALSE(testenv::file_exists(path("save/player.sav")));
}

TEST_F(ProfileSlots, ProfileRowsAndTheirClicks)
{
    PlayerAssets saved;
    saved.player_name = "Ada Quill";
    saved.game_minutes = 0;
    // The restore page offers saved profiles only; the new-game page free ones too.
    profile_page_mode = PROFILE_PAGE_RESTORE;
    profile_row_draw(0, &saved);
    profile_row_draw(1, nullptr);
    EXPECT_EQ(profile_row_state[0], 1);
    EXPECT_EQ(profile_row_state[1], 0);
    EXPECT_NE(renderer.find_text("Ada Quill [ 01/01/3000 00:00 ]"), nullptr);
    int rows = 0;
    for (Hotspot* h = hotspot_layers[2]; h; h = h->next) rows += h->callback == profile_row_click;
    EXPECT_EQ(rows, 1);

    profile_page_mode = PROFILE_PAGE_NEW_GAME;
    profile_row_draw(2, nullptr);
    EXPECT_EQ(profile_row_state[2], 3);
    // A click on a saved row selects it and lists its slots; on a free row
    // of the new-game page it ends the page.
    ASSERT_EQ(save_profile_slot(4, "ROW SLOT"), 0);
    Hotspot copy;
    copy.result = 0;
    profile_page_mode = PROFILE_PAGE_RESTORE;
    EXPECT_EQ(profile_row_click(copy), 0);
    EXPECT_EQ(profile_current_row, 0);
    EXPECT_EQ(profile_selected_slot, -1);
    EXPECT_TRUE(save_slots[4].enabled);
    profile_page_mode = PROFILE_PAGE_NEW_GAME;
    copy.result = 2;
    EXPECT_EQ(profile_row_click(copy), 2);
}

TEST_F(ProfileSlots, ApplyingTheChoice)
{
    const struct {
        int caste;
        uint64_t money;
    } cases[] = {{3, 75000},  {11, 75000}, {15, 75000}, {5, 150000}, {7, 25000}, {8, 50000},
                 {10, 50000}, {9, 100000}, {13, 100000}, {0, 1234}, {2, 1234}};
    for (const auto& c : cases) {
        papi->caste = int16_t(c.caste);
        papi->salary = 1234;
        papi->money = 1;
        profile_at_entry = 0;
        profile_changed = false;
        EXPECT_EQ(profile_apply(0), 1);
        EXPECT_EQ(papi->money, c.money) << c.caste;
        EXPECT_EQ(settings_exit_option(), 0) << c.caste;
        EXPECT_EQ(active_screen, SCREEN_ROSTER);
    }
    // A restore keeps the money; a changed profile or game asks for a new start.
    papi->money = 777;
    profile_changed = true;
    profile_apply(1);
    EXPECT_EQ(papi->money, 777u);
    EXPECT_EQ(settings_exit_option(), EXIT_OPTION_RESTART);
    profile_changed = false;
    profile_at_entry = 3;
    profile_apply(1);
    EXPECT_EQ(settings_exit_option(), EXIT_OPTION_RESTART);
}

}  // namespace
