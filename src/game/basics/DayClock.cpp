/*
 * Fills a DayClock from a JSON document and then moves it through the day. Reading checks values
 * one by one, so a bad entry costs only itself, and the complaints gather in one string that
 * loadClock prints as a single line. The stepping functions keep no state of their own: stepMinute
 * moves hours_ and minutes_ in the clock it is given, while stepDaylight and updatePeriod derive
 * light and period from the hour they find there, so they follow a new hour only once stepMinute
 * has run.
 */
#include "game/basics/DayClock.h"

#include <cstdio>

#include "core/Console.h"
#include "core/JsonRead.h"

namespace {
// The separator goes in only when something is already there, so an empty string keeps meaning
// "nothing wrong", which loadClock relies on.
void note(std::string& problems, const std::string& what) {
    if (!problems.empty()) problems += "; ";
    problems += what;
}

// Six weights at this limit add up to 6,000,000, far inside a 32-bit int.
constexpr float kMaxHourFactor = 100.0f;
constexpr int32_t kMaxSpawnWeight = 1000000;

// A key that is present but of the wrong kind is a mistake worth naming; an
// absent one is not (the defaults stand for it).
template <class Reader>
void take(const Json::Value& object, const char* key, const char* kind, std::string& problems, Reader read) {
    if (!object.isMember(key)) return;
    if (!read()) note(problems, std::string("\"") + key + "\" is not " + kind);
}

// Fills one hour in place. A bad field is noted and skipped while the row's other fields are still
// taken.
void readHour(const Json::Value& row, HourRecord& hour, const std::string& name, std::string& problems) {
    if (!row.isObject()) {
        note(problems, "hour \"" + name + "\" is not an object");
        return;
    }
    auto wrong = [&](const char* key, const std::string& kind) {
        note(problems, "hour \"" + name + "\": \"" + key + "\" is not " + kind + "; its default stands");
    };
    if (row.isMember("peak_") && !json::readBool(row, "peak_", hour.peak_)) wrong("peak_", "a boolean");
    // A rate a hundred times the usual is already a flood; beyond that the
    // spawn timers would run every frame.
    const std::pair<const char*, float*> mods[] = {
        {"HumanMod_", &hour.HumanMod_}, {"TrainMod_", &hour.TrainMod_}, {"VehicleMod_", &hour.VehicleMod_}};
    for (auto [key, field] : mods) {
        if (!row.isMember(key)) continue;
        // Read into a copy, so the field changes only after the range check. The negated form of
        // the test also turns away NaN, which fails both comparisons.
        float v = *field;
        if (!json::readFloat(row, key, v) || !(v >= 0.0f && v <= kMaxHourFactor))
            wrong(key, "a number from 0 to " + std::to_string(int(kMaxHourFactor)));
        else
            *field = v;
    }
    const std::pair<const char*, int*> weights[] = {
        {"SBSpawnMod_", &hour.SBSpawnMod_}, {"SGSpawnMod_", &hour.SGSpawnMod_}, {"CJSpawnMod_", &hour.CJSpawnMod_},
        {"GSSpawnMod_", &hour.GSSpawnMod_}, {"BMSpawnMod_", &hour.BMSpawnMod_}, {"LDSpawnMod_", &hour.LDSpawnMod_}};
    for (auto [key, field] : weights) {
        if (!row.isMember(key)) continue;
        int32_t v = *field;
        // A negative weight would make the draw of a passenger's kind
        // meaningless, and six huge ones would overflow their sum.
        if (!json::readInt32(row, key, v) || v < 0 || v > kMaxSpawnWeight)
            wrong(key, "a whole number from 0 to " + std::to_string(kMaxSpawnWeight));
        else
            *field = v;
    }
}
}  // namespace

