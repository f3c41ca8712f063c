/*
 * Moves passengers through a station with one shared state table: travel, visit a shop, wait on
 * the platform, and wander or take the road vehicle when the platform is full. update() steps the
 * machine once the last walk has ended and then walks the passenger to target, so states work by
 * changing target, step and arrived. Shop users, platformCount_, trainCurr_, reserved and riders
 * are counts shared with other passengers, and a place is often taken inside a transition's
 * condition. Emote bubbles and passengers hold handles to each other, which both sides clear when
 * they end.
 */
#include "game/station/WalkerAI.h"

#include <algorithm>
#include <map>

#include "core/FrameTimer.h"
#include "core/Random.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/basics/GamePart.h"
#include "game/station/Navigation.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationHooks.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/ObjectFactory.h"
#include "script/ScriptComponent.h"

namespace {
Vec4& position(WalkerAI& w) { return w.dependency<Transform>().trans; }
Vec4& scale(WalkerAI& w) { return w.dependency<Transform>().sca; }

// The factor multiplies the speed already there, so a slowdown by 1/3 has to be matched by a later
// factor of 3. That way the pace set by startPassenger() survives a pause.
void play(WalkerAI& w, bool walking, double speedFactor) {
    Entity& e = w.owner();
    if (!e.has<Sprite>()) return;
    Sprite& s = e.get<Sprite>();
    if (const PassengerKind* k = passengerKind(w.kind)) s.setAnimation(walking ? k->walk : k->idle);
    s.animationSpeedModifier *= speedFactor;
}

// The passenger leaves on a train or a vehicle: its entity goes at the end
// of the frame, and nothing of it runs again before then.
void board(WalkerAI& w) {
    w.boarded = true;
    StationRecord& r = w.record();
    if (w.kind == 6 && stationHooks().superstarLeft) stationHooks().superstarLeft(r);
    const EntityHandle& h = w.owner().info().handle;
    if (h.scene) h.scene->queueDestroy(h);
}

void nothingOnUpdate(WalkerAI&) {}
void nothingOnExit(WalkerAI&, int) {}

// 6: just created.
void createdEnter(WalkerAI& w, int) { w.arrived = false; }
// A shop is preferred and the platform is the fallback. While neither gives a destination, arrived
// stays false and the search is repeated on the next step.
void createdUpdate(WalkerAI& w) {
    if (findShop(w) || findPlatform(w)) w.arrived = true;
}

// 1: travel between floors. Also the route-planning half of state 5.
void clearPath(WalkerAI& w) {
    w.path = nullptr;
    w.pathLength = 0;
    w.pathIndex = 0;
    w.pathVersion = 0;
}

// Plans a route to `dest`; false when there is none.
bool plan(WalkerAI& w, const Vec4& dest) {
    const StationNavigation& nav = w.record().navigation;
    // Remembered so that followRoute() can tell when the floors were rebuilt after planning; 0
    // stands for no route to follow.
    w.pathVersion = nav.version;
    w.path = findPath(nav, position(w), dest);
    w.pathLength = w.path ? int(w.path->size()) : 0;
    if (w.pathLength == 0) {
        w.path = nullptr;
        w.pathVersion = 0;
        return false;
    }
    return true;
}

// A destination less than 4 above the passenger counts as the same floor. From y = 10 a shop at 12
// is reached at once, while one at 10 or 15 needs a route. When there is none, giving up the
// destination makes lostOnTheWay() true, which leads to a pause.
void travelEnter(WalkerAI& w, int) {
    // Drops any leftover target, so the passenger stands still until a route gives it a node.
    w.target = position(w);
    clearPath(w);
    w.arrived = false;
    Entity* dest = w.destinationEntity();
    if (!dest) return;
    const Vec4& d = dest->get<Transform>().trans;
    const float rise = d.y - position(w).y;
    if (rise > 0.0f && rise < 4.0f) {
        w.arrived = true;
        return;
    }
    if (!plan(w, d)) {
        w.releaseDestination();
    }
}

// Follows the route one node per step. The route's length is kept apart
// from the route itself, so the end is found without touching a route that
// a rebuild may have replaced.
void followRoute(WalkerAI& w) {
    // With 3 nodes, three steps set targets and the fourth finds index 3 equal to the length. As
    // update() does not step a walking passenger, arrival means the last node was really reached.
    // The version test has to stay ahead of the read of the node, because the route may be gone
    // after a rebuild.
    if (w.pathIndex == w.pathLength) {
        w.arrived = true;
        w.pathVersion = 0;
    } else if (w.pathVersion != w.record().navigation.version) {
        // The floors changed under the passenger: it lets go and plans anew.
        w.releaseDestination();
        w.pathVersion = 0;
    } else if (w.pathVersion != 0) {
        const Vec4& node = (*w.path)[std::size_t(w.pathIndex)];
        w.target = {node.x, node.y + scale(w).y, node.z + 1.0f, node.w};
        ++w.pathIndex;
    }
}

void travelUpdate(WalkerAI& w) {
    if (w.arrived || !w.path) return;
    followRoute(w);
}

// The route ends at a node, so the last stretch to the shop or station itself is set here. A
// passenger that got lost has not arrived and keeps its old target.
void travelExit(WalkerAI& w, int) {
    clearPath(w);
    if (!w.arrived) return;
    if (Entity* dest = w.destinationEntity()) {
        const Vec4& d = dest->get<Transform>().trans;
        w.target = {d.x, d.y, d.z + 1.0f, d.w};
    }
}

// 0: pause.
void pauseEnter(WalkerAI& w, int) {
    // Half a second between attempts keeps a passenger without a route from planning again on
    // every step.
    w.waitLength = 0.5;
    w.waitStart = gameNow();
    play(w, false, 1.0 / 3.0);
}
void pauseExit(WalkerAI& w, int) {
    play(w, true, 3.0);
    w.target = position(w);
    Transform& t = w.dependency<Transform>();
    t.vel = {0, 0, 0, 0};
    // Whoever comes out of a pause heads for a station, even after a shop visit; shops are looked
    // for again while wandering.
    findPlatform(w);
}

// 3: in a shop.
void shopEnter(WalkerAI& w, int) {
    // Travel leaves arrived set, and shopDone() would end the visit at once if it stayed so.
    w.arrived = false;
    w.step = 0;
    if (Entity* shop = w.destinationEntity()) {
        const Transform& s = shop->get<Transform>();
        // Puts the feet near the shop's floor. A shop at y = 10 with sca.y 4 and a passenger with
        // sca.y 2 give 10 - 4 + 2 - 0.5 = 7.5.
        w.target.y = s.trans.y - s.sca.y + scale(w).y - 0.5f;
    }
    w.waitLength = 3.0;
    w.waitStart = gameNow();
}

// Works in steps, each run after the previous walk has ended: 0 picks a spot inside, 1 stands
// still and restarts the timer, 2 waits and then buys. Restarting the timer keeps the walk inside
// out of the 3 seconds.
void shopUpdate(WalkerAI& w) {
    if (w.destination.kind != Destination::Kind::Shop || !w.destinationValid()) return;
    Entity& shop = *w.destination.entity.entity;
    ShopHooks& hooks = shopHooks();
    if (hooks.closed && hooks.closed(shop)) {
        // A shop closed under the shopper: it gives its place back and
        // leaves, and nothing else happens this step (no sale).
        if (hooks.users) --hooks.users(shop);
        w.arrived = true;
        return;
    }
    if (w.step == 0) {
        const Transform& s = shop.get<Transform>();
        w.target.y += 1.0f;
        // With the shop at x = 20 and sca.x 10 the spot lies between 13 and 27, clear of the side
        // walls.
        w.target.x = s.trans.x + randomFloat(-0.7f, 0.7f) * s.sca.x;
        w.target.z += 0.01f;
        w.step = 1;
    } else if (w.step == 1) {
        play(w, false, 1.0 / 3.0);
        w.step = 2;
        w.waitStart = gameNow();
    } else if (gameNow() - w.waitStart > w.waitLength) {
        const int earned = hooks.sale ? hooks.sale(shop) : 0;
        // The place taken by findShop() is given back here, together with the sale, because
        // shopExit() does not do it.
        if (hooks.users) --hooks.users(shop);
        showEmote(0, w);
        // The visit cheers the station by the shop's own price, not by what
        // combos and festivals add to the takings; one that sold nothing
        // cheers nobody.
        const double price = earned > 0 && hooks.moneyPerEntry ? hooks.moneyPerEntry(shop) : 0.0;
        // A price of 100 gives 100 / 500 / 0.1 = 2.
        w.record().effects.push_back({float(price) / 500.0f / 0.1f, false});
        w.arrived = true;
    }
}

void shopExit(WalkerAI& w, int) {
    if (w.step != 0) {
        // Takes back the offsets that step 0 added; a visit that ended before then has none to
        // undo.
        w.target.y -= 1.0f;
        w.target.z -= 0.01f;
        play(w, true, 3.0);
    }
    // A plain reset rather than releaseDestination(): shopUpdate() has already given the place
    // back when a visit ends, and a second decrement would free it twice.
    w.destination = Destination();
}

// 4: on the platform.
void platformEnter(WalkerAI& w, int) {
    // In this state arrived means that the platform was full. The value left by travel must go, or
    // isArrived() would send the passenger off to wander straight away.
    w.arrived = false;
    w.step = 0;
    if (Entity* st = w.destinationEntity()) {
        const Transform& s = st->get<Transform>();
        w.target.y = s.trans.y - s.sca.y + scale(w).y - 0.5f;
    }
}

void platformUpdate(WalkerAI& w) {
    if (w.boarded || w.destination.kind != Destination::Kind::Station || !w.destinationValid()) return;
    Entity& e = *w.destination.entity.entity;
    StationBehaviour& st = e.get<StationBehaviour>();
    if (w.step == 0) {
        w.step = 1;
        // With a capacity of 10 the tenth passenger finds a count of 9 and gets a place, and the
        // eleventh is turned away.
        if (st.platformCount_ < st.trainCapacity_) {
            ++st.platformCount_;
            const Transform& s = e.get<Transform>();
            w.target.y += 1.0f;
            w.target.x = s.trans.x + randomFloat(-0.9f, 0.9f) * s.sca.x;
            w.target.z += 0.01f;
        } else {
            w.arrived = true;  // the platform is full
        }
    } else if (w.step == 1) {
        play(w, false, 1.0 / 3.0);
        w.step = 2;
    } else if (st.trainIN_ && st.trainCurr_ < st.trainCapacity_) {
        // The passenger moves from the platform's count to the train's, which frees a place for
        // the next one. collect() later charges the fare for trainCurr_.
        ++st.trainCurr_;
        --st.platformCount_;
        board(w);
    }
}

void platformExit(WalkerAI& w, int) {
    // A passenger turned away also has step 1 but its target was not shifted, so arrived tells the
    // two cases apart.
    if (!w.arrived && w.step != 0) {
        w.target.y -= 1.0f;
        w.target.z -= 0.01f;
    }
    w.destination = Destination();
}

// 2: the platform was full: wander.
void wanderEnter(WalkerAI& w, int) {
    ++w.record().strandedCount;
    w.target.x += randomFloat(-15.0f, 15.0f);
}
void wanderUpdate(WalkerAI& w) {
    w.target.x = randomFloat(-15.0f, 15.0f);
    // A full platform leaves step at 1, so the bubble is asked for once, on the first wandering
    // step.
    if (w.step == 1) {
        showEmote(1, w);
        w.step = 0;
    }
}
void wanderExit(WalkerAI& w, int) {
    StationRecord& r = w.record();
    // The controller clears the count when the player changes station.
    if (r.strandedCount > 0) --r.strandedCount;
    // A shop as destination shows that findShop() ended the wandering, so the shop bubble fits.
    if (w.destination.kind == Destination::Kind::Shop) showEmote(2, w);
}

Entity* waitingVehicle(WalkerAI& w) {
    const EntityHandle& v = w.record().waitingVehicle;
    return alive(v) ? v.entity : nullptr;
}

// 5: heading for the road vehicle waiting outside.
void vehicleEnter(WalkerAI& w, int) {
    // vehicleHasRoom() hands over the vehicle's position in target, so it must be read before
    // target is reset to where the passenger stands.
    const Vec4 dest = w.target;
    w.target = position(w);
    clearPath(w);
    w.arrived = false;
    w.step = 0;
    const float rise = dest.y - position(w).y;
    if (rise > 0.0f && rise < 4.0f)
        w.arrived = true;
    else
        plan(w, dest);
}

void vehicleUpdate(WalkerAI& w) {
    if (w.boarded) return;
    Entity* v = waitingVehicle(w);
    if (!v) {
        w.pathVersion = 0;
        clearPath(w);
        return;
    }
    if (w.arrived || !w.path) {
        if (w.step == 0) {
            // First a walk to the vehicle itself. Boarding follows on the next step, which comes
            // after that walk has ended.
            const Vec4& p = v->get<Transform>().trans;
            w.target = {p.x, p.y, p.z + 1.0f, p.w};
            w.step = 1;
        } else {
            if (vehicleHooks().riders) ++vehicleHooks().riders(*v);
            board(w);
        }
        return;
    }
    followRoute(w);
    // Version 0 without arrival means that the floors changed on the way. Dropping the route makes
    // noRoute() true, and the passenger goes to pause.
    if (w.pathVersion == 0 && !w.arrived) clearPath(w);
}

// Gives back the place that vehicleHasRoom() reserved. A passenger that boarded is no longer
// stepped and keeps its reservation, which is how reserved and riders become equal and the vehicle
// may drive off.
void vehicleExit(WalkerAI& w, int) {
    if (Entity* v = waitingVehicle(w))
        if (vehicleHooks().reserved) --vehicleHooks().reserved(*v);
    clearPath(w);
}

bool isArrived(WalkerAI& w) { return w.arrived; }
bool hasNoDestination(WalkerAI& w) { return !w.destinationValid(); }
bool arrivedAtStation(WalkerAI& w) {
    return w.arrived && w.destination.kind == Destination::Kind::Station && w.destinationValid();
}
bool arrivedAtShop(WalkerAI& w) {
    return w.arrived && w.destination.kind == Destination::Kind::Shop && w.destinationValid();
}
// Separates a passenger that lost its destination under way from one that has arrived.
// destinationValid() also resets a stale destination, so this test can change the passenger.
bool lostOnTheWay(WalkerAI& w) { return !w.arrived && !w.destinationValid(); }
bool pauseOver(WalkerAI& w) { return gameNow() - w.waitStart > w.waitLength; }
bool shopDone(WalkerAI& w) { return w.arrived || !w.destinationValid(); }
// Reserves as well as tests: on success the place is taken and target set for vehicleEnter(). With
// a capacity of 30 and 30 reserved it fails, as it does when a hook is missing.
bool vehicleHasRoom(WalkerAI& w) {
    Entity* v = waitingVehicle(w);
    VehicleHooks& h = vehicleHooks();
    if (!v || !h.reserved || !h.capacity || h.reserved(*v) >= h.capacity(*v)) return false;
    ++h.reserved(*v);
    w.target = v->get<Transform>().trans;
    return true;
}
bool noRoute(WalkerAI& w) { return !w.arrived && !w.path; }

// findShop, findPlatform and vehicleHasRoom are conditions that act: when they return true they
// have set a destination or taken a place. They suit only transitions into a state that uses the
// result and gives the place back.
StateTable<WalkerAI> buildTable() {
    using W = WalkerAI;
    StateTable<WalkerAI> t;
    t.addState(W::Created, createdEnter, createdUpdate, nothingOnExit);
    t.addState(W::Travel, travelEnter, travelUpdate, travelExit);
    t.addState(W::Pause, pauseEnter, nothingOnUpdate, pauseExit);
    t.addState(W::Shop, shopEnter, shopUpdate, shopExit);
    t.addState(W::Platform, platformEnter, platformUpdate, platformExit);
    t.addState(W::Wander, wanderEnter, wanderUpdate, wanderExit);
    t.addState(W::Vehicle, vehicleEnter, vehicleUpdate, vehicleExit);
    t.addTransition(W::Created, W::Travel, isArrived, 0);
    t.addTransition(W::Travel, W::Platform, arrivedAtStation, 0);
    t.addTransition(W::Travel, W::Shop, arrivedAtShop, 1);
    t.addTransition(W::Travel, W::Pause, lostOnTheWay, 2);
    // A destination that went away after the passenger arrived (a shop sold
    // or closed for good) would otherwise hold it in place for ever.
    t.addTransition(W::Travel, W::Pause, hasNoDestination, 3);
    t.addTransition(W::Pause, W::Travel, pauseOver, 0);
    t.addTransition(W::Shop, W::Pause, shopDone, 0);
    t.addTransition(W::Platform, W::Wander, isArrived, 0);
    t.addTransition(W::Platform, W::Pause, hasNoDestination, 1);
    t.addTransition(W::Wander, W::Travel, findShop, 0);
    t.addTransition(W::Wander, W::Vehicle, vehicleHasRoom, 1);
    // findPlatform succeeds whenever the record lists a station, so it comes after the shop and
    // the vehicle, which can both refuse.
    t.addTransition(W::Wander, W::Travel, findPlatform, 2);
    t.addTransition(W::Vehicle, W::Pause, noRoute, 0);
    return t;
}
}  // namespace

