// The music playlist: every MP3 file of the game's music folder, played one
// after another as streams in a random order that begins with the main
// theme. The track list, the order and the position survive the sound
// layer's close; the clip does not.
#include <cstdio>
#include <string>
#include <vector>

#include "host/win/crand.h"
#include "host/win/files.h"
#include "platform/soundsystem.h"
#include "player_assets/papi_util.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"

namespace {

std::vector<std::string> tracks;   // full game paths
std::vector<int32_t> play_order;   // indices into `tracks`, each once
int32_t playlist_index = -1;       // position in the order of the current track
SoundClip* music_clip = nullptr;   // owned
bool music_resting = false;        // no track opened: wait for a track change

// rand() × n / 32767 truncated: the generator's draw below n (n itself when
// the generator gives its largest value).
int32_t random_below(int32_t n)
{
    return int32_t(int64_t(crt_rand()) * n / 32767);
}

bool in_order(int32_t r)
{
    for (int32_t i : play_order)
        if (i == r) return true;
    return false;
}

// Opens the track at the current position of the order; false when it
// cannot be opened.
bool open_current()
{
    music_delete_clip();
    if (playlist_index < 0 || playlist_index >= int32_t(play_order.size())) return false;
    const int32_t t = play_order[size_t(playlist_index)];
    if (!g_sound_system) return false;
    music_clip = g_sound_system->CreateSound(tracks[size_t(t)].c_str(), SOUND_CLIP_STREAM);
    if (!music_clip) {
        if (DebugLog) std::fprintf(DebugLog, "Music track %s cannot be opened\n", tracks[size_t(t)].c_str());
        return false;
    }
    music_clip->Play(false);
    music_clip->SetVolume(1.0f);
    return true;
}

}  // namespace

void music_scan_playlist()
{
    const std::string& base = game_folder();
    const std::string folder = (base.empty() ? std::string() : base + "\\") + "soundfx\\music\\";
    tracks.clear();
    play_order.clear();
    music_resting = false;
    std::vector<FilesEntry> found;
    files_list((folder + "*.mp3").c_str(), found);
    for (const FilesEntry& f : found)
        if (!f.is_folder) tracks.push_back(folder + f.name);
    const int32_t n = int32_t(tracks.size());
    for (int32_t k = 0; k < n; ++k) {
        int32_t r = random_below(n);
        while (r >= n || in_order(r)) r = random_below(n);
        if (tracks[size_t(r)].find("MAIN_THEME.MP3") != std::string::npos) play_order.insert(play_order.begin(), r);
        else play_order.push_back(r);
    }
}

int music_update()
{
    if (!sound_music_on) return 0;
    const int32_t n = int32_t(play_order.size());
    if (!music_clip) {
        if (n == 0) return 1;
        if (music_resting) return 0;
        playlist_index = 0;
    } else {
        if (music_clip->IsPlaying()) return 0;
        // A track that cannot be opened is passed over for the next one; when
        // none opens the playlist rests until the next track change.
        for (int32_t tries = 0; tries < n; ++tries) {
            playlist_index = (playlist_index + 1) % n;
            if (open_current()) return 0;
        }
        music_resting = true;
        return 0;
    }
    for (int32_t tries = 0; tries < n; ++tries) {
        if (open_current()) return 0;
        playlist_index = (playlist_index + 1) % n;
    }
    music_resting = true;
    return 0;
}

int music_start()
{
    music_update();
    if (sound_music_on && music_clip) {
        music_clip->Stop();
        music_clip->Play(false);
        music_clip->SetVolume(1.0f);
    }
    return 0;
}

int music_stop()
{
    if (sound_music_on && music_clip) {
        music_update();
        if (music_clip) music_clip->Stop();
    }
    return 0;
}

int music_mute()
{
    if (!music_clip || !sound_music_on) return 1;
    music_clip->SetVolume(0.0f);
    return 0;
}

int music_unmute()
{
    if (!music_clip || !sound_music_on) return 1;
    music_clip->SetVolume(1.0f);
    return 0;
}

int music_next_track()
{
    music_resting = false;
    if (music_clip) music_clip->Stop();
    music_update();
    return 0;
}

int music_previous_track()
{
    music_resting = false;
    if (!music_clip) return 0;
    music_clip->Stop();
    const int32_t n = int32_t(play_order.size());
    playlist_index -= 2;
    if (playlist_index < 0) playlist_index += n;
    return 0;
}

void music_delete_clip()
{
    delete music_clip;
    music_clip = nullptr;
}

const std::vector<std::string>& music_tracks()
{
    return tracks;
}

std::vector<std::string> music_play_order()
{
    std::vector<std::string> names;
    for (int32_t i : play_order) names.push_back(tracks[size_t(i)]);
    return names;
}

int32_t music_playlist_index()
{
    return playlist_index;
}

const SoundClip* music_current_clip()
{
    return music_clip;
}
