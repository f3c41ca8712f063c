#include "game/controller/GlobalGC.h"

#include "audio/SoundManager.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Random.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/controller/DayConductor.h"
#include "game/incidents/Festivals.h"
#include "game/basics/IncidentKind.h"
#include "game/incidents/Incidents.h"
#include "game/incidents/LocalGameController.h"
#include "game/hud/GameScripts.h"
#include "game/hud/Hotkeys.h"
#include "game/hud/Widgets.h"
#include "game/basics/Line.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "script/ScriptComponent.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/FadeScripts.h"
#include "ui/Picking.h"

namespace {
Entity* findByArchetype(Scene& scene, const std::string& archetype) {
    for (Entity& e : scene.entities)
        if (e.info().archetypeName == archetype) return &e;
    return nullptr;
}

// The clock's two texts: the first record of "Clock" is the time, the second the week day.
TextDetails* clockRecord(Level* level, int index) {
    Scene* ui = level ? level->sceneNamed(levelnames::kInterfaceScene) : nullptr;
    Entity* clock = ui ? findByArchetype(*ui, "Clock") : nullptr;
    if (!clock || !clock->has<FontComponent>()) return nullptr;
    auto& records = clock->get<FontComponent>().records;
    int i = 0;
    for (TextDetails& r : records)
        if (i++ == index) return &r;
    return nullptr;
}
}  // namespace

GlobalGC& GlobalGC::instance() {
    static GlobalGC controller;
    return controller;
}

Level* GlobalGC::gameLevel() { return Levels::instance().currentLevel; }

// ---------------------------------------------------------------- game start

void GlobalGC::newGame() {
    purse = Purse();
    festivalFree.fill(true);
    boughtEventFree.fill(true);
    globalHappinessRate = 0.0f;
    clock.dayEnd_ = false;
    eventLog.reset();
}

void GlobalGC::StartGame(Level& level) {
    festivalFree.fill(true);
    boughtEventFree.fill(true);
    // A fade or pause left over from an earlier game may have left the
    // cursor unable to click.
    if (BoxCollider* c = ui::mouseCollider()) c->isactive_ = true;
    fade = winScreen = endDayCutScene = EntityHandle();
    hourHand = minuteHand = EntityHandle();
    if (Scene* ui = level.sceneNamed(levelnames::kInterfaceScene)) {
        if (Entity* f = findByArchetype(*ui, "FadeOut")) {
            fade = f->info().handle;
            if (f->has<FadeOutBehaviour>()) f->get<FadeOutBehaviour>().resetForGameStart();
        }
        if (Entity* w = findByArchetype(*ui, "WinScreen")) {
            winScreen = w->info().handle;
            w->initComponents();
        }
        // The hands of the day come from StartDay; hands a file put there are the ones kept.
        if (Entity* h = findByArchetype(*ui, "ClockHourHand")) hourHand = h->info().handle;
        if (Entity* m = findByArchetype(*ui, "ClockMinuteHand")) minuteHand = m->info().handle;
    }
    purse.startGame();
    purse.pendingIncome = purse.pendingExpense = 0;
    // A game begins in the dark before dawn and with a silent crowd,
    // whatever the game before it in this run had reached.
    clock.daylight = 0.0f;
    atmosphere.crowdVolume = 0.0f;
    daysPlayed = 0;
    history.clear();
    dayConductor().reset();
    // Whichever way the game was entered, the first morning has its music.
    atmosphere.startGame(gameNow());
    clock.dayCounter_ = 6;
    NextWeekday(true);
    StartDay();
    festivalSchedule = {4, 1};
    nextFestival = 0;
    lastRandomEvent = gameNow();
    nextRandomDelay = 10.0;
    globalHappinessRate = 0.0f;
    // A new game's news starts empty: whatever an earlier game left is
    // taken down and the elements are built anew.
    eventLog.reset();
    eventLog.stillRunning = [this](int kind, const std::string& scene) { return eventRuns(kind, scene); };
    eventLog.build(level);
    stationTable().clear();
    SetCurrentStation(level.name(), levelnames::kOutsideScene);
    hotkeys::showKeyList(level);
}

void GlobalGC::clearBoughtStalls() {
    for (const EntityHandle& h : boughtStalls)
        if (alive(h)) h.scene->queueDestroy(h);
    boughtStalls.clear();
}

