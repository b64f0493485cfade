#pragma once
// The sound-system wrapper: the one mixing system of the process and the
// clips the sound manager and the music player play, over host/sound. It
// fixes the start-up parameters, the creation modes of samples and streams
// and the scaling of every volume by the two volume settings.

#include <cstdint>
#include <string>

#include "engine/math/vector4.h"
#include "host/sound/sound.h"

// Thrown when the sound system cannot be started or closed. Carries nothing.
class SoundSystemError {};

// CreateSound flags.
constexpr int SOUND_CLIP_STREAM = 1;   // a music stream from a file path
constexpr int SOUND_CLIP_3D = 2;       // a 3-D sample (else 2-D)

// Creation modes of the three kinds of sound.
constexpr uint32_t SOUND_MODE_STREAM = hostsound::SOUND_HARDWARE | hostsound::SOUND_2D;   // 0x28
constexpr uint32_t SOUND_MODE_SAMPLE_3D =
    hostsound::SOUND_OPEN_MEMORY | hostsound::SOUND_HARDWARE | hostsound::SOUND_3D;     // 0x830
constexpr uint32_t SOUND_MODE_SAMPLE_2D =
    hostsound::SOUND_OPEN_MEMORY | hostsound::SOUND_SOFTWARE | hostsound::SOUND_2D;     // 0x848

constexpr int SOUND_CLIP_NAME_MAX = 31;

// One loaded sound and the channel of its latest play; every channel
// operation acts on that channel (a stale one fails quietly).
class SoundClip {
public:
    virtual ~SoundClip();

    // Plays once or looping; 0 on success.
    int Play(bool loop);
    void Stop();
    // v x "MusicVolume" (a stream) or "SoundFXVolume" (a sample) x 0.1.
    void SetVolume(float v);
    void SetPan(float p);
    float GetPan();
    void SetMinDistance(float d);
    void SetMaxDistance(float d);
    float GetMinDistance();
    float GetMaxDistance();
    void SetPosition(const Vector4& p);
    void SetVelocity(const Vector4& v);
    Vector4 GetPosition();
    Vector4 GetVelocity();
    bool IsPlaying();

    // At most 31 characters of the name it was made from.
    const char* Name() const { return name; }
    // The whole name (the clip cache compares it).
    const std::string& FullName() const { return full_name; }
    bool IsStream() const { return stream != 0; }
    hostsound::Channel ChannelHandle() const { return channel; }
    hostsound::Sound* HostSound() const { return sound; }

    int32_t last_result = 0;
    uint8_t stream = 0;
    char name[SOUND_CLIP_NAME_MAX + 1] = {};

private:
    friend class SoundSystem;
    SoundClip(hostsound::System* system, hostsound::Sound* sound);
    std::string full_name;
    hostsound::Sound* sound = nullptr;
    hostsound::Channel channel = hostsound::SOUND_NO_CHANNEL;
    hostsound::System* system = nullptr;
};

class SoundSystem {
public:
    // Starts the mixer; throws SoundSystemError when a step fails.
    SoundSystem();
    // Closes and frees the mixer; throws SoundSystemError when that fails.
    virtual ~SoundSystem() noexcept(false);
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // flags SOUND_CLIP_STREAM: name is a file path; SOUND_CLIP_3D: a 3-D
    // sample; neither: a 2-D sample. Samples come from the sound archive.
    // Null when the sound cannot be found or made.
    SoundClip* CreateSound(const char* name, int flags);
    void Update();
    int SetListenerPosition(const Vector4& p);
    int SetListenerOrientation(const Vector4& forward, const Vector4& up);
    int SetDopplerScale(float scale);
    int GetListenerPosition(Vector4* p);
    int GetListenerOrientation(Vector4* forward, Vector4* up);
    int SetRolloffScale(float scale);

    hostsound::System* Host() const { return system; }

    int32_t last_result = 0;

private:
    hostsound::System* system = nullptr;
};

// The one sound system; null until the sound manager first creates it.
extern SoundSystem* g_sound_system;
// "-x": every sound mixed in software (no hardware channels).
extern int opt_no_hw_sound;

// Creates the sound system when there is none.
void sound_system_create();
// Deletes the sound system object (program end).
void sound_system_destroy();
