/*
 * Runs a station: it enters itself in its scene's record, then spawns passengers, trains and road
 * vehicles from three timers. init must come first, because it sets level_, which decides whether
 * update runs at all and where things appear, and starts the timers. Each spawn method restarts
 * its own timer through resetSpawnTimer, which asks spawnInterval for a length from the current
 * hour's rates. Spawned entities are set up in a callback that can refuse them. The scene's record
 * is shared by its stations and holds the population count.
 */
#include "game/station/StationBehaviour.h"

#include <set>

#include "audio/SoundComponent.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Random.h"
#include "core/Saturate.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/station/TrainBehaviour.h"
#include "game/station/WalkerAI.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "graphics/SpriteSheet.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"

// The first record with this name wins. The pointer leads into the FontComponent's own records, so
// use it at once and don't keep it across changes to them.
TextDetails* stationDisplayText(Entity& station, const char* nameid) {
    if (!station.has<ParentComponent>()) return nullptr;
    ParentComponent::Group* group = station.get<ParentComponent>().getChildren("DisplayComponent");
    if (!group) return nullptr;
    for (ChildComponent* child : *group) {
        Entity& e = child->owner();
        if (!e.has<FontComponent>()) continue;
        for (TextDetails& r : e.get<FontComponent>().records)
            if (r.nameid == nameid) return &r;
    }
    return nullptr;
}

// The default level counts as Prototype, which keeps prototypes from registering or spawning. A
// level with any other unlisted name is a Game.
LevelKind levelKindOf(const Entity& entity) {
    const Level* level = const_cast<Entity&>(entity).info().handle.level;
    if (!level || level == Levels::instance().defaultLevel) return LevelKind::Prototype;
    if (level->name() == levelnames::kMenu || level->name() == levelnames::kMenuAgain) return LevelKind::Menu;
    if (level->name() == levelnames::kTutorial) return LevelKind::Tutorial;
    return LevelKind::Game;
}

float halfViewWidth() { return GraphicsClass::kHalfWidth; }

// Gives null unless the neighbour stands in the current level, so nothing is spawned on behalf of
// a level that isn't running. A setUp that returns false turns the new entity down.
Entity* spawnArchetypeIf(const std::string& archetype, const Entity& near, const std::function<bool(Entity&)>& setUp) {
    const EntityHandle& h = const_cast<Entity&>(near).info().handle;
    if (!h.scene || !h.level || h.level != Levels::instance().currentLevel) return nullptr;
    return spawnIf(archetype, h.scene->name, setUp);
}

Entity* spawnArchetype(const std::string& archetype, const Entity& near, const std::function<void(Entity&)>& setUp) {
    return spawnArchetypeIf(archetype, near, [&](Entity& e) {
        setUp(e);
        return true;
    });
}

// Walks the running sum until it passes c. With weights 2, 0, 3, 0, 0, 0 a c of 0 or 1 gives kind
// 0, 2 to 4 give kind 2, and 5 gives -1. A weight of 0 is never picked; negative weights must be
// cleared by the caller.
int passengerKindFor(const std::array<int, 6>& weights, int c) {
    int sum = 0;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        sum += weights[k];
        if (c < sum) return int(k);
    }
    return -1;
}

double spawnInterval(const StationBehaviour& s, StationBehaviour::Spawn kind, const SpawnRates& rates, int weekDay,
                     bool christmas, float jitter) {
    // A rate of 0 would make the interval infinite (or NaN for the jitter),
    // and as the timer restarts only on a spawn the station would never
    // spawn again: such an hour spawns nothing and is asked again.
    switch (kind) {
        case StationBehaviour::Spawn::Passenger: {
            // Written as a negated comparison so that NaN is caught along with zero and negative
            // rates.
            if (!(rates.humanMod > 0.0f)) return 0.0;
            // The weekday division is in whole numbers: days 0 to 2 divide by 1, 3 to 5 by 1.1 and
            // 6 by 1.2. An interval of 10 at rate 2 and factor 1 on day 4 gives 5 / 1.1, about
            // 4.5; a jitter of 0.2 makes it about 5.5.
            const double x = double(s.humanInterval_) / rates.humanMod * s.humanFactor_ / (1.0 + 0.1 * (weekDay / 3));
            return x + x * jitter;
        }
        case StationBehaviour::Spawn::Train:
            if (!(rates.trainMod > 0.0f)) return 0.0;
            return double(s.trainInterval_) / rates.trainMod * s.trainFactor_;
        case StationBehaviour::Spawn::Vehicle:
            if (!(rates.vehicleMod > 0.0f)) return 0.0;
            return double(s.vehicleInterval_) / rates.vehicleMod * (christmas ? 0.5 : 1.0);
    }
    return 0.0;
}

