/*
 * Drives the small readouts and scenery: money, stranded count, station bar with the outside
 * traffic, happiness bars, lamps, clouds, timed labels, and the day's result card with its history
 * graphs. The readouts are not notified of changes; their updates poll GlobalGC, the station table
 * and the game clock. Texts are reached through TextRef, which pairs a record with its owner's
 * handle and gives null once the owner is gone. The result card follows clock.dayEnd_: its first
 * update after the day's end slides it in and draws the graphs.
 */
#include "game/hud/Widgets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "audio/SoundManager.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Random.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "game/controller/GlobalGC.h"
#include "game/basics/Line.h"
#include "graphics/GraphicsClass.h"
#include "graphics/SpriteSheet.h"
#include "level/Hierarchy.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "level/Spawn.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Picking.h"

namespace {
// Without a timer service an idle one stands in, so callers need no null test.
FrameTimer& timer() {
    static FrameTimer none;
    FrameTimer* t = Service<FrameTimer>::get();
    return t ? *t : none;
}

std::string levelNameOf(Entity& e) {
    Level* l = e.info().handle.level;
    return l ? l->name() : std::string();
}

GlobalGC& controller() { return GlobalGC::instance(); }
}  // namespace

// ---------------------------------------------------------------- TextRef

bool TextRef::find(const std::string& nameid) {
    // Emptied before the search, so that a failed search does not leave the former text in place.
    text_ = nullptr;
    owner_ = EntityHandle();
    GraphicsClass* g = Service<GraphicsClass>::get();
    if (g) {
        TextDetails* t = g->findText(nameid);
        // A text without an owner counts as not found, because get() needs the owner's handle to
        // tell whether the record still exists.
        if (!t || !t->owner) return false;
        text_ = t;
        owner_ = t->owner->owner().info().handle;
        return true;
    }
    // A run without a renderer files no texts: the records are asked directly.
    // The prototypes' records are never the ones shown.
    for (FontComponent* f : FontComponent::all())
        if (f->owner().info().handle.level != Levels::instance().defaultLevel)
            for (TextDetails& r : f->records)
                if (r.nameid == nameid) {
                    text_ = &r;
                    owner_ = f->owner().info().handle;
                    return true;
                }
    return false;
}

// Ask again for each use instead of keeping the pointer: it is given out only as long as the owner
// lives.
TextDetails* TextRef::get() const { return text_ && alive(owner_) ? text_ : nullptr; }

// ---------------------------------------------------------------- readouts

std::string MoneyUIBehaviour::moneyText(float money) {
    // Truncation toward zero, the sign after the dollar: -3.7 shows "$-3".
    const double m = std::trunc(double(money));
    char text[32];
    // The comparison with zero also catches negative zero: -0.4 truncates to -0.0, which would
    // otherwise print as "$-0".
    std::snprintf(text, sizeof text, "$%.0f", m == 0.0 ? 0.0 : m);
    return text;
}

void MoneyUIBehaviour::update() {
    if (TextDetails* t = text.get()) t->text = moneyText(controller().purse.money);
}

void PopulationUIBehaviour::init() {
    text.find("Population");
    refreshInterval = 0.5;
    lastRefresh = timer().gameTime;
}

void PopulationUIBehaviour::update() {
    GlobalGC& gc = controller();
    if (gc.clock.dayEnd_ || levelNameOf(owner()) == "Level_Default") return;
    TextDetails* t = text.get();
    if (!gc.hasCurrentStation()) {
        // lastRefresh stays as it is, so a station entered more than half a second after the last
        // refresh gets its count in that same update.
        if (t) t->text = "";
        return;
    }
    StationRecord* r = gc.currentRecord();
    const double now = timer().gameTime;
    if (now - lastRefresh > refreshInterval && r) {
        if (t) t->text = std::to_string(r->strandedCount);
        lastRefresh = now;
    }
}

void UIBarBehaviour::init() {
    text.find("UIStationName");
    // The first train and the first vehicle come after about two seconds; update then sets the
    // longer intervals.
    trainInterval = vehicleInterval = 2.0;
    lastTrain = lastVehicle = timer().gameTime;
}

