#pragma once
// The tutorial played through by its clicks: where its elements stand and
// the frames at which a player following the guide clicks them.

#include <algorithm>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace tutorialscript {
// Where the tutorial's elements stand (game coordinates), from its scene files.
struct Point {
    float x, y;
};
constexpr Point kBubble{-28, -17.5f};
constexpr Point kLeaveCutScene{64, -33};
constexpr Point kOutStation{-45, -11};
constexpr Point kStation{0, 24};
constexpr Point kTrainCapacity{12, 8.6f};  // on the station's information
constexpr Point kFareDown{7, 12.45f};
constexpr Point kFastFoodLease{-25, 9};  // on the lease panel, once it has risen
constexpr Point kVendingLease{7, 9};
constexpr Point kLeaseTick{60.5f, -17.8f};
constexpr Point kBuildButton{48, -37.2f};
constexpr Point kInfoButton{55.5f, -37.2f};
constexpr Point kVendingTile{36, -24.3f};  // on the build menu
constexpr Point kFastFoodTile{18, -24.3f};
constexpr Point kPlot0{-63, -5.9f}, kPlot1{-54, -5.9f}, kPlot3{-36, -5.9f};  // the empty row
constexpr Point kRepair{-39, 28.3f};  // over the train that breaks down as it comes in
constexpr Point kEventMenu{-64, 12.5f};
constexpr Point kNightMarket{-55.8f, 12.3f};  // on the event menu, once it is open
constexpr Point kSuperstar{-46.3f, 12.3f};

inline std::string at(int frame, Point p) { return click(frame, p.x, p.y); }

struct Click {
    int frame;
    Point p;
};

// The clicks of a player following the guide, frame by frame at 20 frames
// a second.
inline std::vector<Click> guidedClicks() {
    std::vector<Click> c = {
        {90, kLeaveCutScene},
        {130, kBubble}, {140, kBubble}, {150, kBubble},  // steps 1 .. 3
        {160, kOutStation},                              // into the station: 3
        {200, kBubble}, {210, kBubble},                  // 4, 5: the station is pointed at
        {220, kStation}, {230, kTrainCapacity},          // the first train comes; step 6 after it
        {610, kBubble}, {620, kBubble}, {630, kBubble},  // 7, 8, 9: the lease panel
        {660, kFastFoodLease}, {670, kVendingLease}, {680, kLeaseTick},  // 13: morning
        {760, kBubble}, {770, kBubble},                                  // 14, 15: the station again
        {780, kStation}, {790, kFareDown},                               // 16: a train comes in, then 17
        {880, kBuildButton}, {890, kVendingTile},                        // 18: a vending machine on the cursor
        {900, kPlot0},                                                   // 19
        {910, kBubble}, {920, kFastFoodTile}, {930, kPlot1},             // 20, 21
        {940, kBubble}, {950, kBubble}, {960, kBubble},                  // 22, 23, 24: a train breaks down
        {1110, kBubble}, {1120, kRepair},                                // 25, 26
        {1130, kBubble},                                                 // 27: the event menu is pointed at
        {1140, kEventMenu},
        {1150, kNightMarket},  // the night market bought
    };
    for (int f = 1160; f <= 1190; f += 10) c.push_back({f, kBubble});  // 28 .. 31: into the game
    return c;
}

// Clicks that must change nothing, at steps that do not allow them.
inline std::vector<Click> strayClicks() {
    return {
        {213, kInfoButton}, {215, kBuildButton}, {217, kPlot0}, {218, kBubble},
        {650, kBubble}, {655, kLeaseTick},  // the tick without the leases
        {870, kStation}, {873, kInfoButton}, {876, kBubble},
        {895, kPlot3},                      // not where the guide points
        {1144, kSuperstar}, {1147, kBubble},  // not the event the guide shows
    };
}

// The clicks as an --input script, in frame order.
inline std::string script(std::vector<Click> clicks) {
    std::stable_sort(clicks.begin(), clicks.end(), [](const Click& a, const Click& b) { return a.frame < b.frame; });
    std::string s;
    for (const Click& c : clicks) s += at(c.frame, c.p);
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
