// The night between two days on the game level "L1": a station scene with
// its station, stairs, passengers and trains runs to midnight and into the
// next morning through the result screen's "GoNextDay", and nothing of the
// old day may hold the new one back: no ghost in a shop, no reservation on
// the waiting vehicle, no broken train blocking the line.

#include <gtest/gtest.h>

#include <map>

#include "core/Random.h"
#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationHooks.h"
#include "game/station/TrainBehaviour.h"
#include "game/station/WalkerAI.h"
#include "level/Hierarchy.h"
#include "level/ObjectFactory.h"
#include "support/GameWorld.h"
#include "support/ScratchFolder.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Picking.h"

namespace {
// The game fixture with the station fixture's archetypes and an active
// station scene: a station on the platform floor, stairs, the scene agent.
class StationFolder {
public:
    StationFolder() : folder_("game") {
        folder_.copyIn(fs::path(TEST_DATA_DIR) / "station/Data/Archetypes", "Data/Archetypes");
        folder_.write("Data/Level/L1_Sce1.json", R"({"Level": [
 {"levelname": "L1", "scenename": "Sce1", "isactive": true, "draw_": true,
  "componentlist": [{"componentname": "EntityInfo", "archetypename": "SceneAgent"},
                    {"componentname": "ScriptComponent", "scriptvec": [{"ScriptName": "LocalGameController"}]}]},
 {"componentlist": [{"componentname": "EntityInfo", "archetypename": "Station"},
                    {"componentname": "Transform", "trans": {"x": 0, "y": -10, "z": 0, "w": 0}}]},
 {"componentlist": [{"componentname": "EntityInfo", "archetypename": "Stairs"},
                    {"componentname": "Transform", "trans": {"x": 20, "y": -14.5, "z": 0, "w": 0}}]}
]})");
    }

private:
    ScratchFolder folder_;
};

class StationNight : public testing::Test {
protected:
    StationNight() : world_("L1") {
        // Every hour brings passengers of every kind and trains.
        for (HourRecord& h : gc().clock.hoursArr_) {
            h = HourRecord();
            h.HumanMod_ = 1.0f;
            h.SBSpawnMod_ = h.SGSpawnMod_ = h.CJSpawnMod_ = h.GSSpawnMod_ = h.BMSpawnMod_ = h.LDSpawnMod_ = 1;
        }
        seedRandom(7);
        world_.timer().frameTime = 0.016;
        world_.start();
        mouse_.add<BoxCollider>();
        ui::setMouse(&mouse_);
    }
    ~StationNight() override {
        ui::setMouse(nullptr);
        gc().clock = savedClock_;
        shopHooks() = ShopHooks();
        vehicleHooks() = VehicleHooks();
    }

    GlobalGC& gc() { return GlobalGC::instance(); }
    void frame() {
        world_.timer().advance(0.064, false);
        world_.frame();
    }
    // Frames at game speed 4 until the clock shows `hour`:`minute`, or the day ends.
    void runTo(int hour, int minute) {
        world_.timer().gameSpeed = 4;
        for (int i = 0; i < 5000 && !gc().clock.dayEnd_; ++i) {
            if (gc().clock.hours_ == hour && gc().clock.minutes_ == minute) return;
            frame();
        }
    }
    void runToMidnight() { runTo(99, 0); }
    // The result screen's button, pressed.
    void nextDay() {
        Entity& e = createEntity("UIScene", false, "TestButton").get();
        Button& b = e.add<Button>();
        b.setAction("GoNextDay", "Sce1");
        b.action(b);
    }
    Scene& scene() { return world_.scene("Sce1"); }
    StationBehaviour& station() { return entitiesOf(scene(), "Station").at(0)->get<StationBehaviour>(); }
    StationRecord& record() { return *stationTable().find({"L1", "Sce1"}); }
    int count(const std::string& archetype) { return int(entitiesOf(scene(), archetype).size()); }
    Entity& make(const std::string& archetype, float x, float y) {
        Entity& e = *ObjectFactory::instance().instantiate(archetype, "Sce1", false);
        e.get<Transform>().trans = {x, y, 0, 0};
        e.initComponents();
        return e;
    }

    DayClock savedClock_ = GlobalGC::instance().clock;
    StationFolder folder_;
    LevelWorld world_;
    Entity mouse_;
};

