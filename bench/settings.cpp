// The settings file at a size no player makes: 100 MB of well-formed lines
// (about five million keys in a thousand sections, the game's own sections
// among them).
//
// "ProfileFile" reads the whole file, looks up and sets every binding and
// setting the game has, and forms the text it would write: each step is one
// pass over the lines, so the whole stays within a second or two. "Settings"
// is the settings object reading and writing such a file as start-up does:
// it reads only the file's first megabyte and leaves the file as it is.
//
// The file is made once, in a temporary folder, and removed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/win/files.h"
#include "host/win/profile.h"
#include "platform/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kFileBytes = 100u << 20;

struct BigSettings {
    fs::path folder;
    std::string path;

    BigSettings()
    {
        char name[] = "/tmp/TalvornSettingsBench.XXXXXX";
        folder = mkdtemp(name) ? name : "/tmp";
        path = (folder / "zkconfig.ini").string();
        std::string text;
        text.reserve(kFileBytes + 4096);
        const char* sections[] = {"frontend", "Joystick", "FP", "config", "player", "player_gear", "multiplayer",
                                  "reserved"};
        for (size_t s = 0; text.size() < kFileBytes; ++s) {
            const std::string section = s < 8 ? sections[s] : "extra" + std::to_string(s);
            text += "[" + section + "]\n";
            for (int k = 0; k < 4900 && text.size() < kFileBytes; ++k)
                text += "Key" + std::to_string(k) + " = value of key " + std::to_string(k) + "\n";
        }
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
        }
    }
    ~BigSettings() { fs::remove_all(folder); }
};

BigSettings& big()
{
    static BigSettings b;
    return b;
}

void ProfileFileOf100MB(benchmark::State& state)
{
    const std::string& path = big().path;
    char value[256];
    for (auto _ : state) {
        ProfileFile file;
        file.load(path.c_str());
        for (const KeyBindingDef& b : settings_binding_table)
            file.get(b.section, b.key, b.default_text, value, sizeof value);
        for (const SettingDef& s : settings_setting_table)
            file.get(s.section, s.key, s.default_text ? s.default_text : "", value, sizeof value);
        for (const KeyBindingDef& b : settings_binding_table) file.set(b.section, b.key, b.default_text);
        for (const SettingDef& s : settings_setting_table) file.set(s.section, s.key, "changed");
        benchmark::DoNotOptimize(file.text().size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}
BENCHMARK(ProfileFileOf100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void SettingsOf100MB(benchmark::State& state)
{
    const std::string folder = big().folder.string();
    const std::string before = fs::current_path().string();
    fs::current_path(folder);
    for (auto _ : state) {
        settings s;
        s.SettingsOpen("zkconfig.ini", settings_binding_table, SETTINGS_BINDING_COUNT, settings_setting_table,
                       SETTINGS_SETTING_COUNT, true, 0);
        s.SettingSetString("Resolution", "1024x768");
        benchmark::DoNotOptimize(s.SettingsWrite());
    }
    fs::current_path(before);
}
BENCHMARK(SettingsOf100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
