#pragma once
// The sound manager: a cache of loaded clips and 100 channel entries with
// fixed roles, effects played at game objects and placed every frame in the
// listener's space, and the free functions the rest of the game calls.
// Voices, chatter and loops ride on entries 0-6; the music playlist has its
// own clip.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector4.h"

struct dynamic;
class SoundClip;
class SettingsFile;

constexpr int SOUND_ENTRY_COUNT = 100;
constexpr int SOUND_ENTRY_VOICE = 0;        // the voice queue
constexpr int SOUND_ENTRY_CHATTER = 1;      // bridge chatter
constexpr int SOUND_ENTRY_OWN_WEAPON = 2;   // the player's own weapon
constexpr int SOUND_ENTRY_ENGINE = 3;       // engine or breathing loop of the controlled object
constexpr int SOUND_ENTRY_THRUST = 4;       // thrust, jetpack or gun loop of the controlled object
constexpr int SOUND_ENTRY_WIND = 5;
constexpr int SOUND_ENTRY_RAIN = 6;
constexpr int SOUND_FIRST_EFFECT = 7;       // 7-99: effects

// Distances of a 3-D clip unless the caller's loudness says otherwise.
constexpr float SOUND_MIN_DISTANCE = 1000.0f;
constexpr float SOUND_MAX_DISTANCE = 10000.0f;

// One channel entry: the clip it plays, where the sound comes from, and a
// clip to play next on the same entry.
class SoundChannel {
public:
    SoundClip* clip = nullptr;     // not owned (the clip cache owns it)
    bool loop = false;
    dynamic* source = nullptr;     // null for a sound without a place
    int32_t state = 0;             // 0 idle, 1 playing
    std::string follow_on;         // empty for none
    float volume = 0.0f;           // 0..1, before the volume setting
    float pan = 0.0f;              // -1..+1
    int index = 0;                 // the entry's number in the manager

    void Reset();
    void SetVolume(float v);
    void SetPan(float p);
    void Stop();
    // Plays a clip on the entry: 1 when it plays, 0 when there is no clip or
    // the play failed (the entry is then idle).
    int Attach(SoundClip* c);
    // Whether the entry still sounds; a clip that ended starts the follow-on.
    bool IsPlaying();
    // Places the clip's latest play in listener space (entries 3-6 are the
    // controlled object's own loops and sit on its hull in internal views).
    void Update3D();
};

class SoundManager {
public:
    SoundManager();
    virtual ~SoundManager();

    // A cached clip of that name (first loaded wins, whatever its 3-D mode)
    // or a newly loaded one; null when the sound archive lacks it.
    SoundClip* GetSound(const char* name, bool three_d);
    // The first idle effect entry (7-99), or -1 when effects are off or all play.
    int PickEffectChannel();
    void PlayOnChannel(SoundChannel* entry, const char* name, dynamic* source, bool three_d,
                       float min_distance, float max_distance);
    void PlayEffect(const char* name, const char* follow_on, dynamic* source, float pan,
                    float volume, float loudness);
    // Voice queue and chatter, then the 3-D place of every playing entry 3-99.
    void Update();
    void ForgetObject(dynamic* object);
    void StopAll();

    std::vector<SoundClip*> clips;   // in loading order; owned
    SoundChannel entries[SOUND_ENTRY_COUNT];
};

// --- globals of the sound layer ---------------------------------------------------
extern SoundManager* sound_manager;      // null when none
extern bool sound_fx_on;                 // effects on
extern bool sound_music_on;              // music on
extern Vector4 sound_listener_velocity;  // velocity of the controlled craft, sound axes

// --- entry points -------------------------------------------------------------------
// (Re)starts the sound layer: closes it, makes the manager when there is none
// and switches effects and music on from "SoundFX" and "Music".
void sound_init();
// Stops and frees everything (the manager stays when effects were off).
void sound_close();
bool sound_manager_exists();

// Plays an effect: at the source in 3-D (null: 2-D at the listener), with an
// optional clip to follow on the same entry; a loudness other than 0 sets the
// distances to 1 and 10^((loudness - 60) / 10). Nothing when effects are off.
void sound_play(const char* name, const char* follow_on, dynamic* source, float pan, float volume,
                float loudness);
// "gun1.wav"-"gun3.wav" at random, and "turret.wav", at the source.
void sound_play_gun(dynamic* source);
void sound_play_turret(dynamic* source);
// The player's own weapon on its entry: once, 3-D at the source, 1,000 / 10,000.
void sound_play_own_weapon(dynamic* source, const char* name);
// Entries playing the object's sound keep playing where it last was.
void sound_forget_object(dynamic* object);
// Every playing entry silent (it plays on); the loops start afresh.
void sound_mute_channels();
void sound_stop_all();
void sound_effects_on();
void sound_effects_off();
// Once a frame after drawing: music, entries, listener and the sound system.
void sound_frame_update();

bool settings_sound_fx(const SettingsFile& s);
bool settings_music(const SettingsFile& s);
bool settings_bridge_comms_chatter(const SettingsFile& s);

// --- voice queue, chatter and loops (vxsound_loops.cpp) ----------------------------
// Forgets which loops are playing, so that the next call starts them afresh.
void sound_loops_reset();
// Queues a voice for the bridge voice entry, to start within `ttl_minutes`
// game minutes. The same text pointer again renews its wait; an equal text
// from another caller queues again. Nothing when effects are off.
void sound_queue_voice(const char* wav_name, int ttl_minutes);
// Frees every queued voice.
void sound_voice_queue_free();
int sound_voice_queue_length();
// The voice queue's and the chatter's step of the manager's update.
void sound_voice_update(SoundManager* manager);
// Keeps the engine, breathing and thrust loops (entries 3 and 4) right for
// the controlled object (a craft slot; anything else is ignored).
void sound_update_engine_loops(dynamic* controlled);
// The weather's wind (entry 5) and rain (entry 6) loops at a level 0..1; 0
// or below silences them.
void sound_set_wind(float level);
void sound_set_rain(float level);

// --- music playlist (vxsound_music.cpp) -------------------------------------------------
// Builds the track list ("soundfx\music\*.mp3" of the game folder) and a
// random play order that begins with the main theme.
void music_scan_playlist();
// Starts a track when none is loaded or the current one ended: 1 when music
// is on but there are no tracks, else 0.
int music_update();
int music_start();
int music_stop();
// The clip's volume 0 / 1: 1 when there is no clip or music is off, else 0.
int music_mute();
int music_unmute();
int music_next_track();
int music_previous_track();
// Deletes the music clip, if any.
void music_delete_clip();
// For the tests and the debug overlay: the tracks, the play order (as
// paths), the position in it and the current clip.
const std::vector<std::string>& music_tracks();
std::vector<std::string> music_play_order();
int32_t music_playlist_index();
const SoundClip* music_current_clip();
