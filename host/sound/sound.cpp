/*
 * Plays decoded samples and file streams through OpenAL. PlaySound puts a sound on one of a fixed
 * pool of voices and returns a handle, which the channel calls resolve back to the voice, first
 * noticing whether its play has ended. A sample is one OpenAL buffer, while a stream keeps a short
 * queue of buffers refilled from its decoder. The mix goes to a real device, with a thread that
 * keeps streams fed, or into memory, driven by Render or by Update against a clock. One recursive
 * lock guards a system, its voices and its sounds. Init must come before sounds are made, and
 * Close leaves the sound objects allocated but unplayable.
 */
#include "host/sound/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/sound/decode.h"

namespace hostsound {

namespace {

// Defaults for the whole process. Each System copies them when it is constructed, so a later
// change does not reach one that already exists.
Output g_default_output = Output::Automatic;
bool g_has_default_device = false;
std::string g_default_device;

// Four buffers of 16384 frames hold about 1.5 s at 44.1 kHz, which is how long a stream can go
// unfed before it runs dry.
constexpr int kStreamBuffers = 4;
constexpr int kStreamBufferFrames = 16384;   // about 0.37 s at 44.1 kHz
constexpr int kLoopbackRate = 44100;
constexpr int kRenderChunk = 1024;
// A channel handle keeps 24 bits of generation above 8 bits of voice index.
constexpr uint32_t kGenerationMask = 0xFFFFFF;

// A steady clock, so a change of the system's time of day cannot make playback jump.
uint64_t steady_ms()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

void set_default_output(Output output) { g_default_output = output; }

void set_default_device_name(const char* name)
{
    // Null means no name was chosen, and Init then passes null to OpenAL, which opens the default
    // device.
    g_has_default_device = name != nullptr;
    g_default_device = name ? name : "";
}
Output default_output() { return g_default_output; }

const char* sound_error_text(int result)
{
    switch (result) {
    case SOUND_OK: return "No errors.";
    case SOUND_ERR_INVALID_HANDLE: return "An invalid object handle was used.";
    case SOUND_ERR_INVALID_PARAM: return "An invalid parameter was passed to this function.";
    case SOUND_ERR_FILE_NOT_FOUND: return "File not found.";
    case SOUND_ERR_FORMAT: return "Unsupported file or audio format.";
    case SOUND_ERR_OUTPUT: return "The sound output could not be started.";
    case SOUND_ERR_NOT_READY: return "The sound system has not been initialised.";
    case SOUND_ERR_NEEDS_3D: return "Tried to call a 3-D function on a 2-D sound or channel.";
    case SOUND_ERR_NEEDS_2D: return "Tried to call a 2-D function on a 3-D channel.";
    case SOUND_ERR_MEMORY: return "Not enough memory or resources.";
    case SOUND_ERR_TOO_LARGE: return "The sound is too large.";
    default: return "Unknown error.";
    }
}

// What a Sound owns. A sample uses only `buffer`; a stream leaves that at 0 and uses the decoder
// and the queue fields after it.
struct Sound::Data {
    uint32_t mode = 0;
    float min_distance = 1.0f;
    float max_distance = 10000.0f;
    bool stream = false;
    int channels = 0;
    int rate = 0;
    // Set for samples only; a stream's length stays 0.
    uint32_t length_ms = 0;
    bool cut = false;                           // its file ends before its header's length
    ALuint buffer = 0;                          // a sample's data
    std::unique_ptr<StreamDecoder> decoder;     // a stream's file
    // The names of all the stream's buffers for its whole life, whether queued or free.
    ALuint stream_buffers[kStreamBuffers] = {};
    // The stream buffers that are not queued on a source just now. Feeding takes from here and
    // puts played ones back.
    std::vector<ALuint> free_buffers;
    // Decoded frames on their way to OpenAL, kept between feeds so that the memory is reused.
    std::vector<int16_t> scratch;
    // The decoder has run out and will not be rewound for this play. Queued buffers may still be
    // sounding; PlaySound clears it.
    bool eof = false;
    bool dead = false;                          // its system has closed
};

// Defined here because the pointer to Data needs the complete type to delete it. It frees no
// OpenAL buffers, so free_sound_data has to run first while the context lives.
Sound::~Sound() = default;

namespace {

// One OpenAL source and the play that is on it. The source lasts from Init to Close; the rest is
// set anew by each play.
struct Voice {
    ALuint source = 0;
    // Changes each time the voice is given back, so that handles to earlier plays stop matching.
    // It is never 0.
    uint32_t generation = 1;
    bool in_use = false;
    bool paused = false;
    // Copied from the sound's mode when the play starts, so Sound::SetMode changes later plays and
    // not this one.
    bool loop = false;
    // Not owned. Releasing a sound retires its voices first, so this does not outlive the object.
    Sound* sound = nullptr;
    uint64_t order = 0;     // when it started; the oldest is taken when all are busy
    float volume = 1.0f;
    float pan = 0.0f;
    Vec3 position, velocity;
};

}  // namespace

// The state of a System. Its helper methods take for granted that the caller holds the lock and,
// where they touch OpenAL, that the context is current.
struct System::Impl {
    // Recursive because public methods call each other with it held, as CreateSound does with
    // CreateStream. Mutable so that const getters can take it.
    mutable std::recursive_mutex lock;
    Output requested = g_default_output;
    Output active = Output::Loopback;
    std::string device_name = g_default_device;
    bool has_device_name = g_has_default_device;
    bool initialised = false;

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Set by Init when it mixes into memory. Render refuses to work while it is null.
    LPALCRENDERSAMPLESSOFT render_samples = nullptr;
    int rate = kLoopbackRate;