// Gives null outside 0 to 8, which callers must test. Kinds 6 and 7 have no shops, so findShop()
// fails for them and they make for the platform; kind 8 visits all twelve types.
const PassengerKind* passengerKind(int kind) {
    static const PassengerKind kinds[9] = {
        {"SBWalkLeft", "SBIdle", {1, 11, 3, 8, 7, 4}},
        {"SGWalkLeft", "SGIdle", {8, 7, 12, 2, 1, 10}},
        {"CJMWalkLeft", "CJMIdle", {4, 6, 5, 3, 11, 2}},
        {"GirlShortsWalkLeft", "GirlShortsIdle", {9, 12, 11, 4, 5, 8}},
        {"BusinessManWalkLeft", "BusinessManIdle", {10, 5, 3, 9, 1, 6}},
        {"ManWithDogWalk", "ManWithDogIdle", {2, 6, 7, 10, 3, 12, 9}},
        {"SSWalkLeft", "SSIdle", {}},
        {"SMWalkLeft", "SMIdleLeft", {}},
        {"SCWalk", "SCIdle", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    return kind >= 0 && kind < 9 ? &kinds[kind] : nullptr;
}

const StateTable<WalkerAI>& walkerStates() {
    static const StateTable<WalkerAI> table = buildTable();
    return table;
}

// Asking for the table here builds it with the first passenger, before any state is stepped.
WalkerAI::WalkerAI(Entity& owner) : Component(owner) { walkerStates(); }

StationRecord& WalkerAI::record() { return record_.lookup(owner()); }
StationRecord* WalkerAI::existingRecord() { return record_.find(owner()); }

// Checks and tidies up: a destination that fails is reset to none. Being alive is not enough, as
// the entity must still be listed in the station's record, a shop under the type it was chosen for
// and a station with its StationBehaviour.
bool WalkerAI::destinationValid() {
    if (destination.kind == Destination::Kind::None) return false;
    bool listed = false;
    if (alive(destination.entity)) {
        StationRecord& r = record();
        const int32_t id = destination.entity.id;
        if (destination.kind == Destination::Kind::Shop) {
            auto [from, to] = r.shops.equal_range(destination.shopType);
            for (auto it = from; it != to && !listed; ++it) listed = it->second.id == id;
        } else {
            for (const EntityHandle& h : r.stations) listed = listed || h.id == id;
            listed = listed && destination.entity.entity->has<StationBehaviour>();
        }
    }
    if (!listed) destination = Destination();
    return listed;
}

Entity* WalkerAI::destinationEntity() { return destinationValid() ? destination.entity.entity : nullptr; }

// The user count goes down only for a shop that is still valid, because the hook needs a live
// entity. Calling this twice is harmless, as the first call leaves no destination.
void WalkerAI::releaseDestination() {
    if (destination.kind == Destination::Kind::Shop && destinationValid() && shopHooks().users)
        --shopHooks().users(*destination.entity.entity);
    destination = Destination();
}

void WalkerAI::update() {
    // A passenger that the station never started (a falling Santa moves by
    // its velocity until it lands) has no state to step.
    if (!machine.started() || boarded) return;
    Transform& t = dependency<Transform>();
    // One state step per finished walk: the states rely on this to know that the last target was
    // reached.
    if (t.moving) return;
    machine.step(walkerStates(), *this);
    // A passenger that boarded during this step is queued for destruction and gets no new walk.
    if (!boarded) t.moveTo(target.x, target.y, target.z, target.w);
}

// Reuses boarded to stop update() until the entity goes, but without board()'s call to the
// superstarLeft hook.
void WalkerAI::sendHome() {
    boarded = true;
    destination = Destination();
    const EntityHandle& h = owner().info().handle;
    if (h.scene) h.scene->queueDestroy(h);
}

void WalkerAI::exit() {
    // The bubble outlives its passenger by a frame or more: it must not
    // follow or write to a passenger that is gone.
    if (alive(emote) && emote.entity->has<ScriptComponent>()) {
        ScriptComponent& sc = emote.entity->get<ScriptComponent>();
        auto it = sc.scripts.find(EmoteBehaviour::kScriptName);
        if (it != sc.scripts.end()) static_cast<EmoteBehaviour&>(it->second.Get()).ownerHandle = EntityHandle();
    }
    emote = EntityHandle();
}

void startPassenger(Entity& passenger, int kind, float speed) {
    WalkerAI& w = passenger.get<WalkerAI>();
    Transform& t = passenger.get<Transform>();
    w.kind = kind;
    t.speed = speed;
    if (passenger.has<Sprite>()) {
        Sprite& s = passenger.get<Sprite>();
        // A speed of 5 leaves the animation's pace as it is and 10 doubles it, so the legs keep up
        // with the movement.
        s.animationSpeedModifier *= speed / 5.0;
        if (const PassengerKind* k = passengerKind(kind)) s.setAnimation(k->walk);
    }
    w.machine.setState(walkerStates(), WalkerAI::Created);
    // The first target is the passenger's own place; otherwise the first update() would walk it to
    // whatever target held before.
    w.target = t.trans;
    t.moveTo(w.target.x, w.target.y, w.target.z, w.target.w);
}

// Looks for an open shop with a free place, trying each entry of the kind's list at most once. On
// success the place is already taken and the destination set, so the caller must use it or release
// it.
bool findShop(WalkerAI& w) {
    const PassengerKind* k = passengerKind(w.kind);
    if (!k || k->shops.empty()) return false;
    ShopHooks& hooks = shopHooks();
    StationRecord& r = w.record();
    const int count = int(k->shops.size());
    for (int attempt = 0; attempt < count; ++attempt) {
        // The cursor is kept between calls, so the search resumes with the next type, and in a
        // list of six it goes from 5 back to 0. The clamp keeps it in range if the kind, and with
        // it the list's length, has changed.
        w.shopCursor = std::clamp(w.shopCursor, 0, count - 1);
        const int type = k->shops[std::size_t(w.shopCursor)];
        w.shopCursor = (w.shopCursor + 1) % count;
        auto [from, to] = r.shops.equal_range(type);
        int n = int(std::distance(from, to));
        if (n == 0) continue;
        int h = int(randomBelow(uint32_t(n) + 1));
        while (n > 0) {
            const int i = (h + 1) % n;
            auto it = std::next(from, i);
            if (alive(it->second)) {
                Entity& shop = *it->second.entity;
                const bool closed = hooks.closed && hooks.closed(shop);
                const int users = hooks.users ? hooks.users(shop) : 0;
                // Without a capacity hook the capacity is 0, so no shop qualifies.
                const int capacity = hooks.capacity ? hooks.capacity(shop) : 0;
                if (!closed && users < capacity) {
                    // Counted now rather than on entry, so that passengers still on their way
                    // cannot overfill the shop.
                    if (hooks.users) ++hooks.users(shop);
                    w.destination = {Destination::Kind::Shop, it->second, type};
                    return true;
                }
            }
            --n;
            h = i;
        }
    }
    return false;
}

// Takes the first listed station without checking that it is alive; destinationValid() does that
// when the destination is used.
bool findPlatform(WalkerAI& w) {
    StationRecord& r = w.record();
    if (r.stations.empty()) return false;
    w.destination = {Destination::Kind::Station, r.stations.front(), 0};
    return true;
}

namespace {
// Per game: a game that ended leaves no bubbles counted against the next.
EmoteLimitTable& allEmoteLimits() { return GamePart<EmoteLimitTable>::get(); }
}  // namespace

EmoteLimits& emoteLimits(const StationKey& scene) { return allEmoteLimits()[scene]; }

void clearEmoteLimits() { allEmoteLimits().clear(); }

// Shows a bubble of the given slot, or returns false when the slot's limit for the scene is
// reached. A passenger has one bubble at a time, so one still showing is turned into the new kind
// rather than joined by a second.
bool showEmote(int index, WalkerAI& w) {
    if (index < 0 || index > 3) return false;
    EmoteLimits& limits = emoteLimits(StationTable::keyOf(w.owner()));
    if (limits.shown[index] >= limits.maximum[index]) return false;
    if (alive(w.emote) && w.emote.entity->has<ScriptComponent>()) {
        ScriptComponent& sc = w.emote.entity->get<ScriptComponent>();
        auto it = sc.scripts.find(EmoteBehaviour::kScriptName);
        if (it != sc.scripts.end()) {
            EmoteBehaviour& e = static_cast<EmoteBehaviour&>(it->second.Get());
            // Must come before slot changes, because release() lowers the count of the slot the
            // bubble was counted under. Init() then counts it under the new slot and restarts its
            // lifetime.
            e.release();
            e.slot = index;
            e.kind = index;
            e.Init();
            return true;
        }
    }
    return spawnArchetypeIf("EmoteBase", w.owner(), [&](Entity& bubble) {
               EmoteBehaviour* e = nullptr;
               if (bubble.has<ScriptComponent>()) {
                   ScriptComponent& sc = bubble.get<ScriptComponent>();
                   auto it = sc.scripts.find(EmoteBehaviour::kScriptName);
                   if (it != sc.scripts.end()) e = &static_cast<EmoteBehaviour&>(it->second.Get());
               }
               if (!e) {
                   console::line("Archetype \"EmoteBase\" has no EmoteBehaviour: bubble removed");
                   return false;
               }
               e->slot = index;
               e->kind = index;
               // With an owner set, Init() counts the bubble and places it over the passenger;
               // without one it would merely time out.
               e->ownerHandle = w.owner().info().handle;
               w.emote = bubble.info().handle;
               return true;
           }) != nullptr;
}

void EmoteBehaviour::Serialize(Json::Value& json) {
    json["ScriptName"] = kScriptName;
    json["lifeTime_"] = json::floatValue(lifeTime_);
}
void EmoteBehaviour::Deserialize(const Json::Value& json) { json::readFloat(json, "lifeTime_", lifeTime_); }
// Copies just the lifetime. The slot, the owner and the counted flag belong to one bubble, and a
// copy that took them would lower a count it never raised.
void EmoteBehaviour::CopyFrom(const ScriptBase& source) {
    lifeTime_ = static_cast<const EmoteBehaviour&>(source).lifeTime_;
}

void EmoteBehaviour::Init() {
    shownAt = gameNow();
    // Without a passenger (a money label, or a prototype) it only times out.
    if (!alive(ownerHandle)) return;
    EmoteLimits& limits = emoteLimits(StationTable::keyOf(owner()));
    ++limits.shown[slot];
    counted = true;
    static const char* const kAnimations[3] = {"AIHappy", "AIAngry", "AIShop"};
    // There are three animations but showEmote() accepts slots up to 3, so kind 3 is counted and
    // leaves the sprite's animation alone.
    if (owner().has<Sprite>() && kind >= 0 && kind < 3) owner().get<Sprite>().setAnimation(kAnimations[kind]);
    // Places the bubble at once, so it does not spend a frame at its spawn position.
    Update();
}

// The counted flag makes repeated calls harmless: a bubble lowers its slot's count once for each
// time Init() raised it.
void EmoteBehaviour::release() {
    if (!counted) return;
    counted = false;
    EmoteLimits& limits = emoteLimits(StationTable::keyOf(owner()));
    // clearEmoteLimits() may have emptied the table while the bubble was showing, so the count
    // must not drop below zero.
    if (limits.shown[slot] > 0) --limits.shown[slot];
}

void EmoteBehaviour::Exit() {
    release();
    if (alive(ownerHandle) && ownerHandle.entity->has<WalkerAI>()) {
        WalkerAI& w = ownerHandle.entity->get<WalkerAI>();
        // Cleared only when the passenger still points at this bubble, so a newer one stays
        // attached.
        if (w.emote.id == owner().info().handle.id) w.emote = EntityHandle();
    }
    ownerHandle = EntityHandle();
}

void EmoteBehaviour::Update() {
    const EntityHandle& self = owner().info().handle;
    if (levelKindOf(owner()) == LevelKind::Prototype) return;
    // WalkerAI::exit() empties ownerHandle, so a bubble whose passenger has gone is removed here
    // before the position below is read through the handle. A bubble that was not counted waits
    // for its lifetime alone.
    if ((counted && !alive(ownerHandle)) || gameNow() - shownAt > lifeTime_) {
        if (self.scene) self.scene->queueDestroy(self);
        return;
    }
    if (!counted) return;
    const Vec4& p = ownerHandle.entity->get<Transform>().trans;
    owner().get<Transform>().trans = {p.x, p.y + 3.0f, p.z, p.w};
}
