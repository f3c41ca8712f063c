#include "game/save/SaveGame.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "core/Console.h"
#include "core/Files.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/Random.h"
#include "core/Service.h"
#include "core/UserFolders.h"
#include "ecs/EntityInfo.h"
#include "game/business/GlobalGC.h"
#include "game/events/LocalGameController.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopBuilding.h"
#include "game/shop/ShopTypes.h"
#include "game/station/Line.h"
#include "game/station/StationBehaviour.h"
#include "level/Level.h"
#include "level/Levels.h"

namespace savegame {
namespace {
double now() {
    const FrameTimer* t = Service<FrameTimer>::get();
    return t ? t->gameTime : 0.0;
}

// The plot rows of a scene, in the order its file lists them: a shop's row
// is its place in this list.
std::vector<Entity*> rowsOf(Scene& scene) {
    std::vector<Entity*> rows;
    for (Entity& e : scene.entities)
        if (e.has<BlockBehaviour>()) rows.push_back(&e);
    return rows;
}

constexpr const char* kTimerNames[] = {"passenger", "train", "vehicle"};

const Scene* sceneOf(const StationKey& key) {
    Level* level = Levels::instance().currentLevel;
    return level && level->name() == key.first ? level->sceneNamed(key.second) : nullptr;
}

// ---------------------------------------------------------------- reading with checks

// Reads members of one object, remembering the first that is missing or of
// the wrong type, so that a save is checked whole before anything of it is used.
class Reader {
public:
    Reader(const Json::Value& object, std::string where, std::string& problem)
        : object_(object), where_(std::move(where)), problem_(problem) {
        if (!object.isObject()) fail("", "is not an object");
    }
    int integer(const char* key, int low, int high) {
        const Json::Value& v = json::member(object_, key);
        if (!json::isExactInt32(v) || v.asInt() < low || v.asInt() > high) {
            fail(key, "is not a whole number from " + std::to_string(low) + " to " + std::to_string(high));
            return low;
        }
        return v.asInt();
    }
    double number(const char* key) {
        const Json::Value& v = json::member(object_, key);
        if (!v.isNumeric() || v.isBool()) return fail(key, "is not a number"), 0.0;
        return v.asDouble();
    }
    bool boolean(const char* key) {
        const Json::Value& v = json::member(object_, key);
        if (!v.isBool()) return fail(key, "is not true or false"), false;
        return v.asBool();
    }
    std::string text(const char* key) {
        const Json::Value& v = json::member(object_, key);
        if (!v.isString()) return fail(key, "is not a text"), std::string();
        return v.asString();
    }
    const Json::Value& array(const char* key) {
        const Json::Value& v = json::member(object_, key);
        if (!v.isArray()) fail(key, "is not a list");
        return v.isArray() ? v : empty_;
    }
    const Json::Value& object(const char* key) {
        const Json::Value& v = json::member(object_, key);
        if (!v.isObject()) fail(key, "is not an object");
        return v;
    }
    const std::string& where() const { return where_; }
    bool ok() const { return problem_.empty(); }
    void fail(const std::string& key, const std::string& what) {
        if (!problem_.empty()) return;
        problem_ = where_ + (key.empty() ? "" : (where_.empty() ? "" : ".") + key) + " " + what;
    }

private:
    const Json::Value& object_;
    std::string where_;
    std::string& problem_;
    const Json::Value empty_{Json::arrayValue};
};

std::string indexed(const std::string& list, Json::ArrayIndex i) { return list + "[" + std::to_string(i) + "]"; }

// What the save holds, read and checked, before any of it reaches the game.
struct SavedTimer {
    double offset = 0.0, length = 0.0;
    bool idle = false;
};
struct SavedStation {
    int fare = 0, trainCapacity = 0;
    SavedTimer timers[3];
};
struct SavedRecord {
    std::string scene;
    bool inPlay = false;
    float happiness = 0.5f;
    int upgradeDay = -1, getaiDay = 0;
    std::vector<SavedStation> stations;
    std::vector<HappinessEffect> effects;
};
struct SavedShop {
    std::string scene, archetype;
    int row = 0, slot = 0, size = 1;
    bool closed = false, leased = false;
    int combos = 0, takings = 0;
};
struct Saved {
    float money = 0.0f;
    int daysPlayed = 0, weekday = 0;
    std::vector<DayRecord> history;
    std::vector<SavedRecord> records;
    std::vector<SavedShop> shops;
    std::vector<Lease> leases;
    std::array<int, 2> festivalSchedule{};
    int nextFestival = 0;
    double sinceRandomEvent = 0.0, nextRandomDelay = 0.0, sinceStatus = 0.0;
    bool statusShown = false;
    std::string random;
};

SavedTimer readTimer(const Json::Value& v, const std::string& where, std::string& problem) {
    Reader r(v, where, problem);
    SavedTimer t;
    if (!r.ok()) return t;
    t.offset = r.number("offset");
    t.length = r.number("length");
    t.idle = r.boolean("idle");
    return t;
}

bool read(const Json::Value& save, Saved& out, std::string& problem) {
    problem.clear();
    Reader top(save, "", problem);
    if (!top.ok()) return false;
    const int version = top.integer(kVersionKey, 1, kVersion);
    if (!top.ok()) return false;
    (void)version;
    out.money = float(top.number("money"));
    out.daysPlayed = top.integer("daysPlayed", 0, 1 << 20);
    out.weekday = top.integer("weekday", 0, 6);
    const Json::Value& history = top.array("history");
    for (Json::ArrayIndex i = 0; i < history.size() && top.ok(); ++i) {
        Reader d(history[i], indexed("history", i), problem);
        if (!d.ok()) break;
        DayRecord day;
        day.day = d.integer("day", 1, 1 << 20);
        day.income = d.integer("income", 0, INT32_MAX);
        day.expense = d.integer("expense", 0, INT32_MAX);
        const Json::Value& happiness = d.object("happiness");
        if (!d.ok()) break;
        for (const std::string& scene : happiness.getMemberNames()) {
            const Json::Value& h = happiness[scene];
            if (!h.isNumeric() || h.isBool()) {
                d.fail("happiness." + scene, "is not a number");
                break;
            }
            day.happiness.emplace_back(scene, h.asFloat());
        }
        out.history.push_back(std::move(day));
    }
    const Json::Value& stations = top.array("stations");
    for (Json::ArrayIndex i = 0; i < stations.size() && top.ok(); ++i) {
        Reader s(stations[i], indexed("stations", i), problem);
        if (!s.ok()) break;
        SavedRecord record;
        record.scene = s.text("scene");
        if (s.ok() && !isStationScene(record.scene)) s.fail("scene", "names no station");
        record.inPlay = s.boolean("inPlay");
        record.happiness = float(s.number("happiness"));
        record.upgradeDay = s.integer("upgradeDay", -1, 6);
        record.getaiDay = s.integer("getaiDay", 0, 6);
        const Json::Value& effects = s.array("effects");
        for (Json::ArrayIndex j = 0; j < effects.size() && s.ok(); ++j) {
            Reader e(effects[j], s.where() + "." + indexed("effects", j), problem);
            if (!e.ok()) break;
            HappinessEffect effect;
            effect.value = float(e.number("value"));
            effect.permanent = e.boolean("permanent");
            effect.eventTag = unsigned(e.integer("eventTag", 0, INT32_MAX));
            record.effects.push_back(effect);
        }
        const Json::Value& list = s.array("stations");
        for (Json::ArrayIndex j = 0; j < list.size() && s.ok(); ++j) {
            Reader b(list[j], s.where() + "." + indexed("stations", j), problem);
            if (!b.ok()) break;
            SavedStation station;
            station.fare = b.integer("fare", 0, 1 << 20);
            station.trainCapacity = b.integer("trainCapacity", 0, 1 << 20);
            const Json::Value& timers = b.object("timers");
            for (int k = 0; k < 3 && b.ok(); ++k)
                station.timers[k] =
                    readTimer(json::member(timers, kTimerNames[k]), b.where() + ".timers." + kTimerNames[k], problem);
            record.stations.push_back(station);
        }
        out.records.push_back(std::move(record));
    }
    const Json::Value& shops = top.array("shops");
    for (Json::ArrayIndex i = 0; i < shops.size() && top.ok(); ++i) {
        Reader s(shops[i], indexed("shops", i), problem);
        if (!s.ok()) break;
        SavedShop shop;
        shop.scene = s.text("scene");
        if (s.ok() && !isStationScene(shop.scene)) s.fail("scene", "names no station");
        shop.row = s.integer("row", 0, 63);
        shop.slot = s.integer("slot", 0, 63);
        shop.size = s.integer("size", 1, kMaxShopSize);
        shop.archetype = s.text("archetype");
        shop.closed = s.boolean("closed");
        shop.leased = s.boolean("leased");
        shop.combos = s.integer("combos", 0, 255);
        shop.takings = s.integer("takings", INT32_MIN, INT32_MAX);
        out.shops.push_back(std::move(shop));
    }
    const Json::Value& leases = top.array("leases");
    if (top.ok() && leases.size() != Json::ArrayIndex(kTypeRows))
        top.fail("leases", "does not hold " + std::to_string(kTypeRows) + " leases");
    for (Json::ArrayIndex i = 0; i < leases.size() && top.ok(); ++i) {
        Reader l(leases[i], indexed("leases", i), problem);
        if (!l.ok()) break;
        Lease lease;
        lease.daysLeft = l.integer("daysLeft", 0, 1 << 20);
        lease.cost = l.integer("cost", 0, INT32_MAX);
        lease.selected = l.boolean("selected");
        out.leases.push_back(lease);
    }
    if (top.ok()) {
        Reader f(top.object("festivals"), "festivals", problem);
        if (f.ok()) {
            const Json::Value& schedule = f.array("schedule");
            if (f.ok() && schedule.size() != 2) f.fail("schedule", "does not hold two festivals");
            for (Json::ArrayIndex i = 0; i < schedule.size() && f.ok(); ++i) {
                if (!json::isExactInt32(schedule[i]) || schedule[i].asInt() < 0 ||
                    schedule[i].asInt() >= GlobalGC::kFestivals)
                    f.fail("schedule", "names a festival that does not exist");
                else
                    out.festivalSchedule[i] = schedule[i].asInt();
            }
            out.nextFestival = f.integer("next", 0, 1);
        }
    }
    if (top.ok()) {
        Reader e(top.object("randomEvents"), "randomEvents", problem);
        if (e.ok()) {
            out.sinceRandomEvent = e.number("sinceLast");
            out.nextRandomDelay = e.number("nextDelay");
            out.sinceStatus = e.number("sinceStatus");
            out.statusShown = e.boolean("statusShown");
        }
    }
    if (top.ok()) {
        out.random = top.text("random");
        std::mt19937 probe;
        std::istringstream in(out.random);
        if (top.ok() && !(in >> probe)) top.fail("random", "is not the state of the random generator");
    }
    return problem.empty();
}

Json::Value timerValue(const SpawnTimer& t, double at) {
    Json::Value v;
    v["offset"] = t.start - at;
    v["length"] = t.length;
    v["idle"] = t.idle;
    return v;
}
}  // namespace

// ---------------------------------------------------------------- capture

Json::Value capture(const GlobalGC& gc) {
    const double at = now();
    Json::Value save(Json::objectValue);
    save[kVersionKey] = kVersion;
    save["money"] = json::floatValue(gc.purse.money);
    save["daysPlayed"] = gc.daysPlayed;
    save["weekday"] = gc.clock.dayCounter_;
    save["history"] = historyJson(gc.history);

    Json::Value stations(Json::arrayValue);
    Json::Value shops(Json::arrayValue);
    for (auto& [key, record] : stationTable().records()) {
        if (!isStationScene(key.second)) continue;
        Json::Value r;
        r["scene"] = key.second;
        r["happiness"] = json::floatValue(record.happiness);
        // For whoever reads the file: the game opens a station by the days played.
        r["unlocked"] = gc.daysPlayed >= openingDay(key.second);
        // A station the player has opened lives on, seen or not: its day runs
        // (and a festival can start in it) while the player looks elsewhere.
        const Scene* scene = sceneOf(key);
        r["inPlay"] = scene && scene->active;
        const LocalGameController* agent = controllerOf(record);
        r["upgradeDay"] = agent ? agent->upgradeDay : -1;
        r["getaiDay"] = agent ? agent->getaiDay : 0;
        // Happiness still owed to the station: what the day's last passengers
        // felt goes on counting into the next morning.
        Json::Value effects(Json::arrayValue);
        for (const HappinessEffect& e : record.effects) {
            Json::Value effect;
            effect["value"] = json::floatValue(e.value);
            effect["permanent"] = e.permanent;
            effect["eventTag"] = Json::UInt(e.eventTag);
            effects.append(effect);
        }
        r["effects"] = effects;
        Json::Value list(Json::arrayValue);
        for (const EntityHandle& h : record.stations) {
            if (!alive(h) || !h.entity->has<StationBehaviour>()) continue;
            const StationBehaviour& s = h.entity->get<StationBehaviour>();
            Json::Value station;
            station["fare"] = s.moneyPerCus_;
            station["trainCapacity"] = s.trainCapacity_;
            Json::Value timers(Json::objectValue);
            for (int k = 0; k < 3; ++k) timers[kTimerNames[k]] = timerValue(s.timers[k], at);
            station["timers"] = timers;
            list.append(station);
        }
        r["stations"] = list;
        stations.append(r);

        // The shops by row and slot, so that the same game gives the same file.
        std::vector<Json::Value> found;
        for (const auto& [type, h] : record.shops) {
            if (!alive(h) || !h.entity->has<EconomyComponent>()) continue;
            const EconomyComponent& e = h.entity->get<EconomyComponent>();
            if (!alive(e.row) || !e.row.entity->has<BlockBehaviour>() || !e.row.scene) continue;
            const std::vector<Entity*> rows = rowsOf(*e.row.scene);
            const auto row = std::find(rows.begin(), rows.end(), e.row.entity);
            const int slot = e.row.entity->get<BlockBehaviour>().indexOf(*h.entity);
            if (row == rows.end() || slot < 0) continue;
            Json::Value shop;
            shop["scene"] = key.second;
            shop["row"] = int(row - rows.begin());
            shop["slot"] = slot;
            shop["size"] = e.size();
            shop["archetype"] = h.entity->info().archetypeName;
            shop["type"] = e.shopid_;
            shop["closed"] = e.closed;
            shop["leased"] = e.leased;
            shop["combos"] = int(e.inCombo);
            shop["takings"] = e.takings;
            found.push_back(shop);
        }
        std::sort(found.begin(), found.end(), [](const Json::Value& a, const Json::Value& b) {
            return std::pair(a["row"].asInt(), a["slot"].asInt()) < std::pair(b["row"].asInt(), b["slot"].asInt());
        });
        for (Json::Value& s : found) shops.append(std::move(s));
    }
    save["stations"] = stations;
    save["shops"] = shops;

    Json::Value leases(Json::arrayValue);
    for (const Lease& l : LeaseManager::instance().leases) {
        Json::Value lease;
        lease["daysLeft"] = l.daysLeft;
        lease["cost"] = l.cost;
        lease["selected"] = l.selected;
        leases.append(lease);
    }
    save["leases"] = leases;

    Json::Value festivals;
    Json::Value schedule(Json::arrayValue);
    for (int f : gc.festivalSchedule) schedule.append(f);
    festivals["schedule"] = schedule;
    festivals["next"] = gc.nextFestival;
    save["festivals"] = festivals;

    Json::Value events;
    events["sinceLast"] = at - gc.lastRandomEvent;
    events["nextDelay"] = gc.nextRandomDelay;
    events["sinceStatus"] = at - gc.atmosphere.statusLast;
    events["statusShown"] = gc.atmosphere.statusShown;
    save["randomEvents"] = events;

    std::ostringstream random;
    random << randomGenerator();
    save["random"] = random.str();
    return save;
}

// ---------------------------------------------------------------- restore

bool check(const Json::Value& save, std::string& problem) {
    Saved saved;
    return read(save, saved, problem);
}

bool restore(GlobalGC& gc, Level& level, const Json::Value& save, std::string& problem) {
    Saved saved;
    if (!read(save, saved, problem)) return false;
    const double at = now();
    gc.purse.money = saved.money;
    gc.purse.clearDayTotals();
    gc.purse.pendingIncome = gc.purse.pendingExpense = 0;
    gc.daysPlayed = saved.daysPlayed;
    gc.clock.dayCounter_ = saved.weekday;
    gc.history = saved.history;
    gc.festivalSchedule = saved.festivalSchedule;
    gc.nextFestival = saved.nextFestival;
    gc.lastRandomEvent = at - saved.sinceRandomEvent;
    gc.nextRandomDelay = saved.nextRandomDelay;
    gc.atmosphere.statusLast = at - saved.sinceStatus;
    gc.atmosphere.statusShown = saved.statusShown;

    LeaseManager& leases = LeaseManager::instance();
    for (std::size_t t = 0; t < leases.leases.size(); ++t) leases.leases[t] = saved.leases[t];

    for (const SavedRecord& r : saved.records) {
        StationRecord* record = stationTable().find({level.name(), r.scene});
        if (!record) {
            console::line("Continue: the saved station ", r.scene, " is not in this game; left out");
            continue;
        }
        record->happiness = r.happiness;
        record->effects.assign(r.effects.begin(), r.effects.end());
        if (Scene* scene = level.sceneNamed(r.scene); scene && r.inPlay) scene->active = true;
        if (LocalGameController* agent = controllerOf(*record)) {
            agent->upgradeDay = r.upgradeDay;
            agent->getaiDay = r.getaiDay;
        }
        std::size_t i = 0;
        for (const EntityHandle& h : record->stations) {
            if (!alive(h) || !h.entity->has<StationBehaviour>() || i >= r.stations.size()) continue;
            StationBehaviour& s = h.entity->get<StationBehaviour>();
            const SavedStation& from = r.stations[i++];
            s.moneyPerCus_ = from.fare;
            s.trainCapacity_ = from.trainCapacity;
            for (int k = 0; k < 3; ++k) {
                s.timers[k].start = at + from.timers[k].offset;
                s.timers[k].length = from.timers[k].length;
                s.timers[k].idle = from.timers[k].idle;
            }
        }
    }

    // A shop its level file puts in a row stays where the save has the same
    // shop; where the save has none (the player sold it) the plot is to let.
    // What is no shop (the row's stairs, a plot to let) stays as it is.
    std::vector<bool> standing(saved.shops.size(), false);
    for (const SavedRecord& r : saved.records) {
        Scene* scene = level.sceneNamed(r.scene);
        const std::vector<Entity*> rows = scene ? rowsOf(*scene) : std::vector<Entity*>();
        for (std::size_t ri = 0; ri < rows.size(); ++ri) {
            BlockBehaviour& row = rows[ri]->get<BlockBehaviour>();
            for (int i = 0; i < row.plotCount(); ++i) {
                Entity* plot = row.plot(i);
                if (!plot || !plot->has<EconomyComponent>() || !shopType(plot->get<EconomyComponent>().shopid_))
                    continue;
                bool kept = false;
                for (std::size_t k = 0; k < saved.shops.size() && !kept; ++k) {
                    const SavedShop& s = saved.shops[k];
                    kept = s.scene == r.scene && std::size_t(s.row) == ri && s.slot == i &&
                           s.archetype == plot->info().archetypeName;
                    if (kept) standing[k] = true;
                }
                if (!kept) row.ReplacePlot(i, std::string(kEmptyPlot));
            }
        }
    }
    // The combo counters as saved, once every shop stands: each build counts
    // the neighbours already there, so the count of one built early is short.
    std::vector<std::pair<EntityHandle, int>> combos;
    for (std::size_t k = 0; k < saved.shops.size(); ++k) {
        const SavedShop& s = saved.shops[k];
        Scene* scene = level.sceneNamed(s.scene);
        const std::vector<Entity*> rows = scene ? rowsOf(*scene) : std::vector<Entity*>();
        Entity* row = std::size_t(s.row) < rows.size() ? rows[std::size_t(s.row)] : nullptr;
        Entity* shop = nullptr;
        if (row && standing[k])
            shop = row->get<BlockBehaviour>().plot(s.slot);
        else if (row)
            shop = buildShop(*row, s.slot, s.slot + s.size - 1, s.archetype, BuildKind::Restored);
        if (!shop) {
            console::line("Continue: the saved ", s.archetype, " at ", s.scene, " row ", s.row, " slot ", s.slot,
                          " cannot be built there; left out");
            continue;
        }
        EconomyComponent& e = shop->get<EconomyComponent>();
        e.closed = s.closed;
        e.leased = s.leased;
        e.takings = s.takings;
        combos.emplace_back(shop->info().handle, s.combos);
    }
    for (auto& [h, n] : combos)
        if (alive(h)) h.entity->get<EconomyComponent>().inCombo = uint8_t(n);

    std::istringstream random(saved.random);
    random >> randomGenerator();
    gc.beginDay(true);
    return true;
}

// ---------------------------------------------------------------- the file

std::string savePath() {
    const std::string folder = userfolders::data();
    return folder.empty() ? std::string() : folder + "/save.json";
}

namespace {
// The file moves aside under the first free name save.json.broken-<n>.
void putAside(const std::string& path, const std::string& why) {
    std::error_code error;
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".broken-" + std::to_string(n);
        if (std::filesystem::exists(aside, error)) continue;
        std::filesystem::rename(path, aside, error);
        if (error) break;
        console::line("Continue: ", path, " ", why, "; kept as ", aside, " and a new game is offered");
        return;
    }
    console::line("Continue: ", path, " ", why, " and cannot be moved aside (", error.message(),
                  "); it is left as it is");
}
}  // namespace

