#include "vxflight/people.h"

void models_release_preloaded()
{
}

void models_release_crew()
{
}
