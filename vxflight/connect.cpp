/*
 * Loading reports success without writing to the error string; freeing does nothing.
 */
#include "vxflight/connect.h"

int connect_load(const char*, std::string*)
{
    return 0;
}

void connect_free() {}