void GlobalGC::onUnload(Level&) {
    // The level's entities go with it; their handles go too.
    boughtStalls.clear();
    stationTable().clear();
    currentStation = EntityHandle();
    currentKey = {};
}

void GlobalGC::onFree(Level&) {
    // What "ChangeLevel" leaves behind when the game level is left (the
    // shops' wiring resets the leases; the fly-overs are entities of the
    // level and go with it).
    eventLog.reset();
    festivalFree.fill(true);
    boughtEventFree.fill(true);
    fade = winScreen = hourHand = minuteHand = endDayCutScene = EntityHandle();
}

// ---------------------------------------------------------------- per frame

void GlobalGC::UpdateController(Level&) {
    FrameTimer* timer = Service<FrameTimer>::get();
    const double frame = timer ? timer->frameTime : 0.0;
    const double scaled = timer ? timer->gameFrameTime : 0.0;
    for (auto& [key, record] : stationTable().records())
        if (stationHooks.upkeep) stationHooks.upkeep(record, frame);
    if (!clock.dayEnd_) TickClock();
    stepDaylight(clock, scaled);
    eventLog.update(float(scaled));
    atmosphere.statusLines(*this, gameNow());
    atmosphere.crowdSound(*this);
    incidents::randomTimerStep(*this);
}

bool GlobalGC::eventRuns(int kind, const std::string& scene) {
    if (incidentkinds::isBought(kind)) return !boughtEventFree[incidentkinds::boughtIndex(kind)];
    if (!incidentkinds::isRandom(kind)) return false;
    Level* level = gameLevel();
    StationRecord* r = level ? stationTable().find({level->name(), scene}) : nullptr;
    // A station that has left play runs nothing any more.
    Entity* agent = r && alive(r->controller) ? r->controller.entity : nullptr;
    if (!agent || !agent->has<ScriptComponent>() ||
        !agent->get<ScriptComponent>().scripts.count(LocalGameController::kScriptName))
        return false;
    return !agent->get<ScriptComponent>().GetScript<LocalGameController>().eventFree[std::size_t(kind)];
}

StationRecord* GlobalGC::currentRecord() {
    if (currentKey.first.empty()) return nullptr;
    return stationTable().find(currentKey);
}

std::string GlobalGC::currentStationName() {
    if (!alive(currentStation) || !stationHooks.stationName) return "";
    return stationHooks.stationName(*currentStation.entity);
}

void GlobalGC::SetCurrentStation(const std::string& levelName, const std::string& sceneName) {
    StationRecord* r = stationTable().find({levelName, sceneName});
    currentStation = EntityHandle();
    currentKey = {};
    if (!r) return;
    for (const EntityHandle& s : r->stations) {
        if (!alive(s)) continue;
        currentStation = s;
        currentKey = {levelName, sceneName};
        return;
    }
}

// ---------------------------------------------------------------- the clock

void GlobalGC::StartDay() {
    clock.oneHourGameTime_ = 10.0;
    clock.dayEnd_ = false;
    clock.morning = clock.afternoon = false;
    clock.night = true;
    clock.hours_ = 5;
    clock.minutes_ = 59;
    clock.tempMin_ = 45;
    setHands();
    clock.secondsPerMinute = clock.oneHourGameTime_ / 60.0;
    clock.lastTick = gameNow();
    NextWeekday(false);
    showTime();
    atmosphere.updateMusicPeriod(*this);
}

void GlobalGC::setHands() {
    Level* level = gameLevel();
    if (!level || !level->sceneNamed(levelnames::kInterfaceScene)) return;
    // One pair of hands for the whole game: each day turns the same pair back to 05:59.
    auto ensure = [&](EntityHandle& hand, const char* archetype) -> Entity* {
        if (alive(hand)) return hand.entity;
        Entity* e = spawn(archetype, levelnames::kInterfaceScene);
        if (!e) return nullptr;
        hand = e->info().handle;
        return e;
    };
    // The hands turn over the clock's face; without a face they sit where the tutorial's do.
    Entity* face = findByArchetype(*level->sceneNamed(levelnames::kInterfaceScene), "Clock");
    const Vec4 at = face ? face->get<Transform>().trans : Vec4{-53.5f, -37.75f, 0.0f, 0.0f};
    auto place = [&](Entity* hand, float angle) {
        if (!hand) return;
        Transform& t = hand->get<Transform>();
        t.trans = at;
        t.rot = angle;
    };
    place(ensure(hourHand, "ClockHourHand"), hourHandAngle(clock.hours_, clock.minutes_));
    place(ensure(minuteHand, "ClockMinuteHand"), minuteHandAngle(clock.minutes_));
}

