// The sound manager's fixed entries that do not come from one-off events:
// the bridge voice queue (entry 0), bridge chatter (entry 1), the controlled
// object's engine, breathing and thrust loops (entries 3 and 4), and the
// weather's wind and rain (entries 5 and 6).
#include <cstdio>
#include <new>

#include "host/win/crand.h"
#include "platform/settings.h"
#include "vxflight/dynamics/dyn_gen.h"
#include "vxflight/dynamics/dyn_update.h"
#include "vxflight/shell/mainloop.h"
#include "vxflight/shell/vxflight.h"
#include "vxflight/shell/vxmain.h"
#include "vxflight/sound/vxsound.h"
#include "vxflight/view/camera.h"
#include "vxflight/world/dyn_access.h"
#include "vxflight/world/dynamic.h"
#include "vxflight/world/region.h"

namespace {

// One queued voice; `name` is the caller's text, which lives for the run.
struct VoiceQueueEntry {
    VoiceQueueEntry* next = nullptr;
    const char* name = nullptr;
    int32_t expiry = 0;   // the last game minute in which the voice may still start
};

VoiceQueueEntry* voice_queue = nullptr;

const char* const kChatter[4] = {"SHIP_CHATTER1.WAV", "SHIP_CHATTER2.WAV", "SHIP_CHATTER3.WAV",
                                 "SHIP_CHATTER4.WAV"};

constexpr float kVoiceVolume = 0.955f;
constexpr float kChatterVolume = 0.755f;

// What the loops of the last call were made for; -1 makes the next call
// start them afresh.
struct LoopMemory {
    int32_t air = -1, kind = -1, slot = -1, planet = -1;
};
LoopMemory loop_memory;

void pop_voice()
{
    VoiceQueueEntry* head = voice_queue;
    voice_queue = head->next;
    delete head;
}

void voice_step(SoundManager* m)
{
    SoundChannel& e = m->entries[SOUND_ENTRY_VOICE];
    if (e.IsPlaying()) return;
    while (voice_queue) {
        if (voice_queue->expiry < game_minute) {
            pop_voice();
            continue;
        }
        // A voice the sound archive lacks would hold every later one for its
        // whole time to live: it is dropped. One that exists but fails to
        // start waits for the next frame.
        if (!m->GetSound(voice_queue->name, false)) {
            if (DebugLog) std::fprintf(DebugLog, "Voice %s is not in the sound archive: dropped\n", voice_queue->name);
            pop_voice();
            continue;
        }
        e.SetVolume(kVoiceVolume);
        m->PlayOnChannel(&e, voice_queue->name, nullptr, false, SOUND_MIN_DISTANCE, SOUND_MAX_DISTANCE);
        if (e.state == 1) pop_voice();
        return;   // at most one voice starts per frame
    }
}

void chatter_step(SoundManager* m)
{
    SoundChannel& e = m->entries[SOUND_ENTRY_CHATTER];
    e.source = nullptr;
    const bool bridge = player_object && dynamic_is_command_craft(player_object) && view_state != 31 &&
                        settings_bridge_comms_chatter(game_settings());
    if (bridge) {
        e.SetVolume(kChatterVolume);
        if (!e.IsPlaying())
            m->PlayOnChannel(&e, kChatter[crt_rand() % 4], nullptr, false, SOUND_MIN_DISTANCE, SOUND_MAX_DISTANCE);
        if (e.follow_on.empty()) e.follow_on = kChatter[crt_rand() % 4];
    } else if (e.IsPlaying()) {
        // The clip runs out silently and nothing follows.
        e.follow_on.clear();
        e.SetVolume(0.0f);
    }
}

// Plays a looping 3-D clip of the controlled object on an entry.
void start_loop(SoundManager* m, int entry, const char* name, float volume, dynamic* source)
{
    SoundChannel& e = m->entries[entry];
    SoundClip* clip = m->GetSound(name, true);
    if (!clip) return;
    e.loop = true;
    e.SetVolume(volume);
    e.source = source;
    e.Attach(clip);
}

int32_t slot_index_of(const craft_slot* c)
{
    for (int i = 0; i < CRAFT_SLOT_COUNT; ++i)
        if (&craft_slots[i] == c) return i;
    return -1;
}

const char* engine_loop_name(craft_slot* c, bool on_foot, bool planet)
{
    if (c->kind_flags[KIND_FLAG_COMMAND_CRAFT]) return "CC_ENGINE_ON1.WAV";
    if (on_foot) {
        if (dynamic_is_sinking(c) || dynamic_is_floating(c) || dynamic_is_on_seabed(c))
            return "PLAYER_O2_REBREATHER2.WAV";
        return "PLAYER_O2_REBREATHER.WAV";
    }
    if (c->kind_flags[KIND_FLAG_OTHER_CRAFT]) return "VEHICLE_ENGINE_ON2.WAV";
    return planet ? "FIGHTER_ENGINE_ON_PLANET1.WAV" : "FIGHTER_ENGINE_ON_SPACE1.WAV";
}

void weather_loop(int entry, const char* name, float level)
{
    if (!sound_fx_on || !sound_manager) return;
    SoundChannel& e = sound_manager->entries[entry];
    if (level <= 0.0f) {
        e.Stop();
        return;
    }
    e.loop = true;
    e.SetVolume(level);
    if (!e.IsPlaying())
        sound_manager->PlayOnChannel(&e, name, nullptr, false, SOUND_MIN_DISTANCE, SOUND_MAX_DISTANCE);
}

}  // namespace

