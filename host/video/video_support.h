#pragma once
// What the layer's files share inside it: counting live objects (see
// video_live_objects) and the library's error texts.

#include <string>

namespace hostvideo {

// The text of a libav error code.
std::string av_error_text(int err);

int& video_live_counter();

// A member that counts its owner while it lives.
struct LiveObject {
    LiveObject() { ++video_live_counter(); }
    LiveObject(const LiveObject&) { ++video_live_counter(); }
    LiveObject& operator=(const LiveObject&) = default;
    ~LiveObject() { --video_live_counter(); }
};

}  // namespace hostvideo
