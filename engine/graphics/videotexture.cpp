// Video textures: the clip read through the host video layer, which hands
// out each frame as a packed bitmap of the clip's own depth; the frame copied
// into a locked texture with the renderer's byte orders.
#include "engine/graphics/videotexture.h"

#include <cstring>

#include "engine/graphics/displaydevice.h"
#include "engine/graphics/enginelog.h"
#include "host/video/clip_reader.h"
#include "host/win/files.h"

namespace {

// Plays clips into textures in two stages: a reader opened by name fetches one packed bitmap at a
// time into a buffer, and a free function converts that buffer into locked texels. Opening fetches
// frame 0 just to learn the depth, and with it the texture format; later copies reuse the same
// buffer. A copy needs a successful open first, and closing drops the reader and the buffer
// together. The folder kept here is shared by all the objects and is read again at each open, so
// changing it leaves clips already open as they are.
std::string game_folder_text;

// The frame's pixels are read from 4 bytes into them.
constexpr size_t kSourceStart = hostvideo::DIB_HEADER_BYTES + 4;

// The bytes are joined as unsigned values, so a top byte of 0x80 or more does not shift into a
// sign bit, and p needs no alignment.
int32_t read_i32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// A clip name names a file of "gfx\avi\" and nothing outside it.
bool plain_name(const char* name)
{
    // Separators and ':' are refused anywhere in the name, which stops "..\x" as well as a drive
    // prefix; the two dot names need their own test because they hold neither.
    if (!name || !*name) return false;
    if (std::strchr(name, '\\') || std::strchr(name, '/') || std::strchr(name, ':')) return false;
    return std::strcmp(name, "..") != 0 && std::strcmp(name, ".") != 0;
}

}  // namespace

void VideoTexture::SetGameFolder(const std::string& folder)
{
    game_folder_text = folder;
}

std::string VideoTexture::ClipPath(const char* clipName)
{
    if (!plain_name(clipName)) return "";
    const std::string folder = game_folder_text.empty() ? files_current_folder() : game_folder_text;
    return files_resolve((folder + "\\gfx\\avi\\" + clipName + ".avi").c_str());
}

VideoTexture::VideoTexture() = default;

VideoTexture::~VideoTexture()
{
    Close();
}

int VideoTexture::Open(const char* clipName)
{
    Close();
    std::unique_ptr<hostvideo::ClipReader> reader;
    // Stays the reported reason when ClipPath refuses the name, since the reader is then not asked
    // at all.
    std::string error = "no such clip";
    const std::string path = ClipPath(clipName);
    if (!path.empty()) hostvideo::ClipReader::open_file(path.c_str(), reader, &error);
    if (!reader) {
        EngineLog::WriteText("Can't open AVI stream", error.c_str());
        EngineLog::Warning("Clip %s cannot be opened: %s", path.empty() ? (clipName ? clipName : "") : path.c_str(),
                           error.c_str());
        return 1;
    }
    // The reader is the stream and the frame getter in one: nothing more to open.
    const hostvideo::ClipInfo& info = reader->info();
    // The reader is still local here, so returning destroys it and the object stays closed. The
    // test also keeps the modulo in CopyFrame from dividing by zero.
    if (info.frame_count < 1) {
        EngineLog::Write("Can't get AVI stream info");
        return 3;
    }
    // Moving the pointer leaves the reader where it is in memory, so info can still be read below.
    stream = std::move(reader);
    frameCount = info.frame_count;
    if (stream->frame_dib(0, frameBytes) != hostvideo::VIDEO_OK) {
        EngineLog::WriteText("Can't get AVI frame", stream->error().c_str());
        Close();
        return 4;
    }
    // The low byte of the header's 16-bit bit count, enough for the depths handled here.
    frameBits = frameBytes[14];
    switch (frameBits) {
    case 16: format = VIDEO_FORMAT_R5G6B5; break;
    case 24: format = VIDEO_FORMAT_R8G8B8; break;
    case 32: format = VIDEO_FORMAT_A8R8G8B8; break;
    default: break;
    }
    width = info.width;
    height = info.height;
    open = 1;
    return 0;
}

int VideoTexture::Close()
{
    // Width, height and format keep their last values; only open and the frame fields tell that
    // the clip is gone.
    stream.reset();
    frameBytes.clear();
    frameCount = 0;
    frameBits = 0;
    open = 0;
    return 0;
}