void sound_loops_reset()
{
    loop_memory = LoopMemory{};
}

void sound_queue_voice(const char* wav_name, int ttl_minutes)
{
    if (!sound_fx_on || !wav_name) return;
    VoiceQueueEntry* tail = nullptr;
    for (VoiceQueueEntry* v = voice_queue; v; v = v->next) {
        // The same text again renews its wait; an equal text of another
        // caller is a voice of its own.
        if (v->name == wav_name) {
            v->expiry = game_minute + ttl_minutes;
            return;
        }
        tail = v;
    }
    VoiceQueueEntry* v = new (std::nothrow) VoiceQueueEntry;
    if (!v) {
        alloc_failed(__FILE__, __LINE__);
        return;
    }
    v->name = wav_name;
    v->expiry = game_minute + ttl_minutes;
    if (tail) tail->next = v;
    else voice_queue = v;
}

void sound_voice_queue_free()
{
    while (voice_queue) pop_voice();
}

int sound_voice_queue_length()
{
    int n = 0;
    for (const VoiceQueueEntry* v = voice_queue; v; v = v->next) ++n;
    return n;
}

void sound_voice_update(SoundManager* manager)
{
    if (!manager) return;
    voice_step(manager);
    chatter_step(manager);
}

void sound_update_engine_loops(dynamic* controlled)
{
    if (!sound_fx_on || !sound_manager) return;
    craft_slot* c = craft_slot_of(controlled);
    if (!c) return;
    SoundManager* m = sound_manager;
    const bool on_foot = c->kind_flags[KIND_FLAG_ON_FOOT] != 0;
    int32_t kind = 0;
    if (on_foot) kind = dynamic_jetpack_on(c) != 0 ? 1 : 0;
    else if ((c->forward_thrust || c->reverse_thrust) && !c->kind_flags[KIND_FLAG_OTHER_CRAFT]) kind = 1;
    if (c->guns && c->guns[0].beam_ms != 0) kind = 2;   // a gun firing continuously
    const int32_t air = on_foot ? (craft_slot_on_air_supply(c) ? 1 : 0) : (c->engines_running ? 1 : 0);
    const int32_t slot = slot_index_of(c);
    const int32_t planet = c->region_ptr ? region_kind(c->region_ptr) : 0;
    LoopMemory& mem = loop_memory;
    if (kind == mem.kind && air == mem.air && planet == mem.planet && slot == mem.slot) return;

    if (slot != mem.slot) {
        mem.air = 0;
        mem.kind = 0;
        m->entries[SOUND_ENTRY_ENGINE].Stop();
        m->entries[SOUND_ENTRY_THRUST].Stop();
    }
    // The thrust, jetpack or gun loop.
    SoundChannel& thrust = m->entries[SOUND_ENTRY_THRUST];
    if (thrust.IsPlaying() && kind != mem.kind) {
        thrust.Stop();
        mem.kind = 0;   // the new loop starts at a later call
    } else {
        if (kind != 0) {
            const char* name = kind == 2 ? "GUN4.WAV" : on_foot ? "JETPACK_ON.WAV" : "CC_ENGINE_ON1.WAV";
            thrust.Stop();
            start_loop(m, SOUND_ENTRY_THRUST, name, 1.0f, c);
        }
        mem.kind = kind;
    }
    // The engine or breathing loop.
    if (air == mem.air && planet == mem.planet && slot == mem.slot) return;
    SoundChannel& engine = m->entries[SOUND_ENTRY_ENGINE];
    if (engine.IsPlaying()) {
        engine.Stop();
        return;   // the new loop starts at the next call
    }
    if (air) start_loop(m, SOUND_ENTRY_ENGINE, engine_loop_name(c, on_foot, planet != 0), 0.9f, c);
    mem.air = air;
    mem.slot = slot;
    mem.planet = planet;
}

void sound_set_wind(float level)
{
    weather_loop(SOUND_ENTRY_WIND, "WIND_HEAVY.WAV", level);
}

void sound_set_rain(float level)
{
    weather_loop(SOUND_ENTRY_RAIN, "RAIN.WAV", level);
}
