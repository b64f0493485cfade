#include "vxflight/shell/cutscene.h"

int32_t play_cutscene(const char* path)
{
    if (!path) return CUTSCENE_E_POINTER;
    return CUTSCENE_E_FAIL;
}
