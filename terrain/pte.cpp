/*
 * Answers zone table queries with an empty table: no entries, and null for any index.
 */
#include "terrain/pte.h"

int pte2ZoneTableCount()
{
    return 0;
}

const Pte2ZoneEntry* pte2ZoneTableAt(int)
{
    return nullptr;
}
