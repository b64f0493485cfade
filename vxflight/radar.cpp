/*
 * Holds the shared radar state, starting with no contact selected and no block.
 */
#include "vxflight/radar.h"

int radar_selected_contact = -1;
uint8_t* radar_contact_block = nullptr;

void radar_refresh_contact_colour(dynamic*) {}
