// The table of the video libraries' functions: filled whole from the
// libraries the layer was built against, and a missing library is a message
// that names it, with nothing half filled.
#include "host/video/av_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hostvideo::AvLibrary;

// The names of the table's functions that are not filled.
std::vector<std::string> unfilled(const AvLibrary& t)
{
    std::vector<std::string> names;
#define UNFILLED(lib, name) \
    if (!t.name) names.push_back(#name);
    HOSTVIDEO_AV_FUNCTIONS(UNFILLED)
#undef UNFILLED
    return names;
}

TEST(AvLibrary, TheBuiltVersionsFillEveryFunction)
{
    AvLibrary table;
    std::string error;
    ASSERT_TRUE(hostvideo::av_library_fill(hostvideo::av_library_names(), table, &error)) << error;
    EXPECT_TRUE(unfilled(table).empty()) << unfilled(table).front();
    ASSERT_TRUE(hostvideo::av_library_load(&error)) << error;
    EXPECT_TRUE(unfilled(hostvideo::av()).empty());
    EXPECT_EQ(hostvideo::av().avcodec_find_decoder, table.avcodec_find_decoder);
}

TEST(AvLibrary, AMissingLibraryIsNamedAndLeavesTheTableEmpty)
{
    for (int missing = 0; missing < hostvideo::AV_LIBRARY_COUNT; ++missing) {
        std::vector<const char*> names(hostvideo::av_library_names(),
                                       hostvideo::av_library_names() + hostvideo::AV_LIBRARY_COUNT);
        names[size_t(missing)] = "libtalvorn-no-such-video.so.1";
        AvLibrary table;
        std::string error;
        EXPECT_FALSE(hostvideo::av_library_fill(names.data(), table, &error)) << missing;
        EXPECT_NE(error.find("libtalvorn-no-such-video.so.1"), std::string::npos) << error;
        EXPECT_NE(error.find("not installed"), std::string::npos) << error;
        EXPECT_EQ(unfilled(table).size(), unfilled(AvLibrary{}).size()) << missing;
    }
}

}  // namespace
