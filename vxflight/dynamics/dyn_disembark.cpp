#include "vxflight/dynamics/dyn_disembark.h"

dynamic* craft_disembark(region*, const vec3d*) { return nullptr; }

void craft_recall_persons(region*) {}
