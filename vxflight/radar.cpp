#include "vxflight/radar.h"

int radar_selected_contact = -1;
