#pragma once
// The region graph of "connect.dat".

#include <string>

// Reads the region graph. Returns 0, or 1 with a message in `error`. The
// graph is not read yet: this succeeds with no regions.
int connect_load(const char* file_name, std::string* error);
// Frees the sites and texts of every region and the region table.
void connect_free();
