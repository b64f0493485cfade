// The bridge voice queue, chatter, the controlled object's loops and the
// weather loops, on the sound layer's loopback output over a fixture archive;
// the music playlist over a music folder of the demo tracks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>

#include "host/win/crand.h"
#include "host/win/files.h"
#include "platform/soundsystem.h"
#include "player_assets/papi_util.h"
#include "tests/platform/sound_archive_fixture.h"
#include "tests/vxflight/world/slot_keeper.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/view/weather.h"
#include "terrain/pte.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/objdefs.h"
#include "vxflight/world/region.h"

namespace {

class SoundLoops : public SoundArchiveTest {
protected:
    std::map<std::string, double> Members() override
    {
        std::map<std::string, double> m;
        for (const char* n : {"SHIP_CHATTER1.WAV", "SHIP_CHATTER2.WAV", "SHIP_CHATTER3.WAV", "SHIP_CHATTER4.WAV",
                              "CC_ENGINE_ON1.WAV", "FIGHTER_ENGINE_ON_SPACE1.WAV", "FIGHTER_ENGINE_ON_PLANET1.WAV",
                              "VEHICLE_ENGINE_ON2.WAV", "JETPACK_ON.WAV", "PLAYER_O2_REBREATHER.WAV",
                              "PLAYER_O2_REBREATHER2.WAV", "GUN4.WAV", "WIND_HEAVY.WAV", "RAIN.WAV",
                              "THUNDER_HEAVY.WAV"})
            m[n] = 1.0;
        m["VOICE_A.WAV"] = 0.2;
        m["VOICE_B.WAV"] = 0.2;
        return m;
    }
    void SetUp() override
    {
        SoundArchiveTest::SetUp();
        sound_effects_on();
        sound_close();
        sound_system_destroy();
        saved_player = player_object;
        player_object = nullptr;
        saved_minute = game_minute;
        game_minute = 100;
        view_state = 0;
        external_view_on = 0;
        sound_init();
        ASSERT_TRUE(sound_fx_on);
        region_clear(&space);
        region_clear(&surface);
        surface.kind = 1;
        // The ship and the first two fighter slots are the tests' own.
        for (int i = 0; i < 3; ++i) slots.take(i);
        fighter = &craft_slots[SLOT_FIRST_FIGHTER];
        fighter->slot_index = SLOT_FIRST_FIGHTER;
        fighter->region_ptr = &space;
        std::fill(std::begin(fighter->kind_flags), std::end(fighter->kind_flags), uint8_t(0));
    }
    void TearDown() override
    {
        sound_effects_on();
        sound_close();
        sound_system_destroy();
        slots.give_back();
        player_object = saved_player;
        game_minute = saved_minute;
        view_state = -1;
        SoundArchiveTest::TearDown();
    }
    SoundChannel& entry(int i) { return sound_manager->entries[i]; }
    std::string playing(int i)
    {
        SoundChannel& e = entry(i);
        return e.state == 1 && e.clip ? e.clip->FullName() : std::string();
    }
    void mix(int frames) { ASSERT_EQ(g_sound_system->Host()->Render(nullptr, frames), hostsound::SOUND_OK); }