void UIBarBehaviour::update() {
    const std::string level = levelNameOf(owner());
    if (level == levelnames::kTutorial) {
        // The text may not exist yet at init. While the reference is empty the search is repeated,
        // and writing starts with the update after it succeeds.
        if (!text) {
            text.find("UIStationName");
            return;
        }
        Level* l = owner().info().handle.level;
        Scene* station = l ? l->sceneNamed(levelnames::kTutorialStation) : nullptr;
        const bool onView = station && station->visible && hudTutorialHooks().stationName;
        text.get()->text = onView ? hudTutorialHooks().stationName() : std::string();
        // This return also keeps the outside traffic further down out of the tutorial.
        return;
    }
    if (!text) {
        text.find("UIStationName");
    } else {
        const std::string name = controller().currentStationName();
        text.get()->text = name;
        // The roundel before the name wears the line's colour
        // ("StationIconPinewell", ...) where the sheet has one.
        Entity* bar = text.holder();
        if (bar && bar->has<Sprite>()) {
            const std::string line = "StationIcon" + name;
            const std::string wanted = !name.empty() && SpriteSheetRegistry::instance().find(line) ? line : "StationIcon";
            Sprite& icon = bar->get<Sprite>();
            // The animation is set on a change only, not again in every frame.
            if (icon.currAnimation != wanted) icon.setAnimation(wanted);
        }
    }

    const double now = timer().gameTime;
    Level* l = owner().info().handle.level;
    ObjectFactory& factory = ObjectFactory::instance();
    // The outside view's traffic needs the view and its archetypes; a level
    // without them has none.
    const bool outside = l && l == Levels::instance().currentLevel && l->sceneNamed(levelnames::kOutsideScene);
    const float w = GraphicsClass::kRightEdge;
    if (now - lastTrain > trainInterval) {
        trainInterval = 10.0;
        // The clock restarts even where no train can be made, so that trains do not pile up while
        // the outside view is absent.
        lastTrain = now;
        if (outside && factory.archetypes.count("SOutTrain"))
            spawn("SOutTrain", levelnames::kOutsideScene, [&](Entity& e) {
                Transform& t = e.get<Transform>();
                // sca holds half sizes, so the centre lies half a train beyond the edge and the
                // whole picture starts out of view.
                t.trans.x = -w - t.sca.x;
                t.trans.y = 3.0f;
            });
    }
    if (now - lastVehicle > vehicleInterval) {
        vehicleInterval = randomFloat(5.0f, 10.0f);
        lastVehicle = now;
        const float speed = randomFloat(10.0f, 30.0f);
        const uint32_t lane = randomBelow(3);
        const uint32_t side = randomBelow(2);
        if (outside && factory.archetypes.count("Vehicle"))
            spawn("Vehicle", levelnames::kOutsideScene, [&](Entity& e) {
                Transform& t = e.get<Transform>();
                t.sca = {3.0f, 1.5f, 0.0f, 0.0f};
                t.speed = speed;
                // Each lane has two tracks, the one entered from the right 1.25 lower: the top
                // lane runs at 26.5 from the left and at 25.25 from the right.
                t.trans.y = lane == 0 ? 26.5f : lane == 1 ? -2.85f : -24.6f;
                if (side != 0) {
                    t.trans.y -= 1.25f;
                    t.trans.x = w + t.sca.x;
                } else {
                    if (e.has<Sprite>()) {
                        Sprite& s = e.get<Sprite>();
                        // A vehicle entering from the left is flipped against whatever its
                        // archetype sets, so the archetype's picture has to suit the entry from
                        // the right.
                        s.mirrorX = !s.mirrorX;
                        s.faceLeft = false;
                    }
                    t.trans.x = -w - t.sca.x;
                }
            });
    }
}

// ---------------------------------------------------------------- happiness bar

namespace {
// Outside, where no station is on view, the interface bar shows the stations
// open today together: the mean of their happiness (the stations the day's
// result rates). False while none is open.
bool openStationsHappiness(const std::string& level, float& mean) {
    const GlobalGC& gc = controller();
    float sum = 0.0f;
    int count = 0;
    for (auto& [key, record] : stationTable().records()) {
        // This runs during the day, when daysPlayed is compared directly: a station with opening
        // day 3 counts once daysPlayed is 3. The result card, shown after the day was counted,
        // takes one off first.
        if (key.first != level || gc.daysPlayed < openingDay(key.second)) continue;
        bool station = false;
        for (const EntityHandle& s : record.stations) station = station || alive(s);
        if (!station) continue;
        sum += record.happiness;
        ++count;
    }
    // mean is left untouched here, and the division below never sees a count of 0. Two stations at
    // 0.8 and 0.4 give 0.6.
    if (count == 0) return false;
    mean = sum / float(count);
    return true;
}
}  // namespace

