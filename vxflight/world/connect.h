#pragma once
// The region graph of "connect.dat": the region table, each region's sites
// and links, and the interned texts of the file.
//
// File (little-endian; a text is an i16 length L, then L + 1 bytes: the text
// and its NUL; L at most 255):
//   u16 R; R region blocks:
//     five texts (key, display, third, fourth, quadrant names);
//     byte kind; byte second flag;
//     kind != 0: u16 parent index, three texts (two extra names, palette);
//     u16 first site id; u16 site count S; S site blocks:
//       u16 id; u16 type; u16 value; 3 x f64 position; u16 L; L x u16 region;
//       two texts (first and second name);
//       types 1-3: i32, i32, byte, u16 inner, u16 outer, u16, text;
//       types 10, 12: i32, u16 inner, u16 outer, u16.

#include <cstddef>
#include <cstdint>
#include <string>

// Reads the graph from the first resource archive. Returns 0, or 1 with the
// message in `error` (missing file, damaged file, no "nulspace" region).
int connect_load(const char* file_name, std::string* error);
// Builds the region table from a file image; same results as connect_load.
// A damaged image leaves no table behind.
int connect_parse(const uint8_t* data, size_t size, std::string* error);
// Frees the sites, links and the region table (the interned texts stay).
void connect_free();

// The shared copy of a text: equal texts give one pointer. Texts live until
// connect_strings_free.
const char* connect_intern(const char* text);
// Number of distinct interned texts.
int connect_intern_count();
// Frees every interned text (shutdown and tests; no region may use them).
void connect_strings_free();
