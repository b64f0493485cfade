/*
 * Plays the game's sounds through one SoundManager holding a fixed set of entries and a cache of
 * clips. A play call picks an entry, gets the clip by name and attaches it; from then on
 * SoundManager::Update follows it each frame, moving it with its source or starting its follow-on.
 * Entries with the same sound name share one clip, so what one of them sets on it affects the
 * others. The listener stays at the origin and sources are placed relative to the camera. The
 * entry points do nothing to effects unless sound_init has made the manager and sound_fx_on is
 * set.
 */
#include "vxflight/sound/vxsound.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "engine/models/mesh.h"
#include "engine/models/model_instance.h"
#include "host/win/crand.h"
#include "platform/settings.h"
#include "platform/soundsystem.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/shell/mainloop.h"

SoundManager* sound_manager = nullptr;
bool sound_fx_on = false;
bool sound_music_on = false;
// Set from the player's object in sound_frame_update before the entries are updated; Update3D
// subtracts it from the source's velocity.
Vector4 sound_listener_velocity;

namespace {

// View states whose listener looks to the left, to the right, or backwards,
// up or down (the engine loops of the controlled object sit accordingly).
bool left_view(int v)
{
    return v == 2 || v == 8 || v == 14 || v == 26 || v == 30;
}

bool right_view(int v)
{
    return v == 3 || v == 9 || v == 15 || v == 21 || v == 27;
}

// Views in none of the three lists, such as 6, are the remaining case: Update3D then puts the
// loops behind the listener.
bool centred_view(int v)
{
    switch (v) {
    case 1: case 4: case 5: case 7: case 10: case 11: case 13: case 16: case 17: case 19:
    case 22: case 23: case 25: case 28: case 29:
        return true;
    default:
        return false;
    }
}

}  // namespace

// --- SoundChannel -------------------------------------------------------------------

void SoundChannel::Reset()
{
    // The clip is let go without being stopped, and index is left alone, because it names the
    // entry's fixed place in the array.
    clip = nullptr;
    loop = false;
    source = nullptr;
    state = 0;
    follow_on.clear();
    volume = 0.0f;
    pan = 0.0f;
}

void SoundChannel::SetVolume(float v)
{
    volume = v;
    // An entry with state 0 may still point to a clip that another entry is now playing, so the
    // value is only stored then. Attach applies it later.
    if (state == 1 && clip) clip->SetVolume(v);
}

void SoundChannel::SetPan(float p)
{
    pan = p;
    if (state == 1 && clip) clip->SetPan(p);
}

void SoundChannel::Stop()
{
    // State 0 frees the entry for PickEffectChannel. The clip pointer stays, and stopping the clip
    // silences other entries that share it.
    state = 0;
    if (clip) clip->Stop();
}

// Returns 1 when the clip is playing, else 0 with the entry free again. Volume, pan, loop and
// source have to be set beforehand, since they are applied from here.
int SoundChannel::Attach(SoundClip* c)
{
    clip = c;
    if (!c) {
        // Nothing to play: the entry stays free for the next sound.
        state = 0;
        return 0;
    }
    // These reach the clip's previous play while it still sounds.
    c->SetVolume(volume);
    c->SetPan(pan);
    Update3D();
    // Play answers 0 for success.
    if (c->Play(loop) == 0) {
        c->SetVolume(volume);
        c->SetPan(pan);
        // Placed at once, so that a distant sound does not start at the listener.
        Update3D();
        state = 1;
        return 1;
    }
    state = 0;
    clip = nullptr;
    return 0;
}

// More than a query: when the clip has ended, this call starts the follow-on or frees the entry.
// The follow-on's name is cleared before it is attached, so it plays once.
bool SoundChannel::IsPlaying()
{
    if (!clip) return false;
    if (clip->IsPlaying()) return true;
    if (follow_on.empty()) {
        state = 0;
        return false;
    }
    SoundClip* next = sound_manager ? sound_manager->GetSound(follow_on.c_str(), false) : nullptr;
    follow_on.clear();
    if (!next) {
        // A follow-on that cannot be loaded ends the entry.
        state = 0;
        clip = nullptr;
        return false;
    }
    next->SetVolume(volume);
    return Attach(next) != 0;
}