HappinessBarBehaviour::HappinessBarBehaviour(Entity& owner) : Component(owner) {
    originalPos = dependency<Transform>().trans;
}

void HappinessBarBehaviour::read(const Json::Value& json) {
    readFields(*this, json);
    bool cheat = false;
    // The "cheat_" switch is turned into a shakeSpeed of 1 or 0. Without the key, shakeSpeed keeps
    // the value it had after readFields.
    if (json::readBool(json, "cheat_", cheat)) shakeSpeed = cheat ? 1.0f : 0.0f;
}

void HappinessBarBehaviour::init() {
    // Bars outside the interface scene have this fixed full length, whatever was read for them.
    if (!inUIScene) fullScale = 8.0f;
    Transform& t = dependency<Transform>();
    originalPos = t.trans;
    t.rot = 0.0f;
    face = EntityHandle();
    if (Scene* scene = owner().info().handle.scene; scene && inUIScene)
        for (Entity& e : scene->entities)
            if (e.info().archetypeName == "HappinessFace" && e.has<Sprite>()) face = e.info().handle;
}

const char* HappinessBarBehaviour::faceFor(float h) {
    // The lower bound belongs to the better face: 0.75 is happy, 0.35 neutral, 0.34 sad.
    if (h >= 0.75f) return "FaceHappy";
    if (h >= 0.35f) return "FaceNeutral";
    return "FaceSad";
}

// Blends from red at 0 to green at 1: 0.25 gives red 0.75 and green 0.25.
Colour HappinessBarBehaviour::colourFor(float s) { return {1.0f - s, s, 0.0f, 1.0f}; }

// Three kinds of bar share this method. In the interface scene the bar shows the current station,
// or else the mean of the open ones. Elsewhere it belongs to a station button: the first updates
// search for the station that the parent button's data names, and once it is cached the later ones
// set the length through the RelativeTransform. If the cached station dies, the search begins
// again.
void HappinessBarBehaviour::update() {
    Transform& t = dependency<Transform>();
    const std::string level = levelNameOf(owner());
    GlobalGC& gc = controller();
    // In the tutorial its own dimming takes the place of the day's end. Either way the bar keeps
    // its last length and colour.
    if (level == levelnames::kTutorial ? tutorialDim() : gc.clock.dayEnd_) {
        t.rot = 0.0f;
        return;
    }
    if (level == "Level_Default") return;
    if (inUIScene) {
        StationRecord* r = nullptr;
        if (level == levelnames::kTutorial)
            r = &stationTable().lookup({levelnames::kTutorial, levelnames::kTutorialStation});
        else if (gc.hasCurrentStation())
            r = gc.currentRecord();
        Sprite* faceSprite = alive(face) ? &face.entity->get<Sprite>() : nullptr;
        float h = 0.0f;
        bool shown = false;
        if (r) {
            h = r->happiness;
            shown = true;
        } else if (level != "LT") {
            shown = openStationsHappiness(level, h);
        }
        if (shown) {
            t.sca.x = fullScale * h;
            // The quad grows both ways from its centre, so the centre moves by the same amount as
            // the half width and the left end stays put. With fullScale 8 and happiness 0.5 the
            // half width is 4 and the centre lies 4 right of originalPos.
            t.trans.x = originalPos.x + fullScale * h;
            if (faceSprite && faceSprite->currAnimation != faceFor(h)) faceSprite->setAnimation(faceFor(h));
        } else {
            t.sca.x = 0.0f;
        }
        if (faceSprite) faceSprite->visible = shown;
    } else if (alive(cachedStation)) {
        StationRecord& r = stationTable().lookup(StationTable::keyOf(*cachedStation.entity));
        if (owner().has<RelativeTransform>()) {
            RelativeTransform& rt = owner().get<RelativeTransform>();
            rt.relsca.x = r.happiness * fullScale;
            rt.reltrans.x = r.happiness * fullScale + originalPos.x;
        }
    } else if (owner().has<ChildComponent>()) {
        Entity* parent = owner().get<ChildComponent>().parent.entity;
        if (parent && alive(parent->info().handle) && parent->has<Button>()) {
            StationRecord& r = stationTable().lookup({levelNameOf(*parent), parent->get<Button>().buttondata_});
            for (const EntityHandle& s : r.stations)
                if (alive(s)) {
                    // The first living station of the record will do, since it serves only to find
                    // the record again. The length follows from the next update on.
                    cachedStation = s;
                    break;
                }
        }
        if (owner().has<RelativeTransform>()) {
            const Vec4& rel = owner().get<RelativeTransform>().reltrans;
            originalPos = {rel.x - 8.0f, rel.y, 0.0f, 0.0f};
        }
    }
    if (owner().has<Sprite>()) owner().get<Sprite>().colour = colourFor(t.sca.x / fullScale);
}

