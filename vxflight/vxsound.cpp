/*
 * Keeps two flags, one for the manager and one for music. Music starts only while the manager
 * exists, and closing clears both; the play, queue and update calls do nothing.
 */
#include "vxflight/vxsound.h"

#include "platform/soundsystem.h"

namespace {
bool g_manager = false;
bool g_music = false;
}

void sound_init()
{
    if (g_manager) return;
    sound_system_create();
    g_manager = true;
}

void sound_close()
{
    g_music = false;
    g_manager = false;
}

bool sound_manager_exists()
{
    return g_manager;
}

void music_start()
{
    if (g_manager) g_music = true;
}

void music_stop()
{
    g_music = false;
}

void music_update() {}

bool music_playing()
{
    return g_music;
}

void sound_play(const char*, const char*, dynamic*, int, float, int) {}

void sound_queue_voice(const char*, int) {}
