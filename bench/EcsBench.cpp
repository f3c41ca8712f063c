// Making, updating and destroying 10,000 entities of one archetype with five
// components: an EntityInfo, a Transform and three components with a text
// and a few numbers each, one of which has a per-frame update. Figures are
// per entity.

#include <benchmark/benchmark.h>

#include <string>

#include "app/Engine.h"
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/Component.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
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
    void fill() {
        for (int i = 0; i < kEntities; ++i) ObjectFactory::instance().instantiate("Benchy", "Bench", false);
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

static void BM_Instantiate(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        w.fill();
        state.PauseTiming();
        w.empty();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_Instantiate)->Unit(benchmark::kMillisecond);

static void BM_Update(benchmark::State& state) {
    World& w = world();
    w.fill();
    Level& level = *Levels::instance().currentLevel;
    for (auto _ : state) level.update();
    w.empty();
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond);

static void BM_Destroy(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) {
        state.PauseTiming();
        w.fill();
        state.ResumeTiming();
        w.empty();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_Destroy)->Unit(benchmark::kMillisecond);
