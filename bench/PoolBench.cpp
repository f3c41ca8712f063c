// The engine's allocation pattern: a crowd of live objects of 16 to 255 bytes
// taken in a burst, half of them given back in shuffled order and taken again,
// then all given back. The pool, the C heap and mimalloc side by side on the
// same sizes and the same order, at 2k, 20k and 200k live objects.
//
// mimalloc is opened with dlopen and its own mi_malloc/mi_free are called
// through the pointers dlsym gives. Debian builds the library to replace
// malloc and free wherever it is linked: linked into this program, it would
// take over every malloc of the process, the C heap's column would measure
// mimalloc and the pool's pages would come from it too. Opened with
// RTLD_LOCAL, its symbols serve only the lookups made through its handle, and
// the C heap stays the C heap, which BM_Malloc checks before it runs.
//
// bytes_per_request is what one request of the pattern takes on average: the
// object size for the pool, the block mimalloc hands out, and for the C heap
// the usable size plus its 8-byte chunk header.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>
#include <mimalloc.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "core/PageHeaderList.h"

namespace {
struct Pattern {
    std::vector<std::size_t> sizes;
    std::vector<int> halfShuffled;
    explicit Pattern(int objects) {
        std::mt19937 rng(7);
        std::uniform_int_distribution<std::size_t> size(16, 255);
        for (int i = 0; i < objects; ++i) sizes.push_back(size(rng));
        for (int i = 0; i < objects; ++i) halfShuffled.push_back(i);
        std::shuffle(halfShuffled.begin(), halfShuffled.end(), rng);
        halfShuffled.resize(objects / 2);
    }
};
const Pattern& pattern(int objects) {
    static std::map<int, Pattern> patterns;
    auto it = patterns.find(objects);
    if (it == patterns.end()) it = patterns.emplace(objects, Pattern(objects)).first;
    return it->second;
}

struct Mimalloc {
    decltype(&mi_malloc) malloc = nullptr;
    decltype(&mi_free) free = nullptr;
    decltype(&mi_usable_size) usableSize = nullptr;
    decltype(&mi_is_in_heap_region) owns = nullptr;
    Mimalloc() {
        void* lib = dlopen("libmimalloc.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        malloc = reinterpret_cast<decltype(malloc)>(dlsym(lib, "mi_malloc"));
        free = reinterpret_cast<decltype(free)>(dlsym(lib, "mi_free"));
        usableSize = reinterpret_cast<decltype(usableSize)>(dlsym(lib, "mi_usable_size"));
        owns = reinterpret_cast<decltype(owns)>(dlsym(lib, "mi_is_in_heap_region"));
    }
    bool loaded() const { return malloc && free && usableSize && owns; }
};
const Mimalloc& mimalloc() {
    static Mimalloc m;
    return m;
}

// Each pointer is kept beside its size, as an engine object's size travels
// with its type: the size the pool is given costs no load the other two do
// not make for the pointer.
struct Held {
    void* p;
    std::size_t n;
};

template <class Alloc, class Free, class Taken>
void runPattern(benchmark::State& state, Alloc alloc, Free release, Taken taken) {
    const int objects = int(state.range(0));
    const Pattern& p = pattern(objects);
    std::vector<Held> live(objects);
    for (int i = 0; i < objects; ++i) live[i].n = p.sizes[i];
    for (auto _ : state) {
        for (Held& h : live) h.p = alloc(h.n);
        for (int i : p.halfShuffled) release(live[i].p, live[i].n);
        for (int i : p.halfShuffled) live[i].p = alloc(live[i].n);
        for (Held& h : live) release(h.p, h.n);
        benchmark::DoNotOptimize(live.data());
        benchmark::ClobberMemory();
    }
    // allocate all, release half, allocate half, release all
    const int64_t opsPerIteration = 3 * int64_t(objects);
    state.SetItemsProcessed(state.iterations() * opsPerIteration);
    state.counters["ns_per_op"] = benchmark::Counter(double(state.iterations() * opsPerIteration),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    double bytes = 0;
    for (const Held& h : live) {
        void* q = alloc(h.n);
        bytes += double(taken(q, h.n));
        release(q, h.n);
    }
    state.counters["bytes_per_request"] = bytes / objects;
}

void BM_Pool(benchmark::State& state) {
    PageHeaderList& pool = PageHeaderList::instance();
    runPattern(
        state, [&](std::size_t n) { return pool.allocate(n); }, [&](void* q, std::size_t n) { pool.release(q, n); },
        [&](void*, std::size_t n) { return pool.classRecord(PageHeaderList::classOf(n)).objectSize; });
}

void BM_Malloc(benchmark::State& state) {
    const Mimalloc& mi = mimalloc();
    void* probe = std::malloc(64);
    const bool replaced = mi.loaded() && mi.owns(probe);
    std::free(probe);
    if (replaced) {
        state.SkipWithError("malloc is mimalloc's in this process: the C heap cannot be measured");
        return;
    }
    runPattern(
        state, [](std::size_t n) { return std::malloc(n); }, [](void* q, std::size_t) { std::free(q); },
        [](void* q, std::size_t) { return malloc_usable_size(q) + 8; });
}

void BM_Mimalloc(benchmark::State& state) {
    const Mimalloc& mi = mimalloc();
    if (!mi.loaded()) {
        state.SkipWithError("libmimalloc.so.2 not found (scripts/setup installs libmimalloc-dev)");
        return;
    }
    runPattern(
        state, [&](std::size_t n) { return mi.malloc(n); }, [&](void* q, std::size_t) { mi.free(q); },
        [&](void* q, std::size_t) { return mi.usableSize(q); });
}
}  // namespace

BENCHMARK(BM_Pool)->Arg(2000)->Arg(20000)->Arg(200000);
BENCHMARK(BM_Malloc)->Arg(2000)->Arg(20000)->Arg(200000);
BENCHMARK(BM_Mimalloc)->Arg(2000)->Arg(20000)->Arg(200000);
