#pragma once
// The clip code's functions from libavformat, libavcodec, libavutil,
// libswscale and libswresample, through a table filled when the first clip
// is opened or written: the program itself does not link those libraries
// (and the many they bring), so they cost nothing until a clip plays.
//
// Every call into them in this layer goes through av(); an entry point
// (opening a clip, decoding its sound, writing one) first calls
// av_library_load and fails with its message when the libraries are missing.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <string>

namespace hostvideo {

// The libraries by index and the functions taken from each.
enum AvLibraryIndex { AV_UTIL, AV_SWRESAMPLE, AV_SWSCALE, AV_CODEC, AV_FORMAT, AV_LIBRARY_COUNT };

#define HOSTVIDEO_AV_FUNCTIONS(X)                                                                                  \
    X(AV_UTIL, av_channel_layout_default)                                                                          \
    X(AV_UTIL, av_frame_alloc)                                                                                     \
    X(AV_UTIL, av_frame_free)                                                                                      \
    X(AV_UTIL, av_frame_get_buffer)                                                                                \
    X(AV_UTIL, av_frame_make_writable)                                                                             \
    X(AV_UTIL, av_frame_unref)                                                                                     \
    X(AV_UTIL, av_free)                                                                                            \
    X(AV_UTIL, av_freep)                                                                                           \
    X(AV_UTIL, av_log_set_level)                                                                                   \
    X(AV_UTIL, av_malloc)                                                                                          \
    X(AV_UTIL, av_reduce)                                                                                          \
    X(AV_UTIL, av_rescale_q)                                                                                       \
    X(AV_UTIL, av_strdup)                                                                                          \
    X(AV_UTIL, av_strerror)                                                                                        \
    X(AV_SWRESAMPLE, swr_alloc_set_opts2)                                                                          \
    X(AV_SWRESAMPLE, swr_convert)                                                                                  \
    X(AV_SWRESAMPLE, swr_free)                                                                                     \
    X(AV_SWRESAMPLE, swr_get_out_samples)                                                                          \
    X(AV_SWRESAMPLE, swr_init)                                                                                     \
    X(AV_SWSCALE, sws_freeContext)                                                                                 \
    X(AV_SWSCALE, sws_getCachedContext)                                                                            \
    X(AV_SWSCALE, sws_getContext)                                                                                  \
    X(AV_SWSCALE, sws_scale)                                                                                       \
    X(AV_CODEC, av_packet_alloc)                                                                                   \
    X(AV_CODEC, av_packet_free)                                                                                    \
    X(AV_CODEC, av_packet_rescale_ts)                                                                              \
    X(AV_CODEC, av_packet_unref)                                                                                   \
    X(AV_CODEC, avcodec_alloc_context3)                                                                            \
    X(AV_CODEC, avcodec_find_decoder)                                                                              \
    X(AV_CODEC, avcodec_find_encoder)                                                                              \
    X(AV_CODEC, avcodec_flush_buffers)                                                                             \
    X(AV_CODEC, avcodec_free_context)                                                                              \
    X(AV_CODEC, avcodec_get_name)                                                                                  \
    X(AV_CODEC, avcodec_open2)                                                                                     \
    X(AV_CODEC, avcodec_parameters_from_context)                                                                   \
    X(AV_CODEC, avcodec_parameters_to_context)                                                                     \
    X(AV_CODEC, avcodec_receive_frame)                                                                             \
    X(AV_CODEC, avcodec_receive_packet)                                                                            \
    X(AV_CODEC, avcodec_send_frame)                                                                                \
    X(AV_CODEC, avcodec_send_packet)                                                                               \
    X(AV_FORMAT, av_find_input_format)                                                                             \
    X(AV_FORMAT, av_interleaved_write_frame)                                                                       \
    X(AV_FORMAT, av_read_frame)                                                                                    \
    X(AV_FORMAT, av_seek_frame)                                                                                    \
    X(AV_FORMAT, av_write_trailer)                                                                                 \
    X(AV_FORMAT, avformat_alloc_context)                                                                           \
    X(AV_FORMAT, avformat_alloc_output_context2)                                                                   \
    X(AV_FORMAT, avformat_close_input)                                                                             \
    X(AV_FORMAT, avformat_free_context)                                                                            \
    X(AV_FORMAT, avformat_new_stream)                                                                              \
    X(AV_FORMAT, avformat_open_input)                                                                              \
    X(AV_FORMAT, avformat_write_header)                                                                            \
    X(AV_FORMAT, avio_alloc_context)                                                                               \
    X(AV_FORMAT, avio_closep)                                                                                      \
    X(AV_FORMAT, avio_context_free)                                                                                \
    X(AV_FORMAT, avio_open)

struct AvLibrary {
#define HOSTVIDEO_AV_MEMBER(lib, name) decltype(&::name) name = nullptr;
    HOSTVIDEO_AV_FUNCTIONS(HOSTVIDEO_AV_MEMBER)
#undef HOSTVIDEO_AV_MEMBER
};

// The file names the libraries are loaded by: the versions the layer was
// built against ("libavcodec.so.59", ...), in the order of AvLibraryIndex.
const char* const* av_library_names();

// Loads the libraries of `names` (AV_LIBRARY_COUNT of them) and fills
// `table`; false with a message naming what is missing in *error, the table
// then left unfilled. What was loaded stays loaded.
bool av_library_fill(const char* const* names, AvLibrary& table, std::string* error);

// The layer's own table, filled at the first call; each later call gives the
// first one's answer.
bool av_library_load(std::string* error);

// The table; only after av_library_load gave true.
const AvLibrary& av();

}  // namespace hostvideo
