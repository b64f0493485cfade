#pragma once
// The sound engine wrapper: one system object for the process.

class SoundSystem {
public:
    // The sound engine's update, called on every message-pump pass.
    void Update();
};

// The one sound system; null until the sound manager first creates it.
extern SoundSystem* g_sound_system;

// Creates the sound system when there is none.
void sound_system_create();
// Deletes the sound system object (program end).
void sound_system_destroy();
