#pragma once
// The sound layer: one mixing system with a listener, sounds decoded from
// memory or streamed from files, and channels that play them with volume,
// pan, 3-D position and velocity. Built over OpenAL Soft; WAV and other
// sample files through libsndfile, MP3 through mpg123.
//
// Space: the game's view space is left-handed (x right, y up, z forward);
// the layer turns it into the mixer's right-handed space by negating z.
//
// Every operation returns a result code (SOUND_OK = 0). Channel handles carry
// a generation count: once a play ends or its voice is taken by a newer play,
// the handle goes stale and calls on it fail with SOUND_ERR_INVALID_HANDLE
// without touching any other play.
//
// One thread calls the layer; the mixer (and the stream feeder of a real
// output) run on threads of their own behind the layer's lock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "host/sound/decode.h"

namespace hostsound {

// Result codes.
enum Result : int {
    SOUND_OK = 0,
    SOUND_ERR_INVALID_HANDLE = 1,   // stale or unknown channel, null sound
    SOUND_ERR_INVALID_PARAM = 2,
    SOUND_ERR_FILE_NOT_FOUND = 3,
    SOUND_ERR_FORMAT = 4,           // the bytes are no sound the decoders know
    SOUND_ERR_OUTPUT = 5,           // the mixer or output could not start
    SOUND_ERR_NOT_READY = 6,        // the system is not initialised
    SOUND_ERR_NEEDS_3D = 7,         // a 3-D operation on a 2-D channel or sound
    SOUND_ERR_NEEDS_2D = 8,         // a 2-D operation (pan) on a 3-D channel
    SOUND_ERR_MEMORY = 9,
    SOUND_ERR_TOO_LARGE = 10,       // a sample bigger than the layer accepts
};
// A short English text of a result code.
const char* sound_error_text(int result);

// Mode bits of a sound (the values are those the game's code was written with).
constexpr uint32_t SOUND_LOOP_OFF = 0x1;
constexpr uint32_t SOUND_LOOP_NORMAL = 0x2;
constexpr uint32_t SOUND_2D = 0x8;
constexpr uint32_t SOUND_3D = 0x10;
constexpr uint32_t SOUND_HARDWARE = 0x20;   // accepted, no audible meaning
constexpr uint32_t SOUND_SOFTWARE = 0x40;   // accepted, no audible meaning
constexpr uint32_t SOUND_STREAM = 0x80;
constexpr uint32_t SOUND_OPEN_MEMORY = 0x800;

// The version the layer reports (behaves as 4.02.05 or later).
constexpr uint32_t SOUND_VERSION = 0x40205;

// Extra information for a sound made from memory.
struct SoundCreateInfo {
    int32_t size = 72;     // size of the record as the caller knows it
    uint32_t length = 0;   // bytes of the data
};

// Where the mix goes.
enum class Output {
    Automatic,   // the default sound device; the null output when none opens
    Device,      // the default (or named) device only; Init fails without one
    Null,        // no device: the mix is rendered and dropped in real time on Update
    Loopback,    // no device: the mix advances only through System::Render
};
// The output a newly created system starts with (tests choose Loopback).
void set_default_output(Output output);
Output default_output();
// The device a newly created system opens (null: the default device).
void set_default_device_name(const char* name);

// A channel handle: voice index in the low 8 bits, generation above; 0 is none.
using Channel = uint32_t;
constexpr Channel SOUND_NO_CHANNEL = 0;

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

class System;

// A loaded sample or an open stream; made by System::CreateSound or
// System::CreateStream, freed by Release.
class Sound {
public:
    int GetMode(uint32_t* mode) const;
    // Only the loop bits of a new mode change anything; they decide whether
    // later plays loop (plays already sounding keep theirs).
    int SetMode(uint32_t mode);
    int Get3DMinMaxDistance(float* min_distance, float* max_distance) const;
    // Applies to every play of the sound, those sounding included. Both ends
    // may be set one at a time: a minimum above the maximum holds the level
    // from the minimum on.
    int Set3DMinMaxDistance(float min_distance, float max_distance);
    // Length in milliseconds of a sample (0 for a stream of unknown length).
    int GetLengthMs(uint32_t* ms) const;
    // Whether the file ends before the length its header gives (a damaged
    // file): the sound then holds, or streams, the part that is there.
    bool IsCut() const;
    // Stops every play of the sound and frees it; the pointer is then dead.
    int Release();

private:
    friend class System;
    Sound() = default;
    ~Sound();
    System* system_ = nullptr;
    struct Data;
    std::unique_ptr<Data> data_;
};

class System {
public:
    static int Create(System** out);
    // Stops everything and frees the system; the pointer is then dead.
    int Release();