void GlobalGC::NextWeekday(bool advance) {
    if (advance) {
        ++clock.dayCounter_;
        clock.hours_ = 0;
        if (clock.dayCounter_ > 6) clock.dayCounter_ = 0;
    }
    if (TextDetails* t = clockRecord(gameLevel(), 1)) t->text = weekdayName(clock.dayCounter_);
}

void GlobalGC::showTime() {
    if (TextDetails* t = clockRecord(gameLevel(), 0)) {
        t->text = clockText(clock.hours_, clock.tempMin_);
        t->colour = clock.peak() ? Colour{1, 0, 0, 1} : Colour{1, 1, 1, 1};
    }
}

void GlobalGC::TickClock() {
    const MinuteStep step = stepMinute(clock, gameNow());
    if (step.stepped) {
        if (alive(minuteHand)) minuteHand.entity->get<Transform>().rot += kMinuteHandStep;
        if (alive(hourHand)) hourHand.entity->get<Transform>().rot += kHourHandStep;
        if (step.newHour) {
            atmosphere.updateMusicPeriod(*this);
            hourlyStep();
        }
    }
    showTime();
}

bool GlobalGC::festivalRunning() const {
    for (bool free : festivalFree)
        if (!free) return true;
    return false;
}

void GlobalGC::hourlyStep() {
    // At 23:00 the shops' maintenance shutters go back to their first frame
    // by themselves (ShutterBehaviour watches the hour), and the day's-end
    // picture is read ahead of midnight, when it fades in.
    if (clock.hours_ == 23) readPictureAhead("EndDayBG");
    if (clock.hours_ == 24) dayConductor().ask(DayAsk::Midnight);
}

void GlobalGC::readPictureAhead(std::string_view picture) {
    GraphicsClass* g = Service<GraphicsClass>::get();
    const std::string key(picture);
    if (g && g->hasTexture(key)) g->readAhead(g->textureId(key));
}

void GlobalGC::closeDay() {
    if (GraphicsClass* g = Service<GraphicsClass>::get()) g->resetCamera();
    if (SoundManager* sound = Service<SoundManager>::get()) {
        sound->ambienceChannel().stop();
        sound->crowdChannel().stop();
    }
    clock.hours_ = 0;
    // A shop still carried on the cursor is not built after the day it was
    // picked in: it goes unbuilt and unpaid.
    ui::dropCarried();
    // The crowd is silent until the next day's passengers come.
    atmosphere.crowdVolume = 0.0f;
    // The day's notices go with the day; the cards and the panel stay built.
    eventLog.clear();
    Level* level = gameLevel();
    ObjectFactory& factory = ObjectFactory::instance();
    if (level && level->sceneNamed(levelnames::kInterfaceScene) && factory.archetypes.count("EndDayCutScene")) {
        if (alive(endDayCutScene)) endDayCutScene.scene->queueDestroy(endDayCutScene);
        Entity* e = spawn("EndDayCutScene", levelnames::kInterfaceScene);
        e->get<Transform>().trans.z = 0.5f;
        if (e->has<Sprite>()) {
            Sprite& s = e->get<Sprite>();
            s.mirrorX = !s.mirrorX;
            s.colour.a = 0.0f;
        }
        if (e->has<ScriptComponent>() && e->get<ScriptComponent>().scripts.count(CutScene::kScriptName)) {
            CutScene& fader = e->get<ScriptComponent>().GetScript<CutScene>();
            fader.running = true;
            fader.targetAlpha = 1.0f;
            fader.speed = 0.4f;
        }
        endDayCutScene = e->info().handle;
    }
    // The festival's boosts and decorations end with the day, on every shop.
    festivals::endAll(*this);
    festivalFree.fill(true);
    boughtEventFree.fill(true);
    // A festival kept the period music from playing; the next period's music
    // must be free to start again.
    atmosphere.musicRefresh = true;
    globalHappinessRate = 0.0f;
    for (auto& [key, record] : stationTable().records()) {
        if (stationHooks.endOfDay) stationHooks.endOfDay(record);
        // The scene's incidents end: repairs finish, fires go out, the
        // visitor leaves.
        if (LocalGameController* agent = controllerOf(record)) agent->endOfDay();
    }
    clearBoughtStalls();
    if (purse.money < 0.0f) purse.money = 0.0f;
}