void StationBehaviour::read(const Json::Value& json) {
    readFields(*this, json);
    // The base fare follows the fare only when the JSON names one; otherwise it keeps its value.
    if (json::readInt32(json, "moneyPerCus_", moneyPerCus_)) baseFare_ = moneyPerCus_;
    // A scene file may plan the breakdown of the station's first train (a
    // rehearsal of the repair); it is never written back.
    json::readBool(json, "breakdownPending_", breakdownPending_);
}

void StationBehaviour::copyTo(StationBehaviour& o) const {
    copyFields(*this, o);
    // baseFare_ is copied by hand beside the field list, so that a copy doesn't fall back to its
    // own default.
    o.baseFare_ = baseFare_;
}

void StationBehaviour::showFare() {
    if (TextDetails* t = stationDisplayText(owner(), "FareMoney")) t->text = std::to_string(moneyPerCus_);
}

void StationBehaviour::showCapacity() {
    if (TextDetails* t = stationDisplayText(owner(), "TrainCap")) t->text = std::to_string(trainCapacity_);
}

void StationBehaviour::init() {
    // Set before anything else, since the registration below depends on it.
    level_ = levelKindOf(owner());
    showFare();
    showCapacity();
    if (level_ != LevelKind::Prototype) {
        StationRecord& r = record();
        const int32_t id = owner().info().handle.id;
        // Matching by id keeps a second init from listing the station twice.
        bool listed = false;
        for (const EntityHandle& h : r.stations) listed = listed || h.id == id;
        if (!listed) r.stations.push_back(owner().info().handle);
    }
    resetSpawnTimer(Spawn::Passenger);
    resetSpawnTimer(Spawn::Train);
    resetSpawnTimer(Spawn::Vehicle);
    // Starts with no train out, so the first due train timer may send one.
    currentTrain_ = EntityHandle();
}

void StationBehaviour::update() {
    if (level_ == LevelKind::Prototype) return;
    if (level_ == LevelKind::Menu || !stationHooks().controllerKeepsRecords) {
        StationRecord& r = record();
        // Only the first station listed updates the shared record; otherwise a scene with two
        // stations would advance it twice a frame.
        if (!r.stations.empty() && r.stations.front().id == owner().info().handle.id)
            if (const FrameTimer* timer = Service<FrameTimer>::get()) updateStationRecord(r, timer->frameTime);
    }
    // After the day's end a station outside the menu spawns nothing and leaves its panel text as
    // it was.
    if (level_ != LevelKind::Menu && station::dayEnded()) return;
    const double t = gameNow();
    auto tick = [&](Spawn kind, void (StationBehaviour::*spawn)()) {
        SpawnTimer& timer = timers[int(kind)];
        if (!timer.due(t)) return;
        // An idle timer coming due only asks for the rate again; it never spawns by itself.
        if (timer.idle)
            resetSpawnTimer(kind);
        else
            (this->*spawn)();
    };
    tick(Spawn::Passenger, &StationBehaviour::spawnPassenger);
    tick(Spawn::Train, &StationBehaviour::spawnTrain);
    tick(Spawn::Vehicle, &StationBehaviour::spawnVehicle);
    if (level_ == LevelKind::Menu) return;
    // Each station writes its own panel: the first "Station" text of the
    // game would show the last station to update on every panel.
    if (TextDetails* text = stationDisplayText(owner(), "Station"))
        text->text = std::to_string(trainCapacity_) + " / " + std::to_string(stationMaxTrainCap_);
    if (level_ == LevelKind::Tutorial && stationHooks().tutorialFrame) stationHooks().tutorialFrame(owner());
}

void StationBehaviour::resetSpawnTimer(Spawn kind) {
    // Only passengers get jitter, up to a fifth either way, so they don't arrive in an even beat.
    const float jitter = kind == Spawn::Passenger ? randomFloat(-0.2f, 0.2f) : 0.0f;
    SpawnTimer& timer = timers[int(kind)];
    timer.length = spawnInterval(*this, kind, station::currentHour(), station::weekDay(), station::christmas(), jitter);
    timer.start = gameNow();
    // An hour that spawns nothing of this kind asks again a second later,
    // so that the next hour's rate is seen.
    timer.idle = timer.length == 0.0;
    if (timer.idle) timer.length = kIdleRetry;
}

