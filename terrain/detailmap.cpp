// The environment layer and the ground detail map around the viewer.
#include "terrain/pte2.h"

void pte2RefreshDetailMap() {}

void pte2ReloadDetailTextures() {}

void pte2ReleaseDetailTextures() {}

uint8_t pte2DetailMapReady = 0;
