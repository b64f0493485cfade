#include "terrain/pte.h"

int pte_view_distance = 16;

void pte_shutdown() {}

void pte_init() {}