// ---------------------------------------------------------------- lamps and clouds

namespace {
int lampHour(Entity& e) {
    // A tutorial that gives no hour counts as 22 o'clock, which lights the lamps.
    if (levelNameOf(e) == levelnames::kTutorial) return hudTutorialHooks().hour ? hudTutorialHooks().hour() : 22;
    return controller().clock.hours_;
}
}  // namespace

void LampPostBehaviour::switchOn() {
    Sprite& s = dependency<Sprite>();
    // Plays the animation once, forwards from its first frame. Exactly one of the two flags is set
    // afterwards, which is how update knows not to start it again in every frame.
    s.currFrameIndex = 0;
    s.playingOnce = true;
    s.isPlaying = true;
    s.reverse = false;
    switchedOn = true;
    switchedOff = false;
}

void LampPostBehaviour::switchOff() {
    Sprite& s = dependency<Sprite>();
    const Animation* a = SpriteSheetRegistry::instance().find(s.currAnimation);
    // A lamp whose picture has no animation shows its one frame: there is
    // nothing to run backwards.
    s.currFrameIndex = a && !a->frames.empty() ? int32_t(a->frames.size()) - 1 : 0;
    s.playingOnce = true;
    s.isPlaying = true;
    s.reverse = true;
    switchedOn = false;
    switchedOff = true;
}

void LampPostBehaviour::init() {
    // Later than 17 is the same limit as update's 18, so the first update does not undo this
    // choice.
    if (lampHour(owner()) > 17)
        switchOn();
    else
        switchOff();
}

void LampPostBehaviour::update() {
    if (lampHour(owner()) < 18) {
        if (!switchedOff) switchOff();
    } else if (!switchedOn) {
        switchOn();
    }
}

void CloudBehaviour::init() {
    Transform& t = dependency<Transform>();
    const float w = GraphicsClass::kRightEdge;
    t.trans = {-w - t.sca.x, 30.0f, 0.0f, 0.0f};
    // The goal lies 10 beyond the point where update puts the cloud back, so the cloud does not
    // come to rest before it is sent round again.
    t.moveTo(w + t.sca.x + 10.0f, 30.0f, 0.0f, 0.0f);
}

void CloudBehaviour::update() {
    Transform& t = dependency<Transform>();
    const float w = GraphicsClass::kRightEdge;
    // Only the place is reset. The movement started in init has to carry on by itself, as moveTo
    // is not called again.
    if (t.trans.x > w + t.sca.x) t.trans = {-w - t.sca.x, 30.0f, 0.0f, 0.0f};
}

// ---------------------------------------------------------------- DestroyByTime

void DestroyByTime::copyTo(DestroyByTime& other) const {
    copyFields(*this, other);
    other.lifetime = lifetime;
    other.fadeText = fadeText;
    // The copy's time starts now, so it does not inherit the age of its source.
    other.startTime = timer().gameTime;
}

void DestroyByTime::init() {
    lifetime = lifeTime_;
    startTime = timer().gameTime;
}

void DestroyByTime::update() {
    FrameTimer& t = timer();
    const double g = t.gameFrameTime;
    // A lifetime of 0 would divide the fade by zero: such a label goes at once anyway.
    const double share = lifeTime_ > 0.0f ? g / double(lifeTime_) : 0.0;
    if (lifetime < t.gameTime - startTime) {
        const EntityHandle& h = owner().info().handle;
        // The destruction is queued, not carried out here, because this is the owner's own update
        // and the lines below still use it.
        if (h.scene) h.scene->queueDestroy(h);
    } else if (reduceAlpha_ && owner().has<Sprite>()) {
        owner().get<Sprite>().colour.a -= float(share);
    }
    if (reduceAlpha_ && fadeText && owner().has<FontComponent>()) {
        auto& records = owner().get<FontComponent>().records;
        if (!records.empty()) records.front().colour.a -= float(share);
    }
}

