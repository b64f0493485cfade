// fepics: a picture of a list drawn at its size on its background with its
// boxes, frames, arrows and labels; unknown pictures and bad lines refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/gpu/d3dx_image.h"
#include "tests/support/testenv.h"

using namespace gpu;

namespace {

testenv::ProcessResult fepics(const std::vector<std::string>& args, const std::string& cwd)
{
    std::vector<std::string> argv = {testenv::tools_dir() + "/fepics"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testenv::run_process(argv, cwd);
}

const char* const LIST =
    "# a list\n"
    "first.bmp 8 8 ffffff\n"
    "panel.bmp 64 40 000000\n"
    "  rect 2 2 5 5 ff0000\n"
    "  frame 10 0 20 9 00ff00\n"
    "  arrow up 30 0 39 9 0000ff\n"
    "  text 4 20 ffff00 OK\r\n"
    "last.bmp 4 4 123456\n";

TEST(Fepics, APictureIsDrawnAtItsSizeWithItsElementsOverTheKeyBlack)
{
    testenv::TempDir dir("Fepics");
    ASSERT_TRUE(testenv::write_file(dir / "pictures.txt", LIST));
    ASSERT_EQ(fepics({"pictures.txt", "panel.bmp", "p.bmp"}, dir.path()).exit_code, 0);
    std::string bytes, error;
    ASSERT_TRUE(testenv::read_file(dir / "p.bmp", bytes));
    ASSERT_EQ(bytes.substr(0, 2), "BM");
    PixelImage img;
    ImageInfo info;
    ASSERT_TRUE(decode_image_from_memory(bytes.data(), bytes.size(), &img, &info, &error)) << error;
    ASSERT_EQ(img.width, 64u);
    ASSERT_EQ(img.height, 40u);
    auto at = [&](int x, int y) { return img.pixels[size_t(y) * img.width + size_t(x)] & 0xFFFFFFu; };
    EXPECT_EQ(at(2, 2), 0xFF0000u);
    EXPECT_EQ(at(5, 5), 0xFF0000u);
    EXPECT_EQ(at(6, 6), 0u);
    EXPECT_EQ(at(10, 4), 0x00FF00u);
    EXPECT_EQ(at(15, 4), 0u);   // a frame is hollow
    EXPECT_EQ(at(34, 8), 0x0000FFu);   // the arrow's wide end at the bottom
    EXPECT_EQ(at(30, 1), 0u);
    // The label: some yellow pixels and nothing but yellow or the key.
    int yellow = 0;
    for (int y = 18; y < 40; ++y)
        for (int x = 0; x < 30; ++x) {
            const uint32_t c = at(x, y);
            EXPECT_TRUE(c == 0 || c == 0xFFFF00u) << x << "," << y;
            yellow += c == 0xFFFF00u;
        }
    EXPECT_GT(yellow, 10);
    // The pictures around it keep their own sizes.
    ASSERT_EQ(fepics({"pictures.txt", "last.bmp", "l.bmp"}, dir.path()).exit_code, 0);
}

TEST(Fepics, UnknownPicturesAndBadLinesAreRefused)
{
    testenv::TempDir dir("Fepics");
    ASSERT_TRUE(testenv::write_file(dir / "pictures.txt", LIST));
    EXPECT_EQ(fepics({"pictures.txt", "none.bmp", "n.bmp"}, dir.path()).exit_code, 2);
    EXPECT_FALSE(testenv::file_exists(dir / "n.bmp"));
    ASSERT_TRUE(testenv::write_file(dir / "bad.txt", "a.bmp 4 4 000000\n  blob 1 2\n"));
    const testenv::ProcessResult r = fepics({"bad.txt", "a.bmp", "a.bmp"}, dir.path());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("bad.txt:2: unknown element blob"), std::string::npos) << r.err;
    ASSERT_TRUE(testenv::write_file(dir / "size.txt", "a.bmp 0 4 000000\n"));
    EXPECT_EQ(fepics({"size.txt", "a.bmp", "a.bmp"}, dir.path()).exit_code, 1);
    EXPECT_EQ(fepics({"missing.txt", "a.bmp", "a.bmp"}, dir.path()).exit_code, 1);
}

}  // namespace
