// Instance lists. The reader of the list format is not built yet: every list
// reads as empty.
#include "engine/models/instance_list.h"

#include "engine/models/model_instance.h"

ModelInstance** LoadInstances(const char*, int* count)
{
    *count = 0;
    return nullptr;
}

char** LoadInstanceNames(const char*, int* count)
{
    *count = 0;
    return nullptr;
}

void string_array_delete(char** array, int count)
{
    if (!array)
        return;
    for (int i = 0; i < count; ++i)
        delete[] array[i];
    delete[] array;
}
