// skygen: draws the sky boxes of the demo regions and the shader manager's
// textures. A sky is one picture of directions (a nebula of the sky's tint
// and stars), so the six faces and the cube map of a sky agree.
//
//   skygen face SKY SUFFIX OUT    one face, SUFFIX one of _BK _FR _LF _RT _DN _UP (PNG, 256 x 256)
//   skygen cube SKY OUT           the sky as a cube DDS (A8R8G8B8, one level, 128 x 128 faces)
//   skygen normalizer EDGE OUT    the normalisation cube: each texel its direction as RGB
//   skygen cloudmap OUT           the planet cloud layer (PNG with alpha)
//   skygen speclookup OUT         the specular curve: u raised to the 32nd power (PNG)

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/gpu/d3dx_image.h"
#include "tools/tool_dds.h"

namespace {

struct Dir {
    double x, y, z;
};

Dir normalised(Dir d)
{
    const double l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return l > 0 ? Dir{d.x / l, d.y / l, d.z / l} : Dir{0, 0, 1};
}

uint32_t argb(double a, double r, double g, double b)
{
    auto byte = [](double v) { return uint32_t(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255.0)); };
    return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
}

uint32_t hash(int32_t x, int32_t y, int32_t z, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B9u;
    for (int32_t v : {x, y, z}) {
        h ^= uint32_t(v) + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h *= 0x85EBCA6Bu;
        h ^= h >> 13;
    }
    return h;
}

// The tint and seed of each demo sky; an unknown name gets a grey sky of its own.
struct SkyLook {
    double r, g, b;
    uint32_t seed;
};

SkyLook look_of(const std::string& sky)
{
    if (sky == "sky_earth") return {0.25, 0.32, 0.6, 1};
    if (sky == "sky_vega") return {0.55, 0.25, 0.5, 2};
    if (sky == "sky_sirius") return {0.2, 0.5, 0.55, 3};
    if (sky == "sky_null") return {0.12, 0.12, 0.14, 4};
    uint32_t seed = 5;
    for (char c : sky) seed = seed * 31 + uint8_t(c);
    return {0.3, 0.3, 0.3, seed};
}

// The colour of the sky seen in a direction.
uint32_t sky_colour(const SkyLook& look, Dir d)
{
    d = normalised(d);
    const double s = double(look.seed);
    const double cloud = 0.5 + 0.25 * std::sin(d.x * 3.1 + s) * std::cos(d.y * 2.3 - s * 0.7) +
                         0.25 * std::sin(d.z * 4.7 + d.x * 1.3 + s * 1.9);
    const double band = std::exp(-std::pow((d.y - 0.2 * std::sin(s)) * 3.0, 2.0));
    const double glow = 0.35 * cloud * (0.3 + 0.7 * band);
    double r = look.r * glow, g = look.g * glow, b = look.b * glow;
    const double grid = 300.0;
    const uint32_t h = hash(int32_t(std::floor(d.x * grid)), int32_t(std::floor(d.y * grid)),
                            int32_t(std::floor(d.z * grid)), look.seed);
    if ((h & 0x3FF) < 6) {
        const double star = 0.5 + double((h >> 10) & 0xFF) / 510.0;
        r += star;
        g += star;
        b += star * 0.95;
    }
    return argb(1.0, r, g, b);
}

// The corners 1, 2 and 4 of each sky box face (texture coordinates (0, 0),
// (1, 0) and (0, 1)), as the sky box places them.
struct FaceFrame {
    const char* suffix;
    Dir c1, c2, c4;
};
const FaceFrame face_frames[6] = {
    {"_BK", {1, 1, 1}, {-1, 1, 1}, {1, -1, 1}},    {"_FR", {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}},
    {"_LF", {1, 1, -1}, {1, 1, 1}, {1, -1, -1}},   {"_RT", {-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}},
    {"_DN", {-1, -1, -1}, {1, -1, -1}, {-1, -1, 1}}, {"_UP", {1, 1, -1}, {-1, 1, -1}, {1, 1, 1}},
};

// The direction of texel (u', v') in -1..1 of a cube face, +X, -X, +Y, -Y, +Z, -Z.
Dir cube_direction(int face, double u, double v)
{
    switch (face) {
    case 0: return {1, -v, -u};
    case 1: return {-1, -v, u};
    case 2: return {u, 1, v};
    case 3: return {u, -1, -v};
    case 4: return {u, -v, 1};
    default: return {-u, -v, -1};
    }
}

