/*
 * Runs a train through phases kept in flags and a game-time timer: approach, stand, collect the
 * fares, depart, and vanish past the right edge. A breakdown suspends that sequence until
 * repair(). The train and its StationBehaviour share trainIN_, trainCurr_ and currentTrain_:
 * passengers board while trainIN_ is set, collect() turns them into money and mood effects, and
 * addTrain() sends another train once currentTrain_ is gone. The button actions that cost money
 * check their target before they pay, so a click without one costs nothing.
 */
#include "game/station/TrainBehaviour.h"

#include "audio/SoundComponent.h"
#include "audio/SoundManager.h"
#include "core/FrameTimer.h"
#include "core/Random.h"
#include "core/Saturate.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/basics/Economy.h"
#include "game/basics/Line.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationHooks.h"
#include "graphics/Sprite.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/ButtonActions.h"

namespace {
const Colour kRed{1, 0, 0, 1};
const Colour kWhite{1, 1, 1, 1};

// Gives null for a dead handle as well as for an entity without the component, so callers can test
// one pointer before they touch the station.
StationBehaviour* stationOf(const EntityHandle& h) {
    return alive(h) && h.entity->has<StationBehaviour>() ? &h.entity->get<StationBehaviour>() : nullptr;
}

bool sceneVisible(Entity& e) {
    const Scene* s = e.info().handle.scene;
    return s && s->visible;
}

void playEffect(const char* name, bool announcement) {
    if (SoundManager* sound = Service<SoundManager>::get())
        sound->playSound(name, false, false, false, false, announcement);
}

void announce(const char* name) {
    if (SoundManager* sound = Service<SoundManager>::get()) {
        sound->announcementChannel().setVolume(0.3f);
        sound->playSound(name, false, false, false, false, true);
    }
}

void queueDestroy(Entity& e) {
    const EntityHandle& h = e.info().handle;
    if (h.scene) h.scene->queueDestroy(h);
}
}  // namespace

// The order of the tests matters. A retired train or a prototype does nothing, a broken one just
// blinks and so cannot arrive or collect, and the edge test comes before the phases so that a
// train queued for destruction does no more work.
void TrainBehaviour::update() {
    if (retired_ || levelKindOf(owner()) == LevelKind::Prototype) return;
    if (broken) {
        blink();
        return;
    }
    if (owner().has<SoundComponent>()) {
        SoundComponent& sc = owner().get<SoundComponent>();
        bool playing = false;
        if (sc.channel.isPlaying(playing) != mixer::Result::Ok || !playing)
            if (SoundManager* sound = Service<SoundManager>::get()) sound->playComponentSound(sc);
        sc.channel.setPaused(false);
    }
    // A train that gets here is not broken, so smoke still alive belongs to a repaired breakdown:
    // repair() clears the flag and leaves the smoke to this update.
    if (alive(smoke)) queueDestroy(*smoke.entity);
    smoke = EntityHandle();

    Transform& t = dependency<Transform>();
    const float w = halfViewWidth();
    StationBehaviour* st = stationOf(station);
    // sca.x counts as half the train's length. With a half view of 50 and sca.x of 10 the train
    // goes once x passes 60, when its tail is out of view.
    if (t.trans.x > w + t.sca.x) {
        // The ids are compared so that a station which already holds another train keeps it.
        if (st && st->currentTrain_.id == owner().info().handle.id) st->currentTrain_ = EntityHandle();
        queueDestroy(owner());
        return;
    }
    // With a half view of 50 and sca.x of 10 this holds for x between -40 and 40. breakdownMarked
    // stays set during the breakdown; the broken test above keeps this from running again until
    // repair() clears both.
    if (breakdownMarked && t.sca.x - w < t.trans.x && t.trans.x < w - t.sca.x) {
        breakDown();
        return;
    }
    if (minusPopulation_) {
        depart();
    } else if (!reachedStation_) {
        // The train can jump past the station's exact x within a frame, hence the >= test. Without
        // a station it does not stop and rolls on to the right edge.
        if (st && t.trans.x >= st->dependency<Transform>().trans.x) {
            t.vel.x = t.vel.y = t.vel.z = 0.0f;
            reachedStation_ = true;
            phaseStart = gameNow();
            // Opens boarding: platformUpdate() lets waiting passengers on while this is set, and
            // depart() clears it.
            st->trainIN_ = true;
        }
    } else if (phaseLength < gameNow() - phaseStart) {
        collect();
    }
}

void TrainBehaviour::blink() {
    if (!(blinkLength < gameNow() - blinkStart)) return;
    if (owner().has<Sprite>()) {
        Sprite& s = owner().get<Sprite>();
        s.colour = s.colour == kRed ? kWhite : kRed;
    }
    blinkLength = 0.5;
    blinkStart = gameNow();
}

