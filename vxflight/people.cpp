/*
 * Answers calls about persons and crew speech with fixed results or no action. The one piece of
 * state is a count of accepted messages, which people_init resets and people_said_count returns.
 */
#include "vxflight/people.h"

// Crew speech is not built yet: messages are counted, never shown.
namespace {
int g_said = 0;
}

void models_release_preloaded() {}

void models_release_crew() {}

void models_preload_all() {}

void models_preload_crew() {}

void people_init()
{
    g_said = 0;
}

void people_clear() {}

void people_draw_messages(int, int, int, int) {}

int people_say(int speaker, const char* /*text*/, const char* const* /*voices*/, int /*display_ms*/,
               int /*colour*/, int /*priority*/)
{
    // Speakers 0 to 16 are accepted; 17 gives -1 and is not counted.
    if (speaker < 0 || speaker > 16) return -1;
    ++g_said;
    return speaker;
}

int people_said_count()
{
    return g_said;
}

void npc_person_update(dynamic*) {}

void pilot_say(dynamic*, const char*) {}

void visitor_clear_all() {}

void perscan_init_categories() {}

ModelInstance* person_weapon_model(dynamic*)
{
    return nullptr;
}

float person_eye_height(dynamic*)
{
    return 1.2f;
}

void dynamic_fire_decloak(dynamic*) {}