    int GetVersion(uint32_t* version) const;
    // Stored only (all mixing is done by the layer).
    int SetHardwareChannels(int min_2d, int max_2d, int min_3d, int max_3d);
    int GetHardwareChannels(int* min_2d, int* max_2d, int* min_3d, int* max_3d) const;
    // Before Init: where the mix goes, and the device name to open (null for
    // the default device).
    int SetOutput(Output output);
    int SetDeviceName(const char* name);
    // Starts the mixer with room for `max_channels` plays at once (1..255).
    int Init(int max_channels, uint32_t flags, void* extra);
    int Close();
    // The output actually in use after Init.
    Output ActiveOutput() const;

    int Set3DSettings(float doppler_scale, float distance_factor, float rolloff_scale);
    int Get3DSettings(float* doppler_scale, float* distance_factor, float* rolloff_scale) const;
    // Listener 0 (the only one): any argument may be null to leave it as it is.
    int Set3DListenerAttributes(int listener, const Vec3* position, const Vec3* velocity,
                                const Vec3* forward, const Vec3* up);
    int Get3DListenerAttributes(int listener, Vec3* position, Vec3* velocity, Vec3* forward,
                                Vec3* up) const;

    // A sample from the bytes of a sound file in memory (mode with
    // SOUND_OPEN_MEMORY and info->length) or from a file path. The data is
    // decoded before the call returns; the caller may reuse the bytes.
    int CreateSound(const void* name_or_data, uint32_t mode, const SoundCreateInfo* info,
                    Sound** out);
    // A sample from frames decoded elsewhere (a clip's sound track): 1 or 2
    // channels, a rate above 0, whole frames and at most
    // SOUND_MAX_SAMPLE_BYTES of data; the mode as for CreateSound, without
    // SOUND_STREAM or SOUND_OPEN_MEMORY.
    int CreateSoundFromSample(DecodedSample sample, uint32_t mode, Sound** out);
    // A stream decoded from a file while it plays (MP3, WAV, OGG, FLAC).
    int CreateStream(const char* path, uint32_t mode, const SoundCreateInfo* info, Sound** out);

    // Plays a sound on a free voice (or the longest-playing one when none is
    // free) and returns its handle. The loop bits of the sound's mode decide
    // whether it loops.
    int PlaySound(Sound* sound, bool paused, Channel* out);

    // Bookkeeping on the caller's thread: ended plays free their voices,
    // streams are fed, and the null output consumes the time gone by.
    int Update();

    // Loopback and null outputs: mixes `frames` stereo frames of 32-bit
    // floats into `out` (null to drop them). Plays advance by that much.
    int Render(float* out, int frames);
    int SampleRate() const;

    // The clock of the null output in milliseconds (tests replace it).
    void SetClock(std::function<uint64_t()> clock_ms);

    // Counts for tests and diagnostics.
    int LiveSoundCount() const;
    int PlayingChannelCount() const;

    // Channel operations.
    int ChannelStop(Channel c);
    int ChannelSetPaused(Channel c, bool paused);
    int ChannelSetVolume(Channel c, float volume);   // clamped to 0..1
    int ChannelGetVolume(Channel c, float* volume) const;
    int ChannelSetPan(Channel c, float pan);         // -1 left .. +1 right; 2-D only
    int ChannelGetPan(Channel c, float* pan) const;
    int ChannelSet3DAttributes(Channel c, const Vec3* position, const Vec3* velocity);
    int ChannelGet3DAttributes(Channel c, Vec3* position, Vec3* velocity) const;
    int ChannelIsPlaying(Channel c, bool* playing) const;
    int ChannelGetSound(Channel c, Sound** sound) const;

private:
    friend class Sound;
    System();
    ~System();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hostsound