    // The position in this vector is the low byte of a channel handle, so it must not be reordered
    // or resized between Init and Close.
    std::vector<Voice> voices;
    uint64_t play_order = 0;
    // The sounds not yet released. PlaySound and Sound::Release look a pointer up here before they
    // touch what it points to.
    std::set<Sound*> sounds;

    float doppler = 1.0f, distance_factor = 1.0f, rolloff = 1.0f;
    Vec3 listener_position, listener_velocity;
    Vec3 listener_forward{0.0f, 0.0f, 1.0f};
    Vec3 listener_up{0.0f, 1.0f, 0.0f};
    // Only stored and handed back by GetHardwareChannels; Init sizes the pool from its own
    // argument.
    int hardware[4] = {0, 0, 0, 0};

    std::function<uint64_t()> clock = steady_ms;
    uint64_t last_clock = 0;
    bool clock_started = false;
    // Takes the mix when nobody wants to hear it, so that playback still moves on.
    std::vector<float> drop_buffer;

    std::thread feeder;
    // The _any kind, because std::condition_variable cannot wait on a recursive mutex.
    std::condition_variable_any feeder_wake;
    bool feeder_stop = false;

    // The current OpenAL context is shared by the process, so another System may have switched it.
    // Call this before AL calls, or they act on the wrong context.
    void make_current() const
    {
        if (context && alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Packs generation and index into one number: generation 3 on voice 5 gives 0x305.
    static Channel handle_of(int index, const Voice& v)
    {
        return (v.generation << 8) | uint32_t(index);
    }

    // Ends a play and frees its voice. The generation moves on, so every handle to that play goes
    // stale at once. The sound itself is kept, and a stream's decoder stays where it was until
    // PlaySound rewinds it.
    void retire(Voice& v)
    {
        if (v.source) {
            // The stop has to come first, as OpenAL refuses to change the buffer of a playing
            // source. Setting buffer 0 then also drops the whole queue of a stream.
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
        }
        if (v.sound && v.sound->data_->stream) {
            Sound::Data& d = *v.sound->data_;
            // Nothing is queued after the detach, so all the buffers are free again, including
            // those that were never played.
            d.free_buffers.assign(d.stream_buffers, d.stream_buffers + kStreamBuffers);
        }
        v.in_use = false;
        v.paused = false;
        v.sound = nullptr;
        // After 0xFFFFFF the mask gives 0, which the next line turns into 1.
        v.generation = (v.generation + 1) & kGenerationMask;
        if (v.generation == 0) v.generation = 1;
    }

    // Feeds a stream voice: takes back the played buffers, decodes into
    // them and restarts the source after an underrun.
    void feed(Voice& v)
    {
        Sound::Data& d = *v.sound->data_;
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // Only buffers played to the end can be unqueued, so this takes exactly as many as OpenAL
        // reported.
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(v.source, 1, &b);
            if (b) d.free_buffers.push_back(b);
        }
        // Set by a rewind and cleared by the next frames read. A looping file that gives nothing
        // even from its start thus ends the play instead of spinning here for ever.
        bool rewound = false;
        while (!d.free_buffers.empty() && !d.eof) {
            d.scratch.resize(size_t(kStreamBufferFrames) * size_t(d.channels));
            size_t got = d.decoder->read(d.scratch.data(), kStreamBufferFrames);
            if (got == 0) {
                if (v.loop && !rewound && d.decoder->rewind()) {
                    rewound = true;
                    continue;
                }
                // Stops further reading; what is queued still plays out, and refresh retires the
                // voice once the queue is empty.
                d.eof = true;
                break;
            }
            rewound = false;
            // Which free buffer is taken does not matter, since the order of queueing sets the
            // order of play.
            const ALuint b = d.free_buffers.back();
            d.free_buffers.pop_back();
            // The last read of a file may be short, so the size comes from `got`: 1000 stereo
            // frames are 1000 * 2 * 2 = 4000 bytes.
            alBufferData(b, d.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                         d.scratch.data(), ALsizei(got * size_t(d.channels) * sizeof(int16_t)),
                         d.rate);
            alSourceQueueBuffers(v.source, 1, &b);
        }
        ALint queued = 0, state = 0;
        alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // Covers both a new play, whose source has not started, and one that ran dry and stopped.
        // A paused voice is left alone, or feeding would undo the pause.
        if (queued > 0 && !v.paused && state != AL_PLAYING) alSourcePlay(v.source);
    }

    // Whether the voice still plays; an ended play gives its voice back.
    bool refresh(Voice& v)
    {
        // This can retire the voice, even when called from a const query, so a voice must not be
        // used as playing after it returns false.
        if (!v.in_use) return false;
        if (v.sound->data_->stream) {
            feed(v);
            ALint queued = 0;
            alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
            // A stopped source alone does not mean the end of a stream, as it may just have run
            // dry. The play is over when the decoder is finished and the last buffer has been
            // taken back.
            if (v.sound->data_->eof && queued == 0) {
                retire(v);
                return false;
            }
            return true;
        }
        ALint state = 0;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // A sample that was started and has ended is stopped. One begun paused is still in the
        // initial state and must keep its voice; the initial state without a pause means that it
        // did not start.
        if (state == AL_STOPPED || (state == AL_INITIAL && !v.paused)) {
            retire(v);
            return false;
        }
        return true;
    }

    // Turns a handle into its voice, or null if the play is over. 0x305 matches only while voice 5
    // is in use with generation 3. It refreshes the voice too, so a stream is fed and a play that
    // has just ended yields null. The pointer is good only while the lock is held.
    Voice* live(Channel c)
    {
        const uint32_t index = c & 0xFF;
        if (c == SOUND_NO_CHANNEL || index >= voices.size()) return nullptr;
        Voice& v = voices[index];
        if (!v.in_use || v.generation != (c >> 8)) return nullptr;
        make_current();
        if (!refresh(v)) return nullptr;
        return &v;
    }

    // Puts the voice's mix parameters on its source.
    void apply(Voice& v)
    {
        const Sound::Data& d = *v.sound->data_;
        const ALuint s = v.source;
        alSourcef(s, AL_GAIN, v.volume);
        if (d.mode & SOUND_3D) {
            alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
            alSourcef(s, AL_REFERENCE_DISTANCE, d.min_distance);
            // While a caller moves both ends one at a time the minimum may pass
            // the maximum; the play then holds its level from the minimum on.
            alSourcef(s, AL_MAX_DISTANCE, std::max(d.min_distance, d.max_distance));
            // With the inverse model set in apply_settings, a minimum distance of 1 and a rolloff
            // of 1, a source 4 units away plays at 1 / (1 + 1 * (4 - 1)) = a quarter of its gain.
            alSourcef(s, AL_ROLLOFF_FACTOR, rolloff);
            // Callers have z pointing forward while OpenAL looks along negative z, so z changes
            // sign wherever a vector is passed on. Leaving it out in one place would swap front
            // and back there.
            alSource3f(s, AL_POSITION, v.position.x, v.position.y, -v.position.z);
            alSource3f(s, AL_VELOCITY, v.velocity.x, v.velocity.y, -v.velocity.z);
        } else {
            // A 2-D play sits on a circle around the listener's head, turned by the pan.
            const float p = std::clamp(v.pan, -1.0f, 1.0f);
            alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
            // The place only gives a direction; without rolloff the distance cannot change the
            // level.
            alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
            // Pan 0 is straight ahead at (0, 0, -1), pan 1 is fully right at (1, 0, 0), and 0.6
            // gives (0.6, 0, -0.8), always one unit away. The inner max keeps rounding from
            // handing sqrt a negative number.
            alSource3f(s, AL_POSITION, p, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - p * p)));
            alSource3f(s, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        }
    }