void SoundChannel::Update3D()
{
    if (!clip) return;
    // Without a source or a model both stay zero, which places the sound at the listener.
    Vector4 position(0.0f, 0.0f, 0.0f);
    Vector4 velocity(0.0f, 0.0f, 0.0f);
    ModelInstance* model = source ? dynamic_get_model(source) : nullptr;
    if (model) {
        if (index >= SOUND_ENTRY_ENGINE && index <= SOUND_ENTRY_RAIN && !external_view_on) {
            // The controlled object's own loops sit on its hull, seen from the cockpit.
            float h = 0.0f;
            // Half the hull's length along z: bounds of -30 and 50 give 40. Without a mesh it
            // stays 0 and the loop sits at the listener.
            if (const Mesh* mesh = model->GetMesh()) h = (mesh->boundsMax[2] - mesh->boundsMin[2]) * 0.5f;
            if (left_view(view_state)) {
                position.x = -h;
            } else if (right_view(view_state)) {
                position.x = h;
            } else if (!centred_view(view_state)) {
                position.z = -h;
            }
            if (player_object && dynamic_is_command_craft(player_object)) position.z *= 0.5f;
        } else {
            vec3d rel, view;
            vec3d_sub(&rel, &source->position, &render_origin);
            mat3f_transform(&view, &rel, &camera_transform.rotation);
            vec3d_add_to(&view, &camera_transform.position);
            position = Vector4(float(view.x), float(view.y), float(view.z));
            dynamic_engine_velocity(source, &velocity);
            // Relative to the listener, so a source flying alongside at the same velocity gets
            // zero and no Doppler shift.
            velocity.x -= sound_listener_velocity.x;
            velocity.y -= sound_listener_velocity.y;
            velocity.z -= sound_listener_velocity.z;
        }
    }
    clip->SetPosition(position);
    clip->SetVelocity(velocity);
}

// --- SoundManager -------------------------------------------------------------------

SoundManager::SoundManager()
{
    for (int i = 0; i < SOUND_ENTRY_COUNT; ++i) {
        entries[i].Reset();
        entries[i].index = i;
    }
    // Has to come before the Doppler call, which uses g_sound_system.
    sound_system_create();
    g_sound_system->SetDopplerScale(0.01f);
    music_scan_playlist();
}

SoundManager::~SoundManager()
{
    sound_fx_on = false;
    // The entries are stopped while their clips still exist; the manager owns the clips and
    // deletes them after that.
    for (SoundChannel& e : entries) e.Stop();
    for (SoundClip* c : clips) delete c;
    clips.clear();
}

// Names are compared without regard to case, so "GUN1.WAV" finds "gun1.wav". The first request
// decides whether a clip is 3D; later ones get it as it is. A failed load is not cached and is
// tried again on the next request.
SoundClip* SoundManager::GetSound(const char* name, bool three_d)
{
    if (!name) return nullptr;
    for (SoundClip* c : clips)
        if (strcasecmp(c->FullName().c_str(), name) == 0) return c;
    SoundClip* c = g_sound_system->CreateSound(name, three_d ? SOUND_CLIP_3D : 0);
    if (!c) return nullptr;
    if (three_d) {
        c->SetMinDistance(SOUND_MIN_DISTANCE);
        c->SetMaxDistance(SOUND_MAX_DISTANCE);
    }
    clips.push_back(c);
    return c;
}

// Entries below SOUND_FIRST_EFFECT are not handed out here. When the rest are busy the answer is
// -1 and PlayEffect drops the sound.
int SoundManager::PickEffectChannel()
{
    if (!sound_fx_on) return -1;
    for (int i = SOUND_FIRST_EFFECT; i < SOUND_ENTRY_COUNT; ++i)
        if (entries[i].state == 0) return i;
    return -1;
}

void SoundManager::PlayOnChannel(SoundChannel* entry, const char* name, dynamic* source,
                                 bool three_d, float min_distance, float max_distance)
{
    if (!entry || !name) return;
    SoundClip* clip = GetSound(name, three_d);
    // Set before Attach, whose Update3D call places the clip by it.
    entry->source = source;
    if (source && clip) {
        clip->SetMinDistance(min_distance);
        clip->SetMaxDistance(max_distance);
    }
    entry->Attach(clip);
}

void SoundManager::PlayEffect(const char* name, const char* follow_on, dynamic* source, float pan,
                              float volume, float loudness)
{
    const int i = PickEffectChannel();
    if (i < 0) return;
    SoundChannel& e = entries[i];
    e.SetVolume(volume);
    e.SetPan(pan);
    e.source = source;
    e.follow_on = follow_on ? follow_on : "";
    float min_distance = SOUND_MIN_DISTANCE, max_distance = SOUND_MAX_DISTANCE;
    const bool three_d = source != nullptr;
    if (three_d && loudness != 0.0f) {
        // Ten more in loudness carries ten times as far: 80 gives 10^2 = 100, 90 gives 1000. A
        // loudness of 0 keeps the default distances, and without a source it has no effect.
        max_distance = float(std::pow(10.0, (double(loudness) - 60.0) * 0.1));
        min_distance = 1.0f;
    }
    PlayOnChannel(&e, name, source, three_d, min_distance, max_distance);
}

void SoundManager::Update()
{
    sound_voice_update(this);
    for (int i = SOUND_ENTRY_ENGINE; i < SOUND_ENTRY_COUNT; ++i) {
        SoundChannel& e = entries[i];
        // IsPlaying comes first because it may switch to the follow-on; only an entry that still
        // sounds is moved.
        if (e.state == 1 && e.IsPlaying()) e.Update3D();
    }
}

