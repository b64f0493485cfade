#pragma once
// A numbered series of pictures loaded as separate renderer textures
// ("%s%2.2d.%s": the base name, the frame number of at least two digits and
// the first of "bmp", "tga", "png" whose frame 00 the renderer's archives
// hold), handing out the texture of a frame.

#include <vector>

class FrameSequenceTexture {
public:
    FrameSequenceTexture() = default;
    ~FrameSequenceTexture();
    FrameSequenceTexture(const FrameSequenceTexture&) = delete;
    FrameSequenceTexture& operator=(const FrameSequenceTexture&) = delete;

    // Loads up to `count` frames, stopping at the first one that is missing
    // or does not load; 0, or 1 when no frame 00 exists.
    int Load(const char* base, int count);
    // The texture of a frame: past the last one it wraps when asked, else it
    // stays on the last. -1 when no frame is loaded.
    int GetFrame(int frame, bool wrap) const;
    void Free();

    int FrameCount() const { return int(ids.size()); }

private:
    std::vector<int> ids;
};