    // Sends the stored listener to OpenAL with z turned round as for the voices. The orientation
    // is the forward vector followed by the up vector.
    void apply_listener()
    {
        alListener3f(AL_POSITION, listener_position.x, listener_position.y, -listener_position.z);
        alListener3f(AL_VELOCITY, listener_velocity.x, listener_velocity.y, -listener_velocity.z);
        const float orientation[6] = {listener_forward.x, listener_forward.y, -listener_forward.z,
                                      listener_up.x,      listener_up.y,      -listener_up.z};
        alListenerfv(AL_ORIENTATION, orientation);
    }

    void apply_settings()
    {
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        alDopplerFactor(std::max(0.0f, doppler));
        // The speed of sound in the caller's units per second. A factor of 3.28 units to the metre
        // gives about 1126. The floor keeps it above zero, which OpenAL requires.
        alSpeedOfSound(343.3f * std::max(0.0001f, distance_factor));
        // OpenAL keeps rolloff per source, so plays already under way need the new value as well.
        // 2-D ones stay at 0, or their circle around the head would start to matter.
        for (Voice& v : voices)
            if (v.in_use) alSourcef(v.source, AL_ROLLOFF_FACTOR,
                                    (v.sound->data_->mode & SOUND_3D) ? rolloff : 0.0f);
    }

    // Feeds without retiring, so a finished stream keeps its voice until a refresh sees it.
    void feed_streams()
    {
        for (Voice& v : voices)
            if (v.in_use && v.sound->data_->stream) feed(v);
    }

    // Mixes `frames` stereo frames into out, or throws them away when it is null. The work goes in
    // pieces of at most 1024 (2500 becomes 1024, 1024 and 452) with the streams fed before each,
    // so that a long render does not outrun their queues.
    void render(float* out, int frames)
    {
        while (frames > 0) {
            const int n = std::min(frames, kRenderChunk);
            feed_streams();
            float* dst = out;
            if (!dst) {
                drop_buffer.resize(size_t(n) * 2);
                dst = drop_buffer.data();
            }
            render_samples(device, dst, n);
            if (out) out += size_t(n) * 2;
            frames -= n;
        }
    }

    // Deletes the OpenAL buffers and closes the decoder. The voices must be retired first, since a
    // buffer attached to a source cannot be deleted. The names are zeroed, so a second call does
    // nothing.
    void free_sound_data(Sound::Data& d)
    {
        if (d.buffer) alDeleteBuffers(1, &d.buffer);
        d.buffer = 0;
        // The buffers are generated together, so the first name tells whether there are any.
        if (d.stream && d.stream_buffers[0]) alDeleteBuffers(kStreamBuffers, d.stream_buffers);
        std::fill(d.stream_buffers, d.stream_buffers + kStreamBuffers, 0u);
        d.free_buffers.clear();
        d.decoder.reset();
    }

