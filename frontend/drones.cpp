// Drones and the craft a shuttle carries.

#include "frontend/drones.h"

void shuttle_carried_draw() {}
void drone_page(int) {}
int drone_carrier_shuttle(int) { return -1; }