// Has to be called before an object goes away, or Update3D would read it through the stale
// pointer. The sound itself plays on, at the listener's place.
void SoundManager::ForgetObject(dynamic* object)
{
    for (SoundChannel& e : entries)
        if (e.source == object) e.source = nullptr;
}

void SoundManager::StopAll()
{
    for (SoundChannel& e : entries)
        if (e.state == 1) e.Stop();
}

// --- entry points -------------------------------------------------------------------

void sound_init()
{
    sound_close();
    sound_fx_on = false;
    sound_music_on = false;
    sound_loops_reset();
    // sound_close keeps the manager when the effects were off, and it is then used again here.
    if (!sound_manager) sound_manager = new SoundManager;
    if (settings_music(game_settings())) sound_music_on = true;
    if (settings_sound_fx(game_settings()) && sound_manager) sound_fx_on = true;
}

void sound_close()
{
    if (!sound_manager) return;
    // Sounds and the voice queue are dealt with while the manager still exists. Its deletion
    // depends on sound_fx_on, so the flag is lowered last.
    if (sound_fx_on) sound_stop_all();
    music_delete_clip();
    if (sound_fx_on) {
        sound_voice_queue_free();
        delete sound_manager;
        sound_manager = nullptr;
    }
    sound_fx_on = false;
}

bool sound_manager_exists()
{
    return sound_manager != nullptr;
}

void sound_play(const char* name, const char* follow_on, dynamic* source, float pan, float volume,
                float loudness)
{
    if (!sound_fx_on || !sound_manager) return;
    sound_manager->PlayEffect(name, follow_on, source, pan, volume, loudness);
}

void sound_play_gun(dynamic* source)
{
    char name[16];
    // The remainder is 0 to 2, so one of gun1.wav, gun2.wav and gun3.wav is played.
    std::snprintf(name, sizeof name, "gun%d.wav", 1 + crt_rand() % 3);
    sound_play(name, nullptr, source, 0.0f, 1.0f, 0.0f);
}

void sound_play_turret(dynamic* source)
{
    sound_play("turret.wav", nullptr, source, 0.0f, 1.0f, 0.0f);
}

void sound_play_own_weapon(dynamic* source, const char* name)
{
    if (!sound_fx_on || !sound_manager) return;
    // One fixed entry is used without looking for a free one, so a new launch takes over from the
    // previous one.
    SoundChannel& e = sound_manager->entries[SOUND_ENTRY_OWN_WEAPON];
    e.loop = false;
    e.SetVolume(1.0f);
    sound_manager->PlayOnChannel(&e, name, source, true, SOUND_MIN_DISTANCE, SOUND_MAX_DISTANCE);
}

void sound_forget_object(dynamic* object)
{
    if (sound_manager) sound_manager->ForgetObject(object);
}

void sound_mute_channels()
{
    if (!sound_fx_on || !sound_manager) return;
    // Only the volume goes to zero: the entries keep state 1 and run on silently, unlike in
    // sound_stop_all.
    for (SoundChannel& e : sound_manager->entries)
        if (e.state == 1) e.SetVolume(0.0f);
    sound_loops_reset();
}

void sound_stop_all()
{
    sound_loops_reset();
    if (sound_fx_on && sound_manager) sound_manager->StopAll();
}

void sound_effects_on()
{
    // Raises the flag only; sounds stopped by sound_effects_off are not started again.
    if (sound_manager) sound_fx_on = true;
}

void sound_effects_off()
{
    // Has to precede the lowering of the flag, because sound_stop_all leaves the entries running
    // once it is off.
    sound_stop_all();
    sound_fx_on = false;
}

void sound_frame_update()
{
    // Ahead of the effects test, so music goes on with the effects switched off.
    music_update();
    if (!sound_fx_on || !sound_manager) return;
    dynamic_engine_velocity(player_object, &sound_listener_velocity);
    sound_manager->Update();
    // Update3D has already brought the sources into camera space, so the listener is fixed at the
    // origin, facing +z with +y up.
    g_sound_system->SetListenerPosition(Vector4(0.0f, 0.0f, 0.0f));
    g_sound_system->SetListenerOrientation(Vector4(0.0f, 0.0f, 1.0f), Vector4(0.0f, 1.0f, 0.0f));
    g_sound_system->Update();
}

// sound_init copies the answer into sound_fx_on; the play functions test that flag and not the
// setting.
bool settings_sound_fx(const SettingsFile& s)
{
    return s.SettingGetBool("SoundFX");
}

bool settings_music(const SettingsFile& s)
{
    return s.SettingGetBool("Music");
}

bool settings_bridge_comms_chatter(const SettingsFile& s)
{
    return s.SettingGetBool("BridgeCommsChatter");
}
