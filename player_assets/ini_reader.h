#pragma once
// The block reader of the keyed data files (ASSETS.INI, ItemMgr.ini,
// FPGear.ini, ENTITY.INI): a key line opens a brace block of values
// separated by commas, which may hold further blocks. The text is read in
// memory through positions into one NUL-ended buffer; the reader never
// fails, a missing block is a null position and an empty value 0.
//
// Lines: everything between line ends (LF or CR); unprintable characters
// before a line are skipped; only the first INI_LINE_MAX characters of a
// line count (the rest is cut and logged). After leading blanks and tabs an
// empty line or one beginning with ';' is skipped; elsewhere ';' ends the
// scanned part of the line.

#include <cstddef>

constexpr int INI_LINE_MAX = 255;

// From `position`, the first block opened at the search level after a line
// that begins with `key` (case-insensitive prefix test): the position just
// after its '{'. Null when the block that holds `position` closes first, at
// the end of the text, or for a null position. A null key finds nothing and
// is what ini_next_block uses.
const char* ini_find_key(const char* position, const char* key);

// The position just after the '}' that closes the block in which `position`
// lies; null when the text ends first.
const char* ini_next_block(const char* position);

// Reads one value into `buffer` (`size` bytes, at least 1): skips blanks and
// unprintable characters (line ends too), copies up to the next ',', ';' or
// '}' with trailing blanks cut, and answers the characters to advance. The
// separator is consumed unless it is '}' or the end of the text. An empty
// value answers 0 with an empty buffer; a null position answers 0 and leaves
// the buffer untouched. A value longer than size - 1 is cut and logged.
int ini_read_value(const char* position, char* buffer, size_t size);

// The number a value reads as: an optional sign and the digits after it
// (0 when it begins otherwise), held to the 32-bit range.
int ini_value_int(const char* value);
