#include "platform/digest.h"

#include <md5.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/win/files.h"

namespace {

// The salt of every sealed file; files sealed with another salt do not verify.
constexpr char kSalt[] = "Ember#Shores-1.11";
constexpr size_t kSaltLength = 17;
static_assert(sizeof(kSalt) - 1 == kSaltLength, "the salt has 17 characters");

constexpr size_t kMaxFirstLine = 255;

char g_text[DIGEST_HEX_LENGTH + 1];

// The digits of MD5(salt || payload) into g_text.
void salted_digest(const unsigned char* payload, size_t size)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, reinterpret_cast<const uint8_t*>(kSalt), kSaltLength);
    if (size)
        MD5Update(&ctx, payload, size);
    unsigned char digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &ctx);
    DigestToHex(digest, MD5_DIGEST_LENGTH, g_text);
}

bool same_blind(const std::string& a, const char* b)
{
    if (a.size() != strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

int DigestToHex(const unsigned char* bytes, int count, char* out)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 15];
    }
    out[2 * (count > 0 ? count : 0)] = 0;
    return count;
}

const char* DigestLastText() { return g_text; }

void DigestMd5(const void* data, size_t size, unsigned char out[16])
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    if (size)
        MD5Update(&ctx, static_cast<const uint8_t*>(data), size);
    MD5Final(out, &ctx);
}

int DigestVerifyStream(std::istream& stream)
{
    // The first line, at most 255 characters; its line feed is consumed.
    std::string line;
    bool ended = false;
    for (size_t i = 0; i < kMaxFirstLine; ++i) {
        int c = stream.get();
        if (c == std::char_traits<char>::eof())
            break;
        if (c == '\n') {
            ended = true;
            break;
        }
        line += char(c);
    }
    if (!ended)
        return -1;  // an empty file, no line feed, or a first line too long
    std::streamoff offset = stream.tellg();
    if (offset < 0)
        return -1;
    stream.seekg(0, std::ios_base::end);
    std::streamoff end = stream.tellg();
    if (end < offset)
        return -1;
    stream.seekg(offset, std::ios_base::beg);
    std::vector<unsigned char> payload(static_cast<size_t>(end - offset));
    if (!payload.empty() && !stream.read(reinterpret_cast<char*>(payload.data()), std::streamsize(payload.size())))
        return -1;
    salted_digest(payload.data(), payload.size());
    if (!same_blind(line, g_text))
        return -1;
    return offset > INT32_MAX ? -1 : int(offset);
}

int DigestVerifyBuffer(const void* data, int length)
{
    if (!data || length < 0)
        return -1;
    // The stream reader's checks, with the payload hashed where it lies
    // (a copy of a large file costs more than its digest).
    const char* bytes = static_cast<const char*>(data);
    const size_t size = size_t(length);
    const void* feed = std::memchr(bytes, '\n', std::min(size, kMaxFirstLine));
    if (!feed)
        return -1;  // an empty buffer, no line feed, or a first line too long
    const size_t line = size_t(static_cast<const char*>(feed) - bytes), offset = line + 1;
    salted_digest(reinterpret_cast<const unsigned char*>(bytes) + offset, size - offset);
    if (!same_blind(std::string(bytes, line), g_text))
        return -1;
    return int(offset);
}

std::string DigestSealBuffer(const void* data, size_t size)
{
    std::string out;
    DigestSealInto(out, data, size);
    return out;
}

void DigestSealInto(std::string& out, const void* data, size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    salted_digest(bytes, bytes ? size : 0);
    out.assign(g_text, DIGEST_HEX_LENGTH);
    out += '\n';
    if (bytes)
        out.append(reinterpret_cast<const char*>(bytes), size);
}

const char* DigestSignStream(FILE* stream)
{
    if (!stream || fseeko(stream, 0, SEEK_END) != 0)
        return nullptr;
    off_t length = ftello(stream);
    if (length < 0 || fseeko(stream, 0, SEEK_SET) != 0)
        return nullptr;
    std::vector<unsigned char> content(static_cast<size_t>(length));
    if (length && fread(content.data(), 1, content.size(), stream) != content.size())
        return nullptr;
    salted_digest(content.data(), content.size());
    if (fseeko(stream, 0, SEEK_SET) != 0)
        return nullptr;
    if (fwrite(g_text, 1, DIGEST_HEX_LENGTH, stream) != DIGEST_HEX_LENGTH || fputc('\n', stream) == EOF ||
        fflush(stream) != 0)
        return nullptr;
    if (length && fwrite(content.data(), 1, content.size(), stream) != content.size())
        return nullptr;
    if (fflush(stream) != 0)
        return nullptr;
    return g_text;
}

bool DigestSignFile(const char* path) { return DigestSignFileTo(path, path); }

bool DigestSignFileTo(const char* source, const char* target)
{
    std::string content;
    if (!source || !target || !files_read_all(source, content))
        return false;
    // The signed file is made beside the old one and renamed over it, so a
    // crash or a full disk never leaves a half-signed save behind.
    FilesAtomic w;
    FILE* f = files_atomic_begin(target, w);
    if (!f)
        return false;
    if ((!content.empty() && fwrite(content.data(), 1, content.size(), f) != content.size()) ||
        !DigestSignStream(f)) {
        files_atomic_abort(w);
        return false;
    }
    return files_atomic_commit(w);
}
