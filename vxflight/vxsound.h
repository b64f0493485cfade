#pragma once
// The sound manager: effects at objects, voices, engine loops and the music
// playlist, over the sound system. Sounds are not played yet: the manager's
// life and the voice queue's requests are kept.

struct dynamic;

// Creates the sound manager (100 channels) when missing and switches effects
// and music on from the settings "SoundFX" and "Music".
void sound_init();
// Stops all sound, deletes the music object, frees the voice queue and the
// sound manager.
void sound_close();
bool sound_manager_exists();

// Loads a track when none is loaded and plays it (when music is on).
void music_start();
// Stops the music channel.
void music_stop();
// Starts the next playlist entry when the current track has ended.
void music_update();
bool music_playing();

// Plays a sound file once on a free effect channel; loudness 0 gives the
// default distances; nothing when sound effects are off.
void sound_play(const char* file_name, const char* tag, dynamic* source, int pan, float volume,
                int loudness);
// Queues a voice clip for the bridge voice channel with a time to live in
// game minutes (the same name renews its expiry).
void sound_queue_voice(const char* wav_name, int ttl_minutes);
