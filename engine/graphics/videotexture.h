#pragma once
// An AVI clip of the game folder's "gfx\avi\" played into a renderer texture:
// the clip is opened by name, and any of its frames is copied into a texture
// of the clip's size in the format the clip's depth asks for.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hostvideo {
class ClipReader;
}

// Texture formats of the renderer that the copy knows.
constexpr int VIDEO_FORMAT_R8G8B8 = 20;
constexpr int VIDEO_FORMAT_A8R8G8B8 = 21;
constexpr int VIDEO_FORMAT_X8R8G8B8 = 22;
constexpr int VIDEO_FORMAT_R5G6B5 = 23;

class VideoTexture {
public:
    VideoTexture();
    ~VideoTexture();
    VideoTexture(const VideoTexture&) = delete;
    VideoTexture& operator=(const VideoTexture&) = delete;

    // Opens "<game folder>\gfx\avi\<name>.avi": 0, or 1 when the clip cannot
    // be opened, 3 when it tells no frames, 4 when its first frame cannot be
    // had. A failure leaves the object closed.
    int Open(const char* name);
    int Close();
    // Copies frame `frame` into the texture: 0 (also when the frame lies past
    // the clip's end without wrap, nothing copied), 1 not open, 2 the frame
    // cannot be had, 3 the texture cannot be locked, 4 no texture.
    int CopyFrame(int texture, int frame, bool wrap);

    int FrameCount() const { return int(frameCount); }
    // The bit count of the frames the clip hands out (0 while closed).
    int FrameBits() const { return frameBits; }

    int width = 0;
    int height = 0;
    uint8_t open = 0;
    // The format the owner creates the texture in: R5G6B5 for 16-bit
    // frames, R8G8B8 for 24-bit ones, A8R8G8B8 for 32-bit ones (and kept as
    // it was for other depths).
    int format = VIDEO_FORMAT_A8R8G8B8;
    std::string name;

    // The game folder the clips are found under ("" = the working folder).
    static void SetGameFolder(const std::string& folder);
    // The real path of "<game folder>\gfx\avi\<name>.avi"; "" for a name
    // that is empty or names a folder (a separator, ':', "." or "..").
    static std::string ClipPath(const char* name);

private:
    std::unique_ptr<hostvideo::ClipReader> stream;
    int64_t frameCount = 0;
    int frameBits = 0;
    std::vector<uint8_t> frameBytes;   // the last frame fetched, a packed bitmap
};

// Copies one frame bitmap (40-byte header: width at 4, height at 8, bit
// count at 14, then the rows) into locked texture pixels of the given format,
// size and pitch: the source starts 4 bytes into the pixels, with the byte
// orders of the frame and texture formats; rows are copied one by one within
// both sizes and nothing is read past the frame. Pairs of formats without a
// rule copy nothing. The number of pixels written.
int64_t video_copy_frame(const uint8_t* frame, size_t frameSize, uint8_t* texels, int textureFormat,
                         int textureWidth, int textureHeight, int pitch);
