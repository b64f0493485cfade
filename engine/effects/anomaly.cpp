// Anomaly effects. None is drawn yet: a model asks for its effect and keeps
// what it gets.
#include "engine/effects/anomaly.h"

AnomalyEffect* anomaly_effect_create(int, ModelInstance*)
{
    return nullptr;
}

void anomaly_effect_delete(AnomalyEffect*) {}

void anomaly_effect_draw(AnomalyEffect*, int) {}

void anomaly_effect_release_buffers(AnomalyEffect*) {}

void anomaly_effect_create_buffers(AnomalyEffect*) {}
