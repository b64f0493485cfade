#pragma once
// A sound archive in a temporary working folder, the sound layer mixing into
// memory, and the sound settings at known values; everything put back after.

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "host/sound/sound.h"
#include "host/win/files.h"
#include "platform/resource.h"
#include "platform/settings.h"
#include "tests/host/sound/wav_fixture.h"
#include "tests/support/testenv.h"

class SoundArchiveTest : public ::testing::Test {
protected:
    // Members of the archive: name -> seconds of a 441 Hz tone.
    virtual std::map<std::string, double> Members()
    {
        return {{"short.wav", 0.1}, {"long.wav", 2.0}};
    }

    void SetUp() override
    {
        old_cwd = files_current_folder();
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
        ASSERT_TRUE(files_make_folders("sounds"));
        for (const auto& [name, seconds] : Members())
            ASSERT_TRUE(testenv::write_file(dir / ("sounds/" + name), wavfix::sine_wav(seconds)));
        ASSERT_TRUE(testenv::write_file(
            dir / "zksetup.ini",
            "[RESOURCE]\narchive = reslib5\ndirectory = sounds\\\ninclude = *.*\n"));
        ResCloseAll();
        ResClearSetup();
        ASSERT_TRUE(ResReadSetupFile("zksetup.ini"));
        saved_handle = archive_handles[4];
        archive_handles[4] = ResOpenArchive("RESLIB5A.RES");
        ASSERT_NE(archive_handles[4], 0);
        saved_output = hostsound::default_output();
        hostsound::set_default_output(hostsound::Output::Loopback);
        SettingsFile& s = game_settings();
        saved_fx_volume = s.SettingGetInt("SoundFXVolume");
        saved_music_volume = s.SettingGetInt("MusicVolume");
        saved_fx = s.SettingGetBool("SoundFX");
        saved_music = s.SettingGetBool("Music");
        s.SettingSetInt("SoundFXVolume", 10);
        s.SettingSetInt("MusicVolume", 10);
        s.SettingSetBool("SoundFX", true);
        s.SettingSetBool("Music", true);
    }

    void TearDown() override
    {
        SettingsFile& s = game_settings();
        s.SettingSetInt("SoundFXVolume", saved_fx_volume);
        s.SettingSetInt("MusicVolume", saved_music_volume);
        s.SettingSetBool("SoundFX", saved_fx);
        s.SettingSetBool("Music", saved_music);
        // The settings were read in this folder: the next user of them reads
        // its own folder's.
        settings_destroy();
        hostsound::set_default_output(saved_output);
        ResCloseAll();
        ResClearSetup();
        archive_handles[4] = saved_handle;
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
    }

    testenv::TempDir dir{"SoundArchive"};
    std::string old_cwd;
    int saved_handle = 0;
    hostsound::Output saved_output = hostsound::Output::Automatic;
    int saved_fx_volume = 10, saved_music_volume = 10;
    bool saved_fx = true, saved_music = true;
};
