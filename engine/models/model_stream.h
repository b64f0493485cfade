// The binary input stream the model reader parses from: a bounds-checked
// little-endian cursor over a model file held in memory. A read past the end
// puts the stream into its failed state; every later read then delivers zero
// and the stream stays failed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math/bytes.h"

class ModelStream {
public:
    ModelStream(const void* data, size_t size) : reader_(data, size) {}

    bool failed() const { return !reader_.ok(); }
    bool at_end() const { return reader_.at_end(); }
    size_t pos() const { return reader_.pos(); }
    size_t remaining() const { return reader_.ok() ? reader_.remaining() : 0; }
    size_t size() const { return reader_.size(); }
    const uint8_t* data() const { return reader_.data(); }

    template <class T>
    T get()
    {
        T v{};
        if (!reader_.read(v))
            v = T{};
        return v;
    }
    uint32_t u32() { return get<uint32_t>(); }
    int32_t i32() { return get<int32_t>(); }
    uint16_t u16() { return get<uint16_t>(); }
    int16_t i16() { return get<int16_t>(); }
    float f32() { return get<float>(); }
    // Copies n bytes; on a short read the destination is zeroed.
    bool bytes(void* out, size_t n)
    {
        if (reader_.read_bytes(out, n))
            return true;
        uint8_t* p = static_cast<uint8_t*>(out);
        for (size_t i = 0; i < n; ++i)
            p[i] = 0;
        return false;
    }
    bool skip(size_t n) { return reader_.skip(n); }
    // The next n bytes in place, the stream advanced past them (null, and
    // the stream failed, when fewer remain).
    const uint8_t* take(size_t n) { return reader_.take(n); }
    // Marks the stream failed.
    void fail() { reader_.seek(reader_.size() + 1); }
    // Refuses the file: a count or index that the bytes cannot hold. The
    // stream fails and the reason is kept for the log.
    void refuse(const char* why)
    {
        if (!refused_)
            why_ = why;
        refused_ = true;
        fail();
    }
    bool refused() const { return refused_; }
    const char* refusal() const { return why_; }
    // True when n records of the given size fit in the bytes left; otherwise
    // the file is refused.
    bool fits(uint64_t n, uint64_t recordSize, const char* what)
    {
        if (failed())
            return false;
        if (n > uint64_t(remaining()) || n * recordSize > uint64_t(remaining())) {
            refuse(what);
            return false;
        }
        return true;
    }

private:
    ByteReader reader_;
    bool refused_ = false;
    const char* why_ = "";
};
