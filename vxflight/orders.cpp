/*
 * Holds the menu state, initially 0; the reset leaves it unchanged.
 */
#include "vxflight/orders.h"

void wingman_menu_reset() {}

int32_t menu_state = 0;