int VideoTexture::CopyFrame(int texture, int frame, bool wrap)
{
    if (texture < 0) {
        EngineLog::Write("Attempt to write to empty surface!");
        return 4;
    }
    if (!open || !stream) {
        EngineLog::Write("Trying to read uninitialized AVI stream!");
        return 1;
    }
    int64_t n = frame;
    if (n >= frameCount) {
        if (!wrap) return 0;
        // With 10 frames, frame 12 becomes frame 2. A negative frame number passes both tests and
        // goes to the reader as it is.
        n %= frameCount;
    }
    // Fetched before the texture is locked, so a failed frame has no lock to release.
    if (stream->frame_dib(n, frameBytes) != hostvideo::VIDEO_OK) {
        EngineLog::WriteText("Can't get AVI frame", stream->error().c_str());
        return 2;
    }
    D3DDisplayDevice* r = g_renderer;
    int textureFormat = 0, pitch = 0;
    auto* texels = r ? static_cast<uint8_t*>(r->LockTexture(texture, &textureFormat, &pitch)) : nullptr;
    if (!texels) {
        EngineLog::Write("Can't lock texture surface");
        return 3;
    }
    // The pixel count is not looked at: a pair of formats without a rule still ends in 0 with the
    // texels untouched.
    video_copy_frame(frameBytes.data(), frameBytes.size(), texels, textureFormat, r->GetTextureWidth(texture),
                     r->GetTextureHeight(texture), pitch);
    r->UnlockTexture(texture, texels);
    return 0;
}

int64_t video_copy_frame(const uint8_t* frame, size_t frameSize, uint8_t* texels, int textureFormat,
                         int textureWidth, int textureHeight, int pitch)
{
    if (!frame || !texels || frameSize < kSourceStart) return 0;
    const int32_t w = read_i32(frame + 4), h = read_i32(frame + 8);
    const int bits = frame[14] | frame[15] << 8;
    // A negative height, the mark of a top-down bitmap, copies nothing. Positive heights are
    // copied in stored order, so the picture's bottom row lands in texture row 0.
    if (w <= 0 || h <= 0 || textureWidth <= 0 || textureHeight <= 0 || pitch <= 0) return 0;

    // The rule of the pair: source step and the destination's bytes a pixel.
    int step = 0, dstBytes = 0;
    const bool wide = textureFormat == VIDEO_FORMAT_R8G8B8 || textureFormat == VIDEO_FORMAT_A8R8G8B8 ||
                      textureFormat == VIDEO_FORMAT_X8R8G8B8;
    if (wide && (bits == 24 || bits == 32)) {
        step = bits / 8;
        dstBytes = textureFormat == VIDEO_FORMAT_R8G8B8 ? 3 : 4;
    } else if (textureFormat == VIDEO_FORMAT_R5G6B5 && (bits == 16 || bits == 24 || bits == 32)) {
        step = bits / 8;
        dstBytes = 2;
    } else {
        return 0;
    }
    const int64_t srcRow = hostvideo::dib_row_bytes(w, bits);
    const int64_t rows = h < textureHeight ? h : textureHeight;
    int64_t cols = w < textureWidth ? w : textureWidth;
    // Keeps each row inside its pitch: 256 bytes at 3 bytes a pixel hold 85 columns.
    if (cols > pitch / dstBytes) cols = pitch / dstBytes;

    int64_t written = 0;
    for (int64_t y = 0; y < rows; ++y) {
        const int64_t rowStart = int64_t(kSourceStart) + y * srcRow;
        uint8_t* dst = texels + y * pitch;
        for (int64_t x = 0; x < cols; ++x, dst += dstBytes) {
            const int64_t at = rowStart + x * step;
            // Three bytes are read (two for 16-bit pixels); none past the frame.
            if (at + (step == 2 ? 2 : 3) > int64_t(frameSize)) return written;
            const uint8_t* p = frame + at;
            if (dstBytes == 2) {
                uint16_t v;
                // 16-bit pixels pass unchanged, whatever their channel layout. The others drop low
                // bits: from 32-bit, red 0xFF, green 0x80 and blue 0x40 give 0xF800 | 0x0400 |
                // 0x0008 = 0xFC08.
                if (step == 2) v = uint16_t(p[0] | p[1] << 8);
                else if (step == 4) v = uint16_t((p[2] & 0xF8) << 8 | (p[1] & 0xFC) << 3 | p[0] >> 3);
                else v = uint16_t((p[1] & 0xF8) << 8 | (p[0] & 0xFC) << 3 | p[2] >> 3);
                dst[0] = uint8_t(v);
                dst[1] = uint8_t(v >> 8);
            } else {
                if (step == 3) {
                    // A 24-bit row read one byte off its pixels: blue, green, red of the next pixel's
                    // blue and this one's green and red.
                    dst[0] = p[2];
                    dst[1] = p[0];
                    dst[2] = p[1];
                } else {
                    dst[0] = p[0];
                    dst[1] = p[1];
                    dst[2] = p[2];
                }
                // The source's fourth byte is not carried over, so the texel is opaque; this is
                // also why checking three bytes is enough for 32-bit frames.
                if (dstBytes == 4) dst[3] = 0xFF;
            }
            ++written;
        }
    }
    return written;
}
