#include "vxflight/dynamics/mines.h"

void dynamic_mine_step(dynamic*) {}
