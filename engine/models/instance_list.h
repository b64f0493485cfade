// Instance lists (".3dg" model groups): text files of model names with
// rotations and positions, read into arrays of models.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/math/vector4.h"

class ModelInstance;

// One record: { name[:tag] rx ry rz px py pz }.
struct InstanceRecord {
    std::string name;
    std::string tag;
    Vector4 rotation;
    Vector4 position;
};

namespace InstanceList {
// The records of a list's text: the count, then up to that many complete
// records; the reading stops at the end of the text, keeping the records
// read whole before it.
std::vector<InstanceRecord> Parse(const char* text, size_t length);
// Reads one record at *pos (advanced past its '}'); false when the text ends
// before the record is complete or the record has no model name.
bool ReadRecord(const char* text, size_t length, size_t* pos, InstanceRecord& record);
} // namespace InstanceList

// The models of an instance list of the primary archive, placed and turned
// as the records say; a record whose model is not in the archive gives a null
// entry. A missing list gives a count of 0 and null. The caller owns the
// array (delete[]) and the instances.
ModelInstance** LoadInstances(const char* name, int* count);
// As LoadInstances with rotations and positions multiplied by 1000.
ModelInstance** LoadInstanceList(const char* name, int* count);

// The model names of an instance list as a counted array of texts (released
// with string_array_delete); a missing list gives a count of 0 and null.
char** LoadInstanceNames(const char* name, int* count);
// Per record its tag, or its name when it has none.
char** LoadInstanceTags(const char* name, int* count);

// Frees a counted array of texts of LoadInstanceNames (null is fine).
void string_array_delete(char** array, int count);
