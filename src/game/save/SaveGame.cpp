/*
 * Turns the running game into a JSON document and back, and keeps that document on disk. Both
 * directions go through the plain structure Saved: capture fills it from the controller, the
 * station table and the leases and hands it to write, while read checks a document into it for
 * both check and restore. Since restore changes the game only after read has accepted the whole
 * document, a refused save leaves the game as it was. The file half sorts what stands at a path
 * into a SaveState through stateOf, which readSave and writeSave share, so loading and saving
 * agree on which file can be continued.
 */
#include "game/save/SaveGame.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

#include "core/Console.h"
#include "core/Files.h"
#include "core/FrameTimer.h"
#include "core/JsonRead.h"
#include "core/PlayerNotices.h"
#include "core/Random.h"
#include "core/Service.h"
#include "core/UserFolders.h"
#include "ecs/EntityInfo.h"
#include "game/controller/ControllerState.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/BoughtEvents.h"
#include "game/incidents/LocalGameController.h"
#include "game/incidents/SceneControllerState.h"
#include "game/save/SavedRecords.h"
#include "game/shop/BlockBehaviour.h"
#include "game/shop/EconomyComponent.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopBuilding.h"
#include "game/shop/ShopState.h"
#include "game/shop/ShopTypes.h"
#include "game/basics/Line.h"
#include "game/station/StationBehaviour.h"
#include "level/Level.h"
#include "level/Levels.h"

