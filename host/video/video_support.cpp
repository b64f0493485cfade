#include "host/video/video_support.h"

extern "C" {
#include <libavutil/error.h>
}

#include "host/video/clip_reader.h"

namespace hostvideo {

int& video_live_counter()
{
    static int count = 0;
    return count;
}

std::string av_error_text(int err)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return text;
}

int video_live_objects()
{
    return video_live_counter();
}

}  // namespace hostvideo