void GlobalGC::endDay() {
    clock.dayEnd_ = true;
    NextWeekday(true);
    ++daysPlayed;
    // An evening that opens a station shows its picture once the lease panel
    // is ticked: read while the day's end is on view.
    if (const LineStation* opening = stationOpeningAfter(daysPlayed)) readPictureAhead(opening->unlockPicture);
}

void GlobalGC::settleDay() {
    for (auto& [key, record] : stationTable().records()) {
        if (stationHooks.newDay) stationHooks.newDay(record);
        // Every counter the day's passengers held goes with them.
        record.population = 0;
        record.strandedCount = 0;
        record.today = {};
    }
    clock.dayEnd_ = false;
    // What came in or went out after midnight still counts for the day that ended.
    if (!history.empty()) {
        history.back().income = purse.incomeTotal;
        history.back().expense = purse.expenseTotal;
    }
    purse.clearDayTotals();
}

void GlobalGC::beginDay(bool continued) {
    for (auto& [key, record] : stationTable().records())
        if (LocalGameController* agent = controllerOf(record)) agent->newDay();
    Level* level = gameLevel();
    festivals::maybeStart(*this, level && level->name() == levelnames::kTutorial);
    for (auto& [key, record] : stationTable().records())
        if (stationHooks.restoreScenery) stationHooks.restoreScenery(record);
    if (alive(endDayCutScene)) endDayCutScene.scene->queueDestroy(endDayCutScene);
    endDayCutScene = EntityHandle();
    StartDay();
    unlockStations(continued);
    if (dayBegun) dayBegun();
}

namespace {
// On the day a station opens, signboards in the first station lead to it
// and back; each shows the picture of the station it leads to.
struct Sign {
    int from, to;  // places on the line
    float x, y, z;
};
constexpr Sign kSigns[] = {
    {0, 1, -53.0f, 34.0f, 0.0f},
    {1, 0, -63.0f, 34.0f, 0.0f},
    {0, 2, -37.0f, 34.0f, -0.001f},
    {2, 0, -63.0f, 34.0f, -0.001f},
};
}  // namespace

void GlobalGC::recordDay() {
    DayRecord day;
    day.day = daysPlayed + 1;
    day.income = purse.incomeTotal;
    day.expense = purse.expenseTotal;
    Level* level = gameLevel();
    for (auto& [key, record] : stationTable().records()) {
        if (!level || key.first != level->name() || daysPlayed < openingDay(key.second)) continue;
        bool station = false;
        for (const EntityHandle& s : record.stations) station = station || alive(s);
        if (station) day.happiness.emplace_back(key.second, record.happiness);
    }
    history.push_back(std::move(day));
}

void GlobalGC::unlockStations(bool upToToday) {
    Level* level = gameLevel();
    ObjectFactory& factory = ObjectFactory::instance();
    if (!level || !factory.archetypes.count("ChangeStation")) return;
    for (const Sign& s : kSigns) {
        const LineStation& from = theLine()[std::size_t(s.from)];
        const LineStation& to = theLine()[std::size_t(s.to)];
        const int day = std::max(from.openingDay, to.openingDay);
        // A continued game puts up every signboard of the days already played.
        const bool due = upToToday ? day <= daysPlayed : day == daysPlayed;
        if (!due || !level->sceneNamed(from.scene) || !level->sceneNamed(to.scene)) continue;
        spawn("ChangeStation", from.scene, [&](Entity& e) {
            e.get<Transform>().trans = {s.x, s.y, s.z, 0.0f};
            if (e.has<Sprite>()) e.get<Sprite>().setAnimation(to.signboard);
            if (e.has<Button>()) e.get<Button>().setAction("ChangeScene", to.scene);
        });
    }
}

Json::Value historyJson(const std::vector<DayRecord>& days) {
    Json::Value history(Json::arrayValue);
    for (const DayRecord& d : days) {
        Json::Value day;
        day["day"] = d.day;
        day["income"] = d.income;
        day["expense"] = d.expense;
        Json::Value happiness(Json::objectValue);
        for (const auto& [scene, h] : d.happiness) happiness[scene] = json::floatValue(h);
        day["happiness"] = happiness;
        history.append(day);
    }
    return history;
}
