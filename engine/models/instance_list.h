// Instance lists: files of model names with positions and rotations.
#pragma once

class ModelInstance;

// The models of an instance list of the primary archive; missing model files
// are skipped, and an empty or missing list gives a count of 0 (and null).
// The caller owns the array (delete[]) and the instances.
ModelInstance** LoadInstances(const char* name, int* count);

// The model names of an instance list as a counted array of texts (released
// with string_array_delete); a missing list gives a count of 0 and null.
char** LoadInstanceNames(const char* name, int* count);

// Frees a counted array of texts of LoadInstanceNames (null is fine).
void string_array_delete(char** array, int count);