void readClock(const Json::Value& document, DayClock& clock, std::string& problems) {
    if (!document.isObject()) {
        note(problems, "the file holds no object");
        return;
    }
    // Both ends are allowed. A wrong type and a value out of range get different messages, and
    // either way the field keeps what it had.
    auto readBounded = [&](const char* key, int& field, int lo, int hi) {
        if (!document.isMember(key)) return;
        int32_t v = field;
        if (!json::readInt32(document, key, v))
            note(problems, std::string("\"") + key + "\" is not a whole number");
        else if (v < lo || v > hi)
            note(problems, std::string("\"") + key + "\" is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        else
            field = v;
    };
    // Hour 24 is refused here: only stepMinute may bring the clock to it.
    readBounded("hours_", clock.hours_, 0, 23);
    readBounded("minutes_", clock.minutes_, 0, 59);
    readBounded("tempMin_", clock.tempMin_, 0, 59);
    readBounded("dayCounter_", clock.dayCounter_, 0, 6);
    if (document.isMember("oneHourGameTime_")) {
        double v = clock.oneHourGameTime_;
        // stepDaylight divides by this value, so zero, negatives and NaN must not get in.
        if (!json::readDouble(document, "oneHourGameTime_", v))
            note(problems, "\"oneHourGameTime_\" is not a number");
        else if (!(v > 0.0))
            note(problems, "\"oneHourGameTime_\" is not above 0");
        else
            clock.oneHourGameTime_ = v;
    }
    take(document, "dayEnd_", "a boolean", problems,
         [&] { return json::readBool(document, "dayEnd_", clock.dayEnd_); });

    const Json::Value& table = json::member(document, "hoursArr_");
    if (table.isNull()) {
        note(problems, "no \"hoursArr_\": no passengers come at any hour");
        return;
    }
    if (!table.isObject()) {
        note(problems, "\"hoursArr_\" is not an object");
        return;
    }
    int missing = 0;
    // Hours are looked up without a leading zero: "7" is found, "07" is not.
    for (int i = 0; i < DayClock::kHours; ++i) {
        const std::string name = std::to_string(i);
        if (!table.isMember(name)) {
            ++missing;
            continue;
        }
        readHour(table[name], clock.hoursArr_[std::size_t(i)], name, problems);
    }
    if (missing) note(problems, "\"hoursArr_\" lacks " + std::to_string(missing) + " of the hours 0..23");
    // Members that matched no hour. With "07" in place of "7" and the other 23 right, missing is 1
    // and extra is 24 - 23 = 1, so both messages appear.
    const int extra = int(table.size()) - (DayClock::kHours - missing);
    if (extra > 0)
        note(problems, "\"hoursArr_\" has " + std::to_string(extra) + " members beyond the hours 0..23, ignored");
}

void loadClock(const std::string& path, DayClock& clock) {
    Json::Value document;
    files::ReadError why;
    // A failed parse returns before the clock is touched; problems found later still leave the
    // good values in place.
    if (!json::parseFile(path, document, json::ParseReport::ParseOnly, &why)) {
        console::line(path, ": ", json::notReadReason(why),
                      "; day clock not read; the defaults stand (no passengers at any hour)");
        return;
    }
    std::string problems;
    readClock(document, clock, problems);
    if (!problems.empty()) console::line(path, ": ", problems);
}

// Hour 24 falls through to Night, as hour 0 does, so midnight itself brings no change of period.
MusicPeriod periodOf(int hour) {
    if (hour >= 5 && hour <= 10) return MusicPeriod::Morning;
    if (hour >= 11 && hour <= 16) return MusicPeriod::Afternoon;
    return MusicPeriod::Night;
}

const char* weekdayName(int day) {
    static const char* const names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    return day >= 0 && day < 7 ? names[day] : "";
}

std::string clockText(int hours, int shownMinute) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hours, shownMinute);
    return text;
}

// Moves at most one minute per call, however long the gap, since lastTick jumps to now and
// leftover time is not carried over.
MinuteStep stepMinute(DayClock& clock, double now) {
    MinuteStep step;
    if (!(clock.secondsPerMinute < now - clock.lastTick)) return step;
    step.stepped = true;
    ++clock.minutes_;
    // 23:59 becomes 24:00. The hour is not wrapped here, so the caller has to deal with hour 24
    // before stepping on.
    if (clock.minutes_ > 59) {
        ++clock.hours_;
        clock.minutes_ = 0;
        step.newHour = true;
    }
    // Between quarters the old value stays: at 07:44 it is still 30. A new hour sets it to 0.
    if (clock.minutes_ % 15 == 0) clock.tempMin_ = clock.minutes_;
    clock.lastTick = now;
    return step;
}

// Full light takes three game hours to build and two to fade: 30 s and 20 s at the default 10 s an
// hour. Hours 0 and 9 to 17 leave the light as it is.
void stepDaylight(DayClock& clock, double dt) {
    const int h = clock.hours_;
    if (h == 0) return;
    if (h >= 1 && h <= 8) {
        clock.daylight += float(dt / (3.0 * clock.oneHourGameTime_));
        if (clock.daylight > 1.0f) clock.daylight = 1.0f;
    } else if (h > 17) {
        clock.daylight -= float(dt / (2.0 * clock.oneHourGameTime_));
        if (clock.daylight < 0.0f) clock.daylight = 0.0f;
    }
}

MusicPeriod currentPeriod(const DayClock& clock) {
    if (clock.morning) return MusicPeriod::Morning;
    if (clock.afternoon) return MusicPeriod::Afternoon;
    if (clock.night) return MusicPeriod::Night;
    return MusicPeriod::None;
}

// A clock with no flag set reads as None, which periodOf never returns, so the first call on a
// fresh clock reports a change. Afterwards exactly one flag is set.
bool updatePeriod(DayClock& clock) {
    const MusicPeriod p = periodOf(clock.hours_);
    if (p == currentPeriod(clock)) return false;
    clock.morning = p == MusicPeriod::Morning;
    clock.afternoon = p == MusicPeriod::Afternoon;
    clock.night = p == MusicPeriod::Night;
    return true;
}

float hourHandAngle(int hours, int minutes) { return float(-(hours * 30.0 + minutes * 0.5) / 180.0 * 3.141593); }
float minuteHandAngle(int minutes) { return float(-(minutes * 6.0) / 180.0 * 3.141593); }
