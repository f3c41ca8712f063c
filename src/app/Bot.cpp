#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include "app/OnView.h"
#include "core/Console.h"
#include "core/FrameTimer.h"
#include "core/Service.h"
#include "ecs/EntityInfo.h"
#include "ecs/Transform.h"
#include "game/controller/GlobalGC.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/CreateComponent.h"
#include "game/shop/EconomyComponent.h"
#include "game/hud/LeasePanel.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopTypes.h"
#include "game/basics/Line.h"
#include "game/station/StationBehaviour.h"
#include "game/station/StationRecord.h"
#include "game/station/WalkerAI.h"
#include "graphics/Sprite.h"
#include "level/Level.h"
#include "level/LevelNames.h"
#include "level/Levels.h"
#include "level/ObjectFactory.h"
#include "ui/BoxCollider.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/MouseBehaviour.h"
#include "ui/Picking.h"

namespace {
// Frames between a click and the next look at the screen: the press, the
// release, and a few frames for the interface to answer (a panel opening,
// a camera on its way).
constexpr int64_t kSettle = 8;
// What the sensible player keeps in hand for a train repair and a shop's.
constexpr int kSensibleReserve = 80;
// The purse must cover this on top of kSensibleReserve before the sensible player asks for more
// places: with a shop standing, that is 100 + 80 = 180.
constexpr int kCapacityPrice = 100;
// Stranded passengers from which the station's happiness suffers.
constexpr unsigned kStrandedHurts = 3;

int shopsOfType(const StationRecord& r, int type) { return int(r.shops.count(type)); }

// Rounded down, so 99.9 counts as 99 and the bot does not plan with a fraction it cannot spend.
int moneyShown() { return int(std::floor(GlobalGC::instance().purse.money)); }

StationRecord* recordOnView() {
    GlobalGC& gc = GlobalGC::instance();
    return gc.hasCurrentStation() ? gc.currentRecord() : nullptr;
}

// Null when no station is current or its entity lacks the behaviour; callers must test it.
StationBehaviour* stationOnView() {
    GlobalGC& gc = GlobalGC::instance();
    if (!gc.hasCurrentStation() || !gc.currentStation.entity->has<StationBehaviour>()) return nullptr;
    return &gc.currentStation.entity->get<StationBehaviour>();
}

// How much the passengers of the peak hours like each shop type: every
// kind's weight in those hours, by the place of the type in its list of
// favourites (what the shop guide shows of each kind).
std::array<double, 16> peakLiking() {
    std::array<double, 16> score{};
    const DayClock& clock = GlobalGC::instance().clock;
    for (const HourRecord& h : clock.hoursArr_) {
        if (!h.peak_) continue;
        // The order of these weights must match the kind numbers given to passengerKind, since one
        // index serves both.
        const int weights[6] = {h.SBSpawnMod_, h.SGSpawnMod_, h.CJSpawnMod_,
                                h.GSSpawnMod_, h.BMSpawnMod_, h.LDSpawnMod_};
        for (int kind = 0; kind < 6; ++kind) {
            const PassengerKind* k = passengerKind(kind);
            if (!k) continue;
            for (std::size_t rank = 0; rank < k->shops.size(); ++rank) {
                const int t = k->shops[rank];
                // The first favourite gets the full length of the list as its factor and the last
                // gets 1: with five favourites and a weight of 3, the first type gains 15 and the
                // fifth gains 3. Types outside 1 to 15 are skipped to stay within the array.
                if (t > 0 && t < 16) score[std::size_t(t)] += double(weights[kind]) * double(k->shops.size() - rank);
            }
        }
    }
    return score;
}
}  // namespace

// An unknown name returns false and leaves `out` untouched. The names must agree with
// strategyName, which writes them to the log.
bool Bot::parseStrategy(const std::string& name, Strategy& out) {
    if (name == "passive") return out = Strategy::Passive, true;
    if (name == "sensible") return out = Strategy::Sensible, true;
    if (name == "greedy") return out = Strategy::Greedy, true;
    return false;
}