    region space{}, surface{};
    craft_slot* fighter = nullptr;
    SlotKeeper slots;
    dynamic* saved_player = nullptr;
    int32_t saved_minute = 0;
};

TEST_F(SoundLoops, VoicesQueueByTheirTextAndPlayOneAfterTheOther)
{
    static const char a[] = "VOICE_A.WAV";
    static const char a_again[] = "VOICE_A.WAV";   // the same name in a text of its own
    sound_queue_voice(a, 10);
    sound_queue_voice(a, 20);   // renews the wait only
    EXPECT_EQ(sound_voice_queue_length(), 1);
    sound_queue_voice(a_again, 10);
    sound_queue_voice("VOICE_B.WAV", 10);
    EXPECT_EQ(sound_voice_queue_length(), 3);

    sound_frame_update();
    EXPECT_EQ(playing(SOUND_ENTRY_VOICE), "VOICE_A.WAV");
    EXPECT_FLOAT_EQ(entry(SOUND_ENTRY_VOICE).volume, 0.955f);
    EXPECT_EQ(sound_voice_queue_length(), 2);
    // While it plays the others wait; once it ended the next starts.
    sound_frame_update();
    EXPECT_EQ(sound_voice_queue_length(), 2);
    mix(44100);
    sound_frame_update();
    EXPECT_EQ(playing(SOUND_ENTRY_VOICE), "VOICE_A.WAV");
    EXPECT_EQ(sound_voice_queue_length(), 1);
    mix(44100);
    sound_frame_update();
    EXPECT_EQ(playing(SOUND_ENTRY_VOICE), "VOICE_B.WAV");
    EXPECT_EQ(sound_voice_queue_length(), 0);
}

TEST_F(SoundLoops, ExpiredAndMissingVoicesAreDroppedAndTheNextStartsInTheSameFrame)
{
    struct Case {
        const char* first;
        int ttl;
        int minutes_later;
        const char* plays;
    } cases[] = {
        {"VOICE_A.WAV", 5, 5, "VOICE_A.WAV"},   // the last minute of its wait: still starts
        {"VOICE_A.WAV", 5, 6, "VOICE_B.WAV"},   // expired: dropped unplayed
        {"NOT_THERE.WAV", 600, 0, "VOICE_B.WAV"},   // not in the archive: dropped, not held for hours
    };
    for (const Case& c : cases) {
        sound_stop_all();
        sound_voice_queue_free();
        game_minute = 100;
        sound_queue_voice(c.first, c.ttl);
        sound_queue_voice("VOICE_B.WAV", 100);
        game_minute += c.minutes_later;
        sound_frame_update();
        EXPECT_EQ(playing(SOUND_ENTRY_VOICE), c.plays) << c.first << " after " << c.minutes_later;
    }
    // Effects off: nothing is queued.
    sound_voice_queue_free();
    sound_effects_off();
    sound_queue_voice("VOICE_A.WAV", 10);
    EXPECT_EQ(sound_voice_queue_length(), 0);
}

TEST_F(SoundLoops, ChatterPlaysOnTheBridgeAndRunsOutSilentlyInTheExternalView)
{
    craft_slot* ship = &craft_slots[SLOT_COMMAND_CRAFT];
    ship->slot_index = SLOT_COMMAND_CRAFT;
    ship->kind_flags[KIND_FLAG_COMMAND_CRAFT] = 1;
    player_object = ship;
    game_settings().SettingSetBool("BridgeCommsChatter", true);
    crt_srand(7);
    sound_frame_update();
    const std::string first = playing(SOUND_ENTRY_CHATTER);
    EXPECT_EQ(first.rfind("SHIP_CHATTER", 0), 0u) << first;
    EXPECT_FLOAT_EQ(entry(SOUND_ENTRY_CHATTER).volume, 0.755f);
    ASSERT_FALSE(entry(SOUND_ENTRY_CHATTER).follow_on.empty());
    // The clip ends; the follow-on starts at once and another is drawn.
    const std::string next = entry(SOUND_ENTRY_CHATTER).follow_on;
    mix(2 * 44100);
    sound_frame_update();
    EXPECT_EQ(playing(SOUND_ENTRY_CHATTER), next);
    EXPECT_FALSE(entry(SOUND_ENTRY_CHATTER).follow_on.empty());

    view_state = 31;
    sound_frame_update();
    EXPECT_FLOAT_EQ(entry(SOUND_ENTRY_CHATTER).volume, 0.0f);
    EXPECT_TRUE(entry(SOUND_ENTRY_CHATTER).follow_on.empty());
    mix(2 * 44100);
    sound_frame_update();
    EXPECT_EQ(playing(SOUND_ENTRY_CHATTER), "");
    // A fighter never hears it.
    view_state = 6;
    player_object = fighter;
    sound_frame_update();
    EXPECT_EQ(playing(SOUND_ENTRY_CHATTER), "");
}

TEST_F(SoundLoops, EngineLoopsFollowTheControlledObject)
{
    fighter->kind_flags[KIND_FLAG_FIGHTER] = 1;
    fighter->engines_running = 1;
    sound_update_engine_loops(fighter);
    EXPECT_EQ(playing(SOUND_ENTRY_ENGINE), "FIGHTER_ENGINE_ON_SPACE1.WAV");
    EXPECT_FLOAT_EQ(entry(SOUND_ENTRY_ENGINE).volume, 0.9f);
    EXPECT_TRUE(entry(SOUND_ENTRY_ENGINE).loop);
    EXPECT_EQ(entry(SOUND_ENTRY_ENGINE).source, fighter);
    EXPECT_EQ(playing(SOUND_ENTRY_THRUST), "");
    // Down to a planet: the old loop stops in one call, the new one starts in the next.
    fighter->region_ptr = &surface;
    sound_update_engine_loops(fighter);
    EXPECT_EQ(playing(SOUND_ENTRY_ENGINE), "");
    sound_update_engine_loops(fighter);
    EXPECT_EQ(playing(SOUND_ENTRY_ENGINE), "FIGHTER_ENGINE_ON_PLANET1.WAV");
    // Thrust adds the thrust loop; the same state again changes nothing.
    fighter->forward_thrust = 1;
    sound_update_engine_loops(fighter);
    EXPECT_EQ(playing(SOUND_ENTRY_THRUST), "CC_ENGINE_ON1.WAV");
    SoundClip* thrust = entry(SOUND_ENTRY_THRUST).clip;
    sound_update_engine_loops(fighter);
    EXPECT_EQ(entry(SOUND_ENTRY_THRUST).clip, thrust);
    // After every entry was stopped the memory is gone: the loops start afresh.
    sound_stop_all();
    sound_update_engine_loops(fighter);
    EXPECT_EQ(playing(SOUND_ENTRY_THRUST), "CC_ENGINE_ON1.WAV");
    EXPECT_EQ(playing(SOUND_ENTRY_ENGINE), "FIGHTER_ENGINE_ON_PLANET1.WAV");

    // The loop names by what the object is.
    struct Case {
        int kind_flag;
        int region_kind;
        int manoeuvre;
        const char* name;
    } cases[] = {
        {KIND_FLAG_COMMAND_CRAFT, 0, 0, "CC_ENGINE_ON1.WAV"},
        {KIND_FLAG_OTHER_CRAFT, 1, 0, "VEHICLE_ENGINE_ON2.WAV"},
        {KIND_FLAG_ON_FOOT, 1, 0, "PLAYER_O2_REBREATHER.WAV"},
        {KIND_FLAG_ON_FOOT, 1, MANOEUVRE_FLOATING, "PLAYER_O2_REBREATHER2.WAV"},
        {KIND_FLAG_FIGHTER, 0, 0, "FIGHTER_ENGINE_ON_SPACE1.WAV"},
    };
    for (const Case& c : cases) {
        sound_stop_all();
        craft_slot* s = &craft_slots[SLOT_FIRST_FIGHTER + 1];
        craft_slot_reset(s);
        s->kind_flags[c.kind_flag] = 1;
        s->region_ptr = c.region_kind ? &surface : &space;
        s->manoeuvre = uint8_t(c.manoeuvre);
        s->engines_running = 1;
        s->flags_5008 = 0x80;   // on foot: breathing from the air supply
        sound_update_engine_loops(s);
        EXPECT_EQ(playing(SOUND_ENTRY_ENGINE), c.name) << c.name;
        std::fill(std::begin(s->kind_flags), std::end(s->kind_flags), uint8_t(0));
    }
    // A person who stops breathing from the air supply loses the loop.
    sound_stop_all();
    craft_slot* p = &craft_slots[SLOT_FIRST_FIGHTER + 1];
    p->manoeuvre = 0;
    p->kind_flags[KIND_FLAG_ON_FOOT] = 1;
    p->region_ptr = &surface;
    p->flags_5008 = 0x80;
    sound_update_engine_loops(p);
    EXPECT_EQ(playing(SOUND_ENTRY_ENGINE), "PLAYER_O2_REBREATHER.WAV");
    p->flags_5008 = 0;
    sound_update_engine_loops(p);
    EXPECT_EQ(playing(SOUND_ENTRY_ENGINE), "");
}

TEST_F(SoundLoops, WindAndRainLoopAtTheirLevelAndZeroSilencesThem)
{
    sound_set_wind(0.5f);
    sound_set_wind(0.5f);
    EXPECT_EQ(playing(SOUND_ENTRY_WIND), "WIND_HEAVY.WAV");
    EXPECT_TRUE(entry(SOUND_ENTRY_WIND).loop);
    EXPECT_FLOAT_EQ(entry(SOUND_ENTRY_WIND).volume, 0.5f);
    int playing_entries = 0;
    for (int i = 0; i < SOUND_ENTRY_COUNT; ++i) playing_entries += entry(i).state == 1;
    EXPECT_EQ(playing_entries, 1);
    sound_set_wind(0.0f);
    EXPECT_EQ(playing(SOUND_ENTRY_WIND), "");
    EXPECT_EQ(entry(SOUND_ENTRY_WIND).state, 0);
    sound_set_rain(0.25f);
    EXPECT_EQ(playing(SOUND_ENTRY_RAIN), "RAIN.WAV");
    sound_set_rain(-1.0f);
    EXPECT_EQ(playing(SOUND_ENTRY_RAIN), "");
}

// The weather pass's loops under a storm on a planet: heard at the
// condition's volumes times 0.9 in an open craft (1.0 on foot), silent in a
// sheltered one; a due clap plays the thunder for the open craft only.
TEST_F(SoundLoops, TheWeatherLoopsAndThunderReachAnExposedPlayerOnly)
{
    Pte2PlanetType type;
    Pte2Planet planet;
    planet.type = &type;
    Pte2Planet* saved_planet = pte2CurrentPlanet;
    pte2CurrentPlanet = &planet;
    const Pte2WeatherState saved_weather = pte2WeatherState;
    const int32_t saved_condition = weather_condition_index;
    weather_condition_index = 6;
    object_def def{};
    fighter->def = &def;
    fighter->kind_flags[KIND_FLAG_FIGHTER] = 1;
    player_object = fighter;
    const auto thunder = [&] {
        for (int i = 0; i < SOUND_ENTRY_COUNT; ++i)
            if (playing(i) == "THUNDER_HEAVY.WAV") return true;
        return false;
    };
    struct Case {
        int16_t kind;
        bool on_foot;
        float volume;  // 0: silent
    } cases[] = {{22, false, 0.9f}, {21, false, 0.0f}, {21, true, 1.0f}};
    for (const Case& c : cases) {
        def.kind = c.kind;
        fighter->kind_flags[KIND_FLAG_ON_FOOT] = c.on_foot ? 1 : 0;
        weather_pass_started = 0;
        weather_draw();
        mix(256);
        if (c.volume > 0.0f) {
            EXPECT_EQ(playing(SOUND_ENTRY_RAIN), "RAIN.WAV") << c.kind;
            EXPECT_EQ(playing(SOUND_ENTRY_WIND), "WIND_HEAVY.WAV") << c.kind;
            EXPECT_FLOAT_EQ(entry(SOUND_ENTRY_RAIN).volume, c.volume) << c.kind;
            EXPECT_FLOAT_EQ(entry(SOUND_ENTRY_WIND).volume, c.volume) << c.kind;
        } else {
            EXPECT_EQ(playing(SOUND_ENTRY_RAIN), "") << "sheltered";
            EXPECT_EQ(playing(SOUND_ENTRY_WIND), "") << "sheltered";
        }
        EXPECT_FALSE(thunder()) << "the first look only starts the clock";
        condition_thunder_due = 0;
        weather_draw();
        mix(256);
        EXPECT_EQ(thunder(), c.volume > 0.0f) << c.kind;
        sound_close();
        sound_init();
    }
    weather_pass_started = 0;
    weather_condition_index = saved_condition;
    pte2WeatherState = saved_weather;
    pte2CurrentPlanet = saved_planet;
    fighter->def = nullptr;
}

// The playlist over a music folder made from the demo tracks.
class MusicPlaylist : public SoundArchiveTest {
protected:
    void SetUp() override
    {
        SoundArchiveTest::SetUp();
        sound_effects_on();
        sound_close();
        sound_system_destroy();
        store_working_dir();
        ASSERT_TRUE(files_make_folders("soundfx/music"));
    }
    void TearDown() override
    {
        sound_effects_on();
        sound_close();
        sound_system_destroy();
        game_folder_clear();
        SoundArchiveTest::TearDown();
    }
    void track(const std::string& name, bool readable = true)
    {
        std::string bytes;
        if (readable) ASSERT_TRUE(testenv::read_file(testenv::data_dir() + "/soundfx/music/MAIN_THEME.MP3", bytes));
        else bytes = "not a music file";
        ASSERT_TRUE(testenv::write_file(dir / ("soundfx/music/" + name), bytes));
    }
    static std::string base(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }
    std::string current()
    {
        const SoundClip* c = music_current_clip();
        return c ? base(c->FullName()) : std::string();
    }
    std::vector<std::string> order()
    {
        std::vector<std::string> names;
        for (const std::string& p : music_play_order()) names.push_back(base(p));
        return names;
    }
};

TEST_F(MusicPlaylist, TheThemeComesFirstTheRestInASeededOrderThatWraps)
{
    for (const char* n : {"a.mp3", "b.mp3", "MAIN_THEME.MP3", "c.mp3", "main_theme.mp3"}) track(n);
    crt_srand(11);
    sound_init();
    const std::vector<std::string> first = order();
    ASSERT_EQ(first.size(), 5u);
    EXPECT_EQ(first[0], "MAIN_THEME.MP3");   // the lower-case name is no theme
    // The same seed gives the same order.
    crt_srand(11);
    music_scan_playlist();
    EXPECT_EQ(order(), first);

    EXPECT_EQ(music_start(), 0);
    EXPECT_EQ(current(), "MAIN_THEME.MP3");
    for (size_t i = 1; i < first.size(); ++i) {
        music_next_track();
        EXPECT_EQ(current(), first[i]);
    }
    music_next_track();
    EXPECT_EQ(current(), "MAIN_THEME.MP3");   // wrapped
    music_previous_track();   // from the first track to the last
    music_update();
    EXPECT_EQ(current(), first.back());
    // Muted, then a track change: the new track plays at full level.
    EXPECT_EQ(music_mute(), 0);
    music_next_track();
    float v = -1.0f;
    g_sound_system->Host()->ChannelGetVolume(music_current_clip()->ChannelHandle(), &v);
    EXPECT_FLOAT_EQ(v, 1.0f);
    // The list and the position survive the close; the clip does not, and the
    // next start begins again at the theme.
    sound_close();
    EXPECT_EQ(music_current_clip(), nullptr);
    EXPECT_EQ(music_tracks().size(), 5u);
    sound_init();
    music_start();
    EXPECT_EQ(current(), "MAIN_THEME.MP3");
}

TEST_F(MusicPlaylist, UnreadableTracksArePassedOverAndAnEmptyFolderAnswersOne)
{
    track("MAIN_THEME.MP3", false);
    track("x.mp3");
    sound_init();
    ASSERT_EQ(order().size(), 2u);
    // next without a clip starts the first track that opens.
    music_next_track();
    EXPECT_EQ(current(), "x.mp3");
    music_delete_clip();

    // With music off nothing plays.
    sound_music_on = false;
    EXPECT_EQ(music_update(), 0);
    music_start();
    EXPECT_EQ(music_current_clip(), nullptr);
    EXPECT_EQ(music_mute(), 1);
    sound_music_on = true;

    // No track opens: the playlist rests until the next track change.
    ASSERT_TRUE(files_delete("soundfx/music/x.mp3"));
    track("x.mp3", false);
    sound_close();
    sound_init();
    EXPECT_EQ(music_update(), 0);
    EXPECT_EQ(music_current_clip(), nullptr);
    EXPECT_EQ(music_update(), 0);

    ASSERT_TRUE(files_delete("soundfx/music/x.mp3"));
    ASSERT_TRUE(files_delete("soundfx/music/MAIN_THEME.MP3"));
    sound_close();
    sound_init();
    EXPECT_EQ(music_update(), 1);
    EXPECT_EQ(music_next_track(), 0);
    EXPECT_EQ(music_current_clip(), nullptr);
}

}  // namespace