SaveFile readSave(const std::string& path) {
    SaveFile file;
    Json::Value document;
    int version = 0;
    switch (userfolders::readPlayerFile(path, kVersionKey, kVersion, document, version)) {
        case userfolders::PlayerFile::Missing:
            return file;
        case userfolders::PlayerFile::Unreadable:
            putAside(path, "cannot be read as a saved game");
            file.state = SaveState::Broken;
            return file;
        case userfolders::PlayerFile::Foreign:
            putAside(path, "is not a Tunnelrush saved game");
            file.state = SaveState::Broken;
            return file;
        case userfolders::PlayerFile::Newer:
            console::line("Continue: ", path, " is from a newer game (version ", version,
                          "); it is left as it is and cannot be continued here");
            file.state = SaveState::Newer;
            return file;
        case userfolders::PlayerFile::Readable:
            break;
    }
    std::string problem;
    if (!check(document, problem)) {
        putAside(path, "is damaged (" + problem + ")");
        file.state = SaveState::Broken;
        return file;
    }
    file.state = SaveState::Ready;
    file.document = std::move(document);
    return file;
}

bool writeSave(const std::string& path, const Json::Value& save) {
    if (path.empty()) return false;
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::string why;
    if (error || !files::replaceFile(path, json::write(save), &why)) {
        console::line("Save: ", path, " cannot be written (", error ? error.message() : why, "); the day is not saved");
        return false;
    }
    return true;
}

Json::Value& pendingContinue() {
    static Json::Value pending;
    return pending;
}

}  // namespace savegame