void TrainBehaviour::breakDown() {
    Transform& t = dependency<Transform>();
    // Either spawn can yield nothing. The handle then stays empty, which update() and retire()
    // allow for by testing alive().
    if (Entity* s = spawnArchetype("Smoke", owner(), [&](Entity& e) {
            e.get<Transform>().trans = {t.trans.x, t.trans.y + 5.0f, t.trans.z, t.trans.w};
        }))
        smoke = s->info().handle;
    if (Entity* b = spawnArchetype("RepairTrain", owner(), [&](Entity& e) {
            e.get<Transform>().trans = {t.trans.x + 3.0f, t.trans.y + 5.0f, t.trans.z, t.trans.w};
            // The button carries the train's handle; repairTrain() finds the train to mend through
            // it.
            e.add<SmokeBehaviour>().train = owner().info().handle;
        })) {
        if (b->has<BoxCollider>()) b->get<BoxCollider>().isactive_ = true;
        repairButton = b->info().handle;
    }
    // A target at its own position holds the train in place until repair() pushes it on.
    t.moveTo(t.trans.x, t.trans.y, t.trans.z, t.trans.w);
    broken = true;
    blinkLength = 0.5;
    blinkStart = gameNow();
    if (levelKindOf(owner()) != LevelKind::Tutorial) playEffect("Announcment_2", true);
}

// Called each frame once the fares are in. The first push waits the 3 seconds set by collect(),
// and later ones wait maxTimer_ seconds each.
void TrainBehaviour::depart() {
    if (!(phaseLength < gameNow() - phaseStart)) return;
    if (StationBehaviour* st = stationOf(station)) st->trainIN_ = false;
    Transform& t = dependency<Transform>();
    // Each push adds the train's own speed: a train still on screen after
    // maxTimer_ seconds goes twice as fast.
    t.moving = false;
    t.push(t.speed, 0.0f, 0.0f, 0.0f);
    if (levelKindOf(owner()) != LevelKind::Menu && sceneVisible(owner())) {
        playEffect("SFX_TrainLeaving", false);
        if (randomFloat(0.0f, 1.0f) < 0.3f) {
            // sceneVisible() has already shown that the scene pointer is set, so its name can be
            // read without another check.
            if (const LineStation* station = lineStation(owner().info().handle.scene->name))
                announce(station->announcement);
        }
    }
    phaseLength = maxTimer_;
    phaseStart = gameNow();
}

// Settles the riders of this stop. A train on the menu takes them off the population too, but adds
// no money, daily totals or mood effect.
void TrainBehaviour::collect() {
    StationBehaviour* st = stationOf(station);
    const bool menu = levelKindOf(owner()) == LevelKind::Menu;
    if (st) {
        if (!menu && sceneVisible(owner())) announce("Announcment_14");
        StationRecord& r = st->record();
        r.population -= st->trainCurr_;
        if (!menu) {
            ++r.today.trains;
            r.today.riders += st->trainCurr_;
        }
        // The product is formed in 64 bits and then clamped, so a large fare times many riders
        // cannot wrap round to a negative sum.
        const int takings = clampToInt(int64_t(st->moneyPerCus_) * st->trainCurr_);
        if (takings != 0 && !menu) {
            AddMoney(takings);
            // A fare above the configured one makes riders unhappy, one below pleases them.
            const int base = st->baseFare_ != 0 ? st->baseFare_ : 1;
            // With a base fare of 10, a fare of 12 and 20 riders the effect is -(2 * 20) / 10 =
            // -4; a fare of 8 gives +4. A base fare of 0 is divided by 1 instead.
            r.effects.push_back({-float((st->moneyPerCus_ - st->baseFare_) * st->trainCurr_) / float(base), false});
            if (Entity* m = spawnArchetype("MoneyFeedback", owner(), [&](Entity& e) {
                    Transform& mt = e.get<Transform>();
                    const Vec4& p = dependency<Transform>().trans;
                    mt.trans = {p.x, p.y + 8.0f, p.z, p.w};
                    mt.sca = {4.0f, 2.6f, mt.sca.z, mt.sca.w};
                }))
                m->get<Transform>().push(0.0f, 5.0f, 0.0f, 0.0f);
        }
        // Cleared last, since the population, the totals and the takings above all read it.
        st->trainCurr_ = 0;
    }
    // Set even when the station is gone, so the train still departs.
    minusPopulation_ = true;
    phaseLength = 3.0;
    phaseStart = gameNow();
}

