#pragma once
// The tutorial played through by its clicks: where its elements stand and
// the frames at which a player following the guide clicks them.

#include <string>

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

// The tutorial's clicks, frame by frame at 20 frames a second; `tries` adds
// the clicks that must change nothing.
inline std::string tutorialScript(bool tries) {
    std::string s;
    s += at(90, kLeaveCutScene);
    s += at(130, kBubble) + at(140, kBubble) + at(150, kBubble);  // steps 1 .. 3
    s += at(160, kOutStation);                                    // into the station: 3
    s += at(200, kBubble) + at(210, kBubble);                     // 4, 5: the station is pointed at
    if (tries) s += at(213, kInfoButton) + at(215, kBuildButton) + at(217, kPlot0) + at(218, kBubble);
    s += at(220, kStation) + at(230, kTrainCapacity);             // the first train comes; step 6 after it
    s += at(610, kBubble) + at(620, kBubble) + at(630, kBubble);  // 7, 8, 9: the lease panel
    if (tries) s += at(650, kBubble) + at(655, kLeaseTick);       // the tick without the leases
    s += at(660, kFastFoodLease) + at(670, kVendingLease) + at(680, kLeaseTick);  // 13: morning
    s += at(760, kBubble) + at(770, kBubble);                                     // 14, 15: the station again
    s += at(780, kStation) + at(790, kFareDown);                                  // 16: a train comes in, then 17
    if (tries) s += at(870, kStation) + at(873, kInfoButton) + at(876, kBubble);
    s += at(880, kBuildButton) + at(890, kVendingTile);                // 18: a vending machine on the cursor
    if (tries) s += at(895, kPlot3);                                   // not where the guide points
    s += at(900, kPlot0);                                              // 19
    s += at(910, kBubble) + at(920, kFastFoodTile) + at(930, kPlot1);  // 20, 21
    s += at(940, kBubble) + at(950, kBubble) + at(960, kBubble);       // 22, 23, 24: a train breaks down
    s += at(1110, kBubble) + at(1120, kRepair);                        // 25, 26
    s += at(1130, kBubble);                                            // 27: the event menu is pointed at
    s += at(1140, kEventMenu);
    if (tries) s += at(1144, kSuperstar) + at(1147, kBubble);    // not the event the guide shows
    s += at(1150, kNightMarket);                                 // the night market bought
    for (int f = 1160; f <= 1190; f += 10) s += at(f, kBubble);  // 28 .. 31: into the game
    return s;
}
}  // namespace tutorialscript
