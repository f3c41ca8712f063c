#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "ecs/Entity.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "support/FixtureComponents.h"

namespace {
// The chain as (type id, count) pairs, first to last.
std::vector<std::pair<int, int>> chainOf(const Entity& e) {
    std::vector<std::pair<int, int>> out;
    for (const ComponentEntry& r : e.chain()) out.emplace_back(r.typeId, r.count);
    return out;
}

constexpr int kInfo = componentTypeId<EntityInfo>();
constexpr int kTransform = componentTypeId<Transform>();
constexpr int kText = componentTypeId<FixtureText>();
constexpr int kStation = componentTypeId<FixtureStation>();
}  // namespace

TEST(EntityTest, AddCountsAndRemoveDestroysOnlyAtZero) {
    Entity e;
    const std::size_t before = ComponentStore<Transform>::items().size();
    Transform& t = e.add<Transform>();
    EXPECT_EQ(&e.add<Transform>(), &t);
    EXPECT_EQ(chainOf(e), (std::vector<std::pair<int, int>>{{kInfo, 1}, {kTransform, 2}}));
    e.remove<Transform>();
    ASSERT_TRUE(e.has<Transform>());
    EXPECT_EQ(&e.get<Transform>(), &t);
    e.remove<Transform>();
    EXPECT_FALSE(e.has<Transform>());
    EXPECT_EQ(ComponentStore<Transform>::items().size(), before);
    EXPECT_EQ(chainOf(e), (std::vector<std::pair<int, int>>{{kInfo, 1}}));
    e.remove<Transform>();  // nothing left to remove: nothing happens
    EXPECT_EQ(e.componentCount(), 1u);
}

TEST(EntityTest, DependenciesJoinTheChainBeforeTheirDependents) {
    Entity e;
    FixtureStation& s = e.add<FixtureStation>();
    // Transform is held twice: by the station and by the station's text.
    EXPECT_EQ(chainOf(e), (std::vector<std::pair<int, int>>{{kInfo, 1}, {kTransform, 2}, {kText, 1}, {kStation, 1}}));
    EXPECT_EQ(&s.dependency<Transform>(), &e.get<Transform>());
    EXPECT_EQ(&s.dependency<FixtureText>(), &e.get<FixtureText>());
    // The station was the only holder of its dependencies: they go with it.
    e.remove<FixtureStation>();
    EXPECT_EQ(chainOf(e), (std::vector<std::pair<int, int>>{{kInfo, 1}}));

    // A dependency added on its own first outlives the removal of its dependent...
    Entity f;
    f.add<FixtureText>();
    f.add<FixtureStation>();
    // ...and removing it while the dependent lives only lowers its count.
    EXPECT_EQ(chainOf(f), (std::vector<std::pair<int, int>>{{kInfo, 1}, {kTransform, 2}, {kText, 2}, {kStation, 1}}));
    f.remove<FixtureText>();
    ASSERT_TRUE(f.has<FixtureText>());
    EXPECT_EQ(chainOf(f), (std::vector<std::pair<int, int>>{{kInfo, 1}, {kTransform, 2}, {kText, 1}, {kStation, 1}}));
}

TEST(EntityTest, CopyTakesOverCountsAndSettingsButKeepsItsOwnInfo) {
    Entity prototype;
    prototype.info().archetypeName = "Crate";
    prototype.info().name = "Crate7";
    prototype.add<FixtureText>();  // Transform count 1, from the text
    prototype.add<Transform>();    // count 2
    prototype.get<FixtureText>().text = "hello";
    prototype.get<Transform>().trans = {1, 2, 3, 4};

    Entity copy;
    copy.info().name = "mine";
    const int32_t id = copy.info().handle.id;
    copy.add<FixtureStation>();  // whatever the copy had goes first
    copy.copyFrom(prototype);

    // The clones keep the source's chain order (the text's Transform came
    // first); the text's own acquisition adds one to the two taken over.
    EXPECT_EQ(chainOf(copy), (std::vector<std::pair<int, int>>{{kInfo, 1}, {kTransform, 3}, {kText, 1}}));
    EXPECT_EQ(copy.info().name, "mine");
    EXPECT_EQ(copy.info().handle.id, id);
    EXPECT_EQ(copy.get<FixtureText>().text, "hello");
    EXPECT_EQ(copy.get<Transform>().trans, (Vec4{1, 2, 3, 4}));
    EXPECT_EQ(&copy.get<FixtureText>().dependency<Transform>(), &copy.get<Transform>());
    copy.get<FixtureText>().text = "changed";
    EXPECT_EQ(prototype.get<FixtureText>().text, "hello");
}

