#pragma once
// A station entity as the save, the --stats summary and the state digest
// write it: one list of its fields, each marked with the views that hold it
// (core/Reports.h). The save keeps what the player set and bought (the fare,
// the capacity) and its timers (under "timers", by kTimerNames); what the
// station's day makes again (riders, places taken, the train) is the
// reports' alone.

#include <array>
#include <string>

#include "core/FieldList.h"
#include "core/Reports.h"
#include "game/station/StationRecord.h"

class StationBehaviour;

// One of a station's spawn timers, as the time since it started (a
// continued game's clock starts again from nothing).
struct TimerState {
    double offset = 0.0, length = 0.0;
    bool idle = false;
    static constexpr auto kFields =
        fieldList(field("offset", &TimerState::offset, kSaved), field("length", &TimerState::length, kSaved),
                  field("idle", &TimerState::idle, kSaved));
};
inline constexpr const char* kTimerNames[] = {"passenger", "train", "vehicle"};

struct StationState {
    std::string name;
    int platformCount = 0, boarded = 0;
    std::string train;  // none, arriving, standing, departing or broken
    int fare = 0, trainCapacity = 0;
    std::array<TimerState, 3> timers{};
    static constexpr auto kFields = fieldList(
        field("name", &StationState::name, kInStats), field("platformCount", &StationState::platformCount, kInReports),
        field("boarded", &StationState::boarded, kInReports), field("train", &StationState::train, kInReports),
        fieldIn("fare", &StationState::fare, 1, kMaxCount, kSaved | kInReports),
        fieldIn("trainCapacity", &StationState::trainCapacity, 0, kMaxCount, kSaved | kInReports));
};

// What `station` is now, its timers as at the game time `at`.
StationState stationState(const StationBehaviour& station, double at);

// A station scene's record: the save keeps its scene and happiness (and,
// beside these, what the scene's controller holds); the day's counters are
// the reports' alone, made again by the passengers of a continued game.
struct RecordState {
    std::string level, scene;
    float happiness = 0.5f;
    int population = 0;
    unsigned stranded = 0;
    unsigned effectCount = 0;  // the save lists the effects themselves under "effects"
    unsigned navigationNodes = 0;
    int trainsToday = 0, ridersToday = 0, visitsToday = 0, vehicleRiders = 0;
    static constexpr auto kFields = fieldList(
        field("level", &RecordState::level, kInReports), field("scene", &RecordState::scene, kSaved | kInReports),
        field("happiness", &RecordState::happiness, kSaved | kInReports),
        field("population", &RecordState::population, kInReports),
        field("stranded", &RecordState::stranded, kInReports), field("effects", &RecordState::effectCount, kInReports),
        field("navigationNodes", &RecordState::navigationNodes, kInStats),
        field("trainsToday", &RecordState::trainsToday, kInStats),
        field("ridersToday", &RecordState::ridersToday, kInStats),
        field("visitsToday", &RecordState::visitsToday, kInStats),
        field("vehicleRiders", &RecordState::vehicleRiders, kInStats));
};

RecordState recordState(const StationKey& key, const StationRecord& record);
