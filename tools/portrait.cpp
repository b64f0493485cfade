// portrait: draws the demo player portrait, a 128 x 128 picture of a helmeted
// figure on a fleet roundel, as an uncompressed 32-bit TGA file.
//
//   portrait OUT.tga

#include "engine/graphics/tga_bmp_writer.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int SIZE = 128;

struct Rgba {
    uint8_t r, g, b, a;
};

Rgba mix(Rgba a, Rgba b, double t)
{
    if (t < 0)
        t = 0;
    if (t > 1)
        t = 1;
    auto m = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (y - x) * t));
    };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

Rgba pixel(int x, int y)
{
    const Rgba night = {10, 16, 38, 255}, steel = {58, 76, 112, 255}, ember = {236, 120, 36, 255},
               visor = {250, 196, 92, 255}, suit = {34, 44, 66, 255};
    double cx = x - 63.5, cy = y - 63.5;
    double r = std::sqrt(cx * cx + cy * cy);
    Rgba c = mix(steel, night, r / 90.0);
    if (r > 56 && r < 61)
        c = ember;   // the roundel's ring
    // Shoulders.
    if (y > 92 && std::fabs(cx) < 20 + (y - 92) * 1.2)
        c = suit;
    // Helmet and visor.
    double hx = cx / 24.0, hy = (y - 58) / 28.0;
    if (hx * hx + hy * hy < 1.0) {
        c = mix(steel, suit, (hx + 1) / 2);
        if (y > 50 && y < 66 && std::fabs(cx) < 18)
            c = mix(visor, ember, (y - 50) / 16.0);
    }
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: portrait OUT.tga\n");
        return 2;
    }
    ImagePixels image(SIZE, SIZE);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            Rgba p = pixel(x, y);
            image.at(x, y) = static_cast<uint32_t>(p.a) << 24 | p.r << 16 | p.g << 8 | p.b;
        }
    TgaWriteOptions options;   // uncompressed, 32-bit, the top row first
    options.top_down = true;
    if (!image_write_file(argv[1], tga_encode(image, options))) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
