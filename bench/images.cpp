// Reading whole pictures through the TGA and BMP readers: a 1,024 x 512
// 32-bit picture (the size of a planet texture) plain and run-length, read
// top row first and bottom row first, and a 24-bit BMP of the same size.
// Scaling the main menu's 640 x 480 picture to an 800 x 600 window with the
// texture loader's default filter.

#include "engine/graphics/tga_bmp.h"
#include "engine/graphics/tga_bmp_writer.h"

#include <benchmark/benchmark.h>

#include "host/gpu/d3dx_image.h"

namespace {

ImagePixels planet()
{
    ImagePixels p(1024, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x)
            p.at(x, y) = 0xFF000000u | static_cast<uint32_t>((x / 8) * 0x010203 + (y / 16) * 0x030201);
    return p;
}

void read_tga(benchmark::State& state, bool rle, bool bottom_first)
{
    TgaWriteOptions o;
    o.run_length = rle;
    const auto file = tga_encode(planet(), o);
    std::vector<uint32_t> pixels(1024 * 512);
    for (auto _ : state) {
        TgaReader r;
        r.Open(file.data(), file.size());
        for (int i = 0; i < 512; ++i) {
            const int row = bottom_first ? 511 - i : i;
            r.ReadRow(&pixels[static_cast<size_t>(row) * 1024], row, IMAGE_FORMAT_8888);
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 512 * 4);
}

void BM_TgaPlain(benchmark::State& s) { read_tga(s, false, false); }
void BM_TgaRunLength(benchmark::State& s) { read_tga(s, true, false); }
void BM_TgaRunLengthBottomFirst(benchmark::State& s) { read_tga(s, true, true); }

void BM_Bmp24To1555(benchmark::State& state)
{
    const auto file = bmp_encode_24(planet());
    std::vector<uint16_t> pixels(1024 * 512);
    for (auto _ : state) {
        BmpReader r;
        r.Open(file.data(), file.size());
        for (int row = 0; row < 512; ++row)
            r.ReadRow(&pixels[static_cast<size_t>(row) * 1024], row, IMAGE_FORMAT_1555);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 1024 * 512 * 2);
}

void BM_MenuPictureTo800x600(benchmark::State& state)
{
    gpu::PixelImage menu;
    menu.resize(640, 480);
    for (uint32_t y = 0; y < 480; ++y)
        for (uint32_t x = 0; x < 640; ++x) menu.pixels[y * 640 + x] = 0xFF000000u | (x * 0x010307u + y * 0x070301u);
    for (auto _ : state) {
        gpu::PixelImage out = gpu::scale_image(menu, 800, 600, gpu::filter::triangle);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}

}  // namespace

BENCHMARK(BM_TgaPlain);
BENCHMARK(BM_TgaRunLength);
BENCHMARK(BM_TgaRunLengthBottomFirst);
BENCHMARK(BM_Bmp24To1555);
BENCHMARK(BM_MenuPictureTo800x600)->Unit(benchmark::kMillisecond);
