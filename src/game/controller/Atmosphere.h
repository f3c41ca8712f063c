#pragma once
// What the player hears and reads of the day beside the clock: the period
// music (morning, afternoon, night; a festival's own music holds it off
// until midnight), the crowd's murmur at the station on view, which swells
// with its population, and the status lines the news shows: the peak hour
// once, then every ten seconds how the station on view is doing.

#include <cstddef>
#include <deque>
#include <string>

class GlobalGC;

// One status line of the day, as posted.
struct StatusMessage {
    double time = 0.0;  // game seconds
    std::string text;
};

class Atmosphere {
public:
    static constexpr double kStatusInterval = 10.0;  // game seconds between status lines
    static constexpr std::size_t kStatusKept = 16;

    // Set once the period's music has started, cleared to let the next
    // period's (or a festival's end) start it again.
    bool musicRefresh = false;
    std::string lastTrack;  // the period music last started
    bool statusShown = false;
    double statusLast = 0.0;                   // game seconds
    std::deque<StatusMessage> statusMessages;  // the latest few, oldest first
    float crowdVolume = 0.0f;

    // A game starts at game time `now`: its first morning has its music, no status line yet.
    void startGame(double now);
    // The period's music when the clock has entered a new period.
    void updateMusicPeriod(GlobalGC& gc);
    void playPeriodMusic(GlobalGC& gc);
    // Once a frame at game time `now`; only while the day runs and a station is on view.
    void statusLines(GlobalGC& gc, double now);
    // Once a frame: the crowd channel follows the station on view.
    void crowdSound(GlobalGC& gc);

    // The crowd channel's volume for a population, or a negative number
    // when it stays as it is.
    static float crowdVolumeFor(int population);
    // The status line for a happiness.
    static const char* statusFor(float happiness);

private:
    void postStatus(GlobalGC& gc, const std::string& text, double now);
};
