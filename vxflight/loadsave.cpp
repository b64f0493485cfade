/*
 * Gives callers a save function that returns without touching a file.
 */
#include "vxflight/loadsave.h"

void save_game() {}