// A one-level cube DDS of A8R8G8B8 faces from a function of the face and the
// texel's position on it.
template <class F>
std::string cube_dds(uint32_t edge, F texel)
{
    std::string s = dds_header(edge, edge, 0, true);
    for (int face = 0; face < 6; ++face)
        for (uint32_t y = 0; y < edge; ++y)
            for (uint32_t x = 0; x < edge; ++x) {
                const double u = (2.0 * (x + 0.5)) / edge - 1.0, v = (2.0 * (y + 0.5)) / edge - 1.0;
                dds_put32(s, texel(face, u, v));
            }
    return s;
}

bool write_bytes(const char* path, const std::string& bytes)
{
    const std::string temp = std::string(path) + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(bytes.data(), std::streamsize(bytes.size()))) return false;
    }
    return std::rename(temp.c_str(), path) == 0;
}

bool write_png(const char* path, const std::vector<uint32_t>& pixels, uint32_t w, uint32_t h, bool alpha)
{
    std::string error;
    if (gpu::save_png(path, pixels.data(), w, h, alpha, &error)) return true;
    std::fprintf(stderr, "skygen: %s: %s\n", path, error.c_str());
    return false;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: skygen face SKY SUFFIX OUT | cube SKY OUT | normalizer EDGE OUT | cloudmap OUT | "
                 "speclookup OUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) return usage();
    const std::string what = argv[1];
    bool ok = false;
    if (what == "face" && argc == 5) {
        const SkyLook look = look_of(argv[2]);
        const FaceFrame* frame = nullptr;
        for (const FaceFrame& f : face_frames)
            if (std::strcmp(f.suffix, argv[3]) == 0) frame = &f;
        if (!frame) return usage();
        const uint32_t n = 256;
        std::vector<uint32_t> px(size_t(n) * n);
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                const double u = (x + 0.5) / n, v = (y + 0.5) / n;
                const Dir& a = frame->c1;
                const Dir& b = frame->c2;
                const Dir& c = frame->c4;
                px[size_t(y) * n + x] = sky_colour(look, {a.x + u * (b.x - a.x) + v * (c.x - a.x),
                                                          a.y + u * (b.y - a.y) + v * (c.y - a.y),
                                                          a.z + u * (b.z - a.z) + v * (c.z - a.z)});
            }
        ok = write_png(argv[4], px, n, n, false);
    } else if (what == "cube" && argc == 4) {
        const SkyLook look = look_of(argv[2]);
        ok = write_bytes(argv[3], cube_dds(128, [&](int face, double u, double v) {
                             return sky_colour(look, cube_direction(face, u, v));
                         }));
    } else if (what == "normalizer" && argc == 4) {
        const long edge = std::strtol(argv[2], nullptr, 10);
        if (edge < 1 || edge > 1024) return usage();
        ok = write_bytes(argv[3], cube_dds(uint32_t(edge), [](int face, double u, double v) {
                             const Dir d = normalised(cube_direction(face, u, v));
                             return argb(1.0, d.x * 0.5 + 0.5, d.y * 0.5 + 0.5, d.z * 0.5 + 0.5);
                         }));
    } else if (what == "cloudmap" && argc == 3) {
        const uint32_t w = 256, h = 128;
        std::vector<uint32_t> px(size_t(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const double a = 2.0 * M_PI * x / w, b = M_PI * y / h;
                double c = 0.5 + 0.3 * std::sin(3 * a + 2 * std::sin(2 * b)) * std::sin(5 * b) +
                           0.2 * std::sin(7 * a + 11 * b);
                c = std::fmax(0.0, (c - 0.45) * 2.2);
                px[size_t(y) * w + x] = argb(c, 1.0, 1.0, 1.0);
            }
        ok = write_png(argv[2], px, w, h, true);
    } else if (what == "speclookup" && argc == 3) {
        const uint32_t w = 256, h = 4;
        std::vector<uint32_t> px(size_t(w) * h);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const double s = std::pow((x + 0.5) / w, 32.0);
                px[size_t(y) * w + x] = argb(1.0, s, s, s);
            }
        ok = write_png(argv[2], px, w, h, false);
    } else {
        return usage();
    }
    if (!ok) {
        std::fprintf(stderr, "skygen: could not write %s\n", argv[argc - 1]);
        return 1;
    }
    return 0;
}
