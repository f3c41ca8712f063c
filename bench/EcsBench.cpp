// Making, updating and destroying 1,000, 10,000 and 100,000 entities of one
// archetype with five components: an EntityInfo, a Transform and three
// components with a text and a few numbers each, one of which has a
// per-frame update; the counter per_entity is the time per entity. Then the
// same destruction of 10,000 with the entities in families (parents with
// children linked both ways), and the liveness check that every reference
// kept across frames goes through.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "app/Engine.h"
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/Component.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"

namespace {
constexpr int kEntities = 10000;

class Cargo : public Component<Cargo, Transform> {
public:
    static constexpr int kFixtureSlot = 0;
    static constexpr std::string_view kName = "Cargo";
    explicit Cargo(Entity& owner) : Component(owner) {}
    std::string label = "crate";
    int32_t weight = 3;
    float value = 1.5f;
    double age = 0;
    void update() { age += Service<FrameTimer>::get()->gameFrameTime; }
    void copyTo(Cargo& o) const {
        o.label = label;
        o.weight = weight;
        o.value = value;
    }
};

class Tag : public Component<Tag> {
public:
    static constexpr int kFixtureSlot = 1;
    static constexpr std::string_view kName = "Tag";
    explicit Tag(Entity& owner) : Component(owner) {}
    std::string text = "Platform 2";
    int32_t line = 4;
    float alpha = 1.0f;
    void copyTo(Tag& o) const {
        o.text = text;
        o.line = line;
        o.alpha = alpha;
    }
};

class Price : public Component<Price> {
public:
    static constexpr int kFixtureSlot = 2;
    static constexpr std::string_view kName = "Price";
    explicit Price(Entity& owner) : Component(owner) {}
    std::string currency = "dollar";
    int32_t amount = 12;
    float discount = 0.25f;
    void copyTo(Price& o) const {
        o.currency = currency;
        o.amount = amount;
        o.discount = discount;
    }
};

// The engine's levels without a window, a scene "Bench" to fill, and the
// prototype "Benchy".
struct World {
    World() {
        FrameTimer* timer = new FrameTimer();
        timer->gameFrameTime = 0.016;
        Service<FrameTimer>::install(timer);
        Levels::instance().create("");
        scene = &Levels::instance().currentLevel->addScene("Bench");
        scene->active = true;
        EntityHandle h = createEntity("Fac_Default", true, "");
        Entity& p = h.get();
        p.info().archetypeName = "Benchy";
        p.add<Transform>();
        p.add<Cargo>();
        p.add<Tag>();
        p.add<Price>();
        ObjectFactory::instance().archetypes.emplace("Benchy", h);
    }
    void fill(int n = kEntities) {
        for (int i = 0; i < n; ++i) ObjectFactory::instance().instantiate("Benchy", "Bench", false);
    }
    // n entities as families of one parent and `children` children each, in
    // one group; the handles of the parents and of the children, in
    // creation order.
    void fillFamilies(int children, std::vector<EntityHandle>& parents, std::vector<EntityHandle>& kids) {
        ObjectFactory& factory = ObjectFactory::instance();
        parents.clear();
        kids.clear();
        for (int made = 0; made < kEntities;) {
            Entity& parent = *factory.instantiate("Benchy", "Bench", false);
            parents.push_back(parent.info().handle);
            ++made;
            for (int c = 0; c < children && made < kEntities; ++c, ++made) {
                Entity& child = *factory.instantiate("Benchy", "Bench", false);
                attachChild(parent, child, "Panel");
                kids.push_back(child.info().handle);
            }
        }
    }
    void queue(const std::vector<EntityHandle>& handles) {
        for (const EntityHandle& h : handles) scene->queueDestroy(h);
    }
    void empty() {
        for (Entity& e : scene->entities) scene->queueDestroy(e.info().handle);
        Levels::instance().currentLevel->flushDestroyed();
    }
    Scene* scene;
};

World& world() {
    static World w;
    return w;
}

}  // namespace

