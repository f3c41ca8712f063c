#pragma once
// The autoplay player (--bot STRATEGY): it plays the game level through the
// same mouse the player holds. Each decision looks at what the screen shows
// (the buttons on view, the purse, the clock, the station's counts and
// display, the shops on their plots, the lease panel's prices) and answers
// with a click on a button found by its action and data, or by its
// archetype's name, at the place it is drawn. The clicks are scripted input
// events, fed through the window's message pump exactly as an --input script
// is, so the bot can do nothing the player could not; --bot-script writes
// them out as such a script, which replays the game without the bot.
//
// Strategies:
//  - passive: never builds and never changes anything; it only sets the
//    game speed, looks at the first station and leads each day's end on;
//  - sensible: leases and builds the shop types that the passengers of the
//    peak hours like best, keeps the fare as configured, repairs what
//    breaks and buys train capacity while the platform strands passengers;
//  - greedy: the highest fare, as many leases and shops as the purse allows,
//    and no repair that costs.
//
// One line per day per station goes to --bot-log (CSV): the purse at the
// day's end, the day's income and expenses, happiness, the most stranded
// passengers seen in a peak hour, the trains, their riders and the shop
// visits of the day.

#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/Automation.h"
#include "ecs/Entity.h"

class Entity;

class Bot {
public:
    enum class Strategy { Passive, Sensible, Greedy };
    static bool parseStrategy(const std::string& name, Strategy& out);
    static const char* strategyName(Strategy s);

    Bot(Strategy strategy, const std::string& logPath, int days, std::string label);

    // Once a frame, before the frame's scripted events are fed: a decision
    // when the last click has had time to show, as events from this frame on.
    void step(int64_t frame, std::vector<ScriptedEvent>& events);
    // The day that ended but was not yet logged (a run stopped on the result card).
    void finish();
    // The days the bot has logged; with --bot-days the run stops after them.
    int daysLogged() const { return daysLogged_; }
    bool done() const { return days_ > 0 && daysLogged_ >= days_; }

private:
    struct DayTally {
        int day = 0;
        int money = 0;
        unsigned strandedAtPeak = 0;
        struct Station {
            float happiness = 0;
            int trains = 0, riders = 0, visits = 0, shops = 0, capacity = 0, fare = 0;
            unsigned strandedAtPeak = 0;
        };
        std::map<std::string, Station> stations;  // by scene
    };

    // Moves the pointer to (x, y) and clicks there, from `frame` on.
    void click(int64_t frame, float x, float y, std::vector<ScriptedEvent>& events);
    bool clickEntity(int64_t frame, Entity* e, std::vector<ScriptedEvent>& events);
    // One decision; false when there was nothing to do.
    bool decide(int64_t frame, std::vector<ScriptedEvent>& events);
    bool dayEndDecision(int64_t frame, std::vector<ScriptedEvent>& events);
    bool leaseDecision(int64_t frame, std::vector<ScriptedEvent>& events);
    bool stationDecision(int64_t frame, std::vector<ScriptedEvent>& events);
    bool buildDecision(int64_t frame, std::vector<ScriptedEvent>& events);
    bool stationPanelDecision(int64_t frame, std::vector<ScriptedEvent>& events);
    // The shop types the strategy would lease, best first.
    std::vector<int> wantedTypes() const;
    // The price a shop type's build tile shows: its prototype's cost.
    int shopPrice(int type) const;
    void watchDay();
    void logDay(const DayTally& tally, int income, int expense);

    Strategy strategy_;
    std::ofstream log_;
    int days_ = 0;
    std::string label_;
    int64_t busyUntil_ = 0;
    int daysLogged_ = 0;
    bool dayWasOver_ = false;
    DayTally today_;  // being watched
    DayTally ended_;  // the day that ended, waiting for the next one to log it
    bool endedPending_ = false;
    // The shop type being built: the tile was clicked and the shop waits on the cursor.
    int building_ = 0;
    int buildTries_ = 0;
    std::set<int> givenUp_;  // types that found no room today
    double lastCapacityBuy_ = -1e9;
    bool leasesChosen_ = false;
    // Each shop type's prototype, by type, found in the archetype table the
    // first time its price is asked and again only once it no longer lives.
    mutable std::vector<EntityHandle> shopPrototypes_;
};