TEST_F(StationNight, ATrainBrokenAtMidnightGoesWithItsSmokeAndButtonAndTheNextDayATrainComes) {
    runTo(7, 0);
    station().breakdownPending_ = true;
    for (int i = 0; i < 2000 && count("Smoke") == 0; ++i) frame();
    ASSERT_EQ(count("Smoke"), 1) << "the next train broke down";
    const EntityHandle broken = station().currentTrain_;
    ASSERT_TRUE(alive(broken) && broken.entity->get<TrainBehaviour>().broken);
    const EntityHandle smoke = broken.entity->get<TrainBehaviour>().smoke;
    const EntityHandle button = broken.entity->get<TrainBehaviour>().repairButton;
    runToMidnight();
    ASSERT_TRUE(gc().clock.dayEnd_);
    ASSERT_TRUE(alive(broken));
    EXPECT_FALSE(station().trainAllowed_) << "unrepaired over the night";

    nextDay();
    EXPECT_TRUE(station().trainAllowed_);
    EXPECT_FALSE(alive(station().currentTrain_));
    EXPECT_EQ(station().trainCurr_, 0);
    EXPECT_FALSE(station().trainIN_);
    frame();
    EXPECT_FALSE(alive(broken));
    EXPECT_FALSE(alive(smoke));
    EXPECT_FALSE(alive(button));
    EXPECT_EQ(count("Smoke"), 0);
    EXPECT_EQ(count("RepairTrain"), 0);

    // A sound train comes and stands at the platform.
    bool standing = false;
    for (int i = 0; i < 600 && !standing; ++i) {
        frame();
        const EntityHandle t = station().currentTrain_;
        standing = alive(t) && t.entity->get<TrainBehaviour>().reachedStation_;
    }
    ASSERT_TRUE(standing);
    EXPECT_FALSE(station().currentTrain_.entity->get<TrainBehaviour>().broken);
    EXPECT_TRUE(station().trainIN_);
}

TEST_F(StationNight, TheNextDayStartsWithEveryCountThePassengersHeldAtZeroAndKeepsThemTrue) {
    // A fixture shop of type 1 on the entry floor, and a waiting vehicle,
    // each counting what the passengers hold in it.
    std::map<int32_t, int> users, reserved, riders;
    ShopHooks& s = shopHooks();
    s.closed = [](Entity&) { return false; };
    s.users = [&](Entity& e) -> int& { return users[e.info().handle.id]; };
    s.capacity = [](Entity&) { return 4; };
    s.sale = [](Entity&) { return 3; };
    int shopEnds = 0;
    s.endOfDay = [&](Entity&) { ++shopEnds; };
    VehicleHooks& v = vehicleHooks();
    v.reserved = [&](Entity& e) -> int& { return reserved[e.info().handle.id]; };
    v.riders = [&](Entity& e) -> int& { return riders[e.info().handle.id]; };
    v.capacity = [](Entity&) { return 100; };

    runTo(6, 5);
    Entity& shop = make("Shop", 40, -17);
    shop.add<BoxCollider>();
    record().shops.insert({1, shop.info().handle});
    Entity& vehicle = make("Shop", -40, -19);
    record().waitingVehicle = vehicle.info().handle;
    // An information display of the station, open and clickable.
    Entity& display = make("Shop", 0, -5);
    display.add<BoxCollider>().isactive_ = true;
    DisplayComponent& panel = display.add<DisplayComponent>();
    panel.type_ = 2;  // opened and closed by clicks only
    panel.displaystatus_ = true;
    attachChild(*entitiesOf(scene(), "Station").at(0), display, "DisplayComponent");
    station().trainInterval_ = 1e6f;  // no train: the platform fills and passengers strand
    station().resetSpawnTimer(StationBehaviour::Spawn::Train);
    station().breakdownPending_ = true;  // planned for the train that never comes
    runTo(8, 0);
    runToMidnight();
    ASSERT_TRUE(gc().clock.dayEnd_);
    EXPECT_EQ(shopEnds, 1);
    EXPECT_FALSE(panel.displaystatus_) << "the displays close over the night";
    EXPECT_FALSE(display.get<BoxCollider>().isactive_);
    const int shopUsers = users[shop.info().handle.id];
    const int vehicleReserved = reserved[vehicle.info().handle.id];
    ASSERT_GT(shopUsers, 0) << "passengers were on their way to the shop";
    ASSERT_GT(vehicleReserved, 0) << "stranded passengers headed for the vehicle";
    ASSERT_GT(station().platformCount_, 0);
    ASSERT_GT(record().population, 0);
    std::vector<EntityHandle> passengers;
    for (Entity* p : entitiesOf(scene(), "Player")) passengers.push_back(p->info().handle);
    ASSERT_FALSE(passengers.empty());
    shop.get<BoxCollider>().isactive_ = false;  // as the end of the day leaves it

    nextDay();
    EXPECT_FALSE(station().breakdownPending_) << "the morning's first train does not break down";
    EXPECT_EQ(users[shop.info().handle.id], 0);
    EXPECT_EQ(reserved[vehicle.info().handle.id], 0);
    EXPECT_EQ(station().platformCount_, 0);
    EXPECT_EQ(station().trainCurr_, 0);
    EXPECT_EQ(record().population, 0);
    EXPECT_EQ(record().strandedCount, 0u);
    EXPECT_TRUE(shop.get<BoxCollider>().isactive_);
    EXPECT_TRUE(display.get<BoxCollider>().isactive_) << "and answer the cursor again in the morning";
    frame();
    for (const EntityHandle& p : passengers) EXPECT_FALSE(alive(p));

    // The new day's passengers keep the count true: the shop's users are
    // exactly those on their way to it or inside.
    runTo(9, 0);
    int heading = 0;
    for (Entity* p : entitiesOf(scene(), "Player")) {
        const WalkerAI& w = p->get<WalkerAI>();
        if (w.boarded) continue;
        if (w.destination.kind == Destination::Kind::Shop && w.destination.entity.id == shop.info().handle.id)
            ++heading;
    }
    EXPECT_GT(heading, 0);
    EXPECT_EQ(users[shop.info().handle.id], heading);
}
}  // namespace
