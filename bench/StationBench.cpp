// The station simulation without drawing: three station scenes of 1,000
// passengers each on four floors joined by twelve flights of stairs, at game
// speed 4, one level update per iteration (every passenger, station and
// record upkeep). The trains are held back so that the crowd stays at its
// size: passengers walk, climb, queue, find the platform full and wander.
// Also the navigation rebuild of one station of twelve stairs and one route
// query.

#include <benchmark/benchmark.h>

#include "app/Engine.h"
#include "core/FrameTimer.h"
#include "core/PageHeaderList.h"
#include "core/Random.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/station/Navigation.h"
#include "game/station/StairsBehaviour.h"
#include "game/station/StationBehaviour.h"
#include "game/station/WalkerAI.h"
#include "level/Level.h"
#include "level/Levels.h"

namespace {
constexpr int kPassengers = 1000;
const char* const kScenes[3] = {"Sce1", "Sce2", "Sce3"};

struct Crowd {
    FrameTimer* timer;
    Level* level;

    Crowd() {
        seedRandom(7);
        timer = poolNew<FrameTimer>();
        timer->gameSpeed = 4.0;
        Service<FrameTimer>::install(timer);
        Levels::instance().create("LB");
        level = Levels::instance().currentLevel;
        for (const char* name : kScenes) {
            Scene& scene = level->addScene(name);
            scene.active = true;
            // Floors 9 apart from y = -28 (the entry floor) up to the platform.
            for (int floor = 0; floor < 4; ++floor)
                for (int i = 0; i < 3; ++i) {
                    Entity& s = createEntityIn(scene, "Stairs").get();
                    Transform& t = s.add<Transform>();
                    t.trans = {-45.0f + 45.0f * float(i) + 6.0f * float(floor), -23.5f + 9.0f * float(floor), 0, 0};
                    t.sca = {2.0f, 4.5f, 0, 0};
                    s.add<StairsBehaviour>().init();
                }
            Entity& st = createEntityIn(scene, "Station").get();
            Transform& t = st.add<Transform>();
            t.trans = {0.0f, 14.0f, 0, 0};
            t.sca = {30.0f, 3.0f, 0, 0};
            StationBehaviour& sb = st.add<StationBehaviour>();
            sb.trainCapacity_ = 40;
            sb.init();
            for (SpawnTimer& timer : sb.timers) timer.length = 1e12;
            for (int p = 0; p < kPassengers; ++p) {
                Entity& e = createEntityIn(scene, "Player").get();
                Transform& pt = e.add<Transform>();
                pt.trans = {randomFloat(-70.0f, 70.0f), -28.0f + 9.0f * float(randomBelow(4)), 1.0f, 0.0f};
                pt.sca = {1.5f, 2.5f, 0, 0};
                e.add<WalkerAI>();
                startPassenger(e, int(randomBelow(6)), randomFloat(5.0f, 10.0f));
            }
        }
    }
    ~Crowd() {
        Levels::instance().destroy();
        stationTable().clear();
        Service<FrameTimer>::install(nullptr);
        poolDelete(timer);
    }
    void frame() {
        timer->advance(1.0 / 60.0, false);
        level->update();
    }
};

void BM_StationSimulation(benchmark::State& state) {
    Crowd crowd;
    for (int i = 0; i < 600; ++i) crowd.frame();  // let the crowd spread over its states
    for (auto _ : state) crowd.frame();
    state.counters["passengers"] = double(3 * kPassengers);
}
BENCHMARK(BM_StationSimulation)->Unit(benchmark::kMillisecond);

void BM_NavigationRebuild12Stairs(benchmark::State& state) {
    Crowd crowd;
    StationNavigation& nav = stationTable().lookup({"LB", "Sce1"}).navigation;
    for (auto _ : state) {
        rebuildNavigation(nav);
        benchmark::DoNotOptimize(nav.routes.data());
    }
    state.counters["nodes"] = double(nav.nodes.size());
}
BENCHMARK(BM_NavigationRebuild12Stairs)->Unit(benchmark::kMicrosecond);

void BM_FindPath(benchmark::State& state) {
    Crowd crowd;
    StationNavigation& nav = stationTable().lookup({"LB", "Sce1"}).navigation;
    rebuildNavigation(nav);
    const Vec4 from{-60, -28, 1, 0}, to{10, 14, 1, 0};
    for (auto _ : state) benchmark::DoNotOptimize(findPath(nav, from, to));
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMicrosecond);
}  // namespace
