#include "platform/soundsystem.h"

SoundSystem* g_sound_system = nullptr;

void SoundSystem::Update()
{
}

void sound_system_create()
{
    if (!g_sound_system) g_sound_system = new SoundSystem;
}

void sound_system_destroy()
{
    delete g_sound_system;
    g_sound_system = nullptr;
}