const char* Bot::strategyName(Strategy s) {
    switch (s) {
        case Strategy::Passive:
            return "passive";
        case Strategy::Sensible:
            return "sensible";
        case Strategy::Greedy:
            return "greedy";
    }
    return "";
}

Bot::Bot(Strategy strategy, const std::string& logPath, int days, std::string label)
    : strategy_(strategy), days_(days), label_(std::move(label)) {
    if (!logPath.empty()) {
        // An existing log is replaced, and binary mode keeps plain line feeds on every platform. A
        // path that cannot be opened is reported, but the bot plays on.
        log_.open(logPath, std::ios::binary | std::ios::trunc);
        if (!log_)
            console::line("--bot-log: cannot write ", logPath);
        else
            log_ << "strategy,run,day,station,money,income,expenses,happiness,strandedAtPeak,trains,riders,visits,"
                    "shops,capacity,fare\n";
    }
}

void Bot::click(int64_t frame, float x, float y, std::vector<ScriptedEvent>& events) {
    for (const ScriptedEvent& e : clickEvents(frame, x, y)) events.push_back(e);
    busyUntil_ = frame + kSettle;
}

// Null is allowed and returns false, so a search can be passed straight in and the result tells
// whether anything was clicked. An entity that did not come from findOnView must have a Transform.
bool Bot::clickEntity(int64_t frame, Entity* e, std::vector<ScriptedEvent>& events) {
    if (!e) return false;
    const Vec4& at = e->get<Transform>().trans;
    click(frame, at.x, at.y, events);
    return true;
}

void Bot::step(int64_t frame, std::vector<ScriptedEvent>& events) {
    Level* level = Levels::instance().currentLevel;
    if (!level || level->name() != levelnames::kGame) return;
    watchDay();
    if (done()) {
        if (busyUntil_ != INT64_MAX) {
            ScriptedEvent quit;
            quit.frame = frame;
            quit.kind = ScriptedEvent::Kind::Quit;
            events.push_back(quit);
            busyUntil_ = INT64_MAX;
        }
        return;
    }
    if (frame < busyUntil_ || level->paused()) return;
    if (!decide(frame, events)) busyUntil_ = frame + 2;
}

void Bot::watchDay() {
    GlobalGC& gc = GlobalGC::instance();
    const bool over = gc.clock.dayEnd_;
    if (!over) {
        if (dayWasOver_) {
            // The next day has begun: the day that ended is complete, with what
            // its result card and lease panel spent.
            if (endedPending_ && !gc.history.empty()) {
                const DayRecord& d = gc.history.back();
                ended_.money = moneyShown();
                logDay(ended_, d.income, d.expense);
            }
            endedPending_ = false;
            today_ = {};
            givenUp_.clear();
            leasesChosen_ = false;
            building_ = 0;
        }
        if (gc.clock.peak())
            for (auto& [key, r] : stationTable().records()) {
                if (r.stations.empty()) continue;
                unsigned& most = today_.stations[key.second].strandedAtPeak;
                most = std::max(most, r.strandedCount);
            }
    } else if (!dayWasOver_) {
        // Midnight: the day's counts, before the next day zeroes them.
        ended_ = today_;
        ended_.day = gc.daysPlayed;
        for (auto& [key, r] : stationTable().records()) {
            if (r.stations.empty() || openingDay(key.second) > gc.daysPlayed - 1) continue;
            DayTally::Station& s = ended_.stations[key.second];
            s.happiness = r.happiness;
            s.trains = r.today.trains;
            s.riders = r.today.riders;
            s.visits = r.today.visits;
            s.shops = int(r.shops.size());
            if (alive(r.stations.front()) && r.stations.front().entity->has<StationBehaviour>()) {
                const StationBehaviour& st = r.stations.front().entity->get<StationBehaviour>();
                s.capacity = st.trainCapacity_;
                s.fare = st.moneyPerCus_;
            }
        }
        // The peak counts were kept for every record: a station not open yet has no line.
        for (auto it = ended_.stations.begin(); it != ended_.stations.end();)
            it = openingDay(it->first) > gc.daysPlayed - 1 ? ended_.stations.erase(it) : std::next(it);
        endedPending_ = true;
    }
    dayWasOver_ = over;
}

