#include "player_assets/papi_duty.h"

void papi_duty_passes(PlayerAssets*) {}
