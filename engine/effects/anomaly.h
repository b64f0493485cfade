// Anomaly effects: the effect drawn with a black hole (kind 1), flux field
// (kind 2) or wormhole (kind 3) model, kept with the model and deleted with it.
#pragma once

class ModelInstance;
class AnomalyEffect;

// The anomaly effect of that kind for the model; null while the effects are
// not built.
AnomalyEffect* anomaly_effect_create(int kind, ModelInstance* model);
// Deletes an effect made by anomaly_effect_create (null is fine).
void anomaly_effect_delete(AnomalyEffect* effect);
// Draws the anomaly around its model (in place of the model's mesh) and
// queues it for the glow pass; nothing while the effects are not built.
void anomaly_effect_draw(AnomalyEffect* effect, int glow);
// Release and make again the anomaly's own buffers around a device reset
// (the effects scene walks its anomalies); nothing while none is built.
void anomaly_effect_release_buffers(AnomalyEffect* effect);
void anomaly_effect_create_buffers(AnomalyEffect* effect);
