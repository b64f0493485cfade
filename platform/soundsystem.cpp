/*
 * Plays the game's sounds through the hostsound layer: one SoundSystem wraps the layer's System,
 * and the SoundClip objects it makes each hold one Sound. Samples are decoded from an open
 * archive, while clips with the stream flag are opened as files. Play starts a clip and stores its
 * channel, on which the volume, pan, position and velocity calls then act; loop mode and distances
 * belong to the Sound instead. Setup and teardown failures throw SoundSystemError, whereas a clip
 * that fails to load gives null and a notice. Clips keep a raw pointer to the System, so they must
 * not be used after sound_system_destroy.
 */
#include "platform/soundsystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/win/files.h"
#include "platform/notices.h"
#include "platform/resource.h"
#include "platform/settings.h"

using namespace hostsound;

SoundSystem* g_sound_system = nullptr;
// Read only in the SoundSystem constructor, so it must be set before sound_system_create; a later
// change has no effect on the running system.
int opt_no_hw_sound = 0;

namespace {

Vec3 to_vec3(const Vector4& v)
{
    return Vec3{v.x, v.y, v.z};
}

// The fifth archive of the running set holds every sound sample.
int sound_archive()
{
    return archive_handles[4];
}

void check(int result)
{
    if (result != SOUND_OK) throw SoundSystemError();
}

// A sound file that is missing or damaged, said once: `what` names it
// ("Sound KLAXXON.WAV", "Music /path/MAIN_THEME.MP3").
void sound_file_notice(const std::string& what, const std::string& fault)
{
    // The fault is in the shown text but not in the key. For a missing KLAXXON.WAV the text is
    // "Sound KLAXXON.WAV is missing" and the key "sound Sound KLAXXON.WAV", so a different fault
    // of the same file shares that key.
    const std::string text = what + " " + fault;
    notice_once(("sound " + what).c_str(), text.c_str());
}

// What a failed or damaged load says of the file.
void tell_load(const std::string& what, int result, const Sound* sound)
{
    if (result == SOUND_ERR_FILE_NOT_FOUND) sound_file_notice(what, "is missing");
    else if (result != SOUND_OK) sound_file_notice(what, std::string("cannot be read: ") + sound_error_text(result));
    else if (sound && sound->IsCut())
        sound_file_notice(what, "is damaged: the file ends before the length its header gives (the part there plays)");
}

}  // namespace

// --- SoundSystem ---------------------------------------------------------------------

SoundSystem::SoundSystem()
{
    check(System::Create(&system));
    uint32_t version = 0;
    int r = system->GetVersion(&version);
    // A constructor that throws never gets its destructor run, so each failure from here on
    // releases the System by hand before throwing.
    if (r != SOUND_OK || version < 0x40205) {
        system->Release();
        system = nullptr;
        throw SoundSystemError();
    }
    // "-x": everything mixed in software.
    if (opt_no_hw_sound)
        r = system->SetHardwareChannels(0, 0, 0, 0);
    else
        r = system->SetHardwareChannels(32, 64, 32, 64);
    // Each step runs only if the one before succeeded, so r ends as the first error and one test
    // below covers the whole chain.
    if (r == SOUND_OK) r = system->Init(100, 0, nullptr);
    if (r == SOUND_OK) r = system->Set3DSettings(1.0f, 1.0f, 1.0f);
    if (r != SOUND_OK) {
        system->Release();
        system = nullptr;
        throw SoundSystemError();
    }
    // The Null output is no error here: the object stays usable, and callers can load and play
    // clips as usual.
    if (system->ActiveOutput() == Output::Null)
        notice_once("sound device", "No sound device could be opened: the game runs without sound");
}

// Throws on failure, hence noexcept(false). Both results are collected before either is checked,
// so a failed Close cannot keep Release from running.
SoundSystem::~SoundSystem() noexcept(false)
{
    if (!system) return;
    const int closed = system->Close();
    const int released = system->Release();
    system = nullptr;
    check(closed);
    check(released);
}

