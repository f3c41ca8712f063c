#include <gtest/gtest.h>

#include "game/station/Navigation.h"
#include "game/station/StairsBehaviour.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"

namespace {
// Stairs placed by hand: (x, y) of the flight's centre, half size 2 x 2.5.
struct Floors {
    ScratchFolder folder{"station"};
    LevelWorld world{"LS"};
    std::vector<Entity*> stairs;
    StationNavigation nav;

    Floors() {
        ObjectFactory::instance().loadArchetypes();
        Levels::instance().start();
    }
    void add(float x, float y) {
        Entity& e = *ObjectFactory::instance().instantiate("Stairs", "Sce1", false);
        StairsBehaviour& s = e.get<StairsBehaviour>();
        s.lowerEnd_ = {x + 2.25f, y - 2.75f, 0, 0};
        s.upperEnd_ = {x - 2.25f, y + 2.75f, 0, 0};
        nav.floors[floorKey(y)].push_back(e.info().handle);
    }
    const std::vector<Vec4>* route(Vec4 from, Vec4 to) {
        rebuildNavigation(nav);
        return findPath(nav, from, to);
    }
};
}  // namespace

TEST(Navigation, RoutesOverFixtureFloors) {
    // Floor keys round down: y -15 is floor -3, y -9 floor -2, y 0 floor -1.
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> stairs;
        Vec4 from, to;
        std::vector<Vec4> route;  // empty: no route
    };
    const Case cases[] = {
        {"up one floor", {{20, -12.5f}}, {-30, -15, 0, 0}, {0, -9, 0, 0}, {{22.25f, -15.25f}, {17.75f, -9.75f}}},
        {"down one floor", {{20, -12.5f}}, {0, -9, 0, 0}, {-30, -15, 0, 0}, {{17.75f, -9.75f}, {22.25f, -15.25f}}},
        {"same floor, walks via the nearest stairs end",
         {{20, -12.5f}},
         {0, -15, 0, 0},
         {10, -15, 0, 0},
         {{22.25f, -15.25f}}},
        {"no stairs", {}, {0, -15, 0, 0}, {0, -9, 0, 0}, {}},
        {"nothing on the destination floor", {{20, -12.5f}}, {0, -15, 0, 0}, {0, 20, 0, 0}, {}},
        // Stairs from floor -3 up and a flight on floor -1: nothing joins floor -2 to -1.
        {"a gap between floors", {{20, -12.5f}, {20, 3.5f}}, {0, -15, 0, 0}, {0, 1, 0, 0}, {}},
        {"three floors",
         {{20, -12.5f}, {-20, -3.5f}},
         {0, -15, 0, 0},
         {0, 0, 0, 0},
         {{22.25f, -15.25f}, {17.75f, -9.75f}, {-17.75f, -6.25f}, {-22.25f, -0.75f}}},
        {"the shorter of two flights",
         {{20, -12.5f}, {-40, -12.5f}},
         {-50, -15, 0, 0},
         {-50, -9, 0, 0},
         {{-37.75f, -15.25f}, {-42.25f, -9.75f}}},
    };
    for (const Case& c : cases) {
        Floors f;
        for (auto [x, y] : c.stairs) f.add(x, y);
        const std::vector<Vec4>* r = f.route(c.from, c.to);
        if (c.route.empty()) {
            EXPECT_EQ(r, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.name;
        EXPECT_EQ(*r, c.route) << c.name;
    }
}

TEST(Navigation, EveryFloorOfAStationHasAKeyOfItsOwn) {
    // The walking heights of the stations: the platform, the concourse, the
    // three shop rows and the street, 9 units apart. The concourse and the
    // first row once shared a key, and passengers walked through the floor.
    const std::pair<float, int> floors[] = {{19.55f, 1},   {7.85f, 0},    {-1.67f, -1},
                                            {-10.65f, -2}, {-19.65f, -3}, {-28.15f, -4}};
    for (auto [y, key] : floors) EXPECT_EQ(floorKey(y), key) << y;
}

TEST(Navigation, TwelveStairsGiveEveryPairARoute) {
    Floors f;
    for (int floor = 0; floor < 4; ++floor)
        for (int i = 0; i < 3; ++i) f.add(-40.0f + 40.0f * float(i), -12.5f + 9.0f * float(floor));
    f.route({0, -15, 0, 0}, {0, 20, 0, 0});
    const std::size_t n = f.nav.nodes.size();
    ASSERT_EQ(n, 24u);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const std::vector<Vec4>& r = f.nav.routes[i * n + j];
            ASSERT_FALSE(r.empty()) << i << " " << j;
            EXPECT_EQ(r.front(), f.nav.nodes[i]);
            EXPECT_EQ(r.back(), f.nav.nodes[j]);
        }
}