void TrainBehaviour::repair() {
    broken = false;
    breakdownMarked = false;
    StationBehaviour* st = stationOf(station);
    if (st) st->trainAllowed_ = true;
    if (st && levelKindOf(owner()) != LevelKind::Tutorial && stationHooks().breakdownRepaired)
        stationHooks().breakdownRepaired(st->record());
    if (owner().has<Sprite>()) owner().get<Sprite>().colour = kWhite;
    Transform& t = dependency<Transform>();
    // Ends the hold set by breakDown() before the push gives the train its speed again.
    t.moving = false;
    t.push(t.speed, 0.0f, 0.0f, 0.0f);
    if (st) {
        const Vec4& sp = st->dependency<Transform>().trans;
        // A train that broke down short of its station is aimed at it, so that update() sees it
        // arrive. One that is already past keeps the motion from the push.
        if (sp.x > t.trans.x) {
            t.moveTo(sp.x, t.trans.y, t.trans.z, t.trans.w);
        }
    }
}

void TrainBehaviour::retire() {
    retired_ = true;
    if (alive(smoke)) queueDestroy(*smoke.entity);
    if (alive(repairButton)) {
        destroyWithChildren(*repairButton.entity);
    }
    smoke = repairButton = EntityHandle();
    queueDestroy(owner());
}

void SOutTrainBehaviour::Init() {
    index = 0;
    if (!owner().has<Transform>()) return;
    Transform& t = owner().get<Transform>();
    t.moveTo(stops[0], t.trans.y, 0.0f, 0.0f);
}

// At x = -44 index becomes 1 and a wait of 3 seconds starts, after which the train heads for 1,
// then 47, then 10000. That last stop lies far outside the view, so the edge test removes the
// train on the way there. The index tests keep reads inside the four stops.
void SOutTrainBehaviour::Update() {
    if (!owner().has<Transform>()) return;
    Transform& t = owner().get<Transform>();
    // One test a frame: the stops are passed one by one as the train reaches them.
    if (index < 4 && t.trans.x >= stops[index]) {
        ++index;
        waitLength = 3.0;
        waitStart = gameNow();
    }
    if (index < 4 && waitLength < gameNow() - waitStart) t.moveTo(stops[index], t.trans.y, 0.0f, 0.0f);
    if (t.trans.x >= halfViewWidth() + t.sca.x) queueDestroy(owner());
}

namespace actions {
namespace {
// The station the button belongs to: the first of its ancestors with a
// StationBehaviour.
StationBehaviour* stationAbove(Button& button) {
    Entity* e = &button.owner();
    // The limit of 16 levels ends the climb even if the parent handles formed a loop.
    for (int depth = 0; e && depth < 16; ++depth) {
        if (e->has<StationBehaviour>()) return &e->get<StationBehaviour>();
        if (!e->has<ChildComponent>()) break;
        const EntityHandle& parent = e->get<ChildComponent>().parent;
        e = alive(parent) ? parent.entity : nullptr;
    }
    return nullptr;
}
}  // namespace

void repairTrain(Button& button) {
    Entity& b = button.owner();
    if (!b.has<SmokeBehaviour>()) return report("RepairTrain", button, "no SmokeBehaviour");
    const EntityHandle train = b.get<SmokeBehaviour>().train;
    if (!alive(train) || !train.entity->has<TrainBehaviour>()) return report("RepairTrain", button, "no train");
    // When the payment is refused the button stays in place, so the repair can be tried again
    // later.
    if (!AddMoney(-50)) return;
    train.entity->get<TrainBehaviour>().repair();
    destroyWithChildren(b);
}

void addTrain(Button& button) {
    const EntityHandle& h = button.owner().info().handle;
    StationRecord* r = h.scene ? stationTable().find(StationTable::keyOf(button.owner())) : nullptr;
    StationBehaviour* st = nullptr;
    if (r)
        for (const EntityHandle& s : r->stations)
            if (!st && alive(s) && s.entity->has<StationBehaviour>()) st = &s.entity->get<StationBehaviour>();
    if (!st) return report("AddTrain", button, "no station in the scene");
    // One train at a time runs on a station's line.
    if (!st->trainAllowed_ || alive(st->currentTrain_)) return;
    if (!AddMoney(-50)) return;
    st->spawnTrain();
}

void increaseFare(Button& button) {
    StationBehaviour* st = stationAbove(button);
    if (!st) return report("IncreaseFare", button, "no station above the button");
    // With a base fare of 10 the two fare buttons keep the fare between 1 and 20. A click at
    // either end changes nothing but still redraws the display.
    if (st->moneyPerCus_ < 2 * st->baseFare_) ++st->moneyPerCus_;
    st->showFare();
}

void decreaseFare(Button& button) {
    StationBehaviour* st = stationAbove(button);
    if (!st) return report("DecreaseFare", button, "no station above the button");
    if (st->moneyPerCus_ > 1) --st->moneyPerCus_;
    st->showFare();
}

void increaseTrainCap(Button& button) {
    StationBehaviour* st = stationAbove(button);
    if (!st) return report("IncreaseTrainCap", button, "no station above the button");
    if (!AddMoney(-100)) return;
    // platformUpdate() tests this one number both for places on the platform and for places
    // aboard, so a purchase raises both.
    ++st->trainCapacity_;
    st->showCapacity();
}
}  // namespace actions
