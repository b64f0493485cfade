#include "terrain/pte.h"

void pte_shutdown()
{
}