// Logs a day whose successor never began. A second call does nothing, because the pending mark is
// cleared.
void Bot::finish() {
    GlobalGC& gc = GlobalGC::instance();
    if (endedPending_ && !gc.history.empty()) {
        ended_.money = moneyShown();
        // The next day has not begun, so income and expense come from the purse's running totals,
        // where watchDay reads the last history record.
        logDay(ended_, gc.purse.incomeTotal, gc.purse.expenseTotal);
        endedPending_ = false;
    }
}

void Bot::logDay(const DayTally& tally, int income, int expense) {
    // Counted before the log is tested, so the number of days is right even when the file could
    // not be opened.
    ++daysLogged_;
    if (!log_) return;
    for (const auto& [scene, s] : tally.stations) {
        // The fields must keep the order of the header line written by the constructor. Money,
        // income and expense belong to the whole day and repeat on each station's line, so they
        // must not be summed over stations.
        log_ << strategyName(strategy_) << ',' << label_ << ',' << tally.day << ',' << scene << ',' << tally.money
             << ',' << income << ',' << expense << ',' << std::fixed << std::setprecision(3) << s.happiness << ','
             << s.strandedAtPeak << ',' << s.trains << ',' << s.riders << ',' << s.visits << ',' << s.shops << ','
             << s.capacity << ',' << s.fare << '\n';
    }
    log_.flush();
}

bool Bot::decide(int64_t frame, std::vector<ScriptedEvent>& events) {
    GlobalGC& gc = GlobalGC::instance();
    if (gc.clock.dayEnd_) return dayEndDecision(frame, events);
    // The clock at its fastest: the speed button steps 1, 2, 4.
    if (const FrameTimer* t = Service<FrameTimer>::get(); t && t->gameSpeed < 4.0)
        if (clickEntity(frame, archetypeOnView("SpeedButton"), events)) return true;
    if (!gc.hasCurrentStation()) return clickEntity(frame, buttonOnView("ChangeScene", theLine().front().scene), events);
    return stationDecision(frame, events);
}

bool Bot::dayEndDecision(int64_t frame, std::vector<ScriptedEvent>& events) {
    if (buttonOnView("ConfirmLease")) return leaseDecision(frame, events);
    // The topmost first: a cut scene covers the result card, whose button
    // stays on view under it but does nothing until the scene is gone.
    for (const char* next : {"EndUnlockCutScene", "RemoveCutScene", "CheckSpawnLease", "GoNextDay"})
        if (clickEntity(frame, buttonOnView(next), events)) {
            // The lease panel takes a moment to rise into view.
            busyUntil_ = frame + 4 * kSettle;
            return true;
        }
    return false;
}

int Bot::shopPrice(int type) const {
    const ShopType* t = shopType(type);
    if (!t) return 1 << 30;
    if (shopPrototypes_.size() <= std::size_t(type))
        shopPrototypes_.resize(std::size_t(type) + 1, EntityHandle::none());
    EntityHandle& prototype = shopPrototypes_[std::size_t(type)];
    if (!alive(prototype)) {
        auto& prototypes = ObjectFactory::instance().archetypes;
        auto it = prototypes.find(std::string(t->archetype));
        prototype = it == prototypes.end() ? EntityHandle::none() : it->second;
    }
    if (!alive(prototype) || !prototype.entity->has<EconomyComponent>()) return 1 << 30;
    return int(std::floor(prototype.entity->get<EconomyComponent>().cost_));
}

// Ranks the shop types by what leasing and building one costs. The greedy player gets all of them;
// otherwise the six with the best return are kept. The sort is stable, so equal types stay in
// number order and runs remain repeatable.
std::vector<int> Bot::wantedTypes() const {
    std::vector<int> types;
    for (int t = 1; t <= kShopTypeCount; ++t) types.push_back(t);
    const LeaseManager& m = LeaseManager::instance();
    auto outlay = [&](int t) { return double(m.baseCost[std::size_t(t)] + shopPrice(t)); };
    if (strategy_ == Strategy::Greedy) {
        // As many as the purse allows: the cheapest first.
        std::stable_sort(types.begin(), types.end(), [&](int a, int b) { return outlay(a) < outlay(b); });
        return types;
    }
    // The liking of the peak hours for what it costs to lease and build.
    const std::array<double, 16> liking = peakLiking();
    std::stable_sort(types.begin(), types.end(), [&](int a, int b) {
        // A liking of 30 for an outlay of 150 gives 0.2 and goes ahead of a liking of 40 for 400,
        // which gives 0.1.
        return liking[std::size_t(a)] / outlay(a) > liking[std::size_t(b)] / outlay(b);
    });
    types.resize(std::min<std::size_t>(types.size(), 6));
    return types;
}

