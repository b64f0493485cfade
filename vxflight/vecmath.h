// World vectors (three doubles), fixed-point helpers and the fast square-root table.
#pragma once

#include <cstdint>

// Builds the fast square-root table; main calls it before anything else runs.
void sqrt_table_init();
