#include "game/business/GlobalGC.h"

#include "audio/SoundManager.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Random.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/events/Festivals.h"
#include "game/events/Incidents.h"
#include "game/events/LocalGameController.h"
#include "game/hud/GameScripts.h"
#include "game/hud/Hotkeys.h"
#include "game/hud/Widgets.h"
#include "game/unlock/UnlockCutScene.h"
#include "graphics/FontComponent.h"
#include "graphics/GraphicsClass.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "script/ScriptComponent.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/FadeScripts.h"
#include "ui/Picking.h"

namespace {
double now() {
    FrameTimer* t = Service<FrameTimer>::get();
    return t ? t->gameTime : 0.0;
}

Entity* findByArchetype(Scene& scene, const std::string& archetype) {
    for (Entity& e : scene.entities)
        if (e.info().archetypeName == archetype) return &e;
    return nullptr;
}

bool isStationScene(const std::string& name) { return name == "Sce1" || name == "Sce2" || name == "Sce3"; }

// The clock's two texts: the first record of "Clock" is the time, the second the week day.
TextDetails* clockRecord(Level* level, int index) {
    Scene* ui = level ? level->sceneNamed("UIScene") : nullptr;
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

void GlobalGC::StartGame(Level& level) {
    festivalFree.fill(true);
    boughtEventFree.fill(true);
    // A fade or pause left over from an earlier game may have left the
    // cursor unable to click.
    if (BoxCollider* c = ui::mouseCollider()) c->isactive_ = true;
    fade = winScreen = endDayCutScene = EntityHandle();
    hourHand = minuteHand = EntityHandle();
    if (Scene* ui = level.sceneNamed("UIScene")) {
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
    daysPlayed = 0;
    history.clear();
    // Whichever way the game was entered, the first morning has its music.
    musicRefresh = true;
    clock.dayCounter_ = 6;
    NextWeekday(true);
    StartDay();
    festivalSchedule = {4, 1};
    nextFestival = 0;
    lastRandomEvent = now();
    nextRandomDelay = 10.0;
    statusShown = false;
    statusLast = now();
    statusMessages.clear();
    globalHappinessRate = 0.0f;
    // A new game's news starts empty: whatever an earlier game left is
    // taken down and the elements are built anew.
    eventLog.reset();
    eventLog.stillRunning = [this](int kind, const std::string& scene) { return eventRuns(kind, scene); };
    eventLog.build(level);
    stationTable().clear();
    SetCurrentStation(level.name(), "SOut");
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
    StatusMessages();
    CrowdSound();
    incidents::randomTimerStep(*this);
}

bool GlobalGC::eventRuns(int kind, const std::string& scene) {
    if (kind >= 7 && kind < 7 + kBoughtEvents) return !boughtEventFree[std::size_t(kind - 7)];
    if (kind < 0 || kind >= LocalGameController::kEventKinds) return false;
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
    clock.lastTick = now();
    NextWeekday(false);
    showTime();
    UpdateMusicPeriod();
}

void GlobalGC::setHands() {
    Level* level = gameLevel();
    if (!level || !level->sceneNamed("UIScene")) return;
    ObjectFactory& factory = ObjectFactory::instance();
    // One pair of hands for the whole game: each day turns the same pair back to 05:59.
    auto ensure = [&](EntityHandle& hand, const char* archetype) -> Entity* {
        if (alive(hand)) return hand.entity;
        if (!factory.archetypes.count(archetype)) return nullptr;
        Entity* e = factory.instantiate(archetype, "UIScene", false);
        e->initComponents();
        hand = e->info().handle;
        return e;
    };
    // The hands turn over the clock's face; without a face they sit where the tutorial's do.
    Entity* face = findByArchetype(*level->sceneNamed("UIScene"), "Clock");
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
    const MinuteStep step = stepMinute(clock, now());
    if (step.stepped) {
        if (alive(minuteHand)) minuteHand.entity->get<Transform>().rot += kMinuteHandStep;
        if (alive(hourHand)) hourHand.entity->get<Transform>().rot += kHourHandStep;
        if (step.newHour) {
            UpdateMusicPeriod();
            hourlyStep();
        }
    }
    showTime();
}

void GlobalGC::UpdateMusicPeriod() {
    if (!updatePeriod(clock)) return;
    if (musicRefresh) {
        musicRefresh = false;
        PlayPeriodMusic();
    }
}

bool GlobalGC::festivalRunning() const {
    for (bool free : festivalFree)
        if (!free) return true;
    return false;
}

void GlobalGC::PlayPeriodMusic() {
    if (festivalRunning() || musicRefresh) return;
    SoundManager* sound = Service<SoundManager>::get();
    const MusicPeriod period = currentPeriod(clock);
    bool stationOnView = false;
    if (Level* level = gameLevel())
        for (const Scene& s : level->scenes())
            if (isStationScene(s.name) && s.visible && s.active) stationOnView = true;
    const char* track = "ZiruzoZovoBGM";
    if (period == MusicPeriod::Afternoon || period == MusicPeriod::Night) {
        if (stationOnView && sound) {
            const char* line = randomBelow(2) == 0 ? "Announcment_9" : "Announcment_1";
            sound->playSound(line, false, false, false, false, true);
        }
        track = period == MusicPeriod::Afternoon ? "BGM_Afternoon" : "BGM_Night";
    }
    if (sound) sound->playMusic(track);
    lastTrack = track;
    musicRefresh = true;
}

void GlobalGC::hourlyStep() {
    // At 23:00 the shops' maintenance shutters go back to their first frame
    // by themselves (ShutterBehaviour watches the hour), and the day's-end
    // picture is read ahead of midnight, when it fades in.
    if (clock.hours_ == 23) readPictureAhead("EndDayBG");
    if (clock.hours_ == 24) midnight();
}

void GlobalGC::readPictureAhead(std::string_view picture) {
    GraphicsClass* g = Service<GraphicsClass>::get();
    const std::string key(picture);
    if (g && g->hasTexture(key)) g->readAhead(g->textureId(key));
}

void GlobalGC::midnight() {
    if (GraphicsClass* g = Service<GraphicsClass>::get()) g->resetCamera();
    if (SoundManager* sound = Service<SoundManager>::get()) {
        sound->ambienceChannel().stop();
        sound->crowdChannel().stop();
    }
    clock.hours_ = 0;
    // The crowd is silent until the next day's passengers come.
    crowdVolume = 0.0f;
    // The day's notices go with the day; the cards and the panel stay built.
    eventLog.clear();
    Level* level = gameLevel();
    ObjectFactory& factory = ObjectFactory::instance();
    if (level && level->sceneNamed("UIScene") && factory.archetypes.count("EndDayCutScene")) {
        if (alive(endDayCutScene)) endDayCutScene.scene->queueDestroy(endDayCutScene);
        Entity* e = factory.instantiate("EndDayCutScene", "UIScene", false);
        e->initComponents();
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
    musicRefresh = true;
    globalHappinessRate = 0.0f;
    for (auto& [key, record] : stationTable().records()) {
        if (stationHooks.endOfDay) stationHooks.endOfDay(record);
        // The scene's incidents end: repairs finish, fires go out, the
        // visitor leaves.
        if (LocalGameController* agent = controllerOf(record)) agent->endOfDay();
    }
    clearBoughtStalls();
    if (purse.money < 0.0f) purse.money = 0.0f;
    recordDay();
    clock.dayEnd_ = true;
    NextWeekday(true);
    ++daysPlayed;
    // An evening that opens a station shows its picture once the lease panel
    // is ticked: read while the day's end is on view.
    if (const StationUnlock* unlock = stationUnlockFor(daysPlayed)) readPictureAhead(unlock->picture);
}

void GlobalGC::NextDay() {
    // Only an ended day leads to the next: a second click in the same frame,
    // or one while the day runs, starts nothing.
    if (!clock.dayEnd_) return;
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
    // Everything that lasts from one day to the next is settled here: the
    // leases are confirmed, the day's takings are in the history and the
    // stations are empty. The saved game is this moment.
    if (daySettled) daySettled();
    beginDay(false);
}

void GlobalGC::beginDay(bool continued) {
    for (auto& [key, record] : stationTable().records())
        if (LocalGameController* agent = controllerOf(record)) agent->newDay();
    Level* level = gameLevel();
    festivals::maybeStart(*this, level && level->name() == "LT");
    for (auto& [key, record] : stationTable().records())
        if (stationHooks.restoreScenery) stationHooks.restoreScenery(record);
    if (alive(endDayCutScene)) endDayCutScene.scene->queueDestroy(endDayCutScene);
    endDayCutScene = EntityHandle();
    StartDay();
    unlockStations(continued);
    if (dayBegun) dayBegun();
}

namespace {
// The second station opens on the third day, the third on the seventh:
// signboards in the stations already open lead to it and back.
struct Sign {
    int day;
    const char *scene, *target, *picture;
    float x, y, z;
};
constexpr Sign kSigns[] = {
    {3, "Sce1", "Sce2", "PinewellSignboard", -53.0f, 34.0f, 0.0f},
    {3, "Sce2", "Sce1", "EastmereSignboard", -63.0f, 34.0f, 0.0f},
    {7, "Sce1", "Sce3", "LegSideSignboard", -37.0f, 34.0f, -0.001f},
    {7, "Sce3", "Sce1", "EastmereSignboard", -63.0f, 34.0f, -0.001f},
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

int GlobalGC::openingDay(const std::string& scene) {
    if (scene == "Sce1") return 0;
    for (const Sign& s : kSigns)
        if (scene == s.target) return s.day;
    return 0;
}

void GlobalGC::unlockStations(bool upToToday) {
    Level* level = gameLevel();
    ObjectFactory& factory = ObjectFactory::instance();
    if (!level || !factory.archetypes.count("ChangeStation")) return;
    for (const Sign& s : kSigns) {
        // A continued game puts up every signboard of the days already played.
        const bool due = upToToday ? s.day <= daysPlayed : s.day == daysPlayed;
        if (!due || !level->sceneNamed(s.scene) || !level->sceneNamed(s.target)) continue;
        Entity& e = *factory.instantiate("ChangeStation", s.scene, false);
        e.get<Transform>().trans = {s.x, s.y, s.z, 0.0f};
        if (e.has<Sprite>()) e.get<Sprite>().setAnimation(s.picture);
        if (e.has<Button>()) e.get<Button>().setAction("ChangeScene", s.target);
        e.initComponents();
    }
}

// ---------------------------------------------------------------- status and crowd

const char* GlobalGC::statusFor(float h) {
    if (h >= 0.75f) return "Station is doing good! Keep it up!";
    if (h >= 0.35f) return "Station could do better.";
    return "Station is in DANGER!";
}

void GlobalGC::postStatus(const std::string& text, double t) {
    eventLog.postStatus(text);
    statusMessages.push_back({t, text});
    while (statusMessages.size() > kStatusKept) statusMessages.pop_front();
    statusShown = true;
    statusLast = t;
}

void GlobalGC::StatusMessages() {
    if (clock.dayEnd_ || !hasCurrentStation()) return;
    const double t = now();
    if (clock.peak() && !statusShown) {
        postStatus("It's peak hour now!", t);
        return;
    }
    if (t - statusLast <= kStatusInterval) return;
    if (statusShown) {
        statusShown = false;
        return;
    }
    StationRecord* r = currentRecord();
    postStatus(statusFor(r ? r->happiness : 0.0f), t);
}

float GlobalGC::crowdVolumeFor(int p) {
    if (p > 50) return 0.8f;
    if (p > 30) return 0.5f;
    if (p > 10) return 0.3f;
    return -1.0f;
}

void GlobalGC::CrowdSound() {
    SoundManager* sound = Service<SoundManager>::get();
    if (!hasCurrentStation()) {
        crowdVolume = 0.0f;
        if (sound) {
            sound->crowdChannel().setVolume(0.0f);
            sound->crowdChannel().setPaused(true);
            sound->trainChannel().setPaused(true);
            sound->announcementChannel().stop();
        }
        return;
    }
    if (StationRecord* r = currentRecord()) {
        const float v = crowdVolumeFor(r->population);
        if (v >= 0.0f) crowdVolume = v;
    }
    if (sound) {
        sound->crowdChannel().setVolume(crowdVolume);
        sound->crowdChannel().setPaused(false);
        sound->trainChannel().setPaused(false);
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