    // Call this without holding the lock: the feeder needs the lock to wake and leave, so joining
    // with it held would wait for ever. Does nothing if no feeder runs.
    void stop_feeder()
    {
        if (!feeder.joinable()) return;
        {
            std::lock_guard<std::recursive_mutex> g(lock);
            // Set under the lock so that the change cannot fall between the feeder's check and its
            // wait.
            feeder_stop = true;
        }
        feeder_wake.notify_all();
        feeder.join();
        // Reset so that the next Init can start a new feeder.
        feeder_stop = false;
    }
};

System::System() : impl_(std::make_unique<Impl>()) {}
System::~System() = default;

// The caller owns the new system and ends it with Release. It makes no sound until Init.
int System::Create(System** out)
{
    if (!out) return SOUND_ERR_INVALID_PARAM;
    *out = new System;
    return SOUND_OK;
}

// Closes the system and deletes it along with every sound not yet released, so all Sound pointers
// from it are invalid afterwards.
int System::Release()
{
    // First, because it joins the feeder, which uses impl_, and frees the OpenAL objects while
    // their context still exists.
    Close();
    {
        // The inner scope lets go of the lock before the delete, as a mutex must not be destroyed
        // while it is held.
        std::lock_guard<std::recursive_mutex> g(impl_->lock);
        for (Sound* s : impl_->sounds) delete s;
        impl_->sounds.clear();
    }
    delete this;
    return SOUND_OK;
}

int System::GetVersion(uint32_t* version) const
{
    if (!version) return SOUND_ERR_INVALID_PARAM;
    *version = SOUND_VERSION;
    return SOUND_OK;
}

int System::SetHardwareChannels(int min_2d, int max_2d, int min_3d, int max_3d)
{
    std::lock_guard<std::recursive_mutex> g(impl_->lock);
    if (min_2d < 0 || max_2d < 0 || min_3d < 0 || max_3d < 0) return SOUND_ERR_INVALID_PARAM;
    impl_->hardware[0] = min_2d;
    impl_->hardware[1] = max_2d;
    impl_->hardware[2] = min_3d;
    impl_->hardware[3] = max_3d;
    return SOUND_OK;
}

int System::GetHardwareChannels(int* min_2d, int* max_2d, int* min_3d, int* max_3d) const
{
    std::lock_guard<std::recursive_mutex> g(impl_->lock);
    if (min_2d) *min_2d = impl_->hardware[0];
    if (max_2d) *max_2d = impl_->hardware[1];
    if (min_3d) *min_3d = impl_->hardware[2];
    if (max_3d) *max_3d = impl_->hardware[3];
    return SOUND_OK;
}

int System::SetOutput(Output output)
{
    std::lock_guard<std::recursive_mutex> g(impl_->lock);
    // The output is chosen in Init, so it can only be changed before that or after Close.
    if (impl_->initialised) return SOUND_ERR_INVALID_PARAM;
    impl_->requested = output;
    return SOUND_OK;
}

int System::SetDeviceName(const char* name)
{
    std::lock_guard<std::recursive_mutex> g(impl_->lock);
    if (impl_->initialised) return SOUND_ERR_INVALID_PARAM;
    impl_->has_device_name = name != nullptr;
    impl_->device_name = name ? name : "";
    return SOUND_OK;
}

Output System::ActiveOutput() const
{
    std::lock_guard<std::recursive_mutex> g(impl_->lock);
    return impl_->active;
}

// Opens an output, makes the voices and applies settings stored beforehand. Failures leave no
// device or context open, so Init can be called again.
int System::Init(int max_channels, uint32_t, void*)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (m.initialised) return SOUND_ERR_INVALID_PARAM;
    // A voice index has to fit in the low byte of a handle.
    if (max_channels < 1 || max_channels > 255) return SOUND_ERR_INVALID_PARAM;

