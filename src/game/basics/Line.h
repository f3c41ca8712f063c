#pragma once
// The line: its three stations in the order they open, each with everything
// the game spells out about it (its scene in the game level, its name, the
// day it opens, its colour, its pictures and voices). Everything that asks
// "which station is this" or "is it open yet" reads it here.

#include <array>
#include <string>

#include "core/Vec4.h"
#include "game/basics/Line.h"

struct LineStation {
    const char* scene;          // its scene in the game level
    const char* name;           // as its signs spell it
    int openingDay;             // the days played before it opens; 0 for the first
    Colour colour;              // its mark on the graphs
    const char* signboard;      // the signboard that leads to it from another station
    const char* entrance;       // its entrance outside once open; null when open from the start
    const char* unlockPicture;  // the whole-view picture of the evening before it opens; null for the first
    const char* unlockVoice;    // the guide's line that evening, spoken
    const char* unlockCaption;  // the same words, written (` breaks a line)
    const char* announcement;   // the voice heard now and then as a train leaves
};

using Line = std::array<LineStation, 3>;

// The stations, the first station first.
const Line& theLine();
// The station of `scene`, or null when the scene is no station of the line.
const LineStation* lineStation(const std::string& scene);
bool isStationScene(const std::string& scene);
// The days played before the station of `scene` opens; 0 for a scene that is no station.
int openingDay(const std::string& scene);
// The station that opens after `daysPlayed` days (on the next morning), or null.
const LineStation* stationOpeningAfter(int daysPlayed);