namespace savegame {
namespace {
// A station's key is the level's name and then the scene's. The result is null when no level is
// current, when the record belongs to another level, or when the level finds no such scene, so
// callers must test it.
const Scene* sceneOf(const StationKey& key) {
    Level* level = Levels::instance().currentLevel;
    return level && level->name() == key.first ? level->sceneNamed(key.second) : nullptr;
}

std::string indexed(const std::string& list, Json::ArrayIndex i) { return list + "[" + std::to_string(i) + "]"; }

// A generator whose state is all zeros (but for the bits it never uses)
// draws nothing but zeros, and the draws that wait for another number wait
// for ever.
bool degenerate(const std::string& state) {
    // The text is 624 words followed by the position. Of the first word only the top bit feeds the
    // generator, so a text beginning 2147483647 (0x7fffffff) and then all zeros still counts as
    // degenerate. A text that ends too early gives false here; read has already refused such a
    // text before it asks.
    std::istringstream in(state);
    uint64_t word = 0;
    for (int i = 0; i < 624; ++i) {
        if (!(in >> word)) return false;
        if ((i == 0 ? word & 0x80000000u : word) != 0) return false;
    }
    return true;
}

// ---------------------------------------------------------------- the document and the records

// Each element of the list under `key` through `one`, which reads the
// element's object; each is named by its place, as "stations[2].effects[0]".
template <class One>
void readList(Reader& r, const char* key, One one) {
    // When the key holds no list, array has noted the problem and hands back an empty list, so the
    // loop is not entered.
    const Json::Value& list = r.array(key);
    for (Json::ArrayIndex i = 0; i < list.size() && r.ok(); ++i) {
        // The element's reader writes to the same problem text as its parent, so a failure deep
        // inside one element also ends the loops around it. At the top level, where the place is
        // empty, the name is "stations[2]"; inside that element it becomes
        // "stations[2].effects[0]".
        Reader element(list[i], r.where().empty() ? indexed(key, i) : r.where() + "." + indexed(key, i), r.problem());
        if (element.ok()) one(element);
    }
}

// On false, `out` may be partly filled and must not be used. The order matters: the top-level
// fields come first because the checks of stations and shops compare against out.daysPlayed.
bool read(const Json::Value& save, Saved& out, std::string& problem) {
    problem.clear();
    Reader top(save, "", problem);
    if (!top.ok()) return false;
    // Only the check counts here; the number itself is not kept.
    top.integer(kVersionKey, 1, kVersion);
    if (!readSaved(top, out)) return false;
    readList(top, "history", [&](Reader& d) {
        DayRecord day;
        day.day = d.integer("day", 1, kMaxDays);
        day.income = d.integer("income", 0, INT32_MAX);
        day.expense = d.integer("expense", 0, INT32_MAX);
        const Json::Value& happiness = d.object("happiness");
        // The object getter returns whatever stands under the key even after noting a problem, and
        // asking a list or a number for its member names is an error in jsoncpp, so the loop must
        // not be reached after a failure.
        if (!d.ok()) return;
        for (const std::string& scene : happiness.getMemberNames()) {
            const Json::Value& h = happiness[scene];
            if (!h.isNumeric() || h.isBool()) return d.fail("happiness." + scene, "is not a number");
            day.happiness.emplace_back(scene, h.asFloat());
        }
        out.history.push_back(std::move(day));
    });
    readList(top, "stations", [&](Reader& s) {
        SavedRecord record;
        if (!readSaved(s, record)) return;
        if (!isStationScene(record.scene)) return s.fail("scene", "names no station");
        // Days are counted from zero here and from one in the message. If a station opens at 5, a
        // save with daysPlayed 4 that has it in play is refused with "opens on day 6", and one
        // with daysPlayed 5 passes.
        const int opens = openingDay(record.scene);
        if (record.inPlay && out.daysPlayed < opens)
            return s.fail("inPlay", "is true for a station that opens on day " + std::to_string(opens + 1));
        readList(s, "effects", [&](Reader& e) {
            HappinessEffect effect;
            if (readSaved(e, effect, kEffectFields)) record.effects.push_back(effect);
        });
        readList(s, "stations", [&](Reader& b) {
            StationState station;
            if (!readSaved(b, station)) return;
            const Json::Value& timers = b.object("timers");
            // Timers are stored by name but held by index, so the order of kTimerNames decides
            // which timer each one becomes. Each needs its own reader so that a problem names the
            // full place, down to the timer.
            for (std::size_t k = 0; k < station.timers.size() && b.ok(); ++k) {
                Reader t(json::member(timers, kTimerNames[k]), b.where() + ".timers." + kTimerNames[k], b.problem());
                if (t.ok()) readSaved(t, station.timers[k]);
            }
            record.stations.push_back(station);
        });
        out.records.push_back(std::move(record));
    });
    readList(top, "shops", [&](Reader& s) {
        ShopState shop;
        if (!readSaved(s, shop)) return;
        if (!isStationScene(shop.scene)) return s.fail("scene", "names no station");
        const int opens = openingDay(shop.scene);
        // A shop needs an open station whatever the station's inPlay says, so this test stands
        // apart from the one above.
        if (out.daysPlayed < opens)
            return s.fail("scene", "names a station that opens on day " + std::to_string(opens + 1));
        out.shops.push_back(std::move(shop));
    });
    // The count must be exact, because restore takes one saved lease for each lease of the manager
    // by index and does not look at the length again.
    if (top.ok() && top.array("leases").size() != Json::ArrayIndex(kTypeRows))
        top.fail("leases", "does not hold " + std::to_string(kTypeRows) + " leases");
    readList(top, "leases", [&](Reader& l) {
        Lease lease;
        if (readSaved(l, lease, kLeaseFields)) out.leases.push_back(lease);
    });
    if (top.ok()) {
        Reader f(top.object("festivals"), "festivals", problem);
        if (f.ok()) {
            const Json::Value& schedule = f.array("schedule");
            // This failure also guards the loop below: a list of three would otherwise write past
            // the two places of the schedule.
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
        if (e.ok()) readSaved(e, out.randomEvents);
    }
    if (top.ok()) {
        // The text is tried on a throwaway generator first, so that an unreadable one is found now
        // and not when restore, with the game already changed, loads it into the real one.
        std::mt19937 probe;
        std::istringstream in(out.random);
        if (!(in >> probe)) top.fail("random", "is not the state of the random generator");
        if (top.ok() && degenerate(out.random)) top.fail("random", "is all zeros, which the generator never leaves");
    }
    return problem.empty();
}

// The document of `saved`, by the same tables that check it.
Json::Value write(const Saved& saved) {
    // Must stay in step with read: a list or key written here under another name or shape makes
    // the next check refuse the document, and then writeSave keeps nothing.
    Json::Value save(Json::objectValue);
    save[kVersionKey] = kVersion;
    writeSaved(saved, save);
    save["history"] = historyJson(saved.history);
    Json::Value records(Json::arrayValue);
    for (const SavedRecord& r : saved.records) {
        Json::Value record;
        writeSaved(r, record);
        Json::Value effects(Json::arrayValue);
        // append returns the new element itself, so the table fills it in place within the list.
        for (const HappinessEffect& e : r.effects) writeSaved(e, effects.append(Json::Value()), kEffectFields);
        record["effects"] = effects;
        Json::Value stations(Json::arrayValue);
        for (const StationState& s : r.stations) {
            Json::Value& station = stations.append(Json::Value());
            writeSaved(s, station);
            Json::Value timers(Json::objectValue);
            for (std::size_t k = 0; k < s.timers.size(); ++k) writeSaved(s.timers[k], timers[kTimerNames[k]]);
            station["timers"] = timers;
        }
        record["stations"] = stations;
        records.append(record);
    }
    save["stations"] = records;
    Json::Value shops(Json::arrayValue);
    for (const ShopState& s : saved.shops) writeSaved(s, shops.append(Json::Value()));
    save["shops"] = shops;
    Json::Value leases(Json::arrayValue);
    for (const Lease& l : saved.leases) writeSaved(l, leases.append(Json::Value()), kLeaseFields);
    save["leases"] = leases;
    Json::Value festivals;
    Json::Value schedule(Json::arrayValue);
    for (int f : saved.festivalSchedule) schedule.append(f);
    festivals["schedule"] = schedule;
    festivals["next"] = saved.nextFestival;
    save["festivals"] = festivals;
    writeSaved(saved.randomEvents, save["randomEvents"]);
    return save;
}

}  // namespace

// ---------------------------------------------------------------- capture

Json::Value capture(const GlobalGC& gc) {
    // Taken once, so that every offset in the document counts from the same moment.
    const double at = gameNow();
    Saved saved;
    // Saved extends ControllerState; the cast assigns only that part and leaves the lists to be
    // filled below. The records are filled the same way from RecordState and SceneControllerState.
    static_cast<ControllerState&>(saved) = controllerState(gc, at);
    saved.history = gc.history;
    for (auto& [key, record] : stationTable().records()) {
        // Scenes that are no stations must stay out: read refuses a record or a shop whose scene
        // names no station, and with it the whole save.
        if (!isStationScene(key.second)) continue;
        SavedRecord r;
        static_cast<RecordState&>(r) = recordState(key, record);
        // Worked out from the days played and not taken from the record, so it follows the opening
        // days whatever the scene is doing.
        r.unlocked = gc.daysPlayed >= openingDay(key.second);
        // A station the player has opened lives on, seen or not: its day runs
        // (and a festival can start in it) while the player looks elsewhere.
        const Scene* scene = sceneOf(key);
        r.inPlay = scene && scene->active;
        // Without a controller the record keeps the defaults of these fields.
        if (const LocalGameController* agent = controllerOf(record))
            static_cast<SceneControllerState&>(r) = sceneControllerState(*agent);
        // Happiness still owed to the station: what the day's last passengers
        // felt goes on counting into the next morning.
        r.effects.assign(record.effects.begin(), record.effects.end());
        // Stations carry no name of their own in the save; their order is what identifies them.
        // restore walks the same list with the same two tests, so a change to the filter here must
        // be made there too.
        for (const EntityHandle& h : record.stations) {
            if (!alive(h) || !h.entity->has<StationBehaviour>()) continue;
            r.stations.push_back(stationState(h.entity->get<StationBehaviour>(), at));
        }
        saved.records.push_back(std::move(r));

        // The shops by row and slot, so that the same game gives the same file.
        std::vector<ShopState> found;
        for (const auto& [type, h] : record.shops) {
            if (!alive(h) || !h.entity->has<EconomyComponent>()) continue;
            ShopState shop = shopState(*h.entity);
            // Without a row there is no place to put the shop back, since restore finds it by row
            // and slot.
            if (shop.row < 0) continue;
            shop.scene = key.second;
            found.push_back(std::move(shop));
        }
        // Row first, then slot: a shop at row 0, slot 5 comes before one at row 1, slot 2. The
        // sort is within one station; the stations follow the order of the table.
        std::sort(found.begin(), found.end(), [](const ShopState& a, const ShopState& b) {
            return std::pair(a.row, a.slot) < std::pair(b.row, b.slot);
        });
        for (ShopState& s : found) saved.shops.push_back(std::move(s));
    }
    const auto& leases = LeaseManager::instance().leases;
    saved.leases.assign(leases.begin(), leases.end());
    saved.festivalSchedule = gc.festivalSchedule;
    saved.nextFestival = gc.nextFestival;
    // Moments become time elapsed. With the clock at 500 and the last event at 470, 30 is stored;
    // if restore runs at 2 it sets the last event to -28, again 30 ago, so the next event comes
    // neither early nor late.
    saved.randomEvents = {at - gc.lastRandomEvent, gc.nextRandomDelay, at - gc.atmosphere.statusLast, gc.atmosphere.statusShown};
    // The stream operator writes the generator's whole state, so the draws after loading go on
    // from the very next number.
    std::ostringstream random;
    random << randomGenerator();
    saved.random = random.str();
    return write(saved);
}

// ---------------------------------------------------------------- restore

bool check(const Json::Value& save, std::string& problem) {
    Saved saved;
    return read(save, saved, problem);
}

bool restore(GlobalGC& gc, Level& level, const Json::Value& save, std::string& problem) {
    Saved saved;
    // The only way to fail. Everything after this line changes the game, and what does not fit the
    // level there is left out with a console line and not treated as an error.
    if (!read(save, saved, problem)) return false;
    const double at = gameNow();
    gc.purse.money = saved.money;
    // The save stands between two days, so the new morning starts with no totals and nothing
    // pending from whatever the level did while starting.
    gc.purse.clearDayTotals();
    gc.purse.pendingIncome = gc.purse.pendingExpense = 0;
    gc.daysPlayed = saved.daysPlayed;
    gc.clock.dayCounter_ = saved.weekday;
    gc.history = saved.history;
    gc.festivalSchedule = saved.festivalSchedule;
    gc.nextFestival = saved.nextFestival;
    gc.lastRandomEvent = at - saved.randomEvents.sinceLast;
    gc.nextRandomDelay = saved.randomEvents.nextDelay;
    gc.atmosphere.statusLast = at - saved.randomEvents.sinceStatus;
    gc.atmosphere.statusShown = saved.randomEvents.statusShown;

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
        // Scenes are only switched on here: a scene that is already active stays so even when the
        // save has it out of play.
        if (Scene* scene = level.sceneNamed(r.scene); scene && r.inPlay) scene->active = true;
        if (LocalGameController* agent = controllerOf(*record)) {
            agent->upgradeDay = r.upgradeDay;
            agent->getaiDay = r.getaiDay;
            if (r.stage) bought::restoreStage(*agent, r.stageTag);
        }
        // Counts only living stations that have the behaviour, as capture did, so a skipped handle
        // does not shift the rest. If the level has more stations than the save, the extra ones
        // keep their starting values.
        std::size_t i = 0;
        for (const EntityHandle& h : record->stations) {
            if (!alive(h) || !h.entity->has<StationBehaviour>() || i >= r.stations.size()) continue;
            StationBehaviour& s = h.entity->get<StationBehaviour>();
            const StationState& from = r.stations[i++];
            // The fare goes from 1 to twice the station's own, as its buttons allow.
            s.moneyPerCus_ = std::clamp(from.fare, 1, 2 * std::max(1, s.baseFare_));
            // With a base fare of 3 the range is 1 to 6, so a saved 9 becomes 6 and the player is
            // told. A base fare below 1 counts as 1, which keeps the upper bound at 2 and never
            // below the lower one, as clamp requires.
            if (s.moneyPerCus_ != from.fare) {
                playernotices::tellPlayer("The saved fare of " + s.stationName_ + " was out of range; it is now $" +
                                          std::to_string(s.moneyPerCus_) + ".");
                console::line("Continue: the saved fare ", from.fare, " of ", s.stationName_, " (", r.scene,
                              ") is beyond the 1 to ", 2 * std::max(1, s.baseFare_), " it may be; ", s.moneyPerCus_,
                              " is used");
            }
            s.trainCapacity_ = from.trainCapacity;
            // The panel shows what the station now asks and carries.
            s.showFare();
            s.showCapacity();
            // An offset is relative to the save: a timer that started 4 before it has -4, and at
            // clock 10 it gets the start 6.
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
    // First of two passes over the shops. This one clears the plots the save does not account for,
    // so that the second can build on them; `standing` runs parallel to saved.shops and marks
    // those that need no building.
    for (const SavedRecord& r : saved.records) {
        Scene* scene = level.sceneNamed(r.scene);
        const std::vector<Entity*> rows = scene ? shopRows(*scene) : std::vector<Entity*>();
        for (std::size_t ri = 0; ri < rows.size(); ++ri) {
            BlockBehaviour& row = rows[ri]->get<BlockBehaviour>();
            for (int i = 0; i < row.plotCount(); ++i) {
                Entity* plot = row.plot(i);
                if (!plot || !plot->has<EconomyComponent>() || !shopType(plot->get<EconomyComponent>().shopid_))
                    continue;
                bool kept = false;
                // Scene, row, slot and archetype must all agree. The same place with another
                // archetype is not kept: the old shop goes here and the saved one is built in the
                // second pass. The row number is the place in shopRows, so that order must be the
                // same at saving and loading.
                for (std::size_t k = 0; k < saved.shops.size() && !kept; ++k) {
                    const ShopState& s = saved.shops[k];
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
        const ShopState& s = saved.shops[k];
        Scene* scene = level.sceneNamed(s.scene);
        const std::vector<Entity*> rows = scene ? shopRows(*scene) : std::vector<Entity*>();
        // The saved row may lie beyond the rows this level has; the shop then ends up null and is
        // reported below instead of indexing past the end.
        Entity* row = std::size_t(s.row) < rows.size() ? rows[std::size_t(s.row)] : nullptr;
        Entity* shop = nullptr;
        // A shop already standing is taken as it is. Otherwise the last slot is included in the
        // range: slot 4 with size 3 covers 4 to 6.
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
        // A handle is kept and not the pointer, since more building follows before the count is
        // set; the loop below asks again whether the shop is alive.
        combos.emplace_back(shop->info().handle, s.combos);
    }
    for (auto& [h, n] : combos)
        if (alive(h)) h.entity->get<EconomyComponent>().inCombo = uint8_t(n);

    // Comes after the building, so that any number drawn up to here is forgotten, and before the
    // morning begins, so that its draws continue the saved sequence.
    std::istringstream random(saved.random);
    random >> randomGenerator();
    gc.day.beginContinued();
    return true;
}

// ---------------------------------------------------------------- the file

std::string savePath() {
    const std::string folder = userfolders::data();
    return folder.empty() ? std::string() : folder + "/save.json";
}

namespace {
constexpr int kAsideNames = 999;

// The file moves aside under the first free name <path>.<kind>-<n> (kind
// "broken" or "newer", which says why); the name taken, or none with the
// real reason in `failure`.
std::optional<std::string> putAside(const std::string& path, const char* kind, std::string& failure) {
    std::error_code error;
    for (int n = 1; n <= kAsideNames; ++n) {
        const std::string aside = path + "." + kind + "-" + std::to_string(n);
        // exists follows links and so reports a dangling one as missing; the second test catches
        // it, because renaming onto the link would replace it. If broken-1 and broken-2 are taken,
        // the file becomes broken-3.
        if (std::filesystem::exists(aside, error) || std::filesystem::is_symlink(aside, error)) continue;
        std::filesystem::rename(path, aside, error);
        if (!error) return aside;
        // A rename that fails ends the search: the next number is not tried.
        failure = error.message();
        return std::nullopt;
    }
    failure = "every name from " + path + "." + kind + "-1 to -" + std::to_string(kAsideNames) + " is taken";
    return std::nullopt;
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A damaged save goes aside; said on the console and to the player.
void putDamagedAside(const std::string& path, const std::string& why) {
    std::string failure;
    if (const auto aside = putAside(path, "broken", failure)) {
        console::line("Continue: ", path, " ", why, "; kept as ", *aside, " and a new game is offered");
        playernotices::tellPlayer("Your saved game was damaged and cannot be continued. It is kept as " +
                                  fileName(*aside) + ".");
        return;
    }
    console::line("Continue: ", path, " ", why, " and cannot be moved aside (", failure,
                  "); it is left as it is and no day is saved over it");
    playernotices::tellPlayer(
        "Your saved game was damaged and cannot be continued. It is left as it is, and no day will be saved "
        "over it.");
}

// What is at the save's place, read but left as it is.
SaveState stateOf(const std::string& path, Json::Value& document, std::string& problem) {
    // `document` may be used only when the result is Ready. For Denied, `problem` stays as the
    // file reader gave it; in the other cases it is worded to follow the path, as in "<path> is
    // damaged (...)".
    int version = 0;
    switch (userfolders::readPlayerFile(path, kVersionKey, kVersion, document, version, &problem)) {
        case userfolders::PlayerFile::Missing:
            return SaveState::None;
        case userfolders::PlayerFile::Denied:
            return SaveState::Denied;
        case userfolders::PlayerFile::Unreadable:
            problem = "cannot be read as a saved game";
            return SaveState::Broken;
        case userfolders::PlayerFile::Foreign:
            problem = "is not a Tunnelrush saved game";
            return SaveState::Broken;
        case userfolders::PlayerFile::Newer:
            problem = "is from a newer game (version " + std::to_string(version) + ")";
            return SaveState::Newer;
        case userfolders::PlayerFile::Readable:
            break;
    }
    std::string damage;
    // Readable says only that the file is a save of a known version; its values are still
    // unchecked at this point.
    if (!check(document, damage)) {
        problem = "is damaged (" + damage + ")";
        return SaveState::Broken;
    }
    return SaveState::Ready;
}

// The part of a system's message a player reads: after its last colon.
std::string plainReason(const std::string& why) {
    // For example "save.json: No space left on device" becomes "No space left on device". Both the
    // colon and the blank must be there; without them the whole text is returned.
    const std::string::size_type colon = why.rfind(": ");
    return colon == std::string::npos ? why : why.substr(colon + 2);
}

void notSaved(const std::string& console, const std::string& player) {
    console::line("Save: ", console);
    playernotices::tellPlayer(player);
}
}  // namespace

// Of all the states only Broken changes anything on disk. A newer file keeps its name until a day
// is saved, when writeSave moves it.
SaveFile readSave(const std::string& path) {
    SaveFile file;
    Json::Value document;
    std::string problem;
    file.state = stateOf(path, document, problem);
    switch (file.state) {
        case SaveState::None:
            break;
        case SaveState::Ready:
            file.document = std::move(document);
            break;
        case SaveState::Denied:
            console::line("Continue: ", path, " cannot be opened (", problem,
                          "); it is left as it is and no day is saved over it");
            playernotices::tellPlayer("Your saved game cannot be opened (" + problem +
                                      "). It is left as it is, and no day will be saved over it.");
            break;
        case SaveState::Newer:
            console::line("Continue: ", path, " ", problem, "; it is left as it is and cannot be continued here");
            playernotices::tellPlayer(
                "Your saved game comes from a newer Tunnelrush and cannot be continued here. It is kept: a new game "
                "saves beside it.");
            break;
        case SaveState::Broken:
            putDamagedAside(path, problem);
            break;
    }
    return file;
}

bool writeSave(const std::string& path, const Json::Value& save) {
    if (path.empty()) {
        // Every settled day would come through here again, so the notice is given once in a run;
        // the result is false each time.
        static bool said = false;
        if (!said)
            notSaved(
                "there is neither $XDG_DATA_HOME nor $HOME, so there is nowhere to keep a saved game; the game "
                "is not saved",
                "There is no home folder to keep a saved game in: this game is not saved.");
        said = true;
        return false;
    }
    // Never a file the game would not read back.
    std::string problem;
    // Checked before anything on disk is touched. A document that fails would replace a good save
    // now and be put aside as broken at the next start.
    if (!check(save, problem)) {
        notSaved("the day cannot be saved (" + problem + "); " + path + " is left as it is",
                 "The day could not be saved; your last save is kept.");
        return false;
    }
    // What stands there is replaced only when it is a save this game can
    // continue; anything else goes aside first, or nothing is written.
    Json::Value found;
    std::string why;
    // The file is judged anew at each save, since it may have changed since the menu read it. Its
    // contents are not used, only the state and the reason.
    const SaveState standing = stateOf(path, found, why);
    switch (standing) {
        case SaveState::None:
        case SaveState::Ready:
            break;
        case SaveState::Denied:
            notSaved(path + " cannot be opened (" + why + ") and is not written over; the day is not saved",
                     "The day could not be saved: your saved game cannot be opened (" + why + ").");
            return false;
        case SaveState::Newer:
        case SaveState::Broken: {
            const bool newer = standing == SaveState::Newer;
            std::string failure;
            const auto aside = putAside(path, newer ? "newer" : "broken", failure);
            // Going on after a failed move would overwrite the very file that was to be kept.
            if (!aside) {
                notSaved(path + " " + why + " and cannot be moved aside (" + failure + "); the day is not saved",
                         "The day could not be saved: the saved game there cannot be moved aside.");
                return false;
            }
            console::line("Save: ", path, " ", why, "; kept as ", *aside);
            playernotices::tellPlayer(
                std::string(newer ? "A saved game from a newer Tunnelrush" : "A damaged saved game") + " was kept as " +
                fileName(*aside) + ".");
            break;
        }
    }
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // A failed folder ends it before the file is tried, and the reason is then taken from `error`;
    // otherwise it comes from replaceFile. An existing folder is no error.
    if (error || !files::replaceFile(path, json::write(save), &why)) {
        const std::string reason = error ? error.message() : why;
        notSaved(path + " cannot be written (" + reason + "); the day is not saved",
                 "The day could not be saved (" + plainReason(reason) + "); your last save is kept.");
        return false;
    }
    return true;
}

// One value for the whole run, made at the first call and null until a caller assigns through the
// reference.
Json::Value& pendingContinue() {
    static Json::Value pending;
    return pending;
}

}  // namespace savegame