// The caller owns the returned clip and must delete it. Null means no name was given or the load
// failed.
SoundClip* SoundSystem::CreateSound(const char* name, int flags)
{
    if (!name) return nullptr;
    Sound* sound = nullptr;
    if (flags & SOUND_CLIP_STREAM) {
        std::string path = files_resolve(name);
        // An unresolved name is tried as given, so the load itself reports the failure and the
        // notice still has a path to show.
        if (path.empty()) path = name;
        const int r = system->CreateStream(path.c_str(), SOUND_MODE_STREAM, nullptr, &sound);
        tell_load("Music " + path, r, sound);
        if (r != SOUND_OK) return nullptr;
    } else {
        ResMember* member = ResFindMember(sound_archive(), name);
        if (!member) {
            sound_file_notice(std::string("Sound ") + name, "is missing from the sound archive");
            return nullptr;
        }
        // A member that cannot be read is said by the archives.
        const unsigned char* bytes = ResReadMember(sound_archive(), member);
        if (!bytes) return nullptr;
        const std::string what = std::string("Sound ") + name;
        // Must come before the cast to unsigned below: a size of -1 would turn into a length of
        // 4294967295.
        if (member->size <= 0) {
            sound_file_notice(what, "is empty");
            return nullptr;
        }
        SoundCreateInfo info;
        info.size = 72;
        info.length = uint32_t(member->size);
        // The layer decodes the bytes before it returns; the shared read
        // buffer may then be reused.
        const uint32_t mode = (flags & SOUND_CLIP_3D) ? SOUND_MODE_SAMPLE_3D : SOUND_MODE_SAMPLE_2D;
        const int r = system->CreateSound(bytes, mode, &info, &sound);
        tell_load(what, r, sound);
        if (r != SOUND_OK) return nullptr;
    }
    SoundClip* clip = new SoundClip(system, sound);
    clip->stream = (flags & SOUND_CLIP_STREAM) ? 1 : 0;
    // strncpy writes no terminator when the name fills the limit, so the next line adds one.
    // full_name keeps the uncut name.
    std::strncpy(clip->name, name, SOUND_CLIP_NAME_MAX);
    clip->name[SOUND_CLIP_NAME_MAX] = '\0';
    clip->full_name = name;
    return clip;
}

void SoundSystem::Update()
{
    system->Update();
}

int SoundSystem::SetListenerPosition(const Vector4& p)
{
    const Vec3 pos = to_vec3(p);
    last_result = system->Set3DListenerAttributes(0, &pos, nullptr, nullptr, nullptr);
    return last_result;
}

int SoundSystem::SetListenerOrientation(const Vector4& forward, const Vector4& up)
{
    const Vec3 f = to_vec3(forward), u = to_vec3(up);
    last_result = system->Set3DListenerAttributes(0, nullptr, nullptr, &f, &u);
    return last_result;
}

// The layer sets all three factors together, so the other two are read first and written back. If
// the read fails nothing is written, and last_result keeps the read's error.
int SoundSystem::SetDopplerScale(float scale)
{
    float doppler = 0.0f, distance = 0.0f, rolloff = 0.0f;
    last_result = system->Get3DSettings(&doppler, &distance, &rolloff);
    if (last_result == SOUND_OK) last_result = system->Set3DSettings(scale, distance, rolloff);
    return last_result;
}

int SoundSystem::SetRolloffScale(float scale)
{
    float doppler = 0.0f, distance = 0.0f, rolloff = 0.0f;
    last_result = system->Get3DSettings(&doppler, &distance, &rolloff);
    if (last_result == SOUND_OK) last_result = system->Set3DSettings(doppler, distance, scale);
    return last_result;
}

int SoundSystem::GetListenerPosition(Vector4* p)
{
    Vec3 pos;
    last_result = system->Get3DListenerAttributes(0, &pos, nullptr, nullptr, nullptr);
    if (p) *p = Vector4(pos.x, pos.y, pos.z);
    return last_result;
}

int SoundSystem::GetListenerOrientation(Vector4* forward, Vector4* up)
{
    Vec3 f, u;
    last_result = system->Get3DListenerAttributes(0, nullptr, nullptr, &f, &u);
    if (forward) *forward = Vector4(f.x, f.y, f.z);
    if (up) *up = Vector4(u.x, u.y, u.z);
    return last_result;
}

// A second call keeps the existing object. If the constructor throws, the pointer stays null and
// the exception reaches the caller.
void sound_system_create()
{
    if (!g_sound_system) g_sound_system = new SoundSystem;
}

void sound_system_destroy()
{
    delete g_sound_system;
    g_sound_system = nullptr;
}

// --- SoundClip ---------------------------------------------------------------------

