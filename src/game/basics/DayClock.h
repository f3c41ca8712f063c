#pragma once
// The day clock: a game day runs from 05:59 to midnight, one game hour being
// oneHourGameTime_ seconds of game time, with a table of what each hour
// brings (how many passengers, trains and vehicles, which kinds of
// passenger, whether it is a peak hour). Read from
// Data/GlobalGC/GlobalGC.json; the pure steps live here, the controller
// (GlobalGC) applies them to the clock face, the music and the day's end.

#include <json/json.h>

#include <array>
#include <string>

struct HourRecord {
    bool peak_ = false;
    float HumanMod_ = 0.0f;  // 0: no passengers come this hour
    float TrainMod_ = 1.0f;
    float VehicleMod_ = 1.0f;
    int SBSpawnMod_ = 0, SGSpawnMod_ = 0, CJSpawnMod_ = 0, GSSpawnMod_ = 0, BMSpawnMod_ = 0, LDSpawnMod_ = 0;

    bool operator==(const HourRecord&) const = default;
};

enum class MusicPeriod { None, Morning, Afternoon, Night };

struct DayClock {
    static constexpr int kHours = 24;
    static constexpr const char* kPath = "Data/GlobalGC/GlobalGC.json";

    int hours_ = 0;    // 0 .. 24 (24 only within the midnight step)
    int minutes_ = 0;  // 0 .. 59
    int tempMin_ = 0;  // the minute the clock shows: 0, 15, 30, 45
    double oneHourGameTime_ = 10.0;
    int dayCounter_ = 0;  // week day, 0 Monday .. 6 Sunday
    bool dayEnd_ = false;
    std::array<HourRecord, kHours> hoursArr_{};

    double secondsPerMinute = 10.0 / 60.0;
    double lastTick = 0.0;
    float daylight = 0.0f;  // 0 night .. 1 day
    bool morning = false, afternoon = false, night = false;

    // The record of the current hour; hour 24 (midnight) reads as hour 0.
    const HourRecord& hour() const { return hoursArr_[std::size_t(hours_ % kHours)]; }
    bool peak() const { return hour().peak_; }
};

// Reads the clock's keys from a parsed document into `clock`, each only when
// present and of its kind. What is wrong (missing hours, wrong types, rows
// out of range) is described in `problems`, empty when nothing is.
void readClock(const Json::Value& document, DayClock& clock, std::string& problems);
// Reads the file; a file that does not parse keeps every default. Anything
// wrong gives one console line naming the file.
void loadClock(const std::string& path, DayClock& clock);

// The period of an hour: 5 .. 10 morning, 11 .. 16 afternoon, else night.
MusicPeriod periodOf(int hour);
// "Monday" .. "Sunday" for 0 .. 6.
const char* weekdayName(int day);
// "HH:MM" of the hour and the shown minute.
std::string clockText(int hours, int shownMinute);

// The minute step at game time `now`: whether a minute passed, and whether
// the hour changed with it.
struct MinuteStep {
    bool stepped = false;
    bool newHour = false;
};
MinuteStep stepMinute(DayClock& clock, double now);
// Daylight over `dt` seconds of scaled frame time: dawn over hours 1 .. 8,
// dusk after hour 17.
void stepDaylight(DayClock& clock, double dt);
// Sets the period flags for the current hour; true when the period changed.
bool updatePeriod(DayClock& clock);
MusicPeriod currentPeriod(const DayClock& clock);

// The hands' angles (radians, clockwise is negative) for a time.
float hourHandAngle(int hours, int minutes);
float minuteHandAngle(int minutes);
inline constexpr float kMinuteHandStep = -0.10471977f;
inline constexpr float kHourHandStep = -0.008726647f;
