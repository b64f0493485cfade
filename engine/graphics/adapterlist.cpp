#include "engine/graphics/adapterlist.h"

void AdapterList::Enumerate()
{
}
