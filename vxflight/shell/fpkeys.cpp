#include "vxflight/shell/fpkeys.h"

void fp_key_commands(int) {}