    const ALCint channels = max_channels;
    // Automatic goes on to the memory mix if no device opens, whereas Device reports the failure.
    if (m.requested == Output::Automatic || m.requested == Output::Device) {
        m.device = alcOpenDevice(m.has_device_name ? m.device_name.c_str() : nullptr);
        if (m.device) {
            // Asks for enough sources of both kinds, since any voice may get a mono or a stereo
            // sound.
            const ALCint attrs[] = {ALC_MONO_SOURCES, channels, ALC_STEREO_SOURCES, channels, 0};
            m.context = alcCreateContext(m.device, attrs);
            if (!m.context) {
                alcCloseDevice(m.device);
                m.device = nullptr;
            }
        }
        if (m.device) {
            m.active = Output::Device;
            ALCint rate = 0;
            alcGetIntegerv(m.device, ALC_FREQUENCY, 1, &rate);
            m.rate = rate > 0 ? rate : kLoopbackRate;
        } else if (m.requested == Output::Device) {
            return SOUND_ERR_OUTPUT;
        }
    }
    if (!m.device) {
        // No device: mix into memory.
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return SOUND_ERR_OUTPUT;
        auto open_loopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        m.render_samples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (!open_loopback || !m.render_samples) return SOUND_ERR_OUTPUT;
        m.device = open_loopback(nullptr);
        if (!m.device) return SOUND_ERR_OUTPUT;
        // Stereo floats at a fixed rate; render relies on the two channels when it sizes and steps
        // through its output.
        const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                ALC_FREQUENCY,            kLoopbackRate,
                                ALC_HRTF_SOFT,            ALC_FALSE,
                                ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                                ALC_MONO_SOURCES,         channels,
                                ALC_STEREO_SOURCES,       channels,
                                0};
        m.context = alcCreateContext(m.device, attrs);
        if (!m.context) {
            alcCloseDevice(m.device);
            m.device = nullptr;
            return SOUND_ERR_OUTPUT;
        }
        m.rate = kLoopbackRate;
        // With Loopback the caller draws the mix through Render. Otherwise, also when Automatic
        // found no device, the output is Null and Update moves playback on by the clock.
        m.active = m.requested == Output::Loopback ? Output::Loopback : Output::Null;
    }
    alcMakeContextCurrent(m.context);
    // Clears an older error, which the check in the loop would otherwise take for its own.
    alGetError();
    m.voices.assign(size_t(max_channels), Voice{});
    // OpenAL may grant fewer sources than were asked for. The loop stops at the first refusal and
    // the voices left without a source are dropped from the end, so the pool may be smaller than
    // max_channels.
    for (Voice& v : m.voices) {
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            v.source = 0;
            break;
        }
    }
    while (!m.voices.empty() && m.voices.back().source == 0) m.voices.pop_back();
    if (m.voices.empty()) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m.context);
        alcCloseDevice(m.device);
        m.context = nullptr;
        m.device = nullptr;
        return SOUND_ERR_OUTPUT;
    }
    m.apply_settings();
    m.apply_listener();
    m.initialised = true;
    // Makes the first Update start counting from its own time, not from a time before a Close.
    m.clock_started = false;
    if (m.active == Output::Device) {
        // A real output plays on while the game thread is busy: feed streams beside it.
        m.feeder = std::thread([&m] {
            // The lock is held except during the wait, which releases it. A wake every 40 ms is
            // well inside the length of one stream buffer at usual rates, and waking early only
            // feeds sooner. The thread holds a reference to the Impl, so Close must join it before
            // the Impl goes.
            std::unique_lock<std::recursive_mutex> g(m.lock);
            while (!m.feeder_stop) {
                m.feeder_wake.wait_for(g, std::chrono::milliseconds(40));
                if (m.feeder_stop) break;
                m.make_current();
                m.feed_streams();
            }
        });
    }
    return SOUND_OK;
}

// May be called again or without Init, and then does nothing. Settings and sound objects survive
// it.
int System::Close()
{
    Impl& m = *impl_;
    // Has to come before the lock is taken; see stop_feeder.
    m.stop_feeder();
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (!m.initialised) return SOUND_OK;
    m.make_current();
    // Sources go before buffers, and both before the context that they belong to.
    for (Voice& v : m.voices) {
        if (v.in_use) m.retire(v);
        if (v.source) alDeleteSources(1, &v.source);
    }
    m.voices.clear();
    for (Sound* s : m.sounds) {
        m.free_sound_data(*s->data_);
        // The object stays until it is released, but its audio data is gone, so PlaySound refuses
        // it even after a new Init.
        s->data_->dead = true;
    }
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m.context);
    alcCloseDevice(m.device);
    m.context = nullptr;
    m.device = nullptr;
    m.render_samples = nullptr;
    m.initialised = false;
    return SOUND_OK;
}

int System::Set3DSettings(float doppler_scale, float distance_factor, float rolloff_scale)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (doppler_scale < 0.0f || distance_factor <= 0.0f || rolloff_scale < 0.0f)
        return SOUND_ERR_INVALID_PARAM;
    // Stored even before Init, which applies the values then.
    m.doppler = doppler_scale;
    m.distance_factor = distance_factor;
    m.rolloff = rolloff_scale;
    if (m.initialised) {
        m.make_current();
        m.apply_settings();
    }
    return SOUND_OK;
}

int System::Get3DSettings(float* doppler_scale, float* distance_factor, float* rolloff_scale) const
{
    std::lock_guard<std::recursive_mutex> g(impl_->lock);
    if (doppler_scale) *doppler_scale = impl_->doppler;
    if (distance_factor) *distance_factor = impl_->distance_factor;
    if (rolloff_scale) *rolloff_scale = impl_->rolloff;
    return SOUND_OK;
}

int System::Set3DListenerAttributes(int listener, const Vec3* position, const Vec3* velocity,
                                    const Vec3* forward, const Vec3* up)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    // There is one listener, number 0. A null pointer below leaves that part as it was.
    if (listener != 0) return SOUND_ERR_INVALID_PARAM;
    if (position) m.listener_position = *position;
    if (velocity) m.listener_velocity = *velocity;
    if (forward) m.listener_forward = *forward;
    if (up) m.listener_up = *up;
    if (m.initialised) {
        m.make_current();
        m.apply_listener();
    }
    return SOUND_OK;
}

int System::Get3DListenerAttributes(int listener, Vec3* position, Vec3* velocity, Vec3* forward,
                                    Vec3* up) const
{
    const Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (listener != 0) return SOUND_ERR_INVALID_PARAM;
    if (position) *position = m.listener_position;
    if (velocity) *velocity = m.listener_velocity;
    if (forward) *forward = m.listener_forward;
    if (up) *up = m.listener_up;
    return SOUND_OK;
}

// name_or_data is a path, or the file's bytes when SOUND_OPEN_MEMORY is set. On failure *out is
// null.
int System::CreateSound(const void* name_or_data, uint32_t mode, const SoundCreateInfo* info,
                        Sound** out)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (!out || !name_or_data) return SOUND_ERR_INVALID_PARAM;
    *out = nullptr;
    if (!m.initialised) return SOUND_ERR_NOT_READY;
    // Tested before the memory flag, so with both set the pointer is taken as a path.
    if (mode & SOUND_STREAM)
        return CreateStream(static_cast<const char*>(name_or_data), mode, info, out);
    DecodedSample sample;
    int r;
    if (mode & SOUND_OPEN_MEMORY) {
        // Memory carries no length of its own, so the caller has to give one.
        if (!info || info->length == 0) return SOUND_ERR_INVALID_PARAM;
        r = decode_sample(name_or_data, info->length, sample);
    } else {
        r = decode_sample_file(static_cast<const char*>(name_or_data), sample);
    }
    if (r != SOUND_OK) return r;
    // The flag has done its work here, and CreateSoundFromSample rejects a mode that still has it.
    return CreateSoundFromSample(std::move(sample), mode & ~SOUND_OPEN_MEMORY, out);
}