bool Bot::leaseDecision(int64_t frame, std::vector<ScriptedEvent>& events) {
    LeaseManager& m = LeaseManager::instance();
    const int money = moneyShown();
    auto toggle = [&](int t) {
        return clickEntity(frame, findOnView([&](Entity& e) {
                               return e.has<Button>() && e.get<Button>().buttontype_ == "ToggleLease" &&
                                      leaseOfButton(e.get<Button>()) == t;
                           }),
                           events);
    };
    if (strategy_ != Strategy::Passive) {
        // What the chosen leases and a first shop of each new type would cost,
        // against the purse less what is kept back.
        const int reserve = strategy_ == Strategy::Sensible ? kSensibleReserve : 0;
        int budget = money - reserve;
        std::set<int> keep;
        const StationRecord* r = nullptr;
        for (auto& [key, rec] : stationTable().records())
            if (key.second == theLine().front().scene) r = &rec;
        // Types with shops standing come first: a lapsed lease closes them.
        std::vector<int> order;
        for (int t = 1; t <= kShopTypeCount; ++t)
            if (r && shopsOfType(*r, t) > 0) order.push_back(t);
        for (int t : wantedTypes())
            if (std::find(order.begin(), order.end(), t) == order.end()) order.push_back(t);
        for (int t : order) {
            const Lease& l = m.leases[std::size_t(t)];
            if (l.daysLeft > 0) continue;
            const bool standing = r && shopsOfType(*r, t) > 0;
            const int need = l.cost + (standing ? 0 : shopPrice(t));
            if (need <= budget) {
                keep.insert(t);
                budget -= need;
            }
        }
        for (int t = 1; t <= kShopTypeCount; ++t) {
            const Lease& l = m.leases[std::size_t(t)];
            if (l.daysLeft > 0) continue;
            // A free lease is kept whatever the plan: it costs nothing today.
            const bool want = keep.count(t) || (l.selected && l.cost == 0);
            if (want != l.selected && toggle(t)) return true;
        }
    } else {
        // Nothing chosen, nothing paid: a lease the panel offered free stays as offered.
    }
    if (m.totalCost() > money) {
        for (int t = 1; t <= kShopTypeCount; ++t)
            if (m.leases[std::size_t(t)].selected && m.leases[std::size_t(t)].daysLeft == 0 &&
                m.leases[std::size_t(t)].cost > 0 && toggle(t))
                return true;
    }
    return clickEntity(frame, buttonOnView("ConfirmLease"), events);
}

bool Bot::stationDecision(int64_t frame, std::vector<ScriptedEvent>& events) {
    if (strategy_ == Strategy::Passive) return false;
    if (strategy_ == Strategy::Sensible)
        for (const char* repair : {"RepairFire", "RepairTrain", "RepairShop"})
            if (clickEntity(frame, buttonOnView(repair), events)) return true;
    if (buildDecision(frame, events)) return true;
    return stationPanelDecision(frame, events);
}

