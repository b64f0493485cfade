#include "vxflight/shell/orders.h"

void wingman_menu_reset() {}

int32_t menu_state = 0;

int32_t pending_question = 0;

bool orders_key_dispatch(int32_t, int32_t)
{
    if (menu_state == 11) menu_state = 0;
    return false;
}

// --- declared for the first-person keys --------------------------------------------
uint8_t digit_block_flag = 0;
