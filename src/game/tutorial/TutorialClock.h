#pragma once
// The tutorial's own clock, in place of the game's day clock: it starts at
// 22:00, a game hour lasts 20 s, and it never ends a day: after 23:59 comes
// 00:00. The lamps, the night tint and the interface read its hour and its
// daylight while the tutorial runs.

#include <array>
#include <string>

#include "ecs/Entity.h"

class Level;

struct TutorialClock {
    static constexpr double kSecondsPerHour = 20.0;
    static constexpr float kHandX = -53.5f, kHandY = -37.75f;

    std::array<int, 24> peak{};  // the clock text is red in these hours
    double lastTick = 0.0;
    double secondsPerMinute = kSecondsPerHour / 60.0;
    double secondsPerHour = kSecondsPerHour;
    int hour = 22;
    int minute = 0;
    int shownMinute = 0;  // the last quarter hour reached; kept across resets
    float daylight = 0.0f;
    EntityHandle clock;  // "Clock" of "UIScene": its first text is the time
    EntityHandle hourHand, minuteHand;

    // Finds the clock and its hands in the level's "UIScene" and starts at 22:00.
    void reset(Level& level, double now);
    // One frame at game time `now`, `dt` the game frame time.
    void step(double now, double dt);
    // The time set directly; the hands placed as at the reset.
    void setTime(int h, int m);
    // On to h:m, unless the tutorial's night (counted from 22:00) is past it
    // already: the clock never runs back.
    void advanceTo(int h, int m);
    // "HH:MM" of the hour and the last quarter hour.
    std::string text() const;

private:
    void placeHands();
};
