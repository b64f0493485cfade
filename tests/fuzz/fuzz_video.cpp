// The clip reader over bytes in memory: its headers, the first frames, a
// frame by number and frames as packed bitmaps (the video textures' path,
// copied into a texture's pixels) of whatever opens. libav itself is not instrumented
// here (as libsndfile and mpg123 are not for the sound files).
#include "engine/graphics/videotexture.h"
#include "host/video/clip_reader.h"
#include "host/video/clip_sound.h"
#include "tests/fuzz/fuzz_targets.h"

FUZZ_TARGET(video)
{
    std::unique_ptr<hostvideo::ClipReader> reader;
    if (hostvideo::ClipReader::open_memory(data, size, reader) != hostvideo::VIDEO_OK || !reader)
        return 0;
    const hostvideo::ClipInfo& info = reader->info();
    // Large frames pass the reader's caps but would only slow the run.
    if (int64_t(info.width) * info.height > (int64_t(1) << 22))
        return 0;
    hostvideo::VideoFrame frame;
    for (int i = 0; i < 8 && reader->next_frame(frame) == hostvideo::VIDEO_OK; ++i) {
    }
    reader->frame_at(info.frame_count > 1 ? info.frame_count - 1 : 0, frame);
    reader->frame_at(1, frame);
    std::vector<uint8_t> dib;
    if (reader->frame_dib(0, dib) == hostvideo::VIDEO_OK) {
        std::vector<uint8_t> texels(32 * 32 * 4);
        for (int format : {20, 21, 23}) video_copy_frame(dib.data(), dib.size(), texels.data(), format, 32, 32, 128);
    }
    reader->frame_dib(info.frame_count > 2 ? 2 : 0, dib);
    return 0;
}

// The sound track of a clip, decoded whole to 16-bit frames (the cutscene's
// sound): the reader opens clips by name only.
FUZZ_TARGET(clip_sound)
{
    if (!fuzz_write_file("s.avi", data, size))
        return 0;
    hostsound::DecodedSample sound;
    std::string error;
    hostvideo::decode_clip_sound((fuzz_work_folder() + "/s.avi").c_str(), sound, &error);
    return 0;
}
