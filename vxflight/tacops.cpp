/*
 * Drops the map's selection only when it is the forgotten object.
 */
#include "vxflight/tacops.h"

dynamic* tacops_selected_object = nullptr;

void tacops_forget_object(dynamic* obj)
{
    if (tacops_selected_object == obj)
        tacops_selected_object = nullptr;
}