int System::CreateSoundFromSample(DecodedSample sample, uint32_t mode, Sound** out)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (!out) return SOUND_ERR_INVALID_PARAM;
    *out = nullptr;
    if (!m.initialised) return SOUND_ERR_NOT_READY;
    // `frames` holds single values, two per frame in stereo, so an odd count there would end in
    // half a frame.
    if ((sample.channels != 1 && sample.channels != 2) || sample.rate <= 0 ||
        sample.frames.size() % size_t(sample.channels) != 0 || (mode & (SOUND_STREAM | SOUND_OPEN_MEMORY)))
        return SOUND_ERR_INVALID_PARAM;
    if (sample.frames.size() * sizeof(int16_t) > SOUND_MAX_SAMPLE_BYTES) return SOUND_ERR_TOO_LARGE;
    // OpenAL places only mono buffers in space; a stereo one would ignore its position.
    if (mode & SOUND_3D) downmix_to_mono(sample);
    m.make_current();
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return SOUND_ERR_MEMORY;
    alBufferData(buffer, sample.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 sample.frames.data(), ALsizei(sample.frames.size() * sizeof(int16_t)), sample.rate);
    // The sound object does not exist yet, so the buffer has to be freed here by hand.
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return SOUND_ERR_MEMORY;
    }
    Sound* s = new Sound;
    s->system_ = this;
    s->data_ = std::make_unique<Sound::Data>();
    Sound::Data& d = *s->data_;
    d.mode = mode & ~(SOUND_OPEN_MEMORY);
    // A mode that names neither kind becomes 2-D, and one that says nothing about looping plays
    // once.
    if (!(d.mode & (SOUND_2D | SOUND_3D))) d.mode |= SOUND_2D;
    if (!(d.mode & (SOUND_LOOP_OFF | SOUND_LOOP_NORMAL))) d.mode |= SOUND_LOOP_OFF;
    d.channels = sample.channels;
    d.rate = sample.rate;
    d.cut = sample.cut;
    // 44100 stereo values are 22050 frames, at 44100 Hz 500 ms. The product needs 64 bits: a mono
    // sample at the size limit has over 33 million frames, which times 1000 passes 32 bits.
    d.length_ms = uint32_t(uint64_t(sample.frames.size() / size_t(sample.channels)) * 1000u /
                           uint64_t(sample.rate));
    d.buffer = buffer;
    m.sounds.insert(s);
    *out = s;
    return SOUND_OK;
}

// Opens the file and reserves its buffers; decoding for playback starts with PlaySound. The create
// info is not used.
int System::CreateStream(const char* path, uint32_t mode, const SoundCreateInfo*, Sound** out)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (!out || !path) return SOUND_ERR_INVALID_PARAM;
    *out = nullptr;
    if (!m.initialised) return SOUND_ERR_NOT_READY;
    std::unique_ptr<StreamDecoder> decoder;
    const int r = open_stream(path, decoder);
    if (r != SOUND_OK) return r;
    m.make_current();
    alGetError();
    Sound* s = new Sound;
    s->system_ = this;
    s->data_ = std::make_unique<Sound::Data>();
    Sound::Data& d = *s->data_;
    alGenBuffers(kStreamBuffers, d.stream_buffers);
    if (alGetError() != AL_NO_ERROR) {
        // Deleting is enough here: no buffers were generated, the sound is not in the set yet, and
        // the decoder is still held by the local pointer.
        delete s;
        return SOUND_ERR_MEMORY;
    }
    d.stream = true;
    d.mode = (mode & ~SOUND_OPEN_MEMORY) | SOUND_STREAM;
    if (!(d.mode & (SOUND_2D | SOUND_3D))) d.mode |= SOUND_2D;
    if (!(d.mode & (SOUND_LOOP_OFF | SOUND_LOOP_NORMAL))) d.mode |= SOUND_LOOP_OFF;
    d.channels = decoder->channels();
    d.rate = decoder->rate();
    d.cut = decoder->cut();
    d.decoder = std::move(decoder);
    d.free_buffers.assign(d.stream_buffers, d.stream_buffers + kStreamBuffers);
    m.sounds.insert(s);
    *out = s;
    return SOUND_OK;
}

