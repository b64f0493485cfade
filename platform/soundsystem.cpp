#include "platform/soundsystem.h"

SoundSystem* g_sound_system = nullptr;

void SoundSystem::Update()
{
}