void StationBehaviour::spawnPassenger() {
    // Restarted before any early return below, so a draw that yields nobody still waits a full
    // interval.
    resetSpawnTimer(Spawn::Passenger);
    const SpawnRates rates = station::currentHour();
    int sum = 0;
    // Negative weights count as 0, here and in the copy below, so the total matches what
    // passengerKindFor adds up.
    for (int w : rates.weights) sum = addClamped(sum, w > 0 ? w : 0);
    std::array<int, 6> weights = rates.weights;
    for (int& w : weights) w = w > 0 ? w : 0;
    // The draw runs from 0 to sum inclusive, and sum itself picks no kind. With a total of 9, one
    // draw in ten brings nobody; with a total of 0, none ever does.
    const int kind = passengerKindFor(weights, int(randomBelow(uint32_t(sum) + 1)));
    if (kind < 0) return;
    Entity* p = spawnArchetypeIf("Player", owner(), [&](Entity& e) {
        if (!e.has<WalkerAI>()) {
            // A passenger that cannot walk would stand at the edge for good.
            console::line("Archetype \"Player\" has no WalkerAI: passenger removed");
            return false;
        }
        Transform& t = e.get<Transform>();
        const Transform& me = dependency<Transform>();
        if (level_ == LevelKind::Tutorial) {
            t.trans = {randomFloat(-5.0f, 5.0f), me.trans.y - 3.0f, 1.0f, 0.0f};
        } else {
            // Starts its own sca.x beyond the right edge, out of view; the coin toss below mirrors
            // it to the left.
            float x = halfViewWidth() + t.sca.x;
            if (randomBelow(2) != 0) x = -x;
            const float y = level_ == LevelKind::Menu ? me.trans.y - 3.0f : me.trans.y - 2.0f * me.sca.y - 3.0f;
            t.trans = {x, y, 1.0f, 0.0f};
        }
        return true;
    });
    if (!p) return;
    startPassenger(*p, kind, randomFloat(5.0f, 10.0f));
    // Counted only once the passenger really exists; refused spawns have returned above.
    record().population += 1;
}

void StationBehaviour::spawnTrain() {
    // One train at a time per station. While one is alive or trains are not allowed, the tick only
    // restarts the timer.
    if (trainAllowed_ && !alive(currentTrain_)) {
        Entity* train = spawnArchetypeIf("Train", owner(), [&](Entity& e) {
            if (!e.has<TrainBehaviour>()) {
                console::line("Archetype \"Train\" has no TrainBehaviour: train removed");
                return false;
            }
            // The station and train are linked during set-up: this handle is what holds back the
            // next train, and the one below leads the train back to its station.
            currentTrain_ = e.info().handle;
            e.get<TrainBehaviour>().station = owner().info().handle;
            Transform& t = e.get<Transform>();
            t.trans.x = -halfViewWidth() - t.sca.x;
            t.trans.y = dependency<Transform>().trans.y - 0.7f;
            // The menu's backdrop plays under the menu's music: its trains
            // roll by without their running sound.
            if (level_ == LevelKind::Menu && e.has<SoundComponent>()) e.remove<SoundComponent>();
            return true;
        });
        if (train) {
            TrainBehaviour& tb = train->get<TrainBehaviour>();
            // Each line runs its own livery ("TrainPinewell", ...) where
            // the sheet has one; the archetype's picture otherwise.
            const std::string livery = "Train" + stationName_;
            if (train->has<Sprite>() && SpriteSheetRegistry::instance().find(livery))
                train->get<Sprite>().setAnimation(livery);
            // The planned breakdown is used up by the first train that spawns. Trains are then
            // disallowed, so later ticks send no other while trainAllowed_ stays false.
            if (breakdownPending_) {
                tb.breakdownMarked = true;
                breakdownPending_ = false;
                trainAllowed_ = false;
            }
        }
    }
    resetSpawnTimer(Spawn::Train);
}

void StationBehaviour::spawnVehicle() {
    // The road vehicles drive in the street above; stations without an
    // archetype for them (the vehicles' own behaviour comes with the
    // outside view) create none.
    resetSpawnTimer(Spawn::Vehicle);
    if (!ObjectFactory::instance().archetypes.count("Vehicle")) return;
    // Kept outside the callback because the sprite code after the spawn needs the side that was
    // drawn.
    bool right = false;
    Entity* v = spawnArchetype("Vehicle", owner(), [&](Entity& e) {
        right = randomBelow(2) == 1;
        Transform& t = e.get<Transform>();
        const bool menu = level_ == LevelKind::Menu;
        // A vehicle starts one sca.x outside the edge it was drawn for; the menu uses its own
        // height and depth.
        t.trans = {right ? halfViewWidth() + t.sca.x : -halfViewWidth() - t.sca.x, menu ? -35.0f : kStationFarLaneY,
                   menu ? 0.0f : 0.32f, 0.0f};
        t.speed = randomFloat(20.0f, 60.0f);
    });
    if (!v) return;
    Transform& t = v->get<Transform>();
    if (v->has<Sprite>()) {
        Sprite& s = v->get<Sprite>();
        // The picture is flipped for vehicles from the left; those from the right keep the
        // archetype's facing.
        if (!right) s.mirrorX = !s.mirrorX;
        // Draws 0 to 7 out of 0 to 9 pass, so at Christmas eight vehicles in ten are sleighs on
        // average and the rest buses.
        if (station::christmas() && randomBelow(10) <= 7) {
            s.setAnimation("SantaSleigh");
            s.animationSpeedModifier = 7.0;
            // Enlarges this one entity's transform, after its starting place was worked out from
            // the archetype's size.
            t.sca.x += 2.0f;
            t.sca.y += 1.0f;
        } else {
            s.setAnimation("Bus");
        }
    }
}