bool Bot::buildDecision(int64_t frame, std::vector<ScriptedEvent>& events) {
    StationRecord* r = recordOnView();
    if (!r) return false;
    MouseBehaviour* mouse = ui::mouseBehaviour();
    Entity* carried = mouse ? mouse->held() : nullptr;
    const LeaseManager& m = LeaseManager::instance();
    const int money = moneyShown();

    if (carried && building_ != 0) {
        // The shop is on the cursor: a span of free plots for it, as the row
        // tints it green under the cursor.
        if (++buildTries_ > 3) {
            givenUp_.insert(building_);
            building_ = 0;
            ScriptedEvent drop;
            drop.frame = frame;
            drop.kind = ScriptedEvent::Kind::RightDown;
            events.push_back(drop);
            busyUntil_ = frame + kSettle;
            return true;
        }
        const int size = carried->has<EconomyComponent>() ? carried->get<EconomyComponent>().size() : 1;
        Level* level = Levels::instance().currentLevel;
        for (Scene& scene : level->scenes()) {
            if (!scene.active || !scene.visible) continue;
            for (Entity& e : scene.entities) {
                if (!e.has<BlockBehaviour>()) continue;
                const BlockBehaviour& block = e.get<BlockBehaviour>();
                for (int i = 0; i < block.plotCount(); ++i) {
                    Entity* plot = block.plot(i);
                    if (!plot || !isEmptyPlot(*plot)) continue;
                    const Vec4& at = plot->get<Transform>().trans;
                    const PlotSpan span = block.spanAtCursor(size, at);
                    if (span.fits && block.spanFree(span.first, span.last)) {
                        click(frame, at.x, at.y, events);
                        return true;
                    }
                }
            }
        }
        givenUp_.insert(building_);
        building_ = 0;
        return false;
    }
    if (!carried && building_ != 0) {
        // Built (or refused): the menu's work is done for this shop.
        building_ = 0;
        buildTries_ = 0;
    }

    // The next shop to build.
    int want = 0;
    const int reserve = strategy_ == Strategy::Sensible ? kSensibleReserve : 0;
    std::vector<int> order = wantedTypes();
    for (int t : order) {
        if (!m.isLeased(t) || givenUp_.count(t)) continue;
        if (strategy_ == Strategy::Sensible && shopsOfType(*r, t) > 0) continue;
        if (shopPrice(t) + reserve > money) continue;
        want = t;
        break;
    }
    const bool menuOpen = alive(r->openMenu);
    if (want == 0) {
        if (menuOpen) return clickEntity(frame, buttonOnView("DisplayNewMenu"), events);
        return false;
    }
    if (!menuOpen) return clickEntity(frame, buttonOnView("DisplayNewMenu"), events);
    const ShopType* type = shopType(want);
    if (Entity* tile = buildTileOnView(std::string(type->archetype))) {
        building_ = want;
        buildTries_ = 0;
        return clickEntity(frame, tile, events);
    }
    const std::string page = std::to_string(type->size) + "x1ShopPanel";
    if (clickEntity(frame, buttonOnView("NewChangePanel", page), events)) return true;
    givenUp_.insert(want);
    return false;
}

bool Bot::stationPanelDecision(int64_t frame, std::vector<ScriptedEvent>& events) {
    StationRecord* r = recordOnView();
    StationBehaviour* st = stationOnView();
    if (!r || !st) return false;
    const int money = moneyShown();
    const char* want = nullptr;
    if (strategy_ == Strategy::Sensible) {
        // Until the first shop stands, its lease and price come before more
        // places on the train.
        int saving = 0;
        if (r->shops.empty()) {
            saving = 1 << 30;
            const LeaseManager& m = LeaseManager::instance();
            for (int t = 1; t <= kShopTypeCount; ++t)
                saving = std::min(saving, (m.isLeased(t) ? 0 : m.baseCost[std::size_t(t)]) + shopPrice(t));
        }
        if (r->strandedCount >= kStrandedHurts && st->trainCapacity_ < st->stationMaxTrainCap_ &&
            money >= kCapacityPrice + kSensibleReserve + saving && gameNow() - lastCapacityBuy_ > 10.0)
            want = "IncreaseTrainCap";
    } else if (strategy_ == Strategy::Greedy) {
        if (st->moneyPerCus_ < 2 * st->baseFare_) want = "IncreaseFare";
    }
    Entity* close = buttonOnView("CloseStationInfo");
    if (!want) return close ? clickEntity(frame, close, events) : false;
    if (Entity* b = buttonOnView(want)) {
        if (std::string(want) == "IncreaseTrainCap") lastCapacityBuy_ = gameNow();
        return clickEntity(frame, b, events);
    }
    // The station's panel opens on a click on the station.
    return clickEntity(frame, &st->owner(), events);
}
