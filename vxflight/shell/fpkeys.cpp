#include "vxflight/fpkeys.h"

void fp_key_commands(int) {}
