#include "vxflight/world/anomaly.h"

void anomaly_update(region*, int) {}

int anomaly_state(const anomaly_node* node)
{
    return node ? node->state : 0;
}

bool anomaly_jump_possible(dynamic*)
{
    return false;
}

anomaly_node* anomaly_add(region*, int)
{
    return nullptr;
}
