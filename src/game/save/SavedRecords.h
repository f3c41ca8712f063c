#pragma once
// What a saved game holds, record by record, each with one table of its
// fields: the key, the member, and what the reader accepts (the kind, and
// for a number its range). The save is written from these tables and
// checked by them, so a field cannot be written without being checked, nor
// checked by another name or range than the one it is written under.
//
// Reading is strict, unlike the lenient reading of the game's own data
// files: a save is checked whole before any of it is used, so every field
// must be there (but for those the table marks optional, which older saves
// lack), of its kind and in its range; the first that is not is named.

#include <json/json.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/JsonRead.h"
#include "game/controller/GlobalGC.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopTypes.h"
#include "game/station/StationRecord.h"

namespace savegame {

// Reads members of one object, remembering the first that is missing, of
// the wrong kind or out of range, so that a save is checked whole before
// anything of it is used.
class Reader {
public:
    Reader(const Json::Value& object, std::string where, std::string& problem);
    // A whole number from `low` to `high`.
    int integer(const char* key, int low, int high);
    double number(const char* key);
    // A number strictly between `low` and `high`.
    double numberBetween(const char* key, double low, double high);
    bool boolean(const char* key);
    std::string text(const char* key);
    const Json::Value& array(const char* key);
    const Json::Value& object(const char* key);
    bool has(const char* key) const;
    const std::string& where() const { return where_; }
    bool ok() const { return problem_.empty(); }
    std::string& problem() { return problem_; }
    void fail(const std::string& key, const std::string& what);

private:
    const Json::Value& object_;
    std::string where_;
    std::string& problem_;
    const Json::Value empty_{Json::arrayValue};
};

// How the table uses a field: checked and written (the rule), absent in
// saves written before the field was kept (then its member keeps its
// value), or written for whoever reads the file but never read back.
enum SavedUse : unsigned { kSaved = 0, kOptional = 1, kWriteOnly = 2 };

template <class R, class M>
struct SavedField {
    const char* key;
    M R::*member;
    double low, high;  // whole numbers: from low to high; other numbers: strictly between
    unsigned use;
};

inline constexpr double kAnyNumber = std::numeric_limits<double>::infinity();

template <class R, class M>
constexpr SavedField<R, M> savedField(const char* key, M R::*member, double low = -kAnyNumber, double high = kAnyNumber,
                                      unsigned use = kSaved) {
    static_assert(std::is_same_v<M, bool> || std::is_same_v<M, int> || std::is_same_v<M, unsigned> ||
                      std::is_same_v<M, float> || std::is_same_v<M, double> || std::is_same_v<M, std::string>,
                  "savedField: a kind the save does not keep");
    return {key, member, low, high, use};
}

// The purse as a whole number of dollars is what the panels show: a sum
// beyond a 32-bit whole number would show as its opposite.
inline constexpr double kPurseLimit = 2147483648.0;
inline constexpr int kMaxDays = 1 << 20;
inline constexpr int kMaxCount = 1 << 20;  // a fare, a capacity, a lease's days

// ---------------------------------------------------------------- the records

// One of a station's spawn timers, as the time since it started.
struct SavedTimer {
    double offset = 0.0, length = 0.0;
    bool idle = false;
    static constexpr auto kFields =
        std::make_tuple(savedField("offset", &SavedTimer::offset), savedField("length", &SavedTimer::length),
                        savedField("idle", &SavedTimer::idle));
};
inline constexpr const char* kTimerNames[] = {"passenger", "train", "vehicle"};

// A station entity of a station scene: what the player set (the fare) and
// bought (the capacity), and its timers (by kTimerNames, under "timers").
struct SavedStation {
    int fare = 0, trainCapacity = 0;
    std::array<SavedTimer, 3> timers{};
    static constexpr auto kFields =
        std::make_tuple(savedField("fare", &SavedStation::fare, 1, kMaxCount),
                        savedField("trainCapacity", &SavedStation::trainCapacity, 0, kMaxCount));
};

// A happiness effect still owed to a station.
inline constexpr auto kEffectFields =
    std::make_tuple(savedField("value", &HappinessEffect::value), savedField("permanent", &HappinessEffect::permanent),
                    savedField("eventTag", &HappinessEffect::eventTag, 0, INT32_MAX));

// A station scene's record and its incidents' controller; its station
// entities under "stations" and its effects under "effects".
struct SavedRecord {
    std::string scene;
    bool unlocked = false;  // for whoever reads the file: the game opens a station by the days played
    bool inPlay = false;
    float happiness = 0.5f;
    int upgradeDay = -1, getaiDay = 0;
    bool stage = false;     // the open-air stage the player paid for still stands
    unsigned stageTag = 0;  // the tag of its effect among `effects`
    std::vector<SavedStation> stations;
    std::vector<HappinessEffect> effects;
    static constexpr auto kFields = std::make_tuple(
        savedField("scene", &SavedRecord::scene), savedField("unlocked", &SavedRecord::unlocked, 0, 0, kWriteOnly),
        savedField("inPlay", &SavedRecord::inPlay), savedField("happiness", &SavedRecord::happiness),
        savedField("upgradeDay", &SavedRecord::upgradeDay, -1, 6), savedField("getaiDay", &SavedRecord::getaiDay, 0, 6),
        savedField("stage", &SavedRecord::stage, 0, 0, kOptional),
        savedField("stageTag", &SavedRecord::stageTag, 0, INT32_MAX, kOptional));
};

// A shop on its plots: the scene's row (its place among the scene's rows),
// its first plot and its width.
struct SavedShop {
    std::string scene, archetype;
    int row = 0, slot = 0, size = 1, type = 0;
    bool closed = false, leased = false;
    int combos = 0, takings = 0;
    static constexpr auto kFields = std::make_tuple(
        savedField("scene", &SavedShop::scene), savedField("row", &SavedShop::row, 0, 63),
        savedField("slot", &SavedShop::slot, 0, 63), savedField("size", &SavedShop::size, 1, kMaxShopSize),
        savedField("archetype", &SavedShop::archetype), savedField("type", &SavedShop::type, 0, 0, kWriteOnly),
        savedField("closed", &SavedShop::closed), savedField("leased", &SavedShop::leased),
        savedField("combos", &SavedShop::combos, 0, 255), savedField("takings", &SavedShop::takings, 0, INT32_MAX));
};

// A shop type's lease, by the type's place in the list.
inline constexpr auto kLeaseFields =
    std::make_tuple(savedField("daysLeft", &Lease::daysLeft, 0, kMaxCount),
                    savedField("cost", &Lease::cost, 0, INT32_MAX), savedField("selected", &Lease::selected));

// The random incidents' timing, under "randomEvents".
struct SavedRandomEvents {
    double sinceLast = 0.0, nextDelay = 0.0, sinceStatus = 0.0;
    bool statusShown = false;
    static constexpr auto kFields = std::make_tuple(savedField("sinceLast", &SavedRandomEvents::sinceLast),
                                                    savedField("nextDelay", &SavedRandomEvents::nextDelay),
                                                    savedField("sinceStatus", &SavedRandomEvents::sinceStatus),
                                                    savedField("statusShown", &SavedRandomEvents::statusShown));
};

// The whole save; its version under kVersionKey, its lists and the
// festivals ("schedule", "next") beside these fields.
struct Saved {
    float money = 0.0f;
    int daysPlayed = 0, weekday = 0;
    std::vector<DayRecord> history;
    std::vector<SavedRecord> records;
    std::vector<SavedShop> shops;
    std::vector<Lease> leases;
    std::array<int, 2> festivalSchedule{};
    int nextFestival = 0;
    SavedRandomEvents randomEvents;
    std::string random;
    static constexpr auto kFields =
        std::make_tuple(savedField("money", &Saved::money, -kPurseLimit, kPurseLimit),
                        savedField("daysPlayed", &Saved::daysPlayed, 0, kMaxDays),
                        savedField("weekday", &Saved::weekday, 0, 6), savedField("random", &Saved::random));
};

// ---------------------------------------------------------------- reading and writing by the tables

namespace saved_detail {
template <class R, class M>
void read(Reader& r, R& record, const SavedField<R, M>& f) {
    if ((f.use & kWriteOnly) || ((f.use & kOptional) && !r.has(f.key))) return;
    M& m = record.*f.member;
    if constexpr (std::is_same_v<M, bool>)
        m = r.boolean(f.key);
    else if constexpr (std::is_same_v<M, int>)
        m = r.integer(f.key, int(f.low), int(f.high));
    else if constexpr (std::is_same_v<M, unsigned>)
        m = unsigned(r.integer(f.key, int(f.low), int(f.high)));
    else if constexpr (std::is_same_v<M, std::string>)
        m = r.text(f.key);
    else if (f.low == -kAnyNumber && f.high == kAnyNumber)
        m = M(r.number(f.key));
    else
        m = M(r.numberBetween(f.key, f.low, f.high));
}

template <class R, class M>
void write(const R& record, Json::Value& object, const SavedField<R, M>& f) {
    const M& m = record.*f.member;
    if constexpr (std::is_same_v<M, float>)
        object[f.key] = json::floatValue(m);
    else if constexpr (std::is_same_v<M, unsigned>)
        object[f.key] = Json::UInt(m);
    else
        object[f.key] = m;
}
}  // namespace saved_detail

// Every field of `fields` from the object `r` reads; false once `r` has failed.
template <class R, class Fields>
bool readFields(Reader& r, R& record, const Fields& fields) {
    std::apply([&](const auto&... f) { ((r.ok() ? saved_detail::read(r, record, f) : void()), ...); }, fields);
    return r.ok();
}
template <class R>
bool readFields(Reader& r, R& record) {
    return readFields(r, record, R::kFields);
}

// Every field of `fields` into the object `object`.
template <class R, class Fields>
void writeFields(const R& record, Json::Value& object, const Fields& fields) {
    std::apply([&](const auto&... f) { (saved_detail::write(record, object, f), ...); }, fields);
}
template <class R>
void writeFields(const R& record, Json::Value& object) {
    writeFields(record, object, R::kFields);
}

}  // namespace savegame
