#pragma once
// The one game controller of the run: the purse, the day clock, the history,
// the current station, the festival and bought-event flags, the music and
// status lines (Atmosphere), the panels of the day's end and the day's
// conductor (DayConductor), which alone leads from midnight to the next
// morning. The game level "L1" drives it through its hooks (TheGame.h):
// its initialisation starts a game, its per-frame hook runs the
// controller's update, leaving it forgets the stations.
//
// The stations, passengers, trains, shops and events keep their own state;
// where the controller's day must reach into them it calls the station
// hooks below, which their wiring sets. A hook that is not set does nothing.

#include <json/json.h>

#include <array>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ecs/Entity.h"
#include "game/controller/Atmosphere.h"
#include "game/basics/DayClock.h"
#include "game/controller/DayConductor.h"
#include "game/basics/Economy.h"
#include "game/news/EventLog.h"
#include "game/basics/IncidentKind.h"
#include "game/station/StationRecord.h"

class Level;

// What the controller's day asks of the stations, set by the station wiring.
struct StationDayHooks {
    // The per-frame upkeep of one record (navigation, happiness effects),
    // with the frame's real time step.
    std::function<void(StationRecord&, double)> upkeep;
    // stationName_ of a station entity (a StationBehaviour).
    std::function<std::string(Entity&)> stationName;
    // Midnight, for each record: the stations' displays close, the station
    // factors go back, the shops end their day.
    std::function<void(StationRecord&)> endOfDay;
    // The next day, for each record, before its counts are zeroed: the trains
    // go (a broken-down one with its smoke and repair button) and trains are
    // allowed again; the passengers go, and every count they held with them:
    // the shops' users, the waiting vehicle's reservations, the platform and
    // boarded counts; the displays answer the cursor again.
    std::function<void(StationRecord&)> newDay;
    // Shop colliders on again and the normal scenery, at the next day.
    std::function<void(StationRecord&)> restoreScenery;
};

// One day of the game as it ended: the day's takings and spending and each
// open station's happiness at midnight, by scene.
struct DayRecord {
    int day = 0;  // 1 for the first day of the game
    int income = 0;
    int expense = 0;
    std::vector<std::pair<std::string, float>> happiness;
};
// The days as JSON, as the save keeps them and the report shows them:
// [{"day", "income", "expense", "happiness": {scene: h}}], each float in its
// shortest exact text.
Json::Value historyJson(const std::vector<DayRecord>& days);

class GlobalGC {
public:
    static constexpr int kFestivals = 5;
    static constexpr int kBoughtEvents = incidentkinds::kBought;

    static GlobalGC& instance();

    // ---- the day's state
    Purse purse;
    DayClock clock;
    std::array<bool, kBoughtEvents> boughtEventFree{true, true, true,
                                                    true};  // pasar malam, superstar, panic button, getai
    std::array<bool, kFestivals> festivalFree{true, true, true, true, true};
    std::array<int, 2> festivalSchedule{0, 0};
    int nextFestival = 0;  // which entry of the schedule comes next
    float globalHappinessRate = 0.0f;
    int daysPlayed = 0;
    std::vector<DayRecord> history;  // every day played this game, oldest first

    // ---- the station on view
    EntityHandle currentStation;  // the first station of the scene on view, or none
    StationKey currentKey;        // the scene on view, when it has stations

    // ---- the day's news
    EventLog eventLog;

    // ---- the music, the crowd and the status lines
    Atmosphere atmosphere;

    // ---- entities of the interface scene
    EntityHandle fade;       // "FadeOut"
    EntityHandle winScreen;  // "WinScreen"
    EntityHandle hourHand, minuteHand;
    EntityHandle endDayCutScene;
    EntityHandle leasePanel;     // the day's lease panel while it is up
    EntityHandle stationUnlock;  // the station-unlock cut scene while it shows

    // ---- the course of the day's end
    DayConductor day;

    // ---- random events
    double lastRandomEvent = 0.0;
    double nextRandomDelay = 10.0;

    // ---- the bought events' stalls (the night market's), in whatever
    // station scene they stand; they go at midnight or when the tutorial ends.
    std::vector<EntityHandle> boughtStalls;
    // Every stall still standing is queued for destruction; the list empties.
    void clearBoughtStalls();

    StationDayHooks stationHooks;

    // What every game (new, continued or the tutorial) starts from, before
    // its level's entities are found: a fresh purse, every festival and
    // bought event free, no festival's happiness, the day not ended and
    // nothing in the news.
    void newGame();
    // The game level's hooks.
    void StartGame(Level& level);
    void UpdateController(Level& level);
    void onUnload(Level& level);
    // Leaving the game level: what it kept per game goes back to its start.
    void onFree(Level& level);

    void SetCurrentStation(const std::string& levelName, const std::string& sceneName);
    // The record of the scene on view, or null.
    StationRecord* currentRecord();
    bool hasCurrentStation() { return alive(currentStation); }
    std::string currentStationName();

    // The day clock's operations.
    void StartDay();
    void NextWeekday(bool advance);
    void TickClock();
    // Called once each ended day is settled, just before the next begins
    // (the game's save).
    std::function<void()> daySettled;
    // Called once each morning has begun (the reports' digest of the day's start).
    std::function<void()> dayBegun;

    bool festivalRunning() const;
    // Whether the incident or bought event of `kind` runs at the station
    // scene `scene` (its kind is taken and not yet free again).
    bool eventRuns(int kind, const std::string& scene);

private:
    friend class DayConductor;
    GlobalGC() = default;
    // The day's end and the next morning, in the order the day's conductor
    // (DayConductor) calls them and only from there (the compiler holds to it): the day closes (the
    // overlay, the festivals, the incidents end), joins the history and is
    // counted; in the morning the stations empty and the day's totals go,
    // the save is made (daySettled), and the next day begins.
    void closeDay();
    void recordDay();
    void endDay();
    void settleDay();
    // The morning after a settled day: the scenes' agents, the festival of
    // the day, the scenery, the clock at 05:59 and the signboards. A
    // continued game starts here, with every signboard of the days played.
    void beginDay(bool continued);
    void hourlyStep();
    // The signboards between the stations on the days they open.
    void unlockStations(bool upToToday);
    // A whole picture about to be shown is read off the main thread.
    static void readPictureAhead(std::string_view picture);
    void setHands();
    void showTime();
    Level* gameLevel();
};
