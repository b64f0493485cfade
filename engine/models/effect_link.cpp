/*
 * Clears one side of the link, then deletes it if neither side remains.
 */
#include "engine/models/effect_link.h"

void EffectLink::DropRef()
{
    if (users > 0) --users;
    Release();
}

void EffectLink::ReleaseModel()
{
    model = nullptr;
    Release();
}

void EffectLink::Release()
{
    if (users == 0 && !model) delete this;
}
