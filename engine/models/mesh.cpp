// Mesh: reference counting and release of the owned arrays.
#include "engine/models/mesh.h"

Mesh::~Mesh()
{
    delete[] name;
    delete[] vertices;
    delete[] indices;
    delete[] listIndices;
}

int32_t Mesh::AddRef()
{
    return ++refCount;
}

int32_t Mesh::Release()
{
    if (--refCount >= 1)
        return refCount;
    delete this;
    return 0;
}
