// skygen: the normalisation cube holds each texel's direction, a sky's cube
// map and its faces show one sky, and bad arguments are refused.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/gpu/d3dx_image.h"
#include "tests/support/testenv.h"

using namespace gpu;

namespace {

// Runs the skygen tool in a temporary directory and checks the decoded pixels of what it writes.
// decode loads an output file, and channel turns a colour byte back into a direction component for
// the normaliser cube. The sky test compares average brightness between a single face and the cube
// map made by a separate run.
testenv::ProcessResult skygen(const std::vector<std::string>& args, const std::string& cwd)
{
    std::vector<std::string> argv = {testenv::tools_dir() + "/skygen"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testenv::run_process(argv, cwd);
}

PixelImage decode(const std::string& path, ImageInfo* info)
{
    std::string bytes;
    EXPECT_TRUE(testenv::read_file(path, bytes)) << path;
    PixelImage img;
    std::string error;
    EXPECT_TRUE(decode_image_from_memory(bytes.data(), bytes.size(), &img, info, &error)) << error;
    return img;
}

// Maps 0..255 to -1..1: 0 gives -1, 255 gives 1 and 128 about 0.004. Shifts 16, 8 and 0 pick red,
// green and blue, which hold x, y and z.
double channel(Color c, int shift) { return double((c >> shift) & 0xFF) / 255.0 * 2.0 - 1.0; }

TEST(Skygen, NormaliserCubeTexelsAreUnitDirections)
{
    testenv::TempDir dir("Skygen");
    ASSERT_EQ(skygen({"normalizer", "16", "n.dds"}, dir.path()).exit_code, 0);
    ImageInfo info;
    const PixelImage cube = decode(dir / "n.dds", &info);
    EXPECT_EQ(info.resource_type, uint32_t(rtype::cube_texture));
    ASSERT_EQ(cube.faces, 6u);
    ASSERT_EQ(cube.width, 16u);
    // The middle of each face points along its axis: +X, -X, +Y, -Y, +Z, -Z.
    const int axis[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (uint32_t f = 0; f < 6; ++f) {
        // An even width has no middle texel. Texel 8 of 16 has its centre 0.5 / 8 = 0.0625 off the
        // axis, which the tolerance of 0.1 allows for.
        const Color mid = cube.slice(f, 0)[8 * 16 + 8];
        EXPECT_NEAR(channel(mid, 16), axis[f][0], 0.1) << f;
        EXPECT_NEAR(channel(mid, 8), axis[f][1], 0.1) << f;
        EXPECT_NEAR(channel(mid, 0), axis[f][2], 0.1) << f;
        // Three corners, where the direction is farthest from the axis, and 100, which is row 6,
        // column 4.
        for (uint32_t i : {0u, 15u, 255u, 100u}) {
            const Color c = cube.slice(f, 0)[i];
            const double l = std::hypot(channel(c, 16), channel(c, 8), channel(c, 0));
            EXPECT_NEAR(l, 1.0, 0.02) << f << " " << i;
        }
    }
}

TEST(Skygen, FacesAndCubeOfOneSkyAndRefusals)
{
    testenv::TempDir dir("Skygen");
    ASSERT_EQ(skygen({"face", "sky_earth", "_BK", "bk.png"}, dir.path()).exit_code, 0);
    ASSERT_EQ(skygen({"cube", "sky_earth", "sky.dds"}, dir.path()).exit_code, 0);
    ImageInfo info;
    const PixelImage face = decode(dir / "bk.png", &info);
    EXPECT_EQ(face.width, 256u);
    EXPECT_EQ(face.height, 256u);
    const PixelImage cube = decode(dir / "sky.dds", &info);
    ASSERT_EQ(cube.faces, 6u);
    // The back face looks along +z, as the cube's +Z face does: their mean
    // colours agree.
    auto mean = [](const Color* px, size_t n) {
        // The mean is taken over the low byte, blue, alone.
        double s = 0;
        for (size_t i = 0; i < n; ++i) s += double(px[i] & 0xFF);
        return s / double(n);
    };
    const double back = mean(face.pixels.data(), face.slice_size());
    const double plus_z = mean(cube.slice(4, 0), cube.slice_size());
    const double minus_z = mean(cube.slice(5, 0), cube.slice_size());
    // The allowed gap grows with the contrast between the two cube faces. With back at 40 and
    // minus_z at 60 it is 10.5, so a cube with its Z faces swapped would miss by about 20 and
    // fail.
    EXPECT_NEAR(back, plus_z, std::fabs(back - minus_z) * 0.5 + 0.5);
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"face", "sky_earth", "_XX", "x.png"}, {"normalizer", "0", "x.dds"}, {"what"}})
        EXPECT_EQ(skygen(bad, dir.path()).exit_code, 2) << bad[0];
}

}  // namespace
