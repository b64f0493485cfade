// Reset, break-up, hiding and bursts of a model tree. The break-up and the
// burst effects are not built yet: the calls record their state.
#include "engine/models/model_instance.h"

void ModelInstance::Reset() {}

void ModelInstance::SetBreakupForce(float force)
{
    breakupForce = force;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->SetBreakupForce(force);
}

void ModelInstance::StartBreakup()
{
    breakupClock = 1;
    breakupOrigin = 1;
    for (int i = 0; i < childCount; ++i)
        if (children[i])
            children[i]->StartBreakup();
}

void ModelInstance::UpdateBreakup(int32_t) {}

void ModelInstance::StartBurst()
{
    bursting = 1;
}

void ModelInstance::StopBurst()
{
    bursting = 0;
}