namespace {
void perEntity(benchmark::State& state, int n) {
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["per_entity"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
}  // namespace

static void BM_Instantiate(benchmark::State& state) {
    World& w = world();
    const int n = int(state.range(0));
    for (auto _ : state) {
        w.fill(n);
        state.PauseTiming();
        w.empty();
        state.ResumeTiming();
    }
    perEntity(state, n);
}
BENCHMARK(BM_Instantiate)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_Update(benchmark::State& state) {
    World& w = world();
    const int n = int(state.range(0));
    w.fill(n);
    Level& level = *Levels::instance().currentLevel;
    for (auto _ : state) level.update();
    w.empty();
    perEntity(state, n);
}
BENCHMARK(BM_Update)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

static void BM_Destroy(benchmark::State& state) {
    World& w = world();
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        w.fill(n);
        state.ResumeTiming();
        w.empty();
    }
    perEntity(state, n);
}
BENCHMARK(BM_Destroy)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Families of a parent and nine children; every entity queued on its own,
// the parents first (their children outlive them within the flush) or the
// children first (each leaves its parent's group).
static void BM_DestroyFamilies(benchmark::State& state) {
    World& w = world();
    const bool parentsFirst = state.range(0) == 1;
    std::vector<EntityHandle> parents, kids;
    for (auto _ : state) {
        state.PauseTiming();
        w.fillFamilies(9, parents, kids);
        w.queue(parentsFirst ? parents : kids);
        w.queue(parentsFirst ? kids : parents);
        state.ResumeTiming();
        Levels::instance().currentLevel->flushDestroyed();
    }
    state.SetLabel(parentsFirst ? "parents first" : "children first");
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_DestroyFamilies)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// One parent whose group holds every other entity, the children queued in
// the order they joined, the parent last: the worst case for a group that
// loses its members one by one.
static void BM_DestroyOneBigGroup(benchmark::State& state) {
    World& w = world();
    std::vector<EntityHandle> parents, kids;
    for (auto _ : state) {
        state.PauseTiming();
        w.fillFamilies(kEntities - 1, parents, kids);
        w.queue(kids);
        w.queue(parents);
        state.ResumeTiming();
        Levels::instance().currentLevel->flushDestroyed();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_DestroyOneBigGroup)->Unit(benchmark::kMillisecond);

namespace {
// The handles of `n` live entities (or, for misses, of n entities that
// lived and are gone), visited in a shuffled order as references kept by
// game objects would be.
std::vector<EntityHandle> aliveProbe(World& w, int n, bool live) {
    const std::size_t before = w.scene->entities.size();
    w.fill(n);
    std::vector<EntityHandle> handles;
    auto it = w.scene->entities.begin();
    std::advance(it, before);
    for (; it != w.scene->entities.end(); ++it) handles.push_back(it->info().handle);
    if (!live) {
        w.queue(handles);
        Levels::instance().currentLevel->flushDestroyed();
        // As many live entities as for the hits, so the table is as full.
        w.fill(n);
    }
    std::shuffle(handles.begin(), handles.end(), std::mt19937(7));
    return handles;
}

void runAlive(benchmark::State& state, bool live) {
    World& w = world();
    const int n = int(state.range(0));
    std::vector<EntityHandle> handles = aliveProbe(w, n, live);
    std::size_t i = 0, found = 0;
    for (auto _ : state) {
        found += alive(handles[i]) ? 1 : 0;
        if (++i == handles.size()) i = 0;
    }
    benchmark::DoNotOptimize(found);
    if (live ? found != std::size_t(state.iterations()) : found != 0) state.SkipWithError("wrong answer");
    w.empty();
}
}  // namespace

static void BM_AliveHit(benchmark::State& state) { runAlive(state, true); }
BENCHMARK(BM_AliveHit)->Arg(10000)->Arg(100000);

static void BM_AliveMiss(benchmark::State& state) { runAlive(state, false); }
BENCHMARK(BM_AliveMiss)->Arg(10000)->Arg(100000);
