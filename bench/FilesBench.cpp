// Reading a file whole through the one reader (regular files only, opened
// without blocking, held to a size limit) against a plain stream read into
// a buffer that is not zeroed first, for a file the size of the game's
// longest music track.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/Files.h"

namespace {
std::string sampleFile(std::size_t bytes) {
    const std::string path = (std::filesystem::temp_directory_path() / "tunnelrush-bench-read.bin").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(bytes, 'x');
    return path;
}
}  // namespace

static void BM_ReadWhole(benchmark::State& state) {
    const std::string path = sampleFile(std::size_t(state.range(0)));
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (!files::readWhole(path, bytes)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadWhole)->Arg(64 << 10)->Arg(8 << 20)->Unit(benchmark::kMicrosecond);

static void BM_StreamIntoUnzeroedBuffer(benchmark::State& state) {
    const std::string path = sampleFile(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::ifstream file(path, std::ios::binary);
        file.seekg(0, std::ios::end);
        const auto size = std::size_t(file.tellg());
        file.seekg(0, std::ios::beg);
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
        file.read(reinterpret_cast<char*>(bytes.get()), std::streamsize(size));
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
    std::remove(path.c_str());
}
BENCHMARK(BM_StreamIntoUnzeroedBuffer)->Arg(64 << 10)->Arg(8 << 20)->Unit(benchmark::kMicrosecond);