SoundClip::SoundClip(hostsound::System* sys, hostsound::Sound* snd) : sound(snd), system(sys)
{
    // Clips loop unless a play says otherwise.
    uint32_t mode = 0;
    // The current mode is read first so that the loop flag is added without losing the flags the
    // sound was created with.
    sound->GetMode(&mode);
    sound->SetMode(mode | SOUND_LOOP_NORMAL);
}

SoundClip::~SoundClip()
{
    const int r = sound->Release();
    // A failed release is reported; the game goes on to its orderly end.
    if (r != SOUND_OK) std::printf("FMOD error! (%d) %s\n", r, sound_error_text(r));
}

// The opposite loop flag is cleared so the two are never set together, and the mode is set before
// the sound starts. A replay overwrites channel, so later channel calls reach only the newest
// play.
int SoundClip::Play(bool loop)
{
    uint32_t mode = 0;
    sound->GetMode(&mode);
    if (loop)
        mode = (mode & ~SOUND_LOOP_OFF) | SOUND_LOOP_NORMAL;
    else
        mode = (mode & ~SOUND_LOOP_NORMAL) | SOUND_LOOP_OFF;
    sound->SetMode(mode);
    last_result = system->PlaySound(sound, false, &channel);
    return last_result;
}

void SoundClip::Stop()
{
    system->ChannelStop(channel);
}

void SoundClip::SetVolume(float v)
{
    // The setting is read at each call, so a changed volume is heard only after the next
    // SetVolume. It counts in tenths: v 0.5 with setting 7 gives 0.35, and 10 leaves v as it is.
    // An absent setting reads as 0, which is silence.
    const int setting = game_settings().SettingGetInt(stream ? "MusicVolume" : "SoundFXVolume");
    last_result = system->ChannelSetVolume(channel, float(double(v) * setting * 0.1));
}

void SoundClip::SetPan(float p)
{
    last_result = system->ChannelSetPan(channel, p);
}

float SoundClip::GetPan()
{
    float p = 0.0f;
    system->ChannelGetPan(channel, &p);
    return p;
}

// Minimum and maximum are set as a pair, so the current maximum is read and passed back. This acts
// on the sound, not the channel, and needs no earlier Play.
void SoundClip::SetMinDistance(float d)
{
    float mn = 0.0f, mx = 0.0f;
    sound->Get3DMinMaxDistance(&mn, &mx);
    sound->Set3DMinMaxDistance(d, mx);
}

void SoundClip::SetMaxDistance(float d)
{
    float mn = 0.0f, mx = 0.0f;
    sound->Get3DMinMaxDistance(&mn, &mx);
    sound->Set3DMinMaxDistance(mn, d);
}

float SoundClip::GetMinDistance()
{
    float mn = 0.0f, mx = 0.0f;
    sound->Get3DMinMaxDistance(&mn, &mx);
    return mn;
}

float SoundClip::GetMaxDistance()
{
    float mn = 0.0f, mx = 0.0f;
    sound->Get3DMinMaxDistance(&mn, &mx);
    return mx;
}

// Position and velocity are written together; the velocity is read first so that moving the sound
// does not reset it. SetVelocity does the reverse.
void SoundClip::SetPosition(const Vector4& p)
{
    Vec3 pos, vel;
    system->ChannelGet3DAttributes(channel, &pos, &vel);
    pos = to_vec3(p);
    system->ChannelSet3DAttributes(channel, &pos, &vel);
}

void SoundClip::SetVelocity(const Vector4& v)
{
    Vec3 pos, vel;
    system->ChannelGet3DAttributes(channel, &pos, &vel);
    vel = to_vec3(v);
    system->ChannelSet3DAttributes(channel, &pos, &vel);
}

Vector4 SoundClip::GetPosition()
{
    Vec3 pos;
    system->ChannelGet3DAttributes(channel, &pos, nullptr);
    return Vector4(pos.x, pos.y, pos.z);
}

Vector4 SoundClip::GetVelocity()
{
    Vec3 vel;
    system->ChannelGet3DAttributes(channel, nullptr, &vel);
    return Vector4(vel.x, vel.y, vel.z);
}

bool SoundClip::IsPlaying()
{
    // Starts as false, so a query that fails without writing a result counts as not playing.
    bool playing = false;
    system->ChannelIsPlaying(channel, &playing);
    return playing;
}
