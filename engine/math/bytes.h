#pragma once
// Little-endian reading and writing of binary file images.
//
// ByteReader walks a byte buffer it does not own. Every read is checked
// against the bytes the buffer holds: a read that would pass the end fails,
// leaves the cursor where it was and marks the reader as failed, so a parser
// can run a series of reads and test ok() once. Values are assembled byte by
// byte, so the host's byte order and the buffer's alignment do not matter.
//
// ByteWriter builds an image in a growing buffer with the same encodings.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace bytes_detail {

template <class T>
constexpr bool is_scalar_v = std::is_integral_v<T> || std::is_same_v<T, float> ||
                             std::is_same_v<T, double>;

// Whether a table of T is its stored bytes as they are: integers (not
// bool, whose other byte values are not values) on a little-endian host.
template <class T>
constexpr bool is_plain_copy_v = std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                 std::endian::native == std::endian::little;

template <class T>
T decode(const uint8_t* p)
{
    static_assert(is_scalar_v<T>, "integers, float or double only");
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        bits |= uint64_t(p[i]) << (8 * i);
    if constexpr (std::is_same_v<T, float>) {
        uint32_t b32 = uint32_t(bits);
        float f;
        std::memcpy(&f, &b32, sizeof f);
        return f;
    } else if constexpr (std::is_same_v<T, double>) {
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    } else if constexpr (std::is_same_v<T, bool>) {
        return bits != 0;
    } else {
        using U = std::make_unsigned_t<T>;
        return T(U(bits));
    }
}

template <class T>
void encode(uint8_t* p, T value)
{
    static_assert(is_scalar_v<T>, "integers, float or double only");
    uint64_t bits;
    if constexpr (std::is_same_v<T, float>) {
        uint32_t b32;
        std::memcpy(&b32, &value, sizeof b32);
        bits = b32;
    } else if constexpr (std::is_same_v<T, double>) {
        std::memcpy(&bits, &value, sizeof bits);
    } else {
        bits = uint64_t(std::make_unsigned_t<T>(value));
    }
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = uint8_t(bits >> (8 * i));
}

}  // namespace bytes_detail

class ByteReader {
public:
    ByteReader(const void* data, size_t size)
        : data_(static_cast<const uint8_t*>(data)), size_(data ? size : 0)
    {
    }

    size_t size() const { return size_; }
    size_t pos() const { return pos_; }
    size_t remaining() const { return size_ - pos_; }
    bool at_end() const { return pos_ == size_; }
    // False once any read, skip or seek has failed.
    bool ok() const { return ok_; }
    const uint8_t* data() const { return data_; }

    // Reads one little-endian value at the cursor and advances past it.
    template <class T>
    bool read(T& out)
    {
        if (!has(sizeof(T)))
            return fail();
        out = bytes_detail::decode<T>(data_ + pos_);
        pos_ += sizeof(T);
        return true;
    }

    // Reads one value at an absolute offset; the cursor does not move.
    template <class T>
    bool read_at(size_t offset, T& out)
    {
        if (offset > size_ || size_ - offset < sizeof(T))
            return fail();
        out = bytes_detail::decode<T>(data_ + offset);
        return true;
    }

    // Copies n raw bytes and advances past them.
    bool read_bytes(void* out, size_t n)
    {
        if (!has(n))
            return fail();
        if (n)
            std::memcpy(out, data_ + pos_, n);
        pos_ += n;
        return true;
    }

    // Reads n little-endian values into out[0..n) and advances past them:
    // one length check for the block, then the values (a record's table).
    template <class T>
    bool read_array(T* out, size_t n)
    {
        if (n > size_ / sizeof(T) || !has(n * sizeof(T)))
            return fail();
        const uint8_t* p = data_ + pos_;
        if constexpr (bytes_detail::is_plain_copy_v<T>) {
            if (n)
                std::memcpy(out, p, n * sizeof(T));
        } else {
            for (size_t i = 0; i < n; ++i)
                out[i] = bytes_detail::decode<T>(p + i * sizeof(T));
        }
        pos_ += n * sizeof(T);
        return true;
    }

    // The next n bytes in place (null when fewer remain), advancing past them.
    const uint8_t* take(size_t n)
    {
        if (!has(n)) {
            fail();
            return nullptr;
        }
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }

    bool skip(size_t n)
    {
        if (!has(n))
            return fail();
        pos_ += n;
        return true;
    }

    bool seek(size_t offset)
    {
        if (offset > size_)
            return fail();
        pos_ = offset;
        return true;
    }

private:
    bool has(size_t n) const { return ok_ && n <= size_ - pos_; }
    bool fail()
    {
        ok_ = false;
        return false;
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    // Appends one little-endian value.
    template <class T>
    void write(T value)
    {
        size_t at = buf_.size();
        buf_.resize(at + sizeof(T));
        bytes_detail::encode<T>(buf_.data() + at, value);
    }

    // Stores one value at an absolute offset, growing the image with zeros
    // when the offset lies beyond its end.
    template <class T>
    void write_at(size_t offset, T value)
    {
        if (buf_.size() < offset + sizeof(T))
            buf_.resize(offset + sizeof(T));
        bytes_detail::encode<T>(buf_.data() + offset, value);
    }

    // Appends n values as write does each.
    template <class T>
    void write_array(const T* values, size_t n)
    {
        size_t at = buf_.size();
        buf_.resize(at + n * sizeof(T));
        if constexpr (bytes_detail::is_plain_copy_v<T>) {
            if (n)
                std::memcpy(buf_.data() + at, values, n * sizeof(T));
        } else {
            for (size_t i = 0; i < n; ++i)
                bytes_detail::encode<T>(buf_.data() + at + i * sizeof(T), values[i]);
        }
    }

    void write_bytes(const void* data, size_t n)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        buf_.insert(buf_.end(), p, p + n);
    }
    void write_zeros(size_t n) { buf_.resize(buf_.size() + n); }

    size_t size() const { return buf_.size(); }
    const std::vector<uint8_t>& bytes() const { return buf_; }
    std::vector<uint8_t>& bytes() { return buf_; }
    std::string str() const { return std::string(buf_.begin(), buf_.end()); }

private:
    std::vector<uint8_t> buf_;
};

// Decodes or encodes one value in a fixed-size image without a cursor.
template <class T>
T bytes_get(const uint8_t* p)
{
    return bytes_detail::decode<T>(p);
}
template <class T>
void bytes_put(uint8_t* p, T value)
{
    bytes_detail::encode<T>(p, value);
}
