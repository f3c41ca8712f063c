#pragma once
// The festivals that come every third day: the national day (1) with its
// helicopters, banner, music and decorated backdrops, and Christmas (4) with
// its trees, reindeer, sleighs and music; 2 and 3 are plain shopping
// festivals. Everything a festival changed goes back at midnight.

#include <string>
#include <vector>

#include "ecs/Entity.h"

class GlobalGC;

namespace festivals {
constexpr int kNationalDay = 1;
constexpr int kShopping = 2;
constexpr int kShoppingPlus = 3;
constexpr int kChristmas = 4;

// What a running festival put up, to take down at midnight.
struct Decorations {
    std::vector<EntityHandle> entities;  // banner, trees, fly-overs
    struct Swap {
        EntityHandle sprite;
        std::string was;  // the picture it showed before
    };
    std::vector<Swap> swapped;
};
Decorations& decorations();

// Whether a picture of that name exists (a sheet animation or a whole
// background); with no renderer, every name counts as there.
bool pictureExists(const std::string& name);
// Starts festival `which` (1 .. 4); false when the number is none of them.
bool start(GlobalGC& gc, int which);
// The next day's festival, when one is due (every third day played, a
// station scene in play, outside the tutorial).
void maybeStart(GlobalGC& gc, bool tutorial);
// Midnight: the shops back to their everyday selves (every one of them),
// the decorations down, the pictures as they were.
void endAll(GlobalGC& gc);
}  // namespace festivals