// ---------------------------------------------------------------- WinScreen

std::string WinScreenBehaviour::moneyText(int amount) {
    // Widened before the sign is turned, because the lowest int has no positive counterpart. The
    // sign stands before the dollar here, unlike in the money readout.
    if (amount < 0) return "-$" + std::to_string(-(long long)amount);
    return "$" + std::to_string(amount);
}

const char* WinScreenBehaviour::suffixFor(float h) {
    // These bounds are not those of faceFor: a happiness of 0.3 has the sad face but reads as
    // "could do better".
    if (h < 0.25f) return " is in danger!!`";
    if (h < 0.75f) return " could do better.`";
    return " is doing well!`";
}

void WinScreenBehaviour::init() {
    // The hidden place is taken at the first init only; a later one could find the card in the
    // middle of the view and would then hide it there.
    if (!placed_ && owner().has<Transform>()) {
        hiddenAt = owner().get<Transform>().trans;
        placed_ = true;
    }
    shown = false;
}

void WinScreenBehaviour::update() {
    GlobalGC& gc = controller();
    Transform* t = owner().has<Transform>() ? &owner().get<Transform>() : nullptr;
    if (!gc.clock.dayEnd_) {
        // Back out of sight while the day runs.
        if (shown && t) {
            // The slide is stopped as well as the place reset, or a card still on its way would
            // set off again from its hidden place.
            t->moving = false;
            t->vel = {0, 0, 0, 0};
            t->trans = hiddenAt;
        }
        shown = false;
        return;
    }
    if (owner().has<FontComponent>()) {
        auto& records = owner().get<FontComponent>().records;
        std::string lines;
        Level* level = owner().info().handle.level;
        for (auto& [key, record] : stationTable().records()) {
            // A station not yet open has had no day to report on: the day
            // that ended is day daysPlayed, and it was open on it only from
            // its opening day on (the history counts the same way).
            if (!level || key.first != level->name() || !level->hasScene(key.second) ||
                gc.daysPlayed - 1 < openingDay(key.second))
                continue;
            std::string name;
            for (const EntityHandle& s : record.stations)
                if (alive(s) && gc.stationHooks.stationName) {
                    name = gc.stationHooks.stationName(*s.entity);
                    break;
                }
            // A station without a living entity, or without a name from the hook, gets no line.
            if (name.empty()) continue;
            lines += name + suffixFor(record.happiness) + " `";
        }
        // By position: takings, spending, the difference, the stations' lines and the day's
        // number. They are rewritten in every frame of the day's end.
        const std::string texts[] = {moneyText(gc.purse.incomeTotal), moneyText(gc.purse.expenseTotal),
                                     moneyText(gc.purse.incomeTotal - gc.purse.expenseTotal), lines,
                                     std::to_string(gc.daysPlayed)};
        int i = 0;
        for (TextDetails& r : records) {
            if (i == 5) break;
            r.text = texts[i++];
        }
    }
    if (!shown && t) {
        // The flag lets the slide and the drawing happen once for each day's end. The graphs
        // therefore show the history as it stands at this moment; a day added later appears at the
        // next drawing.
        shown = true;
        t->speed = kSpeed;
        t->moveTo(0.0f, 0.0f, 0.0f, 0.0f);
        drawHistory();
    }
}

int WinScreenBehaviour::graphTop(int value) {
    long long top = 10;
    if (value <= 10) return 10;
    // Tries 10, 20, 50, 100, 200, 500 and so on until one reaches the value: 30 gives 50 and 130
    // gives 200. The steps are long long because the one above a large int may not fit: 2100000000
    // leads to 5000000000, which is cut to the largest int.
    for (long long power = 10;; power *= 10)
        for (long long step : {1, 2, 5}) {
            top = step * power;
            if (top >= value) return int(std::min<long long>(top, std::numeric_limits<int>::max()));
        }
}

