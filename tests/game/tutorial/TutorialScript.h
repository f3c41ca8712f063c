#pragma once
// The tutorial played through by its clicks: where its elements stand and
// the frames at which a player following the guide clicks them.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/GameRun.h"

namespace tutorialscript {
// Where the tutorial's elements stand (game coordinates), from its scene
// files: where the stray clicks land, and the places only a position names
// (the plots). The build menu's tiles are clicked where they stand too: the
// run that clicks everything else at each step tells the guide's tile from
// the others on the menu by its place.
struct Point {
    float x, y;
};
constexpr Point kBubble{-28, -17.5f};
constexpr Point kStation{0, 24};
constexpr Point kLeaseTick{60.5f, -17.8f};
constexpr Point kBuildButton{48, -37.2f};
constexpr Point kInfoButton{55.5f, -37.2f};
constexpr Point kVendingTile{36, -24.3f};  // on the build menu
constexpr Point kFastFoodTile{18, -24.3f};
constexpr Point kPlot0{-63, -5.9f}, kPlot1{-54, -5.9f}, kPlot3{-36, -5.9f};  // the empty row
constexpr Point kSuperstar{-46.3f, 12.3f};                                   // on the event menu, once it is open

// What a click aims at: a button by its action (and data), a thing by its
// archetype, or else a place.
struct Target {
    const char* action = nullptr;
    const char* data = "";
    const char* archetype = nullptr;
    Point p{0, 0};
};
inline Target byAction(const char* action, const char* data = "") { return {action, data, nullptr, {}}; }
inline Target byArchetype(const char* archetype) { return {nullptr, "", archetype, {}}; }
inline Target place(Point p) { return {nullptr, "", nullptr, p}; }

const Target kGuide = byAction("ChangeSpeech");  // the guide's bubble
const Target kLeaveCutScene = byAction("RemoveCutScene");
const Target kOutStation = byAction("ChangeScene", "Tut1");
const Target kTheStation = byArchetype("Station");
const Target kTrainCapacity = byAction("IncreaseTrainCap");  // on the station's information
const Target kFareDown = byAction("DecreaseFare");
const Target kFastFoodLease = byAction("ToggleLease", "1");  // on the lease panel, once it has risen
const Target kVendingLease = byAction("ToggleLease", "7");
const Target kCloseLeases = byAction("CloseLeaseTut");
const Target kBuild = byAction("DisplayNewMenu");
const Target kRepair = byAction("RepairTrain");  // over the train that breaks down as it comes in
const Target kEventMenu = byArchetype("EventMenu");
const Target kNightMarket = byAction("DisplayEventMenu", "PasarmalamSce1x12|");  // on the event menu, once it is open

inline std::string at(int frame, Point p) { return click(frame, p.x, p.y); }
inline std::string at(int frame, const Target& t) {
    if (t.action) return clickAction(frame, t.action, t.data);
    if (t.archetype) return clickArchetype(frame, t.archetype);
    return at(frame, t.p);
}

struct Click {
    int frame;
    Target aim;
};

// The clicks of a player following the guide, frame by frame at 20 frames
// a second.
inline std::vector<Click> guidedClicks() {
    std::vector<Click> c = {
        {90, kLeaveCutScene},  {130, kGuide},
        {140, kGuide},         {150, kGuide},          // steps 1 .. 3
        {160, kOutStation},                            // into the station: 3
        {200, kGuide},         {210, kGuide},          // 4, 5: the station is pointed at
        {220, kTheStation},    {230, kTrainCapacity},  // the first train comes; step 6 after it
        {610, kGuide},         {620, kGuide},
        {630, kGuide},  // 7, 8, 9: the lease panel
        {660, kFastFoodLease}, {670, kVendingLease},
        {680, kCloseLeases},                                // 13: morning
        {760, kGuide},         {770, kGuide},               // 14, 15: the station again
        {780, kTheStation},    {790, kFareDown},            // 16: a train comes in, then 17
        {880, kBuild},         {890, place(kVendingTile)},  // 18: a vending machine on the cursor
        {900, place(kPlot0)},                               // 19
        {910, kGuide},         {920, place(kFastFoodTile)},
        {930, place(kPlot1)},  // 20, 21
        {940, kGuide},         {950, kGuide},
        {960, kGuide},                                // 22, 23, 24: a train breaks down
        {1110, kGuide},        {1120, kRepair},       // 25, 26
        {1130, kGuide},                               // 27: the event menu is pointed at
        {1140, kEventMenu},    {1150, kNightMarket},  // the night market bought
    };
    for (int f = 1160; f <= 1190; f += 10) c.push_back({f, kGuide});  // 28 .. 31: into the game
    return c;
}

// Clicks that must change nothing, at steps that do not allow them.
inline std::vector<Click> strayClicks() {
    // Where they land, whatever stands there: a button that must not
    // answer is not one a click by its name would find.
    std::vector<Click> c;
    for (const auto& [frame, p] : std::vector<std::pair<int, Point>>{
             {213, kInfoButton},
             {215, kBuildButton},
             {217, kPlot0},
             {218, kBubble},
             {650, kBubble},
             {655, kLeaseTick},  // the tick without the leases
             {870, kStation},
             {873, kInfoButton},
             {876, kBubble},
             {895, kPlot3},  // not where the guide points
             {1144, kSuperstar},
             {1147, kBubble},  // not the event the guide shows
         })
        c.push_back({frame, place(p)});
    return c;
}

// The clicks as an --input script, in frame order.
inline std::string script(std::vector<Click> clicks) {
    std::stable_sort(clicks.begin(), clicks.end(), [](const Click& a, const Click& b) { return a.frame < b.frame; });
    std::string s;
    for (const Click& c : clicks) s += at(c.frame, c.aim);
    return s;
}

// The tutorial's clicks; `tries` adds the clicks that must change nothing.
inline std::string tutorialScript(bool tries) {
    std::vector<Click> clicks = guidedClicks();
    if (tries)
        for (const Click& c : strayClicks()) clicks.push_back(c);
    return script(clicks);
}
}  // namespace tutorialscript
