// What making a background's texture costs off the GL side: reading a baked
// 1920 x 1080 picture (from the page cache, as after the first run) and
// making its copy at the window's size for 1280 x 720 and 1600 x 900.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "graphics/GraphicsClass.h"
#include "graphics/Texture.h"

namespace {
constexpr int kWidth = GraphicsClass::kBackgroundWidth, kHeight = GraphicsClass::kBackgroundHeight;

std::vector<uint8_t> picture() {
    std::vector<uint8_t> p(std::size_t(kWidth) * kHeight * 4);
    uint32_t x = 12345;
    for (std::size_t i = 0; i < p.size(); ++i) {
        x = x * 1664525u + 1013904223u;
        // Flat areas with edges, as the art is: runs of one colour.
        p[i] = uint8_t((i / 4096) * 37 + (x >> 30));
    }
    return p;
}
}  // namespace

static void BM_ReadBackground(benchmark::State& state) {
    const std::string path = (std::filesystem::temp_directory_path() / "bench_background.tga").string();
    {
        std::ofstream out(path, std::ios::binary);
        unsigned char header[18] = {0, 0, 2};
        header[12] = kWidth & 0xFF, header[13] = kWidth >> 8, header[14] = kHeight & 0xFF, header[15] = kHeight >> 8;
        header[16] = 32;
        out.write(reinterpret_cast<const char*>(header), 18);
        const std::vector<uint8_t> p = picture();
        out.write(reinterpret_cast<const char*>(p.data()), std::streamsize(p.size()));
    }
    for (auto _ : state) {
        TgaImage image = loadTga(path);
        if (!image.ok) state.SkipWithError("the picture did not read back");
        benchmark::DoNotOptimize(image.pixels.data());
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadBackground)->Unit(benchmark::kMillisecond);

static void BM_WindowSizedCopy(benchmark::State& state) {
    const std::vector<uint8_t> p = picture();
    const int toWidth = int(state.range(0)), toHeight = toWidth * 9 / 16;
    for (auto _ : state) {
        std::vector<uint8_t> small = downscalePicture(p, kWidth, kHeight, toWidth, toHeight);
        benchmark::DoNotOptimize(small.data());
    }
}
BENCHMARK(BM_WindowSizedCopy)->Arg(1280)->Arg(1600)->Unit(benchmark::kMillisecond);
