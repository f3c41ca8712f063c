// What mods cost: laying a mod that stands in for every archetype of a game
// the size of ours (each of its files read, parsed and held against the
// game's own at start-up), and the look-up every file read then goes
// through, for a path a mod holds and for one it does not.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/Mods.h"

namespace fs = std::filesystem;

namespace {
// The game has some 140 archetype files of one to three kilobytes.
constexpr int kFiles = 140;

std::string archetype(int i, int cost) {
    std::string text =
        "{\"Archetype\": [{\"componentname\": \"EntityInfo\", \"archetypename\": \"A" + std::to_string(i) + "\"}";
    for (int c = 0; c < 12; ++c)
        text += ", {\"componentname\": \"Part" + std::to_string(c) +
                "\", \"trans\": {\"x\": 1.5, \"y\": -2, \"z\": 0, \"w\": 0}, \"cost_\": " + std::to_string(cost) +
                ", \"layer_name_\": \"Objects\"}";
    return text + "]}";
}

struct Folders {
    fs::path root = fs::temp_directory_path() / "bench_mods";
    Folders() {
        fs::remove_all(root);
        for (int i = 0; i < kFiles; ++i) {
            const std::string name = "/Data/Archetypes/A" + std::to_string(i) + ".json";
            fs::create_directories(root / "game/Data/Archetypes");
            fs::create_directories(root / "mods/every/Data/Archetypes");
            std::ofstream(root.string() + "/game" + name) << archetype(i, 60);
            std::ofstream(root.string() + "/mods/every" + name) << archetype(i, 30);
        }
    }
    ~Folders() { fs::remove_all(root); }
};
}  // namespace

static void BM_LayAModOverEveryArchetype(benchmark::State& state) {
    Folders folders;
    const std::vector<mods::Mod> list = {{"every", (folders.root / "mods/every").string(), {}, 0}};
    for (auto _ : state) {
        const std::vector<std::string> refused = mods::lay(list, (folders.root / "game").string());
        benchmark::DoNotOptimize(refused);
    }
    state.counters["files"] = kFiles;
    mods::clear();
}
BENCHMARK(BM_LayAModOverEveryArchetype)->Unit(benchmark::kMillisecond);

static void BM_ResolveAPath(benchmark::State& state) {
    Folders folders;
    mods::lay({{"every", (folders.root / "mods/every").string(), {}, 0}}, (folders.root / "game").string());
    const std::string held = "Data/Archetypes/A77.json", notHeld = "Data/Level/L1_Sce1.json";
    const std::string& path = state.range(0) ? held : notHeld;
    for (auto _ : state) benchmark::DoNotOptimize(mods::resolve(path));
    state.SetLabel(state.range(0) ? "held by the mod" : "not held");
    mods::clear();
}
BENCHMARK(BM_ResolveAPath)->Arg(1)->Arg(0);