// Starts a play on a free voice, or on the one that started longest ago if all are busy. The
// handle goes to `out` if wanted. A play begun paused can be placed and set before it is heard.
int System::PlaySound(Sound* sound, bool paused, Channel* out)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (out) *out = SOUND_NO_CHANNEL;
    if (!m.initialised) return SOUND_ERR_NOT_READY;
    // The set is searched first, so a pointer to a released sound is turned away without being
    // read.
    if (!sound || !m.sounds.count(sound) || sound->data_->dead) return SOUND_ERR_INVALID_HANDLE;
    m.make_current();
    Sound::Data& d = *sound->data_;
    if (d.stream) {
        // A stream plays once at a time: a new play starts it again from the top.
        for (Voice& v : m.voices)
            if (v.in_use && v.sound == sound) m.retire(v);
        // Comes after the old play is retired, which returned the stream's buffers, so the new one
        // starts with an empty queue at the top of the file.
        if (!d.decoder->rewind()) return SOUND_ERR_FORMAT;
        d.eof = false;
    }
    int chosen = -1;
    for (size_t i = 0; i < m.voices.size(); ++i) {
        // The refresh also gives back voices whose play has ended, so an idle one is found before
        // a playing one is taken.
        if (!m.refresh(m.voices[i])) {
            chosen = int(i);
            break;
        }
    }
    // Every voice is playing, so the lowest order is the oldest play. Retiring it makes its handle
    // stale, and its owner gets SOUND_ERR_INVALID_HANDLE from then on.
    if (chosen < 0) {
        uint64_t oldest = UINT64_MAX;
        for (size_t i = 0; i < m.voices.size(); ++i)
            if (m.voices[i].order < oldest) {
                oldest = m.voices[i].order;
                chosen = int(i);
            }
        m.retire(m.voices[size_t(chosen)]);
    }
    Voice& v = m.voices[size_t(chosen)];
    v.in_use = true;
    v.paused = paused;
    v.sound = sound;
    v.loop = (d.mode & SOUND_LOOP_NORMAL) != 0;
    v.order = ++m.play_order;
    // A voice is used again and again, so nothing of the last play may remain.
    v.volume = 1.0f;
    v.pan = 0.0f;
    v.position = Vec3{};
    v.velocity = Vec3{};
    alSourcef(v.source, AL_PITCH, 1.0f);
    if (d.stream) {
        alSourcei(v.source, AL_BUFFER, 0);
        // A stream loops by rewinding its decoder in feed. OpenAL's own looping would repeat the
        // queue and never report a buffer as played.
        alSourcei(v.source, AL_LOOPING, AL_FALSE);
    } else {
        alSourcei(v.source, AL_BUFFER, ALint(d.buffer));
        alSourcei(v.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    }
    // Before the start, so that the first moments already have the right place and level.
    m.apply(v);
    if (d.stream) {
        m.feed(v);   // queues the first buffers and starts it unless paused
    } else if (!paused) {
        alSourcePlay(v.source);
    }
    if (out) *out = Impl::handle_of(chosen, v);
    return SOUND_OK;
}

// Call this regularly. It retires ended plays, feeds streams and, on the Null output, mixes and
// drops as much sound as the clock says has passed.
int System::Update()
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (!m.initialised) return SOUND_ERR_NOT_READY;
    m.make_current();
    if (m.active == Output::Null) {
        const uint64_t now = m.clock();
        if (!m.clock_started) {
            m.clock_started = true;
            m.last_clock = now;
        }
        // A clock that steps back counts as no time, where the unsigned difference would be huge.
        uint64_t ms = now > m.last_clock ? now - m.last_clock : 0;
        m.last_clock = now;
        ms = std::min<uint64_t>(ms, 1000);   // a long stall is not caught up
        // Whole frames only: 16 ms at 44100 Hz gives 705.
        const int frames = int(ms * uint64_t(m.rate) / 1000u);
        if (frames > 0) m.render(nullptr, frames);
    }
    for (Voice& v : m.voices) m.refresh(v);
    return SOUND_OK;
}

// Fills out with interleaved stereo floats, two per frame, so it needs room for frames * 2. Null
// moves playback on without keeping the mix.
int System::Render(float* out, int frames)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (!m.initialised) return SOUND_ERR_NOT_READY;
    if (!m.render_samples || frames < 0) return SOUND_ERR_INVALID_PARAM;
    m.make_current();
    m.render(out, frames);
    return SOUND_OK;
}

int System::SampleRate() const
{
    std::lock_guard<std::recursive_mutex> g(impl_->lock);
    return impl_->rate;
}

void System::SetClock(std::function<uint64_t()> clock_ms)
{
    std::lock_guard<std::recursive_mutex> g(impl_->lock);
    impl_->clock = clock_ms ? std::move(clock_ms) : std::function<uint64_t()>(steady_ms);
    // Times from two clocks cannot be compared, so the next Update starts the count afresh.
    impl_->clock_started = false;
}

int System::LiveSoundCount() const
{
    std::lock_guard<std::recursive_mutex> g(impl_->lock);
    return int(impl_->sounds.size());
}

// Counts paused plays as well. Ended ones are retired on the way, which a const method can do
// because the voices lie behind impl_.
int System::PlayingChannelCount() const
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    m.make_current();
    int n = 0;
    for (Voice& v : m.voices)
        if (m.refresh(v)) ++n;
    return n;
}

int System::ChannelStop(Channel c)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    Voice* v = m.live(c);
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    m.retire(*v);
    return SOUND_OK;
}

int System::ChannelSetPaused(Channel c, bool paused)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    Voice* v = m.live(c);
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    // The flag has to follow the source: feed would restart a paused stream without it, and
    // refresh would retire a sample that was not started yet.
    v->paused = paused;
    if (paused) alSourcePause(v->source);
    else alSourcePlay(v->source);
    return SOUND_OK;
}

int System::ChannelSetVolume(Channel c, float volume)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    Voice* v = m.live(c);
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    if (!(volume >= 0.0f)) volume = 0.0f;   // also NaN
    // Volume is brought into 0 to 1, unlike pan, where a value out of range is an error.
    v->volume = std::min(volume, 1.0f);
    alSourcef(v->source, AL_GAIN, v->volume);
    return SOUND_OK;
}

