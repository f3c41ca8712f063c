// The engine's allocation pattern: 20,000 live objects of 16 to 255 bytes
// taken in a burst, half of them given back in shuffled order and taken
// again, then all given back. Pool and C heap side by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "core/PageHeaderList.h"

namespace {
constexpr int kObjects = 20000;

struct Pattern {
    std::vector<std::size_t> sizes;
    std::vector<int> halfShuffled;
    Pattern() {
        std::mt19937 rng(7);
        std::uniform_int_distribution<std::size_t> size(16, 255);
        for (int i = 0; i < kObjects; ++i) sizes.push_back(size(rng));
        for (int i = 0; i < kObjects; ++i) halfShuffled.push_back(i);
        std::shuffle(halfShuffled.begin(), halfShuffled.end(), rng);
        halfShuffled.resize(kObjects / 2);
    }
};
const Pattern& pattern() {
    static Pattern p;
    return p;
}
// allocate all, release half, allocate half, release all
constexpr int64_t kOpsPerIteration = kObjects + kObjects / 2 + kObjects / 2 + kObjects;

template <class Alloc, class Free>
void runPattern(benchmark::State& state, Alloc alloc, Free release) {
    const Pattern& p = pattern();
    std::vector<void*> live(kObjects);
    for (auto _ : state) {
        for (int i = 0; i < kObjects; ++i) live[i] = alloc(p.sizes[i]);
        for (int i : p.halfShuffled) release(live[i], p.sizes[i]);
        for (int i : p.halfShuffled) live[i] = alloc(p.sizes[i]);
        for (int i = 0; i < kObjects; ++i) release(live[i], p.sizes[i]);
        benchmark::DoNotOptimize(live.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kOpsPerIteration);
    state.counters["ns_per_op"] = benchmark::Counter(double(state.iterations() * kOpsPerIteration),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Pool(benchmark::State& state) {
    PageHeaderList& pool = PageHeaderList::instance();
    runPattern(
        state, [&](std::size_t n) { return pool.allocate(n); }, [&](void* q, std::size_t n) { pool.release(q, n); });
}

void BM_Malloc(benchmark::State& state) {
    runPattern(
        state, [](std::size_t n) { return std::malloc(n); }, [](void* q, std::size_t) { std::free(q); });
}
}  // namespace

BENCHMARK(BM_Pool);
BENCHMARK(BM_Malloc);