TEST(EntityTest, ClearExitsLastAddedFirstAndKeepsTheInfoUnlessAsked) {
    Entity lone;
    lone.clear(false);
    EXPECT_EQ(chainOf(lone), (std::vector<std::pair<int, int>>{{kInfo, 1}}));
    lone.clear(true);
    EXPECT_EQ(lone.componentCount(), 0u);
    EXPECT_FALSE(lone.has<EntityInfo>());

    Entity e;
    e.info().name = "P";
    e.add<FixtureProbe>();
    e.add<Transform>();
    e.add<Transform>();  // a count of 2 does not keep it alive through clear
    probeLog().clear();
    e.clear(false);
    EXPECT_EQ(probeLog(), std::vector<std::string>{"exit P"});
    EXPECT_EQ(chainOf(e), (std::vector<std::pair<int, int>>{{kInfo, 1}}));
    EXPECT_FALSE(e.has<Transform>());
    EXPECT_EQ(e.info().name, "P");
}

namespace {
// A second component with an update, to see the order of the update pass.
class FixtureTicker : public Component<FixtureTicker> {
public:
    static constexpr int kFixtureSlot = 3;
    static constexpr std::string_view kName = "FixtureTicker";
    explicit FixtureTicker(Entity& owner) : Component(owner) {}
    void update() { probeLog().push_back("tick " + owner().info().name); }
};
}  // namespace

// More components than the entity holds in itself: the chain moves to a
// longer array and keeps its order, its counts and the update pass's order
// through removals in the middle.
TEST(EntityTest, ALongChainKeepsItsOrderWhenItGrowsAndLosesAMiddleComponent) {
    Entity e;
    e.info().name = "L";
    FixtureProbe& probe = e.add<FixtureProbe>();
    e.add<FixtureStation>();  // Transform and FixtureText first
    FixtureTicker& ticker = e.add<FixtureTicker>();
    e.add<ChildComponent>();  // with its RelativeTransform first
    constexpr int kProbe = componentTypeId<FixtureProbe>(), kTicker = componentTypeId<FixtureTicker>(),
                  kChild = componentTypeId<ChildComponent>(), kRelative = componentTypeId<RelativeTransform>();
    EXPECT_EQ(chainOf(e), (std::vector<std::pair<int, int>>{{kInfo, 1},
                                                            {kProbe, 1},
                                                            {kTransform, 3},
                                                            {kText, 1},
                                                            {kStation, 1},
                                                            {kTicker, 1},
                                                            {kRelative, 1},
                                                            {kChild, 1}}));
    EXPECT_EQ(&e.get<FixtureTicker>(), &ticker) << "a component never moves with the chain";
    EXPECT_EQ(&e.get<FixtureProbe>(), &probe);

    probeLog().clear();
    e.updateComponents();
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"update L", "tick L"}));

    e.remove<FixtureProbe>();
    e.remove<FixtureStation>();  // takes its text along, and one count of the Transform
    EXPECT_EQ(chainOf(e), (std::vector<std::pair<int, int>>{
                              {kInfo, 1}, {kTransform, 1}, {kTicker, 1}, {kRelative, 1}, {kChild, 1}}));
    EXPECT_FALSE(e.has<FixtureProbe>());
    EXPECT_FALSE(e.has<FixtureText>());
    EXPECT_EQ(&e.get<FixtureTicker>(), &ticker);
    e.add<FixtureProbe>();
    probeLog().clear();
    e.updateComponents();
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"tick L", "update L"})) << "the probe came back last";

    Entity copy;
    copy.info().name = "C";
    copy.copyFrom(e);
    auto types = [](const Entity& x) {
        std::vector<int> out;
        for (const auto& [type, count] : chainOf(x)) out.push_back(type);
        return out;
    };
    EXPECT_EQ(types(copy), types(e));
    probeLog().clear();
    copy.updateComponents();
    EXPECT_EQ(probeLog(), (std::vector<std::string>{"tick C", "update C"}));
}

