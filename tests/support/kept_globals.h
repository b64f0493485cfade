#pragma once
// Copies of globals a fixture changes, put back in the reverse order when
// the keeper goes (or at restore()): what one test set does not reach the
// next test of the same process. Plain values and arrays are kept as bytes,
// other types through their copy.

#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace testenv {

class KeptGlobals {
public:
    KeptGlobals() = default;
    KeptGlobals(const KeptGlobals&) = delete;
    KeptGlobals& operator=(const KeptGlobals&) = delete;
    ~KeptGlobals() { restore(); }

    template <class... T>
    void keep(T&... values)
    {
        (keep_one(values), ...);
    }

    void restore()
    {
        while (!undo_.empty()) {
            undo_.back()();
            undo_.pop_back();
        }
    }

private:
    template <class T>
    void keep_one(T& value)
    {
        if constexpr (std::is_trivially_copyable_v<T>) {
            auto copy = std::make_shared<std::vector<unsigned char>>(sizeof(T));
            std::memcpy(copy->data(), &value, sizeof(T));
            undo_.push_back([&value, copy] { std::memcpy(&value, copy->data(), sizeof(T)); });
        } else {
            auto copy = std::make_shared<T>(value);
            undo_.push_back([&value, copy] { value = *copy; });
        }
    }
    std::vector<std::function<void()>> undo_;
};

}  // namespace testenv