int System::ChannelGetVolume(Channel c, float* volume) const
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    Voice* v = m.live(c);
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    if (volume) *volume = v->volume;
    return SOUND_OK;
}

int System::ChannelSetPan(Channel c, float pan)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    Voice* v = m.live(c);
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    if (v->sound->data_->mode & SOUND_3D) return SOUND_ERR_NEEDS_2D;
    // Written so that NaN, which fails both comparisons, is refused too.
    if (!(pan >= -1.0f && pan <= 1.0f)) return SOUND_ERR_INVALID_PARAM;
    v->pan = pan;
    m.apply(*v);
    return SOUND_OK;
}

int System::ChannelGetPan(Channel c, float* pan) const
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    Voice* v = m.live(c);
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    if (pan) *pan = v->pan;
    return SOUND_OK;
}

// Moves a 3-D play. A null pointer keeps the present position or velocity.
int System::ChannelSet3DAttributes(Channel c, const Vec3* position, const Vec3* velocity)
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    Voice* v = m.live(c);
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    if (!(v->sound->data_->mode & SOUND_3D)) return SOUND_ERR_NEEDS_3D;
    if (position) v->position = *position;
    if (velocity) v->velocity = *velocity;
    m.apply(*v);
    return SOUND_OK;
}

int System::ChannelGet3DAttributes(Channel c, Vec3* position, Vec3* velocity) const
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    Voice* v = m.live(c);
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    if (!(v->sound->data_->mode & SOUND_3D)) return SOUND_ERR_NEEDS_3D;
    if (position) *position = v->position;
    if (velocity) *velocity = v->velocity;
    return SOUND_OK;
}

// A play that has ended gives SOUND_ERR_INVALID_HANDLE with *playing false, so success always
// comes with true. Paused plays count as playing.
int System::ChannelIsPlaying(Channel c, bool* playing) const
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (playing) *playing = false;
    Voice* v = m.live(c);
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    if (playing) *playing = true;
    return SOUND_OK;
}

int System::ChannelGetSound(Channel c, Sound** sound) const
{
    Impl& m = *impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (sound) *sound = nullptr;
    Voice* v = m.live(c);
    if (!v) return SOUND_ERR_INVALID_HANDLE;
    if (sound) *sound = v->sound;
    return SOUND_OK;
}

// --- Sound -------------------------------------------------------------------------

int Sound::GetMode(uint32_t* mode) const
{
    std::lock_guard<std::recursive_mutex> g(system_->impl_->lock);
    if (!mode) return SOUND_ERR_INVALID_PARAM;
    *mode = data_->mode;
    return SOUND_OK;
}

// Changes only the loop bits; 2-D, 3-D and stream are fixed at creation. Both bits together mean
// looping and neither means play once. Plays already under way keep their setting.
int Sound::SetMode(uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> g(system_->impl_->lock);
    const uint32_t loop_bits = SOUND_LOOP_OFF | SOUND_LOOP_NORMAL;
    uint32_t loop = mode & loop_bits;
    if (loop == loop_bits) loop = SOUND_LOOP_NORMAL;
    if (loop == 0) loop = SOUND_LOOP_OFF;
    data_->mode = (data_->mode & ~loop_bits) | loop;
    return SOUND_OK;
}

int Sound::Get3DMinMaxDistance(float* min_distance, float* max_distance) const
{
    std::lock_guard<std::recursive_mutex> g(system_->impl_->lock);
    if (min_distance) *min_distance = data_->min_distance;
    if (max_distance) *max_distance = data_->max_distance;
    return SOUND_OK;
}

int Sound::Set3DMinMaxDistance(float min_distance, float max_distance)
{
    System::Impl& m = *system_->impl_;
    std::lock_guard<std::recursive_mutex> g(m.lock);
    if (!(data_->mode & SOUND_3D)) return SOUND_ERR_NEEDS_3D;
    // NaN is refused as well. A minimum above the maximum is let through, and apply deals with it.
    if (!(min_distance >= 0.0f) || !(max_distance >= 0.0f)) return SOUND_ERR_INVALID_PARAM;
    data_->min_distance = min_distance;
    data_->max_distance = max_distance;
    if (m.initialised) {
        m.make_current();
        // The distances belong to the sound, so each voice playing it has to be updated.
        for (Voice& v : m.voices)
            if (v.in_use && v.sound == this) m.apply(v);
    }
    return SOUND_OK;
}

int Sound::GetLengthMs(uint32_t* ms) const
{
    std::lock_guard<std::recursive_mutex> g(system_->impl_->lock);
    if (!ms) return SOUND_ERR_INVALID_PARAM;
    *ms = data_->length_ms;
    return SOUND_OK;
}

bool Sound::IsCut() const { return data_->cut; }

// Stops every play of this sound and deletes it. The system must still exist, as its lock and
// voices are used here.
int Sound::Release()
{
    System::Impl& m = *system_->impl_;
    {
        std::lock_guard<std::recursive_mutex> g(m.lock);
        if (!m.sounds.count(this)) return SOUND_ERR_INVALID_HANDLE;
        // Otherwise Close has already freed the audio data, and there is no context left to delete
        // it in.
        if (m.initialised) {
            m.make_current();
            for (Voice& v : m.voices)
                if (v.in_use && v.sound == this) m.retire(v);
            m.free_sound_data(*data_);
        }
        m.sounds.erase(this);
    }
    delete this;
    return SOUND_OK;
}

}  // namespace hostsound
