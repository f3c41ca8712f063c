#pragma once
// What a saved game holds, record by record, each with one list of its
// fields (core/FieldList.h): the key, the member, and what the reader
// accepts (the kind, and for a number its range). The save is written from
// these lists and checked by them, so a field cannot be written without being checked, nor
// checked by another name or range than the one it is written under.
//
// Reading is strict, unlike the lenient reading of the game's own data
// files: a save is checked whole before any of it is used, so every field
// must be there (but for those the table marks optional, which older saves
// lack), of its kind and in its range; the first that is not is named.

#include <json/json.h>

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/FieldList.h"
#include "core/JsonRead.h"
#include "core/Reports.h"
#include "game/controller/ControllerState.h"
#include "game/controller/GlobalGC.h"
#include "game/incidents/SceneControllerState.h"
#include "game/shop/Leases.h"
#include "game/shop/ShopState.h"
#include "game/shop/ShopTypes.h"
#include "game/station/StationRecord.h"
#include "game/station/StationState.h"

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

// ---------------------------------------------------------------- the records

// A happiness effect still owed to a station.
inline constexpr auto kEffectFields =
    fieldList(field("value", &HappinessEffect::value, kSaved), field("permanent", &HappinessEffect::permanent, kSaved),
              fieldIn("eventTag", &HappinessEffect::eventTag, 0, INT32_MAX, kSaved));

// A station scene's record (its scene and happiness, by RecordState's
// list) and its incidents' controller (by SceneControllerState's); its
// station entities under "stations" and its effects under "effects".
struct SavedRecord : RecordState, SceneControllerState {
    bool unlocked = false;  // for whoever reads the file: the game opens a station by the days played
    bool inPlay = false;
    std::vector<StationState> stations;
    std::vector<HappinessEffect> effects;
    static constexpr auto kFields = std::tuple_cat(RecordState::kFields, SceneControllerState::kFields,
                                                   fieldList(field("unlocked", &SavedRecord::unlocked, kSavedWriteOnly),
                                                             field("inPlay", &SavedRecord::inPlay, kSaved)));
};

// The random incidents' timing, under "randomEvents".
struct SavedRandomEvents {
    double sinceLast = 0.0, nextDelay = 0.0, sinceStatus = 0.0;
    bool statusShown = false;
    static constexpr auto kFields = fieldList(field("sinceLast", &SavedRandomEvents::sinceLast, kSaved),
                                              field("nextDelay", &SavedRandomEvents::nextDelay, kSaved),
                                              field("sinceStatus", &SavedRandomEvents::sinceStatus, kSaved),
                                              field("statusShown", &SavedRandomEvents::statusShown, kSaved));
};

// The whole save: the controller's figures (by ControllerState's list) and
// the generator's state; its version under kVersionKey, its lists and the
// festivals ("schedule", "next") beside these fields.
struct Saved : ControllerState {
    std::vector<DayRecord> history;
    std::vector<SavedRecord> records;
    std::vector<ShopState> shops;
    std::vector<Lease> leases;
    std::array<int, 2> festivalSchedule{};
    int nextFestival = 0;
    SavedRandomEvents randomEvents;
    std::string random;
    static constexpr auto kFields =
        std::tuple_cat(ControllerState::kFields, fieldList(field("random", &Saved::random, kSaved)));
};

// ---------------------------------------------------------------- reading and writing by the tables

namespace saved_detail {
template <class R, class T, class M, class S>
void read(Reader& r, R& record, const Field<T, M, S>& f) {
    if (!(f.use & kInSave) || !(f.use & kRead) || ((f.use & kOptional) && !r.has(f.key))) return;
    static_assert(std::is_same_v<S, bool> || std::is_same_v<S, int32_t> || std::is_same_v<S, uint32_t> ||
                      std::is_same_v<S, float> || std::is_same_v<S, double> || std::is_same_v<S, std::string>,
                  "a saved field of a kind the save does not keep");
    M& m = record.*f.member;
    if constexpr (std::is_same_v<S, bool>)
        m = M(r.boolean(f.key));
    else if constexpr (std::is_same_v<S, int32_t>)
        m = M(r.integer(f.key, int(f.low), int(f.high)));
    else if constexpr (std::is_same_v<S, uint32_t>)
        m = M(unsigned(r.integer(f.key, int(f.low), int(f.high))));
    else if constexpr (std::is_same_v<S, std::string>)
        m = r.text(f.key);
    else if (f.low == -kAnyNumber && f.high == kAnyNumber)
        m = M(r.number(f.key));
    else
        m = M(r.numberBetween(f.key, f.low, f.high));
}
}  // namespace saved_detail

// Every saved field of `fields` from the object `r` reads; false once `r` has failed.
template <class R, class Fields>
bool readSaved(Reader& r, R& record, const Fields& fields) {
    std::apply([&](const auto&... f) { ((r.ok() ? saved_detail::read(r, record, f) : void()), ...); }, fields);
    return r.ok();
}
template <class R>
bool readSaved(Reader& r, R& record) {
    return readSaved(r, record, R::kFields);
}

// Every saved field of `fields` into the object `object`.
template <class R, class Fields>
void writeSaved(const R& record, Json::Value& object, const Fields& fields) {
    writeFieldsIn(record, object, fields, kInSave);
}
template <class R>
void writeSaved(const R& record, Json::Value& object) {
    writeSaved(record, object, R::kFields);
}

}  // namespace savegame
