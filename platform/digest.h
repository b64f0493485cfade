#pragma once
// The digest line of sealed data files and saved games: the first line of a
// sealed file is MD5 over a fixed salt followed by the rest of the file (the
// payload), as 32 hexadecimal digits and one line feed.

#include <cstddef>
#include <cstdio>
#include <istream>
#include <string>

constexpr int DIGEST_HEX_LENGTH = 32;
constexpr int DIGEST_PAYLOAD_OFFSET = 33;  // where the payload of a freshly sealed file starts

// The payload offset (the bytes up to and including the digest line's line
// feed) when the stream's digest line matches its payload, else -1. The
// stream is left at the end of the payload.
int DigestVerifyStream(std::istream& stream);
// The same test on `length` bytes in memory.
int DigestVerifyBuffer(const void* data, int length);
// Puts the digest line in front of the file's content. The file is written to
// a new file that is then renamed over the old one; false (and the file
// unchanged) when it cannot be read or written.
bool DigestSignFile(const char* path);
// Writes a sealed copy of `source` to `target` the same way (the two may be one file).
bool DigestSignFileTo(const char* source, const char* target);
// Computes the digest of a read-write stream's whole content and writes the
// digest line and the content from its start. Returns the digest text (a
// static buffer, valid until the next sign or verify), or null when the
// stream cannot be read or written.
const char* DigestSignStream(FILE* stream);
// The sealed form of `size` bytes in memory: the digest line and the bytes,
// as DigestSignStream writes them.
std::string DigestSealBuffer(const void* data, size_t size);
// The same sealed form made in `out`, whose storage is reused.
void DigestSealInto(std::string& out, const void* data, size_t size);
// Writes two upper-case hexadecimal digits per byte, high nibble first, and a
// NUL into `out` (2 * count + 1 characters); returns count.
int DigestToHex(const unsigned char* bytes, int count, char* out);
// The digest text last computed by a sign or verify.
const char* DigestLastText();
// Plain MD5 (RFC 1321) of a byte string, without the salt.
void DigestMd5(const void* data, size_t size, unsigned char out[16]);