namespace {
// The colours of the history graphs: takings and spending as the day's
// totals are read, each line's own colour for its station's happiness.
constexpr Colour kTakings{0.24f, 0.66f, 0.42f, 1.0f};
constexpr Colour kSpending{0.85f, 0.33f, 0.29f, 1.0f};
constexpr Colour kAxis{0.137f, 0.149f, 0.184f, 1.0f};
constexpr Colour kGuide{0.85f, 0.86f, 0.88f, 1.0f};
constexpr Colour kHeader{0.137f, 0.149f, 0.184f, 1.0f};

Colour stationColour(const std::string& scene) {
    const LineStation* station = lineStation(scene);
    // A scene that is not on the line takes the colour of the first station, so the line must not
    // be empty.
    return (station ? *station : theLine().front()).colour;
}

// The graphs' area in the panel: the money above, the happiness below.
constexpr float kLeft = -12.0f, kRight = 17.0f;
constexpr float kMoneyBottom = 2.0f, kMoneyHeight = 9.5f;
constexpr float kHappyBottom = -18.0f, kHappyHeight = 10.0f;
}  // namespace

// Draws the graphs of the latest days into a child panel of the result card. The panel is made at
// the first call and reused while it lives; its quads are thrown away and made anew each time. The
// texts are then filled strictly in the order of the panel's records. Without both archetypes
// nothing is drawn.
void WinScreenBehaviour::drawHistory() {
    ObjectFactory& factory = ObjectFactory::instance();
    const EntityHandle& self = owner().info().handle;
    if (!self.scene || !factory.archetypes.count("HistoryPanel") || !factory.archetypes.count("HistoryBar")) return;
    if (!alive(history)) {
        Entity* panel = spawn("HistoryPanel", self.scene->name, [&](Entity& p) {
            attachChild(owner(), p, "History");
            p.get<RelativeTransform>().reltrans = historyAt;
            if (p.has<Transform>()) p.get<RelativeTransform>().relsca = p.get<Transform>().sca;
        });
        if (!panel) return;
        history = panel->info().handle;
    }
    Entity& panel = *history.entity;
    // Without this the quads of the last drawing would stay among the new ones.
    if (panel.has<ParentComponent>()) panel.get<ParentComponent>().removeGroup("Bars");

    // A plain quad of the panel at (x, y) from its centre, of half size (w, h).
    auto quad = [&](float x, float y, float w, float h, const Colour& colour) {
        spawn("HistoryBar", self.scene->name, [&](Entity& bar) {
            attachChild(panel, bar, "Bars");
            RelativeTransform& r = bar.get<RelativeTransform>();
            r.reltrans = {x, y, -0.01f, 0.0f};  // in front of the panel, behind its texts
            r.relsca = {w, h, 0.0f, 0.0f};
            if (bar.has<Sprite>()) bar.get<Sprite>().colour = colour;
        });
    };

    const std::vector<DayRecord>& all = controller().history;
    // The size is compared before the subtraction because an unsigned difference would wrap round
    // with a short history. With three records more than kHistoryDays, first is 3 and the oldest
    // three are left out.
    const std::size_t first = all.size() > std::size_t(kHistoryDays) ? all.size() - kHistoryDays : 0;
    const int days = int(all.size() - first);
    int largest = 0;
    for (std::size_t i = first; i < all.size(); ++i) largest = std::max({largest, all[i].income, all[i].expense});
    // Takings and spending share one scale, so their bars can be compared with each other.
    const int top = graphTop(largest);
    // The slot is measured for the full number of days, so a short history fills the graph from
    // the left instead of stretching.
    const float slot = (kRight - kLeft) / float(kHistoryDays);

    // The header, the guides and the axes.
    const Vec4 half = panel.has<Transform>() ? panel.get<Transform>().sca : Vec4{19, 21, 0, 0};
    // Lies flush with the panel's top: for a half height of 21 the centre is at 17.95 and the
    // strip reaches from 14.9 to 21.
    quad(0.0f, half.y - 3.05f, half.x, 3.05f, kHeader);
    quad(-12.0f, 12.6f, 0.45f, 0.45f, kTakings);
    quad(0.0f, 12.6f, 0.45f, 0.45f, kSpending);
    quad((kLeft + kRight) / 2, kMoneyBottom + kMoneyHeight, (kRight - kLeft) / 2, 0.04f, kGuide);
    quad((kLeft + kRight) / 2, kHappyBottom + kHappyHeight, (kRight - kLeft) / 2, 0.04f, kGuide);
    quad((kLeft + kRight) / 2, kHappyBottom + kHappyHeight / 2, (kRight - kLeft) / 2, 0.04f, kGuide);
    quad((kLeft + kRight) / 2, kMoneyBottom, (kRight - kLeft) / 2, 0.07f, kAxis);
    quad((kLeft + kRight) / 2, kHappyBottom, (kRight - kLeft) / 2, 0.07f, kAxis);

    std::vector<std::string> stations;
    for (int i = 0; i < days; ++i) {
        const DayRecord& d = all[first + std::size_t(i)];
        const float x = kLeft + slot * (float(i) + 0.5f);
        auto bar = [&](float at, int value, const Colour& colour) {
            if (value <= 0) return;
            // h is the full height, while quad takes half sizes about a centre. A value of 50
            // under a top of 100 gives h 4.75, a centre at 4.375 and a foot exactly on
            // kMoneyBottom.
            const float h = kMoneyHeight * float(value) / float(top);
            quad(at, kMoneyBottom + h / 2, 0.42f, h / 2, colour);
        };
        // Half a width is 0.42 and each bar stands 0.47 off the middle, which leaves a gap of 0.1
        // between the pair.
        bar(x - 0.47f, d.income, kTakings);
        bar(x + 0.47f, d.expense, kSpending);
        for (const auto& [scene, h] : d.happiness) {
            // The clamp keeps the mark inside the graph. A happiness of 0.5 lies at -13, on the
            // middle guide.
            quad(x, kHappyBottom + kHappyHeight * std::clamp(h, 0.0f, 1.0f), 0.42f, 0.42f, stationColour(scene));
            // Each scene is noted once, in the order of its first appearance, and the names below
            // follow that order.
            if (std::find(stations.begin(), stations.end(), scene) == stations.end()) stations.push_back(scene);
        }
    }

    if (!panel.has<FontComponent>()) return;
    auto& records = panel.get<FontComponent>().records;
    auto text = records.begin();
    // Steps through the records and gives null past the last one. A bare next() passes over a
    // record whose text stays as placed, so adding or moving a record in the panel's archetype
    // shifts what every later call writes.
    auto next = [&]() -> TextDetails* { return text == records.end() ? nullptr : &*text++; };
    if (TextDetails* r = next())
        r->text = days == 1 ? std::string("The first day") : "The last " + std::to_string(days) + " days";
    next();
    next();
    if (TextDetails* r = next()) r->text = moneyText(top);
    next();
    next();
    next();
    next();
    // The stations' names in their colours, as far as the panel has texts.
    for (int i = 0; i < 3; ++i)
        if (TextDetails* r = next()) {
            // Cleared first, so that a name from an earlier drawing does not stay in a place now
            // unused.
            r->text.clear();
            if (i < int(stations.size())) {
                const StationRecord* record = stationTable().find({levelNameOf(owner()), stations[std::size_t(i)]});
                // The scene's own name stands in when no record, hook or living station supplies a
                // better one.
                std::string name = stations[std::size_t(i)];
                if (record && controller().stationHooks.stationName)
                    for (const EntityHandle& s : record->stations)
                        if (alive(s)) {
                            name = controller().stationHooks.stationName(*s.entity);
                            break;
                        }
                r->text = name;
                r->colour = stationColour(stations[std::size_t(i)]);
                quad(r->offset.x - 1.0f, r->offset.y + 0.45f, 0.42f, 0.42f, stationColour(stations[std::size_t(i)]));
            }
        }
    next();
    // Every day's number under its column; past seven days every other one,
    // so that two-figure numbers keep apart.
    for (int i = 0; i < kHistoryDays; ++i)
        if (TextDetails* r = next()) {
            r->text.clear();
            // Counted back from the latest day, so that one keeps its number: with eight days the
            // columns 1, 3, 5 and 7 are numbered, counting from 0.
            if (i >= days || (days > 7 && (days - 1 - i) % 2 != 0)) continue;
            const std::string number = std::to_string(all[first + std::size_t(i)].day);
            r->text = number;
            // The column's middle as used for the bars, moved left by 0.45 for each digit: 0.9 for
            // "12".
            r->offset.x = kLeft + slot * (float(i) + 0.5f) - 0.45f * float(number.size());
        }
}