TEST(EntityTest, IdsAreConsecutiveUnlessAnotherHandleIsMadeBetween) {
    Entity a;
    Entity b;
    EXPECT_EQ(b.info().handle.id, a.info().handle.id + 1);
    // A child link is a handle of its own and takes the next id.
    b.add<ChildComponent>();
    Entity c;
    EXPECT_EQ(c.info().handle.id, b.info().handle.id + 2);
    EXPECT_EQ(peekNextEntityId(), c.info().handle.id + 1);
}

// A handle is checked by its id, never by its address: the pool gives a
// destroyed entity's memory to the next entity at once.
TEST(EntityTest, AHandleLivesAsLongAsItsEntityAndNeverSeesTheNextOneInItsPlace) {
    Level level("LAlive");
    Scene& scene = level.addScene("S");
    const std::size_t before = liveEntityCount();
    const EntityHandle first = createEntityIn(scene, "first");
    EXPECT_TRUE(alive(first));
    EXPECT_EQ(liveEntity(first.id), first.entity);
    EXPECT_EQ(liveEntityCount(), before + 1);

    scene.entities.erase(first.position);
    EXPECT_FALSE(alive(first));
    EXPECT_EQ(liveEntity(first.id), nullptr);
    const EntityHandle next = createEntityIn(scene, "next");
    ASSERT_EQ(next.entity, first.entity) << "the pool hands the same memory out again";
    EXPECT_FALSE(alive(first));
    EXPECT_TRUE(alive(next));

    // An empty handle is never alive; EntityHandle::none() takes no id.
    const int32_t id = peekNextEntityId();
    const EntityHandle none = EntityHandle::none();
    EXPECT_EQ(peekNextEntityId(), id);
    EXPECT_FALSE(alive(none));
    EXPECT_FALSE(alive(EntityHandle()));
    EntityHandle lost = next;
    lost.entity = nullptr;
    EXPECT_FALSE(alive(lost));

    // Thousands made and gone, in pages of ids: the table knows exactly who is left.
    std::vector<EntityHandle> many;
    for (int i = 0; i < 5000; ++i) many.push_back(createEntityIn(scene, "many"));
    for (std::size_t i = 0; i < many.size(); i += 2) scene.entities.erase(many[i].position);
    for (std::size_t i = 0; i < many.size(); ++i) EXPECT_EQ(alive(many[i]), i % 2 == 1) << i;
    EXPECT_EQ(liveEntityCount(), before + 1 + 2500);
    for (std::size_t i = 1; i < many.size(); i += 2) scene.entities.erase(many[i].position);
    EXPECT_TRUE(alive(next));
    EXPECT_EQ(liveEntityCount(), before + 1);
}

// Programming errors print their fixed text on standard output and stop.
TEST(EntityDeathTest, MissingComponentAndEmptyHandleStopWithTheirTexts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            dup2(2, 1);
            Entity e;
            e.get<Transform>();
        },
        "Entity:: Component not found");
    EXPECT_DEATH(
        {
            dup2(2, 1);
            EntityHandle h;
            h.get();
        },
        "EntityHandle:: dereferencing nullptr ");
}
