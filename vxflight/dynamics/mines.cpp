#include "vxflight/mines.h"

void dynamic_mine_step(dynamic*) {}
